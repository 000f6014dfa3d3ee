#pragma once
// What the archive maintenance panels (`lis03a`, `lis03`) share: one button
// per run of their table, the message line `Label3`, the bar `ProgressBar1`
// and the report under them; a click asks the run's question (a run that
// rewrites stored data counts first what it would change and names it),
// makes its check, runs it in one transaction, and shows and logs what it did. A
// panel lays the widgets out and adds its own boxes.

#include "titles/maintenance/maintenancerun.h"
#include "ui/formwindow.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class MaintenancePanel : public FormWindow {
    Q_OBJECT
public:
    QLabel* Label3;
    QLabel* resoconto;          // the last run's report, under the message line
    QProgressBar* ProgressBar1;
    QLineEdit* cntw = nullptr;      // the counter box, on the panels that show one
    QLineEdit* numerow = nullptr;   // hidden at all times, on the panels that have it

    QPushButton* command(const QString& name) const { return buttons_.value(name); }
    bool running() const { return running_; }

protected:
    // Makes a button for each run (named and captioned as its row says),
    // the message line, the report and the bar of `barMaximum`; the panel
    // places them. `runs` is a table that lives as long as the program.
    MaintenancePanel(Session& session, WindowRegistry& registry, const QString& name,
                     const QList<Titles::Maintenance::MaintenanceRun>& runs, int barMaximum);

    // What the panel's own boxes hand to a run (the chosen price list).
    virtual void prepareRun(Titles::Maintenance::RunContext& ctx) { Q_UNUSED(ctx); }
    // The message line and the report keep a height of their own, in the
    // fonts the panel gave them, whatever a run writes there: the buttons
    // below never move.
    void reserveMessageRoom();
    // Where the clerk goes on after a run's check refused it.
    virtual void refusedByCheck() {}

private:
    void runChosen(const Titles::Maintenance::MaintenanceRun& run);
    void showPosition(Currency position);
    QHash<QString, QPushButton*> buttons_;
    bool running_ = false;
};
