#include "ui/tablegrid.h"

#include "core/currency.h"
#include "db/database.h"
#include "db/schema.h"
#include "shell/session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

bool isDuplicate(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == u"2067" || code == u"1555" || code == u"23505";
}

// The grid's model: every failed write is announced, so the window can say
// why in Italian instead of losing the row silently.
class GridModel : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;
    std::function<void(bool)> onSubmit;
    std::function<bool()> canSubmit;   // false: the row stays unwritten (the check said why)
    bool submit() override
    {
        if (canSubmit && !canSubmit()) return false;
        const bool ok = QSqlTableModel::submit();
        if (onSubmit && (ok || lastError().isValid())) onSubmit(ok);
        return ok;
    }
};

// Money and dates shown and typed as the shop writes them.
class KindDelegate : public QStyledItemDelegate {
public:
    KindDelegate(const Table* table, QSqlTableModel* model, QMap<QString, int> maxLengths, QObject* parent)
        : QStyledItemDelegate(parent), table_(table), model_(model), maxLengths_(std::move(maxLengths)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString name = model_->record().fieldName(index.column());
            int limit = 0;
            if (const Column* c = table_ ? table_->column(name) : nullptr; c && c->type == ColumnType::Text)
                limit = c->size;
            for (auto it = maxLengths_.cbegin(); it != maxLengths_.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0 && (limit == 0 || it.value() < limit))
                    limit = it.value();
            if (limit > 0) line->setMaxLength(limit);
        }
        return editor;
    }

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return QStyledItemDelegate::displayText(value, locale);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text = shown(index);
        if (kind(index) == ColumnType::Currency) o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        QStyledItemDelegate::paint(painter, o, QModelIndex());
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && special(index)) {
            line->setText(shown(index));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || !special(index)) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString t = line->text().trimmed();
        if (t.isEmpty()) {
            model->setData(index, QVariant());
            return;
        }
        if (kind(index) == ColumnType::Currency) {
            if (auto c = Currency::parse(t)) model->setData(index, qlonglong(c->units()));
        } else if (auto d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); d.isValid()) {
            model->setData(index, d);
        }
    }

private:
    ColumnType kind(const QModelIndex& index) const
    {
        if (!table_) return ColumnType::Text;
        const Column* c = table_->column(model_->record().fieldName(index.column()));
        return c ? c->type : ColumnType::Text;
    }
    bool special(const QModelIndex& index) const
    {
        const ColumnType k = kind(index);
        return k == ColumnType::Currency || k == ColumnType::Date;
    }
    QString shown(const QModelIndex& index) const
    {
        const QVariant v = index.data(Qt::EditRole);
        if (v.isNull()) return QString();
        switch (kind(index)) {
        case ColumnType::Currency: return Currency::fromUnits(v.toLongLong()).format(u"#,###,##0.00##");
        case ColumnType::Date: {
            const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
        }
        default: return v.toString();
        }
    }
    const Table* table_;
    QSqlTableModel* model_;
    QMap<QString, int> maxLengths_;
};

} // namespace

TableGrid::TableGrid(FormWindow* window, Config config, QWidget* parent)
    : QWidget(parent), window_(window), config_(std::move(config))
{
    grid_ = new QTableView(this);
    grid_->setObjectName(config_.gridName);
    grid_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);

    auto* model = new GridModel(this, window_->session().dati()->connection());
    model->onSubmit = [this](bool ok) {
        if (ok)
            pendingNew_ = -1;
        else
            reportFailure();
    };
    model->canSubmit = [this] { return !keyMissing(); };
    model_ = model;
    model_->setEditStrategy(QSqlTableModel::OnRowChange);
    model_->setTable(config_.table);
    QStringList filter;
    for (auto it = config_.fixed.cbegin(); it != config_.fixed.cend(); ++it)
        filter.append(QStringLiteral("%1 = %2").arg(it.key()).arg(it.value()));   // numbers of the session only
    model_->setFilter(filter.join(QStringLiteral(" AND ")));
    if (!config_.orderBy.isEmpty()) {
        const int col = model_->record().indexOf(config_.orderBy.first());
        if (col >= 0) model_->setSort(col, Qt::AscendingOrder);
    }
    connect(model_, &QSqlTableModel::primeInsert, this, [this](int, QSqlRecord& record) {
        for (auto it = config_.fixed.cbegin(); it != config_.fixed.cend(); ++it) record.setValue(it.key(), it.value());
    });
    grid_->setModel(model_);
    grid_->setItemDelegate(new KindDelegate(declaration(), model_, config_.maxLengths, this));
    for (auto it = config_.fixed.cbegin(); it != config_.fixed.cend(); ++it)
        grid_->setColumnHidden(model_->record().indexOf(it.key()), true);
}

const Table* TableGrid::declaration() const
{
    return window_->session().schema.table(config_.table);
}

void TableGrid::load()
{
    if (model_->isDirty()) return;   // a row being edited stays as it is
    if (!model_->select())
        window_->mostra_msg(
            QStringLiteral("ATTENZIONE !!! Archivio %1 non leggibile.\n%2").arg(config_.table, model_->lastError().text()),
            Msg::Critical);
    for (int i = 0; i < config_.widthsTwips.size() && i < model_->columnCount(); ++i)
        grid_->setColumnWidth(i, config_.widthsTwips[i] / 15);
}

void TableGrid::reportFailure()
{
    const QSqlError e = model_->lastError();
    if (isDuplicate(e))
        window_->mostra_msg(QStringLiteral("ATTENZIONE !!! Il codice inserito esiste già: la riga non è stata salvata. "
                                           "Correggere il codice ..."),
                            Msg::Exclamation);
    else
        window_->mostra_msg(QStringLiteral("ATTENZIONE !!! La riga non è stata salvata.\n%1").arg(e.text()),
                            Msg::Exclamation);
}

bool TableGrid::keyMissing()
{
    const Table* t = declaration();
    if (!t) return false;
    for (int row = 0; row < model_->rowCount(); ++row) {
        bool dirty = false;
        for (int col = 0; col < model_->columnCount() && !dirty; ++col) dirty = model_->isDirty(model_->index(row, col));
        if (!dirty) continue;
        for (const QString& key : t->key()) {
            const QVariant v = model_->data(model_->index(row, model_->record().indexOf(key)), Qt::EditRole);
            if (v.isNull() || v.toString().trimmed().isEmpty()) {
                window_->mostra_msg(QStringLiteral("ATTENZIONE !!! Inserire il codice: la riga non è stata salvata."),
                                    Msg::Exclamation);
                return true;
            }
        }
    }
    return false;
}

bool TableGrid::submitRow()
{
    if (!model_->isDirty()) return true;
    if (keyMissing()) return false;
    if (model_->submitAll()) {
        pendingNew_ = -1;
        return true;
    }
    reportFailure();
    return false;
}

void TableGrid::addRow()
{
    if (config_.rowsFixed || !submitRow()) return;
    const int row = model_->rowCount();
    model_->insertRow(row);
    pendingNew_ = row;
    int first = 0;
    while (first < model_->columnCount() && grid_->isColumnHidden(first)) ++first;
    grid_->setCurrentIndex(model_->index(row, first));
    grid_->edit(grid_->currentIndex());
}

void TableGrid::deleteRow()
{
    const QModelIndex current = grid_->currentIndex();
    if (config_.rowsFixed || !current.isValid()) return;
    const int row = current.row();
    if (model_->isDirty()) {
        // An unsaved change goes first; a row never written simply goes away.
        const bool wasNew = row == pendingNew_;
        model_->revertAll();
        pendingNew_ = -1;
        if (wasNew) return;
    }
    if (window_->mostra_msg(QStringLiteral("ATTENZIONE ! ! !. Sei sicuro di voler cancellare questa riga ?"), Msg::YesNo)
        != Msg::AnswerYes)
        return;
    if (const Table* t = declaration(); t && t->key().size() == 1) {
        const QVariant key = model_->record(row).value(t->key().first());
        try {
            if (referenceInUse(*window_->session().dati(), window_->session().schema, config_.table, key)) {
                window_->mostra_msg(
                    config_.inUseMessage.isEmpty()
                        ? QStringLiteral("ATTENZIONE !!! Questo codice non può essere eliminato perchè è usato in altri archivi ...")
                        : config_.inUseMessage,
                    Msg::Exclamation);
                return;
            }
        } catch (const DbError& e) {
            window_->mostra_msg(e.fullText(), Msg::Ok, QStringLiteral("Error!"));
            return;
        }
    }
    model_->removeRow(row);
    if (!model_->submitAll()) {
        reportFailure();
        model_->revertAll();
    }
    model_->select();
}

bool TableGrid::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is being edited its editor takes the keys, not the grid.
    if (watched == grid_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteRow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TableGridWindow::TableGridWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name)
{
    setWindowTitle(config.caption);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    table_ = new TableGrid(this, config, this);
    nuovaRiga = new QPushButton(QStringLiteral("Nuova riga"), this);
    nuovaRiga->setObjectName(QStringLiteral("nuovaRiga"));
    eliminaRiga = new QPushButton(QStringLiteral("Elimina riga"), this);
    eliminaRiga->setObjectName(QStringLiteral("eliminaRiga"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2, 1);
    buttons->addWidget(nuovaRiga);
    buttons->addWidget(eliminaRiga);
    Command1 = nullptr;
    for (const QString& name : config.exitButtons) {
        auto* exit = new QPushButton(QStringLiteral("Uscita"), this);
        exit->setObjectName(name);
        exit->setToolTip(QStringLiteral("Uscita programma"));
        if (!Command1) Command1 = exit;
        buttons->addWidget(exit);
        connect(exit, &QPushButton::clicked, this, &QWidget::close);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(800, 500);

    if (config.rowsFixed) {
        nuovaRiga->hide();
        eliminaRiga->hide();
    }
    connect(nuovaRiga, &QPushButton::clicked, table_, &TableGrid::addRow);
    connect(eliminaRiga, &QPushButton::clicked, table_, &TableGrid::deleteRow);
}

void TableGridWindow::prepare(const OpenRequest&)
{
    Label2->setText(session().des_utente.str());
    table_->load();
}

void TableGridWindow::closeEvent(QCloseEvent* event)
{
    if (!table_->submitRow()) {
        event->ignore();
        return;
    }
    FormWindow::closeEvent(event);
}
