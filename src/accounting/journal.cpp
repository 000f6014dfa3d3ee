#include "accounting/journal.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Accounting::Journal {

namespace {

// The registration's rows the entry window lists: every kind but the VAT register's.
const QString kRegistration = u"codutente = :u AND datare = :d AND codpnota = :n AND tipoiva <> 'I' AND tipoiva <> ''"_s;
// A manual or cash row written by the entry window.
const QString kManualRow = u"codutente = :u AND datare = :d AND codpnota = :n AND nriga = :r AND tipoiva = ' '"_s;
// The day's last manual or cash registration number (the VAT register numbers on its own).
const QString kLastNumber = u"SELECT MAX(codpnota) FROM pnota WHERE codutente = :u AND datare = :d AND registro = '  '"_s;

QVariantMap registrationValues(const Registration& reg)
{
    return {{u"u"_s, reg.company}, {u"d"_s, reg.date}, {u"n"_s, reg.number}};
}

// Holds the registration the window shows: the rows of its number no newer
// than the newest it read. None there, another registration stands under the
// number (or none does): what the window shows is gone. A registration whose
// identity is not known is taken by its number.
bool heldRegistration(Database& db, const Registration& reg)
{
    if (reg.id == 0) return true;
    QVariantMap values = registrationValues(reg);
    values.insert(u"rid"_s, reg.id);
    return lockRows(db, u"pnota"_s, kRegistration + u" AND id <= :rid"_s, values) > 0;
}

// The newest row identity of the registration: what the window holds of it
// once it has written there.
qint64 newestRow(Database& db, const Registration& reg)
{
    return scalar(db, u"SELECT MAX(id) FROM pnota WHERE "_s + kRegistration, registrationValues(reg)).toLongLong();
}

QVariant noDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

Totals totals(Database& db, const QString& where, const QVariantMap& values)
{
    ::Query q = run(db, u"SELECT CAST(COALESCE(SUM(importod), 0) AS BIGINT), CAST(COALESCE(SUM(importoa), 0) AS BIGINT), "
                        "MAX(nriga), COUNT(*), MAX(id) FROM pnota WHERE "_s + where,
                    values);
    Totals t;
    if (!q.next()) return t;
    t.dare = Currency::fromUnits(q.value(0).toLongLong());
    t.avere = Currency::fromUnits(q.value(1).toLongLong());
    t.sbilancio = (t.dare - t.avere).rounded(2);
    t.rows = int(q.value(3).toLongLong());
    t.nextRow = qint16(t.rows > 0 ? q.value(2).toLongLong() + 1 : 1);
    t.identity = q.value(4).toLongLong();
    return t;
}

// A journal row carries a settlement when it names an instalment and the
// document it belongs to. The cash closing's rows name instalment 1 of
// document "1" whatever they pay: they settled nothing and take nothing back.
std::optional<std::pair<Documents::Instalment, Currency>> settlementOf(const QVariantMap& row)
{
    const QString numpa = row.value(u"numpa"_s).toString().trimmed();
    const qint32 code = qint32(row.value(u"codscadenza"_s).toLongLong());
    if (code == 0 || numpa.isEmpty() || numpa == u"0" || row.value(u"annopa"_s).toLongLong() == 0) return std::nullopt;
    if (row.value(u"tipodoc"_s).toString().trimmed() == u"INCASSO") return std::nullopt;
    const Currency amount = currencyFromVariant(row.value(u"importod"_s)) + currencyFromVariant(row.value(u"importoa"_s));
    return std::make_pair(Documents::Instalment{code, qint16(row.value(u"nrata"_s).toLongLong()),
                                                row.value(u"idscadenza"_s).toLongLong()},
                          amount);
}

void takeBack(Database& db, qint16 company, const QVariantMap& row)
{
    if (const auto s = settlementOf(row)) Documents::reverseSettlement(db, company, s->first, s->second);
}

// --- Reading the entry line ---------------------------------------------------

// A box holding a whole number of at most `digits` digits (no sign); empty reads as 0.
std::optional<qint64> whole(const QVariantMap& typed, const QString& column, int digits)
{
    const QString t = typed.value(column).toString().trimmed();
    if (t.isEmpty()) return 0;
    if (t.size() > digits) return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    return t.toLongLong();
}

// A date box: empty is no date; nullopt when the text is no date.
std::optional<QVariant> date(const QVariantMap& typed, const QString& column, QDate today)
{
    const QString t = typed.value(column).toString();
    if (t.trimmed().isEmpty()) return noDate();
    const CtrData r = ctr_data(t, today);
    if (r.esito != CtrData::Valida) return std::nullopt;
    const std::optional<QDate> d = parseItalianDate(r.normalizzata);
    if (!d) return std::nullopt;
    return QVariant(*d);
}

bool filled(const QVariantMap& typed, const QString& column)
{
    return !typed.value(column).toString().trimmed().isEmpty();
}

struct Side {
    qint16 gruppo = 0, conto = 0;
    qint32 sottoco = 0;
    QString descrizione;
};

struct Line {
    qint16 nriga = 0;
    Currency importo;
    QVariant datadocumento, datascadenza;
    qint16 annopa = 0, causale = 0;
    std::optional<Side> dare, avere;
};

Refusal refused(const QString& column, const QString& message, int style = Msg::Critical)
{
    return Refusal{column, message, style, -1};
}

// The checks of the save, in the window's order; then every box its column
// cannot take, before anything is written.
std::optional<Refusal> read(const QVariantMap& typed, QDate today, Line& line)
{
    QString amount = typed.value(u"importo"_s).toString().trimmed();
    if (amount.isEmpty()) amount = u"0"_s;
    const std::optional<Currency> importo = typedAmount(amount);
    if (!importo) return refused(u"importo"_s, Accounting::JournalText::importoNonValido);
    if (importo->isZero()) return refused(u"importo"_s, Accounting::JournalText::importoZero);
    line.importo = *importo;
    if (!filled(typed, u"sottocod"_s) && !filled(typed, u"sottocoa"_s))
        return refused(u"gruppod"_s, Accounting::JournalText::almenoUnConto);
    if (!filled(typed, u"causale"_s)) return refused(u"causale"_s, Accounting::JournalText::causaleNonInserita);

    const auto number = [&](const QString& column, int digits, qint64& out) -> std::optional<Refusal> {
        const std::optional<qint64> v = whole(typed, column, digits);
        if (!v) return refused(column, Accounting::JournalText::numeroNonValido);
        out = *v;
        return std::nullopt;
    };
    const auto day = [&](const QString& column, QVariant& out) -> std::optional<Refusal> {
        const std::optional<QVariant> v = date(typed, column, today);
        if (!v) return refused(column, Accounting::JournalText::dataErrata, Msg::Information);
        out = *v;
        return std::nullopt;
    };
    qint64 n = 0;
    if (auto r = number(u"nriga"_s, 4, n)) return r;
    line.nriga = qint16(n);
    if (auto r = day(u"datadocumento"_s, line.datadocumento)) return r;
    if (auto r = number(u"annopa"_s, 4, n)) return r;
    line.annopa = qint16(n);
    if (auto r = number(u"causale"_s, 4, n)) return r;
    line.causale = qint16(n);
    for (const QString& s : {u"d"_s, u"a"_s}) {
        if (!filled(typed, u"sottoco"_s + s)) continue;
        Side side;
        qint64 g = 0, c = 0, sub = 0;
        if (auto r = number(u"gruppo"_s + s, 2, g)) return r;
        if (auto r = number(u"conto"_s + s, 2, c)) return r;
        if (auto r = number(u"sottoco"_s + s, 6, sub)) return r;
        side = Side{qint16(g), qint16(c), qint32(sub), typed.value(u"descrizione"_s + s).toString()};
        (s == u"d" ? line.dare : line.avere) = side;
    }
    if (auto r = day(u"datascadenza"_s, line.datascadenza)) return r;
    return std::nullopt;
}

// --- Writing ------------------------------------------------------------------

struct Written {
    qint16 lastRow = 0;
    std::optional<qint16> creditRow;   // the credit row this save wrote, when it wrote one
    std::optional<Documents::Instalment> settled;
    std::optional<Refusal> stop;       // a question or a refusal: nothing of the save stays
};

// Whether the credited sub-account may be a customer's: a customer's in the
// chart, or one the chart does not hold.
bool customerSide(Database& db, qint16 company, const Side& side)
{
    const QVariant clifo = scalar(db, u"SELECT clifo FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                                      "AND sottoco = :s AND stato = 'S'"_s,
                                  {{u"u"_s, company}, {u"g"_s, side.gruppo}, {u"c"_s, side.conto}, {u"s"_s, side.sottoco}});
    return !clifo.isValid() || clifo.toString().trimmed() == u"C";
}

// Writes the rows of one save. A new registration's rows (`fresh`) are
// only ever added: a row already under its number is another
// workstation's, and its key refuses them.
Written writeRows(Database& db, const Registration& reg, const Entry& entry, const Line& line, bool fresh)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariantMap& typed = entry.typed;
    Written out;
    QVariantMap key = registrationValues(reg);
    key.insert(u"r"_s, line.nriga);
    if (!fresh) {
        // The registration shown is held first, then the row: another
        // workstation saving or deleting the row at the same moment waits,
        // and what it settled is taken back once, as this save finds it. A
        // row chosen must be the one the list read, a row added must find its
        // number free: otherwise what the window shows is not what is stored.
        QString shownRow = kManualRow;
        QVariantMap shown = key;
        if (entry.chosen && entry.row != 0) {
            shownRow += u" AND id = :id"_s;
            shown.insert(u"id"_s, entry.row);
        }
        if (!heldRegistration(db, reg) || (lockRows(db, u"pnota"_s, shownRow, shown) > 0) != entry.chosen) {
            out.stop = refused(QString(), kModificatoAltrove);
            return out;
        }
    }
    if (!fresh && entry.chosen) {
        // A row saved again first gives back what it settled: its new amount settles anew.
        ::Query existing = run(db, u"SELECT * FROM pnota WHERE "_s + kManualRow, key);
        if (existing.next()) takeBack(db, reg.company, existing.row());
    } else {
        insertRow(db, u"pnota"_s,
                  {{u"codutente"_s, reg.company}, {u"tipoiva"_s, u" "_s}, {u"datare"_s, reg.date},
                   {u"codpnota"_s, reg.number}, {u"nriga"_s, line.nriga}, {u"annok"_s, reg.date.year()}});
    }
    const bool debit = line.dare.has_value();
    const Side& side = debit ? *line.dare : *line.avere;
    QVariantMap set = key;
    set.insert({{u"numdocumento"_s, typed.value(u"numdocumento"_s).toString()},
                {u"datadocumento"_s, line.datadocumento},
                {u"numpa"_s, typed.value(u"numpa"_s).toString()},
                {u"annopa"_s, line.annopa},
                {u"datascadenza"_s, line.datascadenza},
                {u"causale"_s, line.causale},
                {u"gruppo"_s, side.gruppo},
                {u"conto"_s, side.conto},
                {u"sottoco"_s, side.sottoco},
                {u"descrizione"_s, side.descrizione},
                {u"importod"_s, QVariant::fromValue(debit ? line.importo : Currency())},
                {u"importoa"_s, QVariant::fromValue(debit ? Currency() : line.importo)},
                {u"da"_s, debit ? u"D"_s : u"A"_s},
                {u"tipmov"_s, entry.tipmov},
                {u"note"_s, typed.value(u"note"_s).toString()}});
    run(db, u"UPDATE pnota SET registro = '  ', numdocumento = :numdocumento, datadocumento = :datadocumento, "
            "numpa = :numpa, annopa = :annopa, datascadenza = :datascadenza, causale = :causale, gruppo = :gruppo, "
            "conto = :conto, sottoco = :sottoco, descrizione = :descrizione, importod = :importod, "
            "importoa = :importoa, da = :da, tipmov = :tipmov, note = :note, codscadenza = 0, nrata = 0, "
            "idscadenza = 0 WHERE "_s
                + kManualRow,
        set);
    out.lastRow = line.nriga;
    if (!debit) out.creditRow = line.nriga;
    if (line.dare && line.avere) {
        key.insert(u"r"_s, qint16(line.nriga + 1));
        out.lastRow = qint16(line.nriga + 1);
        // A row already there after it is left as it is.
        if (fresh || !scalar(db, u"SELECT 1 FROM pnota WHERE "_s + kManualRow, key).isValid()) {
            insertRow(db, u"pnota"_s,
                      {{u"codutente"_s, reg.company}, {u"tipoiva"_s, u" "_s}, {u"datare"_s, reg.date},
                       {u"codpnota"_s, reg.number}, {u"nriga"_s, qint16(line.nriga + 1)}, {u"registro"_s, u"  "_s},
                       {u"numdocumento"_s, typed.value(u"numdocumento"_s).toString()},
                       {u"datadocumento"_s, line.datadocumento}, {u"numpa"_s, typed.value(u"numpa"_s).toString()},
                       {u"annopa"_s, line.annopa}, {u"datascadenza"_s, line.datascadenza},
                       {u"codcategoria"_s, 0}, {u"codscadenza"_s, 0}, {u"idscadenza"_s, 0}, {u"nrata"_s, 0},
                       {u"causale"_s, line.causale},
                       {u"iva"_s, 0}, {u"gruppo"_s, line.avere->gruppo}, {u"conto"_s, line.avere->conto},
                       {u"sottoco"_s, line.avere->sottoco}, {u"descrizione"_s, line.avere->descrizione},
                       {u"importoa"_s, QVariant::fromValue(line.importo)}, {u"importod"_s, QVariant::fromValue(Currency())},
                       {u"da"_s, u"A"_s}, {u"note"_s, typed.value(u"note"_s).toString()}});
            out.creditRow = qint16(line.nriga + 1);
        }
    }
    // ctr_sal: a credit row with a document link settles that document's instalment.
    const QString numpa = typed.value(u"numpa"_s).toString().trimmed();
    if (out.creditRow && !numpa.isEmpty()) {
        std::optional<Documents::Instalment> named;
        const HandedInstalment& h = entry.handed;
        if (h.instalment.codscadenza != 0 && h.numpa.trimmed() == numpa && h.annopa == line.annopa) named = h.instalment;
        // What the instalment named still owes is read held: a second
        // workstation collecting it at the same moment reads what this one
        // settled, and is asked before paying it again. Gone (its code maybe
        // another instalment's now), the instalment handed is no more.
        if (named) {
            const std::optional<Currency> owed = Documents::owedOn(db, reg.company, *named);
            if (!owed && named->id != 0) {
                out.stop = refused(QString(), kModificatoAltrove);
                return out;
            }
            if (owed && !entry.confirmed.contains(u"importo"_s) && Documents::exceeds(line.importo, *owed)) {
                out.stop = refused(u"importo"_s, Accounting::JournalText::oltreResiduo, Accounting::JournalText::domanda);
                return out;
            }
        }
        out.settled =
            Documents::settleInstalment(db, reg.company, Documents::Partita{u"C"_s, QString(), line.annopa, numpa},
                                        line.avere->sottoco, line.importo, named);
        if (!out.settled && !entry.confirmed.contains(u"numpa"_s) && customerSide(db, reg.company, *line.avere)) {
            out.stop = refused(u"numpa"_s, Accounting::JournalText::nessunaScadenza(numpa), Accounting::JournalText::domanda);
            return out;
        }
        if (out.settled) {
            key.insert(u"r"_s, *out.creditRow);
            key.insert(u"k"_s, out.settled->codscadenza);
            key.insert(u"rata"_s, out.settled->nrata);
            key.insert(u"ik"_s, out.settled->id);
            run(db, u"UPDATE pnota SET codscadenza = :k, nrata = :rata, idscadenza = :ik WHERE "_s + kManualRow, key);
            // The instalment the ledger marked to be collected ("Salda") is
            // collected: its mark goes with the payment, or leaving the
            // ledger would say marked instalments are left.
            if (named && named->codscadenza == out.settled->codscadenza && named->nrata == out.settled->nrata)
                run(db, u"UPDATE scadenze SET sel = ' ' WHERE id = :ik AND sel = 'X'"_s, {{u"ik"_s, out.settled->id}});
        }
    }
    return out;
}

} // namespace

qint32 apnota(Database& db, qint16 company, QDate date)
{
    const qint32 last = qint32(scalar(db, kLastNumber, {{u"u"_s, company}, {u"d"_s, date}}).toLongLong());
    return last + 1 > 0 ? last + 1 : 1;
}

qint32 insertRegistration(Database& db, qint16 company, QDate date, const std::function<void(qint32)>& insert)
{
    return insertNumbered(db, kLastNumber, {{u"u"_s, company}, {u"d"_s, date}}, insert);
}

RowsQuery registrationRows(const Registration& reg)
{
    return {u"SELECT nriga, numdocumento, datadocumento, gruppo, conto, sottoco, descrizione, importod, importoa, note, "
            "da, tipodoc, codscadenza, tipmov, nrata, codutente, numpa, annopa, codpnota AS numero, datare, tipoiva, id "
            "FROM pnota WHERE "_s
                + kRegistration + u" ORDER BY nriga"_s,
            registrationValues(reg)};
}

Totals registrationTotals(Database& db, const Registration& reg)
{
    return totals(db, kRegistration, registrationValues(reg));
}

namespace {

// The registration's row `nriga`, and the row of identity `id` alone when it is not 0.
std::pair<QString, QVariantMap> rowWhere(const Registration& reg, qint16 nriga, qint64 id)
{
    QVariantMap values = registrationValues(reg);
    values.insert(u"r"_s, nriga);
    QString where = kRegistration + u" AND nriga = :r"_s;
    if (id != 0) {
        where += u" AND id = :id"_s;
        values.insert(u"id"_s, id);
    }
    return {where, values};
}

} // namespace

std::optional<QVariantMap> row(Database& db, const Registration& reg, qint16 nriga, qint64 id)
{
    const auto [where, values] = rowWhere(reg, nriga, id);
    ::Query q = run(db, u"SELECT * FROM pnota WHERE "_s + where, values);
    if (!q.next()) return std::nullopt;
    return q.row();
}

std::optional<SubAccount> subAccount(Database& db, qint16 company, qint64 gruppo, qint64 conto, qint64 sottoco)
{
    ::Query q = run(db, u"SELECT descrizione, clifo FROM pconti WHERE codutente = :u AND gruppo = :g AND conto = :c "
                        "AND sottoco = :s AND stato = 'S'"_s,
                    {{u"u"_s, company}, {u"g"_s, gruppo}, {u"c"_s, conto}, {u"s"_s, sottoco}});
    if (!q.next()) return std::nullopt;
    return SubAccount{q.text(u"descrizione"_s), q.text(u"clifo"_s)};
}

std::optional<Refusal> cpnota(Database& db, Registration& reg, bool isNew, const Entry& entry, QDate today, Saved* saved)
{
    Line line;
    if (std::optional<Refusal> r = read(entry.typed, today, line)) return r;
    Transaction tx(db);
    Written written;
    qint32 number = reg.number;
    if (isNew) {
        // Numbered again as it is written: another workstation may have taken the number shown.
        number = insertRegistration(db, reg.company, reg.date, [&](qint32 n) {
            Registration numbered = reg;
            numbered.number = n;
            written = writeRows(db, numbered, entry, line, true);
        });
    } else {
        try {
            written = writeRows(db, reg, entry, line, false);
        } catch (const DbError& e) {
            // A row added under the number another workstation has just written.
            if (!e.isDuplicateKey()) throw;
            tx.rollback();
            return refused(QString(), kModificatoAltrove);
        }
    }
    // A question or a refusal leaves nothing written: the transaction rolls back.
    if (written.stop) return written.stop;
    const qint64 newest = newestRow(db, Registration{reg.company, reg.date, number});
    tx.commit();
    reg.number = number;
    reg.id = newest;
    if (saved) *saved = Saved{reg.number, written.lastRow, written.settled};
    return std::nullopt;
}

bool deleteRow(Database& db, const Registration& reg, qint16 nriga, qint64 id)
{
    Transaction tx(db);
    const auto [where, values] = rowWhere(reg, nriga, id);
    // The registration, then the row, are held before the row's settlement
    // is read: a second workstation deleting it waits, then finds it gone
    // and takes nothing back.
    if (!heldRegistration(db, reg) || lockRows(db, u"pnota"_s, where, values) == 0) return false;
    const std::optional<QVariantMap> r = row(db, reg, nriga, id);
    if (!r) return false;
    takeBack(db, reg.company, *r);
    run(db, u"DELETE FROM pnota WHERE "_s + where, values);
    tx.commit();
    return true;
}

int deleteRegistration(Database& db, const Registration& reg)
{
    Transaction tx(db);
    if (!heldRegistration(db, reg) || lockRows(db, u"pnota"_s, kRegistration, registrationValues(reg)) == 0) return 0;
    ::Query q = run(db, u"SELECT * FROM pnota WHERE "_s + kRegistration, registrationValues(reg));
    while (q.next()) takeBack(db, reg.company, q.row());
    const int deleted = run(db, u"DELETE FROM pnota WHERE "_s + kRegistration, registrationValues(reg)).rowsAffected();
    tx.commit();
    return deleted;
}

// --- The journal list -----------------------------------------------------------

namespace {

std::pair<QString, QVariantMap> selectionWhere(qint16 company, const Selection& sel)
{
    QString where = u"codutente = :u AND tipoiva = ' '"_s;
    QVariantMap values{{u"u"_s, company}};
    // Each bound given (a valid date, a number not 0) narrows the rows.
    const struct {
        bool given;
        QString condition;
        QVariantMap values;
    } bounds[] = {
        {sel.data_dal.isValid(), u"datare >= :dal"_s, {{u"dal"_s, sel.data_dal}}},
        {sel.data_al.isValid(), u"datare <= :al"_s, {{u"al"_s, sel.data_al}}},
        {sel.numero_dal != 0, u"codpnota >= :ndal"_s, {{u"ndal"_s, sel.numero_dal}}},
        {sel.numero_al != 0, u"codpnota <= :nal"_s, {{u"nal"_s, sel.numero_al}}},
        {sel.cod_causale != 0, u"causale = :cau"_s, {{u"cau"_s, sel.cod_causale}}},
        {sel.sottoconto != 0, u"gruppo = :gr AND conto = :co AND sottoco = :so"_s,
         {{u"gr"_s, sel.gruppo}, {u"co"_s, sel.conto}, {u"so"_s, sel.sottoconto}}},
    };
    for (const auto& b : bounds) {
        if (!b.given) continue;
        where += u" AND "_s + b.condition;
        values.insert(b.values);
    }
    return {where, values};
}

} // namespace

QVariantMap Selection::toValues() const
{
    QVariantMap m;
    if (data_dal.isValid()) m.insert(u"data_dal"_s, data_dal);
    if (data_al.isValid()) m.insert(u"data_al"_s, data_al);
    m.insert({{u"numero_dal"_s, numero_dal}, {u"numero_al"_s, numero_al}, {u"cod_causale"_s, cod_causale},
              {u"pc_gruppo"_s, gruppo}, {u"pc_conto"_s, conto}, {u"pc_sottoconto"_s, sottoconto}});
    return m;
}

Selection Selection::fromValues(const QVariantMap& m)
{
    Selection s;
    s.data_dal = m.value(u"data_dal"_s).toDate();
    s.data_al = m.value(u"data_al"_s).toDate();
    s.numero_dal = qint32(m.value(u"numero_dal"_s).toLongLong());
    s.numero_al = qint32(m.value(u"numero_al"_s).toLongLong());
    s.cod_causale = qint16(m.value(u"cod_causale"_s).toInt());
    s.gruppo = qint16(m.value(u"pc_gruppo"_s).toInt());
    s.conto = qint16(m.value(u"pc_conto"_s).toInt());
    s.sottoconto = qint32(m.value(u"pc_sottoconto"_s).toLongLong());
    return s;
}

RowsQuery selectionRows(qint16 company, const Selection& sel)
{
    const auto [where, values] = selectionWhere(company, sel);
    return {u"SELECT datare, codpnota, nriga, numdocumento, datadocumento, gruppo, conto, sottoco, descrizione, "
            "importod, importoa, da, note, tipodoc, codscadenza, tipmov, nrata, codutente, causale, grucp, concp, sotcp, "
            "tipoiva FROM pnota WHERE "_s
                + where + u" ORDER BY datare, codpnota, nriga"_s,
            values};
}

Totals selectionTotals(Database& db, qint16 company, const Selection& sel)
{
    const auto [where, values] = selectionWhere(company, sel);
    return totals(db, where, values);
}

int deleteSelection(Database& db, qint16 company, const Selection& sel)
{
    const auto [where, values] = selectionWhere(company, sel);
    Transaction tx(db);
    if (lockRows(db, u"pnota"_s, where, values) == 0) return 0;
    // Only the rows that settled an instalment are read one by one.
    ::Query q = run(db, u"SELECT codscadenza, idscadenza, nrata, numpa, annopa, tipodoc, importod, importoa FROM pnota "
                        "WHERE "_s + where
                            + u" AND codscadenza <> 0 AND annopa <> 0"_s,
                    values);
    while (q.next()) takeBack(db, company, q.row());
    const int deleted = run(db, u"DELETE FROM pnota WHERE "_s + where, values).rowsAffected();
    tx.commit();
    return deleted;
}

// --- The entry window's opening ------------------------------------------------------

QVariantMap Opening::toValues() const
{
    QVariantMap m{{u"num_pnota"_s, num_pnota},
                  {u"data_registrazione"_s, data_registrazione},
                  {u"cod_causale"_s, cod_causale},
                  {u"tipo_mov_pnota"_s, tipo_mov_pnota}};
    const auto side = [&](const QString& name, const std::optional<Side>& s) {
        if (s) m.insert(name, QVariantList{s->gruppo, s->conto, s->sottoco});
    };
    side(u"dare"_s, dare);
    side(u"avere"_s, avere);
    if (!numpa.isEmpty()) m.insert(u"numpa"_s, numpa);
    if (annopa != 0) m.insert(u"annopa"_s, annopa);
    if (!importo.isZero()) m.insert(u"importo"_s, qlonglong(importo.units()));
    if (instalment.codscadenza != 0) {
        m.insert(u"codscadenza"_s, instalment.codscadenza);
        m.insert(u"nrata"_s, instalment.nrata);
        m.insert(u"idscadenza"_s, instalment.id);
    }
    return m;
}

Opening Opening::fromValues(const QVariantMap& m)
{
    Opening o;
    o.num_pnota = qint32(m.value(u"num_pnota"_s).toLongLong());
    o.data_registrazione = m.value(u"data_registrazione"_s).toDate();
    o.cod_causale = qint16(m.value(u"cod_causale"_s).toInt());
    o.tipo_mov_pnota = m.value(u"tipo_mov_pnota"_s, u" "_s).toString();
    const auto side = [&](const QString& name) -> std::optional<Side> {
        const QVariantList l = m.value(name).toList();
        if (l.size() != 3) return std::nullopt;
        return Side{qint16(l.at(0).toInt()), qint16(l.at(1).toInt()), qint32(l.at(2).toLongLong())};
    };
    o.dare = side(u"dare"_s);
    o.avere = side(u"avere"_s);
    o.numpa = m.value(u"numpa"_s).toString();
    o.annopa = qint16(m.value(u"annopa"_s).toInt());
    o.importo = Currency::fromUnits(m.value(u"importo"_s).toLongLong());
    o.instalment = Documents::Instalment{qint32(m.value(u"codscadenza"_s).toLongLong()), qint16(m.value(u"nrata"_s).toInt()),
                                         m.value(u"idscadenza"_s).toLongLong()};
    return o;
}

QString caption(const QString& title, qint16 company, const QString& name, qint16 year)
{
    return u"%1  %2  %3  %4"_s.arg(title).arg(company).arg(fixedText(name, 30)).arg(year);
}

} // namespace Accounting::Journal
