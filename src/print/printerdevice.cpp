/*
 * Paints one document through a QPainter on a QPrinter, either a system printer or a PDF writer.
 * The factories only record the target; begin() sets up the printer, opens the painter and fixes
 * the geometry and resolution that turn user units into device dots. The drawing calls do nothing
 * while the painter is inactive: before begin(), after a refused one, and after end() or abort().
 */
#include "print/printerdevice.h"

#include "print/ean13.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>

PrinterDevice::PrinterDevice(Kind kind, QString target) : kind_(kind), target_(std::move(target)) {}

PrinterDevice::~PrinterDevice()
{
    if (painter_.isActive()) abort();
}

std::unique_ptr<PrinterDevice> PrinterDevice::toPrinter(const QString& name)
{
    auto device = std::unique_ptr<PrinterDevice>(new PrinterDevice(Kind::Printer, name));
    // Set here, so the report names the printer even when begin() fails.
    device->report_.printer = name;
    return device;
}

std::unique_ptr<PrinterDevice> PrinterDevice::toPdf(const QString& path)
{
    return std::unique_ptr<PrinterDevice>(new PrinterDevice(Kind::PdfFile, path));
}

std::unique_ptr<PrinterDevice> PrinterDevice::toPdfFolder(const QString& folder)
{
    return std::unique_ptr<PrinterDevice>(new PrinterDevice(Kind::PdfFolder, folder));
}

QString PrinterDevice::newPdfPath(const QString& folder, const QString& documentName, const QDateTime& when)
{
    QString base = documentName.trimmed();
    // Only what is safe in a file name on every system.
    for (QChar& c : base)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_') c = u'_';
    if (base.isEmpty()) base = QStringLiteral("stampa");
    const QDir dir(folder);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = dir.filePath(base + u'_' + stamp + QStringLiteral(".pdf"));
    // Tries _2, _3 and so on until no such file exists. The base can hold no percent sign after
    // the replacement above, so the second arg() call finds only %3.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2_%3.pdf").arg(base, stamp).arg(n));
    return path;
}

bool PrinterDevice::begin(const PageSetup& setup)
{
    // The settings go in before painter_.begin(): once a job is active, QPrinter no longer accepts
    // changes such as the output format.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString pdf;
    if (kind_ == Kind::Printer) {
        printer_->setPrinterName(target_);
        printer_->setCopyCount(setup.copies);
    } else {
        if (kind_ == Kind::PdfFolder && !QDir().mkpath(target_)) {
            report_.ok = false;
            report_.error = QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(target_));
            return false;
        }
        // A PDF file is one copy whatever the copies asked for paper.
        pdf = kind_ == Kind::PdfFile ? target_ : newPdfPath(target_, setup.documentName, QDateTime::currentDateTime());
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(pdf);
        report_.pdfFile = pdf;
    }
    printer_->setDocName(setup.documentName.isEmpty() ? QStringLiteral("Quillmar") : setup.documentName);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(setup.orientation);
    // The whole sheet is the painter's: the printable area is placed by
    // PageGeometry, the same for every printer and for the recording.
    printer_->setFullPage(true);
    if (!painter_.begin(printer_.get())) {
        report_.ok = false;
        report_.error = kind_ == Kind::Printer
            ? QStringLiteral("Impossibile stampare sulla stampante %1").arg(target_)
            : QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(pdf));
        return false;
    }
    geometry_.emplace(setup);
    // The resolution is in dots per inch: 1200 gives 16.67 dots per point.
    dotsPerPoint_ = printer_->resolution() / 72.0;
    // Starting the painter opens the first page; newPage() counts only the further ones.
    report_.pages = 1;
    return true;
}

QPointF PrinterDevice::device(QPointF user) const
{
    return geometry_->toPoints(user) * dotsPerPoint_;
}

QRectF PrinterDevice::device(const QRectF& user) const
{
    return QRectF(device(user.topLeft()), device(user.bottomRight()));
}

// One printer dot is 72 / 600 = 0.12 points, so at 1200 dots per inch a pen of 1 is 2 device dots
// wide, the same thickness on paper as at other resolutions.
double PrinterDevice::dots(int printerDots) const
{
    return printerDots * 72.0 / 600.0 * dotsPerPoint_;
}

void PrinterDevice::newPage()
{
    if (!painter_.isActive()) return;
    printer_->newPage();
    ++report_.pages;
}

void PrinterDevice::text(QPointF topLeft, const QString& text, const PrintFont& font, const QColor& color)
{
    if (!painter_.isActive()) return;
    painter_.setFont(PrintFonts::qfont(font));
    painter_.setPen(color);
    // drawText() takes the baseline, while callers give the top of the line, hence the shift down
    // by the ascent.
    const QPointF at = device(topLeft) + QPointF(0, TextMetrics::ascent(font) * dotsPerPoint_);
    painter_.drawText(at, text);
}

void PrinterDevice::line(QPointF from, QPointF to, int penWidth, const QColor& color)
{
    if (!painter_.isActive()) return;
    painter_.setPen(QPen(color, dots(penWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.drawLine(device(from), device(to));
}

void PrinterDevice::box(const QRectF& rect, int penWidth, const QColor& color)
{
    if (!painter_.isActive()) return;
    painter_.setPen(QPen(color, dots(penWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(device(rect));
}

void PrinterDevice::fillBox(const QRectF& rect, const QColor& color)
{
    if (!painter_.isActive()) return;
    painter_.fillRect(device(rect), color);
}

void PrinterDevice::picture(const QRectF& rect, const QImage& image, const QString& source)
{
    if (!painter_.isActive() || image.isNull()) return;
    painter_.drawImage(device(rect), image);
}

void PrinterDevice::ean13(const QRectF& rect, const QString& code)
{
    const QString modules = Ean13::modules(code);
    if (!painter_.isActive() || modules.isEmpty()) return;
    const QRectF area = device(rect);
    const double module = area.width() / Ean13::totalModules;
    // The digits take the band under the bars; the guard bars reach into it.
    const double band = qMin(area.height() * 0.2, 10 * module);
    // With modules 4 dots wide in an area 300 dots high, the band is min(60, 40) = 40: the bars
    // stop 40 dots above the bottom, the guards 20.
    const double barsBottom = area.bottom() - band;
    const double guardsBottom = area.bottom() - band / 2;
    // Of the 95 modules, 0-2, 45-49 and 92-94 are the start, centre and end guards.
    auto isGuard = [](int i) { return i < 3 || (i >= 45 && i < 50) || i >= 92; };
    for (int i = 0; i < modules.size();) {
        if (modules[i] != u'1') {
            ++i;
            continue;
        }
        // Neighbouring dark modules are painted as one rectangle, so rounding cannot open a gap
        // inside a bar. In EAN-13 no bar crosses the edge of a guard, so the first module decides
        // the length of the whole run.
        int j = i;
        while (j < modules.size() && modules[j] == u'1') ++j;
        const double left = area.left() + (Ean13::quietLeft + i) * module;
        const double bottom = isGuard(i) ? guardsBottom : barsBottom;
        painter_.fillRect(QRectF(left, area.top(), (j - i) * module, bottom - area.top()), Qt::black);
        i = j;
    }
    QFont font(PrintFonts::face(QStringLiteral("courier new")));
    font.setPixelSize(qMax(1, qRound(band * 0.9)));
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    auto digitAt = [&](QChar digit, double fromModule, double modules) {
        const QRectF cell(area.left() + fromModule * module, barsBottom, modules * module, band);
        painter_.drawText(cell, Qt::AlignHCenter | Qt::AlignBottom, QString(digit));
    };
    // The first digit has no bars of its own and stands in the left quiet zone. The two groups of
    // six stand under their 7-module bars, which begin after the 3 modules of the start guard and
    // at module 50, after the centre guard.
    digitAt(code[0], 0, Ean13::quietLeft - 2);
    for (int i = 0; i < 6; ++i) digitAt(code[1 + i], Ean13::quietLeft + 3 + 7 * i, 7);
    for (int i = 0; i < 6; ++i) digitAt(code[7 + i], Ean13::quietLeft + 50 + 7 * i, 7);
}

void PrinterDevice::end()
{
    if (painter_.isActive() && !painter_.end()) {
        report_.ok = false;
        report_.error = QStringLiteral("La stampa non è stata completata");
    }
}

void PrinterDevice::abort()
{
    if (painter_.isActive()) {
        // The printer's abort comes first, since ending the painter on its own would finish the
        // job normally and send it out.
        if (kind_ == Kind::Printer) printer_->abort();
        painter_.end();
    }
    // A discarded document leaves no partial PDF behind, and clearing the path keeps the report
    // from naming a removed file.
    if (!report_.pdfFile.isEmpty()) QFile::remove(report_.pdfFile);
    report_.pdfFile.clear();
    report_.pages = 0;
}
