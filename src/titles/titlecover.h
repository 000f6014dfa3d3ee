#pragma once
// Where the cover picture of a title is: the file whose path the title
// record keeps in `copertina`, or else a file of the cover folder named after
// the title's code. No widgets here.

#include <QString>

struct TitleCode;

namespace Titles {

// The cover folder of the installation ("C:\kv\copertineh\" of the system,
// under the base folder).
constexpr const char16_t* kCoverFolder = u"C:\\kv\\copertineh\\";

// Files in the cover folder are named beginning with the first 12
// characters of the title code as the system holds it (filled with blanks
// to 15 characters).
constexpr int kCoverPrefixLength = 12;

// The cover file of a title, or an empty text when it has none:
//  - a stored path (`copertina` not blank) is used exactly as given when it
//    names an existing file; when the file is gone there is no cover (the
//    folder is not searched);
//  - with no stored path, the first file of `folder`, in name order, whose
//    name begins with the code's prefix; the prefix is compared as literal
//    text (letter case aside, as the system's folders did), so wildcard
//    characters match only themselves and a code holding a path separator
//    matches nothing.
QString coverFile(const QString& copertina, const QString& folder, const TitleCode& code);

} // namespace Titles
