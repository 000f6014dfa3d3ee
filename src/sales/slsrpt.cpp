/*
 * Collects a day's sale lines in memory and turns them into the report's records, bytes and file.
 * Lines must be added before the output is asked for, since each request rebuilds the records from
 * what has been collected so far.
 */
#include "sales/slsrpt.h"

#include "common/venduto.h"

#include "core/codes.h"
#include "core/textconv.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

bool allDigits(QStringView s)
{
    // Accepts ASCII digits only; an empty code passes here and is turned away by the length checks
    // in eanReport.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<QString> eanReport(QStringView articoli)
{
    const QStringView code = articoli.trimmed();
    if (!allDigits(code)) return std::nullopt;
    // For example, 123456789012 gets check digit 8 and is reported as 1234567890128.
    if (code.size() == 12) return code.toString() + QString::number(eanCheckDigit(code));
    if (code.size() == 13 && eanCheckDigit(code) == code.at(12).digitValue()) return code.toString();
    return std::nullopt;
}

SlsrptReport::SlsrptReport(QDate day, const QDateTime& now, std::optional<SlsrptIdentity> identity)
    : day_(day), now_(now), identity_(std::move(identity))
{
}

QString SlsrptReport::fileName(QDate day, const QDateTime& now)
{
    // The date comes from the day reported and only the time from `now`: a report for the 5th made
    // on the 6th at 09:30:15 carries the 5th, then 093015.
    return u"slsrpt.std."_s + day.toString(u"yyyyMMdd"_s) + now.time().toString(u"HHmmss"_s) + u".001.txt"_s;
}

bool SlsrptReport::addLine(const QString& articoli, qint32 quantita)
{
    // Counted before the filters, so the END record includes the lines skipped below.
    ++read_;
    if (rigaAbbuono(articoli) || quantita <= 0) return false;
    const std::optional<QString> ean = eanReport(articoli);
    if (!ean) return false;
    // Without identity the date is empty but its comma stays, keeping the number of fields.
    const QString date = identity_ ? day_.toString(u"yyyyMMdd"_s) : QString();
    lines_.append(u"LINE,PublicUniqueEAN,"_s + *ean + u","_s + QString::number(quantita) + u","_s + date);
    return true;
}

QStringList SlsrptReport::records() const
{
    QStringList out;
    if (identity_) {
        const QString date = day_.toString(u"yyyyMMdd"_s);
        out.append(u"SLSRPT,NUM-0001,"_s + date + now_.time().toString(u"HHmm"_s) + u","_s + identity_->utenza_ftp
                   + u","_s + identity_->ean_arianna + u",Original,"_s + date + u","_s + date + u","_s
                   + identity_->utenza_ftp);
    }
    out += lines_;
    out.append(u"END,"_s + QString::number(read_));
    return out;
}

QByteArray SlsrptReport::bytes() const
{
    QByteArray out;
    for (const QString& record : records()) out += toWindows1252(record) + "\r\n";
    return out;
}

bool SlsrptReport::write(const QString& path, QString* error) const
{
    QSaveFile f(path);
    const QByteArray data = bytes();
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file
    // intact.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace Sales
