/*
 * Lays one month's calendar rows over numbered cells, then marks those on which the company's
 * unpaid due dates of one kind fall. The calendar is read first because its first and last day
 * bound the due-date query. The list of one day's supplier due dates is returned as SQL text with
 * its bound values, for the caller to run.
 */
#include "accounting/agenda.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Accounting::Agenda {

QDate Mese::primaDipinta() const
{
    for (int k = 1; k <= kCelle; ++k)
        if (dipinta(k)) return data_cella.at(k);
    return {};
}

int annoDaDueCifre(int anno)
{
    // The second remainder brings negative years into 0..99: -1 gives 99 and so 1999, while 2049
    // gives 49 and stays 2049.
    const int yy = ((anno % 100) + 100) % 100;
    return yy < 50 ? 2000 + yy : 1900 + yy;
}

Mese mese(Database& db, qint16 company, const QString& tipmov, int anno, int numero)
{
    Mese m;
    m.anno = anno;
    m.mese = numero;
    Query c(db, u"SELECT gdata, giorno, ggsett FROM calendario WHERE anno = :a AND mese = :m ORDER BY gdata"_s);
    c.bind(u"a"_s, anno).bind(u"m"_s, numero).exec();
    int p = -1;
    while (c.next()) {
        if (p < 0) {
            // One less than the first day's weekday, because the step below runs for this row too:
            // with ggsett 3, day 1 lands in cell 3 and day 31 in cell 33.
            p = int(c.integer(u"ggsett"_s)) - 1;
            m.primo = c.date(u"gdata"_s);
        }
        ++p;
        // A month longer than the grid keeps the days that fit.
        if (p >= 1 && p <= kCelle) m.celle[p] = QString::number(c.integer(u"giorno"_s));
        m.ultimo = c.date(u"gdata"_s);
    }
    if (!m.primo.isValid()) return m;
    Query s(db, u"SELECT DISTINCT datascadenza FROM scadenze WHERE codutente = :u AND tipmov = :t AND pagato = 'No' "
                "AND datascadenza >= :dal AND datascadenza <= :al"_s);
    s.bind(u"u"_s, company).bind(u"t"_s, tipmov).bind(u"dal"_s, m.primo).bind(u"al"_s, m.ultimo).exec();
    while (s.next()) {
        const QDate d = s.date(u"datascadenza"_s);
        // The day number alone finds the cell, since the query admits only dates between the
        // month's first and last day.
        const QString day = QString::number(d.day());
        for (int k = 1; k <= kCelle; ++k)
            if (m.celle.at(k) == day) m.data_cella[k] = d;
    }
    return m;
}

ScadenzeGiorno scadenzeFornitori(qint16 company, QDate giorno)
{
    return {u"SELECT s.codscadenza AS codice, d.dscdistrib AS distributore, s.numdocumento AS nrdoc, "
            "s.datadocumento AS datadoc, s.importo AS importo, s.datascadenza AS datasca, s.pagato AS pagato, "
            "s.datapagamento AS datapag, s.tipo AS tipo, s.note AS note FROM scadenze s "
            "LEFT JOIN distributori d ON d.coddistrib = s.codclifor "
            "WHERE s.codutente = :u AND s.tipmov = 'F' AND s.pagato = 'No' AND s.datascadenza = :g "
            "ORDER BY s.codscadenza"_s,
            {{u"u"_s, company}, {u"g"_s, giorno}}};
}

} // namespace Accounting::Agenda
