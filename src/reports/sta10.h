#pragma once
// "Statistiche Fatturato" (sta10): the company's invoice lines of a period
// totalled per title into this workstation's rows of stati01
// (Reports::Statistiche::fatturato). The window closes after every run; the session's
// working year is left as it is.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

class Sta10 : public FormWindow {
    Q_OBJECT
public:
    Sta10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *data1w, *data2w;
    QRadioButton *Option1, *Option2, *Option3, *selalf, *selqua, *selval;
    QLabel* Label6;
    QProgressBar* ProgressBar1;
    QPushButton *Command2, *Command6;

    // The window's own choices: "Stato" and "Ordinamento".
    QString filtro_stato = QStringLiteral(" ");
    QString tipo_ordinamento = QStringLiteral("V");
    // The document kind the statistics total: invoices.
    QString tipo_doc_stat = QStringLiteral("F");

    void elabora();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
