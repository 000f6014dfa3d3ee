#include "documents/fat03.h"

#include "core/boxvalues.h"
#include "documents/ddtlist.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kNonDisponibile = u"ATTENZIONE !!!! Funzione non ancora disponibile ..."_s;

} // namespace

Fat03::Fat03(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat03"_s)
{
    setWindowTitle(u"Gestione Fatture e Note Credito"_s);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    tipnumw = Form::shownBox(this, u"tipnumw"_s);
    ultimow = Form::shownBox(this, u"ultimow"_s);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo Documento"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s);
    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1, 3);
    Form::place(g, 1, 0, u"Serie"_s, tipnumw);
    Form::place(g, 2, 0, u"Ultimo Numero "_s, ultimow);
    Form::place(g, 3, 0, u"Anno"_s, Annow);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 4, 0, 1, 4);
    connect(DBCombo1, &QComboBox::activated, this, &Fat03::tipoScelto);
    connect(Annow, &QLineEdit::editingFinished, this, &Fat03::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, [this] { mostra_msg(kNonDisponibile, Msg::Information); });
    connect(Command2, &QPushButton::clicked, this, &Fat03::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Fat03::prepare(const OpenRequest& request)
{
    if (cod_tipo_doc_.isEmpty()) cod_tipo_doc_ = request.documento.cod_tipo_doc.trimmed();
    if (cod_tipo_doc_.isEmpty()) cod_tipo_doc_ = u"FATTIMM"_s;
    qint16 anno = request.documento.anno_documento;
    if (anno == 0) anno = session().anno_contabile;
    Annow->setText(QString::number(anno));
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
            for (const Ddt::TipoOfferto& t : Ddt::tipiOfferti(*session().dati(), u"V"_s))
                if (t.coddoc == cod_tipo_doc_) serie_ = t.numeratore.trimmed();
            last = Ddt::ultimoNumero(*session().dati(), session().cod_utente, serie_, qint16(leadingWhole(Annow->text(), 16)));
        }))
        return;
    tipnumw->setText(serie_);
    ultimow->setText(last ? QString::number(*last) : QString());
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
    r.documento = RifDocumento{cod_tipo_doc_, serie_, anno, ultimow->text().toInt() + 1, true};
    registry().open(u"fat02"_s, r);
}
