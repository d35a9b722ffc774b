// Schedule loads: the program's resident size after each of ten loads of one
// 200-line schedule with Clear on Load, every old schedule going to the cut
// buffer; with the cut buffer bounded as configured by default, and with the
// bound lifted (a cut buffer that keeps every line, as it once did).

#include "BenchChild.h"
#include "ExampleSchedule.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "ui/Body.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

constexpr int lineCount = 200;
constexpr int loadCount = 10;
const QList<int> shownLoads = {0, 1, 2, 3, 10};
// More lines than ten loads make: nothing is ever deleted.
const QString unbounded = QStringLiteral("100000");

// Lets the event loop deliver everything posted so far: the autosave, the
// lines left to be deleted, painting.
void settle()
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// The sample configuration, not connecting, saving into dir.
bool writeConfig(const QString &path, const QString &dir, const QString &bound)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "INCLUDE config/orvidian.cfg\nCONNECT_TO_VARLO 0\n"
        << "AUTOSAVE_FILE \"" << dir << "/autosave.csv\"\n";
    if (!bound.isEmpty())
        out << "CUT_BUFFER_MAX_LINES " << bound << '\n';
    return true;
}

// The main window as the program shows it, loaded loadCount times; the
// resident size and the heap in use after each load ("0": before the first).
int child(int argc, char **argv, const QString &bound)
{
    const QTemporaryDir dir;
    qputenv("HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString cfg = dir.filePath(QStringLiteral("bench.cfg"));
    const QString schedule = writeExampleSchedule(dir.path(), lineCount);
    if (schedule.isEmpty() || !writeConfig(cfg, dir.path(), bound) || !config.readFile(cfg))
        return 1;
    QTranslator translator;
    installTranslation(app, translator);
    loadMeasDefs();
    Body body;
    body.show();
    body.ClearOnLoad->setChecked(true);
    settle();
    for (int n = 0; n <= loadCount; n++) {
        if (n > 0) {
            body.loadScheduleFile(schedule);
            settle();
        }
        printFigure(QStringLiteral("rssMB%1").arg(n), residentKB() / 1024);
        printFigure(QStringLiteral("heapMB%1").arg(n), heapKB() / 1024);
    }
    std::_Exit(0); // tearing down thousands of widgets is not measured
}

struct Figures
{
    QMap<int, Samples> rss, heap;
};

bool measure(const QString &bound, int timeoutS, Figures *figures)
{
    const QMap<QString, double> f = runChild({QStringLiteral("--child"), bound}, timeoutS * 1000);
    if (f.isEmpty())
        return false;
    for (int n = 0; n <= loadCount; n++) {
        figures->rss[n].add(f.value(QStringLiteral("rssMB%1").arg(n)));
        figures->heap[n].add(f.value(QStringLiteral("heapMB%1").arg(n)));
    }
    return true;
}

int parent(const QStringList &args)
{
    const int runs = runsFromArgs(args);
    const int timeoutS
        = optionValue(args, QStringLiteral("--timeout"), QStringLiteral("600")).toInt();
    std::printf("Schedule loads: %d lines of the example schedule loaded %d times with Clear on "
                "Load, resident size (heap in use) after each load in MB, median [min .. max] of "
                "%d runs\n",
                lineCount, loadCount, runs);
    Figures bounded, lifted;
    // Both kinds in each round, so that a slow spell falls on both alike.
    for (int r = 0; r < runs; r++) {
        if (!measure(QString(), timeoutS, &bounded) || !measure(unbounded, timeoutS, &lifted))
            return 1;
    }
    std::printf("loads  cut buffer bounded (default)           bound lifted\n");
    for (int n : shownLoads)
        std::printf("%5d  %-24s (%4.0f)  %-24s (%4.0f)\n", n, qPrintable(bounded.rss[n].text(0)),
                    bounded.heap[n].median(), qPrintable(lifted.rss[n].text(0)),
                    lifted.heap[n].median());
    std::printf("target: after %d loads at most 1.5 x the resident size after 2, per run: "
                "%s x (bound lifted %s x)\n",
                loadCount,
                qPrintable(Samples::ratios(bounded.rss[loadCount], bounded.rss[2]).text(2)),
                qPrintable(Samples::ratios(lifted.rss[loadCount], lifted.rss[2]).text(2)));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    setUpBench();
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    QCoreApplication app(argc, argv);
    return parent(app.arguments().mid(1));
}
