/*
 * Runs a grid of typed lines under a header form and hands both to a save function together. Text
 * goes from the cell editor through LinesView::commitData into the model, which signals an edit,
 * new totals or a refusal; DocumentLines passes these to the change watch, the header and the
 * cursor. A refusal raised during a commit is held until the editor has closed, because showing it
 * opens a message and may start editing again. Saving first finishes the open editor, then checks
 * the header, then calls the save function.
 */
#include "ui/documentlines.h"

#include "session/session.h"
#include "ui/changewatch.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/formwindow.h"
#include "ui/listing.h"
#include "ui/recordform.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <utility>

namespace {

// A cell's editor: Enter is the grid's (not the next field's), numbers take
// "." as ",", text stops at its column's width.
class CellDelegate final : public QStyledItemDelegate {
public:
    CellDelegate(LinesModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    std::function<void()> enterPressed;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const LineColumn& c = model_->spec().columns.at(index.column());
            EntryManners::setOwnEnter(line);
            if (c.kind == LineColumn::Whole || c.kind == LineColumn::Money) {
                EntryManners::setDecimal(line);
                line->setAlignment(Qt::AlignRight);
            }
            if (c.kind == LineColumn::Text && c.maxLength > 0) line->setMaxLength(c.maxLength);
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        // The flag is raised before the base filter sees the key, because it is the base filter
        // that sets off the commit and close in which closeEditor reads the flag.
        if (event->type() == QEvent::KeyPress && enterPressed) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) enterPressed();
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    LinesModel* model_;
};

// The grid: what its editor held is taken by Enter, by leaving the cell or
// by finishEditing; a refusal met on the way is shown once the editor has
// closed (never over an editor half taken), and Enter then goes on to the
// next cell.
class LinesView final : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void(const Refusal&)> refuse;
    std::function<void()> nextCell;
    // Enter was pressed in the editor: its closing goes on to the next cell
    // (the grid also closes an editor when the cursor leaves its line).
    bool enterPressed = false;

    // Called by the model while the editor's text is being taken.
    bool takeRefusal(const Refusal& r)
    {
        // Outside a commit there is no closing editor to wait for, so the caller is told to show
        // the refusal at once.
        if (!committing_) return false;
        pending_ = r;
        return true;
    }
    bool editing() const { return state() == EditingState; }
    // Takes what the open editor holds, if any; false when it was refused.
    bool finishEditing()
    {
        QWidget* editor = editing() ? indexWidget(currentIndex()) : nullptr;
        if (!editor) return true;
        commitData(editor);
        // Read before closeEditor, which shows the pending refusal and empties it; afterwards a
        // refused cell would look accepted.
        const bool refused = pending_.has_value();
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return !refused;
    }

protected:
    void commitData(QWidget* editor) override
    {
        committing_ = true;
        QTableView::commitData(editor);
        committing_ = false;
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The flag is cleared on any close, so an Enter cannot carry over to a later editor. Only
        // a close that submits counts: Escape comes with another hint and moves nothing on. For an
        // Enter the view gets NoHint, since nextCell makes the move below.
        const bool enter = std::exchange(enterPressed, false) && hint == QAbstractItemDelegate::SubmitModelCache;
        QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
        if (pending_) {
            // Copied and emptied first: refuse() may open an editor on the refused cell, and that
            // editor's closing must not find the old refusal. A refusal also wins over Enter, so
            // the cursor does not move on from a cell that was turned down.
            const Refusal r = *pending_;
            pending_.reset();
            refuse(r);
        } else if (enter) {
            nextCell();
        }
    }

private:
    bool committing_ = false;
    std::optional<Refusal> pending_;
};

} // namespace

DocumentLines::DocumentLines(FormWindow* window, LinesSpec spec, QWidget* gridParent, const QString& gridName,
                             const QString& headerTable)
    : QObject(window), window_(window), header_(new RecordForm(window, headerTable)),
      watch_(new ChangeWatch(window, this))
{
    model_ = new LinesModel(std::move(spec), window->session().clock, this);
    connect(model_, &LinesModel::edited, watch_, &ChangeWatch::touch);
    // Lines loaded anew (a document shown, saved or read again) hold nothing unsaved.
    connect(model_, &QAbstractItemModel::modelReset, watch_, &ChangeWatch::settle);
    auto* view = new LinesView(gridParent);
    grid_ = view;
    grid_->setObjectName(gridName);
    grid_->setModel(model_);
    auto* delegate = new CellDelegate(model_, grid_);
    delegate->enterPressed = [view] { view->enterPressed = true; };
    grid_->setItemDelegate(delegate);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    const QList<LineColumn>& columns = model_->spec().columns;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].widthTwips > 0) setListColumnWidth(grid_, i, columns[i].widthTwips);
    grid_->installEventFilter(this);

    view->refuse = [this](const Refusal& r) { refuse(r); };
    view->nextCell = [this] { nextCell(); };
    connect(model_, &LinesModel::refused, this, [this, view](const Refusal& r) {
        if (!view->takeRefusal(r)) refuse(r);
    });
    connect(model_, &LinesModel::totalsChanged, header_, &RecordForm::showValues);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit linePicked(index.row());
    });
}

void DocumentLines::show(const QVariantMap& header, QList<QVariantMap> lines)
{
    // Header before lines: totals the model signals while taking the lines then land on the new
    // header instead of being overwritten by it.
    header_->show(header);
    model_->setLines(std::move(lines));
}

void DocumentLines::clear()
{
    header_->clear();
    model_->setLines({});
}

int DocumentLines::currentLine() const
{
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DocumentLines::setCurrentLine(int line)
{
    if (line < 0 || line >= model_->rowCount()) return;
    grid_->setCurrentIndex(model_->index(line, 0));
    grid_->scrollTo(model_->index(line, 0));
}

void DocumentLines::editCell(int line, int column)
{
    const QModelIndex index = model_->index(line, column);
    if (!index.isValid()) return;
    Form::bringForward(grid_);
    if (QWidget* open = grid_->indexWidget(index)) {
        open->setFocus();
        return;
    }
    grid_->setCurrentIndex(index);   // takes what an editor open elsewhere holds
    grid_->setFocus();
    if (model_->isEditable(line, column)) grid_->edit(index);
}

void DocumentLines::editLine(int line)
{
    for (int c = 0; c < model_->columnCount(); ++c)
        if (model_->isEditable(line, c)) return editCell(line, c);
    editCell(line, 0);
}

void DocumentLines::enterLines()
{
    // With no lines last is -1 and a line is inserted at 0; with three filled lines the new one
    // goes in at 3. A blank last line is used again, so repeated calls do not pile up empty lines.
    int last = model_->rowCount() - 1;
    if (last < 0 || !model_->isBlankLine(last)) last = model_->insertLine(model_->rowCount());
    editLine(last);
}

void DocumentLines::nextCell()
{
    const QModelIndex current = grid_->currentIndex();
    int line = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    for (; line < model_->rowCount(); ++line, column = -1)
        for (int c = column + 1; c < model_->columnCount(); ++c)
            if (model_->isEditable(line, c)) return editCell(line, c);
    // Past the last cell: a new line, unless the last one is still blank.
    if (model_->rowCount() > 0 && model_->isBlankLine(model_->rowCount() - 1)) return;
    enterLines();
}

void DocumentLines::insertLine()
{
    editLine(model_->insertLine(currentLine() < 0 ? model_->rowCount() : currentLine()));
}

void DocumentLines::deleteLine()
{
    const int at = currentLine();
    if (at < 0) return;
    if (!deleteQuestion_.isEmpty()
        && window_->mostra_msg(deleteQuestion_, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes)
        return;
    // Column and blankness are read before the removal, while the index still stands for the line
    // being deleted. A blank line holds nothing to save, so dropping it is no change.
    const int column = grid_->currentIndex().column();
    if (!model_->isBlankLine(at)) watch_->touch();
    model_->removeLine(at);
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(std::min(at, model_->rowCount() - 1), column));
}

void DocumentLines::moveLine(int by)
{
    const int at = currentLine();
    const int to = at + by;
    if (at < 0 || to < 0 || to >= model_->rowCount()) return;
    const int column = grid_->currentIndex().column();
    watch_->touch();
    model_->moveLine(at, to);
    grid_->setCurrentIndex(model_->index(to, column));
}

bool DocumentLines::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grid_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    // Keys an open cell did not take come up to the grid: they are the cell's.
    if (static_cast<LinesView*>(grid_)->editing()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QModelIndex current = grid_->currentIndex();
        if (current.isValid() && model_->isEditable(current.row(), current.column()))
            grid_->edit(current);
        else
            nextCell();
        return true;
    }
    case Qt::Key_Insert: insertLine(); return true;
    case Qt::Key_Delete: deleteLine(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl) return false;
        moveLine(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
    default: return false;
    }
}

void DocumentLines::refuse(const Refusal& refusal)
{
    if (refusal.line < 0) {
        header_->refuse(refusal);
        return;
    }
    window_->mostra_msg(refusal.message, refusal.style);
    // A negative position from columnOf becomes column 0, so the cursor still reaches the refused
    // line. A line past the end gets the message alone.
    const int column = std::max(0, model_->columnOf(refusal.column));
    if (refusal.line >= model_->rowCount()) return;
    model_->markCell(refusal.line, column);
    editCell(refusal.line, column);
}

bool DocumentLines::save(const Save& save)
{
    // A cell still being typed into counts as typed.
    if (!static_cast<LinesView*>(grid_)->finishEditing()) return false;
    if (!header_->check()) return false;
    // The save function works on copies, so after a failure or a refusal the form still holds what
    // the user typed.
    QVariantMap header = header_->values();
    QList<QVariantMap> lines;
    QList<int> shownAt;   // where each line handed over stands in the grid
    for (int i = 0; i < model_->rowCount(); ++i) {
        if (model_->isBlankLine(i)) continue;
        lines.append(model_->line(i));
        shownAt.append(i);
    }
    std::optional<Refusal> refusal;
    if (!window_->attempt([&] { refusal = save(header, lines); })) return false;
    if (refusal) {
        if (refusal->line >= 0 && refusal->line < shownAt.size()) refusal->line = shownAt.at(refusal->line);
        refuse(*refusal);
        return false;
    }
    header_->showValues(header);
    header_->markSaved();
    // Resetting the model settles the watch and takes the blank lines out of the grid.
    model_->setLines(std::move(lines));
    return true;
}

