#pragma once
// A company session on a throwaway installation, with the shell's windows
// registered and the opened windows closed afterwards.

#include "core/clock.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "shell/windows.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QCoreApplication>

struct ShellWindows {
    std::unique_ptr<TestInstallation> inst;
    std::unique_ptr<ScriptedMessages> msgs;
    std::unique_ptr<FixedClock> clock;
    std::unique_ptr<Session> session;
    std::unique_ptr<WindowRegistry> registry;

    // Company 1 on a new installation; the reason when the engine cannot run here.
    QString start(const Schema& schema)
    {
        inst = std::make_unique<TestInstallation>(schema);
        if (!inst->skipReason().isEmpty()) return inst->skipReason();
        msgs = std::make_unique<ScriptedMessages>();
        clock = std::make_unique<FixedClock>(QDate(2026, 12, 16));
        session = std::make_unique<Session>(inst->paths(), *msgs, *clock, schema);
        session->cod_utente = 1;
        session->percorso_dati = inst->address();
        session->setDati(inst->openAnother());
        registry = std::make_unique<WindowRegistry>(*session, *msgs);
        registerShellWindows(*registry);
        return QString();
    }

    void stop()
    {
        if (registry) registry->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registry.reset();
        session.reset();
        inst.reset();
    }

    template <typename W> W* open(const QString& name, const OpenRequest& request = OpenRequest())
    {
        return qobject_cast<W*>(registry->open(name, request));
    }
};
