/*
 * Sets up three windows on the VAT codes and the document types, and gives other windows a way to
 * fetch a VAT code. ali01 and ali02 are general windows driven by a Config alone; Ali03 also puts
 * its maga field in order before each write and sets its column widths after the base prepare().
 * apriAliquote() sends the target box along as a HandBack, and the choice comes back only through
 * that callback.
 */
#include "tables/aliquote.h"

#include "tables/tipodoc.h"
#include "ui/picklist.h"
#include "ui/registry.h"

#include <QLineEdit>
#include <QSqlRecord>
#include <QSqlTableModel>

using namespace Qt::StringLiterals;

HandBack consegnaIva(QLineEdit* ivaw)
{
    // The lambda keeps a plain pointer to the box, so it may run only while the box exists. The
    // picked code replaces whatever the box held.
    return HandBack(ivaw, [ivaw](const Choice& c) { ivaw->setText(c.text(u"codali"_s)); });
}

void apriAliquote(WindowRegistry& registry, QLineEdit* ivaw)
{
    OpenRequest request;
    request.handBack = consegnaIva(ivaw);
    registry.open(u"ali02"_s, request);
}

namespace {

// Whatever the stored order of the fields: the code, the description and the
// printed heading get room, the switches a narrow column.
int typeColumnTwips(const QString& field)
{
    // The names are compared in lower case; Ali03::prepare() lowers them before the call.
    if (field == u"coddoc") return 1800;
    if (field == u"dscdoc") return 2800;
    if (field == u"testos") return 2000;
    return 500;
}

void normalise(QSqlRecord& record)
{
    const int i = record.indexOf(u"maga"_s);
    // A record without the field is left as it is.
    if (i < 0) return;
    record.setValue(i, Tables::normalizzaMaga(record.value(i)));
    // Only fields marked as generated go into the SQL. If the clerk edits just the description,
    // maga is not marked, and the value set above would be left out of the UPDATE.
    record.setGenerated(i, true);
}

PickListWindow::Config ali02Config()
{
    PickListWindow::Config c;
    c.name = u"ali02"_s;
    c.caption = u"Aliquote Iva"_s;
    c.table = u"aliquote"_s;
    c.columns = {{u"codali"_s, u"Codice"_s, 600, {}},
                 {u"dscaliquo"_s, u"Descrizione"_s, 2300, {}},
                 {u"perce"_s, u"Perc"_s, 500, {}}};
    c.keyField = u"codali"_s;   // the code box only leads on to the search box
    c.nameField = u"dscaliquo"_s;
    return c;
}

TableGridWindow::Config gridConfig(const QString& name, const QString& table, const QString& order,
                                   QList<int> widthsTwips, const QString& inUseMessage)
{
    TableGridWindow::Config c;
    c.name = name;
    c.table = table;
    c.orderBy = {order};
    c.widthsTwips = std::move(widthsTwips);
    c.inUseMessage = inUseMessage;
    return c;
}

TableGridWindow::Config ali01Config()
{
    // These widths go by position, 500 for the first stored field, 2800 for the second, so they
    // depend on the order of the table's fields, unlike those of ali03.
    TableGridWindow::Config c = gridConfig(u"ali01"_s, u"aliquote"_s, u"codali"_s, {500, 2800, 2000, 600, 700},
                                           u"ATTENZIONE !!! Questa Aliquota Iva non può essere eliminata perchè è "
                                           "usata in altri archivi ..."_s);
    c.caption = u"Aliquote Iva"_s;
    return c;
}

TableGridWindow::Config ali03Config()
{
    // Widths by field name once the grid knows the stored order (Ali03::prepare).
    TableGridWindow::Config c = gridConfig(u"ali03"_s, u"tipodoc"_s, u"coddoc"_s, {},
                                           u"ATTENZIONE !!! Questo Tipo Documento non può essere eliminato perchè è "
                                           "usato in altri archivi ..."_s);
    c.caption = u"Tabella Documenti Abilitati"_s;
    return c;
}

} // namespace

Ali03::Ali03(Session& session, WindowRegistry& registry) : TableGridWindow(session, registry, ali03Config())
{
    // Before a row is written, new or changed.
    connect(model(), &QSqlTableModel::beforeInsert, this, [](QSqlRecord& r) { normalise(r); });
    // Both signals pass the record by reference, so what normalise() changes is what gets written.
    // The row number of beforeUpdate is not needed.
    connect(model(), &QSqlTableModel::beforeUpdate, this, [](int, QSqlRecord& r) { normalise(r); });
}

void Ali03::prepare(const OpenRequest& request)
{
    // The base comes first: the widths set below then replace any it has set.
    TableGridWindow::prepare(request);
    const QSqlRecord fields = model()->record();
    for (int i = 0; i < fields.count(); ++i)
        setListColumnWidth(grid(), i, typeColumnTwips(fields.fieldName(i).toLower()));
}

void registerAliquoteWindows(WindowRegistry& registry)
{
    registry.add(u"ali01"_s, [](Session& s, WindowRegistry& r) { return new TableGridWindow(s, r, ali01Config()); });
    registry.add(u"ali02"_s, [](Session& s, WindowRegistry& r) { return new PickListWindow(s, r, ali02Config()); });
    registry.add(u"ali03"_s, [](Session& s, WindowRegistry& r) { return new Ali03(s, r); });
}
