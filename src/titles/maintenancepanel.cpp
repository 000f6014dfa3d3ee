/*
 * Builds one button for each run it is given and takes the chosen run from the click to the result
 * on screen. A run that names a window just opens it. For the others runChosen fills a RunContext
 * whose callbacks paint this panel, then asks the question, makes the run's own check, calls
 * runMaintenance, and logs and shows the outcome. While a run counts or works, `running_` and the
 * disabled buttons keep a second one from starting.
 */
#include "titles/maintenancepanel.h"

#include "session/session.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace Titles::Maintenance;

MaintenancePanel::MaintenancePanel(Session& session, WindowRegistry& registry, const QString& name,
                                   const QList<MaintenanceRun>& runs, int barMaximum)
    : FormWindow(session, registry, name)
{
    Label3 = Form::label(this, u"Label3"_s, u"Elaborazione terminata con successo ...."_s);
    Label3->setWordWrap(true);
    resoconto = Form::label(this, u"resoconto"_s, QString());
    resoconto->setWordWrap(true);
    resoconto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, barMaximum);
    ProgressBar1->setValue(0);
    for (const MaintenanceRun& run : runs) {
        QPushButton* b = Form::button(this, run.button, run.caption);
        buttons_.insert(run.button, b);
        // The slot keeps a reference to the element of `runs`, not a copy: the list must outlive
        // the panel and stay unchanged.
        connect(b, &QPushButton::clicked, this, [this, &run] { runChosen(run); });
    }
    // The buttons stay where they are as runs hide them and the message
    // line and the bar come and go: the next click never lands on another run.
    Form::keepRoom({Label3, ProgressBar1});
    for (QPushButton* b : std::as_const(buttons_)) Form::keepRoom({b});
    Label3->hide();
    ProgressBar1->hide();
}

// Fixed heights keep the layout still whatever the length of the text. With a line spacing of 16
// pixels the two labels take 52 and 116.
void MaintenancePanel::reserveMessageRoom()
{
    // Three lines of a refusal or failure; the report's summary, five lines
    // passed over and the line that counts the rest.
    Label3->setFixedHeight(3 * Label3->fontMetrics().lineSpacing() + 4);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resoconto->setFixedHeight(7 * resoconto->fontMetrics().lineSpacing() + 4);
    resoconto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MaintenancePanel::showPosition(Currency position)
{
    // The bar takes whole steps: a position of 12.6 shows as 13.
    const int value = int(position.rounded(0).units() / Currency::Scale);
    // Many small advances round to the same step, and leaving here spares a repaint for each.
    if (value == ProgressBar1->value()) return;
    ProgressBar1->setValue(value);
    // Painted at once, because the run occupies the thread and the event loop would not get to it
    // until the end.
    ProgressBar1->repaint();
}

void MaintenancePanel::runChosen(const MaintenanceRun& run)
{
    if (running_) return;
    QPushButton* b = buttons_.value(run.button);
    // Opening a window needs no company database, so this comes before that test.
    if (!run.window.isEmpty()) {
        registry().open(run.window);
        if (run.closesPanel) close();
        return;
    }
    if (run.inert()) return;
    Database* db = session().dati();
    if (!db) {
        Label3->setText(u"ATTENZIONE !!!. Società non selezionata"_s);
        Label3->show();
        return;
    }

    RunContext ctx{*db, session().schema, session().paths, session().settings, session().clock.today(),
                   RunProgress([this, &run](Currency p) {
                       // The position is shown just for runs whose bar advances; for the others
                       // the calls have no effect here.
                       if (run.bar == Bar::Advances) showPosition(p);
                   }),
                   [this](qint64 n) {
                       // The counter labels are optional: a panel without them runs the same, with
                       // nothing shown.
                       if (!cntw) return;
                       cntw->setText(QString::number(n));
                       cntw->repaint();
                   },
                   [this](qint64 n) {
                       if (numerow) numerow->setText(QString::number(n));
                   },
                   [this](const QString& text) {
                       Label3->setText(text);
                       Label3->show();
                       Label3->repaint();
                   },
                   {}};
    ctx.workingYear = session().anno_contabile;
    ctx.company = session().cod_utente;
    prepareRun(ctx);

    // Clicks made while the run counts or works reach disabled buttons and are lost.
    const auto busy = [this](bool on) {
        // Pending events are handled while the buttons are still disabled. Enabled first, they
        // would take the waiting clicks and start another run.
        if (!on) QCoreApplication::processEvents();
        for (QPushButton* other : std::as_const(buttons_)) other->setEnabled(!on);
        running_ = on;
    };
    // A run that writes says first what it would change, and how much.
    QString question = run.question;
    // A counted question replaces the fixed one, even with an empty text, in which case nothing is
    // asked.
    if (run.ask) {
        busy(true);
        const bool counted = attempt([&] { question = run.ask(ctx); });
        busy(false);
        // A count that fails ends the matter here, before any question or write.
        if (!counted) return;
    }
    // No is no run: nothing written, the panel as it was.
    if (!question.isEmpty() && mostra_msg(question, run.questionStyle, run.questionTitle) != Msg::AnswerYes) return;
    // Comes after the answer, so the check sees the data as they are once the user has decided.
    if (run.check) {
        if (const std::optional<Refusal> refused = run.check(ctx)) {
            mostra_msg(refused->message, refused->style);
            refusedByCheck();
            return;
        }
    }
    busy(true);
    // Kept because `busyCaption` may replace it; it is put back whatever the outcome.
    const QString caption = b->text();
    if (!run.busyCaption.isEmpty()) {
        b->setText(run.busyCaption);
        b->repaint();
    }
    if (run.bar != Bar::None) {
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    if (!run.startText.isEmpty()) {
        Label3->setText(run.startText);
        Label3->show();
        Label3->repaint();
    }
    resoconto->clear();
    const RunOutcome outcome = runMaintenance(run, ctx);
    b->setText(caption);
    busy(false);

    // Refused and failed runs are logged too, as this comes before the outcomes part ways.
    for (const QString& line : logLines(run, outcome, objectName())) session().log.scrivi(line);
    resoconto->setText(outcomeText(outcome));
    switch (outcome.state) {
    case RunOutcome::Declined:   // not made here: No returned above
    case RunOutcome::Done:
        // The button goes only after a run that was done, and the run itself can keep it through
        // `buttonStays`.
        if (run.hidesButton && !outcome.report.buttonStays) {
            b->hide();
            if (!run.label.isEmpty())
                if (auto* beside = findChild<QWidget*>(run.label)) {
                    // Its room is reserved before it is hidden, so the rest of the panel does not
                    // move.
                    Form::keepRoom({beside});
                    beside->hide();
                }
        }
        if (!run.barStays) ProgressBar1->hide();
        if (!run.endText.isEmpty()) {
            Label3->setText(run.endText);
            Label3->show();
        }
        break;
    case RunOutcome::Refused:
    case RunOutcome::Failed:
        // The run did not take place: its button stays for another try.
        ProgressBar1->hide();
        // The reason goes on the message line, replacing any start text, and the report area,
        // filled just above with the same text, is cleared so it does not appear twice.
        Label3->setText(outcomeText(outcome));
        Label3->show();
        resoconto->clear();
        break;
    }
}
