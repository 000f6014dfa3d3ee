#pragma once
// The A4 invoice and credit note (`stampa2` with its page header `testap2`):
// a run of invoices in one document, each on as many pages as its lines
// need, every page with the whole frame and header, the last page of each
// with references, transport data, VAT summary, totals and carrier. 520 x 680
// units, portrait. What differs between the windows that print this layout
// (page numbering, the footer check, lines to a page) is data: VarianteA4.
//
// The renderer reads nothing: the invoices come as values (see
// invoicerun.h for the run that loads and marks them).

#include "core/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Page;

namespace Printing {

// The company block and bank row (`utenti`).
struct SocietaA4 {
    QString dscutente, dint, dcap, dloc, dpr, tel1, fax, piva, codfis, banca, iban;
    // Read by the older layout only: its address fields, its bank
    // coordinates and the installation's telephone-and-fax line.
    QString indirizzo, cap, localita, pr, abi, cab, cin, conto_bancario, telfax;
};

// The recipient: a customer, or a distributor for a type whose `archi` is "F".
struct DestinatarioA4 {
    QString nome;
    QString nome2;         // second name line; a distributor has none
    QString indirizzo, cap, citta, provincia;
    QString piva, codfis;  // empty: not printed
};

struct SedeA4 {
    QString desede, indirizzo, cap, citta, provincia;
};

struct VettoreA4 {
    QString dsctraspo, indirizzo, cap, citta, provincia;
};

struct RigaA4 {
    QString articoli, descrizione;
    double quantita = 0;
    Currency prezzo;
    double sconto = 0;
    QString bflag1;        // "O" free copy, "S" goods discount
    Currency totrig;
    QString iva;
    QString unitam;        // the older layout prints it in place of "PZ"
    bool senzaQuantita = false;   // stored empty: the continuous form prints none
};

// One row of the VAT summary, or the transport charge's row.
struct RiepilogoA4 {
    QString codice;
    std::optional<QString> descrizione;   // none: the code is not in `aliquote`
    Currency imponibile, imposta;
};

struct FatturaA4 {
    qint32 numero = 0;
    qint32 cliente = 0;
    QDate dataor;
    QString causa;
    QString tipodoc;
    QString testos;        // the type's heading; empty when the type is missing
    QString stafi;         // "SI": the transport data print
    QString scontrino;     // H3 when not empty
    QDate datasco;
    QString numord;        // H4 when not empty
    QString cuu, ipa, cig, cup;
    DestinatarioA4 destinatario;
    std::optional<SedeA4> sede;   // none: "I D E M"
    QString pagamento;     // the terms' description, empty when unknown
    // Transport data as stored.
    QString aspetto, porto, acura, oraus;
    std::optional<qint32> colli;
    std::optional<double> peso;
    QDate dataus;
    Currency totimp, totiva, bolli, totale;
    QList<std::optional<RiepilogoA4>> slot;   // the seven slots; none where the taxable amount is 0
    QList<RiepilogoA4> omaggi;          // the free copies' slots whose taxable amount is not 0
    std::optional<RiepilogoA4> spese;   // the transport charge, when not 0
    std::optional<RiepilogoA4> bolli_iva;   // the stamp duty, when it carries VAT
    // The rows of the VAT summary in print order: sold slots, free copies,
    // the charge, the stamp duty; their VAT adds up to `totiva`. `numero` is
    // the slot (1-7) of a sold row, higher for the rows after them.
    struct RigaStampata {
        int numero = 0;
        const RiepilogoA4* riga = nullptr;
        bool omaggio = false;   // a free copies' row
    };
    QList<RigaStampata> righeRiepilogo() const;
    QString note;
    std::optional<VettoreA4> vettore;
    QList<RigaA4> righe;
};

// How the windows printing this layout differ.
struct VarianteA4 {
    int righePagina = 23;          // body lines to a page
    bool pagineDellaRun = true;    // pages numbered across the run (else from 1 for each invoice)
    bool controlloPiede = true;    // footer values below Y 480 go to a new page
    bool riferimenti = true;       // the CUU/IPA/CIG/CUP lines above the footer
    bool riquadroRiferimenti = true;   // their box (2,485)-(510,510); without it the columns reach Y 510
    bool nome2Sempre = false;      // the second name line ends its line even when empty
    // The older layout of the same page: whole descriptions, units, every
    // discount, no references or carrier, the Italian bank coordinates.
    bool precedente = false;
};

// The range copy mailed as one PDF.
inline VarianteA4 variantePdfIntervallo()
{
    VarianteA4 v;
    v.pagineDellaRun = false;
    v.controlloPiede = false;
    v.riferimenti = false;
    v.riquadroRiferimenti = false;
    v.nome2Sempre = true;
    return v;
}

// The older layout: one invoice a document, pages from 1, totals where the
// lines end.
VarianteA4 variantePrecedente();

// Where the rows of a VAT summary print: slots 1-3 in their own places
// (Y 520, 530, 540), the rows after them (slots 4-7, then the transport
// charge) at Y 550 and 560; with more rows than that, every row at size 8,
// 7 units apart from Y 520; with more than seven rows, all of them inside
// the box (from Y 518 down to 572), as large as they fit without one on the
// next. `rows` are the numbers of the rows that print, in order
// (FatturaA4::righeRiepilogo: 1-7 a sold slot; higher a row after them: free
// copies, the transport charge, the stamp duty).
struct PostoRiepilogo {
    double y = 0;
    double size = 10;
};
QList<PostoRiepilogo> posizioniRiepilogo(const QList<int>& rows);

// The run on the page: each invoice from a new page, in the order given.
// A row's discount prints whenever it has one, so that every row the
// customer receives adds up: quantity x price less the discount is the
// amount beside them.
void stampaFattureA4(Page& page, const SocietaA4& societa, const QList<FatturaA4>& fatture,
                     const VarianteA4& variante = VarianteA4());

// The print centre's invoice file draws its own frame and label around the
// layout's body row and foot: no reference lines.
void rigaCentroStampa(Page& page, const RigaA4& riga);
void piedeCentroStampa(Page& page, const FatturaA4& fattura);

// The carrier's name, address and town in the frame's box "VETTORE
// CONDUCENTE" (2,612)-(200,652), each line whole inside it, in the font in
// effect.
void stampaVettore(Page& page, const VettoreA4& vettore);

// A quantity or amount after the blanks that right-align it in a column of
// `width` characters: width - L blanks (one less when L is 4 or more), L the
// characters of the whole part.
QString numeroInColonna(double value, const QString& pattern, int width);

// A line's unit price as the documents print it: three decimals, and the
// fourth where the price has one, so the copies by the price printed, less
// the discount, make the amount printed beside them.
QString prezzoStampato(Currency prezzo);

} // namespace Printing
