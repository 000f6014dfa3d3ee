#pragma once
// A small document drawn with every kind of call of the page layer, and
// helpers the page tests share.

#include "print/page.h"
#include "print/printers.h"

#include <QImage>
#include <QStringList>

// Two pages: a picture, texts in the three faces, boxes, a coloured box, a
// filled box, right-aligned amounts, an EAN-13 symbol; it ends with a page
// break, so the caller's endDoc() must add no page.
void drawSampleDocument(Page& page, const QString& logoFile);
// The texts the sample prints, for reading them back from a PDF.
QStringList sampleTexts();
// A small picture file for the sample.
QString writeSampleLogo(const QString& folder);

// A fixed list of printers.
class FixedPrinterCatalogue final : public PrinterCatalogue {
public:
    FixedPrinterCatalogue(QStringList names, QString defaultName)
        : names_(std::move(names)), default_(std::move(defaultName)) {}
    QStringList names() const override { return names_; }
    QString defaultName() const override { return default_; }

private:
    QStringList names_;
    QString default_;
};
