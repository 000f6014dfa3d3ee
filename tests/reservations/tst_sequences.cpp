// Generated reservation sequences, on both engines: seeded random sequences
// of some 100 steps on three titles, through the logic the windows call
// (reservations made, changed from and to every state and deleted in the
// entry window; orders filled from them, their lines and whole orders
// deleted; load lines added, lowered, raised, given another title and
// deleted, whole loads deleted and confirmed; copies given and taken back; sales by each
// of the four ways, a line's quantity changed, a line and a whole sale
// removed; a title's code changed), checked after every step:
//   - a title's reserved copies are the copies of its reservations in "P",
//     "O", "A" and "I";
//   - a load's free copies of a title are what its lines bring less what its
//     reservations arrived, or sold while arrived, hold, never below 0, and
//     the program counts them so (`copieLibere`);
//   - a load's arrival notices go to exactly the reservations it gave copies
//     still holding them;
//   - the figure checker (tests/support/figurecheck.h) agrees.
// The generator goes for the moves of src/reservations/README.md's table not
// yet made, so every row happens in every seed; over the seeds every pair of
// states of each row happens too. Five fixed seeds per engine; thirty among
// the slow tests (QUILLMAR_SLOW_TESTS=1). A failing seed is printed with its steps.
//
// The same histories show that a title's code change leaves every figure
// as it was (codeChangeLeavesEveryFigure): three seeds per engine, twenty
// among the slow tests.

#include "arrivalsfixture.h"

#include "codefigures.h"
#include "common/reservedcopies.h"
#include "db/claim.h"
#include "figurecheck.h"
#include "purchasing/loadnotices.h"
#include "purchasing/orderfill.h"
#include "purchasing/orders.h"
#include "titles/codechange.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Arrivi;
namespace Carichi = Purchasing::Carichi;
namespace Ordini = Purchasing::Ordini;

namespace {

constexpr int kPassi = 100;
constexpr int kPassiMassimi = 220;   // past 100 steps, only for the moves not yet made

// The moves of the README's table, each with the states it goes from and to
// ("-": none; "*": the state the sale line found).
struct Mossa {
    QString nome;
    QStringList da, a;
};
const QList<Mossa>& mosse()
{
    static const QList<Mossa> all{
        {u"nuova"_s, {u"-"_s}, {u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s}},
        {u"scheda"_s, {u"P"_s, u"O"_s, u"I"_s}, {u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s}},
        {u"scheda arrivata"_s, {u"A"_s}, {u"A"_s}},
        {u"scheda venduta"_s, {u"V"_s}, {u"V"_s}},
        {u"scheda riaperta"_s, {u"V"_s}, {u"P"_s, u"O"_s, u"A"_s, u"I"_s}},
        {u"eliminata"_s, {u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s}, {u"-"_s}},
        {u"ordinata"_s, {u"P"_s}, {u"O"_s}},
        {u"riga d'ordine cancellata"_s, {u"O"_s}, {u"P"_s}},
        {u"ordine eliminato"_s, {u"O"_s}, {u"P"_s}},
        {u"assegnata"_s, {u"P"_s, u"O"_s, u"I"_s, u"A"_s}, {u"A"_s}},
        {u"tolta"_s, {u"P"_s, u"O"_s, u"I"_s, u"A"_s}, {u"O"_s}},
        {u"riga del carico"_s, {u"A"_s}, {u"O"_s}},
        {u"riga del carico eliminata"_s, {u"A"_s}, {u"O"_s}},
        {u"carico eliminato"_s, {u"A"_s}, {u"O"_s}},
        {u"venduta per numero"_s, {u"A"_s, u"I"_s}, {u"V"_s}},
        {u"venduta dalla scelta"_s, {u"P"_s, u"O"_s, u"A"_s, u"I"_s}, {u"V"_s}},
        {u"venduta dall'elenco"_s, {u"P"_s, u"O"_s, u"A"_s, u"I"_s}, {u"V"_s}},
        {u"venduta col titolo"_s, {u"A"_s, u"I"_s}, {u"V"_s}},
        {u"quantità cambiata"_s, {u"V"_s}, {u"V"_s}},
        {u"riga di vendita eliminata"_s, {u"V"_s}, {u"P"_s, u"O"_s, u"A"_s, u"I"_s}},
        {u"vendita eliminata"_s, {u"V"_s}, {u"P"_s, u"O"_s, u"A"_s, u"I"_s}},
        {u"codice cambiato"_s, {u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s}, {u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s}},
    };
    return all;
}

QString coppia(const QString& mossa, const QString& da, const QString& a)
{
    return mossa + u": "_s + da + u" -> "_s + a;
}

// Every pair of states each move may make (a code change keeps the state).
QStringList coppie()
{
    QStringList out;
    for (const Mossa& m : mosse())
        for (const QString& da : m.da)
            for (const QString& a : m.a)
                if (m.nome != u"codice cambiato" || da == a) out << coppia(m.nome, da, a);
    return out;
}

// A reservation as a step finds it.
struct Pren {
    qint32 numero = 0;
    QString stato, articoli, cliente;
    qint32 quantita = 0, colli = 0, numor = 0;
    qint32 codcliente = 0;
};

class Sequenza {
public:
    // `cambiaCodici`: the step that changes a title's code among the others.
    Sequenza(Database& db, quint32 seed, bool cambiaCodici = true) : db_(db), rng_(seed), cambiaCodici_(cambiaCodici)
    {
        for (int i = 0; i < kTitoli.size(); ++i) codici_ << kTitoli[i];
    }

    // One step, toward a move not made yet while any is in reach.
    void passo(bool soloMancanti);
    QString descrizione;
    QHash<QString, int> fatte;   // moves made, by name
    QSet<QString> fatteCoppie;   // "move: from -> to"
    // The title codes now (a code change gives one another).
    const QStringList& codici() const { return codici_; }
    // The title of code `prima` has the code `dopo` now (changed from outside).
    void rinomina(const QString& prima, const QString& dopo) { codici_[codici_.indexOf(prima)] = dopo; }
    bool codiceCambiato = false;
    QString codicePrima, codiceDopo;   // the step's code change
    // The reservations each load gave copies and that hold them still.
    QHash<qint32, qint32> dalCarico;   // reservation -> load
    QStringList coppieMancanti() const;
    QStringList mancanti() const
    {
        QStringList out;
        for (const Mossa& m : mosse())
            if (!fatte.contains(m.nome)) out << m.nome;
        return out;
    }

private:
    int caso(int n) { return n <= 1 ? 0 : int(rng_.bounded(quint32(n))); }
    template <typename T> const T& uno(const QList<T>& l) { return l[caso(int(l.size()))]; }
    QString titolo() { return codici_[caso(int(codici_.size()))]; }

    QHash<qint32, Pren> prenotazioni();
    QList<Pren> in(const QStringList& stati);
    QList<qint32> carichi();
    QList<QVariantMap> righeCarico(qint32 numero = 0);
    QList<QVariantMap> righeVendita();   // the day's lines that sold a reservation
    QList<qint32> vendite();
    QList<QVariantMap> righeOrdine();
    bool vendutaDaUnaRiga(qint32 numero);

    // The moves the step made: each reservation whose state changed from
    // `prima` is a pair of the move `mossa` (with `ancheUguali`, each of
    // `prima`, the reservations the step worked on); given every reservation
    // before the step, each one new is too.
    void registra(const QString& mossa, const QHash<qint32, Pren>& prima, bool ancheUguali = false);
    void registraSolo(const QString& mossa, const QHash<qint32, Pren>& prima);   // no reservation made
    void registraCoppia(const QString& mossa, const QString& da, const QString& a);
    // The reservation to work on for `mossa`, favouring its pairs not made.
    std::optional<Pren> scegli(const QString& mossa, const QList<Pren>& candidate, const QStringList& verso = {});
    QString versoMancante(const QString& mossa, const QString& da, const QStringList& verso);

    // The steps, each true when it found something to work on.
    bool nuova(const QString& stato = {});
    bool prepara();   // a reservation in the state `scegli` found missing
    bool scheda();
    bool schedaArrivata();
    bool schedaVenduta();
    bool schedaRiaperta();
    bool eliminata();
    bool ordinata();
    bool rigaOrdineCancellata();
    bool ordineEliminato();
    bool assegnata();
    bool tolta();
    bool rigaNuova();
    bool rigaCambiata();
    bool rigaEliminata();
    bool caricoEliminato();
    bool caricoConfermato();
    bool venduta(Vendita via);
    bool quantitaCambiata();
    bool rigaVenditaEliminata();
    bool venditaEliminata();
    bool codiceNuovo();
    bool perIlTitolo();
    std::optional<QVariantMap> rigaDaTogliere(const QString& mossa);
    bool eliminaRigaVendita(const QVariantMap& riga);
    bool vendiPrima_ = false;   // rigaDaTogliere sold a reservation instead
    QList<QVariantMap> righeServite();
    std::optional<QVariantMap> rigaDaCambiare();

    Database& db_;
    bool mira_ = false;   // the step goes for its move, preparing it when out of reach
    QString da_;          // the state `scegli` found no reservation in
    std::optional<QHash<qint32, Pren>> lette_;   // the reservations as this step read them
    QRandomGenerator rng_;
    FixedClock clock_{kOra};
    QStringList codici_;
    bool cambiaCodici_ = true;
};

QHash<qint32, Pren> Sequenza::prenotazioni()
{
    // Read once a step until the step writes.
    if (lette_) return *lette_;
    QHash<qint32, Pren> out;
    for (Query q = run(db_, u"SELECT bnumer, bflag1, articoli, dsccliente, cliente, quantita, colli, numor FROM prenotazioni "
                            "WHERE codute = 1 AND bannoc = 2026"_s);
         q.next();) {
        Pren p;
        p.numero = qint32(q.integer(u"bnumer"_s));
        p.stato = q.text(u"bflag1"_s).trimmed();
        p.articoli = q.text(u"articoli"_s).trimmed();
        p.cliente = q.text(u"dsccliente"_s);
        p.codcliente = qint32(q.integer(u"cliente"_s));
        p.quantita = qint32(q.integer(u"quantita"_s));
        p.colli = qint32(q.integer(u"colli"_s));
        p.numor = qint32(q.integer(u"numor"_s));
        out.insert(p.numero, p);
    }
    lette_ = out;
    return out;
}

QList<Pren> Sequenza::in(const QStringList& stati)
{
    QList<Pren> out;
    const QHash<qint32, Pren> all = prenotazioni();
    for (const Pren& p : all)
        if (stati.contains(p.stato)) out << p;
    std::sort(out.begin(), out.end(), [](const Pren& a, const Pren& b) { return a.numero < b.numero; });
    return out;
}

QList<qint32> Sequenza::carichi()
{
    QList<qint32> out;
    for (Query q = run(db_, u"SELECT numero FROM testaof WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s); q.next();)
        out << qint32(q.integer(u"numero"_s));
    return out;
}

QList<QVariantMap> Sequenza::righeCarico(qint32 numero)
{
    QList<QVariantMap> out;
    for (Query q = run(db_, u"SELECT bnumer, bns, articoli, quanci, bflag1 FROM ordinif WHERE codutente = 1 AND bannoc = 2026 "
                            "AND (:n = 0 OR bnumer = :n) ORDER BY bnumer, bns"_s,
                       {{u"n"_s, numero}});
         q.next();)
        out << q.row();
    return out;
}

QList<QVariantMap> Sequenza::righeVendita()
{
    QList<QVariantMap> out;
    for (Query q = run(db_, u"SELECT v.bnumer, v.bns, v.quantita, v.numabb, v.statopren, p.numor FROM venmot v "
                            "JOIN prenotazioni p ON p.codute = v.codute AND p.bannoc = v.annabb AND p.bnumer = v.numabb "
                            "AND (v.idpren = p.id OR v.idpren IS NULL) "
                            "WHERE v.codute = 1 AND v.bannoc = 2026 AND v.numabb <> 0 AND p.bflag1 = 'V' "
                            "ORDER BY v.bnumer, v.bns"_s);
         q.next();)
        out << q.row();
    return out;
}

QList<qint32> Sequenza::vendite()
{
    QList<qint32> out;
    for (Query q = run(db_, u"SELECT numero FROM ventet WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s); q.next();)
        out << qint32(q.integer(u"numero"_s));
    return out;
}

QList<QVariantMap> Sequenza::righeOrdine()
{
    QList<QVariantMap> out;
    for (Query q = run(db_, u"SELECT bnumer, bns FROM ordini WHERE codutente = 1 AND bannoc = 2026 ORDER BY bnumer, bns"_s);
         q.next();)
        out << q.row();
    return out;
}

// A line of the reservation stored under `numero` sold it: one naming its
// identity (a line of an earlier reservation of that number, deleted since,
// names that one's).
bool Sequenza::vendutaDaUnaRiga(qint32 numero)
{
    for (const char* t : {"venmot", "venmo"})
        if (scalar(db_, u"SELECT 1 FROM %1 v JOIN prenotazioni p ON p.codute = v.codute AND p.bannoc = v.annabb "
                        "AND p.bnumer = v.numabb WHERE v.codute = 1 AND v.annabb = 2026 AND v.numabb = :n "
                        "AND (v.idpren = p.id OR v.idpren IS NULL)"_s.arg(QLatin1StringView(t)),
                   {{u"n"_s, numero}})
                .isValid())
            return true;
    return false;
}

void Sequenza::registraCoppia(const QString& mossa, const QString& da, const QString& a)
{
    ++fatte[mossa];
    fatteCoppie.insert(coppia(mossa, da, a));
}

void Sequenza::registraSolo(const QString& mossa, const QHash<qint32, Pren>& prima)
{
    lette_.reset();
    const QHash<qint32, Pren> dopo = prenotazioni();
    for (const Pren& p : prima) {
        const auto it = dopo.constFind(p.numero);
        const QString ora = it == dopo.cend() ? u"-"_s : it->stato;
        if (ora != p.stato) registraCoppia(mossa, p.stato, ora);
    }
}

void Sequenza::registra(const QString& mossa, const QHash<qint32, Pren>& prima, bool ancheUguali)
{
    lette_.reset();
    const QHash<qint32, Pren> dopo = prenotazioni();
    for (const Pren& p : prima) {
        const auto it = dopo.constFind(p.numero);
        const QString ora = it == dopo.cend() ? u"-"_s : it->stato;
        if (ora != p.stato || (ancheUguali && it != dopo.cend())) registraCoppia(mossa, p.stato, ora);
    }
    // Given every reservation before the step: those it made.
    if (!ancheUguali)
        for (const Pren& p : dopo)
            if (!prima.contains(p.numero)) registraCoppia(mossa, u"-"_s, p.stato);
}

QString Sequenza::versoMancante(const QString& mossa, const QString& da, const QStringList& verso)
{
    QStringList manca;
    for (const QString& a : verso)
        if (!fatteCoppie.contains(coppia(mossa, da, a))) manca << a;
    return manca.isEmpty() ? uno(verso) : uno(manca);
}

std::optional<Pren> Sequenza::scegli(const QString& mossa, const QList<Pren>& candidate, const QStringList& verso)
{
    const QStringList a = verso.isEmpty() ? QStringList{u"?"_s} : verso;
    const auto manca = [&](const QString& da) {
        for (const QString& s : a)
            if (!fatteCoppie.contains(coppia(mossa, da, s))) return true;
        return false;
    };
    QList<Pren> mancanti;
    for (const Pren& p : candidate)
        if (manca(p.stato)) mancanti << p;
    da_.clear();
    if (!mancanti.isEmpty() && (mira_ || caso(4) != 0)) return uno(mancanti);
    // A state the move still goes from and no reservation is in: one is made.
    if (mira_) {
        for (const Mossa& m : mosse())
            if (m.nome == mossa)
                for (const QString& da : m.da) {
                    bool c = false;
                    for (const Pren& p : candidate) c = c || p.stato == da;
                    if (!c && da != u"-" && manca(da)) {
                        da_ = da;
                        return std::nullopt;
                    }
                }
    }
    if (candidate.isEmpty()) return std::nullopt;
    return uno(candidate);
}

bool Sequenza::prepara()
{
    if (da_.isEmpty()) return false;
    const QString stato = da_;
    da_.clear();
    return nuova(stato);
}

QStringList Sequenza::coppieMancanti() const
{
    QStringList out;
    for (const Mossa& m : mosse())
        for (const QString& da : m.da)
            for (const QString& a : m.a)
                if ((m.nome != u"codice cambiato" || da == a) && !fatteCoppie.contains(coppia(m.nome, da, a))
                    && !out.contains(m.nome))
                    out << m.nome;
    return out;
}

// ---- The entry window ------------------------------------------------------------

bool Sequenza::nuova(const QString& dato)
{
    if (prenotazioni().size() >= 14 && dato.isEmpty()) return false;
    const QStringList stati{u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s};
    const QString stato = !dato.isEmpty() ? dato
                                          : versoMancante(u"nuova"_s, u"-"_s,
                                                          caso(3) == 0 ? stati : QStringList{u"P"_s, u"P"_s, u"O"_s, u"I"_s});
    const qint32 cliente = 2 + caso(2);
    const QString t = titolo();
    const int copie = 1 + caso(3);
    const QHash<qint32, Pren> prima = prenotazioni();
    const qint32 n = prenota(db_, cliente, t, copie, stato);
    descrizione = u"nuova prenotazione %1 del cliente %2, %3 copie di %4 in \"%5\""_s.arg(n).arg(cliente).arg(copie).arg(
        t.right(3), stato);
    if (n == 0) throw std::runtime_error("prenotazione rifiutata");
    registra(u"nuova"_s, prima);
    return true;
}

bool Sequenza::scheda()
{
    const QStringList verso{u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s};
    const std::optional<Pren> p = scegli(u"scheda"_s, in({u"P"_s, u"O"_s, u"I"_s}), verso);
    if (!p) return prepara();
    const QString a = versoMancante(u"scheda"_s, p->stato, verso);
    const QString t = caso(4) == 0 ? titolo() : p->articoli;
    const int copie = 1 + caso(3);
    const QHash<qint32, Pren> prima{{p->numero, *p}};
    const Reservations::SaveResult r = cambia(db_, p->numero, a, t, copie);
    descrizione = u"scheda %1 da \"%2\" a \"%3\", %4 copie di %5"_s.arg(p->numero).arg(p->stato, a).arg(copie).arg(t.right(3));
    if (r.refusal) throw std::runtime_error(("scheda rifiutata: " + r.refusal->message).toStdString());
    registra(u"scheda"_s, prima, true);
    return true;
}

bool Sequenza::schedaArrivata()
{
    const QList<Pren> arrivate = in({u"A"_s});
    if (arrivate.isEmpty()) return false;
    const Pren p = uno(arrivate);
    // Now and then another state or title, which the save refuses.
    if (caso(3) == 0) {
        const bool altroTitolo = caso(2) == 0;
        QString t = p.articoli;
        while (altroTitolo && t == p.articoli) t = titolo();
        const QString a = altroTitolo ? u"A"_s : uno(QStringList{u"P"_s, u"O"_s, u"I"_s, u"V"_s});
        const Reservations::SaveResult r = cambia(db_, p.numero, a, t, p.quantita);
        descrizione = u"scheda arrivata %1 portata a \"%2\" su %3: rifiutata"_s.arg(p.numero).arg(a, t.right(3));
        if (!r.refusal || r.refusal->message != Reservations::kArrivata)
            throw std::runtime_error("una prenotazione arrivata ha cambiato stato o titolo");
        return true;
    }
    const int copie = 1 + caso(4);
    const QHash<qint32, Pren> prima{{p.numero, p}};
    const Reservations::SaveResult r = cambia(db_, p.numero, u"A"_s, p.articoli, copie);
    descrizione = u"scheda arrivata %1 salvata con %2 copie"_s.arg(p.numero).arg(copie);
    if (r.refusal) throw std::runtime_error(("scheda rifiutata: " + r.refusal->message).toStdString());
    registra(u"scheda arrivata"_s, prima, true);
    return true;
}

bool Sequenza::schedaVenduta()
{
    const QList<Pren> vendute = in({u"V"_s});
    if (vendute.isEmpty()) return false;
    const Pren p = uno(vendute);
    const QHash<qint32, Pren> prima{{p.numero, p}};
    const Reservations::SaveResult r = cambia(db_, p.numero, u"V"_s, p.articoli, 1 + caso(3));
    descrizione = u"scheda venduta %1 salvata"_s.arg(p.numero);
    if (r.refusal) throw std::runtime_error(("scheda rifiutata: " + r.refusal->message).toStdString());
    registra(u"scheda venduta"_s, prima, true);
    return true;
}

bool Sequenza::schedaRiaperta()
{
    const QStringList verso{u"P"_s, u"O"_s, u"A"_s, u"I"_s};
    QList<Pren> libere, dallaCassa;
    for (const Pren& p : in({u"V"_s})) (vendutaDaUnaRiga(p.numero) ? dallaCassa : libere) << p;
    // None sold by hand: one is, as the entry window sells it.
    if (libere.isEmpty() && (dallaCassa.isEmpty() || mira_)) {
        const QList<Pren> altre = in({u"P"_s, u"O"_s, u"I"_s});
        if (altre.isEmpty()) return false;
        const Pren p = uno(altre);
        const QHash<qint32, Pren> prima{{p.numero, p}};
        descrizione = u"scheda %1 da \"%2\" a \"V\""_s.arg(p.numero).arg(p.stato);
        if (const Reservations::SaveResult r = cambia(db_, p.numero, u"V"_s, p.articoli, p.quantita); r.refusal)
            throw std::runtime_error(("scheda rifiutata: " + r.refusal->message).toStdString());
        registra(u"scheda"_s, prima, true);
        return true;
    }
    if (libere.isEmpty() || (!dallaCassa.isEmpty() && caso(3) == 0)) {
        const Pren p = uno(dallaCassa);
        const QString a = uno(verso);
        const Reservations::SaveResult r = cambia(db_, p.numero, a, p.articoli, p.quantita);
        descrizione = u"scheda %1 venduta al banco riaperta in \"%2\": rifiutata"_s.arg(p.numero).arg(a);
        if (!r.refusal || r.refusal->message != Reservations::kVendutaAlBanco)
            throw std::runtime_error("una prenotazione venduta al banco è stata riaperta");
        return true;
    }
    const Pren p = uno(libere);
    const QString a = versoMancante(u"scheda riaperta"_s, u"V"_s, verso);
    const QHash<qint32, Pren> prima = prenotazioni();
    const Reservations::SaveResult r = cambia(db_, p.numero, a, p.articoli, 1 + caso(3));
    descrizione = u"scheda %1 riaperta in \"%2\""_s.arg(p.numero).arg(a);
    if (r.refusal) throw std::runtime_error(("scheda rifiutata: " + r.refusal->message).toStdString());
    registra(u"scheda riaperta"_s, prima);
    return true;
}

bool Sequenza::eliminata()
{
    const std::optional<Pren> p = scegli(u"eliminata"_s, in({u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s}), {u"-"_s});
    if (!p) return prepara();
    const QHash<qint32, Pren> prima = prenotazioni();
    descrizione = u"prenotazione %1 in \"%2\" eliminata"_s.arg(p->numero).arg(p->stato);
    if (!Reservations::remove(db_, {1, 2026, p->numero}).found) throw std::runtime_error("prenotazione non trovata");
    registra(u"eliminata"_s, prima);
    return true;
}

// ---- Supplier orders -------------------------------------------------------------

bool Sequenza::ordinata()
{
    // None waiting to be ordered: one is made when the step goes for its move.
    if (in({u"P"_s}).isEmpty()) return mira_ && nuova(u"P"_s);
    Ordini::Testata t;
    t.rif = Ordini::RifOrdine{1, 2026, 0};
    t.serie = u"OF"_s;
    t.codfor = 1;
    t.dscfornitore = u"MESSAGGERIE LIBRARIE"_s;
    if (const std::optional<Refusal> r = Ordini::creot(db_, clock_, t)) throw std::runtime_error(r->message.toStdString());
    const QHash<qint32, Pren> prima = prenotazioni();
    const Ordini::EsitoRiempimento e = Ordini::solo_pre(db_, clock_, t.rif, 1);
    descrizione = u"ordine %1 riempito dalle prenotazioni: %2 righe"_s.arg(t.rif.numero).arg(e.righe);
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    registra(u"ordinata"_s, prima);
    return true;
}

bool Sequenza::rigaOrdineCancellata()
{
    const QList<QVariantMap> righe = righeOrdine();
    if (righe.isEmpty() || in({u"O"_s}).isEmpty()) return mira_ && ordinata();
    const QVariantMap r = uno(righe);
    const QHash<qint32, Pren> prima = prenotazioni();
    const Ordini::RifOrdine rif{1, 2026, qint32(r.value(u"bnumer"_s).toLongLong())};
    const std::optional<Refusal> no = Ordini::cancellaRiga(db_, rif, qint32(r.value(u"bns"_s).toLongLong()));
    descrizione = u"riga %1 dell'ordine %2 cancellata"_s.arg(r.value(u"bns"_s).toLongLong()).arg(rif.numero);
    if (no) throw std::runtime_error(no->message.toStdString());
    registra(u"riga d'ordine cancellata"_s, prima);
    return true;
}

bool Sequenza::ordineEliminato()
{
    const QList<QVariantMap> righe = righeOrdine();
    if (righe.isEmpty() || in({u"O"_s}).isEmpty()) return mira_ && ordinata();
    const Ordini::RifOrdine rif{1, 2026, qint32(uno(righe).value(u"bnumer"_s).toLongLong())};
    const QHash<qint32, Pren> prima = prenotazioni();
    const std::optional<Refusal> no = Ordini::elimina(db_, rif, u"OF"_s);
    descrizione = u"ordine %1 eliminato"_s.arg(rif.numero);
    if (no) throw std::runtime_error(no->message.toStdString());
    registra(u"ordine eliminato"_s, prima);
    return true;
}

// ---- Loads and their copies ---------------------------------------------------------

bool Sequenza::rigaNuova()
{
    const QList<qint32> numeri = carichi();
    if (numeri.size() >= 4 && caso(3) != 0) return false;
    const qint32 numero = numeri.isEmpty() || caso(3) == 0 ? 0 : uno(numeri);
    const QString t = titolo();
    const int copie = caso(5);
    const Carichi::EsitoRiga e = rigaCarico(db_, clock_, carico(numero), t, copie);
    descrizione = u"carico %1: nuova riga di %2 copie di %3"_s.arg(e.carico.numero).arg(copie).arg(t.right(3));
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    return true;
}

// The load lines whose load gave copies of their title to reservations
// still arrived: a change of them gives some back.
QList<QVariantMap> Sequenza::righeServite()
{
    QList<QVariantMap> out;
    const QList<Pren> arrivate = in({u"A"_s});
    for (const QVariantMap& r : righeCarico())
        for (const Pren& p : arrivate)
            if (p.numor == r.value(u"bnumer"_s).toLongLong() && p.articoli == r.value(u"articoli"_s).toString().trimmed()) {
                out << r;
                break;
            }
    return out;
}

// The load line a step changes or deletes: when it goes for its move, one
// that served reservations still arrived.
std::optional<QVariantMap> Sequenza::rigaDaCambiare()
{
    const QList<QVariantMap> righe = mira_ ? righeServite() : righeCarico();
    if (righe.isEmpty()) return std::nullopt;
    return uno(righe);
}

// A load may refuse a change only for copies it gave that were since sold.
void soloPerLeVendute(const std::optional<Refusal>& no)
{
    if (no && !no->message.startsWith(u"ATTENZIONE !!!! Del testo"_s)) throw std::runtime_error(no->message.toStdString());
}

bool Sequenza::rigaCambiata()
{
    const std::optional<QVariantMap> scelta = rigaDaCambiare();
    // None served yet: copies given first.
    if (!scelta) return mira_ && assegnata();
    const QVariantMap r = *scelta;
    const qint32 numero = qint32(r.value(u"bnumer"_s).toLongLong());
    const qint32 bns = qint32(r.value(u"bns"_s).toLongLong());
    const QString prima = r.value(u"articoli"_s).toString().trimmed();
    const int erano = int(r.value(u"quanci"_s).toDouble());
    const int come = mira_ ? 0 : caso(3);
    // A posted line keeps its title (the editor refuses another).
    const bool postata = r.value(u"bflag1"_s).toString().trimmed() == u"E";
    const QString t = come == 2 && !postata ? titolo() : prima;
    const int copie = come == 0 ? caso(std::max(erano, 1)) : come == 1 ? erano + 1 + caso(2) : caso(5);
    const QHash<qint32, Pren> stati = prenotazioni();
    const Carichi::EsitoRiga e = rigaCarico(db_, clock_, carico(numero), t, copie, bns);
    descrizione = u"carico %1 riga %2: da %3 copie di %4 a %5 copie di %6%7"_s.arg(numero)
                      .arg(bns)
                      .arg(erano)
                      .arg(prima.right(3))
                      .arg(copie)
                      .arg(t.right(3))
                      .arg(e.refusal ? u": rifiutata, "_s + e.refusal->message : QString());
    soloPerLeVendute(e.refusal);
    registra(u"riga del carico"_s, stati);
    return true;
}

bool Sequenza::rigaEliminata()
{
    const std::optional<QVariantMap> scelta = rigaDaCambiare();
    if (!scelta) return mira_ && assegnata();
    const QVariantMap r = *scelta;
    const qint32 numero = qint32(r.value(u"bnumer"_s).toLongLong());
    const QHash<qint32, Pren> stati = prenotazioni();
    const Carichi::EsitoElimina e = Carichi::eliminaRiga(db_, clock_, carico(numero), qint32(r.value(u"bns"_s).toLongLong()));
    descrizione = u"carico %1 riga %2 eliminata%3"_s.arg(numero).arg(r.value(u"bns"_s).toLongLong()).arg(
        e.refusal ? u": rifiutata, "_s + e.refusal->message : QString());
    soloPerLeVendute(e.refusal);
    registra(u"riga del carico eliminata"_s, stati);
    return true;
}

bool Sequenza::caricoEliminato()
{
    QList<qint32> numeri = carichi();
    if (mira_) {
        // A load that served reservations still arrived and gave none since
        // sold; failing one, a sale of such copies is removed first.
        numeri.clear();
        QList<qint32> conVendute;
        for (const QVariantMap& r : righeServite()) {
            const qint32 n = qint32(r.value(u"bnumer"_s).toLongLong());
            if (numeri.contains(n) || conVendute.contains(n)) continue;
            (Carichi::copieVendute(db_, carico(n)) ? conVendute : numeri) << n;
        }
        if (numeri.isEmpty() && !conVendute.isEmpty()) {
            const qint32 n = uno(conVendute);
            for (const QVariantMap& v : righeVendita())
                if (v.value(u"statopren"_s).toString().trimmed() == u"A" && v.value(u"numor"_s).toLongLong() == n)
                    return eliminaRigaVendita(v);
        }
        if (numeri.isEmpty()) return assegnata();
    }
    if (numeri.isEmpty()) return false;
    const qint32 numero = uno(numeri);
    const QHash<qint32, Pren> stati = prenotazioni();
    const Carichi::EsitoEliminazione e = Carichi::eliminaCarico(db_, clock_, carico(numero));
    descrizione = u"carico %1 eliminato%2"_s.arg(numero).arg(e.refusal ? u": rifiutato, "_s + e.refusal->message : QString());
    soloPerLeVendute(e.refusal);
    registra(u"carico eliminato"_s, stati);
    return true;
}

bool Sequenza::caricoConfermato()
{
    QList<qint32> aperti;
    for (Query q = run(db_, u"SELECT h.numero FROM testaof h WHERE h.codutente = 1 AND h.anno = 2026 "
                            "AND COALESCE(h.fl1ts, ' ') <> 'E' AND EXISTS (SELECT 1 FROM ordinif m WHERE "
                            "m.codutente = h.codutente AND m.bannoc = h.anno AND m.bnumer = h.numero) ORDER BY h.numero"_s);
         q.next();)
        aperti << qint32(q.integer(u"numero"_s));
    if (aperti.isEmpty()) return false;
    const qint32 numero = uno(aperti);
    const Carichi::EsitoConferma e = conferma(db_, clock_, carico(numero));
    descrizione = u"carico %1 confermato%2"_s.arg(numero).arg(e.registrato ? QString() : u": "_s + e.messaggio);
    if (!e.registrato) throw std::runtime_error(e.messaggio.toStdString());
    return true;
}

bool Sequenza::assegnata()
{
    // A load line's title and the reservations its window lists: those
    // waiting, and those this window gave copies.
    const QList<QVariantMap> righe = righeCarico();
    QList<std::pair<qint32, Pren>> candidate;
    for (const QVariantMap& r : righe) {
        const qint32 numero = qint32(r.value(u"bnumer"_s).toLongLong());
        const QString t = r.value(u"articoli"_s).toString().trimmed();
        for (const Pren& p : in({u"P"_s, u"O"_s, u"I"_s, u"A"_s}))
            if (p.articoli == t && (p.stato != u"A" || p.numor == numero)) candidate.append({numero, p});
    }
    if (candidate.isEmpty()) return perIlTitolo();
    QList<std::pair<qint32, Pren>> manca;
    for (const auto& c : candidate)
        if (!fatteCoppie.contains(coppia(u"assegnata"_s, c.second.stato, u"A"_s))) manca << c;
    // Copies to give: a load line of the title first, when none is left.
    if (mira_ && caso(2) == 0) {
        bool libera = false;
        for (const auto& c : manca.isEmpty() ? candidate : manca)
            libera = libera || Carichi::copieLibere(db_, carico(c.first), c.second.articoli) > 0;
        if (!libera) return perIlTitolo();
    }
    const auto [numero, p] = manca.isEmpty() || caso(3) == 0 ? uno(candidate) : uno(manca);
    const Carichi::Carico c = carico(numero);
    const qint32 libere = Carichi::copieLibere(db_, c, p.articoli);
    const int copie = 1 + caso(std::max(1, std::min(libere + (p.stato == u"A" ? p.colli : 0), 3)) + 1);
    const QHash<qint32, Pren> prima{{p.numero, p}};
    const Carichi::EsitoAssegna e =
        Carichi::assegna(db_, c, Carichi::Mostrata{2026, p.numero, p.articoli, p.stato}, QString::number(copie), libere);
    descrizione = u"carico %1: %2 copie alla prenotazione %3 in \"%4\" (%5 libere)%6"_s.arg(numero)
                      .arg(copie)
                      .arg(p.numero)
                      .arg(p.stato)
                      .arg(libere)
                      .arg(e.refusal ? u": rifiutata, "_s + e.refusal->message : QString());
    if (e.refusal && e.refusal->message != Carichi::kSuperata) throw std::runtime_error(e.refusal->message.toStdString());
    if (!e.refusal) {
        dalCarico.insert(p.numero, numero);
        registra(u"assegnata"_s, prima, true);
    }
    return true;
}

bool Sequenza::tolta()
{
    QList<std::pair<qint32, Pren>> candidate;
    for (const QVariantMap& r : righeCarico()) {
        const qint32 numero = qint32(r.value(u"bnumer"_s).toLongLong());
        const QString t = r.value(u"articoli"_s).toString().trimmed();
        for (const Pren& p : in({u"P"_s, u"O"_s, u"I"_s, u"A"_s}))
            if (p.articoli == t && (p.stato != u"A" || p.numor == numero)) candidate.append({numero, p});
    }
    if (candidate.isEmpty()) return perIlTitolo();
    QList<std::pair<qint32, Pren>> manca;
    for (const auto& c : candidate)
        if (!fatteCoppie.contains(coppia(u"tolta"_s, c.second.stato, u"O"_s))) manca << c;
    // One to take back from arrived: copies given first.
    if (mira_ && manca.isEmpty() && !fatteCoppie.contains(coppia(u"tolta"_s, u"A"_s, u"O"_s))) return assegnata();
    const auto [numero, p] = manca.isEmpty() || caso(3) == 0 ? uno(candidate) : uno(manca);
    const QHash<qint32, Pren> prima{{p.numero, p}};
    const Carichi::EsitoToglie e = Carichi::toglie(db_, carico(numero), Carichi::Mostrata{2026, p.numero, p.articoli, p.stato});
    descrizione = u"carico %1: prenotazione %2 in \"%3\" tolta"_s.arg(numero).arg(p.numero).arg(p.stato);
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    registra(u"tolta"_s, prima, true);
    return true;
}

// A load line of a waiting reservation's title, with copies to give.
bool Sequenza::perIlTitolo()
{
    const QList<Pren> attesa = in({u"P"_s, u"O"_s, u"I"_s});
    if (attesa.isEmpty()) return nuova();
    const Pren p = uno(attesa);
    const QList<qint32> numeri = carichi();
    const qint32 numero = numeri.isEmpty() || caso(2) == 0 ? 0 : uno(numeri);
    const int copie = 1 + caso(4);
    const Carichi::EsitoRiga e = rigaCarico(db_, clock_, carico(numero), p.articoli, copie);
    descrizione = u"carico %1: nuova riga di %2 copie di %3"_s.arg(e.carico.numero).arg(copie).arg(p.articoli.right(3));
    if (e.refusal) throw std::runtime_error(e.refusal->message.toStdString());
    return true;
}

// ---- The counter -------------------------------------------------------------------

bool Sequenza::venduta(Vendita via)
{
    const QStringList stati = via == Vendita::PerNumero || via == Vendita::ColTitolo
                                  ? QStringList{u"A"_s, u"I"_s}
                                  : QStringList{u"P"_s, u"O"_s, u"A"_s, u"I"_s};
    const QString mossa = u"venduta "_s + QString::fromUtf8(nome(via));
    const std::optional<Pren> p = scegli(mossa, in(stati), {u"V"_s});
    if (!p) return prepara();
    const QList<qint32> aperte = vendite();
    const qint32 vendita = aperte.isEmpty() || caso(2) == 0 ? 0 : uno(aperte);
    const QHash<qint32, Pren> prima = prenotazioni();
    const Venduta v = vendi(db_, via, p->numero, p->codcliente, p->articoli, vendita);
    descrizione = u"prenotazione %1 in \"%2\" venduta %3 nella vendita %4"_s.arg(p->numero)
                      .arg(p->stato, QString::fromUtf8(nome(via)))
                      .arg(v.chiave.numero);
    if (!v.fatto && via != Vendita::ColTitolo) throw std::runtime_error("vendita rifiutata");
    registra(mossa, prima);
    return true;
}

bool Sequenza::quantitaCambiata()
{
    const QList<QVariantMap> righe = righeVendita();
    if (righe.isEmpty()) return false;
    const QVariantMap r = uno(righe);
    const qint32 q = -1 + caso(5);
    const Sales::SaleKey chiave{1, 2026, qint32(r.value(u"bnumer"_s).toLongLong())};
    const QHash<qint32, Pren> prima = prenotazioni();
    const Sales::EsitoVariazione e =
        Sales::cambiaQuantita(db_, kGiorno, chiave, qint32(r.value(u"bns"_s).toLongLong()), q, kOra);
    descrizione = u"vendita %1 riga %2: quantità da %3 a %4"_s.arg(chiave.numero)
                      .arg(r.value(u"bns"_s).toLongLong())
                      .arg(r.value(u"quantita"_s).toLongLong())
                      .arg(q);
    if (e.esito != Sales::EsitoVariazione::Esito::Fatto) throw std::runtime_error("quantità non cambiata");
    const qint32 numabb = qint32(r.value(u"numabb"_s).toLongLong());
    QHash<qint32, Pren> sua;
    if (prima.contains(numabb)) sua.insert(numabb, prima.value(numabb));
    registra(u"quantità cambiata"_s, sua, true);
    return true;
}

// The day's lines whose removal gives their reservation back to a state
// `mossa` has not given one back to yet; when the step goes for its move
// and there is none, a reservation in such a state is sold first.
std::optional<QVariantMap> Sequenza::rigaDaTogliere(const QString& mossa)
{
    const QList<QVariantMap> righe = righeVendita();
    QList<QVariantMap> manca;
    QStringList stati;
    for (const QString& st : {u"P"_s, u"O"_s, u"A"_s, u"I"_s})
        if (!fatteCoppie.contains(coppia(mossa, u"V"_s, st))) stati << st;
    for (const QVariantMap& r : righe)
        if (stati.contains(r.value(u"statopren"_s).toString().trimmed())) manca << r;
    if (!manca.isEmpty() && (mira_ || caso(2) == 0)) return uno(manca);
    if (mira_ && !stati.isEmpty()) {
        const QList<Pren> daVendere = in(stati);
        vendiPrima_ = true;
        if (!daVendere.isEmpty()) {
            const Pren p = uno(daVendere);
            const Venduta v = vendi(db_, Vendita::DallaScelta, p.numero, p.codcliente, p.articoli, 0);
            descrizione = u"prenotazione %1 in \"%2\" venduta dalla scelta nella vendita %3"_s.arg(p.numero).arg(p.stato).arg(
                v.chiave.numero);
            if (!v.fatto) throw std::runtime_error("vendita rifiutata");
            registraSolo(u"venduta dalla scelta"_s, {{p.numero, p}});
            return std::nullopt;
        }
        const QString st = uno(stati);
        if (st != u"A" && nuova(st)) return std::nullopt;
        vendiPrima_ = false;
    }
    if (righe.isEmpty()) return std::nullopt;
    return uno(righe);
}

bool Sequenza::rigaVenditaEliminata()
{
    vendiPrima_ = false;
    const std::optional<QVariantMap> scelta = rigaDaTogliere(u"riga di vendita eliminata"_s);
    if (!scelta) return vendiPrima_;
    return eliminaRigaVendita(*scelta);
}

// A sale line removed: the reservation it sold back to the state it found.
bool Sequenza::eliminaRigaVendita(const QVariantMap& r)
{
    const Sales::SaleKey chiave{1, 2026, qint32(r.value(u"bnumer"_s).toLongLong())};
    const QHash<qint32, Pren> prima = prenotazioni();
    const Sales::EsitoVariazione e = Sales::eliminaRiga(db_, kGiorno, chiave, qint32(r.value(u"bns"_s).toLongLong()));
    descrizione = u"vendita %1 riga %2 eliminata"_s.arg(chiave.numero).arg(r.value(u"bns"_s).toLongLong());
    if (e.esito != Sales::EsitoVariazione::Esito::Fatto) throw std::runtime_error("riga non eliminata");
    registra(u"riga di vendita eliminata"_s, prima);
    return true;
}

bool Sequenza::venditaEliminata()
{
    vendiPrima_ = false;
    const std::optional<QVariantMap> scelta = rigaDaTogliere(u"vendita eliminata"_s);
    if (!scelta) return vendiPrima_;
    const Sales::SaleKey chiave{1, 2026, qint32(scelta->value(u"bnumer"_s).toLongLong())};
    const QHash<qint32, Pren> prima = prenotazioni();
    const Sales::EsitoVariazione e = Sales::eliminaVendita(db_, kGiorno, chiave);
    descrizione = u"vendita %1 eliminata"_s.arg(chiave.numero);
    if (e.esito != Sales::EsitoVariazione::Esito::Fatto) throw std::runtime_error("vendita non eliminata");
    registra(u"vendita eliminata"_s, prima);
    return true;
}

// ---- The catalogue ----------------------------------------------------------------

bool Sequenza::codiceNuovo()
{
    const QHash<qint32, Pren> tutte = prenotazioni();
    if (tutte.isEmpty()) return false;
    int i = caso(int(codici_.size()));
    // The states the move still needs a title with a reservation in.
    QStringList stati;
    for (const QString& st : {u"P"_s, u"O"_s, u"A"_s, u"I"_s, u"V"_s})
        if (!fatteCoppie.contains(coppia(u"codice cambiato"_s, st, st))) stati << st;
    if (mira_ && !stati.isEmpty()) {
        QList<int> titoli;
        for (const Pren& p : in(stati)) titoli << int(codici_.indexOf(p.articoli));
        titoli.removeAll(-1);
        if (titoli.isEmpty()) return nuova(uno(stati));
        i = uno(titoli);
    }
    // Each title has two codes and takes the other.
    const QString prima = codici_[i];
    const QString dopo = prima == kTitoli[i] ? kTitoli[i].left(12) + u"X"_s : kTitoli[i];
    const Titles::CambioCodice e = Titles::cambiaCodice(db_, prima, dopo, {});
    descrizione = u"codice %1 cambiato in %2"_s.arg(prima, dopo);
    if (e.esito != Titles::CambioCodice::Esito::Fatto) throw std::runtime_error("codice non cambiato");
    codici_[i] = dopo;
    codiceCambiato = true;
    codicePrima = prima;
    codiceDopo = dopo;
    QHash<qint32, Pren> sue;
    for (const Pren& p : tutte)
        if (p.articoli == prima) sue.insert(p.numero, p);
    registra(u"codice cambiato"_s, sue, true);
    return true;
}

void Sequenza::passo(bool soloMancanti)
{
    lette_.reset();
    descrizione.clear();
    codiceCambiato = false;
    using Step = std::pair<QString, std::function<bool()>>;
    const QList<Step> passi{
        {u"nuova"_s, [this] { return nuova(); }},
        {u"scheda"_s, [this] { return scheda(); }},
        {u"scheda arrivata"_s, [this] { return schedaArrivata(); }},
        {u"scheda venduta"_s, [this] { return schedaVenduta(); }},
        {u"scheda riaperta"_s, [this] { return schedaRiaperta(); }},
        {u"eliminata"_s, [this] { return eliminata(); }},
        {u"ordinata"_s, [this] { return ordinata(); }},
        {u"riga d'ordine cancellata"_s, [this] { return rigaOrdineCancellata(); }},
        {u"ordine eliminato"_s, [this] { return ordineEliminato(); }},
        {u"assegnata"_s, [this] { return assegnata(); }},
        {u"tolta"_s, [this] { return tolta(); }},
        {u"riga del carico"_s, [this] { return rigaCambiata(); }},
        {u"riga del carico eliminata"_s, [this] { return rigaEliminata(); }},
        {u"carico eliminato"_s, [this] { return caricoEliminato(); }},
        {u"venduta per numero"_s, [this] { return venduta(Vendita::PerNumero); }},
        {u"venduta dalla scelta"_s, [this] { return venduta(Vendita::DallaScelta); }},
        {u"venduta dall'elenco"_s, [this] { return venduta(Vendita::DallElenco); }},
        {u"venduta col titolo"_s, [this] { return venduta(Vendita::ColTitolo); }},
        {u"quantità cambiata"_s, [this] { return quantitaCambiata(); }},
        {u"riga di vendita eliminata"_s, [this] { return rigaVenditaEliminata(); }},
        {u"vendita eliminata"_s, [this] { return venditaEliminata(); }},
        {u"codice cambiato"_s, [this] { return codiceNuovo(); }},
    };
    // What brings the rest within reach: reservations waiting and copies arrived.
    const QList<Step> preparazione{
        {u"nuova"_s, [this] { return nuova(); }},
        {u"riga nuova"_s, [this] { return rigaNuova(); }},
        {u"assegnata"_s, [this] { return assegnata(); }},
        {u"venduta dalla scelta"_s, [this] { return venduta(Vendita::DallaScelta); }},
    };
    QList<int> ordine;
    // The moves not made yet; once all are, those with pairs of states not made.
    QStringList manca = mancanti();
    if (manca.isEmpty()) manca = coppieMancanti();
    // Most steps go for a move not made yet; the others anywhere.
    mira_ = soloMancanti || (!manca.isEmpty() && caso(3) != 0);
    for (int i = 0; i < passi.size(); ++i)
        if ((!mira_ || manca.contains(passi[i].first)) && (cambiaCodici_ || passi[i].first != u"codice cambiato"))
            ordine << i;
    for (int i = int(ordine.size()) - 1; i > 0; --i) std::swap(ordine[i], ordine[caso(i + 1)]);
    // A new load line now and then, as a shop enters its loads.
    if (!soloMancanti && caso(6) == 0 && rigaNuova()) return;
    // And confirms one now and then: its copies posted, its reservations keep them.
    if (!soloMancanti && caso(10) == 0 && caricoConfermato()) return;
    for (int i : ordine)
        if (passi[i].second()) return;
    mira_ = false;
    for (int i : {1, 0, 2, 3})
        if (preparazione[i].second()) return;
    descrizione = u"nessun passo possibile"_s;
}

// What disagrees with the rules after a step, one line each.
QStringList controlla(Database& db, const Sequenza& s, const FigureCheck& figure)
{
    QStringList male;
    for (const QString& t : s.codici()) {
        Query q = run(db, u"SELECT qpreno, (SELECT COALESCE(SUM(quantita), 0) FROM prenotazioni WHERE articoli = :c "
                          "AND bflag1 IN ("_s + kStatiPrenotati + u")) FROM articoli WHERE codart = :c"_s,
                      {{u"c"_s, t}});
        if (q.next() && q.value(0).toLongLong() != q.value(1).toLongLong())
            male << u"%1: copie prenotate %2, le prenotazioni ne tengono %3"_s.arg(t).arg(q.value(0).toLongLong()).arg(
                q.value(1).toLongLong());
        const QHash<FigureCheck::Load, qint64> libere = FigureCheck::freeCopiesOf(db, t, qint16(1));
        for (auto it = libere.cbegin(); it != libere.cend(); ++it) {
            const qint64 regola = it.value();
            const qint32 programma = Carichi::copieLibere(db, carico(it.key().number), t);
            if (regola < 0) male << u"%1, carico %2: %3 copie libere"_s.arg(t).arg(it.key().number).arg(regola);
            if (regola != programma)
                male << u"%1, carico %2: il programma conta %3 copie libere, la regola %4"_s.arg(t).arg(it.key().number).arg(
                    programma).arg(regola);
        }
    }
    // Each load's notices: exactly the reservations it gave copies and that hold them.
    QSet<qint32> carichi;
    for (Query q = run(db, u"SELECT numero FROM testaof WHERE codutente = 1 AND anno = 2026 UNION "
                           "SELECT numor FROM prenotazioni WHERE codute = 1 AND numor IS NOT NULL AND numor <> 0"_s);
         q.next();)
        carichi.insert(qint32(q.value(0).toLongLong()));
    QHash<qint32, QString> stati, clienti;
    for (Query q = run(db, u"SELECT bnumer, bflag1, dsccliente FROM prenotazioni WHERE codute = 1 AND bannoc = 2026"_s); q.next();) {
        stati.insert(qint32(q.integer(u"bnumer"_s)), q.text(u"bflag1"_s).trimmed());
        clienti.insert(qint32(q.integer(u"bnumer"_s)), q.text(u"dsccliente"_s).trimmed());
    }
    for (qint32 c : carichi) {
        QStringList avvisi, attesi;
        for (const Carichi::AvvisoArrivo& a : Carichi::avvisiCarico(db, 1, 2026, c)) {
            avvisi << a.dsccliente.toString().trimmed();
            if (a.colli.toLongLong() <= 0) male << u"carico %1: avviso a %2 senza copie"_s.arg(c).arg(avvisi.last());
        }
        for (auto it = s.dalCarico.cbegin(); it != s.dalCarico.cend(); ++it)
            if (it.value() == c && stati.value(it.key()) == u"A") attesi << clienti.value(it.key());
        avvisi.sort();
        attesi.sort();
        if (avvisi != attesi)
            male << u"carico %1: avvisi a %2, copie date a %3"_s.arg(c).arg(avvisi.join(u", "_s), attesi.join(u", "_s));
    }
    male << figure.check(db);
    return male;
}

// The reservations that no longer hold copies a load gave them leave the
// oracle: all but those arrived, or sold while they held them.
void aggiorna(Database& db, Sequenza& s)
{
    QHash<qint32, QString> stati;
    for (Query q = run(db, u"SELECT bnumer, bflag1 FROM prenotazioni WHERE codute = 1 AND bannoc = 2026"_s); q.next();)
        stati.insert(qint32(q.integer(u"bnumer"_s)), q.text(u"bflag1"_s).trimmed());
    for (auto it = s.dalCarico.begin(); it != s.dalCarico.end();) {
        const QString st = stati.value(it.key(), u"-"_s);
        if (st == u"A" || st == u"V") ++it;
        else it = s.dalCarico.erase(it);
    }
}

// The shop every sequence starts from, filled once a process and copied.
TestInstallation::Filling arrivi()
{
    return TestInstallation::Filling::ofData(u"arrivi"_s, fillArrivals);
}

// The moves of src/reservations/README.md's table, by the names in its first column.
QStringList mosseDelReadme()
{
    QFile f(qEnvironmentVariable("QUILLMAR_FIXTURES") + u"/../../src/reservations/README.md"_s);
    if (!f.open(QIODevice::ReadOnly)) return {u"(README non letto: "_s + f.fileName() + u")"_s};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype start = text.indexOf(u"## Table of state moves"_s);
    QStringList out;
    static const QRegularExpression row(u"^\\| `([^`]+)` \\|"_s, QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text.mid(start)); it.hasNext();) out << it.next().captured(1);
    return out;
}

} // namespace

class TestReservationSequences : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void everyPairMade();
    void tableIsTheReadmes();
    void codeChangeLeavesEveryFigure_data();
    void codeChangeLeavesEveryFigure();

private:
    QSet<QString> coppie_;   // over the seeds run
    int semi_ = 0;
};

void TestReservationSequences::sequences_data()
{
    QTest::addColumn<quint32>("seed");
    const bool lenti = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const quint32 quanti = lenti ? 30 : 5;
    for (quint32 s = 1; s <= quanti; ++s) QTest::addRow("seme %u", s) << s;
}

void TestReservationSequences::sequences()
{
    QFETCH(quint32, seed);
    TestInstallation inst(App::companySchema(), arrivi());
    if (!inst.skipReason().isEmpty()) QSKIP(qPrintable(inst.skipReason()));
    Database& db = inst.db();
    Sequenza sequenza(db, seed);
    std::optional<FigureCheck> figure;
    figure.emplace(db, sequenza.codici(), qint16(1));
    QStringList passi;
    for (int n = 1; n <= kPassiMassimi; ++n) {
        // Past the steps of the seed: only while a move, or a pair of
        // states of one, was not made yet.
        const bool oltre = n > kPassi;
        if (oltre && sequenza.mancanti().isEmpty() && sequenza.coppieMancanti().isEmpty()) break;
        try {
            sequenza.passo(oltre);
        } catch (const DbError& e) {
            passi << u"%1. %2"_s.arg(n).arg(sequenza.descrizione);
            QFAIL(qPrintable(u"seme %1, passo %2: errore del database %3\n%4"_s.arg(seed).arg(n).arg(e.fullText(),
                                                                                                passi.join(u'\n'))));
        } catch (const std::exception& e) {
            passi << u"%1. %2"_s.arg(n).arg(sequenza.descrizione);
            QFAIL(qPrintable(u"seme %1, passo %2: %3\npassi:\n%4"_s.arg(seed).arg(n).arg(QString::fromUtf8(e.what()),
                                                                                     passi.join(u'\n'))));
        }
        passi << u"%1. %2"_s.arg(n).arg(sequenza.descrizione);
        if (sequenza.codiceCambiato) figure->follow(sequenza.codicePrima, sequenza.codiceDopo);
        aggiorna(db, sequenza);
        const QStringList male = controlla(db, sequenza, *figure);
        if (!male.isEmpty())
            QFAIL(qPrintable(u"seme %1, passo %2: %3\npassi:\n%4"_s.arg(seed).arg(n).arg(male.join(u"\n"_s),
                                                                                   passi.join(u'\n'))));
    }
    // QFAIL, not QVERIFY2: it prints the steps whole.
    if (!sequenza.mancanti().isEmpty())
        QFAIL(qPrintable(u"seme %1: mai fatte %2\npassi:\n%3"_s.arg(seed).arg(sequenza.mancanti().join(u", "_s),
                                                                         passi.join(u'\n'))));
    qInfo("seme %u: %d passi, %d coppie di stati fatte su %d", seed, int(passi.size()), int(sequenza.fatteCoppie.size()),
          int(coppie().size()));
    coppie_.unite(sequenza.fatteCoppie);
    ++semi_;
}

// Over the seeds, every pair of states each move may make was made, and no
// move made a pair the table does not give it.
void TestReservationSequences::everyPairMade()
{
    if (semi_ < 5) QSKIP("meno di cinque semi eseguiti");
    const QStringList tutte = coppie();
    QStringList mai, fuori;
    for (const QString& c : tutte)
        if (!coppie_.contains(c)) mai << c;
    for (const QString& c : coppie_)
        if (!tutte.contains(c)) fuori << c;
    QVERIFY2(fuori.isEmpty(), qPrintable(u"fuori dalla tabella: "_s + fuori.join(u"; "_s)));
    QVERIFY2(mai.isEmpty(), qPrintable(u"mai fatte in %1 semi: %2"_s.arg(semi_).arg(mai.join(u"; "_s))));
}

// The test's table of moves is the README's, row by row.
void TestReservationSequences::tableIsTheReadmes()
{
    QStringList nostre;
    for (const Mossa& m : mosse()) nostre << m.nome;
    QCOMPARE(mosseDelReadme(), nostre);
}

void TestReservationSequences::codeChangeLeavesEveryFigure_data()
{
    QTest::addColumn<quint32>("seed");
    const bool lenti = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const quint32 quanti = lenti ? 20 : 3;
    for (quint32 s = 1; s <= quanti; ++s) QTest::addRow("seme %u", s) << s;
}

// One history of reservations, loads (confirmed among them) and sales in two
// companies, the code of one title changed in the first at a step the seed
// chooses (the sequences' own code changes left out): after every step both
// hold the same figures (tests/support/codefigures.h), every one of them
// right after the change, every twentieth step and at the end.
void TestReservationSequences::codeChangeLeavesEveryFigure()
{
    QFETCH(quint32, seed);
    TestInstallation cambiata(App::companySchema(), arrivi()), uguale(App::companySchema(), arrivi());
    if (!cambiata.skipReason().isEmpty()) QSKIP(qPrintable(cambiata.skipReason()));
    Sequenza a(cambiata.db(), seed, false), b(uguale.db(), seed, false);
    const FigureCheck figura(cambiata.db(), kTitoli, qint16(1));
    // Each step with the oracle of the loads' notices brought up to date.
    const auto storia = [](Sequenza* s, Database* db) {
        return CodeFigures::History{[s, db] {
                                        s->passo(false);
                                        aggiorna(*db, *s);
                                    },
                                    [s] { return s->descrizione; }, [s] { return s->codici(); }};
    };
    const QString male = CodeFigures::TwoHistories(cambiata.db(), uguale.db(), seed, kPassi, kTitoli, kOggi)
                             .run(storia(&a, &cambiata.db()), [&](const QString& prima, const QString& dopo) {
                                 a.rinomina(prima, dopo);
                             }, storia(&b, &uguale.db()), [&] { return controlla(cambiata.db(), a, figura); });
    if (!male.isEmpty()) QFAIL(qPrintable(male));
}

QTEST_GUILESS_MAIN(TestReservationSequences)
#include "tst_sequences.moc"
