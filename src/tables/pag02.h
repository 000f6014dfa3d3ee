#pragma once
// Payment methods (`pagamenti`): the list "Gestione Modalità Pagamenti"
// (pag02) and the entry window "Inserimento  Modalità Pagamenti" (pag02a).

#include "ui/masterpair.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

struct MethodBoxes {
    QLineEdit* nratew = nullptr;       // instalments
    QLineEdit* priw = nullptr;         // days
    QPlainTextEdit* notew = nullptr;
    QComboBox* DBCombo2 = nullptr;     // the bank or cash desk that receives the money
};

class Pag02 : public MasterListWindow {
    Q_OBJECT
public:
    Pag02(Session& session, WindowRegistry& registry);
    const MethodBoxes& boxes() const { return boxes_; }

private:
    MethodBoxes boxes_;
};

class Pag02a : public MasterEntryWindow {
    Q_OBJECT
public:
    Pag02a(Session& session, WindowRegistry& registry);
    const MethodBoxes& boxes() const { return boxes_; }

protected:
    void presetNew() override;

private:
    MethodBoxes boxes_;
};
