#pragma once
// "Stampa Controfattura Distributori": the loads of a range printed as the
// distributor's counter-invoice. Opened by the load confirmation (ord04c,
// and ord04b when "Controfattura" is ticked) with the load's number and
// year; the load selection ord09 opens after the run.

#include "purchasing/printrange.h"

class Prt16 : public PrintRangeWindow {
    Q_OBJECT
public:
    Prt16(Session& session, WindowRegistry& registry);
    bool stampa(Page& page, qint32 numero) override;

protected:
    void fine() override;
    QString salvato() const override;
};
