/*
 * Asks for a number of days in a window-modal dialog and passes it to a callback the opener
 * supplies; the button and the Return key share one confirm step, and the callback's answer
 * decides whether the dialog closes.
 */
#include "titles/art06resa.h"

#include "titles/reorder.h"
#include "ui/formkit.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

Art06Resa::Art06Resa(Session& session, WindowRegistry& registry, QWidget* list, std::function<bool(int)> onConfirm)
    : FormWindow(session, registry, u"art06resa"_s, list), conferma_(std::move(onConfirm))
{
    setWindowFlag(Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(u"Calcola proposte resa"_s);
    giorniw = Form::lineBox(this, u"giorniw"_s, 5);
    giorniw->setText(u"180"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Conferma"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Annulla"_s);
    connect(Command1, &QPushButton::clicked, this, [this] { conferma(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(giorniw, &QLineEdit::returnPressed, this, [this] { conferma(); });
    setCancelButton(Command2);
    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Giorni senza movimenti"_s, giorniw);
    g->addLayout(Form::buttonRow({Command1, Command2}), 1, 0, 1, 2);
}

void Art06Resa::conferma()
{
    const std::optional<int> giorni = periodoInattivita(giorniw->text());
    // No callback runs for a refused text; it is left selected so that the next typing replaces
    // it.
    if (!giorni) {
        Form::mark(giorniw);
        giorniw->setFocus();
        giorniw->selectAll();
        return;
    }
    // The mark goes before the callback runs, so a proposal that fails leaves the dialog open with
    // its box unmarked.
    Form::unmark(giorniw);
    if (conferma_(*giorni)) close();
}
