// Column-sheet documents on both engines: the column map, the column totals,
// the invoice lines with their prices, last prices and stock.

#include "columnsheetfixture.h"
#include "db/transaction.h"
#include "documents/columnsheet.h"
#include "exchange/fatturapa.h"
#include "fatturaxml.h"
#include "workstations.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Documents::DdC;

namespace {

// Takes the amount with a decimal comma, as "7,20". The result of the parse is dereferenced
// unchecked, so the text must be a valid amount.
Currency eur(const char* text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

} // namespace

// Checks how a column-sheet document becomes an invoice, from the column map and totals up to the
// whole run. The smaller tests call mappaColonne, totaliColonne, prezzoTitolo or the line step in
// righe(); the others call elabora with the request built by richiesta() and read the tables back.
// Document 12 of 2026 is the one invoiced throughout, and rigaDdc gives it its lines before each
// run. The tests share no data: init() makes a new installation for each and cleanup() drops it.
class TestColumnSheet : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    // Fixed, so that whatever a run dates from the clock is the same on each execution.
    FixedClock clock_{kOggi};
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }
    void mappa(const QList<std::pair<int, QString>>& rows)
    {
        // The map is replaced whole, so columns left from the filling cannot mix with those of the
        // test.
        run(db(), u"DELETE FROM ddctab"_s);
        for (const auto& [colonna, articolo] : rows)
            run(db(), u"INSERT INTO ddctab (colonna, articolo) VALUES (:c, :a)"_s, {{u"c"_s, colonna}, {u"a"_s, articolo}});
    }
    // The line step for document 12 as invoice 50 of FA, dated today.
    std::optional<Refusal> righe(QList<RigaImporto>& c, bool magazzino = true)
    {
        RigheFattura f;
        f.codutente = 1;
        f.anno = 2026;
        f.numero = 50;
        f.serie = u"FA"_s;
        f.data = kOggi;
        f.cliente = 2;
        f.codlis = u"01"_s;
        f.documento = 12;
        f.dataDocumento = kDataDdc;
        // Decides whether the lines move stock; noStockWhenTypeMovesNone passes false to see the
        // quantities stay put.
        f.tipo.flag_magazzino = magazzino;
        // The commit comes only after scriviRighe has returned without a refusal. A refusal from
        // either step leaves the transaction uncommitted, which is why refusedTitles can expect no
        // invoice line at all.
        Transaction t(db());
        AggiornaMagazzino stock(db(), clock_);
        const Totali tot = totaliColonne(db(), 1, 2026, 12);
        const Titoli tit = mappaColonne(db());
        // The titles are checked before the writer is built, so a title missing from the catalogue
        // stops the step ahead of its first line.
        if (auto r = controllaTitoli(db(), tit, tot)) return r;
        Documents::InvoiceRun::InvoiceWriter writer(db());
        auto r = scriviRighe(db(), writer, stock, AliquoteIva::carica(db()), c, f, tit, tot);
        if (!r) t.commit();
        return r;
    }
    Richiesta richiesta(qint32 numero)
    {
        // The request carries a bill-to code, 4, but no customer: customer 2 in the finished
        // header does not come from here. Charges and stamp duty are left unset, for the tests
        // that need them to add.
        Richiesta r;
        r.codutente = 1;
        r.anno = 2026;
        r.numero = numero;
        r.documento = 12;
        r.cod_tipo_doc = u"FATTIMM"_s;
        r.dataor = kOggi;
        r.oraus = u"10:30"_s;
        r.colli = 2;
        r.peso = 1.5;
        // The VAT code applied to the charges: with spese at 10,00 it gives the 2,20 that
        // headerAndTotals expects.
        r.iva_trasporto = u"22"_s;
        r.causa = u"Vendita"_s;
        r.porto = u"Franco"_s;
        r.aspetto = u"A vista"_s;
        r.acura = u"Mittente"_s;
        r.note = u"NOTA"_s;
        r.codfat = 4;
        return r;
    }
    // A missing counter row reads as 0 here, the same as a counter standing at 0; refusedRuns
    // counts the rows as well to tell the two apart.
    qint64 counter() { return value(u"SELECT ultnum FROM numeri WHERE codutente = 1 AND anno = 2026 AND tipo = 'FA'"_s).toLongLong(); }
    QVariant header(const QString& field, qint32 numero)
    {
        // A column name cannot be a bound parameter, so it goes into the text of the statement,
        // while the number is bound. The year is fixed at 2026, which keeps the 2025 invoice of
        // numbering() out of the result.
        return value(u"SELECT %1 FROM fatte WHERE numero = :n AND anno = 2026"_s.arg(field), {{u"n"_s, numero}});
    }
    // What a refused run must leave as it was.
    QString written()
    {
        // Headers, lines, last prices, the counter and the document's flag in one string, so a
        // single comparison catches a run that was refused halfway through its writes. Stock is
        // not among them.
        return u"%1 %2 %3 %4 [%5]"_s.arg(value(u"SELECT COUNT(*) FROM fatte"_s).toInt())
            .arg(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt())
            .arg(value(u"SELECT COUNT(*) FROM ultprezzo"_s).toInt())
            .arg(counter())
            .arg(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString());
    }
    // The invoice lines as "bns:code:quantity:price:amount".
    QStringList lines()
    {
        // Ordered by line number, so a test compares positions as well as contents. The gaps
        // matter: a title's line number is its column plus one, and an empty column leaves its
        // number unused.
        QStringList out;
        Query q = run(db(), u"SELECT bns, articoli, quantita, prezzo, totrig FROM fatmo ORDER BY bns"_s);
        while (q.next())
            out.append(u"%1:%2:%3:%4:%5"_s.arg(q.integer(u"bns"_s))
                           .arg(q.text(u"articoli"_s).trimmed())
                           .arg(q.integer(u"quantita"_s))
                           .arg(q.currency(u"prezzo"_s).format(u"0.00"))
                           .arg(q.currency(u"totrig"_s).format(u"0.00")));
        return out;
    }

private slots:
    void init()
    {
        // Filled once, on a template every test copies.
        inst_ = std::make_unique<TestInstallation>(
            App::companySchema(), TestInstallation::Filling::ofData(u"fogli colonna"_s, [](Database& d) { fillColumnSheetData(d); }));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void map_data()
    {
        QTest::addColumn<QList<int>>("colonne");
        QTest::addColumn<QStringList>("attesi");
        // Rows are written in the order of the list, so each case arrives unsorted and the
        // ascending order has to come from the reading.
        QTest::newRow("5, 1, 3 -> 1, 3, 5") << QList<int>{5, 1, 3} << QStringList{u"T1"_s, u"T3"_s, u"T5"_s};
        // Column numbers rank the titles and are not positions: 10, 20 and 30 fill the first three
        // places.
        QTest::newRow("10, 20, 30") << QList<int>{30, 10, 20} << QStringList{u"T10"_s, u"T20"_s, u"T30"_s};
        QList<int> eleven;
        QStringList nine;
        // Written from 11 down to 1, so taking the first nine rows as stored would give T11 to T3
        // in place of T1 to T9.
        for (int c = 11; c >= 1; --c) eleven.append(c);
        for (int c = 1; c <= 9; ++c) nine.append(u"T%1"_s.arg(c));
        QTest::newRow("eleven rows -> first nine") << eleven << nine;
    }
    void map()
    {
        QFETCH(QList<int>, colonne);
        QFETCH(QStringList, attesi);
        QList<std::pair<int, QString>> rows;
        for (int c : colonne) rows.append({c, u"T%1"_s.arg(c)});
        mappa(rows);
        const Titoli t = mappaColonne(db());
        for (int k = 0; k < Colonne; ++k) {
            // Past the mapped titles the places must be blank, not left with old text. The used
            // ones are padded to 15 characters, hence the trim before the comparison and the
            // separate check of the width.
            QCOMPARE(t[k].trimmed(), k < attesi.size() ? attesi.at(k) : QString());
            if (k < attesi.size()) QCOMPARE(t[k].size(), 15);
        }
    }

    void totals()
    {
        // Column 1 adds up to 3 + 2 = 5 and column 8 to -2 + 1 = -1, so a negative total is kept
        // as it is. The value after the list feeds the ninth total: 4 + 4 = 8, with the two Null
        // ones counting as nothing.
        rigaDdc(db(), 1, {3, 0, 5, 0, 0, 0, 0, -2}, QVariant());
        rigaDdc(db(), 2, {2, 0, 0, 0, 0, 0, 0, 1}, 4);
        rigaDdc(db(), 3, {0, 0, 0}, QVariant());
        rigaDdc(db(), 4, {0, 0, 0}, 4);
        // Same company and year, another document number: if the lines were not filtered by
        // document, column 1 would come to 105.
        rigaDdc(db(), 1, {100}, 100, 13);   // another document
        const Totali t = totaliColonne(db(), 1, 2026, 12);
        QCOMPARE(t[0], 5);
        QCOMPARE(t[1], 0);
        QCOMPARE(t[2], 5);
        QCOMPARE(t[7], -1);
        QCOMPARE(t[8], 8);
        // No lines: nothing in any column.
        const Totali none = totaliColonne(db(), 1, 2026, 99);
        for (qint64 v : none) QCOMPARE(v, 0);
    }

    void referenceText()
    {
        // Two blanks stand on either side of "Del"; the electronic invoice repeats this text, so
        // its spacing shows there too.
        QCOMPARE(rigaRiferimento(12, QDate(2010, 3, 15)), u"Rif. DdC N° 12  Del  15/03/2010"_s);
    }

    void linesFromColumns()
    {
        // The two lines give column totals 5, 0 and 5, and the invoice has one line for each
        // column with copies, not one for each line of the document.
        rigaDdc(db(), 1, {3, 0, 5});
        rigaDdc(db(), 2, {2, 0, 0});
        // Read before the run, so the stock check below measures the movement and does not depend
        // on the filling.
        const qint64 gia = value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong();
        const AliquoteIva aliquote = AliquoteIva::carica(db());
        QList<RigaImporto> c;
        QVERIFY(!righe(c));
        // Reference at 1, column 1 at 2, column 3 at 4 (C from its cost), none for column 2.
        QCOMPARE(lines(), (QStringList{u"1::0:0,00:0,00"_s, u"2:9788804668237:5:15,00:75,00"_s,
                                       u"4:9788800000001:5:7,20:36,00"_s}));
        QCOMPARE(value(u"SELECT descrizione FROM fatmo WHERE bns = 1"_s).toString(), u"Rif. DdC N° 12  Del  15/03/2026"_s);
        QCOMPARE(value(u"SELECT numbo FROM fatmo WHERE bns = 4"_s).toInt(), 12);
        QCOMPARE(value(u"SELECT databo FROM fatmo WHERE bns = 4"_s).toDate(), kDataDdc);
        QCOMPARE(value(u"SELECT eanrig FROM fatmo WHERE bns = 2"_s).toString(), kTitoloA);
        QCOMPARE(value(u"SELECT desgru FROM fatmo WHERE bns = 4"_s).toString(), u"NARRATIVA"_s);
        // Stock moves for the title with an EAN only.
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), gia - 5);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloC}}).toLongLong(), 10);
        // The customer's last prices.
        QCOMPARE(currencyFromVariant(value(u"SELECT prezzo FROM ultprezzo WHERE codcli = 2 AND articoli = :c"_s,
                                           {{u"c"_s, kTitoloC}})),
                 eur("7,20"));
        // The summary: 75,00 + 36,00 at 4%.
        const FigureDocumento figure = figureDocumento(aliquote, c);
        QCOMPARE(figure.vendite[0].codice, u"04"_s);
        QCOMPARE(figure.vendite[0].imponibile, eur("111"));
    }

    void noStockWhenTypeMovesNone()
    {
        // The line still sells two copies; with the flag off the title must stay at the 10 it was
        // filled with.
        rigaDdc(db(), 1, {2});
        QList<RigaImporto> c;
        QVERIFY(!righe(c, false));
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), 10);
    }

    // Prices are stored in ten-thousandths, so 125000 is 12,50. The cases walk the order of
    // choice: a last price other than 0, then the list row, then the cost. A list row wins even at
    // 0, as the last case shows: what leads to the cost is the row's absence, not its value.
    void pricing_data()
    {
        QTest::addColumn<QVariant>("ultimo");
        QTest::addColumn<QVariant>("listino");
        QTest::addColumn<QString>("cofart");
        QTest::addColumn<QString>("prezzo");
        // The three sources differ, 12,50 against 15,00 and 8,00, so the result tells which one
        // was taken.
        QTest::newRow("last price over the list") << QVariant(125000) << QVariant(150000) << u"8"_s << u"12,50"_s;
        QTest::newRow("last price 0: the list") << QVariant(0) << QVariant(150000) << u"8"_s << u"15,00"_s;
        QTest::newRow("last price Null: the list") << QVariant() << QVariant(150000) << u"8"_s << u"15,00"_s;
        QTest::newRow("no list row: the cost") << QVariant(0) << QVariant() << u"7,20"_s << u"7,20"_s;
        QTest::newRow("list at 0, no last price") << QVariant(0) << QVariant(0) << u"7,20"_s << u"0,00"_s;
    }
    void pricing()
    {
        QFETCH(QVariant, ultimo);
        QFETCH(QVariant, listino);
        QFETCH(QString, cofart);
        QFETCH(QString, prezzo);
        run(db(), u"DELETE FROM listi01"_s);
        // An invalid value stands for no list row at all. The last price is handled differently:
        // its row is always written, and an invalid value there becomes Null in the column.
        if (listino.isValid())
            run(db(), u"INSERT INTO listi01 (codlis, codart, przart) VALUES ('01', :c, :p)"_s,
                {{u"c"_s, kTitoloA}, {u"p"_s, listino}});
        run(db(), u"INSERT INTO ultprezzo (codute, codcli, articoli, prezzo) VALUES (1, 2, :c, :p)"_s,
            {{u"c"_s, kTitoloA}, {u"p"_s, ultimo}});
        // The code is passed with two trailing blanks, as the padded titles of the column map have
        // them, and must still find the rows stored under the plain code.
        QCOMPARE(prezzoTitolo(db(), 1, 2, u"01"_s, kTitoloA + u"  "_s, *Currency::parse(cofart)).format(u"0.00"), prezzo);
    }

    void sameTitleTwice()
    {
        // Title A in columns 2 and 5: the second finds the price the first recorded.
        mappa({{1, kTitoloB}, {2, kTitoloA}, {3, kTitoloC}, {4, kTitoloB}, {5, kTitoloA}});
        // With no list row and no earlier last price, the first of the two lines has to fall back
        // on the cost, 99000 or 9,90. The amounts follow: 2 x 9,90 = 19,80 and 3 x 9,90 = 29,70.
        run(db(), u"DELETE FROM listi01 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        run(db(), u"UPDATE articoli SET cofart = 99000 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        rigaDdc(db(), 1, {0, 2, 0, 0, 3});
        QList<RigaImporto> c;
        QVERIFY(!righe(c));
        QCOMPARE(lines(), (QStringList{u"1::0:0,00:0,00"_s, u"3:9788804668237:2:9,90:19,80"_s,
                                       u"6:9788804668237:3:9,90:29,70"_s}));
        // The second line updates the last price the first one left, so the quantity is that of
        // column 5, not the sum of 5 copies.
        QCOMPARE(value(u"SELECT quantita FROM ultprezzo WHERE codcli = 2 AND articoli = :c"_s, {{u"c"_s, kTitoloA}})
                     .toInt(),
                 3);
    }

    void amountHalfToEven()
    {
        // 3 x 0,835 = 2,505 -> 2,50; 3 x 0,845 = 2,535 -> 2,54.
        run(db(), u"UPDATE listi01 SET przart = 8350 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        run(db(), u"UPDATE listi01 SET przart = 8450 WHERE codart = :c"_s, {{u"c"_s, kTitoloB}});
        rigaDdc(db(), 1, {3, 3});
        QList<RigaImporto> c;
        QVERIFY(!righe(c));
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 2"_s)), eur("2,50"));
        QCOMPARE(currencyFromVariant(value(u"SELECT totrig FROM fatmo WHERE bns = 3"_s)), eur("2,54"));
    }

    // The counter stands at 10. A typed number up to it is kept if free and leaves the counter
    // alone; a higher one is replaced by the next number, so 15 becomes 11 and no gap opens.
    void numbering_data()
    {
        QTest::addColumn<qint32>("typed");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<qint64>("contatore");
        QTest::newRow("typed 8 below 10: kept") << 8 << 8 << qint64(10);
        QTest::newRow("typed 11: next") << 11 << 11 << qint64(11);
        QTest::newRow("typed 15: next") << 15 << 11 << qint64(11);
    }
    void numbering()
    {
        QFETCH(qint32, typed);
        QFETCH(qint32, numero);
        QFETCH(qint64, contatore);
        run(db(), u"UPDATE numeri SET ultnum = 10 WHERE tipo = 'FA'"_s);
        // An invoice 8 of another year does not block it.
        storeInvoiceHeaders(db(), 8, 8, 2, u"ROSSI MARIO"_s, 0, u"FATTIMM"_s, 2025);
        rigaDdc(db(), 1, {1});
        const Esito e = elabora(db(), clock_, richiesta(typed));
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        QCOMPARE(e.numero, numero);
        QCOMPARE(e.serie, u"FA"_s);
        QCOMPARE(counter(), contatore);
        QCOMPARE(header(u"numfa"_s, numero).toInt(), numero);
        // The reference line and the one title with copies.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo WHERE bnumer = :n"_s, {{u"n"_s, numero}}).toInt(), 2);
        QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString(), u"F"_s);
    }

    void refusedRuns_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<qint32>("typed");
        QTest::addColumn<QString>("message");
        // 8 lies below the counter, so it would be kept, and is refused because an invoice of the
        // same year already has it.
        QTest::newRow("number used") << u"used"_s << 8 << Documents::InvoiceRun::kNumeroGiaCreato;
        QTest::newRow("number 0") << QString() << 0 << kNumeroNonValido;
        QTest::newRow("no counter") << u"nocounter"_s << 1
                                    << QString();   // the counters' own sentence
        // From here on number 1 is typed: it is free and below the counter, so the refusal can
        // come only from the fault the case sets up.
        QTest::newRow("invoiced before") << u"invoiced"_s << 1 << kGiaFatturato;
        QTest::newRow("no document") << u"nodoc"_s << 1 << kDocumentoMancante;
        // The message names the column as well as the title, here the second.
        QTest::newRow("title missing") << u"notitle"_s << 1 << titoloMancante(u"NONESISTE"_s, 2);
        QTest::newRow("unknown VAT code") << u"vat"_s << 1 << CastellettoIva::messaggio(CastellettoIva::CodiceSconosciuto, u"99");
    }
    void refusedRuns()
    {
        QFETCH(QString, caso);
        QFETCH(qint32, typed);
        QFETCH(QString, message);
        run(db(), u"UPDATE numeri SET ultnum = 10 WHERE tipo = 'FA'"_s);
        storeInvoiceHeaders(db(), 8, 8);
        // One copy in each of the first two columns: the missing title and the unknown VAT code
        // are set on column 2, and a column without copies would not be looked up.
        rigaDdc(db(), 1, {1, 1});
        Richiesta r = richiesta(typed);
        if (caso == u"nocounter") {
            run(db(), u"DELETE FROM numeri WHERE tipo = 'FA'"_s);
            // Asked of the counters themselves once the row is gone, so the test does not repeat
            // their wording.
            message = NumberCounters::documents(db()).missingMessage({1, u"FA"_s, 2026});
        }
        if (caso == u"invoiced") run(db(), u"UPDATE ddctes SET flagfa = 'F'"_s);
        if (caso == u"nodoc") r.documento = 13;
        if (caso == u"notitle") run(db(), u"UPDATE ddctab SET articolo = 'NONESISTE' WHERE colonna = 2"_s);
        if (caso == u"vat") run(db(), u"UPDATE articoli SET ivart = '99' WHERE codart = :c"_s, {{u"c"_s, kTitoloB}});
        // Taken after the case's own changes and just before the run, so a difference can come
        // only from the run.
        const QString before = written();
        const Esito e = elabora(db(), clock_, r);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, message);
        QCOMPARE(written(), before);
        // A run refused for want of a counter must not create one; the snapshot alone would not
        // show a new row standing at 0.
        QCOMPARE(value(u"SELECT COUNT(*) FROM numeri WHERE tipo = 'FA'"_s).toInt(), caso == u"nocounter" ? 0 : 1);
    }

    // The e-invoice of a column-sheet invoice names the document its goods
    // travelled with, as an invoice from a delivery note does: TD24, its
    // number and date over the lines that came from it.
    void electronicInvoiceNamesTheDocument()
    {
        // Two titles with copies, so the invoice has three lines: the reference first, then the
        // titles as 2 and 3, the numbers the delivery reference must list.
        rigaDdc(db(), 1, {2, 1});
        QVERIFY(!elabora(db(), clock_, richiesta(4)).refusal);
        // The file needs the seller's and the buyer's address and tax number. Customers 2 and 4
        // are both completed because the invoice goes to customer 2 and names 4 as its codfat.
        run(db(), u"UPDATE utenti SET piva = '1234567897', indirizzo = 'VIA ROMA 1', cap = '00100', pr = 'RM' "
                  "WHERE codutente = 1"_s);
        run(db(), u"UPDATE utenti SET \"località\" = 'ROMA' WHERE codutente = 1"_s);
        run(db(), u"UPDATE clienti SET indirizzo = 'VIA VERDI 3', cap = '20100', citta = 'MILANO', piva = '12345678903' "
                  "WHERE codcliente IN (2, 4)"_s);
        QTemporaryDir cartella;
        const Exchange::EsitoFatturaXml e = Exchange::creaxml(db(), {1, 2026, 4, u"FA"_s},
                                                              {u"01234567897"_s, cartella.path(), QString()},
                                                              QDateTime(kOggi, QTime(10, 0)));
        QVERIFY2(e.ok(), qPrintable(e.refusal ? e.refusal->message : QString()));
        QFile f(e.percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // An empty string means no complaint. Both checks come before the single values are read,
        // so a malformed file fails here with its reason.
        QCOMPARE(Exchange::validaFatturaXml(xml), QString());
        QCOMPARE(Exchange::controllaFatturaXml(xml, u"FATTIMM"_s), QString());
        QCOMPARE(valori(xml, u"TipoDocumento"_s), QStringList{u"TD24"_s});
        QCOMPARE(valori(xml, u"NumeroDDT"_s), QStringList{u"12"_s});
        QCOMPARE(valori(xml, u"DataDDT"_s), QStringList{u"2026-03-15"_s});
        QCOMPARE(valori(xml, u"RiferimentoNumeroLinea"_s), (QStringList{u"2"_s, u"3"_s}));
        // The reference line's description in upper case; the other elements give the document's
        // number and date in their own fields.
        QCOMPARE(valori(xml, u"RiferimentoTesto"_s), QStringList{u"RIF. DDC N° 12  DEL  15/03/2026"_s});
    }

    void headerAndTotals()
    {
        // 10 x 10,00 exempt and 10 x 5,00 at 22%: 100,00 and 50,00 + 11,00;
        // the exempt 100,00 owe the stamp duty.
        run(db(), u"UPDATE listi01 SET przart = 100000 WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        run(db(), u"UPDATE articoli SET ivart = '50' WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        run(db(), u"UPDATE listi01 SET przart = 50000 WHERE codart = :c"_s, {{u"c"_s, kTitoloB}});
        run(db(), u"UPDATE articoli SET ivart = '22' WHERE codart = :c"_s, {{u"c"_s, kTitoloB}});
        // 60 characters, longer than the invoice keeps: the header below must hold the first 45,
        // that is the 40 S and 5 of the X.
        run(db(), u"UPDATE ddctes SET dscsede = :s"_s, {{u"s"_s, QString(40, u'S') + QString(20, u'X')}});
        // The copies of each title are split over two lines, 6 + 4 and 4 + 6, so the amounts come
        // out right only from the column totals.
        rigaDdc(db(), 1, {6, 4});
        rigaDdc(db(), 2, {4, 6});
        Richiesta r = richiesta(4);
        r.bolli = eur("2");
        r.spese = eur("10");
        const Esito e = elabora(db(), clock_, r);
        QVERIFY(!e.refusal);
        QCOMPARE(e.numero, 4);
        // The goods alone, 100,00 + 50,00; the 10,00 of charges are kept in their own field and
        // not counted in the taxable total.
        QCOMPARE(currencyFromVariant(header(u"totimp"_s, 4)), eur("150"));
        // The charge's VAT in the VAT total, as the invoice's editor counts it.
        QCOMPARE(currencyFromVariant(header(u"totiva"_s, 4)), eur("13,20"));
        QCOMPARE(currencyFromVariant(header(u"bolli"_s, 4)), eur("2"));
        // 150,00 of goods, 13,20 of VAT, 10,00 of charges and 2,00 of stamp duty. The charge's VAT
        // is already inside the 13,20 and must not be added again.
        QCOMPARE(currencyFromVariant(header(u"totale"_s, 4)), eur("175,20"));
        QCOMPARE(currencyFromVariant(header(u"spese"_s, 4)), eur("10"));
        QCOMPARE(currencyFromVariant(header(u"imspes"_s, 4)), eur("2,20"));
        // The 22% goods take the second VAT place, after the exempt ones of column 1.
        QCOMPARE(currencyFromVariant(header(u"imp02"_s, 4)), eur("50"));
        QCOMPARE(header(u"iva02"_s, 4).toString(), u"22"_s);
        QCOMPARE(header(u"dscsede"_s, 4).toString(), QString(40, u'S') + QString(5, u'X'));
        QCOMPARE(header(u"fl1ts"_s, 4).toString(), u"F"_s);
        QVERIFY(header(u"trxsta"_s, 4).toString().trimmed().isEmpty());
        QVERIFY(header(u"gxml"_s, 4).toString().trimmed().isEmpty());
        QCOMPARE(header(u"codfat"_s, 4).toInt(), 4);
        QCOMPARE(header(u"cliente"_s, 4).toInt(), 2);
        QCOMPARE(header(u"codlis"_s, 4).toString(), u"01"_s);
        // Padded with blanks to 25 characters, so this comparison is made without a trim.
        QCOMPARE(header(u"causa"_s, 4).toString(), u"Vendita"_s + QString(18, u' '));
        QCOMPARE(header(u"tipodoc"_s, 4).toString().trimmed(), u"FATTIMM"_s);
        QCOMPARE(header(u"annofa"_s, 4).toInt(), 2026);
        QCOMPARE(counter(), 4);
        // A second invoicing of the same document is refused.
        const Esito again = elabora(db(), clock_, richiesta(5));
        QVERIFY(again.refusal);
        QCOMPARE(again.refusal->message, kGiaFatturato);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
    }

    // Two workstations invoice document 12 at the same moment, both having
    // read it not invoiced: one invoice, the other workstation is refused and
    // writes nothing, so the title's stock goes down once.
    void twoWorkstationsInvoiceOnce()
    {
        // The race is set up with a row lock taken by SELECT ... FOR UPDATE, so the test runs on
        // PostgreSQL alone.
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        rigaDdc(db(), 1, {3});
        const qint64 gia = value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong();
        // One place for each run, picked by which, so the two runs never write to the same result.
        Esito got[2];
        // Past the counter: each run takes the next number.
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM articoli WHERE codart = '9788804668237' FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           const FixedClock clock(kOggi);
                                           got[which] = elabora(own, clock, richiesta(99));
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(!got[0].refusal) + int(!got[1].refusal), 1);
        const Esito& refused = got[0].refusal ? got[0] : got[1];
        // Not the sentence for a document invoiced before: that one answers a flag found set at
        // the first reading, while here the document was taken by the other run after it had been
        // read.
        QCOMPARE(refused.refusal->message, Documents::InvoiceRun::kPresoDaAltraPostazione);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatte"_s).toInt(), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, kTitoloA}}).toLongLong(), gia - 3);
        // The counter moved from 3 to 4 once: the refused run gave back the number it had asked
        // for.
        QCOMPARE(counter(), 4);
    }

    // Invoice `numero` as "bns:code:quantity" lines.
    QStringList invoiceLines(qint32 numero)
    {
        // Prices are left out: the tests that use this compare an invoice with the one made again
        // after a deletion, where titles and quantities are what must match.
        QStringList out;
        Query q = run(db(), u"SELECT bns, articoli, quantita FROM fatmo WHERE bnumer = :n ORDER BY bns"_s, {{u"n"_s, numero}});
        while (q.next())
            out.append(u"%1:%2:%3"_s.arg(q.integer(u"bns"_s)).arg(q.text(u"articoli"_s).trimmed()).arg(q.integer(u"quantita"_s)));
        return out;
    }
    QString stock()
    {
        // The quantities of titles A, B and C in that order, as "6 8 10"; each starts from 10.
        QStringList out;
        for (const QString& c : {kTitoloA, kTitoloB, kTitoloC})
            out << value(u"SELECT qgia FROM articoli WHERE codart = :c"_s, {{u"c"_s, c}}).toString();
        return out.join(u' ');
    }
    // The document's lines no invoice holds.
    int openLines() { return value(u"SELECT COUNT(*) FROM ddcmov WHERE COALESCE(numfa, 0) = 0"_s).toInt(); }

    // A document invoiced, then a line added by its filler and invoiced on
    // its own; the first invoice deleted reopens just the lines it took, so
    // the document is invoiced again for exactly them, and deleted again
    // the same. Title C has no EAN: its copies never left stock and never
    // come back.
    void deletedInvoiceReopensWhatItTook()
    {
        // The two lines total 4 of A, 2 of B and 5 of C, which leaves the stock at 6, 8 and, for
        // C, the untouched 10.
        rigaDdc(db(), 1, {3, 2, 1});
        rigaDdc(db(), 2, {1, 0, 4});
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        QVERIFY(!elabora(db(), clock_, richiesta(4)).refusal);
        const QStringList first = invoiceLines(4);
        // The reference line is skipped, as it carries no title.
        QCOMPARE(first.mid(1), (QStringList{u"2:%1:4"_s.arg(kTitoloA), u"3:%1:2"_s.arg(kTitoloB), u"4:%1:5"_s.arg(kTitoloC)}));
        QCOMPARE(stock(), u"6 8 10"_s);
        // The filler adds a line and makes the document to invoice again:
        // the next invoice takes that line alone.
        rigaDdc(db(), 3, {2, 2});
        // A blank flag lets the document be invoiced again, but the first two lines still record
        // invoice 4, so the next run must pass them over.
        run(db(), u"UPDATE ddctes SET flagfa = ' '"_s);
        QVERIFY(!elabora(db(), clock_, richiesta(5)).refusal);
        QCOMPARE(invoiceLines(5).mid(1), (QStringList{u"2:%1:2"_s.arg(kTitoloA), u"3:%1:2"_s.arg(kTitoloB)}));
        QCOMPARE(stock(), u"4 6 10"_s);
        // The second round repeats the deletion on an invoice that was itself made again, to see
        // that its lines were recorded as well as the first time.
        for (int round = 1; round <= 2; ++round) {
            QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(4), tipo));
            // The 4 of A and 2 of B come back on top of 4 and 6; the copies of invoice 5 stay out.
            QCOMPARE(stock(), u"8 8 10"_s);
            QCOMPARE(openLines(), 2);
            QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString(), u" "_s);
            // The number typed again, below the counter: the same invoice.
            const Esito again = elabora(db(), clock_, richiesta(4));
            QVERIFY2(!again.refusal, qPrintable(again.refusal ? again.refusal->message : QString()));
            QCOMPARE(invoiceLines(4), first);
            QCOMPARE(stock(), u"4 6 10"_s);
            QCOMPARE(openLines(), 0);
            QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString(), u"F"_s);
        }
        // The second invoice deleted gives back its line alone.
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(5), tipo));
        QCOMPARE(stock(), u"6 8 10"_s);
        QCOMPARE(value(u"SELECT bns FROM ddcmov WHERE COALESCE(numfa, 0) = 0"_s).toInt(), 3);
        // An invoice made before its lines recorded it reopens nothing.
        run(db(), u"UPDATE ddcmov SET numfa = NULL, codtipdocfa = NULL"_s);
        run(db(), u"UPDATE ddctes SET flagfa = 'F'"_s);
        QVERIFY(!Documents::Fatture::elimina(db(), clock_, fattura(4), tipo));
        QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString(), u"F"_s);
    }

    // The invoice of document 12 deleted at two workstations, the document
    // held until both wait: one deletes it and reopens the lines, the other
    // finds it gone; the copies come back once and the document is invoiced
    // again for what it was.
    void deletedAtTwoWorkstations()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        rigaDdc(db(), 1, {3, 2});
        QVERIFY(!elabora(db(), clock_, richiesta(4)).refusal);
        const QStringList made = invoiceLines(4);
        const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), u"FATTIMM"_s);
        std::optional<Refusal> got[2];
        // The lock is on the document's header, which a deletion has to update to reopen it, so
        // neither can be done with the document before both have started.
        const auto errors = atOnceHeld(inst_->address(), u"SELECT 1 FROM ddctes FOR UPDATE"_s, [&](Database& own, int which) {
            const FixedClock clock(kOggi);
            got[which] = Documents::Fatture::elimina(own, clock, fattura(4), tipo);
        });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // Finding the invoice already gone is not a refusal: both workstations get a clean answer.
        QVERIFY(!got[0] && !got[1]);
        // Back to the starting 10 for each title. Copies returned twice would make it 13 for A and
        // 12 for B.
        QCOMPARE(stock(), u"10 10 10"_s);
        QCOMPARE(openLines(), 1);
        QCOMPARE(value(u"SELECT flagfa FROM ddctes WHERE numero = 12"_s).toString(), u" "_s);
        QVERIFY(!elabora(db(), clock_, richiesta(4)).refusal);
        QCOMPARE(invoiceLines(4), made);
    }

    void chargeVat()
    {
        // 12,50 at 22%: 2,75 (2,75 exactly); a charge of 0 has none.
        rigaDdc(db(), 1, {1});
        Richiesta r = richiesta(4);
        r.spese = eur("12,50");
        QVERIFY(!elabora(db(), clock_, r).refusal);
        QCOMPARE(currencyFromVariant(header(u"imspes"_s, 4)), eur("2,75"));
        // One copy of A at 15,00 with 4% VAT of 0,60, plus the charge and its VAT: 30,85 in all.
        // No stamp duty enters, as the request leaves it unset.
        QCOMPARE(currencyFromVariant(header(u"totale"_s, 4)), eur("15") + eur("0,60") + eur("12,50") + eur("2,75"));
    }

    void refusedTitles()
    {
        // A title missing from the catalogue is named; an unknown VAT code stops the lines.
        mappa({{1, u"NONESISTE"_s}});
        rigaDdc(db(), 1, {1});
        QList<RigaImporto> c;
        const auto r = righe(c);
        QVERIFY(r);
        QCOMPARE(r->message, titoloMancante(u"NONESISTE"_s, 1));
        // A column without copies is never looked up.
        rigaDdc(db(), 2, {-1});
        QVERIFY(!controllaTitoli(db(), mappaColonne(db()), totaliColonne(db(), 1, 2026, 12)));
        // The old lines have to go: with them the column would total 1 only by chance of their
        // sum, and the new line reuses number 1.
        run(db(), u"DELETE FROM ddcmov"_s);
        mappa({{1, kTitoloA}});
        run(db(), u"UPDATE articoli SET ivart = '99' WHERE codart = :c"_s, {{u"c"_s, kTitoloA}});
        rigaDdc(db(), 1, {1});
        const auto v = righe(c);
        QVERIFY(v);
        QVERIFY(!v->message.isEmpty());
        // Covers both refused steps of this test: neither may leave even the reference line
        // behind.
        QCOMPARE(value(u"SELECT COUNT(*) FROM fatmo"_s).toInt(), 0);
    }
};

// No window is opened here, so the tests run on a core application and need no display.
QTEST_GUILESS_MAIN(TestColumnSheet)
#include "tst_columnsheet.moc"
