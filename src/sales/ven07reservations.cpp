// The counter sale's frame " Prenotazioni": a reservation taken over by its
// number (the code box, or the number box with the year combo), the
// pick-list "Tutti", and the sale read again after the pick-list.

#include "core/boxvalues.h"
#include "db/claim.h"
#include "sales/reservationtakeover.h"
#include "sales/saleclosing.h"
#include "sales/salemessages.h"
#include "sales/ven07.h"
#include "session/session.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;
using namespace Sales::SaleMsg;
using namespace Sales;

// Reads the reservation, makes its customer the sale's, lets Sales::caricap do the takeover and
// then refreshes the window. The checks made here do not replace those of the takeover, which can
// still answer that the reservation is missing or already taken.
void Ven07::caricap(qint16 anno, qint32 numero)
{
    Database& db = *session().dati();
    std::optional<Prenotazione> p;
    if (!attempt([&] { p = leggiPrenotazione(db, key_.codutente, anno, numero); })) return;
    if (!p) {
        mostra_msg(kPrenotazioneInesistente, Msg::Critical);
        return;
    }
    if (!p->disposta()) {
        // Stays false if the lookup fails, and the user then gets the general message instead of
        // the one naming the reservation.
        bool ours = false;
        attempt([&] { ours = presaNellaVendita(db, tables_, key_, anno, numero); });
        mostra_msg(ours ? kGiaPresa.arg(numero) : kNonDisposta, Msg::Critical);
        return;
    }
    // The reservation's customer is the sale's from now on, whatever follows
    // (a sale with a header keeps its own there).
    codcliw->setText(QString::number(p->cliente));
    // anagr reads the code from the box, so the box is filled first. If the customer is not found,
    // it puts the previous code back and nothing is taken over.
    if (!anagr()) return;
    const std::optional<DatiTestata> dati = datiTestata();
    if (!dati) return;
    RichiestaPrenotazione r;
    r.tabelle = tables_;
    r.chiave = key_;
    r.testata = *dati;
    r.anno = anno;
    r.numero = numero;
    r.ora = session().clock.now();
    // Ties the request to the very row read above, beyond its year and number.
    r.id = p->id;
    EsitoPrenotazione e;
    if (!attempt([&] { e = Sales::caricap(db, r); })) return;
    using Esito = EsitoPrenotazione::Esito;
    switch (e.esito) {
    case Esito::Inesistente: mostra_msg(kPrenotazioneInesistente, Msg::Critical); return;
    case Esito::NonDisposta: mostra_msg(kNonDisposta, Msg::Critical); return;
    case Esito::GiaPresa: mostra_msg(kGiaPresa.arg(numero), Msg::Critical); return;
    case Esito::AnnoDiverso: mostra_msg(kAnnoDiverso, Msg::Critical); return;
    case Esito::TitoloInesistente: mostra_msg(kTitoloInesistente, Msg::Critical); return;
    case Esito::Registrata: mostra_msg(kGiaRegistrata, Msg::Critical); return;
    case Esito::Fatturata: mostra_msg(kGiaFatturata, Msg::Information); return;
    case Esito::InDubbio: mostra_msg(venditaInDubbio(key_.numero), Msg::Critical); return;
    case Esito::Modificata: mostra_msg(kModificatoAltrove, Msg::Critical); return;
    case Esito::Aggiunta: break;
    }
    // The number differs when the takeover has numbered the sale, for example from 0 to 41. Key,
    // number box and header must then move together, or later steps would work on the old key.
    if (e.chiave.numero != key_.numero) {
        key_ = e.chiave;
        numerw->setText(QString::number(key_.numero));
        attempt([&] { header_ = leggiTestata(db, tables_, key_); });
    }
    // Only ever raised here: a later reservation without a voucher does not lower it.
    if (e.buono) buono_app_ = true;
    attempt([this] { reloadLines(); });
    // The totals come with the takeover's result, so they are shown even if reading the lines
    // again failed.
    showTotals(e.totali);
    eanw->clear();
    descrw->clear();
    // A notice, not a refusal: the line is already in the sale.
    if (e.prezzoZero) mostra_msg(kPrezzoZero, Msg::Critical);
    eanw->setFocus();
}

// Text that typedCode cannot read stops here with the box selected for retyping, so the 0 put in
// its place never reaches caricap.
void Ven07::numprewEnter()
{
    const std::optional<qint64> letto = typedCode(numprew->text());
    const qint32 numero = qint32(letto.value_or(0));
    if (!letto) {
        mostra_msg(kNumeriNonValidi, Msg::Information);
        numprew->setFocus();
        numprew->selectAll();
        return;
    }
    caricap(qint16(DBCombo4->currentText().toInt()), numero);
}

void Ven07::tutti()
{
    OpenRequest r;
    // These names must match the ones Ven07p::prepare reads. The year to list comes from the combo
    // and the sale's year from its key, and the two may differ. A date that cannot be read travels
    // as a null QDate.
    r.values = {{u"anno_vendita_sel"_s, DBCombo4->currentText().toInt()},
                {u"cod_cliente"_s, cliente_.cod_cliente},
                {u"num_doc_nuovo"_s, key_.numero},
                {u"des_cliente"_s, cliente_.des_cliente},
                {u"anno_contabile"_s, key_.anno},
                {u"archivio_vendite"_s, tables_.archivio() ? 2 : 1},
                {u"dataor"_s, typedDate(dataw->text(), session().clock.today()).value_or(QDate())},
                {u"cod_listino"_s, cod_listino_}};
    // "Uscita" and "Conferma" hand back the sale (numbered by the takeover
    // when it had no header) and the customer to show again.
    r.handBack = HandBack(this, [this](const Choice& c) {
        ricarica(c.value(u"num_doc_nuovo"_s).toInt(), c.value(u"cod_cliente"_s).toInt());
    });
    registry().open(u"ven07p"_s, r);
}

// Runs on both ways out of the pick-list that hand back. The number is set before load because a
// sale that left as 0 may return numbered.
void Ven07::ricarica(qint32 numero, qint32 cod_cliente)
{
    key_.numero = numero;
    doc_nuovo_ = u"N"_s;
    load();
    codcliw->setText(QString::number(cod_cliente));
    // Called only for a different customer, because anagr also sets the price list back to the
    // shop's.
    if (cod_cliente != cliente_.cod_cliente) anagr();
    eanw->setFocus();
}
