// The smaller title editor's hooks: load, save and deletion, figures,
// pickers, movement lists, variations, reservations and the moves into
// art03b. Every rule is the current editor's routine; layout: art03alayout.cpp.

#include "titles/art03a.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/messages.h"
#include "db/query.h"
#include "session/session.h"
#include "titles/art03b.h"
#include "titles/art03bstyle.h"
#include "titles/art06.h"
#include "titles/art06a.h"
#include "titles/stockvariation.h"
#include "titles/titledisplay.h"
#include "titles/titlemovements.h"
#include "titles/titlesave.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;
using namespace Titles;
using namespace Titles::Art03bStyle;

namespace {

// Sales of this editor are always the archived counter-sale lines.
const QString kVenditeBanco = u"V"_s;

// What a stored title shows, field by field (the monthly labels after).
const QList<ShownField>& campiMostrati()
{
    // Each entry gives the stored field, the object name of its box or label, the way it is shown
    // and the number format. The names must match those set in build(), because mostra() finds its
    // targets by them. `prezzo` appears twice on purpose: it fills both the cover price and the
    // base of the purchase cost.
    static const QList<ShownField> boxes{
        {u"desart"_s, u"desarw"_s, Shown::Text, {}},
        {u"prezzo"_s, u"przcow"_s, Shown::Amount, u"##,##0.00"_s},
        {u"prezzo"_s, u"cosbaw"_s, Shown::Amount, u"##,##0.00"_s},
        {u"cosmp"_s, u"cosmpw"_s, Shown::Amount, u"##,##0.00"_s},
        {u"przpub"_s, u"przpuw"_s, Shown::Amount, u"##,##0.00"_s},
        {u"autore"_s, u"autorew"_s, Shown::Text, {}},
        {u"editore"_s, u"editorew"_s, Shown::Text, {}},
        {u"settore"_s, u"settorew"_s, Shown::Text, {}},
        {u"distrib"_s, u"distribw"_s, Shown::Text, {}},
        {u"dultord"_s, u"Label2"_s, Shown::OrderDate, {}},
        {u"qultord"_s, u"Label51"_s, Shown::Count, {}},
        {u"dultven"_s, u"Label52"_s, Shown::Date, {}},
        {u"qultven"_s, u"Label60"_s, Shown::Count, {}},
        {u"qultcar"_s, u"Label54"_s, Shown::Count, {}},
        {u"dultcar"_s, u"Label53"_s, Shown::Date, {}},
        {u"addiziona"_s, u"addizw"_s, Shown::Amount, u"##0.000"_s},
        {u"qtatre"_s, u"qtatrew"_s, Shown::Count, {}},
        {u"qpreno"_s, u"prenow"_s, Shown::Count, {}},
        {u"sconto"_s, u"scontow"_s, Shown::Number, u"#,##0.00"_s},
        {u"qinv"_s, u"qinvw"_s, Shown::CountOrBlank, {}},
        {u"qacq"_s, u"qacqw"_s, Shown::CountOrBlank, {}},
        {u"qven"_s, u"qvenw"_s, Shown::CountOrBlank, {}},
        {u"qres"_s, u"qresw"_s, Shown::CountOrBlank, {}},
        {u"qgia"_s, u"qgiaw"_s, Shown::CountOrBlank, {}},
        {u"qtario"_s, u"qtariow"_s, Shown::CountOrBlank, {}},
        {u"sco1"_s, u"sco1w"_s, Shown::Plain, {}},
        {u"sco2"_s, u"sco2w"_s, Shown::Plain, {}},
        {u"sco3"_s, u"sco3w"_s, Shown::Plain, {}},
        {u"costo"_s, u"cosfiw"_s, Shown::Amount, u"###,###,##0.00"_s},
        {u"codafo"_s, u"artfow"_s, Shown::Text, {}},
    };
    return boxes;
}

QString plain(double v)
{
    // Up to 15 significant digits without trailing zeros, with a decimal comma: 12.5 gives "12,5"
    // and 30 gives "30".
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

} // namespace

Art03a::Art03a(Session& session, WindowRegistry& registry) : TitleEditor(session, registry, u"art03a"_s)
{
    setWindowTitle(u"Gestione Testi"_s);
    // The connections below use the widget pointers, which hold nothing valid until build() has
    // set them.
    build();
    connect(Command1, &QPushButton::clicked, this, &Art03a::precedente);
    connect(Command7, &QPushButton::clicked, this, &Art03a::successivo);
    connect(Command2, &QPushButton::clicked, this, [this] { aggart(); });
    connect(Command5, &QPushButton::clicked, this, &Art03a::calcola);
    connect(Command6, &QPushButton::clicked, this, &Art03a::elimina);
    connect(Cmdann, &QPushButton::clicked, this, &QWidget::close);
    // activated is emitted only for a choice made by the user, so the setCurrentIndex() calls in
    // carica() and azzera() do not reach sceltaIva().
    connect(DBCombo4, &QComboBox::activated, this, &Art03a::sceltaIva);
    // A click on a tab reads the movement lists; vedo_tutto() itself makes sure that later clicks
    // do not read them again. A new title has no movements to read.
    connect(SSTab1, &QTabWidget::tabBarClicked, this, [this] {
        if (stato_ != Stato::Nuovo) vedo_tutto();
    });
    connect(Command4, &QPushButton::clicked, this, [this] { apriPrenotazione(Titles::Navigazione::Apertura::Nuova); });
    connect(Command3, &QPushButton::clicked, this, [this] { apriPrenotazione(Titles::Navigazione::Apertura::Nuova); });
    connect(flex1, &QTableView::clicked, this,
            [this](const QModelIndex& i) { apriPrenotazione(Titles::Navigazione::Apertura::Riga, i.row()); });
}

void Art03a::prepare(const OpenRequest& request)
{
    // Set before the return below, so these two buttons follow the registry at each call, even
    // when the title is already loaded.
    Command4->setEnabled(registry().has(u"ven02p"_s));
    Command3->setEnabled(registry().has(u"ven02p"_s));
    // Only the first call loads. A later one keeps the title on screen, what was typed in the
    // boxes and the first opener's request.
    if (loaded_) return;
    loaded_ = true;
    // Kept whole: aggart() reads it to choose the window to return to, and apriArt03b() passes a
    // copy of it on.
    opener_ = request;
    riga_griglia_sel_ = request.values.value(u"riga_griglia_sel"_s).toInt();
    sconto1_distrib_ = request.values.value(u"sconto1_distrib"_s).toDouble();
    sconto_distrib_ = request.values.value(u"sconto_distrib"_s).toDouble();
    if (request.values.contains(u"cnt_selezione"_s))
        cnt_selezione_ = qint32(request.values.value(u"cnt_selezione"_s).toLongLong());
    carica(request.values.value(u"cod_articolo"_s).toString());
    codarw->setFocus();
}

// --- Load ------------------------------------------------------------------------

void Art03a::carica(const QString& given)
{
    // Loads in a fixed order: the old state is cleared, the VAT list filled, the position in the
    // selection looked up, the boxes filled, and last the VAT entry chosen. stato_ starts as Vuoto
    // and stays so when there is no database, when the reading fails before the title is found, or
    // when a code was given but no such title is stored.
    const int current = session().clock.today().month();
    for (int m = 0; m < 12; ++m)
        if (m + 1 == current) Form::paint(mes.at(m), kMeseCorrente);
    // Lets vedo_tutto() read the movement lists again, for the title being loaded now.
    vedo_in_corso_ = 0;
    unita_misura_.clear();
    cod_iva_.clear();
    code_ = TitleCode::of(given);
    stato_ = Stato::Vuoto;
    record_.reset();
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        {
            // Keeps the combo's signals quiet while its entries are replaced. The rate's
            // description is what the user sees; its trimmed code is the item data that findData()
            // and sceltaIva() use.
            const QSignalBlocker block(DBCombo4);
            DBCombo4->clear();
            Query q = run(*db, u"SELECT codali, dscaliquo FROM aliquote ORDER BY dscaliquo"_s, {});
            while (q.next()) DBCombo4->addItem(q.value(1).toString(), q.value(0).toString().trimmed());
            // Qt makes the first entry added to an empty combo the current one; without this line
            // a title with no VAT code would appear to have the first rate.
            DBCombo4->setCurrentIndex(-1);
        }
        // A position found for this code replaces the one the opener gave; when none is found, the
        // opener's stays.
        if (const std::optional<qint32> cnt = selectionPosition(*db, code_)) cnt_selezione_ = cnt;
        if (code_.blank) {
            stato_ = Stato::Nuovo;
            nuovo();
        } else if ((record_ = readTitle(*db, code_))) {
            stato_ = Stato::Esistente;
            mostra(*record_);
        }
        // Has to follow nuovo() or mostra(), which set cod_iva_. The code is trimmed like the item
        // data, and an empty or unlisted code leaves the combo without a choice.
        const int vat = cod_iva_.trimmed().isEmpty() ? -1 : DBCombo4->findData(cod_iva_.trimmed());
        if (vat >= 0) DBCombo4->setCurrentIndex(vat);
    });
    // Comes after the boxes are filled, so that the loaded values are the starting point for later
    // changes.
    changesSaved();
}

void Art03a::nuovo()
{
    // The unit and VAT code have no line box here: they live in members, which campiDaSalvare()
    // writes. carica() then selects the combo entry for this VAT code, if the list has it.
    unita_misura_ = u"PZ"_s;
    cod_iva_ = u"51"_s;
    for (QLineEdit* b : {przpuw, cosbaw, cosmpw, sco2w, sco3w, cosfiw, qinvw, qacqw, qvenw, qgiaw, valgiaw})
        b->setText(u"0"_s);
    // The two discounts come from the opener's request and are 0 when it gave none.
    sco1w->setText(plain(sconto1_distrib_));
    scontow->setText(plain(sconto_distrib_));
    artfow->clear();
    desarw->clear();
    codarw->clear();
}

void Art03a::mostra(const QVariantMap& stored)
{
    // The recount has to come before anything is shown: calc_vend() puts the new figures into
    // record_, from which the row below is taken.
    if (salesRecountDue(stored.value(u"tipges"_s).toString(), dateFromVariant(stored.value(u"datval"_s)),
                        session().clock.today()))
        calc_vend();
    // Read again from record_ rather than from the argument, so that recounted fields are shown.
    // The argument serves only when no record is held.
    const QVariantMap row = record_.value_or(stored);
    const auto field = [&row](const char* name) { return row.value(QString::fromLatin1(name)); };
    // A blank field leaves the member as it was. The unit and VAT code are cut to two characters
    // and the flag to one; campiDaSalvare() writes the members back, so a save stores the cut
    // form.
    if (!blank(field("umart"))) unita_misura_ = field("umart").toString().left(2);
    if (!blank(field("ivart"))) cod_iva_ = field("ivart").toString().left(2);
    if (!blank(field("aster"))) flag_asterisco_ = field("aster").toString().left(1);
    for (const ShownField& f : campiMostrati()) {
        const std::optional<QString> text = shownText(f, row.value(f.field));
        // No text means the box is left as it stands, which differs from an empty text, which
        // clears it.
        if (!text) continue;
        // Line boxes are looked up in shown_, filled by build(). A name not found there as a line
        // box is tried as a label, as with the Label ones in the list.
        if (auto* e = qobject_cast<QLineEdit*>(shown_.value(f.box))) {
            // setText() cuts to the maximum length, and a later save would then store the cut
            // text. A stored author of 60 characters, for instance, raises the limit of that box
            // from 50 to 60.
            if (text->size() > e->maxLength()) e->setMaxLength(int(text->size()));
            e->setText(*text);
        } else if (auto* l = findChild<QLabel*>(f.box)) {
            l->setText(*text);
        }
    }
    static const ShownField count{{}, {}, Shown::Count, {}};
    // Fields count from 1 and labels from 0: q1 goes to mes 0 and q12 to mes 11.
    for (int m = 0; m < 12; ++m)
        if (const std::optional<QString> t = shownText(count, row.value(u"q%1"_s.arg(m + 1)))) mes.at(m)->setText(*t);
    const std::optional<QString> qp = shownText(count, field("qp"));
    Label43->setText(qp ? u"Vendita mese in corso : "_s + *qp : QString());
    // A stored cost of zero is worked out from the prices; no cost at all stays empty.
    if (!field("costo").isNull() && currencyFromVariant(field("costo")).isZero()) calcolaAllApertura(field("przpub"));
    codarw->setText(code_.trimmed);
}

// --- Figures ---------------------------------------------------------------------




void Art03a::calprz()
{
    // Price endings always apply here, whatever the company's switch.
    BoxTexts texts = boxTexts();
    const std::optional<Refusal> r = Titles::calprz(texts, true);
    // The routine works on a copy of the texts. They go back to the boxes before a refusal is
    // shown, so the message appears over the texts as the routine left them.
    showTexts(texts);
    if (r) showRefusal(*r);
}

void Art03a::chiaro()
{
    // The shared entry manners give each box its own colour back; only the
    // VAT combo keeps a colour of its own.
    DBCombo4->setStyleSheet(QString());
}

void Art03a::sceltaIva(int index)
{
    // Takes the code of the chosen rate, marks the combo in yellow and looks up the percentage.
    // The save writes cod_iva_, not the combo, so this is how a choice by the user reaches the
    // title.
    chiaro();
    DBCombo4->setStyleSheet(u"QComboBox { background-color: #ffff00; }"_s);
    cod_iva_ = DBCombo4->itemData(index).toString();
    // Cleared first, so that a failed reading, a missing rate or a null percentage leaves 0 and
    // not the percentage of the rate chosen before.
    perc_iva_ = 0;
    if (Database* db = session().dati())
        attempt([&] {
            const QVariant perce = scalar(*db, u"SELECT perce FROM aliquote WHERE codali = :c"_s, {{u"c"_s, cod_iva_}});
            if (perce.isValid() && !perce.isNull()) perc_iva_ = int(perce.toDouble());
        });
}

// Called by aggart() once the title is stored. It empties only part of the boxes: the code, the
// sale price and the author, for instance, keep their text. cod_iva_ stays as it was too, although
// the combo loses its choice.
void Art03a::azzera()
{
    desarw->clear();
    sconto1_distrib_ = 0;
    sconto_distrib_ = 0;
    DBCombo4->setCurrentIndex(-1);
    for (QLineEdit* b : {cosbaw, sco1w, sco2w, sco3w, cosfiw, przpuw}) b->setText(u"0"_s);
    artfow->clear();
}

// --- Save and deletion -------------------------------------------------------------

QVariantMap Art03a::campiDaSalvare() const
{
    // Prices and costs go to the save as Currency, discounts as plain doubles. Text that does not
    // read as an amount counts as 0 in both.
    const auto amount = [](const QLineEdit* b) { return QVariant::fromValue(typedAmount(b->text()).value_or(Currency())); };
    const auto percent = [](const QLineEdit* b) { return typedAmount(b->text()).value_or(Currency()).toDouble(); };
    // Gathers the fields the editor may change. Counters such as qinv, qacq and qven are shown but
    // not included, so the save is not handed figures that may have moved since the title was
    // loaded. An empty flag becomes a single blank.
    QVariantMap f{
        {u"desart"_s, desarw->text()},
        {u"umart"_s, unita_misura_},
        {u"prezzo"_s, amount(przcow)},
        {u"sconto"_s, percent(scontow)},
        {u"przpub"_s, amount(przpuw)},
        {u"ivart"_s, cod_iva_},
        {u"sco1"_s, percent(sco1w)},
        {u"sco2"_s, percent(sco2w)},
        {u"sco3"_s, percent(sco3w)},
        {u"costo"_s, amount(cosfiw)},
        {u"autore"_s, autorew->text()},
        {u"editore"_s, editorew->text()},
        {u"settore"_s, settorew->text()},
        {u"distrib"_s, distribw->text()},
        {u"qtario"_s, qint32(leadingDecimal(qtariow->text()))},
        {u"aster"_s, flag_asterisco_.isEmpty() ? u" "_s : flag_asterisco_},
        {u"qtatre"_s, qint32(typedAmount(qtatrew->text()).value_or(Currency()).toDouble())},
    };
    // An empty publisher's code is left out of the map, so the save is not asked to write one.
    if (!artfow->text().isEmpty()) f.insert(u"codafo"_s, artfow->text());
    if (stato_ == Stato::Esistente) {
        // The monthly figures are read back from the labels, where an empty or unreadable label
        // counts as 0. A new title has none to hand over.
        for (int m = 0; m < 12; ++m)
            f.insert(u"q%1"_s.arg(m + 1),
                     readWhole(mes.at(m)->text(), {.kind = NumberKind::Quantity, .emptyIsZero = true}).value_or(0));
        // The average cost is the stock routines'; one never set takes the
        // figure worked out here.
        if (record_ && currencyFromVariant(record_->value(u"cosmp"_s)).isZero()) f.insert(u"cosmp"_s, amount(cosmpw));
    }
    return f;
}

// Saves in stages, each of which can stop the rest: numbers, title rules, connection, writing.
// Until the writing succeeds the window stays open with what was typed, and false tells
// confermaProposta() not to go on to the order.
bool Art03a::aggart()
{
    const RegoleTitolo regole{false, false, true};
    BoxTexts texts = boxTexts();
    std::optional<Refusal> r = controllaNumeri(texts, regole);
    // Shown before the refusal is looked at, so the boxes match the texts that were checked, and
    // the next check works on those same texts.
    showTexts(texts);
    if (r) {
        showRefusal(*r);
        return false;
    }
    // Runs only on numbers already accepted. The title box is marked and given the focus when the
    // refusal names it; for other columns the message alone is shown.
    if ((r = controllaTitolo(texts, cod_iva_, regole, unita_misura_))) {
        mostra_msg(r->message, r->style);
        chiaro();
        if (r->column == desarw->objectName()) {
            Form::mark(desarw);
            desarw->setFocus();
        }
        return false;
    }
    Database* db = session().dati();
    if (!db) return false;
    TitoloDaSalvare t;
    t.code = TitleCode::of(codarw->text());
    // Hands over the code the title was opened with, because codarw may hold another by now. A
    // title that was not loaded from the database has none.
    if (stato_ == Stato::Esistente) t.codiceAperto = code_.trimmed;
    t.campi = campiDaSalvare();
    // Values kept apart from the other fields because they are meant for the creation of a title:
    // the average cost in the box and a blank type.
    t.allaCreazione = {{u"cosmp"_s, QVariant::fromValue(typedAmount(cosmpw->text()).value_or(Currency()))},
                       {u"tipart"_s, u" "_s}};
    // Only an editor opened for the reorder choice hands over this quantity, read as the number
    // the text begins with.
    if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        t.qtarioScelta = qint32(leadingDecimal(qtariow->text()));
    EsitoSalvataggio esito;
    if (!attempt([&] { esito = salvaTitolo(*db, session().cod_utente, session().clock.today(), t); })) return false;
    // Any outcome other than Salvato is told as a code already in use, and the focus goes to the
    // code so that another can be typed.
    if (esito.stato != EsitoSalvataggio::Stato::Salvato) {
        mostra_msg(Titles::TitleMessages::kCodiceEsistente, Msg::Critical);
        codarw->setFocus();
        return false;
    }
    // The saved code comes from the result of the save and replaces the one loaded, before the
    // result is handed to the opener.
    code_ = TitleCode::of(esito.codart);
    changesSaved();
    // The boxes still hold the saved title at this point; azzera() empties part of them, so it has
    // to come after.
    consegna(false);
    azzera();
    close();
    // One window at most is brought back, and the first match wins: art06 when the route says
    // Gestione, then art06a, then ord13. With no match, none is shown from here.
    if (opener_.route.modo_ricerca_art == TitleRoute::Mode::Gestione)
        mostraFinestra(u"art06"_s, true);
    else if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        mostraFinestra(u"art06a"_s, false);
    else if (opener_.values.value(u"modo_scheda_art"_s).toString() == u"1")
        mostraFinestra(u"ord13"_s, false);
    return true;
}




// --- Movements ---------------------------------------------------------------------

void Art03a::calc_vend()
{
    // Recounts the sales up to today and merges the resulting fields into record_. No box changes
    // here: mostra() calls this first and then shows the merged row. A new title, a missing
    // connection or a failed recount leaves record_ as it was.
    Database* db = session().dati();
    if (!db || code_.blank) return;
    // The reference month is today's, whatever the working year.
    const QDate today = session().clock.today();
    std::optional<Titles::Movimenti::Ricalcolo> r;
    attempt([&] { r = Titles::Movimenti::calc_vend(*db, code_, qint16(today.year()), kVenditeBanco, today); });
    if (r && record_)
        for (auto it = r->campi.cbegin(); it != r->campi.cend(); ++it) record_->insert(it.key(), it.value());
}

void Art03a::vedo_tutto()
{
    // Non-zero once the lists have been asked for, and it stays so until carica() resets it. The
    // lists are therefore read once for a loaded title, and movements entered meanwhile do not
    // appear by clicking the tabs.
    if (vedo_in_corso_ != 0) return;
    vedo_in_corso_ = 1;
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        // Taken by value, because two of the lists are swapped for this editor's own versions
        // before they are read.
        for (Titles::Movimenti::Elenco e : Titles::Movimenti::elenchi(kVenditeBanco)) {
            // Loads with their header's date and distributor; sales of the working year.
            if (e.grid == u"carichi") e = Titles::Movimenti::elencoCarichiTestata();
            if (e.grid == u"vendite") e = Titles::Movimenti::elencoVendite(kVenditeBanco, session().anno_contabile);
            // The list's grid name is matched with the object name given in build(); a list
            // without a grid here is passed over.
            if (auto* grid = findChild<QTableView*>(e.grid)) riempiElenco(grid, *db, e, codeValues(code_));
        }
    });
}

void Art03a::creo_varia()
{
    registraVariazione(Titles::Variazioni::Tipo::Giacenza, variaw, qinvw);
}

// --- Moves through the selection -----------------------------------------------------

void Art03a::precedente()
{
    muovi(Titles::Navigazione::Verso::Indietro);
}

void Art03a::successivo()
{
    muovi(Titles::Navigazione::Verso::Avanti);
}

void Art03a::muovi(Titles::Navigazione::Verso verso)
{
    // No known position counts as 0. Moving back needs a position of at least 2, while moving
    // forward is tried from 0 as well; there it is prossimo() that tells when no title follows.
    const qint32 cnt = cnt_selezione_.value_or(0);
    if (verso == Titles::Navigazione::Verso::Indietro && cnt <= 1) return;
    Database* db = session().dati();
    if (!db) return;
    std::optional<Titles::Navigazione::Posizione> p;
    // Nothing has changed yet when the search fails or finds no title, so the position and the
    // followed row stay together.
    if (!attempt([&] { p = Titles::Navigazione::prossimo(*db, cnt, verso); }) || !p) return;
    // The reorder choice's row follows only a title reached.
    riga_griglia_sel_ += verso == Titles::Navigazione::Verso::Indietro ? -1 : 1;
    // Moves the current row of the reorder choice along with the titles, provided that window is
    // open.
    if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        if (auto* scelta = qobject_cast<ListaRiordino*>(registry().find(u"art06a"_s))) scelta->rendiCorrente(riga_griglia_sel_);
    // This window keeps its own title, but the next move starts from the one reached: from
    // position 4, "Successivo" looks beyond 4, and if it reaches 5 the next press looks beyond 5.
    cnt_selezione_ = p->cnt;
    apriArt03b(p->codart, p->cnt);
}

void Art03a::apriArt03b(const QString& codart, qint32 cnt)
{
    // A copy of the opener's request, so that art03b gets the same route, values and handBack;
    // only the title, its position and the followed row are replaced.
    OpenRequest r = opener_;
    r.values.insert(u"cod_articolo"_s, codart);
    r.values.insert(u"cnt_selezione"_s, cnt);
    r.values.insert(u"riga_griglia_sel"_s, riga_griglia_sel_);
    // The registry's address is captured instead of this window, and the request by value, because
    // the call may run later, when this window could be gone.
    WindowRegistry* windows = &registry();
    const auto apri = [windows, r] {
        if (auto* w = dynamic_cast<Art03b*>(windows->open(u"art03b"_s, r))) w->qtariow->setFocus();
    };
    // An editor already open closes first, so that it opens on the title reached.
    if (FormWindow* open = registry().find(u"art03b"_s)) {
        // If the open editor may not be discarded, it stays with its title and the one reached is
        // not opened.
        if (!open->mayDiscard()) return;
        // Connected before close(), so the signal cannot be missed. Being queued on the
        // application object, the opening waits for the event loop, after the old editor's
        // destruction has finished, and does not depend on this window still existing.
        connect(open, &QObject::destroyed, QCoreApplication::instance(), apri, Qt::QueuedConnection);
        open->close();
        return;
    }
    apri();
}

// --- Reorder proposal and reservations -------------------------------------------------

void Art03a::confermaProposta()
{
    // The flag is blanked before the save because campiDaSalvare() writes it with the other
    // fields.
    flag_asterisco_ = u" "_s;
    // The text, the order details and the code are taken before aggart(), which on success clears
    // boxes and closes the window.
    const QString testo = qtariow->text();
    const AttesaOrdine attesa = attesaOrdine();
    const QString codart = TitleCode::of(codarw->text()).trimmed;
    // The order road runs only after a completed save.
    if (!aggart()) return;
    proponiInOrdine(attesa, codart, testo);
}

// The row matters for Riga, where a click in the grid supplies it; the buttons and the double
// click on the frame leave it at -1. The last argument passed on is true only for a new
// reservation.
void Art03a::apriPrenotazione(Titles::Navigazione::Apertura apertura, int row)
{
    // No customer travels with this editor: a reservation starts without one.
    apriPrenotazioneDa(flex1, apertura, row, apertura == Titles::Navigazione::Apertura::Nuova);
}

// --- Pickers, keys, activation ---------------------------------------------------------

void Art03a::cercaPartner(const QString& window, const QString& codeValue, std::function<void(const Choice&)> take)
{
    OpenRequest r;
    // The picker is opened with code 0 under the name it expects, that is, with no choice made
    // beforehand.
    r.values.insert(codeValue, 0);
    // The picker can outlive the editor's use: a choice made after this window has closed is
    // dropped instead of being written into its boxes.
    r.handBack = HandBack(this, [this, take = std::move(take)](const Choice& c) {
        if (!closed_) take(c);
    });
    registry().open(window, r);
}

void Art03a::cercaEditore()
{
    // Stays 0 until a publisher is picked, so the former code is not kept while the picker is
    // open.
    cod_editore_ = 0;
    cercaPartner(u"for04a"_s, u"cod_editore"_s, [this](const Choice& c) {
        editorew->setText(c.text(u"dsceditore"_s));
        cod_editore_ = qint32(c.value(u"codeditore"_s).toLongLong());
        static const ShownField percent{{}, {}, Shown::Plain, {}};
        // Proposes the publisher's discount as the first purchase discount; when there is none to
        // show, the box keeps its text.
        if (const std::optional<QString> t = shownText(percent, c.value(u"sconto"_s))) sco1w->setText(*t);
        sconto1_distrib_ = c.value(u"sconto1_distrib"_s).toDouble();
        sconto_distrib_ = c.value(u"sconto_distrib"_s).toDouble();
    });
}


bool Art03a::key(QWidget* w, QKeyEvent* k)
{
    // Decides the keys of the publisher and distributor boxes; true means the press is used up and
    // does not reach the box. Both the main Enter and the keypad's count.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (w == editorew) {
        if (!enter) return false;
        if (editorew->text().trimmed().isEmpty())
            cercaEditore();
        else
            settorew->setFocus();
        return true;
    }
    if (w == distribw) {
        // Enter in an empty box opens the picker; any other key moves on.
        if (enter && distribw->text().trimmed().isEmpty()) {
            cercaDistributore();
            return true;
        }
        // A key that carries text moves on without entering it, Backspace included, so the
        // distributor is not changed by typing. Tab and Backtab keep their usual role, and arrow
        // keys carry no text and pass through.
        if (enter || (!k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)) {
            collanaw->setFocus();
            return true;
        }
    }
    return false;
}

bool Art03a::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return FormWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Returning true stops the press here, so neither the box nor the base class sees it.
        if (key(w, static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::MouseButtonPress:
        // A click on the cover price, the sale discount or the cost base empties it.
        if (w == przcow || w == scontow || w == cosbaw) static_cast<QLineEdit*>(w)->clear();
        // The click itself is not used up: it goes on to the box, which still takes the focus and
        // the cursor.
        break;
    case QEvent::MouseButtonDblClick:
        if (w == Frame11) {
            apriPrenotazione(Titles::Navigazione::Apertura::Riquadro);
            return true;
        }
        // Only an empty box opens the picker; with text in it, the double click goes on and
        // selects a word as usual.
        if (w == editorew && editorew->text().trimmed().isEmpty()) {
            cercaEditore();
            return true;
        }
        if (w == distribw && distribw->text().trimmed().isEmpty()) {
            cercaDistributore();
            return true;
        }
        break;
    default: break;
    }
    return FormWindow::eventFilter(watched, event);
}

bool Art03a::event(QEvent* event)
{
    // Centred again at every activation.
    if (event->type() == QEvent::WindowActivate) {
        // Uses the screen the window is on, or the primary one when none is known.
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            // The available area leaves out taskbars, and frameGeometry() counts the title bar and
            // borders. With an area of 1920 by 1040 at 0,0 and a frame of 1000 by 690, the window
            // goes to 460,175. Adding the area's own origin keeps it on the right screen when
            // there are several.
            const QRect area = screen->availableGeometry();
            const QRect frame = frameGeometry();
            move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
        }
    }
    return FormWindow::event(event);
}

