#pragma once
// Sales agents' commissions: the rate an agent earns on each price list and
// on single titles under a price list, the agent's invoiced turnover with the
// cost of the titles sold and the margin, and the commission each listed
// invoice earns, printed as the agent's report. No widgets here.

#include "core/currency.h"
#include "core/refusal.h"
#include "print/boxedlist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Page;
class Schema;

namespace Agents {

// The rate tables, each naming `agenti`.
void declareAgentTables(Schema& s);

// The agent window a number typed in a carrier box opens on F4: the agents
// editor "ute02" when an agent has that code, else the new-agent "ute02a".
QString finestraAgente(Database& db, qint64 code);

// --- Rates per price list ------------------------------------------------------

struct Provvigione {
    QString codlis;
    QString dsclistino;
    Currency provvi;
};

// The agent's rates by price-list code.
QList<Provvigione> provvigioni(Database& db, qint64 codage);
// The description of a price list; nullopt when `listini` has no such code.
std::optional<QString> descrizioneListino(Database& db, const QString& codlis);
// Adds or changes the agent's rate for the price list. Refused: a code that
// is not a price list ("codlis"), a rate that is not a number ("provvi"; an
// empty box reads 0).
std::optional<Refusal> salvaProvvigione(Database& db, qint64 codage, const QString& codlis,
                                        const QString& dsclistino, const QString& provvi);
// Deletes the agent's rate for the price list; false when there was none.
bool eliminaProvvigione(Database& db, qint64 codage, const QString& codlis);

// --- Rates per title ------------------------------------------------------------

// A title's row as its boxes hold it: the code, its description and the
// seven numbers (minimum price, then three pairs of percentage and price).
struct ProvviArt {
    QString codart, desart;
    QString premi, pro1, pre1, pro2, pre2, pro3, pre3;
};

// The agent's title rows under the price list, by title code, numbers as
// they show ("10,5").
QList<ProvviArt> provviart(Database& db, qint64 codage, const QString& codlis);
// The description of a title; nullopt when `articoli` has no such code.
std::optional<QString> descrizioneTitolo(Database& db, const QString& codart);
// Adds or changes the row of the title. Refused: a code that is not a title
// ("codart"), a number box that holds no number (its column; empty reads 0).
std::optional<Refusal> salvaProvviArt(Database& db, qint64 codage, const QString& codlis,
                                      const QString& dsclistino, const ProvviArt& row);
bool eliminaProvviArt(Database& db, qint64 codage, const QString& codlis, const QString& codart);

// --- Turnover -----------------------------------------------------------------

struct SelezioneFatturato {
    qint64 agente = 0;
    int codutente = 0;
    int anno = 0;
    QDate dal, al;            // invalid: no bound
    qint64 numeroDal = 0, numeroAl = 0;   // 0: no bound
    qint64 cliente = 0;       // 0: every customer
};

// A line of a listed invoice, as the commission reads it.
struct RigaCommissione {
    QString articoli;
    Currency totrig;
    bool imponibile = true;   // the line makes the invoice's taxable amount (not a free copy, a goods discount)
};

struct RigaFatturato {
    QDate data;
    qint64 numero = 0;
    QString cliente, sede;
    Currency imponibile, iva, totale;
    QString tipo;
    int anno = 0;
    QString codlis, codtipdoc;
    QList<RigaCommissione> righe;
};

struct Fatturato {
    QList<RigaFatturato> righe;   // by number
    Currency imponibile, iva, totale, costo;
    std::optional<double> margine;   // none when the taxable total is 0
};

// The agent's invoices of the selection with their totals; the cost of the
// title lines (quantity x cost, each line to the cent, half to even) and the
// lines the commission needs come from one read of the lines.
Fatturato fatturato(Database& db, const SelezioneFatturato& sel);

// The totals as the list's boxes show them.
struct BoxFatturato {
    QString timpw, tivaw, totaw, tcosw, margiw;
};
BoxFatturato boxFatturato(const Fatturato& f);

// --- Commissions ----------------------------------------------------------------

struct ProvvigioneFattura {
    std::optional<Currency> percentuale;   // the agent's rate for the invoice's price list; none: earns nothing
    Currency provvigione;                  // to the cent, half to even
    // What earned, when the rate was found: the lines at their title's rate,
    // and the rest of the taxable amount at the price list's. Together the
    // invoice's taxable amount.
    Currency baseTitoli, baseListino;
};

struct Provvigioni {
    QList<ProvvigioneFattura> fatture;     // one per listed invoice
    Currency totale;                       // the unrounded contributions
};

// What each invoice earns the agent: the lines whose title has a rate for
// the agent and the invoice's price list earn that rate and leave the base;
// the rest of the taxable amount earns the price list's rate. A line outside
// the taxable amount (a free copy, a goods discount) earns nothing and
// leaves nothing: the base never held it.
Provvigioni calcolaProvvigioni(Database& db, qint64 codage, const QList<RigaFatturato>& righe);

// The report's heading values.
struct TestataProvvigioni {
    ListHeading heading;      // today, the company, the period
    qint64 agente = 0;
    QString des_agente_sel;
    QString timpw, margiw;    // the list's boxes as shown
};

// " FATTURATO AGENTE ": one row per invoice, 50 to a page, then the totals.
void stampaProvvigioni(Page& page, const TestataProvvigioni& testa, const QList<RigaFatturato>& righe,
                       const Provvigioni& provvigioni);

} // namespace Agents
