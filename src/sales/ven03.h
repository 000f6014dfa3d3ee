#pragma once
// The sales selection "Gestione Vendite Clienti" (ven03), the entry to the
// counter sales from the menu item "&Vendita diretta": "Nuovo" starts a new
// counter sale (always on today's tables); "Gestione" lists the sales
// chosen (today's or the archive, year, dates, numbers, customer, publisher)
// as sale headers (ven01) or as sold lines (ven01a), by the kind of list.
// The window writes nothing; it hands its choice to the list
// (Sales::SalesSelection) and closes, so every opening starts from its defaults.
// Its statistics option is its own: the company's statistics setting stays.
//
// On the selection kit (ui/documentselection.h): no document type, the year
// offered among the archive's years, the kinds of list as its states; its
// boxes stand their own way, with the tables option beside the year and the
// publisher, with a pick-list of its own, under them.

#include "sales/saleslists.h"
#include "ui/documentselection.h"

#include <QGroupBox>

class Ven03 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Ven03(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    // DBCombo1 ("Anno"), data1w, data2w, numer1w, numer2w, the customer's
    // boxes and Command1 ("Gestione"), Command2 ("Nuovo"), Command3
    // ("Uscita") are the kit's.
    QGroupBox* Frame1;        // "Selezione Numeri e Date"
    QRadioButton* gio;        // "Del giorno"
    QRadioButton* alt;        // "Altri giorni"
    QGroupBox* Frame2;        // "Selezione Cliente"
    // "Editore": the publisher's code and name in codforw and desforw (the
    // kit's names for a distributor's pair, set by the window), and its address.
    QGroupBox* Frame4;
    QLineEdit* Text2;         // "Indirizzo"
    QLineEdit* Text1;         // "Cap"
    QLineEdit* cittaw;        // "Città"
    QLineEdit* provw;         // "Prov."
    QGroupBox* Frame3;        // "Tipo Selezione"
    QRadioButton *const test = stateOption(0);     // "Tutti i  Testi"
    QRadioButton *const solo_N = stateOption(1);   // "Solo testi Nuovi"
    QRadioButton *const Solo_U = stateOption(2);   // "Solo testi Usati"
    QRadioButton *const clie = stateOption(3);     // "Selezione per Clienti"
    QRadioButton *const sta = stateOption(4);      // "Selez.come statistiche"

    qint16 anno_sel() const { return anno_sel_; }
    int archivio_vendite() const { return archivio_; }

    void gestione() override;
    void nuovo() override;
    void annoScelto(qint16 anno) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutBoxes();
    void setCaption();
    void dateChanged(QLineEdit* box);
    void openPublisherPickList();

    qint16 anno_sel_ = 0;
    int archivio_ = 1;
    qint32 cod_editore_ = 0;
};
