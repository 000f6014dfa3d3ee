#pragma once
// Golden files: a text a test makes (a recorded page, an export) compared with
// a file kept under tests/fixtures/. With QUILLMAR_UPDATE_GOLDENS=1 the file
// is written from the text instead, to be reviewed and committed.
//
//   QUILLMAR_COMPARE_GOLDEN(recording.text(), "print/small_layout.txt");

#include <QString>

struct GoldenCheck {
    bool same = false;
    QString message;   // where they differ, or what went wrong
};

// The fixtures folder: $QUILLMAR_FIXTURES, which ctest sets for every test.
QString fixturesDir();
QString fixturePath(const QString& relative);
GoldenCheck compareWithGolden(const QString& actual, const QString& relative);

// The text of a PDF file as `pdftotext -layout` reads it ("<pdftotext non
// riuscito>" when it cannot), for the one PDF check of a layout family.
QString pdfText(const QString& file);

#define QUILLMAR_COMPARE_GOLDEN(actual, relative)                        \
    do {                                                                 \
        const GoldenCheck check_ = compareWithGolden((actual), (relative)); \
        QVERIFY2(check_.same, qPrintable(check_.message));               \
    } while (false)
