/*
 * Sets up the customer and teacher windows as configurations of two shared window classes,
 * RecordListWindow for the lists and StateDialogWindow for the entry dialogs. Each dialog refers
 * to its list by window name: cli02 leads to cli03, cli07 to cli08. The teacher list runs on
 * configuration alone. Cli03 adds a button for the delivery sites and overrides two steps: the
 * choice of editor, which depends on the company's settings, and the deletion, which goes through
 * Parties::removeCustomer() and comes back as a message to show or as nothing.
 */
#include "parties/customerlists.h"

#include "parties/customer.h"
#include "parties/customerarchive.h"
#include "session/session.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using Match = SearchRule::Match;

const MasterTable kClienti{u"clienti"_s, u"codcliente"_s, u"dsccliente"_s};
const MasterTable kDocenti{u"docenti"_s, u"codice"_s, u"descrizione"_s};

const QString kSelezionareCliente = u"ATTENZIONE !!!. Selezionare prima un Cliente ..."_s;
const QString kScadenze = u"Questo Cliente non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
const QString kInUso = u"Questo Cliente non può essere eliminato perchè è presente in altri archivi ..."_s;
const QString kNonTrovato = u"ATTENZIONE !!!. Codice Cliente non trovato !!!"_s;
const QString kSelezionareDocente = u"ATTENZIONE !!!. Selezionare prima un Docente ..."_s;

// No editor is set here, as Cli03::editorName() supplies it for the company in use.
RecordListWindow::Config customerList()
{
    RecordListWindow::Config c;
    c.name = u"cli03"_s;
    c.caption = u"Gestione Clienti"_s;
    c.table = kClienti;
    c.columns = {{u"codcliente"_s, u"Codice"_s, 600},     {u"dsccliente"_s, u"Descrizione"_s, 3300},
                 {u"indirizzo"_s, u"Indirizzo"_s, 3200},  {u"citta"_s, u"Località"_s, 2500},
                 {u"piva"_s, u"P_Iva"_s, 1200},           {u"telefono1"_s, u"Telefono"_s, 1200},
                 {u"codconta"_s, u"CodConta"_s, 1000},    {u"stato"_s, u"Stato"_s, 500}};
    // An address or a code search lists the price list and the agent instead.
    c.otherColumns = {{u"codcliente"_s, u"Codice"_s, 600},    {u"dsccliente"_s, u"Descrizione"_s, 3300},
                      {u"indirizzo"_s, u"Indirizzo"_s, 3200}, {u"codlis"_s, u"Listino"_s, 2500},
                      {u"piva"_s, u"P_Iva"_s, 1200},          {u"telefono1"_s, u"Telefono"_s, 1200},
                      {u"agente"_s, u"Agente"_s, 1000},       {u"stato"_s, u"stato"_s, 500}};
    // In each entry the first rule works while typing and the second on Enter; nullopt means that
    // step has no rule, so ricw waits for Enter. The name after the rules links the entries: ricw,
    // pivaw, indw, codw, then Command4. The last flag is set for indw and codw alone, the two
    // searches that switch to otherColumns.
    c.searches = {
        {u"ricw"_s, u"Ricerca alfabetica"_s, std::nullopt, SearchRule{Match::Contains, u"dsccliente"_s, {}}, u"pivaw"_s},
        {u"pivaw"_s, u"Ricerca per Partita Iva"_s, SearchRule{Match::AtLeast, u"piva"_s, {}}, std::nullopt, u"indw"_s,
         true},
        {u"indw"_s, u"Ricerca per indirizzo"_s, SearchRule{Match::AtLeast, u"indirizzo"_s, {}},
         SearchRule{Match::Contains, u"indirizzo"_s, {}}, u"codw"_s, true, true},
        {u"codw"_s, u"Per Codice"_s, SearchRule{Match::AtLeastNumber, u"codcliente"_s, {}}, std::nullopt, u"Command4"_s,
         true, true}};
    c.stateLabel = u"    Clienti Selezionati "_s;
    c.codeValue = u"cod_cliente"_s;
    c.noSelection = kSelezionareCliente;
    c.deleteQuestion = u"Sei sicuro di voler cancellare questo Cliente ..."_s;
    c.refusedMessage = kScadenze;
    c.openOnDoubleClick = true;
    // The counter customer is refused by removeCustomer() as well, so its protection does not rest
    // on this entry alone.
    c.keptRows = {Parties::genericCustomer};
    c.withoutChoice = kSelezionareCliente;
    // saveCustomer() gives a new customer, code 0, the highest code below 900000 plus one: with
    // 1204 the highest, it gets 1205.
    c.newNumberedAtSave = true;
    c.escapeButton = u"Command6"_s;
    return c;
}

RecordListWindow::Config teacherList()
{
    RecordListWindow::Config c;
    c.name = u"cli08"_s;
    c.caption = u"Gestione Docenti"_s;
    c.table = kDocenti;
    c.columns = {{u"codice"_s, u"Codice"_s, 600},         {u"descrizione"_s, u"Descrizione"_s, 3300},
                 {u"indirizzo"_s, u"Indirizzo"_s, 3200},  {u"facolta"_s, u"Facoltà"_s, 1800},
                 {u"corsodl"_s, u"Corso_DL"_s, 2000},     {u"dipartimento"_s, u"Dipartimento"_s, 2000},
                 {u"tipo"_s, u"Tipo"_s, 1200},            {u"telefono1"_s, u"Telefono"_s, 1000},
                 {u"stato"_s, u"stato"_s, 500}};
    // The three text searches wait for Enter; only the numeric ones, codw and girow, act while
    // typing. The cast in girow turns the agent's number into text for Contains: Enter on 12 finds
    // agents 12, 112 and 3120.
    c.searches = {
        {u"ricw"_s, u"Ricerca alfabetica"_s, std::nullopt, SearchRule{Match::Contains, u"descrizione"_s, {}}, u"pivaw"_s,
         true},
        {u"pivaw"_s, u"Ricerca per Facoltà"_s, std::nullopt, SearchRule{Match::Contains, u"facolta"_s, {}}, u"indw"_s},
        {u"indw"_s, u"Ricerca per indirizzo"_s, std::nullopt, SearchRule{Match::Contains, u"indirizzo"_s, {}}, u"codw"_s},
        {u"codw"_s, u"Per Codice"_s, SearchRule{Match::AtLeastNumber, u"codice"_s, {}}, std::nullopt, u"Command4"_s, true},
        // Under its label the box searches the teacher's agent, by number as
        // it is typed and, on Enter, by the digits the number contains.
        {u"girow"_s, u"Per corso di Laurea"_s, SearchRule{Match::AtLeastNumber, u"agente"_s, {}},
         SearchRule{Match::Contains, u"CAST(agente AS VARCHAR(11))"_s, u"agente"_s}, QString()}};
    c.stateLabel = u"Docenti Selezionati"_s;
    c.editor = u"cli06"_s;
    // Must stay the same as in makeCli07(), which names the same editor, cli06.
    c.codeValue = u"cod_docente"_s;
    c.noSelection = kSelezionareDocente;
    c.deleteQuestion = u"Sei sicuro di voler cancellare questo Docente ..."_s;
    c.refusedMessage = u"Questo Docente non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
    c.openOnDoubleClick = true;
    c.stateSwitch = false;
    c.keptRows = {1};
    c.withoutChoice = kSelezionareDocente;
    c.newNumberedAtSave = true;
    c.escapeButton = u"Command6"_s;
    return c;
}

} // namespace

Cli03::Cli03(Session& session, WindowRegistry& registry) : RecordListWindow(session, registry, customerList())
{
    Command5 = addButton(u"Command5"_s, u"Sedi di consegna"_s);
    connect(Command5, &QPushButton::clicked, this, &Cli03::sedi);
}

void Cli03::sedi()
{
    openOnChosen(u"sed02"_s, u"des_cliente"_s, u"ATTENZIONE!!! Selezionare prima un Cliente ..."_s, 45);
}

QString Cli03::editorName() const
{
    // Worked out from the settings at each call: cli05b when nr_editore_fisso is not empty,
    // otherwise cli05.
    return Parties::customerEditorName(session().settings);
}

std::optional<QString> Cli03::removeRecord(qint64 code)
{
    // The code must fit qint32, the type of codcliente, and a data database must be open, since
    // dati() is dereferenced. With no default branch, a compiler that checks enum switches can
    // point out a newly added result.
    switch (Parties::removeCustomer(*session().dati(), session().schema, qint32(code))) {
    case Parties::CustomerRemoval::Deleted: return std::nullopt;
    case Parties::CustomerRemoval::HasDueDates: return kScadenze;
    case Parties::CustomerRemoval::NotFound: return kNonTrovato;
    // Customer 1 and a customer in use share one message; nullopt is returned only when the
    // customer was deleted.
    case Parties::CustomerRemoval::Generic:
    case Parties::CustomerRemoval::InUse: break;
    }
    return kInUso;
}

FormWindow* makeCli02(Session& session, WindowRegistry& registry)
{
    StateDialogWindow::Config c;
    c.name = u"cli02"_s;
    c.caption = u"Clienti"_s;
    c.heading = u"Gestione Clienti"_s;
    c.listWindow = u"cli03"_s;
    c.exitToolTip = u"Uscita programma"_s;
    c.escapeButton = u"Command1"_s;
    return new StateDialogWindow(session, registry, c);
}

FormWindow* makeCli07(Session& session, WindowRegistry& registry)
{
    StateDialogWindow::Config c;
    c.name = u"cli07"_s;
    c.caption = u"Docenti"_s;
    c.heading = u"Gestione Autori/Docenti"_s;
    c.listWindow = u"cli08"_s;
    c.editor = u"cli06"_s;
    c.codeValue = u"cod_docente"_s;
    c.table = kDocenti;
    c.newNumberedAtSave = true;
    c.escapeButton = u"Command3"_s;
    return new StateDialogWindow(session, registry, c);
}

FormWindow* makeCli08(Session& session, WindowRegistry& registry)
{
    // No subclass is needed: the editor is fixed in the configuration and deletion uses the base
    // class's removeRecord().
    return new RecordListWindow(session, registry, teacherList());
}
