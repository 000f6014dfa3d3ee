/*
 * Reads a range of invoices through `preparaStampaFatture` and draws them as one PDF. The order of
 * the steps matters: the first invoice's type gives the file name, the old file is removed, and
 * only then is the run refused, found empty or drawn. The outcome thus names the file on every
 * path except a missing company.
 */
#include "printing/invoicerange.h"

#include "db/database.h"
#include "print/page.h"
#include "print/printers.h"
#include "printing/printutils.h"
#include "tables/tipodoc.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Printing {

std::optional<QString> serieFatturaImmediata(Database& db)
{
    // The lookup runs at each call, so a changed series is picked up at once.
    const std::optional<Tables::TipoDoc> tipo = Tables::leggiTipoDoc(db, kTipoFatturaImmediata);
    if (!tipo) return std::nullopt;
    return tipo->numeratore;
}

QString nomePdfIntervallo(QString cartella, const QString& prefisso_file, const QString& cod_tipo_doc)
{
    // Cut or padded to exactly four characters: "AB" with type "FATTIMM" ends in "AB  FXXXX.pdf",
    // while "ABCDE" gives "ABCDFXXXX.pdf".
    const QString prefix = prefisso_file.left(4).leftJustified(4, u' ');
    return CompletePath(cartella) + prefix + (cod_tipo_doc.startsWith(u'F') ? u"F"_s : u"N"_s) + u"XXXX.pdf"_s;
}

PdfIntervallo stampaIntervalloPdf(Database& db, const Printers& printers, IntervalloFatture intervallo,
                                  const QString& cartella, const QString& prefisso_file, const QString& tipoChiamante)
{
    PdfIntervallo esito;
    // A mailed copy marks nothing.
    intervallo.segna = false;
    // Only a generic customer on the first invoice stops the run; on a later one it is drawn like
    // the others.
    intervallo.genericoSoloPrimo = true;
    const CorsaFatture corsa = preparaStampaFatture(db, intervallo);
    // No file name is known yet, so this refusal leaves an earlier file in place.
    if (corsa.refusal) {
        esito.refusal = corsa.refusal;
        return esito;
    }
    // The file of an earlier run with the same letter goes, even when this run is refused.
    esito.file = nomePdfIntervallo(cartella, prefisso_file, corsa.tipoPrimo.isEmpty() ? tipoChiamante : corsa.tipoPrimo);
    if (QFile::exists(esito.file) && !QFile::remove(esito.file)) {
        esito.errore = u"impossibile cancellare il file %1"_s.arg(esito.file);
        return esito;
    }
    // Tested before the empty list: a generic customer on the first invoice also leaves `fatture`
    // empty and would otherwise be reported as `vuoto`.
    if (corsa.clienteGenerico) {
        esito.refusal = Refusal{QString(), kClienteGenerico, Msg::Critical};
        return esito;
    }
    if (corsa.fatture.isEmpty()) {
        esito.vuoto = true;
        return esito;
    }
    auto device = printers.openPdf(esito.file);
    Page page(*device);
    page.setDocumentName(QFileInfo(esito.file).fileName());
    stampaFattureA4(page, corsa.societa, corsa.fatture, variantePdfIntervallo());
    const PrintReport report = page.endDoc();
    if (!report.ok) {
        esito.errore = report.error;
        return esito;
    }
    // Count and last number are filled only after `endDoc` reports success; a failed write leaves
    // them at 0.
    esito.fatture = int(corsa.fatture.size());
    esito.ultima = corsa.fatture.last().numero;
    return esito;
}

} // namespace Printing
