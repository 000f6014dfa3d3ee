#include "documents/fat05.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "purchasing/ord03.h"
#include "purchasing/orders.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/recordform.h"
#include "ui/registry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace Resi;

namespace {

qint32 whole(const QString& text)
{
    return qint32(std::clamp<qint64>(leadingWhole(text.trimmed()), 0, std::numeric_limits<qint32>::max()));
}

} // namespace

Fat05::Fat05(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"fat05"_s)
{
    setWindowTitle(u"Gestione Resi a Fornitori"_s);
    auto* form = new RecordForm(this);
    DBCombo1 = Form::comboBox(this, u"DBCombo1"_s);
    ultimow = Form::shownBox(this, u"ultimow"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    numer1w = Form::lineBox(this, u"numer1w"_s, 9);
    numer2w = Form::lineBox(this, u"numer2w"_s, 9);
    Annow = Form::lineBox(this, u"Annow"_s, 4);
    codforw = Form::lineBox(this, u"codforw"_s, 9);
    desforw = Form::lineBox(this, u"desforw"_s, 45);
    indirw = Form::shownBox(this, u"indirw"_s);
    capw = Form::shownBox(this, u"capw"_s);
    localiw = Form::shownBox(this, u"localiw"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Gestione"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Nuovo"_s, u"Nuova Resa"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Uscita"_s, u"Uscita Programma"_s);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Tipo documento"_s, DBCombo1);
    Form::place(g, 0, 2, u"Ultimo Numero "_s, ultimow);
    g->addWidget(Form::rangeFrame(this, data1w, data2w, numer1w, numer2w, Annow), 1, 0, 1, 4);
    g->addWidget(Form::partyFrame(this, u"Selezione Fornitore"_s, codforw, desforw, indirw, capw, localiw), 2, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Command2, Command3}), 3, 0, 1, 4);

    form->setEntryChain({data1w, data2w, numer1w, numer2w, Annow, codforw});
    form->onEnter(codforw, [this] { anagr(); }, desforw);
    for (QWidget* w : {codforw, desforw}) w->installEventFilter(this);
    connect(DBCombo1, &QComboBox::activated, this, &Fat05::tipoScelto);
    connect(Command1, &QPushButton::clicked, this, &Fat05::gestione);
    connect(Command2, &QPushButton::clicked, this, &Fat05::nuovo);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command3);
}

void Fat05::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
    cod_tipo_reso_ = kTipoIniziale;
    serie_.clear();
    Annow->setText(QString::number(session().anno_contabile));
    for (QLineEdit* b : {data1w, data2w, numer1w, numer2w, desforw, indirw, capw, localiw, ultimow}) b->clear();
    codforw->setText(u"0"_s);
    DBCombo1->clear();
    QList<TipoReso> types;
    if (!attempt([&] { types = tipiDocumento(*session().dati()); })) return;
    for (const TipoReso& t : types) DBCombo1->addItem(t.dscdoc, t.coddoc);
    DBCombo1->setCurrentIndex(DBCombo1->findData(cod_tipo_reso_));
    if (DBCombo1->currentIndex() >= 0) tipoScelto();
}

// The last number always comes from the working year's counter; a series
// without one leaves the number shown before.
void Fat05::tipoScelto()
{
    if (DBCombo1->currentIndex() < 0) return;
    cod_tipo_reso_ = DBCombo1->currentData().toString();
    std::optional<qint32> last;
    if (!attempt([&] {
            const TipoReso t = leggiTipo(*session().dati(), cod_tipo_reso_);
            if (t.trovato && !t.numeratore.isEmpty()) serie_ = t.numeratore;
            last = ultimoNumero(*session().dati(), session().cod_utente, serie_, session().anno_contabile);
        }))
        return;
    if (last) ultimow->setText(QString::number(*last));
}

void Fat05::anagr()
{
    Ordini::Distributore d;
    if (!attempt([&] { d = Ordini::distributore(*session().dati(), whole(codforw->text())); }) || !d.trovato) return;
    codforw->setText(QString::number(whole(codforw->text())));
    desforw->setText(d.dscdistrib);
    indirw->setText(d.indirizzo);
    capw->setText(d.cap);
    localiw->setText(d.citta);
}

std::optional<SelezioneResi> Fat05::selezione()
{
    SelezioneResi s;
    s.codutente = session().cod_utente;
    s.cod_tipo_reso = cod_tipo_reso_;
    s.serie_num_reso = serie_;
    for (auto [box, into] : {std::pair{data1w, &s.data_dal}, std::pair{data2w, &s.data_al}}) {
        if (box->text().trimmed().isEmpty()) continue;
        const std::optional<QDate> d = parseItalianDate(box->text().trimmed());
        if (!d) {
            mostra_msg(u"La data inserita non è corretta !!!"_s, Msg::Information);
            return std::nullopt;
        }
        *into = *d;
    }
    s.anno = qint16(whole(Annow->text()));
    s.numero_dal = whole(numer1w->text());
    s.numero_al = whole(numer2w->text());
    // The box is read as it stands, confirmed or not.
    s.cod_distributore = whole(codforw->text());
    return s;
}

void Fat05::gestione()
{
    const std::optional<SelezioneResi> s = selezione();
    if (!s) return;
    WindowRegistry& windows = registry();
    if (!windows.has(u"fat06"_s)) {
        notYetAvailable();
        return;
    }
    OpenRequest r;
    r.values = s->values();
    close();
    windows.open(u"fat06"_s, r);
}

void Fat05::nuovo()
{
    const QString last = ultimow->text().trimmed();
    const qint32 numero = last.isEmpty() ? 1 : whole(last) + 1;
    const qint16 anno = qint16(whole(Annow->text()));
    if (anno == 0) {
        mostra_msg(kAnnoNuovoZero);
        return;
    }
    OpenRequest r;
    r.documento = RifDocumento{cod_tipo_reso_, serie_, anno, numero, true};
    WindowRegistry& windows = registry();
    close();
    windows.open(u"fat07"_s, r);
}

bool Fat05::eventFilter(QObject* watched, QEvent* event)
{
    if (sceltaDistributore(this, watched, event, {codforw, desforw, indirw, capw, localiw})) return true;
    return FormWindow::eventFilter(watched, event);
}
