#pragma once
// A sales document (delivery note, invoice) by its key, and the conditions
// that find its header and its lines by that key.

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
                         CounterKey{rif.codutente, rif.serie, rif.anno}, rif.numero};
}

} // namespace Documents
