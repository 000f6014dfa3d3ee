#pragma once
// "Confermi cancellazione Articolo" (Ord01d): deletes the order line the
// editor's grid was clicked on, after "SI", with the reservation it served.
// The opener names the order (OpenRequest::documento), the line
// ("riga_sel") and its description ("descrizione", shown in Label1), and
// passes the HandBack that reloads it once the line is gone.

#include "ui/formwindow.h"

#include <QLabel>
#include <QPushButton>

class Ord01d : public FormWindow {
    Q_OBJECT
public:
    Ord01d(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel* Label1;
    QPushButton *Command2, *Command1;

private:
    void cancella();
    RifDocumento ordine_;
    qint32 riga_sel_ = 0;
    qint64 id_ = 0, id_riga_ = 0;   // the identities of the order and of the line shown
    HandBack editor_;
};
