// The METEOR file eacq.dat on any bytes: title and order records of 57
// columns and the 40-column addition give a 13-character code, a title code
// of at most 12, a quantity within its field, or one error whose line lies in
// the file; the progress bar stays within 0-1200.

#include "stock/handheld/terminalfile.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
void require(bool ok)
{
    if (!ok) std::abort();
}

void check(const Stock::Terminale::LetturaTitolo& t, qint64 righe, qint64 massimo)
{
    if (t.errore) {
        require(t.errore->riga >= 1 && t.errore->riga <= righe);
        require(!t.errore->messaggio().isEmpty());
        return;
    }
    require(t.codice.size() == 13);
    require(t.titolo.size() <= 13);
    require(t.quantita.units() >= 0 && t.quantita.units() <= massimo * 10000);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<Stock::Terminale::Record> records = Stock::Terminale::leggiRecord(bytes, Stock::Terminale::kLarghezzaMeteor);
    const QList<Stock::Terminale::Record> aggiunte = Stock::Terminale::leggiRecord(bytes, Stock::Terminale::kLarghezzaAggiunta);
    require(records.size() == aggiunte.size());
    const qint64 n = records.size();
    const qint64 passo = Stock::Terminale::passoMeteor(n);
    qint32 barra = 0;
    for (qsizetype i = 0; i < n; ++i) {
        require(records[i].testo.size() == Stock::Terminale::kLarghezzaMeteor);
        const Stock::Terminale::LetturaTitolo t = Stock::Terminale::titoloMeteor(records[i], u"eacq.dat"_s);
        check(t, n, 99999);
        if (!t.errore) require(t.titolo.size() <= 12);
        const Stock::Terminale::LetturaTitolo o = Stock::Terminale::ordineMeteor(records[i], u"eacq.dat"_s);
        check(o, n, 99999);
        if (!o.errore) require(o.cliente >= 0 && o.cliente <= 10000);
        require(aggiunte[i].testo.size() == Stock::Terminale::kLarghezzaAggiunta);
        check(Stock::Terminale::aggiuntaMeteor(aggiunte[i], u"eacq.dat"_s), n, 99999);
        barra = Stock::Terminale::avanzaMeteor(barra, passo);
        require(barra >= 0 && barra <= 1200);
    }
    return 0;
}
