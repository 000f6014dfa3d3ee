#pragma once
// "Creazione Fattura" (bol02e): completes and confirms the header of an
// invoice typed in the invoice editor, which hands it over (its key in
// OpenRequest::documento). The invoice confirmed is always that one: the
// year box does not choose it and the session's working year is left alone.
// A closed invoice opens read-only but for the print-centre tick, the only
// thing "Conferma" then writes.

#include "documents/bol02family.h"
#include "documents/fattura.h"

class Bol02e : public Bol02Family {
    Q_OBJECT
public:
    Bol02e(Session& session, WindowRegistry& registry);

    const Documents::Fatture::RifFattura& documento() const { return rif_; }
    bool trovata() const { return trovata_; }
    bool chiusa() const { return chiusa_; }

protected:
    bool carica(const OpenRequest& request) override;
    std::optional<Documents::FatturaCreazione::FonteTotali> fonteTotali() const override;
    std::optional<Documents::FatturaCreazione::Letti> controlla() override;
    void elabora(const Documents::FatturaCreazione::Letti& letti) override;

private:
    void blocca(bool chiusa);

    Documents::Fatture::RifFattura rif_;
    QString cod_tipo_doc_;   // the invoice's type, as the editor handed it over
    bool trovata_ = false;
    bool chiusa_ = false;
};
