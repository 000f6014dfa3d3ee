/*
 * Enters and edits one line of a distributor load, then moves on to the next. apri empties the
 * boxes and fills them from a stored line or, for a new one, from the title's data through artico;
 * calcos works out the costs and salva stores the line. After a save the window either opens
 * itself again on the same load or closes and hands the arrived copies to Ord13a. riga_ carries
 * the load and its editor through all of this, and its load must be replaced by the one each save
 * returns. The editor is disabled while a line is open and enabled again on closing, unless
 * lasciaEditore_ is set.
 */
#include "purchasing/ord13.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "purchasing/ord13a.h"
#include "session/session.h"
#include "tables/aliquote.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

// Values of the title record shown as stored; a null field leaves its box.
void put(QLineEdit* box, const QVariant& v)
{
    if (!v.isNull()) box->setText(v.toString());
}

// Empty text counts as no value. A null price comes out of amountText as an empty string, so
// costobw keeps what it had, which is "0" after svuota.
void put(QLineEdit* box, const QString& v)
{
    if (!v.isEmpty()) box->setText(v);
}

// Stored figures as the boxes show them to be edited; a cost with the three
// decimals its computation shows.
QString amountText(const QVariant& v)
{
    return v.isNull() ? QString() : currencyFromVariant(v).format(u"##0.000");
}

// Null gives an empty box and not a zero, so a discount never entered can be told from one of 0.
QString numberText(const QVariant& v, NumberKind kind = NumberKind::Discount)
{
    return v.isNull() ? QString() : boxText(v.toDouble(), kind);
}

} // namespace

Ord13::Ord13(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ord13"_s)
{
    setWindowTitle(u"Inserimento Testo"_s);
    form_ = new RecordForm(this);
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    giacw = Form::shownBox(this, u"giacw"_s);
    desarw = Form::lineBox(this, u"desarw"_s, 50);
    editorew = Form::lineBox(this, u"editorew"_s, 50);
    fisw = Form::shownBox(this, u"fisw"_s);
    autorew = Form::lineBox(this, u"autorew"_s, 50);
    distribw = Form::lineBox(this, u"distribw"_s, 50);
    costobw = Form::numberBox(this, u"costobw"_s);
    sco1w = Form::numberBox(this, u"sco1w"_s);
    sco2w = Form::numberBox(this, u"sco2w"_s);
    sco3w = Form::numberBox(this, u"sco3w"_s);
    smw = Form::lineBox(this, u"smw"_s, 5);
    smw->setToolTip(u"Inserire SM=Sconto Merci,OM=Omaggio , XX+Y es: 10+1"_s);
    costofw = Form::numberBox(this, u"costofw"_s);
    colliw = Form::numberBox(this, u"colliw"_s);
    colliw->setReadOnly(true);
    quanciw = Form::numberBox(this, u"quanciw"_s);
    ivaw = Form::lineBox(this, u"ivaw"_s, 2);
    ivaw->setReadOnly(true);
    umw = Form::lineBox(this, u"umw"_s, 2);
    umw->setReadOnly(true);
    Form::paint(costobw, QColor(255, 224, 192));
    Form::paint(quanciw, QColor(192, 255, 192));
    Form::paint(colliw, QColor(255, 192, 192));

    loads_ = new QStandardItemModel(this);
    carichi = Form::readOnlyGrid(this, u"carichi"_s);
    carichi->setModel(loads_);
    Frame1 = Form::frame(this, u"Carichi"_s, {carichi});
    Frame1->setObjectName(u"Frame1"_s);

    Command2 = Form::button(this, u"Command2"_s, u"Elimina"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Nuovo Testo"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Modifica ISBN"_s);
    Command3 = Form::button(this, u"Command3"_s, QString(), u"Salva la riga"_s);
    Command3->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Uscita"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* g = new QGridLayout;
    Form::placeAbove(g, 0, 0, u" Codice Testo"_s, codarw);
    Form::placeAbove(g, 0, 1, u"Giacenza"_s, giacw);
    g->addWidget(Form::label(this, u"Label4"_s, u"    Descrizione Articolo"_s), 2, 0, 1, 4);
    g->addWidget(desarw, 3, 0, 1, 4);
    Form::placeAbove(g, 4, 0, u"Editore"_s, editorew);
    Form::placeAbove(g, 4, 1, u"Fis"_s, fisw);
    Form::placeAbove(g, 4, 2, u"Autore"_s, autorew);
    Form::placeAbove(g, 4, 3, u"Distributore abituale"_s, distribw);
    Form::placeAbove(g, 6, 0, u"Costo Copertina"_s, costobw);
    Form::placeAbove(g, 6, 1, u"1° Sc."_s, sco1w);
    Form::placeAbove(g, 6, 2, u"2° Sc."_s, sco2w);
    Form::placeAbove(g, 6, 3, u"3° Sc."_s, sco3w);
    Form::placeAbove(g, 8, 0, u"Tred."_s, smw);
    Form::placeAbove(g, 8, 1, u"Costo Finito"_s, costofw);
    Form::placeAbove(g, 8, 2, u"Q.Ordinata"_s, colliw);
    Form::placeAbove(g, 8, 3, u"Q.Consegnata"_s, quanciw);
    Form::placeAbove(g, 10, 0, u"Iva"_s, ivaw);
    Form::placeAbove(g, 10, 1, u"UM"_s, umw);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(Frame1, 1);
    layout->addLayout(Form::buttonRow({Command2, Command5, Command4, Command3, Command1}));
    resize(900, 640);

    for (QLineEdit* b : {codarw, giacw, desarw, editorew, fisw, autorew, distribw, costobw, sco1w, sco2w, sco3w, smw,
                         costofw, colliw, quanciw, ivaw, umw})
        form_->addBox(b->objectName(), b);
    // Another title's code: what the line held or was typed for the one
    // before goes first (asked when typed), so no copies counted for one
    // title are saved on another.
    titolo_ = new LineTitle(this, codarw,
                            {desarw, editorew, autorew, distribw, costobw, sco1w, sco2w, sco3w, smw, costofw, quanciw},
                            LineTitle::Manner::Ask, [this] { svuota(); });
    // The order matters: mayTake may empty the boxes of the title before, so it has to run ahead
    // of artico, which fills them, and filled then records which code the boxes belong to. A code
    // starting with two blanks is left alone.
    form_->onEnter(codarw, [this] {
        if (codarw->text().startsWith(u"  "_s)) return;
        if (!titolo_->mayTake()) return;
        artico();
        titolo_->filled(codarw->text());
        quanciw->setFocus();
        if (!codarw->text().isEmpty()) vedo_car();
    });
    form_->onEnter(desarw, [] {}, costobw);
    form_->onEnter(costobw, [this] { calcos(); }, sco1w);
    form_->onEnter(sco1w, [this] { calcos(); }, sco2w);
    form_->onEnter(sco2w, [this] { calcos(); }, sco3w);
    form_->onEnter(sco3w, [this] { calcos(); }, smw);
    form_->onEnter(smw, [this] { calcos(); });
    // costofw is not among the boxes calcos reads, so a cost typed here is replaced by the one
    // worked out from the cover cost and the discounts.
    form_->onEnter(costofw, [this] { calcos(); }, colliw);
    // Enter on the ordered copies takes them as delivered: "5" here puts "5" in quanciw. Zero is
    // refused only on an "AR" line with a code; other lines may pass it on.
    form_->onEnter(colliw, [this] {
        // The comma becomes a point before the number is read, so "0,5" is read as "0.5".
        const bool zero = leadingDecimal(QString(colliw->text()).replace(u',', u'.')) == 0;
        if (!zero || tipo_riga_ != u"AR" || codarw->text().isEmpty()) {
            quanciw->setText(colliw->text());
            quanciw->setFocus();
        } else {
            mostra_msg(kQuantitaZero, Msg::Critical);
        }
    });
    // Enter here, Enter on ivaw and the save button all lead to salva; the Avvio value tells the
    // quantity check which of them it was.
    form_->onEnter(quanciw, [this] { salva(Avvio::InvioQuantita); });
    form_->onEnter(ivaw, [this] { salva(Avvio::InvioIva); });
    for (QLineEdit* b : {codarw, desarw, costobw, quanciw, ivaw}) b->installEventFilter(this);
    watchChanges({codarw, desarw, editorew, autorew, distribw, costobw, sco1w, sco2w, sco3w, smw, costofw, quanciw});
    // Keeps the code in riga_ in step while it is typed. setText() does not fire textEdited, so
    // artico and titoloScelto set it themselves.
    connect(codarw, &QLineEdit::textEdited, this, [this](const QString& t) { riga_.cod_articolo = t; });
    connect(Command3, &QPushButton::clicked, this, [this] { salva(Avvio::Bottone); });
    connect(Command2, &QPushButton::clicked, this, &Ord13::elimina);
    connect(Command5, &QPushButton::clicked, this, &Ord13::nuovoTesto);
    connect(Command4, &QPushButton::clicked, this, [this] { this->registry().open(u"lis02"_s); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command1);
}

Ord13::~Ord13() = default;

// Opens the window on a line, also when it is already open: salva and rereadShown call it to start
// over. The boxes are emptied first because artico and put leave a box alone when there is no
// value for it, and the former line would show through.
void Ord13::apri(const RigaDaAprire& riga)
{
    riga_ = riga;
    // Set back here, so that closing this line enables the editor again.
    lasciaEditore_ = false;
    if (riga_.editore) riga_.editore->disabilita();
    svuota();
    Database& db = *session().dati();
    num_riga_ = riga.num_riga;
    QVariantMap stored;
    attempt([&] {
        // The number found here serves for the lookup; salva sends 0 for a new line and the number
        // is settled in the save.
        if (num_riga_ == 0) num_riga_ = prossimaRiga(db, riga_.carico);
        // The line the editor's row shows, by its identity when it has one.
        stored = leggiRiga(db, riga_.carico, num_riga_, false, riga.num_riga != 0 ? riga.id_riga : 0);
    });
    esistente_ = !stored.isEmpty();
    id_riga_ = stored.value(u"id"_s).toLongLong();
    if (!esistente_) {
        // A code handed over with a new line is looked up as if typed. The delivered copies are
        // left empty for the operator to enter.
        if (!riga.cod_articolo.startsWith(u"  "_s) && !riga.cod_articolo.isEmpty()) {
            codarw->setText(riga.cod_articolo);
            artico();
            quanciw->clear();
            vedo_car();
        }
    } else {
        // A stored line shows its own description, costs and discounts, not the title's present
        // ones. giacw, autorew and distribw are not filled from it and stay empty until the code
        // is looked up.
        codarw->setText(rightTrimmed(stored.value(u"articoli"_s).toString()));
        desarw->setText(stored.value(u"descrizione"_s).toString());
        editorew->setText(stored.value(u"desgru"_s).toString());
        fisw->setText(numberText(stored.value(u"conai"_s), NumberKind::Amount));
        costobw->setText(amountText(stored.value(u"costob"_s)));
        sco1w->setText(numberText(stored.value(u"sc1ord"_s)));
        sco2w->setText(numberText(stored.value(u"sc2ord"_s)));
        sco3w->setText(numberText(stored.value(u"sc3ord"_s)));
        smw->setText(stored.value(u"bflag2"_s).toString());
        costofw->setText(amountText(stored.value(u"costof"_s)));
        colliw->setText(numberText(stored.value(u"quantita"_s), NumberKind::Quantity));
        quanciw->setText(numberText(stored.value(u"quanci"_s), NumberKind::Quantity));
        ivaw->setText(stored.value(u"iva"_s).toString());
        // A line stored without a type is treated as a title line, "AR".
        tipo_riga_ = stored.value(u"tipmov"_s).toString().trimmed().isEmpty() ? u"AR"_s
                                                                             : stored.value(u"tipmov"_s).toString();
        if (!codarw->text().isEmpty()) vedo_car();
    }
    umw->setText(u"PZ"_s);
    didascalia();
    // Comes after all the filling, so that values put in by code do not count as changes of the
    // operator.
    changesSaved();
    titolo_->filled(codarw->text());
    codarw->setFocus();
}

void Ord13::didascalia()
{
    const Carico& c = riga_.carico;
    setWindowTitle(u"Carico Numero  %1  %2  %3  %4"_s.arg(c.numero)
                       .arg(c.anno)
                       .arg(c.cod_distributore)
                       .arg(fixedText(c.des_distributore, 45)));
}

// Brings the boxes to the state of a new title line. The line's number, identity and esistente_
// are not touched, so a stored line emptied for another title is still saved as the same line.
// Costs start from "0", while discounts and delivered copies start empty.
void Ord13::svuota()
{
    for (QLineEdit* b : {codarw, giacw, desarw, editorew, fisw, autorew, distribw, sco1w, sco2w, sco3w, smw, quanciw})
        b->clear();
    for (QLineEdit* b : {costobw, costofw, ivaw, colliw}) b->setText(u"0"_s);
    umw->setText(u"PZ"_s);
    loads_->clear();
    tipo_riga_ = u"AR"_s;
}

// Fills the boxes from the title whose code is in codarw. It does so only for an "AR" line and a
// code that does not start with a blank; the code is noted in riga_ even when it stops there.
// Values the title lacks leave their boxes as they were, so a caller changing title empties them
// first.
void Ord13::artico()
{
    const QString code = codarw->text();
    riga_.cod_articolo = code;
    if (tipo_riga_ != u"AR" || code.startsWith(u' ') || code.isEmpty()) return;
    std::optional<TitoloCarico> t;
    // The full name is needed to reach the free function; artico alone would find this method.
    if (!attempt([&] { t = Purchasing::Carichi::artico(*session().dati(), riga_.carico, code); })) return;
    if (!t) {
        mostra_msg(kArticoloInesistente, Msg::Critical);
        return;
    }
    put(desarw, t->desart);
    put(costobw, amountText(t->prezzo));
    put(costofw, amountText(t->costo));
    put(sco1w, numberText(t->sco1));
    put(sco2w, numberText(t->sco2));
    put(sco3w, numberText(t->sco3));
    put(ivaw, t->ivart);
    put(editorew, t->editore);
    put(autorew, t->autore);
    put(distribw, t->distrib);
    put(giacw, t->qgia);
    put(smw, t->scomag);
    put(umw, t->umart);
    put(fisw, t->codlif);
    // The copies on order go to colliw, from where Enter can copy them to the delivered ones.
    if (!code.left(4).trimmed().isEmpty()) colliw->setText(boxText(double(t->ordinata), NumberKind::Quantity));
}

// The inputs of the cost computation. costofw is left out because it is the result.
BoxCosto Ord13::costBoxes() const
{
    return BoxCosto{costobw->text(), sco1w->text(), sco2w->text(), sco3w->text(), smw->text(), fisw->text()};
}

// The texts handed to the save, as they stand in the boxes. giacw, autorew and distribw are shown
// for information and not passed on.
BoxRiga Ord13::boxes() const
{
    BoxRiga b;
    b.codarw = codarw->text();
    b.desarw = desarw->text();
    b.editorew = editorew->text();
    b.fisw = fisw->text();
    b.costobw = costobw->text();
    b.sco1w = sco1w->text();
    b.sco2w = sco2w->text();
    b.sco3w = sco3w->text();
    b.smw = smw->text();
    b.costofw = costofw->text();
    b.colliw = colliw->text();
    b.quanciw = quanciw->text();
    b.ivaw = ivaw->text();
    b.umw = umw->text();
    return b;
}

// A refusal that names a column goes to the form that holds the boxes; one without a column is
// shown as a plain message.
void Ord13::rifiuta(const Refusal& r)
{
    if (r.column.isEmpty())
        mostra_msg(r.message, r.style);
    else
        form_->refuse(r);
}

// Works out the finished cost and writes both costs back into their boxes, even when the result is
// a refusal. False means refused, with the operator already told, so salva can simply stop. An
// empty delivered quantity becomes "0" on the way.
bool Ord13::calcos()
{
    if (quanciw->text().isEmpty()) quanciw->setText(u"0"_s);
    const EsitoCosto e = Purchasing::Carichi::calcos(costBoxes());
    costobw->setText(e.costobw);
    costofw->setText(e.costofw);
    if (e.refusal) rifiuta(*e.refusal);
    return !e.refusal;
}

void Ord13::vedo_car()
{
    QList<CaricoPrecedente> rows;
    if (!attempt([&] { rows = Purchasing::Carichi::vedo_car(*session().dati(), codarw->text()); })) return;
    // Cleared only after a successful reading, so a failure leaves the former list in view.
    // clear() takes the headings with it, so they are set each time.
    loads_->clear();
    loads_->setHorizontalHeaderLabels({u"Data"_s, u"Numero"_s, u"Distributore"_s, u"Quantità"_s, u"Costob"_s,
                                       u"Sco1"_s, u"CostoF"_s});
    for (const CaricoPrecedente& r : rows) {
        QList<QStandardItem*> items;
        for (const QString& t : {r.data.toString(u"dd/MM/yyyy"_s), QString::number(r.numero), r.distributore,
                                 QString::number(r.quantita), r.costob.format(u"###,##0.000"),
                                 QString::number(r.sco1), r.costof.format(u"###,##0.000")})
            items << new QStandardItem(t);
        loads_->appendRow(items);
    }
    // One width for each of the seven headings above, in the same order.
    static const QList<int> widths{1000, 700, 1700, 800, 900, 700, 900};
    for (int c = 0; c < widths.size(); ++c) setListColumnWidth(carichi, c, widths[c]);
}

// Stores the line in fixed steps: quantity checked, costs worked out, line written, boxes
// refreshed, then on to the customers' copies or to the next line. Each step that fails returns at
// once and leaves the window open with what was typed.
void Ord13::salva(Avvio avvio)
{
    const bool rigaTitolo = tipo_riga_ == u"AR" && !codarw->text().isEmpty();
    // Only the button turns a blank quantity into zero before the check. calcos would do so too
    // but runs later, so on Enter a blank reaches controllaQuantita as a blank.
    if (avvio == Avvio::Bottone && quanciw->text().trimmed().isEmpty()) quanciw->setText(u"0"_s);
    if (std::optional<Refusal> r = controllaQuantita(avvio, quanciw->text(), rigaTitolo)) {
        mostra_msg(r->message, r->style);
        quanciw->setFocus();
        return;
    }
    // The cost worked out, then again on the cover cost as the first run wrote it.
    if (!calcos() || !calcos()) return;
    RichiestaRiga r;
    r.carico = riga_.carico;
    // A new line (one asked for by a number that found none too) takes its
    // number inside the save, past any another workstation took meanwhile.
    r.num_riga = esistente_ ? num_riga_ : 0;
    r.esistente = esistente_;
    r.id_riga = esistente_ ? id_riga_ : 0;
    r.tipo_riga = tipo_riga_;
    r.box = boxes();
    r.oggi = session().clock.today();
    EsitoRiga e;
    if (!attempt([&] { e = salvaRiga(*session().dati(), session().clock, r); })) return;
    // The save may hand back these boxes with other texts. They are shown before the refusal is
    // looked at, so the operator sees the values it refers to.
    for (auto [box, text] : {std::pair{quanciw, e.box.quanciw}, {sco1w, e.box.sco1w}, {sco2w, e.box.sco2w},
                             {sco3w, e.box.sco3w}, {ivaw, e.box.ivaw}, {colliw, e.box.colliw}})
        box->setText(text);
    if (e.refusal) {
        rifiuta(*e.refusal);
        return;
    }
    // The load as the save left it; the next line and the editor must go on from this one and not
    // from the copy held before.
    riga_.carico = e.carico;
    if (e.prenotazioni) {
        // The customers waiting for the title take the copies that arrived.
        AssegnaCopie a;
        a.carico = e.carico;
        a.cod_articolo = codarw->text();
        a.des_articolo_sel = desarw->text();
        a.quantita_arrivata = e.quantita_arrivata;
        a.editore = riga_.editore;
        // Has to be set before close(), since closeEvent reads it and would otherwise enable the
        // editor while the copies are still being assigned.
        lasciaEditore_ = true;
        changesSaved();
        close();
        // In front of the editor, which stays disabled behind it.
        OpenRequest allocation;
        if (riga_.editore) allocation.answers = riga_.editore->finestra();
        if (auto* w = qobject_cast<Ord13a*>(registry().open(u"Ord13a"_s, allocation))) w->apri(a);
        return;
    }
    // The editor is refreshed first, then this window starts over on the same load. Only the load
    // and the editor go into next, nothing of the line just saved.
    if (riga_.editore) riga_.editore->ricarica(e.carico);
    RigaDaAprire next;
    next.carico = e.carico;
    next.editore = riga_.editore;
    apri(next);
}

void Ord13::rereadShown()
{
    // A stored line by its number and identity; a new one stays new, the
    // editor's list telling whether it was written.
    RigaDaAprire r = riga_;
    r.num_riga = esistente_ ? num_riga_ : 0;
    r.id_riga = esistente_ ? id_riga_ : 0;
    // Without the code, a new line comes back empty and is not filled again from the title typed
    // before.
    r.cod_articolo.clear();
    apri(r);
    if (riga_.editore) riga_.editore->ricarica(riga_.carico);
}

// The question defaults to its second button, No. A line never stored has nothing to delete and is
// just dropped by closing; a database failure keeps the window open.
void Ord13::elimina()
{
    if (mostra_msg(kCancella, Msg::YesNo | Msg::Critical | Msg::DefaultButton2, kCancellaTitolo) != Msg::AnswerYes)
        return;
    Purchasing::Carichi::EsitoElimina deleted;
    if (esistente_ && !attempt([&] {
            deleted = eliminaRiga(*session().dati(), session().clock, riga_.carico, num_riga_, id_riga_);
        }))
        return;
    // A refusal also ends in closing the window, but the editor then reads the load again; only a
    // real deletion takes the row out of its grid.
    if (deleted.refusal) {
        rifiuta(*deleted.refusal);
        // The load as it is now.
        if (riga_.editore) riga_.editore->ricarica(riga_.carico);
    } else if (deleted && riga_.editore) {
        riga_.editore->rigaEliminata(riga_.riga_griglia_sel);
    }
    num_riga_ = 0;
    changesSaved();
    close();
}

void Ord13::nuovoTesto()
{
    OpenRequest r;
    r.values = {{u"modo_scheda_art"_s, u"1"_s}, {u"doc_nuovo"_s, u"S"_s}, {u"cod_articolo"_s, QString()}};
    // The title saved comes back into the code box, looked up, the cursor on the delivered copies.
    r.handBack = HandBack(this, [this](const Choice& c) {
        // A title deleted in that window is not taken over, and the line stays as it was.
        if (c.value(u"eliminato"_s).toBool()) return;
        codarw->setText(c.text(u"codart"_s));
        artico();
        quanciw->setFocus();
    });
    registry().open(u"art03b"_s, r);
}

// Hides this window while the title search is open. There are three ways back: a title chosen goes
// to titoloScelto, a search closed without one closes this window too, and a search that could not
// open shows it again. An empty descrizione means a search started from the code box; otherwise
// its first 35 characters are passed on.
void Ord13::cercaTitolo(const QString& descrizione)
{
    OpenRequest r;
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    if (!descrizione.isEmpty()) r.values.insert(u"des_articolo_cerca"_s, descrizione.left(35));
    r.route.target = HandBack(this, [this](const Choice& c) { titoloScelto(c.text(u"codart"_s)); });
    riga_.cod_articolo = descrizione.isEmpty() ? codarw->text() : QString();
    // Set before the search opens, so that a choice or a closing finds it already true.
    inRicerca_ = true;
    hide();
    FormWindow* search = registry().open(u"lis01"_s, r);
    if (!search) {
        inRicerca_ = false;
        show();
        return;
    }
    // Left without a title, the search gives the load editor back.
    connect(search, &QObject::destroyed, this, [this] {
        // After a choice titoloScelto has already set the flag to false, so the end of the search
        // then leaves this window open.
        if (inRicerca_) close();
    });
}

void Ord13::titoloScelto(const QString& code)
{
    inRicerca_ = false;
    codarw->setText(code);
    riga_.cod_articolo = code;
    show();
    raise();
    activateWindow();
    // A new line takes the title, into boxes emptied of the one before; a
    // stored line keeps its boxes until Enter looks the title up.
    if (!esistente_ && titolo_->mayTake()) {
        // artico runs before the quantity is cleared, so the title's data are in place and only
        // the copies remain to be entered.
        artico();
        titolo_->filled(code);
        quanciw->clear();
    }
    vedo_car();
    codarw->setFocus();
}

bool Ord13::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress;
    const bool f3 = key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    // F3 or a double click on the code searches from scratch, while F3 on the description searches
    // by its text. Each returns true, so the box does not handle the key or click as well.
    if (watched == codarw && (f3 || event->type() == QEvent::MouseButtonDblClick)) {
        cercaTitolo(QString());
        return true;
    }
    if (watched == desarw && f3) {
        cercaTitolo(desarw->text());
        return true;
    }
    if (watched == ivaw && f3) {
        apriAliquote(registry(), ivaw);
        return true;
    }
    // A click empties the figure so that a new one can be typed straight away. The event still
    // goes on to the box, which takes the cursor; reaching it by keyboard keeps the value.
    if ((watched == costobw || watched == quanciw) && event->type() == QEvent::MouseButtonPress)
        static_cast<QLineEdit*>(watched)->clear();
    return FormWindow::eventFilter(watched, event);
}

// The base class goes first because it may refuse the closing, and then the editor must stay
// disabled. Clearing inRicerca_ keeps a search that ends later from closing this window a second
// time.
void Ord13::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    inRicerca_ = false;
    if (!lasciaEditore_ && riga_.editore) riga_.editore->abilita();
}
