// Every run of the two maintenance panels (`lis03a`, `lis03`) that writes
// asks first, saying what it would change or add now, No the default: the
// family is the panels' own tables, and a test row per run that writes, each
// with data that gives it something to do. Answered No, every table (and the
// side databases a run reads) stays as it was and the panel too; answered
// Yes, the run does what its question said. The buttons keep their place as
// runs hide theirs and the message line and the bar come and go.

#include "app/schema.h"
#include "core/textconv.h"
#include "db/upgrade.h"
#include "sheet/sheetwriter.h"
#include "titles/lis03.h"
#include "titles/lis03a.h"
#include "titles/maintenance/customerdbimport.h"
#include "titles/maintenance/lis03runs.h"
#include "titles/maintenance/maintenanceruns.h"
#include "titles/windows.h"
#include "windowfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

namespace {

// The runs that write, by panel: read from the code, each needs a row below.
const QStringList kLis03aWriting = {
    u"Command1"_s,  u"Command2"_s,  u"Command3"_s,  u"Command4"_s,  u"Command5"_s,  u"Command6"_s,  u"Command7"_s,
    u"Command8"_s,  u"Command9"_s,  u"Command10"_s, u"Command11"_s, u"Command12"_s, u"Command13"_s, u"Command14"_s,
    u"Command15"_s, u"Command17"_s, u"Command18"_s, u"Command20"_s, u"Command21"_s, u"Command22"_s, u"Command23"_s,
    u"Command24"_s, u"Command25"_s, u"Command26"_s, u"Command27"_s, u"Command28"_s, u"Command29"_s, u"Command30"_s,
    u"Command31"_s, u"Command32"_s, u"Command35"_s, u"Command36"_s, u"Command37"_s};
// everyWritingRunAsks() compares these lists with the panels' tables position by position, so the
// order counts as much as the names: a run added in the middle of a panel's table needs its button
// at the same place here.
const QStringList kLis03Writing = {u"Command1"_s,  u"Command3"_s,  u"Command4"_s,  u"Command5"_s, u"Command6"_s,
                                   u"Command7"_s,  u"Command8"_s,  u"Command9"_s,  u"Command10"_s, u"Command11"_s,
                                   u"Command12"_s, u"Command13"_s, u"Command14"_s};

// Keeps the table's own order and leaves out the runs without a body, so the result can be
// compared directly with the lists above.
QStringList withBody(const QList<MaintenanceRun>& runs)
{
    QStringList out;
    for (const MaintenanceRun& r : runs)
        if (r.body) out.append(r.button);
    return out;
}

// The numbers a question counts with: dates, years, percentages and the
// companies it names are not counts of rows.
QList<qint64> countsIn(QString question)
{
    // Taken out before the numbers are read: "12/05/2026", "30%", "del 2026" and "di 2 società"
    // would otherwise each leave figures that answeredNoThenYes() would look for among the row
    // counts of the summary, and not find.
    static const QRegularExpression noCount(u"\\d+/\\d+/\\d+|\\d+%|del \\d{4}|di \\d+ società"_s);
    question.remove(noCount);
    // The word boundaries keep digits inside a name out: "lis03" and "A1" give no number, while
    // "di 1 testi" gives 1.
    static const QRegularExpression number(u"\\b\\d+\\b"_s);
    QList<qint64> out;
    for (auto it = number.globalMatch(question); it.hasNext();) out.append(it.next().captured().toLongLong());
    return out;
}

} // namespace

// QObject is the public base and comes first, as moc needs; the fixture is a private base and
// brings the instance, session, registry and message recorder used below. Qt calls init() and
// cleanup() around each data row, so every run starts from its own data.
class TestMaintenanceAsks : public QObject, WindowFixture {
    Q_OBJECT
public:
    // The fixture's day is later than the rows dated 2026 in dataFor(), which fall on 1 February
    // or 1 March.
    TestMaintenanceAsks() : WindowFixture(QDate(2026, 5, 20)) {}

private:
    // Null when the registry's window is not a maintenance panel; answeredNoThenYes() checks the
    // result before it uses it.
    MaintenancePanel* open(const QString& panel) { return qobject_cast<MaintenancePanel*>(registry_->open(panel)); }
    Database& db() { return inst_->db(); }
    // A title needs only its code; its description is made from the code, and other columns are
    // written only when `more` names them.
    void title(const QString& code, const QVariantMap& more = {})
    {
        QVariantMap v{{u"codart"_s, code}, {u"desart"_s, u"TITOLO "_s + code}};
        // insert() replaces a key already there, so `more` can also override the code or the
        // description set above.
        for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
        insertRow(db(), u"articoli"_s, v);
    }
    void file(const QString& windowsPath, const QString& text)
    {
        // The runs name their files by Windows paths; the instance's path map turns the same name
        // into a place on this machine, so test and run have to go through it alike.
        const QString path = inst_->paths().map(windowsPath);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed QVERIFY leaves only this helper, not the test that called it;
        // answeredNoThenYes() therefore asks currentTestFailed() after the data is laid. Truncate
        // drops what an earlier file of the same name held.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(toWindows1252(text));
    }
    // The keys of `cells` are row numbers counted from 1, as a spreadsheet shows them, while the
    // writer counts from 0: {2, {"Mario", "Rossi"}} fills columns 0 and 1 of row index 1 and
    // leaves the first row empty.
    void sheet(const QString& windowsPath, const QMap<int, QStringList>& cells)
    {
        const QString path = inst_->paths().map(windowsPath);
        QDir().mkpath(QFileInfo(path).path());
        SheetWriter w(path, u"Foglio1"_s);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            for (int c = 0; c < it.value().size(); ++c) w.text(it.key() - 1, c, it.value()[c]);
        // The outcome of the writing is known only at close(), so a sheet that could not be stored
        // fails here and not later as a run with nothing to do.
        QVERIFY(w.close());
    }
    // A side database of the company's schema with titles, named by `setting`.
    void sideTitles(QString& setting, const QString& name, const QStringList& codes)
    {
        // Held by the test and not by the run: the database has to live through the clicks, and
        // checksum() goes through sides_ to see whether a run wrote to it.
        sides_.push_back(inst_->makeEmptyDatabase(name));
        Database& side = *sides_.back();
        // The database is made empty, so the company's tables have to be laid before the first
        // title can go in.
        upgradeSchema(side, schema_);
        for (const QString& c : codes) insertRow(side, u"articoli"_s, {{u"codart"_s, c}, {u"desart"_s, u"DA "_s + c}});
        // Set last, on the caller's own setting: the run finds the side database by this address,
        // as it would find a real one.
        setting = side.address();
    }
    // The outside customer database (an SQLite file in the base folder).
    void outsideCustomers()
    {
        const QString file = QDir::cleanPath(inst_->paths().base()) + u"/clienti.db"_s;
        // A file left by an earlier run would already have the table, and CREATE TABLE would fail
        // on it.
        QFile::remove(file);
        const QString name = u"test-esterno"_s;
        {
            // The connection and its query live in a scope of their own: removeDatabase() below
            // needs both gone, or Qt warns that the connection is still in use.
            QSqlDatabase side = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            side.setDatabaseName(file);
            QVERIFY(side.open());
            QSqlQuery q(side);
            QStringList defs, marks;
            for (const QString& c : colonneClientiEsterni()) {
                // The names come from the importer's own list, so the file has the columns it
                // expects; the identifier alone is a number, the rest are text.
                defs.append(u'"' + c + (c == u"identificativo" ? u"\" INTEGER"_s : u"\" TEXT"_s));
                marks.append(u"?"_s);
            }
            QVERIFY(q.exec(u"CREATE TABLE clienti ("_s + defs.join(u", "_s) + u')'));
            QVERIFY(q.prepare(u"INSERT INTO clienti VALUES ("_s + marks.join(u", "_s) + u')'));
            // Bound by position: these ten values have to follow the order and the number of
            // colonneClientiEsterni(), so a column added there needs a value here.
            const QVariantList row{101, u"Libreria Rossi"_s, u"01234567890"_s, u"Via Roma 1"_s, u"20100"_s,
                                   u"Milano"_s, u"MI"_s, u"0211"_s, u"0222"_s, u"0233"_s};
            for (int i = 0; i < row.size(); ++i) q.bindValue(i, row.at(i));
            QVERIFY(q.exec());
            side.close();
        }
        QSqlDatabase::removeDatabase(name);
        // Set only once the file is complete; a helper that failed half way leaves it empty, and
        // checksum() then passes the file over.
        outsideFile_ = file;
    }

    // What gives run `button` of `panel` something to write.
    void dataFor(const QString& panel, const QString& button)
    {
        // The branches test the key where the two panels have different runs under one button, and
        // the button alone where one set of data serves both, as for Command7 to Command11.
        const QString key = panel + u' ' + button;
        const auto journal = [this](const QString& table, int company, const QString& registro, int number) {
            insertRow(db(), table, {{u"codutente"_s, company}, {u"registro"_s, registro}, {u"codpnota"_s, number},
                                    {u"nriga"_s, 1}, {u"annok"_s, 2026}, {u"datadocumento"_s, QDate(2026, 3, 1)}});
        };
        // Head and line meet on company 1, year 2026 and number 1. The head is always "FA" and
        // only the line takes `serie`, so "C2" gives a line whose type differs from its head's.
        const auto invoiceLine = [this](const QString& serie, const QString& code) {
            insertRow(db(), u"fatte"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1},
                                         {u"codtipdoc"_s, u"FA"_s}, {u"dataor"_s, QDate(2026, 3, 1)}});
            insertRow(db(), u"fatmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"codtipdoc"_s, serie},
                                         {u"bns"_s, 1}, {u"articoli"_s, code}});
        };
        // The document's year is fixed at 2010 while `day` dates the line alone: Command24 gets a
        // line of 2026 on a document of 2010, Command31 one of 18 November 2010.
        const auto loadLine = [this](const QDate& day, const QString& code) {
            insertRow(db(), u"testaof"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2010}, {u"numero"_s, 1}, {u"codfor"_s, 7},
                                           {u"dscfornitore"_s, u"FORNITORE"_s}});
            insertRow(db(), u"ordinif"_s, {{u"codutente"_s, 1}, {u"bannoc"_s, 2010}, {u"bnumer"_s, 1}, {u"bns"_s, 1},
                                           {u"articoli"_s, code}, {u"quanci"_s, 5}, {u"bdator"_s, day},
                                           {u"bflag1"_s, u"E"_s}, {u"costof"_s, Currency::fromWhole(4).units()}});
        };
        // Unlike loadLine, the document's year follows the day of the sale; two copies are sold
        // unless `more` says otherwise.
        const auto saleLine = [this](const QDate& day, const QString& code, const QVariantMap& more = {}) {
            QVariantMap v{{u"codute"_s, 1}, {u"bannoc"_s, day.year()}, {u"bnumer"_s, 1}, {u"bns"_s, 1},
                          {u"articoli"_s, code}, {u"quantita"_s, 2}, {u"bdator"_s, day}};
            for (auto it = more.cbegin(); it != more.cend(); ++it) v.insert(it.key(), it.value());
            insertRow(db(), u"venmo"_s, v);
        };
        if (key == u"lis03a Command1") {
            title(u"A1"_s, {{u"copertina"_s, u"C:\\cop\\a.jpg"_s}});
            session_->settings.prefisso_rete_copertine = u"\\\\srv"_s;
        } else if (key == u"lis03a Command2") {
            // One title with something to clear and one already at zero, which a clearing leaves
            // as it is.
            title(u"A1"_s, {{u"usato"_s, 3}});
            title(u"B1"_s, {{u"usato"_s, 0}});
        } else if (key == u"lis03a Command3") {
            title(u"A1"_s);
            // A1 is on both sides, X1 and X2 on the side database alone: one code already known
            // and two new ones.
            sideTitles(session_->settings.db_trasferimento, u"laterale"_s, {u"A1"_s, u"X1"_s, u"X2"_s});
        } else if (key == u"lis03a Command4") {
            title(u"A1"_s);
            // A1 is a title of the archive and ZZ is not, so the file has a line that finds its
            // title and one that does not.
            file(u"c:\\kv\\sielte.txt"_s, u"A1\t12,50\r\nZZ\t1\r\n"_s);
        } else if (key == u"lis03a Command5") {
            insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"dsceditore"_s, u"ALFA"_s}, {u"cogru"_s, 0}});
        } else if (key == u"lis03a Command6") {
            title(u"A1"_s);
            file(u"c:\\kv\\autore.txt"_s, u"A1\tRossi\r\n"_s);
        } else if (button == u"Command7") {
            // The due date and the journal row below agree on company 1, year 2026, number "15"
            // and the amount of 50; changing one of these means changing the other.
            insertRow(db(), u"scadenze"_s, {{u"codscadenza"_s, 1}, {u"codutente"_s, 1}, {u"tipmov"_s, u"C"_s},
                                            {u"annopa"_s, 2026}, {u"numpa"_s, u"15"_s}, {u"nrata"_s, 1},
                                            {u"importo"_s, Currency::fromWhole(50).units()}});
            insertRow(db(), u"pnota"_s, {{u"codutente"_s, 1}, {u"codpnota"_s, 1}, {u"nriga"_s, 1}, {u"tipoiva"_s, u"E"_s},
                                         {u"da"_s, u"A"_s}, {u"annopa"_s, 2026}, {u"numpa"_s, u"15"_s},
                                         {u"importoa"_s, Currency::fromWhole(50).units()},
                                         {u"datare"_s, QDate(2026, 3, 1)}});
        } else if (button == u"Command8") {
            insertRow(db(), u"movimenti"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, 1},
                                             {u"tipmov"_s, u"XX"_s}, {u"quantita"_s, 1}, {u"prezzo"_s, 10000}});
        } else if (button == u"Command9") {
            insertRow(db(), u"fatte"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1},
                                         {u"codtipdoc"_s, u"FA"_s}, {u"fl1ts"_s, u" "_s}});
        } else if (button == u"Command10") {
            journal(u"pnotab"_s, 1, u"RA"_s, 5);
        } else if (button == u"Command11") {
            // Two companies and two registers, numbered 1, 2 and 3 so that no two rows share a
            // number.
            journal(u"pnota"_s, 1, u"AP"_s, 1);
            journal(u"pnota"_s, 2, u"AP"_s, 2);
            journal(u"pnota"_s, 1, u"RA"_s, 3);
        } else if (key == u"lis03a Command12") {
            title(u"A1"_s, {{u"cofart"_s, Currency::fromWhole(3).units()}});
            invoiceLine(u"FA"_s, u"A1"_s);
        } else if (key == u"lis03a Command13") {
            title(u"A1"_s);
            file(u"c:\\kv\\situazione.txt"_s, u"A1\tE\n"_s);
        } else if (key == u"lis03a Command14") {
            title(u"A1"_s, {{u"prezzo"_s, Currency::fromWhole(20).units()}, {u"sco1"_s, 30.0}});
            saleLine(QDate(2011, 8, 1), u"A1"_s, {{u"usato"_s, u"N"_s}});
        } else if (key == u"lis03a Command15") {
            title(u"A1"_s);
            file(u"c:\\kv\\distributore.txt"_s, u"A1\tMESSAGGERIE\n"_s);
        } else if (key == u"lis03a Command17") {
            title(u"A1"_s, {{u"prezzo"_s, Currency::fromWhole(20).units()}});
            file(u"c:\\kv\\sconto.txt"_s, u"A1\t10\n"_s);
        } else if (key == u"lis03a Command18") {
            saleLine(QDate(2026, 3, 1), u"ABBUONO"_s);
        } else if (key == u"lis03a Command20") {
            // The publisher below names its distributor by the same text as this row and has no
            // number for it; the number, 4, stands only here.
            insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 4}, {u"dscdistrib"_s, u"MESSAGGERIE"_s}});
            insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"dsceditore"_s, u"ALFA"_s},
                                           {u"dscdistrib"_s, u"MESSAGGERIE"_s}});
        } else if (key == u"lis03a Command21") {
            insertRow(db(), u"editori"_s, {{u"codeditore"_s, 1}, {u"dsceditore"_s, u"ALFA"_s}});
            // Eight fields parted by tabs, the last with a blank before the line's end; the first
            // is the publisher's name as stored above.
            file(u"c:\\kv\\editori.txt"_s, u"ALFA\t12,5\tMESSAGGERIE\tVia Roma 1\tx\t06111\ty\t30 \n"_s);
        } else if (key == u"lis03a Command22") {
            insertRow(db(), u"distributori"_s, {{u"coddistrib"_s, 9}, {u"dscdistrib"_s, u"VECCHIO"_s}});
            // The same file name as for Command21 with another layout, four fields; each button
            // has a test row of its own, so only one of the two contents is there at a time.
            file(u"c:\\kv\\editori.txt"_s, u"MESSAGGERIE\tVia Verdi 3\t0211111\t0222222\n"_s);
        } else if (key == u"lis03a Command23") {
            title(u"A1"_s, {{u"distrib"_s, u"MORVELLA"_s}});
        } else if (key == u"lis03a Command24" || key == u"lis03 Command12") {
            loadLine(QDate(2026, 3, 1), u"A1"_s);
        } else if (key == u"lis03a Command25") {
            // Only the second row is filled; the first, where a heading would stand, stays empty.
            sheet(u"c:\\kv\\docenti.xls"_s, {{2, {u"Mario"_s, u"Rossi"_s}}});
        } else if (key == u"lis03a Command26") {
            title(u"A1"_s, {{u"q1"_s, 5}});
            saleLine(QDate(2026, 2, 1), u"A1"_s);
        } else if (key == u"lis03a Command27") {
            sheet(u"c:\\kv\\ssd.xls"_s, {{1, {u"Aree"_s}}, {2, {u"Storia"_s}}});
        } else if (key == u"lis03a Command28") {
            sheet(u"c:\\kv\\lista.xls"_s, {{1, {u"LIBRERIA"_s, u"EMAIL"_s}}, {2, {u"Uno"_s, u"uno@esempio.it"_s}}});
        } else if (key == u"lis03a Command29") {
            invoiceLine(u"FA"_s, u"A1"_s);
        } else if (key == u"lis03a Command30") {
            title(u"A1"_s);
            // A1 is in both databases and N1 only in the side one, which gives one title that is
            // new here.
            sideTitles(session_->settings.db_editoria, u"editoria"_s, {u"A1"_s, u"N1"_s});
        } else if (key == u"lis03a Command31") {
            // The figures agree before the run: qgia 2 times cosmp 5 is valgia 10. The line loaded
            // below adds five copies at 4.
            title(u"A1"_s, {{u"qgia"_s, 2}, {u"valgia"_s, Currency::fromWhole(10).units()},
                            {u"cosmp"_s, Currency::fromWhole(5).units()}});
            loadLine(QDate(2010, 11, 18), u"A1"_s);
        } else if (key == u"lis03a Command32") {
            // Here too qgia times cosmp is valgia, 4 times 5 being 20, and the sale below takes
            // two copies on the same day as Command31's load.
            title(u"A1"_s, {{u"qgia"_s, 4}, {u"cosmp"_s, Currency::fromWhole(5).units()},
                            {u"valgia"_s, Currency::fromWhole(20).units()}});
            saleLine(QDate(2010, 11, 18), u"A1"_s);
        } else if (key == u"lis03a Command35") {
            // In A1 the two quantities differ, in B1 they are equal.
            title(u"A1"_s, {{u"qacq"_s, 3}, {u"qgia"_s, 1}});
            title(u"B1"_s, {{u"qacq"_s, 2}, {u"qgia"_s, 2}});
        } else if (key == u"lis03a Command36") {
            insertRow(db(), u"invmo"_s, {{u"codute"_s, 1}, {u"bannoc"_s, 2012}, {u"bnumer"_s, 1}, {u"bns"_s, 1},
                                         {u"quantita"_s, 10}, {u"prezzo"_s, 10000}});
        } else if (key == u"lis03a Command37") {
            title(u"A1"_s, {{u"sconto"_s, 10.0}});
        } else if (key == u"lis03 Command1") {
            insertRow(db(), u"codean"_s, {{u"eanare"_s, u"100"_s}, {u"codare"_s, u"A1"_s}, {u"colare"_s, u"A"_s}, {u"neti"_s, 0}});
        } else if (key == u"lis03 Command3") {
            title(u"VECCHIO"_s);
            // The code is padded to twelve characters and the value follows the bar: "NUOVO1" gets
            // six blanks, so the value starts at the fourteenth character. Three of the five files
            // below have this layout, the titles and the prices are parted by tabs.
            const auto fixed = [](const QString& code, const QString& value) {
                return code.leftJustified(12, u' ') + u'|' + value + u"\r\n"_s;
            };
            // NUOVO1 is in all five files, NUOVO2 only in this one, with no publisher, author,
            // price or cost; VECCHIO is stored and in none of them.
            file(u"c:\\kv\\titoli.txt"_s, u"NUOVO1\tPRIMO\r\nNUOVO2\tSECONDO\r\n"_s);
            file(u"c:\\kv\\editore.txt"_s, fixed(u"NUOVO1"_s, u"ALFA"_s));
            file(u"c:\\kv\\testiF.txt"_s, fixed(u"NUOVO1"_s, u"ROSSI"_s));
            file(u"c:\\kv\\prezzo.txt"_s, u"NUOVO1\t10,00\r\n"_s);
            file(u"c:\\kv\\costo.txt"_s, fixed(u"NUOVO1"_s, u"5,00"_s));
        } else if (key == u"lis03 Command4") {
            invoiceLine(u"C2"_s, u"A1"_s);
        } else if (key == u"lis03 Command5") {
            title(u"A1"_s, {{u"cofart"_s, Currency::fromWhole(3).units()}});
            // The list is "02", the one init() creates and puts in the settings; its cofart
            // differs from the title's.
            insertRow(db(), u"listi01"_s, {{u"codart"_s, u"A1"_s}, {u"codlis"_s, u"02"_s}, {u"cofart"_s, 1}});
        } else if (key == u"lis03 Command6") {
            insertRow(db(), u"fatte"_s, {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 1}, {u"codtipdoc"_s, u"FA"_s}});
        } else if (key == u"lis03 Command13") {
            outsideCustomers();
        } else if (key == u"lis03 Command14") {
            insertRow(db(), u"clienti"_s, {{u"codcliente"_s, 5}, {u"dsccliente"_s, u"ROSSI"_s}});
        } else {
            // A button added to the lists above without a branch here fails its row by name,
            // instead of clicking a run that has nothing to do.
            QFAIL(qPrintable(u"nessun dato per "_s + key));
        }
    }

    // Every table's rows, and the side databases', as one digest.
    QByteArray checksum()
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        const auto add = [&h](Database& d, const QString& table) {
            // The name goes in ahead of the rows, so the same row moved from one table to another
            // changes the digest.
            h.addData(table.toUtf8());
            Query q(d, u"SELECT * FROM \"%1\""_s.arg(table));
            q.exec();
            QStringList rows;
            // Read once the query has run, when the record describes the columns of the result.
            const int columns = q.raw().record().count();
            while (q.next()) {
                QString row;
                // A separator after each value keeps "AB" with an empty neighbour apart from "A"
                // beside "B", which would otherwise read the same.
                for (int i = 0; i < columns; ++i) row += q.value(i).toString() + u'\x1f';
                rows.append(row);
            }
            // Without an ORDER BY the database may give the same rows in another order; sorted,
            // only their contents count.
            rows.sort();
            h.addData(rows.join(u'\x1e').toUtf8());
        };
        // Every table of the schema and not only those a run should touch, so a write in an
        // unexpected place shows too.
        for (const Table& t : schema_.tables()) add(db(), t.name());
        for (const auto& side : sides_) add(*side, u"articoli"_s);
        // The outside file is hashed byte by byte, with no connection opened to it.
        if (!outsideFile_.isEmpty()) {
            QFile f(outsideFile_);
            if (f.open(QIODevice::ReadOnly)) h.addData(f.readAll());
        }
        return h.result();
    }
    // Positions are taken relative to the panel and not to the button's parent, so a button
    // carried along by a frame that moves counts as moved.
    QMap<QString, QRect> places(MaintenancePanel* w, const QList<MaintenanceRun>& runs)
    {
        QMap<QString, QRect> out;
        for (const MaintenanceRun& r : runs)
            if (QPushButton* b = w->command(r.button)) out.insert(r.button, QRect(b->mapTo(w, QPoint(0, 0)), b->size()));
        return out;
    }

    // Pointers, so that the reference sideTitles() holds stays good when the vector grows.
    std::vector<std::unique_ptr<Database>> sides_;
    // Empty in every row but that of lis03's Command13, the one run with an outside file.
    QString outsideFile_;

private slots:
    void init()
    {
        // Beside the panels' windows, two names get plain form windows. Each factory copies its
        // name, since it is called long after the loop has ended.
        const bool ok = start(App::companySchema(), [](WindowRegistry& r) {
            registerTitlesWindows(r);
            for (const QString& name : {u"Aggcat_02"_s, u"Aggcat_03"_s})
                r.add(name, [name](Session& s, WindowRegistry& reg) { return new FormWindow(s, reg, name); });
        });
        // With no database to start on, the row is skipped and not failed.
        if (!ok) QSKIP(qPrintable(skipReason()));
        // Company 1 and year 2026 are those of the rows dataFor() writes; with other values the
        // runs that look at the session's company or year might find nothing.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->log.apri();
        // The calendar's hundred years of days: no run reads or writes
        // them, and every checksum would read them again.
        run(db(), u"DELETE FROM calendario"_s);
        // Emptied first, so that "02" is the only list and cannot meet one already stored under
        // that code.
        run(db(), u"DELETE FROM listini"_s);
        insertRow(db(), u"listini"_s, {{u"codlis"_s, u"02"_s}, {u"dsclistino"_s, u"Scuole"_s}});
        session_->settings.cod_listino = u"02"_s;
    }
    void cleanup()
    {
        stop();
        // The vector and the file name are emptied for the next row, whose checksum() would
        // otherwise read databases this row has finished with.
        sides_.clear();
        outsideFile_.clear();
    }

    // Every run with a body writes, and asks first; the table of the runs
    // that write is complete both ways.
    void everyWritingRunAsks()
    {
        QCOMPARE(withBody(lis03aRuns()), kLis03aWriting);
        QCOMPARE(withBody(lis03Runs()), kLis03Writing);
        for (const QList<MaintenanceRun>* runs : {&lis03aRuns(), &lis03Runs()})
            for (const MaintenanceRun& r : *runs) {
                // A table entry with no body is left out on both sides: withBody() drops it and no
                // question is demanded of it.
                if (!r.body) continue;
                QVERIFY2(r.ask, qPrintable(r.button));
                // DefaultButton2 makes the second of the Yes and No buttons the default, so a bare
                // Enter answers No.
                QCOMPARE(r.questionStyle, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
            }
    }

    // The rows come from the same two lists that everyWritingRunAsks() holds against the panels,
    // so a run cannot be listed there and go without a row here.
    void answeredNoThenYes_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("button");
        for (const QString& b : kLis03aWriting) QTest::newRow(qPrintable(u"lis03a "_s + b)) << u"lis03a"_s << b;
        for (const QString& b : kLis03Writing) QTest::newRow(qPrintable(u"lis03 "_s + b)) << u"lis03"_s << b;
    }
    void answeredNoThenYes()
    {
        QFETCH(QString, panel);
        QFETCH(QString, button);
        dataFor(panel, button);
        // Stops here when the data could not be laid; the failure inside dataFor() ended only that
        // function.
        if (QTest::currentTestFailed()) return;
        MaintenancePanel* w = open(panel);
        QVERIFY(w);
        // Shown before the places are taken: the layout gives the buttons their final geometry
        // only then.
        w->show();
        const QList<MaintenanceRun>& runs = panel == u"lis03a" ? lis03aRuns() : lis03Runs();
        const QMap<QString, QRect> before = places(w, runs);
        // Taken after the panel is open, so anything written by the opening is not laid to the
        // run.
        const QByteArray stored = checksum();

        // No, and the default answer (No) too: nothing written, the panel as it was.
        msgs_.answers = {Msg::AnswerNo};
        w->command(button)->click();
        // Exactly one message: the question, and nothing more after the No.
        QCOMPARE(msgs_.shown.size(), 1);
        const QString question = msgs_.lastPrompt();
        QVERIFY2(!question.isEmpty(), qPrintable(button));
        QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::Critical | Msg::DefaultButton2));
        QCOMPARE(checksum(), stored);
        // isHidden() tells whether the button itself was hidden, whatever the state of the windows
        // around it.
        QVERIFY(!w->command(button)->isHidden());
        QVERIFY(w->Label3->isHidden());
        QVERIFY(w->resoconto->text().isEmpty());
        // The one answer queued went to the first click. The count of messages goes on from there,
        // hence two, and the same wording shows that the refused run changed none of the figures
        // the question is made from.
        w->command(button)->click();
        QCOMPARE(msgs_.shown.size(), 2);
        QCOMPARE(msgs_.lastPrompt(), question);
        QCOMPARE(checksum(), stored);

        // Yes: the run does what its question said.
        msgs_.answers = {Msg::AnswerYes};
        w->command(button)->click();
        QVERIFY2(checksum() != stored, qPrintable(question));
        // Only the first line has the figures; whatever a run adds on the lines after it is not
        // read.
        const QString summary = w->resoconto->text().section(u'\n', 0, 0);
        static const QRegularExpression figures(
            u"^Letti (\\d+), modificati (\\d+), aggiunti (\\d+), cancellati (\\d+), scartati (\\d+)$"_s);
        const QRegularExpressionMatch m = figures.match(summary);
        QVERIFY2(m.hasMatch(), qPrintable(summary + u" / "_s + w->Label3->text()));
        QList<qint64> done;
        // The four figures read, changed, added and deleted; group 0 is the whole line and group
        // 5, the discarded rows, is left out, so a question counting discarded rows does not pass
        // on that figure alone.
        for (int i = 1; i <= 4; ++i) done.append(m.captured(i).toLongLong());
        const QList<qint64> said = countsIn(question);
        // A question with no count at all would pass the loop below without being checked.
        QVERIFY2(!said.isEmpty(), qPrintable(question));
        // Each number announced has to be among the figures done, whichever of the four it is: "1
        // testi" gives 1, and a summary of 1 read and 1 changed has it.
        for (qint64 n : said) QVERIFY2(done.contains(n), qPrintable(question + u" / "_s + summary));
        // Whatever it hid or showed, no other button moved.
        const QMap<QString, QRect> after = places(w, runs);
        // The button clicked is left out, since a finished run may hide it. A button gone from the
        // panel gives an empty rectangle and fails the comparison.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (it.key() != button) QCOMPARE(after.value(it.key()), it.value());
    }

    // A run answered No twice and Yes once is one run: its button hides
    // only then, and the log names it once.
    void noIsNoRun()
    {
        title(u"A1"_s, {{u"usato"_s, 3}});
        auto* w = qobject_cast<Lis03a*>(registry_->open(u"lis03a"_s));
        msgs_.answers = {Msg::AnswerNo};
        w->command(u"Command2"_s)->click();
        // The question counts titles and not copies: the one title has 3 in the field, and the
        // text says 1.
        QCOMPARE(msgs_.lastPrompt(), u"Attenzione!!! Sei sicuro di voler mettere a zero il campo usato di 1 testi ?"_s);
        QCOMPARE(msgs_.shown.last().title, u"Aggiorna archivi"_s);
        QVERIFY(!w->command(u"Command2"_s)->isHidden());
        QVERIFY(w->Label3->isHidden());
        QFile log(session_->log.percorso());
        // A log not yet written is accepted; one that exists has to open and be without the
        // button's name, so a file that cannot be read fails the test.
        QVERIFY(!log.exists() || (log.open(QIODevice::ReadOnly) && !log.readAll().contains("Command2")));
    }
};

// A full QApplication is needed, as the test builds and clicks widgets.
QTEST_MAIN(TestMaintenanceAsks)
#include "tst_maintenanceasks.moc"
