// The title editor art03b: opening a title by its code, how each stored
// value is shown, the catalogue-service frame, the cover picture and the
// pick-lists of its boxes, and an edit not saved asked about before the
// editor closes.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "core/fixedtext.h"
#include "shell/arc03.h"
#include "titles/art03b.h"
#include "titles/titlecover.h"
#include "titles/titledisplay.h"
#include "titles/titlerecord.h"
#include "ui/picklist.h"
#include "windowfixture.h"

#include <tuple>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQueryModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Thirteen digits, one more than the cover search uses: fixedText(kCode, 12) gives 978880466823,
// so the cover files of this title carry twelve digits. init() stores a title under this code
// before each test, and set() changes that title unless it is told another code.
const QString kCode = u"9788804668237"_s;

// Stands for a window that a later part of the system brings.
class Recorder : public FormWindow {
public:
    Recorder(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    // Each opening overwrites the last request. A test that must show that a click opened nothing
    // therefore empties last first and then looks at it again, as reservationGridAndOpeners()
    // does.
    void prepare(const OpenRequest& request) override { last = request; }
    OpenRequest last;
};

// What a control shows, as one text: a box's or label's text, a list's
// chosen item, "sì"/"no" for a switch or an option.
QString stateOf(QWidget* w)
{
    // These four widget classes do not derive from one another, so the order of the casts does not
    // matter. A combo box with no chosen item gives an empty text, which is how the rows with a
    // value beyond the list are recognised.
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? u"sì"_s : u"no"_s;
    // The tables expect no control to show "?", so a control of another class, or a null pointer,
    // fails the comparison instead of passing as an empty box.
    return u"?"_s;
}

void writePicture(const QString& path, int width, int height)
{
    // QImage::save() does not create folders, so the folder must exist before the picture is
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // In a helper, QVERIFY marks the running test as failed but returns only from the helper; the
    // calling test goes on to its next line.
    QVERIFY(picture.save(path, "PNG"));
}

} // namespace

// One company database and session for the whole program; each test starts
// from the fixture title alone and a fresh set of the system's windows.
class TestArt03b : public QObject, private WindowFixture {
    Q_OBJECT
public:
    // The expected values are laid out around this day: March is the coloured month, the fixture
    // title was recounted on 2 March 2026, and recountDue() measures from the same date.
    TestArt03b() : WindowFixture(QDate(2026, 3, 15)) {}

private slots:
    // Qt Test finds these four slots by name. initTestCase() runs once before the tests and
    // cleanupTestCase() once after them, while init() and cleanup() run around each data row, so
    // every row of fillRules() starts from a newly stored title.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { stop(); }

    void showsAStoredTitle();
    void voucherRecordOpensSilently();
    // A slot named like a test with _data added supplies its rows. Renaming one of the pair
    // without the other leaves the test with no data to fetch.
    void fillRules_data();
    void fillRules();
    void codeWithNoTitleOpensEmpty();
    void newTitle_data();
    void newTitle();
    void codesComparedWithoutTrailingBlanks_data();
    void codesComparedWithoutTrailingBlanks();
    void openAgainKeepsTheTitle();
    void recountDue_data();
    void recountDue();
    void catalogueServiceEmpty();
    void cover_data();
    void cover();
    void coverChooser();
    void publisherPick();
    void suspendedPublisherRefused();
    void authorPick_data();
    void authorPick();
    void distributorPick();
    void productionPicks_data();
    void productionPicks();
    void pickAfterCloseLandsNowhere();
    void toolbarAndReservation();
    void reservationGridAndOpeners();
    void abstractEditor();
    void registrationDateCheck();
    void closingAsksAboutAnEdit_data();
    void closingAsksAboutAnEdit();
    void savedEditAsksNothing();

private:
    // The code is the only value in the request. The result is null if the registry gives back no
    // Art03b, and if the editor is already open the call gives that same window back with its old
    // title, which is why reopen() exists.
    Art03b* open(const QString& code)
    {
        OpenRequest r;
        r.values.insert(u"cod_articolo"_s, code);
        return dynamic_cast<Art03b*>(registry_->open(u"art03b"_s, r));
    }
    Art03b* reopen(const QString& code)
    {
        // close() only schedules the deletion of the window. Sending the DeferredDelete events
        // destroys it at once, without waiting for the event loop, so that open() builds a new
        // editor that reads the database again.
        if (FormWindow* w = registry_->find(u"art03b"_s)) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return open(code);
    }
    void set(const QString& column, const QVariant& value, const QString& code = kCode)
    {
        // A placeholder can stand only for a value, so the column name is put into the statement
        // as text while the value and the code are bound. An invalid QVariant is the tests' way to
        // store NULL. A code that matches no row changes nothing and raises no error here.
        run(inst_->db(), u"UPDATE articoli SET %1 = :v WHERE codart = :c"_s.arg(column), {{u"v"_s, value}, {u"c"_s, code}});
    }
    void addTitle(const QString& code, const QVariantMap& fields = {});
    void activate(QWidget* w)
    {
        // A widget reports hasFocus() only while its window is the active one, and activation
        // arrives from the window system with a delay. The tests that follow the focus from box to
        // box must wait for it here first.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Null both when no window of that name is open and when the open one is of another class, so
    // one QVERIFY on the result covers both cases.
    template <class W> W* window(const QString& name) { return dynamic_cast<W*>(registry_->find(name)); }
    QString coverFolder() const { return inst_->paths().map(Titles::kCoverFolder); }
};

void TestArt03b::initTestCase()
{
    // Skipping inside initTestCase() skips every test of the program, so a machine where the
    // database cannot be started reports a skip with its reason and not a row of failures.
    if (!start(App::companySchema(), nullptr)) QSKIP(qPrintable(skipReason()));
    Database& db = inst_->db();
    App::seedCompanyDatabase(db, 1, u"ALFA"_s);
    // Two years, because codeWithNoTitleOpensEmpty() expects exactly two entries in DBCombo1.
    run(db, u"INSERT INTO annoacc (anno) VALUES ('2024/2025'), ('2025/2026')"_s);
    // The letter in sel separates the three lists of one table: the fixture title takes its format
    // from the A rows, Patinata from B and Usomano from C.
    run(db, u"INSERT INTO formati (sel, descrizione) VALUES ('A', '14x21'), ('A', '17x24'), ('B', 'Patinata'), "
            "('C', 'Usomano')"_s);
    // One distributor in state A, which can be chosen, and one in state S, which distributorPick()
    // expects to be refused.
    run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (4, 'MESSAGGERIE', 'A'), "
            "(5, 'FASTBOOK', 'S')"_s);
    // One publisher for each case of the pick: ADELPHI brings discounts and a distributor,
    // BOMPIANI is in state S and is refused, and CAROCCI has NULL in those columns and must leave
    // the boxes alone. The first three letters of each name differ, so typing them is enough to
    // find the row.
    run(db, u"INSERT INTO editori (codeditore, dsceditore, stato, sconto, scoven, coddistrib, dscdistrib) VALUES "
            "(1, 'ADELPHI', 'A', 32.5, 15, 4, 'MESSAGGERIE'), (2, 'BOMPIANI', 'S', 30, 5, 4, 'MESSAGGERIE'), "
            "(3, 'CAROCCI', 'A', NULL, NULL, NULL, NULL)"_s);
    // BIANCHI fills each box that authorPick() looks at, and his codins 7 is what
    // cod_insegnamento() must return. NERI is in state S and has another codins, 3, so a refusal
    // that still changed the code would show.
    run(db, u"INSERT INTO docenti (codice, descrizione, facolta, corsodl, insegna, universita, codins, stato) VALUES "
            "(1, 'BIANCHI GIOVANNI', 'LETTERE', 'LETTERE MODERNE', 'LETTERATURA', 'BOLOGNA', 7, 'A'), "
            "(2, 'NERI PAOLO', 'MEDICINA', '', 'ANATOMIA', 'BOLOGNA', 3, 'S')"_s);
    run(db, u"INSERT INTO aree (codice, descrizione) VALUES (1, 'UMANISTICA'), (2, 'GIURIDICA')"_s);
    run(db, u"INSERT INTO universita (codice, descrizione) VALUES (1, 'BOLOGNA')"_s);
    run(db, u"INSERT INTO collane (codice, descrizione) VALUES (1, 'CLASSICI')"_s);
    // The company of this session. In the reservation grid a row with codute 1 can be opened, and
    // one with codute 2 cannot.
    session_->cod_utente = 1;
    session_->anno_contabile = 2026;
}

// The set-up's voucher record (cost 0, no public price stored before):
// opened, its figures are worked out without a word.
void TestArt03b::voucherRecordOpensSilently()
{
    // init() does not delete this record, so a change made to it here stays for the tests that run
    // later.
    run(inst_->db(), u"UPDATE articoli SET przpub = NULL WHERE codart = 'ABBUONO'"_s);
    msgs_.shown.clear();
    Art03b* w = open(u"ABBUONO"_s);
    QVERIFY(w);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(w->findChild<QLineEdit*>(u"przpuw"_s)->text(), u"0,00"_s);
}

void TestArt03b::init()
{
    Database& db = inst_->db();
    // The voucher record is kept because initTestCase() puts it there only once and
    // voucherRecordOpensSilently() needs it. All other titles go, so that a code stored by one
    // data row cannot be found by the next.
    run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
    run(db, u"DELETE FROM selart"_s);
    for (const QString& folder : {coverFolder(), inst_->paths().file(u"scelta"), inst_->paths().file(u"scelte")})
        QDir(folder).removeRecursively();
    addTitle(kCode);
    msgs_.shown.clear();
    msgs_.answers.clear();
    // A new registry for each test drops the factories a test has added, such as the Recorder for
    // ven02p. Those factories hold references to local variables of the test and must not be
    // called after it has ended.
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    registerAllWindows(*registry_);
}

void TestArt03b::cleanup()
{
    // The order matters. The windows were built with a reference to the registry, so they are
    // closed first, then the pending events and deletions are worked off, and only then is the
    // registry destroyed.
    if (registry_) registry_->closeAll();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry_.reset();
}

void TestArt03b::addTitle(const QString& code, const QVariantMap& fields)
{
    // The figures are chosen to be told apart on screen, and a few sit on a rule. The description
    // is longer than 50 characters, so its cut form differs from the full one. Mark H with a
    // datval in March 2026 is the case where salesRecountDue() answers false. The ten X in codafo
    // switch the blocked box on.
    QVariantMap row{
        {u"codart"_s, code},
        {u"desart"_s, u"I PROMESSI SPOSI - EDIZIONE INTEGRALE COMMENTATA CON NOTE E APPARATI CRITICI"_s},
        {u"autore"_s, u"MANZONI ALESSANDRO"_s},
        {u"editore"_s, u"MONDADORI"_s},
        {u"distrib"_s, u"MESSAGGERIE"_s},
        {u"collana"_s, u"CLASSICI"_s},
        {u"ncollana"_s, 3},
        {u"area"_s, u"UMANISTICA"_s},
        {u"umart"_s, u"PZ"_s},
        {u"ivart"_s, u"51"_s},
        {u"rivista"_s, 0},
        {u"prezzo"_s, QVariant::fromValue(Currency::parse(u"22,5").value())},
        {u"sconto"_s, 5.0},
        {u"przpub"_s, QVariant::fromValue(Currency::parse(u"21,38").value())},
        {u"sco1"_s, 32.5},
        {u"sco2"_s, 0.0},
        {u"sco3"_s, 10.0},
        {u"addiziona"_s, QVariant::fromValue(Currency::parse(u"0,5").value())},
        {u"costo"_s, QVariant::fromValue(Currency::parse(u"1234,5").value())},
        {u"cosmp"_s, QVariant::fromValue(Currency::parse(u"14,2").value())},
        {u"qinv"_s, 10}, {u"qacq"_s, 20}, {u"qven"_s, 12}, {u"qres"_s, 1}, {u"qgia"_s, 17},
        {u"usato"_s, 2}, {u"qpreno"_s, 3},
        {u"qp"_s, 4},
        {u"tipges"_s, u"H"_s},
        {u"datval"_s, QDate(2026, 3, 2)},
        {u"dultven"_s, QDate(2026, 3, 10)}, {u"qultven"_s, 1},
        {u"dultcar"_s, QDate(2026, 2, 1)}, {u"qultcar"_s, 20},
        {u"dultord"_s, QDate(2026, 1, 20)}, {u"qultord"_s, 25},
        {u"dultres"_s, QDate(2026, 2, 20)}, {u"qultres"_s, 1},
        {u"qtario"_s, 6}, {u"qtatre"_s, 2}, {u"qtares"_s, 1},
        {u"aster"_s, u"*"_s},
        {u"codafo"_s, u"XXXXXXXXXX"_s},
        {u"depos"_s, u"S"_s},
        {u"pagine"_s, 320},
        {u"formato"_s, u"14x21"_s}, {u"cartaco"_s, u"Patinata"_s}, {u"cartate"_s, u"Usomano"_s},
        {u"fcol"_s, u"COL"_s}, {u"fdvd"_s, u"DVD"_s},
        {u"annoacc"_s, u"2025/2026"_s}, {u"sem"_s, 2}, {u"cfu"_s, 6},
        {u"abstract"_s, u"Il romanzo dei promessi sposi."_s},
        {u"datacre"_s, QDate(2020, 9, 1)}, {u"datreg"_s, QDate(2026, 3, 14)},
    };
    // Month m holds m * 10, from 10 in q1 to 120 in q12, so a figure shown under the wrong month
    // is noticed.
    for (int m = 1; m <= 12; ++m) row.insert(u"q%1"_s.arg(m), m * 10);
    // QVariantMap::insert() replaces the value of a key already present, so the caller's fields
    // win over the defaults above and a column not listed there is added.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
    insertRow(inst_->db(), u"articoli"_s, row);
}

void TestArt03b::showsAStoredTitle()
{
    // The other title comes first and has another number, so the 7 expected further down can come
    // only from a search by code and not from the first row of the table.
    run(inst_->db(), u"INSERT INTO selart (cnt, codart) VALUES (1, 'ALTRO'), (7, :c)"_s, {{u"c"_s, kCode}});
    Art03b* w = open(kCode);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), u"Gestione Testi"_s);
    QCOMPARE(w->stato(), Art03b::Stato::Esistente);
    QCOMPARE(w->cod_articolo(), kCode);
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));

    // Pairs of control name and text, in Italian form with a decimal comma. One stored price,
    // 22.5, feeds both przcow and cosbaw. The price less its 5 per cent discount is 21.375, which
    // rounds to the stored public price 21,38. The same kind of value is formatted differently by
    // box: scontow has two decimals, while sco1w drops needless zeros.
    const QList<QPair<QString, QString>> shown{
        {u"codarw"_s, kCode},
        {u"desarw"_s, u"I PROMESSI SPOSI - EDIZIONE INTEGRALE COMMENTATA CON NOTE E APPARATI CRITICI"_s},
        {u"autorew"_s, u"MANZONI ALESSANDRO"_s},
        {u"editorew"_s, u"MONDADORI"_s},
        {u"distribw"_s, u"MESSAGGERIE"_s},
        {u"collanaw"_s, u"CLASSICI"_s},
        {u"ncollanaw"_s, u"3"_s},
        {u"areaw"_s, u"UMANISTICA"_s},
        {u"przcow"_s, u"22,50"_s},
        {u"cosbaw"_s, u"22,50"_s},
        {u"scontow"_s, u"5,00"_s},
        {u"przpuw"_s, u"21,38"_s},
        {u"sco1w"_s, u"32,5"_s},
        {u"sco2w"_s, u"0"_s},
        {u"sco3w"_s, u"10"_s},
        {u"addizw"_s, u"0,500"_s},
        {u"cosfiw"_s, u"1234,50"_s},
        {u"cosmpw"_s, u"14,20"_s},
        {u"dtregw"_s, u"14/03/2026"_s},
        {u"datacrew"_s, u"01/09/2020"_s},
        {u"qinvw"_s, u"10"_s}, {u"qacqw"_s, u"20"_s}, {u"qvenw"_s, u"12"_s}, {u"qresw"_s, u"1"_s},
        {u"qgiaw"_s, u"17"_s}, {u"usatow"_s, u"2"_s}, {u"prenow"_s, u"3"_s}, {u"venmesw"_s, u"4"_s},
        {u"q1w"_s, u"10"_s}, {u"q12w"_s, u"120"_s},
        {u"qultvenw"_s, u"1"_s}, {u"dultvenw"_s, u"10/03/2026"_s},
        {u"qultcarw"_s, u"20"_s}, {u"dultcarw"_s, u"01/02/2026"_s},
        {u"qultordw"_s, u"25"_s}, {u"dultordw"_s, u"20/01/2026"_s},
        {u"qultresw"_s, u"1"_s}, {u"dultresw"_s, u"20/02/2026"_s},
        {u"qtariow"_s, u"6"_s}, {u"qtatrew"_s, u"2"_s}, {u"qtaresw"_s, u"1"_s},
        {u"paginew"_s, u"320"_s},
        {u"DBCombo1"_s, u"2025/2026"_s}, {u"DBCombo5"_s, u"14x21"_s},
        {u"DBCombo2"_s, u"Patinata"_s}, {u"DBCombo3"_s, u"Usomano"_s},
        {u"DBCombo4"_s, u"IVA assolta dall'editore art. 74 DPR 633/72"_s},
        {u"semw"_s, u"2"_s}, {u"cfuw"_s, u"6"_s},
        {u"blk"_s, u"sì"_s}, {u"depos"_s, u"sì"_s}, {u"pagcol"_s, u"sì"_s},
        {u"dvdd"_s, u"sì"_s}, {u"cd"_s, u"no"_s}, {u"nes"_s, u"no"_s},
        // Not shown by the editor: the title's own teacher and the rest of the adoption boxes.
        {u"docentew"_s, QString()}, {u"variaw"_s, QString()},
    };
    for (const auto& [name, text] : shown) {
        // The search goes by object name, so renaming a control in the editor breaks this table.
        // The check on the next line names the missing control; without it stateOf() would return
        // "?" and hide which name was wrong.
        QWidget* c = w->findChild<QWidget*>(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(stateOf(c), text);
    }
    QCOMPARE(w->box1->toPlainText(), u"Il romanzo dei promessi sposi."_s);
    // The lists hold 1 to 20, 1 to 2 and 1 to 14. The rows of fillRules() test their edges: 0
    // shows the first item, and a number past the end shows nothing.
    QCOMPARE(w->ncollanaw->count(), 20);
    QCOMPARE(w->semw->count(), 2);
    QCOMPARE(w->cfuw->count(), 14);

    // The window's working values.
    QCOMPARE(w->cnt_selezione(), std::optional<qint32>(7));
    QCOMPARE(w->unita_misura(), u"PZ"_s);
    QCOMPARE(w->cod_iva(), u"51"_s);
    QCOMPARE(w->flag_asterisco(), u"*"_s);
    // QCOMPARE wants the same type on both sides, hence the qint16 here and the optional qint32
    // above.
    QCOMPARE(w->flag_rivista(), qint16(0));
    QCOMPARE(w->flag_allegato(), u"DVD"_s);
    // Cut after 50 characters, which here falls on the first letter of the word CON.
    QCOMPARE(w->des_articolo_sel(), u"I PROMESSI SPOSI - EDIZIONE INTEGRALE COMMENTATA C"_s);
    QCOMPARE(w->vedo_in_corso(), 0);

    // The limits of the boxes, and March in colour.
    QCOMPARE(w->codarw->maxLength(), 15);
    QCOMPARE(w->desarw->maxLength(), 100);
    // Nine characters hold a price up to 999999,99. The limit is meant for typing: fillRules() has
    // a stored price that takes ten characters, 1234567,50, and it must still be shown whole.
    QCOMPARE(w->przcow->maxLength(), 9);
    QVERIFY(w->editorew->isReadOnly() && w->distribw->isReadOnly() && w->areaw->isReadOnly());
    // The list counts from 0, so index 2 is March. A label paints its own Window colour only with
    // autoFillBackground on, so both the flag and the colour are checked, and April is checked to
    // be without it.
    QVERIFY(w->mesi.at(2)->autoFillBackground());
    QCOMPARE(w->mesi.at(2)->palette().color(QPalette::Window), QColor(255, 128, 128));
    QVERIFY(!w->mesi.at(3)->autoFillBackground());
    // isHidden() is true only if the frame itself was hidden; isVisible() would also be false
    // because of a parent or tab page that is not on show.
    QVERIFY(w->Frame30->isHidden());
    QStringList tabs;
    for (int i = 0; i < w->SSTab1->count(); ++i) tabs.append(w->SSTab1->tabText(i));
    QCOMPARE(tabs, (QStringList{u"Generale"_s, u"Movimenti"_s, u"Altro"_s, u"Adozioni"_s}));
}

void TestArt03b::fillRules_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    // Stored as NULL. The rows that use it show that NULL is not the same as zero: a NULL month
    // figure leaves the 0 its label began with, and a NULL semester chooses nothing, while
    // semester 0 chooses the first item.
    const QVariant none;
    // Counters.
    QTest::newRow("zero stock empty") << "qgia" << QVariant(0) << "qgiaw" << "";
    QTest::newRow("zero counted empty") << "qinv" << QVariant(0) << "qinvw" << "";
    QTest::newRow("zero bought empty") << "qacq" << QVariant(0) << "qacqw" << "";
    QTest::newRow("zero sold empty") << "qven" << QVariant(0) << "qvenw" << "";
    QTest::newRow("zero returned empty") << "qres" << QVariant(0) << "qresw" << "";
    QTest::newRow("zero reorder empty") << "qtario" << QVariant(0) << "qtariow" << "";
    QTest::newRow("zero return proposal empty") << "qtares" << QVariant(0) << "qtaresw" << "";
    QTest::newRow("negative stock") << "qgia" << QVariant(-2) << "qgiaw" << "-2";
    // From here on the opposite rule holds: for these four columns a zero is real information and
    // is shown, whereas the counters above leave the box empty.
    QTest::newRow("zero reserved shown") << "qpreno" << QVariant(0) << "prenow" << "0";
    QTest::newRow("zero used shown") << "usato" << QVariant(0) << "usatow" << "0";
    QTest::newRow("zero month shown") << "q3" << QVariant(0) << "q3w" << "0";
    QTest::newRow("zero further order shown") << "qtatre" << QVariant(0) << "qtatrew" << "0";
    // Empty values leave their boxes as they are.
    QTest::newRow("no description") << "desart" << none << "desarw" << "";
    QTest::newRow("no stock") << "qgia" << none << "qgiaw" << "";
    QTest::newRow("no month figure") << "q5" << none << "q5w" << "0";
    QTest::newRow("no discount") << "sconto" << none << "scontow" << "";
    QTest::newRow("no cost") << "costo" << none << "cosfiw" << "";
    // Dates.
    QTest::newRow("order zero date") << "dultord" << QVariant(QDate(1899, 12, 30)) << "dultordw" << "";
    // 30 December 1899 is day zero of the old Windows date type, so it stands for a date never
    // set. The order date alone hides it; the sale, load and return dates below show it as an
    // ordinary date.
    QTest::newRow("order no date") << "dultord" << none << "dultordw" << "";
    QTest::newRow("sale zero date shown") << "dultven" << QVariant(QDate(1899, 12, 30)) << "dultvenw" << "30/12/1899";
    QTest::newRow("load zero date shown") << "dultcar" << QVariant(QDate(1899, 12, 30)) << "dultcarw" << "30/12/1899";
    QTest::newRow("return zero date shown") << "dultres" << QVariant(QDate(1899, 12, 30)) << "dultresw" << "30/12/1899";
    // Amounts and percentages.
    QTest::newRow("price beyond the box") << "prezzo" << QVariant(qlonglong(12345675000)) << "przcow" << "1234567,50";
    // Amounts are stored as whole ten-thousandths: 95000 is 9.5 and appears as 9,50. In the row
    // for the additional cost 12346 is 1.2346, which the three decimals of that box round to
    // 1,235.
    QTest::newRow("cost copy of the price") << "prezzo" << QVariant(qlonglong(95000)) << "cosbaw" << "9,50";
    QTest::newRow("whole discount") << "sco1" << QVariant(30.0) << "sco1w" << "30";
    QTest::newRow("sale discount") << "sconto" << QVariant(32.5) << "scontow" << "32,50";
    QTest::newRow("additional") << "addiziona" << QVariant(qlonglong(12346)) << "addizw" << "1,235";
    // Lists.
    QTest::newRow("semester 0") << "sem" << QVariant(0) << "semw" << "1";
    // 0 and 1 both land on the first item and 3 lands on none, so the stored number is not simply
    // used as an index into the list.
    QTest::newRow("semester 1") << "sem" << QVariant(1) << "semw" << "1";
    QTest::newRow("semester beyond") << "sem" << QVariant(3) << "semw" << "";
    QTest::newRow("no semester") << "sem" << none << "semw" << "";
    QTest::newRow("credits 0") << "cfu" << QVariant(0) << "cfuw" << "1";
    QTest::newRow("credits 14") << "cfu" << QVariant(14) << "cfuw" << "14";
    QTest::newRow("series number 0") << "ncollana" << QVariant(0) << "ncollanaw" << "1";
    QTest::newRow("series number beyond") << "ncollana" << QVariant(21) << "ncollanaw" << "";
    // Attachment options.
    QTest::newRow("CD with its blank") << "fdvd" << QVariant(u"CD "_s) << "cd" << "sì";
    // The column has values padded to three characters as well as bare ones, and both must switch
    // on the same option.
    QTest::newRow("CD without blank") << "fdvd" << QVariant(u"CD"_s) << "cd" << "sì";
    QTest::newRow("DVD") << "fdvd" << QVariant(u"DVD"_s) << "dvdd" << "sì";
    QTest::newRow("none") << "fdvd" << QVariant(u".  "_s) << "nes" << "sì";
    QTest::newRow("other") << "fdvd" << QVariant(u"XYZ"_s) << "nes" << "sì";
    // Three blanks in a stored title count as "none". An editor opened without a title keeps the
    // same three blanks in flag_allegato() but has no option switched on.
    QTest::newRow("never chosen") << "fdvd" << QVariant(u"   "_s) << "nes" << "sì";
    // Switches.
    QTest::newRow("blocked") << "codafo" << QVariant(u"XXXXXXXXXX"_s) << "blk" << "sì";
    // Five X are not enough: the switch looks for the full mark of ten and not just for something
    // in the column.
    QTest::newRow("not blocked") << "codafo" << QVariant(u"XXXXX"_s) << "blk" << "no";
    QTest::newRow("free") << "codafo" << none << "blk" << "no";
    QTest::newRow("black and white") << "fcol" << QVariant(u"B/N"_s) << "pagcol" << "no";
    QTest::newRow("not on consignment") << "depos" << QVariant(u" "_s) << "depos" << "no";
    // Combos show the stored text, in their list or not.
    QTest::newRow("year not listed") << "annoacc" << QVariant(u"2030/2031"_s) << "DBCombo1" << "2030/2031";
    QTest::newRow("format listed") << "formato" << QVariant(u"17x24"_s) << "DBCombo5" << "17x24";
    // This box shows a description looked up by the VAT code, so a code without a description
    // leaves nothing to show, unlike the year box above, which shows the stored text itself.
    QTest::newRow("unknown VAT") << "ivart" << QVariant(u"99"_s) << "DBCombo4" << "";
    QTest::newRow("VAT 22") << "ivart" << QVariant(u"22"_s) << "DBCombo4" << "Aliquota IVA 22%";
    // The catalogue-service frame: dates the Italian way, texts as stored.
    QTest::newRow("expected availability") << "ar_dataprev" << QVariant(u"20240315"_s) << "DataDispW" << "15/03/2024";
    // Eight digits are read as year, month, day and turned round, 20240315 to 15/03/2024; six
    // digits give month and year, 202403 to 03/2024. Length alone does not decide: 15/03/24 and
    // 3/3/2024 also have eight characters and must stay as stored, and so must a text of seven.
    QTest::newRow("publication month") << "ar_datapub" << QVariant(u"202403"_s) << "DataPubW" << "03/2024";
    QTest::newRow("seven characters") << "ar_ristampa" << QVariant(u"2024031"_s) << "RistampaW" << "2024031";
    QTest::newRow("with separators") << "ar_datafuoricat" << QVariant(u"15/03/24"_s) << "DataFuoriCatW" << "15/03/24";
    QTest::newRow("short separators") << "ar_dataprev" << QVariant(u"3/3/2024"_s) << "DataDispW" << "3/3/2024";
    QTest::newRow("availability") << "ar_dispo" << QVariant(u"Disponibile"_s) << "ARDisponW" << "Disponibile";
    QTest::newRow("state") << "ar_statoed" << QVariant(u"In commercio"_s) << "ARStatoEdW" << "In commercio";
    QTest::newRow("type") << "ar_tipo" << QVariant(u"Libro in brossura con alette e sovraccoperta"_s) << "TipoProdW"
                          << "Libro in brossura con alette e sovraccoperta";
    QTest::newRow("details") << "ar_dettagli" << QVariant(u"Ristampa"_s) << "ARDettW" << "Ristampa";
    QTest::newRow("ordering") << "ar_ordina" << QVariant(u"Ordinabile"_s) << "ARordinaW" << "Ordinabile";
    QTest::newRow("pieces") << "ar_numero" << QVariant(3) << "NumPezW" << "3";
}

void TestArt03b::fillRules()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    set(column, value);
    // The editor reads the title while it opens, so the column is changed before this line. The
    // other columns keep the fixture's values, and each row therefore tests one rule alone.
    Art03b* w = open(kCode);
    QWidget* c = w->findChild<QWidget*>(control);
    QVERIFY(c);
    QCOMPARE(stateOf(c), shown);
    QVERIFY(msgs_.shown.isEmpty());
}

void TestArt03b::codeWithNoTitleOpensEmpty()
{
    Art03b* w = open(u"NONESISTE"_s);
    QVERIFY(msgs_.shown.isEmpty());
    // Vuoto is the state for a code that was given and not found. It differs from Nuovo in
    // newTitle(), where the number lists are filled with 20, 2 and 14 entries; here they stay
    // empty.
    QCOMPARE(w->stato(), Art03b::Stato::Vuoto);
    QVERIFY(!w->record());
    for (QLineEdit* box : {w->codarw, w->desarw, w->autorew, w->przcow, w->qgiaw, w->cosfiw, w->dtregw})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    for (QComboBox* list : {w->ncollanaw, w->semw, w->cfuw}) QCOMPARE(list->count(), 0);
    for (QLabel* month : std::as_const(w->mesi)) QCOMPARE(month->text(), u"0"_s);
    QVERIFY(!w->nes->isChecked() && !w->cd->isChecked() && !w->dvdd->isChecked());
    QCOMPARE(w->flag_allegato(), u"   "_s);
    // The lists and the catalogue-service frame are prepared all the same.
    QVERIFY(w->DBCombo4->count() > 0);
    QCOMPARE(w->DBCombo4->currentIndex(), -1);
    QCOMPARE(w->DBCombo1->count(), 2);
    QCOMPARE(w->ARStatoEdW->text(), u"n.p."_s);
    QCOMPARE(w->NumPezW->text(), u"1"_s);
    QVERIFY(w->Picdest->pixmap().isNull());
}

void TestArt03b::newTitle_data()
{
    QTest::addColumn<QString>("code");
    // What makes a new title is a code that is empty or begins with a blank. Fifteen blanks is the
    // full width of the code box.
    QTest::newRow("empty") << QString();
    QTest::newRow("fifteen blanks") << QString(15, u' ');
    QTest::newRow("leading blank") << u" 978880466823"_s;
}

void TestArt03b::newTitle()
{
    QFETCH(QString, code);
    // Even a stored code behind the blank does not load that title.
    addTitle(u" 978880466823"_s);
    Art03b* w = open(code);
    QCOMPARE(w->stato(), Art03b::Stato::Nuovo);
    QVERIFY(!w->record());
    QVERIFY(w->desarw->text().isEmpty());
    QCOMPARE(w->ncollanaw->count(), 20);
    QCOMPARE(w->ncollanaw->currentText(), u"1"_s);
    QCOMPARE(w->semw->count(), 2);
    QCOMPARE(w->semw->currentText(), u"1"_s);
    QCOMPARE(w->cfuw->count(), 14);
    QCOMPARE(w->cfuw->currentText(), u"1"_s);
    QVERIFY(w->mesi.at(2)->autoFillBackground());
    QCOMPARE(w->TipoProdW->text(), u"n.p."_s);
    QVERIFY(msgs_.shown.isEmpty());
}

// The rule has two parts: blanks at the end do not count on either side, and only the first 15
// characters of the given code are used. ABCDEFGHIJKLMNOPQ is therefore found as ABCDEFGHIJKLMNO,
// while blanks inside a code, prefixes and the SQL wildcards % and _ are compared as they stand.
void TestArt03b::codesComparedWithoutTrailingBlanks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "ABC" << "ABC" << true;
    QTest::newRow("given with blanks") << "ABC" << "ABC         " << true;
    QTest::newRow("stored padded") << "ABC            " << "ABC" << true;
    QTest::newRow("stored with one blank") << "ABC " << "ABC" << true;
    QTest::newRow("longer than 15") << "ABCDEFGHIJKLMNO" << "ABCDEFGHIJKLMNOPQ" << true;
    QTest::newRow("prefix") << "ABCD" << "ABC" << false;
    QTest::newRow("longer") << "AB" << "ABC" << false;
    QTest::newRow("inner blank") << "AB C" << "AB" << false;
    QTest::newRow("wildcard") << "ABC" << "AB%" << false;
    QTest::newRow("one-character wildcard") << "ABC" << "AB_" << false;
    QTest::newRow("quote") << "L'ABC" << "L'ABC" << true;
}

void TestArt03b::codesComparedWithoutTrailingBlanks()
{
    QFETCH(QString, stored);
    QFETCH(QString, given);
    QFETCH(bool, found);
    addTitle(stored, {{u"desart"_s, u"TROVATO"_s}});
    // The selection row is stored under the same spelling, with its blanks, so the test also shows
    // that the counter is looked up by the same comparison as the title.
    run(inst_->db(), u"INSERT INTO selart (cnt, codart) VALUES (3, :c)"_s, {{u"c"_s, stored}});
    Art03b* w = open(given);
    QCOMPARE(w->desarw->text(), found ? u"TROVATO"_s : QString());
    QCOMPARE(w->cnt_selezione().has_value(), found);
    if (found) {
        // The editor works with the code as stored less its trailing blanks, not with the code it
        // was given: ABC given with nine blanks still shows ABC.
        QCOMPARE(w->codarw->text(), rightTrimmed(stored));
        QCOMPARE(w->cod_articolo(), rightTrimmed(stored));
    }
}

void TestArt03b::openAgainKeepsTheTitle()
{
    addTitle(u"ALTRO"_s, {{u"desart"_s, u"ALTRO TITOLO"_s}});
    Art03b* w = open(kCode);
    // Opening again with another code returns the same window and does not change its title, so
    // work in progress is not replaced. Only closing first, as reopen() does, brings up the other
    // title.
    QCOMPARE(open(u"ALTRO"_s), w);
    QCOMPARE(w->cod_articolo(), kCode);
    QCOMPARE(w->desarw->text().left(16), u"I PROMESSI SPOSI"_s);
    w = reopen(u"ALTRO"_s);
    QCOMPARE(w->desarw->text(), u"ALTRO TITOLO"_s);
}

// The one case that is not due is mark H together with a date in the same month of the same year.
// 31 March 2025 is there because comparing the month number alone would take it for current.
void TestArt03b::recountDue_data()
{
    QTest::addColumn<QString>("tipges");
    QTest::addColumn<QDate>("datval");
    QTest::addColumn<bool>("due");
    QTest::newRow("recounted this month") << "H" << QDate(2026, 3, 1) << false;
    QTest::newRow("same month a year ago") << "H" << QDate(2025, 3, 31) << true;
    QTest::newRow("last month") << "H" << QDate(2026, 2, 28) << true;
    QTest::newRow("sold since") << "M" << QDate(2026, 3, 10) << true;
    QTest::newRow("other mark") << "D" << QDate(2026, 3, 10) << true;
    QTest::newRow("no mark") << "" << QDate(2026, 3, 10) << true;
    QTest::newRow("no date") << "H" << QDate() << true;
}

void TestArt03b::recountDue()
{
    QFETCH(QString, tipges);
    QFETCH(QDate, datval);
    QFETCH(bool, due);
    QCOMPARE(Titles::salesRecountDue(tipges, datval, QDate(2026, 3, 15)), due);
}

void TestArt03b::catalogueServiceEmpty()
{
    // The fixture title fills none of the ar_ columns, so what is seen here are the starting
    // values of the frame: n.p. for the texts, 1 for the pieces and nothing for the dates.
    Art03b* w = open(kCode);
    for (QLineEdit* b : {w->ARStatoEdW, w->ARDisponW, w->TipoProdW, w->ARDettW, w->ARordinaW})
        QCOMPARE(b->text(), u"n.p."_s);
    QCOMPARE(w->NumPezW->text(), u"1"_s);
    QCOMPARE(w->Text10->text(), u"Book"_s);
    for (QLineEdit* b : {w->DataPubW, w->DataFuoriCatW, w->DataDispW, w->RistampaW}) QVERIFY(b->text().isEmpty());
    // Only the details and the publication date take typing.
    QVERIFY(!w->ARDettW->isReadOnly() && !w->DataPubW->isReadOnly());
    QVERIFY(w->ARStatoEdW->isReadOnly() && w->DataDispW->isReadOnly() && w->Text10->isReadOnly());
    QCOMPARE(w->DataDispW->toolTip(), u"Data di disponibilità prevista"_s);
    QCOMPARE(Titles::forma_data(QString()), QString());
}

void TestArt03b::cover_data()
{
    // Files written (a trailing "!": a file that is not a picture), the
    // stored path, the code, and the file shown. Paths starting with "@" are
    // in the cover folder, with "/" absolute, others in the test's folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("picture");
    // The search in the cover folder goes by a prefix of exactly twelve characters, the code cut
    // or filled with blanks. Anything may follow it, such as _a or _b.
    const QString prefixed = u"@/"_s + fixedText(kCode, 12);
    QTest::newRow("stored path") << QStringList{u"scelta/copertina.png"_s} << "scelta/copertina.png" << kCode
                                 << "scelta/copertina.png" << true;
    // An absolute path outside the test's folder, at most 16 characters long. The process number
    // keeps programs running side by side from using the same file, and cover() removes it at the
    // end.
    const QString shortPath = u"/tmp/qm%1.png"_s.arg(QCoreApplication::applicationPid() % 100000);
    QTest::newRow("short stored path") << QStringList{shortPath} << shortPath << kCode << shortPath << true;
    // A stored path is final. If its file is missing no cover is shown, even though the folder
    // holds a picture that the code would find.
    QTest::newRow("stored file gone, folder not searched")
        << QStringList{prefixed + u".png"_s} << "scelta/sparita.png" << kCode << "" << false;
    // The _b file is listed before the _a file, yet _a is expected: the names are taken in order
    // and the first one wins. The third file differs in the twelfth digit and must not match.
    QTest::newRow("folder by code") << QStringList{prefixed + u"_b.png"_s, prefixed + u"_a.png"_s, u"@/978880466824.png"_s}
                                    << "" << kCode << prefixed + u"_a.png"_s << true;
    QTest::newRow("no file for the code") << QStringList{u"@/978880466824.png"_s} << "" << kCode << "" << false;
    // ABC is filled with nine blanks to twelve characters, so the plain ABC.png does not match and
    // only the padded name does.
    const QString abc = u"@/"_s + fixedText(u"ABC", 12) + u".png"_s;
    QTest::newRow("short code with its blanks") << QStringList{u"@/ABC.png"_s, abc} << "" << "ABC" << abc << true;
    QTest::newRow("star is literal") << QStringList{u"@/97888012.png"_s} << "" << "9788*" << "" << false;
    // The decoy name has a 0 where the code has the question mark and would come first if the mark
    // matched any character. Only the file with a real question mark may be found.
    const QString question = u"@/"_s + fixedText(u"9788?", 12) + u".png"_s;
    QTest::newRow("question mark is literal")
        << QStringList{u"@/"_s + fixedText(u"97880", 12) + u".png"_s, question} << "" << "9788?" << question << true;
    // AB/ plus CD filled to nine characters is again twelve, so the file lies exactly where the
    // code would lead if its slash were taken as a folder separator.
    QTest::newRow("path separator matches nothing")
        << QStringList{u"@/AB/"_s + fixedText(u"CD", 9) + u".png"_s} << "" << "AB/CD" << "" << false;
    QTest::newRow("not a picture") << QStringList{prefixed + u".jpg!"_s} << "" << kCode << prefixed + u".jpg"_s << false;
}

void TestArt03b::cover()
{
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QFETCH(bool, picture);
    const QString base = inst_->paths().base();
    const auto path = [&](QString name) {
        if (name.startsWith(u'@')) return coverFolder() + name.mid(1);
        if (name.startsWith(u'/')) return name;
        return base + u'/' + name;
    };
    // A copy of each name is taken on purpose: chop() removes the "!" from the copy, and the list
    // itself is needed unchanged further down.
    for (QString f : files) {
        if (f.endsWith(u'!')) {   // a file that is not a picture
            f.chop(1);
            QDir().mkpath(QFileInfo(path(f)).absolutePath());
            QFile text(path(f));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("non un'immagine");
        } else {
            writePicture(path(f), 40, 80);
        }
    }
    // init() has removed the cover folder, and some rows write no file into it. It is made here so
    // that those rows test an existing folder without a match.
    QDir().mkpath(coverFolder());
    // The fixture title is already stored; adding it again would give two rows with one code.
    if (code != kCode) addTitle(code);
    set(u"copertina"_s, stored.isEmpty() ? QVariant() : QVariant(path(stored)), code);
    Art03b* w = open(code);
    QCOMPARE(w->stato(), Art03b::Stato::Esistente);
    // Both paths are cleaned so that a doubled slash or a dot does not count as a difference. The
    // file name is checked apart from the picture because a file that cannot be read as an image
    // is still reported as the cover file.
    QCOMPARE(QDir::cleanPath(w->file_copertina()), shown.isEmpty() ? QString() : QDir::cleanPath(path(shown)));
    QCOMPARE(!w->Picdest->pixmap().isNull(), picture);
    QVERIFY(msgs_.shown.isEmpty());
    // The picture fills the box whatever its proportions.
    if (picture) QVERIFY(w->Picdest->hasScaledContents());
    // Files with absolute paths lie outside the folders that init() clears, so they are removed
    // here.
    for (const QString& f : std::as_const(files))
        if (f.startsWith(u'/')) QFile::remove(f);
}

void TestArt03b::coverChooser()
{
    const QString file = inst_->paths().file(u"scelte/nuova.png");
    writePicture(file, 30, 30);
    set(u"codart"_s, kCode + u"  "_s);   // stored with blanks by an older writer
    Art03b* w = open(kCode);
    QVERIFY(w->Picdest->pixmap().isNull());
    w->Command1->click();
    auto* chooser = window<Arc03>(u"arc03"_s);
    QVERIFY(chooser);
    // The chooser gets the code as stored, with its two blanks, and not the trimmed one the editor
    // shows. The path is then read back under that same padded code.
    QCOMPARE(chooser->cod_articolo(), kCode + u"  "_s);
    chooser->lineaw->setText(file);
    chooser->conferma();
    QVERIFY2(msgs_.shown.isEmpty(), qPrintable(msgs_.lastPrompt()));
    QCOMPARE(value(u"SELECT copertina FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode + u"  "_s}}).toString(), file);
    QCOMPARE(w->file_copertina(), file);
    QVERIFY(!w->Picdest->pixmap().isNull());
    QVERIFY(isOpen(u"art03b"_s));
}

void TestArt03b::publisherPick()
{
    Art03b* w = open(kCode);
    // The stored value is 10, so the 7 typed here would be lost if picking a publisher set off a
    // calculation or a reload.
    w->sco3w->setText(u"7"_s);
    QTest::mouseDClick(w->editorew, Qt::LeftButton);
    auto* pick = window<PickListWindow>(u"for04a"_s);
    QVERIFY(pick);
    QTest::keyClicks(pick->nameBox(), u"ADE"_s);
    QCOMPARE(pick->cell(0, u"codeditore"_s).toInt(), 1);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(w->editorew->text(), u"ADELPHI"_s);
    QCOMPARE(w->cod_editore(), 1);
    // The title already showed 32,5 here before the pick. That the publisher's figures have
    // arrived is seen from scontow, which goes from 5,00 to 15, and from sconto1_distrib().
    QCOMPARE(w->sco1w->text(), u"32,5"_s);
    QCOMPARE(w->scontow->text(), u"15"_s);
    QCOMPARE(w->distribw->text(), u"MESSAGGERIE"_s);
    QCOMPARE(w->sconto1_distrib(), 32.5);
    QCOMPARE(w->sconto_distrib(), 15.0);
    QCOMPARE(w->sco3w->text(), u"7"_s);   // no calculation follows a pick
    // The list closes through the event loop, so the test polls for it instead of looking once.
    QTRY_VERIFY(!isOpen(u"for04a"_s));

    // A publisher without discounts or distributor changes only the publisher.
    w->distribw->setText(u"FASTBOOK"_s);
    QTest::mouseDClick(w->editorew, Qt::LeftButton);
    pick = window<PickListWindow>(u"for04a"_s);
    QTest::keyClicks(pick->nameBox(), u"CAR"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(w->editorew->text(), u"CAROCCI"_s);
    // The code follows the new publisher although his other columns are NULL. The distributor set
    // just before, FASTBOOK, differs from the earlier one, so its staying shows that NULL did not
    // clear the box.
    QCOMPARE(w->cod_editore(), 3);
    QCOMPARE(w->sco1w->text(), u"32,5"_s);
    QCOMPARE(w->scontow->text(), u"15"_s);
    QCOMPARE(w->distribw->text(), u"FASTBOOK"_s);
    QTRY_VERIFY(!isOpen(u"for04a"_s));

    // Enter opens the list only on an empty box; otherwise it moves on.
    activate(w);
    w->editorew->setFocus();
    QTest::keyClick(w->editorew, Qt::Key_Return);
    QVERIFY(!isOpen(u"for04a"_s));
    QVERIFY(w->distribw->hasFocus());
    w->editorew->clear();
    QTest::keyClick(w->editorew, Qt::Key_Return);
    QVERIFY(isOpen(u"for04a"_s));
}

void TestArt03b::suspendedPublisherRefused()
{
    Art03b* w = open(kCode);
    QTest::mouseDClick(w->editorew, Qt::LeftButton);
    auto* pick = window<PickListWindow>(u"for04a"_s);
    QTest::keyClicks(pick->nameBox(), u"BOM"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), u" L'editore selezionato è SOSPESO. Selezionare altro Editore."_s);
    QCOMPARE(w->editorew->text(), u"MONDADORI"_s);
    QCOMPARE(w->sco1w->text(), u"32,5"_s);
    // Still 0: the title stores its publisher by name, and the code is known only after a pick
    // that was accepted. The refused pick must not leave its own code 2 here.
    QCOMPARE(w->cod_editore(), 0);
    QTRY_VERIFY(!isOpen(u"for04a"_s));
}

void TestArt03b::authorPick_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("author") << "autorew";
    QTest::newRow("teacher") << "docentew";
}

void TestArt03b::authorPick()
{
    QFETCH(QString, box);
    Art03b* w = open(kCode);
    // A value that neither the title nor BIANCHI has, so the check below can tell a box that was
    // filled from one that was merely left alone.
    w->corsodlw->setText(u"VECCHIO"_s);
    QTest::mouseDClick(w->findChild<QLineEdit*>(box), Qt::LeftButton);
    auto* pick = window<PickListWindow>(u"tab04"_s);
    QVERIFY(pick);
    QTest::keyClicks(pick->nameBox(), u"BIA"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    // Author and teacher are one person to this editor: a pick from either box fills both of them
    // and the teaching details, so both data rows expect the same result.
    QCOMPARE(w->autorew->text(), u"BIANCHI GIOVANNI"_s);
    QCOMPARE(w->docentew->text(), u"BIANCHI GIOVANNI"_s);
    QCOMPARE(w->facoltaw->text(), u"LETTERE"_s);
    QCOMPARE(w->corsodlw->text(), u"LETTERE MODERNE"_s);
    QCOMPARE(w->insegnaw->text(), u"LETTERATURA"_s);
    QCOMPARE(w->Universitaw->text(), u"BOLOGNA"_s);
    QCOMPARE(w->cod_insegnamento(), 7);
    QTRY_VERIFY(!isOpen(u"tab04"_s));

    // A suspended teacher is refused and changes nothing.
    QTest::mouseDClick(w->findChild<QLineEdit*>(box), Qt::LeftButton);
    pick = window<PickListWindow>(u"tab04"_s);
    QTest::keyClicks(pick->nameBox(), u"NER"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), u" Il Docente/Autore selezionato è SOSPESO. Selezionare altro ."_s);
    QCOMPARE(w->autorew->text(), u"BIANCHI GIOVANNI"_s);
    QCOMPARE(w->cod_insegnamento(), 7);
}

void TestArt03b::distributorPick()
{
    Art03b* w = open(kCode);
    // Enter opens the list only from an empty box, and the fixture title has a distributor, so the
    // box is cleared first.
    w->distribw->clear();
    activate(w);
    w->distribw->setFocus();
    QTest::keyClick(w->distribw, Qt::Key_Return);
    auto* pick = window<PickListWindow>(u"for04"_s);
    QVERIFY(pick);
    QTest::keyClicks(pick->nameBox(), u"MES"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(w->distribw->text(), u"MESSAGGERIE"_s);
    QCOMPARE(w->cod_distributore(), 4);
    QTRY_VERIFY(!isOpen(u"for04"_s));

    // A suspended distributor is refused.
    QTest::mouseDClick(w->distribw, Qt::LeftButton);
    pick = window<PickListWindow>(u"for04"_s);
    QTest::keyClicks(pick->nameBox(), u"FAST"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(msgs_.lastPrompt(), u" Il Distributore selezionato è SOSPESO. Selezionare altro Distributore."_s);
    QCOMPARE(w->distribw->text(), u"MESSAGGERIE"_s);
    QTRY_VERIFY(!isOpen(u"for04"_s));

    // A name in the box: Enter and any letter move on to the cover price.
    activate(w);
    w->distribw->setFocus();
    QTest::keyClick(w->distribw, Qt::Key_Return);
    QVERIFY(w->przcow->hasFocus());
    QVERIFY(!isOpen(u"for04"_s));
    w->distribw->setFocus();
    // The letter is not typed into the box; it only moves the focus, and the distributor's name
    // stays as it was.
    QTest::keyClick(w->distribw, Qt::Key_A);
    QVERIFY(w->przcow->hasFocus());
    QCOMPARE(w->distribw->text(), u"MESSAGGERIE"_s);
}

void TestArt03b::productionPicks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("area") << "areaw" << "GIURIDICA";
    QTest::newRow("series") << "collanaw" << "CLASSICI";
    QTest::newRow("university") << "Universitaw" << "BOLOGNA";
}

void TestArt03b::productionPicks()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    Art03b* w = open(kCode);
    auto* target = w->findChild<QLineEdit*>(box);
    // Another box's list first: each opening lists its own box's table.
    QTest::mouseDClick(box == u"areaw" ? w->Universitaw : w->areaw, Qt::LeftButton);
    // All three boxes use one window name, ali04. The list opened just before was for another box,
    // so finding the right name in row 0 shows that the table and the target box were changed with
    // this opening.
    QTest::mouseDClick(target, Qt::LeftButton);
    auto* pick = window<PickListWindow>(u"ali04"_s);
    QVERIFY(pick);
    QTest::keyClicks(pick->nameBox(), name.left(3));
    QCOMPARE(pick->cell(0, u"descrizione"_s).toString(), name);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QCOMPARE(target->text(), name);
    QTRY_VERIFY(!isOpen(u"ali04"_s));
}

void TestArt03b::pickAfterCloseLandsNowhere()
{
    Art03b* w = open(kCode);
    QTest::mouseDClick(w->autorew, Qt::LeftButton);
    auto* pick = window<PickListWindow>(u"tab04"_s);
    // A QPointer becomes null when its object is deleted. It shows that the first half really
    // tests an editor that is closed but still in memory.
    QPointer<Art03b> editor(w);
    w->close();   // closed, not yet deleted
    QTest::keyClicks(pick->nameBox(), u"BIA"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QVERIFY(editor);
    QCOMPARE(editor->autorew->text(), u"MANZONI ALESSANDRO"_s);

    // Deleted: the pick goes nowhere.
    w = reopen(kCode);
    QTest::mouseDClick(w->autorew, Qt::LeftButton);
    pick = window<PickListWindow>(u"tab04"_s);
    w->close();
    // Now the editor is destroyed while its list is still open. The choice that follows must not
    // reach the deleted window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!isOpen(u"art03b"_s));
    QTest::keyClicks(pick->nameBox(), u"BIA"_s);
    QTest::keyClick(pick->grid(), Qt::Key_Return);
    QTRY_VERIFY(!isOpen(u"tab04"_s));
}

void TestArt03b::toolbarAndReservation()
{
    // An installation without the reservation entry.
    registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
    // Only art03b is registered, so the editor finds no entry for ven02p and must switch off both
    // ways to a reservation, the toolbar button and Command3.
    registry_->add(u"art03b"_s, [](Session& s, WindowRegistry& r) { return new Art03b(s, r); });
    Art03b* w = open(kCode);
    QStringList keys, captions;
    for (QAction* a : w->Toolbar1->actions()) {
        keys.append(a->objectName());
        captions.append(a->text());
    }
    QCOMPARE(keys, (QStringList{u"usci"_s, u"cal"_s, u"ind"_s, u"ava"_s, u"pre"_s, u"eli"_s, u"con"_s, u"bar"_s}));
    QCOMPARE(captions, (QStringList{u"Uscita"_s, u"Calcola"_s, u"Indietro"_s, u"Avanti"_s, u"Prenotazioni"_s,
                                    u"Elimina"_s, u"Conferma"_s, u"Barcode"_s}));
    QVERIFY(!w->toolButton(u"pre"_s)->isEnabled());
    QVERIFY(!w->Command3->isEnabled());
    for (const char* key : {"cal", "ind", "ava", "eli", "con", "bar"}) QVERIFY(w->toolButton(QString::fromLatin1(key))->isEnabled());

    Recorder* reservation = nullptr;
    registry_->add(u"ven02p"_s, [&reservation](Session& s, WindowRegistry& r) {
        return reservation = new Recorder(s, r, u"ven02p"_s);
    });
    // The new factory has an effect only on an editor built after it was added, so the window is
    // opened afresh.
    w = reopen(kCode);
    QVERIFY(w->toolButton(u"pre"_s)->isEnabled());
    // The box may hold more than a number: the request must carry 12, taken from the digits at its
    // start.
    w->qtariow->setText(u"12 copie"_s);
    w->toolButton(u"pre"_s)->trigger();
    QVERIFY(reservation);
    const QVariantMap& v = reservation->last.values;
    QCOMPARE(v.value(u"cod_articolo"_s).toString(), kCode);
    QCOMPARE(v.value(u"titolo_conferma"_s).toString(), w->desarw->text());
    QCOMPARE(v.value(u"giacenza_sel"_s).toInt(), 17);
    QCOMPARE(v.value(u"qta_riordino_sel"_s).toInt(), 12);
    QCOMPARE(v.value(u"des_distrib_sel"_s).toString(), u"MESSAGGERIE"_s);
    QCOMPARE(v.value(u"cod_cliente"_s).toInt(), 0);
    QCOMPARE(reservation->last.documento.num_documento, 0);

    w->toolButton(u"usci"_s)->trigger();
    QVERIFY(!isOpen(u"art03b"_s));
}

void TestArt03b::reservationGridAndOpeners()
{
    // Company, year and number. The rows go in as 4, 1, 7, while the grid must show 7, 1, 4: the
    // later year first and, within a year, the higher number first. The order of insertion
    // therefore cannot pass for the right one.
    for (const auto& [codute, anno, numero] : {std::tuple{1, 2025, 4}, std::tuple{2, 2026, 1}, std::tuple{1, 2026, 7}})
        insertRow(inst_->db(), u"prenotazioni"_s,
                  {{u"codute"_s, codute}, {u"bannoc"_s, anno}, {u"bnumer"_s, numero}, {u"bns"_s, 1},
                   {u"articoli"_s, kCode}, {u"dsccliente"_s, u"ROSSI MARIO"_s}, {u"quantita"_s, 2},
                   {u"bflag1"_s, u"P"_s}});
    Recorder* reservation = nullptr;
    registry_->add(u"ven02p"_s, [&reservation](Session& s, WindowRegistry& r) {
        return reservation = new Recorder(s, r, u"ven02p"_s);
    });
    Art03b* w = reopen(kCode);
    // Read at the first visit to "Movimenti": every company's reservations
    // of the title, the latest first, the number in column 4.
    QVERIFY(!w->flex1->model());
    w->SSTab1->setCurrentIndex(1);
    QAbstractItemModel* grid = w->flex1->model();
    QCOMPARE(grid->rowCount(), 3);
    QList<int> numbers;
    // EditRole asks the model for the value itself and not for a text prepared for display.
    for (int r = 0; r < 3; ++r) numbers << grid->data(grid->index(r, 4), Qt::EditRole).toInt();
    QCOMPARE(numbers, (QList<int>{7, 1, 4}));
    // The button: a new reservation.
    QVERIFY(w->Command3->isEnabled());
    w->Command3->click();
    QVERIFY(reservation);
    QCOMPARE(reservation->last.documento.num_documento, 0);
    QCOMPARE(reservation->last.values.value(u"cod_articolo"_s).toString(), kCode);
    // A row of this company opens its reservation in its own year; another company's does not.
    reservation->last = OpenRequest();
    // The signal is emitted directly, which avoids working out where the cell lies on screen. Row
    // 1 belongs to company 2, and last was emptied before, so it must still be empty afterwards.
    w->flex1->clicked(grid->index(1, 0));
    QCOMPARE(reservation->last.documento.num_documento, 0);
    QVERIFY(reservation->last.values.isEmpty());
    // Row 2 is reservation 4 of company 1 from 2025. The request must carry that year, not the
    // session's accounting year 2026.
    w->flex1->clicked(grid->index(2, 0));
    QCOMPARE(reservation->last.documento.num_documento, 4);
    QCOMPARE(reservation->last.documento.anno_documento, qint16(2025));
    QCOMPARE(reservation->last.values.value(u"titolo_conferma"_s).toString(), w->desarw->text());
    // What the entry tells back after a save of this title; another title's changes nothing.
    w->prenotatiAggiornati(u"ALTRO"_s, 99);
    QVERIFY(w->prenow->text() != u"99"_s);
    // Removing company 2's row makes the reading of the grid visible: the update that follows must
    // bring it from three rows to two as well as write the new total. The count is taken from the
    // same model pointer, so the model has to be refreshed in place.
    run(inst_->db(), u"DELETE FROM prenotazioni WHERE codute = 2"_s);
    w->prenotatiAggiornati(kCode, 7);
    QCOMPARE(w->prenow->text(), u"7"_s);
    QCOMPARE(grid->rowCount(), 2);
}

void TestArt03b::abstractEditor()
{
    Recorder* abstract = nullptr;
    registry_->add(u"art03c"_s, [&abstract](Session& s, WindowRegistry& r) {
        return abstract = new Recorder(s, r, u"art03c"_s);
    });
    Art03b* w = open(kCode);
    // A text area gets its mouse events through its viewport; a double click sent to box1 itself
    // would not follow the path of a real one.
    QTest::mouseDClick(w->box1->viewport(), Qt::LeftButton);
    QVERIFY(abstract);
    QCOMPARE(abstract->last.values.value(u"cod_articolo"_s).toString(), kCode);
    QCOMPARE(abstract->last.values.value(u"des_articolo_sel"_s).toString(), fixedText(w->desarw->text(), 50));
    // Plays the part of the abstract window giving its text back. The editor must show it at once,
    // without being opened again.
    abstract->last.handBack.deliver(Choice({{u"abstract"_s, u"Nuovo riassunto"_s}}));
    QCOMPARE(w->box1->toPlainText(), u"Nuovo riassunto"_s);
}

void TestArt03b::registrationDateCheck()
{
    Art03b* w = open(kCode);
    // The stored date is valid, so this call must stay silent; only then does the message after
    // the change prove anything.
    w->contro();
    QVERIFY(msgs_.shown.isEmpty());
    w->dtregw->setText(u"31/02/2026"_s);
    w->chiaro();
    QCOMPARE(msgs_.lastPrompt(), u"La data registrazione inserita non è corretta !!!"_s);
    QCOMPARE(msgs_.shown.last().style, int(Msg::Information));
    // The focus coming back does not ask again about the same date.
    w->chiaro();
    // The count stays at one although the date is still wrong. Once the text changes, even to
    // another wrong date, the question is allowed again and the count goes to two.
    QCOMPARE(msgs_.shown.size(), 1);
    w->dtregw->setText(u"32/01/2026"_s);
    w->chiaro();
    QCOMPARE(msgs_.shown.size(), 2);
}

void TestArt03b::closingAsksAboutAnEdit_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps it") << int(Msg::AnswerNo);
    QTest::newRow("Yes drops it") << int(Msg::AnswerYes);
}

void TestArt03b::closingAsksAboutAnEdit()
{
    QFETCH(int, answer);
    Art03b* w = open(kCode);
    // Filling the boxes on opening must not count as an edit, or every title would ask before it
    // closes.
    QVERIFY(!w->hasUnsavedChanges());   // the title as loaded
    w->autorew->setFocus();
    QTest::keyClicks(w->autorew, u" E ALTRI"_s);
    // Scripted answer for the question that Escape brings up. It has to be in place before the key
    // is pressed, because the question is answered while the key is being handled.
    msgs_.answers = {answer};
    QTest::keyClick(w->autorew, Qt::Key_Escape);
    QCOMPARE(msgs_.lastPrompt(), kModificheNonSalvate);
    QCOMPARE(Msg::defaultButton(msgs_.shown.last().style), 1);   // No
    // After a Yes the window is only marked for deletion; this destroys it, so that the registry
    // can be asked whether it is still there. After a No there is nothing to delete and the typed
    // text must remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(registry_->find(u"art03b"_s) != nullptr, answer == Msg::AnswerNo);
    if (answer == Msg::AnswerNo) QVERIFY(w->autorew->text().endsWith(u" E ALTRI"_s));
    // Nothing is written on closing.
    QVERIFY(!scalar(inst_->db(), u"SELECT autore FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}})
                 .toString()
                 .contains(u"ALTRI"_s));
}

void TestArt03b::savedEditAsksNothing()
{
    Art03b* w = open(kCode);
    w->autorew->setFocus();
    QTest::keyClicks(w->autorew, u" E ALTRI"_s);
    msgs_.answers = {Msg::AnswerNo};   // not on the web
    // Saving also closes the editor. The edit must no longer count as unsaved by then, so the
    // question about losing it may not appear among the messages, and the new author must be in
    // the database.
    w->aggart();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!registry_->find(u"art03b"_s));
    for (const auto& shown : msgs_.shown) QVERIFY(shown.prompt != kModificheNonSalvate);
    QVERIFY(scalar(inst_->db(), u"SELECT autore FROM articoli WHERE codart = :c"_s, {{u"c"_s, kCode}})
                .toString()
                .contains(u"ALTRI"_s));
}

// Makes a main() with a QApplication, which the windows need. The moc file included below is
// required because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestArt03b)
#include "tst_art03b.moc"
