#include "reports/sta10.h"

#include "reports/statistiche.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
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

Sta10::Sta10(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sta10"_s)
{
    setWindowTitle(u"Statistiche Fatturato"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    Option1 = Form::option(this, u"Option1"_s, u"Listino"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Fuori Listino"_s);
    Option3 = Form::option(this, u"Option3"_s, u"Tutti"_s);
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

    auto* v = new QVBoxLayout(this);
    v->addWidget(Form::label(this, u"Label1"_s, u"Selezionare le voci desiderate"_s));
    auto* date = new QGridLayout;
    Form::place(date, 0, 0, u"  Dalla Data "_s, data1w);
    Form::place(date, 0, 2, u"  Alla Data"_s, data2w);
    date->setColumnStretch(4, 1);
    v->addLayout(date);
    // Each frame holds its own options, so the two choices are apart.
    auto* scelte = new QHBoxLayout;
    scelte->addWidget(Form::frame(this, u"Stato"_s, {Option1, Option2, Option3}));
    scelte->addWidget(Form::frame(this, u"Ordinamento"_s, {selalf, selqua, selval}));
    v->addLayout(scelte);
    v->addWidget(Label6);
    v->addWidget(ProgressBar1);
    v->addLayout(Form::buttonRow({Command2, Command6}));
    resize(560, 320);

    for (auto [o, s] : {std::pair{Option1, u"1"_s}, {Option2, u"2"_s}, {Option3, u" "_s}})
        connect(o, &QRadioButton::clicked, this, [this, s = s] { filtro_stato = s; });
    for (auto [o, s] : {std::pair{selalf, u"A"_s}, {selqua, u"Q"_s}, {selval, u"V"_s}})
        connect(o, &QRadioButton::clicked, this, [this, s = s] { tipo_ordinamento = s; });
    for (QWidget* w : {data1w, data2w}) w->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, &Sta10::elabora);
    connect(Command6, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command6);
    prepare(OpenRequest());
}

void Sta10::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    data1w->setText(u"01/01/"_s + QString::number(session().clock.today().year()));
    data2w->clear();
    filtro_stato = u" "_s;
    Option3->setChecked(true);
    tipo_ordinamento = u"V"_s;
    selval->setChecked(true);
    tipo_doc_stat = u"F"_s;
    Label6->hide();
    ProgressBar1->hide();
    setWindowTitle(u"Statistiche fatturato Articoli "_s + u"  "_s + QString::number(session().cod_utente) + u"  "_s +
                   session().des_utente.str() + u"  "_s + QString::number(session().anno_contabile));
}

void Sta10::elabora()
{
    Reports::Statistiche::SceltaFatturato s;
    s.codutente = session().cod_utente;
    s.postazione = session().postazione;
    s.data1w = data1w->text();
    s.data2w = data2w->text();
    s.filtro_stato = filtro_stato;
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
    const bool ok = attempt([&] { e = Reports::Statistiche::fatturato(*session().dati(), s, o); });
    ProgressBar1->hide();
    if (ok) {
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
        else mostra_msg(u"Elaborazione terminata: %1 articoli."_s.arg(e.titoli), Msg::Information);
    }
    close();
}

bool Sta10::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == data1w || watched == data2w)) {
        chiaro(static_cast<QLineEdit*>(watched), {data1w, data2w});
    }
    return FormWindow::eventFilter(watched, event);
}
