/*
 * Puts rows of the chart on screen for editing and hands what was typed to Accounting::Chart,
 * which does the checks and the storing. Both windows follow the same path: prepare() turns the
 * request into a key, load() fills the boxes unless that key is the one already loaded, and
 * salva() builds an entry and acts on its outcome. The group and account in force live in gruppo_
 * and conto_, not in the list texts, so load() and the choose methods must keep them current for
 * salva().
 */
#include "accounting/chartedit.h"

#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Accounting::Chart::Level;

namespace {

// A value absent from the request reads as 0, so a request with none gives the key 0/0/0, a new
// row. Group and account are narrowed to 16 bits and the sub-account to 32, so the values handed
// must fit.
Accounting::Chart::Key handedKey(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    return Accounting::Chart::Key{qint16(v.value(u"gruppo"_s).toInt()), qint16(v.value(u"conto"_s).toInt()),
                      qint32(v.value(u"sottoco"_s).toLongLong())};
}

// An empty `a` matches nothing, not even 0/0/0, so the first request for a new row still goes
// through load().
bool sameKey(const std::optional<Accounting::Chart::Key>& a, const Accounting::Chart::Key& b)
{
    return a && a->gruppo == b.gruppo && a->conto == b.conto && a->sottoco == b.sottoco;
}

// Going through a whole number gives plain digits whatever type the column came back as, and "0"
// for a null.
QString number(const QVariant& v)
{
    return QString::number(v.toLongLong());
}

// The company row and the two buttons every editor has.
QLabel* companyRow(FormWindow* w, QGridLayout* grid)
{
    QLabel* name = Form::label(w, u"Label4"_s, w->session().des_utente.trimmed());
    // The company takes grid row 0, with the name across columns 1 to 3; callers place their own
    // boxes from row 1 down.
    grid->addWidget(Form::label(w, u"Label5"_s, u"Società"_s), 0, 0);
    grid->addWidget(name, 0, 1, 1, 3);
    return name;
}

QPushButton* saveButton(QWidget* w)
{
    return Form::button(w, u"Command4"_s, u"Conferma"_s, u"Aggiorna dati utente"_s);
}

QPushButton* exitButton(QWidget* w)
{
    return Form::button(w, u"Command6"_s, u"Uscita"_s, u"Uscita programma"_s);
}

} // namespace

// --- Sub-account ------------------------------------------------------------------

Pco01::Pco01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"pco01"_s)
{
    setWindowTitle(u"Piano dei Conti"_s);
    form_ = new RecordForm(this, u"pconti"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s, true);
    gruppow = Form::shownBox(this, u"gruppow"_s);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s, true);
    contow = Form::shownBox(this, u"contow"_s);
    codicew = Form::lineBox(this, u"codicew"_s, 6);
    descriw = Form::lineBox(this, u"descriw"_s, 45);
    tipow = Form::lineBox(this, u"tipow"_s, 1);
    Command4 = saveButton(this);
    Command6 = exitButton(this);

    auto* g = new QGridLayout;
    Label4 = companyRow(this, g);
    Form::place(g, 1, 0, u"Gruppo"_s, DBCombo1, 2);
    g->addWidget(gruppow, 1, 3);
    Form::place(g, 2, 0, u"Conto"_s, DBCombo2, 2);
    g->addWidget(contow, 2, 3);
    Form::place(g, 3, 0, u"Sottoconto"_s, codicew);
    Form::place(g, 4, 0, u"Descrizione"_s, descriw, 3);
    Form::place(g, 5, 0, u"Tipo"_s, tipow);
    g->addWidget(Form::label(this, u"Label6"_s, u"P=Patrimoniali,C=Costi,R=Ricavi,D=D'ordine"_s), 5, 2, 1, 2);
    g->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(Form::buttonRow({Command4, Command6}));

    // Refusals land on the box of their column.
    form_->addBox(u"sottoco"_s, codicew);
    form_->addBox(u"descrizione"_s, descriw);
    form_->addBox(u"tipo"_s, tipow);
    // Only the three typed boxes are watched. The two lists are registered below just so that a
    // refusal on "gruppo" or "conto" finds its box.
    for (QWidget* box : {static_cast<QWidget*>(codicew), static_cast<QWidget*>(descriw), static_cast<QWidget*>(tipow)})
        form_->watch(box);
    form_->addBox(u"gruppo"_s, DBCombo1);
    form_->addBox(u"conto"_s, DBCombo2);
    form_->setEntryChain({codicew, descriw, tipow, Command4});

    // QComboBox emits activated only for a choice made by the user, so the refilling and
    // setEditText() in load() do not run these slots and cannot disturb gruppo_, conto_ or the
    // code.
    connect(DBCombo1, &QComboBox::activated, this, &Pco01::chooseGroup);
    connect(DBCombo2, &QComboBox::activated, this, &Pco01::chooseAccount);
    // The box takes one character, so comparing the whole text is enough. setText() does not emit
    // textEdited, so the change to upper case does not call this again. Other letters stay as
    // typed and are left to the check at saving.
    connect(tipow, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t == u"c" || t == u"p" || t == u"r" || t == u"d") tipow->setText(t.toUpper());
    });
    connect(Command4, &QPushButton::clicked, this, &Pco01::salva);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
}

void Pco01::prepare(const OpenRequest& request)
{
    if (!session().dati()) return;
    const Accounting::Chart::Key key = handedKey(request);
    // Asking again for the row already loaded keeps what is on screen, typed text included.
    if (sameKey(loaded_, key)) return;
    load(key);
}

// Starts from an empty form and no chosen pair, then fills it by key. The returns inside the
// lambda leave only the lambda, so markSaved() still runs for a new row or one not found.
void Pco01::load(const Accounting::Chart::Key& key)
{
    loaded_ = key;
    gruppo_ = 0;
    conto_ = 0;
    for (QLineEdit* box : {gruppow, contow, codicew, descriw, tipow}) box->clear();
    attempt([&] {
        Database& db = *session().dati();
        Form::fillChoices(DBCombo1, Accounting::Chart::groups(db, session().cod_utente));
        Form::fillChoices(DBCombo2, Accounting::Chart::accounts(db, session().cod_utente));
        // Filling a combo box can leave its first entry showing; the text is emptied so that no
        // group or account seems chosen while gruppo_ and conto_ are 0.
        DBCombo1->setEditText(QString());
        DBCombo2->setEditText(QString());
        if (key.gruppo == 0 || key.conto == 0) return;   // a new sub-account
        const std::optional<QVariantMap> row = Accounting::Chart::row(db, session().cod_utente, Level::SubAccount, key);
        if (!row) {
            codicew->setText(u"0"_s);
            return;
        }
        // The pair is taken over only once the row is found; otherwise both stay 0 and the code
        // shows 0.
        gruppo_ = key.gruppo;
        conto_ = key.conto;
        // The descriptions come from the sub-account's own row, not from the group and account
        // rows.
        DBCombo1->setEditText(row->value(u"desgru"_s).toString());
        DBCombo2->setEditText(row->value(u"descon"_s).toString());
        descriw->setText(row->value(u"descrizione"_s).toString());
        tipow->setText(row->value(u"tipo"_s).toString());
        codicew->setText(number(row->value(u"sottoco"_s)));
    });
    form_->markSaved();
}

void Pco01::chooseGroup(int index)
{
    if (index < 0) return;
    gruppo_ = qint16(DBCombo1->itemData(index).toInt());
    gruppow->setText(QString::number(gruppo_));
}

// The number is looked up with gruppo_ as it stands, so the group has to be chosen first. With 41
// as the highest sub-account of the pair the code becomes 42; with none it becomes 1.
void Pco01::chooseAccount(int index)
{
    if (index < 0) return;
    conto_ = qint16(DBCombo2->itemData(index).toInt());
    contow->setText(QString::number(conto_));
    // The next sub-account of the pair, customers' and suppliers' counted too.
    attempt([&] { codicew->setText(QString::number(Accounting::Chart::nextSubAccount(*session().dati(), session().cod_utente, gruppo_, conto_))); });
}

// Sends the boxes with the chosen pair and follows one of three ways: a failed attempt changes
// nothing more on screen, a refusal goes to its box with the typed text kept, and a stored row
// prepares the form for the next one.
void Pco01::salva()
{
    // An empty box reaches the check as the number zero instead of as text that is no number.
    if (codicew->text().isEmpty()) codicew->setText(u"0"_s);
    const Accounting::Chart::SubAccountEntry entry{gruppo_, conto_, codicew->text(), descriw->text(), tipow->text(),
                                       DBCombo1->currentText(), DBCombo2->currentText()};
    std::optional<Refusal> refused;
    qint32 saved = 0;
    if (!attempt([&] { refused = Accounting::Chart::saveSubAccount(*session().dati(), session().cod_utente, entry, &saved); })) return;
    if (refused) {
        form_->refuse(*refused);
        return;
    }
    // Ready for the next sub-account of the same pair.
    descriw->clear();
    tipow->clear();
    // Counted from the number just stored, without a lookup: after storing 42 the box shows 43.
    codicew->setText(QString::number(saved + 1));
    loaded_ = Accounting::Chart::Key{gruppo_, conto_, saved};
    // Comes after the boxes are changed, so that the emptied form, not the saved text, counts as
    // the saved state.
    form_->markSaved();
}

// --- Account and group ----------------------------------------------------------------

ChartNodeEditor::ChartNodeEditor(Session& session, WindowRegistry& registry, Level level)
    : FormWindow(session, registry, level == Level::Group ? u"pco01g"_s : u"pco01c"_s), level_(level)
{
    setWindowTitle(u"Piano dei Conti"_s);
    codicew = Form::lineBox(this, u"codicew"_s, 2);
    descriw = Form::lineBox(this, u"descriw"_s, 45);
    Command4 = saveButton(this);
    Command6 = exitButton(this);
    auto* g = new QGridLayout;
    Label4 = companyRow(this, g);
    int row = 1;
    // Only the account editor has the group list; in the group editor DBCombo1 stays null, and
    // load() relies on that. `row` moves the boxes below it: the code is on row 2 for an account
    // and row 1 for a group.
    if (level_ == Level::Account) {
        DBCombo1 = Form::comboBox(this, u"DBCombo1"_s, true);
        Form::place(g, row++, 0, u"Gruppo"_s, DBCombo1, 3);
        connect(DBCombo1, &QComboBox::activated, this, &ChartNodeEditor::chooseGroup);
    }
    Form::place(g, row++, 0, level_ == Level::Group ? u"Gruppo"_s : u"Conto"_s, codicew);
    Form::place(g, row, 0, u"Descrizione"_s, descriw, 3);
    g->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(Form::buttonRow({Command4, Command6}));
    connect(Command4, &QPushButton::clicked, this, &ChartNodeEditor::salva);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    watchChanges({codicew, descriw});
}

QString ChartNodeEditor::listName() const
{
    return level_ == Level::Group ? u"pco02g"_s : u"pco02c"_s;
}

void ChartNodeEditor::prepare(const OpenRequest& request)
{
    if (!session().dati()) return;
    Accounting::Chart::Key key = handedKey(request);
    // The parts below this level are zeroed, as they are in the stored rows. A request carrying
    // 3/5/12 becomes 3/5/0 for an account and 3/0/0 for a group, so both the comparison and the
    // lookup use the right key.
    key.sottoco = 0;
    if (level_ == Level::Group) key.conto = 0;
    if (sameKey(loaded_, key)) return;
    load(key);
}

void ChartNodeEditor::load(const Accounting::Chart::Key& key)
{
    loaded_ = key;
    // The handed group is kept even when no row is found, so a new account can start within it,
    // its description shown in the list.
    gruppo_ = key.gruppo;
    codicew->setText(u"0"_s);
    descriw->clear();
    attempt([&] {
        Database& db = *session().dati();
        if (const auto row = Accounting::Chart::row(db, session().cod_utente, level_, key)) {
            codicew->setText(number(row->value(level_ == Level::Group ? u"gruppo"_s : u"conto"_s)));
            descriw->setText(row->value(u"descrizione"_s).toString());
            gruppo_ = qint16(row->value(u"gruppo"_s).toInt());
        }
        // The group editor is done here; this leaves the lambda, and changesSaved() below still
        // runs.
        if (!DBCombo1) return;
        Form::fillChoices(DBCombo1, Accounting::Chart::groups(db, session().cod_utente));
        const auto group = Accounting::Chart::row(db, session().cod_utente, Level::Group, Accounting::Chart::Key{gruppo_, 0, 0});
        DBCombo1->setEditText(group ? group->value(u"descrizione"_s).toString() : QString());
    });
    changesSaved();
}

// Needs DBCombo1, so it serves the account editor alone. If the group's highest account is 7, the
// code becomes 8.
void ChartNodeEditor::chooseGroup(int index)
{
    if (index < 0) return;
    gruppo_ = qint16(DBCombo1->itemData(index).toInt());
    attempt([&] { codicew->setText(QString::number(Accounting::Chart::nextAccount(*session().dati(), session().cod_utente, gruppo_))); });
}

// Empties the typed boxes but leaves gruppo_ and the group list, so another account can be entered
// under the same group.
void ChartNodeEditor::azzera()
{
    codicew->clear();
    descriw->clear();
    changesSaved();   // saved, or dropped after a refusal
}

// Saves in two passes: the first never overwrites and only reports a row that is there, the second
// runs after a Yes. Both send the same entry, taken before the question is shown.
void ChartNodeEditor::salva()
{
    const Accounting::Chart::NodeEntry entry{level_, gruppo_, codicew->text(), descriw->text()};
    Database& db = *session().dati();
    Accounting::Chart::NodeSave done;
    if (!attempt([&] { done = Accounting::Chart::saveNode(db, session().cod_utente, entry, false); })) return;
    if (done.refusal) {
        showRefusal(*done.refusal);
        azzera();
        return;
    }
    if (done.exists) {
        const QString question = level_ == Level::Group ? Accounting::ChartText::gruppoEsiste : Accounting::ChartText::contoEsiste;
        // No is the default button, so pressing Enter at the question does not overwrite the row.
        if (mostra_msg(question, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) {
            azzera();
            return;
        }
        if (!attempt([&] { done = Accounting::Chart::saveNode(db, session().cod_utente, entry, true); })) return;
    }
    // A group's number is read from the typed code while saving, so it is known only from the key
    // returned; an account's group was already in gruppo_.
    if (level_ == Level::Group) gruppo_ = done.key.gruppo;
    loaded_ = done.key;
    // The list may not be open, in which case there is nothing to read again.
    if (FormWindow* list = registry().find(listName())) list->reload();
    azzera();
}

void ChartNodeEditor::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // When all windows are being closed the list must not be opened, or it would appear in the
    // middle of the shutdown.
    if (!registry().closingAll()) registry().open(listName());
}
