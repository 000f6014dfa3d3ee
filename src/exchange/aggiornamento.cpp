/*
 * Runs the catalogue update against the FTP service, the database and the local folder. apri must
 * come first: it loads the settings, creates the log and lists the first page, and while bloccato_
 * holds a message the page calls and scarica only repeat it. elenco_file connects when needed and
 * passes each fitting name to registra_file, which finds or creates its row. scarica_file then
 * downloads one file, has it imported and marked in one transaction, and moves it on the server
 * through sposta_storico. The steps share one FTP session whose current folder matters: listing
 * and download expect it to be in the outbox.
 */
#include "exchange/aggiornamento.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/textconv.h"
#include "db/database.h"
#include "db/query.h"
#include "exchange/arianna.h"
#include "net/ftpclient.h"
#include "session/secrets.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace Exchange::AggiornamentoMessages;

namespace Exchange {

namespace {

constexpr QChar kTab = u'\t';
// Must match the ten slots of the window, which fills its rows by index.
constexpr int kPagina = 10;

QString n(qint64 v)
{
    return QString::number(v);
}

// A name that can become a local file name: letters, digits, ".", "_", "-".
bool nomeSicuro(const QString& nome)
{
    // Single dots are allowed below, so a pair of them has to be refused here. Slashes,
    // backslashes and colons fail in the loop. An empty name passes, so callers check the length
    // too.
    if (nome.contains(u".."_s)) return false;
    for (const QChar c : nome) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'_' || c == u'-';
        if (!ok) return false;
    }
    return true;
}

bool cifre(QStringView text)
{
    // An empty text is not a number. Only 0 to 9 count, not the digits of other scripts that
    // QChar::isDigit would accept.
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The import's reports handed to the window's register and to the log.
class Inoltro final : public ImportSink {
public:
    // Keeps a reference to the sink, so it must not outlive it. scarica_file makes one for each
    // import.
    Inoltro(AggiornamentoSink& sink, std::function<void(const QString&)> log) : sink_(sink), log_(std::move(log)) {}
    void lines(const QStringList& lines) override
    {
        for (const QString& l : lines) sink_.append(l);
    }
    void logLines(const QStringList& lines) override
    {
        for (const QString& l : lines) log_(l);
    }
    void progress(qint64 done, qint64 total) override { sink_.progress(done, total); }

private:
    AggiornamentoSink& sink_;
    std::function<void(const QString&)> log_;
};

QString causa(const ImportResult& r)
{
    // The import's own message wins; the texts below serve outcomes that came without one. Done
    // gives an empty text.
    if (!r.message.isEmpty()) return r.message;
    switch (r.outcome) {
    case ImportResult::Outcome::Missing: return u"archivio inesistente"_s;
    case ImportResult::Outcome::Empty: return u"archivio vuoto"_s;
    case ImportResult::Outcome::Unreadable: return u"archivio illeggibile"_s;
    case ImportResult::Outcome::Cut: return u"archivio incompleto"_s;
    case ImportResult::Outcome::Stopped: return u"elaborazione interrotta"_s;
    case ImportResult::Outcome::Failed: return u"errore nell'elaborazione"_s;
    case ImportResult::Outcome::Done: break;
    }
    return QString();
}

} // namespace

// Only stores what it is given; the connection is made by the first listing. Paths, clock and sink
// are held by reference and must outlive the run. The database is a pointer because scarica
// exchanges it for a while.
AggiornamentoCatalogo::AggiornamentoCatalogo(Database& db, const Paths& paths, const Clock& clock,
                                             std::unique_ptr<FtpClient> ftp, AggiornamentoSink& sink)
    : db_(&db), paths_(paths), clock_(clock), ftp_(std::move(ftp)), sink_(sink)
{
}

AggiornamentoCatalogo::~AggiornamentoCatalogo()
{
    // Password held in memory only while the window lives.
    password_.fill(u' ');
    password_.clear();
}

// Starts again from the first page and a closed connection. bloccato_ is set at each stop and
// cleared only after the password has been decrypted.
std::optional<ElencoAggiornamenti> AggiornamentoCatalogo::apri(const SecretBox& secrets)
{
    inizio_pagina = 0;
    connesso = false;
    Query q = run(*db_, u"SELECT sito_ftp, utenza_ftp, password, cartella, cartella_l FROM parametri_arianna LIMIT 1"_s);
    if (!q.next()) {
        bloccato_ = kParametriNonImpostati;
        sink_.message(bloccato_);
        return std::nullopt;
    }
    // The order decides which message is shown when several settings are missing, since the loop
    // stops at the first.
    const std::pair<const char*, const QString*> checks[] = {{"sito_ftp", &kSitoNonImpostato},
                                                             {"utenza_ftp", &kUtenzaNonImpostata},
                                                             {"password", &kPasswordNonImpostata},
                                                             {"cartella", &kCartellaNonImpostata},
                                                             {"cartella_l", &kCartellaLocaleNonImpostata}};
    // Only a missing value stops; an empty text passes.
    for (const auto& [column, text] : checks) {
        if (q.value(QString::fromLatin1(column)).isNull()) {
            bloccato_ = *text;
            sink_.message(bloccato_);
            return std::nullopt;
        }
    }
    // Each setting is cut to 20 characters. The password is cut after decryption, because cutting
    // the stored text would spoil what has to be decrypted.
    sito_ = q.text(u"sito_ftp"_s).left(20);
    utenza_ = q.text(u"utenza_ftp"_s).left(20);
    password_ = secrets.decrypt(q.text(u"password"_s)).left(20);
    cartella_ = q.text(u"cartella"_s).left(20);
    cartellaL_ = q.text(u"cartella_l"_s).left(20);
    bloccato_.clear();

    // The log: agg_log_ and the opening's date and time, in the local folder.
    const QString nomeLog = u"agg_log_"_s + clock_.now().toString(u"yyyyMMddHHmmss"_s) + u".txt"_s;
    // Needs cartellaL_, so the log can only be made once the settings are loaded.
    const QString path = percorsoLocale(nomeLog);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A second opening starts a new log, and QFile needs the old one closed before it takes
    // another name.
    if (log_.isOpen()) log_.close();
    log_.setFileName(path);
    // A log that cannot be created does not stop the run: scriviLog skips its lines while the file
    // is closed.
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        sink_.message(u"Impossibile creare il file "_s + path + u": "_s + log_.errorString());

    ElencoAggiornamenti elenco = elenco_file(0);
    // The totals count from this opening, across all files applied until the next one.
    totali = {};
    return elenco;
}

QString AggiornamentoCatalogo::percorsoLocale(const QString& nome) const
{
    // The log and the downloaded files both get their path here, joined with a backslash and then
    // passed through Paths::map.
    return paths_.map(QString(cartellaL_ + u'\\' + nome));
}

void AggiornamentoCatalogo::scriviLog(const QString& line)
{
    if (!log_.isOpen()) return;
    log_.write(toWindows1252(line) + "\r\n");
    // Flushed line by line, so what was logged is handed to the system even if the program ends
    // badly later.
    log_.flush();
}

bool AggiornamentoCatalogo::cambiaCartella(const QString& path)
{
    // A path from the root does not depend on the current folder and goes to the server unchanged.
    if (path.startsWith(u'/')) return ftp_->changeFolder(path);
    // Back to the login folder first: as many ".." as the current folder is deep.
    const qsizetype depth = ftp_->currentFolder().split(u'/', Qt::SkipEmptyParts).size();
    // From "abc/outbox" the depth is 2, so "abc/outbox/history" is sent as
    // "../../abc/outbox/history". Empty parts are skipped, so a leading slash adds no step.
    return ftp_->changeFolder(u"../"_s.repeated(depth) + path);
}

ElencoAggiornamenti AggiornamentoCatalogo::elenco_file(int inizio)
{
    ElencoAggiornamenti elenco;
    // The connection is kept between pages. Only the first listing, or the first after chiudi,
    // logs in and enters the outbox.
    if (!connesso) {
        sink_.busy(true);
        // Built with the site alone, to get the host and port that ParametriArianna derives from
        // it.
        const ParametriArianna host{{}, {}, sito_, {}, {}, {}, {}};
        if (!ftp_->connectToHost(host.ftpHost(), host.ftpPort(), utenza_, password_)) {
            sink_.append(kConnessioneFallita);
            sink_.busy(false);
            sink_.progress(0, 0);
            return elenco;
        }
        connesso = true;
        sink_.append(kServerConnesso);
        if (!cambiaCartella(cartella_ + u"/outbox"_s)) {
            sink_.append(u"Accesso a cartella "_s + cartella_ + u"/outbox"_s + u" non riuscito."_s);
            sink_.busy(false);
            return elenco;
        }
    }
    // Asked again for each page, so num_file follows the server and a file moved to history drops
    // out.
    const std::optional<QStringList> nomi = ftp_->listFiles(u"pricat.*"_s);
    const QStringList entries = nomi.value_or(QStringList());
    num_file = int(entries.size());
    // The index runs over the server's entries while the limit counts accepted rows, so a refused
    // name uses up no slot.
    for (int i = std::max(inizio, 0); i < num_file && elenco.righe.size() < kPagina; ++i) {
        const QString& nome = entries[i];
        // The prefix is compared without regard to case, the ending "txt" exactly. Names that fail
        // here are skipped without a line in the register, unlike those refused by registra_file.
        if (nome.left(10).toUpper() != u"PRICAT.STD"_s || !nome.endsWith(u"txt"_s)) continue;
        const int esito = registra_file(nome);
        if (esito == 0) continue;
        // Taken before the append, so the size is the index this row is about to get. Later files
        // to apply do not replace the first.
        if (esito == 2 && elenco.selezionato < 0) elenco.selezionato = int(elenco.righe.size());
        elenco.righe.append(SlotAggiornamento{nome, esito == 2});
    }
    if (elenco.righe.isEmpty()) sink_.append(kNessunAggiornamento);
    sink_.busy(false);
    sink_.progress(0, 0);
    return elenco;
}

// Calling it again for the same name is harmless: an existing row is only read, and a new one
// starts as "N".
int AggiornamentoCatalogo::registra_file(const QString& nome)
{
    if (nome.size() != 28 || !nomeSicuro(nome)) {
        sink_.append(u"Nome file "_s + nome + u" non standard."_s);
        return 0;
    }
    // Characters 11 to 18 must all be digits, which also makes sure that the number taken from
    // them below can be converted.
    if (!cifre(QStringView(nome).mid(11, 8))) {
        sink_.append(u"Nome file "_s + nome + u" contiene un progressivo non valido."_s);
        return 0;
    }
    const QVariant stato = scalar(*db_, u"SELECT stato FROM aggiornamenti WHERE nome_file = :f"_s, {{u"f"_s, nome}});
    // Any state other than "S" counts as still to apply.
    if (stato.isValid()) return stato.toString() == u"S" ? 1 : 2;
    try {
        // The number is the last four of the eight digits: with 12340042 in the name, characters
        // 15 to 18 are "0042" and numero is 42.
        insertRow(*db_, u"aggiornamenti"_s,
                  {{u"nome_file"_s, nome},
                   {u"stato"_s, u"N"_s},
                   {u"data"_s, clock_.today()},
                   {u"numero"_s, QStringView(nome).mid(15, 4).toInt()}});
    } catch (const DbError& e) {
        // Another workstation registered it meanwhile: its row stands.
        if (!e.isDuplicateKey()) throw;
        // The row is read again because the other workstation may already have applied the file.
        return scalar(*db_, u"SELECT stato FROM aggiornamenti WHERE nome_file = :f"_s, {{u"f"_s, nome}}).toString() ==
                       u"S"
                   ? 1
                   : 2;
    }
    return 2;
}

// Each step runs only if the one before succeeded, and every exit after busy(true) sends
// busy(false). A refused name leaves before that.
void AggiornamentoCatalogo::scarica_file(const QString& nome)
{
    // The name came from the list, but it becomes a local path: checked again.
    if (nome.size() != 28 || !nomeSicuro(nome)) {
        sink_.append(u"Nome file "_s + nome + u" non standard."_s);
        return;
    }
    const QString locale = percorsoLocale(nome);
    sink_.busy(true);
    QDir().mkpath(QFileInfo(locale).absolutePath());
    // The bare name is resolved in the session's current folder, so the session must be in the
    // outbox.
    if (!ftp_->download(nome, locale)) {
        sink_.message(ftp_->errorString());
        sink_.append(u"Download del file: "_s + locale + u" interrotto."_s);
        sink_.busy(false);
        return;
    }

    ImportOptions o;
    o.mode = ImportMode::Update;
    o.path = locale;
    o.fileName = nome;
    o.today = clock_.today();
    // Uses the connection the import passes in, so the mark "S" is committed or rolled back
    // together with the records.
    o.beforeCommit = [this, nome](Database& db) {
        run(db, u"UPDATE aggiornamenti SET stato = 'S' WHERE nome_file = :f"_s, {{u"f"_s, nome}});
        if (primaDelCommit) primaDelCommit(db);
    };
    Inoltro inoltro(sink_, [this](const QString& l) { scriviLog(l); });
    ImportResult result;
    try {
        // db_ may be the worker's connection here, put in place by the two-argument scarica.
        result = elabora_file(*db_, o, inoltro, &totali);
    } catch (const DbError& e) {
        // A database error is turned into a failed result, so it leaves through the same exit as
        // the other failures.
        result.outcome = ImportResult::Outcome::Failed;
        result.message = u"Errore del database: "_s + e.userText();
        result.detail = e.fullText();
    }
    // What the database said goes to the update's log, never to the window.
    if (!result.detail.isEmpty()) scriviLog(u"Errore del database: "_s + QString(result.detail).replace(u'\n', u' '));
    if (result.numeroTestata) numeroTestata_ = result.numeroTestata;
    // The file has not been moved yet, so it stays in the outbox and can be chosen again. The
    // downloaded copy stays too.
    if (result.outcome != ImportResult::Outcome::Done) {
        if (!result.message.isEmpty()) sink_.message(result.message);
        sink_.append(u"Aggiornamento del file "_s + nome + u" non effettuato: "_s + causa(result));
        sink_.busy(false);
        return;
    }
    sink_.append(u"Download del file: "_s + locale + u" effettuato con successo."_s);

    // The import is already committed, so a failed move does not undo it: the file stays marked
    // "S". The summary is skipped and the local copy is kept.
    if (!sposta_storico(nome, locale)) {
        sink_.message(erroreSpostamento_);
        sink_.append(u"Spostamento nella cartella /outbox/history del file: "_s + nome + u" non andato a buon fine."_s);
        sink_.busy(false);
        return;
    }

    const RiepilogoFile& r = result.riepilogo;
    scriviLog(u"Aggiornamento PRICAT N. "_s + numeroTestata_.value_or(QString()) + u" nel file "_s + nome +
              u" elaborato con successo"_s);
    // The log gets new, updated and cancelled titles; the discarded ones appear only in the
    // register.
    scriviLog(u"Titoli nuovi: "_s + kTab + n(r.nuovi) + kTab + u"aggiornati: "_s + kTab + n(r.aggiornati) + kTab +
              u"cancellati: "_s + kTab + n(r.cancellati));
    scriviLog(u"TOTALE INSERIMENTI: "_s + kTab + n(totali.nuovi) + kTab + u"TOTALE AGGIORNAMENTI: "_s + kTab +
              n(totali.aggiornati) + kTab + u"TOTALE CANCELLAZIONI: "_s + kTab + n(totali.cancellati));

    sink_.append(QString());
    sink_.append(u"Titoli nuovi: "_s + kTab + n(r.nuovi));
    sink_.append(u"Aggiornati: "_s + kTab + n(r.aggiornati));
    sink_.append(u"Cancellati: "_s + kTab + n(r.cancellati));
    sink_.append(u"Scartati:   "_s + kTab + n(r.scartati));
    sink_.append(u"============"_s);
    sink_.append(QString());
    // The total of this file includes the discarded titles: 5 new, 3 updated, 1 cancelled and 2
    // discarded give 11.
    sink_.append(u"TOTALE: "_s + kTab + n(r.nuovi + r.aggiornati + r.cancellati + r.scartati));
    sink_.append(QString());
    sink_.append(u"TOTALE INSERIMENTI: "_s + kTab + n(totali.nuovi));
    sink_.append(u"TOTALE AGGIORNAMENTI: "_s + kTab + n(totali.aggiornati));
    sink_.append(u"TOTALE CANCELLAZIONI: "_s + kTab + n(totali.cancellati));
    sink_.append(u"TOTALE SCARTATI: "_s + kTab + n(totali.scartati));
    sink_.append(QString());

    // Only now can the local copy go, since the move uploads it to the history folder. A failed
    // removal is just noted.
    if (!QFile::remove(locale)) sink_.append(u"Errore nella cancellazione del file "_s + locale);
    sink_.busy(false);
}

// The move is an upload of the local copy to history followed by a removal from the outbox.
// Removing last means the server keeps the outbox file until the history copy has been sent. The
// first failing step ends the chain with its own message.
bool AggiornamentoCatalogo::sposta_storico(const QString& nome, const QString& percorsoLocale)
{
    const QString outbox = cartella_ + u"/outbox"_s;
    const QString history = outbox + u"/history"_s;
    bool ok = false;
    if (!cambiaCartella(history)) {
        sink_.message(ftp_->errorString());
        sink_.append(u"Cambio Directory: '"_s + history + u"' non andato a buon fine."_s);
    } else if (!ftp_->upload(percorsoLocale, nome)) {
        sink_.message(ftp_->errorString());
        sink_.append(u"Spostamento file: "_s + nome + u" non andato a buon fine."_s);
    } else if (!cambiaCartella(outbox)) {
        sink_.message(ftp_->errorString());
        sink_.append(u"Cambio Directory: '"_s + outbox + u"' non andato a buon fine."_s);
    } else if (!ftp_->remove(nome)) {
        sink_.message(ftp_->errorString());
        sink_.append(u"Cancellazione File: "_s + nome + u" non andata a buon fine."_s);
    } else {
        ok = true;
    }
    // Whatever happened, the session goes back to the outbox.
    erroreSpostamento_ = ftp_->errorString();
    cambiaCartella(outbox);
    return ok;
}

ElencoAggiornamenti AggiornamentoCatalogo::paginaSuccessiva()
{
    if (!bloccato_.isEmpty()) {
        sink_.message(bloccato_);
        return {};
    }
    // Held at the number of entries from the last listing: with 23 entries the start goes 0, 10,
    // 20, 23 and then stays.
    inizio_pagina = std::min(inizio_pagina + kPagina, num_file);
    return elenco_file(inizio_pagina);
}

ElencoAggiornamenti AggiornamentoCatalogo::paginaPrecedente()
{
    if (!bloccato_.isEmpty()) {
        sink_.message(bloccato_);
        return {};
    }
    // Never below 0, so on the first page the button just lists that page again.
    inizio_pagina = std::max(inizio_pagina - kPagina, 0);
    return elenco_file(inizio_pagina);
}

ElencoAggiornamenti AggiornamentoCatalogo::scarica(const QString& nome)
{
    if (!bloccato_.isEmpty()) {
        sink_.message(bloccato_);
        return {};
    }
    if (!nome.isEmpty()) scarica_file(nome);
    // Listed again whether or not the file was applied, so the slots show its new state or its
    // absence from the outbox.
    return elenco_file(inizio_pagina);
}

ElencoAggiornamenti AggiornamentoCatalogo::scarica(const QString& nome, Database& su)
{
    // The file and the listing after it both run on the given connection, so nothing else may use
    // the run until this returns.
    Database* const own = std::exchange(db_, &su);
    // The guard puts the run's own connection back even when a DbError leaves the call. Otherwise
    // db_ would point to a connection its owner is about to close.
    const auto back = qScopeGuard([&] { db_ = own; });
    return scarica(nome);
}

void AggiornamentoCatalogo::chiudi()
{
    if (ftp_) ftp_->disconnectFromHost();
    // The next listing will connect and enter the outbox again.
    connesso = false;
}

} // namespace Exchange
