#pragma once
// The title record (`articoli`) as the title editor reads it: finding a title
// by its code, its place in the working selection, and whether its monthly
// sales are due for a recount. No widgets here.
//
// Title codes are held and written without trailing blanks. Stored codes
// carry whatever trailing blanks their writer gave them (this system's old
// editor padded them to 15 characters, imports did not), so every lookup
// compares codes without their trailing blanks.

#include "common/titlecode.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariantMap>
#include <optional>

class Database;

namespace Titles {

// The whole row of the title, by lower-case column names; nullopt when no
// title has the code (or the code names none). Throws DbError.
std::optional<QVariantMap> readTitle(Database& db, const TitleCode& code);

// The title's position (`cnt`) in the working selection `selart`, the first
// when it is there twice; nullopt when it is not there. Throws DbError.
std::optional<qint32> selectionPosition(Database& db, const TitleCode& code);

// The monthly sales of a title are recounted when it is opened unless the
// editor's recount ("H") ran in the current calendar month (year and month:
// a recount of March a year ago is not this March's).
bool salesRecountDue(const QString& tipges, QDate datval, QDate today);

} // namespace Titles
