#include "shell/main.h"

#include "core/fixedtext.h"
#include "shell/session.h"

Main::Main(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("main"))
{
    setWindowTitle(didascalia(session.cod_utente, session.des_utente.str(), session.anno_contabile));
    resize(900, 600);
}

QString Main::didascalia(int codUtente, const QString& desUtente, int anno)
{
    return QStringLiteral("Nebrin - Gestionale  %1  %2  %3").arg(codUtente).arg(fixedText(desUtente, 30)).arg(anno);
}
