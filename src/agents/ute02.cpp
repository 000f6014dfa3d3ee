/*
 * Builds the agent editor and the new-agent window on top of the shared list and entry windows.
 * Both get their boxes from buildAgent(), which also ties each box to its column of `agenti`, so
 * the inherited code can load and save the row. Either window can go on to the commission rates
 * through apriProvvigioni(), which needs a stored agent: the editor asks for a chosen one, the
 * entry window stores the new one first. Handlers that carry on after close() take the registry
 * and the agent's values beforehand, so they don't touch the window afterwards.
 */
#include "agents/ute02.h"

#include "ui/formkit.h"
#include "ui/registry.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// Shared by both configurations, so the editor and the entry window work on the same table, key
// and name column.
const MasterTable kAgenti{u"agenti"_s, u"codage"_s, u"dscagente"_s};
const QString kNomeMancante = u"ATTENZIONE ! ! ! .Il campo Utente deve essere inserito !!!"_s;
const QString kPrimaSeleziona = u"ATTENZIONE !!!. Prima selezionare un Agente"_s;

// Clears the caption as well, so the button shows the icon alone.
void picture(QPushButton* b, QStyle::StandardPixmap icon)
{
    b->setText(QString());
    b->setIcon(b->style()->standardIcon(icon));
}

// `codeBox` decides between the two windows. The entry window passes its own key box, which is
// reused and not placed again; the editor passes null and gets a display box for the code in the
// first row. The windows also differ in the label of the province.
void buildAgent(MasterPairWindow* w, AgentBoxes& b, QLineEdit* codeBox)
{
    QWidget* body = w->body();
    auto box = [body](const char* name) { return Form::lineBox(body, QString::fromLatin1(name)); };
    b.codicew = codeBox;
    b.codfiw = box("codfiw");
    b.pivaw = box("pivaw");
    b.indirw = box("indirw");
    b.capw = box("capw");
    b.cittaw = box("cittaw");
    b.provw = box("provw");
    b.notew = Form::memoBox(body, u"notew"_s);
    b.bancaw = box("bancaw");
    b.abiw = box("abiw");
    b.cabw = box("cabw");
    b.ccw = box("ccw");
    b.cinw = box("cinw");
    b.tel1w = box("tel1w");
    b.tel2w = box("tel2w");
    b.faxw = box("faxw");
    b.emailw = box("emailw");

    auto* grid = new QGridLayout(body);
    int row = 0;
    if (!codeBox) {
        b.codicew = Form::shownBox(body, u"codicew"_s);
        MasterPairWindow::place(grid, row++, 0, u"Codice"_s, b.codicew);
        QLineEdit* code = b.codicew;
        // The code is shown and cleared with the record, but the middle function returns no value,
        // so the box never offers a code to be saved. The lambdas hold the box pointer itself and
        // not the reference to `b`.
        w->addField(RecordField{u"codage"_s, code, [code](const QVariant& v) { code->setText(v.toString()); },
                                [] { return std::optional<QVariant>(); }, [code] { code->clear(); }});
    }
    MasterPairWindow::place(grid, row, 0, u"Codice F."_s, b.codfiw);
    MasterPairWindow::place(grid, row++, 2, u"Partita IVA"_s, b.pivaw);
    MasterPairWindow::place(grid, row, 0, u"Indirizzo"_s, b.indirw);
    MasterPairWindow::place(grid, row++, 2, u"C.A.P."_s, b.capw);
    MasterPairWindow::place(grid, row, 0, u"Città"_s, b.cittaw);
    MasterPairWindow::place(grid, row++, 2, codeBox ? u"Prov."_s : u"Provincia"_s, b.provw);

    auto* banca = new QGroupBox(u"Banca:"_s, body);
    banca->setObjectName(u"Frame2"_s);
    auto* bg = new QGridLayout(banca);
    MasterPairWindow::place(bg, 0, 0, u"Nome"_s, b.bancaw, 5);
    MasterPairWindow::place(bg, 1, 0, u"ABI:"_s, b.abiw);
    MasterPairWindow::place(bg, 1, 2, u"CAB:"_s, b.cabw);
    MasterPairWindow::place(bg, 1, 4, u"CIN:"_s, b.cinw);
    MasterPairWindow::place(bg, 2, 0, u"C/C:"_s, b.ccw, 3);
    grid->addWidget(banca, row++, 0, 1, 4);

    auto* phones = new QGroupBox(u"Telefoni:"_s, body);
    phones->setObjectName(u"Frame1"_s);
    auto* pg = new QGridLayout(phones);
    MasterPairWindow::place(pg, 0, 0, u"1° Numero"_s, b.tel1w);
    MasterPairWindow::place(pg, 0, 2, u"2° Numero"_s, b.tel2w);
    MasterPairWindow::place(pg, 1, 0, u"TeleFax"_s, b.faxw);
    MasterPairWindow::place(pg, 1, 2, u"E-mail"_s, b.emailw);
    grid->addWidget(phones, row++, 0, 1, 4);
    MasterPairWindow::place(grid, row++, 0, u"Note :"_s, b.notew, 3);

    // Pairs each one-line box with its column. A new box needs an entry here as well as a place in
    // the layout above; without the entry it would be visible but not tied to the record. The
    // notes use a different kind of box and are added after the loop.
    const QList<std::pair<QLineEdit*, QString>> texts{
        {b.codfiw, u"codfis"_s}, {b.pivaw, u"piva"_s},      {b.indirw, u"indirizzo"_s}, {b.capw, u"cap"_s},
        {b.cittaw, u"citta"_s},  {b.provw, u"provincia"_s}, {b.bancaw, u"banca"_s},     {b.abiw, u"abi"_s},
        {b.cabw, u"cab"_s},      {b.ccw, u"cc"_s},          {b.cinw, u"cin"_s},         {b.tel1w, u"telefono1"_s},
        {b.tel2w, u"telefono2"_s}, {b.faxw, u"fax"_s},      {b.emailw, u"email"_s}};
    for (const auto& [field, column] : texts) {
        w->limitToColumn(field, column);
        w->addField(textField(field, column));
    }
    w->addField(memoField(b.notew, u"note"_s));
}

MasterListWindow::Config ute02Config()
{
    MasterListWindow::Config c;
    // The two window names refer to each other: this name is the entry window's listWindow, and
    // entryWindow below is that window's own name. finestraAgente() returns the same two names, so
    // a change must be made in all these places.
    c.name = u"ute02"_s;
    c.caption = u"Gestione Agenti"_s;
    c.table = kAgenti;
    c.entryWindow = u"ute02a"_s;
    c.comboLabel = u"Agente"_s;
    c.nameMissing = kNomeMancante;
    c.deleteQuestion = u"ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Agente..."_s;
    c.inUseMessage = u"Questo Agente non può essere eliminato perchè ha dei movimenti in scadenze ..."_s;
    c.closeAfterDelete = true;
    c.nuovo = {u"Inserimento"_s, u"Inserimento nuovo utente"_s};
    c.elimina = {u"Cancella"_s, u"Eliminazione Utente"_s};
    c.conferma = {QString(), u"Aggiorna dati utente"_s};
    c.uscita = {QString(), u"Uscita programma"_s};
    return c;
}

MasterEntryWindow::Config ute02aConfig()
{
    MasterEntryWindow::Config c;
    c.name = u"ute02a"_s;
    c.caption = u"Inserimento Agente"_s;
    c.table = kAgenti;
    c.listWindow = u"ute02"_s;
    c.nameBox = u"desutw"_s;
    c.nameLabel = u"Agente"_s;
    c.nameMissing = kNomeMancante;
    c.keyBox = u"codicew"_s;
    c.keyLabel = u"Codice"_s;
    c.reopenListOnExit = false;
    c.conferma = {QString(), u"Registra Utente"_s};
    c.uscita = {QString(), u"Uscita programma"_s};
    return c;
}

void reloadMain(WindowRegistry& registry)
{
    // Does nothing when the main window is not registered.
    if (FormWindow* main = registry.find(u"main"_s)) main->reload();
}

} // namespace

// Both agent windows come through here, so the names of the two request values are set in one
// place.
void apriProvvigioni(WindowRegistry& registry, qint64 codage, const QString& name)
{
    OpenRequest req;
    req.values = {{u"cod_agente_sel"_s, codage}, {u"des_agente_sel"_s, name}};
    registry.open(u"Ute03"_s, req);
}

// --- Editor -----------------------------------------------------------------------

Ute02::Ute02(Session& session, WindowRegistry& registry) : MasterListWindow(session, registry, ute02Config())
{
    // Null asks for the display-only code box, since this window shows stored agents and takes no
    // typed code.
    buildAgent(this, boxes_, nullptr);
    Command2 = addButton(u"Command2"_s, {u"Provvigioni"_s, u"Aggiorna dati utente"_s}, Command4);
    picture(Command4, QStyle::SP_DialogSaveButton);
    picture(Command6, QStyle::SP_DialogCloseButton);
    // The editor's own buttons: the family's actions plus what the agents add.
    for (QPushButton* b : {Command3, Command4, Command6}) disconnect(b, &QPushButton::clicked, this, nullptr);
    // These connections must follow the disconnect above, which drops every link from a button's
    // click to this window and would take these along. Without the disconnect a click would run
    // the inherited action as well as the handler, and the handlers already call salva() and
    // elimina() themselves.
    connect(Command3, &QPushButton::clicked, this, &Ute02::cancella);
    connect(Command4, &QPushButton::clicked, this, &Ute02::registra);
    connect(Command6, &QPushButton::clicked, this, &Ute02::uscita);
    connect(Command2, &QPushButton::clicked, this, &Ute02::provvigioni);
}

void Ute02::rowShown(const QVariantMap&)
{
    // The agent windows mark a chosen agent in yellow.
    Form::paint(DBCombo1, QColor(255, 255, 0));
}

void Ute02::prepare(const OpenRequest& request)
{
    // The inherited step goes first, because the test on chosen() has to see the agent the request
    // may have selected. The "@" is a start for typing and is set only with no agent chosen, so it
    // cannot overwrite a stored address.
    MasterListWindow::prepare(request);
    if (!chosen()) boxes_.emailw->setText(u"@"_s);
}

// The common guard of the save, delete and commission handlers. After it returns true, chosen()
// holds a value and can be read directly.
bool Ute02::agenteScelto()
{
    if (chosen()) return true;
    mostra_msg(kPrimaSeleziona, Msg::Information);
    return false;
}

void Ute02::registra()
{
    if (!agenteScelto()) return;
    // An agent still chosen afterwards means that the save did not go through; the window then
    // stays open with what was typed.
    salva();
    if (!chosen()) uscita();   // saved: the family started the list again
}

void Ute02::cancella()
{
    if (agenteScelto()) elimina();
}

void Ute02::provvigioni()
{
    if (!agenteScelto()) return;
    // Code and name are read while the window is still open, because close() comes before the
    // rates window is opened.
    const qint64 code = chosen()->toLongLong();
    const QString name = DBCombo1->currentText();
    WindowRegistry& windows = registry();
    close();
    apriProvvigioni(windows, code, name);
}

void Ute02::uscita()
{
    // The registry is taken before closing, and the main window is reloaded last, once the editor
    // has been closed.
    WindowRegistry& windows = registry();
    close();
    reloadMain(windows);
}

// --- New agent ----------------------------------------------------------------------

Ute02a::Ute02a(Session& session, WindowRegistry& registry) : MasterEntryWindow(session, registry, ute02aConfig())
{
    // The inherited key box serves as the code box, so buildAgent() adds neither a second one nor
    // a field for it.
    buildAgent(this, boxes_, keyBox);
    Command1 = addButton(u"Command1"_s, {u"Provvigioni"_s, u"Registra Utente"_s}, Command4);
    picture(Command4, QStyle::SP_DialogSaveButton);
    picture(Command6, QStyle::SP_DialogCloseButton);
    // Only the save button gets a new action; the exit button keeps the inherited one and changes
    // just its look.
    disconnect(Command4, &QPushButton::clicked, this, nullptr);
    connect(Command4, &QPushButton::clicked, this, &Ute02a::registra);
    connect(Command1, &QPushButton::clicked, this, &Ute02a::provvigioni);
}

void Ute02a::presetNew()
{
    boxes_.emailw->setText(u"@"_s);
}

void Ute02a::registra()
{
    WindowRegistry& windows = registry();
    salva();
    // A refused agent leaves this window open, with the editor beside it.
    if (!savedKey()) windows.open(u"ute02"_s);
}

void Ute02a::provvigioni()
{
    // The rates go under a stored agent only.
    if (!runChecks()) return;
    // The name box belongs to the inherited window and is not among the fields buildAgent() adds,
    // so its text is put into the row by hand.
    QVariantMap values = rowValues();
    values.insert(u"dscagente"_s, nameBox->text());
    qint64 code = 0;
    // The code passed on is the one insert() returns, not the text of the key box. If the insert
    // fails, the handler ends here: the window stays open with its data and the rates are not
    // opened.
    if (!attempt([&] { code = records().insert(values); }, Msg::Critical)) return;
    const QString name = nameBox->text();
    WindowRegistry& windows = registry();
    close();
    apriProvvigioni(windows, code, name);
}
