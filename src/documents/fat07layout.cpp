/*
 * Builds the return editor's window once and wires it. The boxes, buttons and line grid are
 * created first, then placed, then hooked, because each hook needs its widget to exist. The hooks
 * hold almost no logic: Enter in a box, a button or a grid row calls a step of Fat07, and the
 * steps share the return held in t_ and the boxes' text. Typed text is tracked in two groups, the
 * header through the grid kit's RecordForm and the line row through riga_, so each can be told
 * unsaved by itself.
 */
#include "documents/fat07.h"

#include "documents/documentview.h"
#include "documents/fattura.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QTableView>
#include <QVBoxLayout>

// The return editor's boxes, buttons, grid and totals panel, and the hooks
// that tie them to the editor's steps in fat07.cpp.

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

// The line view's columns: the first eleven shown at their widths and locked.
LinesSpec linesSpec()
{
    // The widths pair with the columns by position, so a column added among the first eleven of
    // colonneRighe() needs its width inserted at the same place.
    return vistaRighe(colonneRighe(), {300, 1500, 1300, 3400, 700, 900, 800, 600, 300, 400, 900}, 0, 11);
}

} // namespace

void Fat07::build()
{
    // Comes first because the header form h, used for the hooks below, belongs to it.
    doc_ = new DocumentLines(this, linesSpec(), this, u"Grid1"_s, u"reste"_s);
    RecordForm* h = doc_->header();

    // Nine characters keep a typed number inside qint32: 999999999 is below 2147483647.
    numerw = Form::lineBox(this, u"numerw"_s, 9);
    tipnumw = Form::shownBox(this, u"tipnumw"_s);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    tipdocw = Form::shownBox(this, u"tipdocw"_s);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::lineBox(this, u"desedew"_s, 45);
    indisew = Form::shownBox(this, u"indisew"_s);
    codlisw = Form::lineBox(this, u"codlisw"_s, 2);
    deslisw = Form::shownBox(this, u"deslisw"_s);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    codpagw = Form::shownBox(this, u"codpagw"_s);
    despagw = Form::shownBox(this, u"despagw"_s);

    codarw = Form::lineBox(this, u"codarw"_s, 15);
    eanw = Form::lineBox(this, u"eanw"_s, 13);
    descrw = Form::lineBox(this, u"descrw"_s, 45);
    quanw = Form::numberBox(this, u"quanw"_s, 15);
    prezzow = Form::numberBox(this, u"prezzow"_s, 15);
    scow = Form::numberBox(this, u"scow"_s, 6);
    Ivaw = Form::lineBox(this, u"Ivaw"_s, 2);
    umw = Form::lineBox(this, u"umw"_s, 2);
    statow = Form::lineBox(this, u"statow"_s, 1);
    giacew = Form::shownBox(this, u"giacew"_s);
    bnsw = Form::shownBox(this, u"bnsw"_s);

    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);
    Command12 = Form::button(this, u"Command12"_s, u"-"_s, u"Fattura precedente"_s);
    Command11 = Form::button(this, u"Command11"_s, u"+"_s, u"Fattura successiva "_s);
    Command4 = Form::button(this, u"Command4"_s, u"Nuova"_s, u"Nuova Fattura"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Crea Doc"_s,
                            u"Questa procedura crea il documento di resa dall'anagrafica articoli"_s);
    Command8 = Form::button(this, u"Command8"_s, u"Note"_s, u"Inserisce Note"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Annulla"_s, u"Annulla operazione di cancellazione riga"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Cancella riga"_s, u"Cancella riga selezionata"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s, u"Cancella tutta la fattura"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Blocca"_s, u"Blocca/sblocca fattura trasmessa in contabilità"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Stampa"_s, u"Stampa Fattura"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Ricalcola Totali"_s);
    // While the window is being built no line is chosen (riga_sel_ is 0), so there is nothing to
    // cancel or delete yet.
    for (QPushButton* b : {Command7, Command3}) b->setEnabled(false);

    // Totals panel; no decimal comma in the stamp duty.
    PannelloTotali p;
    QWidget* panel = pannelloTotali(this, p, false);
    // p is local and only carries pointers, so the members take them here, before bolliw is hooked
    // further down.
    ivaw = p.ivaw;
    impow = p.impow;
    impsw = p.impsw;
    timplw = p.timplw;
    tsconw = p.tsconw;
    timpw = p.timpw;
    tivaw = p.tivaw;
    totalew = p.totalew;
    totscw = p.totscw;
    quantiw = p.quantiw;
    bolliw = p.bolliw;

    // Header layout.
    auto* top = new QGridLayout;
    // A caption takes the cell named and its box the next one: "Numero" in column 0, numerw in
    // column 1, hence tipnumw in column 2. Moving a caption means moving the plain addWidget cells
    // beside it too.
    Form::place(top, 0, 0, u"Numero"_s, numerw);
    top->addWidget(tipnumw, 0, 2);
    Form::place(top, 1, 0, u"Data"_s, dataw);
    Form::place(top, 2, 0, u"Tipo documento"_s, tipdocw, 2);
    Form::place(top, 0, 3, u"Distrib."_s, codforw);
    Form::place(top, 0, 5, u"Ragione Sociale"_s, desforw, 3);
    Form::place(top, 1, 3, u"Sede "_s, codsedw);
    top->addWidget(desedew, 1, 5, 1, 2);
    top->addWidget(indisew, 1, 7);
    Form::place(top, 2, 3, u"Listino"_s, codlisw);
    top->addWidget(deslisw, 2, 5);
    Form::place(top, 2, 6, u"Trasportatore"_s, codtraw);
    top->addWidget(destraw, 2, 8);
    Form::place(top, 3, 3, u"Tipo  Pagamento"_s, codpagw);
    top->addWidget(despagw, 3, 5);
    // Column 6 is shared by the distributor's name and the site's, so the spare width goes to the
    // longest texts.
    top->setColumnStretch(6, 2);

    auto* rowGrid = new QGridLayout;
    const std::pair<QString, QLineEdit*> cells[] = {{u" Codice"_s, codarw}, {u" Ean"_s, eanw},
                                                    {u" Descrizione Articolo"_s, descrw}, {u" Qua.tà"_s, quanw},
                                                    {u"Prezzo"_s, prezzow}, {u"Sconto"_s, scow},
                                                    {u"Iva"_s, Ivaw},     {u"UM"_s, umw},
                                                    {u"St"_s, statow},    {u" Giac."_s, giacew},
                                                    {u" Ns"_s, bnsw}};
    // The bound must equal the number of cells: a larger one reads past the array, a smaller one
    // leaves boxes out of the layout. The index is also the grid column, which makes column 2 the
    // description stretched below.
    for (int i = 0; i < 11; ++i) Form::placeAbove(rowGrid, 0, i, cells[i].first, cells[i].second);
    rowGrid->setColumnStretch(2, 4);

    auto* v = new QVBoxLayout(this);
    v->addLayout(Form::buttonRow({Command2, Command12, Command11, Command4, Command5, Command8, Command7, Command3,
                                  Command6, Command10, Command9, Command1}));
    v->addLayout(top);
    v->addLayout(rowGrid);
    v->addWidget(doc_->grid(), 1);
    v->addWidget(panel);
    resize(1300, 680);

    // The boxes by the columns the logic names in its refusals.
    h->add(textField(numerw, u"numero"_s));
    h->add(textField(dataw, u"dataor"_s));
    h->add(textField(codforw, u"cliente"_s));
    h->add(textField(codsedw, u"codsede"_s));
    for (QLineEdit* b : {codlisw, codtraw}) h->watch(b);
    // giacew and bnsw are left out because they are display boxes, not typed by the user.
    riga_ = watchChanges({codarw, eanw, descrw, quanw, prezzow, scow, Ivaw, umw, statow});
    // Another title's code: the line's boxes, shown or typed for the one
    // before, go first (asked when typed).
    titolo_ = new LineTitle(this, codarw, {eanw, descrw, quanw, giacew, prezzow, scow, Ivaw, umw}, LineTitle::Manner::Ask);

    // An empty action leaves Enter only the move to the next box, here the date.
    h->onEnter(numerw, [] {}, dataw);
    h->dayMonthDate(dataw);
    h->onEnter(dataw, [this] { confermaData(); });
    h->onEnter(codforw, [this] { confermaDistributore(); });
    h->onEnter(desforw, [] {}, codarw);
    h->onEnter(codsedw, [this] { confermaSede(); });
    h->onEnter(desedew, [] {}, codarw);
    h->onEnter(codlisw, [] {}, codarw);
    // Uses close() so that the button takes the same path as the window frame's own close,
    // closeEvent included.
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // The number is read at the click, not when the hook is made, so it follows the return shown:
    // from 12 this asks for 13 and the next button for 11. The false says the number is not a
    // proposal.
    connect(Command11, &QPushButton::clicked, this, [this] { vai(t_.rif.numero + 1, false); });
    connect(Command12, &QPushButton::clicked, this, [this] { vai(t_.rif.numero - 1, false); });
    connect(Command4, &QPushButton::clicked, this, &Fat07::nuovoNumero);
    // Qt runs the filter installed last first, so eventFilter() sees a key before any filter put
    // on the same box earlier.
    for (QWidget* w : {codforw, desforw, codsedw, codtraw, codarw, eanw, Ivaw}) w->installEventFilter(this);

    // The line row: Enter in its last boxes saves the line.
    h->onEnter(codarw, [this] { codiceArticolo(); });
    h->onEnter(descrw, [] {}, quanw);
    h->onEnter(quanw, [this] { quanw->setText(Documents::Fatture::virgolaDecimale(quanw->text())); }, prezzow);
    h->onEnter(prezzow, [this] {
        // The text is rewritten before carica(), which saves the row from the boxes.
        prezzow->setText(Documents::Fatture::virgolaDecimale(prezzow->text()));
        carica();
    });
    // Enter in any one of these saves the whole row, not just that box.
    for (QLineEdit* b : {Ivaw, umw, scow, statow}) h->onEnter(b, [this] { carica(); });
    // An empty EAN box saves nothing, so Enter passing through it cannot store a line by accident.
    h->onEnter(eanw, [this] {
        if (!eanw->text().isEmpty()) carica();
    });
    h->onEnter(bolliw, [this] { caltot(true); });
    // sort1() takes no index, so it must find the line by itself. When the double click lands on
    // another row, its first press has already changed the current row and run scegliRiga().
    connect(doc_->grid(), &QAbstractItemView::doubleClicked, this, &Fat07::sort1);
    // The hook is on the selection model the grid has now; giving the grid another model would
    // replace it and lose the hook.
    connect(doc_->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The current index turns invalid when the grid loses its rows, and its row()
                // would then be -1.
                if (current.isValid()) scegliRiga(current.row());
            });
    connect(Command8, &QPushButton::clicked, this, &Fat07::nota);
    connect(Command7, &QPushButton::clicked, this, &Fat07::annulla);
    connect(Command3, &QPushButton::clicked, this, &Fat07::cancellaRiga);
    connect(Command6, &QPushButton::clicked, this, &Fat07::elimina);
    connect(Command10, &QPushButton::clicked, this, &Fat07::blocca);
    connect(Command1, &QPushButton::clicked, this, [this] { caltot(true); });
    connect(Command5, &QPushButton::clicked, this, &Fat07::creaDoc);
    connect(Command9, &QPushButton::clicked, this, [this] {
        // The completion works on this return, whatever the working year.
        OpenRequest r;
        r.documento = RifDocumento{t_.cod_tipo_reso, t_.rif.serie, t_.rif.anno, t_.rif.numero, false};
        // The identity travels beside the reference, which is built here from type, series, year
        // and number alone.
        r.values.insert(kIdentitaDocumento, t_.rif.id);
        registry().open(u"bol02d"_s, r);
    });
}
