#pragma once
// `lis03a` "Codici Ean": the archive maintenance panel. One button per run
// (titles/maintenance/maintenanceruns.h); the window only lays them out and
// shows what a run reports.

#include "titles/maintenance/maintenancerun.h"
#include "ui/formwindow.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Lis03a : public FormWindow {
    Q_OBJECT
public:
    Lis03a(Session& session, WindowRegistry& registry);

    QLabel* Label2;
    QLabel* Label3;
    QLabel* resoconto;       // the last run's report, under the message line
    QProgressBar* ProgressBar1;
    QLineEdit* cntw;
    QLineEdit* numerow;      // hidden at all times
    QPushButton* command(const QString& name) const { return buttons_.value(name); }
    bool running() const { return running_; }

private:
    void click(const Maintenance::MaintenanceRun& run);
    void showPosition(Currency position);
    QHash<QString, QPushButton*> buttons_;
    bool running_ = false;
};
