// A busy shop's year for the sales statistics: 20,000 titles, 500
// distributors, 200,000 counter-sale lines and 50,000 load lines. Times both
// levels of the sales and purchase analyses, then the title sales detail of
// the largest publisher: its load (margins written the first time, and again
// with nothing to change), its grid's first page and "Aggiorna Costi".

#include "core/currency.h"
#include "db/listquery.h"
#include "reports/distributorstats.h"
#include "reports/titlesales.h"
#include "statsbench.h"

#include <tuple>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// These sizes are tied: kEditori is a multiple of 5, which editore() relies on to keep its
// numbered names apart from the largest publisher's.
constexpr int kTitoli = 20000;
constexpr int kDistributori = 500;
constexpr int kEditori = 200;
constexpr int kVendite = 200000;
constexpr int kCarichi = 50000;

// Title 501 gives DISTRIBUTORE 1, so each distributor has 40 of the 20,000 titles. fill() names
// the distributor records with the same function, which keeps the text in the sale and load lines
// equal to theirs.
QString distributore(int t)
{
    return u"DISTRIBUTORE %1"_s.arg(t % kDistributori);
}
// One publisher in five lines is the largest.
QString editore(int t)
{
    // Title 205 goes to EDITORE GRANDE and 207 to EDITORE 7. Multiples of 5 never reach the second
    // branch, so 160 numbered publishers have 100 titles each and the large one has 4,000.
    return t % 5 == 0 ? u"EDITORE GRANDE"_s : u"EDITORE %1"_s.arg(t % kEditori);
}

// Writes the records first and then the lines, which carry names as text built by the same
// helpers. Each row must give its values in the order of the column list beside it.
void fill(Database& db)
{
    insertMany(db, u"distributori"_s, {u"coddistrib"_s, u"dscdistrib"_s, u"stato"_s}, kDistributori,
               [](int i) { return QVariantList{i + 1, distributore(i), u"A"_s}; });
    // One row more than kEditori: the last, i = 200, is the large publisher, with code 201 and
    // discount 200 % 40 = 0.
    insertMany(db, u"editori"_s, {u"codeditore"_s, u"dsceditore"_s, u"sconto"_s}, kEditori + 1, [](int i) {
        return QVariantList{i + 1, i == kEditori ? u"EDITORE GRANDE"_s : u"EDITORE %1"_s.arg(i), double(i % 40)};
    });
    insertMany(db, u"articoli"_s, {u"codart"_s, u"desart"_s, u"costo"_s}, kTitoli, [](int t) {
        // The cost takes seven values, from 50000 to 56000: title 8 gives 8 % 7 = 1, hence 51000.
        return QVariantList{codiceTitolo(t), u"TITOLO %1"_s.arg(t), qint64(50000 + t % 7 * 1000)};
    });
    insertMany(db, u"venmo"_s, kColonneVendita + QStringList{u"distribv"_s, u"sconto"_s, u"przsco"_s}, kVendite,
               [](int i) {
                   const int t = titoloVendita(i, kTitoli);
                   // The three values appended here follow the order of the three columns added to
                   // kColonneVendita above.
                   return rigaVendita(i, t, editore(t)) << distributore(t) << 5.0 << qint64(171000);
               });
    insertMany(db, u"ordinif"_s,
               {u"codutente"_s, u"bannoc"_s, u"bnumer"_s, u"bns"_s, u"articoli"_s, u"descrizione"_s, u"distribv"_s,
                u"editorev"_s, u"quantita"_s, u"prezzo"_s, u"totrig"_s, u"costof"_s, u"bdator"_s},
               kCarichi, [](int i) {
                   // The product passes 5 thousand million, beyond a 32-bit int, hence qint64. The
                   // multiplier shares no factor with 20,000, so every 20,000 lines in a row touch
                   // each title once, in scattered order: i = 1 gives title 4729, i = 2 gives
                   // 9458.
                   const int t = int((qint64(i) * 104729) % kTitoli);
                   // Twenty rows make a load: i = 20 is row 1 of load 2. The row total agrees with
                   // 5 copies at 120000, and the dates stay within 2026, as i = 364 falls on 31
                   // December and 365 returns to 1 January.
                   return QVariantList{1,          2026,           i / 20 + 1, i % 20 + 1, codiceTitolo(t),
                                       u"TITOLO %1"_s.arg(t), distributore(t), editore(t), 5.0, qint64(180000),
                                       qint64(600000), qint64(120000), QDate(2026, 1, 1).addDays(i % 365)};
               });
}

// Fills the database once and runs every step on it, so later steps see what earlier ones wrote.
// The two sta03v loads depend on this: the second finds the margins the first has written.
void measure(Database& db, const char* engine)
{
    const Cronometro timed{"sta01", engine};
    timed("fill", [&] {
        fill(db);
        return QString();
    });

    for (const auto& [dati, livello, name] :
         {std::tuple{Dati::Vendite, Livello::Distributore, "calc_ven per distributor"},
          std::tuple{Dati::Vendite, Livello::TitoloDistributore, "calc_ven per title"},
          std::tuple{Dati::Acquisti, Livello::Distributore, "calc_acq per distributor"},
          std::tuple{Dati::Acquisti, Livello::TitoloDistributore, "calc_acq per title"}}) {
        SceltaDistributori s;
        s.dati = dati;
        s.livello = livello;
        s.codutente = 1;
        s.anno_sel = 2026;
        s.postazione = u"BENCH"_s;
        s.oggi = QDate(2026, 12, 31);
        int passi = 0;
        timed(name, [&] {
            // The progress callback only counts, so it adds next to nothing to the time.
            const EsitoDistributori e = elabora(db, s, [&](int) { ++passi; });
            return u"%1 lines, %2 rows"_s.arg(e.letti).arg(e.righe);
        });
    }

    SceltaDettaglio d;
    d.codutente = 1;
    d.anno_sel = 2026;
    // Must be the exact text that editore() gives; all the sta03v steps below share this
    // selection.
    d.des_editore_filtro = u"EDITORE GRANDE"_s;
    timed("sta03v load, margins written", [&] {
        const TotaliDettaglio tot = caricaDettaglio(db, d);
        return u"%1 margins, sales %2"_s.arg(tot.margini).arg(tot.totali[2].toPlainText());
    });
    timed("sta03v load again", [&] {
        const TotaliDettaglio tot = caricaDettaglio(db, d);
        return u"%1 margins"_s.arg(tot.margini);
    });
    timed("sta03v grid, first page", [&] {
        ListModel m;
        const QueryDettaglio q = queryDettaglio(d);
        // The limit of 500 makes this the cost of one page, not of the whole detail.
        m.setQuery(db, q.sql, q.values, 500);
        return u"%1 rows shown"_s.arg(m.rowCount());
    });
    timed("sta03v Aggiorna Costi", [&] { return u"%1 lines"_s.arg(aggiornaCosti(db, d)); });
}

} // namespace

int main(int argc, char** argv)
{
    return mainStatistiche(argc, argv, "sta01", measure);
}
