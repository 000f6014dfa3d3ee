// The layouts of the older invoice print window: one invoice a print job,
// the system default printer current again after each.
#include "printing/prt10a.h"

#include "print/page.h"
#include "print/printers.h"
#include "printing/invoicecontinuous.h"
#include "printing/invoicerun.h"
#include "session/session.h"
#include "shell/controldb.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

QString telefonoFax(const Session& s)
{
    if (!QFileInfo::exists(s.percorso_client)) return QString();
    auto client = Database::open(s.percorso_client);
    return Shell::impostazione(*client, Shell::kImpostazioneTelefonoFax);
}

} // namespace

void Prt10a::stampaFattura(const CorpoPrt10a& c)
{
    Session& s = session();
    SelezionePrt10a sel;
    sel.codutente = s.cod_utente;
    sel.anno = c.anno;
    sel.numero = c.num_documento;
    sel.tipodoc = c.cod_tipo_doc;
    const bool continuo = c.modulo == CorpoPrt10a::Modulo::Continuo;
    if (continuo) {
        sel.dal = c.data_dal;
        sel.al = c.data_al;
        sel.cliente = c.cod_cliente;
    }
    FatturePrt10a lette;
    if (!attempt([&] {
            lette = leggiFatturePrt10a(*s.dati(), sel);
            lette.societa.telfax = telefonoFax(s);
        }))
        return;
    if (lette.refusal) {
        showRefusal(*lette.refusal);
        return;
    }
    if (lette.fatture.isEmpty()) {
        mancanti_.append(c.num_documento);
        return;
    }
    for (const FatturaA4& f : lette.fatture) {
        auto device = s.printers.open(c.stampante, AfterJob::RestoreDefault);
        Page page(*device);
        page.setDocumentName(u"Fattura %1"_s.arg(f.numero));
        if (continuo) {
            stampaFatturaModulo(page, lette.societa, f);
        } else {
            page.setCopies(qMax(1, c.copie));
            stampaFattureA4(page, lette.societa, {f}, {}, variantePrecedente());
        }
        showPrintReport(page.endDoc(), u"Fattura salvata nel file "_s);
    }
}
