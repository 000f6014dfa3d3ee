#pragma once
// Column-sheet documents ("DdC") and their invoice. Another program fills
// the three tables: the header `ddctes`, the lines `ddcmov` with nine
// quantity columns, and the one map `ddctab` of the columns to their titles
// (its rows in `colonna` order give the titles of columns 1 to 9). A document
// becomes an invoice: a reference line, then one line per column whose
// total over the document's lines not yet invoiced is positive, priced at
// the customer's last price, else the price list, else the title's cost.
// The document is invoiced once: its `flagfa` goes to "F" in the invoice's
// transaction, and each line taken records the invoice (`ddcmov.numfa`,
// `codtipdocfa`). Deleting the invoice reopens those lines and the
// document (`riapri`), which may then be invoiced again for them.

#include "common/castelletto.h"
#include "common/stock.h"
#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/documentkey.h"
#include "documents/invoicerun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>
#include <variant>

class Clock;
class Database;

namespace Documents::DdC {

inline constexpr int Colonne = 9;

// The column titles (empty: the column has no title) and the column totals.
using Titoli = std::array<QString, Colonne>;
using Totali = std::array<qint64, Colonne>;

inline const QString kGiaFatturato =
    QStringLiteral("ATTENZIONE !!!! Il documento è già stato fatturato  ...");
inline const QString kPresoAltrove =
    QStringLiteral("ATTENZIONE !!!! Il documento è stato appena fatturato da un'altra postazione  ...");
inline const QString kDocumentoMancante =
    QStringLiteral("ATTENZIONE !!!! Documento non trovato in Archivio  ...");
// The title of a column missing from the catalogue: its code and column.
QString titoloMancante(const QString& codice, int colonna);

// A document's header, as its filler wrote it.
struct Documento {
    qint16 codutente = 0;
    qint16 anno = 0;
    qint32 numero = 0;
    QDate dataor;
    qint32 cliente = 0;
    QString dsccliente;
    qint16 codsede = 0;
    QString dscsede;
    QString regis;
    qint16 commesso = 0;
    QString codlis;
    qint32 agente = 0;
    qint32 codtra = 0;
    qint32 codpagamento = 0;
    QString flagfa;
    bool fatturato() const { return flagfa.trimmed() == u"F"; }
};
std::optional<Documento> leggiDocumento(Database& db, qint16 codutente, qint16 anno, qint32 numero);

// The map: the first nine rows in `colonna` order, codes padded to 15.
Titoli mappaColonne(Database& db);
// Each column added up over the document's lines no invoice has taken; an
// empty quantity adds nothing.
Totali totaliColonne(Database& db, qint16 codutente, qint16 anno, qint32 numero);
// The reference line's text: "Rif. DdC N° 12  Del  15/03/2010".
QString rigaRiferimento(qint32 numero, QDate data);
// Whether column k (0-based) gets an invoice line.
bool colonnaFatturata(const Titoli& titoli, const Totali& totali, int k);

// The price of a title to a customer: the last price when not 0, else the
// price list's, else the title's cost `cofart`.
Currency prezzoTitolo(Database& db, qint16 codute, qint32 codcli, const QString& codlis, const QString& articolo,
                      Currency cofart);

// What the invoice lines carry over from the invoice and the document.
struct RigheFattura {
    qint16 codutente = 0;
    qint16 anno = 0;           // the invoice's year, the document's too
    qint32 numero = 0;         // the invoice's number
    QString serie;             // the invoice's series
    QDate data;                // the invoice's date
    qint32 cliente = 0;        // the document's customer
    QString codlis;            // the document's price list
    qint32 documento = 0;      // the document's number
    QDate dataDocumento;
    TipoMovimento tipo;        // the invoice type's stock switches
};

// The titles of the columns to invoice that the catalogue lacks: a refusal
// naming the first, before anything is written.
std::optional<Refusal> controllaTitoli(Database& db, const Titoli& titoli, const Totali& totali);

// Writes the reference line and the column lines of the invoice, the
// customer's last prices and the stock, and adds each line to `castelletto`;
// a line the summary refuses stops with its message. Inside the caller's
// transaction.
std::optional<Refusal> scriviRighe(Database& db, Documents::InvoiceRun::InvoiceWriter& writer, AggiornaMagazzino& stock,
                                   const AliquoteIva& aliquote, QList<RigaImporto>& importi, const RigheFattura& f,
                                   const Titoli& titoli,
                                   const Totali& totali);

// --- The invoice run ----------------------------------------------------------------------

inline const QString kNumeroNonValido =
    QStringLiteral("ATTENZIONE !!!! Il numero Fattura deve essere maggiore di zero  ...");
// The customer who receives the customer's invoices (`codfat`); nullopt
// when the customer is not stored.
std::optional<qint32> destinatarioFatture(Database& db, qint32 cliente);
// The invoice's document type is not in `tipodoc`.
QString tipoMancante(const QString& cod_tipo_doc);

// What the invoice window hands to the run.
struct Richiesta {
    qint16 codutente = 0;
    qint16 anno = 0;            // the window's year: the invoice's and the document's
    qint32 numero = 0;          // the number typed in the window
    qint32 documento = 0;       // the column-sheet document
    QString cod_tipo_doc;       // the invoice's document type
    QDate dataor, dataus;       // "Data Doc.", "Data Uscita" (null: none)
    QString oraus;
    qint32 colli = 0;
    double peso = 0;
    Currency spese;             // transport charge; its VAT is worked out here
    QString iva_trasporto;      // the company's VAT code of transport charges
    QString causa, aspetto, porto, acura;   // the combos' texts
    QString note;
    Currency bolli;             // the customer's stamp duty
    QString iva_bolli;          // the company's stamp-duty VAT code
    qint32 codfat = 0;          // who receives the customer's invoices
};
struct Esito : Outcome {
    qint32 numero = 0;
    QString serie;
    qint16 anno = 0;
};
// Makes the invoice of the document in one transaction: the number (a typed
// number below the counter is kept, otherwise the counter + 1), the header,
// the document marked "F" once, the lines, the totals, the counter raised. A
// refusal writes nothing.
Esito elabora(Database& db, const Clock& clock, const Richiesta& r);

// Inside the deletion of `fattura`, its header held: the document lines it
// took are to invoice again, and their documents no longer invoiced
// (`flagfa` blank). An invoice made before its lines recorded it reopens
// nothing.
void riapri(Database& db, const Documents::RifDocumento& fattura);

} // namespace Documents::DdC
