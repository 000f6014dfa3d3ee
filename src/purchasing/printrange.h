#pragma once
// The print windows of a range of purchase documents (prt15, prt16): the
// range and year handed over, the company, the copies and this
// workstation's printers with the default preset. " Stampa" prints each
// document of the range as its own job on the printer chosen, which stays
// the current printer afterwards.

#include "ui/formwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Page;
struct PrintReport;
class WindowRegistry;

class PrintRangeWindow : public FormWindow {
    Q_OBJECT
public:
    PrintRangeWindow(Session& session, WindowRegistry& registry, const QString& name, const QString& title,
                     const QString& yearKey);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label3, *Label4, *Label2, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *ninizw, *Nfiniw, *Annow, *copiew;
    QComboBox* DBCombo1;
    QPushButton *Command2, *Command6;

    // One document on a page of the caller's; false (its message shown)
    // when it is not there and nothing was printed.
    virtual bool stampa(Page& page, qint32 numero) = 0;
    // The copies box read: 0 when it holds no whole number of at least 1.
    int copie() const;
    qint16 anno() const { return anno_; }

protected:
    // After a job of the range has ended without error.
    virtual void stampato(qint32 numero) { Q_UNUSED(numero); }
    // After the run, the window closed.
    virtual void fine() {}
    virtual QString salvato() const = 0;

private:
    void stampa();
    QString yearKey_;
    qint32 num_da_ = 0, num_a_ = 0;
    qint16 anno_ = 0;
};
