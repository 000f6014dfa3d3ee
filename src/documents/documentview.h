#pragma once
// What the editors of the sales documents and of the returns share on
// screen: the grid columns of a line view by its names, the totals panel
// and its boxes filled by name.

#include "documents/fattura.h"
#include "ui/linesmodel.h"

#include <QList>
#include <array>
#include <QStringList>
#include <QVariantMap>

class QLineEdit;
class QWidget;

// The columns `names` of a line view, money, whole numbers and dates by
// their name; the first `widths.size()` at those widths (twips), the others
// at `otherWidth`. Locked against editing, but for the columns past
// `lockedColumns` (-1: every column locked).
LinesSpec vistaRighe(const QStringList& names, const QList<int>& widths, int otherWidth, int lockedColumns = -1);

// Each box of `window` named in `boxes` shows its text; names with no box are left.
void mostraCaselle(QWidget* window, const QVariantMap& boxes);

// The totals panel: five VAT rows (code, description, taxable, VAT) and the sums.
struct PannelloTotali {
    std::array<QLineEdit*, 5> ivaw{}, divaw{}, impow{}, impsw{};
    QLineEdit *timplw = nullptr, *tsconw = nullptr, *timpw = nullptr, *tivaw = nullptr, *totalew = nullptr,
              *totscw = nullptr, *quantiw = nullptr, *spesew = nullptr, *bolliw = nullptr;
};
// The panel made in `parent`, its boxes in `p`; with `virgola` a "." typed
// in the stamp duty becomes ",".
QWidget* pannelloTotali(QWidget* parent, PannelloTotali& p, bool virgola);

// The line row's boxes, read into a line to save.
struct CaselleRiga {
    QLineEdit *descrw = nullptr, *quanw = nullptr, *prezzow = nullptr, *scow = nullptr, *Ivaw = nullptr,
              *umw = nullptr, *Statow = nullptr;
};
Documents::Fatture::Riga leggiRiga(const CaselleRiga& c, qint32 riga_sel, qint64 riga_id, const QString& tipo_riga,
                                   const QString& cod_articolo, const QString& cod_ean);
