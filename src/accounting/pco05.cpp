/*
 * Lists the journal rows that match one selection and acts on them together or on one registration
 * at a time. prepare() takes the selection once and reload() runs its query into the model, so a
 * later reload repeats the same selection. selection_ is the state the other actions share: the
 * totals, the deletion and the selection print are handed it, not the rows on screen. gestione()
 * works from the current row instead, passing its number and date to pco06.
 */
#include "accounting/pco05.h"

#include "db/query.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QSize>

using namespace Qt::StringLiterals;

namespace {

// Tied to the model by position, not by field name, so the table must keep the order of the
// query's columns. A width of 0 still sets the heading but leaves the column's width alone.
struct Heading {
    const char16_t* field;
    const char16_t* heading;
    int twips;
};

const Heading kColumns[] = {
    {u"datare", u"Datare", 1000},     {u"codpnota", u"Numero", 800},   {u"nriga", u"Nriga", 500},
    {u"numdocumento", u"NrDoc", 1000}, {u"datadocumento", u"DataDoc", 1000}, {u"gruppo", u"Gr", 300},
    {u"conto", u"Co", 300},            {u"sottoco", u"SottoCo", 700},   {u"descrizione", u"Descrizione", 2500},
    {u"importod", u"ImportoD", 0},     {u"importoa", u"ImportoA", 0},   {u"da", u"DxA", 0},
};

// An amount shows through the list's pattern, 0 as 0,00 beside the others.
QVariant amountShown(const QVariant& stored)
{
    // A null gives an empty cell, which keeps it apart from a stored 0.
    if (stored.isNull()) return QVariant();
    const Currency c = currencyFromVariant(stored);
    return c.format(u"###,###,##0.00");
}

} // namespace

// No query runs here: prepare() fills the model. The display patterns go by field name, so they
// can be set before there are columns. The totals stay hidden until caltot() shows them.
Pco05::Pco05(Session& session, WindowRegistry& registry)
    : DocumentListWindow(
          session, registry,
          {.name = u"pco05"_s,
           .caption = Accounting::Journal::caption(u"Prima Nota "_s, session.cod_utente, session.des_utente.str(),
                                                   session.anno_contabile2),
           .buttons = {Button::Manage, Button::Totals,
                       {u"Command2"_s, u"Elimina"_s, u"Elimina prima nota solo dall'interno"_s}, Button::Print,
                       {u"Command7"_s, u"Stampa Selezione"_s, u"Stampa le righe della selezione"_s}, Button::Exit},
           .totals = {{QString(), u"Totale Dare"_s, u"timpw"_s}, {QString(), u"Totale Avere"_s, u"tivaw"_s},
                      {QString(), u"Sbilancio"_s, u"totaw"_s}},
           .totalsLayout = TotalsLayout::Grid,
           .size = QSize(1200, 600),
           .selection = u"pco04"_s,
           .selectorTwips = 250,
           .buttonsFirst = true}),
      model_(new ListModel(this))
{
    showFailures(model_, Msg::Ok);
    model_->setShownAs(u"importod"_s, amountShown);
    model_->setShownAs(u"importoa"_s, amountShown);
    model_->setShownAs(u"datare"_s, shownAsDate());
    model_->setShownAs(u"datadocumento"_s, shownAsDate());
    useModel(model_);
    connect(Command2, &QPushButton::clicked, this, &Pco05::elimina);
    connect(Command7, &QPushButton::clicked, this, &Pco05::stampaSelezione);
    showTotals(false);
}

// Without a database nothing is marked, so a later call can still load. loaded_ is set before the
// first read, and from then on a request with another selection is ignored.
void Pco05::prepare(const OpenRequest& request)
{
    if (loaded_ || !session().dati()) return;
    loaded_ = true;
    selection_ = Accounting::Journal::Selection::fromValues(request.values);
    reload();
}

void Pco05::reload()
{
    const Accounting::Journal::RowsQuery q = Accounting::Journal::selectionRows(session().cod_utente, selection_);
    if (!attempt([&] { model_->setQuery(*session().dati(), q.sql, q.values, 200); })) return;
    vedo();
}

void Pco05::vedo()
{
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, QString::fromUtf16(kColumns[i].heading));
        if (kColumns[i].twips > 0) setListColumnWidth(flex1, i, kColumns[i].twips);
    }
}

int Pco05::rowCount() const
{
    return fetchedRows(model_);
}

QVariant Pco05::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

void Pco05::gestione()
{
    const int row = currentRow();
    // An empty cell reads as an invalid date or as number 0. Both values are needed, since pco06
    // looks a registration up by number and date together.
    const QDate date = dateFromVariant(cell(row, u"datare"_s));
    const qint32 number = qint32(cell(row, u"codpnota"_s).toLongLong());
    if (!date.isValid() || number == 0) {
        mostra_msg(Accounting::JournalText::selezionaMovimento);
        return;
    }
    Accounting::Journal::Opening opening;
    opening.num_pnota = number;
    opening.data_registrazione = date;
    OpenRequest r;
    r.values = opening.toValues();
    registry().open(u"pco06"_s, r);
}

void Pco05::caltot()
{
    // The sums are queried over the whole selection, so they do not depend on how many rows the
    // list has fetched. With no rows the query is skipped and the boxes appear as they stand; a
    // failed query returns before showing them.
    if (model_->rowCount() > 0) {
        Accounting::Journal::Totals t;
        if (!attempt([&] { t = Accounting::Journal::selectionTotals(*session().dati(), session().cod_utente, selection_); })) return;
        timpw->setText(t.dare.format(u"#,###,###0.00"));
        tivaw->setText(t.avere.format(u"#,###,###0.00"));
        totaw->setText(t.sbilancio.format(u"###,##0.00"));
    }
    showTotals(true);
}

void Pco05::elimina()
{
    if (mostra_msg(Accounting::JournalText::eliminaSelezione, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    if (model_->rowCount() == 0) {
        mostra_msg(Accounting::JournalText::nienteDaEliminare, Msg::Information);
        return;
    }
    // A failed deletion leaves the list open on its rows; after a successful one the window
    // closes, since the selection it listed has been deleted.
    if (!attempt([&] { Accounting::Journal::deleteSelection(*session().dati(), session().cod_utente, selection_); })) return;
    close();
}

void Pco05::printDocument()
{
    if (registry().has(u"prt09a"_s))
        registry().open(u"prt09a"_s);
    else
        mostra_msg(Accounting::JournalText::stampaNonDisponibile, Msg::Information);
}

void Pco05::stampaSelezione()
{
    // The print reads the selection listed here, handed explicitly.
    OpenRequest r;
    r.values = selection_.toValues();
    registry().open(u"prt09"_s, r);
}
