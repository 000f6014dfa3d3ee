// The order window's lower half: the line entry row, the line grid with its
// pages, the totals panel with the order-wide discount, and the buttons that
// hand the order to the delivery note and to the immediate invoice. The
// logic is in sales/orderlines.h.

#include "sales/ven02.h"

#include "core/boxvalues.h"
#include "core/textconv.h"
#include "db/claim.h"
#include "session/session.h"
#include "tables/aliquote.h"
#include "ui/changewatch.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/registry.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::OrdiniClienti;

namespace {

const QColor kCaption(128, 128, 255);
const QColor kLightYellow(255, 255, 192);
const QColor kYellow(255, 255, 0);
const QColor kLightRed(255, 128, 128);

// Twips of the original layout to pixels.
int px(int twips)
{
    // Integer division drops the remainder: the 612 twips of the line number box give 40 pixels,
    // where the exact figure is 40.8.
    return twips / 15;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Creates the entry row, the grid and the totals panel, wires their signals and returns the layout
// without setting it on a widget. The Command buttons are only arranged and connected here, so
// they have to exist before the call; righe_ is made here, so leggiRighe can run only afterwards.
QLayout* Ven02::buildLines()
{
    const QFont courier(u"Courier New"_s, 12);
    const auto box = [&](const QString& name, int maxLength, Qt::Alignment align, bool number = false) {
        QLineEdit* b = number ? Form::numberBox(this, name, maxLength) : Form::lineBox(this, name, maxLength);
        b->setFont(courier);
        b->setAlignment(align);
        b->installEventFilter(this);
        return b;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter, centre = Qt::AlignCenter, left = Qt::AlignLeft;
    bnsw = box(u"bnsw"_s, 0, centre);
    bnsw->setReadOnly(true);
    Form::paint(bnsw, QColor(224, 224, 224));
    codarw = box(u"codarw"_s, 15, left);
    codarw->setToolTip(u"Clicca qui e poi premi F3 per ricercare un Articolo"_s);
    eanw = box(u"eanw"_s, 13, left);
    eanw->setFont(QFont(u"MS Sans Serif"_s, 8));
    descrw = box(u"descrw"_s, 50, left);
    lottow = box(u"lottow"_s, 15, centre);
    colliw = box(u"colliw"_s, 0, right, true);
    quanw = box(u"quanw"_s, 0, right, true);
    prezzow = box(u"prezzow"_s, 0, right, true);
    scow = box(u"scow"_s, 0, right, true);
    sco2w = box(u"sco2w"_s, 0, right, true);
    Ivaw = box(u"Ivaw"_s, 2, right);
    Ivaw->setToolTip(u"Premere F3  per selezionare il codice iva"_s);
    umw = box(u"umw"_s, 2, centre);
    Statow = box(u"Statow"_s, 1, centre);
    Statow->setToolTip(u"Immettere V=Vendita,O=Omaggio,S=Sconto Marce"_s);

    auto* entry = new QGridLayout;
    entry->setHorizontalSpacing(0);
    const QList<std::tuple<QLineEdit*, QString, int>> row{
        {bnsw, u" Ns"_s, 612},        {codarw, u" Codice"_s, 1815},   {eanw, u" Codice Ean"_s, 150},
        {descrw, u" Descrizione Articolo"_s, 5415}, {lottow, u"Lotto"_s, 1095}, {colliw, u"Q.ord."_s, 975},
        {quanw, u"Q.Evasa"_s, 970},   {prezzow, u"Prezzo V."_s, 1095}, {scow, u"Scon."_s, 615},
        {sco2w, u"Scon."_s, 615},     {Ivaw, u"Iva"_s, 450},           {umw, u"UM"_s, 375},
        {Statow, u"St"_s, 348}};
    int column = 0;
    for (const auto& [b, caption, twips] : row) {
        QLabel* l = Form::label(this, QString(), caption);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, kCaption);
        l->setPalette(p);
        l->setFixedWidth(px(twips));
        b->setFixedWidth(px(twips));
        entry->addWidget(l, 0, column);
        entry->addWidget(b, 1, column++);
    }
    // After the loop column is 13, one past the last box. This empty column takes the spare width,
    // so the boxes keep their fixed sizes side by side.
    entry->setColumnStretch(column, 1);

    Form::paint(Command8, kLightYellow);
    Form::paint(Command3, kLightRed);
    for (QPushButton* b : {Command8, Command3, Command7}) b->setMinimumWidth(px(1095));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command8, Command3, Command7}) buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {Command13, Command14}) buttons->addWidget(b);

    righe_ = new QStandardItemModel(this);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(righe_);
    flex1->setSelectionBehavior(QAbstractItemView::SelectRows);
    flex1->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto total = [this](const QString& name) {
        QLineEdit* b = Form::totalBox(this, name);
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(u"9.999.999,99"_s) + 16);
        return b;
    };
    totcolw = total(u"totcolw"_s);
    quantiw = total(u"quantiw"_s);
    totimpw = total(u"totimpw"_s);
    totscw = total(u"totscw"_s);
    impnew = total(u"impnew"_s);
    totivaw = total(u"totivaw"_s);
    totalew = total(u"totalew"_s);
    perscow = Form::numberBox(this, u"perscow"_s, 10);
    perscow->setMaximumWidth(perscow->fontMetrics().horizontalAdvance(u"99,99"_s) + 16);
    perscow->installEventFilter(this);
    auto* panel = new QGridLayout;
    int at = 0;
    for (const auto& [caption, b] : QList<std::pair<QString, QLineEdit*>>{
             {u"Q.ordinate"_s, totcolw}, {u"Q.Evase"_s, quantiw}, {u"Importo"_s, totimpw}, {u"Sconto"_s, totscw},
             {u"Importo Netto"_s, impnew}, {u"Totale Iva"_s, totivaw}, {u"Importo Totale"_s, totalew},
             {u"Sconto"_s, perscow}})
        Form::placeAbove(panel, 0, at++, caption, b);
    panel->setColumnStretch(at, 1);

    auto* v = new QVBoxLayout;
    v->addLayout(entry);
    v->addLayout(buttons);
    v->addWidget(flex1, 1);
    v->addLayout(panel);

    connect(flex1, &QTableView::clicked, this, &Ven02::seleziona);
    // A header click passes an invalid index on purpose: seleziona then loads no line.
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { seleziona(QModelIndex()); });
    connect(Command3, &QPushButton::clicked, this, &Ven02::cancellaRiga);
    connect(Command7, &QPushButton::clicked, this, &Ven02::annulla);
    connect(Command8, &QPushButton::clicked, this, &Ven02::note);
    connect(Command13, &QPushButton::clicked, this, [this] { leggiRighe(std::max(0, prima_ - kPagina)); });
    connect(Command14, &QPushButton::clicked, this, [this] { leggiRighe(prima_ + kPagina); });
    // Both buttons lead to ddt; only Command1 has it count the lines still to deliver first.
    connect(Command1, &QPushButton::clicked, this, [this] { ddt(true); });
    connect(Command5, &QPushButton::clicked, this, [this] { ddt(false); });
    connect(Command2, &QPushButton::clicked, this, &Ven02::fattura);
    return v;
}

// Starts the lower half afresh for the order in key_: article mode, an empty row, the first page
// and the totals. key_ has to name the order before the call, since leggiRighe and caltot both
// query by it.
void Ven02::apriLinee()
{
    riga_sel_ = 0;
    perscow->clear();
    modoTitolo(false);
    svuotaRiga();
    leggiRighe(0);
    caltot();
}

void Ven02::leggiRighe(qint32 prima)
{
    // prima_ is the offset the page buttons and scontoOrdine start from. The rows go into a local
    // list first, so a failed read leaves the grid's old rows on show.
    prima_ = prima;
    QList<QStringList> rows;
    if (!attempt([&] { rows = righeGriglia(*session().dati(), key_, prima_); })) return;
    // clear() drops the headers along with the rows and resets the view's columns, so the labels,
    // the widths and the hidden column are set again on every read.
    righe_->clear();
    righe_->setHorizontalHeaderLabels(colonneGriglia());
    for (const QStringList& r : std::as_const(rows)) {
        QList<QStandardItem*> items;
        for (const QString& cell : r) items.append(new QStandardItem(cell));
        righe_->appendRow(items);
    }
    // `vedo`: the widths of the first columns; the EAN barely shows.
    const int twips[] = {400, 1500, 10, 4500, 500, 700, 800, 800, 900, 600, 600, 1400, 500, 500, 500};
    for (int c = 0; c < int(std::size(twips)); ++c) flex1->setColumnWidth(c, px(twips[c]));
    // Hidden from view, yet still in the model: seleziona reads the line's identity from this
    // column.
    flex1->setColumnHidden(cId, true);
}

// Reads the order's totals, keeps them in totali_ and shows them. On a failed read the boxes and
// totali_ stay as they were, because t is copied only after attempt succeeds. The namespace is
// spelled out at the call since the bare name would find this method.
void Ven02::caltot()
{
    Totali t;
    if (!attempt([&] { t = Sales::OrdiniClienti::caltot(*session().dati(), key_); })) return;
    totali_ = t;
    totcolw->setText(Currency::fromWhole(t.totcol).format(u"###,##0"));
    quantiw->setText(t.quanti.format(u"###,##0.00"));
    totimpw->setText(t.totimp.format(u"#,###,##0.00"));
    totscw->setText(t.totsc.format(u"###,##0.00"));
    impnew->setText(t.impnew.format(u"#,###,##0.00"));
    totivaw->setText(t.totiva.format(u"###,##0.00"));
    totalew->setText(t.totale.format(u"###,##0.00"));
}

// Empties the entry row and forgets the selected line, so that the next carica goes out with line
// number and identity 0. The mode in tipo_riga_ is left alone, which lets carica and annulla stay
// in notes or articles. The two watchers are told last, once the boxes are empty, and are tested
// for null, so a call before their creation is allowed.
void Ven02::svuotaRiga()
{
    for (QLineEdit* b : {eanw, codarw, descrw, quanw, Ivaw, umw, bnsw, prezzow, scow, colliw, lottow}) b->clear();
    Statow->setText(u"V"_s);
    riga_sel_ = 0;
    riga_id_ = 0;
    Command3->setEnabled(false);
    Command7->setEnabled(false);
    if (riga_) riga_->settle();
    if (titolo_) titolo_->filled();
}

// The button shows the mode it would switch to, not the present one: in note mode it reads "Art."
// on yellow.
void Ven02::modoTitolo(bool nota)
{
    tipo_riga_ = nota ? u"NO"_s : u"AR"_s;
    Command8->setText(nota ? u"Art."_s : u"Note"_s);
    Form::paint(Command8, nota ? kYellow : kLightYellow);
}

void Ven02::note()
{
    if (!modoNota()) {
        // A code in the box means an article line is under way, so the switch to a note is refused
        // and the row stays as typed.
        if (!codarw->text().isEmpty()) {
            mostra_msg(kNotaConCodice, Msg::Information);
            return;
        }
        modoTitolo(true);
        prezzow->clear();
        quanw->clear();
        umw->setText(u" "_s);
        Ivaw->setText(u"51"_s);
        descrw->setFocus();
    } else {
        modoTitolo(false);
        for (QLineEdit* b : {Ivaw, quanw, prezzow, umw}) b->clear();
        codarw->setFocus();
    }
}

// Looks up the article of the code box and fills in its description, price, discount, VAT code and
// unit. The boxes are written only at the end: a failed read, a refusal or an outcome marked nulla
// returns earlier with the row as typed, apart from an empty price, which has become 0.
void Ven02::dear()
{
    const QString cod_articolo = codarw->text();
    if (prezzow->text().isEmpty()) prezzow->setText(u"0"_s);
    EsitoDear d;
    if (!attempt([&] {
            d = Sales::OrdiniClienti::dear(*session().dati(), session().cod_utente, cod_cliente_, sconto_cliente_,
                                    cod_articolo, prezzow->text(), scow->text());
        }))
        return;
    if (d.refusal) {
        mostra_msg(d.refusal->message, d.refusal->style);
        return;
    }
    if (d.nulla) return;
    descrw->setText(d.descrw);
    prezzow->setText(d.prezzow);
    scow->setText(d.scow);
    Ivaw->setText(d.Ivaw);
    umw->setText(d.umw);
}

// Stores the entry row, as a new line or as a change to the selected one; riga_sel_ and riga_id_
// say which line is meant, and e.inserita tells what was done. A changed line is patched into the
// grid in place, a new one makes the grid turn to its page.
void Ven02::carica()
{
    // The texts are copied before the empty boxes below receive their 0, so the logic is given
    // empty text where nothing was typed.
    RigaDigitata r;
    r.nota = modoNota();
    r.riga_sel = riga_sel_;
    r.id_riga = riga_id_;
    r.codarw = codarw->text();
    r.eanw = eanw->text();
    r.descrw = descrw->text();
    r.umw = umw->text();
    r.colliw = colliw->text();
    r.quanw = quanw->text();
    r.prezzow = prezzow->text();
    r.scow = scow->text();
    r.sco2w = sco2w->text();
    r.Ivaw = Ivaw->text();
    r.Statow = Statow->text();
    r.codcliw = codcliw->text();
    r.dataw = dataw->text();
    r.stato_cliente = stato_cliente_;
    // The boxes left empty read 0, and show it.
    for (QLineEdit* b : {scow, quanw, prezzow, colliw})
        if (b->text().isEmpty()) b->setText(u"0"_s);
    EsitoCarica e;
    if (!attempt([&] { e = Sales::OrdiniClienti::carica(*session().dati(), session().clock, key_, r); })) return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        // The refusal names the box concerned by its object name; if no box has that name the
        // focus stays where it is.
        if (auto* box = findChild<QLineEdit*>(e.refusal->column)) box->setFocus();
        caltot();
        return;
    }
    if (!e.inserita) {
        // Only the changed line's row, where the page shows it, its figures as stored.
        const auto stored = [](const QLineEdit* b, NumberKind kind) {
            const std::optional<Currency> n = readNumber(b->text(), {.kind = kind, .emptyIsZero = true});
            // Text that does not read as a number goes into the cell as typed.
            return n ? boxText(*n, kind) : b->text();
        };
        for (int row = 0; row < righe_->rowCount(); ++row) {
            // Rows are matched by line number, not by position, as the page may start anywhere. If
            // the changed line is on another page no row matches and the grid is left alone.
            if (righe_->item(row, cNs)->text().toInt() != e.num_riga) continue;
            const QList<std::pair<int, QString>> cells{
                {cDescrizione, descrw->text()},
                {cUM, umw->text()},
                {cFormato, lottow->text()},
                {cOrdine, stored(colliw, NumberKind::Quantity)},
                {cEvasa, stored(quanw, NumberKind::Quantity)},
                {cPrezzo, stored(prezzow, NumberKind::Price)},
                {cSco1, stored(scow, NumberKind::Discount)},
                {cSco2, stored(sco2w, NumberKind::Discount)},
                {cTotale, boxText(e.totrig, NumberKind::Amount)},
                {cIva, Ivaw->text()}};
            for (const auto& [c, text] : cells) righe_->item(row, c)->setText(text);
        }
    }
    // Has to come after the grid update above, which takes its texts from the boxes emptied here.
    svuotaRiga();
    if (modoNota()) {
        Ivaw->setText(u"0"_s);
        prezzow->setText(u"0"_s);
        umw->setText(u"PZ"_s);
        quanw->setText(u"0"_s);
        descrw->setFocus();
    } else {
        codarw->setFocus();
    }
    if (e.inserita) leggiRighe(paginaDi(e.num_riga));
    caltot();
}

// Loads the clicked line into the entry row for change or removal. With an invalid index the
// loading is skipped and the current selection stays; only the focus moves and the two row buttons
// are enabled.
void Ven02::seleziona(const QModelIndex& index)
{
    if (index.isValid()) {
        for (QLineEdit* b : {codarw, eanw, descrw, Ivaw, Statow, colliw, lottow}) b->clear();
        for (QLineEdit* b : {quanw, prezzow, scow}) b->setText(u"0"_s);
        const auto cell = [&](int c) { return righe_->item(index.row(), c)->text(); };
        // A closed line cannot be taken up: the selection is reset to 0 and the method returns
        // before the row buttons are enabled.
        if (cell(cPos) == u"F") {
            riga_sel_ = 0;
            riga_id_ = 0;
            mostra_msg(kRigaChiusa, Msg::Information);
            return;
        }
        riga_sel_ = cell(cNs).toInt();
        // The identity is kept beside the number because a number can come to denote another line;
        // carica and cancellaRiga pass both on.
        riga_id_ = cell(cId).toLongLong();
        const QList<std::pair<QLineEdit*, int>> boxes{
            {bnsw, cNs},    {codarw, cCodice}, {eanw, cCodiceEan}, {descrw, cDescrizione}, {umw, cUM},
            {lottow, cFormato}, {colliw, cOrdine}, {quanw, cEvasa}, {prezzow, cPrezzo}, {scow, cSco1},
            {sco2w, cSco2}, {Ivaw, cIva},      {Statow, cSt}};
        for (const auto& [b, c] : boxes) b->setText(cell(c));
        tipo_riga_ = cell(cTipmov) == u"NO" ? u"NO"_s : u"AR"_s;
        titolo_->filled(codarw->text());
    }
    (modoNota() ? descrw : codarw)->setFocus();
    Command3->setEnabled(true);
    Command7->setEnabled(true);
}

// Removes the selected line and empties the row. With no line selected riga is 0, so the && skips
// the database call, tolta stays true and no message comes up; the page is still read again. A
// failed call returns at once with the selection intact, so the removal can be tried again.
void Ven02::cancellaRiga()
{
    const qint32 riga = riga_sel_;
    bool tolta = true;
    if (riga != 0 && !attempt([&] { tolta = eliminaRiga(*session().dati(), key_, riga, riga_id_); })) return;
    // Gone, delivered or another line under its number since it was shown: nothing removed.
    if (!tolta) mostra_msg(kModificatoAltrove, Msg::Critical);
    leggiRighe(paginaDopoEliminazione(riga));
    for (QLineEdit* b : {bnsw, quanw, descrw, eanw, codarw, Ivaw, umw}) b->clear();
    prezzow->setText(u"0"_s);
    riga_sel_ = 0;
    riga_id_ = 0;
    Command3->setEnabled(false);
    Command7->setEnabled(false);
    riga_->settle();
    titolo_->filled();
    caltot();
}

void Ven02::annulla()
{
    svuotaRiga();
    (modoNota() ? descrw : codarw)->setFocus();
}

// Applies the discount of perscow to the order, an empty box counting as 0. On success the page
// and the totals are read again, with prima_ so that the same page stays on show; on a refusal
// neither is, and the focus returns to the box.
void Ven02::scontoOrdine()
{
    if (perscow->text().trimmed().isEmpty()) perscow->setText(u"0"_s);
    std::optional<Refusal> r;
    if (!attempt([&] { r = Sales::OrdiniClienti::scontoOrdine(*session().dati(), key_, perscow->text()); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        perscow->setFocus();
        return;
    }
    leggiRighe(prima_);
    caltot();
    riga_->settle();
    codarw->setFocus();
}

void Ven02::ddt(bool controlla)
{
    if (controlla) {
        int n = 0;
        if (!attempt([&] { n = righeDaEvadere(*session().dati(), key_); })) return;
        if (n == 0) {
            mostra_msg(kNienteDaEvadere, Msg::Critical);
            return;
        }
        if (flag_bolla_fattura_ == u"F") mostra_msg(kConFattura, Msg::Information);
    }
    OpenRequest r;
    // Only "CD", once its blanks are trimmed, chooses DDTCONDEP; every other value, empty
    // included, gives DDTVEN.
    r.documento = RifDocumento{tipo_ddt_pagamento_.trimmed() == u"CD" ? u"DDTCONDEP"_s : u"DDTVEN"_s, QString(),
                               key_.anno, key_.numero, false};
    // The order shown, by its identity too: one deleted meanwhile, its
    // number another order's, is not delivered.
    r.values = {{u"tipo_ddt_pagamento"_s, tipo_ddt_pagamento_.trimmed()},
                {u"cod_cliente"_s, cod_cliente_},
                {u"des_cliente"_s, rightTrimmed(des_cliente_)},
                {kIdentitaDocumento, key_.id}};
    registry().open(u"bol01"_s, r);
}

// Hands the order to the immediate invoice and closes this window, unlike ddt, which leaves it
// open. The payment code is taken again from its box first, so one just typed is the one passed
// on.
void Ven02::fattura()
{
    if (fatturaBloccata_) return;
    cod_pagamento_ = qint32(leadingWhole(codpagw->text()));
    int n = 0;
    if (!attempt([&] { n = righeDaEvadere(*session().dati(), key_); })) return;
    if (n == 0) {
        mostra_msg(kTuttoFatturato, Msg::Critical);
        return;
    }
    if (flag_bolla_fattura_ == u"B") mostra_msg(kConBolla, Msg::Information);
    OpenRequest r;
    r.documento = RifDocumento{u"FATTIMM"_s, QString(), key_.anno, key_.numero, false};
    r.values = {{u"ordine_cliente"_s, true},
                {u"num_doc_nuovo"_s, key_.numero},
                {u"cod_cliente"_s, cod_cliente_},
                {u"des_cliente"_s, rightTrimmed(des_cliente_)},
                {u"cod_pagamento"_s, cod_pagamento_},
                {kIdentitaDocumento, key_.id}};
    // Taken before close() so that nothing of this window is used afterwards. A refused close
    // stops here and the invoice is not opened.
    WindowRegistry& windows = registry();
    if (!close()) return;
    windows.open(u"bol02"_s, r);
}

void Ven02::apriTitoli()
{
    OpenRequest r;
    // The pick-list answers with a map from box name to text. The code is written before mayTake
    // is asked, and a refusal ends the hand-back there, leaving the other boxes as they were.
    r.handBack = HandBack(this, [this](const Choice& c) {
        const QVariantMap boxes = c.value(u"caselle"_s).toMap();
        if (boxes.contains(u"codarw"_s)) {
            codarw->setText(boxes.value(u"codarw"_s).toString());
            if (!titolo_->mayTake()) return;
        }
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            if (auto* b = findChild<QLineEdit*>(it.key())) b->setText(it.value().toString());
        eanw->setText(c.text(u"cod_ean"_s));
        titolo_->filled(codarw->text());
        activateWindow();
        lottow->setFocus();
    });
    r.values = {{u"cod_articolo"_s, codarw->text()}, {u"ricevente"_s, u"ven02"_s},
                {u"sconto_cliente"_s, sconto_cliente_}, {u"scow"_s, scow->text()}};
    registry().open(u"Art14"_s, r);
}

// Decides what keys and double clicks do in the line boxes: true swallows the event, false leaves
// it to the box. Enter leads from codarw to colliw, quanw, prezzow and scow, where it stores the
// line; from descrw it goes to quanw, from lottow to colliw.
bool Ven02::filtroLinee(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (!dbl && key == 0) return false;
    if (watched == codarw) {
        if (key == Qt::Key_F3 || dbl) {
            apriTitoli();
            return true;
        }
        if (key == Qt::Key_F4) return true;
        if (key == Qt::Key_F12) {
            WindowRegistry& windows = registry();
            if (close()) windows.open(u"ven03"_s, OpenRequest{});
            return true;
        }
        if (isEnter(key)) {
            if (!titolo_->mayTake()) return true;
            // A code that begins with a blank is not looked up: the other boxes keep their
            // contents and the cursor moves on.
            if (!codarw->text().startsWith(u' ')) dear();
            titolo_->filled(codarw->text());
            colliw->setFocus();
            return true;
        }
        return false;
    }
    // Past this point only Enter counts, plus F3 in Ivaw; a double click has key 0 and goes back
    // to the box.
    if (!isEnter(key) && !(watched == Ivaw && key == Qt::Key_F3)) return false;
    if (watched == Ivaw && key == Qt::Key_F3) {
        apriAliquote(registry(), Ivaw);
        return true;
    }
    if (watched == eanw) {
        if (!eanw->text().trimmed().isEmpty()) carica();
        return true;
    }
    if (watched == descrw) {
        quanw->setFocus();
        return true;
    }
    if (watched == lottow || watched == colliw) {
        (watched == lottow ? colliw : quanw)->setFocus();
        return true;
    }
    if (watched == quanw || watched == prezzow) {
        auto* b = static_cast<QLineEdit*>(watched);
        // The converted text replaces the typed one as Enter moves on, before carica can read it.
        b->setText(punto_virgola(b->text()));
        (watched == quanw ? prezzow : scow)->setFocus();
        return true;
    }
    if (watched == scow || watched == Ivaw || watched == umw || watched == Statow) {
        carica();
        return true;
    }
    if (watched == perscow) {
        scontoOrdine();
        return true;
    }
    return false;
}
