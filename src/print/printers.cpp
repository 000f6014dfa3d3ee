/*
 * Picks the device a print job goes to and keeps track of the printer current for the application.
 * Names are read from the catalogue at each call; the only state that changes is current_, where
 * empty stands for the default printer. open() ties this together: it resolves the name, passes
 * warnings to the device, and updates current_ only when the job goes to a real printer instead of
 * a PDF file.
 */
#include "print/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

QStringList SystemPrinterCatalogue::names() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterCatalogue::defaultName() const
{
    return QPrinterInfo::defaultPrinterName();
}

Printers::Printers(QString pdfFolder, std::unique_ptr<PrinterCatalogue> catalogue)
    : pdfFolder_(std::move(pdfFolder)),
      catalogue_(catalogue ? std::move(catalogue) : std::make_unique<SystemPrinterCatalogue>())
{
}

Printers::~Printers() = default;

QStringList Printers::names() const
{
    return catalogue_->names();
}

QString Printers::pdfPrinterName()
{
    return QStringLiteral("Stampante PDF");
}

QStringList Printers::listedNames() const
{
    const QStringList all = names();
    return all.isEmpty() ? QStringList{pdfPrinterName()} : all;
}

QString Printers::listedDefaultName() const
{
    const QString d = defaultName();
    return d.isEmpty() ? pdfPrinterName() : d;
}

QString Printers::defaultName() const
{
    const QStringList all = names();
    // The catalogue's default counts only when spelt exactly as in the list; otherwise the first
    // listed printer stands in.
    const int i = all.indexOf(catalogue_->defaultName());
    if (i >= 0) return all[i];
    return all.isEmpty() ? QString() : all.first();
}

int Printers::find(const QString& name) const
{
    const QStringList all = names();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString Printers::current() const
{
    const int i = find(current_);
    // The stored name is looked up again, so a printer removed since then gives way to the
    // default.
    return !current_.isEmpty() && i >= 0 ? names()[i] : defaultName();
}

void Printers::makeCurrent(const QString& name)
{
    const int i = find(name);
    if (i >= 0) current_ = names()[i];
}

void Printers::restoreDefault()
{
    current_.clear();
}

QString Printers::resolve(const QString& name, QString* warning) const
{
    if (warning) warning->clear();
    // An empty name raises no warning, while an unknown one goes to the default, not to the
    // current printer: with "A" default and "B" current, "" gives "B" and "X" gives "A".
    if (name.trimmed().isEmpty()) return current();
    const int i = find(name.trimmed());
    if (i >= 0) return names()[i];
    const QString fallback = defaultName();
    if (warning && !fallback.isEmpty())
        *warning = QStringLiteral("La stampante \"%1\" non è installata: si usa la stampante predefinita \"%2\".")
                       .arg(name.trimmed(), fallback);
    else if (warning)
        *warning = QStringLiteral("La stampante \"%1\" non è installata.").arg(name.trimmed());
    return fallback;
}

QString Printers::newPdfPath(const QString& documentName, const QDateTime& when) const
{
    return PrinterDevice::newPdfPath(pdfFolder_, documentName, when);
}

std::unique_ptr<PrinterDevice> Printers::pdfDevice(const QString& pdfFile) const
{
    if (pdfFile.isEmpty()) return PrinterDevice::toPdfFolder(pdfFolder_);
    // The PDF device does not create the folder of a given path, so it is made here; for the PDF
    // folder, begin() does it.
    QDir().mkpath(QFileInfo(pdfFile).absolutePath());
    return PrinterDevice::toPdf(pdfFile);
}

std::unique_ptr<PrinterDevice> Printers::open(const QString& name, AfterJob after, const QString& pdfFile)
{
    std::unique_ptr<PrinterDevice> device;
    // An installed printer of the same name wins over the built-in PDF one. This branch returns
    // early, so `after` has no effect and the current printer stays.
    if (name.trimmed().compare(pdfPrinterName(), Qt::CaseInsensitive) == 0 && find(name.trimmed()) < 0) {
        device = pdfDevice(pdfFile);
        device->addWarning(QStringLiteral("Il documento è salvato come PDF nella cartella %1.")
                               .arg(QDir::toNativeSeparators(pdfFolder_)));
        return device;
    }
    QString warning;
    const QString printer = resolve(name, &warning);
    if (printer.isEmpty()) {
        device = pdfDevice(pdfFile);
        // Set only when a name was asked for; the report then carries both notes.
        if (!warning.isEmpty()) device->addWarning(warning);
        device->addWarning(QStringLiteral("Nessuna stampante installata: il documento è salvato come PDF nella cartella %1.")
                               .arg(QDir::toNativeSeparators(pdfFolder_)));
        return device;
    }
    device = PrinterDevice::toPrinter(printer);
    if (!warning.isEmpty()) device->addWarning(warning);
    // Choosing the printer makes it current at once, as on the system the
    // layouts were written for; a job that restores the default does so
    // whether or not it printed anything.
    if (after == AfterJob::KeepPrinter)
        makeCurrent(printer);
    else
        restoreDefault();
    return device;
}

std::unique_ptr<PrinterDevice> Printers::openPdf(const QString& path) const
{
    return PrinterDevice::toPdf(path);
}
