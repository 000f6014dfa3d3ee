#pragma once
// Base of every window of the system: a top-level window bound to the
// session, named by its given name, centred on the screen when it first
// shows, and opened through the WindowRegistry (one instance per name).

#include "core/messages.h"
#include "ui/handover.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ChangeWatch;
class DbError;
class ListModel;
struct EmptyDocument;
struct Refusal;
struct PrintReport;
class QAbstractButton;
class Session;
class WindowRegistry;

// What an opener hands to the window it opens. A window reads what it needs
// in prepare(), which runs at every opening, also when the window was already
// open and is only brought to the front.
struct OpenRequest {
    HandBack handBack;       // where a pick-list sends its choice
    TitleRoute route;        // where a chosen title goes
    RifDocumento documento;  // the document to open
    QVariantMap values;      // anything else, by the given names ("cod_cliente", ...)
    // The window this one answers when no hand-back names it: one that
    // waits disabled behind it (the load editor behind its line window).
    // Kept in front of it, as a window that hands back is.
    QPointer<QWidget> answers;
};

// Asked before a window drops what the user typed and did not save.
inline const QString kModificheNonSalvate = QStringLiteral("Le modifiche non salvate andranno perse. Chiudere?");
inline constexpr int kModificheNonSalvateStile = Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2;

class FormWindow : public QWidget {
    Q_OBJECT
public:
    FormWindow(Session& session, WindowRegistry& registry, const QString& name, QWidget* parent = nullptr);

    Session& session() const { return session_; }
    WindowRegistry& registry() const { return registry_; }

    // Takes the opener's request; called before the window is shown.
    virtual void prepare(const OpenRequest& request) { Q_UNUSED(request); }

    // Asked by a window that changed what this one loaded at start (the main
    // window reloads the company settings).
    virtual void reload() {}
    // A save whose commit was lost with the session may or may not have
    // been written: the window shows again what the database holds (a
    // document window reads its document again, the one it shows by its
    // identity), never what it meant to write. Its reads go through
    // attempt(): a failure there is not shown but tells showDbError that
    // the reading did not work; the window then keeps the key and identity
    // of what it showed, to be closed and opened again.
    virtual void rereadShown() {}

    // Shows a message through the session's message service. A window that
    // puts the cursor back in one box after every message overrides it.
    virtual int mostra_msg(const QString& prompt, int style = 0, const QString& title = QString());
    // Says a button's function is not in this installation yet ("Funzione non
    // ancora disponibile").
    void notYetAvailable();
    // Shows a refusal in its style and puts the cursor in the box its column
    // names, where this window has that box open to typing.
    void showRefusal(const Refusal& refusal);

    // Runs `work`; when the database fails, shows what failed as every window
    // does and returns false. The failure is answered by its kind, in the
    // plain sentence of its kind (DbError::userText), never the server's
    // text, which goes to the daily log: a lost session (nothing was
    // written; or, lost at the commit, the outcome unknown: what the window
    // shows is read again by rereadShown first, and the sentence says
    // whether that worked), a conflict with another workstation, and
    // anything else titled "Error!".
    bool attempt(const std::function<void()>& work, int style = Msg::Ok);
    void showDbError(const DbError& error, int style = Msg::Ok);
    // The failure as a window that words a message of its own tells it
    // (DbError::userText), its full text written to the daily log.
    QString told(const DbError& error);
    // A list whose further page cannot be read shows it as attempt() would.
    void showFailures(ListModel* list, int style = Msg::Ok);

    // --- A document this window created ---
    // The header shown was written by this window since it opened the
    // document (a new document saved for the first time): closing it left
    // without lines takes it away (leaveEmpty). An editor marks it when its
    // save creates the header and clears it when it opens another document;
    // it stays across rereadShown, which reads the same document again.
    void setCreatedHere(bool created) { createdHere_ = created; }
    bool createdHere() const { return createdHere_; }
    // After a print job: its failure, or what the user should know of it (a
    // printer standing in, or the PDF file it became, named after `saved`).
    void showPrintReport(const PrintReport& report, const QString& saved);

    // The window's cancel button: Esc, wherever no field takes it, clicks it.
    // A window without one closes on Esc, unless it says otherwise.
    void setCancelButton(QAbstractButton* button);
    void setEscapeCloses(bool closes) { escapeCloses_ = closes; }

    // --- What the user typed and did not save ---
    // Closing the window (Esc, its exit button or menu item, the close box,
    // the end of the program) while it holds changes the user typed and did
    // not save first asks kModificheNonSalvate, Yes/No with No the default;
    // No leaves the window open as it was. Closing never writes anything.
    // The changes are those of the window's record forms and document lines
    // (each watches its own boxes and lines) and of the boxes handed to
    // watchChanges; a window with changes of another kind overrides this.
    virtual bool hasUnsavedChanges() const;
    // Asks when there are unsaved changes: true when they may go (none, or
    // Yes). For a window that loads another record in its place.
    bool mayDiscard();
    // Boxes that are on no record form: what the user types in them is
    // unsaved until the watch returned (one per call: a line row, say) is
    // settled, or changesSaved().
    ChangeWatch* watchChanges(const QList<QWidget*>& boxes);
    // Everything the window holds is saved, or dropped on purpose: closing
    // asks nothing until the user types again.
    void changesSaved();
    // Closes the window without asking, what is unsaved dropped (the
    // program closing the windows of a session it ends). False when the
    // window refused to close all the same.
    bool closeDiscarding();
    // Called by a watch as it is made: the window's changes include its own.
    void addWatch(ChangeWatch* watch);

protected:
    bool event(QEvent* event) override;
    // The window's closing was accepted: what it does last (a document
    // left without lines is taken away).
    virtual void leaving() {}
    // A document this window created (createdHere) and leaves without
    // lines: taken away (common/emptydocument.h) and the window `list` read
    // again, or kept and said so; the mark is cleared. Nothing for a
    // document the window did not create.
    void leaveEmpty(const EmptyDocument& document, const QString& list);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Paints the window and the given widgets with one background colour.
    void setBackground(const QColor& colour, const QList<QWidget*>& also = {});

private:
    Session& session_;
    WindowRegistry& registry_;
    bool centred_ = false;
    QPointer<QAbstractButton> cancel_;
    bool escapeCloses_ = true;
    QList<QPointer<ChangeWatch>> watches_;
    bool discarding_ = false;
    bool createdHere_ = false;
    // While rereadShown runs: a failure is counted, not shown.
    bool rereading_ = false;
    bool rereadFailed_ = false;
};
