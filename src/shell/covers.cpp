/*
 * Reads, checks and stores the picture path of a title. The check and the write are separate:
 * setTitleCover stores whatever path it is given, so a caller runs checkCoverPicture first and
 * writes only on None.
 */
#include "shell/covers.h"

#include "db/query.h"

#include <QFileInfo>
#include <QImageReader>

namespace Shell {

std::optional<QString> titleCover(Database& db, const QString& codart)
{
    Query q = run(db, QStringLiteral("SELECT copertina FROM articoli WHERE codart = :c"), {{QStringLiteral("c"), codart}});
    if (!q.next()) return std::nullopt;
    return q.text(QStringLiteral("copertina"));
}

CoverProblem checkCoverPicture(const QString& path)
{
    // The cheap tests come first, and the first one that fails decides the answer.
    if (path.trimmed().isEmpty()) return CoverProblem::Empty;
    if (path.size() > kCoverPathLength) return CoverProblem::TooLong;
    // A folder also fails isFile and is reported as Missing.
    if (!QFileInfo(path).isFile()) return CoverProblem::Missing;
    // By its content, not its name: a renamed document is not a picture.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? CoverProblem::None : CoverProblem::NotPicture;
}

bool setTitleCover(Database& db, const QString& codart, const QString& path)
{
    Query q = run(db, QStringLiteral("UPDATE articoli SET copertina = :p WHERE codart = :c"),
                  {{QStringLiteral("p"), path}, {QStringLiteral("c"), codart}});
    return q.rowsAffected() > 0;
}

} // namespace Shell
