#pragma once
// The boxes every party editor (customer, teacher, distributor, publisher)
// names alike: the address boxes, the e-mail and the two state switches.
// Each editor creates and lays them out its own way; tests and shared hooks
// reach them by these names.

#include "ui/addressboxes.h"

class QCheckBox;

struct PartyEditorBoxes : AddressBoxes {
    QLineEdit* naziow = nullptr;   // the e-mail address
    QCheckBox* Check2 = nullptr;   // "Attivo"
    QCheckBox* Check1 = nullptr;   // "Sospeso"
};
