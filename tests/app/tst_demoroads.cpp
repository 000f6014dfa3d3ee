// The demo company walked along its main roads through the logic the
// windows call, on both engines, each road on a demo of its own made on
// 15/06/2026: the school's delivery note invoiced, its electronic invoice
// written and the invoice posted; the open supplier order loaded, confirmed
// and a copy returned; a counter sale closed, the day archived and the
// publisher statistics run over the counter's archive; the catalogue update
// waiting on the demo's service applied. Every figure is the hand count
// written beside it.

#include "app/schema.h"
#include "app/setup.h"
#include "accounting/posting.h"
#include "core/clock.h"
#include "core/currency.h"
#include "db/query.h"
#include "db/database.h"
#include "documents/invoicecreation.h"
#include "documents/noteinvoice.h"
#include "documents/resi.h"
#include "exchange/catalogueimport.h"
#include "exchange/fatturapa.h"
#include "printing/ddtprint.h"
#include "purchasing/loadconfirm.h"
#include "purchasing/loadline.h"
#include "purchasing/orderreceipts.h"
#include "reports/publisherstats.h"
#include "sales/dailyclosing.h"
#include "sales/saleclosing.h"
#include "sales/saleline.h"
#include "sales/slsrpt.h"
#include "session/secrets.h"
#include "session/settings.h"
#include "testinstallation.h"
#include "postingparams.h"

#include "loadentry.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const QString kPromessi = u"9788804668237"_s;   // 12,00, cost 8,40
const QString kRosa = u"9788817106405"_s;       // 14,00, cost 9,80

Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

} // namespace

class TestDemoRoads : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{QDateTime(kOggi, QTime(10, 0))};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    Currency money(const QString& sql, const QVariantMap& v = {}) { return currencyFromVariant(value(sql, v)); }
    qint64 stock(const QString& code)
    {
        return value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toLongLong();
    }
    Currency cost(const QString& code)
    {
        return money(u"SELECT costo FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
    }

    Purchasing::Carichi::EsitoConferma carica(qint32 distributore, const QString& nome,
                                              const QList<std::pair<QString, qint32>>& righe)
    {
        return demoLoad(db(), clock_, kOggi, distributore, nome, righe);
    }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        // A value the schema refuses on one engine names itself here.
        try {
            App::fillDemoCompany(db(), inst_->paths(), u"demo"_s, 2026, kOggi);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
    }
    void cleanup() { inst_.reset(); }

    // The heading the invoice and delivery-note prints read, and the
    // accounting year "Gestione Società" refuses to save without.
    void companyAsPrintsAndSettingsReadIt()
    {
        const std::optional<Printing::SocietaDdt> s = Printing::leggiSocietaDdt(db(), 1);
        QVERIFY(s);
        for (const QString& field : {s->indirizzo, s->cap, s->localita, s->pr, s->tel1, s->piva, s->iban})
            QVERIFY(!field.trimmed().isEmpty());
        QCOMPARE(value(u"SELECT COUNT(*) FROM utenti u JOIN anni a ON a.anno = u.annoc WHERE u.codutente = 1"_s).toInt(), 1);
    }

    // The catalogue update waiting on the demo's service ("SCARICA" in
    // Aggiornamento catalogo Arianna): the title the counter sells, stored by
    // its whole EAN, is updated, not doubled by one of its first 12
    // characters; the two new titles are stored by their whole codes.
    void catalogueUpdated()
    {
        const qint64 titles = value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong();
        const qint64 copies = stock(kPromessi);
        QVERIFY(copies > 0);
        struct Quiet final : Exchange::ImportSink {
            QStringList shown;
            void lines(const QStringList& l) override { shown += l; }
        } sink;
        Exchange::ImportOptions o;
        o.mode = Exchange::ImportMode::Update;
        o.fileName = u"pricat.std.00000002.0001.txt"_s;
        o.path = qEnvironmentVariable("QUILLMAR_FIXTURES") + u"/exchange/arianna/"_s + o.fileName;
        o.today = kOggi;
        const Exchange::ImportResult r = Exchange::elabora_file(db(), o, sink);
        QVERIFY2(r.outcome == Exchange::ImportResult::Outcome::Done, qPrintable(sink.shown.join(u'\n')));
        QCOMPARE(r.riepilogo.nuovi, 2);
        QCOMPARE(r.riepilogo.aggiornati, 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli"_s).toLongLong(), titles + 2);
        QCOMPARE(money(u"SELECT prezzo FROM articoli WHERE codart = :c"_s, {{u"c"_s, kPromessi}}), eur("14"));
        QCOMPARE(stock(kPromessi), copies);
        QCOMPARE(value(u"SELECT COUNT(*) FROM articoli WHERE codart LIKE '978880466823%'"_s).toInt(), 1);
        for (const QString& code : {u"9788812345678"_s, u"9791221234567"_s})
            QCOMPARE(value(u"SELECT COUNT(*) FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}}).toInt(), 1);
    }

    // Delivery note -> invoice -> electronic invoice -> posting.
    void noteInvoicedSentAndPosted()
    {
        const qint32 nota = value(u"SELECT MIN(numero) FROM bolte WHERE codutente = 1 AND anno = 2026 "
                                  "AND codtipdoc = 'B1' AND cliente = 3"_s)
                                .toInt();
        QVERIFY(nota > 0);
        // The school's 10 % on each title line, as the editor gives a line typed for it, and on its open invoice.
        QCOMPARE(value(u"SELECT COUNT(*) FROM bolmo WHERE bnumer = :n AND codtipdoc = 'B1' AND tipmov = 'AR' "
                       "AND sconto = 10"_s, {{u"n"_s, nota}}).toInt(), 2);
        QCOMPARE(value(u"SELECT sconto FROM fatmo WHERE bnumer = 1 AND codtipdoc = 'FA'"_s).toDouble(), 10.0);
        // Its text row as the editor's "Note" writes one: no copies, no price, unit "..".
        Query testo = run(db(), u"SELECT descrizione, quantita, colli, prezzo, totrig, unitam, iva, bflag2 FROM bolmo "
                                "WHERE bnumer = :n AND codtipdoc = 'B1' AND tipmov = 'NO'"_s,
                          {{u"n"_s, nota}});
        QVERIFY(testo.next());
        QCOMPARE((QStringList{testo.text(u"descrizione"_s), QString::number(testo.integer(u"quantita"_s)),
                              QString::number(testo.integer(u"colli"_s)), testo.currency(u"prezzo"_s).format(u"0.00"),
                              testo.currency(u"totrig"_s).format(u"0.00"), testo.text(u"unitam"_s),
                              testo.text(u"iva"_s).trimmed()}),
                 (QStringList{u"Consegna presso la segreteria"_s, u"0"_s, u"0"_s, u"0,00"_s, u"0,00"_s, u".."_s, u"0"_s}));
        QVERIFY(testo.isNull(u"bflag2"_s));
        QVERIFY(!testo.next());
        testo.raw().finish();
        // The invoice window's customer checks: address, VAT number, town, postcode.
        const std::optional<Refusal> cliente = Documents::FatturaCreazione::controllaCliente(db(), 3);
        QVERIFY2(!cliente, qPrintable(cliente ? cliente->message : QString()));
        const qint64 promessi = stock(kPromessi), rosa = stock(kRosa);

        Documents::FatturaBolla::Richiesta r;
        r.bolla = Documents::RifDocumento{1, 2026, nota, u"B1"_s};
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.serie = u"FA"_s;
        r.anno = 2026;
        r.magazzino = true;
        r.testata.dataor = r.testata.dataus = kOggi;
        r.testata.oraus = u"10:30"_s;
        r.testata.causa = u"VENDITA"_s;
        r.testata.porto = u"FRANCO"_s;
        r.testata.codpagamento = 12;
        r.testata.ivaspe = u"22"_s;
        const Documents::FatturaBolla::Esito fattura = Documents::FatturaBolla::elabora(db(), clock_, r);
        QVERIFY2(fattura.ok(), qPrintable(fattura.refusal ? fattura.refusal->message : QString()));
        QCOMPARE(fattura.numero, 2);   // the demo's open invoice is 1
        const QVariantMap chiave{{u"n"_s, fattura.numero}};
        // One of the two "Promessi sposi" the note delivered (1 x 12,00) and
        // the "Nome della rosa" (1 x 14,00), each less the school's 10 %
        // (10,80 + 12,60); VAT paid by the publisher: 23,40.
        QCOMPARE(money(u"SELECT totale FROM fatte WHERE anno = 2026 AND codtipdoc = 'FA' AND numero = :n"_s, chiave),
                 eur("23,40"));
        // The note moved the stock: the invoice does not move it again.
        QCOMPARE(stock(kPromessi), promessi);
        QCOMPARE(stock(kRosa), rosa);

        // "Crea file XML" with the company's settings as the program loads them.
        const std::optional<CompanySettings> st =
            loadCompanySettings(db(), 1, SecretBox::forInstallation(inst_->paths()));
        QVERIFY(st);
        QVERIFY(QDir(st->cartella_fatture_xml).exists());
        const Exchange::EsitoFatturaXml xml =
            Exchange::creaxml(db(), {1, 2026, fattura.numero, u"FA"_s},
                              {st->piva_trasmittente, st->cartella_fatture_xml, st->pec_mittente}, clock_.now());
        QVERIFY2(xml.ok(), qPrintable(xml.refusal ? xml.refusal->message : QString()));
        QFile file(xml.percorso);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("<IdCodice>80074550379</IdCodice>"));
        QVERIFY(text.contains("<ImportoTotaleDocumento>23.40</ImportoTotaleDocumento>"));
        QCOMPARE(Exchange::validaFatturaXml(text), QString());

        // The posting of receivables, as opening the customer due dates runs it.
        const Accounting::Posting::Parametri p = postingParams(db(), 1, kOggi);
        const Accounting::Posting::Esito posted = Accounting::Posting::registra(db(), p);
        QVERIFY2(posted.completo(), qPrintable(posted.messaggi.join(u'\n')));
        // Cash terms: the invoice falls due whole, on its date.
        QCOMPARE(money(u"SELECT SUM(importo) FROM scadenze WHERE tipmov = 'C' AND TRIM(numpa) = 'FA/2'"_s), eur("23,40"));
        QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE anno = 2026 AND codtipdoc = 'FA' AND numero = 2"_s).toString(),
                 u"T"_s);
    }
    // Supplier order -> load at the distributor's discount -> return.
    void orderLoadedAndReturned()
    {
        Query o = run(db(), u"SELECT articoli, quantita FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 1 "
                              "ORDER BY bns"_s);
        QList<std::pair<QString, qint32>> ordinate;
        while (o.next()) ordinate.append({o.text(u"articoli"_s).trimmed(), qint32(o.integer(u"quantita"_s))});
        o.raw().finish();
        QCOMPARE(ordinate, (QList<std::pair<QString, qint32>>{{kPromessi, 3}, {kRosa, 2}}));
        const qint64 promessi = stock(kPromessi), rosa = stock(kRosa);

        const Purchasing::Carichi::EsitoConferma e = carica(1, u"MESSAGGERIE LIBRARIE EMILIANE"_s, ordinate);
        QVERIFY2(e.registrato, qPrintable(e.messaggio));
        // 3 x (12,00 - 30 %) = 25,20 and 2 x (14,00 - 30 %) = 19,60: 44,80.
        QCOMPARE(e.totali.imponibile, eur("44,80"));
        QCOMPARE(stock(kPromessi), promessi + 3);
        QCOMPARE(stock(kRosa), rosa + 2);
        // The cost stays the cover price less the distributor's discount.
        QCOMPARE(cost(kPromessi), eur("8,40"));
        QCOMPARE(cost(kRosa), eur("9,80"));
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 1 "
                       "AND bflag1 = 'E'"_s)
                     .toInt(),
                 2);
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kPromessi), 0.0);

        // One "Promessi sposi" back to the distributor's returns depot, as the return editor enters it.
        const Documents::Resi::TipoReso tipo = Documents::Resi::leggiTipo(db(), Documents::Resi::kTipoIniziale);
        Documents::Resi::Testata t;
        t.rif = Documents::Resi::RifReso{1, 2026, Documents::Resi::ultimoNumero(db(), 1, tipo.numeratore, 2026).value_or(0) + 1, tipo.numeratore};
        t.proposto = true;
        t.cod_tipo_reso = tipo.coddoc;
        t.dataor = kOggi;
        t.cliente = 1;
        t.dsccliente = u"MESSAGGERIE LIBRARIE EMILIANE"_s;
        t.codsede = 2;
        t.dscsede = u"DEPOSITO RESI"_s;
        const Documents::Resi::Predefiniti d = Documents::Resi::dear(db(), 1, 1, kPromessi, u"0"_s, u"0"_s, u"0"_s, u"0"_s);
        QVERIFY(d.trovato);
        Documents::Resi::Riga l;
        l.cod_articolo = kPromessi;
        l.cod_ean = d.cod_ean;
        l.descrizione = d.descrizione;
        l.quantita = u"1"_s;
        l.prezzo = d.prezzo;
        l.sconto = d.sconto;
        l.iva = d.iva;
        l.unitam = d.unitam;
        l.stato = u"V"_s;
        const FixedClock clock(kOggi);
        const Documents::Resi::EsitoRiga reso = Documents::Resi::salvaRiga(db(), clock, t, tipo, l, u"0"_s,
                                                     value(u"SELECT ivabol FROM utenti WHERE codutente = 1"_s).toString());
        QVERIFY2(reso.ok(), qPrintable(reso.refusal ? reso.refusal->message : QString()));
        QCOMPARE(stock(kPromessi), promessi + 3 - 1);
        // 12,00 less the distributor's 30 %.
        QCOMPARE(money(u"SELECT totale FROM reste WHERE anno = 2026 AND numero = :n AND codtipdoc = :s"_s,
                       {{u"n"_s, t.rif.numero}, {u"s"_s, t.rif.serie}}),
                 eur("8,40"));
    }

    // Counter sale -> daily closing -> publisher statistics.
    // I PROMESSI SPOSI loaded from the other distributor: the open order to
    // MESSAGGERIE LIBRARIE EMILIANE still waits for its 3 copies and the 2 of
    // IL NOME DELLA ROSA, and the other distributor's load proposed none.
    void otherDistributorsLoadLeavesTheOrderOpen()
    {
        Purchasing::Carichi::Carico nord;
        nord.codutente = 1;
        nord.cod_distributore = 2;
        QCOMPARE(Purchasing::Carichi::artico(db(), nord, kPromessi)->ordinata, 0.0);
        const qint64 promessi = stock(kPromessi);
        const Purchasing::Carichi::EsitoConferma e = carica(2, u"DISTRIBUZIONE LIBRI NORD"_s, {{kPromessi, 3}});
        QVERIFY2(e.registrato, qPrintable(e.messaggio));
        QCOMPARE(stock(kPromessi), promessi + 3);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE codutente = 1 AND bannoc = 2026 AND bnumer = 1 "
                       "AND (bflag1 IS NULL OR bflag1 <> 'E') AND ricevute IS NULL"_s)
                     .toInt(),
                 2);
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kPromessi), 3.0);
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kRosa), 2.0);
    }

    void saleClosedAndCounted()
    {
        const Sales::SaleTables giorno = Sales::SaleTables::per(1);
        Sales::SaleKey chiave{1, 2026, 0};
        const qint64 promessi = stock(kPromessi);
        for (const QString& code : {kPromessi, kRosa}) {
            Sales::RichiestaRiga r;
            r.tabelle = giorno;
            r.chiave = chiave;
            r.testata.dataor = kOggi;
            r.testata.cliente = Sales::clienteGenerico();
            r.testata.codlis = u"01"_s;
            r.codice = code;
            r.ora = clock_.now();
            const Sales::EsitoRiga e = Sales::carica(db(), r);
            QCOMPARE(int(e.esito), int(Sales::EsitoRiga::Esito::Aggiunta));
            chiave = e.chiave;
        }
        QCOMPARE(stock(kPromessi), promessi - 1);
        // The receipt printed: the sale registered, paid in cash.
        QCOMPARE(int(Sales::prendiPerChiusura(db(), giorno, chiave, u"CASSA"_s)), int(Sales::PresaChiusura::Presa));
        QCOMPARE(int(Sales::registraVendita(db(), giorno, chiave, u"CONTANTI"_s, std::nullopt, u"CASSA"_s)),
                 int(Sales::Registrazione::Registrata));
        const Sales::TotaliGiornata day = Sales::totaliGiornata(db(), 1, 2026);
        QCOMPARE(day.importo, eur("26"));   // 12,00 + 14,00
        QCOMPARE(day.copie, qint64(2));

        Sales::SlsrptReport report(kOggi, QDateTime(kOggi, QTime(19, 0)),
                                   Sales::SlsrptIdentity{u"libreria"_s, u"8012345678907"_s});
        const Sales::EsitoArchiviazione a = Sales::archiviaGiornata(db(), report, {});
        QCOMPARE(a.vendite, 1);
        QCOMPARE(a.righe, 2);
        QCOMPARE(a.numeri, QList<qint32>{904});   // after the demo's archived sales 901 to 903

        Reports::Statistiche::SceltaEditori s;
        s.codutente = 1;
        s.anno = 2026;
        s.postazione = u"DEMO"_s;
        s.oggi = kOggi;
        const Reports::Statistiche::EsitoEditori e = Reports::Statistiche::calc_editori(db(), s);
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.righe, 2);
        struct Atteso {
            const char *editore, *copie, *copertina, *venduto, *costo;
        };
        // Mondadori: 2 + 1 demo copies and today's 1, at 12,00, costing 8,40.
        // Bompiani: the school's copy at 14,00 less 10 % (12,60) and today's
        // at 14,00, each costing 9,80.
        const Atteso attesi[] = {{"MONDADORI", "4", "48", "48", "33,60"}, {"BOMPIANI", "2", "28", "26,60", "19,60"}};
        for (const Atteso& x : attesi) {
            Query q = run(db(), u"SELECT qua, valcop, valven, valcos FROM stati01 WHERE postazione = 'DEMO' AND desgru = :e"_s,
                          {{u"e"_s, QString::fromLatin1(x.editore)}});
            QVERIFY2(q.next(), x.editore);
            QCOMPARE(q.currency(u"qua"_s), eur(x.copie));
            QCOMPARE(q.currency(u"valcop"_s), eur(x.copertina));
            QCOMPARE(q.currency(u"valven"_s), eur(x.venduto));
            QCOMPARE(q.currency(u"valcos"_s), eur(x.costo));
        }
    }
};

QTEST_GUILESS_MAIN(TestDemoRoads)
#include "tst_demoroads.moc"
