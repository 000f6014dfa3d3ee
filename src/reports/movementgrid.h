#pragma once
// What the movement lists (bol06 and its members) and the invoice list of the
// document search (fil03) share around their grids: the columns as the
// drill-down configures them, the current row, the document a row opens and
// the search window shown again when a list closes.

#include "reports/drilldown.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class FormWindow;
class ListModel;
class QTableView;

// Opens the document a list row chose in its editor (nothing for none).
void apriDocumento(FormWindow& from, const Reports::Movimenti::Apertura& a);
// A list grid's columns: headed as configured, their widths, and each value
// shown as the database gives it (a date, an amount in plain figures).
void colonneGriglia(ListModel* model, QTableView* grid, const QList<Reports::Movimenti::Colonna>& columns);
void valoriGriglia(ListModel* model, const QList<Reports::Movimenti::Colonna>& columns);
// The grid's current data row by the columns' aliases; nullopt when none.
std::optional<QVariantMap> rigaCorrente(ListModel* model, QTableView* grid, const QList<Reports::Movimenti::Colonna>& columns);
// Shows a search window again when its list closes: brought to the front
// when still open, opened afresh when closed, nothing while it is not there.
void mostraRicerca(FormWindow& from, const QString& name);
