#pragma once
// "Statistiche Vendite" (sta03): the publisher statistics. A period, which
// sale lines count, the level (per publisher, or per title) and, at the
// per-title level, one publisher picked through for04a; "Elabora" runs the
// analysis (reports/publisherstats.h) into this workstation's rows of
// `stati01` and hands the result to `sta03w`.

#include "reports/partystatswindow.h"

class Sta03 : public PartyStatsWindow {
    Q_OBJECT
public:
    Sta03(Session& session, WindowRegistry& registry);

    QGroupBox* Frame2;
    QRadioButton *f_nuovo, *f_usato, *F_abbuoni, *F_tutti;

    void elabora() override;

protected:
    void pickParty(bool byCode) override;
};
