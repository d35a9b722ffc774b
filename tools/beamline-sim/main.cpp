/*
 * Runs the simulated beamline in one process: a measurement program and up to two mode changers,
 * each with its own connection. The options are read and checked before a unit exists; then each
 * unit gets its faults and the transcript, is tied to the counters in main and logs in. From there
 * the event loop drives the run until the last unit is gone. The exit code is 2 for a bad option
 * value or transcript, 1 when a unit ended unplanned, and 0 when all were dropped as asked.
 */
#include "SimChanger.h"
#include "SimTarget.h"

#include "tools/common/ToolStart.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstdio>

namespace {

struct Options
{
    QString target;
    QString optics; // empty: no optics changer
    QString gas; // empty: no gas changer
    QString transcript;
    QString host;
    quint16 port = 0;
    QString keyDir;
    double timeScale = 0.01;
    int failStart = 0;
    int failHolder = 0;
    int remoteError = 0;
    // Both maps go by node name. A node without an entry reads as 0: never dropped, and reporting
    // at once.
    QMap<QString, int> drops;
    QMap<QString, int> reportDelays;
};

// n is set even when the text is refused, so its value counts only after true.
bool readCount(const QString &text, int &n)
{
    bool ok = false;
    n = text.toInt(&ok);
    return ok && n >= 0;
}

// "NODE:N", N counted from 1.
bool readDrop(const QString &text, QMap<QString, int> &drops)
{
    // The last colon splits, so a node name may hold colons itself; a place below 1 means no colon
    // or no name. "gasChanger:3" has its colon at 10 and gives 3 for gasChanger.
    const int colon = int(text.lastIndexOf(QLatin1Char(':')));
    int n = 0;
    if (colon < 1 || !readCount(text.mid(colon + 1), n) || n == 0)
        return false;
    // A node given twice keeps the later count.
    drops[text.left(colon)] = n;
    return true;
}

// "NODE:MS", MS -1 for never.
bool readDelay(const QString &text, QMap<QString, int> &delays)
{
    const int colon = int(text.lastIndexOf(QLatin1Char(':')));
    bool ok = false;
    // Without a colon this reads the whole text, which the test below then refuses. readCount
    // won't do here, as it turns down -1.
    const int ms = text.mid(colon + 1).toInt(&ok);
    if (colon < 1 || !ok || ms < -1)
        return false;
    delays[text.left(colon)] = ms;
    return true;
}

// Fills o from the command line; false (with a message) on a bad value.
bool parseOptions(ToolStart &tool, Options &o)
{
    QCommandLineParser &parser = tool.parser();
    const QCommandLineOption hostOpt("host", "Message server host.", "H", "127.0.0.1");
    const QCommandLineOption portOpt("port", "Message server port.", "N", "6057");
    const QCommandLineOption keysOpt("keys", "Directory of the key files <node>.key.", "DIR", ".");
    const QCommandLineOption targetOpt("target", "Node of the measurement program.", "NAME",
                                       "Kivrel");
    const QCommandLineOption opticsOpt("optics", "Node of the optics mode changer.", "NAME",
                                       "modeChanger");
    const QCommandLineOption gasOpt("gas", "Node of the gas mode changer.", "NAME", "gasChanger");
    const QCommandLineOption noOpticsOpt("no-optics", "Run without the optics mode changer.");
    const QCommandLineOption noGasOpt("no-gas", "Run without the gas mode changer.");
    const QCommandLineOption scaleOpt(
        "time-scale", "Factor on every measurement and movement time.", "X", "0.01");
    const QCommandLineOption transcriptOpt(
        "transcript", "Append every command received to FILE (node, sender, command).", "FILE");
    const QCommandLineOption failStartOpt(
        "fail-start", "The Nth \"Start\" fails with \"EvErrStartXAFSMeas\".", "N", "0");
    const QCommandLineOption failHolderOpt(
        "fail-holder", "The Nth \"MoveSHolderTo\" ends with \"EvErrChangerMove\".", "N", "0");
    const QCommandLineOption remoteErrorOpt(
        "remote-error", "The measurement program sends \"EvErrRemote\" after its Nth command.", "N",
        "0");
    const QCommandLineOption dropOpt(
        "drop", "NODE closes its connection after its Nth command (repeatable).", "NODE:N");
    const QCommandLineOption reportDelayOpt(
        "report-delay",
        "The changer NODE says that a change began MS ms after \"ModeChange\" (-1: never; "
        "repeatable).",
        "NODE:MS");
    // The options must be added before process(), which ends the program on one it doesn't know.
    parser.addOptions({hostOpt, portOpt, keysOpt, targetOpt, opticsOpt, gasOpt, noOpticsOpt,
                       noGasOpt, scaleOpt, transcriptOpt, failStartOpt, failHolderOpt,
                       remoteErrorOpt, dropOpt, reportDelayOpt});
    tool.process();

    QTextStream err(stderr);
    o.target = parser.value(targetOpt);
    // --no-optics wins over --optics, and the empty name makes main leave the changer out. The gas
    // changer goes the same way.
    o.optics = parser.isSet(noOpticsOpt) ? QString() : parser.value(opticsOpt);
    o.gas = parser.isSet(noGasOpt) ? QString() : parser.value(gasOpt);
    o.transcript = parser.value(transcriptOpt);
    o.host = parser.value(hostOpt);
    o.keyDir = parser.value(keysOpt);
    bool ok = false;
    const int port = parser.value(portOpt).toInt(&ok);
    // Checked as an int before it is narrowed: 70000 would wrap to 4464 as a quint16.
    if (!ok || port < 1 || port > 65535) {
        err << "invalid port " << parser.value(portOpt) << Qt::endl;
        return false;
    }
    o.port = quint16(port);
    o.timeScale = parser.value(scaleOpt).toDouble(&ok);
    // 0 is allowed and makes every scaled time 0 ms.
    if (!ok || o.timeScale < 0) {
        err << "invalid time scale " << parser.value(scaleOpt) << Qt::endl;
        return false;
    }
    if (!readCount(parser.value(failStartOpt), o.failStart)
        || !readCount(parser.value(failHolderOpt), o.failHolder)
        || !readCount(parser.value(remoteErrorOpt), o.remoteError)) {
        err << "a fault count must be a number (0: never)" << Qt::endl;
        return false;
    }
    for (const QString &d : parser.values(dropOpt)) {
        if (!readDrop(d, o.drops)) {
            err << "invalid --drop " << d << " (NODE:N, N from 1)" << Qt::endl;
            return false;
        }
    }

    for (const QString &d : parser.values(reportDelayOpt)) {
        if (!readDelay(d, o.reportDelays)) {
            err << "invalid --report-delay " << d << " (NODE:MS, MS from -1)" << Qt::endl;
            return false;
        }
    }

    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ToolStart tool(argc, argv, QStringLiteral("beamline-sim"),
                   QStringLiteral("Simulated beamline: measurement program and mode changers"));
    QCoreApplication &app = tool.app();
    Options o;
    if (!parseOptions(tool, o))
        return 2;

    // One file for all units, opened before they exist, so that a path that fails ends the run
    // before anything connects. Append keeps the text of earlier runs.
    QFile transcript(o.transcript);
    if (!o.transcript.isEmpty() && !transcript.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream(stderr) << "can't open transcript " << o.transcript << Qt::endl;
        return 2;
    }

    // The units are children of app, which deletes them.
    auto *target = new SimTarget(o.target, o.timeScale, &app);
    target->setFailStart(o.failStart);
    target->setFailHolder(o.failHolder);
    target->setRemoteError(o.remoteError);
    QList<SimUnit *> units {target};
    for (const QString &changer : {o.optics, o.gas}) {
        if (changer.isEmpty())
            continue;
        auto *unit = new SimChanger(changer, o.timeScale, &app);
        unit->setReportDelay(o.reportDelays.value(changer));
        units << unit;
    }

    QTextStream out(stdout);
    // The lambdas below change these locals by reference; main stays in exec() while the signals
    // come.
    int waiting = int(units.size()); // not yet logged in
    int alive = waiting;
    bool failed = false;
    for (SimUnit *u : std::as_const(units)) {
        if (transcript.isOpen())
            u->setTranscript(&transcript);
        // Set before logIn, so that it holds from the first command. An entry for a node that
        // isn't simulated here is never looked up.
        u->setDropAfter(o.drops.value(u->name()));
        QObject::connect(u, &SimUnit::loggedIn, &app, [&out, &waiting](const QString &name) {
            out << name << " logged in" << Qt::endl;
            // Takes a login from every unit: when one is refused, the ready line isn't printed.
            if (--waiting == 0)
                out << "beamline ready" << Qt::endl;
        });
        QObject::connect(u, &SimUnit::gone, &app, [&](const QString &name, const QString &reason) {
            out << name << " gone: " << reason << Qt::endl;
            // Matches the reason that SimUnit::receive gives to close(); another wording there
            // would turn a planned drop into a failure. One unplanned end keeps failed set for the
            // rest of the run.
            failed = failed || !reason.startsWith(QLatin1String("dropped"));
            // The run goes on while a unit is left: with three units, two drops don't end it.
            if (--alive == 0)
                app.exit(failed ? 1 : 0);
        });
        u->logIn(o.host, o.port, o.keyDir);
    }
    return app.exec();
}
