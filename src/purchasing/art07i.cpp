/*
 * Shows the rows of a price list in a grid, takes a quantity typed per row and passes the chosen
 * items on to a customer order. Opening the window picks the list's table, and each search refills
 * the grid from it. Accepted quantities live in colli_ and ordine_, keyed by item rather than by
 * row, so they outlast a new search until they are confirmed. righe_ and the model's rows run in
 * parallel, and modificata_ is the row changed but not yet accepted, or -1.
 */
#include "purchasing/art07i.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/handover.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Listini;

namespace {

QString testo(const QVariant& v, int column)
{
    if (v.isNull()) return QString();
    // Column 5 is "Prezzo" in the grid's order.
    if (column == 5) return currencyFromVariant(v).format(u"###,##0.00");
    return v.toString();
}

} // namespace

Art07i::Art07i(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"art07i"_s)
{
    setWindowTitle(u"Immissione Inventario"_s);
    deslisw = Form::shownBox(this, u"deslisw"_s);
    ricw = Form::lineBox(this, u"ricw"_s, 100);
    codw = Form::lineBox(this, u"codw"_s, 15);
    model_ = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    // The model has to be set before the selection signal is connected below, since setModel gives
    // the view a new selection model.
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::SelectedClicked);
    DBGrid1->setStyleSheet(u"QTableView#DBGrid1 { background-color: rgb(192, 255, 255); }"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Confermi "_s);
    Cmdesc = Form::button(this, u"Cmdesc"_s, u"Uscita"_s, u"Uscita"_s);
    auto* head = new QGridLayout;
    Form::place(head, 0, 0, u"Listino  Articoli"_s, deslisw);
    Form::place(head, 1, 0, u"Ricerca  alfabetica"_s, ricw);
    Form::place(head, 1, 2, u"Ricerca x Codice "_s, codw);
    codw->setMaximumWidth(codw->fontMetrics().horizontalAdvance(u'0') * 17 + 8);
    head->setColumnStretch(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addWidget(DBGrid1, 1);
    v->addLayout(Form::buttonRow({Command1, Cmdesc}));
    resize(1250, 640);

    connect(ricw, &QLineEdit::textEdited, this, [this](const QString& t) { mostra(Ricerca::Alfabetica, t); });
    connect(codw, &QLineEdit::textEdited, this, [this](const QString& t) { mostra(Ricerca::Codice, t); });
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        // Only marks the row as pending; checking waits until the user leaves the row, searches or
        // confirms. caricando_ keeps texts set by the code itself from counting as typing.
        if (!caricando_ && item->column() == 0) modificata_ = item->row();
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doppioClic(i.row()); });
    DBGrid1->installEventFilter(this);
    // The grid keeps its selection model while its rows are read again.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                // A valid index has a row of 0 or more, so nothing is written while modificata_ is
                // -1.
                if (previous.isValid() && previous.row() == modificata_) scriviRiga(modificata_);
            });
    connect(Command1, &QPushButton::clicked, this, &Art07i::conferma);
    connect(Cmdesc, &QPushButton::clicked, this, &QWidget::close);
}

void Art07i::prepare(const OpenRequest& request)
{
    codlis_ = request.values.value(u"cod_listino"_s).toString().trimmed();
    documento_ = OrdineCliente{session().cod_utente, request.documento.anno_documento, request.documento.num_documento,
                               request.values.value(kIdentitaDocumento).toLongLong()};
    colli_.clear();
    ordine_.clear();
    ricw->clear();
    codw->clear();
    deslisw->clear();
    const std::optional<QString> t = tabellaListino(codlis_);
    if (!t) {
        // An empty tabella_ marks the window as unusable: both mostra and conferma return at once
        // on it.
        tabella_.clear();
        model_->clear();
        mostra_msg(kListinoNonValido.arg(codlis_), Msg::Exclamation);
        // Queued, so the window closes only after prepare has returned to the event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    tabella_ = *t;
    attempt([&] { deslisw->setText(descrizioneListino(*session().dati(), codlis_)); });
    mostra(Ricerca::Tutte, QString());
}

void Art07i::mostra(Ricerca ricerca, const QString& testoRicerca)
{
    if (tabella_.isEmpty()) return;
    // The pending quantity is taken over first, because the refill discards the rows; a refused
    // one stops the search and leaves the grid as it is.
    if (modificata_ >= 0 && !scriviRiga(modificata_)) return;
    // A failed read empties righe_ as well, so that it still matches the grid filled from it.
    if (!attempt([&] { righe_ = righeListino(*session().dati(), tabella_, ricerca, testoRicerca); })) righe_.clear();
    caricando_ = true;
    model_->clear();
    model_->setHorizontalHeaderLabels(
        {u"Colli"_s, u"Codice"_s, u"Descrizione"_s, u"UnitaM"_s, u"Imballo"_s, u"Prezzo"_s, u"Iva"_s, u"distrib"_s});
    for (const RigaListino& r : righe_) {
        QList<QStandardItem*> items;
        const auto typed = colli_.constFind(chiave(r));
        for (int c = 0; c < 8; ++c) {
            // "Colli": what this workstation typed, whatever the list holds.
            const QString shown = c != 0 ? testo(r.celle.value(c), c)
                                         : typed != colli_.cend() ? QString::number(*typed) : QString();
            auto* item = new QStandardItem(shown);
            if (c != 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            items.append(item);
        }
        model_->appendRow(items);
    }
    caricando_ = false;
    modificata_ = -1;
    const int widths[] = {600, 700, 4200, 600, 600, 900, 400, 2600};
    for (int i = 0; i < 8; ++i) setListColumnWidth(DBGrid1, i, widths[i]);
}

QString Art07i::chiave(const RigaListino& r)
{
    // The separator lets conferma split the key again: item "A12" of list "07" becomes A12, 0x1f,
    // 07. The item code must not contain that character, as the split is made at its first
    // occurrence.
    return r.codart() + u'\x1f' + r.codlis;
}

QList<QVariant> Art07i::celle(int row) const
{
    // The stored cells, with "Colli" as typed.
    QVariantList c = righe_.value(row).celle;
    if (!c.isEmpty()) c[0] = model_->item(row, 0)->text();
    return c;
}

// Returns false only when the check refuses the row; a row out of range counts as nothing to do.
// On a refusal the cell goes back to the last accepted quantity: with 5 accepted earlier it shows
// 5 again, otherwise it is blank.
bool Art07i::scriviRiga(int row)
{
    if (row < 0 || row >= righe_.size()) return true;
    // Cleared before the check, so a refused row, whose text is restored below, is no longer
    // pending.
    modificata_ = -1;
    const Controllo c = controllaRiga(celle(row));
    const QString key = chiave(righe_[row]);
    if (!c.scrivi) {
        if (!c.messaggio.isEmpty()) mostra_msg(c.messaggio, Msg::Ok);
        // The row stays as it was.
        const auto kept = colli_.constFind(key);
        // setText emits itemChanged at once; without the flag the restored row would be marked as
        // pending again.
        caricando_ = true;
        model_->item(row, 0)->setText(kept != colli_.cend() ? QString::number(*kept) : QString());
        caricando_ = false;
        return false;
    }
    const std::optional<qint64> colli = colliDigitati(model_->item(row, 0)->text());
    if (colli) {
        colli_.insert(key, *colli);
        // A changed quantity keeps the item's first place in the order of entry; an item emptied
        // and typed again goes to the end.
        if (!ordine_.contains(key)) ordine_.append(key);
    } else {
        colli_.remove(key);
        ordine_.removeAll(key);
    }
    caricando_ = true;
    model_->item(row, 0)->setText(colli ? QString::number(*colli) : QString());
    caricando_ = false;
    return true;
}

void Art07i::doppioClic(int row)
{
    if (row < 0 || row >= righe_.size()) return;
    QStandardItem* item = model_->item(row, 0);
    // The qualified name is needed because the member function of the same name hides the free
    // one. Setting the text fires itemChanged, so the new quantity becomes pending just like a
    // typed one.
    const QString nuovo = Purchasing::Listini::doppioClic(item->text());
    if (nuovo != item->text()) item->setText(nuovo);
}

void Art07i::cancellaRiga(int row)
{
    if (row < 0 || row >= righe_.size()) return;
    // The database row goes first; if that fails, the grid and the typed quantities stay as they
    // are.
    if (!attempt([&] { Purchasing::Listini::cancellaRiga(*session().dati(), tabella_, righe_[row]); })) return;
    colli_.remove(chiave(righe_[row]));
    ordine_.removeAll(chiave(righe_[row]));
    // Rows below the deleted one move up: with row 7 pending, deleting row 3 makes it 6.
    if (modificata_ == row) modificata_ = -1;
    else if (modificata_ > row) --modificata_;
    righe_.removeAt(row);
    model_->removeRow(row);
}

void Art07i::conferma()
{
    if (tabella_.isEmpty()) return;
    if (modificata_ >= 0 && !scriviRiga(modificata_)) return;
    QList<Scelta> scelte;
    // Choices are passed in the order of entry, including items that the current search does not
    // show.
    for (const QString& key : std::as_const(ordine_))
        scelte.append({key.section(u'\x1f', 0, 0), key.section(u'\x1f', 1), colli_.value(key)});
    EsitoGriglia e;
    const bool ok = attempt([&] { e = confermaGriglia(*session().dati(), tabella_, documento_, scelte); });
    if (ok && e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    // Fetched before close(), after which only local variables are used, so the rest does not
    // depend on this window still existing. The window closes after a refusal or failure too, but
    // the order is reloaded only on success.
    WindowRegistry& windows = registry();
    close();
    if (ok && !e.refusal)
        if (FormWindow* order = windows.find(u"ven02"_s)) order->reload();
}

bool Art07i::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // While a cell is edited its editor takes the keys, not the grid.
        cancellaRiga(DBGrid1->currentIndex().row());
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
