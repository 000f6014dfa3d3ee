#pragma once
// "Statistiche Fatturato" (sta10): the company's invoice lines of a period
// totalled per title into this workstation's rows of stati01
// (Reports::Statistiche::fatturato). The window closes after every run; the session's
// working year is left as it is.

#include "reports/titlestatswindow.h"

class Sta10 : public TitleStatsWindow {
    Q_OBJECT
public:
    Sta10(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QRadioButton *Option1, *Option2, *Option3;

    // The window's own choice: "Stato".
    QString filtro_stato = QStringLiteral(" ");
    // The document kind the statistics total: invoices.
    QString tipo_doc_stat = QStringLiteral("F");

    void elabora() override;
};
