#include "net/AMsg.h"
#include "net/KeyFile.h"
#include "net/LineReader.h"
#include "client/Varlo.h"
#include "TestHarness.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

#include <atomic>
#include <memory>
#include <vector>

namespace {

// The lines of the key files of the test's own key directory, by node.
// Delta, Eta and Zeta have blank or white-space lines among their keys (Zeta
// a trailing one), which a count of lines would choose one time in three or
// four; Empty has no key at all.
const QMap<QString, QStringList> nodeKeys = {
    {"Alpha", {"alpha-key-1", "alpha-key-2", "alpha-key-3"}},
    {"Beta", {"beta-key"}},
    {"Gamma", {"gamma-key-1", "gamma-key-2"}},
    {"Delta", {"delta-key-1", "", "delta-key-3"}},
    {"Eta", {" \t", "eta-key-1", "   ", "eta-key-2"}},
    {"Zeta", {"zeta-key-1", "zeta-key-2", ""}},
    {"Empty", {"", "  "}},
    {"wrong", {"wrong-key"}},
    // The server's own name, which no node may take even with a key.
    {"System", {"system-key"}},
};

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

bool isKeyText(const QString &text)
{
    for (const QStringList &keys : nodeKeys) {
        if (!text.trimmed().isEmpty() && keys.contains(text))
            return true;
    }
    return false;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

// The development message server started as a process, with our own client
// logging in to it.
class TstVarloServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_keys;
    BeamlineProcesses m_procs;
    QList<Varlo *> m_clients;

    Varlo *client(const QString &name, const QString &keyFile);
    Varlo *loggedIn(const QString &name);
    static bool rawLogIn(QTcpSocket &raw, const QString &name, quint16 port,
                         const QStringList &givenKeys = {});
    bool nodeListAnswered(Varlo *v);
    QStringList m_output;
    QStringList m_allOutput; // every line the servers printed
    QStringList m_clientOutput; // every log and trace line of our clients
    bool waitForOutput(const QString &text, QString *line = nullptr);
    void readOutput(QProcess &server);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void commandAndAnswer();
    void refusals_data();
    void refusals();
    void connectedEventsAndNodeList();
    void eventsToRegisteredNodes();
    void commandToAbsentNode();
    void spoofedSenderDropped_data();
    void spoofedSenderDropped();
    void longLinesAndVanishedClients();
    void demoKeysLogIn();

    void relayKeepsBytes_data();
    void relayKeepsBytes();
    void blankKeysRefused_data();
    void blankKeysRefused();
    void blankLinesAreNoKeys_data();
    void blankLinesAreNoKeys();
    void printedTextEscapedAndCut();
    void lineBound_data();
    void lineBound();
    void unreadOutputBound();
    void unauthenticatedPeersBounded();
    void waitingConnectionsBounded();
    void loggedInNodesBounded();
    void replyReadBeforeNewcomers();
    void acceptingResumesWithFreeDescriptor();
    void hostilePeers_data();
    void hostilePeers();
    void idleCrowdKeepsNoNodeOut();
    void loggedInNodeOutlivesLoginTimeout();
};

Varlo *TstVarloServer::client(const QString &name, const QString &keyFile)
{
    auto *v = new Varlo;
    v->nameOnVarloLE->setText(name);
    v->keyFileLE->setText(keyFile);
    v->hostLE->setText("127.0.0.1");
    v->portLE->setText(QString::number(m_procs.port()));
    // A client named after a key logs that name: only the others count.
    if (!isKeyText(name)) {
        for (auto signal : {&Varlo::log, &Varlo::vlog})
            connect(v, signal, this, [this](const QString &msg) { m_clientOutput << msg; });
    }
    m_clients << v;
    return v;
}

// A client of the test's own key directory, logged in; nullptr when refused.
Varlo *TstVarloServer::loggedIn(const QString &name)
{
    Varlo *v = client(name, m_keys.filePath(name + ".key"));
    return Harness::logIn(v) ? v : nullptr;
}

// A hand-made client logged in with the test's keys, or the node's keys
// when given; false as soon as the server closes it.
bool TstVarloServer::rawLogIn(QTcpSocket &raw, const QString &name, quint16 port,
                              const QStringList &givenKeys)
{
    const auto lineOrClosed = [&raw] {
        return Harness::waitUntil([&raw] {
                   return raw.canReadLine() || raw.state() == QAbstractSocket::UnconnectedState;
               })
            && raw.canReadLine();
    };
    raw.connectToHost(QHostAddress::LocalHost, port);
    if (!raw.waitForConnected(10000) || !lineOrClosed())
        return false;
    const QStringList &keys = givenKeys.isEmpty() ? nodeKeys.value(name) : givenKeys;
    const int challenge = raw.readLine().trimmed().toInt();
    const QString key = keys.at(keyIndex(challenge, int(keys.size())));
    raw.write(QString("%1 %2\n").arg(name, key).toLatin1());
    return lineOrClosed() && raw.readLine() == QString("System>%1 Ok:\n").arg(name).toLatin1();
}

// Asks the server for its node list and waits, generously, for the answer.
bool TstVarloServer::nodeListAnswered(Varlo *v)
{
    QSignalSpy answers(v, &Varlo::anyAns);
    v->sendCmd("", "System", "listnodes");
    return Harness::waitUntil([&answers] { return !answers.isEmpty(); })
        && answers.at(0).at(0).value<AMsg>().msg == "listnodes";
}

void TstVarloServer::initTestCase()
{
    // Some cases read the diagnostics.
    Harness::showDiagnostics();
    QVERIFY(m_keys.isValid());
    for (auto it = nodeKeys.cbegin(); it != nodeKeys.cend(); ++it) {
        QFile f(m_keys.filePath(it.key() + ".key"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(it.value().join('\n').toLatin1() + '\n');
    }
    // For a login whose name and key trade places.
    QFile swapped(m_keys.filePath("Alpha-as-key.key"));
    QVERIFY(swapped.open(QIODevice::WriteOnly));
    swapped.write("Alpha\n");
}

// Whatever was sent to it, the server printed no key and no control
// character, and our clients logged no key.
void TstVarloServer::cleanupTestCase()
{
    const QString printed = m_allOutput.join('\n');
    const QString logged = m_clientOutput.join('\n');
    for (auto it = nodeKeys.cbegin(); it != nodeKeys.cend(); ++it) {
        for (const QString &key : it.value()) {
            if (key.trimmed().isEmpty())
                continue;
            QVERIFY2(!printed.contains(key), qPrintable("a key of " + it.key() + " was printed"));
            QVERIFY2(!logged.contains(key), qPrintable("a key of " + it.key() + " was logged"));
        }
    }
    for (const QString &line : std::as_const(m_allOutput))
        QVERIFY2(!hasControlCharacter(line), qPrintable(line.toLatin1().toPercentEncoding()));
}

// A server of its own for each test: what one test makes the server print
// is not folded into the summary of another's, and no node of one is still
// logged in for the next.
void TstVarloServer::init()
{
    // Its debug output counts as output too: the server prints both on one channel.
    QVERIFY(m_procs.startServer({}, m_keys.path()));
}

void TstVarloServer::cleanup()
{
    qDeleteAll(m_clients);
    m_clients.clear();
    readOutput(m_procs.server());
    m_procs.stop();
    readOutput(m_procs.server());
    m_output.clear();
}

// Waits for a line of the server's own output that contains text and drops
// that line only: the server may report the logouts of clients that left
// together in any order.
bool TstVarloServer::waitForOutput(const QString &text, QString *line)
{
    return Harness::waitUntil([this, &text, line] {
        readOutput(m_procs.server());
        for (int i = 0; i < m_output.size(); i++) {
            if (m_output.at(i).contains(text)) {
                if (line)
                    *line = m_output.at(i);
                m_output.removeAt(i);
                return true;
            }
        }
        return false;
    });
}

void TstVarloServer::readOutput(QProcess &server)
{
    while (server.canReadLine()) {
        const QString line = QString::fromUtf8(server.readLine()).chopped(1);
        m_allOutput << line;
        if (&server == &m_procs.server())
            m_output << line.trimmed();
    }
}

void TstVarloServer::commandAndAnswer()
{
    Varlo *a = loggedIn("Alpha");
    Varlo *b = loggedIn("Beta");
    QVERIFY(a && b);

    QSignalSpy asked(b, &Varlo::anyAsk);
    QSignalSpy answered(a, &Varlo::anyAns);
    connect(b, &Varlo::anyAsk, b, [b](const AMsg &m) { b->sendAns(m, "done " + m.param0); });
    a->sendCmdV("ch", "Beta.sub", "Work", "42");
    QVERIFY(answered.wait());
    QCOMPARE(asked.count(), 1);
    const AMsg ask = asked.at(0).at(0).value<AMsg>();
    QCOMPARE(ask.line, QString("Alpha.ch>Beta.sub Work 42"));
    const AMsg ans = answered.at(0).at(0).value<AMsg>();
    QCOMPARE(ans.line, QString("Beta.sub>Alpha.ch @Work done 42"));

    // A built-in of the client is answered through the server as well.
    answered.clear();
    a->sendCmd("", "Beta", "Hello");
    QVERIFY(answered.wait());
    QCOMPARE(answered.at(0).at(0).value<AMsg>().paramText,
             QString(" Hello! I am Beta. Nice to meet you!"));
}

void TstVarloServer::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("reason");

    // Until the login is accepted its name may be anything, a key among
    // others: the reasons never repeat it.
    QTest::newRow("wrong key") << "Alpha"
                               << "wrong.key"
                               << "wrong key";
    QTest::newRow("unknown node") << "Nobody"
                                  << "wrong.key"
                                  << "unknown node";
    QTest::newRow("already logged in") << "Beta"
                                       << "Beta.key"
                                       << "the node is already logged in";
    QTest::newRow("path in name") << "../Beta"
                                  << "Beta.key"
                                  << "malformed reply";
    QTest::newRow("key and name swapped") << "alpha-key-2"
                                          << "Alpha-as-key.key"
                                          << "unknown node";
    QTest::newRow("the server's own name") << "System"
                                           << "System.key"
                                           << "malformed reply";
    QTest::newRow("terminal escape in name") << "\x1b[2JAlpha"
                                             << "Alpha.key"
                                             << "unknown node";
}

void TstVarloServer::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, keyFile);
    QFETCH(QString, reason);

    Varlo *beta = loggedIn("Beta");
    QVERIFY(beta);

    Varlo *v = client(name, m_keys.filePath(keyFile));
    QSignalSpy ready(v, &Varlo::varloIsReady);
    QSignalSpy notReady(v, &Varlo::varloIsNotReady);
    v->connectToVarlo();
    QVERIFY(notReady.wait(10000));
    QCOMPARE(ready.count(), 0);
    QVERIFY(!v->isConnected());
    QString line;
    QVERIFY(waitForOutput(QStringLiteral(": ") + reason, &line));
    QVERIFY(line.endsWith(": " + reason)); // and nothing of the reply after it
    QVERIFY(line.startsWith("refused 127.0.0.1:"));
    QVERIFY(beta->isConnected()); // the logged-in node is not disturbed
}

void TstVarloServer::connectedEventsAndNodeList()
{
    Varlo *a = loggedIn("Alpha");
    QVERIFY(a);
    QSignalSpy events(a, &Varlo::anyEvent);
    QSignalSpy answers(a, &Varlo::anyAns);
    a->sendCmd("", "System", "flgon Gamma");
    a->sendCmd("", "System", "flgon Gamma.sub");
    WAIT_COMPARE(answers.count(), 2);

    Varlo *g = loggedIn("Gamma");
    QVERIFY(g);
    WAIT_COMPARE(events.count(), 2);
    QStringList lines;
    for (const auto &e : std::as_const(events))
        lines << e.at(0).value<AMsg>().line;
    QCOMPARE(lines, QStringList({"Gamma>Alpha _Connected", "Gamma.sub>Alpha _Connected"}));
    QCOMPARE(events.at(0).at(0).value<AMsg>().msgId, 3);

    answers.clear();
    a->sendCmd("", "System", "listnodes");
    QVERIFY(answers.wait());
    const AMsg list = answers.at(0).at(0).value<AMsg>();
    QCOMPARE(list.line, QString("System>Alpha @listnodes Alpha Gamma"));
    QCOMPARE(list.msgId, 19);

    events.clear();
    delete g;
    m_clients.removeOne(g);
    WAIT_COMPARE(events.count(), 2);
    QCOMPARE(events.at(0).at(0).value<AMsg>().line, QString("Gamma>Alpha _Disconnected"));
    QCOMPARE(events.at(0).at(0).value<AMsg>().msgId, 4);
}

void TstVarloServer::eventsToRegisteredNodes()
{
    Varlo *a = loggedIn("Alpha");
    Varlo *b = loggedIn("Beta");
    Varlo *g = loggedIn("Gamma");
    QVERIFY(a && b && g);
    QSignalSpy aEvents(a, &Varlo::anyEvent);
    QSignalSpy gEvents(g, &Varlo::anyEvent);
    QSignalSpy aAnswers(a, &Varlo::anyAns);
    QSignalSpy gAnswers(g, &Varlo::anyAns);
    a->sendCmd("", "System", "flgon Beta"); // all of Beta's events
    g->sendCmd("", "System", "flgon Beta.meas"); // only those of Beta.meas
    WAIT_COMPARE(aAnswers.count() + gAnswers.count(), 2);

    b->setBusy(true);
    b->sendEvent("meas", "EvStartMeas \"two words\"");
    WAIT_COMPARE(aEvents.count(), 2);
    WAIT_COMPARE(gEvents.count(), 1);
    QCOMPARE(aEvents.at(0).at(0).value<AMsg>().line, QString("Beta>Alpha _ChangedIsBusy 1"));
    const AMsg ev = gEvents.at(0).at(0).value<AMsg>();
    QCOMPARE(ev.line, QString("Beta.meas>Gamma _EvStartMeas \"two words\""));
    QCOMPARE(ev.params, QStringList("two words"));

    a->sendCmd("", "System", "flgoff Beta");
    WAIT_COMPARE(aAnswers.count(), 2);
    b->sendEvent("meas", "EvEndMeas");
    WAIT_COMPARE(gEvents.count(), 2);
    QCOMPARE(aEvents.count(), 2);
}

void TstVarloServer::commandToAbsentNode()
{
    Varlo *a = loggedIn("Alpha");
    QVERIFY(a);
    QSignalSpy answers(a, &Varlo::anyAns);
    a->sendCmd("x", "Nobody.sub", "Go");
    a->sendCmd("", "System", "frob");
    WAIT_COMPARE(answers.count(), 2);
    const AMsg er = answers.at(0).at(0).value<AMsg>();
    QCOMPARE(er.from, QString("System"));
    QCOMPARE(er.to, QString("Alpha.x"));
    QCOMPARE(er.msg, QString("Go"));
    QVERIFY(er.param0.startsWith("Er:"));
    QVERIFY(answers.at(1).at(0).value<AMsg>().param0.startsWith("Er:"));
}

void TstVarloServer::spoofedSenderDropped_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("printed"); // the sender as the server tells it

    // A sender may be any text, a key among others: only a node's name is
    // repeated.
    QTest::newRow("node not logged in") << "Gamma"
                                        << "of 5 bytes";
    QTest::newRow("logged-in node") << "Beta"
                                    << "Beta";
    QTest::newRow("sub-name of a logged-in node") << "Beta.beta-key"
                                                  << "of 13 bytes";
    QTest::newRow("key of another node") << "gamma-key-2"
                                         << "of 11 bytes";
}

void TstVarloServer::spoofedSenderDropped()
{
    QFETCH(QString, sender);
    QFETCH(QString, printed);

    Varlo *b = loggedIn("Beta");
    QVERIFY(b);
    QSignalSpy asked(b, &Varlo::anyAsk);
    QSignalSpy events(b, &Varlo::anyEvent);
    b->sendCmd("", "System", "flgon " + sender);

    // A hand-made client logs in as Alpha and then writes as someone else.
    QTcpSocket raw;
    QVERIFY(rawLogIn(raw, "Alpha", m_procs.port()));

    raw.write(
        QString("%1>Beta Work\n%1>System _Moved 1\nAlpha.x>Beta Work\n").arg(sender).toLatin1());
    QVERIFY(asked.wait());
    // The second is counted for the summary.
    QString line;
    QVERIFY(waitForOutput("dropped line of Alpha: ", &line));
    QCOMPARE(line, "dropped line of Alpha: sender " + printed);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).value<AMsg>().from, QString("Alpha.x"));
    QCOMPARE(events.count(), 0);
    raw.disconnectFromHost();
    QVERIFY(waitForOutput("logout Alpha"));
}

void TstVarloServer::longLinesAndVanishedClients()
{
    Varlo *a = loggedIn("Alpha");
    Varlo *b = loggedIn("Beta");
    QVERIFY(a && b);

    // A long line that still fits is delivered whole.
    QSignalSpy asked(b, &Varlo::anyAsk);
    const QString big(512 * 1024, QLatin1Char('x'));
    a->sendCmdV("", "Beta", "Big", big);
    QVERIFY(asked.wait(10000));
    QCOMPARE(asked.at(0).at(0).value<AMsg>().param0, big);

    // A raw client that never ends its line is closed; one that vanishes
    // mid-line is forgotten; the server carries on.
    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, m_procs.port());
    QVERIFY(flood.waitForConnected(10000));
    QSignalSpy floodGone(&flood, &QTcpSocket::disconnected);
    flood.write(QByteArray(2 * 1024 * 1024, 'y'));
    // For its line, not for the login it never sent: under load the login
    // timeout (10 s) may come near, so the reason is read from the server.
    QVERIFY(floodGone.wait(30000));
    QVERIFY(waitForOutput("line longer than"));

    QTcpSocket half;
    half.connectToHost(QHostAddress::LocalHost, m_procs.port());
    QVERIFY(half.waitForConnected(10000));
    half.write("Alpha alph");
    half.abort();

    QSignalSpy answers(a, &Varlo::anyAns);
    a->sendCmd("", "System", "listnodes");
    QVERIFY(answers.wait());
    QCOMPARE(answers.at(0).at(0).value<AMsg>().line, QString("System>Alpha @listnodes Alpha Beta"));
    QCOMPARE(m_procs.server().state(), QProcess::Running);
}

// The key files shipped for the demo let each of its nodes log in.
void TstVarloServer::demoKeysLogIn()
{
    const QString keyDir = BeamlineProcesses::keyDir();
    BeamlineProcesses demo;
    QVERIFY(demo.startServer());
    for (const char *name : {"Pomrix", "Kivrel", "modeChanger", "gasChanger"}) {
        Varlo *v = client(name, QString("%1/%2.key").arg(keyDir, name));
        v->portLE->setText(QString::number(demo.port()));
        QVERIFY2(Harness::logIn(v), name);
    }
    qDeleteAll(m_clients);
    m_clients.clear();
}

void TstVarloServer::relayKeepsBytes_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("received");

    // What the client writes is Latin-1; no byte may change on the way.
    QTest::newRow("Latin-1 command") << QByteArray("Alpha>Beta SetXafsMeasComment Temp \xb0"
                                                   "C \xb5m \xe9t\xe9")
                                     << QByteArray("Alpha>Beta SetXafsMeasComment Temp \xb0"
                                                   "C \xb5m \xe9t\xe9");
    QTest::newRow("not UTF-8") << QByteArray("Alpha>Beta.x Set \xff\xfe\xc3")
                               << QByteArray("Alpha>Beta.x Set \xff\xfe\xc3");
    QTest::newRow("CR kept") << QByteArray("Alpha>Beta Set a\rb\r")
                             << QByteArray("Alpha>Beta Set a\rb\r");
    QTest::newRow("answer") << QByteArray("Alpha.s>Beta.c @Get \"two \xb0 words\" 1")
                            << QByteArray("Alpha.s>Beta.c @Get \"two \xb0 words\" 1");
    // An event is made anew for its listener, one blank after the header.
    QTest::newRow("Latin-1 event") << QByteArray("Alpha>System _EvErrRemote 5 \xb0"
                                                 "C")
                                   << QByteArray("Alpha>Beta _EvErrRemote 5 \xb0"
                                                 "C");
    QTest::newRow("event, quoted header")
        << QByteArray("\"Alpha>System\"_Ev x") << QByteArray("Alpha>Beta _Ev x");
    QTest::newRow("event, many blanks")
        << QByteArray("Alpha.m>System \t  _Ev  x ") << QByteArray("Alpha.m>Beta _Ev  x ");
}

void TstVarloServer::relayKeepsBytes()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, received);

    QTcpSocket alpha, beta;
    QVERIFY(rawLogIn(alpha, "Alpha", m_procs.port()));
    QVERIFY(rawLogIn(beta, "Beta", m_procs.port()));
    beta.write("Beta>System flgon Alpha\n");
    WAIT_VERIFY(beta.canReadLine());
    QCOMPARE(beta.readLine(), QByteArray("System>Beta @flgon Ok:\n"));

    alpha.write(sent + '\n');
    WAIT_VERIFY(beta.canReadLine());
    QCOMPARE(beta.readLine(), received + '\n');
    alpha.disconnectFromHost();
    beta.disconnectFromHost();
    QVERIFY(waitForOutput("logout Alpha")); // Beta's is counted for the summary
}

void TstVarloServer::blankKeysRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("blank line by the line count") << "Delta"
                                                  << "wrong key";
    QTest::newRow("no key in the file") << "Empty"
                                        << "the node's key file holds no key";
}

// A login with nothing after the name, on a challenge that a count of lines
// would send to a blank line: never accepted. The challenge is random; a
// third of them are such for Delta's key file.
void TstVarloServer::blankKeysRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    const QStringList &keys = nodeKeys.value(name);
    for (int attempt = 0; attempt < 60; attempt++) {
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, m_procs.port());
        WAIT_VERIFY(raw.canReadLine());
        const int challenge = raw.readLine().trimmed().toInt();
        if (!keys.at(keyIndex(challenge, int(keys.size()))).trimmed().isEmpty())
            continue;
        QSignalSpy gone(&raw, &QTcpSocket::disconnected);
        raw.write(name.toLatin1() + " \n");
        QVERIFY(gone.wait(10000));
        QString line;
        QVERIFY(waitForOutput(QStringLiteral(": ") + reason, &line));
        QVERIFY(!line.contains(name));
        QVERIFY(raw.readAll().isEmpty()); // no acceptance line
        return;
    }
    QFAIL("no challenge chose a blank key");
}

void TstVarloServer::blankLinesAreNoKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("blank line") << "Delta";
    QTest::newRow("white-space lines") << "Eta";
    QTest::newRow("trailing blank line") << "Zeta";
}

// Our client logs in with a key file that has blank lines, whatever the
// challenge, until one came that a count of lines would have sent to a blank
// line.
void TstVarloServer::blankLinesAreNoKeys()
{
    QFETCH(QString, name);
    const QStringList &lines = nodeKeys.value(name);
    Varlo *v = client(name, m_keys.filePath(name + ".key"));
    QStringList received;
    connect(v, &Varlo::vlog, this, [&received](const QString &msg) { received << msg; });
    for (int attempt = 0; attempt < 60; attempt++) {
        received.clear();
        QVERIFY2(Harness::logIn(v), qPrintable(received.join('\n')));
        // The challenge of the login that went in is the last one received:
        // a login before the server saw this node leave is refused and
        // tried again.
        const QStringList challenges
            = received.filter(QRegularExpression("^msg from varlo\\[-?\\d+\\]$"));
        QVERIFY2(!challenges.isEmpty(), qPrintable(received.join('\n')));
        const QRegularExpressionMatch m
            = QRegularExpression("\\[(-?\\d+)\\]").match(challenges.constLast());
        QSignalSpy notReady(v, &Varlo::varloIsNotReady);
        v->connectToVarlo(); // out again
        WAIT_COMPARE(notReady.count(), 1);
        const int challenge = m.captured(1).toInt();
        if (lines.at(keyIndex(challenge, int(lines.size()))).trimmed().isEmpty())
            return;
    }
    QFAIL("no challenge met a blank line");
}

// What a logged-in node sends is printed escaped and cut where the item
// splitter's diagnostics quote it; a sender that is no node, not at all.
void TstVarloServer::printedTextEscapedAndCut()
{
    QTcpSocket raw;
    QVERIFY(rawLogIn(raw, "Alpha", m_procs.port()));
    raw.write("Gam\x1b[2Jma>Beta x\n");
    raw.write("Alpha>System flgon \"" + QByteArray(300 * 1024, 'x') + "\x1b]0;title\x07\n");
    QVERIFY(waitForOutput("dropped line of Alpha: sender of 9 bytes"));
    QString diagnostic;
    QVERIFY(waitForOutput("In a line [ \"xxx", &diagnostic));
    // The text after its category is what is cut to size.
    diagnostic.remove(QRegularExpression("^orvidian\\.\\w+: "));
    QVERIFY2(diagnostic.size() <= 200, qPrintable(QString::number(diagnostic.size())));
    QVERIFY2(diagnostic.contains("xxx..."), qPrintable(diagnostic));
    QVERIFY2(diagnostic.endsWith("\\x07] item is started from quote but not ended by quote"),
             qPrintable(diagnostic));
    raw.disconnectFromHost();
    QVERIFY(waitForOutput("logout Alpha"));
}

void TstVarloServer::lineBound_data()
{
    QTest::addColumn<int>("extra"); // bytes beyond the bound
    QTest::newRow("at the bound") << 0;
    QTest::newRow("one byte past, in one piece") << 1;
}

// The bound holds for a whole line however TCP cuts it: one just past it is
// refused even when it arrives complete.
void TstVarloServer::lineBound()
{
    QFETCH(int, extra);
    Varlo *a = loggedIn("Alpha");
    Varlo *b = loggedIn("Beta");
    QVERIFY(a && b);
    QSignalSpy asked(b, &Varlo::anyAsk);
    QSignalSpy aGone(a, &Varlo::varloIsNotReady);

    const QString head = "Alpha>Beta Big ";
    const QString value(int(LineReader::maxLineLength) - int(head.size()) + extra, 'x');
    a->sendCmdV("", "Beta", "Big", value);
    if (extra == 0) {
        QVERIFY(asked.wait(10000));
        QCOMPARE(asked.at(0).at(0).value<AMsg>().param0.size(), value.size());
        return;
    }
    QVERIFY(waitForOutput("closing Alpha: line longer than 1048576 bytes"));
    QVERIFY(waitForOutput("logout Alpha"));
    WAIT_COMPARE(aGone.count(), 1);
    QVERIFY(nodeListAnswered(b));
    QCOMPARE(asked.count(), 0);
}

// A node that never reads is cut off once its unsent output passes the
// bound; the others are served on.
void TstVarloServer::unreadOutputBound()
{
    Varlo *b = loggedIn("Beta");
    QVERIFY(b);
    QTcpSocket raw;
    raw.setReadBufferSize(4096); // what the network holds, we do not take
    QVERIFY(rawLogIn(raw, "Alpha", m_procs.port()));
    const QByteArray big = "Alpha>Alpha Big " + QByteArray(512 * 1024, 'x') + '\n';
    for (int i = 0; i < 64; i++)
        raw.write(big);
    QVERIFY(waitForOutput("closing Alpha: more than 4194304 bytes unsent"));
    QVERIFY(waitForOutput("logout Alpha"));
    QVERIFY(nodeListAnswered(b));
}

// Peers that do not log in neither stay nor crowd out the nodes.
void TstVarloServer::unauthenticatedPeersBounded()
{
    BeamlineProcesses bounded;
    QVERIFY(bounded.startServer({"--login-timeout", "0.5", "--max-peers", "4"}, m_keys.path()));
    const quint16 port = bounded.port();

    Sockets silent;
    for (int i = 0; i < 4; i++) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, port);
        WAIT_VERIFY(silent.back()->canReadLine()); // challenged
    }
    silent.front()->write("Alpha alpha-k"); // a login line that never ends

    // They hold no place of a node.
    Varlo *v = client("Beta", m_keys.filePath("Beta.key"));
    v->portLE->setText(QString::number(port));
    QVERIFY(Harness::logIn(v));

    for (const auto &s : silent)
        WAIT_COMPARE_WITH_TIMEOUT(s->state(), QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(nodeListAnswered(v));
    const QRegularExpression closing("^closing 127.0.0.1:\\d+: no login within 0.5 s$");
    QVERIFY(Harness::waitUntil([&] {
        readOutput(bounded.server());
        return !m_allOutput.filter(closing).isEmpty();
    }));
    delete v;
    m_clients.removeOne(v);
}

// When a connection comes while as many as the bound wait for their
// login, the oldest of them is closed; a node logs in all the same.
void TstVarloServer::waitingConnectionsBounded()
{
    BeamlineProcesses bounded;
    QVERIFY(bounded.startServer({"--max-waiting", "4"}, m_keys.path()));
    const quint16 port = bounded.port();

    Sockets waiting;
    quint16 oldestPort = 0;
    for (int i = 0; i < 5; i++) {
        waiting.push_back(std::make_unique<QTcpSocket>());
        waiting.back()->connectToHost(QHostAddress::LocalHost, port);
        WAIT_VERIFY(waiting.back()->canReadLine()); // challenged, the fifth too
        if (i == 0)
            oldestPort = waiting.front()->localPort();
    }
    WAIT_COMPARE(waiting.front()->state(), QAbstractSocket::UnconnectedState);

    Varlo *v = client("Beta", m_keys.filePath("Beta.key"));
    v->portLE->setText(QString::number(port));
    QVERIFY(Harness::logIn(v));
    WAIT_COMPARE(waiting.at(1)->state(), QAbstractSocket::UnconnectedState);
    for (int i = 2; i < 5; i++)
        QCOMPARE(waiting.at(i)->state(), QAbstractSocket::ConnectedState);

    const QString closing(
        "closing 127.0.0.1:%1: the oldest of 4 connections waiting for their login");
    QVERIFY(Harness::waitUntil([&] {
        readOutput(bounded.server());
        return m_allOutput.contains(closing.arg(oldestPort));
    }));
    delete v;
    m_clients.removeOne(v);
}

// While as many nodes as the bound are logged in, a connection is refused
// before its challenge, and a login that comes meanwhile is refused.
void TstVarloServer::loggedInNodesBounded()
{
    BeamlineProcesses bounded;
    QVERIFY(bounded.startServer({"--max-peers", "2"}, m_keys.path()));
    const quint16 port = bounded.port();

    QTcpSocket early; // challenged before the nodes were all in
    early.connectToHost(QHostAddress::LocalHost, port);
    WAIT_VERIFY(early.canReadLine());
    const int challenge = early.readLine().trimmed().toInt();
    QTcpSocket alpha, beta;
    QVERIFY(rawLogIn(alpha, "Alpha", port));
    QVERIFY(rawLogIn(beta, "Beta", port));

    QTcpSocket extra;
    QSignalSpy extraGone(&extra, &QTcpSocket::disconnected);
    extra.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(extra.waitForConnected(10000));
    const quint16 extraPort = extra.localPort();
    QVERIFY(extraGone.wait(10000));
    QCOMPARE(extra.readAll(), QByteArray()); // refused before a challenge

    const quint16 earlyPort = early.localPort();
    QSignalSpy earlyGone(&early, &QTcpSocket::disconnected);
    const QStringList &keys = nodeKeys.value("Gamma");
    early.write("Gamma " + keys.at(keyIndex(challenge, int(keys.size()))).toLatin1() + '\n');
    QVERIFY(earlyGone.wait(10000));
    QCOMPARE(early.readAll(), QByteArray()); // no acceptance

    const auto printed = [this, &bounded](const QString &text) {
        return Harness::waitUntil([&] {
            readOutput(bounded.server());
            return m_allOutput.join('\n').contains(text);
        });
    };
    for (const quint16 refused : {extraPort, earlyPort}) {
        const QString refusal("refused 127.0.0.1:%1: 2 nodes are logged in already");
        QVERIFY2(printed(refusal.arg(refused)), qPrintable(m_allOutput.join('\n')));
    }

    // A place left is taken again.
    beta.disconnectFromHost();
    QVERIFY(printed("logout Beta"));
    QTcpSocket gamma;
    QVERIFY(rawLogIn(gamma, "Gamma", port));
}

// A login reply that has come is read before the connections that came
// after it are taken: however many come at once, they do not close the
// connection that replied.
void TstVarloServer::replyReadBeforeNewcomers()
{
#ifndef Q_OS_UNIX
    QSKIP("the server is held with a signal of Unix");
#endif
    BeamlineProcesses bounded;
    QVERIFY(bounded.startServer({"--max-waiting", "2"}, m_keys.path()));
    const quint16 port = bounded.port();
    QTcpSocket replier;
    replier.connectToHost(QHostAddress::LocalHost, port);
    WAIT_VERIFY(replier.canReadLine());
    const int challenge = replier.readLine().trimmed().toInt();

    // While the server is held, the reply and a crowd wait in the network.
    const auto server = pid_t(bounded.server().processId());
    QCOMPARE(::kill(server, SIGSTOP), 0);
    const auto resumed = qScopeGuard([server] { ::kill(server, SIGCONT); });
    const QStringList &keys = nodeKeys.value("Alpha");
    replier.write("Alpha " + keys.at(keyIndex(challenge, int(keys.size()))).toLatin1() + '\n');
    QVERIFY(replier.flush());
    Sockets crowd;
    for (int i = 0; i < 20; i++) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    for (const auto &s : crowd)
        WAIT_COMPARE(s->state(), QAbstractSocket::ConnectedState); // in the listen queue
    QCOMPARE(::kill(server, SIGCONT), 0);

    WAIT_VERIFY(replier.canReadLine() || replier.state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(replier.readLine(), QByteArray("System>Alpha Ok:\n"));
}

// Out of descriptors, the server stops accepting, without a busy loop
// even after accepting has gone well before; once a peer leaves it accepts
// the connections that waited.
void TstVarloServer::acceptingResumesWithFreeDescriptor()
{
#ifndef Q_OS_LINUX
    QSKIP("descriptors are limited on Linux only");
#endif
    BeamlineProcesses crowded;
    QVERIFY(crowded.startServer({}, m_keys.path(), 24));
    const quint16 port = crowded.port();
    Varlo *b = client("Beta", m_keys.filePath("Beta.key"));
    b->portLE->setText(QString::number(port));
    QVERIFY(Harness::logIn(b));
    const auto printed = [this, &crowded](const QString &text) {
        return Harness::waitUntil([&] {
            readOutput(crowded.server());
            return m_allOutput.join('\n').contains(text);
        });
    };

    Sockets crowd;
    for (int i = 0; i < 40; i++) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    QVERIFY(printed("stopped accepting connections: out of descriptors"));
    QVERIFY(nodeListAnswered(b));
    crowd.clear();

    Varlo *g = client("Gamma", m_keys.filePath("Gamma.key"));
    g->portLE->setText(QString::number(port));
    QVERIFY(Harness::logIn(g));
    QVERIFY(printed("accepting connections again"));
    for (Varlo *v : {b, g}) {
        delete v;
        m_clients.removeOne(v);
    }
}

void TstVarloServer::hostilePeers_data()
{
    QTest::addColumn<QString>("attack");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("200 concurrent connections") << "concurrent";
    QTest::newRow("2000 rapid connects") << "rapid";
}

// While hostile peers keep the server busy, a well-behaved node is still
// answered.
void TstVarloServer::hostilePeers()
{
    QFETCH(QString, attack);
    Varlo *a = loggedIn("Alpha");
    QVERIFY(a);
    QRandomGenerator random(15);
    const auto randomBytes = [&random](int n) {
        QByteArray bytes(n, 0);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };

    Sockets peers;
    const auto open = [this, &peers](int n) {
        for (int i = 0; i < n; i++) {
            peers.push_back(std::make_unique<QTcpSocket>());
            peers.back()->connectToHost(QHostAddress::LocalHost, m_procs.port());
        }
    };
    if (attack == "random") {
        open(50);
        for (const auto &p : peers)
            p->write(randomBytes(8 * 1024));
        QTcpSocket gamma; // logged in, then nothing but noise
        QVERIFY(rawLogIn(gamma, "Gamma", m_procs.port()));
        gamma.write(randomBytes(64 * 1024));
        QVERIFY(nodeListAnswered(a));
    } else if (attack == "concurrent") {
        open(200);
        for (const auto &p : peers)
            WAIT_VERIFY(p->canReadLine()); // challenged
        for (const auto &p : peers)
            p->write("Beta beta-k");
        QVERIFY(nodeListAnswered(a));
    } else {
        for (int batch = 0; batch < 20; batch++) {
            open(100);
            QVERIFY(nodeListAnswered(a));
            peers.clear();
        }
    }
    peers.clear();
    QVERIFY(nodeListAnswered(a));
}

// Connections that never log in, however many and however fast they come
// back, keep no node out; the server tells of them in a few lines, and of a
// forged sender only its length.
void TstVarloServer::idleCrowdKeepsNoNodeOut()
{
    QTemporaryDir keyDir;
    QVERIFY(keyDir.isValid());
    QStringList names;
    QMap<QString, QStringList> keys;
    for (int i = 0; i < 100; i++) {
        const QString name = QString("Node%1").arg(i, 3, 10, QLatin1Char('0'));
        const QStringList k = {name + "-first-key", name + "-second-key", name + "-third-key"};
        QVERIFY(Harness::writeFile(keyDir.filePath(name + ".key"), k.join('\n').toLatin1() + '\n'));
        names << name;
        keys.insert(name, k);
    }
    BeamlineProcesses server;
    QVERIFY(server.startServer({}, keyDir.path()));
    const quint16 port = server.port();
    QStringList output;
    const auto readOutput = [&server, &output] {
        while (server.server().canReadLine())
            output << QString::fromUtf8(server.server().readLine()).chopped(1);
    };
    const auto printed = [&](const QString &text, int timeoutMs = Harness::patience) {
        return Harness::waitUntil(
            [&] {
                readOutput();
                return !output.filter(text).isEmpty();
            },
            timeoutMs);
    };

    // The crowd on a thread of its own, as another program would be: each
    // of its connections that the server closes comes back at once.
    std::atomic<int> reopened {0};
    bool crowdTurnedOver = false;
    std::unique_ptr<QThread> crowdThread(QThread::create([this, port, &reopened, &crowdTurnedOver] {
        bool refill = true;
        Sockets crowd;
        for (int i = 0; i < 300; i++) {
            crowd.push_back(std::make_unique<QTcpSocket>());
            QTcpSocket *s = crowd.back().get();
            connect(s, &QTcpSocket::stateChanged, s,
                    [this, s, port, &refill, &reopened,
                     &crowdTurnedOver](QAbstractSocket::SocketState state) {
                        if (!refill || state != QAbstractSocket::UnconnectedState)
                            return;
                        if (++reopened == 1000) {
                            QMetaObject::invokeMethod(
                                this, [&crowdTurnedOver] { crowdTurnedOver = true; },
                                Qt::QueuedConnection);
                        }
                        QMetaObject::invokeMethod(
                            s, [s, port] { s->connectToHost(QHostAddress::LocalHost, port); },
                            Qt::QueuedConnection);
                    });
            s->connectToHost(QHostAddress::LocalHost, port);
        }
        QEventLoop().exec(); // until the thread is told to quit
        refill = false;
    }));
    crowdThread->start();
    const auto stopCrowd = [&crowdThread] {
        crowdThread->quit();
        crowdThread->wait();
    };
    const auto crowdStopped = qScopeGuard(stopCrowd); // on a failure too
    WAIT_VERIFY(crowdTurnedOver);

    // The nodes one after another. Now and then the crowd comes quicker
    // than a node's reply; the node then tries again, as the client does.
    const int reopenedBefore = reopened;
    Sockets nodes;
    int attempts = 0;
    for (const QString &name : std::as_const(names)) {
        bool in = false;
        for (int tries = 0; !in && tries < 10; tries++) {
            attempts++;
            nodes.push_back(std::make_unique<QTcpSocket>());
            in = rawLogIn(*nodes.back(), name, port, keys.value(name));
            if (!in)
                nodes.pop_back();
        }
        QVERIFY2(in, qPrintable(name + " was kept out"));
    }
    QVERIFY2(attempts < 2 * names.size(), qPrintable(QString::number(attempts) + " attempts"));
    QVERIFY2(reopened > reopenedBefore, "the crowd stood still while the nodes logged in");

    // A node writes as if a key were its name: the lines go nowhere.
    const QString key = keys.value("Node042").at(1);
    nodes.at(0)->write(QByteArray(key.toLatin1() + ">Node001 Work\n").repeated(3));
    for (int i : {0, 1}) {
        nodes.at(i)->write(QString("%1>System listnodes\n").arg(names.at(i)).toLatin1());
        WAIT_VERIFY(nodes.at(i)->canReadLine());
        QCOMPARE(QString::fromLatin1(nodes.at(i)->readLine()),
                 QString("System>%1 @listnodes %2\n").arg(names.at(i), names.join(' ')));
    }
    QVERIFY(printed(QString("dropped line of Node000: sender of %1 bytes").arg(key.size())));
    // The crowd and the two other lines, in the summary of their period.
    QVERIFY(printed("; dropped lines 2", 30000));
    const QString summary = output.filter("; dropped lines 2").constFirst();
    QVERIFY2(summary.startsWith("not printed in the last 10 s: ")
                 && summary.contains(
                     QRegularExpression("waiting connections closed for newer ones \\d+")),
             qPrintable(summary));

    stopCrowd();
    server.stop();
    readOutput();
    QVERIFY2(output.size() + 1 < 100, qPrintable(output.join('\n'))); // with "listening on"
    QVERIFY2(output.filter("refused").isEmpty(), qPrintable(output.join('\n')));
    const QString all = output.join('\n');
    for (const QStringList &k : std::as_const(keys)) {
        for (const QString &one : k)
            QVERIFY2(!all.contains(one), qPrintable(one + " was printed"));
    }
    m_allOutput << output;
}

// The login timeout is for connections that have not logged in: a node that
// has stays however long it is idle. Three connections that never log in,
// one after the other, are each closed at the bound, so that three bounds
// have passed meanwhile.
void TstVarloServer::loggedInNodeOutlivesLoginTimeout()
{
    BeamlineProcesses quick;
    QVERIFY(quick.startServer({"--login-timeout", "1"}, m_keys.path()));
    QTcpSocket alpha;
    QSignalSpy alphaGone(&alpha, &QTcpSocket::disconnected);
    QVERIFY(rawLogIn(alpha, "Alpha", quick.port()));
    for (int i = 0; i < 3; i++) {
        QTcpSocket idle;
        QSignalSpy idleGone(&idle, &QTcpSocket::disconnected);
        idle.connectToHost(QHostAddress::LocalHost, quick.port());
        QVERIFY(idleGone.wait(10000));
    }
    QCOMPARE(alphaGone.count(), 0);
    QCOMPARE(alpha.state(), QAbstractSocket::ConnectedState);
}

QTEST_MAIN(TstVarloServer)

#include "tst_varlo_server.moc"
