// Inventories from the METEOR and PDT3100 files on both engines: the lines
// as the records give them, the counters, and every refusal leaving the
// database and the file as they were.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "purchasing/inventory.h"
#include "stock/handheld/terminalinventory.h"
#include "faults.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace InventarioTerminale;

namespace {
const QDate kOggi(2026, 12, 17);

QString meteor(const QString& code, const QString& qty)
{
    return code.leftJustified(35, u' ') + qty.leftJustified(5, u' ') + QString(17, u'x');
}
QString pdt(const QString& code, const QString& qty)
{
    return QString(17, u'x') + code.leftJustified(13, u' ') + qty.rightJustified(6, u' ') + QString(21, u'y');
}
} // namespace

class TestTerminalInventory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestInstallation> inst_;
    std::unique_ptr<QTemporaryDir> dir_;
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    qint64 counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026"_s).toLongLong(); }
    qint64 written() { return value(u"SELECT (SELECT COUNT(*) FROM invte) + (SELECT COUNT(*) FROM invmo)"_s).toLongLong(); }
    QString path(const QString& name) { return dir_->filePath(name); }
    void write(const QString& name, const QStringList& lines, const QByteArray& end = "\r\n")
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QString::fromLatin1(end)).toLatin1() + end);
    }
    Esito meteorRun(QList<qint32>* bar = nullptr)
    {
        AvanzamentoMeteor a;
        a.barra = [bar](qint32 v) { if (bar) bar->append(v); };
        return importaMeteor(db(), clock_, path(u"eacq.dat"_s), {1, 3}, a);
    }
    Esito pdtRun(qint32 numero = 11)
    {
        RichiestaPdt r;
        r.h = {1, 3};
        r.codlis = u"02"_s;
        r.data = QDate(2026, 11, 30);
        r.anno = 2026;
        r.numero = numero;
        return importaPdt(db(), path(u"dati.txt"_s), r);
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        dir_ = std::make_unique<QTemporaryDir>();
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'IV', 2026, 10), (2, 'IV', 2026, 50)"_s);
        run(db(), u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, costo, distrib) VALUES "
                  "('978880400000', 'I PROMESSI SPOSI', '04', 'PZ', 120000, 25000, "
                  "'DISTRIBUTORE DAL NOME MOLTO LUNGO CHE SUPERA I 35'), "
                  "('000001234567', 'IL NOME DELLA ROSA', 'X', 'PZ', 123450, 0, ''), "
                  "('978000000002', 'LA COSCIENZA DI ZENO', '22', 'PZ', 123550, NULL, NULL)"_s);
    }
    void cleanup()
    {
        inst_.reset();
        dir_.reset();
    }

    void meteorFourLines()
    {
        write(u"eacq.dat"_s, {meteor(u"9788804000001"_s, u"00003"_s), meteor(u"9788804000001"_s, u"00000"_s),
                              meteor(u"0000012345678"_s, u"    2"_s), meteor(u"9780000000029"_s, u"1"_s)});
        QList<qint32> bar;
        const Esito e = meteorRun(&bar);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(bar, (QList<qint32>{250, 500, 750}));
        QCOMPARE(e.anno, qint16(2026));
        QCOMPARE(e.numero, 11);
        QCOMPARE(e.righe, 3);
        QCOMPARE(counter(), 11);
        QVERIFY(!QFile::exists(path(u"eacq.dat"_s)));
        Query h = run(db(), u"SELECT * FROM invte"_s);
        QVERIFY(h.next());
        QCOMPARE(h.integer(u"codutente"_s), 1);
        QCOMPARE(h.date(u"dataor"_s), kOggi);
        QCOMPARE(h.text(u"codlis"_s), u"01"_s);
        QCOMPARE(h.text(u"tipodoc"_s).trimmed(), u"INVENTARIO"_s);
        QCOMPARE(h.text(u"causa"_s), u"INVENT"_s);
        QCOMPARE(h.integer(u"commesso"_s), 3);
        QCOMPARE(h.integer(u"agente"_s), 0);
        QVERIFY(h.text(u"regis"_s).isEmpty());
        Query l = run(db(), u"SELECT * FROM invmo ORDER BY bns"_s);
        QStringList got;
        while (l.next())
            got << QString::number(l.integer(u"bns"_s)) + u'|' + l.text(u"articoli"_s) + u'|' + l.text(u"iva"_s) + u'|'
                    + QString::number(l.number(u"quantita"_s)) + u'|' + QString::number(l.currency(u"prezzo"_s).units())
                    + u'|' + QString::number(l.currency(u"totrig"_s).units()) + u'|' + l.text(u"bflag1"_s) + u'|'
                    + l.text(u"desfor"_s) + u'|' + QString::number(l.integer(u"imballo"_s)) + u'|'
                    + QString::number(l.number(u"colli"_s));
        QCOMPARE(got, (QStringList{
                          u"1|978880400000|04|3|25000|75000|V|DISTRIBUTORE DAL NOME MOLTO LUNGO C|1|3"_s,
                          u"2|000001234567|X|2|123400|246800|V||1|2"_s,
                          u"3|978000000002|22|1|123600|123600|V||1|1"_s,
                      }));
    }

    void meteorNotFoundAndTwice()
    {
        write(u"eacq.dat"_s, {meteor(u"1111111111111"_s, u"2"_s), meteor(u"9788804000001"_s, u"1"_s),
                              meteor(u"9788804000001"_s, u"1"_s)});
        const Esito e = meteorRun();
        QVERIFY(!e.refusal);
        Query l = run(db(), u"SELECT * FROM invmo WHERE bns = 1"_s);
        QVERIFY(l.next());
        QCOMPARE(l.text(u"descrizione"_s), kNonTrovato);
        QCOMPARE(l.text(u"iva"_s), u"51"_s);
        QCOMPARE(l.currency(u"prezzo"_s), Currency());
        QCOMPARE(l.currency(u"totrig"_s), Currency());
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE articoli = '978880400000'"_s).toInt(), 2);
    }

    void meteorRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("number used") << 0 << Inventari::kNumeroInUso;
        QTest::newRow("no IV counter") << 1 << u"IV"_s;
        QTest::newRow("malformed") << 2 << u"eacq.dat, riga 2: quantità non valido ..."_s;
        QTest::newRow("nothing counted") << 3 << u"non contiene quantità"_s;
        QTest::newRow("failure midway") << 4 << u""_s;
        QTest::newRow("empty file") << 5 << u"non contiene quantità"_s;
    }
    void meteorRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QStringList lines{meteor(u"9788804000001"_s, u"3"_s), meteor(u"9788804000001"_s, u"1O"_s)};
        if (kind != 2) lines[1] = meteor(u"9788804000001"_s, kind == 3 ? u"0"_s : u"2"_s);
        if (kind == 3) lines[0] = meteor(u"9788804000001"_s, u"   "_s);
        if (kind == 5) lines.clear();
        if (kind == 5) QFile(path(u"eacq.dat"_s)).open(QIODevice::WriteOnly);
        else write(u"eacq.dat"_s, lines);
        if (kind == 0)
            run(db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc) VALUES (1, 2026, 11, 'INVENTARIO')"_s);
        if (kind == 1) run(db(), u"DELETE FROM numeri WHERE codutente = 1"_s);
        if (kind == 4) injectFailure(db(), u"invmo"_s, u"INSERT"_s, u"NEW.bns = 2"_s);
        const qint64 before = written();
        bool threw = false;
        Esito e;
        try {
            e = meteorRun();
        } catch (const std::exception&) {
            threw = true;
        }
        if (kind == 4) {
            removeFailure(db(), u"invmo"_s);
            QVERIFY(threw);
        } else {
            QVERIFY(e.refusal);
            QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
        }
        QCOMPARE(written(), before);
        QCOMPARE(counter(), kind == 1 ? 0 : 10);
        QVERIFY(QFile::exists(path(u"eacq.dat"_s)));
    }

    void meteorMissingFile()
    {
        const Esito e = meteorRun();
        QVERIFY(e.fileMancante);
        QCOMPARE(e.refusal->message, kFileNonPresente);
        QCOMPARE(written(), 0);
    }

    void pdtLines()
    {
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"3"_s), pdt(u"12345678"_s, u"000002"_s),
                              pdt(QString(), u"12    "_s), pdt(u"9788804000001"_s, u""_s)},
              "\r");
        const Esito e = pdtRun();
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.righe, 3);
        QCOMPARE(counter(), 11);
        QVERIFY(QFile::exists(path(u"dati.txt"_s)));
        Query h = run(db(), u"SELECT * FROM invte"_s);
        QVERIFY(h.next());
        QCOMPARE(h.date(u"dataor"_s), QDate(2026, 11, 30));
        QCOMPARE(h.text(u"codlis"_s), u"02"_s);
        QCOMPARE(h.integer(u"numero"_s), 11);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo WHERE codute = 1"_s).toInt(), 3);
        Query l = run(db(), u"SELECT * FROM invmo ORDER BY bns"_s);
        QStringList got;
        while (l.next())
            got << l.text(u"articoli"_s) + u'|' + l.text(u"eanrig"_s) + u'|' + l.text(u"descrizione"_s) + u'|'
                    + l.text(u"iva"_s) + u'|' + QString::number(l.currency(u"costof"_s).units()) + u'|'
                    + QString::number(l.currency(u"totrig"_s).units()) + u'|' + l.text(u"tipmov"_s) + u'|'
                    + l.text(u"taglia"_s) + u'|' + QString::number(l.integer(u"commesso"_s));
        QCOMPARE(got, (QStringList{
                          u"978880400000|9788804000001|I PROMESSI SPOSI|04|25000|75000|AR|UNI|3"_s,
                          u"000001234567|0000012345678|IL NOME DELLA ROSA|X|123400|246800|AR|UNI|3"_s,
                          u"000000000000|0000000000000|AAA Testo non Trovato !!!!|51|0|0|AR|UNI|3"_s,
                      }));
    }

    void pdtNumbers_data()
    {
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint64>("counterAfter");
        QTest::newRow("below the counter: kept") << 4 << qint64(10);
        QTest::newRow("above: raised") << 30 << qint64(30);
    }
    void pdtNumbers()
    {
        QFETCH(qint32, numero);
        QFETCH(qint64, counterAfter);
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"1"_s)});
        const Esito e = pdtRun(numero);
        QVERIFY(!e.refusal);
        QCOMPARE(value(u"SELECT numero FROM invte"_s).toInt(), numero);
        QCOMPARE(counter(), counterAfter);
    }

    // Two workstations import the same file as inventory 30 at the same
    // moment, both having found the number free: one inventory is written,
    // the other workstation is refused and writes nothing.
    void pdtTwoWorkstationsOneInventory()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        write(u"dati.txt"_s, {pdt(u"9788804000001"_s, u"1"_s), pdt(u"9788804000001"_s, u"2"_s)});
        Esito got[2];
        // Both raise the counter once the number is decided.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM numeri WHERE codutente = 1 AND tipo = 'IV' AND anno = 2026 "
                                       "FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           RichiestaPdt r;
                                           r.h = {1, 3};
                                           r.codlis = u"02"_s;
                                           r.data = QDate(2026, 11, 30);
                                           r.anno = 2026;
                                           r.numero = 30;
                                           got[which] = importaPdt(own, path(u"dati.txt"_s), r);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const Esito& refused = got[0].refusal ? got[0] : got[1];
        QVERIFY2(refused.refusal->message == kPresoAltrove || refused.refusal->message == Inventari::kNumeroInUso,
                 qPrintable(refused.refusal->message));
        QCOMPARE(value(u"SELECT COUNT(*) FROM invte"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM invmo"_s).toInt(), 2);
        QCOMPARE(counter(), 30);
    }

    void pdtRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("number used") << 0 << Inventari::kNumeroInUso;
        QTest::newRow("no counter") << 1 << u"IV"_s;
        QTest::newRow("no INVENTARIO type") << 2 << Inventari::kMancaTipo;
        QTest::newRow("missing file") << 3 << u"dati.txt non presente"_s;
        QTest::newRow("nothing counted") << 4 << u"non contiene quantità"_s;
        QTest::newRow("malformed") << 5 << u"riga 1: quantità non valido"_s;
    }
    void pdtRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        if (kind != 3)
            write(u"dati.txt"_s, {pdt(u"9788804000001"_s, kind == 4 ? u"0"_s : kind == 5 ? u"1O"_s : u"1"_s)});
        if (kind == 0)
            run(db(), u"INSERT INTO invte (codutente, anno, numero, tipodoc) VALUES (1, 2026, 11, 'VARINVE')"_s);
        if (kind == 1) run(db(), u"DELETE FROM numeri WHERE codutente = 1"_s);
        if (kind == 2) {
            run(db(), u"UPDATE invte SET tipodoc = NULL"_s);
            run(db(), u"DELETE FROM tipodoc WHERE coddoc = 'INVENTARIO'"_s);
            QVERIFY(preparaPdt(db(), 1, 2026).refusal);
        }
        const qint64 before = written();
        const Esito e = pdtRun();
        QVERIFY(e.refusal);
        QVERIFY2(e.refusal->message.contains(message), qPrintable(e.refusal->message));
        QCOMPARE(e.fileMancante, kind == 3);
        QCOMPARE(written(), before);
        QCOMPARE(counter(), kind == 1 ? 0 : 10);
    }

    void pdtProposal()
    {
        QCOMPARE(preparaPdt(db(), 1, 2026).proposta, 11);
        QCOMPARE(preparaPdt(db(), 1, 2025).proposta, 1);
        QCOMPARE(preparaPdt(db(), 1, 2026).serie, u"IV"_s);
    }
};

QTEST_GUILESS_MAIN(TestTerminalInventory)
#include "tst_terminalinventory.moc"
