/*
 * Shows the reservations that a selection chose in a grid and works on them: opening the current
 * one for editing, taking it into a counter sale, totalling and printing the rows. prepare()
 * stores the selection and calls carica(), which runs the list query into model_; the other
 * methods then read cells through stored(), by the positions in Column. Sorting and rilegge() run
 * the query again with the stored selection and order. Reservations taken from here share
 * num_doc_nuovo_, so that one after another can join the same sale. An accepted close opens ven03c
 * again, unless all windows are closing.
 */
#include "reservations/ven01c.h"

#include "db/claim.h"

#include "sales/reservationtakeover.h"
#include "sales/saleclosing.h"
#include "sales/salemessages.h"
#include "sales/ven07.h"

#include "db/database.h"
#include "db/listquery.h"
#include "db/query.h"
#include "print/page.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Reservations;
using namespace Sales;

namespace {

const QString kNessunaPrenotazione = u"Attenzione!    Devi prima selezionere una Prenotazione"_s;

// Columns of the list query (the grid's fixed column is not one).
// `Id`, the reservation's identity, is read and kept, not shown.
enum Column { Anno = 0, Data, Codice, Descrizione, Cliente, Editore, Prezzo, Przsco, Quantita, Totale, Numero, Bns,
              // The order must follow the query's columns, because stored(), sortBy() and the
              // hiding of Id use these values as column positions. A name inserted in the middle
              // shifts all those after it.
              Codute, Bflag1, Distribv, Colli, Acconto, Id };

} // namespace

Ven01c::Ven01c(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven01c"_s)
{
    model_ = new ListModel(this);
    // A null amount stays a null variant, so its cell is blank instead of showing a zero.
    for (const char* money : {"prezzo", "przsco", "totale", "acconto"})
        model_->setShownAs(QString::fromLatin1(money), [](const QVariant& v) -> QVariant {
            return v.isNull() ? QVariant() : QVariant(currencyFromVariant(v).format(u"###,##0.00"));
        });
    model_->setShownAs(u"data"_s, [](const QVariant& v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(dateFromVariant(v).toString(u"dd/MM/yyyy"_s));
    });
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    connect(flex1, &QTableView::doubleClicked, this, &Ven01c::seleziona);
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ven01c::sortBy);

    Command4 = Form::button(this, u"Command4"_s, u"Gestione"_s, u"Visualizza o Modifica Prenotazione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Totale Acconti"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Totale Importo"_s);
    ftot = Form::frame(this, u"Totali"_s);
    ftot->setObjectName(u"ftot"_s);
    auto* tl = new QGridLayout(ftot);
    tl->addWidget(Label2, 0, 0);
    tl->addWidget(timpw, 0, 1);
    tl->addWidget(Label3, 0, 2);
    tl->addWidget(totaw, 0, 3);

    auto* bottom = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command5)})
        bottom->addWidget(w);
    bottom->addWidget(ftot, 1);
    bottom->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    resize(twipsToPixels(12570), twipsToPixels(6720));

    connect(Command4, &QPushButton::clicked, this, &Ven01c::gestione);
    // stampa() has two overloads; qOverload<>() picks the one without arguments, which opens the
    // printer itself.
    connect(Command2, &QPushButton::clicked, this, qOverload<>(&Ven01c::stampa));
    connect(Command5, &QPushButton::clicked, this, &Ven01c::caltot);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ven01c::prepare(const OpenRequest& request)
{
    selection_ = Selection::fromValues(request.values);
    order_ = ListOrder::Numero;
    setWindowTitle(u"Gestione Prenotazioni Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(selection_.anno_vendita_sel));
    // The query runs before the widths are set, because the loop below stops at the model's column
    // count. The nine widths reach from Anno (0) to Quantita (8); later columns are not touched.
    carica();
    static const QList<int> widths{600, 1000, 1300, 3000, 2000, 1000, 700, 700, 700};
    for (int c = 0; c < widths.size() && c < model_->columnCount(); ++c) setListColumnWidth(flex1, c, widths[c]);
    // The totals wait for "Calcola Totali".
    timpw->clear();
    totaw->clear();
    // The casts give the braced list a single element type; a group box, labels and line edits
    // offer none that could be deduced.
    for (QWidget* w : {static_cast<QWidget*>(ftot), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(timpw), static_cast<QWidget*>(totaw)})
        w->setEnabled(false);
}

// Without a database the method returns at once and the grid keeps the rows it had.
void Ven01c::carica()
{
    Database* db = session().dati();
    if (!db) return;
    const Reservations::ListQuery q = listQuery(selection_, session().cod_utente, order_, descending_);
    attempt([&] { model_->setQuery(*db, q.sql, q.values, 0); });
    const QStringList& headings = listHeadings();
    for (int c = 0; c < headings.size() && c < model_->columnCount(); ++c)
        model_->setHeaderData(c, Qt::Horizontal, headings[c]);
    // Id is hidden but stays in the model, where carica_pre() reads it.
    flex1->setColumnHidden(Id, true);
}

void Ven01c::rilegge()
{
    carica();
}

int Ven01c::rowCount() const
{
    return model_->rowCount();
}

// Asks for Qt::EditRole, the value to work with, where Qt::DisplayRole would ask for the text
// shown. Callers convert the result themselves.
QVariant Ven01c::stored(int row, int column) const
{
    return model_->data(model_->index(row, column), Qt::EditRole);
}

void Ven01c::sortBy(int column)
{
    ListOrder order;
    // The column is checked before the direction is turned, so a click on another heading changes
    // neither the order nor the session's direction.
    switch (column) {
    case Descrizione: order = ListOrder::Descrizione; break;
    case Cliente: order = ListOrder::Cliente; break;
    case Editore: order = ListOrder::Editore; break;
    default: return;
    }
    // One direction for every list: each sort turns it.
    QString& verso = session().verso_ordine;
    // The reference writes straight into the session. Whatever is not "DESC" turns to "DESC", so
    // the blank at the end of "ASC " does no harm: "ASC " gives "DESC", and the next click, even
    // on another heading, gives "ASC ".
    verso = verso == u"DESC" ? u"ASC "_s : u"DESC"_s;
    order_ = order;
    // The list keeps its own copy of the direction, so a later rilegge() repeats this order even
    // if the session's value has been turned elsewhere.
    descending_ = verso == u"DESC";
    carica();
}

void Ven01c::gestione()
{
    const QModelIndex current = flex1->currentIndex();
    if (!current.isValid()) return;
    const qint32 numero = stored(current.row(), Numero).toInt();
    const qint16 anno = qint16(stored(current.row(), Anno).toInt());
    // Ven02p::load() takes a zero number for a new reservation and a zero year for the working
    // year, so neither may be passed on from here.
    if (numero == 0 || anno == 0) {
        mostra_msg(kNessunaPrenotazione);
        return;
    }
    // The reservation opens in its own year; the working year stays.
    OpenRequest r;
    r.documento.anno_documento = anno;
    r.documento.num_documento = numero;
    r.values = {{u"doc_nuovo"_s, u"N"_s}, {u"riga_sel"_s, stored(current.row(), Bns)}};
    registry().open(u"ven02p"_s, r);
}

void Ven01c::seleziona()
{
    // Reset first, so that a double-click without a valid row leaves 0, meaning none selected.
    num_vendita_sel_ = 0;
    const QModelIndex current = flex1->currentIndex();
    if (!current.isValid()) return;
    num_vendita_sel_ = stored(current.row(), Numero).toInt();
    if (num_vendita_sel_ == 0 || stored(current.row(), Anno).toInt() == 0) mostra_msg(kNessunaPrenotazione);
}

qint32 Ven01c::venditaAperta() const
{
    // The sale the counter shows, while it is one of today's of the working year.
    if (auto* sale = qobject_cast<Ven07*>(registry().find(u"ven07"_s))) {
        // All three conditions must hold: with an archived sale on the counter, or one of another
        // year, the reservation goes to this list's own last sale instead, or to number 0 if there
        // is none yet.
        const SaleKey& k = sale->chiave();
        if (k.numero != 0 && !sale->tabelle().archivio() && k.anno == session().anno_contabile) return k.numero;
    }
    return num_doc_nuovo_;
}

void Ven01c::carica_pre()
{
    const QModelIndex current = flex1->currentIndex();
    if (!current.isValid()) return;
    if (stored(current.row(), Numero).toInt() == 0 || stored(current.row(), Anno).toInt() == 0) {
        mostra_msg(kNessunaPrenotazione);
        return;
    }
    RichiestaPresa r;
    r.codute = session().cod_utente;
    r.anno_contabile = session().anno_contabile;
    r.num_doc_nuovo = venditaAperta();
    // The reservation's own year goes along with the working year, as the two may differ. All the
    // row's values come from the list as last read, which can be older than the database.
    r.anno = qint16(stored(current.row(), Anno).toInt());
    r.numero = stored(current.row(), Numero).toInt();
    r.bns = stored(current.row(), Bns).toInt();
    r.id = stored(current.row(), Id).toLongLong();
    r.codlis = session().settings.cod_listino.trimmed();
    r.ora = session().clock.now();
    EsitoPresa e;
    // A failed attempt, like each refusal below, returns before num_doc_nuovo_ changes, so the
    // next key press still addresses the same sale.
    if (!attempt([&] { e = Sales::carica_pre(*session().dati(), r); })) return;
    using Esito = EsitoPresa::Esito;
    switch (e.esito) {
    case Esito::Inesistente: return;
    case Esito::AnnoDiverso: mostra_msg(Sales::SaleMsg::kAnnoDiverso, Msg::Critical); return;
    case Esito::TitoloInesistente: mostra_msg(Sales::SaleMsg::kTitoloInesistente, Msg::Critical); return;
    case Esito::NonDisposta: mostra_msg(Sales::SaleMsg::kNonDisposta, Msg::Critical); return;
    case Esito::InDubbio: mostra_msg(Sales::venditaInDubbio(r.num_doc_nuovo), Msg::Critical); return;
    // The listed row no longer matches the database, so the list is read again before the user can
    // try once more.
    case Esito::Modificata:
        mostra_msg(kModificatoAltrove, Msg::Critical);
        carica();
        return;
    case Esito::Presa: break;
    }
    // Kept for venditaAperta(), so that the next reservation can join this sale even when the
    // counter no longer shows it.
    num_doc_nuovo_ = e.chiave.numero;
    // A zero price is only a warning; the reservation has been taken already.
    if (e.prezzoZero) mostra_msg(Sales::SaleMsg::kPrezzoZero, Msg::Critical);
    // The counter shows the sale; the list stays as it is, for the next reservation.
    OpenRequest o;
    o.values = {{u"num_doc_nuovo"_s, num_doc_nuovo_}};
    registry().open(u"ven07"_s, o);
}

void Ven01c::caltot()
{
    ListTotals t;
    for (int r = 0; r < model_->rowCount(); ++r)
        t.add(stored(r, Quantita), stored(r, Przsco), stored(r, Acconto));
    // With no rows the boxes keep what they showed.
    if (model_->rowCount() > 0) {
        timpw->setText(t.timpw());
        totaw->setText(t.totaw());
    }
    // The boxes are enabled even for an empty list; prepare() disables them again.
    for (QWidget* w : {static_cast<QWidget*>(ftot), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(timpw), static_cast<QWidget*>(totaw)})
        w->setEnabled(true);
}

// Draws the rows from the model in their present order and copies the totals as text from the
// boxes, so they are blank in print until caltot() has filled them. Ending the document is left to
// the caller.
void Ven01c::stampa(Page& page)
{
    QList<PrintedRow> rows;
    rows.reserve(model_->rowCount());
    for (int r = 0; r < model_->rowCount(); ++r)
        rows.append({stored(r, Codice).toString(), dateFromVariant(stored(r, Data)), stored(r, Descrizione).toString(),
                     stored(r, Cliente).toString(), stored(r, Quantita), stored(r, Przsco), stored(r, Totale),
                     stored(r, Acconto)});
    const ListHeading h{session().clock.today(), session().des_utente.str(), selection_.data_dal, selection_.data_al};
    stampaElenco(page, h, rows, timpw->text(), totaw->text());
}

void Ven01c::stampa()
{
    // The device is declared before the page built on it, and so is destroyed after it.
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampa(page);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

bool Ven01c::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key that types, Enter, Esc or Backspace takes the row; moving along the grid does not.
        static const QList<int> takes{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Backspace};
        // Arrow keys carry no text and pass on to the grid, while the space bar counts as
        // printable and takes the row.
        const bool types = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (types || takes.contains(key->key())) {
            carica_pre();
            // Returning true stops the key here, so the grid does not also use a typed letter for
            // its own search.
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Ven01c::closeEvent(QCloseEvent* event)
{
    WindowRegistry& windows = registry();
    FormWindow::closeEvent(event);
    // A refused close leaves the list open and must not bring up the selection; when all windows
    // are closing, opening another would work against that.
    if (event->isAccepted() && !windows.closingAll()) windows.open(u"ven03c"_s);
}
