/*
 * Shares out the copies a document brings among open order lines, and later takes them back.
 * ricevi picks the document's lines that count, holds the matching rows of `ordini`, allocates the
 * copies in memory through prendi, then writes receipts with registra and the new line totals.
 * Those receipts are the memory that restituisci works from: it walks them newest first and undoes
 * their effect on the order lines. restituisciBolla chooses between that path and plain arithmetic
 * for notes without receipts. These writers assert an open transaction, since receipts and order
 * lines must change together.
 */
#include "purchasing/orderreceipts.h"

#include "common/titlecode.h"
#include "core/currency.h"
#include "db/claim.h"
#include "db/query.h"
#include "purchasing/orders_p.h"
#include "purchasing/supplierddt.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace Purchasing::Ordini {

namespace {

// A line's open state: neither "E" nor anything else closes it.
const QString kAperta = u"(o.bflag1 IS NULL OR o.bflag1 <> 'E')"_s;
// The line is of an order (or note) of the distributor `:f`.
const QString kDelDistributore = u"EXISTS (SELECT 1 FROM testao h WHERE h.codutente = o.codutente "
                                 "AND h.anno = o.bannoc AND h.numero = o.bnumer AND h.codfor = :f)"_s;

// What a note's line delivered: its `quanci`, or what it ordered where none was entered.
const QString kConsegnate = u"CASE WHEN COALESCE(quanci, 0) <> 0 THEN quanci ELSE COALESCE(quantita, 0) END"_s;

// A copy count compared with room for the decimals quantities may carry.
constexpr double kMezzaCopia = 1e-6;

// A held order line copied into memory. `ricevute` grows here as copies are allocated, so a later
// line of the same document sees what an earlier one took; `bflag1` keeps the stored state until
// ricevi writes the row.
struct Candidata {
    RigaOrdine riga;
    QString titolo;           // without trailing blanks
    QString bflag1;
    bool nullo = false;       // `bflag1` stored empty
    double quantita = 0, ricevute = 0;
    bool delDistributore = false;
    bool cambiata = false;

    double resto() const { return quantita - ricevute; }
    // The tolerance absorbs floating-point residue: 9.9999999 received of 10 counts as complete. A
    // line that ordered 0 is complete from the start.
    bool completa() const { return ricevute >= quantita - kMezzaCopia; }
    // The state it had, as stored.
    QVariant stato() const { return nullo ? QVariant(QMetaType(QMetaType::QString)) : QVariant(bflag1); }
};

// What one document line took of one order line.
struct Presa {
    RigaOrdine carico, ordine;   // the document's line, the order line
    double copie = 0;
    bool chiusa = false;   // the order line closed with it
    QVariant stato;        // ... and the state it had
};

// The company is not compared because the rows on both sides are read for one `codutente`.
bool stessa(const RigaOrdine& a, const RigaOrdine& b)
{
    return a.anno == b.anno && a.numero == b.numero && a.bns == b.bns;
}

// The copies taken by the line, as many as it still waits for; what the
// document's line `da` took is kept in `prese`.
void prendi(Candidata& c, double& copie, const RigaOrdine& da, QList<Presa>& prese)
{
    // Needs `copie` >= 0, as std::clamp wants its bounds in order. A line waiting for 4 offered 10
    // takes 4 and leaves 6; one received beyond its order has a negative rest and takes 0.
    const double presa = std::clamp(c.resto(), 0.0, copie);
    // Read before `ricevute` moves, so that the receipt which carries the line over its threshold
    // is the one marked as closing it. restituisci relies on that mark to know which state to
    // restore.
    const bool eraCompleta = c.completa();
    c.ricevute += presa;
    copie -= presa;
    // Set even when nothing was taken: a document's own line that is open but already complete is
    // still written by ricevi, and so closed.
    c.cambiata = true;
    if (presa > kMezzaCopia) prese.append(Presa{da, c.riga, presa, !eraCompleta && c.completa(), c.stato()});
}

// A line number of 0 selects the whole document. This works because order lines are numbered from
// 1 (prossimaRiga), so 0 is free to mean all of them.
const QString kRigheCarico =
    u"codutente = :u AND fonte = :fo AND bannoc = :ca AND bnumer = :cn AND (:cb = 0 OR bns = :cb)"_s;

// The letter stored in `fonte`. restituisci turns it back into a Fonte by testing for "B", so the
// two conversions must change together.
QString lettera(Fonte fonte)
{
    return fonte == Fonte::Bolla ? u"B"_s : u"C"_s;
}

// The placeholder names here are shared by the statements on `ricezioni`; a statement bound with
// this map has to use u, fo, ca, cn and cb for the same columns.
QVariantMap valoriCarico(qint16 codutente, Fonte fonte, const RigaOrdine& carico)
{
    return {{u"u"_s, codutente},       {u"fo"_s, lettera(fonte)}, {u"ca"_s, carico.anno},
            {u"cn"_s, carico.numero}, {u"cb"_s, carico.bns}};
}

// The receipts recorded, each document line's numbered after those it has.
void registra(Database& db, qint16 codutente, Fonte fonte, const QList<Presa>& prese)
{
    Q_ASSERT(db.transactionDepth() > 0);
    if (prese.isEmpty()) return;
    Query ultima(db, u"SELECT COALESCE(MAX(progr), 0) FROM ricezioni WHERE "_s + kRigheCarico);
    Query scrivi(db, u"INSERT INTO ricezioni (codutente, fonte, bannoc, bnumer, bns, progr, annord, numord, bnsord, "
                     "copie, chiusa, bflag1) VALUES (:u, :fo, :ca, :cn, :cb, :p, :oa, :on, :ob, :c, :k, :f)"_s);
    // The line number is enough as key because the receipts of one call come from a single
    // document: ricevi builds their year and number from `documento`.
    QHash<qint32, qint32> progr;   // by document line
    for (const Presa& p : prese) {
        if (!progr.contains(p.carico.bns)) {
            // The highest number is read once for a document line and then counted on in memory:
            // after a stored 3 the next two receipts get 4 and 5.
            ultima.bind(valoriCarico(codutente, fonte, p.carico)).exec();
            progr.insert(p.carico.bns, ultima.next() ? qint32(ultima.value(0).toLongLong()) : 0);
            // The read is closed before the insert below runs on the same connection.
            ultima.raw().finish();
        }
        scrivi.bind(valoriCarico(codutente, fonte, p.carico))
            .bind({{u"p"_s, ++progr[p.carico.bns]}, {u"oa"_s, p.ordine.anno}, {u"on"_s, p.ordine.numero},
                   {u"ob"_s, p.ordine.bns}, {u"c"_s, p.copie}, {u"k"_s, p.chiusa ? 1 : 0},
                   {u"f"_s, p.chiusa ? p.stato : QVariant(QMetaType(QMetaType::QString))}})
            .exec();
    }
}

} // namespace

// The rest is summed line by line with a floor of 0, so an over-received line does not hide copies
// due on another: 10 ordered with 4 received and 5 ordered with 7 received give 6, not 4. The code
// is looked for both padded and trimmed. With no matching line the sum is null and reads as 0.
double copieInOrdine(Database& db, qint16 codutente, qint32 codfor, const QString& code)
{
    const TitleCode t = TitleCode::of(code);
    if (t.blank) return 0;
    return scalar(db,
                  u"SELECT SUM(CASE WHEN COALESCE(o.quantita, 0) > COALESCE(o.ricevute, 0) "
                  "THEN COALESCE(o.quantita, 0) - COALESCE(o.ricevute, 0) ELSE 0 END) FROM ordini o "
                  "WHERE o.codutente = :u AND o.articoli IN (:padded, :trimmed) AND "_s
                      + kAperta + u" AND "_s + kDelDistributore,
                  {{u"u"_s, codutente}, {u"f"_s, codfor}, {u"padded"_s, t.padded()}, {u"trimmed"_s, t.trimmed}})
        .toDouble();
}

Ricevute ricevi(Database& db, qint16 codutente, qint32 codfor, const Ricevente& documento, const QList<Arrivo>& righe)
{
    Q_ASSERT(db.transactionDepth() > 0);
    Ricevute out;
    // Which lines receive: those of the document that put the copies into stock.
    if (documento.fonte == Fonte::Bolla && !documento.magazzino) return out;
    std::optional<bool> bolleMuovono;   // the note type's switch, read once when wanted
    QHash<std::pair<qint16, qint32>, bool> noteCaricate;   // a note's header: its making moved stock
    // Decides whether one document line receives. Note lines all do, since a note that moved no
    // stock has already returned. For a load line imported from a note the note alone decides,
    // whatever the load's own type; the answer is kept per note because many lines may come from
    // the same one.
    const auto riceve = [&](const Arrivo& a) {
        if (documento.fonte == Fonte::Bolla) return true;
        if (a.propria) {
            const auto key = std::pair{a.propria->anno, a.propria->numero};
            if (!noteCaricate.contains(key))
                noteCaricate.insert(key, bollaHaMossoMagazzino(db, RifOrdine{codutente, key.first, key.second}));
            return !noteCaricate.value(key);
        }
        if (documento.magazzino) return true;
        if (!bolleMuovono) bolleMuovono = bolleMuovonoMagazzino(db);
        return !*bolleMuovono;
    };
    QList<Arrivo> daRicevere;
    QSet<QString> titoli;
    for (const Arrivo& a : righe) {
        const TitleCode t = TitleCode::of(a.articoli);
        // Lines without a title or with no positive count are dropped here, which also gives
        // prendi the non-negative count it needs.
        if (t.blank || a.copie <= 0 || !riceve(a)) continue;
        daRicevere.append(a);
        titoli.insert(t.trimmed);
    }
    if (daRicevere.isEmpty()) return out;

    QVariantMap v{{u"u"_s, codutente}, {u"f"_s, codfor}};
    QStringList codici, proprie;
    // A QSet has no fixed iteration order; sorting gives the same titles the same placeholder
    // numbers from run to run.
    QStringList ordinati(titoli.cbegin(), titoli.cend());
    ordinati.sort();
    for (int i = 0; i < ordinati.size(); ++i) {
        const TitleCode t = TitleCode::of(ordinati[i]);
        const QString n = QString::number(i);
        // Two placeholders per title, because the stored code may carry trailing blanks or not.
        codici << u":p"_s + n << u":t"_s + n;
        v.insert(u"p"_s + n, t.padded());
        v.insert(u"t"_s + n, t.trimmed);
    }
    for (int i = 0; i < daRicevere.size(); ++i) {
        if (!daRicevere[i].propria) continue;
        const RigaOrdine& r = *daRicevere[i].propria;
        const QString n = QString::number(i);
        // Numbered by position in `daRicevere`, so numbers may have gaps; arg replaces all three
        // %1, giving :ra2, :rn2 and :rb2 for the third arrival.
        proprie << u"(o.bannoc = :ra%1 AND o.bnumer = :rn%1 AND o.bns = :rb%1)"_s.arg(n);
        v.insert(u"ra"_s + n, r.anno);
        v.insert(u"rn"_s + n, r.numero);
        v.insert(u"rb"_s + n, r.bns);
    }
    QString chi = kDelDistributore;
    // An own line is admitted even when its header names another distributor. The title and
    // open-state conditions of the query still apply to it.
    if (!proprie.isEmpty()) chi = u"("_s + chi + u" OR "_s + proprie.join(u" OR "_s) + u")"_s;

    // Held in the order of their key: every posting takes them so.
    QList<Candidata> candidate;
    {
        Query q = readHeld(db,
                           u"SELECT o.bannoc, o.bnumer, o.bns, o.articoli, o.bflag1, o.quantita, o.ricevute, "
                           "CASE WHEN "_s + kDelDistributore
                               + u" THEN 1 ELSE 0 END AS suo FROM ordini o WHERE o.codutente = :u AND o.articoli IN ("_s
                               + codici.join(u", "_s) + u") AND "_s + kAperta + u" AND "_s + chi
                               + u" ORDER BY o.bannoc, o.bnumer, o.bns"_s,
                           v);
        while (q.next()) {
            Candidata c;
            c.riga = RigaOrdine{qint16(q.integer(u"bannoc"_s)), qint32(q.integer(u"bnumer"_s)), qint32(q.integer(u"bns"_s))};
            c.titolo = TitleCode::of(q.text(u"articoli"_s)).trimmed;
            c.nullo = q.isNull(u"bflag1"_s);
            c.bflag1 = q.text(u"bflag1"_s);
            c.quantita = q.number(u"quantita"_s);
            c.ricevute = q.number(u"ricevute"_s);
            c.delDistributore = q.integer(u"suo"_s) != 0;
            candidate.append(c);
        }
    }

    QList<Presa> prese;
    // Two passes per arrival: its own line first, then the others in key order. With 10 copies, an
    // own line waiting for 4 and two others waiting for 3 and 5, the lines take 4, 3 and 3, and
    // the last one still waits for 2.
    for (const Arrivo& a : daRicevere) {
        const QString titolo = TitleCode::of(a.articoli).trimmed;
        const RigaOrdine da{documento.anno, documento.numero, a.bns};
        double copie = a.copie;
        if (a.propria)
            for (Candidata& c : candidate)
                if (stessa(c.riga, *a.propria) && c.titolo == titolo) prendi(c, copie, da, prese);
        for (Candidata& c : candidate) {
            if (copie <= kMezzaCopia) break;
            // The distributor test matters because `candidate` can also hold a line let in as some
            // arrival's own; such a line must not take copies from the general pass.
            if (!c.delDistributore || c.titolo != titolo || c.completa()) continue;
            if (a.propria && stessa(c.riga, *a.propria)) continue;
            prendi(c, copie, da, prese);
        }
        if (copie > kMezzaCopia) {
            // Copies left over are added up by title, so two document lines of one title give a
            // single entry.
            const auto gia = std::find_if(out.fuoriOrdine.begin(), out.fuoriOrdine.end(),
                                          [&](const FuoriOrdine& f) { return f.articoli == titolo; });
            if (gia != out.fuoriOrdine.end())
                gia->copie += copie;
            else
                out.fuoriOrdine.append({titolo, copie});
        }
    }
    registra(db, codutente, documento.fonte, prese);

    Query scrivi(db, u"UPDATE ordini SET ricevute = :r, bflag1 = :b WHERE "_s + detail::kLineKey + u" AND bns = :bns"_s);
    for (const Candidata& c : candidate) {
        if (!c.cambiata) continue;
        // Judged on the final total, after all arrivals have been allocated. A line still short
        // gets back the state it was read with, null included.
        const bool chiusa = c.completa();
        out.chiuse += chiusa ? 1 : 0;
        scrivi.bind({{u"u"_s, codutente}, {u"a"_s, c.riga.anno}, {u"n"_s, c.riga.numero}, {u"bns"_s, c.riga.bns},
                     {u"r"_s, c.ricevute},
                     {u"b"_s, chiusa ? QVariant(u"E"_s) : c.nullo ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.bflag1)}})
            .exec();
    }
    return out;
}

double restituisci(Database& db, qint16 codutente, Fonte fonte, const RigaOrdine& carico, std::optional<double> copie)
{
    Q_ASSERT(db.transactionDepth() > 0);
    struct Ricezione {
        qint32 bns = 0, progr = 0;
        RigaOrdine ordine;
        double copie = 0, resa = 0;   // received, and taken back now
        bool chiusa = false;
        QVariant stato;
    };
    QList<Ricezione> ricezioni;
    const QVariantMap suo = valoriCarico(codutente, fonte, carico);
    // The whole list is loaded before anything is written, so that no read is left open during the
    // updates. When several document lines are asked for, the highest line number comes first.
    for (Query q = run(db,
                       u"SELECT bns, progr, annord, numord, bnsord, copie, chiusa, bflag1 FROM ricezioni WHERE "_s
                           + kRigheCarico + u" ORDER BY bns DESC, progr DESC"_s,
                       suo);
         q.next();)
        ricezioni.append({qint32(q.integer(u"bns"_s)), qint32(q.integer(u"progr"_s)),
                          RigaOrdine{qint16(q.integer(u"annord"_s)), qint32(q.integer(u"numord"_s)),
                                     qint32(q.integer(u"bnsord"_s))},
                          q.number(u"copie"_s), 0, q.integer(u"chiusa"_s) != 0, q.value(u"bflag1"_s)});
    // The newest first, until the copies are all taken back.
    double daRendere = copie.value_or(std::numeric_limits<double>::max());
    double rese = 0;
    // Several receipts may concern one order line; their copies are summed so that the line is
    // updated once.
    QMap<std::tuple<qint16, qint32, qint32>, double> perRiga;   // by order line, in key order
    // With receipts of 5 and then 3 copies and 4 to take back, the newer gives its 3 and the older
    // gives 1, keeping 4.
    for (Ricezione& r : ricezioni) {
        if (daRendere <= kMezzaCopia) break;
        r.resa = std::min(r.copie, daRendere);
        daRendere -= r.resa;
        rese += r.resa;
        perRiga[{r.ordine.anno, r.ordine.numero, r.ordine.bns}] += r.resa;
    }
    // Nothing recorded, or nothing asked for: no row is touched.
    if (perRiga.isEmpty()) return 0;

    // The order lines held in the order of their key, as every receipt takes them.
    QVariantMap v{{u"u"_s, codutente}};
    QStringList chi;
    int i = 0;
    for (auto it = perRiga.cbegin(); it != perRiga.cend(); ++it, ++i) {
        const QString n = QString::number(i);
        chi << u"(bannoc = :a%1 AND bnumer = :n%1 AND bns = :b%1)"_s.arg(n);
        v.insert(u"a"_s + n, std::get<0>(it.key()));
        v.insert(u"n"_s + n, std::get<1>(it.key()));
        v.insert(u"b"_s + n, std::get<2>(it.key()));
    }
    struct Linea {
        double quantita = 0, ricevute = 0;
        QVariant bflag1;   // as stored
        bool chiusa() const { return bflag1.toString().trimmed() == u"E"; }
    };
    QMap<std::tuple<qint16, qint32, qint32>, Linea> linee;
    {
        Query q = readHeld(db,
                           u"SELECT bannoc, bnumer, bns, quantita, ricevute, bflag1 FROM ordini WHERE codutente = :u AND ("_s
                               + chi.join(u" OR "_s) + u") ORDER BY bannoc, bnumer, bns"_s,
                           v);
        while (q.next())
            linee.insert({qint16(q.integer(u"bannoc"_s)), qint32(q.integer(u"bnumer"_s)), qint32(q.integer(u"bns"_s))},
                         Linea{q.number(u"quantita"_s), q.number(u"ricevute"_s), q.value(u"bflag1"_s)});
    }

    // The receipts taken back go, or keep what is left of them.
    const QString unaRicezione =
        u"codutente = :u AND fonte = :fo AND bannoc = :ca AND bnumer = :cn AND bns = :cb AND progr = :p"_s;
    Query togli(db, u"DELETE FROM ricezioni WHERE "_s + unaRicezione);
    Query riduci(db, u"UPDATE ricezioni SET copie = :c WHERE "_s + unaRicezione);
    for (const Ricezione& r : ricezioni) {
        if (r.resa <= 0) continue;
        // The line number comes from the receipt, because `carico.bns` may be 0 for the whole
        // document.
        const QVariantMap k = valoriCarico(codutente, fonte, RigaOrdine{carico.anno, carico.numero, r.bns});
        if (r.resa >= r.copie - kMezzaCopia)
            togli.bind(k).bind(u"p"_s, r.progr).exec();
        else
            riduci.bind(k).bind({{u"p"_s, r.progr}, {u"c"_s, r.copie - r.resa}}).exec();
    }

    Query scrivi(db, u"UPDATE ordini SET ricevute = :r, bflag1 = :f WHERE codutente = :u AND bannoc = :a AND bnumer = :n "
                     "AND bns = :b"_s);
    // The newest receipt that closed it, of whichever document.
    Query chiusura(db, u"SELECT fonte, bannoc, bnumer, bns, progr, bflag1 FROM ricezioni WHERE codutente = :u "
                       "AND annord = :a AND numord = :n AND bnsord = :b AND chiusa = 1 "
                       "ORDER BY bannoc DESC, bnumer DESC, bns DESC, progr DESC"_s);
    Query aperta(db, u"UPDATE ricezioni SET chiusa = 0 WHERE "_s + unaRicezione);
    // The receipts must already have been deleted or reduced here: the search for a closing
    // receipt below then finds those that remain, including one that was merely reduced.
    for (auto it = perRiga.cbegin(); it != perRiga.cend(); ++it) {
        const auto l = linee.constFind(it.key());
        if (l == linee.cend()) continue;   // the order line is gone
        const RigaOrdine o{std::get<0>(it.key()), std::get<1>(it.key()), std::get<2>(it.key())};
        const QVariantMap k{{u"u"_s, codutente}, {u"a"_s, o.anno}, {u"n"_s, o.numero}, {u"b"_s, o.bns}};
        const double ricevute = std::max(0.0, l->ricevute - it.value());
        QVariant stato = l->bflag1;
        // Short again of what it ordered: open again as it was before the
        // receipt that closed it (one taken back now, or one another load
        // keeps, which closes it no longer); a line closed by hand has no
        // such receipt and stays closed.
        if (l->chiusa() && ricevute < l->quantita - kMezzaCopia) {
            // Takes the newest closing receipt among those given back. Suppose 10 were ordered, 6
            // came and then 4 closed the line: taking back the 6 finds none here, so the state
            // comes from the remaining receipt of 4, which loses its closing mark.
            const auto presa = std::find_if(ricezioni.cbegin(), ricezioni.cend(), [&](const Ricezione& r) {
                return r.chiusa && r.resa > 0 && stessa(r.ordine, o);
            });
            if (presa != ricezioni.cend()) stato = presa->stato;
            chiusura.bind(k).exec();
            if (chiusura.next()) {
                if (presa == ricezioni.cend()) stato = chiusura.value(u"bflag1"_s);
                const Fonte chiusaDa = chiusura.text(u"fonte"_s).trimmed() == u"B" ? Fonte::Bolla : Fonte::Carico;
                const QVariantMap c = valoriCarico(
                    codutente, chiusaDa,
                    RigaOrdine{qint16(chiusura.integer(u"bannoc"_s)), qint32(chiusura.integer(u"bnumer"_s)),
                               qint32(chiusura.integer(u"bns"_s))});
                // Read before finish, which discards the current row; the update can then run on
                // the same connection.
                const qint64 progr = chiusura.integer(u"progr"_s);
                chiusura.raw().finish();
                aperta.bind(c).bind(u"p"_s, progr).exec();
            } else {
                chiusura.raw().finish();
            }
        }
        scrivi.bind(k).bind({{u"r"_s, ricevute}, {u"f"_s, stato}}).exec();
    }
    return rese;
}

void restituisciBolla(Database& db, const RifOrdine& rif)
{
    Q_ASSERT(db.transactionDepth() > 0);
    const QVariant ricevuta =
        scalar(db, u"SELECT ricevuta FROM testao WHERE "_s + detail::kKey, detail::keyValues(rif));
    if (ricevuta.isValid() && ricevuta.toString().trimmed() == u"S") {
        // Line number 0 takes back the receipts of the whole note.
        restituisci(db, rif.codutente, Fonte::Bolla, RigaOrdine{rif.anno, rif.numero, 0});
        return;
    }
    // Made before its receipts were recorded: it received its own lines'
    // delivered copies, which go back; a line closed that falls short opens.
    const QString dopo = u"COALESCE(ricevute, 0) - ("_s + kConsegnate + u")"_s;
    // SQL evaluates both assignments on the old row, so the test and the new `ricevute` use the
    // same starting value. A closed line of 10 with 10 received and `quanci` 4 goes to 6 and
    // opens; with `quanci` 0 the full 10 go back.
    run(db,
        u"UPDATE ordini SET bflag1 = CASE WHEN bflag1 = 'E' AND "_s + dopo
            + u" < COALESCE(quantita, 0) THEN 'O' ELSE bflag1 END, ricevute = "_s + dopo + u" WHERE "_s
            + detail::kLineKey,
        detail::keyValues(rif));
}

QString avvisoFuoriOrdine(const QList<FuoriOrdine>& fuori)
{
    if (fuori.isEmpty()) return QString();
    // A load of many titles nobody ordered stays a message that fits the screen.
    constexpr int kMostrati = 10;
    QStringList righe;
    // QList::first needs a count within the list, hence the minimum. With 12 titles, 10 are named
    // and the last row reports the other 2.
    for (const FuoriOrdine& f : fuori.first(std::min<qsizetype>(fuori.size(), kMostrati)))
        righe << u"%1: %2"_s.arg(f.articoli, formatNumber(f.copie, u"##0.##"));
    if (fuori.size() > kMostrati) righe << u"... e altri %1 testi"_s.arg(fuori.size() - kMostrati);
    return u"Copie arrivate oltre quelle in ordine presso il distributore, non ricevute da nessuna riga d'ordine:\n"_s
           + righe.join(u"\n"_s);
}

} // namespace Purchasing::Ordini
