/*
 * Builds and runs the window shared by several document forms, with a Config deciding which parts
 * each one shows. prepare() clears the totals, fills the combos, lets the member load its document
 * through carica() and then has caltot() total the goods. After that, changes to the transport
 * charge go through calcola() and mostraTotali(), which keep riquadro_ and the total boxes in
 * step. The main button runs controlla() and, if that yields values, elabora(), where a member can
 * collect the data to store with datiFattura().
 */
#include "documents/bol02family.h"

#include "common/bollo.h"
#include "common/castelletto.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/database.h"
#include "devices/cashregister.h"
#include "parties/customer.h"
#include "sales/serialregister.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;
using namespace Sales;

namespace {

const QColor kVerde(128, 255, 128);
const QColor kGrigio(224, 224, 224);
const QColor kGiallo(255, 255, 0);
const QColor kAzzurro(173, 216, 230);
const QColor kArancio(255, 204, 153);
const QColor kFondo(224, 224, 224);

// Both the main Enter key and the keypad one count, and only on the press, so a release does not
// move the focus a second time.
bool isEnter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

// Each case sets only what differs from the defaults of Config, so changing a default changes
// every member that does not name that field here.
Bol02Family::Config Bol02Family::membro(Membro m)
{
    Config c;
    switch (m) {
    case Membro::Bol02:
        c.name = u"bol02"_s;
        c.statusBox = true;
        break;
    case Membro::Bol02a:
        c.name = u"bol02a"_s;
        c.caption = u"Gestione Fatture"_s;
        c.boxesF = true;
        c.documentType = false;
        c.publicCodes = false;
        break;
    case Membro::Bol02c:
        c.name = u"bol02c"_s;
        c.documentType = false;
        c.notes = NoteCliente::NelCliente;
        c.site = false;
        c.fullCustomer = false;
        c.customerButton = false;
        c.receipt = false;
        c.payment = false;
        c.receiptAndOrder = false;
        c.publicCodes = false;
        c.taxableLabel = u"Totale imponibile"_s;
        c.lockedTotals = false;
        c.liveCharge = false;
        c.mainFocusColour = false;
        c.loadedCaption = false;
        break;
    case Membro::Bol02e:
        c.name = u"bol02e"_s;
        c.mainCaption = u"Conferma"_s;
        c.boxesF = true;
        c.notes = NoteCliente::Etichetta;
        c.shippingFrame = true;
        c.noteLabel = u"Note fattura"_s;
        break;
    }
    return c;
}

// The base class is initialised before config_, so config.name is read before the move empties it.
// build() needs config_ in place and therefore runs in the body.
Bol02Family::Bol02Family(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    setWindowTitle(config_.caption);
    iva_trasporto = session.settings.iva_trasporto.str();
    build();
}

Bol02Family::~Bol02Family() = default;

Database& Bol02Family::db() const
{
    return *session().dati();
}

qint16 Bol02Family::anno() const
{
    return qint16(leadingWhole(annow->text(), 16));
}

// Nearly every box is created for every member and merely hidden where the Config leaves it out,
// so the loading and saving code can use it without a null test. The exceptions are tras and
// txtStatus, which exist only for the members that show them; code using those must test the
// pointer first.
void Bol02Family::build()
{
    setBackground(kFondo);
    const bool f = config_.boxesF;
    // Only the object name depends on boxesF; the member pointer is the same for both.
    annow = Form::lineBox(this, f ? u"annofw"_s : u"annobow"_s, 4);
    numerow = Form::lineBox(this, f ? u"numfaw"_s : u"numbow"_s, 9);
    DBCombo4 = Form::comboBox(this, u"DBCombo4"_s);
    scontrinow = Form::lineBox(this, u"scontrinow"_s, 20);
    datascow = Form::lineBox(this, u"datascow"_s, 10);
    numordw = Form::lineBox(this, u"numordw"_s, 20);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    oraw = Form::lineBox(this, u"oraw"_s, 8);
    colliw = Form::lineBox(this, u"colliw"_s, 9);
    pesow = Form::lineBox(this, u"pesow"_s, 12);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    DBCombo3 = Form::comboBox(this, u"DBCombo3"_s);
    DBCombo5 = Form::comboBox(this, u"DBCombo5"_s);
    notew = Form::lineBox(this, u"notew"_s, 50);
    totimpw = Form::lineBox(this, u"totimpw"_s);
    spesew = Form::lineBox(this, u"spesew"_s, 15);
    totivaw = Form::lineBox(this, u"totivaw"_s);
    totalew = Form::lineBox(this, u"totalew"_s);
    cigw = Form::lineBox(this, u"cigw"_s, 15);
    cupw = Form::lineBox(this, u"cupw"_s, 15);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::lineBox(this, u"indirw"_s, 45);
    capw = Form::lineBox(this, u"capw"_s, 45);
    localiw = Form::lineBox(this, u"localiw"_s, 45);
    prw = Form::lineBox(this, u"prw"_s, 45);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::lineBox(this, u"desedew"_s, 45);
    indsedw = Form::lineBox(this, u"indsedw"_s, 45);
    capsedw = Form::lineBox(this, u"capsedw"_s, 45);
    locsedw = Form::lineBox(this, u"locsedw"_s, 45);
    prsedw = Form::lineBox(this, u"prsedw"_s, 45);
    desdocw = Form::lineBox(this, u"desdocw"_s, 50);
    notecw = Form::memoBox(this, u"notecw"_s);
    notecw->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notecw->setMaximumHeight(70);
    Command3 = Form::button(this, u"Command3"_s, u"Scontrino"_s);
    Command2 = Form::button(this, u"Command2"_s, config_.mainCaption);
    Command1 = Form::button(this, u"Command1"_s, u"Clienti"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Uscita"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    // Shown-only boxes.
    codcliw->setReadOnly(true);
    desdocw->setReadOnly(true);
    // The customer's notes can be edited only in the member that shows them as shipping label
    // notes; elsewhere they are for reading.
    notecw->setReadOnly(config_.notes != NoteCliente::Etichetta);
    if (!config_.fullCustomer) descliw->setReadOnly(true);
    for (QLineEdit* t : {totimpw, totivaw, totalew}) {
        t->setAlignment(Qt::AlignCenter);
        if (config_.lockedTotals) {
            t->setReadOnly(true);
            t->setStyleSheet(u"QLineEdit { background-color: %1; color: #ff0000; }"_s.arg(kArancio.name()));
        }
    }
    spesew->setAlignment(Qt::AlignRight);
    spesew->setStyleSheet(u"QLineEdit { color: #ff0000; }"_s);
    for (QLineEdit* b : {descliw, indirw, capw, localiw, prw, desedew, indsedw, capsedw, locsedw, prsedw}) {
        QPalette p = b->palette();
        p.setColor(QPalette::Text, Qt::blue);
        b->setPalette(p);
    }

    // Left: the invoice data.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setStyleSheet(u"QGroupBox#Frame1 { background-color: %1; }"_s.arg(kAzzurro.name()));
    auto* g = new QGridLayout(Frame1);
    int row = 0;
    auto* fattura = Form::frame(this, u"Fattura"_s);
    auto* fg = new QGridLayout(fattura);
    Form::place(fg, 0, 0, u"Anno"_s, annow);
    Form::place(fg, 0, 2, u"Numero"_s, numerow);
    g->addWidget(fattura, row++, 0, 1, 4);
    Form::place(g, row++, 0, u"Causale"_s, DBCombo4, 3);
    // Where two fields share a grid row, only the second call advances row. A field added between
    // them would land on the wrong line.
    if (config_.receiptAndOrder) {
        Form::place(g, row, 0, u"Scontrino Nr."_s, scontrinow);
        Form::place(g, row++, 2, u"Data Scontr."_s, datascow);
        Form::place(g, row++, 0, u"N. Ordine"_s, numordw);
    } else {
        for (QWidget* w : {scontrinow, datascow, numordw}) w->hide();
    }
    Form::place(g, row, 0, u"Data Doc."_s, data1w);
    Form::place(g, row++, 2, u"Data Uscita"_s, data2w);
    Form::place(g, row, 0, u"Ora Uscita"_s, oraw);
    Form::place(g, row++, 2, u"Nr.Colli"_s, colliw);
    Form::place(g, row++, 0, u"Peso(Kg)"_s, pesow);
    Form::place(g, row++, 0, u"Aspetto"_s, DBCombo1, 3);
    if (config_.shippingFrame) {
        g->addWidget(Form::frame(this, u"Modalità Spedizione"_s, {DBCombo2}), row++, 0, 1, 4);
    } else {
        Form::place(g, row++, 0, u"Porto"_s, DBCombo2, 3);
    }
    Form::place(g, row++, 0, u"Trasporto a cura del"_s, DBCombo3, 3);
    if (config_.payment) {
        g->addWidget(Form::frame(this, u"Tipo Pagamento"_s, {DBCombo5}), row++, 0, 1, 4);
    } else {
        DBCombo5->hide();
    }
    Form::place(g, row++, 0, config_.noteLabel, notew, 3);
    Form::place(g, row, 0, config_.taxableLabel, totimpw);
    Form::place(g, row++, 2, u"Spese Trasporto"_s, spesew);
    Form::place(g, row, 0, u"Totale Iva"_s, totivaw);
    Form::place(g, row++, 2, u"Totale Fattura"_s, totalew);
    if (config_.publicCodes) {
        g->addWidget(Form::frame(this, u"C.I.G."_s, {cigw}), row, 0, 1, 2);
        g->addWidget(Form::frame(this, u"C.U.P."_s, {cupw}), row++, 2, 1, 2);
    } else {
        cigw->hide();
        cupw->hide();
    }
    g->setRowStretch(row, 1);   // a shorter member keeps its rows at the top

    // Right: customer, site, document type, notes, buttons.
    auto* right = new QVBoxLayout;
    auto* cliente = Form::frame(this, u"Cliente"_s);
    auto* cg = new QGridLayout(cliente);
    if (config_.fullCustomer) {
        cg->addWidget(codcliw, 0, 0);
        cg->addWidget(descliw, 0, 1, 1, 2);
        cg->addWidget(indirw, 1, 0, 1, 3);
        cg->addWidget(capw, 2, 0);
        cg->addWidget(localiw, 2, 1);
        cg->addWidget(prw, 2, 2);
    } else {
        Form::place(cg, 0, 0, u"Codice"_s, codcliw);
        cg->addWidget(descliw, 0, 2);
        for (QWidget* w : {indirw, capw, localiw, prw}) w->hide();
    }
    right->addWidget(cliente);
    if (config_.site) {
        auto* sede = Form::frame(this, u"Sede di consegna"_s);
        auto* sg = new QGridLayout(sede);
        sg->addWidget(codsedw, 0, 0);
        sg->addWidget(desedew, 0, 1, 1, 2);
        sg->addWidget(indsedw, 1, 0, 1, 3);
        sg->addWidget(capsedw, 2, 0);
        sg->addWidget(locsedw, 2, 1);
        sg->addWidget(prsedw, 2, 2);
        codsedw->setToolTip(u"F3 o doppio clic per ricercare una Sede di Consegna"_s);
        right->addWidget(sede);
    } else {
        for (QWidget* w : {codsedw, desedew, indsedw, capsedw, locsedw, prsedw}) w->hide();
    }
    if (config_.documentType) {
        right->addWidget(Form::frame(this, u"Tipo Documento"_s, {desdocw}));
    } else {
        desdocw->hide();
    }
    switch (config_.notes) {
    case NoteCliente::Riquadro:
        right->addWidget(Form::frame(this, u"Note"_s, {notecw}));
        break;
    case NoteCliente::NelCliente:
        // Row 1 of the customer grid is free only because membro() turns fullCustomer off for the
        // member using this layout. With the full address, indirw would sit in the same cells.
        Form::place(cg, 1, 0, u"Note"_s, notecw, 2);
        cg->setRowStretch(2, 1);
        break;
    case NoteCliente::Etichetta: {
        tras = Form::checkBox(this, u"tras"_s, u"Trasmetti al Centro stampa"_s);
        right->addWidget(Form::frame(this, u"Note etichetta spedizione"_s, {notecw, tras}, Qt::Vertical));
        break;
    }
    }
    right->addStretch();
    QList<QWidget*> buttons;
    if (config_.receipt) buttons << Command3; else Command3->hide();
    buttons << Command2;
    if (config_.customerButton) buttons << Command1; else Command1->hide();
    buttons << Command6;
    right->addLayout(Form::buttonRow(buttons));

    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1, 3);
    top->addLayout(right, 3);
    if (config_.statusBox) {
        txtStatus = Form::memoBox(this, u"txtStatus"_s);
        txtStatus->setReadOnly(true);
        txtStatus->setStyleSheet(u"QPlainTextEdit { background-color: #ffffe0; }"_s);
        top->addWidget(txtStatus, 2);
    }

    // The fields take Enter themselves: one chain, nothing else moves.
    for (QWidget* w : findChildren<QWidget*>()) {
        // This loop has to come after all boxes are created, as findChildren() returns only those
        // that exist by now. The memo boxes match neither cast, so Enter in them is not caught by
        // this filter.
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            EntryManners::setOwnEnter(w);
            w->installEventFilter(this);
        }
    }
    // The button is watched for its focus colour; eventFilter() passes its Enter on to the base
    // class.
    Command2->installEventFilter(this);

    // Recalculates while the user types, without rewriting the box under the cursor. The
    // rewriting_ flag keeps out the changes the window makes itself, which would otherwise call
    // calcola() again from inside mostraTotali().
    connect(spesew, &QLineEdit::textChanged, this, [this] {
        if (!rewriting_ && config_.liveCharge) calcola(false);
    });
    connect(DBCombo5, &QComboBox::activated, this, [this](int i) {
        chiaro();
        paintField(DBCombo5, kGiallo);
        cod_pagamento = DBCombo5->itemData(i).toInt();
    });
    // activated fires for a choice by the user and not for setCurrentIndex(). Loading a stored
    // document can therefore select a port without its tariff replacing the stored charge.
    connect(DBCombo2, &QComboBox::activated, this, [this](int i) {
        chiaro();
        paintField(DBCombo2, kGiallo);
        portoScelto(DBCombo2->itemData(i).toLongLong());
    });
    connect(Command2, &QPushButton::clicked, this, &Bol02Family::conferma);
    connect(Command3, &QPushButton::clicked, this, &Bol02Family::sta_sco);
    connect(Command1, &QPushButton::clicked, this, &Bol02Family::clienti);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    // Shows zero totals from the start but leaves the charge box untouched, since no charge is
    // known yet.
    mostraTotali(false);
    resize(1200, 680);
}

// The fields chiaro() turns grey and eventFilter() turns green on focus. The order does not matter
// here, unlike in enterChain().
QList<QWidget*> Bol02Family::entryFields() const
{
    return {data1w, data2w, oraw, colliw, pesow, DBCombo1, DBCombo2, DBCombo3, notew, spesew};
}

// The order in which Enter moves the focus. It must end with spesew: eventFilter() handles that
// field on its own and takes the next item for any other, so a different last field would index
// past the end.
QList<QWidget*> Bol02Family::enterChain() const
{
    return {data1w, data2w, oraw, colliw, pesow, DBCombo1, DBCombo2, DBCombo3, notew, spesew};
}

// Sets the whole style sheet of the widget rather than adding to it, so each call replaces the
// previous colour.
void Bol02Family::paintField(QWidget* w, const QColor& colour)
{
    const QString type = QString::fromLatin1(w->metaObject()->className());
    // A combo drawn by the style shades its colour; with a border of its own it shows it plain.
    const QString border = qobject_cast<QComboBox*>(w) ? u" border: 1px solid #7a7a7a;"_s : QString();
    w->setStyleSheet(u"%1 { background-color: %2;%3 }"_s.arg(type, colour.name(), border));
}

void Bol02Family::chiaro()
{
    for (QWidget* w : entryFields()) paintField(w, kGrigio);
}

// Each entry carries its name as text and its key as item data, which lets mostraVoce() search by
// key and mostraTesto() by text. Clearing also drops the entries mostraTesto() added for an
// earlier document.
void Bol02Family::fillCombos()
{
    const struct {
        QComboBox* box;
        Combo combo;
    } combos[] = {{DBCombo1, Combo::Aspetto}, {DBCombo2, Combo::Porto}, {DBCombo3, Combo::Acura},
                  {DBCombo4, Combo::Causale}, {DBCombo5, Combo::Pagamento}};
    for (const auto& c : combos) {
        const QList<MasterItem> items = voci(db(), c.combo);
        c.box->clear();
        for (const MasterItem& it : items) c.box->addItem(it.name, it.key);
        // Qt selects the first item added to an empty combo, so the selection is removed to avoid
        // showing a value nobody chose.
        c.box->setCurrentIndex(-1);
    }
}

void Bol02Family::prepare(const OpenRequest& request)
{
    // A window opened again on another document starts its totals afresh.
    riquadro_ = {};
    senzaIva_.reset();
    speseSenzaIva_ = Currency();
    ivaBolli_ = Currency();
    // The combos must be filled before carica(), which selects entries in them, and caltot() needs
    // the document and stamp duty that carica() sets. A false from carica() skips both the totals
    // and the caption.
    if (!attempt([&] {
            fillCombos();
            if (!carica(request)) return;
            caltot();
            if (config_.loadedCaption) setWindowTitle(titoloCaricato());
        }))
        return;
}

// The base accepts any request and loads nothing; a member overrides it and returns false to stop
// prepare().
bool Bol02Family::carica(const OpenRequest& request)
{
    Q_UNUSED(request);
    return true;
}

QString Bol02Family::titoloCaricato() const
{
    return u"Quillmar - Gestionale  %1  %2  %3"_s.arg(session().cod_utente)
        .arg(fixedText(session().des_utente.str(), 30))
        .arg(anno());
}

// Gets the goods totals from the document's lines and hands over to calcola() for the transport
// charge. No source, a failed read or a reported error ends it before any total is changed.
void Bol02Family::caltot()
{
    auto fonte = fonteTotali();
    if (!fonte) return;
    // The stamp duty as the run will charge it, with its VAT.
    if (fonte->fonte != FonteRighe::Fattura) {
        fonte->bolli = importo_bolli;
        fonte->iva_bolli = session().settings.iva_bolli.str();
    }
    TotaliMerce t;
    if (!attempt([&] { t = Documents::FatturaCreazione::caltot(db(), *fonte); })) return;
    if (!t.errore.isEmpty()) {
        mostra_msg(t.errore, Msg::Critical);
        return;
    }
    // The stamp duty's VAT is part of the totals even without lines.
    ivaBolli_ = t.ivaBolli;
    senzaIva_ = t.senzaIva;
    // Without lines the goods figures stay as they are, and the boxes are refreshed only if the
    // stamp duty brings VAT with it. senzaIva_ is stored above this exit because bolliAddebitati()
    // needs it in that case too.
    if (!t.righe) {
        if (!t.ivaBolli.isZero()) mostraTotali(false);
        return;
    }
    riquadro_.imponibile = t.imponibile;
    riquadro_.ivaMerce = t.iva;
    calcola(true);
}

// Reads the charge from its box, works out its VAT and the part of it that bears none, and
// refreshes the totals. While the text is not a readable amount, the last good figures stay in
// riquadro_. Pass true to have the box rewritten in its standard format, and false while the user
// is still typing.
void Bol02Family::calcola(bool rewrite)
{
    const QString text = spesew->text();
    const auto spese = typedAmountOrZero(text);
    if (!spese) return;   // not an amount: the main button names the box
    // The charge counts as the box shows it: to the cent.
    riquadro_.spese = CastellettoIva::alCentesimo(*spese);
    attempt([&] {
        riquadro_.iva_spese = ivaSpese(db(), iva_trasporto, riquadro_.spese);
        speseSenzaIva_ = speseSenzaIva(db(), iva_trasporto, riquadro_.spese);
    });
    mostraTotali(rewrite);
}

// Until caltot() has supplied the amount without VAT, the full stamp duty is assumed. After that
// the duty is decided on the goods and the charge together: with 70 of goods and 10 of charge free
// of VAT, dovuta() is asked about 80. This is why a change of the charge alone can make the duty
// appear or vanish.
Currency Bol02Family::bolliAddebitati() const
{
    if (!senzaIva_) return importo_bolli;
    return ImpostaBollo::addebito(ImpostaBollo::dovuta(*senzaIva_ + speseSenzaIva_), importo_bolli);
}

// The stamp duty is settled first because the totals below are computed from riquadro_. When no
// duty is charged its VAT is dropped as well, but ivaBolli_ keeps the amount in case a later
// charge brings the duty back.
void Bol02Family::mostraTotali(bool rewriteCharge)
{
    riquadro_.bolli = bolliAddebitati();
    riquadro_.iva_bolli = riquadro_.bolli.isZero() ? Currency() : ivaBolli_;
    totimpw->setText(riquadro_.imponibile.format(kFormatoImponibile));
    totivaw->setText(riquadro_.totiva().format(kFormatoTotali));
    totalew->setText(riquadro_.totale().format(kFormatoTotali));
    if (rewriteCharge) {
        // Without the flag, setText() would emit textChanged and start calcola() again in the
        // middle of this refresh.
        rewriting_ = true;
        spesew->setText(boxText(riquadro_.spese, NumberKind::Amount));   // read back by calcola
        rewriting_ = false;
    }
}

// Sets a charge from code. The text change is muted so that the one calcola() below does the work,
// and it does so even for a member whose liveCharge is off.
void Bol02Family::impostaSpese(Currency spese)
{
    rewriting_ = true;
    spesew->setText(boxText(spese, NumberKind::Amount));
    rewriting_ = false;
    calcola(true);
}

void Bol02Family::portoScelto(qint64 codpor)
{
    std::optional<Currency> importo;
    if (!attempt([&] { importo = importoPorto(db(), codpor); })) return;
    // A port without an amount leaves the charge as it is, whereas an amount that is present
    // replaces it, even if it is zero.
    if (importo && config_.liveCharge) impostaSpese(*importo);
}

// The code is taken over even when the customer was not found, but the name and address boxes then
// keep what they had. The caller has to fill in the name itself.
void Bol02Family::mostraCliente(const ClienteFattura& c)
{
    cod_cliente = c.codcliente;
    codcliw->setText(QString::number(c.codcliente));
    if (!c.trovato) return;
    des_cliente = fixedText(c.dsccliente, 45);
    descliw->setText(c.dsccliente.trimmed());
    indirw->setText(c.indirizzo.trimmed());
    capw->setText(c.cap.trimmed());
    localiw->setText(c.citta.trimmed());
    prw->setText(c.provincia.trimmed());
}

// Besides filling the boxes this makes the site the selected one, since cod_sede_sel and
// des_sede_sel are what datiFattura() stores. Code 0 stands for no site and shows as an empty box.
void Bol02Family::mostraSede(const Sede& s)
{
    cod_sede_sel = s.codsed;
    des_sede_sel = fixedText(s.desede, 45);
    codsedw->setText(s.codsed == 0 ? QString() : QString::number(s.codsed));
    desedew->setText(s.desede.trimmed());
    indsedw->setText(s.indirizzo.trimmed());
    capsedw->setText(s.cap.trimmed());
    locsedw->setText(s.citta.trimmed());
    prsedw->setText(s.provincia.trimmed());
}

// An unknown key gives index -1, which blanks the combo and returns false.
bool Bol02Family::mostraVoce(QComboBox* combo, qint64 key)
{
    const int i = combo->findData(key);
    combo->setCurrentIndex(i);
    return i >= 0;
}

void Bol02Family::mostraTesto(QComboBox* combo, const QString& text)
{
    const QString shown = text.trimmed();
    // The match is exact and case-sensitive, so a stored text differing only in capitals is added
    // as an entry of its own.
    int i = combo->findText(shown);
    if (i < 0) {
        // The added entry has no key. If the user picks it again in DBCombo2, portoScelto()
        // receives 0.
        combo->insertItem(0, shown, QVariant());
        i = 0;
    }
    combo->setCurrentIndex(i);
}

QString Bol02Family::testoTrasporto(const QComboBox* combo) const
{
    return Documents::FatturaCreazione::testoTrasporto(combo->currentText());
}

// Both reads finish before any box changes, so a failure leaves the window as it was. The
// customer's own payment terms replace cod_pagamento, including terms the user had picked by hand.
void Bol02Family::anagr()
{
    ClienteFattura c;
    std::optional<Sede> s;
    if (!attempt([&] {
            c = leggiCliente(db(), cod_cliente);
            s = leggiSede(db(), cod_cliente, cod_sede_sel);
        }))
        return;
    if (c.trovato) {
        descliw->setText(c.dsccliente.trimmed());
        des_cliente = fixedText(c.dsccliente, 45);
        cod_pagamento = c.codpagamento;
        // The terms reloaded are the terms shown.
        if (!mostraVoce(DBCombo5, cod_pagamento)) DBCombo5->setCurrentIndex(-1);
    }
    if (s) mostraSede(*s);
}

// Takes the site code typed by the user. A refusal or a failed read keeps the site selected
// before. cod_sede_sel has to be set before anagr(), which reads the site by it; for code 0 the
// boxes are emptied first.
void Bol02Family::confermaSede()
{
    SceltaSede scelta;
    if (!attempt([&] { scelta = Documents::FatturaCreazione::confermaSede(db(), cod_cliente, codsedw->text()); })) return;
    if (scelta.refusal) {
        showRefusal(*scelta.refusal);
        return;
    }
    cod_sede_sel = scelta.sede.codsed;
    if (cod_sede_sel == 0) mostraSede(Sede{});
    anagr();
    Command2->setFocus();
}

// Opens the site picker for the current customer. Unlike confermaSede(), a choice made there goes
// straight to mostraSede() without anagr(), so the payment terms stay as they are.
void Bol02Family::apriSedi()
{
    if (!config_.site) return;
    OpenRequest r;
    r.values.insert(u"cod_cliente"_s, cod_cliente);
    r.values.insert(u"des_cliente"_s, des_cliente);
    // The choice lands here only; leaving the picker changes nothing.
    r.handBack = HandBack(this, [this](const Choice& c) {
        Sede s;
        s.codsed = qint16(c.value(u"codsed"_s).toInt());
        s.desede = c.text(u"desede"_s);
        s.indirizzo = c.text(u"indirizzo"_s);
        s.cap = c.text(u"cap"_s);
        s.citta = c.text(u"citta"_s);
        s.provincia = c.text(u"provincia"_s);
        mostraSede(s);
    });
    registry().open(u"sed03"_s, r);
}

void Bol02Family::clienti()
{
    if (cod_cliente == 0) {
        mostra_msg(kClienteZero, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.values.insert(u"cod_cliente"_s, cod_cliente);
    registry().open(Parties::customerEditorName(session().settings), r);
}

// Expects the values controlla() returned: dates, packages, weight and receipt come from letti
// already parsed, while the other texts are read from the boxes here.
Documents::FatturaCreazione::DatiFattura Bol02Family::datiFattura(const Letti& letti)
{
    // A charge typed and not yet confirmed with Enter counts too.
    calcola(true);
    Documents::FatturaCreazione::DatiFattura d;
    d.dataor = letti.dataor;
    d.dataus = letti.dataus;
    d.datasco = letti.datasco;
    d.oraus = oraw->text().trimmed();
    d.colli = letti.colli;
    d.peso = letti.peso;
    d.causa = testoTrasporto(DBCombo4);
    d.aspetto = testoTrasporto(DBCombo1);
    d.porto = testoTrasporto(DBCombo2);
    d.acura = testoTrasporto(DBCombo3);
    d.note = notew->text();
    d.notec = notecw->toPlainText();
    d.scontrino = letti.scontrino;
    d.numord = numordw->text().trimmed();
    d.cig = cigw->text().trimmed();
    d.cup = cupw->text().trimmed();
    // Taken from the variable and not from the combo, so code that selects an entry in DBCombo5
    // must set cod_pagamento as well.
    d.codpagamento = cod_pagamento;
    d.codsede = cod_sede_sel;
    d.dscsede = des_sede_sel.trimmed();
    d.ivaspe = iva_trasporto;
    d.ivabol = session().settings.iva_bolli.str();
    d.spese = riquadro_.spese;
    // Asked as the customer pays it: the run charges it where it is owed.
    d.bolli = importo_bolli;
    // A member without the tick box stores the tick as set.
    d.tras = !tras || tras->isChecked();
    return d;
}

void Bol02Family::logstato(const QString& step)
{
    if (!txtStatus) return;
    txtStatus->appendPlainText(session().clock.now().time().toString(u"hh:mm:ss"_s) + u": "_s + step);
}

// Checks the boxes first and then the customer, stopping at the first refusal so the user sees one
// message at a time. A failed read of the customer also returns no value, which ends the
// confirmation.
std::optional<Letti> Bol02Family::controlla()
{
    Caselle c{data1w->text(), data2w->text(), datascow->text(), colliw->text(), pesow->text(), spesew->text(),
              scontrinow->text()};
    LetturaCaselle l = leggiCaselle(c, session().clock.today());
    if (l.refusal) {
        showRefusal(*l.refusal);
        return std::nullopt;
    }
    // The code box is read only to see whether it is blank; the customer checked is otherwise the
    // one in cod_cliente.
    if (codcliw->text().trimmed().isEmpty()) cod_cliente = 0;
    std::optional<Refusal> r;
    if (!attempt([&] { r = controllaCliente(db(), cod_cliente); })) return std::nullopt;
    if (r) {
        showRefusal(*r);
        return std::nullopt;
    }
    return l.letti;
}

void Bol02Family::conferma()
{
    const auto letti = controlla();
    if (!letti) return;
    elabora(*letti);
}

// Sends the total as last computed in riquadro_, without reading the charge box again. An empty
// answer shows no message.
void Bol02Family::sta_sco()
{
    QString esito;
    if (!attempt([&] {
            CashRegister reg = registratoreAziendale(db(), session().settings.porta_stampante_fiscale);
            esito = inviaScontrino(reg, riquadro_.totale());
        }))
        return;
    if (!esito.isEmpty()) mostra_msg(esito, Msg::Critical);
}

// Returning true consumes the event and false lets the widget handle it. The order of the tests
// matters: focus colours come first, then the keys of the site box, and only then the general
// handling of Enter, which would otherwise swallow the Enter that confirms a site.
bool Bol02Family::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return FormWindow::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const bool green = entryFields().contains(w) || (w == Command2 && config_.mainFocusColour);
        if (green) {
            chiaro();
            paintField(w, kVerde);
        }
        // The event is not consumed, so the widget still receives its focus.
        return false;
    }
    // With a read-only site box, as on a closed invoice, F3 and double click open nothing and
    // Enter falls through to the chain, which does not contain this box.
    if (w == codsedw && config_.site && !codsedw->isReadOnly()) {
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
        if (dbl || f3) {
            apriSedi();
            return true;
        }
        if (isEnter(event)) {
            confermaSede();
            return true;
        }
    }
    if (!isEnter(event) || w == Command2) return FormWindow::eventFilter(watched, event);
    // Enter moves along the one chain; in any other box it does nothing.
    const QList<QWidget*> chain = enterChain();
    const qsizetype at = chain.indexOf(w);
    if (at < 0) return true;
    // The last field of the chain: the charge is recalculated and rewritten before the focus goes
    // to the main button.
    if (w == spesew) {
        calcola(true);
        Command2->setFocus();
        return true;
    }
    // Here at + 1 always exists, because spesew, the last item, has returned above. From pesow at
    // 4, for example, the focus goes to DBCombo1 at 5.
    chain.at(at + 1)->setFocus();
    return true;
}
