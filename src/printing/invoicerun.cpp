/*
 * Builds the printable form of stored invoices from their header rows, lines, parties and small
 * lookup tables. Three entry points share the same readers: `preparaStampaFatture` for a print run
 * that can also mark invoices, `leggiFattureInAttesa` for the waiting ones, and
 * `leggiFatturePrt10a` for one number searched across series. Each makes a `Tabelle` and a
 * `Letture`, passes each header row to `leggiFattura`, then attaches the lines from `leggiRighe`.
 * The amounts come from the header as stored and are not worked out again from the lines.
 */
#include "printing/invoicerun.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/fattura.h"
#include "tables/tipodoc.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

// Two digits, zero filled: "iva" and 3 give "iva03", "iva" and 12 give "iva12".
QString slotName(const QString& prefix, int n)
{
    return prefix + u"%1"_s.arg(n, 2, 10, QChar(u'0'));
}

// A row read once by its column names: a statement asked field by field
// rebuilds its whole record at every field.
struct Row {
    // A column missing from the map reads as empty text, zero or null, so a row that was not found
    // can be read without a test; `found` tells the two cases apart.
    QVariantMap m;
    QString text(const QString& c) const { return m.value(c).toString(); }
    qint64 integer(const QString& c) const { return m.value(c).toLongLong(); }
    double number(const QString& c) const { return m.value(c).toDouble(); }
    bool isNull(const QString& c) const { return m.value(c).isNull(); }
    Currency currency(const QString& c) const { return currencyFromVariant(m.value(c)); }
    QDate date(const QString& c) const { return dateFromVariant(m.value(c)); }
    bool found() const { return !m.isEmpty(); }
};

// How a free copies' row of the VAT summary is described.
const QString kOmaggio = u"Omaggio"_s;

// A text that prints only when it holds something.
QString filled(const QString& text)
{
    // The text comes back with its blanks untouched; only one made wholly of blanks becomes empty.
    return text.trimmed().isEmpty() ? QString() : text;
}

// Runs a statement whose values are already bound and copies its first row; no row gives an empty
// `Row`.
Row first(Query& q)
{
    q.exec();
    return q.next() ? Row{q.row()} : Row{};
}

// The small tables every invoice looks up, read once per run.
struct Tabelle {
    Database& db;
    // A code missing from the table is kept too, as nullopt, so it is not queried again for each
    // invoice.
    QHash<QString, std::optional<Tables::TipoDoc>> tipi;   // by code, as the run meets them
    QHash<QString, QString> aliquote;   // code -> short description
    QHash<qint64, QString> pagamenti;   // terms -> description

    explicit Tabelle(Database& database) : db(database)
    {
        // Keys are trimmed here and again in `aliquota`, so codes padded with blanks on either
        // side still match.
        Query a(db, u"SELECT codali, dscbreve FROM aliquote"_s);
        a.exec();
        while (a.next()) aliquote.insert(a.text(u"codali"_s).trimmed(), a.text(u"dscbreve"_s));
        Query p(db, u"SELECT tcod, tdsc FROM tabsca"_s);
        p.exec();
        while (p.next()) pagamenti.insert(p.integer(u"tcod"_s), p.text(u"tdsc"_s));
    }

    // A type missing from the table: an empty heading, the customers' registry.
    Tables::TipoDoc tipo(const QString& code)
    {
        const QString key = code.trimmed();
        if (!tipi.contains(key)) tipi.insert(key, Tables::leggiTipoDoc(db, key));
        return tipi.value(key).value_or(Tables::TipoDoc());
    }

    // Nullopt means an unknown code, which stays distinct from a known code with an empty
    // description.
    std::optional<QString> aliquota(const QString& code) const
    {
        const auto it = aliquote.constFind(code.trimmed());
        if (it == aliquote.constEnd()) return std::nullopt;
        return *it;
    }
};

// Statements built once per run and bound again for each invoice. `first` copies the row out, so
// the next binding does not disturb a row already read.
struct Letture {
    Query cliente, distributore, sede, vettore;
    explicit Letture(Database& db)
        : cliente(db, u"SELECT * FROM clienti WHERE codcliente = :c"_s),
          distributore(db, u"SELECT * FROM distributori WHERE coddistrib = :c"_s),
          sede(db, u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s"_s),
          vettore(db, u"SELECT * FROM trasportatori WHERE codtra = :t"_s)
    {
    }
};

std::optional<SocietaA4> leggiSocieta(Database& db, qint16 codutente)
{
    Query q(db, u"SELECT * FROM utenti WHERE codutente = :u"_s);
    q.bind(u"u"_s, codutente).exec();
    if (!q.next()) return std::nullopt;
    // These eleven values are matched by position, so their order must follow the fields of
    // `SocietaA4`; the ones after them are assigned by name.
    SocietaA4 s{q.text(u"dscutente"_s), q.text(u"dint"_s), q.text(u"dcap"_s), q.text(u"dloc"_s),
                q.text(u"dpr"_s),       q.text(u"tel1"_s), q.text(u"fax"_s),  q.text(u"piva"_s),
                q.text(u"codfis"_s),    q.text(u"banca"_s), q.text(u"iban"_s)};
    s.indirizzo = q.text(u"indirizzo"_s);
    s.cap = q.text(u"cap"_s);
    s.localita = q.text(u"località"_s);
    s.pr = q.text(u"pr"_s);
    s.abi = q.text(u"abi"_s);
    s.cab = q.text(u"cab"_s);
    s.cin = q.text(u"cin"_s);
    s.conto_bancario = q.text(u"conto_bancario"_s);
    return s;
}

// Serves both customers and distributors, whose address columns have the same names. The name is
// left to the caller because its column differs.
void leggiIndirizzo(const Row& q, DestinatarioA4& d)
{
    d.indirizzo = q.text(u"indirizzo"_s);
    d.cap = q.text(u"cap"_s);
    d.citta = q.text(u"citta"_s);
    d.provincia = q.text(u"provincia"_s);
    d.piva = filled(q.text(u"piva"_s));
    d.codfis = filled(q.text(u"codfis"_s));
}

// `anagr`: the recipient's customer row, its delivery site and the carrier,
// and the office codes printed on the invoice (the customer gives them also
// to a distributor's invoice; a site's own code replaces the customer's).
struct Anagrafe {
    Row cliente, sede, vettore;
    QString ipa, cuu;
};

Anagrafe anagr(Letture& l, qint32 cod_cliente, qint16 cod_sede_sel, qint64 cod_trasp_sel)
{
    Anagrafe a;
    // The code is looked up among customers even when the document belongs to a distributor, since
    // the office codes are taken from this row.
    a.cliente = first(l.cliente.bind(u"c"_s, cod_cliente));
    a.ipa = a.cliente.text(u"ipa"_s);
    a.cuu = a.cliente.text(u"cuu"_s);
    a.sede = first(l.sede.bind(u"c"_s, cod_cliente).bind(u"s"_s, cod_sede_sel));
    // A blank site code does not replace: with "ABC" on the customer and only blanks on the site,
    // "ABC" stays.
    if (!filled(a.sede.text(u"cuu"_s)).isEmpty()) a.cuu = a.sede.text(u"cuu"_s);
    a.vettore = first(l.vettore.bind(u"t"_s, cod_trasp_sel));
    return a;
}

// Fills everything but the lines, which the callers attach. The document type decides which
// registry gives the recipient, so it is resolved before the parties are used.
FatturaA4 leggiFattura(const Row& h, Tabelle& tab, Letture& l)
{
    FatturaA4 f;
    f.numero = qint32(h.integer(u"numero"_s));
    f.cliente = qint32(h.integer(u"cliente"_s));
    f.dataor = h.date(u"dataor"_s);
    f.causa = h.text(u"causa"_s);
    f.tipodoc = h.text(u"tipodoc"_s);
    const Tables::TipoDoc tipo = tab.tipo(f.tipodoc);
    f.testos = tipo.testos;
    f.stafi = tipo.stafi;
    f.scontrino = filled(h.text(u"scontrino"_s));
    f.datasco = h.date(u"datasco"_s);
    f.numord = filled(h.text(u"numord"_s));
    f.cig = h.text(u"cig"_s);
    f.cup = h.text(u"cup"_s);

    const Anagrafe a = anagr(l, f.cliente, qint16(h.integer(u"codsede"_s)), h.integer(u"codtra"_s));
    const Row& cliente = a.cliente;
    const Row& sede = a.sede;
    f.ipa = a.ipa;
    f.cuu = a.cuu;
    // The header's terms win whenever the column is not null, even if it holds 0. Only a null
    // falls back to the terms of the distributor or customer found below; with neither, the code
    // stays 0.
    qint64 pagamento = h.integer(u"codpagamento"_s);
    const bool pagamentoFattura = !h.isNull(u"codpagamento"_s);

    // Type "F" takes the recipient from the distributors and sets no delivery site, even if
    // `anagr` found one under the same code.
    if (tipo.archi.trimmed() == u"F"_s) {
        const Row distributore = first(l.distributore.bind(u"c"_s, f.cliente));
        if (distributore.found()) {
            f.destinatario.nome = distributore.text(u"dscdistrib"_s);
            leggiIndirizzo(distributore, f.destinatario);
            if (!pagamentoFattura) pagamento = distributore.integer(u"codpagamento"_s);
        }
    } else {
        if (cliente.found()) {
            f.destinatario.nome = cliente.text(u"dsccliente"_s);
            f.destinatario.nome2 = filled(cliente.text(u"descli2"_s));
            leggiIndirizzo(cliente, f.destinatario);
            if (!pagamentoFattura) pagamento = cliente.integer(u"codpagamento"_s);
        }
        if (sede.found())
            f.sede = SedeA4{sede.text(u"desede"_s), sede.text(u"indirizzo"_s), sede.text(u"cap"_s),
                            sede.text(u"citta"_s), sede.text(u"provincia"_s)};
    }
    // Terms missing from the table give an empty description.
    f.pagamento = tab.pagamenti.value(pagamento);

    f.aspetto = h.text(u"aspetto"_s);
    f.porto = h.text(u"porto"_s);
    f.acura = h.text(u"acura"_s);
    f.oraus = h.text(u"oraus"_s);
    // Null and zero differ here: a null column leaves the field unset, a stored 0 is assigned.
    if (!h.isNull(u"colli"_s)) f.colli = qint32(h.integer(u"colli"_s));
    if (!h.isNull(u"peso"_s)) f.peso = h.number(u"peso"_s);
    f.dataus = h.date(u"dataus"_s);
    // The figures as the header stores them: the invoice as it was issued.
    const FigureDocumento figure = figureMemorizzate(h.m);
    f.totimp = figure.imponibile;
    f.totiva = figure.imposta;
    f.bolli = figure.bolli;
    f.totale = figure.totale;
    for (const SlotIva& s : figure.vendite) {
        // An empty slot still takes its place in the list, because the list's length gives the
        // column number of the next one. With amounts 100, 0 and 50, the third finds two entries
        // and reads "iva03"; skipping the empty slot would make it read "iva02".
        if (s.imponibile == Currency()) {
            f.slot.append(std::nullopt);
            continue;
        }
        const QString code = h.text(slotName(u"iva"_s, int(f.slot.size()) + 1));
        f.slot.append(RiepilogoA4{code, tab.aliquota(code), s.imponibile, s.imposta});
    }
    // Unlike the sales slots, these are packed without gaps: each one carries its own code, so
    // position does not matter.
    for (const SlotIva& o : figure.omaggi)
        if (o.imponibile != Currency()) f.omaggi.append(RiepilogoA4{o.codice, kOmaggio, o.imponibile, o.imposta});
    if (figure.spese != Currency()) {
        const QString code = h.text(u"ivaspe"_s);
        f.spese = RiepilogoA4{code, tab.aliquota(code), figure.spese, figure.imspes};
    }
    // The test is on the tax, not on the stamp amount: stamps that bear no VAT get no summary row,
    // though `bolli` still holds them.
    if (figure.imsbol != Currency()) {
        const QString code = h.text(u"ivabol"_s);
        f.bolli_iva = RiepilogoA4{code, tab.aliquota(code), figure.bolli, figure.imsbol};
    }
    f.note = h.text(u"note"_s);

    const Row& vettore = a.vettore;
    // The carrier is set for either kind of recipient; a caller that does not want it must clear
    // it.
    if (vettore.found())
        f.vettore = VettoreA4{vettore.text(u"dsctraspo"_s), vettore.text(u"indirizzo"_s), vettore.text(u"cap"_s),
                              vettore.text(u"citta"_s), vettore.text(u"provincia"_s)};
    return f;
}

// The lines of every invoice of the range, by number, in line order: one
// query for the run.
QHash<qint32, QList<RigaA4>> leggiRighe(Database& db, const IntervalloFatture& r)
{
    // Numbers without lines have no entry. Lines are grouped by number alone, so the range must
    // stay within one user, year and series, as the query ensures.
    QHash<qint32, QList<RigaA4>> righe;
    Query q(db, u"SELECT * FROM fatmo WHERE codute = :u AND bannoc = :y AND codtipdoc = :s AND bnumer >= :da "
                "AND bnumer <= :a ORDER BY bnumer, bns"_s);
    q.bind(u"u"_s, r.codutente)
        .bind(u"y"_s, r.anno)
        .bind(u"s"_s, fixedText(r.serie, 2))
        .bind(u"da"_s, r.dal)
        .bind(u"a"_s, r.al)
        .exec();
    while (q.next()) {
        const Row l{q.row()};
        RigaA4 riga;
        riga.articoli = l.text(u"articoli"_s);
        riga.descrizione = l.text(u"descrizione"_s);
        riga.quantita = l.number(u"quantita"_s);
        riga.prezzo = l.currency(u"prezzo"_s);
        riga.sconto = l.number(u"sconto"_s);
        riga.bflag1 = l.text(u"bflag1"_s).trimmed();
        riga.totrig = l.currency(u"totrig"_s);
        riga.iva = l.text(u"iva"_s);
        riga.unitam = l.text(u"unitam"_s);
        // A null quantity reads as 0 above, so this flag is what separates a line without quantity
        // from one with quantity 0.
        riga.senzaQuantita = l.isNull(u"quantita"_s);
        // The subscript creates the list at an invoice's first line; later lines are appended in
        // query order.
        righe[qint32(l.integer(u"bnumer"_s))].append(riga);
    }
    return righe;
}

} // namespace

// Reads the company, then the range's headers in number order, and marks them as printed when
// `segna` is set. A missing company returns before the transaction, with nothing read or marked. A
// generic customer sets a flag rather than a refusal, leaving the decision to the caller.
CorsaFatture preparaStampaFatture(Database& db, const IntervalloFatture& intervallo)
{
    CorsaFatture corsa;
    const std::optional<SocietaA4> societa = leggiSocieta(db, intervallo.codutente);
    if (!societa) {
        corsa.refusal = Refusal{QString(), kSocietaMancante, Msg::Critical};
        return corsa;
    }
    corsa.societa = *societa;

    // Headers, lines and marks share one transaction, so the marks are stored together at the
    // commit or not at all.
    Transaction tx(db);
    Tabelle tabelle(db);
    Letture letture(db);
    QHash<qint32, QList<RigaA4>> righe = leggiRighe(db, intervallo);
    Query h(db, u"SELECT * FROM fatte WHERE codutente = :u AND numero >= :da AND numero <= :a AND anno = :y "
                "AND codtipdoc = :s ORDER BY numero"_s,
            false);   // not streamed: the lines and parties are read while it is open
    h.bind(u"u"_s, intervallo.codutente)
        .bind(u"da"_s, intervallo.dal)
        .bind(u"a"_s, intervallo.al)
        .bind(u"y"_s, intervallo.anno)
        .bind(u"s"_s, fixedText(intervallo.serie, 2))
        .exec();
    QList<qint32> lette;
    while (h.next()) {
        const Row row{h.row()};
        const qint32 numero = qint32(row.integer(u"numero"_s));
        // Recorded before the generic customer test, so `lette` can hold one number more than
        // `fatture`.
        lette.append(numero);
        // Taken from the first header even when that invoice stops the run, so the caller can
        // still use its type.
        if (lette.size() == 1) corsa.tipoPrimo = row.text(u"tipodoc"_s);
        // Customer 1 stops the reading. For invoices 10, 11 and 12 with customer 1 on 11, the loop
        // ends with only 10 collected; with `genericoSoloPrimo` set all three are collected, and
        // only customer 1 on invoice 10 would stop it.
        if (row.integer(u"cliente"_s) == 1 && (!intervallo.genericoSoloPrimo || lette.size() == 1)) {
            corsa.clienteGenerico = true;
            break;
        }
        corsa.fatture.append(leggiFattura(row, tabelle, letture));
        // `take` moves the lines out of the hash; an invoice without lines gets an empty list and
        // stays in the run.
        corsa.fatture.last().righe = righe.take(numero);
    }
    // The header query is closed before the marking starts on the same database.
    h.raw().finish();
    for (qint32 numero : intervallo.segna ? lette : QList<qint32>())
        Documents::Fatture::segnaStampata(db, {intervallo.codutente, intervallo.anno, numero, fixedText(intervallo.serie, 2)});
    tx.commit();
    return corsa;
}

// Collects only the headers of the range whose `trxsta` is 'S'. It reads no company, does not
// single out the generic customer and marks nothing; when none is waiting the list is empty.
QList<FatturaA4> leggiFattureInAttesa(Database& db, const IntervalloFatture& intervallo)
{
    QList<FatturaA4> fatture;
    Tabelle tabelle(db);
    Letture letture(db);
    // Lines are loaded for the whole range, whatever the header's state; those of invoices not
    // selected below are simply dropped with the hash.
    QHash<qint32, QList<RigaA4>> righe = leggiRighe(db, intervallo);
    Query h(db, u"SELECT * FROM fatte WHERE codutente = :u AND numero >= :da AND numero <= :a AND anno = :y "
                "AND codtipdoc = :s AND trxsta = 'S' ORDER BY numero"_s,
            false);   // not streamed: the parties are read while it is open
    h.bind(u"u"_s, intervallo.codutente)
        .bind(u"da"_s, intervallo.dal)
        .bind(u"a"_s, intervallo.al)
        .bind(u"y"_s, intervallo.anno)
        .bind(u"s"_s, fixedText(intervallo.serie, 2))
        .exec();
    while (h.next()) {
        const Row row{h.row()};
        fatture.append(leggiFattura(row, tabelle, letture));
        fatture.last().righe = righe.take(fatture.last().numero);
    }
    h.raw().finish();
    return fatture;
}

// One number can exist in several series, so this may return several invoices, ordered by series.
// Type, dates and customer narrow the search only when given: blank text, an unset date or
// customer 0 means no filter.
FatturePrt10a leggiFatturePrt10a(Database& db, const SelezionePrt10a& sel)
{
    FatturePrt10a out;
    const std::optional<SocietaA4> societa = leggiSocieta(db, sel.codutente);
    if (!societa) {
        out.refusal = Refusal{QString(), kSocietaMancante, Msg::Critical};
        return out;
    }
    out.societa = *societa;

    Transaction tx(db);
    Tabelle tabelle(db);
    Letture letture(db);
    QString sql = u"SELECT * FROM fatte WHERE codutente = :u AND anno = :y AND numero = :n"_s;
    if (!sel.tipodoc.trimmed().isEmpty()) sql += u" AND tipodoc = :t"_s;
    if (sel.dal) sql += u" AND dataor >= :dal"_s;
    if (sel.al) sql += u" AND dataor <= :al"_s;
    if (sel.cliente != 0) sql += u" AND cliente = :c"_s;
    sql += u" ORDER BY codtipdoc"_s;
    Query h(db, sql, false);
    h.bind(u"u"_s, sel.codutente).bind(u"y"_s, sel.anno).bind(u"n"_s, sel.numero);
    // Each optional value is bound under the same condition that added its marker to the
    // statement; the two sets of tests must change together.
    if (!sel.tipodoc.trimmed().isEmpty()) h.bind(u"t"_s, fixedText(sel.tipodoc, 13));
    if (sel.dal) h.bind(u"dal"_s, *sel.dal);
    if (sel.al) h.bind(u"al"_s, *sel.al);
    if (sel.cliente != 0) h.bind(u"c"_s, sel.cliente);
    h.exec();
    // Runs parallel to `out.fatture`, one series per invoice, and is needed because the invoice
    // itself does not receive its series.
    QList<QString> serie;
    while (h.next()) {
        const Row row{h.row()};
        out.fatture.append(leggiFattura(row, tabelle, letture));
        // A distributor's lookup selects no carrier.
        if (tabelle.tipo(out.fatture.last().tipodoc).archi.trimmed() == u"F"_s) out.fatture.last().vettore.reset();
        serie.append(row.text(u"codtipdoc"_s));
    }
    h.raw().finish();
    // Lines are read separately for each series, as a range holding just the one number, because
    // `leggiRighe` groups by number and would otherwise mix the series. Invoices are removed only
    // after this loop, since an earlier removal would shift them against `serie`.
    for (qsizetype i = 0; i < out.fatture.size(); ++i)
        out.fatture[i].righe = leggiRighe(db, {sel.codutente, sel.anno, serie[i], sel.numero, sel.numero}).take(sel.numero);
    // An invoice without lines prints nothing.
    out.fatture.removeIf([](const FatturaA4& f) { return f.righe.isEmpty(); });
    tx.commit();
    return out;
}

} // namespace Printing
