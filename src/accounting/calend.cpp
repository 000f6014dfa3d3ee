/*
 * Shows a month of due dates as a grid of buttons and leads from a painted day to the list of what
 * falls due on it. Opening the agenda or choosing a month or year ends in contro, which reads the
 * month, fills the cells and colours them. A click on a painted cell stores the return date and
 * flag in the session, closes the agenda and opens the supplier list or the customer window,
 * depending on the kind. When the supplier list closes, it reopens the agenda, which takes its
 * month from that stored date.
 */
#include "accounting/calend.h"

#include "accounting/receivables.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kCella = u"QPushButton { border: 1px solid gray; background: palette(window); }"_s;
const QString kDipinta = u"QPushButton { border: 1px solid gray; background: rgb(255, 0, 0); }"_s;

} // namespace

Calend::Calend(Session& session, WindowRegistry& registry, const QString& name, const QString& caption,
               const QString& tipmov)
    : FormWindow(session, registry, name), tipmov_(tipmov)
{
    setWindowTitle(caption);
    setObjectName(name);
    setStyleSheet(u"Calend { background: rgb(255, 255, 192); }"_s);
    // A plain QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(this, u"DBCombo2"_s);
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    const QStringList days{u"Lunedì"_s, u"Martedì"_s, u"Mercoledì"_s, u"Giovedì"_s, u"Venerdì"_s, u"Sabato"_s,
                           u"Domenica"_s};
    for (int c = 0; c < 7; ++c) {
        QLabel* l = Form::label(this, u"Label%1"_s.arg(c + 1), days.at(c));
        l->setStyleSheet(u"font-weight: bold; background: rgb(128, 128, 255);"_s);
        l->setAlignment(Qt::AlignCenter);
        labels << l;
        grid->addWidget(l, 0, c);
    }
    // Cells as wide as the longest heading, at least as the layout has them.
    QFont bold = font();
    // The headings are styled bold, so they are measured in bold; the plain font could give a
    // width too small for them.
    bold.setBold(true);
    int widest = twipsToPixels(855);
    for (const QString& d : days) widest = qMax(widest, QFontMetrics(bold).horizontalAdvance(d) + 8);
    const QSize cell(widest, twipsToPixels(615));
    for (QLabel* l : std::as_const(labels)) l->setFixedWidth(widest);
    for (int k = 1; k <= Accounting::Agenda::kCelle; ++k) {
        auto* b = new QPushButton(this);
        b->setObjectName(u"g%1"_s.arg(k, 2, 10, QChar(u'0')));
        b->setFixedSize(cell);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(kCella);
        // Each button carries its own 1-based cell number, the index used by mese_, while the list
        // g counts from 0.
        connect(b, &QPushButton::clicked, this, [this, k] { vado(k); });
        g << b;
        // Row 0 holds the headings, so cell 1 goes to row 1, column 0, and cell 37 to row 6,
        // column 1; the blanks below therefore start at column 2.
        grid->addWidget(b, 1 + (k - 1) / 7, (k - 1) % 7);
    }
    // Row 6 ends with blank boxes.
    for (int c = 2; c < 7; ++c) {
        auto* blank = new QLabel(this);
        blank->setObjectName(u"Text%1"_s.arg(c + 1));
        blank->setFixedSize(cell);
        blank->setStyleSheet(u"border: 1px solid gray; background: white;"_s);
        grid->addWidget(blank, 6, c);
    }
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(DBCombo1);
    top->addWidget(DBCombo2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);

    // Choosing a month keeps the year; choosing a year keeps the month.
    connect(DBCombo1, &QComboBox::activated, this, [this] {
        const int m = DBCombo1->currentData().toInt();
        if (m >= 1 && m <= 12) contro(mese_.anno, m);
    });
    connect(DBCombo2, &QComboBox::activated, this, [this] {
        const int a = DBCombo2->currentData().toInt();
        // The month is 0 until contro has run once, and a year alone cannot be shown.
        if (a > 0 && mese_.mese >= 1) contro(Accounting::Agenda::annoDaDueCifre(a), mese_.mese);
    });
}

void Calend::prepare(const OpenRequest& request)
{
    Session& s = session();
    if (!s.dati()) return;
    // Emptied before reading, so that preparing the window again does not list the months and
    // years twice.
    DBCombo1->clear();
    DBCombo2->clear();
    attempt([&] {
        Query m(*s.dati(), u"SELECT mese, desmese FROM mesi ORDER BY mese"_s);
        m.exec();
        while (m.next()) DBCombo1->addItem(m.text(u"desmese"_s).trimmed(), int(m.integer(u"mese"_s)));
        Query a(*s.dati(), u"SELECT anno FROM anni ORDER BY anno"_s);
        a.exec();
        while (a.next()) DBCombo2->addItem(QString::number(a.integer(u"anno"_s)), int(a.integer(u"anno"_s)));
    });
    QDate giorno = request.values.value(u"giorno"_s).toDate();
    // Coming back from a day's list, the stored date outranks the one requested; today serves when
    // neither is valid.
    if (s.da_agenda == u'1' && s.data_ritorno_agenda.isValid()) giorno = s.data_ritorno_agenda;
    if (!giorno.isValid()) giorno = s.clock.today();
    contro(Accounting::Agenda::annoDaDueCifre(giorno.year()), giorno.month());
}

// Shows the given month and keeps it in mese_, where the two boxes and vado find it. It
// dereferences dati(), so a database must be open; prepare checks this before calling.
void Calend::contro(int anno, int mese)
{
    Session& s = session();
    Accounting::Agenda::Mese m;
    // Set before the read so that, if it does not complete, the grid is empty but the chosen year
    // and month are still kept.
    m.anno = anno;
    m.mese = mese;
    attempt([&] { m = Accounting::Agenda::mese(*s.dati(), s.cod_utente, tipmov_, anno, mese); });
    mese_ = m;
    // Setting the index from code does not emit activated, so selecting the month and year here
    // does not call contro again.
    DBCombo1->setCurrentIndex(DBCombo1->findData(mese));
    // A year the table lacks still shows.
    if (DBCombo2->findData(anno) < 0) DBCombo2->addItem(QString::number(anno), anno);
    DBCombo2->setCurrentIndex(DBCombo2->findData(anno));
    for (int k = 1; k <= Accounting::Agenda::kCelle; ++k) g.at(k - 1)->setText(mese_.celle.at(k));
    paint();
}

void Calend::paint()
{
    // Cells without a due date are restyled too, otherwise the red of the month shown before would
    // stay.
    for (int k = 1; k <= Accounting::Agenda::kCelle; ++k) g.at(k - 1)->setStyleSheet(mese_.dipinta(k) ? kDipinta : kCella);
}

void Calend::vado(int k)
{
    // A cell with no due date, or a number outside the grid, gives an invalid date and the click
    // does nothing.
    const QDate giorno = mese_.data_cella.value(k);
    if (!giorno.isValid()) return;
    Session& s = session();
    // The first painted day stands for the whole month: if the 5th and the 20th are painted and
    // the 20th is clicked, the 5th is stored, which brings back the same month. It is valid here
    // because the clicked cell is itself painted.
    s.data_ritorno_agenda = mese_.primaDipinta();
    s.da_agenda = u'1';
    close();
    if (tipmov_ != u"C") {
        // The day's unpaid supplier due dates.
        OpenRequest r;
        r.values.insert(u"giorno"_s, giorno);
        registry().open(u"calendf"_s, r);
        return;
    }
    // The day's unpaid customer due dates, all customers, agents and terms.
    Accounting::Receivables::Selezione sel;
    sel.stato = Accounting::Receivables::Stato::NonSaldati;
    sel.ordinamento = u'D';
    // Both ends of the range are the clicked day, so the selection covers that day alone.
    sel.dal = giorno;
    sel.al = giorno;
    sel.da_agenda = u'1';
    OpenRequest r;
    r.values.insert(u"selezione"_s, QVariant::fromValue(sel));
    if (registry().has(u"sca07"_s)) registry().open(u"sca07"_s, r);
}

CalendGiorno::CalendGiorno(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"calendf"_s), model_(new ListModel(this))
{
    // The formats are tied to column names, which must match the aliases in the query of
    // scadenzeFornitori.
    model_->setShownAs(u"importo"_s, shownAsMoney(u"###,###,##0.00"_s));
    for (const QString& d : {u"datadoc"_s, u"datasca"_s, u"datapag"_s}) model_->setShownAs(d, shownAsDate());
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    showFailures(model_, Msg::Ok);
    setCancelButton(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(Form::buttonRow({Command2}));
    resize(1000, 420);
}

void CalendGiorno::prepare(const OpenRequest& request)
{
    const QDate giorno = request.values.value(u"giorno"_s).toDate();
    setWindowTitle(u"Agenda Scadenza Fornitori  "_s + giorno.toString(u"dd/MM/yyyy"_s));
    if (!session().dati()) return;
    const Accounting::Agenda::ScadenzeGiorno q = Accounting::Agenda::scadenzeFornitori(session().cod_utente, giorno);
    attempt([&] { model_->setQuery(*session().dati(), q.sql, q.values, 0); });
    // Headings are matched to columns by position, so their order must follow the SELECT list of
    // scadenzeFornitori. They are set after the query, when the model has its columns, and the
    // loop stops early if it has fewer.
    const QStringList titoli{u"Codice"_s, u"Distributore"_s, u"NrDoc"_s, u"DataDoc"_s, u"Importo"_s,
                             u"DataSca"_s, u"Pagato"_s, u"Datapag"_s, u"Tipo"_s, u"Note"_s};
    for (int c = 0; c < titoli.size() && c < model_->columnCount(); ++c)
        model_->setHeaderData(c, Qt::Horizontal, titoli.at(c));
}

int CalendGiorno::righe() const
{
    return model_->rowCount();
}

// As the ledger brings the customer agenda back, the list brings back the
// supplier agenda at the month it left.
void CalendGiorno::closeEvent(QCloseEvent* event)
{
    // The base class goes first because it may refuse the close; the agenda must not reopen over a
    // list that stays, nor while all windows are being closed.
    FormWindow::closeEvent(event);
    if (!event->isAccepted() || registry().closingAll()) return;
    // No day is passed along: the agenda's prepare finds the month in the session's return date.
    if (session().da_agenda == u'1') registry().open(u"calend"_s);
}
