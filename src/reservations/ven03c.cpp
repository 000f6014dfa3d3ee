/*
 * Collects the choice of reservations to list and hands it to the list window ven01c. The
 * constructor sets up the shared selection window and lays out its boxes, prepare() puts them back
 * to their defaults, and gestione() checks the dates, packs the boxes into a
 * Reservations::Selection and passes it on. anno_ is the year in force: prepare() and annoScelto()
 * set it, the caption and the selection read it.
 */
#include "reservations/ven03c.h"

#include "core/boxvalues.h"
#include "core/messages.h"
#include "reservations/reservation.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;

// Gives ten characters, the length dateCompleted() takes for a whole date.
QString shortDate(QDate d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

// The customer's boxes; the pick-list opens on its whole list and a
// customer picked brings the selection forward.
DocumentSelectionWindow::Party cliente()
{
    DocumentSelectionWindow::Party p = customerParty(u"Selezione Cliente"_s, Reservations::loadCustomer);
    p.raise = true;
    p.handsTyped = false;
    return p;
}

} // namespace

// The order of the states matters: the header binds corso, Option1, tutti, Option2 and Vendu to
// them by position, 0 to 4, so a state moved or inserted here would put another option behind
// those names. The base is built before those members are initialised, which is why they can
// already ask for its buttons.
Ven03c::Ven03c(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"ven03c"_s,
                               .type = {.offered = false},
                               .counter = {.place = Counter::None},
                               .year = {.offered = true},
                               .numberLength = 0,
                               .oneNumber = true,
                               .party = cliente(),
                               .partyUse = {.rewritten = true, .zeroTip = true},
                               .states = {{u"corso"_s, u"In corso"_s, u"P"_s},
                                          {u"Option1"_s, u"Scaduti da oltre 25 gg"_s, u"S"_s},
                                          {u"tutti"_s, u"Tutti"_s, u"T"_s},
                                          {u"Option2"_s, u"Non ordinati"_s, u"X"_s},
                                          {u"Vendu"_s, u"Venduti"_s, u"V"_s}},
                               .buttons = {.newCaption = QString(), .exitTip = u"Uscita Programma"_s},
                               .numberRule = leadingRule})
{
    codcliw->setMaxLength(32767);   // the code as long as it is typed
    // The states inside the bounds' frame, over the year and the number.
    Frame3 = Form::frame(this, u"Tipo Selezione"_s);
    Frame3->setObjectName(u"Frame3"_s);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(corso, 0, 0);
    g3->addWidget(Option1, 0, 1);
    g3->addWidget(tutti, 0, 2);
    g3->addWidget(Option2, 1, 0);
    g3->addWidget(Vendu, 1, 1);
    for (QLineEdit* b : {numer1w, data1w, data2w}) b->setMinimumWidth(twipsToPixels(1455));
    Frame1 = Form::frame(this, u"Selezione Numeri e Date"_s);
    Frame1->setObjectName(u"Frame1"_s);
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(Frame3, 0, 0, 1, 4);
    Form::place(g1, 1, 0, u"Anno"_s, DBCombo1);
    Form::place(g1, 1, 2, u"Numero"_s, numer1w);
    Form::place(g1, 2, 0, u"Dalla Data"_s, data1w);
    Form::place(g1, 2, 2, u"Alla Data"_s, data2w);
    Frame2 = Form::partyFrame(this, u"Selezione Cliente"_s, codcliw, descliw, indirw, capw, localiw);
    Frame2->setObjectName(u"Frame2"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(Form::buttonRow({Command1, Command3}));
    tabOrder({corso, Option1, tutti, Option2, Vendu, DBCombo1, numer1w, data1w, data2w, codcliw, descliw, Command1,
              Command3});
    setEntries();

    // Four characters typed in a date box complete it; a date box holds
    // nothing or a whole date.
    for (QLineEdit* b : {data1w, data2w}) {
        form()->dayMonthDate(b);
        form()->addBox(b->objectName(), b);
        // The test returns true when the text is wrong: something is typed and it does not read as
        // a date. An empty box passes, since a missing date is allowed.
        form()->addCheck(b->objectName(), [this, b] {
            return !b->text().trimmed().isEmpty() && !typedDate(b->text(), this->session().clock.today());
        }, kDataErrata, Msg::Information);
        b->installEventFilter(this);
    }
    // The upper date goes to 25 days before today: on the 30th of a month the box gets the 5th.
    // setText() does not emit textEdited, so the focus does not jump to Command1 as it does after
    // typing.
    connect(Option1, &QRadioButton::clicked, this,
            [this] { data2w->setText(shortDate(this->session().clock.today().addDays(-25))); });
    connect(data1w, &QLineEdit::textEdited, this, [this] { dateCompleted(data1w, data2w); });
    connect(data2w, &QLineEdit::textEdited, this, [this] { dateCompleted(data2w, Command1); });
}

void Ven03c::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    clearBoxes();   // the dates, the number and the customer emptied, "In corso" chosen
    Frame2->setEnabled(true);
    anno_ = showYear();
    // The base version is called by name because anno_ is already set and the caption follows
    // below. It is needed just when the year shown is not the current one.
    if (anno_ != session().clock.today().year()) DocumentSelectionWindow::annoScelto(anno_);
    setCaption();
    data1w->setFocus();
}

void Ven03c::setCaption()
{
    setWindowTitle(u"Gestione Prenotazioni Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(anno_));
}

void Ven03c::annoScelto(qint16 anno)
{
    anno_ = anno;
    DocumentSelectionWindow::annoScelto(anno);
    setCaption();
}

// Moves on only from a full ten-character date that can be read, so a half-typed or wrong one
// keeps the focus.
void Ven03c::dateCompleted(QLineEdit* box, QWidget* next)
{
    // The form has completed four characters into a whole date.
    if (box->text().size() == 10 && typedDate(box->text(), session().clock.today())) next->setFocus();
}

void Ven03c::gestione()
{
    if (!form()->check()) return;
    const QDate today = session().clock.today();
    Reservations::Selection s;
    s.anno_vendita_sel = anno_;
    s.modo_vendita = stateCode();
    // check() has stopped unreadable text, so an invalid QDate here stands for a box left empty.
    s.data_dal = typedDate(data1w->text(), today).value_or(QDate());
    s.data_al = typedDate(data2w->text(), today).value_or(QDate());
    // One number box fills both ends of the range: 12 asks for 12 to 12.
    s.numero_dal = s.numero_al = boxNumber(numer1w);
    if (codcliw->text().isEmpty()) codcliw->setText(u"0"_s);
    s.cod_cliente = boxNumber(codcliw);
    // Always 45 characters: a shorter name is padded with spaces, a longer one cut.
    s.des_cliente = descliw->text().leftJustified(45, u' ', true);
    OpenRequest r;
    r.values = s.toValues();
    handOn(u"ven01c"_s, r);
}

bool Ven03c::eventFilter(QObject* watched, QEvent* event)
{
    // A click empties the date box for retyping.
    if (event->type() == QEvent::MouseButtonPress && (watched == data1w || watched == data2w))
        static_cast<QLineEdit*>(watched)->clear();
    // The press still goes to the base filter. clear() emits no textEdited, so emptying the box
    // does not start dateCompleted().
    return DocumentSelectionWindow::eventFilter(watched, event);
}
