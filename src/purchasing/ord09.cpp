#include "purchasing/ord09.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "print/boxedlist.h"
#include "purchasing/ord03.h"
#include "purchasing/ord11.h"
#include "print/page.h"
#include "print/printers.h"
#include "purchasing/orderfill.h"
#include "purchasing/orderlistprint.h"
#include "purchasing/orders.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/handover.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Carichi;

namespace {

const QString kTipoIniziale = u"FATTACQIMM"_s;
const QString kSelezionaDocumento = u"Attenzione!    Devi prima selezionere un Documento"_s;
const QString kSelezionaCarico = u"Attenzione!    Devi prima selezionere un Carico"_s;

qint32 leading(const QString& text)
{
    return qint32(std::clamp<qint64>(typedNumber(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

// --- Selection ----------------------------------------------------------------------------

Ord09::Ord09(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord09"_s)
{
    auto* form = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    ultimow = Form::shownBox(this, u"ultimow"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 9);
    numer2w = Form::lineBox(this, u"numer2w"_s, 9);
    Annow = Form::shownBox(this, u"Annow"_s);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s, u"Visualizza Controfatture selezionate"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s, u"Nuova Controfattura"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);

    auto* g = new QGridLayout(this);
    g->addWidget(DBCombo1, 0, 0, 1, 2);
    Form::place(g, 0, 2, u"Ultimo Numero "_s, ultimow);
    auto* range = Form::rangeFrame(this, data1w, data2w, numer1w, numer2w);
    g->addWidget(range, 1, 0, 1, 4);
    Form::place(g, 2, 0, u"Anno"_s, Annow);
    g->addWidget(Form::partyFrame(this, u"Selezione Distributore"_s, codforw, desforw, indirw, capw, localiw), 3, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 4, 0, 1, 4);

    form->setEntryChain({data1w, data2w, numer1w, numer2w, codforw});
    form->onEnter(codforw, [this] { anagr(); }, Command1);
    for (QWidget* w : {codforw, desforw}) w->installEventFilter(this);
    connect(data1w, &QLineEdit::textChanged, this, &Ord09::dataDigitata);
    connect(DBCombo1, &QComboBox::activated, this, &Ord09::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Ord09::gestione);
    connect(Command2, &QPushButton::clicked, this, &Ord09::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Ord09::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    cod_tipo_doc_ = kTipoIniziale;
    serie_.clear();
    if (session().anno_carico == 0) session().anno_carico = session().clock.today().year();
    anno_carico_ = session().anno_carico;
    Annow->setText(QString::number(anno_carico_));
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, desforw, indirw, capw, localiw, ultimow}) b->clear();
    codforw->setText(u"0"_s);
    DBCombo1->clear();
    QList<TipoOffertoCarico> types;
    if (!attempt([&] { types = tipiCarico(*session().dati()); })) return;
    for (const TipoOffertoCarico& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
    DBCombo1->setCurrentIndex(DBCombo1->findData(cod_tipo_doc_));
    if (DBCombo1->currentIndex() >= 0) tipoScelto();
    setWindowTitle(u"Gestione Carichi Distributori  %1  %2  %3"_s.arg(session().cod_utente)
                       .arg(session().des_utente.str())
                       .arg(anno_carico_));
}

void Ord09::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    cod_tipo_doc_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] {
            for (const TipoOffertoCarico& t : tipiCarico(*session().dati()))
                if (t.coddoc == cod_tipo_doc_ && !t.numeratore.isEmpty()) serie_ = t.numeratore;
            last = Ordini::ultimoNumero(*session().dati(), session().cod_utente, serie_, anno_carico_);
        }))
        return;
    if (last) ultimow->setText(QString::number(*last));
}

// Four digits typed as a day and a month: the date of this year in both boxes.
void Ord09::dataDigitata(const QString& text)
{
    if (text.size() != 4) return;
    const CtrData d = ctr_data(text, session().clock.today());
    if (d.esito != CtrData::Valida) {
        mostra_msg(d.messaggio(), Msg::Information);
        return;
    }
    data1w->setText(d.normalizzata);
    data2w->setText(d.normalizzata);
    data2w->setFocus();
}

void Ord09::anagr()
{
    if (codforw->text().trimmed().isEmpty()) codforw->setText(u"0"_s);
    if (!isWholeNumber(codforw->text())) {
        mostra_msg(kCodiceDistributore, Msg::Information);
        return;
    }
    Ordini::Distributore d;
    if (!attempt([&] { d = Ordini::distributore(*session().dati(), leading(codforw->text())); }) || !d.trovato)
        return;
    desforw->setText(d.dscdistrib);
    indirw->setText(d.indirizzo);
    capw->setText(d.cap);
    localiw->setText(d.citta);
}

void Ord09::gestione()
{
    SelezioneCarichi s;
    s.codutente = session().cod_utente;
    s.anno = session().anno_contabile;
    s.tipodoc = cod_tipo_doc_;
    for (auto [box, into] : {std::pair{data1w, &s.data_dal}, std::pair{data2w, &s.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = parseItalianDate(box->text().trimmed());
        if (!d) {
            mostra_msg(Ordini::kDataErrata, Msg::Information);
            return;
        }
        *into = *d;
    }
    const QString code = codforw->text().trimmed();
    if (!code.isEmpty() && !isWholeNumber(code)) {
        mostra_msg(kCodiceDistributore, Msg::Information);
        return;
    }
    s.numero_dal = leading(numer1w->text());
    s.numero_al = leading(numer2w->text());
    s.cod_distributore = leading(code);
    OpenRequest r;
    r.values = {{u"cod_tipo_doc"_s, s.tipodoc}, {u"serie_num_doc"_s, serie_},
                {u"data_dal"_s, s.data_dal}, {u"data_al"_s, s.data_al}, {u"numero_dal"_s, s.numero_dal},
                {u"numero_al"_s, s.numero_al}, {u"cod_distributore"_s, s.cod_distributore}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"ord10"_s, r);
}

void Ord09::nuovo()
{
    if (anno_carico_ == 0) {
        mostra_msg(Ordini::kAnnoZero, Msg::Ok);
        return;
    }
    Carico c;
    c.codutente = session().cod_utente;
    c.anno = anno_carico_;
    c.cod_tipo_doc = cod_tipo_doc_;
    c.serie_num_doc = serie_;
    c.des_distributore = QString(45, u' ');
    WindowRegistry& windows = registry();
    close();
    if (auto* w = qobject_cast<Ord11*>(windows.open(u"ord11"_s))) w->apri(c);
}

bool Ord09::eventFilter(QObject* watched, QEvent* event)
{
    if (sceltaDistributore(this, watched, event, {codforw, desforw, indirw, capw, localiw})) return true;
    return FormWindow::eventFilter(watched, event);
}

// --- List ---------------------------------------------------------------------------------

Ord10::Ord10(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord10"_s)
{
    setWindowTitle(u"Gestione DDT e Fatture Distributori"_s);
    flex1 = Form::readOnlyGrid(this, u"flex1"_s);
    flex1->setModel(new QStandardItemModel(this));
    timpw = Form::totalBox(this, u"timpw"_s);
    tivaw = Form::totalBox(this, u"tivaw"_s);
    totaw = Form::totalBox(this, u"totaw"_s);
    Label2 = Form::label(this, u"Label2"_s, u" Imponibile"_s);
    Label1 = Form::label(this, u"Label1"_s, u" Iva"_s);
    Label3 = Form::label(this, u"Label3"_s, u" Totale"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Gestione "_s);
    Command5 = Form::button(this, u"Command5"_s, u"Calcola Totali"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Stampa Elenco"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    auto* v = new QVBoxLayout(this);
    v->addWidget(flex1, 1);
    auto* totals = new QHBoxLayout;
    for (QWidget* w : QList<QWidget*>{Label2, timpw, Label1, tivaw, Label3, totaw}) totals->addWidget(w);
    v->addLayout(totals);
    v->addLayout(Form::buttonRow({Command4, Command5, Command2, Command3}));
    resize(1200, 600);
    flex1->installEventFilter(this);
    connect(flex1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ord10::intestazione);
    connect(flex1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { apri(i.row(), false); });
    connect(Command4, &QPushButton::clicked, this, &Ord10::gestione);
    connect(Command5, &QPushButton::clicked, this, &Ord10::calcolaTotali);
    connect(Command2, &QPushButton::clicked, this, [this] { stampa(); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void Ord10::prepare(const OpenRequest& request)
{
    const QVariantMap& v = request.values;
    sel_ = SelezioneCarichi{};
    sel_.codutente = session().cod_utente;
    sel_.anno = session().anno_contabile;
    sel_.tipodoc = v.value(u"cod_tipo_doc"_s, u"FATTACQIMM"_s).toString();
    serie_ = v.value(u"serie_num_doc"_s).toString();
    sel_.data_dal = v.value(u"data_dal"_s).toDate();
    sel_.data_al = v.value(u"data_al"_s).toDate();
    sel_.numero_dal = v.value(u"numero_dal"_s).toInt();
    sel_.numero_al = v.value(u"numero_al"_s).toInt();
    sel_.cod_distributore = v.value(u"cod_distributore"_s).toInt();
    ordine_ = OrdineElenco::Numero;
    carica();
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) w->hide();
}

void Ord10::reload()
{
    const int row = flex1->currentIndex().row();
    carica();
    if (row >= 0 && row < righe_.size()) flex1->setCurrentIndex(flex1->model()->index(row, 1));
}

void Ord10::carica()
{
    if (!attempt([&] { righe_ = elencoCarichi(*session().dati(), sel_, ordine_, discendente_); })) righe_.clear();
    auto* model = static_cast<QStandardItemModel*>(flex1->model());
    model->clear();
    model->setHorizontalHeaderLabels({QString(), u"DataDoc"_s, u"NumDoc"_s, u"Distrib"_s, u"Data"_s, u"Numero"_s,
                                      u"Imponibile"_s, u"Iva"_s, u"Totale"_s, u"tipodoc"_s, u"anno"_s});
    const auto money = [](const std::optional<Currency>& c) { return c ? c->format(u"#,###,##0.00") : QString(); };
    for (const RigaElencoCarichi& r : righe_) {
        QList<QStandardItem*> items;
        for (const QString& t : {QString(), listDate(r.datadoc), r.numdoc.isNull() ? QString() : r.numdoc.toString(),
                                 r.distrib, listDate(r.data), QString::number(r.numero), money(r.imponibile),
                                 money(r.iva), money(r.totale), r.tipodoc, QString::number(r.anno)})
            items.append(new QStandardItem(t));
        model->appendRow(items);
    }
    const int widths[] = {250, 1000, 800, 2500, 1000};
    for (int i = 0; i < 5; ++i) setListColumnWidth(flex1, i, widths[i]);
    setListColumnWidth(flex1, 9, 1500);
    if (!righe_.isEmpty()) flex1->setCurrentIndex(model->index(0, 1));
}

void Ord10::intestazione(int column)
{
    static const OrdineElenco orders[] = {OrdineElenco::DataDoc, OrdineElenco::NumDoc, OrdineElenco::Distrib,
                                          OrdineElenco::Data};
    if (column < 1 || column > 4) return;
    session().verso_ordine = Ordini::versoSeguente(session().verso_ordine);
    discendente_ = session().verso_ordine == u"DESC";
    ordine_ = orders[column - 1];
    carica();
}

void Ord10::stampa()
{
    auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
    Page page(*device);
    stampa(page);
    showPrintReport(page.endDoc(), u"Elenco salvato nel file "_s);
}

void Ord10::stampa(Page& page)
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), sel_.data_dal, sel_.data_al};
    stampaElencoCarichi(page, h, righe_, {timpw->text(), tivaw->text(), totaw->text()});
}

void Ord10::calcolaTotali()
{
    if (!righe_.isEmpty()) {
        const TotaliElencoCarichi t = totaliElenco(righe_);
        timpw->setText(t.imponibile.format(u"#,###,###0.00"));
        tivaw->setText(t.iva.format(u"#,###,###0.00"));
        totaw->setText(t.totale.format(u"###,##0.00"));
    }
    for (QWidget* w : QList<QWidget*>{Label1, timpw, Label2, tivaw, Label3, totaw}) w->show();
}

void Ord10::gestione()
{
    const int row = flex1->currentIndex().row();
    if (row < 0 || row >= righe_.size()) return;
    if (righe_[row].numero == 0 || righe_[row].anno == 0) {
        mostra_msg(kSelezionaDocumento, Msg::Ok);
        return;
    }
    apri(row, true);
}

// The load of the row opens in its own year, whatever the session's.
void Ord10::apri(int row, bool disabilita)
{
    if (row < 0 || row >= righe_.size()) return;
    const RigaElencoCarichi& r = righe_[row];
    if (r.numero == 0 || r.anno == 0) {
        mostra_msg(kSelezionaCarico, Msg::Ok);
        return;
    }
    Carico c;
    c.codutente = sel_.codutente;
    c.anno = r.anno;
    c.numero = r.numero;
    c.cod_tipo_doc = r.tipodoc.trimmed();
    c.serie_num_doc = serie_;
    auto* w = qobject_cast<Ord11*>(registry().open(u"ord11"_s));
    if (!w) return;
    if (disabilita) setEnabled(false);
    w->apri(c);
}

void Ord10::closeEvent(QCloseEvent* event)
{
    FormWindow::closeEvent(event);
    if (!registry().closingAll()) registry().open(u"ord09"_s);
}

bool Ord10::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flex1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apri(flex1->currentIndex().row(), false);
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}
