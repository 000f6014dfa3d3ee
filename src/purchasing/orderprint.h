#pragma once
// The supplier order on paper (prt15), 450 x 650: a header with the
// distributor, the delivery and the invoicing addresses, rows 15 high from
// 160, 32 a page, the frame down to 550 and the totals band 550-570. The
// order is marked printed only once its job has ended without error.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Database;
class Page;

namespace Purchasing::Ordini {

struct RigaOrdineStampa {
    QString articoli, descrizione, autoreo, editoreo;
    QVariant quantita, qtredic;             // double; null: empty
    QVariant costof, totrig;                // Currency; null: empty
};

struct OrdineStampa {
    QDate oggi;
    QString des_utente;
    qint32 numero = 0;
    QDate dataor, dataco;
    qint32 codfor = 0;
    // The distributor (empty when its row is missing).
    QString dscdistrib, indirizzo, cap, citta, provincia, telefono1, fax, codlib;
    // The company and its goods destination.
    QString dscutente, uIndirizzo, uCap, uLocalita, uPr, piva, codfis, dest, dint, dcap, dloc, dpr;
    QList<RigaOrdineStampa> righe;
};

// nullopt when the company has no such order header.
std::optional<OrdineStampa> leggiOrdineStampa(Database& db, qint16 codutente, qint16 anno, qint32 numero);
void stampaOrdine(Page& page, const OrdineStampa& o);
// The printed mark, once the job has gone.
void segnaStampato(Database& db, qint16 codutente, qint16 anno, qint32 numero);

// A formatted value right-aligned in 11 characters; a longer one whole.
QString campoImporto(const QString& formatted);

} // namespace Purchasing::Ordini
