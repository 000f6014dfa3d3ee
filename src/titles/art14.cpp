/*
 * Lists titles for picking and turns the picked one into the texts the opener's boxes should hold.
 * The opener's request sets the starting code and stays in use until the pick, when choiceFor()
 * finds the receiver's row in the rules table and caselleRiga() works out the texts from it. They
 * travel inside the Choice by box name, and scriviRiga() later writes them into the receiving
 * window. The rules table is the one place where receivers differ; the code around it treats them
 * alike.
 */
#include "titles/art14.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "session/session.h"
#include "titles/titledisplay.h"
#include "titles/titlerecord.h"
#include "titles/titlesearch.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;
using namespace Titles;

namespace {

using P = RiceventeTitolo::Prezzo;
using S = RiceventeTitolo::Sconto;
using U = RiceventeTitolo::Unita;

// Built on first use and kept for the whole run, because riceventeTitolo() hands out pointers into
// it. The values are positional, in the order the struct declares its members, so a member added
// in the middle of the struct shifts each row.
const QList<RiceventeTitolo>& riceventi()
{
    static const QList<RiceventeTitolo> table{
        // customer orders and quotes
        {u"ven02"_s, u"codarw"_s, u"descrw"_s, P::Copertina, S::TitoloPoiCliente, true, U::TitoloSePresente, false, u"lottow"_s},
        // delivery notes
        {u"bol04"_s, u"codarw"_s, u"descrw"_s, P::Copertina, S::ClienteSeZero, true, U::Pezzo, true, u"quanw"_s},
        // invoices: the price is typed
        {u"fat02"_s, u"codarw"_s, u"descrw"_s, P::Zero, S::Nessuno, true, U::Titolo, true, u"quanw"_s},
        // inventories: valued at cost
        {u"inv02"_s, u"codarw"_s, u"descrw"_s, P::Costo, S::Nessuno, true, U::Titolo, false, QString()},
        // returns to distributors
        {u"fat07"_s, u"codarw"_s, u"descrw"_s, P::Zero, S::Nessuno, true, U::Titolo, false, u"quanw"_s},
        // searches and statistics: code and description only
        {u"FIL04"_s, u"codar1w"_s, u"desar1w"_s, P::Nessuno, S::Nessuno, false, U::Nessuna, false, QString()},
        {u"FIL05"_s, u"codar1w"_s, u"desar1w"_s, P::Nessuno, S::Nessuno, false, U::Nessuna, false, QString()},
        {u"sta11"_s, u"codar1w"_s, u"desar1w"_s, P::Nessuno, S::Nessuno, false, U::Nessuna, false, u"codar2w"_s},
        {u"sta06"_s, u"codar1w"_s, u"desartw"_s, P::Nessuno, S::Nessuno, false, U::Nessuna, false, u"data1w"_s},
        // older credit notes
        {u"fat04"_s, u"codarw"_s, u"descrw"_s, P::Zero, S::Nessuno, true, U::Titolo, false, u"quanw"_s},
    };
    return table;
}

// A title's figures as the line's boxes take them.
QString plain(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return boxText(v.toDouble(), NumberKind::Discount);
}

QString amount(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return boxText(currencyFromVariant(v), NumberKind::Price);
}

} // namespace

// Letter case is ignored, so "FIL04" and "fil04" find the same row.
const RiceventeTitolo* riceventeTitolo(const QString& finestra)
{
    for (const RiceventeTitolo& r : riceventi())
        if (r.finestra.compare(finestra, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

// A rule that does not apply leaves its box out of the map, and scriviRiga() then keeps what the
// box holds. That differs from inserting an empty text, which clears the box.
QVariantMap caselleRiga(const RiceventeTitolo& r, const QVariantMap& t, double scontoCliente, const QString& scontoBox)
{
    QVariantMap boxes;
    const auto text = [&t](const char* field) {
        const QVariant v = t.value(QString::fromLatin1(field));
        return v.isNull() ? QString() : v.toString();
    };
    boxes.insert(r.codice, rightTrimmed(text("codart")));
    boxes.insert(r.descrizione, text("desart"));
    switch (r.prezzo) {
    case P::Nessuno: break;
    case P::Copertina: boxes.insert(u"prezzow"_s, amount(t.value(u"prezzo"_s))); break;
    case P::Zero: boxes.insert(u"prezzow"_s, u"0"_s); break;
    case P::Costo: boxes.insert(u"prezzow"_s, amount(t.value(u"cofart"_s))); break;
    }
    const QString cliente = plain(scontoCliente);
    switch (r.sconto) {
    case S::Nessuno: break;
    case S::TitoloPoiCliente: {
        const QString own = plain(t.value(u"sconto"_s));
        // The title's own discount comes first. A stored 5 stands against a customer's 10, a
        // stored 0 gives way to the 10, and with the customer at 0 the title's own text is written
        // whatever it is.
        boxes.insert(u"scow"_s, readsZero(own) && scontoCliente != 0 ? cliente : own);
        break;
    }
    case S::ClienteSeZero:
        // The title's discount plays no part here. A box already holding 15 stays at 15 against a
        // customer's 10; a box reading zero takes the 10.
        if (readsZero(scontoBox) && scontoCliente != 0) boxes.insert(u"scow"_s, cliente);
        break;
    }
    if (r.iva) boxes.insert(u"ivaw"_s, text("ivart"));
    switch (r.unita) {
    case U::Nessuna: break;
    case U::Titolo: boxes.insert(u"umw"_s, text("umart")); break;
    case U::TitoloSePresente:
        // A blank unit on the title keeps the unit already in the box, where the Titolo rule would
        // overwrite it with the blank.
        if (!text("umart").trimmed().isEmpty()) boxes.insert(u"umw"_s, text("umart"));
        break;
    case U::Pezzo: boxes.insert(u"umw"_s, u"PZ"_s); break;
    }
    if (r.stato) boxes.insert(u"statow"_s, u"V"_s);
    return boxes;
}

// The map is sorted by key, so boxes are filled in the order of their names, not of the screen:
// codarw, descrw, ivaw, prezzow and so on. Each setText() that changes a text emits textChanged,
// so a handler in the receiving window may run while later boxes still hold the previous title's
// values.
void scriviRiga(QWidget* window, const Choice& choice)
{
    const QVariantMap boxes = choice.value(u"caselle"_s).toMap();
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        if (auto* box = window->findChild<QLineEdit*>(it.key())) box->setText(it.value().toString());
    if (QWidget* next = window->findChild<QWidget*>(choice.text(u"fuoco"_s))) {
        // Focus set in an inactive window takes effect only once that window becomes active, so
        // activation comes first.
        window->activateWindow();
        next->setFocus();
    }
}

// The configuration is filled by a lambda called on the spot, since the base class needs it
// complete before this constructor's body runs.
Art14::Art14(Session& session, WindowRegistry& registry)
    : PickListWindow(session, registry, [] {
          Config c;
          c.name = u"Art14"_s;
          c.caption = u"Gestione testi"_s;
          c.table = u"articoli"_s;
          c.columns = {{u"codart"_s, u"Codice"_s, 2000, {}},
                       {u"desart"_s, u"Descrizione"_s, 3500, {}},
                       {u"autore"_s, u"Autore"_s, 2000, {}},
                       {u"distrib"_s, u"Didtributore"_s, 2000, {}}};
          c.codeField = u"codart"_s;
          c.numericCode = false;
          c.nameField = u"desart"_s;
          c.codeLabel = u"Codice"_s;
          c.nameLabel = u"Titolo"_s;
          c.codeBoxName = u"codarw"_s;
          c.nameBoxName = u"desarw"_s;
          c.gridName = u"flex1"_s;
          c.selectorTwips = 300;
          c.pickOnDoubleClick = false;
          c.startByName = false;
          c.searches = {{u"eanw"_s, u"Autore"_s, u"autore"_s}, {u"forw"_s, u"Sottotitolo"_s, u"distrib"_s}};
          c.nameContainsOnEnter = true;
          return c;
      }())
{
    resize(720, 480);
}

void Art14::opened(const OpenRequest& request)
{
    // The cut to the code length comes before the trimming, so blanks left at the end by the cut
    // go too. An absent value gives an empty code.
    const QString code = rightTrimmed(request.values.value(u"cod_articolo"_s).toString().left(kTitleCodeLength));
    codarw()->setText(code);
    // codeChanged() does nothing in this class, so the first list has to be asked for here.
    showList(byCode(code));
}

void Art14::codeChanged(const QString&)
{
    // The code box lists on Enter only.
}

void Art14::nameEntered(const QString& text)
{
    // Only the title filter is set; the other criteria keep their defaults, so what stands in the
    // author or distributor box does not narrow this list.
    CriteriTitoli k;
    k.filtro_titolo = text;
    const SearchCondition c = condizioneTitoli(ricercaTesto(database(), k), k);
    showList(Listing{config().columns, c.condition, c.values, c.orderBy, c.planner});
}

// Extends the base class's choice with the receiver's values. caselleRiga() reads prezzo, cofart,
// sconto, ivart and umart from those fields although the grid shows none of them, so the base
// choice has to carry the whole stored row and not just the visible columns.
std::optional<Choice> Art14::choiceFor(int row)
{
    if (TitleCode::of(cell(row, u"codart"_s).toString()).blank) return std::nullopt;
    std::optional<Choice> base = PickListWindow::choiceFor(row);
    if (!base) return std::nullopt;
    QVariantMap fields = base->fields();
    const QString code = rightTrimmed(fields.value(u"codart"_s).toString());
    fields.insert(u"cod_ean"_s, code.left(13));
    fields.insert(u"des_articolo_sel"_s, fields.value(u"desart"_s));
    // A receiver absent from the table gets the title's fields without "caselle". For one that is
    // listed, a missing customer discount reads as 0, which switches off the customer's part of
    // both discount rules.
    if (const RiceventeTitolo* r = riceventeTitolo(request_.values.value(u"ricevente"_s).toString())) {
        fields.insert(u"caselle"_s, caselleRiga(*r, fields, request_.values.value(u"sconto_cliente"_s).toDouble(),
                                                request_.values.value(u"scow"_s).toString()));
        fields.insert(u"fuoco"_s, r->fuoco);
    }
    return Choice(fields);
}

bool Art14::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == codarw() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the keypad's. Returning true consumes the key, so
        // neither the box nor the base class's filter acts on it a second time.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showList(byCode(codarw()->text()));
            desarw()->setFocus();
            return true;
        }
    }
    return PickListWindow::eventFilter(watched, event);
}
