#include "purchasing/ord03.h"
#include "purchasing/prt15.h"

#include "core/currency.h"
#include "core/boxvalues.h"
#include "core/dates.h"
#include "print/boxedlist.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/orderlistprint.h"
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
using namespace Ordini;

namespace {

// A number box is read by the number it begins with; none reads as 0.
qint32 leading(const QString& text)
{
    return qint32(std::clamp<qint64>(typedNumber(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Ord03::Ord03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord03"_s)
{
    setWindowTitle(u"Gestione Ordini a Distributori"_s);
    form_ = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    ultimow = Form::shownBox(this, u"ultimow"_s);
    numer1w = Form::lineBox(this, u"numer1w"_s, 9);
    numer2w = Form::lineBox(this, u"numer2w"_s, 9);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    Option1 = Form::option(this, u"Option1"_s, u"In corso"_s);
    Option2 = Form::option(this, u"Option2"_s, u"Evasi"_s);
    Option4 = Form::option(this, u"Option4"_s, u"Tutti"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1, 3);
    Form::place(g, 1, 0, u"Anno"_s, Annow);
    Form::place(g, 1, 2, u"Ultimo Numero "_s, ultimow);
    g->addWidget(Form::rangeFrame(this, data1w, data2w, numer1w, numer2w), 2, 0, 1, 4);
    g->addWidget(Form::partyFrame(this, u"Selezione Fornitore"_s, codforw, desforw, indirw, capw, localiw), 3, 0, 1, 4);
    g->addWidget(Form::frame(this, u"Selezione"_s, {Option1, Option2, Option4}), 4, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 5, 0, 1, 4);

    form_->setEntryChain({data1w, data2w, numer1w, numer2w, codforw});
    form_->onEnter(codforw, [this] { anagr(); }, Command1);
    form_->onEnter(desforw, [this] { anagr(); }, Command1);
    for (QWidget* w : {codforw, desforw}) w->installEventFilter(this);
    connect(DBCombo1, &QComboBox::activated, this, &Ord03::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Ord03::gestione);
    connect(Command2, &QPushButton::clicked, this, &Ord03::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ord03::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    cod_tipo_doc_ = kTipoOrdine;
    // The working year, or this year when there is none; the counter is
    // still looked up with the working year, as it stands.
    anno_ = session().anno_contabile;
    Annow->setText(QString::number(anno_ != 0 ? anno_ : session().clock.today().year()));
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, desforw, indirw, capw, localiw, ultimow}) b->clear();
    codforw->setText(u"0"_s);
    Option1->setChecked(true);
    DBCombo1->clear();
    QList<TipoOfferto> types;
    if (!attempt([&] { types = tipiOfferti(*session().dati()); })) return;
    for (const TipoOfferto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
    DBCombo1->setCurrentIndex(DBCombo1->findData(cod_tipo_doc_));
    if (DBCombo1->currentIndex() >= 0) tipoScelto();
}

void Ord03::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    Form::paint(DBCombo1, QColor(128, 255, 128));
    cod_tipo_doc_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] {
            for (const TipoOfferto& t : tipiOfferti(*session().dati()))
                if (t.coddoc == cod_tipo_doc_ && !t.numeratore.isEmpty()) serie_ = t.numeratore;
            last = ultimoNumero(*session().dati(), session().cod_utente, serie_, anno_);
        }))
        return;
    if (last) ultimow->setText(QString::number(*last));
}

void Ord03::anagr()
{
    if (codforw->text().trimmed().isEmpty()) codforw->setText(u"0"_s);
    Distributore d;
    if (!attempt([&] { d = distributore(*session().dati(), leading(codforw->text())); }) || !d.trovato) return;
    desforw->setText(d.dscdistrib);
    indirw->setText(d.indirizzo);
    capw->setText(d.cap);
    localiw->setText(d.citta);
}

void Ord03::gestione()
{
    Selezione s;
    s.codutente = session().cod_utente;
    for (auto [box, into] : {std::pair{data1w, &s.data_dal}, std::pair{data2w, &s.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = parseItalianDate(box->text().trimmed());
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            box->setFocus();
            return;
        }
        *into = *d;
    }
    s.anno = qint16(leading(Annow->text()));
    s.numero_dal = leading(numer1w->text());
    s.numero_al = leading(numer2w->text());
    s.cod_distributore = leading(codforw->text());
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, s.anno, 0, false};
    r.values = {{u"data_dal"_s, s.data_dal}, {u"data_al"_s, s.data_al}, {u"numero_dal"_s, s.numero_dal},
                {u"numero_al"_s, s.numero_al}, {u"cod_distributore"_s, s.cod_distributore},
                {u"modo_elenco"_s, Option1->isChecked() ? u" "_s : Option2->isChecked() ? u"E"_s : u"T"_s}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ord05"_s, r);
}

void Ord03::nuovo()
{
    const qint16 anno = qint16(leading(Annow->text()));
    if (anno == 0) {
        mostra_msg(kAnnoZero, Msg::Ok);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, anno, 0, true};
    r.values.insert(u"apri_nuovo"_s, true);
    // A new order starts without the sales analysis of the last one.
    session().flag_analisi = u" "_s;
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ord02"_s, r);
}

bool sceltaDistributore(FormWindow* window, QObject* watched, QEvent* event, const BoxDistributore& box)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (!((watched == box.codforw && (key == Qt::Key_F3 || dbl)) || (watched == box.desforw && key == Qt::Key_F3)))
        return false;
    OpenRequest r;
    r.handBack = HandBack(window, [box](const Choice& c) {
        box.codforw->setText(QString::number(c.value(u"coddistrib"_s).toLongLong()));
        box.desforw->setText(c.text(u"dscdistrib"_s));
        box.indirw->setText(c.text(u"indirizzo"_s));
        box.capw->setText(c.text(u"cap"_s));
        box.localiw->setText(c.text(u"citta"_s));
    });
    r.values.insert(u"cod_distributore"_s, watched == box.codforw ? leading(box.codforw->text()) : 0);
    window->registry().open(u"for04"_s, r);
    return true;
}

bool Ord03::eventFilter(QObject* watched, QEvent* event)
{
    if (sceltaDistributore(this, watched, event, {codforw, desforw, indirw, capw, localiw})) return true;
    return FormWindow::eventFilter(watched, event);
}

// --- List ---------------------------------------------------------------------------------

Ord05::Ord05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord05"_s)
{
    setWindowTitle(u"Gestione Ordini a Distributori"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Label1 = Form::label(this, u"Label1"_s, u" Imponibile"_s);
    Label2 = Form::label(this, u"Label2"_s, u" Iva"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Totale"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    auto* totals = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) totals->addWidget(w);
    v->addLayout(totals);
    v->addLayout(Form::buttonRow({Command4, Command1, Command2, Command5, Command3}));
    resize(1200, 600);
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::doubleClicked, this, [this] { apri(kSelezionaOrdine); });
    connect(Command4, &QPushButton::clicked, this, [this] { apri(kSelezionaFattura); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        const int row = flex1->currentIndex().row();
        if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || sel_.anno == 0) {
            mostra_msg(kSelezionaOrdine, Msg::Ok);
            return;
        }
        apriStampaOrdine(this->registry(), righe_[row].numero, sel_.anno);
    });
    connect(Command2, &QPushButton::clicked, this, [this] { stampa(); });
    connect(Command5, &QPushButton::clicked, this, &Ord05::calcolaTotali);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Ord05::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    tipo_ = request.documento;
    sel_ = Selezione{};
    sel_.codutente = session().cod_utente;
    sel_.anno = request.documento.anno_documento;
    sel_.data_dal = v.value(u"data_dal"_s).toDate();
    sel_.data_al = v.value(u"data_al"_s).toDate();
    sel_.numero_dal = v.value(u"numero_dal"_s).toInt();
    sel_.numero_al = v.value(u"numero_al"_s).toInt();
    sel_.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    const QString modo = v.value(u"modo_elenco"_s, u" "_s).toString();
    sel_.stato = modo == u"E"_s ? Stato::Evasi : modo == u"T"_s ? Stato::Tutti : Stato::InCorso;
    carica();
}

void Ord05::reload()
{
    const int row = flex1->currentIndex().row();
    carica();
    if (row >= 0 && row < righe_.size()) flex1->setCurrentIndex(flex1->model()->index(row, 0));
}

void Ord05::carica()
{
    if (!attempt([&] { righe_ = elenco(*session().dati(), sel_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    model->clear();
    model->setHorizontalHeaderLabels({u"Data"_s, u"Numero"_s, u"distrib"_s, u"DataBo"_s, u"NumBol"_s, u"DataFa"_s,
                                      u"NumFa"_s, u"Imponibile"_s, u"Totale"_s, u"Sta"_s, u"Evaso"_s, u"tipodoc"_s,
                                      u"anno"_s, u"selezione"_s});
    const auto money = [](const std::optional<Currency>& c) { return c ? c->format(u"#,###,##0.00") : QString(); };
    for (const RigaElenco& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {listDate(r.data), QString::number(r.numero), r.distrib, listDate(r.databo), r.numbol,
                                 listDate(r.datafa), r.numfa ? QString::number(r.numfa) : QString(), money(r.imponibile),
                                 money(r.totale), r.sta, r.evaso, r.tipodoc, QString::number(r.anno), r.selezione})
            items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {1000, 800, 2300, 1000, 900, 1000, 900, 1000, 1000, 400};
    for (int i = 0; i < 10; ++i) setListColumnWidth(flex1, i, widths[i]);
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 0));
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) w->hide();
}

void Ord05::stampa()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampa(page);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void Ord05::stampa(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoOrdini(page, h, righe_, {timpw->text(), tivaw->text(), totaw->text()});
}

void Ord05::calcolaTotali()
{
    if (!righe_.isEmpty()) {
        const TotaliElenco t = totaliElenco(righe_);
        timpw->setText(t.imponibile.format(u"#,###,###0.00"));
        tivaw->setText(t.iva.format(u"#,###,###0.00"));
        totaw->setText(t.totale.format(u"###,##0.00"));
    }
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) w->show();
}

void Ord05::apri(const QString& message)
{
    const int row = flex1->currentIndex().row();
    if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || sel_.anno == 0) {
        mostra_msg(message, Msg::Ok);
        return;
    }
    OpenRequest req;
    req.documento = RifDocumento{tipo_.cod_tipo_doc, tipo_.serie_num_doc, sel_.anno, righe_[row].numero, false};
    registry().open(u"ord02"_s, req);
}

void Ord05::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // Closing the list in any way brings the selection back, afresh.
    if (!registry().closingAll()) registry().open(u"ord03"_s);
}

bool Ord05::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apri(kSelezionaOrdine);
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
