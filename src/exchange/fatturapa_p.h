#pragma once
// What the e-invoice writer and its content checks share.

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlDoc;

namespace Exchange::detail {

// The document type of an invoice made by deferred invoicing.
inline const QString kTipoDifferita = QStringLiteral("FATTDIFF");

// A decimal of up to `massimo` decimals, at least two, with a point.
QString decimale(double v, int massimo);

// A file parsed as both checks read it (no network access): null when it
// is no readable XML, which they refuse with kXmlIlleggibile.
struct LiberaXml {
    void operator()(_xmlDoc* doc) const;
};
using DocumentoXml = std::unique_ptr<_xmlDoc, LiberaXml>;
DocumentoXml leggiXml(const QByteArray& xml);
inline const QString kXmlIlleggibile = QStringLiteral("il file non è un XML leggibile");

// The content checks (controllaFatturaXml) on a file already parsed.
QString controllaContenuto(const _xmlDoc* doc, const QString& tipodoc);

} // namespace Exchange::detail
