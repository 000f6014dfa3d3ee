/*
 * Locates the transfer batch and launches it, telling the user apart a missing file, one that
 * cannot be run and a failed start.
 */
#include "stock/handheld/orderdownload.h"

#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace Stock::Terminalino {

QString batchScarico(const Paths& paths) { return paths.file(u"kv/prgmete.bat"); }

QString avviaScarico(const Paths& paths)
{
    const QString file = batchScarico(paths);
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        return u"Attenzione !!!  Il programma di scarico %1 non esiste"_s.arg(file);
    if (!info.isExecutable())
        return u"Attenzione !!!  Il programma di scarico %1 non è eseguibile"_s.arg(file);
    // Only the start is checked: how the batch fares afterwards is not seen here.
    if (!QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath()))
        return u"Attenzione !!!  Il programma di scarico %1 non si avvia"_s.arg(file);
    return QString();
}

} // namespace Stock::Terminalino
