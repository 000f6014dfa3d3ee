/*
 * Shows a movement list in a grid whose columns, captions, header boxes and total all come from
 * the Membro given to the constructor. The constructor builds the boxes that the member's header
 * kind needs and leaves the other pointers null. prepare() then runs the query for this
 * workstation, sets the total and writes to whichever boxes exist, so it can be called again for
 * each new opening. Double-click and Enter both lead to apri(), which turns the current row into
 * an opening, has it checked against the database and either shows a refusal or passes it on to
 * the document editor.
 */
#include "reports/bol06.h"

#include "db/listquery.h"
#include "db/query.h"
#include "reports/movementgrid.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Reports::Movimenti;

// m_ is a reference, not a copy: the Membro must outlive the window, so a temporary must never be
// passed here.
MovementListWindow::MovementListWindow(Session& session, WindowRegistry& registry, const Membro& membro)
    : FormWindow(session, registry, membro.nome), m_(membro), model_(new ListModel(this))
{
    valoriGriglia(model_, m_.colonne);
    flex1 = makeListGrid(this, u"flex1"_s, m_.selettoreTwips, model_, this);
    connect(flex1, &QTableView::doubleClicked, this, [this] { apri(); });
    showFailures(model_, Msg::Critical);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita programma"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    totalBox = Form::totalBox(this, m_.boxTotale);
    totalLabel = Form::label(this, u"Label1"_s, m_.etichettaTotale);

    auto* bottom = new QHBoxLayout;
    // codforw and desforw are created together, as are codartw and desartw. prepare() relies on
    // this when it tests only the code box of each pair before writing to both.
    switch (m_.testata) {
    case Testata::SchedaTesto: {
        desartw = Form::shownBox(this, u"desartw"_s);
        codartw = Form::shownBox(this, u"codartw"_s);
        data1w = Form::shownBox(this, u"data1w"_s);
        data2w = Form::shownBox(this, u"data2w"_s);
        Frame1 = Form::frame(this, u"Scheda Testo"_s);
        auto* g = new QGridLayout(Frame1);
        Form::place(g, 0, 0, u"Testo"_s, desartw, 3);
        g->addWidget(codartw, 0, 4);
        Form::place(g, 1, 0, u"Dalla  data"_s, data1w);
        Form::place(g, 1, 2, u"Alla data"_s, data2w);
        bottom->addWidget(Frame1, 1);
        break;
    }
    case Testata::Selezioni: {
        data1w = Form::shownBox(this, u"data1w"_s);
        data2w = Form::shownBox(this, u"data2w"_s);
        codforw = Form::shownBox(this, u"codforw"_s);
        desforw = Form::shownBox(this, u"desforw"_s);
        Form::fitText(desforw, 45);
        Frame1 = Form::frame(this, u"Selezioni"_s);
        auto* g = new QGridLayout(Frame1);
        Form::place(g, 0, 0, u"Dalla  data"_s, data1w);
        Form::place(g, 0, 2, u"Alla data"_s, data2w);
        Form::place(g, 1, 0, u"Fornitore"_s, codforw);
        // The name takes columns 2 and 3 of the second row, beside the code and under the to-date.
        g->addWidget(desforw, 1, 2, 1, 2);
        bottom->addWidget(Frame1, 1);
        break;
    }
    case Testata::Societa: {
        desutew = Form::shownBox(this, u"desutew"_s);
        auto* g = new QGridLayout;
        Form::place(g, 0, 0, u"Società "_s, desutew);
        bottom->addLayout(g, 1);
        break;
    }
    case Testata::Nessuna:
        bottom->addStretch(1);
        break;
    }
    // Two header kinds build no frame, so Frame1 may still be null here.
    if (Frame1) Frame1->setObjectName(u"Frame1"_s);
    bottom->addWidget(totalLabel);
    bottom->addWidget(totalBox);
    bottom->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    // A provisional title: prepare() replaces it with one carrying the user and the accounting
    // year.
    setWindowTitle(m_.caption.isEmpty() ? kCaptionSelezione : m_.caption);
    resize(twipsToPixels(15000), twipsToPixels(8000));
    setCancelButton(Command2);
}

void MovementListWindow::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    // The zero stays when no database is open or when the work below fails before a total is
    // obtained.
    totalBox->setText(u"0"_s);
    Database* db = session().dati();
    if (db) {
        attempt([&] {
            model_->setQuery(*db, query(m_, v.value(u"cod_tipo_doc"_s).toString()),
                             {{u"p"_s, session().postazione}}, 500);
            totalBox->setText(totale(*db, m_, session().postazione));
        });
    }
    // Outside the database branch, so the columns are set up at every opening, even one without
    // data.
    vedo();
    setWindowTitle(caption(m_, session().cod_utente, session().des_utente.str(), session().anno_contabile));
    const QDate dal = limite(v.value(u"data_dal"_s));
    const QDate al = limite(v.value(u"data_al"_s));
    if (data1w) data1w->setText(dataDal(dal));
    if (data2w) data2w->setText(dataAl(al));
    if (codforw) {
        // A missing or non-numeric code converts to 0, which shows kTutti as the name. A code of
        // 12 shows "12" and the name handed over with it.
        const qint64 codice = v.value(u"cod_distributore"_s).toLongLong();
        codforw->setText(QString::number(codice));
        desforw->setText(codice == 0 ? kTutti : v.value(u"des_distributore"_s).toString());
    }
    if (codartw) {
        codartw->setText(v.value(u"cod_articolo"_s).toString());
        desartw->setText(v.value(u"des_articolo_sel"_s).toString());
    }
    if (desutew) desutew->setText(session().des_utente.str());
}

void MovementListWindow::vedo()
{
    colonneGriglia(model_, flex1, m_.colonne);
}

int MovementListWindow::rowCount() const
{
    return model_->rowCount();
}

QVariant MovementListWindow::cell(int row, const QString& alias) const
{
    return cellOf(model_, row, alias);
}

QString MovementListWindow::heading(int column) const
{
    return model_->headerData(column, Qt::Horizontal).toString();
}

void MovementListWindow::apri()
{
    // The check further down dereferences this pointer, so nothing may go on without a database.
    if (!session().dati()) return;
    const std::optional<QVariantMap> riga = rigaCorrente(model_, flex1, m_.colonne);
    // With no row, a member with testaIgnorata stops here. The others go on with an empty map, and
    // apertura() decides what comes of it.
    if (!riga && m_.testaIgnorata) return;
    Apertura a = apertura(m_, riga.value_or(QVariantMap()));
    // The database check runs only for an opening that is not yet refused and has an editor. The
    // refusal is tested afterwards, so that one set by apertura() and one left in `a` by the check
    // are both shown.
    if (a.ok() && a.editore != Editore::Nessuno)
        if (!attempt([&] { verifica(*session().dati(), session().cod_utente, a); })) return;
    if (a.refusal) {
        showRefusal(*a.refusal);
        return;
    }
    apriDocumento(*this, a);
}

bool MovementListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key and the keypad key under different codes, so both are tested.
        // Returning true consumes the key, and the grid does not handle it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apri();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void MovementListWindow::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // The base class has handled the close by now, so the search window is brought up after it.
    if (m_.apreRicerca) mostraRicerca(*this, kRicercaAcquisti);
}
