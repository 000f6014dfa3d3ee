#include "titles/art03b.h"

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

namespace {

const QString kDataNonCorretta = u"La data registrazione inserita non è corretta !!!"_s;
const QStringList kMesi{u"Gen"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"Mag"_s, u"Giu"_s,
                        u"Lug"_s, u"Ago"_s, u"Set"_s, u"Ott"_s, u"Nov"_s, u"Dic"_s};

// Background colours of the boxes (the focused box is yellow whatever its colour).
const QColor kPrezzi(255, 192, 192);
const QColor kGrigio(224, 224, 224);
const QColor kGiacenza(255, 128, 128);
const QColor kUsato(255, 255, 0);
const QColor kPrenotati(192, 255, 192);
const QColor kBianco(255, 255, 255);
const QColor kMeseCorrente(255, 128, 128);

bool blank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

Art03b::Art03b(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"art03b"_s)
{
    setWindowTitle(u"Gestione Testi"_s);
    build();
    // The adoptions' tab and the card, label and mails work in their own files.
    adozioni_ = new Art03bAdoptions(*this, [this] { adozioneAperta_.clear(); });
    scheda_ = new Art03bCard(*this);
}

void Art03b::build()
{
    auto* menu = new QMenuBar(this);
    menu->addMenu(u"File"_s)->addAction(u"Uscita"_s);   // as it always was, bound to nothing

    // Toolbar: a button without a procedure stays disabled until the work
    // that builds its procedure connects it here.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    struct Tool {
        QString key, caption;
        void (Art03b::*run)();
    };
    const Tool tools[] = {
        {u"usci"_s, u"Uscita"_s, &Art03b::uscita},  {u"cal"_s, u"Calcola"_s, &Art03b::calcola},
        {u"ind"_s, u"Indietro"_s, &Art03b::indietro}, {u"ava"_s, u"Avanti"_s, &Art03b::avanti},
        {u"pre"_s, u"Prenotazioni"_s, &Art03b::prenotazioni},
        {u"eli"_s, u"Elimina"_s, &Art03b::elimina}, {u"con"_s, u"Conferma"_s, &Art03b::aggart},
        {u"bar"_s, u"Barcode"_s, nullptr},
    };
    for (const Tool& t : tools) {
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
    Form::place(tg, 0, 2, u"Titolo"_s, desarw, 3);
    Form::place(tg, 1, 0, u"Autore"_s, autorew);
    Form::place(tg, 1, 2, u"Collana"_s, collanaw);
    Form::place(tg, 1, 4, u"N° "_s, ncollanaw);
    Form::place(tg, 2, 0, u"Editore"_s, editorew);
    Form::place(tg, 2, 2, u"Distributore"_s, distribw);
    Form::place(tg, 2, 4, u"SSD"_s, areaw);
    tg->setColumnStretch(1, 1);
    tg->setColumnStretch(3, 1);
    // A whole 13-digit code shows, and the names beside it get as much room.
    const int codeWidth = codarw->fontMetrics().horizontalAdvance(QString(13, u'9')) + 16;
    for (QLineEdit* b : {codarw, autorew, editorew, distribw, collanaw}) b->setMinimumWidth(codeWidth);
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
    pg->addWidget(blk, 1, 3);

    auto* abstract = Form::frame(this, u"Abstract"_s);
    box1 = new QTextEdit(abstract);
    box1->setObjectName(u"box1"_s);
    box1->setAcceptRichText(false);
    (new QVBoxLayout(abstract))->addWidget(box1);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    auto* generale = new QWidget;
    auto* movimenti = new QWidget;
    auto* altro = new QWidget;
    auto* adozioni = new QWidget;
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
    qg->addWidget(variazioni, 2, 0, 1, 4);
    venmesw = Form::lineBox(quantita, u"venmesw"_s);
    qg->addWidget(Form::frame(quantita, u"Vendita del mese"_s, {venmesw}), 2, 4, 1, 3);
    gl->addWidget(quantita, 0, 0);

    auto* vendite12 = Form::frame(generale, u"Vendite "_s);
    auto* mg = new QGridLayout(vendite12);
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
    cl->addWidget(Picdest, 0, 0, 4, 1);
    cl->addWidget(Command1, 0, 1);
    cl->addWidget(Command2, 1, 1);
    cl->addWidget(Command4, 2, 1);
    cl->addWidget(txtStatus, 3, 1);
    gl->addWidget(copertina, 0, 1, 3, 1);

    auto* arianna = Form::frame(generale, u"Arianna"_s);
    auto* al = new QGridLayout(arianna);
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
    gl->setRowStretch(3, 1);

    // --- "Movimenti" -------------------------------------------------------------
    auto* mvl = new QGridLayout(movimenti);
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
    cd = Form::option(varie, u"cd"_s, u"CD-ROM"_s);
    dvdd = Form::option(varie, u"dvdd"_s, u"DVD"_s);
    nes = Form::option(varie, u"nes"_s, u"Nessuno"_s);
    QGroupBox* allegato = Form::frame(varie, u"Allegato"_s, {cd, dvdd, nes});
    Frame30 = Form::frame(varie, QString());
    Frame30->setObjectName(u"Frame30"_s);
    (new QVBoxLayout(Frame30))->addWidget(new QLabel(u"Attendere Prego..."_s, Frame30));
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
    const auto width = [this](const QString& table, const QString& column) {
        const Table* t = this->session().schema.table(table);
        const Column* c = t ? t->column(column) : nullptr;
        return c ? c->size : 0;
    };
    docentew = Form::lineBox(adozioni, u"docentew"_s, width(u"articoli"_s, u"docente"_s));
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
    top->addWidget(testo, 3);
    top->addWidget(prezzi, 0, Qt::AlignTop);
    top->addWidget(abstract, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(Toolbar1);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);

    // Colours.
    for (QWidget* w : {przcow, scontow, przpuw}) Form::paint(w, kPrezzi);
    for (QWidget* w : {qinvw, qacqw, qresw, qvenw, venmesw, qultcarw, dultcarw, qultvenw, dultvenw, qultordw, dultordw,
                       qultresw, dultresw, cosbaw, cosfiw, cosmpw, dtcmpw, dtregw, datacrew})
        Form::paint(w, kGrigio);
    Form::paint(qgiaw, kGiacenza);
    Form::paint(usatow, kUsato);
    Form::paint(prenow, kPrenotati);
    for (QWidget* w : {qtariow, qtatrew, qtaresw, variaw, variauw}) Form::paint(w, kBianco);

    // The boxes filled by name, and the keys and clicks the window handles.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty()) shown_.insert(e->objectName(), e);
    for (QLabel* l : std::as_const(mesi)) shown_.insert(l->objectName(), l);
    form_ = new RecordForm(this);
    form_->setEntryChain({codarw, desarw, autorew, collanaw, ncollanaw, editorew});
    form_->setEntryChain({docentew, insegnaw, facoltaw, corsodlw});
    enterNothing_ = {areaw, corsodlw, Universitaw, paginew, DBCombo1, DBCombo2, DBCombo3, DBCombo4, DBCombo5};
    // Enter in the price and cost boxes works the figures out, then moves on.
    const auto then = [this](void (Art03b::*procedure)(), QWidget* next) {
        return [this, procedure, next] {
            (this->*procedure)();
            if (next) next->setFocus();
        };
    };
    enterRun_ = {
        {przcow, then(&Art03b::calprz, scontow)}, {scontow, then(&Art03b::calprz, nullptr)},
        {przpuw, then(&Art03b::calcola, nullptr)}, {cosbaw, then(&Art03b::calcola, sco1w)},
        {sco1w, then(&Art03b::calcola, sco2w)},   {sco2w, then(&Art03b::calcola, sco3w)},
        {sco3w, then(&Art03b::calcola, smw)},     {smw, then(&Art03b::calcola, addizw)},
        {addizw, then(&Art03b::calcola, nullptr)}, {qtatrew, [this] { aggart(); }},
        {qtariow, [this] { confermaProposta(); }},
        {variaw, [this] { creo_varia(); }},       {variauw, [this] { creo_varia_usato(); }},
    };
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || w == box1) w->installEventFilter(this);
    }
    box1->viewport()->installEventFilter(this);
    for (QWidget* w : enterNothing_ + enterRun_.keys() + QList<QWidget*>{editorew, distribw})
        EntryManners::setOwnEnter(w);

    connect(Command1, &QPushButton::clicked, this, &Art03b::selezioneImmagine);
    collegaMovimenti();
    connect(DBCombo4, &QComboBox::activated, this, &Art03b::sceltaIva);
    const QList<QPair<QRadioButton*, Allegato>> options{{nes, Allegato::Nessuno}, {cd, Allegato::CdRom}, {dvdd, Allegato::Dvd}};
    for (const auto& [option, allegato] : options)
        connect(option, &QRadioButton::toggled, this, [this, a = allegato](bool on) {
            if (on) flag_allegato_ = flagAllegato(a);
        });
}

QAction* Art03b::toolButton(const QString& key) const
{
    return Toolbar1->findChild<QAction*>(key);
}

void Art03b::prepare(const OpenRequest& request)
{
    toolButton(u"pre"_s)->setEnabled(registry().has(u"ven02p"_s));
    Command3->setEnabled(registry().has(u"ven02p"_s));
    // An editor already open keeps the title it shows.
    if (loaded_) return;
    loaded_ = true;
    opener_ = request;
    flag_rivista_ = qint16(request.values.value(u"flag_rivista"_s).toInt());
    sconto1_distrib_ = request.values.value(u"sconto1_distrib"_s).toDouble();
    sconto_distrib_ = request.values.value(u"sconto_distrib"_s).toDouble();
    carica(request.values.value(u"cod_articolo"_s).toString());
    // The position moved to, even where the title stands twice in the selection.
    if (request.values.contains(u"cnt_selezione"_s))
        cnt_selezione_ = qint32(request.values.value(u"cnt_selezione"_s).toLongLong());
}

// --- Load --------------------------------------------------------------------------

void Art03b::pulisci()
{
    const int current = session().clock.today().month();
    for (int m = 0; m < mesi.size(); ++m) {
        QLabel* l = mesi.at(m);
        l->setText(u"0"_s);
        l->setAutoFillBackground(m + 1 == current);
        if (m + 1 == current) {
            QPalette p = l->palette();
            p.setColor(QPalette::Window, kMeseCorrente);
            l->setPalette(p);
        }
    }
    flag_allegato_ = u"   "_s;
    Frame30->hide();
    vedo_in_corso_ = 0;
    unita_misura_.clear();
    cod_iva_.clear();
}

void Art03b::carica(const QString& given)
{
    pulisci();
    code_ = TitleCode::of(given);
    stato_ = Stato::Vuoto;
    record_.reset();
    Database* db = session().dati();
    if (db) {
        attempt([&] {
            riempiListe();
            if (const std::optional<qint32> cnt = selectionPosition(*db, code_)) cnt_selezione_ = cnt;
            if (code_.blank) {
                stato_ = Stato::Nuovo;
                nuovo();
            } else if ((record_ = readTitle(*db, code_))) {
                stato_ = Stato::Esistente;
                mostra(*record_);
            }
            // The VAT list shows the title's code; with none it shows what it showed.
            const int vat = cod_iva_.trimmed().isEmpty() ? -1 : DBCombo4->findData(cod_iva_.trimmed());
            if (vat >= 0) DBCombo4->setCurrentIndex(vat);
        });
    }
    vedo_arianna();
    for (QLineEdit* b : {docentew, facoltaw, corsodlw}) adozioneAperta_.insert(b->objectName(), b->text());
}

void Art03b::riempiListe()
{
    Database& db = *session().dati();
    const auto fill = [&db](QComboBox* combo, const QString& sql, const QVariantMap& values, bool keyed) {
        const QSignalBlocker block(combo);
        combo->clear();
        Query q = run(db, sql, values);
        while (q.next()) combo->addItem(q.value(keyed ? 1 : 0).toString(), q.value(0).toString().trimmed());
        combo->setCurrentIndex(-1);
    };
    fill(DBCombo4, u"SELECT codali, dscaliquo FROM aliquote ORDER BY dscaliquo"_s, {}, true);
    fill(DBCombo1, u"SELECT anno FROM annoacc ORDER BY anno"_s, {}, false);
    const QString formati = u"SELECT descrizione FROM formati WHERE sel = :sel ORDER BY descrizione"_s;
    fill(DBCombo5, formati, {{u"sel"_s, u"A"_s}}, false);
    fill(DBCombo2, formati, {{u"sel"_s, u"B"_s}}, false);
    fill(DBCombo3, formati, {{u"sel"_s, u"C"_s}}, false);
}

void Art03b::numberLists()
{
    const QList<QPair<QComboBox*, int>> lists{{ncollanaw, 20}, {semw, 2}, {cfuw, 14}};
    for (const auto& [combo, items] : lists) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (int i = 1; i <= items; ++i) combo->addItem(QString::number(i));
        combo->setCurrentIndex(-1);
    }
}

void Art03b::nuovo()
{
    QString proposta;
    if (Database* db = session().dati()) {
        attempt([&] {
            if (const std::optional<PropostaCasa> p = propostaCodiceCasa(*db, session().cod_utente, flag_rivista_ != 0)) {
                if (p->esaurito()) {
                    mostra_msg(TitleMessages::kNumeriCasaEsauriti, Msg::Information);
                } else {
                    proposta = p->codice;
                    nr_variabile_nuovo_ = p->numero;
                }
            }
        });
    }
    codiceProposto_ = proposta;
    unita_misura_ = u"PZ"_s;
    cod_iva_ = u"51"_s;
    numberLists();
    for (QComboBox* combo : {ncollanaw, semw, cfuw}) combo->setCurrentIndex(0);
    const QString today = session().clock.today().toString(u"dd/MM/yyyy"_s);
    dtregw->setText(today);
    datacrew->setText(today);
    const auto plain = [](double v) { return QString::number(v, 'g', 15).replace(u'.', u','); };
    for (QLineEdit* b : {przpuw, cosbaw, cosmpw, sco2w, sco3w, cosfiw, qinvw, qacqw, qvenw, qgiaw}) b->setText(u"0"_s);
    sco1w->setText(plain(sconto1_distrib_));
    scontow->setText(plain(sconto_distrib_));
    desarw->clear();
    codarw->setText(proposta);
}

void Art03b::sceltaIva(int index)
{
    chiaro();
    DBCombo4->setStyleSheet(u"QComboBox { background-color: #ffff00; }"_s);
    cod_iva_ = DBCombo4->itemData(index).toString();
    perc_iva_ = 0;
    if (Database* db = session().dati()) {
        attempt([&] {
            const QVariant perce = scalar(*db, u"SELECT perce FROM aliquote WHERE codali = :c"_s, {{u"c"_s, cod_iva_}});
            if (perce.isValid()) perc_iva_ = int(perce.toDouble());
        });
    }
}

void Art03b::azzera()
{
    desarw->clear();
    sconto1_distrib_ = 0;
    sconto_distrib_ = 0;
    DBCombo4->setCurrentIndex(-1);
    dtregw->clear();
    for (QLineEdit* b : {cosbaw, sco1w, sco2w, sco3w, cosfiw, przpuw}) b->setText(u"0"_s);
}

BoxTexts Art03b::boxTexts() const
{
    BoxTexts texts;
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) texts.insert(it.key(), e->text());
    return texts;
}

void Art03b::showTexts(const BoxTexts& texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        auto* e = qobject_cast<QLineEdit*>(shown_.value(it.key()));
        if (e && e->text() != it.value()) e->setText(it.value());
    }
}

void Art03b::rifiuta(const Rifiuto& r)
{
    mostra_msg(r.message, r.style);
    if (QWidget* w = shown_.value(r.box)) w->setFocus();
}

void Art03b::calcola()
{
    BoxTexts texts = boxTexts();
    const std::optional<Rifiuto> r = ::calcola(texts, stato_ == Stato::Nuovo, session().clock.today());
    showTexts(texts);
    if (r) rifiuta(*r);
}

void Art03b::calprz()
{
    BoxTexts texts = boxTexts();
    const std::optional<Rifiuto> r = ::calprz(texts, session().settings.flag_arrot_prezzi == 1);
    showTexts(texts);
    if (r) rifiuta(*r);
}

QVariantMap Art03b::campiDaSalvare(bool webMark) const
{
    const auto amount = [](const QLineEdit* b) { return QVariant::fromValue(typedAmount(b->text()).value_or(Currency())); };
    const auto percent = [](const QLineEdit* b) { return typedAmount(b->text()).value_or(Currency()).toDouble(); };
    const auto whole = [](const QString& text) {
        return qint32(std::nearbyint(typedAmount(text).value_or(Currency()).toDouble()));
    };
    const auto position = [](const QComboBox* c) { return c->currentIndex() + 1; };
    QVariantMap f{
        {u"desart"_s, desarw->text()},
        {u"umart"_s, unita_misura_},
        {u"prezzo"_s, amount(przcow)},
        {u"sconto"_s, percent(scontow)},
        {u"przpub"_s, amount(przpuw)},
        {u"ivart"_s, cod_iva_},
        {u"datreg"_s, session().clock.today()},
        {u"sco1"_s, percent(sco1w)},
        {u"sco2"_s, percent(sco2w)},
        {u"sco3"_s, percent(sco3w)},
        {u"costo"_s, amount(cosfiw)},
        {u"autore"_s, autorew->text()},
        {u"editore"_s, editorew->text()},
        {u"collana"_s, collanaw->text()},
        {u"area"_s, areaw->text()},
        {u"ncollana"_s, position(ncollanaw)},
        {u"distrib"_s, distribw->text()},
        {u"qtario"_s, qint32(leadingDecimal(qtariow->text()))},
        {u"aster"_s, flag_asterisco_},
        {u"sem"_s, position(semw)},
        {u"cfu"_s, position(cfuw)},
        {u"pagine"_s, qint32(leadingDecimal(paginew->text()))},
        {u"annoacc"_s, DBCombo1->currentText().left(10)},
        {u"formato"_s, DBCombo5->currentText().left(15)},
        {u"qtares"_s, whole(qtaresw->text())},
        {u"depos"_s, depos->isChecked() ? u"S"_s : u" "_s},
        {u"qtatre"_s, whole(qtatrew->text())},
        {u"abstract"_s, box1->toPlainText()},
        {u"fcol"_s, pagcol->isChecked() ? u"COL"_s : u"B/N"_s},
        {u"fdvd"_s, flag_allegato_},
        {u"cartaco"_s, DBCombo2->currentText().left(15)},
        {u"cartate"_s, DBCombo3->currentText().left(15)},
        {u"rivista"_s, flag_rivista_},
        {u"codafo"_s, blk->isChecked() ? u"XXXXXXXXXX"_s : QString()},
    };
    if (webMark) f.insert(u"aggiornacopertina"_s, u"A"_s);
    // The teacher boxes of the adoptions: what the user set, not the empty
    // boxes of a title whose stored teacher is not shown.
    const QList<QPair<QLineEdit*, const char*>> adozione{{docentew, "docente"}, {facoltaw, "facolta"}, {corsodlw, "corsodl"}};
    for (const auto& [b, field] : adozione)
        if (stato_ != Stato::Esistente || !adozioneAperta_.contains(b->objectName())
            || b->text() != adozioneAperta_.value(b->objectName()))
            f.insert(QString::fromLatin1(field), b->text());
    // The monthly figures only when they were recounted here.
    if (ricontati_)
        for (auto it = ricontati_->cbegin(); it != ricontati_->cend(); ++it) f.insert(it.key(), it.value());
    return f;
}

void Art03b::aggart()
{
    salva();
}

bool Art03b::salva()
{
    BoxTexts texts = boxTexts();
    std::optional<Rifiuto> r = controllaNumeri(texts);
    showTexts(texts);
    if (r) {
        rifiuta(*r);
        return false;
    }
    if ((r = controllaTitolo(texts, cod_iva_))) {
        mostra_msg(r->message, r->style);
        chiaro();
        if (QWidget* w = shown_.value(r->box)) w->setFocus();
        return false;
    }
    Database* db = session().dati();
    if (!db) return false;
    const bool web = mostra_msg(u"Vuoi anche inviare questo articolo su internet ?"_s, Msg::YesNo) == Msg::AnswerYes;

    TitoloDaSalvare t;
    t.code = TitleCode::of(codarw->text());
    if (stato_ == Stato::Esistente) t.codiceAperto = code_.trimmed;
    t.campi = campiDaSalvare(web);
    t.allaCreazione = {{u"cosmp"_s, QVariant::fromValue(typedAmount(cosmpw->text()).value_or(Currency()))},
                       {u"tipart"_s, u" "_s}};
    t.rivista = flag_rivista_ != 0;
    t.nr_variabile_nuovo = nr_variabile_nuovo_;
    t.codiceProposto = !codiceProposto_.isEmpty() && t.code.trimmed == codiceProposto_;
    if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        t.qtarioScelta = qint32(leadingDecimal(qtariow->text()));

    EsitoSalvataggio esito;
    try {
        esito = salvaTitolo(*db, session().cod_utente, session().clock.today(), t);
    } catch (const DbError&) {
        mostra_msg(TitleMessages::kDatiNonCorretti, Msg::Critical);
        return false;
    }
    switch (esito.stato) {
    case EsitoSalvataggio::Stato::CodiceEsistente:
        mostra_msg(TitleMessages::kCodiceEsistente, Msg::Critical);
        codarw->setFocus();
        return false;
    case EsitoSalvataggio::Stato::NumeriEsauriti:
        mostra_msg(TitleMessages::kNumeriCasaEsauriti, Msg::Critical);
        codarw->setFocus();
        return false;
    case EsitoSalvataggio::Stato::Salvato: break;
    }
    if (esito.codart != t.code.trimmed) mostra_msg(TitleMessages::kCodiceCambiato.arg(esito.codart), Msg::Information);
    code_ = TitleCode::of(esito.codart);
    consegna(false);
    azzera();
    close();
    if (opener_.route.modo_ricerca_art == TitleRoute::Mode::Gestione)
        mostraFinestra(u"art06"_s, true);   // the list shows the title as saved
    else if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        mostraFinestra(u"art06a"_s);
    else if (opener_.values.value(u"modo_scheda_art"_s).toString() == u"1")
        mostraFinestra(u"ord13"_s);
    return true;
}

void Art03b::elimina()
{
    if (mostra_msg(u"Sei sicuro di voler cancellare questo Titolo ..."_s, Msg::YesNo) != Msg::AnswerYes) return;
    Database* db = session().dati();
    if (!db || stato_ != Stato::Esistente) return;   // a title never saved has nothing to delete
    EsitoEliminazione esito = EsitoEliminazione::NonTrovato;
    if (!attempt([&] { esito = eliminaTitolo(*db, code_); })) return;
    switch (esito) {
    case EsitoEliminazione::NonTrovato: return;
    case EsitoEliminazione::Movimentato:
        mostra_msg(u"Questo Titolo non può essere eliminato perchè è movimentato ..."_s, Msg::Critical);
        return;
    case EsitoEliminazione::Eliminato: break;
    }
    mostra_msg(u"Il Testo è stato eliminato ..."_s, Msg::Critical);
    consegna(true);
    azzera();
    desarw->clear();
    close();
    mostraFinestra(u"art06"_s, true);
}

void Art03b::consegna(bool eliminato)
{
    opener_.handBack.deliver(Choice({{u"codart"_s, code_.trimmed},
                                     {u"desart"_s, desarw->text()},
                                     {u"qtario"_s, qint32(leadingDecimal(qtariow->text()))},
                                     {u"riga_griglia_sel"_s, opener_.values.value(u"riga_griglia_sel"_s)},
                                     {u"eliminato"_s, eliminato}}));
}

void Art03b::mostraFinestra(const QString& name, bool reload)
{
    FormWindow* w = registry().find(name);
    if (!w) return;
    if (reload) w->reload();
    w->show();
    w->raise();
    w->activateWindow();
}

void Art03b::mostra(const QVariantMap& stored)
{
    numberLists();
    if (salesRecountDue(stored.value(u"tipges"_s).toString(), dateFromVariant(stored.value(u"datval"_s)),
                        session().clock.today()))
        calc_vend();
    // What the recount left in the record is what is shown.
    const QVariantMap row = record_.value_or(stored);
    const auto field = [&row](const char* name) { return row.value(QString::fromLatin1(name)); };

    if (!blank(field("umart"))) unita_misura_ = field("umart").toString();
    if (!blank(field("ivart"))) cod_iva_ = field("ivart").toString();
    for (const ShownField& f : titleTextBoxes())
        if (const std::optional<QString> text = shownText(f, row.value(f.field))) showText(f.box, *text);
    if (!field("desart").isNull()) des_articolo_sel_ = field("desart").toString().left(50);
    if (!blank(field("aster"))) flag_asterisco_ = field("aster").toString();
    if (!field("rivista").isNull()) flag_rivista_ = qint16(field("rivista").toInt());

    mostraCopertina();

    ncollanaw->setCurrentIndex(listIndex(field("ncollana"), ncollanaw->count()));
    semw->setCurrentIndex(listIndex(field("sem"), semw->count()));
    cfuw->setCurrentIndex(listIndex(field("cfu"), cfuw->count()));
    const QList<QPair<QComboBox*, const char*>> combos{
        {DBCombo1, "annoacc"}, {DBCombo5, "formato"}, {DBCombo2, "cartaco"}, {DBCombo3, "cartate"}};
    for (const auto& [combo, name] : combos)
        if (!field(name).isNull()) combo->setCurrentText(field(name).toString());
    if (!field("abstract").isNull()) box1->setPlainText(field("abstract").toString());

    pagcol->setChecked(field("fcol").toString().trimmed() == u"COL");
    depos->setChecked(field("depos").toString().trimmed() == u"S");
    blk->setChecked(field("codafo").toString().trimmed() == u"XXXXXXXXXX");
    nes->setChecked(true);
    switch (allegatoOf(field("fdvd"))) {
    case Allegato::CdRom: cd->setChecked(true); break;
    case Allegato::Dvd: dvdd->setChecked(true); break;
    case Allegato::Nessuno: break;
    }

    // A stored cost of zero is worked out again from the prices.
    if (!field("costo").isNull() && currencyFromVariant(field("costo")).isZero()) calcola();

    codarw->setText(code_.trimmed);
}

void Art03b::showText(const QString& name, const QString& text)
{
    QWidget* w = shown_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A stored value is shown whole; the box's limit holds for typing.
        if (text.size() > e->maxLength()) e->setMaxLength(int(text.size()));
        e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    }
}

void Art03b::mostraCopertina()
{
    const QString stored = record_ ? record_->value(u"copertina"_s).toString() : QString();
    file_copertina_ = coverFile(stored, session().paths.map(kCoverFolder), code_);
    Picdest->clear();
    if (file_copertina_.isEmpty()) return;
    // A file that is not a picture the program can read shows nothing.
    QImageReader reader(file_copertina_);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (!picture.isNull()) Picdest->setPixmap(QPixmap::fromImage(picture));
}

void Art03b::vedo_arianna()
{
    for (const BoxText& b : ::vedo_arianna(stato_ == Stato::Esistente ? record_ : std::nullopt)) showText(b.box, b.text);
}

// --- Manners --------------------------------------------------------------------------

void Art03b::chiaro()
{
    // The shared entry manners give every box back its own colour when the
    // focus leaves it.
    contro();
}

void Art03b::contro()
{
    const QString text = dtregw->text().trimmed();
    if (text.isEmpty() || parseItalianDate(text)) {
        warnedDate_.clear();
        return;
    }
    // Once for each wrong date: the focus coming back from the message box
    // would otherwise ask again, for ever.
    if (text == warnedDate_) return;
    warnedDate_ = text;
    mostra_msg(kDataNonCorretta, Msg::Information);
}

bool Art03b::key(QWidget* w, QKeyEvent* k)
{
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (w == editorew) {
        if (!enter) return false;
        if (editorew->text().trimmed().isEmpty())
            cercaEditore();
        else
            distribw->setFocus();
        return true;
    }
    if (w == distribw) {
        if (enter) {
            if (distribw->text().trimmed().isEmpty())
                cercaDistributore();
            else
                przcow->setFocus();
            return true;
        }
        // Any other character leaves the read-only box for the cover price.
        if (!k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
            przcow->setFocus();
            return true;
        }
        return false;
    }
    if (w == qtariow && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)) {
        muovi(k->key() == Qt::Key_Left ? Navigazione::Verso::Indietro : Navigazione::Verso::Avanti, false);
        return true;
    }
    if (!enter) return false;
    if (const auto run = enterRun_.find(w); run != enterRun_.end()) {
        const std::function<void()> procedure = run.value();   // the window may close while it runs
        procedure();
        return true;
    }
    return enterNothing_.contains(w);
}

bool Art03b::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (watched == box1->viewport()) w = box1;
    if (!w) return FormWindow::eventFilter(watched, event);
    // The text part of a combo is the combo.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w) w = combo;
    switch (event->type()) {
    case QEvent::FocusIn:
        chiaro();
        if (w == przcow || w == scontow || w == przpuw) {
            auto* e = static_cast<QLineEdit*>(w);
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
        }
        break;
    case QEvent::KeyPress:
        if (key(w, static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::MouseButtonPress:
        // A click on the cost base empties it, to type another base.
        if (w == cosbaw) cosbaw->clear();
        break;
    case QEvent::MouseButtonDblClick:
        if (w == Frame11) {
            apriPrenotazione(Navigazione::Apertura::Riquadro);
            return true;
        }
        if (w == autorew || w == docentew) {
            cercaAutore();
            return true;
        }
        if (w == editorew) {
            cercaEditore();
            return true;
        }
        if (w == distribw) {
            cercaDistributore();
            return true;
        }
        if (w == areaw || w == collanaw || w == corsodlw || w == facoltaw || w == insegnaw || w == Universitaw) {
            cercaTabella(static_cast<QLineEdit*>(w));
            return true;
        }
        if (w == box1) {
            apriAbstract();
            return true;
        }
        break;
    default: break;
    }
    return FormWindow::eventFilter(watched, event);
}

bool Art03b::event(QEvent* event)
{
    // The editor comes back to the middle of the screen whenever it is activated.
    if (event->type() == QEvent::WindowActivate) centre();
    return FormWindow::event(event);
}

void Art03b::centre()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void Art03b::closeEvent(QCloseEvent* event)
{
    // Nothing is saved on closing; a pick that comes later lands nowhere.
    closed_ = true;
    FormWindow::closeEvent(event);
}

void Art03b::uscita()
{
    close();
}

// --- Other windows --------------------------------------------------------------------

HandBack Art03b::toMe(std::function<void(const Choice&)> take)
{
    return HandBack(this, [this, take = std::move(take)](const Choice& c) {
        if (!closed_) take(c);
    });
}

void Art03b::open(const QString& name, OpenRequest request)
{
    // A window not built yet opens nothing.
    registry().open(name, request);
}

void Art03b::selezioneImmagine()
{
    OpenRequest r;
    // The chooser writes the row under its stored key.
    r.values.insert(u"cod_articolo"_s, record_ ? record_->value(u"codart"_s).toString() : code_.trimmed);
    r.handBack = toMe([this](const Choice& c) {
        if (!record_ || TitleCode::of(c.text(u"codart"_s)).trimmed != code_.trimmed) return;
        record_->insert(u"copertina"_s, c.text(u"copertina"_s));
        mostraCopertina();
    });
    open(u"arc03"_s, r);
}

void Art03b::cercaAutore()
{
    OpenRequest r;
    r.handBack = toMe([this](const Choice& c) {
        autorew->setText(c.text(u"descrizione"_s));
        docentew->setText(c.text(u"descrizione"_s));
        facoltaw->setText(c.text(u"facolta"_s));
        corsodlw->setText(c.text(u"corsodl"_s));
        insegnaw->setText(c.text(u"insegna"_s));
        Universitaw->setText(c.text(u"universita"_s));
        cod_insegnamento_ = qint32(c.value(u"codins"_s).toLongLong());
    });
    open(u"tab04"_s, r);
}

void Art03b::cercaPartner(const QString& window, const QString& codeValue, std::function<void(const Choice&)> take)
{
    // With no code the list opens by name, not at a partner.
    OpenRequest r;
    r.values.insert(codeValue, 0);
    r.handBack = toMe(std::move(take));
    open(window, r);
}

void Art03b::cercaEditore()
{
    cod_editore_ = 0;
    cercaPartner(u"for04a"_s, u"cod_editore"_s, [this](const Choice& c) {
        editorew->setText(c.text(u"dsceditore"_s));
        cod_editore_ = qint32(c.value(u"codeditore"_s).toLongLong());
        // The publisher's discounts and usual distributor, where it has them.
        static const ShownField percent{{}, {}, Shown::Plain, {}};
        if (const std::optional<QString> t = shownText(percent, c.value(u"sconto"_s))) sco1w->setText(*t);
        if (const std::optional<QString> t = shownText(percent, c.value(u"scoven"_s))) scontow->setText(*t);
        if (!blank(c.value(u"dscdistrib"_s))) distribw->setText(c.text(u"dscdistrib"_s));
        sconto1_distrib_ = c.value(u"sconto1_distrib"_s).toDouble();
        sconto_distrib_ = c.value(u"sconto_distrib"_s).toDouble();
    });
}

void Art03b::cercaDistributore()
{
    cod_distributore_ = 0;
    cercaPartner(u"for04"_s, u"cod_distributore"_s, [this](const Choice& c) {
        distribw->setText(c.text(u"dscdistrib"_s));
        cod_distributore_ = qint32(c.value(u"coddistrib"_s).toLongLong());
    });
}

void Art03b::cercaTabella(QLineEdit* target)
{
    static const QHash<QString, QString> tables{
        {u"areaw"_s, u"aree"_s},         {u"collanaw"_s, u"collane"_s},  {u"corsodlw"_s, u"corsodl"_s},
        {u"facoltaw"_s, u"facolta"_s},   {u"insegnaw"_s, u"insegnamenti"_s},
        {u"Universitaw"_s, u"universita"_s},
    };
    OpenRequest r;
    r.values.insert(u"tabella"_s, tables.value(target->objectName()));
    r.handBack = toMe([target](const Choice& c) { target->setText(c.text(u"descrizione"_s)); });
    open(u"ali04"_s, r);
}

void Art03b::apriAbstract()
{
    OpenRequest r;
    r.values = {{u"cod_articolo"_s, code_.trimmed}, {u"des_articolo_sel"_s, fixedText(desarw->text(), 50)}};
    r.handBack = toMe([this](const Choice& c) { box1->setPlainText(c.text(u"abstract"_s)); });
    open(u"art03c"_s, r);
}
