/*
 * Finds a title's cover on disk: a stored path settles the answer either way, and only without one
 * are the folder's file names compared with the code.
 */
#include "titles/titlecover.h"

#include "titles/titlerecord.h"

#include <QDir>
#include <QFileInfo>

namespace Titles {

QString coverFile(const QString& copertina, const QString& folder, const TitleCode& code)
{
    if (!copertina.trimmed().isEmpty()) return QFileInfo(copertina).isFile() ? copertina : QString();
    if (folder.isEmpty()) return QString();
    const QString prefix = code.padded().left(kCoverPrefixLength);
    if (prefix.contains(u'/') || prefix.contains(u'\\')) return QString();
    const QDir dir(folder);
    // Sorted by name, so several matches give a repeatable choice.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names)
        if (name.startsWith(prefix, Qt::CaseInsensitive)) return dir.filePath(name);
    return QString();
}

} // namespace Titles
