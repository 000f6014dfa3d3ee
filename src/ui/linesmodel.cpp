/*
 * Keeps a document's lines as maps in memory and serves them to a grid as a table. Grid typing
 * enters through setData(), which passes the text to typeIn(): it reads the text by column kind,
 * lets the spec's recalculate work on a copy and stores the copy if nothing is refused. Changes to
 * the lines end by emitting totalsChanged with totals taken over the whole list. One marked cell,
 * held as line and column numbers, has to be kept in step whenever lines are inserted, removed or
 * moved.
 */
#include "ui/linesmodel.h"

#include "core/currency.h"
#include "core/boxvalues.h"

#include <QColor>
#include <QFont>

namespace {

// Values have the same types typeIn() produces, so leaving an untouched cell compares equal there
// and changes nothing. The date is a QVariant of type QDate holding an invalid date.
QVariant emptyValue(LineColumn::Kind kind)
{
    switch (kind) {
    case LineColumn::Whole:
    case LineColumn::Money: return QVariant(qint64(0));
    case LineColumn::Date: return QVariant(QMetaType::fromType<QDate>());
    case LineColumn::Text: break;
    }
    return QVariant(QString());
}

// Zero counts as empty for numbers, and so does text made of spaces alone.
bool isEmptyValue(const QVariant& v, LineColumn::Kind kind)
{
    switch (kind) {
    case LineColumn::Whole:
    case LineColumn::Money: return v.toLongLong() == 0;
    case LineColumn::Date: return !v.toDate().isValid();
    case LineColumn::Text: break;
    }
    return v.toString().trimmed().isEmpty();
}

} // namespace

LinesModel::LinesModel(LinesSpec spec, const Clock& clock, QObject* parent)
    : QAbstractTableModel(parent), spec_(std::move(spec)), clock_(clock)
{
}

// Without a totals function the map is empty, but totalsChanged is still emitted with it.
QVariantMap LinesModel::totals() const
{
    return spec_.totals ? spec_.totals(lines_) : QVariantMap();
}

// Case is ignored in this search only: the line maps are keyed by the exact spelling declared in
// the spec.
int LinesModel::columnOf(const QString& column) const
{
    for (int i = 0; i < spec_.columns.size(); ++i)
        if (spec_.columns[i].column.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void LinesModel::setLines(QList<QVariantMap> lines)
{
    beginResetModel();
    lines_ = std::move(lines);
    // The mark is a position in the old list and would point at an unrelated line in the new one.
    markedLine_ = markedColumn_ = -1;
    endResetModel();
    emit totalsChanged(totals());
}

QVariantMap LinesModel::blankLine() const
{
    QVariantMap line;
    for (const LineColumn& c : spec_.columns) line.insert(c.column, emptyValue(c.kind));
    // Inserted second so that the spec's starting values replace the empty ones; they may also add
    // keys that no column shows.
    for (auto it = spec_.blank.cbegin(); it != spec_.blank.cend(); ++it) line.insert(it.key(), it.value());
    return line;
}

void LinesModel::recalculate(QVariantMap& line, const QString& changed) const
{
    if (spec_.recalculate) spec_.recalculate(line, changed);
}

int LinesModel::insertLine(int at)
{
    // With 3 lines, a request for 7 or for -1 puts the new line at 3, the end.
    if (at < 0 || at > lines_.size()) at = int(lines_.size());
    QVariantMap line = blankLine();
    // A blank line is worked out for its computed cells; nothing to refuse yet.
    recalculate(line, QString());
    beginInsertRows(QModelIndex(), at, at);
    lines_.insert(at, line);
    // The mark follows its line down: marked at 2, an insertion at 1 makes it 3. No mark is -1,
    // which is below any valid position.
    if (markedLine_ >= at) ++markedLine_;
    endInsertRows();
    changed();
    return at;
}

// The line is not worked out again, and a mark needs no shift because the new row comes after the
// others.
void LinesModel::addLine(const QVariantMap& line)
{
    const int at = int(lines_.size());
    beginInsertRows(QModelIndex(), at, at);
    lines_.append(line);
    endInsertRows();
    changed();
}

void LinesModel::removeLine(int at)
{
    if (at < 0 || at >= lines_.size()) return;
    beginRemoveRows(QModelIndex(), at, at);
    lines_.removeAt(at);
    if (markedLine_ == at)
        markedLine_ = markedColumn_ = -1;
    else if (markedLine_ > at)
        --markedLine_;
    endRemoveRows();
    changed();
}

void LinesModel::moveLine(int from, int to)
{
    if (from < 0 || from >= lines_.size() || to < 0 || to >= lines_.size() || from == to) return;
    // Qt names the row the moved one goes before.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    lines_.move(from, to);
    markedLine_ = markedColumn_ = -1;
    endMoveRows();
    changed();
}

// Goes by the column's editable flag and does not ask cellEditable, so a value in a cell closed on
// this line still counts. The position must be valid; it is not checked here.
bool LinesModel::isBlankLine(int at) const
{
    const QVariantMap& line = lines_.at(at);
    for (const LineColumn& c : spec_.columns)
        if (c.editable && !isEmptyValue(line.value(c.column), c.kind)) return false;
    return true;
}

// The bounds test also answers false for an invalid index, whose row and column are -1, as flags()
// and setData() may pass. cellEditable can close a cell but not open one its column keeps closed.
bool LinesModel::isEditable(int line, int column) const
{
    if (line < 0 || line >= lines_.size() || column < 0 || column >= spec_.columns.size()) return false;
    const LineColumn& c = spec_.columns[column];
    return c.editable && (!spec_.cellEditable || spec_.cellEditable(lines_.at(line), c.column));
}

// An empty result means accepted, unchanged or not editable; a caller that must tell these apart
// has to check isEditable() itself.
std::optional<Refusal> LinesModel::typeIn(int line, int column, const QString& text)
{
    if (!isEditable(line, column)) return std::nullopt;
    const LineColumn& c = spec_.columns[column];
    const QString t = text.trimmed();
    QVariant value;
    switch (c.kind) {
    // Text is stored with its outer spaces; only numbers and dates are read from the trimmed copy.
    case LineColumn::Text: value = c.maxLength > 0 ? text.left(c.maxLength) : text; break;
    case LineColumn::Whole:
    case LineColumn::Money: {
        const std::optional<Currency> n =
            readNumber(t, {.kind = c.kind == LineColumn::Whole ? NumberKind::Quantity : NumberKind::Amount,
                           .emptyIsZero = true});
        if (!n) return Refusal{c.column, spec_.badNumber, Msg::Critical, line};
        // Units are ten-thousandths, so a quantity of 12 arrives as 120000 and is stored as 12,
        // while an amount of 12 stays 120000.
        value = c.kind == LineColumn::Whole ? qint64(n->units() / Currency::Scale) : n->units();
        break;
    }
    case LineColumn::Date: {
        // Clearing the cell is allowed and stores an invalid date; only text that cannot be read
        // is refused.
        const std::optional<QDate> d = t.isEmpty() ? std::optional<QDate>(QDate()) : typedDate(t, clock_.today());
        if (!d) return Refusal{c.column, spec_.badDate, Msg::Critical, line};
        value = *d;
        break;
    }
    }
    // Passing through a cell without changing it works nothing out again (a
    // price typed over the title's would be lost).
    if (lines_.at(line).value(c.column) == value) return std::nullopt;
    // The logic gets a copy, because it may have changed several cells before it refuses.
    QVariantMap worked = lines_.at(line);
    worked.insert(c.column, value);
    if (spec_.recalculate) {
        if (std::optional<Refusal> r = spec_.recalculate(worked, c.column)) {
            // The logic does not know the line's position, so it is filled in here; a refusal
            // naming no column is put on the cell typed in.
            r->line = line;
            if (r->column.isEmpty()) r->column = c.column;
            return r;
        }
    }
    lines_[line] = worked;
    // Any accepted change in the line clears the mark, even one made in another column.
    if (markedLine_ == line) markedLine_ = markedColumn_ = -1;
    // The whole row is announced, since the logic may have changed cells other than the one typed
    // in.
    emit dataChanged(index(line, 0), index(line, columnCount() - 1));
    changed();
    return std::nullopt;
}

void LinesModel::markCell(int line, int column)
{
    const int before = markedLine_;
    markedLine_ = line;
    markedColumn_ = column;
    // Both the line that loses the mark and the one that gains it need repainting; passing -1 just
    // clears it.
    for (int l : {before, line})
        if (l >= 0 && l < lines_.size()) emit dataChanged(index(l, 0), index(l, columnCount() - 1));
}

void LinesModel::changed()
{
    emit totalsChanged(totals());
}

int LinesModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no rows, which keeps the table flat.
    return parent.isValid() ? 0 : int(lines_.size());
}

int LinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(spec_.columns.size());
}

// An invalid date shows as nothing, but a zero number still shows. Line and column must be in
// range; data() checks them first.
QString LinesModel::cellText(int line, int column) const
{
    const LineColumn& c = spec_.columns.at(column);
    const QVariant v = lines_.at(line).value(c.column);
    switch (c.kind) {
    case LineColumn::Whole: return QString::number(v.toLongLong());
    case LineColumn::Money:
        return Currency::fromUnits(v.toLongLong()).format(c.pattern.isEmpty() ? u"###,##0.00" : QStringView(c.pattern));
    case LineColumn::Date: return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    case LineColumn::Text: break;
    }
    return v.toString();
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines_.size() || index.column() >= spec_.columns.size()) return {};
    const LineColumn& c = spec_.columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: return cellText(index.row(), index.column());
    case Qt::EditRole:
        // The cell's editor takes what the reader reads back: no points parting thousands.
        if (c.kind == LineColumn::Money)
            return boxText(Currency::fromUnits(lines_.at(index.row()).value(c.column).toLongLong()), NumberKind::Amount);
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return c.kind == LineColumn::Whole || c.kind == LineColumn::Money ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                          : QVariant();
    case Qt::BackgroundRole:
        return index.row() == markedLine_ && index.column() == markedColumn_ ? QVariant(QColor(Qt::yellow)) : QVariant();
    case Qt::ForegroundRole:
        if (spec_.look) {
            // This c is the line's colour and hides the column c above. An invalid colour falls
            // through to the empty value, leaving the grid's own.
            const QColor c = spec_.look(lines_.at(index.row())).text;
            if (c.isValid()) return c;
        }
        return {};
    case Qt::FontRole:
        if (spec_.look && spec_.look(lines_.at(index.row())).bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant LinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < spec_.columns.size())
        return spec_.columns[section].heading;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (isEditable(index.row(), index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isEditable(index.row(), index.column())) return false;
    if (std::optional<Refusal> r = typeIn(index.row(), index.column(), value.toString())) {
        emit refused(*r);
        return false;
    }
    // Comes after dataChanged and totalsChanged, and also when the text matched the stored value.
    // Calling typeIn() directly does not emit it.
    emit edited();
    return true;
}
