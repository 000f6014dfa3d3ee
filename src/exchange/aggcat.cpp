/*
 * Loads a catalogue file on a worker thread and shows the run's messages and progress in a window.
 * elabora_file collects the options on the window's thread and starts the worker; WindowSink posts
 * the reports back as queued calls, and a last queued call to ended cleans up and keeps the point
 * to resume from. Window and worker share the stop flag, which stopWorker sets before it waits.
 * Closing or destroying the window goes through stopWorker, so the thread does not outlive it.
 */
#include "exchange/aggcat.h"

#include "db/database.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString kToolTip = u"Aggiornare il catalogo con il file di primo impianto Arianna"_s;
// %1: the last line committed, %2: the next one.
const QString kRiprendere = u"L'elaborazione precedente di questo archivio si è interrotta: i titoli fino alla "
                            "riga %1 sono registrati. Vuoi riprendere dalla riga %2 ?"_s;

// The bar counts in thousandths, since the 64-bit progress figures may not fit QProgressBar's int
// range.
constexpr int kBarSteps = 1000;

// Hands the run's reports to the window, on the window's thread.
class WindowSink final : public Exchange::ImportSink {
public:
    WindowSink(Aggcat* window, std::shared_ptr<std::atomic_bool> stop,
               std::function<void(const QStringList&)> lines, std::function<void(qint64, qint64)> progress)
        : window_(window), stop_(std::move(stop)), lines_(std::move(lines)), progress_(std::move(progress))
    {
    }
    void lines(const QStringList& lines) override
    {
        // The function and the lines are copied into the call, which runs later, perhaps when the
        // worker has already dropped its sink. Qt discards the call if the window is destroyed
        // first.
        QMetaObject::invokeMethod(window_, [f = lines_, lines] { f(lines); }, Qt::QueuedConnection);
    }
    void progress(qint64 done, qint64 total) override
    {
        QMetaObject::invokeMethod(window_, [f = progress_, done, total] { f(done, total); }, Qt::QueuedConnection);
    }
    bool stopRequested() const override { return stop_->load(); }

private:
    Aggcat* window_;
    std::shared_ptr<std::atomic_bool> stop_;
    std::function<void(const QStringList&)> lines_;
    std::function<void(qint64, qint64)> progress_;
};

} // namespace

Aggcat::Aggcat(Session& session, WindowRegistry& registry, Variant variant)
    : FormWindow(session, registry, variant == Variant::PrimoImpianto ? u"Aggcat_02"_s : u"Aggcat_03"_s)
{
    const bool primo = variant == Variant::PrimoImpianto;
    setWindowTitle(primo ? u"Primo Impianto catalogo Arianna"_s : u"Invioa Articoli al Sito"_s);
    const QString instruction =
        u"Inserire le coordinate del file contenente il primo impianto di Arianna e premere OK"_s;
    Label1 = Form::label(this, u"Label1"_s, primo ? instruction : QString());
    Label1->setWordWrap(true);
    Text1 = Form::lineBox(this, u"Text1"_s);
    Text2 = Form::memoBox(this, u"Text2"_s);
    Text2->setReadOnly(true);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Command1 = Form::button(this, u"Command1"_s, primo ? QString() : u"INVIA"_s, kToolTip);
    if (primo) Command1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Esci"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, kBarSteps);
    ProgressBar1->hide();

    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Text1, 1, 0);
    g->addLayout(Form::buttonRow({Command1, Command2}), 1, 1);
    g->addWidget(Text2, 2, 0, 1, 2);
    g->addWidget(ProgressBar1, 3, 0, 1, 2);
    g->setColumnStretch(0, 1);
    g->setRowStretch(2, 1);
    resize(720, 480);

    connect(Command1, &QPushButton::clicked, this, &Aggcat::elabora_file);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // Return goes through the button's click, which does nothing while a run keeps the button
    // disabled.
    connect(Text1, &QLineEdit::returnPressed, Command1, &QPushButton::click);
    setCancelButton(Command2);
}

Aggcat::~Aggcat()
{
    stopWorker();
}

// Blocks the window's thread until the run has returned. Calls the worker had already queued can
// still arrive afterwards, so ended must accept a null worker_.
void Aggcat::stopWorker()
{
    if (!worker_) return;
    stop_->store(true);
    worker_->wait();
    delete std::exchange(worker_, nullptr);
}

void Aggcat::closeEvent(QCloseEvent* event)
{
    // The batch in progress is rolled back before the window goes.
    stopWorker();
    FormWindow::closeEvent(event);
}

void Aggcat::showLines(const QStringList& lines)
{
    Text2->appendPlainText(lines.join(u'\n'));
    Text2->verticalScrollBar()->setValue(Text2->verticalScrollBar()->maximum());
}

void Aggcat::showProgress(qint64 done, qint64 total)
{
    ProgressBar1->show();
    // A total of 0 would divide by zero, so it shows an empty bar. Otherwise done is capped at
    // total: 250 of 2000 gives 250 * 1000 / 2000 = 125, an eighth of the bar.
    ProgressBar1->setValue(total > 0 ? int(std::min(done, total) * kBarSteps / total) : 0);
}

void Aggcat::elabora_file()
{
    if (running()) return;
    if (!session().dati()) {
        mostra_msg(u"ATTENZIONE !!!. Società non selezionata"_s, Msg::Information);
        return;
    }
    Exchange::ImportOptions o;
    o.mode = Exchange::ImportMode::FirstLoad;
    o.path = Text1->text();
    o.today = session().clock.today();
    o.schema = &session().schema;
    // The question is the last condition, so it appears only for the same path and when resumeFits
    // agrees. A saved line of 1200 offers to go on from 1201.
    if (resume_ && resume_->path == o.path && Exchange::resumeFits(*resume_) &&
        mostra_msg(kRiprendere.arg(resume_->line).arg(resume_->line + 1), Msg::YesNo | Msg::Question) ==
            Msg::AnswerYes)
        o.resume = resume_;
    // Dropped whatever the answer; ended stores the point this run leaves.
    resume_.reset();

    Command1->setEnabled(false);
    // Each run gets a new flag: one that stopWorker had set would still ask the next run to stop.
    stop_ = std::make_shared<std::atomic_bool>(false);
    const QString address = session().dati()->address();
    auto sink = std::make_shared<WindowSink>(
        this, stop_, [this](const QStringList& lines) { showLines(lines); },
        [this](qint64 done, qint64 total) { showProgress(done, total); });
    worker_ = QThread::create([this, address, o, sink] {
        Exchange::ImportResult result;
        try {
            // A connection of the run's own, on its thread.
            const std::unique_ptr<Database> db = Database::open(address);
            // The connection is destroyed at the end of this block, before ended is posted.
            result = Exchange::elabora_file(*db, o, *sink);
        } catch (const DbError& e) {
            result.outcome = Exchange::ImportResult::Outcome::Failed;
            sink->lines({u"Errore del database: "_s + e.userText()});
            result.detail = e.fullText();
        }
        // Posted after the run's reports; queued calls to one window run in order, so the lines
        // are shown before ended starts.
        QMetaObject::invokeMethod(this, [this, result] { ended(result); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void Aggcat::ended(const Exchange::ImportResult& result)
{
    // The worker may still be leaving its function, and deleting a QThread that is running aborts
    // the program. After stopWorker there is nothing left to delete.
    if (worker_) {
        worker_->wait();
        delete std::exchange(worker_, nullptr);
    }
    resume_ = result.resume;
    // What the database said goes to the daily log, never to the window.
    if (!result.detail.isEmpty())
        session().log.scrivi(u"- "_s + objectName() + u' ' + QString(result.detail).replace(u'\n', u' '));
    Command1->setEnabled(true);
    if (!result.message.isEmpty()) mostra_msg(result.message);
    Text1->setFocus();
    // Sent last, with worker_ cleared and the button enabled again, so a listener finds the window
    // ready for another run.
    emit runEnded();
}
