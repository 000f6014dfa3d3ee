/*
 * Collects the criteria for working on journal registrations and passes them to the next window as
 * named values. The list button goes through gestione, which fills a Selection for pco05; the two
 * entry buttons go through nuovo, which fills an Opening for pco06. Both end in handOver, which
 * closes this window before opening the other. Sub-account and cause are kept in members beside
 * their boxes: Enter or a lookup refreshes them, and anagr shows the names that belong to them.
 */
#include "accounting/pco04.h"

#include "accounting/ledger.h"
#include "common/lookups.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An invalid date gives an empty text.
QString dateText(QDate d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

} // namespace

Pco04::Pco04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"pco04"_s)
{
    form_ = new RecordForm(this);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 9);
    numer2w = Form::lineBox(this, u"numer2w"_s, 9);
    grdw = Form::lineBox(this, u"grdw"_s, 2);
    codw = Form::lineBox(this, u"codw"_s, 2);
    sodw = Form::lineBox(this, u"sodw"_s, 6);
    desdw = Form::lineBox(this, u"desdw"_s);
    desdw->setReadOnly(true);
    causaw = Form::lineBox(this, u"causaw"_s, 4);
    descauw = Form::shownBox(this, u"descauw"_s);
    datarew = Form::lineBox(this, u"datarew"_s, 10);
    se = Form::checkBox(this, u"se"_s, QString());
    Option1 = Form::option(this, u"Option1"_s, u"Per data registrazione"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Per Nr. protocollo"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s, u"Inserimento movimenti"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Pagamento"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    for (QLineEdit* box : {grdw, codw, sodw}) box->setToolTip(u"Clicca qui e poi premi F3 per cercare un Sottoconto"_s);

    auto* dates = new QGroupBox(u"Selezione Numeri e Date"_s, this);
    auto* d = new QGridLayout(dates);
    Form::place(d, 0, 0, u"Dalla Data"_s, data1w);
    Form::place(d, 0, 2, u"Alla Data"_s, data2w);
    Form::place(d, 1, 0, u"Dal Numero"_s, numer1w);
    Form::place(d, 1, 2, u"Al Numero"_s, numer2w);
    auto* account = new QGroupBox(u"Ricerca per Sottoconto"_s, this);
    auto* a = new QGridLayout(account);
    a->addWidget(Form::label(account, u"Label1"_s, u"Codice"_s), 0, 0);
    a->addWidget(grdw, 0, 1);
    a->addWidget(codw, 0, 2);
    a->addWidget(sodw, 0, 3);
    Form::place(a, 1, 0, u"Descrizione"_s, desdw, 3);
    auto* cause = new QGroupBox(u"Ricerca per Causale"_s, this);
    auto* c = new QGridLayout(cause);
    Form::place(c, 0, 0, u"Codice"_s, causaw);
    Form::place(c, 1, 0, u"Descrizione"_s, descauw);
    QGroupBox* registration = Form::frame(this, u"Data Registrazione"_s, {datarew, se});
    QGroupBox* order = Form::frame(this, u"Tipo Ordinamento"_s, {Option1, Option2}, Qt::Vertical);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(registration);
    bottom->addWidget(order);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dates);
    layout->addWidget(account);
    layout->addWidget(cause);
    layout->addLayout(bottom);
    layout->addLayout(Form::buttonRow({Command1, Command2, Command4, Command3}));

    form_->setEntryChain({data1w, data2w, numer1w, numer2w, grdw, codw, sodw});
    // With an empty group box the search is skipped and the sub-account read earlier stays.
    // Otherwise the numbers must be taken before anagr, which works from the members and not from
    // the boxes.
    form_->onEnter(sodw, [this] {
        if (grdw->text().isEmpty()) return;
        takeSubAccount();
        anagr();
    }, Command1);
    // Enter is what carries a typed cause into cod_causale_, the value gestione and nuovo hand on.
    form_->onEnter(causaw, [this] {
        cod_causale_ = qint16(Accounting::ledgerNumber(causaw->text()));
        anagr();
    });
    for (QLineEdit* box : {data1w, data2w, datarew}) form_->dayMonthDate(box);
    // Brings the keys and double clicks of these boxes to eventFilter, where the lookups start.
    for (QWidget* box : {grdw, codw, sodw, desdw, causaw}) box->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &Pco04::gestione);
    connect(Command2, &QPushButton::clicked, this, [this] { nuovo(false); });
    connect(Command4, &QPushButton::clicked, this, [this] { nuovo(true); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);

    // Every opening starts afresh: the window closes as it opens the list or the entry window.
    const QDate today = session.clock.today();
    data1w->setText(dateText(today));
    // Keeps the proposed date inside the accounting year: with 2023 as the year and a clock
    // already in 2024 it proposes 31/12/2023.
    datarew->setText(today.year() == session.anno_contabile2 ? dateText(today)
                                                             : u"31/12/"_s + QString::number(session.anno_contabile2));
    Option1->setChecked(true);
    se->setChecked(true);
    setWindowTitle(Accounting::Journal::caption(u"Prima Nota non Iva"_s, session.cod_utente, session.des_utente.str(),
                                    session.anno_contabile2));
}

// Has three outcomes: an empty box gives an invalid QDate, a readable one its date, and an
// unreadable one nullopt after the message, with the focus back on the box. Callers test the
// optional first, and isValid() too where a date is required.
std::optional<QDate> Pco04::boxDate(QLineEdit* box, const QString& message)
{
    if (box->text().trimmed().isEmpty()) return QDate();
    if (const auto d = typedDate(box->text(), session().clock.today())) return *d;
    mostra_msg(message, Msg::Information);
    box->setFocus();
    return std::nullopt;
}

// Brings the three members in line with the boxes; text that is not a number counts as 0.
void Pco04::takeSubAccount()
{
    gruppo_ = qint16(Accounting::ledgerNumber(grdw->text()));
    conto_ = qint16(Accounting::ledgerNumber(codw->text()));
    sottoconto_ = qint32(Accounting::ledgerNumber(sodw->text()));
}

// Stops at the first date that cannot be read, so the user gets one message at a time and the
// window stays open.
void Pco04::gestione()
{
    Accounting::Journal::Selection sel;
    const auto from = boxDate(data1w, Accounting::JournalText::dataErrata);
    if (!from) return;
    const auto to = boxDate(data2w, Accounting::JournalText::dataErrata);
    if (!to) return;
    // The registration date is just checked here, and an empty one passes; it does not go into the
    // selection.
    if (!boxDate(datarew, Accounting::JournalText::dataRegistrazioneErrata)) return;
    sel.data_dal = *from;
    sel.data_al = *to;
    sel.numero_dal = qint32(Accounting::ledgerNumber(numer1w->text()));
    sel.numero_al = qint32(Accounting::ledgerNumber(numer2w->text()));
    // Empty boxes are filled with 0 so the screen shows the same numbers the selection carries.
    for (QLineEdit* box : {grdw, codw, sodw})
        if (box->text().isEmpty()) box->setText(u"0"_s);
    takeSubAccount();
    sel.gruppo = gruppo_;
    sel.conto = conto_;
    sel.sottoconto = sottoconto_;
    sel.cod_causale = cod_causale_;
    handOver(u"pco05"_s, sel.toValues());
}

// The values are copied into the request and the registry is fetched before close(), so nothing
// after it depends on this window.
void Pco04::handOver(const QString& window, const QVariantMap& values)
{
    OpenRequest r;
    r.values = values;
    WindowRegistry& windows = registry();
    close();
    windows.open(window, r);
}

// Serves both entry buttons; a payment replaces the type and whatever cause was chosen with "F"
// and 5.
void Pco04::nuovo(bool pagamento)
{
    if (pagamento) {
        tipo_mov_ = u"F"_s;
        cod_causale_ = 5;
    }
    // No registration can be opened without an accounting year, so this is tested before the date.
    if (session().anno_contabile2 == 0) {
        mostra_msg(Accounting::JournalText::annoZero);
        return;
    }
    const auto date = boxDate(datarew, Accounting::JournalText::dataRegistrazioneErrata);
    if (!date) return;
    // boxDate lets an empty box through as an invalid date, which suits a selection but not a new
    // registration.
    if (!date->isValid()) {
        mostra_msg(Accounting::JournalText::dataRegistrazioneErrata, Msg::Information);
        datarew->setFocus();
        return;
    }
    Accounting::Journal::Opening opening;
    opening.num_pnota = 0;
    opening.data_registrazione = *date;
    opening.cod_causale = cod_causale_;
    opening.tipo_mov_pnota = tipo_mov_;
    handOver(u"pco06"_s, opening.toValues());
}

// Shows the descriptions for the numbers held in the members. The account is looked up if conto_
// is not 0 and the cause if cod_causale_ is not 0; an unknown account ends the method before the
// cause is tried.
void Pco04::anagr()
{
    desdw->clear();
    Database& db = *session().dati();
    if (conto_ != 0) {
        std::optional<Accounting::Journal::SubAccount> found;
        // If the read fails the method ends here, with the description already cleared, so no
        // stale name stands beside the new numbers.
        if (!attempt([&] { found = Accounting::Journal::subAccount(db, session().cod_utente, gruppo_, conto_, sottoconto_); })) return;
        if (found) desdw->setText(found->descrizione);
        // Testing the box covers two cases at once: no such sub-account, and one whose description
        // is empty.
        if (desdw->text().isEmpty()) {
            mostra_msg(Accounting::JournalText::sottocontoInesistente, Msg::Critical);
            grdw->setFocus();
            return;
        }
    }
    if (cod_causale_ != 0) {
        QString name;
        if (!attempt([&] { name = des_causale(db, cod_causale_); })) return;
        // Set before the test, so an unknown cause also wipes the previous description.
        descauw->setText(name);
        if (name.isEmpty()) {
            mostra_msg(Accounting::JournalText::causaleInesistente, Msg::Critical);
            causaw->setFocus();
        }
    }
}

// Offers the sub-accounts of the class in tipo_mov_. The choice arrives later, through the
// hand-back, not when open returns.
void Pco04::cercaSottoconto()
{
    OpenRequest r;
    r.values.insert(u"tipo_mov_pnota"_s, tipo_mov_);
    r.handBack = HandBack(this, [this](const Choice& c) {
        grdw->setText(QString::number(c.value(u"gruppo"_s).toLongLong()));
        codw->setText(QString::number(c.value(u"conto"_s).toLongLong()));
        sodw->setText(QString::number(c.value(u"sottoco"_s).toLongLong()));
        desdw->setText(c.text(u"descrizione"_s));
        // Must follow the setText calls, since it reads the numbers back from the boxes.
        takeSubAccount();
    });
    registry().open(u"pco07a"_s, r);
}

void Pco04::cercaCausale()
{
    OpenRequest r;
    // The choice brings its own description, so the cause is shown without another read through
    // anagr.
    r.handBack = HandBack(this, [this](const Choice& c) {
        cod_causale_ = qint16(c.value(u"codcau"_s).toInt());
        causaw->setText(QString::number(cod_causale_));
        descauw->setText(c.text(u"dsccausale"_s));
    });
    registry().open(u"pco08"_s, r);
}

// Returning true ends the event here, so the box does not handle it as well; whatever is not a
// lookup request goes on to the base class.
bool Pco04::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first because the cast is valid for key events alone.
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    const bool twice = event->type() == QEvent::MouseButtonDblClick;
    if (f3 || twice) {
        if (watched == causaw) {
            cercaCausale();
            return true;
        }
        // The description box opens the lookup with F3 only.
        if (watched == grdw || watched == codw || watched == sodw || (watched == desdw && f3)) {
            cercaSottoconto();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
