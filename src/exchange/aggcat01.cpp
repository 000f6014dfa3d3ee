/*
 * Shows the list of catalogue updates and drives the run that lists and applies them. The
 * constructor builds the widgets, then opens the run, whose reports come back through Sink. The
 * page buttons call the run directly on the window's thread, while scarica hands it to a worker
 * and returns. The worker posts its outcome to finito, which joins the thread, turns the buttons
 * on again and shows the new page. With the buttons off during a run, window and worker do not use
 * the run object at the same time.
 */
#include "exchange/aggcat01.h"

#include "db/database.h"
#include "exchange/aggiornamento.h"
#include "net/ftpclient.h"
#include "session/secrets.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QThread>

using namespace Qt::StringLiterals;

// The run reports here from the window's thread (opening, pages) and from
// the worker that applies a file; from the worker every report is queued to
// the window, in the order given.
class Aggcat01::Sink final : public Exchange::AggiornamentoSink {
public:
    explicit Sink(Aggcat01* w) : w_(w) {}
    void append(const QString& line) override
    {
        // The line is captured by value, because on the worker this lambda runs after append has
        // returned.
        onWindow([w = w_, line] {
            w->Text2->appendPlainText(line);
            w->Text2->verticalScrollBar()->setValue(w->Text2->verticalScrollBar()->maximum());
        });
    }
    void message(const QString& prompt) override
    {
        onWindow([w = w_, prompt] { w->mostra_msg(prompt); });
    }
    void busy(bool on) override
    {
        // On the worker the window stays free: its buttons and bar say it is busy.
        if (QThread::currentThread() != w_->thread()) return;
        // Override cursors form a stack, and the run may send busy(false) without a busy(true)
        // before it, as a listing on an open connection does. So one is taken off only if there is
        // one.
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
    void progress(qint64 done, qint64 total) override
    {
        onWindow([w = w_, done, total] {
            // A bar running as busy stays so until the import has gone some way.
            if (total > 0 && done > 0) {
                // The position is in thousandths: 3 of 4 gives 3 * 1000 / 4 = 750. Multiplying
                // before dividing keeps the fraction, and the min holds the bar at 1000 if done
                // passes total.
                w->ProgressBar1->setRange(0, 1000);
                w->ProgressBar1->setValue(int(std::min(done, total) * 1000 / total));
            } else if (w->ProgressBar1->maximum() > 0) {
                // A maximum of 0 marks the busy bar set by inCorso, which a report of (0, 0)
                // leaves running. A measured bar goes back to 0.
                w->ProgressBar1->setValue(0);
            }
        });
    }

private:
    template <typename F>
    void onWindow(F f)
    {
        // On the window's thread the report is shown before the run goes on. From the worker it is
        // queued without waiting for an answer, so aspetta can block the window's thread without a
        // deadlock.
        if (QThread::currentThread() == w_->thread()) f();
        else QMetaObject::invokeMethod(w_, std::move(f), Qt::QueuedConnection);
    }
    Aggcat01* w_;
};

// All widgets are made before the run is opened at the end, since apri already writes to Text2 and
// ProgressBar1 through the sink. The sink itself only stores the window's pointer, so it can be
// built first.
Aggcat01::Aggcat01(Session& session, WindowRegistry& registry, FtpClientMaker ftp)
    : FormWindow(session, registry, u"aggcat_01"_s), sink_(std::make_unique<Sink>(this))
{
    setWindowTitle(u"AGGIORNAMENTO CATALOGO"_s);
    Frame1 = Form::frame(this, u"Elenco degli aggiornamenti presenti sul sito Arianna"_s);
    Frame1->setObjectName(u"Frame1"_s);
    Label1 = Form::label(Frame1, u"Label1"_s, u"SELEZIONARE GLI AGGIORNAMENTI DA SCARICARE"_s);
    group_ = new QButtonGroup(this);
    auto* list = new QGridLayout(Frame1);
    list->addWidget(Label1, 0, 0, 1, 2);
    for (int i = 1; i <= 10; ++i) {
        QRadioButton* option = Form::option(Frame1, u"Agg_file_%1"_s.arg(i), QString());
        QLineEdit* slot = Form::lineBox(Frame1, u"Text1_%1"_s.arg(i));
        slot->setReadOnly(true);
        // The button ids run from 1 to 10 and the lists from 0, so id 3 belongs to Text1[2]. With
        // no option checked the group answers -1.
        group_->addButton(option, i);
        Agg_file.append(option);
        Text1.append(slot);
        list->addWidget(option, i, 0);
        list->addWidget(slot, i, 1);
    }
    Label2 = Form::label(this, u"Label2"_s, u"Registro delle attività"_s);
    Text2 = Form::memoBox(this, u"Text2"_s);
    Text2->setReadOnly(true);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    Command1 = Form::button(this, u"Command1"_s, u"SCARICA"_s);
    Command2 = Form::button(this, u"Command2"_s, QString(), u"Esci"_s);
    Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command3 = Form::button(this, u"Command3"_s, QString(), u"Pagina successiva"_s);
    Command3->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    Command4 = Form::button(this, u"Command4"_s, QString(), u"Pagina precedente"_s);
    Command4->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));

    auto* g = new QGridLayout(this);
    g->addWidget(Frame1, 0, 0);
    g->addLayout(Form::buttonRow({Command4, Command3}), 1, 0);
    g->addWidget(Label2, 0, 1, Qt::AlignTop);
    g->addWidget(Text2, 0, 1);
    g->addWidget(ProgressBar1, 2, 0, 1, 2);
    g->addLayout(Form::buttonRow({Command1, Command2}), 3, 0, 1, 2);
    g->setColumnStretch(1, 1);
    resize(1000, 560);

    connect(Command1, &QPushButton::clicked, this, &Aggcat01::scarica);
    connect(Command2, &QPushButton::clicked, this, [this] {
        // The FTP session ends before the window closes. The button is off during a run, so the
        // session is not cut under the worker.
        if (run_) run_->chiudi();
        close();
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (run_) mostra(run_->paginaSuccessiva());
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        if (run_) mostra(run_->paginaPrecedente());
    });
    setCancelButton(Command2);

    // Without a company run_ stays null, which is why the button handlers test it. The window is
    // then closed by prepare.
    if (!session.dati()) return;
    run_ = std::make_unique<Exchange::AggiornamentoCatalogo>(*session.dati(), session.paths, session.clock, ftp(),
                                                             *sink_);
    attempt([&] {
        try {
            // When the opening stops, apri has already shown the reason and the slots stay empty.
            // A missing key is reported here, apart from the errors left to attempt.
            if (const auto elenco = run_->apri(SecretBox::forInstallation(session.paths))) mostra(*elenco);
        } catch (const SecretKeyMissing& e) {
            mostra_msg(QString::fromLocal8Bit(e.what()), Msg::Critical);
        }
    });
}

Aggcat01::~Aggcat01()
{
    // The worker's function uses this window and run_, so it must have ended before the members
    // are destroyed.
    aspetta();
}

void Aggcat01::aspetta()
{
    if (!worker_) return;
    // Blocks until the worker's function has returned. Clearing worker_ makes running() false and
    // a second call harmless, as when finito arrives after closeEvent has already waited.
    worker_->wait();
    delete std::exchange(worker_, nullptr);
}

void Aggcat01::closeEvent(QCloseEvent* event)
{
    // A file being applied is one transaction: it ends before the window goes.
    aspetta();
    FormWindow::closeEvent(event);
}

void Aggcat01::inCorso(bool on)
{
    // Turning off Frame1 also turns off the option buttons inside it. The register stays enabled
    // and can be scrolled during the run.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Command1, Command2, Command3, Command4})
        w->setEnabled(!on);
    // Until the import measures its way the bar runs as busy.
    ProgressBar1->setRange(0, on ? 0 : 1000);
    ProgressBar1->setValue(0);
}

void Aggcat01::mostra(const Exchange::ElencoAggiornamenti& elenco)
{
    // All ten slots are written each time, so a short page leaves no name, colour or font from the
    // page before.
    for (int i = 0; i < 10; ++i) {
        QLineEdit* slot = Text1[i];
        QFont f = slot->font();
        if (i < elenco.righe.size()) {
            const Exchange::SlotAggiornamento& s = elenco.righe[i];
            slot->setText(s.nome);
            Form::paint(slot, s.daApplicare ? QColor(0, 255, 0) : QColor(Qt::white));
            f.setBold(s.daApplicare);
            f.setItalic(true);
        } else {
            slot->clear();
            Form::paint(slot, Qt::white);
            f.setBold(false);
            f.setItalic(false);
        }
        slot->setFont(f);
    }
    // With nothing to apply the checked option stays as it was.
    if (elenco.selezionato >= 0) Agg_file[elenco.selezionato]->setChecked(true);
}

void Aggcat01::scarica()
{
    // One worker at a time: worker_ stays set until finito or a closing window has joined it.
    if (!run_ || worker_) return;
    QString nome;
    // No option checked, or an empty slot, leaves the name empty. The run then downloads nothing
    // and only lists the page again.
    const int chosen = group_->checkedId();
    if (chosen >= 1 && chosen <= 10) nome = Text1[chosen - 1]->text();
    if (!run_->bloccato().isEmpty()) {
        // The opening stopped: the run only repeats why.
        attempt([&] { mostra(run_->scarica(nome)); });
        return;
    }
    // The file is downloaded and applied on a worker with a connection of its
    // own; the window keeps answering, its bar moves and its buttons wait.
    inCorso(true);
    // Read here so that the worker gets a plain copy and does not touch the session.
    const QString address = session().dati()->address();
    worker_ = QThread::create([this, address, nome] {
        std::optional<Exchange::ElencoAggiornamenti> elenco;
        std::optional<DbError> errore;
        try {
            // The connection belongs to this block, so it is opened and closed on the worker,
            // before the outcome is posted.
            const std::unique_ptr<Database> db = Database::open(address);
            elenco = run_->scarica(nome, *db);
        } catch (const DbError& e) {
            // The error is carried over as a value, since its message box has to be shown on the
            // window's thread.
            errore = e;
        }
        // Queued after the reports the worker has already sent, so the register is complete when
        // the new page is shown.
        QMetaObject::invokeMethod(this, [this, elenco, errore] { finito(elenco, errore); }, Qt::QueuedConnection);
    });
    worker_->start();
}

void Aggcat01::finito(const std::optional<Exchange::ElencoAggiornamenti>& elenco, const std::optional<DbError>& errore)
{
    // This call was posted from inside the thread's function, which may still be returning, so the
    // thread is joined before worker_ is cleared.
    aspetta();
    inCorso(false);
    if (errore) showDbError(*errore);
    // After a database error there is no list, and the page shown before stays.
    if (elenco) mostra(*elenco);
}

void Aggcat01::prepare(const OpenRequest&)
{
    if (session().dati()) return;
    // Without a company there is nothing to read or update: the window does not stay.
    setEnabled(false);
    mostra_msg(u"ATTENZIONE !!!. Società non selezionata"_s, Msg::Information);
    // Queued, so the window closes once control is back in the event loop and not in the middle of
    // prepare.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
