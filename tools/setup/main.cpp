// quillmar-setup: makes an installation (control database, workstation
// printer database, companies with their databases, operators, years) and the
// demo installation. Passwords are read from standard input, never taken from
// the command line.

#include "app/schema.h"
#include "app/setup.h"
#include "core/paths.h"
#include "db/database.h"
#include "shell/installation.h"
#include "session/secrets.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// Results go to out, prompts and errors to err, so redirecting the standard output of export-key
// to a file captures the key alone.
QTextStream out(stdout);
QTextStream err(stderr);

// Asks for one line with the terminal's echo off, then puts the old settings back. When standard
// input is a pipe or a file there is no prompt and no terminal to change, so a script can feed the
// answers one per line. At the end of the input the result is empty, the same as an empty answer.
QString readPassword(const QString& prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios old {};
    if (tty) {
        err << prompt << Qt::flush;
        tcgetattr(STDIN_FILENO, &old);
        termios silent = old;
        // Clearing ECHO alone leaves line editing as it was, so backspace still works while the
        // password stays off the screen.
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    // One stream for every answer: a stream of its own would read ahead the
    // next answers of a pipe and leave them to nobody.
    static QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The Enter that ended the answer was not echoed either, so the line is ended here.
        err << Qt::endl;
    }
    return line;
}

// A company's database address as a command gives it. A PostgreSQL
// password never comes on the command line, which every local user sees in
// the process list while the tool runs: it is asked on standard input, an
// empty answer meaning none (a peer or trust login). The address to store,
// or nothing (the refusal written) when the address carries a password.
std::optional<QString> databaseAddress(const QString& given)
{
    if (!Database::isPostgresAddress(given)) return given;
    QUrl url(given);
    if (!url.password().isEmpty()) {
        // Cleared before the message below prints the address back, so the password is not
        // repeated on the screen.
        url.setPassword(QString());
        err << "L'indirizzo del database non può contenere la password: sulla riga di comando sarebbe visibile a "
               "ogni utente della postazione.\n"
               "Scrivere l'indirizzo senza password (" << url.toString() << "): la password sarà chiesta da standard input."
            << Qt::endl;
        return std::nullopt;
    }
    const QString password = readPassword(QStringLiteral("Password del database (invio se non serve): "));
    if (password.isEmpty()) return given;
    // DecodedMode takes the typed characters literally, so a percent sign is not read as the start
    // of an escape. The fully encoded form then writes it as %25, and an @ as %40, which keeps the
    // stored address parseable.
    url.setPassword(password, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

int usage()
{
    err << "Uso: quillmar-setup [--base CARTELLA] COMANDO\n"
           "  init                                  crea l'archivio di controllo e quello delle stampanti\n"
           "  add-year ANNO                         aggiunge un anno\n"
           "  add-operator CODICE NOME [--all]      aggiunge un operatore (password da standard input);\n"
           "                                        --all gli dà tutti i diritti\n"
           "  add-company CODICE NOME [INDIRIZZO]   aggiunge una società e crea il suo archivio\n"
           "                                        (file SQLite o indirizzo postgresql:// senza password:\n"
           "                                        la password è chiesta da standard input)\n"
           "  demo [--company INDIRIZZO]            crea l'installazione dimostrativa (password da standard input);\n"
           "                                        con --company la sua società è nel database PostgreSQL indicato\n"
           "                                        (postgresql:// senza password: la password è chiesta dopo\n"
           "                                        quella dell'operatore)\n"
           "  export-key                            scrive la chiave delle password esterne (per un'altra postazione)\n"
           "  import-key                            installa la chiave letta da standard input\n"
           "La cartella base è QUILLMAR_HOME o ~/quillmar, se --base non la indica.\n";
    return 2;
}

// Each branch asks for a command's name and a number of arguments it accepts, so a misspelt
// command or an extra argument falls through to usage(). The result is the exit code: 0 for done,
// 1 for an input refused or a key not found, 2 for a wrong command line. Exceptions are left to
// main().
int run(const QStringList& args)
{
    QStringList a = args;
    Paths paths = Paths::fromEnvironment();
    // --base is recognised in first place only; after the command it would count as one of its
    // arguments.
    if (a.size() >= 2 && a[0] == u"--base") {
        paths = Paths(a[1]);
        a = a.mid(2);
    }
    if (a.isEmpty()) return usage();
    const QString cmd = a.takeFirst();
    if (cmd == u"init" && a.isEmpty()) {
        Shell::Installation::init(paths);
        out << "Installazione pronta in " << paths.base() << Qt::endl;
        return 0;
    }
    if (cmd == u"add-year" && a.size() == 1) {
        bool ok = false;
        const int year = a[0].toInt(&ok);
        if (!ok || year < 1900 || year > 9999) return usage();
        Shell::Installation::addYear(paths, year);
        return 0;
    }
    // A third argument can only be --all here, so the size of the list later serves as the flag
    // for all rights.
    if (cmd == u"add-operator" && (a.size() == 2 || (a.size() == 3 && a[2] == u"--all"))) {
        bool ok = false;
        const int code = a[0].toInt(&ok);
        if (!ok) return usage();
        const QString password = readPassword(QStringLiteral("Password dell'operatore: "));
        if (password.isEmpty()) {
            err << "La password non può essere vuota." << Qt::endl;
            return 1;
        }
        Shell::Installation::addOperator(paths, code, a[1], password, a.size() == 3);
        return 0;
    }
    if (cmd == u"add-company" && (a.size() == 2 || a.size() == 3)) {
        bool ok = false;
        const int code = a[0].toInt(&ok);
        if (!ok || code <= 0) return usage();
        const std::optional<QString> address =
            databaseAddress(a.size() == 3 ? a[2] : Shell::Installation::defaultCompanyDatabase(paths, code));
        if (!address) return 1;
        const Schema schema = App::companySchema();
        Shell::Installation::addCompany(paths, code, a[1], *address, schema,
                                 [&](Database& db) { App::seedCompanyDatabase(db, code, a[1]); });
        // The address may by now hold the password just typed, so it is printed through
        // shownAddress() and not as it is.
        out << "Società " << code << " creata: " << Database::shownAddress(*address) << Qt::endl;
        return 0;
    }
    if (cmd == u"demo" && (a.isEmpty() || (a.size() == 2 && a[0] == u"--company"))) {
        if (a.size() == 2 && !Database::isPostgresAddress(a[1])) {
            err << "--company vuole un indirizzo postgresql://utente@host:porta/database" << Qt::endl;
            return 2;
        }
        const QString password = readPassword(QStringLiteral("Password dell'operatore MASTER: "));
        if (password.isEmpty()) {
            err << "La password non può essere vuota." << Qt::endl;
            return 1;
        }
        // An empty address stands for a demo without --company, while nothing stands for a refused
        // one. The two must stay distinct, because the check below ends the command only for the
        // second.
        std::optional<QString> address = QString();
        if (a.size() == 2) address = databaseAddress(a[1]);
        if (!address) return 1;
        App::createDemo(paths, password, QDate::currentDate().year(), *address);
        if (!address->isEmpty()) out << "Società 1 creata: " << Database::shownAddress(*address) << Qt::endl;
        out << "Installazione dimostrativa pronta in " << paths.base() << Qt::endl;
        return 0;
    }
    if (cmd == u"export-key" && a.isEmpty()) {
        const SecretBox box = SecretBox::forInstallation(paths);
        if (!box.hasKey()) {
            err << "Nessuna chiave in " << SecretBox::keyFile(paths) << Qt::endl;
            return 1;
        }
        out << box.exportKey() << Qt::endl;
        return 0;
    }
    if (cmd == u"import-key" && a.isEmpty()) {
        // The key is read like a password, so typing it at a terminal does not show it.
        SecretBox::importKey(paths, readPassword(QStringLiteral("Chiave: ")));
        out << "Chiave installata in " << SecretBox::keyFile(paths) << Qt::endl;
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first, ahead of the code that creates files.
    Paths::keepNewFilesPrivate();
    QCoreApplication app(argc, argv);
    try {
        // mid(1) drops the program's name. Exit codes chosen by run() pass straight through; an
        // exception becomes a message and exit code 1.
        return run(app.arguments().mid(1));
    } catch (const DbError& e) {
        err << e.fullText() << Qt::endl;
    } catch (const std::exception& e) {
        err << e.what() << Qt::endl;
    }
    return 1;
}
