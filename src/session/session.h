#pragma once
// What is truly process-wide: who is logged in, for which company and year,
// the installation's folders, the printers and the shared services. One
// Session is made at start and handed to every window and piece of logic
// when it is made; there are no globals. Names are the system's own.
//
// Types: Integer is qint16, Long is qint32, fixed texts are FixedText<n>
// (always n characters: padded with blanks or cut on assignment).
//
// What a window hands to another (the record it opens, a pick-list's choice)
// does not live here: see ui/handover.h.

#include "core/clock.h"
#include "core/fixedtext.h"
#include "core/messages.h"
#include "core/paths.h"
#include "print/printers.h"
#include "session/dailylog.h"
#include "session/settings.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QSysInfo>
#include <memory>

class Database;
class Schema;

// The name of a program started now on the workstation `postazione`: its
// name cut to 32 characters, the process and the start in milliseconds (a
// second Session of the same process, as tests make, adds a count).
QString programmaInCorso(const QString& postazione);

class Session {
public:
    Session(Paths paths, MessageService& messages, const Clock& clock, const Schema& schema);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Services.
    Paths paths;
    MessageService& messages;
    const Clock& clock;
    const Schema& schema;             // the company database as declared

    // Login identity. Set by the login and the main window's load; only the
    // years move later (a window working on another year keeps its own copy).
    QString percorso_client;          // control database
    QString percorso_dati;            // company data database (file path or postgresql:// address)
    QString percorso_stampanti;       // workstation printer database
    QString percorso_log;             // today's log file
    qint16 cod_utente = 0;            // company code; 0 = no company chosen
    FixedText<30> des_utente;         // company name
    qint16 anno_contabile = 0;        // working year
    qint16 anno_contabile2 = 0;       // ledger year
    qint16 anno_carico = 0;           // year of loads: the working year at start
    qint16 cod_operatore = 0;         // operator logged in
    QString nome_operatore;           // operator name as the login list shows it
    QString password_operatore;       // the operator's stored password hash
    QHash<QString, QString> diritti;  // the operator's rights, by area ("articoli", "utenti", "tutto", ...)
    FixedText<30> nome_operatore_com; // sales clerk last chosen

    // The fulfilment state (`testao.fl1ts`) of the supplier order the order
    // editor loaded last: blank, or "E" for a fulfilled order, which the
    // load-line entry then refuses to change.
    FixedText<1> stato_ordine;

    // "1" once a painted day of a due-date agenda was clicked, until the
    // customer due-date selection confirms ("0"): a customer ledger closed
    // meanwhile goes back to the customer agenda, and an agenda opens at the
    // month of `data_ritorno_agenda` (the first painted day of the month left).
    QChar da_agenda = u'0';
    QDate data_ritorno_agenda;

    // The lists' shared sort direction: each sort turns it, "DESC" or "ASC ".
    QString verso_ordine;

    // This workstation's name: the work tables several workstations fill at
    // once keep each one's rows apart by it.
    QString postazione = QSysInfo::machineHostName().left(64);
    // This running program: the workstation's name, the process and its
    // start ("CASSA1#4711#1773659702123"). The hold a till puts on a sale it
    // closes names it, so that two programs on one computer (two windows, a
    // terminal server) are two tills; the clerk reads the workstation's name.
    QString programma = programmaInCorso(postazione);

    // "1" once the order editor's sales analysis has run: the editor runs it
    // again at each load until a new order is started (then blank).
    FixedText<1> flag_analisi;

    // The company's settings, loaded by the main window.
    CompanySettings settings;
    // The day's activity log.
    DailyLog log;

    // The system's printers and the printer current for the program; jobs
    // go to PDF files in "stampe" when no printer is installed.
    Printers printers;

    // Printers: positions in the printer list and device names.
    qint16 num_stampante1 = 0;
    qint16 num_stampante2 = 0;
    qint16 num_stampante_def = 0;
    QString nome_stampante1;
    QString nome_stampante2;
    QString nome_stampante_def;
    qint16 num_copie = 0;

    // The delivery note last handed to the delivery-note print window
    // (`num_da`, `num_a`, its year and series), which the main menu's
    // opening prints again; 0 before any hand-over.
    qint32 ddt_num_da = 0;
    qint32 ddt_num_a = 0;
    qint16 ddt_anno = 0;
    QString ddt_serie;

    // The document a print handled last (its type and number): the print
    // centre's file name proposal reads them.
    QString cod_tipo_doc_stampa;
    qint32 num_doc_stampa = 0;

    bool hasCompany() const { return cod_utente != 0; }
    // The operator may use the area: its right, or the right to everything.
    bool abilitato(const QString& area) const;
    // Forgets the operator and company chosen (a new login).
    void clearIdentity();

    // The company data database, open while a company is in use.
    Database* dati() const { return dati_.get(); }
    void setDati(std::unique_ptr<Database> db);

private:
    std::unique_ptr<Database> dati_;
};
