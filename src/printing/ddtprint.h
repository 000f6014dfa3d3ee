#pragma once
// The unvalued print of one delivery note (`stampa2`) with its page heading
// and frame (`testap2`), the totals of a note's lines (`caltot`), the
// note's shipping label and its PDF copy, all driven by one print request:
//
//   RichiestaStampaDdt r{codutente, numero, anno, serie};
//   r.copie = 2; r.stampante = "HP"; r.etichetta = true;
//   stampaDdtNonValorizzato(db, printers, r);   // messages and status go to r's sinks
//
// The renderer (stampaPagineDdt) reads nothing: the note comes as values.
// The pages are drawn in ddtprint.cpp, the totals are in ddttotals.cpp and
// the note, its customer and label are read in ddtread.cpp.

#include "common/castelletto.h"
#include "core/currency.h"
#include "printing/shippinglabel.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class Database;
class Page;
class PageDevice;
class Printers;

namespace Printing {

// ---- totals ----

struct RigaTotaliDdt {
    std::optional<Currency> totrig;   // none: empty, counts as 0
    QString iva;                      // empty: no VAT code
    std::optional<QString> bflag1;    // none: summed as a sale
    // What `caltoti` values the line from again.
    Currency prezzo, przpro;
    double quantita = 0;
    double sconto = 0;
};

struct TotaliDdt {
    Currency totale_calc2;   // taxable total of the sold lines, 2 decimals
    Currency iva_spese;      // VAT of sold lines and free copies, 2 decimals
    Currency totale_calc3;   // what the note asks to be paid: the two with the charge
    Currency spese;          // the note's charge (no VAT)
};

// `caltot`: the summary is cleared and rebuilt from the lines; the totals
// are replaced only when there are lines (no lines: they keep their values,
// or become the charge alone when `zeroSenzaRighe`, as the continuous form
// wants). The totals are the note's figures (riepilogoStampato) with the
// note's charge `spese`: the total is the valued print's NETTO A PAGARE.
void caltot(CastellettoIva& castelletto, const QList<RigaTotaliDdt>& righe, TotaliDdt& totali,
            bool zeroSenzaRighe = false, Currency spese = Currency());
// `caltoti`: the summary built again from each counted line's price
// (`przpro`, else `prezzo`) x quantity less its discount; a line counts when
// its stored total is not zero. Slots are rounded to cents when the note's
// header exists. The slots come back as they stand after the call.
struct RiepilogoDdt {
    std::array<SlotIva, CastellettoIva::Slots> vendite, omaggi;
    Currency imponibile() const;   // the sold slots' taxable amounts
    Currency imposta() const;      // the VAT of sold slots and free copies
    // NETTO A PAGARE: the taxable amount with all its VAT and the note's
    // charge (which carries no VAT); what the shipping label asks for.
    Currency daPagare(Currency spese) const { return imponibile() + imposta() + spese; }
};
RiepilogoDdt caltoti(CastellettoIva& castelletto, const QList<RigaTotaliDdt>& righe, bool testata = true);
// The summary the valued print shows: the note's figures by the documents'
// one arithmetic (figureDocumento: each counted line's stored amount, the
// amount its row prints, each code's VAT on the sum of its lines to the
// cent, free copies apart), so the VAT rows and totals add up to the rows
// above them.
RiepilogoDdt riepilogoStampato(const AliquoteIva& aliquote, const QList<RigaTotaliDdt>& righe);
// The lines of a note as `caltot` and `caltoti` take them.
QList<RigaTotaliDdt> righeTotaliDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie);

// ---- the frame's boxes ----

// One box of a document frame with its caption (none: a body column), in
// drawing order: each box before its caption, the caption in "TERMINAL" at
// its own size; `colore1` draws the box in the almost-black of the column strip.
struct CasellaCornice {
    double x1, y1, x2, y2;
    const char16_t* etichetta;
    double lx, ly, size;
    bool colore1 = false;
};
void disegnaCaselle(Page& page, std::span<const CasellaCornice> elenco);
// The transport and signature boxes that close every document frame (y 572-652).
std::span<const CasellaCornice> caselleTrasporto();
// A value of those boxes printed at (x, y), whole inside the box it starts
// in (smaller when long); the position is left after it, as Page::print.
void valoreTrasporto(Page& page, double x, double y, const QString& text);

// ---- the note as the print draws it ----

struct SocietaDdt {
    QString dscutente, indirizzo, cap, localita, pr, tel1, fax, piva, iban;
    // The older layouts: the registered address and the Italian bank coordinates.
    QString legaleIndirizzo, legaleCap, legaleLocalita, legalePr;
    QString banca, abi, cab, cin, conto_bancario;
};

struct IndirizzoDdt {
    QString nome, indirizzo, cap, citta, provincia;
};

struct RigaDdt {
    QString articoli, descrizione, unitam, bflag1;
    double quantita = 0;
    // The valued print's columns.
    Currency prezzo, totrig;
    double sconto = 0;
    QString iva;
    bool senzaQuantita = false;   // stored empty: the continuous form prints none
};

struct DdtStampa {
    qint32 numero = 0;
    qint32 cliente = 0;
    QDate dataor;
    QString causa;
    QString piva;                        // the customer's
    std::optional<IndirizzoDdt> sede;    // none: "I D E M"
    IndirizzoDdt destinatario;           // empty when the customer is not found
    QString pagamento;                   // empty when the terms are not found
    QString aspetto, porto, acura, note;
    std::optional<qint32> colli;
    std::optional<double> peso;
    QDate dataus;
    QDateTime oraus;
    QList<RigaDdt> righe;
    // The valued print's heading and last page.
    QString tipodoc;                     // the note's type, 13 characters
    QString testos;                      // its heading text; empty when the type is not found
    // A type whose party is a distributor: the distributor of code `cliente`
    // (empty when not found) takes the recipient's place.
    std::optional<IndirizzoDdt> distributore;
    // As stored: `totale` is the goods' value the editor keeps (no VAT);
    // what the note asks to be paid is its figures' (Documents::Ddt::figureNota).
    std::optional<Currency> totale, spese;
    bool notaNulla = false;              // a Null note: no notes lines
    // The carrier (`trasportatori` of `codtra`); none when the note names
    // none or its code is not found.
    std::optional<IndirizzoDdt> vettore;
};

inline constexpr int kRigheDdtPagina = 28;

// The unvalued layouts on the same frame: the print window's, and the older
// window's A4 sheet (registered address, the sender block's spacing, the
// bank row with its coordinates instead of the IBAN, the quantity at 455,
// no marks, no time of transport, the notes on one line).
enum class LayoutDdt { Corrente, FoglioA4 };

// `testap2`: one page's heading and frame; `pagina` is the number printed.
void testap2(Page& page, const SocietaDdt& societa, const DdtStampa& ddt, int pagina,
             LayoutDdt layout = LayoutDdt::Corrente);
// `testap4`: the valued note's heading and frame; the footer boxes are empty.
void testap4(Page& page, const SocietaDdt& societa, const DdtStampa& ddt, int pagina);
// `stampa4`'s pages: heading, lines 23 a page, on the last page transport
// data, VAT rows, totals, the amount to pay and the notes. Returns the pages.
// No company (nullptr): the pages carry no heading.
inline constexpr int kRigheDdtValorizzatoPagina = 23;
// What differs in the print centre's file: no "Omaggio"/"Sconto Merce" at
// the left edge below a line without discount (the amount column says it),
// and each line handed on as it prints (the summary of printed titles).
struct OpzioniDdtValorizzato {
    bool segnoSottoRiga = true;
    std::function<void(const RigaDdt&)> perRiga;
};
int stampaPagineDdtValorizzato(Page& page, const SocietaDdt* societa, const DdtStampa& ddt,
                               const RiepilogoDdt& riepilogo, const OpzioniDdtValorizzato& opzioni = {});

// The whole note: heading, lines 28 a page, transport data on the last page.
// Returns the number of pages.
// No company (nullptr): the pages carry no heading.
int stampaPagineDdt(Page& page, const SocietaDdt* societa, const DdtStampa& ddt,
                    LayoutDdt layout = LayoutDdt::Corrente);

// The note on the pre-printed continuous form: the form's header on every
// page, rows 23 a page from Y 265, the transport data and notes where the
// rows end; valued (`totali` given): prices, amounts, VAT codes and the
// totals, a charge with its caption above them, so the total is their sum.
// Returns the number of pages.
inline constexpr int kRigheDdtModuloPagina = 23;
int stampaPagineDdtModulo(Page& page, const SocietaDdt& societa, const DdtStampa& ddt, const TotaliDdt* totali);

// `anagr`: the note's customer (empty when not found) and delivery site
// (none: the note has no site), as both print windows read them.
struct AnagraficaDdt {
    IndirizzoDdt destinatario;
    QString piva;
    std::optional<qint64> codpagamento;   // none: the customer is missing
    std::optional<IndirizzoDdt> sede;
};
AnagraficaDdt anagr(Database& db, qint64 cliente, qint64 codsede);

std::optional<SocietaDdt> leggiSocietaDdt(Database& db, qint16 codutente);
std::optional<DdtStampa> leggiDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno, const QString& serie);
// The note's label: its site, else its customer; "Importo:" alone.
std::optional<EtichettaSpedizione> leggiEtichettaDdt(Database& db, qint16 codutente, qint32 numero, qint16 anno,
                                                     const QString& serie);

// The default path of the note's PDF: folder, prefix (4), "D", number, ".pdf".
QString nomeFilePdfDdt(QString cartella, const QString& prefisso_file, qint32 num_da);

} // namespace Printing
