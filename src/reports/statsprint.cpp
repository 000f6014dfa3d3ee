#include "reports/statsprint.h"

#include "core/boxvalues.h"
#include "core/codes.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Statistiche {

namespace {

constexpr int kRighePagina = 35;

QString importo(const Currency& c, const char* formato)
{
    return c.format(QString::fromLatin1(formato));
}

QString percentuale(const std::optional<Currency>& c)
{
    return c ? c->format(u"##0.00") : QString();
}

// Date and title, the period, the column heads; the print position is left
// one line below the heads, the heads' bottom returned.
double testap(Page& page, const TestataDistributori& t)
{
    page.moveTo(10, 20);
    page.setFontName(u"Courier New"_s);
    page.setFontSize(10);
    page.setBold(false);
    page.print(t.oggi.toString(u"dd/MM/yyyy"_s));
    page.setFontSize(14);
    page.setBold(true);
    page.printLine(QString(20, u' ') + u"FATTURATO  DISTRIBUTORI"_s);
    page.setFontSize(10);
    page.printLine(QString(45, u' ') + u"Dal "_s + t.dal + u" Al  "_s + t.al);
    page.setBold(false);
    page.printLine();
    page.setCurrentX(10);
    page.setFontSize(8);
    const double y = wholeUnits(page.currentY());
    page.setPenWidth(3);
    QList<CellaStampa> teste{{10, 120, t.perTitolo ? u"Titolo"_s : u"Distributore"_s, true},
                             {120, 160, u"Qua.tà"_s, true},
                             {160, 220, u"Prz_Cop "_s, true},
                             {220, 280, u"Vendite"_s, true},
                             {280, 320, u"Sconto"_s, true},
                             {320, 380, u"Costi"_s, true},
                             {380, 420, u"Margine"_s, true},
                             {420, 480, u"Progressivo"_s, true},
                             {480, 520, u" % pro."_s, true}};
    if (t.perTitolo) teste << CellaStampa{520, 580, u"Distributore"_s, true} << CellaStampa{580, 632, u"ISBN"_s, true};
    rigaCelle(page, y + 5, y + 20, teste);
    page.setCurrentY(y + 20);
    page.setCurrentX(0);
    page.printLine();
    page.setBold(false);
    page.setPenWidth(1);
    return y + 20;
}

} // namespace

void rigaCelle(Page& page, double top, double bottom, const QList<CellaStampa>& celle)
{
    const bool bold = page.font().bold;
    for (const CellaStampa& c : celle) {
        page.box(c.left, top, c.right, bottom);
        page.setBold(c.bold);
        page.moveTo(c.left + 2, top + 2);
        page.print(c.text);
    }
    page.setBold(bold);
}

QList<RigaDistributori> righeDistributori(Database& db, const QString& postazione, bool perTitolo)
{
    QList<RigaDistributori> out;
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
        if (!q.isNull(u"cosmp"_s)) r.cosmp = q.currency(u"cosmp"_s);
        if (!q.isNull(u"przpro"_s)) r.przpro = q.currency(u"przpro"_s);
        out.append(r);
    }
    return out;
}

QString isbnStampa(const QString& codart)
{
    const QString codice = codart.trimmed();
    if (codice.size() != 12 || !isWholeNumber(codice)) return codart;
    QString dodici = codice;
    return cifra_ean(dodici);
}

void stampaDistributori(Page& page, const TestataDistributori& t, const QList<RigaDistributori>& righe,
                        const std::array<QString, 6>& mew)
{
    page.setScale(650, 450);
    page.setOrientation(Page::Orientation::Landscape);
    const std::optional<Currency> totale = typedAmountOrZero(mew[0]);
    double bottom = testap(page, t);
    bottom = wholeUnits(page.currentY());
    Currency progressivo;
    int righePagina = 0;
    for (const RigaDistributori& r : righe) {
        ++righePagina;
        const double top = bottom;
        bottom = top + 10;
        progressivo += r.valcop;
        QString quota;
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
        if (righePagina == kRighePagina) {
            page.newPage();
            bottom = testap(page, t);
            righePagina = 0;
        }
    }
    page.setBold(true);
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

} // namespace Statistiche
