#pragma once
// The customer boxes of a selection window (code, name, address, postcode,
// town): a customer shown from its fields, and the customer pick-list
// (cli04) whose choice lands in them and brings the window forward.

#include <QVariantMap>

class FormWindow;
class QLineEdit;

struct PartyBoxes {
    QLineEdit* code;
    QLineEdit* name;
    QLineEdit* address;
    QLineEdit* postcode;
    QLineEdit* town;
    // The pick-list's choice also fills the province, when the window shows one.
    QLineEdit* province = nullptr;

    // Fields by the customer table's names: codcliente, dsccliente, indirizzo, cap, citta.
    void show(const QVariantMap& fields) const;
    // Opens cli04 on behalf of `window`, with what it is to start from
    // ("cod_cliente", "des_cliente").
    void pick(FormWindow* window, const QVariantMap& values = {}) const;
};
