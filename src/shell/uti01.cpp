/*
 * Deletes whole kinds of records chosen with check boxes. The constructor describes each kind as
 * an entry of steps_, tying together the kind, its check box, an optional year list and a "done"
 * label; the same table lays out the window and drives the run. esegui() goes through the ticked
 * entries in order and eseguiPasso() carries out one. Entries with a year need one selected, while
 * those without a year concern all companies and need a right and a confirmation.
 */
#include "shell/uti01.h"

#include "db/database.h"
#include "session/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kNoYear = QStringLiteral("Attenzione !!! L'anno non è stato selezionato.");
const QString kNotAllowed = QStringLiteral("ATTENZIONE !!!. Funzione non abilitata");

// Created hidden; eseguiPasso() shows it when its deletion has succeeded.
QLabel* doneLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QStringLiteral("Fatto !"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setVisible(false);
    return l;
}

} // namespace

Uti01::Uti01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("Uti01"))
{
    setWindowTitle(QStringLiteral("Cancellazione Dati"));
    auto* Label2 = new QLabel(QStringLiteral("Cancellazione Archivi"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont heading = Label2->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    Label2->setFont(heading);
    auto* Label10 = new QLabel(QStringLiteral("Selezionare la voce desiderata e cliccare su OK"), this);
    Label10->setObjectName(QStringLiteral("Label10"));

    auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    Check3 = check("Check3", QStringLiteral("Scadenze Fornitori"));
    Check4 = check("Check4", QStringLiteral("Scadenze Clienti"));
    Check5 = check("Check5", QStringLiteral("Prima Nota"));
    Check2 = check("Check2", QStringLiteral("Fornitori"));
    Check1 = check("Check1", QStringLiteral("Clienti"));
    DBCombo1 = combo("DBCombo1");
    DBCombo2 = combo("DBCombo2");
    DBCombo3 = combo("DBCombo3");
    Label7 = doneLabel(this, "Label7");
    Label8 = doneLabel(this, "Label8");
    Label9 = doneLabel(this, "Label9");
    Label1 = doneLabel(this, "Label1");
    Label6 = doneLabel(this, "Label6");

    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Command1->setToolTip(QStringLiteral("OK"));
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command2->setToolTip(QStringLiteral("Uscita"));

    // The order is that of the rows and of the deletions. Suppliers and customers come last, so
    // whether they are still in use is judged after the ticked due dates and ledger rows have
    // gone. A null year marks an entry that covers all companies.
    steps_ = {
        {Shell::DeletionKind::ScadenzeFornitori, Check3, DBCombo1, Label7, QStringLiteral("le scadenze dei fornitori")},
        {Shell::DeletionKind::ScadenzeClienti, Check4, DBCombo2, Label8, QStringLiteral("le scadenze dei clienti")},
        {Shell::DeletionKind::PrimaNota, Check5, DBCombo3, Label9, QStringLiteral("le righe di prima nota")},
        {Shell::DeletionKind::Fornitori, Check2, nullptr, Label1, QStringLiteral("Fornitori (distributori)")},
        {Shell::DeletionKind::Clienti, Check1, nullptr, Label6, QStringLiteral("Clienti")},
    };

    auto* grid = new QGridLayout;
    int row = 0;
    for (const Step& s : steps_) {
        grid->addWidget(s.check, row, 0);
        if (s.year) {
            grid->addWidget(new QLabel(QStringLiteral("Anno"), this), row, 1);
            grid->addWidget(s.year, row, 2);
        }
        // Always in column 3, so the labels line up even on the rows without a year.
        grid->addWidget(s.done, row, 3);
        ++row;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label2);
    main->addWidget(Label10);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &Uti01::esegui);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    caricaAnni();
}

// Fills the three year lists with the same years. If they cannot be read the user is told and the
// lists stay empty, so the dated deletions cannot start.
void Uti01::caricaAnni()
{
    Database* db = session().dati();
    if (!db) return;
    QList<int> years;
    try {
        years = Shell::deletionYears(*db);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("Attenzione !!! Archivio degli anni non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
    for (QComboBox* c : {DBCombo1, DBCombo2, DBCombo3}) {
        for (int y : years) c->addItem(QString::number(y), y);
        // A combo box selects its first item when it is filled. Removing that selection forces the
        // user to pick a year, and eseguiPasso() relies on the negative index to notice when none
        // was picked.
        c->setCurrentIndex(-1);
    }
}

void Uti01::esegui()
{
    if (!session().dati()) {
        mostra_msg(QStringLiteral("ATTENZIONE !!!. Società non selezionata"), Msg::Information);
        return;
    }
    for (const Step& step : steps_) {
        if (!step.check->isChecked()) continue;
        // False ends the whole run, while true moves on to the next ticked entry, even after a
        // refusal or an error. Deletions already made are not undone.
        if (!eseguiPasso(step)) return;
    }
}

// Carries out one entry and tells the caller whether to go on; the result does not say whether
// anything was deleted.
bool Uti01::eseguiPasso(const Step& step)
{
    Session& s = session();
    int year = 0;
    if (step.year) {
        if (step.year->currentIndex() < 0) {
            mostra_msg(kNoYear, Msg::Critical);
            // A missing year stops the run, so the entries after this one are not touched either.
            return false;
        }
        year = step.year->currentData().toInt();
    } else {
        // Distributors and customers go for every company alike.
        if (!s.abilitato(Shell::deletionRight(step.kind))) {
            mostra_msg(kNotAllowed, Msg::Information);
            return true;
        }
        const QString question =
            QStringLiteral("Attenzione !!! Verranno cancellati tutti i %1 di tutte le società, tranne quelli usati "
                           "nei documenti e negli altri archivi. Vuoi proseguire ?")
                .arg(step.name);
        // Declining skips only this entry. The default button is the second, so Enter alone does
        // not confirm.
        if (mostra_msg(question, Msg::YesNo | Msg::Question | Msg::DefaultButton2) != Msg::AnswerYes) return true;
    }
    Shell::DeletionResult result;
    try {
        // The year is still 0 for the entries that have no year list.
        result = Shell::deleteData(*s.dati(), s.schema, step.kind, s.cod_utente, year);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("Attenzione !!! Cancellazione non riuscita: nulla è stato cancellato di %1.\n%2")
                       .arg(step.name, told(e)),
                   Msg::Critical);
        return true;
    }
    // Reached only when deleteData() has returned without an error.
    step.done->setVisible(true);
    // The dated entries show just the label; the others also report how many records were deleted
    // and how many were kept because they are in use.
    if (!step.year)
        mostra_msg(QStringLiteral("%1 cancellati: %2. Mantenuti perché in uso: %3.")
                       .arg(step.name)
                       .arg(result.deleted)
                       .arg(result.kept),
                   Msg::Information);
    return true;
}
