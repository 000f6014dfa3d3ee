// How every window tells a database failure: in the plain sentence of its
// kind, never the server's or the driver's text, which goes to the daily
// log; a commit of unknown outcome read again first and said after, as it
// went; the document the window created still its own after the reading.

#include "db/claim.h"
#include "db/database.h"
#include "ui/formwindow.h"
#include "windowfixture.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kServerText = u"connection to server at \"127.0.0.1\", port 5447 failed: Connection refused QPSQL"_s;

// A window whose reading again is counted, and fails while told to.
class Rilegge : public FormWindow {
public:
    Rilegge(Session& s, WindowRegistry& r) : FormWindow(s, r, u"rilegge"_s) {}
    void rereadShown() override
    {
        if (whileRereading) whileRereading();
        ++rereads;
        // As an editor opening its document again: a new one forgets the mark.
        setCreatedHere(false);
        if (fails) attempt([] { throw DbError(u"Errore del database."_s, u"SELECT 1"_s, kServerText, u"08006"_s); });
    }
    int rereads = 0;
    std::function<void()> whileRereading;
    bool fails = false;
};

DbError lostAtCommit()
{
    return DbError(u"Errore del database."_s, u"COMMIT"_s, kServerText).lostAtCommit();
}

} // namespace

class TestFormWindow : public QObject, WindowFixture {
    Q_OBJECT
public:
    TestFormWindow() : WindowFixture(QDate(2026, 5, 20)) {}

private:
    QString log() const
    {
        QFile f(session_->log.percorso());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        if (!start(Schema(), {})) QSKIP(qPrintable(skipReason()));
    }
    void cleanup() { stop(); }

    // Each kind of failure in its sentence, with its style and title; the
    // server's text only in the log.
    void failureToldByItsKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("title");
        const auto k = [](DbError::Kind kind) { return int(kind); };
        QTest::newRow("other") << k(DbError::Kind::Other) << QString() << kErroreArchivio << int(Msg::Ok) << u"Error!"_s;
        QTest::newRow("duplicate key") << k(DbError::Kind::DuplicateKey) << u"23505"_s << kErroreArchivio << int(Msg::Ok)
                                       << u"Error!"_s;
        QTest::newRow("lost session") << k(DbError::Kind::ConnectionLost) << u"57P01"_s << kConnessioneInterrotta
                                      << int(Msg::Critical) << QString();
        QTest::newRow("unreachable") << k(DbError::Kind::Unreachable) << QString() << kServerNonRaggiungibile
                                     << int(Msg::Critical) << QString();
        QTest::newRow("login refused") << k(DbError::Kind::LoginRefused) << QString() << kAccessoRifiutato
                                       << int(Msg::Critical) << QString();
        QTest::newRow("missing") << k(DbError::Kind::Missing) << QString() << kArchivioMancante << int(Msg::Critical)
                                 << QString();
        QTest::newRow("conflict") << k(DbError::Kind::Conflict) << u"40P01"_s << kModificatoAltrove << int(Msg::Critical)
                                  << QString();
    }
    void failureToldByItsKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QString, told);
        QFETCH(int, style);
        QFETCH(QString, title);
        DbError e(u"Errore del database."_s, u"INSERT INTO x VALUES (1)"_s, kServerText, code);
        const auto wanted = DbError::Kind(kind);
        if (e.kind() != wanted) e = e.ofKind(wanted);
        QCOMPARE(e.kind(), wanted);
        Rilegge w(*session_, *registry_);
        QVERIFY(!w.attempt([&] { throw e; }));
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), told);
        QCOMPARE(msgs_.shown.last().style, style);
        if (title.isEmpty())
            QVERIFY(msgs_.shown.last().title != u"Error!"_s);
        else
            QCOMPARE(msgs_.shown.last().title, title);
        QVERIFY(!msgs_.lastPrompt().contains(u"QPSQL"_s));
        QVERIFY(!msgs_.lastPrompt().contains(u"INSERT"_s));
        QVERIFY2(log().contains(kServerText), qPrintable(log()));
        QCOMPARE(w.rereads, 0);
    }

    // Lost at the commit: read again first, then said; a reading that fails
    // too says so and what to do. The mark of a document made here stays.
    void unknownOutcomeReadFirst_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("told");
        QTest::newRow("read again") << false << kEsitoIgnoto;
        QTest::newRow("not readable either") << true << kEsitoIgnotoNonRiletto;
    }
    void unknownOutcomeReadFirst()
    {
        QFETCH(bool, fails);
        QFETCH(QString, told);
        Rilegge w(*session_, *registry_);
        qsizetype saidBefore = -1;
        w.whileRereading = [&] { saidBefore = msgs_.shown.size(); };
        w.fails = fails;
        w.setCreatedHere(true);
        QVERIFY(!w.attempt([] { throw lostAtCommit(); }));
        QCOMPARE(w.rereads, 1);
        // Nothing was said before the reading; one sentence after it.
        QCOMPARE(saidBefore, qsizetype(0));
        QCOMPARE(msgs_.shown.size(), 1);
        QCOMPARE(msgs_.lastPrompt(), told);
        QCOMPARE(msgs_.shown.last().style, int(Msg::Critical));
        QVERIFY(w.createdHere());
        QVERIFY(log().contains(kServerText));
    }
};

QTEST_MAIN(TestFormWindow)
#include "tst_formwindow.moc"
