// Every print the program makes, recorded with every field at its longest
// (45-character names and addresses, 100-character titles and notes,
// 13-digit codes, 9-digit amounts, 100 % discounts, free copies and goods
// discounts) and over several pages: each text ends inside the cell it
// starts in (the smallest box around it, or the column of a form that has
// no boxes) and on the page, no two texts lie on one another and no rule
// runs through a text. Where a page prints totals, they are the sums of
// what it shows. One case a layout.

#include "printextent.h"
#include "accounting/journalprint.h"
#include "accounting/ledgerprint.h"
#include "app/schema.h"
#include "db/query.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printing/centreframe.h"
#include "printing/centrelabel.h"
#include "printing/ddtprint.h"
#include "printing/invoicea4.h"
#include "printing/invoicecontinuous.h"
#include "printing/masterlisting.h"
#include "printing/returnprint.h"
#include "printing/shippinglabel.h"
#include "purchasing/ddtnoteprint.h"
#include "purchasing/inventorylist.h"
#include "purchasing/inventoryprint.h"
#include "purchasing/orderprint.h"
#include "reports/statsprint.h"
#include "sales/orderprints.h"
#include "testinstallation.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// A text of exactly n characters, the words of `seed` again and again.
QString lungo(const QString& seed, int n)
{
    QString s;
    while (s.size() < n) s += (s.isEmpty() ? QString() : u" "_s) + seed;
    return s.left(n);
}

const QString kNome = lungo(u"BIBLIOTECA COMUNALE CENTRALE DI SAN BENEDETTO DEL TRONTO"_s, 45);
const QString kNome2 = lungo(u"SEZIONE RAGAZZI E SCUOLE MEDIE SUPERIORI DELLA PROVINCIA"_s, 45);
// The company's name is kept in 30 characters.
const QString kSocieta = lungo(u"EDIZIONI E LIBRERIE RIUNITE DEL CENTRO STORICO S.R.L."_s, 30);
const QString kIndirizzo = lungo(u"VIA DEI MILLE ANGOLO CORSO VITTORIO EMANUELE SECONDO"_s, 45);
const QString kCitta = lungo(u"SAN BENEDETTO DEL TRONTO"_s, 20);
const QString kTitolo = lungo(u"STORIA DELLA LETTERATURA ITALIANA DALLE ORIGINI AL NOVECENTO CON ANTOLOGIA DEI TESTI"_s, 100);
const QString kNote = lungo(u"CONSEGNARE ENTRO LE ORE DODICI PRESSO LA SEGRETERIA DIDATTICA AL PRIMO PIANO"_s, 100);
const QString kTesto25 = lungo(u"TRASPORTO A MEZZO CORRIERE ESPRESSO"_s, 25);
const QString kCodice = u"9788804668237"_s;
const QString kPiva = u"01234567890"_s;
const QString kCodfis = u"RSSMRA80A01H501UX"_s.left(16);
const QString kTelefono = u"+39 0735 5551234"_s;
const QString kIban = u"IT60X0542811101000000123456"_s;

Currency euro(double v)
{
    return Currency::fromDouble(v);
}

// 9 digits.
const Currency kImportoMassimo = euro(1234567.89);

// Line n of a document: 13-digit code, 100-character title; sold copies,
// a 100 % discount every fifth line, a free copy every seventh, a goods
// discount every eleventh; the first line's amount of 9 digits, the others'
// of 8, so that the document's totals keep 9 digits.
struct RigaLunga {
    QString articoli, descrizione, bflag1;
    double quantita = 0, sconto = 0;
    Currency prezzo, totrig;
};
RigaLunga rigaLunga(int n)
{
    RigaLunga r;
    r.articoli = u"97888%1"_s.arg(n, 8, 10, QChar(u'0'));
    r.descrizione = kTitolo;
    r.quantita = 9000 + n;
    r.prezzo = euro(9999.999);   // a title's price: 7 digits
    r.sconto = n % 5 == 0 ? 100 : 12.5;
    r.bflag1 = n % 7 == 0 ? u"O"_s : n % 11 == 0 ? u"S"_s : u"V"_s;
    if (r.bflag1 != u"V"_s) r.sconto = 0;
    r.totrig = n == 1 ? kImportoMassimo : euro(98765.43);
    return r;
}
const int kRighe = 60;

SocietaA4 societaA4()
{
    SocietaA4 s;
    s.dscutente = kSocieta;
    s.dint = s.indirizzo = kIndirizzo;
    s.dcap = s.cap = u"63074"_s;
    s.dloc = s.localita = kCitta;
    s.dpr = s.pr = u"AP"_s;
    s.tel1 = kTelefono;
    s.fax = kTelefono;
    s.telfax = u"Tel. "_s + kTelefono + u" Fax "_s + kTelefono;
    s.piva = kPiva;
    s.codfis = kCodfis;
    s.banca = lungo(u"BANCA POPOLARE DELL'EMILIA ROMAGNA"_s, 45);
    s.iban = kIban;
    s.abi = u"05428"_s;
    s.cab = u"11101"_s;
    s.cin = u"X"_s;
    s.conto_bancario = u"000000123456"_s;
    return s;
}

SocietaDdt societaDdt()
{
    const SocietaA4 a = societaA4();
    SocietaDdt s;
    s.dscutente = a.dscutente;
    s.indirizzo = s.legaleIndirizzo = a.dint;
    s.cap = s.legaleCap = a.dcap;
    s.localita = s.legaleLocalita = a.dloc;
    s.pr = s.legalePr = a.dpr;
    s.tel1 = a.tel1;
    s.fax = a.fax;
    s.piva = a.piva;
    s.iban = a.iban;
    s.banca = a.banca;
    s.abi = a.abi;
    s.cab = a.cab;
    s.cin = a.cin;
    s.conto_bancario = a.conto_bancario;
    return s;
}

IndirizzoDdt indirizzoDdt(const QString& nome)
{
    return {nome, kIndirizzo, u"63074"_s, kCitta, u"AP"_s};
}

// The invoice: every header field at its longest, 60 lines (a reference
// row among them), the seven VAT slots and the transport charge.
FatturaA4 fatturaA4(bool nota = false)
{
    FatturaA4 f;
    f.numero = 999999;
    f.cliente = 999999;
    f.dataor = QDate(2026, 12, 31);
    f.causa = kTesto25;
    f.tipodoc = nota ? u"NCREDCLI"_s : u"FATTPA"_s;
    f.testos = nota ? u"NOTA DI CREDITO"_s : lungo(u"FATTURA ACCOMPAGNATORIA DIFFERITA"_s, 25);
    f.stafi = u"SI"_s;
    f.scontrino = u"99999999"_s;
    f.datasco = f.dataor;
    f.numord = lungo(u"ORD-2026-0001234567"_s, 20);
    f.cuu = u"UFSEDE"_s;
    f.ipa = u"ABC1234"_s;
    f.cig = u"Z1234567890"_s;
    f.cup = u"J12H34000560001"_s;
    f.destinatario = DestinatarioA4{kNome, kNome2, kIndirizzo, u"63074"_s, kCitta, u"AP"_s, kPiva, kCodfis};
    f.sede = SedeA4{kNome, kIndirizzo, u"63074"_s, kCitta, u"AP"_s};
    f.pagamento = lungo(u"RIMESSA DIRETTA VISTA FATTURA FINE MESE"_s, 45);
    f.aspetto = f.porto = f.acura = kTesto25;
    f.oraus = u"23:59"_s;
    f.colli = 99999;
    f.peso = 99999.99;
    f.dataus = f.dataor;
    f.note = kNote;
    f.vettore = VettoreA4{kNome, kIndirizzo, u"63074"_s, kCitta, u"AP"_s};
    const double segno = nota ? -1 : 1;
    for (int n = 1; n <= kRighe; ++n) {
        const RigaLunga l = rigaLunga(n);
        RigaA4 r;
        r.articoli = l.articoli;
        r.descrizione = n == 3 ? u"Rif. DDT N° 999999 del 31/12/2026 "_s + kTitolo : l.descrizione;
        r.unitam = u"PZ"_s;
        if (n != 3) {
            r.quantita = segno * l.quantita;
            r.prezzo = l.prezzo;
            r.sconto = l.sconto;
            r.bflag1 = l.bflag1;
            r.totrig = Currency::fromDouble(segno * l.totrig.toDouble());
            r.iva = u"22"_s;
            if (r.bflag1 == u"V"_s) f.totimp += r.totrig;
        }
        f.righe << r;
    }
    f.totiva = f.totimp.percent(22).rounded(2);
    f.bolli = euro(2);
    f.totale = f.totimp + f.totiva + f.bolli;
    for (int n = 0; n < 7; ++n)
        f.slot << RiepilogoA4{u"%1"_s.arg(n + 50), u"ESENTE ART.74 LETT.C"_s, n == 0 ? f.totimp : kImportoMassimo,
                              n == 0 ? f.totiva : kImportoMassimo};
    for (int n = 0; n < 3; ++n) f.omaggi << RiepilogoA4{u"%1"_s.arg(n + 20), u"IVA 22%"_s, kImportoMassimo, kImportoMassimo};
    f.spese = RiepilogoA4{u"22"_s, u"IVA 22%"_s, euro(99999.99), euro(21999.99)};
    f.bolli_iva = RiepilogoA4{u"22"_s, u"IVA 22%"_s, euro(2), euro(0.44)};
    return f;
}

DdtStampa ddtStampa()
{
    DdtStampa d;
    d.numero = 999999;
    d.cliente = 999999;
    d.dataor = QDate(2026, 12, 31);
    d.causa = kTesto25;
    d.piva = kPiva;
    d.sede = indirizzoDdt(kNome);
    d.destinatario = indirizzoDdt(kNome);
    d.pagamento = lungo(u"RIMESSA DIRETTA VISTA FATTURA FINE MESE"_s, 45);
    d.aspetto = d.porto = d.acura = kTesto25;
    d.note = kNote;
    d.colli = 99999;
    d.peso = 99999.99;
    d.dataus = d.dataor;
    d.oraus = QDateTime(d.dataor, QTime(23, 59));
    d.tipodoc = u"DDTVEN"_s;
    d.testos = lungo(u"DOCUMENTO DI TRASPORTO"_s, 25);
    d.vettore = indirizzoDdt(kNome);
    d.spese = euro(99999.99);
    for (int n = 1; n <= kRighe; ++n) {
        const RigaLunga l = rigaLunga(n);
        RigaDdt r;
        r.articoli = l.articoli;
        r.descrizione = l.descrizione;
        r.unitam = u"PZ"_s;
        r.bflag1 = l.bflag1;
        r.quantita = l.quantita;
        r.prezzo = l.prezzo;
        r.sconto = l.sconto;
        r.totrig = l.totrig;
        r.iva = u"22"_s;
        d.righe << r;
    }
    return d;
}

QString registra(const std::function<void(Page&)>& stampa)
{
    RecordingDevice rec;
    Page page(rec);
    stampa(page);
    page.endDoc();
    return rec.text();
}

// The cells of a form printed without boxes, on every page: they stand
// for the boxes the paper carries.
RecordedPrint conCelle(RecordedPrint p, const QList<QRectF>& celle)
{
    for (int page = 1; page <= p.pages; ++page)
        for (const QRectF& c : celle) p.boxes << PrintedBox{page, c};
    return p;
}

// The columns of a form without boxes, from `top` to `bottom`.
QList<QRectF> colonne(const QList<double>& bordi, double top, double bottom)
{
    QList<QRectF> out;
    for (qsizetype i = 0; i + 1 < bordi.size(); ++i) out << QRectF(QPointF(bordi[i], top), QPointF(bordi[i + 1], bottom));
    return out;
}

// What is wrong with a recorded print: texts out of their cell or the
// page, texts on one another, rules through texts.
QStringList difetti(const RecordedPrint& p)
{
    QStringList out = outsideBoxes(p);
    out += outsidePage(p);
    out += overlapping(p);
    out += struck(p);
    return out;
}

// The faults each named once, whatever the pages they repeat on.
QStringList unaVolta(const QStringList& faults)
{
    static const QRegularExpression page(u"^page \\d+: "_s), figure(u"[\\d.]+"_s);
    QStringList out, keys;
    for (QString f : faults) {
        f.remove(page);
        const QString key = QString(f).replace(figure, u"#"_s);
        if (!keys.contains(key)) keys << key, out << f;
    }
    return out;
}

#define VERIFICA(print)                                                                \
    do {                                                                               \
        const RecordedPrint p_ = (print);                                              \
        QVERIFY(!p_.texts.isEmpty());                                                  \
        const QStringList d_ = unaVolta(difetti(p_));                                  \
        for (const QString& f : d_) qWarning().noquote() << f;                         \
        QVERIFY2(d_.isEmpty(), qPrintable(u"%1 faults, listed above"_s.arg(d_.size()))); \
    } while (false)

// The amounts a column shows over every page of the print.
qint64 colonna(const RecordedPrint& p, double x1, double x2, double y1, double y2)
{
    qint64 sum = 0;
    for (int page = 1; page <= p.pages; ++page) sum += sumOfColumn(p, page, x1, y1, x2, y2);
    return sum;
}

std::optional<qint64> valoreA(const RecordedPrint& p, double x1, double y1, double x2, double y2)
{
    // The one amount of a box (its caption aside).
    QList<qint64> amounts;
    for (const PrintedText& t : p.textsIn(p.pages, x1, y1, x2, y2))
        if (const auto c = printedCents(t.text)) amounts << *c;
    return amounts.size() == 1 ? std::optional<qint64>(amounts[0]) : std::nullopt;
}

bool stampato(const RecordedPrint& p, const QString& text)
{
    return std::any_of(p.texts.begin(), p.texts.end(), [&](const PrintedText& t) { return t.text.contains(text); });
}

} // namespace

class TestPrintFit : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;

private slots:
    void cleanup() { inst_.reset(); }

    // The A4 invoice, its older layout, the range copy mailed as one PDF
    // and the credit note: rows inside the column frame, the header and
    // foot in their boxes; the amount column adds up to the taxable total.
    void invoiceA4_data()
    {
        QTest::addColumn<int>("variante");
        QTest::addColumn<bool>("nota");
        QTest::newRow("current") << 0 << false;
        QTest::newRow("older") << 1 << false;
        QTest::newRow("range copy") << 2 << false;
        QTest::newRow("credit note") << 0 << true;
    }
    void invoiceA4()
    {
        QFETCH(int, variante);
        QFETCH(bool, nota);
        const FatturaA4 f = fatturaA4(nota);
        const VarianteA4 v = variante == 1 ? variantePrecedente() : variante == 2 ? variantePdfIntervallo() : VarianteA4();
        OpzioniA4 o;
        o.stampaSconto = true;
        const RecordedPrint p = readRecording(registra([&](Page& page) { stampaFattureA4(page, societaA4(), {f}, o, v); }));
        VERIFICA(p);
        QVERIFY(stampato(p, kNome));   // the buyer's name whole, smaller
        QCOMPARE(colonna(p, 420, 490, 222, 512), f.totimp.units() / 100);
        if (variante != 1) QCOMPARE(valoreA(p, 330, 514, 450, 530), std::optional<qint64>(f.totimp.units() / 100));
        QVERIFY(p.pages >= 3);
    }

    // The print centre's invoice: its own frame around the layout's rows
    // and foot, then the label on a page of its own.
    void invoiceCentre()
    {
        const FatturaA4 f = fatturaA4();
        TestataCentro t;
        t.testos = f.testos;
        t.scontrino = f.scontrino;
        t.datasco = f.datasco;
        t.numord = f.numord;
        const SocietaA4 s = societaA4();
        t.dscutente = s.dscutente;
        t.dint = s.dint;
        t.dcap = s.dcap;
        t.dloc = s.dloc;
        t.dpr = s.dpr;
        t.tel1 = s.tel1;
        t.fax = s.fax;
        t.piva = s.piva;
        t.codfis = s.codfis;
        t.banca = s.banca;
        t.iban = s.iban;
        t.desede = kNome;
        t.sedeIndirizzo = kIndirizzo;
        t.sedeCap = u"63074"_s;
        t.sedeCitta = kCitta;
        t.sedeProvincia = u"AP"_s;
        t.nome = kNome;
        t.descli2 = kNome2;
        t.indirizzo = kIndirizzo;
        t.cap = u"63074"_s;
        t.citta = kCitta;
        t.provincia = u"AP"_s;
        t.clientePiva = kPiva;
        t.clienteCodfis = kCodfis;
        t.codCliente = 999999;
        t.causa = f.causa;
        t.dataor = f.dataor;
        t.numero = f.numero;
        t.pagamento = f.pagamento;
        EtichettaCentro e;
        e.ditta = kSocieta;
        e.clienteTrovato = true;
        e.dsccliente = kNome;
        e.sede = kNome;
        e.indirizzo = kIndirizzo;
        e.citta = kCitta;
        e.cap = u"63074"_s;
        e.provincia = u"AP"_s;
        e.totale = kImportoMassimo;
        e.porto = kTesto25;
        e.notec = kNote;
        e.numero = 999999;
        e.righePostali = lungo(u"TARIFFA RIDOTTA CONTO 12345678 INTESTATO A EDIZIONI"_s, 60);
        e.indirizzoDitta = kIndirizzo + u" "_s + kCitta;
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            page.setScale(520, 680);
            int pagina = 1, righe = 0;
            testap2(page, t, pagina);
            for (const RigaA4& r : f.righe) {
                rigaCentroStampa(page, r);
                if (++righe == 23) {
                    page.newPage();
                    testap2(page, t, ++pagina);
                    righe = 0;
                }
            }
            piedeCentroStampa(page, f);
            sta_spedi(page, e);
        }));
        VERIFICA(p);
    }

    // The continuous invoice form: no boxes on the paper, each value in
    // the form's column.
    void invoiceContinuous()
    {
        // The longest the form takes: its four VAT rows.
        FatturaA4 f = fatturaA4();
        f.slot = f.slot.mid(0, 4);
        f.omaggi.clear();
        f.spese.reset();
        f.bolli_iva.reset();
        QVERIFY(!rifiutoModulo(f));
        RecordedPrint p = readRecording(registra([&](Page& page) { stampaFatturaModulo(page, societaA4(), f); }));
        // Price, discount and amount share the form's space from 360 to 480.
        p = conCelle(p, colonne({17, 77, 259, 280, 360, 480, 520}, 260, 496));
        VERIFICA(p);
    }

    // The unvalued delivery note and the older window's A4 sheet.
    void ddt_data()
    {
        QTest::addColumn<bool>("foglioA4");
        QTest::newRow("current") << false;
        QTest::newRow("A4 sheet") << true;
    }
    void ddt()
    {
        QFETCH(bool, foglioA4);
        const SocietaDdt s = societaDdt();
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            page.setScale(520, 680);
            stampaPagineDdt(page, &s, ddtStampa(), foglioA4 ? LayoutDdt::FoglioA4 : LayoutDdt::Corrente);
        }));
        VERIFICA(p);
        QVERIFY(stampato(p, kNome));
    }

    // The valued delivery note, and its body in the print centre's file:
    // rows (discounted, free copies with their mark below) inside the
    // frame, the totals inside their boxes; the VAT rows, the taxable total
    // and the amount to pay from the amounts the rows print.
    void ddtValued_data()
    {
        QTest::addColumn<bool>("centro");
        QTest::newRow("note") << false;
        QTest::newRow("print centre") << true;
    }
    void ddtValued()
    {
        QFETCH(bool, centro);
        AliquoteIva aliquote;
        aliquote.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"4%"_s});
        aliquote.aggiungi({u"22"_s, u"IVA 22%"_s, 22, u"22%"_s});
        DdtStampa d = ddtStampa();
        QList<RigaTotaliDdt> totali;
        for (int n = 0; n < d.righe.size(); ++n) {
            RigaDdt& r = d.righe[n];
            r.iva = n % 2 ? u"04"_s : u"22"_s;
            RigaTotaliDdt t;
            t.totrig = r.totrig;
            t.iva = r.iva;
            t.bflag1 = r.bflag1;
            t.prezzo = r.prezzo;
            t.quantita = r.quantita;
            t.sconto = r.sconto;
            totali << t;
        }
        const RiepilogoDdt riepilogo = riepilogoStampato(aliquote, totali);
        const SocietaDdt s = societaDdt();
        OpzioniDdtValorizzato o;
        o.segnoSottoRiga = !centro;
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            page.setScale(520, 680);
            stampaPagineDdtValorizzato(page, &s, d, riepilogo, o);
        }));
        VERIFICA(p);
        // Hand count: the sold rows' amounts make the taxable total and the
        // VAT rows; the amount to pay is taxable + VAT + the charge.
        qint64 venduto = 0, omaggi = 0;
        for (const RigaDdt& r : d.righe) {
            if (r.bflag1 == u"V"_s) venduto += r.totrig.units() / 100;
            if (r.bflag1 == u"O"_s) omaggi += r.totrig.units() / 100;
        }
        QCOMPARE(colonna(p, 420, 490, 222, 512), venduto);
        const auto imponibile = valoreA(p, 330, 514, 450, 530);
        QCOMPARE(imponibile, std::optional<qint64>(venduto));
        // The VAT rows: the sold ones and the free copies' own.
        QCOMPARE(sumOfColumn(p, p.pages, 130, 516, 230, 572), venduto + omaggi);
        const auto iva = valoreA(p, 330, 534, 430, 550);
        QVERIFY(iva);
        // A VAT summary's rows add up to its total, exactly.
        QCOMPARE(*iva, sumOfColumn(p, p.pages, 230, 516, 330, 572));
        QCOMPARE(valoreA(p, 330, 554, 510, 570), std::optional<qint64>(*imponibile + *iva + d.spese->units() / 100));
    }

    // The continuous delivery-note form, unvalued and valued.
    void ddtContinuous_data()
    {
        QTest::addColumn<bool>("valorizzato");
        QTest::newRow("unvalued") << false;
        QTest::newRow("valued") << true;
    }
    void ddtContinuous()
    {
        QFETCH(bool, valorizzato);
        // 9 digits each; the charge above the totals, the amount to pay their sum.
        const Currency iva = euro(1876543.21), spese = euro(1765432.10);
        TotaliDdt totali{kImportoMassimo, iva, kImportoMassimo + iva + spese, spese};
        RecordedPrint p = readRecording(registra([&](Page& page) {
            page.setScale(520, 680);
            stampaPagineDdtModulo(page, societaDdt(), ddtStampa(), valorizzato ? &totali : nullptr);
        }));
        // Price, discount and amount share the form's space from 360 to 480.
        p = conCelle(p, colonne({17, 77, 259, 280, 360, 480, 520}, 260, 496));
        VERIFICA(p);
        if (!valorizzato) return;
        // The totals' column: the charge, the taxable amount and the VAT add
        // up to the amount to pay printed below them.
        const auto at = [&](double y1, double y2) { return valoreA(p, 398, y1, 520, y2); };
        QCOMPARE(at(530, 548), std::optional<qint64>(spese.units() / 100));
        QCOMPARE(at(552, 570), std::optional<qint64>(kImportoMassimo.units() / 100));
        QCOMPARE(at(577, 595), std::optional<qint64>(iva.units() / 100));
        QCOMPARE(at(597, 615), std::optional<qint64>(*at(530, 548) + *at(552, 570) + *at(577, 595)));
    }

    // The shipping label of an invoice or a note.
    void shippingLabel()
    {
        EtichettaSpedizione e;
        e.nome = kNome;
        e.nome2 = kNome2;
        e.indirizzo = kIndirizzo;
        e.citta = kCitta;
        e.cap = u"63074"_s;
        e.provincia = u"AP"_s;
        e.importo = kImportoMassimo;
        e.numord = lungo(u"ORD-2026-0001234567"_s, 20);
        const RecordedPrint p = readRecording(
            registra([&](Page& page) { stampaEtichetta(page, e, u"000012345678"_s, kSocieta); }));
        VERIFICA(p);
    }

    // The return: rows in their columns, the stored (discounted) amounts
    // printed, and the taxable total their sum.
    void returnPrint()
    {
        ResaStampa d;
        d.numero = 999999;
        d.cliente = 999999;
        d.dataor = QDate(2026, 12, 31);
        d.causa = kTesto25;
        d.testos = lungo(u"DOCUMENTO DI RESA"_s, 25);
        d.sede = indirizzoDdt(kNome);
        d.destinatario = indirizzoDdt(kNome);
        d.piva = kPiva;
        d.pagamento = lungo(u"RIMESSA DIRETTA VISTA FATTURA FINE MESE"_s, 45);
        d.aspetto = d.porto = d.acura = kTesto25;
        d.note = kNote;
        d.colli = 99999;
        d.peso = 99999.99;
        d.aliquote.aggiungi({u"04"_s, u"IVA 4%"_s, 4, u"4%"_s});
        qint64 somma = 0;
        for (int n = 1; n <= kRighe; ++n) {
            const RigaLunga l = rigaLunga(n);
            RigaResa r;
            r.articoli = l.articoli;
            r.descrizione = l.descrizione;
            r.unitam = u"PZ"_s;
            r.quantita = l.quantita;
            r.prezzo = l.prezzo;
            r.sconto = l.sconto;
            r.totrig = l.totrig;
            r.iva = u"04"_s;
            r.bflag1 = u"V"_s;
            r.desfor = n <= 30 ? kNome : lungo(u"EDITORE DUE"_s, 45);
            d.righe << r;
            somma += r.totrig.units() / 100;
        }
        const SocietaDdt s = societaDdt();
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            page.setScale(520, 680);
            stampaPagineResa(page, &s, d);
        }));
        // The publishers' headings and totals run across the columns: they
        // stay inside the frame and on no other text.
        RecordedPrint righe = p, gruppi = p;
        righe.texts.clear();
        gruppi.texts.clear();
        for (const PrintedText& t : p.texts)
            (t.text.contains(u"EDITORE"_s) || t.text.contains(u"-----"_s) ? gruppi : righe).texts << t;
        VERIFICA(righe);
        QVERIFY(stampato(p, kNome));
        QStringList fuori = overlapping(p);
        fuori += outsideColumns(gruppi, {2, 510}, 220, 510, 512);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(u'\n')));
        QCOMPARE(valoreA(p, 330, 514, 510, 530), std::optional<qint64>(somma));
    }

    // The supplier order.
    void supplierOrder()
    {
        using namespace Purchasing::Ordini;
        OrdineStampa o;
        o.oggi = QDate(2026, 12, 31);
        o.des_utente = kSocieta;
        o.numero = 999999;
        o.dataor = o.dataco = o.oggi;
        o.codfor = 999999;
        o.dscdistrib = kNome;
        o.indirizzo = kIndirizzo;
        o.cap = u"63074"_s;
        o.citta = kCitta;
        o.provincia = u"AP"_s;
        o.telefono1 = o.fax = kTelefono;
        o.codlib = u"LIB123456789"_s;
        o.dscutente = kSocieta;
        o.uIndirizzo = kIndirizzo;
        o.uCap = u"63074"_s;
        o.uLocalita = kCitta;
        o.uPr = u"AP"_s;
        o.piva = kPiva;
        o.codfis = kCodfis;
        for (int n = 1; n <= kRighe; ++n) {
            const RigaLunga l = rigaLunga(n);
            RigaOrdineStampa r;
            r.articoli = l.articoli;
            r.descrizione = l.descrizione;
            r.autoreo = kNome;
            r.editoreo = kNome;
            r.quantita = 99999.0;
            r.qtredic = 99999.0;
            r.costof = QVariant::fromValue(l.prezzo);
            r.totrig = QVariant::fromValue(l.totrig);
            o.righe << r;
        }
        const RecordedPrint p = readRecording(registra([&](Page& page) { stampaOrdine(page, o); }));
        VERIFICA(p);
    }

    // The load's counter-invoice.
    void loadCounterInvoice()
    {
        using namespace Purchasing::Ordini;
        Controfattura c;
        c.oggi = QDate(2026, 12, 31);
        c.des_utente = kSocieta;
        c.des_distributore = kNome;
        c.numero = 999999;
        c.dataor = c.datafa = c.oggi;
        c.numfa = 999999999;
        for (int i = 0; i < 3; ++i) {
            c.imp[i] = c.ims[i] = kImportoMassimo;
            c.iva[i] = u"22"_s;
        }
        c.spese = c.arro = c.totimp = c.totiva = c.totale = kImportoMassimo;
        c.sconto1 = c.sconto2 = 100;
        for (int n = 1; n <= kRighe; ++n) {
            const RigaLunga l = rigaLunga(n);
            Purchasing::Ordini::RigaStampa r;
            r.codice = l.articoli;
            r.codafo = kCodice;
            r.desgru = kNome;
            r.descrizione = l.descrizione;
            r.um = u"PZ"_s;
            r.iva = u"22"_s;
            r.bflag2 = n % 7 == 0 ? u"S"_s : QString();
            r.quanci = 99999.0;
            r.costob = r.costof = QVariant::fromValue(l.prezzo);
            r.totale = QVariant::fromValue(l.totrig);
            r.sco1 = r.sco2 = r.sco3 = 100.0;
            c.righe << r;
        }
        const RecordedPrint p = readRecording(registra([&](Page& page) { stampaControfattura(page, c); }));
        VERIFICA(p);
    }

    // The customer order's quote and its order sheet, read from the order's lines.
    void customerOrder_data()
    {
        QTest::addColumn<bool>("preventivo");
        QTest::newRow("quote") << true;
        QTest::newRow("order sheet") << false;
    }
    void customerOrder()
    {
        QFETCH(bool, preventivo);
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        Database& db = inst_->db();
        for (int n = 1; n <= kRighe; ++n) {
            const RigaLunga l = rigaLunga(n);
            insertRow(db, u"movimenti"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 5}, {u"bns"_s, n}, {u"colli"_s, 99999},
                       {u"quantita"_s, QVariant::fromValue(Currency::fromWhole(99999))},
                       {u"prezzo"_s, QVariant::fromValue(euro(99.999))}, {u"bflag2"_s, u"O"_s},
                       {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, l.articoli}, {u"eanrig"_s, kCodice},
                       {u"descrizione"_s, l.descrizione}, {u"unitam"_s, u"PZ"_s},
                       {u"formato"_s, lungo(u"21X29,7 CM"_s, 15)}, {u"cartaco"_s, lungo(u"PATINATA OPACA"_s, 15)},
                       {u"cartate"_s, lungo(u"USOMANO AVORIO"_s, 15)}, {u"fcol"_s, u"COL"_s}, {u"fdvd"_s, u"DVD"_s}});
        }
        using namespace Sales::OrdiniClienti;
        const TestaStampa t{QDateTime(QDate(2026, 12, 31), QTime(23, 59)),
                            u"999999"_s,
                            u"31/12/2026"_s,
                            kNome,
                            kSocieta.left(30),
                            kNome,
                            kTelefono,
                            kIndirizzo,
                            kCitta};
        const PannelloPreventivo pan{u"9.999.999"_s, u"1.234.567,89"_s, u"1.234.567,89"_s,
                                     u"1.234.567,89"_s, u"1.234.567,89"_s, u"1.234.567,89"_s};
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            if (preventivo) stampa_pre(page, db, {1, 2026, 5}, t, pan);
            else Sales::OrdiniClienti::stampaOrdine(page, db, {1, 2026, 5}, t);
        }));
        VERIFICA(p);
    }

    // The customers' address labels, three across and six down.
    void labels()
    {
        QList<QVariantMap> rows;
        for (int n = 0; n < 40; ++n)
            rows << QVariantMap{{u"dsccliente"_s, kNome}, {u"indirizzo"_s, kIndirizzo}, {u"cap"_s, u"63074"_s},
                                {u"citta"_s, kCitta}, {u"provincia"_s, u"AP"_s}};
        RecordedPrint p = readRecording(registra([&](Page& page) { stampaEtichette(page, rows); }));
        // The sheet's labels: 150 units across, 110 down.
        QList<QRectF> etichette;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c) etichette << QRectF(150 * c, 25 + 110 * r, 150, 110);
        p = conCelle(p, etichette);
        VERIFICA(p);
    }

    // The customers' ledger.
    void ledger()
    {
        using namespace Accounting::LedgerPrint;
        QList<Riga> rows;
        Anagrafiche a;
        for (int c = 1; c <= 3; ++c) {
            a.clienti.insert(c, {kIndirizzo, u"63074"_s, kCitta, u"AP"_s, kTelefono});
            a.agenti.insert(c, kNome);
            for (int n = 1; n <= 25; ++n) {
                Riga r;
                r.codclifor = c;
                r.agente = c;
                r.cliente = kNome;
                r.annopa = 2026;
                r.numpa = u"FA/999999"_s;
                r.nrdoc = u"999999"_s;
                r.datadoc = r.datasca = r.datapag = QDate(2026, 12, 31);
                r.tipodoc = u"FATTIMM"_s;
                r.pagato = n % 2 ? u"S"_s : u"N"_s;
                r.importo = r.saldato = kImportoMassimo;
                r.note = kNote;
                rows << r;
            }
        }
        const Testata t{QDate(2026, 12, 31), kSocieta, QDate(2026, 1, 1), QDate(2026, 12, 31)};
        VERIFICA(readRecording(registra([&](Page& page) { stampa(page, t, rows, a); })));
    }

    // The journal's three prints: a registration, a selection, the day's cash.
    void journal_data()
    {
        QTest::addColumn<int>("stampa");
        QTest::newRow("registration") << 0;
        QTest::newRow("selection") << 1;
        QTest::newRow("cash") << 2;
    }
    void journal()
    {
        QFETCH(int, stampa);
        using namespace Accounting::JournalPrint;
        Causali causes{{10, lungo(u"FATTURA VENDITA CLIENTI ITALIA"_s, 45)}, {5, lungo(u"INCASSO"_s, 45)}};
        QList<Riga> rows;
        for (int n = 1; n <= 150; ++n) {
            Riga r;
            r.datare = QDate(2026, 12, n % 28 + 1);
            r.codpnota = 999999;
            r.nriga = 999;
            r.numdocumento = u"FA/999999"_s;
            r.datadocumento = r.datare;
            r.causale = n % 2 ? 10 : 5;
            r.gruppo = 99;
            r.conto = 99;
            r.sottoco = 999999;
            r.descrizione = kNome;
            r.note = kNote;
            (n % 2 ? r.importod : r.importoa) = kImportoMassimo;
            rows << r;
        }
        const QDate oggi(2026, 12, 31);
        RecordedPrint p = readRecording(registra([&](Page& page) {
            if (stampa == 0) stampaRegistrazione(page, {oggi, kSocieta, 999999, oggi}, rows, causes);
            else if (stampa == 1) stampaSelezione(page, {oggi, kSocieta, QDate(2026, 1, 1), oggi}, rows, causes);
            else stampaCassa(page, {oggi, kSocieta, oggi}, rows, causes);
        }));
        // The selection's and the cash's rows under their titles' boxes,
        // above the page's foot where the layout ends a page (a row's top at
        // 630).
        if (stampa == 1)
            p = conCelle(p, colonne({2, 40, 70, 85, 115, 155, 195, 245, 355, 400, 445}, 78, 640));
        if (stampa == 2) p = conCelle(p, colonne({2, 20, 60, 100, 165, 335, 390, 445}, 55, 640));
        VERIFICA(p);
    }

    // The inventory document and the inventories' list.
    void inventory()
    {
        using namespace Purchasing::Inventari;
        DocumentoStampa d;
        d.numero = 999999;
        d.dataor = QDate(2026, 12, 31);
        d.tipodoc = u"INVENTARIO"_s;
        d.testos = lungo(u"INVENTARIO DI MAGAZZINO"_s, 25);
        d.totimp = d.totiva = d.totale = kImportoMassimo;
        for (int n = 0; n < 7; ++n) d.slot[n] = {u"%1"_s.arg(n + 50), u"ESENTE ART.74 LETT.C"_s, kImportoMassimo, kImportoMassimo};
        for (int n = 1; n <= kRighe; ++n) {
            const RigaLunga l = rigaLunga(n);
            Purchasing::Inventari::RigaStampa r;
            r.articoli = l.articoli;
            r.descrizione = l.descrizione;
            r.unitam = u"PZ"_s;
            r.bflag1 = u"E"_s;
            r.iva = u"22"_s;
            r.quantita = l.quantita;
            r.sconto = l.sconto;
            r.prezzo = l.prezzo;
            r.totrig = l.totrig;
            d.righe << r;
        }
        d.societa = {kSocieta, kIndirizzo, u"63074"_s, kCitta, u"AP"_s, kPiva,
                     u"Tel. "_s + kTelefono + u" Fax "_s + kTelefono};
        VERIFICA(readRecording(registra([&](Page& page) { stampa2(page, d, 1); })));

        QList<RigaElenco> elenco;
        for (int n = 1; n <= 120; ++n)
            elenco << RigaElenco{QDate(2026, 12, 31), 999999, kImportoMassimo, kImportoMassimo, kImportoMassimo,
                                 u"INVENTARIO"_s, u"E"_s, 2026};
        const ListHeading h{QDate(2026, 12, 31), kSocieta, QDate(2026, 1, 1), QDate(2026, 12, 31)};
        VERIFICA(readRecording(registra([&](Page& page) {
            stampaElencoInventari(page, h, elenco, {u"1.234.567,89"_s, u"1.234.567,89"_s, u"1.234.567,89"_s});
        })));
    }

    // The sales statistics: by distributor (and by title) and by publisher (and by title).
    void statistics_data()
    {
        QTest::addColumn<bool>("editori");
        QTest::addColumn<bool>("perTitolo");
        QTest::newRow("distributors") << false << false;
        QTest::newRow("distributors by title") << false << true;
        QTest::newRow("publishers") << true << false;
        QTest::newRow("publishers by title") << true << true;
    }
    void statistics()
    {
        QFETCH(bool, editori);
        QFETCH(bool, perTitolo);
        using namespace Reports::Statistiche;
        const std::array<QString, 6> mew{u"9.999.999"_s, u"1.234.567,89"_s, u"1.234.567,89"_s,
                                         u"1.234.567,89"_s, u"1.234.567,89"_s, u"1.234.567,89"_s};
        const RecordedPrint p = readRecording(registra([&](Page& page) {
            if (editori) {
                QList<RigaEditori> righe;
                for (int n = 0; n < 80; ++n)
                    righe << RigaEditori{perTitolo ? kTitolo : kNome, kNome, kNome, euro(9999999),
                                         kImportoMassimo, euro(100), kImportoMassimo, kImportoMassimo,
                                         kImportoMassimo, kImportoMassimo};
                stampaEditori(page, {QDate(2026, 12, 31), u"01/01/2026"_s, u"31/12/2026"_s, perTitolo}, righe, mew);
            } else {
                QList<RigaDistributori> righe;
                for (int n = 0; n < 80; ++n)
                    righe << RigaDistributori{perTitolo ? kTitolo : kNome, euro(9999999), kImportoMassimo,
                                              kImportoMassimo, kImportoMassimo, kImportoMassimo, kImportoMassimo,
                                              kNome, kCodice};
                stampaDistributori(page, {QDate(2026, 12, 31), u"01/01/2026"_s, u"31/12/2026"_s, perTitolo}, righe,
                                   mew);
            }
        }));
        VERIFICA(p);
    }
};

QTEST_MAIN(TestPrintFit)
#include "tst_printfit.moc"
