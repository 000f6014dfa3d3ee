/*
 * Gathers the data of one invoice's shipping label and draws it. Reading starts from the invoice
 * header, whose customer and site codes lead to the recipient and whose payment terms decide on
 * the amount; the result travels in an EtichettaSpedizione. Drawing works from that value alone
 * and does not touch the database, so the reading has to come first.
 */
#include "printing/shippinglabel.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Printing {

// The customer row is read even when the site supplies the address, because its terms code is the
// return value either way. When neither row exists, the caller's name and address are left
// untouched.
std::optional<qint64> leggiDestinatario(Database& db, qint64 cliente, qint64 codsede, EtichettaSpedizione& e)
{
    Query c(db, u"SELECT * FROM clienti WHERE codcliente = :c"_s);
    c.bind(u"c"_s, cliente).exec();
    const bool clienteTrovato = c.next();
    const std::optional<qint64> pagamento =
        clienteTrovato ? std::optional<qint64>(c.integer(u"codpagamento"_s)) : std::nullopt;
    Query s(db, u"SELECT * FROM sedi WHERE codcliente = :c AND codsed = :s"_s);
    s.bind(u"c"_s, cliente).bind(u"s"_s, codsede).exec();
    if (s.next()) {
        e.nome = s.text(u"desede"_s);
        e.indirizzo = s.text(u"indirizzo"_s);
        e.citta = s.text(u"citta"_s);
        e.cap = s.text(u"cap"_s);
        e.provincia = s.text(u"provincia"_s);
    } else {
        // Without a site nome2 holds a string, empty when the customer is missing too; with a site
        // it stays as the caller passed it, unset for a fresh label.
        e.nome2 = QString();
        if (clienteTrovato) {
            e.nome = c.text(u"dsccliente"_s);
            e.nome2 = c.text(u"descli2"_s);
            e.indirizzo = c.text(u"indirizzo"_s);
            e.citta = c.text(u"citta"_s);
            e.cap = c.text(u"cap"_s);
            e.provincia = c.text(u"provincia"_s);
        }
    }
    return pagamento;
}

std::optional<EtichettaSpedizione> leggiEtichetta(Database& db, const FatturaStampata& f)
{
    Query h(db, u"SELECT cliente, codsede, totale, numord, codpagamento FROM fatte WHERE codutente = :u "
                "AND numero = :n AND anno = :y AND codtipdoc = :s"_s);
    h.bind(u"u"_s, f.codutente).bind(u"n"_s, f.numero).bind(u"y"_s, f.anno).bind(u"s"_s, fixedText(f.serie, 2)).exec();
    if (!h.next()) return std::nullopt;
    const qint64 cliente = h.integer(u"cliente"_s);
    const qint64 codsede = h.integer(u"codsede"_s);
    const Currency totale = currencyFromVariant(h.value(u"totale"_s));
    const QString numord = h.isNull(u"numord"_s) ? QString() : h.text(u"numord"_s);
    // Nullness is kept apart from the value: a stored code 0 still counts as the invoice's own
    // terms, and only a null lets the customer's replace it.
    const bool pagamentoFattura = !h.isNull(u"codpagamento"_s);
    qint64 pagamento = h.integer(u"codpagamento"_s);
    h.raw().finish();

    EtichettaSpedizione e;
    e.numord = numord;
    const std::optional<qint64> pagamentoCliente = leggiDestinatario(db, cliente, codsede, e);
    if (pagamentoCliente && !pagamentoFattura) pagamento = *pagamentoCliente;
    const QString tiporata =
        scalar(db, u"SELECT tiporata FROM tabsca WHERE tcod = :t"_s, {{u"t"_s, pagamento}}).toString().trimmed();
    // Only an exact capital N, after trimming, drops the amount; a null or empty tiporata keeps
    // it.
    if (tiporata != u"N"_s) e.importo = totale;
    return e;
}

void stampaEtichetta(Page& page, const EtichettaSpedizione& e, const QString& contoPostale, const QString& desUtente)
{
    page.setScale(520, 680);
    page.setDocumentName(u"Etichetta spedizione"_s);
    // Set anew on each call, because the drawing ends in size 8 and a further label on the same
    // page would otherwise start with it.
    page.setFontName(u"times new roman"_s);
    page.setBold(false);
    page.setFontSize(12);
    const auto at = [&page](double x, double y, const QString& text) {
        page.moveTo(x, y);
        page.print(text);
    };
    at(5, 5, u"Destinatario:"_s);
    page.setBold(true);
    at(65, 5, e.nome);
    if (e.nome2 && !e.nome2->isEmpty()) at(65, 15, *e.nome2);
    page.setBold(false);
    at(5, 30, u"Indirizzo:"_s);
    at(55, 30, e.indirizzo);
    at(5, 45, u"Località:"_s);
    page.printWhole(55, 45, 133, e.citta);   // before "Cap:" (smaller when long)
    at(135, 45, u"Cap:"_s);
    at(165, 45, e.cap);
    at(205, 45, u"Pr:"_s);
    at(225, 45, e.provincia);
    at(5, 60, u"Importo:"_s);
    if (e.importo) at(55, 60, u"€  "_s + e.importo->format(u"###,###,##0.00"));
    at(5, 75, u"N.Rif.Interno:"_s);
    at(135, 75, u"Ordine Nr."_s);
    if (!e.numord.isEmpty()) at(205, 75, e.numord);
    at(5, 90, u"Note:"_s);
    page.setFontSize(8);
    at(45, 100, u"C/C Nr. "_s + contoPostale + u" Intestato a: "_s + fixedText(desUtente, 30));
}

} // namespace Printing
