// The carriers' terminal import of a generated file: documents of one header
// and nine lines, half notes and half invoices, on each engine.
// Arguments: [documents] (default 300; 3000 makes the 30,000-line file).

#include "../tests/stock/ricdatfixture.h"
#include "core/clock.h"
#include "engines.h"
#include "stock/handheld/ricdat.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int documenti = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    QStringList righe;
    for (int d = 1; d <= documenti; ++d) {
        const QString kind = d % 2 ? u"B"_s : u"F"_s;
        righe << tf(5, d, u"050312"_s, kind, 2);
        for (int l = 0; l < 9; ++l) righe << rf(5, d, kind, u"12345"_s, u"V"_s, 1, 0, 1000, 0, 0, 12500, 12500);
    }
    const QByteArray bytes = file(righe);
    const FixedClock clock(kOggi);
    forEachEngine("ricdat", [&](TestInstallation& inst, const char* engine) {
        fillCarrierData(inst.db());
        run(inst.db(), u"UPDATE numeri SET ultnum = 0"_s);
        QElapsedTimer t;
        t.start();
        const Stock::Ricdat::PrimoPasso p = Stock::Ricdat::primoPasso(inst.db(), bytes, u"UPLOAD.D"_s);
        const double letto = ms(t);
        const Stock::Ricdat::Esito e = Stock::Ricdat::elabora(inst.db(), clock, p, u"UPLOAD.D"_s, 1, 2026);
        std::printf("ricdat %-10s %d documenti, %lld righe: lettura %.1f ms, importazione %.1f ms%s\n", engine,
                    e.documenti, qlonglong(righe.size()), letto, ms(t) - letto, e.refusal ? " (rifiutata)" : "");
    });
    return 0;
}
