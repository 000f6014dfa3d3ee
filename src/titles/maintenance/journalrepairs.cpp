#include "titles/maintenance/journalrepairs.h"

#include "db/query.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

namespace {

// The columns a copied row takes over as they are (`codpnota` and `datare`
// are given apart).
const QStringList kCopied{u"annok"_s,         u"codutente"_s,    u"nriga"_s,        u"registro"_s,
                          u"descrizione"_s,   u"annopa"_s,       u"numpa"_s,        u"tipmov"_s,
                          u"gruppo"_s,        u"conto"_s,        u"sottoco"_s,      u"codpagamento"_s,
                          u"nrata"_s,         u"datadocumento"_s, u"numdocumento"_s, u"tipoiva"_s,
                          u"fiva"_s,          u"iva"_s,          u"causale"_s,      u"tipodoc"_s,
                          u"importod"_s,      u"importoa"_s,     u"da"_s,           u"dtscpa"_s,
                          u"codscadenza"_s,   u"datascadenza"_s, u"note"_s};

} // namespace

void sistemaProtocolli(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    // The engines place Nulls apart (first on SQLite, last on PostgreSQL):
    // undated rows come first on both. Rows of one date and number keep
    // company and line order, so the copy is the same on every run.
    Query rows(ctx.db, u"SELECT codpnota, %1 FROM pnotab WHERE registro = 'RA' "
                       "ORDER BY CASE WHEN datadocumento IS NULL THEN 0 ELSE 1 END, datadocumento, "
                       "codpnota, codutente, annok, nriga"_s
                           .arg(kCopied.join(u", "_s)));
    rows.exec();
    QStringList params;
    for (const QString& c : kCopied) params.append(u':' + c);
    Query add(ctx.db, u"INSERT INTO pnotac (codpnota, datare, %1) VALUES (:nuovo, :datare, %2)"_s
                          .arg(kCopied.join(u", "_s), params.join(u", "_s)));
    qint64 number = 0;
    qint64 previous = 0;
    while (rows.next()) {
        ++report.read;
        if (rows.isNull(u"codpnota"_s)) {
            report.pass(report.read, rows.text(u"numdocumento"_s), u"registrazione senza numero"_s);
            continue;
        }
        const qint64 old = rows.integer(u"codpnota"_s);
        if (old != previous) ++number;
        previous = old;
        add.bind(u"nuovo"_s, number).bind(u"datare"_s, rows.value(u"datadocumento"_s));
        for (const QString& c : kCopied) add.bind(c, rows.value(c));
        add.exec();
        ++report.added;
    }
}

QString domandaCancellaMovimentiIva(const RunContext& ctx)
{
    const Extent e = extentOf(ctx.db, u"pnota"_s, u"registro = 'AP'"_s, u"codutente"_s);
    if (e.rows == 0) return QString();
    return u"Attenzione !!! Verranno cancellati dalla Prima Nota tutti i movimenti del registro AP (Movimenti Iva) "
           "di tutte le società: %1 righe di %2 società. Vuoi proseguire ?"_s.arg(e.rows).arg(e.companies);
}

void cancellaMovimentiIva(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    report.deleted = run(ctx.db, u"DELETE FROM pnota WHERE registro = 'AP'"_s).rowsAffected();
    report.read = report.deleted;
}

} // namespace Titles::Maintenance
