// quillmar-fiscalsim: the fiscal printer simulator as a program, for the demo
// and for trying the counter without a printer. It listens on 127.0.0.1 unless
// told otherwise and appends every document it prints to the journal file.

#include "devices/fiscalprotocol.h"
#include "devices/fiscalsimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Port, address and journal are checked before the simulator is made, and the faults are added
// before it starts listening, so they are in place for the first connection. Exit codes tell the
// cases apart: 2 for a wrong argument, 1 when the address and port cannot be listened on,
// otherwise the event loop's own.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmar-fiscalsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulatore della stampante fiscale di rete."));
    parser.addHelpOption();
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Porta TCP (0: una libera)."), QStringLiteral("N"),
                            QString::number(FiscalProtocol::DefaultPort));
    QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Indirizzo di ascolto."),
                               QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    QCommandLineOption journal(QStringLiteral("journal"), QStringLiteral("File del giornale elettronico."),
                               QStringLiteral("FILE"));
    QCommandLineOption fail(QStringLiteral("fail"),
                            QStringLiteral("Guasto simulato: refuse, err:PREFISSO[:N], drop-before:PREFISSO[:N], "
                                           "drop-after:PREFISSO[:N], silent:PREFISSO[:N], off-after:PREFISSO[:N], "
                                           "lose:PREFISSO[:N], off-before:PREFISSO[:N], paper:PREFISSO[:N] "
                                           "(N comandi colpiti, 0 = tutti). Ripetibile."),
                            QStringLiteral("GUASTO"));
    parser.addOptions({port, address, journal, fail});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    // The limit keeps the quint16 conversion at start() exact: 65536 would otherwise become 0,
    // which asks for a free port.
    if (!ok || portNumber > 65535) {
        err << "Porta non valida: " << parser.value(port) << Qt::endl;
        return 2;
    }
    // QHostAddress reads numeric addresses and does no name lookup, so a host name such as
    // localhost ends up null and is refused.
    const QHostAddress host(parser.value(address));
    if (host.isNull()) {
        err << "Indirizzo non valido: " << parser.value(address) << Qt::endl;
        return 2;
    }
    if (!parser.isSet(journal)) {
        err << "Manca --journal FILE." << Qt::endl;
        return 2;
    }

    FiscalSimulator simulator(parser.value(journal));
    bool refuse = false;
    for (const QString& description : parser.values(fail)) {
        // Unlike the other faults, refuse names no command prefix and does not go through
        // parseFailure(); it is remembered here and applied after start().
        if (description == u"refuse") {
            refuse = true;
            continue;
        }
        QString why;
        const auto failure = FiscalSimulator::parseFailure(description, &why);
        if (!failure) {
            err << why << Qt::endl;
            return 2;
        }
        simulator.addFailure(*failure);
    }
    if (!simulator.start(quint16(portNumber), host)) {
        err << "Impossibile ascoltare su " << host.toString() << ':' << portNumber << ": "
            << simulator.errorString() << Qt::endl;
        return 1;
    }
    // Applied after start() has succeeded, so a busy port still ends with an error when refuse is
    // given.
    if (refuse) simulator.setRefusing(true);
    // The port is asked of the simulator because with --port 0 the option does not say which one
    // was chosen.
    out << (refuse ? "Simulatore della stampante fiscale spento (rifiuta le connessioni) su "
                   : "Simulatore della stampante fiscale in ascolto su ")
        << host.toString() << ':' << simulator.port() << Qt::endl;
    return app.exec();
}
