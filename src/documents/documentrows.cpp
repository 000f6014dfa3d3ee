/*
 * Builds a list's selection as SQL text with its bound values, reads the head shared by its rows
 * and adds up their amounts.
 */
#include "documents/documentrows.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Documents {

void CondizioniElenco::aggiungi(const QString& condizione, const QString& nome, const QVariant& valore)
{
    sql += u" AND "_s + condizione;
    // A name used twice keeps only the later value, so each condition needs its own; `limiti`
    // takes d1, d2, n1 and n2.
    valori.insert(nome, valore);
}

void CondizioniElenco::limiti(QDate data_dal, QDate data_al, qint32 numero_dal, qint32 numero_al)
{
    if (data_dal.isValid()) aggiungi(u"dataor >= :d1"_s, u"d1"_s, data_dal);
    if (data_al.isValid()) aggiungi(u"dataor <= :d2"_s, u"d2"_s, data_al);
    if (numero_dal != 0) aggiungi(u"numero >= :n1"_s, u"n1"_s, numero_dal);
    if (numero_al != 0) aggiungi(u"numero <= :n2"_s, u"n2"_s, numero_al);
}

int leggiRigaElenco(const Query& q, RigaElencoDocumento& r, QString& parte)
{
    r.data = dateFromVariant(q.value(0));
    r.numero = qint32(q.value(1).toLongLong());
    parte = q.value(2).toString();
    r.sede = q.value(3).toString();
    r.imponibile = optionalCurrencyFromVariant(q.value(4));
    r.iva = optionalCurrencyFromVariant(q.value(5));
    r.totale = optionalCurrencyFromVariant(q.value(6));
    r.tipo = q.value(7).toString();
    r.anno = qint16(q.value(8).toLongLong());
    r.codlis = q.value(9).toString();
    // Positions 0 to 9 are read above. A column added to `kColonneElenco` must raise this too, or
    // a list's own fields are read one place off.
    return 10;
}

void SommeElenco::aggiungi(const RigaElencoDocumento& r)
{
    if (r.imponibile) imponibile += *r.imponibile;
    if (r.iva) iva += *r.iva;
    if (r.totale) totale += *r.totale;
}

} // namespace Documents
