/*
 * Edits one return to a distributor: its header, the row for typing a line, the grid of lines and
 * the totals. apri loads a stored return, or sets up a new one, into t_ and the boxes. Confirming
 * the date, distributor or site saves the header through creot, while carica saves the typed line
 * together with the header, then reads the grid again and shows the totals. riga_sel_ and riga_id_
 * name the line being changed, and tipo_riga_ tells a title line (AR) from a note (NO). Leaving a
 * return, by closing or by moving to another, passes through togliSeVuoto while t_ still names it.
 */
#include "documents/fat07.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "db/query.h"
#include "documents/documentview.h"
#include "documents/fat06.h"
#include "documents/resielenco.h"
#include "documents/fattura.h"
#include "documents/scelta.h"
#include "tables/aliquote.h"
#include "session/session.h"
#include "ui/changewatch.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linetitle.h"
#include "ui/linesmodel.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QKeyEvent>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

const QString kEliminaDomanda = u"Attenzione  !!  Sei sicuro di voler Cancellare questa Fattura ?"_s;
const QString kBloccaDomanda = u"Attenzione  !!  Sei sicuro di voler Bloccare/Sbloccare questa Fattura ?"_s;
const QString kBloccaTitolo = u"Blocca/Sblocca Fattura"_s;
const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected
const QColor kGrigio(0xE0, 0xE0, 0xE0);
const QColor kNota(0xFF, 0xFF, 0xC0);

// Takes the raw units of a Currency, as Prezzo holds them in the line rows, so the amount does not
// pass through a double.
QString money(qint64 units)
{
    return Currency::fromUnits(units).format(u"###0.00");
}

qint32 whole(const QString& text)
{
    return qint32(std::clamp<qint64>(leadingWhole(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

Fat07::Fat07(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat07"_s)
{
    build();
}

void Fat07::prepare(const OpenRequest& request)
{
    // Another return in place of this one: as if this one closed.
    if (!mayDiscard()) return;
    // Works on the return in t_, so it has to run before apri replaces it.
    togliSeVuoto();
    apri(request.documento);
}

void Fat07::rereadShown()
{
    // The return as stored, whatever the save that failed meant to write.
    const Documents::RifDocumento rif = t_.rif;
    // The identity goes along with the number, so the read can look for the same return. The last
    // field is false because this number is not a proposal, which leaves proposta_ at 0.
    apri(::RifDocumento{t_.cod_tipo_reso, rif.serie, rif.anno, rif.numero, false}, rif.id);
    changesSaved();
}

// --- Opening ------------------------------------------------------------------------------

void Fat07::apri(const RifDocumento& d, qint64 id)
{
    Database& db = *session().dati();
    // Read first: a read that fails leaves the return shown as it was.
    Testata t;
    TipoReso tipo;
    t.cod_tipo_reso = d.cod_tipo_doc.trimmed();
    std::optional<QVariantMap> stored;
    QList<QVariantMap> rows;
    if (!attempt([&] {
            tipo = leggiTipo(db, t.cod_tipo_reso);
            QString serie = d.serie_num_doc.trimmed();
            // An opener may leave the series empty; the return is then sought under the counter of
            // its type.
            if (serie.isEmpty()) serie = tipo.numeratore;
            t.rif = RifReso{session().cod_utente, d.anno_documento, d.num_documento, serie};
            t.rif.id = id;
            stored = leggiTestata(db, t.rif);
            if (stored) {
                const QString stype = stored->value(u"tipodoc"_s).toString().trimmed();
                // The stored type wins over the one the opener named, and its record is read again
                // so that tipo matches it. The series stays as settled above, since the header was
                // found under it.
                if (!stype.isEmpty() && stype != t.cod_tipo_reso) {
                    t.cod_tipo_reso = stype;
                    tipo = leggiTipo(db, stype);
                }
            }
            rows = leggiRighe(db, t.rif);
        }))
        return;
    t_ = t;
    // With no header found, the identity passed in names nothing and must not stay on a new
    // return.
    if (!stored) t_.rif.id = 0;
    tipo_ = tipo;
    doc_->header()->clear();
    // Empties every box of the window, so the status, number, date, carrier and totals have to be
    // filled after this point.
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    statow->setText(u"V"_s);
    t_.nuovo = !stored;
    setCreatedHere(false);
    // Remembers a number the opener proposed, provided nothing is stored under it. compilaTestata
    // compares it with the box to tell a proposed number from one the user typed.
    proposta_ = !stored && d.doc_nuovo ? d.num_documento : 0;
    esito_.clear();
    if (stored) {
        const QVariantMap& s = *stored;
        caricaTestata(t_, s);
        bolliw->setText(t_.bolli.format(u"###0.00"));
        // anagr takes the carrier code from this box, not from t_, so the box must be filled
        // before anagr runs below.
        if (!s.value(u"codtra"_s).isNull()) codtraw->setText(QString::number(s.value(u"codtra"_s).toLongLong()));
        if (!s.value(u"codpagamento"_s).isNull())
            codpagw->setText(QString::number(s.value(u"codpagamento"_s).toLongLong()));
    }
    tipnumw->setText(t_.rif.serie);
    numerw->setText(QString::number(t_.rif.numero));
    numerw->setReadOnly(!t_.nuovo);
    dataw->setText((t_.nuovo ? session().clock.today() : t_.dataor).toString(u"dd/MM/yyyy"_s));
    doc_->lines()->setLines(rows);
    riga_sel_ = 0;
    riga_id_ = 0;
    tipo_riga_ = u"AR"_s;
    cod_articolo_.clear();
    cod_ean_.clear();
    Command8->setText(u"Note"_s);
    // mostraTotali checks whether the grid has lines, so the rows must already be set here.
    if (stored && totaliMemorizzati(*stored)) mostraTotali(Documents::Fatture::memorizzati(*stored, rows));
    setWindowTitle(u"Gestione Documenti  "_s + QString::number(session().cod_utente) + u"  "_s
                   + fixedText(session().des_utente.str(), 30) + u"  "_s + QString::number(t_.rif.anno));
    tipdocw->setText(tipo_.dscdoc);
    anagr();
    // A stored return without totals has them worked out from its lines, with true asking for them
    // to be written too.
    if (stored && !totaliMemorizzati(*stored)) caltot(true);
    // Comes last, so that the boxes filled while opening do not count as changes by the user.
    changesSaved();
}

// --- Distributor --------------------------------------------------------------------------

void Fat07::anagr()
{
    // The names are emptied before the read: the confirm methods take an empty desforw with a code
    // other than 0 as the sign of an unknown distributor.
    codpagw->clear();
    desforw->clear();
    desedew->clear();
    indisew->clear();
    t_.dsccliente.clear();
    const qint32 codtra = whole(codtraw->text());
    Anagrafica a;
    if (!attempt([&] { a = Documents::Resi::anagr(*session().dati(), t_.cliente, t_.codsede, codtra); })) return;
    // A suspended distributor fills no boxes, and the S in esito_ keeps confermaDistributore from
    // saving the header.
    if (a.sospeso) {
        mostra_msg(kSospeso, Msg::Information);
        esito_ = u"S"_s;
        return;
    }
    if (a.trovato) {
        esito_ = u"A"_s;
        codforw->setText(QString::number(t_.cliente));
        desforw->setText(a.dscdistrib);
        t_.dsccliente = a.dscdistrib;
        codpagw->setText(QString::number(a.codpagamento));
    }
    if (a.sede) {
        desedew->setText(a.desede);
        indisew->setText(a.indirizzo);
        codsedw->setText(QString::number(t_.codsede));
    } else {
        codsedw->clear();
        t_.codsede = 0;
    }
    deslisw->clear();
    codlisw->setText(t_.codlis);
    // The price list code is cut to two characters, here and in compilaTestata.
    t_.codlis = codlisw->text().left(2);
    t_.codtra = codtra;
    if (!a.trasportatore) {
        mostra_msg(kTrasportatore, Msg::Critical);
        codtraw->setFocus();
    } else if (codtra != 0) {
        destraw->setText(a.dsctraspo);
    }
}

void Fat07::confermaDistributore()
{
    t_.cliente = whole(codforw->text());
    anagr();
    // The focus moves on to the site first; an unknown code then brings it back to the distributor
    // box.
    codsedw->setFocus();
    if (desforw->text().isEmpty() && t_.cliente != 0) {
        mostra_msg(kDistributoreInesistente, Msg::Critical);
        codforw->setFocus();
        return;
    }
    if (esito_ == u"A") creot();
}

void Fat07::confermaSede()
{
    // Capped before narrowing: 40000 becomes 32767, where a plain cast to 16 bits would give
    // -25536.
    t_.codsede = qint16(std::min(whole(codsedw->text()), qint32(std::numeric_limits<qint16>::max())));
    // The party of a return is a distributor whatever the type's registry:
    // the site typed is always sought among its `sedid` sites.
    anagr();
    codarw->setFocus();
    if (desforw->text().isEmpty() && t_.cliente != 0) {
        mostra_msg(kDistributoreInesistente, Msg::Critical);
        codforw->setFocus();
    } else if (desedew->text().isEmpty() && t_.codsede != 0) {
        mostra_msg(kSedeInesistente, Msg::Critical);
        codsedw->setFocus();
    } else {
        creot();
    }
}

// --- Header -------------------------------------------------------------------------------

bool Fat07::creot()
{
    // compilaTestata fills t_ even when the date is bad, so the refusal is raised here, before the
    // database is touched.
    if (!compilaTestata()) {
        const CtrData d = ctr_data(dataw->text(), session().clock.today());
        doc_->header()->refuse(Refusal{u"dataor"_s, d.messaggio(), Msg::Information});
        return false;
    }
    std::optional<Refusal> r;
    const bool nuovo = t_.nuovo;
    if (!attempt([&] { r = Documents::Resi::creot(*session().dati(), t_); })) return false;
    if (r) {
        doc_->header()->refuse(*r);
        return false;
    }
    // The save clears t_.nuovo when it stores a new return. Comparing with the value from before
    // the call shows that the return was created in this window, which matters when it is left
    // without content.
    if (nuovo && !t_.nuovo) setCreatedHere(true);
    doc_->header()->markSaved();
    if (!t_.nuovo) {
        // From here on the return has its number: the box shows the one held in t_ and is locked,
        // and the proposal is used up.
        numerw->setText(QString::number(t_.rif.numero));
        numerw->setReadOnly(true);
        proposta_ = 0;
    }
    return true;
}

bool Fat07::compilaTestata()
{
    // Copies the header boxes into t_ and reports whether the date is valid; for a bad one dataor
    // becomes a null date. carica ignores the result and leaves the decision to salvaRiga. The
    // distributor code is not read here: t_.cliente is set when its box is confirmed or a choice
    // comes back from for04.
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    const bool valida = d.esito == CtrData::Valida;
    t_.dataor = valida ? *parseItalianDate(d.normalizzata) : QDate();
    t_.rif.numero = whole(numerw->text());
    // With 12 proposed, a box still holding 12 counts as proposed, while 15 typed over it counts
    // as the user's own number.
    t_.proposto = t_.nuovo && proposta_ != 0 && t_.rif.numero == proposta_;
    if (bolliw->text().trimmed().isEmpty()) bolliw->setText(u"0"_s);
    // An amount that cannot be read becomes zero in t_; the totals calls receive the text of the
    // box itself.
    t_.bolli = typedAmountOrZero(bolliw->text().trimmed()).value_or(Currency());
    t_.dsccliente = desforw->text();
    t_.codsede = qint16(std::min(whole(codsedw->text()), qint32(std::numeric_limits<qint16>::max())));
    t_.dscsede = desedew->text();
    t_.codlis = codlisw->text().left(2);
    t_.codtra = whole(codtraw->text());
    return valida;
}

void Fat07::confermaData()
{
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    if (d.esito == CtrData::Valida) dataw->setText(d.normalizzata);
    if (creot()) codforw->setFocus();
}

// --- Moving to another return -------------------------------------------------------------

void Fat07::vai(qint32 numero, bool proposto)
{
    // Another number closes this return as closing the editor would.
    if (!mayDiscard()) return;
    togliSeVuoto();
    apri(::RifDocumento{t_.cod_tipo_reso, t_.rif.serie, t_.rif.anno, numero, proposto});
}

void Fat07::nuovoNumero()
{
    if (!mayDiscard()) return;
    // Done before the last number is read, so that the read already sees the result of any
    // removal. vai repeats both steps, as it is also called by itself.
    togliSeVuoto();
    std::optional<qint32> last;
    if (!attempt([&] { last = ultimoNumero(*session().dati(), t_.rif.codutente, t_.rif.serie, t_.rif.anno); }))
        return;
    // If the counter stands at 41, return 42 opens as a proposal. Without a counter the present
    // number is opened again, not as a proposal.
    vai(last ? *last + 1 : t_.rif.numero, last.has_value());
}

bool Fat07::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    // A double click counts as F3, so it opens the same choice. The distributor's name box is the
    // exception: it tests the key itself and ignores the double click.
    const bool f3 = key == Qt::Key_F3 || dbl;
    if ((watched == codforw && f3) || (watched == desforw && key == Qt::Key_F3)) {
        OpenRequest r;
        r.values.insert(u"cod_distributore"_s, watched == codforw ? whole(codforw->text()) : t_.cliente);
        r.handBack = HandBack(this, [this](const Choice& c) {
            // The site belongs to the distributor shown before, so it is reset before anagr looks
            // up the new one.
            t_.codsede = 0;
            t_.cliente = qint32(c.value(u"coddistrib"_s).toLongLong());
            codforw->setText(QString::number(t_.cliente));
            desforw->setText(c.text(u"dscdistrib"_s));
            anagr();
        });
        registry().open(u"for04"_s, r);
        return true;
    }
    if (watched == codsedw && f3) {
        OpenRequest r;
        r.values = {{u"cod_distributore"_s, t_.cliente}, {u"des_distributore"_s, desforw->text()}};
        r.handBack = HandBack(this, [this](const Choice& c) {
            // The choice fills t_ and the boxes but saves nothing; the site is stored with the
            // next save of the header or of a line.
            t_.codsede = qint16(c.value(u"codsed"_s).toInt());
            codsedw->setText(QString::number(t_.codsede));
            desedew->setText(c.text(u"desede"_s));
            indisew->setText(c.text(u"indirizzo"_s));
        });
        registry().open(u"sed06"_s, r);
        return true;
    }
    if (watched == codtraw && f3) {
        scegli(this, u"tra04"_s, {{u"cod_trasp_sel"_s, whole(codtraw->text())}}, codtraw, u"codtra"_s, destraw,
               u"dsctraspo"_s);
        return true;
    }
    // F4 in the carrier box waits for a carrier window.
    if (watched == codtraw && key == Qt::Key_F4) return true;
    if (watched == codarw && f3) {
        // The search opens the title browser, which hands the title back here.
        OpenRequest r;
        r.route.target = HandBack(this, [this](const Choice& c) {
            codarw->setText(c.text(u"codart"_s).left(15));
            // The title guard can turn the choice down. It is asked before cod_articolo_ changes,
            // because dear searches by that field and would refill the row.
            if (!titolo_->mayTake()) return;
            cod_articolo_ = codarw->text();
            dear();
            titolo_->filled(codarw->text());
            quanw->setFocus();
        });
        registry().open(u"lis01"_s, r);
        return true;
    }
    if (watched == codarw && key == Qt::Key_F12) {
        lista();
        return true;
    }
    // The filter runs before the box handles the key, so this is the text without the present
    // keystroke: typing 9 after 978 stores 978, and the next key, Enter included, stores 9789. The
    // event is not consumed, so the box still receives it.
    if (watched == eanw && key != 0) cod_ean_ = eanw->text();
    if (watched == Ivaw && key == Qt::Key_F3) {
        apriAliquote(registry(), Ivaw);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// --- The line row -------------------------------------------------------------------------

void Fat07::codiceArticolo()
{
    if (!titolo_->mayTake()) return;
    cod_articolo_ = codarw->text().left(15);
    // A code that begins with a blank is neither sought in the return nor given defaults; the
    // focus just moves on to the quantity.
    if (!cod_articolo_.startsWith(u' ')) {
        std::optional<QVariantMap> r;
        if (!attempt([&] { r = rigaDelTitolo(*session().dati(), t_.rif, cod_articolo_); })) return;
        if (!r) {
            dear();
        } else {
            // The title's first line in the return is loaded for change.
            riga_sel_ = qint32(r->value(u"Ns"_s).toLongLong());
            // The line number and its identity are taken together, because carica passes both on
            // when it saves the change.
            riga_id_ = r->value(u"id"_s).toLongLong();
            bnsw->setText(QString::number(riga_sel_));
            eanw->setText(cod_articolo_);
            descrw->setText(r->value(u"Descrizione"_s).toString());
            quanw->setText(QString::number(r->value(u"Quantita"_s).toLongLong()));
            prezzow->setText(money(r->value(u"Prezzo"_s).toLongLong()));
            scow->setText(boxText(r->value(u"Sconto"_s).toDouble(), NumberKind::Discount));
            Ivaw->setText(r->value(u"iva"_s).toString());
            umw->setText(r->value(u"UM"_s).toString());
            // Whatever is not a note is handled as a title line.
            tipo_riga_ = r->value(u"tipmov"_s).toString().trimmed() == u"NO" ? u"NO"_s : u"AR"_s;
            statow->setText(r->value(u"Stato"_s).toString());
        }
    }
    titolo_->filled(codarw->text());
    quanw->setFocus();
}

void Fat07::dear()
{
    Predefiniti p;
    if (!attempt([&] {
            p = Documents::Resi::dear(*session().dati(), session().cod_utente, t_.cliente, cod_articolo_, prezzow->text(),
                           scow->text(), quanw->text(), giacew->text());
        }))
        return;
    // Price, discount and EAN are taken over even when no search was made. The remaining boxes
    // change only for a title that was found, so an unknown code leaves the typed description
    // standing.
    prezzow->setText(p.prezzo);
    scow->setText(p.sconto);
    cod_ean_ = p.cod_ean;
    if (!p.cercato) return;
    if (!p.trovato) {
        mostra_msg(Documents::Fatture::kArticoloNonPresente, Msg::Critical);
        return;
    }
    descrw->setText(p.descrizione);
    Ivaw->setText(p.iva);
    umw->setText(p.unitam);
    giacew->setText(p.giacenza);
    quanw->setText(p.quantita);
}

void Fat07::carica()
{
    // An empty price, or an empty quantity of a title line, reads 0 and shows
    // it; blanks before a number are no part of it.
    const auto blank = [](const QLineEdit* b) { return b->text().trimmed().isEmpty(); };
    if (blank(prezzow)) prezzow->setText(u"0"_s);
    if (tipo_riga_ != u"NO" && blank(quanw)) quanw->setText(u"0"_s);
    compilaTestata();
    const Riga r = leggiRiga({descrw, quanw, prezzow, scow, Ivaw, umw, statow}, riga_sel_, riga_id_,
                             tipo_riga_ == u"NO" ? u"NO"_s : u"AR"_s, cod_articolo_, cod_ean_);
    EsitoRiga e;
    const QString iva_bolli = session().settings.iva_bolli.str();
    const bool nuovo = t_.nuovo;
    const bool ok = attempt([&] { e = salvaRiga(*session().dati(), session().clock, t_, tipo_, r, bolliw->text(), iva_bolli); });
    // Tested before the outcome, because the header may have been stored even though the line was
    // refused or its save failed.
    if (nuovo && !t_.nuovo) setCreatedHere(true);
    if (!ok) {
        caltot(true);
        return;
    }
    if (e.refusal) {
        rifiuta(*e.refusal);
        // The grid no longer matches what is stored. The typed text stays in the row, but the row
        // stops naming a line, so that another Enter does not aim at the old one.
        if (e.rileggere) {
            riga_sel_ = 0;
            riga_id_ = 0;
            rileggiRighe();
        }
        caltot(true);
        return;
    }
    numerw->setText(QString::number(t_.rif.numero));
    numerw->setReadOnly(true);
    proposta_ = 0;
    const bool nota = tipo_riga_ == u"NO";
    doc_->header()->markSaved();
    svuotaRiga();
    // svuotaRiga leaves tipo_riga_ alone, so the return from note to title line, with the button's
    // text and colour, is made here.
    if (nota) {
        tipo_riga_ = u"AR"_s;
        Command8->setText(u"Note"_s);
        Form::paint(Command8, QColor(0xC0, 0xFF, 0xFF));
    }
    // The grid is read again before the totals are shown, because mostraTotali proposes a line
    // number when it finds the grid empty.
    rileggiRighe();
    mostraTotali(e.totali);
    statow->setText(u"V"_s);
    codarw->setFocus();
}

void Fat07::rifiuta(const Refusal& r)
{
    // Refusals of these columns belong to header boxes and are shown by the header's own watcher.
    // For the others the message comes first and then the focus goes to the matching box; a column
    // in neither list gets just the message.
    static const QStringList header{u"numero"_s, u"dataor"_s, u"cliente"_s, u"codsede"_s};
    if (header.contains(r.column)) {
        doc_->header()->refuse(r);
        return;
    }
    showRefusal(r);
    const std::pair<QString, QLineEdit*> boxes[] = {{u"quantita"_s, quanw}, {u"prezzo"_s, prezzow},
                                                    {u"sconto"_s, scow},    {u"iva"_s, Ivaw},
                                                    {u"stato"_s, statow}};
    for (const auto& [column, box] : boxes)
        if (column == r.column) box->setFocus();
}

void Fat07::svuotaRiga()
{
    for (QLineEdit* b : {eanw, codarw, descrw, quanw, giacew, Ivaw, umw, bnsw, prezzow, scow}) b->clear();
    cod_ean_.clear();
    cod_articolo_.clear();
    riga_sel_ = 0;
    riga_id_ = 0;
    Command3->setEnabled(false);
    Command7->setEnabled(false);
    Form::paint(descrw, kGrigio);
    // The emptied row becomes the settled state, so it does not count as typed and unsaved.
    riga_->settle();
    if (titolo_) titolo_->filled();
}

void Fat07::rileggiRighe()
{
    QList<QVariantMap> rows;
    // If the read fails, the grid keeps the lines it had.
    if (attempt([&] { rows = leggiRighe(*session().dati(), t_.rif); })) doc_->lines()->setLines(rows);
}

void Fat07::scegliRiga(int line)
{
    const QVariantMap& r = doc_->lines()->line(line);
    for (QLineEdit* b : {codarw, eanw, descrw, quanw, bnsw, prezzow, Ivaw, umw, scow}) b->clear();
    cod_ean_.clear();
    riga_sel_ = 0;
    riga_id_ = 0;
    const auto text = [&](const QString& column) { return r.value(column).toString(); };
    if (const qint64 ns = r.value(u"Ns"_s).toLongLong(); ns != 0) {
        riga_sel_ = qint32(ns);
        riga_id_ = r.value(u"id"_s).toLongLong();
        bnsw->setText(QString::number(ns));
    }
    if (!text(u"Codice"_s).isEmpty()) codarw->setText(text(u"Codice"_s));
    if (!text(u"CodiceEan"_s).isEmpty()) eanw->setText(text(u"CodiceEan"_s));
    if (!text(u"Descrizione"_s).isEmpty()) descrw->setText(text(u"Descrizione"_s));
    // Zeros are left as empty boxes here and for price, discount and VAT. A quantity of 0
    // therefore shows nothing, and carica writes the 0 back when a title line is saved.
    if (const qint64 q = r.value(u"Quantita"_s).toLongLong(); q != 0) quanw->setText(QString::number(q));
    if (const qint64 p = r.value(u"Prezzo"_s).toLongLong(); p != 0) prezzow->setText(money(p));
    if (const double sc = r.value(u"Sconto"_s).toDouble(); sc != 0)
        scow->setText(boxText(sc, NumberKind::Discount));
    if (!text(u"iva"_s).trimmed().isEmpty() && !readsZero(text(u"iva"_s).trimmed())) Ivaw->setText(text(u"iva"_s));
    if (!text(u"UM"_s).isEmpty()) umw->setText(text(u"UM"_s));
    if (!text(u"tipmov"_s).trimmed().isEmpty()) tipo_riga_ = text(u"tipmov"_s).trimmed();
    if (!text(u"Stato"_s).isEmpty()) statow->setText(text(u"Stato"_s));
    // Both codes are taken from the boxes just filled, so nothing of the line chosen before can
    // reach the next save.
    cod_articolo_ = codarw->text();
    cod_ean_ = eanw->text();
    titolo_->filled(codarw->text());
    Command7->setEnabled(true);
    Command3->setEnabled(true);
    if (tipo_riga_ == u"NO")
        descrw->setFocus();
    else
        codarw->setFocus();
}

void Fat07::sort1()
{
    // The direction lives in the session, so it outlasts this window. DESC turns to ASC, and any
    // other value, an unset one included, turns to DESC.
    QString& verso = session().verso_ordine;
    verso = verso == u"DESC" ? u"ASC "_s : u"DESC"_s;
    QList<QVariantMap> rows;
    if (attempt([&] { rows = righePerDescrizione(*session().dati(), t_.rif, verso); })) doc_->lines()->setLines(rows);
}

void Fat07::nota()
{
    // Works from a title line; while a note is being typed, a further call changes nothing.
    if (tipo_riga_ != u"AR") return;
    tipo_riga_ = u"NO"_s;
    // A note carries text alone: zero VAT, price and quantity keep it from adding to the totals,
    // and the description is opened for typing.
    Ivaw->setText(u"0"_s);
    prezzow->setText(u"0"_s);
    umw->setText(u"PZ"_s);
    quanw->setText(u"0"_s);
    descrw->setReadOnly(false);
    descrw->setFocus();
    Form::paint(Command8, kNota);
    Command8->setText(u"Ins.Note"_s);
}

void Fat07::annulla()
{
    for (QLineEdit* b : {descrw, eanw, bnsw, prezzow, Ivaw, umw, quanw, codarw}) b->clear();
    cod_ean_.clear();
    cod_articolo_.clear();
    riga_sel_ = 0;
    riga_id_ = 0;
    Command7->setEnabled(false);
    Command3->setEnabled(false);
    Form::paint(descrw, kGrigio);
    riga_->settle();
}

// --- Totals -------------------------------------------------------------------------------

void Fat07::caltot(bool scrivi)
{
    Documents::Fatture::EsitoTotali e;
    const QString iva_bolli = session().settings.iva_bolli.str();
    if (!attempt([&] { e = Documents::Resi::caltot(*session().dati(), t_.rif, bolliw->text(), iva_bolli, scrivi); })) return;
    // A refusal here sends the user to the stamp box, whose text is part of the calculation, and
    // leaves the totals shown as they were.
    if (e.refusal) {
        showRefusal(*e.refusal);
        bolliw->setFocus();
        return;
    }
    mostraTotali(e.totali);
}

void Fat07::mostraTotali(const Documents::Fatture::Totali& t)
{
    // Read before the boxes are filled, since that may overwrite bnsw. If it held 4 and the grid
    // is empty, 5 is proposed.
    const qint32 proposta = whole(bnsw->text()) + 1;
    mostraCaselle(this, Documents::Fatture::caselle(t));
    // With no line the proposed line number goes on from what the box held.
    if (doc_->lines()->lines().isEmpty()) bnsw->setText(QString::number(proposta));
}

// --- The list and the return from the quantities to return -------------------------------

void Fat07::lista()
{
    // The list takes this return's company and year, and its distributor.
    SelezioneResi s;
    s.codutente = t_.rif.codutente;
    s.anno = t_.rif.anno;
    s.cod_tipo_reso = t_.cod_tipo_reso;
    s.serie_num_reso = t_.rif.serie;
    s.cod_distributore = t_.cliente;
    // The selection and the registry are taken into locals first, so nothing of this window is
    // needed once it has closed. If closing is refused, the list is not opened.
    WindowRegistry& windows = registry();
    if (!close()) return;
    // A list that is already open is brought to the front with the rows it has, without being
    // given the new selection.
    if (FormWindow* open = windows.find(u"fat06"_s)) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    OpenRequest r;
    r.values = s.values();
    windows.open(u"fat06"_s, r);
}

void Fat07::creaDoc()
{
    const qint32 coddistrib = whole(codforw->text());
    if (coddistrib == 0) {
        mostra_msg(kInserireDistributore, Msg::Critical);
        return;
    }
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    // An empty date is accepted and goes on as a null date; one that is filled in but not valid
    // stops here, before the question is asked.
    if (!dataw->text().trimmed().isEmpty() && d.esito != CtrData::Valida) {
        doc_->header()->refuse(Refusal{u"dataor"_s, Documents::Fatture::kDataErrata, Msg::Information});
        return;
    }
    if (mostra_msg(kCreaDocDomanda, kYesNoStop, kCreaDocTitolo) != Msg::AnswerYes) return;
    const QDate data = d.esito == CtrData::Valida ? *parseItalianDate(d.normalizzata) : QDate();
    EsitoCreaDoc e;
    const QString iva_bolli = session().settings.iva_bolli.str();
    if (!attempt([&] {
            e = Documents::Resi::creaDoc(*session().dati(), session().clock, t_.rif, tipo_, coddistrib, data, t_.commesso,
                              bolliw->text(), iva_bolli);
        }))
        return;
    tipo_riga_ = u"AR"_s;
    if (e.refusal) {
        showRefusal(*e.refusal);
        // This refusal comes with totals to show; after others the boxes keep what they had.
        if (e.refusal->message == kNonModificabile) mostraTotali(e.totali);
        return;
    }
    rileggiRighe();
    // When no line was added, the totals on screen are left alone.
    if (e.righe > 0) mostraTotali(e.totali);
}

qint32 Fat07::creocli()
{
    ScadenzaReso s;
    s.codutente = t_.rif.codutente;
    s.coddistrib = t_.cliente;
    s.commesso = t_.commesso;
    s.codpagamento = whole(codpagw->text());
    // Stays 0 when the call fails, since the result of attempt is not passed on in any other way.
    qint32 code = 0;
    attempt([&] { code = Documents::Resi::creocli(*session().dati(), session().clock, s); });
    return code;
}

// --- Deleting and blocking ----------------------------------------------------------------

void Fat07::cancellaRiga()
{
    std::optional<Refusal> r;
    const QString iva_bolli = session().settings.iva_bolli.str();
    if (!attempt([&] {
            // The identity goes with the line number, so the deletion can tell whether that number
            // still means the line the user picked.
            r = Documents::Resi::cancellaRiga(*session().dati(), session().clock, t_.rif, tipo_, riga_sel_, bolliw->text(),
                                              iva_bolli, riga_id_);
        }))
        return;
    if (r) {
        showRefusal(*r);
        return;
    }
    rileggiRighe();
    // Clears bnsw before caltot runs, so that after the last line has gone the proposed number
    // starts from the emptied box, not from the deleted line.
    svuotaRiga();
    prezzow->setText(u"0"_s);
    // With false the totals are worked out for display and this call does not ask for them to be
    // written.
    caltot(false);
}

void Fat07::elimina()
{
    if (mostra_msg(kEliminaDomanda, kYesNoStop, u"Cancellazione Fattura"_s) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = Documents::Resi::elimina(*session().dati(), session().clock, t_.rif, tipo_); })) return;
    if (r) {
        showRefusal(*r);
        return;
    }
    // Both marks are cleared before closing: otherwise close could ask about unsaved changes, and
    // leaving would treat the deleted return as one created here.
    changesSaved();
    setCreatedHere(false);
    close();
}

void Fat07::leaving()
{
    togliSeVuoto();
}

void Fat07::togliSeVuoto()
{
    // Builds the test for an empty return from t_, so callers must run it while t_ still names the
    // return being left. Closing, prepare, vai and nuovoNumero all come through here.
    leaveEmpty(Documents::documentoVuoto(u"reste"_s, u"resmo"_s, t_.rif, serieRighe(t_.rif)), u"fat06"_s);
}

void Fat07::blocca()
{
    if (mostra_msg(kBloccaDomanda, kYesNoStop, kBloccaTitolo) != Msg::AnswerYes) return;
    std::optional<QString> esito;
    if (!attempt([&] { esito = bloccaSblocca(*session().dati(), t_.rif); })) return;
    // The return shown is gone, or another holds its number now.
    if (!esito && !t_.nuovo) {
        showRefusal(Refusal{QString(), kModificatoAltrove});
        return;
    }
    // Reached without a result just for a return not yet stored, which gets the message saying so;
    // otherwise the text that came back is shown.
    mostra_msg(esito.value_or(kNonMemorizzata), Msg::Information, kBloccaTitolo);
}
