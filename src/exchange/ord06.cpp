/*
 * Builds one window in two variants and runs the web-shop jobs behind its buttons. Each job's
 * handler first checks that the session has data, then runs a WebShop function inside attempt()
 * and turns the returned outcome into a message. While a job runs it reports back through a
 * callback that updates Label1 or ProgressBar1. prepare() closes the window again when the session
 * has no data, which is why the handlers can leave silently in that case.
 */
#include "exchange/ord06.h"

#include "core/boxvalues.h"
#include "core/messages.h"
#include "exchange/webshop.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Exchange::WebShop;

namespace {
const QString kDataNonValida = u"Attenzione... Data non valida"_s;
const QString kArchivioVuoto = u"Attenzione archivio vuoto"_s;
const QString kFineProdotti = u"Elaborazione terminata,il file c:\\kv\\anag.csv  è stato preparato "_s;
const QString kFineContatti = u"Elaborazione terminata,il file c:\\kv\\clienti.csv  è stato preparato "_s;
const QString kTerminata = u"Elaborazione terminata"_s;
const QString kNoArrivo = u"File dati non esiste ..."_s;
} // namespace

// Both variants create the same widgets, so the handlers need no test for a missing one; variante_
// decides later which file creaFile() writes.
Ord06::Ord06(Session& session, WindowRegistry& registry, Variante variante)
    : FormWindow(session, registry, variante == Variante::Prodotti ? u"Ord06a"_s : u"Ord06b"_s), variante_(variante)
{
    const bool prodotti = variante == Variante::Prodotti;
    setWindowTitle(QString());
    const QString oggi = session.clock.today().toString(u"dd/MM/yyyy"_s);
    data1w = Form::lineBox(this, u"data1w"_s, 10);
    data1w->setText(oggi);
    data2w = Form::lineBox(this, u"data2w"_s, 10);
    data2w->setText(oggi);
    gio = Form::option(this, u"gio"_s, u"Solo Modificati"_s);
    alt = Form::option(this, u"alt"_s, u"Tutti"_s);
    alt->setChecked(true);
    Command1 = Form::button(this, u"Command1"_s, u"Crea File"_s);
    Command3 = Form::button(this, u"Command3"_s, u"Carica Immagini"_s);
    Command3->setVisible(prodotti);
    Command4 = Form::button(this, u"Command4"_s, u"Allinea immaggini"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Esci"_s);
    // Besides its caption, this label shows the count after creaFile() and the current file or
    // code during the image jobs.
    Label1 = Form::label(this, u"Label1"_s, prodotti ? u"Nr.articoli"_s : u"Nr.Clienti"_s);
    ProgressBar1 = new QProgressBar(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Command1, Label1, ProgressBar1});
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setVisible(false);
    auto* attenzione = Form::label(this, u"Label2"_s, u"Attenzione !!!"_s);
    attenzione->setStyleSheet(u"color: red; font-weight: bold"_s);
    auto* avviso = Form::label(this, u"Label3"_s,
                               prodotti ? u"Questa procedura crea il file C:\\KV\\ANAG.CSV da inviare al sito web"_s
                                        : u"Questa procedura crea il file C:\\KV\\CLIENTI.CSV per WA"_s);
    avviso->setWordWrap(true);

    auto* selezione = Form::frame(this, u"Selezione Numeri e Date"_s);
    auto* sg = new QGridLayout(selezione);
    Form::place(sg, 0, 0, u"Dalla Data"_s, data1w);
    Form::place(sg, 0, 2, u"Alla Data"_s, data2w);
    // The layout moves both radio buttons into the same frame. Qt makes radio buttons with one
    // parent exclusive, so checking one clears the other.
    sg->addWidget(gio, 1, 1);
    sg->addWidget(alt, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selezione);
    layout->addWidget(attenzione);
    layout->addWidget(avviso);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    layout->addStretch(1);
    layout->addLayout(Form::buttonRow({Command1, Command3, Command4, Command2}));
    resize(560, 300);

    connect(Command1, &QPushButton::clicked, this, &Ord06::creaFile);
    connect(Command3, &QPushButton::clicked, this, &Ord06::caricaImmagini);
    connect(Command4, &QPushButton::clicked, this, &Ord06::allineaImmagini);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command2);
}

// Writes `dal` and `al` only when both boxes hold a date. The boxes are tested separately, so two
// wrong dates give two messages.
bool Ord06::leggiDate(QDate& dal, QDate& al)
{
    const QDate oggi = session().clock.today();
    const std::optional<QDate> d1 = typedDate(data1w->text(), oggi);
    const std::optional<QDate> d2 = typedDate(data2w->text(), oggi);
    if (!d1) mostra_msg(kDataNonValida, Msg::Critical);
    if (!d2) mostra_msg(kDataNonValida, Msg::Critical);
    if (!d1 || !d2) return false;
    dal = *d1;
    al = *d2;
    return true;
}

void Ord06::creaFile()
{
    if (!session().dati()) return;
    const bool prodotti = variante_ == Variante::Prodotti;
    // The contacts have no mark of their own: both options select by the dates.
    const bool soloModificati = prodotti && gio->isChecked();
    QDate dal, al;
    // With only the changed products chosen the boxes are not read: a wrong date there does not
    // stop the run, and both dates are passed on null.
    if (!soloModificati && !leggiDate(dal, al)) return;

    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    Label1->setVisible(true);
    // The percentage is worked out in 64 bits before the cast: 50 of 200 gives 25, and a total of
    // 0 gives 0 instead of a division by zero. The handler keeps the event loop waiting, so events
    // are processed here to repaint the bar. User input is held back, or a click could start a
    // second run or close the window in the middle of this one.
    const auto avanza = [this](qint64 fatte, qint64 totale) {
        ProgressBar1->setValue(totale ? int(fatte * 100 / totale) : 0);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Esito esito;
    const bool ok = attempt([&] {
        esito = prodotti ? creaFileProdotti(*session().dati(), session().paths,
                                            soloModificati ? Selezione::SoloModificati : Selezione::Tutti, dal, al,
                                            session().clock.today(), session().settings.indirizzo_sito, avanza)
                         : creaFileContatti(*session().dati(), session().paths, dal, al, avanza);
    });
    // Only the lambda fills `esito`, so it is read only after attempt() has returned true.
    if (!ok) return;
    switch (esito.stato) {
    // The early returns leave Command1 visible, so the run can be repeated with other dates.
    case Esito::Vuoto:
        mostra_msg(kArchivioVuoto, Msg::Critical);
        return;
    case Esito::NonScrivibile:
        mostra_msg(u"Impossibile scrivere il file "_s + esito.file, Msg::Critical);
        return;
    case Esito::Scritto:
        break;
    }
    // With 120 rows "Nr.articoli" becomes "Nr.articoli   120"; hiding Command1 below keeps a later
    // click from adding a second count.
    Label1->setText(Label1->text() + u"   "_s + QString::number(esito.righe));
    mostra_msg(prodotti ? kFineProdotti : kFineContatti, Msg::Information);
    ProgressBar1->setVisible(false);
    Command1->setVisible(false);
}

void Ord06::caricaImmagini()
{
    if (!session().dati()) return;
    EsitoImmagini esito;
    const bool ok = attempt([&] {
        // The full name is needed: inside the class a bare caricaImmagini would find the member
        // function, which hides the one from the using directive.
        esito = Exchange::WebShop::caricaImmagini(*session().dati(), session().paths, session().clock.today(),
                                        [this](const QString& file) {
                                            Label1->setText(file);
                                            // setText() only schedules a repaint, which would wait
                                            // until this handler returns to the event loop;
                                            // repaint() draws at once.
                                            Label1->repaint();
                                        });
    });
    if (!ok) return;
    switch (esito.stato) {
    case EsitoImmagini::CartellaMancante:
        mostra_msg(kNoArrivo, Msg::YesNo);
        return;
    case EsitoImmagini::NonSpostata:
        mostra_msg(u"Impossibile spostare l'immagine "_s + esito.file, Msg::Critical);
        return;
    case EsitoImmagini::Fatto:
        mostra_msg(kTerminata, Msg::Information);
        return;
    }
}

void Ord06::allineaImmagini()
{
    if (!session().dati()) return;
    EsitoAllinea esito;
    const bool ok = attempt([&] {
        esito = Exchange::WebShop::allineaImmagini(*session().dati(), session().paths, [this](const QString& codice) {
            Label1->setText(codice);
            Label1->repaint();
        });
    });
    if (!ok) return;
    switch (esito.stato) {
    case EsitoAllinea::FileMancante:
        mostra_msg(u"Il file "_s + esito.file + u" non esiste"_s, Msg::Critical);
        return;
    case EsitoAllinea::FileIlleggibile:
        mostra_msg(u"Impossibile leggere il file "_s + esito.file + u"\n"_s + esito.errore, Msg::Critical);
        return;
    case EsitoAllinea::Fatto:
        mostra_msg(kTerminata, Msg::Information);
        return;
    }
}

void Ord06::prepare(const OpenRequest&)
{
    if (session().dati()) return;
    // Without a company there is nothing to read or update: the window does not stay.
    setEnabled(false);
    mostra_msg(u"ATTENZIONE !!!. Società non selezionata"_s, Msg::Information);
    // Queued, so the close runs from the event loop after prepare() has returned to its caller,
    // not in the middle of that call.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
