/*
 * Compares what was delivered on consignment with what was invoiced, by customer and title, using
 * the rows of conto_deposito that belong to one workstation. costruisci() replaces those rows from
 * the notes and invoices, one row per line or one per customer and title; righe() reads them back
 * in a chosen order. caltot() or caltot2() then works out balances and totals in memory, and
 * salvaSaldi() stores the balances by the ids that righe() supplied. stampa() prints the rows as
 * it gets them, so the balances must be worked out before it.
 */
#include "sales/consignment.h"

#include "common/castelletto.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "print/boxedlist.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Sales::Consignment {

void declareTables(Schema& s)
{
    // The rows of one check, each workstation's apart: two checks at once
    // never empty each other's rows. `cliente` groups the balances by the
    // customer's code, `ultimo` says which kind of line last wrote the row.
    s.add(Table(u"conto_deposito"_s)
              .rowId(u"id"_s)
              .text(u"postazione"_s, 64)
              .int32(u"bnumer"_s)
              .date(u"bdator"_s)
              .text(u"dsccolore"_s, 4)
              .text(u"articoli"_s, 15)
              .text(u"descrizione"_s, 100)
              .text(u"autorev"_s, 60)
              .text(u"dsccliente"_s, 45)
              .int32(u"cliente"_s)
              .currency(u"prezzo"_s)
              .int32(u"quantita"_s)
              .int32(u"colli"_s)
              .currency(u"totrig"_s)
              .int32(u"saldoq"_s)
              .currency(u"saldov"_s)
              .real(u"sconto"_s)
              .text(u"iva"_s, 2)
              .int16(u"codute"_s)
              .text(u"codtipdoc"_s, 2)
              .int16(u"bannoc"_s)
              .text(u"tipmov"_s, 2)
              .text(u"unitam"_s, 2)
              .int32(u"bns"_s)
              .text(u"ultimo"_s, 4)
              .index(u"postazione"_s, {u"postazione"_s}));
    s.reference(u"conto_deposito"_s, u"articoli"_s, u"articoli"_s, u"codart"_s);
}

namespace {

// The filters every pass applies to its own lines, as bound values.
QString filtri(const Selezione& s, QVariantMap& valori)
{
    // Adds a condition and its value together, so the SQL text and the bound names stay in step.
    // An invalid date or a zero number or customer sets no bound. The number is that of the pass's
    // own document: with 12 to 12 the note passes take note 12 and the invoice pass takes invoice
    // 12.
    QString w;
    if (s.data_dal.isValid()) {
        w += u" AND m.bdator >= :d1"_s;
        valori.insert(u"d1"_s, s.data_dal);
    }
    if (s.data_al.isValid()) {
        w += u" AND m.bdator <= :d2"_s;
        valori.insert(u"d2"_s, s.data_al);
    }
    if (s.numero_dal > 0) {
        w += u" AND m.bnumer >= :n1"_s;
        valori.insert(u"n1"_s, s.numero_dal);
    }
    if (s.numero_al > 0) {
        w += u" AND m.bnumer <= :n2"_s;
        valori.insert(u"n2"_s, s.numero_al);
    }
    if (s.cod_cliente != 0) {
        w += u" AND t.cliente = :c"_s;
        valori.insert(u"c"_s, s.cod_cliente);
    }
    // A code whose first three characters are blank counts as no title chosen, even when something
    // follows them.
    if (!s.cod_articolo2.left(3).trimmed().isEmpty()) {
        w += u" AND m.articoli = :art"_s;
        valori.insert(u"art"_s, s.cod_articolo2.trimmed());
    }
    return w;
}

// Keeps an empty column apart from 0: the totals pass over an empty quantity, and the printed list
// leaves its cell blank.
std::optional<qint64> intero(const Query& q, const QString& c)
{
    if (q.isNull(c)) return std::nullopt;
    return q.integer(c);
}

std::optional<Currency> soldi(const Query& q, const QString& c)
{
    if (q.isNull(c)) return std::nullopt;
    return q.currency(c);
}

QVariant valore(const std::optional<qint64>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant valore(const std::optional<Currency>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Gathers the rows in memory across the three passes. righe and extra run in parallel, one entry
// each per row, so they must be appended together. perChiave gives the index of a totals row and
// stays unused in detail mode.
struct Costruzione {
    const Selezione& s;
    QList<Riga> righe;
    QList<QVariantMap> extra;   // the copied fields the list does not show
    QHash<QString, int> perChiave;
    int contatore = 0;

    void passo(Database& db, const QString& sql, const QVariantMap& valori, const QString& segno, bool fattura)
    {
        Query q(db, sql);
        q.bind(valori).exec();
        while (q.next()) {
            // A note line counts by colli and falls back on quantita when colli is 0: colli 3 with
            // quantita 5 gives 3, colli 0 with quantita 5 gives 5. Invoices count by quantita, and
            // their query selects no colli.
            const qint64 quantita = fattura ? q.integer(u"quantita"_s)
                                            : (q.integer(u"colli"_s) != 0 ? q.integer(u"colli"_s) : q.integer(u"quantita"_s));
            const qint32 cliente = qint32(q.integer(u"cliente"_s));
            const QString articoli = q.text(u"articoli"_s);
            int i = -1;
            if (!s.dettaglio) {
                // Totals rows are one per customer code and title.
                const QString chiave = QString::number(cliente) + QChar(0x1f) + articoli;
                // The control character inside the key keeps customer 1 with title 23 apart from
                // customer 12 with title 3; without it both would read 123.
                i = perChiave.value(chiave, -1);
                if (i < 0) perChiave.insert(chiave, int(righe.size()));
            }
            if (i < 0) {
                righe.append(Riga{});
                extra.append(QVariantMap{});
                i = int(righe.size()) - 1;
                if (s.dettaglio) ++contatore;
                if (fattura) righe[i].colli = quantita;
                else righe[i].quantita = quantita;
            } else if (fattura) {
                righe[i].colli = righe[i].colli.value_or(0) + quantita;
            } else {
                righe[i].quantita = righe[i].quantita.value_or(0) + quantita;
            }
            // The reference is taken after the append above, which may move the list's elements.
            Riga& r = righe[i];
            // On a totals row the quantities add up, but the date, price, number and the other
            // copied fields are overwritten by each line, so the last line read decides them.
            r.bdator = q.date(u"bdator"_s);
            r.articoli = articoli;
            r.prezzo = soldi(q, u"prezzo"_s);
            r.descrizione = q.text(u"descrizione"_s);
            r.bannoc = qint16(q.integer(u"bannoc"_s));
            r.codtipdoc = q.text(u"serie"_s);
            r.dsccliente = q.text(u"dsccliente"_s);
            r.cliente = cliente;
            r.bnumer = qint32(q.integer(u"bnumer"_s));
            r.ultimo = segno;
            QVariantMap& e = extra[i];
            e.insert(u"unitam"_s, q.value(u"unitam"_s));
            e.insert(u"sconto"_s, q.value(u"sconto"_s));
            e.insert(u"iva"_s, q.value(u"iva"_s));
            e.insert(u"codute"_s, q.value(u"codute"_s));
            e.insert(u"tipmov"_s, q.value(u"tipmov"_s));
            if (fattura) {
                r.totrig = soldi(q, u"totrig"_s);
                r.saldov = Currency();
            } else {
                // The author of the title the note line carries.
                r.autorev = q.text(u"autore"_s);
                // Set to 0 rather than left empty, so that caltot2() finds both figures on a
                // note's row and can give a balance before anything is invoiced.
                r.colli = 0;
                // quantita is always filled here. On a totals row it is the sum so far: after
                // lines of 3 and 2 the amount is worked out on 5, at the price of the second line.
                r.totrig = r.prezzo ? std::optional<Currency>(importoRiga(*r.prezzo, *r.quantita, 0)) : std::nullopt;
                r.saldoq = 0;
                r.saldov = Currency();
            }
            // "TOT" hides the kind of line, which ultimo still holds; documentoDellaRiga() goes
            // back to it to find the document.
            r.tpdoc = s.dettaglio ? segno : u"TOT"_s;
            r.bns = s.dettaglio ? contatore : 0;
        }
    }
};

// Goods only: a text row (an invoice's reference to its note among them)
// delivered and invoiced nothing.
const QString kNote = u"SELECT m.bannoc, m.bdator, m.articoli, m.descrizione, m.prezzo, m.quantita, m.colli, m.totrig, "
                      "m.bnumer, t.codtipdoc AS serie, m.unitam, m.sconto, m.iva, m.tipmov, m.codute, t.dsccliente, "
                      "t.cliente, a.autore FROM bolmo m JOIN bolte t ON t.codutente = m.codute AND t.anno = m.bannoc "
                      "AND t.numero = m.bnumer AND t.codtipdoc = m.codtipdoc LEFT JOIN articoli a ON a.codart = m.articoli "
                      "WHERE m.codute = :u AND m.bannoc = :a AND m.codtipdoc = :s AND COALESCE(m.tipmov, '') <> 'NO'"_s;
// The series asked for is matched with codtipdocbo, while the join to the header uses the
// invoice's own codtipdoc. COALESCE keeps the rows with no tipmov, because in SQL a comparison of
// NULL with 'NO' is not true and would drop them.
const QString kFatture = u"SELECT m.bannoc, m.bdator, m.articoli, m.descrizione, m.prezzo, m.quantita, m.totrig, "
                         "m.bnumer, m.codtipdocbo AS serie, m.unitam, m.sconto, m.iva, m.tipmov, m.codute, t.dsccliente, "
                         "t.cliente FROM fatmo m JOIN fatte t ON t.codutente = m.codute AND t.anno = m.bannoc "
                         "AND t.numero = m.bnumer AND t.codtipdoc = m.codtipdoc "
                         "WHERE m.codute = :u AND m.codtipdocbo = :s AND COALESCE(m.tipmov, '') <> 'NO'"_s;

} // namespace

// Emptying and refilling share one transaction, so the old rows are not given up before the new
// ones are complete.
void costruisci(Database& db, const Selezione& s)
{
    Transaction t(db);
    svuota(db, s.postazione);
    Costruzione c{s, {}, {}, {}, 0};
    QVariantMap base{{u"u"_s, s.codutente}, {u"a"_s, s.anno}, {u"s"_s, s.serie}};
    const QString f = filtri(s, base);
    // The notes must go before the invoices: in totals mode each note line sets colli back to 0,
    // and an invoiced quantity already added to the row would be lost.
    c.passo(db, kNote + f + u" ORDER BY m.bnumer, m.bns"_s, base, u"DDT"_s, false);
    // The DDTR rows are numbered from 1 again and the invoices go on from them: after three DDTR
    // rows the first invoice gets 4. bns therefore does not identify a row, id does.
    c.contatore = 0;
    base.insert(u"s"_s, kSerieResi);
    c.passo(db, kNote + f + u" ORDER BY m.bnumer, m.bns"_s, base, u"DDTR"_s, false);
    // The invoice query has no :a. Invoices of other years than s.anno count too, unless the date
    // bounds leave them out.
    base.remove(u"a"_s);
    base.insert(u"s"_s, s.serie);
    c.passo(db, kFatture + f + u" ORDER BY m.bnumer, m.bannoc, m.bns"_s, base, u"FATT"_s, true);

    Query ins(db, u"INSERT INTO conto_deposito (postazione, bnumer, bdator, dsccolore, articoli, descrizione, autorev, "
                  "dsccliente, cliente, prezzo, quantita, colli, totrig, saldoq, saldov, sconto, iva, codute, codtipdoc, "
                  "bannoc, tipmov, unitam, bns, ultimo) VALUES (:p, :bnumer, :bdator, :tp, :articoli, :descrizione, "
                  ":autorev, :dsccliente, :cliente, :prezzo, :quantita, :colli, :totrig, :saldoq, :saldov, :sconto, :iva, "
                  ":codute, :codtipdoc, :bannoc, :tipmov, :unitam, :bns, :ultimo)"_s);
    for (int i = 0; i < c.righe.size(); ++i) {
        const Riga& r = c.righe[i];
        // The map supplies :unitam, :sconto, :iva, :codute and :tipmov, the values Riga does not
        // carry.
        ins.bind(c.extra[i])
            .bind(u"p"_s, s.postazione)
            .bind(u"bnumer"_s, r.bnumer)
            .bind(u"bdator"_s, r.bdator.isValid() ? QVariant(r.bdator) : QVariant())
            .bind(u"tp"_s, r.tpdoc)
            .bind(u"articoli"_s, r.articoli)
            .bind(u"descrizione"_s, r.descrizione)
            .bind(u"autorev"_s, r.autorev)
            .bind(u"dsccliente"_s, r.dsccliente)
            .bind(u"cliente"_s, r.cliente)
            .bind(u"prezzo"_s, valore(r.prezzo))
            .bind(u"quantita"_s, valore(r.quantita))
            .bind(u"colli"_s, valore(r.colli))
            .bind(u"totrig"_s, valore(r.totrig))
            .bind(u"saldoq"_s, valore(r.saldoq))
            .bind(u"saldov"_s, valore(r.saldov))
            .bind(u"codtipdoc"_s, r.codtipdoc)
            .bind(u"bannoc"_s, r.bannoc)
            .bind(u"bns"_s, r.bns)
            .bind(u"ultimo"_s, r.ultimo)
            .exec();
    }
    t.commit();
}

QList<Riga> righe(Database& db, const QString& postazione, Ordine ordine, bool discendente)
{
    // Each order is a fixed text; the direction goes on the last key only.
    const QString verso = discendente ? u" DESC"_s : u" ASC"_s;
    QString chiavi;
    switch (ordine) {
    // colli comes last so that, within one customer and title, note rows with their 0 stand before
    // invoices of a positive quantity, and the running balance starts from the deliveries.
    case Ordine::Iniziale: chiavi = u"dsccliente, cliente, articoli, colli"_s; break;
    case Ordine::Descrizione: chiavi = u"descrizione"_s + verso; break;
    case Ordine::Autore: chiavi = u"COALESCE(autorev, '')"_s + verso; break;
    case Ordine::Cliente: chiavi = u"dsccliente, cliente, articoli, colli"_s + verso; break;
    }
    // The closing id settles ties, so rows with equal keys keep the same order at every reading.
    Query q(db, u"SELECT * FROM conto_deposito WHERE postazione = :p ORDER BY "_s + chiavi + u", id"_s);
    q.bind(u"p"_s, postazione).exec();
    QList<Riga> out;
    while (q.next()) {
        Riga r;
        r.id = q.integer(u"id"_s);
        r.bnumer = qint32(q.integer(u"bnumer"_s));
        r.bdator = q.date(u"bdator"_s);
        // The column dsccolore holds the kind of row: DDT, DDTR, FATT or TOT.
        r.tpdoc = q.text(u"dsccolore"_s).trimmed();
        r.articoli = q.text(u"articoli"_s);
        r.descrizione = q.text(u"descrizione"_s);
        r.autorev = q.text(u"autorev"_s);
        r.dsccliente = q.text(u"dsccliente"_s);
        r.cliente = qint32(q.integer(u"cliente"_s));
        r.prezzo = soldi(q, u"prezzo"_s);
        r.quantita = intero(q, u"quantita"_s);
        r.colli = intero(q, u"colli"_s);
        r.totrig = soldi(q, u"totrig"_s);
        r.saldoq = intero(q, u"saldoq"_s);
        r.saldov = soldi(q, u"saldov"_s);
        r.bannoc = qint16(q.integer(u"bannoc"_s));
        r.codtipdoc = q.text(u"codtipdoc"_s);
        r.ultimo = q.text(u"ultimo"_s).trimmed();
        r.bns = qint32(q.integer(u"bns"_s));
        out.append(r);
    }
    return out;
}

namespace {

// Without a price or a balance the value stays empty instead of becoming 0.
std::optional<Currency> valoreSaldo(const Riga& r)
{
    if (!r.prezzo || !r.saldoq) return std::nullopt;
    return importoRiga(*r.prezzo, *r.saldoq, 0);
}

} // namespace

// Keeps a running balance that starts again when the customer or the title changes, so equal pairs
// have to stand next to each other; the orders Descrizione and Autore do not ensure that. For one
// title a note of 10 leaves 10 and an invoice of 4 then leaves 6; an invoice of 3 opening the next
// title starts at -3. It suits detail rows, where a note has colli 0 and an invoice has no
// quantita, so the two steps do not disturb each other.
Totali caltot(QList<Riga>& righe)
{
    Totali t;
    t.vuoto = righe.isEmpty();
    const Riga* prima = nullptr;
    qint64 saldo = 0;
    for (Riga& r : righe) {
        // A run goes on while customer code and title stay the same.
        const bool continua = prima && prima->cliente == r.cliente && prima->articoli == r.articoli;
        Currency importo;
        if (r.prezzo && (r.colli || r.quantita))
            importo = importoRiga(*r.prezzo, r.colli ? *r.colli : *r.quantita, 0);
        if (r.colli) {
            t.fatturate += *r.colli;
            saldo = continua ? saldo - *r.colli : -*r.colli;
            r.saldoq = saldo;
            r.saldov = valoreSaldo(r);
        }
        if (r.quantita) {
            t.consegnate += *r.quantita;
            saldo = continua ? saldo + *r.quantita : *r.quantita;
            r.saldoq = saldo;
            r.saldov = valoreSaldo(r);
        }
        t.importo += importo;
        prima = &r;
    }
    return t;
}

// Takes each row by itself, whatever the order, as suits totals rows that carry both figures: 10
// delivered and 4 invoiced give 6.
Totali caltot2(QList<Riga>& righe)
{
    Totali t;
    t.vuoto = righe.isEmpty();
    for (Riga& r : righe) {
        if (r.prezzo && r.quantita) t.importo += importoRiga(*r.prezzo, *r.quantita, 0);
        if (r.quantita) t.consegnate += *r.quantita;
        if (r.colli) t.fatturate += *r.colli;
        // A row made by invoices alone has no quantita, so its balance and value stay empty,
        // though its colli still count in fatturate.
        r.saldoq = r.quantita && r.colli ? std::optional<qint64>(*r.quantita - *r.colli) : std::nullopt;
        r.saldov = valoreSaldo(r);
    }
    return t;
}

// The rows must come from righe() after the latest costruisci(), since they are found by id and a
// rebuild replaces them. An empty balance is stored as NULL.
void salvaSaldi(Database& db, const QList<Riga>& righe)
{
    Transaction t(db);
    Query q(db, u"UPDATE conto_deposito SET saldoq = :q, saldov = :v WHERE id = :id"_s);
    for (const Riga& r : righe) q.bind(u"q"_s, valore(r.saldoq)).bind(u"v"_s, valore(r.saldov)).bind(u"id"_s, r.id).exec();
    t.commit();
}

// Touches one workstation's rows only. It opens no transaction of its own and so runs inside the
// one of costruisci().
void svuota(Database& db, const QString& postazione)
{
    run(db, u"DELETE FROM conto_deposito WHERE postazione = :p"_s, {{u"p"_s, postazione}});
}

// Finds the note behind a row, or nothing when its number or year is 0 or its kind is neither DDT
// nor DDTR. A totals row last written by an invoice has ultimo FATT and so gives nothing, even if
// notes went into it.
std::optional<Documento> documentoDellaRiga(Database& db, qint16 codutente, const Riga& r, const QString& serieConto)
{
    if (r.bnumer == 0 || r.bannoc == 0) return std::nullopt;
    // A totals row opens the note of the kind of line that last wrote it.
    const QString tipo = r.tpdoc == u"TOT"_s ? r.ultimo : r.tpdoc;
    Documento d{r.bannoc, r.bnumer, QString(), QString()};
    if (tipo == u"DDT"_s) d.serie = serieConto;
    else if (tipo == u"DDTR"_s) d.serie = kSerieResi;
    else return std::nullopt;
    d.tipodoc = scalar(db, u"SELECT tipodoc FROM bolte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
                       {{u"u"_s, codutente}, {u"a"_s, d.anno}, {u"n"_s, d.numero}, {u"s"_s, d.serie}})
                    .toString()
                    .trimmed();
    return d;
}

// The three amounts arrive as finished texts and are printed as they are; they are not worked out
// from the rows.
void stampa(Page& page, const ListHeading& heading, const QList<Riga>& righe, const QString& contaw,
            const QString& timpw, const QString& totaw)
{
    // The ten rising positions bound nine columns, so the headings here and the cells of each row
    // below must stay nine and in the same order.
    BoxedList list{u"ELENCO VENDITE CONTO DEP."_s, 450, 650, 50, 300, 445, {2, 30, 65, 155, 245, 335, 365, 395, 415, 445},
                   {u"Numero"_s, u" Data "_s, u" Testo  "_s, u" Autore   "_s, u" Cliente  "_s, u" Prezzo "_s,
                    u" Q_cons. "_s, u" Q_Fatt. "_s, u" Saldo "_s}};
    // A page filled to its last row has its totals 10 below the heads.
    list.emptyPageTotals = 10;
    const auto quantita = [](const std::optional<qint64>& q) {
        return q ? Currency::fromWhole(*q).format(u"##,##0") : QString();
    };
    QList<QStringList> rows;
    rows.reserve(righe.size());
    for (const Riga& r : righe)
        rows.append({QString::number(r.bnumer), listDate(r.bdator), r.descrizione.left(25), r.autorev.left(20),
                     r.dsccliente.left(20), r.prezzo ? r.prezzo->format(u"#,###.00") : QString(), quantita(r.quantita),
                     quantita(r.colli), quantita(r.saldoq)});
    printBoxedList(page, list, heading, rows,
                   {{2, 65, u" Totali "_s, 4, {}, 0},
                    {65, 205, u"Importo lordo="_s, 67, contaw, 125},
                    {205, 315, u" Sconto="_s, 207, timpw, 255},
                    {315, 445, u"Importo Netto="_s, 317, totaw, 375}});
}

} // namespace Sales::Consignment
