#pragma once
// The chart of accounts (`pconti`) of a company: groups ("G"), accounts
// within a group ("C") and sub-accounts within an account ("S"). A row is
// keyed by company, group, account and sub-account; a group row has account
// and sub-account 0, an account row sub-account 0.
//
// What the chart's windows store and delete. The sub-account editor refuses
// by column (the window marks the box); the account and group editors refuse
// without a column (the window empties both boxes), and ask before
// overwriting a row that is there.

#include "core/masteritem.h"
#include "core/outcome.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace Accounting::Chart {

// The three levels, by the mark `stato` gives them.
enum class Level : char { Group = 'G', Account = 'C', SubAccount = 'S' };

struct Key {
    qint16 gruppo = 0;
    qint16 conto = 0;
    qint32 sottoco = 0;
};

// A row of one level, by its key (`stato` the level's); nullopt when there is none.
std::optional<QVariantMap> row(Database& db, qint16 company, Level level, const Key& key);

// The company's groups: each with `desgru` as its name and `gruppo` as its key, by group.
QList<MasterItem> groups(Database& db, qint16 company);
// The company's accounts of every group: `descon` and `conto`, by group and account.
QList<MasterItem> accounts(Database& db, qint16 company);

// The next sub-account of a group and account (every origin counted): the
// highest plus one, 1 when there is none.
qint32 nextSubAccount(Database& db, qint16 company, qint16 gruppo, qint16 conto);
// The next account of a group: the highest plus one, 1 when there is none.
qint16 nextAccount(Database& db, qint16 company, qint16 gruppo);

// A sub-account as its editor holds it: the code as typed, the parent chosen
// with the descriptions its lists show.
struct SubAccountEntry {
    qint16 gruppo = 0;
    qint16 conto = 0;
    QString codice;       // the sub-account number as typed
    QString descrizione;
    QString tipo;
    QString desgru;       // the group list's text, written on a new row
    QString descon;       // the account list's text, written on a new row
};

// Checks and stores a sub-account: refused by column ("sottoco", "descrizione",
// "tipo", "gruppo", "conto") in the editor's order; otherwise it is added, or
// rewritten when the key is there (becoming one made here, `clifo` "E"), and
// its number is returned through `saved`.
std::optional<Refusal> saveSubAccount(Database& db, qint16 company, const SubAccountEntry& entry, qint32* saved = nullptr);

// An account or a group as its editor holds it.
struct NodeEntry {
    Level level = Level::Account;
    qint16 gruppo = 0;    // the group chosen (an account's); for a group, read from `codice`
    QString codice;       // the account's or group's number as typed
    QString descrizione;
};

// Stored, or refused (no column: both boxes are emptied), or found there
// and left as it was.
struct NodeSave : Outcome {
    bool exists = false;  // the row is there and was not rewritten
    Key key;              // the row stored or found
};

// Stores an account or a group. A row that is there is rewritten only when
// `overwrite`; otherwise the outcome is Exists and nothing is written.
NodeSave saveNode(Database& db, qint16 company, const NodeEntry& entry, bool overwrite);

// Deletes a row of the chart, unless something still uses it: a sub-account
// with journal rows, an account with sub-accounts or journal rows, a group
// with accounts, sub-accounts or journal rows. Returns the refusal to show,
// or nullopt once deleted.
std::optional<QString> remove(Database& db, qint16 company, Level level, const Key& key);

} // namespace Accounting::Chart

// Messages of the chart's windows.
namespace Accounting::ChartText {
inline const QString sottocontoZero = QStringLiteral("Attenzione !!!,Il sottoconto non può essere zero !!!");
inline const QString sottocontoNonNumerico =
    QStringLiteral("Attenzione !!!,Il sottoconto deve essere un numero intero di sei cifre al massimo !!!");
inline const QString descrizioneSottoconto = QStringLiteral("Attenzione !!!,Inserire la descrizione del sottoconto !!!");
inline const QString tipoSottoconto = QStringLiteral("Attenzione !!!,Inserire solo P,C,R o D !!!");
inline const QString gruppoZero = QStringLiteral("Attenzione !!!,Il gruppo non può essere zero !!!");
inline const QString contoZero = QStringLiteral("Attenzione !!!,Il conto non può essere zero !!!");
inline const QString codiceConto = QStringLiteral("Attenzione !!! Codice Conto errato ...");
inline const QString descrizioneConto = QStringLiteral("Attenzione !!! Descrizione Conto non può essere blanks ...");
inline const QString contoEsiste = QStringLiteral("Attenzione !!! Questo Conto già esiste.Confermi l'aggiornamneto  ...");
inline const QString codiceGruppo = QStringLiteral("Attenzione !!! Codice Gruppo errato ...");
inline const QString descrizioneGruppo = QStringLiteral("Attenzione !!! Descrizione Gruppo non può essere blanks ...");
inline const QString gruppoEsiste = QStringLiteral("Attenzione !!! Questo Gruppo già esiste.Confermi l'aggiornamneto  ...");
inline const QString sottocontoMovimentato = QStringLiteral("Questo Sottoconto non può essere eliminato perchè è movimentato  ...");
inline const QString contoMovimentato = QStringLiteral("Questo conto non può essere eliminato perchè è movimentato  ...");
} // namespace Accounting::ChartText
