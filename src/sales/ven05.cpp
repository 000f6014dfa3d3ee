/*
 * Carries a choice of customer orders from the boxes to a list and from there to the order window.
 * The selection checks what was typed, packs it into a Selezione and hands it on as a value map.
 * The list rebuilds the Selezione from that map, loads its rows and keeps both for totals, print
 * and the next window. Writer and reader of the map must therefore agree on every key, while the
 * user code and the year reach the reader as separate arguments.
 */
#include "sales/ven05.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "parties/customer.h"
#include "print/page.h"
#include "sales/orderprints.h"
#include "session/session.h"
#include "tables/tipodoc.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QSize>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
// Both a new order and one opened from the list carry this type, so ven02 gets the same type by
// either way.
const QString kOrdini = u"ORDCLI"_s;

// The customer's boxes; a customer picked brings the selection forward.
DocumentSelectionWindow::Party clienteInPrimoPiano()
{
    DocumentSelectionWindow::Party p = customerParty(u"Selezione Cliente"_s, Parties::clienteSelezione);
    p.raise = true;
    return p;
}

} // namespace

namespace Sales::OrdiniClienti {

// A field added here needs its twin, under the same key, in selezioneDa.
QVariantMap valoriSelezione(const Selezione& s)
{
    return boundValues(s, {{u"modo_elenco"_s, s.modo_elenco},
                           {u"cod_cliente"_s, s.cod_cliente},
                           {u"des_cliente"_s, s.des_cliente}});
}

// Missing values have defaults: an empty map gives modo_elenco "L", the code of "Non evasi", with
// customer 0 and no name.
Selezione selezioneDa(const QVariantMap& v, qint16 codutente, qint16 anno)
{
    Selezione s;
    s.codutente = codutente;
    s.anno = anno;
    s.modo_elenco = v.value(u"modo_elenco"_s, u"L"_s).toString();
    takeBoundValues(s, v);
    s.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    s.des_cliente = v.value(u"des_cliente"_s).toString();
    return s;
}

} // namespace Sales::OrdiniClienti

// --- Selection ----------------------------------------------------------------------------

Ven05::Ven05(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"ven05"_s,
                               .type = {.painted = true},
                               .counter = {.place = Counter::None},
                               .year = {.length = 5},
                               .numberLength = 10,
                               .party = clienteInPrimoPiano(),
                               .partyUse = {.rewritten = true, .zeroTip = true},
                               .states = {{u"ape"_s, u"Non evasi"_s, u"L"_s},
                                          {u"bol"_s, u"Bollettati"_s, u"B"_s},
                                          {u"fat"_s, u"Fatturati"_s, u"F"_s},
                                          {u"tut"_s, u"Tutti"_s, u" "_s}},
                               .namedFrames = true,
                               .numberRule = leadingRule})
{
    layOut();
}

void Ven05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // Every opening starts afresh from the working year.
    clearBoxes();
    const qint16 year = showYear();
    // Without a result from offerTypes the series is left alone, and the window still opens with
    // its title.
    const std::optional<QList<Tables::TipoOfferto>> types =
        offerTypes([this] { return Tables::tipiOfferti(*session().dati(), u"B"_s); }, kOrdini);
    if (types) takeSeries(*types, true);
    setWindowTitle(u"Gestione Ordini Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(fixedText(session().des_utente.str(), 30))
                       .arg(year));
}

// The types are read again for takeSeries; the result is empty whatever is chosen, and no type
// goes into Selezione.
std::optional<qint32> Ven05::readSeries()
{
    takeSeries(Tables::tipiOfferti(*session().dati(), u"B"_s), true);
    return std::nullopt;
}

std::optional<qint16> Ven05::readYear()
{
    const TypedYear year = annoDigitato(Annow->text());
    if (year.refusal) {
        showRefusal(*year.refusal);
        return std::nullopt;
    }
    return year.anno;
}

// Dates, year and numbers are checked in that order and the first refusal ends the method, so
// ven06 opens only on a selection that passed every check. The day is taken once, so both dates
// are read against the same one.
void Ven05::gestione()
{
    const QDate today = session().clock.today();
    const std::optional<Dates> dates =
        readDates(kDataErrata, true, [today](const QString& text) { return typedDate(text, today); });
    if (!dates) return;
    Selezione s;
    s.codutente = session().cod_utente;
    s.data_dal = dates->from;
    s.data_al = dates->to;
    const std::optional<qint16> year = readYear();
    if (!year) return;
    s.anno = *year;
    // Each number goes straight into the local Selezione. A refused one leaves it half filled,
    // which does no harm because it is dropped on return; the focus then goes to the box refused.
    for (auto [box, into] : {std::pair{numer1w, &s.numero_dal}, std::pair{numer2w, &s.numero_al}}) {
        const TypedNumber n = numeroDigitato(box->text());
        if (n.refusal) {
            mostra_msg(n.refusal->message, n.refusal->style);
            box->setFocus();
            return;
        }
        *into = n.numero;
    }
    s.cod_cliente = partyNumber();
    s.des_cliente = fixedText(descliw->text(), 45);
    s.modo_elenco = stateCode();
    handOn(u"ven06"_s, listRequest(s.anno, valoriSelezione(s)));
}

// A new order is always of the orders' type, whatever type is chosen.
void Ven05::nuovo()
{
    const std::optional<qint16> year = newYear(kAnnoNonZero, Msg::Ok);
    if (!year) return;
    // Number 0 and an empty Selezione: what stands in the customer, date and number boxes does not
    // travel to the new order.
    OpenRequest r = newRequest(*year, 0, valoriSelezione(Selezione{}));
    r.documento.cod_tipo_doc = kOrdini;
    handOn(u"ven02"_s, r);
}

// --- List ---------------------------------------------------------------------------------

Ven06::Ven06(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"ven06"_s,
                      .caption = u"Gestione Ordini Clienti"_s,
                      .buttons = {Button::Manage, Button::Totals, Button::PrintList, Button::Exit},
                      .totals = {{u"Label2"_s, u"Totale Colli"_s, u"timpw"_s},
                                 {u"Label3"_s, u"Totale Ordini"_s, u"totaw"_s}},
                      .totalsLayout = TotalsLayout::Stacked,
                      .size = QSize(1000, 600),
                      .escapeCloses = false})
{
    setCancelButton(Command3);
}

void Ven06::exit()
{
    // The registry is taken before close(), so that nothing of this window is needed once it has
    // closed.
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven05"_s);
}

void Ven06::prepare(const OpenRequest& request)
{
    sel_ = selezioneDa(request.values, session().cod_utente, request.documento.anno_documento);
    reload();
}

void Ven06::reload()
{
    // Headings and cells are matched by position, nine of each, so a column must be added to both
    // at the same place. Only the first six have a width here.
    load([this] { return elenco(*session().dati(), sel_); },
         {u"Anno"_s, u"Data"_s, u"Numero"_s, u"CodCli"_s, u"Ragsoc"_s, u"Sede"_s, u"stato"_s, u"Agente"_s,
          u"codlis"_s},
         [](const RigaOrdine& r) -> QStringList {
             return {QString::number(r.anno), listDate(r.data), QString::number(r.numero), QString::number(r.cliente),
                     r.ragsoc, r.sede, r.stato, QString::number(r.agente), r.codlis};
         },
         {600, 1000, 1000, 800, 2500, 2500});
    // Totals worked out for the former rows must not stand under the new ones, so they stay hidden
    // until asked for again.
    showTotals(false);
}

void Ven06::totals()
{
    if (!righe_.isEmpty()) {
        qint64 colli = 0;
        // If the copies cannot be read, the method leaves before touching either box. The count of
        // orders needs no query: it is the number of rows held.
        if (!attempt([&] { colli = colliAperti(*session().dati(), sel_, righe_); })) return;
        totaw->setText(Currency::fromWhole(righe_.size()).format(u"###,##0"));
        timpw->setText(Currency::fromWhole(colli).format(u"#,###,##0"));
    }
    showTotals(true);
}

void Ven06::printList(Page& page)
{
    // Copies per order are read afresh for the page, while the two totals are the texts totals()
    // put in the boxes.
    const QHash<qint32, qint64> colli = colliPerOrdine(*session().dati(), sel_, righe_);
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoOrdini(page, h, righe_, colli, timpw->text(), totaw->text());
}

void Ven06::manage()
{
    const std::optional<RigaOrdine> r = held(currentRow(), kSelezionaOrdine);
    if (!r) return;
    // The order's own year, whatever the session works on.
    OpenRequest req;
    req.documento = RifDocumento{kOrdini, QString(), r->anno, r->numero, false};
    req.values = valoriSelezione(sel_);
    // The request is complete before close(), for the same reason as in exit().
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven02"_s, req);
}
