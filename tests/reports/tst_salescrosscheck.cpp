// Seeded months of a shop made through the program's own writers, on the
// demo company, and every sales statistic over them read back: each gives
// the copies and the value the others give for the same sales, title by
// title and customer by customer, and the hand count the test keeps of what
// it made (a line is worth its copies at its price less its discount when
// it is sold, nothing when it is a free copy or a goods discount; a voucher
// is no title); every invoice's rows multiply out.
//
// A month: counter days (sales with and without a customer, some made into
// an invoice, gift vouchers sold, vouchers booked as change and spent), each
// day closed into the archive; delivery notes invoiced whole or in part at
// once, others left to the month's deferred run or open; invoices typed in
// the editor with free copies, goods discounts and discounts; credit notes;
// returns to the distributors (in no sales statistic). Two agents share the
// documents. Prices of two, three and four decimals. Then an open counter
// day, today.
//
// Over them, the period of the whole year to today:
//   - the sales by title's "Stampa" run (the archived counter lines no
//     invoice took, the invoice lines) and its "Excel" run (today's counter
//     lines no invoice took, the invoice lines, the note lines open), by
//     title and by customer; their invoice rows are the turnover's, title
//     by title;
//   - the turnover, by title;
//   - the distributor analysis by title and by distributor, the publisher
//     analysis by title and by publisher, the title sales detail by
//     publisher: every archived counter line, invoiced or not;
//   - each agent's taxable amount, which the commission's two bases make;
//   - every invoice: the editor's panel (gross and discounts as its rows
//     make them), the A4 print (each row's copies by its price less its
//     discount its amount), the e-invoice (each line's price the one stored,
//     its discount its own percentage, no other).
// A few seeds on each engine; many with QUILLMAR_SLOW_TESTS=1. A failing
// seed is printed with what it made.

#include "agents/commissions.h"
#include "app/schema.h"
#include "app/setup.h"
#include "common/castelletto.h"
#include "common/counters.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/deferredinvoicing.h"
#include "documents/fattura.h"
#include "documents/noteinvoice.h"
#include "documents/resi.h"
#include "documents/saleinvoice.h"
#include "exchange/fatturapa.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printing/invoicea4.h"
#include "printing/invoicerun.h"
#include "purchaseruns.h"
#include "reports/fil05run.h"
#include "reports/publisherstats.h"
#include "reports/titlesales.h"
#include "sales/dailyclosing.h"
#include "sales/sale.h"
#include "sales/saleline.h"
#include "sales/salevoucher.h"
#include "sales/slsrpt.h"
#include "sales/vouchers.h"
#include "testinstallation.h"

#include "../app/deferredselection.h"
#include "../app/documentrequests.h"
#include "../app/printedtexts.h"
#include "fatturaxml.h"

#include <QMap>
#include <QTest>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 4, 15);
const QString kDal = u"01/01/2026"_s;
const QString kAl = u"15/04/2026"_s;

struct Titolo {
    QString codice, descrizione, editore, distributore;
    const char* prezzo;
};
// Prices of two, three and four decimals.
const Titolo kTitoli[] = {
    {u"9788805990016"_s, u"PRIMO TITOLO"_s, u"EDITORE ALFA"_s, u"DISTRIBUTORE UNO"_s, "20"},
    {u"9788805990023"_s, u"SECONDO TITOLO"_s, u"EDITORE ALFA"_s, u"DISTRIBUTORE DUE"_s, "12,3456"},
    {u"9788805990030"_s, u"TERZO TITOLO"_s, u"EDITORE BETA"_s, u"DISTRIBUTORE UNO"_s, "0,4995"},
    {u"9788805990047"_s, u"QUARTO TITOLO"_s, u"EDITORE BETA"_s, u"DISTRIBUTORE DUE"_s, "9,90"},
    {u"9788805990054"_s, u"QUINTO TITOLO"_s, u"EDITORE GAMMA"_s, u"DISTRIBUTORE UNO"_s, "2,0049"},
    {u"9788805990061"_s, u"SESTO TITOLO"_s, u"EDITORE GAMMA"_s, u"DISTRIBUTORE DUE"_s, "0,333"},
};
constexpr int kNumeroTitoli = int(std::size(kTitoli));

Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}
Currency prezzoDi(int titolo)
{
    return eur(kTitoli[titolo].prezzo);
}
QString euro(Currency c)
{
    return c.format(u"0.00##");
}

// The customers: the counter's anonymous one, two counter customers, two
// schools that take notes and invoices. Agents 7 and 8.
const qint32 kAnonimo = 1;
const qint32 kBanco[] = {31, 32};
const qint32 kScuole[] = {41, 42};
const qint32 kAgenti[] = {7, 8};

// --- The hand count ------------------------------------------------------------------

// One line as the test made it.
struct Riga {
    int titolo = 0;     // -1: the vouchers' pseudo-title
    QString codice() const { return titolo < 0 ? u"ABBUONO"_s : kTitoli[titolo].codice; }
    qint64 copie = 1;
    Currency prezzo;
    Currency sconto;    // a percentage
    QChar tipo = u'V';
    Currency importo() const { return importoRiga(prezzo, copie, sconto.toDouble()); }
    // What it sold: its amount, or nothing for a free copy or a goods discount.
    Currency valore() const { return tipo == u'V' ? importo() : Currency(); }
    Currency lordo() const { return tipo == u'V' ? (prezzo * copie).rounded(2) : Currency(); }
    QString testo() const
    {
        return u"%1 %2 x %3%4%5"_s.arg(titolo < 0 ? u"ABBUONO"_s : u"T"_s + QString::number(titolo)).arg(copie).arg(euro(prezzo),
                                                            sconto.isZero() ? QString() : u" -"_s + euro(sconto) + u"%"_s,
                                                            tipo == u'V' ? QString() : u" "_s + tipo);
    }
};

struct Cifra {
    qint64 copie = 0;
    Currency valore;
    bool operator==(const Cifra& o) const { return copie == o.copie && valore == o.valore; }
    QString testo() const { return u"%1 copie %2"_s.arg(copie).arg(euro(valore)); }
};
using Somme = QMap<QString, Cifra>;

void somma(Somme& s, const QString& chiave, qint64 copie, Currency valore)
{
    Cifra& c = s[chiave];
    c.copie += copie;
    c.valore += valore;
}

// An invoice the test made, with the lines it carries.
struct Fattura {
    qint32 numero = 0;
    qint32 cliente = 0, agente = 0;
    QList<Riga> righe;
    Currency imponibile() const
    {
        Currency t;
        for (const Riga& r : righe) t += r.valore();
        return t;
    }
};

// A delivery note's line as it stands: its copies, those typed to invoice
// (0: all), open or invoiced.
struct RigaNota {
    Riga riga;
    qint64 daFatturare = 0;
    bool aperta = true;
};
struct Nota {
    Documents::Ddt::RifBolla rif;
    QDate data;
    qint32 cliente = 0, agente = 0;
    QList<RigaNota> righe;
    bool aperta() const
    {
        for (const RigaNota& r : righe)
            if (r.aperta) return true;
        return false;
    }
};

// What the statistics must say: each figure by title code, by customer
// (over these titles), by distributor, by publisher, by agent.
struct Conto {
    Somme stampa, stampaClienti;   // the listing's run
    Somme excel, excelClienti;     // the workbook's run
    Somme fatture;                 // every invoice line: the turnover
    Somme archivio;                // every archived counter line: distributors and publishers
    Somme distributori, editori;
    Somme coperte;                 // the archived lines at their cover price, by publisher
    QMap<qint32, Currency> agenti;

    void fattura(const Fattura& f)
    {
        for (const Riga& r : f.righe) {
            // A voucher invoiced is no title sold; the agent's taxable amount holds it.
            if (r.titolo < 0) continue;
            const QString t = r.codice();
            for (Somme* s : {&stampa, &excel, &fatture}) somma(*s, t, r.copie, r.valore());
            for (Somme* s : {&stampaClienti, &excelClienti}) somma(*s, QString::number(f.cliente), r.copie, r.valore());
        }
        if (f.agente != 0) agenti[f.agente] += f.imponibile();
    }
};

// --- The generator ------------------------------------------------------------------

class Generatore {
public:
    explicit Generatore(quint32 seme) : g_(seme) {}
    int tra(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    bool su(int percento) { return tra(1, 100) <= percento; }
    template <typename T, size_t N> T uno(const T (&v)[N]) { return v[tra(0, int(N) - 1)]; }

    // A line of a note or an invoice: a title, its copies, its price (now
    // and then one of two decimals typed in its place), a discount, a kind.
    Riga riga(bool tipi)
    {
        Riga r;
        r.titolo = tra(0, kNumeroTitoli - 1);
        r.copie = su(70) ? tra(1, 5) : tra(6, 40);
        r.prezzo = su(80) ? prezzoDi(r.titolo) : Currency::fromUnits(qint64(tra(50, 3000)) * 100);
        if (su(35)) r.sconto = Currency::fromWhole(uno({5, 10, 15, 20, 25, 30, 100}));
        else if (su(10)) r.sconto = eur("12,5");
        if (tipi && su(12)) r.tipo = u'O';
        else if (tipi && su(6)) r.tipo = u'S';
        return r;
    }

private:
    std::mt19937 g_;
};

QList<quint32> semi(Engine engine)
{
    const bool lenti = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const int n = engine == Engine::Postgres ? (lenti ? 12 : 3) : (lenti ? 40 : 5);
    QList<quint32> out;
    for (int i = 1; i <= n; ++i) out << quint32(i * 7919);
    return out;
}

// Two sums compared key by key: "per titolo 9788...: 3 copie 12,35, a mano 2 copie 10,00".
void confronta(QStringList& e, const QString& cosa, const Somme& letto, const Somme& atteso)
{
    QStringList chiavi = letto.keys() + atteso.keys();
    chiavi.removeDuplicates();
    for (const QString& k : std::as_const(chiavi)) {
        const Cifra a = letto.value(k), b = atteso.value(k);
        if (!(a == b)) e << u"%1 %2: %3, a mano %4"_s.arg(cosa, k, a.testo(), b.testo());
    }
}

// A decimal of the e-invoice ("12.34560000") as an amount; none when it
// has more than four decimals that count.
std::optional<Currency> decimale(const QString& testo)
{
    const QString t = testo.trimmed();
    const qsizetype punto = t.indexOf(u'.');
    if (punto >= 0 && t.mid(punto + 1).size() > 4 && t.mid(punto + 5).count(u'0') != t.mid(punto + 5).size())
        return std::nullopt;
    QString corto = punto < 0 ? t : t.left(punto + 5);
    return Currency::parse(corto.replace(u'.', u','));
}

} // namespace

class TestSalesCrossCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    std::unique_ptr<Generatore> g_;
    Conto conto_;
    QList<Fattura> fatture_;
    QList<Nota> note_;
    QStringList diario_;            // what the seed made, for a failing seed
    QMap<qint32, QList<qint32>> buoni_;   // open vouchers by customer
    QString ivaBolli_;

    qint32 prossima() { return NumberCounters::documents(db()).last(CounterKey{1, u"FA"_s, 2026}).value_or(0) + 1; }

    // --- the shop's masters ----------------------------------------------------------

    void negozio()
    {
        App::fillDemoCompany(db(), inst_->paths(), u"demo"_s, 2026, QDate(2026, 6, 15));
        ivaBolli_ = value(u"SELECT ivabol FROM utenti WHERE codutente = 1"_s).toString();
        for (const Titolo& t : kTitoli) {
            const Currency p = eur(t.prezzo);
            const Currency costo = p.mulDiv(7, 10);
            insertRow(db(), u"articoli"_s,
                      {{u"codart"_s, t.codice}, {u"desart"_s, t.descrizione}, {u"ivart"_s, u"04"_s}, {u"umart"_s, u"PZ"_s},
                       {u"prezzo"_s, QVariant::fromValue(p)}, {u"przpub"_s, QVariant::fromValue(p)}, {u"sconto"_s, 0.0},
                       {u"costo"_s, QVariant::fromValue(costo)}, {u"cosmp"_s, QVariant::fromValue(costo)},
                       {u"cofart"_s, QVariant::fromValue(costo)}, {u"qgia"_s, 100000},
                       {u"valgia"_s, QVariant::fromValue(costo * 100000)}, {u"imbart"_s, 1}, {u"editore"_s, t.editore},
                       {u"distrib"_s, t.distributore}, {u"autore"_s, u"AUTORE"_s}, {u"tipges"_s, u"M"_s}});
        }
        // A gift voucher sells at 10,00.
        run(db(), u"UPDATE articoli SET prezzo = 100000, przpub = 100000 WHERE codart = 'ABBUONO'"_s);
        // The customers as the demo's school, which has what an invoice and
        // its e-invoice need, each under its own code and name; no discount,
        // no stamp duty.
        Query q = run(db(), u"SELECT * FROM clienti WHERE codcliente = 3"_s);
        QVERIFY(q.next());
        const QVariantMap scuola = q.row();
        q.raw().finish();
        for (const qint32 c : {kBanco[0], kBanco[1], kScuole[0], kScuole[1]}) {
            QVariantMap r = scuola;
            r.insert(u"codcliente"_s, c);
            r.insert(u"dsccliente"_s, u"CLIENTE %1"_s.arg(c));
            r.insert(u"sconto"_s, 0);
            r.insert(u"bolli"_s, QString());
            r.insert(u"impbol"_s, 0);
            insertRow(db(), u"clienti"_s, r);
        }
        run(db(), u"INSERT INTO agenti (codage, dscagente) VALUES (7, 'AGENTE SETTE'), (8, 'AGENTE OTTO')"_s);
        if (!value(u"SELECT 1 FROM listini WHERE codlis = '01'"_s).isValid())
            run(db(), u"INSERT INTO listini (codlis, dsclistino) VALUES ('01', 'AL PUBBLICO')"_s);
        run(db(), u"INSERT INTO provvigioni (codage, codlis, dsclistino, provvi) VALUES (7, '01', 'AL PUBBLICO', 50000), "
                  "(8, '01', 'AL PUBBLICO', 40000)"_s);
        run(db(), u"INSERT INTO provviart (codage, codlis, codart, desart, premi, pro1, pre1, pro2, pre2, pro3, pre3, dsclistino) "
                  "VALUES (7, '01', :a, 'SECONDO TITOLO', 0, 100000, 0, 0, 0, 0, 0, 'AL PUBBLICO'), "
                  "(8, '01', :b, 'QUARTO TITOLO', 0, 80000, 0, 0, 0, 0, 0, 'AL PUBBLICO')"_s,
            {{u"a"_s, kTitoli[1].codice}, {u"b"_s, kTitoli[3].codice}});
    }

    // --- the counter -----------------------------------------------------------------

    Sales::ClienteVendita clienteBanco(qint32 c)
    {
        return c == kAnonimo ? Sales::clienteGenerico() : *Sales::anagr(db(), c);
    }

    // A sale rung up a scan a copy; a gift voucher and a voucher spent now and
    // then. Its lines into the hand count: archived or today's, by whoever
    // counts them (an invoice of it counts its own).
    void vendita(QDate giorno, bool chiusa)
    {
        Generatore& g = *g_;
        const qint32 cliente = g.su(40) ? kAnonimo : g.uno(kBanco);
        Sales::RichiestaRiga r;
        r.tabelle = Sales::SaleTables::per(1);
        r.chiave = Sales::SaleKey{1, 2026, 0};
        r.testata.dataor = giorno;
        r.testata.cliente = clienteBanco(cliente);
        r.testata.codlis = u"01"_s;
        r.ora = QDateTime(giorno, QTime(10, g.tra(0, 59)));
        QList<Riga> righe;
        QStringList scritte;
        const int n = g.tra(1, 4);
        for (int i = 0; i < n; ++i) {
            Riga l;
            l.titolo = g.tra(0, kNumeroTitoli - 1);
            l.prezzo = prezzoDi(l.titolo);
            r.codice = kTitoli[l.titolo].codice;
            const Sales::EsitoRiga e = Sales::carica(db(), r);
            if (e.esito != Sales::EsitoRiga::Esito::Aggiunta) QFAIL(qPrintable(u"riga del banco: esito %1"_s.arg(int(e.esito))));
            r.chiave = e.chiave;
            r.totali = e.totali;
            righe << l;
            scritte << l.testo();
        }
        if (g.su(12)) {
            r.codice = u"ABBUONO"_s;
            const Sales::EsitoRiga e = Sales::carica(db(), r);
            if (e.esito != Sales::EsitoRiga::Esito::Aggiunta) QFAIL("buono venduto rifiutato");
            r.totali = e.totali;
            scritte << u"buono regalo"_s;
        }
        if (cliente != kAnonimo && !buoni_.value(cliente).isEmpty() && g.su(60)) {
            Sales::SpendRequest s;
            s.buono = Sales::VoucherKey{1, 2026, buoni_[cliente].takeFirst(), 1};
            s.anno_contabile = s.anno_sel = 2026;
            s.numero = r.chiave.numero;
            s.testata.dataor = giorno;
            s.testata.cliente = r.testata.cliente;
            s.ora = r.ora.addSecs(60);
            if (Sales::spendVoucher(db(), s).esito != Sales::SpendResult::Esito::Speso) QFAIL("buono non speso");
            scritte << u"buono speso"_s;
        }
        const bool fatturata = cliente != kAnonimo && g.su(30);
        diario_ << u"%1 banco %2 cliente %3: %4%5"_s.arg(giorno.toString(u"dd/MM"_s)).arg(r.chiave.numero).arg(cliente)
                       .arg(scritte.join(u", "_s), fatturata ? u", fatturata"_s : QString());
        if (fatturata) {
            Documents::SaleInvoice::Request q;
            q.sale = r.chiave;
            q.cod_tipo_doc = u"FATTIMM"_s;
            q.serie = u"FA"_s;
            q.testata.dataor = giorno;
            q.testata.codpagamento = 12;
            const Documents::SaleInvoice::Result f = Documents::SaleInvoice::crea(db(), q);
            if (!f.ok()) QFAIL(qPrintable(u"fattura della vendita: "_s + f.refusal->message));
            fattura(Fattura{f.numero, cliente, 0, righe});
        }
        for (const Riga& l : righe) {
            const QString t = kTitoli[l.titolo].codice;
            if (chiusa) {
                somma(conto_.archivio, t, 1, l.valore());
                somma(conto_.distributori, kTitoli[l.titolo].distributore, 1, l.valore());
                somma(conto_.editori, kTitoli[l.titolo].editore, 1, l.valore());
                somma(conto_.coperte, kTitoli[l.titolo].editore, 1, importoRiga(l.prezzo, 1, 0));
            }
            if (fatturata) continue;
            somma(chiusa ? conto_.stampa : conto_.excel, t, 1, l.valore());
            somma(chiusa ? conto_.stampaClienti : conto_.excelClienti, QString::number(cliente), 1, l.valore());
        }
    }

    // A voucher of 5,00 booked as change for a counter customer, spent later.
    void buono(QDate giorno)
    {
        const qint32 cliente = g_->uno(kBanco);
        Sales::RichiestaBuono b;
        b.codute = 1;
        b.anno = 2026;
        b.dataor = giorno;
        b.valore = Currency::fromWhole(5);
        b.cliente = clienteBanco(cliente);
        b.codlis = u"01"_s;
        b.ora = QDateTime(giorno, QTime(9, 0));
        const Sales::EsitoBuono e = Sales::emettiBuono(db(), b);
        if (e.esito != Sales::EsitoBuono::Esito::Emesso) QFAIL("buono non emesso");
        buoni_[cliente] << e.numero;
        diario_ << u"%1 buono %2 per %3"_s.arg(giorno.toString(u"dd/MM"_s)).arg(e.numero).arg(cliente);
    }

    // The day's receipts printed and the day archived.
    void chiudiGiornata(QDate giorno)
    {
        run(db(), u"UPDATE ventet SET regis = 'R' WHERE COALESCE(regis, '') = ''"_s);
        Sales::SlsrptReport report(giorno, QDateTime(giorno, QTime(20, 0)), std::nullopt);
        Sales::archiviaGiornata(db(), report, {});
    }

    // --- notes and invoices ------------------------------------------------------------

    void fattura(const Fattura& f)
    {
        fatture_ << f;
        conto_.fattura(f);
    }

    static QString prezzoBox(Currency c) { return c.format(u"0.00##"); }

    // A school's note typed in the note editor's logic, some of its lines
    // with copies to invoice typed (only on a note invoiced at once).
    void nota(QDate giorno)
    {
        Generatore& g = *g_;
        const bool subito = g.su(45);
        Nota n;
        n.data = giorno;
        n.cliente = g.uno(kScuole);
        n.agente = g.su(25) ? 0 : g.uno(kAgenti);
        const FixedClock clock(giorno);
        const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        Documents::Ddt::Testata t;
        t.rif = Documents::Ddt::RifBolla{1, 2026, 0, tipo.numeratore};
        t.cod_tipo_doc = u"DDTVEN"_s;
        t.dataor = giorno;
        t.cliente = n.cliente;
        t.dsccliente = u"CLIENTE %1"_s.arg(n.cliente);
        t.codlis = u"01"_s;
        t.agente = n.agente;
        t.codpagamento = 12;
        if (auto r = Documents::Ddt::creot(db(), t)) QFAIL(qPrintable(u"bolla: "_s + r->message));
        const int righe = g.tra(1, 4);
        QStringList scritte;
        for (int i = 0; i < righe; ++i) {
            RigaNota rn{g.riga(true)};
            if (subito && rn.riga.copie > 1 && g.su(35)) rn.daFatturare = g.tra(1, int(rn.riga.copie) - 1);
            Documents::Ddt::Riga l;
            l.codice = kTitoli[rn.riga.titolo].codice;
            l.descrizione = kTitoli[rn.riga.titolo].descrizione;
            l.quantita = QString::number(rn.riga.copie);
            l.colli = rn.daFatturare != 0 ? QString::number(rn.daFatturare) : QString();
            l.prezzo = prezzoBox(rn.riga.prezzo);
            l.sconto = prezzoBox(rn.riga.sconto);
            l.iva = u"04"_s;
            l.unitam = u"PZ"_s;
            l.stato = QString(rn.riga.tipo);
            const Documents::Ddt::EsitoRiga e = Documents::Ddt::salvaRiga(db(), clock, t, tipo, l);
            if (e.refusal) QFAIL(qPrintable(u"riga della bolla: "_s + e.refusal->message));
            n.righe << rn;
            scritte << rn.riga.testo() + (rn.daFatturare ? u" (fatturate %1)"_s.arg(rn.daFatturare) : QString());
        }
        n.rif = t.rif;
        diario_ << u"%1 bolla %2 cliente %3 agente %4: %5"_s.arg(giorno.toString(u"dd/MM"_s)).arg(n.rif.numero).arg(n.cliente)
                       .arg(n.agente).arg(scritte.join(u", "_s));
        note_ << n;
        if (subito) fatturaBolla(note_.last(), giorno);
    }

    // What a run invoices of a note: every open line, by its copies to
    // invoice; what is left of a line goes on open.
    QList<Riga> fatturaDa(Nota& n)
    {
        QList<Riga> out;
        QList<RigaNota> resti;
        for (RigaNota& r : n.righe) {
            if (!r.aperta) continue;
            Riga f = r.riga;
            f.copie = r.daFatturare != 0 ? r.daFatturare : r.riga.copie;
            out << f;
            r.aperta = false;
            if (f.copie != r.riga.copie) {
                RigaNota resto{r.riga};
                resto.riga.copie = r.riga.copie - f.copie;
                resti << resto;
            }
        }
        n.righe += resti;
        return out;
    }

    void fatturaBolla(Nota& n, QDate giorno)
    {
        const Documents::FatturaBolla::Esito f =
            Documents::FatturaBolla::elabora(db(), FixedClock(giorno), richiestaFatturaBolla(n.rif, giorno));
        if (f.refusal) QFAIL(qPrintable(u"fattura della bolla: "_s + f.refusal->message));
        fattura(Fattura{f.numero, n.cliente, n.agente, fatturaDa(n)});
        diario_ << u"%1 fattura %2 della bolla %3"_s.arg(giorno.toString(u"dd/MM"_s)).arg(f.numero).arg(n.rif.numero);
    }

    // The month's deferred run for one school: its notes of the month still open.
    void differita(qint32 cliente, QDate dal, QDate al)
    {
        QList<Nota*> prese;
        for (Nota& n : note_)
            if (n.cliente == cliente && n.data >= dal && n.data <= al && n.aperta()) prese << &n;
        if (prese.isEmpty()) return;
        const qint32 numero = prossima();
        Documents::Differita::Selezione s = selezioneDifferita(dal, al, al, cliente, numero, ivaBolli_);
        const Documents::Differita::EsitoFatture e = Documents::Differita::creaFatture(db(), FixedClock(al), s);
        if (e.refusal) QFAIL(qPrintable(u"differita: "_s + e.refusal->message));
        if (e.fatture != 1) QFAIL(qPrintable(u"differita: %1 fatture"_s.arg(e.fatture)));
        // One invoice of the customer, named by the first note's agent.
        Fattura f{numero, cliente, prese.first()->agente, {}};
        QStringList numeri;
        for (Nota* n : prese) {
            f.righe += fatturaDa(*n);
            numeri << QString::number(n->rif.numero);
        }
        fattura(f);
        diario_ << u"%1 differita %2 cliente %3: bolle %4"_s.arg(al.toString(u"dd/MM"_s)).arg(numero).arg(cliente)
                       .arg(numeri.join(u", "_s));
    }

    // An invoice (or a credit note) typed in the editor.
    void daEditor(QDate giorno, bool notaCredito)
    {
        Generatore& g = *g_;
        const FixedClock clock(giorno);
        const QString tipo = notaCredito ? u"NCREDCLI"_s : u"FATTIMM"_s;
        const Documents::Fatture::TipoFattura t = Documents::Fatture::leggiTipo(db(), tipo);
        Fattura f;
        f.cliente = g.uno(kScuole);
        f.agente = g.su(25) ? 0 : g.uno(kAgenti);
        Documents::Fatture::Testata h;
        h.rif = Documents::Fatture::RifFattura{1, 2026, prossima(), u"FA"_s};
        h.cod_tipo_doc = tipo;
        h.dataor = giorno;
        h.cliente = f.cliente;
        h.dsccliente = u"CLIENTE %1"_s.arg(f.cliente);
        h.codlis = u"01"_s;
        h.agente = f.agente;
        h.codpagamento = 12;
        h.bolli = u"0"_s;
        const int righe = notaCredito ? 1 : g.tra(1, 5);
        QStringList scritte;
        for (int i = 0; i < righe; ++i) {
            Riga r = g.riga(!notaCredito);
            if (notaCredito) r.copie = -qMin<qint64>(r.copie, 3);
            // Now and then gift vouchers invoiced to the school.
            if (!notaCredito && g.su(8)) r = Riga{-1, g.tra(1, 3), eur("10"), Currency(), u'V'};
            Documents::Fatture::Riga l;
            l.cod_articolo = l.cod_ean = r.codice();
            l.descrizione = r.titolo < 0 ? u"ABBUONO"_s : kTitoli[r.titolo].descrizione;
            l.quantita = QString::number(r.copie);
            l.prezzo = prezzoBox(r.prezzo);
            l.sconto = prezzoBox(r.sconto);
            l.iva = u"04"_s;
            l.unitam = u"PZ"_s;
            l.stato = QString(r.tipo);
            const Documents::Fatture::EsitoRiga e = Documents::Fatture::salvaRiga(db(), clock, h, t, l, ivaBolli_);
            if (e.refusal) QFAIL(qPrintable(u"riga della fattura: "_s + e.refusal->message));
            f.righe << r;
            scritte << r.testo();
        }
        f.numero = h.rif.numero;
        fattura(f);
        diario_ << u"%1 %2 %3 cliente %4 agente %5: %6"_s.arg(giorno.toString(u"dd/MM"_s), tipo).arg(f.numero).arg(f.cliente)
                       .arg(f.agente).arg(scritte.join(u", "_s));
    }

    // A return to a distributor: copies going back, in no sales statistic.
    void reso(QDate giorno)
    {
        const Documents::Resi::TipoReso tipo = Documents::Resi::leggiTipo(db(), Documents::Resi::kTipoIniziale);
        Documents::Resi::Testata t = testataReso(db(), tipo, giorno);
        const Riga r = g_->riga(false);
        Documents::Fatture::Riga l;
        l.cod_articolo = l.cod_ean = kTitoli[r.titolo].codice;
        l.descrizione = kTitoli[r.titolo].descrizione;
        l.quantita = QString::number(r.copie);
        l.prezzo = prezzoBox(r.prezzo);
        l.sconto = u"0"_s;
        l.iva = u"04"_s;
        l.unitam = u"PZ"_s;
        l.stato = u"V"_s;
        const Documents::Resi::EsitoRiga e = Documents::Resi::salvaRiga(db(), FixedClock(giorno), t, tipo, l, u"0"_s, ivaBolli_);
        if (e.refusal) QFAIL(qPrintable(u"reso: "_s + e.refusal->message));
        diario_ << u"%1 reso %2: %3"_s.arg(giorno.toString(u"dd/MM"_s)).arg(t.rif.numero).arg(r.testo());
    }

    // Three months, then today's open day.
    void storia()
    {
        Generatore& g = *g_;
        for (int mese = 1; mese <= 3; ++mese) {
            QList<int> giorni;
            while (giorni.size() < 3) {
                const int d = g.tra(1, 26);
                if (!giorni.contains(d)) giorni << d;
            }
            std::sort(giorni.begin(), giorni.end());
            for (const int d : giorni) {
                const QDate giorno(2026, mese, d);
                if (g.su(35)) buono(giorno);
                for (int i = g.tra(1, 3); i > 0; --i) vendita(giorno, true);
                chiudiGiornata(giorno);
                if (QTest::currentTestFailed()) return;
                if (g.su(60)) nota(giorno);
                if (g.su(30)) daEditor(giorno, false);
                if (g.su(12)) daEditor(giorno, true);
                if (g.su(12)) reso(giorno);
                if (QTest::currentTestFailed()) return;
            }
            const QDate fine(2026, mese, 28);
            for (const qint32 c : kScuole)
                if (g.su(60)) differita(c, QDate(2026, mese, 1), fine);
            if (QTest::currentTestFailed()) return;
        }
        for (int i = g.tra(1, 3); i > 0; --i) vendita(kOggi, false);
        if (g.su(50)) nota(kOggi);
        // What the notes keep open is the workbook's.
        for (const Nota& n : std::as_const(note_))
            for (const RigaNota& r : n.righe) {
                if (!r.aperta) continue;
                const qint64 copie = r.riga.copie;
                Riga valorizzata = r.riga;
                valorizzata.copie = r.daFatturare != 0 ? r.daFatturare : r.riga.copie;
                somma(conto_.excel, kTitoli[r.riga.titolo].codice, copie, valorizzata.valore());
                somma(conto_.excelClienti, QString::number(n.cliente), copie, valorizzata.valore());
            }
    }

    // --- the statistics read back --------------------------------------------------------

    // The code of the title a description names (the description itself
    // when no title of these has it).
    static QString codiceDi(const QString& descrizione)
    {
        for (const Titolo& t : kTitoli)
            if (t.descrizione == descrizione) return t.codice;
        return descrizione;
    }

    // This workstation's rows of stati01: copies and value by `chiave` (a
    // column of the row), of the rows `dove` keeps. The demo's documents
    // lie outside the period: every row is of what the seed made, and one
    // no hand count expects (a voucher's, say) shows.
    Somme righe(const QString& postazione, const QString& chiave, const QString& dove = QString(),
                const QString& valore = u"valven"_s)
    {
        Somme out;
        Query q = run(db(), u"SELECT %1, qua, %2 FROM stati01 WHERE postazione = :p%3"_s.arg(chiave, valore, dove),
                      {{u"p"_s, postazione}});
        while (q.next())
            somma(out, q.value(0).toString().trimmed(), currencyFromVariant(q.value(1)).units() / Currency::Scale,
                  currencyFromVariant(q.value(2)));
        return out;
    }

    QStringList statistiche()
    {
        QStringList e;
        using namespace Reports::VenditeTitolo;
        const QString fatture = u" AND RTRIM(tipodoc) IN ('FATTIMM', 'FATTDIFF', 'NCREDCLI')"_s;
        for (const bool excel : {false, true}) {
            const Selezione s{kDal, kAl, {}, {}, {}, false, {}};
            const QString p = excel ? u"EXCEL"_s : u"STAMPA"_s;
            if (const Esito r = esegui(db(), excel ? Variante::Excel : Variante::Stampa, s, 1, p, kOggi); r.refusal)
                e << p + u": "_s + r.refusal->message;
            confronta(e, p + u" per titolo"_s, righe(p, u"codart"_s), excel ? conto_.excel : conto_.stampa);
            confronta(e, p + u" per cliente"_s, righe(p, u"cliente"_s), excel ? conto_.excelClienti : conto_.stampaClienti);
            confronta(e, p + u" fatture per titolo"_s, righe(p, u"codart"_s, fatture), conto_.fatture);
        }
        // The turnover: what the invoices made taxable, title by title; the
        // listing's invoice rows the same.
        turnoverRows(db(), u"FATT"_s, kDal, kAl);
        const Somme fatturato = righe(u"FATT"_s, u"codart"_s);
        confronta(e, u"fatturato per titolo"_s, fatturato, conto_.fatture);
        confronta(e, u"fatturato contro le righe fattura dell'elenco"_s, fatturato,
                  righe(u"STAMPA"_s, u"codart"_s, fatture));

        // Distributors and publishers: every archived counter line.
        using namespace Reports::Statistiche;
        SceltaDistributori d;
        d.livello = Livello::TitoloDistributore;
        d.codutente = 1;
        d.anno_sel = 2026;
        d.data1 = kDal;
        d.data2 = kAl;
        d.desforw = kTutti;
        d.postazione = u"DISTR"_s;
        d.oggi = kOggi;
        if (const EsitoDistributori r = calc_ven(db(), d); r.refusal) e << u"distributori: "_s + r.refusal->message;
        const Somme perTitoloDistr = righe(u"DISTR"_s, u"codart"_s);
        confronta(e, u"distributori per titolo"_s, perTitoloDistr, conto_.archivio);
        d.livello = Livello::Distributore;
        calc_ven(db(), d);
        confronta(e, u"per distributore"_s, righe(u"DISTR"_s, u"desgru"_s), conto_.distributori);

        SceltaEditori p;
        p.livello = LivelloEditori::TitoloEditore;
        p.codutente = 1;
        p.anno = 2026;
        p.data1 = kDal;
        p.data2 = kAl;
        p.desforw = kTutti;
        p.postazione = u"EDIT"_s;
        p.oggi = kOggi;
        if (const EsitoEditori r = calc_editori(db(), p); r.refusal) e << u"editori: "_s + r.refusal->message;
        // Its rows per title name the title by its description.
        Somme perTitoloEdit;
        const Somme perDescrizione = righe(u"EDIT"_s, u"desgru"_s);
        for (auto it = perDescrizione.cbegin(); it != perDescrizione.cend(); ++it) perTitoloEdit[codiceDi(it.key())] = it.value();
        confronta(e, u"editori per titolo"_s, perTitoloEdit, conto_.archivio);
        confronta(e, u"editori contro distributori per titolo"_s, perTitoloEdit, perTitoloDistr);
        p.livello = LivelloEditori::Editore;
        calc_editori(db(), p);
        confronta(e, u"per editore"_s, righe(u"EDIT"_s, u"desgru"_s), conto_.editori);
        confronta(e, u"per editore a prezzo di copertina"_s, righe(u"EDIT"_s, u"desgru"_s, QString(), u"valcop"_s),
                  conto_.coperte);
        // The title sales detail of each publisher, and of every publisher:
        // its sales and cover value the rows'.
        Cifra tutti, tuttiCoperti;
        for (auto it = conto_.editori.cbegin(); it != conto_.editori.cend(); ++it) {
            tutti.valore += it.value().valore;
            tuttiCoperti.valore += conto_.coperte.value(it.key()).valore;
        }
        QStringList editori = conto_.editori.keys();
        editori << QString();
        for (const QString& editore : std::as_const(editori)) {
            SceltaDettaglio s;
            s.codutente = 1;
            s.anno_sel = 2026;
            s.data_dal = QDate(2026, 1, 1);
            s.data_al = kOggi;
            s.des_editore_filtro = editore;
            const TotaliDettaglio t = caricaDettaglio(db(), s);
            const Currency vendite = editore.isEmpty() ? tutti.valore : conto_.editori.value(editore).valore;
            const Currency coperte = editore.isEmpty() ? tuttiCoperti.valore : conto_.coperte.value(editore).valore;
            if (t.totali[2] != vendite || t.totali[0] != coperte)
                e << u"dettaglio %1: vendite %2 copertina %3, a mano %4 e %5"_s.arg(editore.isEmpty() ? u"tutti"_s : editore,
                                                                                    euro(t.totali[2]), euro(t.totali[0]),
                                                                                    euro(vendite), euro(coperte));
        }

        // Each agent's taxable amount, and the commission's two bases making it.
        for (const qint32 a : kAgenti) {
            Agents::SelezioneFatturato s;
            s.agente = a;
            s.codutente = 1;
            s.anno = 2026;
            s.dal = QDate(2026, 1, 1);
            s.al = kOggi;
            const Agents::Fatturato f = Agents::fatturato(db(), s);
            const Agents::Provvigioni pr = Agents::calcolaProvvigioni(db(), a, f.righe);
            Currency basi;
            for (const Agents::ProvvigioneFattura& x : pr.fatture) basi += x.baseTitoli + x.baseListino;
            if (f.imponibile != conto_.agenti.value(a) || basi != f.imponibile)
                e << u"agente %1: imponibile %2, basi %3, a mano %4"_s.arg(a).arg(euro(f.imponibile), euro(basi),
                                                                                 euro(conto_.agenti.value(a)));
        }
        return e;
    }

    // --- every invoice's rows ----------------------------------------------------------

    QStringList righeFattura(const Fattura& f)
    {
        QStringList e;
        const QString chi = u"fattura %1: "_s.arg(f.numero);
        const Documents::Fatture::RifFattura rif{1, 2026, f.numero, u"FA"_s};
        // The panel: its gross at the prices stored, its discounts.
        Currency lordo, imponibile;
        for (const Riga& r : f.righe) {
            lordo += r.lordo();
            imponibile += r.valore();
        }
        const Documents::Fatture::EsitoTotali t = Documents::Fatture::caltot(db(), rif, Currency(), ivaBolli_, false);
        if (!t.ok()) {
            e << chi + u"pannello rifiutato"_s;
        } else if (t.totali.lordo != lordo || t.totali.sconti != lordo - imponibile || t.totali.imponibile != imponibile) {
            e << chi + u"pannello lordo %1 sconti %2 imponibile %3, a mano %4 %5 %6"_s.arg(
                           euro(t.totali.lordo), euro(t.totali.sconti), euro(t.totali.imponibile), euro(lordo),
                           euro(lordo - imponibile), euro(imponibile));
        }
        // The A4 print: every row adds up, and its amounts are the lines'.
        const Printing::CorsaFatture corsa = Printing::preparaStampaFatture(db(), {1, 2026, u"FA"_s, f.numero, f.numero, false});
        if (!corsa.ok() || corsa.fatture.size() != 1) {
            e << chi + u"stampa non preparata"_s;
        } else {
            RecordingDevice rec;
            Page page(rec);
            Printing::stampaFattureA4(page, corsa.societa, corsa.fatture);
            page.endDoc();
            QList<Currency> stampati, attesi;
            for (const QList<Testo>& pagina : pagine(rec.text())) {
                for (const QString& r : righeCheNonSommano(pagina, 220, 512)) e << chi + u"riga stampata "_s + r;
                stampati += colonna(pagina, 430, 220, 512);
            }
            for (const Riga& r : f.righe)
                if (r.tipo == u'V') attesi << r.importo();
            std::sort(stampati.begin(), stampati.end());
            std::sort(attesi.begin(), attesi.end());
            if (stampati != attesi) e << chi + u"importi stampati diversi dalle righe"_s;
        }
        // The e-invoice: each line's price the one stored, its discount its
        // own percentage, its total their product.
        const Exchange::TestoFatturaXml x =
            Exchange::componiFatturaXml(db(), {1, 2026, f.numero, u"FA"_s}, {u"01234567890"_s, QString(), QString()});
        if (!x.ok()) {
            e << chi + u"fattura elettronica rifiutata: "_s + (x.refusal ? x.refusal->message : QString());
            return e;
        }
        if (const QString v = Exchange::controllaFatturaXml(x.xml, x.tipodoc); !v.isEmpty()) e << chi + u"contenuto: "_s + v;
        QList<Currency> prezzi, attesi;
        for (const QMultiMap<QString, QString>& l : blocchi(x.xml, u"DettaglioLinee"_s)) {
            const std::optional<Currency> prezzo = decimale(l.value(u"PrezzoUnitario"_s));
            const std::optional<Currency> q = decimale(l.value(u"Quantita"_s));
            const std::optional<Currency> totale = decimale(l.value(u"PrezzoTotale"_s));
            if (!prezzo || !q || !totale) {
                e << chi + u"riga elettronica illeggibile: "_s + l.values().join(u' ');
                continue;
            }
            Currency sconto;
            if (l.contains(u"Tipo"_s)) {
                if (l.value(u"Tipo"_s) != u"SC"_s || l.contains(u"Importo"_s) || !l.contains(u"Percentuale"_s))
                    e << chi + u"sconto inventato: "_s + l.values().join(u' ');
                sconto = decimale(l.value(u"Percentuale"_s)).value_or(Currency());
            }
            if (importoRiga(*prezzo, q->units() / Currency::Scale, sconto.toDouble()) != *totale)
                e << chi + u"riga elettronica %1 x %2 - %3 % = %4"_s.arg(euro(*q), euro(*prezzo), euro(sconto), euro(*totale));
            prezzi << (*prezzo < Currency() ? -*prezzo : *prezzo);
        }
        for (const Riga& r : f.righe) attesi << r.prezzo;
        std::sort(prezzi.begin(), prezzi.end());
        std::sort(attesi.begin(), attesi.end());
        if (prezzi != attesi) {
            QStringList a, b;
            for (Currency c : prezzi) a << euro(c);
            for (Currency c : attesi) b << euro(c);
            e << chi + u"prezzi elettronici %1, delle righe %2"_s.arg(a.join(u' '), b.join(u' '));
        }
        return e;
    }

private slots:
    void mesi()
    {
        QStringList falliti;
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        const QList<quint32> tutti = semi(inst_->engine());
        for (const quint32 seme : tutti) {
            // Each seed a shop of its own.
            if (!inst_) inst_ = std::make_unique<TestInstallation>(App::companySchema());
            g_ = std::make_unique<Generatore>(seme);
            conto_ = Conto();
            fatture_.clear();
            note_.clear();
            diario_.clear();
            buoni_.clear();
            negozio();
            storia();
            if (QTest::currentTestFailed()) {
                qWarning().noquote() << u"seme %1:\n"_s.arg(seme) + diario_.join(u'\n');
                return;
            }
            QStringList errori = statistiche();
            for (const Fattura& f : std::as_const(fatture_)) errori += righeFattura(f);
            if (!errori.isEmpty())
                falliti << u"seme %1:\n"_s.arg(seme) + errori.join(u'\n') + u"\n--- fatto:\n"_s + diario_.join(u'\n');
            inst_.reset();
        }
        if (!falliti.isEmpty()) qWarning().noquote() << falliti.first();
        QVERIFY2(falliti.isEmpty(), qPrintable(u"%1 semi falliti su %2; il primo:\n"_s.arg(falliti.size()).arg(tutti.size())
                                               + falliti.value(0)));
    }
};

QTEST_MAIN(TestSalesCrossCheck)
#include "tst_salescrosscheck.moc"
