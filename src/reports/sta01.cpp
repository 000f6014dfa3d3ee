#include "reports/sta01.h"

#include "common/lookups.h"
#include "reports/distributorstats.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Statistiche;

namespace {

const QString kFormatoData = u"dd/MM/yyyy"_s;

// The dates, the code and "Elabora" turn light green with the cursor, in
// place of the yellow of every other window.
const QString kColori = uR"(
QLineEdit#data1w, QLineEdit#data2w, QLineEdit#codforw { background-color: #ffffff; }
QLineEdit#data1w:focus, QLineEdit#data2w:focus, QLineEdit#codforw:focus { background-color: #80ff80; }
QPushButton#Command1 { background-color: #e0e0e0; }
QPushButton#Command1:focus { background-color: #80ff80; }
)"_s;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Sta01::Sta01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"sta01"_s)
{
    setWindowTitle(u"Statistiche Distributori"_s);
    ven = Form::option(this, u"ven"_s, u"Vendite "_s);
    acq = Form::option(this, u"acq"_s, u"Acquisti"_s);
    Frame3 = Form::frame(this, u"Tipo dati"_s, {ven, acq}, Qt::Vertical);
    Frame3->setObjectName(u"Frame3"_s);
    tedi = Form::option(this, u"tedi"_s, u"Totali  x Distributore"_s);
    toti = Form::option(this, u"toti"_s, u"Totali  x Titolo x Distributore"_s);
    frame2 = Form::frame(this, u"Livello analisi dati(No usato)"_s, {tedi, toti}, Qt::Vertical);
    frame2->setObjectName(u"frame2"_s);

    Frame1 = Form::frame(this, u"Distributore"_s);
    Frame1->setObjectName(u"Frame1"_s);
    codforw = Form::lineBox(Frame1, u"codforw"_s, 10);
    desforw = Form::lineBox(Frame1, u"desforw"_s, 45);
    indirw = Form::shownBox(Frame1, u"indirw"_s);
    capw = Form::shownBox(Frame1, u"capw"_s);
    cittaw = Form::shownBox(Frame1, u"cittaw"_s);
    prw = Form::shownBox(Frame1, u"prw"_s);
    const int zero = codforw->fontMetrics().horizontalAdvance(u'0');
    codforw->setMaximumWidth(zero * 10 + 12);
    capw->setMaximumWidth(zero * 7 + 12);
    prw->setMaximumWidth(zero * 4 + 12);
    auto* g1 = new QGridLayout(Frame1);
    Form::place(g1, 0, 0, u"Codice"_s, codforw);
    g1->addWidget(desforw, 0, 2, 1, 5);
    Form::place(g1, 1, 0, u"Indirizzo"_s, indirw, 6);
    Form::place(g1, 2, 0, u"Cap"_s, capw);
    Form::place(g1, 2, 2, u"Città"_s, cittaw);
    Form::place(g1, 2, 4, u"Prov."_s, prw);
    g1->setColumnStretch(3, 1);

    Frame4 = Form::frame(this, u"Selezione Date"_s);
    Frame4->setObjectName(u"Frame4"_s);
    DBCombo1 = Form::comboBox(Frame4, u"DBCombo1"_s);
    DBCombo2 = Form::comboBox(Frame4, u"DBCombo2"_s);
    data1w = Form::lineBox(Frame4, u"data1w"_s, 10);
    data2w = Form::lineBox(Frame4, u"data2w"_s, 10);
    for (QLineEdit* b : {data1w, data2w}) b->setMaximumWidth(zero * 12 + 12);
    auto* g4 = new QGridLayout(Frame4);
    Form::place(g4, 0, 0, u"Anno"_s, DBCombo1);
    Form::place(g4, 0, 2, u"Mese"_s, DBCombo2);
    Form::place(g4, 1, 0, u"Dalla Data"_s, data1w);
    Form::place(g4, 1, 2, u"Alla Data"_s, data2w);
    g4->setColumnStretch(4, 1);

    Command1 = Form::button(this, u"Command1"_s, u"Elabora"_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita programma"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 50004);
    ProgressBar1->setTextVisible(false);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Frame3);
    top->addWidget(frame2);
    v->addLayout(top);
    v->addWidget(Frame1);
    v->addWidget(Frame4);
    v->addWidget(ProgressBar1);
    v->addLayout(Form::buttonRow({Command1, Command2}));
    setStyleSheet(kColori);
    resize(640, 420);
    setCancelButton(Command2);

    for (QWidget* w : QList<QWidget*>{codforw, data1w, data2w}) EntryManners::setOwnEnter(w);
    for (QWidget* w : QList<QWidget*>{codforw, desforw, data1w, data2w}) w->installEventFilter(this);
    connect(tedi, &QRadioButton::clicked, this, [this] {
        Frame1->setEnabled(false);
        desforw->setText(u" "_s + kTutti);
        codforw->clear();
    });
    connect(toti, &QRadioButton::clicked, this, [this] {
        Frame1->setEnabled(true);
        Frame3->setEnabled(true);
        codforw->setFocus();
    });
    connect(DBCombo1, &QComboBox::activated, this, &Sta01::scegliAnno);
    connect(DBCombo2, &QComboBox::activated, this, &Sta01::scegliMese);
    connect(Command1, &QPushButton::clicked, this, &Sta01::elabora);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    carica();
}

QString Sta01::modo_elenco() const
{
    return toti->isChecked() ? u"2"_s : u"1"_s;
}

void Sta01::carica()
{
    tedi->setChecked(true);
    Frame1->setEnabled(false);
    ven->setChecked(true);
    if (desforw->text().isEmpty()) desforw->setText(kTutti);
    // The year shown is the selection year; the dates wait for a pick.
    anno_sel_ = qint16(session().clock.today().year());
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        Form::fillChoices(DBCombo2, elencoMesi(*db));
        Form::fillChoices(DBCombo1, yearList(*db));
    });
    DBCombo2->setCurrentIndex(-1);
    if (!Form::selectKey(DBCombo1, int(anno_sel_))) DBCombo1->setCurrentIndex(-1);
}

void Sta01::scegliAnno(int index)
{
    if (index < 0) return;
    anno_sel_ = qint16(DBCombo1->itemData(index).toInt());
    EntryManners::markValid(DBCombo1, true);
    data1w->setText(QDate(anno_sel_, 1, 1).toString(kFormatoData));
    data2w->setText(QDate(anno_sel_, 12, 31).toString(kFormatoData));
}

void Sta01::scegliMese(int index)
{
    if (index < 0) return;
    EntryManners::markValid(DBCombo2, true);
    const auto [dal, al] = periodoMese(anno_sel_, DBCombo2->itemData(index).toInt());
    data1w->setText(dal.toString(kFormatoData));
    data2w->setText(al.toString(kFormatoData));
}

void Sta01::cercaDistributore(bool daCodice)
{
    OpenRequest r;
    if (daCodice) {
        bool ok = false;
        const qint64 code = codforw->text().trimmed().toLongLong(&ok);
        r.values.insert(u"cod_distributore"_s, ok ? code : 0);
        r.values.insert(u"des_distributore"_s, QString());
    } else {
        r.values.insert(u"cod_distributore"_s, 0);
        r.values.insert(u"des_distributore"_s, desforw->text().left(45));
    }
    r.handBack = HandBack(this, [this](const Choice& c) {
        codforw->setText(c.text(u"coddistrib"_s));
        desforw->setText(c.text(u"dscdistrib"_s));
        indirw->setText(c.text(u"indirizzo"_s));
        capw->setText(c.text(u"cap"_s));
        cittaw->setText(c.text(u"citta"_s));
        if (!c.text(u"provincia"_s).trimmed().isEmpty()) prw->setText(c.text(u"provincia"_s));
    });
    registry().open(u"for04"_s, r);
}

void Sta01::elabora()
{
    if (!session().hasCompany()) {
        mostra_msg(kSocietaNonSelezionata, Msg::Information);
        return;
    }
    Database* db = session().dati();
    if (!db) return;
    SceltaDistributori s;
    s.dati = acq->isChecked() ? Dati::Acquisti : Dati::Vendite;
    s.livello = toti->isChecked() ? Livello::TitoloDistributore : Livello::Distributore;
    s.codutente = session().cod_utente;
    s.anno_sel = anno_sel_;
    s.data1 = data1w->text();
    s.data2 = data2w->text();
    s.codice = codforw->text();
    s.desforw = desforw->text();
    s.postazione = session().postazione;
    s.oggi = session().clock.today();

    EsitoDistributori e;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The bar is painted every fifty lines, and left at the run's last step.
    int ultimo = ProgressBar1->value();
    const bool ok = attempt([&] {
        e = Statistiche::elabora(*db, s, [&](int v) {
            ultimo = v;
            if (v % 5000 == 0) ProgressBar1->setValue(v);
        });
    });
    ProgressBar1->setValue(ultimo);
    QApplication::restoreOverrideCursor();
    if (!ok) return;
    if (e.rifiuto) {
        mostra_msg(e.rifiuto->message, e.rifiuto->style);
        if (auto* box = findChild<QWidget*>(e.rifiuto->column); box && !e.rifiuto->column.isEmpty()) box->setFocus();
        return;
    }
    if (e.cod_distributore != 0) desforw->setText(e.des_distrib_sel);
    if (e.letti == 0) {
        mostra_msg(kNessunMovimento, Msg::Critical);
        return;
    }
    ProgressBar1->hide();
    if (!registry().has(u"sta01w"_s)) {
        mostra_msg(u"Elaborazione terminata ... Righe scritte: %1"_s.arg(e.righe), Msg::Information);
        return;
    }
    // A result window still open from an earlier run loads this one afresh.
    if (FormWindow* aperta = registry().find(u"sta01w"_s)) aperta->close();
    OpenRequest r;
    r.values = {{u"modo_elenco"_s, modo_elenco()},
                {u"data_dal"_s, e.data_dal},
                {u"data_al"_s, e.data_al},
                {u"des_distrib_sel"_s, e.des_distrib_sel},
                {u"anno_sel"_s, anno_sel_},
                {u"cod_utente"_s, session().cod_utente},
                {u"des_utente"_s, session().des_utente.trimmed()}};
    registry().open(u"sta01w"_s, r);
}

bool Sta01::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == codforw && (dbl || key == Qt::Key_F3)) {
        cercaDistributore(true);
        return true;
    }
    if (watched == desforw && key == Qt::Key_F3) {
        cercaDistributore(false);
        return true;
    }
    if (isEnter(key)) {
        if (watched == data1w) {
            data2w->setFocus();
            return true;
        }
        // The code box is closed at the per-distributor level: on to "Elabora".
        if (watched == data2w) {
            if (codforw->isEnabled() && Frame1->isEnabled())
                codforw->setFocus();
            else
                Command1->setFocus();
            return true;
        }
        if (watched == codforw) {
            Command1->setFocus();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
