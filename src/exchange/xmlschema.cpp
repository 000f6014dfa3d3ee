// Validation of the electronic-invoice files against the official schema,
// offline: the schema's import of the signature schema is mapped to the local
// copy by the catalog beside it, and no network address is ever opened.

#include "exchange/fatturapa.h"
#include "exchange/fatturapa_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace Exchange {

namespace {

const QString kSchema = u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s;

void raccogli(void* dati, xmlErrorPtr errore)
{
    auto* errori = static_cast<QStringList*>(dati);
    if (!errore || !errore->message) return;
    errori->append(u"riga %1: %2"_s.arg(errore->line).arg(QString::fromUtf8(errore->message).trimmed()));
}

void nessunMessaggio(void*, const char*, ...) {}

// The files the check needs, all in one folder.
const QStringList kFileSchema{kSchema, u"xmldsig-core-schema.xsd"_s, u"catalog.xml"_s};

// The schema of one folder, loaded once; a folder that lacks it is looked at
// again next time (the files may be put in place meanwhile).
struct SchemaCaricato {
    std::mutex lock;
    xmlSchemaPtr schema = nullptr;
    QString cartella;
    QString errore;

    void carica()
    {
        const QString dove = cartellaSchemiFatturaPA();
        if (schema && dove == cartella) return;
        if (schema) xmlSchemaFree(schema);
        schema = nullptr;
        cartella = dove;
        errore.clear();
        QStringList mancanti;
        for (const QString& f : kFileSchema)
            if (!QFileInfo::exists(QDir(dove).filePath(f))) mancanti << f;
        if (!mancanti.isEmpty()) {
            QStringList cartelle;
            for (const QString& c : cartelleSchemiFatturaPA()) cartelle << QDir::cleanPath(c);
            errore = u"ATTENZIONE !!!! Mancano i file dello schema FatturaPA (%1): cercati in %2 ..."_s.arg(
                mancanti.join(u", "_s), cartelle.join(u", "_s));
            return;
        }
        xmlInitParser();
        xmlLoadCatalog(QDir(dove).filePath(u"catalog.xml"_s).toLocal8Bit().constData());
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSetGenericErrorFunc(nullptr, nessunMessaggio);
        QStringList errori;
        const QString xsd = QDir(dove).filePath(kSchema);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsd.toLocal8Bit().constData());
        xmlSchemaSetParserStructuredErrors(parser, raccogli, &errori);
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!schema)
            errore = u"ATTENZIONE !!!! I file dello schema FatturaPA in %1 non sono leggibili: %2 ..."_s.arg(
                QDir::cleanPath(dove), errori.join(u"; "_s));
    }
};

SchemaCaricato& schemaFatturaPA()
{
    static SchemaCaricato s;
    return s;
}

} // namespace

QStringList cartelleSchemiFatturaPA()
{
    const QString env = qEnvironmentVariable("QUILLMAR_SCHEMI_FATTURAPA");
    if (!env.isEmpty()) return {env};
    QStringList candidati;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        candidati << app + u"/../share/quillmar/fatturapa"_s << app + u"/fatturapa"_s;
    }
    candidati << QStringLiteral(QUILLMAR_FATTURAPA_SORGENTI);
    return candidati;
}

QString cartellaSchemiFatturaPA()
{
    const QStringList candidati = cartelleSchemiFatturaPA();
    for (const QString& c : candidati)
        if (QFileInfo::exists(QDir(c).filePath(kSchema))) return QDir(c).absolutePath();
    return candidati.last();
}

QString schemaFatturaPAMancante()
{
    SchemaCaricato& s = schemaFatturaPA();
    std::lock_guard guard(s.lock);
    s.carica();
    return s.schema ? QString() : s.errore;
}

namespace {

// The schema check, and with `tipodoc` the content checks, on one parse.
VerificaFatturaXml verifica(const QByteArray& xml, const QString* tipodoc)
{
    VerificaFatturaXml out;
    SchemaCaricato& s = schemaFatturaPA();
    std::lock_guard guard(s.lock);
    s.carica();
    if (!s.schema) {
        out.schema = s.errore;
        return out;
    }
    QStringList errori;
    const detail::DocumentoXml doc = detail::leggiXml(xml);
    if (!doc) {
        out.schema = detail::kXmlIlleggibile;
        return out;
    }
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(s.schema);
    xmlSchemaSetValidStructuredErrors(ctx, raccogli, &errori);
    const int esito = xmlSchemaValidateDoc(ctx, doc.get());
    xmlSchemaFreeValidCtxt(ctx);
    if (esito != 0)
        out.schema = errori.isEmpty() ? u"errore di validazione %1"_s.arg(esito) : errori.first();
    else if (tipodoc)
        // The content checks read the tree the schema check has just parsed.
        out.contenuto = detail::controllaContenuto(doc.get(), *tipodoc);
    return out;
}

} // namespace

VerificaFatturaXml verificaFatturaXml(const QByteArray& xml, const QString& tipodoc)
{
    return verifica(xml, &tipodoc);
}

QString validaFatturaXml(const QByteArray& xml)
{
    return verifica(xml, nullptr).schema;
}

} // namespace Exchange
