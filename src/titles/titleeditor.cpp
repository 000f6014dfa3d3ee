#include "titles/titleeditor.h"

#include "core/boxvalues.h"
#include "core/messages.h"
#include "session/session.h"
#include "titles/orderproposal.h"
#include "titles/titlesave.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace Titles;

TitleEditor::TitleEditor(Session& session, WindowRegistry& registry, const QString& name)
    : FormWindow(session, registry, name)
{
}

BoxTexts TitleEditor::boxTexts() const
{
    BoxTexts texts;
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) texts.insert(it.key(), e->text());
    return texts;
}

void TitleEditor::showTexts(const BoxTexts& texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        auto* e = qobject_cast<QLineEdit*>(shown_.value(it.key()));
        if (e && e->text() != it.value()) e->setText(it.value());
    }
}

void TitleEditor::calcola()
{
    BoxTexts texts = boxTexts();
    const std::optional<Refusal> r = Titles::calcola(texts, stato_ == Stato::Nuovo, session().clock.today());
    showTexts(texts);
    if (r) showRefusal(*r);
}

void TitleEditor::elimina()
{
    if (mostra_msg(u"Sei sicuro di voler cancellare questo Titolo ..."_s, Msg::YesNo | Msg::DefaultButton2)
        != Msg::AnswerYes)
        return;
    Database* db = session().dati();
    if (!db || stato_ != Stato::Esistente) return;   // a title never saved has nothing to delete
    EsitoEliminazione esito = EsitoEliminazione::NonTrovato;
    if (!attempt([&] { esito = eliminaTitolo(*db, code_); })) return;
    switch (esito) {
    case EsitoEliminazione::NonTrovato: return;
    case EsitoEliminazione::Movimentato:
        mostra_msg(u"Questo Titolo non può essere eliminato perchè è movimentato ..."_s, Msg::Critical);
        return;
    case EsitoEliminazione::Eliminato: break;
    }
    mostra_msg(u"Il Testo è stato eliminato ..."_s, Msg::Critical);
    consegna(true);
    azzera();
    desarw->clear();
    close();
    mostraFinestra(u"art06"_s, true);
}

void TitleEditor::consegna(bool eliminato)
{
    opener_.handBack.deliver(Choice({{u"codart"_s, code_.trimmed},
                                     {u"desart"_s, desarw->text()},
                                     {u"qtario"_s, qint32(leadingDecimal(qtariow->text()))},
                                     // the row of the title saved, not the one the moves reached
                                     {u"riga_griglia_sel"_s, opener_.values.value(u"riga_griglia_sel"_s)},
                                     {u"eliminato"_s, eliminato}}));
}

TitleEditor::AttesaOrdine TitleEditor::attesaOrdine() const
{
    return {qint16(opener_.values.value(u"anno_ordine_forn"_s).toInt()),
            qint32(opener_.values.value(u"num_ordine_forn"_s).toLongLong()), opener_.route.target};
}

void TitleEditor::proponiInOrdine(const AttesaOrdine& attesa, const QString& codart, const QString& testo)
{
    Database* db = session().dati();
    const auto* proposta = registry().offered<PropostaOrdine>();
    if (!db || !proposta || attesa.anno == 0 || attesa.numero == 0 || !attesa.ordine.isLive()) return;
    PropostaOrdine::Esito e;
    const PropostaOrdine::Ordine ordine{session().cod_utente, attesa.anno, attesa.numero};
    if (!attempt([&] { e = proposta->scrivi(*db, session().clock, ordine, codart, qint32(leadingDecimal(testo)), testo); }))
        return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        return;
    }
    attesa.ordine.deliver(Choice({{u"codart"_s, codart},
                                  {u"proposta"_s, testo},
                                  {u"riga_griglia_sel"_s, opener_.values.value(u"riga_griglia_sel"_s)},
                                  {u"aggiunta"_s, e.aggiunta}}));
}

void TitleEditor::mostraFinestra(const QString& name, bool reload)
{
    FormWindow* w = registry().find(name);
    if (!w) return;
    if (reload) w->reload();
    w->show();
    w->raise();
    w->activateWindow();
}

void TitleEditor::cercaDistributore()
{
    cod_distributore_ = 0;
    cercaPartner(u"for04"_s, u"cod_distributore"_s, [this](const Choice& c) {
        distribw->setText(c.text(u"dscdistrib"_s));
        cod_distributore_ = qint32(c.value(u"coddistrib"_s).toLongLong());
    });
}

void TitleEditor::closeEvent(QCloseEvent* event)
{
    closed_ = true;
    FormWindow::closeEvent(event);
}
