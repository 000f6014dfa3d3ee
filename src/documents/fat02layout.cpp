/*
 * Builds the whole window of the invoice editor in one pass: it creates the widgets, lays them
 * out, registers the boxes with two forms and connects the signals. Boxes that describe the
 * document go to the header form that doc_ hands out, boxes of the line being typed go to a
 * separate row form. Enter then drives the entry, either by moving along a chain or by running one
 * of the editor's steps, while toolbar actions and buttons call such steps directly. The order is
 * fixed by the pointers: a box has to exist before it is placed, registered or connected.
 */
#include "documents/fat02.h"

#include "core/boxvalues.h"
#include "documents/documentview.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

// The invoice editor's menu, toolbar, boxes, grid and totals panel, and the
// hooks that tie them to the editor's steps in fat02.cpp.

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

namespace {

LinesSpec linesSpec()
{
    // The ten widths go by position with the columns of colonneRighe(), so a column added, removed
    // or moved there needs the same change in this list.
    return vistaRighe(colonneRighe(), {400, 1200, 5000, 800, 900, 600, 500, 500, 1200, 600}, 900);
}

} // namespace

void Fat02::build()
{
    // doc_ comes first because its header() is the form that takes the document's boxes further
    // down. row_ is a form of its own, so the line being typed is handled apart from the header.
    doc_ = new DocumentLines(this, linesSpec(), this, u"flex1"_s, u"fatte"_s);
    row_ = new RecordForm(this, u"fatmo"_s);
    RecordForm* h = doc_->header();

    auto* menu = new QMenuBar(this);
    connect(menu->addMenu(u"&File"_s)->addAction(u"Uscita"_s), &QAction::triggered, this, &QWidget::close);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    // "Indietro" and "Avanti" count from the number of the loaded document, not from what is typed
    // in numerw: with 120 loaded they ask vai() for 119 and 121.
    const struct {
        QString key, caption, tip;
        std::function<void()> run;
    } tools[] = {
        {u"usc"_s, u"Uscita"_s, u"Uscita programma"_s, [this] { close(); }},
        {u"not"_s, u"Note"_s, u"Inserimento note in fattura"_s, [this] { note(); }},
        {u"cal"_s, u"Ricalcolo"_s, u"Ricalcolo importi"_s, [this] { caltot(true); }},
        {u"eli"_s, u"Elimina"_s, u"Elimina tutta la fattura"_s, [this] { elimina(); }},
        {u"nuo"_s, u"Nuovo"_s, u"Inserimento Nuovo documento"_s, [this] { nuovoDocumento(); }},
        {u"ind"_s, u"Indietro"_s, u"Numero fattura precedente"_s, [this] { vai(t_.rif.numero - 1); }},
        {u"ava"_s, u"Avanti"_s, u"Numero fattura successivo"_s, [this] { vai(t_.rif.numero + 1); }},
        {u"chi"_s, u"Blocca"_s, u"Sblocca/Blocca fattura"_s, [this] { chiave(); }},
        {u"ema"_s, u"E-mail"_s, u"Invio Pdf fattura per posta elettronica"_s, [this] { inviaPdf(); }},
        {u"con"_s, u"Conferma"_s, u"Conferma e stampa fattura"_s,
         [this] {
             // The header confirmation takes this invoice over, as it stands; the editor closes.
             if (!mayDiscard()) return;
             OpenRequest r;
             // The reference comes from t_, while the customer's number and name are read from the
             // boxes. The closing false passes the document as one that already exists.
             r.documento = RifDocumento{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, t_.rif.numero, false};
             r.values = {{u"cod_cliente"_s, qint32(leadingWhole(codcliw->text()))},
                         {u"des_cliente"_s, descliw->text()},
                         {kIdentitaDocumento, t_.rif.id}};
             // The mark is cleared before close(), so the closing already finds it false. When
             // bol02e does not open, neither call runs and the invoice stays in this editor.
             if (registry().open(u"bol02e"_s, r)) {
                 setCreatedHere(false);
                 close();
             }
         }},
    };
    // The array ends with build(), but connect() stores its own copy of each function, so the
    // actions keep working afterwards.
    for (const auto& t : tools) {
        QAction* a = Toolbar1->addAction(t.caption);
        a->setObjectName(t.key);
        a->setToolTip(t.tip);
        if (t.run)
            connect(a, &QAction::triggered, this, t.run);
        else
            a->setEnabled(false);
    }

    numerw = Form::lineBox(this, u"numerw"_s, 9);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    tipdocw = Form::shownBox(this, u"tipdocw"_s);
    tipnumw = Form::shownBox(this, u"tipnumw"_s);
    Shape1 = Form::label(this, u"Shape1"_s, u"●"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::shownBox(this, u"desedew"_s);
    indisew = Form::shownBox(this, u"indisew"_s);
    locasew = Form::shownBox(this, u"locasew"_s);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    codpagw = Form::shownBox(this, u"codpagw"_s);
    despagw = Form::shownBox(this, u"despagw"_s);

    bnsw = Form::shownBox(this, u"bnsw"_s);
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    codarw->setToolTip(u"Clicca qui e poi premi F3 per ricercare un Articolo"_s);
    descrw = Form::lineBox(this, u"descrw"_s, 50);
    quanw = Form::numberBox(this, u"quanw"_s, 15);
    quanw->setToolTip(u"Per note di credito quantità in negativo..."_s);
    prezzow = Form::numberBox(this, u"prezzow"_s, 15);
    scow = Form::numberBox(this, u"scow"_s, 6);
    Ivaw = Form::lineBox(this, u"Ivaw"_s, 2);
    Ivaw->setToolTip(u"Clicca qui e poi premi F3 per selezionare una Aliquota Iva"_s);
    umw = Form::lineBox(this, u"umw"_s, 2);
    Statow = Form::lineBox(this, u"Statow"_s, 1);
    Statow->setToolTip(u"Immettere V=Vendita,O=Omaggio,S=Sconto Marce"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Conferma"_s, u"Conferma inserimento"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Cancella"_s, u"Cancella riga selezionata"_s);

    PannelloTotali p;
    // p only carries the pointers out of pannelloTotali() and ends with build(), so each one the
    // editor uses later has to be copied to its member here.
    QWidget* panel = pannelloTotali(this, p, true);
    ivaw = p.ivaw;
    divaw = p.divaw;
    impow = p.impow;
    impsw = p.impsw;
    timplw = p.timplw;
    tsconw = p.tsconw;
    timpw = p.timpw;
    tivaw = p.tivaw;
    totalew = p.totalew;
    totscw = p.totscw;
    quantiw = p.quantiw;
    spesew = p.spesew;
    bolliw = p.bolliw;

    // Layout.
    auto* numbers = Form::frame(this, u"Numero e Data Fattura"_s);
    auto* ng = new QGridLayout(numbers);
    Form::place(ng, 0, 0, u"Numero"_s, numerw);
    Form::place(ng, 1, 0, u"Data"_s, dataw);
    auto* type = Form::frame(this, u"Tipo Documento"_s);
    auto* tg = new QGridLayout(type);
    tg->addWidget(tipdocw, 0, 0, 1, 2);
    tg->addWidget(tipnumw, 1, 0);
    tg->addWidget(Shape1, 1, 1);
    auto* party = Form::frame(this, u"Dati Cliente"_s);
    auto* cg = new QHBoxLayout(party);
    cg->addWidget(codcliw, 1);
    cg->addWidget(descliw, 4);
    auto* site = Form::frame(this, u"Sede di consegna"_s);
    auto* sg = new QGridLayout(site);
    sg->addWidget(codsedw, 0, 0);
    sg->addWidget(desedew, 0, 1);
    sg->addWidget(indisew, 1, 0, 1, 2);
    sg->addWidget(locasew, 2, 0, 1, 2);
    auto* carrier = Form::frame(this, u"Trasportatore"_s, {codtraw, destraw});
    auto* terms = Form::frame(this, u"Codice Pagamento"_s, {codpagw, despagw});
    auto* top = new QGridLayout;
    top->addWidget(numbers, 0, 0);
    top->addWidget(type, 1, 0);
    top->addWidget(party, 0, 1);
    top->addWidget(terms, 1, 1);
    // The delivery site has three rows of boxes, so it spans both grid rows. Columns 1 and 2 share
    // the spare width equally, which leaves the number and carrier columns without stretch.
    top->addWidget(site, 0, 2, 2, 1);
    top->addWidget(carrier, 0, 3);
    top->setColumnStretch(1, 2);
    top->setColumnStretch(2, 2);

    auto* rowGrid = new QGridLayout;
    const std::pair<QString, QLineEdit*> cells[] = {{u" Ns"_s, bnsw},       {u" Codice"_s, codarw},
                                                    {u" Descrizione Articolo"_s, descrw}, {u" Qua.tà"_s, quanw},
                                                    {u"Prezzo V."_s, prezzow},  {u"Sconto"_s, scow},
                                                    {u"Iva"_s, Ivaw},           {u"UM"_s, umw},
                                                    {u"St"_s, Statow}};
    // The 9 must match the entries in cells, and the buttons depend on it too: the boxes fill
    // columns 0 to 8, so the buttons follow in 9 and 10. Column 2, the one that stretches, holds
    // the description.
    for (int i = 0; i < 9; ++i) Form::placeAbove(rowGrid, 0, i, cells[i].first, cells[i].second);
    rowGrid->addWidget(Command7, 1, 9);
    rowGrid->addWidget(Command3, 1, 10);
    rowGrid->setColumnStretch(2, 4);

    auto* v = new QVBoxLayout(this);
    v->setMenuBar(menu);
    v->addWidget(Toolbar1);
    v->addLayout(top);
    v->addLayout(rowGrid);
    v->addWidget(doc_->grid(), 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setTextVisible(false);
    // A hidden widget takes no room in the layout, so the totals panel moves down whenever the bar
    // is shown.
    ProgressBar1->hide();
    v->addWidget(ProgressBar1);
    v->addWidget(panel);
    resize(1300, 680);

    // The boxes by the columns the logic names in its refusals.
    h->add(textField(numerw, u"numero"_s));
    h->add(textField(dataw, u"dataor"_s));
    h->add(textField(codcliw, u"cliente"_s));
    h->add(textField(codsedw, u"codsede"_s));
    // bolliw is created by the totals panel, so this line has to stay below the copying of p,
    // although the box belongs to the header form.
    h->add(textField(bolliw, u"bolli"_s));
    row_->add(textField(codarw, u"codice"_s));
    row_->add(textField(descrw, u"descrizione"_s));
    row_->add(textField(quanw, u"quantita"_s));
    row_->add(textField(prezzow, u"prezzo"_s));
    row_->add(textField(scow, u"sconto"_s));
    row_->add(textField(Ivaw, u"iva"_s));
    row_->add(textField(umw, u"unitam"_s));
    row_->add(textField(Statow, u"stato"_s));

    // Enter.
    h->setEntryChain({numerw, dataw});
    h->onEnter(dataw, [this] { confermaData(); });
    h->onEnter(codcliw, [this] { confermaCliente(); });
    h->onEnter(descliw, [this] { codarw->setFocus(); });
    h->onEnter(codsedw, [this] { confermaSede(); });
    h->onEnter(bolliw, [this] { caltot(true); });
    // Another title's code: the line's boxes, shown or typed for the one
    // before, go first (asked when typed).
    titolo_ = new LineTitle(this, codarw, {descrw, quanw, prezzow, scow, Ivaw, umw}, LineTitle::Manner::Ask);
    // When mayTake() says no, the step ends before cod_articolo_ changes. A code that begins with
    // a space skips the lookup in dear() but still reaches filled() and the quantity. filled()
    // reads the box again after dear(), so it gets the code as it stands by then.
    row_->onEnter(codarw, [this] {
        if (!titolo_->mayTake()) return;
        cod_articolo_ = codarw->text();
        if (!cod_articolo_.startsWith(u' ')) dear();
        titolo_->filled(codarw->text());
        quanw->setFocus();
    });
    row_->setEntryChain({descrw, quanw});
    // Quantity and price have handlers of their own, not just places in a chain, because their
    // text is rewritten by virgolaDecimale() before the focus moves on.
    row_->onEnter(quanw, [this] { quanw->setText(virgolaDecimale(quanw->text())); prezzow->setFocus(); });
    row_->onEnter(prezzow, [this] { prezzow->setText(virgolaDecimale(prezzow->text())); scow->setFocus(); });
    row_->setEntryChain({scow, Ivaw, umw, Statow, Command7});
    // setText() does not emit textEdited, so putting the capital back does not call this handler
    // again.
    connect(Statow, &QLineEdit::textEdited, this, [this](const QString& s) {
        if (s != s.toUpper()) Statow->setText(s.toUpper());
    });
    // textEdited fires for the user's typing only; a date set by the program does not run
    // dataCambiata().
    connect(dataw, &QLineEdit::textEdited, this, &Fat02::dataCambiata);
    connect(Command7, &QPushButton::clicked, this, &Fat02::caricaRiga);
    Command3->setEnabled(false);
    connect(Command3, &QPushButton::clicked, this, &Fat02::cancella);
    connect(doc_, &DocumentLines::linePicked, this, &Fat02::selezionaRiga);
    // The window sees the events of these boxes before the boxes do, so its eventFilter() can act
    // on a key or a double click first.
    for (QWidget* w : {codcliw, descliw, codsedw, codtraw, codarw, Ivaw}) w->installEventFilter(this);
}
