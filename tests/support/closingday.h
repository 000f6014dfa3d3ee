#pragma once
// A day closed in "Chiusura Cassa" as the clerk closes it, and every output
// of its drawer read back: the window's CASSA CONTANTI, the day's stored
// row, the day's cash journal print and the cash account's rows, then again
// after an invoice of the day posted later. For the window tests of the cash
// closing on the demo company; they link the accounting windows and the
// documents and app logic.

#include "accounting/sca09.h"
#include "app/setup.h"
#include "cashday.h"
#include "core/paths.h"
#include "scriptedmessages.h"
#include "session/secrets.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace CashDay {

// The demo company (a demo made on `oggi`) filled in `db`, and the session
// on it as the login leaves it: company 1, its settings, the year of `oggi`.
inline void logIntoDemo(Session& s, Database& db, const Paths& paths, QDate oggi)
{
    App::fillDemoCompany(db, paths, QStringLiteral("demo"), oggi.year(), oggi);
    if (const auto settings = loadCompanySettings(db, 1, SecretBox::forInstallation(paths))) s.settings = *settings;
    s.cod_utente = 1;
    s.anno_contabile = s.anno_contabile2 = qint16(oggi.year());
    s.des_utente = QStringLiteral("LIBRERIA QUILLMAR");
}

// The figures the clerk types before "Registra", each confirmed with Enter
// (empty: left as the window loads it).
struct Typed {
    QString fotocopie, stampe, bancomat, versamento, fondof;
};

// The closing window opened (loaded again when it was closed).
inline Sca09* openClosing(WindowRegistry& registry)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* w = qobject_cast<Sca09*>(registry.open(QStringLiteral("sca09")));
    if (!w) qFatal("sca09 not opened");
    return w;
}

// "Chiusura Cassa" on the session's day with `typed` entered; CASSA
// CONTANTI as the window then shows it; "Registra" answered Yes and the
// print declined.
inline QString registerDay(WindowRegistry& registry, ScriptedMessages& msgs, const Typed& typed)
{
    Sca09* w = openClosing(registry);
    const auto enter = [](QLineEdit* box, const QString& text) {
        if (text.isEmpty()) return;
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };
    enter(w->fotow, typed.fotocopie);
    enter(w->stampew, typed.stampe);
    enter(w->bancomatw, typed.bancomat);
    enter(w->versaw, typed.versamento);
    enter(w->arrotaw, typed.fondof);
    const QString cassa = w->importow->text().trimmed();
    msgs.answers = {Msg::AnswerYes, Msg::AnswerOk, Msg::AnswerNo};
    w->Command4->click();
    // Registered, the window closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (registry.find(QStringLiteral("sca09"))) qFatal("not registered: %s", qPrintable(msgs.lastPrompt()));
    return cassa;
}

// Each output of a registered day's drawer, as it reads it.
struct Outputs {
    QString window;        // CASSA CONTANTI in the window, before "Registra"
    QString stored;        // the day's row: saldocassa
    QString printed;       // "Saldo Cassa Finale" of the day's cash journal print
    QString cashRows;      // the day's rows on the cash account, debit less credit
    QString postedLater;   // an invoice of the day to ROSSI MARIO (12,00), posted afterwards
    QString printedLater;  // the print after it
    QString windowLater;   // the window opened again after it (its load posts it)

    QStringList named() const
    {
        return {QStringLiteral("window ") + window,           QStringLiteral("stored ") + stored,
                QStringLiteral("print ") + printed,           QStringLiteral("cash rows ") + cashRows,
                QStringLiteral("posted later ") + postedLater, QStringLiteral("print later ") + printedLater,
                QStringLiteral("window later ") + windowLater};
    }
};

// The outputs of the session's day, registered with CASSA CONTANTI `window`
// shown; then I PROMESSI SPOSI invoiced unpaid to ROSSI MARIO on the day,
// posted by the window's load, and the outputs read again.
inline Outputs afterClosing(Session& s, WindowRegistry& registry, const QString& window)
{
    using namespace Qt::StringLiterals;
    Database& db = *s.dati();
    const QDate day = s.clock.today();
    const Account cassa = Accounting::CashClosing::cashAccount(s.settings);
    const auto money = [](Currency c) { return c.format(u"0.00"); };
    Outputs o;
    o.window = window;
    const auto stored = Accounting::CashClosing::stored(db, s.cod_utente, day);
    o.stored = stored ? money(stored->totals.saldocassa) : u"none"_s;
    o.printed = money(printedBalance(db, day, cassa));
    o.cashRows = money(cashMoved(db, day, day, cassa));
    const qint32 numero = invoice(db, day, 2, 12, {{"9788804668237", "1"}});
    Sca09* w = openClosing(registry);
    o.windowLater = w->importow->text().trimmed();
    w->close();
    o.postedLater = money(currencyFromVariant(
        scalar(db, u"SELECT MAX(timporto) FROM scadenze WHERE codutente = 1 AND tipmov = 'C' AND RTRIM(numpa) = :p "
                   "AND datadocumento = :d AND pagato = 'No'"_s,
               {{u"p"_s, u"FA/%1"_s.arg(numero)}, {u"d"_s, day}})));
    o.printedLater = money(printedBalance(db, day, cassa));
    return o;
}

// The day closed and read back.
inline Outputs closeDay(Session& s, WindowRegistry& registry, ScriptedMessages& msgs, const Typed& typed)
{
    const QString window = registerDay(registry, msgs, typed);
    return afterClosing(s, registry, window);
}

} // namespace CashDay
