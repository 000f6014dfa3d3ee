/*
 * Edits one journal registration: a read-only list of its rows above an entry line on which a row
 * is typed, corrected or deleted. prepare() passes the opener's values to load(), which decides
 * whether the registration exists and fills the entry line for a new one. chooseRow() brings a
 * stored row into the line, cpnota() saves the line, and each save or row deletion goes back
 * through caltot(), which lists the rows again and recomputes the balance. reg_ and isNew_ say
 * what is being edited, chosenRow_ and chosenId_ which row a deletion takes, and sbilancio_
 * whether esci() lets the window close.
 */
#include "accounting/pco06.h"

#include "accounting/ledger.h"
#include "common/lookups.h"
#include "core/boxvalues.h"
#include "db/claim.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAmount = u"###,###,##0.00"_s;
// Yes and No, the critical icon, No the default button.
constexpr int kDeleteQuestion = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;

// Entries match the model's columns by position. A width of 0 leaves the column's width unset. The
// row's id, which listedRow() and chooseRow() read by name, has no entry here.
struct Column {
    const char16_t* heading;
    int twips;
};

// The list's columns, in the query's order.
const Column kColumns[] = {
    {u"Nriga", 500},  {u"NrDoc", 900}, {u"DataDoc", 1200}, {u"Gr", 400}, {u"Co", 400}, {u"Sottoco", 900},
    {u"Descrizione", 2500}, {u"ImportoD", 0}, {u"ImportoA", 0}, {u"Note", 0}, {u"DxA", 1500},
};

// A null or unreadable date gives an empty text, so its box stays blank; 5 March 2024 gives
// 05/03/2024.
QString dateText(const QVariant& v)
{
    const QDate d = dateFromVariant(v);
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Null becomes an empty box, while a stored 0 is written as 0.
QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

} // namespace

// The order of construction matters: form_ must exist before the boxes are bound to it, the model
// before the grid that shows it, and the boxes and buttons before the layouts and the Enter chains
// that name them.
Pco06::Pco06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"pco06"_s)
{
    form_ = new RecordForm(this);
    numerw = Form::shownBox(this, u"numerw"_s);
    dataw = Form::shownBox(this, u"dataw"_s);
    nrigaw = Form::lineBox(this, u"nrigaw"_s, 4);
    nrdocw = Form::lineBox(this, u"nrdocw"_s, 20);
    dtdocw = Form::lineBox(this, u"dtdocw"_s, 10);
    numpaw = Form::lineBox(this, u"numpaw"_s, 20);
    annopaw = Form::lineBox(this, u"annopaw"_s, 4);
    importaw = Form::numberBox(this, u"importaw"_s, 18);
    causaw = Form::lineBox(this, u"causaw"_s, 4);
    descauw = Form::shownBox(this, u"descauw"_s);
    grdw = Form::lineBox(this, u"grdw"_s, 2);
    codw = Form::lineBox(this, u"codw"_s, 2);
    sodw = Form::lineBox(this, u"sodw"_s, 6);
    desdw = Form::shownBox(this, u"desdw"_s);
    graw = Form::lineBox(this, u"graw"_s, 2);
    coaw = Form::lineBox(this, u"coaw"_s, 2);
    soaw = Form::lineBox(this, u"soaw"_s, 6);
    desaw = Form::shownBox(this, u"desaw"_s);
    datscaw = Form::lineBox(this, u"datscaw"_s, 10);
    notew = Form::lineBox(this, u"notew"_s, 100);
    totdaw = Form::totalBox(this, u"totdaw"_s);
    totavw = Form::totalBox(this, u"totavw"_s);
    diffew = Form::totalBox(this, u"diffew"_s);
    for (QLineEdit* box : {grdw, codw, sodw}) box->setToolTip(u"Clicca qui e poi premi F3 per cercare un Sottoconto"_s);

    model_ = new ListModel(this);
    showFailures(model_, Msg::Ok);
    model_->setShownAs(u"importod"_s, shownAsMoney(kAmount));
    model_->setShownAs(u"importoa"_s, shownAsMoney(kAmount));
    model_->setShownAs(u"datadocumento"_s, shownAsDate());
    model_->setShownAs(u"datare"_s, shownAsDate());
    // Read-only: a row changes only through the entry line and its checks.
    DBGrid1 = makeListGrid(this, u"DBGrid1"_s, 250, model_, this);
    // A click loads the row into the entry line; Return and Enter do the same through
    // eventFilter().
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { chooseRow(i.row()); });

    Command5 = Form::button(this, u"Command5"_s, u"Conferma"_s, u"Registra la riga"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s, u"Stampa la registrazione"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Cancella riga"_s);
    Command6 = Form::button(this, u"Command6"_s, QString(), u"Cancella la Prima Nota"_s);
    Command6->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Command10 = Form::button(this, u"Command10"_s, u"Piano dei Conti"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);

    auto* head = new QGridLayout;
    Form::place(head, 0, 0, u"Numero"_s, numerw);
    Form::place(head, 0, 2, u"Data Registrazione"_s, dataw);
    head->setColumnStretch(4, 1);
    auto* sums = new QGridLayout;
    Form::place(sums, 0, 0, u"Totale Dare"_s, totdaw);
    Form::place(sums, 0, 2, u"Totale Avere"_s, totavw);
    Form::place(sums, 0, 4, u"Sbilancio"_s, diffew);
    auto* entry = new QGridLayout;
    Form::placeAbove(entry, 0, 0, u"Riga"_s, nrigaw);
    Form::placeAbove(entry, 0, 1, u"Numero Doc."_s, nrdocw);
    Form::placeAbove(entry, 0, 2, u"Data Doc."_s, dtdocw);
    Form::placeAbove(entry, 0, 3, u"Nr.Partita"_s, numpaw);
    Form::placeAbove(entry, 0, 4, u"Anno p."_s, annopaw);
    Form::placeAbove(entry, 0, 5, u"Importo "_s, importaw);
    Form::place(entry, 2, 0, u"Causale"_s, causaw);
    entry->addWidget(descauw, 2, 2, 1, 4);
    // Lays out one side of the entry, so debit and credit get the same shape on rows 3 and 4: the
    // three code boxes share columns 1 and 2, and the description takes columns 4 and 5.
    const auto side = [&](int row, const QString& label, QLineEdit* g, QLineEdit* c, QLineEdit* s, QLineEdit* d) {
        entry->addWidget(new QLabel(label, this), row, 0);
        auto* code = new QHBoxLayout;
        code->addWidget(g);
        code->addWidget(c);
        code->addWidget(s, 2);
        entry->addLayout(code, row, 1, 1, 2);
        entry->addWidget(new QLabel(u"Descrizione sottoconto"_s, this), row, 3);
        entry->addWidget(d, row, 4, 1, 2);
    };
    side(3, u"Dare"_s, grdw, codw, sodw, desdw);
    side(4, u"Avere"_s, graw, coaw, soaw, desaw);
    Form::place(entry, 5, 0, u"Data Scadenza"_s, datscaw);
    entry->addWidget(new QLabel(u"Note descrittive"_s, this), 5, 3);
    entry->addWidget(notew, 5, 4, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(sums);
    layout->addLayout(entry);
    layout->addLayout(Form::buttonRow({Command5, Command4, Command3, Command6, Command10, Command2}));
    resize(1100, 680);

    // The entry line as the save reads it: the texts typed, by column.
    const QList<std::pair<QLineEdit*, const char16_t*>> bound{
        {nrigaw, u"nriga"},   {nrdocw, u"numdocumento"}, {dtdocw, u"datadocumento"}, {numpaw, u"numpa"},
        {annopaw, u"annopa"}, {importaw, u"importo"},    {causaw, u"causale"},       {grdw, u"gruppod"},
        {codw, u"contod"},    {sodw, u"sottocod"},       {desdw, u"descrizioned"},   {graw, u"gruppoa"},
        {coaw, u"contoa"},    {soaw, u"sottocoa"},       {desaw, u"descrizionea"},   {datscaw, u"datascadenza"},
        {notew, u"note"}};
    // These column names are the keys under which cpnota() hands the typed texts to the save, so
    // they must match what it reads. The number and date of the registration are not bound,
    // because they belong to reg_ and not to a row.
    for (const auto& [box, column] : bound) form_->add(textField(box, QString::fromUtf16(column)));

    // The cause and the sub-accounts are not in this chain: load() fills them for a new
    // registration and cpnota() leaves them in place for the next row, so the usual path runs from
    // the amount to the notes and the button.
    form_->setEntryChain({nrdocw, dtdocw, numpaw, annopaw, importaw, notew, Command5});
    form_->setEntryChain({datscaw, notew});
    // anagr() empties the description when the cause typed is not found, and that empty box is the
    // test here; the focus then stays on the cause.
    form_->onEnter(causaw, [this] {
        anagr();
        if (descauw->text().isEmpty())
            mostra_msg(Accounting::JournalText::causaleErrata, Msg::Critical);
        else
            grdw->setFocus();
    });
    // An empty debit group skips to the credit side, which allows a row with only a credit
    // account.
    form_->onEnter(grdw, [this] { (grdw->text().isEmpty() ? graw : codw)->setFocus(); });
    form_->setEntryChain({codw, sodw});
    // An empty debit sub-account is accepted and moves on to the credit side. One typed but left
    // without a description is refused, and the focus stays.
    form_->onEnter(sodw, [this] {
        anagr();
        if (!sodw->text().isEmpty() && desdw->text().isEmpty())
            mostra_msg(Accounting::JournalText::sottocontoAssente, Msg::Critical);
        else
            graw->setFocus();
    });
    form_->setEntryChain({graw, coaw, soaw});
    form_->onEnter(soaw, [this] {
        anagr();
        if (!soaw->text().isEmpty() && desaw->text().isEmpty()) mostra_msg(Accounting::JournalText::sottocontoAssente, Msg::Critical);
    });
    form_->dayMonthDate(dtdocw);
    // These boxes answer F3 and a double click with a search; eventFilter() decides which one by
    // the box.
    for (QWidget* box : {grdw, codw, sodw, graw, coaw, soaw, causaw}) box->installEventFilter(this);

    connect(Command5, &QPushButton::clicked, this, &Pco06::cpnota);
    connect(Command4, &QPushButton::clicked, this, &Pco06::stampa);
    connect(Command3, &QPushButton::clicked, this, &Pco06::cancellaRiga);
    connect(Command6, &QPushButton::clicked, this, &Pco06::cancellaPrimaNota);
    // Without this-> the name registry would mean the constructor's parameter, which the lambda
    // does not capture, instead of the member function.
    connect(Command10, &QPushButton::clicked, this, [this] { this->registry().open(u"pco03"_s); });
    // Goes to esci() and not straight to close(), so that an unbalanced registration keeps the
    // window open.
    connect(Command2, &QPushButton::clicked, this, &Pco06::esci);
    setWindowTitle(Accounting::Journal::caption(u"Prima Nota non Iva"_s, session.cod_utente, session.des_utente.str(),
                                    session.anno_contabile2));
}

// Number and date together identify a registration: with number 12 of 5 March loaded, asking for
// it again leaves the entry line untouched, while 12 of 6 March is loaded in its place. A request
// with number 0 is loaded each time, even over an open registration.
void Pco06::prepare(const OpenRequest& request)
{
    if (!session().dati()) return;
    const Accounting::Journal::Opening opening = Accounting::Journal::Opening::fromValues(request.values);
    // The same registration only comes to the front; another one is loaded.
    if (loaded_ && opening.num_pnota != 0 && opening.num_pnota == reg_.number
        && opening.data_registrazione == reg_.date)
        return;
    load(opening);
}

// Replaces everything the window holds with the registration handed. The codes are put in before
// anagr(), which looks up their descriptions, and the rows are listed by caltot() at the end, for
// a new registration as well as a stored one.
void Pco06::load(const Accounting::Journal::Opening& opening)
{
    loaded_ = true;
    Database& db = *session().dati();
    reg_ = Accounting::Journal::Registration{session().cod_utente, opening.data_registrazione, opening.num_pnota};
    handed_ = Accounting::Journal::HandedInstalment{opening.instalment, opening.numpa, opening.annopa};
    tipo_mov_ = opening.tipo_mov_pnota.isEmpty() ? u" "_s : opening.tipo_mov_pnota;
    chosenRow_ = 0;
    chosenId_ = 0;
    clearEntry();
    Accounting::Journal::Totals listed;
    if (!attempt([&] { listed = Accounting::Journal::registrationTotals(db, reg_); })) return;
    // A registration exists only through its rows. With none found it is treated as new, and a
    // number handed by the opener gives way to the one from apnota().
    isNew_ = listed.rows == 0;
    reg_.id = listed.identity;
    dataw->setText(reg_.date.toString(u"dd/MM/yyyy"_s));
    if (isNew_) {
        attempt([&] { reg_.number = Accounting::Journal::apnota(db, reg_.company, reg_.date); });
        dtdocw->setText(dataw->text());
        causaw->setText(QString::number(opening.cod_causale));
        const CompanySettings& s = session().settings;
        // Sides not handed by the opener default to a supplier payment: debit on the suppliers'
        // account with sub-account 1, credit on the cash account of the company settings.
        showSide(opening.dare.value_or(Accounting::Journal::Opening::Side{s.gruppo_fornitori, s.conto_fornitori, 1}), grdw, codw, sodw);
        showSide(opening.avere.value_or(Accounting::Journal::Opening::Side{s.gruppo_cassa, s.conto_cassa,
                                                               qint32(s.sottoconto_cassa)}),
                 graw, coaw, soaw);
        if (!opening.numpa.isEmpty()) numpaw->setText(opening.numpa.trimmed());
        if (opening.annopa != 0) annopaw->setText(QString::number(opening.annopa));
        if (!opening.importo.isZero()) importaw->setText(boxText(opening.importo, NumberKind::Amount));
        // Besides the descriptions, this sets tipo_mov_ from the debit sub-account when it is
        // found, replacing the value taken from the opening.
        anagr();
    }
    numerw->setText(QString::number(reg_.number));
    // Deleting a row needs one chosen first; chooseRow() enables the button again.
    Command3->setEnabled(false);
    caltot();
    // Marked after the boxes are prefilled, so the proposed values belong to the saved state and
    // not to what the user has typed.
    form_->markSaved();
    importaw->setFocus();
}

// Writes the codes only; the description beside them is left to anagr().
void Pco06::showSide(const Accounting::Journal::Opening::Side& side, QLineEdit* g, QLineEdit* c, QLineEdit* s)
{
    g->setText(QString::number(side.gruppo));
    c->setText(QString::number(side.conto));
    s->setText(QString::number(side.sottoco));
}

// Empties the boxes of the row, its number included. The registration's number and date and the
// totals stay.
void Pco06::clearEntry()
{
    for (QLineEdit* box : {nrigaw, nrdocw, dtdocw, numpaw, annopaw, importaw, causaw, descauw, grdw, codw, sodw, desdw,
                           graw, coaw, soaw, desaw, datscaw, notew})
        box->clear();
}

int Pco06::rowCount() const
{
    return model_->rowCount();
}

// Turns a row number into the identity of the listed row, which cpnota() needs to save over it.
// The search covers the rows of the last listing, and no match means the number is free for a new
// row.
std::optional<qint64> Pco06::listedRow(qint16 nriga) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (cell(r, u"nriga"_s).toLongLong() == nriga) return cell(r, u"id"_s).toLongLong();
    return std::nullopt;
}

QVariant Pco06::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

void Pco06::vedo()
{
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, QString::fromUtf16(kColumns[i].heading));
        if (kColumns[i].twips > 0) setListColumnWidth(DBGrid1, i, kColumns[i].twips);
    }
}

// Run after every change to the rows. The boxes are zeroed first so that a failed read does not
// leave old totals on screen; sbilancio_, which esci() and closeEvent() test, is set only when
// both reads succeed.
void Pco06::caltot()
{
    totdaw->setText(u"0"_s);
    totavw->setText(u"0"_s);
    diffew->setText(u"0"_s);
    Accounting::Journal::Totals t;
    const Accounting::Journal::RowsQuery q = Accounting::Journal::registrationRows(reg_);
    if (!attempt([&] {
            model_->setQuery(*session().dati(), q.sql, q.values, 0);
            t = Accounting::Journal::registrationTotals(*session().dati(), reg_);
        }))
        return;
    vedo();
    // Points the entry line at the next free row number, so confirming adds a row unless another
    // number is typed or a row is chosen.
    nrigaw->setText(QString::number(t.nextRow));
    sbilancio_ = t.sbilancio;
    // Up to 16 rows the first is selected, beyond that the last: 5 rows select index 0, 20 rows
    // index 19. Selecting from code does not emit clicked, so the entry line is not loaded.
    if (t.rows > 0) DBGrid1->selectRow(t.rows > 16 ? t.rows - 1 : 0);
    totdaw->setText(t.dare.format(kAmount));
    totavw->setText(t.avere.format(kAmount));
    diffew->setText(t.sbilancio.format(kAmount));
}

// Returns the sub-account's description, or an empty text when a code is not a number, the read
// fails or nothing matches; callers cannot tell these apart. Only the debit side updates
// tipo_mov_, which goes with the save and with the searches of both sides, and a sub-account that
// is not found leaves it unchanged.
QString Pco06::describe(QLineEdit* g, QLineEdit* c, QLineEdit* s, bool dare)
{
    // A box that is not a number finds nothing.
    if (!Accounting::isWholeNumber(g->text(), 2) || !Accounting::isWholeNumber(c->text(), 2)
        || !Accounting::isWholeNumber(s->text(), 6))
        return QString();
    std::optional<Accounting::Journal::SubAccount> found;
    attempt([&] {
        found = Accounting::Journal::subAccount(*session().dati(), session().cod_utente, typedCode(g->text(), 64).value_or(0),
                                    typedCode(c->text(), 64).value_or(0), typedCode(s->text(), 64).value_or(0));
    });
    if (!found) return QString();
    if (dare) tipo_mov_ = found->clifo.isEmpty() ? u" "_s : found->clifo;
    return found->descrizione;
}

// Looks up again the descriptions of the codes typed. A side with an empty sub-account, or an
// empty cause, is passed over and keeps the description it shows.
void Pco06::anagr()
{
    if (!sodw->text().isEmpty()) desdw->setText(describe(grdw, codw, sodw, true));
    if (!soaw->text().isEmpty()) desaw->setText(describe(graw, coaw, soaw, false));
    if (causaw->text().isEmpty()) return;
    QString name;
    if (Accounting::isWholeNumber(causaw->text(), 4))
        attempt([&] { name = des_causale(*session().dati(), qint32(typedCode(causaw->text()).value_or(0))); });
    // Set even when nothing was found: the empty text is what the Enter handler of the cause takes
    // as an error.
    descauw->setText(name);
}

// Reads the row afresh from the database by number and identity, not from the list's cells, and
// remembers both for cancellaRiga(). Whatever was typed in the entry line is replaced.
void Pco06::chooseRow(int row)
{
    const QVariant nriga = cell(row, u"nriga"_s);
    // No valid cell means there is no such row; the line and the earlier choice stay as they are.
    if (!nriga.isValid()) return;
    chosenRow_ = qint16(nriga.toInt());
    chosenId_ = cell(row, u"id"_s).toLongLong();
    clearEntry();
    importaw->setText(u"0"_s);
    std::optional<QVariantMap> r;
    if (!attempt([&] { r = Accounting::Journal::row(*session().dati(), reg_, chosenRow_, chosenId_); })) return;
    if (r) {
        const QVariantMap& v = *r;
        nrdocw->setText(v.value(u"numdocumento"_s).toString());
        dtdocw->setText(dateText(v.value(u"datadocumento"_s)));
        annopaw->setText(numberText(v.value(u"annopa"_s)));
        numpaw->setText(v.value(u"numpa"_s).toString());
        // With this number back in its box, cpnota() finds the row in the list and saves over it
        // instead of adding one.
        nrigaw->setText(numberText(v.value(u"nriga"_s)));
        notew->setText(v.value(u"note"_s).toString());
        datscaw->setText(dateText(v.value(u"datascadenza"_s)));
        causaw->setText(numberText(v.value(u"causale"_s)));
        const Currency debit = currencyFromVariant(v.value(u"importod"_s));
        // The side follows from which amount is filled: debit 150 and credit 0 fill the debit
        // boxes with 150, debit 0 and credit 80 the credit boxes with 80. A row with both at 0
        // goes to the credit side.
        const bool isDebit = !debit.isZero();
        // Taken back as typed: the box parts no thousands.
        importaw->setText(boxText(isDebit ? debit : currencyFromVariant(v.value(u"importoa"_s)), NumberKind::Amount));
        for (auto [box, field] : {std::pair{isDebit ? grdw : graw, u"gruppo"_s}, {isDebit ? codw : coaw, u"conto"_s},
                                  {isDebit ? sodw : soaw, u"sottoco"_s}})
            box->setText(numberText(v.value(field)));
        (isDebit ? desdw : desaw)->setText(v.value(u"descrizione"_s).toString());
        // Fills the cause's name and replaces the description stored in the row with the one
        // looked up now for its sub-account.
        anagr();
    }
    Command3->setEnabled(true);
}

// Saves the entry line as a new or an existing row, then readies it for the next. The entry is
// read from the boxes once, before the loop, so a save repeated after a question carries the same
// values plus the confirmation.
void Pco06::cpnota()
{
    Accounting::Journal::Entry entry{form_->values(), tipo_mov_, handed_};
    // A row the list shows is saved again, known by its identity; any other number is a row added.
    bool typed = false;
    // An empty box, a text that is no number or one too large for 16 bits, such as 40000, leaves
    // typed false, and the line is then saved as an added row.
    const qint16 nriga = qint16(nrigaw->text().trimmed().toShort(&typed));
    if (const std::optional<qint64> listed = typed ? listedRow(nriga) : std::nullopt; listed && !isNew_) {
        entry.chosen = true;
        // This is the identity of the row, not the row number typed.
        entry.row = *listed;
    }
    std::optional<Refusal> refused;
    Accounting::Journal::Saved saved;
    // One save can raise several questions in turn. Each Yes adds the column asked about to
    // entry.confirmed and tries again; a success or a refusal that is not a question leaves the
    // loop.
    for (;;) {
        if (!attempt([&] { refused = Accounting::Journal::cpnota(*session().dati(), reg_, isNew_, entry, session().clock.today(), &saved); }))
            return;
        // A question asked by the save: answered Yes, the same line is saved again.
        if (!refused || Msg::buttons(refused->style) != Msg::YesNo) break;
        // On No nothing is saved and the focus goes to the box in question: the instalment number
        // for numpa, the amount for any other column.
        if (mostra_msg(refused->message, refused->style) != Msg::AnswerYes) {
            if (QLineEdit* box = findChild<QLineEdit*>(refused->column == u"numpa" ? u"numpaw"_s : u"importaw"_s))
                box->setFocus();
            return;
        }
        entry.confirmed.append(refused->column);
    }
    if (refused) {
        form_->refuse(*refused);
        return;
    }
    isNew_ = false;
    form_->markSaved();
    // The number is taken from the save, which may differ from the one load() proposed.
    reg_.number = saved.number;
    numerw->setText(QString::number(reg_.number));
    chosenRow_ = saved.lastRow;
    // No row counts as chosen after a save, so the delete button goes off until one is picked from
    // the list.
    chosenId_ = 0;
    // The next row of the registration needs only its amount.
    importaw->clear();
    nrigaw->clear();
    notew->clear();
    Command3->setEnabled(false);
    // Must follow the clearing above, because it writes the next row number into nrigaw. Cause,
    // sub-accounts and document data stay for the next row.
    caltot();
    ledgerChanged();
    importaw->setFocus();
}

void Pco06::ledgerChanged()
{
    // The customer ledger shows what is settled now.
    if (FormWindow* ledger = registry().find(u"sca07"_s)) ledger->reload();
}

// Deletes the row last chosen, by its number and identity. When the row is no longer found as it
// was, the user is told and the entry line is left as it stands.
void Pco06::cancellaRiga()
{
    // A registration not yet saved has no row of its own.
    if (isNew_) return;
    bool deleted = false;
    if (!attempt([&] { deleted = Accounting::Journal::deleteRow(*session().dati(), reg_, chosenRow_, chosenId_); })) return;
    if (!deleted) {
        mostra_msg(kModificatoAltrove, Msg::Critical);
        return;
    }
    importaw->setText(u"0"_s);
    for (QLineEdit* box : {grdw, codw, sodw, desdw, graw, coaw, soaw, desaw, annopaw, numpaw, nrdocw, dtdocw, notew})
        box->clear();
    form_->markSaved();
    Command3->setEnabled(false);
    // Lists the rows again before the test below, which counts them to learn whether the last one
    // has gone.
    caltot();
    // Its last row gone, the registration is gone: the next save makes a new one, numbered then.
    if (rowCount() == 0) {
        isNew_ = true;
        reg_.id = 0;
    }
    ledgerChanged();
}

// Deletes the whole registration after a question whose default is No. A new registration has
// nothing stored, so both deletion steps are skipped and the window just closes. For a stored one,
// no rows deleted means it was changed elsewhere, and the window stays open.
void Pco06::cancellaPrimaNota()
{
    if (mostra_msg(Accounting::JournalText::cancellaPrimaNota, kDeleteQuestion, Accounting::JournalText::cancellaPrimaNotaTitolo) != Msg::AnswerYes)
        return;
    int deleted = 0;
    if (!isNew_ && !attempt([&] { deleted = Accounting::Journal::deleteRegistration(*session().dati(), reg_); })) return;
    if (!isNew_ && deleted == 0) {
        mostra_msg(kModificatoAltrove, Msg::Critical);
        return;
    }
    // The journal list, if open, may still show the deleted rows, so it is read again before this
    // window closes.
    if (FormWindow* list = registry().find(u"pco05"_s)) list->reload();
    ledgerChanged();
    form_->markSaved();
    // Closing weighs the totals shown before the deletion.
    close();
}

// The balance is that of the saved rows at the last caltot(); an amount typed but not confirmed
// does not count. closeEvent() only warns, whereas this keeps the window open.
void Pco06::esci()
{
    if (!sbilancio_.isZero()) {
        mostra_msg(Accounting::JournalText::nonQuadra);
        return;
    }
    close();
}

void Pco06::stampa()
{
    if (reg_.number == 0) {
        mostra_msg(u"Attenzione! Devi prima selezionare un movimento....   "_s);
        return;
    }
    if (!registry().has(u"prt08"_s)) {
        mostra_msg(Accounting::JournalText::stampaNonDisponibile, Msg::Information);
        return;
    }
    // Only number and date are handed over, so text typed in the entry line and not saved does not
    // reach the print.
    Accounting::Journal::Opening opening;
    opening.num_pnota = reg_.number;
    opening.data_registrazione = reg_.date;
    OpenRequest r;
    r.values = opening.toValues();
    registry().open(u"prt08"_s, r);
}

// Opens the sub-account search for one side. The box pointers are captured by value, since the
// choice can come back after this method has returned. tipo_mov_ is handed for both sides, though
// it comes from the debit one.
void Pco06::cerca(bool dare)
{
    OpenRequest r;
    r.values.insert(u"tipo_mov_pnota"_s, tipo_mov_);
    QLineEdit* g = dare ? grdw : graw;
    QLineEdit* c = dare ? codw : coaw;
    QLineEdit* s = dare ? sodw : soaw;
    QLineEdit* d = dare ? desdw : desaw;
    r.handBack = HandBack(this, [=](const Choice& choice) {
        g->setText(numberText(choice.value(u"gruppo"_s)));
        c->setText(numberText(choice.value(u"conto"_s)));
        s->setText(numberText(choice.value(u"sottoco"_s)));
        d->setText(choice.text(u"descrizione"_s));
    });
    registry().open(u"pco07a"_s, r);
}

// The choice brings code and description together, so no lookup through anagr() is needed.
void Pco06::cercaCausale()
{
    OpenRequest r;
    r.handBack = HandBack(this, [this](const Choice& c) {
        causaw->setText(numberText(c.value(u"codcau"_s)));
        descauw->setText(c.text(u"dsccausale"_s));
    });
    registry().open(u"pco08"_s, r);
}

// Returning true stops the event: Return does not reach the grid's own handling, and a double
// click on a code box opens the search instead of selecting text. Other keys pressed in the grid
// pass on to it, and the remaining events go to the base class.
bool Pco06::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = DBGrid1->currentIndex();
            if (current.isValid()) chooseRow(current.row());
            return true;
        }
        return false;
    }
    const bool f3 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    if (f3 || event->type() == QEvent::MouseButtonDblClick) {
        if (watched == causaw) {
            cercaCausale();
            return true;
        }
        if (watched == grdw || watched == codw || watched == sodw) {
            cerca(true);
            return true;
        }
        if (watched == graw || watched == coaw || watched == soaw) {
            cerca(false);
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

// When all windows are closing together the warning is left out. Leaving through esci() gives no
// second message, since that path closes only with a balance of zero.
void Pco06::closeEvent(QCloseEvent* event)
{
    // Closed otherwise than by its button, an unbalanced registration is told of, and the window closes.
    if (!registry().closingAll() && !sbilancio_.isZero()) mostra_msg(Accounting::JournalText::nonQuadra);
    FormWindow::closeEvent(event);
}
