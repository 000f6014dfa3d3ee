/*
 * Imports the sales file of a carrier's terminal as delivery notes, invoices and return notes with
 * their lines. importa() reads the file, primoPasso() splits it into records and prepares the
 * question for the user, and elabora() does the rest. Within elabora(), prepara() first turns the
 * records into a Piano without writing; then one transaction locks the number series, looks at the
 * numbers again and writes the plan in file order. A refusal at any of these steps ends the run,
 * and the file is deleted only after the commit.
 */
#include "stock/handheld/ricdat.h"

#include "common/castelletto.h"
#include "common/counters.h"
#include "common/stock.h"
#include "common/titlecode.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "db/transaction.h"
#include "stock/handheld/terminaltitle.h"
#include "tables/tipodoc.h"

#include <QFile>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using Stock::Terminale::Campi;
using Stock::Terminale::Record;

namespace Stock::Ricdat {

QString trasportatoreMancante(qint32 codtra)
{
    return u"ATTENZIONE !!! Trasportatore "_s + QString::number(codtra) + u" non inserito in archivio...."_s;
}

QString clienteTrasportatoreMancante(const QString& dsctraspo)
{
    return u"ATTENZIONE !!! Codice cliente Trasportatore "_s + dsctraspo + u" non inserito in archivio...."_s;
}

QString domanda(qint32 codtra, const QString& dsctraspo)
{
    return u"Attenzione  !!  Sei sicuro di voler acquisire i dati del Trasportatore  "_s + QString::number(codtra)
        + u"   "_s + dsctraspo + u" ?"_s;
}

namespace {

// tipdocbo is the document type used for the carrier's notes and tipdocfa the one for its
// invoices. codclitra is the customer its return notes are made out to; 0 means none is set, which
// refuses the file.
struct Trasportatore {
    QString dsctraspo, tipdocbo, tipdocfa;
    qint32 codclitra = 0;
};

std::optional<Trasportatore> trasportatore(Database& db, qint32 codtra)
{
    Query q = run(db, u"SELECT dsctraspo, tipdocbo, tipdocfa, codclitra FROM trasportatori WHERE codtra = :c"_s,
                  {{u"c"_s, codtra}});
    if (!q.next()) return std::nullopt;
    return Trasportatore{q.text(u"dsctraspo"_s).trimmed(), q.text(u"tipdocbo"_s).trimmed(),
                         q.text(u"tipdocfa"_s).trimmed(), qint32(q.integer(u"codclitra"_s))};
}

struct Cliente {
    QString dsccliente, codlis;
    qint32 codpagamento = 0;
};

std::optional<Cliente> cliente(Database& db, qint32 codice)
{
    Query q = run(db, u"SELECT dsccliente, codlis, codpagamento FROM clienti WHERE codcliente = :c"_s,
                  {{u"c"_s, codice}});
    if (!q.next()) return std::nullopt;
    return Cliente{q.text(u"dsccliente"_s), q.text(u"codlis"_s), qint32(q.integer(u"codpagamento"_s))};
}

// serie is the trimmed numerator of the document type and names the counter its numbers come from.
// magazzino is passed on to the stock update of the return notes.
struct Tipo {
    QString serie;
    bool magazzino = false;
};

std::optional<Tipo> tipo(Database& db, const QString& coddoc)
{
    // A carrier with no type set gives an empty code, which counts as an unknown type without
    // asking the database.
    if (coddoc.isEmpty()) return std::nullopt;
    const std::optional<Tables::TipoDoc> d = Tables::leggiTipoDoc(db, coddoc);
    if (!d) return std::nullopt;
    return Tipo{d->numeratore.trimmed(), d->movimento().flag_magazzino};
}

// --- Records as read --------------------------------------------------------------

struct Tf {
    qint64 riga = 0;
    qint32 codtra = 0, numero = 0, cliente = 0;
    QDate data;
    QString specie, ora;
    Currency totimp, totale, sconto;
    QString iva[4];
    Currency imp[4], ims[4];
    bool fattura() const { return specie == u"F"; }
};

struct Rf {
    qint64 riga = 0;
    qint32 codtra = 0, numero = 0;
    QDate data;
    QString specie, titolo, tipoRiga, iva, unitam;
    Currency quantita, prezzo, importo;
    double sconto1 = 0, sconto2 = 0, sconto3 = 0;
    bool fattura() const { return specie == u"F"; }
};

struct Br {
    qint64 riga = 0;
    // bns is read from the file and must be unique within its return note. RF lines differ:
    // prepara() numbers them itself.
    qint32 codtra = 0, bns = 0, operazione = 0;
    QDate data;
    QString titolo;
    Currency quantita;
};

// F is an invoice; B and V are both handled as notes. Records of another kind are passed over by
// prepara(), not refused.
bool documento(const QString& specie) { return specie == u"B" || specie == u"V" || specie == u"F"; }

Currency quantitaDa(Campi& c, const QString& campo)
{
    // The quantity is five digits of whole pieces followed by two of hundredths. The factor 100
    // turns hundredths into Currency units, which fits a Scale of 10,000: 00012 and 50 give
    // 120,000 + 5,000 = 125,000 units, that is 12.5.
    const qint64 intera = c.numero(5, campo);
    const qint64 centesimi = c.numero(2, campo);
    return Currency::fromUnits(intera * Currency::Scale + centesimi * 100);
}

Tf leggiTf(Campi& c, qint64 riga)
{
    // The fields are taken strictly in sequence, so a width changed here shifts all that follow. A
    // bad field does not stop the reading: the caller must test c.errore() before it uses the
    // result.
    Tf t;
    t.riga = riga;
    t.codtra = qint32(c.numero(3, u"Trasportatore"_s));
    t.numero = qint32(c.numero(5, u"Numero documento"_s));
    t.data = c.data(u"Data documento"_s);
    t.specie = c.testo(1, u"Tipo documento"_s);
    c.salta(6);
    t.cliente = qint32(c.numero(6, u"Codice cliente"_s));
    c.salta(8);
    t.ora = c.ora(8, u"Ora"_s);
    c.salta(4 + 8 + 2);
    t.totimp = c.decimali(8, 2, u"Imponibile"_s);
    t.totale = c.decimali(8, 2, u"Totale"_s);
    t.sconto = c.decimali(8, 2, u"Sconto"_s);
    c.salta(8 + 8 + 8 + 1 + 6);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        t.iva[i] = c.testo(2, u"Codice Iva "_s + n);
        t.imp[i] = c.decimali(7, 2, u"Imponibile Iva "_s + n);
        t.ims[i] = c.decimali(6, 2, u"Imposta Iva "_s + n);
    }
    return t;
}

Rf leggiRf(Campi& c, qint64 riga)
{
    Rf r;
    r.riga = riga;
    r.codtra = qint32(c.numero(3, u"Trasportatore"_s));
    r.numero = qint32(c.numero(5, u"Numero documento"_s));
    r.data = c.data(u"Data documento"_s);
    // Both customer codes are read and dropped: a line row stores no customer, and the one that
    // counts is in the TF header.
    c.numero(6, u"Codice cliente"_s);
    c.numero(6, u"Codice cliente"_s);
    r.specie = c.testo(1, u"Tipo documento"_s);
    r.titolo = c.testo(5, u"Codice articolo"_s);
    r.tipoRiga = c.testo(1, u"Tipo riga"_s);
    r.quantita = quantitaDa(c, u"Quantità"_s);
    // Discounts come as hundredths of a percent in four digits: 1050 is 10.5 percent.
    r.sconto1 = double(c.numero(4, u"Sconto 1"_s)) / 100;
    r.sconto2 = double(c.numero(4, u"Sconto 2"_s)) / 100;
    r.sconto3 = double(c.numero(4, u"Sconto 3"_s)) / 100;
    r.prezzo = c.decimali(7, 3, u"Prezzo"_s);
    r.importo = c.decimali(8, 3, u"Importo"_s);
    c.salta(8);
    r.iva = c.testo(2, u"Codice Iva"_s);
    r.unitam = c.testo(2, u"Unità di misura"_s);
    return r;
}

Br leggiBr(Campi& c, qint64 riga)
{
    Br b;
    b.riga = riga;
    // No document number is taken from a BR record: prepara() gives the return note its number.
    b.codtra = qint32(c.numero(3, u"Trasportatore"_s));
    b.bns = qint32(c.numero(2, u"Numero riga"_s));
    c.salta(5);
    b.data = c.data(u"Data documento"_s);
    b.titolo = c.testo(5, u"Codice articolo"_s);
    b.quantita = quantitaDa(c, u"Quantità"_s);
    c.salta(6);
    b.operazione = qint32(c.numero(2, u"Codice operazione"_s));
    return b;
}

// A stored quantity is whole: hundredths are rounded, halves to even.
qint32 intera(Currency q) { return qint32(q.rounded(0).units() / Currency::Scale); }

// The line total: the amount less each discount in turn, on the running
// total, to the cent as every line is stored.
Currency totaleRiga(const Rf& r)
{
    Currency t = r.importo;
    // The discounts are chained, not added up: 100.00 with 10, 5 and 0 goes to 90.00, then to
    // 85.50, where a single 15 percent would give 85.00.
    for (double s : {r.sconto1, r.sconto2, r.sconto3}) t -= (t * Currency::fromDouble(s)).mulDiv(1, 100);
    t = CastellettoIva::alCentesimo(t);
    // A returned line (R) counts against the document, so its total is negated, as elabora() does
    // with its quantity.
    return r.tipoRiga == u"R" ? -t : t;
}

struct Titolo {
    // When false, the fields taken from the title row keep their empty or zero defaults, apart
    // from desart, which carries the not-found text.
    bool trovato = false;
    QString desart, ivart, umart, codafo, colore, desfor, desgru, ean;
    Currency cofart, cosmp;
};

Titolo titolo(Database& db, const QString& codice)
{
    Titolo t;
    const TitleCode code = TitleCode::of(codice);
    Stock::Terminale::CercaTitolo cerca(db, u"desart, ivart, umart, codafo, desfor, desgru, cofart, cosmp"_s);
    if (cerca.cerca(codice)) {
        const Query& q = cerca.riga();
        t.trovato = true;
        t.desart = q.text(u"desart"_s);
        t.ivart = q.text(u"ivart"_s);
        t.umart = q.text(u"umart"_s);
        t.codafo = q.text(u"codafo"_s);
        t.desfor = q.text(u"desfor"_s);
        t.desgru = q.text(u"desgru"_s);
        t.cofart = q.currency(u"cofart"_s);
        t.cosmp = q.currency(u"cosmp"_s);
    } else {
        // An unknown title does not stop the import: its line is written with this text as the
        // description.
        t.desart = kArticoloNonTrovato;
    }
    // The barcode is looked up even when the title was not found. With several barcodes the lowest
    // in sort order is taken, so the choice does not vary from run to run.
    Query e = run(db, u"SELECT eanare FROM codean WHERE "_s + codeCondition(u"codare"_s) + u" ORDER BY eanare"_s,
                  codeValues(code));
    if (e.next()) t.ean = e.text(u"eanare"_s);
    return t;
}

bool usato(Database& db, bool fattura, qint16 codutente, qint16 anno, qint32 numero, const QString& serie)
{
    // Invoices and notes are counted in separate tables, so the same number may exist once in
    // each. The series is brought to two characters by the same fixedText call that
    // testataComune() uses to store it; otherwise the comparison could miss existing rows.
    const QString sql = fattura
        ? u"SELECT COUNT(*) FROM fatte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s
        : u"SELECT COUNT(*) FROM bolte WHERE codutente = :u AND anno = :a AND numero = :n AND codtipdoc = :s"_s;
    return scalar(db, sql, {{u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}, {u"s"_s, fixedText(serie, 2)}})
               .toLongLong()
        > 0;
}

// --- The checked plan -------------------------------------------------------------

struct Piano {
    struct Testata {
        Tf tf;
        QString tipodoc, serie;
        Cliente cliente;
    };
    struct Riga {
        Rf rf;
        QString serie;
        // The line number given by prepara(), counted across the whole file rather than within one
        // document.
        qint32 bns = 0;
    };
    struct Reso {
        // One return note gathers consecutive BR records of one carrier; TF and RF records in
        // between do not split it. It stands in ordine where its first record was.
        qint32 codtra = 0, numero = 0, codclitra = 0;
        Cliente cliente;
        QList<Br> righe;
    };
    // In file order: 0 header, 1 line, 2 return document.
    QList<std::pair<int, int>> ordine;
    // The second number of each pair in ordine is an index into one of these three lists, so
    // entries must not be removed or rearranged once planned.
    QList<Testata> testate;
    QList<Riga> righe;
    QList<Reso> resi;
    Tipo tipoResi;
    QString serieResi;
    // The last number given to a return note; before the first one, the value of the counter.
    qint32 ultimoResi = 0;
};

// Identifies a document number within the file. The kind is part of it: note 10 and invoice 10 of
// the same series do not clash.
struct Chiave {
    bool fattura;
    QString serie;
    qint32 numero;
    bool operator==(const Chiave&) const = default;
};
// Hashes the same three fields that operator== compares, as QSet needs. It is found through the
// namespace of Chiave and has to stay beside it.
size_t qHash(const Chiave& k, size_t seed = 0) { return qHashMulti(seed, k.fattura, k.serie, k.numero); }

} // namespace

PrimoPasso primoPasso(Database& db, QByteArrayView bytes, const QString& percorso)
{
    PrimoPasso p;
    Stock::Terminale::FileLetto file = Stock::Terminale::leggiFile(bytes, kLarghezza, percorso);
    if (file.errore) {
        p.refusal = Refusal{{}, file.errore->messaggio()};
        return p;
    }
    p.record = std::move(file.record);
    p.righe = file.righe;
    if (p.record.isEmpty()) {
        p.refusal = Refusal{{}, kFileVuoto};
        return p;
    }
    // Each carrier is read from the database once, however many headers it has.
    QHash<qint32, std::optional<Trasportatore>> visti;
    for (const Record& r : p.record) {
        // Only headers are looked at here. Carriers that appear just in BR records are checked
        // later, in prepara().
        if (r.tipo() != u"TF") continue;
        Campi c(r, percorso, u"UPLOAD.D (TF)"_s);
        const qint32 codtra = qint32(c.numero(3, u"Trasportatore"_s));
        if (c.errore()) {
            p.refusal = Refusal{{}, c.errore()->messaggio()};
            return p;
        }
        if (!visti.contains(codtra)) visti.insert(codtra, trasportatore(db, codtra));
        const std::optional<Trasportatore>& t = visti[codtra];
        if (!t) {
            p.refusal = Refusal{{}, trasportatoreMancante(codtra)};
            return p;
        }
        // Only the first carrier gets into the question, even when the file holds several. A
        // refusal found further on takes precedence, since importa() then asks nothing.
        if (!p.domanda) p.domanda = domanda(codtra, t->dsctraspo);
        if (t->codclitra == 0) {
            p.refusal = Refusal{{}, clienteTrasportatoreMancante(t->dsctraspo)};
            return p;
        }
    }
    return p;
}

namespace {

// Every record read and checked; nothing written.
std::variant<Piano, Refusal> prepara(Database& db, const PrimoPasso& letto, const QString& percorso, qint16 codutente,
                                     qint16 anno)
{
    Piano piano;
    // Used here only to see that the counters exist and where they stand; elabora() raises them.
    NumberCounters counters = NumberCounters::documents(db);
    QHash<qint32, std::optional<Trasportatore>> trasportatori;
    auto trasp = [&](qint32 codtra) -> const std::optional<Trasportatore>& {
        // A missing carrier is remembered too, as an empty optional. The reference returned points
        // into the hash, and a later insert may move it, so it must be used before the next call.
        if (!trasportatori.contains(codtra)) trasportatori.insert(codtra, trasportatore(db, codtra));
        return trasportatori[codtra];
    };
    auto riga = [&](qint64 n) { return u"ATTENZIONE !!! File "_s + percorso + u", riga "_s + QString::number(n) + u": "_s; };
    // The series of a carrier's type, or the refusal.
    QHash<std::pair<qint32, bool>, std::pair<QString, QString>> serieNote;   // type, series
    auto serieDi = [&](qint64 n, qint32 codtra, bool fattura, QString& tipodoc) -> std::variant<QString, Refusal> {
        // Only successful lookups are kept, as a failed one ends the run. tipodoc is an output and
        // is filled on this path as well.
        if (auto it = serieNote.constFind({codtra, fattura}); it != serieNote.cend()) {
            tipodoc = it->first;
            return it->second;
        }
        const std::optional<Trasportatore>& t = trasp(codtra);
        if (!t) return Refusal{{}, trasportatoreMancante(codtra)};
        tipodoc = fattura ? t->tipdocfa : t->tipdocbo;
        const std::optional<Tipo> tp = tipo(db, tipodoc);
        if (!tp)
            return Refusal{{}, riga(n) + u"tipo documento "_s + (tipodoc.isEmpty() ? u"vuoto"_s : tipodoc)
                           + u" del Trasportatore "_s + QString::number(codtra) + u" non valido ..."_s};
        // A series without a counter for this company and year is refused now, before anything is
        // written, because elabora() will have to raise that counter.
        if (!counters.last(CounterKey{codutente, tp->serie, anno}))
            return Refusal{{}, counters.missingMessage(CounterKey{codutente, tp->serie, anno})};
        serieNote.insert({codtra, fattura}, {tipodoc, tp->serie});
        return tp->serie;
    };

    // Numbers already claimed by this file. Nothing is in the database yet, so usato() alone would
    // miss a number that appears twice in the same file.
    QSet<Chiave> numeri;
    // The highest note number imported so far per series: the counter stands
    // there when a return note takes the next one.
    QHash<QString, qint32> massimi;
    // Filled as the headers go by, so an RF line placed before its header is refused just like one
    // that has none.
    QSet<std::pair<qint32, qint32>> testateBolle, testateFatture;   // carrier, number
    // Line numbers start after letto.righe and do not restart with each document: with 120 there,
    // the first RF line gets 121 and the next 122, whichever documents they belong to.
    qint32 lineCounter = qint32(letto.righe);
    // -1 stands for no return note opened yet, so that the first BR record opens one.
    qint32 ultimoTrasportatoreResi = -1;
    bool resiPronti = false;

    for (const Record& r : letto.record) {
        const QString kind = r.tipo();
        if (kind != u"TF" && kind != u"RF" && kind != u"BR") continue;
        Campi c(r, percorso, u"UPLOAD.D ("_s + kind + u')');
        if (kind == u"TF") {
            Tf tf = leggiTf(c, r.riga);
            if (c.errore()) return Refusal{{}, c.errore()->messaggio()};
            // Tested before the document kind, so a zero number refuses the file even on a header
            // that would otherwise be passed over.
            if (tf.numero == 0) return Refusal{{}, Stock::Terminale::ErroreLettura{percorso, r.riga, u"Numero documento"_s}.messaggio()};
            if (!documento(tf.specie)) continue;
            Piano::Testata t;
            auto s = serieDi(r.riga, tf.codtra, tf.fattura(), t.tipodoc);
            if (auto* e = std::get_if<Refusal>(&s)) return *e;
            t.serie = std::get<QString>(s);
            const std::optional<Cliente> cl = cliente(db, tf.cliente);
            if (!cl)
                return Refusal{{}, riga(r.riga) + u"Cliente "_s + QString::number(tf.cliente)
                               + u" non inserito in archivio ..."_s};
            t.cliente = *cl;
            const Chiave k{tf.fattura(), t.serie, tf.numero};
            if (numeri.contains(k) || usato(db, tf.fattura(), codutente, anno, tf.numero, t.serie))
                return Refusal{{}, tf.fattura() ? kFattureDuplicate : kBolleDuplicate};
            numeri.insert(k);
            // Invoices are left out: return notes are numbered among the notes, and an invoice
            // number must not push theirs up.
            if (!tf.fattura()) massimi[t.serie] = std::max(massimi.value(t.serie), tf.numero);
            (tf.fattura() ? testateFatture : testateBolle).insert({tf.codtra, tf.numero});
            t.tf = std::move(tf);
            piano.ordine.append({0, int(piano.testate.size())});
            piano.testate.append(std::move(t));
        } else if (kind == u"RF") {
            Rf rf = leggiRf(c, r.riga);
            if (c.errore()) return Refusal{{}, c.errore()->messaggio()};
            if (!documento(rf.specie)) continue;
            // Line and header are matched by carrier, number and kind. Two carriers may use the
            // same number without their lines being mixed up.
            if (!(rf.fattura() ? testateFatture : testateBolle).contains({rf.codtra, rf.numero}))
                return Refusal{{}, riga(r.riga) + u"riga del documento "_s + QString::number(rf.numero)
                               + u" senza la sua testata ..."_s};
            Piano::Riga l;
            QString tipodoc;
            auto s = serieDi(r.riga, rf.codtra, rf.fattura(), tipodoc);
            if (auto* e = std::get_if<Refusal>(&s)) return *e;
            l.serie = std::get<QString>(s);
            // Tested before the increment below, since overflowing a signed integer is undefined.
            if (lineCounter == std::numeric_limits<qint32>::max())
                return Refusal{{}, riga(r.riga) + u"Numero riga non valido ..."_s};
            l.bns = ++lineCounter;
            l.rf = std::move(rf);
            piano.ordine.append({1, int(piano.righe.size())});
            piano.righe.append(std::move(l));
        } else {
            Br br = leggiBr(c, r.riga);
            if (c.errore()) return Refusal{{}, c.errore()->messaggio()};
            // Done at the first BR record only, so a file without returns imports even when the
            // return type or its counter does not exist.
            if (!resiPronti) {
                const std::optional<Tipo> tp = tipo(db, kTipoResi);
                if (!tp)
                    return Refusal{{}, riga(r.riga) + u"tipo documento "_s + kTipoResi + u" non valido ..."_s};
                piano.tipoResi = *tp;
                piano.serieResi = tp->serie;
                const CounterKey key{codutente, tp->serie, anno};
                const std::optional<qint32> last = counters.last(key);
                if (!last) return Refusal{{}, counters.missingMessage(key)};
                piano.ultimoResi = *last;
                resiPronti = true;
            }
            // A change of carrier opens a new note, and a carrier that comes back does not rejoin
            // its earlier one: BR records of carriers 5, 5, 7, 5 give three notes.
            if (br.codtra != ultimoTrasportatoreResi) {
                const std::optional<Trasportatore>& t = trasp(br.codtra);
                if (!t) return Refusal{{}, trasportatoreMancante(br.codtra)};
                // Repeats the check of primoPasso(), which did not see this carrier if it has no
                // TF header in the file.
                if (t->codclitra == 0) return Refusal{{}, clienteTrasportatoreMancante(t->dsctraspo)};
                const std::optional<Cliente> cl = cliente(db, t->codclitra);
                if (!cl) return Refusal{{}, clienteTrasportatoreMancante(t->dsctraspo)};
                Piano::Reso reso;
                reso.codtra = br.codtra;
                reso.codclitra = t->codclitra;
                reso.cliente = *cl;
                // The next number follows both the counter and the notes read so far. With the
                // counter at 40 and a note 45 already met in the same series, the return gets
                // max(40, 45) + 1 = 46, and another right after it gets 47. A later TF note
                // numbered 46 in that series is then refused as a duplicate.
                piano.ultimoResi = std::max(piano.ultimoResi, massimi.value(piano.serieResi)) + 1;
                reso.numero = piano.ultimoResi;
                const Chiave k{false, piano.serieResi, reso.numero};
                if (numeri.contains(k) || usato(db, false, codutente, anno, reso.numero, piano.serieResi))
                    return Refusal{{}, kBolleDuplicate};
                numeri.insert(k);
                piano.ordine.append({2, int(piano.resi.size())});
                piano.resi.append(std::move(reso));
                ultimoTrasportatoreResi = br.codtra;
            }
            Piano::Reso& reso = piano.resi.last();
            // The line number of a return comes from the terminal, so a repeat within the same
            // note is refused here.
            for (const Br& altro : reso.righe)
                if (altro.bns == br.bns)
                    return Refusal{{}, riga(r.riga) + u"Numero riga non valido ..."_s};
            reso.righe.append(std::move(br));
        }
    }
    return piano;
}

QVariantMap lineaComune(const Titolo& t, qint16 codutente, qint16 anno, qint32 numero, const QString& serie, qint32 bns,
                        QDate data, const QString& codice)
{
    // The columns that rows of fatmo and bolmo share. The caller adds price, quantity, VAT, total,
    // unit, discounts and flag before inserting. Title data is copied into the row as it stands at
    // the import.
    return {{u"codute"_s, codutente},
            {u"bannoc"_s, anno},
            {u"bnumer"_s, numero},
            {u"codtipdoc"_s, fixedText(serie, 2)},
            {u"bns"_s, bns},
            {u"bdator"_s, data},
            {u"tipmov"_s, u"AR"_s},
            {u"articoli"_s, TitleCode::of(codice).trimmed},
            {u"eanrig"_s, t.ean},
            {u"descrizione"_s, t.desart},
            {u"imballo"_s, 1},
            {u"codute"_s, codutente},
            {u"costof"_s, QVariant::fromValue(t.cofart)},
            {u"cosmp"_s, QVariant::fromValue(t.cosmp)},
            {u"bflag2"_s, u" "_s},
            {u"przpro"_s, QVariant::fromValue(Currency())},
            {u"commesso"_s, 0},
            {u"dsccolore"_s, t.colore.left(15)},
            {u"taglia"_s, u"."_s},
            {u"codafo"_s, t.codafo},
            {u"desfor"_s, t.desfor},
            {u"desgru"_s, t.desgru}};
}

QVariantMap testataComune(qint16 codutente, qint16 anno, qint32 numero, const QString& serie, QDate data,
                          qint32 codcliente, const Cliente& cl, const QString& tipodoc, qint32 codtra)
{
    // The columns that rows of fatte and bolte share; the caller adds the cause and the fields of
    // its own table. Both dates take the document date, and the carrier code is stored as agent
    // too. An empty price list becomes NULL.
    return {{u"codutente"_s, codutente},
            {u"anno"_s, anno},
            {u"numero"_s, numero},
            {u"codtipdoc"_s, fixedText(serie, 2)},
            {u"dataor"_s, data},
            {u"dataus"_s, data},
            {u"dsccliente"_s, cl.dsccliente},
            {u"cliente"_s, codcliente},
            {u"codsede"_s, 0},
            {u"dscsede"_s, u"."_s},
            {u"commesso"_s, 0},
            {u"codlis"_s, cl.codlis.isEmpty() ? QVariant() : QVariant(cl.codlis)},
            {u"tipodoc"_s, fixedText(tipodoc, 13)},
            {u"agente"_s, codtra},
            {u"codtra"_s, codtra},
            {u"codpagamento"_s, cl.codpagamento},
            {u"aspetto"_s, u"Cartoni"_s},
            {u"porto"_s, u"Porto Franco"_s},
            {u"peso"_s, 0},
            {u"colli"_s, 0},
            {u"spese"_s, QVariant::fromValue(Currency())},
            {u"acura"_s, u"Mittente"_s},
            {u"note"_s, u"."_s}};
}

// The plan's numbers were found free before the run: with every series it
// writes held until the end of the transaction, they are looked at again, so
// a second workstation importing the same file meanwhile finds them taken
// before anything moves. An invoice series is held under the invoice runs'
// own name.
bool numeriPresi(Database& db, const Piano& piano, qint16 codutente, qint16 anno)
{
    // A set, so a series used by many documents is locked once.
    QSet<QString> serie;
    for (const Piano::Testata& t : piano.testate)
        serie.insert((t.tf.fattura() ? u"fatte:%1:%2"_s : u"bolte:%1:%2"_s).arg(codutente).arg(rightTrimmed(t.serie)));
    if (!piano.resi.isEmpty()) serie.insert(u"bolte:%1:%2"_s.arg(codutente).arg(rightTrimmed(piano.serieResi)));
    QStringList ordinate(serie.cbegin(), serie.cend());
    // Sorting makes two runs take their locks in the same order; otherwise each could hold a
    // series that the other is waiting for.
    ordinate.sort();
    for (const QString& s : ordinate) lockNumbering(db, s, anno);
    // This second look counts only because the locks above are already held. Made before them,
    // another run could still take a number between the check and the insert.
    for (const Piano::Testata& t : piano.testate)
        if (usato(db, t.tf.fattura(), codutente, anno, t.tf.numero, t.serie)) return true;
    for (const Piano::Reso& r : piano.resi)
        if (usato(db, false, codutente, anno, r.numero, piano.serieResi)) return true;
    return false;
}

} // namespace

Esito elabora(Database& db, const Clock& clock, const PrimoPasso& letto, const QString& percorso, qint16 codutente,
              qint16 anno, const Avanzamento& avanza)
{
    Esito esito;
    if (letto.refusal) {
        esito.refusal = letto.refusal;
        return esito;
    }
    // The whole file is planned before the transaction opens, so a bad record found at the end
    // costs no rollback and holds no lock.
    auto preparato = prepara(db, letto, percorso, codutente, anno);
    if (auto* e = std::get_if<Refusal>(&preparato)) {
        esito.refusal = *e;
        return esito;
    }
    const Piano& piano = std::get<Piano>(preparato);
    const qint32 passo = Stock::Terminale::passoAvanzamento(letto.righe);
    qint32 valore = 0;
    auto avanzaBarra = [&] {
        // The callback gets the running total, not the step. The bar advances once per header, RF
        // line and BR line; opening a return note adds nothing.
        valore += passo;
        if (avanza.barra) avanza.barra(valore);
    };

    // Each title is read once per run, so a code sold in many documents costs one lookup and shows
    // the same costs and description throughout.
    QHash<QString, Titolo> titoli;
    auto titoloDi = [&](const QString& codice) -> const Titolo& {
        auto it = titoli.find(codice);
        if (it == titoli.end()) it = titoli.insert(codice, titolo(db, codice));
        return *it;
    };
    Transaction tx(db);
    // The locks are taken in here and must come after the transaction has begun, since they last
    // until it ends. A refusal leaves without commit().
    if (numeriPresi(db, piano, codutente, anno)) {
        esito.refusal = Refusal{{}, kPresoAltrove};
        return esito;
    }
    // Built anew after the locks instead of reusing what prepara() read, which may be out of date
    // by now.
    NumberCounters counters = NumberCounters::documents(db);
    AggiornaMagazzino magazzino(db, clock);
    const TipoMovimento movimentoResi{piano.tipoResi.magazzino, false};
    for (const auto& [kind, i] : piano.ordine) {
        if (kind == 0) {
            const Piano::Testata& t = piano.testate[i];
            const Tf& tf = t.tf;
            // Counts TF headers only; return notes are not included in the number reported.
            ++esito.documenti;
            if (avanza.testata) avanza.testata(tf.codtra, esito.documenti);
            avanzaBarra();
            // The number was given by the terminal, so the counter has to be brought up to it, or
            // the next document of the series could be offered a number already used.
            counters.raiseTo(CounterKey{codutente, t.serie, anno}, tf.numero);
            QVariantMap v = testataComune(codutente, anno, tf.numero, t.serie, tf.data, tf.cliente, t.cliente,
                                          t.tipodoc, tf.codtra);
            v.insert(u"causa"_s, u"Vendita"_s);
            if (tf.fattura()) {
                v.insert(u"annofa"_s, anno);
                v.insert(u"datafa"_s, tf.data);
                v.insert(u"numfa"_s, tf.numero);
                v.insert(u"oraus"_s, tf.ora);
                v.insert(u"fl1ts"_s, u"F"_s);
                v.insert(u"trxbloc"_s, u"S"_s);
                v.insert(u"sconto"_s, QVariant::fromValue(tf.sconto));
                // The total tax is not read from the file but added up from the four VAT slots:
                // 22.00 and 4.00 with two empty slots give 26.00.
                Currency totiva;
                for (int s = 0; s < 4; ++s) {
                    const QString n = u"0"_s + QString::number(s + 1);
                    // An unused slot stores a NULL code, not blanks; its amounts are written all
                    // the same.
                    v.insert(u"iva"_s + n, tf.iva[s].trimmed().isEmpty() ? QVariant() : QVariant(tf.iva[s]));
                    v.insert(u"imp"_s + n, QVariant::fromValue(tf.imp[s]));
                    v.insert(u"ims"_s + n, QVariant::fromValue(tf.ims[s]));
                    totiva += tf.ims[s];
                }
                v.insert(u"totale"_s, QVariant::fromValue(tf.totale));
                v.insert(u"totimp"_s, QVariant::fromValue(tf.totimp));
                v.insert(u"totiva"_s, QVariant::fromValue(totiva));
                v.insert(u"bolli"_s, QVariant::fromValue(Currency()));
                v.insert(u"imsbol"_s, QVariant::fromValue(Currency()));
                // The terminal sends no free copies: their summary is zero.
                for (int s = 1; s <= 3; ++s) {
                    v.insert(u"impom"_s + QString::number(s), QVariant::fromValue(Currency()));
                    v.insert(u"imsm"_s + QString::number(s), QVariant::fromValue(Currency()));
                }
                insertRow(db, u"fatte"_s, v);
            } else {
                v.insert(u"annobo"_s, anno);
                v.insert(u"databo"_s, tf.data);
                v.insert(u"numbo"_s, tf.numero);
                // Notes store the departure as date and time together, while the invoice branch
                // stores the terminal's time as text.
                v.insert(u"oraus"_s, QDateTime(tf.data, QTime::fromString(tf.ora, u"HH:mm"_s)));
                v.insert(u"regis"_s, u" "_s);
                v.insert(u"flagfa"_s, u"B"_s);
                v.insert(u"totale"_s, QVariant::fromValue(Currency()));
                insertRow(db, u"bolte"_s, v);
            }
        } else if (kind == 1) {
            const Piano::Riga& l = piano.righe[i];
            const Rf& rf = l.rf;
            avanzaBarra();
            const Titolo& tt = titoloDi(rf.titolo);
            QVariantMap v = lineaComune(tt, codutente, anno, rf.numero, l.serie, l.bns, rf.data, rf.titolo);
            const bool reso = rf.tipoRiga == u"R";
            // A returned line is stored with a negative quantity, 3 pieces becoming -3.
            // totaleRiga() turns the sign of the amount by the same test, so the two must change
            // together.
            const Currency q = reso ? -rf.quantita : rf.quantita;
            v.insert(u"prezzo"_s, QVariant::fromValue(rf.prezzo));
            v.insert(u"quantita"_s, intera(q));
            v.insert(u"colli"_s, intera(q));
            v.insert(u"iva"_s, rf.iva.trimmed().isEmpty() ? QVariant() : QVariant(rf.iva));
            // The total starts from the amount sent by the terminal, not from price times the
            // rounded quantity, so the two can differ.
            v.insert(u"totrig"_s, QVariant::fromValue(totaleRiga(rf)));
            v.insert(u"unitam"_s, rf.unitam);
            v.insert(u"sconto"_s, rf.sconto3);
            // The row keeps two of the three discounts: the third in sconto and, here, the first
            // for an invoice or the second for a note. All three are already in totrig.
            v.insert(u"scopro"_s, rf.fattura() ? rf.sconto1 : rf.sconto2);
            // O is stored as S and R as V; other line types keep their letter.
            v.insert(u"bflag1"_s, rf.tipoRiga == u"O" ? u"S"_s : reso ? u"V"_s : rf.tipoRiga);
            // Sold lines call no stock update; in this run only the lines of return notes do.
            insertRow(db, rf.fattura() ? u"fatmo"_s : u"bolmo"_s, v);
        } else {
            const Piano::Reso& reso = piano.resi[i];
            // The number planned is the counter's next, the notes before it included.
            counters.raiseTo(CounterKey{codutente, piano.serieResi, anno}, reso.numero);
            // The first line gives date and cause for the whole note. It exists in every planned
            // note, because prepara() adds the record that opened it straight away.
            const Br& primo = reso.righe.first();
            QVariantMap v = testataComune(codutente, anno, reso.numero, piano.serieResi, primo.data, reso.codclitra,
                                          reso.cliente, kTipoResi, reso.codtra);
            // Any other operation code leaves causa out of the row.
            if (primo.operazione == 1) v.insert(u"causa"_s, u"Reso"_s);
            else if (primo.operazione == 77) v.insert(u"causa"_s, u"Vendita"_s);
            v.insert(u"annobo"_s, anno);
            v.insert(u"databo"_s, primo.data);
            v.insert(u"numbo"_s, reso.numero);
            // BR records carry no time, so midnight is stored.
            v.insert(u"oraus"_s, QDateTime(primo.data, QTime(0, 0)));
            v.insert(u"regis"_s, u" "_s);
            v.insert(u"flagfa"_s, u"B"_s);
            v.insert(u"totale"_s, QVariant::fromValue(Currency()));
            insertRow(db, u"bolte"_s, v);
            for (const Br& br : reso.righe) {
                avanzaBarra();
                const Titolo& tt = titoloDi(br.titolo);
                // The sign follows the operation of each line: 3 pieces with code 1 become -3,
                // with another code they stay 3. Only the note's cause is fixed by the first line.
                const Currency q = br.operazione == 1 ? -br.quantita : br.quantita;
                QVariantMap l = lineaComune(tt, codutente, anno, reso.numero, piano.serieResi, br.bns, br.data, br.titolo);
                // The terminal sends no price for a return, so the title's cofart is used, with no
                // discount. The total is worked out from the rounded quantity, the one stored.
                l.insert(u"prezzo"_s, QVariant::fromValue(tt.cofart));
                l.insert(u"quantita"_s, intera(q));
                l.insert(u"colli"_s, intera(q));
                l.insert(u"iva"_s, tt.ivart.trimmed().isEmpty() ? QVariant() : QVariant(tt.ivart));
                l.insert(u"totrig"_s, QVariant::fromValue(importoRiga(tt.cofart, intera(q), 0)));
                // Without a title there is no unit of measure, and two blanks are stored.
                l.insert(u"unitam"_s, tt.trovato ? tt.umart.left(2) : u"  "_s);
                l.insert(u"sconto"_s, 0.0);
                l.insert(u"scopro"_s, 0.0);
                l.insert(u"bflag1"_s, u"V"_s);
                insertRow(db, u"bolmo"_s, l);
                // Stock moves by the same rounded, signed quantity as the row above, so the two
                // agree. The date is that of the note, taken from its first line, even if this
                // line has another.
                magazzino.agg_vendita(movimentoResi, TitleCode::of(br.titolo).trimmed, intera(q), primo.data);
            }
        }
    }
    // Rows, counters and stock become final together; if anything throws before this point, none
    // of them is committed.
    tx.commit();
    return esito;
}

QString percorsoFile(const QString& base, const QString& impostato)
{
    // A path set by the user wins and is used without its outer spaces; one made of blanks counts
    // as not set.
    if (!impostato.trimmed().isEmpty()) return impostato.trimmed();
    return base + u"/kv/UPLOAD.D"_s;
}

Esito importa(Database& db, const Clock& clock, const QString& percorso, qint16 codutente, qint16 anno,
              const Avanzamento& avanza, const std::function<bool(const QString&)>& conferma)
{
    QFile f(percorso);
    // A file that exists but cannot be opened gets the same message as a missing one.
    if (!f.open(QIODevice::ReadOnly)) return Esito{{Refusal{{}, kFileMancante}}, 0};
    const QByteArray bytes = f.readAll();
    // Closed before the import because the file is removed at the end, which Windows does not
    // allow while it is open.
    f.close();
    const PrimoPasso letto = primoPasso(db, bytes, percorso);
    // Asked only when the first pass found no refusal and at least one TF header. Answering no
    // returns an empty result, without refusal or documents, and leaves the file in place.
    if (!letto.refusal && letto.domanda && conferma && !conferma(*letto.domanda)) return Esito{};
    // A refusal from the first pass is not handled here: elabora() hands it straight back.
    Esito e = elabora(db, clock, letto, percorso, codutente, anno, avanza);
    if (e.refusal) return e;
    // By now the data is committed, so this refusal does not mean that nothing was written. The
    // file has to go before the next run: repeated TF numbers would be refused, but a file of BR
    // records alone would get new numbers and be imported again.
    if (!QFile::remove(percorso))
        e.refusal = Refusal{{}, u"ATTENZIONE !!! Dati acquisiti, ma il file "_s + percorso
                            + u" non si può cancellare: cancellarlo prima di una nuova acquisizione ..."_s};
    return e;
}

} // namespace Stock::Ricdat
