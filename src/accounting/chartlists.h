#pragma once
// "Gestione Piano dei Conti": the lists of one level of the chart of
// accounts, the company's rows only: sub-accounts (pco02, opening on those
// made by hand; its searches list every origin), accounts (pco02c) and
// groups (pco02g). A row taken is the list's own and goes to the level's
// editor (pco01, pco01c, pco01g); "Elimina" deletes it unless something still
// uses it. The exit button brings back the chooser; so does closing the
// account or the group list in any way.

#include "accounting/chart.h"
#include "ui/recordlist.h"

class ChartList : public RecordListWindow {
    Q_OBJECT
public:
    ChartList(Session& session, WindowRegistry& registry, Accounting::Chart::Level level);

    QPushButton* Command2;   // "Nuovo"

    void prepare(const OpenRequest& request) override;
    Accounting::Chart::Level level() const { return level_; }

protected:
    SearchCondition scope() const override;
    std::optional<QString> removeRow(const QVariantMap& key) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Accounting::Chart::Level level_;
    bool exitPressed_ = false;
};
