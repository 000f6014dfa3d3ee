/*
 * Edits one delivery note, header and rows, against the database. carica() reads a stored note, or
 * opens a new one when none is found, into t_ and the boxes. From then on t_ is the header the
 * saves work with: headerFromBoxes() refreshes it before creot() or caricaRiga() stores anything,
 * and t_.nuovo turns false with the first save. Picking a grid line loads it into the row boxes,
 * with riga_sel_ and riga_id_ naming the stored row; saving or deleting one ends in caltot(),
 * which reads the grid again. Other windows give their choices back through HandBack functions set
 * up in eventFilter().
 */
#include "documents/bol04.h"

#include "agents/commissions.h"
#include "common/lookups.h"
#include "core/boxvalues.h"
#include "db/claim.h"
#include "db/query.h"
#include "core/fixedtext.h"
#include "documents/ddtlist.h"
#include "documents/scelta.h"
#include "parties/customer.h"
#include "session/session.h"
#include "titles/art14.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

namespace {

const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected
const QColor kYellow(255, 255, 0);
const QColor kPaleYellow(255, 255, 192);

// Stored amounts count ten-thousandths, so 125000 units come out as 12.5 in the pattern of the
// price boxes.
QString money(qint64 units)
{
    return boxText(Currency::fromUnits(units), NumberKind::Price);
}

} // namespace

Bol04::Bol04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"bol04"_s)
{
    build();
}

void Bol04::prepare(const OpenRequest& request)
{
    // Another note in place of this one: as if this one closed.
    if (!mayDiscard()) return;
    // Has to run before carica(), which replaces the t_.rif that tells which note is being left.
    togliSeVuota();
    carica(request.documento, request.values.value(u"da_bol05"_s).toBool());
}

void Bol04::rereadShown()
{
    // The note as stored, whatever the save that failed meant to write.
    const Documents::RifDocumento rif = t_.rif;
    carica(::RifDocumento{t_.cod_tipo_doc, rif.serie, rif.anno, rif.numero, false}, da_bol05_, rif.id);
    changesSaved();
}

// --- Opening ------------------------------------------------------------------------------

void Bol04::carica(const RifDocumento& d, bool daSelezione, qint64 id)
{
    Database& db = *session().dati();
    // Read first: a read that fails leaves the note shown as it was.
    RifBolla rif{session().cod_utente, d.anno_documento, d.num_documento, d.serie_num_doc};
    rif.id = id;
    std::optional<QVariantMap> stored;
    QList<QVariantMap> rows;
    QList<MasterItem> terms;
    TipoBolla tipo;
    if (!attempt([&] {
            stored = leggiTestata(db, rif);
            tipo = leggiTipo(db, d.cod_tipo_doc);
            rows = stored ? leggiRighe(db, rif) : QList<QVariantMap>{};
            terms = paymentTerms(db);
        }))
        return;
    da_bol05_ = daSelezione;
    // A blank header first, so nothing of the note shown before survives where the new one has no
    // value.
    t_ = Testata();
    t_.rif = rif;
    // An id that found no record must not stay on a note that is still to be stored.
    if (!stored) t_.rif.id = 0;
    t_.cod_tipo_doc = d.cod_tipo_doc;
    tipo_ = tipo;
    tipo_ddt_pagamento_.clear();
    riga_sel_ = 0;
    cod_articolo2_.clear();
    tipo_riga_ = u"AR"_s;
    doc_->header()->clear();
    row_->clear();
    Form::fillChoices(DBCombo5, terms);
    t_.nuovo = !stored;
    setCreatedHere(false);
    codtraw->clear();
    codpagw->clear();
    if (stored) {
        caricaTestata(t_, *stored);
        if (t_.codtra != 0) codtraw->setText(QString::number(t_.codtra));
        if (t_.codpagamento != 0) codpagw->setText(QString::number(t_.codpagamento));
        codcliw->setText(QString::number(t_.cliente));
        descliw->setText(t_.dsccliente);
        codsedw->setText(QString::number(t_.codsede));
        desedew->setText(t_.dscsede);
    }
    // A type that is found sets the series in place of the one from d; otherwise d's series
    // stands.
    if (tipo_.trovato) {
        t_.rif.serie = tipo_.numeratore;
        tipdocw->setText(tipo_.dscdoc);
    }
    // Comes after the boxes are filled because anagr() takes the carrier from codtraw, not from
    // t_.
    anagr();
    // A new note shows 0 and lets the number be typed; a stored one keeps its number locked, since
    // it identifies the note.
    numerw->setText(QString::number(t_.nuovo ? 0 : t_.rif.numero));
    numerw->setReadOnly(!t_.nuovo);
    dataw->setText((t_.nuovo ? session().clock.today() : t_.dataor).toString(u"dd/MM/yyyy"_s));
    tipnumw->setText(t_.rif.serie);
    Command3->hide();
    Command7->hide();
    Frame7->setEnabled(true);
    doc_->lines()->setLines(rows);
    caltot();
    setWindowTitle(u"Gestione bolle  "_s + QString::number(session().cod_utente) + u' '
                   + fixedText(session().des_utente.str(), 30) + u' ' + QString::number(t_.rif.anno));
    Command8->setText(u"Note"_s);
    svuotaRiga(false);
}

void Bol04::anagr()
{
    Database& db = *session().dati();
    const qint32 codtra = qint32(typedCode(codtraw->text()).value_or(0));
    Anagrafica a;
    if (!attempt([&] {
            a = Documents::Ddt::anagr(db, t_.cliente, t_.codsede, t_.codlis, codtra, t_.codpagamento);
            // A note without terms takes the customer's: with codpagamento 0 and a customer on
            // terms 30, t_ gets 30 and a second call looks up the record of 30, which the first
            // could not name.
            if (a.cliente && t_.codpagamento == 0 && a.codpagamento != 0) {
                t_.codpagamento = a.codpagamento;
                a = Documents::Ddt::anagr(db, t_.cliente, t_.codsede, t_.codlis, codtra, t_.codpagamento);
            }
        }))
        return;
    if (a.cliente) {
        codcliw->setText(QString::number(t_.cliente));
        descliw->setText(a.dsccliente);
        t_.dsccliente = a.dsccliente;
        sconto_cliente_ = a.sconto;
        t_.codlis = a.codlis;
        t_.agente = a.agente;
        codpagamento2_ = a.codpagamento2;
        if (t_.codpagamento != 0) codpagw->setText(QString::number(t_.codpagamento));
    }
    if (a.sede) {
        desedew->setText(a.desede);
        indsedw->setText(a.indirizzo);
        codsedw->setText(QString::number(t_.codsede));
    }
    codlisw->setText(t_.codlis);
    deslisw->setText(a.dsclistino);
    t_.codtra = codtra;
    if (!a.trasportatore) {
        mostra_msg(kTrasportatore, Msg::Critical);
        if (t_.nuovo) codtraw->setFocus();
        return;
    }
    destraw->setText(a.dsctraspo);
    if (t_.codpagamento != 0) {
        if (!a.pagamento) {
            mostra_msg(kPagamento, Msg::Critical);
        } else {
            DBCombo5->setCurrentIndex(DBCombo5->findData(t_.codpagamento));
            if (!a.tip_doc.isEmpty()) tipo_ddt_pagamento_ = a.tip_doc;
        }
    }
}

// --- Header -------------------------------------------------------------------------------

void Bol04::headerFromBoxes()
{
    // A code that cannot be read becomes 0 here, and an unreadable date a null one. The payment
    // terms are not taken from codpagw: t_.codpagamento changes through scegliPagamento() and
    // anagr().
    t_.rif.numero = qint32(typedCode(numerw->text()).value_or(0));
    t_.dataor = leggiData(dataw->text()).value_or(QDate());
    t_.cliente = qint32(typedCode(codcliw->text()).value_or(0));
    t_.dsccliente = descliw->text();
    t_.codsede = qint16(qint32(typedCode(codsedw->text()).value_or(0)));
    t_.dscsede = desedew->text();
    t_.codlis = codlisw->text();
    t_.codtra = qint32(typedCode(codtraw->text()).value_or(0));
}

// Warns about a number already in use but blocks nothing. Only a new note with a typed number
// other than 0 is looked up; a stored note would find itself.
void Bol04::ctrnum()
{
    headerFromBoxes();
    bool used = false;
    if (t_.nuovo && t_.rif.numero != 0 && attempt([&] { used = numeroUsato(*session().dati(), t_.rif); }) && used)
        mostra_msg(kNumeroEsiste, Msg::Critical);
}

bool Bol04::creot()
{
    headerFromBoxes();
    // headerFromBoxes() turns a bad date into a null one without a word, so the text itself is
    // tested before anything is stored.
    if (!leggiData(dataw->text())) {
        doc_->header()->refuse(Refusal{u"dataor"_s, kDataErrata, Msg::Information});
        return false;
    }
    std::optional<Refusal> r;
    // Remembers the state before the call, since the save itself turns t_.nuovo off; the
    // comparison below tells a first save from a later one.
    const bool nuovo = t_.nuovo;
    if (!attempt([&] { r = Documents::Ddt::creot(*session().dati(), t_); })) return false;
    if (r) {
        doc_->header()->refuse(*r);
        return false;
    }
    if (nuovo && !t_.nuovo) setCreatedHere(true);
    doc_->header()->markSaved();
    numerw->setText(QString::number(t_.rif.numero));
    numerw->setReadOnly(true);
    return true;
}

// --- Rows ---------------------------------------------------------------------------------

void Bol04::dear()
{
    // Fills the row boxes from the title's defaults, handing over the discount already typed and
    // the customer's. A blank code, or one that starts with two spaces, is not looked up, and an
    // unknown one leaves the boxes alone.
    const QString code = codarw->text();
    if (code.startsWith(u"  "_s) || code.trimmed().isEmpty()) return;
    std::optional<PredefinitiRiga> p;
    if (!attempt([&] { p = Documents::Ddt::dear(*session().dati(), code, scow->text(), sconto_cliente_); })) return;
    if (!p) return;
    descrw->setText(p->descrizione);
    ivaw->setText(p->iva);
    umw->setText(p->unitam);
    statow->setText(p->stato);
    scow->setText(p->sconto);
    prezzow->setText(p->prezzo);
}

void Bol04::caricaRiga()
{
    // A row taken from the grid whose code was changed: warned once.
    if (!cod_articolo2_.isEmpty() && !cod_articolo2_.startsWith(u' ')
        && codarw->text().trimmed() != cod_articolo2_.trimmed()) {
        mostra_msg(kCodiciDiversi, Msg::Critical);
        // Emptying the remembered code lets the next attempt through: a row picked as A1 and
        // changed to B2 is warned about at the first try and saved at the second, still under its
        // riga_sel_ and riga_id_.
        cod_articolo2_.clear();
        return;
    }
    headerFromBoxes();
    Riga r;
    r.riga_sel = riga_sel_;
    r.id = riga_id_;
    r.tipo_riga = tipo_riga_;
    r.codice = codarw->text();
    r.eanrig = eanw->text();
    r.descrizione = descrw->text();
    r.lotto = lottow->text();
    r.quantita = decimalComma(quanw->text().left(15));
    r.colli = colliw->text();
    r.prezzo = decimalComma(prezzow->text().left(15));
    r.sconto = scow->text();
    r.iva = ivaw->text();
    r.unitam = umw->text();
    r.stato = statow->text();
    EsitoRiga e;
    const bool nuovo = t_.nuovo;
    const bool ok = attempt([&] { e = salvaRiga(*session().dati(), session().clock, t_, tipo_, r); });
    // Done before ok and the refusal are looked at: the header of a new note may have been stored
    // even though the row was not.
    if (nuovo && !t_.nuovo) setCreatedHere(true);
    caltot();
    if (!ok) return;
    if (e.refusal) {
        // The refusal goes to the form that owns the column: customer, date, number or no column
        // to the header, the rest to the row.
        const QString& c = e.refusal->column;
        if (c == u"cliente" || c == u"dataor" || c == u"numero" || c.isEmpty())
            doc_->header()->refuse(*e.refusal);
        else
            row_->refuse(*e.refusal);
        return;
    }
    numerw->setText(QString::number(t_.rif.numero));
    numerw->setReadOnly(true);
    doc_->header()->markSaved();
    // svuotaRiga() leaves tipo_riga_ alone, so after a text row the focus goes to the description,
    // ready for another.
    svuotaRiga(false);
    (tipo_riga_ == u"NO" ? descrw : codarw)->setFocus();
}

void Bol04::caltot()
{
    QList<QVariantMap> rows;
    // A new note has no stored rows, so its grid is emptied without a read; a failed read leaves
    // the grid as it is.
    if (!t_.nuovo && !attempt([&] { rows = leggiRighe(*session().dati(), t_.rif); })) return;
    doc_->lines()->setLines(rows);
    // With 13 counted rows the first line becomes current, with 14 the last.
    if (!rows.isEmpty()) doc_->setCurrentLine(Documents::Ddt::caltot(rows).righe > 13 ? int(rows.size()) - 1 : 0);
}

// Returns the row boxes to an empty new row. With keepBatch, as cancella() and annulla() ask, the
// batch and colliw survive; they are read first because row_->clear() wipes them.
void Bol04::svuotaRiga(bool keepBatch)
{
    const QString batch = lottow->text();
    const QString colli = colliw->text();
    row_->clear();
    bnsw->clear();
    if (keepBatch) {
        lottow->setText(batch);
        colliw->setText(colli);
    }
    prezzow->setText(u"0"_s);
    scow->setText(u"0"_s);
    statow->setText(u"V"_s);
    riga_sel_ = 0;
    riga_id_ = 0;
    cod_articolo2_.clear();
    Command3->hide();
    Command7->hide();
    if (titolo_) titolo_->filled();
}

void Bol04::selezionaRiga(int line)
{
    const QVariantMap& r = doc_->lines()->line(line);
    svuotaRiga(false);
    riga_sel_ = qint32(r.value(u"Ns"_s).toLongLong());
    riga_id_ = r.value(u"id"_s).toLongLong();
    bnsw->setText(QString::number(riga_sel_));
    codarw->setText(r.value(u"Codice"_s).toString());
    eanw->setText(r.value(u"CodiceEan"_s).toString());
    descrw->setText(r.value(u"Descrizione"_s).toString());
    lottow->setText(r.value(u"Lotto"_s).toString());
    quanw->setText(QString::number(r.value(u"Q_cons"_s).toLongLong()));
    colliw->setText(QString::number(r.value(u"Q_fatt"_s).toLongLong()));
    prezzow->setText(money(r.value(u"Prezzo"_s).toLongLong()));
    scow->setText(boxText(r.value(u"Sconto"_s).toDouble(), NumberKind::Discount));
    statow->setText(r.value(u"Stato"_s).toString());
    ivaw->setText(r.value(u"Iva"_s).toString());
    umw->setText(r.value(u"unitam"_s).toString());
    // A row flagged F can be looked at but not edited; cancella(), annulla() and carica() enable
    // the frame again, as does picking a row without the flag.
    Frame7->setEnabled(r.value(u"bflag2"_s).toString() != u"F");
    // A single space stands for a picked row without a code: caricaRiga() skips its warning for a
    // value that begins with a space, so a code may be added freely.
    cod_articolo2_ = codarw->text().isEmpty() ? u" "_s : codarw->text();
    tipo_riga_ = r.value(u"tipmov"_s).toString() == u"NO" ? u"NO"_s : u"AR"_s;
    titolo_->filled(codarw->text());
    Command3->show();
    Command7->show();
    if (Frame7->isEnabled()) (tipo_riga_ == u"NO" ? descrw : codarw)->setFocus();
}

void Bol04::cancella()
{
    std::optional<Refusal> r;
    if (attempt([&] {
            r = cancellaRiga(*session().dati(), session().clock, t_.rif, t_.stato_bolla, tipo_, riga_sel_, riga_id_);
        })
        && r) {
        showRefusal(*r);
        return;
    }
    svuotaRiga(true);
    Frame7->setEnabled(true);
    caltot();
}

// Drops the row being edited without touching the database. Unlike svuotaRiga(), it ends with
// price and discount blank instead of 0.
void Bol04::annulla()
{
    svuotaRiga(true);
    prezzow->clear();
    scow->clear();
    Frame7->setEnabled(true);
}

// Switches the row between a title (AR) and a text (NO); caricaRiga() stores tipo_riga_ as it
// stands. A text row takes its VAT code, price, quantity and unit from rigaTesto(), and the
// button's stronger yellow shows the mode.
void Bol04::note()
{
    if (tipo_riga_ == u"AR") {
        const Riga testo = Documents::Ddt::rigaTesto();
        tipo_riga_ = testo.tipo_riga;
        descrw->setFocus();
        ivaw->setText(testo.iva);
        prezzow->setText(testo.prezzo);
        quanw->setText(testo.quantita);
        umw->setText(testo.unitam);
        Form::paint(Command8, kYellow);
        eanw->clear();
    } else {
        tipo_riga_ = u"AR"_s;
        codarw->setFocus();
        ivaw->clear();
        quanw->clear();
        prezzow->clear();
        Form::paint(Command8, kPaleYellow);
        Command8->setText(u"Note"_s);
    }
}

void Bol04::titleChosen(const Choice& c)
{
    scriviRiga(this, c);
}

// --- Functions ----------------------------------------------------------------------------

void Bol04::closeToList()
{
    // Blocked or deleted: what the editor held is settled.
    changesSaved();
    setCreatedHere(false);
    WindowRegistry& windows = registry();
    close();
    if (FormWindow* list = windows.find(u"bol10"_s)) list->reload();
}

// After a Yes, a stored note that is not found is refused and the window stays open; otherwise the
// state is turned and the window gives way to the list.
void Bol04::bloccaSblocca()
{
    if (mostra_msg(kBloccaDomanda, kYesNoStop, kTitoloBlocca) == Msg::AnswerYes) {
        bool trovata = false;
        if (attempt([&] { trovata = Documents::Ddt::bloccaSblocca(*session().dati(), t_.rif); })) {
            // The note shown is gone: nothing was turned.
            if (!trovata && !t_.nuovo) {
                showRefusal(Refusal{QString(), kModificatoAltrove});
                return;
            }
            mostra_msg(kBloccata, kYesNoStop, kTitoloBlocca);
            closeToList();
            return;
        }
    }
    mostra_msg(kBloccata, kYesNoStop, kTitoloBlocca);
}

// Only a note in state B may go, and that is tested before the question is put. The question
// preselects No, and a refusal from the deletion leaves the window open.
void Bol04::elimina()
{
    if (t_.stato_bolla != u"B") {
        mostra_msg(kNonModificabile, Msg::Critical);
        return;
    }
    if (mostra_msg(kEliminaDomanda, kYesNoStop, kTitoloElimina) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = Documents::Ddt::elimina(*session().dati(), session().clock, t_.rif, t_.stato_bolla, tipo_); })) return;
    if (r) {
        showRefusal(*r);
        return;
    }
    closeToList();
}

void Bol04::fattura()
{
    if (t_.stato_bolla == u"F") {
        mostra_msg(kGiaFatturata, Msg::Critical);
        return;
    }
    // The invoice takes the note, and the customer, terms and site shown here.
    if (!mayDiscard()) return;
    setCreatedHere(false);
    // Follows mayDiscard() so that t_ carries what the boxes show, and precedes close(), because r
    // has to hold its own copies by then.
    headerFromBoxes();
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, t_.rif.numero, false};
    r.values = {{u"cod_tipo_doc"_s, u"FATTIMM"_s},
                {kIdentitaDocumento, t_.rif.id},
                {u"cod_cliente"_s, t_.cliente},
                {u"des_cliente"_s, t_.dsccliente},
                {u"cod_pagamento"_s, t_.codpagamento},
                {u"cod_sede_sel"_s, t_.codsede}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"bol02a"_s, r);
}

void Bol04::leaving()
{
    togliSeVuota();
}

// Shared by prepare() and leaving(), so a note gets the same treatment whether it is replaced or
// closed.
void Bol04::togliSeVuota()
{
    leaveEmpty(Documents::documentoVuoto(u"bolte"_s, u"bolmo"_s, t_.rif), u"bol10"_s);
}

void Bol04::nonDisponibile()
{
    notYetAvailable();
}

void Bol04::scegliPagamento()
{
    t_.codpagamento = DBCombo5->currentData().toInt();
    codpagw->setText(QString::number(t_.codpagamento));
    Form::paint(DBCombo5, kYellow);
    if (t_.codpagamento == 0) return;
    Anagrafica a;
    // Zeros and an empty price list in place of customer, site and carrier limit the lookup to the
    // terms, the one part of the answer used below.
    if (!attempt([&] { a = Documents::Ddt::anagr(*session().dati(), 0, 0, QString(), 0, t_.codpagamento); })) return;
    if (!a.pagamento) return;
    if (!a.tip_doc.isEmpty()) tipo_ddt_pagamento_ = a.tip_doc;
    // A stored note keeps the terms chosen.
    if (!t_.nuovo && t_.stato_bolla == u"B") creot();
}

void Bol04::registraPagamento()
{
    std::optional<Refusal> r;
    const Registrazione reg{t_.cliente, 0, t_.codpagamento, 0};
    if (!attempt([&] { r = registra(*session().dati(), session().clock, t_.rif, reg); })) return;
    if (r) {
        showRefusal(*r);
        return;
    }
    // Goes on to the next number: after note 57 it asks for 58, and carica() opens a new note if
    // 58 is not stored.
    RifDocumento next{t_.cod_tipo_doc, t_.rif.serie, t_.rif.anno, t_.rif.numero + 1, true};
    carica(next, da_bol05_);
}

bool Bol04::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    // A double-click counts as F3 wherever f3 is tested. The branches that compare key itself,
    // such as those for descliw and ivaw, answer to the keyboard alone.
    const bool f3 = key == Qt::Key_F3 || dbl;
    if (watched == codcliw && f3) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            codcliw->setText(QString::number(c.value(u"codcliente"_s).toInt()));
            descliw->setText(c.text(u"dsccliente"_s));
            codlisw->setText(c.text(u"codlis"_s));
            sconto_cliente_ = currencyFromVariant(c.value(u"sconto"_s)).toDouble();   // stored in ten-thousandths
        });
        r.values.insert(u"cod_cliente"_s, qint32(typedCode(codcliw->text()).value_or(0)));
        registry().open(u"cli04"_s, r);
        return true;
    }
    if (watched == descliw && key == Qt::Key_F3) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            codcliw->setText(QString::number(c.value(u"codcliente"_s).toInt()));
            descliw->setText(c.text(u"dsccliente"_s));
        });
        r.values.insert(u"des_cliente"_s, descliw->text());
        registry().open(u"cli04"_s, r);
        return true;
    }
    if ((watched == codcliw || watched == descliw) && key == Qt::Key_F4) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            codcliw->setText(QString::number(c.value(u"codcliente"_s).toInt()));
            descliw->setText(c.text(u"dsccliente"_s));
        });
        r.values.insert(u"cod_cliente"_s, qint32(typedCode(codcliw->text()).value_or(0)));
        registry().open(Parties::customerEditorName(session().settings), r);
        return true;
    }
    if (watched == codsedw && f3) {
        // The box is read here rather than t_.cliente, which lags behind until headerFromBoxes()
        // runs.
        if (qint32(typedCode(codcliw->text()).value_or(0)) == 0) {
            mostra_msg(kNessunCliente, Msg::Critical);
            return true;
        }
        if (!scegli(this, u"sed03"_s, {{u"cod_cliente"_s, qint32(typedCode(codcliw->text()).value_or(0))}}, codsedw, u"codsed"_s,
                    desedew, u"desede"_s))
            nonDisponibile();
        return true;
    }
    if (watched == codtraw && f3) {
        scegli(this, u"tra04"_s, {{u"cod_trasp_sel"_s, qint32(typedCode(codtraw->text()).value_or(0))}}, codtraw, u"codtra"_s,
               destraw, u"dsctraspo"_s);
        return true;
    }
    if (watched == codtraw && key == Qt::Key_F4) {
        // The agents' windows; nothing comes back to this box.
        QString agentWindow;
        if (attempt([&] { agentWindow = Agents::finestraAgente(*session().dati(), leadingWhole(codtraw->text())); }))
            registry().open(agentWindow);
        return true;
    }
    if (watched == codarw && f3) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) { titleChosen(c); });
        r.values = {{u"cod_articolo"_s, codarw->text()}, {u"ricevente"_s, u"bol04"_s},
                    {u"sconto_cliente"_s, sconto_cliente_}, {u"scow"_s, scow->text()}};
        registry().open(u"Art14"_s, r);
        return true;
    }
    if (watched == codarw && key == Qt::Key_F4) {
        OpenRequest r;
        r.route.modo_ricerca_art = TitleRoute::Mode::RigaDocumento;
        // The choice from lis01 gets its box contents worked out here, added as caselle and fuoco,
        // so that titleChosen() can treat it like one from Art14.
        r.route.target = HandBack(this, [this](const Choice& c) {
            const RiceventeTitolo* rt = riceventeTitolo(u"bol04"_s);
            QVariantMap fields = c.fields();
            fields.insert(u"caselle"_s, caselleRiga(*rt, c.fields(), sconto_cliente_, scow->text()));
            fields.insert(u"fuoco"_s, rt->fuoco);
            titleChosen(Choice(fields));
        });
        registry().open(u"lis01"_s, r);
        return true;
    }
    if (watched == codarw && key == Qt::Key_F12) {
        // Copied before close(). bol05 opens again only if the note came from it and close() was
        // not refused.
        const bool back = da_bol05_;
        WindowRegistry& windows = registry();
        if (close() && back) windows.open(u"bol05"_s);
        return true;
    }
    if (watched == ivaw && key == Qt::Key_F3) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) { ivaw->setText(c.text(u"codali"_s)); });
        registry().open(u"ali02"_s, r);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
