#pragma once
// What the lists of stored documents of one shape (the invoices of fat01,
// the returns of fat06) read alike: the bounds of their selection, the head
// of a row, which each selects first and in one order, its amounts empty
// where the column is, and the sums "Calcola Totali" shows. No widgets.

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class Query;

namespace Documents {

// A list's conditions, each a fixed text with its value bound: the values
// typed never enter the SQL.
struct CondizioniElenco {
    QString sql;         // the text so far; each condition adds " AND " and itself
    QVariantMap valori;
    void aggiungi(const QString& condizione, const QString& nome, const QVariant& valore);
    // `dataor` within the period and `numero` within the range (":d1", ":d2",
    // ":n1", ":n2"); an invalid date or a number of 0 is no bound.
    void limiti(QDate data_dal, QDate data_al, qint32 numero_dal, qint32 numero_al);
};

// The columns a list selects first, in the order `leggiRigaElenco` reads them.
inline const QString kColonneElenco =
    QStringLiteral("dataor, numero, dsccliente, dscsede, totimp, totiva, totale, tipodoc, anno, codlis");

// The head of a row; the party's name (`dsccliente`) is each list's own field.
struct RigaElencoDocumento {
    QDate data;
    qint32 numero = 0;
    QString sede;
    std::optional<Currency> imponibile, iva, totale;   // none: the column is empty
    QString tipo;
    qint16 anno = 0;
    QString codlis;
};

// Reads the current row's first columns (kColonneElenco, by position: a
// year's list may hold tens of thousands of rows) into `r`, the party's name
// into `parte`. Returns the position of the first column after them.
int leggiRigaElenco(const Query& q, RigaElencoDocumento& r, QString& parte);

// "Calcola Totali": the sums of the rows' amounts, an empty one counting as 0.
struct SommeElenco {
    Currency imponibile, iva, totale;
    void aggiungi(const RigaElencoDocumento& r);
};
template <class Riga>
SommeElenco sommeElenco(const QList<Riga>& righe)
{
    SommeElenco t;
    for (const RigaElencoDocumento& r : righe) t.aggiungi(r);
    return t;
}

} // namespace Documents
