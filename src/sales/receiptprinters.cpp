#include "sales/receiptprinters.h"

#include "print/printers.h"
#include "session/session.h"

#include <algorithm>

namespace Sales {

int trovastampante(const Printers& printers, const QString& name)
{
    return std::max(0, printers.find(name));
}

QString logoRicevute(const Session& session)
{
    return session.paths.file(u"kv/logo.png");
}

EsitoRicevuta stampaRicevutaBuono(Session& session, qint16 codute, qint16 anno, qint32 numero, const QString& data,
                                  const QString& cliente)
{
    // No printer installed: the list is empty and the current printer (a
    // PDF file) takes the job.
    Printers& printers = session.printers;
    const QString printer = printers.names().value(trovastampante(printers, session.nome_stampante1));
    auto device = printers.open(printer, AfterJob::KeepPrinter);
    return stampaRicevutaBuono(*session.dati(), *device, codute, anno, numero, logoRicevute(session), data, cliente);
}

} // namespace Sales
