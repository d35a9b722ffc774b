/*
 * Drives a client through a fake server and checks how the lines it receives turn into signals,
 * replies, debug output and ready flags. A fresh client and its proxies are built and logged in
 * before each data row, with signal recorders attached first. The row's lines are then fed in one
 * go, and the recorded texts and the lines written back are compared with the row's expected
 * lists. Signals gather in one member list, while debug messages gather in a file-level list that
 * must be emptied and hooked up around the feed.
 */
#include "client/SUMChanger.h"
#include "client/SUnit.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "TestHarness.h"

#include <QTest>

namespace {

// Gives both the digit in recorded signal texts and the digits of the ready column, so "T Ready 1"
// and "1000" use the same notation.
QString flag(bool f)
{
    return f ? QStringLiteral("1") : QStringLiteral("0");
}

// Kept outside the class because a Qt message handler is a plain function pointer and cannot carry
// an object.
QStringList debugLines;

// Keeps debug messages only. While it is installed, warnings and other types are neither stored
// nor passed on to the earlier handler.
void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtDebugMsg)
        debugLines << msg;
}

} // namespace

// The proxies behind a client that is logged in to a fake server inside the
// test: each case says some lines and looks at the signals of every proxy
// and at what the client wrote back.
class TstUnits : public QObject
{
    Q_OBJECT

private:
    FakeServer m_fake;
    Varlo *m_varlo = nullptr;
    SUTarget *m_target = nullptr;
    SUMChanger *m_optics = nullptr;
    SUMChanger *m_gas = nullptr;
    SUnit *m_base = nullptr;
    // One list for all the proxies, in order of emission, so a row also checks the order between
    // different proxies.
    QStringList m_signals;
    // What the client wrote during login, held apart so that it does not count towards the lines a
    // row expects.
    QStringList m_afterLogin;

    void record(const QString &text) { m_signals << text; }
    void recordSignals(SUTarget *t);
    void recordSignals(const QString &who, SUMChanger *c);
    void recordSignals(SUnit *u);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registrationsAfterLogin();
    void receivedLines_data();
    void receivedLines();
};

void TstUnits::initTestCase()
{
    // Some cases read the diagnostics.
    Harness::showDiagnostics();
    // A failure here stops the run before any case, since every client needs the port of this one
    // server.
    QVERIFY(m_fake.listen());
}

// Each signal becomes one text starting with T, which is what the emitted column of the table is
// written against.
void TstUnits::recordSignals(SUTarget *t)
{
    connect(t, &SUTarget::sigTargetReady, this, [this](bool f) { record("T Ready " + flag(f)); });
    connect(t, &SUTarget::sigSHolderMoving, this,
            [this](bool f) { record("T SHolderMoving " + flag(f)); });
    connect(t, &SUTarget::sigMainThMoving, this,
            [this](bool f) { record("T MainThMoving " + flag(f)); });
    connect(t, &SUTarget::sigInXafsMeas, this,
            [this](bool f) { record("T InXafsMeas " + flag(f)); });
    connect(t, &SUTarget::sigInDarkMeas, this,
            [this](bool f) { record("T InDarkMeas " + flag(f)); });
    // Both values go into a single arg() call, so a percent sign followed by a digit inside the
    // message is not taken for a placeholder. The brackets make leading spaces and empty texts
    // visible in a comparison.
    connect(t, &SUTarget::sigErrStartingXAFSMeas, this, [this](bool f, const QString &m) {
        record(QString("T ErrStartingXAFSMeas %1 [%2]").arg(flag(f), m));
    });
    connect(t, &SUTarget::sigErrRemote, this, [this](bool f, const QString &m) {
        record(QString("T ErrRemote %1 [%2]").arg(flag(f), m));
    });
    connect(t, &SUTarget::sigErrSHolderMove, this, [this](bool f, const QString &m) {
        record(QString("T ErrSHolderMove %1 [%2]").arg(flag(f), m));
    });
    connect(t, &SUTarget::sigReceiveBlockNum, this,
            [this](int n) { record(QString("T BlockNum %1").arg(n)); });
}

// The lambdas run long after this call returns, so they hold their own copy of the prefix: O for
// the optics changer, G for the gas changer.
void TstUnits::recordSignals(const QString &who, SUMChanger *c)
{
    connect(c, &SUMChanger::sigMChangerReady, this,
            [this, who](bool f) { record(who + " Ready " + flag(f)); });
    connect(c, &SUMChanger::sigModeChanging, this,
            [this, who](bool f) { record(who + " ModeChanging " + flag(f)); });
    connect(c, &SUMChanger::sigModeSelected, this,
            [this, who](const QString &no, const QString &id, const QString &name) {
                record(QString("%1 ModeSelected [%2] [%3] [%4]").arg(who, no, id, name));
            });
    connect(c, &SUMChanger::sigErrInModeChange, this, [this, who](bool f, const QString &m) {
        record(QString("%1 ErrInModeChange %2 [%3]").arg(who, flag(f), m));
    });
}

// No row expects a "B Busy" text, so any busy signal from the plain unit makes its row fail.
void TstUnits::recordSignals(SUnit *u)
{
    connect(u, &SUnit::unitConnected, this, [this] { record("B Connected"); });
    connect(u, &SUnit::unitDisconnected, this, [this] { record("B Disconnected"); });
    connect(u, &SUnit::changedIsBusy, this, [this](bool f) { record("B Busy " + flag(f)); });
}

void TstUnits::init()
{
    m_varlo = Harness::newClient(m_fake.port());
    const Harness::Proxies proxies = Harness::newProxies(m_varlo);
    m_target = proxies.target;
    m_optics = proxies.optics;
    m_gas = proxies.gas;
    recordSignals(m_target);
    recordSignals("O", m_optics);
    recordSignals("G", m_gas);
    // Connecting comes after the recorders are attached, so that a signal emitted during login
    // would be seen; registrationsAfterLogin() relies on this when it expects none.
    m_varlo->connectToVarlo();
    QVERIFY(m_fake.logIn(m_varlo));
    // Feeding nothing collects the registration lines. Without this step they would turn up in the
    // first feed of the case and break its comparison of written lines.
    m_afterLogin = m_fake.feed();

    // A plain unit of the same program, made after the login so that it
    // adds no registrations: it goes by the full name.
    m_base = new SUnit(m_varlo, "Kivrel", "remote", "SU002", "Base", m_varlo);
    recordSignals(m_base);
}

// Runs after each case and each data row, so no connection state or recorded signal carries over
// to the next one.
void TstUnits::cleanup()
{
    delete m_varlo;
    m_varlo = nullptr;
    m_fake.reset();
    // Cleared after the client is deleted, so signals emitted during teardown are dropped as well.
    m_signals.clear();
}

void TstUnits::registrationsAfterLogin()
{
    QCOMPARE(m_target->fullName, QString("Kivrel.remote"));
    QCOMPARE(m_optics->fullName, QString("modeChanger"));
    // Two registrations per proxy, node name first and then full name. The target has two
    // different names; for a changer both are the same, so its line appears twice.
    QCOMPARE(m_afterLogin,
             QStringList({"Pomrix>System flgon Kivrel", "Pomrix>System flgon Kivrel.remote",
                          "Pomrix>System flgon modeChanger", "Pomrix>System flgon modeChanger",
                          "Pomrix>System flgon gasChanger", "Pomrix>System flgon gasChanger"}));
    // Logging in makes no proxy ready. That takes a _Connected event or a node list from the
    // server, as the table shows.
    QVERIFY(m_signals.isEmpty());
    QVERIFY(!m_target->ready && !m_optics->ready && !m_gas->ready && !m_base->connected);

    // Commands go out under the full name, although the target's events are accepted under the
    // node name.
    m_target->sendUnitCmd("SetOrvidian 1");
    QCOMPARE(m_fake.feed(), QStringList("Pomrix>Kivrel.remote SetOrvidian 1"));
}

// Qt Test pairs this with receivedLines() by the _data suffix. The column names and types must
// match the QFETCH calls there.
void TstUnits::receivedLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("debug");
    QTest::addColumn<QString>("ready"); // target, optics, gas, base afterwards

    const QStringList none;
    const QString remoteOn = "Pomrix>Kivrel.remote RemoteOn";

    // The measurement program's events count under its node name only.
    QTest::newRow("holder moving 1") << QStringList("Kivrel>Pomrix _EvChangerMoving 1")
                                     << QStringList("T SHolderMoving 1") << none << none << "0000";
    QTest::newRow("holder moving 0") << QStringList("Kivrel>Pomrix _EvChangerMoving 0")
                                     << QStringList("T SHolderMoving 0") << none << none << "0000";
    // A missing value reads as 0, and so does a word such as "yes" in the next row; the signal is
    // still emitted in both cases.
    QTest::newRow("holder moving, no value")
        << QStringList("Kivrel>Pomrix _EvChangerMoving") << QStringList("T SHolderMoving 0") << none
        << none << "0000";
    QTest::newRow("holder moving yes")
        << QStringList("Kivrel>Pomrix _EvChangerMoving yes") << QStringList("T SHolderMoving 0")
        << none << none << "0000";
    QTest::newRow("main axis") << QStringList(
        {"Kivrel>Pomrix _EvMovingCurTh 1", "Kivrel>Pomrix _EvMovingCurTh 0"})
                               << QStringList({"T MainThMoving 1", "T MainThMoving 0"}) << none
                               << none << "0000";
    // The start and end events carry their meaning in their names: _EvStartMeas has no value and
    // still gives 1. The plain and the Q measurements share one signal.
    QTest::newRow("measurements") << QStringList(
        {"Kivrel>Pomrix _EvStartMeas", "Kivrel>Pomrix _EvEndMeas", "Kivrel>Pomrix _EvStartQMeas 1",
         "Kivrel>Pomrix _EvEndQMeas", "Kivrel>Pomrix _EvEndDarkMeas"})
                                  << QStringList({"T InXafsMeas 1", "T InXafsMeas 0",
                                                  "T InXafsMeas 1", "T InXafsMeas 0",
                                                  "T InDarkMeas 0"})
                                  << none << none << "0000";
    // The text is passed on raw, with the space after the event name and any quotes kept. Only the
    // changer move error also prints a debug line.
    QTest::newRow("error texts") << QStringList({"Kivrel>Pomrix _EvErrStartXAFSMeas No beam",
                                                 "Kivrel>Pomrix _EvErrRemote Motor fault",
                                                 "Kivrel>Pomrix _EvErrChangerMove \"Jam at\" 3"})
                                 << QStringList({"T ErrStartingXAFSMeas 1 [ No beam]",
                                                 "T ErrRemote 1 [ Motor fault]",
                                                 "T ErrSHolderMove 1 [ \"Jam at\" 3]"})
                                 << none << QStringList("Err Changer Move") << "0000";
    // The debug line is printed before the sender is checked, so two foreign lines give two
    // messages and no signal.
    QTest::newRow("changer move error, other node")
        << QStringList(
               {"Other>Pomrix _EvErrChangerMove x", "Kivrel.remote>Pomrix _EvErrChangerMove x"})
        << none << none << QStringList({"Err Changer Move", "Err Changer Move"}) << "0000";
    // Each line misses in one respect: a sub-name or another node as sender, no Ev in the name, no
    // leading underscore, or @ in its place.
    QTest::newRow("not from the node name")
        << QStringList({"Kivrel.remote>Pomrix _EvStartMeas", "Other>Pomrix _EvStartMeas",
                        "Kivrel.x>Pomrix _EvMovingCurTh 1", "Kivrel>Pomrix _StartMeas",
                        "Kivrel>Pomrix EvStartMeas", "Kivrel>Pomrix @EvStartMeas"})
        << none << none << none << "0000";

    // Connected / Disconnected: the program by node name (and RemoteOn each
    // time), a plain unit by full name.
    QTest::newRow("connected twice")
        << QStringList({"Kivrel>Pomrix _Connected", "Kivrel>Pomrix _Connected"})
        << QStringList({"T Ready 1", "T Ready 1"}) << QStringList({remoteOn, remoteOn}) << none
        << "1000";
    QTest::newRow("connected, full name") << QStringList("Kivrel.remote>Pomrix _Connected")
                                          << QStringList("B Connected") << none << none << "0001";
    // RemoteOn is written once, for the target's connect; neither the disconnects nor the plain
    // unit's connect write anything.
    QTest::newRow("connected then gone")
        << QStringList({"Kivrel>Pomrix _Connected", "Kivrel.remote>Pomrix _Connected",
                        "Kivrel>Pomrix _Disconnected", "Kivrel.remote>Pomrix _Disconnected"})
        << QStringList({"T Ready 1", "B Connected", "T Ready 0", "B Disconnected"})
        << QStringList(remoteOn) << none << "0000";
    // Kivrelx shows that the node name must match whole, not just as a prefix.
    QTest::newRow("connected, other node")
        << QStringList({"Other>Pomrix _Connected", "Kivrelx>Pomrix _Connected"}) << none << none
        << none << "0000";
    QTest::newRow("busy is not in the table")
        << QStringList("Kivrel>Pomrix _ChangedIsBusy 1") << none << none << none << "0000";

    // Block count: only from the program's node, 0 when no number.
    QTest::newRow("block num") << QStringList(
        {"Kivrel.remote>Pomrix @GetBlockNum 12", "Kivrel>Pomrix @GetBlockNum 3 4"})
                               << QStringList({"T BlockNum 12", "T BlockNum 3"}) << none << none
                               << "0000";
    // 99999999999 does not fit an int, whose largest value is 2147483647, so it gives 0 just like
    // missing or non-numeric text.
    QTest::newRow("block num without number")
        << QStringList({"Kivrel.remote>Pomrix @GetBlockNum", "Kivrel.remote>Pomrix @GetBlockNum x",
                        "Kivrel.remote>Pomrix @GetBlockNum 99999999999"})
        << QStringList({"T BlockNum 0", "T BlockNum 0", "T BlockNum 0"}) << none << none << "0000";
    QTest::newRow("block num, other node")
        << QStringList({"modeChanger>Pomrix @GetBlockNum 3", "System>Pomrix @GetBlockNum 3"})
        << none << none << none << "0000";

    // Node lists: only the server's; the program by node name, a plain unit
    // by either name.
    QTest::newRow("listnodes, full name only")
        << QStringList("System>Pomrix @listnodes System Kivrel.remote")
        << QStringList("B Connected") << none << none << "0001";
    // A name listed twice in one reply counts once, whereas two _Connected events give two
    // signals. The flags 1001 mean target and plain unit.
    QTest::newRow("listnodes, node name")
        << QStringList("System>Pomrix @listnodes System Kivrel Kivrel")
        << QStringList({"T Ready 1", "B Connected"}) << QStringList(remoteOn) << none << "1001";
    QTest::newRow("listnodes, both changers")
        << QStringList("System>Pomrix @listnodes Pomrix modeChanger gasChanger")
        << QStringList({"O Ready 1", "G Ready 1"}) << none << none << "0110";
    // The sender must be exactly System; even System.x is ignored.
    QTest::newRow("listnodes, not from System")
        << QStringList({"Kivrel>Pomrix @listnodes Kivrel modeChanger gasChanger",
                        "System.x>Pomrix @listnodes Kivrel", "Other>Pomrix @listnodes Kivrel"})
        << none << none << none << "0000";
    QTest::newRow("listnodes as an event")
        << QStringList("System>Pomrix _listnodes Kivrel") << none << none << none << "0000";

    // The changers: each keeps only its own node's events.
    QTest::newRow("mode selected")
        << QStringList({"modeChanger>Pomrix _ModeSelected 2 M2 HighE",
                        "modeChanger>Pomrix _ModeSelected 2",
                        "modeChanger>Pomrix _ModeSelected 3 M3 \"Low E\" extra"})
        << QStringList({"O ModeSelected [2] [M2] [HighE]", "O ModeSelected [2] [] []",
                        "O ModeSelected [3] [M3] [Low E]"})
        << none << none << "0000";
    QTest::newRow("mode selected, gas")
        << QStringList("gasChanger>Pomrix _ModeSelected 1 A B")
        << QStringList("G ModeSelected [1] [A] [B]") << none << none << "0000";
    // Each line gives three messages: two from the proxy whose node matches and one from the
    // other. Two lines therefore give six.
    QTest::newRow("mode changing")
        << QStringList({"modeChanger>Pomrix _ModeChanging 1", "modeChanger>Pomrix _ModeChanging"})
        << QStringList({"O ModeChanging 1", "O ModeChanging 0"})
        << none
        // The optics proxy (both lines), then the gas proxy (the first only).
        << QStringList({"mode changing", "mode changing !!", "mode changing", "mode changing",
                        "mode changing !!", "mode changing"})
        << "0000";
    QTest::newRow("mode changing, other node")
        << QStringList("Other>Pomrix _ModeChanging 1") << none << none
        << QStringList({"mode changing", "mode changing"}) << "0000";
    QTest::newRow("mode change error")
        << QStringList("modeChanger>Pomrix _ErrInModeChange Gas valve")
        << QStringList("O ErrInModeChange 1 [ Gas valve]") << none << none << "0000";
    QTest::newRow("changer sub-name") << QStringList(
        {"modeChanger.x>Pomrix _ModeSelected 1 a b", "modeChanger.x>Pomrix _Connected"})
                                      << none << none << none << "0000";
    // Only the optics changer is still ready at the end, hence 0100. Changers write nothing on
    // connecting, unlike the target.
    QTest::newRow("changers come and go")
        << QStringList({"modeChanger>Pomrix _Connected", "gasChanger>Pomrix _Connected",
                        "gasChanger>Pomrix _Disconnected"})
        << QStringList({"O Ready 1", "G Ready 1", "G Ready 0"}) << none << none << "0100";
}

void TstUnits::receivedLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, emitted);
    QFETCH(QStringList, written);
    QFETCH(QStringList, debug);
    QFETCH(QString, ready);

    // The list outlives the test object's per-row cleanup, so messages from an earlier row must be
    // removed here.
    debugLines.clear();
    const QtMessageHandler testHandler = qInstallMessageHandler(captureDebug);
    const QStringList sent = m_fake.feed(lines);
    // The earlier handler is put back before the comparisons, because a failing QCOMPARE returns
    // at once and would leave the capture installed.
    qInstallMessageHandler(testHandler);
    QCOMPARE(sent, written);
    QCOMPARE(debugLines, debug);
    // Whole lists are compared, so an extra, missing or reordered signal fails the row.
    QCOMPARE(m_signals, emitted);
    // Read once all the lines are handled, so this is the final state: a unit that connected and
    // then left shows 0.
    const QString flags = flag(m_target->ready) + flag(m_optics->ready) + flag(m_gas->ready)
        + flag(m_base->connected);
    QCOMPARE(flags, ready);
}

QTEST_MAIN(TstUnits)

#include "tst_units.moc"
