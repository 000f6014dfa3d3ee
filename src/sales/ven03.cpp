/*
 * Collects the criteria for listing sales and hands them to the list window chosen by the options,
 * or starts a new sale. prepare resets the boxes and sets anno_sel_ and archivio_; afterwards the
 * year box changes the first and the two day options the second. gestione checks the dates, packs
 * boxes and options into a SalesSelection and opens ven01 or ven01a with it, while nuovo opens
 * ven07 with an empty document. A day and month typed as four digits are completed with anno_sel_,
 * so that field has to be right before the date boxes are used.
 */
#include "sales/ven03.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/messages.h"
#include "parties/customer.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kAnnoZero = u"Attenzione!   anno contabile non può essere zero"_s;

QLineEdit* named(const QString& name, QWidget* parent, bool display = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(display);
    return box;
}

QRadioButton* option(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The customer's boxes; the pick-list opens on its whole list and a
// customer picked brings the selection forward.
DocumentSelectionWindow::Party cliente()
{
    DocumentSelectionWindow::Party p = customerParty(u"Selezione Cliente"_s, Parties::clienteSelezione);
    p.raise = true;
    p.handsTyped = false;
    return p;
}

} // namespace

Ven03::Ven03(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"ven03"_s,
                               .type = {.offered = false},
                               .counter = {.place = Counter::None},
                               .year = {.offered = true},
                               .numberLength = 0,
                               .party = cliente(),
                               .partyUse = {.rewritten = true, .zeroTip = true},
                               // Read by their options: the kind of list and the copies listed.
                               .states = {{u"test"_s, u"Tutti i  Testi"_s, {}},
                                          {u"solo_N"_s, u"Solo testi Nuovi"_s, {}},
                                          {u"Solo_U"_s, u"Solo testi Usati"_s, {}},
                                          {u"clie"_s, u"Selezione per Clienti"_s, {}},
                                          {u"sta"_s, u"Selez.come statistiche"_s, {}}},
                               .buttons = {.newTip = u"Nuova vendita"_s, .exitTip = u"Uscita Programma"_s},
                               .numberRule = leadingRule})
{
    // Its boxes as they always were: the dates and the code as long as they
    // are typed, the customer's address in the cursor's way.
    for (QLineEdit* b : {data1w, data2w, codcliw}) b->setMaxLength(32767);
    for (QLineEdit* b : {indirw, capw, localiw}) b->setFocusPolicy(Qt::StrongFocus);
    // Creates gio, alt, Frame2 and codforw, so it has to run before the event filter and the
    // connections below use them.
    layOutBoxes();
    setEntries();

    codforw->installEventFilter(this);
    // clicked comes from the user only, not from setChecked, which is why prepare sets archivio_
    // itself next to each option it checks.
    connect(gio, &QRadioButton::clicked, this, [this] { archivio_ = 1; });
    connect(alt, &QRadioButton::clicked, this, [this] { archivio_ = 2; });
    connect(clie, &QRadioButton::clicked, this, [this] { Frame2->setEnabled(true); });
    connect(test, &QRadioButton::clicked, this, [this] { Frame2->setEnabled(false); });
    for (QLineEdit* b : {data1w, data2w})
        connect(b, &QLineEdit::textChanged, this, [this, b] { dateChanged(b); });
}

// Arranges the boxes made by the base class together with the ones this window adds. Putting a
// base box into a frame's layout also makes the frame its parent, and that is what lets Frame2
// enable or disable the customer boxes together.
void Ven03::layOutBoxes()
{
    Frame1 = new QGroupBox(u"Selezione Numeri e Date"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    gio = option(u"gio"_s, u"Del giorno"_s, Frame1);
    alt = option(u"alt"_s, u"Altri giorni"_s, Frame1);
    // Boxes 1455 twips wide: a whole date shows.
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w}) b->setMinimumWidth(twipsToPixels(1455));
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(new QLabel(u"Anno"_s, Frame1), 0, 0);
    g1->addWidget(DBCombo1, 0, 1);
    g1->addWidget(gio, 0, 2);
    g1->addWidget(alt, 0, 3);
    g1->addWidget(new QLabel(u"Dalla Data"_s, Frame1), 1, 0);
    g1->addWidget(data1w, 1, 1);
    g1->addWidget(new QLabel(u"Alla Data"_s, Frame1), 1, 2);
    g1->addWidget(data2w, 1, 3);
    g1->addWidget(new QLabel(u"Dal Numero"_s, Frame1), 2, 0);
    g1->addWidget(numer1w, 2, 1);
    g1->addWidget(new QLabel(u"Al Numero"_s, Frame1), 2, 2);
    g1->addWidget(numer2w, 2, 3);

    Frame3 = new QGroupBox(u"Tipo Selezione"_s, this);
    Frame3->setObjectName(u"Frame3"_s);
    auto* g3 = new QVBoxLayout(Frame3);
    for (QRadioButton* b : {test, solo_N, Solo_U, clie, sta}) g3->addWidget(b);

    Frame2 = new QGroupBox(u"Selezione Cliente"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(codcliw, 0, 0);
    g2->addWidget(descliw, 0, 1, 1, 2);
    g2->addWidget(indirw, 1, 1, 1, 2);
    g2->addWidget(capw, 2, 1);
    g2->addWidget(localiw, 2, 2);

    // The publisher: codforw and desforw, the kit's names for a distributor's pair.
    Frame4 = new QGroupBox(u"Editore"_s, this);
    Frame4->setObjectName(u"Frame4"_s);
    codforw = named(u"codforw"_s, Frame4);
    desforw = named(u"desforw"_s, Frame4);
    Text2 = named(u"Text2"_s, Frame4, true);
    Text1 = named(u"Text1"_s, Frame4, true);
    cittaw = named(u"cittaw"_s, Frame4, true);
    provw = named(u"provw"_s, Frame4, true);
    auto* g4 = new QGridLayout(Frame4);
    g4->addWidget(new QLabel(u"Codice"_s, Frame4), 0, 0);
    g4->addWidget(codforw, 0, 1);
    g4->addWidget(desforw, 0, 2, 1, 4);
    g4->addWidget(new QLabel(u"Indirizzo"_s, Frame4), 1, 0);
    g4->addWidget(Text2, 1, 1, 1, 5);
    g4->addWidget(new QLabel(u"Cap"_s, Frame4), 2, 0);
    g4->addWidget(Text1, 2, 1);
    g4->addWidget(new QLabel(u"Città"_s, Frame4), 2, 2);
    g4->addWidget(cittaw, 2, 3);
    g4->addWidget(new QLabel(u"Prov."_s, Frame4), 2, 4);
    g4->addWidget(provw, 2, 5);
    // The code, postcode and province boxes stay narrow; names and town take the room.
    g4->setColumnStretch(3, 1);
    for (QLineEdit* b : {codforw, Text1, provw}) b->setMaximumWidth(twipsToPixels(1455));

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    top->addLayout(left, 1);
    top->addWidget(Frame3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame4);
    layout->addLayout(buttons);

    tabOrder({gio, alt, DBCombo1, data1w, data2w, numer1w, numer2w, test, solo_N, Solo_U, clie, sta, codcliw, descliw,
              indirw, capw, localiw, codforw, desforw, Text2, Text1, cittaw, provw, Command2, Command1, Command3});
}

// Brings the window to its starting state, whatever the request holds. The emptying comes first,
// since it would wipe the dates and options set afterwards.
void Ven03::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    const QDate today = session().clock.today();
    clearBoxes();   // the dates, the numbers and the customer emptied, "Tutti i  Testi" chosen
    cod_editore_ = 0;
    for (QLineEdit* b : {codforw, desforw, Text2, Text1, cittaw, provw}) b->clear();
    // The year shown decides the rest. The current year gives the day option, archive 1 and today
    // in both dates, so the selection starts on today's sales; another year gives archive 2 and
    // leaves the base class to react to the year.
    anno_sel_ = showYear();
    if (anno_sel_ == today.year()) {
        gio->setChecked(true);
        archivio_ = 1;
        data1w->setText(today.toString(u"dd/MM/yyyy"_s));
        data2w->setText(today.toString(u"dd/MM/yyyy"_s));
    } else {
        alt->setChecked(true);
        archivio_ = 2;
        // Names the base method outright to bypass this class's own annoScelto, whose extra steps,
        // anno_sel_ and the caption, are done in this method already.
        DocumentSelectionWindow::annoScelto(anno_sel_);
    }
    // Matches the option clearBoxes has chosen: the customer boxes open once clie is clicked.
    Frame2->setEnabled(false);
    setCaption();
    data1w->setFocus();
}

void Ven03::setCaption()
{
    setWindowTitle(u"Gestione Vendite Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(anno_sel_));
}

void Ven03::annoScelto(qint16 anno)
{
    // The tables option stays as it is.
    anno_sel_ = anno;
    // Runs once anno_sel_ is set, so that dateChanged would read the new year should the base
    // class write to the date boxes.
    DocumentSelectionWindow::annoScelto(anno);
    setCaption();
}

// Runs at every change of the text and acts only on exactly four digits: with anno_sel_ 2024,
// "0503" is checked as "05032024". Shorter or longer text, and four characters with a slash such
// as "05/0", are left alone.
void Ven03::dateChanged(QLineEdit* box)
{
    // Day and month typed as four digits take the window's year.
    const QString typed = box->text();
    if (typed.size() != 4) return;
    for (QChar c : typed)
        if (!c.isDigit()) return;
    const CtrData r = ctr_data(QString(typed + QString::number(anno_sel_).rightJustified(4, u'0')),
                               session().clock.today());
    if (r.esito == CtrData::Valida) {
        // setText fires textChanged and enters this method again; the completed date is longer
        // than four characters, so the second pass ends at the length test.
        box->setText(r.normalizzata.trimmed());
        return;
    }
    // What was typed stays, to be corrected.
    mostra_msg(r.messaggio(), Msg::Information);
    box->setFocus();
}

// Turns boxes and options into a SalesSelection and opens the list with it. Without valid dates
// nothing is opened: readDates gives back no value and the method stops.
void Ven03::gestione()
{
    const QDate today = session().clock.today();
    const std::optional<Dates> dates =
        readDates(kDataErrata, true, [today](const QString& text) { return typedDate(text, today); });
    if (!dates) return;
    SalesSelection s;
    s.archivio_vendite = archivio_;
    s.anno_sel = anno_sel_;
    s.data_dal = dates->from;
    s.data_al = dates->to;
    s.numero_dal = boxNumber(numer1w);
    s.numero_al = boxNumber(numer2w);
    // An empty code is shown and read as 0; codforw gets the same treatment below.
    if (codcliw->text().isEmpty()) codcliw->setText(u"0"_s);
    s.des_editore_filtro = desforw->text();
    if (codforw->text().isEmpty()) codforw->setText(u"0"_s);
    s.cod_distributore = boxNumber(codforw);
    s.cod_cliente = boxNumber(codcliw);
    // Gives exactly 45 characters, since the true allows cutting: a name of 12 letters gets 33
    // blanks, one of 50 loses its last 5.
    s.des_cliente = descliw->text().leftJustified(45, u' ', true);
    // The radio buttons become three flags. With test or clie chosen all three are false, and clie
    // shows only in the window opened below.
    s.usato_acquisto = Solo_U->isChecked();
    s.solo_testi_nuovi = solo_N->isChecked();
    s.statistiche = sta->isChecked();
    OpenRequest r;
    r.values = s.toValues();
    handOn(clie->isChecked() ? u"ven01"_s : u"ven01a"_s, r);
}

// Opens ven07 on an empty document, numbered 0 and marked as new. anno_sel_ is only tested for 0
// here and is not passed on.
void Ven03::nuovo()
{
    if (anno_sel_ == 0) {
        mostra_msg(kAnnoZero);
        return;
    }
    // A new sale is always one of today's: the archive is numbered by the
    // daily closing only.
    OpenRequest r;
    r.route.modo_vendita = TitleRoute::Sale::VenditaBanco;
    r.documento.num_documento = 0;
    r.documento.doc_nuovo = true;
    r.values = {{u"num_doc_nuovo"_s, 0}, {u"doc_nuovo"_s, u"S"_s}, {u"archivio_vendite"_s, 1}};
    handOn(u"ven07"_s, r);
}

// Opens the publisher pick-list with the code typed so far. The answer comes later through the
// hand-back, which fills the code, name and address boxes and brings this window to the front.
void Ven03::openPublisherPickList()
{
    cod_editore_ = boxNumber(codforw);
    OpenRequest r;
    r.values.insert(u"cod_editore"_s, cod_editore_);
    r.handBack = HandBack(this, [this](const Choice& c) {
        cod_editore_ = qint32(c.value(u"codeditore"_s).toLongLong());
        codforw->setText(QString::number(cod_editore_));
        desforw->setText(c.text(u"dsceditore"_s));
        // The address boxes keep what they hold where the publisher has nothing.
        const QList<std::pair<QLineEdit*, QString>> address{{Text2, u"indirizzo"_s}, {Text1, u"cap"_s}, {cittaw, u"citta"_s}};
        for (const auto& [box, field] : address)
            if (!c.text(field).trimmed().isEmpty()) box->setText(c.text(field));
        show();
        raise();
        activateWindow();
    });
    registry().open(u"for04a"_s, r);
}

// F3 or a double click in codforw opens the publisher list and goes no further. Every other event
// is passed to the base class, so that its own handling keeps working.
bool Ven03::eventFilter(QObject* watched, QEvent* event)
{
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    if (watched == codforw && (f3 || event->type() == QEvent::MouseButtonDblClick)) {
        openPublisherPickList();
        return true;
    }
    return DocumentSelectionWindow::eventFilter(watched, event);
}
