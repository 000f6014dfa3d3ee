#include "stock/handheld/terminalinventory.h"

#include "common/counters.h"
#include "common/titlecode.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "purchasing/inventory.h"
#include "stock/handheld/terminalfile.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace InventarioTerminale {

QString nessunaQuantita(const QString& file)
{
    return u"ATTENZIONE !!! Il file "_s + file + u" non contiene quantità da acquisire: nessun inventario creato ..."_s;
}

QString fileMancante(const QString& file)
{
    return u"ATTENZIONE !!! File "_s + file + u" non presente ..."_s;
}

namespace {

Refusal rifiuto(const QString& message, int style = Msg::Critical) { return Refusal{QString(), message, style}; }

// The counted records of a file, or the first malformed one.
struct Lettura {
    QList<Terminale::LetturaTitolo> contati;
    QList<QString> testi;   // each counted record's text, for the window
    qint64 righe = 0;       // every line of the file
    std::optional<Refusal> rifiuto;
    bool fileMancante = false;
};

Lettura leggi(const QString& percorso, int larghezza,
              Terminale::LetturaTitolo (*campi)(const Terminale::Record&, const QString&), const QString& mancante)
{
    Lettura l;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        l.fileMancante = true;
        l.rifiuto = rifiuto(mancante, Msg::Ok);
        return l;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    const QString nome = QFileInfo(percorso).fileName();
    const QList<Terminale::Record> record = Terminale::leggiRecord(bytes, larghezza);
    l.righe = record.size();
    for (const Terminale::Record& r : record) {
        Terminale::LetturaTitolo t = campi(r, nome);
        if (t.errore) {
            l.rifiuto = rifiuto(t.errore->messaggio());
            return l;
        }
        if (t.quantita == Currency()) continue;
        l.testi.append(r.testo);
        l.contati.append(std::move(t));
    }
    if (l.contati.isEmpty()) l.rifiuto = rifiuto(nessunaQuantita(percorso), Msg::Ok);
    return l;
}

// The line's title: description, VAT code, unit value, distributor.
struct Titolo {
    QString descrizione, iva, distrib;
    Currency valore;
};

class Titoli {
public:
    explicit Titoli(Database& db)
        : q_(db, u"SELECT desart, ivart, costo, prezzo, distrib FROM articoli WHERE "_s + codeCondition(u"codart"_s))
    {
    }
    Titolo cerca(const QString& codice)
    {
        Titolo t;
        const TitleCode code = TitleCode::of(codice);
        bool trovato = false;
        if (!code.blank) {
            q_.bind(codeValues(code)).exec();
            trovato = q_.next();
        }
        if (!trovato) {
            t.descrizione = kNonTrovato;
            t.iva = u"51"_s;
            return t;
        }
        t.descrizione = q_.text(u"desart"_s).left(30);
        // A code that is not a number goes in as it stands.
        t.iva = q_.text(u"ivart"_s).trimmed();
        const Currency costo = q_.currency(u"costo"_s);
        t.valore = costo != Currency() ? costo : q_.currency(u"prezzo"_s).rounded(2);
        t.distrib = q_.text(u"distrib"_s).left(35);
        return t;
    }

private:
    Query q_;
};

bool numeroUsato(Database& db, qint16 codutente, qint16 anno, qint32 numero)
{
    return scalar(db, u"SELECT COUNT(*) FROM invte WHERE codutente = :u AND anno = :a AND numero = :n"_s,
                  {{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}})
               .toLongLong()
        > 0;
}

void scriviTestata(Database& db, const Intestazione& h, qint16 anno, qint32 numero, QDate data, const QString& codlis)
{
    insertRow(db, u"invte"_s,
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
    const Lettura l = leggi(percorso, Terminale::kLarghezzaMeteor, &Terminale::titoloMeteor, kFileNonPresente);
    e.fileMancante = l.fileMancante;
    if (l.rifiuto) {
        e.rifiuto = l.rifiuto;
        return e;
    }
    const QDate oggi = clock.today();
    e.anno = qint16(oggi.year());
    {
        Transaction t(db);
        NumberCounters counters = NumberCounters::documents(db);
        const CounterKey key{h.codutente, kSerieMeteor, e.anno};
        const std::optional<qint32> n = counters.take(key);
        if (!n) {
            e.rifiuto = rifiuto(counters.missingMessage(key));
            return e;
        }
        if (numeroUsato(db, h.codutente, e.anno, *n)) {
            e.rifiuto = rifiuto(Inventari::kNumeroInUso);
            return e;
        }
        e.numero = *n;
        scriviTestata(db, h, e.anno, e.numero, oggi, u"01"_s);
        Titoli titoli(db);
        Query riga(db, u"INSERT INTO invmo (bannoc, codute, bnumer, articoli, bns, eanrig, imballo, prezzo, quantita, "
                       "colli, descrizione, iva, unitam, totrig, bflag1, desfor) VALUES (:a, :u, :n, :art, :bns, :ean, 1, "
                       ":p, :q, :q, :d, :iva, 'PZ', :tot, 'V', :df)"_s);
        const qint64 passo = Terminale::passoMeteor(l.righe);
        qint32 barra = 0;
        for (int i = 0; i < l.contati.size(); ++i) {
            const Terminale::LetturaTitolo& r = l.contati[i];
            if (avanza.record) avanza.record(l.testi[i], r.quantita);
            barra = Terminale::avanzaMeteor(barra, passo);
            if (avanza.barra) avanza.barra(barra);
            const Titolo tit = titoli.cerca(r.titolo);
            riga.bind({{u"a"_s, e.anno}, {u"u"_s, h.codutente}, {u"n"_s, e.numero}, {u"art"_s, r.titolo},
                       {u"bns"_s, i + 1}, {u"ean"_s, r.titolo}, {u"q"_s, r.quantita.toDouble()},
                       {u"d"_s, tit.descrizione}, {u"iva"_s, tit.iva}, {u"df"_s, tit.distrib}});
            riga.bind(u"p"_s, tit.valore);
            riga.bind(u"tot"_s, r.quantita * tit.valore);
            riga.exec();
        }
        e.righe = int(l.contati.size());
        t.commit();
    }
    if (!QFile::remove(percorso))
        e.rifiuto = rifiuto(u"ATTENZIONE !!! Il file "_s + percorso + u" non si può cancellare ..."_s);
    return e;
}

// ---- PDT3100 -----------------------------------------------------------------------------

Preparazione preparaPdt(Database& db, qint16 codutente, qint16 anno)
{
    Preparazione p;
    Query q = run(db, u"SELECT numeratore FROM tipodoc WHERE coddoc = :c"_s, {{u"c"_s, kTipo}});
    if (!q.next()) {
        p.rifiuto = rifiuto(Inventari::kMancaTipo, Msg::Ok);
        return p;
    }
    p.serie = q.text(u"numeratore"_s).trimmed();
    const std::optional<qint32> last = NumberCounters::documents(db).last({codutente, p.serie, anno});
    p.proposta = last && *last + 1 != 0 ? *last + 1 : 1;
    return p;
}

Esito importaPdt(Database& db, const QString& percorso, const RichiestaPdt& r)
{
    Esito e;
    e.anno = r.anno;
    e.numero = r.numero;
    const Preparazione p = preparaPdt(db, r.h.codutente, r.anno);
    if (p.rifiuto) {
        e.rifiuto = p.rifiuto;
        return e;
    }
    const Lettura l = leggi(percorso, Terminale::kLarghezzaPdt, &Terminale::titoloPdt, fileMancante(percorso));
    e.fileMancante = l.fileMancante;
    if (l.rifiuto) {
        e.rifiuto = l.rifiuto;
        return e;
    }
    Transaction t(db);
    if (numeroUsato(db, r.h.codutente, r.anno, r.numero)) {
        e.rifiuto = rifiuto(Inventari::kNumeroInUso);
        return e;
    }
    NumberCounters counters = NumberCounters::documents(db);
    const CounterKey key{r.h.codutente, p.serie, r.anno};
    if (counters.raiseTo(key, r.numero) == NumberCounters::Outcome::NoCounter) {
        e.rifiuto = rifiuto(counters.missingMessage(key));
        return e;
    }
    scriviTestata(db, r.h, r.anno, r.numero, r.data, r.codlis);
    Titoli titoli(db);
    Query riga(db, u"INSERT INTO invmo (bns, bannoc, bnumer, codute, articoli, eanrig, descrizione, quantita, colli, "
                   "unitam, tipmov, costof, prezzo, totrig, cosmp, iva, bflag1, dsccolore, taglia, desfor, desgru, "
                   "commesso) VALUES (:bns, :a, :n, :u, :art, :ean, :d, :q, :q, 'PZ', 'AR', :p, :p, :tot, 0, :iva, "
                   "'V', 'colore', 'UNI', :df, 'GRUPPO', :c)"_s);
    for (int i = 0; i < l.contati.size(); ++i) {
        const Terminale::LetturaTitolo& rec = l.contati[i];
        const Titolo tit = titoli.cerca(rec.titolo);
        riga.bind({{u"bns"_s, i + 1}, {u"a"_s, r.anno}, {u"n"_s, r.numero}, {u"u"_s, r.h.codutente},
                   {u"art"_s, rec.titolo}, {u"ean"_s, rec.codice}, {u"d"_s, tit.descrizione},
                   {u"q"_s, rec.quantita.toDouble()}, {u"iva"_s, tit.iva}, {u"df"_s, tit.distrib},
                   {u"c"_s, r.h.commesso}});
        riga.bind(u"p"_s, tit.valore);
        riga.bind(u"tot"_s, (rec.quantita * tit.valore).rounded(2));
        riga.exec();
    }
    e.righe = int(l.contati.size());
    t.commit();
    return e;
}

} // namespace InventarioTerminale
