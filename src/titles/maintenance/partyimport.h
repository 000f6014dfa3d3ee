#pragma once
// Distributors and publishers' terms from the tab-separated file
// "c:\kv\editori.txt", and each publisher tied to its distributor.

#include "titles/maintenance/maintenancerun.h"

#include <optional>

namespace Titles::Maintenance {

// A line of the file cut into fields: field k (from 1) is the text before
// the k-th tab, taken only when that tab stands within the line's first 256
// characters; fields are not trimmed.
class TabRecord {
public:
    explicit TabRecord(const QString& line);
    // Field k, or an empty text when no tab follows it.
    QString field(int k) const;
    // The `n` characters that follow the k-th tab (blank filled), or an
    // empty text when there is no k-th tab.
    QString after(int k, int n) const;

private:
    QString buffer_;
    QList<qsizetype> tabs_;
};

void distributori(RunContext& ctx, RunReport& report);    // replaces `distributori`
void editori(RunContext& ctx, RunReport& report);         // updates the publishers named
void collegaDistributori(RunContext& ctx, RunReport& report);   // `editori.coddistrib` from the names

} // namespace Titles::Maintenance
