#pragma once
// The daily closing "Gestione Vendite Clienti" (ven08): the day's totals by
// department, their print and the closing commands on the fiscal printer,
// the archiving of the day's sales with the sales report for the catalogue
// service, and the report of an earlier day sent again. The logic is in
// sales/dailyclosing.h.
//
// The fiscal printer is the program's one FiscalPrinter (sales/windows.cpp),
// handed in when the window is made (none: no fiscal printer connected); each
// job takes the address from the company settings. The FTP client comes
// from a maker, so a test can point it at its own server.

#include "net/ftpclientmaker.h"
#include "ui/formwindow.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <optional>
#include <memory>

class FiscalPrinter;
class FtpClient;
namespace Exchange {
struct ParametriArianna;
}
namespace Sales {
class SlsrptReport;
struct TotaliGiornata;
enum class Copertura;
} // namespace Sales


class Ven08 : public FormWindow {
    Q_OBJECT
public:
    Ven08(Session& session, WindowRegistry& registry, std::shared_ptr<FiscalPrinter> printer, FtpClientMaker ftp);
    ~Ven08() override;

    void logstato(const QString& text);

    // The file of the last report written (empty before the first).
    QString nome_file_arianna() const { return nome_file_arianna_; }

    // "Selezione".
    QGroupBox* Frame1;
    QRadioButton* Option1;   // "Vendite del giorno"
    QRadioButton* Option2;   // "Giorni precedenti"
    QLineEdit* dataw;
    // Buttons.
    QPushButton* Command5;   // "Calcola Totali"
    QPushButton* Command2;   // "Chiusura "
    QPushButton* Command1;   // "Invio a Arianna"
    QPushButton* Command4;   // "Invio+Confermi"
    QPushButton* Command3;   // "Uscita"
    // "Totali".
    QGroupBox* ftot;
    QLineEdit* contaw;       // "Totale importo"
    QLineEdit* timpw;        // "Totale Sconto"
    QLineEdit* copiew;       // "Totale copie vendute"
    QLineEdit* totaw;        // "Totale Importo Scontato"
    QLineEdit* vusatow;      // "Importo Usato"
    QLineEdit* qusatow;      // "Quantità Usato"
    QLineEdit* abbuoniw;     // "Totale Abbuoni"
    QLineEdit* app18w;       // "Totale App18"
    // "Totale Per Reparto".
    QGroupBox* Frame2;
    QLineEdit* rep1w;
    QLineEdit* rep2w;
    QLineEdit* rep3w;
    QLineEdit* rep4w;
    QPlainTextEdit* txtStatus;
    QLabel* Label2;

private:
    void build();
    void load();
    void selezione();
    void caltot();
    void showTotals(const Sales::TotaliGiornata& t);
    void sta_Reparti();
    void invioConfermi();
    void invioArianna();
    // Writes the report and sends it; the day is remembered as sent or not.
    void concludi(const Sales::SlsrptReport& report, const std::optional<Exchange::ParametriArianna>& parametri,
                  Sales::Copertura copertura);
    void attendere();

    std::shared_ptr<FiscalPrinter> printer_;
    FtpClientMaker ftp_;
    QString nome_file_arianna_;
    QElapsedTimer repainted_;
};
