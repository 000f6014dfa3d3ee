#include "accounting/pco05.h"

#include "db/query.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct Heading {
    const char16_t* field;
    const char16_t* heading;
    int twips;
};

const Heading kColumns[] = {
    {u"datare", u"Datare", 1000},     {u"codpnota", u"Numero", 800},   {u"nriga", u"Nriga", 500},
    {u"numdocumento", u"NrDoc", 1000}, {u"datadocumento", u"DataDoc", 1000}, {u"gruppo", u"Gr", 300},
    {u"conto", u"Co", 300},            {u"sottoco", u"SottoCo", 700},   {u"descrizione", u"Descrizione", 2500},
    {u"importod", u"ImportoD", 0},     {u"importoa", u"ImportoA", 0},   {u"da", u"DxA", 0},
};

// An amount shows through the list's pattern; 0 as it is.
QVariant amountShown(const QVariant& stored)
{
    if (stored.isNull()) return QVariant();
    const Currency c = currencyFromVariant(stored);
    return c.isZero() ? u"0"_s : c.format(u"###,###,##0.00");
}

} // namespace

Pco05::Pco05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"pco05"_s)
{
    model_ = new ListModel(this);
    connect(model_, &ListModel::failed, this, [this](const QString& e) { mostra_msg(e, Msg::Ok, u"Error!"_s); });
    model_->setShownAs(u"importod"_s, amountShown);
    model_->setShownAs(u"importoa"_s, amountShown);
    model_->setShownAs(u"datare"_s, shownAsDate());
    model_->setShownAs(u"datadocumento"_s, shownAsDate());
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    connect(flex1, &QTableView::doubleClicked, this, &Pco05::gestione);

    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Elimina"_s, u"Elimina prima nota solo dall'interno"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Stampa Selezione"_s, u"Stampa le righe della selezione"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);

    auto* sums = new QGridLayout;
    int column = 0;
    for (auto [label, box] : {std::pair{u"Totale Dare"_s, timpw}, {u"Totale Avere"_s, tivaw}, {u"Sbilancio"_s, totaw}}) {
        QLabel* l = Form::label(this, QString(), label);
        sums->addWidget(l, 0, column++);
        sums->addWidget(box, 0, column++);
        totals_ << l << box;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(sums);
    layout->addLayout(Form::buttonRow({Command4, Command5, Command2, Command1, Command7, Command3}));
    resize(1200, 600);

    connect(Command4, &QPushButton::clicked, this, &Pco05::gestione);
    connect(Command5, &QPushButton::clicked, this, &Pco05::caltot);
    connect(Command2, &QPushButton::clicked, this, &Pco05::elimina);
    connect(Command1, &QPushButton::clicked, this, &Pco05::stampa);
    connect(Command7, &QPushButton::clicked, this, &Pco05::stampaSelezione);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setWindowTitle(Accounting::Journal::caption(u"Prima Nota "_s, session.cod_utente, session.des_utente.str(), session.anno_contabile2));
    showTotals(false);
}

void Pco05::prepare(const OpenRequest& request)
{
    if (loaded_ || !session().dati()) return;
    loaded_ = true;
    selection_ = Accounting::Journal::Selection::fromValues(request.values);
    reload();
}

void Pco05::reload()
{
    const Accounting::Journal::RowsQuery q = Accounting::Journal::selectionRows(session().cod_utente, selection_);
    if (!attempt([&] { model_->setQuery(*session().dati(), q.sql, q.values, 200); })) return;
    vedo();
}

void Pco05::vedo()
{
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        model_->setHeaderData(i, Qt::Horizontal, QString::fromUtf16(kColumns[i].heading));
        if (kColumns[i].twips > 0) setListColumnWidth(flex1, i, kColumns[i].twips);
    }
}

void Pco05::showTotals(bool shown)
{
    for (QWidget* w : std::as_const(totals_)) w->setVisible(shown);
}

int Pco05::rowCount() const
{
    return fetchedRows(model_);
}

QVariant Pco05::cell(int row, const QString& field) const
{
    return cellOf(model_, row, field);
}

void Pco05::gestione()
{
    const QModelIndex current = flex1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const QDate date = dateFromVariant(cell(row, u"datare"_s));
    const qint32 number = qint32(cell(row, u"codpnota"_s).toLongLong());
    if (!date.isValid() || number == 0) {
        mostra_msg(Accounting::JournalText::selezionaMovimento);
        return;
    }
    Accounting::Journal::Opening opening;
    opening.num_pnota = number;
    opening.data_registrazione = date;
    OpenRequest r;
    r.values = opening.toValues();
    registry().open(u"pco06"_s, r);
}

void Pco05::caltot()
{
    if (model_->rowCount() > 0) {
        Accounting::Journal::Totals t;
        if (!attempt([&] { t = Accounting::Journal::selectionTotals(*session().dati(), session().cod_utente, selection_); })) return;
        timpw->setText(t.dare.format(u"#,###,###0.00"));
        tivaw->setText(t.avere.format(u"#,###,###0.00"));
        totaw->setText(t.sbilancio.format(u"###,##0.00"));
    }
    showTotals(true);
}

void Pco05::elimina()
{
    if (mostra_msg(Accounting::JournalText::eliminaSelezione, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    if (model_->rowCount() == 0) {
        mostra_msg(Accounting::JournalText::nienteDaEliminare, Msg::Information);
        return;
    }
    if (!attempt([&] { Accounting::Journal::deleteSelection(*session().dati(), session().cod_utente, selection_); })) return;
    close();
}

void Pco05::stampa()
{
    if (registry().has(u"prt09a"_s))
        registry().open(u"prt09a"_s);
    else
        mostra_msg(Accounting::JournalText::stampaNonDisponibile, Msg::Information);
}

void Pco05::stampaSelezione()
{
    // The print reads the selection listed here, handed explicitly.
    OpenRequest r;
    r.values = selection_.toValues();
    registry().open(u"prt09"_s, r);
}

bool Pco05::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gestione();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Pco05::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    if (!registry().closingAll()) registry().open(u"pco04"_s);
}
