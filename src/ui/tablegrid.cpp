/*
 * Shows one database table in a grid and writes it back a row at a time, when the cursor leaves a
 * changed row or when submitRow() is called. GridModel holds and writes the rows, TableGridRows
 * puts an empty row below them, FootGridView turns editing there into a real row through
 * TableGrid::startRow(), and KindDelegate converts amounts and dates to text and back. The pieces
 * share pendingNew_, the row inserted but not yet written (-1 for none), while starting_ and
 * removing_ hold back writes as rows come and go. Nothing is read before load(). TableGridWindow
 * puts the grid in a window that loads it on each opening and refuses to close while a row cannot
 * be written.
 */
#include "ui/tablegrid.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "db/database.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/listing.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

bool isDuplicate(const QSqlError& e)
{
    // The driver gives its code as text, so it is compared as text. A code not listed here gets
    // the general failure message in reportFailure().
    const QString code = e.nativeErrorCode();
    return code == u"2067" || code == u"1555" || code == u"23505";
}

// The grid's model: every failed write is announced, so the window can say
// why in Italian instead of losing the row silently.
class GridModel : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;
    // Told the result of a write made through submit(), as when the cursor changes row. A direct
    // submitAll() does not pass here, so submitRow() clears pendingNew_ and reports for itself.
    std::function<void(bool)> onSubmit;
    std::function<bool()> canSubmit;   // false: the row stays unwritten (the check said why)
    bool submit() override
    {
        // The check comes before the base class, which would otherwise send the row to the
        // database at once. False tells the caller that nothing was written.
        if (canSubmit && !canSubmit()) return false;
        const bool ok = QSqlTableModel::submit();
        // A failure with no database error behind it is not announced, as there would be no reason
        // to show.
        if (onSubmit && (ok || lastError().isValid())) onSubmit(ok);
        return ok;
    }
};

} // namespace

// The rows of the table and, below them, the empty row where a new row is
// typed. The empty row is no row of the table until an editor opens on it:
// the grid then makes it one (TableGrid::startRow) and a new empty row shows
// below.
class TableGridRows : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // False for a grid of fixed rows: there is then no empty row, and the proxy shows just the
    // source rows.
    bool enabled = true;

    // Always one past the last source row: with 5 rows in the table the foot is row 5. Inserting a
    // source row at 5 makes that row real and moves the foot to 6.
    int foot() const { return sourceModel()->rowCount(); }
    bool isFoot(const QModelIndex& i) const { return enabled && i.isValid() && i.model() == this && i.row() == foot(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : sourceModel()->rowCount() + (enabled ? 1 : 0);
    }
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override
    {
        // Answered from this model's own count, since the source of an empty table has no rows
        // while the grid still has the foot to show.
        return !parent.isValid() && rowCount() > 0;
    }
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        // The foot has no source index to be built from, so its index is made here. For other rows
        // the base class maps to the source.
        if (!parent.isValid() && enabled && row == foot() && column >= 0 && column < columnCount())
            return createIndex(row, column);
        return QIdentityProxyModel::index(row, column, parent);
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        return isFoot(child) ? QModelIndex() : QIdentityProxyModel::parent(child);
    }
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override
    {
        // Goes through index() so that the foot can be reached from a table row and the other way
        // round.
        return index(row, column, idx.parent());
    }
    QModelIndex mapToSource(const QModelIndex& proxy) const override
    {
        // An invalid source index marks the foot as belonging to no record. Code that maps indexes
        // must expect it.
        return isFoot(proxy) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxy);
    }
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override
    {
        return isFoot(i) ? QVariant() : QIdentityProxyModel::data(i, role);
    }
    bool setData(const QModelIndex& i, const QVariant& value, int role = Qt::EditRole) override
    {
        // Values are refused on the foot: a row has to be started first, so that the source has a
        // record to hold them.
        return !isFoot(i) && QIdentityProxyModel::setData(i, value, role);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        // Editable although it has no record, because the view would otherwise refuse to open an
        // editor there.
        return isFoot(i) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : QIdentityProxyModel::flags(i);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Vertical && enabled && section == foot())
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("*")) : QVariant();
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

namespace {

// A grid whose editing on the empty foot row first makes it a new row.
class FootGridView : public QTableView {
public:
    FootGridView(TableGridRows* rows, std::function<QModelIndex(int column)> startRow, QWidget* parent)
        : QTableView(parent), rows_(rows), startRow_(std::move(startRow)) {}

    // What is typed in a cell still being edited goes into its row.
    void commitEditing()
    {
        // Without an open editor there is nothing to take over, and the values already in the
        // model stay as they are.
        if (state() != EditingState) return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            // NoHint closes the editor without moving the cursor or submitting the model, so
            // submitRow() keeps control of when the row is written.
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (rows_->isFoot(index) && state() != EditingState && opensEditor(trigger)) {
            // The row must exist before the editor opens, or the editor would be tied to the foot,
            // which takes no data. An invalid cell means the previous row could not be written or
            // the insertion failed, and then no editor opens.
            const QModelIndex cell = startRow_(index.column());
            // Trigger and event are passed on to the new cell, so the key that started the row is
            // also the first one its editor receives.
            return cell.isValid() && QTableView::edit(cell, trigger, event);
        }
        return QTableView::edit(index, trigger, event);
    }

private:
    // Whether the trigger opens an editor at once (a click on a selected cell
    // opens it later, through here again).
    bool opensEditor(EditTrigger trigger) const
    {
        // AllEditTriggers is what the public edit(index) passes, as addRow() does. A trigger the
        // grid does not accept must not get past here, or it would insert a row that no editor
        // opens on.
        return trigger == AllEditTriggers || (trigger != SelectedClicked && (editTriggers() & trigger));
    }
    TableGridRows* rows_;
    std::function<QModelIndex(int column)> startRow_;
};

// Money and dates shown and typed as the shop writes them.
class KindDelegate : public QStyledItemDelegate {
public:
    // The table declaration may be null: each column then counts as text. The model is the source
    // model, whose column numbers are the same as the proxy's.
    KindDelegate(const Table* table, QSqlTableModel* model, QMap<QString, int> maxLengths, QObject* parent)
        : QStyledItemDelegate(parent), table_(table), model_(model), maxLengths_(std::move(maxLengths)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QString name = model_->record().fieldName(index.column());
            // 0 means no limit. The smaller of the declared size and the configured length wins:
            // size 10 with a configured 6 gives 6, with a configured 20 it stays 10.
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
        // Set after initStyleOption(), which fills the text from the model's display value and
        // would overwrite this one.
        o.text = shown(index);
        if (kind(index) == ColumnType::Currency) o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        QStyledItemDelegate::paint(painter, o, QModelIndex());
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && special(index)) {
            const QVariant v = index.data(Qt::EditRole);
            // An amount is edited as the reader reads it back: no points parting thousands.
            line->setText(kind(index) == ColumnType::Currency && !v.isNull()
                              ? boxText(Currency::fromUnits(v.toLongLong()), NumberKind::Amount)
                              : shown(index));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Turns the typed text back into the stored form. Empty text stores null; text that cannot be
    // read as an amount or a date leaves the cell's value as it was.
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
            // Amounts are stored as whole currency units, the same number that
            // Currency::fromUnits() reads in shown() and setEditorData().
            if (auto c = typedAmount(t)) model->setData(index, qlonglong(c->units()));
        } else if (auto d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); d.isValid()) {
            model->setData(index, d);
        }
    }

private:
    ColumnType kind(const QModelIndex& index) const
    {
        // Undeclared tables and columns are treated as text, so they pass through the standard
        // delegate code.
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
            // A date may arrive as a QDate or as text. Of text the first ten characters are read:
            // "2024-03-05T00:00:00" gives 2024-03-05, shown as 05/03/2024. Text that is no date is
            // shown unchanged.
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

// The order matters: the table is set before its filter and sort, because the sort column is
// looked up in the table's record, and the grid gets its model before columns are fitted and
// hidden.
TableGrid::TableGrid(FormWindow* window, Config config, QWidget* parent)
    : QWidget(parent), window_(window), config_(std::move(config))
{
    auto* model = new GridModel(this, window_->session().dati()->connection());
    model->onSubmit = [this](bool ok) {
        if (ok)
            pendingNew_ = -1;
        else
            reportFailure();
    };
    // A new row left empty is the empty foot row again, not a row to write.
    model->canSubmit = [this] { return !starting_ && !removing_ && !dropUntouchedNew() && !keyMissing(); };
    // The flags are tested first: while a row is being started or removed, the later checks would
    // drop the new row or complain about its missing key. An untouched new row is dropped before
    // the key check for the same reason, since its key is naturally empty.
    model_ = model;
    model_->setEditStrategy(QSqlTableModel::OnRowChange);
    model_->setTable(config_.table);
    QStringList filter;
    // Fixed columns limit the grid to the rows holding these values: x fixed to 1 and y to 2 gives
    // "x = 1 AND y = 2". The values go into the text unquoted.
    for (auto it = config_.fixed.cbegin(); it != config_.fixed.cend(); ++it)
        filter.append(QStringLiteral("%1 = %2").arg(it.key()).arg(it.value()));   // numbers of the session only
    model_->setFilter(filter.join(QStringLiteral(" AND ")));
    if (!config_.orderBy.isEmpty()) {
        const int col = model_->record().indexOf(config_.orderBy.first());
        if (col >= 0) model_->setSort(col, Qt::AscendingOrder);
    }
    // A new row gets the fixed values as it is inserted. Without them it would be written outside
    // the filter and be gone at the next reading.
    connect(model_, &QSqlTableModel::primeInsert, this, [this](int, QSqlRecord& record) {
        for (auto it = config_.fixed.cbegin(); it != config_.fixed.cend(); ++it) record.setValue(it.key(), it.value());
    });
    // A new row dropped (Esc, or the table read again) is no longer pending.
    // While rows go, the cursor moving off them writes nothing: these
    // handlers run before the grid hears of the change.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        removing_ = true;
        if (pendingNew_ >= first && pendingNew_ <= last) pendingNew_ = -1;
    });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { removing_ = false; });
    // A reset renumbers the rows, so a remembered row number would point at the wrong one.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { pendingNew_ = -1; });

    rows_ = new TableGridRows(this);
    // Set before the source model is attached, so that the row count is right from the first time
    // the view asks.
    rows_->enabled = !config_.rowsFixed;
    rows_->setSourceModel(model_);
    grid_ = new FootGridView(rows_, [this](int column) { return startRow(column); }, this);
    grid_->setObjectName(config_.gridName);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    // Lets eventFilter() see the Delete key before the grid does.
    grid_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    grid_->setModel(rows_);
    fitColumns(grid_);
    grid_->setItemDelegate(new KindDelegate(declaration(), model_, config_.maxLengths, this));
    // The fixed columns are the same on each row, so they are hidden. dropUntouchedNew() relies on
    // this to leave them out of its test.
    for (auto it = config_.fixed.cbegin(); it != config_.fixed.cend(); ++it)
        grid_->setColumnHidden(model_->record().indexOf(it.key()), true);
}

const Table* TableGrid::declaration() const
{
    return window_->session().schema.table(config_.table);
}

void TableGrid::load()
{
    // An inserted row counts as dirty at once, so opening the window again does not discard a new
    // row or an unsaved change either.
    if (model_->isDirty()) return;   // a row being edited stays as it is
    if (!model_->select())
        window_->mostra_msg(
            QStringLiteral("ATTENZIONE !!! Archivio %1 non leggibile.\n%2")
                .arg(config_.table, window_->told(DbError::of(model_->lastError()))),
            Msg::Critical);
    // Every row, so that the empty row for a new one is at the real foot.
    while (model_->canFetchMore()) model_->fetchMore();
    // Widths follow the table's column order; surplus widths are ignored, and columns without one
    // keep the width they have.
    for (int i = 0; i < config_.widthsTwips.size() && i < model_->columnCount(); ++i)
        setListColumnWidth(grid_, i, config_.widthsTwips[i]);
}

QModelIndex TableGrid::footIndex(int column) const
{
    return rows_->enabled ? rows_->index(rows_->foot(), column) : QModelIndex();
}

// Makes the foot a real row and returns its cell in the given column, or an invalid index when
// rows are fixed, the row in hand cannot be written or the insertion fails.
QModelIndex TableGrid::startRow(int column)
{
    // The row in hand is written first, because with the on-row-change strategy the model refuses
    // to insert while another row is unsaved.
    if (config_.rowsFixed || !submitRow()) return QModelIndex();
    const int row = model_->rowCount();
    if (!model_->insertRow(row)) return QModelIndex();
    pendingNew_ = row;
    // The cursor goes from the empty row, now below, to the new one: a move
    // between rows that has nothing to write yet.
    const QModelIndex cell = rows_->index(row, column);
    // Moving the cursor makes the view submit the model. Unless this flag stops it, canSubmit
    // would find the new row still empty and drop it before its editor opens. The flag falls back
    // on leaving the function.
    const QScopedValueRollback starting(starting_, true);
    grid_->setCurrentIndex(cell);
    return cell;
}

// Removes the pending new row if nothing visible was typed in it, and returns true only then.
// Blanks count as nothing typed.
bool TableGrid::dropUntouchedNew()
{
    if (pendingNew_ < 0 || pendingNew_ >= model_->rowCount()) return false;
    for (int col = 0; col < model_->columnCount(); ++col) {
        // Hidden columns are the fixed ones, filled by primeInsert. Counting them would make a new
        // row look typed in from the start.
        if (grid_->isColumnHidden(col)) continue;
        const QVariant v = model_->data(model_->index(pendingNew_, col), Qt::EditRole);
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) return false;
    }
    // For a row never written, reverting takes it out of the model altogether.
    model_->revertRow(pendingNew_);
    pendingNew_ = -1;
    return true;
}

void TableGrid::reportFailure()
{
    const QSqlError e = model_->lastError();
    if (isDuplicate(e))
        window_->mostra_msg(QStringLiteral("ATTENZIONE !!! Il codice inserito esiste già: la riga non è stata salvata. "
                                           "Correggere il codice ..."),
                            Msg::Exclamation);
    else
        window_->mostra_msg(QStringLiteral("ATTENZIONE !!! La riga non è stata salvata.\n%1").arg(window_->told(DbError::of(e))),
                            Msg::Exclamation);
}

// Looks for an unsaved row with an empty key column and shows the message itself, so callers just
// stop on true. A table without a declaration is not checked.
bool TableGrid::keyMissing()
{
    const Table* t = declaration();
    if (!t) return false;
    for (int row = 0; row < model_->rowCount(); ++row) {
        bool dirty = false;
        // The model tells changes cell by cell; one changed cell is enough to have the row's key
        // checked.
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

// Writes the row in hand and returns true when nothing is left unsaved. False means the user has
// been told why and the row is still there to correct.
bool TableGrid::submitRow()
{
    // The open editor comes first: its text is not yet in the model, so a row with just that text
    // would be taken for untouched and dropped.
    static_cast<FootGridView*>(grid_)->commitEditing();
    dropUntouchedNew();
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
    if (config_.rowsFixed) return;
    // The editor opens on the first column the user can see, past the hidden fixed ones.
    int first = 0;
    while (first < model_->columnCount() && grid_->isColumnHidden(first)) ++first;
    const QModelIndex foot = footIndex(first);
    grid_->setCurrentIndex(foot);
    grid_->setFocus();
    // Opening an editor on the foot goes through FootGridView::edit(), which calls startRow(); no
    // row is inserted here.
    grid_->edit(foot);
}

void TableGrid::deleteRow()
{
    const QModelIndex current = grid_->currentIndex();
    if (config_.rowsFixed || !current.isValid() || rows_->isFoot(current)) return;
    const int row = current.row();
    if (model_->isDirty()) {
        // An unsaved change goes first; a row never written simply goes away.
        const bool wasNew = row == pendingNew_;
        // The question of whether the row was new is settled before this call, because reverting
        // removes the new row and the handler then sets pendingNew_ to -1.
        model_->revertAll();
        pendingNew_ = -1;
        if (wasNew) return;
    }
    // The second button, No, is the default, so Enter pressed by habit deletes nothing.
    if (window_->mostra_msg(QStringLiteral("ATTENZIONE ! ! !. Sei sicuro di voler cancellare questa riga ?"),
                             Msg::YesNo | Msg::DefaultButton2)
        != Msg::AnswerYes)
        return;
    // Use by other tables is looked up just for a key of one column; a row with a longer key goes
    // straight to deletion.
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
            // When the lookup itself fails, the row is kept, since it is not known whether other
            // tables use it.
            window_->showDbError(e);
            return;
        }
    }
    model_->removeRow(row);
    if (!model_->submitAll()) {
        reportFailure();
        // Takes back the deletion mark, so the refused row does not stay pending and block later
        // writes.
        model_->revertAll();
    }
    // After a deletion the model keeps a blank row in its place until the table is read again.
    model_->select();
}

bool TableGrid::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is being edited its editor takes the keys, not the grid.
    if (watched == grid_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteRow();
        // The key is used up here, so the grid does not handle it a second time.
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
        // Command1 is the first exit button configured, and stays null when none is. Each of them
        // closes the window through closeEvent().
        if (!Command1) Command1 = exit;
        buttons->addWidget(exit);
        connect(exit, &QPushButton::clicked, this, &QWidget::close);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(800, 500);

    if (config.rowsFixed) {
        // The buttons exist even when rows are fixed, so the pointers stay valid; they are just
        // not shown.
        nuovaRiga->hide();
        eliminaRiga->hide();
    }
    connect(nuovaRiga, &QPushButton::clicked, table_, &TableGrid::addRow);
    connect(eliminaRiga, &QPushButton::clicked, table_, &TableGrid::deleteRow);
}

// Runs at each opening through the registry, also when the window is already open, so the rows are
// read afresh unless one is unsaved.
void TableGridWindow::prepare(const OpenRequest&)
{
    Label2->setText(session().des_utente.str());
    table_->load();
}

void TableGridWindow::closeEvent(QCloseEvent* event)
{
    // A row that cannot be written keeps the window open for correction. close() then returns
    // false, which WindowRegistry::closeAll() counts as a window that stayed.
    if (!table_->submitRow()) {
        event->ignore();
        return;
    }
    FormWindow::closeEvent(event);
}
