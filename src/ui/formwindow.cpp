/*
 * Gives windows their common handling of database failures, refusals, Escape and closing. Work run
 * by attempt() turns a DbError into a message through showDbError(); when the outcome of a write
 * is unknown, that calls rereadShown() first, and two flags make failures inside the reading count
 * instead of show. A close passes through event(): mayDiscard() asks about the changes the watches
 * report, the widget's own close handling follows, and leaving() runs if the close was accepted.
 * leaveEmpty() depends on createdHere_, which setCreatedHere() sets, to know whether the document
 * is this window's to take away.
 */
#include "ui/formwindow.h"

#include "common/emptydocument.h"
#include "core/messages.h"
#include "core/refusal.h"
#include "db/claim.h"
#include "db/database.h"
#include "db/listquery.h"
#include "print/pagedevice.h"
#include "session/session.h"
#include "ui/changewatch.h"
#include "ui/formkit.h"
#include "ui/registry.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

FormWindow::FormWindow(Session& session, WindowRegistry& registry, const QString& name, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), registry_(registry)
{
    setObjectName(name);
    // An accepted close also destroys the window, so a pointer kept elsewhere must be a QPointer
    // or be dropped by then.
    setAttribute(Qt::WA_DeleteOnClose);
}

int FormWindow::mostra_msg(const QString& prompt, int style, const QString& title)
{
    return ::mostra_msg(registry_.messages(), prompt, style, title);
}

void FormWindow::notYetAvailable()
{
    mostra_msg(QStringLiteral("ATTENZIONE !!!! Funzione non ancora disponibile ..."), Msg::Information);
}

// The box is found by object name, which must equal the refusal's column. The message is shown
// even when no box matches.
void FormWindow::showRefusal(const Refusal& refusal)
{
    mostra_msg(refusal.message, refusal.style);
    if (refusal.column.isEmpty()) return;
    auto* box = findChild<QWidget*>(refusal.column);
    if (!box || !box->isEnabled()) return;
    Form::bringForward(box);   // a box on a tab page behind: its page comes to the front
    if (box->isVisibleTo(this)) box->setFocus();
}

bool FormWindow::attempt(const std::function<void()>& work, int style)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        // Reached when rereadShown() uses attempt() while showDbError() is still on the stack:
        // showing the failure here would put a second message before the one about the unknown
        // outcome.
        if (rereading_) {
            told(e);
            rereadFailed_ = true;
        } else {
            showDbError(e, style);
        }
        return false;
    }
}

QString FormWindow::told(const DbError& error)
{
    // Line breaks become spaces so that one failure stays on one line of the log.
    session_.log.scrivi(QStringLiteral("- ") + objectName() + QStringLiteral(" ") + error.fullText().replace(u'\n', u' '));
    return error.userText();
}

void FormWindow::showFailures(ListModel* list, int style)
{
    connect(list, &ListModel::failed, this, [this, list, style] {
        if (list->failure()) showDbError(*list->failure(), style);
    });
}

void FormWindow::showDbError(const DbError& error, int style)
{
    const QString text = told(error);
    // Two workstations' writes met and the server gave this one up: it
    // wrote nothing, as any refusal of a changed document.
    if (const std::optional<QString> refusal = conflictRefusal(error)) {
        mostra_msg(*refusal, Msg::Critical);
        return;
    }
    if (error.outcomeUnknown()) {
        // What is stored first, then said: read again, or not readable
        // either. The document stays this window's own if it made it.
        const bool created = createdHere_;
        rereading_ = true;
        rereadFailed_ = false;
        try {
            rereadShown();
        } catch (const DbError& e) {
            told(e);
            rereadFailed_ = true;
        }
        rereading_ = false;
        createdHere_ = created;
        mostra_msg(rereadFailed_ ? kEsitoIgnotoNonRiletto : kEsitoIgnoto, Msg::Critical);
        return;
    }
    // The first four kinds ignore the caller's style and show as critical; the other three take
    // that style and the "Error!" title.
    switch (error.kind()) {
    case DbError::Kind::ConnectionLost:
    case DbError::Kind::Unreachable:
    case DbError::Kind::LoginRefused:
    case DbError::Kind::Missing:
        mostra_msg(text, Msg::Critical);
        return;
    case DbError::Kind::Other:
    case DbError::Kind::DuplicateKey:
    case DbError::Kind::Conflict:
        break;
    }
    mostra_msg(text, style, QStringLiteral("Error!"));
}

void FormWindow::showPrintReport(const PrintReport& report, const QString& saved)
{
    QStringList notes = report.warnings;
    if (!report.ok)
        notes.append(report.error);
    // With no printer installed the job becomes a PDF file: say where.
    else if (!report.pdfFile.isEmpty())
        notes.append(saved + report.pdfFile);
    // Warnings and the error or file name share one message; a job with nothing to tell shows
    // none.
    if (!notes.isEmpty()) mostra_msg(notes.join(u'\n'), report.ok ? Msg::Information : Msg::Critical);
}

void FormWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_) return;
    // Set at the first show, so a window hidden and shown again stays where the user moved it.
    centred_ = true;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QRect frame = frameGeometry();
        // The frame includes the title bar. A frame 800 by 600 in a free area of 1920 by 1040 at
        // 0,0 goes to 560,220.
        move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
    }
}

void FormWindow::setCancelButton(QAbstractButton* button)
{
    cancel_ = button;
}

// A cancel button takes precedence over escapeCloses_. With neither, or with a modifier held, the
// key goes on to QWidget.
void FormWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A disabled cancel button: no way out for now.
        if (cancel_) {
            if (cancel_->isEnabled()) cancel_->click();
            return;
        }
        if (escapeCloses_) {
            close();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool FormWindow::hasUnsavedChanges() const
{
    for (const QPointer<ChangeWatch>& w : watches_)
        if (w && w->unsaved()) return true;
    return false;
}

bool FormWindow::mayDiscard()
{
    // A window that is not visible is never asked about: its changes may go without a question.
    if (!isVisible() || !hasUnsavedChanges()) return true;
    if (mostra_msg(kModificheNonSalvate, kModificheNonSalvateStile) != Msg::AnswerYes) return false;
    // Settled after Yes, so that closing next does not ask the same question again.
    changesSaved();
    return true;
}

ChangeWatch* FormWindow::watchChanges(const QList<QWidget*>& boxes)
{
    auto* watch = new ChangeWatch(this, this);
    for (QWidget* box : boxes) watch->watch(box);
    return watch;
}

void FormWindow::changesSaved()
{
    for (const QPointer<ChangeWatch>& w : std::as_const(watches_))
        if (w) w->settle();
}

bool FormWindow::closeDiscarding()
{
    // event() reads this flag while close() runs. It is cleared afterwards because a window that
    // refused to close must ask again next time.
    discarding_ = true;
    const bool closed = close();
    discarding_ = false;
    return closed;
}

void FormWindow::addWatch(ChangeWatch* watch)
{
    // Watches destroyed since the last call have become null and are dropped here.
    watches_.removeAll(nullptr);
    watches_.append(watch);
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() != QEvent::Close) return QWidget::event(event);
    // Asked before the window's own closing runs: No leaves everything as it was.
    if (!discarding_ && !mayDiscard()) {
        event->ignore();
        return true;
    }
    const bool handled = QWidget::event(event);
    // A closeEvent() override may still ignore the event; the last steps must not run for a window
    // that stays open.
    if (event->isAccepted()) leaving();
    return handled;
}

// The mark is cleared before the database is touched, so a failure is not tried again at a later
// close. NotEmpty passes in silence, and the list is read again only if its window is found in the
// registry.
void FormWindow::leaveEmpty(const EmptyDocument& document, const QString& list)
{
    if (!createdHere_) return;
    createdHere_ = false;
    Database* db = session_.dati();
    if (!db) return;
    EmptyOutcome outcome = EmptyOutcome::NotEmpty;
    try {
        outcome = removeEmptyDocument(*db, document);
    } catch (const DbError& e) {
        showDbError(e);
        // Left by the failure as it is: said, as when a later number keeps it.
        if (e.isConnectionLost()) mostra_msg(noLinesLostMessage(document.number), Msg::Information);
        return;
    }
    if (outcome == EmptyOutcome::Kept) mostra_msg(noLinesMessage(document.number), Msg::Information);
    if (outcome == EmptyOutcome::Removed)
        if (FormWindow* shown = registry_.find(list)) shown->reload();
}

void FormWindow::setBackground(const QColor& colour, const QList<QWidget*>& also)
{
    for (QWidget* w : QList<QWidget*>{this} + also) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(QPalette::Button, colour);
        w->setPalette(p);
        // Without this a child widget would not fill its own background with the palette's Window
        // colour.
        w->setAutoFillBackground(true);
    }
}
