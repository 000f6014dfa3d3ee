/*
 * Window that runs the import of a handheld terminal's file and shows its progress. prepare works
 * out the file's path and keeps it in percorso_, which elabora later hands to the import, so
 * prepare has to run first. The import is called directly from the button's handler and reports
 * back through callbacks that update the label and the bar or ask the user a question.
 */
#include "stock/ricdatform.h"

#include "core/boxvalues.h"
#include "db/database.h"
#include "documents/ddt.h"
#include "session/session.h"
#include "shell/controldb.h"
#include "stock/handheld/ricdat.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarra = 1200;
}

RicdatForm::RicdatForm(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"ricdat"_s)
{
    setWindowTitle(Stock::Ricdat::kTitolo);
    dataw = Form::lineBox(this, u"dataw"_s, 10);
    annow = Form::numberBox(this, u"annow"_s, 4);
    Label3 = Form::label(this, u"Label3"_s, u"Programma di acquisizione Dati da terminalino METEOR a PC"_s);
    Label2 = Form::label(this, u"Label2"_s, QString());
    Command1 = Form::button(this, u"Command1"_s, u"Elabora"_s);
    Annulla = Form::button(this, u"Annulla"_s, u"Annulla"_s);
    ProgressBar1 = new QProgressBar(this);
    // Shown and hidden as the window is used: their room stays, nothing moves.
    Form::keepRoom({Label2, Command1, ProgressBar1});
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, kBarra);

    auto* g = new QGridLayout(this);
    g->addWidget(Label3, 0, 0, 1, 4);
    Form::place(g, 1, 0, u"Data "_s, dataw);
    Form::place(g, 1, 2, u"Anno"_s, annow);
    g->addWidget(ProgressBar1, 2, 0, 1, 4);
    g->addWidget(Label2, 3, 0, 1, 4);
    g->addLayout(Form::buttonRow({Command1, Annulla}), 4, 0, 1, 4);
    resize(560, 200);

    connect(Command1, &QPushButton::clicked, this, &RicdatForm::elabora);
    connect(Annulla, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Annulla);
}

void RicdatForm::prepare(const OpenRequest&)
{
    const QDate oggi = session().clock.today();
    dataw->setText(oggi.toString(u"dd/MM/yyyy"_s));
    ProgressBar1->hide();
    Label2->hide();
    QString impostato;
    // The client database is optional here: if it is absent or cannot be read, impostato stays
    // empty and percorsoFile works from the base folder.
    try {
        if (QFileInfo::exists(session().percorso_client)) {
            auto client = Database::open(session().percorso_client);
            impostato = Shell::impostazione(*client, Shell::kImpostazioneFileTerminalini);
        }
    } catch (const DbError&) {
        // No setting readable: the default place.
    }
    percorso_ = Stock::Ricdat::percorsoFile(session().paths.base(), impostato);
    if (!QFileInfo::exists(percorso_)) {
        mostra_msg(Stock::Ricdat::kFileMancante, Msg::Critical);
        // Without a file there is nothing to run, so the window stays open with just Annulla to
        // use.
        Command1->hide();
        return;
    }
    annow->setText(QString::number(oggi.year()));
    // Brings the button back if an earlier opening or run hid it.
    Command1->show();
}

void RicdatForm::elabora()
{
    if (!session().dati()) {
        mostra_msg(u"ATTENZIONE !!!. Società non selezionata"_s, Msg::Information);
        return;
    }
    const std::optional<QDate> data = Documents::Ddt::leggiData(dataw->text());
    // A missing value and an invalid date are both refused. This closes the window, whereas a
    // missing company leaves it open.
    if (!data || !data->isValid()) {
        mostra_msg(Stock::Ricdat::kDataErrata);
        close();
        return;
    }
    const qint16 anno = qint16(qint32(typedCode(annow->text()).value_or(0)));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Label2->show();
    // Hidden before the import starts, so the same opening cannot launch it twice.
    Command1->hide();
    Stock::Ricdat::Avanzamento avanza;
    avanza.testata = [this](qint32 codtra, int documenti) {
        Label2->setText(u"Terminalino: "_s + QString::number(codtra) + u" Documenti elaborati "_s
                        + QString::number(documenti));
        // The import keeps the event loop busy, so an ordinary update would wait; repaint draws
        // the new text at once.
        Label2->repaint();
    };
    // QProgressBar ignores a value outside its range: 1205 would leave the bar where it stood,
    // while the limit takes it to 1200.
    avanza.barra = [this](qint32 valore) { ProgressBar1->setValue(std::min(valore, kBarra)); };
    const auto conferma = [this](const QString& domanda) {
        // The second button is preselected, and any answer other than Yes counts as a refusal.
        return mostra_msg(domanda, Msg::YesNo | Msg::Information | Msg::DefaultButton2, Stock::Ricdat::kDomandaTitolo)
            == Msg::AnswerYes;
    };
    attempt([&] {
        const Stock::Ricdat::Esito e = Stock::Ricdat::importa(*session().dati(), session().clock, percorso_, session().cod_utente,
                                                anno, avanza, conferma);
        // The refusal brings its own message and style; a successful import shows no message here.
        if (e.refusal) mostra_msg(e.refusal->message, e.refusal->style);
    });
    close();
}
