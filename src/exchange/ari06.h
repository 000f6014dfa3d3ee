#pragma once
// "Aggiorna  la tabella Editori di Arianna" (ARI_06): one run per opening
// refills the service's producers and participants from its public FTP
// server (the company setting `ftp_arianna`). The run is
// exchange/editoriarianna.h; the window shows its log and its counter.

#include "net/ftpclientmaker.h"
#include "ui/formwindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Ari06 : public FormWindow {
    Q_OBJECT
public:
    Ari06(Session& session, WindowRegistry& registry, FtpClientMaker ftp);

    // Without a company the window says so and does not stay.
    void prepare(const OpenRequest& request) override;

    QPushButton* Command5;   // starts the run; hidden at its end
    QPushButton* Command1;   // closes the window
    QLineEdit* Text1;        // the counter
    QPlainTextEdit* Text2;   // the run log

    void esegui();

private:
    FtpClientMaker ftp_;
};
