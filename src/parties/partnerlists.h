#pragma once
// The entry dialogs and lists of distributors ("Distributori", "Gestione
// Distributori") and publishers ("Editori", "Gestione Editori").

#include "ui/recordlist.h"

class For03 : public RecordListWindow {
    Q_OBJECT
public:
    For03(Session& session, WindowRegistry& registry);

    QPushButton* Command5;     // "Sedi di consegna"

    // The delivery sites of the chosen distributor.
    void sedi();
};

FormWindow* makeFor02(Session& session, WindowRegistry& registry);
FormWindow* makeFor06(Session& session, WindowRegistry& registry);
FormWindow* makeFor07(Session& session, WindowRegistry& registry);
