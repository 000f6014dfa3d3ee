#include "reservations/ven03c.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/messages.h"
#include "db/database.h"
#include "db/query.h"
#include "reservations/reservation.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/partyboxes.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;

QString shortDate(QDate d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

} // namespace

Ven03c::Ven03c(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven03c"_s)
{
    corso = Form::option(this, u"corso"_s, u"In corso"_s);
    Option1 = Form::option(this, u"Option1"_s, u"Scaduti da oltre 25 gg"_s);
    tutti = Form::option(this, u"tutti"_s, u"Tutti"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Non ordinati"_s);
    Vendu = Form::option(this, u"Vendu"_s, u"Venduti"_s);
    Frame3 = Form::frame(this, u"Tipo Selezione"_s);
    Frame3->setObjectName(u"Frame3"_s);
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(corso, 0, 0);
    g3->addWidget(Option1, 0, 1);
    g3->addWidget(tutti, 0, 2);
    g3->addWidget(Option2, 1, 0);
    g3->addWidget(Vendu, 1, 1);

    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    numer1w = Form::lineBox(this, u"numer1w"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    for (QLineEdit* b : {numer1w, data1w, data2w}) b->setMinimumWidth(twipsToPixels(1455));
    Frame1 = Form::frame(this, u"Selezione Numeri e Date"_s);
    Frame1->setObjectName(u"Frame1"_s);
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(Frame3, 0, 0, 1, 4);
    Form::place(g1, 1, 0, u"Anno"_s, DBCombo1);
    Form::place(g1, 1, 2, u"Numero"_s, numer1w);
    Form::place(g1, 2, 0, u"Dalla Data"_s, data1w);
    Form::place(g1, 2, 2, u"Alla Data"_s, data2w);

    codcliw = Form::lineBox(this, u"codcliw"_s);
    codcliw->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    Frame2 = Form::partyFrame(this, u"Selezione Cliente"_s, codcliw, descliw, indirw, capw, localiw);
    Frame2->setObjectName(u"Frame2"_s);

    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(Form::buttonRow({Command1, Command3}));

    // Enter from box to box; four characters typed in a date box complete it.
    form_ = new RecordForm(this);
    form_->setEntryChain({data1w, data2w, numer1w, codcliw});
    form_->onEnter(codcliw, [this] { anagr(); }, descliw);
    for (QLineEdit* b : {data1w, data2w}) {
        form_->dayMonthDate(b);
        // A date box holds nothing or a whole date.
        form_->addBox(b->objectName(), b);
        form_->addCheck(b->objectName(), [this, b] {
            return !b->text().trimmed().isEmpty() && !typedDate(b->text(), this->session().clock.today());
        }, kDataErrata, Msg::Information);
    }
    for (QLineEdit* b : {codcliw, descliw, data1w, data2w}) b->installEventFilter(this);
    const QList<std::pair<QRadioButton*, QString>> letters{
        {corso, u"P"_s}, {tutti, u"T"_s}, {Option2, u"X"_s}, {Vendu, u"V"_s}};
    for (const auto& [b, letter] : letters) connect(b, &QRadioButton::clicked, this, [this, l = letter] { modo_ = l; });
    connect(Option1, &QRadioButton::clicked, this, [this] {
        modo_ = u"S"_s;
        data2w->setText(shortDate(this->session().clock.today().addDays(-25)));
    });
    connect(DBCombo1, &QComboBox::activated, this,
            [this](int index) { annoScelto(qint16(DBCombo1->itemText(index).toInt())); });
    connect(data1w, &QLineEdit::textEdited, this, [this] { dateCompleted(data1w, data2w); });
    connect(data2w, &QLineEdit::textEdited, this, [this] { dateCompleted(data2w, Command1); });
    connect(Command1, &QPushButton::clicked, this, &Ven03c::gestione);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ven03c::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    load();
}

void Ven03c::load()
{
    modo_ = u"P"_s;
    corso->setChecked(true);
    Frame2->setEnabled(true);
    const QDate today = session().clock.today();
    const qint16 working = session().anno_contabile;
    anno_ = working == 0 || working == today.year() ? qint16(today.year()) : working;
    {
        const QSignalBlocker block(DBCombo1);
        DBCombo1->clear();
        attempt([&] {
            if (Database* db = session().dati()) {
                Query q = run(*db, u"SELECT anno FROM anni ORDER BY anno"_s);
                while (q.next()) DBCombo1->addItem(QString::number(q.integer(u"anno"_s)));
            }
        });
        if (DBCombo1->findText(QString::number(anno_)) < 0) DBCombo1->addItem(QString::number(anno_));
        DBCombo1->setCurrentText(QString::number(anno_));
    }
    {
        const QSignalBlocker b1(data1w), b2(data2w);
        data1w->clear();
        data2w->clear();
        if (anno_ != today.year()) {
            data1w->setText(shortDate(QDate(anno_, 1, 1)));
            data2w->setText(shortDate(QDate(anno_, 12, 31)));
        }
    }
    numer1w->clear();
    codcliw->setText(u"0"_s);
    for (QLineEdit* b : {descliw, indirw, capw, localiw}) b->clear();
    setCaption();
    data1w->setFocus();
}

void Ven03c::setCaption()
{
    setWindowTitle(u"Gestione Prenotazioni Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(anno_));
}

void Ven03c::annoScelto(qint16 anno)
{
    anno_ = anno;
    DBCombo1->setCurrentText(QString::number(anno));
    data1w->setText(shortDate(QDate(anno, 1, 1)));
    data2w->setText(shortDate(QDate(anno, 12, 31)));
    setCaption();
}

void Ven03c::dateCompleted(QLineEdit* box, QWidget* next)
{
    // The form has completed four characters into a whole date.
    if (box->text().size() == 10 && typedDate(box->text(), session().clock.today())) next->setFocus();
}

void Ven03c::gestione()
{
    if (!form_->check()) return;
    const QDate today = session().clock.today();
    Reservations::Selection s;
    s.anno_vendita_sel = anno_;
    s.modo_vendita = modo_;
    s.data_dal = typedDate(data1w->text(), today).value_or(QDate());
    s.data_al = typedDate(data2w->text(), today).value_or(QDate());
    s.numero_dal = s.numero_al = qint32(leadingWhole(numer1w->text()));
    if (codcliw->text().isEmpty()) codcliw->setText(u"0"_s);
    s.cod_cliente = qint32(leadingWhole(codcliw->text()));
    s.des_cliente = descliw->text().leftJustified(45, u' ', true);
    OpenRequest r;
    r.values = s.toValues();
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven01c"_s, r);
}

void Ven03c::anagr()
{
    const qint32 code = qint32(leadingWhole(codcliw->text()));
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        if (const auto c = Reservations::loadCustomer(*db, code)) customer().show(*c);
    });
}

bool Ven03c::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == data1w || watched == data2w)) {
        // A click empties the date box for retyping.
        static_cast<QLineEdit*>(watched)->clear();
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == codcliw) {
        customer().pick(this);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3 && (watched == codcliw || watched == descliw)) {
            customer().pick(this);
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
