/*
 * Edits one credit note at a time: the constructor builds the window and prepare() loads a
 * document through apri(). The header lives both in the boxes and in t_, and leggiTestata() copies
 * the boxes into t_ before a line is saved, because header and line are written together. A line
 * is saved either from the row of boxes by carica() or from a changed grid cell by
 * salvaDaGriglia(); both end in salvaRiga(), then read the lines back and show the totals it
 * returned. riga_sel_ and riga_id_ tell which stored line the row stands for, and both are 0 when
 * it stands for none.
 */
#include "documents/fat04.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "documents/documentview.h"
#include "documents/fattura.h"
#include "documents/invoiceprint.h"
#include "session/session.h"
#include "tables/aliquote.h"
#include "ui/changewatch.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linesmodel.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Documents::NoteCredito;

namespace {

const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected
const QColor kGiallo(0xFF, 0xFF, 0x00);
const QColor kNote(0xFF, 0xFF, 0xC0);

QString money(qint64 units)
{
    return Currency::fromUnits(units).format(u"###0.00");
}

qint32 whole(const QString& text)
{
    // The value is clamped before the cast, so it cannot wrap: -5 gives 0, and anything above
    // 2147483647 gives 2147483647.
    return qint32(std::clamp<qint64>(leadingWhole(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

// The number box: its number taken to the nearest whole one.
qint32 numero(const QString& text)
{
    // Text that is no amount and negative amounts both give 0, which ctrnum() takes as no number
    // to check. An amount of 12.6 becomes 13. The upper limit is applied while the value is still
    // 64 bits wide, before the cast.
    const std::optional<Currency> c = typedAmount(text.trimmed());
    if (!c || *c < Currency()) return 0;
    return qint32(std::min<qint64>(c->rounded(0).units() / Currency::Scale, std::numeric_limits<qint32>::max()));
}

QDate dataBox(const QString& text)
{
    return parseItalianDate(text.trimmed()).value_or(QDate());
}

// The line grid: the columns of the line view at `vedo`'s widths; quantity,
// description, prices and discount changed in the grid.
LinesSpec linesSpec()
{
    LinesSpec spec = vistaRighe(colonneRighe(), {300, 1500, 700, 1500, 4000, 900, 900, 600, 900, 0}, 1000);
    for (LineColumn& c : spec.columns) {
        static const QStringList open{u"Quantita"_s, u"Descrizione"_s, u"Prezzo"_s, u"PrezzoP"_s, u"Sconto"_s};
        c.editable = open.contains(c.column);
    }
    // The index rests on the column order of colonneRighe(), like the widths above; the editable
    // columns are found by name and do not depend on it.
    spec.columns[2].heading = u"Quantità"_s;
    return spec;
}

} // namespace

Fat04::Fat04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat04"_s)
{
    build();
}

void Fat04::build()
{
    setWindowTitle(u"Gestione Note Credito"_s);
    LinesSpec spec = linesSpec();
    // A cell edit is a line save; a line added in the grid has nothing stored to change.
    spec.recalculate = [this](QVariantMap& line, const QString& changed) -> std::optional<Refusal> {
        // Returning nullopt here means no refusal and no save. Only a named changed column on a
        // line with a number goes on to salvaDaGriglia().
        if (changed.isEmpty() || line.value(u"Ns"_s).toLongLong() == 0) return std::nullopt;
        return salvaDaGriglia(line);
    };
    // The recalculate hook has to be in spec before this call, because the grid is made from it.
    doc_ = new DocumentLines(this, spec, this, u"DBGrid1"_s, u"fatte"_s);
    doc_->grid()->setColumnHidden(9, true);
    RecordForm* h = doc_->header();

    numerw = Form::lineBox(this, u"numerw"_s, 9);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::lineBox(this, u"desedew"_s, 45);
    codlisw = Form::lineBox(this, u"codlisw"_s, 2);
    deslisw = Form::shownBox(this, u"deslisw"_s);
    desutew = Form::shownBox(this, u"desutew"_s);

    // The object names matter beyond the layout: the article list hands back texts keyed by box
    // name, and eventFilter() finds the boxes by those names. Renaming one would make its text go
    // nowhere.
    eanw = Form::lineBox(this, u"eanw"_s, 13);
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    descrw = Form::lineBox(this, u"descrw"_s, 100);
    quanw = Form::lineBox(this, u"quanw"_s, 15);
    prezzow = Form::lineBox(this, u"prezzow"_s, 15);
    Ivaw = Form::lineBox(this, u"Ivaw"_s, 2);
    umw = Form::lineBox(this, u"umw"_s, 2);
    bnsw = Form::shownBox(this, u"bnsw"_s);

    Command1 = Form::button(this, u"Command1"_s, u"Ricalcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Cancella riga"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s, u"Stampa Fattura"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Assegno"_s, u"Pagamento con Assegno"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s, u"Cancella tutta la fattura"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Annulla"_s);
    Command8 = Form::button(this, u"Command8"_s, u"Note"_s, u"Inserisce Note"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Command3, Command7});
    Command3->hide();
    Command7->hide();

    auto* top = new QGridLayout;
    Form::place(top, 0, 0, u"Numero"_s, numerw);
    Form::place(top, 0, 2, u"Data"_s, dataw);
    Form::place(top, 0, 4, u"Società"_s, desutew);
    Form::place(top, 1, 0, u"Cliente"_s, codcliw);
    top->addWidget(descliw, 1, 2, 1, 3);
    Form::place(top, 2, 0, u"Sede "_s, codsedw);
    top->addWidget(desedew, 2, 2, 1, 3);
    Form::place(top, 3, 0, u"Lis."_s, codlisw);
    top->addWidget(deslisw, 3, 2, 1, 3);
    top->setColumnStretch(4, 2);

    auto* row = new QGridLayout;
    const std::pair<QString, QLineEdit*> cells[] = {{u"Codice Ean"_s, eanw},   {u" Codice"_s, codarw},
                                                    {u" Descrizione Articolo"_s, descrw},
                                                    {u" Quantità"_s, quanw},   {u" Prezzo V."_s, prezzow},
                                                    {u" Iva"_s, Ivaw},         {u"  UM"_s, umw},
                                                    {u" Ns"_s, bnsw}};
    for (int i = 0; i < 8; ++i) Form::placeAbove(row, 0, i, cells[i].first, cells[i].second);
    row->setColumnStretch(2, 4);

    // The totals: five VAT rows, of which the first two are filled.
    auto* panel = Form::frame(this, QString());
    auto* pg = new QGridLayout(panel);
    pg->addWidget(Form::label(panel, u"Label20"_s, u"Aliq."_s), 0, 0);
    pg->addWidget(Form::label(panel, u"Label21"_s, u"  Imponibile"_s), 0, 1);
    pg->addWidget(Form::label(panel, u"Label22"_s, u"  Imposta"_s), 0, 2);
    // The names count from 1 while the index counts from 0, so the boxes run from iva1w, impo1w
    // and imps1w to iva5w, impo5w and imps5w. mostraTotali() hands over only the window and the
    // cells, not these pointers.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        ivaw[i] = Form::totalBox(panel, u"iva"_s + n + u"w"_s);
        impow[i] = Form::totalBox(panel, u"impo"_s + n + u"w"_s);
        impsw[i] = Form::totalBox(panel, u"imps"_s + n + u"w"_s);
        pg->addWidget(ivaw[i], i + 1, 0);
        pg->addWidget(impow[i], i + 1, 1);
        pg->addWidget(impsw[i], i + 1, 2);
    }
    timpw = Form::totalBox(panel, u"timpw"_s);
    tivaw = Form::totalBox(panel, u"tivaw"_s);
    totalew = Form::totalBox(panel, u"totalew"_s);
    totscw = Form::totalBox(panel, u"totscw"_s);
    quantiw = Form::totalBox(panel, u"quantiw"_s);
    Form::place(pg, 1, 4, u"Tot.Imponibile"_s, timpw);
    Form::place(pg, 2, 4, u"Totale Iva"_s, tivaw);
    Form::place(pg, 3, 4, u"Totale Fattura"_s, totalew);
    Form::place(pg, 1, 6, u"Totale Sconto"_s, totscw);
    Form::place(pg, 2, 6, u"Totale Quantità"_s, quantiw);
    pg->addWidget(Form::label(panel, u"Label23"_s, u"   Esenzioni"_s), 4, 4);
    pg->addWidget(Form::label(panel, u"Label24"_s, u"Spese Trasporto"_s), 4, 6);

    auto* v = new QVBoxLayout(this);
    v->addLayout(Form::buttonRow({Command2, Command4, Command5, Command6, Command8, Command7, Command3, Command1}));
    v->addLayout(top);
    v->addLayout(row);
    v->addWidget(doc_->grid(), 1);
    v->addWidget(panel);
    resize(1300, 690);

    // The boxes by the columns the logic names in its refusals.
    h->add(textField(numerw, u"numero"_s));
    h->add(textField(dataw, u"dataor"_s));
    h->add(textField(codcliw, u"cliente"_s));
    for (QLineEdit* b : {codsedw, codlisw}) h->watch(b);
    // The row has a watch of its own, so emptying it can be settled without marking header changes
    // as saved.
    riga_ = watchChanges({eanw, codarw, descrw, quanw, prezzow, Ivaw, umw});

    h->onEnter(numerw, [] {}, dataw);
    // The number is checked on Enter in the date box, not in the number box, so the user can pass
    // over the number and still get the warning before the customer.
    h->onEnter(dataw, [this] { ctrnum(); }, codcliw);
    h->onEnter(codcliw, [this] {
        // anagr() reads the customer from t_, not from the box, so the typed number has to be
        // stored first. The site below works the same way.
        t_.cliente = whole(codcliw->text());
        anagr();
    }, codsedw);
    h->onEnter(descliw, [] {}, eanw);
    h->onEnter(codsedw, [this] {
        // The site is held in 16 bits, so larger input stops at 32767. Without the limit a typed
        // 40000 would turn into -25536.
        t_.codsede = qint16(std::min(whole(codsedw->text()), qint32(std::numeric_limits<qint16>::max())));
        anagr();
    }, codlisw);
    h->onEnter(codlisw, [] {}, codarw);
    h->onEnter(codarw, [this] {
        // dear() sends the article code and cod_ean_ to the lookup together, so the EAN kept from
        // an earlier article is dropped before the new code is looked up.
        cod_ean_.clear();
        cod_articolo_ = codarw->text().left(15);
        if (cod_articolo_ != QString(15, u' ')) dear();
        quanw->setFocus();
    });
    h->onEnter(eanw, [this] {
        cod_ean_ = eanw->text();
        carica();
    });
    h->onEnter(descrw, [] {}, quanw);
    // The row has no confirm button: Enter in any of these four boxes saves the line, as it does
    // in the EAN box.
    for (QLineEdit* b : {quanw, prezzow, Ivaw, umw}) h->onEnter(b, [this] { carica(); });
    for (QWidget* w : {codcliw, descliw, codarw, eanw, Ivaw}) w->installEventFilter(this);
    // Lines are added and deleted through the row of boxes, never in the grid.
    doc_->grid()->installEventFilter(this);

    connect(doc_, &DocumentLines::linePicked, this, &Fat04::scegliRiga);
    connect(Command1, &QPushButton::clicked, this, &Fat04::caltot);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command3, &QPushButton::clicked, this, &Fat04::cancellaRiga);
    connect(Command6, &QPushButton::clicked, this, &Fat04::elimina);
    connect(Command7, &QPushButton::clicked, this, &Fat04::annulla);
    connect(Command8, &QPushButton::clicked, this, &Fat04::nota);
    connect(Command4, &QPushButton::clicked, this, [this] {
        // This prints the note held in t_.rif. A number just typed in numerw counts only after
        // leggiTestata() has copied it there.
        apriStampaFatture(*this, {t_.rif.serie, t_.rif.numero, t_.rif.numero, t_.rif.anno, PrintRoute::None, tipo_});
    });
    // The cheque button has no action: the settlement is offered by nothing.
}

void Fat04::prepare(const OpenRequest& request)
{
    // Another note in place of this one: as if this one closed.
    if (!mayDiscard()) return;
    apri(request.documento, request.values.value(u"data_doc"_s).toDate());
}

// --- Load ---------------------------------------------------------------------------------

void Fat04::apri(const RifDocumento& d, QDate data_doc)
{
    Database& db = *session().dati();
    t_ = Testata();
    tipo_ = d.cod_tipo_doc.trimmed();
    t_.cod_tipo_doc = tipo_;
    t_.rif = RifNota{session().cod_utente, d.anno_documento, d.num_documento, d.serie_num_doc.trimmed()};
    std::optional<QVariantMap> stored;
    QList<QVariantMap> rows;
    if (!attempt([&] {
            stored = Documents::Fatture::leggiTestata(db, t_.rif);
            rows = leggiRighe(db, t_.rif);
        }))
        return;
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    cod_listino_ = QString(2, u' ');
    cod_articolo_.clear();
    cod_ean_.clear();
    riga_sel_ = 0;
    riga_id_ = 0;
    tipo_riga_ = u"AR"_s;
    Command8->setText(u"Note"_s);
    Command3->hide();
    Command7->hide();
    // The two flags differ. nuovo decides what is shown, t_.nuovo says whether a header is stored.
    // If a new document is asked for on a number that already exists, the stored customer and
    // lines are loaded, but the date is today's, no line is selected here, and t_.nuovo stays
    // false.
    const bool nuovo = !stored || d.doc_nuovo;
    t_.nuovo = !stored;
    if (stored) {
        t_.rif.id = stored->value(u"id"_s).toLongLong();
        t_.cliente = qint32(stored->value(u"cliente"_s).toLongLong());
        t_.codsede = qint16(stored->value(u"codsede"_s).toInt());
        // This goes before anagr(), which sends cod_listino_ to the lookup; the price list box has
        // just been cleared and has nothing to offer.
        cod_listino_ = stored->value(u"codlis"_s).toString().left(2);
        anagr();
    }
    doc_->lines()->setLines(rows);
    // With up to 13 lines the first is made current, with more the last: 13 lines give index 0, 14
    // lines give index 13.
    if (!rows.isEmpty() && !nuovo) doc_->setCurrentLine(rows.size() > 13 ? int(rows.size()) - 1 : 0);
    numerw->setText(QString::number(t_.rif.numero));
    const QDate shown = nuovo || !data_doc.isValid() ? session().clock.today() : data_doc;
    dataw->setText(shown.toString(u"dd/MM/yyyy"_s));
    desutew->setText(session().des_utente.str());
    setWindowTitle(u"Gestione Note Credito  "_s + QString::number(t_.rif.anno));
    if (stored) caltot();
    // This comes last, so that the boxes filled while loading are not taken for the user's
    // changes.
    changesSaved();
}

void Fat04::anagr()
{
    Anagrafica a;
    if (!attempt([&] {
            // The full name is needed because the member function of the same name hides the free
            // one. The same holds for dear, cancellaRiga, elimina and caltot.
            a = Documents::NoteCredito::anagr(*session().dati(), session().cod_utente, t_.cliente, t_.codsede, codlisw->text(),
                                   cod_listino_);
        }))
        return;
    cod_pagamento_ = a.codpagamento;
    // A customer or site that is not found leaves its boxes and the earlier discount as they were,
    // while the payment code and the price list are replaced either way.
    if (a.cliente) {
        codcliw->setText(QString::number(t_.cliente));
        descliw->setText(a.dsccliente);
        t_.dsccliente = a.dsccliente.left(45);
        sconto_cliente_ = a.sconto;
    }
    if (a.sede) {
        desedew->setText(a.desede);
        codsedw->setText(QString::number(t_.codsede));
    }
    cod_listino_ = a.cod_listino;
    // A price list already typed is kept. With the box blank and "02" returned the box shows "02";
    // with "05" typed it stays "05", although cod_listino_ takes the returned code.
    if (codlisw->text().trimmed().isEmpty()) codlisw->setText(cod_listino_);
    deslisw->setText(a.deslis);
}

void Fat04::ctrnum()
{
    // A 0 is not looked up. With stored note 12 loaded, 12 passes without a read, while 15 is
    // looked up in the same series and year. A number found in use only brings a message: neither
    // t_ nor the box is changed.
    const qint32 n = numero(numerw->text());
    if (n == 0) return;
    bool held = false;
    if (!attempt([&] {
            // The note this window holds is no other document.
            const bool propria = n == t_.rif.numero && !t_.nuovo;
            held = !propria
                   && Documents::Fatture::leggiMarche(*session().dati(), RifNota{t_.rif.codutente, t_.rif.anno, n, t_.rif.serie})
                          .trovata;
        }))
        return;
    if (held) mostra_msg(kNumeroEsiste, Msg::Critical);
}

// The header as the boxes hold it; a number other than the one loaded is a new note.
void Fat04::leggiTestata()
{
    const qint32 n = numero(numerw->text());
    // With note 12 loaded and 15 in the box, the stored id is dropped, so what follows cannot
    // refer to note 12. At the next call 15 equals the number held, so the id and the flag are
    // left alone and further lines go to the same note.
    if (n != t_.rif.numero) {
        t_.rif.numero = n;
        t_.rif.id = 0;
        t_.nuovo = true;
    }
    t_.dataor = dataBox(dataw->text());
    t_.cliente = whole(codcliw->text());
    t_.dsccliente = descliw->text().left(45);
    t_.codsede = qint16(std::min(whole(codsedw->text()), qint32(std::numeric_limits<qint16>::max())));
    t_.dscsede = desedew->text();
    t_.codlis = codlisw->text().left(2);
}

// --- The line row -------------------------------------------------------------------------

void Fat04::dear()
{
    Predefiniti p;
    if (!attempt([&] { p = Documents::NoteCredito::dear(*session().dati(), cod_articolo_, cod_ean_, cod_listino_, eanw->text()); }))
        return;
    // A refusal returns before a box is touched, so the row keeps what was typed. On success the
    // quantity is left alone, since it does not come from the article.
    if (p.refusal) {
        showRefusal(*p.refusal);
        return;
    }
    descrw->setText(p.descrizione);
    prezzow->setText(p.prezzo);
    Ivaw->setText(p.iva);
    umw->setText(p.unitam);
    cod_ean_ = p.cod_ean;
    eanw->setText(p.cod_ean);
}

void Fat04::carica()
{
    if (prezzow->text().isEmpty()) prezzow->setText(u"0"_s);
    // The header has to be read now, because salvaRiga() writes t_ together with the line; header
    // changes not copied here would be missing from the save.
    leggiTestata();
    Riga r;
    // Both are 0 unless scegliRiga() put a stored line in the row, so they decide between a new
    // line and a change to that one.
    r.riga_sel = riga_sel_;
    r.id = riga_id_;
    r.tipo_riga = tipo_riga_;
    // A note line carries neither article code nor EAN, even if text is left in those boxes.
    r.cod_articolo = tipo_riga_ == u"NO" ? QString() : codarw->text().left(15);
    r.cod_ean = tipo_riga_ == u"NO" ? QString() : cod_ean_;
    r.descrizione = descrw->text();
    r.quantita = quanw->text();
    r.prezzo = prezzow->text();
    r.iva = Ivaw->text();
    r.unitam = umw->text();
    // The row has no discount box, so the line gets the customer's discount, set by anagr() or by
    // the customer list.
    r.sconto = sconto_cliente_;
    EsitoRiga e;
    // When the save fails or is refused, the row keeps its text, so the user can correct it and
    // press Enter again; the totals are worked out anew from what is stored.
    if (!attempt([&] { e = salvaRiga(*session().dati(), session().clock, t_, r); })) {
        caltot();
        return;
    }
    if (e.refusal) {
        rifiuta(*e.refusal);
        caltot();
        return;
    }
    // The header is written with the line.
    doc_->header()->markSaved();
    svuotaRiga();
    rileggiRighe();
    mostraTotali(e.totali);
    // tipo_riga_ survives svuotaRiga(), so several notes can be typed in a row. The row gets the
    // same starting values as in nota(), and the focus skips the article code.
    if (tipo_riga_ == u"NO") {
        Ivaw->setText(u"0"_s);
        prezzow->setText(u"0"_s);
        umw->setText(u"PZ"_s);
        quanw->setText(u"0"_s);
        descrw->setFocus();
    } else {
        codarw->setFocus();
    }
}

// A cell changed in the grid: its line saved as the row would save it, with
// the line's own discount and prices.
std::optional<Refusal> Fat04::salvaDaGriglia(QVariantMap& line)
{
    leggiTestata();
    Riga r;
    r.riga_sel = qint32(line.value(u"Ns"_s).toLongLong());
    r.id = line.value(u"id"_s).toLongLong();
    // Any movement type other than "NO" is saved as "AR".
    r.tipo_riga = line.value(u"tipmov"_s).toString().trimmed() == u"NO" ? u"NO"_s : u"AR"_s;
    r.cod_articolo = line.value(u"Codice"_s).toString();
    r.cod_ean = line.value(u"CodiceEan"_s).toString();
    r.descrizione = line.value(u"Descrizione"_s).toString();
    // Riga takes quantity and price as text, as if typed, so the grid's numbers are turned back
    // into text. The price goes through money(), which writes two decimals; przpro is filled only
    // on this path and keeps its numeric form.
    r.quantita = QString::number(line.value(u"Quantita"_s).toLongLong());
    r.prezzo = money(line.value(u"Prezzo"_s).toLongLong());
    r.przpro = Currency::fromUnits(line.value(u"PrezzoP"_s).toLongLong());
    r.iva = line.value(u"iva"_s).toString();
    r.unitam = line.value(u"unitam"_s).toString();
    const std::optional<Currency> sconto = typedDiscount(line.value(u"Sconto"_s).toString().trimmed(), true);   // 0-100
    if (!sconto) return Refusal{u"Sconto"_s, kDatiNumerici, Msg::Information, -1};
    r.sconto = sconto->toDouble();
    EsitoRiga e;
    // A failed save must still return a refusal, since nullopt would let the edit pass as
    // accepted; the default one names no column.
    if (!attempt([&] { e = salvaRiga(*session().dati(), session().clock, t_, r); })) return Refusal{};
    if (e.refusal) return e.refusal;
    // What the save wrote, read back once the grid has let go of the cell.
    QTimer::singleShot(0, this, [this, tot = e.totali] {
        rileggiRighe();
        mostraTotali(tot);
    });
    return std::nullopt;
}

void Fat04::rifiuta(const Refusal& r)
{
    static const QStringList header{u"numero"_s, u"dataor"_s, u"cliente"_s};
    // These three columns were registered with the header form, which can find their boxes itself.
    // The boxes of the row are not registered there, so their focus is set by the table below; a
    // column in neither list only gets the message.
    if (header.contains(r.column)) {
        doc_->header()->refuse(r);
        return;
    }
    showRefusal(r);
    const std::pair<QString, QLineEdit*> boxes[] = {{u"quantita"_s, quanw}, {u"prezzo"_s, prezzow}, {u"iva"_s, Ivaw}};
    for (const auto& [column, box] : boxes)
        if (column == r.column) box->setFocus();
}

void Fat04::svuotaRiga()
{
    for (QLineEdit* b : {eanw, codarw, descrw, quanw, Ivaw, umw, bnsw}) b->clear();
    prezzow->setText(u"0"_s);
    cod_ean_.clear();
    cod_articolo_.clear();
    riga_sel_ = 0;
    riga_id_ = 0;
    Command3->hide();
    Command7->hide();
    // Clearing the boxes changes the watched texts, so the watch is settled after the last of
    // them, or the empty row would count as unsaved.
    riga_->settle();
}

void Fat04::rileggiRighe()
{
    QList<QVariantMap> rows;
    // If the read fails, the grid keeps the lines it had.
    if (attempt([&] { rows = leggiRighe(*session().dati(), t_.rif); })) doc_->lines()->setLines(rows);
}

// The row hand-over: each cell that holds something goes to its box.
void Fat04::scegliRiga(int line)
{
    // No line picked, or an index past the end, leaves the row as it is.
    if (line < 0 || line >= doc_->lines()->lines().size()) return;
    const QVariantMap& r = doc_->lines()->line(line);
    const auto text = [&](const QString& column) { return r.value(column).toString(); };
    if (!text(u"Codice"_s).isEmpty()) codarw->setText(text(u"Codice"_s));
    if (!text(u"CodiceEan"_s).isEmpty()) eanw->setText(text(u"CodiceEan"_s));
    if (!text(u"Descrizione"_s).isEmpty()) descrw->setText(text(u"Descrizione"_s));
    if (const qint64 q = r.value(u"Quantita"_s).toLongLong(); q != 0) quanw->setText(QString::number(q));
    if (const qint64 ns = r.value(u"Ns"_s).toLongLong(); ns != 0) {
        // From here on carica() and cancellaRiga() act on this stored line, until the row is
        // emptied.
        riga_sel_ = qint32(ns);
        riga_id_ = r.value(u"id"_s).toLongLong();
        bnsw->setText(QString::number(ns));
    }
    if (const qint64 p = r.value(u"Prezzo"_s).toLongLong(); p != 0) prezzow->setText(money(p));
    if (!text(u"iva"_s).isEmpty()) Ivaw->setText(text(u"iva"_s));
    if (!text(u"unitam"_s).isEmpty()) umw->setText(text(u"unitam"_s));
    // The codes are taken from the boxes rather than from the line, because an empty cell leaves
    // its box unchanged and the members have to agree with what is shown.
    cod_articolo_ = codarw->text().left(15);
    cod_ean_ = eanw->text().left(13);
    codarw->setFocus();
    Command3->show();
    Command7->show();
}

void Fat04::nota()
{
    // The button switches the row between articles and notes, and its caption names the mode the
    // next press leads to: "Art." while notes are typed. carica() reads tipo_riga_ to decide what
    // it saves. A note starts with zero quantity, price and VAT and the unit "PZ"; going back
    // clears those four boxes so they do not end up in an article line.
    if (tipo_riga_ == u"AR") {
        tipo_riga_ = u"NO"_s;
        descrw->setFocus();
        Ivaw->setText(u"0"_s);
        prezzow->setText(u"0"_s);
        umw->setText(u"PZ"_s);
        quanw->setText(u"0"_s);
        Form::paint(Command8, kGiallo);
        Command8->setText(u"Art."_s);
    } else {
        tipo_riga_ = u"AR"_s;
        codarw->setFocus();
        for (QLineEdit* b : {Ivaw, quanw, prezzow, umw}) b->clear();
        Form::paint(Command8, kNote);
        Command8->setText(u"Note"_s);
    }
}

void Fat04::annulla()
{
    // Nothing stored is touched: the row only lets go of its line. The price is left empty here,
    // not "0", and carica() turns an empty price into "0" before saving.
    for (QLineEdit* b : {descrw, eanw, bnsw, prezzow, Ivaw, umw, quanw, codarw}) b->clear();
    cod_ean_.clear();
    cod_articolo_.clear();
    riga_sel_ = 0;
    riga_id_ = 0;
    Command3->hide();
    Command7->hide();
    riga_->settle();
}

// --- Deleting -----------------------------------------------------------------------------

void Fat04::cancellaRiga()
{
    std::optional<Refusal> r;
    if (!attempt([&] {
            // The line is named by the number and id that scegliRiga() stored, so both are reset
            // only after this call. Left set, they would make the next line typed refer to the
            // deleted one.
            r = Documents::NoteCredito::cancellaRiga(*session().dati(), session().clock, t_.rif, riga_sel_, riga_id_);
        }))
        return;
    if (r) showRefusal(*r);
    rileggiRighe();
    for (QLineEdit* b : {bnsw, quanw, descrw, eanw, codarw, Ivaw, umw}) b->clear();
    prezzow->setText(u"0"_s);
    riga_->settle();
    Command3->hide();
    Command7->hide();
    riga_sel_ = 0;
    riga_id_ = 0;
    // The totals come last, because they are worked out from the lines that remain stored.
    caltot();
}

void Fat04::elimina()
{
    // Everything but an explicit yes ends here, and No is preselected, so pressing Enter by habit
    // deletes nothing.
    if (mostra_msg(kCancellaDomanda, kYesNoStop, kCancellaTitolo) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = Documents::NoteCredito::elimina(*session().dati(), session().clock, t_.rif); })) return;
    if (r) {
        showRefusal(*r);
        return;
    }
    // The note is gone, so changes left in the boxes have nowhere to be saved. Marking them saved
    // before close() keeps them from counting as open changes.
    changesSaved();
    close();
}

// --- Totals and settlement ----------------------------------------------------------------

void Fat04::caltot()
{
    EsitoTotali e;
    // On a failure or a refusal the function returns early and the totals shown before stay on
    // screen.
    if (!attempt([&] { e = Documents::NoteCredito::caltot(*session().dati(), t_.rif, true); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    mostraTotali(e.totali);
}

void Fat04::mostraTotali(const Totali& t)
{
    mostraCaselle(this, caselle(t));
}

bool Fat04::salda_assegno()
{
    EsitoSaldo e;
    if (!attempt([&] {
            e = saldaAssegno(*session().dati(), session().clock, t_.rif, t_.cliente, cod_pagamento_);
        }))
        return false;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return false;
    }
    apri(RifDocumento{tipo_, t_.rif.serie, t_.rif.anno, t_.rif.numero + 1, true}, QDate());
    return true;
}

// --- Keys and closing ---------------------------------------------------------------------

bool Fat04::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // key stays 0 for events other than a key press, so the comparisons below fail by themselves
    // for mouse and focus events.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == doc_->grid()) {
        const bool ctrl = key != 0 && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier);
        // True swallows the key before the grid sees it, which blocks adding, deleting and Ctrl
        // with the up or down arrow there. For other events the grid carries on as usual, so cells
        // can still be edited.
        return key == Qt::Key_Insert || key == Qt::Key_Delete || (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down));
    }
    if ((watched == codcliw && (dbl || key == Qt::Key_F3)) || (watched == descliw && key == Qt::Key_F3)) {
        OpenRequest r;
        r.values = {{u"cod_cliente"_s, whole(codcliw->text())}, {u"des_cliente"_s, descliw->text().left(45)}};
        // The choice fills the customer, discount and price list without calling anagr(). The
        // focus goes to the site box, whose Enter runs it for the new customer. A customer with a
        // blank price list leaves the list already shown.
        r.handBack = HandBack(this, [this](const Choice& c) {
            t_.cliente = qint32(c.value(u"codcliente"_s).toLongLong());
            codcliw->setText(QString::number(t_.cliente));
            descliw->setText(c.text(u"dsccliente"_s));
            t_.dsccliente = c.text(u"dsccliente"_s).left(45);
            sconto_cliente_ = currencyFromVariant(c.value(u"sconto"_s)).toDouble();   // stored in ten-thousandths
            if (!c.text(u"codlis"_s).trimmed().isEmpty()) {
                codlisw->setText(c.text(u"codlis"_s).left(2));
                cod_listino_ = codlisw->text();
            }
            activateWindow();
            codsedw->setFocus();
        });
        registry().open(u"cli04"_s, r);
        return true;
    }
    if (watched == codarw && (dbl || key == Qt::Key_F3)) {
        cod_articolo_ = codarw->text().left(15);
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            const QVariantMap boxes = c.value(u"caselle"_s).toMap();
            for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
                // The map's keys are box names. Names are case sensitive, so "ivaw" would not find
                // the box named "Ivaw" and is matched by hand; a key that fits no box is skipped.
                QLineEdit* b = it.key() == u"ivaw" ? Ivaw : findChild<QLineEdit*>(it.key());
                if (b) b->setText(it.value().toString());
            }
            cod_articolo_ = codarw->text().left(15);
            cod_ean_ = cod_articolo_.left(13);
            activateWindow();
            quanw->setFocus();
        });
        r.values = {{u"cod_articolo"_s, cod_articolo_}, {u"ricevente"_s, u"fat04"_s}};
        registry().open(u"Art14"_s, r);
        return true;
    }
    if (watched == codarw && key == Qt::Key_F4) {
        OpenRequest r;
        r.values = {{u"modo_ricerca_art"_s, u"V"_s}};
        registry().open(u"art03b"_s, r);
        return true;
    }
    // There is no return here, so the key still goes on to the box.
    if (watched == eanw && key != 0) cod_ean_ = eanw->text();
    if (watched == Ivaw && key == Qt::Key_F3) {
        apriAliquote(registry(), Ivaw);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void Fat04::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // The list the note came from is read again and brought forward.
    if (registry().closingAll()) return;
    // find() may give null, in which case there is no list to refresh. Otherwise it is reloaded
    // before it is shown, so it comes forward with the note's changes already in it.
    if (FormWindow* list = registry().find(u"fat01"_s)) {
        list->reload();
        list->show();
        list->raise();
        list->activateWindow();
    }
}
