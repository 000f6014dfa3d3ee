#pragma once
// The reservation selection "Gestione Prenotazioni Clienti" (ven03c), opened
// by the menu item "Prenotazioni": a state option, a year, a date range, one
// number and a customer; "Gestione" hands the choice to the list (ven01c)
// and closes. It writes nothing, so every opening starts from its defaults.
// The year chosen here bounds the list and the windows opened from it; the
// working year of the other windows stays.
//
// On the selection kit (ui/documentselection.h): no document type, the year
// offered among the archive's years, one number box, no "Nuovo"; its boxes
// stand its own way (the states inside the bounds' frame).

#include "reservations/reservationlist.h"
#include "ui/documentselection.h"

#include <QGroupBox>

class Ven03c : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Ven03c(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    // DBCombo1 ("Anno"), numer1w ("Numero"), data1w, data2w, the customer's
    // boxes, Command1 ("Gestione") and Command3 ("Uscita") are the kit's.
    QGroupBox* Frame1;        // "Selezione Numeri e Date"
    QGroupBox* Frame3;        // "Tipo Selezione"
    QGroupBox* Frame2;        // "Selezione Cliente"
    QRadioButton *const corso = stateOption(0);     // "In corso"
    QRadioButton *const Option1 = stateOption(1);   // "Scaduti da oltre 25 gg"
    QRadioButton *const tutti = stateOption(2);     // "Tutti"
    QRadioButton *const Option2 = stateOption(3);   // "Non ordinati"
    QRadioButton *const Vendu = stateOption(4);     // "Venduti"

    qint16 anno() const { return anno_; }
    QString modo_vendita() const { return stateCode(); }

    void gestione() override;
    void annoScelto(qint16 anno) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCaption();
    void dateCompleted(QLineEdit* box, QWidget* next);

    qint16 anno_ = 0;
};
