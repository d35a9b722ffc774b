// Timeline: what the strip under the planning row costs a schedule of N
// lines. Measured: building the strip from a plan of N boxes and painting
// it once (as a new plan is shown), finding the box under the mouse, and the
// plan of the main window with and without the strip, the schedule's lines
// loaded (the whole pass the plan timer makes once a second).

#include "BenchChild.h"
#include "ExampleSchedule.h"
#include "Samples.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "ui/Body.h"
#include "ui/PlanPresenter.h"
#include "ui/RunTimeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QList<int> defaultCounts = {100, 500, 2000};

// A night of n lines of one to six minutes, a manual step every 25 lines.
void planOf(int n, QList<RunTimeline::Box> *boxes, QList<RunTimeline::Marker> *markers,
            const QDateTime &now)
{
    QDateTime t = now;
    for (int i = 0; i < n; i++) {
        RunTimeline::Box b;
        b.index = i;
        b.sample = QStringLiteral("S%1").arg(i + 1);
        b.start = t;
        b.end = t.addSecs(60 + (i * 37) % 300);
        b.state = i < n / 3 ? RunTimeline::Ended
            : i == n / 3    ? RunTimeline::Running
                            : RunTimeline::Ahead;
        boxes->append(b);
        if (i % 25 == 0)
            markers->append({i, QStringLiteral("gas change"), t});
        t = b.end;
    }
}

} // namespace

int main(int argc, char **argv)
{
    setUpBench();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int runs = runsFromArgs(args);
    const QList<int> counts = countsFromArgs(args, defaultCounts);

    const QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc(); // as the plan gives it
    std::printf("timeline: %d runs each, median [min .. max]\n", runs);
    std::printf("%8s %22s %22s %22s %22s\n", "lines", "build+paint ms", "hover us",
                "plan ms, strip", "plan ms, no strip");
    for (int n : counts) {
        QList<RunTimeline::Box> boxes;
        QList<RunTimeline::Marker> markers;
        planOf(n, &boxes, &markers, now);
        Samples buildMs, hoverUs, withMs, withoutMs;
        QImage image(1366, 60, QImage::Format_ARGB32_Premultiplied);
        for (int r = 0; r < runs; r++) {
            buildMs.add(msOf([&] {
                RunTimeline strip;
                strip.resize(image.width(), strip.sizeHint().height());
                strip.setPlan(boxes, markers, now);
                QPainter p(&image);
                strip.render(&p);
            }));
            RunTimeline strip;
            strip.resize(image.width(), strip.sizeHint().height());
            strip.setPlan(boxes, markers, now);
            const int probes = 1000;
            hoverUs.add(msOf([&] {
                            for (int i = 0; i < probes; i++)
                                strip.boxAt(QPointF(4 + (i * 1361) % 1358, 25));
                        })
                        * 1000 / probes);
        }
        config.clear();
        config.readFile(QStringLiteral("config/measdefs.cfg"));
        config.parseArgs(QStringList {QStringLiteral("CONNECT_TO_VARLO"), QStringLiteral("0")});
        loadMeasDefs();
        Body body;
        body.setAutosave(false);
        body.ClearOnLoad->setChecked(true);
        if (!body.loadScheduleFile(writeExampleSchedule(dir.path(), n))) {
            std::fprintf(stderr, "timeline: cannot load %d lines\n", n);
            return 1;
        }
        body.resize(1366, 700);
        for (int r = 0; r < runs; r++) {
            body.plan()->setTimeline(body.timeline());
            withMs.add(msOf([&] {
                body.plan()->updatePlan();
                body.timeline()->repaint();
            }));
            body.plan()->setTimeline(nullptr);
            withoutMs.add(msOf([&] { body.plan()->updatePlan(); }));
        }
        body.plan()->setTimeline(body.timeline());
        std::printf("%8d %22s %22s %22s %22s\n", n, qPrintable(buildMs.text(2)),
                    qPrintable(hoverUs.text(2)), qPrintable(withMs.text(1)),
                    qPrintable(withoutMs.text(1)));
    }
    return 0;
}
