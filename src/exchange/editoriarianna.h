#pragma once
// The refill of the catalogue service's producers (`produttori`) and
// participants (`partecipanti`) from its public FTP folders, for the window
// "Aggiorna  la tabella Editori di Arianna" (ARI_06). No widgets: the run
// reports through an EditoriSink.
//
// Each file is downloaded into a private temporary folder under a fixed
// name, read whole, and its table replaced in one transaction; a failure
// anywhere leaves the table as it was. A file that is not wholly made of
// records of its layout (cut, blank or NUL records, an error page, a header
// line) or that gives no row is refused whole: a table refilled from it
// would leave the publishers of the next catalogue update without their
// names, for good. The file is deleted after reading.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;
class FtpClient;

namespace Exchange::EditoriArianna {

// The rows a file gives, or why the whole file is refused.
struct RigheFile {
    QList<QVariantMap> righe;
    // For the log: codes met twice (the first row kept), VAT warnings.
    QStringList avvisi;
    // Empty when the file is taken; else the first record that is not one, and why.
    QString rifiuto;
};

} // namespace Exchange::EditoriArianna

namespace Exchange {

class EditoriSink {
public:
    virtual ~EditoriSink() = default;
    // A line for the run log; `toEnd` scrolls the log to its end.
    virtual void append(const QString& line, bool toEnd = false) = 0;
    // The rows passed to the table so far in the current step.
    virtual void contatore(qint64 n) = 0;
    // A message box with the prompt alone.
    virtual void message(const QString& prompt) = 0;
    // What the database said of a failure, for the daily log: never shown.
    virtual void detail(const QString&) {}
};

class AggiornamentoEditori {
public:
    // `host`: the public server, "host" or "host:port".
    AggiornamentoEditori(Database& db, FtpClient& ftp, EditoriSink& sink, QString host);

    // The whole run: producers, then participants.
    void esegui();

    // Downloads the chosen file of `folder` into the private folder; empty
    // when nothing was fetched.
    QByteArray scarico_produttori(bool& ok);
    QByteArray scarico_partecipanti(bool& ok);

private:
    QByteArray scarica(bool produttori, bool& ok);
    // The table ("produttori", "partecipanti") refilled with the file's rows
    // in one transaction; a file refused, or that gave no row, keeps the table.
    void registra(const QString& tabella, const EditoriArianna::RigheFile& file);

    Database& db_;
    FtpClient& ftp_;
    EditoriSink& sink_;
    QString host_;
    QString scelto_;   // the name of the file last downloaded
};

} // namespace Exchange

namespace Exchange::EditoriArianna {

// Every record of the producers file has this many characters.
constexpr int kRecordProduttore = 490;
// Columns of a participants line that are looked at, at most.
constexpr int kCampi = 44;
// The columns of the participants' layout: a line has them all.
constexpr int kColonnePartecipante = 16;

inline const QString kCartellaProduttori = QStringLiteral("/pub/arianna/produttori");
inline const QString kCartellaPartecipanti = QStringLiteral("/pub/arianna/db.ean");

// Whether `candidata` (DDMMYY) is newer than `migliore` (DDMMYY), compared
// as YYMMDD texts.
bool data_piu_recente(const QString& migliore, const QString& candidata);
// The newest "PFX" + DDMMYY + any + "EXP" name; the first listed on ties;
// empty when none.
QString sceltaProduttori(const QStringList& nomi);
// The last "eanlcTab2" ... "txt" name; empty when none.
QString sceltaPartecipanti(const QStringList& nomi);
// The columns of a line: a column counts only when a TAB follows it; at
// most 44; the missing ones are empty.
QStringList dividi_campi(const QString& riga);

// The rows of a producers file, field by field as read (trailing blanks
// kept). Refused: a size that is not a whole number of records, a record
// whose producer code is blank or holds anything but letters and digits
// (trailing blanks aside).
RigheFile righeProduttori(const QByteArray& file);
// The rows of a participants file. Refused: a line (not blank) that does
// not reach the layout's 16th column; a line kept whose code is blank, or a
// header line (a code with no digit: participants' codes are location
// numbers).
RigheFile righePartecipanti(const QByteArray& file);

// Replaces every row of `table` by `rows` in one transaction, one prepared
// statement; `sink.contatore` hears every row. Throws DbError (the table
// as it was).
void sostituisci(Database& db, const QString& table, const QList<QVariantMap>& rows, Exchange::EditoriSink& sink);

} // namespace Exchange::EditoriArianna
