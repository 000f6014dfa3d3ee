// Opening a return to a distributor: its header, a 1,000-line return's lines
// through the line view, the stored totals, the distributor, site and
// carrier; then the same through the return editor's window (offscreen);
// then line saves on that return, each with its totals (`caltot`), the
// totals alone, and the whole return deleted with its stock given back.
// The number of lines may be given: bench_resi [lines]. Prints the figures
// on SQLite and, when QUILLMAR_TEST_PG names a server, on PostgreSQL. It
// never fails on time.

#include "app/setup.h"
#include "db/transaction.h"
#include "core/clock.h"
#include "documents/fat07.h"
#include "documents/fattura.h"
#include "documents/resi.h"
#include "engines.h"
#include "keystrokes.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QApplication>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

// Writes one return straight into the tables, then takes it through its whole life on each engine:
// read by the document functions, shown in the window, changed by line saves, totalled and
// deleted. All steps work on the same key, so each finds the return as the step before left it,
// and the deletion has to stay last. One timer is restarted before each measured step, which keeps
// the setup between steps out of the figures.
int main(int argc, char** argv)
{
    offscreenUnlessAsked();
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the return then starts with no lines.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000;
    const Schema schema = App::companySchema();
    forEachEngine("bench_resi", [&](TestInstallation& inst, const char* engine) {
        Database& db = inst.db();
        App::seedCompanyDatabase(db, 1, u"LIBRERIA"_s);
        run(db, u"INSERT INTO distributori (coddistrib, dscdistrib, stato) VALUES (1, 'MESSAGGERIE', 'A')"_s);
        run(db, u"INSERT INTO sedid (coddis, codsed, desede) VALUES (1, 1, 'SEDE')"_s);
        run(db, u"INSERT INTO trasportatori (codtra, dsctraspo) VALUES (1, 'CORRIERE')"_s);
        // The header's amounts are fixed, 1000000 plus 40000 making 1040000, and do not depend on
        // how many lines are added below.
        run(db, u"INSERT INTO reste (codutente, anno, numero, codtipdoc, tipodoc, cliente, codsede, codtra, dataor, "
                "trxbloc, iva01, imp01, ims01, totimp, totiva, totale) VALUES (1, 2026, 1, 'B2', 'DDTRESFOR', 1, 1, 1, "
                "'2026-06-15', 'S', '04', 1000000, 40000, 1000000, 40000, 1040000)"_s);
        {
            // One transaction covers all the titles and lines, so the load does not pay for a
            // commit on each row. The block also ends both prepared statements before the
            // measuring starts.
            Transaction tx(db);
            // Each title starts with 2 copies in qres, the same quantity as its single line on the
            // return.
            Query title(db, u"INSERT INTO articoli (codart, desart, ivart, prezzo, qgia, qres, valgia, cosmp) "
                            "VALUES (?, ?, '04', 120000, 100, 2, 0, 0)"_s);
            Query line(db, u"INSERT INTO resmo (codute, bannoc, bnumer, codtipdoc, bns, tipmov, articoli, eanrig, "
                           "descrizione, quantita, prezzo, totrig, iva, bflag1) "
                           "VALUES (1, 2026, 1, 'B2', ?, 'AR', ?, ?, ?, 2, 120000, 240000, '04', 'V')"_s);
            for (int i = 1; i <= lines; ++i) {
                const QString code = u"978%1"_s.arg(i, 10, 10, QChar(u'0'));
                // The values stand in the order of the line statement's placeholders: bns,
                // articoli, eanrig, descrizione. The title statement reuses the code and the last
                // of them, v.at(3).
                const QVariantList v{i, code, code, u"TITOLO %1"_s.arg(i)};
                for (int c = 0; c < v.size(); ++c) line.raw().bindValue(c, v.at(c));
                line.exec();
                title.raw().bindValue(0, code);
                title.raw().bindValue(1, v.at(3));
                title.exec();
            }
            tx.commit();
        }
        // Must match the key of the header inserted above, because the header read with it is
        // dereferenced without a check.
        const RifReso rif{1, 2026, 1, u"B2"_s};
        QElapsedTimer t;
        t.start();
        const auto testata = leggiTestata(db, rif);
        const auto righe = leggiRighe(db, rif);
        const Documents::Fatture::Totali tot = Documents::Fatture::memorizzati(*testata, righe);
        const Anagrafica a = anagr(db, 1, 1, 1);
        const double logic = ms(t);

        SilentMessages messages;
        SystemClock clock;
        Session session(inst.paths(), messages, clock, schema);
        // The session works on a connection of its own, while the direct calls in this function go
        // on using db.
        session.setDati(inst.openAnother());
        session.cod_utente = 1;
        session.anno_contabile = 2026;
        WindowRegistry registry(session, messages);
        registry.add(u"fat07"_s, [](Session& s, WindowRegistry& r) { return new Fat07(s, r); });
        OpenRequest r;
        r.documento = RifDocumento{u"DDTRESFOR"_s, u"B2"_s, 2026, 1, false};
        t.restart();
        auto* w = qobject_cast<Fat07*>(registry.open(u"fat07"_s, r));
        // Runs the events that the opening has queued, so that they are part of the window's time.
        QCoreApplication::processEvents();
        const double window = ms(t);
        std::printf("bench_resi %-10s reso di %d righe: testata, righe, totali e distributore %.1f ms (quantita %lld, %s)\n",
                    engine, int(righe.size()), logic, qlonglong(tot.quantita), qPrintable(a.dscdistrib));
        std::printf("bench_resi %-10s finestra fat07 aperta sul reso %.1f ms (%s)\n", engine, window,
                    w ? qPrintable(w->quantiw->text()) : "non aperta");
        // Closes the window before the saves and the deletion below change the return it was
        // opened on.
        registry.closeAll();
        QCoreApplication::processEvents();

        // Line saves on the same return, each writing its totals; then the totals alone.
        Testata testata_reso;
        testata_reso.rif = rif;
        // The header is already stored, so the saves go to the existing return.
        testata_reso.nuovo = false;
        testata_reso.cod_tipo_reso = kTipoIniziale;
        testata_reso.dataor = QDate(2026, 6, 15);
        testata_reso.cliente = 1;
        const TipoReso tipo = leggiTipo(db, kTipoIniziale);
        const int saves = 20;
        t.restart();
        for (int i = 1; i <= saves; ++i) {
            Documents::Fatture::Riga r;
            // Uses the codes of the first 20 titles, so the return needs at least 20 lines for
            // every code and every selected row to exist.
            r.cod_articolo = u"978%1"_s.arg(i, 10, 10, QChar(u'0'));
            r.cod_ean = r.cod_articolo;
            r.quantita = u"1"_s;
            r.prezzo = u"12,00"_s;
            r.sconto = u"0"_s;
            r.iva = u"04"_s;
            r.stato = u"V"_s;
            // The even passes select rows 2, 4 and so on up to 20, and the odd ones pass 0 for a
            // new line. Ten lines are added, so a return of 1,000 lines grows to 1,010.
            r.riga_sel = i % 2 == 0 ? i : 0;   // half changed in place, half new
            salvaRiga(db, clock, testata_reso, tipo, r, u"0"_s, QString());
        }
        // An average over the 20 saves, not a median, so one slow save moves it.
        const double save = ms(t) / saves;
        t.restart();
        const Documents::Fatture::EsitoTotali tot2 = caltot(db, rif, u"0"_s, QString(), true);
        const double totals = ms(t);
        // Counted after the totals' time was taken and before the timer restarts, so this read is
        // in neither figure.
        const int righe2 = int(leggiRighe(db, rif).size());
        t.restart();
        elimina(db, clock, rif, tipo);
        const double deleted = ms(t);
        std::printf("bench_resi %-10s salvataggio di una riga con i totali su %d righe: %.1f ms per riga\n", engine,
                    righe2, save);
        std::printf("bench_resi %-10s caltot su %d righe %.1f ms (totale %s)\n", engine, righe2, totals,
                    qPrintable(tot2.totali.totale.format(u"###,##0.00")));
        std::printf("bench_resi %-10s eliminazione del reso di %d righe con il magazzino %.1f ms\n", engine, righe2,
                    deleted);
    }, schema);
    return 0;
}
