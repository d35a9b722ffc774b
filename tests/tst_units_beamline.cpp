/*
 * Runs the message server, the simulated beamline and the client with its three proxies together,
 * and compares what passes between them with exact lists. init() gives a case a fresh server and a
 * client that is not logged in yet; the case starts the simulator and logs in itself, because the
 * order of those two matters. What happened is read from two sides: the signals the client emits,
 * and the transcript of commands kept for the simulator. cleanup() then searches the printed
 * output of both programs for keys.
 */
#include "net/KeyFile.h"
#include "net/LineReader.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "TestHarness.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Set during static initialisation, before QTEST_MAIN creates the application object, so keyDir()
// has to work without one.
const QString keyDir = BeamlineProcesses::keyDir();

// Every key of the demo key files.
QStringList allKeys()
{
    QStringList all;
    // entryList() gives bare file names, so the directory is put in front again for readKeyFile().
    for (const QString &file : QDir(keyDir).entryList({"*.key"})) {
        QStringList keys;
        readKeyFile(QDir(keyDir).filePath(file), keys);
        for (const QString &k : std::as_const(keys)) {
            // An empty key must stay out: every string contains the empty string, so cleanup()
            // would report a printed key each time.
            if (!k.isEmpty())
                all << k;
        }
    }
    return all;
}

} // namespace

// The development server, the simulated beamline and the three proxies in
// one run, as the program will use them.
class TstBeamline : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, shared by the cases; init() therefore has to remove the
    // transcript.
    QTemporaryDir m_dir;
    BeamlineProcesses m_procs;
    // Made new by init() and deleted by cleanup(). The three proxies below are made for this
    // client and belong to the same case.
    Varlo *m_varlo = nullptr;
    SUTarget *m_target = nullptr;
    SUMChanger *m_optics = nullptr;
    SUMChanger *m_gas = nullptr;

    QString transcriptPath() const { return m_dir.filePath("transcript.txt"); }
    bool startSim(const QStringList &extra) { return m_procs.startSim(transcriptPath(), extra); }
    QStringList transcript() const { return BeamlineProcesses::transcript(transcriptPath()); }
    // The program's answers and events, as word and parameter text.
    void collectTarget(QStringList &answers, QStringList &events);

private slots:
    void init();
    void cleanup();

    void beamline_data();
    void beamline();
    void measurementProgram();
    void accentsEndToEnd();
    void badValuesRefused_data();
    void badValuesRefused();
    void receivedLineBound_data();
    void receivedLineBound();
};

void TstBeamline::init()
{
    QVERIFY(m_dir.isValid());
    // The final comparisons take the whole transcript, so lines left by the previous case would
    // make them fail.
    QFile::remove(transcriptPath());
    QVERIFY(m_procs.startServer());

    // The client is made after the server is up because it needs the port the server got. It does
    // not log in here.
    m_varlo = Harness::newClient(m_procs.port());
    // The main window's part: connected first, it asks for the node list.
    connect(m_varlo, &Varlo::varloIsReady, m_varlo,
            [this] { m_varlo->sendCmd("", "System", "listnodes"); });
    // Qt runs slots in the order they were connected. Making the proxies before the connection
    // above could put their flgon lines ahead of listnodes, and beamline() compares that order.
    const Harness::Proxies proxies = Harness::newProxies(m_varlo);
    m_target = proxies.target;
    m_optics = proxies.optics;
    m_gas = proxies.gas;
}

// Whatever they were sent, neither program printed a key.
void TstBeamline::cleanup()
{
    delete m_varlo;
    m_varlo = nullptr;
    // Read before stop(), while the processes and their output still belong to this case.
    const QString printed = m_procs.simOutput() + QString::fromUtf8(m_procs.server().readAll());
    m_procs.stop();
    for (const QString &key : allKeys())
        QVERIFY2(!printed.contains(key), "a key was printed");
}

void TstBeamline::beamline_data()
{
    QTest::addColumn<bool>("simFirst");
    QTest::newRow("beamline up before the login") << true; // found by the node list
    QTest::newRow("beamline up after the login") << false; // found by Connected events
}

// Follows one session from login through a mode change to the loss of one program. The transcript
// is compared as a whole at the end, so a command too many fails the case even if the signals
// looked right.
void TstBeamline::beamline()
{
    QFETCH(bool, simFirst);
    // Kivrel drops its connection after two commands. RemoteOn is the first and SetOrvidian 1
    // below is the second, so the drop comes at a known point.
    const QStringList simArgs = {"--drop", "Kivrel:2"};
    if (simFirst)
        QVERIFY(startSim(simArgs));

    // The spies have to exist before logIn(), since the requests and, with the simulator already
    // up, the ready signals come as a result of it.
    QSignalSpy asked(m_varlo, &Varlo::sendingAskToVarlo);
    QSignalSpy answers(m_varlo, &Varlo::anyAns);
    QSignalSpy targetReady(m_target, &SUTarget::sigTargetReady);
    QSignalSpy opticsReady(m_optics, &SUMChanger::sigMChangerReady);
    QSignalSpy gasReady(m_gas, &SUMChanger::sigMChangerReady);
    QVERIFY(Harness::logIn(m_varlo));
    QCOMPARE(Harness::firstArgs(asked),
             QStringList({"Pomrix>System listnodes", "Pomrix>System flgon Kivrel",
                          "Pomrix>System flgon Kivrel.remote", "Pomrix>System flgon modeChanger",
                          "Pomrix>System flgon modeChanger", "Pomrix>System flgon gasChanger",
                          "Pomrix>System flgon gasChanger"}));
    // Seven answers belong to the seven requests compared above. Waiting for them makes sure the
    // simulator really appears after the registrations, so the proxies have to learn of it from
    // events.
    if (!simFirst) {
        // Registered before the beamline logs in.
        WAIT_COMPARE(answers.count(), 7);
        QVERIFY(!m_target->ready);
        QVERIFY(startSim(simArgs));
    }

    WAIT_COMPARE(targetReady.count(), 1);
    QCOMPARE(targetReady.at(0).at(0).toBool(), true);
    // The two changers may become ready in either order, so both counts are awaited together.
    WAIT_VERIFY(opticsReady.count() == 1 && gasReady.count() == 1);
    QVERIFY(m_optics->ready && m_gas->ready);
    WAIT_VERIFY(transcript().contains("Kivrel Pomrix RemoteOn"));

    // Both signals write into one list, because two separate spies would not show that the
    // selection falls between the start and the end of the change.
    QStringList changes;
    connect(m_optics, &SUMChanger::sigModeChanging, this,
            [&changes](bool f) { changes << QString("changing %1").arg(f); });
    connect(m_optics, &SUMChanger::sigModeSelected, this,
            [&changes](const QString &no, const QString &id, const QString &name) {
                changes << QString("selected %1 %2 %3").arg(no, id, name);
            });
    QSignalSpy gasChanging(m_gas, &SUMChanger::sigModeChanging);
    m_optics->sendUnitCmd("SetMode M1");
    m_optics->sendUnitCmd("ModeChange");
    WAIT_COMPARE(changes.size(), 3);
    QCOMPARE(changes, QStringList({"changing 1", "selected 1 M1 M1", "changing 0"}));
    // The two changers are the same class on the same client; the events of modeChanger must not
    // move the proxy of gasChanger.
    QCOMPARE(gasChanging.count(), 0);

    // Kivrel leaves after its second command.
    m_target->sendUnitCmd("SetOrvidian 1");
    // The loss comes through the same signal as the readiness, now with false. The optics proxy
    // below has to stay ready, as its own program is still there.
    WAIT_COMPARE(targetReady.count(), 2);
    QCOMPARE(targetReady.at(1).at(0).toBool(), false);
    QVERIFY(!m_target->ready);
    QVERIFY(m_optics->ready);

    QCOMPARE(transcript(),
             QStringList({"Kivrel Pomrix RemoteOn", "modeChanger Pomrix SetMode M1",
                          "modeChanger Pomrix ModeChange", "Kivrel Pomrix SetOrvidian 1"}));
}

// The simulated measurement program step by step, faults included: each
// command is answered, and its events arrive before the next is sent.
void TstBeamline::measurementProgram()
{
    // Each fault is tied to a count: the first holder move fails, the second Start fails, and the
    // remote error follows command 5. Counting RemoteOn as 1, the two moves are 2 and 3,
    // SetCurrentEnergy is 4 and SelectXafsMeasType 3 is 5.
    QVERIFY(startSim({"--no-optics", "--no-gas", "--time-scale", "0.0001", "--fail-holder", "1",
                      "--fail-start", "2", "--remote-error", "5"}));
    QStringList events, answers;
    // Connected before the login, otherwise the answer to RemoteOn could be missed.
    collectTarget(answers, events);
    QVERIFY(Harness::logIn(m_varlo));
    // RemoteOn, sent when the node list names the program, is command 1.
    WAIT_COMPARE(answers, QStringList("RemoteOn Ok:"));
    QSignalSpy blockNums(m_target, &SUTarget::sigReceiveBlockNum);

    // One command, its exact answer, and the events that must follow before the next command goes
    // out.
    struct Step
    {
        const char *cmd;
        const char *answer;
        QStringList events;
    };
    // The rows depend on each other, so moving one changes what later ones expect: the type
    // selected decides whether GetBlockNum gives 3 or 4, and the mode decides which start event
    // comes. The time 100000 shrinks by the scale 0.0001 to 10, which leaves room for Stop to end
    // that measurement.
    const Step steps[] = {
        {"MoveSHolderTo 3",
         "MoveSHolderTo Ok:",
         {"EvChangerMoving 1", "EvErrChangerMove Sample holder jammed on the way to 3"}},
        {"MoveSHolderTo 4", "MoveSHolderTo Ok:", {"EvChangerMoving 1", "EvChangerMoving 0"}},
        {"SetCurrentEnergy 7.1", "SetCurrentEnergy Ok:", {"EvMovingCurTh 1", "EvMovingCurTh 0"}},
        {"SelectXafsMeasType 3",
         "SelectXafsMeasType Ok:",
         {"EvErrRemote Simulated remote error after command 5"}},
        {"GetBlockNum", "GetBlockNum 3", {}},
        {"SetMeasDarkTime 10", "SetMeasDarkTime Ok:", {}},
        {"MeasDark", "MeasDark Ok:", {"EvEndDarkMeas"}},
        {"SetXafsMode 1", "SetXafsMode Ok:", {}},
        {"Start", "Start Ok:", {"EvStartQMeas", "EvEndQMeas"}},
        {"Start", "Start Ok:", {"EvErrStartXAFSMeas Simulated failure of start 2"}},
        {"SetXafsMode 0", "SetXafsMode Ok:", {}},
        {"SetMeasTime 0 100000", "SetMeasTime Ok:", {}},
        {"Start", "Start Ok:", {"EvStartMeas"}},
        {"Stop", "Stop Ok:", {"EvEndMeas"}},
        {"SelectXafsMeasType 0", "SelectXafsMeasType Ok:", {}},
        {"GetBlockNum", "GetBlockNum 4", {}},
        {"SetBlockNum 1", "SetBlockNum Ok:", {}},
        {"SetBlock 0 8800 8950 0 0.5 100", "SetBlock Ok:", {}},
        {"Start", "Start Ok:", {"EvStartMeas", "EvEndMeas"}},
    };
    // Starts as a copy of the answers so far, so the RemoteOn answer is already counted.
    QStringList expectedEvents, expectedAnswers = answers;
    for (const Step &s : steps) {
        expectedEvents += s.events;
        expectedAnswers << s.answer;
        m_target->sendUnitCmd(s.cmd);
        // The wait accepts more messages than expected, so a surplus one does not hang the step
        // but shows up in the comparisons below. A step that runs out of time is reported by its
        // command.
        QVERIFY2(Harness::waitUntil([&] {
                     return answers.size() >= expectedAnswers.size()
                         && events.size() >= expectedEvents.size();
                 }),
                 s.cmd);
    }
    QCOMPARE(events, expectedEvents);
    QCOMPARE(answers, expectedAnswers);
    // Two GetBlockNum answers give two signals; the plain Ok: of SetBlockNum must not give a
    // third.
    QCOMPARE(blockNums.count(), 2);
    QCOMPARE(blockNums.at(0).at(0).toInt(), 3);
    QCOMPARE(blockNums.at(1).at(0).toInt(), 4);
}

// Events come from the node Kivrel itself and answers from Kivrel.remote, the address the commands
// go to. paramText still has its leading blank, so joining it to the word gives back text such as
// "EvChangerMoving 1".
void TstBeamline::collectTarget(QStringList &answers, QStringList &events)
{
    connect(m_varlo, &Varlo::anyEvent, this, [&events](const AMsg &m) {
        if (m.from == "Kivrel")
            events << m.msg + m.paramText;
    });
    connect(m_varlo, &Varlo::anyAns, this, [&answers](const AMsg &m) {
        if (m.from == "Kivrel.remote")
            answers << m.msg + m.paramText;
    });
}

// The client writes Latin-1: the program reads the same characters.
void TstBeamline::accentsEndToEnd()
{
    QVERIFY(startSim({"--no-optics", "--no-gas"}));
    QStringList answers, events;
    collectTarget(answers, events);
    QVERIFY(Harness::logIn(m_varlo));
    WAIT_COMPARE(answers, QStringList("RemoteOn Ok:"));
    m_target->sendUnitCmd("SetXafsFileName Temp\u00b0\u00b5\u00e9.dat");
    m_target->sendUnitCmd("SetXafsMeasComment two words \u00b0 \u00b5 \u00e9");
    WAIT_COMPARE(answers.size(), 3);
    // mid(1) leaves out the RemoteOn line that the login caused.
    QCOMPARE(transcript().mid(1),
             QStringList({"Kivrel Pomrix SetXafsFileName Temp\u00b0\u00b5\u00e9.dat",
                          "Kivrel Pomrix SetXafsMeasComment two words \u00b0 \u00b5 \u00e9"}));
}

void TstBeamline::badValuesRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");

    const QString blocks = "Er: block number not in 1..10";
    const QString time = "Er: time negative or not a number";
    // This value still fits an int, so the number conversion lets it through and the range check
    // has to refuse it.
    QTest::newRow("block count 2^31-1") << "SetBlockNum 2147483647" << blocks;
    QTest::newRow("block count 0") << "SetBlockNum 0" << blocks;
    QTest::newRow("block count not a number") << "SetBlockNum many" << blocks;
    // Blocks are numbered from 0 in SetBlock, so 10 means the eleventh and falls outside 1..10.
    QTest::newRow("block 11") << "SetBlock 10 8800 8950 0 1 50" << blocks;
    QTest::newRow("negative block time") << "SetBlock 0 8800 8950 0 -1 50" << time;
    QTest::newRow("endless points") << "SetBlock 0 8800 8950 0 1 inf"
                                    << "Er: point count negative or not a number";
    QTest::newRow("time not a number") << "SetMeasTime 1 nan" << time;
    QTest::newRow("endless dark time") << "SetMeasDarkTime inf" << time;
}

// A refused value is answered with an error and changes nothing: the next
// measurement takes its usual time.
void TstBeamline::badValuesRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QVERIFY(startSim({"--no-optics", "--no-gas", "--time-scale", "0.0001"}));
    QStringList answers, events;
    collectTarget(answers, events);
    QVERIFY(Harness::logIn(m_varlo));
    WAIT_COMPARE(answers, QStringList("RemoteOn Ok:"));

    const QString word = command.section(' ', 0, 0);
    m_target->sendUnitCmd(command);
    // Sent without waiting for the refusal: lines on one connection keep their order, so Start
    // meets whatever the bad command left behind.
    m_target->sendUnitCmd("Start");
    WAIT_COMPARE(events, QStringList({"EvStartMeas", "EvEndMeas"}));
    // Compared without a wait, which relies on Start being answered before its events are sent.
    QCOMPARE(answers, QStringList({"RemoteOn Ok:", word + " " + answer, "Start Ok:"}));
}

void TstBeamline::receivedLineBound_data()
{
    QTest::addColumn<bool>("ended"); // by an LF
    QTest::newRow("past the bound, in one piece") << true;
    QTest::newRow("past the bound, never ended") << false;
}

// A line past the bound, from a server of the test's own, ends the
// simulator's connection with a line on its output.
void TstBeamline::receivedLineBound()
{
    QFETCH(bool, ended);
    QTcpServer fake;
    QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *peer = nullptr;
    connect(&fake, &QTcpServer::newConnection, this, [&fake, &peer] {
        peer = fake.nextPendingConnection();
        // The challenge. The simulator replies with a line that begins with its name, and the
        // handler below then accepts the login.
        peer->write("0\n");
        connect(peer, &QTcpSocket::readyRead, peer, [peer] {
            // The reply may arrive in parts, so nothing is read until a whole line is there.
            if (peer->canReadLine() && peer->readLine().startsWith("Kivrel "))
                peer->write("System>Kivrel Ok:\n");
        });
    });
    // peer is used right after this call, so the simulator must have connected by the time it
    // returns.
    QVERIFY(m_procs.startSimOn(fake.serverPort(), transcriptPath(), {"--no-optics", "--no-gas"}));

    const QByteArray head = "Pomrix>Kivrel.remote SetXafsMeasComment ";
    // The head and the filling together make the bound plus one: 1048577 bytes, the LF not
    // counted.
    const QByteArray line = head + QByteArray(LineReader::maxLineLength - head.size() + 1, 'x');
    peer->write(ended ? line + '\n' : line);
    WAIT_VERIFY(m_procs.simOutput().contains("Kivrel gone: line longer than 1048576 bytes\n"));
    WAIT_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    WAIT_COMPARE(m_procs.sim().state(), QProcess::NotRunning); // it had nothing left to run
    // The overlong line must not reach the simulator as a command, not even cut short.
    QVERIFY(transcript().isEmpty());
}

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included below, after
// the class.
QTEST_MAIN(TstBeamline)

#include "tst_units_beamline.moc"
