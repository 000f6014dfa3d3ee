#pragma once
// The abstract of a title (`articoli.abstract`) edited on its own, written
// straight into the title row without the editor's checks and full write.
// No widgets here.

#include "titles/titlerecord.h"

#include <QString>

class Database;

namespace Titles {

// The stored abstract; empty when the title or its abstract is not there.
// Throws DbError.
QString leggiAbstract(Database& db, const TitleCode& code);

// Stores the abstract, changing no other field. A title not stored yet is
// created bare: its code, the description (cut to 50 characters), the twelve
// monthly sales at 0 and the abstract. Throws DbError.
void salvaAbstract(Database& db, const TitleCode& code, const QString& desart, const QString& text);

// Empties a stored abstract; a title not stored stays so. Returns whether the
// title was there. Throws DbError.
bool svuotaAbstract(Database& db, const TitleCode& code);

} // namespace Titles
