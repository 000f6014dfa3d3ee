/*
 * Runs a deferred invoicing from one window. prepare() puts the remembered customer and type, the
 * year, the first number and the dates in the boxes, and Enter or F3 then resolves a customer and
 * a site. controllo() and creaFatture() both work on the snapshot of the boxes that selezione()
 * takes, not on the members. The check passes its findings to bol07; the run leaves series, year
 * and number range in the members, from which stampaFatture() opens the print. Command1 and
 * Command3 take turns, so the print button appears once a run has written invoices.
 */
#include "documents/bol03.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "documents/ddtlist.h"
#include "documents/deferredinvoicing.h"
#include "documents/invoiceprint.h"
#include "documents/scelta.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QStyle>
#include <QSysInfo>

using namespace Qt::StringLiterals;
using namespace Documents::Differita;

namespace {

// What the window keeps for the rest of the login: the delivery-note type
// chosen and the customer of the latest check. Another company, or another
// data database, starts afresh.
struct Ricordo {
    qint16 cod_utente = 0;
    QString cod_tipo_fatt;
    // 0 stands for no customer: controllo() sets it after a check without refusal, creaFatture()
    // puts it back to 0.
    qint32 cod_cli_fattura = 0;
};

// The static table outlives the windows, so a bol03 opened later finds the choices again. The key
// joins the session's address and the database's, so a change of either gives a new entry. The
// reference points into the hash and is for use at once: inserting another key may move the
// entries.
Ricordo& ricordo(const Session& s)
{
    static QHash<QString, Ricordo> all;
    const QString key = QString::number(quintptr(&s)) + u'|' + (s.dati() ? s.dati()->address() : QString());
    Ricordo& r = all[key];
    if (r.cod_utente != s.cod_utente) r = Ricordo{s.cod_utente, {}, 0};
    return r;
}


} // namespace

Bol03::Bol03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"bol03"_s)
{
    setWindowTitle(u"Fatturazione Differita"_s);
    form_ = new RecordForm(this);
    auto* title = Form::label(this, u"Label1"_s, u"Fatturazione Differita"_s);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::lineBox(this, u"desedew"_s, 45);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLineEdit* b : {codcliw, descliw, codsedw, desedew}) b->setFont(fixed);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    annofaw = Form::lineBox(this, u"annofaw"_s, 4);
    numfaw = Form::lineBox(this, u"numfaw"_s, 10);
    datafaw = Form::lineBox(this, u"datafaw"_s, 10);
    Command2 = Form::button(this, u"Command2"_s, u"Controllo"_s, u"Visualizza dati selezionati"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Crea Fatture"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Stampa Fatture"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Uscita programma"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Label10 = Form::label(this, u"Label10"_s, kAttendere);
    ProgressBar1 = new QProgressBar(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Label10, ProgressBar1, Command1, Command3});
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 1000);

    auto* g = new QGridLayout(this);
    g->addWidget(title, 0, 0, 1, 4, Qt::AlignHCenter);
    Form::place(g, 1, 0, u"Dalla Data Bolle"_s, data1w);
    Form::place(g, 1, 2, u"Alla Data Bolle"_s, data2w);
    Form::place(g, 2, 0, u"Cliente"_s, codcliw);
    g->addWidget(descliw, 2, 2, 1, 2);
    Form::place(g, 3, 0, u"Sede"_s, codsedw);
    g->addWidget(desedew, 3, 2, 1, 2);
    Form::place(g, 4, 0, u"Tipo documento"_s, DBCombo2, 3);
    auto* invoice = new QGroupBox(u"Dati fattura"_s, this);
    auto* ig = new QGridLayout(invoice);
    Form::place(ig, 0, 0, u"Anno"_s, annofaw);
    Form::place(ig, 0, 2, u"Primo Numero"_s, numfaw);
    Form::place(ig, 0, 4, u"Data"_s, datafaw);
    g->addWidget(invoice, 5, 0, 1, 4);
    g->addWidget(Label10, 6, 0, 1, 2);
    g->addWidget(ProgressBar1, 6, 2, 1, 2);
    g->addLayout(Form::buttonRow({Command2, Command1, Command3, Command6}), 7, 0, 1, 4);

    // The chain breaks at codcliw because cercaCliente() moves the focus itself, and does so only
    // when the customer was found; the next chain starts from the name box it lands on.
    form_->setEntryChain({data1w, data2w, codcliw});
    form_->onEnter(codcliw, [this] { cercaCliente(); });
    form_->setEntryChain({descliw, codsedw});
    form_->onEnter(codsedw, [this] {
        cercaSede();
        preparaNuovaElaborazione();
    });
    form_->onEnter(annofaw, [this] { annoEPrimoNumero(); });
    form_->setEntryChain({numfaw, datafaw, Command1});
    for (QWidget* w : {codcliw, descliw, codsedw, desedew}) w->installEventFilter(this);

    // QComboBox::activated comes from the user's choice alone, so filling the combo in prepare()
    // does not run tipoScelto().
    connect(DBCombo2, &QComboBox::activated, this, &Bol03::tipoScelto);
    connect(Command2, &QPushButton::clicked, this, &Bol03::controllo);
    connect(Command1, &QPushButton::clicked, this, &Bol03::creaFatture);
    connect(Command3, &QPushButton::clicked, this, &Bol03::stampaFatture);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
}

Bol03::~Bol03() = default;

// Sets the fixed state first, then does its reads in one guarded block. When a read fails, the
// boxes not yet reached keep what was set before, and the type combo ends up empty.
void Bol03::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    Session& s = session();
    Ricordo& r = ricordo(s);
    flag_fattura_unica_ = u" "_s;
    anno_ = s.anno_contabile != 0 ? s.anno_contabile : qint16(s.clock.today().year());
    annofaw->setText(QString::number(anno_));
    Label10->hide();
    ProgressBar1->hide();
    Command1->show();
    Command3->hide();
    datafaw->setText(u"  /  /  "_s);
    for (QLineEdit* b : {data1w, data2w, numfaw, descliw, desedew}) b->clear();
    if (r.cod_cli_fattura != 0) cod_cliente_ = r.cod_cli_fattura;
    cod_sede_sel_ = 0;
    codcliw->setText(QString::number(cod_cliente_));
    codsedw->setText(QString::number(cod_sede_sel_));
    QList<Tables::TipoOfferto> types;
    attempt([&] {
        Database& db = *s.dati();
        if (const auto serie = serieDifferita(db)) serie_num_differita_ = *serie;
        if (const auto n = primoNumero(db, s.cod_utente, serie_num_differita_, anno_)) numfaw->setText(QString::number(*n));
        anagr();
        if (const auto d = leggiDate(db)) {
            datafaw->setText(d->datafa);
            data1w->setText(d->data1.trimmed());
            data2w->setText(d->data2.trimmed());
        }
        types = Tables::tipiOfferti(db, u"B"_s);
    });
    DBCombo2->clear();
    for (const Tables::TipoOfferto& t : types) DBCombo2->addItem(t.dscdoc.trimmed(), t.coddoc.trimmed());
    DBCombo2->setCurrentIndex(r.cod_tipo_fatt.isEmpty() ? -1 : DBCombo2->findData(r.cod_tipo_fatt));
    // setCurrentIndex() does not emit activated, so the series that tipoScelto() would fetch is
    // picked here from the list just read. It stays empty when the remembered type is not among
    // those offered.
    serie_num_fatt_.clear();
    for (const Tables::TipoOfferto& t : types)
        if (t.coddoc.trimmed() == r.cod_tipo_fatt) serie_num_fatt_ = t.numeratore;
    setWindowTitle(u"Fatturazione Differita %1 %2 %3"_s.arg(s.cod_utente).arg(s.des_utente.trimmed()).arg(anno_));
}

void Bol03::anagr()
{
    Database& db = *session().dati();
    if (const std::optional<Cliente> c = Documents::Differita::cercaCliente(db, cod_cliente_)) {
        codcliw->setText(QString::number(cod_cliente_));
        descliw->setText(c->dsccliente);
        importo_bolli_ = c->importo_bolli;
    }
    if (const std::optional<QString> d = Documents::Differita::cercaSede(db, cod_cliente_, cod_sede_sel_)) {
        desedew->setText(*d);
        codsedw->setText(QString::number(cod_sede_sel_));
    }
}

// Returns true, and moves the focus to the name, only when the customer exists. After a failed
// read or an unknown code cod_cliente_ already holds the typed code.
bool Bol03::cercaCliente()
{
    cod_sede_sel_ = 0;
    desedew->clear();
    cod_cliente_ = qint32(leadingWhole(codcliw->text()));
    std::optional<Cliente> c;
    if (!attempt([&] { c = Documents::Differita::cercaCliente(*session().dati(), cod_cliente_); }) || !c) return false;
    descliw->setText(c->dsccliente);
    importo_bolli_ = c->importo_bolli;
    if (!c->unicaNulla) flag_fattura_unica_ = c->unica;
    descliw->setFocus();
    return true;
}

void Bol03::cercaSede()
{
    cod_sede_sel_ = qint16(leadingWhole(codsedw->text(), 16));
    std::optional<QString> d;
    if (cod_sede_sel_ != 0 && !attempt([&] { d = Documents::Differita::cercaSede(*session().dati(), cod_cliente_, cod_sede_sel_); }))
        return;
    // An unknown site leaves no name: the check and the run refuse it.
    desedew->setText(d.value_or(QString()));
}

// Three ways out: a failed read leaves numfaw as it was, a year without a number shows a message
// and writes 0, and a number found goes into numfaw, which then takes the focus.
void Bol03::annoEPrimoNumero()
{
    anno_ = qint16(leadingWhole(annofaw->text(), 16));
    std::optional<qint32> n;
    if (!attempt([&] { n = primoNumero(*session().dati(), session().cod_utente, serie_num_differita_, anno_); })) return;
    if (!n) {
        mostra_msg(kAnnoNonAbilitato, Msg::Information);
        numfaw->setText(u"0"_s);
        return;
    }
    numfaw->setText(QString::number(*n));
    numfaw->setFocus();
}

// Gets the window ready for another run: creaFatture() hid Command1, and this brings it back in
// place of Command3. With customer 0 it only shows a message and the buttons stay.
void Bol03::preparaNuovaElaborazione()
{
    if (cod_cliente_ == 0) {
        mostra_msg(kSelezionareCliente, Msg::Information);
        return;
    }
    Command1->show();
    Command3->hide();
    Label10->hide();
    std::optional<qint32> n;
    if (attempt([&] { n = primoNumero(*session().dati(), session().cod_utente, serie_num_differita_, anno_); }) && n)
        numfaw->setText(QString::number(*n));
}

void Bol03::tipoScelto()
{
    Ricordo& r = ricordo(session());
    r.cod_tipo_fatt = DBCombo2->currentData().toString();
    std::optional<QString> serie;
    if (attempt([&] { serie = serieDi(*session().dati(), r.cod_tipo_fatt); }) && serie) serie_num_fatt_ = *serie;
}

// Takes the texts straight from the boxes, so a code typed without pressing Enter still counts.
// Dates and numbers go on as typed, for the functions of Documents::Differita to read.
Selezione Bol03::selezione() const
{
    Selezione s;
    s.codutente = session().cod_utente;
    s.data1 = data1w->text();
    s.data2 = data2w->text();
    s.datafa = datafaw->text();
    s.tipo = DBCombo2->currentText();
    s.serie_num_fatt = serie_num_fatt_;
    // A box of blanks gives "0", meaning no customer; other text goes through untrimmed, so "12 "
    // stays "12 ".
    s.codcli = codcliw->text().trimmed().isEmpty() ? u"0"_s : codcliw->text();
    s.codsed = codsedw->text().trimmed().isEmpty() ? u"0"_s : codsedw->text();
    s.annofa = annofaw->text();
    s.numfa = numfaw->text();
    s.iva_bolli = session().settings.iva_bolli.str();
    return s;
}

void Bol03::controllo()
{
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    for (QLineEdit* b : {codcliw, codsedw})
        if (b->text().trimmed().isEmpty()) b->setText(u"0"_s);
    EsitoControllo e;
    if (!attempt([&] {
            // The check runs in this thread, so a normal update of the bar would wait for the
            // event loop; repaint() draws it at once.
            e = controlla(*session().dati(), session().clock, selezione(), session().postazione, [this](int n) {
                ProgressBar1->setValue(n);
                ProgressBar1->repaint();
            });
        }))
        return;
    // The customer and site the boxes named, as the check looked them up.
    cod_cliente_ = e.scelta.cliente;
    // The names are written before the refusal is looked at, so the message appears beside the
    // customer and site it was worked out for. Code 0 means none was named and leaves the box.
    if (e.scelta.cliente != 0) descliw->setText(e.scelta.dsccliente);
    if (e.scelta.sede != 0) desedew->setText(e.scelta.dscsede);
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    ProgressBar1->hide();
    ricordo(session()).cod_cli_fattura = cod_cliente_;
    OpenRequest r;
    r.values = {{u"cod_cliente"_s, cod_cliente_},
                {u"des_cliente"_s, descliw->text()},
                {u"anno"_s, int(anno_)},
                {u"data_dal"_s, e.dal},
                {u"data_al"_s, e.al},
                {u"postazione"_s, session().postazione}};
    // open() is false when bol07 did not open; the outcome then shows as a message, for example 12
    // notes checked with 2 in error.
    if (!registry().open(u"bol07"_s, r))
        mostra_msg(u"Controllo terminato: %1 bolle controllate, %2 ERRATA."_s.arg(e.bolle).arg(e.errate), Msg::Information);
}

void Bol03::creaFatture()
{
    ricordo(session()).cod_cli_fattura = 0;
    importo_bolli_ = Currency();
    Label10->show();
    Label10->repaint();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    EsitoFatture e;
    const bool done = attempt([&] {
        e = Documents::Differita::creaFatture(*session().dati(), session().clock, selezione(), [this](int n, int of) {
            ProgressBar1->setRange(0, of);
            ProgressBar1->setValue(n);
            ProgressBar1->repaint();
        });
    });
    // The display is put back before done is tested, so that a failed run leaves it ready as well.
    Label10->hide();
    ProgressBar1->hide();
    ProgressBar1->setRange(0, 1000);
    if (!done) return;
    if (e.scelta.cliente != 0) descliw->setText(e.scelta.dsccliente);
    if (e.scelta.sede != 0) desedew->setText(e.scelta.dscsede);
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    // The values the run actually used replace those the window held; num_da_ to num_a_ is the
    // range stampaFatture() passes on.
    serie_num_differita_ = e.serie;
    anno_ = e.anno;
    num_da_ = e.num_da;
    num_a_ = e.num_a;
    // With Command1 hidden the same selection cannot be run twice in a row;
    // preparaNuovaElaborazione() or prepare() brings it back.
    Command1->hide();
    Command3->show();
    mostra_msg(Documents::Differita::fattureCreate(e), Msg::Information);
}

void Bol03::stampaFatture()
{
    // The window closes first (the customer and site chosen are forgotten);
    // it is deleted only once back in the event loop.
    close();
    apriStampaFatture(*this, {serie_num_differita_, num_da_, num_a_, anno_, PrintRoute::None, kTipoDifferita});
}

// F3 works in all four boxes, a double-click only in the two code boxes, so that in the names it
// still selects a word. Returning true consumes the event.
bool Bol03::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    if ((watched == codcliw && (f3 || dbl)) || (watched == descliw && f3)) {
        OpenRequest r;
        // Runs when cli04 hands back a choice. It reads the customer again for the stamp duty and
        // the flag, as cercaCliente() does, but leaves the focus alone.
        r.handBack = HandBack(this, [this](const Choice& c) {
            cod_cliente_ = c.value(u"codcliente"_s).toInt();
            codcliw->setText(QString::number(cod_cliente_));
            descliw->setText(c.text(u"dsccliente"_s));
            cod_sede_sel_ = 0;
            std::optional<Cliente> found;
            if (attempt([&] { found = Documents::Differita::cercaCliente(*session().dati(), cod_cliente_); }) && found) {
                importo_bolli_ = found->importo_bolli;
                if (!found->unicaNulla) flag_fattura_unica_ = found->unica;
            }
        });
        if (watched == codcliw) r.values.insert(u"cod_cliente"_s, qint32(leadingWhole(codcliw->text())));
        else r.values.insert(u"des_cliente"_s, descliw->text());
        registry().open(u"cli04"_s, r);
        return true;
    }
    // The choice lands in the two boxes, which selezione() reads; cod_sede_sel_ follows when Enter
    // in codsedw runs cercaSede().
    if ((watched == codsedw && (f3 || dbl)) || (watched == desedew && f3)) {
        if (cod_cliente_ == 0) {
            mostra_msg(watched == codsedw ? kSedeSenzaCliente : kSedeSenzaCliente2, Msg::Critical);
            return true;
        }
        scegli(this, u"sed03"_s, {{u"cod_cliente"_s, cod_cliente_}}, codsedw, u"codsed"_s, desedew, u"desede"_s);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
