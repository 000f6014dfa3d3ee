/*
 * Lets the user list goods left with customers on consignment, through two windows that hand over
 * to each other. Ven09 gathers title, customer, dates, numbers and year into a Selezione and opens
 * Ven10a with it. Ven10a has the matching rows built in the database under the workstation's key,
 * reads them into righe_, totals them and shows them in a grid that can be sorted, printed or used
 * to open a document. The database rows and righe_ belong together: sorting reads the rows again,
 * so anything worked out on them must be saved first. Closing Ven10a removes the rows and opens
 * Ven09 again on the same year.
 */
#include "sales/ven09.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/messages.h"
#include "parties/customer.h"
#include "print/boxedlist.h"
#include "print/page.h"
#include "print/printers.h"
#include "sales/saleline.h"
#include "session/session.h"
#include "tables/tipodoc.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::Consignment;
using namespace Sales;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kArticoloNonEsiste = u"Articolo non esiste in archivio !!!"_s;
// The figure in the text is the largest qint32, the limit gestione checks; the two have to change
// together.
const QString kNumeroTroppoGrande = u"ATTENZIONE !!! Numero troppo grande: massimo 2147483647 ..."_s;

// The name always fills 30 characters: one of 12 letters gets 18 spaces after it, one of 40 loses
// its last 10.
QString caption(const QString& head, const Session& s, int anno)
{
    return u"%1  %2  %3  %4"_s.arg(head).arg(s.cod_utente).arg(s.des_utente.str().left(30).leftJustified(30)).arg(anno);
}

// The customer's boxes; a customer picked brings the selection forward with
// its province, the one Enter in the code shows comes without it.
DocumentSelectionWindow::Party cliente()
{
    DocumentSelectionWindow::Party p = customerParty(u"Selezione Cliente"_s, Parties::clienteSelezione);
    p.raise = true;
    p.province = true;
    return p;
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Ven09::Ven09(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"ven09"_s,
                               .type = {.offered = false},
                               .counter = {.place = Counter::None},
                               .year = {.offered = true},
                               .numberLength = 10,
                               .party = cliente(),
                               .partyUse = {.rewritten = true, .zeroTip = true},
                               .buttons = {.newCaption = QString()},
                               .numberRule = leadingRule})
{
    // The 15 characters are the same length to which cercaTitolo cuts the code and gestione pads
    // it.
    codar1w = Form::lineBox(this, u"codar1w"_s, 15);
    desar1w = Form::shownBox(this, u"desar1w"_s);
    mov = Form::option(this, u"mov"_s, u"Dettaglio Movimenti"_s);
    tot = Form::option(this, u"tot"_s, u"Totali Articolo/Cliente"_s);
    clie = Form::option(this, u"clie"_s, u"Singolo Cliente"_s);
    test = Form::option(this, u"test"_s, u"Tutti i Clienti"_s);

    Frame4 = Form::frame(this, u"Testo"_s);
    auto* t = new QGridLayout(Frame4);
    Form::place(t, 0, 0, u"Codice"_s, codar1w);
    Form::place(t, 0, 2, u"Descrizione"_s, desar1w);
    Frame3 = Form::frame(this, u"Tipo Selezione"_s);
    auto* o = new QGridLayout(Frame3);
    // Two groups of options, each exclusive on its own.
    auto* modo = Form::frame(Frame3, QString(), {mov, tot});
    // Qt makes radio buttons exclusive among those with the same parent. Without a frame for each
    // pair, choosing a customer option would clear the choice between movements and totals.
    auto* chi = Form::frame(Frame3, QString(), {clie, test});
    o->addWidget(modo, 0, 0);
    o->addWidget(chi, 0, 1);
    Frame2 = Form::partyFrame(this, u"Selezione Cliente"_s, codcliw, descliw, indirw, capw, localiw);
    // The cast is not checked at run time, so it holds only as long as partyFrame lays its frame
    // out with a QGridLayout.
    static_cast<QGridLayout*>(Frame2->layout())->addWidget(prw, 3, 3);
    Frame1 = Form::rangeFrame(this, data1w, data2w, numer1w, numer2w, DBCombo1);
    auto* g = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Frame3), static_cast<QWidget*>(Frame2),
                       static_cast<QWidget*>(Frame1)})
        g->addWidget(w);
    g->addLayout(Form::buttonRow({Command1, Command3}));
    // Top to bottom, but the year before the dates and numbers it stands under.
    tabOrder({codar1w, mov, tot, clie, test, codcliw, descliw, DBCombo1, data1w, data2w, numer1w, numer2w, Command1,
              Command3});
    setEntries();

    form()->dayMonthDate(data1w);
    form()->dayMonthDate(data2w);
    // With the customer frame off, "Al Numero" leads to the title.
    form()->onEnter(numer2w, [this] { (Frame2->isEnabled() ? static_cast<QWidget*>(codcliw) : codar1w)->setFocus(); });
    form()->onEnter(codar1w, [this] { cercaTitolo(); }, Command1);
    // The filter lets this window see F3 and the double click before the box handles them.
    codar1w->installEventFilter(this);
    // The customer frame follows this one option: choosing "Tutti i Clienti" unchecks it and so
    // switches the frame off.
    connect(clie, &QRadioButton::toggled, Frame2, &QWidget::setEnabled);
}

// The year is settled first, because the date bounds and the title below are made from it.
void Ven09::prepare(const OpenRequest& request)
{
    // Each opening starts from the defaults; the year comes from the opener
    // (the check handing back its own), else the working year.
    anno_ = showYear(request.documento.anno_documento, [this](Database& db) {
        // The series changes only when the document type exists and names a counter that is not
        // blank.
        const std::optional<Tables::TipoDoc> tipo = Tables::leggiTipoDoc(db, u"DDTCONDEP");
        if (tipo && !tipo->numeratore.trimmed().isEmpty()) setSeries(tipo->numeratore);
    });
    const bool corrente = anno_ == session().clock.today().year();
    tot->setChecked(true);
    test->setChecked(true);
    // Set by hand because the connection on clie fires only on a change. At the first opening clie
    // is already unchecked, so no signal would switch the frame off.
    Frame2->setEnabled(false);
    clearBoxes();   // the bounds and the customer emptied, its code "0"
    codar1w->clear();
    desar1w->clear();
    data1w->setText(u"01/01/%1"_s.arg(anno_));
    // On 10 May the current year gets 10/05 as its upper bound, while any other year gets its
    // 31/12.
    data2w->setText(corrente ? session().clock.today().toString(u"dd/MM/yyyy"_s) : u"31/12/%1"_s.arg(anno_));
    setWindowTitle(caption(u"Gestione Conto Deposito Clienti"_s, session(), anno_));
}

// gestione and the opening of Ven10a take the year from anno_, so it has to follow each choice in
// the year box.
void Ven09::annoScelto(qint16 anno)
{
    // The caption keeps the year the selection opened in.
    anno_ = anno;
    DocumentSelectionWindow::annoScelto(anno);
}

// Looks up the typed code without its outer spaces and shows the title's description. An empty
// code is accepted without a message; one that is not found is reported.
void Ven09::cercaTitolo()
{
    const QString codice = codar1w->text().left(15);
    std::optional<TitoloBanco> titolo;
    partyEntered();
    if (!attempt([&, this] { titolo = leggiTitolo(*session().dati(), codice.trimmed()); })) return;
    if (titolo) desar1w->setText(titolo->desart);
    else if (!codice.trimmed().isEmpty()) mostra_msg(kArticoloNonEsiste, Msg::Critical);
}

// Checks the entries and packs them into the Selezione for Ven10a. A bad date or number returns
// early, leaving this window open with everything typed still in place.
void Ven09::gestione()
{
    Selezione s;
    s.codutente = session().cod_utente;
    s.anno = anno_;
    s.serie = serie_num_doc();
    s.postazione = session().postazione;
    const QDate today = session().clock.today();
    const std::optional<Dates> dates =
        readDates(kDataErrata, true, [today](const QString& text) { return typedDate(text, today); });
    if (!dates) return;
    s.data_dal = dates->from;
    s.data_al = dates->to;
    for (auto [box, into] : {std::pair{numer1w, &s.numero_dal}, std::pair{numer2w, &s.numero_al}}) {
        // The number is read as 64 bits because the box takes ten digits. 3000000000 fits the box
        // but not a qint32, so it has to be caught before the narrowing below.
        const qint64 n = leadingNumber(box->text());
        if (n > std::numeric_limits<qint32>::max()) {
            mostra_msg(kNumeroTroppoGrande, Msg::Information);
            box->setFocus();
            return;
        }
        *into = qint32(n);
    }
    // "Tutti i Clienti" is every customer, whatever the code box holds.
    const qint32 cliente = partyNumber();
    s.cod_cliente = clie->isChecked() ? cliente : 0;
    // The code is padded to its full width: "ABC" becomes three letters and twelve spaces, and an
    // empty box fifteen spaces.
    s.cod_articolo2 = codar1w->text().left(15).leftJustified(15);
    s.dettaglio = mov->isChecked();
    // The check opens before the selection closes.
    WindowRegistry& windows = registry();
    // The key "selezione" and the type must match what Ven10a::prepare takes out; otherwise it
    // would get a default Selezione instead of this one.
    windows.open(u"ven10a"_s, listRequest(anno_, {{u"selezione"_s, QVariant::fromValue(s)}}));
    close();
}

bool Ven09::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // The key is read only from a key press, since the cast would be wrong for any other event; 0
    // matches no key tested below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == codar1w && (key == Qt::Key_F3 || dbl)) {
        // The search hands nothing back here: the code is typed.
        registry().open(u"lis01"_s, OpenRequest());
        // Returning true ends the event here, so the box does not also act on the key or select a
        // word on the double click.
        return true;
    }
    return DocumentSelectionWindow::eventFilter(watched, event);
}

// --- Check --------------------------------------------------------------------------------

Ven10a::Ven10a(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven10a"_s)
{
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    qconsw = Form::totalBox(this, u"qconsw"_s);
    qfattw = Form::totalBox(this, u"qfattw"_s);
    qrimaw = Form::totalBox(this, u"qrimaw"_s);
    contaw = Form::totalBox(this, u"contaw"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    ftot = Form::frame(this, u"Totali"_s);
    auto* tg = new QGridLayout(ftot);
    Form::place(tg, 0, 0, u"Q.consegnate"_s, qconsw);
    Form::place(tg, 0, 2, u"Q.Fatturate"_s, qfattw);
    Form::place(tg, 0, 4, u"Q.Rimanenza"_s, qrimaw);
    Form::place(tg, 1, 0, u"Importo"_s, contaw);
    Form::place(tg, 1, 2, u"Sconto"_s, timpw);
    Label2 = Form::label(ftot, u"Label2"_s, u"Importo netto"_s);
    tg->addWidget(Label2, 1, 4);
    tg->addWidget(totaw, 1, 5);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    v->addWidget(ftot);
    v->addLayout(Form::buttonRow({Command5, Command2, Command4, Command3}));
    resize(1300, 640);
    // The header emits sectionClicked only for clickable sections, and ordina depends on that
    // signal.
    flex1->horizontalHeader()->setSectionsClickable(true);
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ven10a::ordina);
    // The index sent with the signal is dropped: apri works on the current row, so the double
    // click and "Gestione " share one method.
    connect(flex1, &QTableView::doubleClicked, this, &Ven10a::apri);
    connect(Command4, &QPushButton::clicked, this, &Ven10a::apri);
    connect(Command5, &QPushButton::clicked, this, &Ven10a::calcolaTotali);
    connect(Command2, &QPushButton::clicked, this, &Ven10a::stampaElenco);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

Ven10a::~Ven10a() = default;

void Ven10a::prepare(const OpenRequest& request)
{
    // If the request carries no selection, this gives a default one, and the next line still
    // supplies the workstation.
    sel_ = request.values.value(u"selezione"_s).value<Selezione>();
    // The workstation marks which rows belong to this check. Reading, sorting and the clean-up on
    // closing all use this same value.
    if (sel_.postazione.isEmpty()) sel_.postazione = session().postazione;
    ordine_ = Ordine::Iniziale;
    setWindowTitle(caption(u"Controllo Conto Deposito"_s, session(), sel_.anno));
    // costruisci has to come first, because righe reads back the rows it has stored. After a
    // failure the list is emptied, so rows of an earlier opening do not remain.
    if (!attempt([this] {
            costruisci(*session().dati(), sel_);
            righe_ = Sales::Consignment::righe(*session().dati(), sel_.postazione);
        }))
        righe_.clear();
    // This also fills the grid and switches the totals frame on, so the loop that switches it off
    // must come after.
    calcolaTotali();
    // After the load the frame shows its figures but takes no input.
    for (QWidget* w : {static_cast<QWidget*>(timpw), static_cast<QWidget*>(totaw), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(ftot)})
        w->setEnabled(false);
}

// Rebuilds the grid from righe_ in the same order. Grid row n is righe_[n], and apri relies on
// that, so the view must not be sorted on its own.
void Ven10a::mostra()
{
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    // clear drops the headings along with the rows, which is why they are set again each time.
    model->clear();
    model->setHorizontalHeaderLabels({u"Numero"_s, u"Data"_s, u"TpDoc"_s, u"Codice"_s, u"Descrizione"_s, u"Autore"_s,
                                      u"Cliente"_s, u"Prezzo"_s, u"Q_Cons"_s, u"Q_Fatt"_s, u"Totale"_s, u"SaldoQ"_s,
                                      u"SaldoV"_s});
    // A missing value gives an empty cell, which keeps it distinct from a real zero.
    const auto q = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); };
    const auto m = [](const std::optional<Currency>& v) { return v ? v->format(u"#,##0.00") : QString(); };
    for (const Riga& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {QString::number(r.bnumer), listDate(r.bdator), r.tpdoc, r.articoli, r.descrizione,
                                 r.autorev, r.dsccliente, m(r.prezzo), q(r.quantita), q(r.colli), m(r.totrig),
                                 q(r.saldoq), m(r.saldov)})
            items.append(new QStandardItem(t));
        // Column 7 is "Prezzo"; from there to the end the cells hold figures and are aligned
        // right.
        for (int c = 7; c < items.size(); ++c) items[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow(items);
    }
    // `vedo`: the widths, kept after every sort.
    const int widths[] = {700, 1000, 600, 1300, 3500, 2000, 1000, 700, 700, 700, 700, 700, 700};
    // The 13 must match the headings, the cells of each row and the widths; a new column has to be
    // added to all of them.
    for (int i = 0; i < 13; ++i) setListColumnWidth(flex1, i, widths[i]);
    // With the first row current, "Gestione " has a document to open without a click in the grid.
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 0));
}

// Totals the rows for the chosen mode, stores the balances and redraws the grid. It runs at
// opening and again from "Calcola Totali".
void Ven10a::calcolaTotali()
{
    const Totali t = sel_.dettaglio ? caltot(righe_) : caltot2(righe_);
    // ordina replaces righe_ with rows read from the database, so the balances must be stored
    // there to survive a sort.
    attempt([this] { salvaSaldi(*session().dati(), righe_); });
    if (t.vuoto) contaw->setText(u"0"_s);
    else {
        const auto n = [](qint64 v) { return Currency::fromWhole(v).format(u"#,###,##0"); };
        qconsw->setText(n(t.consegnate));
        qfattw->setText(n(t.fatturate));
        // What remains is delivered less invoiced: 12 delivered and 5 invoiced leave 7.
        qrimaw->setText(n(t.consegnate - t.fatturate));
        contaw->setText(t.importo.format(u"###,##0.00"));
        // No discount is worked out on the check: both stay at zero.
        timpw->setText(Currency().format(u"#,###,##0.00"));
        totaw->setText(Currency().format(u"###,##0.00"));
    }
    for (QWidget* w : {static_cast<QWidget*>(timpw), static_cast<QWidget*>(totaw), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(ftot)})
        w->setEnabled(true);
    mostra();
}

void Ven10a::ordina(int column)
{
    // Only "Descrizione", "Autore" and "Cliente" sort; each turns the shared direction.
    static const QHash<int, Ordine> ordini{{4, Ordine::Descrizione}, {5, Ordine::Autore}, {6, Ordine::Cliente}};
    // A click on any other heading returns before the shared direction is touched.
    if (!ordini.contains(column)) return;
    QString& verso = session().verso_ordine;
    // Anything other than "DESC" turns into "DESC", so a session with no direction yet starts
    // descending. The value lives in the session, not per column: after a descending sort by
    // author, a click on "Descrizione" sorts ascending.
    verso = verso == u"DESC"_s ? u"ASC "_s : u"DESC"_s;
    ordine_ = ordini.value(column);
    discendente_ = verso == u"DESC"_s;
    // The grid is redrawn only when the new rows have been read.
    if (attempt([this] { righe_ = Sales::Consignment::righe(*session().dati(), sel_.postazione, ordine_, discendente_); })) mostra();
}

// Opens the document behind the current row. With no current row, or a row for which no document
// is found, d stays empty and the user is asked to select one; a failed read returns without that
// second message.
void Ven10a::apri()
{
    const int row = flex1->currentIndex().row();
    std::optional<Documento> d;
    if (row >= 0 && row < righe_.size()
        && !attempt([&] { d = documentoDellaRiga(*session().dati(), session().cod_utente, righe_[row], sel_.serie); }))
        return;
    if (!d) {
        mostra_msg(kSelezionaDocumento, Msg::Ok);
        return;
    }
    OpenRequest req;
    req.documento = RifDocumento{d->tipodoc, d->serie, d->anno, d->numero, false};
    registry().open(u"bol04"_s, req);
}

void Ven10a::stampaElenco()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    // The page writes to the device by reference, so the device is declared first and outlives it.
    Page page(*device);
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    // Rows go out in the order last sorted, and the totals are the texts in the boxes, so the
    // print matches the screen.
    stampa(page, h, righe_, contaw->text(), timpw->text(), totaw->text());
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void Ven10a::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // The check is over: its rows go, and the selection comes back afresh.
    attempt([this] { svuota(*session().dati(), sel_.postazione); });
    // When the whole program is closing its windows, opening the selection again would leave a new
    // one behind.
    if (!registry().closingAll()) {
        OpenRequest r;
        // Ven09::prepare reads the year from this field, so the selection returns on the year just
        // checked and not on the working year.
        r.documento.anno_documento = sel_.anno;
        registry().open(u"ven09"_s, r);
    }
}
