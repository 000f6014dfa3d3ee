#pragma once
// Saving and deleting a title from the title editor, and the house code of a
// new title. No widgets here: the editor checks its boxes through these,
// asks its questions, and shows the outcome.
//
// The house code: "97888", the company's fixed block of its ISBN numbers
// (`utenti.nrfix`, as stored) and the house title number (`utenti.nrvar` +
// 1) written with three digits. A magazine takes no house code, and a
// company without its row or without a block gets none. The number is taken
// again inside the transaction that creates the title, so two workstations
// that were proposed the same code save two different titles: the second
// one takes the next free number.

#include "titles/titleprice.h"
#include "titles/titlerecord.h"

#include <QVariantMap>

class Database;

namespace Titles::TitleMessages {
inline const QString kNumeriCasaEsauriti =
    QStringLiteral("ATTENZIONE !!!. I numeri del blocco ISBN della casa editrice sono esauriti: "
                   "nessun codice proposto. Inserire il codice del titolo.");
inline const QString kCodiceEsistente =
    QStringLiteral("ATTENZIONE !!!. Esiste già un titolo con questo codice: il titolo non è stato salvato.");
// %1: the code the title was saved under.
inline const QString kCodiceCambiato =
    QStringLiteral("Il codice proposto è stato usato nel frattempo da un'altra postazione: il titolo è stato "
                   "salvato con il codice %1.");
inline const QString kDatiNonCorretti = QStringLiteral("ATTENZIONE !!! Dati immessi non corretti ...");
} // namespace Titles::TitleMessages

namespace Titles {

// The last house title number: one more would make the code a digit longer.
constexpr qint32 kUltimoNumeroCasa = 999;

QString codiceCasa(const QString& nrfix, qint32 numero);

struct PropostaCasa {
    QString codice;       // empty when the block is used up
    qint32 numero = 0;    // the house number it uses
    bool esaurito() const { return codice.isEmpty(); }
};
// The house code proposed for a new title; nullopt when the company makes
// none (no row, no block, a magazine).
std::optional<PropostaCasa> propostaCodiceCasa(Database& db, qint16 cod_utente, bool rivista);

// What a save asks of the boxes beyond the common checks. The current editor
// takes an empty sale discount as 0 and wants an author; the smaller editor
// (art03a) wants a sale discount typed and a unit of measure instead.
struct RegoleTitolo {
    bool scontoVuotoZero = true;
    bool autoreObbligatorio = true;
    bool unitaObbligatoria = false;
};
inline const QString kUnitaMancante =
    QStringLiteral("ATTENZIONE !!!. L'unità di Misura non può essere blanks...");

// The number checks of a save, in order: the first box that holds no number
// (the empty ones among the sale discount, additional amount, further
// quantity, return proposal and pages first become "0"), or a discount
// beyond 0-100.
std::optional<Refusal> controllaNumeri(BoxTexts& boxes, const RegoleTitolo& regole = {});

// The record checks of a save, in order (critical icon): description,
// code, VAT code, author, finished cost, unit of measure.
std::optional<Refusal> controllaTitolo(const BoxTexts& boxes, const QString& cod_iva, const RegoleTitolo& regole = {},
                                       const QString& unita_misura = QString());

// What the editor writes.
struct TitoloDaSalvare {
    TitleCode code;
    // The code of the title the editor was opened on (empty: a new title).
    QString codiceAperto;
    // Written at every save (field name -> value).
    QVariantMap campi;
    // Written only when the title is created: the average cost and the
    // title-card mark are kept by the stock routines and the card afterwards.
    QVariantMap allaCreazione;
    bool rivista = false;
    // The house number prepared for a new title, 0 when none.
    qint32 nr_variabile_nuovo = 0;
    // The code is the house code proposed, as proposed.
    bool codiceProposto = false;
    // The reorder choice's row of the title takes this proposal.
    std::optional<qint32> qtarioScelta;
};

struct EsitoSalvataggio {
    enum class Stato { Salvato, CodiceEsistente, NumeriEsauriti };
    Stato stato = Stato::Salvato;
    QString codart;       // the code saved (a house code may have moved on)
    bool creato = false;
};

// Writes the title in one transaction: an existing title in place, keeping
// its stock counters, stock value, last movements, monthly sales and average
// cost; a new one with its counters and monthly sales at 0 and today as
// creation date, raising the company's house counter for a book. A row that
// the abstract editor started (no creation date, author, VAT code or movement) is
// completed as a new title. Saving over another stored title is refused.
// Throws DbError.
EsitoSalvataggio salvaTitolo(Database& db, qint16 cod_utente, QDate today, const TitoloDaSalvare& titolo);

// What still waits for a title and would be left naming a code no title
// has once it is deleted: its reservations not yet sold, its open
// supplier-order lines and its open customer-order lines.
struct RigheAperte {
    int prenotazioni = 0, ordiniFornitori = 0, ordiniClienti = 0;
    bool vuote() const { return prenotazioni == 0 && ordiniFornitori == 0 && ordiniClienti == 0; }
    bool operator==(const RigheAperte&) const = default;
};
RigheAperte righeAperte(Database& db, const TitleCode& code);

inline const QString kDomandaEliminazione = QStringLiteral("Sei sicuro di voler cancellare questo Titolo ...");
// The deletion's question, naming what still waits for the title (the plain
// question when nothing does). Asked with No the default.
QString domandaEliminazione(const RigheAperte& aperte);

enum class EsitoEliminazione { Eliminato, Movimentato, NonTrovato, DaConfermare };
// Deletes the title unless its stock, sold or bought copies are not 0 (an
// empty counter is 0). Only the `articoli` row goes. `accettate`: what the
// user was told still waits for the title; when it is not what waits now,
// nothing is deleted and the answer is DaConfermare (ask again). Throws DbError.
EsitoEliminazione eliminaTitolo(Database& db, const TitleCode& code, const RigheAperte& accettate = {});

} // namespace Titles
