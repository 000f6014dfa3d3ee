// Two workstations on the lines of one supplier order. Every road that adds
// lines (the line editor, the quick entry, the title editor's reorder
// proposal, the fill from reorder proposals and from pending reservations)
// run at once with another on PostgreSQL: each line numbered once and kept,
// each workstation told the line it wrote. And on both engines, a window
// that shows an order or a line another workstation deleted meanwhile: the
// save is refused and writes nothing back.

#include "db/claim.h"
#include "orderfixture.h"
#include "purchasing/orderfill.h"
#include "purchasing/orderlines.h"
#include "purchasing/quickline.h"
#include "workstations.h"

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

// The roads that write lines into order 1.
enum class Strada { Editor, Rapida, Proposta, Scelta, Prenotati, Copie, Tre };

// Title and publisher of the reorder proposal and of the pending reservation.
const QString kProposto = u"1001"_s;
const QString kPrenotato = u"1002"_s;

} // namespace

Q_DECLARE_METATYPE(Strada)

class TestOrderLineRaces : public QObject, private OrderDatabase {
    Q_OBJECT

private:
    // Order 1 of distributor 1 with one line (title B), a marked publisher
    // with a title proposed for reorder and a pending reservation of another.
    void prepara()
    {
        scriviOrdine(db(), 1, {{kTitoloB, 1, 10000}});
        run(db(), u"UPDATE editori SET sel = 'S' WHERE codeditore = 1"_s);
        for (const QString& code : {kProposto, kPrenotato})
            insertRow(db(), u"articoli"_s,
                      {{u"codart"_s, code}, {u"desart"_s, u"TITOLO "_s + code}, {u"editore"_s, u"MONDADORI"_s},
                       {u"qtario"_s, code == kProposto ? 4 : 0}, {u"costo"_s, 10000}, {u"prezzo"_s, 150000},
                       {u"umart"_s, u"PZ"_s}, {u"ivart"_s, u"04"_s}});
        insertRow(db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 1}, {u"bns"_s, 1}, {u"articoli"_s, kPrenotato},
                   {u"descrizione"_s, u"TITOLO"_s}, {u"editorev"_s, u"MONDADORI"_s}, {u"dsccliente"_s, u"ROSSI"_s},
                   {u"quantita"_s, 2}, {u"bflag1"_s, u"P"_s}});
    }

    BoxRiga box(const QString& code, int copie)
    {
        BoxRiga b;
        b.codarw = code;
        b.colliw = QString::number(copie);
        b.costo = BoxCosto{u"12,00"_s, u"0"_s, u"0"_s, u"0"_s, QString(), QString(), u"10,00"_s};
        b.desarw = u"DESCRIZIONE"_s;
        b.ivaw = u"04"_s;
        return b;
    }

    // What a road did: its refusal, the lines it says it added, of which
    // title, and for a single line its number and copies.
    struct Fatto {
        std::optional<Refusal> refusal;
        int aggiunte = 0;
        QString codice;
        qint32 bns = 0;
        double copie = 0;
    };

    // Workstation `which` writes by `via` into order 1; `bns` is the line a
    // road that changes one works on. Each workstation writes its own copies.
    Fatto scrivi(Database& own, Strada via, int which, qint32 bns = 1)
    {
        const FixedClock clock(kOggi);
        Fatto f;
        const auto una = [&](const std::optional<Refusal>& r, qint32 n, const QString& code, double copie) {
            f = {r, r ? 0 : 1, code, r ? 0 : n, copie};
        };
        switch (via) {
        case Strada::Editor: {
            const EsitoRiga e = salvaRiga(own, clock, ordine(1), 0, box(kTitoloA, 2 + which));
            una(e.refusal, e.bns, kTitoloA, 2 + which);
            break;
        }
        case Strada::Rapida: {
            const EsitoLinea e = inserisciArticolo(own, clock, ordine(1), kTitoloA, QString::number(5 + which),
                                                   Purchasing::Ordini::Via::Pulsante);
            una(e.refusal, e.bns, kTitoloA, 5 + which);
            break;
        }
        case Strada::Proposta: {
            // The title's first line takes the proposal; none there, a line of its own.
            const EsitoProposta e = propostaInOrdine(own, clock, ordine(1), kProposto, 7, u"7"_s);
            f = {e.refusal, e.aggiunta ? 1 : 0, kProposto, 0, 0};
            break;
        }
        case Strada::Scelta: {
            Testata t;
            t.rif = ordine(1);
            t.doc_nuovo = false;
            t.serie = u"OF"_s;
            t.codfor = 1;
            const EsitoRiempimento e = car_sce(own, clock, t, 1);
            f = {e.refusal, e.righe, kProposto, 0, 0};
            break;
        }
        case Strada::Prenotati: {
            const EsitoRiempimento e = solo_pre(own, clock, ordine(1), 1);
            f = {e.refusal, e.righe, kPrenotato, 0, 0};
            break;
        }
        case Strada::Copie:
        case Strada::Tre: {
            const EsitoLinea e = cambiaQuantita(own, ordine(1), bns,
                                                via == Strada::Copie ? QuantitaRiga::Ordinata : QuantitaRiga::Tre, u"9"_s,
                                                Purchasing::Ordini::Via::Pulsante);
            f.refusal = e.refusal;
            break;
        }
        }
        return f;
    }

private slots:
    void init()
    {
        if (const QString skip = apri(); !skip.isEmpty()) QSKIP(qPrintable(skip));
        prepara();
    }
    void cleanup() { inst_.reset(); }

    // Every pair of the roads that add lines, both having read the order
    // before either writes (its header held by a third connection until both
    // wait): no database error, each line acknowledged is stored with what
    // that workstation wrote, none is lost or overwritten, the lines are
    // numbered 1 to n. Two fills from the same reservation take it once (the
    // other is refused, writing nothing); two proposals of the same title
    // make one line, the second changing it.
    void twoWorkstationsAddLines_data()
    {
        QTest::addColumn<Strada>("prima");
        QTest::addColumn<Strada>("seconda");
        const QList<std::pair<Strada, const char*>> vie{{Strada::Editor, "editor"},
                                                     {Strada::Rapida, "quick entry"},
                                                     {Strada::Proposta, "title editor's proposal"},
                                                     {Strada::Scelta, "reorder proposals"},
                                                     {Strada::Prenotati, "reservations"}};
        for (qsizetype i = 0; i < vie.size(); ++i)
            for (qsizetype j = i; j < vie.size(); ++j)
                QTest::newRow(qPrintable(QString::fromLatin1(vie[i].second) + u" + "_s + QString::fromLatin1(vie[j].second)))
                    << vie[i].first << vie[j].first;
    }
    void twoWorkstationsAddLines()
    {
        QFETCH(Strada, prima);
        QFETCH(Strada, seconda);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        Fatto got[2];
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM testao WHERE codutente = 1 AND anno = 2026 AND numero = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) { got[which] = scrivi(own, which == 0 ? prima : seconda, which); });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        // The reservation is ordered once: the fill that comes second finds
        // it ordered (nothing to take) or is refused as taken meanwhile.
        const bool stessaPrenotazione = prima == Strada::Prenotati && seconda == Strada::Prenotati;
        for (const Fatto& f : got)
            if (f.refusal) {
                QVERIFY(stessaPrenotazione);
                QCOMPARE(f.refusal->message, kPresoAltrove);
            }
        if (stessaPrenotazione) QCOMPARE(got[0].aggiunte + got[1].aggiunte, 1);
        QHash<QString, int> perTitolo{{kTitoloB, 1}};   // the line already there
        for (const Fatto& f : got) {
            perTitolo[f.codice] += f.aggiunte;
            if (f.bns == 0) continue;
            const QVariantMap k{{u"b"_s, f.bns}};
            QCOMPARE(value(u"SELECT articoli FROM ordini WHERE bnumer = 1 AND bns = :b"_s, k).toString(), f.codice);
            QCOMPARE(value(u"SELECT quantita FROM ordini WHERE bnumer = 1 AND bns = :b"_s, k).toDouble(), f.copie);
        }
        int righe = 0;
        for (auto it = perTitolo.cbegin(); it != perTitolo.cend(); ++it) {
            QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bnumer = 1 AND articoli = :c"_s, {{u"c"_s, it.key()}}).toInt(),
                     it.value());
            righe += it.value();
        }
        QCOMPARE(count(u"ordini"_s), righe);
        QCOMPARE(value(u"SELECT MAX(bns) FROM ordini WHERE bnumer = 1"_s).toInt(), righe);
        if (prima == Strada::Proposta && seconda == Strada::Proposta)
            QCOMPARE(value(u"SELECT quantita FROM ordini WHERE articoli = :c"_s, {{u"c"_s, kProposto}}).toDouble(), 7.0);
    }

    // A window still showing order 1 (or its line 1) while another
    // workstation deletes it: the save is told the order changed meanwhile
    // and writes nothing, on both engines; neither the order's lines nor the
    // reservation come back.
    void savedAfterAnotherDeleted_data()
    {
        QTest::addColumn<Strada>("via");
        QTest::addColumn<bool>("soloRiga");   // the line deleted, not the order
        QTest::newRow("editor, new line") << Strada::Editor << false;
        QTest::newRow("quick entry") << Strada::Rapida << false;
        QTest::newRow("reorder proposal of the title editor") << Strada::Proposta << false;
        QTest::newRow("fill from reorder proposals") << Strada::Scelta << false;
        QTest::newRow("fill from reservations") << Strada::Prenotati << false;
        QTest::newRow("copies ordered of a deleted line") << Strada::Copie << true;
        QTest::newRow("extra copies of a deleted line") << Strada::Tre << true;
    }
    void savedAfterAnotherDeleted()
    {
        QFETCH(Strada, via);
        QFETCH(bool, soloRiga);
        if (soloRiga) QVERIFY(!cancellaRiga(db(), ordine(1), 1));
        else QVERIFY(!elimina(db(), ordine(1), u"OF"_s));
        const Fatto f = scrivi(db(), via, 0, 1);
        QVERIFY(f.refusal);
        QCOMPARE(f.refusal->message, kModificatoAltrove);
        QCOMPARE(f.refusal->style, int(Msg::Critical));
        QCOMPARE(count(u"ordini"_s), 0);
        QCOMPARE(count(u"testao"_s), soloRiga ? 1 : 0);
        QCOMPARE(value(u"SELECT bflag1 FROM prenotazioni"_s).toString(), u"P"_s);
    }

    // The line editor shows line 1; another workstation adds line 2 and
    // deletes line 1: the editor's save is refused, never written as a new
    // line 1 nor onto line 2, and a new line after it still takes number 3.
    void shownLineDeletedMeanwhile()
    {
        BoxRiga stored;
        QVERIFY(leggiRiga(db(), ordine(1), 1, stored));
        const BoxRiga shown = box(stored.codarw, 8);   // the clerk's change of it
        QCOMPARE(salvaRiga(db(), clock_, ordine(1), 0, box(kTitoloA, 3)).bns, 2);
        QVERIFY(!cancellaRiga(db(), ordine(1), 1));
        const EsitoRiga e = salvaRiga(db(), clock_, ordine(1), 1, shown);
        QVERIFY(e.refusal);
        QCOMPARE(e.refusal->message, kModificatoAltrove);
        QCOMPARE(count(u"ordini"_s), 1);
        QCOMPARE(value(u"SELECT bns FROM ordini"_s).toInt(), 2);
        QCOMPARE(value(u"SELECT quantita FROM ordini"_s).toDouble(), 3.0);
        QCOMPARE(salvaRiga(db(), clock_, ordine(1), 0, box(kTitoloA, 1)).bns, 3);
    }

    // A line saved while another workstation fulfils the order, both having
    // read it open: the save either lands before and is fulfilled with the
    // rest, or is refused as fulfilled; no open line in a fulfilled order.
    void lineSavedWhileAnotherFulfils()
    {
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        std::optional<Refusal> evaso;
        EsitoRiga salvata;
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM testao WHERE codutente = 1 AND anno = 2026 AND numero = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           const FixedClock clock(kOggi);
                                           if (which == 0) evaso = evadi(own, ordine(1));
                                           else salvata = salvaRiga(own, clock, ordine(1), 0, box(kTitoloA, 2));
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QVERIFY(!evaso);
        if (salvata.refusal) QCOMPARE(salvata.refusal->message, kOrdineEvaso);
        QCOMPARE(count(u"ordini"_s), salvata.refusal ? 1 : 2);
        QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bflag1 IS NULL OR bflag1 <> 'E'"_s).toInt(), 0);
    }

    // The order, or its line, deleted at one workstation while another
    // presses "Evaso", both having read the order open (its header held by a
    // third connection until both wait). Whichever comes first, the other
    // answers by what it finds once it holds the order: a fulfilled order
    // keeps itself and its line (the deletion is refused as fulfilled); a
    // deleted order is not fulfilled (changed meanwhile); a line deleted
    // first leaves the rest fulfilled.
    void deletedWhileAnotherFulfils_data()
    {
        QTest::addColumn<bool>("soloRiga");
        QTest::addColumn<bool>("evasoPrima");   // "Evaso" queues first on the order, else the deletion
        QTest::newRow("the order, Evaso first") << false << true;
        QTest::newRow("the order, the deletion first") << false << false;
        QTest::newRow("its line, Evaso first") << true << true;
        QTest::newRow("its line, the deletion first") << true << false;
    }
    void deletedWhileAnotherFulfils()
    {
        QFETCH(bool, soloRiga);
        QFETCH(bool, evasoPrima);
        if (inst_->engine() != Engine::Postgres) QSKIP("due postazioni insieme: solo PostgreSQL");
        std::optional<Refusal> evaso, cancellato;
        const auto errors = atOnceHeld(inst_->address(),
                                       u"SELECT 1 FROM testao WHERE codutente = 1 AND anno = 2026 AND numero = 1 FOR UPDATE"_s,
                                       [&](Database& own, int which) {
                                           if ((which == 0) != evasoPrima) untilOneWaits(own);
                                           if (which == 0) evaso = evadi(own, ordine(1));
                                           else cancellato = soloRiga ? cancellaRiga(own, ordine(1), 1)
                                                                      : elimina(own, ordine(1), u"OF"_s);
                                       });
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        const QString stato = value(u"SELECT fl1ts FROM testao WHERE numero = 1"_s).toString();
        QCOMPARE(bool(cancellato), evasoPrima);
        if (cancellato) {
            // Fulfilled first: nothing deleted.
            QCOMPARE(cancellato->message, soloRiga ? kOrdineEvaso : kNonCancellabile);
            QVERIFY(!evaso);
            QCOMPARE(stato, u"E"_s);
            QCOMPARE(value(u"SELECT COUNT(*) FROM ordini WHERE bflag1 = 'E'"_s).toInt(), 1);
        } else if (soloRiga) {
            QVERIFY(!evaso);
            QCOMPARE(stato, u"E"_s);
            QCOMPARE(count(u"ordini"_s), 0);
        } else {
            // Deleted first: not fulfilled, nothing left.
            QVERIFY(evaso);
            QCOMPARE(evaso->message, kModificatoAltrove);
            QCOMPARE(count(u"testao"_s), 0);
            QCOMPARE(count(u"ordini"_s), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestOrderLineRaces)
#include "tst_orderlineraces.moc"
