/*
 * Collects the choices for a distributor analysis, runs it and passes its outcome on to a result
 * window. The constructor completes a form begun by PartyStatsWindow, and pickParty opens a lookup
 * whose answer comes back later through a callback into the boxes that elabora reads. elabora
 * copies the boxes and the session into one selection, runs it behind the progress bar, and opens
 * the result window if there was no refusal and something was read.
 */
#include "reports/sta01.h"

#include "core/boxvalues.h"
#include "reports/distributorstats.h"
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

Sta01::Sta01(Session& session, WindowRegistry& registry)
    : PartyStatsWindow(session, registry, u"sta01"_s,
                       {u"Statistiche Distributori"_s, u"frame2"_s, u"Livello analisi dati(No usato)"_s,
                        u"Totali  x Distributore"_s, u"Totali  x Titolo x Distributore"_s, u"Distributore"_s})
{
    frame2 = levelFrame;
    ven = Form::option(this, u"ven"_s, u"Vendite "_s);
    acq = Form::option(this, u"acq"_s, u"Acquisti"_s);
    // The option buttons must exist by now, because the frame handed to finish takes them in.
    finish(Form::frame(this, u"Tipo dati"_s, {ven, acq}, Qt::Vertical), 420);
    ven->setChecked(true);
}

void Sta01::pickParty(bool daCodice)
{
    OpenRequest r;
    if (daCodice) {
        // A text that typedCode cannot turn into a number goes out as 0, the same code that a
        // lookup by name sends.
        r.values.insert(u"cod_distributore"_s, typedCode(codforw->text(), 64).value_or(0));
        r.values.insert(u"des_distributore"_s, QString());
    } else {
        r.values.insert(u"cod_distributore"_s, 0);
        r.values.insert(u"des_distributore"_s, desforw->text().left(45));
    }
    r.handBack = HandBack(this, [this](const Choice& c) {
        codforw->setText(c.text(u"coddistrib"_s));
        desforw->setText(c.text(u"dscdistrib"_s));
        indirw->setText(c.text(u"indirizzo"_s));
        capw->setText(c.text(u"cap"_s));
        cittaw->setText(c.text(u"citta"_s));
        // The province box keeps its text when the chosen distributor has a blank one; the boxes
        // above are overwritten even by an empty text.
        if (!c.text(u"provincia"_s).trimmed().isEmpty()) prw->setText(c.text(u"provincia"_s));
    });
    registry().open(u"for04"_s, r);
}

void Sta01::elabora()
{
    if (!session().hasCompany()) {
        mostra_msg(kSocietaNonSelezionata, Msg::Information);
        return;
    }
    Database* db = session().dati();
    if (!db) return;
    SceltaDistributori s;
    s.dati = acq->isChecked() ? Dati::Acquisti : Dati::Vendite;
    s.livello = toti->isChecked() ? Livello::TitoloDistributore : Livello::Distributore;
    s.codutente = session().cod_utente;
    s.anno_sel = selectedYear();
    s.data1 = data1w->text();
    s.data2 = data2w->text();
    s.codice = codforw->text();
    s.desforw = desforw->text();
    s.postazione = session().postazione;
    s.oggi = session().clock.today();

    EsitoDistributori e;
    // The run fills e by reference, so e is read only after runWithBar reports success.
    if (!runWithBar([&](const std::function<void(int)>& bar) { e = Reports::Statistiche::elabora(*db, s, bar); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    // With a distributor selected, the box takes the name the run returned in place of the typed
    // text.
    if (e.cod_distributore != 0) desforw->setText(e.des_distrib_sel);
    if (e.letti == 0) {
        mostra_msg(kNessunMovimento, Msg::Critical);
        return;
    }
    ProgressBar1->hide();
    if (!registry().has(u"sta01w"_s)) {
        mostra_msg(u"Elaborazione terminata ... Righe scritte: %1"_s.arg(e.righe), Msg::Information);
        return;
    }
    // A result window still open from an earlier run loads this one afresh.
    if (FormWindow* aperta = registry().find(u"sta01w"_s)) aperta->close();
    OpenRequest r;
    r.values = {{u"modo_elenco"_s, modo_elenco()},
                {u"data_dal"_s, e.data_dal},
                {u"data_al"_s, e.data_al},
                {u"des_distrib_sel"_s, e.des_distrib_sel},
                {u"anno_sel"_s, e.anno_sel},
                {u"cod_utente"_s, session().cod_utente},
                {u"des_utente"_s, session().des_utente.trimmed()}};
    registry().open(u"sta01w"_s, r);
}
