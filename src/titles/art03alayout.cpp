// The smaller title editor's layout: frame "Testo", the tabs "Generale",
// "Movimenti" and "Altro", and its buttons. Hooks: art03a.cpp.

#include "titles/art03a.h"

#include "common/titlecode.h"
#include "titles/art03bstyle.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/recordform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles::Art03bStyle;

// Creates the widgets and then wires the entry keys. The order matters: shown_ and the loops over
// the line boxes find only children that already exist, so a new box has to be created above them.
// Object names are more than labels: mostra() and vedo_tutto() find boxes, labels and grids by
// them, so renaming one here without changing the lists there leaves it unfilled.
void Art03a::build()
{
    auto* testo = Form::frame(this, u"Testo"_s);
    codarw = Form::lineBox(testo, u"codarw"_s, kTitleCodeLength);
    desarw = Form::lineBox(testo, u"desarw"_s, 100);
    artfow = Form::lineBox(testo, u"artfow"_s, 20);
    auto* tg = new QGridLayout(testo);
    Form::place(tg, 0, 0, u"Codice"_s, codarw);
    Form::place(tg, 0, 2, u"Codice Editore"_s, artfow);
    Form::place(tg, 1, 0, u"Titolo"_s, desarw, 3);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    auto* generale = new QWidget;
    auto* movimenti = new QWidget;
    auto* altro = new QWidget;
    SSTab1->addTab(generale, u"Generale"_s);
    SSTab1->addTab(movimenti, u"Movimenti"_s);
    SSTab1->addTab(altro, u"Altro"_s);

    // --- "Generale" ---
    auto* gl = new QGridLayout(generale);
    auto* dati = new QWidget(generale);
    autorew = Form::lineBox(dati, u"autorew"_s, 50);
    editorew = Form::lineBox(dati, u"editorew"_s, 50);
    settorew = Form::lineBox(dati, u"settorew"_s, 50);
    distribw = Form::lineBox(dati, u"distribw"_s, 35);
    collanaw = Form::lineBox(dati, u"collanaw"_s, 35);
    ncollanaw = Form::lineBox(dati, u"ncollanaw"_s, 5);
    scominw = Form::lineBox(dati, u"scominw"_s, 8);
    auto* dg = new QGridLayout(dati);
    dg->setContentsMargins(0, 0, 0, 0);
    Form::place(dg, 0, 0, u"Autore"_s, autorew);
    Form::place(dg, 0, 2, u"Editore"_s, editorew);
    Form::place(dg, 1, 0, u"Settore"_s, settorew);
    Form::place(dg, 1, 2, u"Distrib."_s, distribw);
    Form::place(dg, 2, 0, u"Collana"_s, collanaw);
    Form::place(dg, 2, 2, u"N° Collana"_s, ncollanaw);
    Form::place(dg, 2, 4, u"Scorta Minima"_s, scominw);
    gl->addWidget(dati, 0, 0, 1, 2);

    auto* vendita = Form::frame(generale, u" Prezzo  di Vendita"_s);
    przcow = Form::lineBox(vendita, u"przcow"_s, 12);
    scontow = Form::lineBox(vendita, u"scontow"_s, 8);
    przpuw = Form::lineBox(vendita, u"przpuw"_s, 12);
    auto* vg = new QGridLayout(vendita);
    Form::placeAbove(vg, 0, 0, u"Prz. Copertina"_s, przcow);
    Form::placeAbove(vg, 0, 1, u"Sconto"_s, scontow);
    Form::placeAbove(vg, 0, 2, u"Prezzo al Pub."_s, przpuw);
    gl->addWidget(vendita, 1, 0);

    auto* quantita = Form::frame(generale, u"Quantità Movimentate"_s);
    auto* qg = new QGridLayout(quantita);
    // Holds the addresses of the member pointers, so that the loop below can create each box and
    // store it in its member. The order of the entries is the order on screen.
    const QList<QPair<QLineEdit**, QPair<QString, QString>>> counters{
        {&qinvw, {u"qinvw"_s, u"Inventariate"_s}}, {&qacqw, {u"qacqw"_s, u"Acquistate"_s}},
        {&qvenw, {u"qvenw"_s, u"Vendute"_s}},      {&qgiaw, {u"qgiaw"_s, u"Giacenza"_s}},
        {&valgiaw, {u"valgiaw"_s, u"Valore Giac."_s}}, {&qresw, {u"qresw"_s, u"Rese"_s}},
        {&qtraw, {u"qtraw"_s, u"Trasferite"_s}},   {&qordw, {u"qordw"_s, u"Ordinate"_s}},
        {&prenow, {u"prenow"_s, u"Prenotati"_s}},  {&variaw, {u"variaw"_s, u"Variazioni Inventariali"_s}},
    };
    for (int i = 0; i < counters.size(); ++i) {
        *counters.at(i).first = Form::lineBox(quantita, counters.at(i).second.first, 10);
        // Five counters to a row, with two grid rows set aside for each, as the caption sits above
        // the box. Entry 7, qordw, goes to grid row (7 / 5) * 2 = 2 and column 7 % 5 = 2.
        Form::placeAbove(qg, (i / 5) * 2, i % 5, counters.at(i).second.second, *counters.at(i).first);
    }
    gl->addWidget(quantita, 1, 1);

    auto* vendite12 = Form::frame(generale, u"Vendite 12 mesi"_s);
    auto* mg = new QGridLayout(vendite12);
    for (int m = 0; m < 12; ++m) {
        auto* value = new QLabel(vendite12);
        value->setObjectName(u"mes%1"_s.arg(m));
        value->setAlignment(Qt::AlignCenter);
        value->setMinimumWidth(36);
        // Appended in calendar order, because the position is the month: carica() paints the entry
        // at today's month minus 1, and mostra() and campiDaSalvare() pair entry m with field
        // q(m+1).
        mes.append(value);
        Form::placeAbove(mg, 0, m, kMesi.at(m), value);
    }
    Label43 = Form::label(vendite12, u"Label43"_s, QString());
    mg->addWidget(Label43, 2, 0, 1, 12);
    gl->addWidget(vendite12, 2, 0, 1, 2);

    auto* ultimi = new QWidget(generale);
    auto* ul = new QHBoxLayout(ultimi);
    ul->setContentsMargins(0, 0, 0, 0);
    // Builds a frame with two captioned labels side by side. The label parameters are references
    // to the members, which are set here, and the object names passed along are those mostra()
    // looks for.
    const auto pair = [ultimi](const QString& caption, const QString& c1, QLabel*& l1, const QString& n1,
                                const QString& c2, QLabel*& l2, const QString& n2) {
        auto* f = Form::frame(ultimi, caption);
        auto* g = new QGridLayout(f);
        l1 = Form::label(f, n1, QString());
        l2 = Form::label(f, n2, QString());
        Form::placeAbove(g, 0, 0, c1, l1);
        Form::placeAbove(g, 0, 1, c2, l2);
        return f;
    };
    ul->addWidget(pair(u"CARICO"_s, u"Primo"_s, Label53, u"Label53"_s, u"Ultimo"_s, Label54, u"Label54"_s));
    ul->addWidget(pair(u"VENDITA"_s, u"Resa"_s, Label52, u"Label52"_s, u"Del  giorno"_s, Label60, u"Label60"_s));
    auto* ordine = pair(u"ORDINE"_s, u"Situazione"_s, Label2, u"Label2"_s, u"Ultimo"_s, Label51, u"Label51"_s);
    qtariow = Form::lineBox(ordine, u"qtariow"_s, 8);
    qtatrew = Form::lineBox(ordine, u"qtatrew"_s, 8);
    // The cast holds because pair() gives its frame a QGridLayout. The two labels take columns 0
    // and 1, so the order boxes continue at 2 and 3.
    auto* og = static_cast<QGridLayout*>(ordine->layout());
    Form::placeAbove(og, 0, 2, u"Prop. d'ordine"_s, qtariow);
    Form::placeAbove(og, 0, 3, u"+"_s, qtatrew);
    ul->addWidget(ordine);
    Command4 = Form::button(ultimi, u"Command4"_s, u"Prenotazione"_s);
    ul->addWidget(Command4);
    gl->addWidget(ultimi, 3, 0, 1, 2);

    // --- "Movimenti" ---
    auto* ml = new QGridLayout(movimenti);
    // Builds a framed grid and stores it in the member passed by reference. The name has to be the
    // one the movement lists carry, as vedo_tutto() looks the grid up by it. The frame is returned
    // with its vertical layout in place, which the reservations frame uses to add its button under
    // the grid.
    const auto list = [movimenti](const QString& caption, const QString& name, QTableView*& grid) {
        auto* f = Form::frame(movimenti, caption, {}, Qt::Vertical);
        grid = Form::readOnlyGrid(f, name);
        auto* l = new QVBoxLayout(f);
        l->addWidget(grid);
        return f;
    };
    ml->addWidget(list(u"Carichi"_s, u"carichi"_s, carichi), 0, 0);
    ml->addWidget(list(u"Vendite"_s, u"vendite"_s, vendite), 0, 1);
    ml->addWidget(list(u"Ordini in corso "_s, u"fordini"_s, fordini), 1, 0);
    ml->addWidget(list(u"Variazioni Inventariali"_s, u"inve"_s, inve), 1, 1);
    Frame11 = list(u"Prenotazioni Clienti"_s, u"flex1"_s, flex1);
    Frame11->setObjectName(u"Frame11"_s);
    Command3 = Form::button(Frame11, u"Command3"_s, u"Inserimento nuova prenotazione"_s);
    Frame11->layout()->addWidget(Command3);
    ml->addWidget(Frame11, 2, 0, 1, 2);

    // --- "Altro" ---
    auto* al = new QGridLayout(altro);
    // Created without items: carica() fills it from the VAT table at each load.
    DBCombo4 = Form::comboBox(altro, u"DBCombo4"_s, false);
    auto* iva = new QWidget(altro);
    auto* ig = new QGridLayout(iva);
    Form::place(ig, 0, 0, u"Iva"_s, DBCombo4);
    al->addWidget(iva, 0, 0);
    auto* costo = Form::frame(altro, u"Costo Acquisto"_s);
    auto* cg = new QGridLayout(costo);
    // Same scheme as the counters: the loop creates each box through the address of its member.
    // All of them share one row, so the position in the list is the column.
    const QList<QPair<QLineEdit**, QPair<QString, QString>>> costs{
        {&cosbaw, {u"cosbaw"_s, u"Prezzo Copertina"_s}}, {&sco1w, {u"sco1w"_s, u"1° Sconto"_s}},
        {&sco2w, {u"sco2w"_s, u"2° Sconto"_s}},          {&sco3w, {u"sco3w"_s, u"3° Sconto"_s}},
        {&smw, {u"smw"_s, u"Sconto M."_s}},              {&addizw, {u"addizw"_s, u"Addizion."_s}},
        {&cosfiw, {u"cosfiw"_s, u"Costo Finito"_s}},
    };
    for (int i = 0; i < costs.size(); ++i) {
        *costs.at(i).first = Form::lineBox(costo, costs.at(i).second.first, 12);
        Form::placeAbove(cg, 0, i, costs.at(i).second.second, *costs.at(i).first);
    }
    smw->setToolTip(u"Inserire SM=Sconto Merci,OM=Omaggio , XX+Y es: 10+1"_s);
    addizw->setToolTip(u"Costo aggiuntivo (es: trasporto)"_s);
    al->addWidget(costo, 1, 0);
    auto* medi = Form::frame(altro, u"Costi M.P."_s);
    cosmpw = Form::lineBox(medi, u"cosmpw"_s, 12);
    dtcmpw = Form::lineBox(medi, u"dtcmpw"_s, 10);
    cosmppw = Form::lineBox(medi, u"cosmppw"_s, 12);
    dtcmppw = Form::lineBox(medi, u"dtcmppw"_s, 10);
    cosmppw->setToolTip(u"Ultimo Costo Medio Ponderato Periodico"_s);
    auto* pg = new QGridLayout(medi);
    Form::placeAbove(pg, 0, 0, u"Ultimo C.M.P."_s, cosmpw);
    Form::placeAbove(pg, 0, 1, u"Data aggiornamento"_s, dtcmpw);
    Form::placeAbove(pg, 0, 2, u"Ultimo C.M.P.P."_s, cosmppw);
    Form::placeAbove(pg, 0, 3, u"Data di Calcolo"_s, dtcmppw);
    al->addWidget(medi, 2, 0);
    auto* punti = Form::frame(altro, u" Punti Vendita"_s, {}, Qt::Vertical);
    DBGrid1 = Form::readOnlyGrid(punti, u"DBGrid1"_s);
    (new QVBoxLayout(punti))->addWidget(DBGrid1);
    al->addWidget(punti, 3, 0);

    // --- Buttons ---
    Command1 = Form::button(this, u"Command1"_s, u"<"_s, u"Precedente"_s);
    Command7 = Form::button(this, u"Command7"_s, u">"_s, u"Successivo"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Salva"_s);
    Command5 = Form::button(this, u"Command5"_s, u"="_s, u"Calcola"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s, u"Elimina Articolo"_s);
    Cmdann = Form::button(this, u"Cmdann"_s, u"Esci"_s);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(testo);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(Form::buttonRow({Command1, Command7, Command2, Command5, Command6, Cmdann}));
    // Opens on "Movimenti". A page set from code does not emit tabBarClicked, so this reads no
    // list; the reading waits for a click on a tab.
    SSTab1->setCurrentIndex(1);
    resize(1000, 690);

    // Boxes neither loaded nor stored: shown only, so nothing typed there is lost.
    for (QLineEdit* b : {collanaw, ncollanaw, scominw, valgiaw, qtraw, qordw, dtcmppw, cosmppw}) b->setReadOnly(true);

    // Indexes the line boxes by object name, which is how mostra() reaches them. It runs after the
    // last box is created, since a box missing here would be neither found as a line box nor
    // filled.
    for (QLineEdit* e : findChildren<QLineEdit*>()) shown_.insert(e->objectName(), e);

    form_ = new RecordForm(this);
    // Enter walks along these chains. They break after editorew and distribw because key() decides
    // there: an empty box opens its picker, a filled one sends the focus to settorew or collanaw,
    // where the next chain begins.
    form_->setEntryChain({codarw, desarw, autorew, editorew});
    form_->setEntryChain({settorew, distribw});
    form_->setEntryChain({collanaw, ncollanaw, przcow});
    // Ties a box to the figures worked out on Enter and to the box that follows; a null next names
    // none. The purchase cost is one run, from cosbaw through the discounts and the additional
    // cost to cosfiw, with calcola at each step. The two sale boxes use calprz instead.
    struct Run {
        QLineEdit* box;
        void (Art03a::*procedure)();
        QWidget* next;
    };
    const Run runs[] = {
        {przcow, &Art03a::calprz, scontow}, {scontow, &Art03a::calprz, nullptr}, {przpuw, &Art03a::calcola, nullptr},
        {cosbaw, &Art03a::calcola, sco1w},  {sco1w, &Art03a::calcola, sco2w},    {sco2w, &Art03a::calcola, sco3w},
        {sco3w, &Art03a::calcola, smw},     {smw, &Art03a::calcola, addizw},     {addizw, &Art03a::calcola, cosfiw},
        {cosfiw, &Art03a::calcola, nullptr},
    };
    // The procedure's pointer is copied into the handler, because the table is local to build()
    // and is gone by the time Enter is pressed.
    for (const Run& r : runs) form_->onEnter(r.box, [this, p = r.procedure] { (this->*p)(); }, r.next);
    // Enter in this box saves the title and, when that succeeds, closes the window.
    form_->onEnter(qtatrew, [this] { aggart(); });
    // Enter on the reorder quantity also saves and closes, and then goes on to the order, which a
    // plain save does not do.
    form_->onEnter(qtariow, [this] { confermaProposta(); });
    form_->onEnter(variaw, [this] { creo_varia(); });
    watchTitle({variaw});

    // No "." turned into "," in this window's boxes.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        EntryManners::setDecimal(e, false);
        // Brings the boxes' key presses and clicks to eventFilter(). Qt calls the filter installed
        // last first, so this one sees an event ahead of filters put on the same box earlier in
        // build().
        e->installEventFilter(this);
    }
    // These two boxes handle Enter themselves in key(), so the shared entry manners have to leave
    // it to them.
    for (QWidget* w : QList<QWidget*>{editorew, distribw}) EntryManners::setOwnEnter(w);
    // The frame is not a line box, so the loop above does not cover it; without this its double
    // click would not open the reservations.
    Frame11->installEventFilter(this);
}
