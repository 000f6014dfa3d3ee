#include "titles/adoptions.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Titles {

QString adozioniSql()
{
    return u"SELECT docente AS \"Docente\", facolta AS \"Facolta\", insegna AS \"Insegnamento\", "
           "corsodl AS \"Corso_DL\", annoacc AS \"Anno_Acc\", cfu AS \"CFU\", sem AS \"Sem\", codart, desart, "
           "codins, codfac, codcor, universita FROM adozioni WHERE "_s
        + codeCondition(u"codart"_s) + u" ORDER BY docente, codins"_s;
}

qint32 aggiungiAdozione(Database& db, const TitleCode& code, const QString& desart, const AdozioneBoxes& b)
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
    const qint32 number = insertNumbered(
        db, u"SELECT MAX(codins) FROM adozioni WHERE "_s + codeCondition(u"codart"_s), codeValues(code),
        [&](qint32 n) {
            row.insert(u"codins"_s, n);
            insertRow(db, u"adozioni"_s, row);
        });
    tx.commit();
    return number;
}

void eliminaAdozione(Database& db, const TitleCode& code, qint32 codins)
{
    QVariantMap values = codeValues(code);
    values.insert(u"codins"_s, codins);
    Transaction tx(db);
    run(db, u"DELETE FROM adozioni WHERE codins = :codins AND "_s + codeCondition(u"codart"_s), values);
    tx.commit();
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
