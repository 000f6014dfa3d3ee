/*
 * Text helpers that work on strings alone and never touch the disk. `nomeFilePdf` relies on
 * `CompletePath` for its folder part, while `SplitPath` does the reverse job of taking a full path
 * apart. Both accept "\" and "/" as separators.
 */
#include "printing/printutils.h"

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// `lastIndexOf` gives -1 when nothing is found, so the maximum is -1 only if neither separator
// occurs.
qsizetype lastSeparator(const QString& text)
{
    return qMax(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
}

bool startsWithTwoSeparators(const QString& text)
{
    return text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1]);
}

} // namespace

QString CompletePath(QString& path)
{
    if (path.isEmpty()) return QString();
    path = path.trimmed();
    if (!path.isEmpty() && isSeparator(path.back())) return path;
    // "/" is used only when it is the sole kind present: "C:/pdf" becomes "C:/pdf/", while a mixed
    // path or one with no separator gets "\".
    const QChar separator = path.contains(u'/') && !path.contains(u'\\') ? u'/' : u'\\';
    return path + separator;
}

// For "C:\docs\a.b.pdf" the results are drive "C:", path "C:\docs", filename "a.b.pdf", file "a.b"
// and extension "pdf".
void SplitPath(const QString& fullPath, QString& drive, QString& path, QString& filename, QString& file,
               QString& extension)
{
    const qsizetype slash = lastSeparator(fullPath);
    if (slash >= 0) {
        if (startsWithTwoSeparators(fullPath) && slash == 1) {
            // A bare server name.
            drive = fullPath;
            path.clear();
            filename.clear();
            file.clear();
            extension.clear();
            return;
        }
        path = fullPath.left(slash);
        filename = fullPath.mid(slash + 1);
    } else {
        const qsizetype colon = fullPath.lastIndexOf(u':');
        if (colon >= 0) {
            path = fullPath.left(colon);
            filename = fullPath.mid(colon + 1);
        } else {
            path.clear();
            filename = fullPath;
        }
    }

    // Searched in the file name alone, so a dot in a folder name does not count; ".profile" gives
    // an empty name and extension "profile".
    const qsizetype dot = filename.lastIndexOf(u'.');
    if (dot >= 0) {
        file = filename.left(dot);
        extension = filename.mid(dot + 1);
    } else {
        file = filename;
        extension.clear();
    }

    // For "\\server\share\x" the path is "\\server\share"; the scan starts after the two leading
    // separators, stops at index 8 and gives drive "\\server".
    if (startsWithTwoSeparators(path)) {
        qsizetype next = -1;
        for (qsizetype i = 2; i < path.size(); ++i)
            if (isSeparator(path[i])) {
                next = i;
                break;
            }
        drive = next >= 0 ? path.left(next) : path;
        return;
    }
    // "C:" alone is the drive's root folder.
    if (path.size() == 2 && path[1] == u':') path += slash >= 0 ? fullPath[slash] : QChar(u'\\');
    // Needs the separator just added for a root folder: "C:\a.txt" first yields path "C:", which
    // has to become "C:\" to pass this test.
    if (path.size() >= 3 && path[1] == u':' && isSeparator(path[2])) drive = path.left(2);
}

QString replica(const QString& testo, int volte)
{
    return volte > 0 ? testo.repeated(volte) : QString();
}

// Nothing is stored here; the caller must keep the returned text and pass it in next time.
QString logstato(const QString& status, QTime time, const QString& testo)
{
    const QString line = time.toString(u"HH:mm:ss"_s) + u": "_s + testo;
    return status.isEmpty() ? line : status + u"\r\n"_s + line;
}

QStringList copieStampa()
{
    QStringList entries;
    for (int n = 1; n <= 10; ++n) entries.append(QString::number(n));
    return entries;
}

// `cartella` is taken by value because `CompletePath` trims its argument. "C:\pdf", "AB",
// "FATTIMM" and 12 give "C:\pdf\AB  F12.pdf"; an empty folder leaves the bare file name.
QString nomeFilePdf(QString cartella, const QString& prefisso_file, const QString& cod_tipo_doc, qint32 num_da)
{
    const QString prefix = prefisso_file.left(4).leftJustified(4, u' ');
    const QString letter = cod_tipo_doc.startsWith(u'F') ? u"F"_s : u"N"_s;
    return CompletePath(cartella) + prefix + letter + QString::number(num_da) + u".pdf"_s;
}

} // namespace Printing
