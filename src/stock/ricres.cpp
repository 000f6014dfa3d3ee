/*
 * Runs the import of returns from a terminal file and shows how far it has come. prepare() offers
 * the button only when the file is there; crea() then hands the company's database, the clock, the
 * path and the user code to importa(), which answers with an Esito and reports progress through a
 * callback. Success closes the window, a failure takes down the bar and leaves the window open.
 */
#include "stock/ricres.h"

#include "db/database.h"
#include "session/session.h"
#include "stock/handheld/terminalfile.h"
#include "stock/handheld/terminalreturns.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>

using namespace Qt::StringLiterals;
using namespace Stock::ResiTerminale;

Ricres::Ricres(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ricres"_s)
{
    setWindowTitle(kTitolo);
    Label3 = Form::label(this, u"Label3"_s, kEtichetta);
    Label3->setWordWrap(true);
    desutew = Form::label(this, u"desutew"_s, QString());
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // The callback in crea() passes its values to the bar unscaled, so they have to lie between 0
    // and 1200.
    ProgressBar1->setRange(0, 1200);
    Command1 = Form::button(this, u"Command1"_s, u"Crea Resi"_s);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({ProgressBar1, Command1});
    Annulla = Form::button(this, u"Annulla"_s, u"Annulla"_s);

    auto* g = new QGridLayout(this);
    g->addWidget(Label3, 0, 0);
    g->addWidget(desutew, 1, 0);
    g->addWidget(ProgressBar1, 2, 0);
    g->addLayout(Form::buttonRow({Command1, Annulla}), 3, 0);
    resize(520, 170);

    connect(Command1, &QPushButton::clicked, this, &Ricres::crea);
    connect(Annulla, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Annulla);
}

QString Ricres::percorso() const { return QDir::cleanPath(session().paths.file(Stock::Terminale::kFileMeteorKv)); }

void Ricres::prepare(const OpenRequest&)
{
    desutew->setText(session().des_utente.trimmed());
    ProgressBar1->hide();
    // Nothing to import until the transfer program has left the file.
    const bool presente = QFile::exists(percorso());
    Command1->setVisible(presente);
    if (!presente) mostra_msg(kFileNonEsiste);
}

void Ricres::crea()
{
    // Without an open company database the click does nothing; the test comes before the bar and
    // the button are touched, so there is nothing to put back.
    if (!session().dati()) return;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Command1->hide();
    Esito e;
    const bool fatto = attempt([&] {
        e = importa(*session().dati(), session().clock, percorso(), session().cod_utente,
                    [this](qint32 v) { ProgressBar1->setValue(v); });
    });
    if (!fatto || e.refusal) {
        // Nothing written: the clerk may fix the cause and try again.
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
        ProgressBar1->hide();
        // A missing file would be refused again, so the button stays hidden; after another refusal
        // it comes back.
        Command1->setVisible(!e.fileMancante);
        return;
    }
    close();
}
