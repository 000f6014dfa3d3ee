/*
 * Fills a grid with this workstation's rows and sums, prints or opens them on request. Loading
 * stores the period and runs the model's query; the totals and the printed list then read the
 * database again by workstation instead of walking the grid. A database step that fails inside
 * attempt ends the action there, except on loading, where the columns are still set up.
 */
#include "reports/fil03.h"

#include "db/listquery.h"
#include "db/query.h"
#include "print/page.h"
#include "reports/movementgrid.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QLineEdit>
#include <QSize>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Reports::ElencoFatture;

Fil03::Fil03(Session& session, WindowRegistry& registry)
    : DocumentListWindow(session, registry,
                         {.name = u"fil03"_s,
                          .caption = kCaption,
                          .buttons = {Button::Totals, Button::PrintList, Button::Manage, Button::Exit},
                          .totals = {{u"Label2"_s, u" Imponibile"_s, u"timpw"_s}, {u"Label1"_s, u" Iva"_s, u"tivaw"_s},
                                     {u"Label3"_s, u" Totale"_s, u"totaw"_s}},
                          .totalsLayout = TotalsLayout::RowAtLeft,
                          .size = QSize(twipsToPixels(15000), twipsToPixels(8000)),
                          .selectorTwips = 250,
                          .buttonsFirst = true}),
      model_(new ListModel(this))
{
    valoriGriglia(model_, colonne());
    useModel(model_);
    showFailures(model_, Msg::Critical);
    setCancelButton(Command3);
    showTotals(false);
}

void Fil03::prepare(const OpenRequest& request)
{
    data_dal_ = Reports::Movimenti::limite(request.values.value(u"data_dal"_s));
    data_al_ = Reports::Movimenti::limite(request.values.value(u"data_al"_s));
    // A new search: its rows, and no totals of the rows before.
    for (QLineEdit* b : {timpw, tivaw, totaw}) b->clear();
    showTotals(false);
    // The query is bound to this workstation's name as p; with no database it is not run and the
    // model stays as it was.
    if (Database* db = session().dati())
        attempt([&] { model_->setQuery(*db, query(), {{u"p"_s, session().postazione}}, 500); });
    vedo();
}

void Fil03::vedo()
{
    colonneGriglia(model_, flex1, colonne());
    // Columns from kColonneVisibili on are hidden in the view alone; the model still holds them
    // for lookups that go through model_.
    for (int i = 0; i < model_->columnCount(); ++i) flex1->setColumnHidden(i, i >= kColonneVisibili);
}

void Fil03::totals()
{
    Totali t;
    if (!session().dati()) return;
    if (!attempt([&] { t = Reports::ElencoFatture::totali(*session().dati(), session().postazione); })) return;
    // With no rows the boxes keep their texts, blank since prepare cleared them, and the totals
    // are shown all the same.
    if (t.righe > 0) {
        const BoxTotali b = testiTotali(t);
        timpw->setText(b.timpw);
        tivaw->setText(b.tivaw);
        totaw->setText(b.totaw);
    }
    showTotals(true);
}

void Fil03::printList(Page& page)
{
    QList<RigaStampa> rows;
    if (session().dati() && !attempt([&] { rows = righeStampa(*session().dati(), session().postazione); })) return;
    const ListHeading h{session().clock.today(), session().des_utente.str(), data_dal_, data_al_};
    // The totals go in as the boxes' texts, so they print blank unless totals() has filled them
    // since the last prepare.
    Reports::ElencoFatture::stampa(page, h, rows, {timpw->text(), tivaw->text(), totaw->text()});
}

void Fil03::apri()
{
    if (!session().dati()) return;
    // With no current row the map is empty; apertura still gets it, and a refusal it returns is
    // shown instead of a document.
    const QVariantMap riga = rigaCorrente(model_, flex1, colonne()).value_or(QVariantMap());
    Reports::Movimenti::Apertura a;
    if (!attempt([&] { a = apertura(*session().dati(), session().cod_utente, riga); })) return;
    if (a.refusal) {
        showRefusal(*a.refusal);
        return;
    }
    apriDocumento(*this, a);
}

int Fil03::rowCount() const
{
    return model_->rowCount();
}

QVariant Fil03::cell(int row, const QString& alias) const
{
    return cellOf(model_, row, alias);
}

QString Fil03::heading(int column) const
{
    return model_->headerData(column, Qt::Horizontal).toString();
}

void Fil03::selectionBack()
{
    mostraRicerca(*this, kRicercaDocumenti);
}
