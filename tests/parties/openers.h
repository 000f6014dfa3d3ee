#pragma once
// Stand-ins for the windows around the one under test: a window that opens a
// pick-list and keeps what it receives, and a window that only records what
// it was opened with.

#include "ui/formwindow.h"

#include <QList>

struct Opener {
    QWidget widget;
    QList<Choice> got;
    HandBack back()
    {
        return HandBack(&widget, [this](const Choice& c) { got.append(c); });
    }
};

class OpenedWindow : public FormWindow {
public:
    OpenedWindow(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& request) override { last = request; }
    OpenRequest last;
};
