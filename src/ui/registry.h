#pragma once
// Opens windows by their given names. Each window exists once: opening a
// window that is already open hands it the request and brings it to the
// front without building it again. Areas register their windows at start.
//
// Beside the windows an area may offer work its windows do when a window of
// an area below asks for it (the supplier orders take the title editor's
// reorder proposal): the asking area declares the offer's type, the owner
// offers it when it registers its windows, and the asker finds it here, so
// an area never includes one above it.

#include "core/messages.h"
#include "ui/formwindow.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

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
    // A window opened with a hand-back (a pick-list, a title search, a
    // confirmation), or for a window that waits for it disabled
    // (OpenRequest::answers), opens in front of the window it answers, and
    // stays there: it is that window's dialog (the dialog window type and
    // its transient parent; an opener hidden meanwhile stands for the
    // window it answers in turn).
    FormWindow* open(const QString& name, const OpenRequest& request = OpenRequest());
    // The open instance, if any.
    FormWindow* find(const QString& name) const;
    // Closes every open window. Leaving the program asks (`ask`): a window
    // holding unsaved changes asks first and stays when told No; true when
    // every window closed. Otherwise what is unsaved is dropped.
    bool closeAll(bool ask = false);
    // True while closeAll() runs: a window that shows another when it
    // closes does not then.
    bool closingAll() const { return closingAll_; }

    // The work of type `Offer`, offered once (a later offer replaces it).
    template <class Offer>
    void offer(Offer offer)
    {
        offers_[std::type_index(typeid(Offer))] = std::make_shared<const Offer>(std::move(offer));
    }
    // The work offered under `Offer`; nullptr when no area offers it.
    template <class Offer>
    const Offer* offered() const
    {
        const auto it = offers_.find(std::type_index(typeid(Offer)));
        return it == offers_.end() ? nullptr : static_cast<const Offer*>(it->second.get());
    }

private:
    static void inFrontOfOpener(FormWindow* w, const OpenRequest& request);

    Session& session_;
    MessageService& messages_;
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<FormWindow>> open_;
    bool closingAll_ = false;
    std::unordered_map<std::type_index, std::shared_ptr<const void>> offers_;
};
