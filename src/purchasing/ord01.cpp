/*
 * Enters or corrects one line of a supplier order and tells the order editor after each save.
 * prepare() fixes the order and either loads a stored line or starts a new one; boxes() and
 * mostra() then carry the fields between the widgets and a BoxRiga, on which the title look-up,
 * the cost calculation and the save work. num_riga_ and id_riga_ say which stored line is shown,
 * and both are 0 for a new one. After a save the window stays open, emptied for the next line,
 * while a title search closes it and opens it again on the title chosen.
 */
#include "purchasing/ord01.h"

#include "session/session.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

Ord01::Ord01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ord01"_s)
{
    setWindowTitle(u"Inserimento Testo"_s);
    form_ = new RecordForm(this);
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    eanw = Form::lineBox(this, u"eanw"_s, 15);
    editorew = Form::lineBox(this, u"editorew"_s, 50);
    desarw = Form::lineBox(this, u"desarw"_s, 50);
    costobw = Form::lineBox(this, u"costobw"_s);
    sco1w = Form::lineBox(this, u"sco1w"_s);
    sco2w = Form::lineBox(this, u"sco2w"_s);
    sco3w = Form::lineBox(this, u"sco3w"_s);
    smw = Form::lineBox(this, u"smw"_s, 5);
    conaiw = Form::lineBox(this, u"conaiw"_s);
    costofw = Form::lineBox(this, u"costofw"_s);
    colliw = Form::lineBox(this, u"colliw"_s);
    quanciw = Form::lineBox(this, u"quanciw"_s);
    ivaw = Form::lineBox(this, u"ivaw"_s, 2);
    umw = Form::lineBox(this, u"umw"_s, 2);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Salva la riga"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Uscita"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Form::paint(costobw, QColor(255, 224, 192));

    auto* g = new QGridLayout(this);
    Form::placeAbove(g, 0, 0, u" Codice Testo"_s, codarw);
    Form::placeAbove(g, 0, 1, u"Codice Ean"_s, eanw);
    Form::placeAbove(g, 0, 2, u"Editore"_s, editorew);
    g->addWidget(Form::label(this, u"Label4"_s, u"Descrizione Testo"_s), 2, 0);
    g->addWidget(desarw, 3, 0, 1, 7);
    Form::placeAbove(g, 4, 0, u"Costo Base"_s, costobw);
    Form::placeAbove(g, 4, 1, u"1° Sc."_s, sco1w);
    Form::placeAbove(g, 4, 2, u"2° Sc."_s, sco2w);
    Form::placeAbove(g, 4, 3, u"3° Sc."_s, sco3w);
    Form::placeAbove(g, 4, 4, u"Sc. M."_s, smw);
    Form::placeAbove(g, 4, 5, u"Conai"_s, conaiw);
    Form::placeAbove(g, 4, 6, u"Costo Finito"_s, costofw);
    Form::placeAbove(g, 6, 0, u"Q.Ordinata"_s, colliw);
    Form::placeAbove(g, 6, 1, u"Giacenza"_s, quanciw);
    Form::placeAbove(g, 6, 2, u"Iva"_s, ivaw);
    Form::placeAbove(g, 6, 3, u"UM"_s, umw);
    g->addLayout(Form::buttonRow({Command2, Command1}), 8, 0, 1, 7);

    for (QLineEdit* b : {codarw, eanw, editorew, desarw, costobw, sco1w, sco2w, sco3w, smw, conaiw, costofw, colliw,
                         quanciw, ivaw, umw})
        form_->addBox(b->objectName(), b);
    // Another title's code: the line's boxes, shown or typed for the one
    // before, go first (asked when typed).
    titolo_ = new LineTitle(this, codarw,
                            {eanw, editorew, desarw, costobw, sco1w, sco2w, sco3w, smw, conaiw, costofw, colliw,
                             quanciw, ivaw, umw},
                            LineTitle::Manner::Ask);
    // A code beginning with two spaces skips the look-up and leaves the other boxes as they are.
    // The quantity takes the focus either way, unless mayTake() says no.
    form_->onEnter(codarw, [this] {
        if (!codarw->text().startsWith(u"  "_s)) {
            if (!titolo_->mayTake()) return;
            artico();
            titolo_->filled(codarw->text());
        }
        colliw->setFocus();
    });
    form_->onEnter(desarw, [] {}, costobw);
    form_->onEnter(costobw, [this] { normalizza(costobw); ricalcola(); }, sco1w);
    form_->onEnter(sco1w, [this] { ricalcola(); }, sco2w);
    form_->onEnter(sco2w, [this] { ricalcola(); }, sco3w);
    form_->onEnter(sco3w, [this] { ricalcola(); }, smw);
    form_->onEnter(smw, [this] { ricalcola(); }, conaiw);
    form_->onEnter(conaiw, [this] { ricalcola(); }, costofw);
    form_->onEnter(costofw, [this] { normalizza(costofw); ricalcola(); }, colliw);
    form_->onEnter(colliw, [this] { salva(true); });
    form_->onEnter(ivaw, [this] { salva(false); });
    watchChanges({codarw, eanw, editorew, desarw, costobw, sco1w, sco2w, sco3w, smw, conaiw, costofw, colliw, quanciw,
                  ivaw, umw});
    // Only these two boxes pass through eventFilter(); another box given the title search needs
    // this call as well.
    codarw->installEventFilter(this);
    desarw->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, [this] { salva(false); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command1);
}

void Ord01::prepare(const OpenRequest& request)
{
    ordine_ = RifOrdine{session().cod_utente, request.documento.anno_documento, request.documento.num_documento,
                        request.values.value(u"id"_s).toLongLong()};
    editor_ = request.handBack;
    // A request without num_riga reads as 0, which starts a new line.
    num_riga_ = request.values.value(u"num_riga"_s).toInt();
    id_riga_ = 0;
    BoxRiga box;
    std::optional<qint64> letta;
    if (num_riga_ != 0) letta = leggiRiga(*session().dati(), ordine_, num_riga_, box);
    if (letta) {
        id_riga_ = *letta;
        mostra(box);
        editorew->clear();
        smw->clear();
    } else {
        // A line not found by its number is a new line, numbered at the save.
        num_riga_ = 0;
        nuovaRiga(request.values.value(u"cod_articolo"_s).toString());
    }
    // Comes after the boxes are filled, so that loading a line does not count as an unsaved
    // change.
    changesSaved();
    titolo_->filled(codarw->text());
    codarw->setFocus();
}

void Ord01::rereadShown()
{
    BoxRiga box;
    std::optional<qint64> letta;
    // A failed read leaves the window as it was and the editor is not told. A new line skips the
    // read and is simply emptied.
    if (num_riga_ != 0 && !attempt([&] { letta = leggiRiga(*session().dati(), ordine_, num_riga_, box); })) return;
    // Another line under the number is not the one shown.
    if (letta && id_riga_ != 0 && *letta != id_riga_) letta.reset();
    // With identity 40 shown and 52 now stored under the same number, letta is empty here and the
    // window turns to a new line.
    if (letta) {
        mostra(box);
    } else {
        num_riga_ = 0;
        id_riga_ = 0;
        svuota();
    }
    changesSaved();
    titolo_->filled(codarw->text());
    editor_.deliver(Choice());
}

void Ord01::nuovaRiga(const QString& codice)
{
    svuota();
    if (!codice.isEmpty() && !codice.startsWith(u"  "_s)) {
        codarw->setText(codice);
        artico();
        quanciw->clear();
        colliw->clear();
    }
}

// Starts from the current boxes, so that whatever the look-up leaves alone is shown unchanged. A
// title not found leaves the boxes as they are and is reported, except for a code beginning with a
// space; a failed read returns before either.
void Ord01::artico()
{
    BoxRiga box = boxes();
    bool found = false;
    if (!attempt([&] { found = Purchasing::Ordini::artico(*session().dati(), codarw->text(), box); })) return;
    if (found)
        mostra(box);
    else if (!codarw->text().startsWith(u' '))
        mostra_msg(kArticoloInesistente, Msg::Critical);
}

BoxRiga Ord01::boxes() const
{
    BoxRiga b;
    b.costo = BoxCosto{costobw->text(), sco1w->text(), sco2w->text(), sco3w->text(), smw->text(), conaiw->text(),
                       costofw->text()};
    b.codarw = codarw->text();
    b.eanw = eanw->text();
    b.editorew = editorew->text();
    b.desarw = desarw->text();
    b.colliw = colliw->text();
    b.ivaw = ivaw->text();
    b.quanciw = quanciw->text();
    b.umw = umw->text();
    return b;
}

// Overwrites every box, so a caller that changes only some fields must start from boxes(), as
// artico() and ricalcola() do.
void Ord01::mostra(const BoxRiga& b)
{
    costobw->setText(b.costo.costobw);
    sco1w->setText(b.costo.sco1w);
    sco2w->setText(b.costo.sco2w);
    sco3w->setText(b.costo.sco3w);
    smw->setText(b.costo.smw);
    conaiw->setText(b.costo.conaiw);
    costofw->setText(b.costo.costofw);
    codarw->setText(b.codarw);
    eanw->setText(b.eanw);
    editorew->setText(b.editorew);
    desarw->setText(b.desarw);
    colliw->setText(b.colliw);
    ivaw->setText(b.ivaw);
    quanciw->setText(b.quanciw);
    umw->setText(b.umw);
}

void Ord01::normalizza(QLineEdit* box)
{
    box->setText(Purchasing::Ordini::normalizza(box->text()));
}

// Runs calcos() on the cost boxes and writes its result back, leaving the other fields as typed.
// The boxes are rewritten even when calcos() raises a notice; the false returned then makes
// salva() stop before anything is stored.
bool Ord01::ricalcola()
{
    const EsitoCosto e = calcos(boxes().costo);
    BoxRiga b = boxes();
    b.costo = e.box;
    mostra(b);
    if (e.avviso) form_->refuse(*e.avviso);
    return !e.avviso;
}

// A failed check or recalculation ends the save with the entries still on screen. The flag is true
// only from Enter in colliw, which also normalises the quantity.
void Ord01::salva(bool normalizzaQuantita)
{
    // Every road checks first: nothing that is not a number reaches the line.
    if (std::optional<Refusal> r = controllo(boxes())) {
        form_->refuse(*r);
        return;
    }
    if (normalizzaQuantita) normalizza(colliw);
    // The cost is worked out again here, so a discount typed without Enter still counts in what is
    // stored. salvaRiga() must therefore get boxes() read after this call.
    if (!ricalcola()) return;
    EsitoRiga e;
    if (!attempt([&] { e = salvaRiga(*session().dati(), session().clock, ordine_, num_riga_, boxes(), id_riga_); })) return;
    if (e.refusal) {
        // A refusal that names a box can be corrected there, so the entries and num_riga_ stay.
        // One without a box shows its message and, unless it is kOrdineEvaso, goes on to empty the
        // window as after a save, but without telling the editor.
        if (!e.refusal->column.isEmpty()) {
            form_->refuse(*e.refusal);
            return;
        }
        mostra_msg(e.refusal->message, e.refusal->style);
        // A fulfilled order keeps the entries on screen.
        if (e.refusal->message == kOrdineEvaso) return;
    }
    if (!e.refusal) editor_.deliver(Choice());
    // The editor shows the order afresh; this window waits on the next line.
    num_riga_ = 0;
    id_riga_ = 0;
    // These three carry over to the next line, so they are read before svuota() empties them: a 4
    // entered in ivaw is there again for the following line.
    const QString iva = ivaw->text(), sm = smw->text(), ed = editorew->text();
    svuota();
    changesSaved();
    titolo_->filled();
    ivaw->setText(iva);
    smw->setText(sm);
    editorew->setText(ed);
    codarw->setFocus();
}

void Ord01::svuota()
{
    for (QLineEdit* b : {codarw, eanw, editorew, desarw, costobw, sco1w, sco2w, sco3w, smw, conaiw, costofw, colliw,
                         quanciw, ivaw, umw})
        b->clear();
}

// F3 or a double click in codarw opens the search with no text; F3 in desarw searches by what is
// typed there. Returning true keeps the event from the box itself.
bool Ord01::eventFilter(QObject* watched, QEvent* event)
{
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    if (watched == codarw && (f3 || event->type() == QEvent::MouseButtonDblClick)) {
        cercaTitolo(QString());
        return true;
    }
    if (watched == desarw && f3) {
        cercaTitolo(desarw->text());
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void Ord01::cercaTitolo(const QString& descrizione)
{
    OpenRequest r;
    r.route.modo_vendita = TitleRoute::Sale::OrdineFornitore;
    r.values.insert(u"des_articolo_cerca"_s, descrizione.left(35));
    WindowRegistry& windows = registry();
    // The call-back runs after this window has been closed, so it holds the registry and copies of
    // the order and the editor, and does not capture this.
    const RifOrdine ordine = ordine_;
    const HandBack editor = editor_;
    // The receiver is the order editor: once it has closed the title lands nowhere.
    r.route.target = HandBack(editor_.receiver(), [&windows, ordine, editor](const Choice& c) {
        // The request carries no num_riga, so the chosen title opens as a new line even if the
        // search began from a stored one.
        OpenRequest o;
        o.documento.anno_documento = ordine.anno;
        o.documento.num_documento = ordine.numero;
        o.values.insert(u"id"_s, ordine.id);
        o.handBack = editor;
        o.values.insert(u"cod_articolo"_s, c.text(u"codart"_s));
        auto* w = qobject_cast<Ord01*>(windows.open(u"Ord01"_s, o));
        if (!w) return;
        // nuovaRiga() empties both quantity boxes after its look-up; looking the title up again
        // shows what artico() gives for them.
        w->artico();
        w->colliw->setFocus();
    });
    // The line starts again on the title the search gives.
    changesSaved();
    close();
    windows.open(u"lis01"_s, r);
}
