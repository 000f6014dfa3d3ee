/*
 * Builds the four counter windows from one table of definitions and one grid class.
 * registerCounterWindows gives the registry a factory for each definition; the factory turns it
 * into a grid configuration, filtered by the session's company and year except for templates, and
 * creates the window. On the template windows the constructor adds a button whose click runs
 * creaNumeratori, which makes a year's counters through NumberCounters and then swaps the grid for
 * a message.
 */
#include "shell/numeratori.h"

#include "core/clock.h"
#include "db/database.h"
#include "common/counters.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QHBoxLayout>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returning no editor blocks typing in a column while its cells still show their values.
class ReadOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

} // namespace

CounterGridWindow::CounterGridWindow(Session& session, WindowRegistry& registry, const Config& config, Options options)
    : TableGridWindow(session, registry, config), options_(std::move(options))
{
    // One delegate serves every read-only column. A view does not own its delegates, so the window
    // is made its parent and deletes it.
    auto* readOnly = new ReadOnlyDelegate(this);
    for (const QString& column : options_.readOnly) {
        // A column the table does not have gives -1 and is skipped.
        const int i = model()->record().indexOf(column);
        if (i >= 0) grid()->setItemDelegateForColumn(i, readOnly);
    }
    // The correcting windows stop here, so crea and Label3 stay null in them.
    if (options_.creates == Creates::Nothing) return;

    // The template windows: Command1 makes the counters, Command2 closes.
    Command1->setObjectName(u"Command2"_s);
    crea = new QPushButton(u"Crea Numeratori"_s, this);
    crea->setObjectName(u"Command1"_s);
    Label3 = new QLabel(u"I numeratori per il nuovo anno sono stati creati..."_s, this);
    Label3->setObjectName(u"Label3"_s);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->hide();
    auto* row = new QHBoxLayout;
    row->addWidget(Label3, 1);
    row->addWidget(crea);
    // The cast is unchecked: it relies on the base class having installed a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(crea, &QPushButton::clicked, this, &CounterGridWindow::creaNumeratori);
}

void CounterGridWindow::creaNumeratori()
{
    if (!submitRow()) return;   // a template row being edited goes in first
    Session& s = session();
    const bool registers = options_.creates == Creates::Registers;
    // A reference, so a year filled in below is stored in the session itself. With anno_contabile2
    // at 0 in 2025, pnu02 sets it to 2025, and a pnu01 opened afterwards filters on 2025.
    qint16& anno = registers ? s.anno_contabile2 : s.anno_contabile;
    if (anno == 0) anno = qint16(s.clock.today().year());
    const bool created = attempt([&] {
        Database& db = *s.dati();
        NumberCounters counters = registers ? NumberCounters::registers(db) : NumberCounters::documents(db);
        counters.createYear(s.cod_utente, anno);
    });
    // After a failure the grid stays visible and the message hidden, so the user can try again.
    if (!created) return;
    grid()->hide();
    Label3->show();
}

namespace {

// What tells the four windows apart.
struct CounterWindow {
    const char* name;
    const char* caption;
    const char* table;
    // One width for each table column, in the table's order; codutente and anno get 0.
    QList<int> widthsTwips;
    // Chooses the filter: none for Template, anno_contabile for WorkingYear, anno_contabile2 for
    // LedgerYear.
    enum Rows { Template, WorkingYear, LedgerYear } rows;
    CounterGridWindow::Options options;
};

const QList<CounterWindow>& counterWindows()
{
    using Creates = CounterGridWindow::Creates;
    // Static because the factories keep references to these elements and run long after
    // registration.
    static const QList<CounterWindow> windows{
        // Fields of `numeri`: codutente, anno, tipo, descrizione, ultnum.
        {"num01", "Numeratori", "numeri", {0, 0, 600, 3200, 900}, CounterWindow::WorkingYear,
         {{u"tipo"_s, u"descrizione"_s}, true, Creates::Nothing}},
        {"num02", " Crea Numeratori", "numtipo", {600, 4500}, CounterWindow::Template,
         {{}, false, Creates::DocumentCounters}},
        // Fields of `pregistri`: codutente, codice, anno, descrizione, ultnum,
        // then the register's kind, VAT account and posting causes, which can be changed.
        {"pnu01", "Numeratori", "pregistri", {0, 600, 0, 3200, 900}, CounterWindow::LedgerYear,
         {{u"codice"_s, u"descrizione"_s}, true, Creates::Nothing}},
        {"pnu02", " Crea Numeratori", "pnumtipo", {600, 4500}, CounterWindow::Template,
         {{u"tipo"_s, u"descrizione"_s}, true, Creates::Registers}},
    };
    return windows;
}

} // namespace

void registerCounterWindows(WindowRegistry& registry)
{
    for (const CounterWindow& def : counterWindows()) {
        // The body runs when a window is made, so company and year are those of the session at
        // that moment, not at registration.
        registry.add(QString::fromLatin1(def.name), [&def](Session& s, WindowRegistry& r) {
            TableGridWindow::Config c;
            c.name = QString::fromLatin1(def.name);
            c.caption = QString::fromLatin1(def.caption);
            c.table = QString::fromLatin1(def.table);
            c.orderBy = {u"tipo"_s};
            c.widthsTwips = def.widthsTwips;
            c.rowsFixed = def.options.rowsFixed;
            // The counters of the company and year only: both columns hidden.
            if (def.rows != CounterWindow::Template)
                c.fixed = {{u"codutente"_s, s.cod_utente},
                           {u"anno"_s, def.rows == CounterWindow::WorkingYear ? s.anno_contabile : s.anno_contabile2}};
            return new CounterGridWindow(s, r, c, def.options);
        });
    }
}
