#pragma once
// The device that puts pages on paper or in a PDF file, through QPrinter.
// Usually made by Printers (printers.h), which picks the printer.

#include "print/pagedevice.h"

#include <QDateTime>
#include <QPainter>
#include <memory>
#include <optional>

class QPrinter;

class PrinterDevice final : public PageDevice {
public:
    // A system printer, by its name as installed.
    static std::unique_ptr<PrinterDevice> toPrinter(const QString& name);
    // A PDF file at the path; its folder must exist.
    static std::unique_ptr<PrinterDevice> toPdf(const QString& path);
    // A new PDF file in the folder (made when missing), named from the
    // document's name and the time it was begun.
    static std::unique_ptr<PrinterDevice> toPdfFolder(const QString& folder);
    // That file's path for a job begun at `when`: "<folder>/Fatture_20261219_093000.pdf",
    // "_2", "_3" ... added while the name is taken.
    static QString newPdfPath(const QString& folder, const QString& documentName, const QDateTime& when);
    ~PrinterDevice() override;

    // A note for the user, returned with the report.
    void addWarning(const QString& warning) { report_.warnings.append(warning); }

    bool begin(const PageSetup& setup) override;
    void newPage() override;
    void text(QPointF topLeft, const QString& text, const PrintFont& font, const QColor& color) override;
    void line(QPointF from, QPointF to, int penWidth, const QColor& color) override;
    void box(const QRectF& rect, int penWidth, const QColor& color) override;
    void fillBox(const QRectF& rect, const QColor& color) override;
    void picture(const QRectF& rect, const QImage& image, const QString& source) override;
    void ean13(const QRectF& rect, const QString& code) override;
    void end() override;
    void abort() override;
    PrintReport report() const override { return report_; }

private:
    enum class Kind { Printer, PdfFile, PdfFolder };
    PrinterDevice(Kind kind, QString target);

    QPointF device(QPointF user) const;
    QRectF device(const QRectF& user) const;
    double dots(int printerDots) const;

    Kind kind_;
    QString target_;
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    std::optional<PageGeometry> geometry_;
    double dotsPerPoint_ = 1;
    PrintReport report_;
};
