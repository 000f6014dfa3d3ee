#pragma once
// A real X server for the tests of how windows stand on screen: Xvfb, with
// openbox as its window manager when it is installed (scripts/deps), started
// before the application and stopped after it; Qt then draws on it (xcb)
// instead of offscreen. Where no X server starts, the test runs offscreen
// and its cases that need one skip (`reason()` says why).
//
//   QUILLMAR_X_TEST_MAIN(TestRegistry)       // in place of QTEST_MAIN
//   if (!XDisplay::get().running()) QSKIP(qPrintable(XDisplay::get().reason()));
//
// What the X server holds is read on a connection of the test's own: a
// window's WM_TRANSIENT_FOR and _NET_WM_WINDOW_TYPE, and the window
// manager's stacking order (_NET_CLIENT_LIST_STACKING, bottom first).

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

class XDisplay {
public:
    static XDisplay& get()
    {
        static XDisplay display;
        return display;
    }

    // Starts the server and the window manager and points Qt at them; false
    // (reason()) when the server could not start.
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) return fail(QStringLiteral("Xvfb non installato"));
        int fds[2];
        if (pipe(fds) != 0) return fail(QStringLiteral("pipe non riuscita"));
        // -displayfd: the server picks a free display and writes its number.
        const QByteArray fd = QByteArray::number(fds[1]);
        server_ = spawn(xvfb.toLocal8Bit(), {"-displayfd", fd, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
        close(fds[1]);
        QByteArray number;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (server_ > 0 && !number.contains('\n') && std::chrono::steady_clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, n);
        }
        close(fds[0]);
        if (!number.contains('\n')) {
            stop();
            return fail(QStringLiteral("Xvfb non partito"));
        }
        const QByteArray display = ':' + number.trimmed();
        setenv("DISPLAY", display.constData(), 1);
        conn_ = xcb_connect(display.constData(), nullptr);
        if (!conn_ || xcb_connection_has_error(conn_)) {
            stop();
            return fail(QStringLiteral("display %1 non raggiungibile").arg(QString::fromLatin1(display)));
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            manager_ = spawn(openbox.toLocal8Bit(), {"--sm-disable"});
            const auto wm = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (!managed() && std::chrono::steady_clock::now() < wm) QThread::msleep(20);
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }

    bool running() const { return conn_ != nullptr; }
    // A window manager keeps the windows' order on screen.
    bool managed() const
    {
        return conn_ && !windows(root_, "_NET_SUPPORTING_WM_CHECK").isEmpty();
    }
    const QString& reason() const { return reason_; }

    // The window `w` says it stands in front of (WM_TRANSIENT_FOR); 0: none.
    xcb_window_t transientFor(xcb_window_t w) const
    {
        const QList<xcb_window_t> l = property(w, XCB_ATOM_WM_TRANSIENT_FOR);
        return l.isEmpty() ? 0 : l.first();
    }
    // Its _NET_WM_WINDOW_TYPE, by name ("_NET_WM_WINDOW_TYPE_DIALOG").
    QStringList windowTypes(xcb_window_t w) const
    {
        QStringList out;
        for (xcb_atom_t a : windows(w, "_NET_WM_WINDOW_TYPE")) {
            xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(conn_, xcb_get_atom_name(conn_, a), nullptr);
            if (!r) continue;
            out << QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
            free(r);
        }
        return out;
    }
    // The managed windows bottom first, as the window manager stacks them.
    QList<xcb_window_t> stacking() const { return windows(root_, "_NET_CLIENT_LIST_STACKING"); }
    // `upper` stands above `lower` on screen.
    bool above(xcb_window_t upper, xcb_window_t lower) const
    {
        const QList<xcb_window_t> s = stacking();
        return s.contains(upper) && s.contains(lower) && s.indexOf(upper) > s.indexOf(lower);
    }

    ~XDisplay() { stop(); }

private:
    XDisplay() = default;

    bool fail(const QString& why)
    {
        reason_ = QStringLiteral("nessun server X: ") + why;
        return false;
    }
    static pid_t spawn(const QByteArray& program, const QList<QByteArray>& args)
    {
        QList<QByteArray> all{program};
        all += args;
        QList<char*> argv;
        for (QByteArray& a : all) argv << a.data();
        argv << nullptr;
        pid_t pid = 0;
        return posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
    }
    void stop()
    {
        if (conn_) xcb_disconnect(conn_);
        conn_ = nullptr;
        for (pid_t* p : {&manager_, &server_}) {
            if (*p <= 0) continue;
            kill(*p, SIGTERM);
            waitpid(*p, nullptr, 0);
            *p = 0;
        }
    }
    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        free(r);
        return a;
    }
    QList<xcb_window_t> windows(xcb_window_t w, const char* name) const { return property(w, atom(name)); }
    QList<uint32_t> property(xcb_window_t w, xcb_atom_t a) const
    {
        QList<uint32_t> out;
        if (!conn_ || a == XCB_ATOM_NONE) return out;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (!r) return out;
        if (r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) out << v[i];
        }
        free(r);
        return out;
    }

    pid_t server_ = 0;
    pid_t manager_ = 0;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    QString reason_;
};

// QTEST_MAIN for a widget test that stands its windows on a real X server
// when one starts.
#define QUILLMAR_X_TEST_MAIN(TestObject)                                                                              \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        XDisplay::get().start();                                                                                      \
        QApplication app(argc, argv);                                                                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                      \
        TestObject tc;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return QTest::qExec(&tc, argc, argv);                                                                         \
    }
