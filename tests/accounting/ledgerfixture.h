/*
 * Puts a company database, a session and the accounting windows in place, then lets tests write
 * rows and drive windows against them. startLedger() comes first: the row helpers write through
 * db() and open() goes through the registry, and both exist only once it has returned true. Rows
 * go straight into the tables, with no window's checks in between, so a test can set up states on
 * its own terms. Money passes through instalment() and cents(), which scale in opposite
 * directions.
 */
#pragma once
// What the ledger's tests start from: the company database of the whole
// program, company 1 "ALFA" with its ledger settings (suppliers 40/10, cash
// 12/30/1), the ledger's windows, and helpers that write chart, journal and
// instalment rows.

#include "accounting/windows.h"
#include "app/schema.h"
#include "db/query.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class LedgerFixture : public WindowFixture {
protected:
    LedgerFixture() : WindowFixture(QDate(2026, 3, 20)) {}

    // False means the base could not start; the session is then untouched and the test should
    // skip. `more` runs after the accounting windows are registered, so a test can add windows of
    // its own.
    bool startLedger(const std::function<void(WindowRegistry&)>& more = {})
    {
        if (!start(App::companySchema(), [&](WindowRegistry& r) {
                registerAccountingWindows(r);
                if (more) more(r);
            }))
            return false;
        Session& s = *session_;
        s.cod_utente = 1;
        s.des_utente = QStringLiteral("ALFA");
        s.anno_contabile = 2026;
        s.anno_contabile2 = 2026;
        s.settings.gruppo_fornitori = 40;
        s.settings.conto_fornitori = 10;
        s.settings.gruppo_cassa = 12;
        s.settings.conto_cassa = 30;
        s.settings.sottoconto_cassa = 1;
        return true;
    }
    Database& db() { return inst_->db(); }

    // Chart rows as the editors and the partners' editors write them.
    void group(int g, const QString& name, int company = 1)
    {
        // The zeros tell the level of a chart row: group 40 is 40/0/0, its account 10 is 40/10/0,
        // a subaccount 1 is 40/10/1. The stato letter (G, C, S) repeats the level.
        insertRow(db(), QStringLiteral("pconti"),
                  {{QStringLiteral("codutente"), company}, {QStringLiteral("gruppo"), g}, {QStringLiteral("conto"), 0},
                   {QStringLiteral("sottoco"), 0}, {QStringLiteral("descrizione"), name}, {QStringLiteral("desgru"), name},
                   {QStringLiteral("descon"), QStringLiteral(" ")}, {QStringLiteral("tipo"), QStringLiteral(" ")},
                   {QStringLiteral("stato"), QStringLiteral("G")}});
    }
    void account(int g, int c, const QString& name, int company = 1)
    {
        // The group's description is made from its number ("GRUPPO 40"), not read from the row
        // group() wrote, so the two differ unless the test uses that same name.
        insertRow(db(), QStringLiteral("pconti"),
                  {{QStringLiteral("codutente"), company}, {QStringLiteral("gruppo"), g}, {QStringLiteral("conto"), c},
                   {QStringLiteral("sottoco"), 0}, {QStringLiteral("descrizione"), name},
                   {QStringLiteral("desgru"), QStringLiteral("GRUPPO %1").arg(g)}, {QStringLiteral("descon"), name},
                   {QStringLiteral("tipo"), QStringLiteral(" ")}, {QStringLiteral("stato"), QStringLiteral("C")}});
    }
    void sub(int g, int c, int s, const QString& name, const QString& clifo = QStringLiteral("E"), int company = 1)
    {
        insertRow(db(), QStringLiteral("pconti"),
                  {{QStringLiteral("codutente"), company}, {QStringLiteral("gruppo"), g}, {QStringLiteral("conto"), c},
                   {QStringLiteral("sottoco"), s}, {QStringLiteral("descrizione"), name},
                   {QStringLiteral("desgru"), QStringLiteral("GRUPPO %1").arg(g)},
                   {QStringLiteral("descon"), QStringLiteral("CONTO %1").arg(c)}, {QStringLiteral("tipo"), QStringLiteral("P")},
                   {QStringLiteral("clifo"), clifo}, {QStringLiteral("stato"), QStringLiteral("S")}});
    }
    // A journal row of company 1; `more` overrides or adds columns.
    void journalRow(QDate date, int number, int row, int g, int c, int s, const QVariantMap& more = {})
    {
        QVariantMap r{{QStringLiteral("codutente"), 1},       {QStringLiteral("tipoiva"), QStringLiteral(" ")},
                      {QStringLiteral("datare"), date},       {QStringLiteral("codpnota"), number},
                      {QStringLiteral("registro"), QStringLiteral("  ")}, {QStringLiteral("nriga"), row},
                      {QStringLiteral("gruppo"), g},          {QStringLiteral("conto"), c},
                      {QStringLiteral("sottoco"), s},         {QStringLiteral("importod"), 0},
                      {QStringLiteral("importoa"), 0},        {QStringLiteral("causale"), 1},
                      {QStringLiteral("da"), QStringLiteral("D")}};
        // QVariantMap::insert replaces the value under an existing key, so an importod in `more`
        // takes the place of the 0 above.
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        insertRow(db(), QStringLiteral("pnota"), r);
    }
    // A customer instalment of company 1: amounts in euro cents.
    void instalment(int code, int customer, const QString& numpa, int year, int nrata, qint64 importo, qint64 timporto,
                    qint64 impsal = 0)
    {
        // Money columns hold hundredths of a cent, hence the factor 100: importo 1000 (10,00 euro)
        // with impsal 300 stores 100000 and 30000, and 70000 in saldare. numpa is padded with
        // blanks to 12 characters; a longer one is kept whole.
        insertRow(db(), QStringLiteral("scadenze"),
                  {{QStringLiteral("codscadenza"), code}, {QStringLiteral("codutente"), 1},
                   {QStringLiteral("tipmov"), QStringLiteral("C")}, {QStringLiteral("annopa"), year},
                   {QStringLiteral("numpa"), numpa.leftJustified(12)}, {QStringLiteral("nrata"), nrata},
                   {QStringLiteral("codclifor"), customer}, {QStringLiteral("importo"), importo * 100},
                   {QStringLiteral("timporto"), timporto * 100}, {QStringLiteral("impsal"), impsal * 100},
                   {QStringLiteral("saldare"), (importo - impsal) * 100},
                   {QStringLiteral("pagato"), QStringLiteral("No")}, {QStringLiteral("note"), QStringLiteral("x")}});
    }
    QVariant instalmentField(int code, const char* column)
    {
        // A column name cannot be a bound value, so it is put into the SQL text; pass only literal
        // names. The code is bound.
        return value(QStringLiteral("SELECT %1 FROM scadenze WHERE codscadenza = :k").arg(QString::fromLatin1(column)),
                     {{QStringLiteral("k"), code}});
    }
    // Cents of a money column.
    qint64 cents(const QVariant& v) { return v.toLongLong() / 100; }

    template <class W> W* open(const char* name, const QVariantMap& values = {})
    {
        // Deletions deferred by deleteLater() wait for an event loop, which a test may not have
        // run since; carrying them out here keeps such leftovers out of the next opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenRequest r;
        r.values = values;
        // Null when nothing opened or when the window is not a W, so callers check the result
        // before using it.
        auto* w = dynamic_cast<W*>(registry_->open(QString::fromLatin1(name), r));
        if (w) w->activateWindow();
        return w;
    }
    // Types into a box as the clerk does, starting from an empty box.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        // Backspace removes the selected text, so an empty `text` leaves the box empty. Real key
        // events also run validators and emit textEdited, which setText() would not.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
};
