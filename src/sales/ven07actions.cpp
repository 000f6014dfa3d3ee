/*
 * Carries out what the clerk does to the sale on show: discounts it, edits its lines, switches the
 * used-copy mode, deletes it or sends it to be invoiced. Changes to the sale go through functions
 * that take the database, the tables and the key and give back an outcome, which is turned here
 * into a message. Discounts and line edits then redraw the window with reloadLines() and caltot(),
 * while deleting and invoicing first read the header again and stop when it forbids the step.
 * Other windows receive the sale in an OpenRequest, and two of them report back through a HandBack
 * that refreshes it.
 */
#include "sales/ven07.h"
#include "sales/ven07texts.h"

#include "core/messages.h"
#include "devices/fiscalcommands.h"
#include "db/claim.h"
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

// ---- Discount and grid ---------------------------------------------------------------

void Ven07::perscowEnter()
{
    // Text that is no amount and a percentage refused by scontoAmmesso() end the same way: the box
    // is emptied and nothing reaches the sale.
    const std::optional<Currency> percent = typedAmount(perscow->text());
    if (!percent || !scontoAmmesso(*percent)) {
        mostra_msg(kNumeriNonValidi, Msg::Information);
        perscow->clear();
        return;
    }
    // With no sale number or no lines there is nothing to recompute, so the percentage just stays
    // in the box.
    if (key_.numero != 0 && !lines_.isEmpty()) {
        attempt([&] {
            const EsitoVariazione v = applicaSconto(*session().dati(), tables_, key_, *percent, cliente_.bande(),
                                                   session().settings.flag_arrot_prezzi == 1);
            if (v.esito == EsitoVariazione::Esito::Registrata) mostra_msg(kGiaRegistrata, Msg::Critical);
            if (v.esito == EsitoVariazione::Esito::Fatturata) mostra_msg(kGiaFatturata, Msg::Information);
            if (v.esito == EsitoVariazione::Esito::InDubbio) mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
            // Runs after a refusal too, so the grid and totals show the sale as it stands and not
            // as the clerk hoped to change it.
            reloadLines();
            caltot();
        });
    }
    eanw->setFocus();
}

// Writes the new price and discount of the line `bns`. The result is that of attempt(): a refusal
// by calcola() is told by a message only, so a caller cannot read it from the return value.
bool Ven07::lineEdited(qint32 bns, Currency prezzo, Currency sconto)
{
    return attempt([&] {
        const EsitoVariazione v = Sales::calcola(*session().dati(), tables_, key_, bns, prezzo, sconto, cliente_.bande(),
                                            session().settings.flag_arrot_prezzi == 1);
        if (v.esito == EsitoVariazione::Esito::Registrata) mostra_msg(kGiaRegistrata, Msg::Critical);
        if (v.esito == EsitoVariazione::Esito::Fatturata) mostra_msg(kGiaFatturata, Msg::Information);
        if (v.esito == EsitoVariazione::Esito::InDubbio) mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
        // Removed meanwhile at another workstation: nothing written.
        if (v.esito == EsitoVariazione::Esito::NonTrovata) mostra_msg(kModificatoAltrove, Msg::Critical);
        // The grid is laid out again once the edit is over, the edited line current.
        QMetaObject::invokeMethod(
            this,
            [this, bns] {
                reloadLines();
                caltot();
                // The line is looked for by `bns` because its row may differ after the reload; if
                // it is gone, no row is selected.
                for (int row = 0; row < lines_.size(); ++row)
                    if (lines_.at(row).bns == bns) {
                        // Raised only around the call, to mark this change of current row as the
                        // window's own and not a choice of the clerk.
                        filling_ = true;
                        DBGrid1->setCurrentIndex(grid_->index(row, 0));
                        filling_ = false;
                    }
                eanw->setFocus();
            },
            Qt::QueuedConnection);
    });
}

void Ven07::lineSelected(int row)
{
    // `row` indexes lines_ directly, so grid and list must keep the same order; a row outside the
    // list, such as -1 for no selection, is ignored.
    if (row < 0 || row >= lines_.size()) return;
    const SaleLine& l = lines_.at(row);
    eanw->setText(l.articoli.trimmed());
    descrw->setText(l.descrizione.trimmed());
    // Without the line window the code and description still show in their boxes, but nothing
    // opens.
    if (!registry().has(u"ven07e"_s)) return;
    OpenRequest r;
    r.documento.anno_documento = key_.anno;
    r.documento.num_documento = key_.numero;
    // `bns` tells the line window which line to work on. A date box that cannot be read goes over
    // as a null date, and the archive travels as 2, the ordinary tables as 1.
    r.values = {{u"riga_sel"_s, l.bns},
                {u"cod_articolo"_s, l.articoli},
                {u"des_articolo_sel"_s, l.descrizione.left(50)},
                {u"quantita_riga"_s, l.quantita},
                {u"data_doc"_s, typedDate(dataw->text(), session().clock.today()).value_or(QDate())},
                {u"archivio_vendite"_s, tables_.archivio() ? 2 : 1}};
    // The line changed or deleted: the sale shown again, the code box ready.
    r.handBack = HandBack(this, [this](const Choice& c) {
        // Only a reported change costs a reload; the boxes are cleared and the focus returned in
        // either case.
        if (c.value(u"aggiorna"_s).toBool()) {
            attempt([this] { reloadLines(); });
            caltot();
        }
        eanw->clear();
        descrw->clear();
        eanw->setFocus();
    });
    registry().open(u"ven07e"_s, r);
}

// ---- Used copies -----------------------------------------------------------------------

void Ven07::vendita()
{
    // A second press switches the mode off, while a press during Acquisto goes straight to
    // Vendita, so the two modes are never on together.
    usato_ = usato_ == Usato::Vendita ? Usato::Nessuno : Usato::Vendita;
    paintModes();
    eanw->setFocus();
}

void Ven07::acquisto()
{
    // The next voucher is a used-copy purchase receipt, at every press.
    stampa_ricevuta_usato_ = true;
    usato_ = usato_ == Usato::Acquisto ? Usato::Nessuno : Usato::Acquisto;
    paintModes();
    eanw->setFocus();
}

void Ven07::paintModes()
{
    Command3->setStyleSheet(usato_ == Usato::Acquisto ? kRed : kGrey);
    Command7->setStyleSheet(usato_ == Usato::Vendita ? kYellow : kGrey);
    // The blink may have left a button hidden when its mode ended, so each button whose mode is
    // off is made visible again.
    if (usato_ != Usato::Acquisto) Command3->setVisible(true);
    if (usato_ != Usato::Vendita) Command7->setVisible(true);
}

void Ven07::tick()
{
    if (usato_ == Usato::Acquisto) Command3->setVisible(!Command3->isVisible());
    if (usato_ == Usato::Vendita) Command7->setVisible(!Command7->isVisible());
}

// ---- Buttons -----------------------------------------------------------------------------

void Ven07::testStampante()
{
    const ReceiptOutcome tested = receipt_->testPrinter();
    if (tested.status != ReceiptOutcome::Status::Printed)
        mostra_msg(tested.message.isEmpty() ? printerNotConnectedMessage() : tested.message, Msg::Critical);
}

void Ven07::abbuoni()
{
    OpenRequest r;
    // The number comes from the box, with 0 when it holds no code, while the year comes from the
    // key.
    r.values = {{u"num_doc_nuovo"_s, qint32(typedCode(numerw->text()).value_or(0))}, {u"anno_sel"_s, key_.anno},
                {u"archivio_vendite"_s, tables_.archivio() ? 2 : 1}, {u"cod_cliente"_s, cliente_.cod_cliente},
                {u"des_cliente"_s, cliente_.des_cliente}, {u"cod_listino"_s, cod_listino_}};
    r.handBack = HandBack(this, [this](const Choice& c) {
        buonoPreso(c.value(u"num_doc_nuovo"_s).toInt(), c.text(u"rif_buono"_s));
    });
    if (FormWindow* w = registry().open(u"ven01b"_s, r)) w->move(x(), y() + 100);   // 1500 twips below the top
}

// Only the number changes in the key, so the voucher's sale is taken to be in the year and tables
// already on show. The voucher fields are set before load() runs.
void Ven07::buonoPreso(qint32 numero, const QString& rif_buono)
{
    key_.numero = numero;
    buono_app_ = true;
    rif_buono_ = rif_buono;
    doc_nuovo_ = u"N"_s;
    load();
    show();
    raise();
    activateWindow();
}

void Ven07::elimina()
{
    // The header is read afresh so that the lock is judged on the sale's present state, not on
    // what was loaded when it was opened.
    if (!attempt([&] { header_ = leggiTestata(*session().dati(), tables_, key_); })) return;
    const bool inDubbio = header_ && header_->inDubbio;
    switch (bloccoVendita(header_)) {
    case SaleLock::Registrata: mostra_msg(kGiaRegistrata, Msg::Critical); return;
    case SaleLock::Fatturata: mostra_msg(kGiaFatturata, Msg::Information); return;
    case SaleLock::Nessuno: break;
    }
    if (inDubbio) {
        mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
        return;
    }
    if (mostra_msg(kConfermaElimina, kYesNoStop, u"Cancellazione Vendita"_s) != Msg::AnswerYes) return;
    // A sale numbered 0 has nothing to delete from the tables; the window is simply emptied by
    // newSale().
    if (key_.numero != 0) {
        EsitoVariazione v;
        if (!attempt([&] { v = eliminaVendita(*session().dati(), tables_, key_); })) return;
        // The same refusals are checked again because the sale may have changed while the question
        // was on screen. Each one leaves the sale on show.
        if (v.esito == EsitoVariazione::Esito::Registrata) {
            mostra_msg(kGiaRegistrata, Msg::Critical);
            return;
        }
        if (v.esito == EsitoVariazione::Esito::Fatturata) {
            mostra_msg(kGiaFatturata, Msg::Information);
            return;
        }
        if (v.esito == EsitoVariazione::Esito::InDubbio) {
            mostra_msg(venditaInDubbio(key_.numero), Msg::Critical);
            return;
        }
        // Deleted meanwhile at another workstation: nothing more to give back.
        if (v.esito == EsitoVariazione::Esito::NonTrovata && !lines_.isEmpty()) mostra_msg(kModificatoAltrove, Msg::Critical);
    }
    newSale();
}

void Ven07::fattura()
{
    Database& db = *session().dati();
    // The invoice is made for the customer in the box.
    if (qint32(typedCode(codcliw->text()).value_or(0)) != cliente_.cod_cliente && !anagr()) return;
    if (!attempt([&] { header_ = leggiTestata(db, tables_, key_); })) return;
    switch (controllaFattura(key_, cliente_, header_)) {
    case InvoiceCheck::NumeroZero: mostra_msg(kNumeroZero, Msg::Information); return;
    case InvoiceCheck::SocietaZero: mostra_msg(kSocietaZero, Msg::Information); return;
    case InvoiceCheck::ClienteNonFatturabile: mostra_msg(kNonFatturabile, Msg::Information); return;
    case InvoiceCheck::GiaFatturata: mostra_msg(kGiaFatturata, Msg::Information); return;
    case InvoiceCheck::Ok: break;
    }
    // Checked before creota(), so that the header is not rewritten for an invoice no window can
    // make.
    if (!registry().has(u"bol02"_s)) {
        mostra_msg(kFatturaNonDisponibile, Msg::Information);
        return;
    }
    session().log.scrivi(u"- Creo fattura"_s);
    if (!anagr()) return;
    creota(Riscrittura::Fattura);
    if (FormWindow* print = registry().find(u"prt10"_s)) print->close();
    OpenRequest r;
    r.documento.cod_tipo_doc = u"FATTIMM"_s;
    r.documento.anno_documento = key_.anno;
    r.documento.num_documento = key_.numero;
    r.values = {{u"num_doc_nuovo"_s, key_.numero},
                {u"archivio_vendite"_s, tables_.archivio() ? 2 : 1},
                {u"cod_cliente"_s, cliente_.cod_cliente},
                {u"cod_docente_txt"_s, cliente_.cod_docente_txt}};
    // The registry reference and the request are ready before close(), so opening the invoice
    // window needs nothing from this one once it has closed.
    WindowRegistry& windows = registry();
    close();
    windows.open(u"bol02"_s, r);
}
