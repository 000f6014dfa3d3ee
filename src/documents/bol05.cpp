#include "documents/bol05.h"

#include "agents/commissions.h"
#include "core/boxvalues.h"
#include "core/fixedtext.h"
#include "documents/ddt.h"
#include "documents/invoiceprint.h"
#include "print/page.h"
#include "print/printers.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Ddt;

namespace {

qint32 leading(const QString& text)
{
    // A number box is read by its leading digits; none reads as 0.
    QString digits;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit()) break;
        digits += c;
    }
    return digits.left(9).toInt();
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Bol05::Bol05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"bol05"_s)
{
    setWindowTitle(u"Gestione DDT"_s);
    form_ = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    DBCombo1->setFont(QFont(u"Courier New"_s));
    ultimow = Form::shownBox(this, u"ultimow"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 9);
    numer2w = Form::lineBox(this, u"numer2w"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    Option3 = Form::option(this, u"Option3"_s, u"Da fatturare"_s);
    Option4 = Form::option(this, u"Option4"_s, u"Fatturate"_s);
    Option5 = Form::option(this, u"Option5"_s, u"Tutte"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1, 3);
    Form::place(g, 1, 0, u"Ultimo Numero "_s, ultimow);
    g->addWidget(Form::rangeFrame(this, data1w, data2w, numer1w, numer2w, Annow), 2, 0, 1, 4);
    g->addWidget(Form::partyFrame(this, u"Selezione Cliente"_s, codcliw, descliw, indirw, capw, localiw), 3, 0, 1, 4);
    g->addWidget(Form::frame(this, u"Selezione Trasportatore"_s, {codtraw, destraw}), 4, 0, 1, 4);
    g->addWidget(Form::frame(this, u"Selezione"_s, {Option3, Option4, Option5}), 5, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 6, 0, 1, 4);

    form_->setEntryChain({data1w, data2w, numer1w, numer2w, codcliw});
    form_->onEnter(codcliw, [this] {
        std::optional<QVariantMap> c;
        if (!attempt([&, this] { c = clienteSelezione(*this->session().dati(), leading(codcliw->text())); }) || !c) return;
        descliw->setText(c->value(u"dsccliente"_s).toString());
        indirw->setText(c->value(u"indirizzo"_s).toString());
        capw->setText(c->value(u"cap"_s).toString());
        localiw->setText(c->value(u"citta"_s).toString());
    }, descliw);
    form_->onEnter(codtraw, [] {}, Option3);
    for (QWidget* w : {codcliw, descliw, codtraw}) w->installEventFilter(this);
    connect(DBCombo1, &QComboBox::activated, this, &Bol05::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Bol05::gestione);
    connect(Command2, &QPushButton::clicked, this, &Bol05::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Bol05::prepare(const OpenRequest& request)
{
    cod_tipo_doc_ = request.documento.cod_tipo_doc.trimmed();
    if (cod_tipo_doc_.isEmpty()) cod_tipo_doc_ = u"DDTVEN"_s;
    serie_ = request.documento.serie_num_doc;
    qint16 anno = request.documento.anno_documento;
    if (anno == 0) anno = session().anno_contabile;
    if (anno == 0) anno = qint16(session().clock.today().year());
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, descliw, indirw, capw, localiw, codtraw, destraw, ultimow})
        b->clear();
    codcliw->setText(u"0"_s);
    Annow->setText(QString::number(anno));
    Option3->setChecked(true);
    DBCombo1->clear();
    QList<TipoOfferto> types;
    if (!attempt([&] { types = tipiOfferti(*session().dati()); })) return;
    for (const TipoOfferto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
    const int at = DBCombo1->findData(cod_tipo_doc_);
    // A type not offered: the first offered one, so a series always stands.
    DBCombo1->setCurrentIndex(at >= 0 ? at : (DBCombo1->count() > 0 ? 0 : -1));
    tipoScelto();
}

void Bol05::tipoScelto()
{
    const int i = DBCombo1->currentIndex();
    if (i < 0) return;
    Form::paint(DBCombo1, QColor(128, 255, 128));
    cod_tipo_doc_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] {
            const TipoBolla t = leggiTipo(*session().dati(), cod_tipo_doc_);
            if (!t.numeratore.isEmpty()) serie_ = t.numeratore;
            last = ultimoNumero(*session().dati(), session().cod_utente, serie_, qint16(leading(Annow->text())));
        }))
        return;
    if (last) ultimow->setText(QString::number(*last));
}

void Bol05::gestione()
{
    Selezione s;
    s.codutente = session().cod_utente;
    s.serie = serie_;
    for (auto [box, into] : {std::pair{data1w, &s.data_dal}, std::pair{data2w, &s.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = leggiData(box->text());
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
    if (codcliw->text().trimmed().isEmpty()) codcliw->setText(u"0"_s);
    s.cod_cliente = leading(codcliw->text());
    s.des_cliente = descliw->text();
    s.cod_trasp_sel = leading(codtraw->text());
    s.modo_elenco = Option3->isChecked() ? u"B"_s : Option4->isChecked() ? u"F"_s : u" "_s;
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, s.anno, 0, false};
    r.values = {{u"data_dal"_s, s.data_dal}, {u"data_al"_s, s.data_al}, {u"numero_dal"_s, s.numero_dal},
                {u"numero_al"_s, s.numero_al}, {u"cod_cliente"_s, s.cod_cliente}, {u"des_cliente"_s, s.des_cliente},
                {u"cod_trasp_sel"_s, s.cod_trasp_sel}, {u"modo_elenco"_s, s.modo_elenco}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"bol10"_s, r);
}

void Bol05::nuovo()
{
    const qint32 numero = leading(ultimow->text()) + 1;
    const qint16 anno = qint16(leading(Annow->text()));
    if (anno == 0) {
        mostra_msg(kAnnoNonZero, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, anno, numero, true};
    r.values.insert(u"da_bol05"_s, true);
    WindowRegistry& windows = registry();
    close();
    windows.open(u"bol04"_s, r);
}

bool Bol05::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    const auto customer = [this](const Choice& c) {
        codcliw->setText(QString::number(c.value(u"codcliente"_s).toInt()));
        descliw->setText(c.text(u"dsccliente"_s));
        indirw->setText(c.text(u"indirizzo"_s));
        capw->setText(c.text(u"cap"_s));
        localiw->setText(c.text(u"citta"_s));
    };
    if ((watched == codcliw && (key == Qt::Key_F3 || dbl)) || (watched == descliw && key == Qt::Key_F3)) {
        OpenRequest r;
        r.handBack = HandBack(this, customer);
        if (watched == codcliw) r.values.insert(u"cod_cliente"_s, leading(codcliw->text()));
        else r.values.insert(u"des_cliente"_s, descliw->text());
        registry().open(u"cli04"_s, r);
        return true;
    }
    if (watched == codtraw && (key == Qt::Key_F3 || dbl)) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            codtraw->setText(QString::number(c.value(u"codtra"_s).toInt()));
            destraw->setText(c.text(u"dsctraspo"_s));
        });
        r.values.insert(u"cod_trasp_sel"_s, leading(codtraw->text()));
        registry().open(u"tra04"_s, r);
        return true;
    }
    if (watched == codtraw && key == Qt::Key_F4) {
        // The agents' windows; nothing comes back to this box.
        QString agentWindow;
        if (attempt([&] { agentWindow = Agenti::finestraAgente(*session().dati(), leadingWhole(codtraw->text())); }))
            registry().open(agentWindow);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// --- List ---------------------------------------------------------------------------------

Bol10::Bol10(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"bol10"_s)
{
    setWindowTitle(u"Gestione DDT"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    totaw = Form::totalBox(this, u"totaw"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    Label1 = Form::label(this, u"Label1"_s, u"Nr. Bolle"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Tot.importo"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Stampa"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    auto* totals = new QGridLayout;
    totals->addWidget(Label1, 0, 0);
    totals->addWidget(totaw, 0, 1);
    totals->addWidget(Label2, 0, 2);
    totals->addWidget(timpw, 0, 3);
    v->addLayout(totals);
    v->addLayout(Form::buttonRow({Command5, Command2, Command1, Command4, Command3}));
    resize(1100, 600);
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::doubleClicked, this, [this] { apri(kSelezionaDocumentoG, false); });
    connect(Command4, &QPushButton::clicked, this, [this] { apri(kSelezionaDocumento, true); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        const int row = flex1->currentIndex().row();
        if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || sel_.anno == 0) {
            mostra_msg(kSelezionaDocumento, Msg::Ok);
            return;
        }
        // The note of the row, in its own series and year.
        const RigaElenco& r = righe_[row];
        apriStampaDdt(this->registry(), r.codtipdoc, r.anno, r.numero);
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        const TotaliElenco t = totaliElenco(righe_);
        if (!righe_.isEmpty()) {
            timpw->setText(t.importo.format(u"#,###,##0.00"));
            totaw->setText(Currency::fromWhole(t.bolle).format(u"###,##0"));
        }
        for (QWidget* w : {static_cast<QWidget*>(timpw), static_cast<QWidget*>(totaw), static_cast<QWidget*>(Label1),
                           static_cast<QWidget*>(Label2)})
            w->show();
    });
    connect(Command2, &QPushButton::clicked, this, &Bol10::stampaElenco);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Bol10::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    sel_ = Selezione{};
    sel_.codutente = session().cod_utente;
    sel_.serie = request.documento.serie_num_doc;
    sel_.anno = request.documento.anno_documento;
    sel_.data_dal = v.value(u"data_dal"_s).toDate();
    sel_.data_al = v.value(u"data_al"_s).toDate();
    sel_.numero_dal = v.value(u"numero_dal"_s).toInt();
    sel_.numero_al = v.value(u"numero_al"_s).toInt();
    sel_.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    sel_.des_cliente = v.value(u"des_cliente"_s).toString();
    sel_.cod_trasp_sel = v.value(u"cod_trasp_sel"_s).toInt();
    sel_.modo_elenco = v.value(u"modo_elenco"_s, u"B"_s).toString();
    setProperty("cod_tipo_doc", request.documento.cod_tipo_doc);
    carica();
}

void Bol10::reload()
{
    carica();
}

void Bol10::carica()
{
    if (!attempt([&] { righe_ = elenco(*session().dati(), sel_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    model->clear();
    model->setHorizontalHeaderLabels({u"Data"_s, u"numero"_s, u"Cliente"_s, u"Sede"_s, u"totale"_s, u"Stato"_s,
                                      u"Tipo"_s, u"anno"_s, u"codlis"_s, u"codtipdoc"_s, u"colli"_s});
    for (const RigaElenco& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {listDate(r.data), QString::number(r.numero), r.cliente, r.sede,
                                 r.totale ? r.totale->format(u"#,###,##0.00") : QString(), r.stato, r.tipo,
                                 QString::number(r.anno), r.codlis, r.codtipdoc, QString::number(r.colli)})
            items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {1000, 800, 2200, 2500, 1500, 500, 1500};
    for (int i = 0; i < 7; ++i) setListColumnWidth(flex1, i, widths[i]);
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 0));
    totaw->clear();
    timpw->clear();
    for (QWidget* w : {static_cast<QWidget*>(timpw), static_cast<QWidget*>(totaw), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label2)})
        w->hide();
}

void Bol10::apri(const QString& message, bool conSerie)
{
    const int row = flex1->currentIndex().row();
    if (row < 0 || row >= righe_.size() || righe_[row].numero == 0 || righe_[row].anno == 0) {
        mostra_msg(message, Msg::Ok);
        return;
    }
    const RigaElenco& r = righe_[row];
    OpenRequest req;
    req.documento = RifDocumento{r.tipo.trimmed(), conSerie ? r.codtipdoc : sel_.serie, r.anno, r.numero, false};
    registry().open(u"bol04"_s, req);
}

void Bol10::stampaElenco()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoBolle(page, h, righe_, timpw->text(), totaw->text());
    const PrintReport report = page.endDoc();
    if (!report.ok) mostra_msg(report.error, Msg::Critical);
}

void Bol10::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    // Closing the list in any way brings the selection back, afresh.
    if (!registry().closingAll()) {
        OpenRequest r;
        r.documento = RifDocumento{property("cod_tipo_doc").toString(), sel_.serie, sel_.anno, 0, false};
        registry().open(u"bol05"_s, r);
    }
}

bool Bol10::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apri(kSelezionaDocumentoG, false);
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
