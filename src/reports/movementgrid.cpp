/*
 * Connects the list grids to the windows around them. The column configuration sets headings,
 * widths and display, the current row is read out as a map, and the `Apertura` made from such a
 * row selects the editor to open through the window registry. The column alias ties these steps
 * together, as the key of both the display functions and the row map.
 */
#include "reports/movementgrid.h"

#include "db/listquery.h"
#include "db/query.h"
#include "purchasing/ord11.h"
#include "session/session.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Reports::Movimenti;

namespace {

// An amount as the database gives it: plain, with a decimal comma.
QVariant plainAmount(const QVariant& v)
{
    // A null amount leaves the cell empty and never reaches the conversion.
    if (v.isNull()) return {};
    return currencyFromVariant(v).toPlainText().replace(u'.', u',');
}

} // namespace

// The document reference goes with every request; `ord02b` and `ord11` also get named values.
// `refusal` is not read here, so showing its message is up to the caller.
void apriDocumento(FormWindow& from, const Apertura& a)
{
    OpenRequest r;
    r.documento = RifDocumento{a.cod_tipo_doc, a.serie, a.anno, a.numero, false};
    WindowRegistry& windows = from.registry();
    switch (a.editore) {
    case Editore::Nessuno:
        return;
    case Editore::Bol04:
        windows.open(u"bol04"_s, r);
        return;
    case Editore::Fat02:
        windows.open(u"fat02"_s, r);
        return;
    case Editore::Ord02b:
        r.values = {{u"num_bolla_forn_sel"_s, a.num_bolla_forn_sel}, {u"data_seriale"_s, a.data}};
        windows.open(u"ord02b"_s, r);
        return;
    case Editore::Ord11: {
        r.values = {{u"anno_carico"_s, a.anno}, {u"num_carico"_s, a.numero}};
        // `ord11` is also given its key through `apri` once it is open. The cast yields null if no
        // window, or one of another class, came back, and the call is then skipped.
        if (auto* editor = qobject_cast<Ord11*>(windows.open(u"ord11"_s, r))) {
            Purchasing::Carichi::Carico c;
            c.codutente = from.session().cod_utente;
            c.anno = a.anno;
            c.numero = a.numero;
            c.cod_tipo_doc = a.cod_tipo_doc;
            editor->apri(c);
        }
        return;
    }
    }
}

void valoriGriglia(ListModel* model, const QList<Colonna>& columns)
{
    for (const Colonna& c : columns) {
        if (c.valore == Valore::Importo) model->setShownAs(c.alias, plainAmount);
        if (c.valore == Valore::Data) model->setShownAs(c.alias, shownAsDate());
    }
}

// Works by position, unlike `valoriGriglia`, so the columns must be in the order of the SELECT.
// The loop stops at the shorter of the two lists, and a model with no columns yet is left
// untouched.
void colonneGriglia(ListModel* model, QTableView* grid, const QList<Colonna>& columns)
{
    for (int c = 0; c < columns.size() && c < model->columnCount(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, columns[c].testa);
        if (columns[c].twips > 0) setListColumnWidth(grid, c, columns[c].twips);
    }
}

// Values come from the model and not from the view, so columns the grid hides are in the map too.
std::optional<QVariantMap> rigaCorrente(ListModel* model, QTableView* grid, const QList<Colonna>& columns)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= model->rowCount()) return std::nullopt;
    QVariantMap row;
    for (const Colonna& c : columns) row.insert(c.alias, cellOf(model, current.row(), c.alias));
    return row;
}

void mostraRicerca(FormWindow& from, const QString& name)
{
    WindowRegistry& windows = from.registry();
    // While all windows are closing, a list that closes must not bring its search window back.
    if (windows.closingAll()) return;
    if (FormWindow* search = windows.find(name)) {
        search->show();
        search->raise();
        search->activateWindow();
    } else if (windows.has(name)) {
        windows.open(name);
    }
}
