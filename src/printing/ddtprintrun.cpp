/*
 * Prints a delivery note on paper, as a PDF copy or as a shipping label, from one request with its
 * message and status sinks. The note is read before a device is opened, drawn through a Page and
 * closed with endDoc, whose report decides whether the job succeeded. The unvalued, A4 and
 * continuous-form prints share stampaNota and differ in printer, copies and drawing callback. The
 * valued paper print and the PDF pass share leggiValorizzato and pagineValorizzate, so both draw
 * the same layout from the same kind of summary.
 */
#include "printing/ddtprintrun.h"

#include "db/database.h"
#include "print/page.h"
#include "print/printers.h"
#include "printing/pdfmail.h"
#include "sales/receiptprinters.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace Printing {

namespace {

void mostra(const RichiestaStampaDdt& r, const QString& testo)
{
    // A request without a message sink is valid: the text is then dropped.
    if (r.messaggio) r.messaggio(testo);
}

std::unique_ptr<PageDevice> apri(Printers& printers, const RichiestaStampaDdt& r, const QString& nome)
{
    // The request's own device factory wins over the installed printers and gets the same printer
    // name.
    if (r.apri) return r.apri(nome);
    return printers.open(nome, AfterJob::KeepPrinter);
}

// The note's label on the label printer; none for a note not found. The
// valued print gives the amount to pay.
bool etichetta(Database& db, Printers& printers, const RichiestaStampaDdt& r, EsitoStampaDdt& esito,
               std::optional<Currency> importo = std::nullopt)
{
    auto e = leggiEtichettaDdt(db, r.codutente, r.numero, r.anno, r.serie);
    if (!e) return false;
    e->importo = importo;
    // A blank label printer gives a message before a device is opened, so no job starts. The check
    // follows the note's lookup, so a missing note returns false without this message.
    if (r.stampante2.trimmed().isEmpty()) {
        mostra(r, kEtichettaSenzaStampante);
        return false;
    }
    auto device = apri(printers, r, r.stampante2);
    Page page(*device);
    stampaEtichetta(page, *e, r.contoPostale, r.desUtente);
    // The report is kept even when the job fails, so the caller gets the error as well as the
    // false result.
    esito.stampaEtichetta = page.endDoc();
    if (!esito.stampaEtichetta.ok) mostra(r, stampaDdtFallita(esito.stampaEtichetta.error));
    return esito.stampaEtichetta.ok;
}

// A note's job: its copies, the page scale, its name.
void impagina(Page& page, int copie, qint32 numero)
{
    // Set before drawing, because the layouts place everything in these 520 x 680 units; the
    // transport boxes, for instance, sit at y 572 to 652.
    page.setCopies(copie);
    page.setScale(520, 680);
    page.setDocumentName(u"DDT %1"_s.arg(numero));
}

// One note as one job on `stampante`; `disegna` lays out its pages.
EsitoStampaDdt stampaNota(Database& db, Printers& printers, const RichiestaStampaDdt& r, const QString& stampante,
                          int copie, const std::function<int(Page&, const std::optional<SocietaDdt>&, const DdtStampa&)>& disegna)
{
    EsitoStampaDdt esito;
    try {
        const auto ddt = leggiDdt(db, r.codutente, r.numero, r.anno, r.serie);
        if (!ddt) {
            mostra(r, kDdtNonEsiste);
            return esito;
        }
        // The company may be missing; that is left to `disegna`, since the prints treat it
        // differently.
        const auto societa = leggiSocietaDdt(db, r.codutente);
        auto device = apri(printers, r, stampante);
        Page page(*device);
        impagina(page, copie, r.numero);
        // Drawing stays inside the try because the valued continuous form queries the database
        // while it draws. A DbError there skips endDoc, and the result keeps 0 pages and
        // `stampato` false.
        esito.pagine = disegna(page, societa, *ddt);
        esito.carta = page.endDoc();
        if (esito.carta.ok)
            esito.stampato = true;
        else
            mostra(r, stampaDdtFallita(esito.carta.error));
    } catch (const DbError& e) {
        mostra(r, stampaDdtFallita(e.userText()));
    }
    return esito;
}

struct NotaValorizzata {
    DdtStampa ddt;
    std::optional<SocietaDdt> societa;
    RiepilogoDdt riepilogo;
};

// The note with the summary of the amounts its rows print.
std::optional<NotaValorizzata> leggiValorizzato(Database& db, const RichiestaStampaDdt& r)
{
    auto ddt = leggiDdt(db, r.codutente, r.numero, r.anno, r.serie);
    if (!ddt) return std::nullopt;
    // The lines are read a second time in the form the totals need, where a Null amount or type
    // stays apart from zero or empty text.
    const QList<RigaTotaliDdt> righe = righeTotaliDdt(db, r.codutente, r.numero, r.anno, r.serie);
    return NotaValorizzata{*ddt, leggiSocietaDdt(db, r.codutente), riepilogoStampato(AliquoteIva::carica(db), righe)};
}

int pagineValorizzate(Page& page, const NotaValorizzata& n, int copie)
{
    impagina(page, copie, n.ddt.numero);
    return stampaPagineDdtValorizzato(page, n.societa ? &*n.societa : nullptr, n.ddt, n.riepilogo);
}

} // namespace

EsitoStampaDdt stampaDdtValorizzato(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    EsitoStampaDdt esito;
    // Declared outside the try because the label is printed after it. A taxable amount of 100.00
    // with VAT of 22.00 and a charge of 5.00 makes it 127.00; a Null charge counts as 0.
    std::optional<Currency> importo;
    // When the index found is outside the list, value() falls back on the name as the request
    // gives it.
    const QString nome = printers.names().value(trovastampante(printers, r.stampante), r.stampante);
    try {
        const auto nota = leggiValorizzato(db, r);
        if (!nota) {
            mostra(r, kDdtNonEsiste);
            return esito;
        }
        // The label asks for what the note says is to be paid.
        importo = nota->riepilogo.daPagare(nota->ddt.spese.value_or(Currency()));
        // A missing company is only a warning: the pages are printed without a heading.
        if (!nota->societa) mostra(r, kSocietaNonPresente);
        printers.makeCurrent(nome);
        auto device = apri(printers, r, nome);
        Page page(*device);
        esito.pagine = pagineValorizzate(page, *nota, qMax(1, r.copie));
        esito.carta = page.endDoc();
        if (esito.carta.ok)
            esito.stampato = true;
        else
            mostra(r, stampaDdtFallita(esito.carta.error));
    } catch (const DbError& e) {
        // A database error ends the whole run here: neither the PDF copy nor the label is tried.
        mostra(r, stampaDdtFallita(e.userText()));
        return esito;
    }
    // Reached even when the paper job's report is not ok. The PDF pass reads the note again and
    // catches its own database errors.
    esito.pdf = stampaDdtPdf(db, printers, r);
    if (r.etichetta) esito.etichetta = etichetta(db, printers, r, esito, importo);
    printers.makeCurrent(nome);
    return esito;
}

EsitoStampaDdt stampaDdtNonValorizzato(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    const QString nome = printers.names().value(trovastampante(printers, r.stampante), r.stampante);
    printers.makeCurrent(nome);
    EsitoStampaDdt esito = stampaNota(db, printers, r, nome, qMax(1, r.copie),
                                      [&r](Page& page, const std::optional<SocietaDdt>& s, const DdtStampa& d) {
                                          if (!s) mostra(r, kSocietaNonPresente);
                                          return stampaPagineDdt(page, s ? &*s : nullptr, d);
                                      });
    // The label is tried even when the paper job failed, and a database error here leaves the
    // paper result in `esito` as it was. No amount is passed.
    try {
        if (r.etichetta) esito.etichetta = etichetta(db, printers, r, esito);
    } catch (const DbError& e) {
        mostra(r, stampaDdtFallita(e.userText()));
    }
    printers.restoreDefault();
    return esito;
}


EsitoStampaDdt stampaDdtA4(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    return stampaNota(db, printers, r, printers.defaultName(), qMax(1, r.copie),
                      [](Page& page, const std::optional<SocietaDdt>& s, const DdtStampa& d) {
                          // A missing company gives no message here: the heading is drawn with
                          // empty fields instead of being left out.
                          const SocietaDdt societa = s.value_or(SocietaDdt());
                          return stampaPagineDdt(page, &societa, d, LayoutDdt::FoglioA4);
                      });
}

EsitoStampaDdt stampaDdtModulo(Database& db, Printers& printers, const RichiestaStampaDdt& r, bool valorizzata)
{
    return stampaNota(db, printers, r, printers.current(), 1,
                      [&](Page& page, const std::optional<SocietaDdt>& s, const DdtStampa& d) {
                          TotaliDdt totali;
                          if (valorizzata) {
                              const AliquoteIva aliquote = AliquoteIva::carica(db);
                              CastellettoIva castelletto(aliquote);
                              // The true flag gives totals even to a note without lines: a charge
                              // of 5.00 then yields 0 taxable, 0 VAT and 5.00 to pay.
                              caltot(castelletto, righeTotaliDdt(db, r.codutente, r.numero, r.anno, r.serie), totali,
                                     true, d.spese.value_or(Currency()));
                          }
                          return stampaPagineDdtModulo(page, s.value_or(SocietaDdt()), d,
                                                       valorizzata ? &totali : nullptr);
                      });
}

bool stampaDdtPdf(Database& db, Printers& printers, const RichiestaStampaDdt& r)
{
    const auto adesso = [&r] { return r.adesso ? r.adesso() : QDateTime::currentDateTime(); };
    // A failure goes to the status box and to a message box.
    const auto errore = [&r](int numero, const QString& testo) {
        // The result is always false so that a failing step can return it directly. Number 1 marks
        // a failed file or job, 2 a database error.
        const QString riga = pdfErrore(numero, testo);
        if (r.stato) r.stato(riga);
        mostra(r, riga);
        return false;
    };
    try {
        const auto nota = leggiValorizzato(db, r);
        if (!nota) {
            mostra(r, kDdtNonEsiste);
            return false;
        }
        if (r.stato) r.stato(kPdfInizio);
        const QDateTime inizio = adesso();
        // The old file must go first: the check after endDoc takes the file's existence as a sign
        // that it was written, and a leftover copy would pass it.
        if (QFile::exists(r.nomefile) && !QFile::remove(r.nomefile))
            return errore(1, u"il file %1 non può essere sostituito"_s.arg(r.nomefile));
        auto device = printers.openPdf(r.nomefile);
        Page page(*device);
        pagineValorizzate(page, *nota, 1);
        const PrintReport report = page.endDoc();
        if (!report.ok || !QFile::exists(r.nomefile))
            return errore(1, report.error.isEmpty() ? u"il file %1 non è stato scritto"_s.arg(r.nomefile)
                                                    : report.error);
        // The clock started after the note was read, so these whole seconds cover replacing,
        // drawing and writing the file.
        if (r.stato) r.stato(pdfCreato(r.nomefile, inizio.secsTo(adesso())));
        return true;
    } catch (const DbError& e) {
        return errore(2, e.userText());
    }
}

} // namespace Printing
