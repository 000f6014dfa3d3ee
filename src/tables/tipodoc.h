#pragma once
// Document types (`tipodoc`): what a document window reads about its type
// when it loads, and the one rule the type grid applies on writing.

#include "common/stock.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

class Database;

namespace Tables {

struct TipoDoc {
    QString coddoc;
    QString dscdoc;
    QString numeratore;   // numbering series: the `tipo` of the type's counters
    QString maga;         // "SI": documents of the type move stock
    QString segno;        // "M": quantities are entered negative
    QString conto_dep;    // "SI": consignment ("" when Null)
    QString archi;        // "F": the party is a distributor
    QString posi;         // which selection lists offer the type
    QString testos;       // heading printed on the document
    QString stafi;        // "SI": transport block on the invoice print
    QString bolli;        // "S": the type takes stamp duty
    qint32 causale = 0;   // default transport reason (`causave.codcau`)
    qint32 porto = 0;     // default carriage terms (`porto.codpor`)

    TipoMovimento movimento() const { return TipoMovimento::daTipoDoc(maga, conto_dep); }
};

// The type of code `cod_tipo_doc`, given with or without its trailing blanks;
// nullopt when the table holds no such type.
std::optional<TipoDoc> leggiTipoDoc(Database& db, QStringView cod_tipo_doc);

// A type a selection offers: code (trailing blanks cut), description, series, stock switch.
struct TipoOfferto {
    QString coddoc, dscdoc, numeratore, maga;
};
// The types whose `posi` is the selection's ("B" delivery notes and customer
// orders, "V" invoices, "A" supplier orders), by description.
QList<TipoOfferto> tipiOfferti(Database& db, const QString& posi);

// The stock switch as a type is written: exactly "SI" stays "SI", anything
// else ("si", empty, Null, any other text) becomes "NO".
QString normalizzaMaga(const QVariant& maga);

} // namespace Tables
