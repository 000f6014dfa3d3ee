/*
 * Fills a grid with sale headers, adds them up on request and hands the listed rows to a print
 * routine. The query result goes into the model through fill(), and totals and printing then read
 * the model's stored values by column name rather than the text shown in the grid. A load leaves
 * the total boxes blank and disabled; caltot() fills and enables them. stampa(Page&) passes on the
 * text of three of those boxes as it stands, so a list printed before the totals are worked out
 * carries blank totals.
 */
#include "sales/ven01.h"

#include "db/query.h"
#include "print/page.h"
#include "sales/salesprints.h"
#include "session/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Sales;

namespace {

QLineEdit* totalBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

Ven01::Ven01(Session& session, WindowRegistry& registry) : SalesListWindow(session, registry, u"ven01"_s)
{
    // Of the buttons laid out below, this is the one created here. Command2, Command3, Command4
    // and the grid flex1 already exist once the base constructor has run, and this constructor
    // just gives them their place.
    Command5 = new QPushButton(u"Calcola Totali"_s, this);
    Command5->setObjectName(u"Command5"_s);
    connect(Command5, &QPushButton::clicked, this, &Ven01::caltot);

    ftot = new QGroupBox(u"Totali"_s, this);
    ftot->setObjectName(u"ftot"_s);
    cartaw = totalBox(u"cartaw"_s, ftot);
    contaw = totalBox(u"contaw"_s, ftot);
    bancow = totalBox(u"bancow"_s, ftot);
    assew = totalBox(u"assew"_s, ftot);
    auto* grid = new QGridLayout(ftot);
    grid->addWidget(new QLabel(u"C.Credito"_s, ftot), 0, 0);
    grid->addWidget(cartaw, 0, 1);
    grid->addWidget(new QLabel(u"Contanti"_s, ftot), 0, 2);
    grid->addWidget(contaw, 0, 3);
    grid->addWidget(new QLabel(u"Bancomat"_s, ftot), 1, 0);
    grid->addWidget(bancow, 1, 1);
    grid->addWidget(new QLabel(u"Assegni"_s, ftot), 1, 2);
    grid->addWidget(assew, 1, 3);

    timpw = totalBox(u"timpw"_s, this);
    totaw = totalBox(u"totaw"_s, this);
    // Room for a six-figure amount, as in the payment boxes.
    for (QLineEdit* box : {timpw, totaw}) box->setMinimumWidth(twipsToPixels(1455));
    Label2 = new QLabel(u"Totale Sconto"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label3 = new QLabel(u"Totale Importo"_s, this);
    Label3->setObjectName(u"Label3"_s);
    auto* sums = new QGridLayout;
    sums->addWidget(Label2, 0, 0);
    sums->addWidget(timpw, 0, 1);
    sums->addWidget(Label3, 1, 0);
    sums->addWidget(totaw, 1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Command4);
    bottom->addWidget(Command2);
    bottom->addWidget(Command5);
    bottom->addWidget(ftot);
    bottom->addLayout(sums);
    bottom->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(bottom);
    resize(900, 560);
}

// The boxes are cleared and disabled even when fill() fails, so the totals of an earlier list
// don't stay beside a new attempt.
void Ven01::carica()
{
    model()->setMoneyColumns({u"Imponibile"_s, u"TotSconto"_s, u"Totale"_s});
    model()->setDateColumns({u"Data"_s});
    if (fill(salesHeaderQuery(selection_, session().cod_utente))) {
        // Headings are assigned by position, so their order must follow the columns of
        // salesHeaderQuery(). There are eleven headings but nine widths: the last two columns get
        // no width from here.
        static const QStringList headings{u"Anno"_s,  u"Data"_s,      u"Numero"_s, u"CodCli"_s,
                                          u"Ragsoc"_s, u"Imponibile"_s, u"TipoPag"_s, u"TotSconto"_s,
                                          u"Totale"_s, u"Agente"_s,     u"codlis"_s};
        for (int c = 0; c < headings.size(); ++c) model()->setHeaderData(c, Qt::Horizontal, headings[c]);
        setWidths({600, 1000, 1000, 800, 2800, 1000, 1000, 1000, 1000});
    }
    // Grey and empty until "Calcola Totali".
    for (QLineEdit* box : {cartaw, contaw, bancow, assew, timpw, totaw}) box->clear();
    enableTotals(false);
}

void Ven01::enableTotals(bool on)
{
    // Disabling a group box disables its children in Qt, which is why the four payment boxes
    // inside ftot are not named.
    for (QWidget* w : std::initializer_list<QWidget*>{ftot, timpw, totaw, Label2, Label3}) w->setEnabled(on);
}

void Ven01::caltot()
{
    // With no rows this plain 0 is what the payment boxes keep, while timpw and totaw stay blank
    // as carica() left them.
    for (QLineEdit* box : {bancow, cartaw, contaw, assew}) box->setText(u"0"_s);
    if (rowCount() > 0) {
        // The totals take just the discount and the total of each row. The payment type is not
        // consulted: t.contanti() goes to the cash box and the other three show a formatted zero.
        HeaderTotals t;
        for (int row = 0; row < rowCount(); ++row)
            t.add(model()->stored(row, u"TotSconto"_s), model()->stored(row, u"Totale"_s));
        for (QLineEdit* box : {bancow, cartaw, assew}) box->setText(Currency().format(u"###,##0.00"));
        contaw->setText(t.contanti().format(u"###,##0.00"));
        timpw->setText(t.sconto.format(u"#,###,##0.00"));
        totaw->setText(t.totale.format(u"###,##0.00"));
    }
    enableTotals(true);
}

void Ven01::stampa(Page& page)
{
    // Keeps a null amount apart from a real zero: null reaches the print as no value, 0 as an
    // amount.
    const auto optional = [](const QVariant& v) -> std::optional<Currency> {
        if (v.isNull() || !v.isValid()) return std::nullopt;
        return amountOf(v);
    };
    QList<SalesHeaderRow> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        SalesHeaderRow r;
        r.numero = model()->stored(row, u"Numero"_s).toInt();
        r.data = dateFromVariant(model()->stored(row, u"Data"_s));
        r.ragsoc = model()->stored(row, u"Ragsoc"_s).toString();
        r.imponibile = optional(model()->stored(row, u"Imponibile"_s));
        r.totsconto = optional(model()->stored(row, u"TotSconto"_s));
        r.totale = optional(model()->stored(row, u"Totale"_s));
        rows.append(r);
    }
    stampaElencoVendite(page, printHeading(), rows, {contaw->text(), timpw->text(), totaw->text()});
}
