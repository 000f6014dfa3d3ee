#pragma once
// `bol02c` "Creazione Fattura": the invoice of one column-sheet document, the
// smallest member of the invoice-creation family (customer code and name,
// no totals of its own, "Porto" proposes no charge). The opener names the
// document (`documento.num_documento`, `documento.anno_documento`), its
// customer ("cod_cliente", "des_cliente") and the invoice's document type
// (`documento.cod_tipo_doc`). "Crea Fattura" runs the invoice in one
// transaction and opens the invoice printing on it.
//
// `ddc01` is the pick-list that opens it: the company's column-sheet
// documents not yet invoiced.

#include "documents/bol02family.h"
#include "ui/picklist.h"

class Bol02c : public Bol02Family {
    Q_OBJECT
public:
    Bol02c(Session& session, WindowRegistry& registry);

    qint32 documento() const { return documento_; }
    const QString& cod_tipo_doc() const { return cod_tipo_doc_; }
    qint32 cod_cli_fattura() const { return cod_cli_fattura_; }
    Currency iva_spese() const { return iva_spese_; }

    // The VAT of the charge alone: the window shows no totals.
    void calcola(bool rewrite = true) override;

protected:
    bool carica(const OpenRequest& request) override;
    std::optional<Documents::FatturaCreazione::Letti> controlla() override;
    void elabora(const Documents::FatturaCreazione::Letti& letti) override;
    void portoScelto(qint64 codpor) override { Q_UNUSED(codpor); }

private:
    qint32 documento_ = 0;
    QString cod_tipo_doc_;
    qint32 cod_cli_fattura_ = 0;
    Currency iva_spese_;
};

class Ddc01 : public PickListWindow {
    Q_OBJECT
public:
    Ddc01(Session& session, WindowRegistry& registry);

protected:
    void opened(const OpenRequest& request) override;
    void picked(const Choice& choice) override;
};
