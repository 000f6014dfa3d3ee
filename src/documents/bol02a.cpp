/*
 * Makes an invoice from one delivery note. carica turns the request into the note's key, bolla_,
 * and reads the invoice type, whose record gives the numbering series and tells whether stock
 * moves. fonteTotali and elabora both work from that key, so the totals shown and the invoice made
 * concern the same note. The year box belongs to the invoice and stays apart from the note's own
 * year.
 */
#include "documents/bol02a.h"

#include "common/bollo.h"
#include "common/counters.h"
#include "core/fixedtext.h"
#include "documents/invoiceprint.h"
#include "documents/noteinvoice.h"
#include "session/session.h"
#include "tables/tipodoc.h"

using namespace Qt::StringLiterals;
using namespace Documents::FatturaCreazione;

Bol02a::Bol02a(Session& session, WindowRegistry& registry) : Bol02Family(session, registry, membro(Membro::Bol02a)) {}

bool Bol02a::carica(const OpenRequest& request)
{
    const Session& s = session();
    const QVariantMap& v = request.values;
    const RifDocumento& d = request.documento;
    bolla_ = Documents::RifDocumento{s.cod_utente, d.anno_documento, d.num_documento, d.serie_num_doc};
    // The note the editor shows: the invoice is made of that note alone.
    bolla_.id = v.value(kIdentitaDocumento).toLongLong();
    // The default applies only when the value is absent; a type handed over as an empty string
    // stays empty.
    cod_tipo_doc_ = v.value(u"cod_tipo_doc"_s, u"FATTIMM"_s).toString();
    const QDate oggi = s.clock.today();
    const qint16 anno = s.anno_contabile != 0 ? s.anno_contabile : qint16(oggi.year());
    annow->setText(QString::number(anno));

    // The customer the editor showed, its record and its stamp duty.
    const ClienteFattura c = leggiCliente(db(), v.value(u"cod_cliente"_s).toInt());
    mostraCliente(c);
    // The code comes from the request, not from the record read above, so it is kept even when the
    // customer is not found.
    cod_cliente = v.value(u"cod_cliente"_s).toInt();
    codcliw->setText(QString::number(cod_cliente));
    des_cliente = fixedText(v.value(u"des_cliente"_s).toString(), 45);
    descliw->setText(des_cliente.trimmed());
    notecw->setPlainText(c.note.trimmed());
    // The duty needs both a customer found and its flag set; otherwise it is zero, which also
    // removes the amount of an earlier note.
    importo_bolli = c.trovato && c.bolli ? c.impbol : Currency();

    // The transport defaults; the carriage terms bring no charge until chosen.
    mostraVoce(DBCombo4, 1);
    mostraVoce(DBCombo2, 0);
    mostraVoce(DBCombo3, 1);
    mostraVoce(DBCombo1, 1);

    // Cleared first because the type may not be found, and the series and stock flag of the
    // previous invoice would otherwise remain.
    serie_.clear();
    magazzino_ = false;
    if (const std::optional<Tables::TipoDoc> t = Tables::leggiTipoDoc(db(), cod_tipo_doc_)) {
        serie_ = t->numeratore;
        magazzino_ = t->movimento().flag_magazzino;
    }
    // The counter is looked up by company, series and year, so this has to follow the reading of
    // the type. It is a proposal: printing uses the number the run returns.
    const std::optional<qint32> n = NumberCounters::documents(db()).proposal({s.cod_utente, serie_, anno});
    numerow->setText(n ? QString::number(*n) : QString());

    pesow->setText(u"0"_s);
    colliw->setText(u"0"_s);
    impostaSpese(Currency());
    const QString data = oggi.toString(u"dd/MM/yyyy"_s);
    data1w->setText(data);
    data2w->setText(data);
    datascow->setText(data);
    scontrinow->setText(u"0"_s);
    oraw->setText(s.clock.now().time().toString(u"hh:mm"_s));

    cod_pagamento = v.value(u"cod_pagamento"_s).toInt();
    if (!mostraVoce(DBCombo5, cod_pagamento)) DBCombo5->setCurrentIndex(-1);

    // The note's own site, unless the operator picks another here.
    const qint16 sede = qint16(v.value(u"cod_sede_sel"_s).toInt());
    mostraSede(leggiSede(db(), cod_cliente, sede).value_or(Sede{}));
    return true;
}

std::optional<FonteTotali> Bol02a::fonteTotali() const
{
    // The year is the note's, not the box's: a note of 2023 invoiced in 2024 is still looked up
    // under 2023.
    return FonteTotali{FonteRighe::Bolla, bolla_.codutente, bolla_.anno, bolla_.numero, bolla_.serie};
}

void Bol02a::elabora(const Letti& letti)
{
    Documents::FatturaBolla::Richiesta r;
    r.bolla = bolla_;
    r.cod_tipo_doc = cod_tipo_doc_;
    r.serie = serie_;
    // A year box that reads as 0 falls back on the clock's year, and printing below uses the same
    // r.anno.
    r.anno = anno() != 0 ? anno() : qint16(session().clock.today().year());
    r.magazzino = magazzino_;
    r.testata = datiFattura(letti);
    Documents::FatturaBolla::Esito e;
    // After a failure or a refusal the window stays open with its boxes as typed, so the operator
    // can correct them and run it again.
    if (!attempt([&] { e = Documents::FatturaBolla::elabora(db(), session().clock, r); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    // The run's closing word: the stamp duty it did not charge.
    if (!e.bolloNonDovuto.isZero()) mostra_msg(ImpostaBollo::nonDovuta(e.bolloNonDovuto), Msg::Information);
    apriStampaFatture(*this, {serie_, e.numero, e.numero, r.anno, PrintRoute::None, cod_tipo_doc_});
    close();
}
