#include "documents/documentview.h"

#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

LinesSpec vistaRighe(const QStringList& names, const QList<int>& widths, int otherWidth, int lockedColumns)
{
    static const QStringList money{u"Prezzo"_s, u"PrezzoP"_s, u"Totale"_s, u"costof"_s, u"cosmp"_s};
    static const QStringList whole{u"Ns"_s,    u"Quantita"_s, u"anno"_s,  u"numero"_s, u"codute"_s,
                                   u"colli"_s, u"commesso"_s, u"numbo"_s, u"annobo"_s, u"bnsbo"_s};
    LinesSpec spec;
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        LineColumn c;
        c.column = n;
        c.heading = n;
        c.kind = money.contains(n) ? LineColumn::Money
                 : n == u"bdator"  ? LineColumn::Date
                 : whole.contains(n) ? LineColumn::Whole
                                     : LineColumn::Text;
        if (c.kind == LineColumn::Money) c.pattern = u"#,###,##0.00##"_s;
        c.editable = lockedColumns >= 0 && i >= lockedColumns;
        c.widthTwips = i < widths.size() ? widths[i] : otherWidth;
        spec.columns.append(c);
    }
    return spec;
}

void mostraCaselle(QWidget* window, const QVariantMap& boxes)
{
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        if (auto* b = window->findChild<QLineEdit*>(it.key())) b->setText(it.value().toString());
}
