#pragma once
// The printed inventory document (prt14's `stampa2` and `testap2`): on a
// 520 x 680 page a frame on every page (company block, heading, number,
// date and page, the column boxes and the empty boxes of the VAT summary
// and totals), at most 38 lines a page and no more than the column frame
// holds (35), and the totals with the VAT summary on the last page. Every
// amount is the one stored; the print adds up only the quantities.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Database;
class Page;

namespace Purchasing::Inventari {

struct RigaStampa {
    QString articoli, descrizione, unitam, bflag1, iva;
    double quantita = 0, sconto = 0;
    Currency prezzo, totrig;
};

struct SlotStampa {
    QString iva, dscbreve;   // dscbreve empty when the code has no rate row
    Currency imponibile, imposta;
};

struct SocietaStampa {
    QString dscutente, indirizzo, cap, localita, pr, piva;
    QString telfax;   // the installation's telephone-and-fax line
};

struct DocumentoStampa {
    qint32 numero = 0;
    QDate dataor;
    QString tipodoc, testos;
    Currency totimp, totiva, totale;
    std::array<SlotStampa, 7> slot;
    QList<RigaStampa> righe;
    SocietaStampa societa;
};

inline constexpr int kRighePagina = 38;

// The inventory of the company, year and number with its lines by title
// code, its type's heading and its rates' short descriptions; nullopt when
// there is no such inventory. The telephone-and-fax line is the caller's.
std::optional<DocumentoStampa> leggiStampa(Database& db, qint16 codutente, qint16 anno, qint32 numero);

// The document as one job of `copie` copies; the caller ends it.
void stampa2(Page& page, const DocumentoStampa& d, int copie);

} // namespace Purchasing::Inventari
