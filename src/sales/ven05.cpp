#include "sales/ven05.h"

#include "core/boxvalues.h"
#include "core/currency.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "documents/ddtlist.h"
#include "print/page.h"
#include "sales/orderprints.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/partyboxes.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace OrdiniClienti;

namespace {

const QString kDataErrata = u"La data inserita non è corretta !!!"_s;
const QString kOrdini = u"ORDCLI"_s;

} // namespace

namespace OrdiniClienti {

QVariantMap valoriSelezione(const Selezione& s)
{
    return {{u"modo_elenco"_s, s.modo_elenco}, {u"data_dal"_s, s.data_dal},     {u"data_al"_s, s.data_al},
            {u"numero_dal"_s, s.numero_dal},   {u"numero_al"_s, s.numero_al},   {u"cod_cliente"_s, s.cod_cliente},
            {u"des_cliente"_s, s.des_cliente}};
}

Selezione selezioneDa(const QVariantMap& v, qint16 codutente, qint16 anno)
{
    Selezione s;
    s.codutente = codutente;
    s.anno = anno;
    s.modo_elenco = v.value(u"modo_elenco"_s, u"L"_s).toString();
    s.data_dal = v.value(u"data_dal"_s).toDate();
    s.data_al = v.value(u"data_al"_s).toDate();
    s.numero_dal = v.value(u"numero_dal"_s).toInt();
    s.numero_al = v.value(u"numero_al"_s).toInt();
    s.cod_cliente = v.value(u"cod_cliente"_s).toInt();
    s.des_cliente = v.value(u"des_cliente"_s).toString();
    return s;
}

} // namespace OrdiniClienti

// --- Selection ----------------------------------------------------------------------------

Ven05::Ven05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven05"_s)
{
    form_ = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 10);
    numer2w = Form::lineBox(this, u"numer2w"_s, 10);
    Annow = Form::lineBox(this, u"Annow"_s, 5);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    codcliw->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    ape = Form::option(this, u"ape"_s, u"Non evasi"_s);
    bol = Form::option(this, u"bol"_s, u"Bollettati"_s);
    fat = Form::option(this, u"fat"_s, u"Fatturati"_s);
    tut = Form::option(this, u"tut"_s, u"Tutti"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1, 3);
    QGroupBox* Frame1 = Form::rangeFrame(this, data1w, data2w, numer1w, numer2w, Annow);
    Frame1->setObjectName(u"Frame1"_s);
    g->addWidget(Frame1, 1, 0, 1, 4);
    QGroupBox* Frame2 = Form::partyFrame(this, u"Selezione Cliente"_s, codcliw, descliw, indirw, capw, localiw);
    Frame2->setObjectName(u"Frame2"_s);
    g->addWidget(Frame2, 2, 0, 1, 4);
    QGroupBox* Frame3 = Form::frame(this, u"Selezione"_s, {ape, bol, fat, tut});
    Frame3->setObjectName(u"Frame3"_s);
    g->addWidget(Frame3, 3, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 4, 0, 1, 4);

    form_->setEntryChain({data1w, data2w, numer1w, numer2w, codcliw});
    form_->onEnter(codcliw, [this] {
        const qint32 code = qint32(leadingWhole(codcliw->text()));
        std::optional<QVariantMap> c;
        if (!attempt([&, this] { c = Ddt::clienteSelezione(*this->session().dati(), code); }) || !c) return;
        c->insert(u"codcliente"_s, code);
        partyBoxes().show(*c);
    }, descliw);
    for (QWidget* w : {codcliw, descliw}) w->installEventFilter(this);
    connect(DBCombo1, &QComboBox::activated, this, &Ven05::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Ven05::gestione);
    connect(Command2, &QPushButton::clicked, this, &Ven05::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ven05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    // Every opening starts afresh from the working year.
    cod_tipo_doc_ = kOrdini;
    qint16 year = session().anno_contabile;
    if (year == 0) year = qint16(session().clock.today().year());
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, descliw, indirw, capw, localiw}) b->clear();
    codcliw->setText(u"0"_s);
    Annow->setText(QString::number(year));
    ape->setChecked(true);
    DBCombo1->clear();
    QList<Ddt::TipoOfferto> types;
    if (attempt([&] { types = Ddt::tipiOfferti(*session().dati()); })) {
        for (const Ddt::TipoOfferto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
    }
    const int at = DBCombo1->findData(cod_tipo_doc_);
    DBCombo1->setCurrentIndex(at);
    if (at >= 0 && !types[at].numeratore.trimmed().isEmpty()) serie_ = types[at].numeratore;
    setWindowTitle(u"Gestione Ordini Clienti  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(fixedText(session().des_utente.str(), 30))
                       .arg(year));
}

void Ven05::tipoScelto()
{
    const int i = DBCombo1->currentIndex();
    if (i < 0) return;
    Form::paint(DBCombo1, QColor(128, 255, 128));
    cod_tipo_doc_ = DBCombo1->currentData().toString();
    QList<Ddt::TipoOfferto> types;
    if (!attempt([&] { types = Ddt::tipiOfferti(*session().dati()); })) return;
    for (const Ddt::TipoOfferto& t : types)
        if (t.coddoc == cod_tipo_doc_ && !t.numeratore.trimmed().isEmpty()) serie_ = t.numeratore;
}

PartyBoxes Ven05::partyBoxes() const
{
    return PartyBoxes{codcliw, descliw, indirw, capw, localiw};
}

std::optional<qint16> Ven05::anno()
{
    const TypedYear year = annoDigitato(Annow->text());
    if (year.refusal) {
        showRefusal(*year.refusal);
        return std::nullopt;
    }
    return year.anno;
}

void Ven05::gestione()
{
    Selezione s;
    s.codutente = session().cod_utente;
    for (auto [box, into] : {std::pair{data1w, &s.data_dal}, std::pair{data2w, &s.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = typedDate(box->text(), session().clock.today());
        if (!d) {
            mostra_msg(kDataErrata, Msg::Information);
            box->setFocus();
            return;
        }
        *into = *d;
    }
    const std::optional<qint16> year = anno();
    if (!year) return;
    s.anno = *year;
    for (auto [box, into] : {std::pair{numer1w, &s.numero_dal}, std::pair{numer2w, &s.numero_al}}) {
        const TypedNumber n = numeroDigitato(box->text());
        if (n.refusal) {
            mostra_msg(n.refusal->message, n.refusal->style);
            box->setFocus();
            return;
        }
        *into = n.numero;
    }
    if (codcliw->text().trimmed().isEmpty()) codcliw->setText(u"0"_s);
    s.cod_cliente = qint32(leadingWhole(codcliw->text()));
    s.des_cliente = fixedText(descliw->text(), 45);
    s.modo_elenco = ape->isChecked() ? u"L"_s : bol->isChecked() ? u"B"_s : fat->isChecked() ? u"F"_s : u" "_s;
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, s.anno, 0, false};
    r.values = valoriSelezione(s);
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven06"_s, r);
}

void Ven05::nuovo()
{
    const std::optional<qint16> year = anno();
    if (!year) return;
    if (*year == 0) {
        mostra_msg(kAnnoNonZero, Msg::Ok);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{kOrdini, serie_, *year, 0, true};
    Selezione s;
    r.values = valoriSelezione(s);
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven02"_s, r);
}

bool Ven05::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if ((watched == codcliw && (key == Qt::Key_F3 || dbl)) || (watched == descliw && key == Qt::Key_F3)) {
        partyBoxes().pick(this, watched == codcliw
                                    ? QVariantMap{{u"cod_cliente"_s, qint32(leadingWhole(codcliw->text()))}}
                                    : QVariantMap{{u"des_cliente"_s, descliw->text()}});
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

// --- List ---------------------------------------------------------------------------------

Ven06::Ven06(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ven06"_s)
{
    setWindowTitle(u"Gestione Ordini Clienti"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    totaw = Form::totalBox(this, u"totaw"_s);
    timpw = Form::totalBox(this, u"timpw"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Totale Ordini"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Totale Colli"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    auto* totals = new QGridLayout;
    totals->setColumnStretch(0, 1);
    totals->addWidget(Label2, 0, 1);
    totals->addWidget(timpw, 0, 2);
    totals->addWidget(Label3, 1, 1);
    totals->addWidget(totaw, 1, 2);
    v->addLayout(totals);
    v->addLayout(Form::buttonRow({Command4, Command5, Command2, Command3}));
    resize(1000, 600);
    flex1->installEventFilter(this);
    connect(flex1, &QTableView::doubleClicked, this, &Ven06::gestione);
    connect(Command4, &QPushButton::clicked, this, &Ven06::gestione);
    connect(Command5, &QPushButton::clicked, this, &Ven06::caltot);
    connect(Command2, &QPushButton::clicked, this, [this] {
        auto device = this->session().printers.open(QString(), AfterJob::KeepPrinter);
        Page page(*device);
        if (!attempt([&] { stampa(page); })) return;
        showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        WindowRegistry& windows = this->registry();
        close();
        windows.open(u"ven05"_s);
    });
    setCancelButton(Command3);
}

void Ven06::prepare(const OpenRequest& request)
{
    sel_ = selezioneDa(request.values, session().cod_utente, request.documento.anno_documento);
    carica();
}

void Ven06::reload()
{
    carica();
}

void Ven06::carica()
{
    if (!attempt([&] { righe_ = elenco(*session().dati(), sel_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    model->clear();
    model->setHorizontalHeaderLabels({u"Anno"_s, u"Data"_s, u"Numero"_s, u"CodCli"_s, u"Ragsoc"_s, u"Sede"_s,
                                      u"stato"_s, u"Agente"_s, u"codlis"_s});
    for (const RigaOrdine& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {QString::number(r.anno), listDate(r.data), QString::number(r.numero),
                                 QString::number(r.cliente), r.ragsoc, r.sede, r.stato, QString::number(r.agente),
                                 r.codlis})
            items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {600, 1000, 1000, 800, 2500, 2500};
    for (int i = 0; i < 6; ++i) setListColumnWidth(flex1, i, widths[i]);
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 0));
    for (QWidget* w : std::initializer_list<QWidget*>{timpw, totaw, Label2, Label3}) w->hide();
}

void Ven06::caltot()
{
    if (!righe_.isEmpty()) {
        qint64 colli = 0;
        if (!attempt([&] { colli = colliAperti(*session().dati(), sel_, righe_); })) return;
        totaw->setText(Currency::fromWhole(righe_.size()).format(u"###,##0"));
        timpw->setText(Currency::fromWhole(colli).format(u"#,###,##0"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{timpw, totaw, Label2, Label3}) w->show();
}

void Ven06::stampa(Page& page)
{
    const QHash<qint32, qint64> colli = colliPerOrdine(*session().dati(), sel_, righe_);
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoOrdini(page, h, righe_, colli, timpw->text(), totaw->text());
}

void Ven06::gestione()
{
    const int row = flex1->currentIndex().row();
    if (row < 0 || row >= righe_.size()) return;
    const RigaOrdine& r = righe_[row];
    if (r.numero == 0 || r.anno == 0) {
        mostra_msg(kSelezionaOrdine, Msg::Ok);
        return;
    }
    // The order's own year, whatever the session works on.
    OpenRequest req;
    req.documento = RifDocumento{kOrdini, QString(), r.anno, r.numero, false};
    req.values = valoriSelezione(sel_);
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ven02"_s, req);
}

bool Ven06::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gestione();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
