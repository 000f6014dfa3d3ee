/*
 * Asks for a password and compares it with the one sceltaOperatore left in the Session, then opens
 * a window chosen by number. prepare must run first, as it stores that number for controllo; a
 * wrong password leaves the prompt open for another try.
 */
#include "shell/com03.h"

#include "shell/passwords.h"
#include "session/session.h"
#include "shell/shellwidgets.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"

#include <QHBoxLayout>

Com03::Com03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, QStringLiteral("com03"))
{
    setWindowTitle(QStringLiteral("Password"));
    passw = new QLineEdit(this);
    passw->setObjectName(QStringLiteral("passw"));
    passwordBox(passw);
    EntryManners::setOwnEnter(passw);
    (new QHBoxLayout(this))->addWidget(passw);
    resize(260, 60);
    connect(passw, &QLineEdit::returnPressed, this, &Com03::controllo);
}

void Com03::prepare(const OpenRequest& request)
{
    // A request without this value gives 0, which names no window.
    dest_password_ = request.values.value(QStringLiteral("dest_password")).toInt();
    passw->setFocus();
}

void Com03::controllo()
{
    // Only the first ten characters count, as at login.
    if (Shell::verifyPassword(passw->text().left(10), session().password_operatore) == Shell::PasswordMatch::No) {
        mostra_msg(QStringLiteral("ATTENZIONE ! ! ! .La Password inserita non è corretta !!!"), Msg::Critical);
        return;
    }
    // With a number other than 1 or 2 the destination is empty: a correct password then just
    // closes the prompt.
    const QString destination = dest_password_ == 1   ? QStringLiteral("ali03")
                                : dest_password_ == 2 ? QStringLiteral("sta03")
                                                      : QString();
    if (!destination.isEmpty()) registry().open(destination);
    close();
}
