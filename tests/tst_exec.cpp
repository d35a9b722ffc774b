#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/TextUtils.h"
#include "exec/Exec.h"
#include "exec/RunSummary.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "schedule/BlockRules.h"
#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"
#include "ui/MChangerCtrl.h"
#include "ui/TargetCtrl.h"
#include "TestHarness.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString target = QStringLiteral("Kivrel.remote");

// Fields of a schedule line's text form, in file order; blocks follow.
namespace Col {
enum Field {
    Holder,
    SampleId,
    Comment,
    RefSample,
    DataFile,
    Element,
    Edge,
    Dark,
    Tuning,
    Crystal,
    ScanType,
    MeasMode,
    BlockDefType,
    StdType,
    BlockDefFile,
    MeasTimes,
    BlockCount,
    Unit
};
} // namespace Col

// A quick Fe K line on the standard XAFS setup: its blocks start 300 eV
// below the edge of the table, 7112 eV.
QStringList feLine()
{
    return {"1", "S1",    "Fe foil", "",         "fe.dat", "Fe", "K",   "-", "-",
            "-", "Quick", "Trans",   "Standard", "XAFS",   "",   "300", "1", "eV"};
}

// A step Cu K line with two user blocks: 8800 to 8950 eV in 50 points and
// 8950 to 9500 eV in 110 points.
QStringList userLine()
{
    return {"1", "S1", "Cu foil", "",      "cu.dat", "Cu",   "K",   "-",
            "-", "-",  "Step",    "Trans", "User",   "XAFS", "",    "1,2",
            "2", "eV", "8800",    "50",    "3",      "8950", "110", "5"};
}

QString colourName(const QColor &c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

} // namespace

// The engine behind a client logged in to a fake message server inside the
// test. The fake plays the measurement program: it answers the commands that
// the engine waits on (moves, block count, dark measurement, measurement) with
// the program's events, unless a case holds or replaces an answer. Every case
// reads the journal of what the engine did: the commands that left, in order,
// mixed with its signals.
class TstExec : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    FakeServer m_fake;
    Varlo *m_varlo = nullptr;
    SUTarget *m_target = nullptr;
    SUMChanger *m_optics = nullptr;
    SUMChanger *m_gas = nullptr;
    Exec *m_exec = nullptr;
    QList<QPointer<ScheduleEdit>> m_lines;
    // Command word of the measurement program -> the lines the fake says back;
    // a one-time answer goes first and only once.
    QMap<QString, QStringList> m_replies;
    QMap<QString, QStringList> m_once;
    QStringList m_journal;
    QStringList m_logs;
    QStringList m_outcomes; // "line outcome", as the engine reported them
    QStringList m_sentByClient; // every command to a unit, as the client wrote it
    QStringList m_received; // the same, as the fake server read it

    void loadDefs(bool withOptics);
    // One more configuration line, read after the others (so it wins).
    void setConfig(const QByteArray &line);
    void readLine(const QByteArray &line);
    void say(const QString &line);
    bool tell(const QString &line);
    void note(const QString &entry);
    bool waitFinished();
    void presentChangers(bool optics, bool gas, bool manageAll);
    ScheduleEdit *addLine(const QStringList &values);
    // Fe lines on holders 1 to n.
    QList<ScheduleEdit *> addHolderLines(int n);
    QList<ScheduleEdit *> lines() const;
    void startRun(Exec::ResumeMode mode = Exec::FromInit);
    bool finished() const;
    bool waitFor(const QString &entry, int count = 1);
    bool waitTicks(int n);
    QStringList lineJournal(int i) const;
    QStringList picked(const QStringList &prefixes) const;

    static QString commandText(const QString &line);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Stages of a line.
    void firstLine();
    void startEnergyInAnyUnit_data();
    void startEnergyInAnyUnit();
    void movesAgainstLineBefore_data();
    void movesAgainstLineBefore();
    void scanAndMeasMode_data();
    void scanAndMeasMode();
    void userAndFileBlocks_data();
    void userAndFileBlocks();
    void blocksInTheLinesOwnCrystal();
    void standardSetupWaitsForBlockCount_data();
    void standardSetupWaitsForBlockCount();
    void unknownBlockSetupWaits();
    void darkModes_data();
    void darkModes();
    void noStageDuringMeasurement();

    // Mode changes.
    void firstLineModeChanges_data();
    void firstLineModeChanges();
    void modeChangeBetweenLines();
    void changerBusyHoldsRun_data();
    void changerBusyHoldsRun();
    void crystalOutOfRange();
    void noOpticsModeDefined();
    void resumeSetsEverything();
    void stopWithdrawsPrompts();

    // Lifecycle.
    void threeCheckedLines();
    void uncheckedLine();
    void errorPolicy_data();
    void errorPolicy();
    void resumeAfterError_data();
    void resumeAfterError();
    void noCheckedLine();
    void ignoredRequests();
    void lineDeletedDuringRun_data();
    void lineDeletedDuringRun();
    void lineOutcomes_data();
    void lineOutcomes();
    void blockFileStartError_data();
    void blockFileStartError();
    void lineTakenOutIsNotRun();
    void resumeFollowsTheLine_data();
    void resumeFollowsTheLine();
    void runSummary_data();
    void runSummary();
};

void TstExec::loadDefs(bool withOptics)
{
    // Three crystals against two optics names per range: the third one has no name.
    QByteArray cfg = "DARK - NONE\nDARK Y YES\nDARK N NO\n"
                     "TUNE - NONE\nTUNE Y YES\nTUNE N NO\n"
                     "SCAN_TYPE Quick Q\nSCAN_TYPE Step S\n"
                     "MEAS_MODE Trans T\nMEAS_MODE Fluo F\n"
                     "BLK_SETUP Standard Std\nBLK_SETUP File\nBLK_SETUP User\n"
                     "STD_TYPE XAFS\nSTD_TYPE XANES\nSTD_TYPE EXAFS\n"
                     "Crystal Si(111) 3.13553 4000 22000 Si111\n"
                     "Crystal Si(311) 1.63742 7500 37000 Si311\n"
                     "Crystal Ge(111) 3.26600 4000 20000 Ge111\n"
                     "Q_MEAS_MODE Trans 0\nQ_MEAS_MODE Fluo 1\n"
                     "S_MEAS_MODE Trans 0\nS_MEAS_MODE Fluo 2\n";
    if (withOptics)
        cfg += "OpticsMode 1 4000 9000 M1 M2\n"
               "OpticsMode 2 9000 18000 M2 M3\n"
               "DefaultOpticsMode 0\n";
    const QString path = m_dir.filePath(QStringLiteral("exec.cfg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cfg);
    file.close();
    config.clear();
    QVERIFY(config.readFile(path));
    loadMeasDefs();
}

void TstExec::setConfig(const QByteArray &line)
{
    const QString path = m_dir.filePath(QStringLiteral("more.cfg"));
    QVERIFY(Harness::writeFile(path, line + '\n'));
    QVERIFY(config.readFile(path));
}

void TstExec::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // One debug line per tick would bury the test output.
    QLoggingCategory::setFilterRules(QStringLiteral("orvidian.exec.busy.debug=false"));
    QVERIFY(m_fake.listen());
    connect(&m_fake, &FakeServer::lineReceived, this, &TstExec::readLine);
}

// What the fake server reads: units' commands are kept, and the measurement
// program's answer, if any, goes back at once.
void TstExec::readLine(const QByteArray &line)
{
    const QString text = commandText(QString::fromLatin1(line));
    if (text.isEmpty())
        return;
    m_received << text;
    // A changer's command is known by the changer and the word.
    const QString word
        = text.section(QLatin1Char(' '), 0, text.contains(QLatin1String(": ")) ? 1 : 0);
    const QStringList replies = m_once.contains(word) ? m_once.take(word) : m_replies.value(word);
    for (const QString &reply : replies) {
        if (reply == QLatin1String("<close>"))
            m_fake.peer()->disconnectFromHost();
        else
            say(reply);
    }
}

void TstExec::say(const QString &line)
{
    m_fake.say(line.toLatin1());
}

// Says the line and waits until the client has dispatched it.
bool TstExec::tell(const QString &line)
{
    bool answered = false;
    m_fake.feed({line}, &answered);
    return answered;
}

void TstExec::note(const QString &entry)
{
    m_journal << entry;
}

// Checked between events, once the engine has finished what it was doing:
// the middle of a tick is no place to judge.
bool TstExec::waitFinished()
{
    return Harness::waitUntil([this] { return finished(); }, 5000);
}

// A command line to one of the units, without sender; the measurement
// program's without its name too. Empty for other lines.
QString TstExec::commandText(const QString &line)
{
    const QString prefix = QStringLiteral("Pomrix>");
    if (!line.startsWith(prefix))
        return QString();
    const QString to = line.mid(prefix.size()).section(QLatin1Char(' '), 0, 0);
    const QString cmd = line.mid(prefix.size() + to.size() + 1);
    if (to == target)
        return cmd;
    if (to == QLatin1String("modeChanger") || to == QLatin1String("gasChanger"))
        return to + QStringLiteral(": ") + cmd;
    return QString();
}

// Both changers are there after init; an absent one leaves the server.
void TstExec::presentChangers(bool optics, bool gas, bool manageAll)
{
    m_optics->manageAll = manageAll;
    m_gas->manageAll = manageAll;
    if (!optics)
        QVERIFY(tell(QStringLiteral("modeChanger>Pomrix _Disconnected")));
    if (!gas)
        QVERIFY(tell(QStringLiteral("gasChanger>Pomrix _Disconnected")));
    QVERIFY(m_optics->ready == optics && m_gas->ready == gas);
}

void TstExec::init()
{
    loadDefs(true);
    m_varlo = Harness::newClient(m_fake.port());
    const Harness::Proxies proxies = Harness::newProxies(m_varlo);
    m_target = proxies.target;
    m_optics = proxies.optics;
    m_gas = proxies.gas;
    connect(m_varlo, &Varlo::sendingAskToVarlo, this, [this](const QString &line) {
        const QString text = commandText(line);
        if (text.isEmpty())
            return;
        m_sentByClient << text;
        note(text);
    });

    m_exec = new Exec;
    m_exec->setup(m_varlo, m_target, m_optics, m_gas);
    QVERIFY(Harness::quickTicks(m_exec));
    connect(m_exec, &Exec::executing, this,
            [this](int step) { note(QStringLiteral("executing %1").arg(step)); });
    connect(m_exec, &Exec::finished, this,
            [this](bool ok) { note(QStringLiteral("finished %1").arg(ok ? "true" : "false")); });
    connect(m_exec, &Exec::currentStage, this,
            [this](const QString &stage) { note(QStringLiteral("stage ") + stage); });
    connect(m_exec, &Exec::newPrompt, this, [this](const QString &msg, PromptType pType) {
        const QString kind = pType == PromptType::OpticsModePrompt ? QStringLiteral("optics")
            : pType == PromptType::GasModePrompt                   ? QStringLiteral("gas")
                                                                   : QString::number(int(pType));
        note(kind + QStringLiteral(" prompt: ") + msg);
    });
    connect(m_exec, &Exec::log, this, [this](const QString &msg, const QColor &c) {
        m_logs << colourName(c) + QLatin1Char(' ') + msg;
    });
    connect(m_exec, &Exec::lineEnded, this, [this](int idx, Exec::LineOutcome outcome) {
        const char *name = QMetaEnum::fromType<Exec::LineOutcome>().valueToKey(outcome);
        m_outcomes << QStringLiteral("%1 %2").arg(idx).arg(QLatin1String(name));
    });

    m_replies = {
        {"SetCurrentEnergy", {"Kivrel>Pomrix _EvMovingCurTh 0"}},
        {"MoveSHolderTo", {"Kivrel>Pomrix _EvChangerMoving 0"}},
        {"GetBlockNum", {"Kivrel.remote>Pomrix @GetBlockNum 1"}},
        {"MeasDark", {"Kivrel>Pomrix _EvEndDarkMeas"}},
        {"Start", {"Kivrel>Pomrix _EvStartMeas", "Kivrel>Pomrix _EvEndMeas"}},
        {"modeChanger: ModeChange",
         {"modeChanger>Pomrix _ModeChanging 1", "modeChanger>Pomrix _ModeChanging 0"}},
        {"gasChanger: ModeChange",
         {"gasChanger>Pomrix _ModeChanging 1", "gasChanger>Pomrix _ModeChanging 0"}},
    };
    m_varlo->connectToVarlo();
    QVERIFY(m_fake.logIn(m_varlo));
    // An unattended beamline: changers that carry out every change.
    m_optics->manageAll = true;
    m_gas->manageAll = true;
    QVERIFY(tell("System>Pomrix @listnodes System Pomrix Kivrel modeChanger gasChanger"));
    QVERIFY(m_exec->flags()->targetReady());
    QVERIFY(m_exec->flags()->optics()->isReady() && m_exec->flags()->gas()->isReady());
    m_journal.clear();
}

void TstExec::cleanup()
{
    // Whatever the engine sent has to reach the server as it was written.
    Harness::waitUntil([this] { return m_received.size() >= m_sentByClient.size(); }, 5000);
    QCOMPARE(m_received, m_sentByClient);

    delete m_exec;
    m_exec = nullptr;
    for (const QPointer<ScheduleEdit> &line : qAsConst(m_lines))
        delete line.data();
    m_lines.clear();
    delete m_varlo;
    m_varlo = nullptr;
    m_fake.reset();
    m_once.clear();
    m_journal.clear();
    m_logs.clear();
    m_outcomes.clear();
    m_sentByClient.clear();
    m_received.clear();
}

ScheduleEdit *TstExec::addLine(const QStringList &values)
{
    auto line = new ScheduleEdit;
    line->setValues(values);
    connect(line, &ScheduleEdit::log, this, [this](const QString &msg, const QColor &c) {
        m_logs << QStringLiteral("line ") + colourName(c) + QLatin1Char(' ') + msg;
    });
    m_lines << line;
    return line;
}

QList<ScheduleEdit *> TstExec::addHolderLines(int n)
{
    QList<ScheduleEdit *> added;
    for (int i = 1; i <= n; i++) {
        QStringList values = feLine();
        values[Col::Holder] = QString::number(i);
        added << addLine(values);
    }
    return added;
}

QList<ScheduleEdit *> TstExec::lines() const
{
    QList<ScheduleEdit *> list;
    for (const QPointer<ScheduleEdit> &line : m_lines)
        list << line.data();
    return list;
}

void TstExec::startRun(Exec::ResumeMode mode)
{
    m_exec->start(mode, lines());
}

bool TstExec::finished() const
{
    return !m_journal.filter(QRegularExpression("^finished ")).isEmpty();
}

// Waits until the journal holds the entry count times and the fake server
// has read, and answered, everything sent so far.
bool TstExec::waitFor(const QString &entry, int count)
{
    return Harness::waitUntil(
        [&] {
            return m_journal.count(entry) >= count && m_received.size() == m_sentByClient.size();
        },
        5000);
}

// Waits for n more ticks of the running engine.
bool TstExec::waitTicks(int n)
{
    QTimer *timer = Harness::tickTimer(m_exec);
    if (!timer || !timer->isActive())
        return false;
    QSignalSpy ticks(timer, &QTimer::timeout);
    while (ticks.count() < n) {
        if (!ticks.wait(1000))
            return false;
    }
    return true;
}

// The journal of line i without stage names: from its start to the next
// line's start or the end of the run.
QStringList TstExec::lineJournal(int i) const
{
    QStringList part;
    int k = m_journal.indexOf(QStringLiteral("executing %1").arg(i));
    if (k < 0)
        return {QStringLiteral("<line %1 never started>").arg(i)};
    for (k++; k < m_journal.size(); k++) {
        const QString &e = m_journal.at(k);
        if (e.startsWith(QLatin1String("executing ")) || e == QLatin1String("Stop"))
            break;
        if (!e.startsWith(QLatin1String("stage ")))
            part << e;
    }
    return part;
}

QStringList TstExec::picked(const QStringList &prefixes) const
{
    QStringList part;
    for (const QString &e : m_journal) {
        for (const QString &p : prefixes) {
            if (e.startsWith(p)) {
                part << e;
                break;
            }
        }
    }
    return part;
}

// ---------------------------------------------------------------------------

void TstExec::firstLine()
{
    addLine(feLine());
    startRun();
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.filter(QRegularExpression("^(?!stage )")),
             QStringList({"SetOrvidian 1",
                          "executing 0",
                          "gasChanger: SetMode 7112 Fe 26 K 0",
                          "gasChanger: ModeChange",
                          "modeChanger: SetMode M1",
                          "modeChanger: ModeChange",
                          "SelectAtom 26",
                          "SelectEdge 0",
                          "SetCurrentEnergy 6.812",
                          "MoveSHolderTo 1",
                          "SetXafsMode 1",
                          "SelectXafsMeasMode 0",
                          "SetXafsFileName fe.dat",
                          "SetXafsMeasComment Fe foil",
                          "SelectXafsMeasType 0",
                          "GetBlockNum",
                          "SetMeasTime 0 300",
                          "Start",
                          "Stop",
                          "SetOrvidian 0",
                          "finished true"}));
    QCOMPARE(m_logs,
             QStringList({"#ff0000 ExecP = 0, new Start = 6812, old Start = 6812",
                          "#ff0000 ExecP = 0, new Holder = 1, old Holder = 1",
                          "#000000 Line 1 measured."}));
    QCOMPARE(m_journal.filter(QRegularExpression("^stage ")),
             QStringList({"stage Initialize", "stage Move Mono. and S. Holder",
                          "stage Selecting Quick/Step Mode", "stage Setting Meas. Time",
                          "stage Measuring Dark", "stage In Meas.", "stage One Meas. End",
                          "stage Not In Exec"}));
}

void TstExec::startEnergyInAnyUnit_data()
{
    QTest::addColumn<QString>("unit");

    QTest::newRow("eV") << "eV";
    QTest::newRow("keV") << "keV";
    QTest::newRow("A") << "A";
    QTest::newRow("deg") << "deg";
}

// The monochromator is always sent to the start energy in keV; the log line
// shows the start as the operator sees it, in the line's unit.
void TstExec::startEnergyInAnyUnit()
{
    QFETCH(QString, unit);

    ScheduleEdit *line = addLine(feLine());
    line->BlockUnit->setCurrentIndex(line->BlockUnit->findText(unit));
    QCOMPARE(line->BlockUnit->currentText(), unit);
    const OneBlock *first = line->quickSet->nodes.at(0);
    QCOMPARE(first->energy, 6812.0);
    startRun();
    QVERIFY(waitFor("MoveSHolderTo 1"));
    QCOMPARE(m_journal.filter("SetCurrentEnergy"), QStringList("SetCurrentEnergy 6.812"));
    const QString shown = QString::asprintf("%g", first->position());
    QCOMPARE(m_logs.value(0),
             QStringLiteral("#ff0000 ExecP = 0, new Start = %1, old Start = %1").arg(shown));
    if (unit == "keV")
        QCOMPARE(shown, QString("6.812"));
}

void TstExec::movesAgainstLineBefore_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("logs");

    QStringList holder03 = feLine();
    holder03[Col::Holder] = "03";
    QStringList holder3 = feLine();
    holder3[Col::Holder] = "3";
    QStringList cu = feLine();
    cu[Col::Element] = "Cu";

    QTest::newRow("equal lines") << feLine() << feLine() << QStringList()
                                 << QStringList({"ExecP = 1, new Start = 6812, old Start = 6812",
                                                 "ExecP = 1, new Holder = 1, old Holder = 1"});
    QTest::newRow("holder 3 after 03")
        << holder03 << holder3 << QStringList("MoveSHolderTo 3")
        << QStringList({"ExecP = 1, new Start = 6812, old Start = 6812",
                        "ExecP = 1, new Holder = 3, old Holder = 03"});
    QTest::newRow("other start") << feLine() << cu << QStringList("SetCurrentEnergy 8.6789")
                                 << QStringList({"ExecP = 1, new Start = 8678.9, old Start = 6812",
                                                 "ExecP = 1, new Holder = 1, old Holder = 1"});
}

// After the first line, the monochromator and the holder move only when the
// line asks for another position than the line before; the two log lines are
// written all the same.
void TstExec::movesAgainstLineBefore()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, logs);

    addLine(first);
    addLine(second);
    startRun();
    QVERIFY(waitFinished());
    const QStringList line1 = lineJournal(1);
    QCOMPARE(line1.filter(QRegularExpression("^(SetCurrentEnergy|MoveSHolderTo) ")), moves);
    QCOMPARE(m_logs.filter("ExecP = ").mid(2),
             QStringList(logs).replaceInStrings(QRegularExpression("^"), "#ff0000 "));
    if (first.at(Col::Element) == second.at(Col::Element))
        QCOMPARE(line1.filter("Changer: "), QStringList());
}

void TstExec::scanAndMeasMode_data()
{
    QTest::addColumn<QString>("scanType");
    QTest::addColumn<QString>("measMode");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("quick, transmission") << QStringLiteral("Quick") << QStringLiteral("Trans")
                                         << QStringList({"SetXafsMode 1", "SelectXafsMeasMode 0"});
    QTest::newRow("quick, fluorescence") << QStringLiteral("Quick") << QStringLiteral("Fluo")
                                         << QStringList({"SetXafsMode 1", "SelectXafsMeasMode 1"});
    QTest::newRow("step, transmission") << QStringLiteral("Step") << QStringLiteral("Trans")
                                        << QStringList({"SetXafsMode 0", "SelectXafsMeasMode 0"});
    QTest::newRow("step, fluorescence") << QStringLiteral("Step") << QStringLiteral("Fluo")
                                        << QStringList({"SetXafsMode 0", "SelectXafsMeasMode 2"});
}

// The program's code of a measurement mode depends on the scan type.
void TstExec::scanAndMeasMode()
{
    QFETCH(QString, scanType);
    QFETCH(QString, measMode);
    QFETCH(QStringList, commands);

    QStringList values = feLine();
    values[Col::ScanType] = scanType;
    values[Col::MeasMode] = measMode;
    addLine(values);
    startRun();
    QVERIFY(waitFor("SetXafsFileName fe.dat"));
    const QStringList part = lineJournal(0);
    const int k = part.indexOf("MoveSHolderTo 1");
    QCOMPARE(part.mid(k + 1, 2), commands);
}

void TstExec::userAndFileBlocks_data()
{
    QTest::addColumn<bool>("fromFile");

    QTest::newRow("user blocks") << false;
    QTest::newRow("block file") << true;
}

// User blocks are sent one by one in the unit shown; a file setup is read from
// its file when the line runs and then sent the same way.
void TstExec::userAndFileBlocks()
{
    QFETCH(bool, fromFile);

    ScheduleEdit *line = addLine(userLine());
    // The text form gives no end to the last block: it is set as the operator would.
    line->stepSet->nodes.at(2)->setStartPosText(QStringLiteral("9500"));
    line->stepSet->nodes.at(1)->setPointsText(QStringLiteral("110"));
    QCOMPARE(line->stepSet->nodes.at(2)->energy, 9500.0);
    QCOMPARE(line->stepSet->nodes.at(1)->points(), 110);
    QCOMPARE(line->stepSet->nodes.at(0)->points(), 50);
    if (fromFile) {
        const QString path = m_dir.filePath(QStringLiteral("two.prm"));
        line->saveBlockFile(path);
        // Other blocks in the form: only the file's may be sent.
        line->stepSet->nodes.at(0)->setStartPosText(QStringLiteral("8700"));
        line->stepSet->startPosUpdated(0);
        line->BlockDefFile->setText(path);
        line->BlockDefType->setCurrentIndex(1);
    }
    startRun();
    QVERIFY(waitFinished());
    QStringList blocks = lineJournal(0);
    // The monochromator goes to the start the line measures from.
    QVERIFY(blocks.contains("SetCurrentEnergy 8.8"));
    blocks = blocks.mid(blocks.indexOf("SetXafsMeasComment Cu foil") + 1);
    QCOMPARE(blocks,
             QStringList({"SetBlockUnit 0", "SetBlockNum 2", "SetBlock 0 8800 8950 0 1 50",
                          "SetBlock 1 8950 9500 0 2 110", "SetXafsFileName cu.dat", "Start"}));
}

// Angles depend on the crystal: a line's blocks go out in its own crystal's
// angles, whatever crystal another line chose since.
void TstExec::blocksInTheLinesOwnCrystal()
{
    QStringList values = userLine();
    values[Col::Crystal] = "Si(111)";
    ScheduleEdit *line = addLine(values);
    line->BlockUnit->setCurrentIndex(line->BlockUnit->findText("deg"));
    QStringList other = userLine();
    other[Col::Crystal] = "Si(311)";
    other[Col::Unit] = "deg";
    addLine(other)->Exec->setChecked(false);

    QStringList expected;
    const auto *set = line->setInUse();
    for (int i = 0; i < 2; i++)
        expected << QStringLiteral("SetBlock %1 %2 %3 0 %4 %5")
                        .arg(QString::number(i), numberText(set->nodes.at(i)->position()),
                             numberText(set->nodes.at(i + 1)->position()),
                             numberText(line->measTime(i)),
                             QString::number(set->nodes.at(i)->points()));
    // Si(111) angles of the Cu K region, not Si(311) ones.
    QVERIFY2(expected.first().startsWith("SetBlock 0 12.98"), qPrintable(expected.first()));
    startRun();
    QVERIFY(waitFinished());
    QCOMPARE(lineJournal(0).filter(QRegularExpression("^SetBlock ")), expected);
}

void TstExec::standardSetupWaitsForBlockCount_data()
{
    QTest::addColumn<QString>("stdType");
    QTest::addColumn<int>("measType");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("times");

    QTest::newRow("XANES, four blocks") << "XANES" << 3 << 4
                                        << QStringList({"SetMeasTime 0 1", "SetMeasTime 1 1",
                                                        "SetMeasTime 2 5", "SetMeasTime 3 10"});
    QTest::newRow("XAFS, one block") << "XAFS" << 0 << 1 << QStringList("SetMeasTime 0 1");
    QTest::newRow("EXAFS, two blocks")
        << "EXAFS" << 2 << 2 << QStringList({"SetMeasTime 0 1", "SetMeasTime 1 1"});
    QTest::newRow("no block") << "XANES" << 3 << 0 << QStringList();
}

// A standard setup asks the program for its block count and sets one time per
// block the program answers, not per block of the form.
void TstExec::standardSetupWaitsForBlockCount()
{
    QFETCH(QString, stdType);
    QFETCH(int, measType);
    QFETCH(int, answer);
    QFETCH(QStringList, times);

    QStringList values = feLine();
    values[Col::ScanType] = "Step";
    values[Col::StdType] = stdType;
    values[Col::MeasTimes] = "1,1,5,10";
    addLine(values);
    m_replies.remove("GetBlockNum");
    startRun();
    QVERIFY(waitFor("GetBlockNum"));
    QVERIFY(waitTicks(3));
    QCOMPARE(m_journal.last(), QString("GetBlockNum"));
    QCOMPARE(m_journal.at(m_journal.size() - 2),
             QStringLiteral("SelectXafsMeasType %1").arg(measType));

    say(QStringLiteral("Kivrel.remote>Pomrix @GetBlockNum %1").arg(answer));
    QVERIFY(waitFinished());
    QCOMPARE(m_exec->blockNum(), answer);
    QStringList afterCount = lineJournal(0);
    afterCount = afterCount.mid(afterCount.indexOf("GetBlockNum") + 1);
    QCOMPARE(afterCount, times + QStringList("Start"));
}

// A line without a known block setup cannot go on; it waits for the operator
// to stop the run, and says so once.
void TstExec::unknownBlockSetupWaits()
{
    ScheduleEdit *line = addLine(feLine());
    line->BlockDefType->setCurrentIndex(-1);
    startRun();
    QVERIFY(waitFor("SetXafsMeasComment Fe foil"));
    QVERIFY(waitTicks(3));
    QCOMPARE(m_journal.last(), QString("stage Setting Block Params"));
    QCOMPARE(lineJournal(0).last(), QString("SetXafsMeasComment Fe foil"));
    QCOMPARE(m_logs.filter("block setup"),
             QStringList("#ff0000 Schedule line 1 has no valid block setup (); the run waits here "
                         "until it is stopped."));

    m_exec->stop(true);
    QCOMPARE(m_journal.mid(m_journal.size() - 4),
             QStringList({"Stop", "SetOrvidian 0", "stage Not In Exec", "finished true"}));
}

void TstExec::darkModes_data()
{
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("waits");

    QTest::newRow("none") << "-" << QStringList() << false;
    QTest::newRow("measure") << "Y"
                             << QStringList({"SetMeasDarkTime 10", "MeasDark", "SetMeasDarkMode 1"})
                             << true;
    QTest::newRow("mode only") << "N" << QStringList("SetMeasDarkMode 1") << false;
}

void TstExec::darkModes()
{
    QFETCH(QString, dark);
    QFETCH(QStringList, commands);
    QFETCH(bool, waits);

    QStringList values = feLine();
    values[Col::Dark] = dark;
    addLine(values);
    m_replies.remove("MeasDark");
    startRun();
    if (waits) {
        QVERIFY(waitFor("SetMeasDarkMode 1"));
        QVERIFY(waitTicks(3));
        QCOMPARE(m_journal.last(), QString("SetMeasDarkMode 1"));
        QVERIFY(m_exec->flags()->darkMeasuring());
        say("Kivrel>Pomrix _EvEndDarkMeas");
    }
    QVERIFY(waitFinished());
    QStringList part = lineJournal(0);
    part = part.mid(part.indexOf("SetMeasTime 0 300") + 1);
    QCOMPARE(part, commands + QStringList("Start"));
}

// While the measurement runs the engine only waits: no stage is named until
// its end, and then it is the end of the line.
void TstExec::noStageDuringMeasurement()
{
    addLine(feLine());
    m_once["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
    startRun();
    QVERIFY(waitFor("Start"));
    QVERIFY(waitTicks(3));
    QCOMPARE(m_journal.last(), QString("Start"));
    QVERIFY(m_exec->flags()->inXafsMeas());

    say("Kivrel>Pomrix _EvEndMeas");
    QVERIFY(waitFinished());
    const int start = m_journal.indexOf("Start");
    QCOMPARE(m_journal.mid(start + 1, 2), QStringList({"stage One Meas. End", "Stop"}));
}

void TstExec::firstLineModeChanges_data()
{
    QTest::addColumn<bool>("opticsPresent");
    QTest::addColumn<bool>("gasPresent");
    QTest::addColumn<bool>("manageAll");
    QTest::addColumn<QStringList>("changes");

    const QString gasAct = "gas prompt: Gas Mode Should be for 7112 Fe 26 K 0.\n"
                           "Do any action for that.\nThen Click Ok.";
    const QString opticsAct = "optics prompt: Optics Mode Should be Mode M1.\n"
                              "Do any action for that.\nThen Click Ok.";
    const QString gasSupport = "gas prompt: Gas Mode Should be for 7112 Fe 26 K 0.\n"
                               "Support Mode Changer if any action is needed.\nThen Click Ok.";
    const QString opticsSupport = "optics prompt: Optics Mode Should be Mode M1.\n"
                                  "Support Mode Changer if any action is needed.\nThen Click Ok.";
    const QStringList gasCmds = {"gasChanger: SetMode 7112 Fe 26 K 0", "gasChanger: ModeChange"};
    const QStringList opticsCmds = {"modeChanger: SetMode M1", "modeChanger: ModeChange"};

    QTest::newRow("no changer") << false << false << false << QStringList({gasAct, opticsAct});
    QTest::newRow("changers assisted")
        << true << true << false
        << (gasCmds + QStringList(gasSupport) + opticsCmds + QStringList(opticsSupport));
    QTest::newRow("changers manage all") << true << true << true << (gasCmds + opticsCmds);
    QTest::newRow("only the gas changer, managing all")
        << false << true << true << (gasCmds + QStringList(opticsAct));
}

// The first line always asks for both modes: from a present changer, and
// from the operator when there is none or it needs help. The run goes on to
// the moves only when every prompt is confirmed.
void TstExec::firstLineModeChanges()
{
    QFETCH(bool, opticsPresent);
    QFETCH(bool, gasPresent);
    QFETCH(bool, manageAll);
    QFETCH(QStringList, changes);

    presentChangers(opticsPresent, gasPresent, manageAll);
    addLine(feLine());
    startRun();
    QVERIFY(waitFor("SelectEdge 0"));
    QStringList part = lineJournal(0);
    QCOMPARE(part.mid(0, part.indexOf("SelectAtom 26")), changes);

    const bool opticsPrompt = !changes.filter("optics prompt").isEmpty();
    const bool gasPrompt = !changes.filter("gas prompt").isEmpty();
    QCOMPARE(m_exec->flags()->optics()->modeChanging(), opticsPrompt);
    QCOMPARE(m_exec->flags()->gas()->modeChanging(), gasPrompt);
    if (opticsPrompt || gasPrompt) {
        QVERIFY(waitTicks(3));
        QCOMPARE(m_journal.last(), QString("SelectEdge 0"));
        m_exec->noticedPromptOk(PromptType::OpticsModePrompt);
        m_exec->noticedPromptOk(PromptType::GasModePrompt);
    }
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.last(), QString("finished true"));
}

// Between lines a change of element and of optics mode asks for both again,
// with the old and the new mode; each confirmation ends only its own wait.
void TstExec::modeChangeBetweenLines()
{
    presentChangers(true, false, false);
    addLine(feLine());
    QStringList pb = feLine();
    pb[Col::Element] = "Pb";
    pb[Col::Edge] = "L3";
    addLine(pb);
    startRun();
    QVERIFY(waitFor("optics prompt: Optics Mode Should be Mode M1.\n"
                    "Support Mode Changer if any action is needed.\nThen Click Ok."));
    m_exec->noticedPromptOk(PromptType::GasModePrompt);
    m_exec->noticedPromptOk(PromptType::OpticsModePrompt);
    QVERIFY(waitFor("SelectEdge 3"));

    QStringList part = lineJournal(1);
    QCOMPARE(part.mid(0, part.indexOf("SelectAtom 82")),
             QStringList({"gas prompt: Gas Mode Should Change\nfrom Mode 7112 Fe 26 K 0\n"
                          "to Mode 13035.2 Pb 82 L3 3.\nDo any action for that.\nThen Click Ok.",
                          "modeChanger: SetMode M2", "modeChanger: ModeChange",
                          "optics prompt: Optics Mode Should Change\nfrom Mode M1 to Mode M2.\n"
                          "Support Mode Changer if any action is needed.\nThen Click Ok."}));
    QVERIFY(m_exec->flags()->gas()->modeChanging());
    QVERIFY(m_exec->flags()->optics()->modeChanging());

    m_exec->noticedPromptOk(PromptType::OpticsModePrompt);
    QVERIFY(!m_exec->flags()->optics()->modeChanging());
    QVERIFY(m_exec->flags()->gas()->modeChanging());
    QVERIFY(waitTicks(3));
    QCOMPARE(m_journal.last(), QString("SelectEdge 3"));

    m_exec->noticedPromptOk(PromptType::GasModePrompt);
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.last(), QString("finished true"));
}

void TstExec::changerBusyHoldsRun_data()
{
    QTest::addColumn<QString>("changer");

    QTest::newRow("optics") << "modeChanger";
    QTest::newRow("gas") << "gasChanger";
}

// A changer that carries out the whole change holds the run only while it
// reports a change in progress.
void TstExec::changerBusyHoldsRun()
{
    QFETCH(QString, changer);

    addLine(feLine());
    m_replies.remove(changer + ": ModeChange");
    startRun();
    QVERIFY(waitFor("SelectEdge 0"));
    QCOMPARE(m_journal.filter(" prompt: "), QStringList());
    // Its report comes later than the next tick: nothing moves before it.
    QVERIFY(waitTicks(3));
    QCOMPARE(m_journal.last(), QString("SelectEdge 0"));
    QVERIFY(tell(changer + ">Pomrix _ModeChanging 1"));
    ChangerFlags *ctrl
        = changer == "gasChanger" ? m_exec->flags()->gas() : m_exec->flags()->optics();
    QVERIFY(ctrl->modeChangerBusy());
    QVERIFY(waitTicks(3));
    QCOMPARE(m_journal.last(), QString("SelectEdge 0"));

    say(changer + ">Pomrix _ModeChanging 0");
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.last(), QString("finished true"));
}
// The line's crystal has no optics name: the first name of the range is used.
void TstExec::crystalOutOfRange()
{
    QStringList values = feLine();
    values[Col::Crystal] = "Ge111";
    ScheduleEdit *line = addLine(values);
    QCOMPARE(line->MonoCrystal->currentIndex(), 3);
    startRun();
    QVERIFY(waitFinished());
    QCOMPARE(m_logs.filter(QRegularExpression("^line ")),
             QStringList("line none invalid mono-crystal idx: 2"));
    QCOMPARE(m_journal.filter("modeChanger: SetMode"), QStringList("modeChanger: SetMode M1"));
}

// Without optics modes in the configuration the optics mode is left alone,
// and the operator is told so once per run.
void TstExec::noOpticsModeDefined()
{
    loadDefs(false);
    addLine(feLine());
    QStringList pb = feLine();
    pb[Col::Element] = "Pb";
    pb[Col::Edge] = "L3";
    addLine(pb);
    const QString told = "#ff0000 No optics mode is defined in the configuration, so the optics "
                         "mode is not changed.";
    for (int run = 1; run <= 2; run++) {
        m_journal.clear();
        startRun();
        QVERIFY(waitFinished());
        QCOMPARE(m_journal.last(), QString("finished true"));
        QCOMPARE(m_journal.filter("modeChanger"), QStringList());
        QCOMPARE(m_journal.filter(" prompt: "), QStringList());
        QCOMPARE(m_journal.filter("gasChanger: SetMode").size(), 2);
        QCOMPARE(m_logs.count(told), run);
    }
}

// A run resumed after the line before it compares with that line: nothing to
// change, although it is the run's first measurement.
void TstExec::resumeSetsEverything()
{
    // Without changers every mode change shows as a prompt.
    presentChangers(false, false, false);
    addLine(feLine());
    addLine(feLine());
    m_once["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
    startRun();
    QVERIFY(waitFor("optics prompt: Optics Mode Should be Mode M1.\n"
                    "Do any action for that.\nThen Click Ok."));
    m_exec->noticedPromptOk(PromptType::GasModePrompt);
    m_exec->noticedPromptOk(PromptType::OpticsModePrompt);
    QVERIFY(waitFor("Start"));
    m_exec->stop(true);
    QVERIFY(finished());
    QCOMPARE(m_exec->execP(), 0);
    // The program ends the measurement it was told to stop.
    QVERIFY(tell("Kivrel>Pomrix _EvEndMeas"));
    QVERIFY(!m_exec->flags()->inXafsMeas());

    m_journal.clear();
    startRun(Exec::FromNext);
    QVERIFY(m_exec->firstMeas());
    QVERIFY(waitFor("optics prompt: Optics Mode Should be Mode M1.\n"
                    "Do any action for that.\nThen Click Ok."));
    m_exec->noticedPromptOk(PromptType::GasModePrompt);
    m_exec->noticedPromptOk(PromptType::OpticsModePrompt);
    QVERIFY(waitFinished());
    QCOMPARE(
        picked({"SetOrvidian", "executing", "finished", "Stop"}),
        QStringList({"SetOrvidian 1", "executing 1", "Stop", "SetOrvidian 0", "finished true"}));
    QCOMPARE(
        lineJournal(1).filter(QRegularExpression(" prompt: |^SetCurrentEnergy|^MoveSHolderTo")),
        QStringList({"gas prompt: Gas Mode Should be for 7112 Fe 26 K 0.\n"
                     "Do any action for that.\nThen Click Ok.",
                     "optics prompt: Optics Mode Should be Mode M1.\n"
                     "Do any action for that.\nThen Click Ok.",
                     "SetCurrentEnergy 6.812", "MoveSHolderTo 1"}));
}

// A stop while the operator is asked voids the prompts and their waits: the
// resumed run asks once more, and one OK each lets it go on.
void TstExec::stopWithdrawsPrompts()
{
    presentChangers(false, false, false);
    addLine(feLine());
    QSignalSpy withdrawn(m_exec, &Exec::promptsWithdrawn);
    startRun();
    QVERIFY(waitFor("SelectEdge 0"));
    QVERIFY(m_exec->flags()->gas()->modeChanging() && m_exec->flags()->optics()->modeChanging());
    m_exec->stop(true);
    QCOMPARE(withdrawn.count(), 1);
    QVERIFY(!m_exec->flags()->gas()->modeChanging() && !m_exec->flags()->optics()->modeChanging());

    m_journal.clear();
    startRun(Exec::FromHere);
    QVERIFY(waitFor("SelectEdge 0"));
    QCOMPARE(m_journal.filter(" prompt: ").size(), 2);
    m_exec->noticedPromptOk(PromptType::GasModePrompt);
    m_exec->noticedPromptOk(PromptType::OpticsModePrompt);
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.last(), QString("finished true"));
}
// ---------------------------------------------------------------------------

void TstExec::threeCheckedLines()
{
    for (const char *holder : {"1", "2", "3"}) {
        QStringList values = feLine();
        values[Col::Holder] = holder;
        addLine(values);
    }
    connect(m_exec, &Exec::measurementStarted, this,
            [this](int idx) { note(QStringLiteral("measuring %1").arg(idx)); });
    startRun();
    QVERIFY(waitFinished());
    QCOMPARE(picked({"SetOrvidian", "executing", "Start", "measuring", "Stop", "finished",
                     "stage Not In Exec"}),
             QStringList({"SetOrvidian 1", "executing 0", "Start", "measuring 0", "executing 1",
                          "Start", "measuring 1", "executing 2", "Start", "measuring 2", "Stop",
                          "SetOrvidian 0", "stage Not In Exec", "finished true"}));
    QVERIFY(!m_exec->isRunning());
    QCOMPARE(m_exec->execP(), 3);
    QCOMPARE(lineJournal(2).filter("MoveSHolderTo"), QStringList("MoveSHolderTo 3"));
}

// An unchecked line is never run, but the line after it is compared with it.
void TstExec::uncheckedLine()
{
    addLine(feLine());
    QStringList cu = feLine();
    cu[Col::Element] = "Cu";
    cu[Col::Holder] = "2";
    addLine(cu)->Exec->setChecked(false);
    addLine(cu);
    startRun();
    QVERIFY(waitFinished());
    QCOMPARE(picked({"executing", "finished"}),
             QStringList({"executing 0", "executing 2", "finished true"}));
    // Against line 0, the line measured before it, not the unchecked one.
    QCOMPARE(
        lineJournal(2).filter(QRegularExpression("Changer: |^SetCurrentEnergy|^MoveSHolderTo")),
        QStringList({"gasChanger: SetMode 8978.9 Cu 29 K 0", "gasChanger: ModeChange",
                     "SetCurrentEnergy 8.6789", "MoveSHolderTo 2"}));
    QCOMPARE(m_logs.filter("ExecP = ").mid(2),
             QStringList({"#ff0000 ExecP = 2, new Start = 8678.9, old Start = 6812",
                          "#ff0000 ExecP = 2, new Holder = 2, old Holder = 1"}));
}
void TstExec::errorPolicy_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("outcomes");

    const QString startErr = "Kivrel>Pomrix _EvErrStartXAFSMeas No beam";
    const QString holderErr = "Kivrel>Pomrix _EvErrChangerMove Jammed";
    const QStringList stopped = {"Stop", "SetOrvidian 0", "finished false"};

    QTest::newRow("start error stops")
        << "Start" << startErr << false << stopped << QStringList("0 StartFailed");
    QTest::newRow("start error, next line")
        << "Start" << startErr << true
        << QStringList(
               {"executing 1", "SetXafsMode 1", "Start", "Stop", "SetOrvidian 0", "finished true"})
        << QStringList({"0 StartFailed", "1 Measured"});
    QTest::newRow("holder error stops")
        << "MoveSHolderTo" << holderErr << false << stopped << QStringList("0 HolderFailed");
    QTest::newRow("holder error, same line")
        << "MoveSHolderTo" << holderErr << true
        << QStringList({"SetXafsMode 1", "Start", "executing 1", "SetXafsMode 1", "Start", "Stop",
                        "SetOrvidian 0", "finished true"})
        // Measured after all, the line keeps its first failure.
        << QStringList({"0 HolderFailed", "1 Measured"});
}

// A failed measurement start or holder move stops the run unless the policy
// says to go on; going on, the error stays shown until the next line.
void TstExec::errorPolicy()
{
    QFETCH(QString, failing);
    QFETCH(QString, event);
    QFETCH(bool, goOn);
    QFETCH(QStringList, after);
    QFETCH(QStringList, outcomes);

    m_exec->setOnErrExecNext(goOn);
    addLine(feLine());
    QStringList second = feLine();
    second[Col::Holder] = "2";
    addLine(second);
    m_once[failing] = QStringList(event);
    RunFlags *t = m_exec->flags();
    bool errorAtNextLine = false;
    QObject guard;
    connect(m_exec, &Exec::executing, &guard, [&](int step) {
        if (step == 1)
            errorAtNextLine = t->errStartingXafsMeas() || t->errSHolderMove();
    });
    startRun();
    QVERIFY(waitFinished());
    const QString sent = failing == "Start" ? "Start" : "MoveSHolderTo 1";
    QCOMPARE(
        m_journal.mid(m_journal.indexOf(sent) + 1)
            .filter(QRegularExpression("^(executing|finished|Stop|SetOrvidian|SetXafsMode|Start)")),
        after);
    QCOMPARE(m_outcomes, outcomes);
    // A line that failed to start is never said to be measured.
    if (failing == "Start")
        QVERIFY(!m_logs.contains("#000000 Line 1 measured."));
    QCOMPARE(m_exec->execP(), goOn ? 2 : 0);
    if (goOn) {
        // Shown until the next line starts, then cleared.
        QVERIFY(errorAtNextLine);
        QVERIFY(!t->errStartingXafsMeas() && !t->errSHolderMove());
    } else if (failing == "Start") {
        QVERIFY(t->errStartingXafsMeas() && !t->inXafsMeas());
        QCOMPARE(t->errMsg(), QString(" No beam"));
    } else {
        QVERIFY(t->errSHolderMove() && !t->sHolderMoving());
    }
}

void TstExec::resumeAfterError_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<Exec::ResumeMode>("mode");
    QTest::addColumn<QStringList>("resumed");

    QTest::newRow("from here") << 2 << Exec::FromHere
                               << QStringList({"SetOrvidian 1", "executing 0", "executing 1",
                                               "Stop", "SetOrvidian 0", "finished true"});
    QTest::newRow("from next") << 2 << Exec::FromNext
                               << QStringList({"SetOrvidian 1", "executing 1", "Stop",
                                               "SetOrvidian 0", "finished true"});
    QTest::newRow("from next at the last line")
        << 1 << Exec::FromNext
        << QStringList({"SetOrvidian 1", "Stop", "SetOrvidian 0", "finished true"});
}

// After a run stopped by an error the failed line can be run again from its
// start or skipped.
void TstExec::resumeAfterError()
{
    QFETCH(int, lineCount);
    QFETCH(Exec::ResumeMode, mode);
    QFETCH(QStringList, resumed);

    for (int i = 0; i < lineCount; i++) {
        QStringList values = feLine();
        values[Col::Holder] = QString::number(i + 1);
        addLine(values);
    }
    m_once["Start"] = QStringList("Kivrel>Pomrix _EvErrStartXAFSMeas No beam");
    startRun();
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.last(), QString("finished false"));
    QCOMPARE(m_exec->execP(), 0);

    m_journal.clear();
    startRun(mode);
    QVERIFY(waitFinished());
    QCOMPARE(picked({"SetOrvidian", "executing", "Stop", "finished"}), resumed);
    if (mode == Exec::FromHere) {
        // From its stage 0, as a first measurement: both modes and both moves again.
        const QStringList line0 = lineJournal(0);
        QCOMPARE(line0.filter(QRegularExpression(": SetMode |^SetCurrentEnergy|^MoveSHolderTo")),
                 QStringList({"gasChanger: SetMode 7112 Fe 26 K 0", "modeChanger: SetMode M1",
                              "SetCurrentEnergy 6.812", "MoveSHolderTo 1"}));
    }
}

void TstExec::noCheckedLine()
{
    addLine(feLine())->Exec->setChecked(false);
    addLine(feLine())->Exec->setChecked(false);
    startRun();
    QCOMPARE(m_journal,
             QStringList(
                 {"SetOrvidian 1", "Stop", "SetOrvidian 0", "stage Not In Exec", "finished true"}));
    QVERIFY(!m_exec->isRunning());
}

// A start while running keeps the running lines; a stop while idle is silent.
void TstExec::ignoredRequests()
{
    m_exec->stop(true);
    QCOMPARE(m_journal, QStringList());

    addLine(feLine());
    m_once["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
    startRun();
    QVERIFY(waitFor("Start"));
    QStringList cu = feLine();
    cu[Col::Element] = "Cu";
    QScopedPointer<ScheduleEdit> other(new ScheduleEdit);
    other->setValues(cu);
    m_exec->start(Exec::FromInit, {other.data(), other.data()});
    QCOMPARE(m_journal.last(), QString("Start"));
    QCOMPARE(m_exec->execP(), 0);

    say("Kivrel>Pomrix _EvEndMeas");
    QVERIFY(waitFinished());
    QCOMPARE(picked({"SetOrvidian", "executing", "SelectAtom", "finished"}),
             QStringList({"SetOrvidian 1", "executing 0", "SelectAtom 26", "SetOrvidian 0",
                          "finished true"}));
    m_exec->stop(false);
    QCOMPARE(m_journal.last(), QString("finished true"));
}

void TstExec::lineDeletedDuringRun_data()
{
    QTest::addColumn<int>("measuring");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<bool>("stops");

    QTest::newRow("line in measurement") << 0 << 0 << true;
    QTest::newRow("next line") << 0 << 1 << true;
    QTest::newRow("line already measured") << 1 << 0 << false;
}

// Lines belong to the main window, which may delete one during a run: a line
// the run still needs stops it, with the reason; one already measured does not.
void TstExec::lineDeletedDuringRun()
{
    QFETCH(int, measuring);
    QFETCH(int, deleted);
    QFETCH(bool, stops);

    addLine(feLine());
    addLine(feLine());
    // Each measurement ends when the case says so.
    m_replies["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
    startRun();
    for (int i = 0; i < measuring; i++) {
        QVERIFY(waitFor("Start", i + 1));
        say("Kivrel>Pomrix _EvEndMeas");
    }
    QVERIFY(waitFor("Start", measuring + 1));
    const int lastStart = m_journal.lastIndexOf("Start");
    delete m_lines.at(deleted).data();
    say("Kivrel>Pomrix _EvEndMeas");
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.mid(lastStart + 1).filter(QRegularExpression("^(?!stage )")),
             QStringList({"Stop", "SetOrvidian 0", stops ? "finished false" : "finished true"}));
    const QStringList told = m_logs.filter("no longer exists");
    if (stops)
        QCOMPARE(
            told,
            QStringList(QStringLiteral("#ff0000 Schedule line %1 no longer exists; the run stops.")
                            .arg(deleted + 1)));
    else
        QCOMPARE(told, QStringList());
}

void TstExec::lineOutcomes_data()
{
    QTest::addColumn<QString>("word"); // command whose answer is replaced once
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<bool>("stopAtStart"); // the operator stops once "Start" left
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("log"); // the red line that says why, if any

    const QString measuring = "Kivrel>Pomrix _EvStartMeas";
    QTest::newRow("measured") << QString() << QStringList() << false << "finished true"
                              << QStringList({"0 Measured", "1 Measured"}) << QString();
    QTest::newRow("stopped by the operator")
        << "Start" << QStringList(measuring) << true << "finished true" << QStringList("0 Stopped")
        << "Line 1 was stopped before its measurement ended.";
    // Nobody would ever say that the measurement ended.
    QTest::newRow("measurement program goes away")
        << "Start" << QStringList({measuring, "Kivrel>Pomrix _Disconnected"}) << false
        << "finished false" << QStringList("0 Failed")
        << "Line 1: the measurement program went away; the run stops.";
    QTest::newRow("server goes away") << "Start" << QStringList({measuring, "<close>"}) << false
                                      << "finished false" << QStringList("0 Failed")
                                      << "Line 1: the connection to the message server was lost; "
                                         "the run stops.";
    QTest::newRow("optics changer goes away during its change")
        << "modeChanger: ModeChange"
        << QStringList({"modeChanger>Pomrix _ModeChanging 1", "modeChanger>Pomrix _Disconnected"})
        << false << "finished false" << QStringList("0 Failed")
        << "Line 1: the optics mode changer went away during its change; the run stops.";
    QTest::newRow("gas changer goes away before it reports")
        << "gasChanger: ModeChange" << QStringList("gasChanger>Pomrix _Disconnected") << false
        << "finished false" << QStringList("0 Failed")
        << "Line 1: the gas mode changer went away during its change; the run stops.";
    // A change that has ended leaves nothing half done.
    QTest::newRow("optics changer goes away after its change")
        << "modeChanger: ModeChange"
        << QStringList({"modeChanger>Pomrix _ModeChanging 1", "modeChanger>Pomrix _ModeChanging 0",
                        "modeChanger>Pomrix _Disconnected"})
        << false << "finished true" << QStringList({"0 Measured", "1 Measured"}) << QString();
    QTest::newRow("optics changer never begins its change")
        << "modeChanger: ModeChange" << QStringList() << false << "finished false"
        << QStringList("0 Failed")
        << "Line 1: the optics mode changer did not begin its change within 0.2 s; the run "
           "stops.";
}

// Every line the run begins ends with an outcome; a peer that goes away in
// the middle ends the run at once, saying why, instead of leaving it waiting.
void TstExec::lineOutcomes()
{
    QFETCH(QString, word);
    QFETCH(QStringList, answer);
    QFETCH(bool, stopAtStart);
    QFETCH(QString, finished);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, log);

    addLine(feLine());
    QStringList second = feLine();
    second[Col::Holder] = "2";
    addLine(second);
    if (!word.isEmpty())
        m_once[word] = answer;
    setConfig("MODE_CHANGE_START_TIMEOUT_S 0.2");
    startRun();
    if (stopAtStart) {
        QVERIFY(waitFor("Start"));
        m_exec->stop(true);
    }
    QVERIFY(waitFinished());
    QCOMPARE(m_journal.filter(QRegularExpression("^finished ")), QStringList(finished));
    QCOMPARE(m_outcomes, outcomes);
    if (!log.isEmpty())
        QVERIFY2(m_logs.contains("#ff0000 " + log), qPrintable(m_logs.join('\n')));
    if (finished == "finished false")
        QCOMPARE(m_exec->execP(), 0); // resuming from here runs the line again
    // Nothing sent into a closed connection can arrive.
    if (answer.contains("<close>"))
        m_sentByClient = m_sentByClient.mid(0, m_received.size());
}

void TstExec::blockFileStartError_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: there is none
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("odd"); // what stands there instead, if anything

    QTest::newRow("missing, run stops") << QByteArray() << false << "it does not exist"
                                        << "";
    QTest::newRow("missing, next line") << QByteArray() << true << "it does not exist"
                                        << "";
    QTest::newRow("record out of range, next line")
        << QByteArray("U 0\nSN 99\n") << true << "record [SN 99] is out of range"
        << "";
    // Refused before it is opened or read: neither blocks nor floods the run.
    QTest::newRow("FIFO, run stops") << QByteArray() << false << "it is not a regular file"
                                     << "FIFO";
    QTest::newRow("zero device, next line") << QByteArray() << true << "it is not a regular file"
                                            << "zero device";
    QTest::newRow("directory, next line") << QByteArray() << true << "it is a directory"
                                          << "directory";
    QTest::newRow("60 MB line, next line") << QByteArray() << true << "it is larger than 1 MiB"
                                           << "60 MB line";
}

// A line whose block file gives it no blocks is not measured at all: nothing
// is set for it, it ends as a start error and the policy decides the rest.
void TstExec::blockFileStartError()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, goOn);
    QFETCH(QString, why);
    QFETCH(QString, odd);

    const QString path
        = m_dir.filePath(QStringLiteral("blocks-%1.prm").arg(QTest::currentDataTag()));
    QFile::remove(path);
    if (!file.isEmpty())
        QVERIFY(Harness::writeFile(path, file));
    if (!odd.isEmpty() && !Harness::placeOddFile(path, odd))
        QSKIP("This kind of file can't be made here.");
    ScheduleEdit *line = addLine(userLine());
    line->BlockDefFile->setText(path);
    line->BlockDefType->setCurrentIndex(1);
    QStringList second = feLine();
    second[Col::Holder] = "2";
    addLine(second);
    m_exec->setOnErrExecNext(goOn);
    startRun();
    QVERIFY(waitFinished());

    const QString reason = QStringLiteral("block file [%1]: %2").arg(path, why);
    QVERIFY2(m_logs.contains(
                 QStringLiteral("#ff0000 Line 1: %1; the line is not measured.").arg(reason)),
             qPrintable(m_logs.join('\n')));
    QCOMPARE(lineJournal(0), QStringList());
    QCOMPARE(m_outcomes,
             goOn ? QStringList({"0 StartFailed", "1 Measured"}) : QStringList("0 StartFailed"));
    QCOMPARE(m_journal.last(), goOn ? QString("finished true") : QString("finished false"));
    QVERIFY(!m_logs.contains("#000000 Line 1 measured."));
    if (goOn) // the next line is the run's first measurement: everything is set
        QVERIFY(lineJournal(1).contains("SetCurrentEnergy 6.812"));
}

// A line taken out of the schedule during the run is not measured and the
// run goes on with the line after it.
void TstExec::lineTakenOutIsNotRun()
{
    QList<ScheduleEdit *> shown = addHolderLines(3);
    m_once["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
    startRun();
    QVERIFY(waitFor("Start"));
    shown.removeAt(1);
    m_exec->followLines(shown);
    say("Kivrel>Pomrix _EvEndMeas");
    QVERIFY(waitFinished());
    QCOMPARE(picked({"executing", "MoveSHolderTo", "finished"}),
             QStringList({"executing 0", "MoveSHolderTo 1", "executing 1", "MoveSHolderTo 3",
                          "finished true"}));
}

void TstExec::resumeFollowsTheLine_data()
{
    QTest::addColumn<bool>("keepLine"); // the stopped line stays in the schedule
    QTest::addColumn<QString>("holder"); // where the resumed run goes
    QTest::addColumn<QString>("log");

    QTest::newRow("two lines inserted above") << true << "MoveSHolderTo 2" << QString();
    QTest::newRow("the line is gone") << false << "MoveSHolderTo 3"
                                      << "The line the run was on is no longer in the schedule; "
                                         "the run begins at line 4, which took its place.";
}

// This(here) resumes the line the run stopped at, wherever it stands now; if
// it is gone, the line in its place.
void TstExec::resumeFollowsTheLine()
{
    QFETCH(bool, keepLine);
    QFETCH(QString, holder);
    QFETCH(QString, log);

    QList<ScheduleEdit *> shown = addHolderLines(3);
    m_once["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
    m_exec->start(Exec::FromNext, shown); // from line 1 (index 1)
    QVERIFY(waitFor("Start"));
    m_exec->stop(true);
    QVERIFY(tell("Kivrel>Pomrix _EvEndMeas"));

    QStringList other = feLine();
    other[Col::Holder] = "9";
    shown.insert(0, addLine(other));
    shown.insert(0, addLine(other));
    if (!keepLine)
        shown.removeAt(3);
    m_journal.clear();
    m_exec->start(Exec::FromHere, shown);
    QVERIFY(waitFinished());
    QCOMPARE(picked({"executing", "MoveSHolderTo"}).mid(0, 2),
             QStringList({"executing 3", holder}));
    if (!log.isEmpty())
        QVERIFY2(m_logs.contains("#ff0000 " + log), qPrintable(m_logs.join('\n')));
}

void TstExec::runSummary_data()
{
    QTest::addColumn<QString>("checks"); // a line each: x checked, - not
    QTest::addColumn<int>("from"); // where a resume from here begins
    QTest::addColumn<int>("stopAt"); // the operator stops the measurement of this line
    QTest::addColumn<int>("failAt"); // this line's start fails, the run goes on
    QTest::addColumn<QString>("reason"); // why it failed, as the program says
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");

    QTest::newRow("operator stops the first line")
        << "xxx" << 0 << 0 << -1 << QString() << int(RunSummary::OperatorStop)
        << "run stopped by the operator: 0 of 3 lines measured; line 1 stopped; "
           "2 lines not begun";
    QTest::newRow("operator stops line 3, unchecked line 2 not counted")
        << "x-xx" << 0 << 2 << -1 << QString() << int(RunSummary::OperatorStop)
        << "run stopped by the operator: 1 of 3 lines measured; line 3 stopped; "
           "1 line not begun";
    QTest::newRow("resumed at line 2, the line before not counted")
        << "xxx" << 1 << -1 << -1 << QString() << int(RunSummary::AllMeasured)
        << "run ended: 2 of 2 lines measured";
    QTest::newRow("no checked line")
        << "--" << 0 << -1 << -1 << QString() << int(RunSummary::NotAllMeasured)
        << "run ended: 0 of 0 lines measured; nothing to measure";
    // What the program says must not break the line or reach a terminal.
    QTest::newRow("start error skipped, its reason escaped")
        << "xx" << 0 << -1 << 0 << "No beam \x1b[2J" << int(RunSummary::NotAllMeasured)
        << "run ended: 1 of 2 lines measured; line 1 start error (No beam \\x1b[2J)";
}

// The tally of a run: the checked lines from where it began, how each ended,
// and from that the status an unattended run ends the program with.
void TstExec::runSummary()
{
    QFETCH(QString, checks);
    QFETCH(int, from);
    QFETCH(int, stopAt);
    QFETCH(int, failAt);
    QFETCH(QString, reason);
    QFETCH(int, status);
    QFETCH(QString, text);

    for (int i = 0; i < checks.size(); i++) {
        QStringList values = feLine();
        values[Col::Holder] = QString::number(i + 1);
        addLine(values)->Exec->setChecked(checks.at(i) == 'x');
    }
    RunSummary summary(m_exec, [this] { return ScheduleEdit::linesOf(lines()); });
    QSignalSpy ended(&summary, &RunSummary::ended);
    m_exec->setOnErrExecNext(true);
    bool measuring = false;
    connect(m_exec, &Exec::executing, &summary, [&](int idx) {
        if (idx == stopAt)
            m_once["Start"] = QStringList("Kivrel>Pomrix _EvStartMeas");
        if (idx == failAt)
            m_once["Start"] = QStringList("Kivrel>Pomrix _EvErrStartXAFSMeas " + reason);
    });
    connect(m_exec, &Exec::measurementStarted, &summary,
            [&](int idx) { measuring = idx == stopAt; });
    if (from > 0)
        m_exec->setResumePoint(from);
    startRun(from > 0 ? Exec::FromHere : Exec::FromInit);
    if (stopAt >= 0) {
        WAIT_VERIFY(measuring);
        m_exec->stop(true);
    }
    QVERIFY(waitFinished());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(int(summary.status()), status);
    QCOMPARE(summary.text(), text);
}

QTEST_MAIN(TstExec)
#include "tst_exec.moc"
