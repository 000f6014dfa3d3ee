#pragma once
// The VAT summary (castelletto IVA) of a document: up to seven VAT codes for
// the sold lines and seven for the free copies, each with its taxable amount,
// its VAT and, for sold lines, a further amount. Slots are taken in the order
// the codes first occur. A line whose code is unknown, or that would need an
// eighth slot, is refused and reported: the document must not be totalled or
// saved with a line left out of its summary.

#include "core/currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

class Database;

// The VAT codes of the company database, read once per document.
class AliquoteIva {
public:
    struct Aliquota {
        QString codali;
        QString dscaliquo;
        int perce = 0;      // whole percentage
        QString dscbreve;
        QString natura;     // the electronic invoice's nature of a code without VAT ("N4", ...)
    };
    static AliquoteIva carica(Database& db);
    void aggiungi(const Aliquota& a);               // for callers that already hold the rows
    const Aliquota* trova(QStringView codali) const;

private:
    QHash<QString, Aliquota> rows_;
};

struct SlotIva {
    QString codice = QStringLiteral("  ");  // two blanks: free slot
    QString descrizione;                    // first 15 characters of the description
    Currency imponibile;
    Currency imposta;
    Currency altri;                         // sold lines only
    bool libero() const { return codice == u"  "; }
};

class CastellettoIva {
public:
    static constexpr int Slots = 7;
    // A header stores three free-copy slots: a document's figures refuse a
    // fourth code (TroppiOmaggi), which could not be stored.
    static constexpr int SlotsOmaggi = 3;
    enum Esito { Sommata, NonSommata, CodiceSconosciuto, TroppeAliquote, TroppiOmaggi };

    explicit CastellettoIva(const AliquoteIva& aliquote);

    void azzera();
    // Adds one line: kind "V" sale goes to the sale summary, "O" free copy to
    // the free-copy summary; any other kind ("S" goods discount) is not summed.
    Esito aggiungi(QStringView cod_iva, Currency importo_riga, QChar tipo_vendita_riga,
                   Currency importo_agg = Currency());

    const std::array<SlotIva, Slots>& vendite() const { return iva_; }
    const std::array<SlotIva, Slots>& omaggi() const { return omaggi_; }
    const QString& des_iva() const { return des_iva_; }   // description of the last code summed
    const AliquoteIva& aliquote() const { return aliquote_; }

    // The first line refused since the last azzera, as a message for the user.
    bool ok() const { return errore_.isEmpty(); }
    const QString& errore() const { return errore_; }
    static QString messaggio(Esito esito, QStringView cod_iva);

    // The one rounding of a document's figures. Every total, summary row and
    // charge's VAT that a document stores, shows or prints goes to the cent
    // through these two, a half cent to the even cent, so an invoice totalled
    // by a run, by its editor or by the confirmation of its header comes out
    // the same to the cent.
    static Currency alCentesimo(Currency importo);
    // The VAT of an amount at a whole rate, to the cent straight from the
    // exact product (0,1251 at 4% is 0,005004: 0,01).
    static Currency impostaAlCentesimo(Currency imponibile, qint64 perce);

private:
    const AliquoteIva& aliquote_;
    std::array<SlotIva, Slots> iva_;
    std::array<SlotIva, Slots> omaggi_;
    QString des_iva_;
    QString errore_;
};

// --- A document's figures -----------------------------------------------------------
//
// The one arithmetic of every document (invoice, credit note, return,
// delivery note), whoever works it out: the editors' panels, the runs, the
// confirmation, the prints, the e-invoice and the posting read the same
// figures. Each line's amount is to the cent as it is stored; per VAT code
// the taxable amount is the sum of its lines and its VAT the rate on that
// sum, to the cent; free copies' VAT is charged and has a row of its own;
// the total is the taxable amount, every VAT, the charge and the stamp duty.
// So a summary's rows add up to its totals and the lines to its taxable
// total, exactly.

// The amount of a line as every document stores it: price x quantity to the
// cent, less its discount (a percentage) to the cent.
Currency importoRiga(Currency prezzo, qint64 quantita, double sconto);

// A percentage of an amount to the cent, rounded once from the exact
// product, a half to the even cent (a line's discount, a charge reckoned as
// a share of the goods): 0,10 % of 14,95 is 0,01495, so 0,01.
Currency quotaAlCentesimo(Currency importo, Currency percentuale);

// One line as the figures take it.
struct RigaImporto {
    QString iva;            // its VAT code
    QChar tipo = u'V';      // 'V' sold, 'O' free copy; any other kind ('S' goods discount) is not summed
    Currency importo;       // its amount as stored; taken to the cent
    Currency lordo;         // price x quantity to the cent, before the discount; 0: the amount
    // A stored line: its kind from `bflag1` (empty or Null: sold), its gross
    // from its price and quantity.
    static RigaImporto di(const QString& iva, const QString& bflag1, Currency totrig, Currency prezzo = Currency(),
                          qint64 quantita = 0);
};

// Whether a stored line of kind `bflag1` (empty or Null: sold) makes the
// document's taxable amount, as the figures sum it: a sold line does; a free
// copy has a summary of its own and a goods discount none.
bool rigaImponibile(const QString& bflag1);

// What a document adds to its lines.
struct OneriDocumento {
    Currency bolli;
    QString ivaBolli;                 // the stamp duty's VAT code; blank: no VAT
    Currency spese;                   // the transport charge
    QString ivaSpese;                 // its VAT code; blank: no VAT
    std::optional<Currency> imspes;   // its VAT as the header stores it, in place of the code's
};

// One row of a document's VAT summary, as the prints and the e-invoice show it.
struct RigaRiepilogo {
    enum Tipo { Vendita, Omaggio, Spese, Bolli };
    Tipo tipo = Vendita;
    int slot = 0;            // 1..7 for a sold or free-copy slot
    QString codice, descrizione;
    Currency imponibile, imposta;
};

struct FigureDocumento {
    std::array<SlotIva, CastellettoIva::Slots> vendite, omaggi;   // to the cent
    Currency lordo;          // the sold lines before their discounts
    Currency sconti;         // their discounts (the slots' `altri`, and the whole gross of a line discounted whole)
    Currency imponibile;     // the sold slots' taxable amounts
    Currency omaggiTotale;   // the free-copy slots' taxable amounts
    Currency imposta;        // every VAT: sold lines, free copies, stamp duty, charge
    Currency bolli, imsbol;  // the stamp duty and its VAT
    Currency spese, imspes;  // the transport charge and its VAT
    QString ivaBolli, ivaSpese;   // their VAT codes, two characters
    Currency totale;         // imponibile + imposta + bolli + spese
    QString errore;          // a line the summary could not take: nothing is to be stored or shown
    bool ok() const { return errore.isEmpty(); }
    // The rows of the summary: sold slots, then free copies, then the charge
    // and the stamp duty's VAT (when not zero); a slot prints when its
    // taxable amount is not zero. Their VAT adds up to `imposta`.
    QList<RigaRiepilogo> righe() const;
};

// The figures of a document from its lines. With `omaggiDedotti` (returns)
// each free copy's amount is taken off the taxable amount of the sold code
// it shares (none when no sold line has its code) before that code's VAT.
FigureDocumento figureDocumento(const AliquoteIva& aliquote, const QList<RigaImporto>& righe,
                                const OneriDocumento& oneri = OneriDocumento(), bool omaggiDedotti = false);

// The figures a header stores (`imp01`..`imp07`, `ims..`, `iva..`,
// `impom1`..`impom3`, `imsm..`, `ivam..`, `totimp`, `totiva`, `totale`,
// `sconto`, `bolli`, `ivabol`, `imsbol`, `spese`, `ivaspe`, `imspes`, by
// their lower-case names), as they are stored.
FigureDocumento figureMemorizzate(const QVariantMap& testata);
// The header fields of the figures, by the names figureMemorizzate reads;
// with `conSpese` the transport charge's too (`spese`, `ivaspe`, `imspes`).
QVariantMap campiFigure(const FigureDocumento& figure, bool conSpese);
