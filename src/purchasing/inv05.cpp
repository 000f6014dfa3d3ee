/*
 * Asks for a range of days and lists the stock-value snapshots that fall in it. The first window
 * checks the two dates and passes them on in the values of an OpenRequest, under the keys
 * "data_dal" and "data_al" that the list's prepare() reads. The list reads its rows once, keeps
 * them in righe_, and both the table and the printout are made from them. Closing the list opens
 * the range window again, so the two windows take turns.
 */
#include "purchasing/inv05.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/inventorylist.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

Inv05::Inv05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"inv05"_s)
{
    setWindowTitle(u"Gestione Inventari"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);
    // Each box is at most twelve zeros of the current font wide plus 8 pixels, so the width
    // follows the font.
    const int zero = data1w->fontMetrics().horizontalAdvance(u'0');
    for (QLineEdit* b : {data1w, data2w}) b->setMaximumWidth(zero * 12 + 8);
    auto* frame = new QGroupBox(u"Selezione  Date"_s, this);
    frame->setObjectName(u"Frame1"_s);
    auto* g = new QGridLayout(frame);
    g->addWidget(Form::label(frame, u"Label1"_s, u"Dalla Data"_s), 0, 0);
    g->addWidget(data1w, 0, 1);
    g->addWidget(Form::label(frame, u"Label3"_s, u"Alla Data"_s), 0, 2);
    g->addWidget(data2w, 0, 3);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(Form::buttonRow({Command1, Command3}));
    resize(420, 150);
    // The filter sees the boxes' keys before they do; without it Return would not move the focus.
    for (QLineEdit* b : {data1w, data2w}) b->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Inv05::gestione);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Inv05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    data1w->clear();
    data2w->clear();
}

// Both dates are checked before anything opens. The first bad one shows the message and leaves the
// window as it is, with the typed text still in the boxes.
void Inv05::gestione()
{
    QDate dal, al;
    const QDate oggi = session().clock.today();
    for (auto [box, data] : {std::pair{data1w, &dal}, {data2w, &al}}) {
        // An empty box leaves its date null, which means no limit was typed on that side: with
        // only data1w filled, dal is valid and al is a null date.
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = typedDate(box->text().trimmed(), oggi);
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            return;
        }
        *data = *d;
    }
    WindowRegistry& windows = registry();
    OpenRequest r;
    r.values = {{u"data_dal"_s, dal}, {u"data_al"_s, al}};
    // The registry reference and the request are local and complete before the close, so opening
    // the list reads nothing more from this window.
    close();
    windows.open(u"inv06"_s, r);
}

// Return and Enter walk from the first date to the second and then to "Gestione", without pressing
// it. The key is consumed by returning true; other keys and events go on to the base class.
bool Inv05::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == data1w) data2w->setFocus();
            else if (watched == data2w) Command1->setFocus();
            else return FormWindow::eventFilter(watched, event);
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

Inv06::Inv06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"inv06"_s)
{
    setWindowTitle(u"Gestione Inventari"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s, u"Stampa elenco Fattura"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    v->addLayout(Form::buttonRow({Command2, Command3}));
    resize(900, 520);
    // stampa() is overloaded, so the lambda names the one without a page, which opens the printer
    // itself.
    connect(Command2, qOverload<bool>(&QPushButton::clicked), this, [this] { stampa(); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

// A failed read empties righe_, so rows of an earlier range are not shown or printed under the new
// dates.
void Inv06::prepare(const OpenRequest& request)
{
    dal_ = request.values.value(u"data_dal"_s).toDate();
    al_ = request.values.value(u"data_al"_s).toDate();
    if (!attempt([&] { righe_ = fotografie(*session().dati(), session().cod_utente, dal_, al_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    // Clearing the model drops the headings with the rows, so they are set again each time, and
    // the column widths after them.
    model->clear();
    model->setHorizontalHeaderLabels(
        {QString(), u"Data"_s, u"Ora"_s, u"Nrtitoli"_s, u"Giacenza"_s, u"Valore_PC"_s, u"Valore_Costo"_s, u"Tipo"_s});
    for (const Fotografia& f : righe_) {
        // The first column is blank under an empty heading; the cells of the snapshot follow from
        // the second one on, in the order of the headings.
        QList<QStandardItem*> items{new QStandardItem};
        for (const QString& t : celleFotografia(f)) items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {250, 1500, 1000, 1500, 1500, 1700, 1700, 1700};
    for (int i = 0; i < 8; ++i) setListColumnWidth(flex1, i, widths[i]);
}

void Inv06::stampa()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampa(page);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

// Draws the rows prepare() read, without asking the database again, so paper and table show the
// same snapshots.
void Inv06::stampa(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), dal_, al_};
    stampaElencoFotografie(page, h, righe_);
}

void Inv06::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // When the whole set of windows is closing, the range window must not come back, or a new
    // window would open in the middle of it.
    if (registry().closingAll()) return;
    registry().open(u"inv05"_s);
}
