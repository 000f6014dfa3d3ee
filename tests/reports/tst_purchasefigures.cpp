// The purchase figures and an agent's margin on one fixed shop, made through
// the program's own writers, checked against a count by hand, on both
// engines.
//
// The shop (company 1, year 2026):
//   titles  T1 9788804668237 I PROMESSI SPOSI, MONDADORI (publisher's discount
//              30), cover 20,00, cost 14,00; 20 copies open on a supplier order
//           T2 9788806219352 IL GATTOPARDO, FELTRINELLI (discount 25), cover
//              12,00, cost 9,00; nothing on order
//   distributors 1 MESSAGGERIE LIBRARIE, 2 PDE
//   load 8 (distributor 1, typed in the load-line window on 15/06/2026, not
//     confirmed): T1 "Q.Ordinata" 20 (the open order), 12 arrived at 14,00
//     (cover 20,00 less 30 %); T2 "Q.Ordinata" 0, 5 arrived at 9,00
//   load 20 (distributor 2, dated 12/06/2026, not confirmed): the supplier's
//     delivery note 77 of 08/06/2026 imported: T2 6 on the note, 4 came, at
//     9,60 (cover 12,00 less 20 %)
//   counter sales of 16/06/2026: T1 3 copies for 57,00 (used mark "N"), T2 2
//     copies for 24,00 (used mark blank)
//   agent 7's invoices: 1 and 2 typed in the invoice editor (T1 2 x 20,00 less
//     10 % = 36,00 with T2 1 x 12,00; T1 1 x 20,00 less 10 % = 18,00), 3 made
//     from a delivery note (T2 3 copies, 30,00, cost 9,00 carried).

#include "agents/commissions.h"
#include "app/schema.h"
#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "documents/fattura.h"
#include "purchasing/loadimport.h"
#include "purchasing/loadline.h"
#include "reports/distributorstats.h"
#include "reports/publisherstats.h"
#include "purchaseruns.h"
#include "reports/ricerche.h"
#include "testinstallation.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kT1 = u"9788804668237"_s;
const QString kT2 = u"9788806219352"_s;
const QString kQui = u"CASSA1"_s;
const QDate kGiornoCarico(2026, 6, 15);

QString plain(const Query& q, const QString& column)
{
    return q.isNull(column) ? u"~"_s : q.currency(column).toPlainText();
}

Purchasing::Carichi::Carico carico(qint32 numero, qint32 distributore, const QString& nome)
{
    Purchasing::Carichi::Carico c;
    c.codutente = 1;
    c.anno = 2026;
    c.numero = numero;
    c.serie_num_doc = u"CF"_s;
    c.cod_tipo_doc = u"FATTACQIMM"_s;
    c.cod_distributore = distributore;
    c.des_distributore = nome;
    c.flag_magazzino = true;
    return c;
}

} // namespace

class TestPurchaseFigures : public QObject {
    Q_OBJECT

    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kGiornoCarico};
    Database& db() { return inst_->db(); }

    void shop()
    {
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        const QStringList sql{
            u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, segno, conto_dep, archi, posi, bolli) VALUES "
            "('FATTACQIMM', 'Fattura acquisto', 'SI', 'CF', '', '', '', 'A', ''), "
            "('DDTACQ', 'DDT acquisto', 'NO', 'BF', '', '', '', 'A', ''), "
            "('ORDFOR', 'Ordine fornitore', 'NO', 'OF', '', '', '', 'A', ''), "
            "('FATTIMM', 'Fattura immediata', 'SI', 'FA', '', '', 'C', 'V', '')"_s,
            u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'CF', 2026, 7), (1, 'FA', 2026, 0)"_s,
            u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'MESSAGGERIE LIBRARIE', 'A'), "
            "(2, 'PDE', 'A')"_s,
            u"INSERT INTO editori (codeditore, dsceditore, sconto, stato) VALUES (1, 'MONDADORI', 30, 'A'), "
            "(2, 'FELTRINELLI', 25, 'A')"_s,
            u"INSERT INTO articoli (codart, desart, editore, distrib, ivart, umart, tipart, prezzo, costo, cosmp, "
            "sco1, sco2, sco3, qgia, valgia, qacq) VALUES "
            "('9788804668237', 'I PROMESSI SPOSI', 'MONDADORI', 'MESSAGGERIE LIBRARIE', '04', 'PZ', 'L', 200000, "
            "140000, 140000, 30, 0, 0, 10, 1400000, 10), "
            "('9788806219352', 'IL GATTOPARDO', 'FELTRINELLI', 'PDE', '04', 'PZ', 'L', 120000, 90000, 90000, 25, "
            "0, 0, 10, 900000, 10)"_s,
            u"INSERT INTO clienti (codcliente, dsccliente, stato, sconto, codpagamento) VALUES "
            "(2, 'ROSSI MARIO', 'A', 0, 0)"_s,
            u"INSERT INTO agenti (codage, dscagente) VALUES (7, 'VERDI PAOLO')"_s,
            // The open supplier order: 20 copies of T1.
            u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscdistrib, fl2ts) VALUES "
            "(1, 2026, 1, 'ORDFOR', '2026-05-02', 1, 'MESSAGGERIE LIBRARIE', 'A')"_s,
            u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, descrizione, quantita, bflag1) "
            "VALUES (1, 2026, 1, 1, 'AR', '9788804668237', 'I PROMESSI SPOSI', 20, 'O')"_s,
        };
        for (const QString& s : sql) run(db(), s);

        // Load 8, typed: "Q.Ordinata" is what the window fills in, the open order copies.
        Purchasing::Carichi::Carico a = carico(0, 1, u"MESSAGGERIE LIBRARIE"_s);
        const struct {
            QString code, desart, editore, costob, sconto, costof, arrivate;
        } righe[] = {{kT1, u"I PROMESSI SPOSI"_s, u"MONDADORI"_s, u"20,000"_s, u"30"_s, u"14,000"_s, u"12"_s},
                     {kT2, u"IL GATTOPARDO"_s, u"FELTRINELLI"_s, u"12,000"_s, u"25"_s, u"9,000"_s, u"5"_s}};
        for (const auto& r : righe) {
            Purchasing::Carichi::RichiestaRiga req;
            req.carico = a;
            req.oggi = kGiornoCarico;
            req.box.codarw = r.code;
            req.box.desarw = r.desart;
            req.box.editorew = r.editore;
            req.box.costobw = r.costob;
            req.box.sco1w = r.sconto;
            req.box.costofw = r.costof;
            req.box.colliw = QString::number(Purchasing::Carichi::artico(db(), a, r.code)->ordinata);
            req.box.quanciw = r.arrivate;
            req.box.ivaw = u"04"_s;
            req.box.umw = u"PZ"_s;
            const Purchasing::Carichi::EsitoRiga e = Purchasing::Carichi::salvaRiga(db(), clock_, req);
            QVERIFY(!e.refusal);
            a = e.carico;
        }
        QCOMPARE(a.numero, 8);

        // Load 20 and the delivery note it takes in.
        run(db(), u"INSERT INTO testaof (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore) VALUES "
                  "(1, 2026, 20, 'FATTACQIMM', '2026-06-12', 2, 'PDE')"_s);
        run(db(), u"INSERT INTO testao (codutente, anno, numero, tipodoc, dataor, codfor, dscfornitore, dscdistrib, "
                  "numbol, datbol, fl1ts, fl2ts, selezione, maga) VALUES "
                  "(1, 2026, 5, 'DDTACQ', '2026-06-10', 2, 'PDE', 'PDE', '77', '2026-06-08', 'E', 'B', 'X', 'NO')"_s);
        run(db(), u"INSERT INTO ordini (codutente, bannoc, bnumer, bns, tipmov, articoli, eanrig, descrizione, "
                  "editoreo, desgru, unitam, quantita, quanci, colli, costob, sc1ord, costof, totrig, iva, bflag1) "
                  "VALUES (1, 2026, 5, 1, 'AR', '9788806219352', '9788806219352', 'IL GATTOPARDO', 'FELTRINELLI', "
                  "'FELTRINELLI', 'PZ', 6, 4, 6, 120000, 200000, 96000, 576000, '04', ' ')"_s);
        const Purchasing::Carichi::EsitoImporto imp = Purchasing::Carichi::importaBolle(db(), carico(20, 2, u"PDE"_s));
        QVERIFY(!imp.refusal);
        QCOMPARE(imp.righe, 2);

        // Counter sales.
        for (const auto& [n, code, distrib, editore, copie, prezzo, totrig, costo, usato] :
             QList<std::tuple<int, QString, QString, QString, int, qint64, qint64, qint64, QString>>{
                 {1, kT1, u"MESSAGGERIE LIBRARIE"_s, u"MONDADORI"_s, 3, 200000, 570000, 140000, u"N"_s},
                 {2, kT2, u"PDE"_s, u"FELTRINELLI"_s, 2, 120000, 240000, 90000, u" "_s}})
            insertRow(db(), u"venmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, n}, {u"bns"_s, 1}, {u"articoli"_s, code},
                       {u"descrizione"_s, u"TITOLO"_s}, {u"distribv"_s, distrib}, {u"editorev"_s, editore},
                       {u"quantita"_s, copie}, {u"prezzo"_s, prezzo}, {u"totrig"_s, totrig}, {u"costof"_s, costo},
                       {u"usato"_s, usato}, {u"bdator"_s, QDate(2026, 6, 16)}});

        // Agent 7's invoices 1 and 2, typed in the editor.
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        const struct {
            qint32 numero;
            QString code, copie, sconto;
        } fatture[] = {{1, kT1, u"2"_s, u"10"_s}, {1, kT2, u"1"_s, u"0"_s}, {2, kT1, u"1"_s, u"10"_s}};
        for (const auto& f : fatture) {
            Documents::Fatture::Testata t;
            t.rif = Documents::Fatture::RifFattura{1, 2026, f.numero, u"FA"_s};
            t.nuovo = scalar(db(), u"SELECT 1 FROM fatte WHERE numero = :n"_s, {{u"n"_s, f.numero}}).isNull();
            t.cod_tipo_doc = u"FATTIMM"_s;
            t.dataor = QDate(2026, 6, 20);
            t.cliente = 2;
            t.dsccliente = u"ROSSI MARIO"_s;
            t.agente = 7;
            Documents::Fatture::Riga r;
            r.cod_articolo = f.code;
            r.cod_ean = f.code;
            r.descrizione = u"TITOLO"_s;
            r.quantita = f.copie;
            r.prezzo = f.code == kT1 ? u"20,00"_s : u"12,00"_s;
            r.sconto = f.sconto;
            r.iva = u"04"_s;
            r.unitam = u"PZ"_s;
            r.stato = u"V"_s;
            QVERIFY(!Documents::Fatture::salvaRiga(db(), clock_, t, tipo, r, QString()).refusal);
        }
        // Invoice 3 as an invoice made from a delivery note stores it: the cost carried on the line.
        insertRow(db(), u"fatte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 3}, {u"codtipdoc"_s, u"FA"_s},
                   {u"tipodoc"_s, u"FATTIMM"_s}, {u"dataor"_s, QDate(2026, 6, 25)}, {u"cliente"_s, 2},
                   {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"agente"_s, 7}, {u"totimp"_s, 300000},
                   {u"totiva"_s, 12000}, {u"totale"_s, 312000}});
        insertRow(db(), u"fatmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 3}, {u"codtipdoc"_s, u"FA"_s}, {u"bns"_s, 1},
                   {u"tipmov"_s, u"AR"_s}, {u"articoli"_s, kT2}, {u"descrizione"_s, u"IL GATTOPARDO"_s},
                   {u"quantita"_s, 3}, {u"prezzo"_s, 100000}, {u"costof"_s, 90000}, {u"totrig"_s, 300000},
                   {u"iva"_s, u"04"_s}});
    }

    // This workstation's rows of stati01 as "codart|desgru|valven|valcos|valcop|ricarica|qua", sorted.
    QStringList gruppi()
    {
        QStringList out;
        Query q = run(db(), u"SELECT codart, desgru, valven, valcos, valcop, ricarica, qua FROM stati01 "
                            "WHERE postazione = :p"_s,
                      {{u"p"_s, kQui}});
        while (q.next())
            out << QStringList{q.text(u"codart"_s).trimmed(), q.text(u"desgru"_s).trimmed(), plain(q, u"valven"_s),
                               plain(q, u"valcos"_s),         plain(q, u"valcop"_s),         plain(q, u"ricarica"_s),
                               plain(q, u"qua"_s)}
                       .join(u'|');
        out.sort();
        return out;
    }

    Reports::Statistiche::SceltaDistributori sceltaDistributori(Reports::Statistiche::Dati dati, Reports::Statistiche::Livello livello) const
    {
        Reports::Statistiche::SceltaDistributori s;
        s.dati = dati;
        s.livello = livello;
        s.codutente = 1;
        s.anno_sel = 2026;
        s.data1 = u"01/06/2026"_s;
        s.data2 = u"30/06/2026"_s;
        s.desforw = Reports::Statistiche::kTutti;
        s.postazione = kQui;
        s.oggi = kGiornoCarico;
        return s;
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        shop();
    }
    void cleanup() { inst_.reset(); }

    // What each load line keeps: the copies that came beside those on order,
    // the cover price and publisher the statistics read, and for the lines
    // taken from the delivery note its date (08/06) and its distributor.
    void loadLines()
    {
        QStringList righe;
        Query q = run(db(), u"SELECT bnumer, bns, tipmov, articoli, distribv, codfor, bdator, quantita, quanci, prezzo, "
                            "editorev, costof, totrig FROM ordinif ORDER BY bnumer, bns"_s);
        while (q.next())
            righe << QStringList{QString::number(q.integer(u"bnumer"_s)) + u'/' + QString::number(q.integer(u"bns"_s)),
                                 q.text(u"tipmov"_s), q.text(u"articoli"_s).trimmed(), q.text(u"distribv"_s).trimmed(),
                                 QString::number(q.integer(u"codfor"_s)), q.date(u"bdator"_s).toString(Qt::ISODate),
                                 QString::number(q.number(u"quantita"_s)), QString::number(q.number(u"quanci"_s)),
                                 plain(q, u"prezzo"_s), q.text(u"editorev"_s).trimmed(), plain(q, u"costof"_s),
                                 plain(q, u"totrig"_s)}
                         .join(u'|');
        const QStringList attese{
            u"8/1|AR|9788804668237|MESSAGGERIE LIBRARIE|1|2026-06-15|20|12|20|MONDADORI|14|168"_s,
            u"8/2|AR|9788806219352|MESSAGGERIE LIBRARIE|1|2026-06-15|0|5|12|FELTRINELLI|9|45"_s,
            // The reference line to the note: a text line, dated and addressed like the note.
            u"20/1|NO||PDE|2|2026-06-08|0|0|~||~|~"_s,
            // 4 copies x 9,60 = 38,40; the cover price is the note's 12,00.
            u"20/2|AR|9788806219352|PDE|2|2026-06-08|6|4|12|FELTRINELLI|9.6|38.4"_s,
        };
        QCOMPARE(righe, attese);
    }

    // sta01, "Acquisti", June: copies as they came, cost = copies x unit cost,
    // cover value = copies x cover price, the publisher's discount per title.
    //   T1 via 1: 12 x 14,00 = 168,00 (line value 168,00); 12 x 20,00 = 240,00; MONDADORI 30
    //   T2 via 1:  5 x  9,00 =  45,00; 5 x 12,00 = 60,00; FELTRINELLI 25
    //   T2 via 2:  4 x  9,60 =  38,40; 4 x 12,00 = 48,00; FELTRINELLI 25
    // The result window's discount = 100 x (cover - value) / cover: 30,00,
    // 25,00 and 20,00; margin = 100 x (value - cost) / value: 0,00 each.
    // Totals: cover 348,00, copies 21, value 251,40, mean discount
    // 100 x 96,60 / 348,00 = 27,7586 -> 27,76, cost 251,40, margin 0,00.
    void distributorPurchaseAnalysis()
    {
        using namespace Reports::Statistiche;
        const EsitoDistributori e = calc_acq(db(), sceltaDistributori(Dati::Acquisti, Livello::TitoloDistributore));
        QVERIFY(!e.refusal);
        QCOMPARE(e.letti, qint64(4));   // the note's reference line is read too, and adds nothing
        QCOMPARE(gruppi(), (QStringList{u"9788804668237|MESSAGGERIE LIBRARIE|168|168|240|30|12"_s,
                                        u"9788806219352|MESSAGGERIE LIBRARIE|45|45|60|25|5"_s,
                                        u"9788806219352|PDE|38.4|38.4|48|25|4"_s}));

        const TotaliRisultato t = caricaRisultato(db(), kQui);
        QStringList margini;
        Query q = run(db(), u"SELECT codart, desgru, cosmp, przpro FROM stati01 WHERE postazione = :p"_s, {{u"p"_s, kQui}});
        while (q.next())
            margini << q.text(u"codart"_s).trimmed() + u'|' + q.text(u"desgru"_s).trimmed() + u'|'
                           + plain(q, u"cosmp"_s) + u'|' + plain(q, u"przpro"_s);
        margini.sort();
        QCOMPARE(margini, (QStringList{u"9788804668237|MESSAGGERIE LIBRARIE|30|0"_s,
                                       u"9788806219352|MESSAGGERIE LIBRARIE|25|0"_s, u"9788806219352|PDE|20|0"_s}));
        QStringList totali;
        for (const Currency& c : t.totali) totali << c.toPlainText();
        QCOMPARE(totali, (QStringList{u"348"_s, u"21"_s, u"251.4"_s, u"27.76"_s, u"251.4"_s, u"0"_s}));

        // Per distributor: 1 brings 17 copies (12 + 5), 2 brings 4.
        QVERIFY(!calc_acq(db(), sceltaDistributori(Dati::Acquisti, Livello::Distributore)).refusal);
        QCOMPARE(gruppi(), (QStringList{u"|MESSAGGERIE LIBRARIE|213|213|300|0|17"_s, u"|PDE|38.4|38.4|48|0|4"_s}));
        // The code of distributor 2 finds the lines the note brought.
        SceltaDistributori pde = sceltaDistributori(Dati::Acquisti, Livello::TitoloDistributore);
        pde.codice = u"2"_s;
        QVERIFY(!calc_acq(db(), pde).refusal);
        QCOMPARE(gruppi(), QStringList{u"9788806219352|PDE|38.4|38.4|48|25|4"_s});
    }

    // sta11 over June's loads (8 and 20), then the ABC list's average cost:
    //   T1: 12 copies, first cost 14,00, value 168,00, cost 12 x 14,00 = 168,00,
    //       average value and cost 168,00 / 12 = 14,000, margin 0,00
    //   T2: 5 + 4 = 9 copies, first cost 9,00 (load 8), value 45,00 + 38,40 =
    //       83,40, cost 45,00 + 38,40 = 83,40, average 83,40 / 9 = 9,2667 ->
    //       9,267, margin 0,00
    void purchaseStatistics()
    {
        QCOMPARE(purchaseStatisticsRows(db(), kQui, u"01/06/2026"_s, u"30/06/2026"_s),
                 (QStringList{u"9788804668237|12|14|168|168|14|14|0"_s,
                              u"9788806219352|9|9|83.4|83.4|9.267|9.267|0"_s}));
        QCOMPARE(abcRows(db(), kQui), (QStringList{u"9788804668237|12|14"_s, u"9788806219352|9|9.267"_s}));
    }

    // FIL04 for June 2026 on loads nobody confirmed yet: their period is their
    // own date. One row a line with an amount:
    //   the note 5 (pass 1, its date 08/06): T2 4 copies delivered (6
    //   ordered) at 9,60, 38,40
    //   load 8 (15/06): T1 12 at 14,00, 168,00; T2 5 at 9,00, 45,00
    //   load 20 (12/06): T2 4 at 9,60, 38,40 (the reference line has no amount)
    void purchaseSearch()
    {
        Reports::Ricerche::SelezioneAcquisti s;
        s.codutente = 1;
        s.anno = 2026;
        s.dal = QDate(2026, 6, 1);
        s.al = QDate(2026, 6, 30);
        QCOMPARE(Reports::Ricerche::cercaAcquisti(db(), kQui, s), qint64(4));
        QStringList righe;
        Query q = run(db(), u"SELECT numero, codart, qua, przven, valven FROM stati01 WHERE postazione = :p "
                            "ORDER BY numero, bns"_s,
                      {{u"p"_s, kQui}});
        while (q.next())
            righe << QString::number(q.integer(u"numero"_s)) + u'|' + q.text(u"codart"_s).trimmed() + u'|'
                         + plain(q, u"qua"_s) + u'|' + plain(q, u"przven"_s) + u'|' + plain(q, u"valven"_s);
        QCOMPARE(righe, (QStringList{u"5|9788806219352|4|9.6|38.4"_s, u"8|9788804668237|12|14|168"_s,
                                     u"8|9788806219352|5|9|45"_s, u"20|9788806219352|4|9.6|38.4"_s}));
    }

    // Agent 7: taxable 48,00 + 18,00 + 30,00 = 96,00; cost of the titles at
    // their cost when invoiced: invoice 1 2 x 14,00 + 1 x 9,00 = 37,00,
    // invoice 2 1 x 14,00 = 14,00, invoice 3 3 x 9,00 = 27,00: 78,00; margin
    // 100 x (96,00 - 78,00) / 96,00 = 18,75. The turnover statistics (sta10)
    // take the same costs: T1 3 copies, 54,00 sold, cost 42,00, margin
    // 100 x 12 / 54 = 22,22; T2 4 copies, 42,00 sold, cost 36,00, margin
    // 100 x 6 / 42 = 14,29.
    void agentMargin()
    {
        Agents::SelezioneFatturato sel;
        sel.agente = 7;
        sel.codutente = 1;
        sel.anno = 2026;
        const Agents::Fatturato f = Agents::fatturato(db(), sel);
        QCOMPARE(f.righe.size(), 3);
        const Agents::BoxFatturato b = Agents::boxFatturato(f);
        QCOMPARE(b.timpw, u"96,00"_s);
        QCOMPARE(b.tcosw, u"78,00"_s);
        QCOMPARE(b.margiw, u"18,75"_s);

        QCOMPARE(turnoverRows(db(), kQui),
                 (QStringList{u"9788804668237|3|54|42|22.22|14"_s, u"9788806219352|4|42|36|14.29|9"_s}));
    }

    // A line of 2,5 copies at 10,00 costs 25,00: with invoice 3's 30,00 of
    // taxable and nothing else for agent 8, margin 100 x 5 / 30 = 16,67.
    // PostgreSQL's whole-number quantity column cannot hold the half copy.
    void aFractionOfACopyIsCosted()
    {
        if (inst_->engine() != Engine::Sqlite) QSKIP("the quantity column holds whole numbers on PostgreSQL");
        run(db(), u"UPDATE fatte SET agente = 8 WHERE numero = 3"_s);
        run(db(), u"UPDATE fatmo SET quantita = 2.5, costof = 100000 WHERE bnumer = 3"_s);
        Agents::SelezioneFatturato sel;
        sel.agente = 8;
        sel.codutente = 1;
        sel.anno = 2026;
        const Agents::BoxFatturato b = Agents::boxFatturato(Agents::fatturato(db(), sel));
        QCOMPARE(b.tcosw, u"25,00"_s);
        QCOMPARE(b.margiw, u"16,67"_s);
    }

    // sta01, "Vendite", June, per distributor: a blank used mark is a new
    // copy. MESSAGGERIE LIBRARIE 3 copies, 57,00, cost 42,00, cover 60,00;
    // PDE 2 copies, 24,00, cost 18,00, cover 24,00.
    void distributorSalesAnalysis()
    {
        using namespace Reports::Statistiche;
        QVERIFY(!calc_ven(db(), sceltaDistributori(Dati::Vendite, Livello::Distributore)).refusal);
        QCOMPARE(gruppi(), (QStringList{u"|MESSAGGERIE LIBRARIE|57|42|60|0|3"_s, u"|PDE|24|18|24|0|2"_s}));
    }
};

QTEST_GUILESS_MAIN(TestPurchaseFigures)
#include "tst_purchasefigures.moc"
