#pragma once
// The two printer choices. Both list the workstation's printers by name; a
// choice makes the printer printer 1 (`num_stampante1`, `nome_stampante1`).
//  - selprint "Selprint-Selezione Stampante ": confirms printer 1 and the
//    copies for the next print; without a choice printer 2 takes its place.
//  - prtscr "Ulv - Selezione stampanti": makes the chosen printer the one
//    current for the program.
// Which printer is chosen is the window's own state: position 0 is a real
// printer, not "none".

#include "shell/printerlist.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

class PrinterChoiceWindow : public FormWindow {
    Q_OBJECT
public:
    PrinterChoiceWindow(Session& session, WindowRegistry& registry, const QString& name);

    QComboBox* DBCombo1;
    QPushButton* Command6;   // closes

    // The printer chosen, or preset at loading; none when nothing matched.
    const std::optional<Shell::ListedPrinter>& scelta() const { return scelta_; }
    // Chooses the row of the combo (as the user does).
    void scegli(int index);

protected:
    // Loads the list and selects the printer of that name, if listed.
    void carica(const QString& preset);

    std::optional<Shell::ListedPrinter> scelta_;
    QList<Shell::ListedPrinter> righe_;
};

class Selprint : public PrinterChoiceWindow {
    Q_OBJECT
public:
    Selprint(Session& session, WindowRegistry& registry);

    QLineEdit* copiew;
    QLabel* Label4;          // company
    QPushButton* Command2;   // "Conferma"

    void conferma();
};

class Prtscr : public PrinterChoiceWindow {
    Q_OBJECT
public:
    Prtscr(Session& session, WindowRegistry& registry);

    QPushButton* Command2;   // "SELEZIONA"

    void seleziona();
};
