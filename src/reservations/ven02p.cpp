/*
 * Enters, changes, deletes and prints one reservation. load() empties the window, fills it from
 * the stored row or from the title values of the request, and records the row as read in opened_.
 * carica() passes opened_ and the texts gathered by entry() to save(), then offers to print.
 * num_documento_ ties the steps together: 0 means not saved yet, and printing needs it because the
 * receipt reads the row again from the database. Customer and title look-ups fill the boxes from a
 * typed code, a picked customer or a function key.
 */
#include "reservations/ven02p.h"

#include "db/claim.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "db/database.h"
#include "db/query.h"
#include "db/upgrade.h"
#include "print/page.h"
#include "reservations/receipt.h"
#include "reservations/ven01c.h"
#include "session/session.h"
#include "shell/controldb.h"
#include "shell/printerlist.h"
#include "shell/printers.h"
#include "titles/art03b.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Reservations;

namespace {

const QString kMoney = u"###,##0.00"_s;
// DefaultButton2 preselects "No", so a hasty Enter neither deletes nor prints.
constexpr int kYesNoCritical = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // 276

QString money(const QVariant& stored)
{
    return currencyFromVariant(stored).format(kMoney);
}

QString percent(const QVariant& stored)
{
    return Currency::fromDouble(stored.toDouble()).format(u"##0.00");
}

} // namespace

Ven02p::Ven02p(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"ven02p"_s), form_(new RecordForm(this, u"prenotazioni"_s))
{
    build();
}

// Runs once, from the constructor. The boxes are created first because the frames, the layouts and
// the fields of form_ all take their pointers.
void Ven02p::build()
{
    numerw = Form::lineBox(this, u"numerw"_s, 9);
    dataprew = Form::lineBox(this, u"dataprew"_s, 10);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::shownBox(this, u"descliw"_s);
    telcliw = Form::lineBox(this, u"telcliw"_s, 20);
    emailw = Form::lineBox(this, u"emailw"_s, 50);
    copiew = Form::numberBox(this, u"copiew"_s, 9);
    colliw = Form::shownBox(this, u"colliw"_s);
    accontow = Form::numberBox(this, u"accontow"_s, 15);
    notew = Form::lineBox(this, u"notew"_s, 50);
    statow = Form::lineBox(this, u"statow"_s, 50);
    codarw = Form::lineBox(this, u"codarw"_s, 45);
    desarw = Form::shownBox(this, u"desarw"_s);
    dataow = Form::shownBox(this, u"dataow"_s);
    giaw = Form::shownBox(this, u"giaw"_s);
    prew = Form::shownBox(this, u"prew"_s);
    disw = Form::shownBox(this, u"disw"_s);
    distribw = Form::shownBox(this, u"distribw"_s);
    prezzow = Form::shownBox(this, u"prezzow"_s);
    scontow = Form::shownBox(this, u"scontow"_s);
    przscow = Form::shownBox(this, u"przscow"_s);
    // QLineEdit also cuts text set by the program to this length, so a longer name is shown, and
    // read back by entry(), with 45 characters.
    for (QLineEdit* b : {descliw, desarw, distribw}) b->setMaxLength(45);

    Command1 = Form::button(this, u"Command1"_s, u"Conferma"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s);
    Command9 = Form::button(this, u"Command9"_s, QString(), u"Uscita"_s);
    Command9->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    Frame4 = Form::frame(this, u"Stampante"_s, {DBCombo1});
    Frame4->setObjectName(u"Frame4"_s);

    auto* numero = Form::frame(this, u"Prenotazione Nr."_s, {numerw});
    auto* stato = Form::frame(this, u"Stato"_s);
    auto* sl = new QVBoxLayout(stato);
    sl->addWidget(statow);
    sl->addWidget(new QLabel(u"A=Arrivato,P=Prenotato, O=Ordinato,V=Venduto,I=Impegnato"_s, stato));

    auto* cliente = new QGridLayout;
    Form::place(cliente, 0, 0, u"Data "_s, dataprew);
    Form::place(cliente, 1, 0, u"Cliente"_s, codcliw);
    cliente->addWidget(descliw, 1, 2, 1, 3);
    Form::place(cliente, 2, 0, u"Telefono "_s, telcliw);
    Form::place(cliente, 2, 2, u"Email "_s, emailw, 2);
    Form::place(cliente, 3, 0, u"Copie Pr."_s, copiew);
    Form::place(cliente, 3, 2, u"Copie arriv."_s, colliw);
    Form::place(cliente, 4, 0, u"Acconto"_s, accontow);
    Form::place(cliente, 5, 0, u"Note"_s, notew, 4);

    auto* titolo = Form::frame(this, u"Dati Titolo"_s);
    auto* tg = new QGridLayout(titolo);
    Form::place(tg, 0, 0, u"Codice "_s, codarw);
    Form::place(tg, 0, 2, u"Data Ordine"_s, dataow);
    Form::place(tg, 1, 0, u"Descrizione Titolo"_s, desarw, 3);
    Form::place(tg, 2, 0, u"Giacenza"_s, giaw);
    Form::place(tg, 2, 2, u"Prenotate"_s, prew);
    Form::place(tg, 3, 0, u"Disponib."_s, disw);
    Form::place(tg, 3, 2, u"Distributore"_s, distribw);
    Form::place(tg, 4, 0, u"Prezzo Cop."_s, prezzow);
    Form::place(tg, 4, 2, u"Sconto"_s, scontow);
    Form::place(tg, 5, 0, u"Prezzo Sco."_s, przscow);

    auto* top = new QHBoxLayout;
    top->addWidget(numero);
    top->addWidget(stato, 1);
    top->addWidget(Frame4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(cliente);
    layout->addWidget(titolo);
    layout->addLayout(Form::buttonRow({Command1, Command6, Command4, Command9}));

    // What the stored row shows; the boxes the save's refusals point at.
    const QDate today = session().clock.today();
    form_->add(textField(codarw, u"articoli"_s));
    form_->add(wholeField(codcliw, u"cliente"_s, QString(), 32));
    form_->add(textField(descliw, u"dsccliente"_s));
    form_->add(wholeField(copiew, u"quantita"_s, QString(), 32));
    form_->add(dateField(dataprew, u"bdator"_s, today, false));
    form_->add(textField(desarw, u"descrizione"_s));
    form_->add(textField(distribw, u"distribv"_s));
    form_->add(moneyField(prezzow, u"prezzo"_s, kMoney));
    form_->add(moneyField(przscow, u"przsco"_s, kMoney));
    form_->add(moneyField(accontow, u"acconto"_s, kMoney));
    // The column names do not follow the boxes: the state letter is kept in bflag1, the note in
    // settorev and, above, the reservation date in bdator.
    form_->add(textField(statow, u"bflag1"_s));
    form_->add(textField(notew, u"settorev"_s));
    // numerw is added as a box without a field, so load() and carica() write its number
    // themselves.
    form_->addBox(u"bnumer"_s, numerw);
    form_->setEntryChain({codcliw, copiew, accontow, notew, Command1});
    form_->setEntryChain({statow, Command1});
    // Enter on the customer code runs the look-up with copiew as the next box; the title code
    // below works the same way.
    form_->onEnter(codcliw, [this] { caricaCliente(); }, copiew);
    form_->onEnter(codarw, [this] { caricaTitolo(); }, copiew);
    form_->onEnter(numerw, [] {});
    form_->onEnter(prezzow, [] {}, scontow);

    // eventFilter() sees the events of just these three boxes through this loop; a key or click
    // handled there for a further box needs that box added here.
    for (QWidget* w : {static_cast<QWidget*>(codcliw), static_cast<QWidget*>(codarw),
                       static_cast<QWidget*>(dataprew)})
        w->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Ven02p::carica);
    connect(Command6, &QPushButton::clicked, this, &Ven02p::elimina);
    connect(Command4, &QPushButton::clicked, this, &Ven02p::stampaPrenotazione);
    connect(Command9, &QPushButton::clicked, this, &QWidget::close);
    // activated comes from a choice by the user, not from setCurrentText(), so filling the combo
    // box leaves the session's default printer alone. The item data is the printer's position in
    // the list, not its index in the combo box.
    connect(DBCombo1, &QComboBox::activated, this, [this](int index) {
        session().num_stampante_def = qint16(DBCombo1->itemData(index).toInt());
        Command1->setEnabled(true);
    });
    setCancelButton(Command9);
}

void Ven02p::prepare(const OpenRequest& request)
{
    load(request);
}

// Prepares the window for a stored reservation (number other than 0) or a new one. Everything left
// by the previous reservation is reset first, since the same boxes serve both cases.
void Ven02p::load(const OpenRequest& r)
{
    Session& s = session();
    anno_ = r.documento.anno_documento != 0 ? r.documento.anno_documento : s.anno_contabile;
    num_documento_ = r.documento.num_documento;
    // An empty opened_ tells save() that no stored row lies behind the entry; it is filled below
    // once a row has been read.
    opened_ = Opened{};
    stato_cliente_ = u" "_s;
    form_->clear();
    // These boxes have no field in form_, so they are emptied by hand. giaw, prew and disw are
    // overwritten just below.
    for (QLineEdit* b : {numerw, telcliw, emailw, colliw, dataow, scontow}) b->clear();

    const QString codArticolo = r.values.value(u"cod_articolo"_s).toString();
    codarw->setText(codArticolo);
    desarw->setText(r.values.value(u"titolo_conferma"_s).toString());
    distribw->setText(r.values.value(u"des_distrib_sel"_s).toString());
    // Missing values read as 0, so a reservation opened from the list, which passes no stock
    // figures, shows three zeros. With 10 in stock and 3 reserved, disw shows 7; with 2 and 5 it
    // shows -3.
    const qint64 giacenza = r.values.value(u"giacenza_sel"_s).toLongLong();
    const qint64 riordino = r.values.value(u"qta_riordino_sel"_s).toLongLong();
    giaw->setText(QString::number(giacenza));
    prew->setText(QString::number(riordino));
    disw->setText(QString::number(giacenza - riordino));
    colliw->setEnabled(false);
    statow->setEnabled(true);
    // The state of a new reservation; form_->show() replaces it when a stored row is found.
    statow->setText(u"P"_s);
    Frame4->setEnabled(false);
    // The combo box is filled before a name is chosen, because one that is not editable can select
    // only an entry it already holds.
    fillPrinters();
    DBCombo1->setCurrentText(s.nome_stampante2);

    Database* db = s.dati();
    if (db && num_documento_ != 0) {
        attempt([&] {
            // The namespace must be written out: inside the class, plain load would find the
            // member function.
            const std::optional<QVariantMap> row = Reservations::load(*db, {s.cod_utente, anno_, num_documento_});
            if (!row) return;
            // Comes before the look-ups below, which read the title and customer codes from the
            // boxes.
            form_->show(*row);
            scontow->setText(percent(row->value(u"sconto"_s)));
            const QString stato = row->value(u"bflag1"_s).toString();
            // The number, state, copies, title and identity as read, before the user changes a
            // box. save() gets them beside the new entry, and elimina() passes on the identity.
            opened_ = Opened{num_documento_, stato, row->value(u"quantita"_s).toInt(), row->value(u"articoli"_s).toString(),
                             row->value(u"id"_s).toLongLong()};
            // For an arrived reservation the arrived copies are shown and the state can no longer
            // be edited.
            if (stato == u"A") {
                colliw->setEnabled(true);
                colliw->setText(QString::number(row->value(u"colli"_s).toLongLong()));
                statow->setEnabled(false);
            }
            if (stato == u"O") {
                const QDate ordine = orderDate(*db, s.cod_utente, codarw->text().trimmed());
                if (ordine.isValid()) dataow->setText(ordine.toString(u"dd/MM/yyyy"_s));
            }
            // Runs after the stored row is shown, so the customer's present name replaces the one
            // kept in the reservation. It also sets stato_cliente_, which the row does not supply.
            caricaCliente();
        });
        // Outside the attempt, so the number appears even when the row is missing or could not be
        // read.
        numerw->setText(QString::number(num_documento_));
    } else {
        dataprew->setText(s.clock.today().toString(u"dd/MM/yyyy"_s));
        copiew->setText(u"1"_s);
        // A code starting with two blanks counts as no title. Otherwise a title found replaces the
        // description passed in the request and adds prices and discount.
        if (!codArticolo.startsWith(u"  "_s)) caricaTitolo();
    }
    setWindowTitle(u"Righe Prenotazioni Clienti  "_s + s.des_utente.str() + u"  "_s + QString::number(anno_));
    // Called after the boxes are filled, so that loading them does not count as a change by the
    // user.
    changesSaved();
    codcliw->setFocus();
}

void Ven02p::fillPrinters()
{
    // This workstation's list (kv/stampanti.db), by name, each with its position.
    DBCombo1->clear();
    attempt([&] {
        for (const Shell::ListedPrinter& p : Shell::workstationPrinters(session().paths, session().printers))
            DBCombo1->addItem(p.descrizione, p.codice);
    });
}

// Returns an empty optional for a name not listed, because 0 is itself a position and could not
// tell the two apart.
std::optional<qint16> Ven02p::listedPosition(const QString& name) const
{
    const int i = DBCombo1->findText(name);
    if (i < 0) return std::nullopt;
    return qint16(DBCombo1->itemData(i).toInt());
}

// Fills the customer boxes from the code typed. An unknown code or a failed read leaves the boxes
// and stato_cliente_ as they were.
void Ven02p::caricaCliente()
{
    Database* db = session().dati();
    if (!db) return;
    const qint32 code = qint32(leadingWhole(codcliw->text()));
    attempt([&] {
        const std::optional<QVariantMap> c = loadCustomer(*db, code);
        if (!c) return;
        codcliw->setText(QString::number(code));
        descliw->setText(c->value(u"dsccliente"_s).toString());
        stato_cliente_ = c->value(u"stato"_s).toString();
        // A null telephone or e-mail leaves what the box already holds.
        if (!c->value(u"telefono1"_s).isNull()) telcliw->setText(c->value(u"telefono1"_s).toString());
        // The e-mail address is read from the column `nazione`, whatever that name suggests.
        if (!c->value(u"nazione"_s).isNull()) emailw->setText(c->value(u"nazione"_s).toString());
    });
}

void Ven02p::caricaTitolo()
{
    Database* db = session().dati();
    const QString code = codarw->text();
    // One leading blank is enough to skip the look-up; load() tests for two before calling.
    if (!db || code.startsWith(u' ')) return;
    attempt([&] {
        const std::optional<QVariantMap> t = loadTitle(*db, code.trimmed());
        if (!t) return;
        desarw->setText(t->value(u"desart"_s).toString());
        prezzow->setText(money(t->value(u"prezzo"_s)));
        scontow->setText(percent(t->value(u"sconto"_s)));
        // The discounted price is taken as stored in przpub; it is not worked out from prezzo and
        // sconto.
        przscow->setText(money(t->value(u"przpub"_s)));
        if (!t->value(u"dultord"_s).isNull())
            dataow->setText(dateFromVariant(t->value(u"dultord"_s)).toString(u"dd/MM/yyyy"_s));
    });
}

// Passes the texts on just as they stand, so that reading and checking them is left to save(). The
// stock figures and the order date are for information and are not included.
Entry Ven02p::entry() const
{
    Entry e;
    e.numerw = numerw->text();
    e.dataprew = dataprew->text();
    e.codcliw = codcliw->text();
    e.descliw = descliw->text();
    e.telcliw = telcliw->text();
    e.emailw = emailw->text();
    e.copiew = copiew->text();
    e.accontow = accontow->text();
    e.notew = notew->text();
    e.statow = statow->text();
    e.codarw = codarw->text();
    e.desarw = desarw->text();
    e.distribw = distribw->text();
    e.prezzow = prezzow->text();
    e.scontow = scontow->text();
    e.przscow = przscow->text();
    e.stato_cliente = stato_cliente_;
    return e;
}

void Ven02p::carica()
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    // Not const, because save() writes the values as it read them back into the entry, and the
    // lines after it copy them to the boxes.
    Entry e = entry();
    SaveResult result;
    if (!attempt([&] { result = save(*db, Context{s.cod_utente, anno_, s.clock.today()}, opened_, e); })) return;
    // The boxes show what the save read: letters upper-cased, empty amounts as 0.
    statow->setText(e.statow);
    codcliw->setText(e.codcliw);
    prezzow->setText(e.prezzow);
    // A refusal leaves the window open with nothing marked as saved; the three boxes above have
    // been updated by then.
    if (result.refusal) {
        form_->refuse(*result.refusal);
        return;
    }
    const Saved& saved = result.saved;
    changesSaved();
    // Must be set before printing: stampaSu() finds the row by this number, which was 0 for a new
    // reservation.
    num_documento_ = saved.numero;
    numerw->setText(QString::number(saved.numero));
    refreshOthers(codarw->text().trimmed(), saved.qpreno);
    if (mostra_msg(u"Attenzione  !!  Vuoi stampare la prenotazione ?"_s, kYesNoCritical, u"Prenotazione Testo"_s)
        == Msg::AnswerYes) {
        // "1" prints the first layout on the session's default printer, "2" the second on the
        // printer shown in DBCombo1. With another setting nothing is printed, even after a yes.
        const QString tipo = s.settings.tipo_stampa_pren.str();
        if (tipo == u"1") stampa(false);
        if (tipo == u"2") stampa(true);
    }
    close();
}

void Ven02p::elimina()
{
    if (mostra_msg(u"Attenzione  !!  Sei sicuro di voler Cancellare questa Prenotazione ?"_s, kYesNoCritical,
                   u"Cancellazione Prenotazione"_s)
        != Msg::AnswerYes)
        return;
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    Deleted d;
    // The identity goes along with the year and number, so the row meant is the one this window
    // opened. If the attempt fails, the window stays open.
    if (!attempt([&] { d = remove(*db, {s.cod_utente, anno_, num_documento_, opened_.id}); })) return;
    if (d.found)
        refreshOthers(d.articoli, d.qpreno);
    else if (num_documento_ != 0)
        mostra_msg(kModificatoAltrove, Msg::Critical);   // deleted meanwhile elsewhere: nothing written
    // The list is read again whether or not the row was found: in both cases it may still show a
    // reservation that is gone.
    if (auto* list = qobject_cast<Ven01c*>(registry().find(u"ven01c"_s))) list->rilegge();
    changesSaved();
    close();
}

// Passes the title's new reserved quantity to the title editor if that window is open; otherwise
// there is nothing to refresh.
void Ven02p::refreshOthers(const QString& codart, qint64 qpreno)
{
    if (auto* editor = qobject_cast<Art03b*>(registry().find(u"art03b"_s))) editor->prenotatiAggiornati(codart, qpreno);
}

// A negative result from find(), for a printer not found, becomes 0, so the first printer is used.
int Ven02p::trovastampante(const QString& name) const
{
    return std::max(0, session().printers.find(name));
}

void Ven02p::stampaPrenotazione()
{
    Session& s = session();
    // The receipt is read from the stored row, so a reservation must have been saved and numbered
    // first.
    if (num_documento_ == 0) {
        mostra_msg(kNumeroNonAssegnato, Msg::Critical);
        return;
    }
    Frame4->setEnabled(true);
    DBCombo1->setCurrentText(s.nome_stampante2);
    // This workstation's list, written again from the system's printers;
    // the control database's shared list is left to the other workstations.
    attempt([&] {
        const QString address = s.paths.printerDatabase();
        // Creates the folder first, since opening a database creates a missing file but not the
        // folders above it.
        QDir().mkpath(QFileInfo(address).absolutePath());
        auto workstation = Database::open(address, Database::Open::CreateIfMissing);
        // Brings a newly created file up to the printer tables before the list is written into it.
        upgradeSchema(*workstation, Shell::printerSchema());
        Shell::rebuildPrinterList(*workstation, s.printers.listedNames());
    });
    // The rewritten list can give the printers other positions, so the combo box is filled again
    // before listedPosition() reads them.
    fillPrinters();
    // The session's first printer is preferred, then the default one. If neither is listed,
    // num_stampante1 keeps its value, whereas num_stampante_def below falls back to 0.
    if (const auto uno = listedPosition(s.nome_stampante1).has_value() ? listedPosition(s.nome_stampante1)
                                                                       : listedPosition(s.nome_stampante_def))
        s.num_stampante1 = *uno;
    s.num_stampante_def = listedPosition(s.nome_stampante2).value_or(0);
    DBCombo1->setCurrentText(s.nome_stampante2);
    if (mostra_msg(u"Attenzione vuoi stampare la Prenotazione ?"_s, kYesNoCritical, u"Stampa Prenotzione"_s)
        == Msg::AnswerYes)
        stampa(true);
}

// Draws the receipt without opening or ending the document. The date and customer name come from
// the boxes, but the row is read from the database, so edits not yet saved can show in the heading
// alone.
void Ven02p::stampaSu(Page& page, bool sprint)
{
    Session& s = session();
    Database* db = s.dati();
    if (!db) return;
    ReceiptHeading h;
    h.num_documento = num_documento_;
    h.dataprew = dataprew->text();
    h.descliw = descliw->text();
    h.des_utente = s.des_utente.str();
    h.adesso = s.clock.now();
    h.logo = s.paths.file(u"kv/logo.png"_s);
    h.company = companyBlock(*db, s.cod_utente);
    const std::optional<QVariantMap> row = Reservations::load(*db, {s.cod_utente, anno_, num_documento_});
    // sprint chooses between the two layouts. The other call needs its namespace, because the
    // member stampa() hides the function of that name.
    if (sprint)
        stampa2(page, h, row);
    else
        Reservations::stampa(page, h, row);
}

void Ven02p::stampa(bool sprint)
{
    Session& s = session();
    // The two cases find the printer differently: by the name shown in DBCombo1, or by the
    // position in num_stampante_def. QStringList::value() gives an empty name for a position out
    // of range instead of failing.
    const QStringList names = s.printers.names();
    const QString printer = sprint ? names.value(trovastampante(DBCombo1->currentText()))
                                   : names.value(s.num_stampante_def);
    // The receipt's printer stays the current one.
    auto device = s.printers.open(printer, AfterJob::KeepPrinter);
    Page page(*device);
    // If drawing fails, the document is abandoned, so no half-made receipt is ended and reported.
    if (!attempt([&] { stampaSu(page, sprint); })) {
        page.abortDoc();
        return;
    }
    showPrintReport(page.endDoc(), u"Prenotazione salvata nel file "_s);
}

void Ven02p::openCustomerPickList()
{
    OpenRequest r;
    r.values.insert(u"cod_cliente"_s, qint32(leadingWhole(codcliw->text())));
    // A customer picked, or saved in the editor its "Nuovo" opens, lands here.
    r.handBack = HandBack(this, [this](const Choice& c) {
        // The customer is filled in first; then this window comes back to the front, over the pick
        // list.
        takeCustomer(qint32(c.value(u"codcliente"_s).toLongLong()));
        show();
        raise();
        activateWindow();
    });
    registry().open(u"cli04"_s, r);
}

// Handles a picked customer like a typed code, then moves to the number of copies, the next box in
// the entry chain.
void Ven02p::takeCustomer(qint32 code)
{
    codcliw->setText(QString::number(code));
    caricaCliente();
    copiew->setFocus();
}

void Ven02p::openTitleLookUp()
{
    // A look-up only: nothing comes back to this window.
    OpenRequest r;
    r.values.insert(u"cod_articolo"_s, codarw->text());
    registry().open(u"Art14"_s, r);
}

void Ven02p::titoloF4()
{
    Database* db = session().dati();
    if (!db) return;
    std::optional<QVariantMap> t;
    // A failed read stops here, so it is not mistaken for an unknown title, which would open the
    // editor.
    if (!attempt([&] { t = loadTitle(*db, codarw->text().trimmed()); })) return;
    if (t) {
        caricaTitolo();
        return;
    }
    // The title is not known, so the title editor opens with the code typed, in the mode for a
    // document line.
    OpenRequest r;
    r.values.insert(u"cod_articolo"_s, codarw->text().trimmed());
    r.route.modo_ricerca_art = TitleRoute::Mode::RigaDocumento;
    registry().open(u"art03b"_s, r);
}

bool Ven02p::eventFilter(QObject* watched, QEvent* event)
{
    // A click empties the date for a new entry. The event is not consumed, so the box still takes
    // the focus and the cursor.
    if (event->type() == QEvent::MouseButtonPress && watched == dataprew) dataprew->clear();
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == codcliw) {
            openCustomerPickList();
            return true;
        }
        if (watched == codarw) {
            openTitleLookUp();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // F3 or a double-click opens the list that suits the box. F4 works on the title code
        // alone, filling in a known title or opening the editor for an unknown one.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3 && watched == codcliw) {
            openCustomerPickList();
            return true;
        }
        if (key == Qt::Key_F3 && watched == codarw) {
            openTitleLookUp();
            return true;
        }
        if (key == Qt::Key_F4 && watched == codarw) {
            titoloF4();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Ven02p::keyPressEvent(QKeyEvent* event)
{
    // F12: from the reservation to the sales selection.
    if (event->key() == Qt::Key_F12) {
        WindowRegistry& windows = registry();
        // close() returns false when the window refuses to close; the sales selection then stays
        // shut and the reservation remains on screen.
        if (close()) windows.open(u"ven03"_s);
        return;
    }
    FormWindow::keyPressEvent(event);
}
