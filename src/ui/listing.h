#pragma once
// What the lists and pick-lists share on screen: a read-only grid over a list
// query (db/listquery.h), its column widths, and the search box.

#include "db/listquery.h"

#include <QString>

class QAbstractItemModel;
class QLineEdit;
class QObject;
class QTableView;
class QWidget;

// Widths are given in twips, as the layouts name them.
int twipsToPixels(int twips);

// Keeps every column of the grid at least as wide as the widest value it
// shows in the grid's font, as rows come and go and values change (a code or
// a date is never cut); columns only widen. Once per grid is enough.
void fitColumns(QTableView* grid);
// A grid column `twips` wide, or as wide as its heading or its widest value
// when that would not show whole; the grid's columns then fit their values.
void setListColumnWidth(QTableView* grid, int column, int twips);

// A read-only grid of whole rows over `model`, with a narrow selector column;
// `filter` sees its keys.
QTableView* makeListGrid(QWidget* parent, const QString& name, int selectorTwips, QAbstractItemModel* model, QObject* filter);
// A search box that handles Enter itself (`filter` sees its keys).
QLineEdit* makeSearchBox(QWidget* parent, const QString& name, QObject* filter);
