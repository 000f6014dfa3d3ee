/*
 * Edits one title's abstract as plain text in a small window. prepare reads the stored text for
 * the code it receives; salva and svuota change the row, then go through consegna, which hands the
 * text to the opener and closes the window. With a blank code both skip the database and go
 * straight to consegna.
 */
#include "titles/art03c.h"

#include "session/session.h"
#include "titles/abstract.h"
#include "ui/formkit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

Art03c::Art03c(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"art03c"_s)
{
    setWindowTitle(u"Abstract"_s);
    Frame26 = Form::frame(this, u"Abstract"_s);
    box1 = new QTextEdit(Frame26);
    box1->setObjectName(u"box1"_s);
    // Text pasted with formatting arrives plain, so the box shows just what toPlainText() will
    // save.
    box1->setAcceptRichText(false);
    (new QVBoxLayout(Frame26))->addWidget(box1);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Confermi modifiche"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command3 = Form::button(this, u"Command3"_s, QString(), u"Elimina riga"_s);
    Command3->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Uscita senza registrare"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame26, 1);
    layout->addLayout(Form::buttonRow({Command2, Command3, Command1}));
    resize(640, 420);
    setCancelButton(Command1);

    connect(Command2, &QPushButton::clicked, this, &Art03c::salva);
    connect(Command3, &QPushButton::clicked, this, &Art03c::svuota);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void Art03c::prepare(const OpenRequest& request)
{
    code_ = TitleCode::of(request.values.value(u"cod_articolo"_s).toString());
    desart_ = request.values.value(u"des_articolo_sel"_s).toString();
    handBack_ = request.handBack;
    // Every opening reads the stored text afresh.
    box1->clear();
    if (Database* db = session().dati()) attempt([&] { box1->setPlainText(leggiAbstract(*db, code_)); });
}

void Art03c::salva()
{
    const QString text = box1->toPlainText();
    Database* db = session().dati();
    if (!code_.blank) {
        // Leaving here keeps the window open with the typed text, and the opener never receives a
        // text the row did not take.
        if (!db || !attempt([&] { salvaAbstract(*db, code_, desart_, text); })) return;
    }
    consegna(text);
}

void Art03c::svuota()
{
    bool stored = false;
    Database* db = session().dati();
    if (!code_.blank && db && !attempt([&] { stored = svuotaAbstract(*db, code_); })) return;
    // With a code whose row was not emptied, nothing is handed back and the opener keeps the text
    // it has.
    if (stored || code_.blank)
        consegna(QString());
    else
        close();
}

void Art03c::consegna(const QString& text)
{
    handBack_.deliver(Choice({{u"abstract"_s, text}}));
    close();
}
