/*
 * Reads and checks the command line, gives the results to a VarloServer and runs the event loop. A
 * bad value ends the program with status 2 before the server exists, a failed listen ends it with
 * 1, and otherwise the event loop's result is the exit status. The limits are set before listen,
 * which sizes its backlog from the peer limit.
 */
#include "VarloServer.h"

#include "tools/common/ToolStart.h"

#include <QHostAddress>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

struct Options
{
    QHostAddress address;
    quint16 port = 0;
    QString keyDir;
    int loginTimeoutMs = 0;
    int maxPeers = 0;
    int maxWaiting = 0;
};

// Fills o from the command line; false (with a message) on a bad value.
bool parseOptions(ToolStart &tool, Options &o)
{
    QCommandLineParser &parser = tool.parser();
    const QCommandLineOption addressOpt("address", "Address to listen on.", "A", "127.0.0.1");
    const QCommandLineOption portOpt("port", "Port to listen on (0: any free port).", "N", "6057");
    const QCommandLineOption keysOpt("keys", "Directory of the key files <node>.key.", "DIR", ".");
    const QCommandLineOption timeoutOpt(
        "login-timeout", "Seconds a peer has to log in before it is closed.", "S", "10");
    const QCommandLineOption peersOpt(
        "max-peers", "Nodes logged in at once; while they are all in, connections are refused.",
        "N", "256");
    const QCommandLineOption waitingOpt(
        "max-waiting",
        "Connections waiting for their login at once; the oldest is closed when another comes.",
        "N", "32");
    parser.addOptions({addressOpt, portOpt, keysOpt, timeoutOpt, peersOpt, waitingOpt});
    // The options must be added before this call, and their values can be read only after it.
    tool.process();

    QTextStream err(stderr);
    if (!o.address.setAddress(parser.value(addressOpt))) {
        err << "invalid address " << parser.value(addressOpt) << Qt::endl;
        return false;
    }
    bool ok = false;
    const int port = parser.value(portOpt).toInt(&ok);
    // Checked as an int, before the narrowing to quint16: 65536 would wrap to 0, which means any
    // free port.
    if (!ok || port < 0 || port > 65535) {
        err << "invalid port " << parser.value(portOpt) << Qt::endl;
        return false;
    }
    o.port = quint16(port);
    const double timeout = parser.value(timeoutOpt).toDouble(&ok);
    if (!ok || !(timeout > 0 && timeout <= 3600)) {
        err << "invalid login timeout " << parser.value(timeoutOpt) << Qt::endl;
        return false;
    }
    // Rounded, so that a product just below a whole number loses no millisecond; 2.5 s gives 2500.
    o.loginTimeoutMs = int(std::lround(timeout * 1000));
    o.maxPeers = parser.value(peersOpt).toInt(&ok);
    if (!ok || o.maxPeers < 1) {
        err << "invalid peer count " << parser.value(peersOpt) << Qt::endl;
        return false;
    }
    o.maxWaiting = parser.value(waitingOpt).toInt(&ok);
    if (!ok || o.maxWaiting < 1) {
        err << "invalid waiting count " << parser.value(waitingOpt) << Qt::endl;
        return false;
    }
    o.keyDir = parser.value(keysOpt);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ToolStart tool(argc, argv, QStringLiteral("varlo-server"),
                   QStringLiteral("Development Varlo message server"));
    Options o;
    if (!parseOptions(tool, o))
        return 2;

    QTextStream out(stdout);
    // The server keeps a reference to out, so out must be declared first and outlive it.
    VarloServer server(o.keyDir, out);
    server.setLoginTimeout(o.loginTimeoutMs);
    server.setMaxPeers(o.maxPeers);
    server.setMaxWaiting(o.maxWaiting);
    if (!server.listen(o.address, o.port)) {
        QTextStream(stderr) << "can't listen: " << server.errorString() << Qt::endl;
        return 1;
    }
    return tool.app().exec();
}
