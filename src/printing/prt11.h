#pragma once
// "Stampe" ("Confermi Stampa Bolle"): one delivery note printed valued (on
// paper, then its PDF copy into the file shown, then its label) or unvalued.
// Opened by name with the note handed over (apriStampaDdt: series, year,
// number; values "num_a"); opened with no note (the main menu) it
// prints the one handed over last. The window works on the note's year and
// leaves the session's.

#include "ui/formwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The heading, the company and the range, year and copies rows of the
// delivery-note print windows: rows 0 to 3 of the window's grid.
QGridLayout* grigliaStampaDdt(QWidget* window, QLabel* Label1, QLabel* Label4, QWidget* ninizw, QWidget* Nfiniw,
                              QWidget* Annow, QWidget* copiew);

// "Valorizzata" and "Non valorizzata" of the delivery-note print windows:
// `modo` follows the box clicked last, which unticks the other.
void collegaModoStampa(QWidget* window, QCheckBox* valorizzata, QCheckBox* nonValorizzata, bool& modo);

class Prt11 : public FormWindow {
    Q_OBJECT
public:
    Prt11(Session& session, WindowRegistry& registry);
    void prepare(const OpenRequest& request) override;

    QLabel *Label1, *Label4;
    QLineEdit *ninizw, *Nfiniw, *Annow, *nomefile;
    QComboBox *copiew, *DBCombo1;
    QCheckBox *Check1, *Check2, *spedi;
    QPlainTextEdit* txtStatus;
    QPushButton *Command1, *Command6;

    // "V" valued, " " unvalued: the box clicked last.
    QString flag_valorizzata() const { return valorizzata_ ? QStringLiteral("V") : QStringLiteral(" "); }

private:
    void logstato(const QString& testo);
    void setto_pdf();
    void stampa();
    bool valorizzata_ = true;
    qint32 num_da_ = 0;
    qint16 anno_ = 0;
    QString serie_;
};
