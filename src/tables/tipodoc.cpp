/*
 * Reads document types from `tipodoc`, either one whole row by its code or the short list a
 * selection offers, and normalises the stock switch. Nothing here writes to the table.
 */
#include "tables/tipodoc.h"

#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Tables {

std::optional<TipoDoc> leggiTipoDoc(Database& db, QStringView cod_tipo_doc)
{
    const QString padded = fixedText(cod_tipo_doc, 13);
    // Asking for both forms finds the type whether its row holds the code with trailing blanks or
    // without.
    Query q = run(db, u"SELECT * FROM tipodoc WHERE coddoc IN (:padded, :trimmed)"_s,
                  {{u"padded"_s, padded}, {u"trimmed"_s, rightTrimmed(padded)}});
    if (!q.next()) return std::nullopt;
    TipoDoc t;
    t.coddoc = q.text(u"coddoc"_s);
    t.dscdoc = q.text(u"dscdoc"_s);
    t.numeratore = q.text(u"numeratore"_s);
    t.maga = q.text(u"maga"_s);
    t.segno = q.text(u"segno"_s);
    t.conto_dep = q.text(u"conto_dep"_s);
    t.archi = q.text(u"archi"_s);
    t.posi = q.text(u"posi"_s);
    t.testos = q.text(u"testos"_s);
    t.stafi = q.text(u"stafi"_s);
    t.bolli = q.text(u"bolli"_s);
    t.causale = qint32(q.integer(u"causale"_s));
    t.porto = qint32(q.integer(u"porto"_s));
    return t;
}

QList<TipoOfferto> tipiOfferti(Database& db, const QString& posi)
{
    QList<TipoOfferto> out;
    Query q = run(db, u"SELECT coddoc, dscdoc, numeratore, maga FROM tipodoc WHERE posi = :p ORDER BY dscdoc"_s,
                  {{u"p"_s, posi}});
    while (q.next())
        out.append({rightTrimmed(q.text(u"coddoc"_s)), q.text(u"dscdoc"_s), q.text(u"numeratore"_s), q.text(u"maga"_s)});
    return out;
}

QString normalizzaMaga(const QVariant& maga)
{
    // The comparison is exact and trims nothing, so "SI " with a trailing blank also becomes "NO".
    return !maga.isNull() && maga.toString() == u"SI" ? u"SI"_s : u"NO"_s;
}

} // namespace Tables
