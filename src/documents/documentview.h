#pragma once
// What the editors of the sales documents and of the returns share on
// screen: the grid columns of a line view by its names, and the totals
// panel's boxes filled by name.

#include "ui/linesmodel.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

class QWidget;

// The columns `names` of a line view, money, whole numbers and dates by
// their name; the first `widths.size()` at those widths (twips), the others
// at `otherWidth`. Locked against editing, but for the columns past
// `lockedColumns` (-1: every column locked).
LinesSpec vistaRighe(const QStringList& names, const QList<int>& widths, int otherWidth, int lockedColumns = -1);

// Each box of `window` named in `boxes` shows its text; names with no box are left.
void mostraCaselle(QWidget* window, const QVariantMap& boxes);
