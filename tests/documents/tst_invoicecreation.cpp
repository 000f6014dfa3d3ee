// The invoice-creation windows' logic on both engines: the goods totals of
// each source through the VAT summary, the transport charge's VAT, the boxes
// and customer checks of the main button in their order, the site box, and
// the receipt of one amount as the register receives it.

#include "fatturafixture.h"
#include "devices/cashregister.h"
#include "documents/invoicecreation.h"
#include "documents/invoiceconfirm.h"

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;

namespace {

Currency eur(const QString& text)
{
    return *Currency::parse(text);
}

} // namespace

class TestInvoiceCreation : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    Database& db() { return inst_->db(); }

    // One line of `table`: number 10 of 2026, company 1.
    void line(const QString& table, const QString& serie, int bns, const QString& totrig, const QString& iva,
              const QVariant& bflag1, const QVariant& bflag2 = QVariant(), int quantita = 1, int colli = 1,
              qint32 numero = 10)
    {
        const bool sale = table == u"venmot";
        QString sql = u"INSERT INTO %1 (codute, bannoc, bnumer, bns, totrig, iva, bflag1, bflag2, quantita, colli%2) "
                      "VALUES (1, 2026, :n, :b, :t, :i, :f1, :f2, :q, :c%3)"_s
                          .arg(table, sale ? QString() : u", codtipdoc"_s, sale ? QString() : u", :s"_s);
        QVariantMap v{{u"n"_s, numero}, {u"b"_s, bns}, {u"t"_s, eur(totrig).units()}, {u"i"_s, iva},
                      {u"f1"_s, bflag1}, {u"f2"_s, bflag2}, {u"q"_s, quantita}, {u"c"_s, colli}};
        if (!sale) v.insert(u"s"_s, serie);
        run(db(), sql, v);
    }
    // An invoice line as the editor writes it: price, quantity, amount.
    void invoiceLine(qint32 numero, const QString& serie, int bns, const QString& prezzo, int quantita,
                     const QString& iva, const QString& bflag1)
    {
        run(db(),
            u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, prezzo, quantita, colli, sconto, totrig, iva, "
            "bflag1, tipmov) VALUES (1, 2026, :n, :s, :b, :p, :q, :q, 0, :t, :i, :f, 'AR')"_s,
            {{u"n"_s, numero}, {u"s"_s, serie}, {u"b"_s, bns}, {u"p"_s, eur(prezzo).units()}, {u"q"_s, quantita},
             {u"t"_s, (eur(prezzo) * qint64(quantita)).units()}, {u"i"_s, iva}, {u"f"_s, bflag1}});
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"fatture"_s, [](Database& d) { fillInvoiceData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void goodsTotalsPerSource()
    {
        // A counter sale: a line without quantity is left out; a free copy's
        // VAT is charged, its amount is in no taxable total (as the invoice
        // made of it stores them); an empty kind is a sale; a line of 0 with
        // an unknown code reaches no summary.
        line(u"venmot"_s, {}, 1, u"100"_s, u"22"_s, u"V"_s);
        line(u"venmot"_s, {}, 2, u"50"_s, u"22"_s, u"V"_s, {}, 0);
        line(u"venmot"_s, {}, 3, u"20"_s, u"04"_s, u"O"_s);
        line(u"venmot"_s, {}, 4, u"10"_s, u"22"_s, QVariant());
        line(u"venmot"_s, {}, 5, u"0"_s, u"99"_s, u"V"_s);
        TotaliMerce t = caltot(db(), {FonteRighe::VenditaBanco, 1, 2026, 10, {}});
        QVERIFY(t.errore.isEmpty());
        QVERIFY(t.righe);
        QCOMPARE(t.imponibile, eur(u"110"_s));
        QCOMPARE(t.iva, eur(u"25"_s));   // 24,20 + 0,80

        // A delivery note: only its series, the lines its run invoices (open,
        // also without a quantity to invoice; a text row has no state).
        line(u"bolmo"_s, u"B1"_s, 1, u"100"_s, u"04"_s, u"V"_s, u"B"_s);
        line(u"bolmo"_s, u"B1"_s, 2, u"40"_s, u"04"_s, u"V"_s, u"F"_s);
        line(u"bolmo"_s, u"B1"_s, 3, u"30"_s, u"04"_s, u"V"_s, u"B"_s, 1, 0);
        line(u"bolmo"_s, u"B1"_s, 4, u"25"_s, u"22"_s, u"V"_s, QVariant());
        line(u"bolmo"_s, u"B4"_s, 1, u"999"_s, u"22"_s, u"V"_s, u"B"_s);
        t = caltot(db(), {FonteRighe::Bolla, 1, 2026, 10, u"B1"_s});
        QCOMPARE(t.imponibile, eur(u"130"_s));
        QCOMPARE(t.iva, eur(u"5,20"_s));

        // An invoice: as its editor totals it. 10,05 at 22% and a free copy of
        // 15,00 at 4%: 10,05 taxable, 2,21 + 0,60 VAT (the free copy's VAT
        // counts, its amount does not); a goods discount and the lines of
        // another series count nothing.
        invoiceLine(10, u"FA"_s, 1, u"10,05"_s, 1, u"22"_s, u"V"_s);
        invoiceLine(10, u"FA"_s, 2, u"15"_s, 1, u"04"_s, u"O"_s);
        invoiceLine(10, u"FA"_s, 3, u"5"_s, 1, u"22"_s, u"S"_s);
        invoiceLine(10, u"FB"_s, 1, u"70"_s, 1, u"22"_s, u"V"_s);
        t = caltot(db(), {FonteRighe::Fattura, 1, 2026, 10, u"FA"_s});
        QVERIFY(t.errore.isEmpty());
        QCOMPARE(t.imponibile, eur(u"10,05"_s));
        QCOMPARE(t.iva, eur(u"2,81"_s));
        QCOMPARE(t.ivaBolli, Currency());
        // With a stamp duty of 2,01 at 22%: its VAT apart, to the cent (0,4422).
        t = caltot(db(), {FonteRighe::Fattura, 1, 2026, 10, u"FA"_s, eur(u"2,01"_s), u"22"_s});
        QCOMPARE(t.iva, eur(u"2,81"_s));
        QCOMPARE(t.ivaBolli, eur(u"0,44"_s));

        // No lines: nothing to show.
        t = caltot(db(), {FonteRighe::Fattura, 1, 2026, 11, u"FA"_s});
        QVERIFY(!t.righe);
        QCOMPARE(t.imponibile, Currency());
    }

    // The boxes show two decimals and the totals are their sums: every part
    // comes to the cent, a half cent to the even cent.
    void goodsTotalsToTheCent()
    {
        line(u"venmot"_s, {}, 1, u"10,05"_s, u"22"_s, u"V"_s);     // 2,211 of VAT
        line(u"venmot"_s, {}, 2, u"0,0025"_s, u"50"_s, u"V"_s);
        TotaliMerce t = caltot(db(), {FonteRighe::VenditaBanco, 1, 2026, 10, {}});
        QCOMPARE(t.imponibile, eur(u"10,05"_s));   // 10,0525
        QCOMPARE(t.iva, eur(u"2,21"_s));
        line(u"bolmo"_s, u"B1"_s, 1, u"0,125"_s, u"50"_s, u"V"_s, u"B"_s);
        line(u"bolmo"_s, u"B1"_s, 2, u"0,25"_s, u"10"_s, u"V"_s, u"B"_s);   // 0,025 of VAT
        t = caltot(db(), {FonteRighe::Bolla, 1, 2026, 10, u"B1"_s});
        QCOMPARE(t.imponibile, eur(u"0,37"_s));   // 0,12 + 0,25: each line to the cent
        QCOMPARE(t.iva, eur(u"0,02"_s));
        const Riquadro r{t.imponibile, t.iva, eur(u"10"_s), ivaSpese(db(), u"22"_s, eur(u"10"_s)), eur(u"2"_s)};
        QCOMPARE(r.totale(), eur(u"14,59"_s));
    }

    void refusedLineTotalsNothing()
    {
        line(u"fatmo"_s, u"FA"_s, 1, u"10"_s, u"04"_s, u"V"_s);
        line(u"fatmo"_s, u"FA"_s, 2, u"5"_s, u"99"_s, u"V"_s);
        const TotaliMerce t = caltot(db(), {FonteRighe::Fattura, 1, 2026, 10, u"FA"_s});
        QCOMPARE(t.errore, CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"99"));
        QCOMPARE(t.imponibile, Currency());
        QCOMPARE(t.iva, Currency());
    }

    void transportVat_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("vat");
        QTest::newRow("10 at 22") << u"22"_s << u"10"_s << u"2,20"_s;
        QTest::newRow("half cent to even, down") << u"10"_s << u"0,25"_s << u"0,02"_s;
        QTest::newRow("half cent to even, up") << u"10"_s << u"0,35"_s << u"0,04"_s;
        QTest::newRow("just above a half cent") << u"04"_s << u"0,1251"_s << u"0,01"_s;
        QTest::newRow("negative charge") << u"10"_s << u"-0,35"_s << u"-0,04"_s;
        QTest::newRow("no code") << u"  "_s << u"10"_s << u"0"_s;
        QTest::newRow("code without a rate") << u"33"_s << u"10"_s << u"0"_s;
        QTest::newRow("no charge") << u"22"_s << u"0"_s << u"0"_s;
    }
    void transportVat()
    {
        QFETCH(QString, code);
        QFETCH(QString, charge);
        QFETCH(QString, vat);
        QCOMPARE(ivaSpese(db(), code, eur(charge)), eur(vat));
    }

    void totalsBox()
    {
        Riquadro r{eur(u"100"_s), eur(u"22"_s), eur(u"10"_s), eur(u"2,20"_s), eur(u"2"_s)};
        QCOMPARE(r.totiva(), eur(u"24,20"_s));
        // The stamp duty is part of the invoice's total.
        QCOMPARE(r.totale(), eur(u"136,20"_s));
    }

    void boxes_data()
    {
        QTest::addColumn<QStringList>("typed");   // data1w data2w datascow colliw pesow spesew scontrinow
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("message");
        const QStringList ok{u"15/06/2026"_s, u""_s, u""_s, u"3"_s, u"2,5"_s, u"10,00"_s, u"12"_s};
        auto with = [&](int i, const QString& text) {
            QStringList l = ok;
            l[i] = text;
            return l;
        };
        QTest::newRow("all good") << ok << QString() << QString();
        QTest::newRow("no invoice date") << with(0, u"  "_s) << u"data1w"_s << kDataMancante;
        QTest::newRow("invoice date no date") << with(0, u"31/02/2026"_s) << u"data1w"_s << kDataErrata;
        QTest::newRow("dispatch date no date") << with(1, u"xx"_s) << u"data2w"_s << kDataErrata;
        QTest::newRow("receipt date no date") << with(2, u"32/1/26"_s) << u"datascow"_s << kDataErrata;
        QTest::newRow("parcels") << with(3, u"3a"_s) << u"colliw"_s << kNonNumerico.arg(u"Nr.Colli"_s);
        QTest::newRow("weight") << with(4, u"due"_s) << u"pesow"_s << kNonNumerico.arg(u"Peso(Kg)"_s);
        QTest::newRow("charge") << with(5, u"10,x"_s) << u"spesew"_s << kNonNumerico.arg(u"Spese Trasporto"_s);
        QTest::newRow("receipt number") << with(6, u"12b"_s) << u"scontrinow"_s << kNonNumerico.arg(u"Scontrino Nr."_s);
        // The first box wrong is named, in the order of the checks.
        QStringList two = with(1, u"xx"_s);
        two[4] = u"due"_s;
        QTest::newRow("two wrong") << two << u"data2w"_s << kDataErrata;
    }
    void boxes()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, column);
        QFETCH(QString, message);
        const Caselle c{typed[0], typed[1], typed[2], typed[3], typed[4], typed[5], typed[6]};
        const LetturaCaselle l = leggiCaselle(c, kOggi);
        QCOMPARE(l.refusal.has_value(), !column.isEmpty());
        if (l.refusal) {
            QCOMPARE(l.refusal->column, column);
            QCOMPARE(l.refusal->message, message);
        }
    }

    void emptyBoxesRead()
    {
        const LetturaCaselle l = leggiCaselle({u"15/6/26"_s, {}, {}, {}, {}, {}, {}}, kOggi);
        QVERIFY(!l.refusal);
        QCOMPARE(l.letti.dataor, QDate(2026, 6, 15));
        QVERIFY(l.letti.dataus.isNull());
        QVERIFY(l.letti.datasco.isNull());
        QCOMPARE(l.letti.colli, 0);
        QCOMPARE(l.letti.spese, Currency());
        QCOMPARE(l.letti.scontrino, u"0"_s);
    }

    void customerChecks_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("codfis");
        QTest::addColumn<QString>("citta");
        QTest::addColumn<QString>("cap");
        QTest::addColumn<QString>("message");
        QTest::newRow("complete") << u"Via Roma 1"_s << u"01234567890"_s << u""_s << u"Roma"_s << u"00100"_s << QString();
        QTest::newRow("tax code only") << u"Via Roma 1"_s << u""_s << u"RSSMRA80A01H501U"_s << u"Roma"_s << u"00100"_s
                                       << QString();
        QTest::newRow("no address first") << u""_s << u""_s << u""_s << u""_s << u""_s << kIndirizzo;
        QTest::newRow("neither VAT number nor tax code") << u"Via Roma 1"_s << u""_s << u""_s << u""_s << u""_s
                                                         << kPartitaIva;
        QTest::newRow("no town") << u"Via Roma 1"_s << u"01234567890"_s << u""_s << u""_s << u""_s << kCitta;
        QTest::newRow("no postcode") << u"Via Roma 1"_s << u"01234567890"_s << u""_s << u"Roma"_s << u""_s << kCap;
    }
    void customerChecks()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, piva);
        QFETCH(QString, codfis);
        QFETCH(QString, citta);
        QFETCH(QString, cap);
        QFETCH(QString, message);
        run(db(), u"UPDATE clienti SET indirizzo = :i, piva = :p, codfis = :f, citta = :c, cap = :k WHERE codcliente = 2"_s,
            {{u"i"_s, indirizzo}, {u"p"_s, piva}, {u"f"_s, codfis}, {u"c"_s, citta}, {u"k"_s, cap}});
        const auto r = controllaCliente(db(), 2);
        QCOMPARE(r ? r->message : QString(), message);
    }

    void customerMissingOrNone()
    {
        QCOMPARE(controllaCliente(db(), 0)->message, kClienteNullo);
        QCOMPARE(controllaCliente(db(), 0)->style, int(Msg::Information));
        // A customer not stored passes; one stored with empty fields (Null) does not.
        QVERIFY(!controllaCliente(db(), 777));
        QCOMPARE(controllaCliente(db(), 3)->message, kIndirizzo);
        QCOMPARE(controllaCliente(db(), 3)->style, int(Msg::Critical));
    }

    void siteBox()
    {
        run(db(), u"INSERT INTO sedi (codcliente, codsed, desede, indirizzo, cap, citta, provincia) "
                  "VALUES (2, 3, 'MAGAZZINO NORD', 'Via Po 2', '20100', 'Milano', 'MI')"_s);
        SceltaSede s = confermaSede(db(), 2, u"3"_s);
        QVERIFY(!s.refusal);
        QCOMPARE(s.sede.desede, u"MAGAZZINO NORD"_s);
        QCOMPARE(s.sede.provincia, u"MI"_s);
        for (const QString& none : {u""_s, u"0"_s, u"  "_s}) {
            s = confermaSede(db(), 2, none);
            QVERIFY(!s.refusal);
            QCOMPARE(s.sede.codsed, qint16(0));
        }
        // Another customer's site and an unknown code are refused alike.
        for (const QString& unknown : {u"4"_s, u"3x"_s}) {
            s = confermaSede(db(), 2, unknown);
            QVERIFY(s.refusal);
            QCOMPARE(s.refusal->message, kSedeInesistente);
        }
        QVERIFY(confermaSede(db(), 3, u"3"_s).refusal);
    }

    void combosAndTexts()
    {
        const QList<MasterItem> porti = voci(db(), Combo::Porto);
        QCOMPARE(porti.size(), 2);
        QCOMPARE(porti.first().name, u"Porto Assegnato"_s);   // by description
        QCOMPARE(descrizione(db(), Combo::Causale, 1).value_or(QString()), u"Vendita"_s);
        QVERIFY(!descrizione(db(), Combo::Aspetto, 9));
        QCOMPARE(descrizione(db(), Combo::Pagamento, 12).value_or(QString()), u"Contanti"_s);
        QVERIFY(!importoPorto(db(), 0));   // a term without a charge
        run(db(), u"UPDATE porto SET importo = :i WHERE codpor = 1"_s, {{u"i"_s, eur(u"7,50"_s).units()}});
        QCOMPARE(importoPorto(db(), 1).value_or(Currency()), eur(u"7,50"_s));
        QVERIFY(!importoPorto(db(), 5));
        QCOMPARE(testoTrasporto(u"Porto"_s), u"Porto"_s.leftJustified(25));
        QCOMPARE(testoTrasporto(QString(30, u'x')), QString(25, u'x'));
    }

    // "Conferma" stores the totals the invoice's lines make, worked out by the
    // editor's routine with the charge and stamp duty confirmed; whatever
    // the window worked out is not taken.
    void confirmationRun()
    {
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, fl1ts, gxml, "
                  "totale) VALUES (1, 2026, 4, 'FA', 'FATTIMM', '2026-06-10', 4, 'F', ' ', 999)"_s);
        invoiceLine(4, u"FA"_s, 1, u"10,05"_s, 1, u"22"_s, u"V"_s);
        invoiceLine(4, u"FA"_s, 2, u"15"_s, 1, u"04"_s, u"O"_s);
        invoiceLine(4, u"FA"_s, 3, u"80"_s, 1, u"50"_s, u"V"_s);   // exempt: the invoice owes the stamp duty
        Documents::ConfermaFattura::Conferma c;
        c.rif = fattura(4);
        c.dati.dataor = QDate(2026, 6, 12);
        c.dati.porto = QString(30, u'p');
        c.dati.spese = eur(u"10"_s);
        c.dati.ivaspe = u"22"_s;
        c.dati.bolli = eur(u"2"_s);
        c.iva_bolli = u"22"_s;
        c.dati.tras = false;
        auto field = [&](const QString& column) {
            return scalar(db(), u"SELECT %1 FROM fatte WHERE numero = 4"_s.arg(column));
        };
        auto money = [&](const QString& column) { return currencyFromVariant(field(column)); };
        // Open: everything written. Goods 10,05 + 80 exempt; VAT 2,21 + the
        // free copy's 0,60 + the stamp duty's 0,44 + the charge's 2,20 = 5,45;
        // total 90,05 + 5,45 + 2 + 10 = 107,50.
        Documents::ConfermaFattura::EsitoConferma e = Documents::ConfermaFattura::conferma(db(), c);
        QVERIFY(!e.refusal);
        QCOMPARE(e.esito, Documents::ConfermaFattura::Esito::Confermata);
        QCOMPARE(money(u"totimp"_s), eur(u"90,05"_s));
        QCOMPARE(money(u"totiva"_s), eur(u"5,45"_s));
        QCOMPARE(money(u"totale"_s), eur(u"107,50"_s));
        QCOMPARE(money(u"spese"_s), eur(u"10"_s));
        QCOMPARE(money(u"imspes"_s), eur(u"2,20"_s));
        QCOMPARE(money(u"bolli"_s), eur(u"2"_s));
        QCOMPARE(money(u"imsbol"_s), eur(u"0,44"_s));
        QCOMPARE(money(u"imp01"_s), eur(u"10,05"_s));
        QCOMPARE(money(u"ims01"_s), eur(u"2,21"_s));
        QCOMPARE(money(u"impom1"_s), eur(u"15"_s));
        QCOMPARE(money(u"imsm1"_s), eur(u"0,60"_s));
        // ... the figures the editor stores for the same invoice.
        const Documents::Fatture::EsitoTotali editor = Documents::Fatture::caltot(db(), c.rif, u"2"_s, u"22"_s, false);
        QCOMPARE(editor.totali.totale, money(u"totale"_s));
        QCOMPARE(editor.totali.imposta, money(u"totiva"_s));
        QCOMPARE(field(u"porto"_s).toString(), QString(25, u'p'));
        QCOMPARE(field(u"scontrino"_s).toString(), u"0"_s);
        QCOMPARE(field(u"annofa"_s).toInt(), 2026);
        QCOMPARE(field(u"trxsta"_s).toString().trimmed(), u"N"_s);
        QVERIFY(field(u"dataus"_s).isNull());

        // Closed on another workstation since the window read it: only the
        // print-centre mark changes, the accounting mark and totals stay.
        run(db(), u"UPDATE fatte SET fl1ts = 'T' WHERE numero = 4"_s);
        c.dati.tras = true;
        c.dati.spese = eur(u"50"_s);
        e = Documents::ConfermaFattura::conferma(db(), c);
        QCOMPARE(e.esito, Documents::ConfermaFattura::Esito::SoloCentroStampa);
        QCOMPARE(field(u"fl1ts"_s).toString(), u"T"_s);
        QCOMPARE(field(u"trxsta"_s).toString().trimmed(), u"S"_s);
        QCOMPARE(money(u"totale"_s), eur(u"107,50"_s));
        QCOMPARE(money(u"spese"_s), eur(u"10"_s));

        // Not there: refused, nothing written.
        c.rif = fattura(5);
        e = Documents::ConfermaFattura::conferma(db(), c);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kFatturaInesistente);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
    }

    // An invoice that owes no stamp duty (goods with VAT only) is charged
    // none, whatever the window hands.
    void confirmationChargesNoStampDutyNotOwed()
    {
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, fl1ts, gxml) "
                  "VALUES (1, 2026, 4, 'FA', 'FATTIMM', '2026-06-10', 4, 'F', ' ')"_s);
        invoiceLine(4, u"FA"_s, 1, u"100"_s, 1, u"04"_s, u"V"_s);
        Documents::ConfermaFattura::Conferma c;
        c.rif = fattura(4);
        c.dati.dataor = QDate(2026, 6, 12);
        c.dati.bolli = eur(u"2"_s);
        c.iva_bolli = u"22"_s;
        QVERIFY(!Documents::ConfermaFattura::conferma(db(), c).refusal);
        QCOMPARE(currencyFromVariant(scalar(db(), u"SELECT bolli FROM fatte WHERE numero = 4"_s)), Currency());
        QCOMPARE(currencyFromVariant(scalar(db(), u"SELECT imsbol FROM fatte WHERE numero = 4"_s)), Currency());
        QCOMPARE(currencyFromVariant(scalar(db(), u"SELECT totale FROM fatte WHERE numero = 4"_s)), eur(u"104"_s));
    }

    // A line whose VAT code the summary cannot take: the invoice cannot be
    // totalled, so nothing of the confirmation is written.
    void confirmationRefusedByALine()
    {
        run(db(), u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, fl1ts, gxml) "
                  "VALUES (1, 2026, 4, 'FA', 'FATTIMM', '2026-06-10', 4, 'F', ' ')"_s);
        invoiceLine(4, u"FA"_s, 1, u"10"_s, 1, u"99"_s, u"V"_s);
        Documents::ConfermaFattura::Conferma c;
        c.rif = fattura(4);
        c.dati.dataor = QDate(2026, 6, 12);
        c.dati.spese = eur(u"10"_s);
        const Documents::ConfermaFattura::EsitoConferma e = Documents::ConfermaFattura::conferma(db(), c);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"99"));
        QVERIFY(scalar(db(), u"SELECT spese FROM fatte WHERE numero = 4"_s).isNull());
        QVERIFY(scalar(db(), u"SELECT trxsta FROM fatte WHERE numero = 4"_s).isNull());
        QVERIFY(scalar(db(), u"SELECT totale FROM fatte WHERE numero = 4"_s).isNull());
    }

    // The stamp duty proposed: the invoice's own, else the customer's.
    void stampDutyProposed_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("customerPays");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("the invoice's kept") << u"1,50"_s << true << u"1,50"_s;
        QTest::newRow("none: the customer's") << u"0"_s << true << u"2"_s;
        QTest::newRow("none, customer without") << u"0"_s << false << u"0"_s;
        QTest::newRow("the invoice's, customer without") << u"3"_s << false << u"3"_s;
    }
    void stampDutyProposed()
    {
        QFETCH(QString, stored);
        QFETCH(bool, customerPays);
        QFETCH(QString, proposed);
        Documents::ConfermaFattura::Scheda s;
        s.bolli = eur(stored);
        ClienteFattura cliente;
        cliente.trovato = true;
        cliente.bolli = customerPays;
        cliente.impbol = eur(u"2"_s);
        QCOMPARE(Documents::ConfermaFattura::bolliProposti(s, cliente), eur(proposed));
    }

    void receiptCommands_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("25,00") << u"25,00"_s << QStringList{u"2500H1R"_s, u"1T"_s};
        QTest::newRow("-7,50") << u"-7,50"_s << QStringList{u"9M750H1R"_s, u"1T"_s};
        QTest::newRow("0,00") << u"0,00"_s << QStringList{u"000H1R"_s, u"1T"_s};
        QTest::newRow("0,50") << u"0,50"_s << QStringList{u"050H1R"_s, u"1T"_s};
        QTest::newRow("999.999,99") << u"999.999,99"_s << QStringList{u"99999999H1R"_s, u"1T"_s};
        QTest::newRow("1.000.000,00 refused") << u"1.000.000,00"_s << QStringList();
    }
    void receiptCommands()
    {
        QFETCH(QString, total);
        QFETCH(QStringList, commands);
        const RegisterJob job = scontrinoFattura(eur(total));
        QCOMPARE(job.commands, commands);
        QCOMPARE(job.refusal.isEmpty(), !commands.isEmpty());
    }

    void receiptSentOrRefused()
    {
        auto line = std::make_unique<MemorySerialLine>();
        MemorySerialLine* mem = line.get();
        CashRegister reg(std::move(line));
        reg.setPortName(u"/dev/ttyS0"_s);
        QCOMPARE(inviaScontrino(reg, eur(u"25"_s)), QString());
        QCOMPARE(mem->written(), QByteArray("2500H1R1T"));
        mem->clearWritten();
        // Too long for the field: refused before the port is even opened.
        const int opens = mem->opens();
        QCOMPARE(inviaScontrino(reg, eur(u"1000000"_s)), kScontrinoFuoriCampo);
        QCOMPARE(mem->opens(), opens);
        QCOMPARE(mem->written(), QByteArray());
        // A port that does not open, a write that fails: said, not silent.
        mem->setOpenFailure(SerialStatus::NotFound);
        QVERIFY(!inviaScontrino(reg, eur(u"25"_s)).isEmpty());
        mem->setOpenFailure(SerialStatus::Ok);
        mem->failWriteAfter(1);
        QVERIFY(!inviaScontrino(reg, eur(u"25"_s)).isEmpty());
        QCOMPARE(mem->written(), QByteArray("2500H1R"));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceCreation)
#include "tst_invoicecreation.moc"
