/*
 * Reads and maintains the rows of `pconti`, a three-level tree of groups, accounts and
 * sub-accounts kept in one table per company. A row is found by its three numbers plus a level
 * letter in `stato`; a level that does not use a number holds 0 there. Lookups and next-number
 * queries only read. Saves and removal validate or check first, work inside a transaction, and
 * leave without committing when they refuse or need an answer. A caller of the node save therefore
 * calls it once without overwriting and, if told the row exists, again with permission.
 */
#include "accounting/chart.h"

#include "accounting/ledger.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Accounting::Chart {

namespace {

// Its five placeholders are the ones `keyValues` fills, so the two must change together. The level
// letter is part of the match: the numbers alone do not say which level is meant.
const QString kByKey = u"codutente = :u AND gruppo = :g AND conto = :c AND sottoco = :s AND stato = :st"_s;

// Works because each `Level` value used here is the character code of its letter in `stato` ('G',
// 'C' or 'S'); renumbering the enum would make stored rows unreachable.
QString mark(Level level)
{
    return QString(QChar::fromLatin1(char(level)));
}

QVariantMap keyValues(qint16 company, Level level, const Key& key)
{
    return {{u"u"_s, company}, {u"g"_s, key.gruppo}, {u"c"_s, key.conto}, {u"s"_s, key.sottoco}, {u"st"_s, mark(level)}};
}

// The query must select the code first and the description second, and take `:u` as its only
// parameter.
QList<MasterItem> items(Database& db, const QString& sql, qint16 company)
{
    QList<MasterItem> out;
    Query q = run(db, sql, {{u"u"_s, company}});
    while (q.next()) out.append(MasterItem{q.value(0), q.value(1).toString()});
    return out;
}

// The callers select the constant 1, so a row found gives a valid value even if its columns are
// NULL.
bool exists(Database& db, const QString& sql, const QVariantMap& values)
{
    return scalar(db, sql, values).isValid();
}

Refusal refused(const QString& column, const QString& message)
{
    return Refusal{column, message, Msg::Critical, -1};
}

} // namespace

std::optional<QVariantMap> row(Database& db, qint16 company, Level level, const Key& key)
{
    Query q = run(db, u"SELECT * FROM pconti WHERE "_s + kByKey, keyValues(company, level, key));
    if (!q.next()) return std::nullopt;
    return q.row();
}

QList<MasterItem> groups(Database& db, qint16 company)
{
    return items(db, u"SELECT gruppo, desgru FROM pconti WHERE codutente = :u AND stato = 'G' ORDER BY gruppo"_s, company);
}

// Takes in the accounts of all the company's groups. An item carries only the account number, so
// the same number can appear once for each group that uses it.
QList<MasterItem> accounts(Database& db, qint16 company)
{
    return items(db, u"SELECT conto, descon FROM pconti WHERE codutente = :u AND stato = 'C' ORDER BY gruppo, conto"_s,
                 company);
}

// MAX over no rows is NULL, which converts to 0, so the first sub-account gets 1. With 2, 3 and 10
// present the result is 11: gaps are not filled. Nothing is reserved by asking.
qint32 nextSubAccount(Database& db, qint16 company, qint16 gruppo, qint16 conto)
{
    return qint32(scalar(db, u"SELECT MAX(sottoco) FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                             "AND stato = 'S'"_s,
                         {{u"u"_s, company}, {u"g"_s, gruppo}, {u"c"_s, conto}})
                      .toLongLong())
        + 1;
}

// Same reckoning one level up. After account 99 it gives 100, which `saveNode` refuses.
qint16 nextAccount(Database& db, qint16 company, qint16 gruppo)
{
    return qint16(scalar(db, u"SELECT MAX(conto) FROM pconti WHERE codutente = :u AND gruppo = :g AND stato = 'C'"_s,
                         {{u"u"_s, company}, {u"g"_s, gruppo}})
                      .toLongLong()
                  + 1);
}

// Checks run in order and the first failure is the one reported, with the column it concerns. All
// of them come before the transaction opens, so a refusal there has touched no row.
std::optional<Refusal> saveSubAccount(Database& db, qint16 company, const SubAccountEntry& e, qint32* saved)
{
    // An empty code becomes "0", so it is refused by the zero check below, with that message, and
    // not as non-numeric.
    const QString code = e.codice.trimmed().isEmpty() ? u"0"_s : e.codice.trimmed();
    if (!Accounting::isWholeNumber(code, 6)) return refused(u"sottoco"_s, Accounting::ChartText::sottocontoNonNumerico);
    const qint32 sottoco = code.toInt();
    if (sottoco == 0) return refused(u"sottoco"_s, Accounting::ChartText::sottocontoZero);
    if (e.descrizione.isEmpty()) return refused(u"descrizione"_s, Accounting::ChartText::descrizioneSottoconto);
    // The comparison is exact: a lower-case letter or a trailing space is refused.
    static const QStringList kinds{u"P"_s, u"C"_s, u"R"_s, u"D"_s};
    if (!kinds.contains(e.tipo)) return refused(u"tipo"_s, Accounting::ChartText::tipoSottoconto);
    if (e.gruppo == 0) return refused(u"gruppo"_s, Accounting::ChartText::gruppoZero);
    if (e.conto == 0) return refused(u"conto"_s, Accounting::ChartText::contoZero);

    const Key key{e.gruppo, e.conto, sottoco};
    const QVariantMap values = keyValues(company, Level::SubAccount, key);
    Transaction tx(db);
    // A sub-account another workstation adds at the same moment is there
    // too: rewritten, as one found.
    if (exists(db, u"SELECT 1 FROM pconti WHERE "_s + kByKey, values)
        || !insertUnlessTaken(db, u"pconti"_s,
                              {{u"codutente"_s, company}, {u"gruppo"_s, e.gruppo}, {u"desgru"_s, e.desgru},
                               {u"conto"_s, e.conto}, {u"descon"_s, e.descon}, {u"sottoco"_s, sottoco},
                               {u"descrizione"_s, e.descrizione}, {u"tipo"_s, e.tipo}, {u"clifo"_s, u"E"_s},
                               {u"stato"_s, u"S"_s}})) {
        // Rewritten without a question; the copies of the group's and account's descriptions stay.
        QVariantMap set = values;
        set.insert(u"d"_s, e.descrizione);
        set.insert(u"t"_s, e.tipo);
        run(db, u"UPDATE pconti SET descrizione = :d, tipo = :t, clifo = 'E' WHERE "_s + kByKey, set);
    }
    tx.commit();
    // Written only after the commit, so on a refusal the caller's variable keeps its value; a null
    // pointer is accepted.
    if (saved) *saved = sottoco;
    return std::nullopt;
}

// Saves a group or an account. An existing row is left alone and reported through `exists` unless
// `overwrite` is set. A new row is inserted with little more than its key, then the UPDATE shared
// with the overwrite case fills in the descriptions.
NodeSave saveNode(Database& db, qint16 company, const NodeEntry& e, bool overwrite)
{
    const bool group = e.level == Level::Group;
    NodeSave out;
    const qint64 code = Accounting::ledgerNumber(e.codice);
    // The range is tested on the 64-bit value, before the casts to `qint16` below: 65537 would
    // otherwise wrap to 1 and pass as a valid code.
    if (code == 0 || code > 99 || code < -99) {
        out.refusal = refused(QString(), group ? Accounting::ChartText::codiceGruppo : Accounting::ChartText::codiceConto);
        return out;
    }
    if (e.descrizione.isEmpty()) {
        out.refusal = refused(QString(), group ? Accounting::ChartText::descrizioneGruppo : Accounting::ChartText::descrizioneConto);
        return out;
    }
    // Unused levels are 0: group 12 is 12/0/0 and its account 30 is 12/30/0. `remove` and the
    // group name lookup rely on these zeros.
    out.key = group ? Key{qint16(code), 0, 0} : Key{e.gruppo, qint16(code), 0};
    const QVariantMap values = keyValues(company, e.level, out.key);
    Transaction tx(db);
    const bool there = exists(db, u"SELECT 1 FROM pconti WHERE "_s + kByKey, values);
    if (there && !overwrite) {
        out.exists = true;
        return out;
    }
    QVariantMap set = values;
    set.insert(u"d"_s, e.descrizione);
    if (group) {
        set.insert(u"dg"_s, e.descrizione);
        // The insert can still find the key taken after the check above. Without `overwrite` that
        // is reported like any existing row; with it, the UPDATE below applies to the row found.
        if (!there && !insertUnlessTaken(db, u"pconti"_s,
                                         {{u"codutente"_s, company}, {u"gruppo"_s, out.key.gruppo}, {u"conto"_s, 0},
                                          {u"sottoco"_s, 0}, {u"descon"_s, u" "_s}, {u"stato"_s, u"G"_s}})
            && !overwrite) {
            out.exists = true;
            return out;
        }
        // Touches the group's own row only; account rows keep their copy of the name in `desgru`
        // until they are saved again.
        run(db, u"UPDATE pconti SET desgru = :dg, descrizione = :d, tipo = ' ' WHERE "_s + kByKey, set);
    } else {
        // The group's description as the account keeps it, 35 characters; blank without a group row.
        const QVariant groupName = scalar(db, u"SELECT descrizione FROM pconti WHERE codutente = :u AND gruppo = :g "
                                                "AND conto = 0 AND sottoco = 0 AND stato = 'G'"_s,
                                          {{u"u"_s, company}, {u"g"_s, out.key.gruppo}});
        set.insert(u"dg"_s, fixedText(groupName.toString(), 35));
        set.insert(u"dc"_s, e.descrizione);
        // One another workstation adds at the same moment is found there.
        if (!there && !insertUnlessTaken(db, u"pconti"_s,
                                         {{u"codutente"_s, company}, {u"gruppo"_s, out.key.gruppo},
                                          {u"conto"_s, out.key.conto}, {u"sottoco"_s, 0}, {u"stato"_s, u"C"_s}})
            && !overwrite) {
            out.exists = true;
            return out;
        }
        run(db, u"UPDATE pconti SET descrizione = :d, descon = :dc, desgru = :dg, tipo = ' ' WHERE "_s + kByKey, set);
    }
    tx.commit();
    return out;
}

// Returns the message when the row must stay, or nothing once it is deleted. One message per level
// covers every reason: postings, rows below, or no such row.
std::optional<QString> remove(Database& db, qint16 company, Level level, const Key& key)
{
    const QVariantMap values = keyValues(company, level, key);
    Transaction tx(db);
    // What keeps a row: journal rows posted under it, and the rows of the chart below it.
    QString posted, below;
    switch (level) {
    case Level::SubAccount:
        posted = u"SELECT 1 FROM pnota WHERE codutente = :u AND gruppo = :g AND conto = :c AND sottoco = :s"_s;
        break;
    case Level::Account:
        posted = u"SELECT 1 FROM pnota WHERE codutente = :u AND gruppo = :g AND conto = :c"_s;
        // `sottoco <> 0` keeps the account's own row from counting as its child. The group case
        // does likewise: for group 12, row 12/0/0 is passed over but 12/30/0 blocks the removal.
        below = u"SELECT 1 FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c AND sottoco <> 0"_s;
        break;
    case Level::Group:
        posted = u"SELECT 1 FROM pnota WHERE codutente = :u AND gruppo = :g"_s;
        below = u"SELECT 1 FROM pconti WHERE codutente = :u AND gruppo = :g AND (conto <> 0 OR sottoco <> 0)"_s;
        break;
    }
    const QString refusal = level == Level::SubAccount ? Accounting::ChartText::sottocontoMovimentato : Accounting::ChartText::contoMovimentato;
    // Holds just the placeholders that this level's queries name, without the level letter, since
    // they match on numbers alone.
    QVariantMap keyOnly{{u"u"_s, company}, {u"g"_s, key.gruppo}};
    if (level != Level::Group) keyOnly.insert(u"c"_s, key.conto);
    if (level == Level::SubAccount) keyOnly.insert(u"s"_s, key.sottoco);
    if (exists(db, posted, keyOnly)) return refusal;
    // `below` stays empty for a sub-account, the lowest level, so the check is skipped there.
    if (!below.isEmpty() && exists(db, below, keyOnly)) return refusal;
    const int deleted = run(db, u"DELETE FROM pconti WHERE "_s + kByKey, values).rowsAffected();
    if (deleted == 0) return refusal;
    tx.commit();
    return std::nullopt;
}

} // namespace Accounting::Chart
