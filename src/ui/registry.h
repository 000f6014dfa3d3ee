#pragma once
// Opens windows by their given names. Each window exists once: opening a
// window that is already open hands it the request and brings it to the
// front without building it again. Areas register their windows at start.

#include "core/messages.h"
#include "ui/formwindow.h"

#include <QHash>
#include <QPointer>
#include <functional>

class WindowRegistry {
public:
    using Factory = std::function<FormWindow*(Session&, WindowRegistry&)>;

    WindowRegistry(Session& session, MessageService& messages) : session_(session), messages_(messages) {}

    MessageService& messages() const { return messages_; }

    void add(const QString& name, Factory factory);
    bool has(const QString& name) const { return factories_.contains(name.toLower()); }
    // Every name registered (lower case), in order.
    QStringList names() const;

    // Opens (or raises) the window; nullptr when no window has that name.
    FormWindow* open(const QString& name, const OpenRequest& request = OpenRequest());
    // The open instance, if any.
    FormWindow* find(const QString& name) const;
    // Closes every open window (logout, exit).
    void closeAll();
    // True while closeAll() runs: a window that shows another when it
    // closes does not then.
    bool closingAll() const { return closingAll_; }

private:
    Session& session_;
    MessageService& messages_;
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<FormWindow>> open_;
    bool closingAll_ = false;
};
