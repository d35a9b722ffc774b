// History window: the main window over a run history file of a year and more
// (1.5 million records by default), the History window opened from its
// button, and lines ending while it is open. Measured: the time from the
// click until the window is painted, the time of a line's end until the
// window shows its record (against a line's end with the window never
// opened), and the memory the open window adds, now and at its peak.

#include "BenchChild.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/RunHistory.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/RunInfo.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int defaultRecords = 1500000;
constexpr int linesPerRun = 20;
constexpr int lineSeconds = 90;

// Lets the event loop deliver everything posted so far. A loop of its own:
// the application's quit() would close the windows.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paintings of the history's table: the platform paints a changed
// window at its next frame, so a change is shown only once its table is
// painted again.
class TablePaints : public QObject
{
public:
    int count = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QTableView *>(watched->parent()))
            count++;
        return false;
    }

    bool awaitNext(int before)
    {
        QElapsedTimer waited;
        waited.start();
        while (count == before && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return count > before;
    }
};

// The peak resident size since the last reset, in KB.
double peakKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Runs of 20 lines, a line every 90 s, the last one ending now. The times
// are counted in UTC, which needs no time zone: only their text matters.
bool writeHistory(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "run,start,end,line,holder,sample,file,element,edge,outcome,seconds\n";
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime first
        = QDateTime(now.date(), now.time(), Qt::UTC).addSecs(-qint64(count) * lineSeconds);
    const char *const elements[] = {"Cu", "Zn", "Fe", "Ni"};
    QByteArray run;
    for (int i = 0; i < count; i++) {
        const QDateTime start = first.addSecs(qint64(i) * lineSeconds);
        const int line = i % linesPerRun + 1;
        if (line == 1)
            run = start.toString(Qt::ISODate).toLatin1();
        const QByteArray n = QByteArray::number(i);
        text += run + ',' + start.toString(Qt::ISODate).toLatin1() + ','
            + start.addSecs(lineSeconds).toString(Qt::ISODate).toLatin1() + ','
            + QByteArray::number(line) + ',' + QByteArray::number(line) + ",S" + n + ",night-" + n
            + ".dat," + elements[i % 4] + ",K,measured," + QByteArray::number(lineSeconds) + ".0\n";
        if (text.size() > (1 << 20)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

bool writeConfig(const QString &path, const QString &dataDir)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "INCLUDE config/orvidian.cfg\nCONNECT_TO_VARLO 0\n"
        << "AUTOSAVE_FILE " << dataDir << "/autosave.csv\n";
    return true;
}

// Milliseconds of a line's end: its record written, and shown where the
// window is open.
double lineEnd(Body *body, TablePaints *shown)
{
    RunHistory *history = body->history();
    history->lineBegun(body->schedule().first()->line(), 0);
    const int paints = shown ? shown->count : 0;
    QElapsedTimer timer;
    timer.start();
    history->noticedExecFinished(true);
    if (shown && !shown->awaitNext(paints))
        return -1;
    settle();
    return timer.nsecsElapsed() / 1e6;
}

Samples lineEnds(Body *body, int n, TablePaints *shown = nullptr)
{
    Samples ms;
    for (int i = 0; i < n; i++)
        ms.add(lineEnd(body, shown));
    return ms;
}

int child(const QString &dataDir, int lineCount)
{
    const QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    const QString cfg = home.filePath(QStringLiteral("bench.cfg"));
    if (!writeConfig(cfg, dataDir) || !config.readFile(cfg))
        return 1;
    loadMeasDefs();
    Body body;
    body.show();
    body.ClearOnLoad->setChecked(true);
    body.loadScheduleFile(QStringLiteral("examples/demo.csv"));
    if (body.schedule().isEmpty())
        return 1;
    settle();
    const Samples closed = lineEnds(&body, lineCount);

    TablePaints paints;
    qApp->installEventFilter(&paints);
    const double rss = residentKB();
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    body.runInfo()->historyButton()->click();
    if (!paints.awaitNext(0))
        return 1;
    printFigure(QStringLiteral("openMs"), timer.nsecsElapsed() / 1e6);
    const Samples open = lineEnds(&body, lineCount, &paints);
    if (open.min() < 0)
        return 1;
    printFigure(QStringLiteral("lineMs"), open.median());
    printFigure(QStringLiteral("lineMaxMs"), open.max());
    printFigure(QStringLiteral("closedLineMs"), closed.median());
    printFigure(QStringLiteral("rssKB"), residentKB() - rss);
    printFigure(QStringLiteral("peakKB"), peakKB() - rss);
    std::_Exit(0); // the teardown is not measured
}

} // namespace

int main(int argc, char **argv)
{
    setUpBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int lineCount
        = qMax(1, optionValue(args, QStringLiteral("--line-ends"), QStringLiteral("10")).toInt());
    if (args.value(0) == QLatin1String("--child"))
        return child(args.value(1), lineCount);

    const int runs = runsFromArgs(args);
    const int records
        = optionValue(args, QStringLiteral("--records"), QString::number(defaultRecords)).toInt();
    const QTemporaryDir dir;
    QElapsedTimer generating;
    generating.start();
    if (!writeHistory(dir.filePath(QStringLiteral("history.csv")), records)) {
        std::fprintf(stderr, "history window: cannot write the history file\n");
        return 1;
    }
    const double generatingS = generating.nsecsElapsed() / 1e9;
    const double fileMB = QFile(dir.filePath(QStringLiteral("history.csv"))).size() / 1e6;
    Samples openMs, lineMs, lineMaxMs, closedLineMs, rssMB, peakMB;
    for (int r = 0; r < runs; r++) {
        const QMap<QString, double> f
            = runChild({QStringLiteral("--child"), dir.path(), QStringLiteral("--line-ends"),
                        QString::number(lineCount)});
        if (f.isEmpty())
            return 1;
        openMs.add(f.value(QStringLiteral("openMs")));
        lineMs.add(f.value(QStringLiteral("lineMs")));
        lineMaxMs.add(f.value(QStringLiteral("lineMaxMs")));
        closedLineMs.add(f.value(QStringLiteral("closedLineMs")));
        rssMB.add(f.value(QStringLiteral("rssKB")) / 1024);
        peakMB.add(f.value(QStringLiteral("peakKB")) / 1024);
    }
    std::printf("History window: a history file of %d records (%.0f MB, written in %.1f s), "
                "%d line ends a run, median [min .. max] of %d runs\n",
                records, fileMB, generatingS, lineCount, runs);
    std::printf("  opening, click to painted          %s ms\n", qPrintable(openMs.text(1)));
    std::printf("  a line's end, window open          %s ms (slowest of a run: %s ms)\n",
                qPrintable(lineMs.text(2)), qPrintable(lineMaxMs.text(1)));
    std::printf("  a line's end, window never opened  %s ms\n", qPrintable(closedLineMs.text(2)));
    std::printf("  memory the open window adds        %s MB (at its peak: %s MB)\n",
                qPrintable(rssMB.text(1)), qPrintable(peakMB.text(1)));
    std::printf("target: opening and a line's end under 200 ms: %.1f ms, %.1f ms; "
                "under 100 MB more: %.1f MB (peak %.1f MB)\n",
                openMs.max(), lineMaxMs.max(), rssMB.max(), peakMB.max());
    return 0;
}
