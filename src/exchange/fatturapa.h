#pragma once
// The electronic invoice (FatturaPA 1.2, format FPR12) of one invoice or
// customer credit note: its text, its check against the official schema, and
// the run that writes it into the company's e-invoice folder.
//
// Every value is checked against the element it goes into before the text is
// made: a value the schema or the exchange system would refuse stops the run
// with a message naming the invoice, the element and the value. Once the
// schema accepts the file, the exchange system's content checks run on it
// (controllaFatturaXml): a file that fails one is refused with its reason.
// The file is written under a name the exchange system has never seen (see
// progressivoFatturaXml), validated, and put in place in the same transaction
// that registers it and marks the invoice: a failure leaves no file and no mark.

#include "core/outcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Schema;

namespace Exchange {

// The document the file is written for.
struct ChiaveFatturaXml {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;   // the numbering series, as held (two characters)
};

// What the run takes from the company settings.
struct ImpostazioniFatturaXml {
    QString trasmittente;  // piva_trasmittente: eleven digits
    QString cartella;      // cartella_fatture_xml
    QString pec_mittente;
};

// The file's text, or the refusal naming why it cannot be made.
struct TestoFatturaXml : Outcome {
    QByteArray xml;          // UTF-8, CR LF line ends
    QString tipodoc;         // the document's type, blanks removed
    QString cliente;         // the customer's name, for the status line
    QDate data;              // the document's date, as the file gives it
    bool senzaSocieta = false;  // no company row: the window closes
};

// Builds the text of the document's file from the database.
TestoFatturaXml componiFatturaXml(Database& db, const ChiaveFatturaXml& chiave, const ImpostazioniFatturaXml& impostazioni);

// Validates a file's text against the official schema, offline. Returns the
// first error (line and text), or an empty string when the file is valid.
QString validaFatturaXml(const QByteArray& xml);
// The folder holding the schema, its signature schema and their catalog: the
// first of the folders looked in (QUILLMAR_SCHEMI_FATTURAPA alone when set)
// that holds the schema, otherwise the last of them.
QString cartellaSchemiFatturaPA();
QStringList cartelleSchemiFatturaPA();
// Empty when the schema is at hand; otherwise the message that says which of
// its files are missing (or unreadable) and where they were looked for.
QString schemaFatturaPAMancante();

// The exchange system's checks on the content of a file the schema accepts,
// for a document of type `tipodoc`: each line's figures multiply out to its
// total, each summary agrees with its lines and its rate, every line's rate
// has its summary, a nature only on 0 % and only a detailed one, the document
// type (TD04 for a credit note; TD24 for a deferred invoice, and for an
// invoice that names the delivery notes its goods travelled with, each
// DatiDDT naming lines of the file; else TD01, with no DatiDDT), a
// certified-mail address only with the code 0000000,
// XXXXXXX only for a customer abroad and always for one. Empty when the file
// passes, otherwise the first reason, in Italian.
QString controllaFatturaXml(const QByteArray& xml, const QString& tipodoc);

// The schema check and, on a file the schema accepts, the content checks,
// on one reading of the file: the schema's first error, or the content
// checks' first reason, or neither.
struct VerificaFatturaXml {
    QString schema;
    QString contenuto;
};
VerificaFatturaXml verificaFatturaXml(const QByteArray& xml, const QString& tipodoc);

// The five-character progressive of the file name as the document itself
// gives it: "N" for a credit note ("NCREDCLI"), else "L"; the letter of the
// document's year; the number on three digits. Empty when that is not five
// characters (a year without a letter, a number above 999).
QString progressivoDocumento(const QString& tipodoc, int anno, int numero);
// The next of the base-36 sequence of progressives that begin with a digit:
// "" -> "00001", "00009" -> "0000A", "0000Z" -> "00010".
QString progressivoSuccessivo(const QString& ultimo);

// Written when ok(); otherwise the refusal says why, and nothing was written.
struct EsitoFatturaXml : Outcome {
    bool senzaSocieta = false;   // the window closes
    QString percorso;            // the file written (or that would be)
    QString progressivo;
};

// The run behind "Crea file XML". `stato` receives the status lines. A
// document dated after `adesso` is refused (kDataFutura) until its day. The
// document is held before it is marked and read again: one another
// workstation changed since its file was made is refused with
// `kModificatoAltrove`, no file written and nothing marked.
EsitoFatturaXml creaxml(Database& db, const ChiaveFatturaXml& chiave, const ImpostazioniFatturaXml& impostazioni,
                        const QDateTime& adesso, const std::function<void(const QString&)>& stato = {});

// The run over a range: every invoice or credit note of the company, year
// and series numbered `dal` to `al`, each file composed and checked (schema
// and content) as creaxml does and written aside in the folder; then one
// transaction names and registers them all and marks their documents, and
// the files are put in place as it commits. A document refused, or any
// failure, ends the run with no file written and no document marked.
struct EsitoFattureXml : Outcome {
    bool senzaSocieta = false;   // the window closes
    QStringList percorsi;        // the files written, in number order
};
EsitoFattureXml creaxmlIntervallo(Database& db, qint16 codutente, qint16 anno, const QString& serie, qint32 dal,
                                  qint32 al, const ImpostazioniFatturaXml& impostazioni, const QDateTime& adesso,
                                  const std::function<void(const QString&)>& stato = {});

// The register of the files written (declared with the exchange tables).
void declareEInvoiceTables(Schema& s);

// The refusal of a customer that is a public administration (customer, office code).
inline const QString kPubblicaAmministrazione = QStringLiteral(
    "ATTENZIONE !!!! Il cliente %1 è una Pubblica Amministrazione (codice ufficio %2): le fatture elettroniche "
    "alla Pubblica Amministrazione (formato FPA12) non si creano con questo programma, file non creato ...");

// The refusal of a document dated after today (document, its date): the
// exchange system refuses a file dated after the day it receives it.
inline const QString kDataFutura = QStringLiteral(
    "ATTENZIONE !!!! La fattura %1 ha la data %2, successiva a oggi: il file XML si potrà creare da quel giorno, "
    "file non creato ...");

// The message of a document that is not there.
inline const QString kFatturaInesistente = QStringLiteral("ATTENZIONE !!!! Il numero Fattura inserito non esiste  ...");

} // namespace Exchange
