/*
 * Finds the neighbouring title in the selection and builds the values for the reservation window.
 * Moving depends only on the position passed in. The hand-over also updates the caller's record of
 * the last reservation, which a later call can hand over again.
 */
#include "titles/titlenavigation.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/query.h"

using namespace Qt::StringLiterals;

namespace Titles::Navigazione {

std::optional<Posizione> prossimo(Database& db, qint32 cnt_selezione, Verso verso)
{
    const QString sql = verso == Verso::Indietro
                            ? u"SELECT codart, cnt FROM selart WHERE cnt <= :c ORDER BY cnt DESC LIMIT 2"_s
                            : u"SELECT codart, cnt FROM selart WHERE cnt >= :c ORDER BY cnt LIMIT 2"_s;
    Query q = run(db, sql, {{u"c"_s, cnt_selezione}});
    // With positions 3, 5 and 6, going on from 5 reads 5 and 6 and returns 6; from 6 there is no
    // second row, hence nullopt.
    if (!q.next() || !q.next()) return std::nullopt;
    return Posizione{rightTrimmed(q.text(u"codart"_s)), qint32(q.integer(u"cnt"_s))};
}

bool toolbarMuove(Verso verso, qint32 cnt_selezione)
{
    return verso == Verso::Indietro ? cnt_selezione > 1 : cnt_selezione != 0;
}

QVariantMap consegna(Apertura apertura, const QString& codart, const Riquadro& r, Consegna& ultima, qint32 bnumer,
                     qint16 bannoc)
{
    switch (apertura) {
    case Apertura::Nuova:
        ultima.num_documento = 0;
        ultima.titolo_conferma = r.desarw;
        break;
    // The number and year already in `ultima` stay, so the same reservation is handed over again.
    case Apertura::Riquadro: ultima.titolo_conferma = r.desarw; break;
    case Apertura::Riga:
        ultima.num_documento = bnumer;
        ultima.anno = bannoc;
        break;
    }
    return {{u"cod_articolo"_s, codart},
            {u"titolo_conferma"_s, ultima.titolo_conferma},
            {u"giacenza_sel"_s, qint32(leadingWhole(r.qgiaw))},
            {u"qta_riordino_sel"_s, qint32(leadingWhole(r.qtariow))},
            {u"des_distrib_sel"_s, r.distribw.left(50)}};
}

} // namespace Titles::Navigazione
