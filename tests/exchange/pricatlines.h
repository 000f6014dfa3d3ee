#pragma once
// Catalogue lines for the tests: a title record of 44 separating commas with
// the fields given, "LINE" and "Book" in fields 1 and 8 unless given too.

#include <QByteArray>
#include <QList>
#include <utility>

inline QByteArray pricatRecord(std::initializer_list<std::pair<int, QByteArray>> fields, int commas = 44)
{
    QList<QByteArray> f(commas + 1);
    f[0] = "LINE";
    if (commas >= 7) f[7] = "Book";
    for (const auto& [n, v] : fields)
        if (n - 1 < f.size()) f[n - 1] = v;
    return f.join(',');
}

// The EAN of the n-th title of a generated file (its check digit, 0, is never looked at).
inline QByteArray titleEan(int n)
{
    return "978" + QByteArray::number(n).rightJustified(9, '0') + '0';
}

// A title record as the catalogue service sends one: code, title, price,
// VAT, the service's publisher code, the participant codes of the
// distributor (field 6) and of the publisher (field 14).
struct TitleLine {
    QByteArray ean = "9788812345678";
    QByteArray title = "Titolo";
    QByteArray price = "10.00";
    QByteArray vat = "4.00";
    QByteArray codAri = "E0000001";
    QByteArray distributor;
    QByteArray publisher;
    QByteArray state;        // field 3: "DELETED"
    QByteArray author = "Autore";
    QByteArray published = "20150315";
    QByteArray pieces = "1";

    QByteArray line() const
    {
        return pricatRecord({{3, state}, {5, ean}, {6, distributor}, {9, pieces}, {10, title}, {11, author},
                             {12, "Collana"}, {14, publisher}, {15, codAri}, {20, "In commercio"}, {21, published},
                             {23, "Disponibile"}, {26, "Ordinabile"}, {31, price}, {33, vat}});
    }
};

// A first-load file's lines: a first line, then `count` titles of the generated codes.
inline QList<QByteArray> firstLoadLines(int count)
{
    QList<QByteArray> lines{"PRICAT,1,20250101,"};
    for (int k = 1; k <= count; ++k) {
        TitleLine t;
        t.ean = titleEan(k);
        t.codAri = "E" + QByteArray::number(k % 7);
        lines.append(t.line());
    }
    return lines;
}
