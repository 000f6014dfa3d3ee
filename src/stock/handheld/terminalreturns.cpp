/*
 * Turns the records of a handheld terminal's file into returns to distributors. importa reads and
 * checks the records into memory before a transaction is opened, then pairs them with their
 * catalogue data through Titoli. The resulting lines are sorted by distributor and publisher, and
 * one loop over them takes a number and writes a header at each change of distributor, followed by
 * the lines. The sort must come before that loop, which compares a line just with the group in
 * progress. Refusals leave importa ahead of the commit.
 */
#include "stock/handheld/terminalreturns.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "core/clock.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "db/transaction.h"
#include "stock/handheld/terminalfile.h"
#include "stock/handheld/terminaltitle.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Stock::ResiTerminale {

QString fileVuoto(const QString& file)
{
    return u"ATTENZIONE !!! Il file "_s + file + u" non contiene dati: nessun reso creato ..."_s;
}

QString numeroUsato(qint16 anno, qint32 numero)
{
    return u"ATTENZIONE !!! Il reso "_s + kSerie + u" numero "_s + QString::number(numero) + u" dell'anno "_s
        + QString::number(anno) + u" esiste già: nessun reso creato ..."_s;
}

namespace {

constexpr qint32 kBarraMassima = 1200;

// What a return line needs from the catalogue. The initial values are the ones written for a code
// the catalogue does not hold, so such a record still becomes a line.
struct Titolo {
    bool trovato = false;
    QString codice;   // the line's title code
    QString descrizione = kNonTrovato;
    QString distrib = kNessunDistributore;
    QString editore = u"."_s;
    QString iva = u"51"_s;
    QString unita = u" "_s;
    Currency prezzo;
};

class Titoli {
public:
    explicit Titoli(Database& db) : cerca_(db, u"desart, ivart, umart, costo, distrib, editore"_s) {}
    // The title of a record, by the code as read, then by the title code
    // (its first 12 characters), which names the line when neither is in
    // the catalogue.
    Titolo cerca(const Stock::Terminale::LetturaTitolo& r)
    {
        // Misses are kept as well as hits, so a code repeated in the file is searched in the
        // catalogue once.
        auto it = visti_.constFind(r.codice);
        if (it != visti_.constEnd()) return *it;
        Titolo t;
        t.codice = r.titolo;
        if (const std::optional<QString> trovato = cerca_.cerca(r.codice)) {
            // riga() shows the row of the shared query, which a later search replaces, so the
            // fields are copied into t here.
            const Query& q = cerca_.riga();
            t.trovato = true;
            t.codice = *trovato;
            t.descrizione = q.text(u"desart"_s).left(30);
            // The name decides the grouping and is searched in distributori, so padding must not
            // make two names of one. A title with a blank distributor joins the group of the
            // titles not found.
            const QString d = rightTrimmed(q.text(u"distrib"_s));
            t.distrib = d.isEmpty() ? kNessunDistributore : d;
            t.editore = rightTrimmed(q.text(u"editore"_s));
            t.iva = q.text(u"ivart"_s).trimmed();
            t.unita = q.text(u"umart"_s).left(2);
            // Rounded before the line total is worked out, so the total comes from the same price
            // the line shows.
            t.prezzo = q.currency(u"costo"_s).rounded(2);
        }
        visti_.insert(r.codice, t);
        return t;
    }

private:
    Stock::Terminale::CercaTitolo cerca_;
    QHash<QString, Titolo> visti_;
};

struct Riga {
    qint32 quantita = 0;
    Titolo titolo;
};

// Keeps the bar within its range: a long file fills it and it stays full.
struct Avanzamento {
    const Barra& barra;
    qint32 passo = 0;
    qint32 posizione = 0;
    void avanza()
    {
        // With a step of 7 the position reaches 1197, then 1200, and stays there.
        posizione = std::min(kBarraMassima, posizione + passo);
        if (barra) barra(posizione);
    }
};

// The code of the distributor with this name: the lowest one when several share it, 0 when none
// has it. The return is written in either case.
qint32 distributore(Query& q, const QString& nome)
{
    q.bind({{u"n"_s, nome}}).exec();
    return q.next() ? q.integer(u"coddistrib"_s) : 0;
}

} // namespace

Esito importa(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, const Barra& barra)
{
    Esito e;
    if (codutente == 0) {
        e.refusal = Refusal{{}, kAziendaMancante};
        return e;
    }
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        e.fileMancante = true;
        e.refusal = Refusal{{}, kFileNonEsiste, Msg::Ok};
        return e;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    const QString nome = QDir::toNativeSeparators(percorso);
    const Stock::Terminale::FileLetto file = Stock::Terminale::leggiFile(bytes, Stock::Terminale::kLarghezzaMeteor, nome);
    if (file.errore) {
        e.refusal = Refusal{{}, file.errore->messaggio()};
        return e;
    }
    // Blank lines are no records: a file of nothing else holds no data.
    const QList<Stock::Terminale::Record>& record = file.record;
    if (record.isEmpty()) {
        e.refusal = Refusal{{}, fileVuoto(nome), Msg::Ok};
        return e;
    }
    QList<Stock::Terminale::LetturaTitolo> letti;
    letti.reserve(record.size());
    // The first record in error ends the import here, before the transaction exists, so there is
    // nothing to undo.
    for (const Stock::Terminale::Record& r : record) {
        // A return line keeps whole copies: a quantity with decimals is refused.
        Stock::Terminale::LetturaTitolo t = Stock::Terminale::titoloMeteor(r, nome, Stock::Terminale::Copie::Intere);
        if (t.errore) {
            e.refusal = Refusal{{}, t.errore->messaggio()};
            return e;
        }
        letti.append(std::move(t));
    }

    // The date is read once, so the header's date and the year used for numbering agree even if
    // midnight passes during the run.
    const QDate oggi = clock.today();
    e.anno = qint16(oggi.year());
    Avanzamento bar{barra, Stock::Terminale::passoAvanzamento(record.size())};

    Transaction tx(db);
    Titoli titoli(db);
    QList<Riga> righe;
    righe.reserve(letti.size());
    for (const Stock::Terminale::LetturaTitolo& l : letti) {
        bar.avanza();
        // Currency counts in units of 1/Scale, so 3 copies arrive as 3 * Scale units and the
        // division gives back 3. Nothing is cut off, because quantities with decimals were refused
        // above.
        const qint64 q = l.quantita.units() / Currency::Scale;
        righe.append({qint32(q), titoli.cerca(l)});
    }
    // Brings the lines of one distributor together. Without it a distributor met again further
    // down the file would get a second return.
    std::stable_sort(righe.begin(), righe.end(), [](const Riga& a, const Riga& b) {
        if (a.titolo.distrib != b.titolo.distrib) return a.titolo.distrib < b.titolo.distrib;
        return a.titolo.editore < b.titolo.editore;
    });

    // The first pass moved the bar during the catalogue search; the writing pass fills it again
    // from the start.
    bar.posizione = 0;
    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{codutente, kSerie, e.anno};
    Query perNome(db, u"SELECT coddistrib FROM distributori WHERE dscdistrib = :n ORDER BY coddistrib"_s);
    Query esiste(db, u"SELECT COUNT(*) AS n FROM reste WHERE codutente = :u AND codtipdoc = :s AND anno = :a "
                     "AND numero = :n"_s);
    Query riga(db, u"INSERT INTO resmo (bannoc, codute, bnumer, articoli, codtipdoc, bns, eanrig, imballo, prezzo, "
                   "quantita, desfor, colli, descrizione, iva, unitam, totrig) VALUES (:anno, :u, :n, :art, :s, :bns, "
                   ":ean, 1, :prezzo, :q, :desfor, :colli, :descr, :iva, :um, :tot)"_s);
    QString corrente;
    qint32 numero = 0;
    int bns = 0;
    for (const Riga& r : righe) {
        if (numero == 0 || r.titolo.distrib != corrente) {
            corrente = r.titolo.distrib;
            const std::optional<qint32> n = counters.take(key);
            if (!n) {
                e.refusal = Refusal{{}, counters.missingMessage(key)};
                // Returns of earlier distributors may already be in the list. They are dropped
                // with the uncommitted transaction, so the result must not name them.
                e.numeri.clear();
                return e;
            }
            esiste.bind({{u"u"_s, codutente}, {u"s"_s, kSerie}, {u"a"_s, e.anno}, {u"n"_s, *n}}).exec();
            if (esiste.next() && esiste.integer(u"n"_s) > 0) {
                e.refusal = Refusal{{}, numeroUsato(e.anno, *n)};
                e.numeri.clear();
                return e;
            }
            numero = *n;
            insertRow(db, u"reste"_s,
                      {{u"anno"_s, e.anno}, {u"numero"_s, numero}, {u"codutente"_s, codutente},
                       {u"codtipdoc"_s, kSerie}, {u"dataor"_s, oggi}, {u"dsccliente"_s, corrente},
                       {u"cliente"_s, distributore(perNome, corrente)}, {u"codsede"_s, 0},
                       {u"dscsede"_s, u"."_s}, {u"regis"_s, QString(u""_s)}, {u"commesso"_s, 0},
                       {u"codlis"_s, u"01"_s}, {u"tipodoc"_s, kTipo}, {u"agente"_s, 0}, {u"causa"_s, u"Reso"_s},
                       {u"scontrino"_s, u"."_s}, {u"bolli"_s, 0}});
            e.numeri.append(numero);
        }
        bar.avanza();
        ++bns;
        const Currency totale = importoRiga(r.titolo.prezzo, r.quantita, 0);
        riga.bind({{u"anno"_s, e.anno}, {u"u"_s, codutente}, {u"n"_s, numero}, {u"art"_s, r.titolo.codice}, {u"ean"_s, r.titolo.codice}, {u"colli"_s, r.quantita},
                   {u"s"_s, kSerie}, {u"bns"_s, bns}, {u"prezzo"_s, qlonglong(r.titolo.prezzo.units())},
                   {u"q"_s, r.quantita}, {u"desfor"_s, r.titolo.editore}, {u"descr"_s, r.titolo.descrizione},
                   {u"iva"_s, r.titolo.iva}, {u"um"_s, r.titolo.unita}, {u"tot"_s, qlonglong(totale.units())}})
            .exec();
    }
    e.righe = bns;
    // The headers, lines and counter steps become permanent together here; both refusals in the
    // loop return before this point.
    tx.commit();
    return e;
}

} // namespace Stock::ResiTerminale
