/*
 * Drives the login from two pick lists to an open company database. The constructor builds the
 * widgets and fills the lists from the control database; the selection handlers copy the chosen
 * operator and company into the shared Session. accedi then checks operator, password and year,
 * opens the company database, records the choice, upgrades the schema and marks the operator
 * active. Only at its end does the Session receive the clear address and the open database, just
 * before loggedIn is emitted. A failure that stops accedi leaves the window open for another try.
 */
#include "shell/com02.h"

#include "db/database.h"
#include "db/upgrade.h"
#include "session/secrets.h"
#include "session/session.h"
#include "shell/shellwidgets.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kNoOperator = QStringLiteral("ATTENZIONE ! ! ! .Selezionare L'Operatore desiderato !!!");
const QString kWrongPassword = QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta !!!");
// Shown when the operator has no stored password; it differs from kWrongPassword only by a space,
// so the user is not told which case it was.
const QString kNoPassword = QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta!!!");
// accedi fills %1 with the current year, so in 2025 the example reads 2025.
const QString kBadYear =
    QStringLiteral("ATTENZIONE ! ! ! .L'anno contabile deve essere un numero di quattro cifre, per esempio %1 !!!");
const QString kAlreadyActive =
    QStringLiteral("ATTENZIONE ! ! ! . L'utente selezionato è già attivo da un'altra sessione.Vuoi proseguire ? ");

} // namespace

Com02::Com02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("com02"))
{
    setWindowTitle(QStringLiteral("Gestione Operatori"));
    DBCombo1 = new QComboBox(this);
    DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
    DBCombo2 = new QComboBox(this);
    DBCombo2->setObjectName(QStringLiteral("DBCombo2"));
    DBCombo3 = new QComboBox(this);
    DBCombo3->setObjectName(QStringLiteral("DBCombo3"));
    // The year may be typed as well as picked, so accedi has to validate the text itself rather
    // than rely on an item's key.
    DBCombo3->setEditable(true);
    passw = new QLineEdit(this);
    passw->setObjectName(QStringLiteral("passw"));
    passw->setEchoMode(QLineEdit::Password);
    EntryManners::setOwnEnter(passw);
    percorso = new QLabel(this);
    percorso->setObjectName(QStringLiteral("percorso"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Command4 = new QPushButton(QStringLiteral("Accedi"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command1 = new QPushButton(QStringLiteral("Uscita"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Operatore"), this), 0, 0);
    grid->addWidget(DBCombo1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Società"), this), 1, 0);
    grid->addWidget(DBCombo2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password"), this), 2, 0);
    grid->addWidget(passw, 2, 1);
    auto* anno = new QGroupBox(QStringLiteral("Anno Contabile"), this);
    auto* annoLayout = new QHBoxLayout(anno);
    annoLayout->addWidget(DBCombo3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command4);
    buttons->addWidget(Command1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(anno);
    main->addWidget(percorso);
    main->addWidget(Label1);
    main->addWidget(ProgressBar1);
    main->addLayout(buttons);
    Form::keepRoom({Label1, ProgressBar1});
    Label1->hide();
    ProgressBar1->hide();
    setBackground(QColor(0, 249, 255), {Command4, Command1});

    // activated fires only when the user picks an entry, not when code changes the index. Filling
    // the lists and resetting them to -1 in carica therefore leaves the Session untouched;
    // currentIndexChanged would call these handlers during loading.
    connect(DBCombo1, &QComboBox::activated, this, &Com02::sceltaOperatore);
    connect(DBCombo2, &QComboBox::activated, this, &Com02::sceltaSocieta);
    connect(passw, &QLineEdit::returnPressed, this, &Com02::accedi);
    connect(Command4, &QPushButton::clicked, this, &Com02::accedi);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it writes to the widgets built above and may already show an error
    // message.
    carica();
}

// Defined here, where Database is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete client_.
Com02::~Com02() = default;

// Opens the control database and builds the login service on it. The service works on *client_, so
// client_ is declared first in the class and destroyed after login_. On failure the user has
// already been told and login_ stays null, which the selection handlers test for.
bool Com02::apriControllo()
{
    try {
        client_ = Database::open(session().percorso_client);
        login_ = std::make_unique<Shell::LoginService>(*client_);
        return true;
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Impossibile aprire l'archivio degli operatori %1.\n%2")
                       .arg(session().percorso_client, told(e)),
                   Msg::Critical);
        return false;
    }
}

void Com02::carica()
{
    // Set before the database is opened, so the current year is proposed even when the operators
    // cannot be read.
    DBCombo3->setEditText(QString::number(session().clock.today().year()));
    percorso->clear();
    if (!apriControllo()) return;
    try {
        for (const Shell::ListItem& i : login_->operatori()) DBCombo1->addItem(i.text, i.key);
        for (const Shell::ListItem& i : login_->societa()) DBCombo2->addItem(i.text, i.key);
        for (const Shell::ListItem& i : login_->anni()) DBCombo3->addItem(i.text, i.key);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio degli operatori non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
    // The first item added to an empty combo box becomes current by itself. Going back to -1
    // forces a deliberate choice of operator, which accedi insists on.
    DBCombo1->setCurrentIndex(-1);
    DBCombo2->setCurrentIndex(-1);
    // Filling the list also replaced the edit text with its first entry, so the current year is
    // put back.
    DBCombo3->setEditText(QString::number(session().clock.today().year()));
}

// Loads the chosen operator into operatore_ and the Session. operatore_ is what accedi trusts: it
// stays empty when the row is missing or the read fails, and login is then refused even though
// name and code are already in the Session.
void Com02::sceltaOperatore(int index)
{
    // Undoes what accedi may have left behind: the button disabled by the "already active"
    // question and the yellow mark of a missing operator.
    Command4->setEnabled(true);
    paintField(DBCombo1, palette().color(QPalette::Base));
    // A new choice forgets everything of the operator chosen before.
    operatore_.reset();
    Session& s = session();
    s.cod_operatore = 0;
    s.nome_operatore.clear();
    s.password_operatore.clear();
    s.diritti.clear();
    if (index < 0 || !login_) return;
    s.nome_operatore = DBCombo1->itemText(index);
    s.cod_operatore = qint16(DBCombo1->itemData(index).toInt());
    try {
        operatore_ = login_->operatore(s.cod_operatore);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio degli operatori non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
        return;
    }
    if (!operatore_) return;
    s.password_operatore = operatore_->password;
    s.diritti = operatore_->diritti;
    // The cursor moves to the password box only for an operator who has a password stored.
    if (!operatore_->password.trimmed().isEmpty()) passw->setFocus();
}

void Com02::sceltaSocieta(int index)
{
    Session& s = session();
    if (index < 0 || !login_) return;
    s.des_utente = DBCombo2->itemText(index);
    s.cod_utente = qint16(DBCombo2->itemData(index).toInt());
    try {
        if (auto row = login_->societa(s.cod_utente)) s.percorso_dati = row->database;
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio delle società non leggibile.\n%1").arg(told(e)),
                   Msg::Critical);
    }
    // The address as stored, shown without its password.
    percorso->setText(Database::shownAddress(s.percorso_dati));
}

// Runs the schema upgrade with the window locked and the progress bar visible, and returns the
// report of what was changed. Exceptions pass through to accedi, which words the messages.
UpgradeReport Com02::aggiorna(Database& dati)
{
    // A long upgrade (a large catalogue's texts folded again) shows what it
    // does; nothing of the window can be used until it ends, and it cannot
    // be stopped: it is one transaction.
    const QList<QWidget*> controls{DBCombo1, DBCombo2, DBCombo3, passw, Command4, Command1};
    // Only the controls enabled now are remembered, so one that was disabled before the upgrade is
    // not enabled by the restore.
    QList<QWidget*> enabled;
    for (QWidget* c : controls)
        if (c->isEnabled()) enabled.append(c);
    // Set up before anything is disabled, so the controls come back and the progress widgets
    // disappear on a normal return and on an exception alike.
    const auto restore = qScopeGuard([&] {
        for (QWidget* c : std::as_const(enabled)) c->setEnabled(true);
        ProgressBar1->hide();
        Label1->hide();
    });
    for (QWidget* c : std::as_const(enabled)) c->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Label1->clear();
    Label1->show();
    return Shell::inserisco_nuovi_campi(dati, session().schema, [this](const QString& step, int done, int steps) {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation; with no
        // steps to do, the maximum is therefore 1.
        ProgressBar1->setMaximum(qMax(1, steps));
        ProgressBar1->setValue(done);
        if (!step.isEmpty()) Label1->setText(QStringLiteral("Aggiornamento dell'archivio della società: ") + step);
        // repaint draws at once, whereas update would wait for the event loop, which does not run
        // while the upgrade holds this thread.
        ProgressBar1->repaint();
        Label1->repaint();
    });
}

void Com02::accedi()
{
    Session& s = session();
    // operatore_ is only ever filled through login_, so past this test login_ can be used without
    // checking it for null.
    if (DBCombo1->currentIndex() < 0 || !operatore_) {
        mostra_msg(kNoOperator, Msg::Critical);
        paintField(DBCombo1, Qt::yellow);
        return;
    }
    Shell::LoginService::Password check;
    try {
        check = login_->verifica(*operatore_, passw->text());
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio degli operatori non aggiornabile.\n%1").arg(told(e)),
                   Msg::Critical);
        return;
    }
    switch (check) {
    // A missing stored password is refused like a wrong one: it does not let the operator in.
    case Shell::LoginService::Password::NoneStored:
        mostra_msg(kNoPassword, Msg::Critical);
        return;
    case Shell::LoginService::Password::Wrong:
        mostra_msg(kWrongPassword, Msg::Critical);
        return;
    case Shell::LoginService::Password::Ok:
        break;
    }
    const std::optional<qint16> anno = Shell::annoContabile(DBCombo3->currentText());
    if (!anno) {
        mostra_msg(kBadYear.arg(s.clock.today().year()), Msg::Critical);
        DBCombo3->setFocus();
        // The rejected text is selected, so typing replaces it.
        DBCombo3->lineEdit()->selectAll();
        return;
    }
    // Nothing is written (login row, password hash, company database, the
    // address's encryption) before the company database is known to belong
    // to this release of the program or an older one.
    QString indirizzo;
    std::unique_ptr<Database> dati;
    // With a blank address nothing is opened and dati stays null. The choice is still recorded
    // below, but the method then returns without emitting loggedIn and the window stays open.
    if (!s.percorso_dati.trimmed().isEmpty()) {
        // The password of a PostgreSQL address is stored encrypted and lives
        // in the clear in memory only.
        try {
            // The decrypted address stays in this local variable until the login has succeeded.
            // The Session keeps the stored form meanwhile, so a second attempt starts from the
            // same input and error messages can be built from it.
            indirizzo = clearAddress(SecretBox::forInstallation(s.paths), s.percorso_dati);
        } catch (const std::exception& e) {
            mostra_msg(QString::fromUtf8(e.what()), Msg::Critical);
            return;
        }
        try {
            dati = Database::open(indirizzo);
        } catch (const DbError& e) {
            mostra_msg(QStringLiteral("ATTENZIONE !!! Impossibile aprire l'archivio della società %1.\n%2")
                           .arg(Database::shownAddress(s.percorso_dati), told(e)),
                       Msg::Critical);
            return;
        }
        // Gathers both reasons to stop, a database of a later release and one that cannot be read;
        // an empty text means go on.
        QString refusal;
        try {
            refusal = Shell::rilascioPiuRecente(*dati, s.schema);
        } catch (const DbError& e) {
            refusal = QStringLiteral("ATTENZIONE !!! Archivio della società non leggibile.\n%1").arg(told(e));
        }
        if (!refusal.isEmpty()) {
            mostra_msg(refusal, Msg::Critical);
            return;
        }
    }
    try {
        // The typed text has passed verifica by now, so the password being protected is the right
        // one.
        login_->proteggiPassword(*operatore_, passw->text());
        login_->scriviInizio(s.cod_operatore, s.cod_utente, s.nome_operatore, s.des_utente.str(), *anno);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Impossibile registrare l'accesso.\n%1").arg(told(e)),
                   Msg::Critical);
        return;
    }
    if (!dati) return;
    try {
        // What the upgrade mended of an earlier release's records, said once.
        const UpgradeReport done = aggiorna(*dati);
        if (!done.mended.isEmpty()) mostra_msg(done.mended.join(u'\n'), Msg::Information);
    } catch (const NewerDatabase& e) {
        // A later release upgraded it meanwhile.
        mostra_msg(Shell::rilascioPiuRecente(e.database, e.program), Msg::Critical);
        return;
    } catch (const DbError& e) {
        // told() writes what the server said to the daily log either way.
        const QString text = told(e);
        mostra_msg(Shell::aggiornamentoNonRiuscito(e, text), Msg::Critical);
        return;
    }
    try {
        // Gets the address as stored, not the clear one, which is why the Session's copy is
        // replaced only further down.
        login_->proteggiIndirizzo(s.cod_utente, s.percorso_dati, s.paths, {dati.get(), &s.schema});
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! La password dell'archivio della società non è stata cifrata.\n%1")
                       .arg(told(e)),
                   Msg::Critical);
    } catch (const std::exception& e) {
        // The login goes on with the address as it was stored.
        mostra_msg(QStringLiteral("ATTENZIONE !!! La password dell'archivio della società non è stata cifrata.\n%1")
                       .arg(QString::fromUtf8(e.what())),
                   Msg::Critical);
    }
    try {
        if (login_->attivo(s.cod_operatore)) {
            // After a "No" the button stays disabled until an operator is picked again, when
            // sceltaOperatore enables it.
            Command4->setEnabled(false);
            if (mostra_msg(kAlreadyActive, Msg::YesNo) != Msg::AnswerYes) return;
        }
        // The last database write of the login, so that no earlier failure leaves an operator
        // marked active who never got in.
        login_->setAttivo(s.cod_operatore, true);
    } catch (const DbError& e) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Archivio degli operatori non aggiornabile.\n%1").arg(told(e)),
                   Msg::Critical);
        return;
    }
    // Address and database must be in the Session before loggedIn is emitted, since its receivers
    // may use them at once. The Session owns the database from here on and dati is null.
    s.percorso_dati = indirizzo;
    s.setDati(std::move(dati));
    emit loggedIn();
    hide();
    close();
}
