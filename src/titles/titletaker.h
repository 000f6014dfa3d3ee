#pragma once
// A window that takes the titles chosen in the reorder list while it waits
// for them: the counter sale, from its opening until a reorder choice loads.
// The list finds the window by its name in the registry and hands it the
// title through this face alone, so the catalogue's windows never include
// the window that takes it.

#include <QString>

class TitleTaker {
public:
    virtual ~TitleTaker() = default;
    // Waiting for titles: no reorder choice has loaded since the window last
    // opened or last searched a title.
    virtual bool attendeTitoli() const = 0;
    virtual void nonAttendereTitoli() = 0;
    // The title's code, taken as though typed by the clerk.
    virtual void caricaCodice(const QString& code) = 0;
};
