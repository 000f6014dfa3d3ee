// The handheld terminals' file reader on any bytes: no crash, hang or
// sanitizer report; every record of the layout's width and numbered within
// the file, only the last one marked cut; a field read gives a value within
// its width or one error whose line lies in the file.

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
    const QList<Stock::Terminale::Record> records = Stock::Terminale::leggiRecord(bytes, 206);
    const qint64 ends = bytes.count('\n') + bytes.count('\r');
    require(records.size() <= ends + 1);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const Stock::Terminale::Record& r = records[i];
        require(r.testo.size() == 206);
        require(r.riga == i + 1);
        // Only the last line can be cut, and only short of the layout's width.
        require(r.interrotta < 0 || (i + 1 == records.size() && r.interrotta < 206));
        Stock::Terminale::Campi c(r, u"UPLOAD.D"_s);
        // The fields of every layout, one after another past the kind.
        require(c.numero(3, u"a"_s) < 1000);
        require(c.numero(5, u"b"_s) < 100000);
        const QDate d = c.data(u"c"_s);
        require(!d.isValid() || (d.year() >= 1930 && d.year() <= 2029));
        require(c.testo(1, u"d"_s).size() <= 1);
        const QString ora = c.ora(8, u"e"_s);
        require(ora.isEmpty() || ora.size() == 5);
        const Currency importo = c.decimali(8, 2, u"f"_s);
        require(importo.units() >= 0 && importo.units() < 100000000LL * 100);
        const Currency prezzo = c.decimali(7, 3, u"g"_s);
        require(prezzo.units() >= 0 && prezzo.units() < 10000000LL * 10);
        require(c.testo(200, u"h"_s).size() <= 200);   // runs past the record's end
        if (c.errore()) {
            require(c.errore()->riga >= 1 && c.errore()->riga <= records.size());
            require(!c.errore()->messaggio().isEmpty());
        }
    }
    (void)Stock::Terminale::passoAvanzamento(records.size());
    // The whole-file reader the imports use: its records are among the lines
    // and in order, none of them blank; a refusal names a line of the file.
    const Stock::Terminale::FileLetto file = Stock::Terminale::leggiFile(bytes, 206, u"UPLOAD.D"_s);
    require(file.righe >= file.record.size());
    for (qsizetype i = 0; !file.errore && i < file.record.size(); ++i) {
        require(file.record[i].testo.size() == 206);
        require(!file.record[i].testo.trimmed().isEmpty());
        require(file.record[i].riga >= 1 && file.record[i].riga <= file.righe);
        require(i == 0 || file.record[i].riga > file.record[i - 1].riga);
    }
    if (file.errore) require(file.errore->riga >= 1 && file.errore->riga <= file.righe);
    return 0;
}
