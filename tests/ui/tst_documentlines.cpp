// The document-lines kit, proved on a small order window: a header form, lines
// typed into a grid and worked out by the logic, totals in the header, and
// the whole order written in one transaction or not at all.

#include "db/transaction.h"
#include "ui/documentlines.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "windowfixture.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 5, 20);

Schema schema()
{
    Schema s;
    s.add(Table(u"titoli"_s).text(u"codice"_s, 13).text(u"titolo"_s, 40).currency(u"prezzo"_s).primaryKey({u"codice"_s}));
    s.add(Table(u"ordini"_s)
              .int32(u"numero"_s)
              .date(u"data"_s)
              .text(u"cliente"_s, 30)
              .currency(u"totale"_s)
              .primaryKey({u"numero"_s}));
    s.add(Table(u"ordinirighe"_s)
              .int32(u"numero"_s)
              .int16(u"riga"_s)
              .text(u"codice"_s, 13)
              .text(u"titolo"_s, 40)
              .int32(u"quantita"_s)
              .currency(u"prezzo"_s)
              .currency(u"importo"_s)
              .primaryKey({u"numero"_s, u"riga"_s})
              .unique(u"ordinirighe_codice"_s, {u"numero"_s, u"codice"_s}));
    return s;
}

// --- What an area's logic would hold: no widgets ----------------------------

namespace order {

const QString kUnknown = u"ATTENZIONE !!! Codice Testo non esiste in archivio !!!"_s;
const QString kNoQuantity = u"ATTENZIONE !!! Quantità non valida !!!"_s;
const QString kNoLines = u"ATTENZIONE !!! Ordine senza righe !!!"_s;
const QString kNoCustomer = u"Il campo Cliente deve essere inserito !!!"_s;

// A line worked out again: a code brings its title and price (one copy
// unless a quantity was typed); the amount is price times quantity.
std::optional<Refusal> workOut(Database& db, QVariantMap& line, const QString& changed)
{
    if (changed == u"codice") {
        Query q = run(db, u"SELECT titolo, prezzo FROM titoli WHERE codice = :c"_s, {{u"c"_s, line.value(u"codice"_s)}});
        if (!q.next()) return Refusal{u"codice"_s, kUnknown};
        line.insert(u"titolo"_s, q.text(u"titolo"_s));
        line.insert(u"prezzo"_s, q.currency(u"prezzo"_s).units());
        if (line.value(u"quantita"_s).toLongLong() == 0) line.insert(u"quantita"_s, qint64(1));
    }
    const Currency amount = currencyFromVariant(line.value(u"prezzo"_s)) * line.value(u"quantita"_s).toLongLong();
    line.insert(u"importo"_s, amount.units());
    return std::nullopt;
}

QVariantMap totals(const QList<QVariantMap>& lines)
{
    Currency total;
    qint64 copies = 0;
    for (const QVariantMap& l : lines) {
        total += currencyFromVariant(l.value(u"importo"_s));
        copies += l.value(u"quantita"_s).toLongLong();
    }
    return {{u"totale"_s, total.units()}, {u"copie"_s, copies}};
}

// Writes the order with its lines in one transaction under the next number.
std::optional<Refusal> save(Database& db, QVariantMap& header, QList<QVariantMap>& lines)
{
    if (lines.isEmpty()) return Refusal{QString(), kNoLines};
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].value(u"quantita"_s).toLongLong() <= 0) return Refusal{u"quantita"_s, kNoQuantity, Msg::Critical, i};
    Transaction t(db);
    const qint64 numero = scalar(db, u"SELECT COALESCE(MAX(numero), 0) + 1 FROM ordini"_s).toLongLong();
    insertRow(db, u"ordini"_s,
              {{u"numero"_s, numero}, {u"data"_s, header.value(u"data"_s)}, {u"cliente"_s, header.value(u"cliente"_s)},
               {u"totale"_s, totals(lines).value(u"totale"_s)}});
    for (int i = 0; i < lines.size(); ++i) {
        QVariantMap row;
        for (const char* c : {"codice", "titolo", "quantita", "prezzo", "importo"})
            row.insert(QString::fromLatin1(c), lines[i].value(QString::fromLatin1(c)));
        row.insert(u"numero"_s, numero);
        row.insert(u"riga"_s, i + 1);
        insertRow(db, u"ordinirighe"_s, row);
    }
    t.commit();
    header.insert(u"numero"_s, numero);
    return std::nullopt;
}

} // namespace order

// --- The window: layout and hooks -------------------------------------------

class OrderWindow : public FormWindow {
public:
    OrderWindow(Session& s, WindowRegistry& r) : FormWindow(s, r, u"ord99"_s)
    {
        Database& db = *s.dati();
        LinesSpec spec;
        spec.columns = {{u"codice"_s, u"Codice"_s, LineColumn::Text, true, 1500, {}, 13},
                        {u"titolo"_s, u"Titolo"_s, LineColumn::Text, false, 3000},
                        {u"quantita"_s, u"Quantità"_s, LineColumn::Whole, true, 900},
                        {u"prezzo"_s, u"Prezzo"_s, LineColumn::Money, true, 1200},
                        {u"importo"_s, u"Importo"_s, LineColumn::Money, false, 1200}};
        spec.recalculate = [&db](QVariantMap& line, const QString& changed) { return order::workOut(db, line, changed); };
        spec.totals = order::totals;
        // Ten copies or more stand out.
        spec.look = [](const QVariantMap& line) {
            return line.value(u"quantita"_s).toLongLong() >= 10 ? LineLook{true, QColor(255, 0, 0)} : LineLook{};
        };
        // A line taken from a title keeps the title's price.
        spec.cellEditable = [](const QVariantMap& line, const QString& column) {
            return column != u"prezzo" || line.value(u"codice"_s).toString().isEmpty();
        };
        doc = new DocumentLines(this, spec, this, u"flex1"_s, u"ordini"_s);

        numerw = Form::shownBox(this, u"numerw"_s);
        dataw = Form::lineBox(this, u"dataw"_s);
        clientew = Form::lineBox(this, u"clientew"_s);
        totalew = Form::totalBox(this, u"totalew"_s);
        copiew = Form::totalBox(this, u"copiew"_s);
        Command4 = Form::button(this, u"Command4"_s, u"Conferma"_s);
        RecordForm* h = doc->header();
        h->add(shownField(numerw, u"numero"_s));
        h->add(dateField(dataw, u"data"_s, s.clock.today(), false));
        h->add(textField(clientew, u"cliente"_s));
        h->add(moneyField(totalew, u"totale"_s, u"###,##0.00"_s));
        h->add(shownField(copiew, u"copie"_s));
        h->checkFilled(u"cliente"_s, order::kNoCustomer);
        h->setEntryChain({dataw, clientew});
        h->onEnter(clientew, [this] { doc->enterLines(); });

        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : QList<QWidget*>{numerw, dataw, clientew}) layout->addWidget(w);
        layout->addWidget(doc->grid(), 1);
        layout->addWidget(totalew);
        layout->addWidget(copiew);
        layout->addLayout(Form::buttonRow({Command4}));
        connect(Command4, &QPushButton::clicked, this, [this, &db] {
            doc->save([&db](QVariantMap& h, QList<QVariantMap>& l) { return order::save(db, h, l); });
        });
    }

    DocumentLines* doc;
    QLineEdit* numerw;
    QLineEdit* dataw;
    QLineEdit* clientew;
    QLineEdit* totalew;
    QLineEdit* copiew;
    QPushButton* Command4;
};

} // namespace

class TestDocumentLines : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestDocumentLines() : WindowFixture(kToday) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void enterWalksTheCellsAndTheLogicWorksLinesOut();
    void refusedCellKeepsItsValue_data();
    void refusedCellKeepsItsValue();
    void insertDeleteAndMoveLines();
    void saveWritesTheOrderWhole();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void failedSaveLeavesNothingWritten();
    void lineLookPickAndCurrentLine();
    void typedLinesAskedAboutUntilSaved();

private:
    OrderWindow* window();
    QLineEdit* editor(OrderWindow* w) const;
    // Types into the open cell and presses Enter, as the clerk does.
    void type(OrderWindow* w, const QString& text);
    // A line typed from its code, with a quantity.
    void addLine(OrderWindow* w, const QString& code, const QString& quantity);
    QModelIndex current(OrderWindow* w) const { return w->doc->grid()->currentIndex(); }
    int count(const QString& table) { return value(u"SELECT COUNT(*) FROM "_s + table).toInt(); }
};

void TestDocumentLines::initTestCase()
{
    EntryManners::install(*qApp);
}

void TestDocumentLines::init()
{
    if (!start(schema(), [](WindowRegistry& r) {
            r.add(u"ord99"_s, [](Session& s, WindowRegistry& r) { return new OrderWindow(s, r); });
        }))
        QSKIP(qPrintable(skipReason()));
    run(inst_->db(), u"INSERT INTO titoli (codice, titolo, prezzo) VALUES ('9788800000011', 'ODISSEA', 125000), "
                     "('9788800000028', 'ILIADE', 99000)"_s);
}

void TestDocumentLines::cleanup()
{
    stop();
}

OrderWindow* TestDocumentLines::window()
{
    auto* w = static_cast<OrderWindow*>(registry_->open(u"ord99"_s));
    w->show();
    w->activateWindow();
    return w;
}

QLineEdit* TestDocumentLines::editor(OrderWindow* w) const
{
    return qobject_cast<QLineEdit*>(w->doc->grid()->indexWidget(current(w)));
}

void TestDocumentLines::type(OrderWindow* w, const QString& text)
{
    QLineEdit* e = editor(w);
    QVERIFY2(e, "no cell open");
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();   // the grid takes a cell's text after the key
}

void TestDocumentLines::addLine(OrderWindow* w, const QString& code, const QString& quantity)
{
    w->doc->enterLines();
    type(w, code);
    type(w, quantity);
}

void TestDocumentLines::enterWalksTheCellsAndTheLogicWorksLinesOut()
{
    OrderWindow* w = window();
    LinesModel* m = w->doc->lines();
    // Enter at the end of the header goes to the first cell of a new line.
    w->clientew->setText(u"ROSSI"_s);
    w->clientew->setFocus();
    QTest::keyClick(w->clientew, Qt::Key_Return);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(current(w), m->index(0, 0));

    type(w, u"9788800000011"_s);
    QCOMPARE(m->line(0).value(u"titolo"_s).toString(), u"ODISSEA"_s);
    QCOMPARE(m->cellText(0, m->columnOf(u"importo"_s)), u"12,50"_s);
    QCOMPARE(current(w), m->index(0, m->columnOf(u"quantita"_s)));   // the title is passed over
    type(w, u"3"_s);
    QCOMPARE(m->cellText(0, m->columnOf(u"importo"_s)), u"37,50"_s);
    QCOMPARE(w->totalew->text(), u"37,50"_s);
    QCOMPARE(w->copiew->text(), u"3"_s);
    // The price of a title is closed: past the quantity a new line starts.
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(current(w), m->index(1, 0));

    // A line without a code takes a price typed by hand.
    type(w, QString());
    QCOMPARE(current(w), m->index(1, m->columnOf(u"quantita"_s)));
    type(w, u"2"_s);
    QCOMPARE(current(w), m->index(1, m->columnOf(u"prezzo"_s)));
    type(w, u"1000.5"_s);   // "." typed is ","
    QCOMPARE(m->line(1).value(u"importo"_s).toLongLong(), qint64(20010000));
    QCOMPARE(w->totalew->text(), u"2.038,50"_s);
    QCOMPARE(w->copiew->text(), u"5"_s);
}

void TestDocumentLines::refusedCellKeepsItsValue_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("a code the titles lack") << "codice" << "123" << order::kUnknown;
    QTest::newRow("a quantity that is no number") << "quantita" << "2x" << u"Sono stati immessi dati numerici non validi !!!"_s;
    QTest::newRow("a part of a copy") << "quantita" << "1,5" << u"Sono stati immessi dati numerici non validi !!!"_s;
}

void TestDocumentLines::refusedCellKeepsItsValue()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    OrderWindow* w = window();
    LinesModel* m = w->doc->lines();
    addLine(w, u"9788800000011"_s, u"2"_s);
    const QVariantMap before = m->line(0);
    const int c = m->columnOf(column);
    w->doc->grid()->setCurrentIndex(m->index(0, c));
    w->doc->grid()->edit(m->index(0, c));
    msgs_.shown.clear();
    type(w, typed);
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(m->line(0), before);
    // The cell stays, marked and open, to be corrected.
    QCOMPARE(current(w), m->index(0, c));
    QVERIFY(editor(w));
    QCOMPARE(m->index(0, c).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    type(w, column == u"codice" ? u"9788800000028"_s : u"4"_s);
    QVERIFY(!m->index(0, c).data(Qt::BackgroundRole).isValid());
    QCOMPARE(msgs_.shown.size(), 1);
}

void TestDocumentLines::insertDeleteAndMoveLines()
{
    OrderWindow* w = window();
    LinesModel* m = w->doc->lines();
    QTableView* grid = w->doc->grid();
    addLine(w, u"9788800000011"_s, u"1"_s);
    addLine(w, u"9788800000028"_s, u"2"_s);
    QCOMPARE(m->rowCount(), 3);   // with the blank line Enter added at the end
    QCOMPARE(w->totalew->text(), u"32,30"_s);
    auto codes = [m] {
        QStringList c;
        for (const QVariantMap& l : m->lines()) c.append(l.value(u"codice"_s).toString().right(2));
        return c;
    };
    QCOMPARE(codes(), (QStringList{u"11"_s, u"28"_s, QString()}));

    // Insert adds a blank line before the current one.
    QWidget* open = editor(w);
    if (open) QTest::keyClick(open, Qt::Key_Escape);
    grid->setCurrentIndex(m->index(1, 0));
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(codes(), (QStringList{u"11"_s, QString(), u"28"_s, QString()}));
    QCOMPARE(current(w), m->index(1, 0));
    if ((open = editor(w))) QTest::keyClick(open, Qt::Key_Escape);

    // Ctrl+Down moves a line, the cursor with it.
    grid->setCurrentIndex(m->index(0, 2));
    QTest::keyClick(grid, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(codes(), (QStringList{QString(), u"11"_s, u"28"_s, QString()}));
    QCOMPARE(current(w), m->index(1, 2));
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);   // the first stays first
    QCOMPARE(codes(), (QStringList{u"11"_s, QString(), u"28"_s, QString()}));

    // Delete removes the current line after the question; the totals follow.
    w->doc->setDeleteQuestion(u"ATTENZIONE ! ! !. Sei sicuro di voler cancellare questa riga ?"_s);
    grid->setCurrentIndex(m->index(2, 0));
    msgs_.answers = {Msg::AnswerNo};
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(m->rowCount(), 4);
    QCOMPARE(msgs_.shown.last().style, int(Msg::YesNo | Msg::DefaultButton2));   // Enter answers No
    msgs_.answers = {Msg::AnswerYes};
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(codes(), (QStringList{u"11"_s, QString(), QString()}));
    QCOMPARE(w->totalew->text(), u"12,50"_s);
    QCOMPARE(w->copiew->text(), u"1"_s);
}

void TestDocumentLines::saveWritesTheOrderWhole()
{
    OrderWindow* w = window();
    w->dataw->setText(u"150526"_s);
    w->clientew->setText(u"ROSSI"_s);
    addLine(w, u"9788800000011"_s, u"3"_s);
    addLine(w, u"9788800000028"_s, u"1"_s);
    w->doc->lines()->insertLine(1);   // a blank line left in between, and one at the end
    w->Command4->click();
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(value(u"SELECT numero FROM ordini"_s).toInt(), 1);
    QCOMPARE(dateFromVariant(value(u"SELECT data FROM ordini"_s)), QDate(2026, 5, 15));
    QCOMPARE(value(u"SELECT cliente FROM ordini"_s).toString(), u"ROSSI"_s);
    QCOMPARE(value(u"SELECT totale FROM ordini"_s).toLongLong(), qint64(474000));
    QCOMPARE(count(u"ordinirighe"_s), 2);   // blank lines are no lines
    QCOMPARE(value(u"SELECT quantita FROM ordinirighe WHERE riga = 1"_s).toInt(), 3);
    QCOMPARE(value(u"SELECT codice FROM ordinirighe WHERE riga = 2"_s).toString(), u"9788800000028"_s);
    QCOMPARE(value(u"SELECT importo FROM ordinirighe WHERE riga = 2"_s).toLongLong(), qint64(99000));
    // The window shows the order as written: its number, its lines.
    QCOMPARE(w->numerw->text(), u"1"_s);
    QCOMPARE(w->clientew->maxLength(), 30);   // the header's column width
    QCOMPARE(w->doc->lines()->rowCount(), 2);
    QCOMPARE(w->totalew->text(), u"47,40"_s);
}

void TestDocumentLines::refusedSaveWritesNothing_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("quantity");   // of the second line
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box");        // the header box to correct, or "" for the line
    QTest::newRow("a header check") << "" << "1" << order::kNoCustomer << "clientew";
    QTest::newRow("a line the logic refuses") << "ROSSI" << "0" << order::kNoQuantity << "";
}

void TestDocumentLines::refusedSaveWritesNothing()
{
    QFETCH(QString, cliente);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(QString, box);
    OrderWindow* w = window();
    LinesModel* m = w->doc->lines();
    w->clientew->setText(cliente);
    addLine(w, u"9788800000011"_s, u"1"_s);
    addLine(w, u"9788800000028"_s, quantity);
    m->insertLine(1);
    msgs_.shown.clear();
    w->Command4->click();
    QCOMPARE(msgs_.lastPrompt(), message);
    QCOMPARE(count(u"ordini"_s), 0);
    QCOMPARE(count(u"ordinirighe"_s), 0);
    if (!box.isEmpty()) {
        QCOMPARE(w->focusWidget(), w->findChild<QWidget*>(box));
        QVERIFY(Form::isMarked(w->clientew));
        return;
    }
    // The second line handed over is the third in the grid.
    const QModelIndex cell = m->index(2, m->columnOf(u"quantita"_s));
    QCOMPARE(current(w), cell);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QVERIFY(w->doc->grid()->isAncestorOf(w->focusWidget()) || w->focusWidget() == w->doc->grid());
}

void TestDocumentLines::failedSaveLeavesNothingWritten()
{
    OrderWindow* w = window();
    w->clientew->setText(u"ROSSI"_s);
    // The same title twice: the database refuses the second line after the
    // order and its first line went in.
    addLine(w, u"9788800000011"_s, u"1"_s);
    addLine(w, u"9788800000011"_s, u"2"_s);
    w->Command4->click();
    QCOMPARE(msgs_.shown.size(), 1);
    QCOMPARE(msgs_.shown.last().title, u"Error!"_s);
    QCOMPARE(count(u"ordini"_s), 0);
    QCOMPARE(count(u"ordinirighe"_s), 0);
    // The order stays on screen as typed, to be put right.
    QCOMPARE(w->doc->lines()->rowCount(), 3);
    QVERIFY(w->numerw->text().isEmpty());
    // Put right, it goes in whole under the first number.
    w->doc->lines()->typeIn(1, 0, u"9788800000028"_s);
    msgs_.shown.clear();
    w->Command4->click();
    QVERIFY(msgs_.shown.isEmpty());
    QCOMPARE(count(u"ordinirighe"_s), 2);
    QCOMPARE(w->numerw->text(), u"1"_s);
}

// A line typed into the grid and not saved: closing asks, No the default;
// saved, it closes without a word.
void TestDocumentLines::typedLinesAskedAboutUntilSaved()
{
    OrderWindow* w = window();
    w->clientew->setText(u"ROSSI"_s);
    QVERIFY(!w->hasUnsavedChanges());
    addLine(w, u"9788800000011"_s, u"3"_s);
    QVERIFY(w->hasUnsavedChanges());
    QVERIFY(!w->close());
    QCOMPARE(msgs_.lastPrompt(), kModificheNonSalvate);
    QCOMPARE(Msg::defaultButton(msgs_.shown.last().style), 1);
    QCOMPARE(count(u"ordini"_s), 0);
    w->Command4->click();
    QCOMPARE(count(u"ordini"_s), 1);
    QVERIFY(!w->hasUnsavedChanges());
    msgs_.shown.clear();
    QVERIFY(w->close());
    QVERIFY(msgs_.shown.isEmpty());
}

QTEST_MAIN(TestDocumentLines)
#include "tst_documentlines.moc"

void TestDocumentLines::lineLookPickAndCurrentLine()
{
    OrderWindow* w = window();
    LinesModel* m = w->doc->lines();
    m->setLines({{{u"codice"_s, u"9788800000011"_s}, {u"quantita"_s, qint64(1)}},
                 {{u"codice"_s, u"9788800000028"_s}, {u"quantita"_s, qint64(12)}}});
    QVERIFY(!m->data(m->index(0, 1), Qt::FontRole).isValid());
    QVERIFY(!m->data(m->index(0, 1), Qt::ForegroundRole).isValid());
    QVERIFY(m->data(m->index(1, 1), Qt::FontRole).value<QFont>().bold());
    QCOMPARE(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QSignalSpy picked(w->doc, &DocumentLines::linePicked);
    QTableView* grid = w->doc->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m->index(1, 0)).center());
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().toInt(), 1);
    w->doc->setCurrentLine(0);
    QCOMPARE(w->doc->currentLine(), 0);
    w->doc->setCurrentLine(5);   // no such line: the cursor stays
    QCOMPARE(w->doc->currentLine(), 0);
}
