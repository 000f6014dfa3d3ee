// The sales register's lines of an invoice and of a delivery note on both
// engines: numbering and counter, re-posting in place, balance, refusals.

#include "accounting/registerwriter.h"
#include "app/schema.h"
#include "db/query.h"
#include "session/settings.h"
#include "testinstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Accounting::RegisterWriter;

namespace {

// The text uses a decimal comma, as in "-12,20", and must parse, because the result is
// dereferenced without a check.
Currency eur(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
// Amount columns take the raw units of a Currency, so documents and expected sums are built from
// units and never from floating-point numbers.
QVariant money(const char* text) { return eur(text).units(); }

} // namespace

// Each test posts documents through scriviFattura or scriviBolla into an installation built anew
// by init(), then reads back the pnota rows and the RV register's counter. Documents start from
// invoice() and override single fields. post() serves the invoices that must be accepted, while
// the refusal test calls the writer directly. Expected protocol numbers depend on the counter
// value 7 that init() stores.
class TestRegisterWriter : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestInstallation> inst_;
    CompanySettings conti_;
    Database& db() { return inst_->db(); }
    QVariant value(const QString& sql, const QVariantMap& v = {}) { return scalar(db(), sql, v); }

    // Company 1 and year 2024 must match the register row inserted by init(). With ugua set an
    // invoice takes its own document number as protocol instead of the next one from the counter.
    Parametri params(bool ugua = false) { return Parametri{1, 2024, ugua}; }

    QVariantMap invoice(int numero, const QVariantMap& more = {})
    {
        // The default document balances by itself: 100 taxable plus 22 VAT in slot 01 gives the
        // total of 122. A test that changes slot amounts must override totale as well.
        QVariantMap r{{u"codutente"_s, 1},         {u"anno"_s, 2024},
                      {u"numero"_s, numero},       {u"codtipdoc"_s, u"  "_s},
                      {u"tipodoc"_s, u"FATTIMM"_s}, {u"dataor"_s, QDate(2024, 3, 10)},
                      {u"cliente"_s, 55},          {u"dsccliente"_s, u"LIBRERIA DEL CORSO DI MILANO SRL"_s},
                      {u"codpagamento"_s, 0},      {u"totale"_s, money("122")},
                      {u"imp01"_s, money("100")},   {u"ims01"_s, money("22")},
                      {u"iva01"_s, u"22"_s}};
        // An override replaces the default under the same key, and a null QVariant counts as a
        // value, so a slot can be emptied this way.
        for (auto it = more.cbegin(); it != more.cend(); ++it) r.insert(it.key(), it.value());
        return r;
    }
    Esito post(const QVariantMap& d, bool ugua = false)
    {
        const Esito r = scriviFattura(db(), params(ugua), conti_, d);
        // A refusal here ends the whole test program, which lets callers read numero or righe from
        // the result without checking it first.
        if (r.refusal) qFatal("refused: %s", qPrintable(r.refusal->message));
        return r;
    }
    // The registration's rows: "nriga codpnota gruppo/conto/sottoco debit credit side fiva".
    // Of the document type `tipodoc` only, when given.
    QStringList rows(const QString& numdocumento = u"57"_s, const QString& tipodoc = {})
    {
        // The number is compared at its padded width of 12, so "57" is bound with ten trailing
        // blanks.
        QVariantMap v{{u"n"_s, numdocumento.leftJustified(12)}};
        if (!tipodoc.isEmpty()) v.insert(u"t"_s, tipodoc);
        // The type filter matters only when two documents share a number. Without it their rows
        // come back mixed, since nriga restarts at 1 for each registration.
        Query q = run(db(),
                      u"SELECT nriga, codpnota, gruppo, conto, sottoco, importod, importoa, da, fiva FROM pnota "
                      "WHERE numdocumento = :n AND registro = 'RV'"_s
                          + (tipodoc.isEmpty() ? QString() : u" AND TRIM(tipodoc) = :t"_s) + u" ORDER BY nriga"_s,
                      v);
        QStringList out;
        // Each row becomes one string, so a failed comparison shows account, amounts, side and VAT
        // flag together. The two text fields go in through a single arg() call, which keeps a
        // percent sign in the first from being taken as a placeholder for the second.
        while (q.next())
            out.append(u"%1 %2 %3/%4/%5 %6 %7 %8 %9"_s.arg(q.integer(u"nriga"_s))
                           .arg(q.integer(u"codpnota"_s))
                           .arg(q.integer(u"gruppo"_s))
                           .arg(q.integer(u"conto"_s))
                           .arg(q.integer(u"sottoco"_s))
                           .arg(q.currency(u"importod"_s).format(u"0.00"))
                           .arg(q.currency(u"importoa"_s).format(u"0.00"))
                           .arg(q.text(u"da"_s), q.text(u"fiva"_s)));
        return out;
    }
    int ultnum() { return value(u"SELECT ultnum FROM pregistri WHERE codice = 'RV' AND anno = 2024"_s).toInt(); }

private slots:
    void init()
    {
        inst_ = std::make_unique<TestInstallation>(App::companySchema());
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
        insertRow(db(), u"pcausa"_s, {{u"codcau"_s, 1}, {u"dsccausale"_s, u"FATTURA"_s}});
        insertRow(db(), u"pcausa"_s, {{u"codcau"_s, 2}, {u"dsccausale"_s, u"NOTA CREDITO"_s}});
        // The counter at 7 makes 8 the first protocol given out. cauft and caunc point to the two
        // causes above, and griva, coiva and soiva name the VAT account 40/10/1 that appears in
        // the expected rows.
        insertRow(db(), u"pregistri"_s,
                  {{u"codutente"_s, 1}, {u"codice"_s, u"RV"_s}, {u"anno"_s, 2024}, {u"ultnum"_s, 7},
                   {u"tipo"_s, u"C"_s}, {u"cauft"_s, 1}, {u"caunc"_s, 2}, {u"griva"_s, 40}, {u"coiva"_s, 10},
                   {u"soiva"_s, 1}});
        // The description of this account is what the VAT row of a registration is expected to
        // carry.
        insertRow(db(), u"pconti"_s,
                  {{u"codutente"_s, 1}, {u"gruppo"_s, 40}, {u"conto"_s, 10}, {u"sottoco"_s, 1},
                   {u"descrizione"_s, u"IVA SU VENDITE"_s}, {u"stato"_s, u"S"_s}});
        // Settings are rebuilt for every test and every data row, so the accounts that
        // registrationBalances() adds do not leak into the next one. Customers post to 12/20 with
        // the customer code as third level, revenue to 60/1/1, and the zero groups leave stamp
        // duty and transport without an account.
        conti_ = CompanySettings{};
        conti_.gruppo_clienti = 12;
        conti_.conto_clienti = 20;
        conti_.gruppo_ricavi = 60;
        conti_.conto_ricavi = 1;
        conti_.sottoconto_ricavi = 1;
        conti_.gruppo_bolli = 0;
        conti_.gruppo_trasporti = 0;
    }
    void cleanup() { inst_.reset(); }

    void firstPostingTakesTheNextProtocol()
    {
        const Esito e = post(invoice(57));
        QCOMPARE(e.numero, 8);
        QCOMPARE(e.righe, 3);
        QCOMPARE(e.totale, eur("122"));
        // The customer is debited with the whole 122, then slot 01 gives a revenue row of 100 and
        // a VAT row of 22 on the credit side.
        QCOMPARE(rows(), (QStringList{u"1 8 12/20/55 122,00 0,00 D M"_s, u"2 8 60/1/1 0,00 100,00 A M"_s,
                                      u"3 8 40/10/1 0,00 22,00 A I"_s}));
        QCOMPARE(ultnum(), 8);
        QCOMPARE(value(u"SELECT descrizione FROM pnota WHERE nriga = 3"_s).toString().trimmed(), u"IVA SU VENDITE"_s);
        QCOMPARE(value(u"SELECT descrizione FROM pnota WHERE nriga = 1"_s).toString(),
                 u"LIBRERIA DEL CORSO DI MILANO SRL"_s);
        // The note joins a fixed prefix of 11 characters to the first 25 of the customer name, 36
        // in all, while descrizione on row 1 holds the full name.
        QCOMPARE(value(u"SELECT note FROM pnota WHERE nriga = 2"_s).toString(), u"Ns. FatturaLIBRERIA DEL CORSO DI MIL"_s);
        QCOMPARE(value(u"SELECT tipodoc FROM pnota WHERE nriga = 2"_s).toString().trimmed(), u"FATTIMM"_s);
        QCOMPARE(value(u"SELECT causale FROM pnota WHERE nriga = 1"_s).toInt(), 1);

        // Again: the same rows and number, the counter untouched.
        const QStringList before = rows();
        QCOMPARE(post(invoice(57)).numero, 8);
        QCOMPARE(rows(), before);
        QCOMPARE(ultnum(), 8);

        // A second document takes the next number.
        QCOMPARE(post(invoice(58)).numero, 9);
        QCOMPARE(ultnum(), 9);
    }

    void protocolOptionAndCreditNote()
    {
        QCOMPARE(post(invoice(57), true).numero, 57);
        // Taking the document number also lifts the counter from 7 to 57, so the next document
        // posted without the option gets 58.
        QCOMPARE(ultnum(), 57);
        // Re-posted without the option the registration keeps its number.
        QCOMPARE(post(invoice(57)).numero, 57);
        // A credit note takes the credit-note cause; amounts keep their sign.
        post(invoice(60, {{u"totale"_s, money("-12,20")}, {u"imp01"_s, money("-10")}, {u"ims01"_s, money("-2,20")}}));
        // The document type is still FATTIMM and only number and amounts differ from the default,
        // so the negative sign is what selects the credit-note cause. The customer stays on the
        // debit side with -12,20 instead of moving to credit.
        QCOMPARE(rows(u"60"_s).first(), u"1 58 12/20/55 -12,20 0,00 D M"_s);
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota WHERE numdocumento = :n AND causale = 2"_s,
                       {{u"n"_s, u"60"_s.leftJustified(12)}})
                     .toInt(),
                 3);
    }

    void repostingMovesLaterLinesDown()
    {
        // Three slots of 100 plus 22 make 366 and seven rows: one for the customer and a pair for
        // each slot.
        const QVariantMap three{{u"totale"_s, money("366")}, {u"imp02"_s, money("100")}, {u"ims02"_s, money("22")},
                                {u"iva02"_s, u"22"_s},       {u"imp03"_s, money("100")}, {u"ims03"_s, money("22")}};
        post(invoice(57, three));
        QCOMPARE(rows().size(), 7);
        QVariantMap emptied = three;
        emptied.insert(u"imp02"_s, QVariant());
        emptied.insert(u"ims02"_s, money("0"));
        emptied.insert(u"totale"_s, money("244"));
        post(invoice(57, emptied));
        // With slot 2 empty, slot 3 moves from rows 6 and 7 to rows 4 and 5. Old rows 6 and 7 must
        // disappear, otherwise the credit side would exceed the new total of 244.
        const QStringList after{u"1 8 12/20/55 244,00 0,00 D M"_s, u"2 8 60/1/1 0,00 100,00 A M"_s,
                                u"3 8 40/10/1 0,00 22,00 A I"_s, u"4 8 60/1/1 0,00 100,00 A M"_s,
                                u"5 8 40/10/1 0,00 22,00 A I"_s};
        QCOMPARE(rows(), after);
        post(invoice(57, emptied));
        QCOMPARE(rows(), after);
        // Slot 2 gets its amounts back: the rows grow again at the end.
        post(invoice(57, three));
        QCOMPARE(rows().size(), 7);
        // Shrinking and growing the registration uses up no protocol number.
        QCOMPARE(ultnum(), 8);
    }

    void registrationBalances_data()
    {
        QTest::addColumn<QVariantMap>("more");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<int>("righe");
        QVariantMap five;
        // The taxable amounts add up to 185 and the VAT to 29,40, so the plain document totals
        // 214,40. The last slot has zero VAT and therefore yields a revenue row only.
        const char* taxable[] = {"100", "50", "20", "10", "5"};
        const char* vat[] = {"22", "5", "2", "0,40", "0"};
        qint64 total = 0;
        for (int n = 0; n < 5; ++n) {
            // Slot names carry two digits, imp01 to imp05, so the number is padded with a zero.
            const QString s = u"%1"_s.arg(n + 1, 2, 10, QChar(u'0'));
            five.insert(u"imp"_s + s, money(taxable[n]));
            five.insert(u"ims"_s + s, money(vat[n]));
            total += eur(taxable[n]).units() + eur(vat[n]).units();
        }
        QVariantMap all = five;
        all.insert(u"bolli"_s, money("2"));
        all.insert(u"imsbol"_s, money("0,44"));
        all.insert(u"imsm1"_s, money("4"));
        all.insert(u"spese"_s, money("10"));
        all.insert(u"imspes"_s, money("2,20"));
        // The extras are 2 + 0,44 + 4 + 10 + 2,20 = 18,64. Each of the five gets a row of its own,
        // which takes the count from 10 to 15.
        all.insert(u"totale"_s, total + eur("18,64").units());
        five.insert(u"totale"_s, total);
        // Five slots, one of them with no VAT: 1 + 5 + 4 rows.
        QTest::newRow("five rates") << five << false << 10;
        QTest::newRow("stamp duty, free copy, transport") << all << true << 15;
    }
    void registrationBalances()
    {
        QFETCH(QVariantMap, more);
        QFETCH(bool, accounts);
        QFETCH(int, righe);
        if (accounts) {
            conti_.gruppo_bolli = 70;
            conti_.conto_bolli = 1;
            conti_.gruppo_trasporti = 71;
            conti_.conto_trasporti = 1;
        }
        QCOMPARE(post(invoice(57, more)).righe, righe);
        QCOMPARE(rows().size(), righe);
        // The sums run over the whole table without a filter, which works because the new
        // installation holds just this one registration.
        const Currency dare = currencyFromVariant(value(u"SELECT SUM(importod) FROM pnota"_s));
        const Currency avere = currencyFromVariant(value(u"SELECT SUM(importoa) FROM pnota"_s));
        QCOMPARE(dare, currencyFromVariant(more.value(u"totale"_s)));
        QCOMPARE(avere, dare);
    }

    void deliveryNoteWritesTheCustomerLine()
    {
        QVariantMap bolla = invoice(31, {{u"tipodoc"_s, u"BOLLA"_s}, {u"totale"_s, money("120")}});
        // Both postings have run, in the order written, before the first check. The first asks for
        // the document number, yet a delivery note still takes 8 from the counter and not 31, and
        // the second keeps that 8.
        for (const Esito& e :
             {scriviBolla(db(), params(true), conti_, bolla), scriviBolla(db(), params(), conti_, bolla)}) {
            QVERIFY(e.ok());
            QCOMPARE(e.numero, 8);
            QCOMPARE(e.totale, eur("120"));
        }
        QCOMPARE(rows(u"31"_s), QStringList{u"1 8 12/20/55 120,00 0,00 D M"_s});
        QCOMPARE(ultnum(), 8);
    }

    // Invoice 57 and delivery note 57 of the same series are two documents:
    // each keeps its own registration, whichever is posted first or again.
    void sameNumberOfAnotherTypeKeepsItsRows()
    {
        post(invoice(57));
        const QStringList fattura{u"1 8 12/20/55 122,00 0,00 D M"_s, u"2 8 60/1/1 0,00 100,00 A M"_s,
                                  u"3 8 40/10/1 0,00 22,00 A I"_s};
        const QVariantMap bolla = invoice(57, {{u"tipodoc"_s, u"DDTVEN"_s}, {u"totale"_s, money("120")}});
        // The second round re-posts both documents when both registrations already exist, so a
        // lookup by number alone would overwrite or renumber one of them.
        for (int round = 0; round < 2; ++round) {
            const Esito e = scriviBolla(db(), params(), conti_, bolla);
            QVERIFY(e.ok());
            QCOMPARE(e.numero, 9);
            QCOMPARE(rows(u"57"_s, u"FATTIMM"_s), fattura);
            QCOMPARE(rows(u"57"_s, u"DDTVEN"_s), QStringList{u"1 9 12/20/55 120,00 0,00 D M"_s});
            QCOMPARE(post(invoice(57)).numero, 8);
            QCOMPARE(rows(u"57"_s, u"FATTIMM"_s), fattura);
        }
        QCOMPARE(rows().size(), 4);
        QCOMPARE(ultnum(), 9);
    }

    void refusalsWriteNothing()
    {
        // Without the register there is neither a counter nor a VAT account. The writer must
        // report this as a refusal naming RV before any row is written.
        run(db(), u"DELETE FROM pregistri"_s);
        const Esito r = scriviFattura(db(), params(), conti_, invoice(57));
        QVERIFY(r.refusal);
        QVERIFY(r.refusal->message.contains(u"RV"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM pnota"_s).toInt(), 0);
    }
};

QTEST_MAIN(TestRegisterWriter)
#include "tst_registerwriter.moc"
