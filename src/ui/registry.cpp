#include "ui/registry.h"

#include <QWindow>

void WindowRegistry::add(const QString& name, Factory factory)
{
    factories_.insert(name.toLower(), std::move(factory));
}

QStringList WindowRegistry::names() const
{
    QStringList out = factories_.keys();
    out.sort();
    return out;
}

FormWindow* WindowRegistry::open(const QString& name, const OpenRequest& request)
{
    const QString key = name.toLower();
    FormWindow* w = find(key);
    if (!w) {
        auto it = factories_.constFind(key);
        if (it == factories_.cend()) return nullptr;
        w = it.value()(session_, *this);
        open_.insert(key, w);
    }
    w->prepare(request);
    inFrontOfOpener(w, request);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void WindowRegistry::inFrontOfOpener(FormWindow* w, const OpenRequest& request)
{
    // A window that answers another (a pick-list, a confirmation, a window
    // its opener waits for, disabled) is that window's dialog: a window
    // manager keeps it in front of its opener, whatever the opener's
    // clicks. On X11 the window system is told whose dialog it is
    // (WM_TRANSIENT_FOR) only for a window of the dialog type, so it takes
    // the type as well as its transient parent. Opened again for nobody, it
    // is a window of its own again.
    QObject* receiver = request.handBack.isLive() ? request.handBack.receiver()
        : request.route.target.isLive()           ? request.route.target.receiver()
                                                  : request.answers.data();
    auto* opener = qobject_cast<QWidget*>(receiver);
    QWindow* parent = opener && opener->window() != w ? opener->window()->windowHandle() : nullptr;
    // An opener that hid itself while this one works for it (a line window
    // gone behind the title search it opened) stands for the window it
    // answers in turn: this one stays in front of that, which is on screen.
    while (parent && !parent->isVisible() && parent->transientParent()) parent = parent->transientParent();
    if (parent == w->windowHandle()) parent = nullptr;
    const bool answers = parent != nullptr;
    const Qt::WindowType type = answers ? Qt::Dialog : Qt::Window;
    if (w->windowType() != type) w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | type);
    w->winId();   // the window exists for the window system before it shows
    if (QWindow* own = w->windowHandle()) own->setTransientParent(parent);
}

FormWindow* WindowRegistry::find(const QString& name) const
{
    auto it = open_.constFind(name.toLower());
    return it == open_.cend() ? nullptr : it.value().data();
}

bool WindowRegistry::closeAll(bool ask)
{
    // Asked again by a window the closing reaches (the main window): the
    // closing under way goes on.
    if (closingAll_) return true;
    closingAll_ = true;
    bool all = true;
    const auto windows = open_.values();
    for (const QPointer<FormWindow>& w : windows) {
        if (!w) continue;
        if (!(ask ? w->close() : w->closeDiscarding())) all = false;
    }
    closingAll_ = false;
    return all;
}
