#include "AMsg.h"
#include "Varlo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

void endWithTest(QProcess &process);

// The development message server started as a process, with our own client
// logging in to it.
class TstVarloServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_keys;
    QProcess m_server;
    quint16 m_port = 0;
    QList<Varlo *> m_clients;

    static bool startServer(QProcess &server, const QString &keyDir, quint16 &port);
    Varlo *client(const QString &name, const QString &keyFile);
    bool logIn(Varlo *v);
    Varlo *loggedIn(const QString &name);
    QStringList m_output;
    bool waitForOutput(const QString &text);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void commandAndAnswer();
    void refusals_data();
    void refusals();
    void connectedEventsAndNodeList();
    void eventsToRegisteredNodes();
    void commandToAbsentNode();
    void spoofedSenderDropped();
    void longLinesAndVanishedClients();
    void demoKeysLogIn();
};

Varlo *TstVarloServer::client(const QString &name, const QString &keyFile)
{
    auto *v = new Varlo;
    v->nameOnVarloLE->setText(name);
    v->keyFileLE->setText(keyFile);
    v->hostLE->setText("127.0.0.1");
    v->portLE->setText(QString::number(m_port));
    m_clients << v;
    return v;
}

bool TstVarloServer::logIn(Varlo *v)
{
    QSignalSpy ready(v, &Varlo::varloIsReady);
    v->connectToVarlo();
    return ready.wait(10000);
}

// A client of the test's own key directory, logged in; nullptr when refused.
Varlo *TstVarloServer::loggedIn(const QString &name)
{
    Varlo *v = client(name, m_keys.filePath(name + ".key"));
    return logIn(v) ? v : nullptr;
}

void TstVarloServer::initTestCase()
{
    QVERIFY(m_keys.isValid());
    const QByteArray keys[] = {"alpha-1\nalpha-2\nalpha-3\n", "beta\n", "g1\ng2\n"};
    const char *names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; i++) {
        QFile f(m_keys.filePath(QString("%1.key").arg(names[i])));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(keys[i]);
    }
    QFile wrong(m_keys.filePath("wrong.key"));
    QVERIFY(wrong.open(QIODevice::WriteOnly));
    wrong.write("nope\n");
    wrong.close();

    QVERIFY(startServer(m_server, m_keys.path(), m_port));
}

bool TstVarloServer::startServer(QProcess &server, const QString &keyDir, quint16 &port)
{
    endWithTest(server);
    server.setProgram(VARLO_SERVER_PATH);
    server.setArguments({"--port", "0", "--keys", keyDir});
    server.start();
    if (!server.waitForStarted()
        || !QTest::qWaitFor([&server] { return server.canReadLine(); }, 10000))
        return false;
    const QString first = QString::fromUtf8(server.readLine()).trimmed();
    const QRegularExpressionMatch m
        = QRegularExpression("^listening on 127\\.0\\.0\\.1:(\\d+)$").match(first);
    port = quint16(m.captured(1).toUInt());
    return m.hasMatch() && port != 0;
}

void TstVarloServer::cleanupTestCase()
{
    m_server.kill();
    m_server.waitForFinished();
}

void TstVarloServer::cleanup()
{
    QStringList loggedIn;
    for (Varlo *v : std::as_const(m_clients)) {
        if (v->isConnected())
            loggedIn << v->nameOnVarloLE->text();
    }
    qDeleteAll(m_clients);
    m_clients.clear();
    // The next test logs in under the same names.
    for (const QString &name : std::as_const(loggedIn))
        QVERIFY(waitForOutput("logout " + name));
    m_output.clear();
}

// Waits for a line of the server's own output that contains text and drops
// that line only: the server may report the logouts of clients that left
// together in any order.
bool TstVarloServer::waitForOutput(const QString &text)
{
    return QTest::qWaitFor(
        [this, &text] {
            while (m_server.canReadLine())
                m_output << QString::fromUtf8(m_server.readLine()).trimmed();
            for (int i = 0; i < m_output.size(); i++) {
                if (m_output.at(i).contains(text)) {
                    m_output.removeAt(i);
                    return true;
                }
            }
            return false;
        },
        10000);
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

    QTest::newRow("wrong key") << "Alpha"
                               << "wrong.key"
                               << "wrong key for Alpha";
    QTest::newRow("unknown node") << "Nobody"
                                  << "wrong.key"
                                  << "unknown node Nobody";
    QTest::newRow("already logged in") << "Beta"
                                       << "Beta.key"
                                       << "Beta is already logged in";
    QTest::newRow("path in name") << "../Beta"
                                  << "Beta.key"
                                  << "malformed reply";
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
    QVERIFY(waitForOutput(reason));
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
    QTRY_COMPARE(answers.count(), 2);

    Varlo *g = loggedIn("Gamma");
    QVERIFY(g);
    QTRY_COMPARE(events.count(), 2);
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
    QTRY_COMPARE(events.count(), 2);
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
    QTRY_COMPARE(aAnswers.count() + gAnswers.count(), 2);

    b->setBusy(true);
    b->sendEvent("meas", "EvStartMeas \"two words\"");
    QTRY_COMPARE(aEvents.count(), 2);
    QTRY_COMPARE(gEvents.count(), 1);
    QCOMPARE(aEvents.at(0).at(0).value<AMsg>().line, QString("Beta>Alpha _ChangedIsBusy 1"));
    const AMsg ev = gEvents.at(0).at(0).value<AMsg>();
    QCOMPARE(ev.line, QString("Beta.meas>Gamma _EvStartMeas \"two words\""));
    QCOMPARE(ev.params, QStringList("two words"));

    a->sendCmd("", "System", "flgoff Beta");
    QTRY_COMPARE(aAnswers.count(), 2);
    b->sendEvent("meas", "EvEndMeas");
    QTRY_COMPARE(gEvents.count(), 2);
    QCOMPARE(aEvents.count(), 2);
}

void TstVarloServer::commandToAbsentNode()
{
    Varlo *a = loggedIn("Alpha");
    QVERIFY(a);
    QSignalSpy answers(a, &Varlo::anyAns);
    a->sendCmd("x", "Nobody.sub", "Go");
    a->sendCmd("", "System", "frob");
    QTRY_COMPARE(answers.count(), 2);
    const AMsg er = answers.at(0).at(0).value<AMsg>();
    QCOMPARE(er.from, QString("System"));
    QCOMPARE(er.to, QString("Alpha.x"));
    QCOMPARE(er.msg, QString("Go"));
    QVERIFY(er.param0.startsWith("Er:"));
    QVERIFY(answers.at(1).at(0).value<AMsg>().param0.startsWith("Er:"));
}

void TstVarloServer::spoofedSenderDropped()
{
    Varlo *b = loggedIn("Beta");
    QVERIFY(b);
    QSignalSpy asked(b, &Varlo::anyAsk);
    QSignalSpy events(b, &Varlo::anyEvent);
    b->sendCmd("", "System", "flgon Gamma");

    // A hand-made client logs in as Alpha and then writes as if it were Gamma.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(raw.waitForConnected(10000));
    QTRY_VERIFY(raw.canReadLine());
    const int challenge = raw.readLine().trimmed().toInt();
    raw.write(QString("Alpha alpha-%1\n").arg(challenge % 3 + 1).toUtf8());
    QTRY_VERIFY(raw.canReadLine());
    QCOMPARE(raw.readLine().trimmed(), QByteArray("System>Alpha Ok:"));

    raw.write("Gamma>Beta Work\nGamma>System _Moved 1\nAlpha.x>Beta Work\n");
    QVERIFY(asked.wait());
    QVERIFY(waitForOutput("dropped line of Alpha: sender Gamma"));
    QVERIFY(waitForOutput("dropped line of Alpha: sender Gamma"));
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
    flood.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(flood.waitForConnected(10000));
    QSignalSpy floodGone(&flood, &QTcpSocket::disconnected);
    flood.write(QByteArray(2 * 1024 * 1024, 'y'));
    QVERIFY(floodGone.wait(10000));

    QTcpSocket half;
    half.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(half.waitForConnected(10000));
    half.write("Alpha alph");
    half.abort();

    QSignalSpy answers(a, &Varlo::anyAns);
    a->sendCmd("", "System", "listnodes");
    QVERIFY(answers.wait());
    QCOMPARE(answers.at(0).at(0).value<AMsg>().line, QString("System>Alpha @listnodes Alpha Beta"));
    QCOMPARE(m_server.state(), QProcess::Running);
}

// The key files shipped for the demo let each of its nodes log in.
void TstVarloServer::demoKeysLogIn()
{
    const QString keyDir = QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/keys");
    QProcess demo;
    quint16 port = 0;
    QVERIFY(startServer(demo, keyDir, port));
    for (const char *name : {"Pomrix", "Kivrel", "modeChanger", "gasChanger"}) {
        Varlo *v = client(name, QString("%1/%2.key").arg(keyDir, name));
        v->portLE->setText(QString::number(port));
        QVERIFY2(logIn(v), name);
    }
    qDeleteAll(m_clients);
    m_clients.clear();
    demo.kill();
    demo.waitForFinished();
}

int runServerTests(int argc, char **argv)
{
    TstVarloServer t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_varlo_server.moc"
