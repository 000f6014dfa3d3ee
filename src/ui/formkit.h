#pragma once
// The widgets and layouts every window builds its form from, parent first as
// in Qt. Each box carries its given name (the tests find it by that name); the
// colours of the entry manners (yellow with the cursor, grey when read-only)
// come from EntryManners.

#include "core/masteritem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class QCheckBox;
class QColor;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QWidget;

namespace Form {

// --- Boxes -------------------------------------------------------------------

// A text box; a `maxLength` of 0 keeps the default limit.
QLineEdit* lineBox(QWidget* parent, const QString& name, int maxLength = 0);
// The box is wide enough to show `characters` capital letters whole (a name
// or a description of that length, as the archive holds it).
void fitText(QLineEdit* box, int characters);
// A read-only box the cursor passes over: a description shown beside its code.
QLineEdit* shownBox(QWidget* parent, const QString& name);
// A price, amount or quantity: right-aligned, a typed "." becomes ",".
QLineEdit* numberBox(QWidget* parent, const QString& name, int maxLength = 0);
// A figure the window works out (a total): read-only and right-aligned.
QLineEdit* totalBox(QWidget* parent, const QString& name);
QPlainTextEdit* memoBox(QWidget* parent, const QString& name);
// A combo; an editable one takes typed text without adding it to its list.
QComboBox* comboBox(QWidget* parent, const QString& name, bool editable = false);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip = QString());
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A read-only grid of whole rows, without row headings.
QTableView* readOnlyGrid(QWidget* parent, const QString& name);
// The same, holding its own cells (a few rows shown, see fillTable).
QTableWidget* readOnlyTable(QWidget* parent, const QString& name);

// --- Layout ------------------------------------------------------------------

// A frame with its caption around `widgets`, one after the other. Options put
// in one frame exclude one another.
QGroupBox* frame(QWidget* parent, const QString& caption, const QList<QWidget*>& widgets = {},
                 Qt::Orientation orientation = Qt::Horizontal);
// The selections' "Selezione Numeri e Date" frame: dates on its first row,
// numbers on the second, and the year below them when the window has one.
QGroupBox* rangeFrame(QWidget* parent, QWidget* fromDate, QWidget* toDate, QWidget* fromNumber, QWidget* toNumber,
                      QWidget* year = nullptr);
// A selection's party frame: code and name, then the address, then postcode
// and town, on a grid (its layout) a caller may add rows to.
QGroupBox* partyFrame(QWidget* parent, const QString& caption, QWidget* code, QWidget* name, QWidget* address,
                      QWidget* postcode, QWidget* town);
// A label and its box on a grid row: the label at `column`, the box after it
// over `span` columns.
void place(QGridLayout* grid, int row, int column, const QString& label, QWidget* box, int span = 1);
// A label above its box: the label on `row`, the box on the row below.
void placeAbove(QGridLayout* grid, int row, int column, const QString& label, QWidget* box);
// The window's buttons at the right end of a row.
QHBoxLayout* buttonRow(const QList<QWidget*>& buttons);
// Widgets the window hides and shows while it is used (a run's button, a
// message line, a progress bar, a box that appears with a choice) keep their
// room while hidden: nothing else moves under the pointer.
void keepRoom(const QList<QWidget*>& widgets);

// --- Colours and marks -----------------------------------------------------------

// A standing background colour; the box still turns yellow with the cursor.
void paint(QWidget* box, const QColor& colour);
// The box to correct turns yellow until unmarked (the next save attempt).
void mark(QWidget* box);
void unmark(QWidget* box);
bool isMarked(const QWidget* box);
// Brings forward the tab pages that hold `widget`, however deeply nested.
void bringForward(QWidget* widget);

// --- Lists -----------------------------------------------------------------------

// Fills a combo with the items of a look-up (each item's key as its data),
// nothing chosen.
void fillChoices(QComboBox* combo, const QList<MasterItem>& items);
// Chooses the item of `key` when the combo has it with a text; otherwise the
// combo keeps its choice. False when it was not there.
bool selectKey(QComboBox* combo, const QVariant& key);
// A table's headings and rows, the first columns `twips` wide.
void fillTable(QTableWidget* table, const QStringList& headings, const QList<QStringList>& rows,
               const QList<int>& twips = {});

} // namespace Form
