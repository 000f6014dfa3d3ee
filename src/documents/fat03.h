#pragma once
// The way into the invoices, "Gestione Fatture e Note Credito" (fat03): the
// document type (the types offered to the invoices, "FATTIMM" when the
// opener names none, kept until "Uscita"), its series and last number, the
// year, the ranges of dates and numbers and the customer, alone ("Singolo")
// or as the grouping customer ("Raggr."). "Gestione" lists the documents
// (fat01); "Nuovo Documento" opens the editor on the next number in that
// year, leaving the session's working year as it is.

#include "ui/documentselection.h"

class Fat03 : public DocumentSelectionWindow {
    Q_OBJECT
public:
    Fat03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QRadioButton *const sin = stateOption(0), *const rag = stateOption(1);

    // The type's sign ("M": quantities entered negative), for the editor.
    const QString& segnoDoc() const { return segno_doc_; }

private:
    std::optional<qint32> readSeries() override;
    void gestione() override;
    void nuovo() override;
    void exit() override;
    QString segno_doc_;
};
