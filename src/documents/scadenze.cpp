/*
 * Keeps a customer document's instalments in `scadenze`, one row for each instalment number. A
 * `ScrittoreRate` loads the rows of the document in hand once, then updates, inserts or deletes
 * against that copy and keeps it in step with the table. New codes are counted on from a maximum
 * read once under a lock, so a writer belongs inside one transaction. `scriviRata` wraps a single
 * instalment in its own.
 */
#include "documents/scadenze.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Documents::Scadenze {

// Rows are stored and looked up under this same text, so a change in its form would leave earlier
// rows unfound and insert the instalments again. With no series the number stands alone, without
// the slash.
QString numpa(const QString& serie, qint32 numero)
{
    // The series keeps its two places: "A" gives "A /57".
    const QString s = rightTrimmed(serie);
    return fixedText(s.isEmpty() ? QString::number(numero) : fixedText(s, 2) + u'/' + QString::number(numero), 12);
}

namespace {

// Written when a row is made and when it is rewritten; a new row adds its key
// and the marks of an open instalment.
const QStringList kRefreshed{u"codclifor"_s,   u"codpagamento"_s, u"codcategoria"_s, u"datadocumento"_s,
                             u"numdocumento"_s, u"importo"_s,      u"saldare"_s,      u"timporto"_s,
                             u"datascadenza"_s, u"finescadenza"_s, u"tipopagamento"_s, u"tipodoc"_s,
                             u"ragsoc"_s,       u"agente"_s,       u"riferimento"_s,  u"note"_s,
                             u"tipo"_s};
// Set on insert only: an update leaves the row's key and its settlement marks as they were.
const QStringList kNew{u"codscadenza"_s, u"tipmov"_s, u"codutente"_s, u"annopa"_s, u"numpa"_s,
                       u"nrata"_s,       u"pagato"_s, u"codtipdoc"_s, u"impsal"_s};

// Each placeholder has its column's name, so the one value map in `scrivi` serves both update and
// insert.
QString setList()
{
    QStringList sets;
    for (const QString& c : kRefreshed) sets.append(c + u" = :"_s + c);
    return sets.join(u", "_s);
}

QString insertSql()
{
    const QStringList cols = kRefreshed + kNew;
    return u"INSERT INTO scadenze ("_s + cols.join(u", "_s) + u") VALUES (:"_s + cols.join(u", :"_s) + u')';
}

} // namespace

struct ScrittoreRate::Statements {
    explicit Statements(Database& db)
        : find(db, u"SELECT codscadenza, nrata, importo, impsal FROM scadenze WHERE codutente = :u AND tipmov = 'C' "
                   "AND tipodoc = :t AND annopa = :a AND numdocumento = :n"_s),
          remove(db, u"DELETE FROM scadenze WHERE codscadenza = :c"_s),
          update(db, u"UPDATE scadenze SET "_s + setList() + u" WHERE codscadenza = :c"_s),
          insert(db, insertSql())
    {
    }
    Query find, remove, update, insert;
};

ScrittoreRate::ScrittoreRate(Database& db) : db_(db), q_(std::make_unique<Statements>(db)) {}

// Defaulted here because `unique_ptr` needs the complete `Statements` to delete it.
ScrittoreRate::~ScrittoreRate() = default;

// Reads the table only when user, year, type or number differ from the last call. The reference is
// to the writer's own copy, which the next document replaces.
const QHash<qint16, ScrittoreRate::Esistente>& ScrittoreRate::esistenti(const Rata& r)
{
    const QString numero = numpa(r.serie, r.numero);
    const QString tipodoc = fixedText(r.tipodoc, 13);
    const QString documento = u"%1|%2|%3|"_s.arg(r.codutente).arg(r.anno).arg(tipodoc) + numero;
    if (documento != documento_) {
        documento_ = documento;
        esistenti_.clear();
        q_->find.bind({{u"u"_s, r.codutente}, {u"t"_s, tipodoc}, {u"a"_s, r.anno}, {u"n"_s, numero}}).exec();
        while (q_->find.next())
            esistenti_.insert(qint16(q_->find.integer(u"nrata"_s)),
                              {qint32(q_->find.integer(u"codscadenza"_s)), q_->find.currency(u"importo"_s),
                               q_->find.currency(u"impsal"_s)});
        q_->find.raw().finish();
    }
    return esistenti_;
}

// Gives the instalment's full amount, not the settled part, for each row with a non-zero `impsal`.
QMap<int, Currency> ScrittoreRate::saldate(const Rata& r)
{
    QMap<int, Currency> out;
    const QHash<qint16, Esistente>& rows = esistenti(r);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (!it->impsal.isZero()) out.insert(it.key(), it->importo);
    return out;
}

// Returns the row's code, or 0 when the instalment has no due date and so no row. The settled
// check comes before the date check, so a settled row is neither deleted nor rewritten.
qint32 ScrittoreRate::scrivi(const Rata& r)
{
    const QString numero = numpa(r.serie, r.numero);
    const QString tipodoc = fixedText(r.tipodoc, 13);
    esistenti(r);
    const auto it = esistenti_.constFind(r.nrata);
    const bool found = it != esistenti_.cend();
    qint32 code = found ? it->code : 0;
    const Currency impsal = found ? it->impsal : Currency();
    // A settled instalment keeps its settlement whatever the terms say now.
    if (found && !impsal.isZero()) return code;
    if (!r.scadenza.isValid()) {
        if (found) {
            q_->remove.bind(u"c"_s, code).exec();
            esistenti_.remove(r.nrata);
        }
        return 0;
    }
    // The whole amount is also what is left to pay, since a row that gets this far has nothing
    // settled.
    const Currency importo = r.importo.rounded(2);
    QVariantMap v{{u"codclifor"_s, r.cliente},
                  {u"codpagamento"_s, r.codpagamento},
                  {u"codcategoria"_s, 1},
                  {u"datadocumento"_s, r.dataor},
                  {u"numdocumento"_s, numero},
                  {u"importo"_s, QVariant::fromValue(importo)},
                  {u"saldare"_s, QVariant::fromValue(importo)},
                  {u"timporto"_s, QVariant::fromValue(r.timporto)},
                  {u"datascadenza"_s, r.scadenza},
                  {u"finescadenza"_s, r.scadenza},
                  {u"tipopagamento"_s, 0},
                  {u"tipodoc"_s, tipodoc},
                  {u"ragsoc"_s, r.dsccliente.left(45)},
                  {u"agente"_s, r.agente},
                  {u"riferimento"_s, QString()},
                  {u"note"_s, QString()},
                  {u"tipo"_s, r.tipo.left(1)}};
    if (found) {
        v.insert(u"c"_s, code);
        q_->update.bind(v).exec();
        esistenti_[r.nrata].importo = importo;
        return code;
    }
    riserva();
    // With 41 as the highest code, the first new row gets 42 and the next 43, without another
    // read.
    code = ++ultimo_;
    v.insert(u"codscadenza"_s, code);
    v.insert(u"tipmov"_s, u"C"_s);
    v.insert(u"codutente"_s, r.codutente);
    v.insert(u"annopa"_s, r.anno);
    v.insert(u"numpa"_s, numero);
    v.insert(u"nrata"_s, r.nrata);
    v.insert(u"pagato"_s, u"No"_s);
    v.insert(u"codtipdoc"_s, fixedText(r.serie, 2));
    v.insert(u"impsal"_s, QVariant::fromValue(Currency()));
    q_->insert.bind(v).exec();
    // A second write of this instalment now finds the row and updates it instead of inserting a
    // duplicate.
    esistenti_.insert(r.nrata, {code, importo, Currency()});
    return code;
}

// Runs once per writer, while `ultimo_` is still negative. The lock must come before the read, or
// two writers could see the same maximum and give out the same code. An empty table gives 0, so
// codes start at 1.
void ScrittoreRate::riserva()
{
    if (ultimo_ >= 0) return;
    // The code is the key of the whole table, every company together.
    lockNumbering(db_, u"scadenze", 0);
    ultimo_ = qint32(scalar(db_, u"SELECT COALESCE(MAX(codscadenza), 0) FROM scadenze"_s).toLongLong());
}

qint32 scriviRata(Database& db, const Rata& r)
{
    Transaction tx(db);
    ScrittoreRate w(db);
    const qint32 code = w.scrivi(r);
    tx.commit();
    return code;
}

} // namespace Documents::Scadenze
