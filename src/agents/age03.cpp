/*
 * Two windows that take turns: Age03 gathers an agent, a customer and bounds on dates and numbers,
 * and Age01 lists the matching invoices with their totals. Age03 packs its choices into an
 * OpenRequest, closes itself and opens Age01, which turns the same keys back into sel_ and queries
 * with it. Closing Age01 opens Age03 again. In Age01 the table, the totals, the opening of a
 * document and the print all draw on the one list held in elenco_, so they agree with each other.
 */
#include "agents/age03.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/masterrecords.h"
#include "db/query.h"
#include "print/page.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Agents;

namespace {

const QString kNoAgente = u"Selezionare prima un Agente !!!"_s;
const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kNoMovimenti = u"No ci sono movimenti per questo Agente !!!"_s;
const QString kSelezionaFattura = u"Attenzione!    Devi prima selezionere una Fattura"_s;

// Gives 0 for events that are not a key press; the filters below compare only with real keys, so 0
// matches none of them and they can call this on any event.
int keyOf(QEvent* event)
{
    return event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
}

// An empty box is no bound; otherwise the text must be a date.
bool leggiData(const QLineEdit* box, QDate& out)
{
    // Cleared first, so an empty box hands back a null date, which stands for no bound.
    out = QDate();
    if (box->text().trimmed().isEmpty()) return true;
    const auto d = parseItalianDate(box->text());
    if (!d) return false;
    out = *d;
    return true;
}

QString importo(Currency c)
{
    return c.format(u"#,###,##0.00");
}

} // namespace

// --- Selection ----------------------------------------------------------------------

Age03::Age03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"age03"_s)
{
    setWindowTitle(u"Fatturato Agenti"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s);
    descliw = Form::lineBox(this, u"descliw"_s);
    indirw = Form::lineBox(this, u"indirw"_s);
    capw = Form::lineBox(this, u"capw"_s);
    localiw = Form::lineBox(this, u"localiw"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s);
    numer2w = Form::lineBox(this, u"numer2w"_s);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    Command1 = Form::button(this, u"Command1"_s, u"Elabora"_s, u"Elabora dati secondo le impostazioni"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);

    auto* agente = Form::frame(this, u"Agente"_s, {DBCombo1});
    auto* cliente = new QGroupBox(u"Selezione Cliente"_s, this);
    auto* cg = new QGridLayout(cliente);
    cg->addWidget(codcliw, 0, 0);
    cg->addWidget(descliw, 0, 1, 1, 2);
    cg->addWidget(indirw, 1, 1, 1, 2);
    cg->addWidget(capw, 2, 0);
    cg->addWidget(localiw, 2, 1, 1, 2);
    cg->setColumnStretch(1, 1);
    auto* numeri = new QGroupBox(u"Selezione Numeri e Date"_s, this);
    auto* ng = new QGridLayout(numeri);
    Form::place(ng, 0, 0, u"Dalla Data"_s, data1w);
    Form::place(ng, 0, 2, u"Alla Data"_s, data2w);
    Form::place(ng, 1, 0, u"Dal Numero"_s, numer1w);
    Form::place(ng, 1, 2, u"Al Numero"_s, numer2w);
    Form::place(ng, 2, 0, u"Anno"_s, Annow);
    auto* funzioni = Form::frame(this, u"Funzioni"_s, {Command1, Command3});
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(agente), static_cast<QWidget*>(cliente), static_cast<QWidget*>(numeri),
                       static_cast<QWidget*>(funzioni)})
        layout->addWidget(w);

    EntryManners::setOwnEnter(codcliw);
    codcliw->installEventFilter(this);
    descliw->installEventFilter(this);
    // The activated signal comes from a choice by the user and not from filling the list, so
    // filling it picks no agent by itself.
    connect(DBCombo1, &QComboBox::activated, this, [this](int index) {
        EntryManners::markValid(DBCombo1, index >= 0);
        cod_agente_sel_ = DBCombo1->itemData(index).toLongLong();
        // Cut and padded to exactly 35 characters, whatever the length of the name.
        des_agente_sel_ = DBCombo1->itemText(index).left(35).leftJustified(35, u' ');
    });
    // The textEdited signal is not sent for setText, so the date written back by dataDigitata does
    // not call it again.
    connect(data1w, &QLineEdit::textEdited, this, [this] { dataDigitata(data1w); });
    connect(data2w, &QLineEdit::textEdited, this, [this] { dataDigitata(data2w); });
    connect(Command1, &QPushButton::clicked, this, &Age03::elabora);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Age03::prepare(const OpenRequest&)
{
    // Without a database this returns before loaded_ is set, so a later call can still load. Once
    // loaded, a further call leaves the user's choices as they are.
    if (loaded_ || !session().dati()) return;
    loaded_ = true;
    Annow->setText(QString::number(session().clock.today().year()));
    codcliw->setText(u"0"_s);
    // If the reading fails the list has no agent to choose and the code stays 0, which elabora
    // refuses.
    attempt([this] { Form::fillChoices(DBCombo1, masterList(*session().dati(), u"agenti"_s, u"codage"_s, u"dscagente"_s)); },
            Msg::Critical);
    cod_agente_sel_ = 0;
}

// Acts only when the box holds exactly four characters, the short form of a date, and replaces
// them with the full date. Other lengths pass untouched and are judged by leggiData when the user
// runs the list.
void Age03::dataDigitata(QLineEdit* box)
{
    if (box->text().size() != 4) return;
    const CtrData r = ctr_data(box->text(), session().clock.today());
    if (r.esito == CtrData::Valida)
        box->setText(r.normalizzata.trimmed());
    else
        mostra_msg(r.messaggio(), Msg::Information);
}

// Fills the customer boxes from the code in codcliw. A failed query or an unknown code leaves them
// all as they were; they are for display only, since elabora sends just the code.
void Age03::anagr()
{
    const qint64 code = leadingWhole(codcliw->text());
    std::optional<QVariantMap> row;
    attempt([&] {
        Query q = run(*session().dati(),
                      u"SELECT codcliente, dsccliente, indirizzo, cap, citta FROM clienti WHERE codcliente = :c"_s,
                      {{u"c"_s, code}});
        if (q.next()) row = q.row();
    }, Msg::Critical);
    if (!row) return;
    // Written back as the number that was read, so anything typed after the digits disappears.
    codcliw->setText(QString::number(code));
    descliw->setText(row->value(u"dsccliente"_s).toString());
    indirw->setText(row->value(u"indirizzo"_s).toString());
    capw->setText(row->value(u"cap"_s).toString());
    localiw->setText(row->value(u"citta"_s).toString());
}

// Opens the customer window on the current code and takes the chosen customer back through a
// callback.
void Age03::apriCli04()
{
    OpenRequest r;
    r.values.insert(u"cod_cliente"_s, qint32(leadingWhole(codcliw->text())));
    r.handBack = HandBack(this, [this](const Choice& c) {
        // The code has to be in the box before anagr runs, because anagr reads it from there.
        codcliw->setText(QString::number(c.value(u"codcliente"_s).toLongLong()));
        anagr();
    });
    registry().open(u"cli04"_s, r);
}

bool Age03::eventFilter(QObject* watched, QEvent* event)
{
    const int key = keyOf(event);
    // F3 opens the customer window from either the code or the name box; a double click does so
    // from the code box alone.
    if ((watched == codcliw || watched == descliw) && key == Qt::Key_F3) {
        apriCli04();
        return true;
    }
    if (watched == codcliw && event->type() == QEvent::MouseButtonDblClick) {
        apriCli04();
        return true;
    }
    if (watched == codcliw && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        anagr();
        descliw->setFocus();
        // Returning true ends the handling of the key here, so the focus stays on the name box
        // just chosen.
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void Age03::elabora()
{
    // Agent 0 means none chosen; it is the only choice that must be made, as empty dates are
    // accepted.
    if (cod_agente_sel_ == 0) {
        mostra_msg(kNoAgente, Msg::Information);
        return;
    }
    QDate dal, al;
    if (!leggiData(data1w, dal) || !leggiData(data2w, al)) {
        mostra_msg(kDataErrata, Msg::Information);
        return;
    }
    OpenRequest r;
    r.values = {{u"cod_agente_sel"_s, cod_agente_sel_},
                {u"des_agente_sel"_s, des_agente_sel_},
                {u"anno"_s, leadingWhole(Annow->text(), 16)},
                {u"data_dal"_s, dal},
                {u"data_al"_s, al},
                {u"numero_dal"_s, leadingWhole(numer1w->text())},
                {u"numero_al"_s, leadingWhole(numer2w->text())},
                {u"cod_cliente"_s, leadingWhole(codcliw->text())}};
    // The registry reference and the request are locals taken before close(), so nothing after it
    // reads this window's members.
    WindowRegistry& windows = registry();
    close();
    windows.open(u"age01"_s, r);
}

// --- List ------------------------------------------------------------------------------

Age01::Age01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"age01"_s)
{
    setWindowTitle(u"Fatturato Agenti"_s);
    flex1 = Form::readOnlyTable(this, u"flex1"_s);
    flex1->setSelectionBehavior(QAbstractItemView::SelectRows);
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    tcosw = Form::totalBox(this, u"tcosw"_s);
    margiw = Form::totalBox(this, u"margiw"_s);
    Label5 = Form::label(this, u"Label5"_s, QString());
    Command2 = Form::button(this, u"Command2"_s, u"Stampa "_s, u"Stampa Fattura"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s, u"Visualizza o Modifica Ordine"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);

    auto* totals = new QGridLayout;
    Form::placeAbove(totals, 0, 0, u" Imponibile"_s, timpw);
    Form::placeAbove(totals, 0, 1, u" Iva"_s, tivaw);
    Form::placeAbove(totals, 0, 2, u" Totale"_s, totaw);
    Form::placeAbove(totals, 0, 3, u"Costo"_s, tcosw);
    Form::placeAbove(totals, 0, 4, u"% Margine"_s, margiw);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(u"Agente"_s, this));
    head->addWidget(Label5, 1);
    layout->addLayout(head);
    layout->addWidget(flex1, 1);
    layout->addLayout(totals);
    layout->addLayout(Form::buttonRow({Command2, Command4, Command3}));
    resize(1200, 600);

    setCancelButton(Command3);
    EntryManners::setOwnEnter(flex1);
    flex1->installEventFilter(this);
    // The signal's row and column are dropped: apri asks the table for its current row, which lets
    // the button, the double click and Enter share it.
    connect(flex1, &QTableWidget::cellDoubleClicked, this, [this] { apri(); });
    connect(Command4, &QPushButton::clicked, this, &Age01::apri);
    connect(Command2, &QPushButton::clicked, this, &Age01::stampa);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Age01::prepare(const OpenRequest& request)
{
    // A request without an agent changes nothing, so a list already shown stays in place.
    if (!request.values.contains(u"cod_agente_sel"_s) || !session().dati()) return;
    const QVariantMap& v = request.values;
    sel_.agente = v.value(u"cod_agente_sel"_s).toLongLong();
    sel_.codutente = session().cod_utente;
    sel_.anno = int(v.value(u"anno"_s).toLongLong());
    sel_.dal = v.value(u"data_dal"_s).toDate();
    sel_.al = v.value(u"data_al"_s).toDate();
    sel_.numeroDal = v.value(u"numero_dal"_s).toLongLong();
    sel_.numeroAl = v.value(u"numero_al"_s).toLongLong();
    sel_.cliente = v.value(u"cod_cliente"_s).toLongLong();
    des_agente_sel_ = v.value(u"des_agente_sel"_s).toString();
    Label5->setText(QString::number(sel_.agente) + u"   "_s + des_agente_sel_);

    // Emptied before the query: if it fails, the table and totals below are rebuilt from an empty
    // list instead of keeping the rows of an earlier selection.
    elenco_ = Fatturato();
    attempt([this] { elenco_ = fatturato(*session().dati(), sel_); }, Msg::Critical);
    QList<QStringList> rows;
    rows.reserve(elenco_.righe.size());
    // One table row for each entry and in the same order, because apri uses the table's row number
    // as the index into elenco_.righe. The twelve values must also follow the order of the twelve
    // headings below.
    for (const RigaFatturato& r : elenco_.righe)
        rows.append({QString(), listDate(r.data), QString::number(r.numero), r.cliente, r.sede, importo(r.imponibile),
                     importo(r.iva), importo(r.totale), r.tipo, QString::number(r.anno), r.codlis, r.codtipdoc});
    Form::fillTable(flex1,
                    {QString(), u"Data"_s, u"Numero"_s, u"Cliente"_s, u"Sede"_s, u"Imponibile"_s, u"Iva"_s,
                     u"Totale"_s, u"Tipo"_s, u"anno"_s, u"codlis"_s, u"codtipdoc"_s},
                    rows, {250, 1000, 800, 2000, 2500});
    const BoxFatturato box = boxFatturato(elenco_);
    timpw->setText(box.timpw);
    tivaw->setText(box.tivaw);
    totaw->setText(box.totaw);
    tcosw->setText(box.tcosw);
    margiw->setText(box.margiw);
    if (elenco_.righe.isEmpty()) mostra_msg(kNoMovimenti, Msg::Information);
}

// Opens the document of the current row in fat02.
void Age01::apri()
{
    const int row = flex1->currentRow();
    // The current row is -1 when none is chosen, and the tests run left to right, so the list is
    // indexed only once the row is known to be within it. A number or year of 0 names no document
    // and gets the same message.
    if (row < 0 || row >= elenco_.righe.size() || elenco_.righe[row].numero == 0 || sel_.anno == 0) {
        mostra_msg(kSelezionaFattura, Msg::Ok);
        return;
    }
    const RigaFatturato& r = elenco_.righe[row];
    OpenRequest req;
    // The year comes from the selection and not from the row, which is why a selection year of 0
    // is refused above.
    req.documento = RifDocumento{r.tipo.trimmed(), r.codtipdoc, qint16(sel_.anno), qint32(r.numero), false};
    registry().open(u"fat02"_s, req);
}

// Prints the rows already held, without querying the list again; the total and margin are the
// texts shown in the boxes.
void Age01::stampa()
{
    TestataProvvigioni t{{session().clock.today(), session().des_utente.str(), sel_.dal, sel_.al},
                         sel_.agente, des_agente_sel_, timpw->text(), margiw->text()};
    Provvigioni p;
    // Worked out before the printer is opened, so a failure here leaves no print job begun.
    if (!attempt([&] { p = calcolaProvvigioni(*session().dati(), sel_.agente, elenco_.righe); }, Msg::Critical)) return;
    // Declared ahead of the page that draws on it, and so destroyed after it.
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampaProvvigioni(page, t, elenco_.righe, p);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

bool Age01::eventFilter(QObject* watched, QEvent* event)
{
    const int key = keyOf(event);
    // Enter on the table opens the current row and is consumed here; the other events go on to the
    // base class.
    if (watched == flex1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        apri();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// Brings the selection window back when the list is closed.
void Age01::closeEvent(QCloseEvent* event)
{
    // Taken before the base class handles the closing, so the last step does not have to ask this
    // window for it.
    WindowRegistry& windows = registry();
    FormWindow::closeEvent(event);
    // A refused close leaves the list open, so the selection must not appear. While all windows
    // are being closed, opening one more would work against it.
    if (event->isAccepted() && !windows.closingAll()) windows.open(u"age03"_s);
}
