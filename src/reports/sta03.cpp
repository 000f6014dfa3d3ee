/*
 * Collects the choices for a publisher analysis, runs it and passes its outcome on to a result
 * window. pickParty fills the publisher boxes through a lookup's callback, and elabora later reads
 * them together with the period, the level and the kind of sale lines. The run reports through an
 * EsitoEditori: a refusal or a count of zero lines read stops the sequence, otherwise the
 * outcome's dates, year and publisher name go into the next window's opening values.
 */
#include "reports/sta03.h"

#include "core/boxvalues.h"
#include "reports/publisherstats.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

Sta03::Sta03(Session& session, WindowRegistry& registry)
    : PartyStatsWindow(session, registry, u"sta03"_s,
                       {u"Statistiche Vendite"_s, u"Frame2"_s, u"Livello presentazione dati"_s,
                        u"Totali per Editore"_s, u"Totali  x Titolo x Editore"_s, u"Editore"_s})
{
    Frame2 = levelFrame;
    f_nuovo = Form::option(this, u"f_nuovo"_s, u"Nuovo"_s);
    f_usato = Form::option(this, u"f_usato"_s, u"Usato"_s);
    F_abbuoni = Form::option(this, u"F_abbuoni"_s, u"Abbuoni"_s);
    F_tutti = Form::option(this, u"F_tutti"_s, u"Tutti"_s);
    finish(Form::frame(this, u"Selezione  testi"_s, {f_nuovo, f_usato, F_abbuoni, F_tutti}, Qt::Vertical), 460);
    F_tutti->setChecked(true);
    // The period opens on this year.
    const int anno = session.clock.today().year();
    // The period is written as text from the session clock's year, 1 January to 31 December, and
    // elabora passes on whatever the boxes hold by then.
    data1w->setText(QDate(anno, 1, 1).toString(u"dd/MM/yyyy"_s));
    data2w->setText(QDate(anno, 12, 31).toString(u"dd/MM/yyyy"_s));
}

void Sta03::pickParty(bool daCodice)
{
    OpenRequest r;
    // Code and name exclude each other: a lookup by code sends an empty name, and a lookup by name
    // sends code 0, as does a code that cannot be read.
    const qint64 code = daCodice ? typedCode(codforw->text(), 64).value_or(0) : 0;
    r.values.insert(u"cod_editore"_s, code);
    r.values.insert(u"des_editore_sel"_s, daCodice ? QString() : desforw->text().trimmed().left(50));
    r.handBack = HandBack(this, [this](const Choice& c) {
        codforw->setText(c.text(u"codeditore"_s));
        desforw->setText(c.text(u"dsceditore"_s));
        // The address boxes keep what they hold where the publisher has
        // nothing; the province is not taken.
        const QList<std::pair<QLineEdit*, QString>> indirizzo{
            {indirw, u"indirizzo"_s}, {capw, u"cap"_s}, {cittaw, u"citta"_s}};
        for (const auto& [box, field] : indirizzo)
            if (!c.text(field).trimmed().isEmpty()) box->setText(c.text(field));
    });
    registry().open(u"for04a"_s, r);
}

void Sta03::elabora()
{
    if (!session().hasCompany()) {
        mostra_msg(kSocietaNonSelezionata, Msg::Information);
        return;
    }
    Database* db = session().dati();
    if (!db) return;
    SceltaEditori s;
    // The first checked button wins, and with none of the three checked the choice falls to Tutti.
    s.testi = f_nuovo->isChecked()     ? Testi::Nuovo
              : f_usato->isChecked()   ? Testi::Usato
              : F_abbuoni->isChecked() ? Testi::Abbuoni
                                       : Testi::Tutti;
    s.livello = toti->isChecked() ? LivelloEditori::TitoloEditore : LivelloEditori::Editore;
    s.codutente = session().cod_utente;
    s.anno = selectedYear();
    s.data1 = data1w->text();
    s.data2 = data2w->text();
    // A code left in the box counts only while Frame1 is enabled; otherwise the run gets an empty
    // code, whatever the box still shows.
    s.codice = Frame1->isEnabled() ? codforw->text() : QString();
    s.desforw = desforw->text();
    s.postazione = session().postazione;
    s.oggi = session().clock.today();

    EsitoEditori e;
    ProgressBar1->show();
    // The lambda assigns the outcome to e, which keeps its initial state when runWithBar fails,
    // hence the return before e is looked at.
    if (!runWithBar([&](const std::function<void(int)>& bar) { e = calc_editori(*db, s, bar); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    // A nonzero code means one publisher was selected, so the box takes the name the run returned.
    if (e.cod_editore != 0) desforw->setText(e.des_editore_filtro);
    if (e.letti == 0) {
        mostra_msg(kNessunMovimento, Msg::Critical);
        return;
    }
    ProgressBar1->hide();
    if (!registry().has(u"sta03w"_s)) {
        mostra_msg(u"Elaborazione terminata ... Righe scritte: %1"_s.arg(e.righe), Msg::Information);
        return;
    }
    // A result window still open from an earlier run loads this one afresh.
    if (FormWindow* aperta = registry().find(u"sta03w"_s)) aperta->close();
    OpenRequest r;
    // testi travels as a plain number because the result window merely stores it and hands it to
    // the detail window, which turns it back into the enumeration. That keeps the detail on the
    // same kind of lines as this run.
    r.values = {{u"modo_elenco"_s, modo_elenco()},
                {u"data_dal"_s, e.data_dal},
                {u"data_al"_s, e.data_al},
                {u"anno_sel"_s, e.anno_sel},
                {u"des_editore_filtro"_s, e.des_editore_filtro},
                {u"testi"_s, int(s.testi)},
                {u"cod_utente"_s, session().cod_utente},
                {u"des_utente"_s, session().des_utente.trimmed()}};
    registry().open(u"sta03w"_s, r);
}
