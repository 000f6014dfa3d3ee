#pragma once
// "Inserimento articolo" (Ord01a): one title added to the open supplier
// order, asking only the copies; every other value comes from the title.
// The opener also names the title ("cod_articolo").

#include "purchasing/ord01copie.h"

class Ord01a : public FinestraCopie {
    Q_OBJECT
public:
    Ord01a(Session& session, WindowRegistry& registry);

protected:
    Purchasing::Ordini::EsitoLinea carica(Purchasing::Ordini::Via via) override;
};

// The quantity changes of the clicked line ("riga_sel"): one design, the
// field written and the grid column told apart by `quale`.
class FinestraQuantita : public FinestraCopie {
    Q_OBJECT
public:
    FinestraQuantita(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
                     Purchasing::Ordini::QuantitaRiga quale);

protected:
    Purchasing::Ordini::EsitoLinea carica(Purchasing::Ordini::Via via) override;
    QString colonna() const override;

private:
    Purchasing::Ordini::QuantitaRiga quale_;
};

// "Modifica quantità" (Ord01c): the copies ordered, and the line's amount.
class Ord01c : public FinestraQuantita {
    Q_OBJECT
public:
    Ord01c(Session& session, WindowRegistry& registry);
};

// "Modifica Quantità" (Ord01e): the extra copies.
class Ord01e : public FinestraQuantita {
    Q_OBJECT
public:
    Ord01e(Session& session, WindowRegistry& registry);
};
