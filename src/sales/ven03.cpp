#include "sales/ven03.h"

#include "core/dates.h"
#include "core/messages.h"
#include "db/database.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/entrymanners.h"
#include "ui/listing.h"
#include "ui/partyboxes.h"
#include "ui/registry.h"
#include "core/boxvalues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kAnnoZero = u"Attenzione!   anno contabile non può essere zero"_s;

QLineEdit* named(const QString& name, QWidget* parent, bool display = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(display);
    return box;
}

QRadioButton* option(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QPushButton* button(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

QString firstDay(qint16 anno)
{
    return u"01/01/"_s + QString::number(anno);
}

QString lastDay(qint16 anno)
{
    return u"31/12/"_s + QString::number(anno);
}

} // namespace

Ven03::Ven03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven03"_s)
{
    build();
}

void Ven03::build()
{
    Frame1 = new QGroupBox(u"Selezione Numeri e Date"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    gio = option(u"gio"_s, u"Del giorno"_s, Frame1);
    alt = option(u"alt"_s, u"Altri giorni"_s, Frame1);
    DBCombo1 = new QComboBox(Frame1);
    DBCombo1->setObjectName(u"DBCombo1"_s);
    data1w = named(u"data1w"_s, Frame1);
    data2w = named(u"data2w"_s, Frame1);
    numer1w = named(u"numer1w"_s, Frame1);
    numer2w = named(u"numer2w"_s, Frame1);
    // Boxes 1455 twips wide: a whole date shows.
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w}) b->setMinimumWidth(twipsToPixels(1455));
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(new QLabel(u"Anno"_s, Frame1), 0, 0);
    g1->addWidget(DBCombo1, 0, 1);
    g1->addWidget(gio, 0, 2);
    g1->addWidget(alt, 0, 3);
    g1->addWidget(new QLabel(u"Dalla Data"_s, Frame1), 1, 0);
    g1->addWidget(data1w, 1, 1);
    g1->addWidget(new QLabel(u"Alla Data"_s, Frame1), 1, 2);
    g1->addWidget(data2w, 1, 3);
    g1->addWidget(new QLabel(u"Dal Numero"_s, Frame1), 2, 0);
    g1->addWidget(numer1w, 2, 1);
    g1->addWidget(new QLabel(u"Al Numero"_s, Frame1), 2, 2);
    g1->addWidget(numer2w, 2, 3);

    Frame3 = new QGroupBox(u"Tipo Selezione"_s, this);
    Frame3->setObjectName(u"Frame3"_s);
    test = option(u"test"_s, u"Tutti i  Testi"_s, Frame3);
    solo_N = option(u"solo_N"_s, u"Solo testi Nuovi"_s, Frame3);
    Solo_U = option(u"Solo_U"_s, u"Solo testi Usati"_s, Frame3);
    clie = option(u"clie"_s, u"Selezione per Clienti"_s, Frame3);
    sta = option(u"sta"_s, u"Selez.come statistiche"_s, Frame3);
    auto* g3 = new QVBoxLayout(Frame3);
    for (QRadioButton* b : {test, solo_N, Solo_U, clie, sta}) g3->addWidget(b);

    Frame2 = new QGroupBox(u"Selezione Cliente"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    codcliw = named(u"codcliw"_s, Frame2);
    codcliw->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
    descliw = named(u"descliw"_s, Frame2);
    descliw->setMaxLength(45);
    indirw = named(u"indirw"_s, Frame2, true);
    capw = named(u"capw"_s, Frame2, true);
    localiw = named(u"localiw"_s, Frame2, true);
    auto* g2 = new QGridLayout(Frame2);
    g2->addWidget(codcliw, 0, 0);
    g2->addWidget(descliw, 0, 1, 1, 2);
    g2->addWidget(indirw, 1, 1, 1, 2);
    g2->addWidget(capw, 2, 1);
    g2->addWidget(localiw, 2, 2);

    Frame4 = new QGroupBox(u"Editore"_s, this);
    Frame4->setObjectName(u"Frame4"_s);
    codforw = named(u"codforw"_s, Frame4);
    desforw = named(u"desforw"_s, Frame4);
    Text2 = named(u"Text2"_s, Frame4, true);
    Text1 = named(u"Text1"_s, Frame4, true);
    cittaw = named(u"cittaw"_s, Frame4, true);
    provw = named(u"provw"_s, Frame4, true);
    auto* g4 = new QGridLayout(Frame4);
    g4->addWidget(new QLabel(u"Codice"_s, Frame4), 0, 0);
    g4->addWidget(codforw, 0, 1);
    g4->addWidget(desforw, 0, 2, 1, 4);
    g4->addWidget(new QLabel(u"Indirizzo"_s, Frame4), 1, 0);
    g4->addWidget(Text2, 1, 1, 1, 5);
    g4->addWidget(new QLabel(u"Cap"_s, Frame4), 2, 0);
    g4->addWidget(Text1, 2, 1);
    g4->addWidget(new QLabel(u"Città"_s, Frame4), 2, 2);
    g4->addWidget(cittaw, 2, 3);
    g4->addWidget(new QLabel(u"Prov."_s, Frame4), 2, 4);
    g4->addWidget(provw, 2, 5);
    // The code, postcode and province boxes stay narrow; names and town take the room.
    g4->setColumnStretch(3, 1);
    for (QLineEdit* b : {codforw, Text1, provw}) b->setMaximumWidth(twipsToPixels(1455));

    Command2 = button(u"Command2"_s, u"Nuovo"_s, u"Nuova vendita"_s, this);
    Command1 = button(u"Command1"_s, u"Gestione"_s, QString(), this);
    Command3 = button(u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s, this);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    top->addLayout(left, 1);
    top->addWidget(Frame3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame4);
    layout->addLayout(buttons);

    for (QLineEdit* b : {codcliw, data1w, data2w, numer1w, numer2w}) EntryManners::setOwnEnter(b);
    for (QLineEdit* b : {codcliw, descliw, codforw, data1w, data2w, numer1w, numer2w}) b->installEventFilter(this);
    connect(gio, &QRadioButton::clicked, this, [this] { archivio_ = 1; });
    connect(alt, &QRadioButton::clicked, this, [this] { archivio_ = 2; });
    connect(clie, &QRadioButton::clicked, this, [this] { Frame2->setEnabled(true); });
    connect(test, &QRadioButton::clicked, this, [this] { Frame2->setEnabled(false); });
    connect(DBCombo1, &QComboBox::activated, this,
            [this](int index) { annoScelto(qint16(DBCombo1->itemText(index).toInt())); });
    for (QLineEdit* b : {data1w, data2w})
        connect(b, &QLineEdit::textChanged, this, [this, b] { dateChanged(b); });
    connect(Command1, &QPushButton::clicked, this, &Ven03::gestione);
    connect(Command2, &QPushButton::clicked, this, &Ven03::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ven03::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    load();
}

void Ven03::load()
{
    const QDate today = session().clock.today();
    anno_sel_ = session().anno_contabile != 0 ? session().anno_contabile : qint16(today.year());
    cod_editore_ = 0;

    {
        const QSignalBlocker block(DBCombo1);
        DBCombo1->clear();
        if (Database* db = session().dati()) {
            attempt([&] {
                Query q = run(*db, u"SELECT anno FROM anni ORDER BY anno"_s);
                while (q.next()) DBCombo1->addItem(QString::number(q.integer(u"anno"_s)));
            });
        }
        if (DBCombo1->findText(QString::number(anno_sel_)) < 0) DBCombo1->addItem(QString::number(anno_sel_));
        DBCombo1->setCurrentText(QString::number(anno_sel_));
    }
    if (anno_sel_ == today.year()) {
        gio->setChecked(true);
        archivio_ = 1;
        data1w->setText(today.toString(u"dd/MM/yyyy"_s));
        data2w->setText(today.toString(u"dd/MM/yyyy"_s));
    } else {
        alt->setChecked(true);
        archivio_ = 2;
        data1w->setText(firstDay(anno_sel_));
        data2w->setText(lastDay(anno_sel_));
    }
    numer1w->clear();
    numer2w->clear();
    codcliw->setText(u"0"_s);
    for (QLineEdit* b : {descliw, indirw, capw, localiw, codforw, desforw, Text2, Text1, cittaw, provw}) b->clear();
    test->setChecked(true);
    Frame2->setEnabled(false);
    setCaption();
    data1w->setFocus();
}

void Ven03::setCaption()
{
    setWindowTitle(u"Gestione Vendite Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(anno_sel_));
}

void Ven03::annoScelto(qint16 anno)
{
    // The tables option stays as it is.
    anno_sel_ = anno;
    DBCombo1->setCurrentText(QString::number(anno));
    data1w->setText(firstDay(anno));
    data2w->setText(lastDay(anno));
    setCaption();
}

void Ven03::dateChanged(QLineEdit* box)
{
    // Day and month typed as four digits take the window's year.
    const QString typed = box->text();
    if (typed.size() != 4) return;
    for (QChar c : typed)
        if (!c.isDigit()) return;
    const CtrData r = ctr_data(QString(typed + QString::number(anno_sel_).rightJustified(4, u'0')),
                               session().clock.today());
    if (r.esito == CtrData::Valida) {
        box->setText(r.normalizzata.trimmed());
        return;
    }
    // What was typed stays, to be corrected.
    mostra_msg(r.messaggio(), Msg::Information);
    box->setFocus();
}

std::optional<QDate> Ven03::checkedDate(QLineEdit* box)
{
    if (box->text().trimmed().isEmpty()) return QDate();
    if (const std::optional<QDate> d = typedDate(box->text(), session().clock.today())) return *d;
    mostra_msg(kDataErrata, Msg::Information);
    box->setFocus();
    return std::nullopt;
}

void Ven03::gestione()
{
    const std::optional<QDate> dal = checkedDate(data1w);
    if (!dal) return;
    const std::optional<QDate> al = checkedDate(data2w);
    if (!al) return;
    SalesSelection s;
    s.archivio_vendite = archivio_;
    s.anno_sel = anno_sel_;
    s.data_dal = *dal;
    s.data_al = *al;
    s.numero_dal = qint32(leadingWhole(numer1w->text()));
    s.numero_al = qint32(leadingWhole(numer2w->text()));
    if (codcliw->text().isEmpty()) codcliw->setText(u"0"_s);
    s.des_editore_filtro = desforw->text();
    if (codforw->text().isEmpty()) codforw->setText(u"0"_s);
    s.cod_distributore = qint32(leadingWhole(codforw->text()));
    s.cod_cliente = qint32(leadingWhole(codcliw->text()));
    s.des_cliente = descliw->text().leftJustified(45, u' ', true);
    s.usato_acquisto = Solo_U->isChecked();
    s.solo_testi_nuovi = solo_N->isChecked();
    s.statistiche = sta->isChecked();
    OpenRequest r;
    r.values = s.toValues();
    WindowRegistry& windows = registry();
    close();
    windows.open(clie->isChecked() ? u"ven01"_s : u"ven01a"_s, r);
}

void Ven03::nuovo()
{
    if (anno_sel_ == 0) {
        mostra_msg(kAnnoZero);
        return;
    }
    // A new sale is always one of today's: the archive is numbered by the
    // daily closing only.
    OpenRequest r;
    r.route.modo_vendita = TitleRoute::Sale::VenditaBanco;
    r.documento.num_documento = 0;
    r.documento.doc_nuovo = true;
    r.values = {{u"num_doc_nuovo"_s, 0}, {u"doc_nuovo"_s, u"S"_s}, {u"archivio_vendite"_s, 1}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven07"_s, r);
}

void Ven03::anagr()
{
    const qint32 code = qint32(leadingWhole(codcliw->text()));
    Database* db = session().dati();
    if (!db) return;
    attempt([&] {
        Query q = run(*db, u"SELECT codcliente, dsccliente, indirizzo, cap, citta FROM clienti WHERE codcliente = :c"_s,
                      {{u"c"_s, code}});
        if (!q.next()) return;
        QVariantMap fields;
        for (const QString& f : {u"codcliente"_s, u"dsccliente"_s, u"indirizzo"_s, u"cap"_s, u"citta"_s})
            fields.insert(f, q.value(f));
        customer().show(fields);
    });
}

void Ven03::openPublisherPickList()
{
    cod_editore_ = qint32(leadingWhole(codforw->text()));
    OpenRequest r;
    r.values.insert(u"cod_editore"_s, cod_editore_);
    r.handBack = HandBack(this, [this](const Choice& c) {
        cod_editore_ = qint32(c.value(u"codeditore"_s).toLongLong());
        codforw->setText(QString::number(cod_editore_));
        desforw->setText(c.text(u"dsceditore"_s));
        // The address boxes keep what they hold where the publisher has nothing.
        const QList<std::pair<QLineEdit*, QString>> address{{Text2, u"indirizzo"_s}, {Text1, u"cap"_s}, {cittaw, u"citta"_s}};
        for (const auto& [box, field] : address)
            if (!c.text(field).trimmed().isEmpty()) box->setText(c.text(field));
        show();
        raise();
        activateWindow();
    });
    registry().open(u"for04a"_s, r);
}

bool Ven03::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == codcliw) {
            customer().pick(this);
            return true;
        }
        if (watched == codforw) {
            openPublisherPickList();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key == Qt::Key_F3 && (watched == codcliw || watched == descliw)) {
            customer().pick(this);
            return true;
        }
        if (key == Qt::Key_F3 && watched == codforw) {
            openPublisherPickList();
            return true;
        }
        if (enter) {
            const QList<std::pair<QObject*, QLineEdit*>> next{
                {data1w, data2w}, {data2w, numer1w}, {numer1w, numer2w}, {numer2w, codcliw}};
            for (const auto& [from, to] : next)
                if (watched == from) {
                    to->setFocus();
                    return true;
                }
            if (watched == codcliw) {
                anagr();
                descliw->setFocus();
                return true;
            }
        }
    }
    return FormWindow::eventFilter(watched, event);
}
