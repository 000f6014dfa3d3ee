#include "purchasing/ord02.h"
#include "purchasing/prt15.h"

#include "net/curlsmtpclient.h"
#include "purchasing/ordermail.h"
#include "session/session.h"
#include "titles/art06.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/listing.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Ordini;

namespace {

const int kYesNoStop = Msg::YesNo | Msg::Critical | Msg::DefaultButton2;   // No preselected
const QString kQuantita = u"###,##0.####"_s;

// The line view, read-only: lines are written one at a time by the line windows.
LinesSpec righeSpec()
{
    static const QList<int> widths{300, 1000, 2500, 600, 600, 2000, 800, 1800, 900, 600, 1500, 900, 500, 500};
    static const QStringList money{u"CostoB"_s, u"sc1Ord"_s, u"sc2ord"_s, u"sc3ord"_s, u"conai"_s, u"costof"_s, u"totrig"_s};
    static const QStringList quantities{u"Q_ord"_s, u"Q_Tre"_s, u"Sco_Ex"_s, u"quanci"_s, u"collic"_s, u"colli"_s};
    static const QStringList whole{u"Ns"_s, u"anno"_s, u"numero"_s, u"codutente"_s, u"commesso"_s};
    LinesSpec spec;
    const QStringList& names = colonneRighe();
    for (int i = 0; i < names.size(); ++i) {
        LineColumn c;
        c.column = c.heading = names[i];
        if (money.contains(names[i])) {
            c.kind = LineColumn::Money;
            c.pattern = u"#,###,##0.00##"_s;
        } else if (quantities.contains(names[i])) {
            c.kind = LineColumn::Money;
            c.pattern = kQuantita;
        } else if (whole.contains(names[i])) {
            c.kind = LineColumn::Whole;
        } else if (names[i] == u"bdator" || names[i] == u"datbol") {
            c.kind = LineColumn::Date;
        }
        c.widthTwips = i < widths.size() ? widths[i] : 900;
        spec.columns.append(c);
    }
    return spec;
}

} // namespace

Ord02::Ord02(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ord02"_s)
{
    doc_ = new DocumentLines(this, righeSpec(), this, u"flex1"_s);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    numerw = Form::shownBox(this, u"numerw"_s);
    totcow = Form::totalBox(this, u"totcow"_s);
    totalew = Form::totalBox(this, u"totalew"_s);
    flex2 = Form::readOnlyGrid(this, u"flex2"_s);
    flex2->setModel(new QStandardItemModel(this));
    flex3 = Form::readOnlyGrid(this, u"flex3"_s);
    flex3->setModel(new QStandardItemModel(this));
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    tut = Form::checkBox(this, u"tut"_s, u"Tutti"_s);
    txtStatus = Form::memoBox(this, u"txtStatus"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Registra "_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Uscita"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command3 = Form::button(this, u"Command3"_s, u"Evaso"_s);
    Command4 = Form::button(this, u"Command4"_s, u"Stampa"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Inserimento "_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina "_s);
    Command7 = Form::button(this, u"Command7"_s, u"Invia e-mail"_s);
    Command8 = Form::button(this, u"Command8"_s, u"EVASO"_s);
    Command8->setStyleSheet(u"color: red; font-weight: bold;"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Cerca"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Cerca Scelta"_s);
    Command11 = Form::button(this, u"Command11"_s, u"Solo prenotati"_s);
    Command12 = Form::button(this, u"Command12"_s, u"Listino"_s, u"Listino del distributore"_s);
    Command13 = Form::button(this, u"Command13"_s, u"Crea D.D.T."_s, u"Crea la bolla del distributore"_s);

    Frame6 = Form::frame(this, u"Distributore"_s);
    auto* dg = new QHBoxLayout(Frame6);
    dg->addWidget(codforw, 1);
    dg->addWidget(desforw, 4);
    Frame5 = Form::frame(this, u"Totale Ordine"_s);
    auto* tg = new QGridLayout(Frame5);
    Form::place(tg, 0, 0, u"Ordine Nr."_s, numerw);
    Form::place(tg, 0, 2, u"Nr. copie"_s, totcow);
    Form::place(tg, 0, 4, u"Importo"_s, totalew);
    Frame3 = Form::frame(this, u"Titoli da ordinare"_s);
    auto* lg = new QVBoxLayout(Frame3);
    lg->addWidget(doc_->grid());
    Frame4 = Form::frame(this, u"Selezioni"_s);
    auto* sg = new QGridLayout(Frame4);
    Form::place(sg, 0, 0, u"Data start analisi vendite dal"_s, data1w);
    Form::place(sg, 0, 2, u"Al"_s, data2w);
    sg->addWidget(Command9, 0, 4);
    sg->addWidget(Command10, 1, 0, 1, 2);
    sg->addWidget(Command11, 1, 2, 1, 2);
    sg->addWidget(tut, 1, 4);
    Frame1 = Form::frame(this, u"Vendite periodo selezionato"_s);
    auto* vg = new QVBoxLayout(Frame1);
    vg->addWidget(flex3);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame6, 3);
    top->addWidget(Frame5, 3);
    top->addWidget(Command8);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Frame3, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(flex2, 1);
    side->addWidget(Frame4);
    middle->addLayout(side, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(middle, 3);
    v->addWidget(Frame1, 1);
    v->addWidget(txtStatus);
    v->addLayout(Form::buttonRow({Command1, Command5, Command4, Command7, Command3, Command12, Command13, Command6, Command2}));
    txtStatus->setMaximumHeight(60);
    resize(1300, 680);

    for (QWidget* w : {static_cast<QWidget*>(codforw), static_cast<QWidget*>(desforw),
                       static_cast<QWidget*>(doc_->grid())})
        w->installEventFilter(this);
    connect(doc_->grid(), &QTableView::clicked, this, &Ord02::rigaCliccata);
    connect(flex2, &QTableView::clicked, this, &Ord02::segnaEditore);
    connect(flex3, &QTableView::clicked, this, &Ord02::venditaCliccata);
    connect(flex3->horizontalHeader(), &QHeaderView::sectionClicked, this, &Ord02::ordinaVendite);
    flex3->horizontalHeader()->setSectionsClickable(true);
    connect(Command1, &QPushButton::clicked, this, &Ord02::registra);
    connect(Command2, &QPushButton::clicked, this, &Ord02::esci);
    connect(Command3, &QPushButton::clicked, this, &Ord02::evaso);
    connect(Command4, &QPushButton::clicked, this, &Ord02::stampa);
    connect(Command7, &QPushButton::clicked, this, &Ord02::invia);
    connect(Command9, &QPushButton::clicked, this, &Ord02::cerca);
    connect(Command10, &QPushButton::clicked, this, &Ord02::car_sce);
    connect(Command11, &QPushButton::clicked, this, &Ord02::solo_pre);
    connect(tut, &QAbstractButton::clicked, this, &Ord02::tutti);
    mailClient_ = [] { return std::shared_ptr<SmtpClient>(std::make_shared<CurlSmtpClient>()); };
    connect(Command5, &QPushButton::clicked, this, &Ord02::inserimento);
    connect(Command6, &QPushButton::clicked, this, &Ord02::elimina);
    connect(Command12, &QPushButton::clicked, this, &Ord02::listino);
    connect(Command13, &QPushButton::clicked, this, &Ord02::creaDdt);
}

QTableView* Ord02::flex1() const
{
    return doc_->grid();
}

void Ord02::prepare(const OpenRequest& request)
{
    const RifDocumento& d = request.documento;
    t_ = Testata{};
    t_.rif = RifOrdine{session().cod_utente, d.anno_documento, d.doc_nuovo ? 0 : d.num_documento};
    t_.doc_nuovo = d.doc_nuovo;
    t_.serie = d.serie_num_doc;
    if (!d.cod_tipo_doc.trimmed().isEmpty()) t_.cod_tipo_doc = d.cod_tipo_doc.trimmed();
    apri_nuovo_ = request.values.value(u"apri_nuovo"_s).toBool();
    carica();
}

void Ord02::carica()
{
    carico_ = true;
    // Nothing of the order shown before stays.
    cod_distributore_ = 0;
    des_distributore_ = QString(45, u' ');
    cod_listino_ = u"  "_s;
    session().stato_ordine = u" "_s;
    for (QLineEdit* b : {codforw, desforw, totalew}) b->clear();
    numerw->setText(QString::number(t_.rif.numero));
    data1w->setText(session().clock.today().addDays(-15).toString(u"dd/MM/yyyy"_s));
    data2w->clear();
    flex3->setEnabled(false);
    txtStatus->hide();
    txtStatus->clear();
    Command10->setEnabled(true);
    Command10->setText(kCercaScelta);
    Command10->setStyleSheet(QString());
    for (QPushButton* b : {Command4, Command5, Command6}) b->setEnabled(false);
    for (QPushButton* b : {Command12, Command13}) b->setEnabled(false);
    Command8->hide();
    static_cast<QStandardItemModel*>(flex2->model())->clear();

    std::optional<QVariantMap> h;
    if (t_.rif.numero != 0 && !attempt([&] { h = leggiTestata(*session().dati(), t_.rif); })) return;
    if (h) {
        for (QPushButton* b : {Command4, Command5, Command6}) b->setEnabled(true);
        for (QPushButton* b : {Command12, Command13}) b->setEnabled(true);
        cod_distributore_ = qint32(h->value(u"codfor"_s).toLongLong());
        codforw->setText(QString::number(cod_distributore_));
        desforw->setText(h->value(u"dscfornitore"_s).toString());
        des_distributore_ = desforw->text().leftJustified(45, u' ', true);
        session().stato_ordine = h->value(u"fl1ts"_s).toString();
        if (session().stato_ordine == u"E") Command8->show();
        anagr();
    }
    caricaRighe();
    // The analysis run before is run again, its grid left disabled until "Cerca".
    if (session().flag_analisi == u"1") ric_ven();
    setWindowTitle(u"Gestione Ordini a distributori  "_s + QString::number(session().cod_utente) + u"  "_s
                   + session().des_utente.str() + u"  "_s + QString::number(session().anno_contabile));
}

void Ord02::caricaRighe()
{
    QList<QVariantMap> rows;
    if (t_.rif.numero != 0 && !attempt([&] { rows = leggiRighe(*session().dati(), t_.rif); })) rows.clear();
    doc_->lines()->setLines(rows);
    totcow->setText(u"0"_s);
    if (!rows.isEmpty()) doc_->setCurrentLine(rows.size() > 24 ? int(rows.size()) - 1 : 0);
    caltot();
}

void Ord02::caltot()
{
    const QList<QVariantMap>& rows = doc_->lines()->lines();
    copie_ = Currency();
    // With no lines nothing is worked out: the amount keeps its text.
    if (rows.isEmpty()) return;
    const Totali t = Ordini::caltot(rows);
    copie_ = t.copie;
    totcow->setText(formatShown(t.copie.toDouble(), u"#,###,##0"));
    totalew->setText(formatShown(t.importo.toDouble(), u"#,###,##0.00"));
}

void Ord02::caricaEditori()
{
    QList<Editore> list;
    if (!attempt([&] { list = editoriDi(*session().dati(), cod_distributore_); })) return;
    auto* model = static_cast<QStandardItemModel*>(flex2->model());
    model->clear();
    model->setHorizontalHeaderLabels({u"Editore"_s, u"Sel"_s, u"codeditore"_s});
    for (const Editore& e : list)
        model->appendRow({new QStandardItem(e.dsceditore), new QStandardItem(e.sel),
                          new QStandardItem(QString::number(e.codeditore))});
    const int widths[] = {3700, 500, 500};
    for (int i = 0; i < 3; ++i) setListColumnWidth(flex2, i, widths[i]);
}

bool Ord02::anagr(bool refuseUnknown)
{
    Distributore d;
    if (!attempt([&] { d = distributore(*session().dati(), cod_distributore_); })) return false;
    if (d.trovato && d.sospeso) {
        mostra_msg(kSospeso, Msg::Information);
        return false;
    }
    if (!d.trovato && refuseUnknown) {
        mostra_msg(kCodiceNonValido, Msg::Critical);
        return false;
    }
    if (d.trovato) {
        desforw->setText(d.dscdistrib);
        des_distributore_ = d.dscdistrib.leftJustified(45, u' ', true);
        if (!d.codlif.isEmpty()) cod_listino_ = d.codlif;
    }
    caricaEditori();
    return true;
}

bool Ord02::creot()
{
    t_.codfor = cod_distributore_;
    t_.dscfornitore = desforw->text();
    std::optional<Refusal> r;
    if (!attempt([&] { r = Ordini::creot(*session().dati(), session().clock, t_); })) return false;
    if (r) {
        mostra_msg(r->message, r->style);
        return false;
    }
    numerw->setText(QString::number(t_.rif.numero));
    return t_.codfor != 0;
}

void Ord02::chiaro()
{
    for (QWidget* w : {static_cast<QWidget*>(codforw), static_cast<QWidget*>(desforw)}) Form::unmark(w);
}

void Ord02::abilita()
{
    for (QPushButton* b : {Command4, Command5, Command6}) b->setEnabled(true);
    for (QPushButton* b : {Command12, Command13}) b->setEnabled(true);
}

void Ord02::daCodice()
{
    const QString text = codforw->text().trimmed();
    if (text.isEmpty()) return;
    bool ok = false;
    const qint64 code = text.toLongLong(&ok);
    if (!ok || code < 0 || code > std::numeric_limits<qint32>::max()) {
        mostra_msg(kCodiceNonNumerico, Msg::Critical);
        codforw->setFocus();
        return;
    }
    cod_distributore_ = qint32(code);
    if (!anagr(true)) {
        codforw->setFocus();
        return;
    }
    if (!creot()) return;
    chiaro();
    abilita();
    desforw->setFocus();
}

void Ord02::daNome()
{
    if (desforw->text().trimmed().isEmpty() || cod_distributore_ == 0) {
        apriPicker(0);
        return;
    }
    if (!anagr(true) || !creot()) return;
    chiaro();
    abilita();
    Command5->setFocus();
}

void Ord02::apriPicker(qint32 from)
{
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, from);
    // The pick lands here: the distributor loaded, then the header saved.
    r.handBack = HandBack(this, [this](const Choice& c) {
        desforw->setText(c.text(u"dscdistrib"_s));
        cod_distributore_ = qint32(c.value(u"coddistrib"_s).toLongLong());
        codforw->setText(QString::number(cod_distributore_));
        if (anagr() && creot()) abilita();
    });
    registry().open(u"for04"_s, r);
}

void Ord02::apriScheda()
{
    bool ok = false;
    const qint32 code = codforw->text().trimmed().toInt(&ok);
    Distributore d;
    if (ok && code != 0 && !attempt([&] { d = distributore(*session().dati(), code); })) return;
    OpenRequest r;
    r.values.insert(u"cod_distributore"_s, d.trovato ? code : 0);
    registry().open(u"for01"_s, r);
}

void Ord02::segnaEditore(const QModelIndex& index)
{
    if (!index.isValid()) return;
    const qint32 code = flex2->model()->index(index.row(), 2).data().toInt();
    const int row = index.row();
    if (!attempt([&] { Ordini::segnaEditore(*session().dati(), code); })) return;
    caricaEditori();
    flex2->setCurrentIndex(flex2->model()->index(row, 0));
}

void Ord02::contro_s()
{
    if (cod_distributore_ != 0) attempt([&] { Ordini::azzeraSegni(*session().dati(), cod_distributore_); });
}

void Ord02::registra()
{
    std::optional<Refusal> r;
    if (!attempt([&] { r = Ordini::registra(*session().dati(), t_.rif); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    close();
}

void Ord02::esci()
{
    if (copie_.isZero() && cod_distributore_ != 0) {
        if (totcow->text().trimmed().isEmpty()) totcow->setText(u"0"_s);
        mostra_msg(kSenzaQuantita, Msg::Critical);
        return;
    }
    close();
}

void Ord02::elimina()
{
    if (mostra_msg(kDomandaElimina, kYesNoStop, kTitoloElimina) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = Ordini::elimina(*session().dati(), t_.rif, t_.serie); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    aggiornaElenco();
    close();
}

void Ord02::evaso()
{
    if (mostra_msg(kDomandaEvasione, kYesNoStop, kTitoloEvasione) != Msg::AnswerYes) return;
    std::optional<Refusal> r;
    if (!attempt([&] { r = evadi(*session().dati(), t_.rif); })) return;
    if (r) {
        mostra_msg(r->message, r->style);
        return;
    }
    aggiornaElenco();
    close();
}

void Ord02::aggiornaElenco()
{
    if (FormWindow* list = registry().find(u"ord05"_s)) list->reload();
}

void Ord02::inserimento()
{
    if (des_distributore_.startsWith(u"  "_s)) {
        mostra_msg(kSelezionaDistrib, Msg::Critical);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.handBack = HandBack(this, [this](const Choice&) { carica(); });
    registry().open(u"Ord01"_s, r);
}

void Ord02::rigaCliccata(const QModelIndex& index)
{
    if (!index.isValid()) return;
    // "Codice" and "Descrizione" open the line deletion; "Q_ord" and "Q_Tre"
    // the quantity windows.
    const QString column = colonneRighe().value(index.column());
    const QVariantMap& line = doc_->lines()->line(index.row());
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.values = {{u"riga_sel"_s, line.value(u"Ns"_s)}, {u"descrizione"_s, line.value(u"Descrizione"_s)}};
    if (column == u"Codice" || column == u"Descrizione") {
        r.handBack = HandBack(this, [this](const Choice&) {
            contro_s();
            carica();
        });
        registry().open(u"Ord01d"_s, r);
    } else if (column == u"Q_ord" || column == u"Q_Tre") {
        const double q = Currency::fromUnits(line.value(column).toLongLong()).toDouble();
        // The copies ordered show an empty box for 0; the extra copies as they are.
        r.values.insert(u"quantita"_s, column == u"Q_ord" && q == 0 ? QString() : formatShown(q, u"##0.####"));
        r.handBack = HandBack(this, [this, row = index.row()](const Choice&) {
            caricaRighe();
            if (row < doc_->lines()->rowCount()) doc_->setCurrentLine(row);
        });
        registry().open(column == u"Q_ord" ? u"Ord01c"_s : u"Ord01e"_s, r);
    }
}

// The publisher marks are cleared, then the order goes to its print.
void Ord02::stampa()
{
    if (!attempt([&] { Ordini::azzeraSegni(*session().dati(), cod_distributore_); })) return;
    caricaEditori();
    apriStampaOrdine(registry(), t_.rif.numero, t_.rif.anno);
}

void Ord02::listino()
{
    OpenRequest r;
    r.values.insert(u"cod_listino"_s, cod_listino_);
    registry().open(u"ord12"_s, r);
}

void Ord02::creaDdt()
{
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    registry().open(u"ord04"_s, r);
}

void Ord02::closeEvent(QCloseEvent* event)
{
    contro_s();
    FormWindow::closeEvent(event);
    if (!carico_ || registry().closingAll()) return;
    carico_ = false;
    if (apri_nuovo_) {
        registry().open(u"ord03"_s);
    } else if (FormWindow* list = registry().find(u"ord05"_s)) {
        list->show();
        list->raise();
        list->activateWindow();
    }
}

bool Ord02::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == doc_->grid()) {
        // The lines are the line windows' to change: the grid's own keys do nothing.
        if (enter || key == Qt::Key_Insert || key == Qt::Key_Delete) return true;
        if ((key == Qt::Key_Up || key == Qt::Key_Down)
            && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
            return true;
        return FormWindow::eventFilter(watched, event);
    }
    if (watched == codforw) {
        if (enter) {
            daCodice();
            return true;
        }
        if (key == Qt::Key_F3 || dbl) {
            bool ok = false;
            const qint32 from = codforw->text().trimmed().toInt(&ok);
            apriPicker(ok ? from : 0);
            return true;
        }
        if (key == Qt::Key_F4) {
            apriScheda();
            return true;
        }
    }
    if (watched == desforw) {
        if (enter) {
            daNome();
            return true;
        }
        if (key == Qt::Key_F3 || (dbl && desforw->text().trimmed().isEmpty())) {
            apriPicker(0);
            return true;
        }
        if (key == Qt::Key_F4) {
            apriScheda();
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void Ord02::apriTitoloProposta(int row)
{
    const QAbstractItemModel* m = flex3->model();
    if (row < 0 || row >= m->rowCount()) return;
    // The editor shows one title: it opens afresh on this one.
    if (!chiudiEditore(registry())) return;
    OpenRequest r;
    r.values = {{u"cod_articolo"_s, m->index(row, 7).data().toString()},
                {u"anno_ordine_forn"_s, t_.rif.anno},
                {u"num_ordine_forn"_s, t_.rif.numero},
                {u"riga_griglia_sel"_s, row}};
    r.route.target = HandBack(this, [this](const Choice& c) { propostaRicevuta(c); });
    registry().open(u"art03b"_s, r);
}

void Ord02::propostaRicevuta(const Choice& c)
{
    caricaRighe();
    auto* m = static_cast<QStandardItemModel*>(flex3->model());
    const int row = c.value(u"riga_griglia_sel"_s).toInt();
    if (row >= 0 && row < m->rowCount()) m->setItem(row, 5, new QStandardItem(c.text(u"proposta"_s)));
}

// --- Filling and the sales of a period ----------------------------------------------

void Ord02::car_sce()
{
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    Command10->setStyleSheet(u"background-color: rgb(128, 255, 128);"_s);
    Command10->setText(kAttendere);
    Command10->repaint();
    t_.codfor = cod_distributore_;
    t_.dscfornitore = desforw->text();
    EsitoRiempimento e;
    const bool ok = attempt([&] { e = Ordini::car_sce(*session().dati(), session().clock, t_, cod_distributore_); });
    if (!ok || e.rifiuto) {
        if (e.rifiuto) mostra_msg(e.rifiuto->message, e.rifiuto->style);
        Command10->setText(kCercaScelta);
        Command10->setStyleSheet(QString());
        return;
    }
    Command10->setText(kSceltaTerminata);
    Command10->setEnabled(false);
    numerw->setText(QString::number(t_.rif.numero));
    caricaRighe();
    abilita();
}

void Ord02::solo_pre()
{
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    if (t_.rif.numero == 0) {
        mostra_msg(kPrimaInvio, Msg::Information);
        return;
    }
    EsitoRiempimento e;
    if (!attempt([&] { e = Ordini::solo_pre(*session().dati(), session().clock, t_.rif, cod_distributore_); })) return;
    if (e.rifiuto) {
        mostra_msg(e.rifiuto->message, e.rifiuto->style);
        return;
    }
    caricaRighe();
    abilita();
}

void Ord02::tutti()
{
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    if (!attempt([&] { segnaTutti(*session().dati(), cod_distributore_, tut->isChecked()); })) return;
    caricaEditori();
}

void Ord02::cerca()
{
    session().flag_analisi = u"1"_s;
    if (cod_distributore_ == 0) {
        mostra_msg(kPrimaDistributore, Msg::Information);
        return;
    }
    flex3->setEnabled(true);
    ric_ven();
    abilita();
}

bool Ord02::ric_ven()
{
    const PeriodoVendite p = periodoVendite(data1w->text(), data2w->text());
    if (p.rifiuto) {
        mostra_msg(p.rifiuto->message, p.rifiuto->style);
        return false;
    }
    filtro_ = FiltroVendite{session().cod_utente, cod_distributore_, p.dal, p.al};
    ordine_ = OrdineVendite::Gia;
    discendente_ = false;
    if (!attempt([&] { vendite_ = Ordini::ric_ven(*session().dati(), filtro_, ordine_, discendente_); })) return false;
    mostraVendite();
    return true;
}

void Ord02::mostraVendite()
{
    auto* m = static_cast<QStandardItemModel*>(flex3->model());
    m->clear();
    m->setHorizontalHeaderLabels({QString(), u"Titolo"_s, u"Autore"_s, u"Ven"_s, u"Gia"_s, u"Pre"_s, u"Editore"_s,
                                  u"articoli"_s, u"Q_Ord"_s});
    for (const RigaVendite& r : std::as_const(vendite_)) {
        QList<QStandardItem*> items;
        for (const QString& t : {QString(), r.titolo, r.autore, QString::number(r.ven), QString::number(r.gia),
                                 QString::number(r.pre), r.editore, r.codice, QString::number(r.qord)})
            items.append(new QStandardItem(t));
        m->appendRow(items);
    }
    // `vedo3`; Q_Ord as wide as the other quantities.
    const int widths[] = {50, 2500, 1500, 500, 500, 500, 2500, 1500, 500};
    for (int i = 0; i < 9; ++i) setListColumnWidth(flex3, i, widths[i]);
}

void Ord02::ordinaVendite(int column)
{
    riga_griglia_sel_ = 0;
    static const QHash<int, OrdineVendite> sortable{{1, OrdineVendite::Titolo}, {2, OrdineVendite::Autore},
                                                    {4, OrdineVendite::Gia},    {5, OrdineVendite::Pre},
                                                    {6, OrdineVendite::Editore}};
    if (!sortable.contains(column) || filtro_.codutente == 0) return;
    session().verso_ordine = versoSeguente(session().verso_ordine);
    ordine_ = sortable.value(column);
    discendente_ = session().verso_ordine == u"DESC";
    if (!attempt([&] { vendite_ = Ordini::ric_ven(*session().dati(), filtro_, ordine_, discendente_); })) return;
    mostraVendite();
}

void Ord02::venditaCliccata(const QModelIndex& index)
{
    if (!index.isValid()) return;
    riga_griglia_sel_ = index.row() + 1;
    const QAbstractItemModel* m = flex3->model();
    if (index.column() == 1) {
        apriTitoloProposta(index.row());
        return;
    }
    if (index.column() < 3) return;
    const QString pre = m->index(index.row(), 5).data().toString();
    OpenRequest r;
    r.documento = RifDocumento{t_.cod_tipo_doc, t_.serie, t_.rif.anno, t_.rif.numero, false};
    r.values = {{u"cod_articolo"_s, m->index(index.row(), 7).data().toString()},
                {u"descrizione"_s, m->index(index.row(), 1).data().toString()},
                {u"quantita"_s, pre.trimmed() == u"0" ? QString() : pre}};
    r.handBack = HandBack(this, [this](const Choice&) { caricaRighe(); });
    registry().open(u"Ord01a"_s, r);
}

// --- The order by e-mail --------------------------------------------------------

void Ord02::invia()
{
    Database* db = session().dati();
    if (!db || !mailClient_) return;
    std::shared_ptr<SmtpClient> client = mailClient_();
    const CompanySettings& st = session().settings;
    const PostaOrdini posta{st.server_posta, st.utente_posta, st.password_posta, st.indirizzo_ordini};
    EsitoInvioOrdine e;
    if (!attempt([&] {
            e = inviaOrdine(*db, *client, posta, t_.rif, session().paths.file(u"kv/ordineKV.txt"), session().clock.today(),
                            session().des_utente.str());
        }))
        return;
    if (e.daImpostare) {
        mostra_msg(kIndirizzoOrdini, Msg::Exclamation);
        return;
    }
    if (e.stato.isEmpty()) return;
    txtStatus->show();
    txtStatus->setPlainText(e.stato);
}
