/*
 * Lists single sale lines, works out their totals and running cover amounts once per load, and
 * prints the rows in the order shown. carica() runs the query by sale number and, if that
 * succeeds, caltot() hands the rows to the free function Sales::caltot(), fills the boxes and
 * stores the running amounts in progressivi_ under a key for each line. The grid fetches those
 * amounts through a callback. sortBy() can therefore run the query again in another order without
 * computing anything: the key finds a line's amount wherever its row lands.
 */
#include "sales/ven01a.h"

#include "db/query.h"
#include "print/page.h"
#include "sales/salesprints.h"
#include "session/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

QLineEdit* totalBox(const QString& name, const QString& colour, bool strong, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    // The style sheet sets the background for all these boxes; strong adds large bold red text and
    // is used for the net amount and the cash paid out.
    QString style = u"background-color: %1;"_s.arg(colour);
    if (strong) style += u" color: red; font-weight: bold; font-size: 12pt;"_s;
    box->setStyleSheet(style);
    return box;
}

} // namespace

Ven01a::Ven01a(Session& session, WindowRegistry& registry) : SalesListWindow(session, registry, u"ven01a"_s)
{
    ftot = new QGroupBox(u"Totali"_s, this);
    ftot->setObjectName(u"ftot"_s);
    const QString yellow = u"rgb(255, 255, 192)"_s;
    contaw = totalBox(u"contaw"_s, yellow, false, ftot);
    usatoAw = totalBox(u"usatoAw"_s, yellow, false, ftot);
    usatoVw = totalBox(u"usatoVw"_s, yellow, false, ftot);
    timpw = totalBox(u"timpw"_s, yellow, false, ftot);
    totaw = totalBox(u"totaw"_s, u"rgb(192, 255, 192)"_s, true, ftot);
    uscitaw = totalBox(u"uscitaw"_s, u"rgb(255, 192, 192)"_s, true, ftot);
    quantiw = totalBox(u"quantiw"_s, yellow, false, ftot);
    // Never shown, but kept as a box like the others because stampa(Page&) takes its totals from
    // box texts. The 0 stands until caltot() finds rows.
    quantiw->setText(u"0"_s);
    quantiw->hide();
    auto* grid = new QGridLayout(ftot);
    const QList<std::pair<QString, QLineEdit*>> boxes{{u"Importo Copertina"_s, contaw}, {u"Usato Acquisto"_s, usatoAw},
                                                       {u"Usato Vendita"_s, usatoVw},   {u"Totale Sconto"_s, timpw},
                                                       {u"Importo netto"_s, totaw},     {u"Uscita Cassa"_s, uscitaw}};
    for (int c = 0; c < boxes.size(); ++c) {
        grid->addWidget(new QLabel(boxes[c].first, ftot), 0, c);
        grid->addWidget(boxes[c].second, 1, c);
    }

    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(u"Frame1"_s);
    auto* buttons = new QHBoxLayout(Frame1);
    buttons->addWidget(Command4);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ftot, 1);
    bottom->addWidget(Frame1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    resize(1100, 600);

    model()->setMoneyColumns({u"Prezzo"_s, u"Przsco"_s, u"Totale"_s, u"costof"_s, u"cosmp"_s});
    model()->setDateColumns({u"Data"_s});
    // Called when the grid wants a value for Progr, not when the query runs. A line without an
    // entry in progressivi_ gives an empty cell, which is the state between carica() clearing the
    // hash and caltot() filling it.
    model()->setShownColumn(u"Progr"_s, [this](int row) -> QVariant {
        const auto it = progressivi_.constFind(lineKey(row));
        return it == progressivi_.cend() ? QVariant() : QVariant(it->format(u"###,##0.00"));
    });
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ven01a::sortBy);
}

QString Ven01a::lineKey(int row) const
{
    return model()->stored(row, u"Anno"_s).toString() + u'/' + model()->stored(row, u"Numero"_s).toString() + u'/'
           + model()->stored(row, u"bns"_s).toString();
}

bool Ven01a::list(SoldLinesOrder order)
{
    if (!fill(soldLinesQuery(selection_, session().cod_utente, order, descending_))) return false;
    // Eighteen headings cover columns 0 to 17, so headings.size() used as an index below means
    // column 18, the line number. Adding a heading without a matching query column would hide the
    // wrong one.
    static const QStringList headings{u"Anno"_s,    u"Data"_s,   u"Codice"_s, u"Descrizione"_s, u"Autore"_s,
                                      u"Editore"_s, u"Prezzo"_s, u"Przsco"_s, u"quantita"_s,    u"Totale"_s,
                                      u"Progr"_s,   u"Numero"_s, u"usato"_s,  u"bflag1"_s,      u"bflag2"_s,
                                      u"costof"_s,  u"cosmp"_s,  u"app18"_s};
    for (int c = 0; c < headings.size(); ++c) model()->setHeaderData(c, Qt::Horizontal, headings[c]);
    // The line number only tells lines apart.
    flex1->setColumnHidden(headings.size(), true);
    setWidths({600, 1000, 1300, 3000, 2000, 1000, 700, 700, 700});
    return true;
}

void Ven01a::carica()
{
    // Back to the starting direction, so the first heading click after a load turns this to true
    // and asks for descending order.
    descending_ = false;
    progressivi_.clear();
    for (QLineEdit* box : {contaw, usatoAw, usatoVw, timpw, totaw, uscitaw}) box->clear();
    quantiw->setText(u"0"_s);
    // The one place that computes totals. The running amounts depend on the order of the rows, so
    // caltot() has to follow a list in sale-number order and must not be called after a sort.
    if (list(SoldLinesOrder::Numero)) caltot();
}

void Ven01a::caltot()
{
    ftot->setEnabled(false);
    // Prices, quantity and total go in as raw variants, so a null is still recognisable to the
    // calculation; app18 is converted and a null there becomes 0.
    QList<SoldLineAmounts> lines;
    lines.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        SoldLineAmounts l;
        l.prezzo = model()->stored(row, u"Prezzo"_s);
        l.przsco = model()->stored(row, u"Przsco"_s);
        l.quantita = model()->stored(row, u"quantita"_s);
        l.totale = model()->stored(row, u"Totale"_s);
        l.usato = model()->stored(row, u"usato"_s).toString();
        l.editore = model()->stored(row, u"Editore"_s).toString();
        l.app18 = model()->stored(row, u"app18"_s).toLongLong();
        lines.append(l);
    }
    // The qualification is needed: inside this class a plain caltot would find the member
    // function, which takes no arguments.
    const SoldLinesTotals t = Sales::caltot(lines);
    // Relies on t.progressivi having one entry for each line in the order the lines were appended;
    // row is used as the index without a check.
    for (int row = 0; row < rowCount(); ++row) progressivi_.insert(lineKey(row), t.progressivi[row]);
    if (rowCount() > 0) {
        contaw->setText(t.copertina.format(u"###,##0.00"));
        timpw->setText(t.sconto.format(u"#,###,##0.00"));
        totaw->setText(t.netto.format(u"###,##0.00"));
        usatoVw->setText(t.usatoVendita.format(u"#,###,##0.00"));
        usatoAw->setText(t.usatoAcquisto.format(u"#,###,##0.00"));
        uscitaw->setText(t.uscitaCassa.format(u"###,##0.00"));
        // The number of copies is a whole count, turned into Currency to share the amount format,
        // so it carries two decimals.
        quantiw->setText(Currency::fromWhole(t.copie).format(u"#,###,##0.00"));
    } else {
        // Nothing listed: the cover amount shows 0, the others nothing.
        contaw->setText(u"0"_s);
    }
    ftot->setEnabled(true);
    // The Progr values come from the hash, and filling that doesn't notify the view. Without this
    // signal cells already painted could stay empty. The guard avoids building indexes for row -1
    // on an empty list.
    if (rowCount() > 0) emit model()->dataChanged(model()->index(0, 0),
                                                 model()->index(rowCount() - 1, model()->columnCount() - 1));
}

void Ven01a::sortBy(int column)
{
    // Title, author, publisher: model columns 3, 4 and 5.
    SoldLinesOrder order;
    switch (column) {
    case 3: order = SoldLinesOrder::Descrizione; break;
    case 4: order = SoldLinesOrder::Autore; break;
    case 5: order = SoldLinesOrder::Editore; break;
    default: return;
    }
    // One direction serves all three columns. After a load, a click on the title gives descending,
    // a following click on the author gives ascending. Clicks on other columns have returned by
    // now and don't turn it.
    descending_ = !descending_;
    list(order);
}

void Ven01a::stampa(Page& page)
{
    // Rows are taken in the grid's present order, so a sorted list prints sorted, while the totals
    // stay those of the load.
    QList<SoldLineRow> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        SoldLineRow r;
        r.numero = model()->stored(row, u"Numero"_s).toInt();
        r.data = dateFromVariant(model()->stored(row, u"Data"_s));
        r.descrizione = model()->stored(row, u"Descrizione"_s).toString();
        r.codice = model()->stored(row, u"Codice"_s).toString();
        r.autore = model()->stored(row, u"Autore"_s).toString();
        r.editore = model()->stored(row, u"Editore"_s).toString();
        r.prezzo = amountOf(model()->stored(row, u"Prezzo"_s));
        r.przsco = amountOf(model()->stored(row, u"Przsco"_s));
        r.quantita = model()->stored(row, u"quantita"_s).toLongLong();
        r.totale = amountOf(model()->stored(row, u"Totale"_s));
        rows.append(r);
    }
    stampaElencoRighe(page, printHeading(), rows, {contaw->text(), timpw->text(), totaw->text(), quantiw->text()});
}
