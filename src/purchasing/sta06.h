#pragma once
// "Correzioni quantità movimentate" (sta06): the year of "  Dalla Data "
// recounted into the titles' counters (purchasing/inventorystock.h,
// ricontaMovimenti), optionally for one title picked through Art14. The
// session's working year is left as it is.

#include "purchasing/inventorystock.h"
#include "ui/formwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

class Sta06 : public FormWindow {
    Q_OBJECT
public:
    Sta06(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLineEdit *codar1w, *desartw, *data1w, *data2w, *nrecw;
    QRadioButton *tu, *in, *ac, *ve, *re;
    QLabel* Label6;
    QProgressBar* ProgressBar1;
    QPushButton *Command2, *Command6;

    void elabora();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scegliTitolo();
};
