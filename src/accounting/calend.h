#pragma once
// "Agenda Scadenza Fornitori" (calend, kind "F") and "Agenda Scadenza
// Clienti" (calendc, kind "C"): a month of day cells, painted red where an
// unpaid due date of the company falls; the combos move between months and
// years. A painted day of the customer agenda opens the customer ledger on
// that day's unpaid due dates; the supplier agenda's opens the list of that
// day's unpaid supplier due dates (calendf), whose closing brings the
// supplier agenda back at the same month.
//
// What the opener may hand over: OpenRequest::values["giorno"], a QDate whose
// month is shown (otherwise today's, or the month left when the session's
// `da_agenda` is "1").

#include "accounting/agenda.h"
#include "ui/formwindow.h"

class ListModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

class Calend : public FormWindow {
    Q_OBJECT
public:
    Calend(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
           const QString& tipmov);
    void prepare(const OpenRequest& request) override;

    QComboBox *DBCombo1, *DBCombo2;   // month, year
    QList<QLabel*> labels;            // Label1 .. Label7
    QList<QPushButton*> g;            // g01 .. g37 at 0 .. 36

    const Accounting::Agenda::Mese& shown() const { return mese_; }
    // `contro`: shows the month.
    void contro(int anno, int mese);
    // `vado`: a click on cell k (1..37).
    void vado(int k);

private:
    void paint();

    QString tipmov_;
    Accounting::Agenda::Mese mese_;
};

// "Agenda Scadenza Fornitori" of one day (calendf): the unpaid supplier due
// dates of the company on the day handed in OpenRequest::values["giorno"].
class CalendGiorno : public FormWindow {
    Q_OBJECT
public:
    CalendGiorno(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QTableView* flex1;
    QPushButton* Command2;   // "Uscita"
    int righe() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ListModel* model_;
};
