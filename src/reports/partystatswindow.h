#pragma once
// The selection window of a statistics run by party (distributor or
// publisher): which lines count (the window's own frame, `Frame3`), the level
// (per party, or per title and party), a period picked by year and month or
// typed, and, at the per-title level, one party picked through its pick-list
// (double-click or F3 on the code, F3 on the name). "Elabora" runs the
// analysis into this workstation's rows; the window writes nothing other
// windows read.

#include "ui/formwindow.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class PartyStatsWindow : public FormWindow {
    Q_OBJECT
public:
    // The texts that tell one run from the other.
    struct Texts {
        QString title;          // the window's
        QString levelFrame;     // the level frame's object name and caption
        QString levelCaption;
        QString perParty;       // the two levels
        QString perTitle;
        QString party;          // the party frame's caption
    };

    QGroupBox *Frame1, *Frame3, *Frame4, *levelFrame;
    QRadioButton *tedi, *toti;
    QLineEdit *codforw, *desforw, *indirw, *capw, *cittaw, *prw;
    QComboBox *DBCombo1, *DBCombo2;
    QLineEdit *data1w, *data2w;
    QPushButton *Command1, *Command2;
    QProgressBar* ProgressBar1;

    // "1" per party, "2" per title and party.
    QString modo_elenco() const;
    // The year picked, or this year while none is.
    qint16 selectedYear() const;

    virtual void elabora() = 0;

protected:
    PartyStatsWindow(Session& session, WindowRegistry& registry, const QString& name, const Texts& texts);
    // Lays the window out around the lines frame the subclass built, then
    // opens it at the per-party level with the year and month lists filled.
    void finish(QGroupBox* lines, int height);
    // The party's pick-list, opened from the code (byCode) or from the name.
    virtual void pickParty(bool byCode) = 0;

    // Runs the analysis under the wait cursor, the bar following it (painted
    // every fifty lines, left at the run's last step); false when the
    // database failed, the error shown.
    bool runWithBar(const std::function<void(const std::function<void(int)>&)>& run);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose_year(int index);
    void choose_month(int index);
};
