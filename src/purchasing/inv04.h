#pragma once
// The inventory runs on stock: the confirmation of one document into the
// titles' counters (inv04, opened by the editor inv02 on its document) and
// the zeroing of the counters of every title before a count (art19). Each
// run is one transaction of purchasing/inventorystock.h.

#include "purchasing/inventorystock.h"
#include "ui/formwindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

class Page;

class Inv04 : public FormWindow {
    Q_OBJECT
public:
    Inv04(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label2, *Label1, *Label3;
    QGroupBox* Frame1;
    QRadioButton *nu, *us;
    QProgressBar* ProgressBar1;
    QPushButton *Command3, *Command2;

    // The run; the editor and this window close and the list shows.
    void elabora();
    // The report of the last run, drawn on `page`.
    void stampaEsito(Page& page) const;
    const Purchasing::Inventari::EsitoConferma& esito() const { return esito_; }

private:
    Purchasing::Inventari::Documento doc_;
    Purchasing::Inventari::EsitoConferma esito_;
};

class Art19 : public FormWindow {
    Q_OBJECT
public:
    Art19(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label2, *Label3;
    QGroupBox *Frame2, *Frame1;
    QRadioButton *nuo, *usa;
    QCheckBox *Check1, *Check2;
    QProgressBar* ProgressBar1;
    QPushButton *Command3, *Command2;

    void elabora();
};
