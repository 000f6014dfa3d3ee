/*
 * Provides the windows that list, edit and pick delivery sites, each class serving both customers
 * and distributors through a configuration built at the end. Lists and editors alternate: one
 * closes and opens the other by its registered name, passing owner, site and agent in an
 * OpenRequest. The pick-lists stand apart and hand the chosen site back as a Choice. Saving,
 * numbering and deleting are left to the functions in Parties, whose refusals the windows show.
 * registerSiteWindows has to run before any of these names can be opened.
 */
#include "parties/sitewindows.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "db/masterrecords.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The keys under which the owner's code and name travel between windows. siteRequest writes them
// and the windows' prepare and opened read them, so both sides must use the same pair.
const SiteOwnerValues kCustomer{u"cod_cliente"_s, u"des_cliente"_s};
const SiteOwnerValues kDistributor{u"cod_distributore"_s, u"des_distributore"_s};
const QString kListCaption = u"Sedi di Consegna"_s;
const QString kEditCaption = u"Visualizza/Modifica  Sedi di Consegna"_s;
const QString kExitTip = u"Uscita Programma"_s;

// The request that opens a site window on the owner and the site.
OpenRequest siteRequest(const SiteOwnerValues& owner, qint64 code, const QString& name, qint64 site, qint64 agent)
{
    OpenRequest r;
    // A site of 0 means that none is chosen; the list then refuses to open its editor.
    r.values = {{owner.code, code}, {owner.name, name}, {u"cod_sede_sel"_s, site}, {u"cod_agente_sel"_s, agent}};
    return r;
}

} // namespace

// --- The list -------------------------------------------------------------------

SiteListWindow::SiteListWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config)), model_(new ListModel(this))
{
    // The base class has already read config.name, before config was moved from; from here on the
    // settings are in config_.
    setWindowTitle(config_.caption);
    DBGrid1 = makeListGrid(this, u"DBGrid1"_s, 200, model_, this);
    Label1 = Form::label(this, u"Label1"_s, QString());
    Label3 = Form::label(this, u"Label3"_s, QString());
    Command1 = Form::button(this, u"Command1"_s, u"Visualizza/Modifica"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Inserimento"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);

    auto* g = new QGridLayout(this);
    g->addWidget(Form::label(this, u"Label2"_s, config_.ownerLabel), 0, 0);
    g->addWidget(Label1, 0, 1);
    g->addWidget(Label3, 0, 2);
    g->setColumnStretch(1, 1);
    g->addWidget(DBGrid1, 1, 0, 1, 3);
    g->addLayout(Form::buttonRow({Command1, Command3, Command6, Command2}), 2, 0, 1, 3);
    resize(900, 460);

    // The row the grid makes current by itself when it takes the focus is no choice.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i, const QModelIndex& previous) {
                // The first row to become current has no valid previous index and is therefore
                // ignored, so merely entering the grid leaves site_ alone.
                if (previous.isValid()) selectRow(i.row());
            });
    // A click on the row that is already current changes no row and raises no currentRowChanged,
    // so this connection is what makes it a choice.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& i) { selectRow(i.row()); });
    connect(Command1, &QPushButton::clicked, this, &SiteListWindow::visualizza);
    connect(Command3, &QPushButton::clicked, this, &SiteListWindow::inserimento);
    connect(Command6, &QPushButton::clicked, this, &SiteListWindow::elimina);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    showFailures(model_, Msg::Ok);
    setCancelButton(Command2);
}

// A key missing from the request leaves the member as it was, so the list can be reopened without
// naming the owner again. The name is taken along with the code, so the two do not get out of
// step.
void SiteListWindow::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    if (v.contains(config_.owner.code)) {
        owner_ = v.value(config_.owner.code).toLongLong();
        ownerName_ = v.value(config_.owner.name).toString();
    }
    if (v.contains(u"cod_sede_sel"_s)) site_ = v.value(u"cod_sede_sel"_s).toLongLong();
    if (v.contains(u"cod_agente_sel"_s)) agent_ = v.value(u"cod_agente_sel"_s).toLongLong();
    Label1->setText(ownerName_);
    Label3->setText(QString::number(owner_));
    reload();
}

void SiteListWindow::reload()
{
    if (!session().dati()) return;
    attempt([&] {
        // Sites with the same description are ordered by number. The owner's code is selected as a
        // fifth column, which gets no heading below.
        model_->setQuery(*session().dati(),
                         u"SELECT codsed, desede, indirizzo, citta, %1 FROM %2 WHERE %1 = :o ORDER BY desede, codsed"_s
                             .arg(config_.sites.ownerField, config_.sites.table),
                         {{u"o"_s, owner_}}, 0);
    });
    // Headings and widths go by position in the SELECT. The loop counts the headings and uses the
    // same index for twips, so a new heading needs a width as well.
    const QStringList headings{u"Codice"_s, u"Descrizione"_s, u"Indirizzo"_s, u"Città"_s};
    const int twips[] = {600, 3500, 3500, 2000};
    for (int i = 0; i < headings.size(); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, headings.at(i));
        setListColumnWidth(DBGrid1, i, twips[i]);
    }
}

int SiteListWindow::rowCount() const
{
    return model_->rowCount();
}

QVariant SiteListWindow::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

// Making the row current raises currentRowChanged, which can call this method again; by then the
// row is the current one and the test ends the recursion. A row without a code leaves site_
// unchanged.
void SiteListWindow::selectRow(int row)
{
    const QVariant code = cell(row, u"codsed"_s);
    if (code.isValid() && !code.isNull()) site_ = code.toLongLong();
    const QModelIndex i = model_->index(row, 0);
    if (i.isValid() && DBGrid1->currentIndex().row() != row) DBGrid1->setCurrentIndex(i);
}

// site_ may come from the request or from a row deleted since, so elimina asks here whether the
// loaded rows still contain it.
bool SiteListWindow::listed(qint64 site) const
{
    for (int r = 0; r < model_->rowCount(); ++r)
        if (cell(r, u"codsed"_s).toLongLong() == site) return true;
    return false;
}

void SiteListWindow::openWindow(const QString& name, qint64 site)
{
    // The request is built before the window closes. The name, a reference into config_, and
    // registry() are still used after close(), so the window object must not be destroyed inside
    // that call.
    const OpenRequest r = siteRequest(config_.owner, owner_, ownerName_, site, agent_);
    close();
    registry().open(name, r);
}

void SiteListWindow::visualizza()
{
    if (site_ == 0) {
        mostra_msg(config_.noSelection, Msg::Critical);
        return;
    }
    openWindow(config_.editor, site_);
}

// For a customer the inserter is sed01, the same window that edits, so the new number must be
// found here: with sites 1, 2 and 5 it opens on 6, finds no such row and adds it on saving. For a
// distributor sed04 works out the number itself, and the site passed along is not used.
void SiteListWindow::inserimento()
{
    if (config_.insertProposesCode
        && !attempt([&] { site_ = Parties::nextSiteCode(*session().dati(), config_.sites, owner_); }))
        return;
    openWindow(config_.inserter, site_);
}

void SiteListWindow::elimina()
{
    if (mostra_msg(Parties::kSedeDomanda, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    // Starts as Missing, so a site that is not in the list ends in the message below without a
    // call to deleteSite. A database failure returns earlier, from attempt.
    Parties::SiteDeletion done = Parties::SiteDeletion::Missing;
    // Only a row the list shows can be deleted from it.
    if (listed(site_) && !attempt([&] {
            done = Parties::deleteSite(*session().dati(), session().schema, config_.sites, owner_, site_);
        }))
        return;
    if (done != Parties::SiteDeletion::Deleted) {
        mostra_msg(Parties::kSedeInUso, Msg::Critical);
        return;
    }
    // site_ keeps the deleted number after the reload until another row is chosen; listed() then
    // stops a second deletion of it.
    reload();
}

// --- The editor and the insert window -------------------------------------------

SiteEditorWindow::SiteEditorWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config)),
      form_(new RecordForm(this, config_.sites.table))
{
    setWindowTitle(config_.caption);
    ownerCode = Form::shownBox(this, config_.ownerCodeBox);
    ownerName = Form::lineBox(this, config_.ownerNameBox);
    ownerName->setReadOnly(true);
    codsedw = Form::lineBox(this, u"codsedw"_s, 6);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    desedew = Form::lineBox(this, u"desedew"_s);
    indirw = Form::lineBox(this, u"indirw"_s);
    capw = Form::lineBox(this, u"capw"_s);
    cittaw = Form::lineBox(this, u"cittaw"_s);
    provw = Form::lineBox(this, u"provw"_s);
    tel1w = Form::lineBox(this, u"tel1w"_s);
    tel2w = Form::lineBox(this, u"tel2w"_s);
    faxw = Form::lineBox(this, u"faxw"_s);
    notew = Form::lineBox(this, u"notew"_s);
    sgirosw = Form::lineBox(this, u"sgirosw"_s);
    // Created for customers alone, since sedid has no cuu column. Later uses therefore test the
    // pointer first.
    if (config_.officeCode) cuuw = Form::lineBox(this, u"cuuw"_s, 6);
    Command4 = Form::button(this, u"Command4"_s, config_.saveCaption, u"Registra dati inseriti"_s);
    Command6 = Form::button(this, u"Command6"_s, config_.exitCaption, kExitTip);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, config_.ownerLabel, ownerCode);
    g->addWidget(ownerName, 0, 2, 1, 2);
    Form::place(g, 1, 0, u"Codice"_s, codsedw);
    Form::place(g, 1, 2, u"Agente"_s, DBCombo1);
    Form::place(g, 2, 0, u"Sede "_s, desedew, 3);
    Form::place(g, 3, 0, u"Indirizzo:"_s, indirw, 3);
    Form::place(g, 4, 0, u"C.A.P."_s, capw);
    Form::place(g, 4, 2, u"Città"_s, cittaw);
    Form::place(g, 5, 0, u"Prov."_s, provw);
    Form::place(g, 5, 2, u"Seq.Giro"_s, sgirosw);
    auto* phones = new QGroupBox(u"Telefoni:"_s, this);
    auto* pg = new QGridLayout(phones);
    Form::place(pg, 0, 0, u"1° Numero"_s, tel1w);
    Form::place(pg, 0, 2, u"2° Numero"_s, tel2w);
    Form::place(pg, 1, 0, u"TeleFax"_s, faxw);
    g->addWidget(phones, 6, 0, 1, 4);
    Form::place(g, 7, 0, u"Note :"_s, notew, 3);
    if (cuuw) g->addWidget(Form::frame(this, u"Codice Univoco Ufficio"_s, {cuuw}), 8, 0, 1, 2);
    g->addLayout(Form::buttonRow({Command4, Command6}), 9, 0, 1, 4);
    g->setColumnStretch(3, 1);
    resize(760, 420);

    const Parties::SiteOwner& s = config_.sites;
    const QList<std::pair<QLineEdit*, QString>> bound{
        {desedew, u"desede"_s}, {indirw, u"indirizzo"_s}, {capw, u"cap"_s},       {cittaw, u"citta"_s},
        {provw, u"provincia"_s}, {tel1w, u"telefono1"_s}, {tel2w, u"telefono2"_s}, {faxw, u"fax"_s},
        {notew, u"note"_s},     {sgirosw, u"sgiros"_s}};
    for (const auto& [box, column] : bound) form_->add(textField(box, column));
    // Showing the box and saving it are separate settings: sed01 has both, sed01a shows the box
    // without binding it to the column.
    if (cuuw && config_.writesOfficeCode) form_->add(textField(cuuw, u"cuu"_s));
    form_->addBox(s.ownerName, ownerName);
    // addSite refuses a number under the column name codsed, so the box is made known to the form
    // by that name although it is not one of the bound fields.
    form_->addBox(u"codsed"_s, codsedw);
    form_->checkFilled(s.ownerName, Parties::kSedeClienteMancante);
    form_->checkFilled(u"desede"_s, Parties::kSedeMancante);
    form_->setEntryChain({codsedw, DBCombo1, desedew, indirw, capw, cittaw, provw, tel1w, tel2w, faxw, notew, Command4});
    // Enter on the save button saves and stays, so that a refusal can be corrected.
    form_->onEnter(Command4, [this] { creo(); });

    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // form or clearing the combo does not overwrite agent_ through this slot.
    connect(DBCombo1, &QComboBox::activated, this, &SiteEditorWindow::chooseAgent);
    connect(Command4, &QPushButton::clicked, this, &SiteEditorWindow::conferma);
    connect(Command6, &QPushButton::clicked, this, &SiteEditorWindow::esci);
    setCancelButton(Command6);
}

// Takes owner, site and agent from the request, reads what the window needs and then fills the
// boxes. Unlike the list, it replaces all its members, so an absent key gives 0 or an empty name.
// Without a company database it stops after the owner's boxes.
void SiteEditorWindow::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    owner_ = v.value(config_.owner.code).toLongLong();
    ownerCode->setText(QString::number(owner_));
    ownerName->setText(v.value(config_.owner.name).toString());
    site_ = v.value(u"cod_sede_sel"_s).toLongLong();
    agent_ = v.value(u"cod_agente_sel"_s).toLongLong();
    Database* db = session().dati();
    if (!db) return;
    std::optional<QVariantMap> row;
    const bool read = attempt([&] {
        Form::fillChoices(DBCombo1, masterList(*db, u"agenti"_s, u"codage"_s, u"dscagente"_s));
        // An insert window ignores the site in the request and proposes the next number; the
        // others look up the row of the site they were given.
        if (config_.inserts)
            site_ = Parties::nextSiteCode(*db, config_.sites, owner_);
        else
            row = Parties::readSite(*db, config_.sites, owner_, site_);
    });
    if (!read) return;
    // Clearing waits until the reads have succeeded, so a failed read leaves the bound boxes as
    // they were.
    form_->clear();
    // The form does not cover this box where it is not bound, so it is cleared and filled by hand
    // here and below.
    if (cuuw) cuuw->clear();
    if (config_.inserts) {
        agent_ = 0;
        azzera();
    } else if (row) {
        form_->show(*row);
        if (cuuw) cuuw->setText(row->value(u"cuu"_s).toString());
        agent_ = row->value(u"agente"_s).toLongLong();
    } else if (!config_.addsMissing) {
        // Reached by sed04a alone, which changes existing sites and cannot add one: with no row to
        // edit it goes back to the list.
        mostra_msg(config_.vanished, Msg::Critical);
        esci();
        return;
    }
    // When sed01 opens on a number without a row, none of the branches above has run: the boxes
    // are empty and agent_ is still the one from the request, so the new site starts with that
    // agent.
    showAgent();
    codsedw->setText(QString::number(site_));
    desedew->setFocus();
}

// The combo is just a view of agent_; creo writes agent_ and not the combo's selection, which is
// why an unmatched code survives a save. 0 stands for no agent.
void SiteEditorWindow::showAgent()
{
    // An agent no longer among the agents shows no name; the site keeps its code.
    DBCombo1->setCurrentIndex(agent_ != 0 ? DBCombo1->findData(agent_) : -1);
}

void SiteEditorWindow::chooseAgent(int index)
{
    agent_ = DBCombo1->itemData(index).toLongLong();
    Form::paint(DBCombo1, Qt::yellow);
}

// Prepares the boxes for another new site, with 0 as the starting postal code. The note, the round
// sequence, the office code and the site number are not touched here, so after an insert the first
// three carry over to the next site unless changed.
void SiteEditorWindow::azzera()
{
    DBCombo1->setCurrentIndex(-1);
    for (QLineEdit* box : {desedew, indirw, cittaw, provw, tel1w, tel2w, faxw}) box->clear();
    capw->setText(u"0"_s);
    agent_ = 0;
}

// Returns true once the site is written. An incomplete form, a database failure, a refusal or a
// vanished site each return false with the window still open.
bool SiteEditorWindow::creo()
{
    if (!form_->check()) return false;
    QVariantMap values = form_->values();
    // The agent is not a field of the form, so its code is added by hand.
    values.insert(u"agente"_s, agent_);
    std::optional<Refusal> refused;
    // Starts as true because only the branch that calls changeSite can find the site gone.
    bool changed = true;
    const bool done = attempt([&] {
        Database& db = *session().dati();
        const QString name = ownerName->text();
        // The insert windows add under the typed number. sed01 changes or adds, and storeSite may
        // set site_ to the typed number. sed04a can only change.
        if (config_.inserts)
            refused = Parties::addSite(db, config_.sites, owner_, name, codsedw->text(), values);
        else if (config_.addsMissing)
            refused = Parties::storeSite(db, config_.sites, owner_, name, site_, codsedw->text(), values);
        else
            changed = Parties::changeSite(db, config_.sites, owner_, site_, values);
    });
    if (!done) return false;
    if (refused) {
        form_->refuse(*refused);
        return false;
    }
    if (!changed) {
        mostra_msg(config_.vanished, Msg::Critical);
        return false;
    }
    form_->markSaved();
    if (config_.inserts) {
        // The next proposal counts on from site_, not from the typed number or a new query: after
        // a proposal of 6 it is 7, even if 9 was typed. Should that number be in use, addSite
        // refuses it and the user can type another.
        ++site_;
        azzera();
        codsedw->setText(QString::number(site_));
        desedew->setFocus();
    }
    return true;
}

void SiteEditorWindow::conferma()
{
    creo();
    // The insert windows stay open for the next site. The others go on to esci() whatever creo()
    // returned, unlike Enter on the same button, which calls creo() alone.
    if (!config_.inserts) esci();
}

// Goes back to the list, handing over the owner and agent the editor holds now.
void SiteEditorWindow::esci()
{
    // sed04a alone hands back 0, so its list asks for a new selection before it opens an editor
    // again. An insert window returns the number it would propose next, which after saving 6 is 7.
    const qint64 site = config_.inserts ? site_ : (config_.addsMissing ? site_ : 0);
    const OpenRequest r = siteRequest(config_.owner, owner_, ownerName->text(), site, agent_);
    // If the close is refused the editor stays and no list is opened beside it.
    if (!close()) return;
    // While the registry is closing all windows, opening the list would add a new one in the
    // middle of that.
    if (!registry().closingAll()) registry().open(config_.listWindow, r);
}

// --- The pick-lists ---------------------------------------------------------------

SitePickList::SitePickList(Session& session, WindowRegistry& registry, const Setup& setup)
    : PickListWindow(session, registry, setup.pick), sites_(setup.sites), values_(setup.owner)
{
    ricsedw = codeBox();
    ricdesw = nameBox();
    flex2 = grid();
    ownerCode = Form::shownBox(this, setup.ownerCodeBox);
    ownerName = Form::shownBox(this, setup.ownerNameBox);
    auto* owner = new QGroupBox(setup.frame, this);
    auto* og = new QGridLayout(owner);
    og->addWidget(ownerCode, 0, 0);
    og->addWidget(ownerName, 0, 1);
    og->setColumnStretch(1, 1);
    // Placed in the first row below those the base class has laid out; the span of -1 stretches it
    // to the right edge.
    form()->addWidget(owner, form()->rowCount(), 0, 1, -1);
    Command6 = addButton(u"Command6"_s, u"Uscita"_s, kExitTip);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
    resize(900, 480);
}

void SitePickList::opened(const OpenRequest& request)
{
    owner_ = request.values.value(values_.code).toLongLong();
    typed_ = 0;
    ownerCode->setText(QString::number(owner_));
    ownerName->setText(request.values.value(values_.name).toString());
    // The condition is set before the base class opens, so that whatever it loads is already
    // limited to this owner's sites.
    setCondition(u"%1 = :site_owner"_s.arg(sites_.ownerField), {{u"site_owner"_s, owner_}});
    ricsedw->clear();
    ricdesw->clear();
    PickListWindow::opened(request);
    // Comes after the base class's own opening, so the focus ends up in the name box.
    ricdesw->setFocus();
}

void SitePickList::codeChanged(const QString& text)
{
    typed_ = typedNumber(text);
    PickListWindow::codeChanged(text);
}

// Reads the site again from the database instead of using the grid's row, so that the owner's data
// are current. A row without a code, a failed read or a site deleted meanwhile gives no choice.
// The description can hold 60 characters, so des_sede_sel may be shorter than desede.
std::optional<Choice> SitePickList::choiceFor(int row)
{
    const QVariant code = cell(row, u"codsed"_s);
    if (!code.isValid() || code.isNull()) return std::nullopt;
    std::optional<QVariantMap> fields;
    if (!attempt([&] { fields = Parties::siteChoice(database(), sites_, owner_, code.toLongLong()); }) || !fields)
        return std::nullopt;
    // The site's name as a document header keeps it.
    fields->insert(u"des_sede_sel"_s, fields->value(u"desede"_s).toString().left(45));
    return Choice(*fields);
}

// --- Configurations -----------------------------------------------------------------

namespace {

// Builds sed02 for customers and sed05 for distributors. The editor and inserter names must match
// names registered below, since the list opens them through the registry.
SiteListWindow::Config listConfig(bool customer)
{
    SiteListWindow::Config c;
    c.name = customer ? u"sed02"_s : u"sed05"_s;
    c.caption = kListCaption;
    c.sites = customer ? Parties::customerSites() : Parties::distributorSites();
    c.owner = customer ? kCustomer : kDistributor;
    c.ownerLabel = customer ? u"Cliente"_s : u"Distributore"_s;
    c.editor = customer ? u"sed01"_s : u"sed04a"_s;
    c.inserter = customer ? u"sed01"_s : u"sed04"_s;
    // Goes together with the inserter: sed01 is not an insert window and needs a number to open
    // on, while sed04 finds its own.
    c.insertProposesCode = customer;
    c.noSelection = customer ? u"ATTENZIONE ! ! ! . Selezionare prima una Sede !!!"_s
                             : u"ATTENZIONE!!! Selezionare prima una Sede !!!"_s;
    return c;
}

// Four windows come from three switches. sed01 edits a customer's site or adds it, sed01a inserts
// one, sed04 inserts a distributor's site and sed04a edits one that exists.
SiteEditorWindow::Config editorConfig(const QString& name)
{
    // The prefix covers both sed01 and sed01a; the other two names belong to distributors.
    const bool customer = name.startsWith(u"sed01");
    SiteEditorWindow::Config c;
    c.name = name;
    c.sites = customer ? Parties::customerSites() : Parties::distributorSites();
    c.owner = customer ? kCustomer : kDistributor;
    c.ownerLabel = customer ? u"Cliente  "_s : u"Distrib."_s;
    c.ownerCodeBox = customer ? u"codcliw"_s : u"codforw"_s;
    c.ownerNameBox = customer ? u"desclw"_s : u"desforw"_s;
    c.listWindow = customer ? u"sed02"_s : u"sed05"_s;
    c.officeCode = customer;
    c.writesOfficeCode = name == u"sed01";
    c.inserts = name == u"sed01a" || name == u"sed04";
    // Also true for the insert windows, but they are tested for inserts first, so in effect it
    // separates sed01 from sed04a.
    c.addsMissing = name != u"sed04a";
    c.vanished = u"ATTENZIONE!!! Selezionare prima una Sede !!!"_s;
    c.caption = name == u"sed01a" ? u"Inserimento  Sedi di Consegna"_s : kEditCaption;
    // The other three windows keep the default button captions of Config.
    if (name == u"sed01a") {
        c.saveCaption = u"Conferma"_s;
        c.exitCaption = u"Uscita"_s;
    }
    return c;
}

SitePickList::Setup pickSetup(bool customer)
{
    SitePickList::Setup s;
    PickListWindow::Config& c = s.pick;
    c.name = customer ? u"sed03"_s : u"sed06"_s;
    c.caption = u"Ricerca Sedi di Consegna"_s;
    // Must be the same table as in s.sites, because the condition set on opening filters it by
    // that owner's column.
    c.table = customer ? u"sedi"_s : u"sedid"_s;
    c.columns = {{u"codsed"_s, u"Codice"_s, 800, {}},
                 {u"desede"_s, u"Descrizione"_s, 3500, {}},
                 {u"indirizzo"_s, u"Indirizzo"_s, 4500, {}},
                 {u"citta"_s, u"Città"_s, 2500, {}}};
    c.codeField = u"codsed"_s;
    c.nameField = u"desede"_s;
    c.codeBoxName = u"ricsedw"_s;
    c.nameBoxName = u"ricdesw"_s;
    c.codeLabel = u"Codice"_s;
    c.nameLabel = u"Descrizione"_s;
    c.gridName = u"flex2"_s;
    c.selectorTwips = 200;
    c.pickOnDoubleClick = false;
    c.nameContainsOnEnter = true;
    c.tabs = {u" Sedi di Consegna"_s};
    c.page = 0;
    s.sites = customer ? Parties::customerSites() : Parties::distributorSites();
    s.owner = customer ? kCustomer : kDistributor;
    s.ownerCodeBox = customer ? u"codcw"_s : u"codfw"_s;
    s.ownerNameBox = customer ? u"descli2w"_s : u"desfor2w"_s;
    s.frame = customer ? u"Cliente"_s : u"Distributore"_s;
    return s;
}

} // namespace

// The factories capture their loop variable by value, because they run long after the loop has
// ended. Each opening builds its configuration anew, so windows share no settings object.
void registerSiteWindows(WindowRegistry& registry)
{
    for (bool customer : {true, false}) {
        registry.add(customer ? u"sed02"_s : u"sed05"_s,
                     [customer](Session& s, WindowRegistry& r) { return new SiteListWindow(s, r, listConfig(customer)); });
        registry.add(customer ? u"sed03"_s : u"sed06"_s,
                     [customer](Session& s, WindowRegistry& r) { return new SitePickList(s, r, pickSetup(customer)); });
    }
    for (const QString& name : {u"sed01"_s, u"sed01a"_s, u"sed04"_s, u"sed04a"_s})
        registry.add(name, [name](Session& s, WindowRegistry& r) { return new SiteEditorWindow(s, r, editorConfig(name)); });
}
