// Status page: what serving it costs a schedule of N lines. Measured: the
// time the publisher takes to read the window into a snapshot (the schedule's
// lines included, as it does at each line's start and end and once a second
// while the schedule is polled), the time to write the schedule and status
// documents from it, and the bytes a line adds to the snapshot's heap and to
// the schedule document. With the page off none of this runs.

#include "BenchChild.h"
#include "ExampleSchedule.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "ui/Body.h"
#include "ui/StatusJson.h"
#include "ui/StatusPublisher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QList<int> defaultCounts = {100, 1000, 3000};

} // namespace

int main(int argc, char **argv)
{
    setUpBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int runs = runsFromArgs(args);
    const QList<int> counts = countsFromArgs(args, defaultCounts);

    const QTemporaryDir dir;
    std::printf("status page: %d runs each, median [min .. max]\n", runs);
    std::printf("%8s %22s %22s %22s %12s %12s\n", "lines", "snapshot ms", "schedule json ms",
                "status json ms", "heap B/line", "json B/line");
    for (int n : counts) {
        config.clear();
        config.readFile(QStringLiteral("config/measdefs.cfg"));
        config.parseArgs(QStringList {QStringLiteral("CONNECT_TO_VARLO"), QStringLiteral("0")});
        loadMeasDefs();
        Body body;
        body.setAutosave(false);
        body.ClearOnLoad->setChecked(true);
        if (!body.loadScheduleFile(writeExampleSchedule(dir.path(), n))) {
            std::fprintf(stderr, "status page: cannot load %d lines\n", n);
            return 1;
        }
        Samples snapshotMs, scheduleMs, statusMs, heapPerLine;
        double jsonPerLine = 0;
        for (int r = 0; r < runs; r++) {
            const double heapBefore = heapKB();
            StatusPublisher *publisher = nullptr;
            snapshotMs.add(msOf([&] { publisher = new StatusPublisher(&body); }));
            heapPerLine.add((heapKB() - heapBefore) * 1024 / n);
            QByteArray json;
            scheduleMs.add(msOf([&] { json = StatusJson::schedule(publisher->snapshot()); }));
            statusMs.add(msOf([&] { StatusJson::status(publisher->snapshot()); }));
            jsonPerLine = double(json.size()) / n;
            delete publisher;
        }
        std::printf("%8d %22s %22s %22s %12.0f %12.0f\n", n, qPrintable(snapshotMs.text(2)),
                    qPrintable(scheduleMs.text(2)), qPrintable(statusMs.text(3)),
                    heapPerLine.median(), jsonPerLine);
    }
    return 0;
}
