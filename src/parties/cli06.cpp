/*
 * Builds the teacher window on the shared master editor: the constructor lays out two tabs, binds
 * boxes to columns of `docenti`, and registers the checks made before a save. Texts travel through
 * those bindings, while the agent, subject, course and state are held in members that rowLoaded()
 * fills, the combos and tick boxes change, and heldValues() hands over. store() then passes
 * everything to Parties::saveTeacher. The combo lists are filled at the end of the constructor, so
 * that a row loaded later can find its agent among them.
 */
#include "parties/cli06.h"

#include "db/query.h"
#include "parties/teacher.h"
#include "session/session.h"
#include "ui/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Shown by rowLoaded() when a code above 0 was asked for and no row came back. Code 0 means a new
// teacher and brings no message.
const QString kNonTrovato = u"ATTENZIONE !!!. Codice Docente/Autore  non trovato !!!"_s;

// A free function, because its result is an argument of the base constructor and so is needed
// before any member of Cli06 exists.
MasterEditorWindow::Config editorConfig()
{
    MasterEditorWindow::Config c;
    c.name = u"cli06"_s;
    c.caption = u"Gestione Docenti"_s;
    c.table = MasterTable{u"docenti"_s, u"codice"_s, u"descrizione"_s};
    c.codeValue = u"cod_docente"_s;
    c.keyBox = u"codicew"_s;
    c.keyLabel = u"Codice "_s;
    c.nameBox = u"desclw"_s;
    c.nameLabel = u"Descrizione"_s;
    // The same 45 characters that customer.cpp keeps of a customer's name; the teacher's save also
    // writes a mirror customer.
    c.nameLength = 45;
    c.nameMissing = u"Il campo Ragione Sociale Cliente è obbligatorio !!!"_s;
    c.deleteQuestion = u"Sei sicuro di voler cancellare questo Docente ..."_s;
    c.refusedMessage = u"Questo Cliente non può essere eliminato  ..."_s;
    c.conferma = RecordButton{u"Conferma"_s, u"Aggiorna dati Cliente"_s};
    c.elimina = RecordButton{u"Elimina"_s, u"Elimina Cliente"_s};
    c.uscita = RecordButton{u"Uscita"_s, u"Uscita Programma"_s};
    c.keptRows = {1};
    c.closeAfterDelete = true;
    c.listWindow = u"cli08"_s;
    c.exitShowsList = true;
    c.followOpener = true;
    return c;
}

// A length of 0 leaves Qt's default limit, as for the two phone boxes and the fax. A positive
// length limits typing and also cuts text set by the program.
QLineEdit* box(QWidget* parent, const QString& name, int length = 0)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    if (length > 0) b->setMaxLength(length);
    return b;
}

// Editable, so a text outside the list can be entered. NoInsert keeps Enter from adding that text
// as a new row, which would carry no code.
QComboBox* list(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// A frame with its caption around one or more boxes in a row.
QGroupBox* frame(QWidget* parent, const QString& title, std::initializer_list<QWidget*> boxes)
{
    auto* f = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(f);
    for (QWidget* b : boxes) l->addWidget(b);
    return f;
}

// The code a combo's chosen row carries.
qint32 chosenCode(const QComboBox* combo, int index)
{
    // An index of -1 gives 0, the value that stands for no choice; a row whose data is not a
    // number gives 0 as well.
    return index < 0 ? 0 : combo->itemData(index).toInt();
}

} // namespace

// Order matters: widgets are made first, then bound, then given checks, signals and entry order,
// since each step uses pointers set by the earlier ones.
Cli06::Cli06(Session& session, WindowRegistry& registry) : MasterEditorWindow(session, registry, editorConfig())
{
    // Aliases of the base class's own key and name boxes, so both names reach the same widget and
    // nothing is created twice.
    codicew = keyBox;
    desclw = nameBox;
    // The code takes the cursor on the way to the name, though it is not typed into.
    codicew->setFocusPolicy(Qt::StrongFocus);

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(u"SSTab1"_s);
    auto* general = new QWidget(SSTab1);
    auto* other = new QWidget(SSTab1);
    SSTab1->addTab(general, u"Dati Generali"_s);
    SSTab1->addTab(other, u"Altri Dati"_s);
    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(SSTab1);

    indirw = box(general, u"indirw"_s, 45);
    capw = box(general, u"capw"_s, 5);
    cittaw = box(general, u"cittaw"_s, 20);
    provw = box(general, u"provw"_s, 2);
    // An Italian tax code has 16 characters and an Italian VAT number 11 digits, hence the limits
    // of these two boxes.
    codfiw = box(general, u"codfiw"_s, 16);
    pivaw = box(general, u"pivaw"_s, 11);
    // This box is framed as "e-mail" below and bound to the column `nazione`, so what the user
    // enters as the e-mail address is stored there.
    naziow = box(general, u"naziow"_s, 35);
    tel1w = box(general, u"tel1w"_s);
    tel2w = box(general, u"tel2w"_s);
    faxw = box(general, u"faxw"_s);
    dtattiw = box(general, u"dtattiw"_s, 10);
    // The user cannot edit the date: it comes with the row or is supplied by the save.
    dtattiw->setReadOnly(true);
    Check2 = new QCheckBox(u"Attivo"_s, general);
    Check2->setObjectName(u"Check2"_s);
    Check1 = new QCheckBox(u"Sospeso"_s, general);
    Check1->setObjectName(u"Check1"_s);

    auto* g = new QGridLayout(general);
    g->addWidget(frame(general, u"Indirizzo(Via,Piazza,etc.)"_s, {indirw}), 0, 0, 1, 3);
    g->addWidget(frame(general, u"CAP"_s, {capw}), 1, 0);
    g->addWidget(frame(general, u"Comune"_s, {cittaw}), 1, 1);
    g->addWidget(frame(general, u"Provincia"_s, {provw}), 1, 2);
    g->addWidget(frame(general, u"Codice Fiscale e P.Iva"_s, {codfiw, pivaw}), 2, 0, 1, 2);
    g->addWidget(frame(general, u"e-mail"_s, {naziow}), 2, 2);
    auto* phones = new QGroupBox(u"Telefoni:"_s, general);
    auto* pg = new QGridLayout(phones);
    place(pg, 0, 0, u"1° Numero"_s, tel1w);
    place(pg, 1, 0, u"2° Numero"_s, tel2w);
    place(pg, 2, 0, u"TeleFax"_s, faxw);
    g->addWidget(phones, 3, 0, 2, 2);
    g->addWidget(frame(general, u"Stato"_s, {Check2, Check1}), 3, 2);
    g->addWidget(frame(general, u"Attivazione"_s, {dtattiw}), 4, 2);

    DBCombo7 = list(other, u"DBCombo7"_s);
    DBCombo5 = list(other, u"DBCombo5"_s);
    DBCombo4 = list(other, u"DBCombo4"_s);
    DBCombo3 = list(other, u"DBCombo3"_s);
    DBCombo2 = list(other, u"DBCombo2"_s);
    DBCombo1 = list(other, u"DBCombo1"_s);
    DBCombo6 = list(other, u"DBCombo6"_s);
    notew = new QPlainTextEdit(other);
    notew->setObjectName(u"notew"_s);
    notew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* o = new QGridLayout(other);
    o->addWidget(frame(other, u"Insegnamento"_s, {DBCombo7}), 0, 0, 1, 2);
    o->addWidget(frame(other, u"Università"_s, {DBCombo5}), 1, 0);
    o->addWidget(frame(other, u"Facoltà"_s, {DBCombo6}), 1, 1);
    o->addWidget(frame(other, u"Dipartimento"_s, {DBCombo4}), 2, 0);
    o->addWidget(frame(other, u"Corso di Laurea"_s, {DBCombo3}), 2, 1);
    o->addWidget(frame(other, u"Tipologia"_s, {DBCombo2}), 3, 0);
    o->addWidget(frame(other, u"Agente"_s, {DBCombo1}), 3, 1);
    place(o, 4, 0, u"Note :"_s, notew);

    Command1 = addButton(u"Command1"_s, RecordButton{u"Tabelle"_s, QString()}, Command6);
    // `this->` is needed because the constructor's parameter `registry` hides the member function
    // of the same name; the same holds for `session` in the checks below.
    connect(Command1, &QPushButton::clicked, this, [this] { this->registry().open(u"tab01"_s); });

    // Box and column names do not match one to one: codfiw goes to `codfis` and capw to `cap`, so
    // a new box needs its column spelled out here.
    const QList<std::pair<QLineEdit*, QString>> texts{
        {codfiw, u"codfis"_s},     {pivaw, u"piva"_s},      {indirw, u"indirizzo"_s}, {capw, u"cap"_s},
        {cittaw, u"citta"_s},      {provw, u"provincia"_s}, {naziow, u"nazione"_s},   {tel1w, u"telefono1"_s},
        {tel2w, u"telefono2"_s},   {faxw, u"fax"_s}};
    for (const auto& [b, column] : texts) addField(textField(b, column));
    addField(memoField(notew, u"note"_s));
    // An empty date is given the day's date by the save.
    addField(dateField(dtattiw, u"dtatti"_s, session.clock.today(), false));
    // These six combos are stored as text. DBCombo1 is left out because only the agent's code is
    // stored, through heldValues().
    const QList<std::pair<QComboBox*, QString>> combos{
        {DBCombo2, u"tipo"_s},         {DBCombo6, u"facolta"_s},    {DBCombo3, u"corsodl"_s},
        {DBCombo4, u"dipartimento"_s}, {DBCombo5, u"universita"_s}, {DBCombo7, u"insegna"_s}};
    for (const auto& [c, column] : combos) addField(choiceTextField(c, column));

    // The condition is true when the save must be refused. It reads the settings each time it
    // runs, so a correction made there counts without reopening the window. The null pointer means
    // that no box is to blame.
    addCheck(RecordCheck{nullptr, [this] { return this->session().settings.gruppo_clienti == 0; },
                         u"Attenzione !!!,Il gruppo docenti non può essere zero, vedi in dati azienda !!!"_s,
                         Msg::Critical, {}});
    // The setting tested is the customers' account, as the group above is the customers' group,
    // although both messages speak of teachers.
    addCheck(RecordCheck{nullptr, [this] { return this->session().settings.conto_clienti == 0; },
                         u"Attenzione !!!,Il conto docenti non può essere zero, vedi in dati azienda !!!"_s,
                         Msg::Critical, {}});
    addCheck(nameCheck());

    // The state follows the box clicked last, whatever tick the click leaves.
    connect(Check2, &QCheckBox::clicked, this, [this] { setState(u"A"_s); });
    connect(Check1, &QCheckBox::clicked, this, [this] { setState(u"S"_s); });
    // activated() comes from a choice by the user and not from setCurrentIndex() or filling the
    // list, so loading a teacher does not overwrite the held codes. A stored subject 12 that has
    // left the list stays 12 until another row is chosen.
    connect(DBCombo7, &QComboBox::activated, this, [this](int i) { subject_ = chosenCode(DBCombo7, i); });
    connect(DBCombo3, &QComboBox::activated, this, [this](int i) { course_ = chosenCode(DBCombo3, i); });
    connect(DBCombo1, &QComboBox::activated, this, [this](int i) { agent_ = chosenCode(DBCombo1, i); });

    // The tax code and VAT number have a chain of their own, which ends at the address box and so
    // meets the main chain there.
    setEntryChain({codicew, desclw, indirw, capw, cittaw, provw, naziow, DBCombo2, tel1w, tel2w, faxw, dtattiw, DBCombo1,
                   DBCombo3, notew, DBCombo4, Command4});
    setEntryChain({codfiw, pivaw, indirw});
    fillLists();
    resize(720, 520);
}

// Each row carries its code as item data, which chosenCode() and rowLoaded() read back. If one
// query throws, the rest of the block is skipped and the combos after it are not filled.
void Cli06::fillLists()
{
    // With no database open the window is still built, with its lists empty.
    if (!session().dati()) return;
    Database& db = *session().dati();
    attempt([&] {
        fillChoices(DBCombo2, masterList(db, u"tipo"_s, u"codice"_s, u"descrizione"_s));
        fillChoices(DBCombo3, masterList(db, u"corsodl"_s, u"codice"_s, u"descrizione"_s));
        fillChoices(DBCombo4, masterList(db, u"dipartimenti"_s, u"codice"_s, u"descrizione"_s));
        fillChoices(DBCombo6, masterList(db, u"facolta"_s, u"codice"_s, u"descrizione"_s));
        fillChoices(DBCombo7, masterList(db, u"insegnamenti"_s, u"codice"_s, u"descrizione"_s));
        fillChoices(DBCombo1, masterList(db, u"agenti"_s, u"codage"_s, u"dscagente"_s));
        // The universities in the table's own order.
        QList<MasterItem> universities;
        Query q = run(db, u"SELECT codice, descrizione FROM universita ORDER BY codice"_s);
        while (q.next()) universities.append(MasterItem{q.value(0), q.value(1).toString()});
        fillChoices(DBCombo5, universities);
    }, Msg::Critical);
}

// Keeps the two ticks exclusive and equal to state_. Clicking "Attivo" while it is ticked makes Qt
// untick it, and this call ticks it again. setChecked() does not emit clicked(), so the handlers
// are not called in a loop.
void Cli06::setState(const QString& state)
{
    state_ = state;
    Check2->setChecked(state == u"A");
    Check1->setChecked(state == u"S");
}

// clearFields() deals with the registered fields; the ticks, the held codes and the agent combo
// are not among them and are reset here. The blank state leaves both boxes unticked.
void Cli06::azzera()
{
    clearFields();
    Check1->setChecked(false);
    Check2->setChecked(false);
    state_ = u" "_s;
    agent_ = subject_ = course_ = 0;
    DBCombo1->setCurrentIndex(-1);
}

// Completes a load with what the bound fields do not carry. Without a row the held values must be
// reset too, or the codes of the teacher shown before would be saved with the next one.
void Cli06::rowLoaded(const std::optional<QVariantMap>& row)
{
    SSTab1->setCurrentIndex(0);
    if (!row) {
        agent_ = subject_ = course_ = 0;
        state_ = u" "_s;
        Check1->setChecked(false);
        Check2->setChecked(false);
        DBCombo1->setCurrentIndex(-1);
        if (code() > 0)
            mostra_msg(kNonTrovato, Msg::Information);
        else
            codicew->clear();   // a new teacher's code is given by the save
    } else {
        // Any stored state other than "S", a blank or null one included, opens as active and is
        // held as "A" for the next save.
        setState(row->value(u"stato"_s).toString() == u"S" ? u"S"_s : u"A"_s);
        agent_ = row->value(u"agente"_s).toInt();
        subject_ = row->value(u"codins"_s).toInt();
        course_ = row->value(u"codcor"_s).toInt();
        // The agent's name when the agent is still there; otherwise the combo shows none.
        const int i = agent_ != 0 ? DBCombo1->findData(agent_) : -1;
        DBCombo1->setCurrentIndex(i >= 0 && !DBCombo1->itemText(i).isEmpty() ? i : -1);
    }
    // Waits for the event loop, so that the focus is set after the work now in progress has
    // finished. With desclw as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, desclw, [b = desclw] { b->setFocus(); });
}

// The keys are column names. These values have no bound field, so a held value missing here would
// not reach the save.
QVariantMap Cli06::heldValues() const
{
    return {{u"agente"_s, agent_}, {u"codins"_s, subject_}, {u"codcor"_s, course_}, {u"stato"_s, state_}};
}

// Needs an open database, since dati() is dereferenced untested. The code returned is the one the
// save settled on, which for a new teacher differs from the 0 passed in.
qint64 Cli06::store(qint64 code, bool known, const QVariantMap& values)
{
    return Parties::saveTeacher(*session().dati(), session().schema, qint32(code), known, values, session().clock.today());
}
