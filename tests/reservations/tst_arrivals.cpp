// Reservations between a load and the counter, on both engines, each by the
// logic its window calls:
//   - copies given to a reservation then sold at the counter (by each of the
//     four ways) stay out of the load's free copies; one taken back and sold
//     later holds none of them;
//   - "Assegna" and "Toglie" refuse a reservation sold, deleted, taken back
//     or given copies elsewhere since the window showed it, writing nothing;
//   - a title's reserved copies follow its reservations through every way
//     of selling, the line's removal and the sale's, the deletion of a sold
//     one, and the title's code change;
//   - a load line lowered or given another title gives back the
//     reservations it no longer covers, in the order they were made, and
//     none may bring fewer copies than were sold from it;
//   - the upgrade counts every title's reserved copies once from the stored
//     reservations and says how many it corrected.

#include "arrivalsfixture.h"

#include "common/reservedcopies.h"
#include "db/claim.h"
#include "db/upgrade.h"
#include "figurecheck.h"
#include "purchasing/loadnotices.h"
#include "sales/dailyclosing.h"
#include "sales/saleclosing.h"
#include "sales/slsrpt.h"
#include "titles/codechange.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace Arrivi;
using namespace Purchasing::Carichi;

namespace {

const QString kUno = kTitoli[0];
const QString kDue = kTitoli[1];

} // namespace

class TestArrivals : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> inst_;
    FixedClock clock_{kOra};

    Database& db() { return inst_->db(); }
    // A load of one line of `copie` copies of the first title.
    Carico loadOf(int copie)
    {
        const EsitoRiga e = rigaCarico(db(), clock_, carico(), kUno, copie);
        [&] { QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString())); }();
        return e.carico;
    }
    std::optional<Refusal> give(const Carico& c, qint32 numero, int copie, const QString& shown = u"P"_s,
                                const QString& code = kUno)
    {
        return assegna(db(), c, Mostrata{2026, numero, code, shown}, QString::number(copie), copieLibere(db(), c, code))
            .refusal;
    }
    qint64 idOf(qint32 numero, Database* on = nullptr)
    {
        return scalar(on ? *on : db(), u"SELECT id FROM prenotazioni WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s,
                      {{u"n"_s, numero}})
            .toLongLong();
    }
    // The reservation's row as stored, every column, as text.
    QString rowOf(qint32 numero)
    {
        Query q = run(db(), u"SELECT * FROM prenotazioni WHERE codute = 1 AND bannoc = 2026 AND bnumer = :n"_s, {{u"n"_s, numero}});
        if (!q.next()) return QString();
        const QVariantMap row = q.row();
        QStringList cells;
        for (auto it = row.cbegin(); it != row.cend(); ++it) cells.append(it.key() + u'=' + it.value().toString().trimmed());
        return cells.join(u' ');
    }
    // The day's sales registered and moved into the archive by the day's closing.
    void closeTheDay()
    {
        for (Query q = run(db(), u"SELECT anno, numero FROM ventet"_s); q.next();) {
            // Each printed by a till that held it for its receipt.
            const Sales::SaleKey k{1, qint16(q.integer(u"anno"_s)), qint32(q.integer(u"numero"_s))};
            QVERIFY(Sales::prendiPerChiusura(db(), kGiorno, k, u"CASSA"_s) == Sales::PresaChiusura::Presa);
            QVERIFY(Sales::registraVendita(db(), kGiorno, k, u"CONTANTI"_s, std::nullopt, u"CASSA"_s)
                    == Sales::Registrazione::Registrata);
        }
        Sales::SlsrptReport report(kOggi, QDateTime(kOggi, QTime(19, 0)), std::nullopt);
        Sales::archiviaGiornata(db(), report, {});
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    }
    QStringList notices(const Carico& c)
    {
        QStringList out;
        for (const AvvisoArrivo& a : avvisiCarico(db(), 1, c.anno, c.numero)) out << a.dsccliente.toString().trimmed();
        return out;
    }

private slots:
    void init()
    {
        // The shop filled once, on a template, and copied for each test.
        inst_ = std::make_unique<TestInstallation>(App::companySchema(), TestInstallation::Filling::ofData(u"arrivi"_s, fillArrivals));
        if (!inst_->skipReason().isEmpty()) QSKIP(qPrintable(inst_->skipReason()));
    }
    void cleanup() { inst_.reset(); }

    void soldCopiesStayOutOfTheLoad_data()
    {
        QTest::addColumn<int>("via");
        for (Vendita v : {Vendita::PerNumero, Vendita::DallaScelta, Vendita::DallElenco, Vendita::ColTitolo})
            QTest::addRow("%s", nome(v)) << int(v);
    }
    // A load line of 2 copies; reservations 1 and 2 of 2 copies waiting; 2
    // copies given to reservation 1 (none left for 2); reservation 1 sold
    // at the counter; the line saved again: still none free, reservation 2
    // refused and no notice for it.
    void soldCopiesStayOutOfTheLoad()
    {
        QFETCH(int, via);
        const Carico c = loadOf(2);
        const qint32 uno = prenota(db(), 2, kUno, 2);
        const qint32 due = prenota(db(), 3, kUno, 2);
        QVERIFY(!give(c, uno, 2));
        QCOMPARE(copieLibere(db(), c, kUno), 0);
        QCOMPARE(give(c, due, 2)->message, kSuperata);
        QVERIFY(vendi(db(), Vendita(via), uno, 2, kUno).fatto);
        QCOMPARE(stato(db(), uno), u"V 2 %1"_s.arg(c.numero));
        const EsitoRiga again = rigaCarico(db(), clock_, c, kUno, 2, 1);
        QVERIFY(!again.refusal);
        QVERIFY(again.prenotazioni);
        QCOMPARE(copieLibere(db(), c, kUno), 0);
        QCOMPARE(give(c, due, 2)->message, kSuperata);
        QCOMPARE(give(c, due, 1)->message, kSuperata);
        QCOMPARE(stato(db(), due), u"P 2 0"_s);
        QCOMPARE(notices(c), QStringList());
    }

    // Taken back ("Toglie") it keeps the load's number; sold then, it took
    // none of the load's copies: they are free for the next customer.
    void takenBackThenSoldHoldsNone()
    {
        const Carico c = loadOf(2);
        const qint32 uno = prenota(db(), 2, kUno, 2);
        const qint32 due = prenota(db(), 3, kUno, 2);
        QVERIFY(!give(c, uno, 2));
        const EsitoToglie t = toglie(db(), c, Mostrata{2026, uno, kUno, u"A"_s});
        QVERIFY(!t.refusal);
        QCOMPARE(t.libere, 2);
        QCOMPARE(t.quantita, 2);
        QCOMPARE(stato(db(), uno), u"O 2 %1"_s.arg(c.numero));
        QVERIFY(vendi(db(), Vendita::DallaScelta, uno, 2, kUno).fatto);
        QCOMPARE(copieLibere(db(), c, kUno), 2);
        QVERIFY(!give(c, due, 2));
        QCOMPARE(notices(c), QStringList{u"CLIENTE 3"_s});
    }

    // Reservation 1, saved arrived, is sold at the counter (its line found it
    // "A") and deleted; the next reservation takes number 1 again, is given 2
    // of a load's 4 copies, taken back and sold while ordered. The old line
    // is not the new reservation's: all 4 copies are free, and a reservation
    // of 4 takes them. So whichever way each left the shop, and with the old
    // line in the day's sales or archived by the day's closing.
    void aNumberGivenAgainHoldsNoneOfTheLoad_data()
    {
        QTest::addColumn<int>("primo");
        QTest::addColumn<int>("secondo");
        QTest::addColumn<bool>("archiviata");
        for (Vendita p : {Vendita::PerNumero, Vendita::DallaScelta, Vendita::DallElenco, Vendita::ColTitolo})
            for (Vendita q : {Vendita::DallaScelta, Vendita::DallElenco})
                for (bool a : {false, true})
                    QTest::addRow("%s, then %s%s", nome(p), nome(q), a ? ", archived" : "") << int(p) << int(q) << a;
    }
    void aNumberGivenAgainHoldsNoneOfTheLoad()
    {
        QFETCH(int, primo);
        QFETCH(int, secondo);
        QFETCH(bool, archiviata);
        const qint32 uno = prenota(db(), 2, kUno, 1, u"A"_s);
        const qint64 primaId = idOf(uno);
        QVERIFY(vendi(db(), Vendita(primo), uno, 2, kUno).fatto);
        QCOMPARE(scalar(db(), u"SELECT statopren FROM venmot WHERE numabb = :n AND idpren = :id"_s,
                        {{u"n"_s, uno}, {u"id"_s, primaId}})
                     .toString(),
                 u"A"_s);
        if (archiviata) {
            closeTheDay();
            QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmo WHERE numabb = :n AND idpren = :id AND statopren = 'A'"_s,
                            {{u"n"_s, uno}, {u"id"_s, primaId}})
                         .toInt(),
                     1);
        }
        QVERIFY(Reservations::remove(db(), {1, 2026, uno}).found);
        const Carico c = loadOf(4);
        const FigureCheck figures(db(), {kUno});
        const qint32 again = prenota(db(), 3, kUno, 2);
        QCOMPARE(again, uno);
        QVERIFY(idOf(again) != primaId);
        QVERIFY(!give(c, again, 2));
        QVERIFY(!toglie(db(), c, Mostrata{2026, again, kUno, u"A"_s, idOf(again)}).refusal);
        QVERIFY(vendi(db(), Vendita(secondo), again, 3, kUno).fatto);
        QCOMPARE(stato(db(), again), u"V 2 %1"_s.arg(c.numero));
        QCOMPARE(copieLibere(db(), c, kUno), 4);
        QCOMPARE(FigureCheck::freeCopies(db(), {1, 2026, c.numero}, kUno), 4);
        const qint32 quattro = prenota(db(), 2, kUno, 4);
        QCOMPARE(give(c, quattro, 4), std::nullopt);
        QCOMPARE(copieLibere(db(), c, kUno), 0);
        const QStringList wrong = figures.check(db());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A sale line of reservation 1, deleted since, and a new reservation 1 of
    // another customer, ready or sold: removing the old line or its sale, or
    // changing its copies, leaves the new reservation and its title's
    // reserved copies as they are.
    void anOldLineLeavesTheNewReservation_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("nuova");
        for (const char* a : {"line", "sale", "quantity"})
            for (const char* n : {"A", "I", "V"}) QTest::addRow("%s, the new one %s", a, n) << QString::fromLatin1(a) << QString::fromLatin1(n);
    }
    void anOldLineLeavesTheNewReservation()
    {
        QFETCH(QString, azione);
        QFETCH(QString, nuova);
        const qint32 uno = prenota(db(), 2, kUno, 1, u"A"_s);
        const Venduta old = vendi(db(), Vendita::PerNumero, uno, 2, kUno);
        QVERIFY(old.fatto);
        QVERIFY(Reservations::remove(db(), {1, 2026, uno}).found);
        const FigureCheck figures(db(), {kUno});
        QCOMPARE(prenota(db(), 3, kUno, 2, nuova == u"V" ? u"I"_s : nuova), uno);
        if (nuova == u"V") QVERIFY(vendi(db(), Vendita::DallElenco, uno, 3, kUno).fatto);
        const QString before = rowOf(uno);
        const qint64 reserved = qpreno(db(), kUno);
        using E = Sales::EsitoVariazione::Esito;
        if (azione == u"line") QCOMPARE(int(Sales::eliminaRiga(db(), kGiorno, old.chiave, old.bns).esito), int(E::Fatto));
        else if (azione == u"sale") QCOMPARE(int(Sales::eliminaVendita(db(), kGiorno, old.chiave).esito), int(E::Fatto));
        else QCOMPARE(int(Sales::cambiaQuantita(db(), kGiorno, old.chiave, old.bns, 2, kOra).esito), int(E::Fatto));
        QCOMPARE(rowOf(uno), before);
        QCOMPARE(qpreno(db(), kUno), reserved);
        const QStringList wrong = figures.check(db());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A reservation typed sold in the entry window, under the number of one
    // a counter line sold and that was deleted since: no line sold it, so
    // it opens again as any other.
    void aSoldNumberGivenAgainOpensAgain()
    {
        const qint32 uno = prenota(db(), 2, kUno, 1, u"A"_s);
        QVERIFY(vendi(db(), Vendita::PerNumero, uno, 2, kUno).fatto);
        QVERIFY(Reservations::remove(db(), {1, 2026, uno}).found);
        QCOMPARE(prenota(db(), 3, kUno, 1, u"V"_s), uno);
        const Reservations::SaveResult r = cambia(db(), uno, u"P"_s, kUno, 1);
        QVERIFY2(r.ok(), qPrintable(r.refusal ? r.refusal->message : QString()));
        QCOMPARE(stato(db(), uno).left(1), u"P"_s);
        QCOMPARE(qpreno(db(), kUno), 1);
    }

    // A window shows reservation 1 (its number and identity); at another
    // workstation it is deleted and a new reservation of the same title and
    // state, another customer's, takes number 1 again. Whatever the window
    // then does with the row it shows is refused, and the new one stays as
    // it is, its title's reserved copies and the load's free copies too.
    void aWindowOnADeletedReservationLeavesTheNewOne_data()
    {
        QTest::addColumn<QString>("scrittura");
        QTest::addColumn<QString>("stato");
        QTest::newRow("entry window saved") << u"salvata"_s << u"P"_s;
        QTest::newRow("entry window deleted") << u"eliminata"_s << u"P"_s;
        QTest::newRow("counter, by its number") << u"per numero"_s << u"I"_s;
        QTest::newRow("reservation list") << u"dall'elenco"_s << u"P"_s;
        QTest::newRow("pick-list mark") << u"segnata"_s << u"P"_s;
        QTest::newRow("Assegna") << u"assegna"_s << u"O"_s;
        QTest::newRow("Toglie") << u"toglie"_s << u"O"_s;
    }
    void aWindowOnADeletedReservationLeavesTheNewOne()
    {
        QFETCH(QString, scrittura);
        QFETCH(QString, stato);
        const Carico c = loadOf(3);
        const qint32 n = prenota(db(), 2, kUno, 2, stato);
        const qint64 shown = idOf(n);
        {
            std::unique_ptr<Database> other = inst_->openAnother();
            QVERIFY(Reservations::remove(*other, {1, 2026, n, shown}).found);
            QCOMPARE(prenota(*other, 3, kUno, 2, stato), n);
            QVERIFY(idOf(n, other.get()) != shown);
        }
        const QString before = rowOf(n);
        const qint64 reserved = qpreno(db(), kUno);
        const qint32 libere = copieLibere(db(), c, kUno);
        const Mostrata mostrata{2026, n, kUno, stato, shown};
        std::optional<Refusal> refused;
        bool done = false;
        if (scrittura == u"salvata") {
            Reservations::Entry e = scheda(2, kUno, 3, stato);
            e.numerw = QString::number(n);
            refused = Reservations::save(db(), {1, 2026, kOggi}, Reservations::Opened{n, stato, 2, kUno, shown}, e).refusal;
        } else if (scrittura == u"eliminata") {
            done = Reservations::remove(db(), {1, 2026, n, shown}).found;
        } else if (scrittura == u"per numero") {
            Sales::RichiestaPrenotazione r{kGiorno, {1, 2026, 0}, testata(db(), 2), 2026, n, kOra, shown};
            const Sales::EsitoPrenotazione e = Sales::caricap(db(), r);
            QCOMPARE(int(e.esito), int(Sales::EsitoPrenotazione::Esito::Modificata));
        } else if (scrittura == u"dall'elenco") {
            Sales::RichiestaPresa r;
            r.codute = 1;
            r.anno_contabile = r.anno = 2026;
            r.numero = n;
            r.id = shown;
            r.codlis = u"01"_s;
            r.ora = kOra;
            QCOMPARE(int(Sales::carica_pre(db(), r).esito), int(Sales::EsitoPresa::Esito::Modificata));
        } else if (scrittura == u"segnata") {
            done = Sales::segnaPrenotazione(db(), 1, 2026, n, true, shown);
        } else if (scrittura == u"assegna") {
            refused = assegna(db(), c, mostrata, u"2"_s, libere).refusal;
        } else {
            refused = toglie(db(), c, mostrata).refusal;
        }
        QVERIFY(!done);
        if (scrittura == u"salvata" || scrittura == u"assegna" || scrittura == u"toglie") {
            QVERIFY(refused);
            QCOMPARE(refused->message, kModificatoAltrove);
        }
        QCOMPARE(rowOf(n), before);
        QCOMPARE(qpreno(db(), kUno), reserved);
        QCOMPARE(copieLibere(db(), c, kUno), libere);
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM venmot"_s).toInt(), 0);
    }

    // The window shows reservation 1 ordered (its grid is not read again);
    // meanwhile it is sold, deleted, given copies by another load, or taken
    // back elsewhere after this window gave it copies: "Assegna" and
    // "Toglie" both refuse, writing nothing.
    void allocationRefusesWhatChanged_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("meanwhile");
        for (const QString& azione : {u"assegna"_s, u"toglie"_s}) {
            QTest::addRow("%s: sold", qPrintable(azione)) << azione << u"O"_s << u"sold"_s;
            QTest::addRow("%s: deleted", qPrintable(azione)) << azione << u"O"_s << u"deleted"_s;
            QTest::addRow("%s: another load", qPrintable(azione)) << azione << u"O"_s << u"another load"_s;
            QTest::addRow("%s: taken back", qPrintable(azione)) << azione << u"A"_s << u"taken back"_s;
            QTest::addRow("%s: given elsewhere", qPrintable(azione)) << azione << u"A"_s << u"given by another load"_s;
            QTest::addRow("%s: another title", qPrintable(azione)) << azione << u"O"_s << u"another title"_s;
        }
    }
    void allocationRefusesWhatChanged()
    {
        QFETCH(QString, azione);
        QFETCH(QString, mostrato);
        QFETCH(QString, meanwhile);
        const Carico c = loadOf(3);
        const qint32 uno = prenota(db(), 2, kUno, 2, u"O"_s);
        if (mostrato == u"A") QVERIFY(!give(c, uno, 2, u"O"_s));
        const EsitoRiga altro = rigaCarico(db(), clock_, carico(), kUno, 2);
        QVERIFY(!altro.refusal);
        if (meanwhile == u"sold") {
            QVERIFY(vendi(db(), Vendita::DallaScelta, uno, 2, kUno).fatto);
        } else if (meanwhile == u"deleted") {
            QVERIFY(Reservations::remove(db(), {1, 2026, uno}).found);
        } else if (meanwhile == u"another load") {
            QVERIFY(!assegna(db(), altro.carico, Mostrata{2026, uno, kUno, u"O"_s}, u"1"_s, 2).refusal);
        } else if (meanwhile == u"taken back") {
            QVERIFY(!toglie(db(), c, Mostrata{2026, uno, kUno, u"A"_s}).refusal);
        } else if (meanwhile == u"given by another load") {
            QVERIFY(!toglie(db(), c, Mostrata{2026, uno, kUno, u"A"_s}).refusal);
            QVERIFY(!assegna(db(), altro.carico, Mostrata{2026, uno, kUno, u"O"_s}, u"1"_s, 2).refusal);
        } else if (meanwhile == u"another title") {
            QVERIFY(cambia(db(), uno, u"O"_s, kDue, 2).ok());
        }
        const QString before = stato(db(), uno);
        const qint32 libere = copieLibere(db(), c, kUno);
        const Mostrata shown{2026, uno, kUno, mostrato};
        const std::optional<Refusal> r = azione == u"assegna" ? assegna(db(), c, shown, u"1"_s, libere).refusal
                                                              : toglie(db(), c, shown).refusal;
        QVERIFY(r);
        QCOMPARE(r->message, kModificatoAltrove);
        QCOMPARE(stato(db(), uno), before);
        QCOMPARE(copieLibere(db(), c, kUno), libere);
    }

    // A title with one reservation of 2 copies: every way of selling takes
    // its 2 copies off the reserved ones, whatever its state; the line's
    // removal or the sale's puts them back with the reservation; deleting
    // the sold reservation takes nothing more.
    void reservedCopiesFollowTheSale_data()
    {
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("undo");
        for (Vendita v : {Vendita::PerNumero, Vendita::DallaScelta, Vendita::DallElenco, Vendita::ColTitolo}) {
            const QStringList states = v == Vendita::PerNumero || v == Vendita::ColTitolo
                                           ? QStringList{u"A"_s, u"I"_s}
                                           : QStringList{u"P"_s, u"O"_s, u"A"_s, u"I"_s};
            for (const QString& st : states)
                for (const QString& undo : {u"line"_s, u"sale"_s, u"quantity"_s, u"reservation"_s})
                    QTest::addRow("%s %s, %s", nome(v), qPrintable(st), qPrintable(undo)) << int(v) << st << undo;
        }
    }
    void reservedCopiesFollowTheSale()
    {
        QFETCH(int, via);
        QFETCH(QString, state);
        QFETCH(QString, undo);
        const qint32 n = prenota(db(), 2, kUno, 2, state == u"A" ? u"P"_s : state);
        if (state == u"A") QVERIFY(!give(loadOf(2), n, 2));
        QCOMPARE(qpreno(db(), kUno), 2);
        const Venduta v = vendi(db(), Vendita(via), n, 2, kUno);
        QVERIFY(v.fatto);
        QCOMPARE(qpreno(db(), kUno), 0);
        if (undo == u"line") {
            QCOMPARE(int(Sales::eliminaRiga(db(), kGiorno, v.chiave, v.bns).esito), int(Sales::EsitoVariazione::Esito::Fatto));
            QCOMPARE(stato(db(), n).left(1), state);
            QCOMPARE(qpreno(db(), kUno), 2);
        } else if (undo == u"sale") {
            QCOMPARE(int(Sales::eliminaVendita(db(), kGiorno, v.chiave).esito), int(Sales::EsitoVariazione::Esito::Fatto));
            QCOMPARE(stato(db(), n).left(1), state);
            QCOMPARE(qpreno(db(), kUno), 2);
        } else if (undo == u"quantity") {
            QCOMPARE(int(Sales::cambiaQuantita(db(), kGiorno, v.chiave, v.bns, 3, kOra).esito),
                     int(Sales::EsitoVariazione::Esito::Fatto));
            QCOMPARE(stato(db(), n).left(1), u"V"_s);
            QCOMPARE(qpreno(db(), kUno), 0);
        } else {
            QVERIFY(Reservations::remove(db(), {1, 2026, n}).found);
            QCOMPARE(qpreno(db(), kUno), 0);
            // The sale's line removed later finds nothing to give back.
            Sales::eliminaRiga(db(), kGiorno, v.chiave, v.bns);
            QCOMPARE(qpreno(db(), kUno), 0);
        }
    }

    // A load line of 4 copies given 2, 1, 1 to three reservations, then
    // saved with 2 copies (the first keeps its 2) or with another title
    // (none keeps any): those left uncovered go back to ordered, in the
    // order they were made, and only those kept get an arrival notice.
    void loweredOrRetitledLineGivesBack_data()
    {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("copie");
        QTest::addColumn<QStringList>("dopo");   // the three reservations' states
        QTest::addColumn<QStringList>("avvisi");
        QTest::newRow("lowered to 2") << kUno << 2 << QStringList{u"A"_s, u"O"_s, u"O"_s} << QStringList{u"CLIENTE 2"_s};
        QTest::newRow("lowered to 3") << kUno << 3 << QStringList{u"A"_s, u"A"_s, u"O"_s}
                                      << QStringList{u"CLIENTE 2"_s, u"CLIENTE 3"_s};
        QTest::newRow("raised to 5") << kUno << 5 << QStringList{u"A"_s, u"A"_s, u"A"_s}
                                     << QStringList{u"CLIENTE 2"_s, u"CLIENTE 3"_s, u"CLIENTE 1"_s};
        QTest::newRow("another title") << kDue << 4 << QStringList{u"O"_s, u"O"_s, u"O"_s} << QStringList();
    }
    void loweredOrRetitledLineGivesBack()
    {
        QFETCH(QString, titolo);
        QFETCH(int, copie);
        QFETCH(QStringList, dopo);
        QFETCH(QStringList, avvisi);
        const Carico c = loadOf(4);
        const qint32 r[3] = {prenota(db(), 2, kUno, 2), prenota(db(), 3, kUno, 1), prenota(db(), 1, kUno, 1)};
        QVERIFY(!give(c, r[0], 2));
        QVERIFY(!give(c, r[1], 1));
        QVERIFY(!give(c, r[2], 1));
        const EsitoRiga e = rigaCarico(db(), clock_, c, titolo, copie, 1);
        QVERIFY2(!e.refusal, qPrintable(e.refusal ? e.refusal->message : QString()));
        for (int i = 0; i < 3; ++i) QCOMPARE(stato(db(), r[i]).left(1), dopo[i]);
        QCOMPARE(notices(c), avvisi);
        QVERIFY(copieLibere(db(), c, kUno) >= 0);
        QCOMPARE(qpreno(db(), kUno), 4);
    }

    // Reservation 1 given 2 of the line's 4 copies and sold at the counter:
    // the line may not bring fewer than 2, nor go, nor the load; the
    // refusal names the reservation and nothing is written.
    void lineBelowTheCopiesSoldRefused_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("rifiutata");
        QTest::newRow("lowered to 1") << u"1"_s << true;
        QTest::newRow("lowered to 2") << u"2"_s << false;
        QTest::newRow("another title") << u"title"_s << true;
        QTest::newRow("line deleted") << u"delete"_s << true;
        QTest::newRow("load deleted") << u"load"_s << true;
    }
    void lineBelowTheCopiesSoldRefused()
    {
        QFETCH(QString, azione);
        QFETCH(bool, rifiutata);
        const Carico c = loadOf(4);
        const qint32 uno = prenota(db(), 2, kUno, 2);
        const qint32 due = prenota(db(), 3, kUno, 2);
        QVERIFY(!give(c, uno, 2));
        QVERIFY(!give(c, due, 2));
        QVERIFY(vendi(db(), Vendita::PerNumero, uno, 2, kUno).fatto);
        std::optional<Refusal> r;
        if (azione == u"delete") r = eliminaRiga(db(), clock_, c, 1).refusal;
        else if (azione == u"load") r = eliminaCarico(db(), clock_, c).refusal;
        else r = rigaCarico(db(), clock_, c, azione == u"title" ? kDue : kUno, azione == u"title" ? 4 : azione.toInt(), 1).refusal;
        QCOMPARE(bool(r), rifiutata);
        if (rifiutata) {
            QCOMPARE(r->message, kCopieVendute.arg(kUno).arg(2).arg(u"%1/2026"_s.arg(uno)));
            QCOMPARE(scalar(db(), u"SELECT quanci FROM ordinif"_s).toInt(), 4);
            QCOMPARE(stato(db(), due), u"A 2 %1"_s.arg(c.numero));
        } else {
            // The sold copies first: none left for reservation 2.
            QCOMPARE(stato(db(), due).left(1), u"O"_s);
            QCOMPARE(copieLibere(db(), c, kUno), 0);
        }
    }

    // A reservation shown arrived in the entry window keeps what its load
    // gave it; one typed arrived there is tied to no load and gets no notice.
    void arrivedByHandIsTiedToNoLoad()
    {
        const Carico c = loadOf(2);
        const qint32 uno = prenota(db(), 2, kUno, 2);
        QVERIFY(!give(c, uno, 1));
        QVERIFY(!toglie(db(), c, Mostrata{2026, uno, kUno, u"A"_s}).refusal);
        QCOMPARE(stato(db(), uno), u"O 2 %1"_s.arg(c.numero));
        QVERIFY(cambia(db(), uno, u"A"_s, kUno, 2).ok());
        QCOMPARE(stato(db(), uno), u"A 2 0"_s);
        QCOMPARE(notices(c), QStringList());
        QCOMPARE(copieLibere(db(), c, kUno), 2);
    }

    // The code change carries the reservations and their copies; those a
    // title deleted long ago left under the new code join them.
    void codeChangeCarriesTheReservedCopies()
    {
        prenota(db(), 2, kUno, 2);
        prenota(db(), 3, kUno, 1, u"V"_s);
        const QString nuovo = u"9788804000001"_s;
        insertRow(db(), u"prenotazioni"_s,
                  {{u"codute"_s, 1}, {u"bannoc"_s, 2025}, {u"bnumer"_s, 9}, {u"bns"_s, 1}, {u"articoli"_s, nuovo},
                   {u"quantita"_s, 3}, {u"colli"_s, 3}, {u"bflag1"_s, u"O"_s}});
        QCOMPARE(qpreno(db(), kUno), 2);
        const Titles::CambioCodice done = Titles::cambiaCodice(db(), kUno, nuovo, {});
        QCOMPARE(int(done.esito), int(Titles::CambioCodice::Esito::Fatto));
        QCOMPARE(qpreno(db(), nuovo), 5);
        QCOMPARE(ricontaPrenotate(db()), 0);
    }

    // A confirmed load's copies are its title's under the new code: the
    // copies its reservations hold count against what it brought, and the
    // copies sold from it keep its line. 3 copies, 2 given to reservation 1:
    // 1 free, given to a reservation of 1; with reservation 1 sold its line
    // stays.
    void confirmedLoadAfterTheCodeChange()
    {
        const Carico c = loadOf(3);
        const qint32 uno = prenota(db(), 2, kUno, 2);
        QVERIFY(!give(c, uno, 2));
        const EsitoConferma confermato = conferma(db(), clock_, c);
        QVERIFY2(confermato.registrato, qPrintable(confermato.messaggio));
        const QString nuovo = u"9788804000001"_s;
        QCOMPARE(int(Titles::cambiaCodice(db(), kUno, nuovo, {}).esito), int(Titles::CambioCodice::Esito::Fatto));
        QCOMPARE(copieLibere(db(), c, nuovo), 1);
        QCOMPARE(FigureCheck::freeCopies(db(), {1, 2026, c.numero}, nuovo), 1);
        const qint32 due = prenota(db(), 3, nuovo, 1);
        QCOMPARE(give(c, due, 1, u"P"_s, nuovo), std::nullopt);
        QCOMPARE(give(c, prenota(db(), 3, nuovo, 1), 1, u"P"_s, nuovo)->message, kSuperata);
        QVERIFY(vendi(db(), Vendita::PerNumero, uno, 2, nuovo).fatto);
        const std::optional<Refusal> no = eliminaRiga(db(), clock_, c, 1).refusal;
        QVERIFY(no);
        QCOMPARE(no->message, kCopieVendute.arg(nuovo).arg(2).arg(u"%1/2026"_s.arg(uno)));
        QCOMPARE(scalar(db(), u"SELECT COUNT(*) FROM ordinif WHERE articoli = :c"_s, {{u"c"_s, nuovo}}).toInt(), 1);
    }

    // A company of release 7, whose sale lines named the reservation they
    // sold by its year and number alone, and its reservations their load the
    // same way: the upgrade gives each row the identity it names where the
    // stored rows say it without doubt (a line: the sold reservation of its
    // number and title, made no later than the sale, named by no other line;
    // a reservation: the load of its number with a line of its title), none
    // where nothing is stored under the number, and leaves the others to
    // their numbers, counting them. The rows of each line and reservation:
    // "its" the identity of the row of its number, "none" -1, "null" none.
    void upgradeNamesTheRowsByIdentity_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QStringList>("prenotazioni");
        QTest::addColumn<QString>("said");
        const auto said = [](int righe, int prenotazioni, int restano, int restanoPrenotazioni) {
            return u"Vendite e prenotazioni collegate per identità: %1 righe di vendita, %2 prenotazioni; "
                   "restano collegate per numero %3 righe di vendita e %4 prenotazioni."_s.arg(righe)
                .arg(prenotazioni)
                .arg(restano)
                .arg(restanoPrenotazioni);
        };
        QTest::newRow("sold, still stored") << u"sold"_s << QStringList{u"its"_s} << QStringList{u"null"_s} << said(1, 0, 0, 0);
        QTest::newRow("sold, then deleted") << u"deleted"_s << QStringList{u"none"_s} << QStringList() << said(1, 0, 0, 0);
        QTest::newRow("sold, deleted, its number sold again") << u"again"_s << QStringList{u"null"_s, u"null"_s}
                                                              << QStringList{u"its"_s} << said(0, 1, 2, 0);
        QTest::newRow("sold in the archive") << u"archived"_s << QStringList{u"its"_s} << QStringList{u"null"_s}
                                             << said(1, 0, 0, 0);
        QTest::newRow("arrived from a load") << u"arrived"_s << QStringList() << QStringList{u"its"_s} << said(0, 1, 0, 0);
        QTest::newRow("its load gone") << u"load gone"_s << QStringList() << QStringList{u"none"_s} << said(0, 1, 0, 0);
        QTest::newRow("its load of another title") << u"other title"_s << QStringList() << QStringList{u"null"_s}
                                                   << said(0, 0, 0, 1);
        QTest::newRow("nothing to name") << u"none"_s << QStringList() << QStringList{u"null"_s} << QString();
    }
    void upgradeNamesTheRowsByIdentity()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, righe);
        QFETCH(QStringList, prenotazioni);
        QFETCH(QString, said);
        const qint32 uno = prenota(db(), 2, kUno, 1, scenario == u"arrived" || scenario == u"load gone"
                                                         || scenario == u"other title" || scenario == u"none"
                                                     ? u"P"_s
                                                     : u"A"_s);
        std::optional<Carico> c;
        if (scenario == u"arrived" || scenario == u"load gone" || scenario == u"other title") {
            c = loadOf(2);
            QVERIFY(!give(*c, uno, 1));
            if (scenario == u"load gone") run(db(), u"UPDATE prenotazioni SET numor = 77"_s);
            if (scenario == u"other title") run(db(), u"UPDATE ordinif SET articoli = :c"_s, {{u"c"_s, kDue}});
        } else if (scenario != u"none") {
            QVERIFY(vendi(db(), Vendita::PerNumero, uno, 2, kUno).fatto);
            if (scenario == u"archived") closeTheDay();
            if (scenario == u"deleted" || scenario == u"again") QVERIFY(Reservations::remove(db(), {1, 2026, uno}).found);
            if (scenario == u"again") {
                c = loadOf(4);
                QCOMPARE(prenota(db(), 3, kUno, 2), uno);
                QVERIFY(!give(*c, uno, 2));
                QVERIFY(vendi(db(), Vendita::DallElenco, uno, 3, kUno).fatto);
            }
        }
        // As release 7 left it: no identities named, the release recorded.
        for (const char* t : {"venmot", "venmo"}) db().execute(u"ALTER TABLE %1 DROP COLUMN idpren"_s.arg(QLatin1StringView(t)));
        db().execute(u"ALTER TABLE prenotazioni DROP COLUMN idcarico"_s);
        run(db(), u"UPDATE rilascio_schema SET rilascio = 7"_s);

        const UpgradeReport report = upgradeSchema(db(), App::companySchema());
        QCOMPARE(report.mended, said.isEmpty() ? QStringList() : QStringList{said});
        const auto named = [](const QVariant& v, qint64 its) {
            if (v.isNull()) return u"null"_s;
            if (v.toLongLong() == -1) return u"none"_s;
            return v.toLongLong() == its && its != 0 ? u"its"_s : u"wrong %1"_s.arg(v.toLongLong());
        };
        QStringList lines;
        for (const char* t : {"venmot", "venmo"})
            for (Query q = run(db(), u"SELECT m.idpren, p.id FROM %1 m LEFT JOIN prenotazioni p ON p.codute = m.codute "
                                     "AND p.bannoc = m.annabb AND p.bnumer = m.numabb ORDER BY m.bnumer, m.bns"_s
                                         .arg(QLatin1StringView(t)));
                 q.next();)
                lines.append(named(q.value(0), q.value(1).toLongLong()));
        QCOMPARE(lines, righe);
        QStringList reservations;
        for (Query q = run(db(), u"SELECT p.idcarico, h.id FROM prenotazioni p LEFT JOIN testaof h ON h.codutente = p.codute "
                                 "AND h.anno = p.annor AND h.numero = p.numor ORDER BY p.bnumer"_s);
             q.next();)
            reservations.append(named(q.value(0), q.value(1).toLongLong()));
        QCOMPARE(reservations, prenotazioni);
        // Once: the next upgrade says nothing more.
        QCOMPARE(upgradeSchema(db(), App::companySchema()).mended, QStringList());
        if (scenario == u"again") {
            // Left to their numbers, the two lines keep today's count.
            QCOMPARE(copieLibere(db(), *c, kUno), 2);
        }
        if (scenario == u"deleted") {
            // The line names no reservation: the next one of its number, given
            // 2 of a load's 4 copies, taken back and sold while ordered, holds
            // none of them.
            const Carico l = loadOf(4);
            QCOMPARE(prenota(db(), 3, kUno, 2), uno);
            QVERIFY(!give(l, uno, 2));
            QVERIFY(!toglie(db(), l, Mostrata{2026, uno, kUno, u"A"_s, idOf(uno)}).refusal);
            QVERIFY(vendi(db(), Vendita::DallaScelta, uno, 3, kUno).fatto);
            QCOMPARE(copieLibere(db(), l, kUno), 4);
            QCOMPARE(FigureCheck::freeCopies(db(), {1, 2026, l.numero}, kUno), 4);
        }
    }

    // A company of an earlier release with counts its reservations do not
    // make: the upgrade makes them once and says how many it corrected.
    void upgradeRecountsOnce()
    {
        prenota(db(), 2, kUno, 2);
        prenota(db(), 3, kDue, 1, u"O"_s);
        prenota(db(), 3, kDue, 4, u"V"_s);
        run(db(), u"UPDATE articoli SET qpreno = 7 WHERE codart = :c"_s, {{u"c"_s, kUno}});
        run(db(), u"UPDATE articoli SET qpreno = NULL WHERE codart = :c"_s, {{u"c"_s, kDue}});
        run(db(), u"UPDATE articoli SET qpreno = 3 WHERE codart = :c"_s, {{u"c"_s, kTitoli[2]}});
        run(db(), u"UPDATE rilascio_schema SET rilascio = 6"_s);
        const UpgradeReport first = upgradeSchema(db(), App::companySchema());
        QCOMPARE(first.mended, QStringList{u"Copie prenotate ricontate dalle prenotazioni: corretti 3 titoli."_s});
        QCOMPARE(qpreno(db(), kUno), 2);
        QCOMPARE(qpreno(db(), kDue), 1);
        QCOMPARE(qpreno(db(), kTitoli[2]), 0);
        // Once: the next upgrade leaves the counts as they are.
        run(db(), u"UPDATE articoli SET qpreno = 9 WHERE codart = :c"_s, {{u"c"_s, kUno}});
        QCOMPARE(upgradeSchema(db(), App::companySchema()).mended, QStringList());
        QCOMPARE(qpreno(db(), kUno), 9);
    }
};

QTEST_GUILESS_MAIN(TestArrivals)
#include "tst_arrivals.moc"
