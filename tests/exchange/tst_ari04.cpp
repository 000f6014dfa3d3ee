// The catalogue-service parameters window: opening on an empty and on a
// filled row, the two codes refused before anything is written, the ISBN
// partitions written in pairs by their length boxes, the 20-character boxes,
// the Enter chain, and a password that never shows.

#include "app/schema.h"
#include "exchange/ari04.h"
#include "exchange/arianna.h"
#include "exchange/windows.h"
#include "session/secrets.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace Exchange;

namespace {
// Both codes end in the check digit that EAN-13 demands. For kProduttore the first twelve digits
// weighted 1 and 3 in turn give 33 + 60 = 93, so the last must be 7. A changed digit here would
// make the saves that expect success fail as refusals.
const QString kProduttore = u"8012345678907"_s;
const QString kDestinatario = u"8000000000002"_s;
// The password test searches boxes and messages for this text, so it must not occur in any other
// value the test types.
const QString kPassword = u"Segreta:1"_s;
} // namespace

// Each test drives the real window through its widgets and then reads the table with SQL, so what
// the window shows and what it stores are checked apart.
class TestAri04 : public QObject, public WindowFixture {
    Q_OBJECT
public:
    TestAri04() : WindowFixture(QDate(2026, 3, 20)) {}

private slots:
    void initTestCase()
    {
        // A skip raised here skips all the tests of the class, so none of them has to ask whether
        // the database is there.
        if (!start(App::companySchema(), registerExchangeWindows)) QSKIP(qPrintable(skipReason()));
    }
    void cleanupTestCase() { stop(); }
    void init()
    {
        registry_->closeAll();
        // Closed windows wait for a deferred delete, which is not delivered while no event loop
        // runs. Sending it by hand destroys them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        run(inst_->db(), u"DELETE FROM parametri_arianna"_s);
        msgs_.shown.clear();
    }
    void emptyTable();
    void refusedCodes_data();
    void refusedCodes();
    void trimmedCodes();
    void partitions();
    void password();
    void longTexts();
    void enterChain();

private:
    Ari04* open()
    {
        // A test that saves and reopens has just closed a window. Its pending delete is carried
        // out first, so the window returned is a new one that has read the table again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<Ari04*>(registry_->open(u"ARI_04"_s));
    }
    // Fills what a successful save needs and leaves the partitions, their lengths and the password
    // as they are. Tests that want a bad code must set it after this call, or it is overwritten.
    void fillValid(Ari04* w)
    {
        w->Text3->setText(kProduttore);
        w->Text4->setText(kDestinatario);
        w->Text5->setText(u"ftp.arianna.test"_s);
        w->Text6->setText(u"libreria"_s);
        w->Text8->setText(u"ARIANNA"_s);
        w->Text9->setText(u"C:\\KV_OK"_s);
    }
    qint64 rows() { return value(u"SELECT COUNT(*) FROM parametri_arianna"_s).toLongLong(); }
    // The name is joined into the SQL because a column cannot be a bound value. There is no WHERE,
    // so the answer is meaningful only while the table holds a single row.
    QVariant column(const QString& c) { return value(u"SELECT "_s + c + u" FROM parametri_arianna"_s); }
};

void TestAri04::emptyTable()
{
    Ari04* w = open();
    QCOMPARE(w->windowTitle(), u"Parametri richiesti per interagire con il circuito Arianna"_s);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(w->Text1[i]->text(), QString());
        QCOMPARE(w->Text2[i]->text(), u"0"_s);
    }
    // Thirteen characters, so the length is right, but the last three are letters. A save of the
    // untouched window is therefore refused until somebody enters a real code.
    QCOMPARE(w->Text3->text(), u"1234567890abc"_s);
    QCOMPARE(w->Text4->text(), u"1234567890abc"_s);
    // No installation presets: the account starts empty.
    QCOMPARE(w->Text5->text(), QString());
    QCOMPARE(w->Text6->text(), QString());
    QCOMPARE(w->Text7->text(), QString());
    QCOMPARE(w->Text7->placeholderText(), QString());
    QCOMPARE(w->Text8->text(), u"ARIANNA/Outbox"_s);
    QCOMPARE(w->Text9->text(), u"C:\\KV_OK"_s);
    QCOMPARE(w->Text7->echoMode(), QLineEdit::Password);

    // The initial codes are refused; real ones add the row.
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"Codice Produttore invalido"_s);
    QCOMPARE(rows(), 0);
    fillValid(w);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"I parametri Arianna sono stati aggiornati"_s);
    // A successful save closes the window, so w is not used after this point. Tests that go on
    // call open() again.
    QVERIFY(!isOpen(u"ARI_04"_s));
    QCOMPARE(rows(), 1);
    QCOMPARE(column(u"codice_produttore"_s).toString(), kProduttore);
    QCOMPARE(column(u"ean_arianna"_s).toString(), kDestinatario);
    QCOMPARE(column(u"cartella_l"_s).toString(), u"C:\\KV_OK"_s);
    // All ten length boxes still held 0, and a partition with length 0 is left NULL rather than
    // stored as empty text.
    QVERIFY(column(u"partizione1"_s).isNull());
}

void TestAri04::refusedCodes_data()
{
    QTest::addColumn<QString>("produttore");
    QTest::addColumn<QString>("destinatario");
    QTest::addColumn<QString>("message");
    const QString prod = u"Codice Produttore invalido"_s, ari = u"Codice Arianna invalido"_s;
    // The first five rows each break the producer code in one way and keep the recipient good, so
    // the message can come only from the producer. The letter and the blank replace one digit
    // each, which keeps 13 characters and rules out a refusal by length.
    QTest::newRow("12 digits") << u"801234567890"_s << kDestinatario << prod;
    QTest::newRow("14 characters") << u"80123456789070"_s << kDestinatario << prod;
    QTest::newRow("a letter") << u"80123A5678907"_s << kDestinatario << prod;
    QTest::newRow("wrong check digit") << u"8012345678901"_s << kDestinatario << prod;
    QTest::newRow("blank inside") << u"801234 678907"_s << kDestinatario << prod;
    QTest::newRow("recipient wrong digit") << kProduttore << u"8000000000003"_s << ari;
    QTest::newRow("recipient empty") << kProduttore << QString() << ari;
    // The recipient is not looked at once the producer is refused.
    QTest::newRow("both wrong") << u"8012345678901"_s << u"x"_s << prod;
}

void TestAri04::refusedCodes()
{
    QFETCH(QString, produttore);
    QFETCH(QString, destinatario);
    QFETCH(QString, message);
    // A row already there, with a partition: a refusal changes none of it.
    salvaParametriArianna(inst_->db(), SecretBox::forStoring(session_->paths, {}),
                          ParametriArianna{kProduttore, kDestinatario, u"h"_s, u"u"_s, u"p"_s, u"c"_s, u"l"_s},
                          SalvataggioArianna{{PartizioneIsbn{1, u"88-04"_s, 5}}, false});
    Ari04* w = open();
    fillValid(w);
    w->Text1[0]->setText(u"88-99"_s);
    // A second partition with a real length, which a save would write. If the codes were checked
    // only after the partitions, partizione2 would no longer be NULL below.
    w->Text1[1]->setText(u"978-88"_s);
    w->Text2[1]->setText(u"6"_s);
    w->Text5->setText(u"altro.host"_s);
    // The codes under test go in last, over the valid ones from fillValid.
    w->Text3->setText(produttore);
    w->Text4->setText(destinatario);
    w->Text5->setFocus();
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), message);
    QVERIFY(isOpen(u"ARI_04"_s));
    QCOMPARE(column(u"partizione1"_s).toString(), u"88-04"_s);
    QVERIFY(column(u"partizione2"_s).isNull());
    QCOMPARE(column(u"sito_ftp"_s).toString(), u"h"_s);
    QCOMPARE(column(u"codice_produttore"_s).toString(), kProduttore);
    // The window stays open with what was typed, so only the code has to be corrected.
    QCOMPARE(w->Text5->text(), u"altro.host"_s);
}

void TestAri04::trimmedCodes()
{
    Ari04* w = open();
    fillValid(w);
    // Two blanks, 13 digits and one blank make 16 characters, within the 20 the box takes. The box
    // cuts nothing, and the trimming seen below is done by the save.
    w->Text3->setText(u"  "_s + kProduttore + u" "_s);
    w->Text4->setText(u" "_s + kDestinatario + u"  "_s);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"I parametri Arianna sono stati aggiornati"_s);
    QCOMPARE(column(u"codice_produttore"_s).toString(), kProduttore);
    QCOMPARE(column(u"ean_arianna"_s).toString(), kDestinatario);

    // A refused recipient: the producer box shows its code trimmed.
    w = open();
    QCOMPARE(w->Text3->text(), kProduttore);
    w->Text3->setText(u" "_s + kProduttore + u" "_s);
    w->Text4->setText(u"1"_s);
    w->Command1->click();
    QCOMPARE(msgs_.lastPrompt(), u"Codice Arianna invalido"_s);
    QCOMPARE(w->Text3->text(), kProduttore);
}

void TestAri04::partitions()
{
    Ari04* w = open();
    fillValid(w);
    // The text has 5 characters once trimmed and the length typed is 9. The two differ on purpose,
    // to show which one reaches part_lung1.
    w->Text1[0]->setText(u" 88-04 "_s);   // stored trimmed, with the length typed
    w->Text2[0]->setText(u"9"_s);
    w->Text1[1]->setText(u"88-06"_s);     // length 0: not stored
    w->Text1[2]->setText(u"88-07"_s);     // no number: counts 0
    w->Text2[2]->setText(u"abc"_s);
    w->Text1[9]->setText(u"88-17"_s);
    w->Text2[9]->setText(u"5"_s);
    w->Command1->click();
    QCOMPARE(column(u"partizione1"_s).toString(), u"88-04"_s);
    QCOMPARE(column(u"part_lung1"_s).toInt(), 9);
    QVERIFY(column(u"partizione2"_s).isNull());
    QVERIFY(column(u"partizione3"_s).isNull());
    QCOMPARE(column(u"partizione10"_s).toString(), u"88-17"_s);

    // The reopened boxes show the characters of the stored partition.
    w = open();
    QCOMPARE(w->Text1[0]->text(), u"88-04"_s);
    // The table holds 9 for this partition, yet the box shows 5, the size of "88-04". The length
    // column is not what fills this box.
    QCOMPARE(w->Text2[0]->text(), u"5"_s);
    QCOMPARE(w->Text2[1]->text(), u"0"_s);
    QCOMPARE(w->Text1[9]->text(), u"88-17"_s);
    // Length 0 keeps the stored partition; an emptied box with a length stores "".
    w->Text2[9]->setText(u"0"_s);
    w->Text1[9]->setText(u"99-99"_s);
    // Only the text is emptied. The length box still shows 5 from the reopening, and that is what
    // makes the save write this pair.
    w->Text1[0]->clear();
    w->Command1->click();
    QCOMPARE(column(u"partizione10"_s).toString(), u"88-17"_s);
    QCOMPARE(column(u"partizione1"_s).toString(), QString());
    // A null and an empty QString compare equal, so the line above would also pass on NULL. This
    // check tells the two apart.
    QVERIFY(!column(u"partizione1"_s).isNull());
    w = open();
    QCOMPARE(w->Text1[0]->text(), QString());
    QCOMPARE(w->Text2[0]->text(), u"0"_s);
}

void TestAri04::password()
{
    Ari04* w = open();
    fillValid(w);
    w->Text7->setText(kPassword);
    // setText does not emit textEdited, which Qt reserves for typing by the user. The test emits
    // it to stand for a typed password.
    emit w->Text7->textEdited(kPassword);
    w->Command1->click();
    const QString stored = column(u"password"_s).toString();
    QVERIFY(stored != kPassword);
    QVERIFY(SecretBox::isEncrypted(stored));
    // This one box also reads the password after the later saves, so those must go on storing it
    // in a form the same installation can open.
    const SecretBox box = SecretBox::forInstallation(session_->paths);
    QCOMPARE(leggiParametriArianna(inst_->db(), box)->password, kPassword);

    // Reopened: the box holds nothing, only says a password is stored; a
    // save without typing keeps it.
    w = open();
    QCOMPARE(w->Text7->text(), QString());
    QCOMPARE(w->Text7->placeholderText(), u"(memorizzata)"_s);
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) QVERIFY(!e->text().contains(kPassword));
    // Changing the user name proves that the second save really wrote the row, and did not keep
    // the password by doing nothing.
    w->Text6->setText(u"altro"_s);
    w->Command1->click();
    QCOMPARE(leggiParametriArianna(inst_->db(), box)->password, kPassword);
    QCOMPARE(leggiParametriArianna(inst_->db(), box)->utenza_ftp, u"altro"_s);
    for (const auto& m : msgs_.shown) QVERIFY(!m.prompt.contains(kPassword));

    // A new one typed replaces it.
    w = open();
    w->Text7->setText(u"Nuova"_s);
    emit w->Text7->textEdited(u"Nuova"_s);
    w->Command1->click();
    QCOMPARE(leggiParametriArianna(inst_->db(), box)->password, u"Nuova"_s);
}

void TestAri04::longTexts()
{
    Ari04* w = open();
    // Text1[0] and Text2[0] stand for their rows of ten.
    for (QLineEdit* box : {w->Text3, w->Text4, w->Text5, w->Text6, w->Text7, w->Text8, w->Text9, w->Text1[0],
                           w->Text2[0]})
        QCOMPARE(box->maxLength(), 20);
    // What the logic is handed longer is cut to 20 characters.
    salvaParametriArianna(inst_->db(), SecretBox::forStoring(session_->paths, {}),
                          ParametriArianna{kProduttore, kDestinatario, u"h"_s.repeated(25), u"u"_s.repeated(21),
                                           u"p"_s.repeated(30), u"c"_s.repeated(22), u"l"_s.repeated(40)});
    // These texts went straight to the save function, past the limits of the boxes, so the
    // function has to cut them itself. The 21 characters of the user name test the limit by one.
    QCOMPARE(column(u"sito_ftp"_s).toString(), u"h"_s.repeated(20));
    QCOMPARE(column(u"utenza_ftp"_s).toString(), u"u"_s.repeated(20));
    QCOMPARE(column(u"cartella"_s).toString(), u"c"_s.repeated(20));
    QCOMPARE(column(u"cartella_l"_s).toString(), u"l"_s.repeated(20));
    // The password has to be cut as plain text, before it is encrypted. Cutting the encrypted form
    // would not give back twenty readable characters.
    QCOMPARE(leggiParametriArianna(inst_->db(), SecretBox::forInstallation(session_->paths))->password,
             u"p"_s.repeated(20));
}

void TestAri04::enterChain()
{
    Ari04* w = open();
    w->show();
    w->activateWindow();
    w->raise();
    // focusWidget() reports a widget only while the application has an active window, so the key
    // presses must wait for this.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QList<QWidget*> chain(w->Text1.cbegin(), w->Text1.cend());
    chain << w->Text3 << w->Text4 << w->Text5 << w->Text6 << w->Text7 << w->Text8 << w->Command1;
    // The ten partition boxes and the seven widgets after them give 16 steps. Each step sets its
    // own starting focus and so does not lean on the one before.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->setFocus();
        QTest::keyClick(chain[i], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), chain[i + 1]);
    }
    // The length boxes and the local folder give Enter no meaning.
    for (QWidget* box : QList<QWidget*>{w->Text2[3], w->Text9}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box);
    }
    // Enter is not pressed on the button itself, so any message here would mean that Enter in a
    // box had started a save.
    QVERIFY(msgs_.shown.isEmpty());
}

QTEST_MAIN(TestAri04)
#include "tst_ari04.moc"
