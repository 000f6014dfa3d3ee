#pragma once
// The password prompt: asks the logged-in operator's password again before
// opening the window its opener names (`dest_password` in the request's
// values: 1 the enabled document types, 2 the publisher statistics).

#include "ui/formwindow.h"

#include <QLineEdit>

class Com03 : public FormWindow {
    Q_OBJECT
public:
    Com03(Session& session, WindowRegistry& registry);

    QLineEdit* passw;

    void prepare(const OpenRequest& request) override;
    // Enter in the box: checks the password and opens the window.
    void controllo();

    int dest_password() const { return dest_password_; }

private:
    int dest_password_ = 0;
};
