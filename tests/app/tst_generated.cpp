// Seeded documents along every road that ends in an invoice, each made
// through the logic its windows call, on the demo company: typed in the
// invoice editor (credit notes among them) and confirmed with a charge, the
// deferred run over one to three delivery notes, the invoice of one note
// (lines invoiced in part among them), a customer order carried into a note
// and its invoice or invoiced at once, a column sheet, a counter sale. Each
// invoice is read back from every output: its stored header, the editor's
// panel, the A4 print (its PDF read back on every fifth seed), the continuous
// form where it fits, the e-invoice (schema and content checks) and the
// posted instalments. Every figure agrees with the others and with the hand
// count the test keeps of the line rule: each line price x copies to the
// cent less its discount to the cent, each VAT code's VAT on the sum of its
// lines to the cent, free copies' VAT charged in rows of their own, the
// charge and the stamp duty where it is owed. The seeds are fixed (some 30
// on SQLite, 8 on PostgreSQL, two of 300 lines among them); 200 and 50 with
// QUILLMAR_SLOW_TESTS=1. A failing seed is printed with its document.

#include "accounting/posting.h"
#include "app/schema.h"
#include "app/setup.h"
#include "common/castelletto.h"
#include "common/counters.h"
#include "core/boxvalues.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/columnsheet.h"
#include "documents/ddt.h"
#include "documents/ddtorder.h"
#include "documents/deferredinvoicing.h"
#include "documents/fattura.h"
#include "documents/invoiceconfirm.h"
#include "documents/noteinvoice.h"
#include "documents/saleinvoice.h"
#include "exchange/fatturapa.h"
#include "golden.h"
#include "postingparams.h"
#include "print/page.h"
#include "print/printerdevice.h"
#include "print/recordingdevice.h"
#include "printing/invoicea4.h"
#include "printing/invoicecontinuous.h"
#include "printing/invoicerun.h"
#include "sales/customerorders.h"
#include "sales/linequantity.h"
#include "sales/orderlines.h"
#include "sales/sale.h"
#include "sales/saleline.h"
#include "testinstallation.h"

#include "fatturaxml.h"
#include "deferredselection.h"
#include "printedtexts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 12, 15);
constexpr qint32 kCliente = 3;   // the demo's school: what an e-invoice needs of a customer

// The two seeds of 300 lines: one copy each at 4 % less 10 %, the prices
// ending in 5 cycling; and 4 % and 22 % mixed.
constexpr quint32 kTrecento4 = 9004;
constexpr quint32 kTrecentoMisto = 9022;

// --- The hand count ---------------------------------------------------------------

// a / b to the nearest, a half to even.
qint64 arrotonda(qint64 a, qint64 b)
{
    qint64 q = a / b;
    const qint64 r = a % b;
    const qint64 doppio = (r < 0 ? -r : r) * 2;
    if (doppio > b || (doppio == b && q % 2 != 0)) q += (a < 0) != (b < 0) ? -1 : 1;
    return q;
}

// Cents of a line: price (ten-thousandths) x copies to the cent, less its
// discount (ten-thousandths of a percent) to the cent.
qint64 centesimiRiga(qint64 prezzo, qint64 copie, qint64 sconto)
{
    const qint64 lordo = arrotonda(prezzo * copie, 100);
    return lordo - arrotonda(lordo * sconto, 1000000);
}

int aliquota(const QString& codice)
{
    const int v = codice.trimmed().toInt();
    return v < 50 ? v : 0;
}
// The codes whose amounts count toward the stamp duty (exempt, art. 74).
bool bolloSoggetto(const QString& codice)
{
    return codice.trimmed() == u"50" || codice.trimmed() == u"51";
}
qint64 ivaDi(qint64 centesimi, const QString& codice)
{
    return arrotonda(centesimi * aliquota(codice), 100);
}

QString euro(qint64 centesimi)
{
    return Currency::fromUnits(centesimi * 100).format(u"#,###,##0.00");
}
qint64 centesimi(Currency c)
{
    return c.units() / 100;
}

// --- A document -----------------------------------------------------------------

struct Riga {
    QString titolo, iva;
    qint64 copie = 1;       // negative on a credit note
    qint64 fatturate = 0;   // of a note: the copies invoiced (0: all)
    qint64 prezzo = 0;      // ten-thousandths
    qint64 sconto = 0;      // ten-thousandths of a percent
    QChar tipo = u'V';
    bool scontoCliente = false;   // its discount is the customer's, as the title look-up proposes it
    qint64 listino = -1;          // the price its invoice line carries, when not `prezzo` (the counter's)
    qint64 copieFatturate() const { return fatturate != 0 ? fatturate : copie; }
    qint64 centesimi() const { return centesimiRiga(prezzo, copieFatturate(), sconto); }
};

struct Documento {
    quint32 seme = 0;
    QString strada;
    bool notaCredito = false;
    QList<QList<Riga>> bolle;   // the lines, by delivery note (one group on the roads of none)
    qint64 spese = 0;           // cents
    QString ivaspe = u"22"_s;
    qint64 scontoCliente = 0;   // ten-thousandths of a percent
    bool viaBolla = true;       // an order: carried into a note (else invoiced at once)

    QList<Riga> righe() const
    {
        QList<Riga> out;
        for (const QList<Riga>& b : bolle) out += b;
        return out;
    }
    QString descrivi() const
    {
        QStringList out{u"seme %1 (%2)%3, spese %4 a %5, sconto cliente %6%7"_s.arg(seme)
                            .arg(strada, notaCredito ? u", nota di credito"_s : QString(), euro(spese), ivaspe,
                                 Currency::fromUnits(scontoCliente).format(u"0.##"),
                                 strada == u"order" ? (viaBolla ? u", per bolla"_s : u", fattura diretta"_s) : QString())};
        for (qsizetype b = 0; b < bolle.size(); ++b) {
            if (bolle.size() > 1) out << u"  bolla %1:"_s.arg(b + 1);
            for (const Riga& r : bolle[b])
                out << u"  %1 %2 x %3 - %4 % %5 iva %6%7 = %8"_s.arg(r.titolo)
                           .arg(r.copie)
                           .arg(Currency::fromUnits(r.prezzo).format(u"0.00##"))
                           .arg(Currency::fromUnits(r.sconto).format(u"0.####"))
                           .arg(r.tipo)
                           .arg(r.iva)
                           .arg(r.fatturate ? u" (fatturate %1)"_s.arg(r.fatturate) : QString())
                           .arg(euro(r.centesimi()));
        }
        return out.join(u'\n');
    }
};

// One row of a VAT summary: code, taxable, VAT; a free copies', a charge's row.
struct RigaIva {
    QString codice;
    qint64 imponibile = 0, imposta = 0;
    bool omaggio = false;
    bool operator<(const RigaIva& o) const
    {
        return std::tie(omaggio, codice, imponibile, imposta) < std::tie(o.omaggio, o.codice, o.imponibile, o.imposta);
    }
    bool operator==(const RigaIva& o) const
    {
        return codice == o.codice && imponibile == o.imponibile && imposta == o.imposta && omaggio == o.omaggio;
    }
};

QString mostra(QList<RigaIva> rows)
{
    std::sort(rows.begin(), rows.end());
    QStringList out;
    for (const RigaIva& r : rows)
        out << u"%1%2 %3 %4"_s.arg(r.codice.trimmed(), r.omaggio ? u" om"_s : QString(), euro(r.imponibile), euro(r.imposta));
    return out.join(u"; "_s);
}

// What the invoice must say, counted by hand from the document.
struct Conto {
    QMap<QString, qint64> venduto, omaggi;   // code -> cents
    qint64 spese = 0, bolli = 0;
    QString ivaspe, ivabol;
    qint64 imponibile = 0, imposta = 0, totale = 0;
    QList<qint64> corpo;         // the amounts the A4 body prints: each sold line's
    QList<qint64> prezziTotali;  // the e-invoice's lines: each priced line's total, the charge, the stamp duty
    QList<RigaIva> righe;        // the summary: sold codes, free copies, the charge, the stamp duty's VAT

    static Conto di(const Documento& d, const QString& ivabol, bool conBolli)
    {
        Conto c;
        for (const Riga& r : d.righe()) {
            const qint64 a = r.centesimi();
            if (r.tipo == u'V') {
                c.venduto[r.iva] += a;
                c.corpo << a;
            } else if (r.tipo == u'O') {
                c.omaggi[r.iva] += a;
            }
            if ((r.listino >= 0 ? r.listino : r.prezzo) != 0) c.prezziTotali << (r.tipo == u'S' ? 0 : a);
        }
        c.spese = d.spese;
        c.ivaspe = d.ivaspe;
        c.ivabol = ivabol;
        // The stamp duty where its amounts without VAT exceed 77,47.
        qint64 soggetti = 0;
        for (auto i = c.venduto.cbegin(); i != c.venduto.cend(); ++i)
            if (bolloSoggetto(i.key())) soggetti += i.value();
        for (auto i = c.omaggi.cbegin(); i != c.omaggi.cend(); ++i)
            if (bolloSoggetto(i.key())) soggetti += i.value();
        if (c.spese != 0 && bolloSoggetto(c.ivaspe)) soggetti += c.spese;
        if (conBolli && (soggetti > 7747 || soggetti < -7747)) c.bolli = 200;
        for (auto i = c.venduto.cbegin(); i != c.venduto.cend(); ++i) {
            const qint64 iva = ivaDi(i.value(), i.key());
            c.imponibile += i.value();
            c.imposta += iva;
            if (i.value() != 0) c.righe << RigaIva{i.key(), i.value(), iva};
        }
        for (auto i = c.omaggi.cbegin(); i != c.omaggi.cend(); ++i) {
            const qint64 iva = ivaDi(i.value(), i.key());
            c.imposta += iva;
            if (i.value() != 0) c.righe << RigaIva{i.key(), i.value(), iva, true};
        }
        if (c.spese != 0) {
            const qint64 iva = ivaDi(c.spese, c.ivaspe);
            c.imposta += iva;
            c.righe << RigaIva{c.ivaspe, c.spese, iva};
            c.prezziTotali << c.spese;
        }
        if (c.bolli != 0) {
            const qint64 iva = ivaDi(c.bolli, c.ivabol);
            c.imposta += iva;
            if (iva != 0) c.righe << RigaIva{c.ivabol, c.bolli, iva};
            c.prezziTotali << c.bolli;
        }
        c.totale = c.imponibile + c.imposta + c.spese + c.bolli;
        return c;
    }
    // The summary's taxable amounts, the e-invoice's: sold, free copies, charge, stamp duty.
    qint64 imponibiliXml() const
    {
        qint64 t = imponibile + spese + bolli;
        for (qint64 o : omaggi) t += o;
        return t;
    }
};

// --- Titles and their generation -------------------------------------------------

struct Titolo {
    QString codice, iva;
    qint64 prezzo = 0;
};

// Seven codes, four titles each; the price a title is listed at (the
// column sheet's) cycles the prices of the generated lines.
const QStringList kCodici{u"04"_s, u"22"_s, u"10"_s, u"05"_s, u"50"_s, u"51"_s, u"74"_s};
const QList<qint64> kPrezzi{99500, 149500, 199500, 125000, 180000, 249000, 169000, 220000, 119500, 135000,
                            500, 11500, 33300, 74500, 999900, 450000, 55500, 2500};

QList<Titolo> titoli()
{
    QList<Titolo> out;
    for (int c = 0; c < kCodici.size(); ++c)
        for (int n = 0; n < 4; ++n)
            out.append({u"97999%1%2"_s.arg(c, 4, 10, QChar(u'0')).arg(n, 4, 10, QChar(u'0')), kCodici[c],
                        kPrezzi[(c * 4 + n) % kPrezzi.size()]});
    return out;
}

class Generatore {
public:
    explicit Generatore(quint32 seme) : g_(seme) {}

    int tra(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    bool su(int percento) { return tra(1, 100) <= percento; }

    QString codice()
    {
        const int p = tra(1, 100);
        if (p <= 40) return u"04"_s;
        if (p <= 55) return u"22"_s;
        if (p <= 65) return u"10"_s;
        if (p <= 70) return u"05"_s;
        if (p <= 85) return u"50"_s;
        if (p <= 95) return u"51"_s;
        return u"74"_s;
    }
    const Titolo& titolo(const QList<Titolo>& t, const QString& codice)
    {
        const int c = int(kCodici.indexOf(codice));
        return t[c * 4 + tra(0, 3)];
    }
    qint64 prezzo() { return kPrezzi[tra(0, int(kPrezzi.size()) - 1)]; }
    qint64 sconto()
    {
        const int p = tra(1, 100);
        if (p <= 45) return 0;
        if (p <= 80) {
            static const qint64 usuali[] = {100000, 125000, 50000, 150000, 200000, 333300, 72500, 25000, 300000};
            return usuali[tra(0, 8)];
        }
        if (p <= 96) return qint64(tra(1, 9999)) * 100;   // two decimals
        return 1000000;                                    // 100 %
    }
    qint64 copie()
    {
        const int p = tra(1, 100);
        if (p <= 50) return 1;
        if (p <= 90) return tra(2, 5);
        return tra(6, 30);
    }
    int righe() { return su(90) ? tra(1, 20) : tra(21, 40); }

private:
    std::mt19937 g_;
};

// A document of the road for the seed. `tipi` says which kinds of line the
// road makes ("V" only, or free copies and goods discounts too), `sconti`
// whether lines carry their own discounts.
Documento genera(quint32 seme, const QString& strada, const QList<Titolo>& t, bool tipi, bool sconti, int maxBolle,
                 bool notaCredito, bool inParte)
{
    Generatore g(seme);
    Documento d;
    d.seme = seme;
    d.strada = strada;
    d.notaCredito = notaCredito;
    const int nBolle = maxBolle > 1 ? g.tra(1, maxBolle) : 1;
    if (g.su(25)) d.scontoCliente = g.su(50) ? 100000 : 50000;
    if (!notaCredito && g.su(35)) {
        static const qint64 spese[] = {500, 750, 1235, 295};
        d.spese = spese[g.tra(0, 3)];
        d.ivaspe = g.su(70) ? u"22"_s : u"04"_s;
    }
    QStringList codiciOmaggio;
    const auto riga = [&](const QString& codice, qint64 prezzo, qint64 copie, qint64 sconto) {
        Riga r;
        const Titolo& ti = g.titolo(t, codice);
        r.titolo = ti.codice;
        r.iva = ti.iva;
        r.prezzo = prezzo;
        r.copie = notaCredito ? -copie : copie;
        r.sconto = sconti ? sconto : 0;
        return r;
    };
    for (int b = 0; b < nBolle; ++b) {
        QList<Riga> righe;
        if (seme == kTrecento4 || seme == kTrecentoMisto) {
            static const qint64 ciclo[] = {99500, 149500, 199500, 125000, 180000, 249000, 169000, 220000, 119500, 135000};
            for (int i = 0; i < 300 / nBolle; ++i)
                righe << riga(seme == kTrecentoMisto && i % 2 ? u"22"_s : u"04"_s, ciclo[i % 10], 1, 100000);
        } else {
            const int n = g.righe();
            for (int i = 0; i < n; ++i) {
                // A credit note gives back copies sold with VAT.
                QString codice = g.codice();
                while (notaCredito && aliquota(codice) == 0) codice = g.codice();
                Riga r = riga(codice, g.prezzo(), g.copie(), g.sconto());
                if (tipi && g.su(12)) {
                    // Free copies on three codes at most.
                    if (codiciOmaggio.contains(r.iva) || codiciOmaggio.size() < 3) {
                        r.tipo = u'O';
                        if (!codiciOmaggio.contains(r.iva)) codiciOmaggio << r.iva;
                    }
                } else if (tipi && g.su(4)) {
                    r.tipo = u'S';
                }
                // The customer's discount where the look-up proposes it: a
                // title the customer has no last price for yet.
                bool nuovo = true;
                for (const QList<Riga>& prima : std::as_const(d.bolle) + QList<QList<Riga>>{righe})
                    for (const Riga& p : prima) nuovo = nuovo && p.titolo != r.titolo;
                if (sconti && d.scontoCliente != 0 && r.tipo == u'V' && nuovo && g.su(30)) {
                    r.sconto = d.scontoCliente;
                    r.scontoCliente = true;
                }
                if (inParte && r.copie > 1 && g.su(20)) r.fatturate = g.tra(1, int(r.copie) - 1);
                righe << r;
            }
        }
        d.bolle << righe;
    }
    return d;
}

QList<quint32> semi(Engine engine)
{
    QList<quint32> out;
    const bool lenti = qEnvironmentVariableIntValue("QUILLMAR_SLOW_TESTS") == 1;
    const int n = engine == Engine::Postgres ? (lenti ? 50 : 6) : (lenti ? 200 : 28);
    for (int i = 1; i <= n; ++i) out << quint32(i);
    out << kTrecento4 << kTrecentoMisto;
    return out;
}

Currency soldi(qint64 centesimi)
{
    return Currency::fromUnits(centesimi * 100);
}
QString casella(qint64 unita, NumberKind kind)
{
    return boxText(Currency::fromUnits(unita), kind);
}

} // namespace

class TestGenerated : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> inst_;
    QList<Titolo> titoli_;
    QString ivaBolli_;
    QSet<QString> fattureViste_;
    qint32 sheet_ = 1000;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    // --- the roads ------------------------------------------------------------

    qint32 prossimaFattura()
    {
        return NumberCounters::documents(db()).last(CounterKey{1, u"FA"_s, 2026}).value_or(0) + 1;
    }

    // The invoice typed line by line in the editor's logic, its header
    // confirmed with the charge.
    QString daEditor(const Documento& d, const Conto& c)
    {
        const FixedClock clock(kOggi);
        const QString tipo = d.notaCredito ? u"NCREDCLI"_s : u"FATTIMM"_s;
        const Documents::Fatture::TipoFattura t = Documents::Fatture::leggiTipo(db(), tipo);
        Documents::Fatture::Testata h;
        h.rif = Documents::Fatture::RifFattura{
            1, 2026, NumberCounters::documents(db()).last(CounterKey{1, t.numeratore, 2026}).value_or(0) + 1, t.numeratore};
        h.cod_tipo_doc = tipo;
        h.dataor = kOggi;
        h.cliente = kCliente;
        h.dsccliente = u"LICEO CLASSICO GALVANI"_s;
        h.codpagamento = 12;
        h.bolli = c.bolli != 0 ? casella(c.bolli * 100, NumberKind::Amount) : u"0"_s;
        for (const Riga& r : d.righe()) {
            Documents::Fatture::Riga l;
            l.cod_articolo = l.cod_ean = r.titolo;
            l.descrizione = u"TITOLO "_s + r.titolo;
            l.quantita = QString::number(r.copie);
            l.prezzo = casella(r.prezzo, NumberKind::Price);
            l.sconto = casella(r.sconto, NumberKind::Discount);
            if (r.scontoCliente) {
                // The title look-up proposes the customer's discount.
                const Documents::Fatture::Predefiniti p =
                    Documents::Fatture::dear(db(), 1, kCliente, r.titolo, l.prezzo, QString(),
                                             Currency::fromUnits(d.scontoCliente).toDouble());
                l.sconto = p.sconto;
            }
            l.iva = r.iva;
            l.unitam = u"PZ"_s;
            l.stato = QString(r.tipo);
            const Documents::Fatture::EsitoRiga e = Documents::Fatture::salvaRiga(db(), clock, h, t, l, ivaBolli_);
            if (e.refusal) return u"riga rifiutata: "_s + e.refusal->message;
        }
        if (d.spese != 0) {
            Documents::ConfermaFattura::Conferma k;
            k.rif = h.rif;
            k.dati.dataor = kOggi;
            k.dati.codpagamento = 12;
            k.dati.ivaspe = d.ivaspe;
            k.dati.spese = soldi(d.spese);
            k.dati.bolli = soldi(c.bolli);
            k.iva_bolli = ivaBolli_;
            const auto e = Documents::ConfermaFattura::conferma(db(), k);
            if (e.refusal) return u"conferma rifiutata: "_s + e.refusal->message;
        }
        return QString();
    }

    Documents::Ddt::Riga rigaBolla(const Riga& r)
    {
        Documents::Ddt::Riga l;
        l.codice = r.titolo;
        l.descrizione = u"TITOLO "_s + r.titolo;
        l.quantita = QString::number(r.copie);
        l.colli = r.fatturate != 0 ? QString::number(r.fatturate) : QString();
        l.prezzo = casella(r.prezzo, NumberKind::Price);
        l.sconto = casella(r.sconto, NumberKind::Discount);
        l.iva = r.iva;
        l.unitam = u"PZ"_s;
        l.stato = QString(r.tipo);
        return l;
    }

    // A delivery note of the school dated `data`, its lines typed in the note editor's logic.
    std::optional<Documents::Ddt::RifBolla> bolla(QDate data, const QList<Riga>& righe, QString& errore)
    {
        const FixedClock clock(data);
        const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        Documents::Ddt::Testata t;
        t.rif = Documents::Ddt::RifBolla{1, 2026, 0, tipo.numeratore};
        t.cod_tipo_doc = u"DDTVEN"_s;
        t.dataor = data;
        t.cliente = kCliente;
        t.dsccliente = u"LICEO CLASSICO GALVANI"_s;
        t.codpagamento = 12;
        if (auto r = Documents::Ddt::creot(db(), t)) {
            errore = u"bolla rifiutata: "_s + r->message;
            return std::nullopt;
        }
        for (const Riga& r : righe) {
            const Documents::Ddt::EsitoRiga e = Documents::Ddt::salvaRiga(db(), clock, t, tipo, rigaBolla(r));
            if (e.refusal) {
                errore = u"riga della bolla rifiutata: "_s + e.refusal->message;
                return std::nullopt;
            }
        }
        return t.rif;
    }

    QDate dataBolla(const Documento& d, int n) const { return QDate(2026, 1, 1).addDays(int((d.seme * 3 + n) % 330)); }

    QString daDifferita(const Documento& d)
    {
        QDate dal, al;
        for (int b = 0; b < d.bolle.size(); ++b) {
            QString errore;
            const QDate data = dataBolla(d, b);
            if (!bolla(data, d.bolle[b], errore)) return errore;
            if (!dal.isValid() || data < dal) dal = data;
            if (!al.isValid() || data > al) al = data;
        }
        const Documents::Differita::Selezione s = selezioneDifferita(dal, al, kOggi, kCliente, prossimaFattura(), ivaBolli_);
        const Documents::Differita::EsitoFatture e = Documents::Differita::creaFatture(db(), FixedClock(kOggi), s);
        if (e.refusal) return u"differita rifiutata: "_s + e.refusal->message;
        if (e.fatture != 1) return u"differita: %1 fatture"_s.arg(e.fatture);
        // What the notes keep open (a line invoiced in part) is no later seed's.
        run(db(), u"UPDATE bolte SET flagfa = 'C' WHERE codutente = 1 AND cliente = :c AND flagfa = 'B'"_s,
            {{u"c"_s, kCliente}});
        return QString();
    }

    Documents::FatturaCreazione::DatiFattura testataFattura(const Documento& d)
    {
        Documents::FatturaCreazione::DatiFattura t;
        t.dataor = kOggi;
        t.codpagamento = 12;
        t.spese = soldi(d.spese);
        t.ivaspe = d.ivaspe;
        t.bolli = Currency::fromWhole(2);   // the school's, charged where owed
        t.ivabol = ivaBolli_;
        return t;
    }

    QString fatturaDellaBolla(const Documents::Ddt::RifBolla& b, const Documento& d)
    {
        Documents::FatturaBolla::Richiesta q;
        q.bolla = Documents::RifDocumento{b.codutente, b.anno, b.numero, b.serie};
        q.cod_tipo_doc = u"FATTIMM"_s;
        q.serie = u"FA"_s;
        q.anno = 2026;
        q.magazzino = true;
        q.testata = testataFattura(d);
        const Documents::FatturaBolla::Esito f = Documents::FatturaBolla::elabora(db(), FixedClock(kOggi), q);
        if (f.refusal) return u"fattura della bolla rifiutata: "_s + f.refusal->message;
        return QString();
    }

    QString daBolla(const Documento& d)
    {
        QString errore;
        const std::optional<Documents::Ddt::RifBolla> b = bolla(dataBolla(d, 0), d.bolle[0], errore);
        if (!b) return errore;
        return fatturaDellaBolla(*b, d);
    }

    // The order typed in the order editor's logic, its panel checked, then
    // carried into a note and its invoice, or invoiced at once.
    QString daOrdine(const Documento& d, QStringList& errori)
    {
        const FixedClock clock(kOggi);
        Sales::OrdiniClienti::DatiTestata h;
        h.dataw = kOggi.toString(u"dd/MM/yyyy"_s);
        h.des_cliente = u"LICEO CLASSICO GALVANI"_s;
        h.cod_cliente = kCliente;
        h.cod_pagamento = 12;
        h.cod_listino = u"01"_s;
        h.stato_cliente = u"A"_s;
        const Sales::OrdiniClienti::SavedHeader s =
            Sales::OrdiniClienti::creot(db(), clock, Sales::OrdiniClienti::OrderKey{1, 2026, 0}, true, h);
        if (s.refusal) return u"ordine rifiutato: "_s + s.refusal->message;
        const Sales::OrdiniClienti::OrderKey key{1, 2026, s.numero};
        for (const Riga& r : d.righe()) {
            Sales::OrdiniClienti::RigaDigitata l;
            l.codarw = r.titolo;
            l.descrw = u"TITOLO "_s + r.titolo;
            l.umw = u"PZ"_s;
            l.colliw = l.quanw = QString::number(r.copie);
            l.prezzow = casella(r.prezzo, NumberKind::Price);
            l.scow = casella(r.sconto, NumberKind::Discount);
            if (r.scontoCliente) {
                const Sales::OrdiniClienti::EsitoDear e =
                    Sales::OrdiniClienti::dear(db(), 1, kCliente, Currency::fromUnits(d.scontoCliente).toDouble(), r.titolo,
                                               l.prezzow, QString());
                l.scow = e.scow;
            }
            l.Ivaw = r.iva;
            l.Statow = QString(r.tipo);
            l.codcliw = QString::number(kCliente);
            l.dataw = h.dataw;
            l.stato_cliente = u"A"_s;
            const Sales::OrdiniClienti::EsitoCarica e = Sales::OrdiniClienti::carica(db(), clock, key, l);
            if (e.refusal) return u"riga dell'ordine rifiutata: "_s + e.refusal->message;
        }
        // The order's panel: the figures its note and its invoice will carry.
        const Sales::OrdiniClienti::Totali p = Sales::OrdiniClienti::caltot(db(), key);
        const Conto merce = Conto::di(Documento{d.seme, d.strada, false, d.bolle}, ivaBolli_, false);
        if (centesimi(p.impnew) != merce.imponibile || centesimi(p.totiva) != merce.imposta
            || centesimi(p.totale) != merce.totale)
            errori << u"pannello dell'ordine %1 + %2 = %3, a mano %4 + %5 = %6"_s.arg(euro(centesimi(p.impnew)),
                                                                                   euro(centesimi(p.totiva)),
                                                                                   euro(centesimi(p.totale)),
                                                                                   euro(merce.imponibile),
                                                                                   euro(merce.imposta), euro(merce.totale));
        if (!d.viaBolla) {
            return fatturaDellaVendita(Documents::SaleInvoice::tabelleOrdine(), Sales::SaleKey{1, 2026, s.numero}, d,
                                       &clock);
        }
        Documents::Ddt::Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = s.numero;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        e.trasporto.data_doc = kOggi;
        const Documents::Ddt::EsitoElabora n = Documents::Ddt::elabora(db(), clock, e);
        if (n.refusal) return u"bolla dell'ordine rifiutata: "_s + n.refusal->message;
        const Documents::Ddt::RifBolla b{1, 2026, n.numero, e.tipo.numeratore};
        // The note's figures: the order's.
        const FigureDocumento f = Documents::Ddt::figureNota(db(), b);
        if (centesimi(f.imponibile) != merce.imponibile || centesimi(f.imposta) != merce.imposta)
            errori << u"bolla dell'ordine %1 + %2, a mano %3 + %4"_s.arg(euro(centesimi(f.imponibile)),
                                                                          euro(centesimi(f.imposta)),
                                                                          euro(merce.imponibile), euro(merce.imposta));
        return fatturaDellaBolla(b, d);
    }

    // The column sheet: its columns the document's titles, its rows the
    // copies spread over them; priced from the price list.
    QString daFoglio(Documento& d)
    {
        run(db(), u"DELETE FROM ddctab"_s);
        // Nine columns at most: a line of a tenth title goes to the last column's.
        QStringList colonne;
        for (Riga& r : d.bolle[0]) {
            if (!colonne.contains(r.titolo) && colonne.size() == 9) {
                r.titolo = colonne.last();
                for (const Titolo& t : titoli_)
                    if (t.codice == r.titolo) r.iva = t.iva;
            }
            if (!colonne.contains(r.titolo)) colonne << r.titolo;
        }
        for (int k = 0; k < colonne.size(); ++k)
            insertRow(db(), u"ddctab"_s, {{u"colonna"_s, k + 1}, {u"articolo"_s, colonne[k].leftJustified(15, u' ')}});
        const qint32 numero = ++sheet_;
        insertRow(db(), u"ddctes"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, numero}, {u"dataor"_s, kOggi},
                   {u"cliente"_s, kCliente}, {u"dsccliente"_s, u"LICEO CLASSICO GALVANI"_s}, {u"codsede"_s, 0},
                   {u"dscsede"_s, u"."_s}, {u"regis"_s, u"N"_s}, {u"commesso"_s, 1}, {u"codlis"_s, u"01"_s},
                   {u"agente"_s, 0}, {u"codtra"_s, 0}, {u"codpagamento"_s, 12}, {u"flagfa"_s, u" "_s}});
        // One sheet row a line of the document, its copies in its title's column.
        int bns = 0;
        for (const Riga& r : d.righe()) {
            QVariantMap v{{u"u"_s, 1}, {u"a"_s, 2026}, {u"n"_s, numero}, {u"b"_s, ++bns}};
            QStringList cols, marks;
            for (int k = 0; k < 9; ++k) {
                const QString c = u"qta%1"_s.arg(k + 1, 2, 10, QChar(u'0'));
                cols << c;
                marks << u":"_s + c;
                v.insert(c, colonne.indexOf(r.titolo) == k ? r.copie : 0);
            }
            run(db(), u"INSERT INTO ddcmov (codute, bannoc, bnumer, bns, %1) VALUES (:u, :a, :n, :b, %2)"_s.arg(
                          cols.join(u", "_s), marks.join(u", "_s)),
                v);
        }
        // The invoice has a line a column: the document counted so.
        QList<Riga> perColonna;
        for (const QString& codice : colonne) {
            Riga c;
            for (const Riga& r : d.righe())
                if (r.titolo == codice) {
                    c = r;
                    break;
                }
            c.copie = 0;
            for (const Riga& r : d.righe())
                if (r.titolo == codice) c.copie += r.copie;
            for (const Titolo& t : titoli_)
                if (t.codice == codice) c.prezzo = t.prezzo;
            perColonna << c;
        }
        d.bolle = {perColonna};
        Documents::DdC::Richiesta q;
        q.codutente = 1;
        q.anno = 2026;
        q.numero = prossimaFattura();
        q.documento = numero;
        q.cod_tipo_doc = u"FATTIMM"_s;
        q.dataor = kOggi;
        q.spese = soldi(d.spese);
        q.iva_trasporto = d.ivaspe;
        q.bolli = Currency::fromWhole(2);
        q.iva_bolli = ivaBolli_;
        const Documents::DdC::Esito e = Documents::DdC::elabora(db(), FixedClock(kOggi), q);
        if (e.refusal) return u"foglio rifiutato: "_s + e.refusal->message;
        return QString();
    }

    // The counter sale, a scan a line, each line's copies, price and discount
    // then typed in its grid; invoiced.
    QString daBanco(Documento& d, QStringList& errori)
    {
        const Sales::SaleTables tabelle = Sales::SaleTables::per(1);
        const std::optional<Sales::ClienteVendita> cliente = Sales::anagr(db(), kCliente);
        if (!cliente) return u"cliente mancante"_s;
        Sales::SaleKey key{1, 2026, 0};
        const QDateTime ora(kOggi, QTime(10, 30));
        for (Riga& r : d.bolle[0]) {
            Sales::RichiestaRiga q;
            q.tabelle = tabelle;
            q.chiave = key;
            q.testata.dataor = kOggi;
            q.testata.cliente = *cliente;
            q.testata.codlis = u"01"_s;
            q.codice = r.titolo;
            q.ora = ora;
            const Sales::EsitoRiga e = Sales::carica(db(), q);
            if (e.esito != Sales::EsitoRiga::Esito::Aggiunta) return u"riga del banco: esito %1"_s.arg(int(e.esito));
            key = e.chiave;
            // The grid's price and whole percent of discount, then its copies.
            r.sconto = (r.sconto / 10000) * 10000;
            Sales::calcola(db(), tabelle, key, e.bns, Currency::fromUnits(r.prezzo), Currency::fromUnits(r.sconto), false,
                           false);
            Sales::cambiaQuantita(db(), tabelle, key, e.bns, qint32(r.copie), ora);
        }
        // The line's figure is the counter's: its price less its discount,
        // to the cent (the price the receipt charged a copy), by its copies.
        QList<Riga> vendute;
        const QList<Sales::SaleLine> righe = Sales::leggiRighe(db(), tabelle, key);
        for (const Sales::SaleLine& l : righe) {
            Riga r;
            r.titolo = l.articoli;
            r.iva = l.iva;
            r.copie = l.quantita;
            r.prezzo = l.przsco.units();
            r.listino = l.prezzo.rounded(2).units();
            vendute << r;
            if (centesimi(l.totrig) != centesimiRiga(l.przsco.units(), l.quantita, 0))
                errori << u"riga %1 del banco: %2, a mano %3"_s.arg(l.bns).arg(euro(centesimi(l.totrig)),
                                                                            euro(centesimiRiga(l.przsco.units(), l.quantita, 0)));
        }
        d.bolle = {vendute};
        return fatturaDellaVendita(tabelle, key, d, nullptr);
    }

    // The invoice of a counter sale, or of an order (`clock`: the stock it moves).
    QString fatturaDellaVendita(const Sales::SaleTables& tabelle, const Sales::SaleKey& key, const Documento& d,
                                const Clock* clock)
    {
        Documents::SaleInvoice::Request q;
        q.tables = tabelle;
        q.ordine = clock != nullptr;
        q.clock = clock;
        q.sale = key;
        q.cod_tipo_doc = u"FATTIMM"_s;
        q.serie = u"FA"_s;
        q.testata = testataFattura(d);
        const Documents::SaleInvoice::Result f = Documents::SaleInvoice::crea(db(), q);
        if (f.refusal) return u"fattura della vendita rifiutata: "_s + f.refusal->message;
        return QString();
    }

    // --- the outputs ---------------------------------------------------------------

    struct Fattura {
        QString serie;
        qint32 numero = 0;
    };
    QList<Fattura> nuoveFatture()
    {
        QList<Fattura> out;
        Query q = run(db(), u"SELECT codtipdoc, numero FROM fatte WHERE codutente = 1 AND anno = 2026 ORDER BY numero"_s);
        while (q.next()) {
            const QString k = q.text(u"codtipdoc"_s) + u'/' + QString::number(q.integer(u"numero"_s));
            if (fattureViste_.contains(k)) continue;
            fattureViste_.insert(k);
            out.append({q.text(u"codtipdoc"_s), qint32(q.integer(u"numero"_s))});
        }
        return out;
    }

    // The body rows of the A4 pages whose amount is not the line rule on
    // their copies, price and discount.
    static QStringList righeCheNonSommano(const QList<Testo>& t)
    {
        QStringList out;
        for (const Testo& a : t) {
            if (a.x != 430 || a.y <= 220 || a.y >= 512) continue;
            const std::optional<Currency> importo = Currency::parse(a.s.trimmed());
            const std::optional<Currency> q = importoA(t, 300, a.y), p = importoA(t, 348, a.y);
            if (!importo || !q || !p) continue;
            std::optional<Currency> sconto = Currency();
            for (const Testo& m : t)
                if (m.x == 402 && m.y == a.y) sconto = Currency::parse(m.s.trimmed());
            if (!sconto) continue;
            const qint64 atteso = centesimiRiga(p->units(), q->units() / Currency::Scale, sconto->units());
            if (atteso != centesimi(*importo))
                out << u"%1 x %2 - %3 % = %4"_s.arg(q->format(u"0"), p->format(u"0.000"), sconto->format(u"0.##"),
                                                    importo->format(u"0.00"));
        }
        return out;
    }

    // The VAT rows the A4 summary prints (code at 5, taxable at 141, VAT at
    // 241; a free copies' row says so between them).
    static QList<RigaIva> righeStampate(const QList<Testo>& t)
    {
        QList<RigaIva> out;
        for (const Testo& s : t) {
            if (s.x != 5 || s.y < 516 || s.y > 572) continue;
            RigaIva r{s.s, centesimi(importoA(t, 141, s.y).value_or(Currency())),
                      centesimi(importoA(t, 241, s.y).value_or(Currency()))};
            for (const Testo& m : t)
                if (m.y == s.y && m.x >= 35 && m.x < 141 && m.s.contains(u"maggio"_s, Qt::CaseInsensitive)) r.omaggio = true;
            out << r;
        }
        return out;
    }

    // Every output of the invoice against the hand count; what disagrees.
    QStringList controlla(const Fattura& f, const Conto& c, bool notaCredito, bool pdf, bool righeDallaRegola)
    {
        QStringList e;
        const auto confronta = [&](const QString& dove, qint64 avuto, qint64 atteso) {
            if (avuto != atteso) e << u"%1: %2, a mano %3"_s.arg(dove, euro(avuto), euro(atteso));
        };
        const Documents::Fatture::RifFattura rif{1, 2026, f.numero, f.serie};
        // The stored header.
        const std::optional<QVariantMap> h = Documents::Fatture::leggiTestata(db(), rif);
        if (!h) return {u"testata mancante"_s};
        const FigureDocumento s = figureMemorizzate(*h);
        confronta(u"imponibile memorizzato"_s, centesimi(s.imponibile), c.imponibile);
        confronta(u"iva memorizzata"_s, centesimi(s.imposta), c.imposta);
        confronta(u"totale memorizzato"_s, centesimi(s.totale), c.totale);
        confronta(u"bolli memorizzati"_s, centesimi(s.bolli), c.bolli);
        QList<RigaIva> memorizzate;
        for (const RigaRiepilogo& r : s.righe())
            memorizzate << RigaIva{r.codice, centesimi(r.imponibile), centesimi(r.imposta), r.tipo == RigaRiepilogo::Omaggio};
        QList<RigaIva> attese = c.righe;
        std::sort(memorizzate.begin(), memorizzate.end());
        std::sort(attese.begin(), attese.end());
        if (memorizzate != attese) e << u"righe iva memorizzate %1, a mano %2"_s.arg(mostra(memorizzate), mostra(attese));
        for (auto i = h->cbegin(); i != h->cend(); ++i)
            if (i.key().startsWith(u"im"_s) || i.key().startsWith(u"tot"_s)) {
                const Currency v = currencyFromVariant(i.value());
                if (v != v.rounded(2)) e << u"%1 non al centesimo"_s.arg(i.key());
            }
        // The stored lines: each to the cent, the line rule's.
        Query l = run(db(), u"SELECT bns, prezzo, quantita, sconto, totrig, bflag1 FROM fatmo WHERE codute = 1 AND bannoc = 2026 "
                            "AND bnumer = :n AND codtipdoc = :s ORDER BY bns"_s,
                      {{u"n"_s, f.numero}, {u"s"_s, f.serie}});
        QList<qint64> memorizzati;
        while (l.next()) {
            const Currency totrig = l.currency(u"totrig"_s);
            if (totrig != totrig.rounded(2)) e << u"riga %1 non al centesimo"_s.arg(l.integer(u"bns"_s));
            if (l.currency(u"prezzo"_s).isZero()) continue;
            const QString tipo = l.text(u"bflag1"_s).trimmed();
            if (tipo.isEmpty() || tipo == u"V"_s) memorizzati << centesimi(totrig);
            if (righeDallaRegola
                && centesimi(totrig) != centesimiRiga(l.currency(u"prezzo"_s).units(), l.integer(u"quantita"_s),
                                                      Currency::fromDouble(l.number(u"sconto"_s)).units()))
                e << u"riga %1: %2 non la regola"_s.arg(l.integer(u"bns"_s)).arg(euro(centesimi(totrig)));
        }
        l.raw().finish();
        QList<qint64> corpo = c.corpo;
        std::sort(corpo.begin(), corpo.end());
        std::sort(memorizzati.begin(), memorizzati.end());
        if (memorizzati != corpo) e << u"righe memorizzate diverse dal documento"_s;

        // The editor's panel, as the invoice opens there.
        const Documents::Fatture::EsitoTotali t = Documents::Fatture::caltot(db(), rif, s.bolli, ivaBolli_, false);
        if (t.refusal) {
            e << u"pannello rifiutato: "_s + t.refusal->message;
        } else {
            const QVariantMap p = Documents::Fatture::caselle(t.totali);
            const auto box = [&](const char* n) { return centesimi(Currency::parse(p.value(QString::fromLatin1(n)).toString()).value_or(Currency::fromWhole(-999))); };
            confronta(u"pannello imponibile"_s, box("timpw"), c.imponibile);
            confronta(u"pannello iva"_s, box("tivaw"), c.imposta);
            confronta(u"pannello totale"_s, box("totalew"), c.totale);
        }

        // The A4 print: the totals on its last page, the VAT rows, the body
        // rows of every page, each adding up.
        const Printing::CorsaFatture corsa =
            Printing::preparaStampaFatture(db(), {1, 2026, f.serie, f.numero, f.numero, false});
        if (!corsa.ok() || corsa.fatture.size() != 1) {
            e << u"stampa A4 non preparata"_s;
        } else {
            RecordingDevice rec;
            Page page(rec);
            Printing::stampaFattureA4(page, corsa.societa, corsa.fatture);
            page.endDoc();
            const QList<QList<Testo>> pp = pagine(rec.text());
            const QList<Testo>& ultima = pp.last();
            confronta(u"A4 TOTALE IMPONIBILE"_s, centesimi(importoA(ultima, 350, 521).value_or(Currency::fromWhole(-999))),
                      c.imponibile);
            confronta(u"A4 TOTALE IVA"_s, centesimi(importoA(ultima, 380, 536).value_or(Currency::fromWhole(-999))), c.imposta);
            confronta(u"A4 NETTO A PAGARE"_s, centesimi(importoA(ultima, 410, 556).value_or(Currency::fromWhole(-999))),
                      c.totale);
            QList<RigaIva> stampate = righeStampate(ultima);
            std::sort(stampate.begin(), stampate.end());
            if (stampate != attese) e << u"righe iva stampate %1, a mano %2"_s.arg(mostra(stampate), mostra(attese));
            QList<qint64> importi;
            for (const QList<Testo>& pagina : pp) {
                for (const Currency& a : colonna(pagina, 430, 220, 512)) importi << centesimi(a);
                if (righeDallaRegola)
                    for (const QString& r : righeCheNonSommano(pagina)) e << u"riga stampata che non somma: "_s + r;
            }
            std::sort(importi.begin(), importi.end());
            if (importi != corpo) e << u"righe stampate diverse dal documento (%1 contro %2)"_s.arg(importi.size()).arg(corpo.size());
            if (pdf) {
                // The same print on paper: a PDF read back.
                QTemporaryDir dir;
                const QString file = dir.filePath(u"fattura.pdf"_s);
                {
                    std::unique_ptr<PrinterDevice> device = PrinterDevice::toPdf(file);
                    Page carta(*device);
                    Printing::stampaFattureA4(carta, corsa.societa, corsa.fatture);
                    carta.endDoc();
                }
                const QString testo = pdfText(file).simplified();
                for (const qint64 v : {c.imponibile, c.imposta, c.totale})
                    if (!testo.contains(euro(v))) e << u"PDF senza %1"_s.arg(euro(v));
            }
            // The continuous form, where the invoice fits it.
            if (!Printing::rifiutoModulo(corsa.fatture[0])) {
                RecordingDevice mod;
                Page mp(mod);
                mp.setScale(520, 680);
                Printing::stampaFatturaModulo(mp, corsa.societa, corsa.fatture[0]);
                mp.endDoc();
                const QList<Testo> m = pagine(mod.text()).last();
                confronta(u"modulo imponibile"_s, centesimi(importoA(m, 400, 555).value_or(Currency::fromWhole(-999))),
                          c.imponibile);
                confronta(u"modulo iva"_s, centesimi(importoA(m, 400, 580).value_or(Currency::fromWhole(-999))), c.imposta);
                confronta(u"modulo totale"_s, centesimi(importoA(m, 400, 600).value_or(Currency::fromWhole(-999))), c.totale);
            }
        }

        // The e-invoice: valid for the schema and the exchange system's
        // checks; its lines the stored amounts, its blocks the stored figures.
        const Exchange::TestoFatturaXml x =
            Exchange::componiFatturaXml(db(), {1, 2026, f.numero, f.serie}, {u"01234567890"_s, QString(), QString()});
        if (!x.ok()) {
            e << u"fattura elettronica rifiutata: "_s + (x.refusal ? x.refusal->message : QString());
        } else {
            if (const QString v = Exchange::validaFatturaXml(x.xml); !v.isEmpty()) e << u"schema: "_s + v;
            if (const QString v = Exchange::controllaFatturaXml(x.xml, x.tipodoc); !v.isEmpty()) e << u"contenuto: "_s + v;
            // A credit note's amounts are written with their sign turned.
            const qint64 segno = notaCredito ? -1 : 1;
            const auto somma = [&](const QString& nome) {
                qint64 t = 0;
                for (const QString& v : valori(x.xml, nome)) t += qRound64(v.toDouble() * 100);
                return t * segno;
            };
            QList<qint64> scritti, attesi = c.prezziTotali;
            for (const QString& v : valori(x.xml, u"PrezzoTotale"_s)) scritti << qRound64(v.toDouble() * 100) * segno;
            std::sort(scritti.begin(), scritti.end());
            std::sort(attesi.begin(), attesi.end());
            if (scritti != attesi) e << u"PrezzoTotale diversi dalle righe (%1 contro %2)"_s.arg(scritti.size()).arg(attesi.size());
            confronta(u"xml ImponibileImporto"_s, somma(u"ImponibileImporto"_s), c.imponibiliXml());
            confronta(u"xml Imposta"_s, somma(u"Imposta"_s), c.imposta);
            confronta(u"xml ImportoTotaleDocumento"_s, somma(u"ImportoTotaleDocumento"_s), c.totale);
            if (!valori(x.xml, u"Arrotondamento"_s).isEmpty()) e << u"xml con Arrotondamento"_s;
        }

        // Posted: the invoice falls due for its total.
        const Accounting::Posting::Parametri p = postingParams(db(), 1, kOggi);
        const Accounting::Posting::Esito r = Accounting::Posting::registra(db(), p);
        if (!r.completo()) e << u"registrazione: "_s + r.messaggi.join(u"; "_s);
        confronta(u"scadenze"_s,
                  centesimi(currencyFromVariant(value(u"SELECT SUM(importo) FROM scadenze WHERE tipmov = 'C' AND TRIM(numpa) = :p"_s,
                                                      {{u"p"_s, u"%1/%2"_s.arg(f.serie.trimmed()).arg(f.numero)}}))),
                  c.totale);
        return e;
    }

    // The road for every seed: the document made, then every output checked.
    void strada(const QString& nome)
    {
        QStringList falliti;
        for (const quint32 seme : semi(inst_->engine())) {
            // A fresh history of the school: no last price proposes its own.
            run(db(), u"DELETE FROM ultprezzo"_s);
            Documento d;
            if (nome == u"editor")
                d = genera(seme, nome, titoli_, true, true, 1, seme % 7 == 3, false);
            else if (nome == u"deferred")
                d = genera(seme, nome, titoli_, true, true, 3, false, true);
            else if (nome == u"note")
                d = genera(seme, nome, titoli_, true, true, 1, false, true);
            else if (nome == u"order")
                d = genera(seme, nome, titoli_, true, true, 1, false, false);
            else
                d = genera(seme, nome, titoli_, false, nome != u"sheet", 1, false, false);
            if (nome == u"order") d.viaBolla = seme % 2 == 1;
            if (nome == u"deferred") d.spese = 0;   // the run charges none
            run(db(), u"UPDATE clienti SET sconto = :s WHERE codcliente = :c"_s,
                {{u"s"_s, QVariant::fromValue(Currency::fromUnits(d.scontoCliente))}, {u"c"_s, kCliente}});
            QStringList errori;
            QString rifiuto;
            try {
                const Conto prima = Conto::di(d, ivaBolli_, !d.notaCredito);
                if (nome == u"editor") rifiuto = daEditor(d, prima);
                else if (nome == u"deferred") rifiuto = daDifferita(d);
                else if (nome == u"note") rifiuto = daBolla(d);
                else if (nome == u"order") rifiuto = daOrdine(d, errori);
                else if (nome == u"sheet") rifiuto = daFoglio(d);
                else rifiuto = daBanco(d, errori);
                if (rifiuto.isEmpty()) {
                    // The sheet and the counter price their lines themselves: counted as they did.
                    const Conto c = Conto::di(d, ivaBolli_, !d.notaCredito);
                    // The 300 lines less 10 % of the prices ending in 5, by hand:
                    // ten lines 148,12 (9,95 less 0,995, that is 1,00: 8,95), the
                    // 300 4443,60 + 177,74 (177,744).
                    if (seme == kTrecento4 && nome != u"counter" && nome != u"sheet"
                        && (c.venduto.value(u"04"_s) != 444360 || ivaDi(c.venduto.value(u"04"_s), u"04"_s) != 17774))
                        errori << u"conto a mano dei 300: %1"_s.arg(euro(c.venduto.value(u"04"_s)));
                    const QList<Fattura> fatte = nuoveFatture();
                    if (fatte.size() != 1) errori << u"%1 fatture fatte"_s.arg(fatte.size());
                    else errori += controlla(fatte[0], c, d.notaCredito, seme % 5 == 0, nome != u"counter");
                }
            } catch (const DbError& e) {
                rifiuto = e.fullText();
            }
            if (!rifiuto.isEmpty()) errori.prepend(rifiuto);
            nuoveFatture();
            if (!errori.isEmpty()) falliti << errori.join(u"\n"_s) + u"\n"_s + d.descrivi();
        }
        // The first failing seed whole, with its document (the message of a
        // failed check is cut short).
        if (!falliti.isEmpty()) qWarning().noquote() << falliti.first();
        QVERIFY2(falliti.isEmpty(), qPrintable(u"%1 semi falliti; il primo:\n"_s.arg(falliti.size()) + falliti.value(0)));
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        App::fillDemoCompany(db(), inst_->paths(), u"demo"_s, 2026, QDate(2026, 6, 15));
        ivaBolli_ = value(u"SELECT ivabol FROM utenti WHERE codutente = 1"_s).toString();
        // The school pays the stamp duty where it is owed.
        run(db(), u"UPDATE clienti SET bolli = 'S', impbol = :b WHERE codcliente = :c"_s,
            {{u"b"_s, QVariant::fromValue(Currency::fromWhole(2))}, {u"c"_s, kCliente}});
        titoli_ = titoli();
        for (const Titolo& t : titoli_) {
            const Currency p = Currency::fromUnits(t.prezzo);
            insertRow(db(), u"articoli"_s,
                      {{u"codart"_s, t.codice}, {u"desart"_s, u"TITOLO "_s + t.codice}, {u"ivart"_s, t.iva},
                       {u"umart"_s, u"PZ"_s}, {u"prezzo"_s, QVariant::fromValue(p)}, {u"przpub"_s, QVariant::fromValue(p)},
                       {u"sconto"_s, 0.0}, {u"costo"_s, QVariant::fromValue(p.mulDiv(7, 10))},
                       {u"cosmp"_s, QVariant::fromValue(p.mulDiv(7, 10))}, {u"cofart"_s, QVariant::fromValue(p.mulDiv(7, 10))},
                       {u"qgia"_s, 1000000}, {u"valgia"_s, QVariant::fromValue(p.mulDiv(7, 10) * 1000000)},
                       {u"imbart"_s, 1}, {u"editore"_s, u"EDITORE DI PROVA"_s}, {u"tipges"_s, u"M"_s}});
            insertRow(db(), u"listi01"_s, {{u"codlis"_s, u"01"_s}, {u"codart"_s, t.codice}, {u"przart"_s, QVariant::fromValue(p)}});
        }
        fattureViste_.clear();
        nuoveFatture();
    }
    void cleanup() { inst_.reset(); }

    void editor() { strada(u"editor"_s); }
    void deferred() { strada(u"deferred"_s); }
    void note() { strada(u"note"_s); }
    void order() { strada(u"order"_s); }
    void sheet() { strada(u"sheet"_s); }
    void counter() { strada(u"counter"_s); }
};

QTEST_MAIN(TestGenerated)
#include "tst_generated.moc"
