// The turnover and purchase statistics runs and the ABC list's logic on both
// engines: a table of cases per run (sums rounded line by line, half to
// even; the derived values under their conditions; the invoice series; the
// period and title range; the lines left out), the refused dates, the
// workstation's rows, the run written whole or not at all, and the list's
// searches, totals and average-cost update.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "reports/statistiche.h"
#include "testinstallation.h"
#include "workstations.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// The two values of the postazione column: the runs under test work for kQui, while rows of kAltra
// are planted to prove that they are neither read nor removed.
const QString kQui = u"CASSA1"_s;
const QString kAltra = u"CASSA2"_s;

// Turns an amount written with a point into the integer the database stores, in ten-thousandths:
// "6.50" becomes "6,50" for the parser and then 65000. A text that does not parse gives the
// default Currency instead of an error, so a typo in a case shows up only as a wrong result.
QVariant importo(const QString& s)
{
    return QVariant(qlonglong(Currency::parse(QString(s).replace(u'.', u',')).value_or(Currency()).units()));
}

// Shows a stored amount as text for the expected lines. A null comes out as "-", which keeps "not
// computed" apart from a computed 0.00. Three decimals have their own format; any other count is
// shown with two.
QString valore(const Query& q, const QString& campo, int decimali)
{
    if (q.isNull(campo)) return u"-"_s;
    return q.currency(campo).rounded(decimali).format(decimali == 3 ? u"0.000" : u"0.00").replace(u',', u'.');
}

} // namespace

// Runs the statistics on a real test database. The helpers fatture, carichi and riga03 plant rows
// from short texts, the run under test fills stati01 or stati03, and righe01 and righe03 read the
// result back as one text line per title, so that a case is a list of input lines and a list of
// expected ones. Q_OBJECT in a .cpp file is why the .moc is included at the end.
class TestStatistiche : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The installation has to exist before it can say whether it is usable. A skip here makes
        // Qt Test skip all the tests of the class, so none of them checks again.
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        App::seedCompanyDatabase(inst_->db(), 1, u"LIBRERIA DI PROVA"_s);
    }
    // Qt Test calls this before each test and before each data row, so every case starts with
    // empty tables and may use the same document numbers again. The table articoli is not emptied:
    // tests that insert titles there need codes of their own, as TITA to TITD and TITE are.
    void init()
    {
        for (const QString& t : {u"fatte"_s, u"fatmo"_s, u"testaof"_s, u"ordinif"_s, u"stati01"_s, u"stati03"_s})
            run(db(), u"DELETE FROM "_s + t);
    }
    void cleanupTestCase() { inst_.reset(); }

    void fatturatoCasi_data();
    void fatturatoCasi();
    void fatturatoDataRifiutata_data();
    void fatturatoDataRifiutata();
    void fatturatoSenzaFatture();
    void avanzamento();
    void arrotondamenti_data();
    void arrotondamenti();
    void acquistiCasi_data();
    void acquistiCasi();
    void acquistiDataRifiutata();
    void acquistiErroreNonLasciaNulla();
    void ricercheAbc();
    void caltotSaltaQuantitaNulla();
    void aggiornaSoloTitoliElencati();
    void aggiornaAdueTerminali();

private:
    // Valid from initTestCase until cleanupTestCase, which destroys the installation.
    Database& db() { return inst_->db(); }

    // "serie numero data bflag1 codice quantita costof totrig [codutente]", one per line;
    // "codice:O" a line of that kind (a free copy), the kind empty otherwise.
    void fatture(const QStringList& righe)
    {
        // An invoice's head is inserted at the first line that names it. Date and bflag1 of later
        // lines with the same series, number and company are ignored, so they must repeat the
        // first line's values to be true to what is stored.
        QSet<QString> testate;
        // The row number runs on through the whole call and does not restart with each invoice.
        int bns = 0;
        for (const QString& r : righe) {
            const QStringList f = r.split(u' ');
            // The ninth field is optional; without it the invoice belongs to company 1.
            const qint16 ute = f.size() > 8 ? f[8].toShort() : 1;
            const QString chiave = f[0] + f[1] + QString::number(ute);
            if (!testate.contains(chiave)) {
                testate.insert(chiave);
                insertRow(db(), u"fatte"_s,
                          {{u"codutente"_s, ute}, {u"anno"_s, 2026}, {u"numero"_s, f[1].toInt()}, {u"codtipdoc"_s, f[0]},
                           {u"dataor"_s, QDate::fromString(f[2], u"yyyy-MM-dd"_s)}, {u"bflag1"_s, f[3]}});
            }
            // A quantity "-": a text row, as the runs write a note's reference.
            const bool testo = f[5] == u"-"_s;
            // "TITOLOA:O" splits into the code TITOLOA and the kind O. Without a colon the second
            // section is empty, and the kind is stored as null.
            const QString codice = f[4].section(u':', 0, 0);
            const QString tipo = f[4].section(u':', 1, 1);
            // Fields are split at blanks, so a blank code has to be written "_" and is turned back
            // here. The description ends with the invoice number, which lets a case tell from
            // "DESCR TITOLOA 3" which invoice the run took it from.
            insertRow(db(), u"fatmo"_s,
                      {{u"codute"_s, ute}, {u"bannoc"_s, 2026}, {u"bnumer"_s, f[1].toInt()}, {u"codtipdoc"_s, f[0]},
                       {u"bns"_s, ++bns}, {u"articoli"_s, QString(codice).replace(u'_', u' ')},
                       {u"bflag1"_s, tipo.isEmpty() ? QVariant() : QVariant(tipo)},
                       {u"descrizione"_s, u"DESCR "_s + codice + u" "_s + f[1]}, {u"unitam"_s, testo ? u"  "_s : u"PZ"_s},
                       {u"quantita"_s, testo ? QVariant() : QVariant(f[5].toInt())},
                       {u"costof"_s, testo ? QVariant() : importo(f[6])}, {u"totrig"_s, testo ? QVariant() : importo(f[7])},
                       {u"tipmov"_s, testo ? u"NO"_s : u"AR"_s}});
        }
    }

    // "numero data codice quantita costof totrig iva annobo", one per line.
    void carichi(const QStringList& righe)
    {
        // Company and year are fixed here, so the number alone identifies a load. As with the
        // invoices, the first line of a number sets its date.
        QSet<int> testate;
        int bns = 0;
        for (const QString& r : righe) {
            const QStringList f = r.split(u' ');
            const int numero = f[0].toInt();
            if (!testate.contains(numero)) {
                testate.insert(numero);
                insertRow(db(), u"testaof"_s,
                          {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero},
                           {u"dataor"_s, QDate::fromString(f[1], u"yyyy-MM-dd"_s)}});
            }
            // The one quantity of the case goes into both quantita and quanci. An iva written "_"
            // is stored as an empty text, because an empty field could not be told apart when
            // reading the case.
            insertRow(db(), u"ordinif"_s,
                      {{u"codutente"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, numero}, {u"bns"_s, ++bns},
                       {u"articoli"_s, f[2]}, {u"descrizione"_s, u"DESCR "_s + f[2] + u" "_s + f[0]},
                       {u"unitam"_s, u"PZ"_s}, {u"quantita"_s, f[3].toDouble()}, {u"quanci"_s, f[3].toDouble()},
                       {u"costof"_s, importo(f[4])},
                       {u"totrig"_s, importo(f[5])}, {u"iva"_s, f[6] == u"_"_s ? QString() : f[6]},
                       {u"annobo"_s, f[7].toInt()}});
        }
    }

    // Reads this workstation's turnover rows, sorted by code so that the comparison does not
    // depend on the order of insertion. The brackets make the padding of the code visible. Amounts
    // show two decimals, the unit values przven and cofart three.
    QStringList righe01()
    {
        QStringList out;
        Query q = run(db(), u"SELECT * FROM stati01 WHERE postazione = :p ORDER BY codart"_s, {{u"p"_s, kQui}});
        while (q.next())
            out << u"[%1] %2 qua=%3 valven=%4 valcos=%5 przven=%6 cofart=%7 ricarica=%8"_s.arg(
                       q.text(u"codart"_s), q.text(u"desart"_s), valore(q, u"qua"_s, 2), valore(q, u"valven"_s, 2),
                       valore(q, u"valcos"_s, 2), valore(q, u"przven"_s, 3), valore(q, u"cofart"_s, 3),
                       valore(q, u"ricarica"_s, 2));
        return out;
    }

    // The counterpart of righe01 for purchases. Here cofart is shown with two decimals and the
    // average cost cosmp with three. The workstation can be chosen, so that a test can also look
    // at the other one's rows.
    QStringList righe03(const QString& postazione = kQui)
    {
        QStringList out;
        Query q = run(db(), u"SELECT * FROM stati03 WHERE postazione = :p ORDER BY codart"_s, {{u"p"_s, postazione}});
        while (q.next())
            out << u"[%1] %2 cofart=%3 qua=%4 valven=%5 valcos=%6 przven=%7 cosmp=%8 ricarica=%9"_s.arg(
                       q.text(u"codart"_s), q.text(u"desart"_s), valore(q, u"cofart"_s, 2), valore(q, u"qua"_s, 2),
                       valore(q, u"valven"_s, 2), valore(q, u"valcos"_s, 2), valore(q, u"przven"_s, 3),
                       valore(q, u"cosmp"_s, 3), valore(q, u"ricarica"_s, 2));
        return out;
    }

    // Plants a row of the ABC list directly, without a run. Quantity, cost value and average cost
    // are variants because the tests need them null as well; valven is a text that goes through
    // importo. The code is padded to 15 characters, the width the runs write.
    void riga03(const QString& postazione, const QString& codart, const QString& desart, const QVariant& qua,
                const QVariant& valcos, const QVariant& cosmp, const QString& valven = u"0"_s)
    {
        insertRow(db(), u"stati03"_s,
                  {{u"postazione"_s, postazione}, {u"codart"_s, codart.leftJustified(15, u' ')}, {u"desart"_s, desart},
                   {u"qua"_s, qua}, {u"valcos"_s, valcos}, {u"cosmp"_s, cosmp}, {u"valven"_s, importo(valven)}});
    }

    std::unique_ptr<TestInstallation> inst_;
};

// Each case gives invoice lines, period, stato and the expected rows. In the free-copy case all
// four lines count for copies, 5 + 1 + 1 + 1 = 8, and for cost, 8 x 6.00 = 48.00, but only the
// plain line and the V line add their amount: 100 + 20 = 120. The average price is therefore 120 /
// 8 = 15.000 and ricarica (120 - 48) / 120 = 60.00.
void TestStatistiche::fatturatoCasi_data()
{
    QTest::addColumn<QStringList>("fatture");
    QTest::addColumn<QString>("dal");
    QTest::addColumn<QString>("al");
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QStringList>("attese");

    // Cost is 10 x 6.50 + 5 x 7.00 = 100.00 and the amount 152.50. Divided by 15 copies they give
    // cofart 6.667 and przven 10.167. The margin ricarica is a share of the amount, not of the
    // cost: 52.50 / 152.50 = 34.43 percent. The description is that of invoice 3.
    QTest::newRow("due fatture") << QStringList{u"F1 3 2026-02-01 1 TITOLOA 10 6.50 100.00"_s,
                                                u"F1 8 2026-03-01 1 TITOLOA 5 7.00 52.50"_s}
                                 << u"01/01/2026"_s << QString() << u" "_s
                                 << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 qua=15.00 valven=152.50 valcos=100.00 "
                                                "przven=10.167 cofart=6.667 ricarica=34.43"_s};
    // A same-numbered invoice of another series, outside the period: its line is its own.
    QTest::newRow("serie") << QStringList{u"F1 3 2026-02-01 1 TITOLOA 10 6.50 100.00"_s,
                                          u"B1 3 2025-02-01 1 TITOLOA 5 7.00 52.50"_s}
                           << u"01/01/2026"_s << QString() << u" "_s
                           << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 qua=10.00 valven=100.00 valcos=65.00 "
                                          "przven=10.000 cofart=6.500 ricarica=35.00"_s};
    // With both invoices in the period, the same number in two series must still give two separate
    // lines: 10 + 5 copies, neither lost nor counted twice.
    QTest::newRow("serie nel periodo") << QStringList{u"F1 3 2026-02-01 1 TITOLOA 10 6.50 100.00"_s,
                                                      u"B1 3 2026-02-01 1 TITOLOA 5 7.00 52.50"_s}
                                       << QString() << QString() << u" "_s
                                       << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 qua=15.00 valven=152.50 "
                                                      "valcos=100.00 przven=10.167 cofart=6.667 ricarica=34.43"_s};
    // Without dates the period is open at both ends, so 2019 counts along with 2026. The 7 copies
    // belong to company 2 and stay out.
    QTest::newRow("senza date, solo la societa")
        << QStringList{u"F1 1 2019-05-05 1 TITOLOA 1 1.00 2.00"_s, u"F1 2 2026-12-31 1 TITOLOA 1 1.00 2.00"_s,
                       u"F1 3 2026-01-01 1 TITOLOA 7 1.00 2.00 2"_s}
        << QString() << QString() << u" "_s
        << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=2.00 valven=4.00 valcos=2.00 przven=2.000 cofart=1.000 "
                       "ricarica=50.00"_s};
    // Both ends of the period are included: of 1, 2, 4 and 8 copies only 2 + 4 remain. The
    // different quantities show which invoice was wrongly taken if the sum is off. The dates also
    // check that one-digit days and two-digit years are accepted. Selling 6.00 of cost for 4.00
    // gives a negative margin.
    QTest::newRow("periodo chiuso") << QStringList{u"F1 1 2026-01-31 1 TITOLOA 1 1.00 2.00"_s,
                                                   u"F1 2 2026-02-01 1 TITOLOA 2 1.00 2.00"_s,
                                                   u"F1 3 2026-02-28 1 TITOLOA 4 1.00 2.00"_s,
                                                   u"F1 4 2026-03-01 1 TITOLOA 8 1.00 2.00"_s}
                                    << u"1/2/2026"_s << u"28/02/26"_s << u" "_s
                                    << QStringList{u"[TITOLOA        ] DESCR TITOLOA 2 qua=6.00 valven=4.00 valcos=6.00 "
                                                   "przven=0.667 cofart=1.000 ricarica=-50.00"_s};
    // A code of 13 characters is padded with two blanks to the width of 15.
    QTest::newRow("13 caratteri") << QStringList{u"F1 1 2026-02-01 1 9788804668237 1 1.00 2.00"_s}
                                  << QString() << QString() << u" "_s
                                  << QStringList{u"[9788804668237  ] DESCR 9788804668237 1 qua=1.00 valven=2.00 "
                                                 "valcos=1.00 przven=2.000 cofart=1.000 ricarica=50.00"_s};
    // Copies cancel out, 3 - 3, but 9.00 - 6.00 leaves an amount. The values per copy cannot be
    // divided by zero and stay null, while the margin depends only on the amount: (3 - 0) / 3 =
    // 100.
    QTest::newRow("quantita a zero") << QStringList{u"F1 1 2026-02-01 1 TITOLOA 3 1.00 9.00"_s,
                                                    u"F1 2 2026-02-02 1 TITOLOA -3 1.00 -6.00"_s}
                                     << QString() << QString() << u" "_s
                                     << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=0.00 valven=3.00 "
                                                    "valcos=0.00 przven=- cofart=- ricarica=100.00"_s};
    // The opposite case: with copies but no amount the values per copy exist, 0 / 2 and 2 / 2, and
    // it is the margin that stays null, since the amount is its divisor.
    QTest::newRow("ricavo zero") << QStringList{u"F1 1 2026-02-01 1 TITOLOA 2 1.00 0.00"_s}
                                 << QString() << QString() << u" "_s
                                 << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=2.00 valven=0.00 valcos=2.00 "
                                                "przven=0.000 cofart=1.000 ricarica=-"_s};
    // Two exact ties that go to the even cent, one down and one up. Rounding half up would give
    // 1.13 for the first, so TITOLOA is the line that tells the two rules apart.
    QTest::newRow("meta al pari") << QStringList{u"F1 1 2026-02-01 1 TITOLOA 1 0.00 1.125"_s,
                                                 u"F1 1 2026-02-01 1 TITOLOB 1 0.00 1.135"_s}
                                  << QString() << QString() << u" "_s
                                  << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=1.00 valven=1.12 valcos=0.00 "
                                                 "przven=1.120 cofart=0.000 ricarica=100.00"_s,
                                                 u"[TITOLOB        ] DESCR TITOLOB 1 qua=1.00 valven=1.14 valcos=0.00 "
                                                 "przven=1.140 cofart=0.000 ricarica=100.00"_s};
    // A note's reference row and a text row are no titles: nothing for the blank code.
    QTest::newRow("righe di testo") << QStringList{u"F1 1 2026-02-01 1 _ - - -"_s, u"F1 1 2026-02-01 1 TITOLOA 1 1.00 2.00"_s,
                                                   u"F1 1 2026-02-01 1 _ - - -"_s}
                                    << QString() << QString() << u" "_s
                                    << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=1.00 valven=2.00 valcos=1.00 "
                                                   "przven=2.000 cofart=1.000 ricarica=50.00"_s};
    // What was sold is what made the taxable amount: a free copy and a goods
    // discount add their copies and cost, not their amount.
    QTest::newRow("omaggi e sconto merce")
        << QStringList{u"F1 1 2026-02-01 1 TITOLOA 5 6.00 100.00"_s, u"F1 1 2026-02-01 1 TITOLOA:O 1 6.00 20.00"_s,
                       u"F1 1 2026-02-01 1 TITOLOA:S 1 6.00 20.00"_s, u"F1 1 2026-02-01 1 TITOLOA:V 1 6.00 20.00"_s}
        << QString() << QString() << u" "_s
        << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=8.00 valven=120.00 valcos=48.00 przven=15.000 "
                       "cofart=6.000 ricarica=60.00"_s};
    // A stato of "1" keeps the invoices whose bflag1 is 1. The two invoices differ in quantity, so
    // the result shows which was taken.
    QTest::newRow("listino") << QStringList{u"F1 1 2026-02-01 1 TITOLOA 1 1.00 2.00"_s,
                                            u"F1 2 2026-02-01 2 TITOLOA 2 1.00 2.00"_s}
                             << QString() << QString() << u"1"_s
                             << QStringList{u"[TITOLOA        ] DESCR TITOLOA 1 qua=1.00 valven=2.00 valcos=1.00 "
                                            "przven=2.000 cofart=1.000 ricarica=50.00"_s};
    // Amount and cost are equal here, so the margin is a computed 0.00 and not the "-" of a
    // missing one.
    QTest::newRow("fuori listino") << QStringList{u"F1 1 2026-02-01 1 TITOLOA 1 1.00 2.00"_s,
                                                  u"F1 2 2026-02-01 2 TITOLOA 2 1.00 2.00"_s}
                                   << QString() << QString() << u"2"_s
                                   << QStringList{u"[TITOLOA        ] DESCR TITOLOA 2 qua=2.00 valven=2.00 valcos=2.00 "
                                                  "przven=1.000 cofart=1.000 ricarica=0.00"_s};
}

void TestStatistiche::fatturatoCasi()
{
    QFETCH(QStringList, fatture);
    QFETCH(QString, dal);
    QFETCH(QString, al);
    QFETCH(QString, stato);
    QFETCH(QStringList, attese);
    // The fetched variable has the same name as the method and hides it, hence this->.
    this->fatture(fatture);
    // Rows a previous run of this workstation left go; another workstation's stay.
    run(db(), u"INSERT INTO stati01 (postazione, codart, qua) VALUES (:p, 'VECCHIO', 1), (:a, 'ALTRO', 1)"_s,
        {{u"p"_s, kQui}, {u"a"_s, kAltra}});
    SceltaFatturato s{1, kQui, dal, al, stato};
    const EsitoStatistica e = fatturato(db(), s);
    QVERIFY(!e.refusal);
    QCOMPARE(righe01(), attese);
    // The count the run reports must agree with the rows it wrote.
    QCOMPARE(e.titoli, attese.size());
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM stati01 WHERE postazione = :a"_s, {{u"a"_s, kAltra}}).toInt(), 1);
}

// A date of six digits without separators, a word, and a day that is not in the calendar. The last
// one has a valid start, which proves that the end date is checked as well.
void TestStatistiche::fatturatoDataRifiutata_data()
{
    QTest::addColumn<QString>("dal");
    QTest::addColumn<QString>("al");
    QTest::newRow("sei cifre") << u"150324"_s << QString();
    QTest::newRow("parola") << u"oggi"_s << QString();
    QTest::newRow("al non valida") << u"01/01/2026"_s << u"31/02/2026"_s;
}

// A refused date must stop the run before it touches the table. The invoice planted here would
// give a row for TITOLOA if the run went on, and the old VECCHIO row would be gone.
void TestStatistiche::fatturatoDataRifiutata()
{
    QFETCH(QString, dal);
    QFETCH(QString, al);
    fatture({u"F1 1 2026-02-01 1 TITOLOA 1 1.00 2.00"_s});
    // 10000 units are one copy, shown as qua=1.00 in the comparison below.
    run(db(), u"INSERT INTO stati01 (postazione, codart, qua) VALUES (:p, 'VECCHIO', 10000)"_s, {{u"p"_s, kQui}});
    const EsitoStatistica e = fatturato(db(), {1, kQui, dal, al, u" "_s});
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kDataErrata);
    QCOMPARE(e.refusal->style, int(Msg::Information));
    // The rows are as they were: nothing recomputed.
    QCOMPARE(righe01(), QStringList{u"[VECCHIO]  qua=1.00 valven=- valcos=- przven=- cofart=- ricarica=-"_s});
}

// Unlike a refused date, a valid period without invoices still clears this workstation's old rows:
// the run answers kNessunMovimento and leaves the table empty, so no stale list remains. The only
// invoice is dated 2025, before the start of the period.
void TestStatistiche::fatturatoSenzaFatture()
{
    fatture({u"F1 1 2025-02-01 1 TITOLOA 1 1.00 2.00"_s});
    run(db(), u"INSERT INTO stati01 (postazione, codart, qua) VALUES (:p, 'VECCHIO', 10000)"_s, {{u"p"_s, kQui}});
    const EsitoStatistica e = fatturato(db(), {1, kQui, u"01/01/2026"_s, QString(), u" "_s});
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kNessunMovimento);
    QCOMPARE(righe01(), QStringList());
}

// The progress value goes up to 50000 in as many steps as were announced, with fractions cut off:
// for three steps 16666, 33333, 50000. Steps beyond the announced number start over from the first
// value instead of passing 50000; with a single step every call therefore reports 50000.
void TestStatistiche::avanzamento()
{
    QList<int> visti;
    Avanzamento uno(1, [&](int v) { visti << v; });
    uno.passo();
    uno.passo();
    QCOMPARE(visti, (QList<int>{50000, 50000}));
    visti.clear();
    Avanzamento tre(3, [&](int v) { visti << v; });
    for (int i = 0; i < 5; ++i) tre.passo();
    QCOMPARE(visti, (QList<int>{16666, 33333, 50000, 16666, 33333}));
}

void TestStatistiche::arrotondamenti_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("decimali");
    QTest::addColumn<QString>("quoziente");
    QTest::newRow("100/15") << u"100"_s << u"15"_s << 3 << u"6.667"_s;
    QTest::newRow("pari giu") << u"1.125"_s << u"1"_s << 2 << u"1.12"_s;
    QTest::newRow("pari su") << u"1.135"_s << u"1"_s << 2 << u"1.14"_s;
    // Ties go to the even digit on the negative side too: -1.125 gives -1.12, not -1.13.
    QTest::newRow("negativo") << u"-1.125"_s << u"1"_s << 2 << u"-1.12"_s;
    QTest::newRow("terzi") << u"10"_s << u"3"_s << 3 << u"3.333"_s;
}

void TestStatistiche::arrotondamenti()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, decimali);
    QFETCH(QString, quoziente);
    // The parse result is used without a check, so only well-formed numbers may be passed.
    const auto c = [](const QString& s) { return *Currency::parse(QString(s).replace(u'.', u',')); };
    // The full name is needed because the fetched variable quoziente hides the function.
    // toPlainText drops trailing zeros, which is why a rounded 0.00 is expected as "0" further
    // down.
    QCOMPARE(Reports::Statistiche::quoziente(c(a), c(b), decimali).toPlainText(), quoziente);
    // A product of two four-decimal values, rounded once: 0.0025 x 2 = 0.005 -> 0.00; 0.0075 x 2 = 0.015 -> 0.02.
    QCOMPARE(prodotto(c(u"0.0025"_s), c(u"2"_s), 2).toPlainText(), u"0"_s);
    QCOMPARE(prodotto(c(u"0.0075"_s), c(u"2"_s), 2).toPlainText(), u"0.02"_s);
}

// Purchases take a range of codes besides the period. In the results cofart is the cost of one
// load line, whereas cosmp is the average, the cost value divided by the copies; in the turnover
// rows it is cofart that holds the average.
void TestStatistiche::acquistiCasi_data()
{
    QTest::addColumn<QStringList>("carichi");
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QStringList>("attese");
    // Load 8 is inserted first, yet description and cofart 6.50 come from load 3, so the order of
    // insertion does not decide. The average is (10 x 6.50 + 5 x 7.00) / 15 = 6.667, and the
    // margin (106.25 - 100) / 106.25 = 5.88.
    QTest::newRow("due carichi") << QStringList{u"8 2026-03-01 TITOLOA 5 7.00 36.25 04 0"_s,
                                                u"3 2026-02-01 TITOLOA 10 6.50 70.00 04 0"_s}
                                 << QString() << QString()
                                 << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 cofart=6.50 qua=15.00 valven=106.25 "
                                                "valcos=100.00 przven=7.083 cosmp=6.667 ricarica=5.88"_s};
    // TITOLOB has no copies, no amounts and a blank iva; TITOLOC has a year in annobo. Neither
    // gets a row, not even an empty one.
    QTest::newRow("righe escluse") << QStringList{u"3 2026-02-01 TITOLOA 10 6.50 70.00 04 0"_s,
                                                  u"3 2026-02-01 TITOLOB 0 0.00 0.00 _ 0"_s,
                                                  u"3 2026-02-01 TITOLOC 4 0.00 10.00 04 2025"_s}
                                   << QString() << QString()
                                   << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 cofart=6.50 qua=10.00 "
                                                  "valven=70.00 valcos=65.00 przven=7.000 cosmp=6.500 ricarica=7.14"_s};
    // Three titles with 1, 2 and 3 copies at the same amount, shared by the range cases below.
    const QStringList tre{u"3 2026-02-01 TITOLOA 1 1.00 2.00 04 0"_s, u"3 2026-02-01 TITOLOB 2 1.00 2.00 04 0"_s,
                          u"3 2026-02-01 TITOLOC 3 1.00 2.00 04 0"_s};
    const QString b = u"[TITOLOB        ] DESCR TITOLOB 3 cofart=1.00 qua=2.00 valven=2.00 valcos=2.00 przven=1.000 "
                      "cosmp=1.000 ricarica=0.00"_s;
    const QString c = u"[TITOLOC        ] DESCR TITOLOC 3 cofart=1.00 qua=3.00 valven=2.00 valcos=3.00 przven=0.667 "
                      "cosmp=1.000 ricarica=-50.00"_s;
    // Equal ends select exactly one title, and the padding blanks of the list's codes do no harm.
    QTest::newRow("da e a uguali") << tre << u"TITOLOB        "_s << u"TITOLOB        "_s << QStringList{b};
    // An empty upper end leaves the range open, so TITOLOC follows.
    QTest::newRow("solo da") << tre << u"TITOLOB"_s << QString() << QStringList{b, c};
    // A leading blank is kept as part of the bound. It sorts before the letters, so the range
    // begins ahead of TITOLOA and takes it in as well.
    QTest::newRow("da con blank") << tre << u" TITOLOB"_s << u"TITOLOB"_s
                                  << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 cofart=1.00 qua=1.00 valven=2.00 "
                                                 "valcos=1.00 przven=2.000 cosmp=1.000 ricarica=50.00"_s,
                                                 b};
    // Here the return also cancels the amount, so the margin has no divisor either and all three
    // derived values are null.
    QTest::newRow("quantita a zero") << QStringList{u"3 2026-02-01 TITOLOA 2 1.00 2.00 04 0"_s,
                                                    u"4 2026-02-01 TITOLOA -2 1.00 -2.00 04 0"_s}
                                     << QString() << QString()
                                     << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 cofart=1.00 qua=0.00 valven=0.00 "
                                                    "valcos=0.00 przven=- cosmp=- ricarica=-"_s};
    // With an amount of zero the price per copy is a real 0.000 and the average cost 3.00 / 2 =
    // 1.500; only the margin is null.
    QTest::newRow("valore zero") << QStringList{u"3 2026-02-01 TITOLOA 2 1.50 0.00 04 0"_s} << QString() << QString()
                                 << QStringList{u"[TITOLOA        ] DESCR TITOLOA 3 cofart=1.50 qua=2.00 valven=0.00 "
                                                "valcos=3.00 przven=0.000 cosmp=1.500 ricarica=-"_s};
}

void TestStatistiche::acquistiCasi()
{
    QFETCH(QStringList, carichi);
    QFETCH(QString, da);
    QFETCH(QString, a);
    QFETCH(QStringList, attese);
    this->carichi(carichi);
    // A row of the other workstation, which has to survive the run.
    riga03(kAltra, u"ALTRO"_s, u"ALTRO"_s, importo(u"1"_s), importo(u"1"_s), importo(u"1"_s));
    SceltaAcquisti s{1, kQui, u"01/01/2001"_s, QString(), da, a};
    const EsitoStatistica e = acquisti(db(), s);
    QVERIFY(!e.refusal);
    QCOMPARE(righe03(), attese);
    QCOMPARE(righe03(kAltra).size(), 1);
    // The outcome carries the period as it was read: the start as a date, the empty end as an
    // invalid one.
    QCOMPARE(e.data_dal, QDate(2001, 1, 1));
    QVERIFY(!e.data_al.isValid());
}

// Two different refusals: a start that is no date, and a good one that lies after every load. The
// message tells them apart.
void TestStatistiche::acquistiDataRifiutata()
{
    carichi({u"3 2026-02-01 TITOLOA 10 6.50 70.00 04 0"_s});
    const EsitoStatistica e = acquisti(db(), {1, kQui, u"ieri"_s, QString(), QString(), QString()});
    QVERIFY(e.refusal);
    QCOMPARE(e.refusal->message, kDataErrata);
    QCOMPARE(righe03(), QStringList());
    const EsitoStatistica f = acquisti(db(), {1, kQui, u"01/01/2027"_s, QString(), QString(), QString()});
    QCOMPARE(f.refusal->message, kNessunMovimento);
}

// A run that fails while writing must leave the earlier list as it was. The first run gives one
// row; then a second load is added, which would give a second row, and a column is renamed so that
// the next run meets a database error.
void TestStatistiche::acquistiErroreNonLasciaNulla()
{
    carichi({u"3 2026-02-01 TITOLOA 10 6.50 70.00 04 0"_s});
    QVERIFY(!acquisti(db(), {1, kQui, QString(), QString(), QString(), QString()}).refusal);
    const QStringList prima = righe03();
    QCOMPARE(prima.size(), 1);
    carichi({u"4 2026-02-01 TITOLOB 10 6.50 70.00 04 0"_s});
    db().execute(u"ALTER TABLE stati03 RENAME COLUMN ricarica TO ricarica_x"_s);
    bool fallita = false;
    try {
        acquisti(db(), {1, kQui, QString(), QString(), QString(), QString()});
    } catch (const DbError& e) {
        fallita = true;
        QVERIFY(!e.fullText().isEmpty());
    }
    // The column gets its name back before the checks that follow, because a failed QVERIFY leaves
    // the function at once and the later tests would find the table changed.
    db().execute(u"ALTER TABLE stati03 RENAME COLUMN ricarica_x TO ricarica"_s);
    QVERIFY(fallita);
    // The old row must be back too: a run replaces the workstation's rows, so its removal has to
    // be undone together with the failed writing.
    QCOMPARE(righe03(), prima);
}

// A search does not filter for matches: it lists from the searched value onward in the order of
// the chosen column. NUVOLA belongs to the other workstation and would fall between NOTTE and
// ZETA, so it would show up in the results if the workstation were ignored.
void TestStatistiche::ricercheAbc()
{
    for (const QString& d : {u"ALFA"_s, u"M"_s, u"MARE"_s, u"NOTTE"_s, u"ZETA"_s, u"L'ALBA"_s, u"L'ORO"_s})
        riga03(kQui, d.left(5), d, importo(u"1"_s), importo(u"2"_s), importo(u"2"_s));
    riga03(kAltra, u"ALTRO"_s, u"NUVOLA"_s, importo(u"1"_s), importo(u"2"_s), importo(u"2"_s));
    const auto descrizioni = [this](const QueryAbc& q) {
        QStringList out;
        for (const RigaAbc& r : righeAbc(db(), q)) out << r.Descrizione;
        return out;
    };
    QCOMPARE(descrizioni(queryRicerca(kQui, u"desart"_s, u"M"_s)),
             (QStringList{u"M"_s, u"MARE"_s, u"NOTTE"_s, u"ZETA"_s}));
    QCOMPARE(descrizioni(queryRicerca(kQui, u"desart"_s, u"L'O"_s)),
             (QStringList{u"L'ORO"_s, u"M"_s, u"MARE"_s, u"NOTTE"_s, u"ZETA"_s}));
    // The whole text is one search value that sorts between "Z" and "ZETA". If its quotes ended
    // the value, the condition would hold for all rows and ZETA would not be alone.
    QCOMPARE(descrizioni(queryRicerca(kQui, u"desart"_s, u"Z' OR '1'='1"_s)), (QStringList{u"ZETA"_s}));
    // The codes are the first five letters of the descriptions, so a search by code can start from
    // part of one.
    QCOMPARE(descrizioni(queryRicerca(kQui, u"codart"_s, u"NOTT"_s)), (QStringList{u"NOTTE"_s, u"ZETA"_s}));
    QCOMPARE(descrizioni(queryAbc(kQui, u"A"_s)).first(), u"ALFA"_s);
    // The full list has the seven rows planted for this workstation, without NUVOLA.
    QCOMPARE(descrizioni(queryAbc(kQui, u"A"_s)).size(), 7);
}

// A row without a quantity is left out of both totals, its value included: copies 3 + 1234 = 1237
// and value 10.50 + 1000 = 1010.50, without the 99 of row B. The totals are texts with a point
// between thousands, the copies without decimals.
void TestStatistiche::caltotSaltaQuantitaNulla()
{
    riga03(kQui, u"A"_s, u"A"_s, importo(u"3"_s), importo(u"10.50"_s), importo(u"3.5"_s), u"20"_s);
    // A null that still carries its integer type, so it is bound as a missing number.
    riga03(kQui, u"B"_s, u"B"_s, QVariant(QMetaType::fromType<qlonglong>()), importo(u"99"_s), importo(u"1"_s), u"30"_s);
    riga03(kQui, u"C"_s, u"C"_s, importo(u"1234"_s), importo(u"1000"_s), importo(u"1"_s), u"10"_s);
    const QList<RigaAbc> r = righeAbc(db(), queryAbc(kQui, u"V"_s));
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].Codice, u"B              "_s);   // by value of the load lines, highest first
    const TotaliAbc t = caltot(r);
    QCOMPARE(t.totcow, u"1.237"_s);
    QCOMPARE(t.totscw, u"1.010,50"_s);
    // No rows give an empty text, not a "0".
    QCOMPARE(caltot({}).totcow, QString());
    // The same totals summed by the database, over this workstation's rows only.
    riga03(kAltra, u"A"_s, u"A"_s, importo(u"500"_s), importo(u"500"_s), importo(u"1"_s));
    // The database version must agree with the one over the list. The 500 copies of the other
    // workstation, just planted, would show in either total.
    QCOMPARE(caltot(db(), kQui).totcow, t.totcow);
    QCOMPARE(caltot(db(), kQui).totscw, t.totscw);
    run(db(), u"DELETE FROM stati03 WHERE postazione = :p"_s, {{u"p"_s, kQui}});
    QCOMPARE(caltot(db(), kQui).totcow, QString());
    QCOMPARE(caltot(db(), kQui).totscw, QString());
}

// Writing the average costs touches only titles that are in the list passed in, have an average
// cost there and exist in articoli. Each title starts with 3 copies at 9.00, worth 27.00, so an
// untouched one is easy to recognise.
void TestStatistiche::aggiornaSoloTitoliElencati()
{
    for (const QString& c : {u"TITA"_s, u"TITB"_s, u"TITC"_s, u"TITD"_s})
        insertRow(db(), u"articoli"_s,
                  {{u"codart"_s, c}, {u"desart"_s, c}, {u"cosmp"_s, importo(u"9"_s)}, {u"qgia"_s, 3},
                   {u"valgia"_s, importo(u"27"_s)}});
    riga03(kQui, u"TITA"_s, u"A"_s, importo(u"1"_s), importo(u"1"_s), importo(u"1.234"_s));
    riga03(kQui, u"TITB"_s, u"B"_s, importo(u"1"_s), importo(u"1"_s), QVariant(QMetaType::fromType<qlonglong>()));
    riga03(kQui, u"TITC"_s, u"C"_s, importo(u"1"_s), importo(u"1"_s), importo(u"5"_s));
    riga03(kQui, u"NOSUCH"_s, u"D"_s, importo(u"1"_s), importo(u"1"_s), importo(u"5"_s));
    // The list after a search from "B": B (no average cost), C, D (no title); A is not listed.
    const QList<RigaAbc> r = righeAbc(db(), queryRicerca(kQui, u"desart"_s, u"B"_s));
    QCOMPARE(r.size(), 3);
    // Three rows are passed but one is counted: TITB has no average cost and NOSUCH has no title,
    // so neither counts as written.
    QCOMPARE(aggiorna(db(), r), 1);
    const auto cosmp = [this](const QString& c) {
        return Currency::fromUnits(scalar(db(), u"SELECT cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, c}}).toLongLong())
            .toPlainText();
    };
    QCOMPARE(cosmp(u"TITA"_s), u"9"_s);   // not listed
    QCOMPARE(cosmp(u"TITB"_s), u"9"_s);   // no average cost: kept
    QCOMPARE(cosmp(u"TITC"_s), u"5"_s);
    // TITD exists as a title but has no row in the list at all.
    QCOMPARE(cosmp(u"TITD"_s), u"9"_s);
    // The copies in stock take the new average cost; the others keep their value.
    const auto valgia = [this](const QString& c) {
        return Currency::fromUnits(scalar(db(), u"SELECT valgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, c}}).toLongLong())
            .toPlainText();
    };
    // 3 copies x 5.00; the value is worked out anew and not adjusted from the old 27.00.
    QCOMPARE(valgia(u"TITC"_s), u"15"_s);
    QCOMPARE(valgia(u"TITB"_s), u"27"_s);
}

// No window or font is needed here, so the tests run with the plain core application.
QTEST_GUILESS_MAIN(TestStatistiche)
// Two workstations writing the ABC list's costs over one title at once: each
// UPDATE works out the value from the stock as the row stands once the
// other's is committed, so the last cost written stands with its value.
void TestStatistiche::aggiornaAdueTerminali()
{
    if (inst_->engine() != Engine::Postgres) QSKIP("two workstations at once: PostgreSQL only");
    insertRow(db(), u"articoli"_s,
              {{u"codart"_s, u"TITE"_s}, {u"desart"_s, u"TITE"_s}, {u"cosmp"_s, importo(u"9"_s)}, {u"qgia"_s, 3},
               {u"valgia"_s, importo(u"27"_s)}});
    // Each of the two writers fills only its own element, so the counts do not interfere.
    int scritti[2] = {0, 0};
    // SELECT ... FOR UPDATE locks the title's row in PostgreSQL: an UPDATE of that row waits until
    // the transaction holding the lock ends, which makes the two writers meet on the same row.
    const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM articoli WHERE codart = 'TITE' FOR UPDATE"_s,
                                   [&](Database& own, int which) {
                                       RigaAbc r;
                                       r.Codice = u"TITE"_s;
                                       r.Costo_MP = Currency::fromWhole(which == 0 ? 2 : 5);
                                       scritti[which] = aggiorna(own, {r});
                                   });
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
    // Each writer must have updated the title once; a writer that found no row would make the sum
    // smaller.
    QCOMPARE(scritti[0] + scritti[1], 2);
    Query q = run(db(), u"SELECT cosmp, valgia FROM articoli WHERE codart = 'TITE'"_s);
    QVERIFY(q.next());
    const qint64 cosmp = q.integer(u"cosmp"_s);
    // Which writer comes last is not fixed, so either cost is right: 2.00 is 20000 units and 5.00
    // is 50000.
    QVERIFY2(cosmp == 20000 || cosmp == 50000, qPrintable(QString::number(cosmp)));
    // Whatever the order, cost and value must come from the same writer: 60000 units with 20000,
    // or 150000 with 50000. A mixture of the two, such as cost 5.00 with value 6.00, fails here.
    QCOMPARE(q.integer(u"valgia"_s), 3 * cosmp);
}

#include "tst_statistiche.moc"
