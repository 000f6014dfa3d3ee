// The control database's printer table rebuilt from the installed printers
// (`caricastampanti` is rebuildPrinterList on `percorso_client`): whatever
// the table held, one row per printer, positions from 0 in the system's order.

#include "db/database.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "shell/controldb.h"
#include "shell/printers.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCaricaStampanti : public QObject {
    Q_OBJECT
private slots:
    void threePrintersThreeRows()
    {
        QTemporaryDir dir;
        auto db = Database::open(dir.filePath(u"client.db"_s), Database::Open::CreateIfMissing);
        upgradeSchema(*db, Shell::controlSchema());
        for (int n = 0; n < 5; ++n)
            run(*db, u"INSERT INTO stampanti (codice, descrizione) VALUES (:c, :d)"_s,
                {{u"c"_s, n + 10}, {u"d"_s, u"VECCHIA %1"_s.arg(n)}});
        Shell::rebuildPrinterList(*db, {u"Zeta laser"_s, u"Alfa etichette"_s, u"Beta ufficio"_s});
        Query q(*db, u"SELECT codice, descrizione FROM stampanti ORDER BY codice"_s);
        q.exec();
        QStringList rows;
        while (q.next()) rows.append(u"%1 %2"_s.arg(q.integer(u"codice"_s)).arg(q.text(u"descrizione"_s).trimmed()));
        QCOMPARE(rows, (QStringList{u"0 Zeta laser"_s, u"1 Alfa etichette"_s, u"2 Beta ufficio"_s}));
    }
};

QTEST_MAIN(TestCaricaStampanti)
#include "tst_caricastampanti.moc"
