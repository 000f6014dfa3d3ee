/*
 * Prepares and clears the state that the window tests on titles share, on top of the database,
 * session, scripted messages and window registry held by WindowFixture. A derived test calls
 * startUp() once, then reset() before and tearDown() after each test; the database lives through
 * the run, while the rows and the registry are made anew. The helpers write straight into the
 * tables, so their rows must be there before a window opens if it is to load them. Windows are
 * opened and found through registry_, and a pointer to one is good until that window closes and
 * its deferred deletion runs.
 */
#pragma once
// What the tests of the title editor's movements start from: one company
// database with two companies, the titles kCode and kOther, the inventory
// counters of 2026 at 5 and the "VARINVE" type, a fresh set of the system's
// windows for each test, and helpers that write sales, orders and selections.

#include "app/schema.h"
#include "app/setup.h"
#include "app/windows.h"
#include "common/counters.h"
#include "core/messages.h"
#include "db/transaction.h"
#include "purchasing/orders.h"
#include "titles/art03b.h"
#include "titles/stockvariation.h"
#include "titles/titlemovements.h"
#include "titles/titlerecord.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "windowfixture.h"

using namespace Qt::StringLiterals;

namespace Moves {

const QString kCode = u"9788804668237"_s;
const QString kOther = u"9788817106405"_s;

// Stands for a window a later part of the system brings.
class Recorder : public FormWindow {
public:
    Recorder(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name)
    {
        // The window is the parent of the grid and the grid that of the model, since setModel()
        // takes no ownership. Six empty rows give a caller the row indexes 0 to 5.
        grid = new QTableView(this);
        grid->setObjectName(u"flex1"_s);
        auto* m = new QStandardItemModel(6, 1, grid);
        grid->setModel(m);
    }
    // Loads nothing: it keeps the latest request, overwriting the one before, so that a test can
    // compare what was handed over.
    void prepare(const OpenRequest& request) override
    {
        last = request;
        ++opened;
    }
    OpenRequest last;
    int opened = 0;
    QTableView* grid;
};

// The decimal separator is the comma, as in "12,5". The text must parse, because the result is
// unwrapped at once.
inline QVariant money(const char* text)
{
    return QVariant::fromValue(Currency::parse(QString::fromLatin1(text)).value());
}

} // namespace Moves

using namespace Moves;

class MovesFixture : protected WindowFixture {
protected:
    // Today is fixed at 15 April 2026, which makes month 4 the current one for the sales figures
    // of the titles below.
    MovesFixture() : WindowFixture(QDate(2026, 4, 15)) {}

    // False when the engine of the run is not here (skipReason()).
    bool startUp()
    {
        if (!start(App::companySchema(), nullptr)) return false;
        Database& db = inst_->db();
        App::seedCompanyDatabase(db, 1, u"ALFA"_s);
        App::seedCompanyDatabase(db, 2, u"BETA"_s);
        session_->cod_utente = 1;
        return true;
    }

    void reset()
    {
        Database& db = inst_->db();
        // A table name cannot be a bound value, hence the joining of strings.
        for (const char* table : {"invte", "invmo", "selart", "venmo", "fatmo", "ordinif", "ordini", "testao", "prenotazioni"})
            run(db, u"DELETE FROM "_s + QString::fromLatin1(table));
        // ABBUONO is spared because nothing here would write it again.
        run(db, u"DELETE FROM articoli WHERE codart <> 'ABBUONO'"_s);
        run(db, u"DELETE FROM numeri"_s);
        run(db, u"DELETE FROM tipodoc WHERE coddoc = 'VARINVE'"_s);
        insertRow(db, u"tipodoc"_s, {{u"coddoc"_s, u"VARINVE"_s}, {u"numeratore"_s, u"IV"_s}, {u"maga"_s, u"NO"_s}});
        for (qint16 company : {qint16(1), qint16(2)}) NumberCounters::documents(db).createYear(company, 2026);
        // This updates rows that exist, so it must follow createYear(). It names no company, and
        // counter() then starts at 5 for both.
        run(db, u"UPDATE numeri SET ultnum = 5 WHERE tipo = 'IV'"_s);
        addTitle(kCode);
        addTitle(kOther, {{u"desart"_s, u"IL NOME DELLA ROSA"_s}});
        // The session outlives the single test, and tests change these two settings, so they are
        // put back here.
        session_->anno_contabile = 2026;
        session_->settings.tipo_statistica = u"V"_s;
        msgs_.shown.clear();
        msgs_.answers.clear();
        registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
        registerAllWindows(*registry_);
    }

    void tearDown()
    {
        if (registry_) registry_->closeAll();
        // Windows hold a reference to the registry. Their deferred deletions are therefore
        // delivered while it still exists, and it goes last.
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registry_.reset();
    }

    void addTitle(const QString& code, const QVariantMap& fields = {})
    {
        // A title as already counted this month: "H" with a date in April 2026 keeps the opening
        // of an editor from recounting its sales. The stored cost of 8,40 differs from the 8,75
        // that 12,50 less 30 % gives, so a test can tell a kept cost from a worked-out one.
        QVariantMap row{{u"codart"_s, code}, {u"desart"_s, u"I PROMESSI SPOSI"_s}, {u"autore"_s, u"MANZONI"_s},
                        {u"editore"_s, u"MONDADORI"_s}, {u"distrib"_s, u"MESSAGGERIE"_s}, {u"umart"_s, u"PZ"_s},
                        {u"ivart"_s, u"51"_s}, {u"prezzo"_s, money("12,5")}, {u"costo"_s, money("8,4")},
                        {u"przpub"_s, money("12,5")}, {u"sconto"_s, 0.0}, {u"cosmp"_s, money("8,4")},
                        {u"sco1"_s, 30.0}, {u"sco2"_s, 0.0}, {u"sco3"_s, 0.0}, {u"qinv"_s, 10}, {u"qgia"_s, 7}, {u"usato"_s, 3}, {u"qtario"_s, 0},
                        {u"tipges"_s, u"H"_s}, {u"datval"_s, QDate(2026, 4, 1)}};
        // A different figure for each month, q1 = 10 up to q12 = 120, shows at once which month a
        // box or column holds.
        for (int m = 1; m <= 12; ++m) row.insert(u"q%1"_s.arg(m), m * 10);
        row.insert(u"qp"_s, 4);
        // The caller's fields come last and replace the defaults of the same name.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
        insertRow(inst_->db(), u"articoli"_s, row);
    }

    void sale(const QString& table, int year, int number, const QVariant& date, int quantity, const QString& code = kCode)
    {
        // The line number runs on through the whole test program, so two lines of one document do
        // not collide.
        static int bns = 0;
        QVariantMap row{{u"codute"_s, 1}, {u"bannoc"_s, year}, {u"bnumer"_s, number}, {u"bns"_s, ++bns},
                        {u"articoli"_s, code}, {u"quantita"_s, quantity}, {u"bdator"_s, date},
                        {u"prezzo"_s, money("12,5")}};
        if (table == u"fatmo") row.insert(u"codtipdoc"_s, u"FA"_s);
        else row.insert(u"przsco"_s, money("11"));
        insertRow(inst_->db(), table, row);
    }

    // Adds a line to order 3 of 2026, writing the header at the company's first call. A later call
    // with another fl1ts leaves that header as it is, and an empty code writes the header alone.
    void order(qint16 company, const QString& fl1ts, const QString& code, int quantity)
    {
        Database& db = inst_->db();
        if (!value(u"SELECT 1 FROM testao WHERE codutente = :u AND anno = 2026 AND numero = 3"_s, {{u"u"_s, company}}).isValid())
            insertRow(db, u"testao"_s, {{u"codutente"_s, company}, {u"anno"_s, 2026}, {u"numero"_s, 3},
                                        {u"tipodoc"_s, u"ORDFOR"_s}, {u"fl1ts"_s, fl1ts}, {u"codfor"_s, 4}});
        if (code.isEmpty()) return;
        // Lines are numbered from the count of those present: the first gets 1, the second 2.
        const int bns = value(u"SELECT COUNT(*) FROM ordini WHERE codutente = :u"_s, {{u"u"_s, company}}).toInt() + 1;
        insertRow(db, u"ordini"_s, {{u"codutente"_s, company}, {u"bannoc"_s, 2026}, {u"bnumer"_s, 3}, {u"bns"_s, bns},
                                    {u"articoli"_s, code}, {u"quantita"_s, double(quantity)}, {u"quanci"_s, double(quantity)},
                                    {u"collic"_s, double(quantity)}, {u"bflag1"_s, u"O"_s}, {u"tipmov"_s, u"AR"_s}});
    }


    // Gives null when what opens is not an Art03b. The code is put into a copy of base, replacing
    // a cod_articolo already there.
    Art03b* open(const QString& code, const OpenRequest& base = OpenRequest())
    {
        OpenRequest r = base;
        r.values.insert(u"cod_articolo"_s, code);
        return dynamic_cast<Art03b*>(registry_->open(u"art03b"_s, r));
    }
    // The editor after it closed itself and opened again.
    Art03b* reopened()
    {
        // The closed editor's deletion is delivered before the name is looked up, so pointers to
        // the earlier editor are dead after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return dynamic_cast<Art03b*>(registry_->find(u"art03b"_s));
    }
    // The column name becomes part of the SQL text, while value and code are bound. An open window
    // does not learn of the change.
    void set(const QString& column, const QVariant& value, const QString& code = kCode)
    {
        run(inst_->db(), u"UPDATE articoli SET %1 = :v WHERE codart = :c"_s.arg(column), {{u"v"_s, value}, {u"c"_s, code}});
    }
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    qint32 counter(qint16 company = 1)
    {
        // -1 means that the company has no such counter for 2026, which differs from a counter
        // standing at 0.
        return NumberCounters::documents(inst_->db()).last(CounterKey{company, u"IV"_s, 2026}).value_or(-1);
    }
    Recorder* recorder(const QString& name)
    {
        Recorder* out = nullptr;
        registry_->add(name, [&out, name](Session& s, WindowRegistry& r) { return out = new Recorder(s, r, name); });
        return dynamic_cast<Recorder*>(registry_->open(name));
    }
};
