// The producers and participants refill: 100,000 producers records and
// 30,000 participants lines read and their tables replaced, on each
// engine, against the same rows put in by a bare multi-row INSERT.

#include "engines.h"
#include "exchange/editoriarianna.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace Exchange::EditoriArianna;

namespace {

// Builds a producers file and a participants file in memory, then on each engine times reading
// them into row maps and replacing the tables through `sostituisci`. The parsed rows are kept and
// handed on to `bare`, which empties the table and inserts the same rows again, so both ways write
// the same data. The sink ignores whatever the replacement reports, which keeps display work out
// of the times.
class QuietSink final : public Exchange::EditoriSink {
public:
    void append(const QString&, bool) override {}
    void contatore(qint64) override {}
    void message(const QString&) override {}
};

// Records have a fixed length and follow one another with no separator, so each field is found by
// its offset alone.
QByteArray producersFile(int count)
{
    QByteArray file;
    // Multiplied as qsizetype, so a large count cannot overflow int.
    file.reserve(qsizetype(count) * kRecordProduttore);
    for (int i = 0; i < count; ++i) {
        // Starting from blanks leaves each field not written below as spaces.
        QByteArray r(kRecordProduttore, ' ');
        const QByteArray code = "IT88" + QByteArray::number(i).rightJustified(9, '0');
        // Each replacement is as long as the text it puts in, or the later offsets would shift.
        // Here "IT88" and nine digits make 13 bytes: record 42 gets IT88000000042. The last field
        // ends at offset 145, so the record must be longer than that.
        r.replace(2, 13, code);
        r.replace(15, 20, "EDITORE " + QByteArray::number(i).rightJustified(12, '0'));
        r.replace(85, 6, "MILANO");
        r.replace(133, 13, "978" + QByteArray::number(i).rightJustified(10, '0'));
        file += r;
    }
    return file;
}

// Fields are separated by tabs and lines end in CR LF. Empty fields still need their tab: without
// one, all the fields after it would move one place to the left.
QByteArray participantsFile(int count)
{
    QByteArray file;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(13, '0');
        file += "\tED\tE\t" + n + "\tPARTECIPANTE " + n + "\t\tVIA ROMA 1\t20100\tMILANO\tMI\t\t01234567890\t\t"
                "02123456\t02654321\tITALIA\t\r\n";
    }
    return file;
}

// Takes its columns from the first map, so `rows` must not be empty, and the other maps should
// have the same keys: a missing one yields an invalid QVariant.
void bare(Database& db, const QString& table, const QList<QVariantMap>& rows)
{
    // The table still holds the rows of the replacement before it. This clearing is part of the
    // measured time.
    run(db, u"DELETE FROM "_s + table);
    const QStringList columns = rows.first().keys();
    insertMany(db, table, columns, int(rows.size()), [&](int r) {
        QVariantList v;
        for (const QString& c : columns) v.append(rows[r].value(c));
        return v;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both files are built once, before any timing, and the two engines read the same bytes.
    const QByteArray producers = producersFile(100000);
    const QByteArray participants = participantsFile(30000);
    forEachEngine("editori_arianna", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        QuietSink sink;
        QElapsedTimer t;
        t.start();
        const QList<QVariantMap> p = righeProduttori(producers).righe;
        const double readP = ms(t);
        t.restart();
        sostituisci(db, u"produttori"_s, p, sink);
        const double runP = ms(t);
        t.restart();
        sostituisci(db, u"produttori"_s, p, sink);   // a second run replaces a full table
        const double againP = ms(t);
        t.restart();
        // The table is full at this point, as it was for the second replacement, so that is the
        // run to compare this time with.
        bare(db, u"produttori"_s, p);
        const double bareP = ms(t);

        t.restart();
        const QList<QVariantMap> q = righePartecipanti(participants).righe;
        const double readQ = ms(t);
        t.restart();
        // Run only once, unlike the producers; `bare` then clears what it wrote.
        sostituisci(db, u"partecipanti"_s, q, sink);
        const double runQ = ms(t);
        t.restart();
        bare(db, u"partecipanti"_s, q);
        const double bareQ = ms(t);

        std::printf("editori_arianna %-10s produttori %lld: lettura %.0f ms, sostituzione %.0f ms (di nuovo %.0f ms), "
                    "INSERT multiplo %.0f ms\n",
                    engine, qlonglong(p.size()), readP, runP, againP, bareP);
        std::printf("editori_arianna %-10s partecipanti %lld: lettura %.0f ms, sostituzione %.0f ms, "
                    "INSERT multiplo %.0f ms\n",
                    engine, qlonglong(q.size()), readQ, runQ, bareQ);
    });
    return 0;
}
