/*
 * Carries the actions common to the title editors between the boxes on screen, the Titles
 * procedures and the other windows. Box texts are gathered by name, passed to a calculation and
 * written back. Database work runs inside attempt, and an action stops when that returns false or
 * when the result is a refusal, which is shown. Results leave through a deliver call as a Choice,
 * or as an OpenRequest when a window is opened. The steps share code_, stato_, opener_ and
 * prenotazione_, and the hand-over reads the boxes, so it has to come before they are cleared.
 */
#include "titles/titleeditor.h"

#include "core/boxvalues.h"
#include "core/messages.h"
#include "session/session.h"
#include "titles/orderproposal.h"
#include "titles/titlesave.h"
#include "ui/registry.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace Titles;

TitleEditor::TitleEditor(Session& session, WindowRegistry& registry, const QString& name)
    : FormWindow(session, registry, name)
{
}

BoxTexts TitleEditor::boxTexts() const
{
    BoxTexts texts;
    // Labels and other widgets in shown_ are passed over, so the result holds line boxes only.
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        if (auto* e = qobject_cast<QLineEdit*>(it.value())) texts.insert(it.key(), e->text());
    return texts;
}

void TitleEditor::showTexts(const BoxTexts& texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // A name without a box gives a null pointer, and so does a widget that is no line box;
        // both are skipped. Equal texts are skipped too, because setText moves the cursor to the
        // end and drops the undo history.
        auto* e = qobject_cast<QLineEdit*>(shown_.value(it.key()));
        if (e && e->text() != it.value()) e->setText(it.value());
    }
}

void TitleEditor::calcola()
{
    BoxTexts texts = boxTexts();
    const std::optional<Refusal> r = Titles::calcola(texts, stato_ == Stato::Nuovo, session().clock.today());
    // The texts go back before the refusal is shown, so the boxes already hold what the
    // calculation left when the message appears.
    showTexts(texts);
    if (r) showRefusal(*r);
}

// A box that already holds text keeps it even when `przpub` is null; only a blank one gets the 0,
// and it must be there before calcola reads the boxes.
void TitleEditor::calcolaAllApertura(const QVariant& przpub)
{
    // Nobody typed a public price the title never had (the voucher record):
    // it reads 0, not as a price typed wrong.
    if (przpub.isNull())
        if (auto* box = findChild<QLineEdit*>(u"przpuw"_s); box && box->text().trimmed().isEmpty()) box->setText(u"0"_s);
    calcola();
}

void TitleEditor::elimina()
{
    Database* db = session().dati();
    // Without a database, or for a title not stored, the question is still asked, with `aperte`
    // empty, and the method ends after the answer.
    const bool memorizzato = db && stato_ == Stato::Esistente;
    // The question names what still waits for the title; asked again when
    // that changed before the deletion.
    RigheAperte aperte;
    if (memorizzato && !attempt([&] { aperte = righeAperte(*db, code_); })) return;
    EsitoEliminazione esito = EsitoEliminazione::DaConfermare;
    while (esito == EsitoEliminazione::DaConfermare) {
        if (mostra_msg(domandaEliminazione(aperte), Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
        if (!memorizzato) return;   // a title never saved has nothing to delete
        if (!attempt([&] {
                // Passes the rows the user has just confirmed. On DaConfermare they are read again
                // inside the same attempt, so the next question shows the fresh ones; a failure of
                // either call ends the method.
                esito = eliminaTitolo(*db, code_, aperte);
                if (esito == EsitoEliminazione::DaConfermare) aperte = righeAperte(*db, code_);
            }))
            return;
    }
    switch (esito) {
    case EsitoEliminazione::DaConfermare:
    case EsitoEliminazione::NonTrovato: return;
    case EsitoEliminazione::Movimentato:
        mostra_msg(u"Questo Titolo non può essere eliminato perchè è movimentato ..."_s, Msg::Critical);
        return;
    case EsitoEliminazione::Eliminato: break;
    }
    mostra_msg(u"Il Testo è stato eliminato ..."_s, Msg::Critical);
    // consegna reads desarw, so it runs before that box is cleared. changesSaved comes before
    // close, since closing with unsaved boxes would ask about a title already deleted.
    consegna(true);
    azzera();
    desarw->clear();
    changesSaved();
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
    // A value the opener did not hand over converts to 0, which proponiInOrdine takes as no order
    // waiting.
    return {qint16(opener_.values.value(u"anno_ordine_forn"_s).toInt()),
            qint32(opener_.values.value(u"num_ordine_forn"_s).toLongLong()), opener_.route.target,
            opener_.values.value(u"id_ordine_forn"_s).toLongLong()};
}

void TitleEditor::proponiInOrdine(const AttesaOrdine& attesa, const QString& codart, const QString& testo)
{
    Database* db = session().dati();
    const auto* proposta = registry().offered<PropostaOrdine>();
    if (!db || !proposta || attesa.anno == 0 || attesa.numero == 0 || !attesa.ordine.isLive()) return;
    PropostaOrdine::Esito e;
    const PropostaOrdine::Ordine ordine{session().cod_utente, attesa.anno, attesa.numero, attesa.id};
    if (!attempt([&] { e = proposta->scrivi(*db, session().clock, ordine, codart, qint32(leadingDecimal(testo)), testo); }))
        return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        return;
    }
    // Reached only when the proposal was written: after a refusal or a failed attempt the order
    // editor receives nothing.
    attesa.ordine.deliver(Choice({{u"codart"_s, codart},
                                  {u"proposta"_s, testo},
                                  {u"riga_griglia_sel"_s, opener_.values.value(u"riga_griglia_sel"_s)},
                                  {u"aggiunta"_s, e.aggiunta}}));
}

void TitleEditor::registraVariazione(Variazioni::Tipo tipo, QLineEdit* box, QLineEdit* counter)
{
    Database* db = session().dati();
    if (!db) return;
    Variazioni::Variazione v;
    v.tipo = tipo;
    v.importo = box->text();
    v.code = code_;
    v.memorizzato = stato_ == Stato::Esistente;
    v.przcow = przcow->text();
    v.desarw = desarw->text();
    v.distribw = distribw->text();
    v.editorew = editorew->text();
    v.cod_iva = cod_iva_;
    v.codutente = session().cod_utente;
    v.anno = session().anno_contabile;
    v.oggi = session().clock.today();
    Variazioni::Esito e;
    // A failed attempt ends the test at once, so `e` is read only after registra has returned.
    // With `nulla` the boxes stay as they are, the typed amount included.
    if (!attempt([&] { e = Variazioni::registra(*db, v); }) || e.nulla) return;
    // The amount stays in its box for correction, and the focus goes to the box the refusal is
    // about.
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        (e.refusal->column == u"przcow" ? przcow : box)->setFocus();
        return;
    }
    // Both boxes move on from the text they show by the registered amount; they are not read again
    // from the database.
    for (QLineEdit* b : {qgiaw, counter}) b->setText(Variazioni::boxDopoVariazione(b->text(), e.importo));
    box->clear();
    box->setFocus();
}

void TitleEditor::apriPrenotazioneDa(const QTableView* grid, Navigazione::Apertura apertura, int row, bool senzaCliente)
{
    if (!registry().has(u"ven02p"_s)) return;
    qint32 bnumer = 0;
    qint16 bannoc = 0;
    if (apertura == Navigazione::Apertura::Riga) {
        const QAbstractItemModel* m = grid->model();
        // Columns 4, 5 and 6 are number, year and company, in the order of the `flex1` query in
        // elenchi, so a change to that query must be matched here. The count of seven keeps column
        // 6 in range.
        if (!m || row < 0 || row >= m->rowCount() || m->columnCount() < 7) return;
        // Only the company's own reservations open here: another company's
        // number names a different reservation of this one.
        if (m->index(row, 6).data(Qt::EditRole).toInt() != session().cod_utente) return;
        bnumer = qint32(m->index(row, 4).data(Qt::EditRole).toLongLong());
        bannoc = qint16(m->index(row, 5).data(Qt::EditRole).toInt());
    }
    // The reservation's year goes to the reservation window alone.
    if (prenotazione_.anno == 0) prenotazione_.anno = session().anno_contabile;
    OpenRequest r;
    // consegna updates prenotazione_, so it must run before the number and year are copied into
    // `r.documento`. For a row with number 120 and year 2024 it stores both, replacing the default
    // year above; for a new reservation it sets the number to 0.
    r.values = Navigazione::consegna(apertura, code_.trimmed, {desarw->text(), qgiaw->text(), qtariow->text(), distribw->text()},
                                     prenotazione_, bnumer, bannoc);
    if (senzaCliente) {
        r.values.insert(u"cod_cliente"_s, 0);
        r.values.insert(u"des_cliente"_s, QString());
    }
    r.documento.num_documento = prenotazione_.num_documento;
    r.documento.anno_documento = prenotazione_.anno;
    registry().open(u"ven02p"_s, r);
}

void TitleEditor::mostraFinestra(const QString& name, bool reload)
{
    FormWindow* w = registry().find(name);
    if (!w) return;
    // Loading comes before showing, so the window comes up with fresh data.
    if (reload) w->reload();
    w->show();
    w->raise();
    w->activateWindow();
}

void TitleEditor::cercaDistributore()
{
    // The code is dropped at once and comes back only with a pick, which sets name and code
    // together.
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

void TitleEditor::watchTitle(const QList<QWidget*>& apart)
{
    QList<QWidget*> boxes;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (apart.contains(w)) continue;
        // Of the buttons only the checkable ones hold a state that can be left unsaved.
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || (qobject_cast<QAbstractButton*>(w) && static_cast<QAbstractButton*>(w)->isCheckable());
        // A combo's own line box is the combo's.
        if (box && !qobject_cast<QComboBox*>(w->parentWidget())) boxes.append(w);
    }
    watchChanges(boxes);
}
