#pragma once
// The print centre's shipping label (`sta_spedi`): a page of its own after
// each document, with the house's heading band, the recipient, the amount
// when the document's terms allow it, the shipping terms with the number,
// the note, the postal line and the house's address line.
//
//   EtichettaCentro e = leggiEtichettaCentro(db, codutente, desUtente, settings, documento);
//   sta_spedi(page, e);

#include "core/currency.h"

#include <QString>
#include <optional>

class Database;
class Page;
struct CompanySettings;

namespace Printing {

// The header fields of the document the label follows.
struct DocumentoEtichetta {
    qint64 cliente = 0;
    qint16 codsede = 0;
    std::optional<qint64> codpagamento;   // none: the customer's terms
    std::optional<Currency> totale;
    QString porto, notec;
    qint32 numero = 0;
};

struct EtichettaCentro {
    QString ditta;                    // the house's name
    bool clienteTrovato = false;
    QString dsccliente;
    std::optional<QString> descli2;   // without a delivery site
    std::optional<QString> sede;      // the site's name
    QString indirizzo, citta, cap, provincia;
    bool importo = true;              // the terms' label setting is not "N"
    std::optional<Currency> totale;
    QString porto, notec;
    qint32 numero = 0;
    QString righePostali;             // item: tariff, account, holder
    QString indirizzoDitta;           // the house's address line
};

EtichettaCentro leggiEtichettaCentro(Database& db, qint16 codutente, const QString& desUtente,
                                     const CompanySettings& settings, const DocumentoEtichetta& documento);
inline QString clienteNonTrovato(qint64 cliente)
{
    return QStringLiteral("Cliente %1 non presente in archivio: etichetta senza destinatario").arg(cliente);
}

// One label page, begun on a new page of `page`.
void sta_spedi(Page& page, const EtichettaCentro& e);

} // namespace Printing
