#pragma once
// "Gestione Distributori/Fornitori": one distributor, opened on its code
// ("cod_distributore"); a code without a row is a new distributor. The save
// also writes the distributor's sub-account in the chart of the company in
// use, in the same transaction.

#include "parties/suppliereditor.h"

class For01 : public SupplierEditor {
    Q_OBJECT
public:
    For01(Session& session, WindowRegistry& registry);

    QLineEdit* codlibw;        // the shop's own code with the distributor
    QPushButton* Command2;     // payment terms

protected:
    void rowLoaded(const std::optional<QVariantMap>& row) override;
    QVariantMap heldValues() const override;
    qint64 store(qint64 code, bool known, const QVariantMap& values) override;
    void azzera() override;

private:
    // Carried through unchanged: no box shows them.
    QString codlif_;
    qint32 agefor_ = 0;
};
