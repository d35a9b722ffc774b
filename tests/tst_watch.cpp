#include "app/Config.h"
#include "app/LogFile.h"
#include "app/NoticeRunner.h"
#include "client/Varlo.h"
#include "exec/Exec.h"
#include "ui/Body.h"
#include "ui/LogArea.h"
#include "ui/Notifier.h"
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "ui/LogLevel.h"
#include "ui/RunWatch.h"
#include "TestHarness.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
// A whole demo run is over in well under a second.
const QString timeScale = QStringLiteral("0.0002");
constexpr int patience = 20000;

// Records each notice as two lines: what the environment said (the text's
// line breaks as spaces) and the JSON of the standard input.
const char recorder[] = "#!/bin/sh\n"
                        "printf 'env\\t%s\\t%s\\t%s\\n' \"$ORVIDIAN_EVENT\" \"$ORVIDIAN_LINE\" "
                        "\"$(printf '%s' \"$ORVIDIAN_TEXT\" | tr '\\n' ' ')\" >> \"$1\"\n"
                        "cat >> \"$1\"\n";

} // namespace

// Whole runs of the demo schedule in the main window against the
// development server and the simulated beamline, watched from elsewhere:
// the log file and the notices of the run.
class TstWatch : public QObject
{
    Q_OBJECT

private:
    TempHome m_dir;
    BeamlineProcesses m_procs;
    Body *m_body = nullptr;
    RunWatch *m_watch = nullptr;

    QString recordPath() const { return m_dir.filePath("notices.txt"); }
    QString script(const QString &name, const QByteArray &text) const;
    bool makeBody(const QString &extraConfig);
    // Runs the demo schedule to its end, each prompt confirmed as it comes.
    bool runDemo();
    QList<QJsonObject> notices(QStringList *envs = nullptr) const;
    // The log window's lines as the file should hold them: level and message.
    QStringList shownWithLevels() const;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void logFileHoldsTheRun();
    void unwritableLogFileSaidOnce();
    void noticesOfARun_data();
    void noticesOfARun();
    void hangingCommandDoesNotHoldTheRun();
    void missingCommandSaidOnce();
    void serverLostSaid();
};

void TstWatch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(Harness::prepareDemoRuns(m_dir.path()));
}

void TstWatch::init()
{
    QFile::remove(recordPath());
    QVERIFY(m_procs.startServer());
}

void TstWatch::cleanup()
{
    delete m_watch;
    m_watch = nullptr;
    delete m_body;
    m_body = nullptr;
    m_procs.stop();
}

QString TstWatch::script(const QString &name, const QByteArray &text) const
{
    const QString path = m_dir.filePath(name);
    if (!Harness::writeFile(path, text))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The gas changer needs the operator; the run goes on after a start error.
bool TstWatch::makeBody(const QString &extraConfig)
{
    const QString path = m_dir.filePath("watch.cfg");
    if (!Harness::writeClientConfig(
            path, m_procs.port(),
            QStringLiteral("CONNECT_TO_VARLO 1\nOPTICS_MODE_CHANGER_MANAGE_ALL 1\n"
                           "GAS_MODE_CHANGER_MANAGE_ALL 0\nEXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR 1\n"
                           "AUTOSAVE_FILE %1\n%2")
                .arg(m_dir.filePath("data/autosave.csv"), extraConfig)))
        return false;
    config.clear();
    if (!config.readFile(path))
        return false;
    m_body = new Body;
    m_watch = new RunWatch(m_body);
    if (!Harness::quickTicks(m_body->engine()))
        return false;
    m_body->ClearOnLoad->setChecked(true);
    m_body->loadScheduleFile(m_dir.filePath("examples/demo.csv"));
    const Exec *exec = m_body->engine();
    return m_body->schedule().size() == 4
        && Harness::waitUntil(
               [exec] {
                   return exec->flags()->targetReady() && exec->flags()->optics()->isReady()
                       && exec->flags()->gas()->isReady();
               },
               patience);
}

bool TstWatch::runDemo()
{
    Prompter *prompter = m_body->prompts();
    connect(
        prompter, &Prompter::changedMsgs, this,
        [prompter] {
            for (Prompt *prompt : prompter->prompts())
                prompt->PromptOk->click();
        },
        Qt::QueuedConnection);
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    return Harness::waitUntil([&finished] { return finished.count() == 1; }, patience);
}

QList<QJsonObject> TstWatch::notices(QStringList *envs) const
{
    QList<QJsonObject> result;
    for (const QByteArray &line : Harness::readFile(recordPath()).split('\n')) {
        if (line.startsWith("env\t")) {
            if (envs)
                *envs << QString::fromUtf8(line.mid(4));
        } else if (!line.isEmpty()) {
            result << QJsonDocument::fromJson(line).object();
        }
    }
    return result;
}

QStringList TstWatch::shownWithLevels() const
{
    QStringList lines;
    const QTextDocument *doc = m_body->logWindow()->LogDisp->document();
    const int stamp = QStringLiteral("yy/MM/dd hh:mm:ss.zzz: ").size();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty())
            continue;
        const QColor c = b.begin().fragment().charFormat().foreground().color();
        lines << LogFile::levelName(LogLevel::of(c)) + ' ' + b.text().mid(stamp);
    }
    return lines;
}

// Every line the window shows is in the day's file, in order, with its time
// and its level: the start error of line 2 an error.
void TstWatch::logFileHoldsTheRun()
{
    QVERIFY(m_procs.startSim(m_dir.filePath("transcript"),
                             {"--time-scale", timeScale, "--fail-start", "2"}));
    QVERIFY(makeBody("LOG_FILE watch/orvidian.log"));
    QVERIFY(runDemo());

    // Relative: in the program's data directory.
    const QString day = LogFile::dayPath(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/watch/orvidian.log",
        QDate::currentDate());
    QCOMPARE(m_watch->logFile()->currentPath(), day);
    QStringList written;
    static const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d ");
    for (const QString &line : QString::fromUtf8(Harness::readFile(day)).split('\n')) {
        if (line.isEmpty())
            continue;
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        written << line.mid(20);
    }
    QCOMPARE(written, shownWithLevels());
    QVERIFY(written.contains("ERROR Line 2: the measurement did not start (Simulated failure of "
                             "start 2)."));
    QVERIFY(written.contains("INFO Line 4 measured."));
}

void TstWatch::noticesOfARun_data()
{
    QTest::addColumn<QStringList>("simFaults");
    QTest::addColumn<QString>("extraConfig");
    // The notices' clock behind the wall clock: the plan's steps that much
    // further ahead.
    QTest::addColumn<int>("behindMinutes");
    // Of each notice: event, line, change or outcome, reason.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<int>("measured");

    // The gas change of line 4 is foreseen as line 1 begins, before line 1
    // asks for its own.
    const QString failed = "line-failed 2 start error Simulated failure of start 2";
    QTest::newRow("start error, prompts, end")
        << QStringList({"--fail-start", "2"}) << QString() << 0
        << QStringList({"step-due 4 gas", "waiting 1 gas", failed, "waiting 4 gas", "finished 0"})
        << "run ended: 3 of 4 lines measured; line 2 start error (Simulated failure of start 2)"
        << 3;
    QTest::newRow("step beyond the minutes ahead")
        << QStringList({"--fail-start", "2"}) << "NOTIFY_AHEAD_MIN 5" << 10
        << QStringList({"waiting 1 gas", failed, "waiting 4 gas", "finished 0"})
        << "run ended: 3 of 4 lines measured; line 2 start error (Simulated failure of start 2)"
        << 3;
    QTest::newRow("holder error")
        << QStringList({"--fail-holder", "2"}) << QString() << 0
        << QStringList({"step-due 4 gas", "waiting 1 gas",
                        "line-failed 2 holder error Sample holder jammed on the way to 2",
                        "waiting 4 gas", "finished 0"})
        << "run ended: 3 of 4 lines measured; line 2 holder error (Sample holder jammed on the way "
           "to 2)"
        << 3;
    // Command 35 is the start of line 2.
    const QString gone = "Line 2: the measurement program went away; the run stops.";
    QTest::newRow("fault") << QStringList({"--drop", "Kivrel:35"}) << QString() << 0
                           << QStringList({"step-due 4 gas", "waiting 1 gas", "fault 2 " + gone})
                           << "run ended by a fault: 1 of 4 lines measured; line 2 program gone "
                              "(the measurement program went away); 2 lines not begun; "
            + gone << 1;
}

// Each event of the run reaches the command in order, the same on its
// standard input and in its environment.
void TstWatch::noticesOfARun()
{
    QFETCH(QStringList, simFaults);
    QFETCH(QString, extraConfig);
    QFETCH(int, behindMinutes);
    QFETCH(QStringList, events);
    QFETCH(QString, lastText);
    QFETCH(int, measured);

    QVERIFY(m_procs.startSim(m_dir.filePath("transcript"),
                             QStringList({"--time-scale", timeScale}) + simFaults));
    QVERIFY(makeBody(QStringLiteral("NOTIFY_COMMAND \"%1\" \"%2\"\n%3")
                         .arg(script("record.sh", recorder), recordPath(), extraConfig)));
    m_watch->notifier()->setClock(
        [behindMinutes] { return QDateTime::currentDateTime().addSecs(-60 * behindMinutes); });
    QSignalSpy done(m_watch->noticeRunner(), &NoticeRunner::done);
    QVERIFY(runDemo());
    WAIT_VERIFY_WITH_TIMEOUT(
        !done.isEmpty()
            && QStringList({"finished", "fault"}).contains(done.last().at(0).toString()),
        patience);

    QStringList envs;
    const QList<QJsonObject> got = notices(&envs);
    QStringList said;
    for (const QJsonObject &o : got)
        said << QStringLiteral("%1 %2 %3 %4")
                    .arg(o.value("event").toString())
                    .arg(o.value("line").toInt())
                    .arg(o.value("change").toString(o.value("outcome").toString()),
                         o.value("reason").toString())
                    .simplified();
    QCOMPARE(said, events);
    QCOMPARE(envs.size(), got.size());
    for (int i = 0; i < got.size(); i++) {
        const QJsonObject &o = got.at(i);
        const QString line = o.contains("line") ? QString::number(o.value("line").toInt()) : "";
        QCOMPARE(envs.at(i),
                 o.value("event").toString() + '\t' + line + '\t'
                     + o.value("text").toString().replace('\n', ' '));
        QVERIFY(QDateTime::fromString(o.value("time").toString(), Qt::ISODate).isValid());
    }
    const QJsonObject counts = got.last().value("counts").toObject();
    QCOMPARE(counts.value("measured").toInt(), measured);
    // Every checked line is counted once.
    int lines = 0;
    for (const QJsonValue &n : counts)
        lines += n.toInt();
    QCOMPARE(lines, 4);
    QCOMPARE(got.last().value("text").toString(), lastText);
}

// A command that hangs is killed at the bound; the run meanwhile goes on to
// its end, and the notices wait their turn.
void TstWatch::hangingCommandDoesNotHoldTheRun()
{
    QVERIFY(m_procs.startSim(m_dir.filePath("transcript"), {"--time-scale", timeScale}));
    const QString hang
        = script("hang.sh", "#!/bin/sh\nprintf 'start\\n' >> \"$1\"\nexec sleep 60\n");
    QVERIFY(makeBody(QStringLiteral("NOTIFY_COMMAND %1 %2").arg(hang, recordPath())));
    NoticeRunner *runner = m_watch->noticeRunner();
    QCOMPARE(runner->killAfter(), NoticeRunner::defaultKillAfterMs);
    // Far beyond the run's length, far below the default.
    constexpr int bound = 4000;
    runner->setKillAfter(bound);
    QSignalSpy done(runner, &NoticeRunner::done);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runDemo());
    QVERIFY(runner->isRunning());
    QVERIFY(done.isEmpty());
    QVERIFY(runner->queued() > 0);

    WAIT_COMPARE_WITH_TIMEOUT(done.size(), 1, patience);
    const qint64 elapsed = clock.elapsed();
    // Killed at the bound set, not at the default; the next one has begun.
    QVERIFY2(elapsed >= bound && elapsed < NoticeRunner::defaultKillAfterMs,
             qPrintable(QString::number(elapsed)));
    QCOMPARE(done.at(0).at(1).toBool(), false);
    WAIT_COMPARE(Harness::readFile(recordPath()), QByteArray("start\nstart\n"));
    const QStringList killed = Harness::logLines(m_body).filter("did not end within 4 s");
    QCOMPARE(killed.size(), 1);
}

// A command that is not there is said once, however many notices fail.
void TstWatch::missingCommandSaidOnce()
{
    QVERIFY(m_procs.startSim(m_dir.filePath("transcript"), {"--time-scale", timeScale}));
    QVERIFY(makeBody(QStringLiteral("NOTIFY_COMMAND %1/none/notify").arg(m_dir.path())));
    QSignalSpy done(m_watch->noticeRunner(), &NoticeRunner::done);
    QVERIFY(runDemo());
    WAIT_VERIFY_WITH_TIMEOUT(!done.isEmpty() && done.last().at(0).toString() == "finished",
                             patience);
    QVERIFY(done.size() > 1);
    const QStringList said = Harness::logLines(m_body).filter("could not be started");
    QCOMPARE(said.size(), 1);
    QVERIFY(said.first().startsWith(
        QStringLiteral("The notice command %1/none/notify could not").arg(m_dir.path())));
}

// The message server gone for longer than the bound is said once; gone and
// back within it is not.
void TstWatch::serverLostSaid()
{
    QVERIFY(m_procs.startSim(m_dir.filePath("transcript"), {"--time-scale", timeScale}));
    QVERIFY(makeBody(QStringLiteral("NOTIFY_COMMAND \"%1\" \"%2\"")
                         .arg(script("record.sh", recorder), recordPath())));
    constexpr int bound = 3000;
    m_watch->notifier()->setServerLostAfter(bound);
    QSignalSpy done(m_watch->noticeRunner(), &NoticeRunner::done);
    Varlo *client = m_body->client();
    QProcess &server = m_procs.server();

    server.kill();
    WAIT_COMPARE_WITH_TIMEOUT(server.state(), QProcess::NotRunning, patience);
    WAIT_VERIFY(!client->isConnected());
    QVERIFY(m_procs.restartServer());
    QVERIFY(Harness::waitUntil(
        [client] {
            Harness::hurryRetry(client);
            return client->isConnected();
        },
        patience));
    // The beamline back as well: the wait begun at the first loss, were it
    // still on, would end well before the next.
    QVERIFY(m_procs.startSim(m_dir.filePath("transcript2"), {"--time-scale", timeScale}));
    WAIT_VERIFY_WITH_TIMEOUT(m_body->engine()->flags()->targetReady(), patience);

    server.kill();
    QElapsedTimer clock;
    clock.start();
    WAIT_COMPARE_WITH_TIMEOUT(done.size(), 1, patience);
    QVERIFY2(clock.elapsed() >= bound, qPrintable(QString::number(clock.elapsed())));
    QStringList envs;
    const QList<QJsonObject> got = notices(&envs);
    QCOMPARE(envs,
             QStringList("server-lost\t\tThe connection to the message server was lost and is "
                         "not back after 3 s."));
    QVERIFY(!got.first().contains("line"));
}

// A directory in the place of the day's file: the window says so once, in
// red, however many lines follow, and shows every line all the same.
void TstWatch::unwritableLogFileSaidOnce()
{
    QVERIFY(m_procs.startSim(m_dir.filePath("transcript"), {"--time-scale", timeScale}));
    const QString path = m_dir.filePath("odd/orvidian.log");
    QVERIFY(QDir().mkpath(LogFile::dayPath(path, QDate::currentDate())));
    QVERIFY(makeBody("LOG_FILE " + path));
    for (int i = 0; i < 3; i++)
        emit m_body->log(QStringLiteral("line %1").arg(i), Qt::red);

    const QStringList shown = shownWithLevels();
    const QStringList said = shown.filter("cannot be written");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith("ERROR The log file "
                                     + LogFile::dayPath(path, QDate::currentDate())
                                     + " cannot be written: it is a directory"),
             qPrintable(said.first()));
    QCOMPARE(shown.filter(QRegularExpression("^ERROR line \\d$")).size(), 3);
}

QTEST_MAIN(TstWatch)
#include "tst_watch.moc"
