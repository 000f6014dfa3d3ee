#pragma once
// The ledger's lookups.
//  - pco07a "Gestione Piano dei Conti": a sub-account of the company by its
//    number (from the number typed, in every group and account) or its
//    description (from the text typed; Enter: the descriptions containing
//    it). The opener hands the class of sub-accounts to offer in
//    "tipo_mov_pnota" ("C" customers', "F" suppliers', "E" the others; blank
//    or none: every class). The choice goes back as the row's fields
//    ("gruppo", "conto", "sottoco", "descrizione", ...).
//  - pco08 "Tabelle Contabilità Generale": a posting cause by its
//    description; chosen with Enter only. The choice: "codcau", "dsccausale".

#include "ui/picklist.h"

class Pco07a : public PickListWindow {
    Q_OBJECT
public:
    Pco07a(Session& session, WindowRegistry& registry);

    // The class offered now (blank: every class).
    QString tipo_mov_pnota() const { return class_; }

protected:
    void opened(const OpenRequest& request) override;

private:
    QString class_;
};

PickListWindow* makePco08(Session& session, WindowRegistry& registry);
