/*
 * Lays out the delivery-note editor and wires its boxes to the steps that do the work. A helper
 * describes the grid's columns, totals and colouring; build then creates the widgets, arranges
 * them, and registers them as fields of two records, the header of doc_ and the selected row in
 * row_. Enter drives the work from box to box: header boxes run ctrnum, anagr and creot, an
 * article code runs dear, and the later row boxes run caricaRiga. Picking a grid line goes to
 * selezionaRiga instead. The buttons that open other windows pass on the note held in t_, not the
 * text in the boxes.
 */
#include "documents/bol04.h"

#include "core/boxvalues.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

// The delivery-note editor's boxes, frames and grid, and the hooks that tie
// them to the editor's steps in bol04.cpp.

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

namespace {

// Builds the grid's description from colonneRighe(), so the columns and their order come from the
// logic. What is decided here is each column's kind and width, plus the totals and the row colour.
LinesSpec rowsSpec()
{
    LinesSpec spec;
    // The row view, read-only: rows are written one at a time from the frame.
    static const QList<int> widths{400, 1500, 10, 4800, 900, 800, 1200, 900, 900, 1500, 500, 900, 500, 500};
    const QStringList& names = colonneRighe();
    // The index ties a column to its width: widths is matched by position and not by name, so a
    // column inserted or moved in colonneRighe() shifts the widths of those after it.
    for (int i = 0; i < names.size(); ++i) {
        LineColumn c;
        c.column = names[i];
        c.heading = names[i];
        const QString& n = names[i];
        // The kind is chosen by exact column name and the first match wins: "Prezzo" is Money,
        // "bdator" Date, "Q_cons" Whole. A name in none of the lists falls through to Text, so a
        // new numeric column must be added here to be treated as a number.
        c.kind = n == u"Prezzo" || n == u"Totale" || n == u"costof" || n == u"cosmp" || n == u"PrezzoP"
                     ? LineColumn::Money
                 : n == u"bdator" ? LineColumn::Date
                 : n == u"Ns" || n == u"Q_cons" || n == u"Q_fatt" || n == u"anno" || n == u"numero" || n == u"codute"
                         || n == u"commesso" || n == u"imballo"
                     ? LineColumn::Whole
                     : LineColumn::Text;
        // Prices may carry more than two decimals: the pattern asks for at least two and at most
        // four.
        if (c.kind == LineColumn::Money) c.pattern = u"#,###,##0.00##"_s;
        // Twips are 1/1440 inch, so at 96 dpi 1500 is about 100 pixels and the 10 of the third
        // column is less than one. The list has 14 entries; a column from index 14 on gets 900.
        c.widthTwips = i < widths.size() ? widths[i] : 900;
        spec.columns.append(c);
    }
    // The keys are the names given to the five total boxes in build, which are also registered in
    // the header under their object names. Renaming a box means renaming its key here.
    spec.totals = [](const QList<QVariantMap>& rows) {
        // This is the free function of Documents::Ddt, which works on the rows it is given, not
        // the Bol04 member of the same name.
        const Totali t = caltot(rows);
        return QVariantMap{{u"quantiw"_s, Currency::fromWhole(t.quantita).format(u"###,##0")},
                           {u"qfatw"_s, Currency::fromWhole(t.qfatt).format(u"###,##0")},
                           {u"imporw"_s, t.lordo.format(u"#,###,##0.00")},
                           {u"totscw"_s, t.sconto.format(u"###,##0.00")},
                           {u"impnew"_s, t.netto.format(u"#,###,##0.00")}};
    };
    // A line whose bflag2 is exactly "F" is drawn with red; any other value, or a line without
    // that column, keeps the default look.
    spec.look = [](const QVariantMap& line) {
        return line.value(u"bflag2"_s).toString() == u"F" ? LineLook{true, QColor(255, 0, 0)} : LineLook{};
    };
    return spec;
}

} // namespace

// The order matters: doc_ comes first because its header record is used below, Frame7 before the
// boxes it parents, and the widgets before the layouts, fields and Enter hooks that take their
// pointers.
void Bol04::build()
{
    doc_ = new DocumentLines(this, rowsSpec(), this, u"flex1"_s, u"bolte"_s);
    row_ = new RecordForm(this, u"bolmo"_s);
    RecordForm* h = doc_->header();

    tipdocw = Form::shownBox(this, u"tipdocw"_s);
    tipnumw = Form::shownBox(this, u"tipnumw"_s);
    numerw = Form::lineBox(this, u"numerw"_s, 9);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    codpagw = Form::shownBox(this, u"codpagw"_s);
    DBCombo5 = Form::comboBox(this, u"DBCombo5"_s);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::shownBox(this, u"desedew"_s);
    indsedw = Form::shownBox(this, u"indsedw"_s);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    codlisw = Form::lineBox(this, u"codlisw"_s, 2);
    deslisw = Form::shownBox(this, u"deslisw"_s);

    Frame7 = Form::frame(this, u"Riga selezionata"_s);
    Frame7->setObjectName(u"Frame7"_s);
    bnsw = Form::shownBox(Frame7, u"bnsw"_s);
    codarw = Form::lineBox(Frame7, u"codarw"_s, 15);
    descrw = Form::lineBox(Frame7, u"descrw"_s, 100);
    quanw = Form::numberBox(Frame7, u"quanw"_s, 15);
    colliw = Form::numberBox(Frame7, u"colliw"_s, 15);
    lottow = Form::lineBox(Frame7, u"lottow"_s, 15);
    prezzow = Form::numberBox(Frame7, u"prezzow"_s, 15);
    scow = Form::numberBox(Frame7, u"scow"_s, 6);
    ivaw = Form::lineBox(Frame7, u"ivaw"_s, 2);
    umw = Form::lineBox(Frame7, u"umw"_s, 2);
    statow = Form::lineBox(Frame7, u"statow"_s, 1);
    Command3 = Form::button(Frame7, u"Command3"_s, u"Cancella"_s);
    Command7 = Form::button(Frame7, u"Command7"_s, u"Annulla"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Command3, Command7});
    // Sits outside Frame7, in a line of its own under it, yet it belongs to the selected row: it
    // is registered in row_ and cleared with the row's title.
    eanw = Form::lineBox(this, u"eanw"_s, 13);
    auto* rg = new QGridLayout(Frame7);
    Form::placeAbove(rg, 0, 0, u" Ns"_s, bnsw);
    Form::placeAbove(rg, 0, 1, u" Codice"_s, codarw);
    Form::placeAbove(rg, 0, 2, u" Descrizione Articolo"_s, descrw);
    Form::placeAbove(rg, 0, 3, u" Q.Cons."_s, quanw);
    Form::placeAbove(rg, 0, 4, u"Lotto"_s, lottow);
    Form::placeAbove(rg, 0, 5, u"Q.Fatt."_s, colliw);
    Form::placeAbove(rg, 0, 6, u"Prezzo V."_s, prezzow);
    Form::placeAbove(rg, 0, 7, u"Scon."_s, scow);
    Form::placeAbove(rg, 0, 8, u"Iva"_s, ivaw);
    Form::placeAbove(rg, 0, 9, u"UM"_s, umw);
    Form::placeAbove(rg, 0, 10, u"St"_s, statow);
    rg->addWidget(Command3, 1, 11);
    rg->addWidget(Command7, 1, 12);
    // The description is the only column given a stretch here, so it takes the width left over
    // when the window grows.
    rg->setColumnStretch(2, 4);

    quantiw = Form::totalBox(this, u"quantiw"_s);
    qfatw = Form::totalBox(this, u"qfatw"_s);
    imporw = Form::totalBox(this, u"imporw"_s);
    totscw = Form::totalBox(this, u"totscw"_s);
    impnew = Form::totalBox(this, u"impnew"_s);

    Command5 = Form::button(this, u"Command5"_s, u"B/S"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s);
    Command8 = Form::button(this, u"Command8"_s, u"Note"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Fattura"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Invio e-mail"_s);
    Frame4 = Form::frame(this, u"Funzioni"_s, {Command5, Command6, Command8, Command1, Command4, Command2});

    auto* top = new QGridLayout;
    auto* numbers = Form::frame(this, u"Numero e Data documento"_s);
    auto* ng = new QGridLayout(numbers);
    ng->addWidget(tipdocw, 0, 0, 1, 2);
    Form::place(ng, 1, 0, u"Serie"_s, tipnumw);
    Form::place(ng, 2, 0, u"Numero"_s, numerw);
    Form::place(ng, 3, 0, u"Data"_s, dataw);
    auto* customer = Form::frame(this, u"Cliente"_s);
    auto* cg = new QGridLayout(customer);
    cg->addWidget(codcliw, 0, 0);
    cg->addWidget(descliw, 0, 1, 1, 3);
    Form::place(cg, 1, 0, u"Cod.pag."_s, codpagw);
    cg->addWidget(DBCombo5, 1, 2, 1, 2);
    Form::place(cg, 2, 0, u"Listino"_s, codlisw);
    cg->addWidget(deslisw, 2, 2, 1, 2);
    auto* site = Form::frame(this, u"Sede di consegna"_s);
    auto* sg = new QGridLayout(site);
    sg->addWidget(codsedw, 0, 0);
    sg->addWidget(desedew, 0, 1);
    sg->addWidget(indsedw, 1, 0, 1, 2);
    auto* carrier = Form::frame(this, u"Trasportatore"_s, {codtraw, destraw});
    // The number and customer frames span both grid rows, while the delivery site and the carrier
    // share the third column one above the other.
    top->addWidget(numbers, 0, 0, 2, 1);
    top->addWidget(customer, 0, 1, 2, 1);
    top->addWidget(site, 0, 2);
    top->addWidget(carrier, 1, 2);
    top->setColumnStretch(1, 2);

    auto* totals = new QHBoxLayout;
    totals->addWidget(Form::frame(this, u"Quantità"_s, {quantiw, qfatw}));
    totals->addWidget(Form::frame(this, u"Importo"_s, {imporw}));
    totals->addWidget(Form::frame(this, u"Sconto"_s, {totscw}));
    totals->addWidget(Form::frame(this, u"Importo Netto"_s, {impnew}));
    auto* eanRow = new QHBoxLayout;
    eanRow->addWidget(Form::label(this, u"Label20"_s, u" Codice Ean"_s));
    eanRow->addWidget(eanw);
    eanRow->addStretch();

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    // The stretch of 1 gives the grid the spare height; the frames around it keep theirs.
    v->addWidget(doc_->grid(), 1);
    v->addWidget(Frame7);
    v->addLayout(eanRow);
    v->addWidget(Form::frame(this, u"Totali"_s, {}));
    // The totals frame has no variable, so it is fetched as the last item of the layout. This must
    // directly follow the line that adds it: with another widget added in between, the totals
    // would land in that one. Qt also ignores setLayout on a widget that already has a layout, so
    // the frame has to be created without contents.
    v->itemAt(v->count() - 1)->widget()->setLayout(totals);
    v->addWidget(Frame4);
    resize(1300, 690);

    // The header's boxes by the columns the logic names in its refusals.
    h->add(textField(numerw, u"numero"_s));
    h->add(textField(dataw, u"dataor"_s));
    h->add(textField(codcliw, u"cliente"_s));
    h->add(textField(descliw, u"dsccliente"_s));
    h->add(textField(codsedw, u"codsede"_s));
    h->add(textField(codtraw, u"codtra"_s));
    h->add(textField(codlisw, u"codlis"_s));
    for (QLineEdit* b : {quantiw, qfatw, imporw, totscw, impnew}) h->add(shownField(b, b->objectName()));
    // The payment combo is watched without a column name, unlike the text boxes above.
    h->watch(DBCombo5);
    row_->add(textField(codarw, u"codice"_s));
    row_->add(textField(descrw, u"descrizione"_s));
    row_->add(textField(quanw, u"quantita"_s));
    row_->add(textField(colliw, u"colli"_s));
    row_->add(textField(lottow, u"lotto"_s));
    row_->add(textField(prezzow, u"prezzo"_s));
    row_->add(textField(scow, u"sconto"_s));
    row_->add(textField(ivaw, u"iva"_s));
    row_->add(textField(umw, u"unitam"_s));
    row_->add(textField(statow, u"stato"_s));
    row_->add(textField(eanw, u"eanrig"_s));

    // Enter.
    h->setEntryChain({numerw, dataw});
    // ctrnum runs before creot, and the cursor goes on to the customer only when creot returns
    // true; otherwise this hook leaves the focus where it is.
    h->onEnter(dataw, [this] { ctrnum(); if (creot()) codcliw->setFocus(); });
    // The code goes into t_ before anagr and creot run. Text that typedCode cannot turn into a
    // code is stored as 0. The result of creot is not looked at here, so the cursor moves to the
    // description either way.
    h->onEnter(codcliw, [this] {
        t_.cliente = qint32(typedCode(codcliw->text()).value_or(0));
        anagr();
        creot();
        descliw->setFocus();
    });
    h->setEntryChain({descliw, codsedw});
    // Same steps as for the customer, but this is the way from the header into the row, so it
    // opens only when creot returns true.
    h->onEnter(codsedw, [this] {
        t_.codsede = qint16(qint32(typedCode(codsedw->text()).value_or(0)));
        anagr();
        if (creot()) codarw->setFocus();
    });
    h->onEnter(codtraw, [this] { anagr(); }, codcliw);
    h->setEntryChain({codlisw, codarw});
    // Another title's code: the line's boxes, shown or typed for the one
    // before, go first (asked when typed).
    titolo_ = new LineTitle(this, codarw, {eanw, descrw, quanw, colliw, prezzow, scow, ivaw, umw}, LineTitle::Manner::Ask);
    // mayTake comes first because dear works on the row's boxes; a refusal leaves before anything
    // is changed. filled comes after dear and reads the box again, so the title remembered is the
    // code as dear left it.
    row_->onEnter(codarw, [this] {
        if (!titolo_->mayTake()) return;
        dear();
        titolo_->filled(codarw->text());
        lottow->setFocus();
    });
    row_->setEntryChain({descrw, quanw, colliw});
    // After an article code the cursor goes lot, Q.Fatt., price, passing over Q.Cons.; that box is
    // reached by Enter only from the description. Both chains meet in colliw and end at the price.
    row_->setEntryChain({lottow, colliw, prezzow});
    // Enter on the price already runs caricaRiga, so discount and VAT need not be visited. Someone
    // who does go to the discount gets to the VAT box next, and Enter there runs the same step.
    row_->onEnter(prezzow, [this] { caricaRiga(); });
    row_->setEntryChain({scow, ivaw});
    row_->onEnter(ivaw, [this] { caricaRiga(); });
    row_->onEnter(umw, [this] { caricaRiga(); });
    row_->onEnter(statow, [this] { caricaRiga(); });
    row_->onEnter(eanw, [this] {
        // Enter on an empty or blank barcode box does nothing, so passing through it does not
        // start caricaRiga.
        if (!eanw->text().trimmed().isEmpty()) caricaRiga();
    });
    // Qt calls the filter installed last first, so Bol04::eventFilter sees the events of these
    // boxes ahead of filters put on them earlier in build.
    for (QWidget* w : {codcliw, descliw, codsedw, codtraw, codarw, ivaw}) w->installEventFilter(this);

    connect(doc_, &DocumentLines::linePicked, this, &Bol04::selezionaRiga);
    connect(Command3, &QPushButton::clicked, this, &Bol04::cancella);
    connect(Command7, &QPushButton::clicked, this, &Bol04::annulla);
    connect(Command8, &QPushButton::clicked, this, &Bol04::note);
    connect(Command5, &QPushButton::clicked, this, &Bol04::bloccaSblocca);
    connect(Command6, &QPushButton::clicked, this, &Bol04::elimina);
    connect(Command1, &QPushButton::clicked, this, &Bol04::fattura);
    // t_ is read at the click, not when the button is wired, so the window opens on the note
    // loaded at that moment.
    connect(Command2, &QPushButton::clicked, this, [this] {
        // The note's PDF copy by mail, in the note's own series and year.
        OpenRequest r;
        r.documento = RifDocumento{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, t_.rif.numero, false};
        registry().open(u"prt10f"_s, r);
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        OpenRequest r;
        r.documento = RifDocumento{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, t_.rif.numero, false};
        r.values.insert(u"tipo_ddt_pagamento"_s, tipo_ddt_pagamento_);
        // The note's identity travels beside its series, year and number, which the mail button
        // does not do.
        r.values.insert(kIdentitaDocumento, t_.rif.id);
        registry().open(u"bol01a"_s, r);
    });
    // activated fires only when the user picks an entry, not when code sets the index, so filling
    // the combo while loading a note does not run scegliPagamento.
    connect(DBCombo5, &QComboBox::activated, this, &Bol04::scegliPagamento);
}
