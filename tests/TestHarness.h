#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QColor>
#include <QFileSystemWatcher>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class Body;
class Exec;
class QPushButton;
class QSignalSpy;
class QTcpServer;
class QTcpSocket;
class QTimer;
class SUMChanger;
class SUTarget;
class Varlo;
class QWidget;

// What the tests share: waiting on events, a fake message server, the helper
// programs as processes, a home of the test's own and small file helpers.
namespace Harness {

// Bound of a wait that should end at once; only a failing test waits it out.
constexpr int patience = 10000;

// Runs the event loop until done() holds or timeoutMs have passed. done() is
// checked again after every batch of events, so the wait ends with the event
// that made it true, not on a poll interval.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = patience);

// The developer's diagnostics (off unless asked for) shown, in this process
// and in the helper programs it starts, for tests that read them; the
// engine's trace of every tick stays off.
void showDiagnostics();

// The first argument of each signal a spy caught, as text.
QStringList firstArgs(const QSignalSpy &spy);

} // namespace Harness

// QVERIFY and QCOMPARE of something the event loop makes true: checked as
// soon as it holds, or once the bound has passed.
#define WAIT_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    QVERIFY2(Harness::waitUntil([&] { return bool(expr); }, timeout), "never true: " #expr)
#define WAIT_VERIFY(expr) WAIT_VERIFY_WITH_TIMEOUT(expr, Harness::patience)
#define WAIT_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                       \
    do {                                                                                           \
        Harness::waitUntil([&] { return (actual) == (expected); }, timeout);                       \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
#define WAIT_COMPARE(actual, expected)                                                             \
    WAIT_COMPARE_WITH_TIMEOUT(actual, expected, Harness::patience)

// A message server inside the test, on 127.0.0.1 and a free port. It takes
// one client at a time, keeps every line the client writes and says what the
// test tells it, the server's half of the login included.
class FakeServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeServer(QObject *parent = nullptr);
    ~FakeServer() override;

    // On a free port, or on port when it is not 0.
    bool listen(quint16 port = 0);
    void close();
    quint16 port() const;
    bool hasPendingConnections() const;

    // Takes the next connection, waiting for it; the peer before it goes.
    bool accept();
    // The server's half of a login of client, which connects by itself or
    // was told to: the challenge, a reply that begins with the client's name,
    // the acceptance; true once the client is connected. The reply is kept in
    // *reply, with its line end.
    bool logIn(Varlo *client, const QByteArray &challenge = "0", QByteArray *reply = nullptr);
    // Drops the peer and every connection still waiting, and forgets the lines.
    void reset();

    QTcpSocket *peer() const { return m_peer; }
    void dropPeer();
    void write(const QByteArray &bytes);
    void say(const QByteArray &line) { write(line + '\n'); }
    // The next line the peer wrote, with its end, as readLine() gives it;
    // "<nothing>" when none came.
    QByteArray nextLine();
    // What the peer wrote that no nextLine() took, the unended rest included.
    QByteArray takeUnread();
    // Says the lines and then a command the client answers by itself: once
    // its answer is back, the client has dispatched every line before it.
    // Gives what the client wrote meanwhile; *answered says whether the
    // answer came.
    QStringList feed(const QStringList &lines = {}, bool *answered = nullptr);

signals:
    // A line the peer wrote, without its end.
    void lineReceived(const QByteArray &line);

private:
    void readPeer();

    QTcpServer *m_server = nullptr;
    QTcpSocket *m_peer = nullptr;
    QByteArray m_partial;
    QByteArrayList m_unread;
};

// A helper program must not outlive a test run that crashed or was killed;
// with maxFiles above 0 it may hold that many descriptors at most (on Linux).
void endWithTest(QProcess &process, int maxFiles = 0);

// The development message server (on a free port) and the simulated
// beamline as child processes of a test, each started with its ready line
// awaited; both are killed when the fixture goes, and with the test even
// when it crashes. Writes to a simulator's transcript wake every wait.
class BeamlineProcesses
{
public:
    ~BeamlineProcesses() { stop(); }

    // The server with its output and diagnostics on one channel; the demo
    // keys unless keys names another directory.
    bool startServer(const QStringList &extra = {}, const QString &keys = keyDir(),
                     int maxFiles = 0);
    // The server again, on the port it had, once it has ended.
    bool restartServer();
    // The simulator on the running server; extra: its fault options.
    bool startSim(const QString &transcriptPath, const QStringList &extra = {});
    // The same on a server of the test's own.
    bool startSimOn(quint16 port, const QString &transcriptPath, const QStringList &extra = {});
    void stop();
    // All the simulator has printed so far.
    QString simOutput();

    quint16 port() const { return m_port; }
    QProcess &server() { return m_server; }
    QProcess &sim() { return m_sim; }

    static QString keyDir();
    // The commands the simulator received, one "node sender command" each.
    static QStringList transcript(const QString &path);

private:
    bool awaitListening();

    QProcess m_server;
    QProcess m_sim;
    QStringList m_serverArgs;
    QString m_simOutput;
    QFileSystemWatcher m_transcripts;
    quint16 m_port = 0;
};

// The program itself as the tests run it: headless, without the engine's
// trace, at home and working in dir, its output on one channel.
void prepareProgram(QProcess &program, const QString &dir);

// A home and working directory of the test's own, for as long as it lives.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QString m_oldCwd;
};

namespace Harness {

// The client as the tests set it up: named Pomrix with the demo key, on the
// local host at port.
Varlo *newClient(quint16 port,
                 const QString &keyFile
                 = BeamlineProcesses::keyDir() + QStringLiteral("/Pomrix.key"));

// The proxies of the remote programs, as the main window makes them.
struct Proxies
{
    SUTarget *target = nullptr;
    SUMChanger *optics = nullptr;
    SUMChanger *gas = nullptr;
};
Proxies newProxies(Varlo *client);
// Connects the client to its server and waits until its login is accepted.
bool logIn(Varlo *client);
// Brings the client's pending retry forward: the try still comes from its
// own timer, only sooner. False when no retry is pending.
bool hurryRetry(Varlo *client);
// Brings the end of the client's wait for its login to be accepted forward,
// in the same way. False when it is not waiting.
bool hurryLoginTimeout(Varlo *client);

bool writeFile(const QString &path, const QByteArray &content);
// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// What may stand where the program reads a file, by kind: "FIFO", "zero
// device" (one of the test's own where it may make one, so that a write
// refused by mistake cannot replace the system's /dev/zero), "directory",
// "60 MB line" (a text that runs on for 60 MB without a line end, sparse) and
// "missing".
QStringList oddFileKinds();
// Puts one of them at path, whatever was there; false when it cannot be made.
bool placeOddFile(const QString &path, const QString &kind);
// Why a reader refuses one; longLine for the 60 MB line, which each reader
// bounds its own way.
QString oddFileRefusal(const QString &kind, const QString &longLine);
// A configuration that includes the shipped definitions and sends the
// client to port with the demo key, then the lines of more.
bool writeClientConfig(const QString &path, quint16 port, const QString &more);
// The demo schedule and its block file into dir/examples, where the
// schedule looks for the block file when dir is the working directory.
bool copyDemoSchedule(const QString &dir);
// For whole runs of the demo schedule in the main window: the shipped
// measurement definitions loaded, the demo schedule copied into dir, the
// engine's trace of every tick off.
bool prepareDemoRuns(const QString &dir);
// The colour a user sees behind w: the commonest colour of its pixels as
// grabbed, inside its frame. ownArea leaves out what its child widgets
// cover (a line's own area around its fields) and reads w as its window
// shows it.
QColor shownBackground(QWidget *w, bool ownArea = false);
// Whether button looks, pixel for pixel, as a button of its text and size
// given the style sheet sheet does (none: a plain button).
bool looksLikeSheet(QPushButton *button, const QString &sheet);

// The log window's messages without their time stamps.
QStringList logLines(const Body *body);
// The colour of the log window's line that says msg; invalid when none does.
QColor logColour(const Body *body, const QString &msg);

// The engine's tick timer, made when the engine is set up.
QTimer *tickTimer(const Exec *engine);
// Lets the engine tick every ms instead of every 10 ms: each tick is still
// one step of the run, only the time between steps is shorter.
bool quickTicks(const Exec *engine, int ms = 1);

} // namespace Harness
