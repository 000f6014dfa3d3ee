/*
 * Lists the companies of the data database and makes the chosen one current for the rest of the
 * program. The search boxes all go through ricerca(), which stores condition, value and order in
 * listing_, and elenca() turns these into the query shown in the grid. The choice is kept in the
 * session, not in the window: scegli() writes code and name there, and a code of 0 means that no
 * company is chosen. Viewing and deleting test that code first, and the editor ute07 is opened
 * with only a flag for a new company.
 */
#include "shell/ute08.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "db/query.h"
#include "db/schema.h"
#include "shell/companies.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/shellwidgets.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQueryModel>
#include <QVBoxLayout>

namespace {

const QString kNoUtente = QStringLiteral("ATTENZIONE !!!. Selezionare prima un Utente ...");
const QString kNoCliente = QStringLiteral("ATTENZIONE !!!. Selezionare prima un Cliente ...");

// Widths are in twips, 1440 to the inch: at 96 dots per inch 600 twips make 40 pixels.
struct GridColumn {
    const char* heading;
    int twips;
};
// The order must match the SELECT in elenca(), because headings and widths are assigned by
// position.
const GridColumn kColumns[] = {{"Codice", 600},    {"Descrizione", 3300}, {"Indirizzo", 3300},
                               {"P_Iva", 1400},    {"Anno_Maga", 1400},   {"Anno_Cont", 1400}};

} // namespace

Ute08::Ute08(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("ute08"))
{
    setWindowTitle(QStringLiteral("Gestione Utenti"));
    auto box = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ricw = box("ricw");
    pivaw = box("pivaw");
    indw = box("indw");
    codw = box("codw");
    deslisw = box("deslisw");
    deslisw->setReadOnly(true);
    deslisw->setText(QStringLiteral("           T U T T I "));
    flex1 = new QTableView(this);
    flex1->setObjectName(QStringLiteral("flex1"));
    flex1->setSelectionBehavior(QAbstractItemView::SelectRows);
    flex1->setSelectionMode(QAbstractItemView::SingleSelection);
    flex1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flex1->verticalHeader()->setFixedWidth(twipsToPixels(300));
    flex1->verticalHeader()->setDefaultSectionSize(20);
    // The filter catches Enter on the grid and on Command4, and focus entering the search boxes.
    flex1->installEventFilter(this);
    model_ = new QSqlQueryModel(this);
    flex1->setModel(model_);
    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Command4 = button(QStringLiteral("Visualizza/Modifica"), "Command4");
    command2 = button(QStringLiteral("Nuovo"), "command2(1)");
    Command5 = button(QStringLiteral("Sedi di consegna"), "Command5");
    Command6 = button(QStringLiteral("Elimina"), "Command6");
    Command6->setToolTip(QStringLiteral("Elimina Articolo"));
    Cmdesc = button(QStringLiteral("Uscita"), "Cmdesc(0)");
    Command4->installEventFilter(this);
    for (QLineEdit* b : {ricw, pivaw, indw, codw}) b->installEventFilter(this);

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("Ricerca alfabetica"), this), 0, 0);
    search->addWidget(ricw, 1, 0);
    search->addWidget(new QLabel(QStringLiteral("Ricerca per Partita Iva"), this), 0, 1);
    search->addWidget(pivaw, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("Ricerca per indirizzo"), this), 0, 2);
    search->addWidget(indw, 1, 2);
    search->addWidget(new QLabel(QStringLiteral("Per Codice"), this), 0, 3);
    search->addWidget(codw, 1, 3);
    search->addWidget(deslisw, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command4, command2, Command5, Command6}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Cmdesc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(new QLabel(QStringLiteral("   Società selezionate "), this));
    layout->addWidget(flex1, 1);
    layout->addLayout(buttons);
    setTabOrder(ricw, pivaw);
    setTabOrder(pivaw, indw);
    setTabOrder(indw, codw);
    // Command4 follows the code box directly, so Tab skips the read-only box and the grid, which
    // were created between them.
    setTabOrder(codw, Command4);
    resize(980, 520);

    // textEdited is emitted for the user's typing only, so text set by the program does not start
    // a search.
    connect(ricw, &QLineEdit::textEdited, this,
            [this](const QString& t) { ricerca(ricw, QStringLiteral("dscutente"), t); });
    connect(pivaw, &QLineEdit::textEdited, this, [this](const QString& t) { ricerca(pivaw, QStringLiteral("piva"), t); });
    connect(indw, &QLineEdit::textEdited, this,
            [this](const QString& t) { ricerca(indw, QStringLiteral("indirizzo"), t); });
    // The number taken from the text is passed instead of the text itself, which makes ricerca()
    // compare the code as a number.
    connect(codw, &QLineEdit::textEdited, this,
            [this](const QString& t) { ricerca(codw, QStringLiteral("codutente"), leadingNumber(t)); });
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { scegli(i.row()); });
    // The row is chosen again before opening, because the editor works on the company held in the
    // session.
    connect(flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        scegli(i.row());
        apriEditore(false);
    });
    connect(Command4, &QPushButton::clicked, this, &Ute08::visualizza);
    connect(command2, &QPushButton::clicked, this, &Ute08::nuovo);
    connect(Command5, &QPushButton::clicked, this, &Ute08::sedi);
    connect(Command6, &QPushButton::clicked, this, &Ute08::elimina);
    connect(Cmdesc, &QPushButton::clicked, this, &QWidget::close);
}

void Ute08::prepare(const OpenRequest& request)
{
    // If the request carries no customer the value becomes 0, which sedi() refuses.
    cod_cliente_ = request.values.value(QStringLiteral("cod_cliente")).toInt();
    elenca();
}

// Runs the query described by listing_. Without an open data database it does nothing, and if the
// query fails headings and widths are left alone.
void Ute08::elenca()
{
    if (!session().dati()) return;
    QString sql = QStringLiteral("SELECT codutente AS codice, dscutente AS descrizione, indirizzo, piva AS p_iva, "
                                 "annoc AS anno_maga, annok AS anno_cont FROM utenti");
    if (!listing_.condition.isEmpty()) sql += QStringLiteral(" WHERE ") + listing_.condition;
    sql += QStringLiteral(" ORDER BY ") + listing_.order;
    const bool read = attempt([&] {
        Query q(*session().dati(), sql, false);
        // The placeholder exists only when there is a condition, so the value is bound only then.
        if (!listing_.condition.isEmpty()) q.bind(QStringLiteral("v"), listing_.value);
        q.exec();
        model_->setQuery(q.release());
    });
    if (!read) return;
    // Headings can be set only on columns that exist, so this has to follow setQuery().
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, QString::fromLatin1(kColumns[i].heading));
        setListColumnWidth(flex1, i, kColumns[i].twips);
    }
}

// The search positions the list instead of filtering on a match: typing M in the name box shows
// the names from M onwards, sorted by name, so the nearest one comes first.
void Ute08::ricerca(QLineEdit* box, const QString& column, const QVariant& value)
{
    // A new search forgets the company chosen until a row is clicked again.
    session().cod_utente = 0;
    for (QLineEdit* b : {ricw, pivaw, indw, codw}) clearField(b);
    paintField(box, Qt::yellow);
    // Names and addresses whatever their case; the code as a number.
    const bool text = value.typeId() == QMetaType::QString;
    listing_.condition = text ? caseless(column) + QStringLiteral(" >= ") + caseless(QStringLiteral(":v"))
                              : column + QStringLiteral(" >= :v");
    listing_.value = value;
    listing_.order = text ? caseless(column) : column;
    elenca();
}

// The model may load rows in batches, so the rest is fetched first; otherwise the count would
// cover only the rows loaded so far.
int Ute08::rowCount() const
{
    while (model_->canFetchMore()) model_->fetchMore();
    return model_->rowCount();
}

// A row outside the list is ignored and the current company stays as it was. Columns 0 and 1 are
// code and name, as ordered in the SELECT.
void Ute08::scegli(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    session().cod_utente = qint16(model_->data(model_->index(row, 0)).toInt());
    session().des_utente = model_->data(model_->index(row, 1)).toString();
}

// Every way into the editor passes through this check of the user's rights, so visualizza() needs
// none of its own.
void Ute08::apriEditore(bool nuova)
{
    if (!abilitatoUtenti(*this)) return;
    OpenRequest request;
    request.values.insert(QStringLiteral("nuova"), nuova);
    registry().open(QStringLiteral("ute07"), request);
}

void Ute08::visualizza()
{
    if (session().cod_utente == 0) {
        mostra_msg(kNoUtente, Msg::Critical);
        return;
    }
    apriEditore(false);
}

void Ute08::nuovo()
{
    // The rights are checked before a code is requested, so a refused user keeps the company
    // already chosen.
    if (!session().dati() || !abilitatoUtenti(*this)) return;
    // The next code becomes the current one. If the call throws, the assignment does not take
    // place and the editor is not opened.
    if (!attempt([&] { session().cod_utente = Shell::nextCompanyCode(*session().dati()); })) return;
    apriEditore(true);
}

// Uses the customer received by prepare(), not the row chosen in the grid.
void Ute08::sedi()
{
    if (cod_cliente_ == 0) {
        mostra_msg(kNoCliente, Msg::Critical);
        return;
    }
    OpenRequest request;
    request.values.insert(QStringLiteral("cod_cliente"), cod_cliente_);
    registry().open(QStringLiteral("sed02"), request);
}

// The checks run from the cheapest to the question, whose default button is the second, so that
// pressing Enter by habit does not delete.
void Ute08::elimina()
{
    Session& s = session();
    if (!s.dati() || !abilitatoUtenti(*this)) return;
    if (s.cod_utente == 0) {
        mostra_msg(kNoUtente, Msg::Critical);
        return;
    }
    if (mostra_msg(QStringLiteral("Sei sicuro di voler cancellare questo Utente ..."), Msg::YesNo | Msg::DefaultButton2)
        != Msg::AnswerYes)
        return;
    Shell::CompanyDeletion done;
    const bool deleted = attempt([&] {
        // Opened inside attempt(), so if the client database cannot be opened deleteCompany() is
        // never reached.
        auto client = Database::open(s.percorso_client);
        done = Shell::deleteCompany(*s.dati(), s.schema, *client, s.cod_utente);
    });
    if (!deleted) return;
    // A company in use or not found stays selected; only the two deleted outcomes clear the
    // session and list again, with the same search.
    switch (done.outcome) {
    case Shell::CompanyDeletion::InUse:
        mostra_msg(QStringLiteral("Questo Utente non può essere eliminato perchè ha dei dati registrati in archivio "
                                  "(tabella %1) ...")
                       .arg(done.table),
                   Msg::Critical);
        return;
    case Shell::CompanyDeletion::NotFound:
        mostra_msg(QStringLiteral("Questo Utente non può essere eliminato perchè non è presente in archivio ..."),
                   Msg::Critical);
        return;
    case Shell::CompanyDeletion::Deleted:
    case Shell::CompanyDeletion::LoginDeleted:
        // A deleted company is nobody's current company any more.
        s.cod_utente = 0;
        s.des_utente.clear();
        elenca();
        return;
    }
}

bool Ute08::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The search box in use is the yellow one.
        if (auto* b = qobject_cast<QLineEdit*>(watched); b && b != deslisw) {
            for (QLineEdit* other : {ricw, pivaw, indw, codw}) clearField(other);
            paintField(b, Qt::yellow);
        }
        // Returning false lets the widget handle the focus event as usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress) return FormWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (watched == flex1) {
        // The arrow keys move the current row without a click, so the session may still hold
        // another company; the row is therefore chosen here before opening.
        const QModelIndex current = flex1->currentIndex();
        if (!current.isValid()) {
            mostra_msg(kNoCliente, Msg::Critical);
            return true;
        }
        scegli(current.row());
        apriEditore(false);
        return true;
    }
    if (watched == Command4) {
        if (session().cod_utente == 0) {
            mostra_msg(kNoCliente, Msg::Critical);
            return true;
        }
        // Checked before close(), otherwise a refused user would lose the list and get no editor.
        // Unlike a click on the button, Enter closes this window.
        if (!abilitatoUtenti(*this)) return true;
        close();
        apriEditore(false);
        return true;
    }
    return false;
}
