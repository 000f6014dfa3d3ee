/*
 * Reads and writes a sale's header and lines in one of two table pairs, and works out its totals,
 * deposits and locks. Callers pick the pair with `SaleTables::per` and name the sale by a
 * `SaleKey`; each query here is written once with table placeholders and bound from that key.
 * Number 0 stands for a sale not yet numbered, which the reading functions answer as empty without
 * a query. The totals in the header are derived from the stored lines, so they have to be written
 * again after a line changes, in the same transaction.
 */
#include "sales/sale.h"

#include "common/castelletto.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "parties/customer.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

QString sql(const QString& text, const SaleTables& t)
{
    return t.sql(text);
}

} // namespace

// Table names cannot be bound as SQL parameters, so they are spliced into the text here, while
// values still go through bindings. `text` is taken by value because `replace` changes it in
// place.
QString SaleTables::sql(QString text) const
{
    return text.replace(u"{testata}"_s, testata).replace(u"{righe}"_s, righe);
}

// The header's columns bear these same names, but the lines call them `codute`, `bannoc` and
// `bnumer`, so line queries pair for instance `bannoc = :anno`. Callers with more parameters
// insert them into the returned map.
QVariantMap keyValues(const SaleKey& k)
{
    return {{u"codutente"_s, k.codutente}, {u"anno"_s, k.anno}, {u"numero"_s, k.numero}};
}

// Only 2 selects `vente` and `venmo`; any other value, 0 included, falls back to `ventet` and
// `venmot`.
SaleTables SaleTables::per(int archivio_vendite)
{
    if (archivio_vendite == 2) return SaleTables{u"vente"_s, u"venmo"_s};
    return SaleTables{u"ventet"_s, u"venmot"_s};
}

// With `held` the lock clause of the engine in use is appended to the same SELECT, so the values
// returned are those of the row being held. That is of use only inside a transaction of the
// caller.
std::optional<SaleHeader> leggiTestata(Database& db, const SaleTables& tables, const SaleKey& key, bool held)
{
    if (key.numero == 0) return std::nullopt;
    Query q = run(db,
                  sql(u"SELECT codutente, cliente, dsccliente, dataor, codlis, regis, flagfa, numfa, tipopag, totale, "
                      "totsconto, dubbiodoc, dubbiopos FROM {testata} WHERE anno = :anno AND numero = :numero "
                      "AND codutente = :codutente"_s,
                      tables)
                      + (held ? heldForChange(db) : QString()),
                  keyValues(key));
    if (!q.next()) return std::nullopt;
    SaleHeader h;
    h.codutente = qint16(q.integer(u"codutente"_s));
    h.cliente = qint32(q.integer(u"cliente"_s));
    h.dsccliente = q.text(u"dsccliente"_s);
    h.dataor = q.date(u"dataor"_s);
    h.codlis = q.text(u"codlis"_s);
    h.regis = q.text(u"regis"_s);
    h.flagfa = q.text(u"flagfa"_s);
    h.numfa = qint32(q.integer(u"numfa"_s));
    h.tipopag = q.text(u"tipopag"_s);
    h.totale = q.currency(u"totale"_s);
    h.totsconto = q.currency(u"totsconto"_s);
    // Either column being filled is enough to put the sale in doubt; what it contains is not
    // looked at.
    h.inDubbio = !q.isNull(u"dubbiodoc"_s) || !q.isNull(u"dubbiopos"_s);
    return h;
}

ClienteVendita clienteGenerico()
{
    ClienteVendita c;
    c.cod_cliente = Parties::genericCustomer;
    c.des_cliente = u"CLIENTE GENERICO"_s;
    return c;
}

std::optional<ClienteVendita> anagr(Database& db, qint32 code)
{
    const std::optional<Parties::Cliente> row = Parties::loadCustomer(db, code);
    if (!row) return std::nullopt;
    ClienteVendita c;
    c.cod_cliente = code;
    // Cut to 45 characters first and trimmed after, so a cut that falls just behind a space leaves
    // no trailing blank.
    c.des_cliente = rightTrimmed(QStringView(row->dsccliente).left(45));
    c.sconto_cliente = row->sconto;
    c.flag_bolla_fattura = row->bofa;
    c.flag_arrotondamento = row->arro.trimmed();
    c.cod_docente_txt = row->coddocu.trimmed();
    c.codlis = row->codlis.trimmed();
    return c;
}

// Rewrites the date, customer, price list and clerk of an existing header, and never creates one.
// False, with nothing written, when the header is missing or invoiced, or when it is registered
// and the rewrite is not for an invoice.
bool creota(Database& db, const SaleTables& tables, const SaleKey& key, const DatiTestata& d, Riscrittura per)
{
    const std::optional<SaleHeader> h = leggiTestata(db, tables, key);
    if (!h || h->fatturata()) return false;
    // The receipt printed the sale on its day for its customer: the lists
    // and the catalogue service's report go by them.
    if (h->registrata() && per != Riscrittura::Fattura) return false;
    QVariantMap values = keyValues(key);
    // A registered sale keeps its stored date even when `d` brings another; the customer does
    // change, as the invoice needs.
    values.insert(u"dataor"_s, h->registrata() ? h->dataor : d.dataor);
    values.insert(u"dsccliente"_s, fixedText(d.cliente.des_cliente, 45));
    values.insert(u"cliente"_s, d.cliente.cod_cliente);
    values.insert(u"codlis"_s, d.codlis);
    values.insert(u"commesso"_s, d.commesso);
    run(db,
        sql(u"UPDATE {testata} SET dataor = :dataor, dsccliente = :dsccliente, cliente = :cliente, codlis = :codlis, "
            "commesso = :commesso WHERE anno = :anno AND numero = :numero AND codutente = :codutente"_s,
            tables),
        values);
    return true;
}

SaleTotals caltot(Database& db, const SaleTables& tables, const SaleKey& key)
{
    SaleTotals t;
    if (key.numero == 0) return t;
    // Money is held in ten-thousandths: the sums are exact on both engines;
    // each line's gross by the line rule, as its line adds it.
    Query q = run(db,
                  sql(u"SELECT quantita, totrig, prezzo, acconto FROM {righe} "
                      "WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero"_s,
                      tables),
                  keyValues(key));
    while (q.next()) {
        const qint64 quantita = q.integer(u"quantita"_s);
        t.quantita += quantita;
        t.netto += q.currency(u"totrig"_s);
        // The gross is the list price times the copies, with no discount. Two copies at 10.00 sold
        // for a line total of 18.00 add 20.00 here and 18.00 to `netto`, which leaves a discount
        // of 2.00.
        t.lordo += importoRiga(q.currency(u"prezzo"_s), quantita, 0);
        t.acconti += q.currency(u"acconto"_s);
    }
    // Rounded once on the difference of the sums, not line by line, so fractions of a cent do not
    // pile up.
    t.sconto = CastellettoIva::alCentesimo(t.lordo - t.netto);
    return t;
}

// Sums the lines as the database has them now, so call it after the last insert, change or removal
// of a line. The transaction keeps the lines and the header's totals from being stored one without
// the other.
SaleTotals scriviTotali(Database& db, const SaleTables& tables, const SaleKey& key)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const SaleTotals t = caltot(db, tables, key);
    scriviTotali(db, tables, key, t);
    return t;
}

void scriviTotali(Database& db, const SaleTables& tables, const SaleKey& key, const SaleTotals& t)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap values = keyValues(key);
    // `totale` is the net before deposits: `t.acconti` is not subtracted, and like the gross and
    // the copies it is not stored in the header.
    values.insert(u"totale"_s, QVariant::fromValue(t.netto));
    values.insert(u"totsconto"_s, QVariant::fromValue(t.sconto));
    run(db,
        sql(u"UPDATE {testata} SET totale = :totale, totsconto = :totsconto "
            "WHERE anno = :anno AND numero = :numero AND codutente = :codutente"_s,
            tables),
        values);
}

QList<SaleLine> leggiRighe(Database& db, const SaleTables& tables, const SaleKey& key)
{
    QList<SaleLine> lines;
    if (key.numero == 0) return lines;
    Query q = run(db,
                  sql(u"SELECT bns, articoli, descrizione, quantita, colli, unitam, prezzo, sconto, przsco, totrig, vgia, "
                      "iva, costof, cosmp, commesso, autorev, settorev, editorev, distribv, bdator, bora, asterv, bflag1, "
                      "usato, bflag2, annabb, numabb, nseqabb, app18, valmov, statopren, acconto, idpren FROM {righe} "
                      "WHERE codute = :codutente AND bannoc = :anno AND bnumer = :numero ORDER BY bns"_s,
                      tables),
                  keyValues(key));
    while (q.next()) {
        // By position, in the order of the select list.
        int c = 0;
        // Each call moves on one column, so the statements below must stay in the order of the
        // SELECT. A new column has to be added at the same place in both, or every field after it
        // takes its neighbour's value.
        const auto next = [&q, &c] { return q.value(c++); };
        const auto whole = [&next] { return qint32(next().toLongLong()); };
        const auto text = [&next] { return next().toString(); };
        const auto money = [&next] { return currencyFromVariant(next()); };
        SaleLine l;
        l.bns = whole();
        l.articoli = text();
        l.descrizione = text();
        l.quantita = whole();
        l.colli = whole();
        l.unitam = text();
        l.prezzo = money();
        l.sconto = next().toDouble();
        l.przsco = money();
        l.totrig = money();
        l.vgia = whole();
        l.iva = text();
        l.costof = money();
        l.cosmp = money();
        l.commesso = qint16(whole());
        l.autorev = text();
        l.settorev = text();
        l.editorev = text();
        l.distribv = text();
        l.bdator = dateFromVariant(next());
        l.bora = next().toDateTime();
        l.asterv = text();
        l.bflag1 = text();
        l.usato = text();
        l.bflag2 = text();
        l.annabb = qint16(whole());
        l.numabb = whole();
        l.nseqabb = whole();
        l.app18 = qint16(whole());
        l.valmov = money();
        l.statopren = text();
        l.acconto = money();
        // Read as 64 bits, not through `whole`, which would cut a large reservation id to 32.
        l.idpren = next().toLongLong();
        lines.append(l);
    }
    return lines;
}

// One entry per line, in line order; entries with the same reservation number are not merged.
QList<AccontoVendita> acconti(const QList<SaleLine>& lines)
{
    QList<AccontoVendita> out;
    for (const SaleLine& l : lines)
        if (l.presaDaPrenotazione() && !l.acconto.isZero()) out.append({l.annabb, l.numabb, l.acconto});
    return out;
}

// Adds the deposits back to an amount they were already taken from: 15.00 left to pay with a
// deposit of 5.00 gives 20.00. Passing an amount that still includes them would count them twice.
Currency nettoScontrino(Currency importoNetto, const QList<SaleLine>& lines)
{
    for (const AccontoVendita& a : acconti(lines)) importoNetto += a.importo;
    return importoNetto;
}

QString testoAcconto(const AccontoVendita& a)
{
    return u"Acconto prenotazione n. %1  %2"_s.arg(a.numero).arg(a.importo.format(u"#,###,##0.00"));
}

// Registered is tested first, so a sale both registered and invoiced answers `Registrata`. A
// receipt in doubt does not show here; `inDubbio` has to be checked apart.
SaleLock bloccoVendita(const std::optional<SaleHeader>& header)
{
    if (!header) return SaleLock::Nessuno;
    if (header->registrata()) return SaleLock::Registrata;
    if (header->fatturata()) return SaleLock::Fatturata;
    return SaleLock::Nessuno;
}

// The first failing check decides the answer, so an unnumbered sale is reported before anything
// about its customer. A registered sale passes, in line with `creota`, which still rewrites its
// header for an invoice; so does a missing header.
InvoiceCheck controllaFattura(const SaleKey& key, const ClienteVendita& cliente, const std::optional<SaleHeader>& header)
{
    if (key.numero == 0) return InvoiceCheck::NumeroZero;
    if (key.codutente == 0) return InvoiceCheck::SocietaZero;
    if (cliente.flag_bolla_fattura.trimmed() != u"F") return InvoiceCheck::ClienteNonFatturabile;
    if (header && header->fatturata()) return InvoiceCheck::GiaFatturata;
    return InvoiceCheck::Ok;
}

} // namespace Sales
