#pragma once
// "Statistiche Distributori" (sta01): the kind of data (sales or loads), the
// level (per distributor, or per title and distributor), a period and, at the
// per-title level, one distributor picked through for04; "Elabora" runs the
// analysis (reports/distributorstats.h) into this workstation's rows of
// `stati01` and hands the result to `sta01w`. The year, the period and the
// distributor are this window's own: it writes nothing other windows read.

#include "reports/partystatswindow.h"

class Sta01 : public PartyStatsWindow {
    Q_OBJECT
public:
    Sta01(Session& session, WindowRegistry& registry);

    QGroupBox* frame2;
    QRadioButton *ven, *acq;

    // The selection year: the year shown at load, then the year picked.
    qint16 anno_sel() const { return selectedYear(); }

    void elabora() override;

protected:
    void pickParty(bool byCode) override;
};
