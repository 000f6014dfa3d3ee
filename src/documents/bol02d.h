#pragma once
// "Stampa Reso" (bol02d): the transport data, the charge and the notes of
// the return the editor holds (company, year, series, number), written into
// its header with the charge's VAT and the totals recomputed; the return
// then goes to the return print, and the editor and the list close. A
// blocked return is not written and still goes to print.
//
// "Creazione DDT" (bol02b) has the same shape without totals: it writes the
// transport fields and the charge as typed (a blocked return too), presets
// the cause 2 for a "DDTRESFOR" type and 1 for any other, and closes itself
// alone before the print. Its caller names the return; nothing opens it yet.

#include "documents/resielenco.h"
#include "ui/formwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

class RecordForm;

class Bol02d : public FormWindow {
    Q_OBJECT
public:
    Bol02d(Session& session, WindowRegistry& registry) : Bol02d(session, registry, false) {}
    void prepare(const OpenRequest& request) override;

    QLineEdit *numbow, *annobow, *desutew, *data1w, *data2w, *oraw, *colliw, *pesow, *notew, *spesew, *totimpw,
        *totivaw, *totalew;
    QComboBox *DBCombo1, *DBCombo2, *DBCombo3, *DBCombo4;
    QPushButton *Command2, *Command6;

    const Documents::Resi::RifReso& reso() const { return rif_; }
    Currency iva_spese() const { return iva_spese_; }
    void calcola();
    void stampa();
    // The ten entry fields light grey, as each one's focus repaints them.
    void chiaro();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // `seconda`: the second window of the same shape (bol02b).
    Bol02d(Session& session, WindowRegistry& registry, bool seconda);

private:
    bool seconda_;
    QString tipo_;
    Documents::Resi::RifReso rif_;
    QVariantMap testata_;
    Currency iva_spese_;
    RecordForm* form_;
    QList<QWidget*> campi_;
};

class Bol02b : public Bol02d {
    Q_OBJECT
public:
    Bol02b(Session& session, WindowRegistry& registry) : Bol02d(session, registry, true) {}
};
