#include "documents/fat06.h"

#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Resi;

namespace {

// The stored value as it stands: decimal comma, no pattern; nothing for none.
QString valore(const std::optional<Currency>& c)
{
    return c ? c->toPlainText().replace(u'.', u',') : QString();
}

} // namespace

Fat06::Fat06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat06"_s)
{
    setWindowTitle(u"Gestione Resi a Fornitore"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    auto* tg = new QGridLayout;
    int col = 0;
    for (auto [label, box] : {std::pair{u" Imponibile"_s, timpw}, std::pair{u" Iva"_s, tivaw},
                              std::pair{u" Totale"_s, totaw}}) {
        auto* l = Form::label(this, QString(), label);
        etichette.append(l);
        tg->addWidget(l, 0, col++);
        tg->addWidget(box, 0, col++);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    v->addLayout(tg);
    v->addLayout(Form::buttonRow({Command4, Command1, Command2, Command5, Command3}));
    resize(1100, 600);
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::doubleClicked, this, &Fat06::gestione);
    connect(Command4, &QPushButton::clicked, this, &Fat06::gestione);
    connect(Command1, &QPushButton::clicked, this, &Fat06::stampa);
    connect(Command2, &QPushButton::clicked, this, &Fat06::elenco);
    connect(Command5, &QPushButton::clicked, this, &Fat06::caltot);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Fat06::prepare(const OpenRequest& request)
{
    sel_ = SelezioneResi::from(request.values);
    sel_.codutente = session().cod_utente;
    vedo();
    for (QLineEdit* b : {timpw, tivaw, totaw}) {
        b->clear();
        b->hide();
    }
    for (QLabel* l : etichette) l->hide();
}

void Fat06::vedo()
{
    righe_.clear();
    if (sel_.anno != 0 && !attempt([&] { righe_ = elencoResi(*session().dati(), sel_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    model->clear();
    model->setHorizontalHeaderLabels({u"Data"_s, u"Numero"_s, u"Distributore"_s, u"Sede"_s, u"Imponibile"_s,
                                      u"Iva"_s, u"Totale"_s, u"Tipo"_s, u"anno"_s, u"codlis"_s, u"codtipdoc"_s});
    for (const RigaElencoReso& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {r.data.isValid() ? r.data.toString(u"dd/MM/yyyy"_s) : QString(),
                                 QString::number(r.numero), r.distributore, r.sede, valore(r.imponibile),
                                 valore(r.iva), valore(r.totale), r.tipo, QString::number(r.anno), r.codlis,
                                 r.serie})
            items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {1000, 800, 2000, 2500};
    for (int i = 0; i < 4; ++i) setListColumnWidth(flex1, i, widths[i]);
    flex1->setColumnHidden(10, true);
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 0));
}

std::optional<RigaElencoReso> Fat06::corrente()
{
    const int row = flex1->currentIndex().row();
    if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || righe_[row].anno == 0) {
        mostra_msg(kSelezionaReso, Msg::Ok);
        return std::nullopt;
    }
    return righe_[row];
}

void Fat06::gestione()
{
    const std::optional<RigaElencoReso> r = corrente();
    if (!r) return;
    // The row's own number, year, type and series: a return of another
    // series than the selection's opens as it is stored.
    OpenRequest req;
    req.documento = RifDocumento{r->tipo.trimmed(), r->serie.trimmed(), r->anno, r->numero, false};
    registry().open(u"fat07"_s, req);
}

void Fat06::stampa()
{
    const std::optional<RigaElencoReso> r = corrente();
    if (!r) return;
    apriStampaReso(*this, RifReso{sel_.codutente, r->anno, r->numero, r->serie.trimmed()});
}

void apriStampaReso(FormWindow& from, const RifReso& rif, bool poiFat05)
{
    // The return print takes the return's number, year and series.
    if (!from.registry().has(u"prt13"_s)) {
        from.notYetAvailable();
        return;
    }
    OpenRequest r;
    r.values = {{u"num_da"_s, rif.numero}, {u"num_a"_s, rif.numero}, {u"anno_documento"_s, rif.anno},
                {u"serie_num_reso"_s, rif.serie}, {u"apri_fat05"_s, poiFat05}};
    from.registry().open(u"prt13"_s, r);
}

void concludiStampaReso(FormWindow& from, const RifReso& rif, bool chiudiResi)
{
    WindowRegistry& windows = from.registry();
    from.close();
    if (chiudiResi)
        for (const QString& name : {u"fat06"_s, u"fat07"_s})
            if (FormWindow* w = windows.find(name)) w->close();
    apriStampaReso(from, rif, true);
    if (!windows.has(u"prt13"_s)) windows.open(u"fat05"_s);
}

void Fat06::caltot()
{
    if (!righe_.isEmpty()) {
        const TotaliResi t = totaliResi(righe_);
        timpw->setText(t.imponibile.format(u"#,###,###0.00"));
        tivaw->setText(t.iva.format(u"#,###,###0.00"));
        totaw->setText(t.totale.format(u"###,##0.00"));
    }
    for (QLineEdit* b : {timpw, tivaw, totaw}) b->show();
    for (QLabel* l : etichette) l->show();
}

void Fat06::elenco()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoResi(page, h, righe_, timpw->text(), tivaw->text(), totaw->text());
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void Fat06::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // Closing the list in any way brings the selection back, afresh.
    if (!registry().closingAll()) registry().open(u"fat05"_s);
}

bool Fat06::eventFilter(QObject* watched, QEvent* event)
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
