#pragma once
// The day's cash closing: its figures (`cassab`, one row per company and
// date), the totals the window shows, and the registration: five or six
// journal entries of two rows each (initial float, photocopies, publishing,
// prints, card payments, and the deposit when there is one), numbered after
// the day's manual entries, and the day's row marked "S", in one transaction.
// Each entry's second row is on the company's cash account, the one the
// drawer is counted on: debited with what came into the drawer that the
// journal does not hold yet (the photocopies and prints takings), credited
// with what left it (card payments, the deposit). The float and the
// publishing takings are in the cash account already (the earlier days' rows
// hold the float, the day's collections the publishing documents' cash):
// their entries are written at 0, so the cash account moves by what the
// drawer moved.

#include "core/currency.h"
#include "core/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
struct CompanySettings;

namespace Accounting::CashClosing {

struct Figures {
    QDate data;
    Currency fondoi, fotocopie, editoria, stampe, incassi, fatture, bancomat, pagamenti, versamento, fondof;
    QString note;
};

struct Totals {
    Currency gtg;          // photocopies + publishing + prints
    Currency saldocassa;   // the cash balance
    Currency differenza;   // balance - final float - deposit, to the cent (ties to even)
};
Totals totals(const Figures& f);
// The one difference the window shows, whichever figure was confirmed.
Currency difference(Currency saldocassa, Currency fondof, Currency versamento);

struct Account {
    qint16 gruppo = 0, conto = 0;
    qint32 sottoco = 0;
    QString descrizione;
};

// The company's cash account, as its settings name it ("Cassa").
Account cashAccount(const CompanySettings& settings);

// The closing's accounts and the descriptions its rows carry: each entry's
// own account on the closing's chart, the cash rows on the company's cash
// account (the settings' "Cassa"; none set: nothing can be registered).
struct Accounts {
    Account fondo{12, 30, 8, {}};        // initial float
    Account fotocopie{12, 30, 2, {}};
    Account editoria{12, 30, 3, {}};
    Account stampe{12, 30, 10, {}};
    Account bancomat{12, 30, 5, {}};
    Account versamento{12, 30, 7, {}};   // the bank side of the deposit
    Account cassa;                       // the cash rows, the deposit's cash side too
    qint16 causale = 0;                  // the window's collection cause
    qint16 causale_incasso = 0;          // the company's, on the cash rows
};

// The stored closing of the company and day, when there is one.
struct Stored {
    Figures figures;
    Totals totals;
    QString registra;
};
std::optional<Stored> stored(Database& db, qint16 company, QDate data);

// What the window shows when it opens on `oggi`: the last closing of the
// company gives the opening float (its final float) and its date; today's
// stored closing gives back the figures typed then; the publishing takings
// (each document's total once) are read again from the day's instalments,
// and the day's takings and payments from the day's journal rows on the
// company's cash account `cassa` (debits in, credits out, whatever their
// mark; the closing's own rows left out). The drawer counts as cash only
// what came into the cash account: of each registration's money into it,
// what it settled on instalments of the day's publishing documents is their
// cash (`editoria` less `fatture`), the rest a collection; `fatture` is what
// those documents hold that the drawer did not take, unpaid or paid another
// way (a transfer, a card on another account).
struct Loaded {
    Figures figures;
    QDate datasaldo;     // the last closing's date (today when none); invalid: none usable
    QString registra;    // today's stored mark
};
Loaded load(Database& db, qint16 company, QDate oggi, const Account& cassa);

// One registration of the day as the drawer sees it, the one reading that
// the closing and the day's cash journal print share: what it put into the
// cash account (its debits there) and took out of it (its credits there),
// and of what it put in, what it settled on instalments of the day's
// publishing documents (counted among those documents' takings).
struct Movement {
    qint32 codpnota = 0;
    Currency entrate, uscite, documenti;
    bool chiusura = false;   // one of the closing's own entries
};
// The cause of the float entry's first row, the closing's first entry.
constexpr qint16 kCausaleFondo = 11;
QList<Movement> movements(Database& db, qint16 company, QDate day, const Account& cassa);

// Whether the day's closing entries are already in the journal.
bool registered(Database& db, qint16 company, QDate data);

// "Conferma": stores the day's row with the totals recomputed, keeping the
// mark `registra` it had ("" on a new row).
void confirm(Database& db, qint16 company, const Figures& f);

// "Registra": the entries and the day's row marked "S", in one transaction.
// Refused, writing nothing, when the day is registered already or the date
// is not valid (the refusal names `datarew`), when no cash account is given
// or an entry's own account is the cash account (that entry would debit and
// credit one account; the refusal names the row's group box), or when
// another workstation registered the day while this one was deciding
// (kPresoAltrove): the day's row is claimed first.
struct Registered : Outcome {
    qint32 first = 0;   // the first entry's number
};
Registered registerClosing(Database& db, qint16 company, const Figures& f, const Accounts& a);

QString alreadyRegistered(QDate data);
QString invalidDate();
QString noCashAccount();
QString ownAccountIsCash(const QString& riga, const Account& a);

} // namespace Accounting::CashClosing
