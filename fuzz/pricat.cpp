// A PRICAT line on any bytes: split into its fields, every field decoded
// and converted as the imports convert it. A field the line lacks or leaves
// empty is the empty text; no field is longer than the line.

#include "exchange/pricat.h"

#include <cstdlib>

namespace {
void require(bool ok)
{
    if (!ok) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Pricat::lineKind(bytes);
    Pricat::countedAsTitle(bytes);
    Pricat::beginsWithLine(bytes);
    const Pricat::Line line(bytes);
    require(line.text().size() <= bytes.size());
    for (int n = 0; n <= Pricat::kFields + 1; ++n) {
        const QString f = line.field(n);
        require(!f.isNull() && f.size() <= bytes.size());
        require(line.isEmpty(n) == line.raw(n).isEmpty());
        Pricat::trimBlanks(f);
        Pricat::readNumber(f);
        Pricat::vatCode(f);
        Pricat::headerDate(f);
        require(Pricat::titleCode(f).size() <= Pricat::kTitleCodeLength);
        Pricat::eanPrefixAccepted(f);
        require(Pricat::creationDate(f).isValid());
    }
    return 0;
}
