/*
 * Delivers the open lines of a customer order as a new delivery note, and prepares, reads and
 * stores the transport data that goes with a note. `leggoTab` proposes the values for a document
 * type, `leggiTrasporto` turns the typed texts into a `Trasporto`, and `elabora` writes header,
 * rows, stock, last prices and what is left on the order in one transaction. For a note already
 * stored, `caricaTrasporto` fills the window and `salvaTrasporto` writes it back. Both writers
 * hold the order or note before deciding anything. Order lines are "O" while open and become "F"
 * once delivered.
 */
#include "documents/ddtorder.h"
#include "documents/righe.h"

#include "core/boxvalues.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "common/castelletto.h"
#include "common/counters.h"
#include "common/stock.h"
#include "sales/orderlines.h"

using namespace Qt::StringLiterals;

namespace Documents::Ddt {

namespace {

// Gives empty text when the query finds nothing, so callers cannot tell a missing code from a
// blank description.
QString lookup(Database& db, const QString& sql, qint32 code)
{
    const QVariant v = scalar(db, sql, {{u"c"_s, code}});
    return v.isValid() ? v.toString() : QString();
}

// The goods of an order's open lines, or of a stored note's lines, as the
// note's figures take them (figureNota), without the charge.
TotaliMerce totali(const QList<RigaImporto>& importi, Database& db)
{
    TotaliMerce t;
    // Set before the figures are worked out, so that on an error the caller still knows there were
    // lines; the amounts then keep their defaults.
    t.righe = !importi.isEmpty();
    const FigureDocumento f = figureNota(AliquoteIva::carica(db), importi);
    if (!f.ok()) {
        t.errore = f.errore;
        return t;
    }
    t.imponibile = f.imponibile;
    t.iva = f.imposta;
    t.totale = f.totale;
    return t;
}

// Needs `:u`, `:a` and `:n` bound; the queries in `elabora` append further conditions to it with
// AND.
const QString kOrderLines = u"codute = :u AND bannoc = :a AND bnumer = :n"_s;

} // namespace

QString tipoDaPagamento(const QString& tipo_ddt_pagamento)
{
    // Any value other than "CD", an empty one included, gives the sales type.
    return tipo_ddt_pagamento == u"CD" ? u"DDTCONDEP"_s : u"DDTVEN"_s;
}

std::optional<std::pair<QString, QString>> causale(Database& db, qint32 codcau)
{
    Query q = run(db, u"SELECT dsccausale, gestio FROM causave WHERE codcau = :c"_s, {{u"c"_s, codcau}});
    if (!q.next()) return std::nullopt;
    // Cut to 25 characters, the length at which `elabora` and `salvaTrasporto` store the cause and
    // `gestioneDi` compares it.
    return std::pair{q.text(u"dsccausale"_s).left(25), q.text(u"gestio"_s)};
}

QList<std::pair<qint32, QString>> descrizioni(Database& db, const QString& table)
{
    // Table and column names cannot be bound as values, so they are put into the SQL text and only
    // the tables listed here are read. For "porto" the query becomes SELECT codpor, dscporto FROM
    // porto ORDER BY dscporto.
    static const QHash<QString, std::pair<QString, QString>> columns{
        {u"causave"_s, {u"codcau"_s, u"dsccausale"_s}},
        {u"porto"_s, {u"codpor"_s, u"dscporto"_s}},
        {u"acura"_s, {u"codcur"_s, u"dsccura"_s}},
        {u"aspetto"_s, {u"codasp"_s, u"dscaspetto"_s}}};
    const auto c = columns.value(table);
    QList<std::pair<qint32, QString>> out;
    // A table not in the map yields a pair of empty names, and so an empty list without a query.
    if (c.first.isEmpty()) return out;
    // The causes in table order, the others by description.
    const QString order = table == u"causave" ? c.first : c.second;
    Query q = run(db, u"SELECT %1, %2 FROM %3 ORDER BY %4"_s.arg(c.first, c.second, table, order));
    while (q.next()) out.append({qint32(q.integer(c.first)), q.text(c.second)});
    return out;
}

ProposteTipo leggoTab(Database& db, qint16 codutente, qint16 anno, const QString& cod_tipo_doc)
{
    ProposteTipo p;
    p.tipo = leggiTipo(db, cod_tipo_doc);
    if (const auto c = causale(db, p.tipo.causale)) {
        p.causale = c->first;
        p.gestione = c->second;
    }
    p.porto = lookup(db, u"SELECT dscporto FROM porto WHERE codpor = :c"_s, p.tipo.porto);
    // `TipoBolla` carries no code for these two, so code 1 is proposed; `caricaTrasporto` falls
    // back on the same code.
    p.acura = lookup(db, u"SELECT dsccura FROM acura WHERE codcur = :c"_s, 1);
    p.aspetto = lookup(db, u"SELECT dscaspetto FROM aspetto WHERE codasp = :c"_s, 1);
    // Only a proposal: the counter is read, not advanced. With 41 as the last number the window
    // shows 42, but `elabora` takes its own number when it saves, which may be a later one if
    // another workstation saved first.
    if (const auto last = NumberCounters::documents(db).last(CounterKey{codutente, p.tipo.numeratore, anno}))
        p.numero = *last + 1;
    // The highest number among the stored notes of the series, 0 when there are none. It is read
    // apart from the counter, so the two can differ.
    p.ultimo = qint32(scalar(db, u"SELECT COALESCE(MAX(numero), 0) FROM bolte WHERE codutente = :u AND anno = :a "
                                 "AND codtipdoc = :s"_s,
                             {{u"u"_s, codutente}, {u"a"_s, anno}, {u"s"_s, fixedText(p.tipo.numeratore, 2)}})
                          .toLongLong());
    return p;
}

TotaliMerce totaliOrdine(Database& db, qint16 codutente, qint16 anno, qint32 ordine)
{
    // The order's own panel: the figures the note of its open lines carries.
    const Sales::OrdiniClienti::OrderKey key{codutente, anno, ordine};
    const Sales::OrdiniClienti::Totali o = Sales::OrdiniClienti::caltot(db, key);
    TotaliMerce t;
    t.righe = Sales::OrdiniClienti::righeDaEvadere(db, key) > 0;
    // On an error the amounts stay at their defaults and only `righe` and `errore` are meaningful.
    t.errore = o.errore;
    if (!t.errore.isEmpty()) return t;
    t.imponibile = o.impnew;
    t.iva = o.totiva;
    t.totale = o.totale;
    return t;
}

TotaliMerce totaliBolla(Database& db, const RifBolla& rif)
{
    return totali(importiNota(db, rif), db);
}

// Checks the boxes in a fixed order and stops at the first wrong one, naming its column. `out` is
// filled along the way, so after a refusal it is only partly set and must not be stored.
std::optional<Refusal> leggiTrasporto(const TestiTrasporto& t, Trasporto& out)
{
    // Blank text is accepted and clears the date; false is returned only for text that `leggiData`
    // cannot read.
    const auto date = [](const QString& text, QDate& into) {
        if (text.trimmed().isEmpty()) {
            into = QDate();
            return true;
        }
        const std::optional<QDate> d = leggiData(text);
        if (!d) return false;
        into = *d;
        return true;
    };
    if (!date(t.data_doc, out.data_doc)) return Refusal{u"dataor"_s, kDataErrata, Msg::Information};
    if (!date(t.data_uscita, out.data_uscita)) return Refusal{u"dataus"_s, kDataErrata, Msg::Information};
    out.ora = QTime();
    if (!t.ora.trimmed().isEmpty()) {
        // Takes "9:05" and, failing that, "9:05:30". A blank box leaves the time invalid, which
        // both writers store as null.
        out.ora = QTime::fromString(t.ora.trimmed(), u"H:mm"_s);
        if (!out.ora.isValid()) out.ora = QTime::fromString(t.ora.trimmed(), u"H:mm:ss"_s);
        if (!out.ora.isValid()) return Refusal{u"oraus"_s, kOraErrata, Msg::Information};
    }
    const std::optional<qint64> colli =
        readWhole(t.colli, {.kind = NumberKind::Quantity, .emptyIsZero = true, .negative = false});
    if (!colli) return Refusal{u"colli"_s, kColliErrati, Msg::Information};
    out.colli = qint32(*colli);
    // Read as a `Currency`, so the weight has the resolution of ten-thousandths before it becomes
    // a double.
    const std::optional<Currency> peso = readNumber(t.peso, {.emptyIsZero = true, .negative = false});
    if (!peso) return Refusal{u"peso"_s, kPesoErrato, Msg::Information};
    out.peso = peso->toDouble();
    // Unlike packages and weight, the charge does not switch `negative` off.
    const std::optional<Currency> spese = readNumber(t.spese, {.emptyIsZero = true});
    if (!spese) return Refusal{u"spese"_s, kSpeseErrate, Msg::Information};
    out.spese = *spese;
    // The lengths are fixed here because `elabora` and `salvaTrasporto` store these texts as they
    // receive them.
    out.aspetto = fixedText(t.aspetto, 25);
    out.porto = fixedText(t.porto, 25);
    out.acura = fixedText(t.acura, 25);
    out.note = t.note.left(250);
    return std::nullopt;
}

int copie(const QString& text)
{
    // Falls back to one copy: "3" gives 3, while "0", a blank or an unreadable text gives 1.
    const std::optional<qint64> n = readWhole(text, {.kind = NumberKind::Quantity, .negative = false});
    return n && *n > 0 ? int(*n) : 1;
}

// `tx.commit()` stands only at the end, so each earlier return leaves the transaction uncommitted,
// a number already taken from the counter included. The order of steps matters: all checks on the
// lines come before the number is taken, and the header's total is set only when the rows are
// stored.
EsitoElabora elabora(Database& db, const Clock& clock, const Elabora& e)
{
    EsitoElabora out;
    const QVariantMap order{{u"u"_s, e.codutente}, {u"a"_s, e.anno}, {u"n"_s, e.ordine}};
    Transaction tx(db);
    // The order is held first, then its open lines are read held: of two
    // workstations delivering the same order, the second waits, then finds
    // nothing left open and writes nothing.
    QVariantMap shown = order;
    // With identity 0 the order is found by its number alone. The value and the condition that
    // uses it are added under the same test and must stay paired.
    if (e.idOrdine != 0) shown.insert(u"id_ordine"_s, e.idOrdine);
    Query header = readHeld(db,
                            u"SELECT * FROM testa WHERE codutente = :u AND anno = :a AND numero = :n"_s
                                + (e.idOrdine != 0 ? u" AND id = :id_ordine"_s : QString()),
                            shown);
    const bool hasHeader = header.next();
    // The order the window shows, deleted meanwhile: another under its number is not delivered.
    if (!hasHeader && e.idOrdine != 0) {
        out.refusal = Refusal{QString(), kModificatoAltrove, Msg::Critical, -1};
        return out;
    }
    // The highest line number of the whole order, delivered lines included, because the lines for
    // the remainders are numbered after it. An order without lines gives 0.
    const qint64 lastLine =
        scalar(db, u"SELECT MAX(bns) FROM movimenti WHERE "_s + kOrderLines, order).toLongLong();
    // Not a refusal: there is no such order, or it has no lines. An order that has lines but none
    // to deliver is refused further down instead.
    if (!hasHeader || lastLine == 0) {
        out.nienteDaFare = true;
        return out;
    }
    // A line with quantity zero is not taken; it stays "O" and so keeps the order open at the end.
    Query lines = readHeld(db,
                           u"SELECT * FROM movimenti WHERE "_s + kOrderLines
                               + u" AND bflag2 = 'O' AND quantita <> 0 ORDER BY bannoc, bnumer, bns"_s,
                           order);
    QList<QVariantMap> taken;
    while (lines.next()) {
        // The lines are copied out before `movimenti` is written below. The field names are
        // lowered so that the lookups by lower-case name work whatever case the driver reports.
        QVariantMap l;
        const QSqlRecord rec = lines.raw().record();
        for (int i = 0; i < rec.count(); ++i) l.insert(rec.fieldName(i).toLower(), lines.value(i));
        taken.append(l);
    }
    // The order window asks only for an order with lines to deliver.
    if (taken.isEmpty()) {
        out.refusal = Refusal{QString(), kPresoAltrove, Msg::Critical, -1};
        return out;
    }
    // Copies are whole: a line stored with fractional copies waits for its correction.
    for (const QVariantMap& l : std::as_const(taken))
        if (std::optional<Refusal> r = Sales::OrdiniClienti::quantitaNonIntera(l.value(u"bns"_s).toLongLong(),
                                                                               currencyFromVariant(l.value(u"quantita"_s)))) {
            out.refusal = r;
            return out;
        }
    // A line whose code no title has would be delivered without its copies
    // leaving the stock: refused, naming the code, when the type moves stock.
    if (e.tipo.movimento.flag_magazzino || e.tipo.movimento.flag_conto_deposito) {
        QStringList codici;
        for (const QVariantMap& l : taken) codici << l.value(u"articoli"_s).toString();
        if (const std::optional<QString> c = codiceSenzaTitolo(db, codici)) {
            out.refusal = Refusal{QString(), rigaSenzaTitolo(*c), Msg::Critical, -1};
            return out;
        }
    }
    const QString serie = fixedText(e.tipo.numeratore, 2);
    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{e.codutente, e.tipo.numeratore, e.anno};
    // A series with a counter takes its number from it; without one the number given in `numbow`
    // is used. A failed take becomes 0, which the next check refuses.
    const qint32 numero = counters.last(key) ? counters.take(key).value_or(0) : e.numbow;
    const RifBolla rif{e.codutente, e.anno, numero, e.tipo.numeratore};
    // A number already held by another note is refused here, not passed over.
    if (numeroUsato(db, rif) || numero == 0) {
        out.refusal = Refusal{QString(), kDocumentoEsiste, Msg::Critical, -1};
        return out;
    }
    out.numero = numero;
    out.cliente = qint32(header.integer(u"cliente"_s));
    const Trasporto& t = e.trasporto;
    // Party, site, price list, terms, agent and carrier come from the order as held, dates and
    // transport data from the window. The time is stored on a fixed day because only its time part
    // counts; `caricaTrasporto` reads back just that part. The total starts at zero until the rows
    // are written, and `numord` records the order the note came from.
    out.id = insertIdentified(db, u"bolte"_s,
              {{u"codutente"_s, e.codutente}, {u"anno"_s, e.anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, serie},
               {u"tipodoc"_s, fixedText(e.cod_tipo_doc, 13)},
               {u"dataor"_s, t.data_doc}, {u"annobo"_s, e.anno}, {u"numbo"_s, numero}, {u"databo"_s, t.data_doc},
               {u"dataus"_s, t.data_uscita},
               {u"oraus"_s, t.ora.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), t.ora)) : QVariant()},
               {u"cliente"_s, out.cliente}, {u"dsccliente"_s, header.text(u"dsccliente"_s)},
               {u"codsede"_s, header.integer(u"codsede"_s)}, {u"dscsede"_s, header.text(u"dscsede"_s)},
               {u"regis"_s, header.text(u"regis"_s)}, {u"commesso"_s, header.integer(u"commesso"_s)},
               {u"codlis"_s, header.text(u"codlis"_s)}, {u"agente"_s, header.integer(u"agente"_s)},
               {u"codtra"_s, header.integer(u"codtra"_s)}, {u"codpagamento"_s, header.integer(u"codpagamento"_s)},
               {u"aspetto"_s, t.aspetto}, {u"porto"_s, t.porto}, {u"acura"_s, t.acura},
               {u"causa"_s, fixedText(e.causa, 25)}, {u"peso"_s, t.peso}, {u"colli"_s, t.colli},
               {u"spese"_s, QVariant::fromValue(t.spese)}, {u"note"_s, t.note},
               {u"totale"_s, QVariant::fromValue(Currency())}, {u"fl1ts"_s, u"S"_s}, {u"flagfa"_s, u"B"_s},
               {u"numord"_s, e.ordine}});

    AggiornaMagazzino stock(db, clock);
    Documents::UltimiPrezzi ultimi(db);
    qint64 nextLine = lastLine;
    const auto money = [](const QVariant& v) { return currencyFromVariant(v); };
    for (const QVariantMap& l : taken) {
        const auto code = TitleCode::of(l.value(u"articoli"_s).toString());
        QString unitam = l.value(u"unitam"_s).toString();
        // A blank code has no title to look up and keeps the unit of the order line.
        if (!code.blank) {
            // The code is looked for both trimmed and padded, so a title is found in either form.
            const QVariant um = scalar(db, u"SELECT umart FROM articoli WHERE codart = :c OR codart = :p"_s,
                                       {{u"c"_s, code.trimmed}, {u"p"_s, code.padded()}});
            // A title no longer in the catalogue keeps the order line's unit.
            if (um.isValid()) unitam = um.toString();
        }
        // The quantity is held in ten-thousandths: 3 copies are 30000 units, and the division
        // gives 3. Nothing is cut off, since fractional copies were refused above.
        const qint32 quantita = qint32(money(l.value(u"quantita"_s)).units() / Currency::Scale);
        ultimi.sovrascrivi({e.codutente, out.cliente, code.trimmed, t.data_doc, quantita, l});
        stock.agg_vendita(e.tipo.movimento, code.trimmed, quantita, t.data_doc);
        // What stays on the order: with `colli` 10 and `quantita` 4, the note takes 4 and a new
        // order line is written for 6. With 10 and 10 there is no new line and `restLine` is 0.
        const qint64 rest = l.value(u"colli"_s).toLongLong() - quantita;
        const qint64 restLine = rest != 0 ? nextLine + 1 : 0;
        if (rest != 0) {
            ++nextLine;
            // The remainder is open but has quantity zero, so a further call to `elabora` leaves
            // it alone until a quantity is set on it.
            insertRow(db, u"movimenti"_s,
                      {{u"codute"_s, e.codutente}, {u"bannoc"_s, e.anno}, {u"bnumer"_s, e.ordine}, {u"bns"_s, nextLine},
                       {u"bdator"_s, l.value(u"bdator"_s)}, {u"articoli"_s, l.value(u"articoli"_s)},
                       {u"unitam"_s, l.value(u"unitam"_s)}, {u"imballo"_s, l.value(u"imballo"_s)},
                       {u"eanrig"_s, l.value(u"eanrig"_s)}, {u"descrizione"_s, l.value(u"descrizione"_s)},
                       {u"iva"_s, l.value(u"iva"_s)}, {u"sconto"_s, l.value(u"sconto"_s)},
                       {u"codafo"_s, l.value(u"codafo"_s)}, {u"scopro"_s, l.value(u"scopro"_s)},
                       {u"commesso"_s, l.value(u"commesso"_s)}, {u"tipmov"_s, l.value(u"tipmov"_s)},
                       {u"bflag1"_s, l.value(u"bflag1"_s)},
                       // The price and costs as stored: what is delivered later is priced as ordered.
                       {u"prezzo"_s, QVariant::fromValue(money(l.value(u"prezzo"_s)))},
                       {u"costof"_s, QVariant::fromValue(money(l.value(u"costof"_s)))},
                       {u"cosmp"_s, QVariant::fromValue(money(l.value(u"cosmp"_s)))},
                       {u"colli"_s, rest}, {u"quantita"_s, QVariant::fromValue(Currency())},
                       {u"totrig"_s, QVariant::fromValue(Currency())}, {u"przpro"_s, QVariant::fromValue(Currency())},
                       {u"bflag2"_s, u"O"_s}});
        }
        // Closes just the line delivered, by its own number; the remainder inserted above has a
        // different one and stays "O".
        QVariantMap lk = order;
        lk.insert(u"b"_s, l.value(u"bns"_s));
        run(db, u"UPDATE movimenti SET bflag2 = 'F' WHERE "_s + kOrderLines + u" AND bns = :b"_s, lk);
        QVariantMap row;
        for (const char* f : {"prezzo", "sconto", "totrig", "iva", "costof", "cosmp", "przpro", "scopro", "codafo",
                              "eanrig", "descrizione", "commesso", "dsccolore", "taglia", "desfor", "desgru", "tipmov",
                              "bflag1"})
            row.insert(QString::fromLatin1(f), l.value(QString::fromLatin1(f)));
        // The order of these inserts counts, since each replaces the value under the same key: the
        // money columns copied as read become `Currency`, and `totrig` is then rounded on top of
        // that.
        for (const char* f : {"prezzo", "totrig", "costof", "cosmp", "przpro"})
            row.insert(QString::fromLatin1(f), QVariant::fromValue(money(l.value(QString::fromLatin1(f)))));
        // An amount stored with four decimals goes to the note as it counts: to the cent.
        row.insert(u"totrig"_s, QVariant::fromValue(CastellettoIva::alCentesimo(money(l.value(u"totrig"_s)))));
        row.insert(u"codute"_s, e.codutente);
        row.insert(u"bannoc"_s, e.anno);
        row.insert(u"bnumer"_s, numero);
        row.insert(u"codtipdoc"_s, serie);
        row.insert(u"bns"_s, l.value(u"bns"_s));
        row.insert(u"articoli"_s, l.value(u"articoli"_s));
        // The row takes the date of the note, whereas the remainder keeps the date of the order
        // line.
        row.insert(u"bdator"_s, t.data_doc);
        row.insert(u"unitam"_s, unitam);
        row.insert(u"quantita"_s, quantita);
        row.insert(u"colli"_s, 0);
        row.insert(u"imballo"_s, 0);
        row.insert(u"bflag2"_s, u"B"_s);
        // Deleting the note gives the order exactly this line and remainder back.
        row.insert(u"bnsres"_s, restLine);
        insertRow(db, u"bolmo"_s, row);
    }
    // The order's header becomes "B" only when no line is left open. In the example of 10 copies
    // with 4 delivered, the line for the other 6 prevents it.
    if (!scalar(db, u"SELECT 1 FROM movimenti WHERE "_s + kOrderLines + u" AND bflag2 = 'O'"_s, order).isValid())
        run(db, u"UPDATE testa SET flagfa = 'B' WHERE codutente = :u AND anno = :a AND numero = :n"_s, order);
    // The stored total is the rows' net total, as the editor keeps it.
    salvaTotale(db, rif, caltot(leggiRighe(db, rif)).netto);
    tx.commit();
    return out;
}

// A stored note has the description of its cause but not the code, so the flag is found again by
// text. Both sides are cut or trimmed alike; if two causes share their first 25 characters, the
// one with the lower code wins. No match gives empty text.
QString gestioneDi(Database& db, const QString& descrizione)
{
    const QString d = descrizione.trimmed();
    if (d.isEmpty()) return QString();
    Query q = run(db, u"SELECT dsccausale, gestio FROM causave ORDER BY codcau"_s);
    while (q.next())
        if (q.text(u"dsccausale"_s).left(25).trimmed() == d) return q.text(u"gestio"_s);
    return QString();
}

// Stored values come first and the proposals only fill what is blank. Nothing is written here: a
// proposed value reaches the note only through `salvaTrasporto`. Without a header, `trovata` stays
// as it was by default and the rest is not filled.
SchedaTrasporto caricaTrasporto(Database& db, const Clock& clock, const RifBolla& rif, const Proposte& p)
{
    SchedaTrasporto s;
    const std::optional<QVariantMap> h = leggiTestata(db, rif);
    if (!h) return s;
    s.trovata = true;
    s.id = h->value(u"id"_s).toLongLong();
    const auto text = [&](const char* f) { return h->value(QString::fromLatin1(f)).toString(); };
    s.data_doc = h->value(u"dataor"_s).toDate();
    // A note without an exit date or time is shown with the current ones from `clock`.
    s.data_uscita = h->value(u"dataus"_s).isNull() ? clock.today() : h->value(u"dataus"_s).toDate();
    s.ora = h->value(u"oraus"_s).isNull() ? clock.now().time() : h->value(u"oraus"_s).toDateTime().time();
    s.aspetto = text("aspetto").trimmed().isEmpty()
                    ? lookup(db, u"SELECT dscaspetto FROM aspetto WHERE codasp = :c"_s, 1) : text("aspetto");
    s.porto = text("porto").trimmed().isEmpty() ? lookup(db, u"SELECT dscporto FROM porto WHERE codpor = :c"_s, p.porto)
                                                : text("porto");
    s.acura = text("acura").trimmed().isEmpty() ? lookup(db, u"SELECT dsccura FROM acura WHERE codcur = :c"_s, 1)
                                                : text("acura");
    // A stored cause brings its own flag; the cause of the proposals is used, with its flag, only
    // when the note has none.
    if (!text("causa").trimmed().isEmpty()) {
        s.causa = text("causa");
        s.gestione = gestioneDi(db, s.causa);
    } else if (const auto c = causale(db, p.causale)) {
        s.causa = c->first;
        s.gestione = c->second;
    }
    s.colli = qint32(h->value(u"colli"_s).toLongLong());
    s.peso = h->value(u"peso"_s).toDouble();
    s.spese = currencyFromVariant(h->value(u"spese"_s));
    s.note = text("note");
    return s;
}

// Returns false, with nothing written, when the note is not found.
bool salvaTrasporto(Database& db, const RifBolla& rif, const Trasporto& t, const QString& causa, const QString& gestione)
{
    Transaction tx(db);
    // Held: a note invoiced at another workstation meanwhile is read as
    // invoiced, and stays so.
    Query h = readHeld(db, u"SELECT flagfa FROM bolte WHERE "_s + Documents::chiaveTestata(rif), Documents::valoriTestata(rif));
    if (!h.next()) return false;
    QString flagfa = h.text(u"flagfa"_s);
    // The result is closed before the same row is updated, which is why `flagfa` was copied out
    // first.
    h.raw().finish();
    // An invoiced note stays invoiced; a cause without a flag keeps the state.
    if (flagfa != u"F" && !gestione.trimmed().isEmpty()) flagfa = gestione.left(1);
    // `totale` is left alone although the charge may change, because it holds the net value of the
    // goods without the charge. `dataor` and `databo` are written together so that they keep the
    // same date, as `elabora` first stored them.
    run(db,
        u"UPDATE bolte SET dataor = :d, databo = :d2, dataus = :du, oraus = :o, aspetto = :as, porto = :po, "
        "peso = :pe, colli = :co, causa = :ca, spese = :sp, acura = :ac, flagfa = :f, note = :no "
        "WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s,
        {{u"d"_s, t.data_doc}, {u"d2"_s, t.data_doc}, {u"du"_s, t.data_uscita},
         {u"o"_s, t.ora.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), t.ora)) : QVariant()},
         {u"as"_s, t.aspetto}, {u"po"_s, t.porto}, {u"pe"_s, t.peso}, {u"co"_s, t.colli},
         {u"ca"_s, fixedText(causa, 25)}, {u"sp"_s, QVariant::fromValue(t.spese)}, {u"ac"_s, t.acura},
         {u"f"_s, flagfa}, {u"no"_s, t.note}, {u"u"_s, rif.codutente}, {u"a"_s, rif.anno}, {u"n"_s, rif.numero},
         {u"s"_s, fixedText(rif.serie, 2)}});
    tx.commit();
    return true;
}

} // namespace Documents::Ddt
