#pragma once
// The way into the delivery notes: the types the selection offers, the last
// number of a series, the list of the notes that match a selection with its
// totals, and the printed list "  ELENCO BOLLE ". No widgets.

#include "core/currency.h"
#include "core/masteritem.h"
#include "print/boxedlist.h"
#include "tables/tipodoc.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;
class Page;

namespace Documents::Ddt {

inline const QString kAnnoNonZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");
inline const QString kSelezionaDocumento = QStringLiteral("Attenzione!    Devi prima selezionere un documento");
inline const QString kSelezionaDocumentoG = QStringLiteral("Attenzione!    Devi prima selezionere un Documento");

using Tables::TipoOfferto;
// The types the delivery-note selection offers (`posi` "B").
inline QList<TipoOfferto> tipiOfferti(Database& db) { return Tables::tipiOfferti(db, QStringLiteral("B")); }
// The last number of the series in the year; nullopt without a counter row.
std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);


// What the selection hands to the list.
struct Selezione {
    qint16 codutente = 0;
    QString serie;
    qint16 anno = 0;
    QDate data_dal, data_al;        // invalid: no bound
    qint32 numero_dal = 0, numero_al = 0;   // 0: no bound
    qint32 cod_cliente = 0;
    QString des_cliente;            // compared whole, as the 45-character name stored
    qint32 cod_trasp_sel = 0;
    QString modo_elenco = QStringLiteral("B");   // "B", "F" or " " (any)
};

// One listed note.
struct RigaElenco {
    QDate data;
    qint32 numero = 0;
    QString cliente, sede;
    std::optional<Currency> totale;
    QString stato, tipo;
    qint16 anno = 0;
    QString codlis, codtipdoc;
    qint32 colli = 0;
};
QList<RigaElenco> elenco(Database& db, const Selezione& s);

// "Calcola Totali": the count and the sum of the stored totals.
struct TotaliElenco {
    int bolle = 0;
    Currency importo;
};
TotaliElenco totaliElenco(const QList<RigaElenco>& righe);

// The printed list: 50 notes a page, the totals band from the window's
// boxes as they stand (empty before "Calcola Totali").
void stampaElencoBolle(Page& page, const ListHeading& heading, const QList<RigaElenco>& righe, const QString& timpw,
                       const QString& totaw);

} // namespace Documents::Ddt
