#pragma once
// The dispatch of waiting documents to the print centre (`prt10h`): the
// ranges proposed at load, the run's reading of its boxes, the names of the
// PDF files, and the summary of the printed titles with its workbook.
//
//   auto r = leggiRichiesta(db, codutente, boxes);            // r.richiesta, or r.refusal
//   Riepilogo summary(db, postazione); summary.svuota();
//   for each printed line: summary.carico_exc(line);
//   exce(db, postazione, file, today);

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <memory>
#include <optional>

class Database;
class Page;
class PageDevice;
class Query;

namespace Printing {

// First and last number of the waiting documents of one kind, over every
// year; none when nothing waits.
struct IntervalloAttesa {
    std::optional<qint32> da, a;
};
struct ProposteCentroStampa {
    IntervalloAttesa fatture, ddtVendita, ddtDeposito;
};
ProposteCentroStampa intervalliInAttesa(Database& db, qint16 codutente);

// The grids' queries: year, number, customer and state of the waiting
// invoices and sale delivery notes; binds ":c" to the company.
extern const QString kSqlFattureInAttesa;
extern const QString kSqlDdtInAttesa;

// The boxes a run reads.
struct BoxCentroStampa {
    QString Annow, ninizw, nfinew, ninizbw, nfinebw;
    bool f10 = true, v10 = true;
};

// What a run selects: its year, the invoice series of "FATTIMM" and each
// kind's range (none when its box is unticked).
struct RichiestaCentroStampa {
    qint16 anno = 0;
    QString serie;
    std::optional<std::pair<qint32, qint32>> fatture, ddt;
};

inline const QString kSocietaAssente =
    QStringLiteral("Attenzione !!!,Società non presente in archivio, vedi in dati azienda !!!");
inline const QString kTipoFattimm = QStringLiteral("FATTIMM");
QString tipoAssente(const QString& tipo);
QString fuoriLimite(const QString& box);

// Refused, before anything is written, when the company has no settings row,
// no document type "FATTIMM" exists, or a box holds a number beyond its
// field (naming the box). A box that does not begin with a number reads 0.
struct CentreRequest : Outcome {
    RichiestaCentroStampa richiesta;
};
CentreRequest leggiRichiesta(Database& db, qint16 codutente, const BoxCentroStampa& b);

// The PDF files of a run in `cartella`: the prefix at its four characters
// (blanks kept), then "F" + DDMMYYYY_HHMM for invoices of a type beginning
// with "F", "NXXXX" for any other type, "D" + DDMMYYYY_HHMM for notes.
QString nomePdfFattureCentro(const QString& cartella, const QString& prefisso, const QString& tipoPrimaFattura,
                             const QDateTime& inizio);
QString nomePdfDdtCentro(const QString& cartella, const QString& prefisso, const QDateTime& inizio);
// The name proposed at load from the document handled last.
QString propostaPdfCentro(const QString& cartella, const QString& prefisso, const QString& cod_tipo_doc,
                          qint32 num_doc_stampa);
// `nome` when no file has it, else the first free of "_2", "_3"... before
// the extension: a run never replaces an earlier run's file.
QString nomeLibero(const QString& nome);
// The status line of a written file: one double quote before the name.
QString pdfCentroCreato(const QString& file, qint64 secondi);

// One printed line as the summary reads it.
struct RigaStampata {
    QString codart;   // the line's title code
    QString descrizione, unitam, iva;
    Currency prezzo;
    std::optional<Currency> quantita;   // none: adds nothing
    qint16 anno = 0;
    qint32 numero = 0;
    qint16 codute = 0;
};

// The titles printed by a run, one `stati01` row per title code of this
// workstation; the quantities add up, the rest stays the first line's.
class Riepilogo {
public:
    Riepilogo(Database& db, QString postazione);
    ~Riepilogo();
    // Deletes this workstation's rows, leaving the others'.
    void svuota();
    // One line: a code blank in its first 12 characters, or not a title,
    // adds nothing.
    void carico_exc(const RigaStampata& riga);

private:
    Database& db_;
    QString postazione_;
    std::unique_ptr<Query> titolo_, riga_, aggiungi_, somma_;
};

// The summary workbook of this workstation's rows, written afresh on sheet
// "Foglio1": the title with `oggi`, the heads, one row per title in code
// order (codes as text). Returns the file written, or an error text.
struct EsitoResoconto {
    QString file;
    QString errore;   // empty when written
};
EsitoResoconto exce(Database& db, const QString& postazione, const QString& file, QDate oggi);
inline const QString kResoconto = QStringLiteral("kv/resoconto.xls");

// One kind of document in a run: `primo` gives the type of the first
// document the run selects (none: nothing selected, no file is made);
// `stampa` prints the selected documents on the page, each followed by its
// label, hands each printed line to the summary and marks each document sent.
// `rifiuta`, when given, is asked before anything is written: a message
// ends the whole run with nothing printed, marked or summed.
// A body marks each document inside the kind's transaction with
// `segnaInviato`, which throws DocumentoPreso when another workstation
// took it first: the kind is rolled back and its file removed.
// The status line of a kind whose waiting documents another workstation sent first.
inline const QString kNessunDocumento = QStringLiteral("Nessun documento in attesa: inviati da un'altra postazione");

struct CorpoCentro {
    std::function<std::optional<QString>(Database&, const RichiestaCentroStampa&)> primo;
    // The documents it took (marked sent); none: another workstation took them all first.
    std::function<int(Database&, const RichiestaCentroStampa&, Page&, Riepilogo&)> stampa;
    std::function<std::optional<QString>(Database&, const RichiestaCentroStampa&)> rifiuta;
};

struct AmbienteCentro {
    Database& db;
    QString cartella, prefisso, postazione;
    QString resoconto;   // the workbook's file
    std::function<QDateTime()> adesso;
    // The device writing the PDF file of that name.
    std::function<std::unique_ptr<PageDevice>(const QString& file)> pdf;
    std::function<void(const QString&)> stato;
};

// Refused (a kind's `rifiuta` said no): nothing done.
struct EsitoCentro : Outcome {
    QString nomefile, nomefile2;   // empty: that kind made no file
    EsitoResoconto resoconto;
    QStringList errori;            // a kind ended by an error, rolled back
};

class DocumentoPreso : public std::runtime_error {
public:
    explicit DocumentoPreso(const QString& messaggio) : std::runtime_error(messaggio.toStdString()) {}
};
QString documentoPreso(const QString& tabella, qint32 numero);
// `table` ("fatte" or "bolte") row of the key set to "T" when still "S".
void segnaInviato(Database& db, const QString& tabella, qint16 codutente, qint16 anno, qint32 numero,
                  const QString& codtipdoc);
QString erroreCentro(const QString& testo);

// The run: this workstation's summary emptied, the invoices then the notes,
// each kind in one transaction committed once its file is complete (a file
// that cannot be made leaves its documents waiting), then the workbook.
EsitoCentro eseguiCentroStampa(AmbienteCentro& a, const RichiestaCentroStampa& r, const CorpoCentro& fatture,
                               const CorpoCentro& ddt);

} // namespace Printing
