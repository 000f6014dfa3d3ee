/*
 * Lists the email table in a grid and sets its send flags, one row at a time or all together. The
 * model is used for reading only: cambia() and tutti() write with their own UPDATE and then
 * select() again, so the grid shows what the database holds. prepare() loads the rows, arranges
 * the columns and keeps the opener's handBack, which the send button delivers after the list has
 * closed.
 */
#include "tables/ali05.h"

#include "db/query.h"
#include "db/transaction.h"
#include "session/session.h"
#include "ui/listing.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The shops by name; the same shop imported twice keeps its place.
class ShopsModel : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    // The id settles ties between equal names, so rows do not change places from one select() to
    // the next. It replaces the model's own clause, so a sort set on the model has no effect.
    QString orderByClause() const override { return u"ORDER BY libreria, id"_s; }
};

} // namespace

Ali05::Ali05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ali05"_s)
{
    setWindowTitle(u"Invio E-mail"_s);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    // Double-click is taken by the flag switch, so it must not open a cell editor as well.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Command4 = button("Command4", u"Tutti SI"_s);
    Command5 = button("Command5", u"Tutti NO"_s);
    Command3 = button("Command3", u"Invia"_s);
    Command1 = button("Command1", u"Uscita"_s);
    Command2 = button("Command2", u"Uscita"_s);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command4, Command5, Command3}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {Command1, Command2}) {
        b->setToolTip(u"Uscita programma"_s);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    // Follows session.dati() at once, so the window can be built only while a company database is
    // open.
    model_ = new ShopsModel(this, session.dati()->connection());
    model_->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // Reads the table's fields but no rows; those come with select() in prepare().
    model_->setTable(u"email"_s);
    DBGrid1->setModel(model_);

    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { cambia(i.row()); });
    connect(Command4, &QPushButton::clicked, this, [this] { tutti(u"SI"_s); });
    connect(Command5, &QPushButton::clicked, this, [this] { tutti(u"NO"_s); });
    // "Invia" mails the shops the title card of the editor that opened the
    // list; opened from the menu it only closes.
    connect(Command3, &QPushButton::clicked, this, [this] {
        // A copy held by the slot, so that deliver() after close() does not lean on the window's
        // own member.
        const HandBack invia = invia_;
        close();
        invia.deliver(Choice({{u"invia"_s, true}}));
    });
    for (QPushButton* b : {Command1, Command2}) connect(b, &QPushButton::clicked, this, &QWidget::close);
}

void Ali05::prepare(const OpenRequest& request)
{
    invia_ = request.handBack;
    // On failure the column work below is skipped.
    if (!model_->select()) {
        mostra_msg(u"ATTENZIONE !!! Archivio email non leggibile.\n%1"_s.arg(told(DbError::of(model_->lastError()))), Msg::Critical);
        return;
    }
    const QSqlRecord fields = model_->record();
    // libreria, email, invia in this order, whatever the table's own order.
    DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(fields.indexOf(u"libreria"_s)), 0);
    // moveSection() counts places on the screen while indexOf() gives the field's own number,
    // hence visualIndex() in between. libreria goes to place 0 first; moving email to place 1
    // afterwards leaves it there. At a later opening both moves find the columns in place and
    // change nothing.
    DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(fields.indexOf(u"email"_s)), 1);
    setListColumnWidth(DBGrid1, fields.indexOf(u"libreria"_s), 3600);
    setListColumnWidth(DBGrid1, fields.indexOf(u"email"_s), 4900);
    DBGrid1->setColumnHidden(fields.indexOf(u"id"_s), true);
}

void Ali05::cambia(int row)
{
    // An index that points at no cell has row -1 and ends here.
    if (row < 0 || row >= model_->rowCount()) return;
    // The row by its identity: a shop listed twice switches once.
    const QSqlRecord shop = model_->record(row);
    const QVariant id = shop.value(u"id"_s);
    try {
        // Only an exact "SI" turns into "NO"; an empty or NULL flag becomes "SI" like any other
        // value.
        run(*session().dati(), u"UPDATE email SET invia = :i WHERE id = :id"_s,
            {{u"i"_s, shop.value(u"invia"_s).toString() == u"SI" ? u"NO"_s : u"SI"_s}, {u"id"_s, id}});
    } catch (const DbError& e) {
        mostra_msg(u"ATTENZIONE !!! Riga non aggiornata.\n%1"_s.arg(told(e)), Msg::Critical);
    }
    // Runs after a failed update too, so the grid goes back to the stored flags. Reloading loses
    // the selection, and the row may have moved, so the loop below finds it again by id and not by
    // its old number.
    model_->select();
    const int idColumn = model_->record().indexOf(u"id"_s);
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->data(model_->index(r, idColumn)) == id) DBGrid1->selectRow(r);
}

void Ali05::tutti(const QString& invia)
{
    if (model_->rowCount() == 0) return;
    attempt(
        [&] {
            Database& db = *session().dati();
            Transaction tx(db);
            // With no WHERE the statement reaches every row of the table, including any the grid
            // has not loaded yet.
            run(db, u"UPDATE email SET invia = :i"_s, {{u"i"_s, invia}});
            tx.commit();
        },
        Msg::Critical);
    model_->select();
}
