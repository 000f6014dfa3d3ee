#pragma once
// VAT codes and document types: the grids `ali01` ("Aliquote Iva") and
// `ali03` ("Tabella Documenti Abilitati"), and the VAT pick-list `ali02`.
//
// A window with a VAT box opens the pick-list with apriAliquote(): the code
// picked lands in that box alone, and the pick-list needs to know nothing
// about its callers.

#include "ui/handover.h"
#include "ui/tablegrid.h"

class QLineEdit;
class WindowRegistry;

// Delivers the picked `codali` into the VAT box `ivaw`.
HandBack consegnaIva(QLineEdit* ivaw);
// Opens `ali02` for the VAT box `ivaw` (F3 in the box).
void apriAliquote(WindowRegistry& registry, QLineEdit* ivaw);

// The document types, with the stock switch written as "SI" or "NO".
class Ali03 : public TableGridWindow {
    Q_OBJECT
public:
    Ali03(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;
};

void registerAliquoteWindows(WindowRegistry& registry);
