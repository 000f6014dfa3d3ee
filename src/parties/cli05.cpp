/*
 * Edits one customer in either of two variants, the standard one and the "Editoria" one, which
 * lacks some boxes and lists. prepare() clears the form, fills the lists and loads a code;
 * readRow() and rowLoaded() then bring the row into the boxes and into work_. Text boxes and the
 * document type are bound as record fields, whereas check boxes and lists write their values to
 * work_ when the user clicks them. creo() joins the two halves, has them checked and saved, and
 * handBack() passes the stored customer to the window that asked for it.
 */
#include "parties/cli05.h"

#include "core/fixedtext.h"
#include "core/messages.h"
#include "parties/customerarchive.h"
#include "parties/schema.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kLightGreen = u"background-color: rgb(128, 255, 128);"_s;
const QString kNonTrovato = u"ATTENZIONE !!!. Codice Cliente non trovato !!!"_s;
const QString kContanti = u"Contanti"_s;

// Widths of the history grids' columns, in twips (1/1440 inch).
const QList<int> kHistoryTwips{600, 800, 1200, 1200, 1100, 700, 1000};

// Both variants edit the same clienti table under the same code; they differ in name, caption and
// the delete button.
MasterEditorWindow::Config editorConfig(Parties::CustomerEditor editor)
{
    const bool standard = editor == Parties::CustomerEditor::Standard;
    MasterEditorWindow::Config c;
    c.name = standard ? u"cli05"_s : u"cli05b"_s;
    c.caption = standard ? u"Gestione Clienti"_s : u"Editoria-Gestione Clienti"_s;
    c.table = {u"clienti"_s, u"codcliente"_s, u"dsccliente"_s};
    c.codeValue = u"cod_cliente"_s;
    c.keyBox = u"Codicew"_s;
    c.keyLabel = u"Codice "_s;
    c.nameBox = u"desclw"_s;
    c.nameLabel = u"Descrizione"_s;
    // The same 45 characters are used where the name is passed on to the sites window.
    c.nameLength = 45;
    c.deleteQuestion = u"Sei sicuro di voler cancellare questo Cliente ..."_s;
    c.refusedMessage = u"Questo Cliente non può essere eliminato  ..."_s;
    // The generic customer is the row to be kept; rowLoaded() also locks its name.
    c.keptRows = {Parties::genericCustomer};
    c.closeAfterDelete = true;
    c.listWindow = u"cli03"_s;
    c.conferma = {QString(), u"Aggiorna dati Cliente"_s};
    // Where the text is empty, the constructor gives the button a trash icon instead.
    c.elimina = {standard ? u"Elimina"_s : QString(), u"Elimina Cliente"_s};
    c.uscita = {QString(), u"Uscita Programma"_s};
    return c;
}

} // namespace

// Builds the pages first, then binds the boxes to their columns, and last sets the Enter chains
// and signals. The later steps look at the widgets already made, so a new box must be created
// before them.
Cli05::Cli05(Session& session, WindowRegistry& registry, Parties::CustomerEditor editor)
    : MasterEditorWindow(session, registry, editorConfig(editor)), editor_(editor)
{
    const bool standard = editor_ == Parties::CustomerEditor::Standard;
    Codicew = keyBox;
    desclw = nameBox;
    // The code takes the cursor on the way to the name, though it is not typed into.
    Codicew->setFocusPolicy(Qt::StrongFocus);
    QFont bold = Codicew->font();
    bold.setBold(true);
    Codicew->setFont(bold);
    descli2w = Form::lineBox(this, u"descli2w"_s, 45);
    nameRow_->addWidget(descli2w, 1, 3);

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(u"SSTab1"_s);
    auto* generali = new QWidget;
    auto* altri = new QWidget;
    auto* movimenti = new QWidget;
    // The order of the pages counts: prepare() selects them by index, 1 for the standard editor
    // and 0 for the other.
    SSTab1->addTab(generali, u"Dati Generali"_s);
    SSTab1->addTab(altri, u"Altri Dati"_s);
    SSTab1->addTab(movimenti, standard ? u"Movimenti"_s : u"Prenotazioni"_s);
    auto* page = new QVBoxLayout(body());
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(SSTab1);

    // "Dati Generali".
    codfiw = Form::lineBox(generali, u"codfiw"_s, 16);
    // A foreign number whole, as the column holds it.
    pivaw = Form::lineBox(generali, u"pivaw"_s, Parties::kPivaWidth);
    indirw = Form::lineBox(generali, u"indirw"_s, 45);
    capw = Form::lineBox(generali, u"capw"_s, 5);
    cittaw = Form::lineBox(generali, u"cittaw"_s, 20);
    provw = Form::lineBox(generali, u"provw"_s, 2);
    naziow = Form::lineBox(generali, u"naziow"_s, 35);
    // Boxes the editors do not limit hold what their columns can.
    tel1w = Form::lineBox(generali, u"tel1w"_s);
    tel2w = Form::lineBox(generali, u"tel2w"_s);
    faxw = Form::lineBox(generali, u"faxw"_s);
    bancaw = Form::lineBox(generali, u"bancaw"_s);
    abiww = Form::lineBox(generali, u"abiww"_s);
    cabww = Form::lineBox(generali, u"cabww"_s);
    ccw = Form::lineBox(generali, u"ccw"_s);
    Ibanw = Form::lineBox(generali, u"Ibanw"_s, 50);
    codcontaw = Form::lineBox(generali, u"codcontaw"_s, 5);
    Check2 = Form::checkBox(generali, u"Check2"_s, u"Attivo"_s);
    Check1 = Form::checkBox(generali, u"Check1"_s, u"Sospeso"_s);
    for (QLineEdit* b : {pivaw, capw, codcontaw}) b->setAlignment(Qt::AlignCenter);

    auto* g = new QGridLayout(generali);
    Form::place(g, 0, 0, u"Codice F."_s, codfiw);
    Form::place(g, 0, 2, u"Partita IVA"_s, pivaw);
    Form::place(g, 1, 0, u"Indirizzo"_s, indirw, 3);
    Form::place(g, 2, 0, u"C.A.P."_s, capw);
    Form::place(g, 2, 2, u"Città"_s, cittaw);
    Form::place(g, 2, 4, u"Prov."_s, provw);
    Form::place(g, 3, 0, u"e-mail"_s, naziow, 3);
    auto* telefoni = Form::frame(generali, u"Telefoni:"_s);
    auto* tg = new QGridLayout(telefoni);
    Form::place(tg, 0, 0, u"1° Numero"_s, tel1w);
    Form::place(tg, 1, 0, u"2° Numero"_s, tel2w);
    Form::place(tg, 2, 0, u"TeleFax"_s, faxw);
    g->addWidget(telefoni, 4, 0, 1, 3);
    g->addWidget(Form::frame(generali, u"Stato"_s, {Check2, Check1}, Qt::Vertical), 4, 3, 1, 3);
    auto* banca = Form::frame(generali, u"Banca:"_s);
    auto* bg = new QGridLayout(banca);
    Form::place(bg, 0, 0, u"Nome"_s, bancaw, 5);
    Form::place(bg, 1, 0, u"ABI:"_s, abiww);
    Form::place(bg, 1, 2, u"CAB:"_s, cabww);
    Form::place(bg, 1, 4, u"C/C:"_s, ccw);
    g->addWidget(banca, 5, 0, 1, 6);
    g->addWidget(Form::frame(generali, u"Codice Iban"_s, {Ibanw}), 6, 0, 1, 3);
    g->addWidget(Form::frame(generali, u"Codice Contabilità"_s, {codcontaw}), 6, 3, 1, 3);
    // In the other variant these boxes must stay null, because the binding loop further down tests
    // the pointers to skip them.
    if (standard) {
        cuuw = Form::lineBox(generali, u"cuuw"_s, 6);
        cuuw->setAlignment(Qt::AlignCenter);
        cuuw->setFont(bold);
        ipaw = Form::lineBox(generali, u"ipaw"_s, 10);
        g->addWidget(Form::frame(generali, u"Codice Univoco Ufficio"_s, {cuuw}), 7, 0, 1, 3);
        g->addWidget(Form::frame(generali, u"Codice IPA"_s, {ipaw}), 7, 3, 1, 3);
    }

    // "Altri Dati".
    sconw = Form::lineBox(altri, u"sconw"_s, 6);
    sconw->setAlignment(Qt::AlignCenter);
    sconw->setFont(bold);
    EntryManners::setDecimal(sconw);
    dtattiw = Form::lineBox(altri, u"dtattiw"_s, 10);
    // The date is shown, not typed: for a new customer rowLoaded() writes today's date here.
    dtattiw->setReadOnly(true);
    dtattiw->setAlignment(Qt::AlignCenter);
    auto* a = new QGridLayout(altri);
    Form::place(a, 0, 0, u"Sconto "_s, sconw);
    Form::place(a, 0, 2, u"Data Attiv."_s, dtattiw);
    if (standard) {
        pecw = Form::lineBox(altri, u"pecw"_s, 50);
        codiceaew = Form::lineBox(altri, u"codiceaew"_s, 10);
        Form::place(a, 1, 0, u"Pec"_s, pecw);
        Form::place(a, 1, 2, u"Codice SDI"_s, codiceaew);
    }
    DBCombo2 = Form::comboBox(altri, u"DBCombo2"_s);
    DBCombo6 = Form::comboBox(altri, u"DBCombo6"_s);
    DBCombo1 = Form::comboBox(altri, u"DBCombo1"_s);
    DBCombo4 = Form::comboBox(altri, u"DBCombo4"_s);
    a->addWidget(Form::frame(altri, u"Pagamenti"_s, {DBCombo2}), 2, 0, 1, 2);
    a->addWidget(Form::frame(altri, u"Tipologia"_s, {DBCombo6}), 2, 2, 1, 2);
    a->addWidget(Form::frame(altri, u"Agente"_s, {DBCombo1}), 3, 0, 1, 2);
    a->addWidget(Form::frame(altri, u"Cliente Fatturazione"_s, {DBCombo4}), 3, 2, 1, 2);
    // DBCombo3 and DBCombo5 exist in the standard editor alone, so code that touches them has to
    // test for null first.
    if (standard) {
        DBCombo3 = Form::comboBox(altri, u"DBCombo3"_s);
        a->addWidget(Form::frame(altri, u"Tipo Documento fatturazione"_s, {DBCombo3}), 4, 0, 1, 2);
    }
    Check6 = Form::checkBox(altri, u"Check6"_s, QString());
    Check6->setToolTip(u"Spuntare questo campo per calcolare in fattura l'importo bolli "_s);
    impbolw = Form::lineBox(altri, u"impbolw"_s, 15);
    impbolw->setAlignment(Qt::AlignCenter);
    EntryManners::setDecimal(impbolw);
    a->addWidget(Form::frame(altri, u"Bolli"_s, {Check6, Form::label(altri, QString(), u"Importo"_s), impbolw}), 5, 0, 1, 2);
    fidow = Form::lineBox(altri, u"fidow"_s, 15);
    fidow->setAlignment(Qt::AlignCenter);
    a->addWidget(Form::frame(altri, u"Fido"_s, {fidow}), 5, 2, 1, 2);
    Option1 = Form::option(altri, u"Option1"_s, u"Bolla"_s);
    Option2 = Form::option(altri, u"Option2"_s, u"Fattura"_s);
    auto* tipo = Form::frame(altri, u"Tipo Documento"_s, {Option1, Option2});
    tipo->setToolTip(u"Tipo documento da emettere al momneto della consegna merce"_s);
    a->addWidget(tipo, 6, 0, 1, 2);
    // The caption depends on the variant, but in both the box sets work_.disk.
    Check3 = Form::checkBox(altri, u"Check3"_s, standard ? u"Cliente Estero"_s : u"Dsk dati esterni"_s);
    Check4 = Form::checkBox(altri, u"Check4"_s, u"Fatt.Unica"_s);
    Check4->setToolTip(u"Fattura unica al Cliente"_s);
    QGroupBox* gestioni = nullptr;
    if (standard) {
        DBCombo5 = Form::comboBox(altri, u"DBCombo5"_s);
        gestioni = Form::frame(altri, u"Gestioni e Nazioni"_s, {Check3, DBCombo5});
        a->addWidget(Form::frame(altri, u"Fattura Unica"_s, {Check4}), 4, 2, 1, 2);
    } else {
        gestioni = Form::frame(altri, u"Gestioni"_s, {Check4, Check3});
    }
    gestioni->setObjectName(u"Frame6"_s);
    a->addWidget(gestioni, 6, 2, 1, 2);
    Check5 = Form::checkBox(altri, u"Check5"_s, u"No calcolo arrotondamento prezzi di vendita"_s);
    a->addWidget(Check5, 7, 0, 1, 4);
    notew = Form::memoBox(altri, u"notew"_s);
    notew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Form::place(a, 8, 0, u"Note :"_s, notew, 3);

    // "Movimenti" / "Prenotazioni".
    vendite = Form::readOnlyTable(movimenti, u"vendite"_s);
    contod = Form::readOnlyTable(movimenti, u"contod"_s);
    auto* ml = new QVBoxLayout(movimenti);
    ml->addWidget(Form::frame(movimenti, u"Vendite-Fatture"_s, {vendite}));
    ml->addWidget(Form::frame(movimenti, u"DDT Conto Deposito/Vendita"_s, {contod}));

    Command4->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    if (!standard) Command3->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command1 = addButton(u"Command1"_s, {u"Sedi "_s, QString()}, Command6);

    // The boxes and their columns. Some show an empty text as one blank, as they always have.
    using Bound = QList<std::pair<QLineEdit*, QString>>;
    // One table serves both variants: the entries whose box was not created are null and are
    // passed over.
    for (const auto& [box, column] : Bound{{descli2w, u"descli2"_s}, {pivaw, u"piva"_s}, {indirw, u"indirizzo"_s},
                                           {capw, u"cap"_s}, {cittaw, u"citta"_s}, {provw, u"provincia"_s},
                                           {abiww, u"abi"_s}, {cabww, u"cab"_s}, {ccw, u"cc"_s}, {Ibanw, u"iban"_s},
                                           {cuuw, u"cuu"_s}, {ipaw, u"ipa"_s}, {pecw, u"pec"_s}, {codiceaew, u"codiceae"_s}})
        if (box) addField(textField(box, column));
    for (const auto& [box, column] : Bound{{codfiw, u"codfis"_s}, {naziow, u"nazione"_s}, {tel1w, u"telefono1"_s},
                                           {tel2w, u"telefono2"_s}, {faxw, u"fax"_s}, {bancaw, u"banca"_s}}) {
        RecordField f = textField(box, column);
        // The handler outlives the loop, and box refers into a list that is gone by then, so the
        // pointer itself is copied into the lambda.
        f.show = [b = box](const QVariant& v) { b->setText(v.toString().isEmpty() ? u" "_s : v.toString()); };
        addField(f);
    }
    addField(memoField(notew, u"note"_s));
    addField(wholeField(codcontaw, u"codconta"_s, u"0"_s));
    addField(moneyField(sconw, u"sconto"_s, u"0.####"_s));
    addField(moneyField(impbolw, u"impbol"_s, u"0.####"_s));
    addField(moneyField(fidow, u"fido"_s, u"###,###,##0"_s));
    addField(dateField(dtattiw, u"dtatti"_s, session.clock.today(), true));
    // Two buttons share the column bofa: Option1 stands for B and Option2 for F.
    addField(optionField(Option1, Option2, u"bofa"_s, u"B"_s, u"F"_s));
    // Terms refused: the list turns light green and the cursor stays.
    form()->addBox(u"codpagamento"_s, DBCombo2);
    // The colour stays until the terms are picked anew, the user saves again or another customer
    // is prepared.
    form()->onRefused(u"codpagamento"_s, [this] { DBCombo2->setStyleSheet(kLightGreen); });

    // Enter follows three fixed chains across the tabs; elsewhere it does nothing.
    QList<QList<QWidget*>> chains{
        {Codicew, desclw, tel1w, Command4},
        {codfiw, pivaw, indirw, capw, cittaw, provw, naziow, DBCombo2, tel1w, Command4},
        {tel2w, faxw, bancaw, abiww, cabww, ccw, sconw, dtattiw, DBCombo1, DBCombo3, notew, DBCombo4, Command4},
    };
    // Collects the widgets that have a successor, so that the loop below can tell which boxes are
    // left over.
    QList<QWidget*> chained;
    for (QList<QWidget*>& chain : chains) {
        // Without DBCombo3 the third chain closes up and goes from DBCombo1 straight to notew.
        chain.removeAll(nullptr);
        // tel1w stands in the first two chains, but Command4 follows it in both, so setting it
        // twice does not conflict.
        setEntryChain(chain);
        chained += chain;
    }
    // Covers boxes outside the chains, such as Ibanw, fidow and DBCombo6. It has to come after the
    // pages are built, since findChildren() sees just the widgets that exist at this point.
    for (QWidget* w : findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && !chained.contains(w)) form()->onEnter(w, {});

    // The state is the switch clicked last; clicking the ticked one clears it and keeps the state.
    connect(Check2, &QCheckBox::clicked, this, [this] {
        work_.stato = u"A"_s;
        // setChecked() does not emit clicked, so unticking the other box does not run its handler
        // and stato keeps the letter just set.
        Check1->setChecked(false);
    });
    connect(Check1, &QCheckBox::clicked, this, [this] {
        work_.stato = u"S"_s;
        Check2->setChecked(false);
    });
    // These switches are stored as one letter, or a blank when off, and rowLoaded() reads the same
    // letters back. Both places must change together.
    connect(Check3, &QCheckBox::clicked, this, [this](bool on) { work_.disk = on ? u"S"_s : u" "_s; });
    connect(Check4, &QCheckBox::clicked, this, [this](bool on) { work_.unica = on ? u"S"_s : u" "_s; });
    // The letter is N here, not S, because ticking the box turns the rounding off.
    connect(Check5, &QCheckBox::clicked, this, [this](bool on) { work_.arro = on ? u"N"_s : u" "_s; });
    connect(Check6, &QCheckBox::clicked, this, [this](bool on) { work_.bolli = on ? u"S"_s : u" "_s; });
    // activated comes from the user's choice and not from selecting a row in code, so showing a
    // loaded customer does not write back into work_.
    for (QComboBox* c : {DBCombo1, DBCombo2, DBCombo3, DBCombo4, DBCombo5, DBCombo6})
        if (c) connect(c, &QComboBox::activated, this, [this, c] { picked(c); });
    // The histories are read again on a change to any page, not just to the third one.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { vedo_tutto(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        OpenRequest r;
        // The name comes from the box and the agent from work_, so the sites window gets them as
        // they stand now, even if not yet saved.
        r.values = {{u"cod_cliente"_s, cod_cliente()}, {u"des_cliente"_s, fixedText(desclw->text(), 45)},
                    {u"cod_agente_sel"_s, work_.agente}};
        this->registry().open(u"sed02"_s, r);
    });
}

// Brings a reused window back to a blank state before loading. The lists must be filled before
// load(), because showing a customer selects rows in them by key.
void Cli05::prepare(const OpenRequest& request)
{
    // Kept for later: handBack() and uscita() look here for the window that is waiting.
    request_ = request;
    {
        // Without the blocker the change of page would run vedo_tutto() for the customer of the
        // previous request.
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(editor_ == Parties::CustomerEditor::Standard ? 1 : 0);
    }
    // Removes the previous customer's movements, which otherwise would stay in view until the page
    // is next changed.
    for (QTableWidget* grid : {vendite, contod}) Form::fillTable(grid, {}, {});
    work_ = Parties::Cliente();
    // With a blank state, a code that is not found shows neither "Attivo" nor "Sospeso" ticked.
    work_.stato = u" "_s;
    // The previous customer may have been the generic one, whose name is locked.
    desclw->setEnabled(true);
    DBCombo2->setStyleSheet(QString());
    attempt([this] { fillLists(); });
    load(request.values.value(u"cod_cliente"_s).toInt());
    // A disabled box cannot take the cursor, so for the generic customer it goes to the save
    // button.
    if (desclw->isEnabled())
        desclw->setFocus();
    else
        Command4->setFocus();
}

// Reads the lists afresh for each request, so entries added since the last one appear. Signals are
// blocked while a list is being filled.
void Cli05::fillLists()
{
    Database& db = *session().dati();
    const QList<MasterItem> terms = masterList(db, u"tabsca"_s, u"tcod"_s, u"tdsc"_s);
    for (QComboBox* c : {DBCombo2, DBCombo6}) {
        const QSignalBlocker block(c);
        Form::fillChoices(c, terms);
    }
    // The blank row has key 0, which picked() stores as "no second terms".
    DBCombo6->insertItem(0, QString(), qlonglong(0));   // the second terms may be none
    // Starts with no row selected; showChoices() selects one if the customer has second terms.
    DBCombo6->setCurrentIndex(-1);
    // The lists that the variant lacks get an empty set of items, so their queries are not run for
    // nothing.
    const QList<std::pair<QComboBox*, QList<MasterItem>>> lists{
        {DBCombo4, masterList(db, u"clienti"_s, u"codcliente"_s, u"dsccliente"_s)},
        {DBCombo1, masterList(db, u"agenti"_s, u"codage"_s, u"dscagente"_s)},
        {DBCombo3, DBCombo3 ? Parties::billingDocumentTypes(db) : QList<MasterItem>()},
        {DBCombo5, DBCombo5 ? Parties::nationList(db) : QList<MasterItem>()}};
    for (const auto& [combo, items] : lists)
        if (combo) {
            const QSignalBlocker block(combo);
            Form::fillChoices(combo, items);
        }
}

// Loads the customer twice over: the whole record into work_ and the columns for the boxes as the
// returned map. Values without a box, such as the price list, survive to the save through work_.
std::optional<QVariantMap> Cli05::readRow(qint64 code)
{
    // Set before the read, so work_ has the requested code even if there is no such customer.
    work_.codcliente = qint32(code);
    const std::optional<Parties::Cliente> c = Parties::loadCustomer(*session().dati(), qint32(code));
    if (!c) return std::nullopt;
    work_ = *c;
    return Parties::customerFields(*c);
}

// Completes the form after a read, in three cases: a row was found, a code other than 0 has no
// row, or the code is 0 and a new customer begins. The lines after the branches serve all three.
void Cli05::rowLoaded(const std::optional<QVariantMap>& row)
{
    if (row) {
        desclw->setEnabled(work_.codcliente != Parties::genericCustomer);
        // Terms and agent codes that no longer name a row leave their lists empty.
        showChoices();
    } else if (code() != 0) {
        mostra_msg(kNonTrovato, Msg::Information);
    } else {
        // A new customer starts active, with the session's price list, the default payment terms
        // and today's date.
        work_.stato = u"A"_s;
        work_.codlis = session().settings.cod_listino.str();
        Form::selectKey(DBCombo2, Parties::defaultPaymentTerms);
        dtattiw->setText(session().clock.today().toString(u"dd/MM/yyyy"_s));
    }
    // With no row to say which document is issued, the choice falls on "Fattura", stored as F.
    if (!row) Option2->setChecked(true);
    // The boxes are set from work_ here; as setChecked() does not emit clicked, nothing is written
    // back.
    Check1->setChecked(work_.stato == u"S");
    Check2->setChecked(work_.stato == u"A");
    Check3->setChecked(work_.disk == u"S");
    Check4->setChecked(work_.unica == u"S");
    Check5->setChecked(work_.arro == u"N");
    Check6->setChecked(work_.bolli == u"S");
    // An existing customer with a blank price list gets the session's too, and since work_ is what
    // creo() saves, it goes into the row at the next save.
    if (work_.codlis.trimmed().isEmpty()) work_.codlis = session().settings.cod_listino.str();
}

void Cli05::showChoices()
{
    // A code of 0 is not looked up. For the second terms this leaves the list unselected, not on
    // its blank row.
    if (work_.codpagamento != 0) Form::selectKey(DBCombo2, work_.codpagamento);
    if (work_.codpagamento2 != 0) Form::selectKey(DBCombo6, work_.codpagamento2);
    Form::selectKey(DBCombo1, work_.agente);
    Form::selectKey(DBCombo4, work_.codfat);
    if (DBCombo3) Form::selectKey(DBCombo3, work_.coddocu);
    if (DBCombo5) Form::selectKey(DBCombo5, work_.siglanazione);
}

// Copies the key of the chosen row into work_, which is where creo() takes it from; the lists are
// not read again on saving. Terms, agent and billing customer have numbers as keys, document type
// and nation have texts.
void Cli05::picked(QComboBox* combo)
{
    const QVariant key = combo->currentData();
    if (combo == DBCombo2) {
        DBCombo2->setStyleSheet(QString());
        work_.codpagamento = key.toInt();
    } else if (combo == DBCombo6) {
        work_.codpagamento2 = key.toInt();
    } else if (combo == DBCombo1) {
        work_.agente = key.toInt();
    } else if (combo == DBCombo4) {
        work_.codfat = key.toInt();
        // The billing customer's name is kept beside the code, so the two must be set together.
        work_.desfat = fixedText(combo->currentText(), 45);
    } else if (combo == DBCombo3) {
        work_.coddocu = key.toString();
    } else if (combo == DBCombo5) {
        work_.siglanazione = key.toString();
    }
}

// Saves in stages: the form's own check, then checkCustomer(), then saveCustomer(). A stop at any
// of them leaves the window open with what was typed.
void Cli05::creo()
{
    if (!form()->check()) return;
    DBCombo2->setStyleSheet(QString());
    Parties::CustomerEntry e;
    // The entry works on a copy, so a refusal leaves work_ as it was, apart from payment terms
    // filled in by default.
    e.row = work_;
    e.row.codcliente = cod_cliente();
    // The order matters: the record from work_ comes first and the values of the boxes are laid
    // over it.
    Parties::takeCustomerFields(e.row, form()->values());
    e.row.dsccliente = desclw->text();
    // These go in as typed, for checkCustomer() to judge the text; saveCustomer() receives just
    // e.row.
    e.sconto = sconw->text();
    e.impbol = impbolw->text();
    e.fido = fidow->text();
    e.codconta = codcontaw->text();
    // Looks at what the list displays, which can differ from work_: terms selected by code do not
    // pass through picked().
    e.paymentShown = !DBCombo2->currentText().isEmpty();

    Session& s = session();
    const Parties::CustomerSaveContext context{editor_, s.cod_utente, s.settings.gruppo_clienti,
                                               s.settings.conto_clienti, s.clock.today()};
    std::optional<Refusal> refusal = Parties::checkCustomer(e, context);
    // Comes before the refusal is dealt with, so defaulted terms are shown even when another field
    // stops the save.
    if (e.paymentDefaulted) {
        // Terms 12 given: the list shows them, as cash when the table lacks them.
        work_.codpagamento = e.row.codpagamento;
        if (!Form::selectKey(DBCombo2, e.row.codpagamento)) {
            DBCombo2->addItem(kContanti, qlonglong(e.row.codpagamento));
            DBCombo2->setCurrentIndex(DBCombo2->count() - 1);
        }
    }
    Parties::CustomerSaveResult result;
    // A refusal by the check skips the save. If the save itself fails, the method returns here and
    // nothing is handed back.
    if (!refusal && !attempt([&] { result = Parties::saveCustomer(*s.dati(), context, e.row); })) return;
    // The save can refuse as well; both kinds of refusal are then shown in the same way.
    if (!refusal) refusal = result.refusal;
    if (refusal) {
        form()->refuse(*refusal);
        return;
    }
    work_ = e.row;
    // The code comes from the result, since a new customer had 0 until the save.
    handBack(result.code);
}

// Reads the saved customer back from the database, closes the form and delivers the choice. If the
// read gave nothing or nobody took the choice, an open customer list is refreshed instead.
void Cli05::handBack(qint32 code)
{
    std::optional<QVariantMap> saved;
    attempt([&] { saved = Parties::customerChoice(*session().dati(), code); });
    // Marked as saved here: a window that took the pick form's hand-back
    // (the counter sale) treats a customer saved by the editor the pick form
    // opened as one made for it.
    if (saved) saved->insert(u"da_editore"_s, true);
    // Copied before close(), because the delivery takes place after the form has closed.
    const HandBack back = request_.handBack;
    WindowRegistry& windows = registry();
    form()->markSaved();
    close();
    if (saved && back.deliver(Choice(*saved))) return;
    if (FormWindow* list = windows.find(u"cli03"_s)) list->reload();
}

// Anything but a completed deletion is reported as a customer in use.
MasterRecords::Deletion Cli05::remove(qint64 code)
{
    const auto done = Parties::deleteCustomer(*session().dati(), session().schema, qint32(code));
    return done == Parties::CustomerDeletion::Deleted ? MasterRecords::Deletion::Deleted : MasterRecords::Deletion::InUse;
}

// Leaves without delivering anything. If the window that opened the editor is still waiting, the
// customer list is left where it is; otherwise the list, if open, comes to the front.
void Cli05::uscita()
{
    // Looked up before close(), like the registry, so that the closed form is not consulted again.
    const bool opener = request_.handBack.isLive();
    WindowRegistry& windows = registry();
    close();
    if (opener) return;
    if (FormWindow* list = windows.find(u"cli03"_s)) {
        list->show();
        list->raise();
        list->activateWindow();
    }
}

// Both histories are read before either table is filled, so if one read fails the two grids keep
// their earlier contents and do not show a mix.
void Cli05::vedo_tutto()
{
    attempt([this] {
        Database& db = *session().dati();
        const Parties::HistoryGrid sales =
            Parties::customerSales(db, cod_cliente(), session().settings.tipo_statistica == u"F");
        const Parties::HistoryGrid deliveries = Parties::customerOpenDeliveries(db, cod_cliente());
        // One list of widths serves both grids, so a column added to either history must fit the
        // same seven positions.
        Form::fillTable(vendite, sales.headings, sales.rows, kHistoryTwips);
        Form::fillTable(contod, deliveries.headings, deliveries.rows, kHistoryTwips);
    });
}
