/*
 * Works out and checks the figures and look-ups the invoice windows need; its own SQL only reads.
 * caltot picks the lines of the source document and reduces them to a TotaliMerce, with stored
 * invoices going through totaliFattura. leggiCaselle, controllaCliente and confermaSede turn typed
 * or stored values into results or a Refusal built by rifiuto. The combo look-ups share the table
 * names given by tabella, and inviaScontrino sends the job that scontrinoFattura prepares.
 */
#include "documents/invoicecreation.h"
#include "documents/fattura.h"
#include "documents/noteinvoice.h"

#include "common/bollo.h"
#include "common/castelletto.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "devices/cashregister.h"
#include "parties/customer.h"
#include "parties/sites.h"

using namespace Qt::StringLiterals;

namespace Documents::FatturaCreazione {

namespace {

// Blanks count as empty, so padded database texts and boxes holding only spaces are treated alike.
bool vuoto(const QString& s)
{
    return s.trimmed().isEmpty();
}

Refusal rifiuto(const QString& column, const QString& message, int style)
{
    Refusal r;
    r.column = column;
    r.message = message;
    r.style = style;
    return r;
}

struct TabellaCombo {
    QString table, key, name;
};

// Supplies the table and column names that voci and descrizione splice into their SQL. Names
// cannot be bound as values, so they come from these fixed literals alone. A value outside the
// enum gives empty names, which make no valid query.
TabellaCombo tabella(Combo c)
{
    switch (c) {
    case Combo::Aspetto: return {u"aspetto"_s, u"codasp"_s, u"dscaspetto"_s};
    case Combo::Porto: return {u"porto"_s, u"codpor"_s, u"dscporto"_s};
    case Combo::Acura: return {u"acura"_s, u"codcur"_s, u"dsccura"_s};
    case Combo::Causale: return {u"causave"_s, u"codcau"_s, u"dsccausale"_s};
    case Combo::Pagamento: return {u"tabsca"_s, u"tcod"_s, u"tdsc"_s};
    }
    return {};
}

// An invoice's goods as its editor totals them: the sale slots' taxable
// amounts, their VAT with the free copies', the stamp duty's VAT apart (the
// window adds the charge and the stamp duty itself).
TotaliMerce totaliFattura(Database& db, const FonteTotali& f)
{
    const Documents::Fatture::RifFattura rif{f.codute, f.anno, f.numero, f.serie};
    const QList<QVariantMap> righe = Documents::Fatture::leggiRighe(db, rif);
    const Documents::Fatture::Totali t =
        Documents::Fatture::calcola(AliquoteIva::carica(db), righe, f.bolli, f.iva_bolli, Currency(), Currency());
    TotaliMerce out;
    out.righe = !righe.isEmpty();
    // On an error only righe and errore are filled, so the amounts stay 0 and no partial total
    // gets out.
    if (!t.errore.isEmpty()) {
        out.errore = t.errore;
        return out;
    }
    out.imponibile = t.imponibile;
    out.senzaIva = t.senzaIva;
    out.ivaBolli = t.imsbol;
    // imposta includes the stamp duty's VAT, which is taken out to keep the two apart: imposta
    // 22.44 with imsbol 0.44 gives iva 22.00.
    out.iva = t.imposta - t.imsbol;
    return out;
}

} // namespace

QString testoTrasporto(const QString& text)
{
    return fixedText(text, 25);
}

// --- Totals -------------------------------------------------------------------------------

TotaliMerce caltot(Database& db, const FonteTotali& f)
{
    QString sql;
    QVariantMap values{{u"u"_s, f.codute}, {u"n"_s, f.numero}, {u"a"_s, f.anno}};
    // The three cases that build a query select the same columns, so one loop below serves them
    // all. The invoice case leaves here, since its lines are totalled by another routine.
    switch (f.fonte) {
    case FonteRighe::VenditaBanco:
        sql = u"SELECT totrig, iva, bflag1 FROM venmot WHERE codute = :u AND bnumer = :n AND bannoc = :a "
              "AND quantita <> 0 ORDER BY bannoc, bnumer, bns"_s;
        break;
    case FonteRighe::Ordine:
        sql = u"SELECT totrig, iva, bflag1 FROM movimenti WHERE codute = :u AND bnumer = :n AND bannoc = :a "
              "AND bflag2 = 'O' AND quantita <> 0 ORDER BY bannoc, bnumer, bns"_s;
        break;
    case FonteRighe::Bolla:
        sql = u"SELECT totrig, iva, bflag1 FROM bolmo WHERE codute = :u AND bnumer = :n AND bannoc = :a "
              "AND codtipdoc = :s"_s + Documents::FatturaBolla::kRigheAperte + u" ORDER BY bannoc, bnumer, bns"_s;
        // Only the delivery-note query has :s, so the value is added only in this case.
        values.insert(u"s"_s, fixedText(f.serie, 2));
        break;
    case FonteRighe::Fattura:
        return totaliFattura(db, f);
    }
    TotaliMerce t;
    QList<RigaImporto> importi;
    Query q = run(db, sql, values);
    while (q.next()) {
        // Set by a row that passed the filters, so a document whose rows all have quantity zero
        // reports no lines.
        t.righe = true;
        importi.append(RigaImporto::di(q.text(u"iva"_s), q.text(u"bflag1"_s), q.currency(u"totrig"_s)));
    }
    // The figures the run will store: free copies' VAT charged, the stamp
    // duty's VAT apart (the window adds the charge and the stamp duty).
    const AliquoteIva aliquote = AliquoteIva::carica(db);
    const FigureDocumento figure = figureDocumento(aliquote, importi, OneriDocumento{f.bolli, f.iva_bolli});
    if (!figure.ok()) {
        // A line left out of the summary would give a wrong total: none is shown.
        TotaliMerce refused;
        // righe is kept so the caller can tell a refused document from one without lines.
        refused.righe = t.righe;
        refused.errore = figure.errore;
        return refused;
    }
    t.imponibile = figure.imponibile;
    t.senzaIva = ImpostaBollo::importiSoggetti(aliquote, figure.vendite, figure.omaggi);
    t.ivaBolli = figure.imsbol;
    t.iva = figure.imposta - figure.imsbol;
    return t;
}

// No charge, a blank code, an unknown code and a NULL perce all give 0, and the caller cannot tell
// them apart. The first two are settled without a query.
Currency ivaSpese(Database& db, const QString& iva_trasporto, Currency spese)
{
    if (spese == Currency() || vuoto(iva_trasporto)) return {};
    const QVariant perce = scalar(db, u"SELECT perce FROM aliquote WHERE codali = :c"_s,
                                  {{u"c"_s, fixedText(iva_trasporto, 2)}});
    if (!perce.isValid() || perce.isNull()) return {};
    return CastellettoIva::impostaAlCentesimo(spese, perce.toLongLong());
}

// All or nothing: the whole charge comes back when the code's natura bears the duty, otherwise 0.
// natura is put in upper case first, so the case it was stored in does not matter.
Currency speseSenzaIva(Database& db, const QString& iva_trasporto, Currency spese)
{
    if (spese == Currency() || vuoto(iva_trasporto)) return {};
    const QVariant natura = scalar(db, u"SELECT natura FROM aliquote WHERE codali = :c"_s,
                                   {{u"c"_s, fixedText(iva_trasporto, 2)}});
    return ImpostaBollo::naturaSoggetta(natura.toString().toUpper()) ? spese : Currency();
}

// --- Main button --------------------------------------------------------------------------

LetturaCaselle leggiCaselle(const Caselle& c, QDate today)
{
    // The first failed check ends the reading, so letti can be half filled on a refusal: a bad
    // data2w still leaves dataor set. Use letti only when there is no refusal.
    LetturaCaselle out;
    auto refuse = [&](const QString& column, const QString& message, int style) {
        out.refusal = rifiuto(column, message, style);
        return out;
    };
    if (vuoto(c.data1w)) return refuse(u"data1w"_s, kDataMancante, Msg::Information);
    const auto data1 = typedDate(c.data1w.trimmed(), today);
    if (!data1) return refuse(u"data1w"_s, kDataErrata, Msg::Information);
    out.letti.dataor = *data1;
    if (!vuoto(c.data2w)) {
        const auto d = typedDate(c.data2w.trimmed(), today);
        if (!d) return refuse(u"data2w"_s, kDataErrata, Msg::Information);
        out.letti.dataus = *d;
    }
    if (!vuoto(c.datascow)) {
        const auto d = typedDate(c.datascow.trimmed(), today);
        if (!d) return refuse(u"datascow"_s, kDataErrata, Msg::Information);
        out.letti.datasco = *d;
    }
    const auto colli = typedCountOrZero(c.colliw);
    if (!colli) return refuse(u"colliw"_s, kNonNumerico.arg(u"Nr.Colli"_s), Msg::Information);
    out.letti.colli = *colli;
    const auto peso = typedAmountOrZero(c.pesow);
    // The weight is read by the amount parser, hence the comparison with a Currency; a negative
    // weight is refused like an unreadable one.
    if (!peso || *peso < Currency()) return refuse(u"pesow"_s, kNonNumerico.arg(u"Peso(Kg)"_s), Msg::Information);
    out.letti.peso = peso->toDouble();
    const auto spese = typedAmountOrZero(c.spesew);
    if (!spese) return refuse(u"spesew"_s, kNonNumerico.arg(u"Spese Trasporto"_s), Msg::Information);
    out.letti.spese = *spese;
    const QString scontrino = c.scontrinow.trimmed();
    // An empty receipt number skips the number test and is turned into "0" just below.
    if (!scontrino.isEmpty() && !isWholeNumber(scontrino))
        return refuse(u"scontrinow"_s, kNonNumerico.arg(u"Scontrino Nr."_s), Msg::Information);
    out.letti.scontrino = scontrino.isEmpty() ? u"0"_s : scontrino;
    return out;
}

// codcliente is filled even when the customer is not stored, so trovato alone tells whether the
// other fields were read.
ClienteFattura leggiCliente(Database& db, qint32 cod_cliente)
{
    ClienteFattura c;
    c.codcliente = cod_cliente;
    const std::optional<Parties::Cliente> r = Parties::loadCustomer(db, cod_cliente);
    if (!r) return c;
    c.trovato = true;
    c.dsccliente = r->dsccliente;
    c.indirizzo = r->indirizzo;
    c.cap = r->cap;
    c.citta = r->citta;
    c.provincia = r->provincia;
    c.piva = r->piva;
    c.codfis = r->codfis;
    c.note = r->note;
    c.codpagamento = r->codpagamento;
    c.sconto = r->sconto;
    c.arro = r->arro;
    c.bofa = r->bofa;
    c.bolli = r->bolli.trimmed() == u"S";
    c.impbol = r->impbol;
    return c;
}

std::optional<Refusal> controllaCliente(Database& db, qint32 cod_cliente)
{
    if (cod_cliente == 0) return rifiuto(u"codcliw"_s, kClienteNullo, Msg::Information);
    const ClienteFattura c = leggiCliente(db, cod_cliente);
    if (!c.trovato) return std::nullopt;
    if (vuoto(c.indirizzo)) return rifiuto(u"codcliw"_s, kIndirizzo, Msg::Critical);
    // Either one is enough: the refusal comes only when both the tax code and the VAT number are
    // blank.
    if (vuoto(c.codfis) && vuoto(c.piva)) return rifiuto(u"codcliw"_s, kPartitaIva, Msg::Critical);
    if (vuoto(c.citta)) return rifiuto(u"codcliw"_s, kCitta, Msg::Critical);
    if (vuoto(c.cap)) return rifiuto(u"codcliw"_s, kCap, Msg::Critical);
    return std::nullopt;
}

// --- Delivery site ------------------------------------------------------------------------

std::optional<Sede> leggiSede(Database& db, qint32 cod_cliente, qint16 codsed)
{
    const std::optional<QVariantMap> row = Parties::readSite(db, Parties::customerSites(), cod_cliente, codsed);
    if (!row) return std::nullopt;
    const auto text = [&](const QString& column) { return row->value(column).toString(); };
    return Sede{codsed, text(u"desede"_s), text(u"indirizzo"_s), text(u"cap"_s), text(u"citta"_s), text(u"provincia"_s)};
}

SceltaSede confermaSede(Database& db, qint32 cod_cliente, const QString& codsedw)
{
    SceltaSede out;
    const qint64 code = leadingWhole(codsedw, 16);
    // Tested before the whole-number check, so an empty box counts as no site instead of being
    // refused.
    if (code == 0) return out;
    if (code < 0 || !isWholeNumber(codsedw)) {
        out.refusal = rifiuto(u"codsedw"_s, kSedeInesistente, Msg::Critical);
        return out;
    }
    const auto s = leggiSede(db, cod_cliente, qint16(code));
    if (!s) {
        out.refusal = rifiuto(u"codsedw"_s, kSedeInesistente, Msg::Critical);
        return out;
    }
    out.sede = *s;
    return out;
}

// --- Code combos --------------------------------------------------------------------------

QList<MasterItem> voci(Database& db, Combo combo)
{
    const TabellaCombo t = tabella(combo);
    // The reasons keep the table's order, the others go by description.
    const QString order = combo == Combo::Causale ? t.key : t.name + u", "_s + t.key;
    QList<MasterItem> out;
    // Where the order is by description, the key follows it, so rows with equal descriptions keep
    // a steady order.
    Query q = run(db, u"SELECT %1, %2 FROM %3 ORDER BY %4"_s.arg(t.key, t.name, t.table, order));
    while (q.next()) out.append(MasterItem{q.value(0).toLongLong(), q.value(1).toString().trimmed()});
    return out;
}

std::optional<QString> descrizione(Database& db, Combo combo, qint64 codice)
{
    const TabellaCombo t = tabella(combo);
    Query q = run(db, u"SELECT %1 FROM %2 WHERE %3 = :k"_s.arg(t.name, t.table, t.key), {{u"k"_s, codice}});
    // nullopt means no such row; a row whose description is blank gives an empty string instead.
    if (!q.next()) return std::nullopt;
    return q.text(t.name).trimmed();
}

// A stored 0 is returned as a charge of 0, distinct from the nullopt of a NULL importo.
std::optional<Currency> importoPorto(Database& db, qint64 codpor)
{
    Query q = run(db, u"SELECT importo FROM porto WHERE codpor = :k"_s, {{u"k"_s, codpor}});
    if (!q.next() || q.isNull(u"importo"_s)) return std::nullopt;
    return q.currency(u"importo"_s);
}

// --- Receipt ------------------------------------------------------------------------------

RegisterJob scontrinoFattura(Currency totale)
{
    RegisterJob job = singleAmountReceipt(totale);
    // The general reason gives way to a message about the invoice total. The refusal stays
    // non-empty, which is what inviaScontrino tests.
    if (!job.refusal.isEmpty()) job.refusal = kScontrinoFuoriCampo;
    return job;
}

QString inviaScontrino(CashRegister& reg, Currency totale)
{
    const RegisterJob job = scontrinoFattura(totale);
    // Checked before the register is used, so a refused total sends nothing.
    if (!job.refusal.isEmpty()) return job.refusal;
    const RegisterResult r = reg.run(job);
    if (r.ok) return {};
    // The register's detail, when there is one, goes on a new line under its message.
    return r.detail.isEmpty() ? r.message : r.message + u"\n"_s + r.detail;
}

} // namespace Documents::FatturaCreazione
