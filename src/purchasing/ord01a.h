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
    Ordini::EsitoLinea carica(Ordini::Via via) override;
};

// "Modifica quantità" (Ord01c): the copies ordered of the clicked line, and
// its amount. The opener also names the line ("riga_sel").
class Ord01c : public FinestraCopie {
    Q_OBJECT
public:
    Ord01c(Session& session, WindowRegistry& registry);

protected:
    Ordini::EsitoLinea carica(Ordini::Via via) override;
    QString colonna() const override { return QStringLiteral("Q_ord"); }
};

// "Modifica Quantità" (Ord01e): the extra copies of the clicked line.
class Ord01e : public FinestraCopie {
    Q_OBJECT
public:
    Ord01e(Session& session, WindowRegistry& registry);

protected:
    Ordini::EsitoLinea carica(Ordini::Via via) override;
    QString colonna() const override { return QStringLiteral("Q_Tre"); }
};
