#pragma once
// The VAT summary (castelletto IVA) of a document: up to seven VAT codes for
// the sold lines and seven for the free copies, each with its taxable amount,
// its VAT and, for sold lines, a further amount. Slots are taken in the order
// the codes first occur. A line whose code is unknown, or that would need an
// eighth slot, is refused and reported: the document must not be totalled or
// saved with a line left out of its summary.

#include "core/currency.h"

#include <QHash>
#include <QString>
#include <array>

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
    enum Esito { Sommata, NonSommata, CodiceSconosciuto, TroppeAliquote };

    explicit CastellettoIva(const AliquoteIva& aliquote);

    void azzera();
    // Adds one line: kind "V" sale goes to the sale summary, "O" free copy to
    // the free-copy summary; any other kind ("S" goods discount) is not summed.
    Esito aggiungi(QStringView cod_iva, Currency importo_riga, QChar tipo_vendita_riga,
                   Currency importo_agg = Currency());

    const std::array<SlotIva, Slots>& vendite() const { return iva_; }
    const std::array<SlotIva, Slots>& omaggi() const { return omaggi_; }
    const QString& des_iva() const { return des_iva_; }   // description of the last code summed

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
