#pragma once
// The PDF copy of one document mailed to the company's own address:
// prt10e ("Prt10e-Invio fatture in PDF per Posta elettronica") for an invoice
// or credit note, drawn anew into its file before it goes, and prt10f
// ("Prt10-Stampa Fatture e Note di Credito") for a delivery note, whose file
// goes as it is found. One window, two configurations. Opened by name with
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

class Prt10Posta : public FormWindow {
    Q_OBJECT
public:
    Prt10Posta(Session& session, WindowRegistry& registry, Printing::CopiaPdf copia, SmtpClientMaker smtp);
    void prepare(const OpenRequest& request) override;

    QLabel *Label4, *lpostad;
    QLineEdit *ninizw, *Annow, *nomefile;
    QCheckBox* pdfs;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *Command6;

private:
    void logstato(const QString& testo);
    void invia();
    // Draws the invoice into its file; false when it could not.
    bool disegnaFattura();
    Printing::CopiaPdf copia_;
    SmtpClientMaker smtp_;
    RifDocumento doc_;
    QString dopo_;
};
