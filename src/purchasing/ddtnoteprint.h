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

#include <optional>

class Database;
class Page;

namespace Purchasing::Ordini {

// One line as printed: a null value is an empty cell.
struct RigaStampa {
    QString codice, codafo, desgru, descrizione, um, iva, bflag2;
    QVariant quanci;                        // double
    QVariant costob, costof, totale;        // Currency
    QVariant sco1, sco2, sco3;              // double
};

// The note's lines, in line order.
QList<RigaStampa> righeStampaNota(Database& db, const RifOrdine& rif);
// The load's lines, in line order or by description when its list is sorted so.
QList<RigaStampa> righeStampaCarico(Database& db, const Purchasing::Carichi::Carico& carico, bool perDescrizione = false);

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

// The load's counter-invoice print (prt16): the load as stored, header and
// lines, with the first three slots of its VAT summary. The distributor is
// the load's own.
struct Controfattura {
    QDate oggi;
    QString des_utente, des_distributore;
    qint32 numero = 0;
    QDate dataor, datafa;
    QVariant numfa;                         // qint32; null prints nothing
    Currency imp[3], ims[3];
    QString iva[3];
    Currency spese, arro, totimp, totiva, totale;
    double sconto1 = 0, sconto2 = 0;
    QList<RigaStampa> righe;
};
// nullopt when the company has no such load header.
std::optional<Controfattura> leggiControfattura(Database& db, qint16 codutente, qint16 anno, qint32 numero);
// One load on 450 x 650: rows from 20 under the column titles, 12 apart, a
// page ending on a row read back between 570 and 600; the closing box down
// to 600 and the totals band 600-640 on the last page.
void stampaControfattura(Page& page, const Controfattura& c);

// The final cost as "C.fin." shows it: two decimals at most, no trailing zeros.
QString costoFinale(Currency costo);

} // namespace Purchasing::Ordini
