/*
 * Lists the titles that match a set of search criteria and sends the chosen one to a waiting
 * receiver or to an editor. prepare turns the request into criteria and a route, and elenca gives
 * the model a function that builds the query for each page. The same criteria then serve reload,
 * the return proposals and the stock snapshot, so these work on the titles the list was asked for.
 * One column table drives the SELECT, the headings, the widths and the fields handed back. The
 * free functions ahead of the class carry criteria between windows and hold the grid and editor
 * handling that other title lists use too.
 */
#include "titles/art06.h"
#include "ui/formkit.h"

#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/query.h"
#include "session/session.h"
#include "titles/art06resa.h"
#include "titles/reorder.h"
#include "titles/titlerecord.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

// field is both the column name in the SELECT and the key cell() looks up, so it must match the
// table. Widths are in twips, 1440 to the inch: 1800 is 1.25 inches.
struct Colonna {
    QString field;
    QString heading;
    int twips;
};

// The order here is the order of the SELECT and so of the grid's columns; elenca relies on entry i
// describing model column i. An entry added here also joins the fields that scegli hands back.
const QList<Colonna>& colonne()
{
    static const QList<Colonna> c{
        {u"codart"_s, u"Codice"_s, 1800},      {u"desart"_s, u"Descrizione"_s, 4500}, {u"umart"_s, u"UM"_s, 400},
        {u"autore"_s, u"Autore"_s, 2500},      {u"editore"_s, u"Editore"_s, 2000},   {u"distrib"_s, u"Distributore"_s, 2000},
        {u"qgia"_s, u"Giacenza"_s, 900},       {u"qven"_s, u"Venduto"_s, 900},
    };
    return c;
}

} // namespace

int rigaCorrente(const QTableView* grid)
{
    const QModelIndex i = grid->currentIndex();
    // The -1 for an empty grid goes on into cell() and TitleCode::of in the callers, where it ends
    // as a blank code and a message.
    return i.isValid() ? i.row() : -1;
}

bool invioSu(const QObject* watched, const QTableView* grid, const QEvent* event)
{
    // The type is tested before the cast below, as an event filter sees events of many kinds and
    // only a key press may be read as a QKeyEvent.
    if (watched != grid || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

FormWindow* apriEditoreTitolo(WindowRegistry& registry, const OpenRequest& request, const QString& editor)
{
    return registry.open(editor, request);
}

bool chiudiEditore(WindowRegistry& registry)
{
    FormWindow* editor = registry.find(u"art03b"_s);
    if (!editor) return true;
    // close() returns false when the window refuses to close, and then it is left alone. After the
    // delete, a pointer to the editor kept elsewhere is no longer valid.
    if (!editor->close()) return false;
    delete editor;
    return true;
}

// Each key must be spelt as in criteriDa: a key that differs there raises no error and reads back
// as an empty criterion. Year and month go in as int and are narrowed again on the way back.
QVariantMap valoriCriteri(const CriteriTitoli& k)
{
    return {
        {u"cod_articolo"_s, k.cod_articolo},           {u"filtro_titolo"_s, k.filtro_titolo},
        {u"filtro_autore"_s, k.filtro_autore},         {u"des_editore_filtro"_s, k.des_editore_filtro},
        {u"filtro_settore"_s, k.filtro_settore},       {u"filtro_collana"_s, k.filtro_collana},
        {u"filtro_settore_art"_s, k.filtro_settore_art}, {u"flag_non_inviati"_s, k.flag_non_inviati},
        {u"flag_non_depositati"_s, k.flag_non_depositati}, {u"anno_sel"_s, int(k.anno_sel)},
        {u"mese_sel"_s, int(k.mese_sel)},              {u"filtro_giacenza"_s, k.filtro_giacenza},
        {u"filtro_giacenza2"_s, k.filtro_giacenza2},   {u"filtro_venduto"_s, k.filtro_venduto},
        {u"filtro_acquistato"_s, k.filtro_acquistato}, {u"filtro_resa"_s, k.filtro_resa},
    };
}

// A key that is absent gives an empty text or 0, so a map with just some of the criteria, even an
// empty one, is accepted.
CriteriTitoli criteriDa(const QVariantMap& v)
{
    CriteriTitoli k;
    k.cod_articolo = v.value(u"cod_articolo"_s).toString();
    k.filtro_titolo = v.value(u"filtro_titolo"_s).toString();
    k.filtro_autore = v.value(u"filtro_autore"_s).toString();
    k.des_editore_filtro = v.value(u"des_editore_filtro"_s).toString();
    k.filtro_settore = v.value(u"filtro_settore"_s).toString();
    k.filtro_collana = v.value(u"filtro_collana"_s).toString();
    k.filtro_settore_art = v.value(u"filtro_settore_art"_s).toString();
    k.flag_non_inviati = v.value(u"flag_non_inviati"_s).toString();
    k.flag_non_depositati = v.value(u"flag_non_depositati"_s).toString();
    k.anno_sel = qint16(v.value(u"anno_sel"_s).toInt());
    k.mese_sel = qint16(v.value(u"mese_sel"_s).toInt());
    k.filtro_giacenza = v.value(u"filtro_giacenza"_s).toString();
    k.filtro_giacenza2 = v.value(u"filtro_giacenza2"_s).toString();
    k.filtro_venduto = v.value(u"filtro_venduto"_s).toString();
    k.filtro_acquistato = v.value(u"filtro_acquistato"_s).toString();
    k.filtro_resa = v.value(u"filtro_resa"_s).toString();
    return k;
}

Art06::Art06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"art06"_s)
{
    setWindowTitle(u"Gestione Testi - Vendita"_s);
    Label1 = new QLabel(u"TOTALE"_s, this);
    Label1->setObjectName(u"Label1"_s);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    model_ = new ListModel(this);
    // Further pages are fetched outside the attempt() in elenca, for instance from reload, so the
    // model needs its own way to show a failure.
    showFailures(model_, Msg::Ok);
    flex1 = makeListGrid(this, u"flex1"_s, 300, model_, this);
    connect(flex1, &QTableView::doubleClicked, this, [this] {
        // A house with its own ISBN block opens its titles with the button.
        if (this->session().settings.nr_editore_fisso.trimmed().isEmpty()) visualizza();
    });
    Command1 = new QPushButton(u"Visualizza/Modifica"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(u"Uscita"_s, this);
    Command2->setObjectName(u"Command2"_s);
    connect(Command1, &QPushButton::clicked, this, [this] { visualizza(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
    Command3 = new QPushButton(u"Calcola proposte resa"_s, this);
    Command3->setObjectName(u"Command3"_s);
    Command4 = new QPushButton(u"Registra Inventario"_s, this);
    Command4->setObjectName(u"Command4"_s);
    connect(Command3, &QPushButton::clicked, this, [this] { calcolaResa(); });
    connect(Command4, &QPushButton::clicked, this, [this] { registraInventario(); });
    // The smaller editor on the selected title; with none, on a new title.
    semplificata = Form::button(this, u"semplificata"_s, u"Gestione semplificata"_s);
    connect(semplificata, &QPushButton::clicked, this, [this] {
        const int row = currentRow();
        // A current row with a blank code counts as no selection and leads to the new title below.
        if (row >= 0 && !TitleCode::of(cell(row, u"codart"_s).toString()).blank) {
            apriEditor(row, u"art03a"_s);
            return;
        }
        OpenRequest r;
        r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
        r.values.insert(u"cod_articolo"_s, QString());
        apriEditoreTitolo(this->registry(), r, u"art03a"_s);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(flex1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);
    buttons->addStretch();
    buttons->addWidget(semplificata);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    resize(1080, 560);
}

void Art06::prepare(const OpenRequest& request)
{
    criteri_ = criteriDa(request.values);
    route_ = request.route;
    // Settled once per opening: Enter keeps its meaning in scegli even if the receiver goes away
    // while the list is open.
    handsBack_ = route_.target.isLive();
    elenca();
}

void Art06::reload()
{
    // Back on the row the editor was working on, where it still is.
    const int row = currentRow();
    // The row number is taken before this call, because elenca selects the first row again. A row
    // beyond the first page makes the loop below fetch until it exists or the list ends; if the
    // list is now shorter, the first row stays selected. The place is kept by number, not by
    // title.
    elenca();
    while (row >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
    if (row >= 0 && row < model_->rowCount()) flex1->selectRow(row);
}

void Art06::elenca()
{
    Label1->setText(criteri_.parziale() ? u"PARZIALE"_s : u"TOTALE"_s);
    Database* db = session().dati();
    if (!db) return;
    const bool listed = attempt([&] {
        QStringList fields;
        for (const Colonna& col : colonne()) fields.append(col.field);
        // Each page the way that suits it: a page further down may look its
        // titles up where the first ones walked to them.
        model_->setQuery(
            *db,
            [db, k = criteri_, select = u"SELECT %1 FROM articoli"_s.arg(fields.join(u", "_s))](qsizetype offset) {
                // This runs again for later pages, so the criteria are captured by copy: all pages
                // of one listing use the same ones even if criteri_ changes.
                const SearchCondition c = paginaTitoli(*db, k, offset);
                QString sql = select;
                if (!c.condition.isEmpty()) sql += u" WHERE "_s + c.condition;
                // codart settles the order of titles with the same description; without it, pages
                // read by separate queries could repeat or skip a title.
                sql += u" ORDER BY desart, codart"_s;
                return ListModel::PageQuery{sql, c.values, c.planner, c.check};
            },
            200);
    });
    if (!listed) return;
    for (int i = 0; i < colonne().size(); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, colonne().at(i).heading);
        setListColumnWidth(flex1, i, colonne().at(i).twips);
    }
    if (model_->rowCount() > 0) flex1->selectRow(0);
}

int Art06::rowCount() const
{
    // This reads the remaining pages, so it can cost far more than model_->rowCount(), which
    // counts the rows fetched so far.
    return fetchedRows(model_);
}

QVariant Art06::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

int Art06::currentRow() const
{
    return rigaCorrente(flex1);
}

void Art06::scegli()
{
    const int row = currentRow();
    const TitleCode code = TitleCode::of(cell(row, u"codart"_s).toString());
    if (code.blank) {
        mostra_msg(kSelezionaArticolo);
        return;
    }
    // Without a receiver the list stays open and the editor opens. Otherwise the stored row is
    // read first, and a failed read leaves the list open with nothing delivered.
    if (!handsBack_) {
        apriEditor(row);
        return;
    }
    std::optional<QVariantMap> title;
    if (!attempt([&] { title = readTitle(*session().dati(), code); })) return;
    // A title deleted meanwhile goes back as the list showed it.
    QVariantMap fields = title.value_or(QVariantMap{});
    // The stored row wins; the list's cells just fill in the columns it lacks.
    for (const Colonna& col : colonne())
        if (!fields.contains(col.field)) fields.insert(col.field, cell(row, col.field));
    // Overwritten in either case, so the receiver gets the code in the same trimmed form whether
    // the row was found or not.
    fields.insert(u"codart"_s, code.trimmed);
    // The route and the registry are copied out before close(), and from there on only locals are
    // used. The delivery comes last, once the list and, in this mode, the search have been told to
    // close.
    const TitleRoute route = route_;
    WindowRegistry& windows = registry();
    close();
    if (route.modo_ricerca_art == TitleRoute::Mode::Gestione)
        if (FormWindow* search = windows.find(u"lis01"_s)) search->close();
    route.target.deliver(Choice(fields));
}

void Art06::visualizza()
{
    const int row = currentRow();
    // Recorded ahead of the check, so riga_griglia_sel() tells the row last tried, even a refused
    // one, and -1 when there was none.
    riga_griglia_sel_ = row;
    if (TitleCode::of(cell(row, u"codart"_s).toString()).blank) {
        mostra_msg(kSelezionaTesto, Msg::Critical);
        return;
    }
    apriEditor(row);
}

void Art06::rendiCorrente(int row)
{
    // Rows not yet fetched count as beyond the list here: nothing more is read to reach them.
    if (row < 0 || row >= flex1->model()->rowCount()) return;
    riga_griglia_sel_ = row;
    flex1->setCurrentIndex(flex1->model()->index(row, 0));
}

void Art06::apriEditor(int row, const QString& editor)
{
    riga_griglia_sel_ = row;
    OpenRequest r;
    r.route.modo_ricerca_art = TitleRoute::Mode::Gestione;
    // Blanks are cut from the right end only, so leading ones reach the editor as part of the
    // code.
    r.values.insert(u"cod_articolo"_s, rightTrimmed(cell(row, u"codart"_s).toString()));
    r.values.insert(u"des_articolo_cerca"_s, cell(row, u"desart"_s).toString());
    r.values.insert(u"unita_misura"_s, cell(row, u"umart"_s).toString());
    r.values.insert(u"riga_griglia_sel"_s, row);
    apriEditoreTitolo(registry(), r, editor);
}

bool Art06::eventFilter(QObject* watched, QEvent* event)
{
    if (invioSu(watched, flex1, event)) {
        scegli();
        // Returning true stops the key here, so the grid does not act on it as well.
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

void Art06::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // The base class may refuse the close, so the signal waits for its verdict; otherwise the
    // search would enable its buttons while the list is still open.
    if (event->isAccepted()) emit chiusa();
}

void Art06::calcolaResa()
{
    Database* db = session().dati();
    if (!db) return;
    auto* dialog = new Art06Resa(session(), registry(), this, [this, db](int giorni) {
        // criteri_ and the date are read when the dialog calls back with the days, not when it
        // opens. A failure returns false and leaves the list as it was.
        if (!attempt([&] { proposteResa(*db, criteri_, session().clock.today(), giorni); })) return false;
        reload();
        return true;
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void Art06::registraInventario()
{
    Database* db = session().dati();
    if (!db) return;
    // The Titles:: prefix is needed: inside the class the plain name finds this method, not the
    // function that writes the snapshot.
    attempt([&] { Titles::registraInventario(*db, session().cod_utente, criteri_, session().clock.now()); });
}
