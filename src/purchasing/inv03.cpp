/*
 * Leads to an inventory document in two steps, a selection window and the list it opens. Inv03
 * settles type, series and year, then either hands the chosen bounds to inv01 or asks for a new
 * number and opens inv02 on it. Inv01 keeps the bounds in sel_, loads its rows by them and opens
 * inv02 on the row chosen; when the editor comes back, the same bounds are used to read the rows
 * again. The base classes run the windows, and the code here supplies queries, columns and
 * requests.
 */
#include "purchasing/inv03.h"

#include "print/page.h"
#include "purchasing/inventorylist.h"
#include "purchasing/prt14.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QSize>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {

// Clamped before the cast, so a number too long for 32 bits stops at the limit instead of
// wrapping: 3000000000 becomes 2147483647.
qint32 intero(const QString& text)
{
    return qint32(std::clamp<qint64>(valoreIntero(text), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Inv03::Inv03(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"inv03"_s,
                               .caption = u"Gestione Inventari"_s,
                               .type = {.courier = true, .painted = true},
                               // A series without counter row shows no number rather than another series' one.
                               .counter = {.cleared = true},
                               .year = {.place = Year::OwnRow, .length = 10},
                               .numberLength = 10,
                               .numberRule = intero})
{
    ultimow->setMaxLength(5);
    ultimow->setAlignment(Qt::AlignCenter);
    layOut();
}

void Inv03::prepare(const OpenRequest& request)
{
    setSeries(QString());
    // The list hands its year back; otherwise the working year, or this year.
    anno_ = showYear(request.documento.anno_documento);
    clearBoxes();
    const auto types = offerTypes([this] { return tipiDocumento(*session().dati()); }, kTipoInventario);
    if (!types) return;
    tipi_ = *types;
    // Without a type there is no series to number by, so the window stops before takeType().
    if (DBCombo1->currentIndex() < 0) {
        mostra_msg(kMancaTipo, Msg::Ok);
        return;
    }
    takeType();
}

std::optional<qint32> Inv03::readSeries()
{
    // Must come first: serie_num_doc() in the next statement has to give the series of the type
    // now chosen.
    takeSeries(tipi_);
    return ultimoNumero(*session().dati(), session().cod_utente, serie_num_doc(), anno_);
}

void Inv03::gestione()
{
    Selezione s;
    if (readBounds(s, kDataErrata)) handOn(u"inv01"_s, listRequest(yearChosen(), boundValues(s)));
}

// No head is written here. inv02 looks the number up, finds none and treats the document as new
// until its first save.
void Inv03::nuovo()
{
    const std::optional<qint16> anno = newYear(kAnnoContabileZero, Msg::Ok);
    if (!anno) return;
    EsitoNuovo n;
    if (!attempt([&] { n = nuovoNumero(*session().dati(), session().cod_utente, serie_num_doc(), *anno); })) return;
    if (n.refusal) {
        mostra_msg(n.refusal->message, n.refusal->style);
        return;
    }
    handOn(u"inv02"_s, newRequest(*anno, n.numero));
}

// --- List ---------------------------------------------------------------------------------

Inv01::Inv01(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"inv01"_s,
                      .caption = u"Gestione Inventari"_s,
                      .buttons = {Button::Totals, Button::Manage, Button::Print, Button::PrintList, Button::Exit},
                      .totals = amountTotals(u" Totale"_s),
                      .size = QSize(900, 600),
                      .selection = u"inv03"_s})
{
}

void Inv01::printDocument()
{
    if (const std::optional<RigaElenco> r = chosen(kSelezionaInventario, sel_.anno))
        apriStampaInventario(registry(), r->numero, r->data, sel_.anno);
}

void Inv01::prepare(const OpenRequest& request)
{
    // The editor going back to a list already loaded brings it forward as it was.
    if (request.values.value(u"ritorno"_s).toBool() && caricato_) return;
    caricato_ = true;
    sel_ = handedSelection<Selezione>(request, session().cod_utente);
    sel_.tipodoc = request.documento.cod_tipo_doc;
    // Kept beside sel_ because apri() passes it on to inv02 with the chosen row.
    serie_ = request.documento.serie_num_doc;
    carica();
}

void Inv01::reload()
{
    reloadKeeping(0, [this] { carica(); });
}

void Inv01::carica()
{
    // No rows without a company.
    load([this] { return sel_.codutente == 0 ? QList<RigaElenco>() : elenco(*session().dati(), sel_); },
         {QString(), u"Data"_s, u"Numero"_s, u"Imponibile"_s, u"Iva"_s, u"Totale"_s, u"Tipo"_s, u"anno"_s, u"Stato"_s},
         [](const RigaElenco& r) -> QStringList {
             // Amounts in the Italian form with their two decimals ("40,60", not "40,6").
             const auto semplice = [](const std::optional<Currency>& c) { return amountCell(c, u"###,##0.00"); };
             return {QString(), listDate(r.data), QString::number(r.numero), semplice(r.imponibile), semplice(r.iva),
                     semplice(r.totale), r.tipo, QString::number(r.anno), r.stato};
         },
         {250, 1200, 800, 1300, 1300, 1300}, 1);
    // Totals shown for the former rows no longer match after a load, so they are hidden until
    // totals() is asked for again.
    showTotals(false);
}

void Inv01::totals()
{
    // Summed from the rows already in memory, so the figures agree with the list on screen even if
    // the store has changed since.
    showAmounts(!righe_.isEmpty(), [this] { return totaliElenco(righe_); });
}

void Inv01::printList(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    // The totals are printed as the text in their boxes, not computed again for the page.
    stampaElencoInventari(page, h, righe_, {timpw->text(), tivaw->text(), totaw->text()});
}

void Inv01::apri(Apertura modo)
{
    const std::optional<RigaElenco> r = chosen(kSelezionaInventario, sel_.anno);
    if (!r) return;
    // Enter keeps the selection's type; the others take the row's.
    const QString tipo = modo == Apertura::Invio ? sel_.tipodoc : r->tipo;
    OpenRequest req;
    req.documento = RifDocumento{tipo, serie_, sel_.anno, r->numero, false};
    registry().open(u"inv02"_s, req);
}

// Just the year goes back; Inv03::prepare() shows it and takes the working year when it is
// missing.
OpenRequest Inv01::selectionRequest() const
{
    OpenRequest r;
    r.documento.anno_documento = sel_.anno;
    return r;
}
