// The document editors keep the identities of the header and the lines they
// show: another workstation deletes the line picked (or the whole document)
// and adds a new one, which takes its number again; the editor's save is
// refused with a message, and the other workstation's rows stay as it left
// them. Delivery notes (bol04), invoices (fat02), the older credit notes
// (fat04) and returns (fat07).

#include "documents/bol04.h"
#include "documents/fat02.h"
#include "documents/fat04.h"
#include "documents/fat07.h"
#include "documents/windows.h"
#include "racekit.h"
#include "reusedfixture.h"
#include "ui/documentlines.h"
#include "windowfixture.h"

#include <QTableView>

namespace {

// How the clerk works a kind's editor: the window, the type it opens on,
// the line picked in its grid, that line saved with 5 copies.
struct Editore {
    QString finestra, tipo;
    std::function<void(FormWindow*)> scegliPrima;
    std::function<void(FormWindow*)> salvaCinque;
};

void invio(QLineEdit* b)
{
    QTest::keyClick(b, Qt::Key_Return);
    QCoreApplication::processEvents();
}

Editore editore(const QString& kind)
{
    const auto picked = [](FormWindow* w) {
        // The line clicked in the grid.
        DocumentLines* lines = w->findChild<DocumentLines*>();
        emit lines->linePicked(0);
    };
    if (kind == u"bolla")
        return {u"bol04"_s, u"DDTVEN"_s, picked, [](FormWindow* w) {
                    auto* e = static_cast<Bol04*>(w);
                    e->quanw->setText(u"5"_s);
                    invio(e->prezzow);
                }};
    if (kind == u"fattura")
        return {u"fat02"_s, u"FATTIMM"_s, picked, [](FormWindow* w) {
                    auto* e = static_cast<Fat02*>(w);
                    e->quanw->setText(u"5"_s);
                    e->Command7->click();
                    QCoreApplication::processEvents();
                }};
    if (kind == u"nota")
        return {u"fat04"_s, u"NCREDCLI"_s, picked, [](FormWindow* w) {
                    auto* e = static_cast<Fat04*>(w);
                    e->quanw->setText(u"-5"_s);
                    invio(e->quanw);
                }};
    return {u"fat07"_s, Documents::Resi::kTipoIniziale,
            [](FormWindow* w) {
                QTableView* grid = static_cast<Fat07*>(w)->lines()->grid();
                grid->setCurrentIndex(grid->model()->index(0, 1));
            },
            [](FormWindow* w) {
                auto* e = static_cast<Fat07*>(w);
                e->quanw->setText(u"5"_s);
                invio(e->prezzow);
            }};
}

} // namespace

class TestShownWindows : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestShownWindows() : WindowFixture(kOggi) {}

private:
    Database& other() { return inst_->db(); }
    // The rows under the number the window shows, and the titles' stock.
    QString stored(const Tipo& k, const Finestra& f)
    {
        const QVariantMap key = Documents::chiaveDocumento(f.rif);
        QVariantMap lines = key;
        lines.insert(u"s"_s, fixedText(k.serieRighe, 2));
        return Race::rowsText(other(), k.testate, Documents::kChiaveTestata, key, u"numero"_s) + u"\n"_s
               + Race::rowsText(other(), k.righe, Documents::kChiaveRighe, lines, u"bns"_s) + u"\n"_s
               + Race::rowsText(other(), u"articoli"_s, u"1 = 1"_s, {}, u"codart"_s);
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void savedFromTheEditor_data();
    void savedFromTheEditor();
};

void TestShownWindows::savedFromTheEditor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("document");   // the whole document deleted and made again, else its line
    for (const QString& kind : {u"bolla"_s, u"fattura"_s, u"nota"_s, u"reso"_s}) {
        QTest::newRow(qPrintable(kind + u": its line deleted, a new line numbered 1"_s)) << kind << false;
        QTest::newRow(qPrintable(kind + u": the document deleted, a new one of its number"_s)) << kind << true;
    }
}

void TestShownWindows::savedFromTheEditor()
{
    QFETCH(QString, kind);
    QFETCH(bool, document);
    fillKind(other(), kind);
    const Tipo k = tipoDi(kind);
    const Editore ed = editore(kind);
    const Finestra made = k.crea(other());
    OpenRequest r;
    r.documento = RifDocumento{ed.tipo, k.serieRighe, 2026, made.rif.numero, false};
    FormWindow* w = registry_->open(ed.finestra, r);
    QVERIFY(w);
    ed.scegliPrima(w);
    // At the other workstation, the numbers handed out again.
    if (document) {
        QVERIFY(!k.elimina(other(), made));
        QCOMPARE(k.nuovo(other(), made.rif.numero).rif.numero, made.rif.numero);
    } else {
        QVERIFY(!k.cancellaRiga(other(), made));
        Finestra same = made;
        QVERIFY(!k.aggiungiRiga(other(), same, 2));
    }
    const QString before = stored(k, made);
    msgs_.shown.clear();
    ed.salvaCinque(w);
    QVERIFY2(!msgs_.shown.isEmpty(), "the editor on the rows gone was told nothing");
    QVERIFY2(k.rifiuti.contains(msgs_.shown.first().prompt), qPrintable(msgs_.shown.first().prompt));
    QCOMPARE(stored(k, made), before);
}

QTEST_MAIN(TestShownWindows)
#include "tst_shownwindows.moc"
