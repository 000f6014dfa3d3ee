/*
 * Draws a range of immediate invoices into a single PDF and mails it, using the widgets, status
 * lines and client maker of the shared mail window. The opening request proposes the year, the
 * first number and a file name; the send button then reads the boxes afresh. The mail goes out
 * only after the series is found and the drawing ends without refusal, empty range or error.
 */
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

// The last-number box has to exist before impagina is called, since it is passed there to be
// placed in the grid.
Prt10g::Prt10g(Session& session, WindowRegistry& registry, SmtpClientMaker smtp)
    : PdfMailWindow(session, registry, u"prt10g"_s, u"Prt10e-Invio fatture in PDF per Posta elettronica"_s,
                    std::move(smtp))
{
    nfinew = Form::lineBox(this, u"nfinew"_s, 9);
    impagina(u"Invio fatture per e-mail"_s,
             {{u"Dal numero"_s, ninizw}, {u"Al numero"_s, nfinew}, {u"  Anno"_s, Annow}});

    // Enter in the first number proposes it as the last: a single invoice.
    connect(ninizw, &QLineEdit::returnPressed, this, [this] {
        // Entering 25 gives the range 25 to 25, with the focus on the last number ready to be
        // raised.
        nfinew->setText(ninizw->text());
        nfinew->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &Prt10g::invia);
}

void Prt10g::prepare(const OpenRequest& request)
{
    Session& s = session();
    txtStatus->clear();
    ninizw->setText(QString::number(request.documento.num_documento));
    // Unlike the single-document window, this one writes the fallback year into the session, where
    // it stays after the window closes.
    if (s.anno_contabile == 0) s.anno_contabile = qint16(s.clock.today().year());
    Annow->setText(QString::number(s.anno_contabile));
    lpostad->setText(s.settings.mittente_posta);
    Label4->setText(s.des_utente.str().left(30).leftJustified(30));
    pdfs->setChecked(true);
    QString cartella = s.paths.base();
    // Only a proposal built on the first number: invia replaces it with the name of the file it
    // makes.
    nomefile->setText(nomeFilePdf(cartella, s.settings.prefisso_file.str(), kTipoFatturaImmediata,
                                  request.documento.num_documento));
    logstato(kPdfPronto);
}

void Prt10g::invia()
{
    Session& s = session();
    std::optional<QString> serie;
    // Two different failures: the reading itself can fail, or it can succeed and find no series,
    // which leaves serie empty.
    if (!attempt([&] { serie = serieFatturaImmediata(*s.dati()); })) return;
    if (!serie) {
        mostra_msg(kFattimmMancante, Msg::Critical);
        return;
    }
    // The bounds come from the boxes as they stand at the click, not from the opening request.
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
    if (esito.refusal) {
        showRefusal(*esito.refusal);
        // The generic customer's refusal closes the window.
        if (esito.refusal->message == kClienteGenerico) close();
        return;
    }
    // The outcomes are tested in turn, refusal, empty range, drawing error, and each one returns
    // before the mail.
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
    // The true is the value the single-document window passes for invoices. The returned text
    // replaces the status lines written so far.
    txtStatus->setPlainText(sendmail2(*client, s.settings, true, oggetto, esito.file));
}
