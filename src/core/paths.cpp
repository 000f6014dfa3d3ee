/*
 * Turns Windows-style names into paths under one base folder and tells whether a path lies inside
 * it. map() only strips the name down; file() does the joining.
 */
#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

Paths Paths::fromEnvironment()
{
    const QString env = qEnvironmentVariable("QUILLMAR_HOME");
    return Paths(env.isEmpty() ? QDir::home().filePath(QStringLiteral("quillmar")) : QDir(env).absolutePath());
}

void Paths::keepNewFilesPrivate()
{
    ::umask(S_IRWXG | S_IRWXO);
}

QString Paths::map(QStringView windowsPath) const
{
    QString p = windowsPath.toString();
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p[1] == u':') p.remove(0, 2);
    while (p.startsWith(u'/')) p.remove(0, 1);
    return file(p);
}

QString Paths::file(QStringView relative) const
{
    return QDir::cleanPath(base_ + u'/' + relative.toString());
}

bool Paths::holds(const QString& path) const
{
    // The added slash keeps siblings out: with base /srv/quillmar, /srv/quillmar2/x does not
    // match.
    const auto under = [](const QString& p, const QString& folder) { return p.startsWith(folder + u'/'); };
    if (!under(QDir::cleanPath(path), QDir::cleanPath(base_))) return false;
    if (!QFileInfo::exists(path)) return true;
    // The base is resolved as well, since it may itself be reached through a link.
    const QString realBase = QFileInfo(base_).canonicalFilePath();
    return !realBase.isEmpty() && under(QFileInfo(path).canonicalFilePath(), realBase);
}
