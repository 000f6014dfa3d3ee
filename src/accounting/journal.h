#pragma once
// The general journal (`pnota`): registrations of one company and day, each
// a numbered set of debit ("D") and credit ("A") rows. Manual and cash
// registrations share one numbering per company and day (register "  ",
// rows `tipoiva` " "); the VAT register's postings (`tipoiva` "I") keep their
// own protocol numbers and never enter here.
//
// What the entry window, the journal selection and the journal list do to
// the table: numbering (`apnota`), the save of an entry line (`cpnota`) with
// the settlement of the customer instalment it pays (`ctr_sal`), and the
// deletions, each in one transaction; a row's deletion takes back the
// settlement it recorded. A row saved again or deleted is held before what it
// settled is read, so two workstations doing it at once take it back once.
//
// A deleted registration that was the day's last gives its number to the
// next one, and a deleted last row its row number to the next row: the entry
// window knows its registration and rows by their identities (`pnota.id`,
// never given again), and what it saves or deletes is refused with
// kModificatoAltrove, writing nothing, once another registration or row
// stands under the number it shows.

#include "core/currency.h"
#include "core/refusal.h"
#include "documents/duedates.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class Database;

namespace Accounting::Journal {

// One registration: company, registration date and number, and the
// identity the window holds of it: the highest row identity it has read of
// the registration (0: not known, found by its number alone). The
// registration is still the one shown while a row of its number has an
// identity no higher: one that took the number again has only newer rows.
struct Registration {
    qint16 company = 0;
    QDate date;
    qint32 number = 0;
    qint64 id = 0;
};

// A query of the journal and the values it binds.
struct RowsQuery {
    QString sql;
    QVariantMap values;
};

// `apnota`: the number of a new manual registration of the company and day,
// the highest of the day's manual and cash registrations plus one (1 when
// none). Nothing is reserved: cpnota takes the number again as it writes.
qint32 apnota(Database& db, qint16 company, QDate date);
// A new registration of the company and day written by `insert` under the
// day's next number (inside the caller's transaction): another workstation
// taking that number meanwhile pushes it on (insertNumbered). The number taken.
qint32 insertRegistration(Database& db, qint16 company, QDate date, const std::function<void(qint32)>& insert);

// The rows of a registration the entry window lists (every kind but the VAT
// register's), by row number, with the grid's column names.
RowsQuery registrationRows(const Registration& reg);

struct Totals {
    Currency dare, avere;
    Currency sbilancio;       // dare − avere, to two decimals
    qint16 nextRow = 1;       // the highest row listed plus one
    int rows = 0;
    qint64 identity = 0;      // the highest row identity listed (0: none)
};
Totals registrationTotals(Database& db, const Registration& reg);

// A row of the registration as the window chooses it, by its identity too
// when `id` is not 0 (nullopt: none).
std::optional<QVariantMap> row(Database& db, const Registration& reg, qint16 nriga, qint64 id = 0);

// A sub-account of the company's chart as the entry window shows it.
struct SubAccount {
    QString descrizione;
    QString clifo;            // its class: "E", "C" a customer's, "F" a supplier's
};
std::optional<SubAccount> subAccount(Database& db, qint16 company, qint64 gruppo, qint64 conto, qint64 sottoco);

// The instalment an opener hands over to be settled ("Salda"), with the
// document link it belongs to.
struct HandedInstalment {
    Documents::Instalment instalment;    // codscadenza 0: none
    QString numpa;
    qint16 annopa = 0;
};

// The entry line of the window, as typed, by these names:
//   nriga, numdocumento, datadocumento, numpa, annopa, importo, causale,
//   gruppod, contod, sottocod, descrizioned (the debit side),
//   gruppoa, contoa, sottocoa, descrizionea (the credit side),
//   datascadenza, note.
// A side is filled when its sub-account is.
struct Entry {
    QVariantMap typed;
    QString tipmov;           // the window's movement kind, written on the first row
    HandedInstalment handed;
    // Row `nriga` is one the list shows, saved again (not a row added): gone
    // meanwhile, the save is refused. A row added finds its number free: a
    // row already under it is another workstation's, and the save is refused.
    bool chosen = false;
    // The identity of the row chosen, as the list read it (0: not known, found
    // by its number alone).
    qint64 row = 0;
    // The questions the user answered Yes, by their column.
    QStringList confirmed;
};

struct Saved {
    qint32 number = 0;        // the registration's number (a new one's, taken now)
    qint16 lastRow = 0;       // the last row written
    std::optional<Documents::Instalment> settled;
};

// `cpnota`: checks the entry line (refused by the name of its box's column,
// nothing written) and writes it in one transaction: row `nriga` (rewritten
// when there, after taking back what it had settled), and, with both sides
// filled, the credit row after it unless that row is there. A credit row
// written with a document link ("Nr.Partita") settles that document's
// instalment (`ctr_sal`) and keeps the instalment's code. A new
// registration (`isNew`) takes its number now, after the day's last.
//
// A refusal with Yes/No buttons is a question, asked before anything is
// written: a collection of more than the handed instalment still owes
// (column "importo", JournalText::oltreResiduo), or a document link of the
// customer that settles nothing (column "numpa", JournalText::nessunaScadenza).
// Answered Yes, the same entry with the column among `confirmed` is saved. A
// registration or a chosen row deleted by another workstation meanwhile
// (another one under its number is not it), a row added under a number
// another workstation has taken, or a handed instalment gone, is refused
// with kModificatoAltrove (`db/claim.h`). Saved, `reg` holds the
// registration's number and identity as this save left them.
std::optional<Refusal> cpnota(Database& db, Registration& reg, bool isNew, const Entry& entry, QDate today,
                              Saved* saved = nullptr);

// "Cancella riga": deletes a row of the registration (the row of identity
// `id`, when not 0), taking back what it settled. False, nothing written, when
// the row or the registration is not there.
bool deleteRow(Database& db, const Registration& reg, qint16 nriga, qint64 id = 0);
// Deletes every row of the registration the entry window lists, taking back
// what each settled. Returns how many went (0: the registration is gone).
int deleteRegistration(Database& db, const Registration& reg);

// The selection of the journal list (0 or an invalid date: no bound).
struct Selection {
    QDate data_dal, data_al;
    qint32 numero_dal = 0, numero_al = 0;
    qint16 cod_causale = 0;
    qint16 gruppo = 0, conto = 0;
    qint32 sottoconto = 0;    // 0: no sub-account criterion

    QVariantMap toValues() const;
    static Selection fromValues(const QVariantMap& values);
};

// The company's manual and cash rows of the selection, by date, number and
// row, with the list's column names.
RowsQuery selectionRows(qint16 company, const Selection& sel);
Totals selectionTotals(Database& db, qint16 company, const Selection& sel);
// Deletes every row of the selection, taking back what each settled, in
// one transaction. Returns how many went.
int deleteSelection(Database& db, qint16 company, const Selection& sel);

// What an opener hands the entry window: the registration (number 0: a new
// one dated `data_registrazione`), and for a new one its cause and movement
// kind; an opener that settles an instalment ("Salda") hands the sides, the
// document link, the amount and the instalment too.
struct Opening {
    qint32 num_pnota = 0;
    QDate data_registrazione;
    qint16 cod_causale = 0;
    QString tipo_mov_pnota = QStringLiteral(" ");
    struct Side {
        qint16 gruppo = 0, conto = 0;
        qint32 sottoco = 0;
    };
    std::optional<Side> dare, avere;
    QString numpa;
    qint16 annopa = 0;
    Currency importo;
    Documents::Instalment instalment;   // with its identity

    QVariantMap toValues() const;
    static Opening fromValues(const QVariantMap& values);
};

// The caption of the journal's windows: the title, then the company's code,
// its name (30 characters) and the ledger year, two blanks apart.
QString caption(const QString& title, qint16 company, const QString& name, qint16 year);

} // namespace Accounting::Journal

// Messages of the journal's windows.
namespace Accounting::JournalText {
inline const QString importoZero = QStringLiteral("ATTENZIONE !!!! Importo immesso  è zero ...");
inline const QString importoNonValido = QStringLiteral("ATTENZIONE !!!! Importo immesso non valido ...");
inline const QString almenoUnConto = QStringLiteral("ATTENZIONE !!!! Almeno un conto Dare/avere va inserito ...");
inline const QString causaleNonInserita = QStringLiteral("ATTENZIONE !!!! Causale non inserita ...");
inline const QString numeroNonValido = QStringLiteral("ATTENZIONE !!!! Inserire un numero intero senza segno ...");
inline const QString dataErrata = QStringLiteral("La data inserita non è corretta !!!");
inline const QString dataRegistrazioneErrata = QStringLiteral("La data di registrazione inserita non è corretta !!!");
inline const QString nonQuadra = QStringLiteral("Attenzione!    Dare/Avere non quadra .....");
inline const QString causaleErrata = QStringLiteral("Attenzione!    Causale inserita errata .....");
inline const QString sottocontoAssente = QStringLiteral("Attenzione!    Sottoconto non presente in archivio .....");
inline const QString selezionaMovimento = QStringLiteral("Attenzione!    Devi prima selezionere un Movimento");
inline const QString cancellaPrimaNota = QStringLiteral("Attenzione  !!  Sei sicuro di voler Cancellare questa Prima Nota ?");
inline const QString cancellaPrimaNotaTitolo = QStringLiteral("Cancellazione Prima Nota");
inline const QString annoZero = QStringLiteral("Attenzione!   anno contabile non può essere zero");
inline const QString sottocontoInesistente = QStringLiteral("ATTENZIONE !!! Il Sottoconto non esiste !!!");
inline const QString causaleInesistente = QStringLiteral("ATTENZIONE !!! La causale non esiste in archivio !!!");
inline const QString eliminaSelezione =
    QStringLiteral("Attenzione !!!, Sei sicuro di volere eliminare tutta la Prima Nota selezionata ?");
// Until the print windows are there.
inline const QString stampaNonDisponibile = QStringLiteral("ATTENZIONE !!! Stampa non ancora disponibile ...");
inline const QString nienteDaEliminare = QStringLiteral("Non sono stati selezionati dei movimenti da eliminare");
inline const QString oltreResiduo = QStringLiteral("L'importo supera il residuo della rata: registrare comunque?");
inline QString nessunaScadenza(const QString& numpa)
{
    return QStringLiteral("Nessuna scadenza del cliente con Nr.Partita %1: registrare comunque?").arg(numpa.trimmed());
}
// The style of the save's questions: Yes and No, No the default.
inline constexpr int domanda = Msg::YesNo | Msg::Question | Msg::DefaultButton2;
} // namespace Accounting::JournalText
