/*
 * Lays out a maintenance panel whose work is done elsewhere: the base class receives the table of
 * runs, and this window arranges their buttons, explains some of them and adds a price-list combo.
 * The combo is filled from the company database and set to the list in the settings. When a run is
 * prepared, the code chosen at that moment is copied into its context; a refusal by the check puts
 * the focus back on the combo.
 */
#include "titles/lis03.h"

#include "session/session.h"
#include "titles/maintenance/lis03runs.h"
#include "ui/formkit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

// A blue label that wraps, for the explanations beside the buttons.
QLabel* blue(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = Form::label(parent, name, text);
    l->setStyleSheet(u"color: blue;"_s);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Label3, ProgressBar1, resoconto and the run buttons are not created here: they come from the
// base class, built first from lis03Runs(), and are only styled and placed below.
Lis03::Lis03(Session& session, WindowRegistry& registry)
    : MaintenancePanel(session, registry, u"lis03"_s, lis03Runs(), kLis03BarMaximum)
{
    setWindowTitle(u"Codici Ean"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Controllo  e correzione Archivi"_s);
    QFont title = Label2->font();
    title.setPointSize(18);
    title.setBold(true);
    Label2->setFont(title);
    Label2->setStyleSheet(u"color: red;"_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita programma"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Label1 = blue(this, u"Label1"_s, u"Selezionare il Listino"_s);
    Label1->setWordWrap(false);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo1->setMinimumWidth(185);
    QFont state(u"Times New Roman"_s);
    state.setPointSize(12);
    state.setBold(true);
    Label3->setFont(state);
    Label3->setStyleSheet(u"color: red;"_s);
    reserveMessageRoom();
    Text1 = Form::lineBox(this, u"Text1"_s);
    Text1->setFixedWidth(105);
    Label4 = blue(this, u"Label4"_s, u"Controlla e genera Barcode mancanti"_s);
    Label5 = blue(this, u"Label5"_s, u"Trasferisce i testi"_s);
    Label6 = blue(this, u"Label6"_s, u"Allinea file vendite con listino"_s);
    Label7 = blue(this, u"Label7"_s, u"Allinea file acquisti con listino"_s);

    command(u"Command1"_s)->setToolTip(u"Controlla e crea Barcode mancanti"_s);
    // The count starts at 3 because Command2 is the exit button made above, not a run.
    for (int n = 3; n <= 12; ++n)
        command(u"Command"_s + QString::number(n))->setToolTip(u"Aggiorna  Barcode da anagrafica Articoli"_s);
    // The last two buttons are lower, 41 against 57, because they share a single grid row while
    // the others span two.
    for (const MaintenanceRun& run : lis03Runs()) {
        QPushButton* b = command(run.button);
        b->setMinimumSize(73, run.button == u"Command13"_s || run.button == u"Command14"_s ? 41 : 57);
    }

    // The buttons in three columns as designed, each two rows high; the
    // labels describing the left column beside it.
    auto* runs = new QGridLayout;
    runs->setVerticalSpacing(4);
    // Each button covers its row and the next: Command1 takes rows 0 and 1, Command3 rows 2 and 3.
    // Command10, at row 1, covers 1 and 2 and so sits half a button lower than its neighbours. An
    // odd start gives that offset, and two buttons in one column need starts at least 2 apart.
    auto place = [&](const QString& name, int row, int column) { runs->addWidget(command(name), row, column, 2, 1); };
    place(u"Command1"_s, 0, 0);
    place(u"Command3"_s, 2, 0);
    place(u"Command4"_s, 4, 0);
    place(u"Command5"_s, 6, 0);
    runs->addWidget(Label4, 0, 1, 2, 1);
    runs->addWidget(Label5, 2, 1, 2, 1);
    runs->addWidget(Label6, 4, 1, 2, 1);
    runs->addWidget(Label7, 6, 1, 2, 1);
    place(u"Command10"_s, 1, 2);
    place(u"Command11"_s, 3, 2);
    place(u"Command12"_s, 6, 2);
    place(u"Command6"_s, 0, 3);
    place(u"Command7"_s, 2, 3);
    place(u"Command8"_s, 4, 3);
    place(u"Command9"_s, 6, 3);
    runs->addWidget(command(u"Command13"_s), 8, 0);
    // Column 1 takes all the spare width, so the button is aligned left to keep it from stretching
    // with it.
    runs->addWidget(command(u"Command14"_s), 8, 1, Qt::AlignLeft);
    runs->setColumnStretch(1, 1);

    auto* head = new QHBoxLayout;
    head->addWidget(Label2, 1);
    head->addWidget(Command2, 0, Qt::AlignTop);
    auto* list = new QHBoxLayout;
    list->addWidget(Label1);
    list->addWidget(DBCombo1, 1);
    auto* text = new QHBoxLayout;
    text->addStretch(1);
    text->addWidget(Text1);
    text->addStretch(2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addLayout(list);
    v->addWidget(Label3);
    v->addWidget(ProgressBar1);
    v->addWidget(resoconto);
    v->addLayout(text);
    v->addLayout(runs);
    v->addStretch();
    setBackground(QColor(128, 255, 255));

    // The choices must be loaded before the company's list can be selected among them. Without a
    // database the combo stays empty and listinoScelto() returns an empty code.
    if (Database* db = session.dati()) {
        attempt([&] { Form::fillChoices(DBCombo1, listiniPerCodice(*db)); });
        Form::selectKey(DBCombo1, session.settings.cod_listino.trimmed());
    }
    // Reacts to a user's choice only, so yellow marks a list picked by hand and not the one set at
    // opening.
    connect(DBCombo1, &QComboBox::activated, this, [this] { Form::paint(DBCombo1, QColor(255, 255, 0)); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
    resize(640, 470);
}

QString Lis03::listinoScelto() const
{
    return DBCombo1->currentIndex() < 0 ? QString() : DBCombo1->currentData().toString();
}

// Reads the combo for the run about to start, so a list changed between two runs counts for the
// second.
void Lis03::prepareRun(RunContext& ctx)
{
    ctx.priceList = listinoScelto();
}

void Lis03::refusedByCheck()
{
    DBCombo1->setFocus();
}
