#pragma once
// The archive of teachers and authors (`docenti`) and their mirror customers:
// every teacher is also the customer whose code is the teacher's plus
// 900000, carrying its name, address, contacts, state and agent, with cash
// payment terms. No widgets here: the teacher editor (cli06) shows what these
// return.

#include <QDate>
#include <QVariantMap>

class Database;
class Schema;

namespace Parties {

// The customer that mirrors a teacher.
qint32 mirrorCustomerCode(qint32 teacher);

// The code a new teacher gets: one above the highest teacher code and above
// the highest mirror customer's, so the code of a deleted teacher, whose
// mirror customer stays, is never given again.
qint32 nextTeacherCode(Database& db);

// Writes a teacher and its mirror customer in one transaction and returns the
// teacher's code. `values` are the `docenti` columns as the editor holds them
// (the code apart); the name is cut to 45 characters and the six university
// texts to 50, an empty activation date becomes `today`, and a new teacher is
// stored active. A teacher the editor loaded (`known`) is rewritten under
// `code`; a new one (code 0) takes nextTeacherCode(). A code given without a
// row is kept when neither a teacher nor a mirror customer has it, otherwise
// the teacher takes the next code. Throws DbError.
qint32 saveTeacher(Database& db, const Schema& schema, qint32 code, bool known, QVariantMap values, QDate today);

// Creates or rewrites the mirror customer of a teacher from its `docenti`
// columns; the customer's other fields keep their values (a new row takes
// those of a new customer). Runs within the caller's transaction.
void writeMirrorCustomer(Database& db, const Schema& schema, qint32 teacher, const QVariantMap& values);

} // namespace Parties
