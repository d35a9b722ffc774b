// Run overhead: a schedule of 20 lines with no measurement time, run by the
// program's engine through varlo-server and beamline-sim at time scale 0. The
// time per line is set against the floor of the engine's ticks: a line takes
// at least 7 ticks of 10 ms.

#include "BenchChild.h"
#include "HelperProcess.h"
#include "LinePeer.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/Exec.h"
#include "client/ConnectStat.h"
#include "client/Varlo.h"
#include "ui/Body.h"
#include "ui/MChangerCtrl.h"
#include "ui/TargetCtrl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int lineCount = 20;
constexpr double floorMsPerLine = 7 * 10;

// The sample configuration, every changer managing its changes alone.
bool writeConfig(const QString &path, quint16 port)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "INCLUDE config/orvidian.cfg\n"
        << "VARLO_IP 127.0.0.1\nVARLO_PORT " << port << '\n'
        << "GAS_MODE_CHANGER_MANAGE_ALL 1\n";
    return true;
}

// Lines of one element, each at its own holder, no dark measurement, no time.
bool writeSchedule(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (int i = 1; i <= lineCount; i++)
        out << i << ",S" << i << ",bench,,bench-" << i
            << ".dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,MyBlock.prm,0,1,eV\n";
    return true;
}

bool ready(Body *body)
{
    Exec *exec = body->engine();
    return body->client()->connectStat()->state() == ConnectStat::Connected
        && exec->flags()->targetReady() && exec->flags()->optics()->isReady()
        && exec->flags()->gas()->isReady();
}

// Milliseconds of one whole run; 0 when it failed.
double run(Body *body)
{
    bool done = false;
    bool ok = false;
    const auto watch = QObject::connect(body->engine(), &Exec::finished, [&](bool fine) {
        done = true;
        ok = fine;
    });
    QElapsedTimer clock;
    clock.start();
    body->Go->click();
    const bool ended = waitUntil([&] { return done; }, 120000);
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(watch);
    return ended && ok ? ms : 0;
}

bool measure(const QString &dir, quint16 port, int runs, Samples *perLine)
{
    const QString cfg = dir + QStringLiteral("/bench.cfg");
    const QString schedule = dir + QStringLiteral("/bench.csv");
    if (!writeConfig(cfg, port) || !writeSchedule(schedule) || !config.readFile(cfg))
        return false;
    loadMeasDefs();
    Body body;
    if (!waitUntil([&] { return ready(&body); }, 10000))
        return false;
    body.ClearOnLoad->setChecked(true);
    body.loadScheduleFile(schedule);
    for (int r = 0; r < runs; r++) {
        const double ms = run(&body);
        if (ms <= 0)
            return false;
        perLine->add(ms / lineCount);
    }
    return true;
}

// The engine's developer diagnostics would only clutter the figures.
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietDebug);
    const QTemporaryDir dir;
    setUpBench();
    qputenv("HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int runs = runsFromArgs(app.arguments().mid(1));
    const QString keys = QStringLiteral("config/keys");
    HelperProcess server, sim;
    if (!server.start(QStringLiteral(VARLO_SERVER_PATH),
                      {"--address", "127.0.0.1", "--port", "0", "--keys", keys},
                      QStringLiteral("listening on")))
        return 1;
    const quint16 port = server.listeningPort();
    if (!sim.start(QStringLiteral(BEAMLINE_SIM_PATH),
                   {"--host", "127.0.0.1", "--port", QString::number(port), "--keys", keys,
                    "--time-scale", "0"},
                   QStringLiteral("beamline ready")))
        return 1;
    Samples perLine;
    if (!measure(dir.path(), port, runs, &perLine)) {
        std::fprintf(stderr, "run overhead: the run did not go through\n");
        return 1;
    }
    std::printf("Run overhead: %d lines, no measurement time, beamline-sim at time scale 0, "
                "median [min .. max] of %d runs\n",
                lineCount, runs);
    std::printf("  per line        %s ms\n", qPrintable(perLine.text(1)));
    std::printf("  tick floor      %.0f ms (7 ticks of 10 ms)\n", floorMsPerLine);
    std::printf("target: at most 1.25 x the floor: %.2f x\n", perLine.median() / floorMsPerLine);
    return 0;
}
