/*
 * Builds a small instruction window with two buttons and starts the terminal download from the
 * first of them. prepare() shows that button at each opening and scarica() hides it once the start
 * has reported no error, so the button's visibility is the window's only record of whether a
 * transfer may still be started. The window neither waits for the orders nor reads them.
 */
#include "stock/ricord.h"

#include "session/session.h"
#include "stock/handheld/orderdownload.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;

Ricord::Ricord(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ricord"_s)
{
    setWindowTitle(u"Ricezione Ordine da Terminalino Meteor ECO 486"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Attenzione !!!"_s);
    Image1 = Form::label(this, u"Image1"_s, QString());
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Label2 = Form::label(this, u"Label2"_s, u"1 - Collegare il terminalino Meteor ECO 486 al cavo seriale"_s);
    Label1 = Form::label(this, u"Label1"_s, u"2 -Cliccare su OK per scaricare gli  ordini  inseriti sul terminalino"_s);
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Scarica gli ordini dal terminalino"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Chiude"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    auto* g = new QGridLayout(this);
    g->addWidget(Image1, 0, 0);
    g->addWidget(Label3, 0, 1);
    g->addWidget(Label2, 1, 0, 1, 2);
    g->addWidget(Label1, 2, 0, 1, 2);
    g->addLayout(Form::buttonRow({Command1, Command2}), 3, 0, 1, 2);
    resize(520, 200);
    connect(Command1, &QPushButton::clicked, this, &Ricord::scarica);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

void Ricord::prepare(const OpenRequest&)
{
    // Undoes the hide() of an earlier scarica(), in case the same window object is opened again.
    Command1->show();
}

void Ricord::scarica()
{
    // The answer is an error text, empty when the start went well. With a text the method leaves
    // before hide(), so the button stays for another try.
    const QString errore = Stock::Terminalino::avviaScarico(session().paths);
    if (!errore.isEmpty()) {
        mostra_msg(errore);
        return;
    }
    Command1->hide();
}
