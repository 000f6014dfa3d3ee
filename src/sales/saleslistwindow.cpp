/*
 * Carries the behaviour common to the sales lists: it receives a selection, fills a read-only
 * grid, opens the chosen sale and prints. prepare stores the selection and then calls carica,
 * which the derived window implements, with fill to run its query. The grid model formats values
 * for display but keeps the stored ones reachable, and gestione relies on those to identify a
 * sale. Printing passes a page to the derived window's drawing method.
 */
#include "sales/saleslistwindow.h"

#include "core/messages.h"
#include "db/database.h"
#include "db/query.h"
#include "print/page.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QHeaderView>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QString kNessunaVendita = u"Attenzione!    Devi prima selezionere una Vendita"_s;

} // namespace

// Asks the base class with EditRole, which bypasses the display formatting. An unknown field or
// row gives an invalid QVariant, which gestione turns into 0 and rejects.
QVariant SalesGridModel::stored(int row, const QString& field) const
{
    const int col = record().indexOf(field);
    if (col < 0 || row < 0 || row >= rowCount()) return QVariant();
    return ListModel::data(index(row, col), Qt::EditRole);
}

QVariant SalesGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return ListModel::data(index, role);
    const QString name = record().fieldName(index.column());
    // This check precedes the null test, so the window's supplied value appears even where the
    // stored field is empty.
    if (shown_ && name.compare(shownName_, Qt::CaseInsensitive) == 0) return shown_(index.row());
    const QVariant v = ListModel::data(index, role);
    if (v.isNull()) return QVariant();   // an empty field shows nothing
    for (const QString& m : money_)
        if (name.compare(m, Qt::CaseInsensitive) == 0) return currencyFromVariant(v).format(u"###,##0.00");
    for (const QString& d : dates_)
        if (name.compare(d, Qt::CaseInsensitive) == 0) return dateFromVariant(v).toString(u"dd/MM/yyyy"_s);
    return v;
}

SalesListWindow::SalesListWindow(Session& session, WindowRegistry& registry, const QString& name)
    : FormWindow(session, registry, name)
{
    // The model has to exist before the grid is built on it.
    model_ = new SalesGridModel(this);
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    // The lambda drops the index that the signal carries; gestione works from the grid's current
    // row.
    connect(flex1, &QTableView::doubleClicked, this, [this] { gestione(); });
    Command4 = new QPushButton(u"Gestione "_s, this);
    Command4->setObjectName(u"Command4"_s);
    Command2 = new QPushButton(u"Stampa Elenco"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Command3 = new QPushButton(u"Uscita"_s, this);
    Command3->setObjectName(u"Command3"_s);
    Command3->setToolTip(u"Uscita Programma"_s);
    connect(Command4, &QPushButton::clicked, this, &SalesListWindow::gestione);
    // stampa is overloaded, so qOverload picks the version without a page.
    connect(Command2, &QPushButton::clicked, this, qOverload<>(&SalesListWindow::stampa));
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

// The selection must be read first: the caption shows its year and carica lists by it.
void SalesListWindow::prepare(const OpenRequest& request)
{
    selection_ = SalesSelection::fromValues(request.values);
    setCaption();
    carica();
}

void SalesListWindow::setCaption()
{
    setWindowTitle(gestioneVenditeCaption(session(), selection_.anno_sel));
}

SalesPrintHeading SalesListWindow::printHeading() const
{
    return {session().clock.today(), session().des_utente.str(), selection_.data_dal, selection_.data_al};
}

// Returns false at once, without trying the query, when the session has no database.
bool SalesListWindow::fill(const ListQuery& query)
{
    Database* db = session().dati();
    if (!db) return false;
    return attempt([&] { model_->setQuery(*db, query.sql, query.values, 0); });
}

// Stops at the shorter of the list and the model's columns, so the columns must exist before the
// call. A width of 0 or less leaves that column as it is.
void SalesListWindow::setWidths(const QList<int>& twips)
{
    for (int c = 0; c < twips.size() && c < model_->columnCount(); ++c)
        if (twips[c] > 0) setListColumnWidth(flex1, c, twips[c]);
}

void SalesListWindow::gestione()
{
    const QModelIndex current = flex1->currentIndex();
    // Without a current row nothing happens; a row that lacks a number or year gets the message
    // instead.
    if (!current.isValid()) return;
    const qint32 numero = model_->stored(current.row(), u"Numero"_s).toInt();
    const qint16 anno = qint16(model_->stored(current.row(), u"Anno"_s).toInt());
    if (numero == 0 || anno == 0) {
        mostra_msg(kNessunaVendita);
        return;
    }
    // The sale opens in its own year and tables; the working year of the
    // other windows stays.
    OpenRequest r;
    r.documento.anno_documento = anno;
    r.documento.num_documento = numero;
    // The last key tells ven07 which list opened it. Any window not named ven01 is reported as
    // da_ven01a.
    r.values = {{u"num_doc_nuovo"_s, numero},
                {u"doc_nuovo"_s, u"N"_s},
                {u"archivio_vendite"_s, selection_.archivio_vendite},
                {objectName() == u"ven01" ? u"da_ven01"_s : u"da_ven01a"_s, u"S"_s}};
    registry().open(u"ven07"_s, r);
}

void SalesListWindow::stampa()
{
    stampaElenco(*this, [this](Page& page) { stampa(page); });
}

QString gestioneVenditeCaption(const Session& session, qint16 anno)
{
    return u"Gestione Vendite Clienti  %1  %2  %3"_s.arg(session.cod_utente).arg(session.des_utente.str()).arg(anno);
}

void stampaElenco(FormWindow& window, const std::function<void(Page&)>& draw)
{
    // The device is declared before the page that refers to it, so it is destroyed after it.
    // endDoc must follow all drawing, since its result is what the report shows.
    auto device = window.session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    draw(page);
    window.showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void SalesListWindow::closeEvent(QCloseEvent* event)
{
    // The registry reference is taken first, so the steps after the base handler no longer go
    // through this window. The selection window returns only if the close was accepted, and not
    // while all windows are closing, when it would open a new one in the middle of that.
    WindowRegistry& windows = registry();
    FormWindow::closeEvent(event);
    if (event->isAccepted() && !windows.closingAll()) windows.open(u"ven03"_s);
}
