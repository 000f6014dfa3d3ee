// The cash closing on both engines: its totals, the day's row, and the
// registration of its journal entries in one transaction.

#include "accounting/cashclosing.h"
#include "accounting/duedateledger.h"
#include "accounting/journal.h"
#include "accounting/journalprint.h"
#include "accounting/posting.h"
#include "common/counters.h"
#include "core/clock.h"
#include "documents/fattura.h"
#include "app/schema.h"
#include "app/setup.h"
#include "db/claim.h"
#include "db/database.h"
#include "db/query.h"
#include "cashday.h"
#include "faults.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "core/paths.h"
#include "session/secrets.h"
#include "session/settings.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Accounting::CashClosing;
using CashDay::invoice;
using CashDay::printedBalance;
using CashDay::salda;
using CashDay::save;

namespace {

const QDate kDay(2024, 5, 14);
// The company's cash account, as the settings name it.
const Account kCassa{12, 30, 1, {}};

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
    a.editoria.descrizione = u"EDITORIA"_s;
    a.stampe.descrizione = u"STAMPE"_s;
    a.bancomat.descrizione = u"POS"_s;
    a.cassa = kCassa;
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

    QStringList descriptions()
    {
        Query q = run(db(), u"SELECT descrizione FROM pnota WHERE tipodoc = 'INCASSO' ORDER BY codpnota, nriga"_s);
        QStringList out;
        while (q.next()) out.append(q.text(u"descrizione"_s).trimmed());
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

    // A document's instalments: "nrata importo impsal pagato".
    static QStringList owed(Database& on, const QString& numpa)
    {
        Query q = run(on, u"SELECT nrata, importo, impsal, pagato FROM scadenze WHERE codutente = 1 AND tipmov = 'C' "
                          "AND RTRIM(numpa) = :p ORDER BY nrata"_s,
                      {{u"p"_s, numpa}});
        QStringList out;
        while (q.next())
            out << u"%1 %2 %3 %4"_s.arg(q.integer(u"nrata"_s))
                       .arg(q.currency(u"importo"_s).format(u"0.00"), q.currency(u"impsal"_s).format(u"0.00"),
                            q.text(u"pagato"_s));
        return out;
    }
    static Currency customerBalance(Database& on, int customer)
    {
        return currencyFromVariant(scalar(on, u"SELECT SUM(importo - impsal) FROM scadenze WHERE codutente = 1 "
                                              "AND tipmov = 'C' AND codclifor = :c"_s,
                                          {{u"c"_s, customer}}));
    }
    // The day's rows on the cash account: "registration debit credit".
    static QStringList cashRows(Database& on, QDate day, const Account& cassa)
    {
        Query q = run(on, u"SELECT codpnota, importod, importoa FROM pnota WHERE codutente = 1 AND datare = :d "
                          "AND gruppo = :g AND conto = :c AND sottoco = :s ORDER BY codpnota, nriga"_s,
                      {{u"d"_s, day}, {u"g"_s, cassa.gruppo}, {u"c"_s, cassa.conto}, {u"s"_s, cassa.sottoco}});
        QStringList out;
        while (q.next())
            out << u"%1 %2 %3"_s.arg(q.integer(u"codpnota"_s))
                       .arg(q.currency(u"importod"_s).format(u"0.00"), q.currency(u"importoa"_s).format(u"0.00"));
        return out;
    }
    // The journal's movement marks: "registration row mark" ("-" none).
    static QStringList marks(Database& on)
    {
        Query q = run(on, u"SELECT codpnota, nriga, tipmov FROM pnota ORDER BY codpnota, nriga"_s);
        QStringList out;
        while (q.next())
            out << u"%1 %2 %3"_s.arg(q.integer(u"codpnota"_s))
                       .arg(q.integer(u"nriga"_s))
                       .arg(q.isNull(u"tipmov"_s) ? u"-"_s : q.text(u"tipmov"_s));
        return out;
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
        // Each entry on its own account with its description, its cash row
        // on the company's cash account: in the photocopies and prints, out
        // the card payments; the float (in the cash since the days before)
        // and the publishing (in with its collections) at 0.
        QCOMPARE(rows(), (QStringList{u"8 1 12/30/8 0,00 0,00 A 11"_s, u"8 2 12/30/1 0,00 0,00 D 12"_s,
                                      u"9 1 12/30/2 0,00 100,00 A 12"_s, u"9 2 12/30/1 100,00 0,00 D 12"_s,
                                      u"10 1 12/30/3 0,00 0,00 A 12"_s, u"10 2 12/30/1 0,00 0,00 D 12"_s,
                                      u"11 1 12/30/10 0,00 50,00 A 12"_s, u"11 2 12/30/1 50,00 0,00 D 12"_s,
                                      u"12 1 12/30/5 40,00 0,00 D 12"_s, u"12 2 12/30/1 0,00 40,00 A 12"_s}));
        QCOMPARE(descriptions(), (QStringList{u"Fondo Cassa Iniziale"_s, u"CASSA"_s, u"FOTOCOPIE"_s, u"CASSA"_s,
                                              u"EDITORIA"_s, u"CASSA"_s, u"STAMPE"_s, u"CASSA"_s, u"POS"_s, u"CASSA"_s}));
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
        QCOMPARE(r.mid(2, 1), QStringList{u"2 1 12/30/2 0,00 123456,78 A 12"_s});
        // The deposit from the cash account to the bank's.
        QCOMPARE(r.mid(10), (QStringList{u"6 1 12/30/7 30,00 0,00 D 10"_s, u"6 2 12/30/1 0,00 30,00 A 10"_s}));
        QCOMPARE(descriptions().mid(10), (QStringList{u"Versamento"_s, u"CASSA"_s}));
        const auto s = stored(db(), 1, kDay);
        QVERIFY(s);
        QCOMPARE(s->figures.fotocopie, eur("123.456,78"));
        QCOMPARE(s->totals.differenza, Accounting::CashClosing::totals(f).differenza);
    }

    // What the registration cannot write is refused before anything is:
    // no cash account, or an entry whose own account is the cash account
    // (it would debit and credit one account, and the drawer would lose it).
    void registrationRefusesWhatItCannotWrite_data()
    {
        QTest::addColumn<QString>("row");        // the entry moved onto the cash account ("" none)
        QTest::addColumn<bool>("cash");          // a cash account given
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("column");     // the refusal's box ("" written)
        QTest::addColumn<QString>("message");
        QTest::newRow("no cash account") << QString() << false << u"0"_s << u"sagrw"_s << noCashAccount();
        QTest::newRow("photocopies on the cash") << u"fotocopie"_s << true << u"0"_s << u"grcw"_s
                                                 << u"ATTENZIONE !!! Il conto 12/30/1 della riga Fotocopie è il conto di "
                                                    "Cassa: nessuna registrazione eseguita"_s;
        // Entries written at 0 are entries still: their account is checked.
        QTest::newRow("float on the cash") << u"fondo"_s << true << u"0"_s << u"grfiw"_s
                                           << ownAccountIsCash(u"Fondo Cassa Iniziale"_s, kCassa);
        QTest::newRow("publishing on the cash") << u"editoria"_s << true << u"0"_s << u"grcaw"_s
                                                << ownAccountIsCash(u"Editoria"_s, kCassa);
        QTest::newRow("deposit on the cash") << u"versamento"_s << true << u"30"_s << u"vegrw"_s
                                             << ownAccountIsCash(u"Versamento"_s, kCassa);
        QTest::newRow("no deposit: its account unused") << u"versamento"_s << true << u"0"_s << QString() << QString();
    }
    void registrationRefusesWhatItCannotWrite()
    {
        QFETCH(QString, row);
        QFETCH(bool, cash);
        QFETCH(QString, deposit);
        QFETCH(QString, column);
        Accounts a = accounts();
        if (!cash) a.cassa = Account{};
        if (row == u"fotocopie") a.fotocopie = kCassa;
        if (row == u"fondo") a.fondo = kCassa;
        if (row == u"editoria") a.editoria = kCassa;
        if (row == u"versamento") a.versamento = kCassa;
        Figures f = sample();
        f.versamento = *Currency::parse(deposit);
        const Registered r = registerClosing(db(), 1, f, a);
        if (column.isEmpty()) {
            QVERIFY(r.ok());
            QCOMPARE(journalRows(), 10);
            return;
        }
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->column, column);
        QTEST(r.refusal->message, "message");
        QCOMPARE(journalRows(), 0);
        QCOMPARE(closingRows(), 0);
    }

    // Registered, the closing's own rows are on the cash account the next
    // load reads, and it leaves them out: the day loaded again gives the
    // same figures and the same CASSA CONTANTI. The float 80,00 carried
    // over, a collection of 50,00 and a supplier paid 30,00 in cash;
    // photocopies 12,00, prints 8,00, card payments 5,00, a deposit of 60,00.
    void aSecondLoadAfterRegisteringGivesTheSame()
    {
        chart(1, 12, 30, 1, "E");
        chart(1, 12, 10, 7, "C");
        chart(1, 40, 10, 3, "F");
        Figures before;
        before.data = kDay.addDays(-1);
        before.fondoi = eur("80");
        before.fondof = eur("80");
        confirm(db(), 1, before);
        entry(db(), 1, kDay, "50", u"12/30/1"_s, u"12/10/7"_s, u"E"_s);
        entry(db(), 1, kDay, "30", u"40/10/3"_s, u"12/30/1"_s, u"F"_s);
        Loaded l = load(db(), 1, kDay, kCassa);
        l.figures.fotocopie = eur("12");
        l.figures.stampe = eur("8");
        l.figures.bancomat = eur("5");
        l.figures.versamento = eur("60");
        l.figures.fondof = eur("55");
        const Totals t = Accounting::CashClosing::totals(l.figures);
        QCOMPARE(t.saldocassa, eur("115"));   // 80 + 12 + 8 - 5 - 30 + 50
        QCOMPARE(t.differenza, Currency());
        QCOMPARE(registerOk(l.figures), 3);
        // In the takings, out the card payments and the deposit; the float
        // entry at 0: the cash account moved by the drawer less its float.
        QCOMPARE(cashRows(db(), kDay, kCassa),
                 (QStringList{u"1 50,00 0,00"_s, u"2 0,00 30,00"_s, u"3 0,00 0,00"_s, u"4 12,00 0,00"_s,
                              u"5 0,00 0,00"_s, u"6 8,00 0,00"_s, u"7 0,00 5,00"_s, u"8 0,00 60,00"_s}));
        const Loaded again = load(db(), 1, kDay, kCassa);
        QCOMPARE(again.registra, u"S"_s);
        QCOMPARE(again.figures.fondoi, eur("80"));
        QCOMPARE(again.figures.incassi, eur("50"));
        QCOMPARE(again.figures.pagamenti, eur("30"));
        QCOMPARE(again.figures.editoria, Currency());
        QCOMPARE(again.figures.fatture, Currency());
        const Totals t2 = Accounting::CashClosing::totals(again.figures);
        QCOMPARE(t2.saldocassa, eur("115"));
        QCOMPARE(t2.differenza, Currency());
        QCOMPARE(stored(db(), 1, kDay)->totals.saldocassa, eur("115"));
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
        Loaded l = load(db(), 1, kDay, kCassa);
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
        l = load(db(), 1, kDay, kCassa);
        QCOMPARE(l.datasaldo, kDay.addDays(-3));
        QCOMPARE(l.figures.fondoi, eur("280"));
        QCOMPARE(l.figures.fotocopie, Currency());
        // Today's stored closing gives back what was typed.
        l = load(db(), 2, kDay, kCassa);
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
        // The day's rows on the cash account count whatever their mark; rows
        // on other accounts do not, whatever their mark.
        const auto manual = [&](int number, const char* tipmov, int g, int c, int sub, const char* dare, const char* avere,
                                const QVariant& tipodoc = QVariant()) {
            insertRow(db(), u"pnota"_s,
                      {{u"codutente"_s, 1}, {u"tipoiva"_s, u" "_s}, {u"registro"_s, u"  "_s}, {u"datare"_s, kDay},
                       {u"codpnota"_s, number}, {u"nriga"_s, 1}, {u"tipmov"_s, QString::fromLatin1(tipmov)},
                       {u"gruppo"_s, g}, {u"conto"_s, c}, {u"sottoco"_s, sub},
                       {u"importod"_s, eur(dare).units()}, {u"importoa"_s, eur(avere).units()},
                       {u"tipodoc"_s, tipodoc}});
        };
        manual(1, "F", 12, 30, 1, "0", "12,50");
        manual(2, "E", 12, 30, 1, "7", "0");
        manual(3, "C", 12, 30, 1, "1000", "0", u"INCASSO"_s);   // a closing's own row
        manual(4, "C", 12, 10, 7, "0", "40");   // a customer's credit, no cash
        manual(5, "F", 40, 10, 3, "30", "0");   // a supplier's debit, no cash
        manual(6, "C", 12, 30, 2, "15", "0");   // the bank
        const Loaded l = load(db(), 1, kDay, kCassa);
        // Document 5 whole is not in the drawer: no registration of the day
        // put the instalment marked paid into the cash account. Document 6,
        // of another kind, is no publishing taking and takes nothing off.
        QCOMPARE(l.figures.fatture, eur("300"));
        QCOMPARE(l.figures.editoria, eur("300"));
        QCOMPARE(l.figures.pagamenti, eur("12,50"));
        QCOMPARE(l.figures.incassi, eur("7"));
    }

    // One registration of the day on a document of the day with one
    // instalment (12/30/1 the cash, 12/30/2 the bank, 12/10/3 the customer;
    // "*" the row that settled the instalment): the drawer takes what the
    // registration put into the cash account, up to what it settled.
    void oneRegistrationCountsItsCash_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pagato");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("fatture");
        QTest::addColumn<QString>("incassi");
        QTest::addColumn<QString>("pagamenti");
        QTest::addColumn<QString>("drawer");   // editoria - fatture + incassi - pagamenti
        QTest::newRow("part cash, part transfer")
            << u"36,40"_s << u"Si"_s << QStringList{u"D 12/30/1 10"_s, u"D 12/30/2 26,40"_s, u"A 12/10/3 36,40 *"_s}
            << u"26,40"_s << u"0,00"_s << u"0,00"_s << u"10,00"_s;
        QTest::newRow("cash with the change given")
            << u"20"_s << u"Si"_s << QStringList{u"D 12/30/1 50"_s, u"A 12/10/3 20 *"_s, u"A 12/30/1 30"_s}
            << u"0,00"_s << u"30,00"_s << u"30,00"_s << u"20,00"_s;
        QTest::newRow("cash for this and an older invoice")
            << u"20"_s << u"Si"_s << QStringList{u"D 12/30/1 50"_s, u"A 12/10/3 20 *"_s, u"A 12/10/3 30"_s}
            << u"0,00"_s << u"30,00"_s << u"0,00"_s << u"50,00"_s;
        // A credit note of the day, refunded in cash: out of the drawer once.
        QTest::newRow("credit note refunded in cash")
            << u"-15"_s << u"No"_s << QStringList{u"D 12/10/3 15"_s, u"A 12/30/1 15"_s} << u"-15,00"_s << u"0,00"_s
            << u"15,00"_s << u"-15,00"_s;
        QTest::newRow("credit note refunded as a negative collection")
            << u"-15"_s << u"Si"_s << QStringList{u"D 12/30/1 -15"_s, u"A 12/10/3 -15 *"_s} << u"0,00"_s << u"0,00"_s
            << u"0,00"_s << u"-15,00"_s;
        QTest::newRow("credit note refunded by transfer")
            << u"-15"_s << u"Si"_s << QStringList{u"D 12/30/2 -15"_s, u"A 12/10/3 -15 *"_s} << u"-15,00"_s << u"0,00"_s
            << u"0,00"_s << u"0,00"_s;
    }
    void oneRegistrationCountsItsCash()
    {
        QFETCH(QString, total);
        QFETCH(QString, pagato);
        QFETCH(QStringList, rows);
        const auto units = [](const QString& text) { return Currency::parse(text)->units(); };
        insertRow(db(), u"scadenze"_s,
                  {{u"codscadenza"_s, 1}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s}, {u"annopa"_s, 2024},
                   {u"numpa"_s, u"FA/9"_s.leftJustified(12)}, {u"nrata"_s, 1}, {u"codclifor"_s, 3},
                   {u"tipodoc"_s, u"FATTIMM"_s}, {u"codtipdoc"_s, u"FA"_s}, {u"datadocumento"_s, kDay},
                   {u"importo"_s, units(total)}, {u"timporto"_s, units(total)},
                   {u"impsal"_s, pagato == u"Si" ? units(total) : 0},
                   {u"saldare"_s, pagato == u"Si" ? 0 : units(total)}, {u"pagato"_s, pagato},
                   {u"tipo"_s, u"E"_s}});
        int nriga = 0;
        for (const QString& r : rows) {
            const QStringList f = r.split(u' ');
            const QStringList gcs = f[1].split(u'/');
            const qint64 amount = units(f[2]);
            const bool linked = f.size() > 3;
            insertRow(db(), u"pnota"_s,
                      {{u"codutente"_s, 1}, {u"tipoiva"_s, u" "_s}, {u"registro"_s, u"  "_s}, {u"datare"_s, kDay},
                       {u"codpnota"_s, 1}, {u"nriga"_s, ++nriga}, {u"gruppo"_s, gcs[0].toInt()},
                       {u"conto"_s, gcs[1].toInt()}, {u"sottoco"_s, gcs[2].toInt()}, {u"da"_s, f[0]},
                       {u"importod"_s, f[0] == u"D" ? amount : 0},
                       {u"importoa"_s, f[0] == u"A" ? amount : 0},
                       {u"numpa"_s, linked ? u"FA/9"_s : QString()}, {u"annopa"_s, linked ? 2024 : 0},
                       {u"codscadenza"_s, linked ? 1 : 0}, {u"nrata"_s, linked ? 1 : 0}});
        }
        const Loaded l = load(db(), 1, kDay, kCassa);
        QCOMPARE(l.figures.editoria, *Currency::parse(total));
        QTEST(l.figures.fatture.format(u"0.00"), "fatture");
        QTEST(l.figures.incassi.format(u"0.00"), "incassi");
        QTEST(l.figures.pagamenti.format(u"0.00"), "pagamenti");
        QTEST((l.figures.editoria - l.figures.fatture + l.figures.incassi - l.figures.pagamenti).format(u"0.00"),
              "drawer");
    }

    // The day's collections as the entry window writes them: money into the
    // cash account is a collection however it was typed and marked (the
    // window marks the rows with the class of the debit account, the cash
    // account's "E" after a "Salda", and a two-sided entry marks its first
    // row only); a customer's credit with no cash beside it is not.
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
        const Loaded l = load(db(), 1, kDay, kCassa);
        QCOMPARE(l.figures.incassi, eur("70"));     // 50 + 20: the 5 credited alone never reached the drawer
        QCOMPARE(l.figures.pagamenti, eur("30"));
        // Once registered, the closing's own rows (tipodoc "INCASSO") add nothing.
        Figures f = l.figures;
        f.data = kDay;
        registerOk(f);
        QCOMPARE(load(db(), 1, kDay, kCassa).figures.incassi, eur("70"));
    }

    // On the demo as a clerk goes through the windows' logic: the day's
    // second invoice (23,40 cash: the school's last discount, 10 %, on both
    // titles) made, the posting the due-date windows run
    // before they list, its instalment collected with "Salda" (the ledger
    // hands the journal's entry window what the instalment owes), and the
    // evening's closing. The demo's journal holds the float (+200,00), a
    // collection (+35,50) and a supplier paid in cash (-120,00); then a typed
    // partial collection of the first invoice, "Salda" of the rest of its
    // instalments and a second supplier paid in cash. Every figure against
    // the hand count.
    void theDemoDayAddsUp()
    {
        if (inst_->engine() != Engine::Sqlite) QSKIP("la demo vive su SQLite");
        QTemporaryDir dir;
        const Paths paths(dir.path());
        const int year = QDate::currentDate().year();
        App::createDemo(paths, u"demo"_s, year);
        std::unique_ptr<Database> client = Database::open(paths.controlDatabase());
        std::unique_ptr<Database> dati =
            Database::open(scalar(*client, u"SELECT database FROM società WHERE codute = 1"_s).toString());
        Database& d = *dati;
        const std::optional<CompanySettings> conti = loadCompanySettings(d, 1, SecretBox::forInstallation(paths));
        QVERIFY(conti);
        const Account cassa{conti->gruppo_cassa, conti->conto_cassa, qint32(conti->sottoconto_cassa), {}};
        QCOMPARE(u"%1/%2/%3"_s.arg(cassa.gruppo).arg(cassa.conto).arg(cassa.sottoco), u"12/30/1"_s);
        const QDate day = scalar(d, u"SELECT MAX(dataor) FROM fatte WHERE codutente = 1 AND anno = :a"_s, {{u"a"_s, year}})
                              .toDate();
        QVERIFY(day.isValid());
        // The demo's chart holds the closing's accounts, none of them the
        // cash or the bank the settings name.
        const auto named = [&](const Account& a) {
            return scalar(d, u"SELECT descrizione FROM pconti WHERE codutente = 1 AND gruppo = :g AND conto = :c "
                             "AND sottoco = :s AND stato = 'S'"_s,
                          {{u"g"_s, a.gruppo}, {u"c"_s, a.conto}, {u"s"_s, a.sottoco}})
                .toString()
                .trimmed();
        };
        const Accounts chart;
        QCOMPARE((QStringList{named(cassa), named(chart.fondo), named(chart.fotocopie), named(chart.editoria),
                              named(chart.stampe), named(chart.bancomat), named(chart.versamento),
                              named({conti->gruppo_banca, conti->conto_banca, qint32(conti->sottoconto_banca), {}})}),
                 (QStringList{u"CASSA CONTANTI"_s, u"FONDO CASSA"_s, u"INCASSI FOTOCOPIE"_s, u"INCASSI EDITORIA"_s,
                              u"INCASSI STAMPE"_s, u"INCASSI POS"_s, u"VERSAMENTI IN BANCA"_s, u"BANCA DI BOLOGNA C/C"_s}));
        // The demo's journal rows carry the mark the entry window gives them.
        QCOMPARE(marks(d), (QStringList{u"1 1 E"_s, u"1 2 -"_s, u"2 1 E"_s, u"2 2 -"_s, u"3 1 F"_s, u"3 2 -"_s}));

        // FA/2: a title of 12,00 and one of 14,00 to the school at its 10 %, cash.
        invoice(d, day, 3, 12, {{"9788804668237", "1"}, {"9788817106405", "1"}});
        Accounting::Posting::Parametri p;
        p.codutente = 1;
        p.anno = qint16(year);
        p.oggi = day;
        p.gruppo_bolli = conti->gruppo_bolli;
        p.gruppo_ricavi = conti->gruppo_ricavi;
        p.gruppo_trasporti = conti->gruppo_trasporti;
        const Accounting::Posting::Esito posted = Accounting::Posting::registra(d, p);
        QVERIFY2(posted.completo(), qPrintable(posted.messaggi.join(u'\n')));
        // FA/1 (2 x 12,00 less the school's 10 %: 21,60, on terms 2) in two instalments, FA/2 in one.
        QCOMPARE(owed(d, u"FA/1"_s), (QStringList{u"1 10,80 0,00 No"_s, u"2 10,80 0,00 No"_s}));
        QCOMPARE(owed(d, u"FA/2"_s), (QStringList{u"1 23,40 0,00 No"_s}));
        const Currency before = customerBalance(d, 3);

        QVERIFY(!salda(d, *conti, day, u"FA/2"_s, 1));
        QCOMPARE(owed(d, u"FA/2"_s), (QStringList{u"1 23,40 23,40 Si"_s}));
        QCOMPARE(customerBalance(d, 3), before - eur("23,40"));
        // The cash account's rows of the day: in 200,00 + 35,50 + 23,40, out 120,00.
        QCOMPARE(cashRows(d, day, cassa), (QStringList{u"1 200,00 0,00"_s, u"2 35,50 0,00"_s, u"3 0,00 120,00"_s,
                                                        u"4 23,40 0,00"_s}));
        Loaded l = load(d, 1, day, cassa);
        const Currency otherDocuments = l.figures.editoria - eur("45");   // the day's notes, posted as documents too
        QCOMPARE(l.figures.fondoi, Currency());
        QCOMPARE(l.figures.editoria - l.figures.fatture, eur("23,40"));   // FA/2 paid, FA/1 owed whole
        QCOMPARE(l.figures.fatture, eur("21,60") + otherDocuments);
        QCOMPARE(l.figures.incassi, eur("235,50"));   // the float and the collection; FA/2's 23,40 is in editoria
        QCOMPARE(l.figures.pagamenti, eur("120"));
        l.figures.fondof = eur("138,90");
        Totals t = Accounting::CashClosing::totals(l.figures);
        QCOMPARE(t.gtg, l.figures.editoria);
        QCOMPARE(t.saldocassa, eur("138,90"));   // CASSA CONTANTI
        QCOMPARE(t.differenza, Currency());

        // FA/1: 10,00 typed with its Nr.Partita, then "Salda" of what its
        // instalments still owe, and a supplier paid 20,00 in cash.
        QVERIFY(!save(d, day, "10", u"12/30/1"_s, u"12/10/3"_s, u"E"_s, u"FA/1"_s, qint16(year)));
        QCOMPARE(owed(d, u"FA/1"_s), (QStringList{u"1 10,80 10,00 No"_s, u"2 10,80 0,00 No"_s}));
        QVERIFY(!salda(d, *conti, day, u"FA/1"_s, 1));
        QVERIFY(!salda(d, *conti, day, u"FA/1"_s, 2));
        QCOMPARE(owed(d, u"FA/1"_s), (QStringList{u"1 10,80 10,80 Si"_s, u"2 10,80 10,80 Si"_s}));
        QCOMPARE(customerBalance(d, 3), before - eur("45"));
        QVERIFY(!save(d, day, "20", u"40/10/1"_s, u"12/30/1"_s, u"F"_s));
        l = load(d, 1, day, cassa);
        QCOMPARE(l.figures.editoria - l.figures.fatture, eur("45"));
        QCOMPARE(l.figures.fatture, otherDocuments);
        QCOMPARE(l.figures.incassi, eur("235,50"));   // 10,00 + 0,80 + 10,80 stay in editoria
        QCOMPARE(l.figures.pagamenti, eur("140"));
        l.figures.data = day;
        l.figures.fondof = eur("135");
        l.figures.versamento = eur("5");
        t = Accounting::CashClosing::totals(l.figures);
        QCOMPARE(t.saldocassa, eur("140,50"));   // 138,90 + 21,60 - 20,00
        QCOMPARE(t.differenza, eur("0,50"));
        // The day's cash journal before the closing: the journal's cash, in
        // 200,00 + 35,50 + 23,40 + 10,00 + 0,80 + 10,80, out 120,00 + 20,00;
        // the day's documents without amounts: CASSA CONTANTI, nothing typed.
        QCOMPARE(printedBalance(d, day, cassa), eur("140,50"));
        // Registered on the demo's chart (the descriptions the window shows),
        // the closing stores the same figures and its rows change nothing.
        Accounts a = accounts();
        a.cassa = cassa;
        for (Account* own : {&a.cassa, &a.fotocopie, &a.editoria, &a.stampe, &a.bancomat}) own->descrizione = named(*own);
        QVERIFY(registerClosing(d, 1, l.figures, a).ok());
        const auto s = stored(d, 1, day);
        QVERIFY(s);
        QCOMPARE(s->totals.saldocassa, eur("140,50"));
        QCOMPARE(s->totals.differenza, eur("0,50"));
        // Each entry of the closing on an account of the chart, its cash row
        // on the cash account, nothing on the bank; the rows described as
        // their accounts are (the float and the deposit by their captions).
        Query closing = run(d, u"SELECT p.nriga, p.gruppo, p.conto, p.sottoco, p.descrizione, c.descrizione AS nome "
                               "FROM pnota p LEFT JOIN pconti c ON c.codutente = p.codutente AND c.gruppo = p.gruppo "
                               "AND c.conto = p.conto AND c.sottoco = p.sottoco AND c.stato = 'S' "
                               "WHERE p.codutente = 1 AND p.datare = :d AND p.tipodoc = 'INCASSO' "
                               "ORDER BY p.codpnota, p.nriga"_s,
                           {{u"d"_s, day}});
        QStringList entries;
        while (closing.next())
            entries << u"%1 %2/%3/%4 %5%6"_s.arg(closing.integer(u"nriga"_s))
                           .arg(closing.integer(u"gruppo"_s))
                           .arg(closing.integer(u"conto"_s))
                           .arg(closing.integer(u"sottoco"_s))
                           .arg(closing.text(u"descrizione"_s).trimmed(),
                                closing.text(u"descrizione"_s).trimmed() == closing.text(u"nome"_s).trimmed()
                                    ? QString()
                                    : u" / "_s + closing.text(u"nome"_s).trimmed());
        closing.raw().finish();
        QCOMPARE(entries, (QStringList{u"1 12/30/8 Fondo Cassa Iniziale / FONDO CASSA"_s, u"2 12/30/1 CASSA CONTANTI"_s,
                                       u"1 12/30/2 INCASSI FOTOCOPIE"_s, u"2 12/30/1 CASSA CONTANTI"_s,
                                       u"1 12/30/3 INCASSI EDITORIA"_s, u"2 12/30/1 CASSA CONTANTI"_s,
                                       u"1 12/30/10 INCASSI STAMPE"_s, u"2 12/30/1 CASSA CONTANTI"_s,
                                       u"1 12/30/5 INCASSI POS"_s, u"2 12/30/1 CASSA CONTANTI"_s,
                                       u"1 12/30/7 Versamento / VERSAMENTI IN BANCA"_s, u"2 12/30/1 CASSA CONTANTI"_s}));
        Loaded again = load(d, 1, day, cassa);
        QCOMPARE(again.figures.incassi, eur("235,50"));
        QCOMPARE(again.figures.pagamenti, eur("140"));
        QCOMPARE(Accounting::CashClosing::totals(again.figures).saldocassa, eur("140,50"));
        // The print after the closing: the journal's cash as before, the
        // deposit's 5,00 out, the float and the publishing entries at 0:
        // CASSA CONTANTI less the deposit.
        QCOMPARE(printedBalance(d, day, cassa), eur("135,50"));

        // FA/3 (the title of 12,00 at the school's 10 %: 10,80), posted and
        // paid the same day by a transfer: "Salda" with the bank (the
        // settings' "Banca") in debit. The drawer is as it was.
        invoice(d, day, 3, 12, {{"9788804668237", "1"}});
        const Accounting::Posting::Esito third = Accounting::Posting::registra(d, p);
        QVERIFY2(third.completo(), qPrintable(third.messaggi.join(u'\n')));
        CompanySettings banca = *conti;
        banca.gruppo_cassa = conti->gruppo_banca;
        banca.conto_cassa = conti->conto_banca;
        banca.sottoconto_cassa = conti->sottoconto_banca;
        QVERIFY(!salda(d, banca, day, u"FA/3"_s, 1));
        QCOMPARE(owed(d, u"FA/3"_s), (QStringList{u"1 10,80 10,80 Si"_s}));
        l = load(d, 1, day, cassa);
        QCOMPARE(l.figures.editoria, otherDocuments + eur("55,80"));
        QCOMPARE(l.figures.editoria - l.figures.fatture, eur("45"));   // FA/3's 10,80 is in the bank
        QCOMPARE(l.figures.incassi, eur("235,50"));
        QCOMPARE(l.figures.pagamenti, eur("140"));
        QCOMPARE(Accounting::CashClosing::totals(l.figures).saldocassa, eur("140,50"));
    }

    // Customer 3's invoice FA/4 of 36,40 in two instalments of 18,20, the
    // drawer opened with 100,00: collected by a typed 10,00 (Nr.Partita
    // "FA/4") and two "Salda", the same day or the next, or not at all, in
    // cash or by a transfer to the bank (12/30/2) or a card booked on its
    // own account (12/30/5): each collection counted once, and only cash.
    void eachCollectionCountedOnce_data()
    {
        QTest::addColumn<int>("invoiceDay");      // days before the closing
        QTest::addColumn<bool>("collected");
        QTest::addColumn<QString>("typed");       // the account the typed 10,00 debits
        QTest::addColumn<QString>("debit");       // the account the two "Salda" debit
        QTest::addColumn<QString>("kind");        // the instalments' VAT kind
        QTest::addColumn<QString>("supplier");    // a supplier paid in cash ("" none)
        QTest::addColumn<QString>("editoria");
        QTest::addColumn<QString>("fatture");
        QTest::addColumn<QString>("incassi");
        QTest::addColumn<QString>("pagamenti");
        QTest::addColumn<QString>("saldo");
        const QString cash = u"12/30/1"_s, bank = u"12/30/2"_s, card = u"12/30/5"_s, e = u"E"_s;
        QTest::newRow("collected the same day") << 0 << true << cash << cash << e << QString() << u"36,40"_s
                                                << u"0,00"_s << u"0,00"_s << u"0,00"_s << u"136,40"_s;
        QTest::newRow("collected the next day") << 1 << true << cash << cash << e << QString() << u"0,00"_s
                                                << u"0,00"_s << u"36,40"_s << u"0,00"_s << u"136,40"_s;
        QTest::newRow("not collected") << 0 << false << cash << cash << e << QString() << u"36,40"_s << u"36,40"_s
                                       << u"0,00"_s << u"0,00"_s << u"100,00"_s;
        QTest::newRow("and a supplier paid in cash") << 0 << true << cash << cash << e << u"20"_s << u"36,40"_s
                                                     << u"0,00"_s << u"0,00"_s << u"20,00"_s << u"116,40"_s;
        QTest::newRow("by transfer the same day") << 0 << true << bank << bank << e << QString() << u"36,40"_s
                                                  << u"36,40"_s << u"0,00"_s << u"0,00"_s << u"100,00"_s;
        QTest::newRow("by transfer the next day") << 1 << true << bank << bank << e << QString() << u"0,00"_s
                                                  << u"0,00"_s << u"0,00"_s << u"0,00"_s << u"100,00"_s;
        QTest::newRow("by card on its account the same day") << 0 << true << card << card << e << QString()
                                                             << u"36,40"_s << u"36,40"_s << u"0,00"_s << u"0,00"_s
                                                             << u"100,00"_s;
        QTest::newRow("10,00 in cash, the rest by transfer") << 0 << true << cash << bank << e << QString()
                                                             << u"36,40"_s << u"26,40"_s << u"0,00"_s << u"0,00"_s
                                                             << u"110,00"_s;
        QTest::newRow("10,00 in cash, the rest by transfer, the next day")
            << 1 << true << cash << bank << e << QString() << u"0,00"_s << u"0,00"_s << u"10,00"_s << u"0,00"_s
            << u"110,00"_s;
        QTest::newRow("10,00 by transfer, the rest in cash") << 0 << true << bank << cash << e << QString()
                                                             << u"36,40"_s << u"10,00"_s << u"0,00"_s << u"0,00"_s
                                                             << u"126,40"_s;
        // A document of another kind is no publishing taking: its cash is a
        // collection, what it owes takes nothing off.
        QTest::newRow("another kind, collected the same day") << 0 << true << cash << cash << u"S"_s << QString()
                                                              << u"0,00"_s << u"0,00"_s << u"36,40"_s << u"0,00"_s
                                                              << u"136,40"_s;
        QTest::newRow("another kind, not collected") << 0 << false << cash << cash << u"S"_s << QString() << u"0,00"_s
                                                     << u"0,00"_s << u"0,00"_s << u"0,00"_s << u"100,00"_s;
    }
    void eachCollectionCountedOnce()
    {
        QFETCH(int, invoiceDay);
        QFETCH(bool, collected);
        QFETCH(QString, typed);
        QFETCH(QString, debit);
        QFETCH(QString, kind);
        QFETCH(QString, supplier);
        chart(1, 12, 30, 1, "E");
        chart(1, 12, 30, 2, "E");
        chart(1, 12, 30, 5, "E");
        chart(1, 12, 10, 3, "C");
        chart(1, 40, 10, 1, "F");
        Figures before;
        before.data = kDay.addDays(-5);
        before.fondoi = eur("100");
        before.fondof = eur("100");
        confirm(db(), 1, before);
        const QDate documentDay = kDay.addDays(-invoiceDay);
        for (int rata = 1; rata <= 2; ++rata)
            insertRow(db(), u"scadenze"_s,
                      {{u"codscadenza"_s, rata}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s}, {u"annopa"_s, 2024},
                       {u"numpa"_s, u"FA/4"_s.leftJustified(12)}, {u"nrata"_s, rata}, {u"codclifor"_s, 3},
                       {u"tipodoc"_s, u"FATTIMM"_s}, {u"codtipdoc"_s, u"FA"_s}, {u"datadocumento"_s, documentDay},
                       {u"datascadenza"_s, documentDay.addDays(30 * rata)}, {u"importo"_s, eur("18,20").units()},
                       {u"timporto"_s, eur("36,40").units()}, {u"impsal"_s, 0}, {u"saldare"_s, eur("18,20").units()},
                       {u"pagato"_s, u"No"_s}, {u"tipo"_s, kind}});
        if (collected) {
            QVERIFY(!save(db(), kDay, "10", typed, u"12/10/3"_s, u"E"_s, u"FA/4"_s, 2024));
            CompanySettings conti;
            conti.gruppo_cassa = qint16(debit.section(u'/', 0, 0).toInt());
            conti.conto_cassa = qint16(debit.section(u'/', 1, 1).toInt());
            conti.sottoconto_cassa = debit.section(u'/', 2, 2).toInt();
            conti.gruppo_clienti = 12;
            conti.conto_clienti = 10;
            conti.causale_incasso = 12;
            QVERIFY(!salda(db(), conti, kDay, u"FA/4"_s, 1));
            QVERIFY(!salda(db(), conti, kDay, u"FA/4"_s, 2));
            QCOMPARE(owed(db(), u"FA/4"_s), (QStringList{u"1 18,20 18,20 Si"_s, u"2 18,20 18,20 Si"_s}));
        }
        if (!supplier.isEmpty()) QVERIFY(!save(db(), kDay, supplier.toLatin1().constData(), u"40/10/1"_s, u"12/30/1"_s, u"F"_s));
        Loaded l = load(db(), 1, kDay, kCassa);
        QCOMPARE(l.figures.fondoi.format(u"0.00"), u"100,00"_s);
        QTEST(l.figures.editoria.format(u"0.00"), "editoria");
        QTEST(l.figures.fatture.format(u"0.00"), "fatture");
        QTEST(l.figures.incassi.format(u"0.00"), "incassi");
        QTEST(l.figures.pagamenti.format(u"0.00"), "pagamenti");
        l.figures.fondof = eur("136,40");
        const Totals t = Accounting::CashClosing::totals(l.figures);
        QTEST(t.saldocassa.format(u"0.00"), "saldo");
        QCOMPARE(t.differenza, t.saldocassa - eur("136,40"));
    }

    // "Conferma" of a day not yet stored at two workstations at once: the
    // row another workstation has just added (held until both wait) is
    // updated, no database error reaches either.
    void twoWorkstationsConfirmANewDay()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        Figures f[2] = {sample(), sample()};
        f[1].fotocopie = eur("70");
        const auto errors = atOnceHeld(
            inst_->address(), u"INSERT INTO cassab (codutente, data, registra) VALUES (1, DATE '2024-05-14', ' ')"_s,
            [&](Database& own, int which) { confirm(own, 1, f[which]); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(closingRows(), 1);
        const auto s = stored(db(), 1, kDay);
        QVERIFY(s->figures.fotocopie == eur("100") || s->figures.fotocopie == eur("70"));
        QCOMPARE(s->totals.gtg, s->figures.fotocopie + eur("250"));
        QCOMPARE(s->registra, u" "_s);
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
