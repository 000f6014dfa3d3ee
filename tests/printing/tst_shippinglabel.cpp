// The shipping label and the invoice receipt read from the invoice, on both
// engines: the site or the customer as recipient, the amount as the terms
// say, the order number, the footer, golden recordings of the label; the
// receipt's command for each total, the one refused, and the four keys.

#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "printfixture.h"
#include "receiptvectors.h"
#include "printing/invoiceparty.h"
#include "printing/invoicereceipt.h"
#include "printing/shippinglabel.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// Plays the label into a RecordingDevice and returns the recording as text, one entry to a line.
// The default account and company name end up in the golden files through the footer, so changing
// them here means recording those files again.
QString record(const EtichettaSpedizione& e, const QString& conto = u"12345678"_s,
               const QString& societa = u"LIBRERIA DI PROVA"_s)
{
    RecordingDevice rec;
    Page page(rec);
    stampaEtichetta(page, e, conto, societa);
    page.endDoc();
    return rec.text();
}

// Returns what was drawn at exactly x, y, quotes included. The blank that ends the prefix keeps
// "text 5 30 " from matching an entry at 5, 300. An empty list means nothing was drawn there;
// comparing with a one-item list also catches a text drawn twice.
QStringList linesAt(const QString& all, int x, int y)
{
    QStringList out;
    const QString prefix = u"text %1 %2 "_s.arg(x).arg(y);
    for (const QString& l : all.split(u'\n'))
        if (l.startsWith(prefix)) out << l.mid(prefix.size());
    return out;
}

// The number comes first here, but FatturaStampata is filled as user, year, number, series. User
// and year are both qint16, so swapping them would still compile.
FatturaStampata chiave(qint32 numero, qint16 anno = 2026, qint16 codutente = 1, const QString& serie = u"FA"_s)
{
    return {codutente, anno, numero, serie};
}

} // namespace

class TestShippingLabel : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

    // A missing invoice gives a default label, so callers can pass the result straight to record;
    // the warning in the log tells that case from a wrong field.
    EtichettaSpedizione etichetta(qint32 numero)
    {
        const auto e = leggiEtichetta(db(), chiave(numero));
        if (!e) qWarning("no label for %d", numero);
        return e.value_or(EtichettaSpedizione());
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test function and each data row, so all of them start
        // from a new installation and can reuse invoice number 10.
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        try {
            fillPrintData(db());
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.fullText()));
        }
    }
    void cleanup() { inst_.reset(); }

    void siteIsTheRecipient()
    {
        storeInvoice(db(), 10, 2026, {{u"codsede"_s, 1}, {u"numord"_s, u"A-77"_s}});
        const QString all = record(etichetta(10));
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/etichetta_sede.txt"_s);
        QCOMPARE(linesAt(all, 65, 5), QStringList{u"\"SEDE DI VIA VERDI\""_s});
        // 65, 15 is where a customer's second name line goes; with a site as recipient it must
        // stay blank.
        QVERIFY(linesAt(all, 65, 15).isEmpty());
        QVERIFY(!all.contains(u"BIBLIOTECA"_s));
        QCOMPARE(linesAt(all, 55, 30), QStringList{u"\"VIA VERDI 7\""_s});
        QCOMPARE(linesAt(all, 165, 45), QStringList{u"\"40121\""_s});
        QCOMPARE(linesAt(all, 205, 75), QStringList{u"\"A-77\""_s});
        // The name alone is bold.
        const QStringList l = all.split(u'\n');
        // The entry just before a text is where its font is looked up. The comparison at 65, 5 has
        // already left the test if this text is missing, so indexOf finds it.
        QVERIFY(l[l.indexOf(u"text 65 5 \"SEDE DI VIA VERDI\""_s) - 1].contains(u"bold"_s));
        QVERIFY(!l[l.indexOf(u"text 5 30 \"Indirizzo:\""_s) - 1].contains(u"bold"_s));
    }

    // Both rows are held to the same golden file: a site number with no site behind it must give
    // the same label as site 0.
    void customerWithoutSite_data()
    {
        QTest::addColumn<int>("codsede");
        QTest::newRow("site 0") << 0;
        QTest::newRow("site the customer has not") << 5;
    }
    void customerWithoutSite()
    {
        QFETCH(int, codsede);
        storeInvoice(db(), 10, 2026, {{u"codsede"_s, codsede}});
        const QString all = record(etichetta(10));
        QUILLMAR_COMPARE_GOLDEN(all, u"printing/etichetta_cliente.txt"_s);
        QCOMPARE(linesAt(all, 65, 5), QStringList{u"\"BIBLIOTECA COMUNALE\""_s});
        QCOMPARE(linesAt(all, 65, 15), QStringList{u"\"SEZIONE RAGAZZI\""_s});
        QCOMPARE(linesAt(all, 55, 30), QStringList{u"\"PIAZZA GRANDE 1\""_s});
        // No order number: nothing after its caption.
        QVERIFY(linesAt(all, 205, 75).isEmpty());
    }

    // Of the values tried, "N" alone holds the amount back; a blank, "S" and NULL print it, even
    // at zero or below. The amount is grouped and given two decimals: 1234,50 prints as 1.234,50
    // and 0 as 0,00.
    void amountAsTheTermsSay_data()
    {
        QTest::addColumn<QVariant>("tiporata");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("N") << QVariant(u"N"_s) << u"1234,50"_s << QStringList();
        QTest::newRow("blank") << QVariant(u" "_s) << u"1234,50"_s << QStringList{u"\"€  1.234,50\""_s};
        QTest::newRow("S") << QVariant(u"S"_s) << u"20,80"_s << QStringList{u"\"€  20,80\""_s};
        QTest::newRow("none") << QVariant() << u"0"_s << QStringList{u"\"€  0,00\""_s};
        QTest::newRow("credit note") << QVariant() << u"-12"_s << QStringList{u"\"€  -12,00\""_s};
    }
    void amountAsTheTermsSay()
    {
        QFETCH(QVariant, tiporata);
        QFETCH(QString, totale);
        QFETCH(QStringList, printed);
        run(db(), u"UPDATE tabsca SET tiporata = :t WHERE tcod = 12"_s, {{u"t"_s, tiporata}});
        storeInvoice(db(), 10, 2026, {{u"totale"_s, QVariant::fromValue(*Currency::parse(totale))}});
        const QString all = record(etichetta(10));
        // The caption is expected in all rows, so an empty result at 55, 60 means that the amount
        // alone was left off.
        QCOMPARE(linesAt(all, 5, 60), QStringList{u"\"Importo:\""_s});
        QCOMPARE(linesAt(all, 55, 60), printed);
    }

    // The invoice's own terms come before the customer's.
    void invoiceTermsFirst()
    {
        // Terms 13 hold the amount back while terms 12 stay as seeded. Invoice 10 names 13 and
        // loses its amount; invoice 11 names none and keeps it. The amount is already absent from
        // the data read, before any printing.
        run(db(), u"UPDATE tabsca SET tiporata = 'N' WHERE tcod = 13"_s);
        storeInvoice(db(), 10, 2026, {{u"codpagamento"_s, 13}});
        QVERIFY(!etichetta(10).importo);
        storeInvoice(db(), 11, 2026);
        QVERIFY(etichetta(11).importo);
    }

    void footer()
    {
        storeInvoice(db(), 10, 2026);
        const QString all = record(etichetta(10), u"000123456"_s, u"LIBRERIA DI PROVA"_s);
        // The name is padded to 30 characters: 17 of text and 13 blanks. The account is handled as
        // text, so its leading zeros stay.
        QCOMPARE(linesAt(all, 45, 100),
                 QStringList{u"\"C/C Nr. 000123456 Intestato a: LIBRERIA DI PROVA             \""_s});
        const QStringList l = all.split(u'\n');
        QVERIFY(l[l.indexOf(u"text 45 100 "_s + linesAt(all, 45, 100).value(0)) - 1].contains(u" 8"_s));
        // A longer name is cut to its 30 characters.
        QCOMPARE(linesAt(record(etichetta(10), QString(), u"EDIZIONI E LIBRERIA DI PROVA SRL"_s), 45, 100),
                 QStringList{u"\"C/C Nr.  Intestato a: EDIZIONI E LIBRERIA DI PROVA S\""_s});
    }

    void invoiceNotFound()
    {
        storeInvoice(db(), 10, 2026);
        // The full key must match first; each miss below then changes one part of it: number,
        // year, user, series.
        QVERIFY(leggiEtichetta(db(), chiave(10)));
        QVERIFY(!leggiEtichetta(db(), chiave(9)));
        QVERIFY(!leggiEtichetta(db(), chiave(10, 2025)));
        QVERIFY(!leggiEtichetta(db(), chiave(10, 2026, 2)));
        QVERIFY(!leggiEtichetta(db(), chiave(10, 2026, 1, u"NC"_s)));
    }

    // The older window's party lookups for its page headers.
    void partyLookups()
    {
        run(db(), u"UPDATE clienti SET sconto = :s, codlis = '02' WHERE codcliente = 4"_s,
            {{u"s"_s, QVariant::fromValue(Currency::fromWhole(5))}});
        // The arguments are customer 4, site 1 and carrier 7. A name that is found comes padded to
        // 45 characters, hence the trimmed comparison, while an unknown customer's is empty.
        PartePrt10a p = anagr2(db(), 4, 1, 7);
        QVERIFY(p.trovata);
        QCOMPARE(p.nome.trimmed(), u"BIBLIOTECA COMUNALE"_s);
        QCOMPARE(p.nome.size(), 45);
        QCOMPARE(p.sconto, Currency::fromWhole(5));
        QCOMPARE(p.listino, std::optional<QString>(u"02"_s));
        QVERIFY(p.sede && p.sede->desede == u"SEDE DI VIA VERDI"_s);
        QVERIFY(p.vettore && p.vettore->dsctraspo == u"BARTOLINI"_s);
        // Site 0: none; an unknown customer: nothing found, the carrier still read.
        QVERIFY(!anagr2(db(), 4, 0, 7).sede);
        p = anagr2(db(), 99, 1, 7);
        QVERIFY(!p.trovata && p.nome.isEmpty() && !p.listino && !p.sede && p.vettore);

        run(db(), u"INSERT INTO sedi (codcliente, codsed, desede) VALUES (999999, 3, 'DEPOSITO DISTRIBUTORI')"_s);
        // The same number 4 gives another party here than in anagr2. The depot is stored under
        // codcliente 999999, and discount, price list and carrier stay unset although customer 4
        // has just been given the first two.
        p = anagrf(db(), 4);
        QVERIFY(p.trovata);
        QCOMPARE(p.nome.trimmed(), u"DISTRIBUZIONE NORD"_s);
        QCOMPARE(p.sconto, Currency());
        QVERIFY(!p.listino);
        QVERIFY(p.sede && p.sede->desede == u"DEPOSITO DISTRIBUTORI"_s);
        QVERIFY(!p.vettore);
    }

    void receiptCommand_data()
    {
        receiptVectors();
    }
    void receiptCommand()
    {
        QFETCH(QString, totale);
        QFETCH(QByteArray, bytes);
        storeInvoice(db(), 10, 2026, {{u"totale"_s, QVariant::fromValue(*Currency::parse(totale))}});
        const auto job = scontrinoFattura(db(), chiave(10));
        QVERIFY(job);
        QCOMPARE(job->bytes(), bytes);
        // A job comes back even for a refused total: it has either bytes or a refusal text, not
        // both and not neither.
        QCOMPARE(job->refusal.isEmpty(), !bytes.isEmpty());
    }

    void receiptTakesAllFourKeys()
    {
        // Two invoices share number 10 but differ in year and type, so ignoring either key would
        // pick the wrong one. Their totals tell them apart: 7 gives a command starting with 700, 8
        // one starting with 800.
        storeInvoice(db(), 10, 2025, {{u"totale"_s, QVariant::fromValue(Currency::fromWhole(7))}});
        storeInvoice(db(), 10, 2026, {{u"totale"_s, QVariant::fromValue(Currency::fromWhole(8))},
                                      {u"codtipdoc"_s, u"NC"_s}});
        QVERIFY(!scontrinoFattura(db(), chiave(10)));
        QCOMPARE(scontrinoFattura(db(), chiave(10, 2025))->bytes(), QByteArray("700H1R"));
        QCOMPARE(scontrinoFattura(db(), chiave(10, 2026, 1, u"NC"_s))->bytes(), QByteArray("800H1R"));
        QVERIFY(!scontrinoFattura(db(), chiave(10, 2025, 2)));
    }
};

QTEST_MAIN(TestShippingLabel)
#include "tst_shippinglabel.moc"
