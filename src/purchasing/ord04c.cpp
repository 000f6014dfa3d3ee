/*
 * Confirms a load of goods from a distributor: shows its data and totals, takes the clerk's
 * corrections, records them and starts the prints. prepare fills richiesta_, the request that
 * caltot, registra and the prints all work from, so it has to run first. caltot keeps its last
 * result in totali_, whose goods amount serves to turn a percentage into expenses. registra checks
 * and writes, then fine prints and closes. Ord04b adds two check boxes, through which the clerk
 * decides what fine prints.
 */
#include "purchasing/ord04c.h"

#include "core/boxvalues.h"
#include "print/page.h"
#include "purchasing/loadnotices.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

const QString kImporto = u"#,###,###0.00"_s;
const QString kQuantita = u"###,##0.00"_s;

// A box read leniently for the totals: what holds no number counts 0.
Currency importo(const QLineEdit* box)
{
    return typedAmountOrZero(box->text().trimmed()).value_or(Currency());
}

} // namespace

// The window name comes from the derived class; Ord04b passes ord04b. The model has this window as
// parent and is deleted with it.
Ord04c::Ord04c(Session& session, WindowRegistry& registry, const QString& name)
    : FormWindow(session, registry, name), model_(new QStandardItemModel(this))
{
    // This window's focus colour is light green, not the usual yellow.
    setStyleSheet(u"QLineEdit:focus, QComboBox:focus { background-color: rgb(128, 255, 128); }"_s);
    const auto box = [this](const QString& n, int max = 0) { return Form::lineBox(this, n, max); };
    numordw = Form::shownBox(this, u"numordw"_s);
    annordw = Form::shownBox(this, u"annordw"_s);
    datordw = Form::shownBox(this, u"datordw"_s);
    numbow = box(u"numbow"_s, 10);
    annobow = box(u"annobow"_s, 4);
    datbolw = box(u"datbolw"_s, 10);
    colliw = box(u"colliw"_s);
    pesow = box(u"pesow"_s);
    notew = box(u"notew"_s);
    spesew = box(u"spesew"_s);
    scotw = box(u"scotw"_s);
    sco1w = box(u"sco1w"_s);
    sco2w = box(u"sco2w"_s);
    arrow = box(u"arrow"_s);
    spesetw = Form::totalBox(this, u"spesetw"_s);
    for (QLineEdit* b : {pesow, spesew, scotw, sco1w, sco2w, arrow}) EntryManners::setDecimal(b);
    impmerw = Form::totalBox(this, u"impmerw"_s);
    quantiw = Form::totalBox(this, u"quantiw"_s);
    totscw = Form::totalBox(this, u"totscw"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totalew = Form::totalBox(this, u"totalew"_s);
    DBCombo4 = Form::comboBox(this, u"DBCombo4"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Registra e Stampa"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Uscita"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(model_);

    Frame2 = new QGroupBox(u"Nostri riferimenti"_s, this);
    auto* g2 = new QGridLayout(Frame2);
    Form::place(g2, 0, 0, u"Numero"_s, numordw);
    Form::place(g2, 0, 2, u"Anno"_s, annordw);
    Form::place(g2, 0, 4, u"Data "_s, datordw);
    Frame3 = new QGroupBox(u"Dati fattura Distributore"_s, this);
    auto* g3 = new QGridLayout(Frame3);
    Form::place(g3, 0, 0, u"Numero"_s, numbow);
    Form::place(g3, 0, 2, u"Anno"_s, annobow);
    Form::place(g3, 0, 4, u"Data Fatt."_s, datbolw);

    auto* dati = new QGridLayout;
    Form::place(dati, 0, 0, u"Nr.Colli"_s, colliw);
    Form::place(dati, 0, 2, u"Peso(Kg)"_s, pesow);
    Form::place(dati, 0, 4, u"Causale"_s, DBCombo4);
    Form::place(dati, 1, 0, u"Note"_s, notew, 5);
    Form::place(dati, 2, 0, u"Spese Trasporto"_s, spesew);
    Form::place(dati, 2, 2, u"Sc."_s, scotw);
    Form::place(dati, 2, 4, u"Arrotond."_s, arrow);
    Form::place(dati, 3, 0, u"Sc. 1"_s, sco1w);
    Form::place(dati, 3, 2, u"Sc. 2"_s, sco2w);
    Form::place(dati, 3, 4, u"Spese"_s, spesetw);

    auto* tot = new QGridLayout;
    Form::place(tot, 0, 0, u"Importo Merce"_s, impmerw);
    Form::place(tot, 0, 2, u"Totale Quantità"_s, quantiw);
    Form::place(tot, 1, 0, u"Totale Sconto"_s, totscw);
    Form::place(tot, 1, 2, u"Tot.Imponibile"_s, timpw);
    Form::place(tot, 2, 0, u"Totale Iva"_s, tivaw);
    Form::place(tot, 2, 2, u"Totale Fattura"_s, totalew);
    auto* righe = new QGridLayout;
    righe->addWidget(new QLabel(u"Aliq."_s, this), 0, 0);
    righe->addWidget(new QLabel(u"  Imponibile"_s, this), 0, 1);
    righe->addWidget(new QLabel(u"  Imposta"_s, this), 0, 2);
    righe->addWidget(new QLabel(u"   Esenzioni"_s, this), 0, 3);
    // Row i shows slot i of the totals in caltot. Object names count from 1, so i = 0 makes iva1w
    // and i = 4 makes iva5w; the grid row is i + 1 because row 0 holds the headings.
    for (int i = 0; i < 5; ++i) {
        iva[i] = Form::totalBox(this, u"iva%1w"_s.arg(i + 1));
        impo[i] = Form::totalBox(this, u"impo%1w"_s.arg(i + 1));
        imps[i] = Form::totalBox(this, u"imps%1w"_s.arg(i + 1));
        ese[i] = Form::totalBox(this, u"ese%1w"_s.arg(i + 1));
        iva[i]->setMaximumWidth(40);
        righe->addWidget(iva[i], i + 1, 0);
        righe->addWidget(impo[i], i + 1, 1);
        righe->addWidget(imps[i], i + 1, 2);
        righe->addWidget(ese[i], i + 1, 3);
    }
    Frame7 = new QGroupBox(u"Prenotazioni"_s, this);
    auto* g7 = new QVBoxLayout(Frame7);
    g7->addWidget(flex1);

    auto* left = new QVBoxLayout;
    left->addWidget(Frame2);
    left->addWidget(Frame3);
    left->addLayout(dati);
    left->addLayout(tot);
    left->addLayout(righe);
    auto* cols = new QHBoxLayout;
    cols->addLayout(left, 3);
    cols->addWidget(Frame7, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cols, 1);
    // Left empty here: a derived class puts its own widgets into this layout.
    totalsArea_ = new QWidget(this);
    auto* extra = new QHBoxLayout(totalsArea_);
    extra->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(totalsArea_);
    layout->addLayout(Form::buttonRow({Command2, Command6}));
    resize(1100, 640);

    for (QLineEdit* b : {numbow, datbolw, colliw, scotw, spesew, pesow, sco1w, sco2w, notew, arrow}) {
        // Enter in these boxes belongs to invio, reached through the event filter. A box added to
        // the list also needs a branch there, or its Enter is swallowed and does nothing.
        EntryManners::setOwnEnter(b);
        b->installEventFilter(this);
    }
    connect(DBCombo4, &QComboBox::activated, this, &Ord04c::causaleScelta);
    connect(Command2, &QPushButton::clicked, this, &Ord04c::registra);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
}

void Ord04c::prepare(const OpenRequest& request)
{
    Session& s = session();
    const QDate oggi = s.clock.today();
    RichiestaConferma& r = richiesta_;
    // The whole request starts afresh, so no field of an earlier load can reach the database. r is
    // a reference: each assignment below changes the member.
    r = RichiestaConferma{};
    r.carico.codutente = s.cod_utente;
    // Without the key the session's load year applies; the number and the id, when missing, become
    // 0.
    r.carico.anno = qint16(request.values.value(u"anno_carico"_s, s.anno_carico).toInt());
    r.carico.numero = request.values.value(u"num_carico"_s).toInt();
    r.carico.id = request.values.value(u"id_carico"_s).toLongLong();
    r.iva_trasporto = s.settings.iva_trasporto.str();
    totali_ = TotaliConferma{};
    model_->clear();
    for (int i = 0; i < 5; ++i)
        for (QLineEdit* b : {iva[i], impo[i], imps[i]}) b->clear();
    for (QLineEdit* b : {impmerw, quantiw, totscw, timpw, tivaw, totalew, scotw}) b->clear();
    // Year 0 is shown as the clock's year, while the request keeps the 0 and passes it to the
    // queries.
    const qint16 anno = r.carico.anno != 0 ? r.carico.anno : qint16(oggi.year());
    numordw->setText(QString::number(r.carico.numero));
    annordw->setText(QString::number(anno));
    AperturaConferma a;
    QList<AvvisoArrivo> avvisi;
    // The three reads stand or fall together: if one fails, the method ends with the total boxes
    // empty and the load's boxes not filled.
    if (!attempt([&] {
            Database& db = *s.dati();
            a = apriConferma(db, r.carico.codutente, r.carico.anno, r.carico.numero, oggi);
            causali_ = causali(db);
            avvisi = avvisiCarico(db, r.carico.codutente, r.carico.anno, r.carico.numero);
        }))
        return;
    // Type, series, store and distributor come from the stored load, not from the caller. They
    // must be in place before caltot, which passes richiesta_.carico on.
    r.carico.cod_tipo_doc = a.tipodoc;
    r.carico.serie_num_doc = a.serie;
    r.carico.flag_magazzino = a.magazzino;
    r.carico.cod_distributore = a.codfor;
    r.carico.des_distributore = a.dscfornitore;
    const BoxConferma& b = a.box;
    datordw->setText(b.datordw);
    numbow->setText(b.numbow);
    annobow->setText(b.annobow);
    datbolw->setText(b.datbolw);
    colliw->setText(b.colliw);
    pesow->setText(b.pesow);
    notew->setText(b.notew);
    spesew->setText(b.spesew);
    sco1w->setText(b.sco1w);
    sco2w->setText(b.sco2w);
    arrow->setText(b.arrow);

    DBCombo4->clear();
    r.des_causale_trasp.clear();
    flag_gestione_causale_.clear();
    // Combo rows and causali_ keep the same order, so one index serves both, here and in
    // causaleScelta; sorting or filtering the combo would break that.
    for (const Causale& c : causali_) DBCombo4->addItem(c.dsccausale, c.codcau);
    // The cause with code 4 is preselected; if it is missing the index is -1 and the description
    // stays empty. The lines below copy its fields by hand, since setCurrentIndex does not emit
    // activated.
    DBCombo4->setCurrentIndex(DBCombo4->findData(4));
    if (DBCombo4->currentIndex() >= 0) {
        r.des_causale_trasp = causali_[DBCombo4->currentIndex()].dsccausale;
        flag_gestione_causale_ = causali_[DBCombo4->currentIndex()].gestio;
    }
    Command2->setVisible(true);
    // Series BF titles the frame as a delivery note, every other series as an invoice.
    Frame3->setTitle(a.serie == u"BF" ? u"Dati Bolla Distributore"_s : u"Dati fattura Distributore"_s);
    // Only now, because caltot reads the expenses, the two discounts and the rounding from boxes
    // filled above.
    caltot();
    // leftJustified pads a short user name to 30 characters and does not cut a longer one.
    setWindowTitle(u"Gestione Carichi distributori   %1  %2  %3"_s.arg(s.cod_utente)
                       .arg(s.des_utente.str().leftJustified(30, u' '))
                       .arg(r.carico.anno));

    // model_->clear() above removed the headers with the rows, so they are set again at each
    // opening.
    model_->setHorizontalHeaderLabels({u"Cliente"_s, u"Testo"_s, u"Copie"_s});
    for (const AvvisoArrivo& p : avvisi)
        model_->appendRow({new QStandardItem(p.dsccliente.toString()), new QStandardItem(p.descrizione),
                           new QStandardItem(p.colli.toString())});
    // Integer division: the columns become 133, 133 and 46 pixels wide.
    flex1->setColumnWidth(0, 2000 / 15);
    flex1->setColumnWidth(1, 2000 / 15);
    flex1->setColumnWidth(2, 700 / 15);
}

void Ord04c::causaleScelta()
{
    const int i = DBCombo4->currentIndex();
    // An index outside causali_ leaves the earlier choice in the request.
    if (i < 0 || i >= causali_.size()) return;
    richiesta_.des_causale_trasp = causali_[i].dsccausale;
    flag_gestione_causale_ = causali_[i].gestio;
}

void Ord04c::caltot()
{
    // Empty rounding and expenses are written out as 0, so the clerk sees the value the totals
    // use. This happens before the database is asked, and so remains even if that fails.
    if (arrow->text().trimmed().isEmpty()) arrow->setText(u"0"_s);
    if (spesew->text().trimmed().isEmpty()) spesew->setText(u"0"_s);
    const ParametriTotali p{importo(spesew), importo(sco1w).toDouble(), importo(sco2w).toDouble(), importo(arrow),
                            richiesta_.iva_trasporto};
    TotaliConferma t;
    // The qualified name is needed: inside the class, caltot alone would mean this method.
    if (!attempt([&] { t = Purchasing::Carichi::caltot(*session().dati(), richiesta_.carico, p); })) return;
    // A load without rows changes nothing: totali_ and the boxes keep what they had.
    if (!t.righe) return;
    totali_ = t;
    // The goods amount and the VAT rows are refreshed only with testata set; the totals further
    // down are refreshed either way.
    if (t.testata) {
        impmerw->setText(t.merce.format(kImporto));
        for (int i = 0; i < 5; ++i) {
            const RigaIva& s = t.slot[i];
            // A slot left without taxable amount shows nothing, not an earlier figure.
            iva[i]->setText(s.vuota() ? QString() : s.codice);
            impo[i]->setText(s.vuota() ? QString() : s.imponibile.format(kImporto));
            imps[i]->setText(s.vuota() ? QString() : s.imposta.format(kImporto));
        }
    }
    quantiw->setText(formatNumber(t.quantita, kQuantita));
    totscw->setText(t.sconto.format(kImporto));
    timpw->setText(t.imponibile.format(kImporto));
    tivaw->setText(t.iva.format(kImporto));
    totalew->setText(t.totale.format(kQuantita));
    spesew->setText(boxText(importo(spesew), NumberKind::Amount));   // read back as it shows
    // The list of loads, if open, is read again after each successful calculation, not only after
    // recording.
    if (FormWindow* list = registry().find(u"ord10"_s)) list->reload();
}

void Ord04c::invio(QObject* box)
{
    // Enter leads through number, date, parcels, percentage, expenses, weight, first and second
    // discount to the button. Notes lead back to the expenses, the rounding straight to the
    // button. The totals are computed anew on leaving expenses, either discount or the rounding.
    if (box == numbow) datbolw->setFocus();
    else if (box == datbolw) colliw->setFocus();
    else if (box == colliw) scotw->setFocus();
    else if (box == scotw) {
        // The percentage applies to the goods amount of the last caltot. Without a result the
        // focus stays here and the expenses keep their value.
        if (const std::optional<Currency> s = speseDaPercentuale(scotw->text(), totali_.merce)) {
            // The totals do not include this amount yet: they follow with the next Enter, in
            // spesew.
            spesew->setText(s->format(u"0.00"));
            spesew->setFocus();
        }
    } else if (box == spesew) {
        caltot();
        pesow->setFocus();
    } else if (box == pesow) sco1w->setFocus();
    else if (box == sco1w) {
        caltot();
        sco2w->setFocus();
    } else if (box == sco2w || box == arrow) {
        caltot();
        Command2->setFocus();
    } else if (box == notew) spesew->setFocus();
}

bool Ord04c::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            invio(watched);
            // Returning true consumes the key, so neither the box nor the base class handles the
            // same Enter a second time.
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Ord04c::registra()
{
    RichiestaConferma& r = richiesta_;
    // The twelve texts are given by position, so their order has to follow the fields of
    // BoxConferma. They are taken at this moment, so the request holds what the clerk last typed.
    r.box = BoxConferma{datordw->text(), numbow->text(), annobow->text(), datbolw->text(), colliw->text(),
                        pesow->text(),   notew->text(),  spesew->text(),  scotw->text(),   sco1w->text(),
                        sco2w->text(),   arrow->text()};
    // This check comes before any database work; a refusal leaves the window open with the boxes
    // as typed.
    if (const std::optional<Refusal> rf = controllaDocumento(r.box, session().clock.today())) {
        mostra_msg(rf->message, rf->style);
        return;
    }
    EsitoConferma e;
    const bool ok = attempt([&] { e = elabora(*session().dati(), session().clock, r); });
    if (ok && e.refusal) {
        // A box refused, or a line without its VAT code: nothing was written, the window stays.
        showRefusal(*e.refusal);
        return;
    }
    // If attempt returned false, e holds no outcome to report and its message is skipped; fine
    // still runs and closes the windows.
    if (ok) mostra_msg(e.messaggio, e.stile);
    fine();
}

void Ord04c::stampaAvvisi()
{
    QList<AvvisoArrivo> avvisi;
    if (!attempt([&] {
            // The notices are read again here because prepare only put its list into the grid and
            // kept no copy.
            avvisi = avvisiCarico(*session().dati(), richiesta_.carico.codutente, richiesta_.carico.anno,
                                  richiesta_.carico.numero);
        }))
        return;
    // Without notices no printer is opened, so no empty job comes out.
    if (avvisi.isEmpty()) return;
    // The device is declared before the page that refers to it, and so is destroyed after it.
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    Purchasing::Carichi::stampaAvvisi(page, avvisi, session().clock.today());
    showPrintReport(page.endDoc(), u"Avvisi di arrivo salvati nel file "_s);
}

// Whatever the outcome: the notices, the load windows closed, the load's print.
void Ord04c::fine()
{
    // The notices come first, while the window is still open and richiesta_ and the check boxes
    // can be read.
    if (etichette()) stampaAvvisi();
    // The load, the print choice and the registry are taken into locals before close(), so nothing
    // after it depends on this window.
    const Carico c = richiesta_.carico;
    const bool stampa = controfattura();
    WindowRegistry& reg = registry();
    // These two are closed only if open; find gives null otherwise.
    for (const QString& n : {u"ord10"_s, u"ord11"_s})
        if (FormWindow* w = reg.find(n)) w->close();
    close();
    if (!stampa) return;
    OpenRequest p;
    // Both bounds get the same number, so the range covers one load: for load 27 it runs from 27
    // to 27.
    p.values.insert(u"num_da"_s, c.numero);
    p.values.insert(u"num_a"_s, c.numero);
    p.values.insert(u"anno_carico"_s, c.anno);
    p.values.insert(u"des_distributore"_s, c.des_distributore);
    // The print opens the load selection when it is done.
    if (!reg.open(u"prt16"_s, p)) reg.open(u"ord09"_s);
}

// Provides the two answers fine asks for. Both boxes are ticked at construction and
// Ord04c::prepare does not touch them, so a window that is prepared again keeps the clerk's last
// choice.
Ord04b::Ord04b(Session& session, WindowRegistry& registry) : Ord04c(session, registry, u"ord04b"_s)
{
    Check1 = Form::checkBox(this, u"Check1"_s, u"Etichette"_s);
    Check2 = Form::checkBox(this, u"Check2"_s, u"Controfattura"_s);
    Check1->setChecked(true);
    Check2->setChecked(true);
    // The base constructor has already run and given totalsArea_ its layout, so it can be used
    // here.
    totalsArea_->layout()->addWidget(Check1);
    totalsArea_->layout()->addWidget(Check2);
}

// Decides whether fine prints the arrival notices.
bool Ord04b::etichette() const { return Check1->isChecked(); }
// Decides whether fine opens prt16 after closing; when unticked, fine opens no further window.
bool Ord04b::controfattura() const { return Check2->isChecked(); }
