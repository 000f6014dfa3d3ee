#pragma once
// The title code change "Gestione Testi" / "Cambio codice ISBN" (lis02).
// "Ricerca" (or Enter in a criterion) opens the title list art06 in mode "R"
// on the criteria; the title chosen there comes back into the criteria boxes.
// "Modifica" moves the title whose code is in "Codice" to the code typed
// under "Nuovo codice" (titles/codechange.h). "Distributore" searches the
// distributor's name, "Settore" the title's sector.

#include "ui/formwindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class Lis02 : public FormWindow {
    Q_OBJECT
public:
    Lis02(Session& session, WindowRegistry& registry);

    QLineEdit* codw;
    QLineEdit* titw;
    QLineEdit* autw;
    QLineEdit* ediw;
    QLineEdit* disbw;
    QLineEdit* setw;
    QPushButton* Command1;   // "Ricerca"
    QGroupBox* Frame1;       // "Nuovo codice"
    QLineEdit* newcodw;
    QPushButton* Command3;   // "Modifica"
    QPushButton* Command2;   // closes

    void selez();
    void modifica();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> ordine() const;
};
