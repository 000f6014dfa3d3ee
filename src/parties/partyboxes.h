#pragma once
// The boxes every party editor (customer, teacher, distributor, publisher)
// names alike: tax codes, address, e-mail, telephones and the two state
// switches. Each editor creates and lays them out its own way; tests and
// shared hooks reach them by these names.

class QCheckBox;
class QLineEdit;

struct PartyBoxes {
    QLineEdit* codfiw = nullptr;
    QLineEdit* pivaw = nullptr;
    QLineEdit* indirw = nullptr;
    QLineEdit* capw = nullptr;
    QLineEdit* cittaw = nullptr;
    QLineEdit* provw = nullptr;
    QLineEdit* naziow = nullptr;   // the e-mail address
    QLineEdit* tel1w = nullptr;
    QLineEdit* tel2w = nullptr;
    QLineEdit* faxw = nullptr;
    QCheckBox* Check2 = nullptr;   // "Attivo"
    QCheckBox* Check1 = nullptr;   // "Sospeso"
};
