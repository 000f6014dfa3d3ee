#include "titles/maintenance/duedates.h"

#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Maintenance {

void sistemaScadenzario(RunContext& ctx, RunReport& report)
{
    Q_ASSERT(ctx.db.transactionDepth() > 0);
    if (ctx.company <= 0) throw RunRefused(u"Nessuna società scelta: nessun dato modificato"_s);
    // Lines posted from a VAT register ("I") are not payments; a line with no
    // kind at all is not taken either.
    Query lines(ctx.db, u"SELECT annopa, numpa, importoa, datare FROM pnota WHERE codutente = :c "
                        "AND tipoiva IS NOT NULL AND tipoiva <> 'I' AND da = 'A' "
                        "ORDER BY datare, codpnota, nriga"_s);
    lines.bind(u"c"_s, ctx.company).exec();
    // The open item's number is compared without its trailing blanks.
    Query find(ctx.db, u"SELECT codscadenza, importo FROM scadenze WHERE codutente = :c AND tipmov = 'C' "
                       "AND annopa = :annopa AND RTRIM(numpa) = :numpa AND nrata = 1 "
                       "ORDER BY codscadenza"_s);
    // What is left to pay follows the settled amount, as at every settlement.
    Query settle(ctx.db, u"UPDATE scadenze SET datapagamento = :data, impsal = :impsal, pagato = 'Si', "
                         "saldare = importo - :impsal2 WHERE codscadenza = :id"_s);
    while (lines.next()) {
        ++report.read;
        if (lines.isNull(u"numpa"_s) || lines.isNull(u"importoa"_s)) continue;
        find.bind(u"c"_s, ctx.company)
            .bind(u"annopa"_s, lines.value(u"annopa"_s))
            .bind(u"numpa"_s, rightTrimmed(lines.text(u"numpa"_s)))
            .exec();
        if (!find.next() || find.isNull(u"importo"_s)) continue;
        const Currency amount = lines.currency(u"importoa"_s);
        if (find.currency(u"importo"_s) != amount) continue;
        settle.bind(u"data"_s, lines.value(u"datare"_s))
            .bind(u"impsal"_s, amount)
            .bind(u"impsal2"_s, amount)
            .bind(u"id"_s, find.value(u"codscadenza"_s))
            .exec();
        ++report.changed;
    }
}

} // namespace Titles::Maintenance
