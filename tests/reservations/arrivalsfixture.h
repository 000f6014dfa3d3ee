#pragma once
// A shop where reservations wait for loads and leave at the counter: the
// load type "FATTACQIMM" (series CF) and the order type "ORDFOR" (series
// OF), distributor 1 with its publisher marked for ordering, three titles of
// it (ten copies each at 14,00), the counter's generic customer and two shop
// customers. Each road a reservation takes is one call through the logic its
// window calls: the entry window's save, a load line's save, "Assegna", a
// sale at the counter by each of its four ways.

#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "loadentry.h"
#include "purchasing/loadimport.h"
#include "purchasing/loadline.h"
#include "reservations/reservation.h"
#include "sales/linequantity.h"
#include "sales/reservationtakeover.h"
#include "sales/saleline.h"
#include "testinstallation.h"

#include <QStringList>

namespace Arrivi {

using namespace Qt::StringLiterals;

inline const QDate kOggi(2026, 6, 15);
inline const QDateTime kOra(kOggi, QTime(10, 0));
inline const QStringList kTitoli{u"9788804668237"_s, u"9788806219352"_s, u"9788807900389"_s};
inline const Sales::SaleTables kGiorno = Sales::SaleTables::per(1);

inline void fillArrivals(Database& db)
{
    App::seedCompanyDatabase(db, 1, u"LIBRERIA DI PROVA"_s);
    const QStringList sql{
        u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES "
        "('FATTACQIMM', 'Fattura acquisto', 'SI', 'CF', 'A'), ('ORDFOR', 'Ordine a distributore', 'NO', 'OF', 'A')"_s,
        u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CF', 2026, 0), (1, 'OF', 2026, 0)"_s,
        u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'MESSAGGERIE LIBRARIE', 'A')"_s,
        u"INSERT INTO editori (codeditore, dsceditore, stato, coddistrib, sel, cogru) VALUES "
        "(1, 'MONDADORI', 'A', 1, 'S', 0)"_s,
        u"INSERT INTO clienti (codcliente, dsccliente, stato, sconto, bofa) VALUES (1, 'CLIENTE BANCO', 'A', 0, 'F'), "
        "(2, 'ROSSI MARIO', 'A', 0, 'F'), (3, 'BIANCHI LAURA', 'A', 0, 'F')"_s,
    };
    for (const QString& s : sql) run(db, s);
    const QStringList nomi{u"I PROMESSI SPOSI"_s, u"IL GATTOPARDO"_s, u"LA COSCIENZA DI ZENO"_s};
    for (int i = 0; i < kTitoli.size(); ++i)
        insertRow(db, u"articoli"_s,
                  {{u"codart"_s, kTitoli[i]}, {u"desart"_s, nomi[i]}, {u"editore"_s, u"MONDADORI"_s},
                   {u"autore"_s, u"AUTORE"_s}, {u"distrib"_s, u"MESSAGGERIE LIBRARIE"_s}, {u"ivart"_s, u"04"_s},
                   {u"umart"_s, u"PZ"_s}, {u"prezzo"_s, 200000}, {u"przpub"_s, 180000}, {u"sconto"_s, 10.0},
                   {u"costo"_s, 140000}, {u"cosmp"_s, 140000}, {u"qgia"_s, 10}, {u"valgia"_s, 1400000},
                   {u"qacq"_s, 10}, {u"qpreno"_s, 0}, {u"sco1"_s, 30.0}, {u"sco2"_s, 0.0}, {u"sco3"_s, 0.0}});
}

// The entry window's boxes for a reservation of `copie` copies of `titolo`
// for `cliente`, in `stato`, with a deposit of 5,00.
inline Reservations::Entry scheda(qint32 cliente, const QString& titolo, int copie, const QString& stato)
{
    Reservations::Entry e;
    e.dataprew = kOggi.toString(u"dd/MM/yyyy"_s);
    e.codcliw = QString::number(cliente);
    e.descliw = u"CLIENTE %1"_s.arg(cliente);
    e.copiew = QString::number(copie);
    e.accontow = u"5,00"_s;
    e.statow = stato;
    e.codarw = titolo;
    e.desarw = u"TITOLO PRENOTATO"_s;
    e.prezzow = u"20,00"_s;
    e.scontow = u"0"_s;
    e.przscow = u"20,00"_s;
    e.stato_cliente = u"A"_s;
    return e;
}

// A new reservation saved by the entry window; its number, 0 when refused.
inline qint32 prenota(Database& db, qint32 cliente, const QString& titolo, int copie, const QString& stato = u"P"_s)
{
    Reservations::Entry e = scheda(cliente, titolo, copie, stato);
    const Reservations::SaveResult r = Reservations::save(db, {1, 2026, kOggi}, {}, e);
    return r.ok() ? r.saved.numero : 0;
}

// Reservation `numero` opened in the entry window as stored, and saved with
// that state, title and copies.
inline Reservations::SaveResult cambia(Database& db, qint32 numero, const QString& stato, const QString& titolo, int copie)
{
    const std::optional<QVariantMap> row = Reservations::load(db, {1, 2026, numero});
    const Reservations::Opened o{numero, row->value(u"bflag1"_s).toString().trimmed(), row->value(u"quantita"_s).toInt(),
                                 row->value(u"articoli"_s).toString()};
    Reservations::Entry e = scheda(row->value(u"cliente"_s).toInt(), titolo, copie, stato);
    e.numerw = QString::number(numero);
    return Reservations::save(db, {1, 2026, kOggi}, o, e);
}

// A load of distributor 1 with no number yet.
inline Purchasing::Carichi::Carico carico(qint32 numero = 0)
{
    Purchasing::Carichi::Carico c;
    c.codutente = 1;
    c.anno = 2026;
    c.numero = numero;
    c.serie_num_doc = u"CF"_s;
    c.cod_tipo_doc = u"FATTACQIMM"_s;
    c.cod_distributore = 1;
    c.des_distributore = u"MESSAGGERIE LIBRARIE"_s;
    return c;
}

// A load line of `copie` copies of `titolo` as its window saves it: line
// `riga` as stored (0: a new line).
inline Purchasing::Carichi::EsitoRiga rigaCarico(Database& db, const Clock& clock, const Purchasing::Carichi::Carico& c,
                                                 const QString& titolo, int copie, qint32 riga = 0)
{
    const std::optional<Purchasing::Carichi::BoxRiga> b = loadLineBox(db, c, titolo, copie);
    Purchasing::Carichi::RichiestaRiga r{c, riga, u"AR"_s, *b, kOggi};
    r.esistente = riga != 0;
    return Purchasing::Carichi::salvaRiga(db, clock, r);
}

// The load confirmed ("Registra") as its window confirms it: its open lines
// posted, their copies into stock.
inline Purchasing::Carichi::EsitoConferma conferma(Database& db, const Clock& clock, const Purchasing::Carichi::Carico& c)
{
    return Purchasing::Carichi::elabora(db, clock, loadConfirmation(c, kOggi));
}

// The four ways a reservation leaves at the counter.
enum class Vendita { PerNumero, DallaScelta, DallElenco, ColTitolo };
inline const char* nome(Vendita v)
{
    switch (v) {
    case Vendita::PerNumero: return "per numero";
    case Vendita::DallaScelta: return "dalla scelta";
    case Vendita::DallElenco: return "dall'elenco";
    case Vendita::ColTitolo: return "col titolo";
    }
    return "";
}

inline Sales::DatiTestata testata(Database& db, qint32 cliente)
{
    Sales::DatiTestata d;
    d.dataor = kOggi;
    d.cliente = cliente > 1 ? *Sales::anagr(db, cliente) : Sales::clienteGenerico();
    d.codlis = u"01"_s;
    return d;
}

struct Venduta {
    bool fatto = false;
    Sales::SaleKey chiave;   // the sale it joined
    qint32 bns = 0;          // its line
};

// Reservation `numero` (of `cliente`, on `titolo`) sold at the counter into
// sale `vendita` (0: a new one) by `via`.
inline Venduta vendi(Database& db, Vendita via, qint32 numero, qint32 cliente, const QString& titolo, qint32 vendita = 0)
{
    using namespace Sales;
    Venduta out;
    const SaleKey chiave{1, 2026, vendita};
    switch (via) {
    case Vendita::PerNumero: {
        RichiestaPrenotazione r{kGiorno, chiave, testata(db, cliente), 2026, numero, kOra};
        const EsitoPrenotazione e = caricap(db, r);
        out = {e.esito == EsitoPrenotazione::Esito::Aggiunta, e.chiave, e.riga.bns};
        break;
    }
    case Vendita::DallaScelta: {
        if (!segnaPrenotazione(db, 1, 2026, numero, true)) return out;
        RichiestaPrelievo r{kGiorno, chiave, testata(db, cliente), 2026, kOra};
        const EsitoPrelievo e = carica_pre(db, r);
        // The marks of the customer's other reservations stay theirs.
        segnaPrenotazione(db, 1, 2026, numero, false);
        out.fatto = e.esito == EsitoPrelievo::Esito::Fatto && !e.righe.isEmpty()
                    && e.righe.first().esito == RigaPrelievo::Esito::Presa;
        out.chiave = e.chiave;
        break;
    }
    case Vendita::DallElenco: {
        RichiestaPresa r;
        r.codute = 1;
        r.anno_contabile = 2026;
        r.num_doc_nuovo = vendita;
        r.anno = 2026;
        r.numero = numero;
        r.codlis = u"01"_s;
        r.ora = kOra;
        const EsitoPresa e = carica_pre(db, r);
        out = {e.esito == EsitoPresa::Esito::Presa, e.chiave, e.riga.bns};
        break;
    }
    case Vendita::ColTitolo: {
        RichiestaRiga r;
        r.tabelle = kGiorno;
        r.chiave = chiave;
        r.testata = testata(db, cliente);
        r.codice = titolo;
        r.ora = kOra;
        const EsitoRiga e = carica(db, r);
        out = {e.esito == EsitoRiga::Esito::Aggiunta && e.riga.numabb == numero, e.chiave, e.bns};
        break;
    }
    }
    if (out.fatto && out.bns == 0)
        out.bns = qint32(scalar(db, u"SELECT MAX(bns) FROM venmot WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s,
                                {{u"n"_s, out.chiave.numero}})
                             .toLongLong());
    return out;
}

// The reservation's state, copies arrived and load, as text ("A 2 1").
inline QString stato(Database& db, qint32 numero)
{
    Query q = run(db, u"SELECT bflag1, colli, numor FROM prenotazioni WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s,
                  {{u"n"_s, numero}});
    if (!q.next()) return u"-"_s;
    return u"%1 %2 %3"_s.arg(q.text(u"bflag1"_s).trimmed()).arg(q.integer(u"colli"_s)).arg(q.integer(u"numor"_s));
}

inline qint64 qpreno(Database& db, const QString& titolo)
{
    return scalar(db, u"SELECT qpreno FROM articoli WHERE codart = :c"_s, {{u"c"_s, titolo}}).toLongLong();
}

} // namespace Arrivi
