#pragma once
// Banks and cash desks (`banche`): the list "Gestione Banche/Casse" (ban01)
// and the entry window "Inserimento  Banche/Casse" (ban01a). Code 1 is the
// cash desk and is never deleted. The bank chosen is the windows' own: the
// current customer of the other windows stays as it is.

#include "ui/addressboxes.h"
#include "ui/masterpair.h"

class QLineEdit;
class QPlainTextEdit;

struct BankBoxes : AddressBoxes {
    QLineEdit* Codicew = nullptr;      // the code, shown (in ban01a the family's number box)
    QLineEdit* naziow = nullptr;       // the e-mail address
    QLineEdit* abiww = nullptr;
    QLineEdit* cabww = nullptr;
    QLineEdit* ccw = nullptr;
    QPlainTextEdit* notew = nullptr;
    QLineEdit* saldow = nullptr;
    QLineEdit* datasaw = nullptr;
};

class Ban01 : public MasterListWindow {
    Q_OBJECT
public:
    Ban01(Session& session, WindowRegistry& registry);
    const BankBoxes& boxes() const { return boxes_; }

private:
    BankBoxes boxes_;
};

class Ban01a : public MasterEntryWindow {
    Q_OBJECT
public:
    Ban01a(Session& session, WindowRegistry& registry);
    const BankBoxes& boxes() const { return boxes_; }

private:
    BankBoxes boxes_;
};
