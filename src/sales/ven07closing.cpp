#include "sales/ven07.h"
#include "sales/ven07texts.h"

#include "core/messages.h"
#include "devices/fiscalcommands.h"
#include "db/query.h"
#include "parties/customer.h"
#include "sales/salevoucher.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "common/lookups.h"
#include "ui/listing.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QStyle>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::Ven07Texts;
using namespace Sales;

// ---- Closing ---------------------------------------------------------------------------

void Ven07::chiudi(bool fromPrintButton)
{
    mezzo_pagamento_ = u"CONTANTI"_s;
    if (key_.numero == 0) {
        // A sale with no line has nothing to close.
        eanw->clear();
        return;
    }
    if (Txttot->text().trimmed().isEmpty()) {
        mostra_msg(fromPrintButton ? kImportoNonCorretto : kImportoZero, Msg::Critical);
        return;
    }
    // A receipt in doubt is closed again as it was sent: its "App" box stays.
    if (fromPrintButton && !appF->isChecked() && buono_app_ && !saleInDoubt()
        && mostra_msg(kBuonoApp, kYesNoStop, u"Stampa Buono"_s) == Msg::AnswerYes)
        appF->setChecked(true);
    ReceiptRequest r = receiptRequest(fromPrintButton);
    vendita_chiusa_ = key_;
    ClosingResult closed;
    bool leftOpen = false;
    const bool done = attempt([&] {
        closed = closeSale(*session().dati(), *receipt_, r, mezzo_pagamento_);
        for (;;) {
            if (closed.status == ClosingResult::Status::HeldByStoppedTill) {
                // Held by a till that stopped: taken over only when the clerk says so.
                if (mostra_msg(closed.message, kYesNoQuestion, u"Stampa Scontrino"_s) != Msg::AnswerYes) {
                    leftOpen = true;
                    return;
                }
                r.subentro = closed.tenuta;
            } else if (closed.status == ClosingResult::Status::InDoubt) {
                // A receipt in doubt the printer cannot settle: the clerk does, from the printer's journal.
                const int answer = mostra_msg(closed.message, kYesNoCancelQuestion, u"Stampa Scontrino"_s);
                if (answer != Msg::AnswerYes && answer != Msg::AnswerNo) {
                    leftOpen = true;   // the sale stays open
                    return;
                }
                r.verdict = answer == Msg::AnswerYes ? ReceiptVerdict::Printed : ReceiptVerdict::NotPrinted;
            } else {
                return;
            }
            closed = closeSale(*session().dati(), *receipt_, r, mezzo_pagamento_);
        }
    });
    if (!done || leftOpen) return;
    switch (closed.status) {
    case ClosingResult::Status::AlreadyRegistered:
        mostra_msg(kGiaRegistrata, Msg::Critical);
        return;
    case ClosingResult::Status::Invoiced:
        mostra_msg(kGiaFatturata, Msg::Information);
        return;
    case ClosingResult::Status::Failed:
    case ClosingResult::Status::ClosingElsewhere:
    case ClosingResult::Status::TakenElsewhere:
        // The sale stays open in the window, to be closed again.
        mostra_msg(closed.message, Msg::Critical);
        return;
    case ClosingResult::Status::Registered:
        if (!closed.warning.isEmpty()) afterReceipt(closed, r);
        break;
    case ClosingResult::Status::NotRegistered:
    case ClosingResult::Status::NoSale:
    case ClosingResult::Status::InDoubt:
    case ClosingResult::Status::HeldByStoppedTill:
        break;
    }
    newSale();
}

// What the receipt of the sale on show is handed: the sale and the boxes.
ReceiptRequest Ven07::receiptRequest(bool fromPrintButton)
{
    ReceiptRequest r;
    r.tables = tables_;
    r.key = key_;
    r.fromPrintButton = fromPrintButton;
    r.net = shownAmount(Txttot->text()).value_or(Currency());   // the total as the window shows it
    r.app = appF->isChecked();
    r.contanti = conta->isChecked();
    r.codiceLotteria = codicelotteriaw->text();
    r.buono_app = buono_app_;
    r.stampa_ricevuta_usato = stampa_ricevuta_usato_;
    r.rif_buono = rif_buono_;
    r.des_cliente = descliw->text();
    r.cod_cliente = cliente_.cod_cliente;
    r.codlis = cod_listino_;
    r.dataor = typedDate(dataw->text(), session().clock.today()).value_or(QDate());
    r.programma = session().programma;
    return r;
}

bool Ven07::saleInDoubt()
{
    if (key_.numero == 0) return false;
    std::optional<SaleHeader> h;
    if (!attempt([&] { h = leggiTestata(*session().dati(), tables_, key_); })) return false;
    return h && h->inDubbio;
}

// The "App" box decides which receipt goes out: while the sale's receipt is
// in doubt it stays as that receipt was sent, like every other change.
void Ven07::appClicked(bool ticked)
{
    if (!saleInDoubt()) return;
    appF->setChecked(!ticked);
    mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
}

// The receipt was printed and the sale registered, but a print after it
// failed: the clerk is told, and a voucher not issued can be printed again.
void Ven07::afterReceipt(const ClosingResult& closed, const ReceiptRequest& r)
{
    if (!closed.voucherPending) {
        mostra_msg(closed.warning, Msg::Critical);
        return;
    }
    if (mostra_msg(closed.warning + u"\n\n"_s + kRipetiBuono, kYesNoStop, u"Stampa Buono"_s) == Msg::AnswerYes)
        stampaBuono(r);
}

// Prints the voucher the sale owes, as often as the clerk asks after a failure.
void Ven07::stampaBuono(const ReceiptRequest& r)
{
    for (;;) {
        ReceiptOutcome again;
        if (!attempt([&] { again = receipt_->printVoucher(*session().dati(), r); })) return;
        if (again.status == ReceiptOutcome::Status::Printed) return;
        if (mostra_msg(again.message + u"\n\n"_s + kRipetiBuono, kYesNoStop, u"Stampa Buono"_s) != Msg::AnswerYes)
            return;
    }
}

// A sale reopened that still owes its voucher says so and offers to print it.
void Ven07::offriBuonoDovuto()
{
    std::optional<BuonoDovuto> b;
    if (!attempt([&] { b = buonoDovuto(*session().dati(), tables_, key_); })) return;
    if (!b) return;
    const QString prompt = kBuonoDovuto.arg(b->numero).arg(b->valore.format(u"###,##0.00"));
    if (mostra_msg(prompt, Msg::YesNo + Msg::Question, u"Stampa Buono"_s) == Msg::AnswerYes) {
        ReceiptRequest r;
        r.tables = tables_;
        r.key = key_;
        r.stampa_ricevuta_usato = stampa_ricevuta_usato_;   // the voucher's title
        r.programma = session().programma;
        stampaBuono(r);
    }
    eanw->setFocus();
}
