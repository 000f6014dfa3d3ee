// The shop's three roads walked through the windows on the demo company, as
// the clerk walks them, on both engines, on a demo made on 15/06/2026:
// - the school's delivery note invoiced, the invoice printed, its electronic
//   invoice written, posted into the due dates, collected with "Salda", and
//   the day's cash closing registered and printed;
// - the open supplier order loaded (the reservation waiting for a title
//   served on the way), a return to the distributor's depot, the open
//   inventory confirmed;
// - a counter sale of ROSSI MARIO with his reservation's deposit, a sale
//   discount and a voucher, its receipt on the fiscal printer simulator, the
//   daily closing sending its report, and the publisher and distributor
//   statistics over the year's archived sales.
// Every figure a window, a print, a file or a stored row shows is read back
// and compared with the hand count written beside it. After each road the
// demo day's cash is closed (the first road closes it itself) and every
// output of its drawer read back: CASSA CONTANTI, the stored balance, the
// day's cash journal print and the cash account's rows, before and after an
// invoice of the day posted afterwards.

#include "app/schema.h"
#include "app/windows.h"
#include "accounting/pco06.h"
#include "accounting/sca06.h"
#include "accounting/sca07.h"
#include "accounting/sca09.h"
#include "closingday.h"
#include "core/currency.h"
#include "devices/fiscalprinter.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "documents/bol02a.h"
#include "documents/bol04.h"
#include "documents/fat05.h"
#include "documents/fat07.h"
#include "exchange/fatturapa.h"
#include "ftptestserver.h"
#include "net/ftpclientmaker.h"
#include "printing/prt10.h"
#include "purchasing/inv02.h"
#include "purchasing/inv04.h"
#include "purchasing/ord02.h"
#include "purchasing/ord04c.h"
#include "purchasing/ord09.h"
#include "purchasing/ord11.h"
#include "purchasing/ord13.h"
#include "purchasing/ord13a.h"
#include "purchasing/orderreceipts.h"
#include "reports/sta01.h"
#include "reports/sta01w.h"
#include "reports/sta03.h"
#include "reports/sta03w.h"
#include "sales/fiscalreceipt.h"
#include "sales/ven01b.h"
#include "sales/ven02a.h"
#include "sales/ven07.h"
#include "sales/ven08.h"
#include "ui/formwindow.h"
#include "db/listquery.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kOggi(2026, 6, 15);
const QString kPromessi = u"9788804668237"_s;    // I PROMESSI SPOSI, MONDADORI, 12,00, cost 8,40
const QString kGattopardo = u"9788806219352"_s;  // IL GATTOPARDO, FELTRINELLI, 11,00, cost 7,70
const QString kRosa = u"9788817106405"_s;        // IL NOME DELLA ROSA, BOMPIANI, 14,00, cost 9,80

// The text of a PDF, its blanks collapsed.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The cells of a grid's row as shown.
QStringList cells(QAbstractItemModel* m, int row)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c) out << m->index(row, c).data().toString();
    return out;
}

} // namespace

class TestShopRoads : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestShopRoads() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }
    // A title's stock, its value and its average cost: "copies value cost".
    QString stock(const QString& code)
    {
        Query q = run(db(), u"SELECT qgia, valgia, cosmp FROM articoli WHERE codart = :c"_s, {{u"c"_s, code}});
        if (!q.next()) return QString();
        return u"%1 %2 %3"_s.arg(q.integer(u"qgia"_s))
            .arg(q.currency(u"valgia"_s).format(u"0.00"), q.currency(u"cosmp"_s).format(u"0.00"));
    }
    qint64 counter(const QString& column, const QString& code)
    {
        return value(u"SELECT %1 FROM articoli WHERE codart = :c"_s.arg(column), {{u"c"_s, code}}).toLongLong();
    }
    template <class W> W* found(const char* name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<W*>(registry_->find(QString::fromLatin1(name)));
    }
    // The instalments of a document: "number amount settled paid".
    QStringList instalments(const QString& numpa)
    {
        QStringList out;
        Query q = run(db(), u"SELECT nrata, importo, impsal, pagato, datascadenza FROM scadenze WHERE tipmov = 'C' "
                            "AND TRIM(numpa) = :p ORDER BY nrata"_s,
                      {{u"p"_s, numpa}});
        while (q.next())
            out << u"%1 %2 %3 %4 %5"_s.arg(q.integer(u"nrata"_s))
                       .arg(q.currency(u"importo"_s).format(u"0.00"), q.currency(u"impsal"_s).format(u"0.00"),
                            q.text(u"pagato"_s), q.date(u"datascadenza"_s).toString(u"dd/MM/yyyy"_s));
        return out;
    }
    // The ledger's rows as shown: "document amount to-settle".
    QStringList ledgerRows(Sca07* w)
    {
        QStringList out;
        for (int i = 0; i < w->rowCount(); ++i)
            out << u"%1 %2 %3"_s.arg(w->cell(i, u"NrDoc"_s).toString().trimmed(),
                                     w->shown(i, u"Importo"_s).toString().trimmed(),
                                     w->shown(i, u"Saldare"_s).toString().trimmed());
        return out;
    }
    // The PDF a message says a print was saved in, read back.
    QString printed(const QString& saidAfter)
    {
        static const QRegularExpression file(u"nel file (\\S+\\.pdf)"_s);
        for (qsizetype i = msgs_.shown.size() - 1; i >= 0; --i) {
            const QString& p = msgs_.shown[i].prompt;
            if (!p.contains(saidAfter)) continue;
            const auto m = file.match(p.mid(p.indexOf(saidAfter)));
            if (m.hasMatch()) return pdfText(m.captured(1));
        }
        return QString();
    }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& m : msgs_.shown) out << m.prompt;
        return out;
    }
    // The demo day's cash closed after a road that moved no money through
    // the journal: the demo's float registration 200,00 and collection 35,50
    // in, the supplier's 120,00 out, the day's documents owed whole: CASSA
    // CONTANTI 115,50; 15,50 to the bank and 100,00 left. The print and the
    // day's rows on the cash account 100,00 (no float), before and after an
    // invoice of the day posted afterwards.
    void closeTheDay()
    {
        QCOMPARE(CashDay::closeDay(*session_, *registry_, msgs_, {{}, {}, {}, u"15,50"_s, u"100"_s}).named(),
                 (QStringList{u"window 115,50"_s, u"stored 115,50"_s, u"print 100,00"_s, u"cash rows 100,00"_s,
                              u"posted later 12,00"_s, u"print later 100,00"_s, u"window later 115,50"_s}));
    }
    void enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerAllWindows)) QSKIP(qPrintable(skipReason()));
        CashDay::logIntoDemo(*session_, db(), inst_->paths(), kOggi);
        clock_.set(QDateTime(kOggi, QTime(10, 0)));
    }
    void cleanup() { stop(); }

    // Delivery note -> invoice -> print -> e-invoice -> posting -> payment -> cash closing.
    void noteToCashClosing()
    {
        // The demo's stock before: I PROMESSI SPOSI 8 less the school's 2
        // and the open invoice's 2, plus the distributor's note of 2: 6 at
        // 8,40; IL NOME DELLA ROSA 6 less the school's 1: 5 at 9,80.
        QCOMPARE(stock(kPromessi), u"6 50,40 8,40"_s);
        QCOMPARE(stock(kRosa), u"5 49,00 9,80"_s);

        // The school's note B1/1: 2 I PROMESSI SPOSI of which 1 to invoice
        // now, 1 IL NOME DELLA ROSA, a text row (no copies); all at the
        // publisher's art. 74 code (no VAT), with the school's 10 %. Copies
        // 2 + 1 = 3, to invoice 1 + 1 = 2: 12,00 + 14,00 = 26,00, less 1,20 +
        // 1,40 = 2,60: 10,80 + 12,60 = 23,40.
        OpenRequest r;
        r.documento = RifDocumento{u"DDTVEN"_s, u"B1"_s, 2026, 1, false};
        auto* nota = qobject_cast<Bol04*>(registry_->open(u"bol04"_s, r));
        QVERIFY(nota);
        QCOMPARE((QStringList{nota->quantiw->text(), nota->qfatw->text(), nota->imporw->text(), nota->totscw->text(),
                              nota->impnew->text()}),
                 (QStringList{u"3"_s, u"2"_s, u"26,00"_s, u"2,60"_s, u"23,40"_s}));

        // "Fattura": invoice 2 (the demo's open invoice is 1), cash as the
        // customer pays, no charge, no stamp duty (23,40 is under 77,47).
        nota->Command1->click();
        auto* inv = found<Bol02a>("bol02a");
        QVERIFY(inv);
        QCOMPARE((QStringList{inv->numerow->text(), inv->totimpw->text(), inv->totivaw->text(), inv->spesew->text(),
                              inv->totalew->text(), inv->DBCombo5->currentText()}),
                 (QStringList{u"2"_s, u"23,40"_s, u"0,00"_s, u"0,00"_s, u"23,40"_s, u"Contanti"_s}));
        inv->Command2->click();
        Query h = run(db(), u"SELECT totimp, totiva, totale, bolli, fl1ts FROM fatte WHERE anno = 2026 "
                            "AND codtipdoc = 'FA' AND numero = 2"_s);
        QVERIFY(h.next());
        QCOMPARE(h.currency(u"totimp"_s).format(u"0.00"), u"23,40"_s);
        QCOMPARE(h.currency(u"totiva"_s).format(u"0.00"), u"0,00"_s);
        QCOMPARE(h.currency(u"totale"_s).format(u"0.00"), u"23,40"_s);
        QCOMPARE(h.currency(u"bolli"_s).format(u"0.00"), u"0,00"_s);
        h.raw().finish();
        // The note's reference row, then its two lines.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bannoc = 2026 AND bnumer = 2 AND codtipdoc = 'FA'"_s).toInt(), 3);
        // The copy not invoiced stays open on the note; the note moved the stock, the invoice does not.
        QCOMPARE(value(u"SELECT SUM(quantita) FROM bolmo WHERE bnumer = 1 AND codtipdoc = 'B1' AND articoli = :c "
                       "AND bflag2 <> 'F'"_s,
                       {{u"c"_s, kPromessi}})
                     .toInt(),
                 1);
        QCOMPARE(stock(kPromessi), u"6 50,40 8,40"_s);
        QCOMPARE(stock(kRosa), u"5 49,00 9,80"_s);

        // The print window on invoice 2: "Crea file XML" first, "Stampa" closes the window.
        auto* print = found<Prt10>("prt10");
        QVERIFY(print);
        QCOMPARE(print->ninizw->text(), u"2"_s);
        QCOMPARE(print->Annow->text(), u"2026"_s);
        print->Command3->click();
        QFile file(print->nomefileXML->text());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(print->nomefileXML->text() + u' ' + msgs_.lastPrompt()));
        const QString xml = QString::fromUtf8(file.readAll()).remove(u'\r').remove(u'\n');
        QCOMPARE(Exchange::validaFatturaXml(xml.toUtf8()), QString());
        // The invoice of goods that travelled with note 1 of 15/06: TD24,
        // the note naming both lines (after its reference row, which goes
        // as a note of the first); 23,40 not subject (N2.2), no stamp duty.
        for (const QString& part :
             {u"<TipoDocumento>TD24</TipoDocumento>"_s, u"<ImportoTotaleDocumento>23.40</ImportoTotaleDocumento>"_s,
              u"<DatiDDT><NumeroDDT>1</NumeroDDT><DataDDT>2026-06-15</DataDDT><RiferimentoNumeroLinea>2"
              "</RiferimentoNumeroLinea><RiferimentoNumeroLinea>3</RiferimentoNumeroLinea></DatiDDT>"_s,
              u"<RiferimentoTesto>RIF. DDT N° 1  DEL  15/06/2026</RiferimentoTesto>"_s,
              u"<PrezzoUnitario>12.00</PrezzoUnitario><ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00"
              "</Percentuale></ScontoMaggiorazione><PrezzoTotale>10.80</PrezzoTotale>"_s,
              u"<PrezzoUnitario>14.00</PrezzoUnitario><ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00"
              "</Percentuale></ScontoMaggiorazione><PrezzoTotale>12.60</PrezzoTotale>"_s,
              u"<Natura>N2.2</Natura><ImponibileImporto>23.40</ImponibileImporto><Imposta>0.00</Imposta>"_s})
            QVERIFY2(xml.contains(part), qPrintable(part));
        QVERIFY(!xml.contains(u"DatiBollo"_s));
        QCOMPARE(value(u"SELECT gxml FROM fatte WHERE anno = 2026 AND codtipdoc = 'FA' AND numero = 2"_s).toString(), u"S"_s);
        msgs_.shown.clear();
        print->Command1->click();
        QVERIFY(!isOpen(u"prt10"_s));
        const QString page = printed(u"Fatture salvate"_s);
        // The note named above its lines; each row adds up, its discount printed.
        for (const QString& part : {u"Rif. DDT N° 1 Del 15/06/2026"_s, u"I PROMESSI SPOSI PZ 1,00 12,000 10,00 10,80 51"_s,
                                    u"IL NOME DELLA ROSA PZ 1,00 14,000 10,00 12,60 51"_s,
                                    u"51 Art.74 c.1 lett.c 23,40 0,00 23,40"_s, u"NETTO A PAGARE 23,40"_s})
            QVERIFY2(page.contains(part), qPrintable(part + u" / "_s + page));

        // "Saldaconto Clienti": the posting run, then the ledger of what is
        // unpaid. Invoice 2 in cash, due today: 23,40; the demo's invoice 1
        // (2 x 12,00 less the school's 10 %: 21,60 on terms 2, RI.BA. 30/60
        // end of month): 10,80 + 10,80.
        msgs_.shown.clear();
        auto* sel = qobject_cast<Sca06*>(registry_->open(u"sca06"_s));
        QVERIFY(sel);
        sel->Command2->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        auto* ledger = found<Sca07>("sca07");
        QVERIFY(ledger);
        QCOMPARE(instalments(u"FA/2"_s), QStringList{u"1 23,40 0,00 No 15/06/2026"_s});
        QCOMPARE(instalments(u"FA/1"_s), (QStringList{u"1 10,80 0,00 No 31/07/2026"_s, u"2 10,80 0,00 No 31/08/2026"_s}));
        QCOMPARE(ledgerRows(ledger), (QStringList{u"FA/2 23,40 23,40"_s, u"FA/1 10,80 10,80"_s, u"FA/1 10,80 10,80"_s}));
        // Settled, due, to fall due, to settle.
        QCOMPARE((QStringList{ledger->totsal->text(), ledger->totsca->text(), ledger->totasc->text(), ledger->totaw->text()}),
                 (QStringList{u"0,00"_s, u"23,40"_s, u"21,60"_s, u"45,00"_s}));
        QCOMPARE(value(u"SELECT fl1ts FROM fatte WHERE anno = 2026 AND codtipdoc = 'FA' AND numero = 2"_s).toString(), u"T"_s);

        // "Salda" on invoice 2: cash to the school's account, 23,40.
        int row = -1;
        for (int i = 0; i < ledger->rowCount(); ++i)
            if (ledger->cell(i, u"NrDoc"_s).toString().trimmed() == u"FA/2") row = i;
        ledger->clickRow(row);
        ledger->Command5->click();
        auto* entry = found<Pco06>("pco06");
        QVERIFY(entry);
        QCOMPARE((QStringList{entry->importaw->text(), entry->numpaw->text(), entry->grdw->text() + u'/' + entry->codw->text()
                                  + u'/' + entry->sodw->text(), entry->desdw->text(),
                              entry->graw->text() + u'/' + entry->coaw->text() + u'/' + entry->soaw->text(),
                              entry->desaw->text()}),
                 (QStringList{u"23,40"_s, u"FA/2"_s, u"12/30/1"_s, u"CASSA CONTANTI"_s, u"12/10/3"_s,
                              u"LICEO CLASSICO GALVANI"_s}));
        msgs_.shown.clear();
        entry->Command5->click();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        QCOMPARE((QStringList{entry->totdaw->text(), entry->totavw->text(), entry->diffew->text()}),
                 (QStringList{u"23,40"_s, u"23,40"_s, u"0,00"_s}));
        entry->Command2->click();
        QCOMPARE(instalments(u"FA/2"_s), QStringList{u"1 23,40 23,40 Si 15/06/2026"_s});
        QCOMPARE(ledgerRows(ledger), (QStringList{u"FA/1 10,80 10,80"_s, u"FA/1 10,80 10,80"_s}));
        QCOMPARE((QStringList{ledger->totsal->text(), ledger->totsca->text(), ledger->totasc->text(), ledger->totaw->text()}),
                 (QStringList{u"0,00"_s, u"0,00"_s, u"21,60"_s, u"21,60"_s}));
        // The journal: every row of the day on an account of the chart; the
        // school's account credited with the counter's 35,50 and today's 23,40.
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota p WHERE NOT EXISTS (SELECT 1 FROM pconti c WHERE c.codutente = "
                       "p.codutente AND c.gruppo = p.gruppo AND c.conto = p.conto AND c.sottoco = p.sottoco "
                       "AND c.stato = 'S')"_s)
                     .toInt(),
                 0);
        QCOMPARE(currencyFromVariant(value(u"SELECT SUM(importoa) - SUM(importod) FROM pnota WHERE gruppo = 12 "
                                           "AND conto = 10 AND sottoco = 3"_s))
                     .format(u"0.00"),
                 u"58,90"_s);
        // The distributor's account carries the payment only: the float is the float account's.
        QCOMPARE(currencyFromVariant(value(u"SELECT SUM(importod) - SUM(importoa) FROM pnota WHERE gruppo = 40 "
                                           "AND conto = 10 AND sottoco = 1"_s))
                     .format(u"0.00"),
                 u"120,00"_s);

        // "Chiusura Cassa": no closing before, so no opening float; the
        // day's documents 21,60 + 23,40, of which invoice 1's 21,60 unpaid;
        // the journal's float 200,00 and counter collection 35,50 in, the
        // supplier's 120,00 out. The drawer: 200,00 + 35,50 + 23,40 -
        // 120,00 = 138,90.
        msgs_.shown.clear();
        auto* cassa = qobject_cast<Sca09*>(registry_->open(u"sca09"_s));
        QVERIFY(cassa);
        QCOMPARE((QStringList{cassa->impselw->text(), cassa->editw->text(), cassa->GTGW->text(), cassa->edituw->text(),
                              cassa->Inc_varCw->text(), cassa->pagacw->text(), cassa->importow->text()}),
                 (QStringList{u"0,00"_s, u"45,00"_s, u"45,00"_s, u"21,60"_s, u"235,50"_s, u"120,00"_s, u"138,90"_s}));
        enter(cassa->arrotaw, u"138,90"_s);
        QCOMPARE(cassa->diffew->text(), u"0,00"_s);
        const QString shown = cassa->importow->text();
        msgs_.answers = {Msg::AnswerYes, Msg::AnswerOk, Msg::AnswerYes};
        cassa->Command4->click();
        QVERIFY2(prompts().contains(u"Operazione terminata con successo !!!"_s), qPrintable(prompts().join(u'\n')));
        Query c = run(db(), u"SELECT editoria, fatture, incassi, pagamenti, saldocassa, differenza, registra FROM cassab "
                            "WHERE codutente = 1 AND data = :d"_s,
                      {{u"d"_s, kOggi}});
        QVERIFY(c.next());
        QCOMPARE((QStringList{c.currency(u"editoria"_s).format(u"0.00"), c.currency(u"fatture"_s).format(u"0.00"),
                              c.currency(u"incassi"_s).format(u"0.00"), c.currency(u"pagamenti"_s).format(u"0.00"),
                              c.currency(u"saldocassa"_s).format(u"0.00"), c.currency(u"differenza"_s).format(u"0.00"),
                              c.text(u"registra"_s)}),
                 (QStringList{u"45,00"_s, u"21,60"_s, u"235,50"_s, u"120,00"_s, u"138,90"_s, u"0,00"_s, u"S"_s}));
        c.raw().finish();

        // The day's cash journal the closing offers to print: in 200,00 +
        // 35,50 + 23,40 (the collection), out 120,00; the closing's float
        // and publishing entries at 0, the documents' instalments without
        // amounts (invoice 2's 23,40 came in once, as its collection): the
        // drawer again.
        auto* giornale = found<FormWindow>("prt09a");
        QVERIFY(giornale);
        auto* printers = giornale->findChild<QComboBox*>(u"DBCombo1"_s);
        printers->setCurrentIndex(0);
        emit printers->activated(0);
        msgs_.shown.clear();
        giornale->findChild<QPushButton*>(u"Command1"_s)->click();
        const QString journal = printed(u"Stampa salvata"_s);
        for (const QString& part :
             {u"ENTRATE = 258,90"_s, u"USCITE = 120,00"_s, u"Saldo Cassa Finale = 138,90"_s})
            QVERIFY2(journal.contains(part), qPrintable(part + u" / "_s + journal));
        // The books agree with the drawer: no float, no deposit, so the
        // stored balance, the print and the day's rows on the cash account
        // (200,00 + 35,50 + 23,40 - 120,00) are CASSA CONTANTI 138,90, and
        // stay so when an invoice of the day is posted afterwards.
        QCOMPARE(CashDay::afterClosing(*session_, *registry_, shown).named(),
                 (QStringList{u"window 138,90"_s, u"stored 138,90"_s, u"print 138,90"_s, u"cash rows 138,90"_s,
                              u"posted later 12,00"_s, u"print later 138,90"_s, u"window later 138,90"_s}));
    }

    // Supplier order -> load -> return -> inventory.
    void orderToInventory()
    {
        // The open order to MESSAGGERIE LIBRARIE EMILIANE: 3 I PROMESSI
        // SPOSI at 8,40 (25,20) and 2 IL NOME DELLA ROSA at 9,80 (19,60):
        // 5 copies, 44,80.
        OpenRequest r;
        r.documento = RifDocumento{u"ORDFOR"_s, u"OF"_s, 2026, 1, false};
        auto* ordine = qobject_cast<Ord02*>(registry_->open(u"ord02"_s, r));
        QVERIFY(ordine);
        QCOMPARE((QStringList{ordine->desforw->text(), ordine->totcow->text(), ordine->totalew->text()}),
                 (QStringList{u"MESSAGGERIE LIBRARIE EMILIANE"_s, u"5"_s, u"44,80"_s}));
        ordine->close();
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kPromessi), 3.0);
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kRosa), 2.0);
        // ROSSI MARIO waits for one IL NOME DELLA ROSA: the title counts it reserved.
        QCOMPARE(counter(u"qpreno"_s, kRosa), 1);

        // A new load of the distributor: each title with its cover price,
        // the distributor's 30 %, the copies its order still waits for.
        auto* selezione = qobject_cast<Ord09*>(registry_->open(u"ord09"_s));
        QVERIFY(selezione);
        selezione->nuovo();
        auto* load = found<Ord11>("ord11");
        QVERIFY(load);
        enter(load->codforw, u"1"_s);
        load->Command5->click();
        struct Atteso {
            QString code, giacenza, copertina, costo, ordinate;
        };
        for (const Atteso& a : {Atteso{kPromessi, u"6"_s, u"12,000"_s, u"8,400"_s, u"3"_s},
                                Atteso{kRosa, u"5"_s, u"14,000"_s, u"9,800"_s, u"2"_s}}) {
            auto* line = found<Ord13>("Ord13");
            QVERIFY(line);
            enter(line->codarw, a.code);
            QCOMPARE((QStringList{line->giacw->text(), line->costobw->text(), line->sco1w->text(), line->costofw->text(),
                                  line->colliw->text()}),
                     (QStringList{a.giacenza, a.copertina, u"30"_s, a.costo, a.ordinate}));
            QTest::keyClick(line->colliw, Qt::Key_Return);
            QCOMPARE(line->quanciw->text(), a.ordinate);
            msgs_.shown.clear();
            QTest::keyClick(line->quanciw, Qt::Key_Return);
            QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        }
        // The reservation waiting for IL NOME DELLA ROSA is offered the
        // copies that came: ROSSI MARIO gets his one.
        auto* assegna = found<Ord13a>("Ord13a");
        QVERIFY(assegna);
        QCOMPARE(assegna->rowCount(), 1);
        QCOMPARE(assegna->cell(0, 2), u"ROSSI MARIO"_s);
        QCOMPARE(assegna->copie_da_assegnare(), 2);
        assegna->scegli(0);
        auto* copie = found<Ord13c>("Ord13c");
        QVERIFY(copie);
        QCOMPARE(copie->quanciw->text(), u"1"_s);
        copie->Command2->click();
        QCOMPARE(assegna->cell(0, 4), u"A"_s);
        QCOMPARE(assegna->copie_da_assegnare(), 1);
        assegna->Command2->click();
        auto* line = found<Ord13>("Ord13");
        QVERIFY(line);
        line->Command1->click();
        QCoreApplication::processEvents();
        QVERIFY(load->isEnabled());
        QCOMPARE(load->flex1->model()->rowCount(), 2);
        QCOMPARE((QStringList{load->totcow->text(), load->Txttot->text()}), (QStringList{u"5,00"_s, u"44,80"_s}));

        // "Conferma e Stampa", then "Registra e Stampa" with the distributor's invoice 123.
        load->Command3->click();
        auto* conferma = found<Ord04c>("ord04c");
        QVERIFY(conferma);
        QCOMPARE((QStringList{conferma->impmerw->text(), conferma->quantiw->text(), conferma->timpw->text(),
                              conferma->tivaw->text(), conferma->totalew->text(), conferma->iva[0]->text(),
                              conferma->impo[0]->text(), conferma->imps[0]->text()}),
                 (QStringList{u"44,80"_s, u"5,00"_s, u"44,80"_s, u"0,00"_s, u"44,80"_s, u"51"_s, u"44,80"_s, u"0,00"_s}));
        conferma->numbow->setText(u"123"_s);
        msgs_.shown.clear();
        conferma->Command2->click();
        QVERIFY2(prompts().contains(u"  Documento registrato con successo "_s), qPrintable(prompts().join(u'\n')));
        // ROSSI MARIO's arrival notice.
        const QString avviso = printed(u"Avvisi di arrivo salvati"_s);
        QVERIFY2(avviso.contains(u"ROSSI MARIO"_s) && avviso.contains(u"IL NOME DELLA ROSA"_s), qPrintable(avviso));
        // Stock 6 + 3 = 9 worth 75,60 and 5 + 2 = 7 worth 68,60, costs unchanged.
        QCOMPARE(stock(kPromessi), u"9 75,60 8,40"_s);
        QCOMPARE(stock(kRosa), u"7 68,60 9,80"_s);
        // The order received whole: both lines closed, nothing on order;
        // ROSSI MARIO's copy, arrived, still reserved until he buys it.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bannoc = 2026 AND bnumer = 1 AND bflag1 = 'E' "
                       "AND ricevute = quantita"_s)
                     .toInt(),
                 2);
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kPromessi), 0.0);
        QCOMPARE(Purchasing::Ordini::copieInOrdine(db(), 1, 1, kRosa), 0.0);
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bannoc = 2026 AND bnumer = 2"_s).toString(), u"A"_s);
        QCOMPARE(counter(u"qpreno"_s, kRosa), 1);
        // The distributor's counter-invoice.
        auto* controfattura = found<FormWindow>("prt16");
        QVERIFY(controfattura);
        msgs_.shown.clear();
        controfattura->findChild<QPushButton*>(u"Command2"_s)->click();
        const QString carico = printed(u"Controfattura salvata"_s);
        for (const QString& part : {u"Fattura For. : 123"_s, u"I PROMESSI SPOSI PZ 3 12,00 30,00 0,00 0,00 8,40 25,20 51"_s,
                                    u"IL NOME DELLA ROSA PZ 2 14,00 30,00 0,00 0,00 9,80 19,60 51"_s, u"44,80"_s})
            QVERIFY2(carico.contains(part), qPrintable(part + u" / "_s + carico));

        // A return to the distributor's depot: the 2 copies proposed for
        // return, at 12,00 less 30 %: 24,00 - 7,20 = 16,80.
        auto* resi = qobject_cast<Fat05*>(registry_->open(u"fat05"_s));
        QVERIFY(resi);
        resi->Command2->click();
        auto* reso = found<Fat07>("fat07");
        QVERIFY(reso);
        enter(reso->codforw, u"1"_s);
        enter(reso->codsedw, u"2"_s);
        QCOMPARE(reso->desedew->text(), u"DEPOSITO RESI"_s);
        enter(reso->codarw, kPromessi);
        QCOMPARE((QStringList{reso->quanw->text(), reso->prezzow->text(), reso->scow->text(), reso->giacew->text()}),
                 (QStringList{u"2"_s, u"12,00"_s, u"30,00"_s, u"9"_s}));
        msgs_.shown.clear();
        QTest::keyClick(reso->quanw, Qt::Key_Return);
        QTest::keyClick(reso->prezzow, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        QCOMPARE((QStringList{reso->timplw->text(), reso->tsconw->text(), reso->timpw->text(), reso->tivaw->text(),
                              reso->totalew->text()}),
                 (QStringList{u"24,00"_s, u"7,20"_s, u"16,80"_s, u"0,00"_s, u"16,80"_s}));
        const qint32 numeroReso = reso->numerw->text().toInt();
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM reste WHERE anno = 2026 AND numero = :n AND codtipdoc = 'B2'"_s,
                                           {{u"n"_s, numeroReso}}))
                     .format(u"0.00"),
                 u"16,80"_s);
        reso->close();
        // 9 - 2 = 7 worth 58,80; the proposal taken.
        QCOMPARE(stock(kPromessi), u"7 58,80 8,40"_s);
        QCOMPARE(counter(u"qres"_s, kPromessi), 2);
        QCOMPARE(counter(u"qtares"_s, kPromessi), 0);

        // The open inventory: 3 I PROMESSI SPOSI at 8,40 and 5 IL GATTOPARDO
        // at 7,70: 8 copies, 25,20 + 38,50 = 63,70. Confirmed, the counted
        // copies are added to the stock as it stands.
        QCOMPARE(stock(kGattopardo), u"4 30,80 7,70"_s);
        OpenRequest ri;
        ri.documento = RifDocumento{u"INVENTARIO"_s, u"IV"_s, 2026,
                                    value(u"SELECT MAX(numero) FROM invte WHERE tipodoc = 'INVENTARIO'"_s).toInt(), false};
        auto* inventario = qobject_cast<Inv02*>(registry_->open(u"inv02"_s, ri));
        QVERIFY(inventario);
        QCOMPARE((QStringList{inventario->quantiw->text(), inventario->timpw->text(), inventario->tivaw->text(),
                              inventario->totalew->text()}),
                 (QStringList{u"8,00"_s, u"63,70"_s, u"0,00"_s, u"63,70"_s}));
        inventario->Command9->click();
        auto* inv04 = found<Inv04>("inv04");
        QVERIFY(inv04);
        inv04->Command3->click();
        QVERIFY(isOpen(u"inv01"_s));
        QCOMPARE(stock(kPromessi), u"10 84,00 8,40"_s);
        QCOMPARE(stock(kGattopardo), u"9 69,30 7,70"_s);
        QCOMPARE(stock(kRosa), u"7 68,60 9,80"_s);
        closeTheDay();
    }

    // Counter sale -> receipt on the fiscal printer -> daily closing -> statistics.
    void counterToStatistics()
    {
        FiscalSimulator sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        // The program's fiscal printer, on the simulator's port.
        auto printer = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 2000));
        printer->setAddress(u"127.0.0.1"_s, sim.port());
        registry_->add(u"ven07"_s, [printer](Session& s, WindowRegistry& w) {
            return new Ven07(s, w, std::make_shared<Sales::FiscalSaleReceipt>(s, printer));
        });
        registry_->add(u"ven02a"_s, [printer](Session& s, WindowRegistry& w) { return new Ven02a(s, w, printer); });
        QTemporaryDir work;
        QVERIFY(QDir().mkpath(work.filePath(u"server/inbox"_s)));
        FtpTestServer ftp;
        if (!ftp.start(QStringLiteral(FTP_SERVER_SCRIPT), work.filePath(u"server"_s), u"libreria"_s, u"arianna"_s,
                       work.filePath(u"logins"_s)))
            QSKIP(qPrintable(ftp.skipReason()));
        // The demo's catalogue service account, on the test server's port.
        run(db(), u"UPDATE parametri_arianna SET sito_ftp = :s"_s, {{u"s"_s, u"127.0.0.1:%1"_s.arg(ftp.port())}});
        registry_->add(u"ven08"_s,
                       [printer](Session& s, WindowRegistry& r) { return new Ven08(s, r, printer, networkFtp()); });

        // ROSSI MARIO at the counter: I PROMESSI SPOSI scanned takes his
        // reservation, its 5,00 deposit paid; IL GATTOPARDO 11,00.
        auto* w = qobject_cast<Ven07*>(registry_->open(u"ven07"_s));
        QVERIFY(w);
        enter(w->codcliw, u"2"_s);
        enter(w->eanw, kPromessi);
        QCOMPARE((QStringList{w->totcow->text(), w->Txttot->text(), w->acconti->text()}),
                 (QStringList{u"12,00"_s, u"7,00"_s, u"Acconto prenotazione n. 1  5,00"_s}));
        enter(w->eanw, kGattopardo);
        QCOMPARE((QStringList{w->totcow->text(), w->Txttot->text()}), (QStringList{u"23,00"_s, u"18,00"_s}));
        // A voucher of 5,00 issued to him from the counter's "Abbuoni", then spent.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        auto* buoni = found<Ven01b>("ven01b");
        QVERIFY(buoni);
        QTest::mouseClick(buoni->Command1, Qt::LeftButton);
        auto* buono = found<Ven02a>("ven02a");
        QVERIFY(buono);
        buono->accontow->setText(u"5"_s);
        buono->codcliw->setText(u"2"_s);
        buono->descliw->setText(u"ROSSI MARIO"_s);
        msgs_.shown.clear();
        QTest::mouseClick(buono->Command1, Qt::LeftButton);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        QCOMPARE(buoni->model()->rowCount(), 1);
        QCOMPARE(buoni->totaw->text(), u"5,00"_s);
        buoni->flex1->setCurrentIndex(buoni->model()->index(0, 0));
        QTest::mouseClick(buoni->Command4, Qt::LeftButton);
        QVERIFY2(msgs_.shown.isEmpty(), qPrintable(prompts().join(u'\n')));
        QTest::mouseClick(buoni->Command3, Qt::LeftButton);
        QCOMPARE((QStringList{w->totcow->text(), w->Txttot->text()}), (QStringList{u"18,00"_s, u"13,00"_s}));
        // The sale discount of 10 %: 23,00 - 2,30 = 20,70, less the voucher
        // and the deposit: 10,70 to pay.
        enter(w->perscow, u"10"_s);
        QCOMPARE((QStringList{w->totcow->text(), w->totscw->text(), w->Txttot->text(), w->acconti->text()}),
                 (QStringList{u"18,00"_s, u"2,30"_s, u"10,70"_s, u"Acconto prenotazione n. 1  5,00"_s}));
        const qint32 numero = w->chiave().numero;

        // "Stampa scontrino" (the voucher is no App voucher): the fiscal
        // receipt of 10,80 + 9,90 = 20,70; the balance print takes the
        // voucher and the deposit off.
        msgs_.answers = {Msg::AnswerNo};
        w->Command8->click();
        QCOMPARE(prompts(), QStringList{u"Attenzione  !!  Questo buono è un APP ?"_s});
        const SimulatedPrinter p = sim.printer();
        QStringList receipts, balance, voucher;
        for (const SimulatedDocument& d : p.documents()) {
            if (d.kind == SimulatedDocument::Receipt) receipts << d.total.format(u"0.00") << d.commands;
            else if (d.commands.contains(u"7/1/1/NETTO A PAGARE  10,70"_s)) balance = d.commands;
            else voucher = d.commands;
        }
        QCOMPARE(receipts, (QStringList{u"20,70"_s, u"W/"_s, u"3/S/REPARTO 01//1/10.80/1//"_s,
                                        u"3/S/REPARTO 01//1/9.90/1//"_s, u"5/1/20.70////"_s}));
        QCOMPARE(balance.mid(4, 5), (QStringList{u"7/1/1/TOT.  VENDITE  20,70"_s, u"7/1/1/ABBUONO       5,00"_s,
                                                 u"7/1/1/Acconto prenotazione n. 1  5,00"_s,
                                                 u"7/1/1/- - - - - - - - - - - - - - - - - - - - -"_s,
                                                 u"7/1/1/NETTO A PAGARE  10,70"_s}));
        QVERIFY2(voucher.contains(u"7/1/2/Valore € 5,00"_s), qPrintable(voucher.join(u'\n')));
        // Registered: its lines at their discounted prices, the voucher's
        // line -5,00: 10,80 + 9,90 - 5,00 = 15,70, discount 2,30.
        Query h = run(db(), u"SELECT regis, totale, totsconto FROM ventet WHERE anno = 2026 AND numero = :n"_s,
                      {{u"n"_s, numero}});
        QVERIFY(h.next());
        QCOMPARE((QStringList{h.text(u"regis"_s), h.currency(u"totale"_s).format(u"0.00"),
                              h.currency(u"totsconto"_s).format(u"0.00")}),
                 (QStringList{u"R"_s, u"15,70"_s, u"2,30"_s}));
        h.raw().finish();
        // 6 - 1 = 5 worth 42,00, the reservation sold and no longer
        // counted; 4 - 1 = 3 worth 23,10.
        QCOMPARE(stock(kPromessi), u"5 42,00 8,40"_s);
        QCOMPARE(counter(u"qpreno"_s, kPromessi), 0);
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni WHERE bannoc = 2026 AND bnumer = 1"_s).toString(), u"V"_s);
        QCOMPARE(stock(kGattopardo), u"3 23,10 7,70"_s);
        w->close();

        // "Chiusura Giornaliera": "Calcola Totali" counts the voucher spent in
        // department 1, as the printer's department print shows it: gross
        // 12,00 + 11,00 - 5,00 = 18,00, net 15,70, discount 2,30, 2 copies.
        auto* chiusura = qobject_cast<Ven08*>(registry_->open(u"ven08"_s));
        QVERIFY(chiusura);
        chiusura->Command5->click();
        QCOMPARE((QStringList{chiusura->contaw->text(), chiusura->timpw->text(), chiusura->copiew->text(),
                              chiusura->totaw->text(), chiusura->abbuoniw->text(), chiusura->rep1w->text()}),
                 (QStringList{u"18,00"_s, u"2,30"_s, u"2"_s, u"15,70"_s, u"-5,00"_s, u"15,70"_s}));
        msgs_.shown.clear();
        msgs_.answers = {Msg::AnswerYes};
        chiusura->Command4->click();
        QCOMPARE(prompts(), QStringList{u"Attenzione  !!  Sei sicuro di voler procedere alla chiusura Giornaliera ?"_s});
        // The sales report on the service's server: one copy of each title.
        QFile report(work.filePath(u"server/inbox/slsrpt.std.20260615100000.001.txt"_s));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString sent = QString::fromLatin1(report.readAll());
        QVERIFY2(sent.contains(u"LINE,PublicUniqueEAN,9788804668237,1,20260615"_s)
                     && sent.contains(u"LINE,PublicUniqueEAN,9788806219352,1,20260615"_s),
                 qPrintable(sent));
        // Archived after the demo's 901 to 903.
        QCOMPARE(value(u"SELECT COUNT(*) FROM ventet"_s).toInt(), 0);
        QCOMPARE(currencyFromVariant(value(u"SELECT totale FROM vente WHERE anno = 2026 AND numero = 904"_s)).format(u"0.00"),
                 u"15,70"_s);

        // "Statistica periodica per Editore" over the year: MONDADORI the
        // demo's 2 + 1 and today's 1, 48,00 at cover price, sold 24,00 +
        // 12,00 + 10,80 = 46,80, cost 4 x 8,40 = 33,60; BOMPIANI the school's
        // 14,00 less 10 % = 12,60, cost 9,80; FELTRINELLI today's 11,00 less
        // 10 % = 9,90, cost 7,70. The voucher is no publisher's.
        auto* editori = qobject_cast<Sta03*>(registry_->open(u"sta03"_s));
        QVERIFY(editori);
        editori->Command1->click();
        auto* perEditore = found<Sta03w>("sta03w");
        QVERIFY(perEditore);
        QCOMPARE(perEditore->model()->rowCount(), 3);
        // Publisher, copies, cover value, sold, discount %, cost, margin %.
        const auto editore = [&](int row) {
            const QStringList c = cells(perEditore->model(), row);
            return QStringList{c.value(0), c.value(3), c.value(4), c.value(6), c.value(7), c.value(8), c.value(9)};
        };
        QCOMPARE(editore(0), (QStringList{u"MONDADORI"_s, u"4"_s, u"48,00"_s, u"46,80"_s, u"2,50"_s, u"33,60"_s, u"28,21"_s}));
        QCOMPARE(editore(1), (QStringList{u"BOMPIANI"_s, u"1"_s, u"14,00"_s, u"12,60"_s, u"10,00"_s, u"9,80"_s, u"22,22"_s}));
        QCOMPARE(editore(2),
                 (QStringList{u"FELTRINELLI"_s, u"1"_s, u"11,00"_s, u"9,90"_s, u"10,00"_s, u"7,70"_s, u"22,22"_s}));
        // 73,00, 6 copies, 69,30 (5,07 % off), cost 51,10, margin 18,20 = 26,26 %.
        QStringList totali;
        for (int i = 1; i <= 6; ++i) totali << perEditore->mew.at(i)->text();
        QCOMPARE(totali, (QStringList{u"73,00"_s, u"6"_s, u"69,30"_s, u"5,07"_s, u"51,10"_s, u"26,26"_s}));

        // "Statistiche Distributori": MESSAGGERIE LIBRARIE EMILIANE
        // distributes MONDADORI and BOMPIANI (5 copies, 62,00, sold 59,40,
        // cost 43,40), DISTRIBUZIONE LIBRI NORD FELTRINELLI.
        auto* distributori = qobject_cast<Sta01*>(registry_->open(u"sta01"_s));
        QVERIFY(distributori);
        distributori->Command1->click();
        auto* perDistributore = found<Sta01w>("sta01w");
        QVERIFY(perDistributore);
        QCOMPARE(perDistributore->model()->rowCount(), 2);
        const auto distributore = [&](int row) {
            const QStringList c = cells(perDistributore->model(), row);
            return QStringList{c.value(0), c.value(1), c.value(2), c.value(4), c.value(5), c.value(6), c.value(7)};
        };
        QCOMPARE(distributore(0), (QStringList{u"MESSAGGERIE LIBRARIE EMILIANE"_s, u"5"_s, u"62,00"_s, u"59,40"_s,
                                               u"4,19"_s, u"43,40"_s, u"26,94"_s}));
        QCOMPARE(distributore(1), (QStringList{u"DISTRIBUZIONE LIBRI NORD"_s, u"1"_s, u"11,00"_s, u"9,90"_s, u"10,00"_s,
                                               u"7,70"_s, u"22,22"_s}));
        totali.clear();
        for (int i = 1; i <= 6; ++i) totali << perDistributore->mew.at(i - 1)->text();
        QCOMPARE(totali, (QStringList{u"73,00"_s, u"6"_s, u"69,30"_s, u"5,07"_s, u"51,10"_s, u"26,26"_s}));
        closeTheDay();
    }
};

QTEST_MAIN(TestShopRoads)
#include "tst_shoproads.moc"
