/*
 * Turns counter-sale lines into the rows of a statistics result and later completes those rows for
 * display. A run passes its typed selection through `controlla`, then hands `leggiRighe` a set of
 * callbacks that decide which lines count, which group they join and what names the group carries.
 * The groups are then matched with publisher discounts and replace the workstation's rows.
 * `caricaRisultato` has to follow a run, because `cosmp` and `przpro`, which `queryRisultato`
 * selects, are not among the columns the run writes.
 */
#include "reports/publisherstats.h"

#include "common/venduto.h"
#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/fixedtext.h"
#include "db/query.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

using namespace ColonnaRiga;

namespace {

// Stops at the first refusal and fills `e` on the way, so a refused run can carry partly set
// fields. The dates come before the year because `leggiAnno` works from them.
std::optional<Refusal> controlla(Database& db, const SceltaEditori& s, EsitoEditori& e)
{
    e.des_editore_filtro = s.desforw;
    if (s.codutente == 0) return Refusal{QString(), kSocietaNonSelezionata, Msg::Information};
    // A date needs its separators: digits alone are no date here.
    if (auto r = leggiPeriodo(s.data1, s.data2, s.oggi, true, e.data_dal, e.data_al)) return r;
    if (auto r = leggiAnno(e.data_dal, e.data_al, s.anno, e.anno_sel)) return r;
    return leggiParte(db, s.codice, u"SELECT dsceditore FROM editori WHERE codeditore = :c"_s,
                      kCodiceEditoreNonNumerico, kEditoreInesistente, e.cod_editore, e.des_editore_filtro);
}

// A key as groups compare it: letter case does not count.
QString confronto(const QString& chiave)
{
    return chiave.toUpper();
}

} // namespace

// The cut comes before the trim, so blanks left at the end of the 45 characters go too. The prefix
// test is case-sensitive: "laterza scuola" becomes "LATERZA", while "Laterza Scuola" stays as it
// is and forms a group of its own.
QString chiaveEditore(const QString& editorev)
{
    const QString chiave = rightTrimmed(editorev.left(45));
    if (chiave.startsWith(u"laterza"_s, Qt::CaseSensitive)) return u"LATERZA"_s;
    return chiave;
}

// The fragment starts with AND, so it can only follow an existing condition; for `Tutti` it is
// empty.
QString condizioneTesti(Testi testi)
{
    switch (testi) {
    case Testi::Nuovo: return u" AND usato = 'N'"_s;
    case Testi::Usato: return u" AND usato = 'U'"_s;
    case Testi::Abbuoni: return u" AND usato = 'A'"_s;
    case Testi::Tutti: break;
    }
    return QString();
}

EsitoEditori calc_editori(Database& db, const SceltaEditori& s, const Avanzamento& avanzamento)
{
    EsitoEditori e;
    if (auto r = controlla(db, s, e)) {
        e.refusal = r;
        return e;
    }
    const bool perTitolo = s.livello == LivelloEditori::TitoloEditore;

    LetturaRighe l;
    l.origine = {u"venmo"_s, u"codute"_s, u"autorev"_s, u"quantita"_s, true, u"bflag1"_s};
    l.codutente = s.codutente;
    l.anno = e.anno_sel;
    l.dal = e.data_dal;
    l.al = e.data_al;
    l.condizioni = condizioneTesti(s.testi);
    // Lines are matched by the name found for the code, not by the code itself. With no code, a
    // name typed in the box is kept in the result but filters nothing.
    const QString filtro = e.cod_editore != 0 ? confronto(chiaveEditore(e.des_editore_filtro)) : QString();
    if (e.cod_editore != 0) {
        // The database narrows the lines; the key decides (a name cut at 45, "laterza ...").
        l.condizioni += u" AND (UPPER(RTRIM(editorev)) = :editore OR SUBSTR(editorev, 1, 7) = :laterza)"_s;
        l.valori.insert(u"editore"_s, filtro);
        // For other publishers "-" fills the second test; a line it did let through would still be
        // dropped by the key comparison in `classe`.
        l.valori.insert(u"laterza"_s, filtro == u"LATERZA"_s ? u"laterza"_s : u"-"_s);
    }
    l.ordine = perTitolo ? u" ORDER BY articoli, bannoc, bnumer, bns"_s : u" ORDER BY editorev, bannoc, bnumer, bns"_s;
    // Per title every line read moves the bar; per publisher only those that count.
    l.passoOgniRiga = perTitolo;
    // Returning nullopt leaves the line out. Allowance lines, recognised by their title code,
    // count only when asked for, and used copies with a negative quantity never do.
    l.classe = [&](const Query& q) -> std::optional<ClasseRiga> {
        const QString articoli = q.value(kArticoli).toString();
        const QString usato = q.value(kUsato).toString().trimmed();
        if (s.testi != Testi::Abbuoni && rigaAbbuono(articoli)) return std::nullopt;
        if (usato == u"U"_s && q.value(kQuantita).toLongLong() < 0) return std::nullopt;
        const QString editore = chiaveEditore(q.value(kEditorev).toString());
        if (e.cod_editore != 0 && confronto(editore) != filtro) return std::nullopt;
        // Per title the key is the title code alone, so a title sold under two publisher names
        // still gives one row.
        return ClasseRiga{perTitolo ? rightTrimmed(articoli) : confronto(editore), editore};
    };
    // The columns change meaning with the level: `desgru` holds the description per title but the
    // publisher per publisher, and `desart` holds the publisher per title.
    l.nuovo = [perTitolo](const Query& q, const QString& editore) {
        GruppoRighe g;
        g.editore = editore;
        if (perTitolo) {
            g.desgru = rightTrimmed(q.value(kDescrizione).toString().left(50).left(35));
            g.desfor = rightTrimmed(q.value(kParte).toString().left(45).left(35));
            g.desart = rightTrimmed(editore.left(35));
        } else {
            g.desgru = editore;
        }
        return g;
    };
    // A publisher written in several letter cases is named by the spelling
    // that sorts first (capitals before small letters), whatever the order read.
    if (!perTitolo)
        l.unisci = [](GruppoRighe& g, const QString& editore) {
            if (QString::compare(editore, g.desgru, Qt::CaseSensitive) < 0) g.desgru = editore;
        };
    const RigheLette righe = leggiRighe(db, l, avanzamento);
    e.letti = righe.letti;

    // Each publisher's discount by compared name: the first publisher of a name.
    const QHash<QString, Currency> sconti =
        righe.gruppi.isEmpty() ? QHash<QString, Currency>()
                               : scontiEditori(db, [](const QString& n) { return confronto(chiaveEditore(n)); });
    QList<QVariantList> valori;
    const QVariant nessunTesto{QMetaType(QMetaType::QString)};
    for (const GruppoRighe& g : righe.gruppi) {
        // A group whose sales cancel out, such as 10 sold and 10 returned, gets no row even if
        // copies or costs remain, so `righe` can be 0 while `letti` is not.
        if (g.valven.isZero()) continue;
        const Currency ricarica = sconti.value(confronto(g.editore));
        // Values are positional and must keep the order of the column names given to
        // `sostituisciRighe` below.
        valori.append({s.postazione, 0, s.codutente, g.desgru, perTitolo ? QVariant(g.desfor) : nessunTesto,
                       perTitolo ? QVariant(g.desart) : nessunTesto, g.qua.units(), g.valcop.units(),
                       g.valven.units(), g.valcos.units(), ricarica.units()});
    }
    e.righe = int(valori.size());
    // Also reached with no values, so a run that finds nothing still clears the previous result;
    // only a refusal leaves it in place.
    sostituisciRighe(db, s.postazione,
                     {u"postazione"_s, u"codcom"_s, u"codutente"_s, u"desgru"_s, u"desfor"_s, u"desart"_s, u"qua"_s,
                      u"valcop"_s, u"valven"_s, u"valcos"_s, u"ricarica"_s},
                     valori);
    return e;
}

QueryRisultato queryRisultato(const QString& postazione, const QString& ordine, bool discendente)
{
    // The column name is joined into the SQL text and cannot be bound, so only these known names
    // pass.
    const QString campo =
        QStringList{u"desgru"_s, u"desart"_s, u"qua"_s}.contains(ordine) ? ordine : u"valcop"_s;
    // The direction applies to the tie-breakers too: "qua" descending gives qua DESC, desgru DESC,
    // desart DESC.
    const QString verso = discendente ? u" DESC"_s : u" ASC"_s;
    return {u"SELECT desgru, desart, desfor, qua, valcop, ricarica, valven, cosmp, valcos, przpro FROM stati01 "
            "WHERE postazione = :p ORDER BY "_s +
                campo + verso + u", desgru"_s + verso + u", desart"_s + verso,
            {{u"p"_s, postazione}}};
}

TotaliRisultato caricaRisultato(Database& db, const QString& postazione)
{
    // The columns the statistics runs write; the rows are written back whole,
    // a statement for many rows, since a per-title run leaves tens of thousands.
    static const QStringList kCampi{u"postazione"_s, u"codcom"_s, u"codutente"_s, u"codart"_s, u"desart"_s,
                                    u"desgru"_s,     u"desfor"_s, u"qua"_s,       u"valven"_s, u"valcos"_s,
                                    u"valcop"_s,     u"ricarica"_s, u"cosmp"_s,   u"przpro"_s};
    // These are positions in `kCampi`; adding or moving a column there means changing them as
    // well.
    enum { kQua = 7, kValven = 8, kValcos = 9, kValcop = 10, kCosmp = 12, kPrzpro = 13 };
    TotaliRisultato t;
    Currency t1, t2, t3, t5;
    // Callers must rule out a zero `intero`. A cover value of 20 sold at 15 gives 5 x 100 / 20 =
    // 25.
    const auto percento = [](Currency parte, Currency intero) {
        return parte.mulDiv(100 * Currency::Scale, intero.units()).rounded(2);
    };
    QList<QVariantList> righe;
    bool cambiate = false;
    {
        Query q = run(db, u"SELECT "_s + kCampi.join(u", "_s) + u" FROM stati01 WHERE postazione = :p"_s,
                      {{u"p"_s, postazione}});
        while (q.next()) {
            t.righe = true;
            QVariantList r;
            for (int c = 0; c < kCampi.size(); ++c) r.append(q.value(c));
            // A row without a cover value stays out of the totals and percentages but is still
            // kept for writing back.
            if (!r[kValcop].isNull()) {
                const Currency valcop = currencyFromVariant(r[kValcop]);
                const Currency valven = currencyFromVariant(r[kValven]);
                const Currency valcos = currencyFromVariant(r[kValcos]);
                t1 += valcop;
                t2 += currencyFromVariant(r[kQua]);
                t3 += valven;
                t5 += valcos;
                const auto scrivi = [&](int campo, Currency valore) {
                    // An unchanged percentage does not set `cambiate`, so loading an already
                    // completed result again rewrites nothing.
                    if (!r[campo].isNull() && currencyFromVariant(r[campo]) == valore) return;
                    r[campo] = valore.units();
                    cambiate = true;
                };
                if (!valcop.isZero() && !r[kValven].isNull()) scrivi(kCosmp, percento(valcop - valven, valcop));
                if (!valven.isZero() && !r[kValcos].isNull()) scrivi(kPrzpro, percento(valven - valcos, valven));
            }
            righe.append(r);
        }
    }
    // Every row read goes back, not just the changed ones, because the replacement empties the
    // workstation's rows first.
    if (cambiate) sostituisciRighe(db, postazione, kCampi, righe);
    // The percentages come from the sums, not from averaging the rows: covers 100 and 20 sold at
    // 90 and 10 give 20 / 120 = 16.67, not the mean of 10 and 50. With total costs of 0 the margin
    // is shown as 0.
    t.totali = {t1, t2, t3, t1.isZero() ? Currency() : percento(t1 - t3, t1), t5,
                t5.isZero() || t3.isZero() ? Currency() : percento(t3 - t5, t3)};
    return t;
}

QString editoreDettaglio(const QString& testo)
{
    const QString nome = testo.trimmed();
    // Blanks around the "every publisher" entry are ignored, but a real name loses only its
    // trailing ones.
    return nome == kTutti ? QString() : rightTrimmed(testo);
}

} // namespace Reports::Statistiche
