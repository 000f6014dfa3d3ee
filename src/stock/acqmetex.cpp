/*
 * Drives the import of terminal orders from one file, either as new orders or as additions to an
 * existing one. prepare() reads the two candidate numbers and sets the starting state; the two
 * tick boxes then swap the visible button and the number in numDocumento_. Both buttons pass their
 * import function to esegui(), which checks the input, runs it, and either restores the window
 * after a refusal or closes it and opens the next one.
 */
#include "stock/acqmetex.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/database.h"
#include "session/session.h"
#include "stock/handheld/terminalfile.h"
#include "stock/handheld/terminalorders.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;
using namespace Stock::OrdiniTerminale;

Acqmetex::Acqmetex(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"acqmetex"_s)
{
    setWindowTitle(kTitolo);
    Label3 = Form::label(this, u"Label3"_s, kEtichetta);
    Label1 = Form::label(this, u"Label1"_s, u"Anno"_s);
    Label10 = Form::label(this, u"Label10"_s, u"Data Ordine"_s);
    annow = Form::shownBox(this, u"annow"_s);
    annow->setMaxLength(4);
    datorw = Form::lineBox(this, u"datorw"_s, 10);
    desclw = Form::lineBox(this, u"desclw"_s);
    Check1 = Form::checkBox(this, u"Check1"_s, u"Ultimo ordine"_s);
    Check2 = Form::checkBox(this, u"Check2"_s, u"Primo Libero"_s);
    numulw = Form::shownBox(this, u"numulw"_s);
    numerow = Form::shownBox(this, u"numerow"_s);
    for (QLineEdit* b : {numulw, numerow}) b->setMaxLength(5);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // The import hands absolute values to this bar, and QProgressBar ignores a value outside its
    // range: anything above 1200 would leave the bar where it stood.
    ProgressBar1->setRange(0, 1200);
    Text3 = Form::shownBox(this, u"Text3"_s);
    Text1 = Form::shownBox(this, u"Text1"_s);
    Text2 = Form::shownBox(this, u"Text2"_s);
    desarw = Form::shownBox(this, u"desarw"_s);
    imbalw = Form::shownBox(this, u"imbalw"_s);
    prezzw = Form::shownBox(this, u"prezzw"_s);
    ivaw = Form::shownBox(this, u"ivaw"_s);
    Command1 = Form::button(this, u"Command1"_s, u"Crea nuovo Ordine"_s);
    Command2 = Form::button(this, u"Command2"_s, u"Aggiunge a Ordine"_s);
    Command5 = Form::button(this, u"Command5"_s, u"Modifica Ordine"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({ProgressBar1, Command1, Command2, Command5});
    Annulla = Form::button(this, u"Annulla"_s, u"Annulla"_s);

    auto* g = new QGridLayout(this);
    g->addWidget(Label3, 0, 0, 1, 5);
    g->addWidget(Annulla, 0, 5);
    g->addWidget(Label1, 1, 0);
    g->addWidget(annow, 1, 1);
    g->addWidget(Label10, 1, 2);
    g->addWidget(datorw, 1, 3);
    g->addWidget(desclw, 1, 4, 1, 2);
    g->addWidget(Check1, 2, 0, 1, 2);
    g->addWidget(numulw, 2, 2);
    g->addWidget(Check2, 3, 0, 1, 2);
    g->addWidget(numerow, 3, 2);
    g->addWidget(ProgressBar1, 4, 0, 1, 6);
    auto* piccoli = new QHBoxLayout;
    for (QLineEdit* b : {Text3, Text1, desarw, imbalw, prezzw, ivaw, Text2}) piccoli->addWidget(b);
    Text1->setMaxLength(20);
    g->addLayout(piccoli, 5, 0, 1, 6);
    g->addLayout(Form::buttonRow({Command2, Command5, Command1}), 6, 0, 1, 6);
    resize(640, 260);

    // clicked, unlike toggled, is not emitted by setChecked(). The two handlers can therefore
    // untick each other's box without setting each other off.
    connect(Check1, &QCheckBox::clicked, this, &Acqmetex::ultimoOrdine);
    connect(Check2, &QCheckBox::clicked, this, &Acqmetex::primoLibero);
    connect(Command1, &QPushButton::clicked, this, &Acqmetex::creaOrdine);
    connect(Command2, &QPushButton::clicked, this, &Acqmetex::aggiungiOrdine);
    connect(Annulla, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Annulla);
}

QString Acqmetex::percorso() const { return QDir::cleanPath(session().paths.file(Stock::Terminale::kFileMeteorKv)); }

void Acqmetex::prepare(const OpenRequest&)
{
    const QDate oggi = session().clock.today();
    Command5->hide();
    datorw->setText(oggi.toString(u"dd/MM/yyyy"_s));
    desclw->clear();
    // Without the file the numbers are not read at all: the window stops here with its import
    // controls hidden.
    if (!QFile::exists(percorso())) {
        mostra_msg(kFileNonEsiste, Msg::Critical);
        senzaFile();
        return;
    }
    // The orders are of the current year, whatever year the session works on.
    const qint16 anno = qint16(oggi.year());
    annow->setText(QString::number(anno));
    // With no database open, or when the read fails, n keeps its initial values and those are what
    // the boxes show.
    Numeri n;
    if (session().dati()) attempt([&] { n = numeri(*session().dati(), session().cod_utente, anno); });
    numerow->setText(QString::number(n.primoLibero));
    numulw->setText(QString::number(n.ultimo));
    // The starting state is set by hand, here and in the lines below, because ticking Check2 from
    // code does not run primoLibero(). Number, ticks and buttons must be kept in step with that
    // method.
    numDocumento_ = n.primoLibero;
    ProgressBar1->hide();
    Check2->setChecked(true);
    Check1->setChecked(false);
    Command1->show();
    Command2->hide();
}

// Only "Annulla" is left.
void Acqmetex::senzaFile()
{
    const QList<QWidget*> nascosti{Command1, Command2, numulw, numerow, Check1, Check2, ProgressBar1};
    for (QWidget* w : nascosti) w->hide();
}

void Acqmetex::ultimoOrdine()
{
    // A box that cannot be read as a code gives 0.
    numDocumento_ = qint32(typedCode(numulw->text()).value_or(0));
    Check2->setChecked(false);
    Command1->hide();
    Command2->show();
}

void Acqmetex::primoLibero()
{
    numDocumento_ = qint32(typedCode(numerow->text()).value_or(0));
    Check1->setChecked(false);
    Command1->show();
    Command2->hide();
}

// Checks the date before the number, and at the first failure shows the message and puts the
// cursor in the box at fault. The date is handed back through data only when both checks pass.
bool Acqmetex::controlli(QDate& data)
{
    const CtrData d = ctr_data(datorw->text(), session().clock.today());
    // The text parsed is the normalised form from ctr_data, not what was typed, and only when
    // ctr_data found it valid.
    const std::optional<QDate> letta = d.esito == CtrData::Valida ? parseItalianDate(d.normalizzata) : std::nullopt;
    if (!letta) {
        mostra_msg(kDataOrdine);
        datorw->setFocus();
        return false;
    }
    const QString numero = numerow->text().trimmed();
    if (numero.isEmpty() || numero == u"0") {
        mostra_msg(kNumeroOrdine);
        numerow->setFocus();
        return false;
    }
    data = *letta;
    return true;
}

namespace {

// What a run does to the window while it reads the file.
Avanzamento avanzamentoDi(Acqmetex* w)
{
    // The two callbacks hold the bare window pointer, so they must not outlive the window. They
    // are used only during the import call, which ends before esegui() closes it.
    Avanzamento a;
    a.record = [w](const QString& quantita) {
        for (QLineEdit* b : {w->Text1, w->desarw, w->imbalw, w->prezzw, w->ivaw}) b->clear();
        w->Text3->setText(quantita);
    };
    a.barra = [w](qint32 v) { w->ProgressBar1->setValue(v); };
    return a;
}

} // namespace

void Acqmetex::creaOrdine()
{
    esegui(
        [this](Database& db, QDate data) {
            // The date goes to the import but numDocumento_ does not: new orders get their numbers
            // inside creaOrdini.
            return creaOrdini(db, session().clock, percorso(), session().cod_utente, data, avanzamentoDi(this));
        },
        u"ven03"_s);
}

void Acqmetex::aggiungiOrdine()
{
    esegui(
        [this](Database& db, QDate) {
            // The reverse of creaOrdine(): the chosen order number is passed on and the checked
            // date is dropped.
            return aggiungiAOrdine(db, session().clock, percorso(), session().cod_utente, numDocumento_,
                                   avanzamentoDi(this));
        },
        u"ord02"_s);
}

void Acqmetex::esegui(const std::function<Esito(Database&, QDate)>& importa, const QString& poi)
{
    QDate data;
    if (!controlli(data) || !session().dati()) return;
    // Must be read before Command1 is hidden below, since it is what tells a creating run from an
    // adding one. isHidden() reports the button's own state, whether or not the window is on
    // screen.
    const bool creava = !Command1->isHidden();
    Command1->hide();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Esito e;
    const bool fatto = attempt([&] { e = importa(*session().dati(), data); });
    if (!fatto || e.refusal) {
        // Nothing written: the clerk may fix the cause and try again.
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
        ProgressBar1->hide();
        // A missing file makes another try pointless, so the import controls go. Otherwise only
        // Command1 has to come back: Command2 was never hidden for the run.
        if (e.fileMancante) senzaFile();
        else if (creava) Command1->show();
        return;
    }
    Text1->setText(kFileTerminato);
    Command5->hide();
    Command1->hide();
    // registry() is still called on this object after close(), so closing must not destroy the
    // window on the spot.
    close();
    registry().open(poi);
}
