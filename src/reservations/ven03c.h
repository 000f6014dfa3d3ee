#pragma once
// The reservation selection "Gestione Prenotazioni Clienti" (ven03c), opened
// by the menu item "Prenotazioni": a state option, a year, a date range, one
// number and a customer; "Gestione" hands the choice to the list (ven01c)
// and closes. It writes nothing, so every opening starts from its defaults.
// The year chosen here bounds the list and the windows opened from it; the
// working year of the other windows stays.

#include "reservations/reservationlist.h"
#include "ui/formwindow.h"
#include "ui/partyboxes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

class RecordForm;

class Ven03c : public FormWindow {
    Q_OBJECT
public:
    Ven03c(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QGroupBox* Frame1;        // "Selezione Numeri e Date"
    QGroupBox* Frame3;        // "Tipo Selezione"
    QRadioButton* corso;      // "In corso"
    QRadioButton* Option1;    // "Scaduti da oltre 25 gg"
    QRadioButton* tutti;      // "Tutti"
    QRadioButton* Option2;    // "Non ordinati"
    QRadioButton* Vendu;      // "Venduti"
    QComboBox* DBCombo1;      // "Anno"
    QLineEdit* numer1w;       // "Numero"
    QLineEdit* data1w;        // "Dalla Data"
    QLineEdit* data2w;        // "Alla Data"
    QGroupBox* Frame2;        // "Selezione Cliente"
    QLineEdit* codcliw;
    QLineEdit* descliw;
    QLineEdit* indirw;
    QLineEdit* capw;
    QLineEdit* localiw;
    QPushButton* Command1;    // "Gestione"
    QPushButton* Command3;    // "Uscita"

    qint16 anno() const { return anno_; }
    const QString& modo_vendita() const { return modo_; }

    void gestione();
    void annoScelto(qint16 anno);
    void anagr();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void setCaption();
    void dateCompleted(QLineEdit* box, QWidget* next);
    PartyBoxes customer() const { return {codcliw, descliw, indirw, capw, localiw}; }

    RecordForm* form_ = nullptr;
    qint16 anno_ = 0;
    QString modo_ = QStringLiteral("P");
};
