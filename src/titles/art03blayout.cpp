/*
 * Builds the title editor's window in one pass: the menu and toolbar, the frames above, four tabs
 * below, then colours, key handling and signals. The order matters, because the last steps work on
 * what the earlier ones made: they search the window's child widgets, fill the tables that tie a
 * box to its Enter action, and connect buttons and grids that must already exist. Object names are
 * a working part of it, since boxes, grids and toolbar actions are later found by name. Figures
 * and lists are not loaded here; the window comes out empty and other methods fill it.
 */
#include "titles/art03b.h"
#include "titles/art03bstyle.h"

#include "core/dates.h"
#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "titles/art03badoptions.h"
#include "titles/art03bcard.h"
#include "titles/titlecover.h"
#include "titles/titledisplay.h"
#include "titles/titlesave.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace Titles;
using namespace Titles::Art03bStyle;

// Must run before anything uses the widget members, toolButton() included. It is meant for a
// single run: a second one would create another set of widgets under the same object names, and
// lookups by name could then return the wrong one.
void Art03b::build()
{
    auto* menu = new QMenuBar(this);
    menu->addMenu(u"File"_s)->addAction(u"Uscita"_s);   // as it always was, bound to nothing

    // Toolbar: a button without a procedure stays disabled until the work
    // that builds its procedure connects it here.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    // One toolbar entry. The key becomes the action's object name, by which toolButton() finds it,
    // and a null run means the action is shown but disabled.
    struct Tool {
        QString key, caption;
        void (Art03b::*run)();
    };
    // The order here is the order on the toolbar. The keys are looked up as strings, so renaming
    // one breaks the callers of toolButton() without a compile error.
    const Tool tools[] = {
        {u"usci"_s, u"Uscita"_s, &Art03b::uscita},  {u"cal"_s, u"Calcola"_s, &Art03b::calcola},
        {u"ind"_s, u"Indietro"_s, &Art03b::indietro}, {u"ava"_s, u"Avanti"_s, &Art03b::avanti},
        {u"pre"_s, u"Prenotazioni"_s, &Art03b::prenotazioni},
        {u"eli"_s, u"Elimina"_s, &Art03b::elimina}, {u"con"_s, u"Conferma"_s, &Art03b::aggart},
        {u"bar"_s, u"Barcode"_s, nullptr},
    };
    for (const Tool& t : tools) {
        // The action made by addAction belongs to the toolbar, which deletes it and lets
        // toolButton() find it among the toolbar's children.
        QAction* a = Toolbar1->addAction(t.caption);
        a->setObjectName(t.key);
        if (t.run)
            connect(a, &QAction::triggered, this, t.run);
        else
            a->setEnabled(false);
    }

    // Frame "Testo".
    auto* testo = Form::frame(this, u"Testo"_s);
    codarw = Form::lineBox(testo, u"codarw"_s, kTitleCodeLength);
    desarw = Form::lineBox(testo, u"desarw"_s, 100);
    autorew = Form::lineBox(testo, u"autorew"_s, 50);
    collanaw = Form::lineBox(testo, u"collanaw"_s, 35);
    ncollanaw = Form::comboBox(testo, u"ncollanaw"_s, false);
    editorew = Form::lineBox(testo, u"editorew"_s, 50);
    distribw = Form::lineBox(testo, u"distribw"_s, 35);
    areaw = Form::lineBox(testo, u"areaw"_s, 35);
    auto* tg = new QGridLayout(testo);
    Form::place(tg, 0, 0, u"Codice"_s, codarw);
    // A label and its box take two neighbouring columns, so labels stand in columns 0, 2 and 4 and
    // boxes in 1, 3 and 5. The title's span of 3 carries its box over columns 3 to 5, above the
    // series, its number and the subject box.
    Form::place(tg, 0, 2, u"Titolo"_s, desarw, 3);
    Form::place(tg, 1, 0, u"Autore"_s, autorew);
    Form::place(tg, 1, 2, u"Collana"_s, collanaw);
    Form::place(tg, 1, 4, u"N° "_s, ncollanaw);
    Form::place(tg, 2, 0, u"Editore"_s, editorew);
    Form::place(tg, 2, 2, u"Distributore"_s, distribw);
    Form::place(tg, 2, 4, u"SSD"_s, areaw);
    // Only the box columns 1 and 3 share the spare width; the label columns keep their natural
    // size.
    tg->setColumnStretch(1, 1);
    tg->setColumnStretch(3, 1);
    // A whole 13-digit code shows, and the names beside it get as much room.
    const int codeWidth = codarw->fontMetrics().horizontalAdvance(QString(13, u'9')) + 16;
    // The width is measured in the box's own font, so it follows the font in use when the window
    // is built. With digits 7 pixels wide it is 13 x 7 + 16 = 107 pixels. It is a minimum, and the
    // column stretch can still widen the boxes.
    for (QLineEdit* b : {codarw, autorew, editorew, distribw, collanaw}) b->setMinimumWidth(codeWidth);
    // Row 3 is empty and takes the spare height, which keeps the three rows of boxes together at
    // the top.
    tg->setRowStretch(3, 1);

    auto* prezzi = Form::frame(this, u" Prezzo  di Vendita"_s);
    przcow = Form::lineBox(prezzi, u"przcow"_s, 9);
    scontow = Form::lineBox(prezzi, u"scontow"_s, 9);
    przpuw = Form::lineBox(prezzi, u"przpuw"_s, 9);
    blk = Form::checkBox(prezzi, u"blk"_s, u"Blocc."_s);
    auto* pg = new QGridLayout(prezzi);
    Form::placeAbove(pg, 0, 0, u"Prezzo Copertina"_s, przcow);
    Form::placeAbove(pg, 0, 1, u"Sconto"_s, scontow);
    Form::placeAbove(pg, 0, 2, u"Prezzo al Pubblico"_s, przpuw);
    // placeAbove puts the caption in the given row and the box in the row below, so row 1 sets the
    // check box level with the price boxes.
    pg->addWidget(blk, 1, 3);

    auto* abstract = Form::frame(this, u"Abstract"_s);
    box1 = new QTextEdit(abstract);
    box1->setObjectName(u"box1"_s);
    // Text pasted with formatting comes in as plain text.
    box1->setAcceptRichText(false);
    (new QVBoxLayout(abstract))->addWidget(box1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    // The pages have no parent here; addTab hands them to the tab widget. That also makes their
    // boxes descendants of the window, which the searches with findChildren further down depend
    // on.
    auto* generale = new QWidget;
    auto* movimenti = new QWidget;
    auto* altro = new QWidget;
    auto* adozioni = new QWidget;
    // The order of the tabs is part of the logic: the handler connected in collegaMovimenti()
    // loads the lists when the tab index is 1, which is "Movimenti". A tab put before it would
    // make the lists load on the wrong page.
    SSTab1->addTab(generale, u"Generale"_s);
    SSTab1->addTab(movimenti, u"Movimenti"_s);
    SSTab1->addTab(altro, u"Altro"_s);
    SSTab1->addTab(adozioni, u"Adozioni"_s);

    // --- "Generale" -----------------------------------------------------------
    auto* gl = new QGridLayout(generale);
    auto* quantita = Form::frame(generale, u"Quantità Movimentate"_s);
    qinvw = Form::lineBox(quantita, u"qinvw"_s);
    qacqw = Form::lineBox(quantita, u"qacqw"_s);
    qresw = Form::lineBox(quantita, u"qresw"_s);
    qvenw = Form::lineBox(quantita, u"qvenw"_s);
    qgiaw = Form::lineBox(quantita, u"qgiaw"_s);
    usatow = Form::lineBox(quantita, u"usatow"_s);
    prenow = Form::lineBox(quantita, u"prenow"_s);
    auto* qg = new QGridLayout(quantita);
    Form::placeAbove(qg, 0, 0, u"Inventariate"_s, qinvw);
    Form::placeAbove(qg, 0, 1, u"Acquistate"_s, qacqw);
    Form::placeAbove(qg, 0, 2, u"Rese"_s, qresw);
    Form::placeAbove(qg, 0, 3, u"Vendute"_s, qvenw);
    Form::placeAbove(qg, 0, 4, u"Giacenza"_s, qgiaw);
    Form::placeAbove(qg, 0, 5, u"Usato "_s, usatow);
    Form::placeAbove(qg, 0, 6, u"Prenotati"_s, prenow);
    auto* variazioni = Form::frame(quantita, u"Variaz. Inventariali"_s);
    variaw = Form::lineBox(variazioni, u"variaw"_s, 3);
    variauw = Form::lineBox(variazioni, u"variauw"_s, 3);
    auto* vg = new QGridLayout(variazioni);
    Form::placeAbove(vg, 0, 0, u"Giac."_s, variaw);
    Form::placeAbove(vg, 0, 1, u"Usato "_s, variauw);
    // Row 2 is the first free one, as captions and boxes fill rows 0 and 1. Four columns here and
    // three for the month's sales make up the seven columns above.
    qg->addWidget(variazioni, 2, 0, 1, 4);
    venmesw = Form::lineBox(quantita, u"venmesw"_s);
    qg->addWidget(Form::frame(quantita, u"Vendita del mese"_s, {venmesw}), 2, 4, 1, 3);
    gl->addWidget(quantita, 0, 0);

    auto* vendite12 = Form::frame(generale, u"Vendite "_s);
    auto* mg = new QGridLayout(vendite12);
    // Object names count from 1 and positions from 0: m = 0 gives "q1w" at mesi[0], m = 11 gives
    // "q12w" at mesi[11]. kMesi must hold at least 12 captions, because at() does not accept an
    // index past the end.
    for (int m = 0; m < 12; ++m) {
        auto* value = new QLabel(vendite12);
        value->setObjectName(u"q%1w"_s.arg(m + 1));
        value->setAlignment(Qt::AlignCenter);
        mesi.append(value);
        Form::placeAbove(mg, 0, m, kMesi.at(m), value);
    }
    gl->addWidget(vendite12, 1, 0);

    auto* movimentiUltimi = new QWidget(generale);
    auto* ml = new QGridLayout(movimentiUltimi);
    // This widget only groups the four frames. Without its own margins they line up with the
    // frames above.
    ml->setContentsMargins(0, 0, 0, 0);
    auto* carico = Form::frame(movimentiUltimi, u"CARICO"_s);
    qultcarw = Form::lineBox(carico, u"qultcarw"_s);
    dultcarw = Form::lineBox(carico, u"dultcarw"_s);
    auto* cg = new QGridLayout(carico);
    Form::place(cg, 0, 0, u"Ultimo"_s, qultcarw);
    cg->addWidget(dultcarw, 0, 2);
    auto* vendita = Form::frame(movimentiUltimi, u"VENDITA"_s);
    qultvenw = Form::lineBox(vendita, u"qultvenw"_s);
    dultvenw = Form::lineBox(vendita, u"dultvenw"_s);
    auto* sg = new QGridLayout(vendita);
    sg->addWidget(qultvenw, 0, 0);
    Form::place(sg, 0, 1, u"Del  giorno"_s, dultvenw);
    auto* ordine = Form::frame(movimentiUltimi, u"ORDINE"_s);
    qultordw = Form::lineBox(ordine, u"qultordw"_s);
    dultordw = Form::lineBox(ordine, u"dultordw"_s);
    qtariow = Form::lineBox(ordine, u"qtariow"_s);
    qtatrew = Form::lineBox(ordine, u"qtatrew"_s);
    auto* og = new QGridLayout(ordine);
    Form::place(og, 0, 0, u"Ultimo inoltrato"_s, qultordw);
    og->addWidget(dultordw, 0, 2);
    Form::place(og, 1, 0, u"Proposta d'ordine"_s, qtariow);
    // A grid cell takes one item, so the plus sign and the second quantity are put in a row of
    // their own and enter cell (1, 2) together.
    auto* piu = new QHBoxLayout;
    piu->addWidget(new QLabel(u"+"_s, ordine));
    piu->addWidget(qtatrew);
    og->addLayout(piu, 1, 2);
    auto* rese = Form::frame(movimentiUltimi, u"R E S E"_s);
    qtaresw = Form::lineBox(rese, u"qtaresw"_s);
    qultresw = Form::lineBox(rese, u"qultresw"_s);
    dultresw = Form::lineBox(rese, u"dultresw"_s);
    auto* rg = new QGridLayout(rese);
    Form::place(rg, 0, 0, u"Prop. di Resa"_s, qtaresw);
    rg->addWidget(qultresw, 1, 1);
    Form::place(rg, 1, 2, u"Del  giorno"_s, dultresw);
    ml->addWidget(carico, 0, 0);
    ml->addWidget(vendita, 0, 1);
    ml->addWidget(ordine, 1, 0);
    ml->addWidget(rese, 1, 1);
    gl->addWidget(movimentiUltimi, 2, 0);

    auto* copertina = new QWidget(generale);
    auto* cl = new QGridLayout(copertina);
    cl->setContentsMargins(0, 0, 0, 0);
    Picdest = new QLabel(copertina);
    Picdest->setObjectName(u"Picdest"_s);
    Picdest->setFixedSize(150, 210);
    Picdest->setFrameShape(QFrame::Box);
    Picdest->setScaledContents(true);   // the picture fills the box, whatever its proportions
    Command1 = Form::button(copertina, u"Command1"_s, u"Selezione immagine"_s);
    Command2 = Form::button(copertina, u"Command2"_s, u"Crea Scheda "_s);
    Command4 = Form::button(copertina, u"Command4"_s, u"Invia Mail"_s);
    txtStatus = new QPlainTextEdit(copertina);
    txtStatus->setObjectName(u"txtStatus"_s);
    txtStatus->setReadOnly(true);
    // The picture spans four rows, beside the three buttons and the status text.
    cl->addWidget(Picdest, 0, 0, 4, 1);
    cl->addWidget(Command1, 0, 1);
    cl->addWidget(Command2, 1, 1);
    cl->addWidget(Command4, 2, 1);
    cl->addWidget(txtStatus, 3, 1);
    gl->addWidget(copertina, 0, 1, 3, 1);

    auto* arianna = Form::frame(generale, u"Arianna"_s);
    auto* al = new QGridLayout(arianna);
    // Makes a box of length 30 with an optional tooltip; an empty tip sets none, as for RistampaW.
    // The last argument decides whether the user can type: of the boxes made this way only ARDettW
    // and DataPubW stay editable.
    const auto tipped = [](const QString& name, QWidget* parent, const QString& tip, bool readOnly) {
        QLineEdit* b = Form::lineBox(parent, name, 30);
        b->setReadOnly(readOnly);
        if (!tip.isEmpty()) b->setToolTip(tip);
        return b;
    };
    ARStatoEdW = tipped(u"ARStatoEdW"_s, arianna, u"Stato editoriale Arianna"_s, true);
    ARDisponW = tipped(u"ARDisponW"_s, arianna, u"Disponibilità Arianna"_s, true);
    TipoProdW = tipped(u"TipoProdW"_s, arianna, u"Tipologia di prodotto Arianna"_s, true);
    ARDettW = tipped(u"ARDettW"_s, arianna, u"Dettagli della disponibilità Arianna"_s, false);
    ARordinaW = tipped(u"ARordinaW"_s, arianna, u"Dettagli della ordinabilità"_s, true);
    al->addWidget(Form::frame(arianna, u"Stato editoriale"_s, {ARStatoEdW, ARDisponW, TipoProdW, ARDettW, ARordinaW},
                              Qt::Vertical),
                  0, 0, 3, 1);
    NumPezW = Form::lineBox(arianna, u"NumPezW"_s);
    Text10 = Form::lineBox(arianna, u"Text10"_s);
    auto* nl = new QGridLayout;
    Form::place(nl, 0, 0, u"Numero pezzi"_s, NumPezW);
    Form::place(nl, 1, 0, u"Tipo prodotto"_s, Text10);
    al->addLayout(nl, 0, 1);
    auto* date = Form::frame(arianna, u"Date"_s);
    DataPubW = tipped(u"DataPubW"_s, date, u"Data di pubblicazione"_s, false);
    DataFuoriCatW = tipped(u"DataFuoriCatW"_s, date, u"Data di Fuori Catalogo"_s, true);
    DataDispW = tipped(u"DataDispW"_s, date, u"Data di disponibilità prevista"_s, true);
    RistampaW = tipped(u"RistampaW"_s, date, QString(), true);
    auto* dl = new QGridLayout(date);
    Form::place(dl, 0, 0, u"Pubblicazione"_s, DataPubW);
    Form::place(dl, 1, 0, u"Fuori Catalogo"_s, DataFuoriCatW);
    Form::place(dl, 2, 0, u"Disponibilità"_s, DataDispW);
    Form::place(dl, 3, 0, u"Ristampa"_s, RistampaW);
    al->addWidget(date, 1, 1, 2, 1);
    gl->addWidget(arianna, 0, 2, 3, 1);
    // The cover and the "Arianna" frame span rows 0 to 2 beside the three groups on the left. The
    // empty row 3 takes the height left over, so that none of them is stretched.
    gl->setRowStretch(3, 1);

    // --- "Movimenti" -------------------------------------------------------------
    auto* mvl = new QGridLayout(movimenti);
    // The names of these grids must match the grid names carried by the list definitions:
    // vedo_tutto() finds each grid with findChild and skips a list whose name matches none, so a
    // misspelt name leaves an empty grid and no error.
    flex1 = Form::readOnlyGrid(movimenti, u"flex1"_s);
    Command3 = Form::button(movimenti, u"Command3"_s, u"Inserimento nuova prenotazione"_s);
    Frame11 = Form::frame(movimenti, u"Prenotazioni Clienti"_s, {flex1, Command3}, Qt::Vertical);
    Frame11->setObjectName(u"Frame11"_s);
    inve = Form::readOnlyGrid(movimenti, u"inve"_s);
    fordini = Form::readOnlyGrid(movimenti, u"fordini"_s);
    vendite = Form::readOnlyGrid(movimenti, u"vendite"_s);
    Command5 = Form::button(movimenti, u"Command5"_s, u"Ricalcola Statistiche annuali per mese"_s);
    carichi = Form::readOnlyGrid(movimenti, u"carichi"_s);
    mvl->addWidget(Frame11, 0, 0);
    mvl->addWidget(Form::frame(movimenti, u"Variazioni Inventariali"_s, {inve}), 0, 1);
    mvl->addWidget(Form::frame(movimenti, u"Ordini in corso "_s, {fordini}), 0, 2);
    mvl->addWidget(Form::frame(movimenti, u"Vendite"_s, {vendite, Command5}, Qt::Vertical), 1, 0);
    mvl->addWidget(Form::frame(movimenti, u"Carichi"_s, {carichi}), 1, 1, 1, 2);
    // Keeps a few rows of each grid visible when the window is low, as two rows of frames share
    // the height of the tab.
    for (QTableView* g : {flex1, inve, fordini, vendite, carichi}) g->setMinimumHeight(90);

    // --- "Altro" -------------------------------------------------------------------
    auto* xl = new QGridLayout(altro);
    auto* costo = Form::frame(altro, u"Costo Acquisto"_s);
    cosbaw = Form::lineBox(costo, u"cosbaw"_s);
    sco1w = Form::lineBox(costo, u"sco1w"_s);
    sco2w = Form::lineBox(costo, u"sco2w"_s);
    sco3w = Form::lineBox(costo, u"sco3w"_s);
    smw = Form::lineBox(costo, u"smw"_s);
    addizw = Form::lineBox(costo, u"addizw"_s);
    cosfiw = Form::lineBox(costo, u"cosfiw"_s);
    auto* kg = new QGridLayout(costo);
    Form::placeAbove(kg, 0, 0, u"Prezzo Copertina"_s, cosbaw);
    Form::placeAbove(kg, 0, 1, u"1° Sconto"_s, sco1w);
    Form::placeAbove(kg, 0, 2, u"2° Sconto"_s, sco2w);
    Form::placeAbove(kg, 0, 3, u"3° Sconto"_s, sco3w);
    Form::placeAbove(kg, 0, 4, u"Sconto M."_s, smw);
    Form::placeAbove(kg, 0, 5, u"Addizion."_s, addizw);
    Form::placeAbove(kg, 0, 6, u"Costo Finito"_s, cosfiw);
    xl->addWidget(costo, 0, 0, 1, 3);
    auto* cmp = Form::frame(altro, u"Costi M.P."_s);
    cosmpw = Form::lineBox(cmp, u"cosmpw"_s);
    dtcmpw = Form::lineBox(cmp, u"dtcmpw"_s);
    auto* pl = new QGridLayout(cmp);
    Form::placeAbove(pl, 0, 0, u"Ultimo C.M.P."_s, cosmpw);
    Form::placeAbove(pl, 0, 1, u"Data aggiornamento"_s, dtcmpw);
    xl->addWidget(cmp, 1, 0);
    dtregw = Form::lineBox(altro, u"dtregw"_s);
    datacrew = Form::lineBox(altro, u"datacrew"_s);
    DBCombo4 = Form::comboBox(altro, u"DBCombo4"_s, false);
    xl->addWidget(Form::frame(altro, u"Data ultima modifica"_s, {dtregw}), 1, 1);
    xl->addWidget(Form::frame(altro, u"Data creazione "_s, {datacrew}), 1, 2);
    xl->addWidget(Form::frame(altro, u"Aliquota Iva"_s, {DBCombo4}), 2, 0, 1, 3);
    auto* varie = Form::frame(altro, u"Varie"_s);
    paginew = Form::lineBox(varie, u"paginew"_s);
    DBCombo5 = Form::comboBox(varie, u"DBCombo5"_s, true);
    DBCombo2 = Form::comboBox(varie, u"DBCombo2"_s, true);
    DBCombo3 = Form::comboBox(varie, u"DBCombo3"_s, true);
    pagcol = Form::checkBox(varie, u"pagcol"_s, u"Pagine a colori"_s);
    depos = Form::checkBox(varie, u"depos"_s, u"Deposito"_s);
    // The three options end up in one frame, and Qt makes radio buttons with the same parent
    // exclude each other. Moving one to another frame would let two be on together.
    cd = Form::option(varie, u"cd"_s, u"CD-ROM"_s);
    dvdd = Form::option(varie, u"dvdd"_s, u"DVD"_s);
    nes = Form::option(varie, u"nes"_s, u"Nessuno"_s);
    QGroupBox* allegato = Form::frame(varie, u"Allegato"_s, {cd, dvdd, nes});
    Frame30 = Form::frame(varie, QString());
    Frame30->setObjectName(u"Frame30"_s);
    (new QVBoxLayout(Frame30))->addWidget(new QLabel(u"Attendere Prego..."_s, Frame30));
    // A hidden widget takes no room in a layout, so row 4 stays closed until the frame is shown.
    Frame30->hide();
    auto* wl = new QGridLayout(varie);
    Form::place(wl, 0, 0, u"Nr.pag."_s, paginew);
    Form::place(wl, 0, 2, u"Formato(in cm)"_s, DBCombo5);
    Form::place(wl, 1, 0, u"Tipo carta Copertina"_s, DBCombo2);
    Form::place(wl, 1, 2, u"Tipo carta Testo"_s, DBCombo3);
    wl->addWidget(pagcol, 2, 0, 1, 2);
    wl->addWidget(depos, 2, 2, 1, 2);
    wl->addWidget(allegato, 3, 0, 1, 4);
    wl->addWidget(Frame30, 4, 0, 1, 4);
    wl->setColumnStretch(1, 1);
    wl->setColumnStretch(3, 1);
    xl->addWidget(varie, 0, 3, 3, 1);
    xl->setRowStretch(3, 1);

    // --- "Adozioni" ----------------------------------------------------------------
    auto* dl2 = new QGridLayout(adozioni);
    // Gives the size the schema declares for a column, so that a box follows the database rather
    // than a number written here. An unknown table or column gives 0 and does not stop the window
    // from opening.
    const auto width = [this](const QString& table, const QString& column) {
        const Table* t = this->session().schema.table(table);
        const Column* c = t ? t->column(column) : nullptr;
        return c ? c->size : 0;
    };
    docentew = Form::lineBox(adozioni, u"docentew"_s, width(u"articoli"_s, u"docente"_s));
    // The sizes come from two tables: this box and Universitaw follow "adozioni", the other three
    // follow "articoli". A change of size in one table does not reach the boxes tied to the other.
    insegnaw = Form::lineBox(adozioni, u"insegnaw"_s, width(u"adozioni"_s, u"insegna"_s));
    facoltaw = Form::lineBox(adozioni, u"facoltaw"_s, width(u"articoli"_s, u"facolta"_s));
    corsodlw = Form::lineBox(adozioni, u"corsodlw"_s, width(u"articoli"_s, u"corsodl"_s));
    Universitaw = Form::lineBox(adozioni, u"Universitaw"_s, width(u"adozioni"_s, u"universita"_s));
    Form::place(dl2, 0, 0, u"Docente"_s, docentew, 3);
    Form::place(dl2, 1, 0, u"Insegnamento"_s, insegnaw, 3);
    Form::place(dl2, 2, 0, u"Facoltà"_s, facoltaw);
    Form::place(dl2, 2, 2, u"C.d.L."_s, corsodlw);
    Form::place(dl2, 3, 0, u"Università"_s, Universitaw, 3);
    auto* altri = Form::frame(adozioni, u"Altri dati"_s);
    DBCombo1 = Form::comboBox(altri, u"DBCombo1"_s, true);
    cfuw = Form::comboBox(altri, u"cfuw"_s, false);
    semw = Form::comboBox(altri, u"semw"_s, false);
    auto* ag = new QGridLayout(altri);
    Form::placeAbove(ag, 0, 0, u"Anno Acc."_s, DBCombo1);
    Form::placeAbove(ag, 0, 1, u"C.F.U."_s, cfuw);
    Form::placeAbove(ag, 0, 2, u"Nr. Sem."_s, semw);
    dl2->addWidget(altri, 4, 0, 1, 4);
    auto* elenco = Form::frame(adozioni, u"Adozioni"_s);
    adoz = Form::readOnlyGrid(elenco, u"adoz"_s);
    // Command8 and Command9 show only an icon, so the tooltip is the only text that tells the user
    // what they do.
    Command8 = Form::button(elenco, u"Command8"_s, QString());
    Command8->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command8->setToolTip(u"Conferma dati adozione"_s);
    Command9 = Form::button(elenco, u"Command9"_s, QString());
    Command9->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Command9->setToolTip(u"Elimina adozione"_s);
    auto* el = new QGridLayout(elenco);
    el->addWidget(adoz, 0, 0, 3, 1);
    el->addWidget(Command8, 0, 1);
    el->addWidget(Command9, 1, 1);
    // The empty row 2 under the buttons takes the extra height of the grid, which keeps both
    // buttons at the top beside it.
    el->setRowStretch(2, 1);
    dl2->addWidget(elenco, 5, 0, 1, 4);
    dl2->setRowStretch(5, 1);

    // Boxes nobody types in: figures of the movements, data of the catalogue
    // service, names chosen from a list.
    for (QLineEdit* b : {editorew, distribw, areaw, qinvw, qacqw, qresw, qvenw, qgiaw, usatow, prenow, venmesw,
                         qultcarw, dultcarw, qultvenw, dultvenw, qultordw, dultordw, qultresw, dultresw, NumPezW,
                         Text10, cosmpw, dtcmpw, dtregw, datacrew})
        b->setReadOnly(true);
    // The buttons whose work is not built yet stay disabled until it connects them.
    for (QPushButton* b : {Command2, Command3, Command4, Command8, Command9}) b->setEnabled(false);

    // Side by side, tabs and frames in columns: the editor fits a 1366x768
    // screen whatever tab shows.
    auto* top = new QHBoxLayout;
    // The price frame keeps its natural width and the rest is shared 3 to 2: with 1000 pixels
    // left, 600 go to the title data and 400 to the abstract, as long as the minimum widths allow
    // it.
    top->addWidget(testo, 3);
    top->addWidget(prezzi, 0, Qt::AlignTop);
    top->addWidget(abstract, 2);
    auto* layout = new QVBoxLayout(this);
    // The menu bar is given to the layout, which keeps it above the contents. The toolbar is an
    // ordinary widget in the first row, so it cannot be dragged or docked.
    layout->setMenuBar(menu);
    layout->addWidget(Toolbar1);
    layout->addLayout(top);
    // The tabs are the only item with a stretch factor, so they take the height gained when the
    // window grows.
    layout->addWidget(SSTab1, 1);

    // Colours.
    for (QWidget* w : {przcow, scontow, przpuw}) Form::paint(w, kPrezzi);
    for (QWidget* w : {qinvw, qacqw, qresw, qvenw, venmesw, qultcarw, dultcarw, qultvenw, dultvenw, qultordw, dultordw,
                       qultresw, dultresw, cosbaw, cosfiw, cosmpw, dtcmpw, dtregw, datacrew})
        Form::paint(w, kGrigio);
    Form::paint(qgiaw, kGiacenza);
    Form::paint(usatow, kUsato);
    Form::paint(prenow, kPrenotati);
    // These five are the quantities the user can type, set apart from the read-only figures around
    // them.
    for (QWidget* w : {qtariow, qtatrew, qtaresw, variaw, variauw}) Form::paint(w, kBianco);

    // The boxes filled by name, and the keys and clicks the window handles.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty()) shown_.insert(e->objectName(), e);
    // The month figures are labels, which the search for line edits does not reach, so they are
    // added from mesi. Going through every label instead would also bring in the cover picture,
    // which has a name too.
    for (QLabel* l : std::as_const(mesi)) shown_.insert(l->objectName(), l);
    form_ = new RecordForm(this);
    // The order in the list is the order of entry. The title data and the adoption data have
    // separate chains, as they stand in different parts of the window.
    form_->setEntryChain({codarw, desarw, autorew, collanaw, ncollanaw, editorew});
    form_->setEntryChain({docentew, insegnaw, facoltaw, corsodlw});
    enterNothing_ = {areaw, corsodlw, Universitaw, paginew, DBCombo1, DBCombo2, DBCombo3, DBCombo4, DBCombo5};
    // Enter in the price and cost boxes works the figures out, then moves on.
    const auto then = [this](void (Art03b::*procedure)(), QWidget* next) {
        // The returned function keeps its own copies of the procedure and the next widget, because
        // the arguments of the outer one are gone by the time Enter is pressed. A null next leaves
        // the focus where it is.
        return [this, procedure, next] {
            (this->*procedure)();
            if (next) next->setFocus();
        };
    };
    // Links each box to what Enter does in it. The cost boxes form a path: cosbaw, sco1w, sco2w,
    // sco3w, smw, addizw, with calcola() run at every step and the focus staying on the last. The
    // cover price and the discount run calprz() instead. The last four entries go beyond
    // calculation: qtariow, for example, saves the title and then offers the quantity to a waiting
    // order.
    enterRun_ = {
        {przcow, then(&Art03b::calprz, scontow)}, {scontow, then(&Art03b::calprz, nullptr)},
        {przpuw, then(&Art03b::calcola, nullptr)}, {cosbaw, then(&Art03b::calcola, sco1w)},
        {sco1w, then(&Art03b::calcola, sco2w)},   {sco2w, then(&Art03b::calcola, sco3w)},
        {sco3w, then(&Art03b::calcola, smw)},     {smw, then(&Art03b::calcola, addizw)},
        {addizw, then(&Art03b::calcola, nullptr)}, {qtatrew, [this] { aggart(); }},
        {qtariow, [this] { confermaProposta(); }},
        {variaw, [this] { creo_varia(); }},       {variauw, [this] { creo_varia_usato(); }},
    };
    // The search goes through all levels, so it reaches the boxes inside the tabs and the line
    // edit inside an editable combo box. It sees only what exists now: a box created later would
    // need its own installEventFilter.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || w == box1) w->installEventFilter(this);
    }
    // In a text edit the mouse events go to the viewport and the keys to the widget itself, so
    // both need the filter.
    box1->viewport()->installEventFilter(this);
    // Reads both collections once, so they must be filled before this point; an entry added to
    // enterRun_ afterwards would not be marked. The publisher and distributor boxes are in neither
    // collection and are added by hand.
    for (QWidget* w : enterNothing_ + enterRun_.keys() + QList<QWidget*>{editorew, distribw})
        EntryManners::setOwnEnter(w);
    watchTitle({variaw, variauw});

    connect(Command1, &QPushButton::clicked, this, &Art03b::selezioneImmagine);
    // Comes after all the tabs are in place. Adding the first tab to an empty tab widget already
    // emits currentChanged, and the handler connected here would then run while the window is
    // still being built.
    collegaMovimenti();
    // activated is emitted only when the user picks an entry. Selecting a rate from code, as when
    // a title is shown, does not run sceltaIva().
    connect(DBCombo4, &QComboBox::activated, this, &Art03b::sceltaIva);
    const QList<QPair<QRadioButton*, Allegato>> options{{nes, Allegato::Nessuno}, {cd, Allegato::CdRom}, {dvdd, Allegato::Dvd}};
    // The value is copied into each handler, since the list of options is local and is gone when
    // build() returns.
    for (const auto& [option, allegato] : options)
        connect(option, &QRadioButton::toggled, this, [this, a = allegato](bool on) {
            // Changing option emits toggled twice, once for the button going off and once for the
            // one going on. From CD-ROM to DVD only the DVD signal passes this test, so the flag
            // does not depend on which comes first. Setting a button from code emits toggled too,
            // and updates the flag in the same way.
            if (on) flag_allegato_ = flagAllegato(a);
        });
}

// Finds a toolbar action by the key given in the table of build(), for instance "con" for
// "Conferma". An unknown key gives a null pointer, so a caller that is not sure of the key has to
// check the result.
QAction* Art03b::toolButton(const QString& key) const
{
    return Toolbar1->findChild<QAction*>(key);
}
