/*
 * Sets up the windows that lead to the distributor and publisher editors. Two configurations
 * describe the record lists for03 and for07, and two more describe the dialogs for02 and for06,
 * each of which names its list. The generic window classes do the work, so this code is mostly
 * data: window names and value names given as strings that must agree with the editors. For03 is a
 * class of its own only because it has one more button, for the delivery addresses.
 */
#include "parties/partnerlists.h"

#include "parties/distributors.h"
#include "ui/registry.h"

#include <QPushButton>

namespace {

using Match = SearchRule::Match;

// Columns, searches, editor and messages of the distributor list. The column names are those of
// the table in Parties::kDistributori, and the searches refer to the same names.
RecordListWindow::Config distributorList()
{
    RecordListWindow::Config c;
    c.name = QStringLiteral("for03");
    c.caption = QStringLiteral("Gestione Distributori");
    c.table = Parties::kDistributori;
    c.columns = {{QStringLiteral("coddistrib"), QStringLiteral("Codice"), 600},
                 {QStringLiteral("dscdistrib"), QStringLiteral("Descrizione"), 3200},
                 {QStringLiteral("indirizzo"), QStringLiteral("indirizzo"), 3200},
                 {QStringLiteral("codlif"), QStringLiteral("Listino"), 700},
                 {QStringLiteral("piva"), QStringLiteral("P_Iva"), 1200},
                 {QStringLiteral("telefono1"), QStringLiteral("Telefono"), 1200},
                 {QStringLiteral("agefor"), QStringLiteral("Agente"), 600},
                 {QStringLiteral("stato"), QStringLiteral("stato"), 500}};
    // The last string of each search names what comes after it, forming the chain ricw, pivaw,
    // indw, codw and finally Command4. A renamed box must also be renamed in the entry before it.
    // The code uses AtLeastNumber because compared as text "9" would come after "10".
    c.searches = {
        {QStringLiteral("ricw"), QStringLiteral("Ricerca alfabetica"), SearchRule{Match::AtLeast, QStringLiteral("dscdistrib"), {}},
         std::nullopt, QStringLiteral("pivaw")},
        {QStringLiteral("pivaw"), QStringLiteral("Ricerca per Partita Iva"), SearchRule{Match::AtLeast, QStringLiteral("piva"), {}},
         std::nullopt, QStringLiteral("indw")},
        {QStringLiteral("indw"), QStringLiteral("Ricerca per indirizzo"), SearchRule{Match::AtLeast, QStringLiteral("indirizzo"), {}},
         std::nullopt, QStringLiteral("codw")},
        {QStringLiteral("codw"), QStringLiteral("Per Codice"), SearchRule{Match::AtLeastNumber, QStringLiteral("coddistrib"), {}},
         std::nullopt, QStringLiteral("Command4")}};
    c.stateLabel = QStringLiteral("Distributori Selezionati ");
    // Editor and value name must match the configuration in for01.cpp, which reads its code from
    // "cod_distributore".
    c.editor = QStringLiteral("for01");
    c.codeValue = QStringLiteral("cod_distributore");
    c.noSelection = QStringLiteral("ATTENZIONE!!! Selezionare prima un Distributore ...");
    c.deleteQuestion = QStringLiteral("Sei sicuro di voler cancellare questo Distributore ?");
    c.refusedMessage = QStringLiteral("Questo distributore non può essere eliminato perchè ha dei movimenti in scadenze ...");
    return c;
}

RecordListWindow::Config publisherList()
{
    RecordListWindow::Config c;
    c.name = QStringLiteral("for07");
    c.caption = QStringLiteral("Gestione Editori");
    c.table = Parties::kEditori;
    // "dscdistrib" is the distributor's name as kept in the publisher's own row, where
    // For05::heldValues writes it at each save. A distributor renamed later shows here under the
    // old name until the publisher is saved again or its row is otherwise updated.
    c.columns = {{QStringLiteral("codeditore"), QStringLiteral("Codice"), 600},
                 {QStringLiteral("dsceditore"), QStringLiteral("Descrizione"), 3000},
                 {QStringLiteral("dscdistrib"), QStringLiteral("Distributore"), 3000},
                 {QStringLiteral("indirizzo"), QStringLiteral("Indirizzo"), 1500},
                 {QStringLiteral("piva"), QStringLiteral("P_Iva"), 1200},
                 {QStringLiteral("telefono1"), QStringLiteral("Telefono"), 1200},
                 {QStringLiteral("sconto"), QStringLiteral("Sconto"), 600},
                 {QStringLiteral("stato"), QStringLiteral("stato"), 500}};
    // The name search carries two rules on the same column, AtLeast and Contains, while the
    // distributor's search has Contains alone and leaves the first place empty. The order of the
    // two optional rules matters: swapping them changes which one applies when.
    c.searches = {
        {QStringLiteral("ricw"), QStringLiteral("Ricerca alfabetica"), SearchRule{Match::AtLeast, QStringLiteral("dsceditore"), {}},
         SearchRule{Match::Contains, QStringLiteral("dsceditore"), {}}, QStringLiteral("pivaw")},
        // Searches the distributor's name, as its caption says.
        {QStringLiteral("pivaw"), QStringLiteral("Ricerca per Distributore"), std::nullopt,
         SearchRule{Match::Contains, QStringLiteral("dscdistrib"), {}}, QStringLiteral("indw")},
        {QStringLiteral("indw"), QStringLiteral("Ricerca per indirizzo"), SearchRule{Match::AtLeast, QStringLiteral("indirizzo"), {}},
         std::nullopt, QStringLiteral("codw")},
        {QStringLiteral("codw"), QStringLiteral("Per Codice"), SearchRule{Match::AtLeastNumber, QStringLiteral("coddistrib"), {}},
         std::nullopt, QStringLiteral("Command4")}};
    // These names must also appear among the columns above, as all three do.
    c.sortable = {QStringLiteral("codeditore"), QStringLiteral("dsceditore"), QStringLiteral("dscdistrib")};
    c.stateLabel = QStringLiteral("Editori Selezionati ");
    c.editor = QStringLiteral("for05");
    c.codeValue = QStringLiteral("cod_editore");
    c.noSelection = QStringLiteral("ATTENZIONE !!!. Selezionare prima un Editore ...");
    c.deleteQuestion = QStringLiteral("Sei sicuro di voler cancellare questo Editore ?");
    c.refusedMessage = QStringLiteral("Questo Editore non può essere eliminato perchè ha dei movimenti in scadenze ...");
    // Set for publishers only; the distributor list leaves this at the default of its
    // configuration.
    c.openOnDoubleClick = true;
    c.closeOnButtonEnter = true;
    return c;
}

} // namespace

// The base constructor receives the finished configuration, so the extra button is added to a list
// that is already set up.
For03::For03(Session& session, WindowRegistry& registry) : RecordListWindow(session, registry, distributorList())
{
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Sedi di consegna"));
    connect(Command5, &QPushButton::clicked, this, &For03::sedi);
}

// Works on the chosen row and hands its value to sed05 as "des_distributore". It reuses the list's
// own noSelection text, so a missing selection reads the same here as for the other buttons.
void For03::sedi()
{
    openOnChosen(QStringLiteral("sed05"), QStringLiteral("des_distributore"), config().noSelection);
}

// Leaves editor, codeValue and table unset, unlike makeFor06; this dialog is given only the list
// it leads to. The window is created without a parent, so the caller has to take charge of it.
FormWindow* makeFor02(Session& session, WindowRegistry& registry)
{
    StateDialogWindow::Config c;
    c.name = QStringLiteral("for02");
    c.caption = QStringLiteral("Distributori");
    c.heading = QStringLiteral("Gestione Distributori");
    c.listWindow = QStringLiteral("for03");
    c.exitToolTip = QStringLiteral("Uscita programma");
    return new StateDialogWindow(session, registry, c);
}

// Also names the editor, its value name and the table, all three equal to those in the
// configuration of for05.
FormWindow* makeFor06(Session& session, WindowRegistry& registry)
{
    StateDialogWindow::Config c;
    c.name = QStringLiteral("for06");
    c.caption = QStringLiteral("Editori");
    c.heading = QStringLiteral("Gestione Editori");
    c.listWindow = QStringLiteral("for07");
    c.editor = QStringLiteral("for05");
    c.codeValue = QStringLiteral("cod_editore");
    c.table = Parties::kEditori;
    return new StateDialogWindow(session, registry, c);
}

// The publisher list needs no button beyond the generic ones, so the base class is used directly
// with publisherList.
FormWindow* makeFor07(Session& session, WindowRegistry& registry)
{
    return new RecordListWindow(session, registry, publisherList());
}
