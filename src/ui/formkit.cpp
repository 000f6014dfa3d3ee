/*
 * Builds the widgets and layouts of a form and keeps the small states shown in them, such as a
 * correction mark, a chosen key or a table's rows. The box functions create a widget under the
 * given parent, name it and add what sets its kind apart; the frame and placing functions then put
 * finished widgets on a layout, which takes them over as children of its own widget. State lives
 * on the widgets themselves: a mark and the palette it hides are dynamic properties of the box.
 * Combo keys pass through keyOf both when stored and when searched, so the two sides compare
 * alike.
 */
#include "ui/formkit.h"

#include "ui/entrymanners.h"
#include "ui/listing.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace {

const char* kMarked = "qmMarked";
const char* kUnmarkedPalette = "qmUnmarkedPalette";

// Hands back the same pointer with its concrete type, so a new widget can be named and returned in
// one expression.
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Numbers as one type, so that a bound number finds its row whatever the engine gave.
QVariant keyOf(const QVariant& key)
{
    // An int 7 and a 64-bit 7 both become a 64-bit 7, while a text key such as "007" stays text
    // and keeps its zeros.
    const bool number = key.typeId() != QMetaType::QString && key.canConvert<qlonglong>();
    return number ? QVariant(key.toLongLong()) : key;
}

template <class View>
View* readOnly(View* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    return grid;
}

} // namespace

namespace Form {

QLineEdit* lineBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = named(new QLineEdit(parent), name);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

void fitText(QLineEdit* box, int characters)
{
    // "N" stands for a capital of middle width; the frame and margins come on top.
    const int text = box->fontMetrics().horizontalAdvance(QString(characters, u'N'));
    // With an N 9 pixels wide and a frame of 2, ten characters give 90 + 4 + 8 = 102 pixels. This
    // is a minimum, measured with the font the box has now: a layout may still widen it.
    box->setMinimumWidth(text + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
}

QLineEdit* shownBox(QWidget* parent, const QString& name)
{
    QLineEdit* box = lineBox(parent, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLineEdit* numberBox(QWidget* parent, const QString& name, int maxLength)
{
    QLineEdit* box = lineBox(parent, name, maxLength);
    box->setAlignment(Qt::AlignRight);
    EntryManners::setDecimal(box);
    // A point that reaches the box by the user's hand otherwise than by its
    // key (pasted, dropped) is the decimal sign too: written as the comma,
    // it is never read as parting thousands. Texts the window sets stay.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        // The property is read at each edit, so setDecimal(box, false) ends this replacement
        // together with that of the key.
        if (!text.contains(u'.') || !box->property("qmDecimal").toBool()) return;
        // setText puts the cursor at the end, so its place is kept and restored; one character
        // replaces one, so the position still fits. setText does not emit textEdited, so this
        // handler is not entered again.
        const int at = box->cursorPosition();
        box->setText(QString(text).replace(u'.', u','));
        box->setCursorPosition(at);
    });
    return box;
}

QLineEdit* totalBox(QWidget* parent, const QString& name)
{
    QLineEdit* box = lineBox(parent, name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QPlainTextEdit* memoBox(QWidget* parent, const QString& name)
{
    return named(new QPlainTextEdit(parent), name);
}

QComboBox* comboBox(QWidget* parent, const QString& name, bool editable)
{
    auto* combo = named(new QComboBox(parent), name);
    if (editable) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    return combo;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QRadioButton(caption, parent), name);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setToolTip(toolTip);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

QTableView* readOnlyGrid(QWidget* parent, const QString& name)
{
    return readOnly(named(new QTableView(parent), name));
}

QTableWidget* readOnlyTable(QWidget* parent, const QString& name)
{
    return readOnly(named(new QTableWidget(parent), name));
}

QGroupBox* frame(QWidget* parent, const QString& caption, const QList<QWidget*>& widgets, Qt::Orientation orientation)
{
    auto* f = new QGroupBox(caption, parent);
    // Without widgets the frame gets no layout: rangeFrame and partyFrame install their own grid,
    // and a widget accepts only one layout.
    if (widgets.isEmpty()) return f;
    QBoxLayout* l = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(f)) : new QHBoxLayout(f);
    for (QWidget* w : widgets) l->addWidget(w);
    return f;
}

QGroupBox* rangeFrame(QWidget* parent, QWidget* fromDate, QWidget* toDate, QWidget* fromNumber, QWidget* toNumber,
                      QWidget* year)
{
    auto* f = frame(parent, QStringLiteral("Selezione Numeri e Date"));
    auto* g = new QGridLayout(f);
    // Each pair takes two columns, label and box, so the second pair of a row starts at column 2.
    place(g, 0, 0, QStringLiteral("Dalla Data"), fromDate);
    place(g, 0, 2, QStringLiteral("Alla Data"), toDate);
    place(g, 1, 0, QStringLiteral("Dal Numero"), fromNumber);
    place(g, 1, 2, QStringLiteral("Al Numero"), toNumber);
    if (year) place(g, 2, 0, QStringLiteral("Anno"), year);
    return f;
}

QGroupBox* partyFrame(QWidget* parent, const QString& caption, QWidget* code, QWidget* name, QWidget* address,
                      QWidget* postcode, QWidget* town)
{
    auto* f = frame(parent, caption);
    auto* g = new QGridLayout(f);
    g->addWidget(code, 0, 0);
    g->addWidget(name, 0, 1, 1, 2);
    g->addWidget(address, 1, 0, 1, 3);
    g->addWidget(postcode, 2, 0);
    g->addWidget(town, 2, 1, 1, 2);
    return f;
}

void place(QGridLayout* grid, int row, int column, const QString& label, QWidget* box, int span)
{
    auto* l = new QLabel(label, box->parentWidget());
    // As buddy, the box gets the focus when a shortcut marked with "&" in the label is pressed.
    l->setBuddy(box);
    grid->addWidget(l, row, column);
    grid->addWidget(box, row, column + 1, 1, span);
}

void placeAbove(QGridLayout* grid, int row, int column, const QString& label, QWidget* box)
{
    auto* l = new QLabel(label, box->parentWidget());
    l->setBuddy(box);
    grid->addWidget(l, row, column);
    // The pair takes two rows, so a pair below one placed at row 0 starts at row 2.
    grid->addWidget(box, row + 1, column);
}

QHBoxLayout* buttonRow(const QList<QWidget*>& buttons)
{
    // The row has no parent yet: the caller adds it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons) row->addWidget(b);
    return row;
}

void keepRoom(const QList<QWidget*>& widgets)
{
    for (QWidget* w : widgets) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        // sizePolicy() gives a copy, so the change counts only once set back.
        w->setSizePolicy(p);
    }
}

void paint(QWidget* box, const QColor& colour)
{
    const QString type = QString::fromLatin1(box->metaObject()->className());
    // A widget's own style sheet wins over the application's, so the yellow for focus is repeated
    // here or the standing colour would hide it. Any earlier style sheet of the box is replaced.
    box->setStyleSheet(QStringLiteral("%1 { background-color: %2; } %1:focus { background-color: #ffff00; }")
                           .arg(type, colour.name()));
}

void mark(QWidget* box)
{
    // A second mark would save the yellow palette as the unmarked one, and unmark could no longer
    // bring the old colours back.
    if (isMarked(box)) return;
    box->setProperty(kUnmarkedPalette, QVariant::fromValue(box->palette()));
    box->setProperty(kMarked, true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, Qt::yellow);
    p.setColor(QPalette::Button, Qt::yellow);
    box->setPalette(p);
}

void unmark(QWidget* box)
{
    if (!isMarked(box)) return;
    box->setPalette(box->property(kUnmarkedPalette).value<QPalette>());
    box->setProperty(kMarked, false);
}

bool isMarked(const QWidget* box)
{
    // A null box counts as unmarked, so unmark(nullptr) does nothing; mark needs a real box.
    return box && box->property(kMarked).toBool();
}

void bringForward(QWidget* widget)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is a widget whose parent
    // is such a stack and whose grandparent is the tab widget. The climb goes on to the top,
    // turning inner tabs first, then outer ones; a stack outside a tab widget is left as it is.
    for (QWidget* page = widget; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(page);
    }
}

void fillChoices(QComboBox* combo, const QList<MasterItem>& items)
{
    combo->clear();
    for (const MasterItem& i : items) combo->addItem(i.name, keyOf(i.key));
    // Adding the first item to an empty combo selects it, so the choice is cleared after filling.
    combo->setCurrentIndex(-1);
}

bool selectKey(QComboBox* combo, const QVariant& key)
{
    const int i = combo->findData(keyOf(key));
    // An item with a blank text counts as not found, and the current choice stays.
    if (i < 0 || combo->itemText(i).trimmed().isEmpty()) return false;
    combo->setCurrentIndex(i);
    return true;
}

void fillTable(QTableWidget* table, const QStringList& headings, const QList<QStringList>& rows, const QList<int>& twips)
{
    // Drops cells and headings but keeps the table's size, which is set anew below before headings
    // and cells go in.
    table->clear();
    table->setColumnCount(int(headings.size()));
    table->setHorizontalHeaderLabels(headings);
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // Stops at the shorter of the two: with four columns and two widths, the last two columns keep
    // theirs.
    for (int c = 0; c < table->columnCount() && c < twips.size(); ++c) setListColumnWidth(table, c, twips[c]);
}

} // namespace Form
