/*
 * Turns a terminal's file into one inventory document, with a head in `invte` and one row in
 * `invmo` per counted record. Both imports first run `leggi`, which checks the whole file before
 * any write, then open a transaction, settle the number, write the head, look up each title
 * through `Titoli` and send the rows through `Righe`. They differ in the number: METEOR takes the
 * next one from its counter, while PDT3100 is given one and raises the counter to it. `Righe`
 * holds rows back, so `chiudi` must run before the commit. Every refusal inside the transaction
 * returns before that commit.
 */
#include "stock/handheld/terminalinventory.h"

#include "common/counters.h"
#include "core/clock.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/inventory.h"
#include "stock/handheld/terminalfile.h"
#include "stock/handheld/terminaltitle.h"

#include <QDir>
#include <QFile>
#include <QHash>

using namespace Qt::StringLiterals;

namespace Stock::InventarioTerminale {

QString nessunaQuantita(const QString& file)
{
    return u"ATTENZIONE !!! Il file "_s + file + u" non contiene quantità da acquisire: nessun inventario creato ..."_s;
}

QString fileMancante(const QString& file)
{
    return u"ATTENZIONE !!! File "_s + file + u" non presente ..."_s;
}

namespace {

// The counted records of a file, or the first malformed one.
struct Lettura {
    QList<Stock::Terminale::LetturaTitolo> contati;
    // Runs parallel to `contati`: the same index gives the same record, so both are appended
    // together.
    QList<QString> testi;   // each counted record's text, for the window
    qint64 righe = 0;       // every line of the file
    std::optional<Refusal> refusal;
    bool fileMancante = false;
};

// The layout comes in as a width and the function that reads its fields, which lets both terminals
// share this path. It stops at the first problem, and a caller must look at `refusal` before using
// `contati`, which may hold the records read before the malformed one.
Lettura leggi(const QString& percorso, int larghezza,
              Stock::Terminale::LetturaTitolo (*campi)(const Stock::Terminale::Record&, const QString&), const QString& mancante)
{
    Lettura l;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        // Set for any failure to open the file, not only when it is absent.
        l.fileMancante = true;
        l.refusal = Refusal{{}, mancante, Msg::Ok};
        return l;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Named in full: the same file name lives in more than one folder.
    const QString nome = QDir::toNativeSeparators(percorso);
    const Stock::Terminale::FileLetto file = Stock::Terminale::leggiFile(bytes, larghezza, nome);
    l.righe = file.righe;
    if (file.errore) {
        l.refusal = Refusal{{}, file.errore->messaggio()};
        return l;
    }
    for (const Stock::Terminale::Record& r : file.record) {
        Stock::Terminale::LetturaTitolo t = campi(r, nome);
        if (t.errore) {
            l.refusal = Refusal{{}, t.errore->messaggio()};
            return l;
        }
        // Tested after the error check, so a malformed record refuses the file even if its
        // quantity came out as zero. A blank quantity also reads as 0 and is skipped here; the
        // record still counts in `righe`.
        if (t.quantita == Currency()) continue;
        l.testi.append(r.testo);
        l.contati.append(std::move(t));
    }
    if (l.contati.isEmpty()) l.refusal = Refusal{{}, nessunaQuantita(percorso), Msg::Ok};
    return l;
}

// The line's title: its code, description, VAT code, unit value, distributor.
struct Titolo {
    QString codice, descrizione, iva, distrib;
    Currency valore;
};

// Looks titles up for one import and remembers each answer under the code as read, including the
// answer for a code that was not found.
class Titoli {
public:
    explicit Titoli(Database& db) : cerca_(db, u"desart, ivart, costo, prezzo, distrib"_s) {}
    // The title of a record: found by the code as read, then by the title
    // code (its first 12 characters), which names the line when neither is
    // in the catalogue. A code counted again is not looked up again.
    Titolo cerca(const Stock::Terminale::LetturaTitolo& r)
    {
        auto it = visti_.constFind(r.codice);
        if (it != visti_.constEnd()) return *it;
        const Titolo t = leggi(r);
        visti_.insert(r.codice, t);
        return t;
    }

private:
    Titolo leggi(const Stock::Terminale::LetturaTitolo& r)
    {
        Titolo t;
        const std::optional<QString> trovato = cerca_.cerca(r.codice);
        if (!trovato) {
            // `valore` and `distrib` keep their defaults, so an unknown title still gets its line
            // and its copies, at value zero.
            t.codice = r.titolo;
            t.descrizione = kNonTrovato;
            t.iva = u"51"_s;
            return t;
        }
        // `riga()` is the catalogue row of the look-up just made, so its columns are read before
        // the next `cerca`.
        const Query& q = cerca_.riga();
        t.codice = *trovato;
        t.descrizione = q.text(u"desart"_s).left(30);
        // A code that is not a number goes in as it stands.
        t.iva = q.text(u"ivart"_s).trimmed();
        const Currency costo = q.currency(u"costo"_s);
        // The cost is used as it stands; only when it is zero does the cover price stand in,
        // rounded to cents. With `costo` 0 and `prezzo` 12.3456 the value is 12.35.
        t.valore = costo != Currency() ? costo : q.currency(u"prezzo"_s).rounded(2);
        t.distrib = q.text(u"distrib"_s).left(35);
        return t;
    }

    Stock::Terminale::CercaTitolo cerca_;
    QHash<QString, Titolo> visti_;
};

// A plain count that holds no lock: the number can still be taken after it answers, which is why
// the head's insert checks again.
bool numeroUsato(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    return scalar(db, u"SELECT COUNT(*) FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  {{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}})
               .toLongLong()
        > 0;
}

// The lines written many to a statement: one round trip per hundred lines.
class Righe {
public:
    Righe(Database& db, QStringList colonne) : db_(db), colonne_(std::move(colonne)) {}
    // Writes nothing: rows still waiting when the object goes are dropped, which is what an import
    // that returns early needs.
    ~Righe() = default;
    void aggiungi(const QVariantList& valori)
    {
        attese_.append(valori);
        // With 250 rows, two statements of 100 go out from here and the last 50 wait for `chiudi`.
        if (attese_.size() == kLotto) scrivi();
    }
    // Writes what is left; call before the commit.
    void chiudi()
    {
        if (!attese_.isEmpty()) scrivi();
    }

private:
    static constexpr int kLotto = 100;
    void scrivi()
    {
        Q_ASSERT(db_.transactionDepth() > 0);
        const int n = int(attese_.size());
        // The full batch's statement is built once and reused. `resto_` keeps the number of
        // placeholders of the batch it was built for, so `chiudi` is meant to be called once,
        // after the last row.
        std::optional<Query>& q = n == kLotto ? pieno_ : resto_;
        if (!q) {
            const QString una = u'(' + QStringList(colonne_.size(), u"?"_s).join(u',') + u')';
            q.emplace(db_, u"INSERT INTO invmo ("_s + colonne_.join(u',') + u") VALUES "_s
                               + QStringList(n, una).join(u','));
        }
        // Binding is by position across the whole batch: row after row, each in the order of
        // `colonne_`. A value missing from one row would shift all that follow, so the lists given
        // to `aggiungi` must match the column list exactly.
        int i = 0;
        for (const QVariantList& riga : attese_)
            for (const QVariant& v : riga) q->raw().bindValue(i++, v);
        q->exec();
        attese_.clear();
    }
    Database& db_;
    QStringList colonne_;
    QList<QVariantList> attese_;
    std::optional<Query> pieno_, resto_;
};

// The new inventory's head; false, nothing written, when an editor stored a
// head of that number at the same moment: the import does not join it.
bool scriviTestata(Database& db, const Intestazione& h, qint16 anno, qint32 numero, QDate data, const QString& codlis)
{
    Q_ASSERT(db.transactionDepth() > 0);
    return insertUnlessTaken(
        db, u"invte"_s,
        {{u"codutente"_s, h.codutente}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"dataor"_s, data},
         {u"dsccliente"_s, u"Inventario"_s}, {u"cliente"_s, 0}, {u"codsede"_s, 0}, {u"dscsede"_s, QString(u""_s)},
         {u"regis"_s, QString(u""_s)}, {u"commesso"_s, h.commesso}, {u"codlis"_s, codlis},
         {u"tipodoc"_s, kTipo}, {u"agente"_s, 0}, {u"causa"_s, u"INVENT"_s}, {u"bolli"_s, 0}});
}

} // namespace

// ---- METEOR ------------------------------------------------------------------------------

Esito importaMeteor(Database& db, const Clock& clock, const QString& percorso, const Intestazione& h,
                    const AvanzamentoMeteor& avanza)
{
    Esito e;
    // The parameter type picks the two-argument `titoloMeteor`, the one that keeps decimals in the
    // quantities.
    const Lettura l = leggi(percorso, Stock::Terminale::kLarghezzaMeteor, &Stock::Terminale::titoloMeteor, kFileNonPresente);
    e.fileMancante = l.fileMancante;
    if (l.refusal) {
        e.refusal = l.refusal;
        return e;
    }
    // Read once, so that the head's date and the counter's year agree even around midnight on New
    // Year's Eve.
    const QDate oggi = clock.today();
    e.anno = qint16(oggi.year());
    {
        // This block ends the transaction before the file is touched. The number is taken inside
        // it, so a refusal further down does not commit the counter's advance.
        Transaction t(db);
        NumberCounters counters = NumberCounters::documents(db);
        const CounterKey key{h.codutente, kSerieMeteor, e.anno};
        const std::optional<qint32> n = counters.take(key);
        if (!n) {
            e.refusal = Refusal{{}, counters.missingMessage(key)};
            return e;
        }
        // The counter can hand out a number that an inventory already holds.
        if (numeroUsato(db, h.codutente, e.anno, *n)) {
            e.refusal = Refusal{{}, Purchasing::Inventari::kNumeroInUso};
            return e;
        }
        e.numero = *n;
        if (!scriviTestata(db, h, e.anno, e.numero, oggi, u"01"_s)) {
            e.refusal = Refusal{{}, Purchasing::Inventari::kNumeroInUso};
            return e;
        }
        Titoli titoli(db);
        // Title lines ("AR") as the editor writes them, so that deleting one
        // after the confirmation takes its copies off stock as deleting the
        // whole document does.
        Righe righe(db, {u"bannoc"_s, u"codute"_s, u"bnumer"_s, u"articoli"_s, u"bns"_s, u"eanrig"_s, u"imballo"_s,
                         u"prezzo"_s, u"quantita"_s, u"colli"_s, u"descrizione"_s, u"iva"_s, u"unitam"_s, u"totrig"_s,
                         u"bflag1"_s, u"desfor"_s, u"tipmov"_s});
        // The step is worked out on every line of the file, but the bar moves only for counted
        // records. With 200 lines the step is 5; if 150 of them are counted, the bar ends at 750.
        const qint64 passo = Stock::Terminale::passoMeteor(l.righe);
        qint32 barra = 0;
        for (int i = 0; i < l.contati.size(); ++i) {
            const Stock::Terminale::LetturaTitolo& r = l.contati[i];
            if (avanza.record) avanza.record(l.testi[i], r.quantita);
            barra = Stock::Terminale::avanzaMeteor(barra, passo);
            if (avanza.barra) avanza.barra(barra);
            const Titolo tit = titoli.cerca(r);
            // Only the quantity columns get the double; the line's total is computed in
            // `Currency`.
            const double q = r.quantita.toDouble();
            // `Righe` binds raw values, so money is passed as its integer units. The total is not
            // rounded to cents here: 3 copies at 1.2345 give 3.7035. `eanrig` receives the title
            // code, not the code as read.
            righe.aggiungi({e.anno, h.codutente, e.numero, tit.codice, i + 1, tit.codice, 1,
                            qlonglong(tit.valore.units()), q, q, tit.descrizione, tit.iva, u"PZ"_s,
                            qlonglong((r.quantita * tit.valore).units()), u"V"_s, tit.distrib, u"AR"_s});
        }
        righe.chiudi();
        e.righe = int(l.contati.size());
        t.commit();
    }
    // Done last because the file is the only source of the counts: removed earlier, a failed
    // commit would lose them. If removal fails, the result carries a refusal together with a
    // nonzero `righe`, which tells it from a refusal that wrote nothing.
    if (!QFile::remove(percorso))
        e.refusal = Refusal{{}, u"ATTENZIONE !!! Il file "_s + percorso + u" non si può cancellare ..."_s};
    return e;
}

// ---- PDT3100 -----------------------------------------------------------------------------

Preparazione preparaPdt(Database& db, qint16 codutente, qint16 anno)
{
    Preparazione p;
    Query q = run(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :c"_s, {{u"c"_s, kTipo}});
    if (!q.next()) {
        p.refusal = Refusal{{}, Purchasing::Inventari::kMancaTipo, Msg::Ok};
        return p;
    }
    p.serie = q.text(u"numeratore"_s).trimmed();
    const std::optional<qint32> last = NumberCounters::documents(db).last({codutente, p.serie, anno});
    // A counter at 41 proposes 42. One at -1 would propose 0, so 1 is given instead. Nothing is
    // reserved: the number is only settled by `importaPdt`.
    p.proposta = last && *last + 1 != 0 ? *last + 1 : 1;
    return p;
}

Esito importaPdt(Database& db, const QString& percorso, const RichiestaPdt& r)
{
    Esito e;
    e.anno = r.anno;
    e.numero = r.numero;
    // Called again for the series and the check on the document type; its proposed number is
    // ignored in favour of the one requested.
    const Preparazione p = preparaPdt(db, r.h.codutente, r.anno);
    if (p.refusal) {
        e.refusal = p.refusal;
        return e;
    }
    const Lettura l = leggi(percorso, Stock::Terminale::kLarghezzaPdt, &Stock::Terminale::titoloPdt, fileMancante(percorso));
    e.fileMancante = l.fileMancante;
    if (l.refusal) {
        e.refusal = l.refusal;
        return e;
    }
    Transaction t(db);
    // Checked before and after the lock to tell two cases apart: a number already held when the
    // import starts, and one taken while it waited, which gets its own message.
    if (numeroUsato(db, r.h.codutente, r.anno, r.numero)) {
        e.refusal = Refusal{{}, Purchasing::Inventari::kNumeroInUso};
        return e;
    }
    // The company's inventory numbers held until the end: a second workstation
    // importing the same number meanwhile is waited for, then seen.
    lockNumbering(db, u"invte:%1"_s.arg(r.h.codutente), r.anno);
    if (numeroUsato(db, r.h.codutente, r.anno, r.numero)) {
        e.refusal = Refusal{{}, kPresoAltrove};
        return e;
    }
    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{r.h.codutente, p.serie, r.anno};
    // Only a missing counter refuses. With the counter at 41, number 45 raises it to 45, while
    // number 30 leaves it at 41 and the import goes on.
    if (counters.raiseTo(key, r.numero) == NumberCounters::Outcome::NoCounter) {
        e.refusal = Refusal{{}, counters.missingMessage(key)};
        return e;
    }
    // The insert itself has the last word, for a head stored since the count above.
    if (!scriviTestata(db, r.h, r.anno, r.numero, r.data, r.codlis)) {
        e.refusal = Refusal{{}, Purchasing::Inventari::kNumeroInUso};
        return e;
    }
    Titoli titoli(db);
    Righe righe(db, {u"bns"_s, u"bannoc"_s, u"bnumer"_s, u"codute"_s, u"articoli"_s, u"eanrig"_s, u"descrizione"_s,
                     u"quantita"_s, u"colli"_s, u"unitam"_s, u"tipmov"_s, u"costof"_s, u"prezzo"_s, u"totrig"_s,
                     u"cosmp"_s, u"iva"_s, u"bflag1"_s, u"dsccolore"_s, u"taglia"_s, u"desfor"_s, u"desgru"_s,
                     u"commesso"_s});
    for (int i = 0; i < l.contati.size(); ++i) {
        const Stock::Terminale::LetturaTitolo& rec = l.contati[i];
        const Titolo tit = titoli.cerca(rec);
        const double q = rec.quantita.toDouble();
        const qlonglong valore = tit.valore.units();
        // Unlike METEOR's lines, `eanrig` keeps the normalised EAN that was read, and the total is
        // rounded to cents: 3 copies at 1.2345 give 3.70.
        righe.aggiungi({i + 1, r.anno, r.numero, r.h.codutente, tit.codice, rec.codice, tit.descrizione, q, q,
                        u"PZ"_s, u"AR"_s, valore, valore, qlonglong((rec.quantita * tit.valore).rounded(2).units()), 0,
                        tit.iva, u"V"_s, u"colore"_s, u"UNI"_s, tit.distrib, u"GRUPPO"_s, r.h.commesso});
    }
    righe.chiudi();
    e.righe = int(l.contati.size());
    t.commit();
    return e;
}

} // namespace Stock::InventarioTerminale
