#pragma once
// The entry manners every window shares, installed once for the application:
//  - the field that has the focus is yellow, read-only fields light grey, a
//    combo holding a valid choice light green (markValid);
//  - Enter in a field moves to the next field, unless the field handles Enter
//    itself (setOwnEnter) or a filter the window put on the field takes the
//    key (a code box that looks its code up);
//  - in a price or quantity field (setDecimal) a typed "." becomes ",".

#include <QList>
#include <QObject>

class QApplication;
class QWidget;

namespace EntryManners {

void install(QApplication& app);

// The field handles Enter itself (its returnPressed or key handler runs).
void setOwnEnter(QWidget* field, bool own = true);
// A price or quantity field: "." typed becomes ",".
void setDecimal(QWidget* field, bool decimal = true);
// A combo showing a valid choice turns light green.
void markValid(QWidget* combo, bool valid);
// Up and Down in a field of `order` move the focus to the field before or
// after it (the ends stay put); returns whether the key was taken.
bool stepWithArrows(const QList<QWidget*>& order, QObject* field, int key);

} // namespace EntryManners
