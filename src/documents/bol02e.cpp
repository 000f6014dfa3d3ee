/*
 * Loads a stored invoice header into the shared window and writes it back on confirmation. The
 * base class drives it: prepare() calls carica(), which fills the boxes and sets rif_, trovata_
 * and chiusa_, and then asks fonteTotali() what to total. The main button runs controlla() and
 * then elabora(), both relying on the state carica() left. An invoice that is not found yields
 * neither totals nor a confirmation.
 */
#include "documents/bol02e.h"

#include "db/database.h"
#include "documents/invoiceconfirm.h"
#include "documents/invoiceprint.h"
#include "session/session.h"

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;

namespace {

const QString kData = u"dd/MM/yyyy"_s;
const QString kOra = u"hh:mm"_s;

} // namespace

Bol02e::Bol02e(Session& session, WindowRegistry& registry) : Bol02Family(session, registry, membro(Membro::Bol02e))
{
}

bool Bol02e::carica(const OpenRequest& request)
{
    const RifDocumento& d = request.documento;
    const QDate today = session().clock.today();
    rif_ = Documents::Fatture::RifFattura{session().cod_utente, d.anno_documento, d.num_documento, d.serie_num_doc};
    if (rif_.anno == 0) rif_.anno = session().anno_contabile != 0 ? session().anno_contabile : qint16(today.year());
    // The invoice the editor shows, when it handed it over.
    rif_.id = request.values.value(kIdentitaDocumento).toLongLong();
    // The window can be prepared again for another invoice, so the old flags and locks go before
    // anything is read. Otherwise a missing invoice would keep trovata_ from the one before.
    trovata_ = chiusa_ = false;
    blocca(false);
    Command3->setEnabled(false);
    tras->setChecked(true);

    // Combo defaults, replaced below by what the header stores.
    mostraVoce(DBCombo4, 1);
    mostraVoce(DBCombo2, 0);
    mostraVoce(DBCombo3, 1);
    mostraVoce(DBCombo1, 1);

    cod_tipo_doc_ = d.cod_tipo_doc;
    const Documents::Fatture::TipoFattura tipo = Documents::Fatture::leggiTipo(db(), d.cod_tipo_doc);
    if (tipo.trovato) {
        // A series set on the document type wins over the one in the request. It must be settled
        // before leggi() looks the header up by rif_.
        if (!tipo.numeratore.trimmed().isEmpty()) rif_.serie = tipo.numeratore.trimmed();
        desdocw->setText(tipo.dscdoc.trimmed());
    }
    annow->setText(QString::number(rif_.anno));
    numerow->setText(QString::number(rif_.numero));

    cod_cliente = request.values.value(u"cod_cliente"_s).toInt();
    codcliw->setText(QString::number(cod_cliente));
    descliw->setText(request.values.value(u"des_cliente"_s).toString().trimmed());

    const Documents::ConfermaFattura::Scheda s = Documents::ConfermaFattura::leggi(db(), rif_);
    if (!s.trovata) {
        mostra_msg(kFatturaInesistente, Msg::Critical);
        return false;
    }
    trovata_ = true;
    // From here on rif_ carries the identity of the header just read, and elabora() confirms with
    // it.
    rif_.id = s.id;
    chiusa_ = s.chiusa;

    const ClienteFattura c = leggiCliente(db(), s.cliente);
    mostraCliente(c);
    // For an unknown customer mostraCliente() has set only the code, so the name comes from the
    // header.
    if (!c.trovato) {
        des_cliente = s.dsccliente;
        descliw->setText(s.dsccliente);
    }
    // The stamp duty the invoice carries stays; the customer's fills in for none.
    importo_bolli = Documents::ConfermaFattura::bolliProposti(s, c);

    data1w->setText((s.dataor.isValid() ? s.dataor : today).toString(kData));
    data2w->setText((s.dataus.isValid() ? s.dataus : today).toString(kData));
    datascow->setText((s.datasco.isValid() ? s.datasco : today).toString(kData));
    oraw->setText(s.oraus.isEmpty() ? session().clock.now().time().toString(kOra) : s.oraus);
    colliw->setText(s.colli);
    pesow->setText(s.peso);
    // The header stores these as text, not as keys. A value that is absent leaves the default
    // chosen above.
    if (s.causa) mostraTesto(DBCombo4, *s.causa);
    if (s.aspetto) mostraTesto(DBCombo1, *s.aspetto);
    if (s.porto) mostraTesto(DBCombo2, *s.porto);
    if (s.acura) mostraTesto(DBCombo3, *s.acura);
    notew->setText(s.note);
    notecw->setPlainText(s.notec.isEmpty() ? c.note.trimmed() : s.notec);
    scontrinow->setText(s.scontrino);
    numordw->setText(s.numord);
    cigw->setText(s.cig);
    cupw->setText(s.cup);
    tras->setChecked(s.tras);

    cod_pagamento = s.codpagamento;
    mostraVoce(DBCombo5, cod_pagamento);
    cod_sede_sel = s.codsede;
    des_sede_sel = s.dscsede;
    if (s.codsede != 0) {
        const auto sede = leggiSede(db(), s.cliente, s.codsede);
        if (sede) {
            mostraSede(*sede);
        } else {
            codsedw->setText(QString::number(s.codsede));
            desedew->setText(s.dscsede);
        }
        des_sede_sel = s.dscsede;   // what the header stores is written back
    }
    // The goods totals are still zero here, since caltot() runs only after carica() returns true.
    // What this shows is replaced then.
    impostaSpese(s.spese.value_or(Currency()));
    blocca(chiusa_);
    return true;
}

std::optional<FonteTotali> Bol02e::fonteTotali() const
{
    // Without a value caltot() returns at once and leaves the totals alone.
    if (!trovata_) return std::nullopt;
    // The invoice as its editor totals it, with its stamp duty: what "Conferma" stores.
    return FonteTotali{FonteRighe::Fattura, rif_.codutente, rif_.anno, rif_.numero, rif_.serie, importo_bolli,
                       session().settings.iva_bolli.str()};
}

void Bol02e::blocca(bool chiusa)
{
    // A closed invoice: everything but the print-centre tick is read-only.
    for (QLineEdit* b : {data1w, data2w, oraw, colliw, pesow, notew, spesew, scontrinow, datascow, numordw, cigw, cupw,
                         codsedw})
        b->setReadOnly(chiusa);
    for (QComboBox* c : {DBCombo1, DBCombo2, DBCombo3, DBCombo4, DBCombo5}) c->setEnabled(!chiusa);
    notecw->setReadOnly(chiusa);
}

std::optional<Letti> Bol02e::controlla()
{
    if (!trovata_) {
        mostra_msg(kFatturaInesistente, Msg::Critical);
        return std::nullopt;
    }
    // None of the boxes of a closed invoice is written, so they are not checked. The empty Letti
    // still counts as a value, and conferma() goes on to elabora().
    if (chiusa_) return Letti{};
    return Bol02Family::controlla();
}

void Bol02e::elabora(const Letti& letti)
{
    Documents::ConfermaFattura::Conferma c;
    c.rif = rif_;
    c.dati = datiFattura(letti);
    c.soloCentroStampa = chiusa_;
    c.iva_bolli = session().settings.iva_bolli.str();
    Documents::ConfermaFattura::EsitoConferma e;
    // A failed write or a refusal returns here with the window still open; only a stored
    // confirmation reaches the print and close().
    if (!attempt([&] { e = Documents::ConfermaFattura::conferma(db(), c); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    apriStampaFatture(*this, {rif_.serie, rif_.numero, rif_.numero, rif_.anno, PrintRoute::None, cod_tipo_doc_});
    close();
}
