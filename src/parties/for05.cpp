/*
 * Edits one publisher over three tabs and can push its conditions into the publisher's titles. The
 * agent, distributor and VAT code live in members rather than in their combos: rowLoaded fills
 * them from the row, a choice by the user changes them, and heldValues saves them, so a code
 * missing from a list survives a save. The discounts are read from their boxes through one parser,
 * used by the save checks, the save and the title update. aggiornaTitoli saves the publisher first
 * and only then touches the titles.
 */
#include "parties/for05.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "db/query.h"
#include "parties/distributors.h"
#include "parties/publishertitles.h"
#include "session/session.h"
#include "session/settings.h"
#include "ui/entrymanners.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Two blanks in codlif stand for "No" under "Defiscalizzazione"; heldValues writes them and vat_
// starts with them.
const QString kNoVatCode = QStringLiteral("  ");

// The lists for04a, for06 and for07 hand over the code as "cod_editore", and all but for04a's
// "Nuovo" name this window directly in their configuration; these strings must stay equal on both
// sides.
MasterEditorWindow::Config editorConfig()
{
    MasterEditorWindow::Config c;
    c.name = QStringLiteral("for05");
    c.caption = QStringLiteral("Gestione Editori");
    c.table = Parties::kEditori;
    c.codeValue = QStringLiteral("cod_editore");
    c.nameBox = QStringLiteral("dscediw");
    c.nameLabel = QStringLiteral("Editore");
    c.nameLength = 30;
    c.nameMissing = QStringLiteral("La descrizione dell' Editore non puo essere blanks....");
    c.deleteQuestion = QStringLiteral("Sei sicuro di voler cancellare questo Editore ...");
    c.refusedMessage = QStringLiteral("Questo EDitore non può essere eliminato perchè ha dei movimenti in scadenze ...");
    c.elimina = RecordButton{QStringLiteral("Elimina"), QStringLiteral("Elimina Fornitore")};
    return c;
}

QRadioButton* option(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QComboBox* combo(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A discount box: a percentage typed the Italian way, up to 9 characters.
QLineEdit* discountBox(const char* name, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaxLength(9);
    b->setAlignment(Qt::AlignCenter);
    // Up to four digits, then a comma with up to four decimals: the longest text, "1234,5678", is
    // exactly the 9 characters allowed. The pattern also accepts an empty box and "12,", which
    // discountRead has to cope with. The box is the validator's parent and deletes it.
    b->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}(,\\d{0,4})?")), b));
    EntryManners::setDecimal(b);
    b->setStyleSheet(QStringLiteral("QLineEdit { background-color: #d3d3d3; } QLineEdit:focus { background-color: #ffff00; }"));
    return b;
}

// A null discount leaves the box empty, so it stays distinct on screen from a stored 0, which
// shows with two decimals.
QString discountText(const QVariant& v)
{
    return v.isNull() ? QString() : formatNumber(v.toDouble(), u"#0.00");
}

const QString kScontoNonValido = QStringLiteral("Sono stati immessi dati numerici non validi !!!");

// The box's discount; an empty box, or one left at its comma, is none.
std::optional<Currency> discountRead(const QLineEdit* box)
{
    // "12," is read as "12". An empty result of the function means that the text is not an
    // acceptable discount, which differs from a discount of zero.
    QString text = box->text().trimmed();
    if (text.endsWith(u',')) text.chop(1);
    return readNumber(text, {NumberKind::Discount, true});
}

// Text that cannot be read counts as 0 here, without a message. The refusal is left to the save
// checks, which call discountRead directly, so use this only where those checks have run or 0 will
// do.
double discountValue(const QLineEdit* box)
{
    const auto c = discountRead(box);
    return c ? c->toDouble() : 0.0;
}

QGroupBox* frame(const QString& caption, QWidget* parent)
{
    return new QGroupBox(caption, parent);
}

// A button group is exclusive by default, so ticking one button clears the other. The group
// belongs to the frame and goes with it.
void pair(QGroupBox* box, QRadioButton* yes, QRadioButton* no)
{
    auto* group = new QButtonGroup(box);
    group->addButton(yes);
    group->addButton(no);
}

} // namespace

// The base gets "cogrup" for the counter account's group, since cogru is the customer discount
// switch in this table. The boxes are created under body() and move to their tab page when a
// layout there takes them in.
For05::For05(Session& session, WindowRegistry& registry)
    : SupplierEditor(session, registry, editorConfig(), QStringLiteral("cogrup")), vat_(kNoVatCode)
{
    QWidget* p = body();
    DBCombo1 = combo("DBCombo1", p);
    DBCombo3 = combo("DBCombo3", p);
    DBCombo4 = combo("DBCombo4", p);
    sco1w = discountBox("sco1w", p);
    scovenw = discountBox("scovenw", p);
    // setStyleSheet replaces the whole sheet, so the red is appended to the existing text to keep
    // the grey and yellow backgrounds.
    scovenw->setStyleSheet(scovenw->styleSheet() + QStringLiteral(" QLineEdit { color: red; }"));
    fisi = option("fisi", QStringLiteral("Si"), p);
    fino = option("fino", QStringLiteral("No"), p);
    scosi = option("scosi", QStringLiteral("Si"), p);
    scono = option("scono", QStringLiteral("No"), p);
    desdw->setStyleSheet(QStringLiteral("QLineEdit { color: darkblue; }"));

    addCheck(nameCheck());
    addCheck(paymentCheck());
    // A discount is a percentage from 0 to 100: the box's pattern lets 150 through.
    for (QLineEdit* b : {sco1w, scovenw})
        addCheck(RecordCheck{b, [b] { return !discountRead(b); }, kScontoNonValido, Msg::Information});

    // Without a database the three lists stay empty and the window is still built. The reading
    // runs inside attempt, so an error there does not escape from the constructor.
    if (session.dati()) {
        attempt([&] {
            Database& db = *session.dati();
            const MasterTable& distributors = Parties::kDistributori;
            fillChoices(DBCombo1, masterList(db, QStringLiteral("agentif"), QStringLiteral("codage"), QStringLiteral("dscagente")));
            fillChoices(DBCombo3, masterList(db, distributors.table, distributors.keyField, distributors.nameField));
            // VAT codes are kept as text in the item data because codlif is text, and rowLoaded
            // looks the code up by that text. The agent and distributor codes are numbers instead.
            Query q = run(db, QStringLiteral("SELECT codali, dscaliquo FROM aliquote ORDER BY dscaliquo, codali"));
            while (q.next()) DBCombo4->addItem(q.text(QStringLiteral("dscaliquo")), q.text(QStringLiteral("codali")));
            // Qt selects the first item added to an empty combo; without this line a VAT code
            // would look chosen when none is.
            DBCombo4->setCurrentIndex(-1);
        }, Msg::Critical);
    }
    // activated fires only on a choice by the user, not on setCurrentIndex. rowLoaded can
    // therefore clear or move the combos without overwriting the members.
    connect(DBCombo1, &QComboBox::activated, this, [this](int i) { agent_ = DBCombo1->itemData(i).toInt(); });
    connect(DBCombo3, &QComboBox::activated, this, [this](int i) {
        distributor_ = DBCombo3->itemData(i).toInt();
        distributorName_ = DBCombo3->itemText(i);
    });
    connect(DBCombo4, &QComboBox::activated, this, [this](int i) { vat_ = DBCombo4->itemData(i).toString(); });

    SSTab1 = new QTabWidget(p);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    (new QVBoxLayout(p))->addWidget(SSTab1);

    // Created without a parent: addTab hands each page to the tab widget, which then owns it.
    auto* general = new QWidget;
    auto* g = new QGridLayout(general);
    place(g, 0, 0, QStringLiteral("Cod. Fiscale...."), codfiw);
    place(g, 0, 2, QStringLiteral("Partita IVA"), pivaw);
    place(g, 1, 0, QStringLiteral("Indirizzo.............."), indirw, 3);
    place(g, 2, 0, QStringLiteral("C.A.P....................."), capw);
    place(g, 2, 2, QStringLiteral("Città"), cittaw);
    place(g, 3, 0, QStringLiteral("Prov."), provw);
    place(g, 3, 2, QStringLiteral("e-mail............"), naziow);
    place(g, 4, 0, QStringLiteral("Agente"), DBCombo1, 3);
    auto* phones = frame(QStringLiteral("Telefoni:"), general);
    auto* pg = new QGridLayout(phones);
    place(pg, 0, 0, QStringLiteral("1° Numero"), tel1w);
    place(pg, 1, 0, QStringLiteral("2° Numero"), tel2w);
    place(pg, 2, 0, QStringLiteral("TeleFax"), faxw);
    auto* bank = frame(QStringLiteral("Banca:"), general);
    auto* bg = new QGridLayout(bank);
    place(bg, 0, 0, QStringLiteral("Nome"), bancaw, 5);
    place(bg, 1, 0, QStringLiteral("ABI:"), abiww);
    place(bg, 1, 2, QStringLiteral("CAB:"), cabww);
    place(bg, 1, 4, QStringLiteral("C/C:"), ccw);
    g->addWidget(phones, 5, 0, 1, 2);
    g->addWidget(bank, 5, 2, 1, 2);
    place(g, 6, 0, QStringLiteral("Distributore"), DBCombo3, 3);
    place(g, 7, 0, QStringLiteral("Note"), notew, 3);
    SSTab1->addTab(general, QStringLiteral("Dati Generali"));

    auto* conditions = new QWidget;
    auto* c = new QGridLayout(conditions);
    auto* discounts = frame(QStringLiteral("Sconti anagrafica"), conditions);
    place(new QGridLayout(discounts), 0, 0, QStringLiteral("Sconto fisso rifornimento.................."), sco1w);
    auto* payments = frame(QStringLiteral("Pagamenti"), conditions);
    place(new QGridLayout(payments), 0, 0, QStringLiteral("Tipo pagamento rifornimento"), DBCombo2);
    auto* vat = frame(QStringLiteral("Defiscalizzazione"), conditions);
    auto* vg = new QGridLayout(vat);
    vg->addWidget(fisi, 0, 0);
    vg->addWidget(fino, 0, 1);
    place(vg, 1, 0, QStringLiteral("Codice Iva"), DBCombo4);
    pair(vat, fisi, fino);
    auto* sale = frame(QStringLiteral("Condizioni di Vendita"), conditions);
    place(new QGridLayout(sale), 0, 0, QStringLiteral("Sconto fisso Vendita"), scovenw);
    auto* customer = frame(QStringLiteral("Applica sconto cliente su vendite"), conditions);
    auto* cg = new QHBoxLayout(customer);
    cg->addWidget(scosi);
    cg->addWidget(scono);
    pair(customer, scosi, scono);
    c->addWidget(discounts, 0, 0);
    c->addWidget(payments, 1, 0);
    c->addWidget(vat, 2, 0);
    c->addWidget(sale, 0, 1);
    c->addWidget(customer, 1, 1);
    // The empty row 3 takes the spare height and keeps the frames together at the top.
    c->setRowStretch(3, 1);
    SSTab1->addTab(conditions, QStringLiteral("Condizioni"));

    auto* other = new QWidget;
    auto* o = new QGridLayout(other);
    o->addWidget(new QLabel(QStringLiteral("Contropartita"), other), 0, 0);
    o->addWidget(grdw, 0, 1);
    o->addWidget(codw, 0, 2);
    o->addWidget(sodw, 0, 3);
    o->addWidget(desdw, 0, 4);
    o->setColumnStretch(4, 1);
    o->setRowStretch(1, 1);
    SSTab1->addTab(other, QStringLiteral("Altri dati"));

    Command2 = addButton(QStringLiteral("Command2"),
                         RecordButton{QString(), QStringLiteral("Aggiorna sconti e Dsitributore  su tutti i Testi dell'Editore")},
                         Command4);
    Command2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(Command2, &QPushButton::clicked, this, &For05::aggiornaTitoli);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar counts to about 1000, and the extra 100 leave room for steps that were rounded up;
    // aggiornaTitoli relies on the same limit.
    ProgressBar1->setRange(0, 1100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    nameRow_->addWidget(ProgressBar1, 1, 0, 1, 4);

    // The chain crosses the tabs: DBCombo2 sits under "Condizioni" and grdw, codw and sodw under
    // "Altri dati", while nameBox stands outside them. Moving a box to another tab does not change
    // its place here.
    setEntryChain({nameBox, codfiw, pivaw, indirw, capw, cittaw, provw, naziow, DBCombo2, tel1w, tel2w, faxw, bancaw,
                   abiww, cabww, ccw, notew, grdw, codw, sodw});
    resize(760, 520);
}

// Members and combos go back to "nothing chosen" first, so that a new publisher does not keep the
// previous one's agent, distributor or VAT code.
void For05::rowLoaded(const std::optional<QVariantMap>& row)
{
    agent_ = 0;
    distributor_ = 0;
    distributorName_.clear();
    vat_ = kNoVatCode;
    DBCombo1->setCurrentIndex(-1);
    DBCombo3->setCurrentIndex(-1);
    DBCombo3->setPlaceholderText(QString());
    DBCombo4->setCurrentIndex(-1);
    if (row) {
        const QVariant cogru = row->value(QStringLiteral("cogru"));
        // 1 ticks "Si" and any other number "No"; a null leaves the pair as it stands.
        if (!cogru.isNull()) (cogru.toInt() == 1 ? scosi : scono)->setChecked(true);
        sco1w->setText(discountText(row->value(QStringLiteral("sconto"))));
        scovenw->setText(discountText(row->value(QStringLiteral("scoven"))));
        // "No" is the starting point, and only a codlif that begins with a number other than 0
        // turns it into "Si". vat_ takes the code before the combo is searched, so a code no
        // longer in the list shows nothing but is still saved.
        fino->setChecked(true);
        const QString codlif = row->value(QStringLiteral("codlif")).toString();
        if (leadingNumber(codlif) != 0) {
            vat_ = codlif;
            fisi->setChecked(true);
            DBCombo4->setCurrentIndex(DBCombo4->findData(codlif));
        }
        distributor_ = row->value(QStringLiteral("coddistrib")).toInt();
        distributorName_ = row->value(QStringLiteral("dscdistrib")).toString();
        DBCombo3->setCurrentIndex(DBCombo3->findData(qlonglong(distributor_)));
        // A distributor no longer listed still shows its name.
        if (DBCombo3->currentIndex() < 0) DBCombo3->setPlaceholderText(distributorName_);
        // As with the distributor, the number is kept even when the combo has no such agent; only
        // the display stays blank.
        agent_ = row->value(QStringLiteral("agefor")).toInt();
        DBCombo1->setCurrentIndex(DBCombo1->findData(qlonglong(agent_)));
    }
    SupplierEditor::rowLoaded(row);
}

// The state depends on Check1 alone: "Sospeso" gives "S" even with "Attivo" ticked, and with
// neither box ticked "A" is written. This differs from the distributor editor. Ticking "No" saves
// the blank VAT code but leaves vat_ as it was, so going back to "Si" before saving brings the
// same code back.
QVariantMap For05::heldValues() const
{
    return {{QStringLiteral("stato"), Check1->isChecked() ? QStringLiteral("S") : QStringLiteral("A")},
            {QStringLiteral("codlif"), fino->isChecked() ? kNoVatCode : vat_},
            {QStringLiteral("agefor"), agent_},
            {QStringLiteral("coddistrib"), distributor_},
            {QStringLiteral("dscdistrib"), distributorName_},
            {QStringLiteral("sconto"), discountValue(sco1w)},
            {QStringLiteral("scoven"), discountValue(scovenw)},
            // The switch the counter sale reads; the counter account's group has a column of its own.
            {QStringLiteral("cogru"), scosi->isChecked() ? 1 : 0}};
}

// The number is cleared along with the combo, because heldValues saves agent_ and does not look at
// the combo.
void For05::azzera()
{
    azzeraContatti();
    agent_ = 0;
    DBCombo1->setCurrentIndex(-1);
}

// Works in a fixed order: confirmation, name, discounts, save, titles. Up to the save, each step
// can end the run with no title changed.
void For05::aggiornaTitoli()
{
    // DefaultButton2 puts the default on the second button, so pressing Enter by habit does not
    // start the rewrite.
    if (mostra_msg(QStringLiteral("Sei sicuro di voler aggiornare sconti e distributori di questo editore ..."),
                   Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes)
        return;
    // Titles without a publisher are no publisher's titles.
    const QString editore = nameBox->text();
    // Trimming serves the test only; the update gets the name as it stands in the box.
    if (editore.trimmed().isEmpty()) {
        mostra_msg(QStringLiteral("ATTENZIONE !!! Inserire il nome dell'Editore: senza nome non si aggiornano i Testi."),
                   Msg::Critical);
        nameBox->setFocus();
        return;
    }
    // An empty box becomes a visible 0, so the user sees the discount that the titles are about to
    // receive.
    for (QLineEdit* b : {sco1w, scovenw})
        if (b->text().isEmpty()) b->setText(QStringLiteral("0"));
    // If the save does not go through, the run stops here, so the titles do not get conditions
    // that the publisher's own row lacks.
    if (!scrivi()) return;

    // The distributor comes from the members, so one that is missing from the combo still reaches
    // the titles with its name.
    Parties::CondizioniEditore c;
    c.editore = editore;
    c.sco1 = discountValue(sco1w);
    c.scoven = Currency::fromDouble(discountValue(scovenw));
    c.coddistrib = distributor_;
    c.dscdistrib = distributorName_;
    c.arrotonda = session().settings.flag_arrot_prezzi == 1;
    // The bar runs to 1000 over the titles and starts again past 1100.
    Currency step, position;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    int titoli = 0;
    const bool done = attempt([&] {
        // The bar goes before any message of the run's end.
        const auto hideBar = qScopeGuard([this] { ProgressBar1->hide(); });
        titoli = Parties::aggiornaTitoliEditore(*session().dati(), c, [&](int, int total) {
            // The total is known only inside the callback, so the step is worked out on the first
            // call. With 250 titles it is 4 and the bar ends at 1000. With 600 it is about 1.67,
            // which rounds to 2 each time; the bar would reach 1200, so after 1100 it starts again
            // from 0.
            if (step.isZero()) step = Currency::fromWhole(1000).mulDiv(1, total);
            position = (position + step).rounded(0);
            if (position > Currency::fromWhole(1100)) position = Currency();
            ProgressBar1->setValue(int(position.units() / Currency::Scale));
        });
    }, Msg::Critical);
    // With no titles, or after an error, the editor stays open; the publisher itself has already
    // been saved by then.
    if (done && titoli > 0) close();
}
