#pragma once
// The reservation entry window "Righe Prenotazioni" (ven02p): one
// reservation of a title by a customer, entered, changed, deleted and its
// receipt printed. Opened by the title editor (a new reservation of the
// title shown: OpenRequest::values cod_articolo, titolo_conferma,
// giacenza_sel, qta_riordino_sel, des_distrib_sel; documento.num_documento
// 0) and by the reservation list (documento: the reservation's number and
// year). The window works on the year it was opened on; saving or deleting
// closes it.

#include "reservations/reservation.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

class Page;
class RecordForm;

class Ven02p : public FormWindow {
    Q_OBJECT
public:
    Ven02p(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QLineEdit* numerw;      // "Prenotazione Nr."
    QLineEdit* dataprew;    // "Data "
    QLineEdit* codcliw;     // "Cliente"
    QLineEdit* descliw;
    QLineEdit* telcliw;     // "Telefono "
    QLineEdit* emailw;      // "Email "
    QLineEdit* copiew;      // "Copie Pr."
    QLineEdit* colliw;      // "Copie arriv."
    QLineEdit* accontow;    // "Acconto"
    QLineEdit* notew;       // "Note"
    QLineEdit* statow;      // "Stato"
    QLineEdit* codarw;      // "Codice "
    QLineEdit* desarw;      // "Descrizione Titolo"
    QLineEdit* dataow;      // "Data Ordine"
    QLineEdit* giaw;        // "Giacenza"
    QLineEdit* prew;        // "Prenotate"
    QLineEdit* disw;        // "Disponib."
    QLineEdit* distribw;    // "Distributore"
    QLineEdit* prezzow;     // "Prezzo Cop."
    QLineEdit* scontow;     // "Sconto"
    QLineEdit* przscow;     // "Prezzo Sco."
    QPushButton* Command1;  // "Conferma"
    QPushButton* Command6;  // "Elimina"
    QPushButton* Command4;  // "Stampa"
    QPushButton* Command9;  // closes the window
    QGroupBox* Frame4;      // "Stampante"
    QComboBox* DBCombo1;    // the printers of this workstation

    qint16 anno() const { return anno_; }
    qint32 num_documento() const { return num_documento_; }

    void carica();          // "Conferma"
    void elimina();         // "Elimina"
    void stampaPrenotazione();   // "Stampa"
    void caricaCliente();   // the customer of the code box
    void caricaTitolo();    // the title of the code box

    // The receipt drawn on a page: the Sprint layout or the A4 one.
    void stampaSu(Page& page, bool sprint);
    // Position of the first printer of this workstation named so, letter case aside; 0 when none.
    int trovastampante(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void load(const OpenRequest& request);
    void fillPrinters();
    std::optional<qint16> listedPosition(const QString& name) const;
    void stampa(bool sprint);
    void openCustomerPickList();
    void takeCustomer(qint32 code);
    void openTitleLookUp();
    void titoloF4();
    void refreshOthers(const QString& codart, qint64 qpreno);
    Reservations::Entry entry() const;

    RecordForm* form_;
    qint16 anno_ = 0;
    qint32 num_documento_ = 0;
    Reservations::Opened opened_;
    QString stato_cliente_;
};
