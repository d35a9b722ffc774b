/*
 * Talks raw HTTP to the status server over loopback sockets while the main window it reports on
 * lives in the same process. A test builds the window and the service with serve(), or with
 * startBeamline() when it needs the server and simulator processes behind the window, then sends
 * requests through exchange() or get() and compares the parsed Reply with the window, the engine
 * or a fixed status. Sockets move on only while events are processed, so the tests wait by polling
 * a condition with a time limit instead of blocking. The config is global: makeBody() refills it,
 * and cleanup() takes down sockets, window, processes and autosaved files after each test.
 */
#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/Exec.h"
#include "exec/RunHistory.h"
#include "lines/ScheduleEdit.h"
#include "net/GuardedTcpServer.h"
#include "ui/Body.h"
#include "ui/LogArea.h"
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "ui/StatusServer.h"
#include "ui/StatusService.h"
#include "TestHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
// Searched for as it stands in bodies, log lines and diagnostics, so it has to be a text that
// nothing else there contains.
const QByteArray token = "s3cret-Token-42";
// Limit for each of the two waits in exchange(): first for the connection, then for the answer.
constexpr int patience = 20000;

// One answer of the server, as a client reads it.
struct Reply
{
    // Stays 0 when no complete head arrived, so a failed connection or a timeout can't pass for an
    // expected status.
    int status = 0;
    QByteArray head;
    QByteArray body;
    // Whether the connection was already gone when the answer was last looked at; keptAlive()
    // depends on it.
    bool closed = false;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Whether bytes hold a whole answer; it goes into *reply when they do.
bool parseReply(const QByteArray &bytes, Reply *reply)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Head and status are set even if the body is still short and false is returned. The next call
    // with more bytes sets them again.
    reply->head = bytes.left(end);
    // "HTTP/1.1 " takes nine characters, so the three digits of the code begin at index 9.
    reply->status = bytes.mid(9, 3).toInt();
    // Without a Content-Length header the answer counts as whole at the end of its head, with an
    // empty body.
    qint64 length = 0;
    for (const QByteArray &line : reply->head.split('\n')) {
        // Header names are compared in lower case, since their case is free. The name with its
        // colon is 15 characters, and trimmed() drops the carriage return that splitting at the
        // newline leaves behind.
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line after the head: with a head of 100 bytes and a length of 20, the
    // answer is whole at 124 bytes.
    if (bytes.size() - end - 4 < length)
        return false;
    reply->body = bytes.mid(end + 4, length);
    return true;
}

// Every message the program's categories print, to look for the token in.
QStringList diagnostics;
// While installed it replaces the usual printing, so messages are collected instead of shown.
// wholeRun() installs it and empties the list first; cleanup() leaves the list alone.
void keepDiagnostic(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    diagnostics << msg;
}

} // namespace

// The status server over loopback against the main window: who may ask,
// what a client may send and keep open, each document during a whole run
// against the development server and the simulated beamline, the page in
// a headless browser and the configuration that turns it on.
class TstStatusServer : public QObject
{
    Q_OBJECT

private:
    // One directory for all tests of the class, holding schedule, configuration, autosave files
    // and browser profile. What must not carry over is removed by cleanup().
    TempHome m_home;
    BeamlineProcesses m_procs;
    // Owned here: made by makeBody() and deleted by cleanup().
    Body *m_body = nullptr;
    // Not deleted here; cleanup() just clears the pointer once the window is gone.
    StatusService *m_service = nullptr;
    // Holding the sockets by pointer keeps those returned by open() valid when the vector grows.
    // They live until cleanup().
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;

    QString autosavePath() const { return m_home.filePath("autosave/schedule.csv"); }
    void makeBody(quint16 port, const QString &extraConfig = QString());
    void serve(const QByteArray &withToken = token);
    QTcpSocket *open();
    Reply exchange(const QByteArray &raw, QTcpSocket *socket = nullptr);
    Reply get(const QByteArray &path);
    bool sees(const QByteArray &text) const;
    // The server, the simulator and the window logged in to the whole beamline.
    void startBeamline(const QString &extraConfig = QString());

private slots:
    void initTestCase();
    void cleanup();

    void access_data();
    void access();
    void bounds_data();
    void bounds();
    void keptAlive();
    void connectionsBounded();
    void idleClosed();
    void editedLineShown();
    void history_data();
    void history();
    void wholeRun();
    void stoppedRun_data();
    void stoppedRun();
    void pageInBrowser_data();
    void pageInBrowser();
    void configuration_data();
    void configuration();
};

void TstStatusServer::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Turns off one debug category. wholeRun() sets rules of its own and puts this one back.
    QLoggingCategory::setFilterRules(QStringLiteral("orvidian.exec.busy.debug=false"));
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    // Has to run while the config holds measdefs.cfg, because makeBody() later clears it and reads
    // another file.
    loadMeasDefs();
    QVERIFY(Harness::copyDemoSchedule(m_home.path()));
}

void TstStatusServer::cleanup()
{
    // The clients go first, then the window, then the processes. With the window deleted before
    // the processes stop, it can't take their end for a fault.
    m_sockets.clear();
    delete m_body;
    m_body = nullptr;
    m_service = nullptr;
    m_procs.stop();
    // The next window uses the same paths, so files left here would still be there for it.
    QFile::remove(autosavePath());
    QFile::remove(autosavePath() + ".run");
    QFile::remove(m_home.filePath("autosave/history.csv"));
}

// Port 0 stands for a window without a beamline: it writes CONNECT_TO_VARLO 0. Further keys come
// in through extraConfig.
void TstStatusServer::makeBody(quint16 port, const QString &extraConfig)
{
    const QString path = m_home.filePath("status.cfg");
    // The last three texts are put in by one call of arg(), so a percent sign inside a path or
    // extraConfig is not taken for another placeholder.
    QVERIFY(Harness::writeClientConfig(
        path, port,
        QStringLiteral("CONNECT_TO_VARLO %1\nCSV_FILE_LOCATION %2\nAUTOSAVE_FILE %3\n%4")
            .arg(port ? 1 : 0)
            .arg(m_home.path(), autosavePath(), extraConfig)));
    // Drops the keys of the test before, and the file is read before the window is built, so the
    // new window never runs on old settings.
    config.clear();
    QVERIFY(config.readFile(path));
    m_body = new Body;
    m_body->ClearOnLoad->setChecked(true);
    QVERIFY(m_body->loadScheduleFile(m_home.filePath("examples/demo.csv")));
}

void TstStatusServer::serve(const QByteArray &withToken)
{
    // A window that the test has already made, as startBeamline() does, is kept.
    if (!m_body)
        makeBody(0);
    QString why;
    // Port 0 lets the system choose a free port; open() reads the real one back from the server.
    // On failure the result is null and the reason is in why.
    m_service = StatusService::serve(m_body, QHostAddress::LocalHost, 0, withToken, &why);
    QVERIFY2(m_service, qPrintable(why));
    QVERIFY(m_service->server()->port() != 0);
}

QTcpSocket *TstStatusServer::open()
{
    m_sockets.push_back(std::make_unique<QTcpSocket>());
    QTcpSocket *socket = m_sockets.back().get();
    // Returns while the connection is still being made. exchange() waits for it, and other callers
    // have to wait themselves.
    socket->connectToHost(QHostAddress::LocalHost, m_service->server()->port());
    return socket;
}

// Sends raw on a connection of its own (or on socket) and reads one answer.
Reply TstStatusServer::exchange(const QByteArray &raw, QTcpSocket *socket)
{
    if (!socket)
        socket = open();
    Reply reply;
    QByteArray received;
    // The wait is needed for a socket passed in as well, since it may come straight from open().
    const bool connected = Harness::waitUntil(
        [socket] { return socket->state() == QAbstractSocket::ConnectedState; }, patience);
    if (!connected)
        return reply;
    socket->write(raw);
    Harness::waitUntil(
        [&] {
            // Bytes are collected over the rounds, and the state is read after them, so an answer
            // followed at once by a close is still parsed. Anything behind the first answer is
            // lost with received: a socket used again must have no other answer outstanding.
            received += socket->readAll();
            reply.closed = socket->state() != QAbstractSocket::ConnectedState;
            return parseReply(received, &reply) || reply.closed;
        },
        patience);
    return reply;
}

Reply TstStatusServer::get(const QByteArray &path)
{
    // Opens a new connection per call and leaves it open until cleanup() or until the server
    // closes it. Long polling loops thus rely on the server making room when its bound is reached.
    return exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token
                    + "\r\n\r\n");
}

// Whether the log or any diagnostic holds text.
bool TstStatusServer::sees(const QByteArray &text) const
{
    const QString t = QString::fromUtf8(text);
    for (const QString &line : Harness::logLines(m_body) + diagnostics) {
        if (line.contains(t))
            return true;
    }
    return false;
}

void TstStatusServer::access_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    const QByteArray host = "Host: 127.0.0.1\r\n";
    const QByteArray bearer = "Authorization: Bearer " + token + "\r\n";
    QTest::newRow("no token") << "GET /api/status HTTP/1.1\r\n" + host + "\r\n" << 401;
    QTest::newRow("wrong bearer token")
        << "GET /api/status HTTP/1.1\r\n" + host + "Authorization: Bearer s3cret-Token-43\r\n\r\n"
        << 401;
    // The token itself is right, but it is accepted as a bearer token and not under the Basic
    // scheme.
    QTest::newRow("token as a basic password")
        << "GET /api/status HTTP/1.1\r\n" + host + "Authorization: Basic " + token + "\r\n\r\n"
        << 401;
    QTest::newRow("wrong query token") << "GET /?token=s3cret HTTP/1.1\r\n" + host + "\r\n" << 401;
    QTest::newRow("token of the page without it") << "GET /api/schedule HTTP/1.1\r\n" + host
            + "\r\n" << 401;
    QTest::newRow("bearer token") << "GET /api/status HTTP/1.1\r\n" + host + bearer + "\r\n" << 200;
    // The page can take its token from the address, as a browser opening a link sends no
    // Authorization header.
    QTest::newRow("query token") << "GET /?token=" + token + " HTTP/1.1\r\n" + host + "\r\n" << 200;
    QTest::newRow("POST") << "POST /api/status HTTP/1.1\r\n" + host + bearer
            + "Content-Length: 2\r\n\r\n{}"
                          << 405;
    QTest::newRow("DELETE") << "DELETE /api/schedule HTTP/1.1\r\n" + host + bearer + "\r\n" << 405;
    // Expects 401 and not 405: the token is checked before the method, so a caller without one
    // doesn't learn what is allowed.
    QTest::newRow("POST without token") << "POST /api/status HTTP/1.1\r\n" + host + "\r\n" << 401;
    QTest::newRow("unknown path") << "GET /api/secrets HTTP/1.1\r\n" + host + bearer + "\r\n"
                                  << 404;
}

void TstStatusServer::access()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    serve();
    const Reply reply = exchange(request);
    QCOMPARE(reply.status, status);
    // Holds for served and refused requests alike, including those that carried the token in the
    // address.
    QVERIFY(!reply.body.contains(token));
    QVERIFY(!sees(token));
}

void TstStatusServer::bounds_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    const QByteArray start = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    QTest::newRow("huge header") << start + "X-Filler: " + QByteArray(64 * 1024, 'x') + "\r\n\r\n"
                                 << 431;
    // 17 bytes times 2000 is 34000, and no blank line ends the head. The answer must come while
    // the head is still unfinished.
    QTest::newRow("many headers") << start + QByteArray("X-A: 1234567890\r\n").repeated(2000)
                                  << 431;
    // Announces 100 MiB but sends 64 KiB, so the refusal can't wait for the whole body. None of
    // these rows carries a token, and they still expect 413 or 431 instead of 401: the bounds come
    // first.
    QTest::newRow("huge body") << "POST /api/status HTTP/1.1\r\nContent-Length: 104857600\r\n\r\n"
            + QByteArray(64 * 1024, 'x')
                               << 413;
    QTest::newRow("chunked body") << QByteArray(
        "POST /api/status HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n")
                                  << 413;
}

void TstStatusServer::bounds()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    serve();
    // Opened here and not inside exchange(), so that its state can be watched after the answer.
    QTcpSocket *socket = open();
    const Reply refused = exchange(request, socket);
    QCOMPARE(refused.status, status);
    // A refused connection is also closed by the server. The close may arrive after the answer,
    // hence the wait.
    WAIT_VERIFY(socket->state() == QAbstractSocket::UnconnectedState);
    // The server goes on serving.
    QCOMPARE(get("/api/status").status, 200);
}

// A page polls for a week on one connection: the bounds hold per request,
// not for all that a connection ever sent.
void TstStatusServer::keptAlive()
{
    serve();
    QTcpSocket *socket = open();
    // One request is 67 bytes, so 300 make 20100. A count kept over the whole connection would
    // pass 8 KiB at the 123rd request.
    for (int i = 0; i < 300; i++) {
        const Reply reply = exchange(
            "GET /api/status HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n", socket);
        QCOMPARE(reply.status, 200);
        QVERIFY(!reply.closed);
    }
}

// Of more connections than the bound, the one quiet longest is closed for
// the newcomer, which is served.
void TstStatusServer::connectionsBounded()
{
    serve();
    GuardedTcpServer *tcp = m_service->server()->tcpServer();
    QList<QTcpSocket *> idle;
    // Exactly as many as the bound allows, so none has to go yet.
    for (int i = 0; i < 64; i++)
        idle << open();
    // All have to be accepted before one of them is used, or the order from quietest to latest
    // would not be settled.
    WAIT_COMPARE(tcp->connectionCount(), 64);
    // The first one has been used since: the second is the quietest.
    QCOMPARE(exchange("GET /api/status HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n\r\n",
                      idle.first())
                 .status,
             200);
    // This is the 65th connection. It has to be answered, not turned away.
    QCOMPARE(get("/api/schedule").status, 200);
    WAIT_VERIFY(idle.at(1)->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(idle.first()->state(), QAbstractSocket::ConnectedState);
    // One newcomer costs one connection: the third socket, next in line, stays open.
    QCOMPARE(idle.at(2)->state(), QAbstractSocket::ConnectedState);
    QVERIFY(tcp->connectionCount() <= 64);
}

void TstStatusServer::idleClosed()
{
    serve();
    // Set before the sockets are opened, so that it covers them from the start.
    m_service->server()->tcpServer()->setIdleTimeout(200);
    QTcpSocket *quiet = open();
    QTcpSocket *talking = open();
    // Makes sure that the unconnected state seen later means closed by the server and not a
    // connection that never came about.
    WAIT_VERIFY(talking->state() == QAbstractSocket::ConnectedState);
    // Goes over a third connection; the two sockets above send nothing. All three have to be gone
    // for the count to reach 0.
    QCOMPARE(get("/api/status").status, 200);
    WAIT_VERIFY(quiet->state() == QAbstractSocket::UnconnectedState);
    WAIT_VERIFY(talking->state() == QAbstractSocket::UnconnectedState);
    WAIT_COMPARE(m_service->server()->tcpServer()->connectionCount(), 0);
}

// Lines edited between runs reach the page that polls the schedule.
void TstStatusServer::editedLineShown()
{
    serve();
    // Asks the server anew at each call, so the wait below polls like the page does.
    const auto sampleOf = [this](int i) {
        const QJsonArray lines = get("/api/schedule").json().value("lines").toArray();
        return lines.at(i).toObject().value("sample").toString();
    };
    QCOMPARE(sampleOf(2), m_body->schedule().at(2)->SampleId->text());
    // Changes the field in the window directly, with no call to the service. The wait after it
    // allows for a delay until the document shows it.
    m_body->schedule().at(2)->SampleId->setText("edited");
    WAIT_COMPARE(sampleOf(2), "edited");
}

void TstStatusServer::history_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("count");

    QTest::newRow("last 3") << QByteArray("?last=3") << 3;
    // The file holds 1200 records, but an answer is capped at 1000.
    QTest::newRow("more than kept") << QByteArray("?last=100000") << 1000;
    QTest::newRow("none asked") << QByteArray() << 50;
    QTest::newRow("not a number") << QByteArray("?last=all") << 50;
    // A negative number is still a number: it gives an empty list, while a text like "all" falls
    // back to 50.
    QTest::newRow("negative") << QByteArray("?last=-5") << 0;
}

void TstStatusServer::history()
{
    QFETCH(QByteArray, query);
    QFETCH(int, count);
    serve();
    QByteArray file;
    RunHistory::Record r;
    // All records share one moment, so the line number, 1 to 1200, is what tells them apart.
    r.run = r.start = r.end = QDateTime(QDate(2026, 12, 1), QTime(1, 0));
    r.sampleId = "Cu";
    for (int i = 1; i <= 1200; i++) {
        r.line = i;
        file += RunHistory::recordText(r).toUtf8() + '\n';
    }
    // The file is written by hand, so its directory may not exist yet. It appears after the server
    // has started, and the answer has to show it as it is when asked.
    QVERIFY(QDir().mkpath(QFileInfo(m_body->history()->path()).absolutePath()));
    QVERIFY(Harness::writeFile(m_body->history()->path(), file));
    const Reply reply = get("/api/history" + query);
    QCOMPARE(reply.status, 200);
    const QJsonArray records = reply.json().value("records").toArray();
    QCOMPARE(records.size(), count);
    // The newest record comes last whatever the count: with ?last=3 the list ends at 1200, not at
    // 3.
    if (count > 0)
        QCOMPARE(records.last().toObject().value("line").toInt(), 1200);
}

// The demo schedule from start to end, the gas changer asking the operator:
// what the API says agrees with the engine and the window at each step, and
// the token shows nowhere.
void TstStatusServer::wholeRun()
{
    diagnostics.clear();
    // Debug messages are turned on so that the search for the token covers them too. The later
    // rule wins, which keeps the busy category off.
    QLoggingCategory::setFilterRules(
        QStringLiteral("orvidian.*.debug=true\norvidian.exec.busy.debug=false"));
    const QtMessageHandler before = qInstallMessageHandler(keepDiagnostic);
    // Runs on each way out, including the early return of a failed check, so later tests get their
    // handler and rules back.
    auto restore = qScopeGuard([before] {
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QStringLiteral("orvidian.exec.busy.debug=false"));
    });
    startBeamline("GAS_MODE_CHANGER_MANAGE_ALL 0\n");
    // A failed check inside a helper leaves only the helper, so the caller has to ask before it
    // goes on.
    if (QTest::currentTestFailed())
        return;
    const Exec *exec = m_body->engine();
    QCOMPARE(get("/api/status").json().value("state").toString(), "idle");
    QCOMPARE(get("/api/status").json().value("connections").toObject().value("gas"), "connected");

    m_body->Go->click();
    // Both sets are filled by sampling, so a short state or line can be missed. That is why two
    // seen lines are enough below, although the schedule has four.
    QSet<QString> states;
    QSet<int> linesSeen;
    Prompter *prompter = m_body->prompts();
    // The lambda is called on the spot, and the macro evaluates the whole expression again each
    // round: each round makes one request and may confirm one prompt.
    WAIT_VERIFY_WITH_TIMEOUT(
        [&] {
            const QJsonObject s = get("/api/status").json();
            const QString state = s.value("state").toString();
            states << state;
            if (state == "waiting" && !prompter->prompts().isEmpty()) {
                // Shown until the operator confirms it.
                const QJsonObject waiting = s.value("waiting").toObject();
                // Document and window are read at slightly different moments, so a mismatch means
                // another round and not a failure. The prompt stays unconfirmed until the API
                // names it, and if it never does, the wait runs out.
                if (waiting.value("step").toString()
                        != prompter->prompts().first()->PromptMsg->text()
                    || waiting.value("since").toString().isEmpty())
                    return false;
                prompter->prompts().first()->PromptOk->click();
            }
            const QJsonObject line = s.value("line").toObject();
            const RunPlanner::Progress &figures = m_body->runInfo()->figures();
            // A line counts when all figures agree in one sample. The run goes on while the
            // request is answered, so a sample taken across a change is passed over.
            if (state == "running" && exec->isRunning()
                && s.value("lineNo").toInt() == figures.lineNo
                && s.value("lineCount").toInt() == figures.lineCount
                && line.value("stage").toString() == m_body->StageName->text()
                && line.value("no").toInt() == m_body->schedule().indexOf(exec->currentLine()) + 1)
                linesSeen << figures.lineNo;
            return state == "finished";
        }(),
        60000);
    QVERIFY(states.contains("waiting"));
    QVERIFY2(linesSeen.size() >= 2, qPrintable(QString::number(linesSeen.size())));
    // toInt() turns a null into 0, so a 0 here would mean that a running line was counted without
    // a line number.
    QVERIFY(!linesSeen.contains(0));

    const QJsonArray lines = get("/api/schedule").json().value("lines").toArray();
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < 4; i++) {
        const QJsonObject l = lines.at(i).toObject();
        const ScheduleEdit *edit = m_body->schedule().at(i);
        QCOMPARE(l.value("no").toInt(), i + 1);
        QCOMPARE(l.value("outcome").toString(), "measured");
        QCOMPARE(l.value("sample").toString(), edit->SampleId->text());
        QCOMPARE(l.value("holder").toString(), edit->HolderNo->text());
        QCOMPARE(l.value("dataFile").toString(), edit->DataFile->text());
        QCOMPARE(l.value("expected").toString(), edit->expectedText());
    }
    const QJsonArray records = get("/api/history?last=10").json().value("records").toArray();
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(3).toObject().value("outcome").toString(), "measured");
    const QJsonArray log = get("/api/status").json().value("log").toArray();
    // The log in the document is a tail of 50 entries, and its last entry has to be the last line
    // of the window's log.
    QCOMPARE(log.size(), 50);
    QCOMPARE(log.last().toObject().value("text").toString(), Harness::logLines(m_body).last());
    // With no messages collected, the search for the token below would prove nothing.
    QVERIFY(!diagnostics.isEmpty());
    QVERIFY(!sees(token));
}

void TstStatusServer::startBeamline(const QString &extraConfig)
{
    // The server comes first, because makeBody() writes its port into the configuration. serve()
    // comes after makeBody() and so keeps this window.
    QVERIFY(m_procs.startServer());
    QVERIFY(m_procs.startSim(m_home.filePath("transcript"), {"--time-scale", "0.002"}));
    makeBody(m_procs.port(), extraConfig);
    QVERIFY(Harness::quickTicks(m_body->engine()));
    serve();
    const Exec *exec = m_body->engine();
    // A run started before these are ready would not meet the whole beamline. Callers check
    // currentTestFailed(), since a failed wait ends just this helper.
    WAIT_VERIFY(exec->flags()->targetReady() && exec->flags()->optics()->isReady()
                && exec->flags()->gas()->isReady());
}

void TstStatusServer::stoppedRun_data()
{
    QTest::addColumn<bool>("byFault");
    QTest::newRow("by the operator") << false;
    QTest::newRow("by the measurement program going away") << true;
}

// A stopped run says whether a fault stopped it, which the page shows red.
void TstStatusServer::stoppedRun()
{
    QFETCH(bool, byFault);
    startBeamline();
    if (QTest::currentTestFailed())
        return;
    m_body->Go->click();
    // Waits for a run in progress, so that the stop or the kill below has something to interrupt.
    WAIT_COMPARE(get("/api/status").json().value("state").toString(), "running");
    if (byFault)
        m_procs.sim().kill();
    else
        m_body->Stop->click();
    WAIT_COMPARE(get("/api/status").json().value("state").toString(), "stopped");
    // Fetched once for both checks, so they speak of the same moment.
    const QJsonObject s = get("/api/status").json();
    QCOMPARE(s.value("stoppedByFault").toBool(), byFault);
    QVERIFY(s.value("line").isNull());
}

void TstStatusServer::pageInBrowser_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("phone") << 390;
    QTest::newRow("desktop") << 1280;
}

// The page as a browser shows it, its token in the address: the polling
// has filled in the state and the schedule.
void TstStatusServer::pageInBrowser()
{
    QFETCH(int, width);
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    // Skipped, not failed, on a machine without the browser.
    if (!QFile::exists(chromium))
        QSKIP("no chromium at /usr/bin/chromium: the page is not looked at in a browser");
    serve();
    const QString url = QStringLiteral("http://127.0.0.1:%1/?token=%2")
                            .arg(m_service->server()->port())
                            .arg(QString::fromLatin1(token));
    const QString shot = m_home.filePath("page.png");
    // A picture left by the row before would satisfy the size check at the end.
    QFile::remove(shot);
    // The virtual time budget lets the page's timers run ahead before the browser takes its
    // result, which gives the polling time to fill the page. The profile lives in the test's own
    // directory.
    const QStringList common {"--headless",
                              "--no-sandbox",
                              "--disable-gpu",
                              "--virtual-time-budget=4000",
                              QStringLiteral("--window-size=%1,900").arg(width),
                              "--user-data-dir=" + m_home.filePath("chromium")};
    QProcess dump;
    // Keeps the browser's own messages on the error channel out of the dumped page.
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(chromium, common + QStringList {"--dump-dom", url});
    // The server that answers the browser runs in this process, so events must be handled
    // meanwhile; a blocking wait for the process would starve it.
    WAIT_VERIFY_WITH_TIMEOUT(dump.state() == QProcess::NotRunning, 60000);
    const QString dom = QString::fromUtf8(dump.readAllStandardOutput());
    QVERIFY2(dom.contains("data-state=\"idle\""), qPrintable(dom.left(2000)));
    // The dump is markup, so a sample name such as A&B is looked for as A&amp;B.
    for (const ScheduleEdit *line : m_body->schedule())
        QVERIFY2(dom.contains("<td>" + line->SampleId->text().toHtmlEscaped() + "</td>"),
                 qPrintable(line->SampleId->text()));
    QProcess screenshot;
    screenshot.start(chromium, common + QStringList {"--screenshot=" + shot, url});
    WAIT_VERIFY_WITH_TIMEOUT(screenshot.state() == QProcess::NotRunning, 60000);
    // A missing file has size 0 as well, so this also covers a picture never written.
    QVERIFY(QFileInfo(shot).size() > 0);
}

void TstStatusServer::configuration_data()
{
    // In keys and said, %1 is the port and %2 the path of the token file; configuration() fills
    // them in.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("tokenFile"); // written when not empty
    QTest::addColumn<bool>("served");
    QTest::addColumn<QString>("said");

    QTest::newRow("no port") << QString() << QByteArray() << false << QString();
    QTest::newRow("port 0") << "STATUS_HTTP_PORT 0" << QByteArray() << false << QString();
    QTest::newRow("loopback without a token") << "STATUS_HTTP_PORT %1" << QByteArray() << true
                                              << "Status page served at http://127.0.0.1:%1/";
    // The first line with text is the token, without the blanks around it; the line "other" is
    // ignored. The request at the end of the test succeeds only with exactly that token.
    QTest::newRow("loopback with a token")
        << "STATUS_HTTP_PORT %1\nSTATUS_HTTP_TOKEN_FILE %2"
        << "\n  " + token + "  \nother\n"
        << true << "Status page served at http://127.0.0.1:%1/ (with a token)";
    QTest::newRow("any address without a token")
        << "STATUS_HTTP_PORT %1\nSTATUS_HTTP_ADDRESS 0.0.0.0" << QByteArray() << false
        << "Status page not served: 0.0.0.0 is not a loopback address, and no "
           "STATUS_HTTP_TOKEN_FILE is given.";
    // Blank lines alone are no token, and the service then stays off instead of serving without
    // one.
    QTest::newRow("token file without a token")
        << "STATUS_HTTP_PORT %1\nSTATUS_HTTP_ADDRESS 0.0.0.0\nSTATUS_HTTP_TOKEN_FILE %2"
        << QByteArray("\n \n") << false
        << "Status page not served: can't take the token of [%2]: it holds no token";
    // The expected text stops after the colon, as the system's own reason follows. It is compared
    // by its beginning.
    QTest::newRow("missing token file")
        << "STATUS_HTTP_PORT %1\nSTATUS_HTTP_TOKEN_FILE %2.missing" << QByteArray() << false
        << "Status page not served: can't take the token of [%2.missing]: ";
    // Above 65535. Cut to 16 bits it would become port 4464, so the number must be checked before
    // it is narrowed.
    QTest::newRow("not a port") << "STATUS_HTTP_PORT 70000" << QByteArray() << false
                                << "Status page not served: STATUS_HTTP_PORT 70000 is not a port "
                                   "number.";
    QTest::newRow("not an address")
        << "STATUS_HTTP_PORT %1\nSTATUS_HTTP_ADDRESS beamline.example" << QByteArray() << false
        << "Status page not served: STATUS_HTTP_ADDRESS beamline.example is not an address.";
}

void TstStatusServer::configuration()
{
    QFETCH(QString, keys);
    QFETCH(QByteArray, tokenFile);
    QFETCH(bool, served);
    QFETCH(QString, said);
    // A port that was free a moment ago.
    quint16 port = 0;
    {
        // The system picks the port. The probe's block ends before the service starts, which frees
        // the port again.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString tokenPath = m_home.filePath("status.token");
    QFile::remove(tokenPath);
    if (!tokenFile.isEmpty())
        QVERIFY(Harness::writeFile(tokenPath, tokenFile));
    // %1 the port, %2 the token file.
    const auto fill = [&](QString text) {
        return text.replace("%1", QString::number(port)).replace("%2", tokenPath);
    };
    makeBody(0, fill(keys));
    // Attached after makeBody() and before start(), so it counts what the service says and not
    // what loading the schedule logs.
    QSignalSpy logged(m_body->logWindow(), &LogArea::shown);
    // Takes port, address and token from the config, unlike serve(), which is handed them.
    m_service = StatusService::start(m_body);
    QCOMPARE(bool(m_service), served);
    if (said.isEmpty()) {
        // With no port configured the service stays silent as well as off.
        QCOMPARE(logged.size(), 0);
        return;
    }
    QCOMPARE(logged.size(), 1);
    const QString expected = fill(said);
    QVERIFY2(logged.at(0).at(0).toString().startsWith(expected),
             qPrintable(logged.at(0).at(0).toString()));
    // The second argument of the signal is the colour: red exactly when the page is not served.
    QCOMPARE(logged.at(0).at(1).value<QColor>() == QColor(Qt::red), !served);
    QVERIFY(!sees(token));
    if (served) {
        // get() sends the token in both served rows, so a server without a token must also accept
        // a request that brings one.
        const Reply reply = get("/api/status");
        QCOMPARE(reply.status, 200);
    }
}

// Needs the full application object and not the GUI-less one, because Body is a window with
// widgets.
QTEST_MAIN(TstStatusServer)
#include "tst_status_server.moc"
