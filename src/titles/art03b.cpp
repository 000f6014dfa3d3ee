/*
 * Runs the editor window for one title: it loads a stored row or sets up a new title, shows it in
 * the boxes and writes the boxes back. prepare() stores the opener's values and calls carica(),
 * which resets, fills the lists and then branches to nuovo() or mostra(). stato_, code_ and
 * record_ record which of these happened, and both saving and display depend on them. salva()
 * checks the texts, collects the fields through campiDaSalvare(), and on success hands the result
 * to the opener, closes and brings the next window forward.
 */
#include "titles/art03b.h"
#include "titles/art03bstyle.h"

#include "core/dates.h"
#include "core/fixedtext.h"
#include "core/messages.h"
#include "db/query.h"
#include "db/schema.h"
#include "session/session.h"
#include "titles/art03badoptions.h"
#include "titles/art03bcard.h"
#include "titles/titlecover.h"
#include "titles/titledisplay.h"
#include "titles/titlesave.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace Titles;
using namespace Titles::Art03bStyle;

Art03b::Art03b(Session& session, WindowRegistry& registry) : TitleEditor(session, registry, u"art03b"_s)
{
    setWindowTitle(u"Gestione Testi"_s);
    // Has to run before the two helpers are created: they are given the widget pointers
    // themselves, which must already be set.
    build();
    // The adoptions' tab and the card, label and mails work in their own files.
    adozioni_ = new Art03bAdoptions({this, SSTab1, adoz, Command8, Command9, docentew, facoltaw, insegnaw, corsodlw,
                                     Universitaw, desarw, DBCombo1, cfuw, semw, [this] { return cod_articolo(); }},
                                    [this] { adozioneAperta_.clear(); });
    // The code and the card data are passed as functions, so they are read when asked for and
    // follow later edits and a change of title.
    scheda_ = new Art03bCard({this, Command2, Command4, toolButton(u"bar"_s), txtStatus, codarw, desarw, datacrew,
                              [this] { return cod_articolo(); }, [this] { return schedaTitolo(); }});
}

// Collects the card from the boxes and not from record_, so edits not yet saved appear on it. Only
// the magazine flag and the cover path come from members.
SchedaTitolo Art03b::schedaTitolo() const
{
    SchedaTitolo card;
    card.titolo = desarw->text();
    card.autore = autorew->text();
    card.codice = codarw->text();
    card.rivista = flag_rivista_ != 0;
    card.cd = cd->isChecked();
    card.dvd = dvdd->isChecked();
    card.datacre = datacrew->text();
    card.pagine = paginew->text();
    card.prezzo = przpuw->text();
    card.formato = DBCombo5->currentText();
    card.collana = collanaw->text();
    card.abstract = box1->toPlainText();
    card.copertina = file_copertina_;
    return card;
}

void Art03b::prepare(const OpenRequest& request)
{
    // Stands before the early return, so the two reservation buttons are set again at each call,
    // even when the title is already loaded.
    toolButton(u"pre"_s)->setEnabled(registry().has(u"ven02p"_s));
    Command3->setEnabled(registry().has(u"ven02p"_s));
    // An editor already open keeps the title it shows.
    if (loaded_) return;
    loaded_ = true;
    opener_ = request;
    // The flag and both discounts must be set before carica(), because nuovo() reads them to
    // choose the house code and to propose the discounts.
    flag_rivista_ = qint16(request.values.value(u"flag_rivista"_s).toInt());
    sconto1_distrib_ = request.values.value(u"sconto1_distrib"_s).toDouble();
    sconto_distrib_ = request.values.value(u"sconto_distrib"_s).toDouble();
    carica(request.values.value(u"cod_articolo"_s).toString());
    // The position moved to, even where the title stands twice in the selection.
    if (request.values.contains(u"cnt_selezione"_s))
        cnt_selezione_ = qint32(request.values.value(u"cnt_selezione"_s).toLongLong());
}

// --- Load --------------------------------------------------------------------------

void Art03b::pulisci()
{
    // Months count from 1 and the list from 0, so in March the label at index 2 is coloured. A
    // label paints its palette background only with auto-fill on; turning it off for the other
    // months hides a colour left from an earlier load.
    const int current = session().clock.today().month();
    for (int m = 0; m < mesi.size(); ++m) {
        QLabel* l = mesi.at(m);
        l->setText(u"0"_s);
        l->setAutoFillBackground(m + 1 == current);
        if (m + 1 == current) {
            QPalette p = l->palette();
            p.setColor(QPalette::Window, kMeseCorrente);
            l->setPalette(p);
        }
    }
    flag_allegato_ = u"   "_s;
    Frame30->hide();
    vedo_in_corso_ = 0;
    // Emptied so that a row with a blank unit or VAT code doesn't inherit the previous title's:
    // mostra() assigns these two only when the field holds something.
    unita_misura_.clear();
    cod_iva_.clear();
}

// Loads a title from its code. The reset comes first, so whatever fails later starts from an empty
// state, and the teacher boxes are copied last, once they hold what the title opened with.
void Art03b::carica(const QString& given)
{
    pulisci();
    code_ = TitleCode::of(given);
    // Stays Vuoto when there is no database or no title with this code. Neither nuovo() nor
    // mostra() then runs.
    stato_ = Stato::Vuoto;
    record_.reset();
    Database* db = session().dati();
    if (db) {
        attempt([&] {
            riempiListe();
            // The position is replaced only when the title is found in the selection. Otherwise
            // the old one stays, so a move can still start from there.
            if (const std::optional<qint32> cnt = selectionPosition(*db, code_)) cnt_selezione_ = cnt;
            if (code_.blank) {
                stato_ = Stato::Nuovo;
                nuovo();
            } else if ((record_ = readTitle(*db, code_))) {
                stato_ = Stato::Esistente;
                mostra(*record_);
            }
            // The VAT list shows the title's code; with none it shows what it showed.
            const int vat = cod_iva_.trimmed().isEmpty() ? -1 : DBCombo4->findData(cod_iva_.trimmed());
            if (vat >= 0) DBCombo4->setCurrentIndex(vat);
        });
    }
    vedo_arianna();
    // campiDaSalvare() compares the boxes with these copies to tell whether the user changed them.
    // Inserting under the same name replaces the copy of a title loaded earlier.
    for (QLineEdit* b : {docentew, facoltaw, corsodlw}) adozioneAperta_.insert(b->objectName(), b->text());
    changesSaved();
}

// Fills the five database lists. The connection is dereferenced without a test, so the caller must
// have checked it, as carica() does.
void Art03b::riempiListe()
{
    Database& db = *session().dati();
    const auto fill = [&db](QComboBox* combo, const QString& sql, const QVariantMap& values, bool keyed) {
        // Clearing and filling change the current index. The blocker keeps those changes from
        // reaching slots as if the user had made a choice.
        const QSignalBlocker block(combo);
        combo->clear();
        Query q = run(db, sql, values);
        while (q.next()) combo->addItem(q.value(keyed ? 1 : 0).toString(), q.value(0).toString().trimmed());
        // Qt selects the first item added to an empty combo box. This takes the selection away, so
        // a title without a value doesn't appear to have one.
        combo->setCurrentIndex(-1);
    };
    fill(DBCombo4, u"SELECT codali, dscaliquo FROM aliquote ORDER BY dscaliquo"_s, {}, true);
    fill(DBCombo1, u"SELECT anno FROM annoacc ORDER BY anno"_s, {}, false);
    const QString formati = u"SELECT descrizione FROM formati WHERE sel = :sel ORDER BY descrizione"_s;
    fill(DBCombo5, formati, {{u"sel"_s, u"A"_s}}, false);
    fill(DBCombo2, formati, {{u"sel"_s, u"B"_s}}, false);
    fill(DBCombo3, formati, {{u"sel"_s, u"C"_s}}, false);
}

// Fills the lists with 1 to 20, 1 to 2 and 1 to 14, leaving none selected. The number n stands at
// index n - 1, a relation campiDaSalvare() relies on when it saves index + 1.
void Art03b::numberLists()
{
    const QList<QPair<QComboBox*, int>> lists{{ncollanaw, 20}, {semw, 2}, {cfuw, 14}};
    for (const auto& [combo, items] : lists) {
        const QSignalBlocker block(combo);
        combo->clear();
        for (int i = 1; i <= items; ++i) combo->addItem(QString::number(i));
        combo->setCurrentIndex(-1);
    }
}

// Sets the starting values of a new title; nothing is written to the database here. If the house
// numbers are used up, or the proposal can't be read, the code box is left empty for the user to
// fill.
void Art03b::nuovo()
{
    QString proposta;
    if (Database* db = session().dati()) {
        attempt([&] {
            if (const std::optional<PropostaCasa> p = propostaCodiceCasa(*db, session().cod_utente, flag_rivista_ != 0)) {
                if (p->esaurito()) {
                    mostra_msg(Titles::TitleMessages::kNumeriCasaEsauriti, Msg::Information);
                } else {
                    proposta = p->codice;
                    nr_variabile_nuovo_ = p->numero;
                }
            }
        });
    }
    // Kept beside the box so that salva() can tell whether the user left the proposed code or
    // typed another.
    codiceProposto_ = proposta;
    unita_misura_ = u"PZ"_s;
    cod_iva_ = u"51"_s;
    numberLists();
    // numberLists() leaves nothing selected, which would be saved as 0. Index 0 makes a new title
    // start with the number 1 in all three.
    for (QComboBox* combo : {ncollanaw, semw, cfuw}) combo->setCurrentIndex(0);
    const QString today = session().clock.today().toString(u"dd/MM/yyyy"_s);
    dtregw->setText(today);
    datacrew->setText(today);
    // Writes up to 15 significant digits with a decimal comma and no trailing zeros: 12.5 becomes
    // "12,5" and 30.0 becomes "30".
    const auto plain = [](double v) { return QString::number(v, 'g', 15).replace(u'.', u','); };
    for (QLineEdit* b : {przpuw, cosbaw, cosmpw, sco2w, sco3w, cosfiw, qinvw, qacqw, qvenw, qgiaw}) b->setText(u"0"_s);
    sco1w->setText(plain(sconto1_distrib_));
    scontow->setText(plain(sconto_distrib_));
    desarw->clear();
    codarw->setText(proposta);
}

void Art03b::sceltaIva(int index)
{
    // The colours are reset before the list is painted yellow; in the other order the reset could
    // take the yellow away again.
    chiaro();
    DBCombo4->setStyleSheet(u"QComboBox { background-color: #ffff00; }"_s);
    cod_iva_ = DBCombo4->itemData(index).toString();
    // Zeroed before the query, so a code without a rate, or a failed read, doesn't keep the
    // previous code's percentage. The conversion below drops decimals: 5.5 gives 5.
    perc_iva_ = 0;
    if (Database* db = session().dati()) {
        attempt([&] {
            const QVariant perce = scalar(*db, u"SELECT perce FROM aliquote WHERE codali = :c"_s, {{u"c"_s, cod_iva_}});
            if (perce.isValid()) perc_iva_ = int(perce.toDouble());
        });
    }
}

// Empties only the description, the prices, the discounts, the VAT choice and the registration
// date. The other boxes and code_ keep their content.
void Art03b::azzera()
{
    desarw->clear();
    sconto1_distrib_ = 0;
    sconto_distrib_ = 0;
    DBCombo4->setCurrentIndex(-1);
    dtregw->clear();
    for (QLineEdit* b : {cosbaw, sco1w, sco2w, sco3w, cosfiw, przpuw}) b->setText(u"0"_s);
}




// Works on a copy of the box texts and writes it back before reporting a refusal, so the boxes
// already show the resulting texts when the message appears.
void Art03b::calprz()
{
    BoxTexts texts = boxTexts();
    const std::optional<Refusal> r = Titles::calprz(texts, session().settings.flag_arrot_prezzi == 1);
    showTexts(texts);
    if (r) showRefusal(*r);
}

// Builds the fields to write from the boxes and members. A field left out of the map differs from
// one with an empty value: the web mark, the teacher data and the monthly figures are added only
// under the conditions below.
QVariantMap Art03b::campiDaSalvare(bool webMark) const
{
    // A text that can't be read as an amount counts as zero, here and in the two conversions
    // below.
    const auto amount = [](const QLineEdit* b) { return QVariant::fromValue(typedAmount(b->text()).value_or(Currency())); };
    const auto percent = [](const QLineEdit* b) { return typedAmount(b->text()).value_or(Currency()).toDouble(); };
    const auto whole = [](const QString& text) {
        // In the default rounding mode nearbyint sends halves to the even neighbour: 2.5 gives 2
        // and 3.5 gives 4.
        return qint32(std::nearbyint(typedAmount(text).value_or(Currency()).toDouble()));
    };
    // Turns an index into the number shown: index 4 gives 5, and no selection (-1) gives 0.
    const auto position = [](const QComboBox* c) { return c->currentIndex() + 1; };
    QVariantMap f{
        {u"desart"_s, desarw->text()},
        {u"umart"_s, unita_misura_},
        {u"prezzo"_s, amount(przcow)},
        {u"sconto"_s, percent(scontow)},
        {u"przpub"_s, amount(przpuw)},
        {u"ivart"_s, cod_iva_},
        {u"datreg"_s, session().clock.today()},
        {u"sco1"_s, percent(sco1w)},
        {u"sco2"_s, percent(sco2w)},
        {u"sco3"_s, percent(sco3w)},
        {u"costo"_s, amount(cosfiw)},
        {u"autore"_s, autorew->text()},
        {u"editore"_s, editorew->text()},
        {u"collana"_s, collanaw->text()},
        {u"area"_s, areaw->text()},
        {u"ncollana"_s, position(ncollanaw)},
        {u"distrib"_s, distribw->text()},
        {u"qtario"_s, qint32(leadingDecimal(qtariow->text()))},
        {u"aster"_s, flag_asterisco_},
        {u"sem"_s, position(semw)},
        {u"cfu"_s, position(cfuw)},
        {u"pagine"_s, qint32(leadingDecimal(paginew->text()))},
        {u"annoacc"_s, DBCombo1->currentText().left(10)},
        {u"formato"_s, DBCombo5->currentText().left(15)},
        {u"qtares"_s, whole(qtaresw->text())},
        {u"depos"_s, depos->isChecked() ? u"S"_s : u" "_s},
        {u"qtatre"_s, whole(qtatrew->text())},
        {u"abstract"_s, box1->toPlainText()},
        {u"fcol"_s, pagcol->isChecked() ? u"COL"_s : u"B/N"_s},
        {u"fdvd"_s, flag_allegato_},
        {u"cartaco"_s, DBCombo2->currentText().left(15)},
        {u"cartate"_s, DBCombo3->currentText().left(15)},
        {u"rivista"_s, flag_rivista_},
        {u"codafo"_s, blk->isChecked() ? u"XXXXXXXXXX"_s : QString()},
    };
    if (webMark) f.insert(u"aggiornacopertina"_s, u"A"_s);
    // The teacher boxes of the adoptions: what the user set, not the empty
    // boxes of a title whose stored teacher is not shown.
    const QList<QPair<QLineEdit*, const char*>> adozione{{docentew, "docente"}, {facoltaw, "facolta"}, {corsodlw, "corsodl"}};
    // For a stored title, a teacher box that still holds its opening text is left out of the map.
    // For a new title all three go in, even when empty.
    for (const auto& [b, field] : adozione)
        if (stato_ != Stato::Esistente || !adozioneAperta_.contains(b->objectName())
            || b->text() != adozioneAperta_.value(b->objectName()))
            f.insert(QString::fromLatin1(field), b->text());
    // The monthly figures only when they were recounted here.
    if (ricontati_)
        for (auto it = ricontati_->cbegin(); it != ricontati_->cend(); ++it) f.insert(it.key(), it.value());
    return f;
}

void Art03b::aggart()
{
    salva();
}

// Returns true only once the title is stored and the window has been told to close. Each earlier
// exit returns false and leaves the boxes filled, so the user can correct and try again.
bool Art03b::salva()
{
    BoxTexts texts = boxTexts();
    std::optional<Refusal> r = controllaNumeri(texts);
    showTexts(texts);
    if (r) {
        showRefusal(*r);
        return false;
    }
    // The refusal names a column, which shown_ maps to its box for the focus. A column without a
    // box moves no focus.
    if ((r = controllaTitolo(texts, cod_iva_))) {
        mostra_msg(r->message, r->style);
        chiaro();
        if (QWidget* w = shown_.value(r->column)) w->setFocus();
        return false;
    }
    Database* db = session().dati();
    if (!db) return false;
    // Asked only after both checks have passed, so the user isn't questioned about a title that
    // would be refused. Only Yes adds the web mark.
    const bool web = mostra_msg(u"Vuoi anche inviare questo articolo su internet ?"_s, Msg::YesNo) == Msg::AnswerYes;

    TitoloDaSalvare t;
    t.code = TitleCode::of(codarw->text());
    // The opening code is passed only for a stored title, separately from the code now in the box,
    // since the user may have changed it. For a new title it stays unset.
    if (stato_ == Stato::Esistente) t.codiceAperto = code_.trimmed;
    t.campi = campiDaSalvare(web);
    t.allaCreazione = {{u"cosmp"_s, QVariant::fromValue(typedAmount(cosmpw->text()).value_or(Currency()))},
                       {u"tipart"_s, u" "_s}};
    t.rivista = flag_rivista_ != 0;
    t.nr_variabile_nuovo = nr_variabile_nuovo_;
    // True only while the box still holds the proposed code. An empty proposal never counts, even
    // if the box is empty too.
    t.codiceProposto = !codiceProposto_.isEmpty() && t.code.trimmed == codiceProposto_;
    if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        t.qtarioScelta = qint32(leadingDecimal(qtariow->text()));

    EsitoSalvataggio esito;
    try {
        esito = salvaTitolo(*db, session().cod_utente, session().clock.today(), t);
    } catch (const DbError&) {
        mostra_msg(Titles::TitleMessages::kDatiNonCorretti, Msg::Critical);
        return false;
    }
    switch (esito.stato) {
    case EsitoSalvataggio::Stato::CodiceEsistente:
        mostra_msg(Titles::TitleMessages::kCodiceEsistente, Msg::Critical);
        codarw->setFocus();
        return false;
    case EsitoSalvataggio::Stato::NumeriEsauriti:
        mostra_msg(Titles::TitleMessages::kNumeriCasaEsauriti, Msg::Critical);
        codarw->setFocus();
        return false;
    case EsitoSalvataggio::Stato::Salvato: break;
    }
    // The save may store the title under a code other than the one typed. The user is told, and
    // code_ takes the stored one before the opener is informed.
    if (esito.codart != t.code.trimmed) mostra_msg(Titles::TitleMessages::kCodiceCambiato.arg(esito.codart), Msg::Information);
    code_ = TitleCode::of(esito.codart);
    changesSaved();
    // Comes before azzera(), which empties the description and the prices: the hand-back is made
    // while the boxes still hold the saved title.
    consegna(false);
    azzera();
    close();
    // At most one window comes forward, in this order of precedence: an opener from the title list
    // wins even if the other marks are set.
    if (opener_.route.modo_ricerca_art == TitleRoute::Mode::Gestione)
        mostraFinestra(u"art06"_s, true);   // the list shows the title as saved
    else if (opener_.values.value(u"da_art06a"_s).toString() == u"S")
        mostraFinestra(u"art06a"_s);
    else if (opener_.values.value(u"modo_scheda_art"_s).toString() == u"1")
        mostraFinestra(u"ord13"_s);
    return true;
}




// Shows a stored row. Null or blank fields mostly leave a box or member as it was, so the result
// depends on the reset and list filling done earlier in carica().
void Art03b::mostra(const QVariantMap& stored)
{
    // The numbers must be in the lists before the indexes are set below, since listIndex() is
    // given their item counts.
    numberLists();
    if (salesRecountDue(stored.value(u"tipges"_s).toString(), dateFromVariant(stored.value(u"datval"_s)),
                        session().clock.today()))
        calc_vend();
    // What the recount left in the record is what is shown.
    const QVariantMap row = record_.value_or(stored);
    const auto field = [&row](const char* name) { return row.value(QString::fromLatin1(name)); };

    if (!blank(field("umart"))) unita_misura_ = field("umart").toString();
    if (!blank(field("ivart"))) cod_iva_ = field("ivart").toString();
    for (const ShownField& f : titleTextBoxes())
        if (const std::optional<QString> text = shownText(f, row.value(f.field))) showText(f.box, *text);
    if (!field("desart").isNull()) des_articolo_sel_ = field("desart").toString().left(50);
    if (!blank(field("aster"))) flag_asterisco_ = field("aster").toString();
    if (!field("rivista").isNull()) flag_rivista_ = qint16(field("rivista").toInt());

    // Reads the cover name from record_ and not from the row passed in, so record_ must be set
    // before mostra() is called.
    mostraCopertina();

    ncollanaw->setCurrentIndex(listIndex(field("ncollana"), ncollanaw->count()));
    semw->setCurrentIndex(listIndex(field("sem"), semw->count()));
    cfuw->setCurrentIndex(listIndex(field("cfu"), cfuw->count()));
    const QList<QPair<QComboBox*, const char*>> combos{
        {DBCombo1, "annoacc"}, {DBCombo5, "formato"}, {DBCombo2, "cartaco"}, {DBCombo3, "cartate"}};
    for (const auto& [combo, name] : combos)
        if (!field(name).isNull()) combo->setCurrentText(field(name).toString());
    if (!field("abstract").isNull()) box1->setPlainText(field("abstract").toString());

    pagcol->setChecked(field("fcol").toString().trimmed() == u"COL");
    depos->setChecked(field("depos").toString().trimmed() == u"S");
    blk->setChecked(field("codafo").toString().trimmed() == u"XXXXXXXXXX");
    // The default is set first; checking one of the other two radio buttons then unchecks it, so a
    // title with no attachment needs no further step.
    nes->setChecked(true);
    switch (allegatoOf(field("fdvd"))) {
    case Allegato::CdRom: cd->setChecked(true); break;
    case Allegato::Dvd: dvdd->setChecked(true); break;
    case Allegato::Nessuno: break;
    }

    // A stored cost of zero is worked out again from the prices.
    if (!field("costo").isNull() && currencyFromVariant(field("costo")).isZero()) calcolaAllApertura(field("przpub"));

    codarw->setText(code_.trimmed);
}

// Finds the box by name in shown_. A name not found, or a widget that is neither a line edit nor a
// label, is passed over silently.
void Art03b::showText(const QString& name, const QString& text)
{
    QWidget* w = shown_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A stored value is shown whole; the box's limit holds for typing.
        if (text.size() > e->maxLength()) e->setMaxLength(int(text.size()));
        // QLineEdit cuts a text at its maximum length, so the limit has to be raised before this
        // call. With a limit of 30, a stored text of 40 characters raises it to 40, and it isn't
        // lowered here afterwards.
        e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    }
}

void Art03b::mostraCopertina()
{
    const QString stored = record_ ? record_->value(u"copertina"_s).toString() : QString();
    file_copertina_ = coverFile(stored, session().paths.map(kCoverFolder), code_);
    // Cleared before any return, so a title without a readable cover doesn't show the previous
    // one. The path in file_copertina_ stays set even if the picture can't be read.
    Picdest->clear();
    if (file_copertina_.isEmpty()) return;
    // A file that is not a picture the program can read shows nothing.
    QImageReader reader(file_copertina_);
    // The format is taken from the file's bytes and not from its extension, so a PNG named .jpg is
    // still shown.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (!picture.isNull()) Picdest->setPixmap(QPixmap::fromImage(picture));
}

void Art03b::vedo_arianna()
{
    // The leading :: is needed: inside the class the plain name would find this method and not the
    // free function. Without a stored title the function gets no row, and the boxes it returns are
    // still written.
    for (const BoxText& b : ::vedo_arianna(stato_ == Stato::Esistente ? record_ : std::nullopt)) showText(b.box, b.text);
}
