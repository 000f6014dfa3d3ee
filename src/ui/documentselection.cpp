/*
 * Runs the window in which a user narrows down a kind of document before its list or editor opens.
 * The constructor makes the boxes the configuration asks for and leaves the other optional
 * pointers null; a derived constructor then calls layOut, or setEntries after a layout of its own.
 * Choosing a type stores its code first, because the readSeries hook works from that code to set
 * the series and give the last number. Derived windows read the boxes through one configurable
 * number rule, build an OpenRequest and pass it to handOn. The party boxes are filled by the
 * look-up behind Enter or the pick-list behind F3, and both go through showParty.
 */
#include "ui/documentselection.h"

#include "common/lookups.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/database.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A number box read by the number it begins with; none reads as 0.
qint32 typedWhole(const QString& text)
{
    // The clamp works on 64 bits before the narrowing cast, so 3000000000 becomes 2147483647
    // instead of wrapping, and a negative number becomes 0.
    return qint32(std::clamp<qint64>(typedNumber(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

DocumentSelectionWindow::Party customerParty(const QString& caption,
                                             std::function<std::optional<QVariantMap>(Database&, qint32)> find)
{
    using W = DocumentSelectionWindow;
    // The values are positional and must follow the field order of Party. The empty braces leave
    // pickNumber unset, so F3 reads the code box with the window's own numberRule.
    return {caption, u"codcliw"_s, u"descliw"_s, &W::codcliw, &W::descliw, u"cli04"_s, u"cod_cliente"_s,
            u"des_cliente"_s, u"codcliente"_s, u"dsccliente"_s, false, {}, std::move(find)};
}

DocumentSelectionWindow::Party distributorParty(const QString& caption)
{
    using W = DocumentSelectionWindow;
    // The empty nameValue makes F3 in the name box hand over cod_distributore as 0 rather than the
    // typed name. The code box is read by typedWhole for the pick-list even where the window has
    // another numberRule. The look-up stays unset here; the overload taking one adds it.
    return {caption, u"codforw"_s, u"desforw"_s, &W::codforw, &W::desforw, u"for04"_s, u"cod_distributore"_s,
            QString(), u"coddistrib"_s, u"dscdistrib"_s, false, typedWhole};
}

// The base is initialised before config_, so config.name is still intact when it is read. The body
// must use config_, since config has been moved from by then.
DocumentSelectionWindow::DocumentSelectionWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    if (!config_.caption.isEmpty()) setWindowTitle(config_.caption);
    // Set before anything can read a box: boxNumber and yearChosen call the rule without testing
    // it, and calling an empty std::function throws.
    if (!config_.numberRule) config_.numberRule = typedWhole;
    // Both options store their combo in DBCombo1, so the year's would replace the type's and leave
    // that one without a pointer.
    Q_ASSERT(!(config_.type.offered && config_.year.offered));   // one DBCombo1
    form_ = new RecordForm(this);
    if (config_.type.offered) {
        DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
        if (config_.type.courier) DBCombo1->setFont(QFont(u"Courier New"_s));
    }
    if (!config_.type.series.isEmpty()) tipnumw = Form::shownBox(this, config_.type.series);
    if (config_.counter.place != Counter::None) ultimow = Form::shownBox(this, u"ultimow"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, config_.numberLength);
    if (!config_.oneNumber) numer2w = Form::lineBox(this, u"numer2w"_s, config_.numberLength);
    // Exactly one of DBCombo1 and Annow holds the year. A null Annow is how showYear and
    // yearChosen know that the combo has it.
    if (config_.year.offered) DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    else Annow = config_.year.shown ? Form::shownBox(this, u"Annow"_s)
                                    : Form::lineBox(this, u"Annow"_s, config_.year.length);
    if (config_.party) {
        partyCode_ = Form::lineBox(this, config_.party->code, 9);
        partyName_ = Form::lineBox(this, config_.party->name, 45);
        Form::fitText(partyName_, 45);
        // The same box is also stored in the member the party names, such as codcliw or codforw,
        // so a derived window can use that name while the kit works through partyCode_ alone.
        if (config_.party->codeBox) this->*config_.party->codeBox = partyCode_;
        if (config_.party->nameBox) this->*config_.party->nameBox = partyName_;
        if (config_.partyUse.zeroTip)
            partyCode_->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
        indirw = Form::shownBox(this, u"indirw"_s);
        capw = Form::shownBox(this, u"capw"_s);
        localiw = Form::shownBox(this, u"localiw"_s);
        if (config_.party->province) prw = Form::shownBox(this, u"prw"_s);
        // Sends the events of both boxes through eventFilter, which turns F3 and the double click
        // into opening the pick-list.
        for (QWidget* w : {partyCode_, partyName_}) w->installEventFilter(this);
    }
    // Options are appended in the order of config_.states, and stateCode pairs the two lists by
    // index.
    for (const State& s : config_.states) states_.append(Form::option(this, s.name, s.caption));
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s, config_.buttons.manageTip);
    if (!config_.buttons.newCaption.isEmpty())
        Command2 = Form::button(this, u"Command2"_s, config_.buttons.newCaption, config_.buttons.newTip);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, config_.buttons.exitTip);

    // Qt emits activated for a user's choice only. A type selected from code, as showTypes does,
    // does not run tipoScelto, so the series is not read until takeType is called.
    if (config_.type.offered) connect(DBCombo1, &QComboBox::activated, this, &DocumentSelectionWindow::tipoScelto);
    if (config_.year.offered)
        connect(DBCombo1, &QComboBox::activated, this,
                [this](int index) { annoScelto(qint16(DBCombo1->itemText(index).toInt())); });
    // The lambdas call the hooks virtually at the click, so the derived window's overrides run
    // although the connections are made while only the base part exists.
    connect(Command1, &QPushButton::clicked, this, [this] { gestione(); });
    if (Command2) connect(Command2, &QPushButton::clicked, this, [this] { nuovo(); });
    connect(Command3, &QPushButton::clicked, this, [this] { exit(); });
    setCancelButton(Command3);
}

void DocumentSelectionWindow::layOut(const QList<QWidget*>& extras)
{
    auto* g = new QGridLayout(this);
    int row = 0;
    // The type, and the counter beside it or on the next row.
    if (config_.type.offered) {
        // A labelled combo spans one column when the counter follows in columns 2 and 3, and three
        // columns otherwise, which fills the four-column grid.
        if (config_.type.label.isEmpty()) g->addWidget(DBCombo1, row, 0, 1, 2);
        else Form::place(g, row, 0, config_.type.label, DBCombo1, config_.counter.place == Counter::BesideType ? 1 : 3);
        if (config_.counter.place == Counter::BesideType) Form::place(g, row, 2, u"Ultimo Numero "_s, ultimow);
        ++row;
    }
    if (tipnumw) Form::place(g, row++, 0, u"Serie"_s, tipnumw);
    // The year takes the left half of the row and an OwnRow counter the right half. Without a year
    // here, the branch below gives that counter a row to itself.
    if (config_.year.place == Year::BesideCounter) {
        Form::place(g, row, 0, u"Anno"_s, yearBox());
        if (config_.counter.place == Counter::OwnRow) Form::place(g, row, 2, u"Ultimo Numero "_s, ultimow);
        ++row;
    } else if (config_.counter.place == Counter::OwnRow) {
        Form::place(g, row++, 0, u"Ultimo Numero "_s, ultimow);
    }
    QWidget* yearInRange = config_.year.place == Year::InRange ? yearBox() : nullptr;
    QGroupBox* range = nullptr;
    if (numer2w) {
        range = Form::rangeFrame(this, data1w, data2w, numer1w, numer2w, yearInRange);
    } else {
        // One number: the bounds' frame with "Numero" under the dates.
        range = Form::frame(this, u"Selezione Numeri e Date"_s);
        auto* r = new QGridLayout(range);
        Form::place(r, 0, 0, u"Dalla Data"_s, data1w);
        Form::place(r, 0, 2, u"Alla Data"_s, data2w);
        Form::place(r, 1, 0, u"Numero"_s, numer1w);
        if (yearInRange) Form::place(r, 2, 0, u"Anno"_s, yearInRange);
    }
    g->addWidget(range, row++, 0, 1, 4);
    if (config_.year.place == Year::OwnRow) Form::place(g, row++, 0, u"Anno"_s, yearBox());
    QGroupBox* party = nullptr;
    if (config_.party) {
        party = Form::partyFrame(this, config_.party->caption, partyCode_, partyName_, indirw, capw, localiw);
        // The cast relies on partyFrame building a grid layout. Row 3 is shared: states fill it
        // from column 0 and the province stands in column 3, so three states fit beside it.
        if (prw) static_cast<QGridLayout*>(party->layout())->addWidget(prw, 3, 3);
        if (config_.statesInParty)
            for (int i = 0; i < states_.size(); ++i) static_cast<QGridLayout*>(party->layout())->addWidget(states_[i], 3, i);
        g->addWidget(party, row++, 0, 1, 4);
    }
    for (QWidget* w : extras) g->addWidget(w, row++, 0, 1, 4);
    QGroupBox* states = nullptr;
    if (!states_.isEmpty() && !config_.statesInParty) {
        states = Form::frame(this, u"Selezione"_s, {states_.begin(), states_.end()});
        g->addWidget(states, row++, 0, 1, 4);
    }
    QList<QWidget*> buttons{Command1, Command2, Command3};
    // Command2 is null when "Nuovo" has no caption, and it must be dropped before the row is
    // built.
    buttons.removeAll(nullptr);
    g->addLayout(Form::buttonRow(buttons), row, 0, 1, 4);
    if (config_.namedFrames) {
        range->setObjectName(u"Frame1"_s);
        if (party) party->setObjectName(u"Frame2"_s);
        if (states) states->setObjectName(u"Frame3"_s);
    }
    // The boxes are made in the order the cursor passes them.
    setTabOrder(data1w, data2w);
    setTabOrder(data2w, numer1w);
    if (numer2w) setTabOrder(numer1w, numer2w);
    setEntries();
}

// Needs the boxes of the constructor, and runs after the layout. The name box is not in the chain:
// the cursor reaches it from the party code, unless toButton sends Enter straight to Command1.
void DocumentSelectionWindow::setEntries()
{
    QList<QWidget*> chain{data1w, data2w, numer1w};
    if (numer2w) chain.append(numer2w);
    if (config_.year.inChain) chain.append(yearBox());
    if (partyCode_) chain.append(partyCode_);
    form_->setEntryChain(chain);
    if (partyCode_) {
        QWidget* next = config_.partyUse.toButton ? static_cast<QWidget*>(Command1) : partyName_;
        form_->onEnter(partyCode_, [this] { partyEntered(); }, next);
        if (config_.partyUse.nameEnters) form_->onEnter(partyName_, [this] { partyEntered(); }, next);
    }
}

void DocumentSelectionWindow::tabOrder(const QList<QWidget*>& boxes)
{
    // Qt leaves a box where it stands when Tab from the one before already
    // reaches it, round the end of the chain too; a stop held at the end
    // while the boxes move keeps the first of them first.
    QWidget end(this);
    // The stop must accept Tab to count in the chain. It is a local child of the window, so it
    // leaves the chain when the method returns.
    end.setFocusPolicy(Qt::TabFocus);
    // Links neighbours in pairs: for A, B, C it sets A to B, then B to C. A list of fewer than two
    // boxes changes nothing.
    for (qsizetype i = 0; i + 1 < boxes.size(); ++i) setTabOrder(boxes.at(i), boxes.at(i + 1));
}

QWidget* DocumentSelectionWindow::yearBox() const
{
    return config_.year.offered ? static_cast<QWidget*>(DBCombo1) : Annow;
}

void DocumentSelectionWindow::clearBoxes(bool counter)
{
    // Boxes this configuration did not make are null and are skipped. The year and the type keep
    // their values.
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, partyName_, indirw, capw, localiw, prw})
        if (b) b->clear();
    if (counter && ultimow) ultimow->clear();
    if (partyCode_) partyCode_->setText(u"0"_s);
    if (!states_.isEmpty()) states_.first()->setChecked(true);
}

qint32 DocumentSelectionWindow::leadingRule(const QString& text)
{
    return qint32(leadingWhole(text));
}

qint16 DocumentSelectionWindow::showYear(qint16 handed, const std::function<void(Database&)>& alongside)
{
    // Zero means no year at each step: with 0 handed and a working year of 0, a session clock
    // standing in 2025 gives 2025.
    qint16 year = handed != 0 ? handed : session().anno_contabile;
    if (year == 0) year = qint16(session().clock.today().year());
    const QString text = QString::number(year);
    if (Annow) {
        Annow->setText(text);
        if (alongside) attempt([&] {
            if (Database* db = session().dati()) alongside(*db);
        });
        return year;
    }
    // The combo emits nothing while it is refilled, so showing the year does not run annoScelto
    // and the date boxes keep what they hold.
    const QSignalBlocker block(DBCombo1);
    DBCombo1->clear();
    attempt([&] {
        if (Database* db = session().dati()) {
            for (const MasterItem& y : yearList(*db)) DBCombo1->addItem(y.name);
            if (alongside) alongside(*db);
        }
    });
    // Runs after the attempt, so the year can be chosen even when the archive could not be read.
    // With 2022 and 2023 listed and 2024 wanted, 2024 is added at the end; without it
    // setCurrentText would find no match.
    if (DBCombo1->findText(text) < 0) DBCombo1->addItem(text);
    DBCombo1->setCurrentText(text);
    return year;
}

qint16 DocumentSelectionWindow::yearChosen() const
{
    return qint16(config_.numberRule(Annow ? Annow->text() : DBCombo1->currentText()));
}

void DocumentSelectionWindow::annoScelto(qint16 anno)
{
    // Matters when the method is called from code; after a user's choice the combo already shows
    // the year. The dates below replace whatever was typed: 2024 gives 01/01/2024 and 31/12/2024.
    if (config_.year.offered) DBCombo1->setCurrentText(QString::number(anno));
    data1w->setText(u"01/01/"_s + QString::number(anno));
    data2w->setText(u"31/12/"_s + QString::number(anno));
}

void DocumentSelectionWindow::tipoScelto()
{
    // Tested here as well as in takeType, so that the combo is not painted when no type is chosen.
    if (DBCombo1->currentIndex() < 0) return;
    if (config_.type.painted) Form::paint(DBCombo1, QColor(128, 255, 128));
    takeType();
}

void DocumentSelectionWindow::takeType()
{
    if (DBCombo1->currentIndex() < 0) return;
    // Stored before readSeries runs, because the hook reads it through cod_tipo_doc().
    type_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] { last = readSeries(); })) return;
    if (tipnumw) tipnumw->setText(series_);
    // A last number of 41 is shown as 41, and nextNumber then gives 42. Without a number the box
    // is emptied only when the counter is configured as cleared.
    if (ultimow && (last || config_.counter.cleared)) ultimow->setText(last ? QString::number(*last) : QString());
}

qint32 DocumentSelectionWindow::partyNumber()
{
    if (partyCode_->text().trimmed().isEmpty()) partyCode_->setText(u"0"_s);
    return boxNumber(partyCode_);
}

std::optional<DocumentSelectionWindow::Dates>
DocumentSelectionWindow::readDates(const QString& message, bool focus,
                                   std::function<std::optional<QDate>(const QString&)> parse)
{
    // The default parser trims the text itself; a parser passed in receives it exactly as typed.
    if (!parse) parse = [](const QString& text) { return parseItalianDate(text.trimmed()); };
    Dates d;
    for (auto [box, into] : {std::pair{data1w, &d.from}, std::pair{data2w, &d.to}}) {
        // The bound keeps its default null QDate, which is how callers recognise an open end.
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> date = parse(box->text());
        if (!date) {
            mostra_msg(message, Msg::Information);
            if (focus) box->setFocus();
            return std::nullopt;
        }
        *into = *date;
    }
    return d;
}

QString DocumentSelectionWindow::stateCode() const
{
    for (int i = 0; i < states_.size(); ++i)
        if (states_[i]->isChecked()) return config_.states[i].code;
    // With no option checked the last state's code is given, so the order of the configured states
    // matters.
    return config_.states.isEmpty() ? QString() : config_.states.last().code;
}

std::optional<qint16> DocumentSelectionWindow::newYear(const QString& message, int style)
{
    const std::optional<qint16> year = readYear();
    // A nullopt from readYear passes through without a message, since the hook has already shown
    // its refusal; only a year of 0 is reported here.
    if (year && *year == 0) {
        mostra_msg(message, style);
        return std::nullopt;
    }
    return year;
}

void DocumentSelectionWindow::showParty(const QVariantMap& fields)
{
    // A field missing from the map reads as an empty text, so its box is emptied rather than left
    // with the previous party's data.
    partyName_->setText(fields.value(config_.party->nameField).toString());
    indirw->setText(fields.value(u"indirizzo"_s).toString());
    capw->setText(fields.value(u"cap"_s).toString());
    localiw->setText(fields.value(u"citta"_s).toString());
}

void DocumentSelectionWindow::partyEntered()
{
    const Party& p = *config_.party;
    if (!p.find) return;
    // partyNumber writes "0" into an empty box before reading it; boxNumber reads the box and
    // leaves it as it is.
    const qint32 code = config_.partyUse.zeroWhenEmpty ? partyNumber() : boxNumber(partyCode_);
    std::optional<QVariantMap> found;
    if (!attempt([&] { found = p.find(*session().dati(), code); }) || !found) return;
    // Reached only with a party found, so a code that finds none stays as typed. With the default
    // rule, "12abc" is looked up as 12 and rewritten as "12".
    if (config_.partyUse.rewritten) partyCode_->setText(QString::number(code));
    showParty(*found);
}

OpenRequest DocumentSelectionWindow::listRequest(qint16 year, const QVariantMap& values) const
{
    // Built on newRequest so that both requests carry the type and series alike; number 0 and the
    // cleared flag mark it as not being a new document.
    OpenRequest r = newRequest(year, 0, values);
    r.documento.doc_nuovo = false;
    return r;
}

OpenRequest DocumentSelectionWindow::newRequest(qint16 year, qint32 number, const QVariantMap& values) const
{
    OpenRequest r;
    r.documento = RifDocumento{type_, series_, year, number, true};
    r.values = values;
    return r;
}

FormWindow* DocumentSelectionWindow::handOn(const QString& window, const OpenRequest& request)
{
    // Fetched before close(), so that no member of this window is read afterwards. The arguments
    // are references used after the close, so they must not depend on the window staying alive.
    WindowRegistry& windows = registry();
    close();
    return windows.open(window, request);
}

bool DocumentSelectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (config_.party && (watched == partyCode_ || watched == partyName_)) {
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        // A double click counts in the code box only; in the name box it keeps its usual text
        // selection.
        if (key == Qt::Key_F3 || (dbl && watched == partyCode_)) {
            const Party& p = *config_.party;
            OpenRequest r;
            // The lambda captures p by value, so it holds its own copy of the Party for when the
            // choice comes back.
            r.handBack = HandBack(this, [this, p](const Choice& c) {
                partyCode_->setText(QString::number(c.value(p.codeField).toLongLong()));
                showParty(c.fields());
                if (prw) prw->setText(c.text(u"provincia"_s));
                if (p.raise) {
                    show();
                    raise();
                    activateWindow();
                }
            });
            // When handsTyped is false, the request carries no values. Otherwise one value goes
            // along: the code from the code box, or from the name box the typed name, or code 0
            // where nameValue is empty.
            if (p.handsTyped) {
                if (watched == partyCode_)
                    r.values.insert(p.codeValue, p.pickNumber ? p.pickNumber(partyCode_->text()) : boxNumber(partyCode_));
                else if (!p.nameValue.isEmpty()) r.values.insert(p.nameValue, partyName_->text());
                else r.values.insert(p.codeValue, 0);
            }
            registry().open(p.picker, r);
            // Consumes the event, so the line edit does not also act on the F3 or the double
            // click.
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
