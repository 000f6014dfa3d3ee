#pragma once
// The page frame of an invoice in the print centre's file (`testap2`):
// heading, company block, destination and customer blocks, references,
// payment row, the line grid's titles and boxes and the footer's empty
// boxes. The same frame on every page; only the page number changes.
//
//   auto t = leggiTestataCentro(db, codutente, anno, numero, serie);   // none: no company row
//   testap2(page, *t, pagina);

#include <QDate>
#include <QString>
#include <optional>

class Database;
class Page;

namespace Printing {

struct TestataCentro {
    QString testos;                           // the type's heading
    std::optional<QString> scontrino;         // receipt number
    QDate datasco;
    std::optional<QString> numord;            // order number
    QString dscutente, dint, dcap, dloc, dpr, tel1, fax, piva, codfis, banca, iban;
    std::optional<QString> desede;            // none: no delivery site ("I D E M")
    QString sedeIndirizzo, sedeCap, sedeCitta, sedeProvincia;
    QString nome, descli2, indirizzo, cap, citta, provincia;
    std::optional<QString> clientePiva, clienteCodfis;
    qint64 codCliente = 0;
    QString causa;
    QDate dataor;
    qint32 numero = 0;
    QString pagamento;                        // the terms' text; empty for unknown terms
    QString flagEtichetta = QStringLiteral(" ");   // the terms' label setting
};

// The frame's values of one invoice; none when the company has no settings
// row. Terms: the invoice's, else the customer's. A distributor's type
// (`archi` "F") names the distributor of that code.
std::optional<TestataCentro> leggiTestataCentro(Database& db, qint16 codutente, qint16 anno, qint32 numero,
                                                const QString& serie);

void testap2(Page& page, const TestataCentro& t, int pagina);

} // namespace Printing
