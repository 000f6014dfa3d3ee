#include "documents/fat07.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "core/fixedtext.h"
#include "db/query.h"
#include "documents/documentview.h"
#include "documents/fattura.h"
#include "documents/scelta.h"
#include "session/session.h"
#include "ui/documentlines.h"
#include "ui/formkit.h"
#include "ui/linesmodel.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Resi;

namespace {

qint32 whole(const QString& text)
{
    return qint32(std::clamp<qint64>(leadingWhole(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

// The line view's columns: the first eleven shown at their widths and locked.
LinesSpec linesSpec()
{
    return vistaRighe(colonneRighe(), {300, 1500, 1300, 3400, 700, 900, 800, 600, 300, 400, 900}, 0, 11);
}

} // namespace

Fat07::Fat07(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat07"_s)
{
    build();
}

void Fat07::build()
{
    doc_ = new DocumentLines(this, linesSpec(), this, u"Grid1"_s, u"reste"_s);
    RecordForm* h = doc_->header();

    numerw = Form::lineBox(this, u"numerw"_s, 9);
    tipnumw = Form::shownBox(this, u"tipnumw"_s);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    tipdocw = Form::shownBox(this, u"tipdocw"_s);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    codsedw = Form::lineBox(this, u"codsedw"_s, 5);
    desedew = Form::lineBox(this, u"desedew"_s, 45);
    indisew = Form::shownBox(this, u"indisew"_s);
    codlisw = Form::lineBox(this, u"codlisw"_s, 2);
    deslisw = Form::shownBox(this, u"deslisw"_s);
    codtraw = Form::lineBox(this, u"codtraw"_s, 9);
    destraw = Form::shownBox(this, u"destraw"_s);
    codpagw = Form::shownBox(this, u"codpagw"_s);
    despagw = Form::shownBox(this, u"despagw"_s);

    codarw = Form::lineBox(this, u"codarw"_s, 15);
    eanw = Form::lineBox(this, u"eanw"_s, 13);
    descrw = Form::lineBox(this, u"descrw"_s, 45);
    quanw = Form::numberBox(this, u"quanw"_s, 15);
    prezzow = Form::numberBox(this, u"prezzow"_s, 15);
    scow = Form::numberBox(this, u"scow"_s, 6);
    Ivaw = Form::lineBox(this, u"Ivaw"_s, 2);
    umw = Form::lineBox(this, u"umw"_s, 2);
    statow = Form::lineBox(this, u"statow"_s, 1);

    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita programma"_s);
    Command12 = Form::button(this, u"Command12"_s, u"-"_s, u"Fattura precedente"_s);
    Command11 = Form::button(this, u"Command11"_s, u"+"_s, u"Fattura successiva "_s);
    Command4 = Form::button(this, u"Command4"_s, u"Nuova"_s, u"Nuova Fattura"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Crea Doc"_s,
                            u"Questa procedura crea il documento di resa dall'anagrafica articoli"_s);
    Command8 = Form::button(this, u"Command8"_s, u"Note"_s, u"Inserisce Note"_s);
    Command7 = Form::button(this, u"Command7"_s, u"Annulla"_s, u"Annulla operazione di cancellazione riga"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Cancella riga"_s, u"Cancella riga selezionata"_s);
    Command6 = Form::button(this, u"Command6"_s, u"Elimina"_s, u"Cancella tutta la fattura"_s);
    Command10 = Form::button(this, u"Command10"_s, u"Blocca"_s, u"Blocca/sblocca fattura trasmessa in contabilità"_s);
    Command9 = Form::button(this, u"Command9"_s, u"Stampa"_s, u"Stampa Fattura"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Ricalcola Totali"_s);
    for (QPushButton* b : {Command5, Command8, Command7, Command3, Command6, Command10, Command9, Command1})
        b->setEnabled(false);

    // Totals panel; no decimal comma in the stamp duty.
    PannelloTotali p;
    QWidget* panel = pannelloTotali(this, p, false);
    ivaw = p.ivaw;
    impow = p.impow;
    impsw = p.impsw;
    timplw = p.timplw;
    tsconw = p.tsconw;
    timpw = p.timpw;
    tivaw = p.tivaw;
    totalew = p.totalew;
    totscw = p.totscw;
    quantiw = p.quantiw;
    bolliw = p.bolliw;

    // Header layout.
    auto* top = new QGridLayout;
    Form::place(top, 0, 0, u"Numero"_s, numerw);
    top->addWidget(tipnumw, 0, 2);
    Form::place(top, 1, 0, u"Data"_s, dataw);
    Form::place(top, 2, 0, u"Tipo documento"_s, tipdocw, 2);
    Form::place(top, 0, 3, u"Distrib."_s, codforw);
    Form::place(top, 0, 5, u"Ragione Sociale"_s, desforw, 3);
    Form::place(top, 1, 3, u"Sede "_s, codsedw);
    top->addWidget(desedew, 1, 5, 1, 2);
    top->addWidget(indisew, 1, 7);
    Form::place(top, 2, 3, u"Listino"_s, codlisw);
    top->addWidget(deslisw, 2, 5);
    Form::place(top, 2, 6, u"Trasportatore"_s, codtraw);
    top->addWidget(destraw, 2, 8);
    Form::place(top, 3, 3, u"Tipo  Pagamento"_s, codpagw);
    top->addWidget(despagw, 3, 5);
    top->setColumnStretch(6, 2);

    auto* rowGrid = new QGridLayout;
    const std::pair<QString, QLineEdit*> cells[] = {{u" Codice"_s, codarw}, {u" Ean"_s, eanw},
                                                    {u" Descrizione Articolo"_s, descrw}, {u" Qua.tà"_s, quanw},
                                                    {u"Prezzo"_s, prezzow}, {u"Sconto"_s, scow},
                                                    {u"Iva"_s, Ivaw},     {u"UM"_s, umw},
                                                    {u"St"_s, statow}};
    for (int i = 0; i < 9; ++i) Form::placeAbove(rowGrid, 0, i, cells[i].first, cells[i].second);
    rowGrid->setColumnStretch(2, 4);

    auto* v = new QVBoxLayout(this);
    v->addLayout(Form::buttonRow({Command2, Command12, Command11, Command4, Command5, Command8, Command7, Command3,
                                  Command6, Command10, Command9, Command1}));
    v->addLayout(top);
    v->addLayout(rowGrid);
    v->addWidget(doc_->grid(), 1);
    v->addWidget(panel);
    resize(1300, 680);

    // The boxes by the columns the logic names in its refusals.
    h->add(textField(numerw, u"numero"_s));
    h->add(textField(dataw, u"dataor"_s));
    h->add(textField(codforw, u"cliente"_s));
    h->add(textField(codsedw, u"codsede"_s));

    h->onEnter(numerw, [] {}, dataw);
    h->dayMonthDate(dataw);
    h->onEnter(dataw, [this] { confermaData(); });
    h->onEnter(codforw, [this] { confermaDistributore(); });
    h->onEnter(desforw, [] {}, codarw);
    h->onEnter(codsedw, [this] { confermaSede(); });
    h->onEnter(desedew, [] {}, codarw);
    h->onEnter(codlisw, [] {}, codarw);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(Command11, &QPushButton::clicked, this, [this] { vai(t_.rif.numero + 1, false); });
    connect(Command12, &QPushButton::clicked, this, [this] { vai(t_.rif.numero - 1, false); });
    connect(Command4, &QPushButton::clicked, this, &Fat07::nuovoNumero);
    for (QWidget* w : {codforw, desforw, codsedw, codtraw}) w->installEventFilter(this);
}

void Fat07::prepare(const OpenRequest& request)
{
    carica(request.documento);
}

// --- Opening ------------------------------------------------------------------------------

void Fat07::carica(const RifDocumento& d)
{
    Database& db = *session().dati();
    t_ = Testata();
    t_.cod_tipo_reso = d.cod_tipo_doc.trimmed();
    std::optional<QVariantMap> stored;
    QList<QVariantMap> rows;
    if (!attempt([&] {
            tipo_ = leggiTipo(db, t_.cod_tipo_reso);
            QString serie = d.serie_num_doc.trimmed();
            if (serie.isEmpty()) serie = tipo_.numeratore;
            t_.rif = RifReso{session().cod_utente, d.anno_documento, d.num_documento, serie};
            stored = leggiTestata(db, t_.rif);
            if (stored) {
                const QString stype = stored->value(u"tipodoc"_s).toString().trimmed();
                if (!stype.isEmpty() && stype != t_.cod_tipo_reso) {
                    t_.cod_tipo_reso = stype;
                    tipo_ = leggiTipo(db, stype);
                }
            }
            rows = leggiRighe(db, t_.rif);
        }))
        return;
    doc_->header()->clear();
    for (QLineEdit* b : findChildren<QLineEdit*>()) b->clear();
    statow->setText(u"V"_s);
    t_.nuovo = !stored;
    proposta_ = !stored && d.doc_nuovo ? d.num_documento : 0;
    esito_.clear();
    if (stored) {
        const QVariantMap& s = *stored;
        t_.cliente = qint32(s.value(u"cliente"_s).toLongLong());
        t_.codsede = qint16(s.value(u"codsede"_s).toInt());
        t_.codlis = s.value(u"codlis"_s).toString();
        t_.dataor = s.value(u"dataor"_s).toDate();
        t_.bolli = currencyFromVariant(s.value(u"bolli"_s));
        bolliw->setText(t_.bolli.format(u"###0.00"));
        if (!s.value(u"codtra"_s).isNull()) codtraw->setText(QString::number(s.value(u"codtra"_s).toLongLong()));
        if (!s.value(u"codpagamento"_s).isNull())
            codpagw->setText(QString::number(s.value(u"codpagamento"_s).toLongLong()));
    }
    tipnumw->setText(t_.rif.serie);
    numerw->setText(QString::number(t_.rif.numero));
    numerw->setReadOnly(!t_.nuovo);
    dataw->setText((t_.nuovo ? session().clock.today() : t_.dataor).toString(u"dd/MM/yyyy"_s));
    doc_->lines()->setLines(rows);
    if (stored && totaliMemorizzati(*stored)) {
        mostraCaselle(this, Fatture::caselle(Fatture::memorizzati(*stored, rows)));
    }
    setWindowTitle(u"Gestione Documenti  "_s + QString::number(session().cod_utente) + u"  "_s
                   + fixedText(session().des_utente.str(), 30) + u"  "_s + QString::number(t_.rif.anno));
    tipdocw->setText(tipo_.dscdoc);
    anagr();
}

// --- Distributor --------------------------------------------------------------------------

void Fat07::anagr()
{
    codpagw->clear();
    desforw->clear();
    desedew->clear();
    indisew->clear();
    t_.dsccliente.clear();
    const qint32 codtra = whole(codtraw->text());
    Anagrafica a;
    if (!attempt([&] { a = Resi::anagr(*session().dati(), t_.cliente, t_.codsede, codtra); })) return;
    if (a.sospeso) {
        mostra_msg(kSospeso, Msg::Information);
        esito_ = u"S"_s;
        return;
    }
    if (a.trovato) {
        esito_ = u"A"_s;
        codforw->setText(QString::number(t_.cliente));
        desforw->setText(a.dscdistrib);
        t_.dsccliente = a.dscdistrib;
        codpagw->setText(QString::number(a.codpagamento));
    }
    if (a.sede) {
        desedew->setText(a.desede);
        indisew->setText(a.indirizzo);
        codsedw->setText(QString::number(t_.codsede));
    } else {
        codsedw->clear();
        t_.codsede = 0;
    }
    deslisw->clear();
    codlisw->setText(t_.codlis);
    t_.codlis = codlisw->text().left(2);
    t_.codtra = codtra;
    if (!a.trasportatore) {
        mostra_msg(kTrasportatore, Msg::Critical);
        codtraw->setFocus();
    } else if (codtra != 0) {
        destraw->setText(a.dsctraspo);
    }
}

void Fat07::confermaDistributore()
{
    t_.cliente = whole(codforw->text());
    anagr();
    codsedw->setFocus();
    if (desforw->text().isEmpty() && t_.cliente != 0) {
        mostra_msg(kDistributoreInesistente, Msg::Critical);
        codforw->setFocus();
        return;
    }
    if (esito_ == u"A") creot();
}

void Fat07::confermaSede()
{
    t_.codsede = qint16(std::min(whole(codsedw->text()), qint32(std::numeric_limits<qint16>::max())));
    if (tipo_.archi != u"F") anagr();
    codarw->setFocus();
    if (desforw->text().isEmpty() && t_.cliente != 0) {
        mostra_msg(kDistributoreInesistente, Msg::Critical);
        codforw->setFocus();
    } else if (desedew->text().isEmpty() && t_.codsede != 0) {
        mostra_msg(kSedeInesistente, Msg::Critical);
        codsedw->setFocus();
    } else {
        creot();
    }
}

// --- Header -------------------------------------------------------------------------------

bool Fat07::creot()
{
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    if (d.esito != CtrData::Valida) {
        doc_->header()->refuse(Refusal{u"dataor"_s, d.messaggio(), Msg::Information});
        return false;
    }
    t_.dataor = *parseItalianDate(d.normalizzata);
    t_.rif.numero = whole(numerw->text());
    t_.proposto = t_.nuovo && proposta_ != 0 && t_.rif.numero == proposta_;
    if (bolliw->text().trimmed().isEmpty()) bolliw->setText(u"0"_s);
    t_.bolli = typedAmountOrZero(bolliw->text().trimmed()).value_or(Currency());
    t_.dsccliente = desforw->text();
    t_.codsede = qint16(std::min(whole(codsedw->text()), qint32(std::numeric_limits<qint16>::max())));
    t_.dscsede = desedew->text();
    t_.codlis = codlisw->text().left(2);
    t_.codtra = whole(codtraw->text());
    std::optional<Refusal> r;
    if (!attempt([&] { r = Resi::creot(*session().dati(), t_); })) return false;
    if (r) {
        doc_->header()->refuse(*r);
        return false;
    }
    if (!t_.nuovo) {
        numerw->setText(QString::number(t_.rif.numero));
        numerw->setReadOnly(true);
        proposta_ = 0;
    }
    return true;
}

void Fat07::confermaData()
{
    const CtrData d = ctr_data(dataw->text(), session().clock.today());
    if (d.esito == CtrData::Valida) dataw->setText(d.normalizzata);
    if (creot()) codforw->setFocus();
}

// --- Moving to another return -------------------------------------------------------------

void Fat07::vai(qint32 numero, bool proposto)
{
    carica(RifDocumento{t_.cod_tipo_reso, t_.rif.serie, t_.rif.anno, numero, proposto});
}

void Fat07::nuovoNumero()
{
    std::optional<qint32> last;
    if (!attempt([&] { last = ultimoNumero(*session().dati(), t_.rif.codutente, t_.rif.serie, t_.rif.anno); }))
        return;
    vai(last ? *last + 1 : t_.rif.numero, last.has_value());
}

bool Fat07::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    const bool f3 = key == Qt::Key_F3 || dbl;
    if ((watched == codforw && f3) || (watched == desforw && key == Qt::Key_F3)) {
        OpenRequest r;
        r.values.insert(u"cod_distributore"_s, watched == codforw ? whole(codforw->text()) : t_.cliente);
        r.handBack = HandBack(this, [this](const Choice& c) {
            t_.codsede = 0;
            t_.cliente = qint32(c.value(u"coddistrib"_s).toLongLong());
            codforw->setText(QString::number(t_.cliente));
            desforw->setText(c.text(u"dscdistrib"_s));
            anagr();
        });
        registry().open(u"for04"_s, r);
        return true;
    }
    if (watched == codsedw && f3) {
        OpenRequest r;
        r.values = {{u"cod_distributore"_s, t_.cliente}, {u"des_distributore"_s, desforw->text()}};
        r.handBack = HandBack(this, [this](const Choice& c) {
            t_.codsede = qint16(c.value(u"codsed"_s).toInt());
            codsedw->setText(QString::number(t_.codsede));
            desedew->setText(c.text(u"desede"_s));
            indisew->setText(c.text(u"indirizzo"_s));
        });
        registry().open(u"sed06"_s, r);
        return true;
    }
    if (watched == codtraw && f3) {
        scegli(this, u"tra04"_s, {{u"cod_trasp_sel"_s, whole(codtraw->text())}}, codtraw, u"codtra"_s, destraw,
               u"dsctraspo"_s);
        return true;
    }
    // F4 in the carrier box waits for a carrier window.
    if (watched == codtraw && key == Qt::Key_F4) return true;
    return FormWindow::eventFilter(watched, event);
}
