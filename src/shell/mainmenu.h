#pragma once
// The main window's menus and toolbar as data: every item with its given
// name, caption and what it opens. An item opens its window by name through
// the window registry; the window registers itself when its area is built.

#include "ui/formwindow.h"

#include <QList>
#include <QString>
#include <functional>

struct MenuAction {
    enum Kind { Open, Inert, Exit, Separator, Submenu };
    Kind kind = Inert;
    QString window;                                 // for Open
    QString behind;                                 // the window a password prompt leads to, if any
    bool companyRequired = false;                   // refuses while no company is chosen
    QString right;                                  // the operator's right it needs, if any
    std::function<void(OpenRequest&)> preset;       // what the item hands the window
};

struct MenuItem {
    QString name;
    QString caption;
    MenuAction action;
    QList<MenuItem> children;                       // for Submenu
};

struct MainMenu {
    QString name;
    QString caption;
    QList<MenuItem> items;
};

struct ToolButtonDef {
    QString key;
    QString caption;
    MenuAction action;
};

const QList<MainMenu>& mainMenus();
const QList<ToolButtonDef>& mainToolbar();
