#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/OneBlock.h"
#include "lines/Blocks.h"
#include "lines/ScheduleEdit.h"
#include "schedule/BlockPoints.h"
#include "ui/BlockPreview.h"
#include "ui/ScheduleList.h"
#include "xray/Units.h"
#include "xray/XrayDataBase.h"

#include <QAbstractSeries>
#include <QChart>
#include <QGridLayout>
#include <QTest>
#include <QXYSeries>

#include <cmath>

namespace {

// Fe K (7112 eV), step scan on Si(311), two user blocks in eV.
const QStringList feLine
    = QString("3|S003|Fe foil||Fe-0003.dat|Fe|K|N|-|Si311|Step|Fluo|User|XAFS||0.5,1|2|eV"
              "|6912|40|5|7112|25|2")
          .split('|');

QStringList seriesNames(const QChart *chart)
{
    QStringList names;
    for (const QAbstractSeries *s : chart->series())
        names << s->name();
    return names;
}

} // namespace

// The window of a line's points: the wave numbers it shows, its plots and
// title, what it says when a line's points cannot be computed, and how it
// follows its line. That its points are the run's is shown against the
// simulated beamline (tst_exec_run).
class TstPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void waveNumbers_data();
    void waveNumbers();
    void plotsAndTitle_data();
    void plotsAndTitle();
    void uncomputableLineSaysWhy_data();
    void uncomputableLineSaysWhy();
    void followsTypingAndTheLineGoing();
    void lineNumberOpensOneWindow();
};

void TstPreview::initTestCase()
{
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/measdefs.cfg")));
    loadMeasDefs();
}

void TstPreview::waveNumbers_data()
{
    QTest::addColumn<double>("aboveEdge"); // eV
    QTest::addColumn<double>("k"); // 1/A

    QTest::newRow("100 eV") << 100.0 << 5.1235;
    QTest::newRow("25 eV") << 25.0 << 2.5617;
    QTest::newRow("1000 eV") << 1000.0 << 16.2019;
    QTest::newRow("at the edge") << 0.0 << 0.0;
    QTest::newRow("below the edge") << -50.0 << 0.0;
}

void TstPreview::waveNumbers()
{
    QFETCH(double, aboveEdge);
    QFETCH(double, k);
    const double edge = 8978.9;
    QVERIFY2(qAbs(BlockPoints::waveNumber(edge + aboveEdge, edge) - k) < 5e-4,
             qPrintable(QString::number(BlockPoints::waveNumber(edge + aboveEdge, edge), 'f', 5)));
}

void TstPreview::plotsAndTitle_data()
{
    QTest::addColumn<QString>("target"); // element|edge
    QTest::addColumn<QStringList>("energySeries");
    QTest::addColumn<QStringList>("waveSeries");

    // K is the highest edge: there is none above it.
    QTest::newRow("Fe K") << "Fe|K"
                          << QStringList({"block 1: 0.5 s", "block 2: 1 s", "Fe K edge 7112.0 eV"})
                          << QStringList({"block 1: 0.5 s", "block 2: 1 s"});
    // Blocks relative to the edge move with it.
    QTest::newRow("Pb L3, L2 above")
        << "Pb|L3"
        << QStringList({"block 1: 0.5 s", "block 2: 1 s", "Pb L3 edge 13035.2 eV",
                        "next edge Pb L2 15200.0 eV"})
        << QStringList({"block 1: 0.5 s", "block 2: 1 s", "next edge Pb L2 15200.0 eV"});
}

// A series a block, named with its time, the same in both plots; the edge
// and the next one above it as series of their own; the points and the
// line's measurement time in the title.
void TstPreview::plotsAndTitle()
{
    QFETCH(QString, target);
    QFETCH(QStringList, energySeries);
    QFETCH(QStringList, waveSeries);

    QStringList items = feLine;
    items[5] = target.section('|', 0, 0);
    items[6] = target.section('|', 1, 1);
    items.replace(18, "R-200");
    items.replace(21, "R0");
    ScheduleEdit line;
    QVERIFY2(line.setValues(items), qPrintable(line.errs.join("; ")));
    BlockPreview preview;
    preview.follow(&line);
    QVERIFY2(preview.message().isEmpty(), qPrintable(preview.message()));
    QCOMPARE(seriesNames(preview.energyChart()), energySeries);
    QCOMPARE(seriesNames(preview.waveChart()), waveSeries);
    // The edge is named on the plot too.
    const auto *edge = qobject_cast<QXYSeries *>(preview.energyChart()->series().at(2));
    QVERIFY(edge && edge->pointLabelsVisible());
    QCOMPARE(edge->pointLabelsFormat(), QString(target).replace('|', ' '));
    // 40 + 25 steps and the end; a step scan counts time x points.
    QCOMPARE(preview.title(), QString("66 points, measurement about 0:00:45"));
    QCOMPARE(BlockPoints::pointCount(preview.blocks()), 66);
}

void TstPreview::uncomputableLineSaysWhy_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("said");

    QTest::newRow("block without points")
        << 0 << "6912"
        << "0"
        << "The points of this line cannot be computed: Block 1 needs at least one point.";
    // The line's checks see nothing wrong with an angle: the reason is the
    // preview's own.
    QTest::newRow("angle beyond the crystal")
        << 3 << "-5"
        << "40"
        << "The points of this line cannot be computed: Block 1 reaches -5 deg, which is no "
           "energy.";
}

void TstPreview::uncomputableLineSaysWhy()
{
    QFETCH(int, unit);
    QFETCH(QString, start);
    QFETCH(QString, points);
    QFETCH(QString, said);

    QStringList items = feLine;
    items[17] = Units::unitNames().at(unit);
    items[18] = start;
    items[19] = points;
    items[20] = "0";
    ScheduleEdit line;
    line.setValues(items);
    BlockPreview preview;
    preview.follow(&line);
    QVERIFY2(preview.message().startsWith(said), qPrintable(preview.message()));
    QVERIFY(preview.blocks().isEmpty());
    QVERIFY(preview.energyChart()->series().isEmpty());
}

// A position being typed counts once the operator pauses, without the line
// taking it before its field is left; a line that goes leaves the window
// saying so.
void TstPreview::followsTypingAndTheLineGoing()
{
    // In degrees an angle's energy depends on the line's crystal, Si(311).
    QStringList items = feLine;
    items[17] = "deg";
    items[18] = "33.2";
    items[20] = QString();
    items[21] = "32.2";
    items[23] = QString();
    auto *line = new ScheduleEdit;
    QVERIFY2(line->setValues(items), qPrintable(line->errs.join("; ")));
    // The operator types in the main window, the preview beside it.
    BlockPreview preview;
    preview.setAttribute(Qt::WA_ShowWithoutActivating);
    preview.follow(line);
    preview.show();
    line->show();
    QApplication::setActiveWindow(line);
    QVERIFY(QTest::qWaitForWindowActive(line));
    QCOMPARE(preview.blocks().at(0).startText, QString("33.2"));

    QLineEdit *start = line->stepSet->nodes.at(0)->StartPos;
    start->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(start->hasFocus(), 2000);
    start->selectAll();
    QTest::keyClicks(start, "33.3");
    QCOMPARE(preview.blocks().at(0).startText, QString("33.2")); // not on every key
    QTRY_COMPARE_WITH_TIMEOUT(preview.blocks().at(0).startText, QString("33.3"),
                              10 * BlockPreview::pauseMs);
    QCOMPARE(line->line().blocks.at(0).start, 33.2); // still typing: the line has not taken it
    const double d = 1.63742;
    const double eV = units.hcEV / (2 * d * std::sin(33.3 * units.pi / 180));
    QVERIFY2(qAbs(preview.blocks().at(0).energies.first() - eV) < 0.01,
             qPrintable(QString::number(preview.blocks().at(0).energies.first())));

    delete line;
    preview.refresh();
    QCOMPARE(preview.message(), QString("The line is no longer in the schedule."));
    QVERIFY(preview.blocks().isEmpty());
}

// Clicking a line's number opens the one window of the program, which then
// follows that line.
void TstPreview::lineNumberOpensOneWindow()
{
    QWidget shown;
    auto *layout = new QGridLayout(&shown);
    ScheduleList list;
    list.setLayout(layout);
    list.newAtBottom();
    list.newAtBottom();
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QVERIFY(!list.pointsWindow());
    ScheduleEdit *first = list.lines().at(0);
    ScheduleEdit *second = list.lines().at(1);
    QTest::mouseClick(first->No, Qt::LeftButton);
    BlockPreview *window = list.pointsWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->line(), first);
    QTest::mouseClick(second->No, Qt::LeftButton);
    QCOMPARE(list.pointsWindow(), window);
    QCOMPARE(window->line(), second);
}

QTEST_MAIN(TstPreview)

#include "tst_preview.moc"
