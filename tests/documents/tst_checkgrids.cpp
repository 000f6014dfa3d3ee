// The grids of the deferred-invoicing check: only this company's and
// workstation's rows, in year and number order; a row of another year opens
// the delivery-note editor on that note without moving the working year;
// the heading or an empty grid does nothing.

#include "ddtfixture.h"
#include "documents/bol04.h"
#include "documents/bol07.h"
#include "documents/bol08.h"
#include "documents/windows.h"
#include "windowfixture.h"

#include <QAbstractItemModel>

using namespace Qt::StringLiterals;

// Drives the two check grids, Bol07 and Bol08, through a window registry and a session on a test
// database. Each test writes its rows with row(), opens a grid, and compares the grid's contents
// through keys() or follows what Enter and a double-click lead to. The session's company,
// workstation and year have to be in place before a grid opens, so init() sets company and year
// ahead of each test.
class TestCheckGrids : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestCheckGrids() : WindowFixture(kOggi) {}

private:
    // The note's date is derived from its year, 1 March of anno, so a check on a date also tells
    // which year's row was read: 2025 gives 01/03/2025.
    void row(qint16 codutente, const QString& postazione, qint16 anno, qint32 numero, const QString& stato)
    {
        run(inst_->db(),
            u"INSERT INTO ctrbolle (postazione, codutente, anno, numero, dataor, cliente, dsccliente, codsede, dscsede, "
            "stato, tipodoc, codtipdoc, codlis, agente) VALUES (:p, :u, :a, :n, :d, 2, 'ROSSI MARIO', 0, 'SEDE', :s, "
            "'DDTVEN', 'B1', '01', 0)"_s,
            {{u"p"_s, postazione}, {u"u"_s, codutente}, {u"a"_s, anno}, {u"n"_s, numero}, {u"d"_s, QDate(anno, 3, 1)},
             {u"s"_s, stato}});
    }
    // Reads the first two columns through the base class, so the same helper serves both grids.
    // The rows keep the grid's own order, which makes a comparison cover sorting as well as
    // filtering.
    static QStringList keys(const CheckGridWindow* w)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r) out.append(u"%1/%2"_s.arg(w->cell(r, 0).toInt()).arg(w->cell(r, 1).toInt()));
        return out;
    }

private slots:
    void init()
    {
        if (!start(App::companySchema(), registerDocumentsWindows)) QSKIP(qPrintable(skipReason()));
        fillDeliveryNoteData(inst_->db());
        session_->cod_utente = 1;
        session_->anno_contabile = 2026;
    }
    void cleanup() { stop(); }

    void listsOwnRows()
    {
        const QString here = session_->postazione;
        // Written as 9, 7, 3 so that neither the order of insertion nor the number alone (3, 7, 9)
        // gives the expected list; 2025/7 comes first just because the year sorts before the
        // number.
        row(1, here, 2026, 9, u"O.K.  "_s);
        row(1, here, 2025, 7, u"ERRATA"_s);
        row(1, here, 2026, 3, u"O.K.  "_s);
        row(2, here, 2026, 1, u"O.K.  "_s);          // another company
        row(1, u"ALTRA"_s, 2026, 2, u"O.K.  "_s);     // another workstation
        OpenRequest r;
        r.values = {{u"anno"_s, 2026}, {u"data_dal"_s, QDate(2026, 3, 1)}, {u"data_al"_s, QDate(2026, 3, 31)}};
        auto* w = static_cast<Bol07*>(registry_->open(u"bol07"_s, r));
        QVERIFY(w);
        QCOMPARE(keys(w), (QStringList{u"2025/7"_s, u"2026/3"_s, u"2026/9"_s}));
        // The 30 blanks are the company name at its full width, not yet filled at this point; the
        // test sets it further down, before the short grid opens.
        QCOMPARE(w->windowTitle(), u"Fatturazione Differita - Controllo bolle 1 %1 2026"_s.arg(QString(30, u' ')));
        QCOMPARE(w->data1w->text(), u"01/03/2026"_s);
        QCOMPARE(w->data2w->text(), u"31/03/2026"_s);
        QAbstractItemModel* m = w->flex1->model();
        QCOMPARE(m->columnCount(), 10);
        QStringList headings;
        for (int c = 0; c < m->columnCount(); ++c) headings.append(m->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(headings, (QStringList{u"anno"_s, u"numero"_s, u"Data"_s, u"cliente"_s, u"Descrizione"_s, u"codsede"_s,
                                        u"Sede"_s, u"Stato"_s, u"tipodoc"_s, u"codtipdoc"_s}));
        QCOMPARE(m->index(0, 2).data().toString(), u"01/03/2025"_s);
        // The short grid: eight columns, the company's name.
        session_->des_utente = FixedText<30>(u"LIBRERIA DI PROVA"_s);
        auto* s = static_cast<Bol08*>(registry_->open(u"bol08"_s));
        QCOMPARE(s->flex1->model()->columnCount(), 8);
        QCOMPARE(keys(s), keys(w));
        QCOMPARE(s->desutew->text().trimmed(), u"LIBRERIA DI PROVA"_s);
    }

    void emptyGridDoesNothing()
    {
        auto* w = static_cast<Bol07*>(registry_->open(u"bol07"_s));
        QCOMPARE(w->rowCount(), 0);
        // Opened without values, the window has no dates to show; 30/12/1899 is how day zero of
        // the OLE date count reads.
        QCOMPARE(w->data1w->text(), u"30/12/1899"_s);
        QTest::keyClick(w->flex1, Qt::Key_Return);
        // An invalid index stands for a double-click that lands on no row.
        emit w->flex1->doubleClicked(QModelIndex());
        QVERIFY(!isOpen(u"bol04"_s));
    }

    void opensNoteOfItsYear()
    {
        // Two notes share number 7 and differ in the year, so an editor that looked up the number
        // in the working year 2026 would show the wrong note for the first row.
        run(inst_->db(), u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, flagfa, dsccliente, cliente) "
                         "VALUES (1, 2025, 7, 'B1', 'DDTVEN', 'B', 'ROSSI MARIO', 2), "
                         "(1, 2026, 7, 'B1', 'DDTVEN', 'B', 'ROSSI MARIO', 2)"_s);
        row(1, session_->postazione, 2025, 7, u"ERRATA"_s);
        row(1, session_->postazione, 2026, 7, u"O.K.  "_s);
        auto* w = static_cast<Bol07*>(registry_->open(u"bol07"_s));
        // Nothing chosen yet: Enter does nothing.
        QTest::keyClick(w->flex1, Qt::Key_Return);
        QVERIFY(!isOpen(u"bol04"_s));
        w->flex1->setCurrentIndex(w->flex1->model()->index(0, 1));
        QTest::keyClick(w->flex1, Qt::Key_Return);
        auto* ed = static_cast<Bol04*>(registry_->find(u"bol04"_s));
        QVERIFY(ed);
        QCOMPARE(ed->nota().anno, qint16(2025));
        QCOMPARE(ed->nota().numero, 7);
        QCOMPARE(ed->nota().serie.trimmed(), u"B1"_s);
        QVERIFY(!ed->nuovo());
        // Reading a note of 2025 must leave the session on 2026, since the session is shared with
        // the other windows.
        QCOMPARE(session_->anno_contabile, qint16(2026));
        // Double-click on the second row: the editor follows it.
        const QModelIndex second = w->flex1->model()->index(1, 1);
        w->flex1->setCurrentIndex(second);
        emit w->flex1->doubleClicked(second);
        // The pointer is the one found before the double-click, so this holds only if the open
        // editor was moved to the other note; a second window would leave it on 2025.
        QCOMPARE(ed->nota().anno, qint16(2026));
    }

    void shortGridKeepsWorkingYear()
    {
        // The working year has no row of its own here: the 2023 row must be listed all the same,
        // and choosing it must not pull the session back to 2023.
        session_->anno_contabile = 2024;
        row(1, session_->postazione, 2023, 5, u"O.K.  "_s);
        auto* s = static_cast<Bol08*>(registry_->open(u"bol08"_s));
        s->flex1->setCurrentIndex(s->flex1->model()->index(0, 0));
        QTest::keyClick(s->flex1, Qt::Key_Return);
        // In the short grid Enter leaves the chosen note in the window's own fields, for its
        // caller to read, and opens no editor.
        QCOMPARE(s->anno(), qint16(2023));
        QCOMPARE(s->num_documento(), 5);
        QCOMPARE(s->data_doc(), QDate(2023, 3, 1));
        QCOMPARE(session_->anno_contabile, qint16(2024));
        QVERIFY(!isOpen(u"bol04"_s));
    }
};

QTEST_MAIN(TestCheckGrids)
#include "tst_checkgrids.moc"
