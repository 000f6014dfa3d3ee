#include "stock/handheld/terminalorders.h"

#include "common/castelletto.h"
#include "common/titlecode.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "stock/handheld/terminalfile.h"
#include "stock/handheld/terminaltitle.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Stock::OrdiniTerminale {

QString fileVuoto(const QString& file)
{
    return u"ATTENZIONE !!! Il file "_s + file + u" non contiene dati: nessun ordine acquisito ..."_s;
}

QString clienteMancante(const QString& file, qint64 riga)
{
    return u"ATTENZIONE !!! File "_s + file + u", riga "_s + QString::number(riga)
        + u": codice cliente mancante: nessun ordine creato ..."_s;
}

QString clienteSconosciuto(const QString& file, qint64 riga, qint32 cliente)
{
    return u"ATTENZIONE !!! File "_s + file + u", riga "_s + QString::number(riga) + u": il cliente "_s
        + QString::number(cliente) + u" non esiste in archivio: nessun ordine creato ..."_s;
}

QString nessunOrdine(qint16 anno)
{
    return u"ATTENZIONE !!! Nessun ordine nell'anno "_s + QString::number(anno) + u": nessuna riga aggiunta ..."_s;
}

QString ordineMancante(qint16 anno, qint32 numero)
{
    return u"ATTENZIONE !!! L'ordine numero "_s + QString::number(numero) + u" dell'anno "_s + QString::number(anno)
        + u" non esiste: nessuna riga aggiunta ..."_s;
}

namespace {

constexpr qint32 kBarraMassima = 1200;
const int kDescrizione = 35;
const int kNomeCliente = 45;

// Orders of one company and year are numbered one at a time across
// workstations, with the order editor's own numbering.
void bloccaNumerazione(Database& db, qint16 codutente, qint16 anno)
{
    lockNumbering(db, u"testa", codutente * 10000 + anno);
}

// The file's records, read and checked whole before anything is written.
struct Lettura {
    QList<Stock::Terminale::Record> record;
    QList<Stock::Terminale::LetturaTitolo> campi;
    QString nome;
    std::optional<Refusal> refusal;
    bool fileMancante = false;
};

Lettura leggi(const QString& percorso, int larghezza,
              Stock::Terminale::LetturaTitolo (*tracciato)(const Stock::Terminale::Record&, const QString&))
{
    Lettura l;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        l.fileMancante = true;
        l.refusal = Refusal{{}, kFileNonEsiste};
        return l;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    l.nome = QDir::toNativeSeparators(percorso);
    Stock::Terminale::FileLetto file = Stock::Terminale::leggiFile(bytes, larghezza, l.nome);
    if (file.errore) {
        l.refusal = Refusal{{}, file.errore->messaggio()};
        return l;
    }
    // Blank lines are no records: a file of nothing else holds no data.
    l.record = std::move(file.record);
    if (l.record.isEmpty()) {
        l.refusal = Refusal{{}, fileVuoto(l.nome), Msg::Ok};
        return l;
    }
    l.campi.reserve(l.record.size());
    for (const Stock::Terminale::Record& r : l.record) {
        Stock::Terminale::LetturaTitolo t = tracciato(r, l.nome);
        if (t.errore) {
            l.refusal = Refusal{{}, t.errore->messaggio()};
            return l;
        }
        l.campi.append(std::move(t));
    }
    return l;
}

// The title a code names: through its EAN in `codean`; an EAN the table
// does not hold, by the catalogue's shared look-up (the code as read, then
// its first 12 characters).
struct Titolo {
    QString codiceListino = u"0"_s;   // the title code priced ("0" when the EAN names none)
    QString codice = kCodiceNonTrovato;   // the line's title code
    QString descrizione = kNonTrovato;
    QString unita = u"00"_s;
    QString iva = u"0"_s;
    qint32 imballo = 0;
    Currency prezzo;   // the catalogue's
};

class Titoli {
public:
    explicit Titoli(Database& db)
        : ean_(db, u"SELECT codare FROM codean WHERE eanare = :e"_s),
          articolo_(db, u"desart, imbart, ivart, umart, prezzo"_s)
    {
    }
    Titolo cerca(const QString& ean)
    {
        auto it = visti_.constFind(ean);
        if (it != visti_.constEnd()) return *it;
        const Titolo t = leggi(ean);
        visti_.insert(ean, t);
        return t;
    }

private:
    Titolo leggi(const QString& ean)
    {
        Titolo t;
        ean_.bind(u"e"_s, ean).exec();
        if (ean_.next()) {
            // The code as text: codes made from short EANs begin with zeros.
            const QString c = rightTrimmed(ean_.text(u"codare"_s));
            if (!c.isEmpty()) t.codiceListino = c;
            if (!articolo_.trova(t.codiceListino)) return t;
            t.codice = TitleCode::of(t.codiceListino).trimmed;
        } else {
            const std::optional<QString> trovato = articolo_.cerca(ean);
            if (!trovato) return t;
            t.codiceListino = t.codice = *trovato;
        }
        const Query& q = articolo_.riga();
        t.descrizione = fixedText(q.text(u"desart"_s), kDescrizione);
        t.unita = q.text(u"umart"_s).left(2);
        t.iva = q.text(u"ivart"_s).trimmed();
        t.imballo = qint32(q.integer(u"imbart"_s));
        t.prezzo = q.currency(u"prezzo"_s);
        return t;
    }

    Query ean_;
    Stock::Terminale::CercaTitolo articolo_;
    QHash<QString, Titolo> visti_;
};

// Keeps the bar within its range: a long file fills it and it stays full.
struct Barra {
    const Avanzamento& avanza;
    qint32 passo = 0;
    qint32 posizione = 0;
    void avanzaCon(const Stock::Terminale::Record& r, int inizioQuantita)
    {
        if (avanza.record) avanza.record(r.testo.mid(inizioQuantita - 1, 5).trimmed());
        posizione = std::min(kBarraMassima, posizione + passo);
        if (avanza.barra) avanza.barra(posizione);
    }
};

// Pack size x quantity, whole copies (halves to even).
qint32 colliDi(qint32 imballo, Currency quantita)
{
    return qint32((quantita * qint64(imballo)).rounded(0).units() / Currency::Scale);
}

// An open ("O") title line ("AR") of sold copies ("V"), as the order editor
// writes it: the order list, its totals, the delivery note and the invoice
// take only open lines.
const QString kNuovaRiga =
    u"INSERT INTO movimenti (codute, bannoc, bnumer, bns, articoli, unitam, imballo, prezzo, quantita, colli, "
    "descrizione, iva, eanrig, totrig, bflag1, bflag2, tipmov) VALUES (:u, :a, :n, :bns, :art, :um, :imb, :prezzo, "
    ":q, :colli, :descr, :iva, :ean, :tot, 'V', 'O', 'AR')"_s;

void bindRiga(Query& q, qint16 codutente, qint16 anno, qint32 numero, qint32 bns, const Titolo& t,
              const QString& ean, Currency prezzo, Currency quantita)
{
    // The line's amount by the documents' line rule, on its copies.
    const Currency totale = importoRiga(prezzo, colliDi(t.imballo, quantita), 0);
    q.bind({{u"u"_s, codutente},
            {u"a"_s, anno},
            {u"n"_s, numero},
            {u"bns"_s, bns},
            {u"art"_s, t.codice},
            {u"um"_s, t.unita},
            {u"imb"_s, t.imballo},
            {u"colli"_s, colliDi(t.imballo, quantita)},
            {u"descr"_s, t.descrizione},
            {u"iva"_s, t.iva},
            {u"ean"_s, ean}});
    q.bind(u"prezzo"_s, prezzo).bind(u"q"_s, quantita).bind(u"tot"_s, totale);
}

struct Cliente {
    QString nome, listino;
    qint32 pagamento = 0;
};

} // namespace

Numeri numeri(Database& db, qint16 codutente, qint16 anno)
{
    Numeri n;
    n.ultimo = qint32(scalar(db, u"SELECT MAX(numero) FROM testa WHERE codutente = :u AND anno = :a"_s,
                             {{u"u"_s, codutente}, {u"a"_s, anno}})
                          .toLongLong());
    n.primoLibero = n.ultimo + 1;
    return n;
}

Esito creaOrdini(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, QDate dataor,
                 const Avanzamento& avanza)
{
    Esito e;
    if (codutente == 0) {
        e.refusal = Refusal{{}, kAziendaMancante};
        return e;
    }
    const Lettura l = leggi(percorso, Stock::Terminale::kLarghezzaMeteor, &Stock::Terminale::ordineMeteor);
    if (l.refusal) {
        e.refusal = l.refusal;
        e.fileMancante = l.fileMancante;
        return e;
    }
    for (qsizetype i = 0; i < l.campi.size(); ++i)
        if (l.campi[i].cliente == 0) {
            e.refusal = Refusal{{}, clienteMancante(l.nome, l.record[i].riga)};
            return e;
        }

    e.anno = qint16(clock.today().year());
    Transaction tx(db);
    // Every customer of the file known before anything is written.
    QHash<qint32, Cliente> clienti;
    {
        Query q(db, u"SELECT dsccliente, codlis, codpagamento FROM clienti WHERE codcliente = :c"_s);
        for (qsizetype i = 0; i < l.campi.size(); ++i) {
            const qint32 c = l.campi[i].cliente;
            if (clienti.contains(c)) continue;
            q.bind(u"c"_s, c).exec();
            if (!q.next()) {
                e.refusal = Refusal{{}, clienteSconosciuto(l.nome, l.record[i].riga, c)};
                return e;
            }
            clienti.insert(c, {fixedText(q.text(u"dsccliente"_s), kNomeCliente), q.text(u"codlis"_s).left(2),
                               qint32(q.integer(u"codpagamento"_s))});
        }
    }

    bloccaNumerazione(db, codutente, e.anno);
    Titoli titoli(db);
    Query listino(db, u"SELECT przart FROM listi01 WHERE codlis = :l AND "_s + codeCondition(u"codart"_s));
    QHash<QString, Currency> prezzi;   // by price list and title code
    Query riga(db, kNuovaRiga);
    Barra barra{avanza, Stock::Terminale::passoAvanzamento(l.record.size())};
    qint32 precedente = 0, numero = 0, bns = 0;
    for (qsizetype i = 0; i < l.campi.size(); ++i) {
        const Stock::Terminale::LetturaTitolo& r = l.campi[i];
        const Cliente& cliente = clienti[r.cliente];
        if (r.cliente != precedente) {
            numero = insertNumbered(db, u"SELECT MAX(numero) FROM testa WHERE codutente = :u AND anno = :a"_s,
                                    {{u"u"_s, codutente}, {u"a"_s, e.anno}}, [&](qint32 n) {
                                        // Open ("L") with the customer's terms, as the
                                        // order editor saves a new order.
                                        insertRow(db, u"testa"_s,
                                                  {{u"anno"_s, e.anno}, {u"numero"_s, n}, {u"dataor"_s, dataor},
                                                   {u"dsccliente"_s, cliente.nome}, {u"cliente"_s, r.cliente},
                                                   {u"codlis"_s, cliente.listino}, {u"codutente"_s, codutente},
                                                   {u"flagfa"_s, u"L"_s}, {u"codpagamento"_s, cliente.pagamento}});
                                    });
            e.numeri.append(numero);
            precedente = r.cliente;
            bns = 0;
        }
        barra.avanzaCon(l.record[i], 53);
        const Titolo t = titoli.cerca(r.codice);
        const QString chiave = cliente.listino + u'|' + t.codiceListino;
        auto p = prezzi.constFind(chiave);
        if (p == prezzi.constEnd()) {
            Currency prezzo;
            const TitleCode code = TitleCode::of(t.codiceListino);
            if (!code.blank) {
                QVariantMap v = codeValues(code);
                v.insert(u"l"_s, cliente.listino);
                listino.bind(v).exec();
                if (listino.next()) prezzo = listino.currency(u"przart"_s);
            }
            p = prezzi.insert(chiave, prezzo);
        }
        bindRiga(riga, codutente, e.anno, numero, ++bns, t, r.codice, *p, r.quantita);
        riga.exec();
        ++e.righeNuove;
    }
    tx.commit();
    return e;
}

Esito aggiungiAOrdine(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, qint32 numero,
                      const Avanzamento& avanza)
{
    Esito e;
    if (codutente == 0) {
        e.refusal = Refusal{{}, kAziendaMancante};
        return e;
    }
    e.anno = qint16(clock.today().year());
    if (numero <= 0) {
        e.refusal = Refusal{{}, nessunOrdine(e.anno)};
        return e;
    }
    const Lettura l = leggi(percorso, Stock::Terminale::kLarghezzaAggiunta, &Stock::Terminale::aggiuntaMeteor);
    if (l.refusal) {
        e.refusal = l.refusal;
        e.fileMancante = l.fileMancante;
        return e;
    }

    Transaction tx(db);
    bloccaNumerazione(db, codutente, e.anno);
    const QVariantMap ordine{{u"u"_s, codutente}, {u"a"_s, e.anno}, {u"n"_s, numero}};
    // The order's header, then its lines, held as its delivery and its
    // deletion take them: one under way at another workstation is waited
    // for, and the lines are then read as it left them.
    if (lockRows(db, u"testa"_s, u"codutente = :u AND anno = :a AND numero = :n"_s, ordine) == 0) {
        e.refusal = Refusal{{}, ordineMancante(e.anno, numero)};
        return e;
    }
    // The order's lines by code: the first line of each code still open is
    // the one raised (copies added to a delivered or invoiced line would
    // never be delivered; they make a new line).
    struct Esistente {
        qint32 bns = 0;
        Currency quantita;
        qint32 colli = 0;
    };
    QHash<QString, Esistente> righe;
    qint32 bns = 0;
    {
        Query q = readHeld(db, u"SELECT bns, eanrig, quantita, colli, bflag2 FROM movimenti WHERE codute = :u "
                               "AND bannoc = :a AND bnumer = :n ORDER BY bns"_s,
                           ordine);
        while (q.next()) {
            const qint32 b = qint32(q.integer(u"bns"_s));
            bns = std::max(bns, b);
            if (q.text(u"bflag2"_s) == u"F") continue;
            const QString ean = rightTrimmed(q.text(u"eanrig"_s));
            if (!righe.contains(ean))
                righe.insert(ean, {b, q.currency(u"quantita"_s), qint32(q.integer(u"colli"_s))});
        }
    }

    const qint32 primaNuova = bns + 1;
    Titoli titoli(db);
    Query nuova(db, kNuovaRiga);
    Query aumenta(db, u"UPDATE movimenti SET quantita = :q, colli = :colli, totrig = :tot WHERE codute = :u AND "
                      "bannoc = :a AND bnumer = :n AND bns = :bns"_s);
    QSet<qint32> aumentate;
    Barra barra{avanza, Stock::Terminale::passoAvanzamento(l.record.size())};
    for (qsizetype i = 0; i < l.campi.size(); ++i) {
        const Stock::Terminale::LetturaTitolo& r = l.campi[i];
        barra.avanzaCon(l.record[i], 36);
        const Titolo t = titoli.cerca(r.codice);
        const QString ean = rightTrimmed(r.codice);
        auto it = righe.find(ean);
        if (it == righe.end()) {
            bindRiga(nuova, codutente, e.anno, numero, ++bns, t, r.codice, t.prezzo, r.quantita);
            nuova.exec();
            righe.insert(ean, {bns, r.quantita, colliDi(t.imballo, r.quantita)});
            ++e.righeNuove;
            continue;
        }
        it->quantita += r.quantita;
        it->colli += colliDi(t.imballo, r.quantita);
        const Currency totale = importoRiga(t.prezzo, it->colli, 0);
        aumenta.bind(ordine)
            .bind(u"bns"_s, it->bns)
            .bind(u"colli"_s, it->colli)
            .bind(u"q"_s, it->quantita)
            .bind(u"tot"_s, totale)
            .exec();
        if (it->bns < primaNuova) aumentate.insert(it->bns);
    }
    // An order delivered or invoiced in full is open again while a line of it is,
    // as the order editor keeps it.
    run(db, u"UPDATE testa SET flagfa = 'L' WHERE codutente = :u AND anno = :a AND numero = :n AND EXISTS "
            "(SELECT 1 FROM movimenti WHERE codute = :u AND bannoc = :a AND bnumer = :n AND bflag2 = 'O')"_s,
        ordine);
    e.numeri.append(numero);
    e.righeAumentate = int(aumentate.size());
    tx.commit();
    return e;
}

} // namespace Stock::OrdiniTerminale
