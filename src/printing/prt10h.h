#pragma once
// "Prt10h-Invio Documenti per Posta elettronica a centro stampa": the
// invoices and sale delivery notes waiting for the print centre, a proposed
// range for each kind and the year; "Crea Pdf" makes the run's files, "Invia
// e-mail" mails them. The year box shows the working year (the current one
// when none is set) and leaves the session's.

#include "printing/prt10e.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

class ListModel;

class Prt10h : public FormWindow {
    Q_OBJECT
public:
    Prt10h(Session& session, WindowRegistry& registry, SmtpClientMaker smtp = networkSmtp());
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label4, *lpostad;
    QTableView *vendite, *bollev, *bollec;
    QLineEdit *Annow, *ninizw, *nfinew, *ninizbw, *nfinebw, *ninizcw, *nfinecw, *nomefile, *nomefile2;
    QCheckBox *f10, *v10, *c10, *pdfs;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *invia, *Command6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logstato(const QString& testo);
    void setto_pdf();
    void vedo_ven();
    void vedo_bol();
    void creaPdf();
    void inviaPosta();
    ListModel *fatte_, *bolte_;
    SmtpClientMaker smtp_;
};
