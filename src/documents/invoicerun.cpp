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

QString slot(const QString& prefix, int n)
{
    return prefix + QString::number(n).rightJustified(2, u'0');
}

// "col1, col2" and ":v0, :v1" for the columns of a map, with the values by
// those parameter names.
struct Bound {
    QStringList columns, params;
    QVariantMap values;
};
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
    lockNumbering(db, u"fatte:%1:%2"_s.arg(key.codutente).arg(rightTrimmed(key.serie)), key.anno);
}

Numbers nextNumber(Database& db, const CounterKey& key)
{
    return typedOrNextNumber(db, key, 0);
}

Numbers typedOrNextNumber(Database& db, const CounterKey& key, qint32 typed)
{
    holdSeries(db, key);
    NumberCounters counters = NumberCounters::documents(db);
    const std::optional<qint32> last = counters.last(key);
    Numbers n;
    if (!last) {
        n.refusal = refusal(counters.missingMessage(key));
        return n;
    }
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
    n.last = n.first + qMax(count, 1) - 1;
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
    std::shared_ptr<Query>& q = statements_[sql];
    if (!q) q = std::make_shared<Query>(db_, sql);
    return *q;
}

void InvoiceWriter::insert(const QString& table, const QVariantMap& fields)
{
    const Bound b = bound(fields, u"v"_s);
    prepared(u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(table, b.columns.join(u','), b.params.join(u',')))
        .bind(b.values)
        .exec();
}

void InvoiceWriter::header(QVariantMap fields)
{
    fields.remove(u"trxsta"_s);
    fields.insert(bornMarks());
    insert(u"fatte"_s, fields);
}

void InvoiceWriter::line(const QVariantMap& fields)
{
    insert(u"fatmo"_s, fields);
}

void InvoiceWriter::update(const Documents::RifDocumento& rif, const QVariantMap& fields)
{
    const Bound b = bound(fields, u"v"_s);
    QStringList sets;
    for (int i = 0; i < b.columns.size(); ++i) sets.append(b.columns[i] + u" = "_s + b.params[i]);
    prepared(u"UPDATE fatte SET %1 WHERE "_s.arg(sets.join(u", "_s)) + Documents::kChiaveTestata)
        .bind(b.values)
        .bind(Documents::chiaveDocumento(rif))
        .exec();
}

// --- Totals ---------------------------------------------------------------------------

std::optional<Refusal> addToSummary(CastellettoIva& summary, QStringView iva, Currency totrig, QChar tipo)
{
    const CastellettoIva::Esito e = summary.aggiungi(iva, totrig, tipo);
    if (e == CastellettoIva::CodiceSconosciuto || e == CastellettoIva::TroppeAliquote)
        return refusal(CastellettoIva::messaggio(e, iva));
    return std::nullopt;
}

TotalsResult totals(const CastellettoIva& summary, const Charges& charges, const AliquoteIva& aliquote)
{
    TotalsResult r;
    if (!summary.ok()) {
        r.refusal = refusal(summary.errore());
        return r;
    }
    Totals& t = r.totals;
    t.vendite = summary.vendite();
    Currency imponibile, imposta;
    for (const SlotIva& s : t.vendite) {
        imponibile += s.imponibile;
        imposta += s.imposta;
    }
    t.totimp = CastellettoIva::alCentesimo(imponibile);
    t.totiva = CastellettoIva::alCentesimo(imposta);
    // The customer's stamp duty, charged only where the invoice owes it.
    t.bolli = ImpostaBollo::addebito(ImpostaBollo::dovuta(ImpostaBollo::importiSoggetti(
                                         aliquote, summary.vendite(), summary.omaggi(), charges.spese, charges.ivaspe)),
                                     charges.bolli);
    t.spese = charges.spese;
    t.ivaspe = fixedText(charges.ivaspe, 2);
    if (t.spese != Currency() && t.ivaspe != u"  ") {
        const AliquoteIva::Aliquota* a = aliquote.trova(t.ivaspe);
        t.imspes = CastellettoIva::impostaAlCentesimo(t.spese, a ? a->perce : 0);
    }
    t.totale = t.totimp + t.totiva + t.bolli + t.spese + t.imspes;
    return r;
}

QVariantMap totalFields(const Totals& t)
{
    QVariantMap f;
    for (int i = 0; i < CastellettoIva::Slots; ++i) {
        f.insert(slot(u"imp"_s, i + 1), QVariant::fromValue(t.vendite[i].imponibile));
        f.insert(slot(u"ims"_s, i + 1), QVariant::fromValue(t.vendite[i].imposta));
        f.insert(slot(u"iva"_s, i + 1), t.vendite[i].codice);
    }
    f.insert(u"totimp"_s, QVariant::fromValue(t.totimp));
    f.insert(u"totiva"_s, QVariant::fromValue(t.totiva));
    f.insert(u"totale"_s, QVariant::fromValue(t.totale));
    f.insert(u"bolli"_s, QVariant::fromValue(t.bolli));
    f.insert(u"spese"_s, QVariant::fromValue(t.spese));
    f.insert(u"ivaspe"_s, t.ivaspe);
    f.insert(u"imspes"_s, QVariant::fromValue(t.imspes));
    return f;
}

// --- The document being invoiced ------------------------------------------------------

std::optional<Refusal> markOnce(Database& db, const QString& table, const QString& flag, const QString& where,
                                const QVariantMap& values, int expected, const QVariantMap& also)
{
    const Bound b = bound(also, u"m"_s);
    QString sets = u"\"%1\" = 'F'"_s.arg(flag);
    for (int i = 0; i < b.columns.size(); ++i) sets += u", "_s + b.columns[i] + u" = "_s + b.params[i];
    QVariantMap all = values;
    all.insert(b.values);
    const Query q = run(db,
                        u"UPDATE \"%1\" SET %2 WHERE (%3) AND COALESCE(\"%4\", '') <> 'F'"_s.arg(table, sets, where, flag),
                        all);
    if (q.rowsAffected() < expected) return refusal(kPresoDaAltraPostazione);
    return std::nullopt;
}

} // namespace Documents::InvoiceRun
