#include "shell/numeratori.h"

#include "core/clock.h"
#include "db/database.h"
#include "shell/counters.h"
#include "shell/session.h"
#include "ui/registry.h"

#include <QHBoxLayout>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class ReadOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

} // namespace

CounterGridWindow::CounterGridWindow(Session& session, WindowRegistry& registry, const Config& config, Options options)
    : TableGridWindow(session, registry, config), options_(std::move(options))
{
    auto* readOnly = new ReadOnlyDelegate(this);
    for (const QString& column : options_.readOnly) {
        const int i = model()->record().indexOf(column);
        if (i >= 0) grid()->setItemDelegateForColumn(i, readOnly);
    }
    if (options_.rowsFixed) {
        nuovaRiga->hide();
        eliminaRiga->hide();
    }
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
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(crea, &QPushButton::clicked, this, &CounterGridWindow::creaNumeratori);
}

void CounterGridWindow::creaNumeratori()
{
    if (!submitRow()) return;   // a template row being edited goes in first
    Session& s = session();
    const bool registers = options_.creates == Creates::Registers;
    qint16& anno = registers ? s.anno_contabile2 : s.anno_contabile;
    if (anno == 0) anno = qint16(s.clock.today().year());
    try {
        Database& db = *s.dati();
        NumberCounters counters = registers ? NumberCounters::registers(db) : NumberCounters::documents(db);
        counters.createYear(s.cod_utente, anno);
    } catch (const DbError& e) {
        mostra_msg(e.fullText(), Msg::Ok, u"Error!"_s);
        return;
    }
    grid()->hide();
    Label3->show();
}

namespace {

TableGridWindow::Config gridConfig(const char* name, const QString& caption, const QString& table,
                                   const QString& orderBy, QList<int> widths)
{
    TableGridWindow::Config c;
    c.name = QString::fromLatin1(name);
    c.caption = caption;
    c.table = table;
    c.orderBy = {orderBy};
    c.widthsTwips = std::move(widths);
    return c;
}

// The counters of the company and year: both columns hidden, the rows only changed.
TableGridWindow::Config yearRows(TableGridWindow::Config c, const Session& s, qint16 anno)
{
    c.fixed = {{u"codutente"_s, s.cod_utente}, {u"anno"_s, anno}};
    return c;
}

} // namespace

void registerCounterWindows(WindowRegistry& registry)
{
    using Options = CounterGridWindow::Options;
    using Creates = CounterGridWindow::Creates;
    // Fields of `numeri`: codutente, anno, tipo, descrizione, ultnum.
    registry.add(u"num01"_s, [](Session& s, WindowRegistry& r) {
        const auto c = yearRows(gridConfig("num01", u"Numeratori"_s, u"numeri"_s, u"tipo"_s, {0, 0, 600, 3200, 900}),
                                s, s.anno_contabile);
        return new CounterGridWindow(s, r, c, Options{{u"tipo"_s, u"descrizione"_s}, true, Creates::Nothing});
    });
    registry.add(u"num02"_s, [](Session& s, WindowRegistry& r) {
        const auto c = gridConfig("num02", u" Crea Numeratori"_s, u"numtipo"_s, u"tipo"_s, {600, 4500});
        return new CounterGridWindow(s, r, c, Options{{}, false, Creates::DocumentCounters});
    });
    // Fields of `pregistri`: codutente, codice, anno, descrizione, ultnum, then
    // the register's kind, VAT account and posting causes, which can be changed.
    registry.add(u"pnu01"_s, [](Session& s, WindowRegistry& r) {
        const auto c = yearRows(gridConfig("pnu01", u"Numeratori"_s, u"pregistri"_s, u"tipo"_s, {0, 600, 0, 3200, 900}),
                                s, s.anno_contabile2);
        return new CounterGridWindow(s, r, c, Options{{u"codice"_s, u"descrizione"_s}, true, Creates::Nothing});
    });
    registry.add(u"pnu02"_s, [](Session& s, WindowRegistry& r) {
        const auto c = gridConfig("pnu02", u" Crea Numeratori"_s, u"pnumtipo"_s, u"tipo"_s, {600, 4500});
        return new CounterGridWindow(s, r, c, Options{{u"tipo"_s, u"descrizione"_s}, true, Creates::Registers});
    });
}
