/*
 * Checks the operator's right and dresses input fields, colouring them through their palette.
 */
#include "shell/shellwidgets.h"

#include "core/messages.h"
#include "session/session.h"
#include "ui/formwindow.h"

#include <QApplication>
#include <QLineEdit>

bool abilitatoUtenti(FormWindow& window)
{
    if (window.session().abilitato(QStringLiteral("utenti"))) return true;
    window.mostra_msg(QStringLiteral("ATTENZIONE !!!. Funzione non abilitata"), Msg::Information);
    return false;
}

void passwordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

void paintField(QWidget* field, const QColor& colour)
{
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    field->setPalette(p);
}

void clearField(QWidget* field)
{
    // The default palette of the widget's class gives the colour back, so nobody has to remember
    // it before painting.
    paintField(field, QApplication::palette(field).color(QPalette::Base));
}
