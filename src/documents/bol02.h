#pragma once
// bol02 "Creazione Fattura": the immediate invoice of one counter sale, a
// member of the invoice-creation family. The counter sale's "Fattura" opens
// it with the sale (`documento`: "FATTIMM", the sale's year and number;
// `values`: num_doc_nuovo, archivio_vendite, cod_cliente, cod_docente_txt).
// "Crea Fattura" runs Documents::SaleInvoice::crea, then hands the invoice to the print
// window; the exit goes back to the counter sale on the same sale.
// The order window's "FATTURA" opens it on a customer order (`values`:
// ordine_cliente true): the order's open lines are read, totalled and
// invoiced in place of a sale's, and the exit goes back to the order.

#include "documents/bol02family.h"
#include "sales/sale.h"

class Bol02 : public Bol02Family {
    Q_OBJECT
public:
    Bol02(Session& session, WindowRegistry& registry);

    void prepare(const OpenRequest& request) override;

    // The invoice type of the window and its series.
    const QString& cod_tipo_doc() const { return cod_tipo_doc_; }
    const QString& serie_num_doc() const { return serie_; }

protected:
    bool carica(const OpenRequest& request) override;
    std::optional<Documents::FatturaCreazione::FonteTotali> fonteTotali() const override;
    std::optional<Documents::FatturaCreazione::Letti> controlla() override;
    void elabora(const Documents::FatturaCreazione::Letti& letti) override;

private:
    void esci();

    Sales::SaleTables tables_ = Sales::SaleTables::per(1);
    qint32 num_doc_nuovo_ = 0;
    qint16 annoVendita_ = 0;
    QString cod_tipo_doc_ = QStringLiteral("FATTIMM");
    QString serie_;
    bool fatta_ = false;   // the invoice was made: closing does not go back to the sale
    bool ordine_ = false;  // a customer order, not a counter sale
    qint64 idOrdine_ = 0;  // the identity of the order its opener shows (0: none handed over)
};
