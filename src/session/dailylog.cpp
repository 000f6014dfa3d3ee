/*
 * Appends timestamped lines to a log whose path is set by apri or, failing that, by the first
 * write.
 */
#include "session/dailylog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void DailyLog::apri()
{
    path_ = paths_.file(QStringLiteral("kv/log_%1.txt").arg(clock_.today().toString(QStringLiteral("ddMMyyyy"))));
}

bool DailyLog::scrivi(const QString& message)
{
    if (path_.isEmpty()) apri();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QFile f(path_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    // Date and time come from one reading, so a line written around midnight cannot mix two days.
    const QDateTime now = clock_.now();
    const QString line = now.toString(QStringLiteral("dd/MM/yyyy")) + u'-' + now.toString(QStringLiteral("HH:mm:ss"))
                         + message + u'\n';
    return f.write(line.toUtf8()) >= 0;
}
