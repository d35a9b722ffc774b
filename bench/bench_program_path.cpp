// The program's own path: a schedule loaded through the main window's own
// load (shown, as the operator has it) and whole runs of the engine against
// varlo-server and beamline-sim at time scale 0. Each figure comes from a
// child process of its own.
//
//   load  N lines (the example schedule over and over): until the lines are
//         in and the event loop has settled; resident size per line; the
//         longest the event loop waited meanwhile. Beside it, in the same
//         round, bench_schedule_lines' children for the same N: the lines
//         built alone (its "lines") and the line's plain widgets ("plain").
//   run   L lines without time to measure: per line against the floor of
//         7 engine ticks of 10 ms (a schedule of 1000 lines or more is run
//         --long-runs times, once unless said).
//   runs  the same 20 lines run again and again: resident size after the
//         1st, 20th and 100th run.

#include "BenchChild.h"
#include "EngineRun.h"
#include "ExampleSchedule.h"
#include "HelperProcess.h"
#include "LinePeer.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "ui/Body.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr double floorMsPerLine = 7 * 10;
const QList<int> defaultLoads {100, 500, 1000, 2000};
const QList<int> defaultRunLines {20, 200, 2000};
// Runs of this many lines or more take minutes each: run --long-runs times
// (1 unless said), so that the whole benchmark stays within ten minutes.
constexpr int longRun = 1000;
const QList<int> memoryRuns {1, 20, 100};

// A child that runs lines lines in all: a minute to start and load, and a
// second a line, ten times what a line takes at time scale 0.
int childTimeoutMs(int lines)
{
    return 60000 + 1000 * lines;
}

// The engine's developer diagnostics would only clutter the figures.
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

QList<int> listFromArgs(const QStringList &args, const QString &option, const QList<int> &fallback)
{
    const QString text = optionValue(args, option, QString());
    if (text.isEmpty())
        return fallback;
    QList<int> values;
    for (const QString &n : text.split(QLatin1Char(',')))
        values << qMax(1, n.toInt());
    return values;
}

// Until the event loop has nothing left to do for a while.
void settle()
{
    for (int i = 0; i < 3; i++) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int childLoad(int n)
{
    const QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("load.cfg"));
    QFile file(cfg);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    file.write("INCLUDE config/orvidian.cfg\nCONNECT_TO_VARLO 0\n");
    file.close();
    const QString schedule = writeExampleSchedule(dir.path(), n);
    if (schedule.isEmpty() || !config.readFile(cfg))
        return 1;
    loadMeasDefs();
    Body body;
    body.show();
    settle();
    // How long the event loop went without a turn while the lines came in.
    QElapsedTimer sinceTurn;
    double longestGap = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.restart();
    });
    const double rss = residentKB();
    QElapsedTimer clock;
    clock.start();
    turns.start();
    sinceTurn.start();
    body.ClearOnLoad->setChecked(true);
    body.loadScheduleFile(schedule);
    longestGap = qMax(longestGap, sinceTurn.nsecsElapsed() / 1e6);
    if (!waitUntil([&] { return body.schedule().size() == n; }, 3600 * 1000))
        return 1;
    const double built = clock.nsecsElapsed() / 1e6;
    turns.stop();
    settle();
    printFigure(QStringLiteral("ms"), built);
    printFigure(QStringLiteral("gapMs"), longestGap);
    printFigure(QStringLiteral("rssKB"), (residentKB() - rss) / n);
    return 0;
}

// lines run runs times; per line of the first run, and the resident size
// after the runs of memoryRuns.
int childRun(int lines, int runs)
{
    const QTemporaryDir dir;
    qputenv("HOME", dir.path().toLocal8Bit());
    HelperProcess server, sim;
    if (!startBeamline(&server, &sim))
        return 1;
    const quint16 port = server.listeningPort();
    const QString cfg = dir.filePath(QStringLiteral("run.cfg"));
    const QString schedule = dir.filePath(QStringLiteral("run.csv"));
    if (!writeRunConfig(cfg, port) || !writeRunSchedule(schedule, lines) || !config.readFile(cfg))
        return 1;
    loadMeasDefs();
    Body body;
    body.show();
    if (!waitUntil([&] { return runReady(&body); }, 10000))
        return 1;
    body.ClearOnLoad->setChecked(true);
    body.loadScheduleFile(schedule);
    if (!waitUntil([&] { return body.schedule().size() == lines; }, 3600 * 1000))
        return 1;
    settle();
    for (int r = 1; r <= runs; r++) {
        const double ms = runOnce(&body, 3600 * 1000);
        if (ms <= 0)
            return 1;
        if (r == 1)
            printFigure(QStringLiteral("msPerLine"), ms / lines);
        if (memoryRuns.contains(r)) {
            settle();
            printFigure(QStringLiteral("rssKB%1").arg(r), residentKB());
        }
    }
    return 0;
}

int parent(const QStringList &args)
{
    const int runs = runsFromArgs(args, 3);
    std::printf("Program path: the main window's own load and whole runs, median [min .. max] "
                "of %d runs\n",
                runs);
    QMap<int, Samples> ms, gap, rss, alone, plainRss;
    const QList<int> loads = listFromArgs(args, QStringLiteral("--lines"), defaultLoads);
    const QString linesBench = QStringLiteral(BENCH_SCHEDULE_LINES_PATH);
    for (int r = 0; r < runs; r++) {
        for (int n : loads) {
            const QString count = QString::number(n);
            const QMap<QString, double> f
                = runChild({QStringLiteral("--child"), QStringLiteral("load"), count});
            const QMap<QString, double> a = runChildOf(
                linesBench, {QStringLiteral("--child"), QStringLiteral("lines"), count});
            const QMap<QString, double> p = runChildOf(
                linesBench, {QStringLiteral("--child"), QStringLiteral("plain"), count});
            if (f.isEmpty() || a.isEmpty() || p.isEmpty())
                return 1;
            ms[n].add(f.value(QStringLiteral("ms")));
            gap[n].add(f.value(QStringLiteral("gapMs")));
            rss[n].add(f.value(QStringLiteral("rssKB")));
            alone[n].add(a.value(QStringLiteral("ms")));
            plainRss[n].add(p.value(QStringLiteral("rssKB")));
        }
    }
    for (int n : loads) {
        std::printf("  load %5d lines  %s ms, event loop waited at most %s ms, %s KB/line\n", n,
                    qPrintable(ms[n].text(0)), qPrintable(gap[n].text(0)),
                    qPrintable(rss[n].text(0)));
        std::printf("                    the lines alone %s ms: %s x (target 1.3); plain widgets "
                    "%s KB/line: %s x (target 1.3)\n",
                    qPrintable(alone[n].text(0)),
                    qPrintable(Samples::ratios(ms[n], alone[n]).text(2)),
                    qPrintable(plainRss[n].text(0)),
                    qPrintable(Samples::ratios(rss[n], plainRss[n]).text(2)));
    }
    if (ms.contains(500) && ms.contains(2000))
        std::printf("  2000 lines / 500 lines, per round: %s x (target 4.2)\n",
                    qPrintable(Samples::ratios(ms[2000], ms[500]).text(2)));
    std::fflush(stdout);
    if (args.contains(QStringLiteral("--load-only")))
        return 0;

    const int longRuns = qMax(1, optionValue(args, QStringLiteral("--long-runs"), "1").toInt());
    for (int lines : listFromArgs(args, QStringLiteral("--run-lines"), defaultRunLines)) {
        Samples perLine;
        const int rounds = lines >= longRun ? qMin(runs, longRuns) : runs;
        for (int r = 0; r < rounds; r++) {
            const QMap<QString, double> f = runChild(
                {QStringLiteral("--child"), QStringLiteral("run"), QString::number(lines), "1"},
                childTimeoutMs(lines));
            if (f.isEmpty())
                return 1;
            perLine.add(f.value(QStringLiteral("msPerLine")));
        }
        std::printf("  run %4d lines   %s ms per line, %.2f x the %.0f ms floor (target 1.1)%s\n",
                    lines, qPrintable(perLine.text(1)), perLine.median() / floorMsPerLine,
                    floorMsPerLine,
                    rounds < runs ? qPrintable(QStringLiteral(", %1 run(s)").arg(rounds)) : "");
        std::fflush(stdout);
    }

    const QMap<QString, double> f = runChild({QStringLiteral("--child"), QStringLiteral("run"),
                                              "20", QString::number(memoryRuns.last())},
                                             childTimeoutMs(20 * memoryRuns.last()));
    if (f.isEmpty())
        return 1;
    for (int r : memoryRuns)
        std::printf("  20 lines, after run %3d: resident %.1f MB\n", r,
                    f.value(QStringLiteral("rssKB%1").arg(r)) / 1024);
    std::printf("  runs 2 to 100 added %.2f MB (target under 2 MB)\n",
                (f.value(QStringLiteral("rssKB100")) - f.value(QStringLiteral("rssKB1"))) / 1024);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietDebug);
    setUpBench();
    readTimeZoneOnce();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--child") && args.value(1) == QLatin1String("load"))
        return childLoad(args.value(2).toInt());
    if (args.value(0) == QLatin1String("--child") && args.value(1) == QLatin1String("run"))
        return childRun(args.value(2).toInt(), args.value(3).toInt());
    return parent(args);
}
