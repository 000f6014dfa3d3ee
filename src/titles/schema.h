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

// The title's description and author as the searches compare them (every
// Latin letter folded: core/textconv.h searchFold, db/schema.h foldGroups),
// kept in `articoli` by the database itself on every write of a title
// (triggers on both engines), so a search compares a stored text instead of
// folding every row it reads.
inline const QString kFoldedTitle = QStringLiteral("desart_fold");
inline const QString kFoldedAuthor = QStringLiteral("autore_fold");
// SQLite: the order of the title list with the folded texts beside it, so
// the walk in that order compares them without reading the row; the
// triggers that keep the folded texts are named after it. (Named
// "articoli_fold" while the texts folded the Italian letters only.)
inline const QString kTitleWalk = QStringLiteral("articoli_fold_latin");
// PostgreSQL: the function that folds them, which its trigger runs.
inline const QString kTitleFold = QStringLiteral("articoli_fold_latin");

} // namespace Titles
