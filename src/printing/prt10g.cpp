#include "printing/prt10g.h"

#include "core/boxvalues.h"
#include "net/smtpclient.h"
#include "printing/invoicerange.h"
#include "printing/printutils.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Printing;

Prt10g::Prt10g(Session& session, WindowRegistry& registry, SmtpClientMaker smtp)
    : FormWindow(session, registry, u"prt10g"_s), smtp_(std::move(smtp))
{
    setWindowTitle(u"Prt10e-Invio fatture in PDF per Posta elettronica"_s);
    Label4 = Form::label(this, u"Label4"_s, QString());
    lpostad = Form::label(this, u"lpostad"_s, QString());
    ninizw = Form::lineBox(this, u"ninizw"_s, 9);
    nfinew = Form::lineBox(this, u"nfinew"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    nomefile = Form::shownBox(this, u"nomefile"_s);
    pdfs = Form::checkBox(this, u"pdfs"_s, u"Invia PDF a:"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    Command1 = Form::button(this, u"Command1"_s, u"Invia"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Esci"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label1"_s, u"Invio fatture per e-mail"_s), 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Dal numero"_s, ninizw);
    Form::place(g, 1, 2, u"Al numero"_s, nfinew);
    Form::place(g, 2, 0, u"  Anno"_s, Annow);
    g->addWidget(Form::label(this, u"Label3"_s, u" Società"_s), 3, 0);
    g->addWidget(Label4, 3, 1, 1, 3);
    auto* opzioni = Form::frame(this, u"Opzioni"_s);
    auto* o = new QGridLayout(opzioni);
    o->addWidget(Form::frame(opzioni, u"Percorso/Nome File"_s, {nomefile}), 0, 0, 1, 2);
    o->addWidget(pdfs, 1, 0);
    o->addWidget(lpostad, 1, 1);
    g->addWidget(opzioni, 4, 0, 1, 4);
    g->addWidget(txtStatus, 5, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command6}), 6, 0, 1, 4);
    resize(640, 440);

    // Enter in the first number proposes it as the last: a single invoice.
    connect(ninizw, &QLineEdit::returnPressed, this, [this] {
        nfinew->setText(ninizw->text());
        nfinew->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &Prt10g::invia);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Prt10g::prepare(const OpenRequest& request)
{
    Session& s = session();
    txtStatus->clear();
    ninizw->setText(QString::number(request.documento.num_documento));
    if (s.anno_contabile == 0) s.anno_contabile = qint16(s.clock.today().year());
    Annow->setText(QString::number(s.anno_contabile));
    lpostad->setText(s.settings.mittente_posta);
    Label4->setText(s.des_utente.str().left(30).leftJustified(30));
    pdfs->setChecked(true);
    QString cartella = s.paths.base();
    nomefile->setText(nomeFilePdf(cartella, s.settings.prefisso_file.str(), kTipoFatturaImmediata,
                                  request.documento.num_documento));
    logstato(kPdfPronto);
}

void Prt10g::logstato(const QString& testo)
{
    txtStatus->setPlainText(Printing::logstato(txtStatus->toPlainText(), session().clock.now().time(), testo));
}

void Prt10g::invia()
{
    Session& s = session();
    std::optional<QString> serie;
    if (!attempt([&] { serie = serieFatturaImmediata(*s.dati()); })) return;
    if (!serie) {
        mostra_msg(kFattimmMancante, Msg::Critical);
        return;
    }
    const IntervalloFatture intervallo{s.cod_utente,
                                       qint16(leadingWhole(Annow->text(), 16)),
                                       *serie,
                                       qint32(leadingWhole(ninizw->text())),
                                       qint32(leadingWhole(nfinew->text())),
                                       false};
    logstato(kPdfInizio);
    const QDateTime inizio = s.clock.now();
    PdfIntervallo esito;
    if (!attempt([&] {
            esito = stampaIntervalloPdf(*s.dati(), s.printers, intervallo, s.paths.base(),
                                        s.settings.prefisso_file.str());
        }))
        return;
    nomefile->setText(esito.file);
    if (esito.rifiuto) {
        mostra_msg(esito.rifiuto->message, esito.rifiuto->style);
        // The generic customer's refusal closes the window.
        if (esito.rifiuto->message == kClienteGenerico) close();
        return;
    }
    if (esito.vuoto) {
        mostra_msg(kNessunRecord, Msg::Exclamation);
        return;
    }
    if (!esito.errore.isEmpty()) {
        logstato(pdfErrore(2, esito.errore));
        return;
    }
    logstato(pdfCreato(esito.file, inizio.secsTo(s.clock.now())));
    // The file just made goes, whatever the type of the last invoice.
    const QString oggetto = oggettoPdf(CopiaPdf::Intervallo, s.settings.prefisso_file.str(), 0, s.des_utente.str());
    std::shared_ptr<SmtpClient> client = smtp_();
    txtStatus->setPlainText(sendmail2(*client, s.settings, true, oggetto, esito.file));
}
