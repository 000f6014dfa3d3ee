// The printed ABC list of purchases: 450 x 650 units, a head on every page,
// 50 rows a page, the totals row below the last row.

#include "reports/statistiche.h"

#include "print/page.h"

using namespace Qt::StringLiterals;

namespace Reports::Statistiche {

namespace {

// A blank kind gives the general heading, while a kind not listed here prints an empty heading
// cell.
QString titoloTesta(const QString& tipo)
{
    if (tipo == u"F"_s) return u"   FATTURATO PER ARTICOLO "_s;
    if (tipo == u"B"_s) return u" TOTALI BOLLE PER ARTICOLO "_s;
    if (tipo == u" "_s) return u"    TOTALI PER ARTICOLO "_s;
    return QString();
}

// A missing amount prints as an empty cell, not as 0.00.
QString due(const std::optional<Currency>& c) { return c ? c->rounded(2).format(u"0.00") : QString(); }

// Unlike `due`, this does not round: it keeps the decimals the amount has and only turns the point
// into a comma.
QString comeRegistrato(const std::optional<Currency>& c) { return c ? c->toPlainText().replace(u'.', u',') : QString(); }

struct Cella {
    double da, a;
    QString testo;
};

// Draws one table row from cells given by their left and right edges. The text starts 2 units
// inside the box, and its length is not checked against the cell's width.
void celle(Page& p, double top, double altezza, const QList<Cella>& cc)
{
    for (const Cella& c : cc) {
        p.box(c.da, top, c.a, top + altezza);
        p.moveTo(c.da + 2, top + 2);
        p.print(c.testo);
    }
}

// The page head; returns the top of the column-title row.
double testap(Page& p, const TestaAbc& t, int& num_pagina)
{
    // The counter belongs to the caller, so the numbering runs on from page to page.
    ++num_pagina;
    p.setPenWidth(3);
    p.moveTo(10, 20);
    p.box(10, 25, 100, 45);
    p.setFontSize(10);
    p.setBold(false);
    p.moveTo(35, 30);
    p.print(t.oggi.toString(u"dd/MM/yyyy"_s) + u"  "_s + QString::number(num_pagina));
    p.setFontName(u"times new roman"_s);
    p.box(100, 25, 300, 45);
    p.setFontSize(12);
    p.setBold(true);
    p.moveTo(120, 30);
    p.print(titoloTesta(t.tipo_doc_stat));
    p.box(300, 25, 450, 45);
    p.setFontSize(10);
    p.moveTo(305, 30);
    p.printLine(t.des_utente.left(25));

    // The next band is placed from the current position, so the last text of the band above has to
    // be written with `printLine`, which moves down a line.
    const double top = p.currentY() + 5;
    p.box(10, top, 200, top + 20);
    p.moveTo(15, top + 5);
    p.print(u"distributori: "_s + u"TUTTI"_s);
    p.box(200, top, 300, top + 20);
    p.moveTo(205, top + 5);
    p.print(u"Gruppi:"_s + t.des_gruppo_sel);
    p.box(300, top, 450, top + 20);
    p.moveTo(305, top + 5);
    p.printLine(t.periodo);
    p.printLine();

    p.setBold(false);
    p.setFontSize(8);
    p.setCurrentX(10);
    const double titoli = p.currentY() + 5;
    p.setBold(true);
    // These edges are repeated in the rows of `stampa`; a column moved here must move there too.
    celle(p, titoli, 15,
          {{10, 50, u"Codice"_s},
           {50, 170, u" Descrizione"_s},
           {170, 200, u"UM"_s},
           {200, 260, u"Costo M.P."_s},
           {260, 320, u"Quantità"_s},
           {320, 380, u"Valore Costo"_s},
           {380, 450, u"Gruppo"_s}});
    p.setBold(false);
    p.setPenWidth(1);
    return titoli;
}

} // namespace

void stampa(Page& p, const TestaAbc& t, const QList<RigaAbc>& righe, const TotaliAbc& totali)
{
    int num_pagina = 0;
    p.setScale(450, 650);
    // The first head is printed before the loop, so an empty list still gives a page with its head
    // and a totals row.
    double titoli = testap(p, t, num_pagina);
    double fondo = titoli + 15;
    int righe_pagina = 0;
    double top = 0;
    for (const RigaAbc& r : righe) {
        // The first row starts 20 units below the titles' top, 5 clear of their 15-unit row, and
        // the others follow every 10. Row 50 thus starts at `titoli` + 510 and ends at `titoli` +
        // 520.
        top = righe_pagina == 0 ? titoli + 20 : top + 10;
        // Set again for each row because `testap` changes the font on a new page.
        p.setFontName(u"TERMINAL"_s);
        p.setFontSize(5);
        p.setBold(false);
        celle(p, top, 10,
              {{10, 50, r.Codice},
               {50, 170, r.Descrizione},
               {170, 200, r.UM},
               {200, 260, due(r.Costo_MP)},
               {260, 320, comeRegistrato(r.Quantita)},
               {320, 380, due(r.Valore_Costo)},
               {380, 450, r.Gruppo}});
        fondo = top + 10;
        // The page changes right after the 50th row, without checking whether another follows. A
        // list of exactly 50 rows therefore prints its totals under the head of page 2, and totals
        // never follow more than 49 rows on a page.
        if (++righe_pagina == 50) {
            p.newPage();
            titoli = testap(p, t, num_pagina);
            fondo = titoli + 15;
            righe_pagina = 0;
        }
    }
    p.box(10, fondo, 450, fondo + 5);
    p.setFontSize(10);
    p.setBold(true);
    const double riga = fondo + 5;
    celle(p, riga, 20,
          {{10, 50, u" Totali "_s},
           {50, 120, u"Q.tà ="_s},
           {120, 250, u"Valore Cos. ="_s},
           {250, 380, u" Valore Ven. ="_s},
           {380, 450, u"Marg.M.="_s}});
    // The two totals are written over the row just drawn, each to the right of its label: 100 lies
    // in the cell from 50 to 120, and 180 in the one from 120 to 250.
    p.moveTo(100, riga + 2);
    p.print(totali.totcow);
    p.moveTo(180, riga + 2);
    p.print(totali.totscw);
    p.setBold(false);
}

} // namespace Reports::Statistiche
