#include "ui/linetitle.h"

#include "core/messages.h"
#include "ui/changewatch.h"
#include "ui/formwindow.h"

#include <QLineEdit>

LineTitle::LineTitle(FormWindow* window, QLineEdit* code, const QList<QLineEdit*>& boxes, Manner manner,
                     std::function<void()> empty)
    : QObject(window), window_(window), code_(code), manner_(manner), empty_(std::move(empty)),
      // A watch of its own, not the window's: closing the window asks by
      // the window's watches, this one only by the title.
      typed_(new ChangeWatch(nullptr, this))
{
    for (QLineEdit* b : boxes) {
        boxes_.append(b);
        typed_->watch(b);
    }
}

void LineTitle::filled(const QString& code)
{
    held_ = code.trimmed();
    typed_->settle();
}

bool LineTitle::mayTake()
{
    if (!code_) return true;
    const QString now = code_->text().trimmed();
    if (held_.isEmpty() || now == held_) return true;
    if (manner_ == Manner::Ask && typed_->changed()
        && window_->mostra_msg(kAltroTitolo, kModificheNonSalvateStile) != Msg::AnswerYes) {
        code_->setText(held_);
        return false;
    }
    // What the boxes held was the other title's: the new one is looked up
    // into empty boxes.
    if (empty_) {
        const QString typed = code_->text();
        empty_();
        code_->setText(typed);
    } else {
        for (const QPointer<QLineEdit>& b : std::as_const(boxes_))
            if (b) b->clear();
    }
    typed_->settle();
    return true;
}
