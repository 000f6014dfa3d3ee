#pragma once
// For tests that open windows: a session on a test installation's company
// database (its own connection, as at login) with the window registry.
// Every window still open is closed and deleted when it goes.

#include "session/session.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

class WindowSession {
public:
    WindowSession(const TestInstallation& inst, const Schema& schema, const Clock& clock, MessageService& messages)
        : session_(std::make_unique<Session>(inst.paths(), messages, clock, schema)),
          registry_(std::make_unique<WindowRegistry>(*session_, messages))
    {
        session_->setDati(inst.openAnother());
        session_->cod_utente = 1;
        session_->des_utente = QStringLiteral("LIBRERIA ALFA");
    }
    ~WindowSession()
    {
        registry_->closeAll();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    Session& session() { return *session_; }
    WindowRegistry& registry() { return *registry_; }

private:
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};
