#include "purchasing/orderreceipts.h"

#include "common/titlecode.h"
#include "db/claim.h"
#include "db/query.h"
#include "purchasing/orders_p.h"
#include "purchasing/supplierddt.h"

#include <QHash>
#include <QSet>
#include <algorithm>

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

struct Candidata {
    RigaOrdine riga;
    QString titolo;           // without trailing blanks
    QString bflag1;
    bool nullo = false;       // `bflag1` stored empty
    double quantita = 0, ricevute = 0;
    bool delDistributore = false;
    bool cambiata = false;

    double resto() const { return quantita - ricevute; }
    bool completa() const { return ricevute >= quantita - kMezzaCopia; }
};

bool stessa(const RigaOrdine& a, const RigaOrdine& b)
{
    return a.anno == b.anno && a.numero == b.numero && a.bns == b.bns;
}

// The copies taken by the line, as many as it still waits for.
void prendi(Candidata& c, double& copie)
{
    const double presa = std::clamp(c.resto(), 0.0, copie);
    c.ricevute += presa;
    copie -= presa;
    c.cambiata = true;
}

} // namespace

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

int ricevi(Database& db, qint16 codutente, qint32 codfor, const QList<Arrivo>& arrivi)
{
    // The arrivals that receive, and what they name: their titles and own lines.
    QList<Arrivo> daRicevere;
    QHash<std::pair<qint16, qint32>, bool> noteCaricate;   // a note's header: its making moved stock
    QSet<QString> titoli;
    for (const Arrivo& a : arrivi) {
        const TitleCode t = TitleCode::of(a.articoli);
        if (t.blank || a.copie <= 0) continue;
        if (a.propria) {
            const auto key = std::pair{a.propria->anno, a.propria->numero};
            if (!noteCaricate.contains(key))
                noteCaricate.insert(key, bollaHaMossoMagazzino(db, RifOrdine{codutente, key.first, key.second}));
            if (noteCaricate.value(key)) continue;
        }
        daRicevere.append(a);
        titoli.insert(t.trimmed);
    }
    if (daRicevere.isEmpty()) return 0;

    QVariantMap v{{u"u"_s, codutente}, {u"f"_s, codfor}};
    QStringList codici, proprie;
    QStringList ordinati(titoli.cbegin(), titoli.cend());
    ordinati.sort();
    for (int i = 0; i < ordinati.size(); ++i) {
        const TitleCode t = TitleCode::of(ordinati[i]);
        const QString n = QString::number(i);
        codici << u":p"_s + n << u":t"_s + n;
        v.insert(u"p"_s + n, t.padded());
        v.insert(u"t"_s + n, t.trimmed);
    }
    for (int i = 0; i < daRicevere.size(); ++i) {
        if (!daRicevere[i].propria) continue;
        const RigaOrdine& r = *daRicevere[i].propria;
        const QString n = QString::number(i);
        proprie << u"(o.bannoc = :ra%1 AND o.bnumer = :rn%1 AND o.bns = :rb%1)"_s.arg(n);
        v.insert(u"ra"_s + n, r.anno);
        v.insert(u"rn"_s + n, r.numero);
        v.insert(u"rb"_s + n, r.bns);
    }
    QString chi = kDelDistributore;
    if (!proprie.isEmpty()) chi = u"("_s + chi + u" OR "_s + proprie.join(u" OR "_s) + u")"_s;

    // Held in the order of their key: every posting takes them so.
    QList<Candidata> righe;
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
            righe.append(c);
        }
    }

    for (const Arrivo& a : daRicevere) {
        const QString titolo = TitleCode::of(a.articoli).trimmed;
        double copie = a.copie;
        if (a.propria)
            for (Candidata& c : righe)
                if (stessa(c.riga, *a.propria) && c.titolo == titolo) prendi(c, copie);
        for (Candidata& c : righe) {
            if (copie <= kMezzaCopia) break;
            if (!c.delDistributore || c.titolo != titolo || c.completa()) continue;
            if (a.propria && stessa(c.riga, *a.propria)) continue;
            prendi(c, copie);
        }
    }

    int chiuse = 0;
    Query scrivi(db, u"UPDATE ordini SET ricevute = :r, bflag1 = :b WHERE "_s + detail::kLineKey + u" AND bns = :bns"_s);
    for (const Candidata& c : righe) {
        if (!c.cambiata) continue;
        const bool chiusa = c.completa();
        chiuse += chiusa ? 1 : 0;
        scrivi.bind({{u"u"_s, codutente}, {u"a"_s, c.riga.anno}, {u"n"_s, c.riga.numero}, {u"bns"_s, c.riga.bns},
                     {u"r"_s, c.ricevute},
                     {u"b"_s, chiusa ? QVariant(u"E"_s) : c.nullo ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.bflag1)}})
            .exec();
    }
    return chiuse;
}

void riceviNota(Database& db, const RifOrdine& rif, int segno)
{
    const QString dopo = u"COALESCE(ricevute, 0) + :s * ("_s + kConsegnate + u")"_s;
    // Received in full: closed; taken back short of it, a line closed is open again.
    const QString stato = segno > 0
                              ? u"CASE WHEN "_s + dopo + u" >= COALESCE(quantita, 0) THEN 'E' ELSE bflag1 END"_s
                              : u"CASE WHEN bflag1 = 'E' AND "_s + dopo + u" < COALESCE(quantita, 0) THEN 'O' ELSE bflag1 END"_s;
    QVariantMap v = detail::keyValues(rif);
    v.insert(u"s"_s, segno > 0 ? 1 : -1);
    run(db, u"UPDATE ordini SET bflag1 = "_s + stato + u", ricevute = "_s + dopo + u" WHERE "_s + detail::kLineKey, v);
}

} // namespace Purchasing::Ordini
