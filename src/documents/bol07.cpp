/*
 * A grid over the rows of `ctrbolle` is shared here by two windows, one of which is also defined
 * here. The base class builds the grid and the exit button, and the derived constructor lays them
 * out. Loading ends with a call to caricato, where the derived window fills its own boxes; a
 * double click or Enter ends in scelta with the number of the row. Bol07 asks for the full set of
 * columns because it needs type and series to open a note.
 */
#include "documents/bol07.h"

#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/listquery.h"
#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QSysInfo>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Positions of the columns in the SELECT of CheckGridWindow::prepare; the two must keep the same
// order. Tipodoc and Codtipdoc exist only in a window built with full set.
enum Column { Anno = 0, Numero, Data, Cliente, Descrizione, Codsede, Sede, Stato, Tipodoc, Codtipdoc };

// A date that is absent or unreadable shows as serial day 0, unlike the grid, which leaves a null
// date blank.
QString shortDate(const QVariant& v)
{
    const QDate d = v.toDate();
    return (d.isValid() ? d : fromSerialDay(0)).toString(u"dd/MM/yyyy"_s);
}

} // namespace

CheckGridWindow::CheckGridWindow(Session& session, WindowRegistry& registry, const QString& name, bool full)
    : FormWindow(session, registry, name), full_(full)
{
    model_ = new ListModel(this);
    // This sets how the date is shown. cell() reads with the edit role, and Bol08 makes its date
    // from that value.
    model_->setShownAs(u"data"_s, [](const QVariant& v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(dateFromVariant(v).toString(u"dd/MM/yyyy"_s));
    });
    flex1 = makeListGrid(this, u"flex1"_s, 200, model_, this);
    connect(flex1, &QTableView::doubleClicked, this, [this] { sceltaCorrente(); });
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

void CheckGridWindow::prepare(const OpenRequest& request)
{
    // Without a database nothing is loaded, and caricato is not reached either.
    Database* db = session().dati();
    if (!db) return;
    const QString postazione = request.values.value(u"postazione"_s, session().postazione).toString();
    const QString extra = full_ ? u", tipodoc, codtipdoc"_s : QString();
    attempt([&] {
        // The extra columns go at the end so that the earlier positions are the same in both
        // windows; Bol08 relies on this for cells 0 to 2. Sorting by codtipdoc last gives notes
        // with the same year and number a steady order, even where that column is not listed.
        model_->setQuery(*db,
                         u"SELECT anno, numero, dataor AS data, cliente, dsccliente, codsede, dscsede, stato%1 "
                         "FROM ctrbolle WHERE codutente = :u AND postazione = :p ORDER BY anno, numero, codtipdoc"_s
                             .arg(extra),
                         {{u"u"_s, session().cod_utente}, {u"p"_s, postazione}}, 0);
    });
    static const QStringList headings{u"anno"_s,  u"numero"_s, u"Data"_s,  u"cliente"_s, u"Descrizione"_s,
                                      u"codsede"_s, u"Sede"_s,   u"Stato"_s, u"tipodoc"_s, u"codtipdoc"_s};
    // There are seven widths for eight or ten columns: from Stato onwards value() answers 0.
    static const QList<int> widths{600, 700, 1200, 700, 3000, 800, 3200};
    for (int c = 0; c < model_->columnCount(); ++c) {
        model_->setHeaderData(c, Qt::Horizontal, headings.value(c));
        setListColumnWidth(flex1, c, widths.value(c));
    }
    caricato(request);
}

int CheckGridWindow::rowCount() const
{
    return model_->rowCount();
}

QVariant CheckGridWindow::cell(int row, int column) const
{
    return model_->data(model_->index(row, column), Qt::EditRole);
}

void CheckGridWindow::sceltaCorrente()
{
    const QModelIndex current = flex1->currentIndex();
    // An empty grid has no current cell. Both tests together ensure that scelta receives a row the
    // model holds, so its overrides need not check again.
    if (!current.isValid() || current.row() >= model_->rowCount()) return;
    scelta(current.row());
}

// Return and the keypad's Enter choose the current row just as a double click does. Returning true
// keeps the table from acting on the key as well.
bool CheckGridWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sceltaCorrente();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

Bol07::Bol07(Session& session, WindowRegistry& registry) : CheckGridWindow(session, registry, u"bol07"_s, true)
{
    data1w = Form::shownBox(this, u"data1w"_s);
    data2w = Form::shownBox(this, u"data2w"_s);
    Frame1 = Form::frame(this, u"Selezioni"_s);
    Frame1->setObjectName(u"Frame1"_s);
    auto* g = new QGridLayout(Frame1);
    Form::place(g, 0, 0, u"Dalla Data Bolle"_s, data1w);
    Form::place(g, 0, 2, u"Alla Data Bolle"_s, data2w);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Frame1, 1);
    bottom->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    resize(twipsToPixels(15000), twipsToPixels(7000));
}

void Bol07::caricato(const OpenRequest& request)
{
    // The opener's year goes before the accounting year of the session, which serves only when the
    // request has none.
    const qint16 anno = qint16(request.values.value(u"anno"_s, session().anno_contabile).toInt());
    setWindowTitle(u"Fatturazione Differita - Controllo bolle %1 %2 %3"_s.arg(session().cod_utente)
                       .arg(fixedText(session().des_utente.str(), 30))
                       .arg(anno));
    data1w->setText(shortDate(request.values.value(u"data_dal"_s)));
    data2w->setText(shortDate(request.values.value(u"data_al"_s)));
}

void Bol07::scelta(int row)
{
    // The note opens in its own year; the session's year stays.
    OpenRequest r;
    r.documento.anno_documento = qint16(cell(row, Anno).toInt());
    r.documento.num_documento = cell(row, Numero).toInt();
    // Type and series are brought to the fixed widths of 13 and 2 characters before they go out as
    // part of the note's key.
    r.documento.cod_tipo_doc = fixedText(cell(row, Tipodoc).toString(), 13);
    r.documento.serie_num_doc = fixedText(cell(row, Codtipdoc).toString(), 2);
    r.documento.doc_nuovo = false;
    registry().open(u"bol04"_s, r);
}
