/*
 * Lets the user choose one of three levels of the chart of accounts and opens the window that
 * lists it. The radio buttons are the only state: filtro_stato turns them into a letter, and
 * elenco turns the letter into a window name.
 */
#include "accounting/pco03.h"

#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Pco03::Pco03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"pco03"_s)
{
    setWindowTitle(u"Piano dei Conti"_s);
    Option1 = Form::option(this, u"Option1"_s, u"Gruppi"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Conti"_s);
    Option3 = Form::option(this, u"Option3"_s, u"Sottoconti"_s);
    Frame4 = Form::frame(this, u"Selezione"_s, {Option1, Option2, Option3});
    Frame4->setObjectName(u"Frame4"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Elenco"_s, u"Gestione Piano dei Contii"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita programma"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Label4 = Form::label(this, u"Label4"_s, session.des_utente.trimmed());

    auto* company = new QGridLayout;
    company->addWidget(Form::label(this, u"Label5"_s, u"Società"_s), 0, 0);
    company->addWidget(Label4, 0, 1);
    company->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(company);
    layout->addWidget(Frame4);
    layout->addLayout(Form::buttonRow({Command1, Command2}));
    setCancelButton(Command2);

    // It opens on the sub-accounts; shown again while open, it stays as it is.
    Option3->setChecked(true);
    connect(Command1, &QPushButton::clicked, this, &Pco03::elenco);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

// Sub-accounts are the fallback, so 'S' also comes back if no button is checked.
QChar Pco03::filtro_stato() const
{
    if (Option1->isChecked()) return u'G';
    if (Option2->isChecked()) return u'C';
    return u'S';
}

// The registry and the level are taken before close(), so nothing of this window is touched once
// it has closed. 'G' opens pco02g, 'C' opens pco02c, and the remaining case pco02; a new level
// needs a branch here as well as in filtro_stato.
void Pco03::elenco()
{
    WindowRegistry& windows = registry();
    const QChar level = filtro_stato();
    close();
    windows.open(level == u'G' ? u"pco02g"_s : level == u'C' ? u"pco02c"_s : u"pco02"_s);
}
