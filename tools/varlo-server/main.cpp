#include "VarloServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varlo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Development Varlo message server"));
    parser.addHelpOption();
    const QCommandLineOption addressOpt(QStringLiteral("address"),
                                        QStringLiteral("Address to listen on."),
                                        QStringLiteral("A"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"),
                                     QStringLiteral("Port to listen on (0: any free port)."),
                                     QStringLiteral("N"), QStringLiteral("6057"));
    const QCommandLineOption keysOpt(QStringLiteral("keys"),
                                     QStringLiteral("Directory of the key files <node>.key."),
                                     QStringLiteral("DIR"), QStringLiteral("."));
    parser.addOptions({addressOpt, portOpt, keysOpt});
    parser.process(app);

    QTextStream err(stderr);
    QHostAddress address;
    if (!address.setAddress(parser.value(addressOpt))) {
        err << "invalid address " << parser.value(addressOpt) << Qt::endl;
        return 2;
    }
    bool ok = false;
    const int port = parser.value(portOpt).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        err << "invalid port " << parser.value(portOpt) << Qt::endl;
        return 2;
    }

    QTextStream out(stdout);
    VarloServer server(parser.value(keysOpt), out);
    if (!server.listen(address, quint16(port))) {
        err << "can't listen: " << server.errorString() << Qt::endl;
        return 1;
    }
    return app.exec();
}
