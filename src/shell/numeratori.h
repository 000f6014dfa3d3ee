#pragma once
// The counter windows: `num01` and `pnu01` correct the last numbers of the
// working year's document counters and of the ledger year's registers;
// `num02` and `pnu02` keep the templates and make the year's counters from
// them. All four are table grids configured by data.

#include "ui/tablegrid.h"

#include <QLabel>
#include <QPushButton>

class WindowRegistry;

class CounterGridWindow : public TableGridWindow {
    Q_OBJECT
public:
    enum class Creates { Nothing, DocumentCounters, Registers };
    struct Options {
        QStringList readOnly;        // columns shown but not edited
        bool rowsFixed = false;      // rows may be changed, not added or deleted
        Creates creates = Creates::Nothing;
    };

    CounterGridWindow(Session& session, WindowRegistry& registry, const Config& config, Options options);

    QPushButton* crea = nullptr;     // "Command1" of the template windows
    QLabel* Label3 = nullptr;        // shown once the year's counters are made

    // Makes the counters of the year (working year for documents, ledger year
    // for registers; the current year when it is 0) and hides the grid.
    void creaNumeratori();

private:
    Options options_;
};

void registerCounterWindows(WindowRegistry& registry);
