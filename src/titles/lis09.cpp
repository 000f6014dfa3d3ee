/*
 * Sets up the shared pick-list window on the table `listini` and overrides what must differ from
 * it. The constructor gives the base a finished Config; opened() then puts the caller's code in
 * the box and lists from it. nameChanged() and eventFilter() keep the description box from
 * searching or steering the window.
 */
#include "titles/lis09.h"

#include "core/fixedtext.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

Lis09::Lis09(Session& session, WindowRegistry& registry)
    : PickListWindow(session, registry, [] {
          Config c;
          c.name = u"lis09"_s;
          c.caption = u"Gestione  Articolo"_s;
          c.table = u"listini"_s;
          c.columns = {{u"codlis"_s, u"Codice"_s, 500, {}}, {u"dsclistino"_s, u"Descrizione"_s, 4500, {}}};
          c.codeField = u"codlis"_s;
          c.numericCode = false;
          c.nameField = u"dsclistino"_s;
          c.codeLabel = u"Codice"_s;
          c.nameLabel = u"Descrizione "_s;
          c.codeBoxName = u"codlisw"_s;
          c.nameBoxName = u"deslisw"_s;
          c.gridName = u"flex1"_s;
          c.selectorTwips = 200;
          c.pickOnDoubleClick = false;
          c.startByName = false;
          return c;
      }())
{
}

void Lis09::opened(const OpenRequest& request)
{
    // A code handed over blank-padded would stand before what is typed.
    const QString code = rightTrimmed(request.values.value(u"cod_listino"_s).toString());
    codlisw()->setText(code);
    // setText() with the text already in the box signals no change, so an empty code on an empty
    // box would list nothing by itself; the list is asked for outright.
    showList(byCode(code));
}

void Lis09::nameChanged(const QString&)
{
    // The description box does not search.
}

bool Lis09::eventFilter(QObject* watched, QEvent* event)
{
    // In the description box Enter, Esc and the arrows do nothing.
    if (watched == deslisw() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Up
            || key == Qt::Key_Down)
            return true;
    }
    return PickListWindow::eventFilter(watched, event);
}
