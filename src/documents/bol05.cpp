/*
 * Two windows lead to the delivery notes: a selection that gathers the criteria and a list of the
 * notes that match. The selection passes its criteria to "bol10" as named values, and
 * Bol10::prepare reads them back under the same names into sel_, so a name changed on one side
 * falls back to a default on the other without an error. sel_ then drives the reload, the printed
 * heading and the way back to the selection. A row of the list leads to the editor "bol04" or to
 * the print of the note, by its year and number.
 */
#include "documents/bol05.h"

#include "agents/commissions.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "documents/ddt.h"
#include "documents/invoiceprint.h"
#include "parties/customer.h"
#include "print/page.h"
#include "session/session.h"
#include "ui/documentlist.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QSize>

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

namespace {

// Reading stops at the first character that is not a digit: " 12/A" gives 12, while "A12" and "-5"
// give 0.
qint32 leading(const QString& text)
{
    // A number box is read by its leading digits; none reads as 0.
    QString digits;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit()) break;
        digits += c;
    }
    // Nine digits fit a qint32 whatever they are. Without the cut a long entry would overflow and
    // toInt would answer 0; with it "12345678901" reads as 123456789.
    return digits.left(9).toInt();
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Bol05::Bol05(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"bol05"_s,
                               .caption = u"Gestione DDT"_s,
                               // A type not offered: the first offered one, so a series always stands.
                               .type = {.courier = true, .firstOffered = true, .painted = true},
                               .party = customerParty(u"Selezione Cliente"_s, Parties::clienteSelezione),
                               .states = {{u"Option3"_s, u"Da fatturare"_s, u"B"_s},
                                          {u"Option4"_s, u"Fatturate"_s, u"F"_s},
                                          {u"Option5"_s, u"Tutte"_s, u" "_s}},
                               .numberRule = leading})
{
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    layOut({Form::frame(this, u"Selezione Trasportatore"_s, {codtraw, destraw})});
    // The carrier boxes join a window whose other boxes the base class has made, so the tab chain
    // is joined up here: customer description, carrier code, then the first state option.
    setTabOrder(descliw, codtraw);
    setTabOrder(codtraw, Option3);
    // The action is empty because the typed code is not looked up here. destraw gets its text from
    // the choice handed back in eventFilter.
    form()->onEnter(codtraw, [] {}, Option3);
    codtraw->installEventFilter(this);
}

void Bol05::prepare(const OpenRequest& request)
{
    const QString asked = request.documento.cod_tipo_doc.trimmed();
    setSeries(request.documento.serie_num_doc);
    showYear(request.documento.anno_documento);
    clearBoxes();
    codtraw->clear();
    destraw->clear();
    // A type made of blanks trims to empty and so asks for DDTVEN too. The series and year are set
    // before this, and tipoScelto runs only when the types could be offered.
    if (offerTypes([this] { return tipiOfferti(*session().dati()); }, asked.isEmpty() ? u"DDTVEN"_s : asked))
        tipoScelto();
}

std::optional<qint32> Bol05::readSeries()
{
    const TipoBolla t = leggiTipo(*session().dati(), cod_tipo_doc());
    // A type without a counter leaves the current series standing. This must come before
    // ultimoNumero, which looks for the last number in whatever series is set by then.
    if (!t.numeratore.isEmpty()) setSeries(t.numeratore);
    return ultimoNumero(*session().dati(), session().cod_utente, serie_num_doc(), yearChosen());
}

void Bol05::gestione()
{
    Selezione s;
    if (!readBounds(s, kDataErrata, true, leggiData)) return;
    // These four names are the ones Bol10::prepare reads. modo_elenco takes the code of the chosen
    // state option: B, F or a blank.
    handOn(u"bol10"_s, listRequest(yearChosen(), boundValues(s, {{u"cod_cliente"_s, partyNumber()},
                                                          {u"des_cliente"_s, descliw->text()},
                                                          {u"cod_trasp_sel"_s, boxNumber(codtraw)},
                                                          {u"modo_elenco"_s, stateCode()}})));
}

void Bol05::nuovo()
{
    // Without an accepted year nothing opens.
    if (const std::optional<qint16> anno = newYear(kAnnoNonZero, Msg::Critical))
        handOn(u"bol04"_s, newRequest(*anno, nextNumber(), {{u"da_bol05"_s, true}}));
}

// Adds the keys of the carrier box to those of the base window: F3 or a double click opens the
// carrier list, F4 an agent window. Returning true keeps the event from the box itself; the rest
// must reach the base filter, or its own handling would stop working.
bool Bol05::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // The cast is valid only for a key event, so the type is tested first. Other events give 0,
    // which matches neither key below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == codtraw && (key == Qt::Key_F3 || dbl)) {
        OpenRequest r;
        // The choice arrives through this callback, which sets code and description together so
        // that they describe the same carrier.
        r.handBack = HandBack(this, [this](const Choice& c) {
            codtraw->setText(QString::number(c.value(u"codtra"_s).toInt()));
            destraw->setText(c.text(u"dsctraspo"_s));
        });
        r.values.insert(u"cod_trasp_sel"_s, boxNumber(codtraw));
        registry().open(u"tra04"_s, r);
        return true;
    }
    if (watched == codtraw && key == Qt::Key_F4) {
        // The agents' windows; nothing comes back to this box.
        QString agentWindow;
        // When the lookup fails no window opens, but the key still counts as handled.
        if (attempt([&] { agentWindow = Agents::finestraAgente(*session().dati(), leadingWhole(codtraw->text())); }))
            registry().open(agentWindow);
        return true;
    }
    return DocumentSelectionWindow::eventFilter(watched, event);
}

// --- List ---------------------------------------------------------------------------------

Bol10::Bol10(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"bol10"_s,
                      .caption = u"Gestione DDT"_s,
                      .buttons = {Button::Totals, Button::PrintList, Button::Print, Button::Manage, Button::Exit},
                      .totals = {{u"Label1"_s, u"Nr. Bolle"_s, u"totaw"_s}, {u"Label2"_s, u"Tot.importo"_s, u"timpw"_s}},
                      .totalsLayout = TotalsLayout::Grid,
                      .size = QSize(1100, 600),
                      .selection = u"bol05"_s,
                      .savedMessage = false})
{
}

void Bol10::printDocument()
{
    // The note of the row, in its own series and year.
    if (const std::optional<RigaElenco> r = chosen(kSelezionaDocumento, sel_.anno))
        apriStampaDdt(registry(), r->codtipdoc, r->anno, r->numero);
}

void Bol10::totals()
{
    const TotaliElenco t = totaliElenco(righe_);
    // With no rows the boxes stay blank, as reload left them, though the totals are still shown.
    if (!righe_.isEmpty()) {
        timpw->setText(t.importo.format(u"#,###,##0.00"));
        totaw->setText(Currency::fromWhole(t.bolle).format(u"###,##0"));
    }
    showTotals(true);
}

void Bol10::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    sel_ = handedSelection<Selezione>(request, session().cod_utente);
    sel_.serie = request.documento.serie_num_doc;
    // A name absent from the request reads as 0 or empty text, and modo_elenco falls back to B,
    // the notes still to be invoiced.
    sel_.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    sel_.des_cliente = v.value(u"des_cliente"_s).toString();
    sel_.cod_trasp_sel = v.value(u"cod_trasp_sel"_s).toInt();
    sel_.modo_elenco = v.value(u"modo_elenco"_s, u"B"_s).toString();
    // sel_ does not hold the type as handed over, so it is kept as a property for selectionRequest
    // to give back.
    setProperty("cod_tipo_doc", request.documento.cod_tipo_doc);
    reload();
}

void Bol10::reload()
{
    // Headings and cells pair by position, eleven of each, so a new column must go in the same
    // place in both lists. The seven widths reach as far as Tipo.
    load([this] { return elenco(*session().dati(), sel_); },
         {u"Data"_s, u"numero"_s, u"Cliente"_s, u"Sede"_s, u"totale"_s, u"Stato"_s, u"Tipo"_s, u"anno"_s, u"codlis"_s,
          u"codtipdoc"_s, u"colli"_s},
         [](const RigaElenco& r) -> QStringList {
             return {listDate(r.data), QString::number(r.numero), r.cliente, r.sede, amountCell(r.totale), r.stato,
                     r.tipo, QString::number(r.anno), r.codlis, r.codtipdoc, QString::number(r.colli)};
         },
         {1000, 800, 2200, 2500, 1500, 500, 1500});
    // The old totals belong to the rows just replaced, so they are blanked and hidden until
    // totals() runs again.
    totaw->clear();
    timpw->clear();
    showTotals(false);
}

// Opens the editor on the chosen row. With conSerie the note is sought in the row's own series,
// otherwise in the series of the selection; year and number come from the row either way.
void Bol10::apri(const QString& message, bool conSerie)
{
    const std::optional<RigaElenco> r = chosen(message);
    if (!r) return;
    OpenRequest req;
    req.documento = RifDocumento{r->tipo.trimmed(), conSerie ? r->codtipdoc : sel_.serie, r->anno, r->numero, false};
    registry().open(u"bol04"_s, req);
}

void Bol10::printList(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    // The totals are printed as the boxes hold them, which is blank after a reload until totals()
    // has filled them.
    stampaElencoBolle(page, h, righe_, timpw->text(), totaw->text());
}

OpenRequest Bol10::selectionRequest() const
{
    OpenRequest r;
    // The number is 0 because Bol05::prepare takes only type, series and year from the request.
    r.documento = RifDocumento{property("cod_tipo_doc").toString(), sel_.serie, sel_.anno, 0, false};
    return r;
}
