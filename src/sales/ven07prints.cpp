// The counter sale's prints on paper and on the serial cash register: the
// hooks of ven07 on sales/saleprintout.h, sales/paperreceipts.h and
// sales/serialregister.h.

#include "sales/ven07.h"

#include "core/boxvalues.h"
#include "core/messages.h"
#include "print/page.h"
#include "print/printers.h"
#include "sales/fiscalreceipt.h"
#include "sales/receiptprinters.h"
#include "sales/saleprintout.h"
#include "sales/serialregister.h"
#include "session/session.h"

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

// Ven07Texts has a kBuonoApp, a kBuonoDovuto and a kYesNoStop too, the second with other wording.
// Opening that namespace in this file would make the three names ambiguous.
const QString kBuonoApp = u"Attenzione  !!  Questo buono è un APP ?"_s;
const QString kBuonoDovuto = u"Il buono n. %1 è registrato e resta da stampare: riaprendo la vendita se ne può "
                             "ripetere la stampa."_s;
// Yes and No with the stop icon, No the default.
constexpr int kYesNoStop = Msg::YesNo + Msg::Critical + 256;

} // namespace

// Builds up to three lines and drops the empty ones: message "A", detail "B" and more "C" give
// "A", "(B)" and "C", each on its own line.
void Ven07::showRegisterFailure(const RegisterResult& r, const QString& more)
{
    QString text = r.message;
    if (!r.detail.isEmpty()) text += u"\n("_s + r.detail + u')';
    if (!more.isEmpty()) text += u"\n"_s + more;
    mostra_msg(text, Msg::Critical);
}

// Sends the receipt to the serial register and, for a negative total, the voucher after it. The
// boxes and the used-copies mode are reset only when all of this has succeeded; any earlier return
// leaves the totals on show.
void Ven07::sta_sco()
{
    const Currency net = shownAmount(Txttot->text()).value_or(Currency());
    ScontrinoSeriale sent;
    if (!attempt([&] {
            Database& db = *session().dati();
            CashRegister reg = registratoreAziendale(db, session().settings.porta_stampante_fiscale);
            sent = scontrinoSeriale(db, reg, tables_, key_, net, appF->isChecked(), conta->isChecked());
        }))
        return;
    // The grid shows the lines as the receipt took them.
    lines_ = sent.righe;
    vedo();
    // A successful attempt only means that nothing failed on the way; whether the register took
    // the receipt is in inviato.
    if (!sent.inviato.ok) {
        // The sale stays on show with its totals, to be sent again.
        showRegisterFailure(sent.inviato);
        return;
    }
    if (Txttot->text().trimmed().isEmpty()) Txttot->setText(u"0"_s);
    // A total of -5,00 means that the customer is owed 5,00, so a voucher must follow. sta_buo
    // reads Txttot again, so the box may be zeroed only after this call.
    if (net < Currency() && !sta_buo()) return;
    // Ready for a new sale.
    usato_ = Usato::Nessuno;
    stampa_ricevuta_usato_ = false;
    paintModes();
    for (QLineEdit* box : {totcow, quantiw, perscow, totscw, Txttot}) box->setText(u"0"_s);
}

// True only when the voucher was issued and the register accepted it; sta_sco relies on this
// before it clears the sale's boxes.
bool Ven07::sta_buo()
{
    // Asked only while the box is unticked. Yes ticks it, which also changes the title chosen
    // below; any other answer goes on without it.
    if (!appF->isChecked() && mostra_msg(kBuonoApp, kYesNoStop, u"Stampa Buono"_s) == Msg::AnswerYes)
        appF->setChecked(true);
    const Currency net = shownAmount(Txttot->text()).value_or(Currency());
    // The sign is turned because the method is called for a negative total: -12,50 becomes a
    // voucher of 12,50.
    const RichiestaBuono richiesta = voucherRequest(receiptRequest(false), -net, session().clock.now());
    BuonoSeriale b;
    if (!attempt([&] {
            Database& db = *session().dati();
            CashRegister reg = registratoreAziendale(db, session().settings.porta_stampante_fiscale);
            b = buonoSeriale(db, reg, richiesta, saleVoucherTitle(appF->isChecked(), stampa_ricevuta_usato_),
                             session().settings.scadenza_buoni, descliw->text(), Txttot->text());
        }))
        return false;
    if (b.esito != EsitoBuono::Esito::Emesso) {
        mostra_msg(messaggioBuono(b.esito), Msg::Critical);
        return false;
    }
    // By now the voucher has its number and is registered, so the message adds that number and how
    // to repeat the print.
    if (!b.inviato.ok) {
        showRegisterFailure(b.inviato, kBuonoDovuto.arg(b.numero));
        return false;
    }
    return true;
}

// Prints the boxes' own text, so the paper carries the totals exactly as the window shows them.
void Ven07::stampa()
{
    StampaVendita v;
    v.oggi = session().clock.today();
    v.numero = numerw->text();
    v.data = dataw->text();
    v.des_utente = session().des_utente.str();
    v.des_cliente = cliente_.des_cliente;
    // Must be read before the flag is cleared further down, or the print would lose its
    // used-copies form.
    v.acquistoUsato = stampa_ricevuta_usato_;
    v.righe = lines_;
    v.totcow = totcow->text();
    v.totscw = totscw->text();
    v.Txttot = Txttot->text();
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampaVendita(page, v);
    // The page header ends the purchase of used copies.
    stampa_ricevuta_usato_ = false;
    if (usato_ == Usato::Acquisto) usato_ = Usato::Nessuno;
    paintModes();
    // The report is asked for after the modes were reset, so they end even when the print fails.
    const PrintReport report = page.endDoc();
    QStringList notes = report.warnings;
    // Warnings and the name of a saved file share one message; after a failure only the error is
    // shown.
    if (report.ok && !report.pdfFile.isEmpty()) notes.append(u"Vendita salvata nel file "_s + report.pdfFile);
    if (!report.ok)
        mostra_msg(u"ATTENZIONE !!!! Stampa della vendita non eseguita: "_s + report.error, Msg::Critical);
    else if (!notes.isEmpty())
        mostra_msg(notes.join(u'\n'), Msg::Information);
}

// Takes its sale from vendita_chiusa_, not from key_ as the serial receipt does.
void Ven07::stampa2()
{
    auto device = session().printers.open(session().printers.defaultName(), AfterJob::KeepPrinter);
    EsitoRicevuta e;
    if (!attempt([&] {
            e = stampaRicevutaUsato(*session().dati(), *device, vendita_chiusa_,
                                    logoRicevute(session()), dataw->text(), descliw->text());
        }))
        return;
    // The attempt can succeed and still bring a message; an empty one means there is nothing to
    // tell.
    if (!e.message.isEmpty()) mostra_msg(e.message, Msg::Critical);
}
