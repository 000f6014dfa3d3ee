/*
 * Lets the user pick a period, a state and a sort choice, then has `fatturato` total the invoice
 * lines per title. The constructor builds the form and ends by calling `prepare`, which sets the
 * starting choices. `elabora` copies the current choices into the run's parameters, reports the
 * outcome and closes the window whether the run worked, was refused or failed.
 */
#include "reports/sta10.h"

#include "reports/statistiche.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Sta10::Sta10(Session& session, WindowRegistry& registry)
    : TitleStatsWindow(session, registry, u"sta10"_s, u"Statistiche Fatturato"_s)
{
    Option1 = Form::option(this, u"Option1"_s, u"Listino"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Fuori Listino"_s);
    Option3 = Form::option(this, u"Option3"_s, u"Tutti"_s);
    finish(
        [this](QVBoxLayout* v) {
            auto* date = new QGridLayout;
            Form::place(date, 0, 0, u"  Dalla Data "_s, data1w);
            Form::place(date, 0, 2, u"  Alla Data"_s, data2w);
            date->setColumnStretch(4, 1);
            v->addLayout(date);
            // Each frame holds its own options, so the two choices are apart.
            auto* scelte = new QHBoxLayout;
            scelte->addWidget(Form::frame(this, u"Stato"_s, {Option1, Option2, Option3}));
            scelte->addWidget(sortFrame());
            v->addLayout(scelte);
        },
        QSize(560, 320));

    // `clicked` fires for the user's clicks but not for `setChecked`, so `prepare` has to set
    // `filtro_stato` itself beside checking the button. The lambda keeps its own copy of the
    // value, as the loop variable is gone when the click comes.
    for (auto [o, s] : {std::pair{Option1, u"1"_s}, {Option2, u"2"_s}, {Option3, u" "_s}})
        connect(o, &QRadioButton::clicked, this, [this, s = s] { filtro_stato = s; });
    prepare(OpenRequest());
}

void Sta10::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    resetChoices(u"01/01/"_s + QString::number(session().clock.today().year()));
    // A single blank is the value that makes `fatturato` leave out its condition on the state.
    filtro_stato = u" "_s;
    Option3->setChecked(true);
    tipo_doc_stat = u"F"_s;
    setWindowTitle(u"Statistiche fatturato Articoli "_s + u"  "_s + QString::number(session().cod_utente) + u"  "_s +
                   session().des_utente.str() + u"  "_s + QString::number(session().anno_contabile));
}

void Sta10::elabora()
{
    auto s = choices<Reports::Statistiche::SceltaFatturato>();
    s.filtro_stato = filtro_stato;
    Reports::Statistiche::EsitoStatistica e;
    const bool ok = attempt([&] { e = Reports::Statistiche::fatturato(*session().dati(), s, observer()); });
    ProgressBar1->hide();
    if (ok) {
        // A refusal is not an error: `attempt` succeeded, and the run returned a message in place
        // of a count.
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
        else mostra_msg(u"Elaborazione terminata: %1 articoli."_s.arg(e.titoli), Msg::Information);
    }
    close();
}
