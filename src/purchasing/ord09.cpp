/*
 * Leads from a choice of type, period and distributor to the list of loads, and from there, or
 * straight away for a new load, to the editor ord11. Ord09 passes its choice as named values in an
 * OpenRequest and Ord10::prepare reads them under the same names, so a key renamed on one side
 * must be renamed on the other. Ord10 keeps the query in sel_, ordine_ and discendente_; carica
 * runs it, and the totals, the print and the way into the editor work on the rows it leaves in
 * righe_. The editor receives a Carico with little more than the load's key and reads the rest
 * itself.
 */
#include "purchasing/ord09.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "print/boxedlist.h"
#include "purchasing/ord11.h"
#include "print/page.h"
#include "purchasing/orderfill.h"
#include "purchasing/orderlistprint.h"
#include "purchasing/orders.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSize>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

const QString kTipoIniziale = u"FATTACQIMM"_s;
const QString kSelezionaDocumento = u"Attenzione!    Devi prima selezionere un Documento"_s;
const QString kSelezionaCarico = u"Attenzione!    Devi prima selezionere un Carico"_s;

} // namespace

// --- Selection ----------------------------------------------------------------------------

Ord09::Ord09(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"ord09"_s,
                               .type = {.label = QString()},
                               .counter = {.place = Counter::BesideType},
                               .year = {.place = Year::OwnRow, .shown = true},
                               .party = distributorParty(u"Selezione Distributore"_s, Purchasing::Ordini::distributore),
                               .partyUse = {.toButton = true, .zeroWhenEmpty = true},
                               .buttons = {.manageTip = u"Visualizza Controfatture selezionate"_s,
                                           .newTip = u"Nuova Controfattura"_s,
                                           .exitTip = u"Uscita Programma"_s}})
{
    layOut();
    connect(data1w, &QLineEdit::textChanged, this, &Ord09::dataDigitata);
}

void Ord09::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    setSeries(QString());
    // Zero means that no load year has been chosen in this session. Today's year is then stored in
    // the session too, so the next opening finds it there.
    if (session().anno_carico == 0) session().anno_carico = session().clock.today().year();
    anno_carico_ = session().anno_carico;
    Annow->setText(QString::number(anno_carico_));
    clearBoxes();
    if (!offerTypes([this] { return tipiCarico(*session().dati()); }, kTipoIniziale)) return;
    takeType();
    setWindowTitle(u"Gestione Carichi Distributori  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(anno_carico_));
}

std::optional<qint32> Ord09::readSeries()
{
    // The series has to be taken first, because the last number is looked up with serie_num_doc().
    takeSeries(tipiCarico(*session().dati()));
    return Purchasing::Ordini::ultimoNumero(*session().dati(), session().cod_utente, serie_num_doc(), anno_carico_);
}

// Four digits typed as a day and a month: the date of this year in both boxes.
void Ord09::dataDigitata(const QString& text)
{
    // The setText on data1w below fires textChanged and comes back here. This length test ends
    // that second pass, since a full date is longer than four characters.
    if (text.size() != 4) return;
    const CtrData d = ctr_data(text, session().clock.today());
    if (d.esito != CtrData::Valida) {
        mostra_msg(d.messaggio(), Msg::Information);
        return;
    }
    data1w->setText(d.normalizzata);
    data2w->setText(d.normalizzata);
    data2w->setFocus();
}

// A distributor code typed that is no number is refused.
bool Ord09::codiceNumerico()
{
    const QString code = codforw->text().trimmed();
    // An empty box passes, because the distributor is optional: "12" and "" go on, "12a" is
    // refused.
    if (code.isEmpty() || isWholeNumber(code)) return true;
    mostra_msg(kCodiceDistributore, Msg::Information);
    return false;
}

void Ord09::partyEntered()
{
    // The lookup of the base class runs only on a code that passed the test.
    if (codiceNumerico()) DocumentSelectionWindow::partyEntered();
}

void Ord09::gestione()
{
    SelezioneCarichi s;
    // The tests stop at the first failure, so wrong bounds are not followed by a second message
    // about the code, and ord10 is not opened.
    if (!readBounds(s, Purchasing::Ordini::kDataErrata, false) || !codiceNumerico()) return;
    OpenRequest r;
    r.values = boundValues(s, {{u"cod_tipo_doc"_s, cod_tipo_doc()},
                               {u"serie_num_doc"_s, serie_num_doc()},
                               {u"cod_distributore"_s, boxNumber(codforw)}});
    handOn(u"ord10"_s, r);
}

void Ord09::nuovo()
{
    if (!newYear(Purchasing::Ordini::kAnnoZero, Msg::Ok)) return;
    Carico c;
    c.codutente = session().cod_utente;
    c.anno = anno_carico_;
    c.cod_tipo_doc = cod_tipo_doc();
    c.serie_num_doc = serie_num_doc();
    // Forty-five blanks stand for "no distributor yet". Ord11::inserimento refuses new lines while
    // the name starts with two blanks, so a distributor must be chosen first. The number is not
    // set here; Ord11::apri treats 0 as a new load.
    c.des_distributore = QString(45, u' ');
    if (auto* w = qobject_cast<Ord11*>(handOn(u"ord11"_s))) w->apri(c);
}

// --- List ---------------------------------------------------------------------------------

Ord10::Ord10(Session& session, WindowRegistry& registry)
    : DocumentListOf(session, registry,
                     {.name = u"ord10"_s,
                      .caption = u"Gestione DDT e Fatture Distributori"_s,
                      .buttons = {Button::Manage, Button::Totals, Button::PrintList, Button::Exit},
                      // The taxable amount and the VAT swap their labels' names here.
                      .totals = {{u"Label2"_s, u" Imponibile"_s, u"timpw"_s}, {u"Label1"_s, u" Iva"_s, u"tivaw"_s},
                                 {u"Label3"_s, u" Totale"_s, u"totaw"_s}},
                      .size = QSize(1200, 600),
                      .selection = u"ord09"_s})
{
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ord10::intestazione);
}

void Ord10::doubleClicked(const QModelIndex& index)
{
    apri(index.row(), false);
}

void Ord10::entered()
{
    apri(currentRow(), false);
}

void Ord10::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    sel_ = SelezioneCarichi{};
    sel_.codutente = session().cod_utente;
    sel_.anno = session().anno_contabile;
    sel_.tipodoc = v.value(u"cod_tipo_doc"_s, u"FATTACQIMM"_s).toString();
    serie_ = v.value(u"serie_num_doc"_s).toString();
    takeBoundValues(sel_, v);
    sel_.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    // Each new selection starts in number order. reload does not pass through here and so keeps
    // the order chosen on a heading.
    ordine_ = OrdineElenco::Numero;
    carica();
    showTotals(false);
}

void Ord10::reload()
{
    reloadKeeping(1, [this] { carica(); });
}

void Ord10::carica()
{
    // The cells must follow the order of the headings, eleven of each. intestazione counts on the
    // same positions, so moving one of the first columns means changing its table as well.
    load([this] { return elencoCarichi(*session().dati(), sel_, ordine_, discendente_); },
         {QString(), u"DataDoc"_s, u"NumDoc"_s, u"Distrib"_s, u"Data"_s, u"Numero"_s, u"Imponibile"_s, u"Iva"_s,
          u"Totale"_s, u"tipodoc"_s, u"anno"_s},
         [](const RigaElencoCarichi& r) -> QStringList {
             return {QString(), listDate(r.datadoc), r.numdoc.isNull() ? QString() : r.numdoc.toString(), r.distrib,
                     listDate(r.data), QString::number(r.numero), amountCell(r.imponibile), amountCell(r.iva),
                     amountCell(r.totale), r.tipodoc, QString::number(r.anno)};
         },
         {250, 1000, 800, 2500, 1000}, 1);
    setListColumnWidth(flex1, 9, 1500);
}

void Ord10::intestazione(int column)
{
    static const OrdineElenco orders[] = {OrdineElenco::DataDoc, OrdineElenco::NumDoc, OrdineElenco::Distrib,
                                          OrdineElenco::Data};
    // The test also guards the table, which is read at column - 1: a click on Distrib, column 3,
    // takes orders[2]. Other columns leave order and direction as they were.
    if (column < 1 || column > 4) return;
    // The direction moves on at each accepted click, even when the column differs from the last
    // one, and it lives in the session rather than in this window.
    session().verso_ordine = Purchasing::Ordini::versoSeguente(session().verso_ordine);
    discendente_ = session().verso_ordine == u"DESC";
    ordine_ = orders[column - 1];
    carica();
}

void Ord10::printList(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoCarichi(page, h, righe_, {timpw->text(), tivaw->text(), totaw->text()});
}

void Ord10::calcolaTotali()
{
    // The sums are worked out from the rows already held, without another query.
    showAmounts(!righe_.isEmpty(), [this] { return totaliElenco(righe_); });
}

void Ord10::gestione()
{
    const int row = currentRow();
    if (held(row, kSelezionaDocumento)) apri(row, true);
}

// The load of the row opens in its own year, whatever the session's.
void Ord10::apri(int row, bool disabilita)
{
    const std::optional<RigaElencoCarichi> r = held(row, kSelezionaCarico);
    if (!r) return;
    Carico c;
    c.codutente = sel_.codutente;
    c.anno = r->anno;
    c.numero = r->numero;
    c.cod_tipo_doc = r->tipodoc.trimmed();
    // The row carries no series, so the one from the selection goes along. When it is empty,
    // Ord11::carica takes the series of the document type.
    c.serie_num_doc = serie_;
    // The list waits disabled behind the editor, which stays in front of it.
    OpenRequest request;
    if (disabilita) request.answers = this;
    auto* w = qobject_cast<Ord11*>(registry().open(u"ord11"_s, request));
    if (!w) return;
    // The list is disabled only once the editor is known to be open; otherwise a failed opening
    // would leave it locked. Ord11::closeEvent enables it again.
    if (disabilita) setEnabled(false);
    w->apri(c);
}
