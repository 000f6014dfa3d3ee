#pragma once
// The customer due-date ledger (`sca07`): which instalments of the company it
// lists for a selection, the amounts still to settle and the totals, the
// marks ("X" in `sel`, kept in the rows), the deletion of marked rows, the
// agent refresh, and what "Salda" hands the journal entry window.

#include "accounting/journal.h"
#include "accounting/receivables.h"
#include "core/currency.h"

#include <QDate>
#include <optional>

struct CompanySettings;
class Database;

namespace Accounting::Receivables {

// The ledger's list: columns by the grid's names (Sel, NrDoc, DataDoc,
// Cliente, Importo, DataSca, Pagato, Saldato, Datapag, Saldare, Note, then
// codclifor, codcategoria, Codice, nrata, annopa, numpa, codutente,
// codpagamento, agente, tipodoc, id: the instalment's identity) and the
// values bound.
Accounting::Journal::RowsQuery ledgerRows(qint16 company, const Selezione& s);
// The marked customer rows of the company, listed or not (what is left after
// "Elimina").
Accounting::Journal::RowsQuery markedRows(qint16 company);

struct Totali {
    Currency saldato, scaduto, aScadere;
    Currency daIncassare() const { return scaduto + aScadere; }
};

// `calcola`: rewrites `saldare` (= importo − impsal; none without a settled
// amount) of every row the selection lists, in one statement, and totals
// them: settled amounts; what is left of rows not paid ("Si"), overdue when
// due on or before `oggi`, else to fall due. nullopt when nothing is listed.
std::optional<Totali> calcola(Database& db, qint16 company, const Selezione& s, QDate oggi);

// A click on a row: the mark of the company's instalment (by its identity
// too, when known) turns "X" or back to " "; the new mark, or nullopt when
// the row is not there (another instalment under its code is not it).
std::optional<QString> marca(Database& db, qint16 company, const Documents::Instalment& rata);

// "Elimina": deletes the company's marked customer rows with nothing settled
// (`impsal` 0), in one transaction; the others stay.
struct Eliminate {
    int eliminate = 0;
    int rimaste = 0;   // marked rows kept because something was settled
};
Eliminate elimina(Database& db, qint16 company);

// Whether marks are left at closing.
bool restanoMarcate(Database& db, qint16 company);

// `agg_age`: the customer rows of every customer of the agent take the
// agent's code (every company of the database). Rows written.
int agg_age(Database& db, qint32 agente);

// "Salda": a new registration of `oggi` that collects the instalment: the
// customer's sub-account credited, the company's cash debited, the
// collection cause, the document link and the amount still to settle.
struct RigaLedger {
    qint32 codscadenza = 0;
    qint16 nrata = 0;
    qint64 id = 0;   // the instalment's identity
    qint32 codclifor = 0;
    qint16 annopa = 0;
    QString numpa;
    Currency saldare;
};
Accounting::Journal::Opening incasso(const RigaLedger& riga, const CompanySettings& settings, QDate oggi);
// The company's instalment as stored now (by its identity too, when known),
// with what it still owes as `saldare`, and whether its settled amount
// covers it already (nothing is left to collect); nullopt when it is no
// longer there.
struct DaSaldare {
    RigaLedger riga;
    bool saldata = false;
};
std::optional<DaSaldare> rataDaSaldare(Database& db, qint16 company, const Documents::Instalment& rata);

// The window's caption: title, company code, name (30 characters) and year.
QString captionLedger(qint16 company, const QString& name, qint16 year);

extern const QString kSelezionaMovimento;
extern const QString kEliminaDomanda;
extern const QString kNonEliminabili;
extern const QString kMarcateRimaste;
extern const QString kRataSaldata;   // "Salda" on an instalment that owes nothing
extern const QString kSenzaLimite;   // the upper bound shown without one

} // namespace Accounting::Receivables
