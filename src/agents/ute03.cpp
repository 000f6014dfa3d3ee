/*
 * Two windows edit an agent's commission: Ute03 holds one percentage per price list, Ute04 a
 * minimum price and three pairs of percentage and price per title under one of those lists.
 * prepare() takes the agent from the open request and carica() fills the grid. A click copies a
 * row into the boxes, Enter in the last box saves, and the grid is read again after a save or a
 * delete. Ute03 passes agent and price list to Ute04 through the registry. Database work runs
 * inside attempt(), which yields false on failure, while a rejected save comes back as a Refusal
 * naming the column.
 */
#include "agents/ute03.h"

#include "agents/commissions.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Agents;

namespace {

// The rates per title are kept by agent and price list, so articoli() shows this instead of
// opening Ute04 without a list.
const QString kSelezionaListino = u"ATTENZIONE ! ! ! . Selezionare prima un Listino !!!"_s;

// Qt reports the main keyboard's key as Key_Return and the keypad's as Key_Enter, so both are
// accepted.
bool isEnter(QEvent* event)
{
    // The type must be tested first: the cast below is valid only for a key event.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Gives 0 for anything but a key press, which equals none of the keys compared here, so callers
// need not test the event type themselves.
int keyOf(QEvent* event)
{
    return event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
}

// The caption is empty; the style's standard close icon stands in for it. Each constructor
// connects the button to close().
QPushButton* exitButton(QWidget* parent)
{
    QPushButton* b = Form::button(parent, u"Command2"_s, QString(), u"Uscita programma"_s);
    b->setIcon(b->style()->standardIcon(QStyle::SP_DialogCloseButton));
    return b;
}

// One whole row is selected at a time because a click or Delete acts on one record. The table
// starts read-only, and Ute04::carica() later opens some of its cells.
QTableWidget* grid(QWidget* parent)
{
    QTableWidget* t = Form::readOnlyTable(parent, u"DBGrid1"_s);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

// item() gives null for a cell that was never filled or lies outside the table. That becomes an
// empty text, which callers take as "no record here".
QString cell(const QTableWidget* t, int row, int column)
{
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// --- Rates per price list ----------------------------------------------------------

Ute03::Ute03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ute03"_s)
{
    setWindowTitle(u"Provvigioni Agente"_s);
    Label2 = Form::label(this, u"Label2"_s, QString());
    codlisw = Form::lineBox(this, u"codlisw"_s, 2);
    deslisw = Form::lineBox(this, u"deslisw"_s, 25);
    provviw = Form::numberBox(this, u"provviw"_s);
    DBGrid1 = grid(this);
    Command1 = Form::button(this, u"Command1"_s, u"Articoli"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Elimina"_s);
    Command2 = exitButton(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Command3});

    auto* g = new QGridLayout;
    Form::placeAbove(g, 0, 0, u"Listino"_s, codlisw);
    Form::placeAbove(g, 0, 1, u" Descrizione Listino"_s, deslisw);
    Form::placeAbove(g, 0, 2, u" % Provvig."_s, provviw);
    g->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(g);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(Form::buttonRow({Command1, Command3, Command2}));
    resize(620, 420);

    // Enter has its own meaning in these two boxes, handled in eventFilter(): the code box looks
    // the price list up, the percentage box saves.
    EntryManners::setOwnEnter(codlisw);
    EntryManners::setOwnEnter(provviw);
    codlisw->installEventFilter(this);
    provviw->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    // cellClicked comes from the mouse only, so moving through the grid with the arrow keys does
    // not load the boxes.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { scegli(row); });
    connect(Command1, &QPushButton::clicked, this, &Ute03::articoli);
    connect(Command3, &QPushButton::clicked, this, &Ute03::elimina);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

// Unlike Ute04, this window changes agent when it is opened again with another one, even while it
// is already showing.
void Ute03::prepare(const OpenRequest& request)
{
    if (!request.values.contains(u"cod_agente_sel"_s)) return;   // brought forward only
    codage_ = request.values.value(u"cod_agente_sel"_s).toLongLong();
    Label2->setText(request.values.value(u"des_agente_sel"_s).toString());
    // The remembered price list belonged to the former agent. If it stayed, articoli() could open
    // Ute04 for the new agent with a list never chosen for him.
    cod_listino_.clear();
    des_listino_.clear();
    Command3->hide();
    carica();
}

// A failed read leaves the grid as it was, since the table is filled only after success. The
// column order matters to scegli() and to the Delete key: 0 is the code, 1 the description, 2 the
// percentage.
void Ute03::carica()
{
    QList<Provvigione> rows;
    if (!session().dati() || !attempt([&] { rows = provvigioni(*session().dati(), codage_); }, Msg::Critical)) return;
    QList<QStringList> cells;
    // The percentage is shown with a decimal comma, so a text of 5.5 appears as 5,5, and scegli()
    // copies it into the box in that form.
    for (const Provvigione& p : rows)
        cells.append({p.codlis, p.dsclistino, p.provvi.toPlainText().replace(u'.', u','), QString::number(codage_)});
    Form::fillTable(DBGrid1, {u"Listino"_s, u"Descrizione"_s, u"Perc"_s, u"codage"_s}, cells, {600, 4000, 800});
}

// Takes the values from the grid's cells without asking the database again.
void Ute03::scegli(int row)
{
    const QString code = cell(DBGrid1, row, 0);
    if (code.isEmpty()) return;
    // elimina() and articoli() act on this remembered code, not on the text in the box, so typing
    // over the box does not change their target until a lookup or a save does.
    cod_listino_ = code;
    des_listino_ = cell(DBGrid1, row, 1);
    codlisw->setText(code);
    deslisw->setText(des_listino_);
    provviw->setText(cell(DBGrid1, row, 2));
    Command3->show();
}

// Common end of the two ways to pick a price list: a typed code that was found and a choice handed
// back by lis09. The focus moves to the percentage, where Enter saves.
void Ute03::listinoScelto(const QString& code, const QString& name)
{
    cod_listino_ = code;
    des_listino_ = name;
    codlisw->setText(code);
    deslisw->setText(name);
    provviw->setFocus();
}

// An empty box opens the choice window, a known code is taken over, and an unknown code changes
// nothing.
void Ute03::cercaListino()
{
    const QString code = codlisw->text().trimmed();
    if (code.isEmpty()) {
        cod_listino_.clear();
        apriLis09();
        return;
    }
    std::optional<QString> name;
    // An empty name after a successful attempt() means that no price list has this code. It ends
    // like a failure: boxes, choice and focus stay.
    if (!attempt([&] { name = descrizioneListino(*session().dati(), code); }, Msg::Critical) || !name) return;
    listinoScelto(code, *name);
}

// The callback runs when a choice is handed back, not during this call. What is typed so far goes
// along as the starting code.
void Ute03::apriLis09()
{
    OpenRequest r;
    r.values.insert(u"cod_listino"_s, codlisw->text());
    r.handBack = HandBack(this, [this](const Choice& c) {
        listinoScelto(c.text(u"codlis"_s).trimmed(), c.text(u"dsclistino"_s));
        carica();
    });
    registry().open(u"lis09"_s, r);
}

void Ute03::salva()
{
    // The save acts on the code in the box, with that price list's description.
    Database& db = *session().dati();
    const QString code = codlisw->text().trimmed();
    // Stays empty when the save is accepted. A refusal concerns the values typed, whereas a false
    // attempt() means that the work itself failed.
    std::optional<Refusal> refused;
    if (!attempt([&] {
            if (const auto name = descrizioneListino(db, code); name && deslisw->text().trimmed().isEmpty())
                deslisw->setText(*name);
            refused = salvaProvvigione(db, codage_, code, deslisw->text(), provviw->text());
        }, Msg::Critical))
        return;
    if (refused) {
        mostra_msg(refused->message, refused->style);
        // Only a refusal about the percentage leads to its box; any other column leads to the code
        // box.
        QLineEdit* box = refused->column == u"provvi"_s ? provviw : codlisw;
        box->setFocus();
        box->selectAll();
        return;
    }
    // The saved list becomes the remembered one before the boxes are cleared, so "Articoli" can
    // open its titles straight after a save.
    cod_listino_ = code;
    des_listino_ = deslisw->text();
    carica();
    codlisw->clear();
    deslisw->clear();
    provviw->clear();
    codlisw->setFocus();
}

// Deletes the remembered price list of this agent. If the call fails or reports nothing deleted,
// boxes and button stay as they are.
void Ute03::elimina()
{
    bool done = false;
    if (!attempt([&] { done = eliminaProvvigione(*session().dati(), codage_, cod_listino_); }, Msg::Critical) || !done)
        return;
    carica();
    codlisw->clear();
    deslisw->clear();
    provviw->clear();
    codlisw->setFocus();
    // The button is offered again only after a click on a row.
    Command3->hide();
}

void Ute03::articoli()
{
    if (cod_listino_.trimmed().isEmpty()) {
        mostra_msg(kSelezionaListino, Msg::Critical);
        return;
    }
    OpenRequest r;
    // These names must match the ones Ute04::prepare() reads; without cod_agente_sel it loads
    // nothing.
    r.values = {{u"cod_agente_sel"_s, codage_}, {u"cod_listino"_s, cod_listino_}, {u"des_listino"_s, des_listino_}};
    registry().open(u"Ute04"_s, r);
}

// Returning true keeps the key from the widget and from the base class. Everything not handled
// here goes on to FormWindow.
bool Ute03::eventFilter(QObject* watched, QEvent* event)
{
    // F3 opens the choice whatever the box holds, while Enter does so only when it is empty.
    if (watched == codlisw && keyOf(event) == Qt::Key_F3) {
        apriLis09();
        return true;
    }
    if (watched == codlisw && isEnter(event)) {
        cercaListino();
        return true;
    }
    if (watched == provviw && isEnter(event)) {
        salva();
        return true;
    }
    if (watched == DBGrid1 && keyOf(event) == Qt::Key_Delete) {
        // The grid's Delete removes its row at once.
        const int row = DBGrid1->currentRow();
        // currentRow() is -1 when no cell is current. The code comes from that row and not from
        // cod_listino_, because the keyboard can reach a row that was never clicked.
        const QString code = row >= 0 ? cell(DBGrid1, row, 0) : QString();
        if (!code.isEmpty() && attempt([&] { eliminaProvvigione(*session().dati(), codage_, code); }, Msg::Critical))
            carica();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// Closing this window leads back to the agent editor, except while the registry is closing all
// windows, when a new one must not appear.
void Ute03::closeEvent(QCloseEvent* event)
{
    WindowRegistry& windows = registry();
    FormWindow::closeEvent(event);
    // The base class may refuse the close, so the event's answer is known only after its handler
    // has run.
    if (event->isAccepted() && !windows.closingAll()) windows.open(u"ute02"_s);
}

// --- Rates per title ---------------------------------------------------------------------

namespace {

// Positions count, not just titles: 0 and 1 are code and description, 2 to 8 the seven numbers in
// the order of numeri(), 9 to 11 the list and agent repeated in each row.
const QStringList kColonne{u"Codice"_s, u"Descrizione"_s, u"Prz_Min"_s, u"Perc1"_s, u"Prz_1"_s, u"Perc2"_s,
                           u"Prz_2"_s, u"Perc3"_s, u"Prz_3"_s, u"codlis"_s, u"dsclistino"_s, u"codage"_s};
// Same order as numeri(), so a refused column's index is also its box's index: "pre2" is at 4, and
// numeri()[4] is pre2w.
const QStringList kCampi{u"premi"_s, u"pro1"_s, u"pre1"_s, u"pro2"_s, u"pre2"_s, u"pro3"_s, u"pre3"_s};

} // namespace

Ute04::Ute04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ute04"_s)
{
    setWindowTitle(u"Provvigioni Agente"_s);
    Label2 = Form::label(this, u"Label2"_s, QString());
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    desarw = Form::lineBox(this, u"desarw"_s);
    premiw = Form::numberBox(this, u"premiw"_s);
    pro1w = Form::numberBox(this, u"pro1w"_s);
    pre1w = Form::numberBox(this, u"pre1w"_s);
    pro2w = Form::numberBox(this, u"pro2w"_s);
    pre2w = Form::numberBox(this, u"pre2w"_s);
    pro3w = Form::numberBox(this, u"pro3w"_s);
    pre3w = Form::numberBox(this, u"pre3w"_s);
    DBGrid1 = grid(this);
    Command3 = Form::button(this, u"Command3"_s, u"Elimina"_s);
    Command2 = exitButton(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Command3});

    auto* g = new QGridLayout;
    Form::placeAbove(g, 0, 0, u"    Articolo"_s, codarw);
    Form::placeAbove(g, 0, 1, u" Descrizione Articolo"_s, desarw);
    const QStringList labels{u"Prz_ Min"_s, u"Perc1"_s, u"Prz_1"_s, u"Perc2"_s, u"Prz_2"_s, u"Perc3"_s, u"Prz_3"_s};
    // Label i belongs to numeri()[i], so both lists must keep the same order and length.
    for (int i = 0; i < labels.size(); ++i) Form::placeAbove(g, 0, 2 + i, labels[i], numeri()[i]);
    g->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(g);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(Form::buttonRow({Command3, Command2}));
    resize(1000, 480);

    EntryManners::setOwnEnter(codarw);
    // pre3w is the last box of the row, so its Enter saves.
    EntryManners::setOwnEnter(pre3w);
    codarw->installEventFilter(this);
    pre3w->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { scegli(row); });
    // This signal also fires when the program itself changes a cell; filling_ tells the two apart.
    connect(DBGrid1, &QTableWidget::cellChanged, this, &Ute04::cellaCambiata);
    connect(Command3, &QPushButton::clicked, this, &Ute04::elimina);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

// The order shared by the labels, kCampi and grid columns 2 to 8. Changing it here alone would put
// values under the wrong field.
QList<QLineEdit*> Ute04::numeri() const
{
    return {premiw, pro1w, pre1w, pro2w, pre2w, pro3w, pre3w};
}

void Ute04::prepare(const OpenRequest& request)
{
    // Opened again while open, it keeps the agent and price list it loaded.
    if (loaded_ || !request.values.contains(u"cod_agente_sel"_s)) return;
    // Set only for a request that names an agent, so an earlier request without one does not block
    // the first real load.
    loaded_ = true;
    codage_ = request.values.value(u"cod_agente_sel"_s).toLongLong();
    codlis_ = request.values.value(u"cod_listino"_s).toString().trimmed();
    deslis_ = request.values.value(u"des_listino"_s).toString();
    Label2->setText(u"Listino  "_s + codlis_ + u"  "_s + deslis_);
    Command3->hide();
    carica();
}

void Ute04::carica()
{
    QList<ProvviArt> rows;
    if (!session().dati() || !attempt([&] { rows = provviart(*session().dati(), codage_, codlis_); }, Msg::Critical))
        return;
    QList<QStringList> cells;
    for (const ProvviArt& r : rows)
        cells.append({r.codart, r.desart, r.premi, r.pro1, r.pre1, r.pro2, r.pre2, r.pro3, r.pre3, codlis_, deslis_,
                      QString::number(codage_)});
    // Filling the cells and changing their flags both emit cellChanged. Without this mark,
    // cellaCambiata() would save rows back while they are being loaded.
    filling_ = true;
    Form::fillTable(DBGrid1, kColonne, cells, {1500, 3000, 800, 600, 800, 600, 800, 600, 800});
    // The percentages and prices may be changed in the grid itself.
    for (int row = 0; row < DBGrid1->rowCount(); ++row)
        for (int column = 3; column <= 8; ++column)
            if (QTableWidgetItem* item = DBGrid1->item(row, column)) item->setFlags(item->flags() | Qt::ItemIsEditable);
    // An editable flag alone opens no editor; the table needs a trigger too. Here these are a
    // double click, the platform's edit key or simply typing.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    filling_ = false;
}

void Ute04::scegli(int row)
{
    const QString code = cell(DBGrid1, row, 0);
    if (code.isEmpty()) return;
    codarw->setText(code);
    desarw->setText(cell(DBGrid1, row, 1));
    // Box i reads column 2 + i: the minimum price comes from column 2 and the third price from
    // column 8.
    for (int i = 0; i < 7; ++i) numeri()[i]->setText(cell(DBGrid1, row, 2 + i));
    cod_articolo_ = code;
    Command3->show();
}

// eventFilter() already sends Enter in an empty box to apriArt14(); the test here serves direct
// calls. A title found fills only the description, and the numbers stay as typed.
void Ute04::cercaTitolo()
{
    const QString code = codarw->text().trimmed();
    if (code.isEmpty()) {
        apriArt14();
        return;
    }
    std::optional<QString> name;
    if (!attempt([&] { name = descrizioneTitolo(*session().dati(), code); }, Msg::Critical) || !name) return;
    cod_articolo_ = code;
    desarw->setText(*name);
    premiw->setFocus();
}

void Ute04::apriArt14()
{
    OpenRequest r;
    r.values.insert(u"cod_articolo"_s, codarw->text());
    r.handBack = HandBack(this, [this](const Choice& c) {
        cod_articolo_ = c.text(u"codart"_s).trimmed();
        codarw->setText(cod_articolo_);
        desarw->setText(c.text(u"desart"_s));
        // The choice was made in another window, so this one is activated before the focus is set
        // in it.
        activateWindow();
        premiw->setFocus();
    });
    r.route.target = r.handBack;
    registry().open(u"Art14"_s, r);
}

void Ute04::rifiuta(const Refusal& r)
{
    mostra_msg(r.message, r.style);
    QLineEdit* box = codarw;
    // An unknown column gives -1 and leaves the code box chosen. "pro2" gives 3, which is pro2w.
    if (const qsizetype at = kCampi.indexOf(r.column); at >= 0) box = numeri()[at];
    box->setFocus();
    box->selectAll();
}

void Ute04::salva()
{
    // The save takes the whole code in the box, which must be a title.
    Database& db = *session().dati();
    // The fields are filled by position, so this order must follow the struct. Working on a copy
    // lets a blank description be completed below without touching the box.
    ProvviArt row{codarw->text().trimmed(), desarw->text(), premiw->text(), pro1w->text(), pre1w->text(),
                  pro2w->text(), pre2w->text(), pro3w->text(), pre3w->text()};
    std::optional<Refusal> refused;
    if (!attempt([&] {
            if (const auto name = descrizioneTitolo(db, row.codart); name && row.desart.trimmed().isEmpty())
                row.desart = *name;
            refused = salvaProvviArt(db, codage_, codlis_, deslis_, row);
        }, Msg::Critical))
        return;
    if (refused) {
        rifiuta(*refused);
        return;
    }
    cod_articolo_ = row.codart;
    carica();
    codarw->clear();
    desarw->clear();
    for (QLineEdit* box : numeri()) box->clear();
    codarw->setFocus();
}

// Acts on cod_articolo_, which a click, a lookup, a choice or a save has set, and not on the text
// in the code box.
void Ute04::elimina()
{
    bool done = false;
    if (!attempt([&] { done = eliminaProvviArt(*session().dati(), codage_, codlis_, cod_articolo_); }, Msg::Critical)
        || !done)
        return;
    carica();
    codarw->clear();
    desarw->clear();
    for (QLineEdit* box : numeri()) box->clear();
    codarw->setFocus();
    Command3->hide();
}

// Saves a cell edited in the grid at once. The whole row is sent because the save takes a complete
// record, including the minimum price, which is not editable here.
void Ute04::cellaCambiata(int row, int column)
{
    if (filling_ || column < 3 || column > 8) return;
    ProvviArt r{cell(DBGrid1, row, 0), cell(DBGrid1, row, 1)};
    QList<QString*> values{&r.premi, &r.pro1, &r.pre1, &r.pro2, &r.pre2, &r.pro3, &r.pre3};
    // Column 2 goes to premi and column 8 to pre3. A decimal point typed in the cell becomes a
    // comma, so 10.5 is sent as 10,5.
    for (int i = 0; i < 7; ++i) *values[i] = cell(DBGrid1, row, 2 + i).replace(u'.', u',');
    std::optional<Refusal> refused;
    attempt([&] { refused = salvaProvviArt(*session().dati(), codage_, codlis_, deslis_, r); }, Msg::Critical);
    if (refused) mostra_msg(refused->message, refused->style);
    // The reload replaces the table's items, so it waits until the signal and the cell's editor
    // are done with them. It follows a refusal or a failure too, bringing back the stored values.
    QMetaObject::invokeMethod(this, [this] { carica(); }, Qt::QueuedConnection);
}

bool Ute04::eventFilter(QObject* watched, QEvent* event)
{
    // Enter with text in the box falls through to the lookup below.
    if (watched == codarw && (keyOf(event) == Qt::Key_F3 || (isEnter(event) && codarw->text().trimmed().isEmpty()))) {
        apriArt14();
        return true;
    }
    if (watched == codarw && isEnter(event)) {
        cercaTitolo();
        return true;
    }
    if (watched == pre3w && isEnter(event)) {
        salva();
        return true;
    }
    // Deletes the grid's current row, whichever title was last picked. The key is consumed even
    // when there is nothing to delete.
    if (watched == DBGrid1 && keyOf(event) == Qt::Key_Delete) {
        const int row = DBGrid1->currentRow();
        const QString code = row >= 0 ? cell(DBGrid1, row, 0) : QString();
        if (!code.isEmpty()
            && attempt([&] { eliminaProvviArt(*session().dati(), codage_, codlis_, code); }, Msg::Critical))
            carica();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
