#pragma once
// The boxes every master editor of a person or firm (customer, teacher,
// distributor, publisher, bank, agent) names alike: tax codes, address and
// telephones. Each editor creates and lays them out its own way and adds
// its own boxes beside them.

class QLineEdit;

struct AddressBoxes {
    QLineEdit* codfiw = nullptr;
    QLineEdit* pivaw = nullptr;
    QLineEdit* indirw = nullptr;
    QLineEdit* capw = nullptr;
    QLineEdit* cittaw = nullptr;
    QLineEdit* provw = nullptr;
    QLineEdit* tel1w = nullptr;
    QLineEdit* tel2w = nullptr;
    QLineEdit* faxw = nullptr;
};
