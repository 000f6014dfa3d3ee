#pragma once
// A customer's reservation of a title (`prenotazioni`, one row per
// reservation, line `bns` always 1), without widgets: the entry window's
// loads, its save with the checks in the order the window shows them, and
// its delete. The save and the delete write the row and the title's count of
// reserved copies (`articoli.qpreno`) in one transaction; a new number is the
// company's last of the year plus one, taken under the table's unique key.
//
// States (`bflag1`): "P" reserved, "O" ordered, "A" arrived, "I" committed
// (no deposit needed), "V" sold. The title's reserved copies are the copies
// of its reservations in every state but "V" (common/reservedcopies.h): a
// save or delete moves them by what it changes of that.

#include "core/currency.h"
#include "core/outcome.h"
#include "core/refusal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace Reservations {

// A reservation by its company, year and number, and the identity of the
// row a window shows (`id`, never handed out again; 0: not known, the number
// alone finds it): a number a deleted reservation gives back is another's.
struct Key {
    qint16 codute = 0;
    qint16 bannoc = 0;
    qint32 bnumer = 0;
    qint64 id = 0;
};

// The stored row, by lower-case field names; nothing when there is none.
std::optional<QVariantMap> load(Database& db, const Key& key);

// The title as the entry window shows it (`desart`, `prezzo`, `sconto`,
// `przpub`, `dultord`); nothing when the code is not in `articoli`.
std::optional<QVariantMap> loadTitle(Database& db, const QString& codart);

// The customer as the entry window shows it; nothing when the code is unknown.
std::optional<QVariantMap> loadCustomer(Database& db, qint32 codcliente);

// The date of an open supplier-order line of the title, for a reservation
// opened in "O"; an invalid date when there is none.
QDate orderDate(Database& db, qint16 codutente, const QString& codart);

// The title's reserved copies (null reads 0).
qint64 reservedCopies(Database& db, const QString& codart);

// What the entry window opened: the number, the state and copies and title
// as stored (a new reservation: number 0, nothing stored).
struct Opened {
    qint32 numero = 0;
    QString stato_scheda;     // the stored state letter; empty for a new one
    qint32 quantita_prec = 0; // the stored copies
    QString articolo_prec;    // the stored title code
    qint64 id = 0;            // the stored row's identity (0: not known)
};

// The boxes of the entry window as typed.
struct Entry {
    QString numerw, dataprew, codcliw, descliw, telcliw, emailw, copiew, accontow, notew, statow;
    QString codarw, desarw, distribw, prezzow, scontow, przscow;
    QString stato_cliente;    // the customer's `stato` as the customer load read it
};

// Who saves: company and the year the window works on.
struct Context {
    qint16 cod_utente = 0;
    qint16 anno = 0;
    QDate oggi;
};

struct Saved {
    qint32 numero = 0;
    qint64 id = 0;            // the row's identity
    // The reserved copies of the title written, after the save.
    qint64 qpreno = 0;
};
struct SaveResult : Outcome {
    Saved saved;
};

// The save of "Conferma". The customer's telephone and e-mail are written
// back before the checks that may still refuse (the date, the number); every
// other write is in one transaction, which reads the stored row held and moves
// the title's reserved copies by what it holds at that moment (a reservation
// deleted meanwhile, another that took its number since (its identity), or
// one sold or given copies since the window opened it, is refused with
// kModificatoAltrove, nothing written). A number typed for a new reservation
// that another workstation has just taken is refused as a number already
// another reservation's. An arrived reservation
// keeps its state, title and the copies its load gave it (kArrivata); one a
// counter sale's line sold keeps its state, title and number
// (kVendutaAlBanco); one made arrived here is tied to no load. The entry is
// corrected as the window shows it afterwards (state letters upper-cased,
// empty amounts as "0").
SaveResult save(Database& db, const Context& ctx, const Opened& opened, Entry& entry);

struct Deleted {
    bool found = false;
    QString articoli;   // the title whose count moved
    qint64 qpreno = 0;  // its reserved copies afterwards
};

// The delete of "Elimina": the stored row, read held, says by how many copies
// the title's count goes down (none for a sold reservation); `found` false
// when it was gone already, or when its number is another reservation's now
// (the key's identity), which stays.
Deleted remove(Database& db, const Key& key);

// An arrived reservation holds a load's copies of its title: the entry
// window keeps its state (the box is disabled) and its title.
inline const QString kArrivata = QStringLiteral(
    "ATTENZIONE !!!! La prenotazione ha ricevuto le sue copie: lo stato e il testo non si possono cambiare ...");
// A reservation a counter sale's line sold is given back by removing the line.
inline const QString kVendutaAlBanco = QStringLiteral(
    "ATTENZIONE !!!! La prenotazione è stata venduta al banco: stato, testo e numero non si possono cambiare ...");

// The messages the save and the receipt share.
inline const QString kNumeroNonAssegnato = QStringLiteral(
    "ATTENZIONE !!!! Il numero prenotazione non è stato assegnato. Uscire e rientrare nel programma ...");

} // namespace Reservations
