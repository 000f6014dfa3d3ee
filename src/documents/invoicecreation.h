#pragma once
// The logic the invoice-creation windows share (bol02, bol02a, bol02c,
// bol02e): the goods totals of the document being invoiced, the transport
// charge's VAT and the totals that include it, the checks of the main button,
// the receipt of one amount sent to the cash register, and the look-ups of the
// customer, the delivery site and the five code combos. No widgets: each
// function returns what the window shows, or a Refusal naming the box.

#include "core/currency.h"
#include "core/masteritem.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "devices/registercommands.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class CashRegister;
class SerialLine;

namespace Documents::FatturaCreazione {

// --- Messages ---------------------------------------------------------------------------
inline const QString kDataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString kDataMancante = QStringLiteral("Inserire la data !!!");
inline const QString kClienteNullo = QStringLiteral("Il Cliente non può essere nullo  !!!");
inline const QString kIndirizzo = QStringLiteral("Il campo Indirizzo cliente non  è stato inserito !!!");
inline const QString kPartitaIva =
    QStringLiteral("Il campo Partita Iva e il codice fiscale cliente non è stato inserito !!!");
inline const QString kCitta = QStringLiteral("Il campo Località/Città cliente non è stato inserito !!!");
inline const QString kCap = QStringLiteral("Il campo CAP cliente non è stato inserito !!!");
inline const QString kClienteZero = QStringLiteral("ATTENZIONE !!!. il codice cliente è zero ...");
inline const QString kSedeInesistente = QStringLiteral("ATTENZIONE !!!! Codice Sede non esistente in Archivio ...");
inline const QString kFatturaInesistente = QStringLiteral("ATTENZIONE !!!! Il numero Fattura inserito non esiste  ...");
// A box that must hold a number and does not; %1 is the box's caption.
inline const QString kNonNumerico = QStringLiteral("Il campo %1 non contiene dati validi !!!");
// The receipt's total does not fit the register's amount field.
inline const QString kScontrinoFuoriCampo =
    QStringLiteral("ATTENZIONE !!!! Il totale fattura non può essere battuto sul registratore di cassa ...");

// Amount patterns of the totals boxes.
inline const QString kFormatoImponibile = QStringLiteral("#,###,##0.00");
inline const QString kFormatoTotali = QStringLiteral("###,##0.00");

// The texts of the transport combos as the runs store them: 25 characters,
// cut or padded with blanks.
QString testoTrasporto(const QString& text);

// --- Totals -------------------------------------------------------------------------------

// The document whose lines make the goods totals.
enum class FonteRighe {
    VenditaBanco,   // `venmot`: lines with a quantity
    Bolla,          // `bolmo`: lines still to invoice with parcels
    Fattura,        // `fatmo`: the invoice, totalled as its editor totals it
    Ordine,         // `movimenti`: the order's open lines with something to deliver
};
struct FonteTotali {
    FonteRighe fonte = FonteRighe::VenditaBanco;
    qint16 codute = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    QString serie;   // delivery note and invoice only
    // The stamp duty and the company's stamp-duty VAT code, whose VAT the
    // invoice's totals carry.
    Currency bolli;
    QString iva_bolli;
};

struct TotaliMerce {
    bool righe = false;   // the document has lines that count
    Currency imponibile;  // the taxable total of the sold lines
    Currency iva;         // the VAT of the goods, free copies' included
    Currency ivaBolli;    // the VAT of the stamp duty
    Currency senzaIva;    // the goods' amounts the stamp duty is reckoned on (common/bollo.h)
    QString errore;       // a line the VAT summary refused: nothing is totalled
};
// `caltot`: the goods taxable amount and VAT of the source's lines, as the
// invoice made of them will store them (figureDocumento): a counter sale's,
// a note's or an order's lines as the runs take them; an invoice's as its
// editor totals it (Documents::Fatture::calcola), so what the confirmation
// shows is what it stores.
TotaliMerce caltot(Database& db, const FonteTotali& fonte);

// The VAT of the transport charge under the company's transport code (two
// blanks or empty: none; a code without a rate: rate 0), to the cent by the
// VAT summary's rule.
Currency ivaSpese(Database& db, const QString& iva_trasporto, Currency spese);
// The transport charge where it counts toward the stamp duty (its code's
// nature bears the duty, common/bollo.h), else 0.
Currency speseSenzaIva(Database& db, const QString& iva_trasporto, Currency spese);

// The four totals boxes of the window, worked out together; every part is
// to the cent, so the sums are the two-decimal figures the boxes show.
struct Riquadro {
    Currency imponibile;  // goods
    Currency ivaMerce;    // goods VAT
    Currency spese;       // transport charge
    Currency iva_spese;   // its VAT
    Currency bolli;       // stamp duty
    Currency iva_bolli;   // its VAT, where the document's totals carry it (an invoice confirmed)
    Currency totiva() const { return ivaMerce + iva_bolli + iva_spese; }
    Currency totale() const { return imponibile + ivaMerce + iva_bolli + iva_spese + spese + bolli; }
};

// --- Main button --------------------------------------------------------------------------

// The transport row and the other boxes the main button reads, as typed.
struct Caselle {
    QString data1w, data2w, datascow;     // "Data Doc.", "Data Uscita", "Data Scontr."
    QString colliw, pesow, spesew, scontrinow;
};
// The boxes read, once every check passed.
struct Letti {
    QDate dataor;     // "Data Doc."
    QDate dataus;     // "Data Uscita" (null: none)
    QDate datasco;    // "Data Scontr." (null: none)
    qint32 colli = 0;
    double peso = 0;
    Currency spese;
    QString scontrino;   // "0" when empty
};
// The dates and numbers of the boxes: an empty "Data Doc." asks for the date,
// a date box that holds no date is refused, an empty "Data Uscita" or "Data
// Scontr." is no date, a weight, parcels, charge or receipt number that is no
// number is refused naming its box. The refusal's column is the box's name.
struct LetturaCaselle : Outcome {
    Letti letti;
};
LetturaCaselle leggiCaselle(const Caselle& c, QDate today);

// What the window hands to its run: the boxes read, the transport texts as
// stored (25 characters), the working values, the charge and the stamp duty.
// No total: each run works out the totals it stores.
struct DatiFattura {
    QDate dataor, dataus, datasco;   // dataus and datasco may be null (none)
    QString oraus;
    qint32 colli = 0;
    double peso = 0;
    QString causa, aspetto, porto, acura;
    QString note, notec, scontrino, numord, cig, cup;
    qint32 codpagamento = 0;
    qint16 codsede = 0;
    QString dscsede;
    QString ivaspe;                  // the company's VAT code of transport charges
    QString ivabol;                  // the company's VAT code of stamp duty (`iva_bolli`)
    // The charge and the customer's stamp duty asked: each run charges the
    // duty only where the invoice owes it, and works out both VATs.
    Currency spese, bolli;
    bool tras = true;                // "Trasmetti al Centro stampa"
};

// The customer's record as the checks read it.
struct ClienteFattura {
    bool trovato = false;
    qint32 codcliente = 0;
    QString dsccliente, indirizzo, cap, citta, provincia, piva, codfis, note;
    qint32 codpagamento = 0;
    Currency sconto;
    QString arro, bofa;
    bool bolli = false;
    Currency impbol;
};
ClienteFattura leggiCliente(Database& db, qint32 cod_cliente);

// The customer checks of the main button, in order: no customer, then (when
// the customer is stored) address, VAT number or tax code, town, postcode. A
// customer not stored passes.
std::optional<Refusal> controllaCliente(Database& db, qint32 cod_cliente);

// --- Delivery site ------------------------------------------------------------------------
struct Sede {
    qint16 codsed = 0;
    QString desede, indirizzo, cap, citta, provincia;
};
// The customer's site; nullopt when the customer has no such site.
std::optional<Sede> leggiSede(Database& db, qint32 cod_cliente, qint16 codsed);
// A site box confirmed: 0 or an empty box is no site (an empty Sede), an
// unknown code is refused, a known one is the site.
struct SceltaSede : Outcome {
    Sede sede;   // codsed 0: no site
};
SceltaSede confermaSede(Database& db, qint32 cod_cliente, const QString& codsedw);

// --- Code combos --------------------------------------------------------------------------
enum class Combo { Aspetto, Porto, Acura, Causale, Pagamento };
// The combo's rows by description (the reasons in code order).
QList<MasterItem> voci(Database& db, Combo combo);
// The description of one row; nullopt when there is none.
std::optional<QString> descrizione(Database& db, Combo combo, qint64 codice);
// The charge of a delivery term; nullopt when the term or its charge is not there.
std::optional<Currency> importoPorto(Database& db, qint64 codpor);

// --- Receipt ------------------------------------------------------------------------------

// The receipt of an invoice's total: its amount line on department 1 then
// "1T"; a total outside the register's amount field is refused, nothing to send.
RegisterJob scontrinoFattura(Currency totale);
// Sends the receipt; an empty message when it went, otherwise what to show.
QString inviaScontrino(CashRegister& reg, Currency totale);

} // namespace Documents::FatturaCreazione
