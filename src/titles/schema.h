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

// The title's description and author as the searches compare them
// (caseless()), kept in `articoli` by the database itself on every write of
// a title (triggers on both engines), so a search compares a stored text
// instead of folding every row it reads.
inline const QString kFoldedTitle = QStringLiteral("desart_fold");
inline const QString kFoldedAuthor = QStringLiteral("autore_fold");
// SQLite: the order of the title list with the folded texts beside it, so
// the walk in that order compares them without reading the row; the
// triggers that keep the folded texts are named after it.
inline const QString kTitleWalk = QStringLiteral("articoli_fold");

} // namespace Titles
