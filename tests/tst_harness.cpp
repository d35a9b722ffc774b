#include "TestHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const char failedWaitVariable[] = "ORVIDIAN_TEST_FAILED_WAIT";

// Wakes the main thread's event loop once, unless told first that the wait
// it guards has ended: a wait that nothing else wakes then ends too, and the
// test can say it outlived its bound instead of hanging.
class Watchdog
{
public:
    explicit Watchdog(int ms)
        : m_thread([this, ms] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_ended; }))
                return;
            m_fired = true;
            QMetaObject::invokeMethod(
                qApp, [] {}, Qt::QueuedConnection);
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_ended = false;
    std::atomic<bool> m_fired {false};
    std::thread m_thread;
};

} // namespace

// The shared waits: one whose condition never comes fails at its bound,
// neither before it nor never.
class TstHarness : public QObject
{
    Q_OBJECT

private slots:
    void failingWaitEndsAtItsBound_data();
    void failingWaitEndsAtItsBound();
    void failingWaitSaysWhat();
    void failedWait();
};

void TstHarness::failingWaitEndsAtItsBound_data()
{
    QTest::addColumn<int>("bound"); // ms

    // A timer that may fire a little early, as a coarse one does, would
    // leave some of these waiting for ever; bounds of odd sizes fall on
    // different points of its rounding.
    for (int bound : {30, 110, 230, 490, 770, 1030})
        QTest::newRow(qPrintable(QStringLiteral("%1 ms").arg(bound))) << bound;
}

void TstHarness::failingWaitEndsAtItsBound()
{
    QFETCH(int, bound);
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    bool hung = false;
    {
        Watchdog watchdog(bound + 10000);
        ended = Harness::waitUntil([] { return false; }, bound);
        hung = watchdog.fired();
    }
    QVERIFY2(!hung, "the wait outlived its bound; only the watchdog ended it");
    QVERIFY(!ended);
    QVERIFY2(clock.elapsed() >= bound, qPrintable(QString::number(clock.elapsed())));
}

// A failing WAIT_VERIFY fails its test with the condition that never came:
// this executable's own failedWait, run apart.
void TstHarness::failingWaitSaysWhat()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(failedWaitVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    endWithTest(child);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("failedWait")});
    QVERIFY2(child.waitForFinished(30000), "the failing wait never ended");
    const QString out = QString::fromLocal8Bit(child.readAll());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 1, qPrintable(out));
    QVERIFY2(out.contains("FAIL!  : TstHarness::failedWait()"), qPrintable(out));
    QVERIFY2(out.contains("never true: never"), qPrintable(out));
}

void TstHarness::failedWait()
{
    if (!qEnvironmentVariableIsSet(failedWaitVariable))
        QSKIP("Run apart by failingWaitSaysWhat, where it must fail.");
    const bool never = false;
    WAIT_VERIFY_WITH_TIMEOUT(never, 300);
}

QTEST_MAIN(TstHarness)

#include "tst_harness.moc"
