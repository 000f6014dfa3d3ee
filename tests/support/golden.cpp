/*
 * Writes a test's text into the fixtures folder named by the environment, or compares it with the
 * file kept there and reports the first line that differs. PDFs are turned into text by the
 * external pdftotext, so they can go through the same comparison.
 */
#include "golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

QString fixturesDir()
{
    return qEnvironmentVariable("QUILLMAR_FIXTURES");
}

QString fixturePath(const QString& relative)
{
    return QDir(fixturesDir()).filePath(relative);
}

GoldenCheck compareWithGolden(const QString& actual, const QString& relative)
{
    if (fixturesDir().isEmpty())
        return {false, QStringLiteral("QUILLMAR_FIXTURES non impostata: eseguire il test con ctest")};
    const QString path = fixturePath(relative);
    // In update mode the file is rewritten and nothing is compared; its folder is made first
    // because QFile::open does not create one.
    if (qEnvironmentVariable("QUILLMAR_UPDATE_GOLDENS") == u"1") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {false, QStringLiteral("impossibile scrivere %1").arg(path)};
        out.write(actual.toUtf8());
        return {true, QString()};
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("%1 manca: rigenerarlo con QUILLMAR_UPDATE_GOLDENS=1").arg(path)};
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual) return {true, QString()};
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i) {
        const QString w = want.value(i, QStringLiteral("<fine>"));
        const QString g = got.value(i, QStringLiteral("<fine>"));
        if (w != g)
            return {false, QStringLiteral("%1, riga %2:\n  atteso:  %3\n  ottenuto: %4")
                               .arg(relative).arg(i + 1).arg(w, g)};
    }
    // Reached only when the texts differ but no line did, as when the one extra line itself reads
    // <fine>.
    return {false, relative};
}

QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<pdftotext non riuscito>");
    return QString::fromUtf8(p.readAllStandardOutput());
}
