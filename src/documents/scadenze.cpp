#include "documents/scadenze.h"

#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;

namespace Scadenze {

QString numpa(const QString& serie, qint32 numero)
{
    // The series keeps its two places: "A" gives "A /57".
    const QString s = rightTrimmed(serie);
    return fixedText(s.isEmpty() ? QString::number(numero) : fixedText(s, 2) + u'/' + QString::number(numero), 12);
}

qint32 scriviRata(Database& db, const Rata& r)
{
    Transaction tx(db);
    const QString numero = numpa(r.serie, r.numero);
    const QVariantMap key{{u"u"_s, r.codutente},
                          {u"t"_s, fixedText(r.tipodoc, 13)},
                          {u"a"_s, r.anno},
                          {u"n"_s, numero},
                          {u"r"_s, r.nrata}};
    const QString where = u"codutente = :u AND tipmov = 'C' AND tipodoc = :t AND annopa = :a AND numdocumento = :n "
                          "AND nrata = :r"_s;
    Query q = run(db, u"SELECT codscadenza, impsal FROM scadenze WHERE "_s + where, key);
    const bool found = q.next();
    qint32 code = found ? qint32(q.integer(u"codscadenza"_s)) : 0;
    // A settled instalment keeps its settlement whatever the terms say now.
    if (found && !q.currency(u"impsal"_s).isZero()) return code;
    if (!r.scadenza.isValid()) {
        if (found) run(db, u"DELETE FROM scadenze WHERE codscadenza = :c"_s, {{u"c"_s, code}});
        tx.commit();
        return 0;
    }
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
                  {u"tipodoc"_s, fixedText(r.tipodoc, 13)},
                  {u"ragsoc"_s, r.dsccliente.left(45)},
                  {u"agente"_s, r.agente},
                  {u"riferimento"_s, QString()},
                  {u"note"_s, QString()},
                  {u"tipo"_s, r.tipo.left(1)}};
    if (found) {
        QStringList sets;
        for (auto it = v.cbegin(); it != v.cend(); ++it) sets.append(it.key() + u" = :"_s + it.key());
        v.insert(u"c"_s, code);
        run(db, u"UPDATE scadenze SET "_s + sets.join(u", "_s) + u" WHERE codscadenza = :c"_s, v);
    } else {
        // The code is the key of the whole table, every company together.
        lockNumbering(db, u"scadenze", 0);
        code = qint32(scalar(db, u"SELECT COALESCE(MAX(codscadenza), 0) + 1 FROM scadenze"_s).toLongLong());
        v.insert(u"codscadenza"_s, code);
        v.insert(u"tipmov"_s, u"C"_s);
        v.insert(u"codutente"_s, r.codutente);
        v.insert(u"annopa"_s, r.anno);
        v.insert(u"numpa"_s, numero);
        v.insert(u"nrata"_s, r.nrata);
        v.insert(u"pagato"_s, u"No"_s);
        v.insert(u"codtipdoc"_s, fixedText(r.serie, 2));
        v.insert(u"impsal"_s, QVariant::fromValue(Currency()));
        insertRow(db, u"scadenze"_s, v);
    }
    tx.commit();
    return code;
}

} // namespace Scadenze
