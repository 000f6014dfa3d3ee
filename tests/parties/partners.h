#pragma once
// One company database for a test program (two companies in it), emptied of
// distributors and publishers before each test, and the area's windows.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "parties/windows.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <memory>

class Partners {
public:
    // Made once per test program; false (after QSKIP's reason) when the engine cannot run.
    bool setUp()
    {
        schema_ = std::make_unique<Schema>(App::companySchema());
        inst_ = std::make_unique<TestInstallation>(*schema_);
        if (!inst_->skipReason().isEmpty()) return false;
        Database& db = inst_->db();
        App::seedCompanyDatabase(db, 1, QStringLiteral("ALFA"));
        App::seedCompanyDatabase(db, 2, QStringLiteral("BETA"));
        // The second company keeps its suppliers elsewhere in its chart.
        run(db, QStringLiteral("INSERT INTO pconti (codutente, gruppo, conto, sottoco, descrizione, stato) VALUES "
                               "(2, 41, 0, 0, 'PASSIVITA', 'G'), (2, 41, 5, 0, 'FORNITORI ESTERI', 'C')"));
        run(db, QStringLiteral("INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'CONTANTI'), (30, 'BONIFICO 30 GG'), "
                               "(60, 'RIBA 60 GG')"));
        run(db, QStringLiteral("INSERT INTO agentif (codage, dscagente) VALUES (7, 'AGENZIA NORD'), (8, 'AGENZIA SUD')"));
        return true;
    }
    QString skipReason() const { return inst_ ? inst_->skipReason() : QString(); }

    // Before each test: no partners, no sub-accounts, no documents; company 1 in use.
    void reset()
    {
        Database& db = inst_->db();
        for (const char* sql : {"DELETE FROM testao", "DELETE FROM editori", "DELETE FROM sedid", "DELETE FROM distributori",
                                "DELETE FROM pconti WHERE stato = 'S'"})
            run(db, QString::fromLatin1(sql));
        msgs.shown.clear();
        msgs.answers.clear();
        session = std::make_unique<Session>(inst_->paths(), msgs, clock_, *schema_);
        session->setDati(inst_->openAnother());
        useCompany(1, 40, 10);
        registry = std::make_unique<WindowRegistry>(*session, msgs);
        registerPartiesWindows(*registry);
    }
    void useCompany(qint16 company, qint16 group, qint16 account)
    {
        session->cod_utente = company;
        session->settings.gruppo_fornitori = group;
        session->settings.conto_fornitori = account;
    }
    void tearDown()
    {
        if (registry) registry->closeAll();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registry.reset();
        session.reset();
    }

    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& values = {}) { return scalar(inst_->db(), sql, values); }
    template <class W> W* open(const char* name, const QVariantMap& values = {})
    {
        OpenRequest r;
        r.values = values;
        return dynamic_cast<W*>(registry->open(QString::fromLatin1(name), r));
    }
    template <class W> W* find(const char* name) { return dynamic_cast<W*>(registry->find(QString::fromLatin1(name))); }
    bool isOpen(const char* name) { return registry->find(QString::fromLatin1(name)) != nullptr; }

    // Chooses an entry of a combo by its text, as a click on it does.
    static void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    ScriptedMessages msgs;
    std::unique_ptr<Session> session;
    std::unique_ptr<WindowRegistry> registry;

private:
    std::unique_ptr<Schema> schema_;
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{QDate(2026, 5, 20)};
};
