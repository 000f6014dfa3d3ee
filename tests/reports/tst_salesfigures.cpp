// Two months of a shop made through the program's own writers, and every
// sales statistic over it counted by hand, on both engines: each sale counts
// once, for whom it was made, at what it was invoiced. The cross-checks: the
// distributor and the publisher statistics agree on every total; the
// turnover's value is the taxable amount of the invoices and credit notes;
// an agent's taxable amount is the sum of the commission's bases; the sales
// by title count a title's copies as the counter lines not invoiced, the
// invoice lines and the open note lines.
//
// The shop (company 1):
//   titles  T1 9788804668237 I PROMESSI SPOSI, MONDADORI, MESSAGGERIE
//              LIBRARIE: cover 20,00, cost 14,00
//           T2 9788806219352 IL GATTOPARDO, FELTRINELLI, PDE: cover 12,00,
//              cost 9,00
//           ABBUONO, the vouchers' pseudo-title: a gift voucher sells at 10,00
//   customers 1 CLIENTE GENERICO (the counter's anonymous customer),
//     2 ROSSI MARIO, 3 BIANCHI ANNA, 4 LICEO GALVANI (notes and invoices)
//   agents 1 VERDI PAOLO: 5 % on list 01, T1 at 10 %; 2 NERI LUCA: 4 % on
//     list 01, T2 at 8 %
//
// Counter sales, one copy a line at the cover price, each day closed (the
// receipts printed, the day archived) but the last:
//   15/12/2025  S1 anonymous: T1                                    20,00
//   12/01/2026  S2 ROSSI: T1, T2                                    32,00
//               S3 BIANCHI: T1                                      20,00
//               S4 anonymous: T2, T2, a gift voucher                34,00
//   20/01/2026  a voucher of 5,00 booked for ROSSI as change
//               S6 ROSSI: T1                                        20,00
//               S7 BIANCHI: T2, made into invoice FA 1               12,00
//   05/02/2026  S11 ROSSI: T2, paying 5,00 with ROSSI's voucher      12,00 - 5,00
//   20/02/2026 (today, open): S8 ROSSI: T1; S9 anonymous: T2;
//               S10 BIANCHI: T1, made into invoice FA 7
// Documents of LICEO GALVANI, list 01, VAT 4 %:
//   N1  02/02  note B1 1, agent 1: T1 5 copies at 20,00, 3 to invoice
//   FA 2 05/02 invoice, agent 1: T1 5 x 20,00 = 100,00; T1 1 free copy
//              (20,00); T2 1 x 12,00; T2 1 x 12,00 less 100 % = 0,00; T2 1
//              goods discount (12,00). Taxable 112,00
//   FA 3 06/02 N1 invoiced: T1 3 x 20,00 = 60,00 (2 left open on the note)
//   N2  03/02  note B1 2: T2 3 x 12,00, open
//   FA 4 09/02 invoice, agent 2: T2 2 x 12,00 = 24,00; T2 1 free copy (12,00)
//   FA 5 10/02 the deferred run invoices what N1 left: T1 2 x 20,00 = 40,00
//   FA 6 12/02 credit note, agent 2: T2 -1 x 12,00 = -12,00
//   FA 1 (12,00, S7) and FA 7 (20,00, S10) carry no agent.

#include "agents/commissions.h"
#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/ddt.h"
#include "documents/deferredinvoicing.h"
#include "documents/fattura.h"
#include "documents/noteinvoice.h"
#include "documents/saleinvoice.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "purchaseruns.h"
#include "reports/distributorstats.h"
#include "reports/fil05print.h"
#include "reports/fil05run.h"
#include "reports/fil05sheet.h"
#include "reports/publisherstats.h"
#include "sales/dailyclosing.h"
#include "sales/saleline.h"
#include "sales/salevoucher.h"
#include "sales/slsrpt.h"
#include "sales/vouchers.h"
#include "sheet/workbook.h"
#include "testinstallation.h"

#include "../app/documentrequests.h"

#include <QMap>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kT1 = u"9788804668237"_s;
const QString kT2 = u"9788806219352"_s;
const QDate kOggi(2026, 2, 20);
const qint32 kLiceo = 4;

// An amount as the windows show it ("1234,50").
QString eur(Currency c)
{
    return c.format(u"0.00"_s);
}

} // namespace

class TestSalesFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    // The shop's master records.
    void shop()
    {
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        const QStringList sql{
            u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, posi, bolli, causale, porto) "
            "VALUES ('FATTIMM', 'Fattura immediata', 'SI', 'FA', '', 'NO', 'C', 'V', '', 1, 0), "
            "('FATTDIFF', 'Fattura differita', 'NO', 'FA', '', 'NO', 'C', 'V', '', 1, 0), "
            "('NCREDCLI', 'Nota di credito clienti', 'SI', 'FA', 'M', 'NO', 'C', 'V', '', 1, 0), "
            "('DDTVEN', 'DDT vendita', 'SI', 'B1', '', 'NO', 'C', 'B', '', 1, 0)"_s,
            u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 0), (1, 'B1', 2026, 0)"_s,
            u"INSERT INTO tabsca (tcod, tdsc) VALUES (12, 'Contanti')"_s,
            u"INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento, bolli, impbol) VALUES "
            "(1, 'CLIENTE GENERICO', 'A', 0, 12, '', 0), (2, 'ROSSI MARIO', 'A', 0, 12, '', 0), "
            "(3, 'BIANCHI ANNA', 'A', 0, 12, '', 0), (4, 'LICEO GALVANI', 'A', 0, 12, '', 0)"_s,
            u"INSERT INTO editori (codeditore, dsceditore, sconto, stato) VALUES (1, 'MONDADORI', 30, 'A'), "
            "(2, 'FELTRINELLI', 25, 'A')"_s,
            u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'MESSAGGERIE LIBRARIE', 'A'), "
            "(2, 'PDE', 'A')"_s,
            u"INSERT INTO articoli (codart, desart, autore, editore, distrib, ivart, umart, prezzo, przpub, costo, "
            "cosmp, sconto, qgia, valgia) VALUES "
            "('9788804668237', 'I PROMESSI SPOSI', 'MANZONI', 'MONDADORI', 'MESSAGGERIE LIBRARIE', '04', 'PZ', "
            "200000, 200000, 140000, 140000, 0, 100, 14000000), "
            "('9788806219352', 'IL GATTOPARDO', 'TOMASI', 'FELTRINELLI', 'PDE', '04', 'PZ', 120000, 120000, 90000, "
            "90000, 0, 100, 9000000)"_s,
            // A gift voucher is sold at the counter as the pseudo-title at its value.
            u"UPDATE articoli SET prezzo = 100000, przpub = 100000 WHERE codart = 'ABBUONO'"_s,
            u"DELETE FROM agenti"_s,
            u"INSERT INTO agenti (codage, dscagente) VALUES (1, 'VERDI PAOLO'), (2, 'NERI LUCA')"_s,
            u"INSERT INTO provvigioni (codage, codlis, dsclistino, provvi) VALUES (1, '01', 'AL PUBBLICO', 50000), "
            "(2, '01', 'AL PUBBLICO', 40000)"_s,
            u"INSERT INTO provviart (codage, codlis, codart, desart, premi, pro1, pre1, pro2, pre2, pro3, pre3, dsclistino) "
            "VALUES (1, '01', '9788804668237', 'I PROMESSI SPOSI', 0, 100000, 0, 0, 0, 0, 0, 'AL PUBBLICO'), "
            "(2, '01', '9788806219352', 'IL GATTOPARDO', 0, 80000, 0, 0, 0, 0, 0, 'AL PUBBLICO')"_s,
        };
        for (const QString& s : sql) run(db(), s);
    }

    // A counter sale rung up on `day`, a copy a code; 0: the anonymous customer.
    Sales::SaleKey vendita(QDate day, qint32 cliente, const QStringList& codici)
    {
        Sales::RichiestaRiga r;
        r.tabelle = Sales::SaleTables::per(1);
        r.chiave = Sales::SaleKey{1, qint16(day.year()), 0};
        r.testata.dataor = day;
        r.testata.cliente = cliente == 0 ? Sales::clienteGenerico() : *Sales::anagr(db(), cliente);
        r.testata.codlis = u"01"_s;
        r.ora = QDateTime(day, QTime(10, 0));
        for (const QString& c : codici) {
            r.codice = c;
            const Sales::EsitoRiga e = Sales::carica(db(), r);
            if (e.esito != Sales::EsitoRiga::Esito::Aggiunta) qFatal("line %s refused", qPrintable(c));
            r.chiave = e.chiave;
            r.totali = e.totali;
        }
        return r.chiave;
    }

    // The day's receipts printed and the day archived.
    void chiudiGiornata(QDate day)
    {
        run(db(), u"UPDATE ventet SET regis = 'R' WHERE COALESCE(regis, '') = ''"_s);
        Sales::SlsrptReport report(day, QDateTime(day, QTime(20, 0)), std::nullopt);
        Sales::archiviaGiornata(db(), report, {});
    }

    qint32 fatturaVendita(const Sales::SaleKey& k, QDate day)
    {
        Documents::SaleInvoice::Request r;
        r.sale = k;
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.testata.dataor = day;
        r.testata.codpagamento = 12;
        const Documents::SaleInvoice::Result e = Documents::SaleInvoice::crea(db(), r);
        if (!e.ok()) qFatal("sale invoice: %s", qPrintable(e.refusal->message));
        return e.numero;
    }

    qint32 prossima() { return value(u"SELECT ultnum FROM numeri WHERE tipo = 'FA' AND anno = 2026"_s).toInt() + 1; }

    // A document typed in the invoice editor: "code copies price kind [discount]" a line.
    qint32 fattura(const QString& tipo, QDate day, qint32 agente, const QStringList& righe)
    {
        const FixedClock clock(day);
        const Documents::Fatture::TipoFattura t = Documents::Fatture::leggiTipo(db(), tipo);
        Documents::Fatture::Testata h;
        h.rif = Documents::Fatture::RifFattura{1, 2026, prossima(), u"FA"_s};
        h.cod_tipo_doc = tipo;
        h.dataor = day;
        h.cliente = kLiceo;
        h.dsccliente = u"LICEO GALVANI"_s;
        h.codlis = u"01"_s;
        h.agente = agente;
        h.codpagamento = 12;
        h.bolli = u"0"_s;
        for (const QString& riga : righe) {
            const QStringList f = riga.split(u' ');
            Documents::Fatture::Riga r;
            r.cod_articolo = r.cod_ean = f[0];
            r.descrizione = f[0] == kT1 ? u"I PROMESSI SPOSI"_s : u"IL GATTOPARDO"_s;
            r.quantita = f[1];
            r.prezzo = f[2];
            r.stato = f[3];
            r.sconto = f.value(4, u"0"_s);
            r.iva = u"04"_s;
            r.unitam = u"PZ"_s;
            const auto e = Documents::Fatture::salvaRiga(db(), clock, h, t, r, u"50"_s);
            if (e.refusal) qFatal("invoice line refused: %s", qPrintable(e.refusal->message));
        }
        return h.rif.numero;
    }

    Documents::Ddt::RifBolla bolla(QDate day, qint32 agente, const QString& codice, const QString& copie,
                                   const QString& prezzo, const QString& colli)
    {
        const FixedClock clock(day);
        const Documents::Ddt::TipoBolla tipo = Documents::Ddt::leggiTipo(db(), u"DDTVEN"_s);
        Documents::Ddt::Testata t;
        t.rif = Documents::Ddt::RifBolla{1, 2026, 0, tipo.numeratore};
        t.cod_tipo_doc = u"DDTVEN"_s;
        t.dataor = day;
        t.cliente = kLiceo;
        t.dsccliente = u"LICEO GALVANI"_s;
        t.codlis = u"01"_s;
        t.agente = agente;
        t.codpagamento = 12;
        if (auto r = Documents::Ddt::creot(db(), t)) qFatal("note: %s", qPrintable(r->message));
        Documents::Ddt::Riga r;
        r.codice = codice;
        r.descrizione = codice == kT1 ? u"I PROMESSI SPOSI"_s : u"IL GATTOPARDO"_s;
        r.quantita = copie;
        r.colli = colli;
        r.prezzo = prezzo;
        r.sconto = u"0"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        const Documents::Ddt::EsitoRiga e = Documents::Ddt::salvaRiga(db(), clock, t, tipo, r);
        if (e.refusal) qFatal("note line: %s", qPrintable(e.refusal->message));
        return t.rif;
    }

    // This workstation's rows of the statistics summed: "valven valcos valcop copies".
    QString totali(const QString& postazione)
    {
        Query q = run(db(), u"SELECT SUM(valven), SUM(valcos), SUM(valcop), SUM(qua) FROM stati01 WHERE postazione = :p"_s,
                      {{u"p"_s, postazione}});
        q.next();
        QStringList out;
        for (int c = 0; c < 4; ++c) out << eur(currencyFromVariant(q.value(c)));
        return out.join(u' ');
    }

    // The sales by title's copies of T1 and T2: "T1 copies, T2 copies".
    QString copieTitoli(const QString& postazione)
    {
        const auto copie = [&](const QString& t) {
            return currencyFromVariant(value(u"SELECT SUM(qua) FROM stati01 WHERE postazione = :p AND codart = :c"_s,
                                             {{u"p"_s, postazione}, {u"c"_s, t}}))
                .toPlainText();
        };
        return copie(kT1) + u", "_s + copie(kT2);
    }

    // The two statistics' selections over a period, on every publisher and distributor.
    static Reports::Statistiche::SceltaDistributori distributori(const QString& data1, const QString& data2,
                                                                 bool perTitolo = false)
    {
        Reports::Statistiche::SceltaDistributori d;
        d.livello = perTitolo ? Reports::Statistiche::Livello::TitoloDistributore : Reports::Statistiche::Livello::Distributore;
        d.codutente = 1;
        d.anno_sel = 2026;
        d.data1 = data1;
        d.data2 = data2;
        d.desforw = Reports::Statistiche::kTutti;
        d.postazione = u"DISTR"_s;
        d.oggi = kOggi;
        return d;
    }
    static Reports::Statistiche::SceltaEditori editori(const QString& data1, const QString& data2, bool perTitolo = false)
    {
        Reports::Statistiche::SceltaEditori p;
        p.livello = perTitolo ? Reports::Statistiche::LivelloEditori::TitoloEditore
                              : Reports::Statistiche::LivelloEditori::Editore;
        p.codutente = 1;
        p.anno = 2026;
        p.data1 = data1;
        p.data2 = data2;
        p.desforw = Reports::Statistiche::kTutti;
        p.postazione = u"EDIT"_s;
        p.oggi = kOggi;
        return p;
    }

    Documents::Ddt::RifBolla n1_;
    Documents::Fatture::RifFattura daNota_;

private slots:
    void initTestCase()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        shop();

        vendita(QDate(2025, 12, 15), 0, {kT1});
        chiudiGiornata(QDate(2025, 12, 15));

        const QDate d12(2026, 1, 12);
        vendita(d12, 2, {kT1, kT2});
        vendita(d12, 3, {kT1});
        vendita(d12, 0, {kT2, kT2, u"ABBUONO"_s});
        chiudiGiornata(d12);

        const QDate d20(2026, 1, 20);
        Sales::RichiestaBuono b;
        b.codute = 1;
        b.anno = 2026;
        b.dataor = d20;
        b.valore = Currency::fromWhole(5);
        b.cliente = *Sales::anagr(db(), 2);
        b.codlis = u"01"_s;
        b.ora = QDateTime(d20, QTime(9, 0));
        const Sales::EsitoBuono buono = Sales::emettiBuono(db(), b);
        if (buono.esito != Sales::EsitoBuono::Esito::Emesso) qFatal("voucher not booked");
        vendita(d20, 2, {kT1});
        fatturaVendita(vendita(d20, 3, {kT2}), d20);
        chiudiGiornata(d20);

        n1_ = bolla(QDate(2026, 2, 2), 1, kT1, u"5"_s, u"20"_s, u"3"_s);
        bolla(QDate(2026, 2, 3), 0, kT2, u"3"_s, u"12"_s, QString());

        const QDate d5(2026, 2, 5);
        fattura(u"FATTIMM"_s, d5, 1,
                {kT1 + u" 5 20 V"_s, kT1 + u" 1 20 O"_s, kT2 + u" 1 12 V"_s, kT2 + u" 1 12 V 100"_s, kT2 + u" 1 12 S"_s});
        const Sales::SaleKey s11 = vendita(d5, 2, {kT2});
        Sales::SpendRequest spesa;
        spesa.buono = Sales::VoucherKey{1, 2026, buono.numero, 1};
        spesa.anno_contabile = spesa.anno_sel = 2026;
        spesa.numero = s11.numero;
        spesa.testata.dataor = d5;
        spesa.testata.cliente = *Sales::anagr(db(), 2);
        spesa.ora = QDateTime(d5, QTime(11, 0));
        if (Sales::spendVoucher(db(), spesa).esito != Sales::SpendResult::Esito::Speso) qFatal("voucher not spent");
        chiudiGiornata(d5);

        {
            const QDate d6(2026, 2, 6);
            const Documents::FatturaBolla::Esito f =
                Documents::FatturaBolla::elabora(db(), FixedClock(d6), richiestaFatturaBolla(n1_, d6));
            if (f.refusal) qFatal("note invoice: %s", qPrintable(f.refusal->message));
            daNota_ = Documents::Fatture::RifFattura{1, 2026, f.numero, u"FA"_s};
        }
        fattura(u"FATTIMM"_s, QDate(2026, 2, 9), 2, {kT2 + u" 2 12 V"_s, kT2 + u" 1 12 O"_s});
        {
            Documents::Differita::Selezione s;
            s.codutente = 1;
            s.data1 = s.data2 = u"02/02/2026"_s;
            s.datafa = u"10/02/2026"_s;
            s.tipo = u"Fattura differita"_s;
            s.serie_num_fatt = u"B1"_s;   // the notes' series
            s.codcli = QString::number(kLiceo);
            s.codsed = u"0"_s;
            s.annofa = u"2026"_s;
            s.numfa = QString::number(prossima());
            s.iva_bolli = u"50"_s;
            const Documents::Differita::EsitoFatture e =
                Documents::Differita::creaFatture(db(), FixedClock(QDate(2026, 2, 10)), s);
            if (e.refusal || e.fatture != 1) qFatal("deferred run: %s", e.refusal ? qPrintable(e.refusal->message) : "");
        }
        fattura(u"NCREDCLI"_s, QDate(2026, 2, 12), 2, {kT2 + u" -1 12 V"_s});

        vendita(kOggi, 2, {kT1});
        vendita(kOggi, 0, {kT2});
        fatturaVendita(vendita(kOggi, 3, {kT1}), kOggi);
    }
    void cleanupTestCase() { inst_.reset(); }

    // The invoices as the shop made them, numbered in date order.
    void theShop()
    {
        QStringList got;
        Query q = run(db(), u"SELECT numero, tipodoc, totimp, agente FROM fatte ORDER BY numero"_s);
        while (q.next())
            got << u"%1 %2 %3 %4"_s.arg(q.integer(u"numero"_s))
                       .arg(q.text(u"tipodoc"_s).trimmed(), eur(q.currency(u"totimp"_s)))
                       .arg(q.integer(u"agente"_s));
        QCOMPARE(got, (QStringList{u"1 FATTIMM 12,00 0"_s, u"2 FATTIMM 112,00 1"_s, u"3 FATTIMM 60,00 1"_s,
                                   u"4 FATTIMM 24,00 2"_s, u"5 FATTDIFF 40,00 1"_s, u"6 NCREDCLI -12,00 2"_s,
                                   u"7 FATTIMM 20,00 0"_s}));
        // What stays in the counter's day tables: today's three sales.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 3);
    }

    // Over one counter period the two statistics read the same sales: a
    // voucher (sold, booked as change, spent) is no title in either. Per
    // title and per party, the same totals ("sales cost cover copies").
    void distributorsAndPublishers_data()
    {
        QTest::addColumn<QString>("data1");
        QTest::addColumn<QString>("data2");
        QTest::addColumn<QString>("expected");
        // S1's T1.
        QTest::newRow("December 2025") << u"01/12/2025"_s << u"31/12/2025"_s << u"20,00 14,00 20,00 1,00"_s;
        // T1 of S2, S3, S6: 60,00 at 14,00, 3 copies; T2 of S2, S4 twice,
        // S7: 48,00 at 9,00, 4 copies. The gift voucher (10,00) and the
        // voucher booked for ROSSI (5,00) left out: 123,00 and 9 copies else.
        QTest::newRow("January") << u"01/01/2026"_s << u"31/01/2026"_s << u"108,00 78,00 108,00 7,00"_s;
        // S11's T2; the voucher it spent (-5,00) left out.
        QTest::newRow("February") << u"01/02/2026"_s << u"28/02/2026"_s << u"12,00 9,00 12,00 1,00"_s;
        QTest::newRow("January and February") << u"01/01/2026"_s << u"28/02/2026"_s << u"120,00 87,00 120,00 8,00"_s;
    }
    void distributorsAndPublishers()
    {
        QFETCH(QString, data1);
        QFETCH(QString, data2);
        QFETCH(QString, expected);
        using namespace Reports::Statistiche;
        for (const bool perTitolo : {false, true}) {
            const EsitoDistributori ed = calc_ven(db(), distributori(data1, data2, perTitolo));
            QVERIFY(!ed.refusal);
            const EsitoEditori ep = calc_editori(db(), editori(data1, data2, perTitolo));
            QVERIFY(!ep.refusal);
            QCOMPARE(totali(u"DISTR"_s), expected);
            QCOMPARE(totali(u"EDIT"_s), expected);
            QCOMPARE(ed.letti, ep.letti);
            QCOMPARE(ed.righe, ep.righe);
        }
    }

    // December to January: both statistics refuse it rather than leave a year out unsaid.
    void aPeriodAcrossTheYear()
    {
        using namespace Reports::Statistiche;
        const SceltaDistributori d = distributori(u"15/12/2025"_s, u"31/01/2026"_s);
        const SceltaEditori p = editori(d.data1, d.data2);
        for (const std::optional<Refusal>& r : {calc_ven(db(), d).refusal, calc_acq(db(), d).refusal,
                                                calc_editori(db(), p).refusal}) {
            QVERIFY(r);
            QCOMPARE(r->message, kPeriodoDueAnni);
            QCOMPARE(r->column, u"data2w"_s);
        }
    }

    // The turnover of January and February: what the invoices and the credit
    // note made taxable, title by title. T1: 100 + 60 + 40 + 20 = 220,00 over
    // 12 copies (the free copy of FA 2 among them, not its 20,00). T2: 12 +
    // 0 + 24 - 12 + 12 = 36,00 over 6 copies (the 100 % line and the goods
    // discount of FA 2, the free copy of FA 4 among them, not their 24,00).
    void turnoverIsTheTaxable()
    {
        const QStringList rows = turnoverRows(db(), u"FATT"_s, u"01/01/2026"_s, u"28/02/2026"_s);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[0].startsWith(kT1 + u"|12|220|"_s), qPrintable(rows[0]));
        QVERIFY2(rows[1].startsWith(kT2 + u"|6|36|"_s), qPrintable(rows[1]));
        // 256,00: the taxable amounts of the seven documents.
        const Currency venduto =
            currencyFromVariant(value(u"SELECT SUM(valven) FROM stati01 WHERE postazione = 'FATT'"_s));
        const Currency imponibile = currencyFromVariant(
            value(u"SELECT SUM(totimp) FROM fatte WHERE codutente = 1 AND dataor >= :d AND dataor <= :a"_s,
                  {{u"d"_s, QDate(2026, 1, 1)}, {u"a"_s, QDate(2026, 2, 28)}}));
        QCOMPARE(eur(venduto), u"256,00"_s);
        QCOMPARE(venduto, imponibile);
    }

    // What each agent's invoices earn, and the two bases of the commission
    // adding up to the agent's taxable amount.
    void commissions_data()
    {
        QTest::addColumn<int>("agente");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("provvigione");
        // FA 2: T1's 100,00 at 10 % and 12,00 at 5 %: 10,60 (the free copy
        // earns nothing and stays out of the base); FA 3: 60,00 at 10 %:
        // 6,00; FA 5: 40,00 at 10 %: 4,00.
        QTest::newRow("agent 1") << 1 << u"212,00"_s << u"20,60"_s;
        // FA 4: 24,00 at 8 %: 1,92; the credit note: -12,00 at 8 %: -0,96.
        QTest::newRow("agent 2") << 2 << u"12,00"_s << u"0,96"_s;
    }
    void commissions()
    {
        QFETCH(int, agente);
        QFETCH(QString, imponibile);
        QFETCH(QString, provvigione);
        Agents::SelezioneFatturato s;
        s.agente = agente;
        s.codutente = 1;
        s.anno = 2026;
        const Agents::Fatturato f = Agents::fatturato(db(), s);
        const Agents::Provvigioni p = Agents::calcolaProvvigioni(db(), agente, f.righe);
        Currency basi;
        for (const Agents::ProvvigioneFattura& r : p.fatture) basi += r.baseTitoli + r.baseListino;
        QCOMPARE(eur(f.imponibile), imponibile);
        QCOMPARE(basi, f.imponibile);
        QCOMPARE(eur(p.totale), provvigione);
    }

    // The workbook's run of the year to today. T1: S8 1 and FA 7 1 (S10's
    // line left to it), FA 2 6, FA 3 3, FA 5 2; N1 closed (5 and its
    // remainder of 2, both invoiced): 13 copies, the 13 that went out.
    // T2: S9 1, FA 1 1 (S7), FA 2 3, FA 4 3, FA 6 -1, N2 3 open: 10.
    void salesByTitleCopies()
    {
        using namespace Reports::VenditeTitolo;
        const Selezione s{u"01/01/2026"_s, u"20/02/2026"_s, {}, {}, {}, false, {}};
        QVERIFY(!esegui(db(), Variante::Excel, s, 1, u"EXCEL"_s, kOggi).refusal);
        QCOMPARE(copieTitoli(u"EXCEL"_s), u"13, 10"_s);
        // The counter lines no invoice took, the invoice lines, the note lines still open.
        for (const QString& t : {kT1, kT2}) {
            const QVariantMap v{{u"c"_s, t}};
            const qint64 banco = value(u"SELECT SUM(l.quantita) FROM venmot l JOIN ventet h ON h.anno = l.bannoc "
                                       "AND h.numero = l.bnumer WHERE l.articoli = :c AND COALESCE(h.flagfa, '') <> 'F' "
                                       "AND COALESCE(h.numfa, 0) = 0 AND COALESCE(l.bflag2, '') <> 'F'"_s,
                                       v)
                                     .toLongLong();
            const qint64 fatture = value(u"SELECT SUM(quantita) FROM fatmo WHERE articoli = :c AND bannoc = 2026"_s, v).toLongLong();
            const qint64 note =
                value(u"SELECT SUM(quantita) FROM bolmo WHERE articoli = :c AND COALESCE(bflag2, '') <> 'F'"_s, v).toLongLong();
            QCOMPARE(currencyFromVariant(value(u"SELECT SUM(qua) FROM stati01 WHERE postazione = 'EXCEL' AND codart = :c"_s, v)),
                     Currency::fromWhole(banco + fatture + note));
        }
    }

    // The listing's run from December: each counter customer a line of
    // their own with their invoices of the title, the anonymous sales one
    // line under customer 1's stored name. "copies value" a customer.
    void listingCustomers()
    {
        using namespace Reports::VenditeTitolo;
        const Selezione s{u"01/12/2025"_s, u"20/02/2026"_s, {}, {}, {}, true, {}};
        QVERIFY(!esegui(db(), Variante::Stampa, s, 1, u"STAMPA"_s, kOggi).refusal);
        RecordingDevice rec;
        Page page(rec);
        stampa(page, righeListino(db(), u"STAMPA"_s), kOggi, s.data1, s.data2);
        page.endDoc();
        // The printed lines of T1 and T2: each text of a line by its y, in x order.
        QMap<double, QMap<double, QString>> righe;
        for (const QString& l : rec.lines()) {
            if (!l.startsWith(u"text "_s)) continue;
            righe[l.section(u' ', 2, 2).toDouble()][l.section(u' ', 1, 1).toDouble()] = l.section(u'"', 1, 1).trimmed();
        }
        QStringList got, titoli;
        QString titolo;
        for (const QMap<double, QString>& r : righe) {
            // A title's heading: its code (none for a text row) and its description.
            if (r.contains(70)) {
                titolo = r.value(10);
                if (!titolo.isEmpty()) titoli << titolo;
            }
            if ((titolo == kT1 || titolo == kT2) && r.contains(60))
                got << u"%1 %2 %3 %4 %5"_s.arg(titolo == kT1 ? u"T1"_s : u"T2"_s, r.value(60), r.value(100), r.value(300),
                                              r.value(410));
            if ((titolo == kT1 || titolo == kT2) && r.value(100) == u"Totali articolo -->"_s)
                got << u"%1 totale %2 %3"_s.arg(titolo == kT1 ? u"T1"_s : u"T2"_s, r.value(300), r.value(410));
        }
        QCOMPARE(got, (QStringList{
                          // S1.
                          u"T1 1 CLIENTE GENERICO 1 20,00"_s,
                          // S2, S6.
                          u"T1 2 ROSSI MARIO 2 40,00"_s,
                          // S3 and FA 7.
                          u"T1 3 BIANCHI ANNA 2 40,00"_s,
                          // FA 2 (5, and the free copy's copy at no value), FA 3, FA 5.
                          u"T1 4 LICEO GALVANI 11 200,00"_s,
                          u"T1 totale 16 300,00"_s,
                          // S4.
                          u"T2 1 CLIENTE GENERICO 2 24,00"_s,
                          // S2, S11.
                          u"T2 2 ROSSI MARIO 2 24,00"_s,
                          // FA 1: S7's line left to it.
                          u"T2 3 BIANCHI ANNA 1 12,00"_s,
                          // FA 2 (12 + 0, the goods discount's copy at no
                          // value), FA 4 (24, the free copy's at none), FA 6
                          // (-12): what the turnover counts of them.
                          u"T2 4 LICEO GALVANI 5 24,00"_s,
                          u"T2 totale 10 84,00"_s,
                      }));
        // The vouchers are no titles: the gift voucher of S4, the one booked
        // for ROSSI and the one ROSSI spent in S11 (-5,00) are in no heading.
        QCOMPARE(titoli, (QStringList{kT1, kT2}));
    }

    // The workbook's run of the year to today at what was invoiced. T1: S8
    // 20,00, FA 7 20,00, FA 2 100,00 (its free copy's copy at no value), FA 3
    // 60,00, FA 5 40,00: 240,00. T2: S9 12,00, FA 1 12,00, FA 2 12,00 (the
    // 100 % line and the goods discount at no value), FA 4 24,00 (its free
    // copy at none), FA 6 -12,00, N2's 36,00 open: 84,00. Its invoice rows
    // are the turnover's, title by title; the workbook's final value their sum.
    void salesByTitleValues()
    {
        using namespace Reports::VenditeTitolo;
        const Selezione s{u"01/01/2026"_s, u"20/02/2026"_s, {}, {}, {}, false, {}};
        QVERIFY(!esegui(db(), Variante::Excel, s, 1, u"EXCEL"_s, kOggi).refusal);
        const auto valore = [&](const QString& t, const QString& dove) {
            return currencyFromVariant(value(u"SELECT SUM(valven) FROM stati01 WHERE postazione = 'EXCEL' AND codart = :c"_s
                                                 + dove,
                                             {{u"c"_s, t}}));
        };
        QCOMPARE(eur(valore(kT1, QString())), u"240,00"_s);
        QCOMPARE(eur(valore(kT2, QString())), u"84,00"_s);
        const QString fatture = u" AND RTRIM(tipodoc) IN ('FATTIMM', 'FATTDIFF', 'NCREDCLI')"_s;
        const QStringList fatturato = turnoverRows(db(), u"FATT"_s, u"01/01/2026"_s, u"20/02/2026"_s);
        QCOMPARE(fatturato.size(), 2);
        QCOMPARE(fatturato[0].section(u'|', 2, 2), valore(kT1, fatture).toPlainText());
        QCOMPARE(fatturato[1].section(u'|', 2, 2), valore(kT2, fatture).toPlainText());
        const QString file = inst_->paths().base() + u"/vendite.xlsx"_s;
        QVERIFY(!exce(db(), u"EXCEL"_s, file, s.data1, s.data2, false).errore);
        const Sheet::SheetRead letto = Sheet::readSheet(file, u"Foglio1"_s);
        QVERIFY2(letto.ok, qPrintable(letto.error));
        const int ultima = letto.sheet.lastRow;
        QCOMPARE(letto.sheet.cell(ultima, 2), u"TOTALI FINALI ------>"_s);
        QCOMPARE(letto.sheet.cell(ultima, 11), u"324"_s);
    }

    // Last, as it changes the shop: FA 3 deleted gives N1 its 3 copies back
    // to invoice, and the workbook counts them on the note: still 13.
    void deletedInvoiceReopensItsLines()
    {
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        QVERIFY(!Documents::Fatture::elimina(db(), FixedClock(kOggi), daNota_, tipo));
        using namespace Reports::VenditeTitolo;
        const Selezione s{u"01/01/2026"_s, u"20/02/2026"_s, {}, {}, {}, false, {}};
        QVERIFY(!esegui(db(), Variante::Excel, s, 1, u"EXCEL"_s, kOggi).refusal);
        QCOMPARE(copieTitoli(u"EXCEL"_s), u"13, 10"_s);
        QCOMPARE(value(u"SELECT SUM(qua) FROM stati01 WHERE postazione = 'EXCEL' AND RTRIM(tipodoc) = 'DDTVEN'"_s).toLongLong(),
                 Currency::fromWhole(6).units());
    }
};

QTEST_MAIN(TestSalesFigures)
#include "tst_salesfigures.moc"
