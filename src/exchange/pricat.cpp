/*
 * Splits comma-separated catalogue lines and turns their fields into the values an import needs.
 * lineKind(), countedAsTitle() and beginsWithLine() class a line on its raw bytes. Line::split()
 * records where the fields lie, and raw() and field() read from those positions, so nothing is
 * decoded until it is asked for. The conversions after them work on a Line or on a single decoded
 * field, and several take their field's place and limits from the shared table of outside fields.
 */
#include "exchange/pricat.h"

#include "core/textconv.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace Exchange::Pricat {

namespace {

// The size is tested first, as memcmp would read past a shorter view. The match minds case and
// does not look at what follows, so "LINEA,..." passes too.
bool startsWithLine(QByteArrayView line)
{
    return line.size() >= 4 && std::memcmp(line.data(), "LINE", 4) == 0;
}

// The elements of a cut at every comma, escapes not honoured: element n
// (from 1), or nullopt when the line has fewer.
std::optional<QByteArrayView> plainElement(QByteArrayView line, int n)
{
    qsizetype from = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype comma = line.indexOf(',', from);
        if (comma < 0) return std::nullopt;
        from = comma + 1;
    }
    const qsizetype comma = line.indexOf(',', from);
    return line.sliced(from, (comma < 0 ? line.size() : comma) - from);
}

QByteArrayView trimmedBlanks(QByteArrayView v)
{
    while (!v.isEmpty() && v.front() == ' ') v = v.sliced(1);
    while (!v.isEmpty() && v.back() == ' ') v.chop(1);
    return v;
}

// Field 1 of the split: the text before the first separating comma, with
// its escaping backslashes dropped; nullopt when the line has no such comma.
std::optional<QByteArray> firstField(QByteArrayView line)
{
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            if (++i < line.size()) out.append(line[i]);
        } else if (c == ',') {
            return out;
        } else {
            out.append(c);
        }
    }
    // A field counts only once a comma closes it, as in Line::split(), so a bare "PRICAT" is no
    // header.
    return std::nullopt;
}

QString decoded(QByteArrayView bytes)
{
    QString s = fromWindows1252(bytes);
    if (s.isNull()) return u""_s;   // an empty field is an empty text, never NULL
    if (!bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr) s.remove(QChar(0));
    return s;
}

// The catalogue's own reading of a number, which the VAT rule keeps: blanks
// ignored, a point as the decimal sign, one sign in front, reading stops at
// the first character that cannot continue the number; no number gives 0,
// nor does one beyond the range of money.
Currency leadingAmount(QStringView text)
{
    // Keeps whole * Scale a full Scale below the 64-bit maximum, which leaves room for the
    // fraction and the rounding step.
    constexpr qint64 kMaxWhole = (std::numeric_limits<qint64>::max() - Currency::Scale) / Currency::Scale;
    qint64 whole = 0, fraction = 0;
    int decimals = 0;
    int roundingDigit = -1;   // the fifth decimal
    bool beyond = false;      // a digit other than 0 after it
    bool negative = false, sign = false, point = false, digits = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'\t') continue;
        if ((c == u'-' || c == u'+') && !sign && !digits && !point) {
            sign = true;
            negative = c == u'-';
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            const int d = int(c - u'0');
            digits = true;
            if (!point) {
                // Tested before the multiplication, so `whole` never overflows.
                if (whole > (kMaxWhole - d) / 10) return Currency();
                whole = whole * 10 + d;
            } else if (decimals < 4) {
                fraction = fraction * 10 + d;
                ++decimals;
            } else if (roundingDigit < 0) {
                roundingDigit = d;
            } else if (d != 0) {
                beyond = true;
            }
            continue;
        }
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    if (!digits) return Currency();
    for (int k = decimals; k < 4; ++k) fraction *= 10;
    qint64 units = whole * Currency::Scale + fraction;
    // Ties go to the even unit: 1.23455 becomes 1.2346, 1.23445 stays at 1.2344, but 1.234451 lies
    // past the tie and becomes 1.2345. Rounding comes before the sign, so negative amounts mirror
    // positive ones.
    if (roundingDigit > 5 || (roundingDigit == 5 && (beyond || units % 2 != 0))) ++units;
    return Currency::fromUnits(negative ? -units : units);
}

} // namespace

LineKind lineKind(QByteArrayView line)
{
    if (startsWithLine(line)) {
        const std::optional<QByteArrayView> eighth = plainElement(line, 8);
        return eighth && *eighth == "Book" ? LineKind::Title : LineKind::Other;
    }
    const std::optional<QByteArray> first = firstField(line);
    return first && first->compare("PRICAT", Qt::CaseInsensitive) == 0 ? LineKind::Header : LineKind::Other;
}

// Can disagree with lineKind(): an eighth element " Book" is counted here but is not a Title
// there, while a line starting "LINEA," with "Book" in eighth place is a Title there and is not
// counted here.
bool countedAsTitle(QByteArrayView line)
{
    if (!startsWithLine(line)) return false;
    const std::optional<QByteArrayView> first = plainElement(line, 1);
    const std::optional<QByteArrayView> eighth = plainElement(line, 8);
    return first && eighth && trimmedBlanks(*first) == "LINE" && trimmedBlanks(*eighth) == "Book";
}

bool beginsWithLine(QByteArrayView line)
{
    return startsWithLine(line);
}

void Line::split(QByteArray line)
{
    line_ = std::move(line);
    commas_ = 0;
    start_.fill(0);
    end_.fill(0);
    escaped_.reset();
    const char* p = line_.constData();
    const qsizetype n = line_.size();
    qsizetype from = 0;
    bool escaped = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\\') {
            ++i;   // the next character belongs to the field, whatever it is
            escaped = true;
        } else if (c == ',') {
            // A field gets its number from the comma that closes it, so index 0 stays unused.
            // "LINE,a\,b,c" gives field 1 from 0 to 4 and field 2 from 5 to 9, marked as escaped;
            // "c" belongs to no field. Commas past the 44th are only counted.
            if (++commas_ <= kFields) {
                start_[commas_] = qint32(from);
                end_[commas_] = qint32(i);
                escaped_[commas_] = escaped;
            }
            from = i + 1;
            escaped = false;
        }
    }
}

// The view points into line_, so the next split() makes it invalid.
QByteArrayView Line::raw(int n) const
{
    if (n < 1 || n > kFields || n > commas_) return {};
    return QByteArrayView(line_).sliced(start_[n], end_[n] - start_[n]);
}

QString Line::field(int n) const
{
    const QByteArrayView r = raw(n);
    // The range is tested before escaped_[n], which must not be read out of range. A field without
    // a backslash needs no unescaped copy.
    if (n < 1 || n > kFields || !escaped_[n]) return decoded(r);
    QByteArray plain;
    plain.reserve(r.size());
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (r[i] == '\\' && i + 1 < r.size()) ++i;
        plain.append(r[i]);
    }
    return decoded(plain);
}

QString Line::text() const
{
    return decoded(line_);
}

// The functions below keep the returned reference in a static variable, so the table entry must
// live as long as the program.
const OutsideField& recordField(QStringView name)
{
    return outsideField(u"PRICAT", name);
}

QString fieldText(const Line& record, const OutsideField& field)
{
    return readText(record.field(field.at), field).text;
}

QString damagedCode(const Line& record)
{
    // The record's code fields, found once among every file's.
    static const QList<const OutsideField*> codes = [] {
        QList<const OutsideField*> out;
        // The header's own fields stand before the record's code.
        for (const OutsideField& f : outsideFields())
            if (f.file == u"PRICAT" && !f.isNumber() && f.text.kind == TextKind::Code && f.at >= kTitleCodeField)
                out.append(&f);
        return out;
    }();
    for (const OutsideField* f : codes) {
        // Printable ASCII within the field's length, as nearly every code
        // is, holds nothing to refuse: read only the others.
        const QByteArrayView raw = record.raw(f->at);
        // raw() still counts the escaping backslashes, so it can only overstate the length; at
        // worst a good code takes the slower reading. A length of 0 or less sets no limit.
        if ((f->text.length <= 0 || raw.size() <= f->text.length) &&
            std::all_of(raw.begin(), raw.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
            continue;
        const QString text = record.field(f->at);
        const FieldText read = readText(text, *f);
        if (read.refused()) {
            QString what = f->field;
            what[0] = what[0].toUpper();
            return refusedText(what, text, read);
        }
    }
    return QString();
}

QString trimBlanks(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ') ++from;
    while (to > from && text[to - 1] == u' ') --to;
    return text.sliced(from, to - from).toString();
}

FieldNumber coverPrice(const Line& record)
{
    static const OutsideField& f = recordField(u"prezzo");
    return readField(record.field(f.at), f);
}

FieldNumber pieces(const Line& record)
{
    static const OutsideField& f = recordField(u"numero pezzi");
    FieldNumber n = readField(record.field(f.at), f);
    if (n.kept()) {
        n.reading = FieldNumber::Reading::Number;
        n.value = Currency::fromWhole(1);
    }
    return n;
}

FieldNumber progressive(QStringView field2)
{
    static const OutsideField& f = recordField(u"progressivo");
    return readField(field2, f);
}

QString vatCode(QStringView field33)
{
    QString f = field33.toString();
    // The zero test comes first, so ".00" gives "51" and not "00". The replacement then runs
    // through the same steps below.
    if (leadingAmount(f).isZero()) f = u"51"_s;
    if (f.startsWith(u'.')) return f.mid(1, 2);
    // The cut comes before the reading: "4.50" gives "4.", which reads as 4 and is written "04".
    const qint64 n = leadingAmount(QStringView(f).left(2)).units() / Currency::Scale;
    return u"%1"_s.arg(n, 2, 10, QChar(u'0'));
}

QString headerDate(QStringView field3)
{
    // "20240315" becomes "15/03/2024". Nothing is checked: missing characters leave their part
    // empty, so an empty field gives "//".
    return field3.mid(6, 2).toString() + u'/' + field3.mid(4, 2).toString() + u'/' + field3.left(4).toString();
}

QString titleCode(QStringView field5)
{
    return trimBlanks(field5).left(kTitleCodeLength);
}

bool eanPrefixAccepted(QStringView field5)
{
    const QStringView p = field5.left(3);
    return p == u"977" || p == u"978" || p == u"979";
}

QDate creationDate(QStringView field21)
{
    const QStringView y = field21.left(4);
    // toInt() alone would accept a sign, as in "+202", so each character must be a digit. "0000"
    // passes that test but gives year 0 and so falls back to 1900.
    bool digits = y.size() == 4;
    for (const QChar c : y) digits = digits && c >= u'0' && c <= u'9';
    const int year = digits ? y.toInt() : 0;
    return year > 0 ? QDate(year, 1, 1) : QDate(1900, 1, 1);
}

} // namespace Exchange::Pricat
