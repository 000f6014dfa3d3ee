// Supplier delivery notes into a load and the deletion of a load, on both
// engines: the lines appended after the load's own, the notes taken once,
// the rule that keeps a note's copies from reaching stock twice (decided by
// what each note did when it was made), the delivered copies carried as
// they came, a run that stops halfway, and the deletion giving back stock,
// notes, reservations and the number.

#include "common/counters.h"
#include "core/clock.h"
#include "db/claim.h"
#include "loadfixture.h"
#include "purchasing/ddtnote.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loaddoc.h"
#include "purchasing/loadimport.h"
#include "purchasing/supplierddt.h"
#include "workstations.h"

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

struct RigaNota {
    QString codice;
    double quantita = 3, quanci = 1, colli = 2;
    QString tipmov = u"AR"_s, bflag1 = u" "_s;
};

} // namespace

class TestLoadImport : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kOggiCarico};

    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    int count(const QString& sql, const QVariantMap& v = {}) { return value(sql, v).toInt(); }

    // The note types and a deferred load type; DDTACQ moves stock when `maga` is "SI".
    void tipi(const QString& maga)
    {
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
                  "('DDTACQ', 'DDT acquisto', :m, 'BF', 'A'), ('FATTACQDIFF', 'Fattura differita', 'NO', 'CD', 'D'), "
                  "('ORDFOR', 'Ordine', 'NO', 'OF', 'A')"_s,
            {{u"m"_s, maga}});
        run(db(), u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CD', 2026, 8)"_s);
    }
    // Load 8 of that type with `righe` text lines already in it.
    Carico carico(const QString& tipo, int righe = 0, qint32 numero = 8)
    {
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, :n, :t, '2026-06-10', 1, 'MESSAGGERIE LIBRARIE')"_s,
            {{u"t"_s, tipo}, {u"n"_s, numero}});
        for (int i = 1; i <= righe; ++i)
            run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione) VALUES "
                      "(1, 2026, :n, :b, 'NO', ' ', 'NOTA')"_s,
                {{u"b"_s, i}, {u"n"_s, numero}});
        Carico c = caricoNuovo();
        c.numero = numero;
        c.cod_tipo_doc = tipo;
        c.flag_magazzino = tipo == u"FATTACQIMM";
        c.serie_num_doc = tipo == u"FATTACQIMM" ? u"CF"_s : u"CD"_s;
        return c;
    }
    // A note waiting for a load, marked, with its lines.
    void nota(qint32 numero, const QString& numbol, const QDate& datbol, const QList<RigaNota>& righe,
              qint16 anno = 2026, const QString& tipo = u"DDTACQ"_s, const QString& fl2ts = u"B"_s,
              qint16 codutente = 1, qint32 codfor = 1)
    {
        insertRow(db(), u"testao"_s,
                  {{u"codutente"_s, codutente}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"tipodoc"_s, tipo},
                   {u"dataor"_s, QDate(2026, 5, 20)}, {u"codfor"_s, codfor},
                   {u"dscfornitore"_s, u"MESSAGGERIE LIBRARIE"_s}, {u"numbol"_s, numbol},
                   {u"datbol"_s, datbol.isValid() ? QVariant(datbol) : QVariant(QMetaType(QMetaType::QDate))},
                   {u"fl1ts"_s, u"E"_s}, {u"fl2ts"_s, fl2ts}, {u"selezione"_s, u"X"_s}});
        int bns = 0;
        for (const RigaNota& r : righe)
            insertRow(db(), u"ordini"_s,
                      {{u"codutente"_s, codutente}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"bns"_s, ++bns},
                       {u"tipmov"_s, r.tipmov}, {u"articoli"_s, r.codice}, {u"descrizione"_s, u"TITOLO"_s},
                       {u"quantita"_s, r.quantita}, {u"quanci"_s, r.quanci}, {u"colli"_s, r.colli},
                       {u"costob"_s, 200000}, {u"sc1ord"_s, 300000}, {u"costof"_s, 140000}, {u"totrig"_s, 420000},
                       {u"iva"_s, u"04"_s}, {u"bflag1"_s, r.bflag1}, {u"eanrig"_s, r.codice}});
    }
    QString stato(qint32 numero, qint16 anno = 2026)
    {
        Query q = run(db(), u"SELECT fl2ts, fl3ts, selezione, annofa, numfa, datafa FROM testao WHERE codutente = 1 "
                            "AND anno = :a AND numero = :n"_s,
                      {{u"a"_s, anno}, {u"n"_s, numero}});
        if (!q.next()) return u"-"_s;
        return q.text(u"fl2ts"_s) + u'/' + q.text(u"fl3ts"_s) + u'/' + q.text(u"selezione"_s).trimmed() + u'/' +
               QString::number(q.integer(u"annofa"_s)) + u'/' + QString::number(q.integer(u"numfa"_s)) + u'/' +
               q.date(u"datafa"_s).toString(Qt::ISODate);
    }
    // "bns:tipmov:code:description:quanci:collic:bflag1:numbol:annobo" of each line of load 8 from `da`.
    QStringList righeCarico(int da = 1)
    {
        QStringList out;
        Query q = run(db(), u"SELECT * FROM ordinif WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 8 AND bns >= :d "
                            "ORDER BY bns"_s,
                      {{u"d"_s, da}});
        while (q.next())
            out << QStringList{QString::number(q.integer(u"bns"_s)), q.text(u"tipmov"_s), q.text(u"articoli"_s).trimmed(),
                               q.text(u"descrizione"_s), QString::number(q.number(u"quanci"_s)),
                               QString::number(q.number(u"collic"_s)), q.text(u"bflag1"_s).trimmed(),
                               QString::number(q.integer(u"numbol"_s)), QString::number(q.integer(u"annobo"_s))}
                       .join(u':');
        return out;
    }
    qint64 qgia(const QString& code = kTitoloUno)
    {
        return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong();
    }
    qint64 valgia(const QString& code = kTitoloUno)
    {
        return value(u"SELECT valgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong();
    }
    EsitoConferma posta(const Carico& c)
    {
        RichiestaConferma r;
        r.carico = c;
        r.des_causale_trasp = u"ACQUISTO"_s;
        r.box = {u"15/06/2026"_s, u"123"_s, u"2026"_s, u"14/06/2026"_s, u"2"_s, u"1,5"_s, QString(), u"0"_s,
                 QString(), u"0"_s, u"0"_s, u"0"_s};
        return elabora(db(), clock_, r);
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"carichi"_s, [](Database& d) { fillLoadData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void appendsAfterTheLoadsLines()
    {
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQDIFF"_s, 5);
        // A line already received on the note, and a text line: both arrive as unposted title lines.
        // The first delivered 1 of 3; the second has nothing entered as delivered: its 4 ordered came.
        nota(20, u"B77"_s, QDate(2026, 6, 1), {{kTitoloUno, 3, 1, 2, u"AR"_s, u"E"_s}, {kTitoloDue, 4, 0, 1, u"NO"_s}});
        const EsitoImporto e = importaBolle(db(), c);
        QVERIFY(!e.refusal);
        QCOMPARE(e.bolle, 1);
        QCOMPARE(righeCarico(6),
                 (QStringList{u"6:NO::Rif.Bolla nr. B77 Del 01/06/2026:0:0::20:2026"_s,
                              u"7:AR:"_s + kTitoloUno + u":TITOLO:1:2::0:0"_s,
                              u"8:AR:"_s + kTitoloDue + u":TITOLO:4:1::0:0"_s}));
        QCOMPARE(stato(20), u"F/F//2026/8/2026-06-10"_s);
        // The note's lines keep their delivered copies (the empty one reads its copies ordered).
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bnumer = 20 AND bns = 1"_s).toDouble(), 1.0);
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bnumer = 20 AND bns = 2"_s).toDouble(), 4.0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 20 AND collic = colli"_s), 2);
        // The copy keeps costs and discounts, the discount as a plain percentage.
        QCOMPARE(value(u"SELECT sc1ord FROM ordinif WHERE bnumer = 8 AND bns = 7"_s).toDouble(), 30.0);
        QCOMPARE(value(u"SELECT costof FROM ordinif WHERE bnumer = 8 AND bns = 7"_s).toLongLong(), 140000);
        // The note's amount was for the 3 ordered; the load's is for the 1 delivered: 1 x 14,00.
        QCOMPARE(value(u"SELECT totrig FROM ordinif WHERE bnumer = 8 AND bns = 7"_s).toLongLong(), 140000);
        // Delivered as ordered: the note's own amount stays.
        QCOMPARE(value(u"SELECT totrig FROM ordinif WHERE bnumer = 8 AND bns = 8"_s).toLongLong(), 420000);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif WHERE bnumer = 8 AND bns <= 5 AND descrizione = 'NOTA'"_s), 5);
    }

    void referenceLines()
    {
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQDIFF"_s);
        // Two notes numbered alike that follow each other, then one without the distributor's date.
        nota(20, u"B1"_s, QDate(2026, 6, 1), {{kTitoloUno}}, 2025);
        nota(20, u"B2"_s, QDate(2026, 6, 1), {{kTitoloDue}});
        nota(21, QString(), QDate(), {{kTitoloUno}});
        QVERIFY(!importaBolle(db(), c).refusal);
        QCOMPARE(righeCarico(),
                 (QStringList{u"1:NO::Rif.Ordine nr. 21 Del 20/05/2026:0:0::21:2026"_s,
                              u"2:AR:"_s + kTitoloUno + u":TITOLO:1:2::0:0"_s,
                              u"3:NO::Rif.Bolla nr. B1 Del 01/06/2026:0:0::20:2025"_s,
                              u"4:AR:"_s + kTitoloUno + u":TITOLO:1:2::0:0"_s,
                              u"5:AR:"_s + kTitoloDue + u":TITOLO:1:2::0:0"_s}));
        QCOMPARE(stato(20, 2025), u"F/F//2026/8/2026-06-10"_s);
        QCOMPARE(stato(20), u"F/F//2026/8/2026-06-10"_s);
    }

    void takesOnlyWhatTheGridOffers()
    {
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQDIFF"_s);
        nota(20, u"B1"_s, QDate(2026, 6, 1), {{kTitoloUno}});
        nota(21, u"B2"_s, QDate(2026, 6, 1), {{kTitoloUno}}, 2026, u"ORDFOR"_s, u"O"_s);     // turned back into an order
        nota(22, u"B3"_s, QDate(2026, 6, 1), {{kTitoloUno}}, 2026, u"DDTACQ"_s, u"F"_s);    // in a load already
        nota(23, u"B4"_s, QDate(2026, 6, 1), {{kTitoloUno}}, 2026, u"DDTACQ"_s, u"B"_s, 2); // another company's
        run(db(), u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (2, 'ALTRO', 'A')"_s);
        nota(24, u"B5"_s, QDate(2026, 6, 1), {{kTitoloUno}}, 2026, u"DDTACQ"_s, u"B"_s, 1, 2); // another distributor's
        // The grid lists the company's and distributor's waiting notes.
        const QList<BollaDaCaricare> grid = bolleDaCaricare(db(), 1, 1);
        QCOMPARE(grid.size(), 1);
        QCOMPARE(grid[0].numero, 20);
        QCOMPARE(bolleDaCaricare(db(), 1, 0).size(), 2);
        // A click flips the stored mark; a row not offered cannot be marked.
        QCOMPARE(segnaBolla(db(), 1, 2026, 20), u" "_s);
        QCOMPARE(segnaBolla(db(), 1, 2026, 20), u"X"_s);
        QVERIFY(!segnaBolla(db(), 1, 2026, 21));
        const EsitoImporto e = importaBolle(db(), c);
        QCOMPARE(e.bolle, 1);
        QCOMPARE(e.righe, 2);
        for (qint32 n : {21, 22, 24})
            QCOMPARE(value(u"SELECT selezione FROM testao WHERE codutente = 1 AND numero = :n"_s, {{u"n"_s, n}}).toString(),
                     u"X"_s);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE codutente = 2 AND numero = 23"_s).toString(), u"B"_s);
        QCOMPARE(value(u"SELECT fl2ts FROM testao WHERE numero = 21"_s).toString(), u"O"_s);
        // Nothing marked: nothing written.
        const EsitoImporto vuoto = importaBolle(db(), c);
        QVERIFY(!vuoto.refusal);
        QCOMPARE(vuoto.righe, 0);
    }

    void loadWithoutNumberRefused()
    {
        tipi(u"NO"_s);
        Carico c = caricoNuovo();
        c.cod_tipo_doc = u"FATTACQDIFF"_s;
        nota(20, u"B1"_s, QDate(2026, 6, 1), {{kTitoloUno}});
        const EsitoImporto e = importaBolle(db(), c);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kNumeroZero);
        QCOMPARE(stato(20), u"B//X/0/0/"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif"_s), 0);
    }

    // What the note did when it was made decides at import: copies it put
    // into stock go only into a load that moves none; the load's posting then
    // moves what is left. A note made before its header kept that follows
    // its type as it is now.
    void importRule_data()
    {
        QTest::addColumn<QString>("maga");        // the note type's switch now
        QTest::addColumn<QString>("fatta");       // kept on the note ("": not kept)
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("rifiutato");
        QTest::addColumn<int>("caricate");
        QTest::newRow("stock note, stock load") << u"SI"_s << u""_s << u"FATTACQIMM"_s << true << 0;
        QTest::newRow("stock note, deferred load") << u"SI"_s << u""_s << u"FATTACQDIFF"_s << false << 0;
        QTest::newRow("no-stock note, deferred load") << u"NO"_s << u""_s << u"FATTACQDIFF"_s << false << 0;
        QTest::newRow("no-stock note, stock load") << u"NO"_s << u""_s << u"FATTACQIMM"_s << false << 3;
        QTest::newRow("made moving stock, type moves none now, stock load")
            << u"NO"_s << u"SI"_s << u"FATTACQIMM"_s << true << 0;
        QTest::newRow("made moving none, type moves stock now, stock load")
            << u"SI"_s << u"NO"_s << u"FATTACQIMM"_s << false << 3;
    }
    void importRule()
    {
        QFETCH(QString, maga);
        QFETCH(QString, fatta);
        QFETCH(QString, tipo);
        QFETCH(bool, rifiutato);
        QFETCH(int, caricate);
        tipi(maga);
        const Carico c = carico(tipo);
        // A line the note's making marked received must still be posted by the load.
        nota(20, u"B1"_s, QDate(2026, 6, 1), {{kTitoloUno, 3, 3, 1, u"AR"_s, u"E"_s}});
        if (!fatta.isEmpty()) run(db(), u"UPDATE testao SET maga = :m WHERE numero = 20"_s, {{u"m"_s, fatta}});
        const qint64 prima = qgia();
        const EsitoImporto e = importaBolle(db(), c);
        QCOMPARE(bool(e.refusal), rifiutato);
        if (rifiutato) {
            QCOMPARE(e.refusal->message, kBolleGiaCaricate);
            QCOMPARE(stato(20), u"B//X/0/0/"_s);
            QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif"_s), 0);
            QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bnumer = 20"_s).toDouble(), 3.0);
            return;
        }
        QVERIFY(posta(c).registrato);
        QCOMPARE(qgia() - prima, qint64(caricate));
    }

    void failureMidwayLeavesAll()
    {
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQDIFF"_s, 2);
        nota(20, u"B1"_s, QDate(2026, 6, 1), {{kTitoloUno, 5, 1}});
        nota(21, u"B2"_s, QDate(2026, 6, 2), {{kTitoloDue}});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, importaBolle(db(), c, [](int i) {
            if (i == 1) throw std::runtime_error("stop");
        }));
        QCOMPARE(stato(20), u"B//X/0/0/"_s);
        QCOMPARE(stato(21), u"B//X/0/0/"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif"_s), 2);
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bnumer = 20"_s).toDouble(), 1.0);
        // The marks stay: the next run takes both.
        QCOMPARE(importaBolle(db(), c).bolle, 2);
    }

    // A note of 10 ordered and 8 delivered, made with a type that moves
    // stock, goes into a deferred load, then the load and the note go. By
    // hand: stock 10 -> the note puts in 8 -> 18; the deferred load moves
    // none, carries 8 copies worth 8 x 14,00 = 112,00 (not the 10 ordered,
    // worth 140,00); its deletion moves none; "Cancella Bolla" takes out the
    // 8 the note put in -> 10, stock value back to 100,00.
    void shortDeliveryTravelsAsDelivered()
    {
        tipi(u"SI"_s);
        const Carico c = carico(u"FATTACQDIFF"_s);
        const qint64 q0 = qgia(), v0 = valgia();
        QCOMPARE(q0, 10);
        insertRow(db(), u"testao"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 30}, {u"tipodoc"_s, u"ORDFOR"_s},
                   {u"dataor"_s, QDate(2026, 5, 20)}, {u"codfor"_s, 1}, {u"dscfornitore"_s, u"MESSAGGERIE LIBRARIE"_s},
                   {u"fl1ts"_s, u" "_s}, {u"fl2ts"_s, u"O"_s}});
        insertRow(db(), u"ordini"_s,
                  {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 30}, {u"bns"_s, 1}, {u"tipmov"_s, u"AR"_s},
                   {u"articoli"_s, kTitoloUno}, {u"descrizione"_s, u"TITOLO"_s}, {u"quantita"_s, 10.0},
                   {u"quanci"_s, 8.0}, {u"colli"_s, 1.0}, {u"costob"_s, 200000}, {u"costof"_s, 140000},
                   {u"totrig"_s, 1400000}, {u"iva"_s, u"04"_s}, {u"bflag1"_s, u" "_s}});
        const Purchasing::Ordini::RifOrdine nota{1, 2026, 30};
        Purchasing::Ordini::DatiBolla d;
        d.numbol = u"B30"_s;
        d.datbol = u"01/06/2026"_s;
        const Purchasing::Ordini::EsitoBolla fatta = Purchasing::Ordini::creaBolla(db(), clock_, nota, d);
        QVERIFY(!fatta.refusal);
        QCOMPARE(qgia(), q0 + 8);
        QCOMPARE(segnaBolla(db(), 1, 2026, 30), u"X"_s);

        const EsitoImporto e = importaBolle(db(), c);
        QVERIFY(!e.refusal);
        QCOMPARE(righeCarico(), (QStringList{u"1:NO::Rif.Bolla nr. B30 Del 01/06/2026:0:0::30:2026"_s,
                                             u"2:AR:"_s + kTitoloUno + u":TITOLO:8:1::0:0"_s}));
        QCOMPARE(value(u"SELECT quanci FROM ordini WHERE bnumer = 30"_s).toDouble(), 8.0);
        // The deferred invoice counts the copies that came.
        const TotaliCarico t = Purchasing::Carichi::caltot(Purchasing::Carichi::leggiRighe(db(), c));
        QCOMPARE(t.ordinate, 10.0);
        QCOMPARE(t.consegnate, 8.0);
        QCOMPARE(t.imponibile, Currency::fromWhole(112));
        QCOMPARE(value(u"SELECT totrig FROM ordinif WHERE bnumer = 8 AND bns = 2"_s).toLongLong(), 1120000);
        QCOMPARE(qgia(), q0 + 8);

        const EsitoEliminazione via = eliminaCarico(db(), clock_, c);
        QCOMPARE(via.bolle, 1);
        QCOMPARE(via.stornate, 0);
        QCOMPARE(qgia(), q0 + 8);
        const Purchasing::Ordini::EsitoCancellaNota cancellata = Purchasing::Ordini::cancellaNota(db(), clock_, nota);
        QVERIFY(!cancellata.refusal);
        QCOMPARE(cancellata.stornate, 1);
        QCOMPARE(qgia(), q0);
        QCOMPARE(valgia(), v0);
    }

    // ---- Deletion ----

    void deletionGivesEverythingBack_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint32>("contatore");   // the counter after
        QTest::newRow("stock load, last number") << u"FATTACQIMM"_s << 7 << 6;
        QTest::newRow("stock load, earlier number") << u"FATTACQIMM"_s << 5 << 7;
        QTest::newRow("deferred load, earlier number") << u"FATTACQDIFF"_s << 5 << 8;
    }
    void deletionGivesEverythingBack()
    {
        QFETCH(QString, tipo);
        QFETCH(qint32, numero);
        QFETCH(qint32, contatore);
        tipi(u"NO"_s);
        const Carico c = carico(tipo, 0, numero);
        const qint64 q0 = qgia(), v0 = valgia();
        // A note imported, and a note whose reference line has no distributor date.
        run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, numbol, annobo) "
                  "VALUES (1, 2026, :n, 1, 'NO', ' ', 'Rif.Bolla nr. B1 Del 01/06/2026', 20, 2026), "
                  "(1, 2026, :n, 3, 'NO', ' ', 'Rif.Ordine nr. 21 Del 20/05/2026', 21, 2026)"_s,
            {{u"n"_s, numero}});
        run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, quanci, costof, bflag1) VALUES "
                  "(1, 2026, :n, 2, 'AR', '9788804668237', 3, 23750, 'E'), "
                  "(1, 2026, :n, 4, 'AR', '9788806219352', 2, 70000, NULL)"_s,
            {{u"n"_s, numero}});
        nota(20, u"B1"_s, QDate(2026, 6, 1), {}, 2026, u"DDTACQ"_s, u"F"_s);
        nota(21, QString(), QDate(), {}, 2026, u"DDTACQ"_s, u"F"_s);
        // The posting put the posted line's copies in stock.
        if (c.flag_magazzino) run(db(), u"UPDATE articoli SET qgia = qgia + 3, valgia = valgia + 71250 WHERE codart = '9788804668237'"_s);
        run(db(), u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, numor, annor, bflag1, quantita, colli) VALUES "
                  "(1, 2026, 1, 1, :n, 2026, 'A', 2, 1), (2, 2026, 1, 1, :n, 2026, 'A', 2, 1), "
                  "(1, 2026, 2, 1, :n, 2026, 'V', 2, 1)"_s,
            {{u"n"_s, numero}});
        const EsitoEliminazione e = eliminaCarico(db(), clock_, c);
        QVERIFY(e.testata);
        QCOMPARE(e.bolle, 2);
        QCOMPARE(qgia(), q0);
        QCOMPARE(valgia(), v0);
        QCOMPARE(qgia(kTitoloDue), 4);
        QCOMPARE(stato(20), u"B/ /X/0/0/"_s);
        QCOMPARE(stato(21), u"B/ /X/0/0/"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM testaof"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE codute = 1 AND bflag1 = 'O' AND colli = 2"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE codute = 2 AND bflag1 = 'A' AND colli = 1"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'V'"_s), 1);
        const CounterKey k{1, c.serie_num_doc, 2026};
        QCOMPARE(NumberCounters::documents(db()).last(k), std::optional<qint32>(contatore));
    }

    void lastNumberReused()
    {
        tipi(u"NO"_s);
        Carico c = carico(u"FATTACQIMM"_s, 1, 7);
        QVERIFY(eliminaCarico(db(), clock_, c).testata);
        QCOMPARE(NumberCounters::documents(db()).take(CounterKey{1, u"CF"_s, 2026}), std::optional<qint32>(7));
    }

    void newLoadTouchesNothing()
    {
        tipi(u"NO"_s);
        run(db(), u"INSERT INTO prenotazioni (codute, bannoc, bnumer, bns, numor, annor, bflag1, quantita, colli) VALUES "
                  "(1, 2026, 1, 1, 0, 2026, 'A', 2, 1)"_s);
        Carico c = caricoNuovo();
        const EsitoEliminazione e = eliminaCarico(db(), clock_, c);
        QVERIFY(!e.testata);
        QCOMPARE(count(u"SELECT COUNT(*) FROM prenotazioni WHERE bflag1 = 'A'"_s), 1);
        QCOMPARE(NumberCounters::documents(db()).last(CounterKey{1, u"CF"_s, 2026}), std::optional<qint32>(7));
    }

    // Import, post, delete: the stock and the notes are as before.
    void roundTrip()
    {
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQIMM"_s, 0, 7);
        nota(20, u"B1"_s, QDate(2026, 6, 1), {{kTitoloUno, 4}, {kTitoloDue, 2}});
        const qint64 q0 = qgia(), v0 = valgia(), q1 = qgia(kTitoloDue), v1 = valgia(kTitoloDue);
        QCOMPARE(importaBolle(db(), c).righe, 3);
        QVERIFY(posta(c).registrato);
        // 1 of the 4 ordered was delivered.
        QCOMPARE(qgia(), q0 + 1);
        const EsitoEliminazione e = eliminaCarico(db(), clock_, c);
        QCOMPARE(e.stornate, 2);
        QCOMPARE(qgia(), q0);
        QCOMPARE(valgia(), v0);
        QCOMPARE(qgia(kTitoloDue), q1);
        QCOMPARE(valgia(kTitoloDue), v1);
        QCOMPARE(stato(20), u"B/ //2026/7/2026-06-10"_s);
    }

    // Two workstations delete load 7 at the same moment, both having read its
    // posted line: one gives the copies back, the other finds nothing left
    // and says the load changed meanwhile, so the title loses the 3 copies once.
    void twoWorkstationsDeleteOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQIMM"_s, 0, 7);
        const qint64 q0 = qgia(), v0 = valgia();
        run(db(), u"INSERT INTO ordinif (codutente, bannoc, bnumer, bns, tipmov, articoli, quanci, costof, bflag1) VALUES "
                  "(1, 2026, 7, 1, 'AR', '9788804668237', 3, 23750, 'E')"_s);
        run(db(), u"UPDATE articoli SET qgia = qgia + 3, valgia = valgia + 71250 WHERE codart = '9788804668237'"_s);
        EsitoEliminazione got[2];
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           const FixedClock clock(kOggiCarico);
                                           got[which] = eliminaCarico(own, clock, c);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(got[0].testata) + int(got[1].testata), 1);
        const EsitoEliminazione& late = got[0].testata ? got[1] : got[0];
        QCOMPARE(late.stornate, 0);
        QCOMPARE(late.refusal->message, kModificatoAltrove);
        QCOMPARE(got[0].stornate + got[1].stornate, 1);
        QCOMPARE(qgia(), q0);
        QCOMPARE(valgia(), v0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif"_s), 0);
        QCOMPARE(NumberCounters::documents(db()).last(CounterKey{1, u"CF"_s, 2026}), std::optional<qint32>(6));
    }

    // Two workstations import note 20 into load 8 at the same moment: the
    // note is taken once, the other workstation is refused and writes nothing.
    void twoWorkstationsImportANoteOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        tipi(u"NO"_s);
        const Carico c = carico(u"FATTACQDIFF"_s);
        nota(20, u"B77"_s, QDate(2026, 6, 1), {{kTitoloUno, 3, 1, 2}, {kTitoloDue, 4, 0, 1}});
        EsitoImporto got[2];
        // The note's lines are written once the note is taken.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 20 "
                                       "FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = importaBolle(own, c); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const EsitoImporto& refused = got[0].refusal ? got[0] : got[1];
        QCOMPARE(refused.refusal->message, kBollaGiaImportata);
        QCOMPARE(refused.bolle, 0);
        QCOMPARE(got[0].bolle + got[1].bolle, 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ordinif WHERE bnumer = 8"_s), 3);
        QCOMPARE(stato(20), u"F/F//2026/8/2026-06-10"_s);
    }
};

QTEST_GUILESS_MAIN(TestLoadImport)
#include "tst_loadimport.moc"
