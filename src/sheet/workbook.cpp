#include "sheet/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>
#include <freexl.h>
#include <minizip/unzip.h>

using namespace Qt::StringLiterals;

namespace Sheet {

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

namespace {

QString missingSheet(const QString& file, const QString& sheetName)
{
    return u"Il foglio \"%1\" non c'è nel file %2"_s.arg(sheetName, QFileInfo(file).fileName());
}

QString notWorkbook(const QString& file)
{
    return u"Il file %1 non è una cartella di lavoro Excel"_s.arg(QFileInfo(file).fileName());
}

// ---- .xls ----

SheetRead readXls(const QString& file, const QString& sheetName)
{
    SheetRead out;
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(file).constData(), &h) != FREEXL_OK) {
        if (h) freexl_close(h);
        out.error = notWorkbook(file);
        return out;
    }
    unsigned int count = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
    int index = -1;
    for (unsigned int i = 0; i < count && index < 0; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h, quint16(i), &name) == FREEXL_OK && name &&
            QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0)
            index = int(i);
    }
    if (index < 0) {
        freexl_close(h);
        out.error = missingSheet(file, sheetName);
        return out;
    }
    freexl_select_active_worksheet(h, quint16(index));
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(h, &rows, &columns);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            default: break;
            }
            out.sheet.set(int(r) + 1, int(c) + 1, text);
        }
    freexl_close(h);
    out.ok = true;
    return out;
}

// ---- .xlsx ----

bool entry(unzFile zip, const QString& name, QByteArray& data)
{
    if (unzLocateFile(zip, name.toUtf8().constData(), 0) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    data.clear();
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) data.append(buffer, n);
    unzCloseCurrentFile(zip);
    return n == 0;
}

// "BC12" -> column 55.
int columnOf(QStringView ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter()) break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c;
}

SheetRead readXlsx(const QString& file, const QString& sheetName)
{
    SheetRead out;
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip) {
        out.error = notWorkbook(file);
        return out;
    }
    QByteArray workbook, rels, shared, sheet;
    if (!entry(zip, u"xl/workbook.xml"_s, workbook) || !entry(zip, u"xl/_rels/workbook.xml.rels"_s, rels)) {
        unzClose(zip);
        out.error = notWorkbook(file);
        return out;
    }
    QString rid;
    for (QXmlStreamReader x(workbook); !x.atEnd() && rid.isEmpty();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet"_s &&
            x.attributes().value(u"name"_s).compare(sheetName, Qt::CaseInsensitive) == 0)
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == u"id"_s) rid = a.value().toString();
    QString target;
    for (QXmlStreamReader x(rels); !x.atEnd() && target.isEmpty() && !rid.isEmpty();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship"_s &&
            x.attributes().value(u"Id"_s) == rid)
            target = x.attributes().value(u"Target"_s).toString();
    if (target.isEmpty()) {
        unzClose(zip);
        out.error = missingSheet(file, sheetName);
        return out;
    }
    target = target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
    QStringList strings;
    if (entry(zip, u"xl/sharedStrings.xml"_s, shared)) {
        QString current;
        for (QXmlStreamReader x(shared); !x.atEnd();) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == u"si"_s) current.clear();
            else if (t == QXmlStreamReader::StartElement && x.name() == u"t"_s) current += x.readElementText();
            else if (t == QXmlStreamReader::EndElement && x.name() == u"si"_s) strings << current;
        }
    }
    const bool found = entry(zip, target, sheet);
    unzClose(zip);
    if (!found) {
        out.error = missingSheet(file, sheetName);
        return out;
    }
    int row = 0, column = 0;
    QString type, value;
    for (QXmlStreamReader x(sheet); !x.atEnd();) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"row"_s) {
                row = x.attributes().value(u"r"_s).toInt();
                column = 0;
            } else if (x.name() == u"c"_s) {
                const auto ref = x.attributes().value(u"r"_s);
                column = ref.isEmpty() ? column + 1 : columnOf(ref);
                type = x.attributes().value(u"t"_s).toString();
                value.clear();
            } else if (x.name() == u"v"_s || x.name() == u"t"_s) {
                value += x.readElementText();
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"c"_s) {
            QString text = value;
            if (type == u"s"_s) text = strings.value(value.toInt());
            else if (type == u"b"_s) text = value == u"1"_s ? u"VERO"_s : u"FALSO"_s;
            else if (type.isEmpty() || type == u"n"_s) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (ok) text = numberText(d);
            }
            out.sheet.set(row, column, text);
        }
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
    if (head == QByteArray::fromHex("d0cf11e0")) return readXls(file, sheetName);
    SheetRead out;
    out.error = notWorkbook(file);
    return out;
}

} // namespace Sheet
