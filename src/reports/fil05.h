#pragma once
// "Ricerche " (FIL05): sales by title and customer. "Stampa" gathers the
// closed counter sales and the invoices and prints the listing; "Excel"
// gathers the day's counter sales, invoices and delivery notes of one year
// and writes the workbook. Either closes the window once done.

#include "reports/fil05run.h"
#include "ui/formwindow.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class Fil05 : public FormWindow {
    Q_OBJECT
public:
    Fil05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *data1w, *data2w, *codcliw, *descliw, *indirw, *capw, *cittaw, *prw, *codar1w, *desar1w;
    QCheckBox *bol, *ven, *fat;
    QRadioButton *soed, *Tota;
    QPushButton *Command1, *Command3, *Command2;
    QProgressBar* ProgressBar1;

    // Opens the written workbook in the desktop's spreadsheet application;
    // tests put their own in its place.
    std::function<void(const QString& file)> apriFoglio;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anagr();
    void esegui(Reports::VenditeTitolo::Variante v);
    void stampa();
    bool exce();
    void apriClienti();
    void apriTitoli();
};

class WindowRegistry;
void registerFil05(WindowRegistry& registry);
