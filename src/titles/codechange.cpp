#include "titles/codechange.h"

#include "common/reservedcopies.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "titles/titlerecord.h"

using namespace Qt::StringLiterals;

namespace Titles {

const QList<TabellaDelCodice>& tabelleDelCodice()
{
    static const QList<TabellaDelCodice> tabelle{
        // A stored row keeps naming the title it named: whatever is read,
        // counted or undone by the code finds the title under its new one.
        {u"prenotazioni"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"codean"_s, u"codare"_s, Trasloco::Tutte, {}},
        {u"selart"_s, u"codart"_s, Trasloco::Tutte, {}},
        // Order and load lines, open or closed: a load line deleted reopens
        // the order line it received, a confirmed one brings the copies its
        // load's reservations hold.
        {u"ordini"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"movimenti"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"ordinif"_s, u"articoli"_s, Trasloco::Tutte, {}},
        // The lines of the documents made: a line undone moves the title's
        // stock back, and the statistics and commissions count it for the title.
        {u"bolmo"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"fatmo"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"resmo"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"venmot"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"venmo"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"abbuoni"_s, u"articoli"_s, Trasloco::Tutte, {}},
        {u"invmo"_s, u"articoli"_s, Trasloco::Tutte, {}},
        // Keyed by the code: rows of a title deleted earlier may stand there.
        {u"scelta"_s, u"codart"_s, Trasloco::Chiave, u"scelta (proposte di riordino)"_s},
        {u"adozioni"_s, u"codart"_s, Trasloco::Chiave, u"adozioni"_s},
        {u"listi01"_s, u"codart"_s, Trasloco::Chiave, u"listi01 (listini clienti)"_s},
        {u"ultprezzo"_s, u"articoli"_s, Trasloco::Chiave, u"ultprezzo (ultimi prezzi ai clienti)"_s},
        {u"provviart"_s, u"codart"_s, Trasloco::Chiave, u"provviart (provvigioni degli agenti)"_s},
        // The distributor's own list, as it came from the distributor.
        {u"listi02"_s, u"codart"_s, Trasloco::Resta, {}},
        // Work tables, made again by their run.
        {u"stati01"_s, u"codart"_s, Trasloco::Resta, {}},
        {u"stati03"_s, u"codart"_s, Trasloco::Resta, {}},
        {u"conto_deposito"_s, u"articoli"_s, Trasloco::Resta, {}},
        {u"codeanvec"_s, u"codare"_s, Trasloco::Resta, {}},
    };
    return tabelle;
}

QString domandaRigheSottoNuovo(const CambioCodice::RigheSottoNuovo& righe)
{
    const auto quante = [](int n, const QString& tabella) {
        return (n == 1 ? u"1 riga"_s : u"%1 righe"_s.arg(n)) + u" della tabella "_s + tabella;
    };
    QStringList parti;
    for (const TabellaDelCodice& t : tabelleDelCodice())
        if (t.trasloco == Trasloco::Chiave && righe.value(t.tabella) > 0)
            parti.append(quante(righe.value(t.tabella), t.descrizione));
    const QString elenco = parti.size() <= 1 ? parti.join(QString())
                                             : parti.mid(0, parti.size() - 1).join(u", "_s) + u" e "_s + parti.last();
    return u"ATTENZIONE !!!. Sotto il nuovo codice ci sono già %1 di un Testo non più in archivio: "
           "verranno cancellate. Vuoi proseguire ?"_s.arg(elenco);
}

CambioCodice cambiaCodice(Database& db, const QString& vecchio, const QString& nuovo,
                          const CambioCodice::RigheSottoNuovo& accettate)
{
    CambioCodice result;
    const TitleCode from = TitleCode::of(vecchio);
    const TitleCode to = TitleCode::of(nuovo);
    if (from.blank || to.blank) return result;
    if (from.trimmed == to.trimmed) {
        result.esito = CambioCodice::Esito::Uguale;
        return result;
    }
    Transaction tx(db);
    // The title held before it is read: another workstation changing the
    // same code meanwhile is waited for, and then finds the old code gone.
    lockRows(db, u"articoli"_s, codeCondition(u"codart"_s), codeValues(from));
    std::optional<QVariantMap> title = readTitle(db, from);
    if (!title) return result;
    if (readTitle(db, to)) {
        result.esito = CambioCodice::Esito::InUso;
        return result;
    }
    const QVariantMap next = codeValues(to);
    // Rows left under the new code by a title deleted long ago belong to no
    // title; in the tables keyed by the code they would stand in the way. They
    // go only as the user was told.
    for (const TabellaDelCodice& t : tabelleDelCodice()) {
        if (t.trasloco != Trasloco::Chiave) continue;
        const int n =
            scalar(db, u"SELECT COUNT(*) FROM %1 WHERE "_s.arg(t.tabella) + codeCondition(t.colonna), next).toInt();
        if (n > 0) result.daTogliere.insert(t.tabella, n);
    }
    if (result.daTogliere != accettate) {
        result.esito = CambioCodice::Esito::DaConfermare;
        return result;
    }
    // The whole record, as the database holds it, under the new code. Its
    // reserved copies are its reservations' (every one follows it), with
    // those of reservations already under the new code that count any.
    const qint64 giaSotto =
        scalar(db, u"SELECT SUM(quantita) FROM prenotazioni WHERE "_s + codeCondition(u"articoli"_s)
                       + u" AND bflag1 IN ("_s + kStatiPrenotati + u")"_s,
               next)
            .toLongLong();
    title->insert(u"codart"_s, to.trimmed);
    if (giaSotto != 0) title->insert(u"qpreno"_s, title->value(u"qpreno"_s).toLongLong() + giaSotto);
    insertRow(db, u"articoli"_s, *title);
    const QVariantMap old = codeValues(from);
    run(db, u"DELETE FROM articoli WHERE "_s + codeCondition(u"codart"_s), old);

    QVariantMap values = old;
    values.insert(u"nuovo"_s, to.trimmed);
    for (const TabellaDelCodice& t : tabelleDelCodice()) {
        if (t.trasloco == Trasloco::Resta) continue;
        if (t.trasloco == Trasloco::Chiave && result.daTogliere.contains(t.tabella))
            run(db, u"DELETE FROM %1 WHERE "_s.arg(t.tabella) + codeCondition(t.colonna), next);
        // In place: a row keeps its identity, which other rows name it by.
        const int moved =
            run(db, u"UPDATE %1 SET %2 = :nuovo WHERE "_s.arg(t.tabella, t.colonna) + codeCondition(t.colonna), values)
                .rowsAffected();
        if (moved > 0) result.spostate.insert(t.tabella, moved);
    }
    result.prenotazioni = result.spostate.value(u"prenotazioni"_s);
    tx.commit();
    result.esito = CambioCodice::Esito::Fatto;
    return result;
}

} // namespace Titles
