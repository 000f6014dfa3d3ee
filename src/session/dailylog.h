#pragma once
// The day's activity log, kv/log_DDMMYYYY.txt, appended line by line:
// date, "-", time, then a message that begins with "- ".

#include "core/clock.h"
#include "core/paths.h"

#include <QString>

class DailyLog {
public:
    DailyLog(const Paths& paths, const Clock& clock) : paths_(paths), clock_(clock) {}

    // Names the file after today; a run that passes midnight keeps writing to it.
    void apri();
    const QString& percorso() const { return path_; }
    // Appends one line; returns false when the file cannot be written.
    bool scrivi(const QString& message);

private:
    Paths paths_;
    const Clock& clock_;
    QString path_;
};
