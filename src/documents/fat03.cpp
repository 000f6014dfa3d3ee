#include "documents/fat03.h"

#include "core/boxvalues.h"
#include "documents/ddt.h"
#include "documents/ddtlist.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

Fat03::Fat03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat03"_s)
{
    setWindowTitle(u"Gestione Fatture e Note Credito"_s);
    form_ = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    tipnumw = Form::shownBox(this, u"tipnumw"_s);
    ultimow = Form::shownBox(this, u"ultimow"_s);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 10);
    numer2w = Form::lineBox(this, u"numer2w"_s, 10);
    codcliw = Form::lineBox(this, u"codcliw"_s, 9);
    codcliw->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
    descliw = Form::lineBox(this, u"descliw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    sin = Form::option(this, u"sin"_s, u"Singolo"_s);
    rag = Form::option(this, u"rag"_s, u"Raggr."_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo Documento"_s);
    Command2->setToolTip(u"Nuova Fattura"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    Command3->setToolTip(u"Uscita Programma"_s);
    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1, 3);
    Form::place(g, 1, 0, u"Serie"_s, tipnumw);
    Form::place(g, 2, 0, u"Ultimo Numero "_s, ultimow);
    g->addWidget(Form::rangeFrame(this, data1w, data2w, numer1w, numer2w, Annow), 3, 0, 1, 4);
    auto* customer = Form::partyFrame(this, u"Selezione Cliente"_s, codcliw, descliw, indirw, capw, localiw);
    auto* cg = static_cast<QGridLayout*>(customer->layout());
    cg->addWidget(sin, 3, 0);
    cg->addWidget(rag, 3, 1);
    g->addWidget(customer, 4, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 5, 0, 1, 4);

    form_->setEntryChain({data1w, data2w, numer1w, numer2w, codcliw});
    form_->onEnter(codcliw, [this] {
        std::optional<QVariantMap> c;
        if (!attempt([&, this] { c = Ddt::clienteSelezione(*this->session().dati(), qint32(leadingWhole(codcliw->text(), 32))); })
            || !c)
            return;
        descliw->setText(c->value(u"dsccliente"_s).toString());
        indirw->setText(c->value(u"indirizzo"_s).toString());
        capw->setText(c->value(u"cap"_s).toString());
        localiw->setText(c->value(u"citta"_s).toString());
    }, descliw);
    for (QWidget* w : {codcliw, descliw}) w->installEventFilter(this);
    connect(DBCombo1, &QComboBox::activated, this, &Fat03::tipoScelto);
    connect(Annow, &QLineEdit::editingFinished, this, &Fat03::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Fat03::gestione);
    connect(Command2, &QPushButton::clicked, this, &Fat03::nuovo);
    connect(Command3, &QPushButton::clicked, this, [this] {
        // Only "Uscita" forgets the type: the next opening starts from "FATTIMM".
        cod_tipo_doc_.clear();
        close();
    });
    setCancelButton(Command3);
}

void Fat03::prepare(const OpenRequest& request)
{
    if (!request.documento.cod_tipo_doc.trimmed().isEmpty()) cod_tipo_doc_ = request.documento.cod_tipo_doc.trimmed();
    if (cod_tipo_doc_.isEmpty()) cod_tipo_doc_ = u"FATTIMM"_s;
    qint16 anno = request.documento.anno_documento;
    if (anno == 0) anno = session().anno_contabile;
    if (anno == 0) anno = qint16(session().clock.today().year());
    Annow->setText(QString::number(anno));
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, descliw, indirw, capw, localiw}) b->clear();
    codcliw->setText(u"0"_s);
    sin->setChecked(true);
    QList<Ddt::TipoOfferto> types;
    if (!attempt([&] { types = Ddt::tipiOfferti(*session().dati(), u"V"_s); })) return;
    DBCombo1->clear();
    for (const Ddt::TipoOfferto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
    const int at = DBCombo1->findData(cod_tipo_doc_);
    DBCombo1->setCurrentIndex(at >= 0 ? at : (DBCombo1->count() > 0 ? 0 : -1));
    tipoScelto();
}

void Fat03::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    cod_tipo_doc_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] {
            serie_.clear();
            segno_doc_.clear();
            const Ddt::TipoBolla t = Ddt::leggiTipo(*session().dati(), cod_tipo_doc_);
            serie_ = t.numeratore.trimmed();
            if (!serie_.isEmpty()) segno_doc_ = t.segno.trimmed();
            last = Ddt::ultimoNumero(*session().dati(), session().cod_utente, serie_, qint16(leadingWhole(Annow->text(), 16)));
        }))
        return;
    tipnumw->setText(serie_);
    ultimow->setText(last ? QString::number(*last) : QString());
}

void Fat03::gestione()
{
    QDate bounds[2];
    QLineEdit* boxes[2] = {data1w, data2w};
    for (int i = 0; i < 2; ++i) {
        if (boxes[i]->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = Ddt::leggiData(boxes[i]->text());
        if (!d) {
            mostra_msg(Ddt::kDataErrata, Msg::Information);
            boxes[i]->setFocus();
            return;
        }
        bounds[i] = *d;
    }
    if (codcliw->text().trimmed().isEmpty()) codcliw->setText(u"0"_s);
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, qint16(leadingWhole(Annow->text(), 16)), 0, false};
    r.values = {{u"data_dal"_s, bounds[0]},
                {u"data_al"_s, bounds[1]},
                {u"numero_dal"_s, qint32(leadingWhole(numer1w->text(), 32))},
                {u"numero_al"_s, qint32(leadingWhole(numer2w->text(), 32))},
                {u"cod_cliente"_s, qint32(leadingWhole(codcliw->text(), 32))},
                {u"des_cliente"_s, descliw->text()},
                {u"cliente_singolo"_s, rag->isChecked() ? u"R"_s : u"S"_s}};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"fat01"_s, r);
}

void Fat03::nuovo()
{
    const qint16 anno = qint16(leadingWhole(Annow->text(), 16));
    if (anno == 0) {
        mostra_msg(Ddt::kAnnoNonZero, Msg::Critical);
        return;
    }
    tipoScelto();
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, anno, qint32(leadingWhole(ultimow->text(), 32)) + 1, true};
    registry().open(u"fat02"_s, r);
}

bool Fat03::eventFilter(QObject* watched, QEvent* event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if ((watched == codcliw && (key == Qt::Key_F3 || dbl)) || (watched == descliw && key == Qt::Key_F3)) {
        OpenRequest r;
        r.handBack = HandBack(this, [this](const Choice& c) {
            codcliw->setText(QString::number(c.value(u"codcliente"_s).toInt()));
            descliw->setText(c.text(u"dsccliente"_s));
            indirw->setText(c.text(u"indirizzo"_s));
            capw->setText(c.text(u"cap"_s));
            localiw->setText(c.text(u"citta"_s));
        });
        if (watched == codcliw) r.values.insert(u"cod_cliente"_s, qint32(leadingWhole(codcliw->text(), 32)));
        else r.values.insert(u"des_cliente"_s, descliw->text());
        registry().open(u"cli04"_s, r);
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}
