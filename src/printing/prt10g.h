#pragma once
// prt10g: a range of immediate invoices of one year drawn into one PDF file
// and mailed to the company's own address. Nothing is marked printed.

#include "printing/prt10e.h"

class Prt10g : public FormWindow {
    Q_OBJECT
public:
    Prt10g(Session& session, WindowRegistry& registry, SmtpClientMaker smtp);
    void prepare(const OpenRequest& request) override;

    QLabel *Label4, *lpostad;
    QLineEdit *ninizw, *nfinew, *Annow, *nomefile;
    QCheckBox* pdfs;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *Command6;

private:
    void logstato(const QString& testo);
    void invia();
    SmtpClientMaker smtp_;
};
