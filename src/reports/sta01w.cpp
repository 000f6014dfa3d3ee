/*
 * Shows a finished distributor analysis as a grid with six totals, and prints it. prepare takes
 * the opening values once and calls carica, which has the totals worked out, queries the rows and
 * leaves the column layout to vedo. For printing, the rows are read from the database again, while
 * the totals and dates are copied from the boxes on screen. Both levels share one window:
 * perTitolo_ decides the first column, the extra columns and the heading.
 */
#include "reports/sta01w.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace Reports::Statistiche;

namespace {

// The order must match the SELECT in carica, since vedo takes the first entries by count. The
// first eight serve both levels; the last two, with width 0, are selected per title alone.
const ColonnaRisultato kColonne[] = {
    {"nome", "Distributore", 3500, ""},     {"qua", "Quantità", 900, "###,##0"},
    {"valcop", "Prz_Cop", 1200, "###,##0.00"}, {"ricarica", "Sco_Edi", 800, "##0.00"},
    {"valven", "Vendite", 1200, "###,##0.00"}, {"cosmp", "Sconto", 800, "##0.00"},
    {"valcos", "Costi", 1200, "###,##0.00"},   {"przpro", "Margine", 800, "##0.00"},
    {"desgru", "Distributore", 0, ""},      {"codart", "ISBN", 0, ""},
};

} // namespace

Sta01w::Sta01w(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"sta01w"_s), model_(new ListModel(this))
{
    setWindowTitle(u"Quillmar - Statistiche"_s);
    desdisw = Form::shownBox(this, u"desdisw"_s);
    Form::fitText(desdisw, 45);
    data1w = Form::shownBox(this, u"data1w"_s);
    data2w = Form::shownBox(this, u"data2w"_s);
    DBGrid1 = Form::readOnlyGrid(this, u"DBGrid1"_s);
    DBGrid1->setModel(model_);
    for (int i = 1; i <= 6; ++i) mew.append(Form::totalBox(this, u"mew"_s + QString::number(i)));
    Command1 = Form::button(this, u"Command1"_s, u"Dettaglio"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa"_s);
    // The way out, as every result window has (Esc clicks it too).
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    // No detail belongs to a distributor's row.
    Command1->setEnabled(false);
    // qOverload picks the stampa without arguments; the bare name would be ambiguous between the
    // two overloads.
    connect(Command2, &QPushButton::clicked, this, qOverload<>(&Sta01w::stampa));
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);

    auto* distributore = Form::frame(this, u"Distributore"_s, {desdisw});
    auto* date = Form::frame(this, u"Date selezionate"_s);
    auto* gd = new QGridLayout(date);
    Form::place(gd, 0, 0, u"Dal"_s, data1w);
    Form::place(gd, 0, 2, u"Al"_s, data2w);
    auto* totali = Form::frame(this, u"Totali fatturato"_s);
    auto* gt = new QGridLayout(totali);
    for (int i = 0; i < 6; ++i) {
        gt->addWidget(new QLabel(QString::fromUtf8(kDidascalieTotali[i]), totali), 0, i);
        gt->addWidget(mew[i], 1, i);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(distributore, 1);
    top->addWidget(date);
    auto* basso = new QHBoxLayout;
    basso->addWidget(totali, 1);
    basso->addWidget(Command1);
    basso->addWidget(Command2);
    basso->addWidget(Command3);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(DBGrid1, 1);
    v->addLayout(basso);
    resize(1200, 650);
}

void Sta01w::prepare(const OpenRequest& request)
{
    // A second opening of the same window changes nothing; new results need a new window.
    if (loaded_) return;
    loaded_ = true;
    const QVariantMap& v = request.values;
    // Just the text "2" means per title; another value or none gives the per distributor list.
    perTitolo_ = v.value(u"modo_elenco"_s).toString() == u"2";
    data_dal_ = v.value(u"data_dal"_s).toDate();
    data_al_ = v.value(u"data_al"_s).toDate();
    setWindowTitle(titoloRisultato(v, session()));
    desdisw->setText(v.value(u"des_distrib_sel"_s).toString());
    carica();
}

void Sta01w::carica()
{
    Database* db = session().dati();
    if (!db) return;
    TotaliRisultato t;
    const bool ok = attempt([&] {
        // This must run before the query, because it writes the discount and margin of each row
        // that the query then reads.
        t = caricaRisultato(*db, session().postazione);
        // The alias nome gives the first column one name at both levels. Per distributor the query
        // yields eight columns starting from desgru; per title it starts from desart and adds
        // desgru and codart, which makes ten. The inserted names are fixed here, and the
        // workstation is bound as a value.
        const QString nome = perTitolo_ ? u"desart"_s : u"desgru"_s;
        const QString coda = perTitolo_ ? u", desgru, codart"_s : QString();
        model_->setQuery(*db,
                         u"SELECT %1 AS nome, qua, valcop, ricarica, valven, cosmp, valcos, przpro%2 FROM stati01 "
                         "WHERE postazione = :p ORDER BY valcop DESC, desgru, codart"_s.arg(nome, coda),
                         {{u"p"_s, session().postazione}}, 0);
    });
    // Totals and dates stay empty when the load failed or found no rows, but vedo still runs.
    if (ok && t.righe) {
        for (int i = 0; i < 6; ++i) mew[i]->setText(t.totali[i].format(QString::fromLatin1(kFormatiTotali[i])));
        mostraDate(data1w, data2w, data_dal_, data_al_);
    }
    vedo();
}

void Sta01w::vedo()
{
    // Limits the table to the columns the model has: 8 per distributor, 10 per title, and 0 for a
    // model without columns, where the heading below is left alone too.
    const int shown = std::min(model_->columnCount(), int(std::size(kColonne)));
    colonneRisultato(model_, DBGrid1, std::span(kColonne).first(shown));
    // kColonne heads the first column as the distributor, but at this level it holds titles.
    if (shown > 0 && perTitolo_) model_->setHeaderData(0, Qt::Horizontal, u"Titolo"_s);
}

void Sta01w::stampa()
{
    Database* db = session().dati();
    if (!db) return;
    QList<RigaDistributori> righe;
    // The rows are fetched before printing begins, so a failed read ends here with no page
    // started.
    if (!attempt([&] { righe = righeDistributori(*db, session().postazione, perTitolo_); })) return;
    stampaRisultato(*this, [&](Page& page) { stampa(page, righe); });
}

void Sta01w::stampa(Page& page, const QList<RigaDistributori>& righe)
{
    const TestataDistributori testa{session().clock.today(), data1w->text(), data2w->text(), perTitolo_};
    std::array<QString, 6> box;
    // The box texts are printed as shown, so the paper carries the same rounding as the screen.
    for (int i = 0; i < 6; ++i) box[i] = mew[i]->text();
    stampaDistributori(page, testa, righe, box);
}

void Sta01w::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // A refused close leaves this window open, so the selection window comes forward only once the
    // event is accepted.
    if (event->isAccepted()) selezioneAvanti(*this, u"sta01"_s);
}
