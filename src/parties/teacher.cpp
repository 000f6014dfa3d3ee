/*
 * Saves a teacher and the customer row that mirrors it, and works out the codes of both.
 * saveTeacher() normalises the values, then either updates the known row or inserts one, and
 * finishes with writeMirrorCustomer() in the same transaction, so both rows commit together. The
 * two code functions share one fixed offset, which ties a teacher's code to its customer's.
 */
#include "parties/teacher.h"

#include "db/query.h"
#include "db/transaction.h"
#include "parties/customer.h"
#include "db/masterrecords.h"

using namespace Qt::StringLiterals;

namespace Parties {

namespace {

const int nameWidth = 45;
const int universityWidth = 50;

const MasterTable teachers{u"docenti"_s, u"codice"_s, u"descrizione"_s};
const MasterTable customers{u"clienti"_s, u"codcliente"_s, u"dsccliente"_s};

// The texts of the university combos.
const QStringList& universityColumns()
{
    static const QStringList c{u"tipo"_s, u"facolta"_s, u"corsodl"_s, u"dipartimento"_s, u"universita"_s, u"insegna"_s};
    return c;
}

// The teacher's columns its mirror customer carries under the same names.
const QStringList& mirroredColumns()
{
    static const QStringList c{u"codfis"_s,    u"piva"_s,      u"indirizzo"_s, u"cap"_s,   u"citta"_s,
                               u"provincia"_s, u"nazione"_s,   u"telefono1"_s, u"telefono2"_s, u"fax"_s,
                               u"note"_s,      u"dtatti"_s,    u"stato"_s,     u"agente"_s};
    return c;
}

bool exists(Database& db, const QString& sql, qint32 key)
{
    return scalar(db, sql, {{u"k"_s, key}}).isValid();
}

// A teacher or a mirror customer has the code already.
bool codeTaken(Database& db, qint32 code)
{
    return exists(db, u"SELECT 1 FROM docenti WHERE codice = :k"_s, code)
           || exists(db, u"SELECT 1 FROM clienti WHERE codcliente = :k"_s, mirrorCustomerCode(code));
}

} // namespace

qint32 mirrorCustomerCode(qint32 teacher)
{
    return firstMirrorCustomer + teacher;
}

qint32 nextTeacherCode(Database& db)
{
    const qint64 teacher = scalar(db, u"SELECT MAX(codice) FROM docenti"_s).toLongLong();
    const QVariant mirror = scalar(db, u"SELECT MAX(codcliente) FROM clienti WHERE codcliente > :k"_s,
                                   {{u"k"_s, firstMirrorCustomer}});
    // Brings the highest mirror code back to the teacher's scale. With teachers up to 40 and a
    // mirror customer 900042 left, this is 42 and the next code is 43. MAX over no rows is null,
    // which counts as 0, so empty tables give 1.
    const qint64 mirrored = mirror.isNull() ? 0 : mirror.toLongLong() - firstMirrorCustomer;
    return qint32(std::max(teacher, mirrored) + 1);
}

void writeMirrorCustomer(Database& db, const Schema& schema, qint32 teacher, const QVariantMap& values)
{
    Q_ASSERT(db.transactionDepth() > 0);
    QVariantMap fields{{u"dsccliente"_s, values.value(u"descrizione"_s).toString().left(nameWidth)},
                       {u"codpagamento"_s, defaultPaymentTerms}};
    for (const QString& c : mirroredColumns()) fields.insert(c, values.value(c));
    const qint32 code = mirrorCustomerCode(teacher);
    // The update comes first: a customer row that exists keeps the columns not in `fields`. Only
    // when no row was updated is a full one built below.
    if (MasterRecords(db, schema, customers).update(code, fields)) return;
    QVariantMap row = customerFields(Cliente());
    // Inserted over the new customer's defaults, so the teacher's values win wherever both have a
    // column.
    row.insert(fields);
    row.insert(u"codcliente"_s, code);
    insertRow(db, customers.table, row);
}

qint32 saveTeacher(Database& db, const Schema& schema, qint32 code, bool known, QVariantMap values, QDate today)
{
    // The key never travels among the values: the row is found, or created, by `code` alone.
    values.remove(teachers.keyField);
    values.insert(u"descrizione"_s, values.value(u"descrizione"_s).toString().left(nameWidth));
    for (const QString& c : universityColumns()) values.insert(c, values.value(c).toString().left(universityWidth));
    if (!dateFromVariant(values.value(u"dtatti"_s)).isValid()) values.insert(u"dtatti"_s, today);

    Transaction tx(db);
    // An update that finds no row falls through to the insert, so a teacher deleted while the
    // editor was open is stored again.
    if (known && code > 0 && MasterRecords(db, schema, teachers).update(code, values)) {
        writeMirrorCustomer(db, schema, code, values);
        tx.commit();
        return code;
    }
    // A new teacher, or one gone meanwhile: stored active, under a code no
    // teacher and no mirror customer has.
    values.insert(u"stato"_s, u"A"_s);
    const std::optional<qint64> wanted = code > 0 && !codeTaken(db, code) ? std::optional<qint64>(code) : std::nullopt;
    const auto given = qint32(
        MasterRecords(db, schema, teachers).insertFrom(wanted, values, [&db] { return nextTeacherCode(db); }));
    // Uses the code really given, which may differ from `code`, and runs after `stato` is set, so
    // both rows start active.
    writeMirrorCustomer(db, schema, given, values);
    tx.commit();
    return given;
}

} // namespace Parties
