#pragma once
// The application's printers: the system's list, the printer that is current
// for the application, and the devices a job prints on.
//
//   Printers printers(paths.file(u"stampe"));       // one per session
//   auto device = printers.open(nome_stampante1, AfterJob::RestoreDefault);
//   Page page(*device); ... page.endDoc();          // report: fallback, pages
//
// A name that is not installed falls back to the system default printer and
// the report says so. With no printer installed (a normal case) a job goes to
// a new PDF file in the PDF folder, and the report names the file.
// Which printer stays current after a job is the caller's choice: some prints
// restore the system default, others leave theirs current.

#include "print/printerdevice.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

// The installed printers; the system's, or a fixed list in tests.
class PrinterCatalogue {
public:
    virtual ~PrinterCatalogue() = default;
    // Device names, in the system's order (positions from 0).
    virtual QStringList names() const = 0;
    // The system default printer; empty when none.
    virtual QString defaultName() const = 0;
};

class SystemPrinterCatalogue final : public PrinterCatalogue {
public:
    QStringList names() const override;
    QString defaultName() const override;
};

enum class AfterJob {
    KeepPrinter,     // the job's printer stays current for the application
    RestoreDefault,  // the system default printer is current again
};

class Printers {
public:
    // pdfFolder: where jobs go as PDF files when no printer is installed.
    explicit Printers(QString pdfFolder, std::unique_ptr<PrinterCatalogue> catalogue = nullptr);
    ~Printers();

    QStringList names() const;
    // The program's own PDF printer: listed when no printer is installed, and
    // always usable by name (the job becomes a PDF file in the PDF folder).
    static QString pdfPrinterName();
    // The printers a workstation lists: the installed ones, or the PDF printer.
    QStringList listedNames() const;
    // The default among listedNames().
    QString listedDefaultName() const;
    // The system default printer (the first one when the system names none);
    // empty when no printer is installed.
    QString defaultName() const;
    // Position in names() of a printer, upper and lower case not told apart;
    // -1 when none has that name.
    int find(const QString& name) const;

    // The printer current for the application: the system default until a
    // job or makeCurrent() changes it. Empty when no printer is installed.
    QString current() const;
    // Makes an installed printer current; a name not installed is ignored.
    void makeCurrent(const QString& name);
    void restoreDefault();

    // The installed printer a job asking for `name` prints on (the current
    // one for an empty name), or empty when no printer is installed. When the
    // name is not installed, warning says which printer takes its place.
    QString resolve(const QString& name, QString* warning = nullptr) const;

    // A device for a job on the named printer (empty: the current printer).
    // `after` says which printer is current for the application from then
    // on: the job's, or the system default. A job that becomes a PDF file
    // goes to `pdfFile` when one is given (a window that shows beforehand the
    // file it will write), else to a new file of the PDF folder.
    std::unique_ptr<PrinterDevice> open(const QString& name = QString(), AfterJob after = AfterJob::RestoreDefault,
                                        const QString& pdfFile = QString());
    // The file of the PDF folder a job named `documentName` begun at `when`
    // would be written to ("stampe/Fatture_20261219_093000.pdf").
    QString newPdfPath(const QString& documentName, const QDateTime& when) const;
    // A device writing a PDF file at the path (the printers are not touched).
    std::unique_ptr<PrinterDevice> openPdf(const QString& path) const;

    const QString& pdfFolder() const { return pdfFolder_; }

private:
    std::unique_ptr<PrinterDevice> pdfDevice(const QString& pdfFile) const;

    QString pdfFolder_;
    std::unique_ptr<PrinterCatalogue> catalogue_;
    QString current_;
};
