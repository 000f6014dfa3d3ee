#pragma once
// Posting: the invoices and credit notes once printed (`fl1ts` "F") and the
// delivery notes not yet passed (`fl1ts` neither "T" nor empty nor Null: the
// order run's "S"; the editor's notes, empty, are billed by an invoice) of
// the company and ledger year, dated up to the posting date, get their
// payment code written back, the mark "T" and one customer instalment
// (`scadenze`) per due date of their payment terms. The windows that list
// the receivables (the due-date selection, the cash closing) call `registra`
// before they show, so what has become ready is always among what they list.
//
// A note is owed what its valued print says is to be paid (NETTO A PAGARE:
// the figures of its stored lines with every VAT, and its charge; the one
// arithmetic of Documents::Ddt::figureNota), not its stored `totale` (the
// goods without VAT). What an invoice took from a note is owed on the
// invoice only: a note is posted for what it asks less the figures of the
// lines invoiced (`bflag2` "F"; a goods discount, "S", counts for nothing),
// and a note invoiced whole (`flagfa` "F", or every line of worth taken) is
// not posted. A note whose lines the VAT summary refuses is not posted and
// is named (`senzaTotali`). A note already posted that an invoice takes from
// later has its open instalments shared again over what is left when that
// invoice is posted.
//
// A document posted again keeps its settled instalments as they are; the
// others share the total less those, so its instalments always add up to
// its total.
//
// The invoice run and the delivery-note run are one transaction each: a
// refusal or an error midway leaves that run unwritten. Each document is
// marked by a conditional update, so when two workstations post at once the
// one that marks a document first writes its instalments and the other skips it.

#include "core/currency.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class Database;
class Page;
class Session;

namespace Accounting::Posting {

// Payment terms (`tabsca`): the number of instalments, the offsets in days of
// instalments 1 to 6 (0: no such instalment) and the end-of-month rule.
struct Termini {
    int nrate = 1;
    std::array<int, 6> giorni{};
    bool fineMese = false;   // `finemese` exactly "Si"
};
std::optional<Termini> terminiPagamento(Database& db, qint32 tcod);

// Up to six due dates (an invalid date: no such instalment) and the amount
// of each. The instalments that get a date share the document total to the
// cent, the last one taking what rounding leaves.
struct Piano {
    std::array<QDate, 6> date;
    std::array<Currency, 6> importo;
    int rate() const;
};
Piano piano(const Termini& t, QDate dataor, Currency totale);
// The plan of a document whose instalments `saldate` (by number, their
// amounts) a settlement holds: those are kept as written; the plan's other
// instalments share the total less their amounts, the last taking what
// rounding leaves. With none settled the plan stands. When the plan gives no
// other instalment, what is left goes on the first free number, due at the
// plan's last date; when nothing is left, the open ones go.
Piano ripartisci(Piano p, const QMap<int, Currency>& saldate, Currency totale);
// One instalment at the document date for the whole total (payment code 0,
// or a code the table does not hold).
Piano rataUnica(QDate dataor, Currency totale);
// The end-of-month rule: whole months of 30 days from the document's month,
// landing on the month's real last day.
QDate fineMese(QDate dataor, int giorni);

// The posting date: today, or the last day of the ledger year when today
// lies in another year.
QDate dataRegistrazione(QDate oggi, qint16 annoContabile);

// The sales VAT register ("RV") of the company and ledger year: the values
// that the writers of register and journal lines take from it.
struct RegistroIva {
    qint32 ultnum = 0;
    qint32 protocollo = 0;   // ultnum + 1: the number a registered document takes
    QString tipo;
    qint16 cauft = 0, caunc = 0;
    qint16 griva = 0, coiva = 0;
    double soiva = 0;
};
std::optional<RegistroIva> registroVendite(Database& db, qint16 codutente, qint16 anno);
QString registroMancante(qint16 anno);

struct Parametri {
    qint16 codutente = 0;
    qint16 anno = 0;           // ledger year
    QDate oggi;
    // Company accounts the invoice run requires (group 0: not set).
    qint16 gruppo_bolli = 0, gruppo_ricavi = 0, gruppo_trasporti = 0;
    // Payment code from the customer's record instead of the document's.
    bool pag = false;
    // Control print of the instalments written; none when null.
    Page* controllo = nullptr;
    // Called before each document: the run (0 invoices, 1 delivery notes),
    // the documents handled so far and the run's count. Throwing stops the
    // run, which then writes nothing.
    std::function<void(int run, int done, int count)> avanzamento;
};
Parametri parametri(const Session& s);

struct Esito {
    QStringList messaggi;      // in the order to show, each with the critical style
    int fatture = 0;           // invoices posted
    int bolle = 0;             // delivery notes posted
    QStringList senzaCliente;  // documents skipped: customer not on file
    QStringList senzaTotali;   // notes skipped: a line's figures cannot be worked out (with the reason)
    QStringList senzaRighe;    // documents skipped: 0,00 without a single line
    int altrove = 0;           // documents another workstation posted first
    int bolleRiviste = 0;      // notes posted before, shared again after an invoice took from them
    Currency trasferito;       // sum of the instalments written
    QDate data;                // the posting date
    std::optional<RegistroIva> registro;
    bool completo() const { return messaggi.isEmpty(); }
};

// What a workstation is told after its run when another one posted
// `documenti` of the documents it found first (0: nothing to tell).
QString registratiAltrove(int documenti);

// The invoice run then the delivery-note run. Missing company accounts stop
// the invoice run only; a missing "RV" register stops both, before anything
// is written.
Esito registra(Database& db, const Parametri& p);

} // namespace Accounting::Posting
