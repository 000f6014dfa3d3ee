/*
 * Turns one counter sale or one customer order into an invoice, with ordine_ deciding which it is.
 * carica reads that choice from the request and sets the tables, the year and the number that the
 * other methods rely on. fonteTotali points the totals at the matching lines, and elabora builds
 * the request, runs SaleInvoice::crea and opens the print window. The exit and the run meet in
 * fatta_: once it is true, esci no longer reopens the window the invoice came from.
 */
#include "documents/bol02.h"

#include "documents/documentkey.h"
#include "documents/invoiceprint.h"
#include "documents/saleinvoice.h"

#include "core/fixedtext.h"
#include "session/session.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;

// Qt calls the slots of one signal in the order they were connected, so esci runs after the slot
// the base constructor connected to the same button.
Bol02::Bol02(Session& session, WindowRegistry& registry) : Bol02Family(session, registry, membro(Membro::Bol02))
{
    // The exit goes back to the sale; the family's connection closes first.
    connect(Command6, &QPushButton::clicked, this, &Bol02::esci);
}

void Bol02::prepare(const OpenRequest& request)
{
    txtStatus->clear();
    // A flag left true by an earlier invoice would make esci skip the return to the sale or order.
    fatta_ = false;
    Bol02Family::prepare(request);
    logstato(u"6 Step"_s);
    session().log.scrivi(u"- schermata bol02-Creo fattura"_s);
}

bool Bol02::carica(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    // The number in documento wins; the one in values is read only when that is 0, and a missing
    // value gives 0 as well.
    num_doc_nuovo_ = request.documento.num_documento != 0 ? request.documento.num_documento
                                                          : v.value(u"num_doc_nuovo"_s).toInt();
    ordine_ = v.value(u"ordine_cliente"_s).toBool();
    // The order the opener shows, by its identity when handed over.
    idOrdine_ = ordine_ ? v.value(kIdentitaDocumento).toLongLong() : 0;
    // A request that names no archive reads table set 1; esci hands back 1 or 2 in the same value.
    tables_ = ordine_ ? Documents::SaleInvoice::tabelleOrdine() : Sales::SaleTables::per(v.value(u"archivio_vendite"_s, 1).toInt());
    // The sale's year is the window's; the session's working year stays.
    annoVendita_ = request.documento.anno_documento != 0 ? request.documento.anno_documento
                                                         : session().anno_contabile;
    annow->setText(QString::number(annoVendita_ != 0 ? annoVendita_ : session().clock.today().year()));
    const ClienteFattura c = leggiCliente(db(), v.value(u"cod_cliente"_s).toInt());
    mostraCliente(c);
    logstato(u"1 Inizio"_s);
    mostraVoce(DBCombo4, 1);
    mostraVoce(DBCombo2, 0);   // its charge is proposed only when the clerk chooses it
    mostraVoce(DBCombo3, 1);
    // A blank type falls back on the one the window holds, which is FATTIMM until the lookup below
    // replaces it.
    const QString tipo = request.documento.cod_tipo_doc.trimmed().isEmpty() ? cod_tipo_doc_
                                                                            : request.documento.cod_tipo_doc;
    const Documents::SaleInvoice::Type t = Documents::SaleInvoice::invoiceType(db(), session().cod_utente, anno(), tipo,
                                                         v.value(u"cod_docente_txt"_s).toString());
    cod_tipo_doc_ = t.cod_tipo_doc;
    if (t.found) {
        serie_ = t.serie;
        desdocw->setText(t.dscdoc.trimmed());
    }
    logstato(u"2 Step"_s);
    mostraVoce(DBCombo1, 1);
    // Without a proposal the box stays empty. The number printed is the one crea returns, not this
    // one.
    numerow->setText(t.proposta ? QString::number(*t.proposta) : QString());
    logstato(u"3 Step"_s);
    pesow->setText(u"0"_s);
    colliw->setText(u"0"_s);
    impostaSpese(Currency());
    const QDateTime now = session().clock.now();
    data1w->setText(now.date().toString(u"dd/MM/yyyy"_s));
    data2w->setText(data1w->text());
    datascow->setText(data1w->text());
    scontrinow->setText(u"0"_s);
    oraw->setText(now.time().toString(u"HH:mm"_s));
    logstato(u"4 Step"_s);
    importo_bolli = Currency();
    notecw->setPlainText(c.trovato ? c.note.trimmed() : QString());
    // An order brings its own terms.
    cod_pagamento = ordine_ && v.value(u"cod_pagamento"_s).toInt() != 0 ? v.value(u"cod_pagamento"_s).toInt()
                                                                         : c.codpagamento;
    logstato(u"5 Step"_s);
    if (!mostraVoce(DBCombo5, cod_pagamento)) DBCombo5->setCurrentIndex(-1);
    return true;
}

std::optional<FonteTotali> Bol02::fonteTotali() const
{
    return FonteTotali{ordine_ ? FonteRighe::Ordine : FonteRighe::VenditaBanco, session().cod_utente, anno(),
                       num_doc_nuovo_, QString()};
}

std::optional<Letti> Bol02::controlla()
{
    logstato(u"1 Inizio Creo fattura"_s);
    const std::optional<Letti> letti = Bol02Family::controlla();
    if (!letti) return letti;
    logstato(u"2 Step"_s);
    logstato(u"3 Step"_s);
    return letti;
}

void Bol02::elabora(const Letti& letti)
{
    // These close before the run, so a refusal finds them closed already. The exit can then reopen
    // ven07 or ven02, because the number is still held.
    for (const QString& name : {u"ven07"_s, u"ven02"_s, u"ven06"_s})
        if (FormWindow* w = registry().find(name)) w->close();
    session().log.scrivi(u"- Inizio Creo fattura"_s);
    if (scontrinow->text().trimmed().isEmpty()) scontrinow->setText(u"0"_s);

    Documents::SaleInvoice::Request r;
    r.tables = tables_;
    r.ordine = ordine_;
    r.idOrdine = idOrdine_;
    r.clock = &session().clock;
    r.sale = Sales::SaleKey{session().cod_utente, anno(), num_doc_nuovo_};
    r.cod_tipo_doc = cod_tipo_doc_;
    r.serie = serie_;
    r.testata = datiFattura(letti);

    Documents::SaleInvoice::Result out;
    // A failed attempt leaves fatta_ false and the number in place, so the clerk can try again or
    // go back to the sale or order. A refusal below does the same.
    if (!attempt([&] { out = Documents::SaleInvoice::crea(db(), r, [this](const QString& s) { logstato(s); }); })) return;
    if (!out.ok()) {
        showRefusal(*out.refusal);
        return;
    }
    logstato(u"Stampo Fattura"_s);
    session().log.scrivi(u"- Fine Creo fattura"_s);
    // Must be set before the window closes, so that esci sees the work as done. The number can be
    // zeroed here because r.sale took its copy earlier.
    fatta_ = true;
    num_doc_nuovo_ = 0;
    apriStampaFatture(*this, {serie_, out.numero, out.numero, r.sale.anno, PrintRoute::CounterSale, cod_tipo_doc_});
    close();
}

void Bol02::esci()
{
    // While the registry is closing every window, reopening one here would work against it.
    if (fatta_ || registry().closingAll()) return;
    OpenRequest r;
    if (ordine_) {
        r.documento = RifDocumento{u"ORDCLI"_s, QString(), annoVendita_, num_doc_nuovo_, false};
        registry().open(u"ven02"_s, r);
        return;
    }
    r.documento.anno_documento = annoVendita_;
    r.documento.num_documento = num_doc_nuovo_;
    // The archive goes back as the number carica reads, 2 for the archive tables and 1 otherwise,
    // so a new invoice window opened from there would find the same sale.
    r.values = {{u"num_doc_nuovo"_s, num_doc_nuovo_}, {u"archivio_vendite"_s, tables_.archivio() ? 2 : 1}};
    registry().open(u"ven07"_s, r);
}
