// quillmar-registersim: the serial cash register simulator as a program, for
// the demo and for trying the register routines without a register. It makes
// a serial line out of a socat pseudo-terminal pair (--link: the program's
// end at that path) or reads an end that exists already (--port), prints each
// receipt and text block it completes and appends them to the journal file.

#include "devices/registersimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <csignal>

namespace {
// Set by SIGINT or SIGTERM: the program ends through its event loop, so the
// socat pair it made goes with it.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int)
{
    stopRequested = 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmar-registersim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulatore del registratore di cassa seriale."));
    parser.addHelpOption();
    QCommandLineOption link(QStringLiteral("link"),
                            QStringLiteral("Crea con socat una linea seriale: la porta da indicare al programma "
                                           "sarà PERCORSO (il simulatore usa PERCORSO.sim)."),
                            QStringLiteral("PERCORSO"));
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Legge da una porta seriale già esistente."),
                            QStringLiteral("PORTA"));
    QCommandLineOption journal(QStringLiteral("journal"), QStringLiteral("File del giornale."), QStringLiteral("FILE"));
    parser.addOptions({link, port, journal});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    if (parser.isSet(link) == parser.isSet(port)) {
        err << "Indicare --link PERCORSO oppure --port PORTA." << Qt::endl;
        return 2;
    }
    if (!parser.isSet(journal)) {
        err << "Manca --journal FILE." << Qt::endl;
        return 2;
    }

    SerialPtyPair pair;
    QString device = parser.value(port);
    if (parser.isSet(link)) {
        device = parser.value(link) + QStringLiteral(".sim");
        if (!pair.start(parser.value(link), device)) {
            err << "Linea seriale non creata: " << pair.errorString() << Qt::endl;
            return 1;
        }
    }
    RegisterSimulator simulator(parser.value(journal));
    if (!simulator.start(device)) {
        err << "Impossibile aprire " << device << ": " << simulator.errorString() << Qt::endl;
        return 1;
    }
    out << "Registratore di cassa simulato in ascolto; porta per il programma: "
        << (parser.isSet(link) ? parser.value(link) : device) << Qt::endl;

    qsizetype shown = 0;
    qsizetype errorsShown = 0;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (stopRequested) {
            app.quit();
            return;
        }
        simulator.poll();
        const auto& docs = simulator.reg().documents();
        for (; shown < docs.size(); ++shown) {
            const RegisterDocument& d = docs.at(shown);
            if (d.kind == RegisterDocument::Receipt)
                out << "Scontrino " << d.number << ": " << d.lines.size() << " righe, totale "
                    << d.total.format(u"#,###,##0.00") << Qt::endl;
            else
                out << "Testo " << d.number << ": " << d.text.join(QStringLiteral(" | ")) << Qt::endl;
        }
        const QStringList errors = simulator.reg().errors();
        for (; errorsShown < errors.size(); ++errorsShown)
            out << "Errore: " << errors.at(errorsShown) << Qt::endl;
        if (parser.isSet(link) && !pair.isRunning()) {
            err << "socat terminato." << Qt::endl;
            app.exit(1);
        }
    });
    timer.start(50);
    return app.exec();
}
