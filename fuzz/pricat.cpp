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
    Exchange::Pricat::lineKind(bytes);
    Exchange::Pricat::countedAsTitle(bytes);
    Exchange::Pricat::beginsWithLine(bytes);
    const Exchange::Pricat::Line line(bytes);
    require(line.text().size() <= bytes.size());
    for (int n = 0; n <= Exchange::Pricat::kFields + 1; ++n) {
        const QString f = line.field(n);
        require(!f.isNull() && f.size() <= bytes.size());
        require(line.isEmpty(n) == line.raw(n).isEmpty());
        Exchange::Pricat::trimBlanks(f);
        Exchange::Pricat::readNumber(f);
        Exchange::Pricat::vatCode(f);
        Exchange::Pricat::headerDate(f);
        require(Exchange::Pricat::titleCode(f).size() <= Exchange::Pricat::kTitleCodeLength);
        Exchange::Pricat::eanPrefixAccepted(f);
        require(Exchange::Pricat::creationDate(f).isValid());
    }
    return 0;
}
