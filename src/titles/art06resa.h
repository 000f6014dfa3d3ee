#pragma once
// The idle period of the return proposal, asked over the title list art06:
// a whole number of days from 1, 180 proposed. "Conferma" hands it to the
// list, which works the proposal out and reads its rows again; a period that
// is not one keeps the dialog open with its box marked. "Annulla" closes it
// and nothing is written.

#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

class Art06Resa : public FormWindow {
    Q_OBJECT
public:
    // `onConfirm` gets the days; it returns false when the proposal failed,
    // and the dialog then stays open.
    Art06Resa(Session& session, WindowRegistry& registry, QWidget* list, std::function<bool(int)> onConfirm);

    QLineEdit* giorniw;
    QPushButton* Command1;   // "Conferma"
    QPushButton* Command2;   // "Annulla"

private:
    void conferma();
    std::function<bool(int)> conferma_;
};
