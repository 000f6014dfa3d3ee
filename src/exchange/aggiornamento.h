#pragma once
// The catalogue update run of "AGGIORNAMENTO CATALOGO" (aggcat_01): the
// update files waiting in the service's "/outbox" listed ten at a time and
// registered in `aggiornamenti`, and one file at a time downloaded, applied
// by the update import, moved to "/outbox/history" and reported in the
// activity register and in the update log. No widgets: the window shows
// what the run hands to its AggiornamentoSink.
//
// A file counts as applied ("S") only when its import committed: the mark
// is written inside the import's transaction, and the success line, the
// move to history and the log lines follow only then.
//
// Names listed by the server become local paths, so a name is taken only
// when it is 28 letters, digits, ".", "_" or "-" (no folder part, no "..").

#include "exchange/catalogueimport.h"

#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Database;
class FtpClient;
class Paths;
class SecretBox;

namespace Exchange::AggiornamentoMessages {
inline const QString kParametriNonImpostati = QStringLiteral("Parametri Arianna non impostati");
inline const QString kSitoNonImpostato = QStringLiteral("Nome del Sito FTP di Arianna non impostato");
inline const QString kUtenzaNonImpostata =
    QStringLiteral("Nome Utenza per l'accesso al Sito FTP di Arianna non impostato");
inline const QString kPasswordNonImpostata =
    QStringLiteral("Password per l'accesso al Sito FTP di Arianna non impostata");
inline const QString kCartellaNonImpostata = QStringLiteral("Nome cartella sul sito FTP di Arianna non impostato");
inline const QString kCartellaLocaleNonImpostata = QStringLiteral("Nome cartella locale non impostata");
inline const QString kConnessioneFallita = QStringLiteral("Connessione al server non riuscita.Riprovare più tardi....");
inline const QString kServerConnesso = QStringLiteral("Server Connesso....");
inline const QString kNessunAggiornamento = QStringLiteral("Non ci sono aggiornamenti da scaricare.");
} // namespace Exchange::AggiornamentoMessages

namespace Exchange {

// Where the run reports, on the window's thread.
class AggiornamentoSink {
public:
    virtual ~AggiornamentoSink() = default;
    // A line for the activity register.
    virtual void append(const QString& line) = 0;
    // A message box with the prompt alone.
    virtual void message(const QString& prompt) = 0;
    virtual void busy(bool on) { Q_UNUSED(on); }
    // The import's progress; (0, 0) puts the bar back to 0.
    virtual void progress(qint64 done, qint64 total) { Q_UNUSED(done); Q_UNUSED(total); }
};

// A slot of the list: a file to apply (green, bold, italic) or one already
// applied (white, italic).
struct SlotAggiornamento {
    QString nome;
    bool daApplicare = false;
};

struct ElencoAggiornamenti {
    QList<SlotAggiornamento> righe;   // at most ten
    int selezionato = -1;             // the first file to apply, or -1
};

class AggiornamentoCatalogo {
public:
    AggiornamentoCatalogo(Database& db, const Paths& paths, const Clock& clock, std::unique_ptr<FtpClient> ftp,
                          AggiornamentoSink& sink);
    ~AggiornamentoCatalogo();
    AggiornamentoCatalogo(const AggiornamentoCatalogo&) = delete;
    AggiornamentoCatalogo& operator=(const AggiornamentoCatalogo&) = delete;

    // The opening: the settings read and checked (the first missing one is
    // shown and the opening stops there), the log created, the first page
    // listed. Nullopt when it stopped.
    std::optional<ElencoAggiornamenti> apri(const SecretBox& secrets);
    // The message the opening stopped on; empty once it went through.
    const QString& bloccato() const { return bloccato_; }

    // The page from entry `inizio`.
    ElencoAggiornamenti elenco_file(int inizio);
    // 0: name refused, 1: registered and applied, 2: to be applied.
    int registra_file(const QString& nome);
    // Downloads, applies, marks, moves and reports one file.
    void scarica_file(const QString& nome);
    bool sposta_storico(const QString& nome, const QString& percorsoLocale);

    // The page buttons: inizio_pagina moved by ten within the entries.
    ElencoAggiornamenti paginaSuccessiva();
    ElencoAggiornamenti paginaPrecedente();
    // "SCARICA": the file named, when not empty, then the page again.
    ElencoAggiornamenti scarica(const QString& nome);
    // The same on another connection (a worker thread's own), which the run
    // uses until it returns.
    ElencoAggiornamenti scarica(const QString& nome, Database& su);
    // Ends the FTP session.
    void chiudi();

    int inizio_pagina = 0;
    int num_file = 0;
    bool connesso = false;
    TotaliAggiornamento totali;
    // The update log's path (empty before the opening made it).
    QString percorsoLog() const { return log_.fileName(); }
    // The local path of a file downloaded into `Cartella_L`.
    QString percorsoLocale(const QString& nome) const;

    // Tests: called inside the import's transaction, after the file's mark.
    std::function<void(Database&)> primaDelCommit;

private:
    void scriviLog(const QString& line);
    // `path` from the folder the session logged in at, wherever it is now.
    bool cambiaCartella(const QString& path);

    Database* db_;
    const Paths& paths_;
    const Clock& clock_;
    std::unique_ptr<FtpClient> ftp_;
    AggiornamentoSink& sink_;
    QString bloccato_;
    QString sito_, utenza_, password_, cartella_, cartellaL_;
    QFile log_;
    std::optional<QString> numeroTestata_;
    QString erroreSpostamento_;   // the failing step's error text
};

} // namespace Exchange
