#pragma once
// The party of an invoice as the older print window's page headers read it:
// `anagr2` for a customer (its delivery site and the carrier with it) and
// `anagrf` for a distributor (the sites of the fixed customer 999999). A
// party not found leaves `nome` empty; the sites and the carrier are still
// looked up.

#include "core/currency.h"
#include "printing/invoicea4.h"

#include <optional>

class Database;

namespace Printing {

struct PartePrt10a {
    bool trovata = false;
    qint64 codice = 0;
    QString nome;                    // des_cliente, 45 characters
    Currency sconto;                 // a distributor's is 0
    std::optional<QString> listino;  // none: the price list the window held stays
    std::optional<SedeA4> sede;      // none: no delivery site
    std::optional<VettoreA4> vettore;
};

inline constexpr qint32 kClienteSediDistributori = 999999;

PartePrt10a anagr2(Database& db, qint64 cod_cliente, qint16 cod_sede_sel, qint64 cod_trasp_sel);
PartePrt10a anagrf(Database& db, qint64 cod_distributore);

} // namespace Printing
