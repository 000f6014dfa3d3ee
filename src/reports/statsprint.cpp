/*
 * Lays out two printed lists, one of distributors and one of publishers, as tables of boxed cells.
 * The rows come from stati01 or from a grid's value maps, are held as plain structs, and are
 * turned one by one into cells that a shared routine draws. Each print carries a vertical
 * position, `bottom`, where the next row starts, and a running cover-price total that goes on from
 * page to page. A page break is decided after a row is drawn, and the heads are then drawn again,
 * so the totals row can stand alone under fresh heads.
 */
#include "reports/statsprint.h"

#include "core/boxvalues.h"
#include "core/codes.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"

#include <QRegularExpression>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

namespace {

constexpr int kRighePagina = 35;

QString importo(const Currency& c, const char* formato)
{
    return c.format(QString::fromLatin1(formato));
}

// A missing value gives an empty cell while a zero prints as 0.00, so the two stay apart on paper.
QString percentuale(const std::optional<Currency>& c)
{
    return c ? c->format(u"##0.00") : QString();
}

// Date and title, the period, the column heads; the print position is left
// one line below the heads, the heads' bottom returned.
double testata(Page& page, QDate oggi, const QString& titolo, int spazi, const QString& dal, const QString& al,
               QList<CellaStampa> teste)
{
    page.moveTo(10, 20);
    page.setFontName(u"Courier New"_s);
    page.setFontSize(10);
    page.setBold(false);
    page.print(oggi.toString(u"dd/MM/yyyy"_s));
    page.setFontSize(14);
    page.setBold(true);
    page.printLine(QString(20, u' ') + titolo);
    page.setFontSize(10);
    page.printLine(QString(spazi, u' ') + u"Dal "_s + dal + u" Al  "_s + al);
    page.setBold(false);
    page.printLine();
    page.setCurrentX(10);
    page.setFontSize(8);
    // The heads are placed from y: with y = 80 their boxes span 85 to 100, and 100 is returned,
    // while the print position moves one line further down.
    const double y = wholeUnits(page.currentY());
    page.setPenWidth(3);
    // The list was passed by value, so making every head bold leaves the caller's cells alone.
    for (CellaStampa& c : teste) c.bold = true;
    rigaCelle(page, y + 5, y + 20, teste);
    page.setCurrentY(y + 20);
    page.setCurrentX(0);
    page.printLine();
    page.setBold(false);
    // Rows are drawn with the page's current pen, so the thick one used for the heads must not
    // stay set.
    page.setPenWidth(1);
    return y + 20;
}

double testap(Page& page, const TestataDistributori& t)
{
    QList<CellaStampa> teste{{10, 120, t.perTitolo ? u"Titolo"_s : u"Distributore"_s},
                             {120, 160, u"Qua.tà"_s},
                             {160, 220, u"Prz_Cop "_s},
                             {220, 280, u"Vendite"_s},
                             {280, 320, u"Sconto"_s},
                             {320, 380, u"Costi"_s},
                             {380, 420, u"Margine"_s},
                             {420, 480, u"Progressivo"_s},
                             {480, 520, u" % pro."_s}};
    if (t.perTitolo) teste << CellaStampa{520, 580, u"Distributore"_s} << CellaStampa{580, 632, u"ISBN"_s};
    return testata(page, t.oggi, u"FATTURATO  DISTRIBUTORI"_s, 45, t.dal, t.al, teste);
}

} // namespace

void rigaCelle(Page& page, double top, double bottom, const QList<CellaStampa>& celle)
{
    // Each text ends inside its cell: a figure whole (smaller when long),
    // a name cut at the cell's edge.
    static const QRegularExpression figura(u"^[\\s\\d.,%+-]*$"_s);
    // Bold is set cell by cell below, so the caller's setting is kept here and put back after the
    // last cell.
    const bool bold = page.font().bold;
    for (const CellaStampa& c : celle) {
        page.box(c.left, top, c.right, bottom);
        page.setBold(c.bold);
        // The pattern looks only at the characters: "1.234,50" counts as a figure, but so do an
        // empty text and a title such as "1984". One letter is enough to make the text a name.
        if (figura.match(c.text).hasMatch()) page.printWhole(c.left + 2, top + 2, c.right, c.text);
        else page.printCut(c.left + 2, top + 2, c.right, c.text);
    }
    page.setBold(bold);
}

QList<RigaDistributori> righeDistributori(Database& db, const QString& postazione, bool perTitolo)
{
    QList<RigaDistributori> out;
    // The order matters beyond looks, because the print builds its running total and shares in the
    // order the rows arrive. Rows of equal value are settled by desgru, then codart.
    Query q = run(db,
                  u"SELECT desgru, desart, codart, qua, valcop, valven, valcos, cosmp, przpro FROM stati01 "
                  "WHERE postazione = :p ORDER BY valcop DESC, desgru, codart"_s,
                  {{u"p"_s, postazione}});
    while (q.next()) {
        RigaDistributori r;
        r.nome = rightTrimmed(q.text(perTitolo ? u"desart"_s : u"desgru"_s));
        r.distributore = rightTrimmed(q.text(u"desgru"_s));
        r.codart = rightTrimmed(q.text(u"codart"_s));
        r.qua = q.currency(u"qua"_s);
        r.valcop = q.currency(u"valcop"_s);
        r.valven = q.currency(u"valven"_s);
        r.valcos = q.currency(u"valcos"_s);
        // NULL is kept as an unset value here and for przpro, so that their cells print blank
        // instead of showing a number.
        if (!q.isNull(u"cosmp"_s)) r.cosmp = q.currency(u"cosmp"_s);
        if (!q.isNull(u"przpro"_s)) r.przpro = q.currency(u"przpro"_s);
        out.append(r);
    }
    return out;
}

QString isbnStampa(const QString& codart)
{
    const QString codice = codart.trimmed();
    // Both tests look at the trimmed code, but a code that fails them goes back as it came, blanks
    // included. A 13-digit code therefore prints unchanged.
    if (codice.size() != 12 || !isWholeNumber(codice)) return codart;
    QString dodici = codice;
    return cifra_ean(dodici);
}

void stampaDistributori(Page& page, const TestataDistributori& t, const QList<RigaDistributori>& righe,
                        const std::array<QString, 6>& mew)
{
    page.setScale(650, 450);
    page.setOrientation(Page::Orientation::Landscape);
    // A blank box counts as a zero total; like a text that yields no amount, it leaves the share
    // column empty.
    const std::optional<Currency> totale = mew[0].trimmed().isEmpty() ? Currency() : shownAmount(mew[0]);
    double bottom = testap(page, t);
    // On the first page the rows start at the print position, one line below the heads. After a
    // page break they start right at the heads' bottom, the value testap returns.
    bottom = wholeUnits(page.currentY());
    Currency progressivo;
    int righePagina = 0;
    for (const RigaDistributori& r : righe) {
        ++righePagina;
        const double top = bottom;
        bottom = top + 10;
        progressivo += r.valcop;
        QString quota;
        // The share is that of the running total, not of the single row: with a total of 1000 and
        // rows of 250 and 150, the cells read 25.00 and 40.00. Zero is kept out because the total
        // is the divisor.
        if (totale && !totale->isZero())
            quota = progressivo.mulDiv(100 * Currency::Scale, totale->units()).format(u"##0.00");
        QList<CellaStampa> celle{{10, 120, r.nome.left(20), true},
                                 {120, 160, importo(r.qua, "###,##0")},
                                 {160, 220, importo(r.valcop, "###,##0.00")},
                                 {220, 280, importo(r.valven, "###,##0.00")},
                                 {280, 320, percentuale(r.cosmp)},
                                 {320, 380, importo(r.valcos, "###,##0.00")},
                                 {380, 420, percentuale(r.przpro)},
                                 {420, 480, importo(progressivo, "###,##0.00")},
                                 {480, 520, quota}};
        if (t.perTitolo)
            celle << CellaStampa{520, 580, r.distributore.left(15)} << CellaStampa{580, 632, isbnStampa(r.codart)};
        rigaCelle(page, top, bottom, celle);
        // The page turns right after the 35th row even if no row follows: a list of exactly 35
        // rows gets a second page with only the heads and the totals.
        if (righePagina == kRighePagina) {
            page.newPage();
            bottom = testap(page, t);
            righePagina = 0;
        }
    }
    page.setBold(true);
    // The box texts print as given, without being read as amounts. The columns take them in the
    // order mew 1, 0, 2, 3, 4, 5: copies, cover price, sales, discount, costs, margin.
    rigaCelle(page, bottom, bottom + 10,
              {{10, 120, u"T O T A L I"_s, true},
               {120, 160, mew[1], true},
               {160, 220, mew[0], true},
               {220, 280, mew[2], true},
               {280, 320, mew[3], true},
               {320, 380, mew[4], true},
               {380, 420, mew[5], true},
               {420, 480, QString(), true},
               {480, 520, QString(), true}});
}

QList<RigaEditori> righeEditori(const QList<QVariantMap>& righe)
{
    QList<RigaEditori> out;
    // A NULL and a field missing from the map both end up unset, since QVariantMap::value gives an
    // invalid QVariant for an unknown key.
    const auto opzionale = [](const QVariant& v) {
        return v.isNull() ? std::optional<Currency>() : std::optional<Currency>(currencyFromVariant(v));
    };
    for (const QVariantMap& m : righe) {
        RigaEditori r;
        // The first printed column is filled from desgru in both layouts; desart is printed only
        // in the per-title list.
        r.descrizione = rightTrimmed(m.value(u"desgru"_s).toString());
        r.editore = rightTrimmed(m.value(u"desart"_s).toString());
        r.autore = rightTrimmed(m.value(u"desfor"_s).toString());
        r.qua = opzionale(m.value(u"qua"_s));
        r.valcop = opzionale(m.value(u"valcop"_s));
        r.ricarica = opzionale(m.value(u"ricarica"_s));
        r.valven = opzionale(m.value(u"valven"_s));
        r.cosmp = opzionale(m.value(u"cosmp"_s));
        r.valcos = opzionale(m.value(u"valcos"_s));
        r.przpro = opzionale(m.value(u"przpro"_s));
        out.append(r);
    }
    return out;
}

void stampaEditori(Page& page, const TestataEditori& t, const QList<RigaEditori>& righe,
                   const std::array<QString, 6>& mew)
{
    page.setScale(650, 450);
    page.setOrientation(Page::Orientation::Landscape);
    const auto valore = [](const std::optional<Currency>& c, const char* formato) {
        return c ? c->format(QString::fromLatin1(formato)) : QString();
    };
    // Unlike the distributor print, a total box is read as an amount and written again in the
    // format given; a text that yields no amount leaves the cell blank.
    const auto box = [&mew](int i, const char* formato) {
        const std::optional<Currency> c = shownAmount(mew[i]);
        return c ? c->format(QString::fromLatin1(formato)) : QString();
    };
    // Column edges: name, [publisher], author, copies, cover price, publisher's
    // discount, sales, discount, costs, margin, running total, share.
    const QList<double> bordi = t.perTitolo ? QList<double>{10, 120, 200, 300, 330, 370, 400, 450, 480, 530, 560, 610, 640}
                                            : QList<double>{10, 120, 170, 210, 260, 310, 380, 430, 500, 550, 610, 640};
    const QStringList teste = t.perTitolo
                                  ? QStringList{u"Titolo"_s, u"Editore"_s, u"Autore"_s, u"Q.tà"_s, u"Prz_Cop "_s,
                                                u"Sco_Edi"_s, u"Vendite"_s, u"Sconto"_s, u"Costi"_s, u"Margine"_s,
                                                u"Progressivo"_s, u" % pro."_s}
                                  : QStringList{u"Editore"_s, u"Autore"_s, u"Qua.tà"_s, u"Prz_Cop "_s, u"Sco_Edi"_s,
                                                u"Vendite"_s, u"Sconto"_s, u"Costi"_s, u"Margine"_s,
                                                u"Progressivo"_s, u" % pro."_s};
    // Cell i lies between edges i and i + 1, so there must be one more edge than texts: 13 for the
    // 12 per-title columns, 12 for the 11 per-publisher ones. Edges, heads, rows and totals have
    // to change together when a column is added.
    const auto celle = [&bordi](const QStringList& testi, bool primaBold) {
        QList<CellaStampa> out;
        for (int i = 0; i < testi.size(); ++i) out.append({bordi[i], bordi[i + 1], testi[i], i == 0 && primaBold});
        return out;
    };
    const auto testap = [&] {
        return testata(page, t.oggi, u"FATTURATO  EDITORI"_s, 40, t.dal, t.al, celle(teste, true));
    };
    const std::optional<Currency> totale = mew[0].trimmed().isEmpty() ? Currency() : shownAmount(mew[0]);
    testap();
    double bottom = wholeUnits(page.currentY());
    Currency progressivo;
    for (const RigaEditori& r : righe) {
        const double top = bottom;
        bottom = top + 10;
        // An unset cover price adds nothing, yet its row still shows the running total so far and
        // the share.
        if (r.valcop) progressivo += *r.valcop;
        QString quota;
        if (totale && !totale->isZero())
            quota = progressivo.mulDiv(100 * Currency::Scale, totale->units()).format(u"##0.00");
        QStringList testi;
        if (t.perTitolo)
            testi << r.descrizione.left(25) << r.editore.left(20) << r.autore.left(25);
        else
            testi << r.descrizione.left(20) << r.autore.left(25);
        testi << valore(r.qua, "###,##0") << valore(r.valcop, "###,##0.00") << valore(r.ricarica, "##0.00")
              << valore(r.valven, "###,##0.00") << valore(r.cosmp, "##0.00") << valore(r.valcos, "###,##0.00")
              << valore(r.przpro, "##0.00") << progressivo.format(u"###,##0.00") << quota;
        rigaCelle(page, top, bottom, celle(testi, true));
        // A row whose top reaches 428 ends its page.
        if (top + 2 >= 430) {
            // Rows are 10 units high, so after a row with its top under 428 the next one, or the
            // totals, still ends under 448 on the 450-unit page. With tops at 417, 427 and 437,
            // the row at 437 ends at 447 and turns the page.
            page.newPage();
            bottom = testap();
        }
    }
    page.setBold(true);
    QStringList totali{u"T O T A L I"_s};
    // The per-title layout has one more text column, so it needs one more blank to keep the totals
    // under their heads.
    if (t.perTitolo) totali << u" "_s;
    totali << u" "_s << box(1, "#,###,##0") << box(0, "#,###,##0.00") << QString() << box(2, "#,###,##0.00")
           << box(3, "##0.00") << box(4, "#,###,##0.00") << box(5, "##0.00") << QString() << QString();
    QList<CellaStampa> riga = celle(totali, true);
    // The cell builder makes at most the first cell bold, so the others are set here.
    for (CellaStampa& c : riga) c.bold = true;
    rigaCelle(page, bottom, bottom + 10, riga);
}

} // namespace Reports::Statistiche
