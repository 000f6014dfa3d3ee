#include "printing/ddtprintrun.h"

#include "db/database.h"
#include "print/page.h"
#include "print/printers.h"
#include "printing/pdfmail.h"
#include "sales/receiptprinters.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace Printing {

namespace {

void mostra(const RichiestaStampaDdt& r, const QString& testo)
{
    if (r.messaggio) r.messaggio(testo);
}

std::unique_ptr<PageDevice> apri(Printers& printers, const RichiestaStampaDdt& r, const QString& nome)
{
    if (r.apri) return r.apri(nome);
    return printers.open(nome, AfterJob::KeepPrinter);
}

// The note's label on the label printer; none for a note not found.
bool etichetta(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    const auto e = leggiEtichettaDdt(db, r.codutente, r.numero, r.anno, r.serie);
    if (!e) return false;
    if (r.stampante2.trimmed().isEmpty()) {
        mostra(r, kEtichettaSenzaStampante);
        return false;
    }
    auto device = apri(printers, r, r.stampante2);
    Page page(*device);
    stampaEtichetta(page, *e, r.contoPostale, r.desUtente);
    const PrintReport report = page.endDoc();
    if (!report.ok) mostra(r, stampaDdtFallita(report.error));
    return report.ok;
}

} // namespace

EsitoStampaDdt stampaDdtNonValorizzato(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    EsitoStampaDdt esito;
    try {
        const auto ddt = leggiDdt(db, r.codutente, r.numero, r.anno, r.serie);
        if (!ddt) {
            mostra(r, kDdtNonEsiste);
        } else {
            const auto societa = leggiSocietaDdt(db, r.codutente);
            if (!societa) mostra(r, kSocietaNonPresente);
            const QString nome = printers.names().value(trovastampante(printers, r.stampante), r.stampante);
            printers.makeCurrent(nome);
            auto device = apri(printers, r, nome);
            Page page(*device);
            page.setCopies(qMax(1, r.copie));
            page.setScale(520, 680);
            page.setDocumentName(u"DDT %1"_s.arg(r.numero));
            esito.pagine = stampaPagineDdt(page, societa ? &*societa : nullptr, *ddt);
            const PrintReport report = page.endDoc();
            if (report.ok)
                esito.stampato = true;
            else
                mostra(r, stampaDdtFallita(report.error));
        }
        if (r.etichetta) esito.etichetta = etichetta(db, printers, r);
    } catch (const DbError& e) {
        // The page, when begun, is discarded as it goes out of scope.
        mostra(r, stampaDdtFallita(e.fullText()));
    }
    printers.restoreDefault();
    return esito;
}

bool stampaDdtPdf(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    const auto adesso = [&r] { return r.adesso ? r.adesso() : QDateTime::currentDateTime(); };
    const auto stato = [&r](const QString& t) {
        if (r.stato) r.stato(t);
    };
    try {
        const auto ddt = leggiDdt(db, r.codutente, r.numero, r.anno, r.serie);
        if (!ddt) {
            mostra(r, kDdtNonEsiste);
            return false;
        }
        const auto societa = leggiSocietaDdt(db, r.codutente);
        stato(kPdfInizio);
        const QDateTime inizio = adesso();
        if (QFile::exists(r.nomefile) && !QFile::remove(r.nomefile)) {
            stato(pdfErrore(1, u"il file %1 non può essere sostituito"_s.arg(r.nomefile)));
            return false;
        }
        auto device = printers.openPdf(r.nomefile);
        Page page(*device);
        page.setScale(520, 680);
        page.setDocumentName(u"DDT %1"_s.arg(r.numero));
        stampaPagineDdt(page, societa ? &*societa : nullptr, *ddt);
        const PrintReport report = page.endDoc();
        if (!report.ok || !QFile::exists(r.nomefile)) {
            stato(pdfErrore(1, report.error.isEmpty() ? u"il file %1 non è stato scritto"_s.arg(r.nomefile)
                                                      : report.error));
            return false;
        }
        stato(pdfCreato(r.nomefile, inizio.secsTo(adesso())));
        return true;
    } catch (const DbError& e) {
        stato(pdfErrore(2, e.fullText()));
        return false;
    }
}

} // namespace Printing
