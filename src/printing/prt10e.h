#pragma once
// The PDF copy of one document mailed to the company's own address:
// prt10e ("Prt10e-Invio fatture in PDF per Posta elettronica") for an invoice
// or credit note, and prt10f ("Prt10-Stampa Fatture e Note di Credito") for
// a delivery note, each drawn anew into its file before it goes. One window, two configurations. Opened by name with
// the document's key (OpenRequest::documento: type, series, year, number);
// the window works on that year and leaves the session's.

#include "printing/pdfmail.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>

class SmtpClient;

using SmtpClientMaker = std::function<std::shared_ptr<SmtpClient>()>;
// The mail clients on the network.
SmtpClientMaker networkSmtp();

// What the windows that mail a PDF copy share: the number and year boxes,
// the company, the file, the address it goes to, the status lines, "Invia".
class PdfMailWindow : public FormWindow {
    Q_OBJECT
public:
    QLabel *Label4, *lpostad;
    QLineEdit *ninizw, *Annow, *nomefile;
    QCheckBox* pdfs;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *Command6;

protected:
    PdfMailWindow(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
                  SmtpClientMaker smtp);
    // Lays the window out under `titolo`: the number boxes two to a row
    // (label and box), then the company, the options, the status, the buttons.
    void impagina(const QString& titolo, const QList<std::pair<QString, QWidget*>>& numeri);
    void logstato(const QString& testo);
    SmtpClientMaker smtp_;
};

class Prt10Posta : public PdfMailWindow {
    Q_OBJECT
public:
    Prt10Posta(Session& session, WindowRegistry& registry, Printing::CopiaPdf copia, SmtpClientMaker smtp);
    void prepare(const OpenRequest& request) override;

private:
    void invia();
    // Draws the invoice into its file; false when it could not.
    bool disegnaFattura();
    // Draws the delivery note, valued, into its file; false when it could not.
    bool disegnaDdt();
    Printing::CopiaPdf copia_;
    RifDocumento doc_;
    QString dopo_;
};
