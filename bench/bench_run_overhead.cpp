// Run overhead: a schedule of 20 lines with no measurement time, run by the
// program's engine through varlo-server and beamline-sim at time scale 0. The
// time per line is set against the floor of the engine's ticks: a line takes
// at least 7 ticks of 10 ms.

#include "BenchChild.h"
#include "EngineRun.h"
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

bool measure(const QString &dir, quint16 port, int runs, Samples *perLine)
{
    const QString cfg = dir + QStringLiteral("/bench.cfg");
    const QString schedule = dir + QStringLiteral("/bench.csv");
    if (!writeRunConfig(cfg, port) || !writeRunSchedule(schedule, lineCount)
        || !config.readFile(cfg))
        return false;
    loadMeasDefs();
    Body body;
    if (!waitUntil([&] { return runReady(&body); }, 10000))
        return false;
    body.ClearOnLoad->setChecked(true);
    body.loadScheduleFile(schedule);
    for (int r = 0; r < runs; r++) {
        const double ms = runOnce(&body, 120000);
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
    HelperProcess server, sim;
    if (!startBeamline(&server, &sim))
        return 1;
    const quint16 port = server.listeningPort();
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
