#pragma once
// The sales selection "Gestione Vendite Clienti" (ven03), the entry to the
// counter sales from the menu item "&Vendita diretta": "Nuovo" starts a new
// counter sale (always on today's tables); "Gestione" lists the sales
// chosen (today's or the archive, year, dates, numbers, customer, publisher)
// as sale headers (ven01) or as sold lines (ven01a), by the kind of list.
// The window writes nothing; it hands its choice to the list
// (Sales::SalesSelection) and closes, so every opening starts from its defaults.
// Its statistics option is its own: the company's statistics setting stays.

#include "sales/saleslists.h"
#include "ui/formwindow.h"
#include "ui/partyboxes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class Ven03 : public FormWindow {
    Q_OBJECT
public:
    Ven03(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QGroupBox* Frame1;        // "Selezione Numeri e Date"
    QRadioButton* gio;        // "Del giorno"
    QRadioButton* alt;        // "Altri giorni"
    QComboBox* DBCombo1;      // "Anno"
    QLineEdit* data1w;        // "Dalla Data"
    QLineEdit* data2w;        // "Alla Data"
    QLineEdit* numer1w;       // "Dal Numero"
    QLineEdit* numer2w;       // "Al Numero"
    QGroupBox* Frame2;        // "Selezione Cliente"
    QLineEdit* codcliw;
    QLineEdit* descliw;
    QLineEdit* indirw;
    QLineEdit* capw;
    QLineEdit* localiw;
    QGroupBox* Frame4;        // "Editore"
    QLineEdit* codforw;
    QLineEdit* desforw;
    QLineEdit* Text2;         // "Indirizzo"
    QLineEdit* Text1;         // "Cap"
    QLineEdit* cittaw;        // "Città"
    QLineEdit* provw;         // "Prov."
    QGroupBox* Frame3;        // "Tipo Selezione"
    QRadioButton* test;       // "Tutti i  Testi"
    QRadioButton* solo_N;     // "Solo testi Nuovi"
    QRadioButton* Solo_U;     // "Solo testi Usati"
    QRadioButton* clie;       // "Selezione per Clienti"
    QRadioButton* sta;        // "Selez.come statistiche"
    QPushButton* Command1;    // "Gestione"
    QPushButton* Command2;    // "Nuovo"
    QPushButton* Command3;    // "Uscita"

    qint16 anno_sel() const { return anno_sel_; }
    int archivio_vendite() const { return archivio_; }

    void gestione();
    void nuovo();
    // A year chosen in the combo.
    void annoScelto(qint16 anno);
    // The customer with the code in codcliw, shown when there is one.
    void anagr();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void setCaption();
    void dateChanged(QLineEdit* box);
    void openPublisherPickList();
    PartyBoxes customer() const { return {codcliw, descliw, indirw, capw, localiw}; }
    std::optional<QDate> checkedDate(QLineEdit* box);

    qint16 anno_sel_ = 0;
    int archivio_ = 1;
    qint32 cod_editore_ = 0;
};
