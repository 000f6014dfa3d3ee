/*
 * Draws one invoice or delivery note into a PDF file and mails that file. A shared base class
 * makes the widgets, arranges them and keeps the status lines, while the derived window picks the
 * kind of document from one stored value. The opening request has to come before the send button,
 * because it fills the document key and the file name that both drawing and mailing read. Sending
 * goes on to the mail only after a successful drawing, and may then hand the screen to another
 * window.
 */
#include "printing/prt10e.h"

#include "net/curlsmtpclient.h"
#include "print/page.h"
#include "printing/ddtprintrun.h"
#include "printing/invoicerun.h"
#include "printing/printutils.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

// Each call of the returned maker builds a new client, so no connection object is shared between
// two sendings.
SmtpClientMaker networkSmtp()
{
    return [] { return std::shared_ptr<SmtpClient>(std::make_shared<CurlSmtpClient>()); };
}

// Makes the shared widgets but leaves them without a layout and Command1 without an action. A
// derived constructor creates its own number boxes, then calls impagina, then connects Command1.
PdfMailWindow::PdfMailWindow(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
                             SmtpClientMaker smtp)
    : FormWindow(session, registry, name), smtp_(std::move(smtp))
{
    setWindowTitle(caption);
    Label4 = Form::label(this, u"Label4"_s, QString());
    lpostad = Form::label(this, u"lpostad"_s, QString());
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    nomefile = Form::shownBox(this, u"nomefile"_s);
    pdfs = Form::checkBox(this, u"pdfs"_s, u"Invia PDF a:"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Command1 = Form::button(this, u"Command1"_s, u"Invia"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

// The grid rows depend on how many number boxes come in. Two boxes fill row 1 and put the company
// on row 2; three fill rows 1 and 2 and put it on row 3, which also makes the window 20 pixels
// taller (440 instead of 420).
void PdfMailWindow::impagina(const QString& titolo, const QList<std::pair<QString, QWidget*>>& numeri)
{
    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, titolo), 0, 0, 1, 4);
    // Index 0 goes to row 1, column 0; index 1 to row 1, column 2; index 2 starts row 2. The step
    // of two columns leaves room for a label and its box.
    for (int i = 0; i < numeri.size(); ++i) Form::place(g, 1 + i / 2, (i % 2) * 2, numeri[i].first, numeri[i].second);
    // The added 1 rounds an odd count up, so a half-filled row still counts as a row.
    const int riga = 1 + int(numeri.size() + 1) / 2;
    g->addWidget(Form::label(this, u"Label3"_s, u" Società"_s), riga, 0);
    g->addWidget(Label4, riga, 1, 1, 3);
    auto* opzioni = Form::frame(this, u"Opzioni"_s);
    auto* o = new QGridLayout(opzioni);
    o->addWidget(Form::frame(opzioni, u"Percorso/Nome File"_s, {nomefile}), 0, 0, 1, 2);
    o->addWidget(pdfs, 1, 0);
    o->addWidget(lpostad, 1, 1);
    g->addWidget(opzioni, riga + 1, 0, 1, 4);
    g->addWidget(txtStatus, riga + 2, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command6}), riga + 3, 0, 1, 4);
    resize(640, 420 + 20 * (riga - 2));
}

// The Printing:: prefix is needed: inside the class the bare name finds this member first. The
// helper takes the present text and gives back the whole new text, which replaces the old.
void PdfMailWindow::logstato(const QString& testo)
{
    txtStatus->setPlainText(Printing::logstato(txtStatus->toPlainText(), session().clock.now().time(), testo));
}

Prt10Posta::Prt10Posta(Session& session, WindowRegistry& registry, CopiaPdf copia, SmtpClientMaker smtp)
    : PdfMailWindow(session, registry, copia == CopiaPdf::Fattura ? u"prt10e"_s : u"prt10f"_s,
                    copia == CopiaPdf::Fattura ? u"Prt10e-Invio fatture in PDF per Posta elettronica"_s
                                               : u"Prt10-Stampa Fatture e Note di Credito"_s,
                    std::move(smtp)),
      copia_(copia)
{
    impagina(u"Conferma Stampa"_s, {{u" Numero"_s, ninizw}, {u"  Anno"_s, Annow}});
    connect(Command1, &QPushButton::clicked, this, &Prt10Posta::invia);
}

// Fills doc_, dopo_ and the file name, all of which invia depends on later.
void Prt10Posta::prepare(const OpenRequest& request)
{
    Session& s = session();
    doc_ = request.documento;
    // A key without a year takes the accounting year, or today's when that is 0 too. Only doc_
    // changes.
    if (doc_.anno_documento == 0)
        doc_.anno_documento = s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    dopo_ = request.values.value(u"dopo_stampa"_s).toString();
    txtStatus->clear();
    ninizw->setText(QString::number(doc_.num_documento));
    Annow->setText(QString::number(doc_.anno_documento));
    lpostad->setText(s.settings.mittente_posta);
    // Cut and then padded, so the caption is exactly 30 characters long.
    Label4->setText(s.des_utente.str().left(30).leftJustified(30));
    pdfs->setChecked(true);
    // The file of the document in the program folder.
    const QString prefisso = s.settings.prefisso_file.str().leftJustified(4);
    QString cartella = s.paths.base();
    // The prefix is padded to four characters but not cut. With prefix "ABCD", delivery note 57
    // becomes ABCDD57.pdf, the second D marking the kind of document.
    nomefile->setText(copia_ == CopiaPdf::Fattura
                          ? nomeFilePdf(cartella, prefisso, doc_.cod_tipo_doc, doc_.num_documento)
                          : CompletePath(cartella) + prefisso + u"D"_s + QString::number(doc_.num_documento) + u".pdf"_s);
    logstato(kPdfPronto);
}

// Each way out with false has already told the user why, so invia just stops.
bool Prt10Posta::disegnaFattura()
{
    Session& s = session();
    logstato(kPdfInizio);
    const QDateTime inizio = s.clock.now();
    CorsaFatture corsa;
    // First and last number are the same, which reduces the range reading to one document.
    const IntervalloFatture intervallo{s.cod_utente, doc_.anno_documento, doc_.serie_num_doc, doc_.num_documento,
                                       doc_.num_documento, false};
    if (!attempt([&] { corsa = preparaStampaFatture(*s.dati(), intervallo); })) return false;
    if (corsa.refusal) {
        showRefusal(*corsa.refusal);
        return false;
    }
    if (corsa.clienteGenerico) {
        mostra_msg(kClienteGenerico, Msg::Critical);
        return false;
    }
    if (corsa.fatture.isEmpty()) {
        logstato(pdfErrore(1, u"la fattura %1 non esiste"_s.arg(doc_.num_documento)));
        return false;
    }
    // A mailed copy: no mark written.
    auto device = s.printers.openPdf(nomefile->text());
    Page page(*device);
    page.setDocumentName(QFileInfo(nomefile->text()).fileName());
    stampaFattureA4(page, corsa.societa, corsa.fatture);
    const PrintReport report = page.endDoc();
    // Drawing errors come out in the report of endDoc, so the file counts as made only after this
    // test.
    if (!report.ok) {
        logstato(pdfErrore(2, report.error));
        return false;
    }
    // The start was taken before the database reading, so the seconds cover reading and drawing
    // together.
    logstato(pdfCreato(nomefile->text(), inizio.secsTo(s.clock.now())));
    return true;
}

bool Prt10Posta::disegnaDdt()
{
    Session& s = session();
    RichiestaStampaDdt r{s.cod_utente, doc_.num_documento, doc_.anno_documento, doc_.serie_num_doc};
    r.nomefile = nomefile->text();
    // The callbacks hold this window and its session, so they must not be called once the window
    // is gone.
    r.messaggio = [this](const QString& m) { mostra_msg(m, Msg::Critical); };
    r.stato = [this](const QString& t) { logstato(t); };
    r.adesso = [&s] { return s.clock.now(); };
    return stampaDdtPdf(*s.dati(), s.printers, r);
}

void Prt10Posta::invia()
{
    // The document is drawn anew into its file; a failed drawing mails nothing.
    if (!(copia_ == CopiaPdf::Fattura ? disegnaFattura() : disegnaDdt())) return;
    const CompanySettings& st = session().settings;
    const QString oggetto = oggettoPdf(copia_, st.prefisso_file.str(), doc_.num_documento, session().des_utente.str(),
                                       doc_.cod_tipo_doc);
    // Made only now, after the drawing, so a failed drawing never creates a client.
    std::shared_ptr<SmtpClient> client = smtp_();
    // The delivery-note window leaves the protected connection to the server.
    txtStatus->setPlainText(sendmail2(*client, st, copia_ == CopiaPdf::Fattura, oggetto, nomefile->text()));
    if (dopo_ == u"ordine"_s) {
        // The two windows may not be open, hence the test on what find returns; they are closed
        // before ven03 opens.
        for (const QString& name : {u"ven02"_s, u"bol02"_s})
            if (FormWindow* w = registry().find(name)) w->close();
        registry().open(u"ven03"_s);
    }
}
