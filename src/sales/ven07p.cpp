/*
 * Lists the reservations of one year, toggles the mark on single rows and moves the marked ones
 * into a sale. prepare stores the request and calls vedo, which runs again after a mark or a
 * change of order so that the grid follows the database. Key presses and double clicks reach segna
 * through eventFilter, and heading clicks reach ordina. conferma passes the sale key to carica_pre
 * and keeps the key that comes back. Both buttons end in uscita, which hands over the sale and the
 * customer before closing.
 */
#include "sales/ven07p.h"

#include "core/messages.h"
#include "db/query.h"
#include "sales/saleclosing.h"
#include "sales/salemessages.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales::SaleMsg;
using namespace Sales;

namespace {

// Heading and width of one list column, tied to the query by position alone. A hidden column is
// still in the model, which is how segna can read the id.
struct Colonna {
    QString heading;
    int twips;          // 0: hidden
};

// The columns of the list, in the order of its query.
const QList<Colonna> kColonne = {
    {u"Sel"_s, 400},        {u"Anno"_s, 600},     {u"Data"_s, 1000},   {u"Codice"_s, 1250}, {u"Descrizione"_s, 3000},
    {u"Cliente"_s, 0},      {u"Editore"_s, 1000}, {u"Prezzo"_s, 700},  {u"PrzSco"_s, 700},  {u"Quantita"_s, 700},
    {u"Totale"_s, 0},       {u"Numero"_s, 700},   {u"bns"_s, 0},       {u"codute"_s, 0},    {u"Stato"_s, 550},
    {u"distribv"_s, 0},     {u"Colli"_s, 550},    {u"Acconto"_s, 700},  {u"id"_s, 0},
};

} // namespace

Ven07p::Ven07p(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven07p"_s)
{
    setWindowModality(Qt::ApplicationModal);
    model_ = new ListModel(this);
    // Formats are attached by field name, unlike the headings and widths, which go by position.
    for (const char* money : {"prezzo", "przsco", "acconto"}) model_->setShownAs(QString::fromLatin1(money), shownAsMoney(u"###,##0.00"_s));
    model_->setShownAs(u"bdator"_s, shownAsDate());
    // Only an X is shown as a mark; any other value, null included, leaves the cell blank.
    model_->setShownAs(u"sel"_s, [](const QVariant& v) -> QVariant { return v.toString() == u"X" ? u"X"_s : QString(); });
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    // Qt delivers the mouse events of an item view to its viewport and the key events to the view
    // itself, so double clicks need the filter here.
    flex1->viewport()->installEventFilter(this);
    Command4 = Form::button(this, u"Command4"_s, u"Conferma"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    connect(Command4, &QPushButton::clicked, this, &Ven07p::conferma);
    connect(Command3, &QPushButton::clicked, this, &Ven07p::uscita);
    // Qt counts sections from 0 and ordina counts from 1: a click on "Descrizione", section 4,
    // arrives as column 5.
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { ordina(section + 1); });
    showFailures(model_, Msg::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(Form::buttonRow({Command4, Command3}));
    resize(1200, 560);
}

void Ven07p::prepare(const OpenRequest& request)
{
    request_ = request;
    const QVariantMap& v = request.values;
    // Two years are in play: this one selects the reservations listed, while anno_contabile below
    // belongs to the key of the sale that receives them.
    anno_ = qint16(v.value(u"anno_vendita_sel"_s).toInt());
    tables_ = SaleTables::per(v.value(u"archivio_vendite"_s, 1).toInt());
    const qint16 anno = qint16(v.value(u"anno_contabile"_s, session().anno_contabile).toInt());
    key_ = SaleKey{session().cod_utente, anno, v.value(u"num_doc_nuovo"_s).toInt()};
    cod_cliente_ = v.value(u"cod_cliente"_s, 1).toInt();
    dataor_ = v.value(u"dataor"_s).toDate();
    codlis_ = v.value(u"cod_listino"_s).toString();
    ordine_ = OrdinePrenotazioni::Numero;
    setWindowTitle(u"Prenotazioni Cliente: "_s + v.value(u"des_cliente"_s).toString().trimmed() + u" - "_s
                   + QString::number(anno));
    vedo();
    // The first reservation is current: a key marks it at once.
    if (model_->rowCount() > 0) flex1->setCurrentIndex(model_->index(0, 0));
    flex1->setFocus();
}

void Ven07p::vedo()
{
    if (!session().dati()) return;
    // verso_ starts empty, which is not DESC, so the first list is ascending.
    const ListQuery q = elencoPrenotazioni(key_.codutente, anno_, cod_cliente_, ordine_, verso_ == u"DESC");
    attempt([&] { model_->setQuery(*session().dati(), q.sql, q.values, 200); });
    // Bounded by both counts, so a model with fewer columns than kColonne, or with none, is never
    // addressed past its end.
    for (int c = 0; c < kColonne.size() && c < model_->columnCount(); ++c) {
        model_->setHeaderData(c, Qt::Horizontal, kColonne.at(c).heading);
        flex1->setColumnHidden(c, kColonne.at(c).twips == 0);
        if (kColonne.at(c).twips > 0) setListColumnWidth(flex1, c, kColonne.at(c).twips);
    }
}

int Ven07p::rowCount() const
{
    return model_->rowCount();
}

QVariant Ven07p::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

void Ven07p::segna()
{
    const int row = flex1->currentIndex().row();
    // Without a current cell the row is -1, and a key press then does nothing.
    if (row < 0 || row >= rowCount()) return;
    // The new state is the opposite of the one shown: an X gives false, anything else gives true.
    const bool segnata = cell(row, u"sel"_s).toString() != u"X";
    const qint32 numero = cell(row, u"bnumer"_s).toInt();
    const qint16 anno = qint16(cell(row, u"bannoc"_s).toInt());
    // The id goes along with year and number so that a number now held by another reservation is
    // not marked by mistake.
    const qint64 id = cell(row, u"id"_s).toLongLong();
    const int column = flex1->currentIndex().column();
    bool stored = false;
    if (!attempt([&] { stored = segnaPrenotazione(*session().dati(), key_.codutente, anno, numero, segnata, id); })) return;
    if (!stored) {
        // Gone, or its number another reservation's: the list as it stands now.
        vedo();
        return;
    }
    // The list read again shows the mark, the same row current.
    vedo();
    while (row >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
    // Reading again starts the model afresh and it may hold only its first rows, hence the
    // fetching loop above. If the list became shorter, the last row is taken: row 9 of a list now
    // 8 long becomes row 7.
    flex1->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), std::max(column, 0)));
}

// One direction serves all three headings and flips at each accepted click. From the empty start
// the first click gives DESC and the second ASC, even on a different heading.
void Ven07p::ordina(int column)
{
    switch (column) {
    case 5: ordine_ = OrdinePrenotazioni::Descrizione; break;
    case 7: ordine_ = OrdinePrenotazioni::Editore; break;
    case 8: ordine_ = OrdinePrenotazioni::Prezzo; break;
    // Leaves before the flip, so a click on any other heading changes neither order nor direction.
    default: return;
    }
    verso_ = verso_ == u"DESC" ? u"ASC"_s : u"DESC"_s;
    vedo();
}

// The customer is looked up first and the takeover runs only if that attempt succeeded. A failure
// in either skips the outcome messages but still reaches uscita, with key_ as it was.
void Ven07p::conferma()
{
    Database& db = *session().dati();
    RichiestaPrelievo r;
    r.tabelle = tables_;
    r.chiave = key_;
    r.anno = anno_;
    r.ora = session().clock.now();
    r.testata.dataor = dataor_;
    r.testata.codlis = codlis_;
    bool done = attempt([&] {
        if (std::optional<ClienteVendita> c = anagr(db, cod_cliente_)) {
            r.testata.cliente = *c;
        } else {
            // A customer code that is not found still goes into the header: code 57 gets the
            // generic customer's data with 57 as its code.
            r.testata.cliente = clienteGenerico();
            r.testata.cliente.cod_cliente = cod_cliente_;
        }
    });
    EsitoPrelievo e;
    if (done) done = attempt([&] { e = carica_pre(db, r); });
    if (done) {
        using Esito = EsitoPrelievo::Esito;
        switch (e.esito) {
        case Esito::NienteSelezionato: mostra_msg(kNessunaSelezione, Msg::Information); break;
        case Esito::AnnoDiverso: mostra_msg(kAnnoDiverso, Msg::Critical); break;
        case Esito::Registrata: mostra_msg(kGiaRegistrata, Msg::Critical); break;
        case Esito::Fatturata: mostra_msg(kGiaFatturata, Msg::Information); break;
        case Esito::InDubbio: mostra_msg(venditaInDubbio(key_.numero), Msg::Critical); break;
        case Esito::Fatto: break;
        }
        // Each reservation has its own outcome, so one run can take some rows and refuse others,
        // with a message for each refusal. A zero price is only a notice: that row is taken.
        for (const RigaPrelievo& riga : e.righe) {
            switch (riga.esito) {
            case RigaPrelievo::Esito::TitoloInesistente: mostra_msg(kTitoloInesistente, Msg::Critical); break;
            case RigaPrelievo::Esito::GiaVenduta: mostra_msg(kNonDisposta, Msg::Critical); break;
            case RigaPrelievo::Esito::Presa:
                if (riga.prezzoZero) mostra_msg(kPrezzoZero, Msg::Critical);
                break;
            }
        }
        // The takeover may have numbered the sale; the key is replaced before uscita so that the
        // opener receives the new number.
        key_ = e.chiave;
    }
    uscita();
}

void Ven07p::uscita()
{
    consegna();
    close();
}

// The sale and its customer back to the counter sale, to be shown again.
void Ven07p::consegna()
{
    // Without a takeover the number is still the one the opener passed in.
    request_.handBack.deliver(Choice({{u"num_doc_nuovo"_s, key_.numero}, {u"cod_cliente"_s, cod_cliente_}}));
}

bool Ven07p::eventFilter(QObject* watched, QEvent* event)
{
    // The grid reports to the window while it is being made.
    if (!flex1) return FormWindow::eventFilter(watched, event);
    // Returning true keeps the key from the grid, which would otherwise act on it too, for example
    // with its keyboard search.
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter, the space bar and any key that types a character.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // A letter or the space bar has printable text and toggles the mark. Arrows have no text
        // and Tab has a control character, so they go on to the grid, as do combinations with Ctrl
        // or Alt.
        const bool types = !key->text().isEmpty() && key->text().front().isPrint()
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (enter || types) {
            segna();
            return true;
        }
    }
    if (watched == flex1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        segna();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
