// A range of invoices into one PDF and its mail: the file's name from the
// first invoice's type, a second run replacing the first run's file, the
// generic customer refused only as the first invoice, an empty range, the
// immediate-invoice type missing; prt10g mailing over STARTTLS to a loopback
// server (python3-aiosmtpd) the very file it made.

#include "../net/scriptserver.h"
#include "golden.h"
#include "net/curlsmtpclient.h"
#include "printfixture.h"
#include "printing/invoicerange.h"
#include "printing/prt10g.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Printing;

namespace {

const QDate kOggi(2026, 6, 15);
const QString kUtente = u"libreria@prova.it"_s;
const QString kPassword = u"Segreta-1"_s;
const QString kSocieta = u"LIBRERIA DI PROVA"_s;

int pdfPages(const QString& file)
{
    QProcess info;
    info.start(u"pdfinfo"_s, {file});
    if (!info.waitForFinished(10000)) return -1;
    const auto m = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestPrt10g : public QObject, private WindowFixture {
    Q_OBJECT
public:
    TestPrt10g() : WindowFixture(kOggi) {}

private:
    QTemporaryDir work_;
    ScriptServer tls_{u"server SMTP con STARTTLS di prova (python3-aiosmtpd)"_s};
    QString tlsSkip_, cert_;

    QList<QJsonObject> arrived() const
    {
        QDir dir(work_.filePath(u"tlsmail"_s));
        QList<QJsonObject> out;
        for (const QString& n : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(n));
            if (f.open(QIODevice::ReadOnly)) out.append(QJsonDocument::fromJson(f.readAll()).object());
        }
        return out;
    }
    PdfIntervallo corsa(qint32 dal, qint32 al, const QString& prefisso = u"AB"_s)
    {
        return stampaIntervalloPdf(inst_->db(), session_->printers, {1, 2026, u"FA"_s, dal, al, true},
                                   work_.path(), prefisso);
    }
    Prt10g* open()
    {
        CompanySettings& st = session_->settings;
        st.server_posta = u"127.0.0.1:%1"_s.arg(tls_.port());
        st.utente_posta = kUtente;
        st.password_posta = kPassword;
        st.mittente_posta = u"ufficio@prova.it"_s;
        st.prefisso_file = u"AB"_s;
        return static_cast<Prt10g*>(registry_->open(u"prt10g"_s, OpenRequest()));
    }
    void range(Prt10g* w, qint32 dal, qint32 al)
    {
        w->ninizw->setText(QString::number(dal));
        w->nfinew->setText(QString::number(al));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QVERIFY(QDir(work_.path()).mkpath(u"tlsmail"_s));
        QString key;
        if (!makeTestCertificate(work_.path(), cert_, key))
            tlsSkip_ = u"openssl non disponibile per il certificato di prova"_s;
        else if (!tls_.start(QStringLiteral(SMTP_SERVER_SCRIPT),
                             {work_.filePath(u"tlsmail"_s), kUtente, kPassword, cert_, key}))
            tlsSkip_ = tls_.skipReason();
    }
    void init()
    {
        QDir dir(work_.filePath(u"tlsmail"_s));
        for (const QString& n : dir.entryList(QDir::Files)) dir.remove(n);
        const QString cert = cert_;
        const auto windows = [cert](WindowRegistry& r) {
            const SmtpClientMaker smtp = [cert] {
                auto c = std::make_shared<CurlSmtpClient>();
                c->setCaFile(cert);
                return std::shared_ptr<SmtpClient>(c);
            };
            r.add(u"prt10g"_s, [smtp](Session& s, WindowRegistry& w) { return new Prt10g(s, w, smtp); });
        };
        if (!start(App::companySchema(), windows)) QSKIP(qPrintable(skipReason()));
        fillPrintData(inst_->db());
        session_->cod_utente = 1;
        session_->des_utente = kSocieta;
        session_->anno_contabile = 2026;
        clock_.set(QDateTime(kOggi, QTime(9, 30, 5)));
    }
    void cleanup() { stop(); }
    void cleanupTestCase() { tls_.stop(); }

    void fileNames()
    {
        storeInvoice(inst_->db(), 57, 2026);
        storeInvoice(inst_->db(), 58, 2026, {{u"tipodoc"_s, u"NCREDCLI"_s}}, 30);
        storeInvoice(inst_->db(), 59, 2026, {{u"tipodoc"_s, u"NCREDCLI"_s}});
        // The first invoice's type names the file: "F" here, though the last is a credit note.
        PdfIntervallo e = corsa(57, 58);
        QCOMPARE(QFileInfo(e.file).fileName(), u"AB  FXXXX.pdf"_s);
        QVERIFY2(e.errore.isEmpty() && !e.refusal, qPrintable(e.errore));
        QCOMPARE(e.fatture, 2);
        QCOMPARE(e.ultima, 58);
        QCOMPARE(pdfPages(e.file), 3);   // 1 + 2: pages of each invoice
        // A second run replaces the file.
        e = corsa(57, 57);
        QCOMPARE(pdfPages(e.file), 1);
        QVERIFY(!pdfText(e.file).contains(u"TITOLO 30"_s));
        // A first invoice of another type: "N"; a full prefix.
        e = corsa(58, 59, u"ABCD"_s);
        QCOMPARE(QFileInfo(e.file).fileName(), u"ABCDNXXXX.pdf"_s);
        QVERIFY(QFile::exists(e.file));
        // A mailed copy marks nothing.
        QCOMPARE(marca(inst_->db(), 57), QString());
        QCOMPARE(marca(inst_->db(), 58), QString());
        // A distributor's invoice: the distributor's name and address.
        storeInvoice(inst_->db(), 60, 2026, {{u"tipodoc"_s, u"FATTDIS"_s}});
        e = corsa(60, 60);
        QCOMPARE(QFileInfo(e.file).fileName(), u"AB  FXXXX.pdf"_s);
        QVERIFY(pdfText(e.file).contains(u"DISTRIBUZIONE NORD"_s));
        QVERIFY(pdfText(e.file).contains(u"VIA PO 2"_s));
        // No invoice in the range: no file.
        QFile::remove(e.file);
        e = corsa(100, 120);
        QVERIFY(e.vuoto);
        QVERIFY(!QFile::exists(e.file));
    }

    void genericCustomerFirstOnly()
    {
        storeInvoice(inst_->db(), 57, 2026);
        storeInvoice(inst_->db(), 58, 2026, {{u"cliente"_s, 1}});
        // Customer 1 second: both drawn.
        PdfIntervallo e = corsa(57, 58);
        QVERIFY(!e.refusal);
        QCOMPARE(e.fatture, 2);
        QVERIFY(QFile::exists(e.file));
        // Customer 1 first: refused, and the earlier file is gone.
        e = corsa(58, 58);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kClienteGenerico);
        QVERIFY(!QFile::exists(e.file));
    }

    void inviaSuStartTls()
    {
        if (!tlsSkip_.isEmpty()) QSKIP(qPrintable(tlsSkip_));
        storeInvoice(inst_->db(), 57, 2026);
        storeInvoice(inst_->db(), 58, 2026, {{u"tipodoc"_s, u"NCREDCLI"_s}, {u"codtra"_s, QVariant()}}, 24);
        Prt10g* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"Prt10e-Invio fatture in PDF per Posta elettronica"_s);
        QCOMPARE(w->Annow->text(), u"2026"_s);
        QCOMPARE(w->lpostad->text(), u"ufficio@prova.it"_s);
        QVERIFY(w->pdfs->isChecked());
        // Enter in the first number proposes it as the last.
        w->ninizw->setText(u"57"_s);
        QTest::keyClick(w->ninizw, Qt::Key_Return);
        QCOMPARE(w->nfinew->text(), u"57"_s);
        w->nfinew->setText(u"58"_s);
        w->Command1->click();
        QCOMPARE(w->txtStatus->toPlainText(), kInviato);
        QVERIFY(w->nomefile->text().endsWith(u"/AB  FXXXX.pdf"_s));
        const QList<QJsonObject> m = arrived();
        QCOMPARE(m.size(), 1);
        QVERIFY(m[0].value(u"tls"_s).toBool());
        QCOMPARE(m[0].value(u"subject"_s).toString(), u"Fattura "_s + kSocieta.leftJustified(30));
        // The file just made, not one named after the last invoice's type.
        const QJsonObject a = m[0].value(u"attachments"_s).toArray().first().toObject();
        QCOMPARE(a.value(u"filename"_s).toString(), u"AB  FXXXX.pdf"_s);
        const QString pdf = work_.filePath(u"allegato.pdf"_s);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(a.value(u"data"_s).toString().toLatin1()));
        f.close();
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QRegularExpression(u"\\b57\\b"_s)));
        QVERIFY(text.contains(QRegularExpression(u"\\b58\\b"_s)));
        QVERIFY(text.contains(u"TITOLO 24"_s));
        QCOMPARE(pdfPages(pdf), 3);
        const QStringList pages = text.split(u'\f');
        QVERIFY(pages.size() >= 3);
        // No terms on the invoice: the customer's.
        QVERIFY(pages[0].contains(u"Contanti"_s));
        // The second invoice has no carrier: not the first one's.
        QVERIFY(pages[0].contains(u"BARTOLINI"_s));
        QVERIFY(!pages[2].contains(u"BARTOLINI"_s));
    }

    void refusals()
    {
        storeInvoice(inst_->db(), 57, 2026, {{u"cliente"_s, 1}});
        // No working year: the calendar's, kept as the working year.
        session_->anno_contabile = 0;
        clock_.set(QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
        Prt10g* w = open();
        QCOMPARE(w->Annow->text(), u"2027"_s);
        QCOMPARE(session_->anno_contabile, qint16(2027));
        QCOMPARE(w->nfinew->text(), QString());
        QCOMPARE(w->Label4->text(), kSocieta.leftJustified(30));
        QVERIFY(w->nomefile->text().endsWith(u"/AB  F0.pdf"_s));
        w->Annow->setText(u"2026"_s);
        // An empty range: the message, nothing mailed.
        range(w, 70, 71);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kNessunRecord);
        // Customer 1 first: the message, the window closed, nothing mailed.
        range(w, 57, 57);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kClienteGenerico);
        QVERIFY(!isOpen(u"prt10g"_s));
        QCOMPARE(arrived().size(), 0);
        // No immediate-invoice type: refused by name.
        run(inst_->db(), u"DELETE FROM tipodoc WHERE coddoc = 'FATTIMM'"_s);
        w = open();
        range(w, 57, 57);
        w->Command1->click();
        QCOMPARE(msgs_.lastPrompt(), kFattimmMancante);
        QVERIFY(kFattimmMancante.contains(u"FATTIMM"_s));
        QCOMPARE(arrived().size(), 0);
    }
};

QTEST_MAIN(TestPrt10g)
#include "tst_prt10g.moc"
