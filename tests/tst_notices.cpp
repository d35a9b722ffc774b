/*
 * Runs NoticeRunner against a small shell script whose behaviour is picked by the event's name,
 * and against the shipped example script. Posted notices wait in the runner's queue while the
 * command handles one of them, and the signals failed, done and dropped tell what became of each.
 * The spies are attached before the first post, so that no signal is missed. A name the script has
 * no case for ends with status 0, which makes "ok" a success.
 */
#include "app/NoticeRunner.h"
#include "TestHarness.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fails, hangs or succeeds as the event's name says.
const char behaving[] = "#!/bin/sh\n"
                        "cat > /dev/null\n"
                        "case \"$ORVIDIAN_EVENT\" in\n"
                        "exit) exit 3 ;;\n"
                        "crash) kill -SEGV $$ ;;\n"
                        "hang) exec sleep 60 ;;\n"
                        "esac\n";

} // namespace

// The runner of notice commands apart from any run: its queue and how the
// command's failures are said.
class TstNotices : public QObject
{
    Q_OBJECT

private:
    TempHome m_dir;

    QString script() const;

private slots:
    void failuresSaidOncePerKind_data();
    void failuresSaidOncePerKind();
    void queueDropsTheOldest();
    void fileExampleKeepsEachEvent();
};

QString TstNotices::script() const
{
    // Written at the first call and shared by the later ones. The runner starts it as a program,
    // so it needs the execute permission. Its hang case uses exec, so that the sleep takes the
    // shell's place and killing the command leaves no child behind.
    const QString path = m_dir.filePath("behave.sh");
    if (!QFile::exists(path)) {
        Harness::writeFile(path, behaving);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

void TstNotices::failuresSaidOncePerKind_data()
{
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("said"); // what each failure said has, in order

    // A kind of failure is said once and then kept quiet until a notice succeeds, even if other
    // kinds come between: the second crash and hang add nothing here. In the next row "ok" clears
    // that memory, so of three exits the first and second are said.
    QTest::newRow("each kind once")
        << false << QStringList({"exit", "exit", "crash", "hang", "crash", "hang"})
        << QStringList({"ended with status 3 (notice \"exit\")", "crashed (notice \"crash\")",
                        "did not end within 0.3 s and was killed (notice \"hang\")"});
    QTest::newRow("again after a success")
        << false << QStringList({"exit", "ok", "exit", "exit"})
        << QStringList({"ended with status 3", "ended with status 3"});
    QTest::newRow("missing command")
        << true << QStringList({"a", "b", "c"}) << QStringList({"could not be started"});
}

void TstNotices::failuresSaidOncePerKind()
{
    QFETCH(bool, missing);
    QFETCH(QStringList, events);
    QFETCH(QStringList, said);

    NoticeRunner runner({missing ? m_dir.filePath("none/notify") : script()});
    // In milliseconds, and said as "0.3 s" in the failure. It also keeps each hang from lasting
    // the script's 60 s.
    runner.setKillAfter(300);
    QSignalSpy failed(&runner, &NoticeRunner::failed);
    QSignalSpy done(&runner, &NoticeRunner::done);
    for (const QString &event : events)
        runner.post(event, 0, event);
    // done comes for failed notices as well, even when the command can't be started, so waiting
    // for one per event ensures that no failure is still to come when they are counted.
    WAIT_COMPARE(done.size(), events.size());
    QCOMPARE(failed.size(), said.size());
    for (int i = 0; i < said.size(); i++)
        QVERIFY2(failed.at(i).at(0).toString().contains(said.at(i)),
                 qPrintable(failed.at(i).at(0).toString()));
}

// Beyond the bound the oldest waiting notice goes, and says so.
void TstNotices::queueDropsTheOldest()
{
    NoticeRunner runner({script()});
    QSignalSpy dropped(&runner, &NoticeRunner::dropped);
    runner.post("hang", 0, "holds the command");
    // The running "hang" is not counted in queued(), so the queue has room for queueBound of
    // these. Two more are posted, and e0 and e1, the longest waiting, have to go in that order.
    for (int i = 0; i < NoticeRunner::queueBound + 2; i++)
        runner.post(QStringLiteral("e%1").arg(i), 0, QStringLiteral("text %1").arg(i));
    QVERIFY(runner.isRunning());
    QCOMPARE(runner.queued(), NoticeRunner::queueBound);
    QCOMPARE(Harness::firstArgs(dropped),
             QStringList({"Too many notices wait: the notice \"e0\" (text 0) is dropped.",
                          "Too many notices wait: the notice \"e1\" (text 1) is dropped."}));
}

// The shipped example appends each notice's JSON as one line, to the file
// its argument names.
void TstNotices::fileExampleKeepsEachEvent()
{
    const QString events = m_dir.filePath("events.jsonl");
    NoticeRunner runner({QStringLiteral(ORVIDIAN_SOURCE_DIR) + "/examples/notify-file.sh", events});
    QSignalSpy done(&runner, &NoticeRunner::done);
    runner.post("line-failed", 2, "Line 2: start error (No beam)", {{"reason", "No beam"}});
    runner.post("finished", 0, "run ended: 3 of 4 lines measured\nand more");
    WAIT_COMPARE(done.size(), 2);
    QCOMPARE(done.at(1).at(1).toBool(), true);

    const QList<QByteArray> lines = Harness::readFile(events).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(2), QByteArray());
    const QJsonObject failed = QJsonDocument::fromJson(lines.at(0)).object();
    QCOMPARE(failed.value("event").toString(), QString("line-failed"));
    QCOMPARE(failed.value("line").toInt(), 2);
    QCOMPARE(failed.value("reason").toString(), QString("No beam"));
    const QJsonObject finished = QJsonDocument::fromJson(lines.at(1)).object();
    QCOMPARE(finished.value("text").toString(),
             QString("run ended: 3 of 4 lines measured\nand more"));
    QVERIFY(!finished.contains("line"));
}

QTEST_MAIN(TstNotices)
#include "tst_notices.moc"
