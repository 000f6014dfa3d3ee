#pragma once
// The list of the returns to distributors (fat06) and the return made from
// the titles' quantities to return ("Crea Doc" of fat07). No widgets.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/documentrows.h"
#include "documents/invoicecreation.h"
#include "documents/resi.h"
#include "print/boxedlist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Clock;
class Database;
class Page;

namespace Documents::Resi {

inline const QString kSelezionaReso = QStringLiteral("Attenzione!    Devi prima selezionere una Fattura");
inline const QString kInserireDistributore = QStringLiteral("ATTENZIONE!!! Devi inserire prima il Distributore ...");
inline const QString kCreaDocDomanda = QStringLiteral(
    "Attenzione  !!  Sei sicuro di voler Creare un nuovo documento da quantità rese in anagrafica testi ?");
inline const QString kCreaDocTitolo = QStringLiteral("Creazione Documento");

// A row: the head every document list reads (documentrows.h), the
// distributor's name and the series.
struct RigaElencoReso : RigaElencoDocumento {
    QString distributore;
    QString serie;   // `codtipdoc`: the row opens under its own series
};

// The returns of the selection's company and year, of every type and
// series, by ascending number; a date bound that is null or a number or
// distributor of 0 is no bound.
QList<RigaElencoReso> elencoResi(Database& db, const SelezioneResi& s);

// "Calcola Totali": an empty amount counts as 0.
using TotaliResi = SommeElenco;
inline TotaliResi totaliResi(const QList<RigaElencoReso>& righe) { return sommeElenco(righe); }

// "Stampa Elenco": "ELENCO RESI DISTRIBUTORI", the rows as the list holds
// them (amounts as stored), 50 a page, then the totals band with the three
// total boxes' texts as they stand; no date bound prints as 30/12/1899.
void stampaElencoResi(Page& page, const ListHeading& heading, const QList<RigaElencoReso>& righe,
                      const QString& timpw, const QString& tivaw, const QString& totaw);

// "Crea Doc": every title proposed for return to the distributor (by the name
// `distributori` holds for `coddistrib`), by publisher, becomes one more line
// of the stored return at its proposal and price; its stock moves when the
// type moves stock and the proposal is cleared; then the totals are written.
// One transaction: a refusal or an error writes nothing. Refused when the
// header is not stored (kInserireDistributore; the one of `rif.id` gone
// meanwhile: kModificatoAltrove) or blocked (kNonModificabile),
// and when a title's proposal was taken by another workstation between the
// reading and the claim of the titles (kPresoAltrove): the proposals go into
// one return once.
struct EsitoCreaDoc : Outcome {
    int righe = 0;                 // lines written
    Documents::Fatture::Totali totali;
};
EsitoCreaDoc creaDoc(Database& db, const Clock& clock, const RifReso& rif, const TipoReso& tipo, qint32 coddistrib,
                     QDate data, qint16 commesso, const QString& bolli, const QString& iva_bolli);

// --- Completing a return before its print ---------------------------------------------

inline const QString kNonAggiornabile =
    QStringLiteral("Fattura non aggiornabile già trasmessa in Contabilità Generale !!!");
inline const QString kOraErrata = QStringLiteral("L'ora inserita non è corretta !!!");

// The four transport lists by description, and the description each
// presets an empty combo with (appearance 1, carriage 1, transport by 1,
// cause 2; empty when the row is not there).
struct VociTrasporto {
    QStringList aspetto, porto, acura, causa;
    QString aspetto1, porto1, acura1, causa1, causa2;
};
VociTrasporto vociTrasporto(Database& db);

// The totals shown with a charge and its VAT: the stored totals with the
// stored charge taken out, then this charge added (a second completion
// never counts a charge twice). The taxable total is the goods alone.
struct AnteprimaReso {
    Currency totimp, totiva, totale;
};
AnteprimaReso anteprima(const QVariantMap& testata, Currency spese, Currency iva_spese);

struct CompletamentoReso {
    Documents::FatturaCreazione::Letti letti;   // dates, packages, weight, charge as read
    QString oraus;                   // "hh:mm" or "hh:mm:ss"
    QString aspetto, porto, acura, causa;   // the combos' texts
    QString note;
};
struct EsitoCompletamento : Outcome {
    // refused: an entry the header cannot take, nothing written
    bool trovato = false;             // the return is stored
    bool bloccato = false;            // ... and blocked: nothing written, it still goes to print
};
// Reads the boxes (the dates, the time, packages, weight, charge) or refuses
// naming the box; with no refusal, `c` holds them.
std::optional<Refusal> leggiCompletamento(const Documents::FatturaCreazione::Caselle& caselle, const QString& oraw, QDate today,
                                          CompletamentoReso& c);
// One transaction, the header held: the transport fields, the charge and its
// VAT under `iva_trasporto`, then the stored totals recomputed as the editor
// does. The return of `rif.id` gone meanwhile is refused (kModificatoAltrove).
// Without `conTotali` (the second print window) the transport fields and the
// charge alone, a blocked return written like any other.
EsitoCompletamento completaReso(Database& db, const RifReso& rif, const CompletamentoReso& c,
                                const QString& iva_trasporto, const QString& iva_bolli, bool conTotali = true);

// --- A paid due date for the return's distributor ----------------------------------------

struct ScadenzaReso {
    qint16 codutente = 0;
    qint32 coddistrib = 0;
    qint16 commesso = 0;
    qint32 codpagamento = 0;
    qint16 codcategoria = 0;
    qint32 tipopagamento = 0;
    QString note;   // the payment means
};
// `creocli`: one `scadenze` row paid today, with no amount; its code (and
// document number) the next of the whole table, taken inside its
// transaction. Returns the code.
qint32 creocli(Database& db, const Clock& clock, const ScadenzaReso& s);

} // namespace Documents::Resi
