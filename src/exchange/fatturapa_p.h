#pragma once
// What the e-invoice writer and its content checks share.

#include <QString>

struct _xmlDoc;

namespace Exchange::detail {

// The document type of an invoice made by deferred invoicing.
inline const QString kTipoDifferita = QStringLiteral("FATTDIFF");

// A decimal of up to `massimo` decimals, at least two, with a point.
QString decimale(double v, int massimo);

// The content checks (controllaFatturaXml) on a file already parsed.
QString controllaContenuto(const _xmlDoc* doc, const QString& tipodoc);

} // namespace Exchange::detail
