#include "ui/entrymanners.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace {

const char* kOwnEnter = "qmOwnEnter";
const char* kDecimal = "qmDecimal";

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        // A key starts at the focus: an Enter still followed was taken by a filter.
        if (watched == QApplication::focusWidget()) pending_ = nullptr;
        if (pendingCameBack(watched, event)) return true;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool isField = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                             || qobject_cast<QAbstractSpinBox*>(w);
        if (!isField) return false;
        if ((key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma) && key->text() == u"."
            && w->property(kDecimal).toBool()) {
            QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(), QStringLiteral(","));
            QCoreApplication::sendEvent(w, &comma);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !w->property(kOwnEnter).toBool()) {
            // An open combo list takes Enter as its choice.
            if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible())
                return false;
            // The line edit inside an editable combo belongs to the combo.
            QWidget* field = w;
            if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w) {
                if (combo->property(kOwnEnter).toBool()) return false;
                field = combo;
            }
            // Combos, spin boxes and the cell editors of a grid move on at once
            // (a grid's editor moves as Tab does there).
            if (field != w || !qobject_cast<QLineEdit*>(field) || insideGrid(field)) {
                moveOn(field);
                return true;
            }
            // The window may watch the field and handle Enter (a code looked
            // up, a description filled): the key goes on to the field's own
            // filters first, and moves on only when none of them took it,
            // that is when it comes back up to the field's parent.
            pending_ = key;
            pendingField_ = field;
            pendingFocus_ = QApplication::focusWidget();
            return false;
        }
        return false;
    }

private:
    // Enter left to a field's filters, followed while it travels up.
    bool pendingCameBack(QObject* watched, QEvent* event)
    {
        if (event != pending_ || !pendingField_) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w == pendingField_ || !w->isAncestorOf(pendingField_)) return false;
        QWidget* field = pendingField_;
        pending_ = nullptr;
        pendingField_ = nullptr;
        // A handler that moved the focus (a message, another box) has said where to go.
        if (QApplication::focusWidget() == pendingFocus_) moveOn(field);
        return true;
    }

    static bool insideGrid(const QWidget* field)
    {
        for (const QWidget* p = field->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p)) return true;
        return false;
    }

    static void moveOn(QWidget* field)
    {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &tab);
    }

    const QEvent* pending_ = nullptr;
    QPointer<QWidget> pendingField_;
    QPointer<QWidget> pendingFocus_;
};

} // namespace

namespace EntryManners {

void install(QApplication& app)
{
    app.installEventFilter(new Filter(&app));
    app.setStyleSheet(app.styleSheet() + QStringLiteral(R"(
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { background-color: #ffff00; }
QLineEdit[readOnly="true"] { background-color: #d3d3d3; }
QComboBox[qmValid="true"] { background-color: #90ee90; }
QComboBox[qmValid="true"]:focus { background-color: #ffff00; }
)"));
}

void setOwnEnter(QWidget* field, bool own)
{
    field->setProperty(kOwnEnter, own);
}

void setDecimal(QWidget* field, bool decimal)
{
    field->setProperty(kDecimal, decimal);
}

void markValid(QWidget* combo, bool valid)
{
    if (combo->property("qmValid").toBool() == valid) return;
    combo->setProperty("qmValid", valid);
    combo->style()->unpolish(combo);
    combo->style()->polish(combo);
}

bool stepWithArrows(const QList<QWidget*>& order, QObject* field, int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const qsizetype at = order.indexOf(qobject_cast<QWidget*>(field));
    if (at < 0) return false;
    const qsizetype next = at + (key == Qt::Key_Down ? 1 : -1);
    if (next >= 0 && next < order.size()) order.at(next)->setFocus();
    return true;
}

} // namespace EntryManners
