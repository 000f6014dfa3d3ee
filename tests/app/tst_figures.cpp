// One figure, every output: a table of documents made through the program's
// own logic on the demo company (invoices typed in the editor and confirmed,
// deferred invoices of one and of three notes, a credit note, a return, a
// valued delivery note with a charge, a note invoiced in part and its
// invoice, large invoices whose lines' discounts leave half cents), each
// read back from every output it has: the editor's panel, the
// stored header, the A4 print's VAT rows, body rows (each adding up) and
// totals, the reference to the note an invoice was made from, the
// continuous form, the shipping label, the e-invoice's lines and
// DatiRiepilogo, the posted instalments (a note's: what its valued print
// asks, less what its invoice took). Every output agrees to the cent with
// the hand count written beside the document, on both engines.

#include "accounting/posting.h"
#include "app/schema.h"
#include "app/setup.h"
#include "common/castelletto.h"
#include "common/counters.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/ddtorder.h"
#include "documents/deferredinvoicing.h"
#include "documents/fattura.h"
#include "documents/invoiceconfirm.h"
#include "documents/noteinvoice.h"
#include "documents/resi.h"
#include "documents/windows.h"
#include "exchange/fatturapa.h"
#include "print/page.h"
#include "print/printers.h"
#include "print/recordingdevice.h"
#include "printing/ddtprint.h"
#include "printing/ddtprintrun.h"
#include "printing/invoicea4.h"
#include "printing/invoicecontinuous.h"
#include "printing/invoicerun.h"
#include "printing/returnprint.h"
#include "printing/shippinglabel.h"
#include "ui/formwindow.h"
#include "windowfixture.h"
#include "postingparams.h"

#include "../printing/recordedpages.h"
#include "deferredselection.h"
#include "documentrequests.h"
#include "fatturaxml.h"
#include "printedtexts.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const QString kTitolo = u"9788804668237"_s;
const qint32 kCliente = 3;   // the demo's school, whose data an e-invoice needs

Currency eur(const QString& text)
{
    return *Currency::parse(text);
}

// A row of a VAT summary: code, taxable amount, VAT, a free copies' row
// (the transport charge's row is in no editor's panel).
struct RigaIva {
    QString codice;
    Currency imponibile, imposta;
    bool omaggio = false;
    bool spese = false;
    bool operator==(const RigaIva& o) const
    {
        return codice == o.codice && imponibile == o.imponibile && imposta == o.imposta && omaggio == o.omaggio;
    }
};

// The hand count of a document.
struct Conto {
    Currency imponibile, iva, totale;
    QList<RigaIva> righe;        // the summary's rows, in print order
    QList<Currency> importi;     // the amounts of the body rows that add up
    QList<Currency> fuori;       // the e-invoice's lines outside them: each free copy, the charge
};

QString mostra(const QList<RigaIva>& rows)
{
    QStringList out;
    for (const RigaIva& r : rows)
        out << u"%1%2 %3 %4"_s.arg(r.codice.trimmed(), r.omaggio ? u" om"_s : QString(), r.imponibile.format(u"0.00"),
                                    r.imposta.format(u"0.00"));
    return out.join(u"; "_s);
}

Currency somma(const QList<Currency>& l)
{
    Currency s;
    for (Currency c : l) s += c;
    return s;
}

QList<Currency> ordinati(QList<Currency> l)
{
    std::sort(l.begin(), l.end());
    return l;
}

// The VAT rows of a summary printed with the code at `xCodice`, the taxable
// amount at `xImp`, the VAT at `xIva`, a free copies' row marked at `xMarca`.
QList<RigaIva> righeStampate(const QList<Testo>& t, double xCodice, double xImp, double xIva, double xMarca, double y1,
                             double y2)
{
    QList<RigaIva> out;
    for (const Testo& s : t) {
        if (s.x != xCodice || s.y < y1 || s.y > y2) continue;
        RigaIva r{s.s, importoA(t, xImp, s.y).value_or(Currency()), importoA(t, xIva, s.y).value_or(Currency())};
        for (const Testo& m : t)
            if (m.y == s.y && m.x >= xMarca && m.x < xImp && m.s.contains(u"maggio"_s, Qt::CaseInsensitive)) r.omaggio = true;
        out << r;
    }
    return out;
}

// The e-invoice read back: its lines' totals, its summary, its document total.
struct Xml {
    QList<Currency> prezziTotali;
    Currency imponibile, imposta, totale;
};
Xml leggiXml(const QByteArray& xml)
{
    Xml out;
    QXmlStreamReader r(xml);
    QString dentro;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const QString name = r.name().toString();
        if (name == u"DettaglioLinee"_s || name == u"DatiRiepilogo"_s) dentro = name;
        const auto valore = [&] { return eur(r.readElementText().replace(u'.', u',')); };
        if (name == u"PrezzoTotale"_s && dentro == u"DettaglioLinee"_s) out.prezziTotali << valore();
        else if (name == u"ImponibileImporto"_s) out.imponibile += valore();
        else if (name == u"Imposta"_s && dentro == u"DatiRiepilogo"_s) out.imposta += valore();
        else if (name == u"ImportoTotaleDocumento"_s) out.totale = valore();
    }
    return out;
}

QString recorded(const std::function<void(Page&)>& draw)
{
    RecordingDevice rec;
    Page page(rec);
    page.setScale(520, 680);
    draw(page);
    page.endDoc();
    return rec.text();
}

// A line as the editor's row holds it.
Documents::Fatture::Riga riga(const QString& q, const QString& prezzo, const QString& iva, const QString& stato = u"V"_s,
                              const QString& sconto = u"0"_s)
{
    Documents::Fatture::Riga r;
    r.cod_articolo = r.cod_ean = kTitolo;
    r.descrizione = u"I PROMESSI SPOSI"_s;
    r.quantita = q;
    r.prezzo = prezzo;
    r.sconto = sconto;
    r.iva = iva;
    r.unitam = u"PZ"_s;
    r.stato = stato;
    return r;
}

Documents::Ddt::Riga rigaBolla(const QString& q, const QString& prezzo, const QString& iva, const QString& stato = u"V"_s,
                               const QString& colli = QString())
{
    Documents::Ddt::Riga r;
    r.codice = kTitolo;
    r.descrizione = u"I PROMESSI SPOSI"_s;
    r.quantita = q;
    r.colli = colli;
    r.prezzo = prezzo;
    r.sconto = u"0"_s;
    r.iva = iva;
    r.unitam = u"PZ"_s;
    r.stato = stato;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(Conto)

class TestFigures : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestFigures() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    QString ivaBolli() { return value(u"SELECT ivabol FROM utenti WHERE codutente = 1"_s).toString(); }

    // The documents made, by name: invoices by number, the return and the note apart.
    struct Fattura {
        qint32 numero = 0;
        QString tipo;
        Conto conto;
        bool modulo = true;   // fits the continuous form's four VAT rows
    };
    QList<std::pair<QString, Fattura>> fatture_;
    Documents::Resi::RifReso reso_;
    Conto contoReso_;
    Documents::Ddt::RifBolla nota_;
    Conto contoNota_;
    Currency speseNota_;
    // The note invoiced in part: what its print asks, what it is owed.
    Documents::Ddt::RifBolla notaInParte_;
    Currency nettoInParte_, dovutoInParte_;
    // A note of a four-decimal price invoiced in part.
    Documents::Ddt::RifBolla notaQuattroDecimali_;
    // The panel's gross and discount of the invoices whose rows the test
    // counts them for, by number.
    QHash<qint32, std::pair<Currency, Currency>> lordi_;

    qint32 prossimo() { return NumberCounters::documents(db()).last(CounterKey{1, u"FA"_s, 2026}).value_or(0) + 1; }

    // An invoice typed line by line in the editor's logic.
    qint32 scrivi(const QString& tipo, const QList<Documents::Fatture::Riga>& righe)
    {
        const FixedClock clock(kOggi);
        const Documents::Fatture::TipoFattura t = Documents::Fatture::leggiTipo(db(), tipo);
        Documents::Fatture::Testata h;
        h.rif = Documents::Fatture::RifFattura{1, 2026, prossimo(), u"FA"_s};
        h.cod_tipo_doc = tipo;
        h.dataor = kOggi;
        h.cliente = kCliente;
        h.dsccliente = u"LICEO CLASSICO GALVANI"_s;
        h.codpagamento = 12;
        h.bolli = u"0"_s;
        for (const Documents::Fatture::Riga& r : righe) {
            const Documents::Fatture::EsitoRiga e = Documents::Fatture::salvaRiga(db(), clock, h, t, r, ivaBolli());
            if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        }
        return h.rif.numero;
    }

    // A delivery note of the school dated `data`, with a charge when given.
    Documents::Ddt::RifBolla bolla(QDate data, const QList<Documents::Ddt::Riga>& righe, Currency spese = Currency())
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
        if (auto r = Documents::Ddt::creot(db(), t)) qFatal("%s", qPrintable(r->message));
        for (const Documents::Ddt::Riga& r : righe) {
            const Documents::Ddt::EsitoRiga e = Documents::Ddt::salvaRiga(db(), clock, t, tipo, r);
            if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        }
        // The charge as the transport data window writes it.
        if (!spese.isZero())
            run(db(), u"UPDATE bolte SET spese = :spese WHERE "_s + Documents::kChiaveTestata,
                [&] {
                    QVariantMap v = Documents::chiaveDocumento(t.rif);
                    v.insert(u"spese"_s, QVariant::fromValue(spese));
                    return v;
                }());
        return t.rif;
    }

    // A note of the school made by the order run from order `ordine` (its
    // lines: copies, price, code, kind), dated `data`, with a charge: the
    // notes the posting posts.
    Documents::Ddt::RifBolla bollaDaOrdine(qint32 ordine, QDate data,
                                          const QList<std::tuple<int, QString, QString, QString>>& righe,
                                          Currency spese = Currency())
    {
        insertRow(db(), u"testa"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, ordine}, {u"dataor"_s, data},
                   {u"cliente"_s, kCliente}, {u"dsccliente"_s, u"LICEO CLASSICO GALVANI"_s}, {u"flagfa"_s, u"L"_s},
                   {u"codpagamento"_s, 12}});
        int bns = 0;
        for (const auto& [copie, prezzo, iva, tipo] : righe) {
            const Currency p = eur(prezzo);
            insertRow(db(), u"movimenti"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, ordine}, {u"bns"_s, ++bns},
                       {u"articoli"_s, kTitolo}, {u"descrizione"_s, u"I PROMESSI SPOSI"_s}, {u"unitam"_s, u"PZ"_s},
                       {u"colli"_s, copie}, {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(copie))},
                       {u"prezzo"_s, QVariant::fromValue(p)},
                       {u"totrig"_s, QVariant::fromValue(importoRiga(p, copie, 0))}, {u"iva"_s, iva},
                       {u"bflag1"_s, tipo}, {u"bflag2"_s, u"O"_s}, {u"tipmov"_s, u"AR"_s}, {u"bdator"_s, data}});
        }
        const FixedClock clock(data);
        Documents::Ddt::Elabora e;
        e.codutente = 1;
        e.anno = 2026;
        e.ordine = ordine;
        e.cod_tipo_doc = u"DDTVEN"_s;
        e.tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        e.trasporto.data_doc = data;
        e.trasporto.spese = spese;
        const Documents::Ddt::EsitoElabora out = Documents::Ddt::elabora(db(), clock, e);
        if (out.refusal) qFatal("%s", qPrintable(out.refusal->message));
        return Documents::Ddt::RifBolla{1, 2026, out.numero, e.tipo.numeratore};
    }

    // The invoice of one note, as "Crea fattura" makes it.
    qint32 fatturaDellaBolla(const Documents::Ddt::RifBolla& b)
    {
        const Documents::FatturaBolla::Esito f =
            Documents::FatturaBolla::elabora(db(), FixedClock(kOggi), richiestaFatturaBolla(b, kOggi));
        if (f.refusal) qFatal("%s", qPrintable(f.refusal->message));
        return f.numero;
    }

    // The deferred run over the school's notes of the days from `dal` to `al`.
    qint32 differita(QDate dal, QDate al)
    {
        const qint32 numero = prossimo();
        const Documents::Differita::Selezione s = selezioneDifferita(dal, al, kOggi, kCliente, numero, ivaBolli());
        const FixedClock clock(kOggi);
        const Documents::Differita::EsitoFatture e = Documents::Differita::creaFatture(db(), clock, s);
        if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
        if (e.fatture != 1) qFatal("deferred run: %d invoices", e.fatture);
        return numero;
    }

    // The valued print of a note on paper, as recorded (empty: not printed).
    QString stampaNota(const Documents::Ddt::RifBolla& b)
    {
        QTemporaryDir tmp;
        Printers printers(tmp.path());
        QStringList jobs;
        Printing::RichiestaStampaDdt r{1, b.numero, 2026, b.serie};
        r.stampante = u"carta"_s;
        r.nomefile = tmp.filePath(u"nota.pdf"_s);
        r.apri = [&](const QString&) { return std::make_unique<KeptRecording>(jobs); };
        if (!Printing::stampaDdtValorizzato(db(), printers, r).stampato || jobs.isEmpty()) return QString();
        return jobs[0];
    }

    void aggiungi(const QString& nome, qint32 numero, const QString& tipo, const Conto& c, bool modulo = true)
    {
        fatture_.append({nome, Fattura{numero, tipo, c, modulo}});
    }

    const Fattura& fattura(const QString& nome) const
    {
        for (const auto& [n, f] : fatture_)
            if (n == nome) return f;
        qFatal("no document %s", qPrintable(nome));
    }

    void dati()
    {
        QTest::addColumn<QString>("nome");
        for (const auto& [n, f] : fatture_) QTest::newRow(qPrintable(n)) << n;
    }

private slots:
    void initTestCase()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        App::fillDemoCompany(db(), inst_->paths(), u"demo"_s, 2026, kOggi);
        // The school pays no stamp duty here: the figures are the lines' and the charges'.
        run(db(), u"UPDATE clienti SET bolli = '', impbol = 0 WHERE codcliente = :c"_s, {{u"c"_s, kCliente}});
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        const auto r = [](QString codice, const char* imp, const char* iva, bool om = false, bool spese = false) {
            return RigaIva{codice, eur(QString::fromLatin1(imp)), eur(QString::fromLatin1(iva)), om, spese};
        };
        const auto imp = [](std::initializer_list<const char*> l) {
            QList<Currency> out;
            for (const char* s : l) out << eur(QString::fromLatin1(s));
            return out;
        };

        // 1 line, then its header confirmed with a charge of 5,00 at 22 %:
        // 12,00 + 0,48; the charge 5,00 + 1,10; VAT 1,58; total 18,58.
        {
            const qint32 n = scrivi(u"FATTIMM"_s, {riga(u"1"_s, u"12"_s, u"04"_s)});
            Documents::ConfermaFattura::Conferma c;
            c.rif = Documents::Fatture::RifFattura{1, 2026, n, u"FA"_s};
            c.dati.dataor = kOggi;
            c.dati.codpagamento = 12;
            c.dati.ivaspe = u"22"_s;
            c.dati.spese = eur(u"5"_s);
            c.iva_bolli = ivaBolli();
            const auto e = Documents::ConfermaFattura::conferma(db(), c);
            if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
            aggiungi(u"1 line, confirmed with a charge"_s, n, u"FATTIMM"_s,
                     {eur(u"12"_s), eur(u"1,58"_s), eur(u"18,58"_s),
                      {r(u"04"_s, "12,00", "0,48"), r(u"22"_s, "5,00", "1,10", false, true)}, imp({"12"}), imp({"5"})});
        }
        // A note of 1 x 10,00 sold and 1 x 15,00 free at 4 %, invoiced by the
        // deferred run: 10,00 + 0,40, the free copy's 0,60 charged in its row.
        {
            bolla(QDate(2026, 6, 1), {rigaBolla(u"1"_s, u"10"_s, u"04"_s), rigaBolla(u"1"_s, u"15"_s, u"04"_s, u"O"_s)});
            const qint32 n = differita(QDate(2026, 6, 1), QDate(2026, 6, 1));
            aggiungi(u"note with a free copy, deferred"_s, n, u"FATTDIFF"_s,
                     {eur(u"10"_s), eur(u"1"_s), eur(u"11"_s),
                      {r(u"04"_s, "10,00", "0,40"), r(u"04"_s, "15,00", "0,60", true)}, imp({"10"}), imp({"15"})});
        }
        // A deferred invoice of 1 x 10,13 at 4 % and 1 x 10,07 at 22 %: each
        // code's VAT to the cent, 0,41 + 2,22 = 2,63.
        {
            bolla(QDate(2026, 6, 2), {rigaBolla(u"1"_s, u"10,13"_s, u"04"_s), rigaBolla(u"1"_s, u"10,07"_s, u"22"_s)});
            const qint32 n = differita(QDate(2026, 6, 2), QDate(2026, 6, 2));
            aggiungi(u"deferred 4 % and 22 %"_s, n, u"FATTDIFF"_s,
                     {eur(u"20,20"_s), eur(u"2,63"_s), eur(u"22,83"_s),
                      {r(u"04"_s, "10,13", "0,41"), r(u"22"_s, "10,07", "2,22")}, imp({"10,13", "10,07"})});
        }
        // 23 lines: 20 of 1 x 10,00 and 3 free copies of 1 x 20,60, all at 4 %:
        // 200,00 + 8,00; free copies 61,80 + 2,47 (2,472); VAT 10,47.
        {
            QList<Documents::Fatture::Riga> righe;
            for (int i = 0; i < 20; ++i) righe << riga(u"1"_s, u"10"_s, u"04"_s);
            for (int i = 0; i < 3; ++i) righe << riga(u"1"_s, u"20,60"_s, u"04"_s, u"O"_s);
            const qint32 n = scrivi(u"FATTIMM"_s, righe);
            QList<Currency> importi;
            for (int i = 0; i < 20; ++i) importi << eur(u"10"_s);
            aggiungi(u"23 lines with free copies"_s, n, u"FATTIMM"_s,
                     {eur(u"200"_s), eur(u"10,47"_s), eur(u"210,47"_s),
                      {r(u"04"_s, "200,00", "8,00"), r(u"04"_s, "61,80", "2,47", true)}, importi,
                      imp({"20,60", "20,60", "20,60"})});
        }
        // Three rates, an exempt code (50) and the publisher's art. 74 (51),
        // 10,00 each: VAT 0,40 + 1,00 + 2,20; five rows, more than the
        // continuous form holds.
        {
            const qint32 n = scrivi(u"FATTIMM"_s, {riga(u"1"_s, u"10"_s, u"04"_s), riga(u"1"_s, u"10"_s, u"10"_s),
                                                   riga(u"1"_s, u"10"_s, u"22"_s), riga(u"1"_s, u"10"_s, u"50"_s),
                                                   riga(u"1"_s, u"10"_s, u"51"_s)});
            aggiungi(u"three rates, exempt, art. 74"_s, n, u"FATTIMM"_s,
                     {eur(u"50"_s), eur(u"3,60"_s), eur(u"53,60"_s),
                      {r(u"04"_s, "10,00", "0,40"), r(u"10"_s, "10,00", "1,00"), r(u"22"_s, "10,00", "2,20"),
                       r(u"50"_s, "10,00", "0,00"), r(u"51"_s, "10,00", "0,00")},
                      imp({"10", "10", "10", "10", "10"})},
                     false);
        }
        // Ten rows of 1 x 14,30 less 12,5 % at 4 %: 12,51 each, 125,10; VAT 5,00 (5,004).
        {
            QList<Documents::Fatture::Riga> righe;
            for (int i = 0; i < 10; ++i) righe << riga(u"1"_s, u"14,30"_s, u"04"_s, u"V"_s, u"12,5"_s);
            const qint32 n = scrivi(u"FATTIMM"_s, righe);
            QList<Currency> importi;
            for (int i = 0; i < 10; ++i) importi << eur(u"12,51"_s);
            aggiungi(u"ten rows of 12,51"_s, n, u"FATTIMM"_s,
                     {eur(u"125,10"_s), eur(u"5"_s), eur(u"130,10"_s), {r(u"04"_s, "125,10", "5,00")}, importi});
        }
        // Discounts of 12,5 % (14,30: 12,51) and 100 % (20,00: 0,00): VAT 0,50 (0,5004).
        {
            const qint32 n = scrivi(u"FATTIMM"_s, {riga(u"1"_s, u"14,30"_s, u"04"_s, u"V"_s, u"12,5"_s),
                                                   riga(u"1"_s, u"20"_s, u"04"_s, u"V"_s, u"100"_s)});
            aggiungi(u"discounts of 12,5 % and 100 %"_s, n, u"FATTIMM"_s,
                     {eur(u"12,51"_s), eur(u"0,50"_s), eur(u"13,01"_s), {r(u"04"_s, "12,51", "0,50")},
                      imp({"12,51", "0"})});
        }
        // 60 lines of 3 x 1,15 less 10 % (0,345: 0,34): 3,11 each, 186,60 + 7,46.
        {
            QList<Documents::Fatture::Riga> righe;
            QList<Currency> attesi;
            for (int i = 0; i < 60; ++i) {
                righe << riga(u"3"_s, u"1,15"_s, u"04"_s, u"V"_s, u"10"_s);
                attesi << eur(u"3,11"_s);
            }
            const qint32 n = scrivi(u"FATTIMM"_s, righe);
            aggiungi(u"60 lines of 3 x 1,15 less 10 %"_s, n, u"FATTIMM"_s,
                     {eur(u"186,60"_s), eur(u"7,46"_s), eur(u"194,06"_s), {r(u"04"_s, "186,60", "7,46")}, attesi});
        }
        // 120 lines of 0,05 less 10 % at 4 % and 120 at 22 % (0,005: 0,00):
        // 6,00 + 0,24 and 6,00 + 1,32, each block its own.
        {
            QList<Documents::Fatture::Riga> righe;
            QList<Currency> attesi;
            for (int i = 0; i < 240; ++i) {
                righe << riga(u"1"_s, u"0,05"_s, i % 2 ? u"22"_s : u"04"_s, u"V"_s, u"10"_s);
                attesi << eur(u"0,05"_s);
            }
            const qint32 n = scrivi(u"FATTIMM"_s, righe);
            aggiungi(u"120 + 120 lines of 0,05 less 10 %"_s, n, u"FATTIMM"_s,
                     {eur(u"12"_s), eur(u"1,56"_s), eur(u"13,56"_s),
                      {r(u"04"_s, "6,00", "0,24"), r(u"22"_s, "6,00", "1,32")}, attesi});
        }
        // Three notes, one line of 5 copies invoiced in part (3 of 5 at 8,00):
        // 10,00 + 30,00 + 24,00 at 4 %: 64,00 + 2,56.
        {
            bolla(QDate(2026, 6, 3), {rigaBolla(u"1"_s, u"10"_s, u"04"_s)});
            bolla(QDate(2026, 6, 4), {rigaBolla(u"2"_s, u"15"_s, u"04"_s)});
            bolla(QDate(2026, 6, 5), {rigaBolla(u"5"_s, u"8"_s, u"04"_s, u"V"_s, u"3"_s)});
            const qint32 n = differita(QDate(2026, 6, 3), QDate(2026, 6, 5));
            aggiungi(u"deferred of three notes, one line in part"_s, n, u"FATTDIFF"_s,
                     {eur(u"64"_s), eur(u"2,56"_s), eur(u"66,56"_s), {r(u"04"_s, "64,00", "2,56")},
                      imp({"10", "30", "24"})});
        }
        // A credit note of 2 x 12,00 at 4 %: -24,00 - 0,96.
        {
            const qint32 n = scrivi(u"NCREDCLI"_s, {riga(u"-2"_s, u"12"_s, u"04"_s)});
            aggiungi(u"credit note"_s, n, u"NCREDCLI"_s,
                     {eur(u"-24"_s), eur(u"-0,96"_s), eur(u"-24,96"_s), {r(u"04"_s, "-24,00", "-0,96")}, imp({"-24"})});
        }

        // A return of 10 x 12,50 less 30 % and a free copy of 10,00, both at
        // 4 %: the free copy taken off its code, 87,50 - 10,00 = 77,50 + 3,10;
        // its own VAT 0,40.
        {
            const Documents::Resi::TipoReso tipo = Documents::Resi::leggiTipo(db(), Documents::Resi::kTipoIniziale);
            Documents::Resi::Testata t = testataReso(db(), tipo, kOggi);
            const FixedClock clock(kOggi);
            for (const auto& l : {riga(u"10"_s, u"12,50"_s, u"04"_s, u"V"_s, u"30"_s), riga(u"1"_s, u"10"_s, u"04"_s, u"O"_s)}) {
                const Documents::Resi::EsitoRiga e = Documents::Resi::salvaRiga(db(), clock, t, tipo, l, u"0"_s, ivaBolli());
                if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
            }
            reso_ = t.rif;
            contoReso_ = {eur(u"77,50"_s), eur(u"3,50"_s), eur(u"81"_s),
                          {r(u"04"_s, "77,50", "3,10"), r(u"04"_s, "10,00", "0,40", true)}, imp({"87,50", "-10"})};
        }
        // A valued note of 2 x 20,00 and a free copy of 5,00 at 4 %, with a
        // charge of 8,50: 40,00 + 1,60 + the free copy's 0,20; to pay 50,30.
        // Made by the order run, it is posted: for 50,30 (its stored total
        // is the goods' 45,00).
        {
            nota_ = bollaDaOrdine(90, QDate(2026, 6, 8), {{2, u"20"_s, u"04"_s, u"V"_s}, {1, u"5"_s, u"04"_s, u"O"_s}},
                                  eur(u"8,50"_s));
            speseNota_ = eur(u"8,50"_s);
            contoNota_ = {eur(u"40"_s), eur(u"1,80"_s), eur(u"50,30"_s),
                          {r(u"04"_s, "40,00", "1,60"), r(u"04"_s, "5,00", "0,20", true)}, imp({"40"})};
        }
        // A note of the order run of 2 x 10,13 at 4 %, one copy to invoice
        // (typed in the note editor), invoiced from the note: the invoice
        // 10,13 + 0,41 = 10,54; the note keeps the other copy open and asks
        // 20,26 + 0,81 = 21,07 in all, so 10,53 is left owed on it.
        {
            const QDate data(2026, 6, 9);
            notaInParte_ = bollaDaOrdine(91, data, {{2, u"10,13"_s, u"04"_s, u"V"_s}});
            Documents::Ddt::Testata t;
            t.rif = notaInParte_;
            t.nuovo = false;
            t.cod_tipo_doc = u"DDTVEN"_s;
            Documents::Ddt::caricaTestata(t, *Documents::Ddt::leggiTestata(db(), notaInParte_));
            Documents::Ddt::Riga riga = rigaBolla(u"2"_s, u"10,13"_s, u"04"_s, u"V"_s, u"1"_s);
            riga.riga_sel = 1;
            const FixedClock clock(data);
            const Documents::Ddt::EsitoRiga e =
                Documents::Ddt::salvaRiga(db(), clock, t, Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s), riga);
            if (e.refusal) qFatal("%s", qPrintable(e.refusal->message));
            aggiungi(u"invoice of a note in part"_s, fatturaDellaBolla(notaInParte_), u"FATTIMM"_s,
                     {eur(u"10,13"_s), eur(u"0,41"_s), eur(u"10,54"_s), {r(u"04"_s, "10,13", "0,41")}, imp({"10,13"})});
            nettoInParte_ = eur(u"21,07"_s);
            dovutoInParte_ = eur(u"10,53"_s);
        }
        // A note of prices of three and four decimals invoiced whole: 9 x
        // 12,3456 = 111,11 (111,1104); 7 x 0,4995 = 3,50 (3,4965); 3 x 2,0049
        // = 6,01 less 10 % (0,60) = 5,41; 100 x 0,333 = 33,30. Taxable 153,32,
        // VAT 6,13 (6,1328); the panel's gross 153,92 (the rows before their
        // discounts) and discount 0,60. Every row's copies by its price less
        // its discount make its amount, on every output.
        {
            Documents::Ddt::Riga scontata = rigaBolla(u"3"_s, u"2,0049"_s, u"04"_s);
            scontata.sconto = u"10"_s;
            const Documents::Ddt::RifBolla b =
                bolla(QDate(2026, 6, 10), {rigaBolla(u"9"_s, u"12,3456"_s, u"04"_s), rigaBolla(u"7"_s, u"0,4995"_s, u"04"_s),
                                           scontata, rigaBolla(u"100"_s, u"0,333"_s, u"04"_s)});
            const qint32 n = fatturaDellaBolla(b);
            aggiungi(u"note of four-decimal prices"_s, n, u"FATTIMM"_s,
                     {eur(u"153,32"_s), eur(u"6,13"_s), eur(u"159,45"_s), {r(u"04"_s, "153,32", "6,13")},
                      imp({"111,11", "3,50", "5,41", "33,30"})});
            lordi_.insert(n, {eur(u"153,92"_s), eur(u"0,60"_s)});
        }
        // 9 x 12,3456 delivered, 5 of them invoiced: 61,73 (61,728) + 2,47
        // (2,4692); the 4 left open on the note 49,38 (49,3824), so the note
        // still says 111,11, its 9 copies.
        {
            notaQuattroDecimali_ = bolla(QDate(2026, 6, 11), {rigaBolla(u"9"_s, u"12,3456"_s, u"04"_s, u"V"_s, u"5"_s)});
            const qint32 n = fatturaDellaBolla(notaQuattroDecimali_);
            aggiungi(u"four-decimal price invoiced in part"_s, n, u"FATTIMM"_s,
                     {eur(u"61,73"_s), eur(u"2,47"_s), eur(u"64,20"_s), {r(u"04"_s, "61,73", "2,47")}, imp({"61,73"})});
            lordi_.insert(n, {eur(u"61,73"_s), Currency()});
        }
    }
    void cleanupTestCase() { stop(); }

    // The editor's panel as the clerk sees it when the invoice opens.
    void editorPanel_data() { dati(); }
    void editorPanel()
    {
        QFETCH(QString, nome);
        const Fattura& f = fattura(nome);
        OpenRequest r;
        r.documento = RifDocumento{f.tipo, u"FA"_s, 2026, f.numero, false};
        auto* w = qobject_cast<FormWindow*>(registry_->open(u"fat02"_s, r));
        QVERIFY(w);
        const auto box = [&](const QString& name) { return w->findChild<QLineEdit*>(name)->text(); };
        const auto amount = [&](const QString& name) { return Currency::parse(box(name)).value_or(Currency::fromWhole(-999)); };
        QCOMPARE(amount(u"timpw"_s), f.conto.imponibile);
        QCOMPARE(amount(u"tivaw"_s), f.conto.iva);
        QCOMPARE(amount(u"totalew"_s), f.conto.totale);
        // The gross of its rows at their prices, and their discounts.
        if (const auto l = lordi_.constFind(f.numero); l != lordi_.cend()) {
            QCOMPARE(amount(u"timplw"_s), l->first);
            QCOMPARE(amount(u"tsconw"_s), l->second);
        }
        // Its rows: the sold codes', then the free copies' (the charge is in no row of the panel).
        QList<RigaIva> righe;
        for (int i = 1; i <= 5; ++i) {
            const QString n = QString::number(i);
            if (box(u"iva"_s + n + u"w"_s).isEmpty()) continue;
            righe << RigaIva{box(u"iva"_s + n + u"w"_s), amount(u"impo"_s + n + u"w"_s), amount(u"imps"_s + n + u"w"_s),
                             box(u"divaw"_s + n) == u" Omaggio "_s};
        }
        // The panel's five rows: the first three sold codes, then free copies.
        QList<RigaIva> attese;
        for (const RigaIva& x : f.conto.righe)
            if (!x.omaggio && !x.spese && attese.size() < 3) attese << x;
        for (const RigaIva& x : f.conto.righe)
            if (x.omaggio && attese.size() < 5) attese << x;
        QVERIFY2(righe == attese, qPrintable(mostra(righe) + u" / "_s + mostra(attese)));
        w->close();
    }

    // The header as every writer stored it: two decimals, rows adding up.
    void storedHeader_data() { dati(); }
    void storedHeader()
    {
        QFETCH(QString, nome);
        const Fattura& f = fattura(nome);
        const auto h = Documents::Fatture::leggiTestata(db(), {1, 2026, f.numero, u"FA"_s});
        QVERIFY(h);
        const FigureDocumento s = figureMemorizzate(*h);
        QCOMPARE(s.imponibile, f.conto.imponibile);
        QCOMPARE(s.imposta, f.conto.iva);
        QCOMPARE(s.totale, f.conto.totale);
        QList<RigaIva> righe;
        for (const RigaRiepilogo& r : s.righe())
            righe << RigaIva{r.codice, r.imponibile, r.imposta, r.tipo == RigaRiepilogo::Omaggio};
        QVERIFY2(righe == f.conto.righe, qPrintable(mostra(righe) + u" / "_s + mostra(f.conto.righe)));
        // Every figure to the cent.
        for (const QString& campo : h->keys())
            if (campo.startsWith(u"im"_s) || campo.startsWith(u"tot"_s)) {
                const Currency c = currencyFromVariant(h->value(campo));
                QVERIFY2(c == c.rounded(2), qPrintable(campo));
            }
    }

    // The A4 print: its VAT rows, its body rows, its totals.
    void a4Print_data() { dati(); }
    void a4Print()
    {
        QFETCH(QString, nome);
        const Fattura& f = fattura(nome);
        const Printing::CorsaFatture c = Printing::preparaStampaFatture(db(), {1, 2026, u"FA"_s, f.numero, f.numero, false});
        QVERIFY(c.ok());
        QCOMPARE(c.fatture.size(), 1);
        const QString stampa = recorded([&](Page& p) { Printing::stampaFattureA4(p, c.societa, c.fatture); });
        const QList<Testo> t = testi(stampa);
        QCOMPARE(importoA(t, 350, 521), f.conto.imponibile);   // TOTALE IMPONIBILE
        QCOMPARE(importoA(t, 380, 536), f.conto.iva);          // TOTALE IVA
        QCOMPARE(importoA(t, 410, 556), f.conto.totale);       // NETTO A PAGARE
        const QList<RigaIva> righe = righeStampate(t, 5, 141, 241, 35, 516, 572);
        QVERIFY2(righe == f.conto.righe, qPrintable(mostra(righe) + u" / "_s + mostra(f.conto.righe)));
        Currency iva;
        for (const RigaIva& r : righe) iva += r.imposta;
        QCOMPARE(iva, f.conto.iva);
        const QList<Currency> importi = colonna(t, 430, 220, 512);
        QCOMPARE(ordinati(importi), ordinati(f.conto.importi));
        QCOMPARE(somma(importi), f.conto.imponibile);
        // Every row the customer receives adds up, its discount printed, on every page.
        for (const QList<Testo>& pagina : pagine(stampa)) QCOMPARE(righeCheNonSommano(pagina, 220, 512), QStringList());
    }

    // The invoice made from a note names it above its lines, bold, as a
    // deferred invoice names each of its notes; its e-invoice carries the
    // reference as a note of the first line and the note in DatiDDT. The
    // reference is in none of the figures above.
    void noteNamedOnItsInvoice()
    {
        const Fattura& f = fattura(u"invoice of a note in part"_s);
        const QString riferimento = Documents::Differita::rigaRiferimento(notaInParte_.numero, QDate(2026, 6, 9));
        const Printing::CorsaFatture c = Printing::preparaStampaFatture(db(), {1, 2026, u"FA"_s, f.numero, f.numero, false});
        QVERIFY(c.ok());
        const QString a4 = recorded([&](Page& p) { Printing::stampaFattureA4(p, c.societa, c.fatture); });
        const QStringList righe = a4.split(u'\n');
        const qsizetype at = righe.indexOf(QRegularExpression(u"^text 72 \\S+ \""_s + QRegularExpression::escape(riferimento) + u"\"$"_s));
        QVERIFY2(at > 0, qPrintable(a4));
        QVERIFY(righe[at - 2].endsWith(u" bold"_s) || righe[at - 1].endsWith(u" bold"_s));
        const Exchange::TestoFatturaXml x =
            Exchange::componiFatturaXml(db(), {1, 2026, f.numero, u"FA"_s}, {u"01234567890"_s, QString(), QString()});
        QVERIFY(x.ok());
        const QString xml = QString::fromUtf8(x.xml);
        QVERIFY2(xml.contains(u"<RiferimentoTesto>"_s + riferimento.toUpper() + u"</RiferimentoTesto>"_s), qPrintable(xml));
        QVERIFY(xml.contains(u"<TipoDocumento>TD24</TipoDocumento>"_s));
        QVERIFY(xml.contains(u"<NumeroDDT>%1</NumeroDDT><DataDDT>2026-06-09</DataDDT>"_s.arg(notaInParte_.numero))
                || xml.contains(u"<NumeroDDT>%1</NumeroDDT>"_s.arg(notaInParte_.numero)));
    }

    // The continuous form: four VAT rows; a document with more goes to A4.
    void continuousForm_data() { dati(); }
    void continuousForm()
    {
        QFETCH(QString, nome);
        const Fattura& f = fattura(nome);
        Printing::SelezionePrt10a sel;
        sel.codutente = 1;
        sel.anno = 2026;
        sel.numero = f.numero;
        const Printing::FatturePrt10a lette = Printing::leggiFatturePrt10a(db(), sel);
        QCOMPARE(lette.fatture.size(), 1);
        const std::optional<QString> rifiuto = Printing::rifiutoModulo(lette.fatture[0]);
        if (!f.modulo) {
            QVERIFY(rifiuto);
            QVERIFY(rifiuto->contains(u"Stampa su Foglio A4"_s));
            return;
        }
        QVERIFY(!rifiuto);
        const QList<Testo> t =
            testi(recorded([&](Page& p) { Printing::stampaFatturaModulo(p, lette.societa, lette.fatture[0]); }));
        QCOMPARE(importoA(t, 400, 555), f.conto.imponibile);
        QCOMPARE(importoA(t, 400, 580), f.conto.iva);
        QCOMPARE(importoA(t, 400, 600), f.conto.totale);
        const QList<RigaIva> righe = righeStampate(t, 150, 200, 290, 300, 545, 595);
        QCOMPARE(righe.size(), f.conto.righe.size());
        for (qsizetype i = 0; i < righe.size(); ++i) {
            QCOMPARE(righe[i].imponibile, f.conto.righe[i].imponibile);
            QCOMPARE(righe[i].imposta, f.conto.righe[i].imposta);
        }
        // A row of no amount prints none here.
        QList<Currency> importi;
        for (Currency c : f.conto.importi)
            if (!c.isZero()) importi << c;
        QCOMPARE(ordinati(colonna(t, 410, 260, 500)), ordinati(importi));
    }

    // The invoice's shipping label asks for its total.
    void shippingLabel_data() { dati(); }
    void shippingLabel()
    {
        QFETCH(QString, nome);
        const Fattura& f = fattura(nome);
        const auto e = Printing::leggiEtichetta(db(), {1, 2026, f.numero, u"FA"_s});
        QVERIFY(e);
        QCOMPARE(e->importo, std::optional<Currency>(f.conto.totale));
    }

    // The e-invoice: valid, its lines the body rows, its summary the totals.
    void eInvoice_data() { dati(); }
    void eInvoice()
    {
        QFETCH(QString, nome);
        const Fattura& f = fattura(nome);
        const Exchange::TestoFatturaXml x =
            Exchange::componiFatturaXml(db(), {1, 2026, f.numero, u"FA"_s}, {u"01234567890"_s, QString(), QString()});
        QVERIFY2(x.ok(), qPrintable(x.refusal ? x.refusal->message : QString()));
        QCOMPARE(Exchange::validaFatturaXml(x.xml), QString());
        QCOMPARE(Exchange::controllaFatturaXml(x.xml, x.tipodoc), QString());
        const Xml l = leggiXml(x.xml);
        // A credit note's amounts are written positive; the charge is a line of its own.
        const Currency segno = f.conto.totale < Currency() ? Currency::fromWhole(-1) : Currency::fromWhole(1);
        const auto firmato = [&](Currency c) { return c * segno; };
        QCOMPARE(firmato(l.totale), f.conto.totale);
        QCOMPARE(firmato(l.imposta), f.conto.iva);
        Currency righe;
        for (const RigaIva& r : f.conto.righe) righe += r.imponibile;
        QCOMPARE(firmato(l.imponibile), righe);
        QList<Currency> scritti;
        for (Currency c : l.prezziTotali) scritti << firmato(c);
        QCOMPARE(ordinati(scritti), ordinati(f.conto.importi + f.conto.fuori));
        // No discount or surcharge the document has not: a row's discount
        // is its own percentage, every price by its copies giving its total.
        for (const QMultiMap<QString, QString>& sc : blocchi(x.xml, u"ScontoMaggiorazione"_s)) {
            QCOMPARE(sc.value(u"Tipo"_s), u"SC"_s);
            QVERIFY2(sc.contains(u"Percentuale"_s) && !sc.contains(u"Importo"_s), qPrintable(sc.values().join(u' ')));
        }
    }

    // A four-decimal price on a note invoiced in part: the invoice line and
    // the line left open keep it, the open line's amount is its 4 copies at
    // it and the note's total is still its 9 copies'; its print's rows add up.
    void fourDecimalPriceKeptOnTheNote()
    {
        const QVariantMap k = Documents::chiaveDocumento(notaQuattroDecimali_);
        Query q = run(db(), u"SELECT quantita, colli, prezzo, totrig, bflag2 FROM bolmo WHERE "_s + Documents::kChiaveRighe
                                + u" ORDER BY bns"_s,
                      k);
        QStringList righe;
        while (q.next())
            righe << u"%1 %2 %3 %4 %5"_s.arg(q.integer(u"quantita"_s)).arg(q.integer(u"colli"_s))
                         .arg(q.currency(u"prezzo"_s).format(u"0.0000"), q.currency(u"totrig"_s).format(u"0.00"),
                              q.text(u"bflag2"_s));
        QCOMPARE(righe, (QStringList{u"9 5 12,3456 61,73 F"_s, u"4 0 12,3456 49,38 B"_s}));
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM bolte WHERE "_s + Documents::kChiaveTestata, k)),
                 eur(u"111,11"_s));
        const Fattura& f = fattura(u"four-decimal price invoiced in part"_s);
        QCOMPARE(currencyFromVariant(value(u"SELECT prezzo FROM fatmo WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n "
                                           "AND codtipdoc = 'FA' AND quantita = 5"_s,
                                           {{u"n"_s, f.numero}})),
                 eur(u"12,3456"_s));
        const QList<Testo> stampa = testi(stampaNota(notaQuattroDecimali_));
        QCOMPARE(righeCheNonSommano(stampa, 220, 512), QStringList());
        QCOMPARE(colonna(stampa, 430, 220, 512), (QList<Currency>{eur(u"61,73"_s), eur(u"49,38"_s)}));
    }

    // The return: its editor's panel, its stored header, its print.
    void returnEveryOutput()
    {
        const Documents::Fatture::EsitoTotali t = Documents::Resi::caltot(db(), reso_, u"0"_s, ivaBolli(), false);
        QVERIFY(t.ok());
        const QVariantMap panel = Documents::Fatture::caselle(t.totali);
        QCOMPARE(eur(panel.value(u"timpw"_s).toString()), contoReso_.imponibile);
        QCOMPARE(eur(panel.value(u"tivaw"_s).toString()), contoReso_.iva);
        QCOMPARE(eur(panel.value(u"totalew"_s).toString()), contoReso_.totale);
        const FigureDocumento s = figureMemorizzate(*Documents::Resi::leggiTestata(db(), reso_));
        QCOMPARE(s.imponibile, contoReso_.imponibile);
        QCOMPARE(s.imposta, contoReso_.iva);
        QCOMPARE(s.totale, contoReso_.totale);
        const auto resa = Printing::leggiResa(db(), 1, reso_.numero, 2026, reso_.serie);
        QVERIFY(resa);
        const QList<Testo> p = testi(recorded([&](Page& page) { Printing::stampaPagineResa(page, nullptr, *resa); }));
        QCOMPARE(importoA(p, 410, 516), contoReso_.imponibile);
        QCOMPARE(importoA(p, 370, 538), contoReso_.iva);
        QCOMPARE(importoA(p, 410, 556), contoReso_.totale);
        const QList<RigaIva> righe = righeStampate(p, 5, 141, 241, 35, 516, 572);
        QVERIFY2(righe == contoReso_.righe, qPrintable(mostra(righe) + u" / "_s + mostra(contoReso_.righe)));
        const QList<Currency> importi = colonna(p, 430, 220, 512);
        QCOMPARE(ordinati(importi), ordinati(contoReso_.importi));
        QCOMPARE(somma(importi), contoReso_.imponibile);
        QCOMPARE(righeCheNonSommano(p, 220, 512), QStringList());
    }

    // The valued note: its print's rows and amount to pay, its label, its
    // continuous form's totals, the transport window's totals.
    void valuedNoteEveryOutput()
    {
        QTemporaryDir tmp;
        Printers printers(tmp.path());
        QStringList jobs;
        Printing::RichiestaStampaDdt r{1, nota_.numero, 2026, nota_.serie};
        r.stampante = u"carta"_s;
        r.stampante2 = u"etichette"_s;
        r.etichetta = true;
        r.nomefile = tmp.filePath(u"nota.pdf"_s);
        r.apri = [&](const QString&) { return std::make_unique<KeptRecording>(jobs); };
        const Printing::EsitoStampaDdt e = Printing::stampaDdtValorizzato(db(), printers, r);
        QVERIFY(e.stampato && e.etichetta);
        QCOMPARE(jobs.size(), 2);
        const QList<Testo> p = testi(jobs[0]);
        QCOMPARE(importoA(p, 410, 516), contoNota_.imponibile);
        QCOMPARE(importoA(p, 380, 536), contoNota_.iva);
        QCOMPARE(importoA(p, 471, 520), speseNota_);
        QCOMPARE(importoA(p, 410, 556), contoNota_.totale);
        const QList<RigaIva> righe = righeStampate(p, 5, 141, 241, 35, 516, 572);
        QVERIFY2(righe == contoNota_.righe, qPrintable(mostra(righe) + u" / "_s + mostra(contoNota_.righe)));
        QCOMPARE(ordinati(colonna(p, 430, 220, 512)), ordinati(contoNota_.importi));
        QCOMPARE(righeCheNonSommano(p, 220, 512), QStringList());
        // The label asks for the note's NETTO A PAGARE.
        QCOMPARE(linesAt(jobs[1], 55, 60), QStringList{u"\"€  50,30\""_s});
        // The continuous form: the goods, their VAT, the charge and the
        // amount to pay, which is their sum.
        QStringList modulo;
        r.apri = [&](const QString&) { return std::make_unique<KeptRecording>(modulo); };
        QVERIFY(Printing::stampaDdtModulo(db(), printers, r, true).stampato);
        QCOMPARE(modulo.size(), 1);
        const QList<Testo> m4 = testi(modulo[0]);
        QCOMPARE(importoA(m4, 400, 555), contoNota_.imponibile);
        QCOMPARE(importoA(m4, 400, 580), contoNota_.iva);
        QCOMPARE(importoA(m4, 400, 533), speseNota_);
        QCOMPARE(importoA(m4, 400, 600), contoNota_.totale);
        QCOMPARE(contoNota_.imponibile + contoNota_.iva + speseNota_, contoNota_.totale);
        // The continuous form's figures and the transport window: the goods with their VAT.
        const AliquoteIva a = AliquoteIva::carica(db());
        CastellettoIva c(a);
        Printing::TotaliDdt t;
        Printing::caltot(c, Printing::righeTotaliDdt(db(), 1, nota_.numero, 2026, nota_.serie), t, false, speseNota_);
        QCOMPARE(t.totale_calc2, contoNota_.imponibile);
        QCOMPARE(t.iva_spese, contoNota_.iva);
        QCOMPARE(t.totale_calc3, contoNota_.totale);
        const Documents::Ddt::TotaliMerce merce = Documents::Ddt::totaliBolla(db(), nota_);
        QCOMPARE(merce.imponibile, contoNota_.imponibile);
        QCOMPARE(merce.iva, contoNota_.iva);
        QCOMPARE(merce.totale + speseNota_, contoNota_.totale);
    }

    // The note invoiced in part: its print asks for both copies, the one
    // invoiced and the one still open.
    void noteInPartEveryOutput()
    {
        const QString stampa = stampaNota(notaInParte_);
        QCOMPARE(importoA(testi(stampa), 410, 556), nettoInParte_);
        // Each row on the copies its amount is on: the one invoiced (the two
        // delivered said below it) and the one still open, 10,13 each.
        QCOMPARE(righeCheNonSommano(testi(stampa), 220, 512), QStringList());
        QCOMPARE(colonna(testi(stampa), 430, 220, 512), (QList<Currency>{eur(u"10,13"_s), eur(u"10,13"_s)}));
        QVERIFY(stampa.contains(u"\"Quantità consegnata\""_s));
        QCOMPARE(Documents::Ddt::figureNota(db(), notaInParte_).totale, nettoInParte_);
    }

    // Posting last: each invoice falls due for its total, each note of the
    // order run for what its valued print asks less what its invoice took.
    void postedInstalments()
    {
        const Accounting::Posting::Parametri p = postingParams(db(), 1, kOggi);
        const Accounting::Posting::Esito e = Accounting::Posting::registra(db(), p);
        QVERIFY2(e.completo(), qPrintable(e.messaggi.join(u'\n')));
        for (const auto& [nome, f] : fatture_) {
            const Currency dovuto = currencyFromVariant(
                value(u"SELECT SUM(importo) FROM scadenze WHERE tipmov = 'C' AND TRIM(numpa) = :p"_s,
                      {{u"p"_s, u"FA/%1"_s.arg(f.numero)}}));
            QVERIFY2(dovuto == f.conto.totale, qPrintable(nome + u": "_s + dovuto.format(u"0.00")));
        }
        const auto dellaBolla = [&](const Documents::Ddt::RifBolla& b) {
            return currencyFromVariant(
                value(u"SELECT SUM(importo) FROM scadenze WHERE tipmov = 'C' AND tipodoc = 'DDTVEN       ' "
                      "AND TRIM(numpa) = :p"_s,
                      {{u"p"_s, u"%1/%2"_s.arg(b.serie.trimmed()).arg(b.numero)}}));
        };
        QCOMPARE(dellaBolla(nota_), contoNota_.totale);
        QCOMPARE(dellaBolla(notaInParte_), dovutoInParte_);
        // Over the note and its invoice the school owes what the note asks, once.
        QCOMPARE(dovutoInParte_ + fattura(u"invoice of a note in part"_s).conto.totale, nettoInParte_);
    }
};

QTEST_MAIN(TestFigures)
#include "tst_figures.moc"
