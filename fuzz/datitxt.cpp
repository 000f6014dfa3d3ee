// The PDT3100 file dati.txt on any bytes: every record gives a 13-character
// normalised code, a title code of at most 12 characters and a quantity
// within its 6 columns, or one error whose line lies in the file.

#include "stock/handheld/terminalfile.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
void require(bool ok)
{
    if (!ok) std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<Stock::Terminale::Record> records = Stock::Terminale::leggiRecord(bytes, Stock::Terminale::kLarghezzaPdt);
    for (const Stock::Terminale::Record& r : records) {
        require(r.testo.size() == Stock::Terminale::kLarghezzaPdt);
        const Stock::Terminale::LetturaTitolo t = Stock::Terminale::titoloPdt(r, u"dati.txt"_s);
        if (t.errore) {
            require(t.errore->riga >= 1 && t.errore->riga <= records.size());
            continue;
        }
        require(t.codice.size() == 13 && !t.codice.contains(u' '));
        require(t.titolo.size() <= 12);
        require(t.quantita.units() >= 0 && t.quantita.units() <= qint64(999999) * 10000);
    }
    return 0;
}
