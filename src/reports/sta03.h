#pragma once
// "Statistiche Vendite" (sta03): the publisher statistics. A period, which
// sale lines count, the level (per publisher, or per title) and, at the
// per-title level, one publisher picked through for04a; "Elabora" runs the
// analysis (reports/publisherstats.h) into this workstation's rows of
// `stati01` and hands the result to `sta03w`.

#include "ui/formwindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class Sta03 : public FormWindow {
    Q_OBJECT
public:
    Sta03(Session& session, WindowRegistry& registry);

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    QRadioButton *f_nuovo, *f_usato, *F_abbuoni, *F_tutti, *tedi, *toti;
    QLineEdit *codforw, *desforw, *indirw, *capw, *cittaw, *prw;
    QComboBox *DBCombo1, *DBCombo2;
    QLineEdit *data1w, *data2w;
    QPushButton *Command1, *Command2;
    QProgressBar* ProgressBar1;

    // "1" per publisher, "2" per title.
    QString modo_elenco() const;

    void elabora();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carica();
    void scegliAnno(int index);
    void scegliMese(int index);
    void cercaEditore(bool daCodice);
    qint16 annoMostrato() const;
};
