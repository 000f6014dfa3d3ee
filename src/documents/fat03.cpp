#include "documents/fat03.h"

#include "core/boxvalues.h"
#include "documents/ddt.h"
#include "documents/ddtlist.h"
#include "parties/customer.h"
#include "session/session.h"
#include "ui/registry.h"

using namespace Qt::StringLiterals;

Fat03::Fat03(Session& session, WindowRegistry& registry)
    : DocumentSelectionWindow(session, registry,
                              {.name = u"fat03"_s,
                               .caption = u"Gestione Fatture e Note Credito"_s,
                               .series = u"tipnumw"_s,
                               .numberLength = 10,
                               .party = customerParty(u"Selezione Cliente"_s),
                               .states = {{u"sin"_s, u"Singolo"_s, u"S"_s}, {u"rag"_s, u"Raggr."_s, u"R"_s}},
                               .statesInParty = true,
                               .newCaption = u"Nuovo Documento"_s,
                               .newTip = u"Nuova Fattura"_s,
                               .exitTip = u"Uscita Programma"_s,
                               .numberRule = [](const QString& text) { return qint32(leadingWhole(text, 32)); }})
{
    codcliw = partyCode();
    codcliw->setToolTip(u"Mettendo il codice = 0 la ricerca avverrà con la ragione sociale ..."_s);
    descliw = partyName();
    sin = stateOption(0);
    rag = stateOption(1);
    layOut();
    connect(Annow, &QLineEdit::editingFinished, this, &Fat03::tipoScelto);
}

// Only "Uscita" forgets the type: the next opening starts from "FATTIMM".
void Fat03::exit()
{
    cod_tipo_doc_.clear();
    close();
}

void Fat03::prepare(const OpenRequest& request)
{
    if (!request.documento.cod_tipo_doc.trimmed().isEmpty()) cod_tipo_doc_ = request.documento.cod_tipo_doc.trimmed();
    if (cod_tipo_doc_.isEmpty()) cod_tipo_doc_ = u"FATTIMM"_s;
    qint16 anno = request.documento.anno_documento;
    if (anno == 0) anno = session().anno_contabile;
    if (anno == 0) anno = qint16(session().clock.today().year());
    Annow->setText(QString::number(anno));
    clearBoxes(false);
    QList<Tables::TipoOfferto> types;
    if (!attempt([&] { types = Tables::tipiOfferti(*session().dati(), u"V"_s); })) return;
    DBCombo1->clear();
    for (const Tables::TipoOfferto& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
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
            const Documents::Ddt::TipoBolla t = Documents::Ddt::leggiTipo(*session().dati(), cod_tipo_doc_);
            serie_ = t.numeratore.trimmed();
            if (!serie_.isEmpty()) segno_doc_ = t.segno.trimmed();
            last = Documents::Ddt::ultimoNumero(*session().dati(), session().cod_utente, serie_, qint16(leadingWhole(Annow->text(), 16)));
        }))
        return;
    tipnumw->setText(serie_);
    ultimow->setText(last ? QString::number(*last) : QString());
}

void Fat03::partyEntered()
{
    std::optional<QVariantMap> c;
    if (!attempt([&, this] { c = Parties::clienteSelezione(*this->session().dati(), boxNumber(codcliw)); }) || !c) return;
    showParty(c->value(u"dsccliente"_s).toString(), c->value(u"indirizzo"_s).toString(), c->value(u"cap"_s).toString(),
              c->value(u"citta"_s).toString());
}

void Fat03::gestione()
{
    const std::optional<Dates> dates = readDates(Documents::Ddt::kDataErrata, true, Documents::Ddt::leggiData);
    if (!dates) return;
    if (codcliw->text().trimmed().isEmpty()) codcliw->setText(u"0"_s);
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, qint16(leadingWhole(Annow->text(), 16)), 0, false};
    r.values = {{u"data_dal"_s, dates->from},
                {u"data_al"_s, dates->to},
                {u"numero_dal"_s, boxNumber(numer1w)},
                {u"numero_al"_s, boxNumber(numer2w)},
                {u"cod_cliente"_s, boxNumber(codcliw)},
                {u"des_cliente"_s, descliw->text()},
                {u"cliente_singolo"_s, rag->isChecked() ? u"R"_s : u"S"_s}};
    handOn(u"fat01"_s, r);
}

void Fat03::nuovo()
{
    const qint16 anno = qint16(leadingWhole(Annow->text(), 16));
    if (anno == 0) {
        mostra_msg(Documents::Ddt::kAnnoNonZero, Msg::Critical);
        return;
    }
    tipoScelto();
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_doc_, serie_, anno, boxNumber(ultimow) + 1, true};
    registry().open(u"fat02"_s, r);
}
