#include "titles/lis03a.h"

#include "session/session.h"
#include "titles/maintenance/maintenanceruns.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Maintenance;

namespace {

QFont boldFont(int points, bool italic = false)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

} // namespace

Lis03a::Lis03a(Session& session, WindowRegistry& registry) : FormWindow(session, registry, u"lis03a"_s)
{
    setWindowTitle(u"Codici Ean"_s);
    Label2 = Form::label(this, u"Label2"_s, u"Controllo  e correzione Archivi"_s);
    Label2->setFont(boldFont(18, true));
    Label2->setStyleSheet(u"color: red;"_s);
    Label3 = Form::label(this, u"Label3"_s, u"Elaborazione terminata con successo ...."_s);
    Label3->setFont(boldFont(12));
    Label3->setStyleSheet(u"color: red;"_s);
    Label3->setWordWrap(true);
    resoconto = Form::label(this, u"resoconto"_s, QString());
    resoconto->setWordWrap(true);
    resoconto->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, int(kBarMaximum));
    ProgressBar1->setValue(0);
    cntw = Form::lineBox(this, u"cntw"_s);
    cntw->setReadOnly(true);
    cntw->setMaximumWidth(110);
    numerow = Form::lineBox(this, u"numerow"_s);
    numerow->hide();

    for (const MaintenanceRun& run : lis03aRuns()) {
        QPushButton* b = Form::button(this, run.button, run.caption);
        buttons_.insert(run.button, b);
        connect(b, &QPushButton::clicked, this, [this, &run] { click(run); });
    }
    auto column = [this](const QString& caption, Frame frame) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(frame == Frame::TuttiITesti ? u"Frame1"_s : u"Frame2"_s);
        auto* v = new QVBoxLayout(box);
        v->setSpacing(2);
        for (const QString& name : frameOrder(frame)) v->addWidget(buttons_.value(name));
        v->addStretch();
        return box;
    };
    auto* outside = new QVBoxLayout;
    outside->setSpacing(2);
    for (const QString& name : frameOrder(Frame::Outside)) {
        if (name == u"Command33"_s) outside->addStretch();
        outside->addWidget(buttons_.value(name));
    }

    auto* top = new QHBoxLayout;
    top->addWidget(Label2, 1);
    top->addWidget(cntw);
    top->addWidget(numerow);
    auto* g = new QGridLayout(this);
    g->addLayout(top, 0, 0, 1, 3);
    g->addWidget(Label3, 1, 0, 1, 3);
    g->addWidget(ProgressBar1, 2, 0, 1, 3);
    g->addWidget(resoconto, 3, 0, 1, 3);
    g->addWidget(column(u"Tutti i Testi"_s, Frame::TuttiITesti), 4, 0);
    g->addWidget(column(u"Trasferimento tutti i dati"_s, Frame::Trasferimento), 4, 1);
    g->addLayout(outside, 4, 2);
    g->setRowStretch(4, 1);
    setBackground(QColor(0xC0, 0xC0, 0xC0));

    Label3->hide();
    ProgressBar1->hide();
    resize(980, 660);
}

void Lis03a::showPosition(Currency position)
{
    const int value = int(position.rounded(0).units() / Currency::Scale);
    if (value == ProgressBar1->value()) return;
    ProgressBar1->setValue(value);
    ProgressBar1->repaint();
}

void Lis03a::click(const MaintenanceRun& run)
{
    if (running_) return;
    QPushButton* b = buttons_.value(run.button);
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

    RunOutcome outcome;
    if (!run.question.isEmpty()
        && mostra_msg(run.question, run.questionStyle, run.questionTitle) != Msg::AnswerYes) {
        outcome.state = RunOutcome::Declined;
    } else {
        running_ = true;
        for (QPushButton* other : std::as_const(buttons_)) other->setEnabled(false);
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
        RunContext ctx{*db, session().schema, session().paths, session().settings, session().clock.today(),
                       RunProgress([this, &run](Currency p) {
                           if (run.bar == Bar::Advances) showPosition(p);
                       }),
                       [this](qint64 n) {
                           cntw->setText(QString::number(n));
                           cntw->repaint();
                       },
                       [this](qint64 n) {
                           numerow->setText(QString::number(n));
                       },
                       [this](const QString& text) {
                           Label3->setText(text);
                           Label3->show();
                           Label3->repaint();
                       },
                       {}};
        ctx.workingYear = session().anno_contabile;
        ctx.company = session().cod_utente;
        outcome = runMaintenance(run, ctx);
        b->setText(caption);
        // Clicks made while the run worked reach disabled buttons and are lost.
        QCoreApplication::processEvents();
        for (QPushButton* other : std::as_const(buttons_)) other->setEnabled(true);
        running_ = false;
    }

    for (const QString& line : logLines(run, outcome)) session().log.scrivi(line);
    resoconto->setText(outcomeText(outcome));
    switch (outcome.state) {
    case RunOutcome::Done:
    case RunOutcome::Declined:
        if (run.hidesButton) b->hide();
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
        Label3->setText(outcomeText(outcome));
        Label3->show();
        resoconto->clear();
        break;
    }
}
