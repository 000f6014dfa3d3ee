/*
 * Lets the user recount the moved quantities of titles over a span of dates. The boxes are
 * gathered into a SceltaRiconteggio, ricontaMovimenti does the work on the database and reports
 * its phases through a callback, and the counts it returns are shown in a closing message. The
 * title code can be typed or picked in the Art14 window, whose choice is written back here.
 */
#include "purchasing/sta06.h"

#include "core/boxvalues.h"
#include "session/session.h"
#include "titles/art14.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

Sta06::Sta06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sta06"_s)
{
    setWindowTitle(u"Correzioni quantità movimentate"_s);
    codar1w = Form::lineBox(this, u"codar1w"_s, 15);
    desartw = Form::shownBox(this, u"desartw"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    nrecw = Form::shownBox(this, u"nrecw"_s);
    tu = Form::option(this, u"tu"_s, u"Tutti"_s);
    in = Form::option(this, u"in"_s, u"Inventari"_s);
    ac = Form::option(this, u"ac"_s, u"Acquisti"_s);
    ve = Form::option(this, u"ve"_s, u"Vendite"_s);
    re = Form::option(this, u"re"_s, u"Resi"_s);
    Label6 = Form::label(this, u"Label6"_s, QString());
    ProgressBar1 = new QProgressBar(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Label6, ProgressBar1});
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // Each phase reported during a run moves the bar one step, so the third one fills it.
    ProgressBar1->setRange(0, 3);
    ProgressBar1->setTextVisible(false);
    Command2 = Form::button(this, u"Command2"_s, u"Elabora"_s, u"Elabora"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Uscita"_s, u"Uscita"_s);
    // Widths follow the font: two digits more than the box accepts, plus 8 pixels. With a digit 7
    // pixels wide the code box gets 17 * 7 + 8 = 127.
    const int zero = codar1w->fontMetrics().horizontalAdvance(u'0');
    codar1w->setMaximumWidth(zero * 17 + 8);
    for (QLineEdit* b : {data1w, data2w, nrecw}) b->setMaximumWidth(zero * 12 + 8);

    auto* v = new QVBoxLayout(this);
    auto* titolo = new QWidget(this);
    auto* g = new QGridLayout(titolo);
    Form::place(g, 0, 0, u"Codice"_s, codar1w);
    g->addWidget(desartw, 0, 2);
    g->setColumnStretch(2, 1);
    v->addWidget(Form::frame(this, u"Selezione Articolo"_s, {titolo}));
    auto* date = new QGridLayout;
    Form::place(date, 0, 0, u"  Dalla Data "_s, data1w);
    Form::place(date, 0, 2, u"  Alla Data"_s, data2w);
    date->setColumnStretch(4, 1);
    v->addLayout(date);
    v->addWidget(Form::label(this, u"Label1"_s, u"Selezionare le voci desiderate"_s));
    v->addWidget(Form::frame(this, u"Selezioni"_s, {tu, in, ac, ve, re}));
    auto* conta = new QGridLayout;
    Form::place(conta, 0, 0, u"Nr.record elaborati"_s, nrecw);
    conta->setColumnStretch(2, 1);
    v->addLayout(conta);
    v->addWidget(Label6);
    v->addWidget(ProgressBar1);
    v->addLayout(Form::buttonRow({Command2, Command6}));
    resize(620, 380);

    for (QWidget* w : QList<QWidget*>{codar1w, data1w}) w->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, &Sta06::elabora);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    // Gives the window its starting state even before a request reaches it.
    prepare(OpenRequest());
}

// Ignores the request and restores the default dates and choice. The title code and the record
// count are left as they are.
void Sta06::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    data1w->setText(QDate(2001, 1, 1).toString(u"dd/MM/yyyy"_s));
    data2w->clear();
    tu->setChecked(true);
    Label6->hide();
    ProgressBar1->hide();
}

// Passes the typed code to the title window along with this window's name as receiver. The choice
// comes back later through the HandBack callback, so nothing is written to the boxes when this
// function returns.
void Sta06::scegliTitolo()
{
    OpenRequest r;
    r.values = {{u"cod_articolo"_s, codar1w->text()}, {u"ricevente"_s, u"sta06"_s}};
    r.handBack = HandBack(this, [this](const Choice& c) { scriviRiga(this, c); });
    registry().open(u"Art14"_s, r);
}

void Sta06::elabora()
{
    SceltaRiconteggio s;
    s.codutente = session().cod_utente;
    s.codice = codar1w->text();
    s.vendite = ve->isChecked();
    const QDate oggi = session().clock.today();
    // Each date box is paired with the field it fills. An empty box is skipped, leaving the field
    // at its default; the first unreadable date gets the message and the focus, and the run does
    // not start.
    for (auto [box, data] : {std::pair{data1w, &s.data_dal}, {data2w, &s.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = typedDate(box->text().trimmed(), oggi);
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            box->setFocus();
            return;
        }
        *data = *d;
    }
    // The bar keeps its value from the previous run, and the callback below adds to it, so it has
    // to restart from 0.
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const auto fase = [this](const QString& f) {
        Label6->setText(f);
        Label6->show();
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        // The recount runs on the interface thread, so pending events are handled here to repaint
        // the label and bar. User input is excluded; otherwise a second click on the button could
        // start another recount inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    EsitoRiconteggio e;
    const bool ok = attempt([&] { e = ricontaMovimenti(*session().dati(), s, fase); });
    // Hidden before the result is examined, so the bar also goes away after a failure or a
    // refusal.
    ProgressBar1->hide();
    if (!ok) return;
    // A refusal is an answer from a recount that ran without error, unlike the failure handled
    // above; it carries its own text and style.
    if (e.refusal) {
        mostra_msg(e.refusal->message, e.refusal->style);
        data1w->setFocus();
        return;
    }
    // Without sales in the choice the box keeps what it showed before.
    if (s.vendite) nrecw->setText(QString::number(e.nrecw));
    mostra_msg(u"%1\nDDT distributori: %2\nFatture distributori: %3\nRighe caricate: %4\nVendite scaricate: %5"_s
                   .arg(kTerminata)
                   .arg(e.ordini)
                   .arg(e.carichi)
                   .arg(e.righe)
                   .arg(e.vendite),
               Msg::Information);
}

// A double click or F3 in the code box opens the title choice, and returning true keeps the event
// from the box itself. The key stays 0 for events that are not key presses, so the cast is made on
// real key events. Other events, including those of the first date box, go on to the base class.
bool Sta06::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == codar1w && (dbl || key == Qt::Key_F3)) {
        scegliTitolo();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
