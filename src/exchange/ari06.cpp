/*
 * Runs the publishers' update from a window and shows its progress there. Ari06::esegui() reads
 * the FTP host from the database, makes a client and a WindowSink, and hands them to
 * Exchange::AggiornamentoEditori. It returns only when the run is over, so the sink repaints the
 * boxes itself instead of leaving that to the event loop.
 */
#include "exchange/ari06.h"

#include "db/database.h"
#include "db/query.h"
#include "exchange/editoriarianna.h"
#include "net/ftpclient.h"
#include "session/session.h"
#include "ui/formkit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

class WindowSink final : public Exchange::EditoriSink {
public:
    explicit WindowSink(Ari06* w) : w_(w) {}
    void append(const QString& line, bool toEnd) override
    {
        w_->Text2->appendPlainText(line);
        if (toEnd) w_->Text2->verticalScrollBar()->setValue(w_->Text2->verticalScrollBar()->maximum());
        // repaint() draws at once, where update() would only queue the drawing.
        w_->Text2->repaint();
    }
    void contatore(qint64 n) override
    {
        // The text changes at every call and only the forced drawing is spaced out: 500 is drawn
        // at once, while a final 1234 appears when the event loop paints again.
        w_->Text1->setText(QString::number(n));
        // Drawn now and then: a hundred thousand repaints would cost more than the rows.
        if (n % 500 == 0) w_->Text1->repaint();
    }
    void message(const QString& prompt) override { w_->mostra_msg(prompt); }
    void detail(const QString& text) override
    {
        // Line breaks become blanks so that a detail of several lines stays on one line of the
        // log. The copy is needed because replace() changes the string it is called on.
        w_->session().log.scrivi(u"- "_s + w_->objectName() + u' ' + QString(text).replace(u'\n', u' '));
    }

private:
    // Not owned: the sink lives on the stack of the window's own esegui().
    Ari06* w_;
};

} // namespace

Ari06::Ari06(Session& session, WindowRegistry& registry, FtpClientMaker ftp)
    : FormWindow(session, registry, u"ARI_06"_s), ftp_(std::move(ftp))
{
    setWindowTitle(u"Aggiorna  la tabella Editori di Arianna"_s);
    Command5 = Form::button(this, u"Command5"_s, QString(), u"Aggiorna"_s);
    Command5->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Command1 = Form::button(this, u"Command1"_s, QString(), u"Esci"_s);
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Text1 = Form::shownBox(this, u"Text1"_s);
    Text1->setText(u"0"_s);
    Text2 = Form::memoBox(this, u"Text2"_s);
    Text2->setReadOnly(true);
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* g = new QGridLayout(this);
    Form::place(g, 0, 0, u"Numero partecipanti del circuito Arianna inseriti"_s, Text1);
    g->addWidget(Text2, 1, 0, 1, 2);
    g->addLayout(Form::buttonRow({Command5, Command1}), 2, 0, 1, 2);
    g->setRowStretch(1, 1);
    resize(640, 440);

    connect(Command5, &QPushButton::clicked, this, &Ari06::esegui);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    setCancelButton(Command1);
}

void Ari06::esegui()
{
    if (!session().dati()) return;
    QString host;
    // A missing or null setting gives an empty host, which is passed on to the run as it is.
    if (!attempt([&] {
            host = scalar(*session().dati(), u"SELECT ftp_arianna FROM utenti WHERE codutente = :c"_s,
                          {{u"c"_s, session().cod_utente}})
                       .toString()
                       .trimmed();
        }))
        return;
    // Set only after the query has succeeded, so the early returns above have no cursor to
    // restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WindowSink sink(this);
    // The maker must return a client, since it is dereferenced without a test. Sink and client are
    // declared before the run that uses them and so are destroyed after it.
    const std::unique_ptr<FtpClient> ftp = ftp_();
    Exchange::AggiornamentoEditori run(*session().dati(), *ftp, sink, host);
    run.esegui();
    QApplication::restoreOverrideCursor();
    // One run per opening.
    Command5->hide();
}

void Ari06::prepare(const OpenRequest&)
{
    if (session().dati()) return;
    // Without a company there is nothing to read or update: the window does not stay.
    setEnabled(false);
    mostra_msg(u"ATTENZIONE !!!. Società non selezionata"_s, Msg::Information);
    // Queued, so the close happens after prepare() has returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}
