/*
 * Loads a supplier order into boxes, lets the clerk complete the delivery note and has it written
 * to the database. prepare fixes the order in rif_ and carica reads it; creaBolla checks the boxes
 * and elabora writes, closes the window and opens the editor. The order's state travels in
 * session().stato_ordine: carica sets it, the check in creaBolla reads it and elabora blanks it
 * again. Database work runs inside attempt, and a false result ends the step.
 */
#include "purchasing/ord04.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QEvent>
#include <QGridLayout>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

void colora(QLineEdit* box, const QColor& c)
{
    // Its own sheet: the window's green takes the place of the usual yellow.
    box->setStyleSheet(u"QLineEdit { background-color: %1; }"_s.arg(c.name()));
}

} // namespace

Ord04::Ord04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord04"_s)
{
    numordw = Form::shownBox(this, u"numordw"_s);
    annordw = Form::shownBox(this, u"annordw"_s);
    datordw = Form::shownBox(this, u"datordw"_s);
    numbow = Form::lineBox(this, u"numbow"_s, 10);
    datbolw = Form::lineBox(this, u"datbolw"_s, 10);
    annobow = Form::shownBox(this, u"annobow"_s);
    DBCombo4 = Form::comboBox(this, u"DBCombo4"_s);
    colliw = Form::numberBox(this, u"colliw"_s, 9);
    pesow = Form::numberBox(this, u"pesow"_s, 12);
    spesew = Form::numberBox(this, u"spesew"_s, 14);
    notew = Form::lineBox(this, u"notew"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Crea Bolla"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Uscita"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    Frame2 = Form::frame(this, u"Ordine"_s);
    auto* og = new QGridLayout(Frame2);
    Form::place(og, 0, 0, u"Numero"_s, numordw);
    Form::place(og, 0, 2, u"Anno"_s, annordw);
    Form::place(og, 0, 4, u"Data Ord."_s, datordw);
    Frame3 = Form::frame(this, u"Bolla"_s);
    auto* bg = new QGridLayout(Frame3);
    Form::place(bg, 0, 0, u"Numero"_s, numbow);
    Form::place(bg, 0, 2, u"Data Bolla"_s, datbolw);
    Form::place(bg, 0, 4, u"Anno"_s, annobow);
    Form::place(bg, 1, 0, u"Causale"_s, DBCombo4, 5);
    Form::place(bg, 2, 0, u"Nr.Colli"_s, colliw);
    Form::place(bg, 2, 2, u"Peso(Kg)"_s, pesow);
    Form::place(bg, 2, 4, u"Spese Trasporto"_s, spesew);
    Form::place(bg, 3, 0, u"Note"_s, notew, 5);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame2);
    v->addWidget(Frame3);
    v->addLayout(Form::buttonRow({Command2, Command6}));
    resize(640, 300);

    // Enter moves as the clerk fills a note: number, date, then the button.
    const QList<std::pair<QLineEdit*, QWidget*>> next{{numbow, datbolw}, {datbolw, Command2}, {colliw, pesow},
                                                      {pesow, spesew},   {notew, spesew},     {spesew, Command2}};
    // The lambda copies the two pointers under their own names, since the pair they are bound to
    // belongs to the loop and the slot runs much later.
    for (const auto& [box, to] : next) {
        EntryManners::setOwnEnter(box);
        connect(box, &QLineEdit::returnPressed, this, [this, box = box, to = to] {
            // Leaving the number greys every entry box; the date box then turns green through
            // eventFilter when it gets the focus.
            if (box == numbow) chiaro();
            to->setFocus();
        });
    }
    for (QLineEdit* b : boxes()) b->installEventFilter(this);
    connect(datbolw, &QLineEdit::textChanged, this, &Ord04::dataDigitata);
    connect(DBCombo4, &QComboBox::activated, this, &Ord04::causaleScelta);
    connect(Command2, &QPushButton::clicked, this, &Ord04::creaBolla);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
}

QList<QLineEdit*> Ord04::boxes() const
{
    // The entry boxes only: numordw, annordw, datordw and annobow are filled by the program, so
    // they get neither the colours nor the event filter.
    return {colliw, pesow, notew, spesew, numbow, datbolw};
}

void Ord04::chiaro()
{
    for (QLineEdit* b : boxes()) colora(b, QColor(224, 224, 224));
}

bool Ord04::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && boxes().contains(box)) {
            // All boxes go grey before one turns green, so at most one is green at a time.
            chiaro();
            colora(box, QColor(128, 255, 128));
        }
    // The event is passed on in every case; colouring does not consume it.
    return FormWindow::eventFilter(watched, event);
}

void Ord04::prepare(const OpenRequest& request)
{
    documento_ = request.documento;
    // A request with year 0 takes the clock's year: on a day in 2031, rif_ gets 2031.
    const qint16 anno = documento_.anno_documento != 0 ? documento_.anno_documento
                                                       : qint16(session().clock.today().year());
    rif_ = RifOrdine{session().cod_utente, anno, documento_.num_documento, request.values.value(u"id"_s).toLongLong()};
    carica();
}

void Ord04::carica()
{
    // Texts, boxes and state are emptied before the read, so a failed one cannot leave the
    // previous order's data on screen.
    des_causale_trasp_.clear();
    flag_gestione_causale_.clear();
    annordw->setText(QString::number(rif_.anno));
    numordw->setText(QString::number(rif_.numero));
    for (QLineEdit* b : {datordw, numbow, datbolw, annobow, colliw, pesow, spesew, notew}) b->clear();
    DBCombo4->clear();
    session().stato_ordine = u" "_s;
    QList<CausaleTrasporto> causali;
    BollaOrdine b;
    // Both reads end before any box is filled; if either fails, the boxes stay empty and
    // stato_ordine stays blank.
    if (!attempt([&] {
            causali = causaliTrasporto(*session().dati());
            b = leggiBolla(*session().dati(), session().clock, rif_);
        }))
        return;
    for (const CausaleTrasporto& c : causali) DBCombo4->addItem(c.dsccausale, c.codcau);
    // findData gives -1 when the code is not in the list. The combo then shows no choice,
    // causaleScelta is skipped and des_causale_trasp_ stays empty.
    DBCombo4->setCurrentIndex(DBCombo4->findData(kCausaleBolla));
    // Called by hand because setCurrentIndex does not emit activated, the signal causaleScelta is
    // connected to.
    if (DBCombo4->currentIndex() >= 0) causaleScelta();
    if (b.trovato) {
        // An empty state in the order leaves the blank set above.
        if (!b.fl1ts.isEmpty()) session().stato_ordine = b.fl1ts;
        datordw->setText(b.dataor.toString(u"dd/MM/yyyy"_s));
        // This fires dataDigitata too, but a dd/MM/yyyy text has ten characters and passes its
        // size test untouched.
        datbolw->setText(b.datbol.toString(u"dd/MM/yyyy"_s));
        annobow->setText(QString::number(b.datbol.year()));
        numbow->setText(b.numbol);
        pesow->setText(b.peso);
        colliw->setText(b.colli);
        spesew->setText(b.spese);
        notew->setText(b.note);
    }
    chiaro();
    Command2->setVisible(true);
    setWindowTitle(u"Gestione Ordini a distributori  "_s + QString::number(session().cod_utente) + u"  "_s
                   + session().des_utente.str() + u"  "_s + QString::number(documento_.anno_documento));
}

void Ord04::causaleScelta()
{
    const int codcau = DBCombo4->currentData().toInt();
    std::optional<CausaleTrasporto> c;
    // On a failed read or an unknown code the description and flag of the earlier choice remain.
    if (!attempt([&] { c = causaleTrasporto(*session().dati(), codcau); }) || !c) return;
    des_causale_trasp_ = c->dsccausale;
    flag_gestione_causale_ = c->gestio;
    EntryManners::markValid(DBCombo4, true);
}

void Ord04::dataDigitata(const QString& text)
{
    // Four digits are day and month of this year; anything else stays as typed.
    if (text.size() != 4) return;
    // Only digits count: 0503 is completed, while 05/0, also four characters, is left for the
    // clerk to finish.
    for (QChar c : text)
        if (!c.isDigit()) return;
    const CtrData d = ctr_data(text, session().clock.today());
    if (d.esito != CtrData::Valida) {
        mostra_msg(d.messaggio(), Msg::Information);
        return;
    }
    // The new text fires textChanged again; a full date is longer than four characters, so the
    // nested call returns at once.
    datbolw->setText(d.normalizzata.trimmed());
}

void Ord04::creaBolla()
{
    // The fields are filled by position: number, date, weight, parcels, expenses, note,
    // description. elabora builds the same list, so a change in the order must be made in both
    // places.
    const DatiBolla d{numbow->text(), datbolw->text(), pesow->text(), colliw->text(),
                      spesew->text(), notew->text(),   des_causale_trasp_};
    if (const std::optional<Refusal> r = controllaBolla(d, session().stato_ordine.str(), session().clock.today())) {
        mostra_msg(r->message, r->style);
        const QHash<QString, QLineEdit*> box{{u"datbol"_s, datbolw}, {u"numbol"_s, numbow}, {u"peso"_s, pesow},
                                             {u"colli"_s, colliw},   {u"spese"_s, spesew}};
        // A column without a box in the table gives a null pointer, and the focus then stays where
        // it is.
        if (QLineEdit* b = box.value(r->column)) b->setFocus();
        return;
    }
    elabora();
}

void Ord04::elabora()
{
    // The key is read back from the two display boxes; a text that holds no number counts as 0.
    rif_.anno = qint16(qint32(typedCode(annordw->text()).value_or(0)));
    rif_.numero = qint32(typedCode(numordw->text()).value_or(0));
    const DatiBolla d{numbow->text(), datbolw->text(), pesow->text(), colliw->text(),
                      spesew->text(), notew->text(),   des_causale_trasp_};
    EsitoBolla e;
    // The namespace is spelled out because the member creaBolla hides the function of the same
    // name. If attempt returns false the window stays open with everything typed, so the clerk can
    // try again.
    if (!attempt([&] { e = Purchasing::Ordini::creaBolla(*session().dati(), session().clock, rif_, d); })) return;
    // The notice about fuoriOrdine appears only when there was no refusal. Both ways the method
    // goes on, closes this window and opens the editor.
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    else if (!e.fuoriOrdine.isEmpty()) mostra_msg(avvisoFuoriOrdine(e.fuoriOrdine), Msg::Information);
    session().stato_ordine = u" "_s;
    // Whatever happened, the editor shows the order as it now stands: an
    // editor still open loads it again in place of closing and reopening.
    WindowRegistry& windows = registry();
    OpenRequest r;
    r.documento = RifDocumento{kTipoBolla, documento_.serie_num_doc, rif_.anno, rif_.numero, false};
    // The request and the registry reference are ready before closing, so the lines below use
    // locals only and no member of a closed window.
    close();
    windows.open(u"ord02"_s, r);
    // find gives null when the list is not open, and there is then nothing to read again.
    if (FormWindow* list = windows.find(u"ord05"_s)) list->reload();
}
