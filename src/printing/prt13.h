#pragma once
// "Stampa Documenti": the returns to distributors of a range of numbers,
// each in the copies asked, on the workstation printer chosen. Opened with
// the return handed over (values "num_da", "num_a", "anno_documento",
// "serie_num_reso"; "apri_fat05" when the return editor's completion opened
// it, which shows the returns selection after printing). The window prints
// the year handed over and leaves the session's. The range is one job of the
// copies asked; "Percorso/Nome File PDF" shows the file it becomes when it
// goes to a PDF, and the window says so after printing.

#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Prt13 : public FormWindow {
    Q_OBJECT
public:
    Prt13(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label4;
    QLineEdit *ninizw, *Nfiniw, *Annow, *copiew;
    QLineEdit* nomefile;   // the PDF file the print writes when no printer takes it
    QComboBox* DBCombo1;
    QPushButton *Command1, *Command6;

private:
    void stampa();
    qint16 anno_ = 0;
    QString serie_;
    bool apriFat05_ = false;
    QString pdf_;
};
