#pragma once
// The invoice list of the document search (fil03) without widgets: this
// workstation's rows of `stati02` in number order, their three totals, the
// document a row opens, and the printed list "CONTROLLO DOCUMENTI".

#include "core/currency.h"
#include "print/boxedlist.h"
#include "reports/drilldown.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;
class Page;

namespace Reports::ElencoFatture {

inline const QString kCaption = QStringLiteral("Gestione Fatture");
inline const QString kRicercaDocumenti = QStringLiteral("FIL02");
inline const QString kSelezionaFattura = QStringLiteral("Attenzione!    Devi prima selezionere una Fattura");
inline const QString kFormatoImponibile = QStringLiteral("#,###,###0.00");
inline const QString kFormatoTotale = QStringLiteral("###,##0.00");

// Where a row of `stati02` came from.
inline const QString kDaBolle = QStringLiteral("B");
inline const QString kDaFatture = QStringLiteral("F");

// The grid's columns: the ten the list shows, then the row's series and
// origin, which the grid hides.
using Reports::Movimenti::Colonna;
const QList<Colonna>& colonne();
inline constexpr int kColonneVisibili = 10;

// The list's SELECT over the rows of workstation `:p`, by number.
QString query();

struct Totali {
    qint64 righe = 0;
    Currency imponibile, iva, totale;   // an empty amount counts 0
};
Totali totali(Database& db, const QString& postazione);

// The three boxes' texts after "Calcola Totali".
struct BoxTotali {
    QString timpw, tivaw, totaw;
};
BoxTotali testiTotali(const Totali& t);

// The row's document: a delivery note opens bol04, an invoice or credit
// note fat02, both in the row's year and series. Number or year 0: the
// message; a document gone: a message naming it. Throws DbError.
Reports::Movimenti::Apertura apertura(Database& db, qint16 cod_utente, const QVariantMap& riga);

// A row of the printed list, as the list reads it.
struct RigaStampa {
    qint32 numero = 0;
    QDate data;
    QString cliente, sede, tipodoc;
    std::optional<Currency> imponibile, iva, totale;   // none: the field is empty
};
QList<RigaStampa> righeStampa(Database& db, const QString& postazione);

// "Stampa Elenco": 450 x 650, 50 rows a page, the totals band with the
// boxes' texts as they stand. A missing period bound prints nothing after
// its label.
void stampa(Page& page, const ListHeading& heading, const QList<RigaStampa>& rows, const BoxTotali& box);

} // namespace Reports::ElencoFatture
