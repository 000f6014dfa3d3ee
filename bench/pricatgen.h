#pragma once
// A generated catalogue file of the service's kind, the same for every run:
// titles in no order of code, 20,000 service publisher codes, 3,000
// participants, 2 % lines of a wrong comma count, 1 % "979" codes, 0.5 %
// "DELETED" records and 0.1 % codes met again.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

struct CatalogueShape {
    qint64 records = 1000000;
    qint64 firstTitle = 0;     // the titles are numbered from here
    int publisherCodes = 20000;
    int participants = 3000;
    // Update files: the share of records naming a title of the first load,
    // and of those the share whose price moves.
    double known = 0;
    qint64 knownTitles = 0;
    double priceMoves = 0.5;
};

// The n-th title's EAN, its numbers spread over the code space.
inline QByteArray generatedEan(qint64 n, bool isbn979 = false)
{
    const qint64 spread = (n * 7919 + 13) % 1000000000;
    return (isbn979 ? "979" : "978") + QByteArray::number(spread).rightJustified(9, '0') + '0';
}

inline QByteArray participantCode(int n)
{
    return "80" + QByteArray::number(n).rightJustified(11, '0');
}

inline QByteArray serviceCode(int n)
{
    return "E" + QByteArray::number(n).rightJustified(7, '0');
}

// One line of the file; `k` numbers the record from 0.
inline QByteArray generatedRecord(const CatalogueShape& s, qint64 k)
{
    // A fixed pseudo-random draw per record and purpose.
    const auto draw = [k](quint64 salt) {
        quint64 x = quint64(k) * 0x9E3779B97F4A7C15ull + salt;
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        return double(x % 1000000) / 1000000.0;
    };
    qint64 title = s.firstTitle + k;
    bool movePrice = true;
    if (s.known > 0 && draw(7) < s.known) {
        title = qint64(draw(8) * double(s.knownTitles));
        movePrice = draw(9) < s.priceMoves;
    } else if (k > 0 && draw(1) < 0.001) {
        title = s.firstTitle + qint64(draw(2) * double(k));   // met before in this file
    }
    const bool isbn979 = draw(3) < 0.01;
    QList<QByteArray> f(45);
    f[0] = "LINE";
    f[1] = QByteArray::number(k + 1);
    if (draw(4) < 0.005) f[2] = "DELETED";
    f[4] = generatedEan(title, isbn979);
    f[5] = draw(5) < 0.9 ? participantCode(int(title % s.participants)) : "8099999999999";
    f[7] = "Book";
    f[8] = "1";
    f[9] = "Titolo di prova numero " + QByteArray::number(title) + " con qualche parola in piu";
    f[10] = "Autore " + QByteArray::number(title % 50000);
    f[11] = "Collana " + QByteArray::number(title % 300);
    const int publisher = int((title * 31) % s.publisherCodes);
    if (publisher % 10 == 0) f[13] = participantCode(publisher % s.participants);
    f[14] = serviceCode(publisher);
    f[19] = "In commercio";
    f[20] = "2015" + QByteArray::number(1 + title % 12).rightJustified(2, '0') + "15";
    f[22] = "Disponibile";
    f[25] = "Ordinabile";
    const qint64 cents = 500 + (title * 37) % 4000 + (s.known > 0 && movePrice ? 10 : 0);
    f[30] = QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0');
    f[32] = "4.00";
    QByteArray line = f.join(',');
    const double bad = draw(6);
    if (bad < 0.01)
        line.remove(line.lastIndexOf(','), 1);   // 43 commas
    else if (bad < 0.02)
        line.append(',');                        // 45 commas
    return line;
}

// Writes the file: a header, then the records; returns its size in bytes.
inline qint64 writeCatalogue(const QString& path, const CatalogueShape& s)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("impossibile scrivere %s", qPrintable(path));
    f.write("PRICAT,1,20250101,\r\n");
    QByteArray chunk;
    for (qint64 k = 0; k < s.records; ++k) {
        chunk += generatedRecord(s, k);
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    return f.size();
}
