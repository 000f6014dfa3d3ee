#pragma once
// "Gestione Editori": one publisher, opened on its code ("cod_editore"); a
// code without a row is a new publisher. Its tabs hold the general data, the
// conditions (discounts, payment terms, the VAT code of "Defiscalizzazione",
// the switch that applies the customer's own discount at the counter) and
// the counter account.

#include "parties/suppliereditor.h"

class QProgressBar;
class QRadioButton;
class QTabWidget;

class For05 : public SupplierEditor {
    Q_OBJECT
public:
    For05(Session& session, WindowRegistry& registry);

    QTabWidget* SSTab1;
    QComboBox* DBCombo1;       // agent
    QComboBox* DBCombo3;       // distributor
    QComboBox* DBCombo4;       // VAT code
    QLineEdit* sco1w;          // "Sconto fisso rifornimento"
    QLineEdit* scovenw;        // "Sconto fisso Vendita"
    QRadioButton* fisi;        // "Defiscalizzazione": "Si", "No"
    QRadioButton* fino;
    QRadioButton* scosi;       // "Applica sconto cliente su vendite": "Si", "No"
    QRadioButton* scono;
    QPushButton* Command2;     // carries the discounts and distributor into the publisher's titles
    QProgressBar* ProgressBar1;

    // Saves the publisher and rewrites all of its titles with its discounts,
    // the costs and public prices that follow, and its distributor; closes
    // the editor when there were titles.
    void aggiornaTitoli();

protected:
    void rowLoaded(const std::optional<QVariantMap>& row) override;
    QVariantMap heldValues() const override;
    void azzera() override;

private:
    qint32 agent_ = 0;
    qint32 distributor_ = 0;
    QString distributorName_;
    QString vat_;
};
