/*
 * Shows the sub-accounts, accounts and groups of the chart as three lists over the one table
 * `pconti`. chartListConfig() describes each level's columns, searches, messages and editor to
 * RecordListWindow, which runs the list; ChartList adds what depends on the session. scope()
 * confines the rows to the company and level, and removeRow() passes deletion to
 * Accounting::Chart, so the rules on rows in use stay there. Closing a list normally leads back to
 * the chooser, pco03.
 */
#include "accounting/chartlists.h"

#include "accounting/ledger.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;
using Accounting::Chart::Level;

namespace {

using Search = RecordListWindow::Search;

SearchRule from(const QString& field)
{
    return SearchRule{SearchRule::Match::AtLeast, field, {}};
}

// For the numeric code columns; the description columns use from() instead.
SearchRule fromNumber(const QString& field)
{
    return SearchRule{SearchRule::Match::AtLeastNumber, field, {}};
}

// The sub-account list's group box: a number lists from that group in key
// order, a text from that group description.
SearchCondition groupOrDescription(const QString& typed)
{
    // Zero stands for "not a number" here, so a typed 0 is searched as a description too. Typing 3
    // lists groups 3, 4 and so on, each with its accounts and sub-accounts in order. The number is
    // bound as a parameter, not written into the condition.
    const qint64 group = Accounting::ledgerNumber(typed);
    if (group == 0) return searchCondition(from(u"desgru"_s), typed);
    return SearchCondition{u"gruppo >= :typed"_s, {{u"typed"_s, group}}, u"gruppo, conto, sottoco"_s};
}

// Sets what the three lists share, then lets the switch complete it. A new level needs its own
// name, key fields, columns, searches, messages and editor, since none of these has a shared value
// that would do.
RecordListWindow::Config chartListConfig(Level level)
{
    RecordListWindow::Config c;
    c.caption = u"Gestione Piano dei Conti"_s;
    c.table = {u"pconti"_s, u"sottoco"_s, u"descrizione"_s};
    // In this table `stato` holds the level's letter, so the list gets no state field or switch of
    // its own; scope() tests the letter.
    c.stateField.clear();
    c.stateSwitch = false;
    c.stateLabel = u"Società"_s;
    c.newNumberedAtSave = true;
    c.codeValue.clear();
    c.selectorTwips = 300;
    c.escapeButton.clear();
    c.page = 200;
    // ricw and codw are templates that each level adjusts. They are copied into c.searches, so any
    // change to them has to come before that assignment.
    Search ricw{u"ricw"_s, u"Ricerca alfabetica"_s, from(u"descrizione"_s), {}, {}, false, false, {}, {}, true};
    Search codw{u"codw"_s, u"Per Codice"_s, {}, {}, u"Command4"_s, false, false, {}, u"0"_s, false};
    switch (level) {
    case Level::SubAccount:
        c.name = u"pco02"_s;
        c.heading = u"S O T T O C O N T I "_s;
        // All three parts are needed, because the same sub-account number can occur under many
        // accounts. These fields must also cover what removeRow() reads.
        c.keyFields = {u"sottoco"_s, u"gruppo"_s, u"conto"_s};
        c.columns = {{u"gruppo"_s, u"Gruppo"_s, 700},         {u"conto"_s, u"Conto"_s, 700},
                     {u"sottoco"_s, u"Sottoconto"_s, 900},    {u"descrizione"_s, u"Descrizione"_s, 3000},
                     {u"tipo"_s, u"Tipo"_s, 500},             {u"desgru"_s, u"Desgruppo"_s, 2500},
                     {u"descon"_s, u"DesConto"_s, 3000},      {u"codutente"_s, u"codutente"_s, 0},
                     {u"stato"_s, u"stato"_s, 0}};
        // Opened on the sub-accounts made by hand; a search lists those of customers and suppliers too.
        c.firstCondition = u"clifo = 'E'"_s;
        // The focus names chain the boxes: description, group, account, code, then the Command4
        // button. Each must match the name of a search in the list or of a button.
        ricw.nextFocus = u"pivaw"_s;
        codw.onChange = fromNumber(u"sottoco"_s);
        c.searches = {ricw,
                      Search{u"pivaw"_s, u"Ricerca per Gruppo"_s, {}, {}, u"indw"_s, false, false, groupOrDescription, {}, true},
                      Search{u"indw"_s, u"Ricerca per Conto"_s, from(u"descon"_s), {}, u"codw"_s, false, false, {}, {}, true},
                      codw};
        c.takeCurrentRow = true;
        c.noSelection = u"ATTENZIONE !!!. Selezionare prima un Sottoconto ..."_s;
        c.enterNoSelection = u"ATTENZIONE !!!. Selezionare prima un sottoconto ..."_s;
        c.deleteQuestion = u"Sei sicuro di voler cancellare questo Sottoconto ..."_s;
        c.refusedMessage = Accounting::ChartText::sottocontoMovimentato;
        c.editor = u"pco01"_s;
        break;
    case Level::Account:
        c.name = u"pco02c"_s;
        c.heading = u"C O N T I "_s;
        // The sub-account is left out of the key; removeRow() then reads it as 0, which is what an
        // account row holds.
        c.keyFields = {u"conto"_s, u"gruppo"_s};
        c.columns = {{u"gruppo"_s, u"gruppo"_s, 600},         {u"conto"_s, u"Conto"_s, 600},
                     {u"descrizione"_s, u"Descrizione"_s, 2200}, {u"desgru"_s, u"desgru"_s, 3000},
                     {u"stato"_s, u"stato"_s, 0},             {u"codutente"_s, u"codutente"_s, 0},
                     {u"sottoco"_s, u"sottoconto"_s, 0}};
        // After a search the group's description comes second.
        c.otherColumns = {{u"gruppo"_s, u"gruppo"_s, 600},    {u"desgru"_s, u"desgru"_s, 600},
                          {u"conto"_s, u"Conto"_s, 2200},     {u"descrizione"_s, u"Descrizione"_s, 3000},
                          {u"stato"_s, u"stato"_s, 0},        {u"codutente"_s, u"codutente"_s, 0},
                          {u"sottoco"_s, u"sottoconto"_s, 0}};
        ricw.nextFocus = u"pivaw"_s;
        // Searches flagged this way show otherColumns instead of the first layout; here that goes
        // for all three boxes.
        ricw.otherColumns = true;
        ricw.downToGrid = false;
        codw.onChange = fromNumber(u"conto"_s);
        codw.otherColumns = true;
        c.searches = {ricw,
                      Search{u"pivaw"_s, u"Ricerca per Gruppo"_s, from(u"desgru"_s), {}, u"codw"_s, false, true, {}, {}, false},
                      codw};
        c.noSelection = u"ATTENZIONE !!!. Selezionare prima un Conto ..."_s;
        c.enterNoSelection = u"ATTENZIONE !!!. Selezionare prima un conto ..."_s;
        c.deleteQuestion = u"Sei sicuro di voler cancellare questo Conto ..."_s;
        c.refusedMessage = Accounting::ChartText::contoMovimentato;
        c.editor = u"pco01c"_s;
        break;
    case Level::Group:
        c.name = u"pco02g"_s;
        c.heading = u"G R U P P I"_s;
        // The group number alone identifies the row: account and sub-account, missing from the
        // key, are read as 0.
        c.keyFields = {u"gruppo"_s};
        c.columns = {{u"gruppo"_s, u"Gruppo"_s, 800},   {u"descrizione"_s, u"Descrizione"_s, 3700},
                     {u"stato"_s, u"stato"_s, 700},     {u"codutente"_s, u"codutente"_s, 1000},
                     {u"conto"_s, u"conto"_s, 0},       {u"sottoco"_s, u"sottoconto"_s, 0}};
        ricw.nextFocus = u"codw"_s;
        ricw.downToGrid = false;
        codw.onChange = fromNumber(u"gruppo"_s);
        c.searches = {ricw, codw};
        // Replaces the shared `sottoco`, which is 0 on every group row and could not tell one
        // group from another.
        c.table.keyField = u"gruppo"_s;
        c.noSelection = u"ATTENZIONE !!!. Selezionare prima un Gruppo ..."_s;
        c.enterNoSelection = c.noSelection;
        c.enterNoSelectionStyle = Msg::Information;
        c.deleteQuestion = u"Sei sicuro di voler cancellare questo Gruppo ..."_s;
        c.refusedMessage = Accounting::ChartText::contoMovimentato;
        c.editor = u"pco01g"_s;
        break;
    }
    c.enterNoSelectionStyle = Msg::Information;
    return c;
}

} // namespace

// The configuration is built from the `level` parameter because the base is constructed before
// level_ is set.
ChartList::ChartList(Session& session, WindowRegistry& registry, Level level)
    : RecordListWindow(session, registry, chartListConfig(level)), level_(level)
{
    Command2 = command2;
    Command2->setObjectName(u"Command2"_s);
    Cmdesc->setText(QString());
    Cmdesc->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The exit button brings back the chooser (see closeEvent).
    disconnect(Cmdesc, nullptr, this, nullptr);
    // exitPressed_ must be set before close(), since closeEvent() runs within that call and reads
    // it. The earlier connections are dropped first; doing so after this connect would remove this
    // one as well.
    connect(Cmdesc, &QPushButton::clicked, this, [this] {
        exitPressed_ = true;
        close();
    });
    resize(1000, 560);
}

void ChartList::prepare(const OpenRequest& request)
{
    RecordListWindow::prepare(request);
    // Written after the base has prepared the window, so that the company name is what remains
    // beside the "Società" label.
    deslisw->setText(session().des_utente.trimmed());
}

// Limits the list to one company and one level, for example `stato` "C" for accounts. The
// parameter names differ from the `typed` of the group search, so the two conditions can be bound
// together. No order is given here.
SearchCondition ChartList::scope() const
{
    return SearchCondition{u"codutente = :chart_u AND stato = :chart_level"_s,
                           {{u"chart_u"_s, session().cod_utente}, {u"chart_level"_s, QString(QChar::fromLatin1(char(level_)))}},
                           {}};
}

// Parts missing from the key become 0, which gives the stored form of account and group keys. The
// result is the refusal text, or nullopt once the row is deleted.
std::optional<QString> ChartList::removeRow(const QVariantMap& key)
{
    return Accounting::Chart::remove(*session().dati(), session().cod_utente, level_,
                         Accounting::Chart::Key{qint16(key.value(u"gruppo"_s).toInt()), qint16(key.value(u"conto"_s).toInt()),
                                    qint32(key.value(u"sottoco"_s).toLongLong())});
}

void ChartList::closeEvent(QCloseEvent* event)
{
    // The account and group lists open the chooser however they are closed; the sub-account list
    // does so only through its exit button. While all windows are closing none of them opens it.
    RecordListWindow::closeEvent(event);
    // The sub-account list closed by its close box leaves no chooser.
    if (registry().closingAll() || (level_ == Level::SubAccount && !exitPressed_)) return;
    registry().open(u"pco03"_s);
}
