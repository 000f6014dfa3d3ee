// The document editors keep the identities of the header and the lines they
// show: another workstation deletes the line picked (or the whole document)
// and adds a new one, which takes its number again; the editor's save is
// refused with a message, and the other workstation's rows stay as it left
// them. Delivery notes (bol04), invoices (fat02), the older credit notes
// (fat04) and returns (fat07).

#include "db/claim.h"
#include "documents/bol04.h"
#include "documents/fat02.h"
#include "documents/fat04.h"
#include "documents/fat07.h"
#include "documents/windows.h"
#include "notacreditofixture.h"
#include "resifixture.h"
#include "ui/documentlines.h"
#include "windowfixture.h"

#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const FixedClock kOra(QDateTime(kOggi, QTime(10, 0)));

void enter(QLineEdit* b, const QString& text)
{
    b->setText(text);
    QTest::keyClick(b, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

class TestShownWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestShownWindows() : WindowFixture(kOggi) {}

private:
    Database& other() { return inst_->db(); }
    template <class W>
    W* open(const QString& name, const QString& tipo, const QString& serie, qint32 numero)
    {
        OpenRequest r;
        r.documento = RifDocumento{tipo, serie, 2026, numero, false};
        return static_cast<W*>(registry_->open(name, r));
    }
    // The rows under a document's number, as text: what a refused save leaves.
    QString rows(const QString& testate, const QString& righe, const QString& serie, qint32 numero)
    {
        const QVariantMap k{{u"n"_s, numero}, {u"s"_s, serie}};
        QStringList out;
        for (const QString& sql : {u"SELECT * FROM %1 WHERE numero = :n AND codtipdoc = :s"_s.arg(testate),
                                   u"SELECT * FROM %1 WHERE bnumer = :n AND codtipdoc = :s ORDER BY bns"_s.arg(righe),
                                   u"SELECT codart, qgia, qven, qres FROM articoli ORDER BY codart"_s})
            for (Query q = run(other(), sql, k); q.next();) {
                QStringList cells;
                const QVariantMap row = q.row();
                for (auto it = row.cbegin(); it != row.cend(); ++it) cells.append(it.key() + u'=' + it.value().toString());
                out.append(cells.join(u' '));
            }
        return out.join(u'\n');
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void deliveryNote_data();
    void deliveryNote();
    void invoice_data();
    void invoice();
    void creditNote_data();
    void creditNote();
    void returnToDistributor_data();
    void returnToDistributor();
};

namespace {

void gone()
{
    QTest::addColumn<bool>("document");   // the whole document deleted and made again, else its line
    QTest::newRow("its line deleted, a new line numbered 1") << false;
    QTest::newRow("the document deleted, a new one of its number") << true;
}

} // namespace

void TestShownWindows::deliveryNote_data() { gone(); }
void TestShownWindows::invoice_data() { gone(); }
void TestShownWindows::creditNote_data() { gone(); }
void TestShownWindows::returnToDistributor_data() { gone(); }

void TestShownWindows::deliveryNote()
{
    QFETCH(bool, document);
    using namespace Documents::Ddt;
    fillDeliveryNoteData(other());
    const TipoBolla tipo = leggiTipo(other(), u"DDTVEN"_s);
    const auto riga = [](const QString& codice, qint64 copie) {
        Riga r;
        r.codice = r.eanrig = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(copie);
        r.prezzo = u"10"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    };
    Testata t = testata(0);
    const EsitoRiga made = salvaRiga(other(), kOra, t, tipo, riga(kTitoloA, 3));
    QVERIFY(!made.refusal);
    auto* w = open<Bol04>(u"bol04"_s, u"DDTVEN"_s, u"B1"_s, t.rif.numero);
    QVERIFY(w);
    emit w->lines()->linePicked(0);
    // At the other workstation.
    if (document) {
        QVERIFY(!elimina(other(), kOra, t.rif, u"B"_s, tipo));
        Testata again = testata(0);
        again.cliente = 3;
        QVERIFY(!salvaRiga(other(), kOra, again, tipo, riga(kTitoloB, 2)).refusal);
        QCOMPARE(again.rif.numero, t.rif.numero);
    } else {
        QVERIFY(!cancellaRiga(other(), kOra, t.rif, u"B"_s, tipo, 1, made.id));
        QVERIFY(!salvaRiga(other(), kOra, t, tipo, riga(kTitoloB, 2)).refusal);
    }
    const QString before = rows(u"bolte"_s, u"bolmo"_s, u"B1"_s, t.rif.numero);
    msgs_.shown.clear();
    w->quanw->setText(u"5"_s);
    QTest::keyClick(w->prezzow, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(msgs_.lastPrompt(), kModificatoAltrove);
    QCOMPARE(rows(u"bolte"_s, u"bolmo"_s, u"B1"_s, t.rif.numero), before);
}

void TestShownWindows::invoice()
{
    QFETCH(bool, document);
    using namespace Documents::Fatture;
    fillInvoiceData(other());
    const TipoFattura tipo = leggiTipo(other(), u"FATTIMM"_s);
    const auto riga = [](const QString& codice, qint64 copie) {
        Riga r;
        r.cod_articolo = r.cod_ean = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(copie);
        r.prezzo = u"10"_s;
        r.sconto = u"0"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    };
    Testata t = testataFattura(numeroNuovo(other(), fattura(0)));
    const EsitoRiga made = salvaRiga(other(), kOra, t, tipo, riga(kTitoloA, 3), QString());
    QVERIFY(!made.refusal);
    auto* w = open<Fat02>(u"fat02"_s, u"FATTIMM"_s, u"FA"_s, t.rif.numero);
    QVERIFY(w);
    emit w->lines()->linePicked(0);
    if (document) {
        QVERIFY(!elimina(other(), kOra, t.rif, tipo));
        Testata again = testataFattura(numeroNuovo(other(), fattura(0)));
        again.cliente = 3;
        QVERIFY(!salvaRiga(other(), kOra, again, tipo, riga(kTitoloB, 2), QString()).refusal);
        QCOMPARE(again.rif.numero, t.rif.numero);
    } else {
        QVERIFY(!cancellaRiga(other(), kOra, t.rif, tipo, 1, QString(), QString(), made.id));
        QVERIFY(!salvaRiga(other(), kOra, t, tipo, riga(kTitoloB, 2), QString()).refusal);
    }
    const QString before = rows(u"fatte"_s, u"fatmo"_s, u"FA"_s, t.rif.numero);
    msgs_.shown.clear();
    w->quanw->setText(u"5"_s);
    w->Command7->click();
    QCoreApplication::processEvents();
    QVERIFY(msgs_.shown.size() >= 1);
    QCOMPARE(msgs_.shown.first().prompt, kModificatoAltrove);
    QCOMPARE(rows(u"fatte"_s, u"fatmo"_s, u"FA"_s, t.rif.numero), before);
}

void TestShownWindows::creditNote()
{
    QFETCH(bool, document);
    using namespace Documents::NoteCredito;
    fillCreditNoteData(other());
    Testata t = testataNota(Documents::Fatture::numeroNuovo(other(), notaCredito(0)));
    const EsitoRiga made = salvaRiga(other(), kOra, t, rigaNota(kTitoloA, u"-3"_s));
    QVERIFY(!made.refusal);
    auto* w = open<Fat04>(u"fat04"_s, u"NCREDCLI"_s, u"FA"_s, t.rif.numero);
    QVERIFY(w);
    emit w->lines()->linePicked(0);
    if (document) {
        QVERIFY(!elimina(other(), kOra, t.rif));
        // The counter keeps its number: the new note's is typed.
        Testata again = testataNota(t.rif.numero);
        again.cliente = 3;
        QVERIFY(!salvaRiga(other(), kOra, again, rigaNota(kTitoloB, u"-2"_s)).refusal);
    } else {
        QVERIFY(!cancellaRiga(other(), kOra, t.rif, 1, made.id));
        QVERIFY(!salvaRiga(other(), kOra, t, rigaNota(kTitoloB, u"-2"_s)).refusal);
    }
    const QString before = rows(u"fatte"_s, u"fatmo"_s, u"FA"_s, t.rif.numero);
    msgs_.shown.clear();
    enter(w->quanw, u"-5"_s);
    QVERIFY(msgs_.shown.size() >= 1);
    QCOMPARE(msgs_.shown.first().prompt, kModificatoAltrove);
    QCOMPARE(rows(u"fatte"_s, u"fatmo"_s, u"FA"_s, t.rif.numero), before);
}

void TestShownWindows::returnToDistributor()
{
    QFETCH(bool, document);
    using namespace Documents::Resi;
    fillReturnData(other());
    fillReturnTitles(other());
    const TipoReso tipo = leggiTipo(other(), kTipoIniziale);
    const auto riga = [](const QString& codice, qint64 copie) {
        Riga r;
        r.cod_articolo = r.cod_ean = codice;
        r.descrizione = u"TITOLO"_s;
        r.quantita = QString::number(copie);
        r.prezzo = u"12,50"_s;
        r.sconto = u"0"_s;
        r.iva = u"04"_s;
        r.unitam = u"PZ"_s;
        r.stato = u"V"_s;
        return r;
    };
    Testata t = resoNuovo(ultimoNumero(other(), 1, u"B2"_s, 2026).value_or(0) + 1, true);
    const EsitoRiga made = salvaRiga(other(), kOra, t, tipo, riga(kResoA, 3), u"0"_s, u"  "_s);
    QVERIFY(!made.refusal);
    auto* w = open<Fat07>(u"fat07"_s, kTipoIniziale, u"B2"_s, t.rif.numero);
    QVERIFY(w);
    QTableView* grid = w->lines()->grid();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QCOMPARE(w->riga_sel(), 1);
    if (document) {
        QVERIFY(!elimina(other(), kOra, t.rif, tipo));
        Testata again = resoNuovo(ultimoNumero(other(), 1, u"B2"_s, 2026).value_or(0) + 1, true);
        again.codsede = 3;
        QVERIFY(!salvaRiga(other(), kOra, again, tipo, riga(kResoB, 2), u"0"_s, u"  "_s).refusal);
        QCOMPARE(again.rif.numero, t.rif.numero);
    } else {
        QVERIFY(!cancellaRiga(other(), kOra, t.rif, tipo, 1, u"0"_s, u"  "_s, made.id));
        QVERIFY(!salvaRiga(other(), kOra, t, tipo, riga(kResoB, 2), u"0"_s, u"  "_s).refusal);
    }
    const QString before = rows(u"reste"_s, u"resmo"_s, u"B2"_s, t.rif.numero);
    msgs_.shown.clear();
    w->quanw->setText(u"5"_s);
    QTest::keyClick(w->prezzow, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(msgs_.shown.size() >= 1);
    // The line gone: the editor reads its lines again.
    QCOMPARE(msgs_.shown.first().prompt, document ? kModificatoAltrove : kRigaScomparsa);
    QCOMPARE(rows(u"reste"_s, u"resmo"_s, u"B2"_s, t.rif.numero), before);
}

QTEST_MAIN(TestShownWindows)
#include "tst_shownwindows.moc"
