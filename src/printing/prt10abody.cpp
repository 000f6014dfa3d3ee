// The layouts of the older invoice print window: one invoice a print job,
// the system default printer current again after each.
#include "printing/prt10abody.h"

#include "print/page.h"
#include "print/printers.h"
#include "printing/invoicecontinuous.h"
#include "printing/invoicerun.h"
#include "session/session.h"
#include "shell/controldb.h"
#include "ui/formwindow.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// The file is looked for first, so a missing client database gives an empty text and is never
// opened.
QString telefonoFax(const Session& s)
{
    if (!QFileInfo::exists(s.percorso_client)) return QString();
    auto client = Database::open(s.percorso_client);
    return Shell::impostazione(*client, Shell::kImpostazioneTelefonoFax);
}

} // namespace

// True means the number has been dealt with, even when the reading failed or a refusal was shown;
// only an empty reading gives false, so a failure is not taken for a missing number.
bool stampaFatturaPrt10a(FormWindow& window, const CorpoPrt10a& c)
{
    Session& s = window.session();
    SelezionePrt10a sel;
    sel.codutente = s.cod_utente;
    sel.anno = c.anno;
    sel.numero = c.num_documento;
    sel.tipodoc = c.cod_tipo_doc;
    const bool continuo = c.modulo == CorpoPrt10a::Modulo::Continuo;
    // Dates and customer narrow the reading on continuous forms alone; for A4 they stay unset in
    // sel, whatever c carries.
    if (continuo) {
        sel.dal = c.data_dal;
        sel.al = c.data_al;
        sel.cliente = c.cod_cliente;
    }
    FatturePrt10a lette;
    // The assignment replaces the whole of lette, so the telephone line has to be filled in after
    // it.
    if (!window.attempt([&] {
            lette = leggiFatturePrt10a(*s.dati(), sel);
            lette.societa.telfax = telefonoFax(s);
        }))
        return true;
    if (lette.refusal) {
        window.showRefusal(*lette.refusal);
        return true;
    }
    if (lette.fatture.isEmpty()) return false;
    // Without a type, one number can be found in two series: two turns, two devices, two jobs.
    for (const FatturaA4& f : lette.fatture) {
        // A summary the form cannot hold: that invoice goes on A4.
        if (continuo) {
            if (const std::optional<QString> rifiuto = rifiutoModulo(f)) {
                window.showRefusal(Refusal{QString(), *rifiuto, Msg::Critical});
                continue;
            }
        }
        auto device = s.printers.open(c.stampante, AfterJob::RestoreDefault);
        Page page(*device);
        page.setDocumentName(u"Fattura %1"_s.arg(f.numero));
        if (continuo) {
            stampaFatturaModulo(page, lette.societa, f);
        } else {
            // A count of 0, the default in CorpoPrt10a, still prints one copy.
            page.setCopies(qMax(1, c.copie));
            stampaFattureA4(page, lette.societa, {f}, {}, variantePrecedente());
        }
        window.showPrintReport(page.endDoc(), u"Fattura salvata nel file "_s);
    }
    return true;
}
