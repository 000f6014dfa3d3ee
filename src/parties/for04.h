#pragma once
// The partner pick-lists: "Gestione Distributori" (for04) and "Gestione
// Editore" (for04a). They hand the chosen partner's row (its fields by
// column name) to the window that opened them, refuse a suspended partner
// with a message, and close after every pick. "Nuovo" opens the partner's
// editor on the next code.
//
// What the opener hands in: the code the list starts from
// ("cod_distributore", "cod_editore"; 0 or none: the list starts by name)
// and, for publishers, the name last chosen ("des_editore_sel"), which the
// name box starts with.

#include "db/masterrecords.h"
#include "ui/picklist.h"

class QPushButton;

class PartnerPick : public PickListWindow {
    Q_OBJECT
public:
    struct Partner {
        MasterTable table;
        QString editor;            // opened by "Nuovo"
        QString codeValue;         // the opener's value with the starting code
        QString suspended;         // the refusal of a suspended partner
        bool showStartCode = false;   // the code box shows the starting code
    };

    QPushButton* Command4;     // "Nuovo"
    QPushButton* Command1;     // "Uscita"

    void nuovo();

protected:
    PartnerPick(Session& session, WindowRegistry& registry, Config config, Partner partner);

    void opened(const OpenRequest& request) override;
    bool accept(const Choice& choice) override;

private:
    Partner partner_;
};

class For04 : public PartnerPick {
    Q_OBJECT
public:
    For04(Session& session, WindowRegistry& registry);

protected:
    // An emptied code box shows "0" again and lists every distributor by code.
    void codeChanged(const QString& text) override;
};

class For04a : public PartnerPick {
    Q_OBJECT
public:
    For04a(Session& session, WindowRegistry& registry);

protected:
    void opened(const OpenRequest& request) override;
    // The choice also carries the discounts a new title is to propose
    // ("sconto1_distrib", "sconto_distrib"): the row's own when the pick was
    // made with Enter, 0 after a double-click.
    std::optional<Choice> choiceFor(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool byEnter_ = false;
};
