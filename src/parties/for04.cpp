/*
 * Two pick-lists built on one base: a shared configuration is completed with each partner's
 * columns, and a Partner record tells the common code which table, editor, value name and refusal
 * text to use. opened decides whether the list starts from a code or from a name, and accept turns
 * down suspended partners. The publisher's list adds discounts to the choice. They depend on how
 * the row was picked, so eventFilter leaves a flag that choiceFor reads while the base class
 * handles the key.
 */
#include "parties/for04.h"

#include "core/messages.h"
#include "parties/distributors.h"
#include "ui/recordlist.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// What both pick-lists share: searches by code, name and address; a grid
// whose last column, headed "Località", holds the state.
PickListWindow::Config partnerConfig(const char* name, const QString& caption, const MasterTable& table,
                                     const char* codeBox, const char* nameBox)
{
    // Key and name columns come from the MasterTable, so the searches follow the same definition
    // that "Nuovo" uses for the new record.
    PickListWindow::Config c;
    c.name = QString::fromLatin1(name);
    c.caption = caption;
    c.table = table.table;
    c.codeField = table.keyField;
    c.nameField = table.nameField;
    c.codeLabel = QStringLiteral("Per Codice");
    c.nameLabel = QStringLiteral("Per Descrizione ");
    c.codeBoxName = QString::fromLatin1(codeBox);
    c.nameBoxName = QString::fromLatin1(nameBox);
    c.gridName = QStringLiteral("flex1");
    c.selectorTwips = 300;
    c.searches = {{QStringLiteral("indirw"), QStringLiteral("Per Indirizzo "), QStringLiteral("indirizzo")}};
    // A suspended partner ends the pick as well: after the message of accept the window closes
    // without a choice.
    c.closeWhenRefused = true;
    return c;
}

PickListWindow::Config distributorConfig()
{
    PickListWindow::Config c =
        partnerConfig("for04", QStringLiteral("Gestione Distributori"), Parties::kDistributori, "codforw", "desforw");
    // The width of 0 leaves "stato" no room in the grid, but the column has to stay in the list
    // for the state to travel with the row.
    c.columns = {{QStringLiteral("coddistrib"), QStringLiteral("Codice"), 800, {}},
                 {QStringLiteral("dscdistrib"), QStringLiteral("Descrizione"), 3200, {}},
                 {QStringLiteral("indirizzo"), QStringLiteral("indirizzo"), 3200, {}},
                 {QStringLiteral("citta"), QStringLiteral("citta"), 1800, {}},
                 {QStringLiteral("stato"), QStringLiteral("Località"), 0, {}}};
    c.nameContainsOnEnter = true;
    return c;
}

PickListWindow::Config publisherConfig()
{
    PickListWindow::Config c = partnerConfig("for04a", QStringLiteral("Gestione Editore"), Parties::kEditori, "codediw", "desediw");
    // choiceFor reads "sconto" and "scoven" from the grid by these names, so the two columns
    // cannot be dropped or renamed here alone.
    c.columns = {{QStringLiteral("codeditore"), QStringLiteral("Codice"), 800, {}},
                 {QStringLiteral("dsceditore"), QStringLiteral("Descrizione"), 3200, {}},
                 {QStringLiteral("sconto"), QStringLiteral("ScoEdi"), 800, {}},
                 {QStringLiteral("scoven"), QStringLiteral("ScoVen"), 800, {}},
                 {QStringLiteral("indirizzo"), QStringLiteral("Indirizzo"), 3200, {}},
                 {QStringLiteral("citta"), QStringLiteral("citta"), 0, {}},
                 {QStringLiteral("stato"), QStringLiteral("Località"), 0, {}}};
    return c;
}

} // namespace

// Protected in the class: only For04 and For04a build it, each with its own configuration and
// Partner. Both buttons are wired here, so the subclasses need no connections of their own.
PartnerPick::PartnerPick(Session& session, WindowRegistry& registry, Config config, Partner partner)
    : PickListWindow(session, registry, std::move(config)), partner_(std::move(partner))
{
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("Nuovo"));
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("Uscita"), QStringLiteral("Uscita programma"));
    connect(Command4, &QPushButton::clicked, this, &PartnerPick::nuovo);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

// A missing value converts to 0, the same as no current partner. With 12 the list starts at code
// 12; with 0 it starts from the text in the name box, which a subclass must therefore fill before
// calling this.
void PartnerPick::opened(const OpenRequest& request)
{
    const qint64 code = request.values.value(partner_.codeValue).toLongLong();
    if (partner_.showStartCode) codeBox()->setText(QString::number(code));
    // With a current partner the list begins at it; otherwise by name.
    showList(code != 0 ? byCode(QString::number(code)) : byName(nameBox()->text()));
}

// Only an exact "S" is refused; an empty state or any other letter passes.
bool PartnerPick::accept(const Choice& choice)
{
    if (choice.text(QStringLiteral("stato")) != u"S") return true;
    mostra_msg(partner_.suspended, Msg::Information);
    return false;
}

void PartnerPick::nuovo()
{
    openNewRecord(*this, partner_.table, partner_.editor, partner_.codeValue);
}

// --- Distributors ---------------------------------------------------------------

For04::For04(Session& session, WindowRegistry& registry)
    : PartnerPick(session, registry, distributorConfig(),
                  Partner{Parties::kDistributori, QStringLiteral("for01"), QStringLiteral("cod_distributore"),
                          QStringLiteral(" Il Distributore selezionato è SOSPESO. Selezionare altro Distributore."), true})
{
    Command4->setToolTip(QStringLiteral("Nuovo distributore"));
}

// The box is read again for the base call because text still holds the empty string. Writing "0"
// cannot loop, since "0" is not empty.
void For04::codeChanged(const QString& text)
{
    if (text.isEmpty()) codeBox()->setText(QStringLiteral("0"));
    PartnerPick::codeChanged(codeBox()->text());
}

// --- Publishers -------------------------------------------------------------------

For04a::For04a(Session& session, WindowRegistry& registry)
    : PartnerPick(session, registry, publisherConfig(),
                  Partner{Parties::kEditori, QStringLiteral("for05"), QStringLiteral("cod_editore"),
                          QStringLiteral(" L'editore selezionato è SOSPESO. Selezionare altro Editore."), false})
{
}

// The name goes in first: the base version reads the name box when no code was handed in.
void For04a::opened(const OpenRequest& request)
{
    nameBox()->setText(request.values.value(QStringLiteral("des_editore_sel")).toString());
    PartnerPick::opened(request);
}

// Adds two fields to the base's choice, and passes on an empty result untouched. For a row with
// sconto 30 and scoven 5, Enter gives sconto1_distrib 30 and sconto_distrib 5, while a
// double-click gives 0 and 0. A null discount also counts as 0.
std::optional<Choice> For04a::choiceFor(int row)
{
    std::optional<Choice> choice = PickListWindow::choiceFor(row);
    if (!choice) return choice;
    QVariantMap fields = choice->fields();
    double purchase = 0;
    double sale = 0;
    if (byEnter_) {
        const QVariant scoEdi = cell(row, QStringLiteral("sconto"));
        const QVariant scoVen = cell(row, QStringLiteral("scoven"));
        if (!scoEdi.isNull()) purchase = scoEdi.toDouble();
        if (!scoVen.isNull()) sale = scoVen.toDouble();
    }
    fields.insert(QStringLiteral("sconto1_distrib"), purchase);
    fields.insert(QStringLiteral("sconto_distrib"), sale);
    return Choice(fields);
}

// The flag is set before the base sees the key, because the pick, and with it choiceFor, happens
// inside that call. It is cleared right after, so a later double-click does not count as Enter.
// Key_Enter is the numeric keypad's key.
bool For04a::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        byEnter_ = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool done = PickListWindow::eventFilter(watched, event);
        byEnter_ = false;
        return done;
    }
    return PickListWindow::eventFilter(watched, event);
}
