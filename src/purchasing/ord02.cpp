/*
 * Runs the supplier order editor: header, lines, publisher marks, the sales of a period and the
 * sending by mail. prepare() sets t_ and carica() fills the window from the database; a
 * distributor chosen by code, name or picker passes through anagr() and then creot(), which saves
 * the header, before abilita() opens the other commands. Lines are written by separate windows,
 * whose hand backs bring control here to read the order again. t_.rif and cod_distributore_ are
 * the state nearly every step relies on, so they must be set before a step that reads them.
 */
#include "purchasing/ord02.h"
#include "purchasing/prt15.h"

#include "core/boxvalues.h"

#include "common/emptydocument.h"
#include "net/curlsmtpclient.h"
#include "purchasing/ordermail.h"
#include "session/session.h"
#include "titles/art06.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;
using namespace Purchasing::Ordini;

namespace {

const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected

} // namespace

Ord02::Ord02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord02"_s)
{
    build();
    // Held as a factory, so that invia() gets a new client for each sending; with an empty factory
    // invia() does nothing.
    mailClient_ = [] { return std::shared_ptr<SmtpClient>(std::make_shared<CurlSmtpClient>()); };
}

QTableView* Ord02::flex1() const
{
    return doc_->grid();
}

void Ord02::prepare(const OpenRequest& request)
{
    // Must run while t_ still names the order shown until now, because leaving() builds its keys
    // from it. After the next lines that order can no longer be reached from here.
    leaving();
    const RifDocumento& d = request.documento;
    t_ = Testata{};
    // A new document gets number 0 whatever number the request carries, and 0 is what makes
    // carica() skip the header and the lines.
    t_.rif = RifOrdine{session().cod_utente, d.anno_documento, d.doc_nuovo ? 0 : d.num_documento};
    t_.doc_nuovo = d.doc_nuovo;
    t_.serie = d.serie_num_doc;
    if (!d.cod_tipo_doc.trimmed().isEmpty()) t_.cod_tipo_doc = d.cod_tipo_doc.trimmed();
    apri_nuovo_ = request.values.value(u"apri_nuovo"_s).toBool();
    carica();
}

void Ord02::rereadShown()
{
    // The order as stored, whatever the save that failed meant to write.
    carica(true);
    changesSaved();
}

// Fills the whole window from the stored order. The header is read before a single box is touched,
// then the former content is cleared, and distributor, lines and sales follow in that order,
// because the later steps use cod_distributore_ and t_.rif.
void Ord02::carica(bool stesso)
{
    // Read first: a read that fails leaves the order shown as it was. As
    // opened afresh it is read by its number; read again, by the identity
    // of the order shown as well.
    std::optional<QVariantMap> h;
    RifOrdine stored = t_.rif;
    if (!stesso) stored.id = 0;
    if (t_.rif.numero != 0 && !attempt([&] { h = leggiTestata(*session().dati(), stored); })) return;
    // Set once the read has succeeded; closeEvent() moves on to another window only when this is
    // true.
    carico_ = true;
    // Nothing of the order shown before stays.
    cod_distributore_ = 0;
    // Forty-five blanks stand for no distributor. inserimento() recognises them by the first two,
    // so this filler must keep at least two leading blanks.
    des_distributore_ = QString(45, u' ');
    cod_listino_ = u"  "_s;
    session().stato_ordine = u" "_s;
    for (QLineEdit* b : {codforw, desforw, totalew}) b->clear();
    numerw->setText(QString::number(t_.rif.numero));
    // The period starts 15 days back: opened on the 20th of a month, the box shows the 5th.
    data1w->setText(session().clock.today().addDays(-15).toString(u"dd/MM/yyyy"_s));
    data2w->clear();
    flex3->setEnabled(false);
    txtStatus->hide();
    txtStatus->clear();
    // car_sce() leaves this button disabled and relabelled after a successful filling, so a load
    // has to put it back.
    Command10->setEnabled(true);
    Command10->setText(kCercaScelta);
    Command10->setStyleSheet(QString());
    for (QPushButton* b : {Command4, Command5, Command6}) b->setEnabled(false);
    for (QPushButton* b : {Command12, Command13}) b->setEnabled(false);
    Command8->hide();
    static_cast<QStandardItemModel*>(flex2->model())->clear();

    // The identity of what is shown is kept.
    t_.rif.id = h ? h->value(u"id"_s).toLongLong() : 0;
    // A new order, or a number with no stored header, skips this block: the distributor stays 0
    // and the five buttons stay disabled until abilita().
    if (h) {
        for (QPushButton* b : {Command4, Command5, Command6}) b->setEnabled(true);
        for (QPushButton* b : {Command12, Command13}) b->setEnabled(true);
        cod_distributore_ = qint32(h->value(u"codfor"_s).toLongLong());
        codforw->setText(QString::number(cod_distributore_));
        desforw->setText(h->value(u"dscfornitore"_s).toString());
        // Padded or cut to exactly 45 characters: a name of 10 gets 35 blanks, one of 60 loses its
        // last 15.
        des_distributore_ = desforw->text().leftJustified(45, u' ', true);
        session().stato_ordine = h->value(u"fl1ts"_s).toString();
        if (session().stato_ordine == u"E") Command8->show();
        // The result is not looked at: an order whose distributor is refused is still shown, with
        // the name stored in its header.
        anagr();
    }
    // Needs t_.rif complete with the identity set above. It also works out copie_, on which esci()
    // depends.
    caricaRighe();
    // The analysis run before is run again, its grid left disabled until "Cerca".
    if (session().flag_analisi == u"1") ric_ven();
    setWindowTitle(u"Gestione Ordini a distributori  "_s + QString::number(session().cod_utente) + u"  "_s
                   + session().des_utente.str() + u"  "_s + QString::number(session().anno_contabile));
}

void Ord02::caricaRighe()
{
    QList<QVariantMap> rows;
    // A failed read shows an empty grid and not the former lines, which may belong to another
    // order.
    if (t_.rif.numero != 0 && !attempt([&] { rows = leggiRighe(*session().dati(), t_.rif); })) rows.clear();
    doc_->lines()->setLines(rows);
    // Set here because caltot() returns early when there are no lines and would leave the old
    // count standing.
    totcow->setText(u"0"_s);
    // A long order opens at its end: with 25 lines index 24 is selected, with 24 or fewer the
    // first line.
    if (!rows.isEmpty()) doc_->setCurrentLine(rows.size() > 24 ? int(rows.size()) - 1 : 0);
    caltot();
}

void Ord02::caltot()
{
    const QList<QVariantMap>& rows = doc_->lines()->lines();
    // Cleared before the early return, so an order without lines has zero copies and esci() can
    // hold the window open.
    copie_ = Currency();
    // With no lines nothing is worked out: the amount keeps its text.
    if (rows.isEmpty()) return;
    const Totali t = Purchasing::Ordini::caltot(rows);
    copie_ = t.copie;
    totcow->setText(formatShown(t.copie.toDouble(), u"#,###,##0"));
    totalew->setText(formatShown(t.importo.toDouble(), u"#,###,##0.00"));
}

// Rebuilds the publisher list of the current distributor from the database. The column order
// matters, since segnaEditore() takes the publisher code from column 2. If the read fails, the
// list shown stays.
void Ord02::caricaEditori()
{
    QList<Editore> list;
    if (!attempt([&] { list = editoriDi(*session().dati(), cod_distributore_); })) return;
    auto* model = static_cast<QStandardItemModel*>(flex2->model());
    // Clearing the model drops its header labels too, which is why they are set again at each
    // load.
    model->clear();
    model->setHorizontalHeaderLabels({u"Editore"_s, u"Sel"_s, u"codeditore"_s});
    for (const Editore& e : list)
        model->appendRow({new QStandardItem(e.dsceditore), new QStandardItem(e.sel),
                          new QStandardItem(QString::number(e.codeditore))});
    const int widths[] = {3700, 500, 500};
    for (int i = 0; i < 3; ++i) setListColumnWidth(flex2, i, widths[i]);
}

// Loads the distributor named by cod_distributore_, not by the text in the boxes, so callers set
// the member first. False means a failed read or a refusal. A distributor that is neither found
// nor refused gives true and leaves name and price list as they were.
bool Ord02::anagr(bool refuseUnknown)
{
    Distributore d;
    if (!attempt([&] { d = distributore(*session().dati(), cod_distributore_); })) return false;
    if (const std::optional<Refusal> r = rifiutoDistributore(d, refuseUnknown)) {
        mostra_msg(r->message, r->style);
        return false;
    }
    if (d.trovato) {
        desforw->setText(d.dscdistrib);
        des_distributore_ = d.dscdistrib.leftJustified(45, u' ', true);
        // An empty codlif keeps the code already held, which is two blanks just after a load.
        if (!d.codlif.isEmpty()) cod_listino_ = d.codlif;
    }
    caricaEditori();
    return true;
}

// Saves the header with the distributor now shown. t_ goes in with the new values and comes back
// with the order's number, which is then displayed. Callers enable the commands on true alone.
bool Ord02::creot()
{
    t_.codfor = cod_distributore_;
    t_.dscfornitore = desforw->text();
    std::optional<Refusal> r;
    // Worked out before the call, because the call can give t_ its number and the order would then
    // no longer look new.
    const bool nuovo = t_.doc_nuovo || t_.rif.numero == 0;
    if (!attempt([&] { r = Purchasing::Ordini::creot(*session().dati(), session().clock, t_); })) return false;
    if (r) {
        mostra_msg(r->message, r->style);
        return false;
    }
    if (nuovo && t_.rif.numero != 0) setCreatedHere(true);
    numerw->setText(QString::number(t_.rif.numero));
    // A header without a distributor gives false even when it was not refused, so the commands are
    // not enabled for it.
    return t_.codfor != 0;
}

void Ord02::chiaro()
{
    for (QWidget* w : {static_cast<QWidget*>(codforw), static_cast<QWidget*>(desforw)}) Form::unmark(w);
}

// Undoes the disabling done by carica(); called once the order has a distributor and a saved
// header, or after a filling or a search.
void Ord02::abilita()
{
    for (QPushButton* b : {Command4, Command5, Command6}) b->setEnabled(true);
    for (QPushButton* b : {Command12, Command13}) b->setEnabled(true);
}

// Enter in the code box. An empty box is ignored, a text that is not a code is refused, and
// otherwise the distributor is loaded and the header saved. Whichever check on the code fails, the
// focus goes back to the box.
void Ord02::daCodice()
{
    const QString text = codforw->text().trimmed();
    if (text.isEmpty()) return;
    const std::optional<qint32> code = codiceDistributore(text);
    if (!code) {
        mostra_msg(kCodiceNonNumerico, Msg::Critical);
        codforw->setFocus();
        return;
    }
    // Must come before anagr(), which looks the distributor up by this member.
    cod_distributore_ = *code;
    if (!anagr(true)) {
        codforw->setFocus();
        return;
    }
    if (!creot()) return;
    chiaro();
    abilita();
    desforw->setFocus();
}

// Enter in the name box. The text typed is not searched for: with a distributor already chosen,
// anagr() puts that distributor's stored name back in the box and the header is saved. An empty
// name or no distributor leads to the picker.
void Ord02::daNome()
{
    if (desforw->text().trimmed().isEmpty() || cod_distributore_ == 0) {
        apriPicker(0);
        return;
    }
    if (!anagr(true) || !creot()) return;
    chiaro();
    abilita();
    Command5->setFocus();
}

void Ord02::apriPicker(qint32 from)
{
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, from);
    // The pick lands here: the distributor loaded, then the header saved.
    r.handBack = HandBack(this, [this](const Choice& c) {
        desforw->setText(c.text(u"dscdistrib"_s));
        // anagr() and creot() work from the member, and the code box is written from it, so that a
        // later Enter there finds the same distributor.
        cod_distributore_ = qint32(c.value(u"coddistrib"_s).toLongLong());
        codforw->setText(QString::number(cod_distributore_));
        if (anagr() && creot()) abilita();
    });
    registry().open(u"for04"_s, r);
}

void Ord02::apriScheda()
{
    // Text that is not a number counts as 0, which skips the read and opens the form with 0. A
    // code that is not found is also passed on as 0, not as typed.
    const qint32 code = qint32(typedCode(codforw->text()).value_or(0));
    Distributore d;
    if (code != 0 && !attempt([&] { d = distributore(*session().dati(), code); })) return;
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, d.trovato ? code : 0);
    registry().open(u"for01"_s, r);
}

void Ord02::segnaEditore(const QModelIndex& index)
{
    if (!index.isValid()) return;
    const qint32 code = flex2->model()->index(index.row(), 2).data().toInt();
    // Row and code are taken now, because caricaEditori() clears the model and index is no longer
    // valid after that.
    const int row = index.row();
    if (!attempt([&] { Purchasing::Ordini::segnaEditore(*session().dati(), code); })) return;
    caricaEditori();
    flex2->setCurrentIndex(flex2->model()->index(row, 0));
}

void Ord02::contro_s()
{
    // A failure here does not stop the caller, so the window can close and the order reload even
    // if the marks were not cleared.
    if (cod_distributore_ != 0) attempt([&] { Purchasing::Ordini::azzeraSegni(*session().dati(), cod_distributore_); });
}

void Ord02::registra()
{
    std::optional<Refusal> r;
    if (!attempt([&] { r = Purchasing::Ordini::registra(*session().dati(), t_.rif); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    close();
}

void Ord02::esci()
{
    // copie_ comes from the last caltot(). With a distributor chosen and zero copies the window
    // stays open; before a distributor is chosen there is nothing to complete and it closes.
    if (copie_.isZero() && cod_distributore_ != 0) {
        if (totcow->text().trimmed().isEmpty()) totcow->setText(u"0"_s);
        mostra_msg(kSenzaQuantita, Msg::Critical);
        return;
    }
    close();
}

void Ord02::elimina()
{
    if (mostra_msg(kDomandaElimina, kYesNoStop, kTitoloElimina) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = Purchasing::Ordini::elimina(*session().dati(), t_.rif, t_.serie); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    // The order is gone, so it must stop counting as one created here before close() runs. The
    // list is reloaded first as well, so it is up to date when closeEvent() brings it forward.
    setCreatedHere(false);
    aggiornaElenco();
    close();
}

void Ord02::evaso()
{
    if (mostra_msg(kDomandaEvasione, kYesNoStop, kTitoloEvasione) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = evadi(*session().dati(), t_.rif); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    aggiornaElenco();
    close();
}

void Ord02::aggiornaElenco()
{
    // The list need not be open; find() then gives null and there is nothing to refresh.
    if (FormWindow* list = registry().find(u"ord05"_s)) list->reload();
}

void Ord02::inserimento()
{
    // Tests the blank filler set by carica(). With no distributor loaded there is no saved header
    // for a line to belong to.
    if (des_distributore_.startsWith(u"  "_s)) {
        mostra_msg(kSelezionaDistrib, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.values.insert(u"id"_s, t_.rif.id);
    // A full load follows a save in the line window, so the period dates return to their defaults
    // along with header, lines and totals.
    r.handBack = HandBack(this, [this](const Choice&) { carica(); });
    registry().open(u"Ord01"_s, r);
}

// The column clicked decides the window, while the order, the line number and the line's identity
// travel with both kinds of request. Clicks in other columns do nothing.
void Ord02::rigaCliccata(const QModelIndex& index)
{
    if (!index.isValid()) return;
    // "Codice" and "Descrizione" open the line deletion; "Q_ord" and "Q_Tre"
    // the quantity windows.
    const QString column = colonneRighe().value(index.column());
    const QVariantMap& line = doc_->lines()->line(index.row());
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.values = {{u"riga_sel"_s, line.value(u"Ns"_s)},
                {u"id_riga"_s, line.value(u"id"_s)},
                {u"id"_s, t_.rif.id},
                {u"descrizione"_s, line.value(u"Descrizione"_s)}};
    if (column == u"Codice" || column == u"Descrizione") {
        r.handBack = HandBack(this, [this](const Choice&) {
            contro_s();
            carica();
        });
        registry().open(u"Ord01d"_s, r);
    } else if (column == u"Q_ord" || column == u"Q_Tre") {
        // The row holds the quantity as whole Currency units, so it is converted before it is
        // formatted for the box.
        const double q = Currency::fromUnits(line.value(column).toLongLong()).toDouble();
        // The copies ordered show an empty box for 0; the extra copies as they are.
        r.values.insert(u"quantita"_s, column == u"Q_ord" && q == 0 ? QString() : formatShown(q, u"##0.####"));
        // Unlike the deletion, this reads just the lines again, so header boxes and sales grid
        // stay as they are. The row is captured by number because the index does not outlive the
        // reload, and it is checked against the new row count.
        r.handBack = HandBack(this, [this, row = index.row()](const Choice&) {
            caricaRighe();
            if (row < doc_->lines()->rowCount()) doc_->setCurrentLine(row);
        });
        registry().open(column == u"Q_ord" ? u"Ord01c"_s : u"Ord01e"_s, r);
    }
}

// The publisher marks are cleared, then the order goes to its print.
void Ord02::stampa()
{
    // If the marks cannot be cleared the print does not open.
    if (!attempt([&] { Purchasing::Ordini::azzeraSegni(*session().dati(), cod_distributore_); })) return;
    caricaEditori();
    apriStampaOrdine(registry(), t_.rif.numero, t_.rif.anno);
}

void Ord02::listino()
{
    OpenRequest r;
    r.values.insert(u"cod_listino"_s, cod_listino_);
    registry().open(u"ord12"_s, r);
}

void Ord02::creaDdt()
{
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.values.insert(u"id"_s, t_.rif.id);
    registry().open(u"ord04"_s, r);
}

// Describes the order for leaveEmpty(): its header in testao and its lines in ordini. The same
// three values serve both conditions, though the columns have different names, so a change to the
// key must be made in both texts. The counter key and the list ord05 go along.
void Ord02::leaving()
{
    const QVariantMap key{{u"u"_s, t_.rif.codutente}, {u"a"_s, t_.rif.anno}, {u"n"_s, t_.rif.numero}};
    leaveEmpty(EmptyDocument{u"testao"_s, u"codutente = :u AND anno = :a AND numero = :n"_s, key, u"ordini"_s,
                             u"codutente = :u AND bannoc = :a AND bnumer = :n"_s, key,
                             CounterKey{t_.rif.codutente, t_.serie, t_.rif.anno}, t_.rif.numero, t_.rif.id},
               u"ord05"_s);
}

// Clears the publisher marks, then chooses what comes forward: ord03 when the opener asked for a
// further new order, otherwise the list if it is open.
void Ord02::closeEvent(QCloseEvent* event)
{
    contro_s();
    FormWindow::closeEvent(event);
    // Nothing is opened when the application is closing its windows or when no order was loaded.
    // Resetting carico_ afterwards keeps a second close from opening a window again.
    if (!carico_ || registry().closingAll()) return;
    carico_ = false;
    if (apri_nuovo_) {
        registry().open(u"ord03"_s);
    } else if (FormWindow* list = registry().find(u"ord05"_s)) {
        list->show();
        list->raise();
        list->activateWindow();
    }
}

bool Ord02::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // Stays 0 for events other than a key press, so the key comparisons below fail for them.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == doc_->grid()) {
        // The lines are the line windows' to change: the grid's own keys do nothing.
        if (enter || key == Qt::Key_Insert || key == Qt::Key_Delete) return true;
        // Ctrl with Up or Down is swallowed too; the plain arrows pass on and still move the
        // selection.
        if ((key == Qt::Key_Up || key == Qt::Key_Down)
            && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
            return true;
        return FormWindow::eventFilter(watched, event);
    }
    if (watched == codforw) {
        if (enter) {
            daCodice();
            return true;
        }
        if (key == Qt::Key_F3 || dbl) {
            // The picker starts from the code typed, or from 0 when the text is not a number: 120
            // starts it at 120, an empty box at 0.
            apriPicker(qint32(typedCode(codforw->text()).value_or(0)));
            return true;
        }
        if (key == Qt::Key_F4) {
            apriScheda();
            return true;
        }
    }
    if (watched == desforw) {
        if (enter) {
            daNome();
            return true;
        }
        // A double click opens the picker only on an empty box, so that on a name it keeps its
        // usual effect of selecting a word.
        if (key == Qt::Key_F3 || (dbl && desforw->text().trimmed().isEmpty())) {
            apriPicker(0);
            return true;
        }
        if (key == Qt::Key_F4) {
            apriScheda();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Ord02::apriTitoloProposta(int row)
{
    const QAbstractItemModel* m = flex3->model();
    // The row must exist in the sales grid as it is now, since the title code is read from its
    // column 7.
    if (row < 0 || row >= m->rowCount()) return;
    // The editor shows one title: it opens afresh on this one.
    if (!chiudiEditore(registry())) return;
    OpenRequest r;
    r.values = {{u"cod_articolo"_s, m->index(row, 7).data().toString()},
                {u"anno_ordine_forn"_s, t_.rif.anno},
                {u"num_ordine_forn"_s, t_.rif.numero},
                {u"id_ordine_forn"_s, t_.rif.id},
                {u"riga_griglia_sel"_s, row}};
    r.route.target = HandBack(this, [this](const Choice& c) { propostaRicevuta(c); });
    registry().open(u"art03b"_s, r);
}

void Ord02::propostaRicevuta(const Choice& c)
{
    caricaRighe();
    auto* m = static_cast<QStandardItemModel*>(flex3->model());
    const int row = c.value(u"riga_griglia_sel"_s).toInt();
    // The sales may have been read again while the title was open, so the row is checked against
    // the present count. Column 5 is Pre, the cell that venditaCliccata() later offers as the
    // quantity.
    if (row >= 0 && row < m->rowCount()) m->setItem(row, 5, new QStandardItem(c.text(u"proposta"_s)));
}

// --- Filling and the sales of a period ----------------------------------------------

void Ord02::car_sce()
{
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    Command10->setStyleSheet(u"background-color: rgb(128, 255, 128);"_s);
    Command10->setText(kAttendere);
    // The filling blocks the event loop, so without an immediate repaint the waiting text would
    // not appear until the work was over.
    Command10->repaint();
    t_.codfor = cod_distributore_;
    t_.dscfornitore = desforw->text();
    EsitoRiempimento e;
    const bool ok = attempt([&] { e = Purchasing::Ordini::car_sce(*session().dati(), session().clock, t_, cod_distributore_); });
    // A failure or a refusal gives the button its normal look back so it can be pressed again.
    // After a success it stays disabled until the next carica().
    if (!ok || e.refusal) {
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
        Command10->setText(kCercaScelta);
        Command10->setStyleSheet(QString());
        return;
    }
    Command10->setText(kSceltaTerminata);
    Command10->setEnabled(false);
    // car_sce() works on the whole header and can give the order its number, so the box is
    // refreshed before the lines are read by that number.
    numerw->setText(QString::number(t_.rif.numero));
    caricaRighe();
    abilita();
}

void Ord02::solo_pre()
{
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    // This filling receives just the reference of the order and not its header, so the order must
    // already have a number.
    if (t_.rif.numero == 0) {
        mostra_msg(kPrimaInvio, Msg::Information);
        return;
    }
    EsitoRiempimento e;
    if (!attempt([&] { e = Purchasing::Ordini::solo_pre(*session().dati(), session().clock, t_.rif, cod_distributore_); })) return;
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        return;
    }
    caricaRighe();
    abilita();
}

void Ord02::tutti()
{
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    // The state of tut is what gets written to the distributor's publishers; the list is then read
    // again to show the marks as stored.
    if (!attempt([&] { segnaTutti(*session().dati(), cod_distributore_, tut->isChecked()); })) return;
    caricaEditori();
}

void Ord02::cerca()
{
    // Kept in the session and not in the window, so a later carica() repeats the search, even for
    // another order.
    session().flag_analisi = u"1"_s;
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    flex3->setEnabled(true);
    ric_ven();
    abilita();
}

// Checks the period, then reads the sales with a fresh filter in the starting order, Gia
// ascending. The filter is kept in filtro_ so that ordinaVendite() can repeat the search; dates
// edited since then have no effect on sorting. On a bad period or a failed read the grid keeps its
// rows.
bool Ord02::ric_ven()
{
    const PeriodoVendite p = periodoVendite(data1w->text(), data2w->text());
    if (p.refusal) {
        mostra_msg(p.refusal->message, p.refusal->style);
        return false;
    }
    filtro_ = FiltroVendite{session().cod_utente, cod_distributore_, p.dal, p.al};
    ordine_ = OrdineVendite::Gia;
    discendente_ = false;
    if (!attempt([&] { vendite_ = Purchasing::Ordini::ric_ven(*session().dati(), filtro_, ordine_, discendente_); })) return false;
    mostraVendite();
    return true;
}

// Rebuilds the grid from vendite_. Other methods address its cells by position: 1 for the title, 5
// for Pre and 7 for the title code, so moving a column means changing them too.
void Ord02::mostraVendite()
{
    auto* m = static_cast<QStandardItemModel*>(flex3->model());
    m->clear();
    m->setHorizontalHeaderLabels({QString(), u"Titolo"_s, u"Autore"_s, u"Ven"_s, u"Gia"_s, u"Pre"_s, u"Editore"_s,
                                  u"articoli"_s, u"Q_Ord"_s});
    for (const RigaVendite& r : std::as_const(vendite_)) {
        QList<QStandardItem*> items;
        for (const QString& t : {QString(), r.titolo, r.autore, QString::number(r.ven), QString::number(r.gia),
                                 QString::number(r.pre), r.editore, r.codice, QString::number(r.qord)})
            items.append(new QStandardItem(t));
        m->appendRow(items);
    }
    // `vedo3`; Q_Ord as wide as the other quantities.
    const int widths[] = {50, 2500, 1500, 500, 500, 500, 2500, 1500, 500};
    for (int i = 0; i < 9; ++i) setListColumnWidth(flex3, i, widths[i]);
}

void Ord02::ordinaVendite(int column)
{
    // Sorting moves the rows, so the selection is dropped; 0 means none, as venditaCliccata()
    // stores the row plus one.
    riga_griglia_sel_ = 0;
    static const QHash<int, OrdineVendite> sortable{{1, OrdineVendite::Titolo}, {2, OrdineVendite::Autore},
                                                    {4, OrdineVendite::Gia},    {5, OrdineVendite::Pre},
                                                    {6, OrdineVendite::Editore}};
    // Columns 0, 3, 7 and 8 have no sort order. A user code of 0 in the filter means that no
    // search has been made yet, so there is nothing to repeat.
    if (!sortable.contains(column) || filtro_.codutente == 0) return;
    // The direction belongs to the session and not to a column: a click on Autore after one on
    // Titolo goes on from the direction Titolo had.
    session().verso_ordine = versoSeguente(session().verso_ordine);
    ordine_ = sortable.value(column);
    discendente_ = session().verso_ordine == u"DESC";
    if (!attempt([&] { vendite_ = Purchasing::Ordini::ric_ven(*session().dati(), filtro_, ordine_, discendente_); })) return;
    mostraVendite();
}

void Ord02::venditaCliccata(const QModelIndex& index)
{
    if (!index.isValid()) return;
    // Counted from one: a click on the first row stores 1.
    riga_griglia_sel_ = index.row() + 1;
    const QAbstractItemModel* m = flex3->model();
    if (index.column() == 1) {
        apriTitoloProposta(index.row());
        return;
    }
    // Column 1 has opened the title above; columns 0 and 2 do nothing, and from column 3 on a
    // click offers the title for the order.
    if (index.column() < 3) return;
    const QString pre = m->index(index.row(), 5).data().toString();
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.values = {{u"cod_articolo"_s, m->index(index.row(), 7).data().toString()},
                {u"id"_s, t_.rif.id},
                {u"descrizione"_s, m->index(index.row(), 1).data().toString()},
                {u"quantita"_s, pre.trimmed() == u"0" ? QString() : pre}};
    r.handBack = HandBack(this, [this](const Choice&) { caricaRighe(); });
    registry().open(u"Ord01a"_s, r);
}

// --- The order by e-mail --------------------------------------------------------

void Ord02::invia()
{
    Database* db = session().dati();
    if (!db || !mailClient_) return;
    std::shared_ptr<SmtpClient> client = mailClient_();
    const CompanySettings& st = session().settings;
    const PostaOrdini posta{st.server_posta, st.utente_posta, st.password_posta, st.indirizzo_ordini};
    EsitoInvioOrdine e;
    if (!attempt([&] {
            e = inviaOrdine(*db, *client, posta, t_.rif, session().paths.file(u"kv/ordineKV.txt"), session().clock.today(),
                            session().des_utente.str());
        }))
        return;
    // Checked before the state text: a missing setting is reported in a message and the status box
    // is left as it was.
    if (e.daImpostare) {
        mostra_msg(kIndirizzoOrdini, Msg::Exclamation);
        return;
    }
    // With no state text there is nothing to report, and the status box is not shown.
    if (e.stato.isEmpty()) return;
    txtStatus->show();
    txtStatus->setPlainText(e.stato);
}
