#pragma once
// "Stampa Ordini a Distributori": the supplier orders of a range on paper,
// each marked printed once its job has ended without error. Opened by the
// order editor ord02 and the order list ord05 with the order's number and
// year (0: the current year).

#include "purchasing/printrange.h"

class Prt15 : public PrintRangeWindow {
    Q_OBJECT
public:
    Prt15(Session& session, WindowRegistry& registry);
    bool stampa(Page& page, qint32 numero) override;

protected:
    void stampato(qint32 numero) override;
    QString salvato() const override;
};

// How the order windows open it.
void apriStampaOrdine(WindowRegistry& registry, qint32 numero, qint16 anno);
