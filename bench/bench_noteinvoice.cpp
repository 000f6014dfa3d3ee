// The invoice made from one delivery note: a note of 300 lines (3,000 with
// "--full") over 50 titles, every other line invoiced in part so that it
// leaves a remainder, invoiced in one run that moves stock and records the
// customer's last terms; then a second run invoicing the remainders. Prints
// the times on SQLite and, when QUILLMAR_TEST_PG names a server, on
// PostgreSQL. It never fails on time.

#include "app/setup.h"
#include "core/clock.h"
#include "db/query.h"
#include "db/transaction.h"
#include "documents/noteinvoice.h"
#include "engines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitles = 50;

QString code(int n)
{
    return u"97888000%1"_s.arg(n, 5, 10, QLatin1Char('0'));
}

void fill(Database& db, int lines)
{
    Transaction tx(db);
    run(db, u"INSERT INTO tipodoc (coddoc, dscdoc, maga, numeratore, posi) VALUES ('FATTIMM', 'Fattura', 'SI', 'FA', 'V'), "
            "('DDTSEMPL', 'DDT', 'NO', 'B6', 'B')"_s);
    run(db, u"INSERT INTO numeri (codutente, tipo, anno, ultnum) VALUES (1, 'FA', 2026, 0)"_s);
    run(db, u"INSERT INTO clienti (codcliente, dsccliente, stato) VALUES (2, 'ROSSI MARIO', 'A')"_s);
    Query t(db, u"INSERT INTO articoli (codart, desart, ivart, umart, prezzo, cosmp, qgia, tipges) "
                "VALUES (:c, 'TITOLO', '04', 'PZ', 125000, 80000, 1000, 'M')"_s);
    for (int n = 0; n < kTitles; ++n) t.bind(u"c"_s, code(n)).exec();
    run(db, u"INSERT INTO bolte (codutente, anno, numero, codtipdoc, tipodoc, dataor, cliente, dsccliente, flagfa) "
            "VALUES (1, 2026, 1, 'B6', 'DDTSEMPL', '2026-06-15', 2, 'ROSSI MARIO', 'B')"_s);
    Query l(db, u"INSERT INTO bolmo (codute, bannoc, bnumer, codtipdoc, bns, tipmov, articoli, quantita, colli, prezzo, "
                "totrig, iva, bflag1, bflag2, unitam) VALUES (1, 2026, 1, 'B6', :b, 'AR', :c, 4, :q, 125000, :t, '04', "
                "'V', 'B', 'PZ')"_s);
    for (int b = 1; b <= lines; ++b) {
        const int q = b % 2 == 0 ? 3 : 4;
        l.bind(u"b"_s, b).bind(u"c"_s, code(b % kTitles)).bind(u"q"_s, q).bind(u"t"_s, Currency::fromUnits(125000) * q).exec();
    }
    tx.commit();
}

void bench(TestInstallation& inst, const char* engine, int lines)
{
    Database& db = inst.db();
    App::seedCompanyDatabase(db, 1, u"BENCH"_s);
    fill(db, lines);
    const FixedClock clock(QDate(2026, 6, 15));
    Documents::FatturaBolla::Richiesta r;
    r.bolla = Documents::RifDocumento{1, 2026, 1, u"B6"_s};
    r.cod_tipo_doc = u"FATTIMM"_s;
    r.serie = u"FA"_s;
    r.anno = 2026;
    r.magazzino = true;
    r.testata.dataor = QDate(2026, 6, 15);
    for (const char* pass : {"lines", "remainders"}) {
        QElapsedTimer t;
        t.start();
        const Documents::FatturaBolla::Esito e = Documents::FatturaBolla::elabora(db, clock, r);
        const qint64 made = scalar(db, u"SELECT COUNT(*) FROM fatmo WHERE bnumer = :n"_s, {{u"n"_s, e.numero}}).toLongLong();
        std::printf("%s: invoice %d from a note's %s (%lld invoice lines%s): %.1f ms\n", engine, e.numero, pass, made,
                    e.refusal ? qPrintable(u", refused: "_s + e.refusal->message) : "", ms(t));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = app.arguments().contains(u"--full"_s) ? 3000 : 300;
    forEachEngine("bench_noteinvoice", [lines](TestInstallation& inst, const char* engine) { bench(inst, engine, lines); });
    return 0;
}
