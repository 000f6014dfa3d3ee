#pragma once
// Returns to distributors: the header `reste` and its lines `resmo`, as the
// return selection (fat05) and the return editor (fat07) read and write them.
// No widgets: each operation returns what the window shows, or a Refusal.
//
// A return is named by company, year, number and series (the `numeratore`
// of its document type). The lines of the returns of series "F1" of 2005
// are stored under "FA".
//
// Numbering: a new return only shows a proposed number; the number is taken
// by the first header save, inside its transaction. A proposal left as it
// was becomes the counter's next number at that moment; a number typed by
// the operator is kept (the counter raised when it is greater) unless
// another return of the company, year and series holds it. Without a counter
// row for the series and year nothing is saved.
//
// Block mark `fl1ts`: "T" blocks the return; a header save refuses a
// blocked return and leaves the mark, so a save never unblocks it.
//
// Stock (when the return's type moves it): a line save gives back what the
// stored line moved and moves its new quantity (the same title: the
// difference); the deletes give back what each line moved. Only title lines
// ("AR") move stock: note lines and lines from the handheld import (empty
// `tipmov`) have moved nothing.
//
// Each action is one transaction: a line save with its title, header, stock
// and totals; a line delete; the whole delete with the counter; the block.
// A line save, a line delete and the whole delete hold the stored header,
// then the stored lines, before anything moves (`db/claim.h`), so two
// workstations on the same return move its stock once. The editor names the
// return and the line it shows by number and identity (documentkey.h): a
// return or a line stored since under the same number is not the one shown,
// and is refused as gone.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"
#include "documents/documentkey.h"
#include "documents/fattura.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Clock;
class Database;

namespace Documents::Resi {

inline const QString kTipoIniziale = QStringLiteral("DDTRESFOR");

inline const QString kNumeroZero = QStringLiteral("ATTENZIONE !!!! Numero Documento  è zero ...");
inline const QString kAnnoZero = QStringLiteral("ATTENZIONE !!!! Anno contabile è zero ...");
inline const QString kNumeroEsiste = QStringLiteral("ATTENZIONE !!!! Numero Ordine/Bolla immesso  già esiste ...");
inline const QString kNonModificabile =
    QStringLiteral("ATTENZIONE !!!! Fattura non modificabile già trasmessa in Contabilità ...");
inline const QString kAnnoNuovoZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");
inline const QString kSospeso =
    QStringLiteral(" Il Distributore selezionato è SOSPESO. Selezionare un altro Distributore.");
inline const QString kDistributoreInesistente =
    QStringLiteral("ATTENZIONE !!!! Codice Distributore non esistente in Archivio ...");
inline const QString kSedeInesistente = QStringLiteral("ATTENZIONE !!!! Codice Sede non esistente in Archivio ...");
inline const QString kDistributoreMancante = QStringLiteral("ATTENZIONE !!!! Il Distributore non è stato inserito ...");
inline const QString kRigaScomparsa =
    QStringLiteral("ATTENZIONE !!!! La riga scelta non esiste più: le righe del documento sono state rilette.");
inline const QString kBloccata = QStringLiteral("* * * LA FATTURA E' STATA BLOCCATA  * * *");
inline const QString kSbloccata = QStringLiteral("La Fattura è stata Sbloccata ");
inline const QString kNonMemorizzata =
    QStringLiteral("Il documento non è ancora stato memorizzato: nulla da bloccare o sbloccare.");
inline const QString kTrasportatore =
    QStringLiteral("ATTENZIONE !!!! Codice Agente/Trasportatore non esiste in archivio ...");

using RifReso = Documents::RifDocumento;

// The series the return's lines are read and written under.
QString serieRighe(const RifReso& rif);

// --- Document types -----------------------------------------------------------------

struct TipoReso {
    QString coddoc, dscdoc, numeratore;
    QString maga, segno, stafi, archi, bolli;
    bool trovato = false;
};
// Every document type, by description.
QList<TipoReso> tipiDocumento(Database& db);
TipoReso leggiTipo(Database& db, const QString& coddoc);

// The last number of a series' counter; none without a counter row.
std::optional<qint32> ultimoNumero(Database& db, qint16 codutente, const QString& serie, qint16 anno);

// --- The selection's bounds -----------------------------------------------------------

// What the selection hands to the list: the returns of one type, company and
// year, narrowed by date, number and distributor (null date or 0: no bound).
struct SelezioneResi {
    qint16 codutente = 0;
    qint16 anno = 0;
    QString cod_tipo_reso, serie_num_reso;
    QDate data_dal, data_al;
    qint32 numero_dal = 0, numero_al = 0;
    qint32 cod_distributore = 0;
    QVariantMap values() const;
    static SelezioneResi from(const QVariantMap& values);
};

// --- Reading a return ---------------------------------------------------------------

std::optional<QVariantMap> leggiTestata(Database& db, const RifReso& rif);

// The line view's columns, in the grid's order.
const QStringList& colonneRighe();
// The return's lines under the view's names, by line number, each with its
// identity ("id", no column of the view).
QList<QVariantMap> leggiRighe(Database& db, const RifReso& rif);

// The stored totals are shown as they are (Documents::Fatture::memorizzati, the same
// summary fields) when the header's `trxbloc` is "S".
bool totaliMemorizzati(const QVariantMap& testata);

// --- The distributor of a return ----------------------------------------------------

struct Anagrafica {
    bool trovato = false, sospeso = false;
    QString dscdistrib;
    qint32 codpagamento = 0;
    bool sede = false;             // the site was found among the distributor's
    QString desede, indirizzo;
    bool trasportatore = true;     // carrier 0, or found
    QString dsctraspo;
};
// `anagr`: the distributor, its site and the carrier. A suspended
// distributor gives no site.
Anagrafica anagr(Database& db, qint32 coddistrib, qint16 codsede, qint32 codtra);

// --- Header save --------------------------------------------------------------------

struct Testata {
    RifReso rif;               // id: the header this editor stored or opened
    bool nuovo = true;         // this editor has stored no header yet
    bool proposto = false;     // the number is the proposal, left unchanged: the counter gives it
    QString cod_tipo_reso;
    QDate dataor;
    qint32 cliente = 0;
    QString dsccliente;
    qint16 codsede = 0;
    QString dscsede;
    QString codlis;
    qint32 agente = 0;
    qint16 commesso = 0;
    qint32 codtra = 0;
    Currency bolli;
};

// The stored header (as leggiTestata reads it) into the editor's state: its
// identity, distributor, site, list, date and stamp duty.
void caricaTestata(Testata& t, const QVariantMap& stored);

// `creot`: one transaction. Number 0 or year 0 are refused; no distributor
// writes nothing (nullopt, `nuovo` left as it was). A new header takes its
// number (see above) and is created; a stored one has its fields rewritten,
// never its key, while it is the one of `rif.id` (else kModificatoAltrove:
// deleted meanwhile, another return may hold its number). On success
// `rif.numero` and `rif.id` hold the number and the identity, and `nuovo` is false.
std::optional<Refusal> creot(Database& db, Testata& t);

// --- Title defaults ---------------------------------------------------------------------

// `dear`: the line boxes for the title `cod_articolo`. A discount comes from
// the last terms kept under the distributor's code (`ultprezzo`, as the
// sales documents wrote them for the customer of the same code) when the
// box holds 0; an empty or zero price takes the title's price and discount.
// The stock box is filled when it shows 0, the quantity with the title's
// `qtares` when it shows 0. The title itself is not changed: the line save
// records the return on it.
struct Predefiniti {
    QString prezzo, sconto, quantita, giacenza;   // the boxes' new texts
    QString cod_ean;                              // the first 13 characters of the code
    bool cercato = false;                         // the code was looked up (it was not blank)
    bool trovato = false;                         // ... and found: the boxes below are set
    QString descrizione, iva, unitam;
};
Predefiniti dear(Database& db, qint16 codutente, qint32 coddistrib, const QString& cod_articolo, const QString& prezzo,
                 const QString& sconto, const QString& quantita, const QString& giacenza);

// The first line of the title in the return (the lowest line number), under
// the line view's names; nullopt when the title has none.
std::optional<QVariantMap> rigaDelTitolo(Database& db, const RifReso& rif, const QString& cod_articolo);

// The lines of the return in the line view sorted by description
// (`verso` "ASC " or "DESC").
QList<QVariantMap> righePerDescrizione(Database& db, const RifReso& rif, const QString& verso);

// --- Lines ----------------------------------------------------------------------------

using Riga = Documents::Fatture::Riga;
struct EsitoRiga : Outcome {
    // the refusal's column: a line column or a header column ("numero", "dataor", "cliente")
    qint32 bns = 0;                   // the line written
    qint64 id = 0;                    // its identity
    Documents::Fatture::Totali totali;           // the totals written with it
    bool rileggere = false;           // the chosen line was gone: the grid must be read again
};
// `carica`: the checks in order (blocked, sale kind, numbers, zero and sign
// of a title line's quantity, distributor, date, VAT code of a priced title
// line, title), then in one transaction the line, the return recorded on
// the title, the header save, the stock and the totals. `bolli` is the
// stamp-duty box's text, `iva_bolli` the company's stamp-duty VAT code.
EsitoRiga salvaRiga(Database& db, const Clock& clock, Testata& t, const TipoReso& tipo, const Riga& riga,
                    const QString& bolli, const QString& iva_bolli);

// "Cancella riga": the line deleted with its copies given back, the totals
// rewritten; refused on a blocked return. The header and the line are held
// first: a line (or return) another workstation deleted meanwhile is refused
// with kModificatoAltrove, nothing written; the line `bns` of identity `id`
// (0: none known).
std::optional<Refusal> cancellaRiga(Database& db, const Clock& clock, const RifReso& rif, const TipoReso& tipo,
                                    qint32 bns, const QString& bolli, const QString& iva_bolli, qint64 id = 0);

// The whole return deleted: every line (the copies of each title line given
// back), the header, the counter lowered when it held the number. Refused on
// a blocked return. The header and the lines are held first, so each line
// gives back what is stored; a return no longer stored (never stored, or
// deleted at another workstation meanwhile) changes nothing; another return
// given the number of the one of `rif.id` since is refused (kModificatoAltrove).
std::optional<Refusal> elimina(Database& db, const Clock& clock, const RifReso& rif, const TipoReso& tipo);

// "Blocca/Sblocca": `fl1ts` "T" becomes "F", anything else "T"; `trxbloc`
// a blank. The outcome to show; nullopt when the return is not stored.
std::optional<QString> bloccaSblocca(Database& db, const RifReso& rif);

// --- Totals ---------------------------------------------------------------------------

// `caltot` on the lines of the view: the invoice's totals (each line at its
// stored amount), each free copy deducted from the sale code it shares; a
// line whose VAT code is unknown is left out.
Documents::Fatture::Totali calcola(const AliquoteIva& aliquote, const QList<QVariantMap>& righe, Currency bolli,
                        const QString& iva_bolli, Currency spese, Currency imspes);
// The totals of the stored return; with `scrivi` the header takes them
// (never on a blocked return; the return of `rif.id` gone, refused:
// kModificatoAltrove). Refused for a stamp duty that is no amount.
Documents::Fatture::EsitoTotali caltot(Database& db, const RifReso& rif, const QString& bolli, const QString& iva_bolli,
                            bool scrivi);

} // namespace Documents::Resi
