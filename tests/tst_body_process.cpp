#include "TestHarness.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

// Run by root, the program would read any file whatever its permissions; as
// an operator's program it may not pass over them.
void withoutReadOverride(QProcess &program)
{
#ifdef Q_OS_LINUX
    program.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    });
#else
    Q_UNUSED(program)
#endif
}

} // namespace

// The program itself, run unattended from the command line against the
// development server and the simulated beamline.
class TstBodyProcess : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    BeamlineProcesses m_procs;
    QProcess m_app;

    bool startServer() { return m_procs.startServer(); }
    bool startSim(const QStringList &extra)
    {
        return m_procs.startSim(m_dir.filePath("transcript"),
                                QStringList({"--time-scale", "0.0002"}) + extra);
    }
    QString writeConfig(const QString &extra);
    int runApp(const QStringList &args);
    // The same with standard output and standard error apart, and without
    // a display unless display.
    int runAppApart(const QStringList &args, bool display = true);
    int finishApp(const QStringList &args);
    bool startWithServerDown(const QStringList &extraArgs);
    QStringList commands() const;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void helpText_data();
    void helpText();
    void versions_data();
    void versions();
    void demoRunsToTheEnd();
    void logOptionKeepsTheRun();
    void lastNoticeOutlivesTheRun();
    void failedStartEndsTheRun();
    void autostartGivesUp();
    void autostartTimeoutInSeconds();
    void serverComesUpLate();
    void exitStatuses_data();
    void exitStatuses();
    void badTimeoutRefused_data();
    void badTimeoutRefused();
    void oddFilesInARun_data();
    void oddFilesInARun();
    void unreadConfigurationEndsAutostart_data();
    void unreadConfigurationEndsAutostart();
    void configurationFileInTheLog_data();
    void configurationFileInTheLog();
    void unwritableFilesInTheSummary();
};

void TstBodyProcess::initTestCase()
{
    // The program runs in a directory of its own (it keeps its server
    // history there); the demo schedule names its block file relative to it.
    QVERIFY(m_dir.isValid());
    QVERIFY(Harness::copyDemoSchedule(m_dir.path()));
    // The header alone, and a line whose holder the start checks refuse.
    const QByteArray demo = Harness::readFile(m_dir.filePath("examples/demo.csv"));
    const QByteArray header = demo.left(demo.indexOf('\n') + 1);
    QVERIFY(Harness::writeFile(m_dir.filePath("empty.csv"), header));
    QVERIFY(Harness::writeFile(m_dir.filePath("invalid.csv"),
                               QByteArray(demo).replace("\n4,D004,", "\n0,D004,")));
    // Schedules that are no regular file within the bounds.
    for (const char *name : {"FIFO", "zero device", "directory", "60 MB line"})
        QVERIFY2(Harness::placeOddFile(m_dir.filePath(QString(name) + ".csv"), name), name);
    const QString unreadable = m_dir.filePath("unreadable.csv");
    QVERIFY(Harness::writeFile(unreadable, demo));
    QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
}

void TstBodyProcess::init()
{
    QFile::remove(m_dir.filePath("transcript"));
}

void TstBodyProcess::cleanup()
{
    m_app.kill();
    m_app.waitForFinished();
    m_procs.stop();
}

QString TstBodyProcess::writeConfig(const QString &extra)
{
    const QString path = m_dir.filePath("run.cfg");
    const bool written = Harness::writeClientConfig(
        path, m_procs.port(),
        QStringLiteral("OPTICS_MODE_CHANGER_MANAGE_ALL 1\nGAS_MODE_CHANGER_MANAGE_ALL 1\n"
                       "CSV_FILE_LOCATION %1\n%2")
            .arg(m_dir.path(), extra));
    return written ? path : QString();
}

// Runs the program to its end; its exit status, or -1 when it did not end.
int TstBodyProcess::runApp(const QStringList &args)
{
    prepareProgram(m_app, m_dir.path());
    return finishApp(args);
}

int TstBodyProcess::runAppApart(const QStringList &args, bool display)
{
    prepareProgram(m_app, m_dir.path());
    withoutReadOverride(m_app);
    m_app.setProcessChannelMode(QProcess::SeparateChannels);
    if (!display) {
        QProcessEnvironment env = m_app.processEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        m_app.setProcessEnvironment(env);
    }
    return finishApp(args);
}

// Starts an unattended run of the demo schedule against a server that has
// ended, its port known: that of the server before. Every failed try to
// reach it is in the debug output, where the log says it once.
bool TstBodyProcess::startWithServerDown(const QStringList &extraArgs)
{
    if (!startServer())
        return false;
    const QString cfg = writeConfig(QString());
    m_procs.server().kill();
    m_procs.server().waitForFinished();

    prepareProgram(m_app, m_dir.path());
    QProcessEnvironment env = m_app.processEnvironment();
    env.insert("QT_LOGGING_RULES", env.value("QT_LOGGING_RULES") + ";orvidian.client.debug=true");
    m_app.setProcessEnvironment(env);
    m_app.start(ORVIDIAN_PATH,
                QStringList({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                             "-exit-when-done"})
                    + extraArgs);
    return true;
}

int TstBodyProcess::finishApp(const QStringList &args)
{
    m_app.start(ORVIDIAN_PATH, args);
    if (!m_app.waitForFinished(60000) || m_app.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_app.exitCode();
}

// The commands the simulated measurement program received, generated file
// names reduced to their line number, element and edge.
QStringList TstBodyProcess::commands() const
{
    QStringList result;
    const QRegularExpression generated("\\d{6}-\\d{6}-(\\d{5}-\\w+-\\w+)$");
    for (QString line : BeamlineProcesses::transcript(m_dir.filePath("transcript"))) {
        if (!line.startsWith("Kivrel Pomrix "))
            continue;
        line.replace(generated, "*-\\1");
        result << line.mid(QStringLiteral("Kivrel Pomrix ").size());
    }
    return result;
}

void TstBodyProcess::helpText_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("display");

    QTest::newRow("-h") << "-h" << true;
    QTest::newRow("-help") << "-help" << true;
    QTest::newRow("--help") << "--help" << true;
    // Nothing of the application is built for the help.
    QTest::newRow("-h without a display") << "-h" << false;
}

void TstBodyProcess::helpText()
{
    QFETCH(QString, option);
    QFETCH(bool, display);

    QCOMPARE(runAppApart({option}, display), 0);
    const QString out = QString::fromLocal8Bit(m_app.readAllStandardOutput());
    for (const char *o :
         {"-schedule", "-autostart", "-autostart-timeout", "-log", "-exit-when-done", "-help"})
        QVERIFY2(out.contains(o), o);
    QVERIFY2(out.contains("4  stopped by the operator"), qPrintable(out));
    QCOMPARE(QString::fromLocal8Bit(m_app.readAllStandardError()), QString());
}

void TstBodyProcess::versions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::newRow("orvidian -version") << ORVIDIAN_PATH << "-version"
                                       << "orvidian";
    QTest::newRow("orvidian -v") << ORVIDIAN_PATH << "-v"
                                 << "orvidian";
    QTest::newRow("varlo-server --version") << VARLO_SERVER_PATH << "--version"
                                            << "varlo-server";
    QTest::newRow("beamline-sim --version") << BEAMLINE_SIM_PATH << "--version"
                                            << "beamline-sim";
}

// One version, the project's, and no display needed to ask for it.
void TstBodyProcess::versions()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, name);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *var : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(var);
    p.setProcessEnvironment(env);
    p.start(program, {option});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()),
             QString("%1 %2\n").arg(name, ORVIDIAN_VERSION));
}

void TstBodyProcess::demoRunsToTheEnd()
{
    QVERIFY(startServer());
    QVERIFY(startSim({}));
    const QString cfg = writeConfig(QString());
    QCOMPARE(runApp({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                     "-exit-when-done"}),
             0);

    const QStringList cmds = commands();
    QVERIFY2(cmds.size() > 10, qPrintable(QString::fromUtf8(m_app.readAll())));
    QCOMPARE(cmds.mid(0, 2), QStringList({"RemoteOn", "SetOrvidian 1"}));
    QCOMPARE(cmds.mid(cmds.size() - 2), QStringList({"Stop", "SetOrvidian 0"}));
    // Each line in its turn: its element, its holder, its file, its start.
    QStringList perLine;
    for (const QString &c : cmds) {
        if (c.startsWith("SelectAtom") || c.startsWith("MoveSHolderTo")
            || c.startsWith("SetXafsMeasComment") || c == "Start")
            perLine << c;
    }
    QCOMPARE(perLine,
             QStringList({"SelectAtom 29", "MoveSHolderTo 1",
                          "SetXafsMeasComment Cu foil (standard setup)", "Start", "SelectAtom 29",
                          "MoveSHolderTo 2", "SetXafsMeasComment CuO pellet (user blocks)", "Start",
                          "SelectAtom 29", "MoveSHolderTo 3",
                          "SetXafsMeasComment Cu2O pellet (block file)", "Start", "SelectAtom 30",
                          "MoveSHolderTo 4", "SetXafsMeasComment ZnO powder (element change)",
                          "Start"}));
    QVERIFY(cmds.contains("SetXafsFileName *-00001-Cu-K"));
    QVERIFY(cmds.contains("SetXafsFileName *-00004-Zn-K"));
    // The block file's blocks, not the line's own.
    QVERIFY(cmds.contains("SetBlock 0 8878.9 8958.9 0 1 10"));
}

// -log names the file relative to the working directory; the day's file
// holds the run to its last line, written before the program ended.
void TstBodyProcess::logOptionKeepsTheRun()
{
    QVERIFY(startServer());
    QVERIFY(startSim({"--fail-start", "3"}));
    const QString cfg = writeConfig(
        QStringLiteral("LOG_FILE %1/not-this.log\nEXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR 1")
            .arg(m_dir.path()));
    QCOMPARE(runApp({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                     "-exit-when-done", "-log", "logs/run.log"}),
             3);
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    QVERIFY(!QFile::exists(m_dir.filePath("not-this-" + day + ".log")));
    const QStringList lines
        = QString::fromUtf8(Harness::readFile(m_dir.filePath("logs/run-" + day + ".log")))
              .split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 10, qPrintable(lines.join('\n')));
    QVERIFY(lines.filter(QRegularExpression(" ERROR Line 3: the measurement did not start ")).size()
            == 1);
    QVERIFY2(lines.last().contains(QRegularExpression(" INFO Measurement Finished at ")),
             qPrintable(lines.last()));
}

// The run's end is told to a command that takes its time, although the
// program ends with the run.
void TstBodyProcess::lastNoticeOutlivesTheRun()
{
    QVERIFY(startServer());
    QVERIFY(startSim({}));
    const QString notify = m_dir.filePath("slow-notify.sh");
    QVERIFY(Harness::writeFile(notify,
                               "#!/bin/sh\nnotice=$(cat)\nsleep 1\n"
                               "printf '%s\\n' \"$notice\" >> \"$1\"\n"));
    QVERIFY(QFile::setPermissions(notify, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString events = m_dir.filePath("events.jsonl");
    QFile::remove(events);
    const QString cfg = writeConfig(QStringLiteral("NOTIFY_COMMAND %1 %2").arg(notify, events));
    QCOMPARE(runApp({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                     "-exit-when-done"}),
             0);
    const QByteArray last = Harness::readFile(events).trimmed().split('\n').last();
    QVERIFY2(last.contains("\"event\":\"finished\""), last.constData());
    QVERIFY2(last.contains("\"text\":\"run ended: 4 of 4 lines measured\""), last.constData());
}

void TstBodyProcess::failedStartEndsTheRun()
{
    QVERIFY(startServer());
    QVERIFY(startSim({"--fail-start", "1"}));
    const QString cfg = writeConfig("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR 0");
    QCOMPARE(runApp({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                     "-exit-when-done"}),
             1);
    const QStringList cmds = commands();
    QCOMPARE(cmds.count("Start"), 1);
    QCOMPARE(cmds.mid(cmds.size() - 2), QStringList({"Stop", "SetOrvidian 0"}));
    QVERIFY(!cmds.contains("MoveSHolderTo 2"));
}

void TstBodyProcess::autostartGivesUp()
{
    // Nobody listens on the port: the start never comes.
    QVERIFY(startServer());
    const QString cfg = writeConfig(QString());
    m_procs.server().kill();
    m_procs.server().waitForFinished();
    QCOMPARE(runApp({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                     "-autostart-timeout", "0", "-exit-when-done"}),
             2);
    const QString out = QString::fromLocal8Bit(m_app.readAll());
    QVERIFY2(out.contains("not logged in to the message server"), qPrintable(out));
}

// -autostart-timeout counts seconds: with 3 the program still waits after
// its second try to reach the absent server, a second after the first, and
// then gives up.
void TstBodyProcess::autostartTimeoutInSeconds()
{
    QVERIFY(startWithServerDown({"-autostart-timeout", "3"}));
    QString out;
    QVERIFY2(Harness::waitUntil(
                 [&] {
                     out += QString::fromLocal8Bit(m_app.readAll());
                     return out.count("Can't connect to Varlo") >= 2
                         || m_app.state() == QProcess::NotRunning;
                 },
                 30000),
             qPrintable(out));
    QVERIFY2(!out.contains("gave up"), qPrintable(out));
    QVERIFY(m_app.waitForFinished(30000));
    out += QString::fromLocal8Bit(m_app.readAll());
    QCOMPARE(m_app.exitCode(), 2);
    QVERIFY2(out.contains("Autostart: gave up after 3 s: not logged in to the message server"),
             qPrintable(out));
}

// The program starts before the message server: it tries until the server is
// up and then runs as if it had been there. The server comes up once two tries
// have failed, seconds after the program.
void TstBodyProcess::serverComesUpLate()
{
    QVERIFY(startWithServerDown({}));
    QString out;
    QVERIFY2(Harness::waitUntil(
                 [&] {
                     out += QString::fromLocal8Bit(m_app.readAll());
                     return out.count("Can't connect to Varlo") >= 2;
                 },
                 30000),
             qPrintable(out));
    QVERIFY(out.contains("next try in 2000 ms"));
    QVERIFY(m_procs.restartServer());
    QVERIFY(startSim({}));

    QVERIFY(m_app.waitForFinished(60000));
    out += QString::fromLocal8Bit(m_app.readAll());
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, qPrintable(out));
    QVERIFY2(out.contains("run ended: 4 of 4 lines measured"), qPrintable(out));
    const QStringList cmds = commands();
    QCOMPARE(cmds.mid(0, 2), QStringList({"RemoteOn", "SetOrvidian 1"}));
    QCOMPARE(cmds.count("Start"), 4);
    QCOMPARE(cmds.mid(cmds.size() - 2), QStringList({"Stop", "SetOrvidian 0"}));
}

void TstBodyProcess::exitStatuses_data()
{
    QTest::addColumn<bool>("beamline"); // the server and the simulator are there
    QTest::addColumn<QStringList>("faults"); // of the simulator
    QTest::addColumn<bool>("goOn"); // the run goes on after a start or holder error
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary"); // standard output
    QTest::addColumn<QString>("said"); // the start of the reason on standard error

    const QString demo = "examples/demo.csv";
    const QString notStarted = "run not started: 0 of 4 lines measured";
    QTest::newRow("0: every line measured") << true << QStringList() << false << demo << "86400"
                                            << 0 << "run ended: 4 of 4 lines measured" << QString();
    QTest::newRow("1: a start error stops the run")
        << true << QStringList({"--fail-start", "2"}) << false << demo << "60" << 1
        << "run ended by a fault: 1 of 4 lines measured; line 2 start error (Simulated failure "
           "of start 2); 2 lines not begun"
        << QString();
    // Its command 35 is the start of line 2.
    QTest::newRow("1: the measurement program goes away")
        << true << QStringList({"--drop", "Kivrel:35"}) << true << demo << "60" << 1
        << "run ended by a fault: 1 of 4 lines measured; line 2 program gone (the measurement "
           "program went away); 2 lines not begun"
        << QString();
    QTest::newRow("2: no message server")
        << false << QStringList() << false << demo << "0" << 2 << notStarted
        << "Autostart: gave up after 0 s: not logged in to the message server";
    // Logging in takes longer than one check.
    QTest::newRow("2: timeout 0, the beamline there")
        << true << QStringList() << false << demo << "0" << 2 << notStarted
        << "Autostart: gave up after 0 s: not logged in to the message server";
    QTest::newRow("2: start checks fail")
        << true << QStringList() << false << "invalid.csv"
        << "60" << 2 << notStarted << "Autostart: the start checks failed";
    QTest::newRow("2: schedule unreadable")
        << false << QStringList() << false << "missing.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << "Autostart: the schedule file missing.csv could not be read";
    // Refused at once: the program neither waits on the FIFO nor reads on for ever.
    const QString unread = "Autostart: the schedule file %1 could not be read (%2); the run is "
                           "not started.";
    // With the beamline there, a run that began would go through.
    QTest::newRow("2: schedule missing, the beamline there")
        << true << QStringList() << false << "missing.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << unread.arg("missing.csv", "it does not exist");
    QTest::newRow("2: schedule a directory, the beamline there")
        << true << QStringList() << false << "directory.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << unread.arg("directory.csv", "it is a directory");
    QTest::newRow("2: schedule unreadable, the beamline there")
        << true << QStringList() << false << "unreadable.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << unread.arg("unreadable.csv", "it cannot be read");
    QTest::newRow("2: schedule a FIFO") << false << QStringList() << false << "FIFO.csv"
                                        << "60" << 2 << "run not started: 0 of 0 lines measured"
                                        << unread.arg("FIFO.csv", "it is not a regular file");
    QTest::newRow("2: schedule a zero device")
        << false << QStringList() << false << "zero device.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << unread.arg("zero device.csv", "it is not a regular file");
    QTest::newRow("2: schedule a directory")
        << false << QStringList() << false << "directory.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << unread.arg("directory.csv", "it is a directory");
    QTest::newRow("2: schedule 60 MB on one line")
        << false << QStringList() << false << "60 MB line.csv"
        << "60" << 2 << "run not started: 0 of 0 lines measured"
        << unread.arg("60 MB line.csv", "line 1 is longer than 1 MiB");
    QTest::newRow("3: a start error skipped")
        << true << QStringList({"--fail-start", "2"}) << true << demo << "60" << 3
        << "run ended: 3 of 4 lines measured; line 2 start error (Simulated failure of start 2)"
        << QString();
    QTest::newRow("3: a holder error skipped")
        << true << QStringList({"--fail-holder", "3"}) << true << demo << "60" << 3
        << "run ended: 3 of 4 lines measured; line 3 holder error (Sample holder jammed on the "
           "way to 3)"
        << QString();
    QTest::newRow("3: a holder error, then a start error on its line")
        << true << QStringList({"--fail-holder", "3", "--fail-start", "3"}) << true << demo << "60"
        << 3
        << "run ended: 3 of 4 lines measured; line 3 holder error (Sample holder jammed on the "
           "way to 3)"
        << QString();
    // Known before any wait: no beamline needed to say so.
    QTest::newRow("3: nothing to measure")
        << false << QStringList() << false << "empty.csv"
        << "60" << 3 << "run ended: 0 of 0 lines measured; nothing to measure"
        << "Nothing to measure: the schedule has no checked line";
}

// How an unattended run ended, as a script sees it: the exit status, one
// summary line on standard output and the reason, if any, on standard error.
void TstBodyProcess::exitStatuses()
{
    QFETCH(bool, beamline);
    QFETCH(QStringList, faults);
    QFETCH(bool, goOn);
    QFETCH(QString, schedule);
    QFETCH(QString, timeout);
    QFETCH(int, status);
    QFETCH(QString, summary);
    QFETCH(QString, said);

    QVERIFY(startServer());
    if (beamline) {
        QVERIFY(startSim(faults));
    } else {
        m_procs.server().kill();
        m_procs.server().waitForFinished();
    }
    const QString cfg
        = writeConfig(QStringLiteral("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR %1").arg(goOn ? 1 : 0));
    const int exitCode = runAppApart({"-c", cfg, "-e", "-schedule", schedule, "-autostart",
                                      "-autostart-timeout", timeout, "-exit-when-done"});
    const QString err = QString::fromLocal8Bit(m_app.readAllStandardError());
    QVERIFY2(exitCode == status, qPrintable(QString::number(exitCode) + '\n' + err));
    QCOMPARE(QString::fromLocal8Bit(m_app.readAllStandardOutput()), summary + '\n');
    if (!said.isEmpty())
        QVERIFY2(err.contains(said), qPrintable(err));
}

void TstBodyProcess::badTimeoutRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("said");

    const QString range = "-autostart-timeout takes whole seconds from 0 to 86400";
    QTest::newRow("more than a day") << QStringList({"-autostart-timeout", "86401"}) << range;
    // Would overflow the milliseconds of the wait and wait for ever.
    QTest::newRow("overflowing") << QStringList({"-autostart-timeout", "2147484"}) << range;
    QTest::newRow("negative") << QStringList({"-autostart-timeout", "-1"}) << range;
    QTest::newRow("not a number") << QStringList({"-autostart-timeout", "soon"})
                                  << range + ", not \"soon\".";
    QTest::newRow("a fraction") << QStringList({"-autostart-timeout", "1.5"}) << range;
    QTest::newRow("missing") << QStringList("-autostart-timeout") << range + "; none was given.";
    QTest::newRow("followed by an option")
        << QStringList({"-autostart-timeout", "-exit-when-done"}) << range;
    QTest::newRow("-log without its file")
        << QStringList({"-log", "-exit-when-done"})
        << "-log takes the path of the log file; none was given.";
}

// Refused before anything is built: no display needed, nothing started.
void TstBodyProcess::badTimeoutRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);

    QCOMPARE(
        runAppApart(QStringList({"-schedule", "examples/demo.csv", "-autostart"}) + args, false),
        2);
    const QString err = QString::fromLocal8Bit(m_app.readAllStandardError());
    QVERIFY2(err.contains(said), qPrintable(err));
    QCOMPARE(QString::fromLocal8Bit(m_app.readAllStandardOutput()), QString());
}

void TstBodyProcess::oddFilesInARun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");

    for (const QString &kind : Harness::oddFileKinds())
        QTest::newRow(qPrintable(kind))
            << kind << Harness::oddFileRefusal(kind, "it is larger than 1 MiB");
}

// An included configuration, the autosave, the run history beside it and a
// line's block file that are no regular file within their bounds: the run
// goes through, with that line a start error, and none of them is replaced.
void TstBodyProcess::oddFilesInARun()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);

    const QString dir = m_dir.filePath("odd " + kind);
    QVERIFY(QDir().mkpath(dir));
    const QStringList odd = {"include.cfg", "autosave.csv", "history.csv", "blocks.prm"};
    for (const QString &name : odd) {
        if (!Harness::placeOddFile(dir + '/' + name, kind))
            QSKIP("This kind of file can't be made here.");
    }
    const QString blocks = dir + "/blocks.prm";
    QVERIFY(Harness::writeFile(dir + "/run.csv",
                               Harness::readFile(m_dir.filePath("examples/demo.csv"))
                                   .replace("examples/demo.prm", '"' + blocks.toUtf8() + '"')));
    QVERIFY(startServer());
    QVERIFY(startSim({}));
    const QString cfg
        = writeConfig(QStringLiteral("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR 1\nINCLUDE \"%1\"\n"
                                     "AUTOSAVE_FILE \"%2\"")
                          .arg(dir + "/include.cfg", dir + "/autosave.csv"));

    const int exitCode = runAppApart({"-c", cfg, "-e", "-schedule", dir + "/run.csv", "-autostart",
                                      "-autostart-timeout", "60", "-exit-when-done"});
    const QString err = QString::fromLocal8Bit(m_app.readAllStandardError());
    QVERIFY2(exitCode == 3, qPrintable(QString::number(exitCode) + '\n' + err));
    const QString summary = QString::fromLocal8Bit(m_app.readAllStandardOutput());
    QVERIFY2(summary.startsWith(
                 QString("run ended: 3 of 4 lines measured; line 3 start error (block file [%1]: "
                         "%2)")
                     .arg(blocks, why)),
             qPrintable(summary));
    const QString include = "Can't open config file : " + dir + "/include.cfg: " + why;
    QVERIFY2(err.contains(include), qPrintable(err));
    if (kind != "missing" && kind != "60 MB line") {
        for (const char *file : {"autosave", "history"})
            QVERIFY2(summary.contains(QString("; %1 not written: ").arg(file)),
                     qPrintable(summary));
        for (const QString &name : odd)
            QVERIFY2(!QFileInfo(dir + '/' + name).isFile(), qPrintable(name));
    }
}

void TstBodyProcess::unreadConfigurationEndsAutostart_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("-c") << "-c";
    QTest::newRow("-config") << "-config";
}

// An unattended run with a configuration file that cannot be read would run
// on defaults against nothing, and wait out its whole timeout: it ends at
// once instead, before any window is built.
void TstBodyProcess::unreadConfigurationEndsAutostart()
{
    QFETCH(QString, option);
    QCOMPARE(runAppApart({option, "nowhere.cfg", "-e", "-schedule", "examples/demo.csv",
                          "-autostart", "-autostart-timeout", "600", "-exit-when-done"},
                         /*display=*/false),
             2);
    QCOMPARE(QString::fromLocal8Bit(m_app.readAllStandardError()).split('\n').filter("orvidian: "),
             QStringList("orvidian: The configuration file nowhere.cfg could not be read (it does "
                         "not exist); the run is not started."));
}

void TstBodyProcess::configurationFileInTheLog_data()
{
    QTest::addColumn<QString>("file"); // in the test's directory
    QTest::addColumn<QStringList>("args");

    QTest::newRow("the user's, found") << ".config/orvidian/orvidian.cfg" << QStringList();
    QTest::newRow("named") << "named.cfg" << QStringList({"-c", m_dir.filePath("named.cfg")});
}

// The session's log begins by saying where its settings came from, so that
// the staff can tell which of the machine's files a run used.
void TstBodyProcess::configurationFileInTheLog()
{
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    const QString path = m_dir.filePath(file);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(Harness::writeFile(path, "CONNECT_TO_VARLO 0\n"));
    const auto remove = qScopeGuard([path] { QFile::remove(path); });
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    QFile::remove(m_dir.filePath("settings-" + day + ".log"));
    QCOMPARE(runApp(args
                    + QStringList({"-e", "-schedule", "empty.csv", "-autostart", "-exit-when-done",
                                   "-log", "settings.log"})),
             3);
    const QStringList lines
        = QString::fromUtf8(Harness::readFile(m_dir.filePath("settings-" + day + ".log")))
              .split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.first().endsWith(" INFO Settings read from " + path + "."),
             qPrintable(lines.join('\n')));
}

// As on a full disk: the program may write no byte to any file. The run goes
// on to its end and its exit status is as it ended; the summary names each
// file of the operator's work that was not kept, with the system's reason.
void TstBodyProcess::unwritableFilesInTheSummary()
{
#ifndef Q_OS_LINUX
    QSKIP("file-size limits are set on Linux only here");
#else
    QVERIFY(startServer());
    QVERIFY(startSim({}));
    const QString cfg = writeConfig(QString());
    prepareProgram(m_app, m_dir.path());
    m_app.setProcessChannelMode(QProcess::SeparateChannels);
    m_app.setChildProcessModifier([] {
        rlimit limit {};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    QCOMPARE(finishApp({"-c", cfg, "-e", "-schedule", "examples/demo.csv", "-autostart",
                        "-exit-when-done"}),
             0);
    const QString summary = QString::fromLocal8Bit(m_app.readAllStandardOutput());
    QVERIFY2(summary.startsWith("run ended: 4 of 4 lines measured; "), qPrintable(summary));
    for (const char *file : {"history", "autosave", "run point"}) {
        QVERIFY2(summary.contains(QString("; %1 not written: File too large").arg(file)),
                 qPrintable(summary));
    }
#endif
}

QTEST_MAIN(TstBodyProcess)

#include "tst_body_process.moc"
