#pragma once
// What the user typed into a window and the window has not saved yet: a box
// changed by hand (the program filling a box is no change), a line typed,
// added, removed or moved. A record form and a document's lines keep one
// each; a window whose boxes are on no form keeps its own
// (FormWindow::watchChanges). Closing the window asks before it drops what a
// watch holds (see FormWindow).

#include <QList>
#include <QObject>
#include <QPointer>

class FormWindow;
class QPlainTextEdit;
class QWidget;

class ChangeWatch : public QObject {
    Q_OBJECT
public:
    // A watch of `window`'s, owned by `owner` (the form or the lines).
    ChangeWatch(FormWindow* window, QObject* owner);

    // The user changing `box` (a text box, memo, combo, check box or option)
    // is a change.
    void watch(QWidget* box);
    // A change made another way (a line typed into a grid).
    void touch() { changed_ = true; }
    // What the boxes hold is saved, or was just shown: no change.
    void settle();
    bool changed() const;

    // Whether closing asks about the changes (a selection or a search says no).
    void setGuarding(bool guarding) { guarding_ = guarding; }
    bool guarding() const { return guarding_; }
    bool unsaved() const { return guarding_ && changed(); }

private:
    bool changed_ = false;
    QList<QPointer<QPlainTextEdit>> memos_;   // a memo knows whether it was typed into since it was filled
    bool guarding_ = true;
};
