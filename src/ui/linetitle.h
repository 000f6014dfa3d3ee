#pragma once
// The title a document line's boxes hold, and what the clerk typed into the
// line since they were filled. A quantity or a price shown or typed for one
// title belongs to it: when another title's code is entered in the code box
// the line's boxes are emptied before the new title is looked up. With
// something typed an editor asks first (No the default: the code goes back
// to the title the line holds, the typed values stay), as before it drops
// anything typed; the counter, where a scanned code sells at once, empties
// them without a question.
//
//   lineTitle_ = new LineTitle(this, codarw, {quanw, prezzow, scow}, LineTitle::Manner::Ask);
//   onEnter(codarw): if (!lineTitle_->mayTake()) return;  look the title up;  lineTitle_->filled(codarw->text());
//   a stored line shown: lineTitle_->filled(its code);   the line emptied: lineTitle_->filled();

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ChangeWatch;
class FormWindow;
class QLineEdit;
class QWidget;

// Asked before another title takes a line holding what was typed for the one before.
inline const QString kAltroTitolo =
    QStringLiteral("Le modifiche della riga non salvate andranno perse. Passare al nuovo titolo?");

class LineTitle : public QObject {
    Q_OBJECT
public:
    enum class Manner { Ask, Clear };
    // `boxes`: the line's boxes the clerk types for a title (quantity, price,
    // discount, ...), emptied when the line passes to another title; by
    // `empty` when given (the window's own emptying, its defaults, the code
    // box left as typed), else each cleared.
    LineTitle(FormWindow* window, QLineEdit* code, const QList<QLineEdit*>& boxes, Manner manner,
              std::function<void()> empty = {});

    // The line's boxes now hold the values of `code` (a stored line shown, a
    // title looked up), or of no title (the line emptied); nothing typed since.
    void filled(const QString& code = QString());
    // Before the code box's title is looked up. True when the line may take
    // it: the title it holds, or none; another one with the boxes emptied
    // (nothing typed, Yes, or at the counter). False: the code box is back to
    // the title the line holds, the typed values as they were.
    bool mayTake();
    const QString& held() const { return held_; }

private:
    FormWindow* window_;
    QPointer<QLineEdit> code_;
    QList<QPointer<QLineEdit>> boxes_;
    Manner manner_;
    std::function<void()> empty_;
    ChangeWatch* typed_;
    QString held_;
};
