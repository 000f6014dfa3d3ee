#pragma once
// The way into the invoices, "Gestione Fatture e Note Credito" (fat03): the
// document type (the types offered to the invoices, "FATTIMM" when the
// opener names none, kept until "Uscita"), its series and last number, the
// year, the ranges of dates and numbers and the customer, alone ("Singolo")
// or as the grouping customer ("Raggr."). "Gestione" lists the documents
// (fat01); "Nuovo Documento" opens the editor on the next number in that
// year, leaving the session's working year as it is.

#include "ui/formwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class RecordForm;

class Fat03 : public FormWindow {
    Q_OBJECT
public:
    Fat03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QComboBox* DBCombo1;
    QLineEdit *tipnumw, *ultimow, *Annow;
    QLineEdit *data1w, *data2w, *numer1w, *numer2w, *codcliw, *descliw, *indirw, *capw, *localiw;
    QRadioButton *sin, *rag;
    QPushButton *Command1, *Command2, *Command3;

    // The type's sign ("M": quantities entered negative), for the editor.
    const QString& segnoDoc() const { return segno_doc_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tipoScelto();
    void gestione();
    void nuovo();
    QString cod_tipo_doc_, serie_, segno_doc_;
    RecordForm* form_;
};
