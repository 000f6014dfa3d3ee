/*
 * Runs two stock jobs from two small windows: confirming one inventory document into stock, and
 * zeroing quantities. Both build their heading and bar with the same helpers, and both make their
 * database call inside attempt(), whose false result ends the run without the finished label. In
 * the confirmation, prepare() fixes the document and clears the last outcome; elabora() then runs
 * it, keeps the outcome in esito_, prints it if there is something to report, and sends the editor
 * back to the list. The zeroing asks first, then makes one call with the choices ticked.
 */
#include "purchasing/inv04.h"

#include "print/page.h"
#include "purchasing/inv02.h"
#include "purchasing/inventorylist.h"
#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Purchasing::Inventari;

namespace {

QLabel* intestazione(QWidget* parent, const QString& text)
{
    QLabel* l = Form::label(parent, u"Label2"_s, text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The bar stays hidden until a run shows it. Each window passes a maximum a little above the 20000
// its run counts to, so the bar stops just short of full.
QProgressBar* barra(QWidget* parent, int massimo)
{
    auto* b = new QProgressBar(parent);
    b->setObjectName(u"ProgressBar1"_s);
    b->setRange(0, massimo);
    b->setTextVisible(false);
    b->hide();
    return b;
}

} // namespace

Inv04::Inv04(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"inv04"_s)
{
    setWindowTitle(u"Inventari"_s);
    Label2 = intestazione(this, u"CONFERMA INVENTARIO"_s);
    nu = Form::option(this, u"nu"_s, u"Nuovi"_s);
    us = Form::option(this, u"us"_s, u"Usati"_s);
    Frame1 = Form::frame(this, u"Tipo testi"_s, {nu, us});
    Frame1->setObjectName(u"Frame1"_s);
    Label1 = Form::label(this, u"Label1"_s, QString());
    ProgressBar1 = barra(this, 20005);
    Label3 = Form::label(this, u"Label3"_s, kTerminata);
    Command3 = Form::button(this, u"Command3"_s, u"Conferma"_s, u"Conferma inventario e aggiorna giacenze"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({ProgressBar1, Label3});
    auto* v = new QVBoxLayout(this);
    for (QWidget* w : QList<QWidget*>{Label2, Frame1, Label1, ProgressBar1, Label3}) v->addWidget(w);
    v->addLayout(Form::buttonRow({Command3, Command2}));
    resize(460, 260);
    connect(Command3, &QPushButton::clicked, this, &Inv04::elabora);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

// A request without a year falls back to the session's accounting year. The identity stays 0 when
// the request carries no "id", and the confirmation is then given only the company, year and
// number.
void Inv04::prepare(const OpenRequest& request)
{
    const RifDocumento& d = request.documento;
    doc_ = Documento{session().cod_utente, d.anno_documento != 0 ? d.anno_documento : session().anno_contabile,
                     d.num_documento, d.cod_tipo_doc.trimmed(), d.serie_num_doc.trimmed()};
    // The editor hands the identity of the document it shows.
    doc_.id = request.values.value(u"id"_s).toLongLong();
    esito_ = EsitoConferma{};
    ProgressBar1->hide();
    Label3->hide();
    Label1->clear();
    nu->setChecked(true);
}

void Inv04::elabora()
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Called back by the confirmation as it advances, inside the same call, so the window repaints
    // only when events are processed here.
    const auto avanza = [this](int n, int totale, const QString& descrizione) {
        // With n = 50 of 200 the bar goes to 5000. The product is taken in 64 bits because 20000 *
        // n leaves the int range beyond n = 107374, and a total of 0 is divided as 1.
        ProgressBar1->setValue(int(qint64(20000) * n / qMax(1, totale)));
        Label1->setText(descrizione);
        // Events are processed at n = 1, 201, 401 and so on. User input is held back, so a click
        // on "Conferma" or "Uscita" cannot start a second run or close the window halfway.
        if (n % 200 == 1) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bool ok = attempt([&] {
        esito_ = conferma(*session().dati(), session().clock, doc_.codutente, doc_.anno, doc_.numero, us->isChecked(),
                          avanza, doc_.id);
    });
    ProgressBar1->hide();
    // A failed run leaves this window and the editor open on the same document.
    if (!ok) return;
    if (esito_.refusal) {
        mostra_msg(esito_.refusal->message, esito_.refusal->style);
        // A head already confirmed stays with its editor; a missing one ends as a run does.
        if (esito_.refusal->message == kGiaConfermato) return;
    } else {
        Label3->show();
        // A run with no missing titles and no differences prints nothing.
        if (!esito_.mancanti.isEmpty() || !esito_.differenze.isEmpty()) {
            auto device = session().printers.open(QString(), AfterJob::KeepPrinter);
            Page page(*device);
            stampaEsito(page);
            showPrintReport(page.endDoc(), u"Esito salvato nel file "_s);
        }
    }
    WindowRegistry& windows = registry();
    // The editor is looked up by name and may not be open; the cast then gives null and only this
    // window closes.
    if (auto* editor = qobject_cast<Inv02*>(windows.find(u"inv02"_s))) editor->tornaAllElenco();
    close();
}

// The two empty dates stand where the snapshot list puts its range: this report has none.
void Inv04::stampaEsito(Page& page) const
{
    const ListHeading h{session().clock.today(), session().des_utente.str(), QDate(), QDate()};
    stampaEsitoConferma(page, h, doc_.numero, esito_);
}

Art19::Art19(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"art19"_s)
{
    setWindowTitle(u"Inventari"_s);
    Label2 = intestazione(this, u"AZZERAMENTO QUANTITA"_s);
    nuo = Form::option(this, u"nuo"_s, u"Nuovi"_s);
    usa = Form::option(this, u"usa"_s, u"Usati"_s);
    Frame2 = Form::frame(this, QString(), {nuo, usa});
    Frame2->setObjectName(u"Frame2"_s);
    Check1 = Form::checkBox(this, u"Check1"_s, u"Inventario"_s);
    Check2 = Form::checkBox(this, u"Check2"_s, u"Movimenti"_s);
    Frame1 = Form::frame(this, u"Quantità"_s, {Check1, Check2});
    Frame1->setObjectName(u"Frame1"_s);
    ProgressBar1 = barra(this, 20500);
    Label3 = Form::label(this, u"Label3"_s, kTerminata);
    Command3 = Form::button(this, u"Command3"_s, u"Azzera"_s, u"Azzera le quantità"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Uscita"_s, u"Uscita"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({ProgressBar1, Label3});
    auto* v = new QVBoxLayout(this);
    for (QWidget* w : QList<QWidget*>{Label2, Frame2, Frame1, ProgressBar1, Label3}) v->addWidget(w);
    v->addLayout(Form::buttonRow({Command3, Command2}));
    resize(460, 280);
    connect(Command3, &QPushButton::clicked, this, &Art19::elabora);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // The starting state is set here, since prepare() sets nothing.
    ProgressBar1->hide();
    Label3->hide();
    nuo->setChecked(true);
}

void Art19::prepare(const OpenRequest& request)
{
    Q_UNUSED(request);
}

// "No" is the default button, and an answer other than "Yes" returns before the bar or the
// database is touched.
void Art19::elabora()
{
    if (mostra_msg(kAzzeraDomanda, Msg::YesNo | Msg::DefaultButton2) != Msg::AnswerYes) return;
    // One set of statements over every title: the bar shows the start and the end.
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const SceltaAzzeramento scelta{usa->isChecked(), Check1->isChecked(), Check2->isChecked()};
    const bool ok = attempt([&] { azzeraQuantita(*session().dati(), scelta); });
    ProgressBar1->setValue(20000);
    ProgressBar1->hide();
    // The finished label shows only for a run that went through; the bar is hidden either way.
    if (ok) Label3->show();
}
