#include "documents/invoiceprint.h"

#include "core/messages.h"
#include "ui/formwindow.h"

using namespace Qt::StringLiterals;

void apriStampaFatture(FormWindow& from, const InvoicePrintRequest& request)
{
    // The print window is not there yet: say which invoices it would print.
    const QString range = request.ultimo > request.primo
        ? u"dal numero %1 al numero %2"_s.arg(request.primo).arg(request.ultimo)
        : u"numero %1"_s.arg(request.primo);
    from.mostra_msg(u"ATTENZIONE !!!! Stampa fatture non ancora disponibile: %1 %2 anno %3 ..."_s
                        .arg(request.serie.trimmed(), range)
                        .arg(request.anno),
                    Msg::Information);
}
