#pragma once
// A device that draws nothing and keeps every call as a line of text, so a
// test compares a layout with a small golden file. One call per line:
//
//   begin 520x680 portrait copies 1
//   page 1
//   font "times new roman" 10 bold            (before a text, when it changed)
//   color #ff0000                             (before a text, when it changed)
//   text 15 22 "EDIZIONI MORVELLA"            (top left corner, then the text)
//   line 20 65 500 65 pen 1                   (colour added when not black)
//   box 2 210 70 220 pen 4 #010000
//   fill 25 95 160 305 #7f7f7f
//   picture 40 10 100 50 "logo.png"           (or ... "name" missing)
//   ean13 10 20 40 25 9788812341245
//   end pages 2
//
// Positions are in user units with at most two decimals.

#include "print/pagedevice.h"

class RecordingDevice final : public PageDevice {
public:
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
    PrintReport report() const override;

    const QStringList& lines() const { return lines_; }
    // All lines, each ending with a line feed.
    QString text() const;

private:
    QStringList lines_;
    int pages_ = 0;
    bool fontKnown_ = false;
    PrintFont font_;
    QColor textColor_ = Qt::black;
};
