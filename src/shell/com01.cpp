/*
 * Runs two windows that hand over to each other: com01 edits or deletes an existing clerk, com01a
 * adds one, and each closes itself before opening the other. In com01, carica resets everything
 * and fills the list, scegli loads the clerk picked, and aggiorna or elimina act on the code kept
 * in codcommesso_, where 0 means that no clerk is chosen. A password change takes its own path,
 * from modificaPassword through vecchiaPassword to aggiorna. Both windows show the rights through
 * ClerkRightsBoxes and call abilitatoUtenti before writing.
 */
#include "shell/com01.h"

#include "db/database.h"
#include "db/schema.h"
#include "shell/clerks.h"
#include "shell/login.h"
#include "session/session.h"
#include "shell/shellwidgets.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kWrongPassword = QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta !!!");

// Matched by position with Shell::clerkRights(): index 7, "Master", labels the right "tutto". A
// right added, removed or moved there needs the same change here, because build takes its loop
// limit from that list and would read past this array if it were shorter.
const char* const kCaptions[] = {"Vendite", "Scad.Forn.", "Articoli", "P. Nota",   "Clienti",   "Grafici",
                                 "Barcode", "Master",     "Incassi",  "Fornitori", "Utenti",    "Inventari",
                                 "Contabilità Gen."};

QPushButton* button(const QString& caption, const char* name, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

} // namespace

void ClerkRightsBoxes::build(QWidget* parent, QLayout* into)
{
    auto* frame = new QGroupBox(QStringLiteral("Abilitazioni"), parent);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < Shell::clerkRights().size(); ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kCaptions[i]), frame);
        c->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        // Four boxes to a row: i = 6 gives Check7 in row 1, column 2, and i = 12 gives Check13
        // alone in row 3.
        grid->addWidget(c, i / 4, i % 4);
        // The position in boxes is the only link between a box and its right, and diritti and
        // mostra rely on it. A second build on the same object would append further boxes and
        // break that pairing.
        boxes.append(c);
    }
    into->addWidget(frame);
}

QHash<QString, bool> ClerkRightsBoxes::diritti() const
{
    QHash<QString, bool> out;
    // Unticked boxes are included as false, so the map names every right shown and saving can also
    // withdraw one.
    for (int i = 0; i < boxes.size(); ++i) out.insert(Shell::clerkRights().at(i), boxes[i]->isChecked());
    return out;
}

void ClerkRightsBoxes::mostra(const QHash<QString, bool>& diritti)
{
    // A right missing from the map reads as false and unticks its box, so nothing is left over
    // from the clerk shown before.
    for (int i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(diritti.value(Shell::clerkRights().at(i)));
}

void ClerkRightsBoxes::clear()
{
    for (QCheckBox* c : std::as_const(boxes)) c->setChecked(false);
}

Com01::Com01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("com01"))
{
    setWindowTitle(QStringLiteral("Gestione Operatori"));
    DBCombo1 = new QComboBox(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo1->setEditable(true);
    // The text is editable so that a clerk can be renamed. NoInsert stops Enter from adding the
    // typed text as a new list entry, which would carry no clerk code.
    DBCombo1->setInsertPolicy(QComboBox::NoInsert);
    passw = new QLineEdit(this);
    passw->setObjectName(QStringLiteral("passw"));
    npassw = new QLineEdit(this);
    npassw->setObjectName(QStringLiteral("npassw"));
    npassw->setMaxLength(10);
    for (QLineEdit* b : {passw, npassw}) passwordBox(b);
    EntryManners::setOwnEnter(passw);
    passLabel = new QLabel(QStringLiteral("Vecchia Password"), this);
    npassLabel = new QLabel(QStringLiteral("Nuova Password"), this);
    Command1 = button(QStringLiteral("Nuovo"), "Command1", QStringLiteral("Inserisci nuova categoria"), this);
    Command2 = button(QStringLiteral("Password"), "Command2", QStringLiteral("Modifica Password"), this);
    Command4 = button(QStringLiteral("Conferma"), "Command4", QStringLiteral("Aggiorna dati inseriti"), this);
    Command3 = button(QStringLiteral("Elimina"), "Command3", QStringLiteral("Cancellazione Categoria"), this);
    Command6 = button(QStringLiteral("Uscita"), "Command6", QStringLiteral("Uscita programma"), this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Operatore"), this), 0, 0);
    top->addWidget(DBCombo1, 0, 1);
    top->addWidget(passLabel, 1, 0);
    top->addWidget(passw, 1, 1);
    top->addWidget(npassLabel, 2, 0);
    top->addWidget(npassw, 2, 1);
    layout->addLayout(top);
    rights.build(this, layout);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command4, Command3}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Command6);
    layout->addLayout(buttons);

    // activated is emitted for the user's choice only, so the index changes that carica makes do
    // not load a clerk.
    connect(DBCombo1, &QComboBox::activated, this, &Com01::scegli);
    connect(passw, &QLineEdit::returnPressed, this, &Com01::vecchiaPassword);
    connect(Command1, &QPushButton::clicked, this, &Com01::nuovo);
    connect(Command2, &QPushButton::clicked, this, &Com01::modificaPassword);
    connect(Command4, &QPushButton::clicked, this, &Com01::aggiorna);
    connect(Command3, &QPushButton::clicked, this, &Com01::elimina);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Com01::prepare(const OpenRequest&)
{
    carica();
}

void Com01::carica()
{
    // The state is reset before the database check below, so the window shows no clerk, rights or
    // password boxes even when no database is open or reading the list fails.
    codcommesso_ = 0;
    password_.clear();
    vecchiaVerificata_ = false;
    for (QWidget* w : {static_cast<QWidget*>(passw), static_cast<QWidget*>(npassw), static_cast<QWidget*>(passLabel),
                       static_cast<QWidget*>(npassLabel)})
        w->hide();
    passw->clear();
    npassw->clear();
    rights.clear();
    DBCombo1->clear();
    clearField(DBCombo1);
    if (!session().dati()) return;
    attempt([&] {
        // The clerk's code travels as item data, from which scegli takes it back; names need not
        // be unique.
        for (const Shell::ListItem& c : Shell::clerkList(*session().dati())) DBCombo1->addItem(c.text, c.key);
    });
    // Filling an empty combo box selects its first entry. Without this the window would show a
    // clerk while codcommesso_ is still 0.
    DBCombo1->setCurrentIndex(-1);
    DBCombo1->setEditText(QString());
}

void Com01::scegli(int index)
{
    clearField(DBCombo1);
    paintField(DBCombo1, Qt::yellow);
    if (index < 0 || !session().dati()) return;
    session().nome_operatore_com = DBCombo1->itemText(index);
    codcommesso_ = qint16(DBCombo1->itemData(index).toInt());
    // A check passed for the clerk chosen before must not open the way to changing this one's
    // password.
    vecchiaVerificata_ = false;
    std::optional<Shell::Clerk> clerk;
    if (!attempt([&] { clerk = Shell::loadClerk(*session().dati(), codcommesso_); })) return;
    if (!clerk) return;
    DBCombo1->setEditText(clerk->dsccommesso);
    password_ = clerk->password;
    rights.mostra(clerk->diritti);
}

void Com01::modificaPassword()
{
    if (DBCombo1->currentText().trimmed().isEmpty()) {
        mostra_msg(QStringLiteral("ATTENZIONE ! ! ! .Prima selezionare un operatore !!!"), Msg::Critical);
        return;
    }
    // Only the old password is asked for at this point; the box for the new one appears once
    // vecchiaPassword has accepted the entry.
    passLabel->show();
    passw->show();
    passw->setFocus();
    paintField(passw, Qt::yellow);
}

void Com01::vecchiaPassword()
{
    // A Clerk holding just the stored password is enough, since clerkPasswordMatches reads no
    // other field.
    Shell::Clerk clerk;
    clerk.password = password_;
    // The test on the code is needed because with no clerk chosen password_ is empty, and an empty
    // entry would then count as correct.
    if (codcommesso_ == 0 || !Shell::clerkPasswordMatches(clerk, passw->text())) {
        mostra_msg(kWrongPassword, Msg::Critical);
        return;
    }
    vecchiaVerificata_ = true;
    npassLabel->show();
    npassw->show();
    clearField(passw);
    paintField(npassw, Qt::yellow);
    npassw->setFocus();
}

void Com01::aggiorna()
{
    if (DBCombo1->currentText().trimmed().isEmpty()) {
        mostra_msg(QStringLiteral("ATTENZIONE ! ! ! .Il campo Commesso deve essere inserito !!!"), Msg::Critical);
        clearField(DBCombo1);
        paintField(DBCombo1, Qt::yellow);
        return;
    }
    // An old password typed without a new one is taken as an unfinished change and stops the whole
    // save, name and rights included.
    if (!passw->text().isEmpty() && npassw->text().isEmpty()) {
        mostra_msg(QStringLiteral("ATTENZIONE ! ! ! .Inserire la Nuova Password !!!"), Msg::Critical);
        paintField(npassw, Qt::yellow);
        return;
    }
    if (!abilitatoUtenti(*this) || !session().dati()) return;
    // A new password only after the old one was given right.
    std::optional<QString> nuova;
    // When nuova stays empty, updateClerk leaves the password column out of its UPDATE and the
    // stored hash survives a change of name or rights.
    if (vecchiaVerificata_ && !npassw->text().isEmpty()) nuova = npassw->text();
    try {
        // Typed text alone does not create a clerk: with code 0 there is no row to update, and
        // adding one is the task of com01a.
        if (codcommesso_ != 0)
            Shell::updateClerk(*session().dati(), codcommesso_, DBCombo1->currentText().trimmed(), nuova,
                               rights.diritti());
    } catch (const std::exception& e) {
        // Returning before carica keeps the entries on screen after a failed save.
        mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Ok, QStringLiteral("Error!"));
        return;
    }
    // Reloading puts a changed name into the list and also drops the chosen clerk and the password
    // check, so the next change starts from a new choice.
    carica();
}

void Com01::elimina()
{
    if (!session().dati() || !abilitatoUtenti(*this)) return;
    // The second button, No, is the default, so deleting takes a deliberate Yes.
    if (mostra_msg(QStringLiteral("ATTENZIONE ! ! !. Sei sicuro di voler cancellare questo Commesso..."),
                   Msg::YesNo | Msg::DefaultButton2)
        != Msg::AnswerYes)
        return;
    if (codcommesso_ == 0) return;
    Shell::ClerkDeletion done;
    if (!attempt([&] { done = Shell::deleteClerk(*session().dati(), session().schema, codcommesso_); })) return;
    if (done.outcome == Shell::ClerkDeletion::InUse)
        mostra_msg(QStringLiteral("Questo operatore non può essere eliminato perchè ha dei movimenti in scadenze ..."),
                   Msg::Critical);
    // Reached for every outcome, not only Deleted: a clerk that was already gone thus disappears
    // from the list, and one still in use stays in it but is no longer chosen.
    carica();
}

void Com01::nuovo()
{
    close();
    registry().open(QStringLiteral("com01a"));
}

Com01a::Com01a(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("com01a"))
{
    setWindowTitle(QStringLiteral("Inserimento  Operatori"));
    descaw = new QLineEdit(this);
    descaw->setObjectName(QStringLiteral("descaw"));
    // The length limit comes from the schema's column size, so a name cannot be typed longer than
    // the field. If the schema lacks the table or column, the box keeps its default limit.
    if (const Table* t = session.schema.table(QStringLiteral("commessi")))
        if (const Column* c = t->column(QStringLiteral("dsccommesso"))) descaw->setMaxLength(c->size);
    passw = new QLineEdit(this);
    passw->setObjectName(QStringLiteral("passw"));
    passw->setMaxLength(10);
    passwordBox(passw);
    Command4 = button(QStringLiteral("Conferma"), "Command4", QStringLiteral("Conferma categoria"), this);
    Command6 = button(QStringLiteral("Uscita"), "Command6", QStringLiteral("Uscita programma"), this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Operatore"), this), 0, 0);
    top->addWidget(descaw, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("PassWord"), this), 1, 0);
    top->addWidget(passw, 1, 1);
    layout->addLayout(top);
    rights.build(this, layout);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command4);
    buttons->addWidget(Command6);
    layout->addLayout(buttons);

    connect(Command4, &QPushButton::clicked, this, &Com01a::conferma);
    connect(Command6, &QPushButton::clicked, this, &Com01a::uscita);
}

void Com01a::prepare(const OpenRequest&)
{
    descaw->setFocus();
}

void Com01a::conferma()
{
    for (QLineEdit* b : {descaw, passw}) clearField(b);
    // The trimmed name is both tested and stored, so a name of blanks counts as empty; the
    // password is taken exactly as typed.
    const QString name = descaw->text().trimmed();
    if (name.isEmpty()) {
        mostra_msg(QStringLiteral("ATTENZIONE ! ! ! .Il campo Operatore deve essere inserito !!!"), Msg::Critical);
        paintField(descaw, Qt::yellow);
    } else if (passw->text().isEmpty()) {
        mostra_msg(QStringLiteral("ATTENZIONE ! ! ! .Inserire la Password !!!"), Msg::Critical);
        paintField(passw, Qt::yellow);
    } else {
        if (!abilitatoUtenti(*this) || !session().dati()) return;
        try {
            Shell::addClerk(*session().dati(), name, passw->text(), rights.diritti());
        } catch (const std::exception& e) {
            // A failed insert returns here with the window still open, so the name, password and
            // rights entered are not lost.
            mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Ok, QStringLiteral("Error!"));
            return;
        }
        close();
    }
    registry().open(QStringLiteral("com01"));
}

void Com01a::uscita()
{
    // Leaves without writing anything and goes back to the list, the reverse of Com01::nuovo.
    close();
    registry().open(QStringLiteral("com01"));
}
