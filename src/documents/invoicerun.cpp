/*
 * Numbers, writes and totals invoices inside a transaction that the caller has opened and alone
 * commits. A number is the counter plus one, read while the series is held; the counter itself is
 * raised by a separate call at the end of the run. InvoiceWriter turns field maps into SQL and
 * keeps its prepared statements by their text, while markOnce learns from the count of changed
 * rows whether the source document was still to be taken. Refusals come back as values, so
 * whatever was written before one stays in the transaction until the caller abandons it.
 */
#include "documents/invoicerun.h"
#include "common/bollo.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Documents::InvoiceRun {

namespace {

Refusal refusal(const QString& message)
{
    return Refusal{QString(), message, Msg::Critical, -1};
}

// "col1, col2" and ":v0, :v1" for the columns of a map, with the values by
// those parameter names.
struct Bound {
    QStringList columns, params;
    QVariantMap values;
};
// The map iterates in key order, so the same set of columns gives the same SQL text however it was
// filled, and InvoiceWriter finds its statement again. With prefix "v", the fields `anno` and
// `numero` become the columns "anno", "numero" and the parameters :v0, :v1. The prefix keeps these
// names apart from those of a condition in the same statement.
Bound bound(const QVariantMap& fields, const QString& prefix)
{
    Bound b;
    int i = 0;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it, ++i) {
        const QString p = prefix + QString::number(i);
        b.columns.append(u'"' + it.key() + u'"');
        b.params.append(u':' + p);
        b.values.insert(p, it.value());
    }
    return b;
}

} // namespace

// --- Numbering ------------------------------------------------------------------------

void holdSeries(Database& db, const CounterKey& key)
{
    // Trailing blanks are cut so that series "A" and "A " wait on the same lock: company 1 gives
    // "fatte:1:A" for both.
    lockNumbering(db, u"fatte:%1:%2"_s.arg(key.codutente).arg(rightTrimmed(key.serie)), key.anno);
}

Numbers nextNumber(Database& db, const CounterKey& key)
{
    // A typed 0 lies outside 1 .. the counter, so the answer is the counter plus one.
    return typedOrNextNumber(db, key, 0);
}

Numbers typedOrNextNumber(Database& db, const CounterKey& key, qint32 typed)
{
    // Held before the counter is read: read first, two workstations could both see 40 and both
    // give 41.
    holdSeries(db, key);
    NumberCounters counters = NumberCounters::documents(db);
    const std::optional<qint32> last = counters.last(key);
    Numbers n;
    if (!last) {
        n.refusal = refusal(counters.missingMessage(key));
        return n;
    }
    // With the counter at 40, a typed 12 stays 12, while 0, 41 or 90 all become 41. A number kept
    // this way may already be in use: the caller has to run checkFree on it.
    n.first = typed > 0 && typed <= *last ? typed : *last + 1;
    n.last = n.first;
    return n;
}

std::optional<Refusal> checkFree(Database& db, const CounterKey& key, qint32 first, qint32 last)
{
    const QVariant used = scalar(db,
                                 u"SELECT COUNT(*) FROM fatte WHERE codutente = :u AND anno = :a AND codtipdoc = :s "
                                 "AND numero BETWEEN :f AND :l"_s,
                                 {{u"u"_s, key.codutente},
                                  {u"a"_s, key.anno},
                                  {u"s"_s, fixedText(key.serie, 2)},
                                  {u"f"_s, first},
                                  {u"l"_s, last}});
    if (used.toLongLong() > 0) return refusal(kNumeroGiaCreato);
    return std::nullopt;
}

Numbers reserveNumbers(Database& db, const CounterKey& key, int count)
{
    Numbers n = nextNumber(db, key);
    if (!n.ok()) return n;
    // A count below 1 is taken as 1. With 41 as the next number, a count of 3 gives 41 .. 43.
    n.last = n.first + qMax(count, 1) - 1;
    // On this refusal `first` and `last` stay filled in, so the caller has to test ok() before
    // using them.
    if (std::optional<Refusal> r = checkFree(db, key, n.first, n.last)) n.refusal = r;
    return n;
}

void raiseCounter(Database& db, const CounterKey& key, qint32 last)
{
    NumberCounters::documents(db).raiseTo(key, last);
}

// --- Writing --------------------------------------------------------------------------

QVariantMap bornMarks()
{
    return {{u"fl1ts"_s, u"F"_s}, {u"gxml"_s, QString()}};
}

InvoiceWriter::InvoiceWriter(Database& db) : db_(db) {}
InvoiceWriter::~InvoiceWriter() = default;

Query& InvoiceWriter::prepared(const QString& sql)
{
    // The reference lets the new statement be stored straight into the hash. The Query lives
    // behind a shared pointer, so its address holds when the hash grows, and the reference
    // returned stays good as long as the writer.
    std::shared_ptr<Query>& q = statements_[sql];
    if (!q) q = std::make_shared<Query>(db_, sql);
    return *q;
}

void InvoiceWriter::insert(const QString& table, const QVariantMap& fields)
{
    Q_ASSERT(db_.transactionDepth() > 0);
    const Bound b = bound(fields, u"v"_s);
    prepared(u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(table, b.columns.join(u','), b.params.join(u',')))
        .bind(b.values)
        .exec();
}

void InvoiceWriter::header(QVariantMap fields)
{
    // Removed rather than emptied, so the INSERT does not name the column. The marks then
    // overwrite entries with the same key, and keys are compared case by case.
    fields.remove(u"trxsta"_s);
    fields.insert(bornMarks());
    insert(u"fatte"_s, fields);
}

void InvoiceWriter::line(const QVariantMap& fields)
{
    insert(u"fatmo"_s, fields);
}

QVariantMap rigaRiferimento(const Documents::RifDocumento& fattura, qint32 bns, const QDate& dataFattura,
                            const Documents::RifDocumento& documento, const QDate& dataDocumento, const QString& testo)
{
    // An invalid date becomes a Null of date type, so the column is stored empty and still bound
    // as a date.
    const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); };
    return {{u"codute"_s, fattura.codutente},
            {u"bannoc"_s, fattura.anno},
            {u"bnumer"_s, fattura.numero},
            {u"codtipdoc"_s, fixedText(fattura.serie, 2)},
            {u"bns"_s, bns},
            {u"bdator"_s, data(dataFattura)},
            {u"tipmov"_s, u"NO"_s},
            {u"descrizione"_s, testo},
            {u"articoli"_s, u" "_s},
            {u"iva"_s, u"0"_s},
            {u"unitam"_s, u"  "_s},
            {u"annobo"_s, documento.anno},
            {u"numbo"_s, documento.numero},
            {u"codtipdocbo"_s, fixedText(documento.serie, 2)},
            {u"databo"_s, data(dataDocumento)}};
}

QString testoRiferimentoBolla(qint32 numero, const QDate& data)
{
    return u"Rif. DDT N° "_s + QString::number(numero) + u"  Del  "_s + data.toString(u"dd/MM/yyyy"_s);
}

void InvoiceWriter::update(const Documents::RifDocumento& rif, const QVariantMap& fields)
{
    // `fields` needs at least one column, or the SET list would be empty and the SQL invalid. The
    // header has to be written before: the count of changed rows is not looked at.
    Q_ASSERT(db_.transactionDepth() > 0);
    const Bound b = bound(fields, u"v"_s);
    QStringList sets;
    for (int i = 0; i < b.columns.size(); ++i) sets.append(b.columns[i] + u" = "_s + b.params[i]);
    // Two binds fill one statement: the new values under :v0, :v1 and so on, then the document's
    // key under the names its condition uses.
    prepared(u"UPDATE fatte SET %1 WHERE "_s.arg(sets.join(u", "_s)) + Documents::kChiaveTestata)
        .bind(b.values)
        .bind(Documents::chiaveDocumento(rif))
        .exec();
}

// --- Totals ---------------------------------------------------------------------------

TotalsResult totals(const QList<RigaImporto>& righe, const Charges& charges, const AliquoteIva& aliquote)
{
    // The figures are worked out twice, because the stamp duty depends on the VAT slots and the
    // total depends on the stamp duty. The first pass takes zero duty and fills the slots, from
    // which the duty owed is reckoned; the second takes the duty really charged.
    TotalsResult r;
    // The customer's stamp duty, charged only where the invoice owes it: the
    // amounts it is reckoned on are the figures' own slots.
    const FigureDocumento senza =
        figureDocumento(aliquote, righe, OneriDocumento{Currency(), charges.ivaBolli, charges.spese, charges.ivaspe});
    const Currency bolli = ImpostaBollo::addebito(
        ImpostaBollo::dovuta(ImpostaBollo::importiSoggetti(aliquote, senza.vendite, senza.omaggi, charges.spese, charges.ivaspe)),
        charges.bolli);
    // What the customer would have paid less what is charged: with 2.00 set and 0.00 charged, 2.00
    // is reported as not owed.
    r.bolloNonDovuto = charges.bolli - bolli;
    r.totals = figureDocumento(aliquote, righe, OneriDocumento{bolli, charges.ivaBolli, charges.spese, charges.ivaspe});
    if (!r.totals.ok()) r.refusal = refusal(r.totals.errore);
    return r;
}

std::optional<Refusal> addToSummary(QList<RigaImporto>& righe, const AliquoteIva& aliquote, const RigaImporto& riga)
{
    // Appended before the check, so after a refusal the list already holds the line; the caller
    // has to give up the list along with the run.
    righe.append(riga);
    // Only kinds V and O with an amount need a known VAT code. An amount of 0.004 is zero to the
    // cent, so its line passes with any code.
    const bool summed = (riga.tipo == u'V' || riga.tipo == u'O') && !CastellettoIva::alCentesimo(riga.importo).isZero();
    if (summed && !aliquote.trova(riga.iva))
        return refusal(CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, fixedText(riga.iva, 2)));
    return std::nullopt;
}

QVariantMap totalFields(const Totals& t)
{
    return campiFigure(t, true);
}

// --- The document being invoiced ------------------------------------------------------

std::optional<Refusal> markOnce(Database& db, const QString& table, const QString& flag, const QString& where,
                                const QVariantMap& values, int expected, const QVariantMap& also)
{
    Q_ASSERT(db.transactionDepth() > 0);
    // The prefix "m" is for the columns of `also`, so `values` must not use m0, m1 and so on: the
    // merge below would replace them.
    const Bound b = bound(also, u"m"_s);
    QString sets = u"\"%1\" = 'F'"_s.arg(flag);
    for (int i = 0; i < b.columns.size(); ++i) sets += u", "_s + b.columns[i] + u" = "_s + b.params[i];
    QVariantMap all = values;
    all.insert(b.values);
    // COALESCE lets a Null flag count as not yet taken; a bare comparison with Null would skip the
    // row. With three rows expected and one already "F", two change and the run is refused.
    const Query q = run(db,
                        u"UPDATE \"%1\" SET %2 WHERE (%3) AND COALESCE(\"%4\", '') <> 'F'"_s.arg(table, sets, where, flag),
                        all);
    if (q.rowsAffected() < expected) return refusal(kPresoDaAltraPostazione);
    return std::nullopt;
}

} // namespace Documents::InvoiceRun
