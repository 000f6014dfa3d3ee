/*
 * Two windows that turn the count file of a handheld terminal into an inventory. Trxinvme2 runs
 * importaMeteor() with callbacks that show the current record, and after a full success closes and
 * opens inv03 on the year of the new document. Trxinvpdt gets a proposed number from preparaPdt(),
 * lets the clerk change it, checks the boxes in inve1() and sends a request to importaPdt(). In
 * both, prepare() has to run before the button is used: it fills the boxes and, in the second
 * window, sets tipoMancante_.
 */
#include "stock/trxinv.h"

#include "core/boxvalues.h"
#include "core/dates.h"
#include "db/database.h"
#include "session/session.h"
#include "stock/handheld/terminalfile.h"
#include "purchasing/inventory.h"
#include "stock/handheld/terminalinventory.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDir>
#include <QGridLayout>

using namespace Qt::StringLiterals;
using namespace Stock::InventarioTerminale;

namespace {
// Top of the METEOR progress bar. The import's values are set as they come, so they have to be on
// this scale.
constexpr int kBarra = 1200;
}

// --- METEOR -------------------------------------------------------------------------------

Trxinvme2::Trxinvme2(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Trxinvme2"_s)
{
    setWindowTitle(kTitoloMeteor);
    annow = Form::numberBox(this, u"annow"_s, 4);
    mesew = Form::numberBox(this, u"mesew"_s, 2);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    Text1 = Form::shownBox(this, u"Text1"_s);
    Text3 = Form::shownBox(this, u"Text3"_s);
    desarw = Form::shownBox(this, u"desarw"_s);
    imbalw = Form::shownBox(this, u"imbalw"_s);
    prezzw = Form::shownBox(this, u"prezzw"_s);
    ivaw = Form::shownBox(this, u"ivaw"_s);
    Label1 = Form::label(this, u"Label1"_s, QString());
    Label1->setWordWrap(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, kBarra);
    Command1 = Form::button(this, u"Command1"_s, u"Crea Inventario"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({ProgressBar1, Command1});
    Annulla = Form::button(this, u"Annulla"_s, u"Esci"_s);

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Anno"_s, annow);
    Form::place(g, 1, 2, u"Mese"_s, mesew);
    Form::place(g, 2, 0, u"Data Inventario"_s, dataw);
    g->addWidget(Text1, 3, 0, 1, 4);
    Form::place(g, 4, 0, u"Quantità"_s, Text3);
    Form::place(g, 4, 2, u"Descrizione"_s, desarw);
    Form::place(g, 5, 0, u"Imballo"_s, imbalw);
    Form::place(g, 5, 2, u"Prezzo"_s, prezzw);
    Form::place(g, 6, 0, u"Iva"_s, ivaw);
    g->addWidget(ProgressBar1, 7, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Annulla}), 8, 0, 1, 4);
    resize(620, 330);

    connect(Command1, &QPushButton::clicked, this, &Trxinvme2::crea);
    connect(Annulla, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Annulla);
}

QString Trxinvme2::percorso() const { return QDir::cleanPath(session().paths.file(Stock::Terminale::kFileMeteorInventario)); }

void Trxinvme2::prepare(const OpenRequest&)
{
    const QDate oggi = session().clock.today();
    annow->setText(QString::number(oggi.year()));
    mesew->setText(QString::number(oggi.month()));
    dataw->setText(oggi.toString(u"dd/MM/yyyy"_s));
    Label1->setText(u"Programma di acquisizione Dati inventario da terminalino METEOR da file "_s
                    + QDir::toNativeSeparators(percorso()));
    ProgressBar1->hide();
    Command1->show();
}

// The document always belongs to today's year and date: the boxes only have
// to be filled.
void Trxinvme2::crea()
{
    if (mesew->text().trimmed().isEmpty() || annow->text().trimmed().isEmpty()) {
        mostra_msg(kDataOrdine);
        return;
    }
    // Leaves before the bar and the button change, so a click without an open company has no
    // effect.
    if (!session().dati()) return;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Command1->hide();
    AvanzamentoMeteor avanza;
    avanza.record = [this](const QString& record, Currency quantita) {
        // Emptied for each record, so that no value of the one before stays beside the new text.
        for (QLineEdit* b : {desarw, imbalw, Text3, prezzw, ivaw}) b->clear();
        Text1->setText(record);
        // Going through double drops idle decimals: a quantity of 12.50 is shown as 12.5 and 3.00
        // as 3.
        Text3->setText(QString::number(quantita.toDouble()));
    };
    avanza.barra = [this](qint32 v) { ProgressBar1->setValue(v); };
    Esito e;
    const bool fatto = attempt([&] {
        e = importaMeteor(*session().dati(), session().clock, percorso(),
                          {session().cod_utente, 0}, avanza);
    });
    // e.numero tells two kinds of refusal apart. With 0 no inventory was made, so bar and button
    // go back to their starting state. A refusal with a number, say 12, means inventory 12 is
    // already written, and it goes on to the branch below.
    if (!fatto || (e.refusal && e.numero == 0)) {
        // Nothing written: the clerk may fetch the file and try again.
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
        ProgressBar1->hide();
        Command1->show();
        return;
    }
    Text1->setText(kFileTerminato);
    if (e.refusal) {
        // Written, but the file is still there.
        mostra_msg(e.refusal->message, e.refusal->style);
        // The window stays open with its button hidden: the document exists, and a second click
        // would import the same file again.
        return;
    }
    close();
    OpenRequest r;
    r.documento.cod_tipo_doc = kTipo;
    // The year comes from the import's result and not from the session, whose working year may be
    // another one; inv03 has to open on the year the document was filed under.
    r.documento.anno_documento = e.anno;
    registry().open(u"inv03"_s, r);
}

// --- PDT3100 ------------------------------------------------------------------------------

Trxinvpdt::Trxinvpdt(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"Trxinvpdt"_s)
{
    setWindowTitle(kTitoloPdt);
    Label1 = Form::label(this, u"Label1"_s, u"Programma di acquisizione Dati inventario da terminalino PDT3100"_s);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    annow = Form::numberBox(this, u"annow"_s, 4);
    Ultimow = Form::numberBox(this, u"Ultimow"_s, 9);
    Command1 = Form::button(this, u"Command1"_s, u"Crea Inventario"_s);
    Annulla = Form::button(this, u"Annulla"_s, u"Uscita"_s);
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Data Inventario"_s, dataw);
    Form::place(g, 2, 0, u"Anno"_s, annow);
    Form::place(g, 2, 2, u"Inventario nr."_s, Ultimow);
    g->addLayout(Form::buttonRow({Command1, Annulla}), 3, 0, 1, 4);
    resize(520, 180);
    // inve1() returns nothing, so this slot can only look at tipoMancante_. The window therefore
    // closes after a wrong date, a wrong number or a refused import as well as after a good one.
    connect(Command1, &QPushButton::clicked, this, [this] {
        inve1();
        // A missing document type leaves the window open: nothing can be done
        // until the type is there, and the clerk is told so again.
        if (!tipoMancante_) close();
    });
    connect(Annulla, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Annulla);
}

QString Trxinvpdt::percorso() const { return QDir::cleanPath(session().paths.file(Stock::Terminale::kFilePdt)); }

void Trxinvpdt::prepare(const OpenRequest&)
{
    const QDate oggi = session().clock.today();
    dataw->setText(oggi.toString(u"dd/MM/yyyy"_s));
    // The session's accounting year wins, and 0 stands for none. With 2023 set and today in 2024
    // the box shows 2023; with 0 it shows 2024.
    const qint16 anno = session().anno_contabile != 0 ? session().anno_contabile : qint16(oggi.year());
    annow->setText(QString::number(anno));
    // Cleared at each opening and before the early returns, so a document type added in the
    // meantime is looked for afresh.
    tipoMancante_ = false;
    if (!session().dati()) return;
    Preparazione p;
    // A failure here leaves Ultimow as it was and tipoMancante_ false, so the clerk can still type
    // a number.
    if (!attempt([&] { p = preparaPdt(*session().dati(), session().cod_utente, anno); })) return;
    if (p.refusal) {
        tipoMancante_ = true;
        mostra_msg(p.refusal->message, p.refusal->style);
        return;
    }
    Ultimow->setText(QString::number(p.proposta));
}

void Trxinvpdt::inve1()
{
    // Answers from what prepare() found and does not ask the database again; the window has to be
    // opened anew once the type exists.
    if (tipoMancante_) {
        mostra_msg(Purchasing::Inventari::kMancaTipo);
        return;
    }
    if (!session().dati()) return;
    const CtrData c = ctr_data(dataw->text(), session().clock.today());
    if (c.esito != CtrData::Valida) {
        mostra_msg(c.messaggio(), Msg::Information);
        return;
    }
    // The box gets the normalised date back, so the clerk sees the date that goes into the
    // request; the same text is parsed on the next line.
    dataw->setText(c.normalizzata.trimmed());
    const std::optional<QDate> data = parseItalianDate(c.normalizzata);
    // 16 and 32 match the qint16 and qint32 casts below, so a wider field in the request needs
    // both changed. Zero and negative values are refused together with a date that does not parse.
    const qint64 anno = leadingWhole(annow->text(), 16), numero = leadingWhole(Ultimow->text(), 32);
    if (anno <= 0 || numero <= 0 || !data) {
        mostra_msg(kNumeroNonCorretto);
        return;
    }
    RichiestaPdt r;
    r.h = {session().cod_utente, 0};
    r.codlis = session().settings.cod_listino.str();
    r.data = *data;
    r.anno = qint16(anno);
    // The number in the box counts, not the one proposed by prepare(), so the clerk can direct the
    // count to another inventory.
    r.numero = qint32(numero);
    Esito e;
    // When attempt() reports failure neither message below is shown; a refusal is a normal return
    // and gets its own text.
    if (!attempt([&] { e = importaPdt(*session().dati(), percorso(), r); })) return;
    if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    else mostra_msg(kImportazioneTerminata, Msg::Information);
}
