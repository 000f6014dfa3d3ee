#pragma once
// The stock-value snapshots, both captioned "Gestione Inventari": the range
// of days (inv05; "Gestione" checks the two dates and opens the list) and
// the list of the company's snapshots in that range, oldest first, with its
// printed list (inv06). Closing the list brings the range back, empty.

#include "purchasing/inventorystock.h"
#include "ui/formwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

class Page;

class Inv05 : public FormWindow {
    Q_OBJECT
public:
    Inv05(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *data1w, *data2w;
    QPushButton *Command1, *Command3;

    void gestione();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class Inv06 : public FormWindow {
    Q_OBJECT
public:
    Inv06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QTableView* flex1;
    QPushButton *Command2, *Command3;

    const QList<Purchasing::Inventari::Fotografia>& righe() const { return righe_; }
    void stampa();
    void stampa(Page& page);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QDate dal_, al_;
    QList<Purchasing::Inventari::Fotografia> righe_;
};
