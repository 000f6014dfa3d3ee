/*
 * Builds a window with two exports for the head office, customers and journal movements, and
 * leaves the work itself to Accounting::HeadOffice. Both runs go through attempt and then look at
 * the error text of the outcome; a run that passes both checks swaps its button for the notice
 * lying in the same grid cell. The movements run also feeds the progress bar through a callback.
 */
#include "accounting/trxdat.h"

#include "accounting/headoffice.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QGridLayout>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {
const QString kPreparato = u" Il file è stato preparato"_s;
}

Trxdat::Trxdat(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"trxdat"_s)
{
    setWindowTitle(u"Utilità"_s);
    Label5 = Form::label(this, u"Label5"_s, u" Trasmissione dati a Sede Centrale"_s);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    Text1 = Form::lineBox(this, u"Text1"_s, 10);
    Frame1 = new QGroupBox(u"Selezione date"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    auto* f = new QGridLayout(Frame1);
    Form::place(f, 0, 0, u"Dal"_s, dataw);
    Form::place(f, 1, 0, u"Al"_s, Text1);
    Command4 = Form::button(this, u"Command4"_s, u"Movimenti"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Clienti"_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Esci"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Label4 = Form::label(this, u"Label4"_s, kPreparato);
    Label2 = Form::label(this, u"Label2"_s, kPreparato);
    ProgressBar1 = new QProgressBar(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Label4, Label2, ProgressBar1, Command3, Command4});
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // trx_cli caps its values at this same maximum, so the two figures have to change together.
    ProgressBar1->setRange(0, 1200);

    auto* g = new QGridLayout(this);
    g->addWidget(Label5, 0, 0, 1, 2);
    g->addWidget(Frame1, 1, 0, 3, 1);
    // Each notice lies where its button was.
    g->addWidget(Command4, 1, 1);
    g->addWidget(Label4, 1, 1);
    g->addWidget(Command3, 2, 1);
    g->addWidget(Label2, 2, 1);
    g->addWidget(Command2, 3, 1);
    g->addWidget(ProgressBar1, 4, 0, 1, 2);
    resize(480, 240);

    connect(Command4, &QPushButton::clicked, this, &Trxdat::trx_cli);
    connect(Command3, &QPushButton::clicked, this, &Trxdat::clienti);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

// The constructor leaves the two notices and the bar unhidden, and the notices share cells with
// the buttons, so this has to run before the window is used.
void Trxdat::prepare(const OpenRequest&)
{
    dataw->setText(session().clock.today().toString(u"dd/MM/yyyy"_s));
    Label4->hide();
    Label2->hide();
    ProgressBar1->hide();
}

void Trxdat::clienti()
{
    Accounting::HeadOffice::Outcome esito;
    if (!attempt([&] { esito = Accounting::HeadOffice::esportaClienti(*session().dati(), session().paths.file(u"kv"_s)); })) return;
    if (!esito.errore.isEmpty()) {
        mostra_msg(esito.errore, Msg::Critical);
        return;
    }
    Label2->show();
    Command3->hide();
}

void Trxdat::trx_cli()
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Accounting::HeadOffice::Outcome esito;
    // Starting at -1 lets a first value of 0 through the check for repeats.
    int shown = -1;
    const bool riuscito = attempt([&] {
        esito = Accounting::HeadOffice::trx_cli(*session().dati(), session().paths.file(u"kv"_s), [&](int valore) {
            if (valore == shown) return;
            shown = valore;
            // QProgressBar ignores a value outside its range: 1250 would leave the bar where it
            // stood, while the cap takes it to the end.
            ProgressBar1->setValue(std::min(valore, 1200));
        });
    });
    // Hidden ahead of the returns below, so a failed or empty run leaves no bar standing.
    ProgressBar1->hide();
    if (!riuscito) return;
    if (!esito.errore.isEmpty()) {
        mostra_msg(esito.errore, Msg::Critical);
        return;
    }
    // With nothing to send the button stays, and the run can be asked for again.
    if (esito.empty) return;
    Label4->show();
    Command4->hide();
}
