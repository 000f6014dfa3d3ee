#pragma once
// What a test of windows starts from: a company database built from a schema,
// a session on it (a connection of its own), a window registry with the
// windows under test, and scripted messages. The test links the libraries of
// its windows (quillmar_ui and up).

#include "core/clock.h"
#include "db/query.h"
#include "scriptedmessages.h"
#include "session/session.h"
#include "testinstallation.h"
#include "ui/registry.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>

class WindowFixture {
protected:
    explicit WindowFixture(QDate today) : clock_(today) {}

    // False (the reason in skipReason()) when the engine of the run is not here.
    // With `filling`, the company holds what it fills (copied from its template).
    bool start(Schema schema, const std::function<void(WindowRegistry&)>& windows,
               const TestInstallation::Filling* filling = nullptr)
    {
        schema_ = std::move(schema);
        inst_ = filling ? std::make_unique<TestInstallation>(schema_, *filling) : std::make_unique<TestInstallation>(schema_);
        if (!inst_->skipReason().isEmpty()) return false;
        msgs_.shown.clear();
        msgs_.answers.clear();
        session_ = std::make_unique<Session>(inst_->paths(), msgs_, clock_, schema_);
        session_->setDati(inst_->openAnother());
        registry_ = std::make_unique<WindowRegistry>(*session_, msgs_);
        if (windows) windows(*registry_);
        return true;
    }
    QString skipReason() const { return inst_ ? inst_->skipReason() : QString(); }
    void stop()
    {
        if (registry_) registry_->closeAll();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registry_.reset();
        session_.reset();
        inst_.reset();
    }
    // Whether a window is open, once the windows closed meanwhile are gone.
    bool isOpen(const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return registry_->find(name) != nullptr;
    }
    QVariant value(const QString& sql, const QVariantMap& values = {}) { return scalar(inst_->db(), sql, values); }

    Schema schema_;
    std::unique_ptr<TestInstallation> inst_;
    ScriptedMessages msgs_;
    FixedClock clock_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<WindowRegistry> registry_;
};
