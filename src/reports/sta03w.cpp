/*
 * Shows a finished publisher analysis as a sortable grid with totals, prints it, and opens the
 * sale lines behind a publisher. prepare stores the run's values once and carica loads the rows;
 * ordina later repeats only the query with another order. des_editore_filtro_ starts as the run's
 * publisher and is replaced when a row is clicked, so dettaglio acts on the latest of the two.
 * Printing takes rows and totals from what the window holds, which keeps the order chosen on
 * screen.
 */
#include "reports/sta03w.h"

#include "core/currency.h"
#include "db/listquery.h"
#include "print/page.h"
#include "reports/publisherstats.h"
#include "reports/statsprint.h"
#include "reports/statsresult.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// Positions matter beyond the layout: ordina maps columns 0, 1 and 3 to their fields, and
// rigaScelta reads the publisher from column 0 or 1. Moving an entry means changing those too.
const ColonnaRisultato kColonne[] = {
    {"desgru", "Descrizione", 3800, ""},     {"desart", "Editore", 2000, ""},
    {"desfor", "Autore", 2000, ""},          {"qua", "Quantità", 800, "###,##0"},
    {"valcop", "Prz_Cop", 1000, "###,##0.00"}, {"ricarica", "Sco_Edi", 850, "##0.00"},
    {"valven", "Vendite", 1150, "###,##0.00"}, {"cosmp", "Sconto", 750, "##0.00"},
    {"valcos", "Costi", 1200, "#,##0.00"},   {"przpro", "Margine", 850, "#,##0.00"},
};

// mew(n) by row ("Usato", "Nuovo", "Totali") and column.
const int kMew[3][6] = {{7, 9, 11, 13, 15, 17}, {0, 8, 10, 12, 14, 16}, {1, 2, 3, 4, 5, 6}};

} // namespace

Sta03w::Sta03w(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"sta03w"_s), model_(new ListModel(this))
{
    setWindowTitle(u"Quillmar - Statistiche"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(model_);
    flex1->horizontalHeader()->setSectionsClickable(true);
    // Created in number order, so an index in mew equals the number in the box's name; where each
    // box sits is decided by kMew below.
    for (int i = 0; i < 18; ++i) mew.append(Form::totalBox(this, u"mew"_s + QString::number(i)));
    data1w = Form::shownBox(this, u"data1w"_s);
    data2w = Form::shownBox(this, u"data2w"_s);
    desutew = Form::shownBox(this, u"desutew"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Dettaglio"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);

    auto* totali = Form::frame(this, u"Totali fatturato"_s);
    auto* gt = new QGridLayout(totali);
    for (int c = 0; c < 6; ++c) gt->addWidget(new QLabel(QString::fromUtf8(kDidascalieTotali[c]), totali), 0, c + 1);
    const char* const righe[3] = {"Usato", "Nuovo", "Totali"};
    for (int r = 0; r < 3; ++r) {
        gt->addWidget(new QLabel(QString::fromLatin1(righe[r]), totali), r + 1, 0);
        // Row and column move up by one to leave room for the captions and row labels. For example
        // r = 1, c = 0 puts mew[0] in grid row 2, column 1, and r = 1, c = 1 puts mew[8] beside
        // it.
        for (int c = 0; c < 6; ++c) gt->addWidget(mew[kMew[r][c]], r + 1, c + 1);
    }
    auto* date = Form::frame(this, u"Date selezionate"_s);
    auto* gd = new QGridLayout(date);
    Form::place(gd, 0, 0, u"Dal"_s, data1w);
    Form::place(gd, 1, 0, u"Al"_s, data2w);
    auto* editore = Form::frame(this, u"Editore"_s, {desutew});

    auto* lato = new QVBoxLayout;
    lato->addWidget(date);
    lato->addWidget(editore);
    lato->addWidget(Command1);
    lato->addWidget(Command2);
    lato->addWidget(Command3);
    lato->addStretch(1);
    auto* basso = new QHBoxLayout;
    basso->addWidget(totali, 1);
    basso->addLayout(lato);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    v->addLayout(basso);
    resize(1300, 690);
    setCancelButton(Command3);

    connect(Command2, &QPushButton::clicked, this, qOverload<>(&Sta03w::stampa));

    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Sta03w::ordina);
    connect(flex1, &QTableView::clicked, this, &Sta03w::rigaScelta);
    connect(Command1, &QPushButton::clicked, this, &Sta03w::dettaglio);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Sta03w::prepare(const OpenRequest& request)
{
    if (loaded_) return;
    loaded_ = true;
    const QVariantMap& v = request.values;
    // Without a mode the list counts as per publisher, since only "2" is tested for as per title.
    modo_elenco_ = v.value(u"modo_elenco"_s, u"1"_s).toString();
    data_dal_ = v.value(u"data_dal"_s).toDate();
    data_al_ = v.value(u"data_al"_s).toDate();
    anno_sel_ = qint16(v.value(u"anno_sel"_s).toInt());
    cod_utente_ = v.contains(u"cod_utente"_s) ? qint16(v.value(u"cod_utente"_s).toInt()) : session().cod_utente;
    des_editore_filtro_ = v.value(u"des_editore_filtro"_s).toString();
    // Kept as a QVariant so that a missing value can be told from a real one; dettaglio forwards
    // it only when it is valid.
    testi_ = v.value(u"testi"_s);
    setWindowTitle(titoloRisultato(v, session()));
    carica();
}

void Sta03w::carica()
{
    for (QLineEdit* b : mew) b->clear();
    data1w->clear();
    data2w->clear();
    if (Database* db = session().dati()) {
        TotaliRisultato t;
        const bool ok = attempt([&] {
            // Comes before the query because it completes the rows the query reads, besides
            // returning the totals.
            t = caricaRisultato(*db, session().postazione);
            // The last argument is what ordina passes for "DESC", so the first load is in
            // descending order.
            const QueryRisultato q = queryRisultato(session().postazione, ordine_, true);
            model_->setQuery(*db, q.sql, q.values, 0);
        });
        if (ok && t.righe) {
            // Row 2 of kMew is the line of grand totals, which maps c = 0 to 5 onto mew[1] to
            // mew[6].
            for (int c = 0; c < 6; ++c) mew[kMew[2][c]]->setText(t.totali[c].format(QString::fromLatin1(kFormatiTotali[c])));
            mostraDate(data1w, data2w, data_dal_, data_al_);
        }
    }
    vedo();
    desutew->setText(des_editore_filtro_);
}

void Sta03w::vedo()
{
    colonneRisultato(model_, flex1, kColonne);
}

void Sta03w::ordina(int colonna)
{
    // Clicks on columns missing from this map are ignored and leave order and direction as they
    // were.
    static const QHash<int, QString> campi{{0, u"desgru"_s}, {1, u"desart"_s}, {3, u"qua"_s}};
    if (!campi.contains(colonna)) return;
    Database* db = session().dati();
    if (!db) return;
    // One direction is shared by the sortable columns and flips on each accepted click: after
    // "DESC", a click on column 0 sorts ascending, and a following click on column 3 sorts
    // descending.
    verso_ = verso_ == u"DESC" ? u"ASC "_s : u"DESC"_s;
    ordine_ = campi.value(colonna);
    attempt([&] {
        const QueryRisultato q = queryRisultato(session().postazione, ordine_, verso_ == u"DESC");
        // Only the query is repeated; the totals do not depend on the order and stay as loaded.
        model_->setQuery(*db, q.sql, q.values, 0);
    });
    vedo();
}

void Sta03w::rigaScelta()
{
    const QModelIndex current = flex1->currentIndex();
    // With no current row the publisher chosen before stays in force.
    if (!current.isValid()) return;
    // Per title the row's publisher is in "Editore"; per publisher in "Descrizione".
    const int colonna = modo_elenco_ == u"2" ? 1 : 0;
    // This changes what dettaglio will open, while desutew goes on showing the publisher of the
    // run.
    des_editore_filtro_ = model_->index(current.row(), colonna).data(Qt::EditRole).toString();
}

void Sta03w::dettaglio()
{
    OpenRequest r;
    r.values = {{u"cod_utente"_s, cod_utente_},
                {u"anno_sel"_s, anno_sel_},
                {u"data_dal"_s, data_dal_},
                {u"data_al"_s, data_al_},
                {u"des_editore_filtro"_s, editoreDettaglio(des_editore_filtro_)}};
    // Left out when the run gave none, so that the detail window applies its own default.
    if (testi_.isValid()) r.values.insert(u"testi"_s, testi_);
    registry().open(u"sta03v"_s, r);
}

void Sta03w::stampa()
{
    stampaRisultato(*this, [this](Page& page) { stampa(page); });
}

void Sta03w::stampa(Page& page)
{
    // The rows in the grid's current order.
    QList<QVariantMap> righe;
    // Built from the model rather than read again from the database, with field names in lower
    // case so that lookups do not depend on the case the driver reports.
    for (int r = 0; r < model_->rowCount(); ++r) {
        QVariantMap riga;
        for (int c = 0; c < model_->record().count(); ++c)
            riga.insert(model_->record().fieldName(c).toLower(), model_->index(r, c).data(Qt::EditRole));
        righe.append(riga);
    }
    std::array<QString, 6> box;
    // The boxes used are mew[1] to mew[6]; the shift by one skips mew[0], which belongs to another
    // line of totals.
    for (int i = 0; i < 6; ++i) box[i] = mew[i + 1]->text();
    stampaEditori(page, {session().clock.today(), data1w->text(), data2w->text(), modo_elenco_ == u"2"},
                  righeEditori(righe), box);
}

void Sta03w::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // Runs for a close asked for by the user as well as for one started by the detail window after
    // a cost update.
    if (event->isAccepted()) selezioneAvanti(*this, u"sta03"_s);
}
