/*
 * Checks the run planner against schedules written as short text forms. addLine() turns such a
 * form into a ScheduleLine, plan() turns the checked lines into one LinePlan each, and manual
 * steps and progress are worked out from that plan. Observed times go back in through
 * lineMeasured() and change what later plans expect. Definitions and configuration are global, so
 * init() loads them again before each row and a test that needs others loads them before planning.
 * Most tests set round overheads, which lets the expected seconds be added up by hand.
 */
#include "exec/Exec.h"
#include "exec/RunPlanner.h"
#include "lines/ScheduleEdit.h"
#include "schedule/ScheduleLine.h"
#include "ScheduleFixture.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using Schedule = QList<QStringList>;

// A line's text form. target is "element edge"; setup the block setup and,
// for standard setups, its type ("Standard XANES").
QStringList lineOf(const QString &holder, const QString &target, const QString &scan,
                   const QString &setup, const QString &times, const QString &dark = "-")
{
    // Element and edge must be separated by one space, as t.at(1) is read without a check. "Cu K"
    // on holder 1 gives the file name Cu-1.dat.
    const QStringList t = target.split(' ');
    // "User" and "File" have no second word, so the type falls back to XAFS for them.
    const QStringList s = setup.split(' ');
    const QString file = t.at(0) + "-" + holder + ".dat";
    // Fields go by position. These are items 0 to 8; the "-" that begins the second list is item
    // 9, the crystal, which some tests overwrite by that index. A field inserted earlier would
    // shift it.
    const QStringList fields = {holder, "S" + holder, "", "", file, t.at(0), t.at(1), dark, "-"};
    return fields
        + QStringList {"-", scan, "Trans", s.at(0), s.value(1, "XAFS"), "", times, "1", "eV"};
}

// The time of a quick scan is that of the whole scan, hence the default of 300 s, while step()
// takes seconds per point, one for each block.
QStringList quick(const QString &holder, const QString &target, const QString &times = "300",
                  const QString &dark = "-")
{
    return lineOf(holder, target, "Quick", "Standard XAFS", times, dark);
}

// The setup comes before dark here, whereas in quick() dark is the fourth argument. Both are
// strings, so a mix-up compiles.
QStringList step(const QString &holder, const QString &target, const QString &times = "1",
                 const QString &setup = "Standard XAFS", const QString &dark = "-")
{
    return lineOf(holder, target, "Step", setup, times, dark);
}

// Blocks of a line with the given point counts, from startEV on in 100 eV
// steps; the points are kept as given. Marked at the end of the text form,
// where addLine finds them.
QStringList withBlocks(QStringList values, const QList<int> &points, int startEV = 8800)
{
    // The point counts become one extra item: {50, 110} from 8800 on is appended as "=8800
    // 50,110". It is no field of a line, and addLine() must take it off before the line is built.
    QStringList marks;
    for (int p : points)
        marks << QString::number(p);
    values << QStringLiteral("=%1 %2").arg(startEV).arg(marks.join(','));
    return values;
}

} // namespace

using ScheduleFixture::unchecked;

// Expected durations of lines and runs, learning from observed lines, the
// operator steps a run will need and its progress.
class TstRunPlanner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Emptied after each test and row; the indices in plans and manual steps count in this list,
    // unchecked lines included.
    QList<ScheduleLine> m_lines;

    void loadDefs(bool withOptics);
    const ScheduleLine &addLine(const QStringList &values);
    void addLines(const Schedule &schedule);
    static RunPlanner::Overheads testOverheads();

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lineDurations_data();
    void lineDurations();
    void overheadsOfChanges_data();
    void overheadsOfChanges();
    void overheadsFromConfig_data();
    void overheadsFromConfig();
    void learningConverges_data();
    void learningConverges();
    void learningKeptBetweenRuns();
    void learningKeptPerBeamline();
    void learningWrittenTogether();
    void operatorTimeIsNotLearned();
    void opticsModeAsTheEngine_data();
    void opticsModeAsTheEngine();
    void manualSteps_data();
    void manualSteps();
    void stepTimesAndTexts();
    void progressOfRun();
    void durationTexts_data();
    void durationTexts();
    void planningLeavesLinesAlone();
};

void TstRunPlanner::loadDefs(bool withOptics)
{
    // Si(111) reaches the Pb L edges; the optics ranges name a mode for the
    // two Si crystals, none for Ge(111).
    QByteArray defs = "Crystal Si(111) 3.13553 4000 22000 Si111\n"
                      "Crystal Si(311) 1.63742 7500 37000 Si311\n"
                      "Crystal Ge(111) 3.26600 4000 20000 Ge111\n";
    // A range lists one mode name per Si crystal: from 4000 to 9000 it is M1 for Si(111) and M2
    // for Si(311), above that M2 and M3. Without these lines no mode has a name and an optics
    // change cannot occur.
    if (withOptics)
        defs += "OpticsMode 1 4000 9000 M1 M2\n"
                "OpticsMode 2 9000 18000 M2 M3\n"
                "DefaultOpticsMode 0\n";
    // A failing QVERIFY returns from this helper alone. The failure is recorded, but the calling
    // test goes on with whatever definitions are loaded.
    QVERIFY(ScheduleFixture::loadDefs(m_dir.filePath(QStringLiteral("planner.cfg")), defs));
}

// The line as a value, built without a widget.
const ScheduleLine &TstRunPlanner::addLine(const QStringList &values)
{
    // The marks are taken off from the end: first "unchecked", then the block mark before it. The
    // other way round, a block mark behind "unchecked" would not be the last item and would stay
    // among the fields.
    QStringList items = values;
    const bool off = items.last() == QLatin1String("unchecked");
    if (off)
        items.removeLast();
    QString blocks;
    if (items.last().startsWith(QLatin1Char('=')))
        blocks = items.takeLast().mid(1);
    ScheduleLine line = ScheduleFixture::lineValue(items);
    line.exec = !off;
    if (!blocks.isEmpty()) {
        // From "8800 50,110" the first word is the start and the rest are the point counts: 50
        // points from 8800 to 8900, then 110 from 8900 to 9000.
        const double start = blocks.section(' ', 0, 0).toDouble();
        line.blocks.clear();
        for (const QString &p : blocks.section(' ', 1).split(',')) {
            ScheduleLine::Block block;
            // The list's size is still the number of blocks before this one, so it serves as the
            // block's index and puts the start where the block before ended.
            block.startEv = block.start = start + 100 * line.blocks.size();
            block.endEv = block.end = block.start + 100;
            block.points = p.toInt();
            line.blocks << block;
        }
        // The count is a field of its own and does not follow the list, so it is set again after
        // the blocks were replaced.
        line.blockCount = int(line.blocks.size());
    }
    m_lines << line;
    // The reference points into m_lines and is good only until the list changes; a caller that
    // adds another line must not keep it.
    return m_lines.last();
}

void TstRunPlanner::addLines(const Schedule &schedule)
{
    for (const QStringList &values : schedule)
        addLine(values);
}

// Round figures, so that the rows can be added up by eye.
RunPlanner::Overheads TstRunPlanner::testOverheads()
{
    // The mode overhead counts once for the gas and once for the optics. A line that changes
    // everything costs 5 + 10 + 10 + 60 + 60 = 145 s, the figure that recurs in the rows below.
    RunPlanner::Overheads o;
    o.line = 5;
    o.mono = 10;
    o.holder = 10;
    o.mode = 60;
    return o;
}

void TstRunPlanner::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TstRunPlanner::init()
{
    // Rows may load definitions without optics modes, and those would stay in force for the next
    // test if they were not replaced here.
    loadDefs(true);
}

void TstRunPlanner::cleanup()
{
    m_lines.clear();
}

void TstRunPlanner::lineDurations_data()
{
    // Dark is given apart from the measurement because the planner counts it as preparation.
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<double>("measurement");
    QTest::addColumn<double>("dark");

    QTest::newRow("quick: its time") << quick("1", "Cu K") << 300.0 << 0.0;
    QTest::newRow("quick with dark") << quick("1", "Cu K", "300", "Y") << 300.0 << 10.0;
    QTest::newRow("quick: dark mode only, no dark measured")
        << quick("1", "Cu K", "300", "N") << 300.0 << 0.0;
    // The 4665 points must not enter into it: a quick scan takes its 120 s whatever its blocks
    // hold.
    QTest::newRow("quick on user blocks: its time once")
        << withBlocks(lineOf("1", "Cu K", "Quick", "User", "120"), {4665}) << 120.0 << 0.0;
    // 50 points x (1 + 1 + 5 + 10) s = 850 s.
    QTest::newRow("step, standard XAFS: 4 blocks of 50 points")
        << step("1", "Cu K", "1,1,5,10") << 850.0 << 0.0;
    QTest::newRow("step, standard XANES with dark: 3 blocks")
        << step("1", "Cu K", "2", "Standard XANES", "Y") << 300.0 << 10.0;
    // Two times for four blocks: the last goes on for the rest, so 50 x (1 + 2 + 2 + 2) = 350 s.
    QTest::newRow("step, standard EXAFS: last time repeats")
        << step("1", "Cu K", "1,2", "Standard EXAFS") << 350.0 << 0.0;
    // 1 s x 50 points + 2 s x 110 points = 270 s.
    QTest::newRow("step, user blocks: time x points")
        << withBlocks(step("1", "Cu K", "1,2", "User"), {50, 110}) << 270.0 << 0.0;
    QTest::newRow("step, user blocks with dark")
        << withBlocks(step("1", "Cu K", "1,2", "User", "Y"), {50, 110}) << 270.0 << 10.0;
    QTest::newRow("step, user blocks: last time repeats")
        << withBlocks(step("1", "Cu K", "3", "User"), {10, 20, 30}) << 180.0 << 0.0;
    // 0.5 s x 40 points + 2 s x 60 points = 140 s. The point counts come from the line's own
    // blocks, not from the 50 a standard block has.
    QTest::newRow("step, block file: the blocks it loaded")
        << withBlocks(step("1", "Cu K", "0.5,2", "File"), {40, 60}) << 140.0 << 0.0;
}

// A line alone is the first of its list: every change and move is made.
void TstRunPlanner::lineDurations()
{
    QFETCH(QStringList, line);
    QFETCH(double, measurement);
    QFETCH(double, dark);
    addLine(line);
    // Made without settings and never told of a measured line, so its total is the plain sum of
    // preparation and measurement.
    RunPlanner planner;
    planner.setOverheads(testOverheads());
    const QList<RunPlanner::LinePlan> plan = planner.plan(m_lines);
    QCOMPARE(plan.size(), 1);
    const double firstLine = 5 + 10 + 10 + 60 + 60;
    QCOMPARE(plan.at(0).measurementSeconds, measurement);
    QCOMPARE(plan.at(0).preparationSeconds, firstLine + dark);
    QCOMPARE(plan.at(0).seconds, measurement + firstLine + dark);
    QCOMPARE(RunPlanner::totalSeconds(plan), measurement + firstLine + dark);
}

void TstRunPlanner::overheadsOfChanges_data()
{
    QTest::addColumn<bool>("withOptics");
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<double>>("preparation");

    // line 5, mono 10, holder 10, one mode change 60.
    const QStringList cu = step("1", "Cu K");
    QTest::newRow("first line: everything") << true << Schedule {cu} << 0 << QList<double> {145};
    QTest::newRow("repeat: the line overhead only")
        << true << Schedule {cu, cu} << 0 << QList<double> {145, 5};
    QTest::newRow("next holder") << true << Schedule {cu, step("2", "Cu K")} << 0
                                 << QList<double> {145, 15};
    // Holders are compared as text, so "03" after "3" counts as a move: 5 + 10 = 15.
    QTest::newRow("holder 03 after 3: the texts differ")
        << true << Schedule {step("3", "Cu K"), step("03", "Cu K")} << 0 << QList<double> {145, 15};
    // The user block starts at 8800, not where the standard scan of the edge starts, so the
    // monochromator is counted: 5 + 10 = 15.
    QTest::newRow("other start energy: the monochromator")
        << true << Schedule {cu, withBlocks(step("1", "Cu K", "1", "User"), {50})} << 0
        << QList<double> {145, 15};
    // Fe K and Cu K both lie in the range of M1, so the optics stay: 5 + 10 + 60 for the gas = 75.
    QTest::newRow("other element, same optics mode: gas and monochromator")
        << true << Schedule {step("1", "Fe K"), cu} << 0 << QList<double> {145, 75};
    // Zn K lies in the next range, M2, so the optics add another 60: 5 + 10 + 60 + 60 = 135.
    QTest::newRow("other element and optics mode: both changes")
        << true << Schedule {cu, step("1", "Zn K")} << 0 << QList<double> {145, 135};
    QTest::newRow("other edge of the element: gas")
        << true << Schedule {step("1", "Pb L3"), step("1", "Pb L2")} << 0
        << QList<double> {145, 75};
    // The third line equals the first, the last one checked before it, so only 5 s are due.
    // Compared with the skipped Zn line it would cost 135.
    QTest::newRow("unchecked line: skipped and never compared with")
        << true << Schedule {cu, unchecked(step("1", "Zn K")), cu} << 0 << QList<double> {145, 5};
    // The 60 s for the optics drop out of both lines of the Cu and Zn schedule: 145 becomes 85 and
    // 135 becomes 75.
    QTest::newRow("no optics mode configured: no optics change")
        << false << Schedule {cu, step("1", "Zn K")} << 0 << QList<double> {85, 75};
    QTest::newRow("from a later line: the run's first line sets everything")
        << true << Schedule {cu, cu, step("2", "Zn K")} << 1 << QList<double> {145, 145};
    // While a run goes on: after what the run set for the line before.
    QTest::newRow("from a later line after the run's line")
        << true << Schedule {cu, cu, step("2", "Zn K")} << -1 << QList<double> {5, 145};
}

void TstRunPlanner::overheadsOfChanges()
{
    QFETCH(bool, withOptics);
    QFETCH(Schedule, schedule);
    QFETCH(int, from);
    QFETCH(QList<double>, preparation);
    // Replaces what init() loaded, and does so before the lines are built and planned.
    loadDefs(withOptics);
    addLines(schedule);
    RunPlanner planner;
    planner.setOverheads(testOverheads());
    QList<double> found;
    // -1: from line 1, after the run measured line 0.
    const ChangeRules::Setting before = ChangeRules::settingOf(m_lines.at(0));
    const QList<RunPlanner::LinePlan> plan
        = from < 0 ? planner.plan(m_lines, 1, &before) : planner.plan(m_lines, from);
    for (const RunPlanner::LinePlan &p : plan)
        found << p.preparationSeconds;
    QCOMPARE(found, preparation);
}

void TstRunPlanner::overheadsFromConfig_data()
{
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<QList<double>>("overheads"); // mono, holder, mode, line

    // The second column lists the overheads as mono, holder, mode, line, and the comparison in
    // overheadsFromConfig() builds its list in that order too.
    QTest::newRow("defaults") << QByteArray() << QList<double> {10, 10, 60, 5};
    // 0 is a valid overhead and has to be kept; only values below 0 fall back to the default.
    QTest::newRow("all four keys")
        << QByteArray("RUN_OVERHEAD_MONO_S 3\nRUN_OVERHEAD_HOLDER_S 4.5\n"
                      "RUN_OVERHEAD_MODE_S 200\nRUN_OVERHEAD_LINE_S 0\n")
        << QList<double> {3, 4.5, 200, 0};
    QTest::newRow("keys in any case")
        << QByteArray("run_overhead_mode_s 90\n") << QList<double> {10, 10, 90, 5};
    QTest::newRow("no number or below 0: the default")
        << QByteArray("RUN_OVERHEAD_MONO_S fast\nRUN_OVERHEAD_HOLDER_S -2\n")
        << QList<double> {10, 10, 60, 5};
}

void TstRunPlanner::overheadsFromConfig()
{
    QFETCH(QByteArray, cfg);
    QFETCH(QList<double>, overheads);
    // The configuration is read first, as the planner made on the next line has nothing else to
    // take its overheads from.
    QVERIFY(ScheduleFixture::readConfigText(m_dir.filePath(QStringLiteral("overheads.cfg")), cfg));
    const RunPlanner::Overheads o = RunPlanner().overheads();
    QCOMPARE(QList<double>({o.mono, o.holder, o.mode, o.line}), overheads);
}

void TstRunPlanner::learningConverges_data()
{
    // The columns describe the simulated beamline, not the planner. The planner has to find out
    // about them from the times it is told.
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<double>("timeScale");
    QTest::addColumn<double>("stepDeadTime"); // extra per second counted in step scans
    QTest::addColumn<double>("latency"); // seconds of every line that no scale shortens

    // Step scans only, with standard and user blocks, one of them with dark and two different
    // elements.
    const Schedule demo = {step("1", "Cu K", "1,1,2,2"),
                           withBlocks(step("2", "Cu K", "1,1,2", "User", "Y"), {15, 70, 50}),
                           withBlocks(step("3", "Cu K", "1,1,2", "User"), {15, 70, 50}),
                           step("4", "Zn K", "1,1,2", "Standard XANES"),
                           step("5", "Zn K", "2", "Standard XANES"),
                           step("6", "Cu K", "1,1,2,2")};
    // Quick and step scans alternate, so what is learned from one kind must not spoil the estimate
    // for the other, whose dead time differs.
    const Schedule mixed = {quick("1", "Cu K"),
                            step("1", "Cu K", "1,1,2,2"),
                            quick("2", "Cu K", "600"),
                            step("2", "Cu K", "2"),
                            quick("3", "Zn K", "300", "Y"),
                            step("3", "Zn K", "1", "Standard XANES"),
                            quick("4", "Fe K", "120")};
    // A dead time of 0.8 makes each second counted in a step scan last 1.8 s.
    QTest::newRow("beamline pace, step scans with dead time") << demo << 1.0 << 0.8 << 0.5;
    QTest::newRow("simulation at 1/100") << demo << 0.01 << 0.0 << 0.1;
    QTest::newRow("simulation at 1/20, quick and step scans") << mixed << 0.05 << 0.1 << 0.05;
    QTest::newRow("simulation at 1/1000, quick and step scans") << mixed << 0.001 << 0.0 << 0.01;
    // Neither a quick line nor one without a mode change before the third.
    QTest::newRow("simulation at 1/100, a quick line after step lines")
        << Schedule {step("1", "Cu K", "1,1,2,2"), step("1", "Zn K", "1,1,2,2"), quick("1", "Zn K"),
                     step("2", "Zn K", "2")}
        << 0.01 << 0.0 << 0.1;
}

// A simulated beamline with its own overheads (those of the simulator:
// monochromator 2 s, holder 3 s, mode change 2 s, 1 s a line) at a time scale,
// against the planner's configured ones. After two lines the planner expects
// every further line within 10 % of what it takes.
void TstRunPlanner::learningConverges()
{
    QFETCH(Schedule, schedule);
    QFETCH(double, timeScale);
    QFETCH(double, stepDeadTime);
    QFETCH(double, latency);
    addLines(schedule);
    RunPlanner planner;
    planner.setOverheads(testOverheads());
    // Begins a run, so the first measured line sets the pace.
    planner.learning().beginRun();
    for (int k = 0; k < m_lines.size(); k++) {
        // The estimate is made before line k is reported below, so it rests on the lines before it
        // alone.
        const RunPlanner::LinePlan p = planner.plan(m_lines, k).at(0);
        const ChangeRules::Changes &c = p.changes;
        // The changes are flags and count as 0 or 1. For the first demo line at full pace all are
        // set: 1 + 2 + 3 + 2 x 2 = 10 s, and with the latency 10.5 s, where the planner expects
        // 145.
        const double prep = timeScale
                * (1 + 2 * c.energy + 3 * c.holder + 2 * (c.gas + c.optics)
                   + LineDuration::darkSeconds(m_lines.at(k)))
            + latency;
        const double dead = p.kind == LineDuration::Step ? 1 + stepDeadTime : 1;
        const double meas = timeScale * p.measurementSeconds * dead + latency / 10;
        const double off = std::abs(p.seconds - (prep + meas)) / (prep + meas);
        // Untrained, the planner is wrong: there is something to learn.
        if (k == 0)
            QVERIFY(off > 0.10);
        if (k >= 2)
            QVERIFY2(off < 0.10,
                     qPrintable(QStringLiteral("line %1 expected %2 s, took %3 s")
                                    .arg(k + 1)
                                    .arg(p.seconds)
                                    .arg(prep + meas)));
        // The plan goes along with the times, so the planner can set what it expected of this line
        // against what it took.
        planner.lineMeasured(p, prep, meas);
    }
}

void TstRunPlanner::learningKeptBetweenRuns()
{
    // The second line repeats the first, so its expected time is plain: 5 s of line overhead and
    // 300 s of scan.
    addLines({quick("1", "Cu K"), quick("1", "Cu K")});
    const QString path = m_dir.filePath(QStringLiteral("learned.ini"));
    QFile::remove(path);
    RunPlanner::LinePlan second;
    {
        // The block ends the planner first and the settings after it, which writes the file before
        // it is opened again below.
        QSettings settings(path, QSettings::IniFormat);
        RunPlanner planner(&settings);
        planner.setOverheads(testOverheads());
        const RunPlanner::LinePlan first = planner.plan(m_lines).at(0);
        // Different factors for the two parts show whether each has a pace of its own: with 1/50
        // and 1/100 the second line comes to 5 / 50 + 300 / 100 = 3.1 s.
        planner.lineMeasured(first, first.preparationSeconds / 50, first.measurementSeconds / 100);
        second = planner.plan(m_lines).at(1);
        // The two parts of a plan stay at their configured figures after learning; the pace goes
        // into seconds alone. The tests below rely on this when they scale the parts themselves.
        QCOMPARE(second.seconds, second.preparationSeconds / 50 + second.measurementSeconds / 100);
    }
    QSettings settings(path, QSettings::IniFormat);
    RunPlanner later(&settings);
    later.setOverheads(testOverheads());
    QCOMPARE(later.plan(m_lines).at(1).seconds, second.seconds);

    // A new run sets its own pace with its first line.
    later.learning().beginRun();
    // What an earlier run taught must not be averaged in: after one line at twice the scan time,
    // the next is expected at 5 + 600 s, without a trace of the 1/100 from before.
    const RunPlanner::LinePlan first = later.plan(m_lines).at(0);
    later.lineMeasured(first, first.preparationSeconds, first.measurementSeconds * 2);
    QCOMPARE(later.plan(m_lines).at(1).seconds,
             second.preparationSeconds + second.measurementSeconds * 2);

    // Forgetting must reach both the running planner and the settings, so a second planner on the
    // file is asked too.
    later.learning().forget();
    QCOMPARE(later.plan(m_lines).at(1).seconds, 5.0 + 300);
    // Writes the file now, as this settings object lives on while another one reads the same path.
    settings.sync();
    QSettings again(path, QSettings::IniFormat);
    RunPlanner forgotten(&again);
    forgotten.setOverheads(testOverheads());
    QCOMPARE(forgotten.plan(m_lines).at(1).seconds, 5.0 + 300);
}

// Two beamlines in one settings file, a simulated one ten times faster: each
// keeps its own pace, also for the next start of the program.
void TstRunPlanner::learningKeptPerBeamline()
{
    addLines({quick("1", "Cu K"), quick("1", "Cu K")});
    const QString path = m_dir.filePath(QStringLiteral("beamlines.ini"));
    QFile::remove(path);
    const QString simulated = QStringLiteral("127.0.0.1:6057 Kivrel");
    const QString real = QStringLiteral("127.0.0.1:6058 Kivrel");
    // Taken before anything is learned: 5 + 300 = 305 s, so the simulated beamline should come to
    // 30.5 s.
    double nominal = 0;
    {
        QSettings settings(path, QSettings::IniFormat);
        RunPlanner planner(&settings);
        planner.setOverheads(testOverheads());
        nominal = planner.plan(m_lines).at(1).seconds;
        // The beamline is named before the line is reported, as the pace is filed under the one
        // that is set at that moment.
        planner.learning().setBeamline(simulated);
        planner.learning().beginRun();
        const RunPlanner::LinePlan first = planner.plan(m_lines).at(0);
        planner.lineMeasured(first, first.preparationSeconds / 10, first.measurementSeconds / 10);
        QCOMPARE(planner.plan(m_lines).at(1).seconds, nominal / 10);
        // Switching puts the pace of the other beamline in force at once. Nothing was learned for
        // this one, so the configured figures return.
        planner.learning().setBeamline(real);
        QCOMPARE(planner.plan(m_lines).at(1).seconds, nominal);
    }
    QSettings settings(path, QSettings::IniFormat);
    RunPlanner later(&settings);
    later.setOverheads(testOverheads());
    QCOMPARE(later.plan(m_lines).at(1).seconds, nominal); // no beamline in particular
    // The same text has to be used again, as it is what the kept pace is found by after a restart.
    later.learning().setBeamline(simulated);
    QCOMPARE(later.plan(m_lines).at(1).seconds, nominal / 10);
    later.learning().setBeamline(real);
    QCOMPARE(later.plan(m_lines).at(1).seconds, nominal);
}

// Lines ending one after another are not each a settings file written: the
// first is written at once, the next ones when the run ends.
void TstRunPlanner::learningWrittenTogether()
{
    addLines({quick("1", "Cu K"), quick("1", "Cu K")});
    const QString path = m_dir.filePath(QStringLiteral("together.ini"));
    QFile::remove(path);
    QSettings settings(path, QSettings::IniFormat);
    RunPlanner planner(&settings);
    planner.setOverheads(testOverheads());
    const RunPlanner::LinePlan first = planner.plan(m_lines).at(0);
    planner.lineMeasured(first, first.preparationSeconds / 2, first.measurementSeconds / 2);
    // A new planner on the same settings sees only what has been stored there, not what the first
    // planner still holds in memory. That makes it a probe for whether something was written.
    const auto keptEstimate = [&] {
        RunPlanner later(&settings);
        later.setOverheads(testOverheads());
        return later.plan(m_lines).at(1).seconds;
    };
    // Without settings this planner has nothing learned to start from and gives the configured
    // estimate to compare with.
    RunPlanner nominal;
    nominal.setOverheads(testOverheads());
    const double afterFirst = keptEstimate();
    QVERIFY(afterFirst < nominal.plan(m_lines).at(1).seconds);
    const RunPlanner::LinePlan second = planner.plan(m_lines).at(1);
    // Four times slower than configured, after a line at half the time: if this were stored at
    // once, the estimate on the next line would rise.
    planner.lineMeasured(second, second.preparationSeconds * 4, second.measurementSeconds * 4);
    QCOMPARE(keptEstimate(), afterFirst);
    // Stores what was held back, as the end of a run does. The slow second line now shows in the
    // kept estimate.
    planner.learning().keep();
    QVERIFY(keptEstimate() > afterFirst);
}

// Half an hour before the operator's OK does not make the beamline slower.
void TstRunPlanner::operatorTimeIsNotLearned()
{
    addLines({quick("1", "Cu K"), quick("2", "Zn K")});
    RunPlanner planner;
    planner.setOverheads(testOverheads());
    const RunPlanner::LinePlan first = planner.plan(m_lines).at(0);
    // No changers were set on this planner, so both changes fall to the operator. Otherwise there
    // would be no waiting time to leave out.
    QVERIFY(first.gasByOperator && first.opticsByOperator);
    // The beamline prepares in 20 s (modes 2 x 5 s), then the operator takes 1800 s.
    planner.lineMeasured(first, 20 + 1800, 300, 1800);
    // Holder, element and optics mode all differ from the first line, so the configured
    // preparation is 145 s again. At a pace of 20 / 25 that gives 116 s, and 416 s with the scan.
    const RunPlanner::LinePlan second = planner.plan(m_lines).at(1);
    // 5 + 10 + 10 + 2 x 60 expected, 25 s of it without the modes: 20 s for 25 s.
    QCOMPARE(second.seconds, 300 + second.preparationSeconds * 20 / 25);
}

void TstRunPlanner::opticsModeAsTheEngine_data()
{
    QTest::addColumn<bool>("withOptics");
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("validCrystal");

    // Item 9 is the crystal. The two lines replace the crystal for the edge by one chosen on
    // purpose.
    QStringList cuSi311 = quick("1", "Cu K");
    cuSi311[9] = "Si311";
    QStringList feGe111 = quick("1", "Fe K");
    feGe111[9] = "Ge111";
    QTest::newRow("Cu K, its crystal") << true << quick("1", "Cu K") << "M1" << true;
    // The energy picks the range, the crystal the name within it: still the first range, but its
    // second name.
    QTest::newRow("Cu K, Si(311)") << true << cuSi311 << "M2" << true;
    QTest::newRow("Zn K: next range") << true << quick("1", "Zn K") << "M2" << true;
    QTest::newRow("Pb L3") << true << quick("1", "Pb L3") << "M2" << true;
    // The ranges have no name for Ge(111). The first name is used so that there is a mode to
    // compare, and the flag tells that the crystal does not fit.
    QTest::newRow("crystal without a name: the first") << true << feGe111 << "M1" << false;
    QTest::newRow("no optics mode configured") << false << quick("1", "Cu K") << "" << true;
}

// The name the planner compares is the one the engine changes to.
void TstRunPlanner::opticsModeAsTheEngine()
{
    QFETCH(bool, withOptics);
    QFETCH(QStringList, line);
    QFETCH(QString, mode);
    QFETCH(bool, validCrystal);
    loadDefs(withOptics);
    // Starts as the opposite of what is expected, so the check below fails if opticsModeOf()
    // leaves the flag untouched.
    bool valid = !validCrystal;
    QCOMPARE(ChangeRules::opticsModeOf(addLine(line), &valid), mode);
    QCOMPARE(valid, validCrystal);
    // The engine takes the mode from a widget, the planner from a value. The same texts go into
    // both, so any difference lies in how the mode is found.
    ScheduleEdit shown;
    shown.setValues(line);
    Exec engine;
    QCOMPARE(engine.opticsModeName(&shown), mode);
}

void TstRunPlanner::manualSteps_data()
{
    // Steps are written as the line's number in the list and the kind of change. For one line the
    // gas comes before the optics.
    QTest::addColumn<bool>("withOptics");
    QTest::addColumn<Schedule>("schedule");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<bool>>("changers"); // optics present, manageAll; gas present, manageAll
    QTest::addColumn<QStringList>("steps");

    const QStringList fe = quick("1", "Fe K");
    const QStringList cu = quick("1", "Cu K");
    const QStringList zn = quick("1", "Zn K");
    const QList<bool> none = {false, false, false, false};
    const QList<bool> managing = {true, true, true, true};
    QTest::newRow("no changer: first line needs both")
        << true << Schedule {cu} << 0 << none << QStringList {"1 gas", "1 optics"};
    QTest::newRow("no changer: repeats need nothing, new element in the same mode gas")
        << true << Schedule {fe, fe, cu} << 0 << none << QStringList {"1 gas", "1 optics", "3 gas"};
    QTest::newRow("no changer: new optics range needs both")
        << true << Schedule {cu, cu, zn} << 0 << none
        << QStringList {"1 gas", "1 optics", "3 gas", "3 optics"};
    QTest::newRow("no changer: back to an earlier element changes again")
        << true << Schedule {fe, cu, fe} << 0 << none
        << QStringList {"1 gas", "1 optics", "2 gas", "3 gas"};
    QTest::newRow("no changer: other edge of the element")
        << true << Schedule {quick("1", "Pb L3"), quick("1", "Pb L2")} << 0 << none
        << QStringList {"1 gas", "1 optics", "2 gas"};
    QTest::newRow("changers managing all: nobody needed")
        << true << Schedule {cu, zn, fe} << 0 << managing << QStringList {};
    // A changer that is present but does not manage all changes still leaves the step to the
    // operator. Only both flags together take it away, as the next row shows for the opposite
    // case.
    QTest::newRow("changers present without manageAll: the operator helps")
        << true << Schedule {cu, zn} << 0 << QList<bool> {true, false, true, false}
        << QStringList {"1 gas", "1 optics", "2 gas", "2 optics"};
    QTest::newRow("manageAll without a changer: the operator")
        << true << Schedule {cu, zn} << 0 << QList<bool> {false, true, false, true}
        << QStringList {"1 gas", "1 optics", "2 gas", "2 optics"};
    QTest::newRow("only the gas changer manages all")
        << true << Schedule {cu, zn} << 0 << QList<bool> {false, false, true, true}
        << QStringList {"1 optics", "2 optics"};
    QTest::newRow("only the optics changer manages all")
        << true << Schedule {cu, zn} << 0 << QList<bool> {true, true, false, false}
        << QStringList {"1 gas", "2 gas"};
    // The Zn line between the two Cu lines would have cost two changes there and two back.
    QTest::newRow("unchecked line: passed over, the next compared with the line before it")
        << true << Schedule {cu, unchecked(zn), cu} << 0 << none
        << QStringList {"1 gas", "1 optics"};
    QTest::newRow("no optics mode configured: gas only")
        << false << Schedule {cu, zn} << 0 << none << QStringList {"1 gas", "2 gas"};
    QTest::newRow("from a later line: its first line needs both")
        << true << Schedule {cu, cu, zn} << 1 << none
        << QStringList {"2 gas", "2 optics", "3 gas", "3 optics"};
}

void TstRunPlanner::manualSteps()
{
    QFETCH(bool, withOptics);
    QFETCH(Schedule, schedule);
    QFETCH(int, from);
    QFETCH(QList<bool>, changers);
    QFETCH(QStringList, steps);
    loadDefs(withOptics);
    addLines(schedule);
    RunPlanner planner;
    // The order is that of the column: optics present, optics manage all, gas present, gas manage
    // all. All four are booleans, so a swap would go unnoticed by the compiler.
    planner.setChangers({changers.at(0), changers.at(1), changers.at(2), changers.at(3)});
    QStringList found;
    const QDateTime start(QDate(2024, 5, 1), QTime(22, 0));
    const QList<RunPlanner::LinePlan> plan = planner.plan(m_lines, from);
    for (const RunPlanner::ManualStep &s : RunPlanner::manualSteps(plan, start))
        found << QStringLiteral("%1 %2")
                     .arg(s.index + 1)
                     .arg(s.type == PromptType::GasModePrompt ? "gas" : "optics");
    QCOMPARE(found, steps);
    // Planned from the lines' facts, each linked to the checked line before
    // it once: the same plan, line by line.
    QList<RunPlanner::LineFacts> facts;
    // Facts are taken from unchecked lines as well, so an index in the facts is the index in the
    // list.
    for (const ScheduleLine &line : qAsConst(m_lines))
        facts << RunPlanner::factsOf(line);
    // Must come before planning from the facts: it gives each line the checked one before it to be
    // compared with, where plan() on lines finds that out itself.
    RunPlanner::link(&facts);
    const QList<RunPlanner::LinePlan> linked = planner.plan(facts, from);
    // Compared first, as the loop reads both lists by one index.
    QCOMPARE(linked.size(), plan.size());
    for (int i = 0; i < plan.size(); i++) {
        QCOMPARE(linked.at(i).index, plan.at(i).index);
        QCOMPARE(linked.at(i).seconds, plan.at(i).seconds);
        QCOMPARE(linked.at(i).gasByOperator, plan.at(i).gasByOperator);
        QCOMPARE(linked.at(i).opticsByOperator, plan.at(i).opticsByOperator);
    }
}

// A step is due when its line begins: after the lines before it in the plan.
void TstRunPlanner::stepTimesAndTexts()
{
    addLines({quick("1", "Cu K"), quick("2", "Cu K", "600"), quick("2", "Zn K")});
    RunPlanner planner;
    planner.setOverheads(testOverheads());
    const QList<RunPlanner::LinePlan> plan = planner.plan(m_lines);
    const QDateTime start(QDate(2024, 5, 1), QTime(23, 0));
    const QList<RunPlanner::ManualStep> steps = RunPlanner::manualSteps(plan, start);
    QCOMPARE(steps.size(), 4);
    // 300 + 145, then 600 + 15: the third line begins 1060 s after the first.
    QCOMPARE(steps.at(2).index, 2);
    QCOMPARE(steps.at(2).at, start.addSecs(1060));
    // 1060 s after 23:00 is 23:17:40; the text cuts the seconds off and does not round up to
    // 23:18.
    QCOMPARE(RunPlanner::stepText(steps.at(2), start),
             QStringLiteral("gas change for line 3 at about 23:17"));
    QCOMPARE(RunPlanner::stepText(steps.at(3), start),
             QStringLiteral("optics change for line 3 at about 23:17"));
    // Seen from the day before, the time alone would mislead, so the date is put in front of it.
    QCOMPARE(RunPlanner::stepText(steps.at(3), start.addDays(-1)),
             QStringLiteral("optics change for line 3 at about 2024-05-01 23:17"));
    // The list is expected to begin with the steps still ahead; the text names its first entry. An
    // empty list has a text of its own.
    QCOMPARE(RunPlanner::nextStepText(steps.mid(2), start),
             QStringLiteral("next manual step: gas change for line 3 at about 23:17"));
    QCOMPARE(RunPlanner::nextStepText({}, start), QStringLiteral("no manual step ahead"));
}

void TstRunPlanner::progressOfRun()
{
    addLines({quick("1", "Cu K"), unchecked(quick("1", "Cu K")), quick("1", "Cu K"),
              quick("1", "Cu K")});
    RunPlanner planner;
    // With no overheads each line lasts exactly its 300 s.
    planner.setOverheads(RunPlanner::Overheads {0, 0, 0, 0});
    const QList<RunPlanner::LinePlan> plan = planner.plan(m_lines);
    const QDateTime now(QDate(2024, 5, 1), QTime(1, 0));

    // The 2 is an index in the list, where the line at 1 is unchecked. That makes it the second of
    // three planned lines, now 100 s under way.
    RunPlanner::Progress g = RunPlanner::progress(plan, 2, 100, now);
    QCOMPARE(g.lineNo, 2);
    QCOMPARE(g.lineCount, 3);
    // The share is that of the current line, 100 of 300 s. Still to come are its other 200 s and
    // the 300 s of the last line, together 500.
    QCOMPARE(g.fraction, 1.0 / 3);
    QCOMPARE(g.remainingSeconds, 500.0);
    QCOMPARE(g.nextLineStart, now.addSecs(200));
    QCOMPARE(g.finish, now.addSecs(500));

    // A line that runs late is done as soon as it can be: now.
    g = RunPlanner::progress(plan, 3, 450, now);
    QCOMPARE(g.lineNo, 3);
    QCOMPARE(g.fraction, 1.0);
    QCOMPARE(g.remainingSeconds, 0.0);
    QCOMPARE(g.finish, now);
}

void TstRunPlanner::durationTexts_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    // Plain rounding would turn 0.4 into 0:00:00, so a time above zero shows at least one second.
    QTest::newRow("under a second: never shown as nothing") << 0.4 << "0:00:01";
    QTest::newRow("nothing") << 0.0 << "0:00:00";
    // Rounding comes before the split into minutes and seconds; done after it, 59.5 could show as
    // 0:00:60.
    QTest::newRow("rounded up to a minute") << 59.5 << "0:01:00";
    QTest::newRow("hours") << 3725.0 << "1:02:05";
    // Hours go on beyond 24: 97200 s / 3600 = 27, without a separate count of days.
    QTest::newRow("beyond a day") << 97200.0 << "27:00:00";
    QTest::newRow("below zero") << -5.0 << "0:00:00";
}

void TstRunPlanner::durationTexts()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(RunPlanner::durationText(seconds), text);
}

namespace {

// Counts the events that a widget's rebuild or restyling would cause.
class WidgetEvents : public QObject
{
public:
    int count = 0;

protected:
    // Installed on the application, this sees the events of all its objects, so the widgets need
    // not be watched one by one.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
        case QEvent::Polish:
            count++;
            break;
        default:
            break;
        }
        // The event goes on to its receiver: counting must not change how the widgets behave.
        return false;
    }
};

} // namespace

// Planning only reads the lines: no widget is restyled, rebuilt or changed.
void TstRunPlanner::planningLeavesLinesAlone()
{
    // The widgets have no owner here and are deleted at the end of the test.
    QList<ScheduleEdit *> lines;
    QString blocks;
    // Some with a crystal of the operator's choice, not the one for the edge.
    for (int i = 0; i < 24; i++) {
        // Every third line is a quick Fe K scan, the others are step scans at Cu K, or at Zn K
        // where i is a multiple of 7. Four lines share a holder, so the plan has all kinds of
        // changes to work out.
        QStringList values = i % 3 ? step(QString::number(i / 4 + 1), i % 7 ? "Cu K" : "Zn K")
                                   : quick(QString::number(i / 4 + 1), "Fe K");
        if (i % 5 == 0)
            values[9] = "Si311";
        lines << ScheduleFixture::newLine(values, &blocks);
    }
    QList<QStringList> before;
    // Taken before planning, to be compared text by text with the values afterwards.
    for (const ScheduleEdit *line : qAsConst(lines))
        before << line->values();
    QSignalSpy logs(lines.at(0), &ScheduleEdit::log);
    WidgetEvents events;
    // Installed once the lines exist, as building them causes the very events that are counted. It
    // is taken off again before the checks, so that only planning is watched.
    qApp->installEventFilter(&events);
    RunPlanner planner;
    // linesOf() is part of what is watched: turning the widgets into values must not touch them
    // either.
    const QList<RunPlanner::LinePlan> plan = planner.plan(ScheduleEdit::linesOf(lines));
    RunPlanner::manualSteps(plan, QDateTime::currentDateTime());
    qApp->removeEventFilter(&events);
    // A line for each widget: without this, a plan that skipped the lines would pass the checks on
    // events and values as well.
    QCOMPARE(plan.size(), 24);
    QCOMPARE(events.count, 0);
    QCOMPARE(logs.count(), 0);
    QList<QStringList> after;
    for (const ScheduleEdit *line : qAsConst(lines))
        after << line->values();
    QCOMPARE(after, before);
    qDeleteAll(lines);
}

// The planning itself needs no widgets, but the tests that build a ScheduleEdit do, as does the
// event filter on qApp; QTEST_MAIN provides the application object for them.
QTEST_MAIN(TstRunPlanner)
#include "tst_runplanner.moc"
