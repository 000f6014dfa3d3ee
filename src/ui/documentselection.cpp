#include "ui/documentselection.h"

#include "core/boxvalues.h"
#include "core/dates.h"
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
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A number box read by the number it begins with; none reads as 0.
qint32 typedWhole(const QString& text)
{
    return qint32(std::clamp<qint64>(typedNumber(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

DocumentSelectionWindow::Party customerParty(const QString& caption)
{
    return {caption, u"codcliw"_s, u"descliw"_s, u"cli04"_s, u"cod_cliente"_s, u"des_cliente"_s,
            u"codcliente"_s, u"dsccliente"_s};
}

DocumentSelectionWindow::Party distributorParty(const QString& caption)
{
    return {caption,          u"codforw"_s,    u"desforw"_s,    u"for04"_s, u"cod_distributore"_s, QString(),
            u"coddistrib"_s, u"dscdistrib"_s, false,          typedWhole};
}

DocumentSelectionWindow::DocumentSelectionWindow(Session& session, WindowRegistry& registry, Config config)
    : FormWindow(session, registry, config.name), config_(std::move(config))
{
    if (!config_.caption.isEmpty()) setWindowTitle(config_.caption);
    if (!config_.numberRule) config_.numberRule = typedWhole;
    form_ = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    if (config_.typeInCourier) DBCombo1->setFont(QFont(u"Courier New"_s));
    if (!config_.series.isEmpty()) tipnumw = Form::shownBox(this, config_.series);
    if (config_.counter != Counter::None) ultimow = Form::shownBox(this, u"ultimow"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, config_.numberLength);
    numer2w = Form::lineBox(this, u"numer2w"_s, config_.numberLength);
    Annow = config_.yearShown ? Form::shownBox(this, u"Annow"_s) : Form::lineBox(this, u"Annow"_s, config_.yearLength);
    if (config_.party) {
        partyCode_ = Form::lineBox(this, config_.party->code, 9);
        partyName_ = Form::lineBox(this, config_.party->name, 45);
        indirw = Form::shownBox(this, u"indirw"_s);
        capw = Form::shownBox(this, u"capw"_s);
        localiw = Form::shownBox(this, u"localiw"_s);
        for (QWidget* w : {partyCode_, partyName_}) w->installEventFilter(this);
    }
    for (const State& s : config_.states) states_.append(Form::option(this, s.name, s.caption));
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s, config_.manageTip);
    Command2 = Form::button(this, u"Command2"_s, config_.newCaption, config_.newTip);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, config_.exitTip);

    connect(DBCombo1, &QComboBox::activated, this, [this] { tipoScelto(); });
    connect(Command1, &QPushButton::clicked, this, [this] { gestione(); });
    connect(Command2, &QPushButton::clicked, this, [this] { nuovo(); });
    connect(Command3, &QPushButton::clicked, this, [this] { exit(); });
    setCancelButton(Command3);
}

void DocumentSelectionWindow::layOut(const QList<QWidget*>& extras)
{
    auto* g = new QGridLayout(this);
    int row = 0;
    // The type, and the counter beside it or on the next row.
    if (config_.typeLabel.isEmpty()) g->addWidget(DBCombo1, row, 0, 1, 2);
    else Form::place(g, row, 0, config_.typeLabel, DBCombo1, config_.counter == Counter::BesideType ? 1 : 3);
    if (config_.counter == Counter::BesideType) Form::place(g, row, 2, u"Ultimo Numero "_s, ultimow);
    ++row;
    if (tipnumw) Form::place(g, row++, 0, u"Serie"_s, tipnumw);
    if (config_.year == Year::BesideCounter) {
        Form::place(g, row, 0, u"Anno"_s, Annow);
        if (config_.counter == Counter::OwnRow) Form::place(g, row, 2, u"Ultimo Numero "_s, ultimow);
        ++row;
    } else if (config_.counter == Counter::OwnRow) {
        Form::place(g, row++, 0, u"Ultimo Numero "_s, ultimow);
    }
    QGroupBox* range = Form::rangeFrame(this, data1w, data2w, numer1w, numer2w,
                                        config_.year == Year::InRange ? Annow : nullptr);
    g->addWidget(range, row++, 0, 1, 4);
    if (config_.year == Year::OwnRow) Form::place(g, row++, 0, u"Anno"_s, Annow);
    QGroupBox* party = nullptr;
    if (config_.party) {
        party = Form::partyFrame(this, config_.party->caption, partyCode_, partyName_, indirw, capw, localiw);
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
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), row, 0, 1, 4);
    if (config_.namedFrames) {
        range->setObjectName(u"Frame1"_s);
        if (party) party->setObjectName(u"Frame2"_s);
        if (states) states->setObjectName(u"Frame3"_s);
    }
    // The boxes are made in the order the cursor passes them.
    setTabOrder(data1w, data2w);
    setTabOrder(data2w, numer1w);
    setTabOrder(numer1w, numer2w);

    QList<QWidget*> chain{data1w, data2w, numer1w, numer2w};
    if (config_.yearInChain) chain.append(Annow);
    if (partyCode_) chain.append(partyCode_);
    form_->setEntryChain(chain);
    if (partyCode_) {
        QWidget* next = config_.partyToButton ? static_cast<QWidget*>(Command1) : partyName_;
        form_->onEnter(partyCode_, [this] { partyEntered(); }, next);
        if (config_.nameEntersToo) form_->onEnter(partyName_, [this] { partyEntered(); }, next);
    }
}

void DocumentSelectionWindow::clearBoxes(bool counter)
{
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, partyName_, indirw, capw, localiw})
        if (b) b->clear();
    if (counter && ultimow) ultimow->clear();
    if (partyCode_) partyCode_->setText(u"0"_s);
    if (!states_.isEmpty()) states_.first()->setChecked(true);
}

void DocumentSelectionWindow::paintType()
{
    Form::paint(DBCombo1, QColor(128, 255, 128));
}

std::optional<DocumentSelectionWindow::Dates>
DocumentSelectionWindow::readDates(const QString& message, bool focus,
                                   std::function<std::optional<QDate>(const QString&)> parse)
{
    if (!parse) parse = [](const QString& text) { return parseItalianDate(text.trimmed()); };
    Dates d;
    for (auto [box, into] : {std::pair{data1w, &d.from}, std::pair{data2w, &d.to}}) {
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
    return config_.states.isEmpty() ? QString() : config_.states.last().code;
}

void DocumentSelectionWindow::showParty(const QString& name, const QString& address, const QString& postcode,
                                        const QString& town)
{
    partyName_->setText(name);
    indirw->setText(address);
    capw->setText(postcode);
    localiw->setText(town);
}

void DocumentSelectionWindow::handOn(const QString& window, const OpenRequest& request)
{
    WindowRegistry& windows = registry();
    close();
    windows.open(window, request);
}

bool DocumentSelectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (config_.party && (watched == partyCode_ || watched == partyName_)) {
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
        if (key == Qt::Key_F3 || (dbl && watched == partyCode_)) {
            const Party& p = *config_.party;
            OpenRequest r;
            r.handBack = HandBack(this, [this, p](const Choice& c) {
                partyCode_->setText(QString::number(c.value(p.codeField).toLongLong()));
                showParty(c.text(p.nameField), c.text(u"indirizzo"_s), c.text(u"cap"_s), c.text(u"citta"_s));
                if (p.raise) {
                    show();
                    raise();
                    activateWindow();
                }
            });
            if (watched == partyCode_)
                r.values.insert(p.codeValue, p.pickNumber ? p.pickNumber(partyCode_->text()) : boxNumber(partyCode_));
            else if (!p.nameValue.isEmpty()) r.values.insert(p.nameValue, partyName_->text());
            else r.values.insert(p.codeValue, 0);
            registry().open(p.picker, r);
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
