// PDF copies by mail: the subjects and status lines; prt10e drawing the
// invoice into its file and mailing it over STARTTLS, prt10f mailing the
// delivery note's file over a plain connection, both to loopback servers
// (python3-aiosmtpd); the certified mail of the electronic invoice.

#include "../net/scriptserver.h"
#include "documents/bol04.h"
#include "documents/windows.h"
#include "golden.h"
#include "net/curlsmtpclient.h"
#include "net/memorysmtpclient.h"
#include "printfixture.h"
#include "printing/ddtprintrun.h"
#include "printing/pdfmail.h"
#include "printing/prt10e.h"
#include "printing/windows.h"
#include "windowfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

// The working day of the whole run. The fixture gets it, the clock is set to it, and its year 2026
// is the working year that the year checks rely on.
const QDate kOggi(2026, 6, 15);
// The login both servers are started with. The company account and the last sending of pec() have
// to use the same pair.
const QString kUtente = u"libreria@prova.it"_s;
const QString kPassword = u"Segreta-1"_s;
// 17 characters, so a subject that pads it to 30 ends in 13 blanks.
const QString kSocieta = u"LIBRERIA DI PROVA"_s;

} // namespace

// The two servers and their folder last for the whole run, while the fixture's session, windows
// and database are started and stopped around each test. A test points the settings at a server,
// clicks a window's button and reads back what the server stored. Where a server cannot run, only
// the tests that need it are skipped.
class TestPdfMail : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestPdfMail() : WindowFixture(kOggi) {}

private:
    // Declared before the servers, so it is destroyed after them and their folders outlive them.
    QTemporaryDir work_;
    ScriptServer plain_{u"server SMTP di prova (python3-aiosmtpd)"_s};
    ScriptServer tls_{u"server SMTP con STARTTLS di prova (python3-aiosmtpd)"_s};
    // An empty tlsSkip_ means the STARTTLS server is up; otherwise it holds the reason that the
    // tests pass to QSKIP.
    QString tlsSkip_, cert_;

    // Reads the messages a server has stored in a folder, one JSON file each, oldest number first.
    // A file that cannot be opened is left out, so it shows up as a wrong count in the caller.
    QList<QJsonObject> arrived(const QString& folder) const
    {
        QDir dir(work_.filePath(folder));
        QStringList names = dir.entryList({u"*.json"_s}, QDir::Files);
        // The part before the first dot is compared as a number: as text, 10 would come before 9,
        // and last() would not be the newest message.
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.section(u'.', 0, 0).toInt() < b.section(u'.', 0, 0).toInt(); });
        QList<QJsonObject> out;
        for (const QString& n : names) {
            QFile f(dir.filePath(n));
            if (f.open(QIODevice::ReadOnly)) out.append(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }
    // The mail account of the company, on the server of the test.
    void account(int port)
    {
        // A reference, so the running session itself changes. It exists only after init() has
        // started the fixture.
        CompanySettings& st = session_->settings;
        // Host and port travel in one string, because the port is known only once the server is
        // running.
        st.server_posta = u"127.0.0.1:%1"_s.arg(port);
        st.utente_posta = kUtente;
        st.password_posta = kPassword;
        st.mittente_posta = u"ufficio@prova.it"_s;
        // Two characters on purpose: file names pad the prefix to four, hence the two blanks in
        // "AB  F57.pdf".
        st.prefisso_file = u"AB"_s;
    }
    // The cast is unchecked, so the name must be one that init() registers with a Prt10Posta, that
    // is prt10e or prt10f.
    Prt10Posta* open(const QString& name, const RifDocumento& d)
    {
        OpenRequest r;
        r.documento = d;
        return static_cast<Prt10Posta*>(registry_->open(name, r));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        // The folders must exist before the servers are given them; init() and arrived() use the
        // same two names.
        for (const char* f : {"mail", "tlsmail"}) QVERIFY(QDir(work_.path()).mkpath(QString::fromLatin1(f)));
        // The result is not looked at here: ddtInChiaro() asks the server for its skip reason
        // instead.
        plain_.start(QStringLiteral(SMTP_SERVER_SCRIPT), {work_.filePath(u"mail"_s), kUtente, kPassword});
        QString key;
        // The reason is kept rather than skipping at once, since a QSKIP in initTestCase() would
        // skip every test, including those that need no certificate.
        if (!makeTestCertificate(work_.path(), cert_, key))
            tlsSkip_ = u"openssl non disponibile per il certificato di prova"_s;
        else if (!tls_.start(QStringLiteral(SMTP_SERVER_SCRIPT), {work_.filePath(u"tlsmail"_s), kUtente, kPassword, cert_, key}))
            tlsSkip_ = tls_.skipReason();
    }
    void init()
    {
        // The servers keep running between tests, so old messages are removed here; otherwise the
        // counts of one test would include those of the one before.
        for (const char* f : {"mail", "tlsmail"}) {
            QDir dir(work_.filePath(QString::fromLatin1(f)));
            for (const QString& n : dir.entryList(QDir::Files)) dir.remove(n);
        }
        // A local copy for the lambdas to capture by value: they are called when a window is
        // opened, after init() has returned.
        const QString cert = cert_;
        const auto windows = [cert](WindowRegistry& r) {
            registerDocumentsWindows(r);
            // The clients of the test trust the test certificate.
            const SmtpClientMaker smtp = [cert] {
                auto c = std::make_shared<CurlSmtpClient>();
                c->setCaFile(cert);
                return std::shared_ptr<SmtpClient>(c);
            };
            // Both names open the same window class; the CopiaPdf value decides whether it handles
            // an invoice or a delivery note.
            r.add(u"prt10e"_s, [smtp](Session& s, WindowRegistry& w) { return new Prt10Posta(s, w, CopiaPdf::Fattura, smtp); });
            r.add(u"prt10f"_s, [smtp](Session& s, WindowRegistry& w) { return new Prt10Posta(s, w, CopiaPdf::Ddt, smtp); });
        };
        // Must come before the lines below, which use the database and the session it sets up. A
        // QSKIP here skips only the test about to run.
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        session_->cod_utente = 1;
        session_->des_utente = kSocieta;
        session_->anno_contabile = 2026;
        // The seconds matter: the window's first status line is expected to begin with 09:30:05.
        clock_.set(QDateTime(kOggi, QTime(9, 30, 5)));
    }
    void cleanup() { stop(); }
    void cleanupTestCase()
    {
        // Stopped here, before the temporary folder they write to is removed with the object.
        plain_.stop();
        tls_.stop();
    }

    void oggetti_data()
    {
        QTest::addColumn<int>("copia");
        QTest::addColumn<QString>("prefisso");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("oggetto");
        const QString soc = kSocieta.leftJustified(30);
        QTest::newRow("invoice") << int(CopiaPdf::Fattura) << u"ABCD"_s << u"FATTIMM"_s << u"Fattura ABCDF57.pdf"_s + soc;
        QTest::newRow("credit note: still F") << int(CopiaPdf::Fattura) << u"ABCD"_s << u"NCREDCLI"_s << u"Fattura ABCDF57.pdf"_s + soc;
        // The prefix fills four places, so "AB" gives "AB  F57.pdf" where "ABCD" gives
        // "ABCDF57.pdf".
        QTest::newRow("short prefix") << int(CopiaPdf::Fattura) << u"AB"_s << u"FATTIMM"_s << u"Fattura AB  F57.pdf"_s + soc;
        // A delivery note's subject carries neither prefix nor file name, just the kind, the
        // number and the company.
        QTest::newRow("sale note") << int(CopiaPdf::Ddt) << u"AB"_s << u"DDTVEN"_s << u"DDT vendita57"_s + soc;
        QTest::newRow("DDTVEN and more") << int(CopiaPdf::Ddt) << u"AB"_s << u"DDTVEN4"_s << u"DDT vendita57"_s + soc;
        QTest::newRow("consignment") << int(CopiaPdf::Ddt) << u"AB"_s << u"DDTCONDEP"_s << u"DDT deposito57"_s + soc;
        QTest::newRow("no type") << int(CopiaPdf::Ddt) << u"AB"_s << QString() << u"DDT deposito57"_s + soc;
        // A range has no single number, so the 57 passed by the test must not appear.
        QTest::newRow("range") << int(CopiaPdf::Intervallo) << u"AB"_s << QString() << u"Fattura "_s + soc;
    }
    void oggetti()
    {
        // The enum travels as an int, which QTest can store without registering a metatype, and is
        // cast back for the call.
        QFETCH(int, copia);
        QFETCH(QString, prefisso);
        QFETCH(QString, tipo);
        QFETCH(QString, oggetto);
        QCOMPARE(oggettoPdf(CopiaPdf(copia), prefisso, 57, kSocieta, tipo), oggetto);
        QCOMPARE(pdfCreato(u"/a/AB  F57.pdf"_s, 3), u"\"/a/AB  F57.pdf\" was created! (3 seconds)"_s);
        QCOMPARE(pdfErrore(2, u"disco pieno"_s), u"Error[2]: disco pieno"_s);
    }

    void fatturaSuStartTls()
    {
        if (!tlsSkip_.isEmpty()) QSKIP(qPrintable(tlsSkip_));
        storeInvoice(inst_->db(), 57, 2026);
        storeInvoice(inst_->db(), 58, 2026, {{u"tipodoc"_s, u"NCREDCLI"_s}});
        // Before the window opens, because opening it already fills the recipient box from the
        // settings.
        account(tls_.port());
        Prt10Posta* w = open(u"prt10e"_s, {u"FATTIMM"_s, u"FA"_s, 2026, 57, false});
        QCOMPARE(w->windowTitle(), u"Prt10e-Invio fatture in PDF per Posta elettronica"_s);
        QCOMPARE(w->txtStatus->toPlainText(), u"09:30:05: Programma pronto per eseguire le operazioni desiderate"_s);
        QVERIFY(w->nomefile->text().endsWith(u"/AB  F57.pdf"_s));
        QCOMPARE(w->lpostad->text(), u"ufficio@prova.it"_s);
        QVERIFY(w->pdfs->isChecked());
        // Edited boxes change nothing: the opener's number and year stand.
        w->ninizw->setText(u"99"_s);
        w->Annow->setText(u"2020"_s);
        w->Command1->click();
        // The whole text is compared, so the result must replace the opening status line, not
        // follow it.
        QCOMPARE(w->txtStatus->toPlainText(), kInviato);
        QList<QJsonObject> m = arrived(u"tlsmail"_s);
        QCOMPARE(m.size(), 1);
        QVERIFY(m[0].value(u"tls"_s).toBool());
        QCOMPARE(m[0].value(u"subject"_s).toString(), u"Fattura AB  F57.pdf"_s + kSocieta.leftJustified(30));
        QCOMPARE(m[0].value(u"rcpt_tos"_s).toArray().first().toString(), u"ufficio@prova.it"_s);
        QCOMPARE(m[0].value(u"body"_s).toString().trimmed(), kCorpoPdf);
        const QJsonObject a = m[0].value(u"attachments"_s).toArray().first().toObject();
        QCOMPARE(a.value(u"filename"_s).toString(), u"AB  F57.pdf"_s);
        QFile pdf(work_.filePath(u"allegato.pdf"_s));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // The attachment is decoded back into a file so that its text can be read; closing it
        // first flushes the bytes to disk.
        pdf.write(QByteArray::fromBase64(a.value(u"data"_s).toString().toLatin1()));
        pdf.close();
        QVERIFY(pdfText(pdf.fileName()).contains(u"TITOLO 1"_s));
        // A mailed copy marks nothing.
        QCOMPARE(marca(inst_->db(), 57), QString());
        // Twice: two messages.
        w->Command1->click();
        QCOMPARE(arrived(u"tlsmail"_s).size(), 2);
        // A credit note attaches its "N" file, the subject still "F".
        w = open(u"prt10e"_s, {u"NCREDCLI"_s, u"FA"_s, 2026, 58, false});
        QVERIFY(w->nomefile->text().endsWith(u"/AB  N58.pdf"_s));
        w->Command1->click();
        m = arrived(u"tlsmail"_s);
        // "Fattura AB  F58.pdf" has 19 characters, so the 20th shows that the company follows with
        // no separator.
        QCOMPARE(m.last().value(u"subject"_s).toString().left(20), u"Fattura AB  F58.pdf"_s + kSocieta.left(1));
        QCOMPARE(m.last().value(u"attachments"_s).toArray().first().toObject().value(u"filename"_s).toString(),
                 u"AB  N58.pdf"_s);
        // A refusing server: one "Error " line.
        session_->settings.mittente_posta = u"rifiuta@prova.it"_s;
        w->Command1->click();
        QVERIFY2(w->txtStatus->toPlainText().startsWith(u"Error 10. "_s), qPrintable(w->txtStatus->toPlainText()));
        QVERIFY(!w->txtStatus->toPlainText().contains(u'\n'));
        // The 2020 typed into the year box must not have reached the session's working year.
        QCOMPARE(session_->anno_contabile, qint16(2026));
    }

    void ddtInChiaro()
    {
        if (!plain_.skipReason().isEmpty()) QSKIP(qPrintable(plain_.skipReason()));
        account(plain_.port());
        // The opener's note: bol04 hands over number, series and year.
        insertRow(inst_->db(), u"bolte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2025}, {u"numero"_s, 12}, {u"codtipdoc"_s, u"B1"_s},
                   {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(2025, 5, 2)}, {u"cliente"_s, 4}});
        insertRow(inst_->db(), u"bolte"_s,
                  {{u"codutente"_s, 1}, {u"anno"_s, 2026}, {u"numero"_s, 12}, {u"codtipdoc"_s, u"B1"_s},
                   {u"tipodoc"_s, u"DDTVEN"_s}, {u"dataor"_s, QDate(2026, 5, 3)}, {u"cliente"_s, 4}});
        run(inst_->db(), u"INSERT INTO tipodoc (coddoc, dscdoc, numeratore, posi) VALUES ('DDTVEN', 'DDT vendita', 'B1', 'B')"_s);
        OpenRequest r;
        r.documento = RifDocumento{u"DDTVEN"_s, u"B1"_s, 2025, 12, false};
        auto* b = static_cast<Bol04*>(registry_->open(u"bol04"_s, r));
        QVERIFY(b);
        b->Command2->click();
        // find() takes the window that bol04 has opened; opening it here would replace the very
        // request under test.
        auto* w = static_cast<Prt10Posta*>(registry_->find(u"prt10f"_s));
        QVERIFY(w);
        QCOMPARE(w->ninizw->text(), u"12"_s);
        QCOMPARE(w->Annow->text(), u"2025"_s);
        QVERIFY(w->nomefile->text().endsWith(u"/AB  D12.pdf"_s));
        // The note is drawn first, then mailed: the file holds the note just drawn.
        QFile f(w->nomefile->text());
        // Old content is put in the file beforehand, so the text checks below pass only if the
        // click draws the note again.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 vecchia");
        f.close();
        w->Command1->click();
        QCOMPARE(w->txtStatus->toPlainText(), kInviato);
        // The handed-over year's note, not the working year's of that number.
        const QString text = pdfText(w->nomefile->text());
        QVERIFY2(text.contains(u"NETTO A PAGARE"_s) && text.contains(u"02/05/2025"_s), qPrintable(text));
        const QList<QJsonObject> m = arrived(u"mail"_s);
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].value(u"subject"_s).toString(), u"DDT vendita12"_s + kSocieta.leftJustified(30));
        QCOMPARE(m[0].value(u"attachments"_s).toArray().size(), 1);
        // A note that is not there: the message, nothing mailed.
        w = open(u"prt10f"_s, {u"DDTVEN"_s, u"B1"_s, 2025, 13, false});
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kDdtNonEsiste);
        // Still the one message from before: a missing note must stop the run ahead of the
        // sending.
        QCOMPARE(arrived(u"mail"_s).size(), 1);
        // A year of 0 from the opener is the working year.
        w = open(u"prt10f"_s, {u"DDTCONDEP"_s, u"B4"_s, 0, 3, false});
        QCOMPARE(w->Annow->text(), u"2026"_s);
    }

    void pec()
    {
        // Settings of its own, apart from the session's, because inviaPec() writes the port back
        // into them.
        CompanySettings st;
        st.pec_server = u"smtps.pec.it"_s;
        st.pec_mittente = u"fatture@pec.prova.it"_s;
        st.pec_password = u"pec"_s;
        st.pec_sdi = u"sdi01@pec.fatturapa.it"_s;
        st.pec_porta = 0;
        st.pec_ssl = 2;
        const QString file = work_.filePath(u"IT01234567897_LH012.xml"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<xml/>");
        f.close();
        const DocumentoPec d{12, u"ROSSI"_s, file, {1, 2026, 12, u"FA"_s}};
        // Records each message instead of sending it, which lets the route, the login and the raw
        // bytes be checked without a network.
        MemorySmtpClient memory;
        QCOMPARE(inviaPec(memory, inst_->db(), st, kSocieta, d, kOggi, QTime(9, 30, 5)),
                 u"Il file XML è  stato inviato al seguente indirizzo sdi01@pec.fatturapa.it"_s);
        // Port 0 is 25, and the setting reads 25 afterwards; SSL only with 1.
        QCOMPARE(st.pec_porta, 25);
        QCOMPARE(memory.sent().size(), 1);
        QCOMPARE(memory.sent()[0].route.port, 25);
        QCOMPARE(memory.sent()[0].route.security, SmtpRoute::Security::StartTls);   // the second switch is on
        QCOMPARE(memory.sent()[0].user, u"fatture@pec.prova.it"_s);
        QCOMPARE(memory.sent()[0].message.subject, u"Documento nr. 12  "_s + u"ROSSI"_s.leftJustified(45));
        QVERIFY(memory.sent()[0].message.body.contains(u"Gentile Cliente \n\rIn allegato"_s));
        // The body travels encoded: no bare LF or CR on the wire.
        const QByteArray wire = memory.sent()[0].data;
        // The body holds LF CR, the reverse of the CR LF that ends a line in SMTP. Each LF must
        // follow a CR and each CR must precede an LF, so those two characters can pass only in
        // encoded form.
        for (qsizetype i = 0; i < wire.size(); ++i) {
            if (wire[i] == '\n') QVERIFY(i > 0 && wire[i - 1] == '\r');
            if (wire[i] == '\r') QVERIFY(i + 1 < wire.size() && wire[i + 1] == '\n');
        }
        // Just the file's name: the folder it lies in must not reach the recipient.
        QCOMPARE(memory.sent()[0].attachmentName, u"IT01234567897_LH012.xml"_s);
        // No exchange-system address: nothing sent.
        st.pec_sdi.clear();
        QCOMPARE(inviaPec(memory, inst_->db(), st, kSocieta, d, kOggi, QTime(9, 30, 5)), kPecNonInviata);
        QCOMPARE(memory.sent().size(), 1);
        // One real sending, over STARTTLS, with the body's LF CR kept.
        if (!tlsSkip_.isEmpty()) QSKIP(qPrintable(tlsSkip_));
        CurlSmtpClient real;
        real.setCaFile(cert_);
        st.pec_sdi = u"sdi01@pec.fatturapa.it"_s;
        // pec_porta still holds 25 from the first call, so the message arrives only if the port in
        // this string wins.
        st.pec_server = u"127.0.0.1:%1"_s.arg(tls_.port());
        // The sender is also the login name, as the recorded user above shows, so it has to be the
        // account the server knows.
        st.pec_mittente = kUtente;
        st.pec_password = kPassword;
        QVERIFY(inviaPec(real, inst_->db(), st, kSocieta, d, kOggi, QTime(9, 30, 5)).startsWith(u"Il file XML è  stato inviato"_s));
        const QList<QJsonObject> m = arrived(u"tlsmail"_s);
        // One message only: the sendings in memory leave no file in the server's folder.
        QCOMPARE(m.size(), 1);
        QVERIFY(m[0].value(u"body"_s).toString().contains(u"Gentile Cliente \n\rIn allegato"_s));
    }
};

QTEST_MAIN(TestPdfMail)
#include "tst_pdfmail.moc"
