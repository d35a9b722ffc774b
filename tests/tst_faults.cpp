#include "app/Config.h"
#include "app/Startup.h"
#include "exec/Exec.h"
#include "exec/RunHistory.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/LogArea.h"
#include "ui/TargetCtrl.h"
#include "widgets/Background.h"
#include "TestHarness.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
// Every measurement and movement of the simulator takes this share of its
// real time: a whole demo run is over in well under a second.
const QString timeScale = QStringLiteral("0.0002");
// Bound of every wait for a run, a login or a transcript line.
constexpr int patience = 20000;

// The line colours of the main window, by what they say.
// A line's colours in a run as its pixels show them; uncoloured, the window's.
const QMap<QString, QString> colourNames {
    {QColor(211, 255, 241).name(), "running"}, {QColor(176, 192, 192).name(), "measured"},
    {QColor(255, 192, 192).name(), "failed"},  {QColor(255, 216, 160).name(), "holder failed"},
    {QColor(216, 216, 255).name(), "stopped"},
};

// Each line of the demo schedule in a clean run, as the steps() of the
// transcript show it: its holder, its scan mode, its start.
QStringList lineSteps(int line)
{
    return {QStringLiteral("MoveSHolderTo %1").arg(line), "SetXafsMode 0", "Start"};
}

const QStringList runStart {"RemoteOn", "SetOrvidian 1"};
const QStringList runEnd {"Stop", "SetOrvidian 0"};

// Of the measurement program's commands, those that tell what became of
// the lines: the run's start and end, each line's holder, scan mode and start.
QStringList stepsOf(const QStringList &commands)
{
    static const QRegularExpression step("^(RemoteOn|SetOrvidian \\d|MoveSHolderTo \\d+|"
                                         "SetXafsMode \\d|Start|Stop)$");
    return commands.filter(step);
}

} // namespace

// Whole runs of the demo schedule in the main window against the
// development server and the simulated beamline, both as processes, with a
// fault on the way: what reached the beamline, what the log says, how each
// line is coloured and how the run finished.
class TstFaults : public QObject
{
    Q_OBJECT

private:
    TempHome m_dir;
    BeamlineProcesses m_procs;
    Body *m_body = nullptr;
    int m_sims = 0; // simulators started in this test; each has its transcript
    QProcess m_app;

    QString transcriptPath(int sim) const
    {
        return m_dir.filePath(QStringLiteral("transcript-%1").arg(sim));
    }
    QString autosavePath() const { return m_dir.filePath("autosave/schedule.csv"); }
    QString historyPath() const { return m_dir.filePath("autosave/history.csv"); }
    bool startSim(const QStringList &faults = {}, const QString &scale = timeScale);
    // Kills the simulator and waits until the window has seen every node go.
    bool killSim();
    QString writeConfig(const QString &extra) const;
    bool makeBody(const QString &extraConfig = QString());
    bool beamlineReady() const;
    QStringList steps(int sim) const;
    QStringList commands(int sim, const QString &node) const;
    QStringList colours() const;
    QStringList fileNames(int sim) const;
    QStringList logLines() const;
    QStringList outcomeLines() const;
    QColor logColour(const QString &msg) const;
    void resume(QRadioButton *from);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void peerGoesAway_data();
    void serverRestarts();
    void peerGoesAway();
    void beamlineErrors_data();
    void beamlineErrors();
    void startErrorThenResumeNext();
    void stopDuringMeasurement_data();
    void stopDuringMeasurement();
    void startAgainTakesFreshNames();
    void killedProgramResumes();
    void unwritableScheduleFile();
    void fullDisk_data();
    void fullDisk();
};

void TstFaults::initTestCase()
{
    // The demo schedule names its block file relative to the working directory.
    QVERIFY(m_dir.isValid());
    QVERIFY(Harness::prepareDemoRuns(m_dir.path()));
}

void TstFaults::init()
{
    for (int i = 1; i <= m_sims; i++)
        QFile::remove(transcriptPath(i));
    m_sims = 0;
    QFile::remove(autosavePath());
    QFile::remove(autosavePath() + ".run");
    QFile::remove(historyPath());
    QVERIFY(m_procs.startServer());
}

void TstFaults::cleanup()
{
    delete m_body;
    m_body = nullptr;
    m_app.kill();
    m_app.waitForFinished();
    m_procs.stop();
}

bool TstFaults::startSim(const QStringList &faults, const QString &scale)
{
    m_sims++;
    return m_procs.startSim(transcriptPath(m_sims), QStringList({"--time-scale", scale}) + faults);
}

bool TstFaults::killSim()
{
    m_procs.sim().kill();
    m_procs.sim().waitForFinished();
    // Once the window has heard every node go, so has the server: the next
    // simulator may log in under the same names.
    return Harness::waitUntil(
        [this] {
            return !m_body->targetUnit()->ready && !m_body->opticsChanger()->ready
                && !m_body->gasChanger()->ready;
        },
        patience);
}

QString TstFaults::writeConfig(const QString &extra) const
{
    const QString path = m_dir.filePath("faults.cfg");
    const bool written = Harness::writeClientConfig(
        path, m_procs.port(),
        QStringLiteral("OPTICS_MODE_CHANGER_MANAGE_ALL 1\nGAS_MODE_CHANGER_MANAGE_ALL 1\n"
                       "CSV_FILE_LOCATION %1\nAUTOSAVE_FILE %2\n%3")
            .arg(m_dir.path(), autosavePath(), extra));
    return written ? path : QString();
}

// The window with the demo schedule, logged in and seeing the whole beamline.
bool TstFaults::makeBody(const QString &extraConfig)
{
    config.clear();
    if (!config.readFile(writeConfig(extraConfig)))
        return false;
    m_body = new Body;
    if (!Harness::quickTicks(m_body->engine()))
        return false;
    m_body->ClearOnLoad->setChecked(true);
    m_body->loadScheduleFile(m_dir.filePath("examples/demo.csv"));
    return m_body->schedule().size() == 4
        && Harness::waitUntil([this] { return beamlineReady(); }, patience);
}

bool TstFaults::beamlineReady() const
{
    return m_body->client()->isConnected() && m_body->engine()->flags()->targetReady()
        && m_body->engine()->flags()->optics()->isReady()
        && m_body->engine()->flags()->gas()->isReady();
}

// The steps the measurement program of simulator `sim` was told.
QStringList TstFaults::steps(int sim) const
{
    return stepsOf(commands(sim, "Kivrel"));
}

// The commands that node received from the window.
QStringList TstFaults::commands(int sim, const QString &node) const
{
    QStringList result;
    const QString prefix = node + " Pomrix ";
    for (const QString &line : BeamlineProcesses::transcript(transcriptPath(sim))) {
        if (line.startsWith(prefix))
            result << line.mid(prefix.size());
    }
    return result;
}

// The data file names the measurement program of simulator `sim` was told,
// one for each line begun (a line may say its name twice).
QStringList TstFaults::fileNames(int sim) const
{
    QStringList names;
    for (const QString &c : commands(sim, "Kivrel")) {
        if (c.startsWith("SetXafsFileName ") && (names.isEmpty() || names.last() != c.mid(16)))
            names << c.mid(16);
    }
    return names;
}

QStringList TstFaults::colours() const
{
    QStringList names;
    const QString none = QApplication::palette().color(QPalette::Window).name();
    for (ScheduleEdit *line : m_body->schedule()) {
        const QString colour = Harness::shownBackground(line, true).name();
        names << (colour == none ? QStringLiteral("none") : colourNames.value(colour, colour));
    }
    return names;
}

QStringList TstFaults::logLines() const
{
    return Harness::logLines(m_body);
}

// What the log says about the lines' ends.
QStringList TstFaults::outcomeLines() const
{
    return logLines().filter(QRegularExpression("^Line \\d+[ :]"));
}

// The colour of the log line with that message; invalid when there is none.
QColor TstFaults::logColour(const QString &msg) const
{
    return Harness::logColour(m_body, msg);
}

void TstFaults::resume(QRadioButton *from)
{
    from->setChecked(true);
    m_body->Resume->click();
}

// The server goes down while line 2 is measured and comes back on its port:
// the run stops with the reason, the client logs in again by itself, and
// Resume This(here) measures line 2 again and the lines after it.
void TstFaults::serverRestarts()
{
    QVERIFY(startSim());
    QVERIFY(makeBody());
    Exec *exec = m_body->engine();
    QProcess &server = m_procs.server();
    bool killed = false;
    connect(
        m_body->targetUnit(), &SUTarget::sigInXafsMeas, this,
        [exec, &server, &killed](bool measuring) {
            if (!measuring || killed || exec->execP() != 1)
                return;
            killed = true;
            server.kill();
        },
        Qt::QueuedConnection);
    QSignalSpy finished(exec, &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);

    QVERIFY(killed);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    const QString stopLine
        = "Line 2: the connection to the message server was lost; the run stops.";
    QCOMPARE(outcomeLines(), QStringList({"Line 1 measured.", stopLine}));
    QCOMPARE(logColour(stopLine), QColor(Qt::red));
    QCOMPARE(colours(), QStringList({"measured", "failed", "none", "none"}));
    // The simulator ends with its connections.
    WAIT_COMPARE_WITH_TIMEOUT(m_procs.sim().state(), QProcess::NotRunning, patience);
    QCOMPARE(steps(1), runStart + lineSteps(1) + lineSteps(2));

    WAIT_COMPARE_WITH_TIMEOUT(server.state(), QProcess::NotRunning, patience);
    QVERIFY(m_procs.restartServer());
    QVERIFY(startSim());
    // The client's next try is brought forward, not waited out; it comes from
    // its own retry timer all the same.
    QVERIFY(Harness::waitUntil(
        [this] {
            Harness::hurryRetry(m_body->client());
            return beamlineReady();
        },
        patience));

    resume(m_body->ResumeFromHere);
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, patience);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    WAIT_COMPARE_WITH_TIMEOUT(
        steps(2), runStart + lineSteps(2) + lineSteps(3) + lineSteps(4) + runEnd, patience);
    QCOMPARE(outcomeLines(),
             QStringList({"Line 1 measured.", stopLine, "Line 2 measured.", "Line 3 measured.",
                          "Line 4 measured."}));
    QCOMPARE(colours(), QStringList({"measured", "measured", "measured", "measured"}));
}

void TstFaults::peerGoesAway_data()
{
    QTest::addColumn<QString>("drop"); // NODE:N of the simulator
    QTest::addColumn<QString>("lastCommand"); // the node's command N
    QTest::addColumn<int>("line"); // where the run stops, from 1
    QTest::addColumn<QString>("reason");
    // Of the first simulator: the steps before the fault and, when the
    // measurement program is still there, the run's end.
    QTest::addColumn<QStringList>("stepsBefore");
    QTest::addColumn<QStringList>("stepsAtEnd");
    QTest::addColumn<QStringList>("changerCommands"); // of the second one

    // Command 35 is the start of line 2, command 21 its holder move.
    QTest::newRow("measurement program, during a measurement")
        << "Kivrel:35"
        << "Start" << 2 << "the measurement program went away"
        << runStart + lineSteps(1) + lineSteps(2) << QStringList() << QStringList();
    QTest::newRow("measurement program, during a holder move")
        << "Kivrel:21"
        << "MoveSHolderTo 2" << 2 << "the measurement program went away"
        << runStart + lineSteps(1) + QStringList("MoveSHolderTo 2") << QStringList()
        << QStringList();
    // Line 4 changes the element: the optics go from M1 to M2.
    QTest::newRow("optics changer, during its change")
        << "modeChanger:4"
        << "ModeChange" << 4 << "the optics mode changer went away during its change"
        << runStart + lineSteps(1) + lineSteps(2) + lineSteps(3) << runEnd
        << QStringList({"modeChanger SetMode M2", "modeChanger ModeChange"});
    QTest::newRow("gas changer, during the first change")
        << "gasChanger:2"
        << "ModeChange" << 1 << "the gas mode changer went away during its change" << runStart
        << runEnd << QStringList({"gasChanger SetMode 8978.9 Cu 29 K 0", "gasChanger ModeChange"});
}

// A remote program goes away in the middle of a line: the run stops there
// with its reason, and once the beamline is back, Resume This(here) does
// that line again and the rest after it.
void TstFaults::peerGoesAway()
{
    QFETCH(QString, drop);
    QFETCH(QString, lastCommand);
    QFETCH(int, line);
    QFETCH(QString, reason);
    QFETCH(QStringList, stepsBefore);
    QFETCH(QStringList, stepsAtEnd);
    QFETCH(QStringList, changerCommands);

    QVERIFY(startSim({"--drop", drop}));
    QVERIFY(makeBody());
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);
    QCOMPARE(finished.at(0).at(0).toBool(), false);

    const auto complete = [this, &stepsBefore, &stepsAtEnd] {
        const QStringList s = steps(1);
        return s.size() >= stepsBefore.size() + stepsAtEnd.size()
            && s.mid(s.size() - stepsAtEnd.size()) == stepsAtEnd;
    };
    WAIT_VERIFY_WITH_TIMEOUT(complete(), patience);
    const QStringList got = steps(1);
    QCOMPARE(got.mid(0, stepsBefore.size()), stepsBefore);
    // A changer reports the change it was told some time after; until then
    // the engine may go on with the line's moves, but never to its start.
    QCOMPARE(got.mid(stepsBefore.size()).count("Start"), 0);
    const QString node = drop.section(':', 0, 0);
    QCOMPARE(commands(1, node).size(), drop.section(':', 1).toInt());
    QCOMPARE(commands(1, node).last(), lastCommand);
    QStringList outcomes;
    QStringList expectedColours;
    for (int i = 1; i < line; i++) {
        outcomes << QStringLiteral("Line %1 measured.").arg(i);
        expectedColours << "measured";
    }
    const QString stopLine = QStringLiteral("Line %1: %2; the run stops.").arg(line).arg(reason);
    outcomes << stopLine;
    QCOMPARE(outcomeLines(), outcomes);
    QCOMPARE(logColour(stopLine), QColor(Qt::red));
    expectedColours << "failed";
    while (expectedColours.size() < 4)
        expectedColours << "none";
    QCOMPARE(colours(), expectedColours);
    QCOMPARE(m_body->engine()->execP(), line - 1);

    // The beamline back as a whole, without the fault.
    QVERIFY(killSim());
    QVERIFY(startSim());
    WAIT_VERIFY_WITH_TIMEOUT(beamlineReady(), patience);
    resume(m_body->ResumeFromHere);
    // Nothing moves on the fresh beamline; whatever the engine still waits
    // for was left by the program that went away, and the run would hang.
    QVERIFY(!m_body->engine()->isBusy());
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, patience);
    QCOMPARE(finished.at(1).at(0).toBool(), true);

    QStringList again = runStart;
    for (int i = line; i <= 4; i++) {
        again += lineSteps(i);
        outcomes << QStringLiteral("Line %1 measured.").arg(i);
    }
    WAIT_COMPARE_WITH_TIMEOUT(steps(2), again + runEnd, patience);
    QCOMPARE(outcomeLines(), outcomes);
    QCOMPARE(colours(), QStringList({"measured", "measured", "measured", "measured"}));
    // The line's mode change is asked for again.
    for (const QString &c : changerCommands)
        QVERIFY2(commands(2, c.section(' ', 0, 0)).contains(c.section(' ', 1)), qPrintable(c));
}

void TstFaults::beamlineErrors_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("onErrExecNext");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("outcomes"); // the log's lines on them
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QString>("remoteError"); // shown by its indicator

    const QStringList allLines = lineSteps(1) + lineSteps(2) + lineSteps(3) + lineSteps(4);
    const QStringList allMeasured {"Line 1 measured.", "Line 2 measured.", "Line 3 measured.",
                                   "Line 4 measured."};
    const QString startFailed
        = "Line 2: the measurement did not start (Simulated failure of start 2).";
    QTest::newRow("start error, On Err Exec Next")
        << QStringList({"--fail-start", "2"}) << true << true << runStart + allLines + runEnd
        << QStringList({"Line 1 measured.", startFailed, "Line 3 measured.", "Line 4 measured."})
        << QStringList({"measured", "failed", "measured", "measured"}) << QString();
    const QString holderFailed = "Line 1: the sample holder did not reach its position "
                                 "(Sample holder jammed on the way to 1).";
    QTest::newRow("holder error, run stops")
        << QStringList({"--fail-holder", "1"}) << false << false
        << runStart + QStringList("MoveSHolderTo 1") + runEnd << QStringList(holderFailed)
        << QStringList({"holder failed", "none", "none", "none"}) << QString();
    // The line goes on from its holder stage to its measurement.
    QTest::newRow("holder error, On Err Exec Next")
        << QStringList({"--fail-holder", "1"}) << true << true << runStart + allLines + runEnd
        << QStringList(holderFailed) + allMeasured.mid(1)
        << QStringList({"holder failed", "measured", "measured", "measured"}) << QString();
    // The start fails too, after the holder: the line keeps its first outcome.
    QTest::newRow("holder error, then start error, On Err Exec Next")
        << QStringList({"--fail-holder", "1", "--fail-start", "1"}) << true << true
        << runStart + allLines + runEnd
        << QStringList({holderFailed,
                        "Line 1: the measurement did not start (Simulated failure of start 1)."})
            + allMeasured.mid(1)
        << QStringList({"holder failed", "measured", "measured", "measured"}) << QString();
    // Command 20 moves the monochromator for line 2.
    QTest::newRow("remote error") << QStringList({"--remote-error", "20"}) << false << true
                                  << runStart + allLines + runEnd << allMeasured
                                  << QStringList({"measured", "measured", "measured", "measured"})
                                  << "Simulated remote error after command 20";
}

// The beamline reports an error: the run stops at that line or goes on
// past it, as On Err Exec Next says, and the line shows what happened.
void TstFaults::beamlineErrors()
{
    QFETCH(QStringList, faults);
    QFETCH(bool, onErrExecNext);
    QFETCH(bool, ok);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, outcomes);
    QFETCH(QStringList, colours);
    QFETCH(QString, remoteError);

    QVERIFY(startSim(faults));
    QVERIFY(makeBody());
    m_body->OnErrExecNext_->setChecked(onErrExecNext);
    QVERIFY(!m_body->engine()->flags()->errRemote());
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);

    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    WAIT_COMPARE_WITH_TIMEOUT(this->steps(1), steps, patience);
    QCOMPARE(outcomeLines(), outcomes);
    for (const QString &o : outcomes) {
        if (!o.endsWith(" measured."))
            QCOMPARE(logColour(o), QColor(Qt::red));
    }
    QCOMPARE(this->colours(), colours);
    QCOMPARE(m_body->engine()->flags()->errRemote(), !remoteError.isEmpty());
    const TargetCtrl *target = m_body->targetPanel();
    // A status indicator's colours, set or not.
    QCOMPARE(Background::of(target->ErrRemote_),
             remoteError.isEmpty() ? QColor(176, 192, 192) : QColor(211, 255, 241));
    QCOMPARE(target->ErrRemoteMsg_->text().trimmed(), remoteError);
}

// Without On Err Exec Next a failed start stops the run at its line;
// Resume Next goes on with the line after it.
void TstFaults::startErrorThenResumeNext()
{
    QVERIFY(startSim({"--fail-start", "2"}));
    QVERIFY(makeBody("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR 0"));
    QVERIFY(!m_body->OnErrExecNext_->isChecked());
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);

    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(m_body->engine()->execP(), 1);
    const QStringList before = runStart + lineSteps(1) + lineSteps(2) + runEnd;
    WAIT_COMPARE_WITH_TIMEOUT(steps(1), before, patience);
    const QString failed = "Line 2: the measurement did not start (Simulated failure of start 2).";
    QCOMPARE(outcomeLines(), QStringList({"Line 1 measured.", failed}));
    QCOMPARE(logColour(failed), QColor(Qt::red));
    QCOMPARE(colours(), QStringList({"measured", "failed", "none", "none"}));

    resume(m_body->ResumeFromNext);
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, patience);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    WAIT_COMPARE_WITH_TIMEOUT(
        steps(1), before + QStringList("SetOrvidian 1") + lineSteps(3) + lineSteps(4) + runEnd,
        patience);
    QCOMPARE(outcomeLines(),
             QStringList({"Line 1 measured.", failed, "Line 3 measured.", "Line 4 measured."}));
    QCOMPARE(colours(), QStringList({"measured", "failed", "measured", "measured"}));
}

void TstFaults::stopDuringMeasurement_data()
{
    QTest::addColumn<bool>("fromHere"); // or from the next line
    QTest::addColumn<QStringList>("stepsAfter");
    QTest::addColumn<QStringList>("coloursAfter");

    QTest::newRow("Resume This(here)")
        << true << lineSteps(2) + lineSteps(3) + lineSteps(4)
        << QStringList({"measured", "measured", "measured", "measured"});
    QTest::newRow("Resume Next") << false << lineSteps(3) + lineSteps(4)
                                 << QStringList({"measured", "stopped", "measured", "measured"});
}

// The operator stops the run while line 2 is measured, then resumes it.
void TstFaults::stopDuringMeasurement()
{
    QFETCH(bool, fromHere);
    QFETCH(QStringList, stepsAfter);
    QFETCH(QStringList, coloursAfter);

    QVERIFY(startSim());
    QVERIFY(makeBody());
    Exec *exec = m_body->engine();
    // Pressed as soon as the measurement program says it measures line 2.
    bool pressed = false;
    connect(
        m_body->targetUnit(), &SUTarget::sigInXafsMeas, this,
        [this, exec, &pressed](bool measuring) {
            if (!measuring || pressed || exec->execP() != 1)
                return;
            pressed = true;
            m_body->Stop->click();
        },
        Qt::QueuedConnection);
    QSignalSpy finished(exec, &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);

    QVERIFY(pressed);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    const QStringList before = runStart + lineSteps(1) + lineSteps(2) + runEnd;
    WAIT_COMPARE_WITH_TIMEOUT(steps(1), before, patience);
    const QString stopped = "Line 2 was stopped before its measurement ended.";
    QCOMPARE(outcomeLines(), QStringList({"Line 1 measured.", stopped}));
    QCOMPARE(logColour(stopped), QColor(Qt::red));
    QCOMPARE(colours(), QStringList({"measured", "stopped", "none", "none"}));

    resume(fromHere ? m_body->ResumeFromHere : m_body->ResumeFromNext);
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, patience);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    WAIT_COMPARE_WITH_TIMEOUT(steps(1), before + QStringList("SetOrvidian 1") + stepsAfter + runEnd,
                              patience);
    QStringList outcomes {"Line 1 measured.", stopped};
    for (int i = fromHere ? 2 : 3; i <= 4; i++)
        outcomes << QStringLiteral("Line %1 measured.").arg(i);
    QCOMPARE(outcomeLines(), outcomes);
    QCOMPARE(colours(), coloursAfter);

    // Measured again, the stopped line goes to a fresh file, not to the one
    // its measurement left cut short; every file is written once.
    const QStringList files = fileNames(1);
    QCOMPARE(files.size(), fromHere ? 5 : 4);
    QCOMPARE(QSet<QString>(files.cbegin(), files.cend()).size(), files.size());
    QCOMPARE(files.at(1) == m_body->schedule().at(1)->dataFile(), !fromHere);
    const QStringList fresh
        = logLines().filter(QRegularExpression("^New data file .* for line 2: "));
    QCOMPARE(fresh.size(), fromHere ? 1 : 0);
    if (fromHere)
        QVERIFY(fresh.first().contains(files.at(1) + " was measured at "));
}

// A run to its end, then Start again: the names the first start made are
// not used again, and a typed name measured before is warned of, not changed.
void TstFaults::startAgainTakesFreshNames()
{
    QVERIFY(startSim());
    QVERIFY(makeBody());
    m_body->schedule().at(0)->setDataFile("Cu-foil.dat");
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);
    QVERIFY(finished.at(0).at(0).toBool());
    const QStringList first = fileNames(1);
    QCOMPARE(first.size(), 4);
    QVERIFY(logLines().filter("data file Cu-foil.dat was measured at").isEmpty());

    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 2, patience);
    QCOMPARE(logLines()
                 .filter(QRegularExpression("data file Cu-foil.dat was measured at "
                                            "\\d\\d:\\d\\d$"))
                 .size(),
             1);
    QCOMPARE(logLines().filter(QRegularExpression("^New data file .* for line [234]: ")).size(), 3);
    WAIT_COMPARE_WITH_TIMEOUT(fileNames(1).size(), 8, patience);
    const QStringList second = fileNames(1).mid(4);
    QCOMPARE(second.first(), QStringLiteral("Cu-foil.dat"));
    QStringList measured;
    for (const RunHistory::Record &r : RunHistory::read(historyPath()))
        measured << r.dataFile;
    QCOMPARE(measured.size(), 8);
    for (int i = 1; i < 4; i++) {
        QVERIFY2(!first.contains(second.at(i)), qPrintable(second.at(i)));
        QCOMPARE(measured.count(second.at(i)), 1);
    }
}

// The program killed outright in the middle of line 2 and started again
// with -restore: the saved schedule, with the file names made at the first
// start, comes back and the run goes on at line 2.
void TstFaults::killedProgramResumes()
{
    // Slow enough that line 2 is still measured when the kill comes.
    QVERIFY(startSim({}, "0.001"));
    const QString cfg = writeConfig(QString());
    prepareProgram(m_app, m_dir.path());
    const QStringList args {"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart"};
    m_app.start(ORVIDIAN_PATH, args);
    QVERIFY(
        Harness::waitUntil([this] { return commands(1, "Kivrel").count("Start") == 2; }, patience));
    m_app.kill();
    QVERIFY(m_app.waitForFinished());
    const int sentBefore = int(commands(1, "Kivrel").size());
    QCOMPARE(steps(1), runStart + lineSteps(1) + lineSteps(2));

    QVERIFY(QFile::exists(autosavePath()));
    const QString savedText = QString::fromUtf8(Harness::readFile(autosavePath()));
    QStringList names;
    const QRegularExpression generated("\\d{6}-\\d{6}-\\d{5}-\\w+-K");
    for (auto it = generated.globalMatch(savedText); it.hasNext();)
        names << it.next().captured();
    QCOMPARE(names.size(), 4);
    // Line 2 in progress, with its record.
    const QList<QByteArray> point = Harness::readFile(autosavePath() + ".run").split('\n');
    QCOMPARE(point.mid(0, 2), QList<QByteArray>({"1", "in progress"}));

    m_app.start(ORVIDIAN_PATH, args + QStringList({"-restore", "-exit-when-done"}));
    QVERIFY(m_app.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(m_app.readAll());
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, qPrintable(output));

    const QStringList restored = commands(1, "Kivrel").mid(sentBefore);
    QCOMPARE(stepsOf(restored), runStart + lineSteps(2) + lineSteps(3) + lineSteps(4) + runEnd);
    QStringList restoredNames;
    for (const QString &c : restored.filter(QRegularExpression("^SetXafsFileName "))) {
        const QString name = c.section(' ', 1);
        if (!restoredNames.contains(name))
            restoredNames << name;
    }
    // Line 2 left a file cut short: measured again, it takes a fresh one.
    QCOMPARE(restoredNames.mid(1), names.mid(2));
    QVERIFY(restoredNames.first() != names.at(1));
    QVERIFY(generated.match(restoredNames.first()).hasMatch());

    // Line 2 as the killed program left it, then as the run measured it again.
    const QList<RunHistory::Record> history = RunHistory::read(historyPath());
    QStringList lines;
    for (const RunHistory::Record &r : history)
        lines << QStringLiteral("%1 %2").arg(r.line).arg(RunHistory::outcomeKey(r.outcome));
    QCOMPARE(
        lines,
        QStringList({"1 measured", "2 program gone", "2 measured", "3 measured", "4 measured"}));
    const RunHistory::Record &gone = history.at(1);
    QCOMPARE(gone.run, history.at(0).run);
    QVERIFY(qAbs(gone.start.secsTo(history.at(0).end)) <= 1);
    QCOMPARE(gone.end, gone.start);
    QCOMPARE(gone.dataFile, names.at(1));
    QCOMPARE(gone.sampleId, QString("D002"));
}

// The schedule cannot be saved where the operator asked; nothing of it is lost.
void TstFaults::unwritableScheduleFile()
{
    QVERIFY(startSim());
    QVERIFY(makeBody());
    const QString loaded = m_dir.filePath("examples/demo.csv");
    QCOMPARE(m_body->ScheduleFile->text(), loaded);
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    WAIT_COMPARE_WITH_TIMEOUT(
        steps(1), runStart + lineSteps(1) + lineSteps(2) + lineSteps(3) + lineSteps(4) + runEnd,
        patience);
    QCOMPARE(outcomeLines(),
             QStringList(
                 {"Line 1 measured.", "Line 2 measured.", "Line 3 measured.", "Line 4 measured."}));
    QCOMPARE(colours(), QStringList({"measured", "measured", "measured", "measured"}));

    QFile old(loaded);
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray oldText = old.readAll();
    old.close();
    m_body->SaveSchedule->click();
    const QString target = m_dir.filePath("missing/night");
    emit m_body->scheduleDialog()->fileSelected(target);

    const QString said = "Can't write schedule file [" + target + ".csv]";
    QCOMPARE(logLines().last(), said);
    QCOMPARE(logColour(said), QColor(Qt::red));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("missing")));
    QCOMPARE(m_body->ScheduleFile->text(), loaded);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), oldText);
    // The autosave holds the schedule as it is now, with the names the run made.
    const auto autosaved = [this] { return Harness::readFile(autosavePath()); };
    WAIT_COMPARE_WITH_TIMEOUT(autosaved(), m_body->scheduleText(), patience);
    QVERIFY(autosaved().contains("-00004-Zn-K"));
}

void TstFaults::fullDisk_data()
{
    QTest::addColumn<int>("fullFrom"); // the line from whose start nothing is written; 0: the run's
    QTest::addColumn<QStringList>("kept"); // the history's records
    QTest::addColumn<QStringList>("unwritten"); // in the order they failed

    QTest::newRow("full from the start")
        << 0 << QStringList() << QStringList({"run point", "autosave", "history"});
    // As a disk made read-only in the middle of the run: line 2's end is
    // recorded, then line 3 begins; the autosave of the lines' ends, written
    // together a moment later, or at the run's end, comes last.
    QTest::newRow("full from line 2 on")
        << 2 << QStringList("1 measured") << QStringList({"history", "run point", "autosave"});
}

// Nothing this process writes can grow past 0 bytes while the run goes on,
// as on a full disk: each file that cannot be written is said once in red,
// with the system's reason, and the run goes on to its end. (The test's own
// output then reaches a pipe, as under CTest, but not a file.)
void TstFaults::fullDisk()
{
#ifndef Q_OS_LINUX
    QSKIP("file-size limits are set on Linux only here");
#else
    QFETCH(int, fullFrom);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, unwritten);

    QVERIFY(startSim());
    QVERIFY(makeBody());
    // The program ignores the limit's signal from its start; so must the test.
    ignoreFileSizeSignal();
    rlimit unlimited {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const auto fill = [unlimited] {
        const rlimit full = {0, unlimited.rlim_max};
        return setrlimit(RLIMIT_FSIZE, &full) == 0;
    };
    Exec *exec = m_body->engine();
    bool filled = fullFrom == 0 && fill();
    connect(exec, &Exec::executing, this, [&](int idx) {
        if (idx + 1 == fullFrom)
            filled = fill();
    });
    QSignalSpy finished(exec, &Exec::finished);
    m_body->Go->click();
    WAIT_COMPARE_WITH_TIMEOUT(finished.count(), 1, patience);
    const QStringList said = logLines();
    setrlimit(RLIMIT_FSIZE, &unlimited);

    QVERIFY(filled);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(outcomeLines(),
             QStringList(
                 {"Line 1 measured.", "Line 2 measured.", "Line 3 measured.", "Line 4 measured."}));
    for (const QString &failure :
         {"Can't write the run point file [" + autosavePath() + ".run]: File too large",
          "Can't write the autosave file [" + autosavePath() + "]: File too large",
          "Can't write the run history [" + historyPath() + "]: File too large"}) {
        QVERIFY2(said.count(failure) == 1, qPrintable(failure));
        QCOMPARE(logColour(failure), QColor(Qt::red));
    }
    QStringList records;
    for (const RunHistory::Record &r : RunHistory::read(historyPath()))
        records << QStringLiteral("%1 %2").arg(r.line).arg(RunHistory::outcomeKey(r.outcome));
    QCOMPARE(records, kept);
    QStringList failed;
    for (const WriteFailures::Failure &f : m_body->writeFailures().failures())
        failed << f.what;
    QCOMPARE(failed, unwritten);
#endif
}

QTEST_MAIN(TstFaults)

#include "tst_faults.moc"
