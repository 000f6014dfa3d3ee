/*
 * Starts the purchase and turnover statistics for company 1 and turns their work tables into text
 * rows that tests compare as strings. Each run gets the workstation and the period, and rows()
 * then reads back what that workstation holds in stati03 or stati01. A refused run gives its
 * message as the single row, and the table is not read. abcRows() starts no run of its own and
 * formats what the ABC query returns.
 */
#include "purchaseruns.h"

#include "db/query.h"
#include "reports/statistiche.h"

using namespace Qt::StringLiterals;

namespace {

// A null column becomes "~", which keeps it distinct from a stored zero, shown as a number.
QString plain(const Query& q, const QString& column)
{
    return q.isNull(column) ? u"~"_s : q.currency(column).toPlainText();
}

// Table and column names are put into the SQL text because they cannot be bound as parameters; the
// workstation is bound. The order of `columns` is the order of the fields after the code.
QStringList rows(Database& db, const QString& table, const QString& postazione, const QStringList& columns)
{
    QStringList out;
    Query q = run(db, u"SELECT codart, %1 FROM %2 WHERE postazione = :p ORDER BY codart"_s.arg(columns.join(u", "_s), table),
                  {{u"p"_s, postazione}});
    while (q.next()) {
        QStringList r{q.text(u"codart"_s).trimmed()};
        for (const QString& c : columns) r << plain(q, c);
        out << r.join(u'|');
    }
    return out;
}

QString text(const std::optional<Currency>& c)
{
    return c ? c->toPlainText() : u"~"_s;
}

} // namespace

QStringList purchaseStatisticsRows(Database& db, const QString& postazione, const QString& dal, const QString& al)
{
    Reports::Statistiche::SceltaAcquisti s;
    s.codutente = 1;
    s.postazione = postazione;
    s.data1w = dal;
    s.data2w = al;
    const Reports::Statistiche::EsitoStatistica e = Reports::Statistiche::acquisti(db, s);
    if (e.refusal) return {e.refusal->message};
    return rows(db, u"stati03"_s, postazione,
                {u"qua"_s, u"cofart"_s, u"valven"_s, u"valcos"_s, u"przven"_s, u"cosmp"_s, u"ricarica"_s});
}

QStringList abcRows(Database& db, const QString& postazione)
{
    QStringList out;
    for (const Reports::Statistiche::RigaAbc& r : Reports::Statistiche::righeAbc(db, Reports::Statistiche::queryAbc(postazione, u"A"_s)))
        out << r.Codice.trimmed() + u'|' + text(r.Quantita) + u'|' + text(r.Costo_MP);
    return out;
}

QStringList turnoverRows(Database& db, const QString& postazione, const QString& dal, const QString& al)
{
    Reports::Statistiche::SceltaFatturato s;
    s.codutente = 1;
    s.postazione = postazione;
    s.data1w = dal;
    s.data2w = al;
    const Reports::Statistiche::EsitoStatistica e = Reports::Statistiche::fatturato(db, s);
    if (e.refusal) return {e.refusal->message};
    return rows(db, u"stati01"_s, postazione, {u"qua"_s, u"valven"_s, u"valcos"_s, u"ricarica"_s, u"cofart"_s});
}
