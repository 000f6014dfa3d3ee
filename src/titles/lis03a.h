#pragma once
// `lis03a` "Codici Ean": the archive maintenance panel. One button per run
// (titles/maintenance/maintenanceruns.h); the window only lays them out.

#include "titles/maintenancepanel.h"

class Lis03a : public MaintenancePanel {
    Q_OBJECT
public:
    Lis03a(Session& session, WindowRegistry& registry);

    QLabel* Label2;
};
