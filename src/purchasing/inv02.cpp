/*
 * Edits one inventory document: its head, one line at a time in the boxes above the grid, and the
 * totals. prepare() sets the document's key in doc_ and apri() loads it; Enter in the carrier box
 * stores the head through creot(), and Enter in the last line boxes stores a line through
 * carica(). After a line is stored or deleted, the boxes are emptied, righe_ and the grid are read
 * again and the totals recomputed. riga_sel_ and id_riga_ tie the boxes to a stored line, and are
 * 0 when none is picked. Database work runs inside attempt(), and refusals come back as values to
 * show.
 */
#include "purchasing/inv02.h"
#include "purchasing/inventorystock.h"
#include "purchasing/prt14.h"

#include "agents/commissions.h"
#include "common/emptydocument.h"
#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/dates.h"
#include "print/boxedlist.h"
#include "session/session.h"
#include "tables/aliquote.h"
#include "titles/art14.h"
#include "ui/changewatch.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {

const QColor kNote(255, 255, 192);
const QColor kGrigio(224, 224, 224);

// The grid's columns, in order, under the names the line save writes through.
const QStringList kColonne{u"Ns"_s,       u"Codice"_s,   u"CodiceEan"_s, u"Descrizione"_s, u"Quantita"_s, u"Costo"_s,
                           u"iva"_s,      u"UM"_s,       u"Totale"_s,    u"anno"_s,        u"numero"_s,   u"codute"_s,
                           u"colli"_s,    u"costof"_s,   u"cosmp"_s,     u"scopro"_s,      u"commesso"_s, u"colore"_s,
                           u"taglia"_s,   u"tipmov"_s,   u"numbo"_s,     u"annobo"_s,      u"bflag1"_s,   u"bflag2"_s};

// Serves the grid's cells and the line boxes alike, so a quantity reads the same in a row and in
// the box it is picked into.
QString numero(double v)
{
    return boxText(v, NumberKind::Quantity);
}

// A cost as the grid shows it, and as its box takes it.
QString importo(Currency c)
{
    return shownFigure(c, NumberKind::Price);
}

QString costo(Currency c)
{
    return boxText(c, NumberKind::Price);
}

} // namespace

Inv02::Inv02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"inv02"_s)
{
    numerw = Form::lineBox(this, u"numerw"_s, 9);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    tipdocw = Form::shownBox(this, u"tipdocw"_s);
    bnsw = Form::shownBox(this, u"bnsw"_s);
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    eanw = Form::lineBox(this, u"eanw"_s, 13);
    descrw = Form::lineBox(this, u"descrw"_s, 100);
    quanw = Form::numberBox(this, u"quanw"_s, 12);
    prezzow = Form::numberBox(this, u"prezzow"_s, 14);
    ivaw = Form::lineBox(this, u"ivaw"_s, 2);
    umw = Form::lineBox(this, u"umw"_s, 2);
    giacew = Form::shownBox(this, u"giacew"_s);
    dbgrid1 = Form::readOnlyGrid(this, u"dbgrid1"_s);
    lines_ = new QStandardItemModel(this);
    dbgrid1->setModel(lines_);

    quantiw = Form::totalBox(this, u"quantiw"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totalew = Form::totalBox(this, u"totalew"_s);
    Label21 = Form::label(this, u"Label21"_s, u"Totale Quantità"_s);
    Text14 = Form::shownBox(this, u"Text14"_s);
    Text14->setText(u"Tot.Imponibile"_s);
    Text11 = Form::shownBox(this, u"Text11"_s);
    Text11->setText(u"Totale Iva"_s);
    Text16 = Form::shownBox(this, u"Text16"_s);
    Text16->setText(u"Totale Inventario"_s);
    const auto box = [this](const char* name) { return Form::totalBox(this, QString::fromLatin1(name)); };
    iva1w = box("iva1w"), iva2w = box("iva2w"), iva3w = box("iva3w"), iva4w = box("iva4w"), iva5w = box("iva5w");
    impo1w = box("impo1w"), impo2w = box("impo2w"), impo3w = box("impo3w"), impo4w = box("impo4w"),
    impo5w = box("impo5w");
    imps1w = box("imps1w"), Text4 = box("Text4"), Text6 = box("Text6"), Text7 = box("Text7"), Text8 = box("Text8");
    Text2 = box("Text2"), Text1 = box("Text1"), Text3 = box("Text3"), Text5 = box("Text5"), Text9 = box("Text9");

    Command1 = Form::button(this, u"Command1"_s, u"Ricalcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Cancella riga"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s, u"Stampa Fattura"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Cancella"_s, u"Cancella tutto l'inventario"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Annulla"_s);
    Command8 = Form::button(this, u"Command8"_s, u"Note"_s, u"Inserisce Note"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Conferma Inventario"_s, u"Conferma inventario e aggiorna giacenze"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Aggiorno costi"_s, u"Aggiorna costi da anagrafica prodotti"_s);
    Command11 = Form::button(this, u"Command11"_s, u"Inventario Confermato "_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Command9, Command10, Command11});
    Form::paint(Command8, kNote);

    // Boxes as wide as what they hold.
    const auto chars = [](QLineEdit* b, int n) { b->setMaximumWidth(b->fontMetrics().horizontalAdvance(u'0') * (n + 2) + 8); };
    for (auto [b, n] : {std::pair{numerw, 9}, {dataw, 10}, {codtraw, 9}, {bnsw, 5}, {codarw, 15}, {eanw, 13},
                        {quanw, 10}, {prezzow, 11}, {ivaw, 3}, {umw, 3}, {giacew, 8}, {iva1w, 3}, {iva2w, 3},
                        {iva3w, 3}, {iva4w, 3}, {iva5w, 3}})
        chars(b, n);
    for (QLineEdit* b : {impo1w, impo2w, impo3w, impo4w, impo5w, imps1w, Text4, Text6, Text7, Text8, Text2, Text1, Text3,
                         Text5, Text9, quantiw, timpw, tivaw, totalew, Text14, Text11, Text16})
        chars(b, 14);
    auto* v = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    Form::place(head, 0, 0, u"Numero"_s, numerw);
    Form::place(head, 0, 2, u"Data"_s, dataw);
    Form::place(head, 0, 4, u"Trasportatore"_s, codtraw);
    head->addWidget(destraw, 0, 6);
    Form::place(head, 0, 7, u"Tipo documento"_s, tipdocw);
    head->setColumnStretch(6, 1);
    head->setColumnStretch(8, 1);
    v->addLayout(head);
    auto* line = new QGridLayout;
    Form::placeAbove(line, 0, 0, u" Ns"_s, bnsw);
    Form::placeAbove(line, 0, 1, u" Codice"_s, codarw);
    Form::placeAbove(line, 0, 2, u" Ean"_s, eanw);
    Form::placeAbove(line, 0, 3, u" Descrizione Articolo"_s, descrw);
    Form::placeAbove(line, 0, 4, u" Quantità"_s, quanw);
    Form::placeAbove(line, 0, 5, u"Costo Fin."_s, prezzow);
    Form::placeAbove(line, 0, 6, u"Iva"_s, ivaw);
    Form::placeAbove(line, 0, 7, u"UM"_s, umw);
    Form::placeAbove(line, 0, 8, u"Giace."_s, giacew);
    line->setColumnStretch(3, 1);
    v->addLayout(line);
    v->addWidget(dbgrid1, 1);
    auto* foot = new QGridLayout;
    Form::placeAbove(foot, 0, 0, u"Aliq."_s, iva1w);
    Form::placeAbove(foot, 0, 1, u"  Imponibile"_s, impo1w);
    Form::placeAbove(foot, 0, 2, u"  Imposta"_s, imps1w);
    Form::placeAbove(foot, 0, 3, u"   Esenzioni"_s, Text2);
    const QList<QList<QLineEdit*>> rows{{iva2w, impo2w, Text4, Text1}, {iva3w, impo3w, Text6, Text3},
                                        {iva4w, impo4w, Text7, Text5}, {iva5w, impo5w, Text8, Text9}};
    // Entry r goes to grid row r + 2, so the four entries fill rows 2 to 5, below the captions and
    // the first VAT row placed above.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) foot->addWidget(rows[r][c], r + 2, c);
    foot->addWidget(Label21, 0, 5);
    foot->addWidget(quantiw, 1, 5);
    foot->addWidget(Text14, 2, 5);
    foot->addWidget(timpw, 3, 5);
    foot->addWidget(Text11, 2, 6);
    foot->addWidget(tivaw, 3, 6);
    foot->addWidget(Text16, 4, 5);
    foot->addWidget(totalew, 5, 5);
    foot->setColumnStretch(4, 1);
    v->addLayout(foot);
    v->addLayout(Form::buttonRow({Command1, Command10, Command8, Command7, Command3, Command9, Command11, Command4,
                                  Command6, Command2}));
    resize(1300, 690);

    auto* form = new RecordForm(this);
    form->setEntryChain({numerw, dataw});
    form->onEnter(dataw, [this] {
        mostra_msg(kSelezionaTrasportatore, Msg::Information);
        codtraw->setFocus();
    });
    // The carrier box is the gate to the lines: the cursor goes on to the title code when creot()
    // has stored the head, and not otherwise. The code must be in cod_trasp_sel_ before that call,
    // because intestazione() sends the field and not the box's text.
    form->onEnter(codtraw, [this] {
        cod_trasp_sel_ = qint32(leadingWhole(codtraw->text()));
        if (this->creot()) codarw->setFocus();
    });
    // Another title's code: the line's boxes, shown or typed for the one
    // before, go first (asked when typed).
    titolo_ = new LineTitle(this, codarw, {eanw, descrw, quanw, prezzow, ivaw, umw, giacew}, LineTitle::Manner::Ask);
    // mayTake() comes before dear() because the lookup overwrites the boxes. filled() comes after
    // it and records the new code as the one the boxes belong to, even when dear() found no title.
    form->onEnter(codarw, [this] {
        if (!titolo_->mayTake()) return;
        dear();
        titolo_->filled(codarw->text());
        quanw->setFocus();
    });
    form->setEntryChain({descrw, quanw, prezzow});
    // prezzow both ends the entry chain and saves, so a line can be stored from the price without
    // passing through the VAT and unit boxes.
    for (QLineEdit* b : {prezzow, ivaw, umw, eanw}) form->onEnter(b, [this] { carica(); });
    for (QWidget* w : QList<QWidget*>{codtraw, codarw, ivaw}) w->installEventFilter(this);
    // Two watches, because head and line are settled at different moments: creot() settles the
    // head alone and leaves a half-typed line pending, while carica() settles the head itself and
    // the line through svuota().
    testata_ = watchChanges({numerw, dataw, codtraw});
    riga_ = watchChanges({eanw, codarw, descrw, quanw, ivaw, umw, prezzow});
    dbgrid1->installEventFilter(this);
    // Key events go to whichever widget has the focus, so the grid and its viewport are both
    // filtered for the arrow keys.
    dbgrid1->viewport()->installEventFilter(this);
    connect(dbgrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { scegliRiga(i.row()); });

    connect(Command1, &QPushButton::clicked, this, &Inv02::caltot);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command3, &QPushButton::clicked, this, &Inv02::cancellaRiga);
    connect(Command4, &QPushButton::clicked, this, &Inv02::stampaInventario);
    connect(Command6, &QPushButton::clicked, this, &Inv02::cancellaTutto);
    connect(Command7, &QPushButton::clicked, this, &Inv02::annulla);
    connect(Command9, &QPushButton::clicked, this, &Inv02::conferma);
    connect(Command8, &QPushButton::clicked, this, &Inv02::nota);
    connect(Command10, &QPushButton::clicked, this, &Inv02::aggiornaCosti);
    connect(Command11, &QPushButton::clicked, this, [this] { mostra_msg(kGiaConfermato, Msg::Critical); });
}

void Inv02::prepare(const OpenRequest& request)
{
    // Another document in place of this one: as if this one closed.
    if (!mayDiscard()) return;
    // Has to run while doc_ still names the former document, since leaving() builds its keys from
    // it. After the assignment below it would act on the document being opened.
    leaving();
    const RifDocumento& d = request.documento;
    // A request with year 0 takes the session's accounting year. Type and series are trimmed here,
    // so the comparison with the type's code in apri() and the test for an empty series work on
    // bare text.
    doc_ = Documento{session().cod_utente, d.anno_documento != 0 ? d.anno_documento : session().anno_contabile,
                     d.num_documento, d.cod_tipo_doc.trimmed(), d.serie_num_doc.trimmed()};
    apri();
}

void Inv02::rereadShown()
{
    // The inventory as stored, whatever the save that failed meant to write.
    apri(true);
}

// Loads whatever doc_ names and rebuilds the window around it. A head that is not found is no
// error: the document is then new, keeps the number it was opened with and is dated today.
void Inv02::apri(bool stesso)
{
    // Read first: a read that fails leaves the inventory shown as it was.
    std::optional<Testata> t;
    QList<TipoDocumento> tipi;
    if (!attempt([&] {
            t = leggiTestata(*session().dati(), doc_.codutente, doc_.anno, doc_.numero);
            tipi = tipiDocumento(*session().dati());
        }))
        return;
    // Read again: another head under the number is not the one shown.
    if (stesso && t && doc_.id != 0 && t->id != doc_.id) t.reset();
    // The user's description is padded or cut to exactly 30 characters, which keeps the year after
    // it from being pushed out by a long name.
    setWindowTitle(u"Gestione inventario   %1  %2  %3"_s.arg(doc_.codutente)
                       .arg(session().des_utente.str().leftJustified(30, u' ', true))
                       .arg(doc_.anno));
    // svuota() also brings a note entry back to a title line.
    flag_registrato_.clear();
    cod_trasp_sel_ = 0;
    codtraw->clear();
    destraw->clear();
    svuota();
    // nuovo_ keeps this value after the head is stored. It tells creot() and carica() that the
    // document had no head at opening, so that they mark it as created in this window.
    nuovo_ = !t;
    setCreatedHere(false);
    doc_.memorizzato = t.has_value();
    // The head the window shows, by its identity; none: a new document, its
    // number another window may store first.
    doc_.id = t ? t->id : 0;
    doc_.nuovo = !t;
    numerw->setText(QString::number(doc_.numero));
    if (t) {
        // The stored type replaces the one the opener passed; for a new document the opener's type
        // stands. The search through tipi below depends on this having been settled.
        doc_.tipodoc = t->tipodoc.trimmed();
        flag_registrato_ = t->regis;
        dataw->setText(listDate(t->dataor));
        if (t->codtra) {
            cod_trasp_sel_ = *t->codtra;
            codtraw->setText(QString::number(*t->codtra));
            destraw->setText(t->dscagente);
        }
    } else {
        dataw->setText(listDate(session().clock.today()));
    }
    for (QLineEdit* b : {quantiw, timpw, tivaw, totalew}) b->clear();
    leggiRighe();
    posiziona();
    Command3->setEnabled(false);
    Command7->setEnabled(false);
    // A confirmed inventory shows Command11, which just says so, in the place of Command9, which
    // would open the confirmation again.
    const bool confermato = flag_registrato_ == u"R";
    Command9->setVisible(!confermato);
    Command11->setVisible(confermato);
    if (t) caltot();
    tipdocw->clear();
    for (const TipoDocumento& td : tipi)
        if (td.coddoc == doc_.tipodoc) {
            tipdocw->setText(td.dscdoc);
            // The type's own series is a fallback for an opener that gave none. leaving() uses
            // doc_.serie in the counter's key, and the list is reopened with it.
            if (doc_.serie.isEmpty()) doc_.serie = td.numeratore;
        }
    // Kept last: the boxes filled above were set by the load and not by the user, and must not
    // count as changes to be asked about on closing.
    changesSaved();
}

// Fills righe_ and the grid together, so that grid row i is righe_[i]. scegliRiga() relies on this
// when it turns a row into a line, so sorting or filtering one without the other would pick the
// wrong line. A failed read leaves both without rows.
void Inv02::leggiRighe()
{
    if (!attempt([&] { righe_ = righe(*session().dati(), doc_.codutente, doc_.anno, doc_.numero); })) righe_.clear();
    // clear() takes the headings away with the rows, so they have to be set again after it.
    lines_->clear();
    lines_->setHorizontalHeaderLabels(kColonne);
    for (const RigaInventario& r : righe_) {
        QList<QStandardItem*> items;
        // The texts follow kColonne position by position. The empty strings hold the places of
        // scopro, commesso, numbo and annobo; dropping one would shift the values after it under
        // the wrong headings.
        for (const QString& t :
             {QString::number(r.bns), r.articoli, r.eanrig, r.descrizione, numero(r.quantita), importo(r.prezzo), r.iva,
              r.unitam, shownFigure(r.totrig, NumberKind::Amount), QString::number(doc_.anno), QString::number(doc_.numero),
              QString::number(doc_.codutente), numero(r.colli), importo(r.costof), importo(r.cosmp), QString(),
              QString(), r.dsccolore, r.taglia, r.tipmov, QString(), QString(), r.bflag1, r.bflag2})
            items.append(new QStandardItem(t));
        lines_->appendRow(items);
    }
    // Set at each read, since clear() drops the columns too. Just the first nine, Ns to Totale,
    // are given a width here.
    const int widths[] = {400, 1800, 1700, 3500, 1000, 900, 400, 400, 900};
    for (int i = 0; i < 9; ++i) setListColumnWidth(dbgrid1, i, widths[i]);
}

void Inv02::posiziona()
{
    if (righe_.isEmpty()) return;
    // Up to 16 lines the first row becomes current, beyond that the last: 16 lines give row 0, 17
    // give row 16. The line boxes are not filled by this, as scegliRiga() answers to clicks and
    // arrow keys.
    const int row = righe_.size() > 16 ? int(righe_.size()) - 1 : 0;
    dbgrid1->setCurrentIndex(lines_->index(row, 0));
    dbgrid1->scrollTo(lines_->index(row, 0));
}

// The carrier travels as cod_trasp_sel_, which apri() fills from the stored head and which Enter,
// F3, F4 or a double click in the box refresh from its text.
Intestazione Inv02::intestazione() const
{
    return Intestazione{numerw->text(), dataw->text(), cod_trasp_sel_};
}

// Stores the head and tells the caller whether it may go on to the lines: false covers both a
// failed call and a refusal, and in both cases doc_ is left untouched.
bool Inv02::creot()
{
    EsitoTestata e;
    if (!attempt([&] { e = Purchasing::Inventari::creot(*session().dati(), doc_, intestazione(), session().clock.today()); }))
        return false;
    if (e.refusal) {
        rifiuta(*e.refusal);
        return false;
    }
    if (nuovo_) setCreatedHere(true);
    doc_.memorizzato = true;
    doc_.id = e.id;
    doc_.nuovo = false;
    testata_->settle();
    // The store may answer with another number than the one asked for. If 12 was asked and 13 came
    // back, doc_ must say 13 before anything else is read or saved by it, and the grid has to show
    // the lines of 13.
    if (e.numero != doc_.numero) {
        doc_.numero = e.numero;
        leggiRighe();
    }
    return true;
}

// Saves the line boxes and sends the head along with them, so a line may be the first thing stored
// in a new document. That is why the head's state in doc_ is brought up to date here just as in
// creot().
void Inv02::carica()
{
    RigaBox r;
    r.codarw = codarw->text();
    r.eanw = eanw->text();
    r.descrw = descrw->text();
    r.quanw = quanw->text();
    // An empty price is sent as 0; the other boxes go as they were typed, and an empty one stays
    // empty.
    r.prezzow = prezzow->text().trimmed().isEmpty() ? u"0"_s : prezzow->text();
    r.ivaw = ivaw->text();
    r.umw = umw->text();
    r.tipo_riga = tipo_riga_;
    r.tipo_vendita_riga = tipo_vendita_riga_;
    // Number and identity of the line picked in the grid, both 0 when no numbered line was picked.
    r.riga_sel = riga_sel_;
    r.id_riga = id_riga_;
    EsitoRiga e;
    if (!attempt([&] { e = Purchasing::Inventari::carica(*session().dati(), doc_, intestazione(), r, session().clock.today()); }))
        return;
    // A refused line stays in the boxes to be corrected, with the cursor on the box the refusal
    // names. The totals are refreshed, but the grid is not read again.
    if (e.refusal) {
        rifiuta(*e.refusal);
        caltot();
        return;
    }
    doc_.numero = e.numero;
    if (nuovo_) setCreatedHere(true);
    doc_.memorizzato = true;
    doc_.id = e.id;
    doc_.nuovo = false;
    testata_->settle();
    svuota();
    leggiRighe();
    posiziona();
    codarw->setFocus();
    caltot();
}

// Returns the entry boxes to a blank title line. apri(), carica(), cancellaRiga() and annulla()
// all pass through here, so any state added to the line entry should be reset here as well.
void Inv02::svuota()
{
    for (QLineEdit* b : {eanw, codarw, descrw, quanw, ivaw, umw, bnsw, prezzow, giacew}) {
        b->clear();
        Form::unmark(b);
    }
    // Without this the next save would carry the number and identity of the line picked before.
    riga_sel_ = 0;
    id_riga_ = 0;
    Command3->setEnabled(false);
    Command7->setEnabled(false);
    Form::paint(descrw, kGrigio);
    Command10->show();
    if (tipo_riga_ == u"NO") {
        tipo_riga_ = u"AR"_s;
        Form::paint(Command8, kNote);
        Command8->setText(u"Note"_s);
    }
    tipo_vendita_riga_ = u"V"_s;
    // Both come after the boxes are cleared, so that the clearing itself does not count as typing
    // and the former title is no longer taken as the one shown.
    if (riga_) riga_->settle();
    if (titolo_) titolo_->filled();
}

// The totals are worked out from the document's key alone, so a line still in the boxes does not
// count. After a save or a deletion this has to be called again, once the store has finished.
void Inv02::caltot()
{
    TotaliInventario t;
    if (!attempt([&] { t = Purchasing::Inventari::caltot(*session().dati(), doc_.codutente, doc_.anno, doc_.numero); })) return;
    quantiw->setText(formatNumber(t.quantita, u"###,##0.00"));
    timpw->setText(t.totimp.format(u"#,###,###0.00"));
    tivaw->setText(t.totiva.format(u"#,###,###0.00"));
    totalew->setText(t.totale.format(u"###,##0.00"));
    if (!t.testata) return;
    iva1w->setText(t.slot[0].codice);
    impo1w->setText(t.slot[0].imponibile.format(u"#,###,###0.00"));
    imps1w->setText(t.slot[0].imposta.format(u"#,###,###0.00"));
    iva2w->setText(t.slot[1].codice);
    impo2w->setText(t.slot[1].imponibile.format(u"#,###,###0.00"));
    Text4->setText(t.slot[1].imposta.format(u"#,###,###0.00"));
}

void Inv02::scegliRiga(int row)
{
    // The row is -1 when the grid has no current cell, which can happen when an arrow key is
    // released over an empty grid.
    if (row < 0 || row >= righe_.size()) return;
    for (QLineEdit* b : {codarw, eanw, descrw, quanw, bnsw, ivaw, umw}) b->clear();
    riga_sel_ = 0;
    id_riga_ = 0;
    prezzow->setText(u"0"_s);
    const RigaInventario& r = righe_.at(row);
    // A line numbered 0 is shown in the boxes but not tied to them: riga_sel_ and id_riga_ stay 0
    // and bnsw stays blank.
    if (r.bns != 0) {
        riga_sel_ = r.bns;
        id_riga_ = r.id;
        bnsw->setText(QString::number(r.bns));
    }
    codarw->setText(r.articoli);
    eanw->setText(r.eanrig);
    descrw->setText(r.descrizione);
    // A quantity of zero leaves its box blank, while a price of zero shows the 0 written above.
    if (r.quantita != 0) quanw->setText(numero(r.quantita));
    if (!r.prezzo.isZero()) prezzow->setText(costo(r.prezzo));
    ivaw->setText(r.iva);
    umw->setText(r.unitam);
    // A line stored without a type or flag is taken as AR and V, the same values the window starts
    // with.
    tipo_riga_ = r.tipmov.isEmpty() ? u"AR"_s : r.tipmov;
    tipo_vendita_riga_ = r.bflag1.isEmpty() ? u"V"_s : r.bflag1;
    for (QLineEdit* b : {codarw, eanw, descrw, quanw, prezzow, ivaw, umw}) Form::unmark(b);
    titolo_->filled(codarw->text());
    Command3->setEnabled(true);
    Command7->setEnabled(true);
    // aggiornaCosti() ends in apri(), which would empty the boxes of the line just picked.
    // svuota() shows the button again.
    Command10->hide();
    if (tipo_riga_ == u"NO") descrw->setFocus();
    else codarw->setFocus();
}

// Looks up the code in codarw and fills the title's boxes. A failed read or an unknown code leaves
// them as they are, while a title found without cost or stock blanks that box, so the figure of
// the title before does not linger.
void Inv02::dear()
{
    std::optional<TitoloInventario> t;
    if (!attempt([&] { t = Purchasing::Inventari::dear(*session().dati(), codarw->text()); }) || !t) return;
    descrw->setText(t->desart);
    prezzow->setText(t->costo ? costo(*t->costo) : QString());
    ivaw->setText(t->ivart);
    umw->setText(t->umart);
    giacew->setText(t->qgia ? numero(*t->qgia) : QString());
}

// Turns the entry into a note line: type NO, zero VAT code, price and quantity, and unit PZ, with
// just the description left to type. The test on AR makes a second click do nothing; svuota() is
// the way back.
void Inv02::nota()
{
    if (tipo_riga_ != u"AR") return;
    tipo_riga_ = u"NO"_s;
    ivaw->setText(u"0"_s);
    prezzow->setText(u"0"_s);
    quanw->setText(u"0"_s);
    umw->setText(u"PZ"_s);
    descrw->setReadOnly(false);
    descrw->setFocus();
    Form::paint(Command8, QColor(255, 255, 0));
    Command8->setText(u"Ins.Note"_s);
}

void Inv02::aggiornaCosti()
{
    EsitoCosti e;
    // A failed call or a refusal leaves the window as it stands, since the reload is reached just
    // when the update was accepted.
    if (!attempt([&] { e = Purchasing::Inventari::aggiornaCosti(*session().dati(), session().clock, doc_); })) return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        return;
    }
    // As the window opened afresh on the document.
    apri();
}

// A refusal may name a column, which is matched with a box's object name: "quanw" puts the cursor
// in the quantity and marks it. Without a column, or with one that matches no box, the message is
// all there is. svuota() and scegliRiga() take the marks off the line boxes.
void Inv02::rifiuta(const Refusal& r)
{
    mostra_msg(r.message, r.style);
    if (r.column.isEmpty()) return;
    if (auto* box = findChild<QLineEdit*>(r.column)) {
        box->setFocus();
        Form::mark(box);
    }
}

void Inv02::leaving()
{
    // One map serves both conditions: the two tables name their key columns differently but share
    // the placeholders :u, :a and :n.
    const QVariantMap key{{u"u"_s, doc_.codutente}, {u"a"_s, doc_.anno}, {u"n"_s, doc_.numero}};
    leaveEmpty(EmptyDocument{u"invte"_s, u"codutente = :u AND anno = :a AND numero = :n"_s, key, u"invmo"_s,
                             u"codute = :u AND bannoc = :a AND bnumer = :n"_s, key,
                             CounterKey{doc_.codutente, doc_.serie.trimmed(), doc_.anno}, doc_.numero, doc_.id},
               u"inv01"_s);
}

void Inv02::nonDisponibile()
{
    notYetAvailable();
}

void Inv02::tornaAllElenco()
{
    // The registry and the request are taken before close(), so nothing of this window is read
    // after it has closed.
    WindowRegistry& windows = registry();
    // The list of the document's year and type, unless one is open already.
    OpenRequest r;
    r.documento = RifDocumento{doc_.tipodoc, doc_.serie, doc_.anno, 0, false};
    // Tells a list that is already loaded to keep its own selection in Inv01::prepare(); the
    // reload() below then refreshes its rows.
    r.values.insert(u"ritorno"_s, true);
    // Closing can be declined, for instance to keep typed boxes, and then the editor stays in
    // front and no list is opened.
    if (!close()) return;
    if (FormWindow* list = windows.open(u"inv01"_s, r)) list->reload();
}

void Inv02::conferma()
{
    OpenRequest r;
    r.documento = RifDocumento{doc_.tipodoc, doc_.serie, doc_.anno, doc_.numero, false};
    // The number alone could come to mean another head, so the identity goes with it.
    r.values.insert(u"id"_s, doc_.id);
    registry().open(u"inv04"_s, r);
}

void Inv02::cancellaRiga()
{
    Purchasing::Inventari::EsitoCancellaRiga e;
    if (!attempt([&] {
            e = Purchasing::Inventari::cancellaRiga(*session().dati(), session().clock, doc_.codutente, doc_.anno,
                                                    doc_.numero, riga_sel_, doc_.id, id_riga_);
        }))
        return;
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    leggiRighe();
    if (!righe_.isEmpty()) {
        const QModelIndex last = lines_->index(int(righe_.size()) - 1, 0);
        dbgrid1->setCurrentIndex(last);
        dbgrid1->scrollTo(last);
    }
    // Must follow the deletion, which needs the riga_sel_ and id_riga_ that svuota() sets to 0. It
    // also runs after a refusal, so the line has to be picked again before another try.
    svuota();
    prezzow->setText(u"0"_s);
    caltot();
}

// Drops what was typed or picked in the line boxes; nothing stored is touched.
void Inv02::annulla()
{
    svuota();
    repaint();
}

void Inv02::cancellaTutto()
{
    // The second button, No, is the default, so pressing Enter by habit does not delete the
    // document.
    if (mostra_msg(kCancellaDocumento, Msg::YesNo | Msg::Critical | Msg::DefaultButton2, kTitoloCancellazione)
        != Msg::AnswerYes)
        return;
    Purchasing::Inventari::EsitoCancellazione e;
    if (!attempt([&] { e = Purchasing::Inventari::cancellaDocumento(*session().dati(), session().clock, doc_); })) return;
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    // All of this has to come before tornaAllElenco(), which closes the window: closing must not
    // ask about the old boxes, and leaving() must not find the old number and identity. Type,
    // series and year stay in doc_, because the list's request is built from them.
    changesSaved();
    setCreatedHere(false);
    doc_.numero = 0;
    doc_.memorizzato = false;
    doc_.id = 0;
    tornaAllElenco();
}

// The document's print, with the date in the date box and the editor's year.
void Inv02::stampaInventario()
{
    if (doc_.numero == 0) {
        mostra_msg(kSelezionaInventario, Msg::Ok);
        return;
    }
    // A date that cannot be read does not stop the print: an invalid QDate is passed on in its
    // place.
    const std::optional<QDate> data = parseItalianDate(dataw->text());
    apriStampaInventario(registry(), doc_.numero, data.value_or(QDate()), doc_.anno);
}

bool Inv02::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // Stays 0 for events other than a key press, so the key tests below fail for them. Returning
    // true keeps a handled key from the box; the rest goes on to FormWindow.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == codtraw && key == Qt::Key_F4) {
        // The agents' windows; nothing comes back to this box.
        cod_trasp_sel_ = qint32(leadingWhole(codtraw->text()));
        QString agentWindow;
        if (attempt([&] { agentWindow = Agents::finestraAgente(*session().dati(), leadingWhole(codtraw->text())); }))
            registry().open(agentWindow);
        return true;
    }
    if (watched == codtraw && (key == Qt::Key_F3 || dbl)) {
        // No list serves the carrier box's code.
        cod_trasp_sel_ = qint32(leadingWhole(codtraw->text()));
        return true;
    }
    if (watched == codarw && (key == Qt::Key_F3 || dbl)) {
        OpenRequest r;
        r.route.modo_ricerca_art = TitleRoute::Mode::RigaDocumento;
        // Runs when the list hands a title back, after this filter has returned. The choice brings
        // the line's values itself, so they are written through scriviRiga() without dear(), and
        // the cursor is meant for the quantity.
        r.route.target = HandBack(this, [this](const Choice& c) {
            codarw->setText(c.text(u"codart"_s));
            if (!titolo_->mayTake()) return;
            const RiceventeTitolo* rt = riceventeTitolo(u"inv02"_s);
            QVariantMap fields = c.fields();
            fields.insert(u"caselle"_s, caselleRiga(*rt, c.fields(), 0, QString()));
            fields.insert(u"fuoco"_s, u"quanw"_s);
            scriviRiga(this, Choice(fields));
            titolo_->filled(codarw->text());
        });
        r.values.insert(u"cod_articolo"_s, codarw->text());
        registry().open(u"lis01"_s, r);
        return true;
    }
    if (watched == codarw && key == Qt::Key_F4) {
        OpenRequest r;
        r.route.modo_ricerca_art = TitleRoute::Mode::RigaDocumento;
        r.values = {{u"cod_articolo"_s, codarw->text()}};
        r.handBack = HandBack(this, [this](const Choice& c) {
            // A title deleted in that window leaves the line as it was. Otherwise its data may
            // just have been edited, so dear() reads it from the store instead of using the
            // choice.
            if (c.value(u"eliminato"_s).toBool()) return;
            codarw->setText(c.text(u"codart"_s));
            if (!titolo_->mayTake()) return;
            dear();
            titolo_->filled(codarw->text());
        });
        registry().open(u"art03b"_s, r);
        return true;
    }
    if (watched == codarw && key == Qt::Key_F12) {
        tornaAllElenco();
        return true;
    }
    if (watched == ivaw && key == Qt::Key_F3) {
        apriAliquote(registry(), ivaw);
        return true;
    }
    // Acts on the release because the press is what moves the current row: by now currentIndex()
    // is the row arrived at, not the one left.
    if ((watched == dbgrid1 || watched == dbgrid1->viewport()) && event->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down) scegliRiga(dbgrid1->currentIndex().row());
    }
    return FormWindow::eventFilter(watched, event);
}
