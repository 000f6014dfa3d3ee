/*
 * Keeps a distributor's price list in a grid in step with the database, cell by cell. prepare
 * picks the list and carica reads it into the grid through mostra; typing in a search box goes
 * through cerca to rileggi, which fills the grid the same way. An edited cell passes from
 * cellaCambiata into righe_ and on to salva, where a refusal has the list read again. righe_ and
 * chiavi_ match the grid rows index for index, so a row added to one must be added to the other.
 * aggiorna_ must be true while code fills cells, or the filling would be taken for typing and
 * stored.
 */
#include "purchasing/ord12.h"

#include "session/session.h"
#include "tables/pricelists.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/listing.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

const int kRigheUltima = 17;   // a list this long opens on its last row

} // namespace

Ord12::Ord12(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord12"_s)
{
    deslisw = Form::label(this, u"deslisw"_s, QString());
    Label6 = Form::label(this, u"Label6"_s, QString());
    codw = Form::lineBox(this, u"codw"_s, 15);
    ricw = Form::lineBox(this, u"ricw"_s, 50);
    forw = Form::lineBox(this, u"forw"_s, 50);
    gruw = Form::lineBox(this, u"gruw"_s, 20);
    model_ = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s, u"Elimina Articolo"_s);
    Cmdesc = Form::button(this, u"Cmdesc"_s, QString(), u"Uscita"_s);
    Cmdesc->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"   Listino Selezionato"_s, this));
    top->addWidget(deslisw, 1);
    top->addWidget(Label6);
    auto* s = new QGridLayout;
    Form::placeAbove(s, 0, 0, u"Per Codice"_s, codw);
    Form::placeAbove(s, 0, 1, u"Ricerca alfabetica"_s, ricw);
    Form::placeAbove(s, 0, 2, u"Ricerca per Fornitore"_s, forw);
    Form::placeAbove(s, 0, 3, u"Ric.x art.For."_s, gruw);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(s);
    v->addWidget(DBGrid1, 1);
    v->addLayout(Form::buttonRow({Command6, Cmdesc}));
    resize(1300, 640);
    setWindowTitle(u"Listino  Fornitore"_s);

    // textEdited fires for typing alone, not for clear() or setText(), so carica can empty the
    // boxes without starting a search.
    for (QLineEdit* b : {codw, ricw, forw, gruw}) connect(b, &QLineEdit::textEdited, this, [this, b] { cerca(b); });
    EntryManners::setOwnEnter(DBGrid1);
    DBGrid1->installEventFilter(this);
    // Columns widen to the values shown and typed ("10+1", a four-decimal cost).
    fitColumns(DBGrid1);
    // itemChanged also reports changes made by code, which is why cellaCambiata looks at aggiorna_
    // first.
    connect(model_, &QStandardItemModel::itemChanged, this, &Ord12::cellaCambiata);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Ord12::selezione);
    connect(Command6, &QPushButton::clicked, this, &Ord12::elimina);
    connect(Cmdesc, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Cmdesc);
}

void Ord12::prepare(const OpenRequest& request)
{
    const QString codice = request.values.value(u"cod_listino"_s).toString();
    // A blank or absent code becomes the two blanks that stand for every list; any other code is
    // kept as given, with its own blanks.
    cod_listino_ = codice.trimmed().isEmpty() ? u"  "_s : codice;
    carica();
}

void Ord12::carica()
{
    // With no search box remembered, a later rileggi reads the whole list again and not the last
    // search.
    ricerca_ = nullptr;
    cod_articolo_ = u" "_s;
    des_articolo_cerca_.clear();
    unita_misura_.clear();
    for (QLineEdit* b : {codw, ricw, forw, gruw}) b->clear();
    chiaro();
    QList<QVariantMap> rows;
    std::optional<Tables::PriceList> listino;
    if (!attempt([&] {
            rows = righeListino(*session().dati(), cod_listino_);
            if (listinoScelto(cod_listino_)) listino = Tables::readPriceList(*session().dati(), cod_listino_.trimmed());
        }))
        return;
    datval_ = listino ? listino->datval : QDate();
    // Filled before the check for an empty list, so that a chosen list without titles still has
    // its empty row for the first one.
    mostra(rows);
    if (rows.isEmpty()) {
        mostra_msg(kListinoVuoto, Msg::Critical);
        return;
    }
    // Opening on a row hands over no title: only the operator's choice does.
    aggiorna_ = true;
    // With 17 rows the grid opens on index 16, the last stored title; with 16 it opens on index 0.
    // The empty row after them is not chosen. While aggiorna_ is true, selezione returns without
    // taking the title.
    DBGrid1->setCurrentIndex(model_->index(rows.size() >= kRigheUltima ? int(rows.size()) - 1 : 0, 0));
    aggiorna_ = false;
    deslisw->setText(u"  "_s + cod_listino_ + u"  "_s + (listino ? listino->dsclistino : QString()));
    Label6->setText(u"Valido dal "_s + datval_.toString(u"dd/MM/yyyy"_s));
}

void Ord12::rileggi()
{
    QList<QVariantMap> rows;
    // In the same order as boxes below, since the position of ricerca_ there picks the field here:
    // forw is at index 2 and gives Ricerca::Fornitore. A box added to one list needs its field at
    // the same place in the other.
    const std::array<Ricerca, 4> campi{Ricerca::Codice, Ricerca::Descrizione, Ricerca::Fornitore,
                                       Ricerca::ArticoloFornitore};
    const QList<QLineEdit*> boxes{codw, ricw, forw, gruw};
    if (!attempt([&] {
            rows = ricerca_ ? cercaListino(*session().dati(), cod_listino_, campi[boxes.indexOf(ricerca_)], ricerca_->text())
                            : righeListino(*session().dati(), cod_listino_);
        }))
        return;
    mostra(rows);
}

void Ord12::mostra(const QList<QVariantMap>& rows)
{
    aggiorna_ = true;
    righe_ = rows;
    // The key is kept apart from the row, because an edit of codart changes righe_ at once while
    // the stored row must still be found under its old code.
    chiavi_.clear();
    for (const QVariantMap& r : rows)
        chiavi_.append({{u"codart"_s, r.value(u"codart"_s)}, {u"codlis"_s, r.value(u"codlis"_s)}});
    const QList<ColonnaListino>& cols = colonneListino();
    // clear() drops the columns and headings along with the rows, so both are set again here, and
    // vedo restores hidden columns and widths at the end.
    model_->clear();
    model_->setColumnCount(int(cols.size()));
    QStringList headings;
    for (const ColonnaListino& c : cols) headings << c.titolo;
    model_->setHorizontalHeaderLabels(headings);
    // The row for a new title, only while a list is chosen.
    model_->setRowCount(int(rows.size()) + (listinoScelto(cod_listino_) ? 1 : 0));
    // Five stored titles make six grid rows when a list is chosen and five when every list is
    // shown; the sixth has no entry in righe_.
    for (int r = 0; r < model_->rowCount(); ++r) mostraRiga(r);
    aggiorna_ = false;
    vedo();
}

void Ord12::mostraRiga(int row)
{
    // The earlier value is put back at the end, not false: mostra calls this for each row with the
    // flag already set and needs it to stay set until its own end.
    const bool was = aggiorna_;
    aggiorna_ = true;
    const QList<ColonnaListino>& cols = colonneListino();
    // A row past the end of righe_ is the empty one, drawn from an empty map.
    const QVariantMap values = row < righe_.size() ? righe_.at(row) : QVariantMap();
    for (int c = 0; c < cols.size(); ++c) {
        auto* item = new QStandardItem(testoCella(cols[c].campo, values.value(cols[c].campo)));
        if (!cols[c].modificabile) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (!cols[c].formato.isEmpty() || cols[c].campo.startsWith(u"sc") || cols[c].campo == u"conan")
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->setItem(row, c, item);
    }
    aggiorna_ = was;
}

void Ord12::vedo()
{
    const QList<ColonnaListino>& cols = colonneListino();
    for (int c = 0; c < cols.size(); ++c) {
        DBGrid1->setColumnHidden(c, !cols[c].visibile);
        // A width of zero or less leaves the column as it is.
        if (cols[c].larghezza > 0) setListColumnWidth(DBGrid1, c, cols[c].larghezza);
    }
}

void Ord12::chiaro()
{
    for (QLineEdit* b : {codw, ricw, forw, gruw}) b->setStyleSheet(QString());
}

void Ord12::cerca(QLineEdit* box)
{
    chiaro();
    box->setStyleSheet(u"QLineEdit { background-color: #ffff00; }"_s);
    // Remembered so that a reading after a save refused or a title deleted repeats the same
    // search. Only the box typed in last counts; text left in the others is ignored.
    ricerca_ = box;
    rileggi();
}

// Takes over the title of the current row for elimina and for the accessors. Empty fields are
// skipped, and the empty last row changes nothing, so the title chosen before stays.
void Ord12::selezione()
{
    const int row = DBGrid1->currentIndex().row();
    if (aggiorna_ || row < 0 || row >= righe_.size()) return;
    const QVariantMap& r = righe_.at(row);
    if (const QString c = r.value(u"codart"_s).toString(); !c.isEmpty()) cod_articolo_ = c;
    if (const QString d = r.value(u"desart"_s).toString(); !d.isEmpty()) des_articolo_cerca_ = d.left(35);
    if (const QString u = r.value(u"umart"_s).toString(); !u.isEmpty()) unita_misura_ = u.left(2);
}

void Ord12::cellaCambiata(QStandardItem* item)
{
    if (aggiorna_) return;
    const int row = item->row();
    const ColonnaListino& col = colonneListino().at(item->column());
    const std::optional<QVariant> v = valoreCella(col.campo, item->text());
    if (!v) {
        mostra_msg(kCellaNonValida.arg(col.titolo), Msg::Critical);
        // The refused text never reached righe_, so drawing the row from there brings the old
        // value back.
        mostraRiga(row);
        return;
    }
    if (row >= righe_.size()) {
        // Typing in the empty row makes it a new title of the list.
        righe_.append({{u"codlis"_s, cod_listino_}});
        // The empty key marks a title not stored yet; salva fills it in once the row is saved with
        // a code.
        chiavi_.append(QVariantMap());
        // Makes the next empty row. With five titles, typing at index 5 brings righe_ to six and
        // the grid to seven rows, index 6 being the new empty one.
        model_->setRowCount(int(righe_.size()) + 1);
        mostraRiga(int(righe_.size()));
    }
    righe_[row].insert(col.campo, *v);
    // Refused, the list is read again and shown as stored.
    if (salva(row)) mostraRiga(row);
}

// True means the row is stored and still in its place. On false the list has been asked for again
// through rileggi, which may replace righe_ and every grid row, so the caller must not go on using
// the row number, nor this method its reference r.
bool Ord12::salva(int row)
{
    const QVariantMap& r = righe_.at(row);
    std::optional<Refusal> refusal;
    if (!attempt([&] { refusal = salvaRigaListino(*session().dati(), chiavi_.at(row), r); })) {
        rileggi();   // the rows as stored
        return false;
    }
    if (refusal) {
        mostra_msg(refusal->message, refusal->style);
        rileggi();
        return false;
    }
    // From here on the row is found under its new code. Without a code the former key stays.
    if (!r.value(u"codart"_s).toString().trimmed().isEmpty())
        chiavi_[row] = {{u"codart"_s, r.value(u"codart"_s)}, {u"codlis"_s, r.value(u"codlis"_s)}};
    return true;
}

void Ord12::calcola()
{
    const int row = DBGrid1->currentIndex().row();
    cod_articolo_ = u" "_s;
    if (row < 0 || row >= righe_.size()) return;
    QVariantMap& r = righe_[row];
    const QString code = r.value(u"codart"_s).toString();
    if (!code.trimmed().isEmpty() && r.value(u"desart"_s).toString().trimmed().isEmpty()) cod_articolo_ = code;
    // Works on the row inside righe_ through the reference, so salva then stores the result. The
    // full name is needed: calcola alone would find this method and not the free function. A
    // failure returns before anything is saved.
    if (!attempt([&] { Purchasing::Ordini::calcola(*session().dati(), r, cod_listino_, datval_); })) return;
    if (salva(row)) mostraRiga(row);
}

// Acts on cod_articolo_, the title last taken over, and not on the grid's current row. No question
// is asked first; after a deletion the list is read again with the search still in force.
void Ord12::elimina()
{
    std::optional<Refusal> refusal;
    if (!attempt([&] { refusal = eliminaTitolo(*session().dati(), cod_listino_, cod_articolo_); })) return;
    if (refusal) {
        mostra_msg(refusal->message, refusal->style);
        return;
    }
    rileggi();
}

bool Ord12::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is being typed its editor has the keys, not the grid.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            calcola();
            DBGrid1->setFocus();
            // True ends the key here, so the grid does not act on Enter as well.
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
