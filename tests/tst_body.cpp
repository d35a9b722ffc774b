#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/RunHistory.h"
#include "exec/RunPoint.h"
#include "client/ConnectStat.h"
#include "client/SUMChanger.h"
#include "client/Varlo.h"
#include "lines/ScheduleEdit.h"
#include "ui/AutoRun.h"
#include "ui/Body.h"
#include "widgets/LayoutFrame.h"
#include "ui/LogArea.h"
#include "exec/RunPlanner.h"
#include "ui/PlanPresenter.h"
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "ui/RunTimeline.h"
#include "ui/ScheduleList.h"
#include "ui/TargetCtrl.h"
#include "TestHarness.h"

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
const QString idleGo = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString busyGo = QStringLiteral("background-color: rgb(255, 255, 128);");
// A line's colours in a run, as its pixels show them; uncoloured, the window's.
const QString runningLine = QColor(211, 255, 241).name();
const QString endedWell = QColor(176, 192, 192).name();
const QString endedBadly = QColor(255, 192, 192).name();
const QString holderFailed = QColor(255, 216, 160).name();
const QString stopped = QColor(216, 216, 255).name();

QString shown(ScheduleEdit *line)
{
    const QColor colour = Harness::shownBackground(line, true);
    return colour == QApplication::palette().color(QPalette::Window) ? QString() : colour.name();
}

// A schedule line the checks pass: Cu K, a standard step setup.
const QStringList cuLine {"1",    "S1",      "",    "",     "",      "Cu",       "K",
                          "-",    "-",       "-",   "Step", "Trans", "Standard", "XAFS",
                          "",     "1,1,2,2", "4",   "eV",   "R-300", "40",       "6.5",
                          "R-40", "300",     "0.3", "R50",  "180",   "2.5"};

} // namespace

// The main window against a fake message server inside the test: what it
// says after login, its list operations, schedule files and the checks and
// display around a run.
class TstBody : public QObject
{
    Q_OBJECT

private:
    TempHome m_home;
    FakeServer m_fake;
    Body *m_body = nullptr;

    void makeBody(const QString &extraConfig = QString(), bool connect = true);
    QString autosavePath() const { return m_home.filePath("autosave/schedule.csv"); }
    QByteArray autosaved() const;
    bool logIn() { return m_fake.logIn(m_body->client()); }
    void makeReady(bool optics = true, bool gas = true);
    // Every mode change is then the operator's.
    void makeReadyWithoutChangers();
    QStringList logLines() const;
    ScheduleEdit *addLine(const QString &id);
    void fill(ScheduleEdit *line);
    // n valid lines S1, S2, ... on holders 1, 2, ..., their data files named
    // by dataFile (1-based).
    void addFilledLines(int n, const std::function<QString(int)> &dataFile);
    QStringList names(const QList<ScheduleEdit *> &lines) const;
    void apply(const QString &op);
    void startRun(const QStringList &ids);

private slots:
    void initTestCase();
    void cleanup();

    void wiringAfterLogin();
    void noConnectionWhenSwitchedOff();
    void oneLogWindowForBothBoxes_data();
    void oneLogWindowForBothBoxes();
    void listOperations_data();
    void listOperations();
    void boundedCutBuffer_data();
    void boundedCutBuffer();
    void cutBufferBoundSetting_data();
    void cutBufferBoundSetting();
    void engineLineKeptWhileCurrent();
    void clearDuringRunKeepsOnlyTheRunningLine();
    void saveAndLoad_data();
    void saveAndLoad();
    void unreadableAndUnwritableFiles();
    void scheduleDialogOnFirstUse();
    void checkButton_data();
    void checkButton();
    void scheduleWarnings();

    void startNotConnected();
    void startChecks_data();
    void startChecks();
    void emptyScheduleFinishesAtOnce();
    void startDuringRunLeavesRunAlone();
    void generatedFileNames();
    void runDisplay();
    void newLinesShareNothing();
    void resumeSaysWhatItDoes_data();
    void resumeSaysWhatItDoes();
    void outcomesStayShown();
    void runningLineScrolledToUpAndDownOnly();
    void timelineFollowsThePlan();
    void timelineColoursOutcomes();
    void timelineClickScrollsToLine();
    void timelineShowsEveryShortBox();
    void planShownAndRunRecorded();
    void measuredLineTeachesThePlan();
    void slowLineMovesTheNextEstimates();
    void editsReachThePlanWithinASecond();
    void resumeNextPlansFromTheNextLine();
    void resumeChoice_data();
    void resumeChoice();
    void stopWithdrawsPrompts();
    void waitingBannerSaysWhat();
    void checkSummaryInWindow();
    void checkAgainKeepsTheMarks();
    void stepsToolTipBounded_data();
    void stepsToolTipBounded();
    void resumeFollowsTheStoppedLine();
    void closingDuringRunAsksFirst();
    void autosaveFollowsTheSchedule();
    void autosaveKeepsTheLastChange();
    void autosaveFollowsEdits();
    void unwritableAutosaveSaidOnce();
    void unwritableRunPointSaidOnce();
    void restoreAtStart_data();
    void restoreAtStart();
    void lineLeftOpenRecordedAtStart_data();
    void lineLeftOpenRecordedAtStart();
    void autostartTimeoutZero_data();
    void autostartTimeoutZero();
    void unattendedStatusReturned();
    void unreadConfigurationSaid();
};

void TstBody::initTestCase()
{
    // Root and file dialogs default to the home directory.
    QVERIFY(m_home.isValid());
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    loadMeasDefs();
    QVERIFY(m_fake.listen());
}

void TstBody::cleanup()
{
    delete m_body;
    m_body = nullptr;
    m_fake.reset();
}

void TstBody::makeBody(const QString &extraConfig, bool connect)
{
    const QString path = m_home.filePath("body.cfg");
    QVERIFY(Harness::writeClientConfig(
        path, m_fake.port(),
        QStringLiteral("CONNECT_TO_VARLO %1\nCSV_FILE_LOCATION %2\nAUTOSAVE_FILE %3\n%4")
            .arg(connect ? 1 : 0)
            .arg(m_home.filePath("schedules"), autosavePath(), extraConfig)));
    config.clear();
    QVERIFY(config.readFile(path));
    m_body = new Body;
}

QByteArray TstBody::autosaved() const
{
    return QFile::exists(autosavePath()) ? Harness::readFile(autosavePath()) : "<none>";
}

void TstBody::makeReady(bool optics, bool gas)
{
    QStringList events {"Kivrel>Pomrix _Connected"};
    if (optics)
        events << "modeChanger>Pomrix _Connected";
    if (gas)
        events << "gasChanger>Pomrix _Connected";
    m_fake.feed(events);
    QVERIFY(m_body->engine()->flags()->targetReady());
}

void TstBody::makeReadyWithoutChangers()
{
    makeReady(false, false);
    m_body->opticsChanger()->manageAll = false;
    m_body->gasChanger()->manageAll = false;
}

QStringList TstBody::logLines() const
{
    return Harness::logLines(m_body);
}

ScheduleEdit *TstBody::addLine(const QString &id)
{
    m_body->NewAtBottom->click();
    ScheduleEdit *line = m_body->schedule().last();
    line->SampleId->setText(id);
    return line;
}

// Fills a line with a valid Cu K line that keeps its name.
void TstBody::fill(ScheduleEdit *line)
{
    const QString id = line->SampleId->text();
    line->setValues(cuLine);
    line->SampleId->setText(id);
    QVERIFY(!line->hasErr);
}

void TstBody::addFilledLines(int n, const std::function<QString(int)> &dataFile)
{
    for (int i = 1; i <= n; i++) {
        ScheduleEdit *line = addLine(QString("S%1").arg(i));
        fill(line);
        line->HolderNo->setText(QString::number(i));
        line->setDataFile(dataFile(i));
    }
}

QStringList TstBody::names(const QList<ScheduleEdit *> &lines) const
{
    QStringList n;
    for (const ScheduleEdit *l : lines)
        n << l->SampleId->text();
    return n;
}

// "top X" / "bottom X" make a line named X; "cut N", "copy N", "up N" and
// "down N" press a button of line N (1-based) of the schedule, "bufcopy" the
// copy button of the most recent line of the cut buffer; "back", "clear".
void TstBody::apply(const QString &op)
{
    const QStringList w = op.split(' ');
    const auto line = [this, &w] { return m_body->schedule().at(w.at(1).toInt() - 1); };
    if (w.first() == "top") {
        m_body->NewAtTop->click();
        m_body->schedule().first()->SampleId->setText(w.at(1));
    } else if (w.first() == "bottom") {
        addLine(w.at(1));
    } else if (w.first() == "cut") {
        emit line()->cut();
    } else if (w.first() == "copy") {
        emit line()->copy();
    } else if (w.first() == "up") {
        emit line()->insertUp();
    } else if (w.first() == "down") {
        emit line()->insertDown();
    } else if (w.first() == "bufcopy") {
        emit m_body->cutLines().last()->copy();
    } else if (w.first() == "back") {
        m_body->ComeBack->click();
    } else if (w.first() == "clear") {
        m_body->Clear->click();
    } else {
        QFAIL(qPrintable("unknown operation " + op));
    }
}

void TstBody::wiringAfterLogin()
{
    makeBody();
    QVERIFY(logIn());
    const QStringList afterLogin = m_fake.feed();
    QVERIFY(!afterLogin.isEmpty());
    // The window hears the login first: the node list is asked for before
    // any proxy registers.
    QCOMPARE(afterLogin.first(), QString("Pomrix>System listnodes"));
    QCOMPARE(afterLogin.mid(1),
             QStringList({"Pomrix>System flgon Kivrel", "Pomrix>System flgon Kivrel.remote",
                          "Pomrix>System flgon modeChanger", "Pomrix>System flgon modeChanger",
                          "Pomrix>System flgon gasChanger", "Pomrix>System flgon gasChanger"}));

    QCOMPARE(m_fake.feed({"Term>Pomrix Foo 1"}),
             QStringList("Pomrix>Term @Foo Er: Unknown Command"));
    QVERIFY(logLines().contains("**** Er: Foo"));
}

void TstBody::noConnectionWhenSwitchedOff()
{
    makeBody(QString(), false);
    auto *socket = m_body->client()->findChild<QTcpSocket *>();
    QVERIFY(socket);
    QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(m_body->client()->connectStat()->state(), int(ConnectStat::Disconnected));
    // Only the one row of fields shows.
    for (QLabel *heading : m_body->client()->headingLabels())
        QVERIFY(heading->isHidden());
}

void TstBody::oneLogWindowForBothBoxes_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("visible");

    QTest::newRow("at start") << QStringList() << false;
    QTest::newRow("show log") << QStringList {"log"} << true;
    QTest::newRow("varlo log off and on") << QStringList {"varlo", "varlo"} << true;
    // Either box hides the one window, whatever the other says.
    QTest::newRow("varlo log on, show log off")
        << QStringList {"varlo", "varlo", "log", "log"} << false;
}

void TstBody::oneLogWindowForBothBoxes()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, visible);

    makeBody(QString(), false);
    QVERIFY(m_body->ShowVarloLog->isChecked());
    for (const QString &c : clicks)
        (c == "log" ? m_body->ShowLog : m_body->ShowVarloLog)->click();
    QCOMPARE(m_body->logWindow()->isVisible(), visible);
}

void TstBody::listOperations_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<QStringList>("buffer"); // oldest first

    const QStringList abc {"bottom A", "bottom B", "bottom C"};
    QTest::newRow("new top, top, bottom") << QStringList {"top A", "top B", "bottom C"}
                                          << QStringList {"B", "A", "C"} << QStringList();
    QTest::newRow("cut 2, insert up on 1")
        << abc + QStringList {"cut 2", "up 1"} << QStringList {"B", "A", "C"} << QStringList();
    QTest::newRow("cut 1, insert down on 1")
        << abc + QStringList {"cut 1", "down 1"} << QStringList {"B", "A", "C"} << QStringList();
    QTest::newRow("copy 1 twice, back twice")
        << abc + QStringList {"copy 1", "copy 1", "back", "back"}
        << QStringList {"A", "B", "C", "A", "A"} << QStringList();
    QTest::newRow("insert with empty buffer")
        << abc + QStringList {"up 1", "down 3"} << QStringList {"A", "B", "C"} << QStringList();
    QTest::newRow("back with empty buffer")
        << abc + QStringList {"back"} << QStringList {"A", "B", "C"} << QStringList();
    QTest::newRow("clear") << abc + QStringList {"clear"} << QStringList()
                           << QStringList {"C", "B", "A"};
    QTest::newRow("clear, back three times") << abc + QStringList {"clear", "back", "back", "back"}
                                             << QStringList {"A", "B", "C"} << QStringList();
    QTest::newRow("cuts stack up") << abc + QStringList {"cut 1", "cut 1", "back"}
                                   << QStringList {"C", "B"} << QStringList {"A"};
    // A line of the cut buffer is not in the schedule: its buttons do nothing.
    QTest::newRow("copy from the cut buffer")
        << abc + QStringList {"cut 2", "bufcopy"} << QStringList {"A", "C"} << QStringList {"B"};
}

void TstBody::listOperations()
{
    QFETCH(QStringList, ops);
    QFETCH(QStringList, schedule);
    QFETCH(QStringList, buffer);

    makeBody(QString(), false);
    for (const QString &op : ops)
        apply(op);

    QCOMPARE(names(m_body->schedule()), schedule);
    QCOMPARE(names(m_body->cutLines()), buffer);
    for (int i = 0; i < m_body->schedule().size(); i++) {
        ScheduleEdit *line = m_body->schedule().at(i);
        QCOMPARE(line->No->text(), QString::number(i + 1));
        QCOMPARE(line->window(), m_body);
        QCOMPARE(m_body->MainLayout->itemAtPosition(i, 0)->widget(), line);
    }
    // Each line with its expected duration beside it.
    QCOMPARE(m_body->MainLayout->count(), schedule.size());
    // The cut window shows the most recent line on top.
    LayoutFrame *cutWindow = m_body->cutBufferWindow();
    QCOMPARE(cutWindow->Layout->count(), buffer.size());
    for (int i = 0; i < buffer.size(); i++) {
        ScheduleEdit *line = m_body->cutLines().at(buffer.size() - 1 - i);
        QCOMPARE(line->window(), cutWindow);
        QCOMPARE(cutWindow->Layout->itemAtPosition(i, 0)->widget(), line);
    }
}

namespace {

// Deletes what was left to be deleted later.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void TstBody::boundedCutBuffer_data()
{
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<QStringList>("buffer"); // oldest first

    const QStringList abc {"bottom A", "bottom B", "bottom C"};
    const QStringList abcde = abc + QStringList {"bottom D", "bottom E"};
    QTest::newRow("up to the bound nothing goes")
        << "3" << abc + QStringList {"clear"} << QStringList() << QStringList {"C", "B", "A"};
    // A clear pushes the last line first: the end of the old schedule goes.
    QTest::newRow("clear beyond the bound")
        << "3" << abcde + QStringList {"clear"} << QStringList() << QStringList {"C", "B", "A"};
    QTest::newRow("clear beyond the bound, back three times")
        << "3" << abcde + QStringList {"clear", "back", "back", "back"}
        << QStringList {"A", "B", "C"} << QStringList();
    QTest::newRow("a line cut before a clear goes first")
        << "3" << abc + QStringList {"bottom D", "cut 1", "clear"} << QStringList()
        << QStringList {"D", "C", "B"};
    QTest::newRow("cuts beyond the bound") << "2" << abc + QStringList {"cut 1", "cut 1", "cut 1"}
                                           << QStringList() << QStringList {"B", "C"};
    QTest::newRow("copies beyond the bound")
        << "1" << QStringList {"bottom A", "bottom B", "copy 1", "copy 2", "back"}
        << QStringList {"A", "B", "B"} << QStringList();
    QTest::newRow("0 keeps none") << "0" << abc + QStringList {"cut 2", "clear", "back"}
                                  << QStringList() << QStringList();
}

// Beyond its bound the cut buffer deletes its oldest lines; the stack order
// of what it keeps is as without a bound.
void TstBody::boundedCutBuffer()
{
    QFETCH(QString, bound);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, schedule);
    QFETCH(QStringList, buffer);

    makeBody("CUT_BUFFER_MAX_LINES " + bound, false);
    // Each is said before it goes: the window forgets its end colour, as a
    // new line may get its address.
    QSignalSpy deleting(m_body->scheduleList(), &ScheduleList::deleting);
    QList<QPointer<ScheduleEdit>> seen;
    for (const QString &op : ops) {
        apply(op);
        for (ScheduleEdit *line : m_body->schedule() + m_body->cutLines()) {
            if (!seen.contains(line))
                seen << line;
        }
    }

    QCOMPARE(names(m_body->schedule()), schedule);
    QCOMPARE(names(m_body->cutLines()), buffer);
    QCOMPARE(m_body->cutBufferWindow()->Layout->count(), buffer.size());
    // What left both lists is gone, at once, so that a load after it takes
    // the memory again; with a bound of 0 the line whose own cut is handled
    // goes once that is done.
    if (bound == "0")
        flushDeletes();
    const QList<ScheduleEdit *> kept = m_body->schedule() + m_body->cutLines();
    for (const QPointer<ScheduleEdit> &line : std::as_const(seen))
        QVERIFY(line.isNull() || kept.contains(line));
    QCOMPARE(deleting.size(), seen.count(nullptr));
}

void TstBody::cutBufferBoundSetting_data()
{
    QTest::addColumn<QString>("setting"); // empty: not set
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("kept");

    QTest::newRow("not set") << "" << 301 << 300;
    QTest::newRow("a whole number") << "4" << 6 << 4;
    QTest::newRow("negative") << "-1" << 301 << 300;
    QTest::newRow("a fraction") << "2.5" << 301 << 300;
}

// What the cut buffer keeps of lines copies of a line.
void TstBody::cutBufferBoundSetting()
{
    QFETCH(QString, setting);
    QFETCH(int, lines);
    QFETCH(int, kept);

    makeBody(setting.isEmpty() ? QString() : "CUT_BUFFER_MAX_LINES " + setting, false);
    addLine("A");
    for (int i = 0; i < lines; i++)
        apply("copy 1");
    QCOMPARE(m_body->cutLines().size(), kept);
}

// A run of the lines named ids, started with Go against a ready beamline.
void TstBody::startRun(const QStringList &ids)
{
    for (const QString &id : ids)
        fill(addLine(id));
    m_body->Go->click();
    QVERIFY(m_body->engine()->isRunning());
}

// The engine stays on the line it stopped at, even when the operator has
// cut it: that line is not deleted until another run begins elsewhere.
void TstBody::engineLineKeptWhileCurrent()
{
    makeBody("CUT_BUFFER_MAX_LINES 1");
    QVERIFY(logIn());
    makeReady();
    startRun({"S1", "S2"});
    m_body->Stop->click();
    QPointer<ScheduleEdit> s1 = m_body->schedule().first();
    QCOMPARE(m_body->engine()->currentLine(), s1.data());

    apply("cut 1");
    apply("cut 1");
    addLine("X");
    apply("cut 1");
    flushDeletes();
    QVERIFY(s1);
    QCOMPARE(names(m_body->cutLines()), QStringList({"S1", "X"}));

    startRun({"N1"});
    flushDeletes();
    QVERIFY(!s1);
    QCOMPARE(names(m_body->cutLines()), QStringList("X"));
    QCOMPARE(m_body->cutBufferWindow()->Layout->count(), 1);
    m_body->Stop->click();
}

// A run follows the schedule as shown: a Clear during the run keeps only
// the line it is on, and nothing of the cleared lines is measured.
void TstBody::clearDuringRunKeepsOnlyTheRunningLine()
{
    makeBody("CUT_BUFFER_MAX_LINES 1");
    QVERIFY(logIn());
    makeReady();
    startRun({"S1", "S2", "S3"});
    m_body->Clear->click();
    addLine("X");
    apply("cut 1");
    flushDeletes();
    QCOMPARE(names(m_body->cutLines()), QStringList({"S1", "X"}));

    Exec *exec = m_body->engine();
    QSignalSpy executing(exec, &Exec::executing);
    exec->oneScheduleFinished();
    QVERIFY(!exec->isRunning());
    QCOMPARE(executing.count(), 0);
}

void TstBody::saveAndLoad_data()
{
    QTest::addColumn<bool>("clearOnLoad");
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<QStringList>("buffer");

    QTest::newRow("clear on load") << true << QStringList {"A", "B"} << QStringList {"X"};
    QTest::newRow("append") << false << QStringList {"X", "A", "B"} << QStringList();
}

void TstBody::saveAndLoad()
{
    QFETCH(bool, clearOnLoad);
    QFETCH(QStringList, schedule);
    QFETCH(QStringList, buffer);

    makeBody(QString(), false);
    ScheduleEdit *a = addLine("A");
    fill(a);
    a->Comment->setText("Temp 20 \u00b0C, \"dry\"");
    addLine("B");
    const QStringList aValues = a->values();

    m_body->SaveSchedule->click();
    const QString name = m_home.filePath("night");
    emit m_body->scheduleDialog()->fileSelected(name);
    QVERIFY(QFile::exists(name + ".csv"));
    QCOMPARE(m_body->ScheduleFile->text(), name + ".csv");

    // A fresh window holding one line of its own.
    delete m_body;
    makeBody(QString(), false);
    addLine("X");

    m_body->ClearOnLoad->setChecked(clearOnLoad);
    m_body->LoadSchedule->click();
    emit m_body->scheduleDialog()->fileSelected(name + ".csv");

    QCOMPARE(names(m_body->schedule()), schedule);
    QCOMPARE(names(m_body->cutLines()), buffer);
    QCOMPARE(m_body->schedule().at(schedule.indexOf("A"))->values(), aValues);
    QVERIFY(logLines().contains("Load Schedule File " + name + ".csv"));
    // Loaded lines are wired like new ones.
    const int before = m_body->cutLines().size();
    emit m_body->schedule().last()->cut();
    QCOMPARE(m_body->cutLines().size(), before + 1);
}

void TstBody::scheduleDialogOnFirstUse()
{
    const auto dialogs = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<QFileDialog *>(w) ? 1 : 0;
        return n;
    };
    const int before = dialogs();
    makeBody(QString(), false);
    QCOMPARE(dialogs(), before);
    m_body->LoadSchedule->click();
    QCOMPARE(dialogs(), before + 1);
    QFileDialog *dialog = m_body->scheduleDialog();
    QCOMPARE(dialog->windowTitle(), QString("Select Meas. Schedule"));
    QCOMPARE(dialog->nameFilters(), QStringList({"csv (*.csv)", "any (* *.*)"}));
    QCOMPARE(dialog->directory().absolutePath(), m_home.filePath("schedules"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    m_body->SaveSchedule->click();
    QCOMPARE(m_body->scheduleDialog(), dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
}

void TstBody::unreadableAndUnwritableFiles()
{
    makeBody(QString(), false);
    addLine("A");
    m_body->SaveSchedule->click();
    const QString badSave = m_home.filePath("no/such/dir/night");
    emit m_body->scheduleDialog()->fileSelected(badSave);
    QVERIFY(logLines().contains("Can't write schedule file [" + badSave + ".csv]"));

    m_body->ClearOnLoad->setChecked(false);
    m_body->LoadSchedule->click();
    const QString missing = m_home.filePath("missing.csv");
    emit m_body->scheduleDialog()->fileSelected(missing);
    QVERIFY(logLines().contains("Can't read schedule file [" + missing + "]: it does not exist"));
    QCOMPARE(names(m_body->schedule()), QStringList("A"));
}

void TstBody::checkButton_data()
{
    QTest::addColumn<QStringList>("lines"); // "ok" or "bad" for each line
    QTest::addColumn<QString>("summary");

    QTest::newRow("every line passes")
        << QStringList {"ok", "ok"} << "Schedule checked: every line can be measured.";
    QTest::newRow("two fail") << QStringList {"ok", "bad", "ok", "bad"}
                              << "Schedule checked: lines with errors: 2, 4";
}

void TstBody::checkButton()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, summary);

    makeBody(QString(), false);
    for (const QString &l : lines) {
        ScheduleEdit *line = addLine(l);
        fill(line);
        if (l == "bad")
            line->TargetElm->clear();
    }
    m_body->Check->click();
    const QStringList log = logLines();
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.last(), summary);
    // Each failing line says why, as at a start.
    if (lines.contains("bad"))
        QVERIFY(log.size() > 1);
}

// Two lines writing the same data file: both are told, neither is blocked.
void TstBody::scheduleWarnings()
{
    makeBody(QString(), false);
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    m_body->schedule().at(0)->DataFile->setText("same.dat");
    m_body->schedule().at(2)->DataFile->setText("same.dat");
    m_body->schedule().at(1)->HolderNo->setText("2");
    m_body->schedule().at(2)->HolderNo->setText("3");
    m_body->Check->click();
    QVERIFY(m_body->schedule().at(0)->warns.contains("Data file same.dat is also used by line 3."));
    QVERIFY(m_body->schedule().at(2)->warns.contains("Data file same.dat is also used by line 1."));
    QVERIFY(!m_body->schedule().at(1)->warns.join(' ').contains("same.dat"));
    QVERIFY(logLines().contains("Schedule 3 Warn: Data file same.dat is also used by line 1."));
    QCOMPARE(logLines().last(), QString("Schedule checked: every line can be measured."));
}

void TstBody::startNotConnected()
{
    makeBody(QString(), false);
    QSignalSpy started(m_body, &Body::startExec);
    m_body->Go->click();

    QCOMPARE(started.count(), 0);
    QCOMPARE(m_body->targetPanel()->ErrMsg_->text(), QString("Kivrel is not connected."));
    QVERIFY(m_body->engine()->flags()->errStartingXafsMeas());
    const QStringList lines = logLines();
    const int first = lines.indexOf("Checking Conditionf on Start Measurement");
    QVERIFY(first >= 0);
    QCOMPARE(lines.mid(first),
             QStringList({"Checking Conditionf on Start Measurement", "Not Connected to Varlo",
                          "Kivrel is not Connected", "optics mode changer is not connected.",
                          "gas mode changer is not connected."}));
    QCOMPARE(m_body->Go->text(), QString("Start"));
    QVERIFY(Harness::looksLikeSheet(m_body->Go, idleGo));
}

void TstBody::startChecks_data()
{
    QTest::addColumn<bool>("opticsThere");
    QTest::addColumn<bool>("opticsManagesAll");
    QTest::addColumn<bool>("gasThere");
    QTest::addColumn<bool>("gasManagesAll");
    QTest::addColumn<QString>("line"); // "good" (warnings only), "warning", "error"
    QTest::addColumn<bool>("starts");

    QTest::newRow("warnings only") << true << true << true << true << "warning" << true;
    QTest::newRow("line with errors") << true << true << true << true << "error" << false;
    QTest::newRow("optics missing, manages all")
        << false << true << true << true << "good" << false;
    QTest::newRow("optics missing, operator helps")
        << false << false << true << true << "good" << true;
    QTest::newRow("gas missing, manages all") << true << true << false << true << "good" << false;
    QTest::newRow("gas missing, operator helps")
        << true << true << false << false << "good" << true;
}

void TstBody::startChecks()
{
    QFETCH(bool, opticsThere);
    QFETCH(bool, opticsManagesAll);
    QFETCH(bool, gasThere);
    QFETCH(bool, gasManagesAll);
    QFETCH(QString, line);
    QFETCH(bool, starts);

    makeBody(QStringLiteral("OPTICS_MODE_CHANGER_MANAGE_ALL %1\nGAS_MODE_CHANGER_MANAGE_ALL %2")
                 .arg(opticsManagesAll ? 1 : 0)
                 .arg(gasManagesAll ? 1 : 0));
    QCOMPARE(m_body->opticsChanger()->manageAll, opticsManagesAll);
    QCOMPARE(m_body->gasChanger()->manageAll, gasManagesAll);
    QVERIFY(logIn());
    makeReady(opticsThere, gasThere);

    ScheduleEdit *l = addLine("S1");
    fill(l);
    if (line == "error")
        l->TargetElm->clear();
    if (line == "warning")
        l->SampleId->clear();
    QSignalSpy started(m_body, &Body::startExec);
    m_body->Go->click();
    if (line == "warning")
        QVERIFY(l->hasWarn);
    QCOMPARE(l->hasErr, line == "error");
    QCOMPARE(started.count(), starts ? 1 : 0);
    QCOMPARE(m_body->engine()->isRunning(), starts);
    if (line == "error")
        QCOMPARE(m_body->targetPanel()->ErrMsg_->text(),
                 QString("Some invalid values are in the Schedule."));
    m_body->Stop->click();
}

void TstBody::emptyScheduleFinishesAtOnce()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    QSignalSpy started(m_body, &Body::startExec);
    m_body->Go->click();
    QCOMPARE(started.count(), 1);
    QVERIFY(started.at(0).at(1).value<QList<ScheduleEdit *>>().isEmpty());
    QVERIFY(!m_body->engine()->isRunning());
    QCOMPARE(logLines().last(), QString("Measurement Finished at -1"));
    QCOMPARE(m_body->Go->text(), QString("Start"));
    QVERIFY(Harness::looksLikeSheet(m_body->Go, idleGo));
}

void TstBody::startDuringRunLeavesRunAlone()
{
    makeBody(QStringLiteral("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR 0"));
    QVERIFY(logIn());
    makeReady();
    fill(addLine("S1"));
    m_body->Go->click();
    QVERIFY(m_body->engine()->isRunning());
    QVERIFY(!m_body->OnErrExecNext_->isChecked());

    // A second start while the first runs, with a line that fails its check.
    addLine("bad")->TargetElm->clear();
    QSignalSpy started(m_body, &Body::startExec);
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    m_body->Go->click();
    QCOMPARE(started.count(), 0);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_body->engine()->isRunning());
    QVERIFY(!m_body->engine()->flags()->errStartingXafsMeas());
    QVERIFY(logLines().contains("Executing Another Schedule"));
    QCOMPARE(m_body->Go->text(), QString("Running"));
    m_body->Stop->click();
    QCOMPARE(finished.count(), 1);
}

void TstBody::generatedFileNames()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    m_body->schedule().at(0)->DataFile->setText("keep.dat");
    m_body->schedule().at(1)->DataFile->setText("  ");
    m_body->schedule().at(2)->TargetElm->setText("Cu");
    QDateTime now(QDate(2024, 1, 31), QTime(14, 23, 4));
    // The clock moves on with every reading.
    m_body->setClock([&now] { return now = now.addSecs(1); });

    m_body->Go->click();
    QVERIFY(m_body->engine()->isRunning());
    QCOMPARE(m_body->schedule().at(0)->DataFile->text(), QString("keep.dat"));
    QCOMPARE(m_body->schedule().at(1)->DataFile->text(), QString("240131-142305-00002-Cu-K"));
    QCOMPARE(m_body->schedule().at(2)->DataFile->text(), QString("240131-142306-00003-Cu-K"));
    m_body->Stop->click();

    m_body->Go->click();
    QCOMPARE(m_body->schedule().at(2)->DataFile->text(), QString("240131-142306-00003-Cu-K"));
    m_body->Stop->click();

    m_body->SaveSchedule->click();
    emit m_body->scheduleDialog()->fileSelected(m_home.filePath("names.csv"));
    QFile saved(m_home.filePath("names.csv"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("240131-142306-00003-Cu-K"));
}

void TstBody::runDisplay()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    const QList<ScheduleEdit *> lines = m_body->schedule();
    lines.at(2)->setLineColour(QColor(endedBadly)); // the mark of an earlier run

    m_body->Go->click();
    QCOMPARE(m_body->Go->text(), QString("Running"));
    QVERIFY(Harness::looksLikeSheet(m_body->Go, busyGo));
    QCOMPARE(m_body->CurrentNo->text(), QString("1"));
    QCOMPARE(shown(lines.at(0)), runningLine);
    QCOMPARE(shown(lines.at(2)), QString());

    Exec *exec = m_body->engine();
    emit exec->executing(1);
    QCOMPARE(m_body->CurrentNo->text(), QString("2"));
    QCOMPARE(shown(lines.at(0)), QString());
    QCOMPARE(shown(lines.at(1)), runningLine);
    emit exec->currentStage("In Meas.");
    QCOMPARE(m_body->StageName->text(), QString("In Meas."));

    m_body->Stop->click(); // ends well at line 2, and the field keeps it
    QCOMPARE(shown(lines.at(1)), endedWell);
    QCOMPARE(m_body->CurrentNo->text(), QString("2"));
    QCOMPARE(m_body->Go->text(), QString("Start"));
    QVERIFY(Harness::looksLikeSheet(m_body->Go, idleGo));
    QCOMPARE(logLines().last(), QString("Measurement Finished at 2 (stopped)"));

    m_body->ResumeFromNext->setChecked(true);
    m_body->Resume->click();
    QCOMPARE(m_body->Go->text(), QString("Running"));
    QVERIFY(Harness::looksLikeSheet(m_body->Go, busyGo));
    // The engine stood at line 1 (the display was told otherwise): next is 2.
    QCOMPARE(m_body->CurrentNo->text(), QString("2"));
    emit exec->executing(2);
    exec->stop(false);
    QCOMPARE(shown(lines.at(2)), endedBadly);
    QCOMPARE(logLines().last(), QString("Measurement Finished at 3 (finished)"));
    QCOMPARE(m_body->CurrentNo->text(), QString("-"));
}

// New lines neither share a data file or a comment nor sit in one holder:
// names are made at the start, and each takes the holder after the highest.
void TstBody::newLinesShareNothing()
{
    makeBody(QString(), false);
    m_body->NewAtBottom->click();
    m_body->schedule().last()->HolderNo->setText("07");
    m_body->NewAtBottom->click();
    m_body->NewAtTop->click();
    QStringList holders;
    for (const ScheduleEdit *line : m_body->schedule()) {
        holders << line->HolderNo->text();
        QCOMPARE(line->DataFile->text(), QString());
        QCOMPARE(line->Comment->text(), QString());
    }
    QCOMPARE(holders, QStringList({"9", "07", "8"}));
}

void TstBody::resumeSaysWhatItDoes_data()
{
    QTest::addColumn<QString>("lines"); // x checked, - not
    QTest::addColumn<bool>("measuring"); // the Stop came during a measurement
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QStringList>("said"); // This(here), This(Begin), Next

    const QStringList here3
        = {"Resume: line 2 again from its start", "Resume: the schedule again from line 1"};
    QTest::newRow("stopped in its measurement")
        << "xxx" << true << "ResumeFromHere" << here3 + QStringList("Resume: continue with line 3");
    QTest::newRow("stopped before its measurement")
        << "xxx" << false << "ResumeFromNext"
        << here3 + QStringList("Resume: continue with line 3");
    QTest::newRow("unchecked lines passed over")
        << "xx-x" << false << "ResumeFromNext"
        << here3 + QStringList("Resume: continue with line 4");
    QTest::newRow("nothing checked after it")
        << "xx-" << false << "ResumeFromNext"
        << here3 + QStringList("Resume: no checked line after line 2");
}

// After a Stop at line 2 the label beside Resume says what each choice will
// do, and a line stopped in its measurement is to be taken up again.
void TstBody::resumeSaysWhatItDoes()
{
    QFETCH(QString, lines);
    QFETCH(bool, measuring);
    QFETCH(QString, preselected);
    QFETCH(QStringList, said);

    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (int i = 0; i < lines.size(); i++) {
        ScheduleEdit *line = addLine(QString("S%1").arg(i + 1));
        fill(line);
        line->Exec->setChecked(lines.at(i) == 'x');
    }
    m_body->Go->click();
    Exec *exec = m_body->engine();
    emit exec->executing(1);
    if (measuring)
        m_fake.feed({"Kivrel>Pomrix _EvStartMeas"});
    QCOMPARE(exec->flags()->inXafsMeas(), measuring);
    m_body->Stop->click();
    auto *label = m_body->findChild<QLabel *>("ResumeSays");
    QVERIFY(label);
    QVERIFY(m_body->findChild<QRadioButton *>(preselected)->isChecked());
    QStringList texts;
    for (QRadioButton *choice :
         {m_body->ResumeFromHere, m_body->ResumeFromInit, m_body->ResumeFromNext}) {
        choice->setChecked(true);
        texts << label->text();
        QCOMPARE(label->toolTip(), label->text());
    }
    QCOMPARE(texts, said);

    // Lines put above it move it, and the field and the label follow.
    m_body->NewAtTop->click();
    m_body->ResumeFromHere->setChecked(true);
    QCOMPARE(label->text(), QString("Resume: line 3 again from its start"));
    QCOMPARE(m_body->CurrentNo->text(), QString("3"));
}

// Each line keeps the colour of how it ended while the run goes on, after
// it and through a resume; a new start clears them.
void TstBody::outcomesStayShown()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3", "S4"})
        fill(addLine(id));
    const QList<ScheduleEdit *> lines = m_body->schedule();
    const auto styles = [&lines] {
        QStringList s;
        for (ScheduleEdit *l : lines)
            s << shown(l);
        return s;
    };

    m_body->Go->click();
    Exec *exec = m_body->engine();
    emit exec->lineEnded(0, Exec::Measured);
    emit exec->executing(1);
    emit exec->lineEnded(1, Exec::HolderFailed);
    emit exec->executing(2);
    emit exec->lineEnded(2, Exec::StartFailed);
    emit exec->executing(3);
    QCOMPARE(styles(), QStringList({endedWell, holderFailed, endedBadly, runningLine}));
    // The operator's Stop ends the line the engine was at: line 1 here.
    m_body->Stop->click();
    QCOMPARE(styles(), QStringList({stopped, holderFailed, endedBadly, endedWell}));

    m_body->ResumeFromNext->setChecked(true);
    m_body->Resume->click();
    // Line 4's end colour came from no outcome (the engine never ran it).
    QCOMPARE(styles(), QStringList({stopped, runningLine, endedBadly, QString()}));
    m_body->Stop->click();
    m_body->Go->click();
    QCOMPARE(styles(), QStringList({runningLine, QString(), QString(), QString()}));
    m_body->Stop->click();
}

// The running line is brought into view; the columns at its left, which
// say which line it is, stay in view.
void TstBody::runningLineScrolledToUpAndDownOnly()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    m_body->resize(800, 500);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    for (int i = 0; i < 12; i++)
        fill(addLine(QString::number(i)));
    WAIT_VERIFY(m_body->MainScroll->verticalScrollBar()->maximum() > 0);
    QVERIFY(m_body->MainScroll->horizontalScrollBar()->maximum() > 0);
    m_body->Go->click();
    emit m_body->engine()->executing(11);
    QVERIFY(m_body->MainScroll->verticalScrollBar()->value() > 0);
    QCOMPARE(m_body->MainScroll->horizontalScrollBar()->value(), 0);
    m_body->Stop->click();
}

// The strip under the planning row: a box a checked line in the plan's
// order, one after the other, as wide as its expected time; an edit shows
// at the next plan.
void TstBody::timelineFollowsThePlan()
{
    makeBody(QString(), false);
    const QDateTime now(QDate(2026, 12, 31), QTime(22, 0));
    m_body->setClock([now] { return now; });
    for (const char *id : {"S1", "S2", "S3", "S4"})
        fill(addLine(id));
    const QList<ScheduleEdit *> lines = m_body->schedule();
    lines.at(1)->Exec->setChecked(false);
    lines.at(3)->MeasTimes->setText("4,4,8,8"); // about four times line 1's
    m_body->resize(1000, 600);
    m_body->plan()->updatePlan();
    RunTimeline *timeline = m_body->timeline();
    const QList<RunTimeline::Box> boxes = timeline->boxes();
    QList<int> order;
    for (const RunTimeline::Box &b : boxes)
        order << b.index;
    QCOMPARE(order, QList<int>({0, 2, 3}));
    QCOMPARE(boxes.first().start, now);
    QCOMPARE(boxes.at(0).sample, QString("S1"));
    QString hover = timeline->boxText(2);
    QVERIFY2(hover.startsWith("Line 4, sample S4: "), qPrintable(hover));
    for (int i = 0; i + 1 < boxes.size(); i++)
        QCOMPARE(boxes.at(i).end, boxes.at(i + 1).start);
    const auto seconds
        = [&](int i) { return timeline->boxes().at(i).start.secsTo(timeline->boxes().at(i).end); };
    const auto width = [&](int i) { return timeline->boxRect(i).width(); };
    const auto expected
        = [&](int i) { return lines.at(timeline->boxes().at(i).index)->expectedText(); };
    for (int i = 0; i < boxes.size(); i++)
        QCOMPARE(RunPlanner::durationText(seconds(i)), expected(i));
    QVERIFY(seconds(2) > 2 * seconds(0));
    QVERIFY(qAbs(width(2) / width(0) - double(seconds(2)) / seconds(0)) < 0.05);

    // Without changers every mode change is the operator's, here those
    // before line 1. A marker stands where its line begins.
    const QList<RunTimeline::Marker> markers = timeline->markers();
    QCOMPARE(markers.size(), m_body->runInfo()->manualSteps().size());
    QVERIFY(!markers.isEmpty());
    for (const RunTimeline::Marker &m : markers) {
        const auto box = std::find_if(boxes.cbegin(), boxes.cend(), [&](const RunTimeline::Box &b) {
            return b.index == m.index;
        });
        QVERIFY(box != boxes.cend());
        QCOMPARE(m.at, box->start);
    }

    const int before = seconds(1);
    lines.at(2)->MeasTimes->setText("4,4,8,8");
    m_body->plan()->updatePlan();
    QVERIFY(seconds(1) > before);
    QCOMPARE(RunPlanner::durationText(seconds(1)), expected(1));
}

// After a run with a start error the boxes of the lines it ran take the
// lines' outcome colours; the running line has the running colour.
void TstBody::timelineColoursOutcomes()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3", "S4"})
        fill(addLine(id));
    const auto colours = [this] {
        QList<QColor> c;
        for (const RunTimeline::Box &b : m_body->timeline()->boxes())
            c << RunTimeline::colorOf(b);
        return c;
    };
    const QColor running(211, 255, 241);
    const QColor plain = RunTimeline::colorOf(RunTimeline::Box());
    const QColor measured(176, 192, 192);
    const QColor failed(255, 192, 192);
    QCOMPARE(colours(), QList<QColor>({plain, plain, plain, plain}));

    m_body->Go->click(); // the engine begins line 1
    Exec *exec = m_body->engine();
    QCOMPARE(colours(), QList<QColor>({running, plain, plain, plain}));
    emit exec->lineEnded(0, Exec::Measured);
    emit exec->executing(1);
    emit exec->lineEnded(1, Exec::StartFailed);
    emit exec->executing(2);
    QCOMPARE(colours(), QList<QColor>({measured, failed, running, plain}));
    emit exec->lineEnded(2, Exec::Measured);
    // The operator's Stop ends the line the engine was at: line 1 here.
    m_body->Stop->click();
    QVERIFY(!exec->isRunning());
    const QColor stopped(216, 216, 255);
    QCOMPARE(colours(), QList<QColor>({stopped, failed, measured, plain}));
}

// Thousands of boxes narrower than a pixel, between wider ones: each pixel
// of the strip shows the box drawn last over it, as when every box is drawn.
void TstBody::timelineShowsEveryShortBox()
{
    RunTimeline strip;
    strip.resize(700, strip.sizeHint().height());
    const QDateTime now = QDateTime(QDate(2026, 12, 31), QTime(22, 0)).toUTC();
    QList<RunTimeline::Box> boxes;
    QDateTime at = now;
    const QList<Exec::LineOutcome> outcomes {Exec::Measured, Exec::StartFailed, Exec::Stopped};
    for (int i = 0; i < 3000; i++) {
        RunTimeline::Box b;
        b.index = i;
        b.start = at;
        // Mostly a few tenths of a pixel, now and then many pixels.
        b.end = at.addMSecs(i % 97 == 0 ? 40000 : 100 + (i * 37) % 700);
        b.state = i % 5 == 4 ? RunTimeline::Ahead : RunTimeline::Ended;
        b.outcome = outcomes.at(i % 3);
        boxes << b;
        at = b.end;
    }
    strip.setPlan(boxes, {}, now);
    const QImage shown = strip.grab().toImage();
    QImage drawn(shown.size(), shown.format());
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    for (int i = 0; i < boxes.size(); i++) {
        const QRectF r = strip.boxRect(i);
        p.fillRect(r, RunTimeline::colorOf(boxes.at(i)));
        if (r.width() >= 2) {
            p.setPen(QColor(96, 96, 96));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    p.end();
    // Along the middle of the boxes, right of the line of the current time.
    const int y = int(strip.boxRect(0).center().y());
    for (int x = int(strip.boxRect(0).left()) + 3; x < int(strip.boxRect(2999).right()); x++)
        QCOMPARE(shown.pixelColor(x, y), drawn.pixelColor(x, y));
}

// A click on a line's box brings the line into view.
void TstBody::timelineClickScrollsToLine()
{
    makeBody(QString(), false);
    m_body->resize(900, 500);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    for (int i = 0; i < 12; i++)
        fill(addLine(QString::number(i)));
    m_body->plan()->updatePlan();
    QScrollBar *down = m_body->MainScroll->verticalScrollBar();
    WAIT_VERIFY(down->maximum() > 0);
    QCOMPARE(down->value(), 0);
    RunTimeline *timeline = m_body->timeline();
    QCOMPARE(timeline->boxes().size(), 12);
    const QPoint onLast = timeline->boxRect(11).center().toPoint();
    // Hovering names the line.
    QHelpEvent hover(QEvent::ToolTip, onLast, timeline->mapToGlobal(onLast));
    QApplication::sendEvent(timeline, &hover);
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), timeline->boxText(11), 2000);
    QVERIFY(QToolTip::text().startsWith("Line 12, sample 11: "));
    QTest::mouseClick(timeline, Qt::LeftButton, {}, onLast);
    QVERIFY(down->value() > 0);
    ScheduleEdit *last = m_body->schedule().last();
    const QRect shown = m_body->MainScroll->viewport()->rect();
    const QRect at(last->mapTo(m_body->MainScroll->viewport(), QPoint(0, 0)), last->size());
    QVERIFY(shown.intersects(at));
}

// Before and during a run the window says how long it takes, where it is
// and when the operator will be needed; each line the run begins is recorded.
void TstBody::planShownAndRunRecorded()
{
    QFile::remove(m_home.filePath("autosave/history.csv"));
    makeBody("GAS_MODE_CHANGER_MANAGE_ALL 0");
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    QStringList second = cuLine;
    second[5] = "Fe"; // another element: another gas mode, by hand
    m_body->schedule().at(1)->setValues(second);
    m_body->schedule().at(1)->SampleId->setText("S2");
    m_body->plan()->updatePlan();

    RunInfo *info = m_body->runInfo();
    QVERIFY2(info->total().contains("for 3 lines"), qPrintable(info->total()));
    for (ScheduleEdit *line : m_body->schedule())
        QVERIFY(line->expectedText().contains(':'));
    QVERIFY2(info->nextStep().startsWith("next manual step: gas change for line 1 at about "),
             qPrintable(info->nextStep()));
    // Every step ahead is listed: Fe after Cu and Cu again after Fe.
    const auto linesOfSteps = [info] {
        QStringList lines;
        for (const QString &step : info->manualSteps())
            lines << step.section(" at about ", 0, 0);
        return lines;
    };
    QCOMPARE(
        linesOfSteps(),
        QStringList({"gas change for line 1", "gas change for line 2", "gas change for line 3"}));
    QCOMPARE(info->progress(), -1);

    // Shown as soon as the line begins.
    m_body->Go->click();
    QCOMPARE(info->line(), QString("line 1 of 3"));
    QVERIFY(info->finish().startsWith("finish at about "));
    QVERIFY2(info->finish().contains(QRegularExpression(", remaining \\d+:\\d\\d:\\d\\d$")),
             qPrintable(info->finish()));
    QVERIFY(info->progress() >= 0);
    // The first line's gas change is the operator's now; the next is line 2's.
    QVERIFY2(info->nextStep().startsWith("next manual step: gas change for line 2"),
             qPrintable(info->nextStep()));
    QCOMPARE(linesOfSteps(), QStringList({"gas change for line 2", "gas change for line 3"}));
    m_body->Stop->click();

    const QList<RunHistory::Record> records = RunHistory::read(m_body->history()->path());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().line, 1);
    QCOMPARE(records.first().sampleId, QString("S1"));
    QCOMPARE(records.first().outcome, Exec::Stopped);
}

// A line measured to its end corrects what the window expects of the lines
// after it: here a line whose preparation took 5 s and its measurement 10 s,
// against the beamline's own overheads and the line's counting time.
void TstBody::measuredLineTeachesThePlan()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2"})
        fill(addLine(id));
    QDateTime now(QDate(2026, 1, 1), QTime(0, 0));
    m_body->setClock([&now] { return now; });
    m_body->plan()->updatePlan();
    ScheduleEdit *second = m_body->schedule().at(1);
    const auto seconds = [](ScheduleEdit *line) {
        return QTime::fromString(line->expectedText(), "H:mm:ss").msecsSinceStartOfDay() / 1000;
    };
    QVERIFY2(seconds(second) > 60, qPrintable(second->expectedText()));

    m_body->Go->click(); // the engine begins line 1
    Exec *exec = m_body->engine();
    now = now.addSecs(5);
    emit exec->measurementStarted(0);
    now = now.addSecs(10);
    emit exec->lineEnded(0, Exec::Measured);
    m_body->plan()->updatePlan();
    // The same measurement, and no mode to change: no more than line 1 took.
    QVERIFY2(seconds(second) >= 10 && seconds(second) <= 15, qPrintable(second->expectedText()));
    m_body->Stop->click();
}

// A line measured at half the planner's pace, in both its parts, doubles
// what the lines after it are expected to take and moves the finish, as
// soon as the engine says it ended: the plan learns before it shows.
void TstBody::slowLineMovesTheNextEstimates()
{
    // At the planner's own pace, whatever the runs before taught it; what
    // they taught is back for the tests after this one.
    QSettings settings(QStringLiteral("Orvidian"), QCoreApplication::applicationName());
    QHash<QString, QVariant> taught;
    settings.beginGroup(QStringLiteral("RunPlanner"));
    for (const QString &key : settings.allKeys())
        taught.insert(key, settings.value(key));
    settings.remove(QString());
    settings.sync();
    const auto restore = qScopeGuard([&] {
        settings.remove(QString());
        for (auto it = taught.cbegin(); it != taught.cend(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
    });
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    QDateTime now(QDate(2026, 1, 1), QTime(0, 0));
    m_body->setClock([&now] { return now; });
    const QList<ScheduleEdit *> lines = m_body->schedule();
    const auto seconds = [](const QString &text) {
        return QTime::fromString(text, "H:mm:ss").msecsSinceStartOfDay() / 1000;
    };
    const auto remaining = [&] {
        const QString finish = m_body->runInfo()->finish();
        return seconds(finish.mid(finish.indexOf("remaining ") + 10).section(' ', 0, 0));
    };
    const RunPlanner unlearned;
    const RunPlanner::LinePlan first = unlearned.plan(ScheduleEdit::linesOf(lines)).first();

    m_body->Go->click(); // the engine begins line 1
    QCOMPARE(m_body->runInfo()->line(), QString("line 1 of 3"));
    const int second = seconds(lines.at(1)->expectedText());
    const int third = seconds(lines.at(2)->expectedText());
    QVERIFY2(second >= 5, qPrintable(lines.at(1)->expectedText()));
    const int before = remaining();
    Exec *exec = m_body->engine();
    now = now.addMSecs(qint64(2000 * first.preparationSeconds));
    emit exec->measurementStarted(0);
    now = now.addMSecs(qint64(2000 * first.measurementSeconds));
    emit exec->lineEnded(0, Exec::Measured);
    // Shown at the next turn, unless the next line's start shows it first.
    WAIT_VERIFY(qAbs(seconds(lines.at(1)->expectedText()) - 2 * second) <= 1);
    QVERIFY2(qAbs(seconds(lines.at(2)->expectedText()) - 2 * third) <= 1,
             qPrintable(lines.at(2)->expectedText()));
    // Line 1 took all it was planned and more; the two after it twice theirs.
    QVERIFY2(qAbs(remaining() - 2 * (second + third)) <= 2,
             qPrintable(m_body->runInfo()->finish()));
    QVERIFY(remaining() > before);
    m_body->Stop->click();
}

// A field edited in a line, which the line does not announce, reaches the
// line's estimate and the total by itself: the lines are read again, a part
// of them at a time.
void TstBody::editsReachThePlanWithinASecond()
{
    makeBody(QString(), false);
    for (int i = 0; i < 25; i++)
        fill(addLine(QString::number(i)));
    m_body->plan()->updatePlan();
    ScheduleEdit *edited = m_body->schedule().at(21);
    const QString expected = edited->expectedText();
    const QString total = m_body->runInfo()->total();
    edited->MeasTimes->setText("4,4,8,8");
    WAIT_VERIFY(edited->expectedText() != expected);
    QVERIFY(m_body->runInfo()->total() != total);
}

// Resumed with Next after a stop at line 1 of 3, the run has two lines ahead:
// the row counts them from the line after the stopped one, and its finish is
// when those two are expected to be done.
void TstBody::resumeNextPlansFromTheNextLine()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0));
    m_body->setClock([now] { return now; });
    RunInfo *info = m_body->runInfo();
    m_body->Go->click();
    QCOMPARE(info->line(), QString("line 1 of 3"));
    m_body->Stop->click();
    // What the two lines after it are expected to take, planned on their own.
    ScheduleEdit *stopped = m_body->schedule().at(0);
    stopped->Exec->setChecked(false);
    m_body->plan()->updatePlan();
    const QString ahead = info->total();
    QVERIFY2(ahead.endsWith(" for 2 lines"), qPrintable(ahead));
    stopped->Exec->setChecked(true);

    m_body->ResumeFromNext->setChecked(true);
    m_body->Resume->click();
    QCOMPARE(m_body->CurrentNo->text(), QString("2"));
    QCOMPARE(info->line(), QString("line 1 of 2"));
    QCOMPARE(info->total(), ahead);
    const QStringList total = info->total().split(' ');
    const int seconds = QTime::fromString(total.at(1), "H:mm:ss").msecsSinceStartOfDay() / 1000;
    // Under ten minutes to go, the finish is told to the second.
    QCOMPARE(info->finish(),
             QString("finish at about %1, remaining %2")
                 .arg(now.addSecs(seconds).toString("hh:mm:ss"), total.at(1)));
    m_body->Stop->click();
}

void TstBody::resumeChoice_data()
{
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("mode");

    QTest::newRow("This(here)") << "here" << 0;
    QTest::newRow("This(Begin)") << "begin" << 1;
    QTest::newRow("Next") << "next" << 2;
    QTest::newRow("none") << "" << 0;
}

void TstBody::resumeChoice()
{
    QFETCH(QString, checked);
    QFETCH(int, mode);

    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (QRadioButton *b :
         {m_body->ResumeFromHere, m_body->ResumeFromInit, m_body->ResumeFromNext}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    if (checked == "here")
        m_body->ResumeFromHere->setChecked(true);
    if (checked == "begin")
        m_body->ResumeFromInit->setChecked(true);
    if (checked == "next")
        m_body->ResumeFromNext->setChecked(true);
    QSignalSpy started(m_body, &Body::startExec);
    m_body->Resume->click();
    QCOMPARE(started.count(), 1);
    QCOMPARE(int(started.at(0).at(0).value<Exec::ResumeMode>()), mode);
    QVERIFY(logLines().contains("Checking Conditionf on Resume Measurement"));
}

// Without changers the first line waits for two prompts; a Stop takes them
// away, and the resumed run asks once more: one OK each lets it go on.
void TstBody::stopWithdrawsPrompts()
{
    makeBody();
    QVERIFY(logIn());
    makeReadyWithoutChangers();
    fill(addLine("S1"));
    Prompter *prompter = m_body->prompts();
    m_body->Go->click();
    WAIT_COMPARE(prompter->prompts().size(), 2);
    m_body->Stop->click();
    QCOMPARE(prompter->prompts().size(), 0);
    QVERIFY(prompter->isHidden());

    m_body->ResumeFromHere->setChecked(true);
    m_body->Resume->click();
    WAIT_COMPARE(prompter->prompts().size(), 2);
    for (Prompt *prompt : prompter->prompts())
        prompt->PromptOk->click();
    Exec *exec = m_body->engine();
    // On to the moves, which wait for a program that never answers.
    WAIT_VERIFY(exec->flags()->mainThMoving());
    QVERIFY(!exec->flags()->gas()->modeChanging() && !exec->flags()->optics()->modeChanging());
    m_body->Stop->click();
}

// While a prompt waits, the banner above the schedule says for what, for
// which line and sample and since when; its button brings the prompt up, and
// it goes with the last OK.
void TstBody::waitingBannerSaysWhat()
{
    makeBody();
    const QDateTime at(QDate(2026, 12, 31), QTime(14, 58));
    m_body->setClock([at] { return at; });
    QVERIFY(logIn());
    makeReadyWithoutChangers();
    fill(addLine("D004"));
    auto *banner = m_body->findChild<QWidget *>("WaitBanner");
    QVERIFY(banner && banner->isHidden());
    Prompter *prompter = m_body->prompts();
    m_body->Go->click();
    WAIT_COMPARE(prompter->prompts().size(), 2);
    QVERIFY(!banner->isHidden());
    const QString first = prompter->prompts().at(0)->pType() == PromptType::GasModePrompt
        ? "gas change"
        : "optics change";
    QCOMPARE(banner->findChild<QLabel *>()->text(),
             "Waiting for you: " + first + " for line 1 (Cu K), sample D004 — since 14:58");
    // The planning row knows the wait too.
    m_body->plan()->updatePlan();
    QCOMPARE(m_body->runInfo()->nextStep(), QString("manual step now: line 1 waits for you"));
    QVERIFY2(m_body->runInfo()->finish().endsWith("(waiting for you)"),
             qPrintable(m_body->runInfo()->finish()));
    prompter->hide();
    banner->findChild<QPushButton *>("ShowPrompt")->click();
    QVERIFY(prompter->isVisible());
    prompter->prompts().at(0)->PromptOk->click();
    QVERIFY(!banner->isHidden());
    prompter->prompts().at(0)->PromptOk->click();
    WAIT_VERIFY(banner->isHidden());
    m_body->Stop->click();
}

// Check says what it found in the main window, and takes the operator to
// the first line concerned.
void TstBody::checkSummaryInWindow()
{
    makeBody(QString(), false);
    addFilledLines(4, [](int i) { return QString("d%1.dat").arg(i); });
    const QList<ScheduleEdit *> lines = m_body->schedule();
    lines.at(1)->TargetElm->clear(); // an error
    lines.at(3)->SampleId->clear(); // a warning
    m_body->Check->click();
    auto *says = m_body->findChild<QPushButton *>("CheckSays");
    QVERIFY(says);
    QCOMPARE(says->text(), QString("1 errors, 1 warnings — lines 2, 4"));
    m_body->resize(800, 300);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    m_body->MainScroll->verticalScrollBar()->setValue(
        m_body->MainScroll->verticalScrollBar()->maximum());
    says->click();
    const QRect shown = lines.at(1)->geometry().translated(
        -m_body->MainScroll->widget()->mapFrom(m_body->MainScroll->viewport(), QPoint(0, 0)));
    QVERIFY2(m_body->MainScroll->viewport()->rect().intersects(shown), "line 2 not in view");

    lines.at(1)->TargetElm->setText("Cu");
    lines.at(3)->SampleId->setText("S4");
    m_body->Check->click();
    QCOMPARE(says->text(), QString("No errors, no warnings"));
}

// A warning found across the schedule is shown once the line's own checks
// and those across the schedule are done: checking again does not take the
// mark off and put it back (each would give the button a new palette, and
// the style keeps a picture for every palette).
void TstBody::checkAgainKeepsTheMarks()
{
    makeBody(QString(), false);
    addFilledLines(2, [](int) { return QString("same.dat"); });
    ScheduleEdit *warned = m_body->schedule().at(1);
    m_body->Check->click();
    QVERIFY(warned->hasWarn);
    const qint64 marked = warned->Warns->palette().cacheKey();
    m_body->Check->click();
    QVERIFY(warned->hasWarn);
    QCOMPARE(warned->Warns->palette().cacheKey(), marked);
}

void TstBody::stepsToolTipBounded_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("last");
    QTest::newRow("ten") << 10 << 10 << "step 10";
    QTest::newRow("a hundred") << 100 << 10 << "and 90 more";
}

// A night of manual steps would not fit a screen: the tool tip lists ten.
void TstBody::stepsToolTipBounded()
{
    QFETCH(int, steps);
    QFETCH(int, listed);
    QFETCH(QString, last);
    RunInfo info;
    QStringList texts;
    for (int i = 1; i <= steps; i++)
        texts << QString("step %1").arg(i);
    info.setManualSteps(texts);
    QCOMPARE(info.manualSteps().size(), steps);
    QStringList tip;
    for (QLabel *label : info.findChildren<QLabel *>()) {
        if (!label->toolTip().isEmpty())
            tip = label->toolTip().split('\n');
    }
    QCOMPARE(tip.size(), 1 + listed + (steps > listed ? 1 : 0));
    QCOMPARE(tip.last(), last);
}

// Two lines inserted above the line a run stopped at: This(here) resumes
// that line, under its new number.
void TstBody::resumeFollowsTheStoppedLine()
{
    makeBody();
    QVERIFY(logIn());
    makeReadyWithoutChangers();
    ScheduleEdit *first = addLine("S1");
    fill(first);
    first->Exec->setChecked(false);
    ScheduleEdit *stoppedAt = addLine("S2");
    fill(stoppedAt);
    m_body->Go->click();
    QCOMPARE(m_body->CurrentNo->text(), QString("2"));
    m_body->Stop->click();

    apply("copy 1");
    apply("copy 1");
    apply("up 1");
    apply("up 1");
    QCOMPARE(m_body->schedule().indexOf(stoppedAt), 3);
    m_body->ResumeFromHere->setChecked(true);
    m_body->Resume->click();
    QCOMPARE(m_body->CurrentNo->text(), QString("4"));
    QCOMPARE(shown(stoppedAt), runningLine);
    m_body->Stop->click();
}

namespace {

// Answers the confirmation box that closing opens.
void answerNextBox(QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, [answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box)
            box->button(answer)->click();
    });
}

} // namespace

void TstBody::closingDuringRunAsksFirst()
{
    makeBody();
    QVERIFY(logIn());
    makeReady();
    fill(addLine("S1"));
    m_body->show();
    m_body->Go->click();
    QVERIFY(m_body->engine()->isRunning());
    m_fake.feed();
    QSignalSpy closed(m_body, &Body::closed);

    answerNextBox(QMessageBox::No);
    QVERIFY(!m_body->close());
    QVERIFY(m_body->engine()->isRunning());
    QCOMPARE(closed.count(), 0);

    answerNextBox(QMessageBox::Yes);
    QVERIFY(m_body->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_body->engine()->isRunning());
    // The measurement program hears the end of the run even when the
    // window goes at once.
    delete m_body;
    m_body = nullptr;
    WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
    const QStringList last = QString::fromUtf8(m_fake.takeUnread()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(last.mid(last.size() - 2),
             QStringList({"Pomrix>Kivrel.remote Stop", "Pomrix>Kivrel.remote SetOrvidian 0"}));
}

void TstBody::autosaveFollowsTheSchedule()
{
    QFile::remove(autosavePath());
    makeBody();
    QVERIFY(logIn());
    makeReady();
    fill(addLine("S1"));
    fill(addLine("S2"));
    WAIT_COMPARE(autosaved(), m_body->scheduleText());
    QVERIFY(autosaved().contains("S2"));

    emit m_body->schedule().first()->cut();
    WAIT_COMPARE(autosaved(), m_body->scheduleText());
    QVERIFY(!autosaved().contains("S1"));

    // The names made at a start are in it, and so is the line the run is at.
    m_body->Go->click();
    WAIT_VERIFY(autosaved().contains("-00001-Cu-K"));
    // While the run goes on, with the record of its line in progress.
    const QList<QByteArray> point = Harness::readFile(autosavePath() + ".run").split('\n');
    QCOMPARE(point.mid(0, 2), QList<QByteArray>({"0", "in progress"}));
    QVERIFY2(point.value(2).contains(",1,1,S2,")
                 && point.value(2).endsWith(",Cu,K,program gone,0.0,"),
             point.value(2).constData());
    m_body->Stop->click();
    QCOMPARE(Harness::readFile(autosavePath() + ".run"), QByteArray("0\n"));
}

// Changes that follow a write closely are written together a moment later;
// a session that ends first writes them as it goes.
void TstBody::autosaveKeepsTheLastChange()
{
    QFile::remove(autosavePath());
    makeBody();
    fill(addLine("S1"));
    WAIT_COMPARE(autosaved(), m_body->scheduleText());
    fill(addLine("S2"));
    const QByteArray shown = m_body->scheduleText();
    QVERIFY(!autosaved().contains("S2"));
    delete m_body;
    m_body = nullptr;
    QCOMPARE(autosaved(), shown);
}

// A field changed with nothing added or removed is saved too, for the next
// start after a crash to offer it.
void TstBody::autosaveFollowsEdits()
{
    QFile::remove(autosavePath());
    makeBody();
    fill(addLine("S1"));
    WAIT_COMPARE(autosaved(), m_body->scheduleText());
    m_body->schedule().first()->Comment->setText("edited");
    QVERIFY(m_body->scheduleText().contains("edited"));
    WAIT_COMPARE(autosaved(), m_body->scheduleText());
}

void TstBody::unwritableAutosaveSaidOnce()
{
    // A plain file where the directory would have to be.
    QFile blocker(m_home.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    makeBody("AUTOSAVE_FILE " + m_home.filePath("blocked/schedule.csv"), false);
    addLine("S1");
    QCoreApplication::processEvents();
    addLine("S2");
    QCoreApplication::processEvents();
    const QString said = "Can't write the autosave file [" + m_home.filePath("blocked/schedule.csv")
        + "]: Not a directory";
    WAIT_COMPARE(logLines().count(said), 1);
    QCOMPARE(m_body->schedule().size(), 2);
}

// A directory where the run point file would go.
void TstBody::unwritableRunPointSaidOnce()
{
    const QString autosave = m_home.filePath("runpoint/schedule.csv");
    const QString point = autosave + ".run";
    QVERIFY(QDir().mkpath(point));
    makeBody("AUTOSAVE_FILE " + autosave);
    QVERIFY(logIn());
    makeReady();
    QSignalSpy logged(m_body, qOverload<const QString &, const QColor &>(&Body::log));
    const auto said = [&logged, &point] {
        int n = 0;
        for (const QList<QVariant> &args : std::as_const(logged)) {
            if (args.at(0).toString().startsWith("Can't write the run point file [" + point
                                                 + "]: ")) {
                n++;
                if (args.at(1).value<QColor>() != QColor(Qt::red))
                    return -1;
            }
        }
        return n;
    };

    startRun({"S1", "S2", "S3"});
    Exec *exec = m_body->engine();
    exec->oneScheduleFinished();
    QCOMPARE(said(), 1);

    // Written again once it can be, and said again when it fails anew.
    QVERIFY(QDir(point).removeRecursively());
    exec->oneScheduleFinished();
    QVERIFY(Harness::readFile(point).startsWith("2\nin progress\n"));
    QVERIFY(QFile::remove(point));
    QVERIFY(QDir().mkpath(point));
    m_body->Stop->click();
    QCOMPARE(said(), 2);
}

void TstBody::restoreAtStart_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("answer"); // the operator's answer, when asked
    QTest::addColumn<bool>("restored");

    QTest::newRow("asked, yes") << QStringList() << int(QMessageBox::Yes) << true;
    QTest::newRow("asked, no") << QStringList() << int(QMessageBox::No) << false;
    QTest::newRow("restore given") << QStringList("-restore") << -1 << true;
    // The loaded schedule neither overwrites the saved one nor gets lost.
    QTest::newRow("schedule given, asked, yes")
        << QStringList({"-schedule", sourceDir + "/examples/demo.csv"}) << int(QMessageBox::Yes)
        << true;
    QTest::newRow("schedule and restore given")
        << QStringList({"-schedule", sourceDir + "/examples/demo.csv", "-restore"}) << -1 << true;
    // Unattended: nobody to ask, so only when told to.
    QTest::newRow("autostart") << QStringList("-autostart") << -1 << false;
    QTest::newRow("autostart, restore given")
        << QStringList({"-autostart", "-restore"}) << -1 << true;
    // A session that ended left its autosave as it had it: nothing to recover.
    QTest::newRow("closed normally") << QStringList() << -2 << false;
    QTest::newRow("closed normally, restore given") << QStringList("-restore") << -2 << false;
}

// The program ended in the middle of a run: the schedule it saved, with the
// names made at the start and the line the run was at, comes back.
void TstBody::restoreAtStart()
{
    QFETCH(QStringList, args);
    QFETCH(int, answer); // -2: the program was closed, not killed
    QFETCH(bool, restored);

    QFile::remove(autosavePath());
    makeBody();
    QVERIFY(logIn());
    makeReady();
    for (const char *id : {"S1", "S2", "S3"})
        fill(addLine(id));
    m_body->Go->click();
    WAIT_VERIFY(autosaved().contains("-00003-Cu-K"));
    const QByteArray saved = autosaved();
    // Gone without a word, as a killed program is, while at line 2: its
    // session mark stays.
    delete m_body;
    m_body = nullptr;
    QCOMPARE(autosaved(), saved);
    QVERIFY(!QFile::exists(autosavePath() + ".open"));
    if (answer != -2)
        QVERIFY(Harness::writeFile(autosavePath() + ".open", "open\n"));
    // Where the killed session's schedule came from.
    QVERIFY(Harness::writeFile(autosavePath() + ".source", "/data/night.csv\n"));
    QVERIFY(Harness::writeFile(autosavePath() + ".run", "1\n"));

    makeBody(QString(), false);
    config.parseArgs(args);
    if (answer >= 0)
        answerNextBox(QMessageBox::StandardButton(answer));
    else if (answer == -2) // a question would be answered yes, and restore
        answerNextBox(QMessageBox::Yes);
    AutoRun autoRun(m_body);
    QCOMPARE(m_body->schedule().size(), restored ? 3 : 0);
    if (args.contains("-schedule")) {
        QCOMPARE(m_body->cutLines().size(), 4);
        // What a later restore names: the file of the schedule shown.
        QCOMPARE(Harness::readFile(autosavePath() + ".source").trimmed(),
                 restored ? QByteArray("/data/night.csv")
                          : QFileInfo(args.at(1)).absoluteFilePath().toUtf8());
    }
    if (restored) {
        QCOMPARE(m_body->scheduleText(), saved);
        QCOMPARE(m_body->engine()->execP(), 1);
        QVERIFY(m_body->ResumeFromHere->isChecked());
        QCOMPARE(m_body->CurrentNo->text(), QString("2"));
        QCOMPARE(m_body->ScheduleFile->text(), QString("/data/night.csv"));
    }
    // Either way the autosave now holds what is shown.
    WAIT_COMPARE(autosaved(), m_body->scheduleText());
}

void TstBody::lineLeftOpenRecordedAtStart_data()
{
    QTest::addColumn<QByteArray>("point"); // "<record>" stands for the line's record
    QTest::addColumn<bool>("alreadyWritten"); // the history ends with that record
    QTest::addColumn<int>("records"); // in the history after two starts
    QTest::addColumn<QByteArray>("pointAfter");

    QTest::newRow("left in progress: written as program gone")
        << QByteArray("1\nin progress\n<record>\n") << false << 1 << QByteArray("1\n");
    // The program went between writing the record and its next run point.
    QTest::newRow("its record already written: not again")
        << QByteArray("1\nin progress\n<record>\n") << true << 1 << QByteArray("1\n");
    QTest::newRow("the line alone, as older programs wrote it")
        << QByteArray("1\n") << false << 0 << QByteArray("1\n");
    QTest::newRow("a record that does not read: nothing written")
        << QByteArray("1\nin progress\n2024-05-01T22:00:00,2024-05-\n") << false << 0
        << QByteArray("1\nin progress\n2024-05-01T22:00:00,2024-05-\n");
}

// A program killed during a run leaves the line it was on in its run point;
// the next start writes that line's record before anything else, once.
void TstBody::lineLeftOpenRecordedAtStart()
{
    QFETCH(QByteArray, point);
    QFETCH(bool, alreadyWritten);
    QFETCH(int, records);
    QFETCH(QByteArray, pointAfter);

    const QString history = QFileInfo(autosavePath()).absolutePath() + "/history.csv";
    QFile::remove(history);
    RunHistory::Record left;
    left.run = QDateTime(QDate(2024, 5, 1), QTime(22, 0));
    left.start = left.end = left.run.addSecs(100);
    left.line = 2;
    left.holder = "2";
    left.sampleId = "S002, pellet";
    left.dataFile = "zn-2.dat";
    left.element = "Zn";
    left.edge = "K";
    left.outcome = Exec::Failed;
    QVERIFY(QDir().mkpath(QFileInfo(autosavePath()).absolutePath()));
    QVERIFY(Harness::writeFile(
        autosavePath() + ".run",
        QByteArray(point).replace("<record>", RunHistory::recordText(left).toUtf8())));
    if (alreadyWritten)
        QVERIFY(RunHistory(QFileInfo(history).path()).append(left));

    for (int start = 0; start < 2; start++) {
        makeBody(QString(), false);
        delete m_body;
        m_body = nullptr;
    }
    const QList<RunHistory::Record> written = RunHistory::read(history);
    QCOMPARE(written.size(), records);
    if (records > 0) {
        const RunHistory::Record &r = written.first();
        QCOMPARE(r.run, left.run);
        QCOMPARE(r.start, left.start);
        QCOMPARE(r.line, 2);
        QCOMPARE(r.sampleId, QString("S002, pellet"));
        QCOMPARE(r.outcome, Exec::Failed);
    }
    QCOMPARE(Harness::readFile(autosavePath() + ".run"), pointAfter);
}

void TstBody::autostartTimeoutZero_data()
{
    QTest::addColumn<bool>("readyFirst");

    QTest::newRow("ready at the first check") << true;
    QTest::newRow("ready only later") << false;
}

// A timeout of 0 is one check: the run starts if everything is there at
// once, and never once the check has failed.
void TstBody::autostartTimeoutZero()
{
    QFETCH(bool, readyFirst);

    makeBody();
    if (readyFirst) {
        QVERIFY(logIn());
        makeReady();
    }
    fill(addLine("S1"));
    config.parseArgs(QStringList({"-autostart", "-autostart-timeout", "0"}));
    AutoRun autoRun(m_body);
    if (readyFirst) {
        WAIT_VERIFY(m_body->engine()->isRunning());
        m_body->Stop->click();
        return;
    }
    WAIT_VERIFY(logLines().contains(
        "Autostart: gave up after 0 s: not logged in to the message server; the measurement "
        "program Kivrel is not ready; the optics mode changer modeChanger is not ready; the gas "
        "mode changer gasChanger is not ready."));
    QVERIFY(logIn());
    makeReady();
    // The checks that readiness asks for are posted; let them run.
    QCoreApplication::processEvents();
    QVERIFY(!m_body->engine()->isRunning());
}

// Started by hand with a configuration file that could not be read: the
// operator is told in red and by a message box, and the window stays usable.
// The program returns the status that the unattended run decided, whatever
// its event loop ended with: here an autostart that gave up.
void TstBody::unattendedStatusReturned()
{
    makeBody();
    fill(addLine("S1"));
    config.parseArgs(QStringList({"-autostart", "-autostart-timeout", "0", "-exit-when-done"}));
    const auto noArgs = qScopeGuard([] { config.parseArgs(QStringList()); });
    AutoRun autoRun(m_body);
    WAIT_COMPARE(autoRun.exitStatus(0), 2);
    QCOMPARE(autoRun.exitStatus(1), 2);
}

void TstBody::unreadConfigurationSaid()
{
    QFile::remove(autosavePath()); // nothing to offer to restore
    makeBody(QString(), false);
    const QString said
        = AutoRun::configUnread("beamline.cfg", "it does not exist", /*autostart=*/false);
    AutoRun autoRun(m_body, said);
    QCOMPARE(logLines().count(said), 1);
    QCOMPARE(Harness::logColour(m_body, said), QColor(Qt::red));
    auto *box = m_body->findChild<QMessageBox *>("configUnreadBox");
    QVERIFY(box);
    WAIT_VERIFY(box->isVisible());
    QCOMPARE(box->text(), said);
    QVERIFY(!box->isModal() || box->windowModality() == Qt::WindowModal);
    box->accept();
}

QTEST_MAIN(TstBody)

#include "tst_body.moc"
