/*
 * Builds the common part of a statistics selection window and ties its boxes to the run. The
 * constructor makes the dates, the derived window adds its own boxes, and `finish` makes the rest
 * and lays everything out. `finish` must therefore come before `resetChoices`, `sortFrame` or
 * `observer` are used, since they need widgets it creates. `choices` carries the boxes' contents
 * to the run, and `observer` brings its progress back to the label and the bar.
 */
#include "reports/titlestatswindow.h"

#include "session/session.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QColor kChiaro(224, 224, 224);
const QColor kVerde(128, 255, 128);

// The date box with the focus is light green, the other light grey.
void chiaro(QLineEdit* conFuoco, const QList<QLineEdit*>& date)
{
    // Both boxes are painted on each call, so the one that lost the focus turns grey without a
    // FocusOut handler.
    for (QLineEdit* b : date)
        b->setStyleSheet(
            u"QLineEdit, QLineEdit:focus { background-color: %1; }"_s.arg((b == conFuoco ? kVerde : kChiaro).name()));
}
} // namespace

TitleStatsWindow::TitleStatsWindow(Session& session, WindowRegistry& registry, const QString& name,
                                   const QString& title)
    : FormWindow(session, registry, name)
{
    setWindowTitle(title);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    // The width follows the font: with a zero 7 pixels wide, the limit is 7 x 12 + 8 = 92 pixels.
    const int zero = data1w->fontMetrics().horizontalAdvance(u'0');
    for (QLineEdit* b : {data1w, data2w}) b->setMaximumWidth(zero * 12 + 8);
}

void TitleStatsWindow::finish(const std::function<void(QVBoxLayout*)>& lay, QSize size)
{
    selalf = Form::option(this, u"selalf"_s, u"Alfabetico"_s);
    selqua = Form::option(this, u"selqua"_s, u"Quantità"_s);
    selval = Form::option(this, u"selval"_s, u"Valore"_s);
    Label6 = Form::label(this, u"Label6"_s, QString());
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, Reports::Statistiche::Avanzamento::kMassimo);
    ProgressBar1->setTextVisible(false);
    Command2 = Form::button(this, u"Command2"_s, u"Elabora"_s, u"Elabora"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Uscita"_s, u"Uscita"_s);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Form::label(this, u"Label1"_s, u"Selezionare le voci desiderate"_s));
    // The derived window's part goes in here, between the heading and the status line; `lay` is
    // called at once and not kept.
    lay(v);
    v->addWidget(Label6);
    v->addWidget(ProgressBar1);
    v->addLayout(Form::buttonRow({Command2, Command6}));
    resize(size);

    // `clicked` comes from the user's action and not from `setChecked`, so code that selects an
    // option must set `tipo_ordinamento` as well, as `resetChoices` does.
    for (auto [o, s] : {std::pair{selalf, u"A"_s}, {selqua, u"Q"_s}, {selval, u"V"_s}})
        connect(o, &QRadioButton::clicked, this, [this, s = s] { tipo_ordinamento = s; });
    for (QWidget* w : {data1w, data2w}) w->installEventFilter(this);
    // The lambda calls the virtual `elabora` at the click, when the derived window is fully built.
    connect(Command2, &QPushButton::clicked, this, [this] { elabora(); });
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
}

QGroupBox* TitleStatsWindow::sortFrame()
{
    return Form::frame(this, u"Ordinamento"_s, {selalf, selqua, selval});
}

void TitleStatsWindow::resetChoices(const QString& data1)
{
    data1w->setText(data1);
    data2w->clear();
    tipo_ordinamento = u"V"_s;
    selval->setChecked(true);
    Label6->hide();
    ProgressBar1->hide();
}

template <class Scelta>
Scelta TitleStatsWindow::choices() const
{
    // Only these four fields are filled; the others keep the defaults of `Scelta` for the derived
    // window to set.
    Scelta s;
    s.codutente = session().cod_utente;
    s.postazione = session().postazione;
    s.data1w = data1w->text();
    s.data2w = data2w->text();
    return s;
}
// The template's body is in this source file, so each type used elsewhere must be instantiated
// here or it won't link.
template Reports::Statistiche::SceltaFatturato TitleStatsWindow::choices<Reports::Statistiche::SceltaFatturato>() const;
template Reports::Statistiche::SceltaAcquisti TitleStatsWindow::choices<Reports::Statistiche::SceltaAcquisti>() const;

Reports::Statistiche::Osservatore TitleStatsWindow::observer()
{
    // The callbacks hold `this`, so they must not be called after the window is gone.
    Reports::Statistiche::Osservatore o;
    o.stato = [this](const QString& t) {
        Label6->setText(t);
        Label6->show();
        // Draws at once, so the text appears even while a run keeps the event loop busy.
        Label6->repaint();
    };
    o.barra = [this](int v) {
        ProgressBar1->setValue(v);
        // Events are handled only at multiples of 97 (0, 97, 194), which limits the cost of
        // frequent calls. User input stays queued, so a click can't start a second run from inside
        // this one.
        if (v % 97 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    o.barraVisibile = [this](bool si) { ProgressBar1->setVisible(si); };
    return o;
}

bool TitleStatsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == data1w || watched == data2w))
        chiaro(static_cast<QLineEdit*>(watched), {data1w, data2w});
    // Every event goes on to the base class, so the colouring never swallows one.
    return FormWindow::eventFilter(watched, event);
}
