#pragma once
// The title search "Gestione Testi" (lis01): the criteria of a search of the
// catalogue. "Elenco", or Enter in any of its ten text boxes, opens the title
// list art06 on them; "Nuovo" opens the title editor on a new book or
// magazine (an editor already open only comes to the front, as it is, with
// its unsaved edits). Up and Down move between the criteria.
//
// Where a title chosen in the list goes is the opener's: the route it hands
// (OpenRequest::route: the counter sale's code box, a document line...) goes
// on to the list with the search mode "L"; with no receiver the list opens
// the title editor. While the list is open "Elenco", "Uscita" and "Nuovo"
// are disabled; a new Enter in a box lists the new criteria.
//
// A double-click on "Editore" or "Distributore" opens the publisher (for04a)
// or distributor (for04) pick-list, whose choice lands in that box only. The
// discounts of the publisher chosen there are proposed to a title started
// with "Nuovo".

#include "titles/titlesearch.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

class Lis01 : public FormWindow {
    Q_OBJECT
public:
    Lis01(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    QLineEdit* codw;
    QLineEdit* titw;
    QLineEdit* autw;
    QLineEdit* ediw;
    QLineEdit* setw;
    QComboBox* collanaw;
    QLineEdit* giaw;
    QLineEdit* giauw;
    QLineEdit* venw;
    QLineEdit* acqw;
    QLineEdit* resaw;
    QListWidget* mesew;
    QComboBox* DBCombo2;     // year
    QRadioButton* tut;       // "Tutti"
    QRadioButton* dep;       // "Non depositati"
    QRadioButton* pnoinv;    // "Non inviati"
    QRadioButton* Option2;   // "Testo"
    QRadioButton* Option1;   // "Rivista"
    QPushButton* Command1;   // "Elenco"
    QPushButton* Command2;   // "Uscita"
    QPushButton* Command3;   // "Nuovo"

    // The criteria as the boxes and choices hold them now.
    Titles::CriteriTitoli criteri() const;
    qint16 flag_rivista() const { return flag_rivista_; }

    void selez();
    void nuovo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void listaChiusa() { abilita(true); }

private:
    void abilita(bool on);
    QList<QWidget*> ordine() const;

    TitleRoute route_;
    qint16 flag_rivista_ = 0;
    qint16 anno_sel_ = 0;
    qint16 mese_sel_ = 0;
    QString flag_non_depositati_;
    QString flag_non_inviati_;
    // The purchase and sale discounts of the publisher last chosen here.
    double sconto1_distrib_ = 0, sconto_distrib_ = 0;
};
