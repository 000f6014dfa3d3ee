#pragma once
// A sales document (delivery note, invoice) by its key, and the conditions
// that find its header and its lines by that key.
//
// A document's number is handed out again once the document is deleted
// (the counter gives the last number back), and a line's number once the
// last line is deleted (a new line is numbered highest + 1). So an editor
// knows the header and the lines it shows by their number and by their row
// identity (`id`), which the database never hands out again: a write from
// the editor matches both, and another row under the same number counts as
// gone (kModificatoAltrove), nothing written.

#include "common/emptydocument.h"
#include "core/fixedtext.h"

#include <QString>
#include <QVariantMap>

namespace Documents {

struct RifDocumento {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;
    // The identity of the header the window shows (`id`); 0: none known (a
    // run that selects its documents by number).
    qint64 id = 0;
};

// The header's and the lines' key, bound through chiaveDocumento.
inline const QString kChiaveTestata =
    QStringLiteral("codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s");
inline const QString kChiaveRighe = QStringLiteral("codute = :u AND bannoc = :a AND bnumer = :n AND codtipdoc = :s");

inline QVariantMap chiaveDocumento(const RifDocumento& r)
{
    return {{QStringLiteral("u"), r.codutente},
            {QStringLiteral("a"), r.anno},
            {QStringLiteral("n"), r.numero},
            {QStringLiteral("s"), fixedText(r.serie, 2)}};
}

// The header's key with its identity when one is known: the header the
// window shows, not another stored since under its number. Its values are
// valoriTestata's (the identity bound as ":i").
inline QString chiaveTestata(const RifDocumento& r)
{
    return r.id != 0 ? kChiaveTestata + QStringLiteral(" AND id = :i") : kChiaveTestata;
}
inline QVariantMap valoriTestata(const RifDocumento& r)
{
    QVariantMap v = chiaveDocumento(r);
    if (r.id != 0) v.insert(QStringLiteral("i"), r.id);
    return v;
}

// A line by its number and, when known, its identity (bound as ":r"),
// after the lines' key: " AND bns = :b AND id = :r".
inline QString chiaveRiga(qint64 id)
{
    return id != 0 ? QStringLiteral(" AND bns = :b AND id = :r") : QStringLiteral(" AND bns = :b");
}
inline void valoriRiga(QVariantMap& values, qint32 bns, qint64 id)
{
    values.insert(QStringLiteral("b"), bns);
    if (id != 0) values.insert(QStringLiteral("r"), id);
}

// The document an editor created, as removeEmptyDocument takes it away when
// it is closed without lines (`testate` and `righe`: "fatte" and "fatmo",
// "bolte" and "bolmo", "reste" and "resmo"; the lines under `serieRighe`,
// the header's series when empty).
inline EmptyDocument documentoVuoto(const QString& testate, const QString& righe, const RifDocumento& rif,
                                    const QString& serieRighe = QString())
{
    QVariantMap lineValues = chiaveDocumento(rif);
    if (!serieRighe.isEmpty()) lineValues.insert(QStringLiteral("s"), fixedText(serieRighe, 2));
    return EmptyDocument{testate, kChiaveTestata, chiaveDocumento(rif), righe, kChiaveRighe, lineValues,
                         CounterKey{rif.codutente, rif.serie, rif.anno}, rif.numero, rif.id};
}

} // namespace Documents
