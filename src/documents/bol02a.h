#pragma once
// "Gestione Fatture" (bol02a): the immediate invoice made from the open lines
// of one delivery note, opened by the delivery-note editor's "Fattura". A
// member of the invoice-creation family; the run is Documents::FatturaBolla::elabora.
//
// The opener names the note in OpenRequest::documento (its type, series,
// year and number) and hands in `values`: "cod_tipo_doc" (the invoice's
// type), "cod_cliente", "des_cliente", "cod_pagamento" and "cod_sede_sel"
// (the site the editor showed). The year box is the invoice's year, for the
// run and the printing only: the session's working year stays as it is.

#include "documents/bol02family.h"
#include "documents/documentkey.h"

class Bol02a : public Bol02Family {
    Q_OBJECT
public:
    Bol02a(Session& session, WindowRegistry& registry);

    const Documents::RifDocumento& bolla() const { return bolla_; }
    const QString& serie() const { return serie_; }

protected:
    bool carica(const OpenRequest& request) override;
    std::optional<Documents::FatturaCreazione::FonteTotali> fonteTotali() const override;
    void elabora(const Documents::FatturaCreazione::Letti& letti) override;

private:
    Documents::RifDocumento bolla_;
    QString cod_tipo_doc_;
    QString serie_;            // the invoice's numbering series
    bool magazzino_ = false;   // the invoice's type moves stock
};
