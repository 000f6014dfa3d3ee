/*
 * Offers a list of customers, found by code or by name, and the delivery sites of one of them,
 * then hands the pick back through the base window. current_ follows the typed code or the chosen
 * row, while sitesOf_ holds the customer whose sites are on the second tab. A choice is read from
 * the database by its code in choiceOf(), not taken from the grid's cells. Editing and creating go
 * to the customer editor through the window registry, each with its own hand-back.
 */
#include "parties/cli04.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "parties/customer.h"
#include "parties/customerarchive.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kSospeso = u" Il cliente selezionato è SOSPESO. Selezionare altro cliente."_s;
const QString kSelezionare = u"ATTENZIONE !!!. Selezionare prima un Cliente ..."_s;

// The columns of the opening list; a search by code or by name drops the telephone.
QList<PickListWindow::Column> customerColumns(bool withPhone)
{
    QList<PickListWindow::Column> c{{u"codcliente"_s, u"Codice"_s, 1000, {}},
                                    {u"dsccliente"_s, u"Descrizione"_s, 3500, {}},
                                    {u"indirizzo"_s, u"indirizzo"_s, 2500, {}}};
    if (withPhone) c.append({u"telefono1"_s, u"Telefono"_s, 1500, {}});
    // This column takes the 1500 that the telephone gives up, so both forms of the list are 8500
    // wide: 1000 + 3500 + 2500 + 1500.
    c.append({u"cap"_s, u"cap"_s, withPhone ? 0 : 1500, {}});
    c.append({{u"citta"_s, u"citta"_s, 0, {}},
              {u"provincia"_s, u"provincia"_s, 0, {}},
              {u"codlis"_s, u"Listino"_s, 0, {}},
              // The discount is stored in ten-thousandths; the list shows the percentage.
              {u"sconto"_s, u"sconto"_s, 0, u"CAST(sconto AS DOUBLE PRECISION) / 10000"_s},
              {u"unica"_s, u"unica"_s, 0, {}},
              {u"stato"_s, u"stato"_s, 0, {}}});
    return c;
}

PickListWindow::Config cli04Config()
{
    PickListWindow::Config c;
    c.name = u"cli04"_s;
    c.caption = u"Gestione Clienti"_s;
    c.table = u"clienti"_s;
    c.columns = customerColumns(true);
    c.codeField = u"codcliente"_s;
    c.typedCodeValue = u"cod_cliente"_s;
    c.nameField = u"dsccliente"_s;
    c.codeLabel = u"Codice"_s;
    c.nameLabel = u"Descrizione "_s;
    c.codeBoxName = u"codcliw"_s;
    c.nameBoxName = u"descliw"_s;
    c.gridName = u"flex1"_s;
    c.selectorTwips = 300;
    c.closeWhenRefused = true;
    c.nameContainsOnEnter = true;
    // The order matters: the constructor builds the sites on page 1 and opened() goes to page 0.
    c.tabs = {u"Clienti"_s, u"Sedi"_s, u"......"_s};
    return c;
}

// The box shows what listSites() writes. Without focus, neither Tab nor a click puts the cursor in
// it.
QLineEdit* shownBox(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

Cli04::Cli04(Session& session, WindowRegistry& registry) : PickListWindow(session, registry, cli04Config())
{
    // These three are the base window's own widgets under this form's names, not new ones.
    codcliw = codeBox();
    descliw = nameBox();
    flex1 = grid();
    Command4 = addButton(u"Command4"_s, u"Visualizza/Modifica"_s, u"Codici a Barre"_s);
    Command2 = addButton(u"Command2"_s, u"Nuovo"_s);
    Cmdesc = addButton(u"Cmdesc"_s, u"Uscita"_s, u"Uscita programma"_s);

    QWidget* page = tabPage(1);
    codcw = shownBox(page, u"codcw"_s);
    descli2w = shownBox(page, u"descli2w"_s);
    sites_ = new ListModel(this);
    flex2 = makeListGrid(page, u"flex2"_s, 300, sites_, this);
    auto* form = new QGridLayout(page);
    auto* label3 = new QLabel(u"Codice Cliente"_s, page);
    label3->setObjectName(u"Label3"_s);
    auto* label4 = new QLabel(u"Descrizione "_s, page);
    label4->setObjectName(u"Label4"_s);
    form->addWidget(label3, 0, 0);
    form->addWidget(codcw, 0, 1);
    form->addWidget(label4, 1, 0);
    form->addWidget(descli2w, 1, 1);
    form->addWidget(flex2, 2, 0, 1, 2);
    form->setColumnStretch(1, 1);
    resize(900, 520);

    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { makeCurrent(i.row()); });
    // tabBarClicked also comes for a click on the tab already in front and not from
    // setCurrentIndex() in opened(), so the sites are read again on a click but not on opening.
    connect(tabs(), &QTabWidget::tabBarClicked, this, [this] { listSites(); });
    connect(Command4, &QPushButton::clicked, this, &Cli04::visualizza);
    connect(Command2, &QPushButton::clicked, this, &Cli04::nuovo);
    connect(Cmdesc, &QPushButton::clicked, this, &QWidget::close);
    showFailures(sites_, Msg::Ok);
}

void Cli04::opened(const OpenRequest& request)
{
    // Shown again while open, the form keeps its lists and its customer.
    if (loaded_) return;
    loaded_ = true;
    PickListWindow::opened(request);
    tabs()->setCurrentIndex(0);
    descliw->setFocus();
}

void Cli04::codeChanged(const QString& text)
{
    // Set before the listing, so "Visualizza/Modifica" works on a typed code without a click on
    // its row.
    current_ = typedNumber(text);
    Listing l = byCode(text);
    l.columns = customerColumns(false);
    showList(l);
}

void Cli04::nameEntered(const QString& text)
{
    Listing l = bySearch(SearchRule{SearchRule::Match::Contains, config().nameField, {}}, text);
    l.columns = customerColumns(false);
    showList(l);
}

// A row without a usable code leaves the previous customer current.
void Cli04::makeCurrent(int row)
{
    const QVariant code = cell(row, u"codcliente"_s);
    if (code.isValid() && !code.isNull()) current_ = code.toLongLong();
}

// The choice is filled in only once the read has succeeded, so it stays empty when no customer has
// the code.
std::optional<Choice> Cli04::choiceOf(qint64 code, qint16 site)
{
    std::optional<Choice> choice;
    attempt([&] {
        if (const auto fields = Parties::customerChoice(database(), qint32(code), site)) choice = Choice(*fields);
    });
    return choice;
}

std::optional<Choice> Cli04::choiceFor(int row)
{
    makeCurrent(row);
    // A pick from the customers' list passes site 0; pickSite() passes the codsed of a row.
    return choiceOf(current_, 0);
}

bool Cli04::accept(const Choice& choice)
{
    // Just the exact state S is refused; A or a blank passes.
    if (choice.text(u"stato"_s) != u"S") return true;
    mostra_msg(kSospeso, Msg::Information);
    return false;
}

void Cli04::listSites()
{
    const QModelIndex current = flex1->currentIndex();
    // With no row under the cursor the second tab keeps what it showed before.
    if (!current.isValid() || rowCount() == 0) return;
    // The cursor's row wins over a code typed earlier, which current_ loses here.
    makeCurrent(current.row());
    sitesOf_ = current_;
    codcw->setText(QString::number(sitesOf_));
    descli2w->setText(cell(current.row(), u"dsccliente"_s).toString());
    const bool listed = attempt([&] {
        sites_->setQuery(database(),
                         u"SELECT codsed, desede, indirizzo FROM sedi WHERE codcliente = :c ORDER BY codsed"_s,
                         {{u"c"_s, sitesOf_}}, config().page);
    });
    if (!listed) return;
    const QStringList headings{u"Codice"_s, u"Descrizione"_s, u"indirizzo"_s};
    // Headings and widths run parallel to the three columns of the SELECT: codsed 1500, desede
    // 3500, indirizzo 3500. A column added there needs an entry in both.
    const int twips[] = {1500, 3500, 3500};
    for (int i = 0; i < headings.size(); ++i) {
        sites_->setHeaderData(i, Qt::Horizontal, headings.at(i));
        setListColumnWidth(flex2, i, twips[i]);
    }
    if (sites_->rowCount() > 0) flex2->selectRow(0);
}

void Cli04::pickSite()
{
    if (sites_->rowCount() == 0) return;
    const QModelIndex current = flex2->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const qint16 site = qint16(cellOf(sites_, row, u"codsed"_s).toInt());
    // sitesOf_ and not current_: with the sites of customer 12 listed and 15 then typed as a code,
    // current_ is 15 but the rows still belong to 12.
    hand(choiceOf(sitesOf_, site));
}

void Cli04::visualizza()
{
    // The request carries a qint32. A typed 3000000000 would become -1294967296 in the cast, so
    // codes above 2147483647 are stopped here together with 0.
    if (current_ <= 0 || current_ > std::numeric_limits<qint32>::max()) {
        mostra_msg(kSelezionare, Msg::Critical);
        return;
    }
    // The form stays open behind the editor and lists the saved customer again.
    OpenRequest r;
    r.values.insert(u"cod_cliente"_s, qint32(current_));
    // The choice is ignored, since the saved customer is needed here just to refresh the list.
    r.handBack = HandBack(this, [this](const Choice&) { reload(); });
    registry().open(Parties::customerEditorName(session().settings), r);
}

void Cli04::nuovo()
{
    // The new customer, once saved, goes where a pick would have gone.
    OpenRequest r;
    // Code 0 makes the editor start from its defaults for a new customer.
    r.values.insert(u"cod_cliente"_s, 0);
    r.handBack = request_.handBack;
    // What is needed after close() is held in locals first, so nothing is read from this form once
    // it has closed.
    WindowRegistry& windows = registry();
    const QString editor = Parties::customerEditorName(session().settings);
    close();
    windows.open(editor, r);
}

bool Cli04::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickSite();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        // Other keys go on to the grid, which moves its cursor with them, and skip the base
        // window's filter.
        return false;
    }
    return PickListWindow::eventFilter(watched, event);
}
