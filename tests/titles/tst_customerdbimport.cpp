// The customer import from an outside customer database: the values each
// new customer takes, the rows passed over, the refusals before any write,
// the file named by the company setting, and one transaction for the run.

#include "app/schema.h"
#include "db/query.h"
#include "faults.h"
#include "testinstallation.h"
#include "titles/maintenance/customerdbimport.h"
#include "titles/maintenance/oldrepairs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

using Row = QVariantList;   // identificativo, ragione sociale, partita iva, indirizzo, cap, città,
                            // provincia, telefono 1, telefono 2, fax

Row row(const QVariant& id, const QString& name = u"Libreria Rossi"_s)
{
    // Position matters: the tests replace single values by index, such as r[4] for cap. Everything
    // but the code and the name is the same in each row, so two rows share a partita iva and both
    // are still expected to be added.
    return {id,      name,      u"01234567890"_s, u"Via Roma 1"_s, u"20100"_s, u"Milano"_s, u"MI"_s,
            u"0211"_s, u"0222"_s, u"0233"_s};
}

// The digest is taken over the whole content, read into memory, and comes back as 64 hex digits. A
// file that cannot be opened gives a null string.
QString sha(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// Runs the import against a small SQLite file and checks what arrives in the installation's
// clienti table. A test writes the file with outside(), runs the import with go(), then reads the
// RunOutcome and the table through field() and customers(). The installation is shared by the
// whole class, so init() puts the table, the settings and the files back before each test and each
// data row.
class TestCustomerDbImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Releases the installation while the test run is still going on, so db() and base() must not
    // be used after this.
    void cleanupTestCase() { inst_.reset(); }

    void valoriFissi_data();
    void valoriFissi();
    void tagli_data();
    void tagli();
    void progressAndReport();
    void passedOver_data();
    void passedOver();
    void repeatedCodeInTheFile();
    void refusedBeforeAnyWrite_data();
    void refusedBeforeAnyWrite();
    void settingNamesTheFile_data();
    void settingNamesTheFile();
    void outsideFileOnlyRead();
    void emptyOutsideTable();
    void failureRollsBackEverything();
    void customerMarksAfterTheImport();

private:
    // Valid between initTestCase() and cleanupTestCase(), since it dereferences inst_ without a
    // check.
    Database& db() { return inst_->db(); }
    // Cleaned so that paths joined to it compare equal, character by character, with the path and
    // the messages the import gives back.
    QString base() const { return QDir::cleanPath(inst_->paths().base()); }
    // Goes through runMaintenance() rather than calling the body directly, so the transaction, the
    // refusal and the report are tested together. The two lists are optional; with null pointers
    // the callbacks drop what they receive.
    RunOutcome go(QList<Currency>* positions = nullptr, QList<qint64>* counts = nullptr)
    {
        MaintenanceRun r;
        r.button = u"Command13"_s;
        r.caption = u"Trx Clientti"_s;
        r.body = trasferisciClienti;
        // The day is fixed because valoriFissi expects it back in dtatti as 2026-05-20. The
        // callbacks hold the caller's pointers, so the lists must live until the run returns.
        RunContext ctx{db(), schema_, inst_->paths(), settings_, QDate(2026, 5, 20),
                       RunProgress([positions](Currency p) { if (positions) positions->append(p); }),
                       [counts](qint64 n) { if (counts) counts->append(n); }, {}, {}, {}};
        return runMaintenance(r, ctx);
    }
    // The outside database at `path` with a table `clienti` of `columns`
    // (the usual ones when empty) holding `rows`.
    void outside(const QList<Row>& rows, const QString& path = QString(), QStringList columns = {},
                 const QString& table = u"clienti"_s)
    {
        // The function returns void because QVERIFY leaves it with a plain return when a check
        // fails.
        const QString file = path.isEmpty() ? base() + u"/clienti.db"_s : path;
        QDir().mkpath(QFileInfo(file).path());
        // A file left from an earlier call would already have the table, and CREATE TABLE would
        // then fail.
        QFile::remove(file);
        if (columns.isEmpty()) columns = colonneClientiEsterni();
        // A named connection of its own leaves the default connection and the installation's one
        // alone.
        const QString name = u"test-esterno"_s;
        {
            QSqlDatabase side = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            side.setDatabaseName(file);
            QVERIFY(side.open());
            QSqlQuery q(side);
            QStringList defs, marks;
            // Column names are quoted because some hold a blank or an accent, such as "telefono 2"
            // and "città". INTEGER is an affinity in SQLite, not a check: the text "0" is stored
            // as the number 0, while "A12", "nan" and 1.5 are kept as they are, which is how
            // passedOver gets such codes into the file.
            for (const QString& c : columns) {
                // "identificativo" a number, the rest text, as the outside database keeps them.
                defs.append(u'"' + c + (c == u"identificativo" ? u"\" INTEGER"_s : u"\" TEXT"_s));
                marks.append(u"?"_s);
            }
            QVERIFY2(q.exec(u"CREATE TABLE "_s + table + u" ("_s + defs.join(u", "_s) + u')'), qPrintable(q.lastError().text()));
            // Prepared once with one placeholder per column, then executed again for each row with
            // new values.
            QVERIFY(q.prepare(u"INSERT INTO "_s + table + u" VALUES ("_s + marks.join(u", "_s) + u')'));
            for (const Row& r : rows) {
                // Values go in by position, and a row shorter than the column list is filled with
                // nulls. With a column left out, the later values move one column to the left:
                // without "città", "Milano" lands under provincia. That does not disturb the
                // refusal tests, which expect the run to stop at the missing column.
                for (int i = 0; i < columns.size(); ++i) q.bindValue(i, i < r.size() ? r.at(i) : QVariant());
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            side.close();
        }
        // Must come after the inner block: Qt warns that a connection is still in use if it is
        // removed while a QSqlDatabase or QSqlQuery on it is alive. The tests also compare the
        // list of connection names, so this one may not linger.
        QSqlDatabase::removeDatabase(name);
    }
    QVariant field(int codice, const QString& column)
    {
        // A column name cannot be a bound value, so it is put into the text; the code is bound.
        return scalar(db(), u"SELECT %1 FROM clienti WHERE codcliente = :c"_s.arg(column), {{u"c"_s, codice}});
    }
    qint64 customers() { return scalar(db(), u"SELECT COUNT(*) FROM clienti"_s).toLongLong(); }
    // List "02" and mark "S" differ from the "01" and "N" the import writes, so an overwritten
    // record would show.
    void existing(int codice, const QString& name)
    {
        insertRow(db(), u"clienti"_s,
                  {{u"codcliente"_s, codice}, {u"dsccliente"_s, name}, {u"codlis"_s, u"02"_s}, {u"disk"_s, u"S"_s}});
    }

    // Declared before inst_, so it is destroyed after the installation built from it.
    Schema schema_ = App::companySchema();
    std::unique_ptr<TestInstallation> inst_;
    // Handed to the context by go(), so a test must set db_clienti before calling it.
    CompanySettings settings_;
};

void TestCustomerDbImport::initTestCase()
{
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip here leaves out every test of the class, not just one.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
}

// Qt Test calls this before each test function and again before each of its data rows.
void TestCustomerDbImport::init()
{
    // The tests compare exact totals from customers(), so they need an empty table to start from.
    run(db(), u"DELETE FROM clienti"_s);
    settings_ = CompanySettings();
    QFile::remove(base() + u"/clienti.db"_s);
    // Links inside the folder are unlinked and not followed, so the file that the "link" setup
    // points to is not touched from here.
    QDir(base() + u"/kv"_s).removeRecursively();
}

// --- What a new customer takes ----------------------------------------------------

void TestCustomerDbImport::valoriFissi_data()
{
    // Text, numbers and dates are all compared as text, so one expected column serves every field.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("codfis") << u"codfis"_s << u"."_s;
    QTest::newRow("nazione") << u"nazione"_s << u"."_s;
    QTest::newRow("banca") << u"banca"_s << u"."_s;
    QTest::newRow("abi") << u"abi"_s << u"."_s;
    QTest::newRow("cab") << u"cab"_s << u"."_s;
    QTest::newRow("cc") << u"cc"_s << u"."_s;
    QTest::newRow("codpagamento") << u"codpagamento"_s << u"1"_s;
    QTest::newRow("codpagamento2") << u"codpagamento2"_s << u"0"_s;
    QTest::newRow("note") << u"note"_s << u"."_s;
    QTest::newRow("sconto") << u"sconto"_s << u"0"_s;
    // The date comes from the context made in go(), not from the computer's clock.
    QTest::newRow("dtatti, the run's day") << u"dtatti"_s << u"2026-05-20"_s;
    QTest::newRow("stato") << u"stato"_s << u"A"_s;
    QTest::newRow("codlis") << u"codlis"_s << u"01"_s;
    QTest::newRow("agente") << u"agente"_s << u"1"_s;
    QTest::newRow("codfat") << u"codfat"_s << u"0"_s;
    QTest::newRow("desfat") << u"desfat"_s << u"."_s;
    QTest::newRow("disk") << u"disk"_s << u"N"_s;
    QTest::newRow("unica") << u"unica"_s << u"N"_s;
    QTest::newRow("bolli") << u"bolli"_s << u"0"_s;
    QTest::newRow("impbol") << u"impbol"_s << u"0"_s;
    QTest::newRow("cogru") << u"cogru"_s << u"1"_s;
    QTest::newRow("cocon") << u"cocon"_s << u"1"_s;
    QTest::newRow("cosot") << u"cosot"_s << u"1"_s;
    QTest::newRow("fido") << u"fido"_s << u"0"_s;
    QTest::newRow("bofa") << u"bofa"_s << u"F"_s;
    // Fields the import does not write keep the table's default.
    QTest::newRow("descli2 untouched") << u"descli2"_s << QString();
    QTest::newRow("pec untouched") << u"pec"_s << QString();
}

void TestCustomerDbImport::valoriFissi()
{
    QFETCH(QString, column);
    QFETCH(QString, expected);
    // Whatever the outside row holds, the fixed values are the same.
    outside({row(101), row(102, u"Cartoleria Bianchi"_s)});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, 2);
    for (int codice : {101, 102}) {
        const QVariant v = field(codice, column);
        // The date is formatted explicitly as yyyy-MM-dd, so the comparison does not depend on how
        // the driver hands it over. A null and an empty string compare equal in QCOMPARE, so the
        // two untouched columns may hold either.
        const QString got = column == u"dtatti" ? v.toDate().toString(Qt::ISODate) : v.toString();
        QCOMPARE(got, expected);
    }
}

// Each row changes one outside value and names the column where it must arrive. Partita iva, cap,
// town, province, phones and fax are cut to a length; name and address are kept whole up to 45
// characters.
void TestCustomerDbImport::tagli_data()
{
    QTest::addColumn<int>("position");   // in the outside row
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    QTest::newRow("partita iva of 13 -> 11")
        << 2 << QVariant(u"0123456789012"_s) << u"piva"_s << u"01234567890"_s;
    QTest::newRow("cap of 4 whole") << 4 << QVariant(u"2010"_s) << u"cap"_s << u"2010"_s;
    // Cut by characters from the left whatever they are: "I-20100" keeps its first five, "I-201".
    QTest::newRow("cap of 7 -> 5") << 4 << QVariant(u"I-20100"_s) << u"cap"_s << u"I-201"_s;
    QTest::newRow("town of 25 -> 20")
        << 5 << QVariant(u"San Giorgio di Lomellinaa"_s) << u"citta"_s << u"San Giorgio di Lomel"_s;
    QTest::newRow("province -> 2") << 6 << QVariant(u"MIL"_s) << u"provincia"_s << u"MI"_s;
    // The sixteenth character is the blank after "int.", and it is expected in the field: the cut
    // value is not trimmed.
    QTest::newRow("phone 1 -> 16")
        << 7 << QVariant(u"02 1234567 int. 45"_s) << u"telefono1"_s << u"02 1234567 int. "_s;
    QTest::newRow("phone 2 -> 16")
        << 8 << QVariant(u"333 1234567 ore pasti"_s) << u"telefono2"_s << u"333 1234567 ore "_s;
    // The fax column of the customer record holds 20 characters.
    QTest::newRow("fax of 25 -> 20 of the column")
        << 9 << QVariant(u"02 76543210 solo ufficio."_s) << u"fax"_s << u"02 76543210 solo uff"_s;
    // A null outside must become an empty text, not a null; the isNull check in tagli() tells them
    // apart.
    QTest::newRow("empty value -> empty field") << 8 << QVariant() << u"telefono2"_s << QString();
    // Exactly 45 characters, the longest name accepted. "à" counts as one character although UTF-8
    // stores it in two bytes.
    QTest::newRow("name of 45 whole, apostrophe and accent")
        << 1 << QVariant(u"L'Erma di Bretschneider - Libreria Città Alta"_s) << u"dsccliente"_s
        << u"L'Erma di Bretschneider - Libreria Città Alta"_s;
    QTest::newRow("address written unchanged")
        << 3 << QVariant(u"  Via dell'Orso, 7  "_s) << u"indirizzo"_s << u"  Via dell'Orso, 7  "_s;
    // 45 characters of text and five blanks, 50 in all. Trailing blanks past the limit do not make
    // the address too long, whereas 46 real characters get the row passed over.
    QTest::newRow("address with blanks past the column")
        << 3 << QVariant(u"Corso Vittorio Emanuele II 1234 - scala B int     "_s) << u"indirizzo"_s
        << u"Corso Vittorio Emanuele II 1234 - scala B int"_s;
    // The TEXT column turns the bound number 20100 into "20100", so the import meets it as text.
    QTest::newRow("a number in a text column") << 4 << QVariant(20100) << u"cap"_s << u"20100"_s;
}

void TestCustomerDbImport::tagli()
{
    QFETCH(int, position);
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    Row r = row(101);
    // The other nine values stay the ordinary ones, so any difference comes from this one.
    r[position] = value;
    outside({r});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, 1);
    // A value that was cut must not be reported as a row passed over; the report lines are printed
    // if it is.
    QVERIFY2(o.report.passedOver.isEmpty(), qPrintable(o.report.passedOverLines().join(u'\n')));
    QCOMPARE(field(101, column).toString(), expected);
    // Needed beside the comparison above, where a null field would read as an empty string and
    // pass.
    QVERIFY(!field(101, column).isNull());
}

void TestCustomerDbImport::progressAndReport()
{
    outside({row(1), row(2), row(3)});
    QList<Currency> positions;
    QList<qint64> counts;
    const RunOutcome o = go(&positions, &counts);
    QCOMPARE(o.state, RunOutcome::Done);
    QStringList shown;
    for (const Currency& p : positions) shown.append(p.toPlainText());
    // The positions agree with a step of 20000 / 3 rounded to four decimals, 6666.6667, added once
    // per row. Working out each position afresh would give 13333.3333 and 20000.0000 instead, so
    // the sum of rounded steps is what is pinned here.
    QCOMPARE(shown, (QStringList{u"6666.6667"_s, u"13333.3334"_s, u"20000.0001"_s}));
    // The count is the running number of rows, reported once for each row.
    QCOMPARE(counts, (QList<qint64>{1, 2, 3}));
    QCOMPARE(o.report.summary(), u"Letti 3, modificati 0, aggiunti 3, cancellati 0, scartati 0"_s);
    QCOMPARE(customers(), 3);
}

// --- Rows passed over -----------------------------------------------------------------

void TestCustomerDbImport::passedOver_data()
{
    // The expected line names the row by its position from 1 and, in brackets, by its code. Where
    // the code is empty the name stands in its place, as in "Riga 1 (Libreria Rossi)".
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");
    const QString name = u"Libreria Rossi"_s;
    const QString address = u"Via Roma 1"_s;
    QTest::newRow("identificativo null") << QVariant() << name << address << u"Riga 1 (Libreria Rossi): identificativo vuoto"_s;
    QTest::newRow("identificativo empty") << QVariant(u""_s) << name << address << u"Riga 1 (Libreria Rossi): identificativo vuoto"_s;
    QTest::newRow("identificativo blanks") << QVariant(u"   "_s) << name << address << u"Riga 1 (Libreria Rossi): identificativo vuoto"_s;
    QTest::newRow("identificativo 0") << QVariant(0) << name << address << u"Riga 1 (0): identificativo 0"_s;
    // The INTEGER column stores this text as the number 0, so it must end like the row before it.
    QTest::newRow("identificativo \"0\"") << QVariant(u"0"_s) << name << address << u"Riga 1 (0): identificativo 0"_s;
    QTest::newRow("identificativo letters") << QVariant(u"A12"_s) << name << address << u"Riga 1 (A12): identificativo non valido"_s;
    QTest::newRow("identificativo negative") << QVariant(-5) << name << address << u"Riga 1 (-5): identificativo non valido"_s;
    QTest::newRow("identificativo nan") << QVariant(u"nan"_s) << name << address << u"Riga 1 (nan): identificativo non valido"_s;
    // Kept as 1.5 by SQLite, and expected to be refused rather than rounded to a neighbouring
    // customer code.
    QTest::newRow("identificativo 1.5") << QVariant(1.5) << name << address << u"Riga 1 (1.5): identificativo non valido"_s;
    // The largest 32-bit signed value is 2147483647; a plain narrowing of 3000000000 would give a
    // negative code.
    QTest::newRow("identificativo past 32 bits") << QVariant(qint64(3000000000)) << name << address
                                                 << u"Riga 1 (3000000000): identificativo non valido"_s;
    // Customer 7 is put there by passedOver() before the run.
    QTest::newRow("already a customer") << QVariant(7) << name << address << u"Riga 1 (7): codice cliente già presente"_s;
    // One character past the limit. Name and address are not shortened like the phones: the whole
    // row is left out and reported.
    QTest::newRow("name of 46") << QVariant(8) << QString(46, u'N') << address
                                << u"Riga 1 (8): ragione sociale più lunga di 45 caratteri"_s;
    QTest::newRow("address of 46") << QVariant(8) << name << QString(46, u'V')
                                   << u"Riga 1 (8): indirizzo più lungo di 45 caratteri"_s;
}

void TestCustomerDbImport::passedOver()
{
    QFETCH(QVariant, id);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, line);
    existing(7, u"ESISTENTE"_s);
    Row bad = row(id, name);
    bad[3] = address;
    // The good row comes after the bad one, so it arrives only if the run goes on past a row it
    // leaves out.
    outside({bad, row(200, u"Buona"_s)});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    // A row passed over still counts as read: 2 read, 1 added, 1 reported.
    QCOMPARE(o.report.read, 2);
    QCOMPARE(o.report.added, 1);
    QCOMPARE(o.report.passedOverLines(), QStringList{line});
    // Reported under the panel and in the daily log.
    QVERIFY(outcomeText(o).contains(line));
    MaintenanceRun r;
    r.button = u"Command13"_s;
    r.caption = u"Trx Clientti"_s;
    QVERIFY(logLines(r, o).contains(u"-   "_s + line));
    // Customer 7 from before and the new 200; nothing of the bad row.
    QCOMPARE(customers(), 2);
    QCOMPARE(field(200, u"dsccliente"_s).toString(), u"Buona"_s);
    // The customer already there keeps its record.
    QCOMPARE(field(7, u"dsccliente"_s).toString(), u"ESISTENTE"_s);
    QCOMPARE(field(7, u"codlis"_s).toString(), u"02"_s);
    QCOMPARE(field(7, u"disk"_s).toString(), u"S"_s);
}

void TestCustomerDbImport::repeatedCodeInTheFile()
{
    // The first row wins. By the time the second 300 is read the code is taken, so it is reported
    // like a customer who was there before the run, and 301 is still added.
    outside({row(300, u"Prima"_s), row(300, u"Seconda"_s), row(301)});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, 2);
    QCOMPARE(o.report.passedOverLines(), QStringList{u"Riga 2 (300): codice cliente già presente"_s});
    QCOMPARE(field(300, u"dsccliente"_s).toString(), u"Prima"_s);
}

// --- Refusals -------------------------------------------------------------------------

void TestCustomerDbImport::refusedBeforeAnyWrite_data()
{
    // The setup is a keyword (none, folder, table, garbage, link); anything else is the name of a
    // column to leave out. The message may be just a part of the full text.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file") << u"none"_s << QString() << u"Database clienti "_s + base() + u"/clienti.db non trovato"_s;
    QTest::newRow("a folder of that name") << u"folder"_s << QString() << u"non trovato"_s;
    QTest::newRow("no table") << u"table"_s << QString() << u"manca la tabella clienti"_s;
    QTest::newRow("no città") << u"città"_s << QString()
                              << u"la tabella clienti non ha la colonna \"città\": nessun dato modificato"_s;
    QTest::newRow("no telefono 2") << u"telefono 2"_s << QString() << u"non ha la colonna \"telefono 2\""_s;
    QTest::newRow("no identificativo") << u"identificativo"_s << QString() << u"non ha la colonna \"identificativo\""_s;
    // SQLite looks at a file's header when it first reads it, not when the connection is opened,
    // so a successful open alone does not prove this file to be a database.
    QTest::newRow("not a database") << u"garbage"_s << QString() << u"non aperto"_s;
    // No such file is made, yet the expected message speaks of the place and not of a missing
    // file: the place is judged first. The name is shown as it was typed.
    QTest::newRow("outside the base folder") << u"none"_s << u"..\\fuori.db"_s
                                             << u"Il database clienti ..\\fuori.db non è nella cartella dell'installazione"_s;
    // Starts inside the base folder but climbs two levels after one step down, so it ends beside
    // the base folder.
    QTest::newRow("up and out") << u"none"_s << u"kv/../../fuori.db"_s << u"non è nella cartella dell'installazione"_s;
    // By its text the path lies inside the base folder; the refusal depends on following the link
    // to its target.
    QTest::newRow("a link leading out") << u"link"_s << u"kv/clienti.db"_s << u"non è nella cartella dell'installazione"_s;
}

void TestCustomerDbImport::refusedBeforeAnyWrite()
{
    QFETCH(QString, setup);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    existing(7, u"ESISTENTE"_s);
    settings_.db_clienti = setting;
    const QString file = base() + u"/clienti.db"_s;
    // Removed with its content when the test function ends, after the run has finished.
    QTemporaryDir elsewhere;
    if (setup == u"folder") {
        QVERIFY(QDir().mkpath(file));
    } else if (setup == u"table") {
        // A complete table with the usual columns, wrong in its name alone.
        outside({row(101)}, file, {}, u"anagrafica"_s);
    } else if (setup == u"garbage") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    } else if (setup == u"link") {
        // A valid outside database, so that its location is the one reason left to refuse it.
        outside({row(101)}, elsewhere.path() + u"/clienti.db"_s);
        QVERIFY(QDir().mkpath(base() + u"/kv"_s));
        QVERIFY(QFile::link(elsewhere.path() + u"/clienti.db"_s, base() + u"/kv/clienti.db"_s));
    } else if (setup != u"none") {
        QStringList columns = colonneClientiEsterni();
        columns.removeAll(setup);
        outside({row(101)}, file, columns);
    }
    // Taken after the setup, when the helper's own connection has already been removed.
    const QStringList connections = QSqlDatabase::connectionNames();
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Refused);
    QVERIFY2(o.message.contains(message), qPrintable(o.message));
    QCOMPARE(customers(), 1);
    QCOMPARE(field(7, u"dsccliente"_s).toString(), u"ESISTENTE"_s);
    // The outside connection is gone.
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
    // Needed for the "folder" setup: QFile::remove in init() does not delete a folder, and the
    // next test needs this path for a file.
    QDir(file).removeRecursively();
}

// --- The setting ------------------------------------------------------------------------

void TestCustomerDbImport::settingNamesTheFile_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("relative");
    QTest::newRow("empty: at the root") << QString() << u"clienti.db"_s;
    QTest::newRow("relative") << u"kv/esterni.db"_s << u"kv/esterni.db"_s;
    // The drive letter goes, backslashes become slashes and the rest is taken from the base
    // folder. The blank inside the name stays, while those around a setting are trimmed.
    QTest::newRow("a Windows name") << u"C:\\kv\\Clienti Vecchi.db"_s << u"kv/Clienti Vecchi.db"_s;
    QTest::newRow("blanks around") << u"  kv/esterni.db "_s << u"kv/esterni.db"_s;
}

void TestCustomerDbImport::settingNamesTheFile()
{
    QFETCH(QString, setting);
    QFETCH(QString, relative);
    settings_.db_clienti = setting;
    const QString file = base() + u'/' + relative;
    outside({row(101)}, file);
    // Built by hand because fileClientiEsterni() takes a context; the path is checked alone first,
    // then through a whole run.
    RunContext ctx{db(), schema_, inst_->paths(), settings_, QDate(2026, 5, 20), RunProgress(), {}, {}, {}, {}};
    QCOMPARE(fileClientiEsterni(ctx), file);
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.added, 1);
    QFile::remove(file);
}

void TestCustomerDbImport::outsideFileOnlyRead()
{
    const QString file = base() + u"/clienti.db"_s;
    outside({row(101), row(102)}, file);
    // Taken after the file is written and closed, so a difference can come only from the run.
    const QString before = sha(file);
    const QStringList files = QDir(base()).entryList(QDir::Files);
    const QStringList connections = QSqlDatabase::connectionNames();
    QCOMPARE(go().state, RunOutcome::Done);
    QCOMPARE(sha(file), before);
    // No journal or lock file left beside it, no connection left open.
    QCOMPARE(QDir(base()).entryList(QDir::Files), files);
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
}

void TestCustomerDbImport::emptyOutsideTable()
{
    existing(7, u"ESISTENTE"_s);
    // A table without rows is a finished run with zeros in its report, not a refusal.
    outside({});
    const RunOutcome o = go();
    QCOMPARE(o.state, RunOutcome::Done);
    QCOMPARE(o.report.summary(), u"Letti 0, modificati 0, aggiunti 0, cancellati 0, scartati 0"_s);
    QCOMPARE(customers(), 1);
}

// --- One transaction ---------------------------------------------------------------------

void TestCustomerDbImport::failureRollsBackEverything()
{
    existing(7, u"ESISTENTE"_s);
    outside({row(101), row(102), row(103), row(104)});
    // Makes the insert of the third row fail, when 101 and 102 have already been written and must
    // be undone.
    injectFailure(db(), u"clienti"_s, u"INSERT"_s, u"NEW.codcliente = 103"_s);
    const RunOutcome o = go();
    // Taken away before the checks, because the second run below must be able to insert 103.
    removeFailure(db(), u"clienti"_s);
    QCOMPARE(o.state, RunOutcome::Failed);
    QVERIFY(!o.committed);
    // What the server said goes to the daily log, never to the user.
    QVERIFY2(!o.message.contains(u"guasto di prova"_s), qPrintable(o.message));
    QVERIFY2(o.detail.contains(u"guasto di prova"_s), qPrintable(o.detail));
    QVERIFY(outcomeText(o).startsWith(u"Elaborazione annullata, nessun dato modificato: "_s));
    QCOMPARE(customers(), 1);
    QCOMPARE(field(7, u"dsccliente"_s).toString(), u"ESISTENTE"_s);
    // The connection is usable again (PostgreSQL after an error), and the run can be made.
    const RunOutcome again = go();
    QCOMPARE(again.state, RunOutcome::Done);
    // All four are new again; had 101 or 102 survived the first run, they would be passed over as
    // already present.
    QCOMPARE(again.report.added, 4);
    QCOMPARE(customers(), 5);
}

// The older panel's "Clienti" run after the import marks the new customers too.
void TestCustomerDbImport::customerMarksAfterTheImport()
{
    outside({row(1), row(2)});
    QCOMPARE(go().state, RunOutcome::Done);
    // The import leaves the mark at "N", so the two "S" counted at the end come from the second
    // run.
    QCOMPARE(field(1, u"disk"_s).toString(), u"N"_s);
    MaintenanceRun r;
    r.button = u"Command14"_s;
    r.caption = u"Clienti"_s;
    r.body = clientiDisk;
    RunContext ctx{db(), schema_, inst_->paths(), settings_, QDate(2026, 5, 20), RunProgress(), {}, {}, {}, {}};
    QCOMPARE(runMaintenance(r, ctx).state, RunOutcome::Done);
    QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM clienti WHERE disk = 'S'"_s).toLongLong(), 2);
}

// Creates a QCoreApplication without a GUI; nothing in these tests opens a window.
QTEST_GUILESS_MAIN(TestCustomerDbImport)
#include "tst_customerdbimport.moc"
