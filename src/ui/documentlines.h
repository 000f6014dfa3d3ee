#pragma once
// A document with lines (a delivery note, an invoice, an order): its header
// is a RecordForm, its lines a LinesModel in a grid, and both are written
// together, in one transaction, by a save function of the logic when the user
// confirms. Nothing reaches the database while the lines are typed (unlike a
// TableGrid, which writes each row of a master table as the cursor leaves it).
//
//   doc_ = new DocumentLines(this, linesSpec(db), this, u"flex1"_s);
//   doc_->header()->add(dateField(dataw, u"data"_s, today, false));
//   doc_->header()->add(shownField(totalew, u"totale"_s));     // the totals land here
//   ...  doc_->save([&db](QVariantMap& h, QList<QVariantMap>& l) { return saveOrder(db, h, l); });
//
// In the grid Enter moves through a line's editable cells, then to the next
// line, adding one at the end; Insert adds a line before the current one,
// Delete removes it, Ctrl+Up and Ctrl+Down move it. A line typed, removed or
// moved and not saved is asked about before the window closes (FormWindow).

#include "ui/linesmodel.h"

#include <QObject>

class ChangeWatch;
class FormWindow;
class QTableView;
class QWidget;
class RecordForm;

class DocumentLines : public QObject {
    Q_OBJECT
public:
    // The header's form and the lines of `window`'s document, the lines shown
    // in a grid `gridName` made in `gridParent`. The totals go into the
    // header's boxes bound to their columns; with `headerTable` the header's
    // text boxes take its columns' widths.
    DocumentLines(FormWindow* window, LinesSpec spec, QWidget* gridParent, const QString& gridName,
                  const QString& headerTable = QString());

    RecordForm* header() const { return header_; }
    LinesModel* lines() const { return model_; }
    QTableView* grid() const { return grid_; }

    // A document loaded: its header row and its lines.
    void show(const QVariantMap& header, QList<QVariantMap> lines);
    // A new document: empty header, no lines.
    void clear();

    // The cursor to the lines: into the first editable cell of the blank line
    // at the end, added when there is none.
    void enterLines();
    // A blank line before the current one (at the end when there is none).
    void insertLine();
    // The current line removed, after `deleteQuestion` when one is set.
    void deleteLine();
    // The current line one place up (-1) or down (+1).
    void moveLine(int by);
    // The cell after the current one, in reading order, skipping closed
    // cells; past the last line's last cell a new line is added.
    void nextCell();

    // The line the grid's cursor is on (-1: none), and the cursor put on a
    // line (its first cell), scrolled into view.
    int currentLine() const;
    void setCurrentLine(int line);

    // Asked before a line is deleted ("" asks nothing).
    void setDeleteQuestion(const QString& question) { deleteQuestion_ = question; }

    // Writes the document: the header's checks, then `save` with the header's
    // values and the lines typed (blank lines left out). `save` is the logic's:
    // it writes header and lines in one transaction, or refuses (nothing
    // written) naming the header column or the line and column to correct.
    // After a save the form shows what `save` left in the header and lines
    // (the number given). A database failure is shown and nothing is written.
    using Save = std::function<std::optional<Refusal>(QVariantMap& header, QList<QVariantMap>& lines)>;
    bool save(const Save& save);

    // A refusal of a line goes to its cell (marked, cursor on it); of the header, to its box.
    void refuse(const Refusal& refusal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user clicked a line (a document whose lines are edited one at a
    // time in boxes of their own takes the line there).
    void linePicked(int line);

private:
    void editCell(int line, int column);
    void editLine(int line);   // its first editable cell

    FormWindow* window_;
    RecordForm* header_;
    LinesModel* model_;
    QTableView* grid_;
    ChangeWatch* watch_;
    QString deleteQuestion_;
};
