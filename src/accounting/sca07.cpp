/*
 * Lists the customer instalments of a selection with their totals, and lets the user mark,
 * collect, print and delete them. prepare() takes the selection from the opening request; leggi()
 * computes the totals, then queries the rows into model_. colours_ sits between model_ and the
 * grid and adds colours and fresh marks. A click goes to clickRow(), which keeps the instalment in
 * rata_ for salda() and passes it to marca(). listed_ holds the query on show, set by leggi() or
 * elimina(), and stampa() prints from it. Closing leads back to the selection window or the
 * agenda.
 */
#include "accounting/sca07.h"

#include "accounting/ledgerprint.h"
#include "db/claim.h"
#include "db/listquery.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"
#include "print/page.h"
#include "print/printerdevice.h"
#include "print/printers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPalette>
#include <QGroupBox>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Accounting::Receivables;

namespace {

struct Heading {
    const char16_t* field;
    int twips;   // 0: as wide as the values
};

const Heading kColumns[] = {
    {u"Sel", 400},   {u"NrDoc", 700},    {u"DataDoc", 1000}, {u"Cliente", 2500}, {u"Importo", 1100},
    {u"DataSca", 0}, {u"Pagato", 700},   {u"Saldato", 0},    {u"Datapag", 0},    {u"Saldare", 1100},
    {u"Note", 2200},
};

const QString kMoney = u"###,###,##0.00"_s;
const QString kTotal = u"#,###,##0.00"_s;

} // namespace

// The money columns' colours and bold type, and the marks clicked since the
// list was read (the list itself is read-only).
class LedgerColours : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The key is a row number, so the marks hold only for the query they were clicked in and must
    // be cleared with each new one.
    QHash<int, QString> marks;   // by row
    // -1 until vedo() looks them up; no cell has column -1, so nothing is coloured before.
    int importo = -1, saldato = -1, saldare = -1, sel = -1;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int c = index.column();
        // The mark replaces the value read into the list, which still dates from before the click.
        if (c == sel && (role == Qt::DisplayRole || role == Qt::EditRole) && marks.contains(index.row()))
            return marks.value(index.row());
        if (c != importo && c != saldato && c != saldare) return QIdentityProxyModel::data(index, role);
        switch (role) {
        case Qt::FontRole: {
            QFont f;
            f.setBold(true);
            return f;
        }
        case Qt::ForegroundRole:
            // The active caption's colour of the system, as the money columns always had.
            return c == saldare ? QColor(255, 0, 0) : QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        case Qt::BackgroundRole:
            return c == importo ? QColor(0, 232, 255) : c == saldato ? QColor(0, 255, 168) : QColor(255, 255, 128);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

Sca07::Sca07(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sca07"_s)
{
    model_ = new ListModel(this);
    showFailures(model_, Msg::Ok);
    for (const QString& f : {u"Importo"_s, u"Saldato"_s, u"Saldare"_s}) model_->setShownAs(f, shownAsMoney(kMoney));
    for (const QString& f : {u"DataDoc"_s, u"DataSca"_s, u"Datapag"_s}) model_->setShownAs(f, shownAsDate());
    colours_ = new LedgerColours(this);
    colours_->setSourceModel(model_);
    flex1 = makeListGrid(this, u"flex1"_s, 200, colours_, this);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { clickRow(i.row()); });
    connect(flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { clickRow(i.row()); });

    data1w = Form::shownBox(this, u"data1w"_s);
    data2w = Form::shownBox(this, u"data2w"_s);
    codagew = Form::shownBox(this, u"codagew"_s);
    desagew = Form::shownBox(this, u"desagew"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Dalla data Scadenza"_s);
    totsal = Form::totalBox(this, u"totsal"_s);
    totsca = Form::totalBox(this, u"totsca"_s);
    totasc = Form::totalBox(this, u"totasc"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Nuova"_s, u"Inserisce una nuova scadenza."_s);
    Command2 = Form::button(this, u"Command2"_s, u"Esci"_s, u"Uscita Programma"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Modifica"_s, u"Visualizza e modifica la scadenza selezionata."_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s, u"Stampa le scadenze selezionate"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Salda"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s, u"Elimina scadenza"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Emissioni Ricevute bancarie"_s);
    // No function behind them: shown, not offered.
    Command1->setEnabled(false);
    Command7->setEnabled(false);

    auto* sel = Form::frame(this, u"Selezioni"_s);
    auto* gs = new QGridLayout(sel);
    gs->addWidget(Label2, 0, 0);
    gs->addWidget(data1w, 0, 1);
    Form::place(gs, 0, 2, u"Alla data"_s, data2w);
    Form::place(gs, 1, 0, u"Agente"_s, codagew);
    gs->addWidget(desagew, 1, 2, 1, 2);
    auto* sums = new QGridLayout;
    int c = 0;
    for (auto [label, box] : {std::pair{u"Saldato"_s, totsal}, {u"Scaduto"_s, totsca}, {u"A Scadere"_s, totasc},
                              {u"Tot. da inc."_s, totaw}}) {
        sums->addWidget(Form::label(this, QString(), label), 0, c);
        sums->addWidget(box, 1, c++);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(sel);
    top->addLayout(sums);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(flex1, 1);
    layout->addLayout(Form::buttonRow({Command1, Command3, Command5, Command6, Command4, Command7, Command2}));
    resize(1300, 680);

    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command3, &QPushButton::clicked, this, &Sca07::vedi);
    connect(Command5, &QPushButton::clicked, this, &Sca07::salda);
    connect(Command6, &QPushButton::clicked, this, &Sca07::elimina);
    connect(Command4, &QPushButton::clicked, this, &Sca07::stampa);
    setWindowTitle(captionLedger(session.cod_utente, session.des_utente.str(), session.anno_contabile2));
}

void Sca07::prepare(const OpenRequest& request)
{
    if (!session().dati()) return;
    const QVariant handed = request.values.value(u"selezione"_s);
    // Brought to the front again without a selection: it stays as it is.
    if (loaded_ && !handed.isValid()) return;
    // Set before the reading, so after a failed one reload() can try again.
    loaded_ = true;
    // A first opening without a selection falls back to a default Selezione: open instalments by
    // due date, no date bounds.
    sel_ = handed.value<Selezione>();
    rata_ = {};
    Session& s = session();
    Database& db = *s.dati();
    // Only 'D' labels the range as due dates; the orders 'F', 'R' and 'C' all show it as document
    // dates.
    Label2->setText(sel_.ordinamento == u'D' ? u"Dalla data Scadenza"_s : u"Dalla data Documento"_s);
    data1w->setText(sel_.dal.isValid() ? sel_.dal.toString(u"dd/MM/yyyy"_s) : QString());
    data2w->setText(sel_.al.isValid() ? sel_.al.toString(u"dd/MM/yyyy"_s) : kSenzaLimite);
    codagew->setText(QString::number(sel_.cod_agente));
    desagew->setText(sel_.des_agente.trimmed().isEmpty() ? u"T U T T I"_s : sel_.des_agente);
    // agg_age() runs before the rows are read, and only for a chosen agent; if it fails, the list
    // isn't read.
    if (!attempt([&] {
            if (sel_.cod_agente != 0) agg_age(db, sel_.cod_agente);
        }))
        return;
    leggi();
    setWindowTitle(captionLedger(s.cod_utente, s.des_utente.str(), s.anno_contabile2));
}

void Sca07::reload()
{
    if (loaded_ && session().dati()) leggi();
}

// Reads the totals, then the rows, for sel_. The total boxes are emptied first, so a failure
// leaves them blank rather than showing the sums of an earlier reading; if calcola() fails, the
// previous rows stay on the grid. An empty t also leaves the boxes blank, but the rows are still
// read.
void Sca07::leggi()
{
    Session& s = session();
    Database& db = *s.dati();
    for (QLineEdit* b : {totsal, totsca, totasc, totaw}) b->clear();
    std::optional<Totali> t;
    if (!attempt([&] { t = calcola(db, s.cod_utente, sel_, s.clock.today()); })) return;
    if (t) {
        totsal->setText(t->saldato.format(kTotal));
        totsca->setText(t->scaduto.format(kTotal));
        totasc->setText(t->aScadere.format(kTotal));
        totaw->setText(t->daIncassare().format(kTotal));
    }
    listed_ = ledgerRows(s.cod_utente, sel_);
    colours_->marks.clear();
    if (!attempt([&] { model_->setQuery(db, listed_.sql, listed_.values, 200); })) return;
    vedo();
}

int Sca07::column(const QString& field) const
{
    return model_->record().indexOf(field);
}

// Must follow each setQuery(): positions are found by name in the record of the query just set,
// and the ledger's rows and the marked rows come from two different queries.
void Sca07::vedo()
{
    colours_->importo = column(u"Importo"_s);
    colours_->saldato = column(u"Saldato"_s);
    colours_->saldare = column(u"Saldare"_s);
    colours_->sel = column(u"Sel"_s);
    for (const Heading& h : kColumns)
        if (h.twips > 0) setListColumnWidth(flex1, column(QString::fromUtf16(h.field)), h.twips);
}

int Sca07::rowCount() const
{
    return fetchedRows(model_);
}

// A mark clicked since the reading wins over the value in model_, just as in
// LedgerColours::data().
QVariant Sca07::cell(int row, const QString& field) const
{
    if (field == u"Sel" && colours_->marks.contains(row)) return colours_->marks.value(row);
    return cellOf(model_, row, field);
}

QVariant Sca07::shown(int row, const QString& field) const
{
    return colours_->index(row, column(field)).data(Qt::DisplayRole);
}

// Chooses the instalment of the row and passes it to marca(), which gives the mark to show. rata_
// is emptied first, so a row out of range leaves nothing chosen and salda() asks for a choice.
void Sca07::clickRow(int row)
{
    rata_ = {};
    if (row < 0 || row >= model_->rowCount()) return;
    rata_ = Documents::Instalment{qint32(cell(row, u"Codice"_s).toLongLong()), qint16(cell(row, u"nrata"_s).toLongLong()),
                                  cell(row, u"id"_s).toLongLong()};
    std::optional<QString> mark;
    if (!attempt([&] { mark = marca(*session().dati(), session().cod_utente, rata_); })) return;
    if (!mark) {
        // The row listed is gone, or another instalment has its code now.
        mostra_msg(kModificatoAltrove, Msg::Critical);
        leggi();
        return;
    }
    // Only this cell changes: the mark goes into the overlay and dataChanged has the view repaint
    // it, without querying the list again.
    colours_->marks.insert(row, *mark);
    const QModelIndex i = colours_->index(row, colours_->sel);
    emit colours_->dataChanged(i, i);
}

void Sca07::vedi()
{
    if (rata_.codscadenza == 0) mostra_msg(kSelezionaMovimento, Msg::Critical);
}

// Opens pco06 filled in with the collection of the chosen instalment. One that rataDaSaldare() no
// longer finds, or that is already settled, gives a message and a fresh list instead.
void Sca07::salda()
{
    if (rata_.codscadenza == 0) {
        mostra_msg(kSelezionaMovimento, Msg::Critical);
        return;
    }
    // What the instalment owes now, not what the grid showed when it was read.
    std::optional<DaSaldare> rata;
    if (!attempt([&] { rata = rataDaSaldare(*session().dati(), session().cod_utente, rata_); })) return;
    if (!rata) {
        mostra_msg(kModificatoAltrove, Msg::Critical);
        leggi();
        return;
    }
    if (rata->saldata) {
        mostra_msg(kRataSaldata, Msg::Information);
        leggi();
        return;
    }
    OpenRequest r;
    r.values = incasso(rata->riga, session().settings, session().clock.today()).toValues();
    registry().open(u"pco06"_s, r);
}

// The rows are read again through listed_, so the paper follows the query on show but with the
// data as it is now. This comes before the printer is opened, so a database error leaves no print
// job started.
void Sca07::stampa()
{
    Session& s = session();
    QList<Accounting::LedgerPrint::Riga> rows;
    Accounting::LedgerPrint::Anagrafiche a;
    if (!attempt([&] {
            rows = Accounting::LedgerPrint::righe(*s.dati(), listed_);
            a = Accounting::LedgerPrint::anagrafiche(*s.dati(), rows);
        }))
        return;
    // Declared before page, hence destroyed after it: page works on this device up to endDoc().
    std::unique_ptr<PrinterDevice> own;
    PageDevice* device = nullptr;
    // opener_, when set, supplies a device that stays owned elsewhere; own is then left empty.
    if (opener_) {
        device = &opener_();
    } else {
        own = s.printers.open(QString(), AfterJob::KeepPrinter);
        device = own.get();
    }
    Page page(*device);
    page.setCopies(1);
    page.setDocumentName(windowTitle());
    Accounting::LedgerPrint::stampa(page, {s.clock.today(), s.des_utente.str(), sel_.dal, sel_.al}, rows, a);
    showPrintReport(page.endDoc(), u"Stampa salvata nel file "_s);
}

// The deletion gets only cod_utente, neither sel_ nor rata_: the stored marks decide what goes,
// not the last row clicked.
void Sca07::elimina()
{
    // The second button, No, is the default, so a bare Enter deletes nothing.
    if (mostra_msg(kEliminaDomanda, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    Eliminate e;
    Database& db = *session().dati();
    if (!attempt([&] { e = Accounting::Receivables::elimina(db, session().cod_utente); })) return;
    if (e.rimaste > 0) mostra_msg(kNonEliminabili);
    // The list now shows the marked rows left; the totals stay as they were.
    listed_ = markedRows(session().cod_utente);
    // Row numbers now refer to another list, and listed_ makes stampa() print these rows until
    // leggi() runs again.
    colours_->marks.clear();
    if (!attempt([&] { model_->setQuery(db, listed_.sql, listed_.values, 200); })) return;
    vedo();
}

void Sca07::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // When all windows are closing or there is no database, no query runs, no warning shows and no
    // other window is opened.
    if (registry().closingAll() || !session().dati()) return;
    bool marked = false;
    attempt([&] { marked = restanoMarcate(*session().dati(), session().cod_utente); });
    if (marked) mostra_msg(kMarcateRimaste, Msg::Critical);
    // The next prepare() then reads the list even without a selection in its request.
    loaded_ = false;
    // Back to the customer agenda while a painted agenda day was the last
    // way in; otherwise to the selection.
    if (sel_.da_agenda == u'1' || session().da_agenda == u'1') {
        // The agenda is handed the selection's lower date bound as the day. After a confirmation
        // in sca06 both flags are '0', so the branch below is taken unless the session's flag has
        // been set to '1' since.
        OpenRequest r;
        r.values.insert(u"giorno"_s, sel_.dal);
        if (registry().has(u"calendc"_s)) registry().open(u"calendc"_s, r);
    } else {
        registry().open(u"sca06"_s);
    }
}
