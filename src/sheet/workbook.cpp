#include "sheet/workbook.h"

#include "sheet/xlsread.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <optional>
#include <minizip/unzip.h>

using namespace Qt::StringLiterals;

namespace Sheet {

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString missingSheet(const QString& file, const QString& sheetName)
{
    return u"Il foglio \"%1\" non c'è nel file %2"_s.arg(sheetName, QFileInfo(file).fileName());
}

QString notWorkbook(const QString& file)
{
    return u"Il file %1 non è una cartella di lavoro Excel"_s.arg(QFileInfo(file).fileName());
}

QString unreadable(const QString& file, const QString& why)
{
    const QString name = QFileInfo(file).fileName();
    return why.isEmpty() ? u"Il file %1 non è leggibile"_s.arg(name) : u"Il file %1 non è leggibile: %2"_s.arg(name, why);
}

namespace {

// ---- .xlsx ----

// A part of the archive is refused when it unpacks past 64 MB, or past 200
// times its packed size once over 1 MB (sheets of text pack some 10 to 20
// times; a zip bomb a thousand). Both the size the archive states and the
// bytes actually unpacked are checked.
constexpr quint64 kMaxPart = quint64(64) << 20;
constexpr quint64 kRatioFrom = quint64(1) << 20;
constexpr quint64 kMaxRatio = 200;
// The last row and column a sheet can have (XFD1048576).
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

bool tooLarge(quint64 unpacked, quint64 packed)
{
    return unpacked > kMaxPart || (unpacked > kRatioFrom && unpacked / kMaxRatio > packed);
}

enum class Part { Read, Absent, Broken, TooLarge };

// The part of the archive opened for reading, unpacked a chunk at a time as
// its reader asks; it ends early, with the fault kept, at a broken chunk or
// past the limits. Unbuffered: each read goes straight to the archive.
class PartDevice : public QIODevice {
public:
    PartDevice(unzFile zip, quint64 packed) : zip_(zip), packed_(packed)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    Part fault() const { return fault_; }
    bool ended() const { return ended_; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (fault_ != Part::Read || ended_) return 0;
        const int n = unzReadCurrentFile(zip_, data, unsigned(qMin<qint64>(max, 1 << 20)));
        if (n < 0) {
            fault_ = Part::Broken;
            return 0;
        }
        if (n == 0) {
            ended_ = true;
            return 0;
        }
        unpacked_ += quint64(n);
        if (tooLarge(unpacked_, packed_)) {
            fault_ = Part::TooLarge;
            return 0;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile zip_;
    quint64 packed_;
    quint64 unpacked_ = 0;
    Part fault_ = Part::Read;
    bool ended_ = false;
};

// Streams the part `name` through `parse`, which may stop early once it
// has what it looks for: Read, or why the part could not be read.
Part readPart(unzFile zip, const QString& name, const std::function<void(QXmlStreamReader&)>& parse)
{
    const int located = unzLocateFile(zip, name.toUtf8().constData(), 0);
    if (located == UNZ_END_OF_LIST_OF_FILE) return Part::Absent;
    unz_file_info64 info{};
    if (located != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Part::Broken;
    if (tooLarge(info.uncompressed_size, info.compressed_size)) return Part::TooLarge;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return Part::Broken;
    PartDevice device(zip, info.compressed_size);
    QXmlStreamReader x(&device);
    parse(x);
    // Closing checks the sum of a part read to its end.
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    if (device.fault() != Part::Read) return device.fault();
    if (x.hasError() || (device.ended() && !closed)) return Part::Broken;
    return Part::Read;
}

// "BC12" -> column 55; 0 for anything but one to three letters A-Z and the
// row's digits, or past the last column.
int columnOf(QStringView ref)
{
    int c = 0;
    qsizetype letters = 0;
    while (letters < ref.size() && letters < 4) {
        const char16_t ch = QChar::toUpper(ref[letters].unicode());
        if (ch < u'A' || ch > u'Z') break;
        c = c * 26 + (ch - u'A' + 1);
        ++letters;
    }
    if (letters == 0 || letters > 3 || c > kMaxColumn || letters == ref.size()) return 0;
    for (QChar ch : ref.sliced(letters))
        if (ch < u'0' || ch > u'9') return 0;
    return c;
}

// A text as the sheet writes it: a character XML cannot hold (a control
// character) stands as "_xHHHH_", and "_x005F_" is the "_" of a text
// that holds such a form itself.
QString unescaped(QString t)
{
    if (!t.contains(u"_x"_s)) return t;
    static const QRegularExpression form(u"_x([0-9A-Fa-f]{4})_"_s);
    QString out;
    qsizetype from = 0;
    for (auto it = form.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(t).mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(t).mid(from);
    return out;
}

// Column 55 -> "BC".
QString columnName(int column)
{
    QString name;
    for (; column > 0; column = (column - 1) / 26) name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

struct Unzipped {
    unzFile zip;
    ~Unzipped()
    {
        if (zip) unzClose(zip);
    }
};

SheetRead readXlsx(const QString& file, const QString& sheetName)
{
    SheetRead out;
    const auto fail = [&](Part p) {
        out.error = p == Part::TooLarge ? unreadable(file, u"il contenuto decompresso è troppo grande"_s)
                                        : unreadable(file);
        return out;
    };
    Unzipped zip{unzOpen64(QFile::encodeName(file).constData())};
    if (!zip.zip) return fail(Part::Broken);

    QString rid;
    Part p = readPart(zip.zip, u"xl/workbook.xml"_s, [&](QXmlStreamReader& x) {
        while (!x.atEnd() && rid.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet"_s &&
                x.attributes().value(u"name"_s).compare(sheetName, Qt::CaseInsensitive) == 0)
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == u"id"_s) rid = a.value().toString();
    });
    if (p == Part::Absent) {
        out.error = notWorkbook(file);
        return out;
    }
    if (p != Part::Read) return fail(p);
    QString target;
    p = readPart(zip.zip, u"xl/_rels/workbook.xml.rels"_s, [&](QXmlStreamReader& x) {
        while (!x.atEnd() && target.isEmpty() && !rid.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship"_s &&
                x.attributes().value(u"Id"_s) == rid)
                target = x.attributes().value(u"Target"_s).toString();
    });
    if (p == Part::Absent) {
        out.error = notWorkbook(file);
        return out;
    }
    if (p != Part::Read) return fail(p);
    if (target.isEmpty()) {
        out.error = missingSheet(file, sheetName);
        return out;
    }
    target = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;

    // A text is its <t> runs; a phonetic reading (<rPh>) of it is no part of it.
    const auto runs = [](QXmlStreamReader& x, QStringView end) {
        QString text;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == u"rPh"_s) x.skipCurrentElement();
            else if (t == QXmlStreamReader::StartElement && x.name() == u"t"_s) text += unescaped(x.readElementText());
            else if (t == QXmlStreamReader::EndElement && x.name() == end) break;
        }
        return text;
    };
    QStringList strings;
    p = readPart(zip.zip, u"xl/sharedStrings.xml"_s, [&](QXmlStreamReader& x) {
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si"_s) strings << runs(x, u"si");
    });
    if (p != Part::Read && p != Part::Absent) return fail(p);
    const bool sharedPart = p == Part::Read;

    // The sheet is read whole or refused, as the legacy walker reads its
    // records: every cell inside a row whose number its reference agrees
    // with, each cell and each row once, a shared text one the table holds.
    std::optional<QString> fault;   // why the sheet is refused, naming the cell or the row
    QSet<int> rows;
    QSet<quint64> cells;
    p = readPart(zip.zip, target, [&](QXmlStreamReader& x) {
        int row = 0, column = 0;
        bool inRow = false, inData = false;
        while (!x.atEnd() && !fault) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement) {
                if (x.name() == u"row"_s) inRow = false;
                else if (x.name() == u"sheetData"_s) inData = false;
                continue;
            }
            if (t != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"sheetData"_s) {
                inData = true;
                continue;
            }
            if (!inData) continue;
            if (x.name() == u"row"_s) {
                const auto r = x.attributes().value(u"r"_s);
                bool whole = true;
                row = r.isEmpty() ? row + 1 : r.toInt(&whole);
                if (!whole || row < 1 || row > kMaxRow) {
                    fault = u"riferimento \"%1\" fuori dal foglio"_s.arg(r.left(20));
                } else if (rows.contains(row)) {
                    fault = u"riga %1 descritta due volte"_s.arg(row);
                }
                rows.insert(row);
                inRow = true;
                column = 0;
                continue;
            }
            if (x.name() != u"c"_s) continue;
            const auto ref = x.attributes().value(u"r"_s);
            if (!ref.isEmpty()) {
                column = columnOf(ref);
                if (column < 1 || column > kMaxColumn) {
                    fault = u"riferimento \"%1\" fuori dal foglio"_s.arg(ref.left(20));
                    continue;
                }
            } else if (++column > kMaxColumn) {
                fault = u"cella oltre l'ultima colonna della riga %1"_s.arg(row);
                continue;
            }
            const QString name = ref.isEmpty() ? columnName(column) + QString::number(row) : ref.toString();
            if (!inRow) {
                fault = u"cella %1 fuori da una riga"_s.arg(name.left(20));
                continue;
            }
            if (!ref.isEmpty() && ref.sliced(qsizetype(columnName(column).size())) != QString::number(row)) {
                fault = u"cella %1 nella riga %2"_s.arg(name.left(20)).arg(row);
                continue;
            }
            const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
            if (cells.contains(key)) {
                fault = u"cella %1 ripetuta"_s.arg(name);
                continue;
            }
            cells.insert(key);
            const QString type = x.attributes().value(u"t"_s).toString();
            QString value;
            while (!x.atEnd()) {
                const auto e = x.readNext();
                if (e == QXmlStreamReader::StartElement && x.name() == u"v"_s) value += x.readElementText();
                else if (e == QXmlStreamReader::StartElement && x.name() == u"is"_s) value += runs(x, u"is");
                else if (e == QXmlStreamReader::EndElement && x.name() == u"c"_s) break;
            }
            QString text = value;
            if (type == u"s"_s) {
                if (!sharedPart) {
                    fault = u"cella %1: manca la tabella dei testi condivisi"_s.arg(name);
                    continue;
                }
                bool whole = !value.isEmpty();
                for (const QChar c : value) whole = whole && c >= u'0' && c <= u'9';
                const qsizetype at = whole && value.size() <= 9 ? value.toLongLong() : -1;
                if (at < 0 || at >= strings.size()) {
                    fault = u"cella %1: testo condiviso \"%2\" assente (la tabella ne ha %3)"_s
                                .arg(name, value.left(20))
                                .arg(strings.size());
                    continue;
                }
                text = strings.at(at);
            } else if (type == u"b"_s) {
                text = value == u"1"_s ? u"VERO"_s : u"FALSO"_s;
            } else if (type.isEmpty() || type == u"n"_s) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (ok) text = numberText(d);
            }
            out.sheet.set(row, column, text);
        }
    });
    if (p == Part::Absent) {
        out.error = missingSheet(file, sheetName);
        return out;
    }
    if (p != Part::Read || fault) {
        out.sheet = {};
        if (p == Part::Read) {
            out.error = unreadable(file, *fault);
            return out;
        }
        return fail(p);
    }
    out.ok = true;
    return out;
}

} // namespace

SheetRead readSheet(const QString& file, const QString& sheetName)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        SheetRead out;
        out.error = u"Il file %1 non esiste o non si può leggere"_s.arg(file);
        return out;
    }
    const QByteArray head = f.read(4);
    f.close();
    if (head.startsWith("PK")) return readXlsx(file, sheetName);
    if (head == QByteArray::fromHex("d0cf11e0")) return Xls::read(file, sheetName);
    SheetRead out;
    out.error = notWorkbook(file);
    return out;
}

} // namespace Sheet
