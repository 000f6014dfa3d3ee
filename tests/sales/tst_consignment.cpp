// The consignment check: the build of the work table from consignment notes,
// return notes and invoices; the balances of both displays; the selection and
// check windows; the printed list. On both engines.

#include "app/schema.h"
#include "app/setup.h"
#include "golden.h"
#include "print/page.h"
#include "print/recordingdevice.h"
#include "print/boxedlist.h"
#include "sales/consignment.h"
#include "sales/ven09.h"
#include "windowfixture.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Sales::Consignment;

namespace {

// The day the fixture runs on. The selection window is expected to offer it as the end date,
// 15/06/2026.
const QDate kOggi(2026, 6, 15);
// Both titles are inserted into articoli by init with their authors, which the note and invoice
// lines written here leave out.
const QString kA = u"9788804668237"_s;
const QString kB = u"9788806219352"_s;

// A window that does nothing but keep the request it was last opened with, so a test can read
// which document was asked for or hand a choice back through it.
class Dummy : public FormWindow {
public:
    Dummy(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& r) override { last = r; }
    OpenRequest last;
};

// The parse result is dereferenced unchecked, so the text must be a valid amount. The decimal mark
// is a comma, as in "2,00".
Currency eur(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

} // namespace

// The fixture supplies the database, session, window registry and recorded messages. Most tests
// write notes and invoices with nota and fattura, build the work table from them, then compare the
// rows read back or what the windows show. The printing tests make their rows by hand and need no
// documents.
class TestConsignment : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestConsignment() : WindowFixture(kOggi) {}

private:
    Database& db() { return inst_->db(); }

    // A note (series B4 consignment, B5 return) with one line per entry of
    // (title, colli, quantita, price).
    void nota(const QString& serie, qint16 anno, qint32 numero, qint32 cliente, const QString& nome,
              const QList<std::tuple<QString, int, int, const char*>>& righe, QDate data = QDate(2026, 3, 1))
    {
        // Series B4 makes the note a DDTCONDEP; any other series makes it a DDTRESO. Quantities
        // are stored with the sign given, so a return must be passed as negative, such as -3.
        insertRow(db(), u"bolte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, serie},
                   {u"tipodoc"_s, serie == u"B4"_s ? u"DDTCONDEP"_s : u"DDTRESO"_s}, {u"dataor"_s, data},
                   {u"cliente"_s, cliente}, {u"dsccliente"_s, nome}});
        int bns = 0;
        // Line numbers start at 1 for each note. Both colli and quantita are written because the
        // build chooses between them.
        for (const auto& [art, colli, quantita, prezzo] : righe)
            insertRow(db(), u"bolmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, serie},
                       {u"bns"_s, ++bns}, {u"bdator"_s, data}, {u"articoli"_s, art}, {u"descrizione"_s, u"TITOLO "_s + art},
                       {u"colli"_s, colli}, {u"quantita"_s, quantita}, {u"prezzo"_s, QVariant::fromValue(eur(prezzo))},
                       {u"tipmov"_s, u"AR"_s}, {u"iva"_s, u"04"_s}});
    }
    // An invoice (series FA) whose lines came from consignment notes.
    void fattura(qint16 anno, qint32 numero, qint32 cliente, const QString& nome,
                 const QList<std::tuple<QString, int, const char*>>& righe, QDate data = QDate(2026, 4, 1))
    {
        // Header in fatte, lines in fatmo, tied by user, year, number and series.
        insertRow(db(), u"fatte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, anno}, {u"numero"_s, numero}, {u"codtipdoc"_s, u"FA"_s},
                   {u"tipodoc"_s, u"FATTDIFF"_s}, {u"dataor"_s, data}, {u"cliente"_s, cliente}, {u"dsccliente"_s, nome}});
        int bns = 0;
        // The line total is worked out here: 6 copies at 2,00 store 12,00. Series B4 in
        // codtipdocbo marks the line as coming from a consignment note. colli is left unset.
        for (const auto& [art, quantita, prezzo] : righe)
            insertRow(db(), u"fatmo"_s,
                      {{u"codute"_s, 1}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"codtipdoc"_s, u"FA"_s},
                       {u"bns"_s, ++bns}, {u"bdator"_s, data}, {u"articoli"_s, art}, {u"descrizione"_s, u"TITOLO "_s + art},
                       {u"quantita"_s, quantita}, {u"prezzo"_s, QVariant::fromValue(eur(prezzo))},
                       {u"totrig"_s, QVariant::fromValue(eur(prezzo) * Currency::fromWhole(quantita))},
                       {u"codtipdocbo"_s, u"B4"_s}, {u"tipmov"_s, u"AR"_s}, {u"iva"_s, u"04"_s}});
    }
    // Selects user 1, year 2026 and series B4, with no customer, title or number limit set. The
    // workstation matters because the work table keeps separate rows for each one.
    Selezione sel(bool dettaglio = false, const QString& postazione = u"PC1"_s)
    {
        Selezione s;
        s.codutente = 1;
        s.anno = 2026;
        s.serie = u"B4"_s;
        s.dettaglio = dettaglio;
        s.postazione = postazione;
        return s;
    }
    // Builds and reads back the rows of one workstation. A second call replaces the first one's
    // rows, which lets a test change the selection and build again.
    QList<Riga> costruiti(const Selezione& s)
    {
        costruisci(db(), s);
        return righe(db(), s.postazione);
    }

private slots:
    void init()
    {
        // The two consignment windows are the real ones; the three they open are Dummy. The inner
        // factory captures name by value because it runs when a window is opened, after the loop
        // variable is gone.
        const auto windows = [](WindowRegistry& r) {
            r.add(u"ven09"_s, [](Session& s, WindowRegistry& w) { return new Ven09(s, w); });
            r.add(u"ven10a"_s, [](Session& s, WindowRegistry& w) { return new Ven10a(s, w); });
            for (const QString& name : {u"cli04"_s, u"lis01"_s, u"bol04"_s})
                r.add(name, [name](Session& s, WindowRegistry& w) { return new Dummy(s, w, name); });
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        App::seedCompanyDatabase(db(), 1, u"LIBRERIA DI PROVA"_s);
        // The list of years is set to known values because the selection test picks 2019 from the
        // combo.
        run(db(), u"DELETE FROM anni"_s);
        run(db(), u"INSERT INTO anni (anno) VALUES (2019), (2025), (2026)"_s);
        run(db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, posi) VALUES ('DDTCONDEP', 'DDT conto deposito', 'B4', 'B'), "
                  "('DDTRESO', 'DDT reso', 'B5', 'B')"_s);
        run(db(), u"INSERT INTO articoli (codart, desart, autore) VALUES ('9788804668237', 'I PROMESSI SPOSI', 'MANZONI'), "
                  "('9788806219352', 'IL GATTOPARDO', 'TOMASI')"_s);
        // PC1 is also the default workstation of sel(), so rows built by a test and rows built by
        // a window share one key.
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
        session_->postazione = u"PC1"_s;
        session_->des_utente = u"LIBRERIA DI PROVA"_s;
    }
    void cleanup() { stop(); }

    // A line's quantity is its colli unless that is 0, and then its quantita: the first line has 5
    // and 8 and counts 5, the second has 0 and 8 and counts 8. The second total is 8 x 3,00 = 24.
    // The author can only come from articoli.
    void quantitaDellaRiga()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI MARIO"_s, {{kA, 5, 8, "2,00"}, {kB, 0, 8, "3,00"}});
        const QList<Riga> r = costruiti(sel(true));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].quantita, std::optional<qint64>(5));
        QCOMPARE(r[1].quantita, std::optional<qint64>(8));
        QCOMPARE(r[0].autorev, u"MANZONI"_s);
        QCOMPARE(r[1].totrig, std::optional<Currency>(eur("24")));
    }

    // The totals display gives one row per customer code and title. For customer 2 and kA, 10 + 4
    // - 3 = 11 delivered go to quantita and 6 + 2 = 8 invoiced go to colli. The three rows are
    // customer 2 with kA, customer 2 with kB and customer 3 with kA.
    void totaliPerClienteETitolo()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI MARIO"_s, {{kA, 0, 10, "2,00"}});
        nota(u"B4"_s, 2026, 11, 2, u"ROSSI MARIO"_s, {{kA, 0, 4, "2,00"}});
        nota(u"B5"_s, 2026, 3, 2, u"ROSSI MARIO"_s, {{kA, 0, -3, "2,00"}});
        fattura(2026, 20, 2, u"ROSSI MARIO"_s, {{kA, 6, "2,00"}});
        fattura(2026, 21, 2, u"ROSSI MARIO"_s, {{kA, 2, "2,00"}, {kB, 1, "3,00"}});
        // Same name, another customer: apart.
        nota(u"B4"_s, 2026, 12, 3, u"ROSSI MARIO"_s, {{kA, 0, 7, "2,00"}});
        const QList<Riga> r = costruiti(sel());
        QCOMPARE(r.size(), 3);
        const Riga* primo = nullptr;
        // The row is searched by customer and title so that the test does not depend on the order
        // of the rows.
        for (const Riga& x : r)
            if (x.cliente == 2 && x.articoli == kA) primo = &x;
        QVERIFY(primo);
        QCOMPARE(primo->tpdoc, u"TOT"_s);
        QCOMPARE(primo->quantita, std::optional<qint64>(11));
        QCOMPARE(primo->colli, std::optional<qint64>(8));
        QCOMPARE(primo->bns, 0);
        // The line total is not a sum: the two invoice lines come to 12 and 4, and the row keeps
        // 4.
        QCOMPARE(primo->totrig, std::optional<Currency>(eur("4")));   // the last invoice line's
        for (const Riga& x : r)
            if (x.articoli == kB) {
                // Only invoiced: no delivered quantity.
                QCOMPARE(x.quantita, std::optional<qint64>());
                QCOMPARE(x.colli, std::optional<qint64>(1));
            }
    }

    // Consignment lines are numbered 1 to 3 and the numbering restarts for returns, 1 and 2.
    // Invoice lines carry on from the returns, so the four of them get 3 to 6. The customer name
    // holds an apostrophe and double quotes, and must reach the work table unchanged.
    void righeNumerateInDettaglio()
    {
        nota(u"B4"_s, 2026, 10, 2, u"D'AMICO \"LUCA\""_s, {{kA, 0, 1, "1"}, {kA, 0, 1, "1"}, {kB, 0, 1, "1"}});
        nota(u"B5"_s, 2026, 4, 2, u"D'AMICO \"LUCA\""_s, {{kA, 0, -1, "1"}, {kB, 0, -1, "1"}});
        fattura(2026, 30, 2, u"D'AMICO \"LUCA\""_s, {{kA, 1, "1"}, {kA, 1, "1"}, {kB, 1, "1"}, {kB, 1, "1"}});
        Selezione s = sel(true);
        s.cod_cliente = 2;
        costruisci(db(), s);
        QStringList visti;
        // The table is read by id, which shows the rows in the order they were written and not in
        // the display's order.
        Query q = run(db(), u"SELECT dsccolore, bns, dsccliente FROM conto_deposito ORDER BY id"_s);
        while (q.next()) {
            visti << q.text(u"dsccolore"_s).trimmed() + QString::number(q.integer(u"bns"_s));
            QCOMPARE(q.text(u"dsccliente"_s), u"D'AMICO \"LUCA\""_s);
        }
        QCOMPARE(visti, (QStringList{u"DDT1"_s, u"DDT2"_s, u"DDT3"_s, u"DDTR1"_s, u"DDTR2"_s, u"FATT3"_s, u"FATT4"_s,
                                     u"FATT5"_s, u"FATT6"_s}));
    }

    // The invoice of a consignment note opens with the note's reference row,
    // and the note may hold a text row: neither is a line of the statement.
    void righeDiTestoEscluse()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI MARIO"_s, {{kA, 0, 3, "2,00"}});
        // The text row has an empty title code and movement type NO, where a title line has AR.
        insertRow(db(), u"bolmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 10}, {u"codtipdoc"_s, u"B4"_s}, {u"bns"_s, 2},
                   {u"bdator"_s, QDate(2026, 3, 1)}, {u"articoli"_s, QString()}, {u"descrizione"_s, u"CONSEGNA IN SEGRETERIA"_s},
                   {u"quantita"_s, 0}, {u"tipmov"_s, u"NO"_s}, {u"unitam"_s, u".."_s}});
        fattura(2026, 20, 2, u"ROSSI MARIO"_s, {{kA, 3, "2,00"}});
        // This reference row carries series B4 in codtipdocbo just as a real invoiced line does,
        // so that column alone cannot tell them apart. Its title code is a single blank, not an
        // empty string.
        insertRow(db(), u"fatmo"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 20}, {u"codtipdoc"_s, u"FA"_s}, {u"bns"_s, 0},
                   {u"bdator"_s, QDate(2026, 4, 1)}, {u"articoli"_s, u" "_s},
                   {u"descrizione"_s, u"Rif. DDT N° 10  Del  01/03/2026"_s}, {u"tipmov"_s, u"NO"_s}, {u"iva"_s, u"0"_s},
                   {u"unitam"_s, u"  "_s}, {u"numbo"_s, 10}, {u"annobo"_s, 2026}, {u"codtipdocbo"_s, u"B4"_s}});
        // In detail the note line and the invoice line each give a row, hence kA twice; in totals
        // they merge into one.
        for (bool dettaglio : {true, false}) {
            const QList<Riga> r = costruiti(sel(dettaglio));
            QStringList codici;
            for (const Riga& x : r) codici << x.articoli;
            QCOMPARE(codici, dettaglio ? (QStringList{kA, kA}) : QStringList{kA});
        }
    }

    void filtri()
    {
        // An earlier year's invoice is read, its note is not.
        nota(u"B4"_s, 2025, 15, 2, u"ROSSI"_s, {{kA, 0, 5, "1"}});
        fattura(2025, 15, 2, u"ROSSI"_s, {{kA, 2, "1"}});
        nota(u"B4"_s, 2026, 9, 2, u"ROSSI"_s, {{kA, 0, 1, "1"}});
        nota(u"B4"_s, 2026, 21, 2, u"ROSSI"_s, {{kA, 0, 1, "1"}});
        nota(u"B5"_s, 2026, 12, 2, u"ROSSI"_s, {{kA, 0, -1, "1"}});
        nota(u"B5"_s, 2026, 22, 2, u"ROSSI"_s, {{kA, 0, -1, "1"}});
        fattura(2026, 5, 2, u"ROSSI"_s, {{kA, 1, "1"}});
        QList<Riga> r = costruiti(sel(true));
        QStringList numeri;
        for (const Riga& x : r) numeri << x.tpdoc + QString::number(x.bnumer);
        // The sort is by text, which puts DDT21 before DDT9.
        numeri.sort();
        QCOMPARE(numeri, (QStringList{u"DDT21"_s, u"DDT9"_s, u"DDTR12"_s, u"DDTR22"_s, u"FATT15"_s, u"FATT5"_s}));
        Selezione s = sel(true);
        // The number range applies to all three kinds of document. From 10 to 20 drops notes 9 and
        // 21, return 22 and invoice 5, and keeps return 12 and the 2025 invoice 15.
        s.numero_dal = 10;
        s.numero_al = 20;
        r = costruiti(s);
        numeri.clear();
        for (const Riga& x : r) numeri << x.tpdoc + QString::number(x.bnumer);
        numeri.sort();
        QCOMPARE(numeri, (QStringList{u"DDTR12"_s, u"FATT15"_s}));
        // A title code with blank first characters filters nothing.
        s = sel(true);
        s.cod_articolo2 = u"   X"_s;
        QCOMPARE(costruiti(s).size(), 6);
        // No document here has a line for kB, so a real title filter leaves nothing.
        s.cod_articolo2 = kB;
        QCOMPARE(costruiti(s).size(), 0);
    }

    void postazioniEGuasti()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI"_s, {{kA, 0, 5, "1"}});
        costruisci(db(), sel(false, u"PC1"_s));
        costruisci(db(), sel(true, u"PC2"_s));
        QCOMPARE(righe(db(), u"PC1"_s).size(), 1);
        QCOMPARE(righe(db(), u"PC2"_s).size(), 1);
        // A build that fails halfway leaves the rows it would have replaced.
        db().execute(u"ALTER TABLE fatmo RENAME TO fatmo_via"_s);
        // With fatmo renamed, reading the invoice lines throws. The row counted afterwards for PC1
        // is the one from the earlier build, so a failed build must not have removed it. The table
        // gets its name back first because later steps need the schema whole.
        QVERIFY_THROWS_EXCEPTION(DbError, costruisci(db(), sel(false, u"PC1"_s)));
        db().execute(u"ALTER TABLE fatmo_via RENAME TO fatmo"_s);
        QCOMPARE(righe(db(), u"PC1"_s).size(), 1);
        // Clearing one workstation must leave the rows of the other.
        svuota(db(), u"PC1"_s);
        QCOMPARE(righe(db(), u"PC1"_s).size(), 0);
        QCOMPARE(righe(db(), u"PC2"_s).size(), 1);
    }

    // In detail the balance runs from row to row and restarts when the customer or title changes.
    // For ROSSI MARIO it goes 10, then 10 + 5 = 15, then 15 - 8 = 7; at 2,00 each that is 20,00,
    // 30,00 and 14,00. A group that opens with an invoice starts from 0, so VERDI gets -3.
    void saldiDettaglio()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI MARIO"_s, {{kA, 0, 10, "2,00"}});
        nota(u"B4"_s, 2026, 11, 2, u"ROSSI MARIO"_s, {{kA, 0, 5, "2,00"}});
        fattura(2026, 20, 2, u"ROSSI MARIO"_s, {{kA, 8, "2,00"}});
        // Another customer whose name shares four letters, same title.
        nota(u"B4"_s, 2026, 12, 3, u"ROSSI LUIGI"_s, {{kA, 0, 4, "2,00"}});
        // A group that opens with an invoice.
        fattura(2026, 22, 4, u"VERDI"_s, {{kB, 3, "1,00"}});
        QList<Riga> r = costruiti(sel(true));
        // caltot writes the balances into the rows it is given and returns the sums: 10 + 5 + 4 =
        // 19 delivered and 8 + 3 = 11 invoiced.
        const Totali t = caltot(r);
        QStringList saldi;
        for (const Riga& x : r)
            saldi << u"%1 %2 %3"_s.arg(x.dsccliente, QString::number(*x.saldoq), x.saldov->format(u"0.00"));
        QCOMPARE(saldi, (QStringList{u"ROSSI LUIGI 4 8,00"_s, u"ROSSI MARIO 10 20,00"_s, u"ROSSI MARIO 15 30,00"_s,
                                     u"ROSSI MARIO 7 14,00"_s, u"VERDI -3 -3,00"_s}));
        QCOMPARE(t.importo, eur("19"));   // 8 x 2 + 3 x 1: invoiced quantities
        QCOMPARE(t.consegnate, 19);
        QCOMPARE(t.fatturate, 11);
        // Worked out again, the same.
        QList<Riga> again = r;
        // The copied rows already hold balances, so equal results show that old balances are not
        // added in again.
        QCOMPARE(caltot(again).importo, t.importo);
        QCOMPARE(again[3].saldoq, r[3].saldoq);
    }

    // In totals each row has its own balance: 3 delivered - 5 invoiced = -2, worth -1 at 0,50. A
    // row without a delivered quantity gets no balance at all, yet its 2 invoiced copies count in
    // the 7.
    void saldiTotali()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI"_s, {{kA, 0, 3, "0,50"}});
        fattura(2026, 20, 2, u"ROSSI"_s, {{kA, 5, "0,50"}, {kB, 2, "1,00"}});
        QList<Riga> r = costruiti(sel());
        const Totali t = caltot2(r);
        QCOMPARE(r[0].saldoq, std::optional<qint64>(-2));
        QCOMPARE(r[0].saldov, std::optional<Currency>(eur("-1")));
        QCOMPARE(r[1].saldoq, std::optional<qint64>());   // only invoiced
        QCOMPARE(r[1].saldov, std::optional<Currency>());
        QCOMPARE(t.consegnate, 3);
        QCOMPARE(t.fatturate, 7);
        // This amount is not the invoiced value that caltot gives, which would be 5 x 0,50 + 2 x
        // 1,00 = 4,50.
        QCOMPARE(t.importo, eur("1,5"));
        // The missing balance must be stored as NULL and not as 0, or the two cases could not be
        // told apart in the table.
        salvaSaldi(db(), r);
        QCOMPARE(value(u"SELECT saldoq FROM conto_deposito WHERE articoli = :a"_s, {{u"a"_s, kA}}).toInt(), -2);
        QVERIFY(value(u"SELECT saldoq FROM conto_deposito WHERE articoli = :a"_s, {{u"a"_s, kB}}).isNull());
    }

    void selezione()
    {
        auto* w = static_cast<Ven09*>(registry_->open(u"ven09"_s));
        QCOMPARE(w->data1w->text(), u"01/01/2026"_s);
        QCOMPARE(w->data2w->text(), u"15/06/2026"_s);
        QVERIFY(w->tot->isChecked() && w->test->isChecked() && !w->Frame2->isEnabled());
        QVERIFY(w->windowTitle().startsWith(u"Gestione Conto Deposito Clienti  1  LIBRERIA DI PROVA"_s));
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so the test emits it. A past year then proposes its whole span, while 2026 stops at
        // today.
        w->DBCombo1->setCurrentIndex(w->DBCombo1->findText(u"2019"_s));
        emit w->DBCombo1->activated(w->DBCombo1->currentIndex());
        QCOMPARE(w->data1w->text(), u"01/01/2019"_s);
        QCOMPARE(w->data2w->text(), u"31/12/2019"_s);
        // The year chosen belongs to the window; the session's accounting year stays as it was.
        QCOMPARE(session_->anno_contabile, qint16(2026));
        w->data2w->clear();
        // Four digits typed without separators are completed to a date. The year added is 2026
        // although the combo shows 2019.
        QTest::keyClicks(w->data2w, u"0503"_s);
        QCOMPARE(w->data2w->text(), u"05/03/2026"_s);
        // An unknown title: the message, the focus on "Gestione".
        w->show();
        w->codar1w->setFocus();
        QTest::keyClicks(w->codar1w, u"NONCE"_s);
        QTest::keyClick(w->codar1w, Qt::Key_Return);
        QCOMPARE(msgs_.lastPrompt(), u"Articolo non esiste in archivio !!!"_s);
        // focusWidget gives the window's own focus child, so the check does not need the window to
        // be active on the desktop.
        QCOMPARE(w->focusWidget(), w->Command1);
        // A wrong date stops "Gestione".
        w->data1w->setText(u"31/02/2024"_s);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), u"La data inserita non è corretta !!!"_s);
        QVERIFY(!isOpen(u"ven10a"_s));
        // "Tutti i Clienti" hands over every customer whatever the code box holds.
        w->data1w->setText(u"01/01/2019"_s);
        // The unknown title and the wrong date are put right first, so that only the customer
        // choice is under test here.
        w->codar1w->clear();
        w->clie->setChecked(true);
        w->codcliw->setText(u"42"_s);
        w->test->setChecked(true);
        w->Command1->click();
        QVERIFY(!isOpen(u"ven09"_s));
        auto* c = static_cast<Ven10a*>(registry_->find(u"ven10a"_s));
        QVERIFY(c);
        QVERIFY(c->windowTitle().endsWith(u"2019"_s));
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    // A customer picked shows its province; Enter in the code looks the
    // customer up again and keeps it.
    void clienteScelto()
    {
        // The customer must be in the table because Enter reads it from there, while F3 takes what
        // the picker hands back.
        run(db(), u"INSERT INTO clienti (codcliente, dsccliente, indirizzo, cap, citta, provincia) "
                  "VALUES (42, 'LIBRERIA ROSSI', 'VIA ROMA 1', '40100', 'BOLOGNA', 'BO')"_s);
        auto* w = static_cast<Ven09*>(registry_->open(u"ven09"_s));
        w->clie->setChecked(true);
        QVERIFY(w->prw && w->prw->isReadOnly() && w->prw->text().isEmpty());
        w->codcliw->setText(u"42"_s);
        QTest::keyClick(w->codcliw, Qt::Key_F3);
        auto* picker = static_cast<Dummy*>(registry_->find(u"cli04"_s));
        QVERIFY(picker);
        // The picker is a Dummy, so the test delivers the choice itself through the request the
        // window was opened with.
        QVERIFY(picker->last.handBack.deliver(Choice({{u"codcliente"_s, 42}, {u"dsccliente"_s, u"LIBRERIA ROSSI"_s},
                                                      {u"indirizzo"_s, u"VIA ROMA 1"_s}, {u"cap"_s, u"40100"_s},
                                                      {u"citta"_s, u"BOLOGNA"_s}, {u"provincia"_s, u"BO"_s}})));
        QCOMPARE(w->codcliw->text(), u"42"_s);
        QCOMPARE(w->descliw->text(), u"LIBRERIA ROSSI"_s);
        QCOMPARE(w->prw->text(), u"BO"_s);
        QTest::keyClick(w->codcliw, Qt::Key_Return);
        QCOMPARE(w->descliw->text(), u"LIBRERIA ROSSI"_s);
        QCOMPARE(w->localiw->text(), u"BOLOGNA"_s);
        QCOMPARE(w->prw->text(), u"BO"_s);
        // A new opening empties it with the other customer boxes.
        w->close();
        // The window is taken again from the registry, as the pointer from before the closing must
        // not be relied on.
        w = static_cast<Ven09*>(registry_->open(u"ven09"_s));
        QVERIFY(w->prw->text().isEmpty() && w->descliw->text().isEmpty());
    }

    // Follows one customer from the selection to the check window and back. Delivered copies are
    // 10 + 5 - 1 = 14, invoiced 8, so 6 remain, and the invoiced amount is 8 x 2,00 = 16,00.
    void controllo()
    {
        nota(u"B4"_s, 2026, 10, 2, u"ROSSI"_s, {{kA, 0, 10, "2,00"}});
        nota(u"B4"_s, 2026, 11, 2, u"ROSSI"_s, {{kA, 0, 5, "2,00"}});
        nota(u"B5"_s, 2026, 3, 2, u"ROSSI"_s, {{kA, 0, -1, "2,00"}});
        fattura(2026, 20, 2, u"ROSSI"_s, {{kA, 8, "2,00"}});
        auto* w = static_cast<Ven09*>(registry_->open(u"ven09"_s));
        w->mov->setChecked(true);
        w->Command1->click();
        QVERIFY(!isOpen(u"ven09"_s));
        auto* c = static_cast<Ven10a*>(registry_->find(u"ven10a"_s));
        QVERIFY(c);
        QCOMPARE(c->righe().size(), 4);
        QVERIFY(!c->ftot->isEnabled());
        QCOMPARE(c->qconsw->text(), u"14"_s);
        QCOMPARE(c->qrimaw->text(), u"6"_s);
        QCOMPARE(c->contaw->text(), u"16,00"_s);
        QCOMPARE(c->timpw->text(), u"0,00"_s);
        // The click enables ftot and leaves the amount alone. The rows stay in detail, which the
        // search for DDTR and FATT rows further down relies on.
        c->Command5->click();
        QVERIFY(c->ftot->isEnabled());
        QCOMPARE(c->contaw->text(), u"16,00"_s);
        // "Cliente" twice: `colli` descending, then ascending.
        session_->verso_ordine.clear();
        emit c->flex1->horizontalHeader()->sectionClicked(6);
        QCOMPARE(c->righe().first().colli, std::optional<qint64>(8));
        emit c->flex1->horizontalHeader()->sectionClicked(6);
        QCOMPARE(c->righe().last().colli, std::optional<qint64>(8));
        const QList<Riga> prima = c->righe();
        // The first row's id is compared as well as the size, since a sort would leave the size
        // unchanged.
        emit c->flex1->horizontalHeader()->sectionClicked(3);   // "Codice": nothing
        QCOMPARE(c->righe().size(), prima.size());
        QCOMPARE(c->righe().first().id, prima.first().id);
        // A row opens its own note; an invoice row none.
        const auto apri = [&](const QString& tp) {
            // The loop does not stop at the first match, so with two DDT rows the last one shown
            // becomes current. Command4 then acts on the current row.
            for (int i = 0; i < c->righe().size(); ++i)
                if (c->righe()[i].tpdoc == tp) c->flex1->setCurrentIndex(c->flex1->model()->index(i, 0));
            c->Command4->click();
        };
        apri(u"DDTR"_s);
        auto* b = static_cast<Dummy*>(registry_->find(u"bol04"_s));
        QVERIFY(b);
        QCOMPARE(b->last.documento.serie_num_doc, u"B5"_s);
        QCOMPARE(b->last.documento.num_documento, 3);
        QCOMPARE(b->last.documento.cod_tipo_doc, u"DDTRESO"_s);
        apri(u"DDT"_s);
        // The same window receives the second request, so b stays valid and its last request is
        // now the consignment note's.
        QCOMPARE(b->last.documento.serie_num_doc, u"B4"_s);
        apri(u"FATT"_s);
        QCOMPARE(msgs_.lastPrompt(), kSelezionaDocumento);
        // Leaving: its rows go, the selection comes back.
        c->Command3->click();
        QVERIFY(isOpen(u"ven09"_s));
        QCOMPARE(value(u"SELECT COUNT(*) FROM conto_deposito"_s).toInt(), 0);
    }

    void stampaPagine_data()
    {
        // A page holds 50 rows, so these two cases sit on either side of the page break.
        QTest::addColumn<int>("righe");
        QTest::newRow("50 rows") << 50;
        QTest::newRow("51 rows") << 51;
    }
    void stampaPagine()
    {
        QFETCH(int, righe);
        QList<Riga> rows;
        for (int i = 1; i <= righe; ++i) {
            // The texts are longer than their columns and the numbers need formatting: the
            // description is cut to 25 characters, the author to 20, 0,5 prints as ",50" and 1234
            // as "1.234".
            Riga r;
            r.bnumer = i;
            r.bdator = QDate(2026, 3, 1);
            r.descrizione = u"UNA DESCRIZIONE CHE SUPERA I VENTICINQUE"_s;
            r.autorev = u"UN AUTORE DAL NOME LUNGO"_s;
            r.dsccliente = u"UN CLIENTE DAL NOME LUNGO"_s;
            r.prezzo = eur("0,5");
            r.quantita = 1234;
            r.colli = 0;
            r.saldoq = 1234;
            rows.append(r);
        }
        RecordingDevice rec;
        Page page(rec);
        // Both dates are null, and the heading must then leave out its "Dal" text.
        stampa(page, ListHeading{kOggi, u"LIBRERIA DI PROVA CON UN NOME LUNGO"_s, QDate(), QDate()}, rows, u"16,00"_s,
               u"0,00"_s, u"0,00"_s);
        QVERIFY(page.endDoc().ok);
        int pagina = 0;
        QString totali;
        double heads = 0;
        // The recorded lines are read back as words: a page line gives the current page number, a
        // text line its position. heads is overwritten on each page, so the totals are measured
        // from the heads of their own page. The 2 taken off both positions cancels out.
        for (const QString& l : rec.lines()) {
            if (l.startsWith(u"page "_s)) pagina = l.section(u' ', 1, 1).toInt();
            if (l.startsWith(u"text "_s) && l.endsWith(u"\"Numero\""_s)) heads = l.section(u' ', 2, 2).toDouble() - 2;
            if (l.startsWith(u"text "_s) && l.endsWith(u"\" Totali \""_s))
                totali = u"%1:%2"_s.arg(pagina).arg(l.section(u' ', 2, 2).toDouble() - 2 - heads);
        }
        // A full page's totals go 10 below the heads of the next; after a row, below it.
        QCOMPARE(totali, righe == 50 ? u"2:10"_s : u"2:30"_s);
        QVERIFY(rec.text().contains(u"\",50\""_s));
        QVERIFY(rec.text().contains(u"\"UNA DESCRIZIONE CHE SUPER\""_s));
        QVERIFY(rec.text().contains(u"\"UN AUTORE DAL NOME L\""_s));
        QVERIFY(rec.text().contains(u"\"1.234\""_s));
        QVERIFY(!rec.text().contains(u"\"Dal "_s));
    }

    void stampaGoldenEPdf()
    {
        QList<Riga> rows;
        Riga a;
        a.bnumer = 10;
        a.bdator = QDate(2026, 3, 1);
        a.descrizione = u"I PROMESSI SPOSI"_s;
        a.autorev = u"MANZONI"_s;
        a.dsccliente = u"ROSSI MARIO"_s;
        a.prezzo = eur("12,5");
        a.quantita = 10;
        a.colli = 0;
        a.saldoq = 10;
        // The second row starts as a copy of the first and becomes an invoice row: no quantity, 8
        // in colli and a balance of 10 - 8 = 2. The printed amount is passed in as text and
        // matches 8 x 12,50 = 100,00.
        Riga f = a;
        f.bnumer = 20;
        f.quantita.reset();
        f.colli = 8;
        f.saldoq = 2;
        rows << a << f;
        const ListHeading h{kOggi, u"LIBRERIA DI PROVA"_s, QDate(2026, 1, 1), QDate(2026, 6, 15)};
        RecordingDevice rec;
        Page page(rec);
        stampa(page, h, rows, u"100,00"_s, u"0,00"_s, u"0,00"_s);
        QVERIFY(page.endDoc().ok);
        // The recorded drawing is compared in full with the stored file, so any moved or reworded
        // item shows up.
        QUILLMAR_COMPARE_GOLDEN(rec.text(), u"sales/elenco_conto_deposito.txt"_s);

        QTemporaryDir dir;
        const QString file = dir.filePath(u"conto.pdf"_s);
        // The page draws on the device by reference, so the device is declared first and outlives
        // it. Both go before the temporary folder is removed.
        auto device = session_->printers.openPdf(file);
        Page pdf(*device);
        stampa(pdf, h, rows, u"100,00"_s, u"0,00"_s, u"0,00"_s);
        QVERIFY(pdf.endDoc().ok);
        // The file is read after endDoc has closed the document. Runs of white space are collapsed
        // because text taken from a PDF need not keep its spacing.
        const QString text = pdfText(file).simplified();
        QVERIFY2(text.contains(u"ELENCO VENDITE CONTO DEP."_s) && text.contains(u"Importo lordo= 100,00"_s), qPrintable(text));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below for the program to link.
QTEST_MAIN(TestConsignment)
#include "tst_consignment.moc"
