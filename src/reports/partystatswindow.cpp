/*
 * A window for statistics by party or by title, whose wording comes from the caller. The
 * constructor only creates the boxes; `finish` must follow once, with the frame of lines, to lay
 * them out, connect them and fill the lists. The chosen level opens or closes the party frame,
 * year and month write the two date boxes, and `runWithBar` wraps a run with the wait cursor and
 * the progress bar. Keys in the code, description and date boxes pass through `eventFilter` first.
 */
#include "reports/partystatswindow.h"

#include "common/lookups.h"
#include "reports/distributorstats.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Capital MM is the month; in Qt's formats a small mm means minutes.
const QString kFormatoData = u"dd/MM/yyyy"_s;

// The dates, the code and "Elabora" turn light green with the cursor, in
// place of the yellow of every other window.
const QString kColori = uR"(
QLineEdit#data1w, QLineEdit#data2w, QLineEdit#codforw { background-color: #ffffff; }
QLineEdit#data1w:focus, QLineEdit#data2w:focus, QLineEdit#codforw:focus { background-color: #80ff80; }
QPushButton#Command1 { background-color: #e0e0e0; }
QPushButton#Command1:focus { background-color: #80ff80; }
)"_s;

// Qt tells the main Return key from the keypad's Enter, and both must work.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The object names given here are not just labels: the style sheet finds the date boxes, the code
// box and "Elabora" by them, so a renamed box loses its colours.
PartyStatsWindow::PartyStatsWindow(Session& session, WindowRegistry& registry, const QString& name, const Texts& texts)
    : FormWindow(session, registry, name)
{
    setWindowTitle(texts.title);
    tedi = Form::option(this, u"tedi"_s, texts.perParty);
    toti = Form::option(this, u"toti"_s, texts.perTitle);
    levelFrame = Form::frame(this, texts.levelCaption, {tedi, toti}, Qt::Vertical);
    levelFrame->setObjectName(texts.levelFrame);

    Frame1 = Form::frame(this, texts.party);
    Frame1->setObjectName(u"Frame1"_s);
    codforw = Form::lineBox(Frame1, u"codforw"_s, 10);
    desforw = Form::lineBox(Frame1, u"desforw"_s, 45);
    Form::fitText(desforw, 45);
    indirw = Form::shownBox(Frame1, u"indirw"_s);
    capw = Form::shownBox(Frame1, u"capw"_s);
    cittaw = Form::shownBox(Frame1, u"cittaw"_s);
    prw = Form::shownBox(Frame1, u"prw"_s);
    // Widths follow the font: the room for so many digits plus 12 pixels. With a digit 8 pixels
    // wide, the code box is at most 92 and the province 44.
    const int zero = codforw->fontMetrics().horizontalAdvance(u'0');
    codforw->setMaximumWidth(zero * 10 + 12);
    capw->setMaximumWidth(zero * 7 + 12);
    prw->setMaximumWidth(zero * 4 + 12);
    auto* g1 = new QGridLayout(Frame1);
    Form::place(g1, 0, 0, u"Codice"_s, codforw);
    g1->addWidget(desforw, 0, 2, 1, 5);
    Form::place(g1, 1, 0, u"Indirizzo"_s, indirw, 6);
    Form::place(g1, 2, 0, u"Cap"_s, capw);
    Form::place(g1, 2, 2, u"Città"_s, cittaw);
    Form::place(g1, 2, 4, u"Prov."_s, prw);
    g1->setColumnStretch(3, 1);

    Frame4 = Form::frame(this, u"Selezione Date"_s);
    Frame4->setObjectName(u"Frame4"_s);
    DBCombo1 = Form::comboBox(Frame4, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(Frame4, u"DBCombo2"_s);
    data1w = Form::lineBox(Frame4, u"data1w"_s, 10);
    data2w = Form::lineBox(Frame4, u"data2w"_s, 10);
    for (QLineEdit* b : {data1w, data2w}) b->setMaximumWidth(zero * 12 + 12);
    auto* g4 = new QGridLayout(Frame4);
    Form::place(g4, 0, 0, u"Anno"_s, DBCombo1);
    Form::place(g4, 0, 2, u"Mese"_s, DBCombo2);
    Form::place(g4, 1, 0, u"Dalla Data"_s, data1w);
    Form::place(g4, 1, 2, u"Alla Data"_s, data2w);
    g4->setColumnStretch(4, 1);

    Command1 = Form::button(this, u"Command1"_s, u"Elabora"_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita programma"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 50004);
    ProgressBar1->setTextVisible(false);
}

// Completes the window around `lines`. Its start state is set by hand near the end, because the
// signals connected here answer to the user's actions and not to changes made in code.
void PartyStatsWindow::finish(QGroupBox* lines, int height)
{
    Frame3 = lines;
    Frame3->setObjectName(u"Frame3"_s);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Frame3);
    top->addWidget(levelFrame);
    v->addLayout(top);
    v->addWidget(Frame1);
    v->addWidget(Frame4);
    v->addWidget(ProgressBar1);
    v->addLayout(Form::buttonRow({Command1, Command2}));
    setStyleSheet(kColori);
    resize(640, height);
    setCancelButton(Command2);

    // These three boxes have their own Enter, since `eventFilter` decides where the cursor goes
    // next. The description is filtered as well, but only for F3, so it is not in this first list.
    for (QWidget* w : QList<QWidget*>{codforw, data1w, data2w}) EntryManners::setOwnEnter(w);
    for (QWidget* w : QList<QWidget*>{codforw, desforw, data1w, data2w}) w->installEventFilter(this);
    // Closing the frame disables all the boxes in it, so a code typed earlier is cleared here
    // while the user can no longer do it.
    connect(tedi, &QRadioButton::clicked, this, [this] {
        Frame1->setEnabled(false);
        desforw->setText(u" "_s + Reports::Statistiche::kTutti);
        codforw->clear();
    });
    // The frame has to be enabled first, because a disabled box cannot take the focus.
    connect(toti, &QRadioButton::clicked, this, [this] {
        Frame1->setEnabled(true);
        codforw->setFocus();
    });
    // `activated` fires only when the user chooses, so filling the lists and preselecting the year
    // below do not overwrite the dates.
    connect(DBCombo1, &QComboBox::activated, this, &PartyStatsWindow::choose_year);
    connect(DBCombo2, &QComboBox::activated, this, &PartyStatsWindow::choose_month);
    connect(Command1, &QPushButton::clicked, this, [this] { elabora(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    // `setChecked` does not emit `clicked`, so the frame and the description are set here as the
    // handler would.
    tedi->setChecked(true);
    Frame1->setEnabled(false);
    if (desforw->text().isEmpty()) desforw->setText(Reports::Statistiche::kTutti);
    // Without a database the window still opens, with both lists empty.
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        Form::fillChoices(DBCombo2, Reports::Statistiche::elencoMesi(*db));
        Form::fillChoices(DBCombo1, yearList(*db));
    });
    // No month is proposed; the year starts on the current one if it is listed, and on none
    // otherwise.
    DBCombo2->setCurrentIndex(-1);
    if (!Form::selectKey(DBCombo1, session().clock.today().year())) DBCombo1->setCurrentIndex(-1);
}

// "2" stands for the per-title level and "1" for the per-party one, which is also the answer if
// neither button is checked.
QString PartyStatsWindow::modo_elenco() const
{
    return toti->isChecked() ? u"2"_s : u"1"_s;
}

// With no year chosen, a month is taken in the current year.
qint16 PartyStatsWindow::selectedYear() const
{
    const int i = DBCombo1->currentIndex();
    return i >= 0 ? qint16(DBCombo1->itemData(i).toInt()) : qint16(session().clock.today().year());
}

// Choosing 2023 writes 01/01/2023 and 31/12/2023 over whatever the boxes held, a month's period
// included.
void PartyStatsWindow::choose_year(int index)
{
    if (index < 0) return;
    const int anno = DBCombo1->itemData(index).toInt();
    EntryManners::markValid(DBCombo1, true);
    data1w->setText(QDate(anno, 1, 1).toString(kFormatoData));
    data2w->setText(QDate(anno, 12, 31).toString(kFormatoData));
}

// The month is taken in the year selected at this moment, so the year must be chosen first;
// choosing it afterwards puts the whole year back.
void PartyStatsWindow::choose_month(int index)
{
    if (index < 0) return;
    EntryManners::markValid(DBCombo2, true);
    const auto [dal, al] = Reports::Statistiche::periodoMese(selectedYear(), DBCombo2->itemData(index).toInt());
    data1w->setText(dal.toString(kFormatoData));
    data2w->setText(al.toString(kFormatoData));
}

// Runs `run` with a progress callback and returns whether it succeeded. The callback refers to
// local variables, so `run` must not keep it after returning.
bool PartyStatsWindow::runWithBar(const std::function<void(const std::function<void(int)>&)>& run)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts from the bar's present value, so a run that fails before its first report leaves the
    // bar where it was.
    int ultimo = ProgressBar1->value();
    const bool ok = attempt([&] {
        run([&](int v) {
            ultimo = v;
            // Only multiples of 5000 redraw the bar, to spare a repaint for each report. A run
            // ending at 12,300 shows 5000 and 10,000 if it reports them, and the last value is set
            // after the run.
            if (v % 5000 == 0) ProgressBar1->setValue(v);
        });
    });
    ProgressBar1->setValue(ultimo);
    // Override cursors stack, so this must match the one set above on failure too.
    QApplication::restoreOverrideCursor();
    return ok;
}

// Returning true ends the event here, before the box sees it. `key` is 0 for anything but a key
// press, so the key tests below fail for other events.
bool PartyStatsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == codforw && (dbl || key == Qt::Key_F3)) {
        pickParty(true);
        return true;
    }
    // A double click here is not taken, so it keeps its usual effect in a text box.
    if (watched == desforw && key == Qt::Key_F3) {
        pickParty(false);
        return true;
    }
    // Enter leads from the first date to the second, then to the code if it is open, and last to
    // "Elabora".
    if (isEnter(key)) {
        if (watched == data1w) {
            data2w->setFocus();
            return true;
        }
        // The code box is closed at the per-party level: on to "Elabora".
        if (watched == data2w) {
            if (codforw->isEnabled() && Frame1->isEnabled())
                codforw->setFocus();
            else
                Command1->setFocus();
            return true;
        }
        if (watched == codforw) {
            Command1->setFocus();
            return true;
        }
    }
    // Everything else, Enter in the description included, is left to the base window.
    return FormWindow::eventFilter(watched, event);
}
