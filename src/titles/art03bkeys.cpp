/*
 * Holds the title editor's reactions to keys, mouse and focus, and the choosers it opens.
 * eventFilter() receives the watched widgets' events, hands key presses to key() and turns double
 * clicks into choosers. A chooser is opened with an OpenRequest carrying its starting values and a
 * hand-back; toMe() wraps the hand-back so that an answer arriving after the editor has closed is
 * dropped. The answers write into the boxes and into the codes and discounts kept beside them.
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

// --- Manners --------------------------------------------------------------------------

void Art03b::chiaro()
{
    // The shared entry manners give every box back its own colour when the
    // focus leaves it.
    contro();
}

// An empty date passes. A valid or empty date also forgets the last warning, so typing "abc",
// correcting it and typing "abc" again warns twice.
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
    // Must be stored before the message box opens: closing the box brings a FocusIn, which comes
    // back here through chiaro().
    warnedDate_ = text;
    mostra_msg(kDataNonCorretta, Msg::Information);
}

// True means the key is used up, and eventFilter() then stops the event; false lets the widget
// handle it as usual.
bool Art03b::key(QWidget* w, QKeyEvent* k)
{
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (w == editorew) {
        if (!enter) return false;
        // Enter on an empty box opens the chooser; on a filled one it moves on to the next box.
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
            // The key itself is used up: typing 5 moves the focus but enters no 5. Tab has a text
            // of its own, so it needs the explicit exception above, while arrow keys have none and
            // pass through.
            przcow->setFocus();
            return true;
        }
        return false;
    }
    if (w == qtariow && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)) {
        // Left and Right leaf through the titles from this box, so they do not move its text
        // cursor.
        muovi(k->key() == Qt::Key_Left ? Titles::Navigazione::Verso::Indietro : Titles::Navigazione::Verso::Avanti, false);
        return true;
    }
    if (!enter) return false;
    if (const auto run = enterRun_.find(w); run != enterRun_.end()) {
        const std::function<void()> procedure = run.value();   // the window may close while it runs
        procedure();
        return true;
    }
    // Only Enter gets this far. Widgets in this set swallow it; for the others it goes on to the
    // normal handling.
    return enterNothing_.contains(w);
}

bool Art03b::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // A scrolling text box receives its mouse events on the viewport, so without this the double
    // click on `box1` would not be recognised below.
    if (watched == box1->viewport()) w = box1;
    if (!w) return FormWindow::eventFilter(watched, event);
    // The text part of a combo is the combo.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w) w = combo;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus arriving at any watched widget runs the date check, so a wrong date is noticed
        // once the user moves on.
        chiaro();
        if (w == przcow || w == scontow || w == przpuw) {
            auto* e = static_cast<QLineEdit*>(w);
            // Selecting at once would be undone by the mouse press that gave the focus, as it is
            // handled after this event. The zero timer waits for it, and with `e` as context it
            // does nothing if the box is gone.
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
        }
        break;
    case QEvent::KeyPress:
        if (key(w, static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::MouseButtonPress:
        // A click on the cost base empties it, to type another base.
        if (w == cosbaw) cosbaw->clear();
        // Not returning true lets the click go on to the box, which still places its cursor.
        break;
    case QEvent::MouseButtonDblClick:
        if (w == Frame11) {
            apriPrenotazione(Titles::Navigazione::Apertura::Riquadro);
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
        // The same six boxes are listed in cercaTabella(); a box added here needs its table there
        // too.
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

// The available area leaves out task bars and the frame includes the title bar. An area of 1920 by
// 1040 at 0,0 and a frame of 800 by 600 give x 560 and y 220. Adding the area's own x and y keeps
// the window on its screen when that screen does not start at 0,0.
void Art03b::centre()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}


void Art03b::uscita()
{
    close();
}

// --- Other windows --------------------------------------------------------------------

HandBack Art03b::toMe(std::function<void(const Choice&)> take)
{
    // `closed_` is read when the answer arrives, not when the chooser opens, since the editor may
    // close in between.
    return HandBack(this, [this, take = std::move(take)](const Choice& c) {
        if (!closed_) take(c);
    });
}

void Art03b::open(const QString& name, OpenRequest request)
{
    // A window not built yet opens nothing.
    registry().open(name, request);
}

// With no record loaded, the trimmed code stands in for the stored key.
void Art03b::selezioneImmagine()
{
    OpenRequest r;
    // The chooser writes the row under its stored key.
    r.values.insert(u"cod_articolo"_s, record_ ? record_->value(u"codart"_s).toString() : code_.trimmed);
    r.handBack = toMe([this](const Choice& c) {
        // The editor may have moved to another title while the chooser was open; an answer for a
        // different code is ignored. Both codes are compared trimmed, as the stored key may be
        // padded.
        if (!record_ || TitleCode::of(c.text(u"codart"_s)).trimmed != code_.trimmed) return;
        // Changes only the record in memory, which must happen before the cover is drawn again.
        record_->insert(u"copertina"_s, c.text(u"copertina"_s));
        mostraCopertina();
    });
    open(u"arc03"_s, r);
}

// One choice fills the author and the teacher with the same name and overwrites the university
// boxes, even with empty texts. The teaching's number is kept in a member, as no box shows it.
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
    // The code is dropped before the list opens, so leaving without a choice keeps it at 0
    // whatever text the box holds.
    cod_editore_ = 0;
    cercaPartner(u"for04a"_s, u"cod_editore"_s, [this](const Choice& c) {
        editorew->setText(c.text(u"dsceditore"_s));
        cod_editore_ = qint32(c.value(u"codeditore"_s).toLongLong());
        // The publisher's discounts and usual distributor, where it has them.
        static const ShownField percent{{}, {}, Shown::Plain, {}};
        // A discount or distributor the publisher lacks leaves the box as it was.
        if (const std::optional<QString> t = shownText(percent, c.value(u"sconto"_s))) sco1w->setText(*t);
        if (const std::optional<QString> t = shownText(percent, c.value(u"scoven"_s))) scontow->setText(*t);
        if (!blank(c.value(u"dscdistrib"_s))) distribw->setText(c.text(u"dscdistrib"_s));
        // These two are taken without a test, so the former publisher's values do not linger.
        sconto1_distrib_ = c.value(u"sconto1_distrib"_s).toDouble();
        sconto_distrib_ = c.value(u"sconto_distrib"_s).toDouble();
    });
}


// The table is found by the box's object name, so renaming a box breaks its lookup: an unknown
// name yields an empty table name. The answer goes to the box that was double-clicked, wherever
// the focus is by then.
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
    // The returned abstract replaces the whole text of `box1`; nothing is stored from here.
    r.handBack = toMe([this](const Choice& c) { box1->setPlainText(c.text(u"abstract"_s)); });
    open(u"art03c"_s, r);
}
