#include "reports/fil03.h"

#include "db/listquery.h"
#include "db/query.h"
#include "print/page.h"
#include "print/printers.h"
#include "reports/movementgrid.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Reports::ElencoFatture;

Fil03::Fil03(Session& session, WindowRegistry& registry)
    : FormWindow(session, registry, u"fil03"_s), model_(new ListModel(this))
{
    setWindowTitle(kCaption);
    valoriGriglia(model_, colonne());
    flex1 = makeListGrid(this, u"flex1"_s, 250, model_, this);
    connect(flex1, &QTableView::doubleClicked, this, [this] { apri(); });
    connect(model_, &ListModel::failed, this, [this](const QString& message) { mostra_msg(message, Msg::Critical, u"Error!"_s); });
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Label2 = Form::label(this, u"Label2"_s, u" Imponibile"_s);
    Label1 = Form::label(this, u"Label1"_s, u" Iva"_s);
    Label3 = Form::label(this, u"Label3"_s, u" Totale"_s);

    auto* sums = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{Label2, timpw, Label1, tivaw, Label3, totaw}) sums->addWidget(w);
    sums->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flex1, 1);
    layout->addLayout(sums);
    layout->addLayout(Form::buttonRow({Command5, Command2, Command4, Command3}));
    resize(twipsToPixels(15000), twipsToPixels(8000));

    connect(Command5, &QPushButton::clicked, this, &Fil03::caltot);
    connect(Command2, &QPushButton::clicked, this, qOverload<>(&Fil03::stampa));
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
    mostraTotali(false);
}

void Fil03::mostraTotali(bool shown)
{
    for (QWidget* w : QList<QWidget*>{Label2, timpw, Label1, tivaw, Label3, totaw}) w->setVisible(shown);
}

void Fil03::prepare(const OpenRequest& request)
{
    data_dal_ = Reports::Movimenti::limite(request.values.value(u"data_dal"_s));
    data_al_ = Reports::Movimenti::limite(request.values.value(u"data_al"_s));
    // A new search: its rows, and no totals of the rows before.
    for (QLineEdit* b : {timpw, tivaw, totaw}) b->clear();
    mostraTotali(false);
    if (Database* db = session().dati())
        attempt([&] { model_->setQuery(*db, query(), {{u"p"_s, session().postazione}}, 500); });
    vedo();
}

void Fil03::vedo()
{
    colonneGriglia(model_, flex1, colonne());
    for (int i = 0; i < model_->columnCount(); ++i) flex1->setColumnHidden(i, i >= kColonneVisibili);
}

void Fil03::caltot()
{
    Totali t;
    if (!session().dati()) return;
    if (!attempt([&] { t = totali(*session().dati(), session().postazione); })) return;
    if (t.righe > 0) {
        const BoxTotali b = testiTotali(t);
        timpw->setText(b.timpw);
        tivaw->setText(b.tivaw);
        totaw->setText(b.totaw);
    }
    mostraTotali(true);
}

void Fil03::stampa()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampa(page);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void Fil03::stampa(Page& page)
{
    QList<RigaStampa> rows;
    if (session().dati() && !attempt([&] { rows = righeStampa(*session().dati(), session().postazione); })) return;
    const ListHeading h{session().clock.today(), session().des_utente.str(), data_dal_, data_al_};
    Reports::ElencoFatture::stampa(page, h, rows, {timpw->text(), tivaw->text(), totaw->text()});
}

void Fil03::apri()
{
    if (!session().dati()) return;
    const QVariantMap riga = rigaCorrente(model_, flex1, colonne()).value_or(QVariantMap());
    Reports::Movimenti::Apertura a;
    if (!attempt([&] { a = apertura(*session().dati(), session().cod_utente, riga); })) return;
    if (a.refusal) {
        showRefusal(*a.refusal);
        return;
    }
    apriDocumento(*this, a);
}

int Fil03::rowCount() const
{
    return model_->rowCount();
}

QVariant Fil03::cell(int row, const QString& alias) const
{
    return cellOf(model_, row, alias);
}

QString Fil03::heading(int column) const
{
    return model_->headerData(column, Qt::Horizontal).toString();
}

bool Fil03::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apri();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Fil03::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    mostraRicerca(*this, kRicercaDocumenti);
}
