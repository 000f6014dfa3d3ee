// A PRICAT line on any bytes: split into its fields, every field decoded
// and converted as the imports convert it. A field the line lacks or leaves
// empty is the empty text; no field is longer than the line.

#include "exchange/pricat.h"

#include <cstdlib>
#include <limits>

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
    // The record's numbers: a number within money's range, or a refusal saying why.
    for (const FieldNumber& n : {Exchange::Pricat::coverPrice(line), Exchange::Pricat::pieces(line)}) {
        require(n.refused() != n.why.isEmpty());
        require(!n.refused() || n.value.isZero());
        require(n.value.units() >= 0);
    }
    for (int n = 0; n <= Exchange::Pricat::kFields + 1; ++n) {
        const QString f = line.field(n);
        require(!f.isNull() && f.size() <= bytes.size());
        require(line.isEmpty(n) == line.raw(n).isEmpty());
        Exchange::Pricat::trimBlanks(f);
        const FieldNumber p = Exchange::Pricat::progressive(f);
        require(p.refused() || (p.whole() >= 0 && p.whole() <= std::numeric_limits<qint32>::max()));
        Exchange::Pricat::vatCode(f);
        Exchange::Pricat::headerDate(f);
        require(Exchange::Pricat::titleCode(f).size() <= Exchange::Pricat::kTitleCodeLength);
        Exchange::Pricat::eanPrefixAccepted(f);
        require(Exchange::Pricat::creationDate(f).isValid());
    }
    return 0;
}
