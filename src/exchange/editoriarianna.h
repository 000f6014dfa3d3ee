#pragma once
// The refill of the catalogue service's producers (`produttori`) and
// participants (`partecipanti`) from its public FTP folders, for the window
// "Aggiorna  la tabella Editori di Arianna" (ARI_06). No widgets: the run
// reports through an EditoriSink.
//
// Each file is downloaded into a private temporary folder under a fixed
// name, read whole, and its table replaced in one transaction; a failure
// anywhere leaves the table as it was. A file that gives no row (empty, or
// cut before its first record ends) is refused: an empty table would leave
// every publisher of the next catalogue update without its name. The file
// is deleted after reading.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Database;
class FtpClient;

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
    // The table ("produttori", "partecipanti") refilled with `rows` in one
    // transaction; a file that gave no row is refused and the table kept.
    void registra(const QString& tabella, const QList<QVariantMap>& rows);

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
// kept). `scartati` gets the lines for the log: an incomplete tail and a
// code met twice (the first row kept).
QList<QVariantMap> righeProduttori(const QByteArray& file, QStringList& scartati);
// The rows of a participants file, with the VAT warnings and the codes met
// twice in `avvisi`.
QList<QVariantMap> righePartecipanti(const QByteArray& file, QStringList& avvisi);

// Replaces every row of `table` by `rows` in one transaction, one prepared
// statement; `sink.contatore` hears every row. Throws DbError (the table
// as it was).
void sostituisci(Database& db, const QString& table, const QList<QVariantMap>& rows, Exchange::EditoriSink& sink);

} // namespace Exchange::EditoriArianna
