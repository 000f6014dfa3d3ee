/*
 * Turns the choices made in a selection window into requests for other windows, and shows the
 * matching orders in a list. Ord03 collects the bounds, the distributor and the state and hands
 * them to ord05, or goes straight to ord02 for a new order. Ord05 rebuilds a Selezione from that
 * request, runs elenco with it and opens ord02 on the chosen row. The keys cod_distributore and
 * modo_elenco and the codes blank, E and T must therefore stay the same on both sides.
 */
#include "purchasing/ord03.h"
#include "purchasing/prt15.h"

#include "core/currency.h"
#include "core/boxvalues.h"
#include "print/boxedlist.h"
#include "print/page.h"
#include "purchasing/orderlistprint.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QSize>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

// --- Selection ----------------------------------------------------------------------------

Ord03::Ord03(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"ord03"_s,
                               .caption = u"Gestione Ordini a Distributori"_s,
                               .type = {.painted = true},
                               .year = {.place = Year::BesideCounter},
                               .party = distributorParty(u"Selezione Fornitore"_s, distributore),
                               .partyUse = {.nameEnters = true, .toButton = true, .zeroWhenEmpty = true},
                               .states = {{u"Option1"_s, u"In corso"_s, u" "_s},
                                          {u"Option2"_s, u"Evasi"_s, u"E"_s},
                                          {u"Option4"_s, u"Tutti"_s, u"T"_s}}})
{
    layOut();
}

void Ord03::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // The working year, or this year when there is none; the counter is
    // still looked up with the working year, as it stands.
    anno_ = session().anno_contabile;
    showYear();
    clearBoxes();
    // anno_ is set above because readSeries looks the counter up with it; tipoScelto runs only
    // when offerTypes returns true.
    if (offerTypes([this] { return tipiOfferti(*session().dati()); }, kTipoOrdine)) tipoScelto();
}

std::optional<qint32> Ord03::readSeries()
{
    // The series is taken first, so that serie_num_doc() on the next line answers for the current
    // choice.
    takeSeries(tipiOfferti(*session().dati()));
    return ultimoNumero(*session().dati(), session().cod_utente, serie_num_doc(), anno_);
}

void Ord03::gestione()
{
    Selezione s;
    // With false nothing is opened and the selection stays on screen.
    if (!readBounds(s, kDataErrata)) return;
    handOn(u"ord05"_s, listRequest(yearChosen(), boundValues(s, {{u"cod_distributore"_s, boxNumber(codforw)},
                                                          {u"modo_elenco"_s, stateCode()}})));
}

void Ord03::nuovo()
{
    // Without a year the method ends here, and the session's flag_analisi keeps its value.
    const std::optional<qint16> anno = newYear(kAnnoZero, Msg::Ok);
    if (!anno) return;
    // A new order starts without the sales analysis of the last one.
    session().flag_analisi = u" "_s;
    handOn(u"ord02"_s, newRequest(*anno, 0, {{u"apri_nuovo"_s, true}}));
}

// --- List ---------------------------------------------------------------------------------

Ord05::Ord05(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"ord05"_s,
                      .caption = u"Gestione Ordini a Distributori"_s,
                      .buttons = {Button::Manage, Button::Print, Button::PrintList, Button::Totals, Button::Exit},
                      .totals = amountTotals(u"Totale"_s),
                      .size = QSize(1200, 600),
                      .selection = u"ord03"_s})
{
}

void Ord05::printDocument()
{
    if (const std::optional<RigaElenco> r = chosen(kSelezionaOrdine, sel_.anno))
        apriStampaOrdine(registry(), r->numero, sel_.anno);
}

void Ord05::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    tipo_ = request.documento;
    sel_ = handedSelection<Selezione>(request, session().cod_utente);
    sel_.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    const QString modo = v.value(u"modo_elenco"_s, u" "_s).toString();
    // A missing key gives a blank and so InCorso; E gives Evasi, T gives Tutti, and any other text
    // also falls to InCorso.
    sel_.stato = modo == u"E"_s ? Stato::Evasi : modo == u"T"_s ? Stato::Tutti : Stato::InCorso;
    carica();
}

void Ord05::reload()
{
    reloadKeeping(0, [this] { carica(); });
}

void Ord05::carica()
{
    // Headings and cells pair by position, fourteen of each, so a new column needs both in the
    // same place. The widths cover the first ten, up to Sta.
    load([this] { return elenco(*session().dati(), sel_); },
         {u"Data"_s, u"Numero"_s, u"distrib"_s, u"DataBo"_s, u"NumBol"_s, u"DataFa"_s, u"NumFa"_s, u"Imponibile"_s,
          u"Totale"_s, u"Sta"_s, u"Evaso"_s, u"tipodoc"_s, u"anno"_s, u"selezione"_s},
         [](const RigaElenco& r) -> QStringList {
             // An invoice number of 0 shows as an empty cell.
             return {listDate(r.data), QString::number(r.numero), r.distrib, listDate(r.databo), r.numbol,
                     listDate(r.datafa), r.numfa ? QString::number(r.numfa) : QString(), amountCell(r.imponibile),
                     amountCell(r.totale), r.sta, r.evaso, r.tipodoc, QString::number(r.anno), r.selezione};
         },
         {1000, 800, 2300, 1000, 900, 1000, 900, 1000, 1000, 400});
    showTotals(false);
}

void Ord05::printList(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoOrdini(page, h, righe_, {timpw->text(), tivaw->text(), totaw->text()});
}

void Ord05::totals()
{
    // The sums come from the rows in memory, without another query.
    showAmounts(!righe_.isEmpty(), [this] { return totaliElenco(righe_); });
}

void Ord05::apri(const QString& message)
{
    const std::optional<RigaElenco> r = chosen(message, sel_.anno);
    if (!r) return;
    OpenRequest req;
    // Only the number comes from the row: type and series are those of the opening request, the
    // year that of the selection.
    req.documento = RifDocumento{tipo_.cod_tipo_doc, tipo_.serie_num_doc, sel_.anno, r->numero, false};
    registry().open(u"ord02"_s, req);
}
