#pragma once
// The main window: caption with company and year; every function opens from
// its menu and toolbar.

#include "ui/formwindow.h"

class Main : public FormWindow {
    Q_OBJECT
public:
    Main(Session& session, WindowRegistry& registry);

    // "Nebrin - Gestionale", the company code, its name on 30 characters and
    // the working year, separated by two blanks.
    static QString didascalia(int codUtente, const QString& desUtente, int anno);
};
