/*
 * Finds the stored total of one invoice by its user, number, year and series, and turns it into a
 * register job; a stored total of zero still yields a job.
 */
#include "printing/invoicereceipt.h"

#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Printing {

std::optional<RegisterJob> scontrinoFattura(Database& db, const FatturaStampata& f)
{
    Query h(db, u"SELECT totale FROM fatte WHERE codutente = :u AND numero = :n AND anno = :y AND codtipdoc = :s"_s);
    h.bind(u"u"_s, f.codutente).bind(u"n"_s, f.numero).bind(u"y"_s, f.anno).bind(u"s"_s, fixedText(f.serie, 2)).exec();
    if (!h.next()) return std::nullopt;
    return singleAmountReceipt(currencyFromVariant(h.value(u"totale"_s)), false);
}

} // namespace Printing
