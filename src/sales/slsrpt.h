#pragma once
// The sales report "SLSRPT" for the catalogue service: which titles the shop
// sold on a day. Comma-separated records, every line ending in CR LF, in the
// Windows single-byte code page:
//   SLSRPT,NUM-0001,<yyyyMMddhhmm>,<user>,<shop code>,Original,<yyyyMMdd>,<yyyyMMdd>,<user>
//   LINE,PublicUniqueEAN,<EAN-13>,<copies>,<yyyyMMdd>     one per title sold
//   END,<sale lines read>
// The header needs the service settings row: a report without it is written
// for the record but never sent.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace Sales {

// The shop's identity in the header.
struct SlsrptIdentity {
    QString utenza_ftp;
    QString ean_arianna;
};

// The EAN-13 of a sold title's code: a 12-digit code (the house's own codes
// carry no check digit) gets its check digit, a 13-digit code must carry the
// right one. Any other code has no EAN and is not reported.
std::optional<QString> eanReport(QStringView articoli);

class SlsrptReport {
public:
    // The report of `day`, formed at `now`; without identity there is no
    // header and the LINE records carry no date.
    SlsrptReport(QDate day, const QDateTime& now, std::optional<SlsrptIdentity> identity);

    // "slsrpt.std." + day + time of `now` (yyyyMMddhhmmss) + ".001.txt": 33 characters.
    static QString fileName(QDate day, const QDateTime& now);
    QString fileName() const { return fileName(day_, now_); }

    // Counts a sale line read and writes its LINE record when it is reported:
    // not a voucher ("ABBUONO..."), more than 0 copies, and a code with an
    // EAN-13. True when it was written.
    bool addLine(const QString& articoli, qint32 quantita);

    bool hasHeader() const { return identity_.has_value(); }
    int linesRead() const { return read_; }
    int linesReported() const { return int(lines_.size()); }
    QDate day() const { return day_; }
    const QDateTime& now() const { return now_; }

    // Every record, END included.
    QStringList records() const;
    // The file's bytes.
    QByteArray bytes() const;
    // Writes the file at `path`, replacing one of that name. False with the
    // reason in *error.
    bool write(const QString& path, QString* error = nullptr) const;

private:
    QDate day_;
    QDateTime now_;
    std::optional<SlsrptIdentity> identity_;
    QStringList lines_;
    int read_ = 0;
};

} // namespace Sales
