#pragma once
// The boxed printouts of a load (ord11's `stampa`, "CARICO FORN. Nr.  ") and
// of a supplier delivery note (ord02b's "Stampa", "DDT distrib Nr.  ") on a
// 450 x 650 page: a header of three bands, one boxed row per line, and the
// totals block at a fixed place on the last page. The two differ in a few
// columns, the references, where a page ends and the totals. Empty values
// print empty cells; the totals block goes under a new page header when the
// rows have run past where it stands. The windows' texts are handed in.

#include "core/currency.h"
#include "purchasing/ddtnote.h"
#include "purchasing/loadline.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class Database;
class Page;

namespace Ordini {

// One line as printed: a null value is an empty cell.
struct RigaStampa {
    QString codice, codafo, desgru, descrizione, um, iva;
    QVariant quanci;                        // double
    QVariant costob, costof, totale;        // Currency
    QVariant sco1, sco2, sco3;              // double
};

// The note's lines, in line order.
QList<RigaStampa> righeStampaNota(Database& db, const RifOrdine& rif);
// The load's lines, in line order or by description when its list is sorted so.
QList<RigaStampa> righeStampaCarico(Database& db, const Carichi::Carico& carico, bool perDescrizione = false);

// The note window's boxes the printout shows.
struct StampaNota {
    QDate oggi;
    QString des_utente, des_distributore;
    QString numbolw, datbolw, capw, indirw, cittaw, datacow, numerw, dataw, qcow;
};
void stampaNota(Page& page, const StampaNota& s, const QList<RigaStampa>& righe);

// The load editor's boxes the printout shows.
struct StampaCarico {
    QDate oggi;
    QString des_utente, des_distributore;
    QString numerw, dataw, indirw, capw, cittaw, Provw, fatforw, datfatw;
    QString totcow, Txttot, totivaw, totalew, qcow, icow, scow, tcow;
};
void stampaCarico(Page& page, const StampaCarico& s, const QList<RigaStampa>& righe);

// The final cost as "C.fin." shows it: two decimals at most, no trailing zeros.
QString costoFinale(Currency costo);

} // namespace Ordini
