#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/Exec.h"
#include "exec/RunPlanner.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "lines/ScheduleEdit.h"
#include "ui/BlockPreview.h"
#include "TestHarness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// A line's text form, items in the order of the schedule file's columns
// (Holder No. to Unit, then start, points and delta of each block).
QStringList textForm(const QString &items)
{
    return items.split('|');
}

// Commands are written "node command"; "Kivrel" is the measurement program,
// "modeChanger" the optics and "gasChanger" the gas mode changer.

// Cu K (8978.9 eV), quick scan, standard XAFS setup on holder 1; the first
// line of a run sets both modes and moves both axes. Its blocks start 300 eV
// below the edge.
const QStringList cuLine
    = textForm("1|S001|Cu foil||Cu-0001.dat|Cu|K|-|-|-|Quick|Trans|Standard|XAFS||1|1|eV");
const QStringList cuCommands = {
    "gasChanger SetMode 8978.9 Cu 29 K 0",
    "gasChanger ModeChange",
    "modeChanger SetMode M1", // the range of 4000 to 9000 eV on Si(111)
    "modeChanger ModeChange",
    "Kivrel SelectAtom 29",
    "Kivrel SelectEdge 0",
    "Kivrel SetCurrentEnergy 8.6789",
    "Kivrel MoveSHolderTo 1",
    "Kivrel SetXafsMode 1",
    "Kivrel SelectXafsMeasMode 0",
    "Kivrel SetXafsFileName Cu-0001.dat",
    "Kivrel SetXafsMeasComment Cu foil",
    "Kivrel SelectXafsMeasType 0",
    "Kivrel GetBlockNum", // the program has four blocks for XAFS
    "Kivrel SetMeasTime 0 1",
    "Kivrel SetMeasTime 1 1",
    "Kivrel SetMeasTime 2 1",
    "Kivrel SetMeasTime 3 1",
    "Kivrel Start",
};

// The same element and start on another holder, standard XANES with a dark
// measurement: no mode change and no monochromator move.
const QStringList cuoLine = textForm(
    "2|S002|CuO pellet|Cu|CuO-0001.dat|Cu|K|Y|-|-|Quick|Trans|Standard|XANES||0.5,0.5,1|1|eV");
const QStringList cuoCommands = {
    "Kivrel SelectAtom 29",
    "Kivrel SelectEdge 0",
    "Kivrel MoveSHolderTo 2",
    "Kivrel SetXafsMode 1",
    "Kivrel SelectXafsMeasMode 0",
    "Kivrel SetXafsFileName CuO-0001.dat",
    "Kivrel SetXafsMeasComment CuO pellet",
    "Kivrel SelectXafsMeasType 3",
    "Kivrel GetBlockNum", // three blocks for XANES
    "Kivrel SetMeasTime 0 0.5",
    "Kivrel SetMeasTime 1 0.5",
    "Kivrel SetMeasTime 2 1",
    "Kivrel SetMeasDarkTime 10",
    "Kivrel MeasDark",
    "Kivrel SetMeasDarkMode 1",
    "Kivrel Start",
};

// Fe K (7112 eV), step scan in fluorescence on Si(311), two user blocks in
// eV: another gas and another optics mode. The text form has no end for the
// last block; it stays where the standard step setup put it, 50 eV above
// the edge.
const QStringList feLine
    = textForm("3|S003|Fe foil||Fe-0003.dat|Fe|K|N|-|Si311|Step|Fluo|User|XAFS||0.5,1|2|eV"
               "|6912|40|5|7112|25|2");
const QStringList feCommands = {
    "gasChanger SetMode 7112 Fe 26 K 0",
    "gasChanger ModeChange",
    "modeChanger SetMode M2",
    "modeChanger ModeChange",
    "Kivrel SelectAtom 26",
    "Kivrel SelectEdge 0",
    "Kivrel SetCurrentEnergy 6.912",
    "Kivrel MoveSHolderTo 3",
    "Kivrel SetXafsMode 0",
    "Kivrel SelectXafsMeasMode 2",
    "Kivrel SetXafsFileName Fe-0003.dat",
    "Kivrel SetXafsMeasComment Fe foil",
    "Kivrel SetBlockUnit 0",
    "Kivrel SetBlockNum 2",
    "Kivrel SetBlock 0 6912 7112 0 0.5 40",
    "Kivrel SetBlock 1 7112 7162 0 1 25",
    "Kivrel SetXafsFileName Fe-0003.dat",
    "Kivrel SetMeasDarkMode 1",
    "Kivrel Start",
};

// RemoteOn is the proxy's, sent when the login finds the program.
const QStringList runStart = {"Kivrel RemoteOn", "Kivrel SetOrvidian 1"};
const QStringList runEnd = {"Kivrel Stop", "Kivrel SetOrvidian 0"};

// What each node received, in its own order; the nodes read their
// connections independently, so the order across nodes is not kept.
QStringList byNode(QStringList commands)
{
    std::stable_sort(commands.begin(), commands.end(), [](const QString &a, const QString &b) {
        return a.section(' ', 0, 0) < b.section(' ', 0, 0);
    });
    return commands;
}

// Where two command lists part, with the next few commands of each.
QByteArray firstDifference(const QStringList &actual, const QStringList &expected)
{
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i))
        i++;
    return QStringLiteral("lists part at command %1; got:\n    %2\n  expected:\n    %3")
        .arg(QString::number(i), actual.mid(i, 4).join("\n    "), expected.mid(i, 4).join("\n    "))
        .toUtf8();
}

} // namespace

// A whole schedule of three lines carried out by the engine against the
// development server and the simulated beamline, both started as processes:
// what the beamline received is compared with the commands each line needs.
class TstExecRun : public QObject
{
    Q_OBJECT

private:
    TempHome m_dir;
    BeamlineProcesses m_procs;
    Varlo *m_varlo = nullptr;
    SUTarget *m_target = nullptr;
    SUMChanger *m_optics = nullptr;
    SUMChanger *m_gas = nullptr;
    Exec *m_exec = nullptr;
    QList<ScheduleEdit *> m_lines;
    QStringList m_sent; // commands to the units, in the order the client wrote them

    QString transcriptPath() const { return m_dir.filePath("transcript.txt"); }
    bool startSim(const QStringList &extra)
    {
        return m_procs.startSim(transcriptPath(), QStringList({"--time-scale", "0.0002"}) + extra);
    }
    QStringList received() const;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void threeLines_data();
    void threeLines();
    void whatTheScheduleShows_data();
    void whatTheScheduleShows();
    void changerReports_data();
    void changerReports();
    void learningOnSimulatedRun();
    void previewIsWhatTheRunSends_data();
    void previewIsWhatTheRunSends();
};

void TstExecRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLoggingCategory::setFilterRules(QStringLiteral("orvidian.exec.busy.debug=false"));
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/measdefs.cfg")));
    loadMeasDefs();
}

void TstExecRun::init()
{
    QFile::remove(transcriptPath());
    QVERIFY(m_procs.startServer());

    m_varlo = Harness::newClient(m_procs.port());
    // The main window's part: connected first, it asks for the node list.
    connect(m_varlo, &Varlo::varloIsReady, m_varlo,
            [this] { m_varlo->sendCmd("", "System", "listnodes"); });
    connect(m_varlo, &Varlo::sendingAskToVarlo, this, [this](const QString &line) {
        const QRegularExpressionMatch m
            = QRegularExpression("^Pomrix>(\\w+)(?:\\.\\w+)? (.*)$").match(line);
        if (m.hasMatch() && m.captured(1) != "System")
            m_sent << m.captured(1) + ' ' + m.captured(2);
    });
    const Harness::Proxies proxies = Harness::newProxies(m_varlo);
    m_target = proxies.target;
    m_optics = proxies.optics;
    m_gas = proxies.gas;
    m_optics->manageAll = true;
    m_gas->manageAll = true;

    m_exec = new Exec;
    m_exec->setup(m_varlo, m_target, m_optics, m_gas);
    QVERIFY(Harness::quickTicks(m_exec));
    for (const QStringList &values : {cuLine, cuoLine, feLine}) {
        auto *line = new ScheduleEdit;
        m_lines << line;
        QVERIFY2(line->setValues(values), qPrintable(line->errs.join("; ")));
    }
}

void TstExecRun::cleanup()
{
    delete m_exec;
    m_exec = nullptr;
    qDeleteAll(m_lines);
    m_lines.clear();
    delete m_varlo;
    m_varlo = nullptr;
    m_sent.clear();
    m_procs.stop();
}

// The transcript as "node command", the sender checked on the way.
QStringList TstExecRun::received() const
{
    QStringList commands;
    const QRegularExpression fromUs("^(\\S+) Pomrix (.*)$");
    for (const QString &line : BeamlineProcesses::transcript(transcriptPath())) {
        const QRegularExpressionMatch m = fromUs.match(line);
        commands << (m.hasMatch() ? m.captured(1) + ' ' + m.captured(2) : "?? " + line);
    }
    return commands;
}

void TstExecRun::threeLines_data()
{
    QTest::addColumn<int>("failStart");
    QTest::addColumn<bool>("onErrExecNext");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("executed");
    QTest::addColumn<int>("lastExecP");
    QTest::addColumn<QStringList>("commands");

    const QStringList all = runStart + cuCommands + cuoCommands + feCommands + runEnd;
    QTest::newRow("every line measured") << 0 << false << true << QList<int> {0, 1, 2} << 3 << all;
    // The run ends at the failing line, which stays the current one.
    QTest::newRow("start of line 2 fails, run stops")
        << 2 << false << false << QList<int> {0, 1} << 1
        << runStart + cuCommands + cuoCommands + runEnd;
    // Line 2 counts as done without its measurement.
    QTest::newRow("start of line 2 fails, run goes on")
        << 2 << true << true << QList<int> {0, 1, 2} << 3 << all;
}

void TstExecRun::threeLines()
{
    QFETCH(int, failStart);
    QFETCH(bool, onErrExecNext);
    QFETCH(bool, ok);
    QFETCH(QList<int>, executed);
    QFETCH(int, lastExecP);
    QFETCH(QStringList, commands);

    QVERIFY(startSim({"--fail-start", QString::number(failStart)}));
    QVERIFY(Harness::logIn(m_varlo));
    // With a changer absent the engine would wait for the operator.
    WAIT_VERIFY(m_target->ready && m_optics->ready && m_gas->ready);

    QSignalSpy executing(m_exec, &Exec::executing);
    QSignalSpy finished(m_exec, &Exec::finished);
    QSignalSpy prompts(m_exec, &Exec::newPrompt);
    m_exec->setOnErrExecNext(onErrExecNext);
    m_exec->start(Exec::FromInit, m_lines);
    QVERIFY(finished.wait(20000));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    QList<int> lines;
    for (const QList<QVariant> &args : qAsConst(executing))
        lines << args.at(0).toInt();
    QCOMPARE(lines, executed);
    QCOMPARE(m_exec->execP(), lastExecP);
    QVERIFY(!m_exec->isRunning());
    QCOMPARE(prompts.count(), 0);

    // What the beamline received, and the order in which the engine sent it.
    Harness::waitUntil([&] { return byNode(received()) == byNode(commands); });
    QVERIFY2(byNode(received()) == byNode(commands),
             firstDifference(byNode(received()), byNode(commands)));
    QVERIFY2(m_sent == commands, firstDifference(m_sent, commands));
}

// Step scans of user blocks on the simulated beamline at 1/200 of its pace
// (monochromator 2 s, holder 3 s, mode change 2 s, 1 s a line), against a
// planner that starts from the beamline overheads it is configured with and
// learns from what each line took: from the third line on, each line takes
// what the planner expected of it within 10 %.
void TstExecRun::learningOnSimulatedRun()
{
    qDeleteAll(m_lines);
    m_lines.clear();
    const char *const lines[] = {
        "1|S1|Cu foil||cu-1.dat|Cu|K|N|-|-|Step|Trans|User|XAFS||0.5,1|2|eV|8779|40|5|8979|25|4",
        "2|S2|CuO||cu-2.dat|Cu|K|N|-|-|Step|Trans|User|XAFS||0.5,1|2|eV|8779|40|5|8979|25|4",
        ("3|S3|Cu2O||cu-3.dat|Cu|K|N|-|-|Step|Trans|User|XAFS||1,0.5,1|3|eV"
         "|8779|30|5|8929|20|2|8969|30|5"),
        "4|S4|Fe foil||fe-4.dat|Fe|K|N|-|-|Step|Trans|User|XAFS||0.5,1|2|eV|6912|40|5|7112|25|4",
        "5|S5|Fe2O3||fe-5.dat|Fe|K|N|-|-|Step|Trans|User|XAFS||1,1|2|eV|6912|30|5|7112|20|4",
    };
    for (const char *values : lines) {
        auto *line = new ScheduleEdit;
        m_lines << line;
        QVERIFY2(line->setValues(textForm(values)), qPrintable(line->errs.join("; ")));
    }
    QVERIFY(m_procs.startSim(transcriptPath(), {"--time-scale", "0.005"}));
    QVERIFY(Harness::logIn(m_varlo));
    WAIT_VERIFY(m_target->ready && m_optics->ready && m_gas->ready);

    RunPlanner planner;
    planner.setChangers({true, true, true, true});
    planner.learning().beginRun();
    QElapsedTimer clock;
    RunPlanner::LinePlan plan;
    double measStart = 0;
    QStringList offs;
    connect(m_exec, &Exec::executing, this, [&](int idx) {
        clock.start();
        plan = planner.plan(ScheduleEdit::linesOf(m_lines), idx, m_exec->settingBefore()).value(0);
    });
    connect(m_exec, &Exec::measurementStarted, this,
            [&] { measStart = clock.nsecsElapsed() / 1e9; });
    connect(m_exec, &Exec::lineEnded, this, [&](int idx, Exec::LineOutcome outcome) {
        const double took = clock.nsecsElapsed() / 1e9;
        offs << QStringLiteral("line %1 (%2) expected %3 s, took %4 s (%5 s to its start)")
                    .arg(idx + 1)
                    .arg(outcome == Exec::Measured ? "measured" : "not measured")
                    .arg(plan.seconds)
                    .arg(took)
                    .arg(measStart);
        if (idx >= 2 && std::abs(plan.seconds - took) > 0.1 * took)
            offs.last() += QStringLiteral(" <- off by more than 10 %");
        if (idx == 0 && std::abs(plan.seconds - took) < 0.1 * took)
            offs.last() += QStringLiteral(" <- right before learning anything");
        planner.lineMeasured(plan, measStart, took - measStart);
    });
    QSignalSpy finished(m_exec, &Exec::finished);
    m_exec->start(Exec::FromInit, m_lines);
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.at(0).at(0).toBool());
    QCOMPARE(offs.size(), 5);
    QVERIFY2(!offs.join('\n').contains("<-"), qPrintable(offs.join('\n')));
}

// A file-setup copy of the Fe line whose file starts 38 eV above the line's
// own first node.
const QByteArray feBlockFile = "U 0\nSN 2\nSB 0 6950 40 0.5\nSB 1 7112 25 1\nSB 2 7162 0 0\n";

void TstExecRun::whatTheScheduleShows_data()
{
    QTest::addColumn<QString>(
        "schedule"); // per line: c checked, u unchecked, f file, m missing file
    QTest::addColumn<int>("resumeAt"); // -1: Start
    QTest::addColumn<bool>("onErrExecNext");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("commands");

    QStringList feFromFile = feCommands;
    feFromFile.replace(feFromFile.indexOf("Kivrel SetCurrentEnergy 6.912"),
                       "Kivrel SetCurrentEnergy 6.95");
    feFromFile.replace(feFromFile.indexOf("Kivrel SetBlock 0 6912 7112 0 0.5 40"),
                       "Kivrel SetBlock 0 6950 7112 0 0.5 40");
    // Line 3 is the run's first: both modes, both moves.
    QStringList feFirst = feCommands;
    QTest::newRow("lines 1 and 2 unchecked")
        << "uuc" << -1 << false << true << runStart + feFirst + runEnd;
    // The unchecked line 2 shares line 3's start and holder 1 with line 1.
    QTest::newRow("resume at an unchecked neighbour")
        << "cuc" << 1 << false << true << runStart + feFirst + runEnd;
    QTest::newRow("file setup starts where its file does")
        << "f" << -1 << false << true << runStart + feFromFile + runEnd;
    QTest::newRow("missing block file, run stops")
        << "mc" << -1 << false << false << runStart + runEnd;
    QTest::newRow("missing block file, next line")
        << "mc" << -1 << true << true << runStart + feFirst + runEnd;
}

// What the beamline receives is what the schedule on the screen asks for.
void TstExecRun::whatTheScheduleShows()
{
    QFETCH(QString, schedule);
    QFETCH(int, resumeAt);
    QFETCH(bool, onErrExecNext);
    QFETCH(bool, ok);
    QFETCH(QStringList, commands);

    qDeleteAll(m_lines);
    m_lines.clear();
    const QString file = m_dir.filePath("fe.prm");
    QVERIFY(Harness::writeFile(file, feBlockFile));
    for (const QChar kind : schedule) {
        auto *line = new ScheduleEdit;
        m_lines << line;
        QVERIFY(line->setValues(feLine));
        line->Exec->setChecked(kind != 'u');
        if (kind == 'f' || kind == 'm') {
            line->BlockDefFile->setText(kind == 'f' ? file : m_dir.filePath("missing.prm"));
            line->BlockDefType->setCurrentIndex(1);
        }
    }
    QVERIFY(startSim({}));
    QVERIFY(Harness::logIn(m_varlo));
    WAIT_VERIFY(m_target->ready && m_optics->ready && m_gas->ready);

    QSignalSpy finished(m_exec, &Exec::finished);
    m_exec->setOnErrExecNext(onErrExecNext);
    if (resumeAt >= 0)
        m_exec->setResumePoint(resumeAt);
    m_exec->start(resumeAt >= 0 ? Exec::FromHere : Exec::FromInit, m_lines);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    Harness::waitUntil([&] { return byNode(received()) == byNode(commands); });
    QVERIFY2(byNode(received()) == byNode(commands),
             firstDifference(byNode(received()), byNode(commands)));
    QVERIFY2(m_sent == commands, firstDifference(m_sent, commands));
}

void TstExecRun::changerReports_data()
{
    QTest::addColumn<bool>("gasManageAll");
    QTest::addColumn<int>("delay"); // of the gas changer's report, ms; -1 never
    QTest::addColumn<bool>("ok");

    QTest::newRow("gas changer reports 200 ms late") << true << 200 << true;
    QTest::newRow("gas changer never reports") << true << -1 << false;
    // The operator is asked with the text of a run's first line, and confirms.
    QTest::newRow("gas changer needs help") << false << 0 << true;
}

// A changer that makes the whole change holds the run until it has said the
// change began and ended; one that never says so fails the line.
void TstExecRun::changerReports()
{
    QFETCH(bool, gasManageAll);
    QFETCH(int, delay);
    QFETCH(bool, ok);

    const QString cfg = m_dir.filePath("timeout.cfg");
    QVERIFY(Harness::writeFile(cfg, "MODE_CHANGE_START_TIMEOUT_S 0.5\n"));
    QVERIFY(config.readFile(cfg));
    m_gas->manageAll = gasManageAll;
    QVERIFY(startSim({"--report-delay", "gasChanger:" + QString::number(delay)}));
    QVERIFY(Harness::logIn(m_varlo));
    WAIT_VERIFY(m_target->ready && m_optics->ready && m_gas->ready);
    connect(m_gas, &SUMChanger::sigModeChanging, this, [this](bool f) {
        m_sent << QStringLiteral("(gasChanger reports %1)").arg(f ? "busy" : "done");
    });
    connect(m_exec, &Exec::newPrompt, this, [this](const QString &msg, PromptType type) {
        m_sent << "(prompt) " + msg;
        QTimer::singleShot(50, m_exec, [this, type] { m_exec->noticedPromptOk(type); });
    });
    QStringList logs;
    connect(m_exec, &Exec::log, this, [&logs](const QString &msg) { logs << msg; });

    QSignalSpy finished(m_exec, &Exec::finished);
    m_exec->start(Exec::FromInit, {m_lines.at(0)});
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    const int moved = int(m_sent.indexOf("Kivrel SetCurrentEnergy 8.6789"));
    if (!gasManageAll) {
        QVERIFY(m_sent.contains("(prompt) Gas Mode Should be for 8978.9 Cu 29 K 0.\n"
                                "Support Mode Changer if any action is needed.\nThen Click Ok."));
    } else if (ok) {
        // Nothing of stage 2 before the changer said it was done.
        QVERIFY2(m_sent.indexOf("(gasChanger reports done)") >= 0
                     && m_sent.indexOf("(gasChanger reports done)") < moved,
                 qPrintable(m_sent.join('\n')));
    } else {
        QCOMPARE(moved, -1);
        QVERIFY2(logs.contains("Line 1: the gas mode changer did not begin its change within 0.5 "
                               "s; the run stops."),
                 qPrintable(logs.join('\n')));
    }
}

void TstExecRun::previewIsWhatTheRunSends_data()
{
    QTest::addColumn<QString>("setup"); // the setup items of the Fe line: setup to the blocks
    QTest::addColumn<bool>("fromFile");

    QTest::newRow("standard XAFS") << "Standard|XAFS||0.5,1,2,3|4|eV" << false;
    QTest::newRow("standard XANES") << "Standard|XANES||0.5,1,2|3|eV" << false;
    QTest::newRow("standard EXAFS") << "Standard|EXAFS||1,1,2,4|4|eV" << false;
    QTest::newRow("block file") << "User|XAFS||0.5,1|2|eV|6912|40|5|7112|25|2" << true;
    QTest::newRow("eV, absolute") << "User|XAFS||0.5,1|2|eV|6912|40|5|7112|25|2" << false;
    QTest::newRow("eV, relative") << "User|XAFS||0.5,1|2|eV|R-200|40||R0|30|" << false;
    QTest::newRow("keV, relative") << "User|XAFS||0.5,1|2|keV|R-0.2|40||R0|30|" << false;
    QTest::newRow("A, absolute") << "User|XAFS||0.5,1|2|A|1.7937|40||1.7433|25|" << false;
    QTest::newRow("A, relative") << "User|XAFS||0.5,1|2|A|R0.05|40||R0|25|" << false;
    QTest::newRow("deg, absolute") << "User|XAFS||0.5,1|2|deg|33.2|40||32.2|25|" << false;
    QTest::newRow("deg, relative") << "User|XAFS||0.5,1|2|deg|R1|40||R0|25|" << false;
}

// The preview of a line shows the blocks the engine sends for it, point by
// point where the measurement program walks them: its blocks, read before
// the run, are compared with what the simulated beamline received.
void TstExecRun::previewIsWhatTheRunSends()
{
    QFETCH(QString, setup);
    QFETCH(bool, fromFile);

    qDeleteAll(m_lines);
    m_lines.clear();
    auto *line = new ScheduleEdit;
    m_lines << line;
    QVERIFY2(
        line->setValues(textForm("3|S003|Fe foil||Fe-0003.dat|Fe|K|N|-|Si311|Step|Fluo|" + setup)),
        qPrintable(line->errs.join("; ")));
    if (fromFile) {
        const QString file = m_dir.filePath("fe.prm");
        QVERIFY(Harness::writeFile(file, feBlockFile));
        line->BlockDefFile->setText(file);
        line->BlockDefType->setCurrentIndex(1);
    }
    BlockPreview preview;
    preview.follow(line);
    QVERIFY2(preview.message().isEmpty(), qPrintable(preview.message()));
    const QList<BlockPoints::Block> blocks = preview.blocks();
    QVERIFY(!blocks.isEmpty());

    QVERIFY(startSim({}));
    QVERIFY(Harness::logIn(m_varlo));
    WAIT_VERIFY(m_target->ready && m_optics->ready && m_gas->ready);
    QSignalSpy finished(m_exec, &Exec::finished);
    m_exec->start(Exec::FromInit, m_lines);
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.at(0).at(0).toBool());

    const bool standard = setup.startsWith("Standard");
    QStringList shown;
    if (!standard)
        shown << QString("Kivrel SetBlockUnit %1").arg(line->line().unit)
              << QString("Kivrel SetBlockNum %1").arg(blocks.size());
    for (int i = 0; i < blocks.size(); i++) {
        const BlockPoints::Block &b = blocks.at(i);
        // A standard setup's positions are the program's own; the engine
        // sends the time of each of its blocks.
        shown << (standard ? QString("Kivrel SetMeasTime %1 %2").arg(i).arg(b.timeText)
                           : QString("Kivrel SetBlock %1 %2 %3 0 %4 %5")
                                 .arg(i)
                                 .arg(b.startText, b.endText, b.timeText, b.pointsText));
    }
    const QRegularExpression blockCommand("^Kivrel (SetBlock|SetMeasTime )");
    const auto sent = [&] { return received().filter(blockCommand); };
    Harness::waitUntil([&] { return sent() == shown; });
    QVERIFY2(sent() == shown, firstDifference(sent(), shown));

    // The points: from each block's start as sent, a width / points apart,
    // the last block closed by its end; the energies rise from one to the next.
    const QStringList setBlocks = sent().filter(QRegularExpression("^Kivrel SetBlock "));
    double before = 0;
    for (int i = 0; i < blocks.size(); i++) {
        const BlockPoints::Block &b = blocks.at(i);
        const bool last = i == blocks.size() - 1;
        QCOMPARE(b.positions.size(), b.points + (last ? 1 : 0));
        if (!standard) {
            const QStringList items = setBlocks.at(i).split(' ');
            const double start = items.at(3).toDouble();
            const double end = items.at(4).toDouble();
            for (int j = 0; j < b.points; j++)
                QCOMPARE(b.positions.at(j), start + j * (end - start) / items.at(7).toInt());
            if (last)
                QCOMPARE(b.positions.last(), end);
        }
        for (double e : b.energies) {
            QVERIFY2(e > before,
                     qPrintable(QString("block %1: %2 eV after %3").arg(i).arg(e).arg(before)));
            before = e;
        }
    }
}

QTEST_MAIN(TstExecRun)

#include "tst_exec_run.moc"
