/*
 * Two windows for the transport data of a delivery note (DDT): Bol01 creates the note from an
 * order, Bol01a changes one that exists, and both end by opening its print. TransportWindow gives
 * them the boxes, the lists, the totals and letti, which turns the boxes into a Trasporto. In
 * each, prepare fills the window, the OK button reads it back and writes to the database, and
 * after a successful write the copies go into the session, the windows close and the print opens.
 * The causale is held in causa_ and gestione_ beside its combo box, and the two must be kept in
 * step with it.
 */
#include "documents/bol01.h"

#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "db/claim.h"
#include "documents/invoiceprint.h"
#include "print/boxedlist.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>

using namespace Qt::StringLiterals;
using namespace Documents::Ddt;

namespace {

const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected

} // namespace

// Fills rows 1 to 11 of the grid; row 0 and the rows below are left to the derived constructors,
// which run later and add to the same layout_.
TransportWindow::TransportWindow(Session& session, WindowRegistry& registry, const QString& name)
    : FormWindow(session, registry, name), form_(new RecordForm(this))
{
    ddtv = Form::option(this, u"ddtv"_s, u"DDT vendita"_s);
    ddtc = Form::option(this, u"ddtc"_s, u"DDT Conto Deposito"_s);
    numbow = Form::shownBox(this, u"numbow"_s);
    annobow = Form::shownBox(this, u"annobow"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    oraw = Form::lineBox(this, u"oraw"_s, 8);
    colliw = Form::numberBox(this, u"colliw"_s, 9);
    pesow = Form::numberBox(this, u"pesow"_s, 12);
    spesew = Form::numberBox(this, u"spesew"_s, 15);
    copiew = Form::lineBox(this, u"copiew"_s, 3);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    DBCombo3 = Form::comboBox(this, u"DBCombo3"_s);
    DBCombo4 = Form::comboBox(this, u"DBCombo4"_s);
    notew = Form::memoBox(this, u"notew"_s);
    totimpw = Form::totalBox(this, u"totimpw"_s);
    totivaw = Form::totalBox(this, u"totivaw"_s);
    totalew = Form::totalBox(this, u"totalew"_s);
    Command2 = Form::button(this, u"Command2"_s, u"OK"_s);
    Command6 = Form::button(this, u"Command6"_s, u"X"_s);
    layout_ = new QGridLayout(this);
    auto* g = layout_;
    g->addWidget(Form::frame(this, u"Tipo documento"_s, {ddtv, ddtc}), 1, 0, 1, 4);
    Form::place(g, 2, 0, u"Numero"_s, numbow);
    Form::place(g, 2, 2, u"Anno"_s, annobow);
    Form::place(g, 3, 0, u"Data Doc."_s, data1w);
    Form::place(g, 3, 2, u"Data Uscita"_s, data2w);
    Form::place(g, 4, 0, u"Ora Uscita"_s, oraw);
    Form::place(g, 4, 2, u"Nr.Colli"_s, colliw);
    Form::place(g, 5, 0, u"Peso(Kg)"_s, pesow);
    Form::place(g, 5, 2, u"Aspetto"_s, DBCombo1);
    Form::place(g, 6, 0, u"Porto"_s, DBCombo2);
    Form::place(g, 6, 2, u"Trasporto a cura del"_s, DBCombo3);
    Form::place(g, 7, 0, u"Causale"_s, DBCombo4);
    Form::place(g, 7, 2, u"Copie"_s, copiew);
    Form::place(g, 8, 0, u"Note"_s, notew, 3);
    Form::place(g, 9, 0, u"Imponibile Merce"_s, totimpw);
    Form::place(g, 9, 2, u"Spese Trasporto"_s, spesew);
    Form::place(g, 10, 0, u"Totale Iva"_s, totivaw);
    Form::place(g, 10, 2, u"Totale DDT"_s, totalew);
    g->addLayout(Form::buttonRow({Command2, Command6}), 11, 0, 1, 4);
    form_->setEntryChain({data1w, data2w, oraw, colliw, pesow, DBCombo1, DBCombo2, DBCombo3, notew, spesew, Command2});
    // These three are read as text, so a value outside the list can be typed or shown from a
    // stored note. DBCombo4 stays a plain list because its choice is looked up by the code behind
    // the item.
    for (QComboBox* c : {DBCombo1, DBCombo2, DBCombo3}) c->setEditable(true);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so code that
    // sets this box must also set causa_ and gestione_ itself.
    connect(DBCombo4, &QComboBox::activated, this, [this] {
        std::optional<std::pair<QString, QString>> c;
        if (attempt([&, this] { c = causale(*this->session().dati(), DBCombo4->currentData().toInt()); }) && c) {
            causa_ = c->first;
            gestione_ = c->second;
        }
    });
    setCancelButton(Command6);
}

// Must run before a window selects anything in the four boxes, since clearing them loses the
// selection. The code is stored as item data, which is how leggoTab finds a causale.
void TransportWindow::fillLists()
{
    const QList<std::pair<QComboBox*, QString>> lists{
        {DBCombo1, u"aspetto"_s}, {DBCombo2, u"porto"_s}, {DBCombo3, u"acura"_s}, {DBCombo4, u"causave"_s}};
    for (const auto& [combo, table] : lists) {
        combo->clear();
        QList<std::pair<qint32, QString>> rows;
        // A plain reference for the lambda to capture in place of the structured binding.
        const QString& name = table;
        // The first table that cannot be read ends the filling; the boxes after it stay as they
        // were.
        if (!attempt([&] { rows = descrizioni(*session().dati(), name); })) return;
        for (const auto& [code, text] : rows) combo->addItem(text, code);
        // Adding the first item to an empty combo box selects it; -1 undoes that, so no value
        // looks chosen before one is proposed.
        combo->setCurrentIndex(-1);
    }
}

// With an error, or without righe, the three boxes keep what they showed.
void TransportWindow::showTotals(const TotaliMerce& t)
{
    if (!t.errore.isEmpty()) {
        mostra_msg(t.errore, Msg::Critical);
        return;
    }
    if (!t.righe) return;
    totimpw->setText(t.imponibile.format(u"#,###,##0.00"));
    totivaw->setText(t.iva.format(u"###,##0.00"));
    totalew->setText(t.totale.format(u"###,##0.00"));
}

// An empty result means the refusal has already been shown, so callers just return and the window
// stays open for correction.
std::optional<Trasporto> TransportWindow::letti()
{
    const TestiTrasporto in{data1w->text(), data2w->text(), oraw->text(), colliw->text(), pesow->text(),
                            spesew->text(), notew->toPlainText(), DBCombo1->currentText(), DBCombo2->currentText(),
                            DBCombo3->currentText()};
    Trasporto t;
    if (const std::optional<Refusal> r = leggiTrasporto(in, t)) {
        showRefusal(*r);
        return std::nullopt;
    }
    return t;
}

// --- bol01 --------------------------------------------------------------------------------

Bol01::Bol01(Session& session, WindowRegistry& registry) : TransportWindow(session, registry, u"bol01"_s)
{
    codcliw = Form::shownBox(this, u"codcliw"_s);
    descliw = Form::shownBox(this, u"descliw"_s);
    notecw = Form::shownBox(this, u"notecw"_s);
    tipow = Form::shownBox(this, u"tipow"_s);
    ultimow = Form::shownBox(this, u"ultimow"_s);
    layout_->addWidget(Form::frame(this, u"Cliente"_s, {codcliw, descliw, notecw}), 0, 0, 1, 4);
    Form::place(layout_, 12, 0, u"Tipo"_s, tipow);
    Form::place(layout_, 12, 2, u"Ultimo Nr."_s, ultimow);
    Command2->setText(u"Crea DDT"_s);
    // Changing the kind replaces the note, typed text included, and asks again for number, causale
    // and transport proposals, which depend on the type.
    const auto choose = [this](bool deposito) {
        cod_tipo_doc_ = deposito ? u"DDTCONDEP"_s : u"DDTVEN"_s;
        notew->setPlainText(deposito ? kNotaDeposito : kNotaVendita);
        leggoTab();
    };
    // The clicked signal is not sent by setChecked, so prepare can tick a kind without running
    // choose; it sets type and note on its own.
    connect(ddtv, &QRadioButton::clicked, this, [choose] { choose(false); });
    connect(ddtc, &QRadioButton::clicked, this, [choose] { choose(true); });
    connect(Command2, &QPushButton::clicked, this, &Bol01::creaDdt);
}

void Bol01::prepare(const OpenRequest& request)
{
    ordine_ = request.documento.num_documento;
    idOrdine_ = request.values.value(kIdentitaDocumento).toLongLong();
    anno_ = request.documento.anno_documento;
    // A request without a year gets the current one from the session's clock. The title, the
    // proposals, the totals and the new note all use this value.
    if (anno_ == 0) anno_ = qint16(session().clock.today().year());
    annobow->setText(QString::number(anno_));
    codcliw->setText(request.values.value(u"cod_cliente"_s).toString());
    descliw->setText(request.values.value(u"des_cliente"_s).toString());
    // Before leggoTab, which selects in these lists.
    fillLists();
    // Whatever type the order window handed ("DDTVEN4" from "Bolla di
    // carico" too) gives way to one of the two kinds.
    const bool deposito = request.values.value(u"tipo_ddt_pagamento"_s).toString() == u"CD";
    (deposito ? ddtc : ddtv)->setChecked(true);
    cod_tipo_doc_ = tipoDaPagamento(deposito ? u"CD"_s : u"VE"_s);
    notew->setPlainText(deposito ? kNotaDeposito : kNotaVendita);
    pesow->setText(u"0"_s);
    colliw->setText(u"0"_s);
    spesew->setText(u"0,00"_s);
    const QDateTime now = session().clock.now();
    data1w->setText(now.date().toString(u"dd/MM/yyyy"_s));
    // Departure is proposed for the day after the document.
    data2w->setText(now.date().addDays(1).toString(u"dd/MM/yyyy"_s));
    oraw->setText(now.time().toString(u"HH:mm"_s));
    copiew->setText(u"1"_s);
    leggoTab();
    // The result is not tested: if the customer's note cannot be read, the title and the totals
    // still follow. A code that cannot be read counts as 0.
    attempt([&] { notecw->setText(noteCliente(*session().dati(), qint32(typedCode(codcliw->text()).value_or(0)))); });
    setWindowTitle(u"Gestione Documenti  "_s + QString::number(session().cod_utente) + u"  "_s
                   + session().des_utente.str() + u"  "_s + QString::number(anno_));
    TotaliMerce t;
    if (attempt([&] { t = totaliOrdine(*session().dati(), session().cod_utente, anno_, ordine_); })) showTotals(t);
}

void Bol01::leggoTab()
{
    ProposteTipo p;
    // The qualified name is needed because the member of the same name hides the free function. If
    // the read fails, the window keeps the earlier type, causale and numbers.
    if (!attempt([&] { p = Documents::Ddt::leggoTab(*session().dati(), session().cod_utente, anno_, cod_tipo_doc_); })) return;
    tipo_ = p.tipo;
    tipow->setText(p.tipo.numeratore);
    causa_ = p.causale;
    gestione_ = p.gestione;
    // A causale that is not in the list gives -1 and leaves the box without a selection.
    DBCombo4->setCurrentIndex(DBCombo4->findData(p.tipo.causale));
    DBCombo2->setCurrentText(p.porto);
    DBCombo3->setCurrentText(p.acura);
    DBCombo1->setCurrentText(p.aspetto);
    // Without a proposed number numbow keeps its text, while the last number used is refreshed
    // regardless.
    if (p.numero) numbow->setText(QString::number(*p.numero));
    ultimow->setText(QString::number(p.ultimo));
}

// The checks run before anything is written: the boxes first, then the two questions, where an
// answer other than Yes leaves the window open. Only then does elabora get the data.
void Bol01::creaDdt()
{
    const std::optional<Trasporto> t = letti();
    if (!t) return;
    // An empty number becomes 0 in the box as well, so the user sees the value the question below
    // is about.
    if (numbow->text().trimmed().isEmpty()) numbow->setText(u"0"_s);
    // With 12 as the last number, 13 gives 1 and passes in silence; 12 or 14 brings up the
    // question. Text that is not a number counts as 0.
    if (qint32(typedCode(numbow->text()).value_or(0)) - qint32(typedCode(ultimow->text()).value_or(0)) != 1
        && mostra_msg(kNonSequenziale, kYesNoStop, u"Creazione Bolla"_s) != Msg::AnswerYes)
        return;
    // Asked only when both dates are set; leaving on the day of the document is accepted.
    if (t->data_doc.isValid() && t->data_uscita.isValid() && t->data_uscita < t->data_doc
        && mostra_msg(kDateNonCongruenti, kYesNoStop, u"Creazione Bolla"_s) != Msg::AnswerYes)
        return;
    const int copies = copie(copiew->text());
    // The order, the type and the causale come from members set by prepare, leggoTab or the
    // Causale box; the number is read from its box again.
    Elabora e;
    e.codutente = session().cod_utente;
    e.anno = anno_;
    e.ordine = ordine_;
    e.idOrdine = idOrdine_;
    e.numbow = qint32(typedCode(numbow->text()).value_or(0));
    e.cod_tipo_doc = cod_tipo_doc_;
    e.tipo = tipo_;
    e.causa = causa_;
    e.trasporto = *t;
    EsitoElabora out;
    // A failed call, nienteDaFare and a refusal all return here with the window still open and the
    // session's copies unchanged.
    if (!attempt([&] { out = elabora(*session().dati(), session().clock, e); })) return;
    if (out.nienteDaFare) return;
    if (out.refusal) {
        showRefusal(*out.refusal);
        return;
    }
    session().num_copie = qint16(copies);
    WindowRegistry& windows = registry();
    // Copied before close(), so the print call reads no member of a window already closed.
    const QString serie = fixedText(tipo_.numeratore, 2);
    const qint16 anno = anno_;
    if (FormWindow* order = windows.find(u"ven02"_s)) order->close();
    close();
    // Prints the number elabora returned, not the one in the box.
    apriStampaDdt(windows, serie, anno, out.numero);
}

// --- bol01a -------------------------------------------------------------------------------

Bol01a::Bol01a(Session& session, WindowRegistry& registry) : TransportWindow(session, registry, u"bol01a"_s)
{
    setWindowTitle(u"Stampa DDT"_s);
    desutew = Form::shownBox(this, u"desutew"_s);
    prefw = Form::shownBox(this, u"prefw"_s);
    layout_->addWidget(Form::frame(this, u"Società"_s, {desutew}), 0, 0, 1, 2);
    layout_->addWidget(Form::frame(this, u"Bolla"_s, {prefw}), 0, 2, 1, 2);
    connect(Command2, &QPushButton::clicked, this, &Bol01a::conferma);
}

void Bol01a::prepare(const OpenRequest& request)
{
    const RifDocumento& d = request.documento;
    qint16 anno = d.anno_documento != 0 ? d.anno_documento : qint16(session().clock.today().year());
    annobow->setText(QString::number(anno));
    numbow->setText(QString::number(d.num_documento));
    pesow->setText(u"0"_s);
    colliw->setText(u"0"_s);
    spesew->setText(u"0,00"_s);
    notew->clear();
    // The lists come first, since the stored values are selected in them below.
    fillLists();
    TipoBolla tipo;
    SchedaTrasporto s;
    TotaliMerce tot;
    rif_ = RifBolla{session().cod_utente, d.anno_documento, d.num_documento, d.serie_num_doc};
    // The note the editor shows, when it opened this window.
    rif_.id = request.values.value(kIdentitaDocumento).toLongLong();
    // The order matters. The type comes first, because its numeratore replaces the series in rif_
    // and its causale and porto go in as proposals; the transport data and the totals are then
    // read with that series. If one of the reads fails, the window keeps the starting values set
    // above.
    if (!attempt([&] {
            tipo = leggiTipo(*session().dati(), d.cod_tipo_doc);
            if (tipo.trovato) rif_.serie = tipo.numeratore;
            s = caricaTrasporto(*session().dati(), session().clock, rif_, Proposte{tipo.causale, tipo.porto});
            tot = totaliBolla(*session().dati(), rif_);
        }))
        return;
    prefw->setText(rif_.serie);
    // Kept for conferma, which reports a lost note only if there was one at opening.
    trovata_ = s.trovata;
    // From here on the save refers to the record actually read, whatever identity the request
    // carried.
    if (s.trovata) rif_.id = s.id;
    if (s.trovata) {
        data1w->setText(listDate(s.data_doc));
        data2w->setText(listDate(s.data_uscita));
        oraw->setText(s.ora.toString(u"HH:mm"_s));
        DBCombo1->setCurrentText(s.aspetto.trimmed());
        DBCombo2->setCurrentText(s.porto.trimmed());
        DBCombo3->setCurrentText(s.acura.trimmed());
        // The stored causale may be missing from the list; the box is then empty, but causa_ and
        // gestione_ below still hold the stored values and go back unchanged unless the user picks
        // another.
        DBCombo4->setCurrentIndex(DBCombo4->findText(s.causa.trimmed()));
        causa_ = s.causa;
        gestione_ = s.gestione;
        colliw->setText(QString::number(s.colli));
        // QString::number writes a dot, while the box takes a decimal comma: 2.5 becomes "2,5".
        pesow->setText(QString::number(s.peso).replace(u'.', u','));
        spesew->setText(boxText(s.spese, NumberKind::Amount));   // read back by the save
        const bool deposito = request.values.value(u"tipo_ddt_pagamento"_s).toString() == u"CD";
        (deposito ? ddtc : ddtv)->setChecked(true);
        // A stored note shows; a standard text is proposed only for an empty one.
        notew->setPlainText(!s.note.trimmed().isEmpty() ? s.note : deposito ? kNotaDeposito : kNotaVendita);
        desutew->setText(session().des_utente.str());
        copiew->setText(u"1"_s);
    }
    // Shown even when no transport data was found, since the totals are read on their own.
    showTotals(tot);
    data1w->setFocus();
}

// Writes through rif_, causa_ and gestione_ as prepare or the Causale box left them. A refusal by
// letti or a failed write keeps the window open.
void Bol01a::conferma()
{
    const std::optional<Trasporto> t = letti();
    if (!t) return;
    const int copies = copie(copiew->text());
    // Separate from the result of attempt: the call can succeed and still report that no note was
    // written.
    bool written = false;
    if (!attempt([&] { written = salvaTrasporto(*session().dati(), rif_, *t, causa_, gestione_); })) return;
    if (!written) {
        // The note read is gone, or another note holds its number now.
        if (trovata_) showRefusal(Refusal{QString(), kModificatoAltrove});
        return;
    }
    // Set after the write, so a save that did not happen leaves the session's copies as they were.
    session().num_copie = qint16(copies);
    WindowRegistry& windows = registry();
    // Copied for the same reason as in creaDdt: the print call comes after close().
    const Documents::Ddt::RifBolla rif = rif_;
    if (FormWindow* editor = windows.find(u"bol04"_s)) editor->close();
    close();
    apriStampaDdt(windows, rif.serie, rif.anno, rif.numero);
}
