// The demo company a test copies from its template is the company a fill
// makes in place: the same rows in every table, its invoice folder inside
// its own installation, what it stores encrypted read with its own key.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "demoinstallation.h"
#include "exchange/arianna.h"
#include "session/secrets.h"

#include <QDir>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);

// Every row of the company, table by table, as text; an encrypted value
// (its key and nonce are the installation's own), a password's salted hash
// and the invoice folder (the installation's own) stand as their kind.
QStringList rowsOf(Database& db, const Paths& paths)
{
    QStringList out;
    const Schema schema = App::companySchema();
    for (const Table& t : schema.tables()) {
        QStringList rows;
        for (Query q = run(db, u"SELECT * FROM "_s + t.name()); q.next();) {
            const QSqlRecord r = q.raw().record();
            QString row;
            for (int i = 0; i < r.count(); ++i) {
                QString v = q.raw().value(i).toString();
                if (SecretBox::isEncrypted(v)) v = u"<cifrato>"_s;
                if (v.startsWith(u"$argon2"_s)) v = u"<hash>"_s;
                if (v == paths.file(u"fatture_xml")) v = u"<cartella>"_s;
                row += r.fieldName(i) + u'=' + v + u'\x1f';
            }
            rows.append(row);
        }
        rows.sort();
        out.append(t.name() + u": "_s + rows.join(u'\x1e'));
    }
    return out;
}

} // namespace

class TestDemoTemplate : public QObject {
    Q_OBJECT

private slots:
    void copyIsTheFill()
    {
        try {
            compare();
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
    }

private:
    void compare()
    {
        TestInstallation inPlace(App::companySchema());
        if (!inPlace.ok()) QSKIP(qPrintable(inPlace.skipReason()));
        App::fillDemoCompany(inPlace.db(), inPlace.paths(), u"demo"_s, 2026, kOggi);
        const QStringList expected = rowsOf(inPlace.db(), inPlace.paths());
        // The first makes the template, the second only copies it.
        for (int i = 0; i < 2; ++i) {
            const auto copy = demoInstallation(kOggi);
            QVERIFY(copy->ok());
            const QStringList got = rowsOf(copy->db(), copy->paths());
            QCOMPARE(got.size(), expected.size());
            for (int t = 0; t < got.size(); ++t) QCOMPARE(got[t], expected[t]);
            const QString folder = scalar(copy->db(), u"SELECT cartellafe FROM utenti WHERE codutente = 1"_s).toString();
            QCOMPARE(folder, copy->paths().file(u"fatture_xml"));
            QVERIFY(QDir(folder).exists());
            const auto arianna = Exchange::leggiParametriArianna(copy->db(), SecretBox::forInstallation(copy->paths()));
            QVERIFY(arianna);
            QCOMPARE(arianna->password, u"arianna"_s);
        }
    }
};

QTEST_MAIN(TestDemoTemplate)
#include "tst_demotemplate.moc"
