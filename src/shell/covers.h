#pragma once
// The cover picture of a title: the full path of an image file kept in
// `articoli.copertina`.

#include <QString>
#include <optional>

class Database;

namespace Shell {

// The title's cover path (empty when none is set); nullopt when no title has
// the code.
std::optional<QString> titleCover(Database& db, const QString& codart);

enum class CoverProblem {
    None,
    Empty,        // no file given
    Missing,      // no such file
    NotPicture,   // the file is not an image the program can read
    TooLong,      // longer than the field holds
};
constexpr int kCoverPathLength = 255;
// Whether the path may be stored as a cover: an existing image file.
CoverProblem checkCoverPicture(const QString& path);

// Writes the cover path; false when no title has the code.
bool setTitleCover(Database& db, const QString& codart, const QString& path);

} // namespace Shell
