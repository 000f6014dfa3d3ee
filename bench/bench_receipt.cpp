// The closing of a counter sale on the fiscal printer simulator over TCP: a
// sale of 20 lines and one of 200, each closed whole (taken for the receipt,
// its doubt marked, the receipt printed with the hold kept alive before each
// command, the sale registered). Beside it, in the same run, its bare
// anchor: the same receipt job run on the printer alone, with no database.
// The database is a file on a disk file system; SQLite and, when
// QUILLMAR_TEST_PG names a server, PostgreSQL. Prints min / median / max
// over the runs and the ratio of the medians. It is not a test and never
// fails on time.
//
//   bench_receipt [runs]      BENCH_ENGINE=sqlite|postgresql: one engine

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "devices/fiscalsimulator.h"
#include "devices/fiscaltransport.h"
#include "engines.h"
#include "sales/fiscalreceipt.h"
#include "sales/saleline.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

int runs = 5;

class NoMessages final : public MessageService {
public:
    int show(const QString&, int, const QString&) override { return Msg::AnswerYes; }
};

SaleKey saleOf(Database& db, int lines)
{
    SaleKey key{1, 2026, 0};
    DatiTestata d;
    d.dataor = QDate(2026, 3, 16);
    d.cliente = clienteGenerico();
    key.numero = creot(db, SaleTables::per(1), key, d);
    for (int i = 0; i < lines; ++i) {
        SaleLine l;
        l.usato = u"N"_s;
        l.articoli = u"9788804668237"_s;
        l.quantita = l.colli = 1;
        l.totrig = l.prezzo = l.przsco = Currency::fromWhole(10);
        l.bflag1 = u"V"_s;
        l.bdator = d.dataor;
        insertLine(db, SaleTables::per(1), key, l);
    }
    scriviTotali(db, SaleTables::per(1), key);
    return key;
}

void bench(TestInstallation& inst, const char* engine)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    NoMessages msgs;
    SystemClock clock;
    Session session(inst.paths(), msgs, clock, App::companySchema());
    session.cod_utente = 1;
    session.anno_contabile = 2026;
    session.settings.indirizzo_ip_cassa = u"127.0.0.1"_s;
    session.programma = u"BENCH#1#1"_s;
    QTemporaryDir dir;
    FiscalSimulator sim(dir.filePath(u"giornale.txt"_s));
    if (!sim.start()) {
        std::printf("scontrino (%s): simulatore non avviato: %s\n", engine, qPrintable(sim.errorString()));
        return;
    }
    auto printer = std::make_shared<FiscalPrinter>(std::make_unique<TcpFiscalTransport>(3000, 5000));
    printer->setAddress(u"127.0.0.1"_s, sim.port());
    FiscalSaleReceipt receipt(session, printer);
    for (const int lines : {20, 200}) {
        QList<double> closings, anchors;
        for (int r = 0; r < runs; ++r) {
            const SaleKey key = saleOf(db, lines);
            ReceiptRequest req;
            req.tables = SaleTables::per(1);
            req.key = key;
            req.net = Currency::fromWhole(10 * lines);
            req.dataor = QDate(2026, 3, 16);
            req.programma = session.programma;
            QElapsedTimer t;
            t.start();
            const ClosingResult c = closeSale(db, receipt, req, u"CONTANTI"_s);
            closings.append(ms(t));
            if (c.status != ClosingResult::Status::Registered)
                std::printf("  vendita non registrata: %s\n", qPrintable(c.message));
            // The anchor: the same receipt on the printer alone.
            SaleReceiptInput in;
            for (const SaleLine& l : leggiRighe(db, SaleTables::per(1), key)) in.lines << receiptLine(l);
            in.net = req.net;
            const FiscalJob job = fiscalReceipt(in).job;
            t.restart();
            printer->run(job);
            anchors.append(ms(t));
        }
        const Spread ours = spreadOf(closings), anchor = spreadOf(anchors);
        std::printf("scontrino (%s), %d righe: chiusura della vendita %s ms, scontrino da solo %s ms, rapporto %.2f\n", engine,
                    lines, qPrintable(shown(ours, 1)), qPrintable(shown(anchor, 1)), ratio(ours, anchor));
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc > 1) runs = std::max(1, QByteArray(argv[1]).toInt());
    forEachEngine("scontrino", bench);
    return 0;
}
