/*
 * Lets a user enter one voucher ("abbuono"), have it issued through the fiscal printer, or delete
 * it. Opening the window resets the boxes, proposes a number and keeps the opener's hand-back. The
 * customer then comes from a typed code or from the pick list, and both ways also set the status
 * that the check reads. Confirming checks the boxes as typed, issues the voucher, hands its number
 * to the opener and closes. `numero_abbuono_` ties the steps together: opening sets it, confirming
 * replaces it, and deleting and the receipt print read it, so `prepare` has to run first.
 */
#include "sales/ven02a.h"

#include "core/boxvalues.h"
#include "devices/fiscalprinter.h"
#include "sales/fiscalreceipt.h"
#include "sales/receiptprinters.h"
#include "sales/voucherentry.h"
#include "sales/vouchers.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QString kSospeso = u"ATTENZIONE !!!! Cliente momentaneamente sospeso ......."_s;
const QString kImportoNonValido = u"ATTENZIONE !!!! L'importo inserito non è corretto ..."_s;
const QString kImportoZero = u"ATTENZIONE !!!! L'acconto non può essere zero ..."_s;
const QString kClienteZero = u"ATTENZIONE !!!! Il Cliente non è stato inserito ..."_s;
const QString kAnnoZero = u"ATTENZIONE !!!! Il numero prenotazione non è stato assegnato. Uscire e rientrare nel "
                          "programma ..."_s;
const QString kDataVuota = u"Inserire la data !!!"_s;
const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kOraErrata = u"ATTENZIONE !!!! L'ora inserita non è corretta ..."_s;
const QString kNumeroEsistente = u"ATTENZIONE !!!! Il numero abbuono %1 è già esistente: abbuono non registrato ..."_s;
// Starts with a line break because `carica` appends it to the message of a failed print.
const QString kNonRegistrato = u"\nL'abbuono non è stato registrato."_s;
const QString kConfermaElimina = u"Attenzione  !!  Sei sicuro di voler Cancellare questa Prenotazione ?"_s;
const QString kSpeso = u"ATTENZIONE !!!! L'abbuono è stato utilizzato in una vendita e non può essere eliminato ..."_s;

// Yes and No with the stop icon, No the default.
constexpr int kYesNoStop = Msg::YesNo + Msg::Critical + Msg::DefaultButton2;

} // namespace

// `printer` must point to a printer: `carica` and `sta_scoAxon` dereference it without a test.
Ven02a::Ven02a(Session& session, WindowRegistry& registry, std::shared_ptr<FiscalPrinter> printer)
    : FormWindow(session, registry, u"ven02a"_s), printer_(std::move(printer))
{
    Command1 = Form::button(this, u"Command1"_s, u"Conferma"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Uscita"_s, u"Uscita"_s);
    Frame1 = Form::frame(this, QString(), {Command1, Command6, Command9});
    Frame1->setObjectName(u"Frame1"_s);

    numerw = Form::lineBox(this, u"numerw"_s, 10);
    dataprew = Form::lineBox(this, u"dataprew"_s, 10);
    oraw = Form::lineBox(this, u"oraw"_s, 8);
    codcliw = Form::lineBox(this, u"codcliw"_s, 10);
    descliw = Form::lineBox(this, u"descliw"_s, 50);
    accontow = Form::lineBox(this, u"accontow"_s, 15);
    desartw = Form::shownBox(this, u"desartw"_s);
    appF = Form::checkBox(this, u"appF"_s, u"App"_s);
    // The amount and number boxes take keys as typed: Enter stays.
    EntryManners::setOwnEnter(accontow);
    EntryManners::setOwnEnter(numerw);
    accontow->setAlignment(Qt::AlignRight);

    Frame2 = new QGroupBox(u"Inserimento Abbuoni"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    auto* grid = new QGridLayout(Frame2);
    Form::place(grid, 0, 0, u"Numero"_s, numerw);
    Form::place(grid, 0, 2, u"Data "_s, dataprew);
    Form::place(grid, 0, 4, u"Ora"_s, oraw);
    Form::place(grid, 1, 0, u"Cliente"_s, codcliw);
    // One row high and four columns wide, so the name fills columns 2 to 5 beside the customer
    // code.
    grid->addWidget(descliw, 1, 2, 1, 4);
    Form::place(grid, 2, 0, u"Importo"_s, accontow);
    grid->addWidget(appF, 2, 2);
    Form::place(grid, 3, 0, u"Descrizione"_s, desartw, 5);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addWidget(Frame1);
    resize(640, 260);

    // Enter in the customer box belongs to the `returnPressed` handler below, which looks the code
    // up and then moves to the amount whether or not a customer was found.
    EntryManners::setOwnEnter(codcliw);
    codcliw->installEventFilter(this);
    dataprew->installEventFilter(this);
    connect(codcliw, &QLineEdit::returnPressed, this, [this] {
        anagr();
        accontow->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &Ven02a::carica);
    connect(Command6, &QPushButton::clicked, this, &Ven02a::elimina);
    connect(Command9, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command9);
}

// Everything a previous voucher left behind is reset here, the customer status included, since
// `carica` passes that status to the check along with the boxes.
void Ven02a::prepare(const OpenRequest& request)
{
    opener_ = request.handBack;
    const Session& s = session();
    stato_cliente_.clear();
    desartw->setText(u"ABBUONO"_s);
    // The 1 stands when there is no open database or the read fails; otherwise the next number for
    // this `cod_utente` and `anno_contabile` replaces it.
    numero_abbuono_ = 1;
    if (Database* db = session().dati()) attempt([&] { numero_abbuono_ = nextVoucherNumber(*db, s.cod_utente, s.anno_contabile); });
    appF->setChecked(true);
    // The clock is read once so that date and time belong together; two readings either side of
    // midnight could pair the old date with 00:00:00.
    const QDateTime now = s.clock.now();
    dataprew->setText(now.date().toString(u"dd/MM/yyyy"_s));
    numerw->setText(QString::number(numero_abbuono_));
    oraw->setText(now.time().toString(u"HH:mm:ss"_s));
    codcliw->clear();
    descliw->clear();
    accontow->clear();
    setWindowTitle(u"Inserimento Abbuoni  "_s + s.des_utente.str() + u"  "_s + QString::number(s.anno_contabile));
    codcliw->setFocus();
}

// Text that gives no code is looked up as 0. The two boxes and the status are written together,
// and only once a customer has been found.
void Ven02a::anagr()
{
    const qint32 code = qint32(typedCode(codcliw->text()).value_or(0));
    std::optional<ClienteAbbuono> c;
    if (!attempt([&] { c = clienteAbbuono(*session().dati(), code); }) || !c) return;
    // The code is written back from the record, so the box shows the number as stored and not as
    // typed.
    codcliw->setText(QString::number(c->codcliente));
    descliw->setText(c->dsccliente);
    stato_cliente_ = c->stato;
}

void Ven02a::openCustomerPickList()
{
    OpenRequest r;
    // Runs when the list hands back a choice. It fills the same three values as `anagr`, taken
    // from the choice itself, without another read of the customer.
    r.handBack = HandBack(this, [this](const Choice& c) {
        codcliw->setText(c.text(u"codcliente"_s));
        descliw->setText(c.text(u"dsccliente"_s));
        stato_cliente_ = c.text(u"stato"_s);
    });
    registry().open(u"cli04"_s, r);
}

bool Ven02a::eventFilter(QObject* watched, QEvent* event)
{
    // A press of any mouse button empties the date for retyping; the event still goes on to the
    // box, so the click also places the cursor.
    if (watched == dataprew && event->type() == QEvent::MouseButtonPress) dataprew->clear();
    if (watched == codcliw) {
        if (event->type() == QEvent::MouseButtonDblClick
            || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3)) {
            openCustomerPickList();
            // Returning true ends the event here, so the box does not also act on the double click
            // or F3.
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

// Works in two stages: `controllaAbbuono` judges the texts alone, and only an Ok result reaches
// `emettiAbbuono`, which uses the database and the printer. Each refusal returns with the window
// open and the entries kept, so the user can correct them and confirm again.
void Ven02a::carica()
{
    Session& s = session();
    const ControlloAbbuono c = controllaAbbuono({numerw->text(), dataprew->text(), oraw->text(), codcliw->text(),
                                                 descliw->text(), accontow->text(), appF->isChecked(), stato_cliente_},
                                                s.cod_utente, s.anno_contabile, s.clock.today());
    // Taken before the outcome is looked at, so even a refused check changes the number that
    // `elimina` and `stampa2` work on.
    numero_abbuono_ = c.abbuono.numero;
    const auto refuse = [this](const QString& text, int style, QLineEdit* box) {
        mostra_msg(text, style);
        if (!box) return;
        box->setFocus();
        Form::mark(box);
    };
    using Esito = ControlloAbbuono::Esito;
    switch (c.esito) {
    case Esito::Sospeso: refuse(kSospeso, Msg::Critical, codcliw); return;
    case Esito::ImportoNonValido: refuse(kImportoNonValido, Msg::Critical, accontow); return;
    case Esito::ImportoZero: refuse(kImportoZero, Msg::Critical, accontow); return;
    case Esito::ClienteZero: refuse(kClienteZero, Msg::Critical, codcliw); return;
    // No box is passed because the message asks the user to leave and reopen the window, not to
    // correct an entry.
    case Esito::AnnoZero: refuse(kAnnoZero, Msg::Critical, nullptr); return;
    case Esito::DataVuota: refuse(kDataVuota, Msg::Information, dataprew); return;
    case Esito::DataErrata: refuse(kDataErrata, Msg::Information, dataprew); return;
    case Esito::OraErrata: refuse(kOraErrata, Msg::Critical, oraw); return;
    case Esito::Ok: break;
    }
    // These are the four boxes the switch above can mark; marks from an earlier refusal come off
    // once the whole check passes.
    for (QLineEdit* box : {accontow, codcliw, dataprew, oraw}) Form::unmark(box);
    EsitoAbbuono done;
    if (!attempt([&] {
            Database& db = *s.dati();
            done = emettiAbbuono(db, atCompanyAddress(*printer_, s), c.abbuono,
                                 {companyHeader(db, s.cod_utente), s.settings.scadenza_buoni});
        }))
        return;
    switch (done.esito) {
    case EsitoAbbuono::Esito::NumeroEsistente:
        refuse(kNumeroEsistente.arg(done.numero), Msg::Critical, numerw);
        return;
    case EsitoAbbuono::Esito::StampaFallita:
        mostra_msg(done.message + kNonRegistrato, Msg::Critical);
        Command1->setFocus();   // "Conferma" again once the printer is back
        return;
    case EsitoAbbuono::Esito::Emesso: break;
    }
    // From here on the number reported by the issue counts, and the opener receives that one.
    numero_abbuono_ = done.numero;
    opener_.deliver(Choice({{u"numero"_s, done.numero}}));
    close();
}

// Acts on `numero_abbuono_`, not on the text now in the number box. Any answer but Yes leaves
// everything as it is.
void Ven02a::elimina()
{
    if (mostra_msg(kConfermaElimina, kYesNoStop, u"Cancellazione Prenotazione"_s) != Msg::AnswerYes) return;
    const Session& s = session();
    DeleteResult done = DeleteResult::NonTrovato;
    if (!attempt([&] {
            done = deleteVoucher(*session().dati(), {s.cod_utente, s.anno_contabile, numero_abbuono_, 1});
        }))
        return;
    // A voucher already used in a sale is kept, and the window stays open.
    if (done == DeleteResult::Speso) {
        mostra_msg(kSpeso, Msg::Critical);
        return;
    }
    // The opener hears of the number only when a voucher was really deleted; if none was found,
    // the window just closes.
    if (done == DeleteResult::Eliminato) opener_.deliver(Choice({{u"numero"_s, numero_abbuono_}}));
    close();
}

// Prints a receipt for the amount now in the box and returns the printer's result; it neither
// checks the other boxes nor records a voucher. Text that is no amount counts as a default
// `Currency`.
FiscalResult Ven02a::sta_scoAxon()
{
    const Currency amount = typedAmountOrZero(accontow->text()).value_or(Currency());
    return atCompanyAddress(*printer_, session()).run(appReceipt(amount));
}

// Combines the current number with the date and customer name still in the boxes, so it must run
// before `prepare` resets them. If the print throws an error that `attempt` catches, the caller
// gets `done` as it was default-constructed.
EsitoRicevuta Ven02a::stampa2()
{
    const Session& s = session();
    EsitoRicevuta done;
    attempt([&] {
        done = stampaRicevutaBuono(session(), s.cod_utente, s.anno_contabile, numero_abbuono_, dataprew->text(),
                                   descliw->text());
    });
    return done;
}
