/*
 * Builds a one-page shipping label in two steps. The first gathers the recipient, the payment
 * terms and the sender's data from the database into a plain struct; the second draws that struct
 * at fixed coordinates and runs no queries. Choices such as site or customer, and amount or none,
 * are therefore settled before drawing starts, and reach it as optional fields and a flag.
 */
#include "printing/centrelabel.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"
#include "printing/shippinglabel.h"
#include "session/settings.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace Printing {

EtichettaCentro leggiEtichettaCentro(Database& db, qint16 codutente, const QString& desUtente,
                                     const CompanySettings& settings, const DocumentoEtichetta& d)
{
    EtichettaCentro e;
    // The recipient: the site's address, else the customer's.
    EtichettaSpedizione destinatario;
    // The result does double duty: its presence sets clienteTrovato, its value is the fallback for
    // the terms. The drawing does not read clienteTrovato, so a caller that wants to warn must
    // test it.
    const std::optional<qint64> pagamentoCliente = leggiDestinatario(db, d.cliente, d.codsede, destinatario);
    e.clienteTrovato = pagamentoCliente.has_value();
    e.indirizzo = destinatario.indirizzo;
    e.citta = destinatario.citta;
    e.cap = destinatario.cap;
    e.provincia = destinatario.provincia;
    // A second name marks the customer's own address; without one the name read is the site's, and
    // the customer's name needs its own query.
    if (destinatario.nome2) {
        e.dsccliente = destinatario.nome;
        e.descli2 = *destinatario.nome2;
    } else {
        e.sede = destinatario.nome;
        e.dsccliente = scalar(db, u"SELECT dsccliente FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, d.cliente}})
                           .toString();
    }
    // The document's terms win: with 5 there and 2 on the customer, 5 is looked up. With neither,
    // importo keeps its default, true.
    const std::optional<qint64> pagamento = d.codpagamento ? d.codpagamento : pagamentoCliente;
    if (pagamento) {
        const QString tiporata =
            scalar(db, u"SELECT tiporata FROM tabsca WHERE tcod = :t"_s, {{u"t"_s, *pagamento}}).toString();
        // Only a leading capital N hides the amount; an empty setting leaves it shown.
        e.importo = tiporata.left(1) != u"N"_s;
    }
    e.totale = d.totale;
    e.porto = d.porto;
    e.notec = d.notec;
    e.numero = d.numero;

    Query u = run(db, u"SELECT * FROM utenti WHERE codutente = :c"_s, {{u"c"_s, codutente}});
    if (u.next()) {
        e.ditta = u.text(u"dscutente"_s);
        e.indirizzoDitta = u.text(u"dscutente"_s).trimmed() + u" - "_s + u.text(u"indirizzo"_s).trimmed() + u" - "_s +
                           u.text(u"cap"_s).trimmed() + u" "_s + u.text(u"località"_s).trimmed() + u" - Tel. "_s +
                           u.text(u"tel1"_s).trimmed() + u"          "_s + u.text(u"sito"_s).trimmed();
    }
    e.righePostali = settings.tariffa_postale + u"C/C Nr. "_s + settings.conto_postale + u" Intestato a: "_s +
                     fixedText(desUtente, 30);
    return e;
}

void sta_spedi(Page& page, const EtichettaCentro& e)
{
    page.newPage();
    page.setFontName(u"times new roman"_s);
    page.box(55, 55, 435, 280);
    // The fill covers the outer box's top edges, so the band's outline is drawn after it.
    page.fillBox(55, 55, 435, 95, QColor(245, 245, 0));
    page.box(55, 55, 435, 95);
    page.box(55, 255, 435, 280);
    // Every text whole inside the label (smaller when long).
    const auto at = [&page](double x, double y, double size, bool bold, const QString& text) {
        page.setFontSize(size);
        page.setBold(bold);
        page.printWhole(x, y, 433, text);
    };
    page.setColor(QColor(127, 127, 127));
    at(100, 65, 20, true, u"       "_s + e.ditta);
    page.setColor(Qt::black);
    at(70, 105, 12, false, u"Destinatario:"_s);
    at(130, 105, 12, true, e.dsccliente);
    if (e.descli2) at(130, 115, 12, true, *e.descli2);
    if (e.sede) at(130, 125, 12, true, u"C/O : "_s + u"  "_s + *e.sede);
    at(70, 140, 12, false, u"Indirizzo:"_s);
    at(120, 140, 12, true, e.indirizzo);
    at(70, 155, 12, false, u"Località:"_s);
    at(120, 155, 12, true, e.citta);
    at(70, 170, 12, false, u"Cap:"_s);
    at(120, 170, 12, true, e.cap);
    at(170, 170, 12, false, u"Pr:"_s);
    at(190, 170, 12, true, e.provincia);
    // With no total the caption still prints, alone.
    if (e.importo) {
        at(70, 185, 12, false, u"Importo:"_s);
        if (e.totale) at(120, 185, 12, true, u"€  "_s + e.totale->format(u"###,###,##0.00"));
    }
    at(70, 200, 12, false, u"Modalità di Spedizione:"_s);
    // Blank shipping terms drop the document number too, as both are one text.
    if (!e.porto.trimmed().isEmpty())
        at(210, 200, 12, true, e.porto + u"  "_s + u"Doc.N.  "_s + u" "_s + QString::number(e.numero) + u" "_s);
    // The note bypasses the helper, so it needs its own size and weight; its lower limit, 233,
    // stays above the postal line at 235.
    page.setFontSize(12);
    page.setBold(false);
    page.printWrapped(70, 215, 433, 233, 10, u"Note:"_s + u" "_s + e.notec);
    at(70, 235, 7, false, e.righePostali);
    at(70, 265, 8, true, e.indirizzoDitta);
    page.setBold(false);
}

} // namespace Printing
