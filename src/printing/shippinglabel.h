#pragma once
// The shipping label of an invoice (`sta_spedi`): one label for one invoice
// or credit note, its own job on the company's second printer, which stays
// current afterwards. The recipient is the invoice's delivery site, or the
// customer when the invoice names no site the customer has.
//
//   auto l = leggiEtichetta(db, {codutente, anno, numero, serie});
//   if (l) stampaEtichetta(page, *l, contoPostale, desUtente);

#include "core/currency.h"

#include <QString>
#include <optional>

class Database;
class Page;

namespace Printing {

// The keys of one invoice as the print window names it.
struct FatturaStampata {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;   // two characters
};

struct EtichettaSpedizione {
    QString nome;
    std::optional<QString> nome2;   // the customer's second line; none with a site
    QString indirizzo, citta, cap, provincia;
    std::optional<Currency> importo;   // none: the terms say "N", the amount is not printed
    QString numord;                    // empty: nothing after "Ordine Nr."
};

// The label of the invoice; nullopt when there is no such invoice. The
// amount follows the invoice's own terms (the customer's when the invoice
// names none): `tiporata` "N" leaves it out.
std::optional<EtichettaSpedizione> leggiEtichetta(Database& db, const FatturaStampata& fattura);

// The recipient of a label: the customer's site of that code, else the
// customer with its second name line. Returns the customer's terms code, or
// nullopt when the customer is not found.
std::optional<qint64> leggiDestinatario(Database& db, qint64 cliente, qint64 codsede, EtichettaSpedizione& e);

// One label, in units of 0.4 mm from its top left corner (the documents'
// 520 x 680), face "times new roman". The footer carries the postal account
// and the company name as its 30 characters.
void stampaEtichetta(Page& page, const EtichettaSpedizione& etichetta, const QString& contoPostale,
                     const QString& desUtente);

inline QString etichettaSenzaFattura(qint32 numero)
{
    return QStringLiteral("Etichetta di spedizione non stampata: la fattura nr. %1 non è stata trovata.").arg(numero);
}
inline const QString kEtichettaSenzaStampante = QStringLiteral(
    "Etichetta di spedizione non stampata: per questa società non è impostata la seconda stampante (etichette).");

} // namespace Printing
