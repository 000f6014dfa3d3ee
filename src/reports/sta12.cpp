/*
 * Shows the work rows written by the purchase run, and prints them or copies their average costs
 * into the titles. Each change of list goes through `mostra`, which remembers the query and its
 * values as well as filling the grid. Printing and updating run that remembered query again, so
 * they work on the rows of the latest search and not on the grid's contents. The totals are
 * instead read once in `prepare`, from the whole work table.
 */
#include "reports/sta12.h"

#include "db/listquery.h"
#include "print/page.h"
#include "print/printers.h"
#include "reports/statistiche.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"

#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kGiallo(255, 255, 0);
constexpr int kPagina = 200;

// A column's width and number pattern. A width of 0 leaves the grid's own width alone, and an
// empty pattern marks a column that is not an amount.
struct Colonna {
    int twips;
    QString formato;
};
// The entries are matched by position with the columns selected in `kTesta`, so a column added or
// moved there needs the same change here.
const QList<Colonna> kColonne{{1800, {}},
                              {3500, {}},
                              {800, {}},
                              {1100, u"###,##0.000"_s},
                              {1100, u"###,##0.000"_s},
                              {1100, u"###,##0.00"_s},
                              {1600, u"###,##0.00"_s},
                              {0, {}}};

} // namespace

Sta12::Sta12(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"sta12"_s), model_(new ListModel(this))
{
    setWindowTitle(u"Lista ABC Acquisti"_s);
    Label1 = Form::label(this, u"Label1"_s, QString());
    deslisw = Form::shownBox(this, u"deslisw"_s);
    ricw = Form::lineBox(this, u"ricw"_s);
    codw = Form::lineBox(this, u"codw"_s);
    gruw = Form::shownBox(this, u"gruw"_s);
    forw = Form::shownBox(this, u"forw"_s);
    totcow = Form::shownBox(this, u"totcow"_s);
    totscw = Form::shownBox(this, u"totscw"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s, u"Stampa Lista ABC"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Aggiorna CMP"_s, u"Aggiorna CMP su Articoli"_s);
    Cmdesc = Form::button(this, u"Cmdesc"_s, u"Uscita"_s, u"Uscita"_s);
    DBGrid1 = Form::readOnlyGrid(this, u"DBGrid1"_s);
    DBGrid1->setModel(model_);

    // Amounts are stored in ten-thousandths; the list shows them through the column's format.
    const QStringList campi{u"Costo_F"_s, u"Costo_MP"_s, u"Quantità"_s, u"Valore_Costo"_s};
    // The four amounts sit at positions 3 to 6 of `kColonne`, hence the 3 + i: `Quantità` is i = 2
    // and takes the pattern of entry 5.
    for (int i = 0; i < campi.size(); ++i) {
        const QString formato = kColonne[3 + i].formato;
        model_->setShownAs(campi[i], [formato](const QVariant& v) -> QVariant {
            // A null stays an empty cell instead of showing as zero. The average cost, for one, is
            // null when a title's copies add up to zero.
            if (v.isNull()) return QVariant();
            return Currency::fromUnits(v.toLongLong()).format(formato);
        });
    }

    auto* v = new QVBoxLayout(this);
    auto* testa = new QHBoxLayout;
    testa->addWidget(Label1, 1);
    testa->addWidget(deslisw, 1);
    v->addLayout(testa);
    auto* ricerche = new QGridLayout;
    Form::placeAbove(ricerche, 0, 0, u"Ricerca alfabetica"_s, ricw);
    Form::placeAbove(ricerche, 0, 1, u"Gruppo Selezionato"_s, gruw);
    ricerche->addWidget(forw, 1, 2);
    Form::placeAbove(ricerche, 0, 3, u"Ric. x Codice"_s, codw);
    v->addLayout(ricerche);
    v->addWidget(DBGrid1, 1);
    auto* piede = new QHBoxLayout;
    piede->addWidget(Form::frame(this, u"Quantità"_s, {totcow}));
    piede->addWidget(Form::frame(this, u"Valore  Costo"_s, {totscw}));
    piede->addStretch(1);
    piede->addLayout(Form::buttonRow({Command4, Command1, Cmdesc}));
    v->addLayout(piede);
    resize(1200, 680);

    for (QWidget* w : {ricw, codw}) w->installEventFilter(this);
    // `textEdited` reports the user's typing but not `setText`, so filling a box from code starts
    // no search.
    connect(ricw, &QLineEdit::textEdited, this, [this](const QString& t) { cerca(u"desart"_s, t); });
    connect(codw, &QLineEdit::textEdited, this, [this](const QString& t) { cerca(u"codart"_s, t); });
    // This must follow `setModel`, which gives the view a new selection model; a connection made
    // earlier would be tied to the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        const QString codice = i.isValid() ? cellOf(model_, i.row(), u"Codice"_s).toString() : QString();
        cod_articolo = codice.isEmpty() ? u"0"_s : codice;
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The second button, No, is the default, so pressing Enter by habit does not start the
        // update.
        if (mostra_msg(u"Sei sicuro di voler aggiornare i Costi Medi Ponderati su tutti i prodotti ..."_s,
                       Msg::YesNo | Msg::DefaultButton2)
            == Msg::AnswerYes)
            aggiorna();
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        if (mostra_msg(u"Confermi la selezione di Stampa ..."_s, Msg::YesNo) == Msg::AnswerYes) stampa();
    });
    connect(Cmdesc, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Cmdesc);
}

void Sta12::prepare(const OpenRequest& request)
{
    const QString postazione = session().postazione;
    // Without a sort choice in the request "V" is used, which `queryAbc` orders by sales value.
    const Reports::Statistiche::QueryAbc q =
        Reports::Statistiche::queryAbc(postazione, request.values.value(u"tipo_ordinamento"_s, u"V"_s).toString());
    mostra(q.sql, q.valori);
    Reports::Statistiche::TotaliAbc t;
    attempt([&] { t = Reports::Statistiche::caltot(*session().dati(), postazione); });
    totcow->setText(t.totcow);
    totscw->setText(t.totscw);
    deslisw->setText(u" COSTI PER ARTICOLO "_s);
    Label1->setText(Reports::Statistiche::periodo(request.values.value(u"data_dal"_s).toDate(),
                                         request.values.value(u"data_al"_s).toDate(), session().clock.today()));
    // The purchase statistics choose no group and no distributor.
    gruw->clear();
    forw->clear();
    // `aggiorna` disables the button after a successful update; a new opening of the list allows
    // it again.
    Command1->setEnabled(true);
}

void Sta12::mostra(const QString& sql, const QVariantMap& valori)
{
    // Stored before the query runs, for `aggiorna` and `stampa` to repeat it.
    sql_ = sql;
    valori_ = valori;
    attempt([&] { model_->setQuery(*session().dati(), sql_, valori_, kPagina); });
    vedo();
}

void Sta12::vedo()
{
    // The second bound covers a model with fewer columns than the table, such as one whose query
    // failed.
    for (int c = 0; c < kColonne.size() && c < model_->columnCount(); ++c)
        if (kColonne[c].twips > 0) setListColumnWidth(DBGrid1, c, kColonne[c].twips);
}

// Runs at each keystroke and replaces the whole list. It does not look for the text inside the
// field: typing "M" lists the rows from "M" onwards, sorted by the searched column. The run's own
// sort order comes back only with `prepare`.
void Sta12::cerca(const QString& campo, const QString& testo)
{
    const Reports::Statistiche::QueryAbc q = Reports::Statistiche::queryRicerca(session().postazione, campo, testo);
    mostra(q.sql, q.valori);
}

void Sta12::aggiorna()
{
    // The rows are read again from the database, so the update also reaches rows the grid may not
    // have loaded. The button is disabled only on success, leaving a failed update open to another
    // try.
    if (attempt([this] { Reports::Statistiche::aggiorna(*session().dati(), Reports::Statistiche::righeAbc(*session().dati(), {sql_, valori_})); }))
        Command1->setEnabled(false);
}

void Sta12::stampa()
{
    QList<Reports::Statistiche::RigaAbc> righe;
    // The rows are read before the printer is opened, so a database error starts no print job.
    if (!attempt([&] { righe = Reports::Statistiche::righeAbc(*session().dati(), {sql_, valori_}); })) return;
    Reports::Statistiche::TestaAbc t;
    t.oggi = session().clock.today();
    t.des_utente = session().des_utente.str();
    t.periodo = Label1->text();
    // The device is declared before the page that draws on it, and so is destroyed after it.
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    Reports::Statistiche::stampa(page, t, righe, {totcow->text(), totscw->text()});
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

bool Sta12::eventFilter(QObject* watched, QEvent* event)
{
    // The box in use turns yellow and the other three take the window's colour. `gruw` and `forw`
    // are repainted too, although they have no filter of their own. The event is then passed on,
    // so focus and clicks work as usual.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) &&
        (watched == ricw || watched == codw)) {
        for (QLineEdit* w : {ricw, codw, gruw, forw})
            w->setStyleSheet(w == watched ? u"QLineEdit, QLineEdit:focus { background-color: %1; }"_s.arg(kGiallo.name())
                                          : u"QLineEdit { background-color: %1; }"_s.arg(palette().color(QPalette::Window).name()));
    }
    return FormWindow::eventFilter(watched, event);
}
