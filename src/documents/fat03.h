#pragma once
// The way into the invoices, "Gestione Fatture e Note Credito" (fat03): the
// document type (the types offered to the invoices, "FATTIMM" when the
// opener names none), its series and last number, the year; "Nuovo
// Documento" opens the editor on the next number in that year, leaving the
// session's working year as it is. The list of documents ("Gestione") is
// not there yet and says so.

#include "ui/formwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

class Fat03 : public FormWindow {
    Q_OBJECT
public:
    Fat03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *tipnumw, *ultimow, *Annow;
    QPushButton *Command1, *Command2, *Command3;

private:
    void tipoScelto();
    void nuovo();
    QString cod_tipo_doc_, serie_;
};
