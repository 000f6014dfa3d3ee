/*
 * Turns an invoice range or a single delivery note into an OpenRequest and asks the window
 * registry to open the print window by name. The document key travels in `documento`; the end of
 * the range and the step after printing travel in `values`. The invoice opening looks at the
 * result of `open`, and when it is false tells the user on the calling window which numbers were
 * meant.
 */
#include "documents/invoiceprint.h"

#include "core/messages.h"
#include "ui/formwindow.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

void apriStampaFatture(FormWindow& from, const InvoicePrintRequest& request)
{
    OpenRequest r;
    r.documento.cod_tipo_doc = request.tipo;
    r.documento.serie_num_doc = request.serie;
    r.documento.anno_documento = qint16(request.anno);
    r.documento.num_documento = request.primo;
    r.values.insert(u"num_a"_s, request.ultimo);
    // With None no "dopo_stampa" key is inserted at all, so the print window must take its absence
    // as staying open.
    switch (request.route) {
    case PrintRoute::CounterSale: r.values.insert(u"dopo_stampa"_s, u"vendita"_s); break;
    case PrintRoute::CustomerOrder: r.values.insert(u"dopo_stampa"_s, u"ordine"_s); break;
    case PrintRoute::None: break;
    }
    if (from.registry().open(u"prt10"_s, r)) return;
    // Without the print window (a program built without it): say which invoices it would print.
    const QString range = request.ultimo > request.primo
        ? u"dal numero %1 al numero %2"_s.arg(request.primo).arg(request.ultimo)
        : u"numero %1"_s.arg(request.primo);
    // A `primo` of 12 with an `ultimo` of 15 reads "dal numero 12 al numero 15"; an `ultimo` of 0
    // or 12 reads "numero 12".
    from.mostra_msg(u"ATTENZIONE !!!! Stampa fatture non ancora disponibile: %1 %2 anno %3 ..."_s
                        .arg(request.serie.trimmed(), range)
                        .arg(request.anno),
                    Msg::Information);
}

void apriStampaDdt(WindowRegistry& windows, const QString& serie, qint16 anno, qint32 numero)
{
    OpenRequest r;
    r.documento.serie_num_doc = serie;
    r.documento.anno_documento = anno;
    r.documento.num_documento = numero;
    r.values.insert(u"num_a"_s, numero);
    windows.open(u"prt11"_s, r);
}
