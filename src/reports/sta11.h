#pragma once
// "Ulv - Statistiche Acquisti" (sta11): the company's load lines of a period
// and title range totalled per title into this workstation's rows of
// stati03 (Reports::Statistiche::acquisti). A run closes the window and opens the ABC
// list sta12 with the sort choice and the period; a database error keeps the
// window open and writes nothing.

#include "reports/titlestatswindow.h"

class Sta11 : public TitleStatsWindow {
    Q_OBJECT
public:
    Sta11(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *codar1w, *desar1w, *codar2w, *desar2w;

    void elabora() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens Art14 from the box's text; its choice fills `codice`/`descrizione`.
    void scegliTitolo(QLineEdit* codice, QLineEdit* descrizione);
};
