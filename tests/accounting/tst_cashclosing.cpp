// The cash closing on both engines: its totals, the day's row, and the
// registration of its journal entries in one transaction.

#include "accounting/cashclosing.h"
#include "accounting/duedateledger.h"
#include "accounting/journal.h"
#include "accounting/posting.h"
#include "app/schema.h"
#include "app/setup.h"
#include "db/claim.h"
#include "db/database.h"
#include "db/query.h"
#include "faults.h"
#include "core/paths.h"
#include "session/secrets.h"
#include "session/settings.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Accounting::CashClosing;

namespace {

const QDate kDay(2024, 5, 14);

Currency eur(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

Figures sample()
{
    Figures f;
    f.data = kDay;
    f.fondoi = eur("50");
    f.fotocopie = eur("100");
    f.editoria = eur("200");
    f.stampe = eur("50");
    f.bancomat = eur("40");
    f.pagamenti = eur("10");
    f.fatture = eur("60");
    f.incassi = eur("5");
    f.fondof = eur("280");
    f.note = u"CHIUSURA"_s;
    return f;
}

Accounts accounts()
{
    Accounts a;
    a.fondo.descrizione = u"Fondo Cassa Iniziale"_s;
    a.fotocopie.descrizione = u"FOTOCOPIE"_s;
    a.cassa.descrizione = u"CASSA"_s;
    a.versamento.descrizione = u"Versamento"_s;
    a.causale = 12;
    a.causale_incasso = 12;
    return a;
}

} // namespace

Q_DECLARE_METATYPE(Accounting::CashClosing::Figures)

class TestCashClosing : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    int journalRows() { return value(u"SELECT COUNT(*) FROM pnota"_s).toInt(); }
    int closingRows() { return value(u"SELECT COUNT(*) FROM cassab"_s).toInt(); }
    qint32 registerOk(const Figures& f)
    {
        const Registered r = registerClosing(db(), 1, f, accounts());
        if (r.refusal) qFatal("refused: %s", qPrintable(r.refusal->message));
        return r.first;
    }
    // The entries' rows: "codpnota nriga g/c/s debit credit side cause".
    QStringList rows()
    {
        Query q = run(db(),
                      u"SELECT codpnota, nriga, gruppo, conto, sottoco, importod, importoa, da, causale FROM pnota "
                      "WHERE tipodoc = 'INCASSO' ORDER BY codpnota, nriga"_s);
        QStringList out;
        while (q.next())
            out.append(u"%1 %2 %3/%4/%5 %6 %7 %8 %9"_s.arg(q.integer(u"codpnota"_s))
                           .arg(q.integer(u"nriga"_s))
                           .arg(q.integer(u"gruppo"_s))
                           .arg(q.integer(u"conto"_s))
                           .arg(q.integer(u"sottoco"_s))
                           .arg(q.currency(u"importod"_s).format(u"0.00"))
                           .arg(q.currency(u"importoa"_s).format(u"0.00"))
                           .arg(q.text(u"da"_s))
                           .arg(q.integer(u"causale"_s)));
        return out;
    }

    void chart(int company, int g, int c, int s, const char* clifo)
    {
        insertRow(db(), u"pconti"_s,
                  {{u"codutente"_s, company}, {u"gruppo"_s, g}, {u"conto"_s, c}, {u"sottoco"_s, s},
                   {u"descrizione"_s, u"CONTO %1/%2/%3"_s.arg(g).arg(c).arg(s)}, {u"tipo"_s, u"P"_s},
                   {u"clifo"_s, QString::fromLatin1(clifo)}, {u"stato"_s, u"S"_s}});
    }
    // An entry line saved by the journal's entry window as a new registration:
    // `dare` and `avere` are "g/c/s" (empty: that side left blank).
    void entry(Database& on, int company, QDate day, const char* importo, const QString& dare, const QString& avere,
               const QString& tipmov, const Accounting::Journal::HandedInstalment& handed = {})
    {
        QVariantMap typed{{u"nriga"_s, u"1"_s}, {u"importo"_s, QString::fromLatin1(importo)}, {u"causale"_s, u"12"_s}};
        for (const auto& [side, account] : {std::pair{u"d"_s, dare}, std::pair{u"a"_s, avere}}) {
            const QStringList gcs = account.split(u'/');
            if (gcs.size() != 3) continue;
            typed.insert({{u"gruppo"_s + side, gcs[0]}, {u"conto"_s + side, gcs[1]}, {u"sottoco"_s + side, gcs[2]}});
        }
        if (handed.instalment.codscadenza != 0)
            typed.insert({{u"numpa"_s, handed.numpa}, {u"annopa"_s, QString::number(handed.annopa)}});
        Accounting::Journal::Registration reg{qint16(company), day, 0};
        const std::optional<Refusal> r = Accounting::Journal::cpnota(on, reg, true, Accounting::Journal::Entry{typed, tipmov, handed}, day);
        if (r) qFatal("entry refused: %s %s", qPrintable(r->column), qPrintable(r->message));
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        for (int c : {10, 11, 12})
            insertRow(db(), u"pcausa"_s, {{u"codcau"_s, c}, {u"dsccausale"_s, u"CAUSA %1"_s.arg(c)}});
    }
    void cleanup() { inst_.reset(); }

    void totals_data()
    {
        QTest::addColumn<Figures>("figures");
        QTest::addColumn<QString>("gtg");
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<QString>("differenza");
        QTest::newRow("the day's figures") << sample() << u"350,00"_s << u"295,00"_s << u"15,00"_s;
        Figures f;
        f.fondoi = eur("100");
        f.fondof = eur("80");
        f.versamento = eur("30");
        QTest::newRow("deposit beyond the balance") << f << u"0,00"_s << u"100,00"_s << u"-10,00"_s;
        f.fondof = eur("69,875");
        QTest::newRow("half cent down to even") << f << u"0,00"_s << u"100,00"_s << u"0,12"_s;
        f.fondof = eur("69,865");
        QTest::newRow("half cent up to even") << f << u"0,00"_s << u"100,00"_s << u"0,14"_s;
    }
    void totals()
    {
        QFETCH(Figures, figures);
        QFETCH(QString, gtg);
        QFETCH(QString, saldo);
        QFETCH(QString, differenza);
        const Totals t = Accounting::CashClosing::totals(figures);
        QCOMPARE(t.gtg.format(u"0.00"), gtg);
        QCOMPARE(t.saldocassa.format(u"0.00"), saldo);
        QCOMPARE(t.differenza.format(u"0.00"), differenza);
        QCOMPARE(difference(t.saldocassa, figures.fondof, figures.versamento), t.differenza);
    }

    void registrationWritesTheEntries()
    {
        // The day holds manual entries up to 7: the closing's follow.
        insertRow(db(), u"pnota"_s,
                  {{u"codutente"_s, 1}, {u"tipoiva"_s, u" "_s}, {u"registro"_s, u"  "_s}, {u"datare"_s, kDay},
                   {u"codpnota"_s, 7}, {u"nriga"_s, 1}});
        Figures f = sample();
        QCOMPARE(registerOk(f), 8);
        const QStringList r = rows();
        QCOMPARE(r.size(), 10);
        QCOMPARE(r.mid(0, 4), (QStringList{u"8 1 12/30/8 50,00 0,00 D 11"_s, u"8 2 12/30/2 0,00 50,00 A 12"_s,
                                           u"9 1 12/30/2 100,00 0,00 D 12"_s, u"9 2 12/30/2 0,00 100,00 A 12"_s}));
        QCOMPARE(r.mid(6), (QStringList{u"11 1 12/30/4 50,00 0,00 D 12"_s, u"11 2 12/30/2 0,00 50,00 A 12"_s,
                                        u"12 1 12/30/5 0,00 40,00 A 12"_s, u"12 2 12/30/2 40,00 0,00 D 12"_s}));
        QCOMPARE(value(u"SELECT registra FROM cassab"_s).toString(), u"S"_s);
        QCOMPARE(value(u"SELECT numdocumento FROM pnota WHERE codpnota = 8 AND nriga = 1"_s).toString().trimmed(),
                 u"14"_s);

        // The same day again: refused, nothing more written.
        const auto again = registerClosing(db(), 1, f, accounts());
        QVERIFY(again.refusal);
        QCOMPARE(journalRows(), 11);
        // Another company's day is its own.
        QVERIFY(registerClosing(db(), 2, f, accounts()).ok());
    }

    void depositAndExactAmounts()
    {
        Figures f = sample();
        f.fotocopie = eur("123.456,78");
        f.versamento = eur("30");
        QCOMPARE(registerOk(f), 1);
        const QStringList r = rows();
        QCOMPARE(r.size(), 12);
        QCOMPARE(r.mid(2, 1), QStringList{u"2 1 12/30/2 123456,78 0,00 D 12"_s});
        QCOMPARE(r.mid(10), (QStringList{u"6 1 12/30/7 30,00 0,00 A 10"_s, u"6 2 12/30/1 0,00 30,00 D 10"_s}));
        const auto s = stored(db(), 1, kDay);
        QVERIFY(s);
        QCOMPARE(s->figures.fotocopie, eur("123.456,78"));
        QCOMPARE(s->totals.differenza, Accounting::CashClosing::totals(f).differenza);
    }

    void confirmThenRegisterKeepsOneRow()
    {
        Figures f = sample();
        confirm(db(), 1, f);
        QCOMPARE(stored(db(), 1, kDay)->registra.trimmed(), QString());
        f.stampe = eur("70");   // changed after the confirmation: recomputed at the registration
        registerOk(f);
        QCOMPARE(closingRows(), 1);
        const auto s = stored(db(), 1, kDay);
        QCOMPARE(s->registra, u"S"_s);
        QCOMPARE(s->totals.gtg, eur("370"));
        // A confirmation after the registration keeps the mark.
        confirm(db(), 1, f);
        QCOMPARE(stored(db(), 1, kDay)->registra, u"S"_s);
    }

    void loadCarriesTheFloatOver()
    {
        // No closing: today, float 0.
        Loaded l = load(db(), 1, kDay);
        QCOMPARE(l.datasaldo, kDay);
        QCOMPARE(l.figures.fondoi, Currency());
        // An earlier day's closing gives its final float and date; another
        // company's closing of today is not this company's.
        Figures before = sample();
        before.data = kDay.addDays(-3);
        confirm(db(), 1, before);
        Figures other = sample();
        other.fondof = eur("999");
        confirm(db(), 2, other);
        l = load(db(), 1, kDay);
        QCOMPARE(l.datasaldo, kDay.addDays(-3));
        QCOMPARE(l.figures.fondoi, eur("280"));
        QCOMPARE(l.figures.fotocopie, Currency());
        // Today's stored closing gives back what was typed.
        l = load(db(), 2, kDay);
        QCOMPARE(l.figures.fondof, eur("999"));
        QCOMPARE(l.figures.fotocopie, eur("100"));
        QCOMPARE(l.figures.note, u"CHIUSURA"_s);
    }

    void loadReadsTheDay()
    {
        int code = 0;
        const auto instalment = [&](int company, const char* numpa, int nrata, const char* saldare, const char* pagato,
                                    const char* tipo, QDate day = kDay) {
            insertRow(db(), u"scadenze"_s,
                      {{u"codscadenza"_s, ++code}, {u"codutente"_s, company}, {u"tipmov"_s, u"C"_s},
                       {u"annopa"_s, 2024}, {u"numpa"_s, QString::fromLatin1(numpa).leftJustified(12)},
                       {u"nrata"_s, nrata}, {u"tipodoc"_s, u"FATTIMM"_s}, {u"datadocumento"_s, day},
                       {u"importo"_s, eur(saldare).units()}, {u"timporto"_s, eur("300").units()},
                       {u"saldare"_s, eur(saldare).units()}, {u"pagato"_s, QString::fromLatin1(pagato)},
                       {u"tipo"_s, QString::fromLatin1(tipo)}});
        };
        // A three-instalment document of today, one instalment paid.
        instalment(1, "5", 1, "100", "No", "E");
        instalment(1, "5", 2, "100", "Si", "E");
        instalment(1, "5", 3, "100", "No", "E");
        instalment(1, "6", 1, "300", "No", "I");
        instalment(1, "7", 1, "300", "No", "E", kDay.addDays(-1));
        instalment(2, "5", 1, "300", "No", "E");
        const auto manual = [&](int number, const char* tipmov, const char* dare, const char* avere,
                                const QVariant& tipodoc = QVariant()) {
            insertRow(db(), u"pnota"_s,
                      {{u"codutente"_s, 1}, {u"tipoiva"_s, u" "_s}, {u"registro"_s, u"  "_s}, {u"datare"_s, kDay},
                       {u"codpnota"_s, number}, {u"nriga"_s, 1}, {u"tipmov"_s, QString::fromLatin1(tipmov)},
                       {u"importod"_s, eur(dare).units()}, {u"importoa"_s, eur(avere).units()},
                       {u"tipodoc"_s, tipodoc}});
        };
        manual(1, "F", "12,50", "0");
        manual(2, "C", "0", "7");
        manual(3, "C", "0", "1000", u"INCASSO"_s);   // a closing's own row
        const Loaded l = load(db(), 1, kDay);
        QCOMPARE(l.figures.fatture, eur("500"));
        QCOMPARE(l.figures.editoria, eur("300"));
        QCOMPARE(l.figures.pagamenti, eur("12,50"));
        QCOMPARE(l.figures.incassi, eur("7"));
    }

    // The day's collections as the entry window writes them: a credit on a
    // customer's sub-account is a collection however it was typed, while the
    // window marks the rows with the class of the debit account (the cash
    // account's "E" after a "Salda"), and a two-sided entry marks its first
    // row only.
    void loadCountsEveryCollection()
    {
        chart(1, 12, 30, 1, "E");   // cash
        chart(1, 12, 10, 7, "C");   // customer 7
        chart(1, 40, 10, 3, "F");   // a supplier
        chart(1, 60, 1, 1, "E");    // revenue
        chart(2, 12, 10, 7, "C");
        insertRow(db(), u"scadenze"_s,
                  {{u"codscadenza"_s, 1}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s}, {u"annopa"_s, 2024},
                   {u"numpa"_s, u"F/12"_s.leftJustified(12)}, {u"nrata"_s, 1}, {u"codclifor"_s, 7},
                   {u"tipodoc"_s, u"FATTIMM"_s}, {u"importo"_s, eur("50").units()}, {u"impsal"_s, 0},
                   {u"saldare"_s, eur("50").units()}, {u"pagato"_s, u"No"_s}});
        // "Salda" on the instalment: cash in debit, the customer in credit.
        entry(db(), 1, kDay, "50", u"12/30/1"_s, u"12/10/7"_s, u"E"_s, {{1, 1}, u"F/12"_s, 2024});
        QCOMPARE(value(u"SELECT pagato FROM scadenze WHERE codscadenza = 1"_s).toString(), u"Si"_s);
        // The same typed by hand with no document, and a credit typed alone.
        entry(db(), 1, kDay, "20", u"12/30/1"_s, u"12/10/7"_s, u" "_s);
        entry(db(), 1, kDay, "5", QString(), u"12/10/7"_s, u" "_s);
        // Not collections: a sale on credit, a supplier paid in cash, another
        // company's and another day's collections.
        entry(db(), 1, kDay, "100", u"12/10/7"_s, u"60/1/1"_s, u"C"_s);
        entry(db(), 1, kDay, "30", u"40/10/3"_s, u"12/30/1"_s, u"F"_s);
        entry(db(), 2, kDay, "40", u"12/30/1"_s, u"12/10/7"_s, u"E"_s);
        entry(db(), 1, kDay.addDays(1), "60", u"12/30/1"_s, u"12/10/7"_s, u"E"_s);
        const Loaded l = load(db(), 1, kDay);
        QCOMPARE(l.figures.incassi, eur("75"));     // 50 + 20 + 5
        QCOMPARE(l.figures.pagamenti, eur("30"));
        // Once registered, the closing's own rows (tipodoc "INCASSO") add nothing.
        Figures f = l.figures;
        f.data = kDay;
        registerOk(f);
        QCOMPARE(load(db(), 1, kDay).figures.incassi, eur("75"));
    }

    // On the demo as a clerk goes: its invoice posted (the due-date windows
    // post before they list), one instalment settled with "Salda", and the
    // evening's closing shows that collection on top of what the day held.
    void theDemoDayShowsItsSalda()
    {
        if (inst_->engine() != Engine::Sqlite) QSKIP("la demo vive su SQLite");
        QTemporaryDir dir;
        const Paths paths(dir.path());
        const int year = QDate::currentDate().year();
        App::createDemo(paths, u"demo"_s, year);
        std::unique_ptr<Database> client = Database::open(paths.controlDatabase());
        std::unique_ptr<Database> dati =
            Database::open(scalar(*client, u"SELECT database FROM società WHERE codute = 1"_s).toString());
        const std::optional<CompanySettings> conti = loadCompanySettings(*dati, 1, SecretBox::forInstallation(paths));
        QVERIFY(conti);
        const QDate day = scalar(*dati, u"SELECT MAX(dataor) FROM fatte WHERE codutente = 1 AND anno = :a"_s,
                                 {{u"a"_s, year}})
                              .toDate();
        QVERIFY(day.isValid());
        Accounting::Posting::Parametri p;
        p.codutente = 1;
        p.anno = qint16(year);
        p.oggi = day;
        p.gruppo_bolli = conti->gruppo_bolli;
        p.gruppo_ricavi = conti->gruppo_ricavi;
        p.gruppo_trasporti = conti->gruppo_trasporti;
        const Accounting::Posting::Esito posted = Accounting::Posting::registra(*dati, p);
        QVERIFY2(posted.completo(), qPrintable(posted.messaggi.join(u'\n')));

        const Currency before = load(*dati, 1, day).figures.incassi;
        Query q = run(*dati, u"SELECT codscadenza, nrata, codclifor, annopa, numpa, saldare FROM scadenze "
                             "WHERE codutente = 1 AND tipmov = 'C' AND pagato = 'No' AND tipodoc LIKE 'FATT%' "
                             "ORDER BY codscadenza"_s);
        QVERIFY(q.next());
        const Accounting::Receivables::RigaLedger riga{qint32(q.integer(u"codscadenza"_s)), qint16(q.integer(u"nrata"_s)),
                                           qint32(q.integer(u"codclifor"_s)), qint16(q.integer(u"annopa"_s)),
                                           q.text(u"numpa"_s), q.currency(u"saldare"_s)};
        QVERIFY(!riga.saldare.isZero());
        const Accounting::Journal::Opening o = Accounting::Receivables::incasso(riga, *conti, day);
        const auto side = [](const Accounting::Journal::Opening::Side& s) { return u"%1/%2/%3"_s.arg(s.gruppo).arg(s.conto).arg(s.sottoco); };
        // The entry window marks its rows with the class of the debit account it found.
        const QString cassa = scalar(*dati, u"SELECT clifo FROM pconti WHERE codutente = 1 AND gruppo = :g AND conto = :c "
                                            "AND sottoco = :s AND stato = 'S'"_s,
                                     {{u"g"_s, o.dare->gruppo}, {u"c"_s, o.dare->conto}, {u"s"_s, o.dare->sottoco}})
                                  .toString();
        const QByteArray importo = o.importo.format(u"0.00").toLatin1();
        entry(*dati, 1, day, importo.constData(), side(*o.dare), side(*o.avere), cassa,
              {o.instalment, o.numpa.trimmed(), o.annopa});
        QCOMPARE(scalar(*dati, u"SELECT saldare FROM scadenze WHERE codscadenza = :k"_s, {{u"k"_s, riga.codscadenza}})
                     .toLongLong(),
                 0);
        QCOMPARE(load(*dati, 1, day).figures.incassi, before + riga.saldare);
    }

    // Both workstations have found the day not registered (its row is held
    // until both wait): one registers it, the other is refused and writes
    // nothing.
    void twoWorkstationsRegisterTheDayOnce()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        const Figures f = sample();
        confirm(db(), 1, f);
        Registered got[2];
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM cassab WHERE codutente = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = registerClosing(own, 1, f, accounts()); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const Registered& refused = got[0].refusal ? got[0] : got[1];
        QCOMPARE(refused.refusal->message, kPresoAltrove);
        QCOMPARE(refused.refusal->style, int(Msg::Critical));
        QCOMPARE(journalRows(), 10);
        QCOMPARE(value(u"SELECT COUNT(DISTINCT codpnota) FROM pnota"_s).toInt(), 5);
        QCOMPARE(closingRows(), 1);
        QCOMPARE(stored(db(), 1, kDay)->registra, u"S"_s);
    }

    void refusalsAndFailuresWriteNothing()
    {
        Figures f = sample();
        f.data = QDate();
        const auto r = registerClosing(db(), 1, f, accounts());
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->message, u"La data di registrazione inserita non è corretta !!!"_s);
        // The day's row cannot be stored: the entries written before go too.
        injectFailure(db(), u"cassab"_s, u"INSERT"_s, u"1 = 1"_s);
        QVERIFY_THROWS_EXCEPTION(DbError, registerClosing(db(), 1, sample(), accounts()));
        removeFailure(db(), u"cassab"_s);
        QCOMPARE(journalRows(), 0);
        QCOMPARE(closingRows(), 0);
    }
};

QTEST_MAIN(TestCashClosing)
#include "tst_cashclosing.moc"
