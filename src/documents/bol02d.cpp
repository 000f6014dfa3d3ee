/*
 * Completes the transport data of a stored goods return and sends it to printing. One class serves
 * two windows: seconda_ selects bol02b, which hides the totals, over bol02d, which shows and
 * previews them. prepare must run first, since it sets the key rif_ and the stored header testata_
 * that calcola and stampa work from. calcola only previews the totals on screen, while stampa
 * checks the boxes, has completaReso apply them and then goes on to the printing.
 */
#include "documents/bol02d.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "documents/fat06.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QEvent>
#include <QGroupBox>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Documents::Resi;

namespace {

// Stored totals get the format calcola uses, so the boxes look the same before and after a
// preview.
QString importo(const QVariant& v)
{
    return currencyFromVariant(v).format(Documents::FatturaCreazione::kFormatoTotali);
}

} // namespace

// seconda is fixed for the life of the window: it sets the registry name, the caption, the look of
// the exit button and whether totals appear.
Bol02d::Bol02d(Session& session, WindowRegistry& registry, bool seconda)
    : FormWindow(session, registry, seconda ? u"bol02b"_s : u"bol02d"_s), seconda_(seconda),
      form_(new RecordForm(this))
{
    setWindowTitle(seconda ? u"Creazione DDT"_s : u"Stampa Reso"_s);
    numbow = Form::shownBox(this, u"numbow"_s);
    annobow = Form::shownBox(this, u"annobow"_s);
    desutew = Form::shownBox(this, u"desutew"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    oraw = Form::lineBox(this, u"oraw"_s, 8);
    colliw = Form::lineBox(this, u"colliw"_s, 9);
    pesow = Form::lineBox(this, u"pesow"_s, 12);
    notew = Form::lineBox(this, u"notew"_s);
    // A full stop typed in the charge stays as typed.
    spesew = Form::lineBox(this, u"spesew"_s, 15);
    totimpw = Form::shownBox(this, u"totimpw"_s);
    totivaw = Form::shownBox(this, u"totivaw"_s);
    totalew = Form::shownBox(this, u"totalew"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s, true);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s, true);
    DBCombo3 = Form::comboBox(this, u"DBCombo3"_s, true);
    DBCombo4 = Form::comboBox(this, u"DBCombo4"_s, true);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa"_s);
    Command6 = Form::button(this, u"Command6"_s, seconda ? QString() : u"Uscita"_s);
    if (seconda) Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    auto* reso = Form::frame(this, seconda ? u"D.D.T."_s : u"Reso"_s);
    auto* rg = new QGridLayout(reso);
    Form::place(rg, 0, 0, u"Numero"_s, numbow);
    Form::place(rg, 0, 2, u"Anno"_s, annobow);
    auto* g = new QGridLayout;
    Form::place(g, 0, 0, u"Società"_s, desutew, 3);
    Form::place(g, 1, 0, u"Data Doc."_s, data1w);
    Form::place(g, 1, 2, u"Data Uscita"_s, data2w);
    Form::place(g, 2, 0, u"Ora Uscita"_s, oraw);
    Form::place(g, 2, 2, u"Nr.Colli"_s, colliw);
    Form::place(g, 3, 0, u"Peso(Kg)"_s, pesow);
    Form::place(g, 3, 2, u"Aspetto"_s, DBCombo1);
    Form::place(g, 4, 0, u"Porto"_s, DBCombo2);
    Form::place(g, 4, 2, u"Trasporto a cura del"_s, DBCombo3);
    Form::place(g, 5, 0, u"Causale"_s, DBCombo4);
    Form::place(g, 6, 0, u"Note"_s, notew, 3);
    Form::place(g, 7, 0, u"Spese Trasporto"_s, spesew);
    auto* totali = new QWidget(this);
    auto* tg = new QGridLayout(totali);
    Form::place(tg, 0, 0, u"Totale imponibile"_s, totimpw);
    Form::place(tg, 0, 2, u"Totale Iva"_s, totivaw);
    Form::place(tg, 1, 0, u"Totale Fattura"_s, totalew);
    // The second window shows no totals.
    totali->setVisible(!seconda);
    auto* v = new QVBoxLayout(this);
    v->addWidget(reso);
    v->addLayout(g);
    v->addWidget(totali);
    v->addLayout(Form::buttonRow({Command2, Command6}));
    // This list drives both the Enter chain and the focus colour. A box left out of it, as
    // DBCombo4 is, gets neither.
    campi_ = {data1w, data2w, oraw, colliw, pesow, DBCombo1, DBCombo2, DBCombo3, notew, spesew};
    form_->setEntryChain(campi_);
    for (QWidget* w : campi_) w->installEventFilter(this);
    // Enter in the charge box refreshes the totals, but only in the window that shows them.
    form_->onEnter(spesew, [this] {
        if (!seconda_) calcola();
    }, Command2);
    connect(Command2, &QPushButton::clicked, this, &Bol02d::stampa);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Bol02d::prepare(const OpenRequest& request)
{
    const RifDocumento& d = request.documento;
    tipo_ = d.cod_tipo_doc;
    const QDate today = session().clock.today();
    // The year falls back from the request to the session's, and the line below it to the clock's,
    // so the key does not keep a year of 0.
    rif_ = RifReso{session().cod_utente, d.anno_documento ? d.anno_documento : session().anno_contabile,
                   d.num_documento, d.serie_num_doc.trimmed()};
    if (rif_.anno == 0) rif_.anno = qint16(today.year());
    // The return the editor shows, when it opened this window.
    rif_.id = request.values.value(kIdentitaDocumento).toLongLong();
    // The defaults further down fill only empty boxes, so text left from an earlier return would
    // be taken as this one's.
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    VociTrasporto voci;
    std::optional<QVariantMap> h;
    // Both reads share one attempt, so if either fails, neither the lists nor the header reach the
    // window.
    if (!attempt([&] {
            voci = vociTrasporto(*session().dati());
            h = leggiTestata(*session().dati(), rif_);
        }))
        return;
    const std::pair<QComboBox*, const QStringList*> liste[] = {
        {DBCombo1, &voci.aspetto}, {DBCombo2, &voci.porto}, {DBCombo3, &voci.acura}, {DBCombo4, &voci.causa}};
    for (auto [combo, items] : liste) {
        combo->clear();
        combo->addItems(*items);
        // Qt selects the first item when items are added to an empty combo box. Undoing that keeps
        // the first entry from passing for a choice and blocking the presets below.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    // A return that is not found gives an empty header; the window still opens, with defaults in
    // place of stored data.
    testata_ = h.value_or(QVariantMap());
    // From here the key carries the identity of the row actually read, so stampa completes that
    // same row.
    if (h) rif_.id = h->value(u"id"_s).toLongLong();
    iva_spese_ = Currency();
    if (h) {
        const auto text = [&](const QString& f) { return h->value(f).toString().trimmed(); };
        const QDate dataor = h->value(u"dataor"_s).toDate();
        data1w->setText(dataor.isValid() ? dataor.toString(u"dd/MM/yyyy"_s) : QString());
        // An invalid stored date leaves the box empty, which lets the default below fill it.
        if (const QDate dataus = h->value(u"dataus"_s).toDate(); dataus.isValid())
            data2w->setText(dataus.toString(u"dd/MM/yyyy"_s));
        oraw->setText(text(u"oraus"_s));
        DBCombo1->setEditText(text(u"aspetto"_s));
        DBCombo2->setEditText(text(u"porto"_s));
        DBCombo3->setEditText(text(u"acura"_s));
        DBCombo4->setEditText(text(u"causa"_s));
        // A null leaves the box empty while a stored 0 is shown, so the two can be told apart.
        // Packages and charge follow the same rule.
        if (!h->value(u"peso"_s).isNull()) pesow->setText(formatNumber(h->value(u"peso"_s).toDouble(), u"0.####"));
        if (!h->value(u"colli"_s).isNull()) colliw->setText(QString::number(h->value(u"colli"_s).toLongLong()));
        if (!h->value(u"spese"_s).isNull())
            spesew->setText(boxText(currencyFromVariant(h->value(u"spese"_s)), NumberKind::Amount));
        if (!seconda_) {
            totimpw->setText(importo(h->value(u"totimp"_s)));
            totivaw->setText(importo(h->value(u"totiva"_s)));
            totalew->setText(importo(h->value(u"totale"_s)));
        }
        notew->setText(h->value(u"note"_s).toString());
    }
    // Applied after the header, so stored values win. The exit date defaults to the day after
    // today: on 31/12/2024 it becomes 01/01/2025.
    if (data2w->text().isEmpty()) data2w->setText(today.addDays(1).toString(u"dd/MM/yyyy"_s));
    if (oraw->text().isEmpty()) oraw->setText(session().clock.now().time().toString(u"hh:mm"_s));
    numbow->setText(QString::number(rif_.numero));
    annobow->setText(QString::number(rif_.anno));
    desutew->setText(session().des_utente.str());
    // The first window takes causa2 whatever the type. The second does so only for types that
    // begin with DDTRESFOR: "DDTRESFOR1" gives causa2, while "DDTRES" is too short to match and
    // gives causa1.
    const bool causa2 = !seconda_ || tipo_.left(9) == u"DDTRESFOR";
    const std::pair<QComboBox*, const QString*> preset[] = {
        {DBCombo4, causa2 ? &voci.causa2 : &voci.causa1}, {DBCombo2, &voci.porto1}, {DBCombo3, &voci.acura1}, {DBCombo1, &voci.aspetto1}};
    // A preset goes only into a box the header left empty, so a stored text is not replaced.
    for (auto [combo, text] : preset)
        if (combo->currentText().isEmpty()) combo->setEditText(*text);
    data1w->setFocus();
}

void Bol02d::chiaro()
{
    for (QWidget* w : campi_) Form::paint(w, QColor(0xE0, 0xE0, 0xE0));
}

// Lights the box that receives the focus. The event then goes on to the base class, so the box
// still handles its focus as usual.
bool Bol02d::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && campi_.contains(qobject_cast<QWidget*>(watched))) {
        // The whole list returns to grey first, so that one box at a time is green and no
        // focus-out handling is needed.
        chiaro();
        Form::paint(static_cast<QWidget*>(watched), QColor(0x80, 0xFF, 0x80));
    }
    return FormWindow::eventFilter(watched, event);
}

void Bol02d::calcola()
{
    // Zeroed before anything can fail, so that the VAT of an earlier charge does not survive an
    // early return.
    iva_spese_ = Currency();
    if (spesew->text().trimmed().isEmpty()) spesew->setText(u"0"_s);
    const std::optional<Currency> spese = typedAmountOrZero(spesew->text().trimmed());
    if (!spese) return;   // "Stampa" names the box
    const QString iva_trasporto = session().settings.iva_trasporto.str();
    if (!attempt([&] { iva_spese_ = Documents::FatturaCreazione::ivaSpese(*session().dati(), iva_trasporto, *spese); })) return;
    // Each preview starts from the stored header, not from the totals on screen. Typing 10 and
    // then 15 therefore previews a charge of 15, not 25.
    const AnteprimaReso a = anteprima(testata_, *spese, iva_spese_);
    totivaw->setText(a.totiva.format(Documents::FatturaCreazione::kFormatoTotali));
    totalew->setText(a.totale.format(Documents::FatturaCreazione::kFormatoTotali));
}

// Does not depend on calcola having run: the charge is read again from its box, and completaReso
// gets the VAT codes instead of the previewed amount.
void Bol02d::stampa()
{
    if (spesew->text().trimmed().isEmpty()) spesew->setText(u"0"_s);
    CompletamentoReso c;
    const Documents::FatturaCreazione::Caselle caselle{data1w->text(), data2w->text(), QString(), colliw->text(),
                                            pesow->text(), spesew->text(), QString()};
    // Fills c by reference and returns a refusal if a box is wrong, in which case nothing has been
    // written yet. The texts added below are taken as they stand, without a check.
    if (std::optional<Refusal> r = leggiCompletamento(caselle, oraw->text(), session().clock.today(), c)) {
        showRefusal(*r);
        return;
    }
    c.aspetto = DBCombo1->currentText();
    c.porto = DBCombo2->currentText();
    c.acura = DBCombo3->currentText();
    c.causa = DBCombo4->currentText();
    c.note = notew->text();
    EsitoCompletamento e;
    if (!attempt([&] {
            // The same flag, true for the window with totals, goes to this call and to the
            // printing at the end.
            e = completaReso(*session().dati(), rif_, c, session().settings.iva_trasporto.str(),
                             session().settings.iva_bolli.str(), !seconda_);
        }))
        return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    // With no row found there is nothing to print, so the run ends here without a message and the
    // window stays open.
    if (!e.trovato) return;
    // A blocked return gets a message but no return statement: printing still follows.
    if (e.bloccato) mostra_msg(kNonAggiornabile, Msg::Information);
    concludiStampaReso(*this, rif_, !seconda_);
}
