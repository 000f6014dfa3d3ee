#pragma once
// "Agenda Scadenza Fornitori" (calend, kind "F") and "Agenda Scadenza
// Clienti" (calendc, kind "C"): a month of day cells, painted red where an
// unpaid due date of the company falls; the combos move between months and
// years. A painted day of the customer agenda opens the customer ledger on
// that day's unpaid due dates; the supplier agenda's opens nothing.
//
// What the opener may hand over: OpenRequest::values["giorno"], a QDate whose
// month is shown (otherwise today's, or the month left when the session's
// `da_agenda` is "1").

#include "accounting/agenda.h"
#include "ui/formwindow.h"

class QComboBox;
class QLabel;
class QPushButton;

class Calend : public FormWindow {
    Q_OBJECT
public:
    Calend(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
           const QString& tipmov);
    void prepare(const OpenRequest& request) override;

    QComboBox *DBCombo1, *DBCombo2;   // month, year
    QList<QLabel*> labels;            // Label1 .. Label7
    QList<QPushButton*> g;            // g01 .. g37 at 0 .. 36

    const Agenda::Mese& shown() const { return mese_; }
    // `contro`: shows the month.
    void contro(int anno, int mese);
    // `vado`: a click on cell k (1..37).
    void vado(int k);

private:
    void paint();

    QString tipmov_;
    Agenda::Mese mese_;
};
