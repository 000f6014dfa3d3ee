#pragma once
// The main window: loads the company settings, the working years and the
// printers, opens the day's log, and opens every function from its menu bar
// and toolbar. Closing it ("Uscita") closes every window first (each asking
// where it holds unsaved changes), then marks the operator as no longer
// active: the program ends with its last window.

#include "shell/mainmenu.h"
#include "ui/formwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>

class QMenuBar;

class Main : public FormWindow {
    Q_OBJECT
public:
    Main(Session& session, WindowRegistry& registry);
    ~Main() override;

    // The program's own name ("Quillmar - Gestionale"), the company code,
    // its name on 30 characters and the working year, two blanks apart.
    static QString didascalia(int codUtente, const QString& desUtente, int anno);

    // Runs the start-up again: settings, years, printers, log line.
    void reload() override;

    QGroupBox* Frame1;    // "Anno contabile"
    QLineEdit* annow;
    QLabel* l1;           // company
    QLabel* l5;           // operator
    QLabel* l12;          // release line
    QLineEdit* dataw;
    QLabel* Label2;       // data path
    QToolBar* Toolbar1;
    QTimer* Timer1;
    QMenuBar* menu;

    // Runs a menu item or toolbar button (by its name or key).
    void esegui(const MenuAction& action);
    QAction* azione(const QString& name) const;
    // The timer's tick: the year frame blinks while the year shown is not
    // the current calendar year.
    void lampeggio();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void avvio();
    void costruisciMenu();
    void aggiornaAbilitazioni();
    void liberaOperatore();
};
