/*
 * Reads the reservations a load has filled and draws them as framed notices, four side by side on
 * a page. avvisiCarico() turns the rows into AvvisoArrivo values; stampaAvvisi() walks them,
 * counting the slots, and avviso() draws one notice at its slot's left edge. Null values stay null
 * on the way, so that they print as nothing rather than as 0.
 */
#include "purchasing/loadnotices.h"

#include "db/query.h"
#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Purchasing::Carichi {

namespace {

constexpr double kTop = 20;       // where the page set-up leaves the pen
constexpr double kHeight = 400;
constexpr double kSlotLeft[4] = {5, 145, 285, 425};
constexpr double kSlotWidth = 140;

// A value printed by itself: plain digits, a decimal comma when it has decimals.
QString semplice(const QVariant& v)
{
    if (v.isNull()) return QString();
    if (v.userType() == QMetaType::QString) return v.toString();
    // Four decimals are written, then the trailing zeros go, and the point too when nothing is
    // left behind it. 12.5 gives "12.5000", then "12,5"; 10 gives "10.0000", then "10", whose own
    // zero stays because the loop stops once the point is gone.
    QString t = QString::number(v.toDouble(), 'f', 4);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.'))) t.chop(1);
    return t.replace(u'.', u',');
}

void testap(Page& page)
{
    page.moveTo(10, kTop);
    page.setFontName(u"courier new"_s);
    page.setFontSize(8);
    page.setBold(false);
}

// The slot must be 0 to 3, as it indexes kSlotLeft. Neighbours share a side: slot 1 runs from 145
// to 285, where slot 2 begins.
void avviso(Page& page, const AvvisoArrivo& a, int slot, QDate oggi)
{
    const double x = kSlotLeft[slot];
    const double y = kTop;
    page.box(x, y, x + kSlotWidth, y + kHeight);
    // Only the first slot cuts the title and the author.
    const auto cut = [slot](const QString& t) { return slot == 0 ? t.left(30) : t; };
    const auto riga = [&](double dy, const QString& text) {
        page.moveTo(x + 2, y + dy);
        page.print(text);
    };
    page.setFontSize(12);
    page.setBold(true);
    riga(2, a.dsccliente.toString());
    page.setFontSize(8);
    page.setBold(false);
    riga(20, u"Data Arrivo:  "_s + oggi.toString(u"dd/MM/yyyy"_s));
    riga(40, cut(a.descrizione));
    riga(60, cut(a.autorev));
    riga(80, a.distribv);
    riga(100, u"Copie arrivate :  "_s + semplice(a.colli));
    riga(120, u"Copie prenotate :  "_s + semplice(a.quantita));
    riga(140, u"Acconto :  "_s + semplice(a.acconto));
}

} // namespace

QList<AvvisoArrivo> avvisiCarico(Database& db, qint16 codute, qint16 anno, qint32 numero)
{
    Query q = run(db,
                  u"SELECT dsccliente, descrizione, autorev, distribv, colli, quantita, acconto FROM prenotazioni "
                  "WHERE codute = :codute AND numor = :numor AND annor = :annor AND bflag1 = 'A' "
                  "ORDER BY bannoc, bnumer, bns"_s,
                  {{u"codute"_s, codute}, {u"numor"_s, numero}, {u"annor"_s, anno}});
    QList<AvvisoArrivo> out;
    while (q.next()) {
        AvvisoArrivo a;
        a.dsccliente = q.value(u"dsccliente"_s);
        a.descrizione = q.text(u"descrizione"_s);
        a.autorev = q.text(u"autorev"_s);
        a.distribv = q.text(u"distribv"_s);
        a.colli = q.value(u"colli"_s);
        a.quantita = q.value(u"quantita"_s);
        const QVariant acconto = q.value(u"acconto"_s);
        // A missing deposit stays null, so its label is printed with no amount.
        a.acconto = acconto.isNull() ? QVariant() : QVariant(currencyFromVariant(acconto).toDouble());
        out.append(a);
    }
    return out;
}

void stampaAvvisi(Page& page, const QList<AvvisoArrivo>& avvisi, QDate oggi)
{
    if (avvisi.isEmpty()) return;
    page.setScale(650, 450);
    page.setOrientation(Page::Orientation::Landscape);
    int slot = 0;
    for (const AvvisoArrivo& a : avvisi) {
        if (slot == 0) testap(page);
        if (!a.dsccliente.isNull()) avviso(page, a, slot, oggi);
        // A blank slot is counted too. With five reservations the fifth is drawn at slot 0 of a
        // second page.
        if (++slot == 4) {
            slot = 0;
            page.newPage();   // made only when a further notice is drawn
        }
    }
}

} // namespace Purchasing::Carichi
