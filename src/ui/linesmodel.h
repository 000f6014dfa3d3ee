#pragma once
// The lines of a document being entered, held in memory until the document
// is saved whole (see DocumentLines). No widgets: a grid shows this model.
//
// A line is a map of its columns' values, as the logic reads and writes
// them: text as QString, whole numbers as qint64, money as qint64
// ten-thousandths (as stored), dates as QDate. What is typed into a cell is
// read by its column's kind; the logic then works the line out again (its
// amount from quantity and price, a title's description from its code) and
// the document's totals from every line. A line the logic refuses stays as
// it was before the typing.

#include "core/clock.h"
#include "core/refusal.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct LineColumn {
    enum Kind { Text, Whole, Money, Date };
    QString column;             // the key in the line: "quantita"
    QString heading;            // "Quantità"
    Kind kind = Text;
    bool editable = false;
    int widthTwips = 0;         // 0: as wide as its heading
    QString pattern;            // money shown through it (default "###,##0.00")
    int maxLength = 0;          // characters a text cell takes (0: no limit)
};

// How a whole line stands out in the grid (an invoiced line in red bold).
struct LineLook {
    bool bold = false;
    QColor text;                // invalid: the grid's own colour
};

struct LinesSpec {
    QList<LineColumn> columns;
    // Works a line out again after the cell of `changed` took a new value.
    std::function<std::optional<Refusal>(QVariantMap& line, const QString& changed)> recalculate;
    // The document's totals from its lines (shown in the header's boxes).
    std::function<QVariantMap(const QList<QVariantMap>& lines)> totals;
    // A cell that its column makes editable may be closed on some lines (a
    // voucher's price): false closes it.
    std::function<bool(const QVariantMap& line, const QString& column)> cellEditable;
    // How a line stands out; unset: every line plain.
    std::function<LineLook(const QVariantMap& line)> look;
    // What a new line holds before anything is typed, besides each kind's empty value.
    QVariantMap blank;
    // A number cell given text that is no number.
    QString badNumber = QStringLiteral("Sono stati immessi dati numerici non validi !!!");
    QString badDate = QStringLiteral("La data inserita non è corretta !!!");
};

class LinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    LinesModel(LinesSpec spec, const Clock& clock, QObject* parent = nullptr);

    const LinesSpec& spec() const { return spec_; }
    const QList<QVariantMap>& lines() const { return lines_; }
    const QVariantMap& line(int at) const { return lines_.at(at); }
    QVariantMap totals() const;
    int columnOf(const QString& column) const;   // -1 when no such column is declared

    // A document's lines, as loaded.
    void setLines(QList<QVariantMap> lines);
    // A blank line at `at` (at the end when out of range); returns where it went.
    int insertLine(int at);
    void removeLine(int at);
    // A line given whole (one the logic already wrote) at the end; the lines
    // above stay as they are.
    void addLine(const QVariantMap& line);
    // Moves a line to `to`, the others closing up.
    void moveLine(int from, int to);
    // Nothing typed in any editable cell.
    bool isBlankLine(int at) const;
    bool isEditable(int line, int column) const;

    // What typing `text` into a cell does: read by the column's kind, the
    // line worked out again. A refusal (line set) leaves the line as it was.
    std::optional<Refusal> typeIn(int line, int column, const QString& text);

    // The cell the user is to correct shows in yellow until the line changes.
    void markCell(int line, int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typing through the grid: a refusal is announced (refused) and the cell
    // keeps its value.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The text a cell shows.
    QString cellText(int line, int column) const;

signals:
    void refused(const Refusal& refusal);
    // A cell took what the user typed through the grid.
    void edited();
    void totalsChanged(const QVariantMap& totals);

private:
    QVariantMap blankLine() const;
    void recalculate(QVariantMap& line, const QString& changed) const;
    void changed();

    LinesSpec spec_;
    const Clock& clock_;
    QList<QVariantMap> lines_;
    int markedLine_ = -1, markedColumn_ = -1;
};
