/*
 * Loads one invoice into the editor's boxes, then turns confirmations, keys and buttons into calls
 * of the Documents::Fatture functions and shows what they return. carica fills t_, the header
 * state the other methods work on; anagr adds the party's data, creot stores the header,
 * caricaRiga stores a line, and caltot rereads the lines and redraws the totals. The database
 * calls run inside attempt, and a false result makes the method return early; a Refusal means the
 * logic turned the request down. A move to another document must go through mayDiscard and
 * togliSeVuota before carica replaces t_.
 */
#include "documents/fat02.h"

#include "common/bollo.h"
#include "core/boxvalues.h"
#include "db/claim.h"
#include "db/query.h"
#include "core/dates.h"
#include "documents/documentview.h"
#include "documents/scelta.h"
#include "core/fixedtext.h"
#include "session/session.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace Documents::Fatture;

namespace {

const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected

// Takes the raw integer units of a grid cell, not a decimal amount; Currency::fromUnits does the
// scaling.
QString money(qint64 units)
{
    return boxText(Currency::fromUnits(units), NumberKind::Price);
}

QString number(double v)
{
    return boxText(v, NumberKind::Discount);
}

} // namespace

Fat02::Fat02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat02"_s)
{
    build();
}

void Fat02::prepare(const OpenRequest& request)
{
    // Another document in place of this one: as if this one closed.
    if (!mayDiscard()) return;
    // Must run before carica, because it works on t_, which still names the document being left.
    togliSeVuota();
    carica(request.documento);
}

void Fat02::rereadShown()
{
    // The invoice as stored, whatever the save that failed meant to write.
    const Documents::RifDocumento rif = t_.rif;
    // The identity goes along with the number, so the read asks for the very invoice this window
    // showed and not just for whatever holds its number.
    carica(::RifDocumento{t_.cod_tipo_doc, rif.serie, rif.anno, rif.numero, false}, rif.id);
    changesSaved();
}

// --- Opening ------------------------------------------------------------------------------

void Fat02::carica(const RifDocumento& d, qint64 id)
{
    // Everything is read into locals (t, tipo, stored, rows) and only then copied to the members.
    // No stored header means a new invoice: the same path continues with t_.nuovo set and the
    // customer boxes empty.
    Database& db = *session().dati();
    // Read first: a read that fails leaves the document shown as it was.
    Testata t;
    TipoFattura tipo;
    t.cod_tipo_doc = d.cod_tipo_doc.trimmed();
    // A request without a year (0) falls back to the session's accounting year; one that names a
    // year keeps it.
    const qint16 anno = d.anno_documento != 0 ? d.anno_documento : session().anno_contabile;
    std::optional<QVariantMap> stored;
    QList<QVariantMap> rows;
    if (!attempt([&] {
            tipo = leggiTipo(db, t.cod_tipo_doc);
            QString serie = d.serie_num_doc.trimmed();
            // A blank series means the default one of the requested type. It is settled before the
            // header is read, since the series is part of the key.
            if (serie.isEmpty()) serie = tipo.numeratore.trimmed();
            t.rif = RifFattura{session().cod_utente, anno, d.num_documento, serie};
            t.rif.id = id;
            stored = leggiTestata(db, t.rif);
            if (stored) {
                // The stored type rules the document.
                const QString stype = stored->value(u"tipodoc"_s).toString().trimmed();
                if (!stype.isEmpty() && stype != t.cod_tipo_doc) {
                    t.cod_tipo_doc = stype;
                    // The type's own settings are read again to match the stored code; the series
                    // stays as it was, because the header was found under it.
                    tipo = leggiTipo(db, stype);
                }
            }
            rows = leggiRighe(db, t.rif);
        }))
        return;
    t_ = t;
    // An identity that led to no stored header is dropped, so the new invoice does not carry it.
    if (!stored) t_.rif.id = 0;
    tipo_ = tipo;
    // The window is reused from one document to the next, so whatever belonged to the previous one
    // is reset here: boxes, lock state, accepted party, discount and stamp-duty preset.
    doc_->header()->clear();
    row_->clear();
    for (QLineEdit* b : {codpagw, despagw, codtraw, destraw, desedew, indisew, locasew, bolliw}) b->clear();
    t_.nuovo = !stored;
    chiusa_ = false;
    // Cleared for every document loaded; creot, caricaRiga and nothing else here set it again,
    // when their write turns a new invoice into a stored one.
    setCreatedHere(false);
    accettato_ = false;
    sconto_cliente_ = 0;
    bolli_cliente_ = Currency();
    bolli_proposti_.clear();
    if (stored) {
        const QVariantMap& s = *stored;
        caricaTestata(t_, s);
        chiusa_ = Documents::Fatture::chiusa(s.value(u"fl1ts"_s).toString(), s.value(u"gxml"_s).toString());
        codcliw->setText(QString::number(t_.cliente));
        descliw->setText(t_.dsccliente);
        codsedw->setText(QString::number(t_.codsede));
        desedew->setText(t_.dscsede);
        bolliw->setText(t_.bolli);
        // A code of 0 means none, so the box stays blank instead of showing a zero.
        if (t_.codtra != 0) codtraw->setText(QString::number(t_.codtra));
        if (t_.codpagamento != 0) codpagw->setText(QString::number(t_.codpagamento));
    }
    mostraChiusa(chiusa_);
    tipdocw->setText(tipo_.dscdoc);
    tipnumw->setText(t_.rif.serie);
    numerw->setText(QString::number(t_.rif.numero));
    // The number can be typed only until the header is stored; after that it is part of the key
    // the lines and totals are read by.
    numerw->setReadOnly(!t_.nuovo);
    // A new invoice is proposed a date of its own year.
    dataw->setText((t_.nuovo ? dataProposta(t_.rif.anno, session().clock.today()) : t_.dataor).toString(u"dd/MM/yyyy"_s));
    ultimaData_ = dataw->text();
    doc_->lines()->setLines(rows);
    // With the mark "S" the stored totals are shown as they are. Otherwise they are worked out
    // from the lines, with both flags false so that merely opening an invoice neither writes
    // totals nor presets the stamp duty.
    if (stored && stored->value(u"trxbloc"_s).toString() == u"S")
        mostraTotali(memorizzati(*stored, rows));
    else
        caltot(false, false);
    setWindowTitle(u"Gestione Documenti  "_s + QString::number(session().cod_utente) + u"  "_s
                   + fixedText(session().des_utente.str(), 30) + u"  "_s + QString::number(t_.rif.anno));
    // Called silently: a party suspended or a carrier missing since the invoice was made should
    // not raise a message on opening.
    if (t_.cliente != 0) anagr(false);
    svuotaRiga();
    tipo_riga_ = u"AR"_s;
}

void Fat02::mostraChiusa(bool closed)
{
    Shape1->setStyleSheet(closed ? u"color: rgb(255, 0, 0);"_s : u"color: rgb(0, 160, 0);"_s);
    // Keeps the state readable as a property too, apart from the colour.
    Shape1->setProperty("chiusa", closed);
}

// --- Party --------------------------------------------------------------------------------

bool Fat02::anagr(bool annuncia)
{
    Database& db = *session().dati();
    const qint32 codtra = qint32(leadingWhole(codtraw->text()));
    accettato_ = false;
    if (tipo_.archi == u"F") {
        Distributore d;
        if (!attempt([&] { d = anagrf(db, t_.cliente); })) return false;
        // Emptied before the outcome is known: confermaCliente and confermaSede take an empty name
        // as a party not found.
        descliw->clear();
        if (d.sospeso && annuncia) mostra_msg(kDistributoreSospeso, Msg::Information);
        if (!d.trovato || d.sospeso) return false;
        accettato_ = true;
        descliw->setText(d.dscdistrib);
        t_.dsccliente = d.dscdistrib;
        sconto_cliente_ = 0;
        // A distributor without an agent or price list leaves those already in the header, whereas
        // the customer branch below replaces them outright.
        if (d.agefor != 0) t_.agente = d.agefor;
        if (!d.codlif.trimmed().isEmpty()) t_.codlis = d.codlif;
        return true;
    }
    Anagrafica a;
    if (!attempt([&] { a = Documents::Fatture::anagr(db, t_.cliente, t_.codsede, t_.codpagamento, codtra); })) return false;
    descliw->clear();
    desedew->clear();
    indisew->clear();
    if (a.sospeso && annuncia) mostra_msg(kClienteSospeso, Msg::Information);
    if (a.cliente) {
        accettato_ = true;
        codcliw->setText(QString::number(t_.cliente));
        descliw->setText(a.dsccliente);
        t_.dsccliente = a.dsccliente;
        sconto_cliente_ = a.sconto;
        t_.agente = a.agente;
        t_.codlis = a.codlis;
        t_.codpagamento = a.codpagamento;
        if (t_.codpagamento != 0) codpagw->setText(QString::number(t_.codpagamento));
        // The stamp duty is preset once the lines say the invoice owes it;
        // a stored amount that is the customer's counts as preset.
        bolli_cliente_ = a.bolli && tipo_.bolli == u"S" ? a.impbol : Currency();
        if (!bolli_cliente_.isZero() && bolliw->text() == bolli_cliente_.format(u"###0.00"))
            bolli_proposti_ = bolliw->text();
    }
    if (a.sede) {
        desedew->setText(a.desede);
        indisew->setText(a.indirizzo);
        locasew->setText(a.citta);
        codsedw->setText(QString::number(t_.codsede));
    }
    despagw->setText(a.tdsc);
    t_.codtra = codtra;
    // A missing carrier is only reported; the result depends on the party alone.
    if (!a.trasportatore) {
        if (annuncia) mostra_msg(kTrasportatore, Msg::Critical);
    } else {
        destraw->setText(a.dsctraspo);
    }
    return accettato_;
}

void Fat02::confermaCliente()
{
    t_.cliente = qint32(leadingWhole(codcliw->text()));
    anagr(true);
    // The focus moves on first, so that the failure branch below can bring it back to the code.
    codsedw->setFocus();
    if (descliw->text().isEmpty() && t_.cliente != 0) {
        mostra_msg(kClienteInesistente, Msg::Critical);
        codcliw->setFocus();
        return;
    }
    if (accettato_) creot();
}

// Confirms customer and site together. The customer code is read again from its box, which may
// have changed since it was last confirmed. Site 0 means no site, so an empty site name is an
// error only with a code other than 0.
void Fat02::confermaSede()
{
    t_.codsede = qint16(leadingWhole(codsedw->text(), 16));
    t_.cliente = qint32(leadingWhole(codcliw->text()));
    anagr(true);
    codarw->setFocus();
    if (descliw->text().isEmpty() && t_.cliente != 0) {
        mostra_msg(kClienteInesistente, Msg::Critical);
        codcliw->setFocus();
    } else if (desedew->text().isEmpty() && t_.codsede != 0) {
        mostra_msg(kSedeInesistente, Msg::Critical);
        codsedw->setFocus();
    } else {
        creot();
    }
}

// --- Header -------------------------------------------------------------------------------

void Fat02::headerFromBoxes()
{
    t_.rif.numero = qint32(typedNumber(numerw->text()));
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    t_.dataor = d.esito == CtrData::Valida ? *parseItalianDate(d.normalizzata) : QDate();
    t_.dsccliente = descliw->text();
    t_.codsede = qint16(leadingWhole(codsedw->text(), 16));
    t_.dscsede = desedew->text();
    t_.codtra = qint32(leadingWhole(codtraw->text()));
    t_.bolli = bolliw->text();
}

// Stores the header from the boxes and returns true only if it was written; a failed call and a
// refusal both return false, so callers move the focus on only after success.
bool Fat02::creot()
{
    headerFromBoxes();
    if (bolliw->text().trimmed().isEmpty()) bolliw->setText(u"0"_s);
    // Read a second time because the line above may have turned a blank box into "0" after
    // headerFromBoxes took it.
    t_.bolli = bolliw->text();
    std::optional<Refusal> r;
    // Remembered before the call, which receives t_ and may switch t_.nuovo off; the change from
    // true to false is how a creation is recognised.
    const bool nuovo = t_.nuovo;
    if (!attempt([&] { r = Documents::Fatture::creot(*session().dati(), t_); })) return false;
    if (r) {
        doc_->header()->refuse(*r);
        return false;
    }
    if (nuovo && !t_.nuovo) setCreatedHere(true);
    doc_->header()->markSaved();
    if (!t_.nuovo) numerw->setReadOnly(true);
    return true;
}

void Fat02::dataCambiata(const QString& text)
{
    // Four digits typed: a day and a month of the current year.
    static const QRegularExpression fourDigits(u"^\\d{4}$"_s);
    // Any other length is left alone while the clerk types. The full date written back is no
    // longer four digits, so it would not be expanded a second time.
    if (!fourDigits.match(text).hasMatch()) return;
    const CtrData d = ctr_data(text, session().clock.today());
    if (d.esito == CtrData::Valida) {
        dataw->setText(d.normalizzata);
        ultimaData_ = d.normalizzata;
    } else {
        mostra_msg(d.messaggio(), Msg::Information);
        // Goes back to the last date known to be good, set by carica, by this method or by
        // confermaData.
        dataw->setText(ultimaData_);
        dataw->setFocus();
    }
}

void Fat02::confermaData()
{
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    // The date must fall in the invoice's own year. For example, "0503" typed during 2025 expands
    // to 5 March 2025, which is refused on a 2024 invoice. The validity test comes first because
    // the parsed date is dereferenced after it.
    if (d.esito != CtrData::Valida || parseItalianDate(d.normalizzata)->year() != t_.rif.anno) {
        doc_->header()->refuse(Refusal{u"dataor"_s, kDataErrata, Msg::Information});
        return;
    }
    dataw->setText(d.normalizzata);
    ultimaData_ = d.normalizzata;
    if (creot()) codcliw->setFocus();
}

// --- Lines --------------------------------------------------------------------------------

void Fat02::dear()
{
    Predefiniti p;
    if (!attempt([&] {
            p = Documents::Fatture::dear(*session().dati(), session().cod_utente, t_.cliente, cod_articolo_, prezzow->text(),
                              scow->text(), sconto_cliente_);
        }))
        return;
    prezzow->setText(p.prezzo);
    scow->setText(p.sconto);
    cod_ean_ = p.cod_ean;
    if (p.cercato && !p.trovato) {
        mostra_msg(kArticoloNonPresente, Msg::Critical);
        return;
    }
    if (!p.trovato) return;
    descrw->setText(p.descrizione);
    Ivaw->setText(p.iva);
    umw->setText(p.unitam);
}

void Fat02::caricaRiga()
{
    headerFromBoxes();
    t_.cliente = qint32(leadingWhole(codcliw->text()));
    // riga_sel_ and riga_id_ tell the logic which line is meant: both are 0 after svuotaRiga and
    // name the grid line after selezionaRiga.
    const Riga r = leggiRiga({descrw, quanw, prezzow, scow, Ivaw, umw, Statow}, riga_sel_, riga_id_, tipo_riga_,
                             cod_articolo_, cod_ean_);
    EsitoRiga e;
    const QString iva_bolli = session().settings.iva_bolli.str();
    const bool nuovo = t_.nuovo;
    if (!attempt([&] { e = salvaRiga(*session().dati(), session().clock, t_, tipo_, r, iva_bolli); })) return;
    // Checked before the refusal, so an invoice that has become stored is recorded as created here
    // even if its line was turned down.
    if (nuovo && !t_.nuovo) setCreatedHere(true);
    if (e.refusal) {
        const QString& c = e.refusal->column;
        // A refusal is shown where its box is: the header's columns, or no column at all, go to
        // the header form, and the others to the line row. The row keeps what was typed.
        if (c == u"cliente" || c == u"dataor" || c == u"numero" || c == u"bolli" || c.isEmpty())
            doc_->header()->refuse(*e.refusal);
        else
            row_->refuse(*e.refusal);
        return;
    }
    numerw->setReadOnly(true);
    doc_->header()->markSaved();
    if (bolliw->text().trimmed().isEmpty()) bolliw->setText(u"0"_s);
    svuotaRiga();
    tipo_riga_ = u"AR"_s;
    // Nothing is asked to be written, but the preset is left on: a line that makes stamp duty due
    // can still fill the box and store the totals again inside caltot.
    caltot(false);
    codarw->setFocus();
}

// Works out the totals, refreshes the grid and shows both. There can be two passes: the first uses
// the stamp duty in the box, and if the preset rule then gives another value, the second uses that
// one and always writes. `scritto` records whether either pass asked for a write.
void Fat02::caltot(bool scrivi, bool preimposta)
{
    Database& db = *session().dati();
    EsitoTotali e;
    QList<QVariantMap> rows;
    const QString iva_bolli = session().settings.iva_bolli.str();
    Currency nonDovuto;   // the stamp duty the box asked, not charged
    bool scritto = scrivi;
    // Taken before the box can be changed below, otherwise a preset just made would hide that the
    // clerk had typed an amount.
    const bool digitato = bolliw->text() != bolli_proposti_;   // not the customer's, preset here
    if (!attempt([&] {
            e = Documents::Fatture::caltot(db, t_.rif, bolliw->text(), iva_bolli, scrivi);
            // Kept from the first pass, because the second one overwrites e and with it the answer
            // about the amount originally asked.
            nonDovuto = e.bolloNonDovuto;
            // The preset is left out for a refused calculation, for an invoice not yet stored and
            // for a closed one, whose totals must not be rewritten.
            if (preimposta && !e.refusal && !t_.nuovo && !chiusa_) {
                if (const std::optional<QString> b =
                        bolliPreimpostati(e.totali, bolli_cliente_, bolliw->text(), bolli_proposti_)) {
                    bolliw->setText(*b);
                    bolli_proposti_ = *b;
                    e = Documents::Fatture::caltot(db, t_.rif, *b, iva_bolli, true);
                    scritto = true;
                }
            }
            rows = leggiRighe(db, t_.rif);
        }))
        return;
    // The grid is refreshed before the refusal is looked at, so it matches the stored lines in
    // either case.
    doc_->lines()->setLines(rows);
    if (!rows.isEmpty()) doc_->setCurrentLine(int(rows.size()) - 1);
    if (e.refusal) {
        doc_->header()->refuse(*e.refusal);
        return;
    }
    if (bolliw->text().trimmed().isEmpty() && !t_.nuovo) bolliw->setText(u"0"_s);
    // The stamp duty typed is written with the totals.
    if (scrivi) doc_->header()->markSaved();
    mostraTotali(e.totali);
    // Totals stored without the stamp duty asked: the clerk is told why.
    if (scritto && digitato && !chiusa_ && !nonDovuto.isZero())
        mostra_msg(ImpostaBollo::nonDovuta(nonDovuto), Msg::Information);
}

void Fat02::mostraTotali(const Totali& t)
{
    mostraCaselle(this, caselle(t));
}

void Fat02::svuotaRiga()
{
    // The line number survives the clearing of the row; the other boxes start blank.
    const QString next = bnsw->text();
    row_->clear();
    bnsw->setText(next);
    cod_articolo_.clear();
    cod_ean_.clear();
    // Without this reset the next save would be aimed at the line selected before instead of a new
    // one.
    riga_sel_ = 0;
    riga_id_ = 0;
    Statow->setText(u"V"_s);
    Command3->setEnabled(false);
    if (titolo_) titolo_->filled();
}

void Fat02::selezionaRiga(int line)
{
    const QVariantMap& r = doc_->lines()->line(line);
    row_->clear();
    // The line number and the identity are kept together, as the grid read them; saving and
    // deleting pass both on.
    riga_sel_ = qint32(r.value(u"Ns"_s).toLongLong());
    riga_id_ = r.value(u"id"_s).toLongLong();
    bnsw->setText(QString::number(riga_sel_));
    codarw->setText(r.value(u"Codice"_s).toString());
    descrw->setText(r.value(u"Descrizione"_s).toString());
    quanw->setText(QString::number(r.value(u"Quantita"_s).toLongLong()));
    prezzow->setText(money(r.value(u"Prezzo"_s).toLongLong()));
    scow->setText(number(r.value(u"Sconto"_s).toDouble()));
    Ivaw->setText(r.value(u"Iva"_s).toString());
    umw->setText(r.value(u"UM"_s).toString());
    Statow->setText(r.value(u"Stato"_s).toString());
    // Only "NO" marks a note; every other movement type is edited as an article line.
    tipo_riga_ = r.value(u"tipmov"_s).toString() == u"NO" ? u"NO"_s : u"AR"_s;
    cod_articolo_ = codarw->text();
    // The EAN is not taken from the grid; it stays empty until dear finds the article again.
    cod_ean_.clear();
    Command3->setEnabled(true);
    titolo_->filled(codarw->text());
    codarw->setFocus();
}

void Fat02::cancella()
{
    std::optional<Refusal> r;
    const QString iva_bolli = session().settings.iva_bolli.str();
    if (!attempt([&] {
            // The stamp-duty box goes along with the line's number and identity. On a refusal the
            // row stays filled and selected.
            r = cancellaRiga(*session().dati(), session().clock, t_.rif, tipo_, riga_sel_, bolliw->text(), iva_bolli,
                             riga_id_);
        }))
        return;
    if (r) {
        showRefusal(*r);
        return;
    }
    svuotaRiga();
    prezzow->setText(u"0"_s);
    caltot(false);
    codarw->setFocus();
}

void Fat02::elimina()
{
    if (mostra_msg(kEliminaDomanda, kYesNoStop, kTitoloElimina) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const auto avanzamento = [this](int done, int of) {
        ProgressBar1->setMaximum(of);
        ProgressBar1->setValue(done);
        // repaint draws at once, without waiting for the event loop, which does not run during the
        // deletion. Doing it every 50 steps and at the end limits the cost: with 120 steps the bar
        // is redrawn at 50, 100 and 120.
        if (done % 50 == 0 || done == of) ProgressBar1->repaint();
    };
    const bool ok =
        attempt([&] { r = Documents::Fatture::elimina(*session().dati(), session().clock, t_.rif, tipo_, avanzamento); });
    // Hidden before the outcome is examined, so that a failure or a refusal does not leave the bar
    // on screen.
    ProgressBar1->hide();
    if (!ok) return;
    if (r) {
        showRefusal(*r);
        return;
    }
    // Nothing is left to ask about or to take away.
    changesSaved();
    setCreatedHere(false);
    // Fetched before close, so that nothing after it needs this window.
    WindowRegistry& windows = registry();
    close();
    // The list under the editor loses the deleted document.
    if (FormWindow* list = windows.find(u"fat01"_s)) list->reload();
}

void Fat02::note()
{
    // Makes the row a note: the zeros for VAT, price and quantity leave only the description to
    // type. The type goes back to "AR" once caricaRiga has stored the line.
    tipo_riga_ = u"NO"_s;
    Ivaw->setText(u"0"_s);
    prezzow->setText(u"0"_s);
    umw->setText(u"PZ"_s);
    quanw->setText(u"0"_s);
    descrw->setFocus();
}

// --- Toolbar ------------------------------------------------------------------------------

void Fat02::chiave()
{
    if (mostra_msg(kChiaveDomanda, kYesNoStop) != Msg::AnswerYes) return;
    std::optional<QString> fl1ts;
    if (!attempt([&] { fl1ts = bloccaSblocca(*session().dati(), t_.rif); })) return;
    if (!fl1ts) {
        // The invoice shown is gone, or another holds its number now.
        if (!t_.nuovo)
            showRefusal(Refusal{QString(), kModificatoAltrove});
        else
            mostra_msg(kChiaveDomanda, Msg::Information);
        return;
    }
    Marche m;
    // The marks are read again instead of trusting the returned letter, because the closed state
    // depends on two stored values (fl1ts and gxml, as in carica) and the letter gives only one.
    if (!attempt([&] { m = leggiMarche(*session().dati(), t_.rif); })) return;
    chiusa_ = m.chiusa();
    mostraChiusa(chiusa_);
    mostra_msg(*fl1ts == u"T" ? kBloccata : kSbloccata, Msg::Information);
}

void Fat02::vai(qint32 numero)
{
    // Another number closes this document as closing the editor would.
    if (!mayDiscard()) return;
    togliSeVuota();
    // Only the number changes; type, series and year stay those of the invoice shown. If nothing
    // is stored under that number, carica offers it as a new invoice.
    RifDocumento d{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, numero, false};
    carica(d);
}

void Fat02::nuovoDocumento()
{
    if (!mayDiscard()) return;
    togliSeVuota();
    qint32 numero = 0;
    // If the number cannot be obtained, the method stops with the present document still shown.
    if (!attempt([&] { numero = numeroNuovo(*session().dati(), t_.rif); })) return;
    vai(numero);
}

void Fat02::leaving()
{
    togliSeVuota();
}

// Shared by prepare, vai, nuovoDocumento and leaving. It judges the document by t_.rif, so it has
// to run while t_ still names the one being left.
void Fat02::togliSeVuota()
{
    leaveEmpty(Documents::documentoVuoto(u"fatte"_s, u"fatmo"_s, t_.rif, serieRighe(t_.rif)), u"fat01"_s);
}

void Fat02::inviaPdf()
{
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, t_.rif.numero, false};
    registry().open(u"prt10e"_s, r);
}

void Fat02::nonDisponibile()
{
    notYetAvailable();
}

// Opens the choice window for the box concerned on F3, or on a double click where f3 is tested.
// Returning true consumes the event, so the box does not act on it as well; whatever is not
// handled goes to the base class.
bool Fat02::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    const bool f3 = key == Qt::Key_F3 || dbl;
    // Copied into the callbacks below, which run when a choice is made, after this call has
    // returned. It changes only the boxes; t_.cliente follows when the code is confirmed or a line
    // is saved.
    const auto party = [this](const Choice& c, const QString& code, const QString& name) {
        codcliw->setText(QString::number(c.value(code).toInt()));
        descliw->setText(c.text(name));
    };
    if ((watched == codcliw && f3) || (watched == descliw && key == Qt::Key_F3)) {
        OpenRequest r;
        const bool distributor = tipo_.archi == u"F" && watched == codcliw;
        if (distributor) {
            r.handBack = HandBack(this, [party](const Choice& c) { party(c, u"coddistrib"_s, u"dscdistrib"_s); });
            r.values.insert(u"cod_distributore"_s, qint32(leadingWhole(codcliw->text())));
        } else {
            r.handBack = HandBack(this, [this, party](const Choice& c) {
                party(c, u"codcliente"_s, u"dsccliente"_s);
                // Set at once, so that dear already uses the chosen customer's discount for the
                // next article.
                sconto_cliente_ = currencyFromVariant(c.value(u"sconto"_s)).toDouble();   // stored in ten-thousandths
            });
            r.values.insert(u"cod_cliente"_s, qint32(leadingWhole(codcliw->text())));
        }
        if (!registry().open(distributor ? u"for04"_s : u"cli04"_s, r)) nonDisponibile();
        return true;
    }
    if (watched == codsedw && f3) {
        // The customer code in the box is passed along, so the sites are chosen for that customer
        // even if it has not been confirmed yet.
        if (!scegli(this, u"sed03"_s, {{u"cod_cliente"_s, qint32(leadingWhole(codcliw->text()))}}, codsedw, u"codsed"_s,
                    desedew, u"desede"_s))
            nonDisponibile();
        return true;
    }
    if (watched == codtraw && f3) {
        if (!scegli(this, u"tra04"_s, {{u"cod_trasp_sel"_s, qint32(leadingWhole(codtraw->text()))}}, codtraw, u"codtra"_s,
                    destraw, u"dsctraspo"_s))
            nonDisponibile();
        return true;
    }
    if (watched == codarw && f3) {
        // With a code already in the box the key is consumed and no list opens, so the code is not
        // overwritten.
        if (!codarw->text().isEmpty()) return true;
        OpenRequest r;
        r.route.modo_ricerca_art = TitleRoute::Mode::RigaDocumento;
        r.route.target = HandBack(this, [this](const Choice& c) {
            codarw->setText(c.text(u"codart"_s).left(15));
            // Taken from the box after the cut to 15 characters, so the article looked up is the
            // one shown: a 20-character code is searched by its first 15. It must be set before
            // dear, which reads it.
            cod_articolo_ = codarw->text();
            dear();
            quanw->setFocus();
        });
        if (!registry().open(u"lis01"_s, r)) nonDisponibile();
        return true;
    }
    if (watched == codarw && key == Qt::Key_F12) {
        // Back to the list: the one open as it stands, or a fresh one on
        // this document's type, series and year.
        WindowRegistry& windows = registry();
        OpenRequest r;
        r.documento = RifDocumento{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, 0, false};
        // The request is built before this point because it needs t_. If the editor does not
        // close, for instance because the clerk keeps unsaved work, the list is not brought up.
        if (!close()) return true;
        if (FormWindow* list = windows.find(u"fat01"_s)) {
            list->show();
            list->raise();
            list->activateWindow();
        } else {
            windows.open(u"fat01"_s, r);
        }
        return true;
    }
    if (watched == Ivaw && key == Qt::Key_F3) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) { Ivaw->setText(c.text(u"codali"_s)); });
        if (!registry().open(u"ali02"_s, r)) nonDisponibile();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
