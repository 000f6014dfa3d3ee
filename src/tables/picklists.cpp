/*
 * Sets up three search windows on top of PickListWindow, each described by a Config and differing
 * in how it opens and reacts to typing. Opening and typing both end in showList, with a Listing
 * made by byCode or byName. Ali04 takes its table from the open request, while the others have a
 * fixed one. Tab04 adds buttons that open an editor and can refuse a choice; Tra04 carries its
 * current columns from one search to the next.
 */
#include "tables/picklists.h"

#include "ui/registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

PickListWindow::Config ali04Config()
{
    // No table is set here: Ali04::opened chooses it on each opening, before the first listing.
    PickListWindow::Config c;
    c.name = u"ali04"_s;
    c.caption = u"Ricerca "_s;
    c.columns = {{u"codice"_s, u"Codice"_s, 900, {}}, {u"descrizione"_s, u"Descrizione"_s, 4000, {}}};
    c.keyField = u"codice"_s;   // the code box only leads on to the description box
    c.nameField = u"descrizione"_s;
    c.escapeInGrid = false;
    c.tabs = {u"Ricerca"_s};
    return c;
}

PickListWindow::Config tab04Config()
{
    PickListWindow::Config c;
    c.name = u"tab04"_s;
    c.caption = u"Gestione Autori/Docenti"_s;
    c.table = u"docenti"_s;
    c.columns = {{u"codice"_s, u"codice"_s, 800, {}},
                 {u"descrizione"_s, u"descrizione"_s, 3200, {}},
                 {u"facolta"_s, u"Facoltà"_s, 2000, {}},
                 {u"corsodl"_s, u"corsodl"_s, 2000, {}},
                 {u"dipartimento"_s, u"dipartimento"_s, 2000, {}},
                 {u"insegna"_s, u"Insegnamento"_s, 0, {}}};
    c.codeField = u"codice"_s;
    c.nameField = u"descrizione"_s;
    c.codeLabel = u"Per Codice"_s;
    c.nameLabel = u"Per Descrizione "_s;
    c.codeBoxName = u"codforw"_s;
    c.nameBoxName = u"desforw"_s;
    c.gridName = u"flex1"_s;
    c.selectorTwips = 300;
    // Goes with Tab04::accept, the one place in these windows that refuses a choice.
    c.closeWhenRefused = true;
    c.tabs = {u"Ricerca Autori/Docenti"_s};
    return c;
}

// Order matters: Tra04::codeChanged keeps only the first three, so code, description and address
// must stay in front.
const QList<PickListWindow::Column> kCarrierColumns{
    {u"codtra"_s, u"Codice"_s, 1000, {}},   {u"dsctraspo"_s, u"Descrizione"_s, 3500, {}},
    {u"indirizzo"_s, u"Indirizzo"_s, 3500, {}}, {u"citta"_s, u"citta"_s, 0, {}},
    {u"cap"_s, u"cap"_s, 0, {}}};

PickListWindow::Config tra04Config()
{
    PickListWindow::Config c;
    c.name = u"tra04"_s;
    c.caption = u"Selezione Trasportatori"_s;
    c.table = u"trasportatori"_s;
    c.columns = kCarrierColumns;
    c.codeField = u"codtra"_s;
    c.nameField = u"dsctraspo"_s;
    c.codeLabel = u"Codice"_s;
    c.nameLabel = u"Descrizione "_s;
    c.codeBoxName = u"codcliw"_s;
    c.nameBoxName = u"descliw"_s;
    c.gridName = u"flex1"_s;
    c.selectorTwips = 300;
    c.pickOnDoubleClick = false;
    c.tabs = {u"Trasportatori"_s, u"..."_s};
    return c;
}

} // namespace

// --- ali04 ------------------------------------------------------------------

Ali04::Ali04(Session& session, WindowRegistry& registry) : PickListWindow(session, registry, ali04Config()) {}

const QStringList& Ali04::tables()
{
    // Names must be in lower case, because opened lowers the requested name before looking it up
    // here: "Aree" is found as "aree".
    static const QStringList names{u"aree"_s, u"insegnamenti"_s, u"universita"_s,
                                   u"collane"_s, u"corsodl"_s, u"facolta"_s};
    return names;
}

void Ali04::opened(const OpenRequest& request)
{
    // Only a table of the list ever becomes part of the query.
    const QString table = request.values.value(u"tabella"_s).toString().toLower();
    known_ = tables().contains(table);
    if (!known_) {
        // An unknown name still needs some valid table for the query, so the first one stands in,
        // and the condition 1 = 0 matches no row: the window opens with an empty grid.
        setTable(tables().first());
        Listing none = byName(QString());
        none.condition = u"1 = 0"_s;
        showList(none);
        return;
    }
    setTable(table);
    showList(byName(QString()));
}

void Ali04::nameChanged(const QString& text)
{
    // After an unknown table, typing must not search, or it would list rows of the table standing
    // in for it.
    if (known_) PickListWindow::nameChanged(text);
}

// --- tab04 ------------------------------------------------------------------

Tab04::Tab04(Session& session, WindowRegistry& registry) : PickListWindow(session, registry, tab04Config())
{
    Command2 = new QPushButton(u"Visualizza/Modifica"_s, this);
    Command2->setObjectName(u"Command2"_s);
    Command4 = new QPushButton(u"Nuovo"_s, this);
    Command4->setObjectName(u"Command4"_s);
    Command1 = new QPushButton(u"Uscita"_s, this);
    Command1->setObjectName(u"Command1"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Command2, Command4, Command1}) buttons->addWidget(b);
    form()->addLayout(buttons, 3, 0, 1, 2);
    connect(Command2, &QPushButton::clicked, this, [this] { editor(cod_docente()); });
    connect(Command4, &QPushButton::clicked, this, [this] { editor(0); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

qint32 Tab04::cod_docente() const
{
    const QModelIndex current = grid()->currentIndex();
    // With no current row the code is 0, so Visualizza/Modifica then makes the same call to editor
    // as Nuovo.
    return current.isValid() ? cell(current.row(), u"codice"_s).toInt() : 0;
}

void Tab04::editor(qint32 code)
{
    OpenRequest r;
    r.values.insert(u"cod_docente"_s, code);
    registry().open(u"cli06"_s, r);
}

void Tab04::opened(const OpenRequest& request)
{
    // A request without a code converts to 0, which lists by an empty name instead of by code.
    const qint64 code = request.values.value(u"cod_docente"_s).toLongLong();
    showList(code != 0 ? byCode(QString::number(code)) : byName(QString()));
}

void Tab04::codeChanged(const QString& text)
{
    // An emptied code box starts again from 0.
    if (text.isEmpty()) codeBox()->setText(u"0"_s);
    // Reads the box rather than text, which is still empty when the box has just been set to "0".
    showList(byCode(codeBox()->text()));
}

bool Tab04::accept(const Choice& choice)
{
    // Only a stato of exactly "S" is refused; an empty or different value is accepted.
    if (choice.text(u"stato"_s) != u"S") return true;
    mostra_msg(u" Il Docente/Autore selezionato è SOSPESO. Selezionare altro ."_s, Msg::Information);
    return false;
}

// --- tra04 ------------------------------------------------------------------

Tra04::Tra04(Session& session, WindowRegistry& registry) : PickListWindow(session, registry, tra04Config()) {}

void Tra04::opened(const OpenRequest& request)
{
    const qint64 code = request.values.value(u"cod_trasp_sel"_s).toLongLong();
    codeBox()->setText(QString::number(code));
    nameBox()->clear();
    // Back to all five columns, since an earlier search by code may have left three; done after
    // the boxes are changed and before the listing is built.
    columns_ = kCarrierColumns;
    Listing l = code != 0 ? byCode(QString::number(code)) : byName(QString());
    l.columns = columns_;
    showList(l);
}

void Tra04::codeChanged(const QString& text)
{
    // A search by code narrows the grid to code, description and address. The choice is kept in
    // columns_, so a later search by name stays narrow until the window is opened again.
    columns_ = kCarrierColumns.mid(0, 3);
    Listing l = byCode(text);
    l.columns = columns_;
    showList(l);
}

void Tra04::nameChanged(const QString& text)
{
    Listing l = byName(text);
    // Uses the columns left by the last opening or code search: five after opening, three after a
    // code was typed.
    l.columns = columns_;
    showList(l);
}
