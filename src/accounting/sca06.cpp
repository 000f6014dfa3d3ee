/*
 * Gathers the filters and the order of the customers' due-date ledger and opens sca07 with them.
 * prepare() runs the posting, fills the combos and puts boxes and options back to the starting
 * selection. Options, check boxes and combos write into sel_ as the user works them, while the
 * text boxes are taken into it only at conferma(), which has them checked, closes this window and
 * passes the selection on. In between, anagr() and the customer search fill the customer boxes,
 * and dataDigitata() completes short dates.
 */
#include "accounting/sca06.h"

#include "accounting/postingrun.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/masterrecords.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/partyboxes.h"
#include "ui/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

using namespace Qt::StringLiterals;
using namespace Accounting::Receivables;

Sca06::Sca06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sca06"_s)
{
    setWindowTitle(u"Scadenzario Clienti"_s);
    Option1 = Form::option(this, u"Option1"_s, u"Non saldati"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Saldati"_s);
    Option3 = Form::option(this, u"Option3"_s, u"Tutti"_s);
    Option7 = Form::option(this, u"Option7"_s, u"Ric.banca"_s);
    Option6 = Form::option(this, u"Option6"_s, u"Per data Scadenza"_s);
    Option5 = Form::option(this, u"Option5"_s, u"Per data Documento"_s);
    Option4 = Form::option(this, u"Option4"_s, u"Per Rag.soc. Cliente"_s);
    xcli = Form::option(this, u"xcli"_s, u"Per codice Cliente"_s);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::lineBox(this, u"indirw"_s, 45);
    capw = Form::lineBox(this, u"capw"_s, 5);
    cittaw = Form::lineBox(this, u"cittaw"_s, 30);
    prw = Form::lineBox(this, u"prw"_s, 2);
    raggrup = Form::checkBox(this, u"raggrup"_s, u"Selezione movimenti per raggruppamento Clienti per codice fatturazione"_s);
    Check1 = Form::checkBox(this, u"Check1"_s, u"Stampa Totali per Cliente"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    datarew = Form::lineBox(this, u"datarew"_s, 10);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Conferma"_s, u"Visualizza dati selezionati"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command6 = Form::button(this, u"Command6"_s, u"Esci"_s, u"Uscita programma"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    setCancelButton(Command6);

    auto* g = new QGridLayout(this);
    // Two frames, since Qt's auto-exclusive radio buttons exclude each other among children of one
    // parent: paid state and order must stay separate choices.
    auto* stato = Form::frame(this, u"Tipo Selezione"_s, {Option1, Option2, Option3, Option7});
    auto* ordine = Form::frame(this, u"Tipo ordinamento"_s, {Option6, Option5, Option4, xcli});
    g->addWidget(stato, 0, 0, 1, 2);
    g->addWidget(ordine, 1, 0, 1, 2);
    auto* cliente = Form::frame(this, u"Cliente"_s);
    // Code, postcode and province as wide as their values.
    const auto narrow = [this](QLineEdit* box, int chars) {
        // Room for two more characters than the value: for the 9 of codcliw, eleven zeros plus 12
        // pixels.
        box->setMaximumWidth(fontMetrics().horizontalAdvance(QString(chars + 2, u'0')) + 12);
    };
    narrow(codcliw, 9);
    narrow(capw, 5);
    narrow(prw, 2);
    auto* gc = new QGridLayout(cliente);
    Form::place(gc, 0, 0, u"Codice"_s, codcliw);
    gc->addWidget(descliw, 0, 2, 1, 4);
    Form::place(gc, 1, 0, u"Indirizzo"_s, indirw, 5);
    Form::place(gc, 2, 0, u"Cap"_s, capw);
    Form::place(gc, 2, 2, u"Città"_s, cittaw);
    Form::place(gc, 2, 4, u"Provincia"_s, prw);
    gc->setColumnStretch(3, 1);
    gc->addWidget(raggrup, 3, 0, 1, 6);
    gc->addWidget(Check1, 4, 0, 1, 6);
    g->addWidget(cliente, 2, 0, 1, 2);
    auto* date = Form::frame(this, u"Selezione date "_s);
    auto* gd = new QGridLayout(date);
    Form::place(gd, 0, 0, u"Dalla data"_s, data1w);
    Form::place(gd, 0, 2, u"Alla data"_s, data2w);
    g->addWidget(date, 3, 0);
    g->addWidget(Form::frame(this, u"Data Registrazione"_s, {datarew}), 3, 1);
    g->addWidget(Form::frame(this, u"Selezione Agente"_s, {DBCombo1}), 4, 0);
    g->addWidget(Form::frame(this, u"Selezione Tipo pagamento"_s, {DBCombo2}), 4, 1);
    g->addLayout(Form::buttonRow({Command2, Command6}), 5, 0, 1, 2);

    // Choosing an option fires toggled on two buttons, the one switched off and the one switched
    // on; only the latter may write to sel_.
    const auto choose = [this](QRadioButton* o, auto set) { connect(o, &QRadioButton::toggled, this, [this, set](bool on) { if (on) set(sel_); }); };
    choose(Option1, [](Selezione& s) { s.stato = Stato::NonSaldati; });
    choose(Option2, [](Selezione& s) { s.stato = Stato::Saldati; });
    choose(Option3, [](Selezione& s) { s.stato = Stato::Tutti; });
    choose(Option7, [](Selezione& s) { s.stato = Stato::RicBanca; });
    choose(Option6, [](Selezione& s) { s.ordinamento = u'D'; });
    choose(Option5, [](Selezione& s) { s.ordinamento = u'F'; });
    choose(Option4, [](Selezione& s) { s.ordinamento = u'R'; });
    choose(xcli, [](Selezione& s) { s.ordinamento = u'C'; });
    connect(raggrup, &QCheckBox::toggled, this, [this](bool on) { sel_.raggruppamento = on; });
    // Clicked at all, ticked or not, as the print's totals always were.
    connect(Check1, &QCheckBox::clicked, this, [this] { sel_.stampaTotali = true; });
    // activated comes only from the user's choice, so prepare() can fill and reset the combos
    // without changing sel_.
    connect(DBCombo1, &QComboBox::activated, this, [this] {
        sel_.cod_agente = DBCombo1->currentData().toInt();
        sel_.des_agente = DBCombo1->currentText().left(35);
    });
    connect(DBCombo2, &QComboBox::activated, this, [this] {
        sel_.cod_pagamento = DBCombo2->currentData().toInt();
        Form::paint(DBCombo2, Qt::yellow);
    });

    for (QLineEdit* b : {codcliw, data1w, data2w, datarew}) EntryManners::setOwnEnter(b);
    connect(codcliw, &QLineEdit::returnPressed, this, [this] {
        anagr();
        datarew->setFocus();
    });
    connect(data1w, &QLineEdit::returnPressed, data2w, qOverload<>(&QWidget::setFocus));
    connect(data2w, &QLineEdit::returnPressed, Command2, qOverload<>(&QWidget::setFocus));
    connect(datarew, &QLineEdit::returnPressed, Command2, qOverload<>(&QWidget::setFocus));
    // textEdited isn't emitted by setText(), so the date that dataDigitata() writes back doesn't
    // call it again.
    for (QLineEdit* b : {data1w, data2w, datarew})
        connect(b, &QLineEdit::textEdited, this, [this, b](const QString& t) { dataDigitata(b, t); });
    codcliw->installEventFilter(this);
    descliw->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, &Sca06::conferma);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

// A posting stopped by a database error doesn't keep the window from opening: aggiornaMovimenti()
// has shown the error, and the rest runs whatever it returned.
void Sca06::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    Session& s = session();
    // What has become ready is posted first, so the ledger lists it too.
    aggiornaMovimenti(*this);
    DBCombo1->clear();
    DBCombo2->clear();
    attempt([&] {
        Form::fillChoices(DBCombo1, masterList(*s.dati(), u"agenti"_s, u"codage"_s, u"dscagente"_s));
        Form::fillChoices(DBCombo2, masterList(*s.dati(), u"tabsca"_s, u"tcod"_s, u"tdsc"_s));
    });
    // A QComboBox selects its first item when filled; -1 keeps both blank, matching the codes 0 in
    // sel_, every agent and every payment term.
    DBCombo1->setCurrentIndex(-1);
    DBCombo2->setCurrentIndex(-1);
    DBCombo2->setStyleSheet(QString());
    // Set before the options below: an option already checked emits no toggled, so the defaults
    // NonSaldati and 'D' must come from here.
    sel_ = selezioneIniziale(s.clock.today(), s.anno_contabile2);
    for (QLineEdit* b : {codcliw, descliw, indirw, capw, cittaw, prw, data2w}) b->clear();
    data1w->setText(dataIniziale());
    datarew->setText(sel_.data_registrazione.toString(u"dd/MM/yyyy"_s));
    raggrup->setChecked(false);
    // Can emit toggled but not clicked, so stampaTotali stays false.
    Check1->setChecked(false);
    Option1->setChecked(true);
    Option6->setChecked(true);
}

// F3 opens the customer search from code or name, a double-click from the code only. Returning
// true ends the event here, so the box itself doesn't act on the key or select a word.
bool Sca06::eventFilter(QObject* watched, QEvent* event)
{
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    if ((watched == codcliw && (f3 || event->type() == QEvent::MouseButtonDblClick)) || (watched == descliw && f3)) {
        PartyBoxes boxes{codcliw, descliw, indirw, capw, cittaw};
        boxes.province = prw;
        boxes.pick(this);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// Fills the customer boxes from the code typed. A code read as 0 queries nothing; f stays empty
// both when no customer has the code and when the query fails, and the boxes then keep their
// contents.
void Sca06::anagr()
{
    const qint64 code = leadingNumber(codcliw->text());
    if (code == 0) return;
    QVariantMap f;
    attempt([&] {
        Query q(*session().dati(), u"SELECT codcliente, dsccliente, indirizzo, cap, citta, provincia FROM clienti "
                                   "WHERE codcliente = :c"_s);
        q.bind(u"c"_s, code).exec();
        if (q.next()) f = q.row();
    });
    // An unknown code leaves the boxes as they are.
    if (f.isEmpty()) return;
    // This PartyBoxes has no province box set, so prw is filled on its own.
    PartyBoxes{codcliw, descliw, indirw, capw, cittaw}.show(f);
    prw->setText(f.value(u"provincia"_s).toString());
}

// Acts only at exactly four characters, which ctr_data() checks and completes with the help of
// today's date. A valid date is written back and the focus moves on, from data1w to data2w and
// from data2w to Command2; datarew keeps it. An invalid one is reported and left as typed.
void Sca06::dataDigitata(QLineEdit* box, const QString& text)
{
    if (text.size() != 4) return;
    const CtrData r = ctr_data(text, session().clock.today());
    if (r.esito != CtrData::Valida) {
        mostra_msg(r.messaggio(), Msg::Information);
        return;
    }
    box->setText(r.normalizzata.trimmed());
    if (box == data1w) data2w->setFocus();
    else if (box == data2w) Command2->setFocus();
}

void Sca06::conferma()
{
    const Digitati d{data1w->text(), data2w->text(), datarew->text(), codcliw->text(), descliw->text()};
    // Qualified in full because Sca06::conferma hides the function of that name. The function
    // works on its own copy of sel_, so a refusal leaves sel_ as it was and the window open for
    // correcting.
    const Accounting::Receivables::Confirmed r = Accounting::Receivables::conferma(sel_, d, session().clock.today());
    if (r.refusal) {
        showRefusal(*r.refusal);
        return;
    }
    sel_ = r.selezione;
    // sca07 looks at this flag and at the selection's own when it closes: with both at '0' it
    // comes back to this window, otherwise it goes to the agenda.
    session().da_agenda = u'0';
    if (codcliw->text().trimmed().isEmpty()) codcliw->setText(u"0"_s);
    OpenRequest next;
    next.values.insert(u"selezione"_s, QVariant::fromValue(sel_));
    close();
    registry().open(u"sca07"_s, next);
}
