#include "purchasing/inv03.h"

#include "core/dates.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/inventorylist.h"
#include "purchasing/prt14.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Inventari;

namespace {

qint32 intero(const QString& text)
{
    return qint32(std::clamp<qint64>(valoreIntero(text), std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

// Amounts in the Italian form with their two decimals ("40,60", not "40,6").
QString semplice(const std::optional<Currency>& c)
{
    return c ? c->format(u"###,##0.00") : QString();
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Inv03::Inv03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"inv03"_s)
{
    setWindowTitle(u"Gestione Inventari"_s);
    form_ = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo1->setFont(QFont(u"Courier New"_s));
    ultimow = Form::shownBox(this, u"ultimow"_s);
    ultimow->setMaxLength(5);
    ultimow->setAlignment(Qt::AlignCenter);
    Annow = Form::lineBox(this, u"Annow"_s, 10);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 10);
    numer2w = Form::lineBox(this, u"numer2w"_s, 10);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1, 3);
    Form::place(g, 1, 0, u"Ultimo Numero "_s, ultimow);
    auto* frame = Form::rangeFrame(this, data1w, data2w, numer1w, numer2w);
    frame->setTitle(u"Selezione Numeri e Date"_s);
    g->addWidget(frame, 2, 0, 1, 4);
    Form::place(g, 3, 0, u"Anno"_s, Annow);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 4, 0, 1, 4);
    setTabOrder(data1w, data2w);
    setTabOrder(data2w, numer1w);
    setTabOrder(numer1w, numer2w);

    form_->setEntryChain({data1w, data2w, numer1w, numer2w});
    connect(DBCombo1, &QComboBox::activated, this, &Inv03::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Inv03::gestione);
    connect(Command2, &QPushButton::clicked, this, &Inv03::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Inv03::prepare(const OpenRequest& request)
{
    cod_tipo_doc_ = kTipoInventario;
    serie_.clear();
    // The list hands its year back; otherwise the working year, or this year.
    anno_ = request.documento.anno_documento != 0 ? request.documento.anno_documento : session().anno_contabile;
    Annow->setText(QString::number(anno_ != 0 ? anno_ : session().clock.today().year()));
    anno_ = qint16(intero(Annow->text()));
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, ultimow}) b->clear();
    DBCombo1->clear();
    if (!attempt([&] { tipi_ = tipiDocumento(*session().dati()); })) return;
    for (const TipoDocumento& t : tipi_) DBCombo1->addItem(t.dscdoc, t.coddoc);
    const int at = DBCombo1->findData(cod_tipo_doc_);
    if (at < 0) {
        DBCombo1->setCurrentIndex(-1);
        mostra_msg(kMancaTipo, Msg::Ok);
        return;
    }
    DBCombo1->setCurrentIndex(at);
    serie_ = tipi_.at(at).numeratore;
    std::optional<qint32> last;
    if (attempt([&] { last = ultimoNumero(*session().dati(), session().cod_utente, serie_, anno_); }) && last)
        ultimow->setText(QString::number(*last));
}

void Inv03::tipoScelto()
{
    const int at = DBCombo1->currentIndex();
    if (at < 0 || at >= tipi_.size()) return;
    Form::paint(DBCombo1, QColor(128, 255, 128));
    cod_tipo_doc_ = tipi_.at(at).coddoc;
    if (!tipi_.at(at).numeratore.isEmpty()) serie_ = tipi_.at(at).numeratore;
    std::optional<qint32> last;
    if (!attempt([&] { last = ultimoNumero(*session().dati(), session().cod_utente, serie_, anno_); })) return;
    // A series without counter row shows no number rather than another series' one.
    ultimow->setText(last ? QString::number(*last) : QString());
}

void Inv03::gestione()
{
    QDate bounds[2];
    QLineEdit* boxes[2] = {data1w, data2w};
    for (int i = 0; i < 2; ++i) {
        if (boxes[i]->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = parseItalianDate(boxes[i]->text().trimmed());
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            boxes[i]->setFocus();
            return;
        }
        bounds[i] = *d;
    }
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, qint16(intero(Annow->text())), 0, false};
    r.values = {{u"data_dal"_s, bounds[0]}, {u"data_al"_s, bounds[1]}, {u"numero_dal"_s, intero(numer1w->text())},
                {u"numero_al"_s, intero(numer2w->text())}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"inv01"_s, r);
}

void Inv03::nuovo()
{
    const qint16 anno = qint16(intero(Annow->text()));
    if (anno == 0) {
        mostra_msg(kAnnoContabileZero, Msg::Ok);
        return;
    }
    EsitoNuovo n;
    if (!attempt([&] { n = nuovoNumero(*session().dati(), session().cod_utente, serie_, anno); })) return;
    if (n.refusal) {
        mostra_msg(n.refusal->message, n.refusal->style);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, anno, n.numero, true};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"inv02"_s, r);
}

// --- List ---------------------------------------------------------------------------------

Inv01::Inv01(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"inv01"_s)
{
    setWindowTitle(u"Gestione Inventari"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Label1 = Form::label(this, u"Label1"_s, u" Imponibile"_s);
    Label2 = Form::label(this, u"Label2"_s, u" Iva"_s);
    Label3 = Form::label(this, u"Label3"_s, u" Totale"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    auto* totals = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) totals->addWidget(w);
    v->addLayout(totals);
    v->addLayout(Form::buttonRow({Command5, Command4, Command1, Command2, Command3}));
    resize(900, 600);
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::doubleClicked, this, [this] { apri(Apertura::DoppioClic); });
    connect(Command4, &QPushButton::clicked, this, [this] { apri(Apertura::Gestione); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        const int row = flex1->currentIndex().row();
        if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || sel_.anno == 0) {
            mostra_msg(kSelezionaInventario, Msg::Ok);
            return;
        }
        apriStampaInventario(this->registry(), righe_[row].numero, righe_[row].data, sel_.anno);
    });
    connect(Command2, &QPushButton::clicked, this, [this] { stampa(); });
    connect(Command5, &QPushButton::clicked, this, &Inv01::caltot);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Inv01::prepare(const OpenRequest& request)
{
    // The editor going back to a list already loaded brings it forward as it was.
    if (request.values.value(u"ritorno"_s).toBool() && caricato_) return;
    caricato_ = true;
    const QVariantMap& v = request.values;
    sel_ = Selezione{};
    sel_.codutente = session().cod_utente;
    sel_.anno = request.documento.anno_documento;
    sel_.tipodoc = request.documento.cod_tipo_doc;
    sel_.data_dal = v.value(u"data_dal"_s).toDate();
    sel_.data_al = v.value(u"data_al"_s).toDate();
    sel_.numero_dal = v.value(u"numero_dal"_s).toInt();
    sel_.numero_al = v.value(u"numero_al"_s).toInt();
    serie_ = request.documento.serie_num_doc;
    carica();
}

void Inv01::reload()
{
    const int row = flex1->currentIndex().row();
    carica();
    if (row >= 0 && row < righe_.size()) flex1->setCurrentIndex(flex1->model()->index(row, 0));
}

void Inv01::carica()
{
    if (sel_.codutente == 0 || !attempt([&] { righe_ = elenco(*session().dati(), sel_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    model->clear();
    model->setHorizontalHeaderLabels(
        {QString(), u"Data"_s, u"Numero"_s, u"Imponibile"_s, u"Iva"_s, u"Totale"_s, u"Tipo"_s, u"anno"_s, u"Stato"_s});
    for (const RigaElenco& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {QString(), listDate(r.data), QString::number(r.numero), semplice(r.imponibile),
                                 semplice(r.iva), semplice(r.totale), r.tipo, QString::number(r.anno), r.stato})
            items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {250, 1200, 800, 1300, 1300, 1300};
    for (int i = 0; i < 6; ++i) setListColumnWidth(flex1, i, widths[i]);
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 1));
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) w->hide();
}

void Inv01::caltot()
{
    if (!righe_.isEmpty()) {
        const TotaliElenco t = totaliElenco(righe_);
        timpw->setText(t.imponibile.format(u"#,###,###0.00"));
        tivaw->setText(t.iva.format(u"#,###,###0.00"));
        totaw->setText(t.totale.format(u"###,##0.00"));
    }
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) w->show();
}

void Inv01::stampa()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampa(page);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void Inv01::stampa(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoInventari(page, h, righe_, {timpw->text(), tivaw->text(), totaw->text()});
}

void Inv01::apri(Apertura modo)
{
    const int row = flex1->currentIndex().row();
    if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || sel_.anno == 0) {
        mostra_msg(kSelezionaInventario, Msg::Ok);
        return;
    }
    // Enter keeps the selection's type; the others take the row's.
    const QString tipo = modo == Apertura::Invio ? sel_.tipodoc : righe_[row].tipo;
    OpenRequest req;
    req.documento = RifDocumento{tipo, serie_, sel_.anno, righe_[row].numero, false};
    registry().open(u"inv02"_s, req);
}

void Inv01::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    if (registry().closingAll()) return;
    OpenRequest r;
    r.documento.anno_documento = sel_.anno;
    registry().open(u"inv03"_s, r);
}

bool Inv01::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apri(Apertura::Invio);
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
