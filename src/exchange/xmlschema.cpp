// Validation of the electronic-invoice files against the official schema,
// offline: the schema's import of the signature schema is mapped to the local
// copy by the catalog beside it, and no network address is ever opened.

#include "exchange/fatturapa.h"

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

struct SchemaCaricato {
    std::mutex lock;
    xmlSchemaPtr schema = nullptr;
    QString errore;
    bool caricato = false;

    void carica()
    {
        if (caricato) return;
        caricato = true;
        const QString cartella = cartellaSchemiFatturaPA();
        const QString xsd = QDir(cartella).filePath(kSchema);
        if (!QFileInfo::exists(xsd)) {
            errore = u"schema FatturaPA non trovato in %1"_s.arg(cartella);
            return;
        }
        xmlInitParser();
        xmlLoadCatalog(QDir(cartella).filePath(u"catalog.xml"_s).toLocal8Bit().constData());
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSetGenericErrorFunc(nullptr, nessunMessaggio);
        QStringList errori;
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(xsd.toLocal8Bit().constData());
        xmlSchemaSetParserStructuredErrors(parser, raccogli, &errori);
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!schema) errore = u"schema FatturaPA non leggibile: %1"_s.arg(errori.join(u"; "_s));
    }
};

SchemaCaricato& schemaFatturaPA()
{
    static SchemaCaricato s;
    return s;
}

} // namespace

QString cartellaSchemiFatturaPA()
{
    const QString env = qEnvironmentVariable("QUILLMAR_SCHEMI_FATTURAPA");
    if (!env.isEmpty()) return env;
    QStringList candidati;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        candidati << app + u"/../share/quillmar/fatturapa"_s << app + u"/fatturapa"_s;
    }
    candidati << QStringLiteral(QUILLMAR_FATTURAPA_SORGENTI);
    for (const QString& c : candidati)
        if (QFileInfo::exists(QDir(c).filePath(kSchema))) return QDir(c).absolutePath();
    return candidati.last();
}

QString validaFatturaXml(const QByteArray& xml)
{
    SchemaCaricato& s = schemaFatturaPA();
    std::lock_guard guard(s.lock);
    s.carica();
    if (!s.schema) return s.errore;
    QStringList errori;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc) return u"il file non è un XML leggibile"_s;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(s.schema);
    xmlSchemaSetValidStructuredErrors(ctx, raccogli, &errori);
    const int esito = xmlSchemaValidateDoc(ctx, doc);
    xmlSchemaFreeValidCtxt(ctx);
    xmlFreeDoc(doc);
    if (esito == 0) return QString();
    return errori.isEmpty() ? u"errore di validazione %1"_s.arg(esito) : errori.first();
}

} // namespace Exchange
