/*
 * Gives the document editors their line grid columns, their totals panel and the passage between
 * boxes and data. `vistaRighe` derives each column from its name alone, and `pannelloTotali` names
 * the boxes that `mostraCaselle` later fills by name. `leggiRiga` goes the other way, from the
 * line row's boxes to a line to save.
 */
#include "documents/documentview.h"

#include "ui/formkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

LinesSpec vistaRighe(const QStringList& names, const QList<int>& widths, int otherWidth, int lockedColumns)
{
    // Names match exactly, case included: "Totale" is money, while "totale" would fall through to
    // text, as does a name found in neither list nor equal to "bdator".
    static const QStringList money{u"Prezzo"_s, u"PrezzoP"_s, u"Totale"_s, u"costof"_s, u"cosmp"_s};
    static const QStringList whole{u"Ns"_s,    u"Quantita"_s, u"anno"_s,  u"numero"_s, u"codute"_s,
                                   u"colli"_s, u"commesso"_s, u"numbo"_s, u"annobo"_s, u"bnsbo"_s};
    LinesSpec spec;
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        LineColumn c;
        c.column = n;
        c.heading = n;
        c.kind = money.contains(n) ? LineColumn::Money
                 : n == u"bdator"  ? LineColumn::Date
                 : whole.contains(n) ? LineColumn::Whole
                                     : LineColumn::Text;
        if (c.kind == LineColumn::Money) c.pattern = u"#,###,##0.00##"_s;
        // With `lockedColumns` 3, columns 0 to 2 are locked and editing starts at column 3; 0
        // opens every column and a negative value none.
        c.editable = lockedColumns >= 0 && i >= lockedColumns;
        c.widthTwips = i < widths.size() ? widths[i] : otherWidth;
        spec.columns.append(c);
    }
    return spec;
}

void mostraCaselle(QWidget* window, const QVariantMap& boxes)
{
    // The search goes down through nested panels but finds line edits only. An empty value clears
    // its box, and `setText` raises `textChanged` but not `textEdited`.
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        if (auto* b = window->findChild<QLineEdit*>(it.key())) b->setText(it.value().toString());
}

QWidget* pannelloTotali(QWidget* parent, PannelloTotali& p, bool virgola)
{
    auto* panel = Form::frame(parent, QString());
    auto* pg = new QGridLayout(panel);
    pg->addWidget(Form::label(panel, u"Label30"_s, u"Iva"_s), 0, 0);
    pg->addWidget(Form::label(panel, u"Label31"_s, u"Descrizione"_s), 0, 1);
    pg->addWidget(Form::label(panel, u"Label32"_s, u"  Imponibile"_s), 0, 2);
    pg->addWidget(Form::label(panel, u"Label33"_s, u"  Imposta"_s), 0, 3);
    // Grid row 0 holds the headings, so VAT row `i` lies on row i + 1. The digit's place differs
    // by box: the first row has "iva1w", "impo1w" and "imps1w", but "divaw1".
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        p.ivaw[i] = Form::totalBox(panel, u"iva"_s + n + u"w"_s);
        p.divaw[i] = Form::totalBox(panel, u"divaw"_s + n);
        p.impow[i] = Form::totalBox(panel, u"impo"_s + n + u"w"_s);
        p.impsw[i] = Form::totalBox(panel, u"imps"_s + n + u"w"_s);
        pg->addWidget(p.ivaw[i], i + 1, 0);
        pg->addWidget(p.divaw[i], i + 1, 1);
        pg->addWidget(p.impow[i], i + 1, 2);
        pg->addWidget(p.impsw[i], i + 1, 3);
    }
    p.timplw = Form::totalBox(panel, u"timplw"_s);
    p.tsconw = Form::totalBox(panel, u"tsconw"_s);
    p.timpw = Form::totalBox(panel, u"timpw"_s);
    p.tivaw = Form::totalBox(panel, u"tivaw"_s);
    p.totalew = Form::totalBox(panel, u"totalew"_s);
    p.totscw = Form::totalBox(panel, u"totscw"_s);
    p.quantiw = Form::totalBox(panel, u"quantiw"_s);
    p.spesew = Form::totalBox(panel, u"spesew"_s);
    p.bolliw = virgola ? Form::numberBox(panel, u"bolliw"_s, 15) : Form::lineBox(panel, u"bolliw"_s, 15);
    const std::pair<QString, QLineEdit*> sums[] = {{u"Imponibile "_s, p.timplw}, {u"Sconti"_s, p.tsconw},
                                                   {u"Imponibile netto"_s, p.timpw}, {u"Totale imposta"_s, p.tivaw},
                                                   {u"Totale Fattura"_s, p.totalew}, {u"Omaggi"_s, p.totscw},
                                                   {u" Quantità"_s, p.quantiw}, {u"Trasporto"_s, p.spesew},
                                                   {u"Bolli"_s, p.bolliw}};
    // Five sums go down from column 4 and the other four from column 6, all starting on row 1.
    // "Trasporto", at i = 7, lands on row 3, column 6. The 9 must follow the length of `sums`.
    for (int i = 0; i < 9; ++i) Form::place(pg, i % 5 + 1, 4 + (i / 5) * 2, sums[i].first, sums[i].second);
    return panel;
}

// The box texts are taken as typed, with no conversion or check here. Every pointer in `c` must be
// set, since each is read without a test.
Documents::Fatture::Riga leggiRiga(const CaselleRiga& c, qint32 riga_sel, qint64 riga_id, const QString& tipo_riga,
                                   const QString& cod_articolo, const QString& cod_ean)
{
    Documents::Fatture::Riga r;
    r.riga_sel = riga_sel;
    r.id = riga_id;
    r.tipo_riga = tipo_riga;
    r.cod_articolo = cod_articolo;
    r.cod_ean = cod_ean;
    r.descrizione = c.descrw->text();
    r.quantita = c.quanw->text();
    r.prezzo = c.prezzow->text();
    r.sconto = c.scow->text();
    r.iva = c.Ivaw->text();
    r.unitam = c.umw->text();
    r.stato = c.Statow->text();
    return r;
}
