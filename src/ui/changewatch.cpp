/*
 * Tells whether the user has altered a window's boxes since they were last settled. Lines, combos
 * and buttons raise one flag through signals that setting a value from code does not send, while
 * memos are asked for their document's modified state when changed() is called; settle() resets
 * both sources together.
 */
#include "ui/changewatch.h"

#include "ui/formwindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

ChangeWatch::ChangeWatch(FormWindow* window, QObject* owner) : QObject(owner)
{
    if (window) window->addWatch(this);
}

void ChangeWatch::watch(QWidget* box)
{
    const auto changedByHand = [this] { changed_ = true; };
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // textEdited comes from typing only, never from setText.
        connect(line, &QLineEdit::textEdited, this, changedByHand);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
        // Filling a memo (setPlainText, clear) leaves its document unmodified; typing modifies it.
        memos_.append(memo);
    } else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        connect(combo, &QComboBox::activated, this, changedByHand);
        // An editable combo also has a line for free typing, and activated alone would miss text
        // typed there without a choice from the list.
        if (QLineEdit* edit = combo->lineEdit()) connect(edit, &QLineEdit::textEdited, this, changedByHand);
    } else if (auto* button = qobject_cast<QAbstractButton*>(box)) {
        connect(button, &QAbstractButton::clicked, this, changedByHand);
    }
}

void ChangeWatch::settle()
{
    changed_ = false;
    for (const QPointer<QPlainTextEdit>& memo : std::as_const(memos_))
        if (memo) memo->document()->setModified(false);
}

bool ChangeWatch::changed() const
{
    if (changed_) return true;
    for (const QPointer<QPlainTextEdit>& memo : memos_)
        if (memo && memo->document()->isModified()) return true;
    return false;
}
