#pragma once
// prt10g: a range of immediate invoices of one year drawn into one PDF file
// and mailed to the company's own address. Nothing is marked printed.

#include "printing/prt10e.h"

class Prt10g : public PdfMailWindow {
    Q_OBJECT
public:
    Prt10g(Session& session, WindowRegistry& registry, SmtpClientMaker smtp);
    void prepare(const OpenRequest& request) override;

    QLineEdit* nfinew;

private:
    void invia();
};
