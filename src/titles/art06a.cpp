/*
 * Shows two lists of titles for reordering through one window class, ListaRiordino, which a Config
 * turns into either. Rows pass from the ListModel through ProposalTexts to the grid, and the proxy
 * lays newly saved quantities over them without reading the list again. In the choice list,
 * richiesta attaches a hand-back to the requests for an editor, and what the editor saves returns
 * through propostaSalvata. cell() reads the rows as fetched, while shown() reads what the grid
 * displays. The list loads once per window; after that reload reads it again.
 */
#include "titles/art06a.h"

#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/query.h"
#include "titles/art06.h"
#include "session/session.h"
#include "titles/art03b.h"
#include "titles/reorder.h"
#include "titles/titlerecord.h"
#include "titles/titletaker.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

// A number as the old lists wrote it into a cell: a blank in place of the
// plus sign.
QString comeTesto(qint64 n)
{
    // 12 becomes " 12", 0 becomes " 0" and -3 stays "-3", so the digits line up whatever the sign.
    return n < 0 ? QString::number(n) : u" "_s + QString::number(n);
}

} // namespace

// The texts written into the grid since it was read, over the rows as read.
class ProposalTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // A second text for the same cell replaces the first. The signal makes the view repaint the
    // cell, since the source model knows nothing of the change.
    void write(int row, int column, const QString& text)
    {
        texts_.insert({row, column}, text);
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
    // Emits no signal, so it belongs just before a new query, as in elenca.
    void forget() { texts_.clear(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Both roles answer alike, so a reader asking for the edit value gets the text on display.
        // Other roles fall through to the source.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            auto it = texts_.constFind({index.row(), index.column()});
            if (it != texts_.cend()) return it.value();
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Keyed by row and column position, not by title. Pages appended below do not disturb the
    // keys, but a fresh read does.
    QHash<QPair<int, int>, QString> texts_;
};

ListaRiordino::Config art06aConfig()
{
    ListaRiordino::Config c;
    c.name = u"art06a"_s;
    c.caption = u"Scelta rifornimento"_s;
    c.query = elencoScelta();
    c.columns = {{u"distrib"_s, u"Distributore"_s, 2000}, {u"codart"_s, u"Codice"_s, 1800},
                 {u"desart"_s, u"Descrizione"_s, 4500},   {u"umart"_s, u"UM"_s, 400},
                 {u"quantita"_s, u"Venduti"_s, 800},      {u"qtario"_s, u"Q_ord"_s, 800},
                 {u"qgia"_s, u"Giacenza"_s, 900}};
    // This flag makes prepare rebuild the selection, richiesta add the reorder mode and the
    // hand-back, and "Visualizza/Modifica" put the focus on the proposed quantity.
    c.scelta = true;
    // Enter and "Gestione semplificata" then open the editor without unita_misura, while
    // "Visualizza/Modifica" sends it regardless.
    c.unitOnEnter = false;
    // visualizza then does nothing on a title where nr_editore_fisso is filled in.
    c.buttonNeedsNoIsbnBlock = true;
    return c;
}

ListaRiordino::Config art06bConfig()
{
    ListaRiordino::Config c;
    c.name = u"art06b"_s;
    c.caption = u"Titoli  in riordino"_s;
    c.query = elencoRiordino();
    c.columns = {{u"codart"_s, u"Codice"_s, 1800},  {u"desart"_s, u"Descrizione"_s, 4500},
                 {u"umart"_s, u"UM"_s, 400},        {u"qtario"_s, u"Q_ord"_s, 800},
                 {u"qgia"_s, u"Giacenza"_s, 900},   {u"distrib"_s, u"Distributore"_s, 2000}};
    c.unitOnDoubleClick = false;
    // Adds the "Etichette" button, which the constructor creates just for a list with this flag.
    c.etichette = true;
    return c;
}

// The base class is initialised before config_, so config.name is read while config is still
// whole; the move empties it afterwards. The body must therefore use config_.
ListaRiordino::ListaRiordino(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    setWindowTitle(config_.caption);
    model_ = new ListModel(this);
    showFailures(model_, Msg::Ok);
    texts_ = new ProposalTexts(this);
    texts_->setSourceModel(model_);
    flex1 = makeListGrid(this, u"flex1"_s, 300, texts_, this);
    connect(flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (TitleCode::of(cell(i.row(), u"codart"_s).toString()).blank) return;
        apriEditor(i.row(), config_.unitOnDoubleClick, false);
    });
    Command1 = Form::button(this, u"Command1"_s, u"Visualizza/Modifica"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Nuovo"_s);
    connect(Command1, &QPushButton::clicked, this, [this] { visualizza(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command3, &QPushButton::clicked, this, [this] { nuovo(); });
    // The smaller editor on the selected title; with none, on a new title.
    semplificata = Form::button(this, u"semplificata"_s, u"Gestione semplificata"_s);
    connect(semplificata, &QPushButton::clicked, this, [this] {
        const int row = currentRow();
        if (row >= 0 && !TitleCode::of(cell(row, u"codart"_s).toString()).blank) {
            apriEditor(row, config_.unitOnEnter, false, u"art03a"_s);
            return;
        }
        OpenRequest r = richiesta();
        r.values.insert(u"cod_articolo"_s, QString());
        this->registry().open(u"art03a"_s, r);
    });
    setCancelButton(Command2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1);
    QList<QWidget*> buttons{Command3, semplificata, Command1, Command2};
    if (config_.etichette) {
        Command4 = Form::button(this, u"Command4"_s, u"Etichette"_s, u"Stampa etichette da file Excel"_s);
        Command4->setEnabled(false);
        connect(Command4, &QPushButton::clicked, this, [this] {
            if (currentRow() >= 0) this->registry().open(u"lis05"_s);
        });
        // The connection lasts as long as the grid, because elenca gives the same model a new
        // query and never sets another model on the view.
        connect(flex1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { Command4->setEnabled(currentRow() >= 0); });
        // Position 3 is that of Command2, so the new button lands between "Visualizza/Modifica"
        // and "Uscita".
        buttons.insert(3, Command4);
    }
    layout->addLayout(Form::buttonRow(buttons));
    resize(1080, 560);
}

void ListaRiordino::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // Opening the window again leaves the rows, the current row and the written quantities as they
    // are.
    if (loaded_) return;
    loaded_ = true;
    Database* db = session().dati();
    if (!db) return;
    if (config_.scelta) {
        // The sale stops waiting for titles until it is opened again.
        if (auto* sale = dynamic_cast<TitleTaker*>(registry().find(u"ven07"_s))) sale->nonAttendereTitoli();
        // The rebuild has to succeed before the list is read; a failure leaves the grid without
        // rows.
        if (!attempt([&] { ricostruisciSelezione(*db); })) return;
    }
    elenca();
}

void ListaRiordino::reload()
{
    const int row = currentRow();
    elenca();
    // elenca has gone to the first row, and this returns to the earlier one by number. With no
    // earlier row the -1 is ignored.
    rendiCorrente(row);
}

void ListaRiordino::elenca()
{
    Database* db = session().dati();
    if (!db) return;
    // Texts left over from the last read would otherwise appear on whatever titles now stand in
    // those rows.
    texts_->forget();
    if (!attempt([&] { model_->setQuery(*db, config_.query, {}, 200); })) return;
    for (int i = 0; i < config_.columns.size(); ++i) {
        texts_->setHeaderData(i, Qt::Horizontal, config_.columns.at(i).heading);
        setListColumnWidth(flex1, i, config_.columns.at(i).twips);
    }
    if (model_->rowCount() > 0) flex1->selectRow(0);
}

int ListaRiordino::rowCount() const
{
    return fetchedRows(model_);
}

QVariant ListaRiordino::cell(int row, const QString& field) const
{
    // Read beneath the proxy, so a quantity written since the last read shows in shown() but not
    // here.
    return cellOf(model_, row, field);
}

QString ListaRiordino::shown(int row, int column) const
{
    return texts_->index(row, column).data().toString();
}

int ListaRiordino::currentRow() const
{
    return rigaCorrente(flex1);
}

void ListaRiordino::rendiCorrente(int row)
{
    if (row < 0) return;
    while (row >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
    if (row >= model_->rowCount()) return;
    // The grid's model is the proxy, so the index must come from texts_; one from model_ would be
    // ignored by the view. Row numbers are the same in both.
    flex1->setCurrentIndex(texts_->index(row, 0));
}

OpenRequest ListaRiordino::richiesta()
{
    OpenRequest r;
    // The other list sends a bare request: no mode, and no hand-back to change its grid.
    if (config_.scelta) {
        r.route.modo_ricerca_art = TitleRoute::Mode::Riordino;
        r.values.insert(u"da_art06a"_s, u"S"_s);
        r.handBack = HandBack(this, [this](const Choice& c) { propostaSalvata(c); });
    }
    return r;
}

void ListaRiordino::nuovo()
{
    OpenRequest r = richiesta();
    r.values.insert(u"cod_articolo"_s, QString());
    r.values.insert(u"des_distributore"_s, QString());
    r.values.insert(u"des_articolo_sel"_s, QString());
    registry().open(u"art03b"_s, r);
}

void ListaRiordino::visualizza()
{
    const int row = currentRow();
    if (TitleCode::of(cell(row, u"codart"_s).toString()).blank) {
        mostra_msg(kSelezionaTesto, Msg::Critical);
        return;
    }
    // Checked after the blank code, so a row without a title still gets its message, while a real
    // title is passed over silently.
    if (config_.buttonNeedsNoIsbnBlock && !session().settings.nr_editore_fisso.trimmed().isEmpty()) return;
    apriEditor(row, true, config_.scelta);
}

void ListaRiordino::scegli()
{
    const int row = currentRow();
    const TitleCode code = TitleCode::of(cell(row, u"codart"_s).toString());
    if (code.blank) {
        mostra_msg(kSelezionaArticolo);
        return;
    }
    // Only a sale window still open, and opened since the reorder choice
    // loaded, takes the title.
    FormWindow* window = registry().find(u"ven07"_s);
    // The cast also accepts a null pointer, so a sale that is not open gives null here and the
    // title goes to the editor.
    auto* sale = dynamic_cast<TitleTaker*>(window);
    if (sale && window->isVisible() && sale->attendeTitoli()) {
        window->activateWindow();
        sale->caricaCodice(code.trimmed);
        return;
    }
    apriEditor(row, config_.unitOnEnter, false);
}

void ListaRiordino::apriEditor(int row, bool unit, bool focusProposal, const QString& editor)
{
    OpenRequest r = richiesta();
    r.values.insert(u"cod_articolo"_s, rightTrimmed(cell(row, u"codart"_s).toString()));
    r.values.insert(u"des_articolo_cerca"_s, cell(row, u"desart"_s).toString());
    if (unit) r.values.insert(u"unita_misura"_s, cell(row, u"umart"_s).toString());
    r.values.insert(u"riga_griglia_sel"_s, row);
    FormWindow* opened = registry().open(editor, r);
    // The cast gives null for an editor of another class, such as the smaller one, and the focus
    // is then left alone.
    if (auto* w = qobject_cast<Art03b*>(opened); w && focusProposal) w->qtariow->setFocus();
}

void ListaRiordino::propostaSalvata(const Choice& c)
{
    // A deleted title keeps its row and its old quantity until the list is read again.
    if (c.value(u"eliminato"_s).toBool()) return;
    bool ok = false;
    const int row = c.value(u"riga_griglia_sel"_s).toInt(&ok);
    // A missing row number would convert to 0, so ok is tested to keep the first row from being
    // changed by mistake.
    if (!ok || row < 0 || row >= model_->rowCount()) return;
    const int column = [this] {
        for (int i = 0; i < config_.columns.size(); ++i)
            if (config_.columns.at(i).field == u"qtario"_s) return i;
        return -1;
    }();
    // In the choice list qtario is column 5, so a saved 12 for row 4 puts " 12" into cell (4, 5).
    if (column >= 0) texts_->write(row, column, comeTesto(c.value(u"qtario"_s).toLongLong()));
}

bool ListaRiordino::eventFilter(QObject* watched, QEvent* event)
{
    if (invioSu(watched, flex1, event)) {
        scegli();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
