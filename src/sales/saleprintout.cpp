/*
 * Draws a counter sale on pages of 450 by 650 units: a heading, column heads, a boxed row for each
 * line and a totals strip after the last one. `stampa` drives the run and has `testap` open each
 * page before its rows, since that sets where they begin. The two share the row position, the row
 * count and the first-row flag. Amounts come ready from the sale; only the copies are summed here.
 */
#include "sales/saleprintout.h"

#include "print/page.h"
#include "sales/salesprints.h"

using namespace Qt::StringLiterals;

namespace Sales {

namespace {

struct Cell {
    double x1, x2;
};

// Left and right edges, used by heads and rows alike so that they line up. Each column starts
// where the one before ends, and `values` and `heads` must keep this order and number.
constexpr Cell kColonne[] = {{10, 50}, {50, 250}, {250, 290}, {290, 310}, {310, 350}, {350, 370}, {370, 410}, {410, 430}};

class SalePrinter {
public:
    SalePrinter(Page& page, const StampaVendita& v) : p_(page), v_(v) {}

    void stampa()
    {
        p_.setScale(450, 650);
        testap(v_.acquistoUsato);
        // Runs over the whole sale, whereas `righe_` restarts on each page.
        qint64 quantita = 0;
        for (const SaleLine& l : v_.righe) {
            // The first row has to clear the heads, which are 15 high: heads from 60 to 75 put it
            // at 80, and the next rows at 90 and 100.
            rowTop_ += first_ ? 20 : 10;
            first_ = false;
            p_.setFontSize(8);
            p_.setBold(false);
            const QString values[] = {l.articoli, l.descrizione, plainAmount(l.prezzo),
                                      plainAmount(Currency::fromDouble(l.sconto)), plainAmount(l.przsco),
                                      QString::number(l.quantita), plainAmount(l.totrig), l.iva};
            for (int c = 0; c < 8; ++c) cell(kColonne[c], rowTop_, rowTop_ + 10, values[c], c == 7);
            ++righe_;
            quantita += l.quantita;
            // The break comes as soon as the page is full, even after the last line, so a sale
            // that exactly fills a page has its totals under the heads of a further one.
            if (righe_ == kRighePaginaVendita) {
                p_.newPage();
                testap(false);
            }
        }
        // Directly under the last row; on a page without rows, 10 below the
        // top of the column heads.
        p_.setFontSize(10);
        p_.setBold(true);
        const double top = rowTop_ + 10, bottom = rowTop_ + 30;
        const struct {
            Cell c;
            QString label, value;
        } totals[] = {{{10, 70}, u" Totali "_s, QString()},
                      {{70, 140}, u"Quantità ="_s, plainAmount(Currency::fromWhole(quantita))},
                      {{140, 240}, u"Importo ="_s, v_.totcow},
                      {{240, 340}, u" Sconto  ="_s, v_.totscw},
                      {{340, 430}, u"Netto ="_s, v_.Txttot}};
        for (const auto& t : totals) {
            p_.box(t.c.x1, top, t.c.x2, bottom);
            p_.moveTo(t.c.x1 + 2, top + 2);
            p_.print(t.label);
            p_.moveTo(t.c.x1 + 50, top + 2);
            // The last box is known by its right edge, so moving that edge means changing this
            // test too.
            if (t.c.x2 == 430)
                p_.printLine(t.value);
            else
                p_.print(t.value);
        }
    }

private:
    void cell(const Cell& c, double top, double bottom, const QString& text, bool endsLine)
    {
        p_.box(c.x1, top, c.x2, bottom);
        p_.moveTo(c.x1 + 2, top + 2);
        if (endsLine)
            p_.printLine(text);
        else
            p_.print(text);
    }

    // The page header and the column heads; the next row is the first of its page.
    void testap(bool acquistoUsato)
    {
        righe_ = 0;
        p_.setPenWidth(3);
        const QString company = v_.des_utente.left(25);
        double y = 20;
        p_.moveTo(10, y);
        p_.box(10, y + 5, 100, y + 25);
        // The date in the page's own face, on every page alike.
        p_.setFontName(QString());
        p_.setFontSize(10);
        p_.setBold(false);
        p_.moveTo(35, y + 10);
        p_.print(v_.oggi.toString(u"dd/MM/yyyy"_s));
        p_.setFontName(u"times new roman"_s);
        p_.box(100, y + 5, 300, y + 25);
        p_.setFontSize(12);
        p_.setBold(true);
        p_.moveTo(115, y + 10);
        p_.print((acquistoUsato ? u" ACQUISTO USATO Nr.  "_s : u" VENDITA Nr.  "_s) + u' ' + v_.numero + u"  Del  "_s
                 + v_.data);
        p_.box(300, y + 5, 430, y + 25);
        p_.setFontSize(10);
        p_.moveTo(305, y + 10);
        p_.printLine(company);

        // The customer boxes hang from where the company's `printLine` left the page, so that call
        // must come first.
        y = wholeUnits(p_.currentY());
        p_.box(10, y + 5, 300, y + 25);
        p_.moveTo(15, y + 10);
        p_.print(u"Cliente : "_s + v_.des_cliente.left(45));
        p_.box(300, y + 5, 430, y + 25);
        p_.moveTo(305, y + 10);
        // Prints no text but ends the customer line, before the position is read again for the
        // heads.
        p_.printLine();

        p_.setBold(false);
        p_.setCurrentX(10);
        p_.setFontSize(8);
        y = wholeUnits(p_.currentY());
        p_.setBold(true);
        static const QString heads[] = {u"Codice"_s,     u" Descrizione"_s, u"Prezzo Cop."_s, u"Sconto"_s,
                                        u"Prezzo Sc."_s, u"Qtà"_s,          u"Importo"_s,     u"Iva"_s};
        for (int c = 0; c < 8; ++c) cell(kColonne[c], y + 5, y + 20, heads[c], c == 7);
        p_.setBold(false);
        p_.setPenWidth(1);
        // The top of the heads, not of a row: `stampa` adds to it before drawing.
        rowTop_ = y + 5;
        first_ = true;
    }

    // Both are references, so the page and the sale must outlive the printer.
    Page& p_;
    const StampaVendita& v_;
    double rowTop_ = 0;
    int righe_ = 0;
    bool first_ = true;
};

} // namespace

void stampaVendita(Page& page, const StampaVendita& v)
{
    SalePrinter(page, v).stampa();
}

} // namespace Sales
