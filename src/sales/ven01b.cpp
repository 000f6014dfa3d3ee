/*
 * Shows vouchers in a grid and lets the user spend, delete, add, search, sort and print them.
 * Every query passes through list(), which remembers it in current_ and switches the highlight
 * off; vedo() sets the column widths and switches it on again. Clicks copy the key of a row into
 * sel_, which elimina() and carica_buo() send to the database functions. A spent voucher goes back
 * to the opener through sale_, and the sale number that comes with it is kept for the next one.
 * Totals are computed on a load and after a hand-back from the entry window, not on a search, sort
 * or deletion.
 */
#include "sales/ven01b.h"

#include "db/query.h"
#include "sales/saleclosing.h"
#include "print/page.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QString kNessunAbbuono = u"Attenzione!    Devi prima selezionere un Abbuono"_s;
const QString kAnnoDiverso = u"ATTENZIONE !!!! Anno contabile diverso da data di registrazione ..."_s;
const QString kChiaveZero = u"ATTENZIONE !!!!Anno,Numero o riga uguali a zero. Uscire e rientrare !!!"_s;
const QString kPrezzoZero = u"ATTENZIONE !!!! Articolo con prezzo di vendita zero..."_s;
const QString kSelezionare = u"ATTENZIONE !!!! Selezionare un abbuono prima ..."_s;
const QString kEliminato = u"Abbuono eliminato"_s;
const QString kGiaSpeso = u"ATTENZIONE !!!! L'abbuono selezionato è già stato utilizzato in una vendita ..."_s;
const QString kSpesoNonEliminabile =
    u"ATTENZIONE !!!! L'abbuono è stato utilizzato in una vendita e non può essere eliminato ..."_s;
const QString kGiaRegistrata = u"ATTENZIONE !!!! La vendita è stata già registrata ..."_s;
const QString kGiaFatturata = u"ATTENZIONE !!!! La vendita è stata già fatturata !!!"_s;

} // namespace

// The list's rows; the code and total of an App voucher stand out once the
// window marks them (after a load or a search).
class VoucherGridModel : public SalesGridModel {
public:
    using SalesGridModel::SalesGridModel;
    // list() clears this before running its query and vedo() sets it. A sort calls list() alone,
    // so its rows appear without the highlight.
    bool evidenzia = false;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The role is tested first because views ask for many roles for each cell; everything but
        // font and text colour goes straight to the base class.
        if ((role == Qt::FontRole || role == Qt::ForegroundRole) && evidenzia && index.isValid()) {
            // Compared without regard to case because PostgreSQL folds unquoted column names to
            // lower case, so the field may arrive as codice or Codice.
            const QString name = record().fieldName(index.column());
            const bool cell = name.compare(u"Codice", Qt::CaseInsensitive) == 0
                              || name.compare(u"Totale", Qt::CaseInsensitive) == 0;
            // The test reads app18 from the same row, not from the cell being painted, so both
            // highlighted cells of a row agree.
            if (cell && stored(index.row(), u"app18"_s).toInt() == 1) {
                if (role == Qt::ForegroundRole) return QColor(214, 0, 255);
                // Sets nothing but the weight; Qt's default delegate takes family and size from
                // the view's own font.
                QFont bold;
                bold.setBold(true);
                return bold;
            }
        }
        return SalesGridModel::data(index, role);
    }
};

Ven01b::Ven01b(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven01b"_s)
{
    model_ = new VoucherGridModel(this);
    model_->setMoneyColumns({u"Prezzo"_s, u"Przsco"_s, u"Totale"_s});
    model_->setDateColumns({u"Data"_s});
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    ricw = Form::lineBox(this, u"ricw"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Inserimento"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Conferma"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Elimina"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Totale Sconto"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Totale Importo"_s);
    ftot = Form::frame(this, u"Totali"_s);
    ftot->setObjectName(u"ftot"_s);
    contaw = Form::totalBox(ftot, u"contaw"_s);
    assew = Form::totalBox(ftot, u"assew"_s);
    bancow = Form::totalBox(ftot, u"bancow"_s);
    cartaw = Form::totalBox(ftot, u"cartaw"_s);
    // A widget can hold one layout. Any layout the frame came with must be gone before the grid
    // layout is installed, or Qt would refuse the new one. Deleting a layout doesn't delete the
    // boxes in it, and deleting a null pointer does nothing.
    delete ftot->layout();
    auto* boxes = new QGridLayout(ftot);
    Form::place(boxes, 0, 0, u"Contanti"_s, contaw);
    Form::place(boxes, 0, 2, u"Assegni"_s, assew);
    Form::place(boxes, 1, 0, u"Bancomat"_s, bancow);
    Form::place(boxes, 1, 2, u"C.Credito"_s, cartaw);

    auto* search = new QHBoxLayout;
    search->addWidget(Form::label(this, u"Label1"_s, u"Ricerca per Nome"_s));
    search->addWidget(ricw, 1);
    auto* sums = new QGridLayout;
    sums->addWidget(Label3, 0, 0);
    sums->addWidget(totaw, 0, 1);
    sums->addWidget(Label2, 1, 0);
    sums->addWidget(timpw, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(sums);
    bottom->addWidget(ftot, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    layout->addLayout(Form::buttonRow({Command1, Command4, Command5, Command2, Command3}));
    resize(1100, 560);

    // The view sends a model index, clickRow() wants a row number. A double-click also sends a
    // clicked signal first, so the row has usually been read before doppioClick() reads it again.
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { clickRow(i.row()); });
    connect(flex1, &QTableView::doubleClicked, this, &Ven01b::doppioClick);
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ven01b::sortBy);
    // textEdited is sent for the user's typing only. With textChanged the ricw->clear() calls in
    // prepare() and inserimento() would start a search with empty text just before the open list
    // is loaded.
    connect(ricw, &QLineEdit::textEdited, this, &Ven01b::cerca);
    connect(Command1, &QPushButton::clicked, this, &Ven01b::inserimento);
    connect(Command4, &QPushButton::clicked, this, &Ven01b::conferma);
    connect(Command5, &QPushButton::clicked, this, &Ven01b::elimina);
    // stampa has two overloads; the empty qOverload picks the one without a page, which starts the
    // print.
    connect(Command2, &QPushButton::clicked, this, qOverload<>(&Ven01b::stampa));
    connect(Command3, &QPushButton::clicked, this, &Ven01b::uscita);
    setCancelButton(Command3);
}

int Ven01b::mostra_msg(const QString& prompt, int style, const QString& title)
{
    // The answer is kept so that the focus can move to the grid after the message has closed and
    // before the caller acts on it.
    const int answer = FormWindow::mostra_msg(prompt, style, title);
    flex1->setFocus();
    return answer;
}

SalesGridModel* Ven01b::model() const
{
    return model_;
}

void Ven01b::prepare(const OpenRequest& request)
{
    // Missing values fall back one by one: the session's accounting year for anno_sel, 1 for the
    // archive choice, and the generic customer's code when no cod_cliente is given. The customer's
    // name is overwritten in any case, with an empty text if none came.
    const QVariantMap& v = request.values;
    num_doc_nuovo_ = v.value(u"num_doc_nuovo"_s).toInt();
    anno_sel_ = qint16(v.value(u"anno_sel"_s, session().anno_contabile).toInt());
    archivio_ = v.value(u"archivio_vendite"_s, 1).toInt();
    cliente_ = clienteGenerico();
    if (v.contains(u"cod_cliente"_s)) cliente_.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    cliente_.des_cliente = v.value(u"des_cliente"_s).toString();
    cod_listino_ = v.value(u"cod_listino"_s).toString();
    sale_ = request.handBack;
    // The window may be opened again with a key left from the previous use. Clearing it makes
    // elimina() ask for a selection instead of acting on a row chosen earlier.
    sel_ = VoucherKey{};
    descending_ = false;
    setWindowTitle(gestioneVenditeCaption(session(), anno_sel_));
    ricw->clear();
    if (!list(openVouchersQuery(session().cod_utente))) return;
    vedo();
    // caltot() enables these again as its last step, so they are greyed just while the totals are
    // worked out.
    for (QWidget* w : std::initializer_list<QWidget*>{timpw, totaw, Label2, Label3, ftot}) w->setEnabled(false);
    caltot();
}

bool Ven01b::list(const ListQuery& query)
{
    // Switched off before the model changes, so new rows are not highlighted until vedo() has run.
    model_->evidenzia = false;
    Database* db = session().dati();
    if (!db) return false;
    const bool done = attempt([&] { model_->setQuery(*db, query.sql, query.values, 0); });
    // Kept so that elimina() can repeat exactly what was listed, whether that was a load, a sort
    // or a search.
    current_ = query;
    // The same headings on every engine (PostgreSQL folds the names' case).
    static const QStringList headings{u"Anno"_s,    u"Data"_s,    u"Codice"_s,  u"Descrizione"_s, u"Cliente"_s,
                                      u"Sede"_s,    u"Prezzo"_s,  u"Przsco"_s,  u"quantita"_s,    u"Totale"_s,
                                      u"Numero"_s,  u"bns"_s,     u"codute"_s,  u"bflag1"_s,      u"distribv"_s,
                                      u"colli"_s,   u"numabb"_s,  u"annabb"_s,  u"nseqabb"_s,     u"autorev"_s,
                                      u"app18"_s};
    // Bounded by the model's columns as well as the headings, since after a failed query the model
    // may have fewer columns than the list names.
    for (int c = 0; c < headings.size() && c < model_->columnCount(); ++c)
        model_->setHeaderData(c, Qt::Horizontal, headings[c]);
    return done;
}

void Ven01b::vedo()
{
    const QList<int> twips{600, 1000, 1300, 3000, 2000, 1000, 700, 700, 700};
    for (int c = 0; c < twips.size() && c < model_->columnCount(); ++c) setListColumnWidth(flex1, c, twips[c]);
    model_->evidenzia = true;
    // Changing evidenzia doesn't tell the view anything. This signal makes it ask for fonts and
    // colours again; an empty model has no valid corner indexes to send.
    if (model_->rowCount() > 0)
        emit model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
}

void Ven01b::caltot()
{
    for (QLineEdit* box : {bancow, cartaw, contaw, assew}) box->setText(u"0"_s);
    if (model_->rowCount() > 0) {
        QList<VoucherAmounts> rows;
        for (int row = 0; row < model_->rowCount(); ++row)
            rows.append({model_->stored(row, u"Prezzo"_s), model_->stored(row, u"Przsco"_s),
                         model_->stored(row, u"quantita"_s)});
        // Totals are derived from list price, discounted price and quantity, not from the Totale
        // column. The gross amount goes into the cash box, the net into totaw and the discount
        // into timpw; the other payment boxes get a formatted zero.
        const VoucherTotals t = voucherTotals(rows);
        timpw->setText(t.sconto.format(u"#,###,##0.00"));
        totaw->setText(t.netto.format(u"###,##0.00"));
        contaw->setText(t.lordo.format(u"###,##0.00"));
        for (QLineEdit* box : {bancow, cartaw, assew}) box->setText(Currency().format(u"###,##0.00"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{timpw, totaw, Label2, Label3, ftot}) w->setEnabled(true);
}

void Ven01b::sortBy(int column)
{
    VoucherOrder order;
    switch (column) {
    case 3: order = VoucherOrder::Descrizione; break;
    case 4: order = VoucherOrder::Cliente; break;
    case 5: order = VoucherOrder::Sede; break;
    default: return;
    }
    // The three sortable columns share this direction, and other columns have returned before it
    // turns. Two clicks on the customer after a load ask for descending, then ascending order.
    descending_ = !descending_;
    // This is the query for open vouchers, not the one in current_, so a sort after a search lists
    // the open vouchers again.
    list(openVouchersQuery(session().cod_utente, order, descending_));
}

void Ven01b::cerca(const QString& text)
{
    // Runs at each edit of the box. The totals are left alone and go on describing the last load.
    if (list(voucherSearchQuery(text))) vedo();
}

bool Ven01b::readRow(int row)
{
    // An invalid index has row -1, so a grid without a current row ends here with sel_ unchanged.
    // Callers that must notice this set bnumer to 0 beforehand.
    if (row < 0 || row >= model_->rowCount()) return false;
    sel_.codute = session().cod_utente;
    sel_.bnumer = model_->stored(row, u"Numero"_s).toInt();
    sel_.bannoc = qint16(model_->stored(row, u"Anno"_s).toInt());
    sel_.bns = model_->stored(row, u"bns"_s).toInt();
    return true;
}

void Ven01b::clickRow(int row)
{
    readRow(row);
}

void Ven01b::doppioClick()
{
    // Zero is the mark for no voucher. If readRow() finds no row the mark survives and the message
    // below appears, instead of the key from an earlier click passing as the new choice.
    sel_.bnumer = 0;
    readRow(flex1->currentIndex().row());
    if (sel_.bnumer == 0 || sel_.bannoc == 0) mostra_msg(kNessunAbbuono);
}

void Ven01b::conferma()
{
    sel_.bnumer = 0;
    // With no current row nothing happens at all; the message is for a row that exists but whose
    // number or year reads as zero.
    if (!readRow(flex1->currentIndex().row())) return;
    if (sel_.bnumer == 0 || sel_.bannoc == 0) {
        mostra_msg(kNessunAbbuono);
        return;
    }
    carica_buo();
}

void Ven01b::carica_buo()
{
    // Carries all that spending needs in one request: the voucher's key, both years for
    // comparison, the set of tables chosen by archivio_, the number of the sale and the customer
    // data for its header.
    SpendRequest r;
    r.buono = sel_;
    r.anno_contabile = session().anno_contabile;
    r.anno_sel = anno_sel_;
    r.tabelle = SaleTables::per(archivio_);
    r.numero = num_doc_nuovo_;
    r.testata.cliente = cliente_;
    r.testata.codlis = cod_listino_;
    r.ora = session().clock.now();
    SpendResult done;
    // If the call fails, attempt() returns false and the method ends with the selection and the
    // sale number unchanged.
    if (!attempt([&] { done = spendVoucher(*session().dati(), r); })) return;
    using Esito = SpendResult::Esito;
    // Every outcome but Speso returns from the switch, so the code after it runs for a spent
    // voucher only. The two year mismatches share a message, but a mismatch of the sale's year
    // also closes the window.
    switch (done.esito) {
    case Esito::NonTrovato: return;
    case Esito::GiaSpeso: mostra_msg(kGiaSpeso, Msg::Critical); return;
    case Esito::AnnoDiverso: mostra_msg(kAnnoDiverso, Msg::Critical); return;
    case Esito::AnnoVenditaDiverso:
        mostra_msg(kAnnoDiverso, Msg::Critical);
        close();
        return;
    case Esito::ChiaveZero: mostra_msg(kChiaveZero, Msg::Critical); return;
    case Esito::Registrata: mostra_msg(kGiaRegistrata, Msg::Critical); return;
    case Esito::Fatturata: mostra_msg(kGiaFatturata, Msg::Information); return;
    case Esito::InDubbio: mostra_msg(venditaInDubbio(r.numero), Msg::Critical); return;
    case Esito::Speso: break;
    }
    // The voucher is spent: it is no longer to be deleted from here.
    sel_ = VoucherKey{};
    // Lets several vouchers go into one sale. Opened with 0, the first spending may return 57; the
    // next request then carries 57 instead of 0 and adds to that sale.
    num_doc_nuovo_ = done.vendita.numero;
    // A warning, not a refusal: the voucher has been spent at this point and is handed over in any
    // case.
    if (done.prezzoZero) mostra_msg(kPrezzoZero, Msg::Critical);
    sale_.deliver(Choice({{u"num_doc_nuovo"_s, done.vendita.numero},
                          {u"rif_buono"_s, done.rif_buono},
                          {u"buono_app"_s, true}}));
}

void Ven01b::elimina()
{
    // Works on the key from the last click, double-click or confirmation, not on the grid's
    // current row, so moving with the arrow keys doesn't change what is deleted.
    if (sel_.bnumer == 0) {
        mostra_msg(kSelezionare, Msg::Critical);
        return;
    }
    DeleteResult done = DeleteResult::NonTrovato;
    if (!attempt([&] { done = deleteVoucher(*session().dati(), sel_); })) return;
    switch (done) {
    case DeleteResult::NonTrovato: return;
    case DeleteResult::Speso: mostra_msg(kSpesoNonEliminabile, Msg::Critical); return;
    case DeleteResult::Eliminato: break;
    }
    mostra_msg(kEliminato, Msg::Information);
    // Repeats the present query, so a search result stays a search result, now without the deleted
    // voucher. vedo() and caltot() are not called: the highlight goes off and the totals remain as
    // they were.
    list(current_);
    // The key names a voucher that is gone. Cleared, it makes a second press ask for a selection.
    sel_ = VoucherKey{};
}

void Ven01b::inserimento()
{
    // The voucher written (or deleted) there shows here at once, the list and
    // its totals as a load gives them.
    OpenRequest r;
    r.handBack = HandBack(this, [this](const Choice&) {
        ricw->clear();
        if (!list(openVouchersQuery(session().cod_utente))) return;
        vedo();
        caltot();
    });
    registry().open(u"ven02a"_s, r);
}

void Ven01b::uscita()
{
    // The reference is taken before close() so that nothing after it has to go through this
    // window.
    WindowRegistry& windows = registry();
    close();
    if (FormWindow* sale = windows.find(u"ven07"_s)) {
        sale->show();
        sale->raise();
        sale->activateWindow();
    }
}

void Ven01b::stampa()
{
    stampaElenco(*this, [this](Page& page) { stampa(page); });
}

void Ven01b::stampa(Page& page)
{
    QList<VoucherListRow> rows;
    rows.reserve(model_->rowCount());
    for (int row = 0; row < model_->rowCount(); ++row) {
        VoucherListRow r;
        r.numero = model_->stored(row, u"Numero"_s).toInt();
        r.data = dateFromVariant(model_->stored(row, u"Data"_s));
        r.cliente = model_->stored(row, u"Cliente"_s).toString();
        r.sede = model_->stored(row, u"Sede"_s).toString();
        r.colli = model_->stored(row, u"colli"_s).toLongLong();
        const QVariant total = model_->stored(row, u"Totale"_s);
        // A null total leaves r.totale at its initial value, so the print can treat it differently
        // from an amount read from the row.
        if (!total.isNull()) r.totale = currencyFromVariant(total);
        rows.append(r);
    }
    // The totals are those worked out at load, whatever the rows listed now.
    stampaElencoAbbuoni(page, {session().clock.today(), session().des_utente.str(), QDate(), QDate()}, rows,
                        {contaw->text(), timpw->text(), totaw->text()});
}
