/*
 * Gives the copies of one arrived title to the customers who reserved it, one grid row at a time.
 * apri() stores the request, disables the load editor, reads the free count and fills the grid
 * through vedo(). A click runs scegli(), which hands the row's values and the free count to
 * Ord13c; that window writes to the database, closes, and delivers the new count, state and free
 * copies back into the same row. The free count thus travels out and back with each confirmation.
 * Closing the list reloads the editor first and then opens the next load line.
 */
#include "purchasing/ord13a.h"

#include "core/boxvalues.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Carichi;

namespace {

// `Id`: the reservation's identity, kept for the row and not shown.
enum Column { Nascosta = 0, Data, Cliente, Quantita, Stato, QCons, Numero, Anno, Id };

} // namespace

// ---- Ord13a -----------------------------------------------------------------------

Ord13a::Ord13a(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ord13a"_s)
{
    setWindowTitle(u"Prenotazioni Clienti"_s);
    codarw = Form::lineBox(this, u"codarw"_s, 15);
    desarw = Form::lineBox(this, u"desarw"_s, 50);
    quanciw = Form::numberBox(this, u"quanciw"_s);
    model_ = new QStandardItemModel(this);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(model_);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    QGroupBox* frame = Form::frame(this, u"Prenotazioni Clienti"_s, {flex1});
    auto* g = new QGridLayout;
    Form::placeAbove(g, 0, 0, u" Codice Testo"_s, codarw);
    Form::placeAbove(g, 0, 1, u"Quantità arrivata"_s, quanciw);
    g->addWidget(Form::label(this, u"Label2"_s, u"    Descrizione Articolo"_s), 2, 0, 1, 2);
    g->addWidget(desarw, 3, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(frame, 1);
    layout->addLayout(Form::buttonRow({Command2}));
    resize(760, 480);

    auto* form = new RecordForm(this);
    form->onEnter(desarw, [] {}, quanciw);
    // Enter here just checks the text: an entry that is not a whole number brings the focus back,
    // while zero with a title present gives a message and leaves the focus alone. The free count
    // set by apri() does not change with what is typed.
    form->onEnter(quanciw, [this] {
        const std::optional<qint64> q = readWhole(quanciw->text());
        if (!q) {
            mostra_msg(kQuantitaNonValida, Msg::Information);
            quanciw->setFocus();
        } else if (*q == 0 && !codarw->text().isEmpty()) {
            mostra_msg(kQuantitaZero, Msg::Critical);
        }
    });
    for (QWidget* w : {static_cast<QWidget*>(codarw), static_cast<QWidget*>(quanciw)}) w->installEventFilter(this);
    connect(flex1, &QTableView::clicked, this, [this](const QModelIndex& i) { scegli(i.row()); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

// The request is stored first because vedo(), scegli() and closeEvent() all read it from a_.
void Ord13a::apri(const AssegnaCopie& a)
{
    a_ = a;
    if (a_.editore) a_.editore->disabilita();
    codarw->setText(a.cod_articolo);
    desarw->setText(a.des_articolo_sel);
    quanciw->setText(QString::number(a.quantita_arrivata));
    // Copies this load already handed out are not free again.
    libere_ = 0;
    // With the count zeroed beforehand, a read that fails leaves no free copies instead of those
    // of the previous title.
    attempt([&] { libere_ = copieLibere(*session().dati(), a.carico, a.cod_articolo); });
    vedo();
}

// clear() drops the headers and columns along with the rows, so labels, widths and hidden columns
// are set again on each fill.
void Ord13a::vedo()
{
    model_->clear();
    model_->setHorizontalHeaderLabels({QString(), u"Data"_s, u"Cliente"_s, u"Quantità"_s, u"Stato"_s, u"Q_Cons"_s,
                                       u"bnumer"_s, u"bannoc"_s, u"id"_s});
    attempt([&] {
        Query q = run(*session().dati(), prenotazioniSql(), prenotazioniValori(a_.carico.codutente, a_.cod_articolo));
        while (q.next()) {
            QList<QStandardItem*> row;
            // The values must follow the order of the Column enum, since scegli() reads them back
            // by those positions.
            for (const QString& t : {QString(), q.date(u"bdator"_s).toString(u"dd/MM/yyyy"_s), q.text(u"dsccliente"_s),
                                     QString::number(q.integer(u"quantita"_s)), q.text(u"bflag1"_s),
                                     QString::number(q.integer(u"colli"_s)), QString::number(q.integer(u"bnumer"_s)),
                                     QString::number(q.integer(u"bannoc"_s)), QString::number(q.integer(u"id"_s))})
                row << new QStandardItem(t);
            model_->appendRow(row);
        }
    });
    setListColumnWidth(flex1, Nascosta, 0);
    flex1->setColumnHidden(Nascosta, true);
    flex1->setColumnHidden(Id, true);
    for (auto [c, w] : {std::pair{Data, 1200}, {Cliente, 2400}, {Quantita, 700}, {Stato, 500}, {QCons, 700}})
        setListColumnWidth(flex1, c, w);
}

int Ord13a::rowCount() const
{
    return model_->rowCount();
}

// A position outside the grid has no data and gives an empty string, which the numeric conversions
// in scegli() turn into 0.
QString Ord13a::cell(int row, int column) const
{
    return model_->index(row, column).data().toString();
}

// Builds the confirmation from the texts of the grid, hidden identity included, so Ord13c works on
// the reservation as it was displayed and not on a fresh read.
void Ord13a::scegli(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    ConfermaCopie c;
    c.carico = a_.carico;
    c.anno = qint16(cell(row, Anno).toInt());
    c.numero = cell(row, Numero).toInt();
    c.id = cell(row, Id).toLongLong();
    c.descrizione = a_.des_articolo_sel;
    c.conta = cell(row, QCons);
    c.stato = cell(row, Stato).trimmed();
    c.articoli = a_.cod_articolo;
    c.libere = libere_;
    c.stato_ordine = a_.stato_ordine;
    // The row shows what the confirmation wrote; the grid is not read again.
    c.ritorno = HandBack(this, [this, row](const Choice& ch) {
        // The returned count replaces the old one: if 5 were free and the confirmation reports 3,
        // the next click passes 3. The captured row number relies on the rows keeping their places
        // until the answer comes.
        libere_ = ch.value(u"libere"_s).toInt();
        model_->item(row, QCons)->setText(ch.text(u"colli"_s));
        model_->item(row, Stato)->setText(ch.text(u"bflag1"_s));
    });
    // The confirmation hands back to this window, in front of it.
    OpenRequest r;
    r.handBack = c.ritorno;
    // The cast gives null when the registry returns no window or one of another type, and then
    // nothing is opened on the row.
    if (auto* w = qobject_cast<Ord13c*>(registry().open(u"Ord13c"_s, r))) w->apri(c);
}

bool Ord13a::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key or double click from reaching the code box once the list is
    // opened.
    if (watched == codarw
        && (event->type() == QEvent::MouseButtonDblClick
            || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3))) {
        registry().open(u"lis01"_s);
        return true;
    }
    // The press empties the box but is still passed on, so the box takes the click as usual.
    if (watched == quanciw && event->type() == QEvent::MouseButtonPress) quanciw->clear();
    return FormWindow::eventFilter(watched, event);
}

// The base class decides first whether the window may close; if it refuses, neither the editor nor
// the line window is touched.
void Ord13a::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    // An open confirmation would answer to a list that is going away, so it closes too.
    if (FormWindow* c = registry().find(u"Ord13c"_s)) c->close();
    // Back to the load: the editor reads it afresh, and the next line waits.
    if (a_.editore) a_.editore->ricarica(a_.carico);
    // When the whole application is closing its windows, no new line window may appear.
    if (registry().closingAll()) return;
    // Only the load and the editor are filled in: num_riga keeps its default 0, which asks for a
    // new line.
    RigaDaAprire next;
    next.carico = a_.carico;
    next.editore = a_.editore;
    OpenRequest line;
    if (a_.editore) line.answers = a_.editore->finestra();
    if (auto* w = qobject_cast<Ord13*>(registry().open(u"Ord13"_s, line))) w->apri(next);
}

// ---- Ord13c -----------------------------------------------------------------------

Ord13c::Ord13c(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Ord13c"_s)
{
    setWindowTitle(u"Conferma quantità prenotata"_s);
    Label1 = Form::label(this, u"Label1"_s, QString());
    quanciw = Form::numberBox(this, u"quanciw"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Assegna"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Toglie"_s);
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Uscita"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    Form::place(g, 1, 0, u"Nr. copie da confermare"_s, quanciw);
    g->addLayout(Form::buttonRow({Command2, Command3, Command1}), 2, 0, 1, 2);
    auto* form = new RecordForm(this);
    // Enter and the button share one method; the flag tells them apart, as only Enter looks at the
    // supplier order's state.
    form->onEnter(quanciw, [this] { assegna(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { assegna(false); });
    connect(Command3, &QPushButton::clicked, this, &Ord13c::toglie);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command1);
}

// The current count is selected, so typing replaces it.
void Ord13c::apri(const ConfermaCopie& c)
{
    c_ = c;
    Label1->setText(c.descrizione);
    quanciw->setText(c.conta);
    quanciw->setFocus();
    quanciw->selectAll();
}

// A failed write or a refusal leaves the window open with the typed count, ready for another try;
// only a successful write closes it and answers the list.
void Ord13c::assegna(bool daInvio)
{
    if (daInvio && c_.stato_ordine.trimmed() == u"E") {
        mostra_msg(kOrdineEvaso, Msg::Critical);
        return;
    }
    EsitoAssegna e;
    // The qualified name is required, because inside the class a plain assegna would find this
    // method.
    if (!attempt([&] { e = Purchasing::Carichi::assegna(*session().dati(), c_.carico, mostrata(), quanciw->text(), c_.libere); }))
        return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        quanciw->setFocus();
        return;
    }
    // The callback and the typed text are copied before close(), so the delivery does not depend
    // on the window's state afterwards.
    const HandBack back = c_.ritorno;
    const QString conta = quanciw->text().trimmed();
    close();
    back.deliver(Choice({{u"colli"_s, conta}, {u"bflag1"_s, u"A"_s}, {u"libere"_s, e.libere}}));
}

// Ignores the count box: the quantity shown in the row afterwards is the one the operation
// returns, with state "O" where assegna() gives "A".
void Ord13c::toglie()
{
    EsitoToglie e;
    if (!attempt([&] { e = Purchasing::Carichi::toglie(*session().dati(), c_.carico, mostrata()); })) return;
    if (e.refusal) {
        showRefusal(*e.refusal);
        return;
    }
    const HandBack back = c_.ritorno;
    close();
    back.deliver(Choice({{u"colli"_s, QString::number(e.quantita)}, {u"bflag1"_s, u"O"_s}, {u"libere"_s, e.libere}}));
}

Mostrata Ord13c::mostrata() const
{
    return Mostrata{c_.anno, c_.numero, c_.articoli, c_.stato, c_.id};
}
