/*
 * Shows one customer order, saves its header as the user moves through the boxes, and deletes it
 * or returns to the order list. apri() reads an order into the window or starts a new one;
 * prepare(), reload() and rereadShown() all lead to it. anagr() looks up customer, delivery site,
 * carrier and payment terms for the codes held, and creot() writes the header. eventFilter() ties
 * these together: Enter in a box looks up, saves and moves on, while F3, F4 and double-clicks open
 * other windows whose choices come back through a hand-back. key_ and nuovo_ tell which order is
 * meant and whether it is stored yet.
 */
#include "sales/ven02.h"

#include "common/lookups.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "parties/customer.h"
#include "session/session.h"
#include "ui/changewatch.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/registry.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

namespace {

// The second button is No, so pressing Enter on the question without reading it doesn't delete the
// order.
const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;
const QColor kYellow(255, 255, 0);

QPushButton* picture(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& tip)
{
    // No caption: the icon comes from the current style and the tooltip carries the words.
    QPushButton* b = Form::button(parent, name, QString());
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    return b;
}

bool isEnter(int key)
{
    // Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter; both
    // must confirm.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Ven02::Ven02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven02"_s)
{
    numerw = Form::lineBox(this, u"numerw"_s, 10);
    numerw->setReadOnly(true);   // the header save gives the number
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    oracreazw = Form::shownBox(this, u"oracreazw"_s);
    datachiuw = Form::shownBox(this, u"datachiuw"_s);
    orachiuw = Form::shownBox(this, u"orachiuw"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    DBCombo5 = Form::comboBox(this, u"DBCombo5"_s);
    codpagw = Form::shownBox(this, u"codpagw"_s);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    codsedw->setToolTip(u"Attenzione !!! Controllare la sede di consegna"_s);
    desedew = Form::shownBox(this, u"desedew"_s);
    indsedw = Form::shownBox(this, u"indsedw"_s);
    locsedw = Form::shownBox(this, u"locsedw"_s);
    telefonow = Form::shownBox(this, u"telefonow"_s);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);

    const auto button = [this](const QString& name, const QString& caption, const QString& tip) {
        QPushButton* b = Form::button(this, name, caption);
        if (!tip.isEmpty()) b->setToolTip(tip);
        return b;
    };
    Command1 = button(u"Command1"_s, u"DDT"_s, u"Crea bolla di consegna"_s);
    Command2 = button(u"Command2"_s, u"FATTURA"_s, u"Crea fattura immediata"_s);
    Command5 = button(u"Command5"_s, u"Bolla di carico"_s, u"Crea bolla di carico automezzo"_s);
    Command4 = button(u"Command4"_s, u"Stampa"_s, u"Stampa ordine"_s);
    Command11 = button(u"Command11"_s, u"Preventivo"_s, u"Stampa Preventivo"_s);
    Command10 = button(u"Command10"_s, u"Stampato"_s, QString());
    Command8 = button(u"Command8"_s, u"Note"_s, u"Note "_s);
    Command3 = button(u"Command3"_s, u"Cancella riga"_s, u"Cancella riga"_s);
    Command7 = button(u"Command7"_s, u"Annulla operaz."_s, u"Annulla operazione"_s);
    Command6 = button(u"Command6"_s, u"Elimina"_s, u"Cancella ordine"_s);
    Command9 = picture(this, u"Command9"_s, QStyle::SP_ArrowBack, u"Uscita programma"_s);
    Command12 = picture(this, u"Command12"_s, QStyle::SP_FileDialogNewFolder, u"Crea Ordine Fornitore"_s);
    Command13 = picture(this, u"Command13"_s, QStyle::SP_ArrowUp, u"Fattura precedente"_s);
    Command14 = picture(this, u"Command14"_s, QStyle::SP_ArrowDown, u"Fattura successiva "_s);
    immlis = button(u"immlis"_s, u"Immissione da listino"_s, u"Quantità dal listino del cliente"_s);

    // Codes, dates and times as wide as what they hold; names take the rest.
    const auto fit = [](QLineEdit* box, int chars) {
        // Measured in the box's own font, so it follows the user's font size: a code box is as
        // wide as nine digits 9 plus 16 pixels for frame and margins.
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QString(chars, u'9')) + 16);
    };
    for (QLineEdit* b : {numerw, codcliw, codpagw, codtraw}) fit(b, 9);
    for (QLineEdit* b : {dataw, datachiuw}) fit(b, 10);
    for (QLineEdit* b : {oracreazw, orachiuw, codsedw}) fit(b, 5);
    fit(telefonow, 15);
    DBCombo5->setMinimumWidth(DBCombo5->fontMetrics().horizontalAdvance(QString(30, u'M')));

    auto* g = new QGridLayout;
    QGroupBox* numero = Form::frame(this, u"Numero e Data"_s, {numerw, dataw, oracreazw});
    QGroupBox* chiusura = Form::frame(this, u"Data e ora chiusura"_s, {datachiuw, orachiuw});
    QGroupBox* cliente = Form::frame(this, u"Cliente"_s, {codcliw, descliw});
    QGroupBox* pagamento = Form::frame(this, u"Pagamento"_s, {DBCombo5, codpagw});
    QGroupBox* sede = Form::frame(this, u"Sede di Consegna"_s, {codsedw, desedew, indsedw, locsedw, telefonow});
    QGroupBox* vettore = Form::frame(this, u"Trasportatore"_s, {codtraw, destraw});
    // The empty expanding item takes the spare width, which keeps the narrow number and date boxes
    // together.
    for (QGroupBox* f : {numero, chiusura}) f->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
    g->addWidget(numero, 0, 0);
    g->addWidget(chiusura, 0, 1);
    g->addWidget(cliente, 1, 0);
    g->addWidget(pagamento, 1, 1);
    g->addWidget(sede, 2, 0, 1, 2);
    g->addWidget(vettore, 3, 0, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    // Has to come before the watches and the LineTitle below, which are given pointers to the line
    // boxes; nothing above creates those.
    v->addLayout(buildLines(), 1);
    v->addLayout(Form::buttonRow({Command1, Command2, Command5, Command4, Command11, Command10, Command6}));
    auto* pictures = new QHBoxLayout;
    for (QPushButton* b : {Command12, Command9}) pictures->addWidget(b);
    pictures->addWidget(immlis);
    pictures->addStretch(1);
    v->addLayout(pictures);
    resize(1340, 690);

    for (QWidget* w : std::initializer_list<QWidget*>{numerw, dataw, codcliw, descliw, codsedw, codtraw})
        w->installEventFilter(this);
    // activated is sent when the user picks an entry, not when code sets one. pagamentoMostrato()
    // can therefore change the index while an order loads without starting a save.
    connect(DBCombo5, &QComboBox::activated, this, &Ven02::scegliPagamento);
    // Header and line edits are watched separately because they are saved separately: creot()
    // settles this watch and leaves the one on the line boxes alone.
    testata_ = watchChanges({dataw, codcliw, codsedw, codtraw});
    riga_ = watchChanges({eanw, codarw, descrw, quanw, Ivaw, umw, prezzow, scow, sco2w, colliw, lottow, Statow, perscow});
    // Another title's code: the line's boxes, shown or typed for the one
    // before, go first (asked when typed).
    titolo_ = new LineTitle(this, codarw, {eanw, descrw, quanw, colliw, prezzow, scow, sco2w, Ivaw, umw, lottow},
                            LineTitle::Manner::Ask);
    connect(Command6, &QPushButton::clicked, this, &Ven02::elimina);
    collegaStampe();
    connect(immlis, &QPushButton::clicked, this, [this] {
        // The lambda reads key_ and cod_listino_ at the click, so an order numbered after the
        // window opened is passed with its real number and identity.
        OpenRequest r;
        r.documento.anno_documento = key_.anno;
        r.documento.num_documento = key_.numero;
        r.values.insert(u"cod_listino"_s, cod_listino_);
        // The grid's lines go into the order this window shows, not into one given its number since.
        r.values.insert(kIdentitaDocumento, key_.id);
        // this-> is needed because the constructor's parameter has the same name as the method and
        // would hide it.
        this->registry().open(u"art07i"_s, r);
    });
    connect(Command9, &QPushButton::clicked, this, [this] { torna(true); });
}

void Ven02::reload()
{
    OpenRequest r;
    r.documento.anno_documento = key_.anno;
    r.documento.num_documento = key_.numero;
    r.values = selezione_;
    // Goes by number alone, with no check of the identity, and passes the stored selection on so
    // that the way back to the list is kept.
    prepare(r);
}

void Ven02::rereadShown()
{
    // The order as stored, whatever the save that failed meant to write:
    // the one shown, by its identity.
    OpenRequest r;
    r.documento.anno_documento = key_.anno;
    r.documento.num_documento = key_.numero;
    r.values = selezione_;
    apri(r, key_.id);
    // apri() returns before its own changesSaved() when the read fails, so the call is made here
    // for that case too.
    changesSaved();
}

void Ven02::prepare(const OpenRequest& request)
{
    // Identity 0 switches the comparison off: whatever order bears the number is accepted.
    apri(request, 0);
}

// Fills the window from the stored order or prepares a new one. A given id must match: if order 12
// was shown with identity 40 and the read finds 12 with identity 55, the result is dropped and the
// window starts as for a new order instead of showing a different one.
void Ven02::apri(const OpenRequest& request, qint64 id)
{
    // Read first: a read that fails leaves the order shown as it was.
    const OrderKey key{session().cod_utente, request.documento.anno_documento, request.documento.num_documento};
    std::optional<OrderHeader> h;
    if (!attempt([&] { h = leggiOrdine(*session().dati(), key); })) return;
    // Another order under the number is not the one shown.
    if (id != 0 && h && h->id != id) h.reset();
    key_ = key;
    // The list's own filter values. They are not used to show the order, but reload() and torna()
    // send them on.
    selezione_ = request.values;
    // Everything is reset before it is filled because the steps below write only what they find.
    // An order without a carrier, for instance, would otherwise keep showing the previous order's
    // carrier.
    cod_cliente_ = cod_agente_sel_ = cod_pagamento_ = 0;
    cod_sede_sel_ = 0;
    sconto_cliente_ = 0;
    des_cliente_.clear();
    cod_listino_.clear();
    stato_cliente_ = u" "_s;
    tipo_ddt_pagamento_.clear();
    esito_scelta_anag_.clear();
    flag_bolla_fattura_.clear();
    // The block is lifted here and nowhere else in these methods, so choosing different terms
    // later doesn't bring the invoice button back; opening an order does.
    fatturaBloccata_ = false;
    Command2->setEnabled(true);
    for (QLineEdit* b : {numerw, dataw, oracreazw, datachiuw, orachiuw, codcliw, descliw, codpagw, codsedw, desedew,
                         indsedw, locsedw, telefonow, codtraw, destraw})
        b->clear();
    QList<MasterItem> terms;
    // The result is ignored on purpose of order: a failed read leaves the choice empty, and the
    // header is still shown.
    attempt([&] { terms = paymentTerms(*session().dati()); });
    Form::fillChoices(DBCombo5, terms);
    Command10->setEnabled(false);

    nuovo_ = !h;
    // The stored identity joins the key here; creot() and eliminaOrdine() receive it with the
    // number.
    if (h) key_.id = h->id;
    if (!h) {
        // A new order shows the session clock's date and time. The number box stays empty until
        // creot() has saved the header.
        const QDateTime now = session().clock.now();
        dataw->setText(now.date().toString(u"dd/MM/yyyy"_s));
        oracreazw->setText(now.time().toString(u"HH:mm"_s));
    } else {
        cod_cliente_ = h->cliente;
        cod_sede_sel_ = h->codsede;
        des_cliente_ = h->dsccliente;
        cod_listino_ = h->codlis;
        cod_agente_sel_ = h->agente;
        // Must be set before anagr(), which takes the carrier's code from this box. A code of 0 is
        // left blank and makes anagr() skip the carrier.
        if (h->codtra != 0) codtraw->setText(QString::number(h->codtra));
        cod_pagamento_ = h->codpagamento;
        codpagw->setText(QString::number(h->codpagamento));
        oracreazw->setText(h->oracreaz);
        numerw->setText(QString::number(key_.numero));
        dataw->setText(h->dataor.toString(u"dd/MM/yyyy"_s));
        descliw->setText(rightTrimmed(h->dsccliente));
        desedew->setText(h->dscsede);
        if (h->codsede != 0) codsedw->setText(QString::number(h->codsede));
        // The result is not tested: an order whose carrier or terms are no longer found still
        // opens, after the message. When the customer is found, the name from the customer record
        // replaces the one stored in the order.
        anagr();
    }
    setWindowTitle(u"Ordini Clienti  %1  %2"_s.arg(fixedText(session().des_utente.str(), 30)).arg(key_.anno));
    apriLinee();
    // Filling the boxes looks like editing to the watches, so this comes last, after the header
    // and the lines are in place.
    changesSaved();
}

void Ven02::pagamentoMostrato(const QString& tdsc, const QString& tip_doc)
{
    // findData() gives -1 for terms missing from the list. The combo then has no current entry,
    // and the description is put in its edit field so the user still sees which terms apply.
    const int at = DBCombo5->findData(cod_pagamento_);
    DBCombo5->setCurrentIndex(at);
    if (at < 0) DBCombo5->setEditText(tdsc);
    // Blank type text keeps the previous type instead of erasing it.
    if (!tip_doc.trimmed().isEmpty()) tipo_ddt_pagamento_ = tip_doc;
    // Consignment terms: no immediate invoice while the window stays open.
    if (tipo_ddt_pagamento_.trimmed() == u"CD") {
        fatturaBloccata_ = true;
        Command2->setEnabled(false);
    }
}

// Looks up the four records in one call and shows those found. A missing customer or site is
// passed over; a missing carrier or missing terms gives a message, moves the focus and returns
// false, which stops the caller from saving. Customer and site are already shown by then, so a
// false result doesn't mean the boxes are unchanged.
bool Ven02::anagr()
{
    Anagrafica a;
    // The carrier's code lives in its box, not in a member, so it is read from the text here and
    // again in creot().
    const qint32 codtra = qint32(leadingWhole(codtraw->text()));
    if (!attempt([&] { a = Sales::OrdiniClienti::anagr(*session().dati(), cod_cliente_, cod_sede_sel_, codtra, cod_pagamento_); }))
        return false;
    if (a.cliente) {
        codcliw->setText(QString::number(cod_cliente_));
        descliw->setText(rightTrimmed(a.dsccliente));
        des_cliente_ = a.dsccliente;
        sconto_cliente_ = a.sconto;
        cod_listino_ = a.codlis;
        cod_agente_sel_ = a.agente;
        // The order's own terms come first: with 3 in the order and 5 for the customer, 3 stays;
        // with 0 in the order, 5 is taken. In the second case the lookup above was called with 0
        // and must itself have read the customer's terms, because a.pagamento is tested for them
        // below.
        if (cod_pagamento_ == 0) cod_pagamento_ = a.codpagamento;
        stato_cliente_ = a.stato;
        flag_bolla_fattura_ = a.bofa;
    }
    if (a.sede) {
        desedew->setText(a.desede);
        codsedw->setText(QString::number(cod_sede_sel_));
        // Empty fields of the site are skipped, so these boxes keep what they showed before.
        if (!a.indirizzo.isEmpty()) indsedw->setText(a.indirizzo);
        if (!a.citta.isEmpty()) locsedw->setText(a.citta);
        if (!a.telefono1.isEmpty()) telefonow->setText(a.telefono1);
    }
    if (codtra != 0) {
        if (!a.trasportatore) {
            mostra_msg(kTrasportatore, Msg::Critical);
            codtraw->setFocus();
            return false;
        }
        destraw->setText(a.dsctraspo);
    }
    if (cod_pagamento_ != 0) {
        if (!a.pagamento) {
            mostra_msg(kPagamento, Msg::Critical);
            codpagw->setFocus();
            return false;
        }
        codpagw->setText(QString::number(cod_pagamento_));
        pagamentoMostrato(a.tdsc, a.tip_doc);
    }
    return true;
}

// Writes the header from the members and boxes, as a new order or over the stored one depending on
// nuovo_. It returns false both when the call fails and when the data is refused, and callers then
// leave the focus where the user can correct it. A refusal about the order date moves the focus to
// the date box.
bool Ven02::creot()
{
    DatiTestata d;
    d.dataw = dataw->text();
    d.des_cliente = des_cliente_;
    d.cod_cliente = cod_cliente_;
    d.cod_sede_sel = cod_sede_sel_;
    d.dscsede = desedew->text();
    d.cod_listino = cod_listino_;
    d.cod_agente_sel = cod_agente_sel_;
    d.cod_pagamento = cod_pagamento_;
    d.cod_trasp_sel = qint32(leadingWhole(codtraw->text()));
    d.stato_cliente = stato_cliente_;
    Sales::OrdiniClienti::SavedHeader r;
    // The full name is required because this method hides the free function of the same name.
    if (!attempt([&] { r = Sales::OrdiniClienti::creot(*session().dati(), session().clock, key_, nuovo_, d); })) return false;
    if (r.refusal) {
        mostra_msg(r.refusal->message, r.refusal->style);
        if (r.refusal->column == u"dataor") dataw->setFocus();
        return false;
    }
    // A first save gives the order its number and identity. They are taken over before nuovo_ is
    // turned off, so the next save updates this order; a failed first save has returned above and
    // can be repeated as new.
    key_.numero = r.numero;
    key_.id = r.id;
    numerw->setText(QString::number(key_.numero));
    nuovo_ = false;
    testata_->settle();
    return true;
}

void Ven02::scegliPagamento()
{
    // Colours the box as soon as the user picks an entry, before the lookup and the save, so the
    // colour remains if either of them fails.
    Form::paint(DBCombo5, kYellow);
    cod_pagamento_ = DBCombo5->currentData().toInt();
    codpagw->setText(QString::number(cod_pagamento_));
    if (cod_pagamento_ != 0) {
        Anagrafica a;
        // The zeros leave out customer, site and carrier, so only the terms are looked up. If the
        // read fails the method returns before saving, although codpagw already shows the new
        // code.
        if (!attempt([&] { a = Sales::OrdiniClienti::anagr(*session().dati(), 0, 0, 0, cod_pagamento_); })) return;
        if (a.pagamento) pagamentoMostrato(a.tdsc, a.tip_doc);
    }
    // Choosing terms saves the header at once; on a new order this is enough to create it.
    creot();
}

void Ven02::elimina()
{
    if (mostra_msg(kEliminaDomanda, kYesNoStop, kEliminaTitolo) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = eliminaOrdine(*session().dati(), key_); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    // The edits belonged to an order that no longer exists, so they are settled before torna()
    // closes the window.
    changesSaved();
    // false keeps the customer filter, so after a deletion the list returns as it was; the exit
    // button passes true and drops it.
    torna(false);
}

void Ven02::torna(bool senzaCliente)
{
    // The list comes back on the order's year; back from the order it no
    // longer limits the customer.
    OpenRequest r;
    r.documento = RifDocumento{u"ORDCLI"_s, QString(), key_.anno, 0, false};
    r.values = selezione_;
    if (senzaCliente) {
        r.values.insert(u"cod_cliente"_s, 0);
        r.values.insert(u"des_cliente"_s, QString());
    }
    // Taken before close() so that the list can be opened without going through this window. If
    // the close is refused, the order stays and no list opens.
    WindowRegistry& windows = registry();
    if (!close()) return;
    windows.open(u"ven06"_s, r);
}

void Ven02::clienteScelto(const Choice& c)
{
    cod_cliente_ = c.value(u"codcliente"_s).toInt();
    des_cliente_ = c.text(u"dsccliente"_s);
    cod_sede_sel_ = qint16(c.value(u"codsed"_s).toInt());
    sconto_cliente_ = currencyFromVariant(c.value(u"sconto"_s)).toDouble();   // stored in ten-thousandths
    cod_listino_ = c.text(u"codlis"_s);
    // Marks a customer taken from the list. From then until the next apri(), Enter in the code box
    // saves the header as well; for a code merely typed, Enter looks the customer up and the save
    // waits for a later box.
    esito_scelta_anag_ = u"A"_s;
    codcliw->setText(QString::number(cod_cliente_));
    descliw->setText(rightTrimmed(des_cliente_));
    // A customer handed back without a site leaves the site boxes as they are.
    if (cod_sede_sel_ != 0) {
        desedew->setText(c.text(u"desede"_s));
        codsedw->setText(QString::number(cod_sede_sel_));
    }
}

// Opens either the record editor for cod_cliente_ or the list of customers. Both get the same
// hand-back, which tells them apart by da_editore: a choice from the list replaces the order's
// customer, a record saved in the editor does not.
void Ven02::apriCliente(bool editor)
{
    OpenRequest r;
    r.handBack = HandBack(this, [this](const Choice& c) {
        // The record editor hands back a saved customer; the window is only shown again.
        if (!c.value(u"da_editore"_s).toBool()) clienteScelto(c);
    });
    if (editor) {
        r.values.insert(u"cod_cliente"_s, cod_cliente_);
        editor_ = registry().open(Parties::customerEditorName(session().settings), r);
        // The filter on the editor lets eventFilter() see it being hidden and bring this window to
        // the front. open() may give null, hence the test.
        if (editor_) editor_->installEventFilter(this);
    } else {
        registry().open(u"cli04"_s, r);
    }
}

bool Ven02::eventFilter(QObject* watched, QEvent* event)
{
    // Returns false so that the editor still handles its own hide event.
    if (watched == editor_ && event->type() == QEvent::Hide) {
        show();
        raise();
        activateWindow();
        return false;
    }
    // The line boxes are asked before the header boxes; an event they consume goes no further.
    if (filtroLinee(watched, event)) return true;
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // Key 0 stands for any event that is not a key press. Together with dbl it lets paints, focus
    // changes and the like leave by the next line without passing the comparisons below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (!dbl && key == 0) return FormWindow::eventFilter(watched, event);
    if (watched == codcliw) {
        // Typing starts a new choice, which only Enter confirms.
        cod_cliente_ = 0;
        // F4 goes by the text: with 120 in the box it opens the editor for customer 120, with an
        // empty box the code is 0 and the list opens instead.
        if (key == Qt::Key_F4) {
            cod_cliente_ = qint32(leadingWhole(codcliw->text()));
            apriCliente(cod_cliente_ != 0);
            return true;
        }
        // F3 opens the list whatever the box holds. A double-click opens the editor if the box has
        // text and the list if it is blank.
        if (key == Qt::Key_F3 || dbl) {
            if (dbl) cod_cliente_ = qint32(leadingWhole(codcliw->text()));
            apriCliente(dbl && !codcliw->text().trimmed().isEmpty());
            return true;
        }
        if (isEnter(key)) {
            // The keystroke has just set the code to 0, so it is read back from the box before the
            // lookup. Each failing step returns true: the key is used up and the focus stays here.
            cod_cliente_ = qint32(leadingWhole(codcliw->text()));
            if (!anagr()) return true;
            if (esito_scelta_anag_ == u"A" && !creot()) return true;
            descliw->setFocus();
            return true;
        }
    } else if (watched == descliw) {
        if (key == Qt::Key_F3) {
            apriCliente(false);
            return true;
        }
        if (key == Qt::Key_F4) return true;
        if (isEnter(key)) {
            if (creot()) codsedw->setFocus();
            return true;
        }
    } else if (watched == codsedw) {
        if (key == Qt::Key_F3 || dbl) {
            // Sites are chosen for a customer, and the code is passed to the window below, so
            // without one there is nothing to list.
            if (cod_cliente_ == 0) {
                mostra_msg(kNessunCliente, Msg::Critical);
                return true;
            }
            OpenRequest r;
            // The choice is only shown and remembered; the header is written when the user presses
            // Enter in the box.
            r.handBack = HandBack(this, [this](const Choice& c) {
                cod_sede_sel_ = qint16(c.value(u"codsed"_s).toInt());
                desedew->setText(c.text(u"desede"_s));
                indsedw->setText(c.text(u"indirizzo"_s));
                codsedw->setText(QString::number(cod_sede_sel_));
            });
            r.values.insert(u"cod_cliente"_s, cod_cliente_);
            registry().open(u"sed03"_s, r);
            return true;
        }
        if (isEnter(key)) {
            cod_sede_sel_ = qint16(leadingWhole(codsedw->text(), 16));
            // The order matters: anagr() refreshes the site's description, and creot() stores the
            // text of that box.
            if (anagr() && creot()) codtraw->setFocus();
            return true;
        }
    } else if (watched == codtraw) {
        if (key == Qt::Key_F3 || dbl) {
            OpenRequest r;
            r.handBack = HandBack(this, [this](const Choice& c) {
                // Setting the text is enough to choose the carrier, because anagr() and creot()
                // both read the code from this box.
                codtraw->setText(QString::number(c.value(u"codtra"_s).toInt()));
                destraw->setText(c.text(u"dsctraspo"_s));
            });
            r.values.insert(u"cod_trasp_sel"_s, qint32(leadingWhole(codtraw->text())));
            registry().open(u"tra04"_s, r);
            return true;
        }
        if (key == Qt::Key_F4) return true;
        if (isEnter(key)) {
            if (anagr() && creot()) numerw->setFocus();
            return true;
        }
    } else if (watched == numerw && isEnter(key)) {
        // The number can't be typed, so Enter here has nothing to save and just moves on to the
        // date.
        dataw->setFocus();
        return true;
    } else if (watched == dataw && isEnter(key)) {
        // The date is checked by saving: a refused date keeps the focus in this box, an accepted
        // one moves on to the customer.
        if (creot()) codcliw->setFocus();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
