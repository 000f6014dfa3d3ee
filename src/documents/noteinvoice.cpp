#include "documents/noteinvoice.h"

#include "documents/ddt.h"
#include "documents/invoicerun.h"
#include "documents/righe.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "common/stock.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tables/tipodoc.h"

using namespace Qt::StringLiterals;

namespace Documents::FatturaBolla {

namespace {

using Documents::chiaveDocumento;
using Documents::RifDocumento;

QVariant dateValue(QDate d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

QVariant money(Currency c)
{
    return QVariant::fromValue(c);
}

Refusal refusal(const QString& message)
{
    return Refusal{QString(), message, Msg::Critical, -1};
}

// Everything one line needs that holds for the whole run.
struct Contesto {
    const Richiesta& r;
    qint32 numero = 0;            // the invoice
    qint32 cliente = 0;           // the note's customer
    QDate dataBolla;              // the note's date, which its invoice names
    TipoMovimento vendita;        // the invoice's own movement, when the note's type did not move stock
    bool contoDeposito = false;   // the note is on consignment
    qint32 resto = 0;             // the last line number of the note, raised by each remainder line
};

// What writes the lines of one run, each statement prepared once.
struct Scrittura {
    Scrittura(Database& db, const Clock& clock, const AliquoteIva& aliquote)
        : db(db), w(db), stock(db, clock), aliquote(aliquote), prezzi(db)
    {
    }
    Database& db;
    Documents::InvoiceRun::InvoiceWriter w;
    AggiornaMagazzino stock;
    const AliquoteIva& aliquote;
    QList<RigaImporto> importi;   // the invoice's lines as its figures take them
    Documents::UltimiPrezzi prezzi;
    std::optional<Query> titolo;
};

// The title's unit, and the title marked as moved by an invoice; a blank or
// unknown code keeps the line's unit.
QString segnaTitolo(Scrittura& out, const QString& articoli, const QString& unitamRiga)
{
    const auto code = TitleCode::of(articoli);
    if (code.blank) return unitamRiga;
    if (!out.titolo)
        out.titolo.emplace(out.db, u"UPDATE articoli SET tipges = 'M' WHERE codart IN (:c, :p) RETURNING umart"_s);
    Query& q = *out.titolo;
    q.bind(u"c"_s, code.trimmed).bind(u"p"_s, code.padded()).exec();
    const QString um = q.next() ? q.value(0).toString() : unitamRiga;
    q.raw().finish();
    return um;
}

// The invoice header from the note and the window; the totals follow once
// the lines are summed.
QVariantMap campiTestata(const Richiesta& r, const QVariantMap& bolla, qint32 numero)
{
    const Documents::FatturaCreazione::DatiFattura& d = r.testata;
    const auto text25 = [](const QString& t) { return fixedText(t, 25); };
    const QString scontrino = d.scontrino.trimmed().isEmpty() ? u"0"_s : d.scontrino;
    return {{u"codutente"_s, bolla.value(u"codutente"_s)},
            {u"anno"_s, r.anno},
            {u"numero"_s, numero},
            {u"codtipdoc"_s, fixedText(r.serie, 2)},
            {u"tipodoc"_s, fixedText(r.cod_tipo_doc, 13)},
            {u"dataor"_s, dateValue(d.dataor)},
            {u"datafa"_s, dateValue(d.dataor)},
            {u"annofa"_s, d.dataor.isValid() ? QVariant(d.dataor.year()) : QVariant()},
            {u"numfa"_s, numero},
            {u"dataus"_s, dateValue(d.dataus)},
            {u"oraus"_s, d.oraus.left(8)},
            {u"cliente"_s, bolla.value(u"cliente"_s)},
            {u"dsccliente"_s, bolla.value(u"dsccliente"_s)},
            {u"codsede"_s, d.codsede},
            {u"dscsede"_s, d.dscsede.left(25)},
            {u"regis"_s, bolla.value(u"regis"_s)},
            {u"commesso"_s, bolla.value(u"commesso"_s)},
            {u"codlis"_s, bolla.value(u"codlis"_s)},
            {u"agente"_s, bolla.value(u"agente"_s)},
            {u"codtra"_s, bolla.value(u"codtra"_s)},
            {u"codpagamento"_s, d.codpagamento},
            {u"aspetto"_s, text25(d.aspetto)},
            {u"porto"_s, text25(d.porto)},
            {u"causa"_s, text25(d.causa)},
            {u"acura"_s, text25(d.acura)},
            {u"peso"_s, d.peso},
            {u"colli"_s, d.colli},
            {u"note"_s, d.note},
            {u"scontrino"_s, scontrino.left(20)},
            {u"datasco"_s, dateValue(d.datasco)},
            {u"numord"_s, d.numord.left(20)}};
}

// What an invoice line and a remainder line both copy from the note line:
// the title, its terms, and its price and costs as stored, so the copies by
// the price less the discount still make the line's amount.
QVariantMap copiaRiga(const QVariantMap& l)
{
    QVariantMap m;
    for (const QString& f : {u"articoli"_s, u"descrizione"_s, u"iva"_s, u"eanrig"_s, u"codafo"_s, u"scopro"_s, u"sconto"_s,
                            u"commesso"_s, u"tipmov"_s, u"bflag1"_s})
        m.insert(f, l.value(f));
    for (const QString& f : {u"prezzo"_s, u"costof"_s, u"cosmp"_s}) m.insert(f, money(currencyFromVariant(l.value(f))));
    m.insert(u"przpro"_s, money(Currency()));
    return m;
}

// One note line: its invoice line, the customer's last terms, stock and
// consignment, its part in the VAT summary and its remainder.
void fatturaRiga(Scrittura& out, Contesto& c, const QVariantMap& l, qint32 riga)
{
    const Richiesta& r = c.r;
    const QString articoli = l.value(u"articoli"_s).toString();
    const qint64 quantita = l.value(u"quantita"_s).toLongLong();
    const qint64 q = quantitaDaFatturare(l.value(u"colli"_s), quantita);
    const Currency totrig = currencyFromVariant(l.value(u"totrig"_s));
    const QString bflag1 = l.value(u"bflag1"_s).toString();
    const qint32 bns = qint32(l.value(u"bns"_s).toLongLong());

    QVariantMap f = copiaRiga(l);
    const Currency prezzo = currencyFromVariant(f.value(u"prezzo"_s));
    f.insert({{u"codute"_s, r.bolla.codutente}, {u"bannoc"_s, r.anno}, {u"bnumer"_s, c.numero},
              {u"codtipdoc"_s, fixedText(r.serie, 2)}, {u"bns"_s, riga}, {u"bdator"_s, dateValue(r.testata.dataor)},
              {u"unitam"_s, segnaTitolo(out, articoli, l.value(u"unitam"_s).toString()).left(2)},
              {u"imballo"_s, l.value(u"imballo"_s)}, {u"quantita"_s, q}, {u"colli"_s, l.value(u"colli"_s).toLongLong()},
              {u"bflag2"_s, l.value(u"bflag2"_s)}, {u"totrig"_s, money(totrig)}, {u"annobo"_s, r.bolla.anno},
              {u"numbo"_s, r.bolla.numero}, {u"databo"_s, dateValue(c.dataBolla)},
              {u"codtipdocbo"_s, fixedText(r.bolla.serie, 2)}, {u"bnsbo"_s, bns}});
    out.w.line(f);

    out.prezzi.sovrascrivi({r.bolla.codutente, c.cliente, articoli, r.testata.dataor, quantita, l});

    // The copies leave stock once: here only when the note did not move them.
    out.stock.agg_vendita(c.vendita, articoli, qint32(q), r.testata.dataor);
    if (c.contoDeposito) out.stock.agg_vendita(TipoMovimento{false, true}, articoli, qint32(-q), r.testata.dataor);

    // As the invoice's editor will take it; a line worth nothing adds nothing.
    out.importi.append(RigaImporto::di(l.value(u"iva"_s).toString(), bflag1, totrig, prezzo, q));

    const qint64 resto = quantita - q;
    if (resto != 0) out.w.insert(u"bolmo"_s, rigaResto(l, resto, ++c.resto));
}

} // namespace

qint64 quantitaDaFatturare(const QVariant& colli, qint64 quantita)
{
    const qint64 c = colli.isNull() ? 0 : colli.toLongLong();
    return c != 0 ? c : quantita;
}

QVariantMap rigaResto(const QVariantMap& l, qint64 resto, qint32 bns)
{
    const Currency prezzo = currencyFromVariant(l.value(u"prezzo"_s));
    QVariantMap rest = copiaRiga(l);
    rest.insert({{u"codute"_s, l.value(u"codute"_s)}, {u"bannoc"_s, l.value(u"bannoc"_s)}, {u"bnumer"_s, l.value(u"bnumer"_s)},
                 {u"codtipdoc"_s, l.value(u"codtipdoc"_s)}, {u"bns"_s, bns}, {u"bdator"_s, l.value(u"bdator"_s)},
                 {u"unitam"_s, l.value(u"unitam"_s)}, {u"imballo"_s, 1}, {u"quantita"_s, resto}, {u"colli"_s, 0},
                 {u"bflag2"_s, u"B"_s},
                 {u"totrig"_s, money(Documents::Ddt::totaleRiga(prezzo, resto, 0, l.value(u"sconto"_s).toDouble()))}});
    return rest;
}

QList<QVariantMap> righeAperte(Database& db, const RifDocumento& bolla)
{
    QList<QVariantMap> out;
    Query q = run(db,
                  u"SELECT * FROM bolmo WHERE "_s + Documents::kChiaveRighe + kRigheAperte
                      + u" ORDER BY bannoc, bnumer, bns"_s,
                  chiaveDocumento(bolla));
    while (q.next()) out.append(q.row());
    return out;
}

Esito elabora(Database& db, const Clock& clock, const Richiesta& r)
{
    Esito out;
    const auto refuse = [&out](const Refusal& why) {
        out.refusal = why;
        return out;
    };
    Transaction tx(db);
    const QVariantMap key = chiaveDocumento(r.bolla);
    // The note is claimed before its lines are read and before the series is
    // held, the order in which the deferred run takes its notes too: a second
    // workstation waits here, then reads only what the first left open. A
    // note the deferred run has invoiced meanwhile ("F", its lines left as
    // they were) is not invoiced again.
    const QString laBolla = Documents::chiaveTestata(r.bolla);
    const QVariantMap laBollaValori = Documents::valoriTestata(r.bolla);
    const bool presa = claim(db, u"UPDATE bolte SET flagfa = flagfa WHERE "_s + laBolla + u" AND COALESCE(flagfa, '') <> 'F'"_s,
                             laBollaValori);
    const bool esiste = presa || scalar(db, u"SELECT 1 FROM bolte WHERE "_s + laBolla, laBollaValori).isValid();
    // The note the window shows, deleted meanwhile: another note under its
    // number is not invoiced in its place.
    if (!esiste && r.bolla.id != 0) return refuse(refusal(kModificatoAltrove));
    const QList<QVariantMap> righe = righeAperte(db, r.bolla);
    if (righe.isEmpty()) return refuse(refusal(kNienteDaElaborare));
    if (!presa && esiste) return refuse(refusal(kPresoAltrove));

    const CounterKey counter{r.bolla.codutente, r.serie, r.anno};
    const Documents::InvoiceRun::Numbers n = Documents::InvoiceRun::reserveNumbers(db, counter);
    if (!n.ok()) return refuse(*n.refusal);
    const std::optional<QVariantMap> bolla = Documents::Ddt::leggiTestata(db, r.bolla);
    if (!bolla) return refuse(refusal(kBollaMancante));

    Contesto c{r};
    c.numero = n.first;
    c.cliente = qint32(bolla->value(u"cliente"_s).toLongLong());
    c.dataBolla = dateFromVariant(bolla->value(u"dataor"_s));
    const std::optional<Tables::TipoDoc> tipoBolla = Tables::leggiTipoDoc(db, bolla->value(u"tipodoc"_s).toString());
    const bool bollaMuove = tipoBolla && tipoBolla->movimento().flag_magazzino;
    c.vendita = TipoMovimento{r.magazzino && !bollaMuove, false};
    c.contoDeposito = tipoBolla && tipoBolla->movimento().flag_conto_deposito;
    c.resto = qint32(scalar(db, u"SELECT COALESCE(MAX(bns), 0) FROM bolmo WHERE "_s + Documents::kChiaveRighe, key)
                         .toLongLong());
    const qint32 ultima = c.resto;

    const AliquoteIva aliquote = AliquoteIva::carica(db);
    Scrittura scrittura(db, clock, aliquote);
    scrittura.w.header(campiTestata(r, *bolla, c.numero));
    Documents::InvoiceRun::raiseCounter(db, counter, c.numero);
    // The invoice names its note (number and date) above the lines it
    // took, as a deferred invoice names each of its notes.
    qint32 riga = 1;
    scrittura.w.line(Documents::InvoiceRun::rigaRiferimento(
        {r.bolla.codutente, r.anno, c.numero, r.serie}, riga, r.testata.dataor, r.bolla, c.dataBolla,
        Documents::InvoiceRun::testoRiferimentoBolla(r.bolla.numero, c.dataBolla)));
    for (const QVariantMap& l : righe) fatturaRiga(scrittura, c, l, ++riga);
    // The lines taken are closed only while still open: one that another
    // workstation invoiced meanwhile undoes the whole run. The remainders,
    // above the note's highest line, stay open.
    QVariantMap prese = key;
    prese.insert(u"ultima"_s, righe.last().value(u"bns"_s));
    if (std::optional<Refusal> why =
            Documents::InvoiceRun::markOnce(db, u"bolmo"_s, u"bflag2"_s,
                                 Documents::kChiaveRighe + u" AND bns <= :ultima AND bflag2 IS NOT NULL"_s, prese,
                                 int(righe.size())))
        return refuse(*why);

    // The note's total takes in the copies left on it.
    if (c.resto != ultima) Documents::Ddt::salvaTotale(db, r.bolla, Documents::Ddt::caltot(Documents::Ddt::leggiRighe(db, r.bolla)).netto);
    if (!scalar(db, u"SELECT 1 FROM bolmo WHERE "_s + Documents::kChiaveRighe + kRigheAperte, key).isValid())
        run(db, u"UPDATE bolte SET flagfa = 'F' WHERE "_s + Documents::kChiaveTestata, key);

    const Documents::InvoiceRun::TotalsResult t =
        Documents::InvoiceRun::totals(scrittura.importi,
                                      Documents::InvoiceRun::Charges{r.testata.bolli, r.testata.spese, r.testata.ivaspe,
                                                                     r.testata.ivabol},
                                      aliquote);
    if (!t.ok()) return refuse(*t.refusal);
    scrittura.w.update(Documents::RifDocumento{r.bolla.codutente, r.anno, c.numero, r.serie},
                       Documents::InvoiceRun::totalFields(t.totals));
    tx.commit();
    out.numero = c.numero;
    out.bolloNonDovuto = t.bolloNonDovuto;
    return out;
}

} // namespace Documents::FatturaBolla
