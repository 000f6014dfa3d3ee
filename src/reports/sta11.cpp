#include "reports/sta11.h"

#include "common/titlecode.h"
#include "reports/statistiche.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QColor kChiaro(224, 224, 224);
const QColor kVerde(128, 255, 128);

// The date box with the focus is light green, the other light grey.
void chiaro(QLineEdit* conFuoco, const QList<QLineEdit*>& date)
{
    for (QLineEdit* b : date)
        b->setStyleSheet(u"QLineEdit, QLineEdit:focus { background-color: %1; }"_s.arg((b == conFuoco ? kVerde : kChiaro).name()));
}
} // namespace

Sta11::Sta11(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sta11"_s)
{
    setWindowTitle(u"Ulv - Statistiche Acquisti"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    codar1w = Form::lineBox(this, u"codar1w"_s, 15);
    desar1w = Form::shownBox(this, u"desar1w"_s);
    codar2w = Form::lineBox(this, u"codar2w"_s, 15);
    desar2w = Form::shownBox(this, u"desar2w"_s);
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
    const int zero = data1w->fontMetrics().horizontalAdvance(u'0');
    for (QLineEdit* b : {data1w, data2w}) b->setMaximumWidth(zero * 12 + 8);
    for (QLineEdit* b : {codar1w, codar2w}) b->setMaximumWidth(zero * 17 + 8);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Form::label(this, u"Label1"_s, u"Selezionare le voci desiderate"_s));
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
    v->addWidget(Form::frame(this, u"Ordinamento"_s, {selalf, selqua, selval}));
    v->addWidget(Label6);
    v->addWidget(ProgressBar1);
    v->addLayout(Form::buttonRow({Command2, Command6}));
    resize(700, 420);

    for (auto [o, s] : {std::pair{selalf, u"A"_s}, {selqua, u"Q"_s}, {selval, u"V"_s}})
        connect(o, &QRadioButton::clicked, this, [this, s = s] { tipo_ordinamento = s; });
    for (QWidget* w : {data1w, data2w, codar1w, codar2w}) w->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, &Sta11::elabora);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
    prepare(OpenRequest());
}

void Sta11::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    attempt([this] { Reports::Statistiche::svuota(*session().dati(), session().postazione); });
    data1w->setText(QDate(2001, 1, 1).toString(u"dd/MM/yyyy"_s));
    data2w->clear();
    Label6->hide();
    ProgressBar1->hide();
    tipo_ordinamento = u"V"_s;
    selval->setChecked(true);
}

void Sta11::scegliTitolo(QLineEdit* codice, QLineEdit* descrizione)
{
    OpenRequest r;
    r.values = {{u"cod_articolo"_s, codice->text()}, {u"ricevente"_s, u"sta11"_s}};
    r.handBack = HandBack(this, [this, codice, descrizione](const Choice& c) {
        const TitleCode code = TitleCode::of(c.text(u"codart"_s));
        if (code.blank) return;
        codice->setText(code.padded());
        descrizione->setText(c.text(u"desart"_s));
        codar2w->setFocus();
    });
    registry().open(u"Art14"_s, r);
}

void Sta11::elabora()
{
    Reports::Statistiche::SceltaAcquisti s;
    s.codutente = session().cod_utente;
    s.postazione = session().postazione;
    s.data1w = data1w->text();
    s.data2w = data2w->text();
    s.codar1w = codar1w->text();
    s.codar2w = codar2w->text();
    Reports::Statistiche::Osservatore o;
    o.stato = [this](const QString& t) {
        Label6->setText(t);
        Label6->show();
        Label6->repaint();
    };
    o.barra = [this](int v) {
        ProgressBar1->setValue(v);
        if (v % 97 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    o.barraVisibile = [this](bool si) { ProgressBar1->setVisible(si); };
    Reports::Statistiche::EsitoStatistica e;
    if (!attempt([&] { e = Reports::Statistiche::acquisti(*session().dati(), s, o); })) {
        ProgressBar1->hide();
        Label6->hide();
        return;
    }
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    OpenRequest r;
    r.values = {{u"tipo_ordinamento"_s, tipo_ordinamento},
                {u"data_dal"_s, e.data_dal},
                {u"data_al"_s, e.data_al}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"sta12"_s, r);
}

bool Sta11::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == data1w || watched == data2w)) {
        chiaro(static_cast<QLineEdit*>(watched), {data1w, data2w});
    }
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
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
            if (codar2w->text().isEmpty()) {
                codar2w->setText(codar1w->text());
                desar2w->setText(desar1w->text());
            }
            codar2w->setFocus();
        } else if (watched == codar2w) selval->setFocus();
        else return FormWindow::eventFilter(watched, event);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
