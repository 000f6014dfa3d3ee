/*
 * Reads, adds and deletes the rows of `adozioni` belonging to one title, with codeCondition() on
 * codart narrowing the statements to it. Adding and deleting each open their own transaction and
 * commit only after the statement has run. The number and row identity handed back by the
 * insertion are what the deletion later matches on. The two readings share one order, by teacher
 * and then by number.
 */
#include "titles/adoptions.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Titles {

QString adozioniSql()
{
    // The column order is relied on by position: docente is 0, so codins falls at 9, universita at
    // 12 and id at 13, as the kAdozione constants say. A column put before them would shift what
    // the row click reads.
    return u"SELECT docente AS \"Docente\", facolta AS \"Facolta\", insegna AS \"Insegnamento\", "
           "corsodl AS \"Corso_DL\", annoacc AS \"Anno_Acc\", cfu AS \"CFU\", sem AS \"Sem\", codart, desart, "
           "codins, codfac, codcor, universita, id FROM adozioni WHERE "_s
        + codeCondition(u"codart"_s) + u" ORDER BY docente, codins"_s;
}

Adozione aggiungiAdozione(Database& db, const TitleCode& code, const QString& desart, const AdozioneBoxes& b)
{
    QVariantMap row{
        {u"codart"_s, code.trimmed},
        {u"desart"_s, desart.left(50)},
        {u"docente"_s, b.docente},
        {u"facolta"_s, b.facolta},
        {u"insegna"_s, b.insegna},
        {u"corsodl"_s, b.corsodl},
        {u"sem"_s, qint16(leadingWhole(b.sem, 16))},
        {u"cfu"_s, qint16(leadingWhole(b.cfu, 16))},
        {u"annoacc"_s, b.annoacc.left(10)},
        {u"universita"_s, b.universita},
    };
    Transaction tx(db);
    Adozione made;
    made.codins = insertNumbered(
        db, u"SELECT MAX(codins) FROM adozioni WHERE "_s + codeCondition(u"codart"_s), codeValues(code),
        [&](qint32 n) {
            // The number is known only here, inside the transaction; insert() replaces a codins
            // already in the map.
            row.insert(u"codins"_s, n);
            made.id = insertIdentified(db, u"adozioni"_s, row);
        });
    tx.commit();
    return made;
}

bool eliminaAdozione(Database& db, const TitleCode& code, const Adozione& a)
{
    QVariantMap values = codeValues(code);
    values.insert(u"codins"_s, a.codins);
    QString sql = u"DELETE FROM adozioni WHERE codins = :codins AND "_s + codeCondition(u"codart"_s);
    // An id of 0 means the identity is not known, and the number alone then picks the row.
    if (a.id != 0) {
        sql += u" AND id = :id"_s;
        values.insert(u"id"_s, a.id);
    }
    Transaction tx(db);
    const bool deleted = run(db, sql, values).rowsAffected() > 0;
    tx.commit();
    return deleted;
}

QList<AdozioneScheda> adozioniScheda(Database& db, const TitleCode& code)
{
    QList<AdozioneScheda> out;
    if (code.blank) return out;
    Query q = run(db, u"SELECT docente, insegna, universita FROM adozioni WHERE "_s + codeCondition(u"codart"_s)
                          + u" ORDER BY docente, codins"_s,
                  codeValues(code));
    while (q.next()) out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

} // namespace Titles
