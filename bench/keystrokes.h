#pragma once
// What the keystroke benchmarks share: messages printed instead of shown,
// the time from a key to the list shown again, and the median.

#include "core/messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <cstdio>

class SilentMessages final : public MessageService {
public:
    int show(const QString& prompt, int, const QString&) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(prompt));
        return Msg::AnswerOk;
    }
};

// One key into a box, then until the list is shown again, in milliseconds.
inline double keystroke(QWidget* box, int key, const QString& text)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &release);
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}
