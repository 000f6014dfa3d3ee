#pragma once
// One entry of a list a window offers (a combo of master rows, of years, of
// printers): the value it stands for and the text shown. Look-ups in the
// logic return these; the form kit fills a combo with them.

#include <QString>
#include <QVariant>

struct MasterItem {
    QVariant key;
    QString name;
};
