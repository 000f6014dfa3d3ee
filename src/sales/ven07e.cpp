/*
 * Changes the quantity of one sale line, or deletes the line, and tells the opener whether the
 * sale has to be shown again. prepare must run first: it fixes the sale key, the tables and the
 * line number that both writes use. A new quantity goes through carica, whose result decides
 * whether the window closes or stays; a deletion asks bloccoRiga for a lock before it removes the
 * line. Once a write has given an outcome, aggiorna delivers it through the stored request before
 * the window closes.
 */
#include "sales/ven07e.h"

#include "core/boxvalues.h"
#include "db/claim.h"

#include "core/messages.h"
#include "sales/linequantity.h"
#include "sales/saleclosing.h"
#include "sales/salemessages.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"

#include <QGridLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::SaleMsg;
using namespace Sales;

Ven07e::Ven07e(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven07e"_s)
{
    setWindowTitle(u"Modifica Quantità"_s);
    quanciw = Form::lineBox(this, u"quanciw"_s, 9);
    EntryManners::setOwnEnter(quanciw);
    Label4 = Form::label(this, u"Label4"_s, QString());
    Label1 = Form::label(this, u"Label1"_s, QString());
    umw = Form::lineBox(this, u"umw"_s, 2);
    umw->setReadOnly(true);
    Command2 = Form::button(this, u"Command2"_s, u"Confermi modifiche"_s, u"Confermi modifiche"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Elimina riga"_s, u"Elimina riga"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Uscita senza registrare"_s, u"Uscita senza registrare"_s);

    auto* grid = new QGridLayout;
    Form::place(grid, 0, 0, u"Codice"_s, Label4);
    Form::place(grid, 1, 0, u"Testo"_s, Label1);
    Form::place(grid, 2, 0, u"Totale quantità"_s, quanciw);
    grid->addWidget(umw, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(Form::buttonRow({Command2, Command3, Command1}));
    resize(560, 180);

    // Enter takes the route with the zero check; the confirm button goes straight to carica.
    connect(quanciw, &QLineEdit::returnPressed, this, &Ven07e::quanciwEnter);
    connect(Command2, &QPushButton::clicked, this, &Ven07e::confermi);
    connect(Command3, &QPushButton::clicked, this, &Ven07e::eliminaRiga);
    connect(Command1, &QPushButton::clicked, this, &Ven07e::uscita);
}

void Ven07e::prepare(const OpenRequest& request)
{
    request_ = request;
    const QVariantMap& v = request.values;
    tables_ = SaleTables::per(v.value(u"archivio_vendite"_s, 1).toInt());
    // A document year of 0 means none was given, and the session's accounting year takes its
    // place: 0 with an accounting year of 2024 gives 2024, while 2023 stays 2023.
    key_ = SaleKey{session().cod_utente,
                   request.documento.anno_documento != 0 ? request.documento.anno_documento : session().anno_contabile,
                   request.documento.num_documento};
    riga_sel_ = v.value(u"riga_sel"_s).toInt();
    quanciw->setText(QString::number(v.value(u"quantita_riga"_s).toInt()));
    Label1->setText(v.value(u"des_articolo_sel"_s).toString());
    Label4->setText(v.value(u"cod_articolo"_s).toString());
    quanciw->setFocus();
    // With the old quantity selected, the first digit typed replaces it.
    quanciw->selectAll();
}

void Ven07e::aggiorna(bool changed)
{
    request_.handBack.deliver(Choice({{u"aggiorna"_s, changed}}));
}

// Returns Resta where the user can try again, after an unreadable number or a failed attempt, and
// Chiudi once there is an outcome. An empty box also closes, without calling aggiorna; only the
// button gets there, since Enter turns an empty box into 0 first.
Ven07e::Dopo Ven07e::carica()
{
    const QString text = quanciw->text().trimmed();
    if (text.isEmpty()) {
        mostra_msg(kQuantitaVuota, Msg::Critical);
        return Dopo::Chiudi;
    }
    // Copies, whole: the number reader's quantity kind.
    const std::optional<qint64> letta = readWhole(text);
    // The 0 standing for an unreadable text goes no further: the check on letta returns before
    // quantita is used.
    const qint32 quantita = qint32(letta.value_or(0));
    if (!letta) {
        mostra_msg(kNumeriNonValidi, Msg::Critical);
        quanciw->setFocus();
        quanciw->selectAll();
        return Dopo::Resta;
    }
    EsitoVariazione v;
    if (!attempt([&] { v = cambiaQuantita(*session().dati(), tables_, key_, riga_sel_, quantita, session().clock.now()); }))
        return Dopo::Resta;
    // Fatto has no message: the closing window and the refreshed sale are its sign.
    if (v.esito == EsitoVariazione::Esito::Registrata) mostra_msg(kGiaRegistrata, Msg::Critical);
    if (v.esito == EsitoVariazione::Esito::Fatturata) mostra_msg(kGiaFatturata, Msg::Information);
    if (v.esito == EsitoVariazione::Esito::InDubbio) mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
    // Removed meanwhile at another workstation: nothing written.
    if (v.esito == EsitoVariazione::Esito::NonTrovata) mostra_msg(kModificatoAltrove, Msg::Critical);
    // A line that was not found counts as a change too, because the opener still shows it and must
    // read the sale again.
    aggiorna(v.esito == EsitoVariazione::Esito::Fatto || v.esito == EsitoVariazione::Esito::NonTrovata);
    return Dopo::Chiudi;
}

// An empty box becomes 0 and is refused with the window left open. Text that is no number passes
// this test, since quantita is then empty, and gets its message from carica. So "" stops here,
// "abc" stops in carica and "12" is saved.
void Ven07e::quanciwEnter()
{
    if (quanciw->text().trimmed().isEmpty()) quanciw->setText(u"0"_s);
    const std::optional<qint64> quantita = readWhole(quanciw->text());
    if (quantita && *quantita == 0) {
        mostra_msg(kQuantitaZero, Msg::Critical);
        quanciw->setFocus();
        quanciw->selectAll();
        return;
    }
    if (carica() == Dopo::Chiudi) close();
}

// Has no zero check of its own: a typed 0 goes on to cambiaQuantita.
void Ven07e::confermi()
{
    if (carica() == Dopo::Chiudi) close();
}

// Closes after any outcome, refusals included; only a failed attempt leaves the window open.
void Ven07e::eliminaRiga()
{
    Database& db = *session().dati();
    EsitoVariazione v;
    if (!attempt([&] {
            // An archived line is refused as a registered one.
            switch (bloccoRiga(db, tables_, key_)) {
            // This return leaves the lambda, not the method, so the messages below still run with
            // the outcome set here and the delete is skipped.
            case SaleLock::Registrata: v.esito = EsitoVariazione::Esito::Registrata; return;
            case SaleLock::Fatturata: v.esito = EsitoVariazione::Esito::Fatturata; return;
            case SaleLock::Nessuno: break;
            }
            // The Sales:: prefix is needed: inside the class the plain name finds this method,
            // which takes no arguments.
            v = Sales::eliminaRiga(db, tables_, key_, riga_sel_);
        }))
        return;
    if (v.esito == EsitoVariazione::Esito::Registrata) mostra_msg(kGiaRegistrata, Msg::Critical);
    if (v.esito == EsitoVariazione::Esito::Fatturata) mostra_msg(kGiaFatturata, Msg::Information);
    if (v.esito == EsitoVariazione::Esito::InDubbio) mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
    if (v.esito == EsitoVariazione::Esito::NonTrovata) mostra_msg(kModificatoAltrove, Msg::Critical);
    aggiorna(v.esito == EsitoVariazione::Esito::Fatto || v.esito == EsitoVariazione::Esito::NonTrovata);
    close();
}

// The opener gets an answer here as well, saying that nothing changed.
void Ven07e::uscita()
{
    aggiorna(false);
    close();
}
