#pragma once
// "Cancella Ordini" (ord16): deletes the supplier orders of the company in
// a year and a range of numbers, with their lines. Its year is its own: the
// session's working year stays. One run per opening.

#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class RecordForm;

class Ord16 : public FormWindow {
    Q_OBJECT
public:
    Ord16(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label5, *label2, *Label3, *Label4;
    QLineEdit *annow, *num1w, *num2w;
    QPushButton *Command2, *Command6;

private:
    void esegui();
    RecordForm* form_;
};
