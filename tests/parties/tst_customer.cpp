// The customer record on both engines: numbering, what a save writes (the row
// and the sub-account of each company), the checks of the two editors, the
// VAT number by the customer's nation (kept whole in a column the upgrade
// widens), the load of a row with empty fields, deletion and its refusals,
// the history.

#include "app/schema.h"
#include "app/setup.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "parties/customer.h"
#include "parties/schema.h"
#include "session/settings.h"
#include "testinstallation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// These tests drive customers through checkCustomer and then saveCustomer, and read the result
// back from the database with loadCustomer or plain SQL. One installation, seeded once with
// companies 1 and 2, serves the whole run. Before each test function and data row, init empties
// the customer and document tables, so codes start again from 1 and tests can name them outright.
// The seeded chart of accounts stays, because a save needs its customers' account. A test that
// alters the chart or a column has to put it back for the tests after it.
const QDate today(2026, 3, 14);

// The group 12 and account 10 given here are the ones the SQL in the tests looks up in pconti, so
// the two must change together. The fixed date lets a test compare the date stored on a new
// customer.
Parties::CustomerSaveContext context(Parties::CustomerEditor editor = Parties::CustomerEditor::Standard, qint16 company = 1)
{
    return Parties::CustomerSaveContext{editor, company, 12, 10, today};
}

// What the editor hands over for a customer named `name` with nothing else typed.
Parties::CustomerEntry entry(const QString& name)
{
    Parties::CustomerEntry e;
    e.row.dsccliente = name;
    // Amounts travel as typed text beside the row, and checkCustomer turns them into the row's
    // values. The terms stay at 0 with nothing shown, which the standard editor accepts.
    e.sconto = u"0"_s;
    return e;
}

} // namespace

// QtTest runs the private slots in the order declared here, and a slot ending in _data feeds its
// rows to the slot of the same name. The private members below are not slots, so they are not run
// as tests.
class TestCustomer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void editorFollowsTheCompany();
    void numbering_data();
    void numbering();
    void newCustomerAndItsSubAccounts();
    void checks_data();
    void checks();
    void vatNumberOfAnotherCustomer();
    void vatNumberByNation_data();
    void vatNumberByNation();
    void vatNumberColumnWidened();
    void emptyFieldsLoadOnTheirOwn();
    void genericCustomerKeepsItsName();
    void deletion();
    void historyKeepsLinesWithTheirCompany();

private:
    qint64 count(const QString& sql, const QVariantMap& values = {})
    {
        return scalar(inst_->db(), sql, values).toLongLong();
    }
    // Takes the entry by value because checkCustomer writes into it; the caller's copy stays as
    // typed and can be used again. Either refusal gives -1 with its message only logged, so tests
    // that compare a message or column call the two functions themselves.
    qint32 save(Parties::CustomerEntry e, const Parties::CustomerSaveContext& ctx = context())
    {
        const std::optional<Refusal> refused = Parties::checkCustomer(e, ctx);
        if (refused) qWarning("%s", qPrintable(refused->message));
        if (refused) return -1;
        const Parties::CustomerSaveResult r = Parties::saveCustomer(inst_->db(), ctx, e.row);
        if (r.refusal) qWarning("%s", qPrintable(r.refusal->message));
        return r.refusal ? -1 : r.code;
    }

    // Kept after the installation is made because the upgrade and the deletion need the schema
    // again.
    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
};

void TestCustomer::initTestCase()
{
    schema_ = App::companySchema();
    inst_ = std::make_unique<TestInstallation>(schema_);
    // A skip raised in initTestCase skips all the tests of the class. It comes before the seeding,
    // which needs a working database.
    if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    App::seedCompanyDatabase(inst_->db(), 1, u"ALFA"_s);
    App::seedCompanyDatabase(inst_->db(), 2, u"BETA"_s);
}

// Runs before every test function and, for the data-driven ones, before every row. Since new codes
// follow those already in clienti, emptying the table is what makes the expected codes
// predictable.
void TestCustomer::init()
{
    Database& db = inst_->db();
    for (const char* table : {"sedi", "vente", "venmo", "fatte", "fatmo", "bolte", "bolmo", "pnota", "clienti"})
        run(db, u"DELETE FROM "_s + QString::fromLatin1(table));
    // Only the sub-accounts go. The group and account rows come from the seeding, which is not
    // repeated, and without the account row a save is refused.
    run(db, u"DELETE FROM pconti WHERE stato = 'S'"_s);
}

void TestCustomer::cleanupTestCase()
{
    inst_.reset();
}

void TestCustomer::editorFollowsTheCompany()
{
    CompanySettings s;
    QCOMPARE(Parties::customerEditorName(s), u"cli05"_s);
    // A setting of blanks alone counts as not set, so the standard editor still opens; a value
    // such as "88" selects the publishing one.
    s.nr_editore_fisso = u"  "_s;
    QCOMPARE(Parties::customerEditorName(s), u"cli05"_s);
    s.nr_editore_fisso = u"88"_s;
    QCOMPARE(Parties::customerEditorName(s), u"cli05b"_s);
}

void TestCustomer::numbering_data()
{
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<int>("expected");
    // The new code is one more than the highest ordinary code, and codes from 900000 up do not
    // count. With 1 to 41, 900000, 900003 and 950000 present the answer is 42, not 950001; with 1
    // and 7 it is 8, not 2.
    QList<int> upTo41;
    for (int c = 1; c <= 41; ++c) upTo41.append(c);
    QTest::newRow("empty table") << QList<int>{} << 1;
    QTest::newRow("1..41 and teacher mirrors") << upTo41 + QList<int>{900000, 900003, 950000} << 42;
    QTest::newRow("only teacher mirrors") << QList<int>{900001, 900002} << 1;
    QTest::newRow("holes are not filled") << QList<int>{1, 7} << 8;
}

void TestCustomer::numbering()
{
    QFETCH(QList<int>, present);
    QFETCH(int, expected);
    // The rows are inserted directly, since a save would choose the codes itself.
    for (int code : present)
        insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, code}, {u"dsccliente"_s, u"C%1"_s.arg(code)}});
    QCOMPARE(save(entry(u"NUOVO"_s)), expected);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE dsccliente = 'NUOVO'"_s), 1);
}

void TestCustomer::newCustomerAndItsSubAccounts()
{
    const QString longName = u"LIBRERIA UNIVERSITARIA DEL CENTRO STORICO DI BOLOGNA SRL"_s;   // 57
    // Takes code 1, so the customer saved below becomes 2, the code written out in the SQL further
    // down.
    insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, 1}, {u"dsccliente"_s, u"CLIENTE GENERICO"_s}});
    Parties::CustomerEntry e = entry(longName);
    // An empty discount has to be read as zero, not refused as an invalid number; the comparison
    // with Currency() below checks it.
    e.sconto.clear();
    const qint32 code = save(e);
    QCOMPARE(code, 2);
    const std::optional<Parties::Cliente> c = Parties::loadCustomer(inst_->db(), code);
    QVERIFY(c);
    // The name is cut to 45 characters. Here the cut falls on the blank after "DI", so the
    // comparison also needs that trailing blank to survive the save and the load.
    QCOMPARE(c->dsccliente, longName.left(45));
    QCOMPARE(c->stato, u"A"_s);
    QCOMPARE(c->codpagamento, 12);
    QCOMPARE(c->sconto, Currency());
    QCOMPARE(c->dtatti, today);
    QCOMPARE(c->impbol, Currency());
    QCOMPARE(c->fido, Currency());
    QCOMPARE(c->codconta, 0);
    // Read straight from the column, so what is compared is the stored value, two blanks for a
    // nation left empty, and not what loadCustomer makes of it.
    QCOMPARE(scalar(inst_->db(), u"SELECT siglanazione FROM clienti WHERE codcliente = 2"_s).toString(), u"  "_s);

    // The sub-account's number is the customer's code, under group 12 and account 10 of one
    // company. With no such row the list is empty, and value(3) on it gives an empty string, so a
    // missing sub-account fails the comparison without reading out of range.
    const auto subAccount = [&](int company) {
        Query q = run(inst_->db(),
                      u"SELECT * FROM pconti WHERE codutente = :u AND gruppo = 12 AND conto = 10 AND sottoco = :s"_s,
                      {{u"u"_s, company}, {u"s"_s, code}});
        return q.next() ? QStringList{q.text(u"tipo"_s), q.text(u"clifo"_s), q.text(u"stato"_s),
                                      q.text(u"descrizione"_s), q.text(u"desgru"_s), q.text(u"descon"_s)}
                        : QStringList();
    };
    // The group and account descriptions are expected on the sub-account's own row too, next to
    // the customer's name cut to 45.
    QCOMPARE(subAccount(1), (QStringList{u"P"_s, u"C"_s, u"S"_s, longName.left(45), u"CREDITI"_s, u"CLIENTI"_s}));
    QVERIFY(subAccount(2).isEmpty());

    // Saved in a second company, the customer gets that company's own
    // sub-account; saving again renames it and adds nothing.
    Parties::CustomerEntry again = entry(u"LIBRERIA DEL CENTRO"_s);
    // Copying the whole loaded row brings in code 2, which makes this save an update. It also
    // overwrites the name given to entry(), so the name is set again on the next line.
    again.row = *c;
    again.row.dsccliente = u"LIBRERIA DEL CENTRO"_s;
    // The loaded terms are 12. A code other than 0 with nothing shown in the terms box is what the
    // "unknown terms" case below is refused for.
    again.paymentShown = true;
    QCOMPARE(save(again, context(Parties::CustomerEditor::Standard, 2)), code);
    QCOMPARE(subAccount(2).value(3), u"LIBRERIA DEL CENTRO"_s);
    QCOMPARE(save(again), code);
    QCOMPARE(subAccount(1).value(3), u"LIBRERIA DEL CENTRO"_s);
    // One sub-account for each of the two companies, after three saves of the same customer.
    QCOMPARE(count(u"SELECT COUNT(*) FROM pconti WHERE sottoco = :s"_s, {{u"s"_s, code}}), 2);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti"_s), 2);

    // A chart without the customers' account: nothing is written at all.
    run(inst_->db(), u"UPDATE pconti SET conto = 11 WHERE codutente = 2 AND gruppo = 12 AND conto = 10 AND stato = 'C'"_s);
    Parties::CustomerEntry third = entry(u"TERZO"_s);
    Parties::CustomerSaveContext ctx = context(Parties::CustomerEditor::Standard, 2);
    // The check passes because the context still holds a group and an account; that the chart
    // lacks the account comes out only in saveCustomer.
    QVERIFY(!Parties::checkCustomer(third, ctx));
    const Parties::CustomerSaveResult refused = Parties::saveCustomer(inst_->db(), ctx, third.row);
    QVERIFY(refused.refusal);
    QCOMPARE(refused.refusal->message,
             u"Attenzione !!!,Il conto clienti non esiste nel piano dei conti, vedi in dati azienda !!!"_s);
    // After the refusal the row must still hold 0. A code left in it would make the next attempt
    // look like a change to an existing customer.
    QCOMPARE(third.row.codcliente, 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti"_s), 2);
    // Puts the seeded account back, since init does not restore it and later tests save customers
    // for company 2.
    run(inst_->db(), u"UPDATE pconti SET conto = 10 WHERE codutente = 2 AND gruppo = 12 AND conto = 11"_s);
}

void TestCustomer::checks_data()
{
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<int>("gruppo");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");

    const QString name = u"dsccliente"_s;
    // Passes both editors as it stands, so each case below changes just what it is about. "shown"
    // stands for the terms box displaying something.
    const QVariantMap complete{{name, u"ROSSI"_s}, {u"indirizzo"_s, u"VIA ROMA 1"_s}, {u"citta"_s, u"BOLOGNA"_s},
                               {u"cap"_s, u"40100"_s}, {u"shown"_s, true}};
    // Takes the map by value, so `complete` is unchanged for the next case.
    const auto with = [&](QVariantMap m, const QString& k, const QVariant& v) {
        m.insert(k, v);
        return m;
    };
    // Empty text in the message means the entry is accepted. Empty text in the column alone, as in
    // the first case, means a refusal tied to no field, because the fault lies in the company's
    // data.
    const QString none;
    QTest::newRow("no customers' group") << false << complete << 0
                                         << u"Attenzione !!!,Il gruppo clienti non può essere zero, vedi in dati azienda !!!"_s
                                         << none;
    QTest::newRow("no name") << false << with(complete, name, u"   "_s) << 12
                             << u"Il campo Ragione Sociale Cliente è obbligatorio !!!"_s << u"dsccliente"_s;
    QTest::newRow("SDI code of 6") << false << with(complete, u"codiceae"_s, u"ABC123"_s) << 12
                                   << u"Il codice SDI non è corretto !!!"_s << u"codiceae"_s;
    QTest::newRow("SDI code of 7") << false << with(complete, u"codiceae"_s, u"ABC1234"_s) << 12 << QString() << none;
    QTest::newRow("no terms: cash") << false << with(complete, u"shown"_s, false) << 12 << QString() << none;
    // Terms at 0 fall back to 12, but a code of 7 that shows nothing is refused and not replaced.
    QTest::newRow("unknown terms") << false << with(with(complete, u"shown"_s, false), u"codpagamento"_s, 7) << 12
                                   << u"Inserire il codice Pagamento !!!"_s << u"codpagamento"_s;
    QTest::newRow("discount not a number") << false << with(complete, u"sconto"_s, u"10%"_s) << 12
                                           << u"Sono stati immessi dati numerici non validi !!!"_s
                                           << u"sconto"_s;
    QTest::newRow("credit limit") << false << with(complete, u"fido"_s, u"1500"_s) << 12 << QString() << none;
    QTest::newRow("publishing: no address") << true << with(complete, u"indirizzo"_s, QString()) << 12
                                            << u"Il campo Indirizzo è obbligatorio !!!"_s << u"indirizzo"_s;
    QTest::newRow("publishing: no town") << true << with(complete, u"citta"_s, QString()) << 12
                                         << u"Il campo Località/Città è obbligatorio !!!"_s << u"citta"_s;
    QTest::newRow("publishing: no postcode") << true << with(complete, u"cap"_s, QString()) << 12
                                             << u"Il campo CAP è obbligatorio !!!"_s << u"cap"_s;
    // The publishing editor goes by the box: nothing shown is refused even with the terms at 0,
    // where the standard editor would store 12.
    QTest::newRow("publishing: empty terms box") << true << with(complete, u"shown"_s, false) << 12
                                                 << u"Inserire il codice Pagamento !!!"_s << u"codpagamento"_s;
    // The check digit of 1234567890 is 3. The digits in odd places add up to 25; those in even
    // places, doubled and less 9 when above 9, give 4+8+3+7+0 = 22; the total 47 needs 3 to reach
    // 50. So the number ending in 1 is wrong and the one ending in 3 below is good.
    QTest::newRow("publishing: wrong VAT number") << true << with(complete, u"piva"_s, u"12345678901"_s) << 12
                                                  << u"Il campo Partita Iva inserito non è corretto !!!"_s
                                                  << u"piva"_s;
    QTest::newRow("publishing: short VAT number") << true << with(complete, u"piva"_s, u"1234567890"_s) << 12
                                                  << u"Il campo Partita Iva inserito non è corretto !!!"_s
                                                  << u"piva"_s;
    QTest::newRow("publishing: good VAT number") << true << with(complete, u"piva"_s, u"12345678903"_s) << 12
                                                 << QString() << none;
    QTest::newRow("publishing: SDI not checked") << true << with(complete, u"codiceae"_s, u"X"_s) << 12 << QString()
                                                 << none;
}

void TestCustomer::checks()
{
    QFETCH(bool, publishing);
    QFETCH(QVariantMap, typed);
    QFETCH(int, gruppo);
    QFETCH(QString, message);
    QFETCH(QString, column);
    // A key absent from the map gives empty text, 0 or false, so a case lists only the fields it
    // needs. The discount alone defaults to "0".
    Parties::CustomerEntry e = entry(typed.value(u"dsccliente"_s).toString());
    e.row.indirizzo = typed.value(u"indirizzo"_s).toString();
    e.row.citta = typed.value(u"citta"_s).toString();
    e.row.cap = typed.value(u"cap"_s).toString();
    e.row.piva = typed.value(u"piva"_s).toString();
    e.row.codiceae = typed.value(u"codiceae"_s).toString();
    e.row.codpagamento = typed.value(u"codpagamento"_s).toInt();
    e.sconto = typed.value(u"sconto"_s, u"0"_s).toString();
    e.fido = typed.value(u"fido"_s).toString();
    e.paymentShown = typed.value(u"shown"_s).toBool();
    Parties::CustomerSaveContext ctx = context(publishing ? Parties::CustomerEditor::Publishing : Parties::CustomerEditor::Standard);
    ctx.gruppo_clienti = qint16(gruppo);
    // Called directly and not through save, because the message and the column are compared and,
    // when accepted, the values the check has written into the entry.
    const std::optional<Refusal> refused = Parties::checkCustomer(e, ctx);
    QCOMPARE(refused ? refused->message : QString(), message);
    QCOMPARE(refused ? refused->column : QString(), column);
    if (refused) return;
    // Terms left at 0 are stored as 12; the standard editor then shows "Contanti".
    QCOMPARE(e.row.codpagamento, 12);
    // Both editors end with 12, but only the standard one reports it as a default, and it does so
    // whether or not the box was shown.
    QCOMPARE(e.paymentDefaulted, !publishing);
    if (!e.fido.isEmpty()) QCOMPARE(e.row.fido, Currency::fromWhole(1500));
}

void TestCustomer::vatNumberOfAnotherCustomer()
{
    const Parties::CustomerSaveContext pub = context(Parties::CustomerEditor::Publishing);
    // Fills in what the publishing editor insists on, so that the VAT number alone decides the
    // outcome.
    const auto typed = [](const QString& name, const QString& piva) {
        Parties::CustomerEntry e = entry(name);
        e.row.indirizzo = u"VIA ROMA 1"_s;
        e.row.citta = u"BOLOGNA"_s;
        e.row.cap = u"40100"_s;
        e.row.piva = piva;
        e.paymentShown = true;
        return e;
    };
    QCOMPARE(save(typed(u"PRIMO"_s, u"12345678903"_s), pub), 1);
    // Two customers without a number must not count as duplicates of each other, so this save and
    // the next both succeed.
    QCOMPARE(save(typed(u"SENZA PARTITA IVA"_s, QString()), pub), 2);
    QCOMPARE(save(typed(u"ANCORA SENZA"_s, QString()), pub), 3);

    Parties::CustomerEntry other = typed(u"SECONDO"_s, u"12345678903"_s);
    // The number is well formed, so the check has nothing against it. That it belongs to customer
    // 1 is found only by saveCustomer, against the table.
    QVERIFY(!Parties::checkCustomer(other, pub));
    const Parties::CustomerSaveResult refused = Parties::saveCustomer(inst_->db(), pub, other.row);
    QVERIFY(refused.refusal);
    QCOMPARE(refused.refusal->message, u"Il Numero Partita Iva è già stato inserito   !!!"_s);
    QCOMPARE(refused.refusal->column, u"piva"_s);

    // The customer's own unchanged number passes; a new valid one updates the same row.
    Parties::CustomerEntry own = typed(u"PRIMO SRL"_s, u"12345678903"_s);
    // With its code set the save is an update, and the search for the same number has to leave out
    // the customer's own row.
    own.row.codcliente = 1;
    QCOMPARE(save(own, pub), 1);
    // Valid by its check digit: odd places give 1+2 = 3, the doubled 1 in the tenth place gives 2,
    // and 5 more make 10.
    own.row.piva = u"00000010215"_s;
    QCOMPARE(save(own, pub), 1);
    QCOMPARE(scalar(inst_->db(), u"SELECT piva FROM clienti WHERE codcliente = 1"_s).toString(), u"00000010215"_s);
    // Still the first three: the refused customer left no row and the two updates added none.
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti"_s), 3);
}

// Both editors check the VAT number by the customer's nation: an Italian
// one by its check digit, a foreign one as 1 to 28 letters and digits; the
// nation's letters typed before it are taken off, and the number is kept as
// the electronic invoice writes it, whole on both engines.
void TestCustomer::vatNumberByNation_data()
{
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<QString>("nazione");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");   // empty: refused
    const QString refused;
    const QString many = u"AB12345678901234567890123456"_s;
    // Guards the test data itself, since the cases of 28 and 29 characters mean something only if
    // this text sits exactly on the limit.
    QCOMPARE(many.size(), 28);
    QTest::newRow("Italian") << false << QString() << u"12345678903"_s << u"12345678903"_s;
    QTest::newRow("Italian, wrong check digit") << false << u"IT"_s << u"12345678901"_s << refused;
    QTest::newRow("Italian, with IT") << false << u"IT"_s << u"IT12345678903"_s << u"12345678903"_s;
    QTest::newRow("Italian, blanks around") << false << QString() << u" 12345678903 "_s << u"12345678903"_s;
    // An empty nation counts as Italian, so "DE" is not taken off and the text fails as an Italian
    // number.
    QTest::newRow("Italian, a foreign number") << false << QString() << u"DE123456789"_s << refused;
    QTest::newRow("Germany") << false << u"DE"_s << u"DE123456789"_s << u"123456789"_s;
    QTest::newRow("Netherlands, small letters") << false << u"NL"_s << u"nl123456789b01"_s << u"123456789B01"_s;
    // Greek numbers begin with EL although the nation is GR, so the letters to take off are not
    // always the nation's own code.
    QTest::newRow("Greece, EL") << false << u"GR"_s << u"EL123456789"_s << u"123456789"_s;
    // The same digits are refused above as Italian; under another nation no check digit is
    // applied.
    QTest::newRow("France, no letters") << false << u"FR"_s << u"12345678901"_s << u"12345678901"_s;
    QTest::newRow("San Marino") << false << u"SM"_s << u"SM12345"_s << u"12345"_s;
    // It starts with AB, not FR, so nothing is taken off and all 28 characters must be stored.
    QTest::newRow("28 characters") << false << u"FR"_s << many << many;
    QTest::newRow("29 characters") << false << u"FR"_s << many + u"7"_s << refused;
    QTest::newRow("a dash") << false << u"DE"_s << u"DE123-456"_s << refused;
    QTest::newRow("another country's letters kept") << false << u"ES"_s << u"FRX1234567"_s << u"FRX1234567"_s;
    QTest::newRow("publishing, Italian") << true << QString() << u"12345678903"_s << u"12345678903"_s;
    QTest::newRow("publishing, wrong") << true << QString() << u"12345678901"_s << refused;
    // Only AT is removed; the U belongs to the number and stays.
    QTest::newRow("publishing, Austria") << true << u"AT"_s << u"ATU12345678"_s << u"U12345678"_s;
}

void TestCustomer::vatNumberByNation()
{
    QFETCH(bool, publishing);
    QFETCH(QString, nazione);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Parties::CustomerEntry e = entry(u"CLIENTE"_s);
    e.row.indirizzo = u"VIA ROMA 1"_s;
    e.row.citta = u"BOLOGNA"_s;
    e.row.cap = u"40100"_s;
    e.row.piva = typed;
    e.row.siglanazione = nazione;
    e.paymentShown = true;
    const Parties::CustomerSaveContext ctx =
        context(publishing ? Parties::CustomerEditor::Publishing : Parties::CustomerEditor::Standard);
    const qint32 code = save(e, ctx);
    if (kept.isEmpty()) {
        // save returned only -1, so the check is run again on a copy to see why. The entry still
        // holds the number as typed, because save worked on its own copy.
        Parties::CustomerEntry again = e;
        const std::optional<Refusal> refusal = Parties::checkCustomer(again, ctx);
        QVERIFY(refusal);
        QCOMPARE(refusal->message, u"Il campo Partita Iva inserito non è corretto !!!"_s);
        QCOMPARE(refusal->column, u"piva"_s);
        QCOMPARE(code, -1);
        return;
    }
    QVERIFY(code > 0);
    QCOMPARE(scalar(inst_->db(), u"SELECT piva FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, code}}).toString(), kept);
}

// A company made when the VAT number held 11 characters: PostgreSQL held it
// to them, so a Dutch number could not be kept there; the login's upgrade
// widens the column, and the number is kept whole.
void TestCustomer::vatNumberColumnWidened()
{
    Database& db = inst_->db();
    if (inst_->engine() == Engine::Postgres) {
        // Narrowing works because init has just emptied the table: PostgreSQL refuses the change
        // if a stored number is longer than 11.
        db.execute(u"ALTER TABLE clienti ALTER COLUMN piva TYPE VARCHAR(11)"_s);
        bool held = true;
        try {
            // This number has 12 characters, one too many. The insert has to fail, which proves
            // the narrow column was really in force before the upgrade.
            run(db, u"INSERT INTO clienti (codcliente, dsccliente, piva) VALUES (77, 'OLANDA', '123456789B01')"_s);
        } catch (const DbError&) {
            held = false;
        }
        QVERIFY(!held);
        // The upgrade also gives the shared database its wide column back, for this save and for
        // the tests that follow.
        const UpgradeReport report = upgradeSchema(db, schema_);
        QVERIFY2(report.widenedColumns.contains(u"clienti.piva"_s), qPrintable(report.widenedColumns.join(u' ')));
    }
    Parties::CustomerEntry e = entry(u"BOEKHANDEL"_s);
    e.row.piva = u"NL123456789B01"_s;
    e.row.siglanazione = u"NL"_s;
    e.paymentShown = true;
    const qint32 code = save(e);
    QVERIFY(code > 0);
    QCOMPARE(scalar(db, u"SELECT piva FROM clienti WHERE codcliente = :c"_s, {{u"c"_s, code}}).toString(),
             u"123456789B01"_s);
    // The same 28 as the longest foreign number the check lets through, so an accepted number fits
    // the column.
    QCOMPARE(Parties::kPivaWidth, 28);
}

void TestCustomer::emptyFieldsLoadOnTheirOwn()
{
    // No bank name, no payment terms, no ledger group: every other field loads.
    run(inst_->db(),
        u"INSERT INTO clienti (codcliente, dsccliente, abi, cab, cc, sconto, dtatti, impbol, codlis, agente, codfat, "
        "desfat, cocon, cosot, stato, bofa, disk, coddocu, siglanazione, pec) VALUES (5, 'BIANCHI', '03069', '02400', "
        "'1000/12', 125000, :d, 20000, '02', 3, 4, 'ROSSI', 7, 8, 'S', 'B', 'S', 'FATIMM', 'FR', 'b@pec.it')"_s,
        {{u"d"_s, QDate(2020, 1, 2)}});
    const std::optional<Parties::Cliente> c = Parties::loadCustomer(inst_->db(), 5);
    QVERIFY(c);
    QCOMPARE(c->banca, QString());
    QCOMPARE((QStringList{c->abi, c->cab, c->cc}), (QStringList{u"03069"_s, u"02400"_s, u"1000/12"_s}));
    QCOMPARE(c->codpagamento, 0);
    // Amounts are stored in ten-thousandths: 125000 is 12.5, and the 20000 of impbol is 2.
    QCOMPARE(c->sconto, Currency::fromUnits(125000));
    QCOMPARE(c->dtatti, QDate(2020, 1, 2));
    QCOMPARE(c->impbol, Currency::fromWhole(2));
    QCOMPARE(c->codlis, u"02"_s);
    QCOMPARE(c->agente, 3);
    QCOMPARE(c->codfat, 4);
    QCOMPARE(c->cocon, 0);   // no group: no ledger key
    QCOMPARE((QStringList{c->stato, c->bofa, c->disk, c->unica, c->arro}),
             (QStringList{u"S"_s, u"B"_s, u"S"_s, u" "_s, u" "_s}));
    // A code that is not there gives no customer at all, which differs from a row whose fields are
    // empty.
    QVERIFY(!Parties::loadCustomer(inst_->db(), 6));

    // Saved back by the publishing editor, the e-invoice fields stay as they were.
    Parties::CustomerEntry e;
    e.row = *c;
    // Typed here but expected to come back empty below: the publishing editor's save does not
    // write this field.
    e.row.codiceae = u"XXXXXXX"_s;
    // The amounts are typed again as text, because the check takes them from the entry. "12,5"
    // with its decimal comma must give back the 125000 units already stored.
    e.sconto = u"12,5"_s;
    e.impbol = u"2"_s;
    e.paymentShown = true;
    QCOMPARE(save(e, context(Parties::CustomerEditor::Publishing)), -1);   // no address: refused
    e.row.indirizzo = u"VIA ROMA 1"_s;
    e.row.citta = u"BOLOGNA"_s;
    e.row.cap = u"40100"_s;
    QCOMPARE(save(e, context(Parties::CustomerEditor::Publishing)), 5);
    const std::optional<Parties::Cliente> after = Parties::loadCustomer(inst_->db(), 5);
    QCOMPARE((QStringList{after->abi, after->cab, after->cc, after->codlis, after->coddocu, after->siglanazione,
                          after->pec, after->codiceae}),
             (QStringList{u"03069"_s, u"02400"_s, u"1000/12"_s, u"02"_s, u"FATIMM"_s, u"FR"_s, u"b@pec.it"_s, QString()}));
    QCOMPARE(after->sconto, Currency::fromUnits(125000));
    // A change keeps the date already stored; a new customer gets the context's date. The terms,
    // empty until now, become 12 with this save.
    QCOMPARE(after->dtatti, QDate(2020, 1, 2));
    QCOMPARE(after->codpagamento, 12);
}

void TestCustomer::genericCustomerKeepsItsName()
{
    insertRow(inst_->db(), u"clienti"_s, {{u"codcliente"_s, 1}, {u"dsccliente"_s, u"CLIENTE GENERICO"_s}});
    Parties::CustomerEntry e = entry(u"ALTRO NOME"_s);
    // For code 1 a save keeps the stored name but takes the other fields, here the telephone, and
    // reports no refusal.
    e.row.codcliente = 1;
    e.row.telefono1 = u"051 123456"_s;
    QCOMPARE(save(e), 1);
    const std::optional<Parties::Cliente> c = Parties::loadCustomer(inst_->db(), 1);
    QCOMPARE(c->dsccliente, u"CLIENTE GENERICO"_s);
    QCOMPARE(c->telefono1, u"051 123456"_s);
    QCOMPARE(Parties::deleteCustomer(inst_->db(), schema_, 1), Parties::CustomerDeletion::Generic);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE codcliente = 1"_s), 1);
}

void TestCustomer::deletion()
{
    Database& db = inst_->db();
    for (const QString& name : {u"UNO"_s, u"CON DDT"_s, u"FATTURATO ALTROVE"_s, u"CON MOVIMENTI"_s, u"LIBERO"_s}) {
        // The table is empty, so the names get codes 1 to 5 in order. The second save, for company
        // 2, gives each of them a sub-account there as well.
        const qint32 code = save(entry(name));
        QVERIFY(code > 0);
        Parties::CustomerEntry again = entry(name);
        again.row.codcliente = code;
        QCOMPARE(save(again, context(Parties::CustomerEditor::Standard, 2)), code);
    }
    // 2 has a delivery note; 4's invoices go to 3; 4's sub-account has postings.
    run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES (1, 2026, 1, 'B1', 'DDTVEN', 2)"_s);
    // Customer 3 has no document of its own; customer 1's codfat pointing to it is enough to keep
    // it.
    run(db, u"UPDATE clienti SET codfat = 3 WHERE codcliente = 1"_s);
    // The posting is in company 2 only, so the search for uses has to cover every company, not
    // just the first.
    run(db, u"INSERT INTO pnota (codutente, codpnota, nriga, gruppo, conto, sottoco) VALUES (2, 1, 1, 12, 10, 4)"_s);
    insertRow(db, u"sedi"_s, {{u"codcliente"_s, 5}, {u"codsed"_s, 1}, {u"desede"_s, u"MAGAZZINO"_s}});
    // A supplier's due date under the same number is no customer's.
    run(db, u"INSERT INTO scadenze (codscadenza, codutente, codclifor, tipmov) VALUES (1, 1, 5, 'F')"_s);

    QCOMPARE(Parties::deleteCustomer(db, schema_, 99), Parties::CustomerDeletion::NotFound);
    QCOMPARE(Parties::deleteCustomer(db, schema_, 2), Parties::CustomerDeletion::InUse);
    QCOMPARE(Parties::deleteCustomer(db, schema_, 3), Parties::CustomerDeletion::InUse);
    QCOMPARE(Parties::deleteCustomer(db, schema_, 4), Parties::CustomerDeletion::InUse);
    // A refused deletion must change nothing: the five customers are all there and customer 4
    // keeps both sub-accounts.
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti"_s), 5);
    QCOMPARE(count(u"SELECT COUNT(*) FROM pconti WHERE sottoco = 4"_s), 2);

    // The customer goes with its sites and the sub-accounts of both companies;
    // the chart's group and account rows stay.
    QCOMPARE(Parties::deleteCustomer(db, schema_, 5), Parties::CustomerDeletion::Deleted);
    QCOMPARE(count(u"SELECT COUNT(*) FROM clienti WHERE codcliente = 5"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM sedi"_s), 0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM pconti WHERE sottoco = 5"_s), 0);
    // Four are the group row and the account row of each of the two companies.
    QCOMPARE(count(u"SELECT COUNT(*) FROM pconti WHERE gruppo = 12 AND stato IN ('G', 'C')"_s), 4);
    // Once nobody sends it invoices, 3 can go.
    run(db, u"UPDATE clienti SET codfat = 0 WHERE codcliente = 1"_s);
    QCOMPARE(Parties::deleteCustomer(db, schema_, 3), Parties::CustomerDeletion::Deleted);
}

void TestCustomer::historyKeepsLinesWithTheirCompany()
{
    Database& db = inst_->db();
    // Invoice 10 of 2026 exists in both companies, for customers 7 and 8.
    run(db, u"INSERT INTO fatte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES "
            "(1, 2026, 10, 'F1', 'FATIMM', 7), (2, 2026, 10, 'F1', 'FATIMM', 8), (2, 2026, 11, 'F1', 'FATIMM', 7)"_s);
    // Both companies have a line for invoice 10, with quantities 1 and 2. Matching lines to
    // headers by year and number alone would give customer 7 three rows in place of two.
    run(db, u"INSERT INTO fatmo (codute, bannoc, bnumer, codtipdoc, bns, bdator, quantita, prezzo) VALUES "
            "(1, 2026, 10, 'F1', 1, :d1, 1, 125000), (2, 2026, 10, 'F1', 1, :d2, 2, 0), "
            "(2, 2026, 11, 'F1', 1, :d3, 3, 12345678)"_s,
        {{u"d1"_s, QDate(2026, 2, 1)}, {u"d2"_s, QDate(2026, 2, 5)}, {u"d3"_s, QDate(2026, 3, 1)}});
    // True asks for the invoices, false for the counter sales. No company is passed, so customer 7
    // gets invoice 10 of company 1 and invoice 11 of company 2, the latest first.
    Parties::HistoryGrid h = Parties::customerSales(db, 7, true);
    QCOMPARE(h.headings, (QStringList{u"Anno"_s, u"Numero"_s, u"Tipodoc"_s, u"CodTipDoc"_s, u"Data"_s,
                                      u"Quantità"_s, u"PrzVen"_s}));
    QCOMPARE(h.rows.size(), 2);
    // The price 12345678 is 1234.5678, shown with two decimals as 1.234,57.
    QCOMPARE(h.rows[0], (QStringList{u"2026"_s, u"11"_s, u"FATIMM"_s, u"F1"_s, u"01/03/2026"_s, u"3"_s,
                                     u"1.234,57"_s}));
    // Quantity 1 is company 1's line; 2 here would mean that the other company's line had been
    // attached.
    QCOMPARE(h.rows[1].value(5), u"1"_s);
    QCOMPARE(Parties::customerSales(db, 8, true).rows.size(), 1);

    // Counter sales: a line of company 2 never attaches to company 1's sale 5.
    run(db, u"INSERT INTO vente (codutente, anno, numero, cliente) VALUES (1, 2026, 5, 7), (1, 2025, 9, 7)"_s);
    run(db, u"INSERT INTO venmo (codute, bannoc, bnumer, bns, bdator, quantita, przsco) VALUES "
            "(1, 2026, 5, 1, :d, 2, 95000), (2, 2026, 5, 1, :d, 9, 10000), (1, 2025, 9, 1, :e, 4, 10000)"_s,
        {{u"d"_s, QDate(2026, 1, 10)}, {u"e"_s, QDate(2025, 6, 1)}});
    h = Parties::customerSales(db, 7, false);
    QCOMPARE(h.headings, (QStringList{u"Data"_s, u"Quantità"_s, u"PrzVen"_s}));
    // The prices 95000 and 10000 show as 9,50 and 1,00, the later sale first. The line of quantity
    // 9 is company 2's and must not appear.
    QCOMPARE(h.rows, (QList<QStringList>{{u"10/01/2026"_s, u"2"_s, u"9,50"_s}, {u"01/06/2025"_s, u"4"_s, u"1,00"_s}}));
    // Code 0 is a customer not yet saved, and its history is empty.
    QVERIFY(Parties::customerSales(db, 0, false).rows.isEmpty());

    // Delivery notes: only lines not yet invoiced, of the header's own company.
    run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, cliente) VALUES "
            "(1, 2026, 3, 'B1', 'DDTVEN', 7), (2, 2026, 3, 'B1', 'DDTVEN', 8)"_s);
    run(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, quantita, bflag2) VALUES "
            "(1, 2026, 3, 'B1', 1, 1, 'B'), (1, 2026, 3, 'B1', 2, 2, 'F'), (1, 2026, 3, 'B1', 3, 3, NULL), "
            "(2, 2026, 3, 'B1', 1, 4, 'B')"_s);
    h = Parties::customerOpenDeliveries(db, 7);
    // Of the three lines only the one with bflag2 'B' is listed; 'F' and an empty flag both leave
    // a line out.
    QCOMPARE(h.rows.size(), 1);
    QCOMPARE(h.rows[0].value(5), u"1"_s);
    QCOMPARE(Parties::customerOpenDeliveries(db, 8).rows.size(), 1);
}

// Runs without a graphical application, as nothing here opens a window. The .moc include after it
// is needed because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestCustomer)
#include "tst_customer.moc"
