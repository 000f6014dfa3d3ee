/*
 * Asks for a period, a title range and a sort choice, has `acquisti` total the matching load
 * lines, and passes on to the list window sta12. Opening the window already empties this
 * workstation's work rows, so old results do not outlast it. The title boxes can be filled by
 * typing or from Art14, whose choice comes back through a callback. The event filter ties the
 * boxes together, moving the focus from one to the next on Enter.
 */
#include "reports/sta11.h"

#include "common/titlecode.h"
#include "reports/statistiche.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Sta11::Sta11(Session& session, WindowRegistry& registry)
    : TitleStatsWindow(session, registry, u"sta11"_s, u"Ulv - Statistiche Acquisti"_s)
{
    codar1w = Form::lineBox(this, u"codar1w"_s, 15);
    desar1w = Form::shownBox(this, u"desar1w"_s);
    codar2w = Form::lineBox(this, u"codar2w"_s, 15);
    desar2w = Form::shownBox(this, u"desar2w"_s);
    // Room for 17 digits and 8 pixels more, so that a full 15-character code fits with some
    // margin.
    const int zero = codar1w->fontMetrics().horizontalAdvance(u'0');
    for (QLineEdit* b : {codar1w, codar2w}) b->setMaximumWidth(zero * 17 + 8);
    finish(
        [this](QVBoxLayout* v) {
            auto* periodo = new QWidget(this);
            auto* date = new QGridLayout(periodo);
            Form::place(date, 0, 0, u"  Dal"_s, data1w);
            Form::place(date, 0, 2, u"Al"_s, data2w);
            date->setColumnStretch(4, 1);
            v->addWidget(Form::frame(this, u"Data"_s, {periodo}));
            auto* titoli = new QWidget(this);
            auto* g = new QGridLayout(titoli);
            Form::place(g, 0, 0, u"Dall'Articolo"_s, codar1w);
            Form::place(g, 0, 2, u"Descrizione"_s, desar1w);
            Form::place(g, 1, 0, u"All'Articolo"_s, codar2w);
            Form::place(g, 1, 2, u"Descrizione"_s, desar2w);
            g->setColumnStretch(3, 1);
            v->addWidget(Form::frame(this, u"Articoli"_s, {titoli}));
            v->addWidget(sortFrame());
        },
        QSize(700, 420));

    for (QWidget* w : {codar1w, codar2w}) w->installEventFilter(this);
    prepare(OpenRequest());
}

void Sta11::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    attempt([this] { Reports::Statistiche::svuota(*session().dati(), session().postazione); });
    resetChoices(QDate(2001, 1, 1).toString(u"dd/MM/yyyy"_s));
}

// The request carries the text already typed and names this window as the receiver. The callback
// runs later, when a choice is made, so it captures the two box pointers by value; the boxes are
// children of this window.
void Sta11::scegliTitolo(QLineEdit* codice, QLineEdit* descrizione)
{
    OpenRequest r;
    r.values = {{u"cod_articolo"_s, codice->text()}, {u"ricevente"_s, u"sta11"_s}};
    r.handBack = HandBack(this, [this, codice, descrizione](const Choice& c) {
        const TitleCode code = TitleCode::of(c.text(u"codart"_s));
        // A blank choice leaves both the code and its description as they were.
        if (code.blank) return;
        codice->setText(code.padded());
        descrizione->setText(c.text(u"desart"_s));
        // The focus goes to the second code box whichever box asked for the choice.
        codar2w->setFocus();
    });
    registry().open(u"Art14"_s, r);
}

void Sta11::elabora()
{
    auto s = choices<Reports::Statistiche::SceltaAcquisti>();
    s.codar1w = codar1w->text();
    s.codar2w = codar2w->text();
    Reports::Statistiche::EsitoStatistica e;
    if (!attempt([&] { e = Reports::Statistiche::acquisti(*session().dati(), s, observer()); })) {
        // When `acquisti` throws it does not reach its own call that hides the bar, so the bar and
        // label are hidden here and the window stays open for another try.
        ProgressBar1->hide();
        Label6->hide();
        return;
    }
    // A refusal is shown but does not end the method: with no loads in the period, sta12 still
    // opens, on an empty list.
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    OpenRequest r;
    r.values = {{u"tipo_ordinamento"_s, tipo_ordinamento},
                {u"data_dal"_s, e.data_dal},
                {u"data_al"_s, e.data_al}};
    // The registry is taken before `close()`, so that opening sta12 afterwards needs nothing from
    // this window. The request is a local for the same reason.
    WindowRegistry& windows = registry();
    close();
    windows.open(u"sta12"_s, r);
}

bool Sta11::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // The cast is valid only for a key event; for other events the key stays 0, which matches none
    // of the tests below.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if ((watched == codar1w || watched == codar2w) && (dbl || key == Qt::Key_F3)) {
        if (watched == codar1w) scegliTitolo(codar1w, desar1w);
        else scegliTitolo(codar2w, desar2w);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (watched == data1w) data2w->setFocus();
        else if (watched == data2w) codar1w->setFocus();
        else if (watched == codar1w) {
            // Enter in the first box proposes the same title as the upper end, giving a range of
            // one title. An upper code already typed is kept.
            if (codar2w->text().isEmpty()) {
                codar2w->setText(codar1w->text());
                desar2w->setText(desar1w->text());
            }
            codar2w->setFocus();
        } else if (watched == codar2w) selval->setFocus();
        else return TitleStatsWindow::eventFilter(watched, event);
        return true;
    }
    return TitleStatsWindow::eventFilter(watched, event);
}
