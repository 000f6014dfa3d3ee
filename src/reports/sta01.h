#pragma once
// "Statistiche Distributori" (sta01): the kind of data (sales or loads), the
// level (per distributor, or per title and distributor), a period and, at the
// per-title level, one distributor picked through for04; "Elabora" runs the
// analysis (reports/distributorstats.h) into this workstation's rows of
// `stati01` and hands the result to `sta01w`. The year, the period and the
// distributor are this window's own: it writes nothing other windows read.

#include "ui/formwindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class Sta01 : public FormWindow {
    Q_OBJECT
public:
    Sta01(Session& session, WindowRegistry& registry);

    QGroupBox *Frame1, *Frame3, *frame2, *Frame4;
    QRadioButton *ven, *acq, *tedi, *toti;
    QLineEdit *codforw, *desforw, *indirw, *capw, *cittaw, *prw;
    QComboBox *DBCombo1, *DBCombo2;
    QLineEdit *data1w, *data2w;
    QPushButton *Command1, *Command2;
    QProgressBar* ProgressBar1;

    // The selection year: the year shown at load, then the year picked.
    qint16 anno_sel() const { return anno_sel_; }
    // "1" per distributor, "2" per title and distributor.
    QString modo_elenco() const;

    void elabora();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void scegliAnno(int index);
    void scegliMese(int index);
    void cercaDistributore(bool daCodice);

    qint16 anno_sel_ = 0;
};
