#pragma once
// The smaller title editor "Gestione Testi" (art03a): one title of `articoli`
// with its prices, discounts, costs, counters, monthly sales and movements.
// It works through the current editor's routines (titlerecord.h,
// titleprice.h, titlesave.h, titlemovements.h, stockvariation.h,
// titlenavigation.h); this window keeps only its layout and hooks.
//
// Opening. The opener names the title in OpenRequest::values["cod_articolo"];
// an empty code (or one beginning with a blank) prepares a new title, with no
// code proposed. The opener may add values["sconto1_distrib"] and
// values["sconto_distrib"] (the publisher's discounts proposed to a new
// title), values["da_art06a"] "S" with values["riga_griglia_sel"] (opened for
// the reorder choice art06a, whose `scelta` row the save also gives the
// reorder quantity), route.modo_ricerca_art Gestione (opened from art06), and
// a handBack, which receives after a save or a deletion what art03b hands.
//
// "Precedente" and "Successivo" move through the working selection `selart`:
// the title reached opens in art03b (closed first when open), with the focus
// on its reorder quantity; this window keeps showing its own title.

#include "titles/titlenavigation.h"
#include "titles/titleprice.h"
#include "titles/titleeditor.h"
#include "titles/titlerecord.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <optional>

class RecordForm;

class Art03a : public TitleEditor {
    Q_OBJECT
public:
    Art03a(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    int vedo_in_corso() const { return vedo_in_corso_; }
    // The grid row of the reorder choice the editor follows.
    int riga_griglia_sel() const { return riga_griglia_sel_; }

    // Frame "Testo".
    QLineEdit* codarw;
    QLineEdit* artfow;
    QTabWidget* SSTab1;
    // "Generale".
    QLineEdit* autorew;
    QLineEdit* settorew;
    QLineEdit* collanaw;
    QLineEdit* ncollanaw;
    QLineEdit* scominw;
    QLineEdit* scontow;
    QLineEdit* przpuw;
    QLineEdit* qinvw;
    QLineEdit* qacqw;
    QLineEdit* qvenw;
    QLineEdit* valgiaw;
    QLineEdit* qresw;
    QLineEdit* qtraw;
    QLineEdit* qordw;
    QLineEdit* prenow;
    QLineEdit* variaw;
    QList<QLabel*> mes;      // "Gen" .. "Dic"
    QLabel* Label43;         // the current month's sales
    QLabel* Label53;
    QLabel* Label54;
    QLabel* Label52;
    QLabel* Label60;
    QLabel* Label2;
    QLabel* Label51;
    QLineEdit* qtatrew;
    QPushButton* Command4;   // "Prenotazione"
    // "Movimenti".
    QTableView* carichi;
    QTableView* vendite;
    QTableView* fordini;
    QTableView* inve;
    QGroupBox* Frame11;      // "Prenotazioni Clienti"
    QTableView* flex1;
    QPushButton* Command3;   // "Inserimento nuova prenotazione"
    // "Altro".
    QComboBox* DBCombo4;
    QLineEdit* cosbaw;
    QLineEdit* sco1w;
    QLineEdit* sco2w;
    QLineEdit* sco3w;
    QLineEdit* smw;
    QLineEdit* addizw;
    QLineEdit* cosfiw;
    QLineEdit* cosmpw;
    QLineEdit* dtcmpw;
    QLineEdit* cosmppw;
    QLineEdit* dtcmppw;
    QTableView* DBGrid1;     // " Punti Vendita": nothing feeds it
    // Buttons.
    QPushButton* Command1;   // "Precedente"
    QPushButton* Command7;   // "Successivo"
    QPushButton* Command2;   // save
    QPushButton* Command5;   // "Calcola"
    QPushButton* Command6;   // "Elimina"
    QPushButton* Cmdann;     // close

    // Procedures.
    void chiaro();
    void nuovo();
    void azzera() override;
    void calprz();
    // Checks and saves the title; closes the window once saved.
    bool aggart();
    void sceltaIva(int index);
    void vedo_tutto();
    void calc_vend();
    void creo_varia();
    void precedente();
    void successivo();
    void confermaProposta();
    void apriPrenotazione(Titles::Navigazione::Apertura apertura, int row = -1);
    void cercaEditore();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    void carica(const QString& code);
    void mostra(const QVariantMap& row);
    QVariantMap campiDaSalvare() const;
    void muovi(Titles::Navigazione::Verso verso);
    void apriArt03b(const QString& codart, qint32 cnt);
    bool key(QWidget* w, class QKeyEvent* k);
    void cercaPartner(const QString& window, const QString& codeValue, std::function<void(const Choice&)> take) override;

    int riga_griglia_sel_ = 0;
};
