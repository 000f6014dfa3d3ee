/*
 * Builds a window with one tab and one editable grid per production table, driven by the list in
 * productionTables, and the configuration of the nations grid. The constructor creates the grids,
 * prepare loads their rows, and a half-edited row is submitted when its tab is left or the window
 * closes; a refused row stops either step. Tab index and position in grids_ are the same number,
 * which current_ and closeEvent rely on.
 */
#include "tables/tab01.h"

#include "session/session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One tab: the database table, the tab caption, the name given to the grid and the column its rows
// are sorted by.
struct ProductionTable {
    QString table;
    QString tab;
    QString grid;
    QString order;
};

// In the order of the tabs.
const QList<ProductionTable>& productionTables()
{
    static const QList<ProductionTable> tables{
        {u"facolta"_s, u"Facoltà"_s, u"DBGrid3"_s, u"codice"_s},
        {u"corsodl"_s, u"Corsi di L"_s, u"DBGrid1"_s, u"codice"_s},
        {u"insegnamenti"_s, u"Insegnamenti"_s, u"DBGrid6"_s, u"descrizione"_s},
        {u"tipo"_s, u"Tipo"_s, u"DBGrid4"_s, u"codice"_s},
        {u"dipartimenti"_s, u"Dipartimenti"_s, u"DBGrid5"_s, u"codice"_s},
        {u"universita"_s, u"Università"_s, u"DBGrid2"_s, u"codice"_s},
        {u"collane"_s, u"Collane"_s, u"DBGrid7"_s, u"descrizione"_s},
        {u"aree"_s, u"Area"_s, u"DBGrid8"_s, u"descrizione"_s},
    };
    return tables;
}

} // namespace

Tab01::Tab01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"tab01"_s)
{
    setWindowTitle(u"Gestione Tabelle Produzione"_s);
    tab1 = new QTabWidget(this);
    tab1->setObjectName(u"tab1"_s);
    for (const ProductionTable& p : productionTables()) {
        TableGrid::Config c;
        c.table = p.table;
        c.orderBy = {p.order};
        c.gridName = p.grid;
        // `collane` has a third column, `note`, and so needs a third width.
        c.widthsTwips = p.table == u"collane" ? QList<int>{600, 4200, 4200} : QList<int>{1000, 4700};
        auto* grid = new TableGrid(this, c, tab1);
        // Appended in the same pass as addTab, which keeps grids_ in tab order; a tab added
        // elsewhere would break the match.
        grids_.append(grid);
        tab1->addTab(grid, p.tab);
    }
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Command4 = new QPushButton(u"Uscita"_s, this);
    Command4->setObjectName(u"Command4"_s);
    Command9 = new QPushButton(u"Uscita"_s, this);
    Command9->setObjectName(u"Command9"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    for (QPushButton* b : {Command4, Command9}) {
        b->setToolTip(u"Uscita programma"_s);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tab1, 1);
    layout->addLayout(buttons);
    resize(800, 500);

    // A row left half-edited in one tab is written before another tab shows.
    connect(tab1, &QTabWidget::currentChanged, this, [this](int index) {
        // The signal arrives after the switch, so current_ still names the tab being left while
        // index is the new one.
        if (index == current_) return;
        if (!grids_.at(current_)->submitRow()) {
            QSignalBlocker block(tab1);
            tab1->setCurrentIndex(current_);
            return;
        }
        current_ = index;
    });
}

TableGrid* Tab01::grid(const QString& table) const
{
    for (TableGrid* g : grids_)
        if (g->config().table == table) return g;
    // Null for a table that has no tab here, so callers must check.
    return nullptr;
}

void Tab01::prepare(const OpenRequest&)
{
    Label2->setText(session().des_utente.str());
    for (TableGrid* g : grids_) g->load();
}

void Tab01::closeEvent(QCloseEvent* event)
{
    for (int i = 0; i < grids_.size(); ++i) {
        // The first grid that refuses its row cancels the close; the grids before it have already
        // submitted theirs.
        if (!grids_[i]->submitRow()) {
            tab1->setCurrentIndex(i);
            event->ignore();
            return;
        }
    }
    FormWindow::closeEvent(event);
}

TableGridWindow::Config tab05Config()
{
    TableGridWindow::Config c;
    c.name = u"tab05"_s;
    c.caption = u"Sigle Nazioni"_s;
    c.table = u"nazioni"_s;
    c.orderBy = {u"sigla"_s};
    c.widthsTwips = {800, 3500};
    // The `sigla` column itself is declared five characters wide, so the shorter limit has to be
    // set on the grid.
    c.maxLengths = {{u"sigla"_s, 2}};   // customers keep two characters
    c.exitButtons = {u"Command1"_s, u"Command2"_s};
    return c;
}
