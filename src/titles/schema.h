#pragma once
// Tables of the title catalogue: the title record, its adoptions, the EAN
// codes of its variants and the price list of titles.

#include <QString>

class Schema;
class Table;

namespace Titles {

void declareTitleTables(Schema& schema);

// A per-list title table ("listi" + the list's code): one title per row with
// its price, VAT code, unit and costs; keyed by title and list.
Table priceListTable(const QString& name);

// The full-text table that indexes the titles' descriptions and authors on
// SQLite (engine-specific: PostgreSQL has trigram indexes instead).
inline const QString kTitleFullText = QStringLiteral("articoli_fts");

} // namespace Titles
