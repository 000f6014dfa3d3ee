/*
 * Turns a style number into a modal QMessageBox: Msg's functions split the style into icon, button
 * set and default button, and the button pressed is translated back into one of Msg's answers. The
 * call stays in exec() until the user answers, so the caller gets the answer as the return value.
 */
#include "ui/messagebox.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

int DialogMessageService::show(const QString& prompt, int style, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(prompt);
    switch (Msg::icon(style)) {
    case Msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case Msg::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Msg::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The buttons in the order the style names them; its default-button part
    // picks the one Enter presses (a stray Enter must not answer Sì to a
    // deletion whose style names No).
    QList<QMessageBox::StandardButton> order;
    switch (Msg::buttons(style)) {
    case Msg::OkCancel: order = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    case Msg::YesNoCancel: order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case Msg::YesNo: order = {QMessageBox::Yes, QMessageBox::No}; break;
    default: order = {QMessageBox::Ok}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (QMessageBox::StandardButton b : order) buttons |= b;
    box.setStandardButtons(buttons);
    // The style's default-button part is used as an index into order: with YesNo, 0 gives Yes and
    // 1 gives No. An index past the end falls back to the first button.
    box.setDefaultButton(order.value(Msg::defaultButton(style), order.first()));
    // button() gives null for a button the style did not ask for, hence the test before each
    // caption.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(QStringLiteral("Sì"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) cancel->setText(QStringLiteral("Annulla"));
    switch (box.exec()) {
    case QMessageBox::Cancel: return Msg::AnswerCancel;
    case QMessageBox::Yes: return Msg::AnswerYes;
    case QMessageBox::No: return Msg::AnswerNo;
    default: return Msg::AnswerOk;
    }
}
