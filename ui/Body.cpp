#include "ui/Body.h"

#include "app/Config.h"
#include "app/RegularFile.h"
#include "app/Startup.h"
#include "app/TextUtils.h"
#include "exec/RunHistory.h"
#include "exec/RunPoint.h"
#include "net/AMsg.h"
#include "client/ConnectStat.h"
#include "net/MsgTable.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "lines/Csv.h"
#include "schedule/PhysicsChecks.h"
#include "schedule/SaveFile.h"
#include "lines/ScheduleEdit.h"
#include "ui/HistoryWindow.h"
#include "widgets/LayoutFrame.h"
#include "ui/LogArea.h"
#include "ui/MChangerCtrl.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "ui/TargetCtrl.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QLabel>
#include <QSaveFile>
#include <QSettings>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const char idleGoStyle[] = "background-color: rgb(211, 255, 241);";
const char busyGoStyle[] = "background-color: rgb(255, 255, 128);";
const char runningLineStyle[] = "background-color: rgb(211, 255, 241);";
const char endedWellStyle[] = "background-color: rgb(176, 192, 192);";
const char endedBadlyStyle[] = "background-color: rgb(255, 192, 192);";
const char holderFailedStyle[] = "background-color: rgb(255, 216, 160);";
const char stoppedStyle[] = "background-color: rgb(216, 216, 255);";

QString outcomeStyle(Exec::LineOutcome outcome)
{
    switch (outcome) {
    case Exec::Measured:
        return QString::fromLatin1(endedWellStyle);
    case Exec::HolderFailed:
        return QString::fromLatin1(holderFailedStyle);
    case Exec::Stopped:
        return QString::fromLatin1(stoppedStyle);
    case Exec::StartFailed:
    case Exec::Failed:
        break;
    }
    return QString::fromLatin1(endedBadlyStyle);
}

bool readsAsOne(const QString &key)
{
    return config.value(key, QStringLiteral("1")).trimmed().toInt() == 1;
}

// How many lines the cut buffer keeps; 0 keeps none, so that what is cut or
// cleared goes at once.
int cutBufferMaxFromConfig()
{
    const int byDefault = 300;
    bool ok = false;
    const int n = config.value(QStringLiteral("CUT_BUFFER_MAX_LINES"), QString::number(byDefault))
                      .trimmed()
                      .toInt(&ok);
    return ok && n >= 0 ? n : byDefault;
}

} // namespace

Body::Body(QWidget *parent)
    : QFrame(parent)
{
    createParts();
    setGoLook(tr("Start"), QString::fromLatin1(idleGoStyle));

    setupLogAndClient();
    createProxies();
    m_opticsPanel->ChangerName_->setText(oMChanger->title);
    m_gasPanel->ChangerName_->setText(gMChanger->title);
    if (readsAsOne(QStringLiteral("CONNECT_TO_VARLO")))
        varlo->connectToVarlo();

    varlo->show();
    // Shown or hidden once, as Show Log says last: a window shown and hidden
    // again before the event loop runs costs a native window for nothing.
    logArea->setVisible(ShowLog->isChecked());
    VarloFrame->setVisible(ShowVarloStat->isChecked());
    connect(ShowLog, &QCheckBox::toggled, logArea, &QWidget::setVisible);
    connect(ShowVarloStat, &QCheckBox::toggled, VarloFrame, &QWidget::setVisible);
    connect(this, qOverload<const QString &, const QColor &>(&Body::log), logArea, &LogArea::log);
    connect(this, qOverload<const QString &>(&Body::log), this,
            [this](const QString &msg) { logArea->log(msg, Qt::black); });
    cutWindow->setWindowTitle(tr("Orvidian / Cut Buffer"));

    exec->setup(varlo, target, oMChanger, gMChanger);
    connectRunControls();
    connectDisplayOptions();
    setupFileDialog();
    connectPrompts();

    // Changes come in bursts (a load is many lines): one write per burst.
    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setSingleShot(true);
    m_autosaveTimer->setInterval(0);
    connect(m_autosaveTimer, &QTimer::timeout, this, &Body::writeAutosave);
    setupPlanning();
    // Last: what the engine says reaches everything else before lines go.
    setupCutBuffer();
}

void Body::setupPlanning()
{
    m_planner.setOverheads(RunPlanner::Overheads::fromConfig());
    m_runInfo = new RunInfo(this);
    gridLayout->addWidget(m_runInfo, 0, 0);
    connect(m_runInfo->historyButton(), &QPushButton::clicked, this, &Body::showHistory);
    m_history = new RunHistory(QFileInfo(autosavePath()).absolutePath(), this);
    connect(exec, &Exec::lineEnded, m_history, &RunHistory::noticedLineEnded);
    connect(exec, &Exec::finished, m_history, &RunHistory::noticedExecFinished);
    connect(m_history, &RunHistory::writeFailed, this,
            [this](const QString &message, const QString &error) {
                m_writeFailures.failed(QStringLiteral("history"), error);
                emit log(message, Qt::red);
            });
    recordLineLeftOpen();
    connect(prompter, &Prompter::stat, this, &Body::noticedPrompterStat);
    connect(exec, &Exec::measurementStarted, this, [this] {
        if (m_lineBegun.isValid())
            m_measBegun = m_clock();
    });
    // Estimates follow edits of the lines too; reading them costs little.
    m_planTimer = new QTimer(this);
    m_planTimer->setInterval(1000);
    connect(m_planTimer, &QTimer::timeout, this, &Body::updatePlan);
    m_planTimer->start();
    updatePlan();
}

Body::~Body()
{
    // Top-level parts without a parent; the proxies speak through the client,
    // which goes with this window's children.
    delete gMChanger;
    delete oMChanger;
    delete target;
    delete exec;
    exec = nullptr;
    delete m_historyWindow;
    delete fileDialog;
    delete cutWindow;
    delete prompter;
    delete logArea;
}

void Body::createParts()
{
    cutWindow = new LayoutFrame;
    csv = new Csv(this);
    exec = new Exec(this);
    prompter = new Prompter;
    setupUi(this);
    // The panels show what the engine waits on.
    m_targetPanel = new TargetCtrl(exec->flags(), this);
    m_opticsPanel = new MChangerCtrl(exec->flags()->optics(), this);
    m_gasPanel = new MChangerCtrl(exec->flags()->gas(), this);
    InfoLayout->addWidget(m_targetPanel, 0, 0);
    InfoLayout->addWidget(m_opticsPanel, 1, 0);
    InfoLayout->addWidget(m_gasPanel, 2, 0);
    MainLayout->setAlignment(Qt::AlignTop);
}

void Body::setupLogAndClient()
{
    logArea = new LogArea(nullptr, 2000);
    varlo = VarloCtrl;
    for (QLabel *heading : varlo->headingLabels())
        heading->hide();
    varlo->setLogSendingMsg(true);
    connect(ShowVarloLog, &QCheckBox::toggled, logArea, &QWidget::setVisible);

    // Before the proxies exist, so that this window hears these signals first.
    connect(varlo, &Varlo::log, logArea, &LogArea::log);
    connect(varlo, &Varlo::anyAsk, this, &Body::anyAsk);
    connect(varlo, &Varlo::anyAns, this, &Body::anyAns);
    connect(varlo, &Varlo::anyEvent, this, &Body::anyEvent);
    connect(varlo, &Varlo::varloIsReady, this, &Body::varloIsReady);

    varlo->hostLE->setText(config.value(QStringLiteral("VARLO_IP"), QStringLiteral("localhost")));
    varlo->portLE->setText(config.value(QStringLiteral("VARLO_PORT"), QStringLiteral("6057")));
    varlo->nameOnVarloLE->setText(
        config.value(QStringLiteral("NAME_ON_VARLO"), QStringLiteral("Pomrix")));
    varlo->keyFileLE->setText(
        config.value(QStringLiteral("KEY_ON_VARLO"), QStringLiteral("Pomrix.key")));
}

void Body::createProxies()
{
    target = new SUTarget(
        varlo, config.value(QStringLiteral("TARGET_NAME_ON_VARLO"), QStringLiteral("Kivrel")),
        QStringLiteral("remote"), QStringLiteral("SU000"), QStringLiteral("Target"));
    oMChanger = new SUMChanger(
        varlo,
        config.value(QStringLiteral("OPTICS_MODE_CHANGER_ON_VARLO"), QStringLiteral("modeChanger")),
        QString(), QStringLiteral("SU001"), QStringLiteral("ModeChanger"));
    oMChanger->manageAll = readsAsOne(QStringLiteral("OPTICS_MODE_CHANGER_MANAGE_ALL"));
    gMChanger = new SUMChanger(
        varlo,
        config.value(QStringLiteral("GAS_MODE_CHANGER_ON_VARLO"), QStringLiteral("gasChanger")),
        QString(), QStringLiteral("SU001"), QStringLiteral("gasChanger"));
    gMChanger->manageAll = readsAsOne(QStringLiteral("GAS_MODE_CHANGER_MANAGE_ALL"));
}

void Body::connectRunControls()
{
    connect(Go, &QPushButton::clicked, this, &Body::startMeas);
    connect(Stop, &QPushButton::clicked, this, &Body::stopMeas);
    connect(Resume, &QPushButton::clicked, this, &Body::resumeMeas);
    connect(this, &Body::startExec, exec, &Exec::start);
    connect(this, &Body::stopExec, exec, &Exec::stop);
    connect(exec, &Exec::finished, this, &Body::noticedExecFinished);
    connect(exec, &Exec::executing, this, &Body::noticedExecuting);
    connect(exec, &Exec::log, logArea, &LogArea::log);
    connect(exec, &Exec::currentStage, this, &Body::noticedCurrentExecStage);
    connect(exec, &Exec::lineEnded, this, &Body::noticedLineEnded);

    OnErrExecNext_->setChecked(readsAsOne(QStringLiteral("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR")));
    exec->setOnErrExecNext(OnErrExecNext_->isChecked());
    connect(OnErrExecNext_, &QCheckBox::toggled, exec, &Exec::setOnErrExecNext);
}

void Body::connectDisplayOptions()
{
    m_targetPanel->setVisible(ShowTargetStat->isChecked());
    connect(ShowTargetStat, &QCheckBox::toggled, m_targetPanel, &QWidget::setVisible);
    connect(ShowCutBuffer, &QCheckBox::toggled, cutWindow, &QWidget::setVisible);

    connect(ComeBack, &QPushButton::clicked, this, &Body::comeBackAtBottom);
    connect(NewAtTop, &QPushButton::clicked, this, &Body::newAtTop);
    connect(NewAtBottom, &QPushButton::clicked, this, &Body::newAtBottom);
    connect(Clear, &QPushButton::clicked, this, &Body::clear);
    connect(Check, &QPushButton::clicked, this, &Body::checkSchedule);
}

void Body::setupFileDialog()
{
    const QString location = scheduleFileDir();
    QDir dir(location);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    m_scheduleDir = dir.absolutePath();

    connect(SaveSchedule, &QPushButton::clicked, this, &Body::saveSchedule);
    connect(LoadSchedule, &QPushButton::clicked, this, &Body::loadSchedule);
}

// A file dialog is the costliest part of the window: made when first asked for.
QFileDialog *Body::scheduleDialog()
{
    if (fileDialog)
        return fileDialog;
    fileDialog = new QFileDialog;
    fileDialog->setWindowTitle(tr("Select Meas. Schedule"));
    fileDialog->setNameFilters({QStringLiteral("csv (*.csv)"), QStringLiteral("any (* *.*)")});
    fileDialog->setDirectory(m_scheduleDir);
    connect(fileDialog, &QFileDialog::fileSelected, this, &Body::scheduleFileSelected);
    return fileDialog;
}

void Body::connectPrompts()
{
    connect(prompter, &Prompter::ok, exec, &Exec::noticedPromptOk);
    connect(prompter, &Prompter::stat, exec, &Exec::noticedPrompterStat);
    connect(exec, &Exec::newPrompt, prompter, &Prompter::addPrompt);
    connect(exec, &Exec::promptsWithdrawn, prompter, &Prompter::withdrawAll);
    prompter->askStat();
}

void Body::closeEvent(QCloseEvent *event)
{
    if (exec->isRunning()) {
        const auto answer = QMessageBox::question(
            this, tr("Orvidian"), tr("A schedule is running. Stop it and close Orvidian?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            event->ignore();
            return;
        }
        stopMeas();
        // The stop commands must leave before the connection goes.
        varlo->flush();
    }
    emit closed();
    event->accept();
}

// ---- schedule list ---------------------------------------------------------

ScheduleEdit *Body::newLine()
{
    auto *line = new ScheduleEdit;
    connectLine(line);
    return line;
}

void Body::connectLine(ScheduleEdit *line)
{
    // The lambdas know their line: one connection per signal, nothing more
    // per line.
    connect(line, &ScheduleEdit::insertUp, this, [this, line] { insertUp(line); });
    connect(line, &ScheduleEdit::insertDown, this, [this, line] { insertDown(line); });
    connect(line, &ScheduleEdit::copy, this, [this, line] { copy(line); });
    connect(line, &ScheduleEdit::cut, this, [this, line] { cut(line); });
    connect(line, &ScheduleEdit::log, this, qOverload<const QString &, const QColor &>(&Body::log));
}

void Body::newAtTop()
{
    ss.prepend(newLine());
    showSs();
}

void Body::newAtBottom()
{
    ss.append(newLine());
    showSs();
}

void Body::insertFromCutBuffer(int at)
{
    ss.insert(at, cutBuffer.takeLast());
}

void Body::insertUp(ScheduleEdit *line)
{
    if (cutBuffer.isEmpty())
        return;
    const int i = ss.indexOf(line);
    if (i >= 0)
        insertFromCutBuffer(i);
    showSs();
}

void Body::insertDown(ScheduleEdit *line)
{
    if (cutBuffer.isEmpty())
        return;
    const int i = ss.indexOf(line);
    if (i >= 0)
        insertFromCutBuffer(i + 1);
    showSs();
}

void Body::copy(ScheduleEdit *line)
{
    if (ss.contains(line)) {
        ScheduleEdit *copied = newLine();
        copied->setValues(line->values());
        cutBuffer.append(copied);
        boundCutBuffer();
    }
    showSs();
}

void Body::cut(ScheduleEdit *line)
{
    const int i = ss.indexOf(line);
    if (i >= 0) {
        cutBuffer.append(ss.takeAt(i));
        boundCutBuffer();
    }
    showSs();
}

void Body::comeBackAtBottom()
{
    if (!cutBuffer.isEmpty())
        ss.append(cutBuffer.takeLast());
    showSs();
}

void Body::clear()
{
    while (!ss.isEmpty())
        cutBuffer.append(ss.takeLast());
    boundCutBuffer();
    showSs();
}

void Body::setupCutBuffer()
{
    m_cutBufferMax = cutBufferMaxFromConfig();
    // Lines the engine held were kept; once it has let them go, the bound
    // holds for them too. A deleted line leaves its layout by itself.
    connect(exec, &Exec::executing, this, &Body::boundCutBuffer);
    connect(exec, &Exec::finished, this, &Body::boundCutBuffer);
}

// The line the engine is on (or stopped at): the engine follows the
// schedule as shown, and only that line may be in use out of it.
bool Body::engineHolds(const ScheduleEdit *line) const
{
    return line == exec->currentLine();
}

void Body::boundCutBuffer()
{
    const qsizetype excess = cutBuffer.size() - m_cutBufferMax;
    if (excess <= 0)
        return;
    // Of the oldest, those the engine holds stay until it lets them go.
    QList<ScheduleEdit *> kept;
    for (qsizetype i = 0; i < excess; i++) {
        ScheduleEdit *line = cutBuffer.at(i);
        if (engineHolds(line))
            kept << line;
        else
            deleteLine(line, i == cutBuffer.size() - 1);
    }
    cutBuffer = kept + cutBuffer.mid(excess);
}

void Body::deleteLine(ScheduleEdit *line, bool later)
{
    // A new line may get the same address: it must not show this one's end.
    m_outcomes.remove(line);
    if (later) {
        line->hide();
        line->deleteLater();
    } else {
        delete line;
    }
}

namespace {

// Empties a layout without touching the widgets it placed.
void takeAllItems(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

} // namespace

void Body::showSs()
{
    // Placing a line into a layout moves it into that layout's window.
    takeAllItems(cutWindow->Layout);
    takeAllItems(MainLayout);
    const int count = cutBuffer.size();
    for (int i = 0; i < count; i++)
        cutWindow->Layout->addWidget(cutBuffer.at(count - 1 - i), i, 0);
    for (int i = 0; i < ss.size(); i++) {
        MainLayout->addWidget(ss.at(i), i, 0);
        ss.at(i)->setNo(i + 1);
    }
    scheduleChanged();
}

// The checks a line cannot make on its own: against the other lines and
// the physics of its element. Warnings only, they never block a start.
void Body::addScheduleWarnings()
{
    QHash<int, QStringList> found;
    for (const PhysicsChecks::Warning &w : PhysicsChecks::check(ss))
        found[w.line] << w.text;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it.key() >= 0 && it.key() < ss.size())
            ss.at(it.key())->addWarnings(it.value(), it.key());
    }
}

void Body::checkSchedule()
{
    QStringList failing;
    for (int i = 0; i < ss.size(); i++) {
        ss.at(i)->checkValues(i);
        if (ss.at(i)->hasErr)
            failing << QString::number(i + 1);
    }
    addScheduleWarnings();
    if (failing.isEmpty())
        emit log(QStringLiteral("Schedule checked: every line can be measured."), Qt::black);
    else
        emit log(QStringLiteral("Schedule checked: lines with errors: %1")
                     .arg(failing.join(QStringLiteral(", "))),
                 Qt::red);
}

// ---- schedule files --------------------------------------------------------

void Body::saveSchedule()
{
    m_saveMode = true;
    scheduleDialog()->setAcceptMode(QFileDialog::AcceptSave);
    fileDialog->setFileMode(QFileDialog::AnyFile);
    fileDialog->show();
}

void Body::loadSchedule()
{
    m_saveMode = false;
    scheduleDialog()->setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog->setFileMode(QFileDialog::ExistingFile);
    fileDialog->show();
}

void Body::scheduleFileSelected(const QString &fname)
{
    if (!m_saveMode) {
        loadScheduleFile(fname);
        return;
    }
    const QString written = withSuffix(fname, QStringLiteral("csv"), false, true);
    if (csv->writeCsv(fname, ss))
        ScheduleFile->setText(written);
    else
        emit log(QStringLiteral("Can't write schedule file [%1]").arg(written), Qt::red);
}

bool Body::loadScheduleFile(const QString &fname, QString *why)
{
    m_saveMode = false;
    emit log(QStringLiteral("Load Schedule File %1").arg(fname));
    if (ClearOnLoad->isChecked())
        clear();
    QList<ScheduleEdit *> read;
    QString refused;
    if (!csv->readCsv(fname, read, &refused)) {
        emit log(tr("Can't read schedule file [%1]: %2").arg(fname, refused), Qt::red);
        if (why)
            *why = refused;
        return false;
    }
    for (ScheduleEdit *line : std::as_const(read)) {
        connectLine(line);
        ss.append(line);
    }
    showSs();
    for (ScheduleEdit *line : std::as_const(ss))
        line->checkValues(-1);
    ScheduleFile->setText(QFileInfo(fname).absoluteFilePath());
    return true;
}

// ---- answers to the message server -----------------------------------------

void Body::varloIsReady()
{
    varlo->sendCmd(QString(), QStringLiteral("System"), msgWord(IdListNodes));
}

void Body::anyAsk(const AMsg &msg)
{
    varlo->sendAns(msg, QStringLiteral("Er: Unknown Command"));
    logArea->log(QStringLiteral("**** Er: %1").arg(msg.msg), Qt::black);
}

void Body::anyAns(const AMsg &)
{
}

void Body::anyEvent(const AMsg &)
{
}

void Body::evConnected(const AMsg &)
{
}

void Body::evDisconnected(const AMsg &)
{
}

void Body::ansListNodes(const AMsg &)
{
}

// ---- start, resume, stop ---------------------------------------------------

void Body::setGoLook(const QString &caption, const QString &style)
{
    Go->setText(caption);
    if (style != m_goStyle) {
        Go->setStyleSheet(style);
        m_goStyle = style;
    }
}

void Body::startMeas()
{
    emit log(QStringLiteral("Checking Conditionf on Start Measurement"));
    if (!checkStartConditions())
        return;
    m_outcomes.clear();
    prepareStart();
    beginRunPlan();
    setGoLook(tr("Running"), QString::fromLatin1(busyGoStyle));
    emit startExec(Exec::FromInit, ss);
}

void Body::resumeMeas()
{
    emit log(QStringLiteral("Checking Conditionf on Resume Measurement"));
    if (!checkStartConditions())
        return;
    prepareStart();
    const Exec::ResumeMode mode = resumeMode();
    beginRunPlan();
    setGoLook(tr("Start"), QString::fromLatin1(busyGoStyle));
    emit startExec(mode, ss);
}

void Body::stopMeas()
{
    emit log(QStringLiteral("Stopping Resume Measurement"));
    emit stopExec(true);
}

Exec::ResumeMode Body::resumeMode() const
{
    if (ResumeFromInit->isChecked())
        return Exec::FromInit;
    if (ResumeFromNext->isChecked())
        return Exec::FromNext;
    return Exec::FromHere;
}

void Body::reportStartError(const QString &msg)
{
    // The report path also stops a run or skips its line: while a run goes
    // on, a refused start must leave that run alone.
    if (!exec->isRunning())
        exec->setErrStartingXAFSMeas(true, msg);
}

bool Body::checkStartConditions()
{
    const QColor noColour;
    bool ok = true;
    if (exec->isRunning()) {
        emit log(QStringLiteral("Executing Another Schedule"), noColour);
        ok = false;
    }
    if (varlo->connectStat()->state() != ConnectStat::Connected) {
        reportStartError(tr("Not connected to Varlo."));
        emit log(QStringLiteral("Not Connected to Varlo"), noColour);
        ok = false;
    }
    if (!exec->flags()->targetReady()) {
        reportStartError(tr("Kivrel is not connected."));
        emit log(QStringLiteral("Kivrel is not Connected"), noColour);
        ok = false;
    }
    if (!exec->flags()->optics()->isReady()) {
        emit log(QStringLiteral("optics mode changer is not connected."), noColour);
        if (oMChanger->manageAll)
            ok = false;
    }
    if (!exec->flags()->gas()->isReady()) {
        emit log(QStringLiteral("gas mode changer is not connected."), noColour);
        if (gMChanger->manageAll)
            ok = false;
    }
    for (int i = 0; i < ss.size(); i++) {
        ss.at(i)->checkValues(i);
        if (ss.at(i)->hasErr) {
            reportStartError(tr("Some invalid values are in the Schedule."));
            ok = false;
        }
    }
    addScheduleWarnings();
    return ok;
}

void Body::prepareStart()
{
    m_begunLines.clear();
    for (ScheduleEdit *line : std::as_const(ss))
        line->setLineStyle(QString());
    exec->setErrStartingXAFSMeas(false, QString());
    for (int j = 0; j < ss.size(); j++) {
        ScheduleEdit *line = ss.at(j);
        if (!line->DataFile->text().simplified().isEmpty())
            continue;
        const QDateTime now = m_clock();
        line->DataFile->setText(QStringLiteral("%1-%2-%3-%4-%5")
                                    .arg(now.toString(QStringLiteral("yyMMdd")),
                                         now.toString(QStringLiteral("hhmmss")),
                                         padLeft(QString::number(j + 1), 5, QLatin1Char('0')),
                                         line->TargetElm->text(), line->TargetCore->text()));
    }
    exec->flags()->setInXafsMeas(false);
    scheduleChanged();
}

void Body::noticedExecuting(int idx)
{
    CurrentNo->setText(idx < 0 ? QStringLiteral("-") : QString::number(idx + 1));
    // The engine follows the schedule as shown: its index is the list's.
    ScheduleEdit *running = ss.value(idx);
    m_runningLine = running;
    m_begunLines.insert(idx, running);
    if (running)
        lineBegun(idx);
    for (ScheduleEdit *line : std::as_const(ss))
        line->setLineStyle(line == running ? QString::fromLatin1(runningLineStyle)
                                           : restingStyle(line));
    if (running && ss.contains(running)) {
        // A line is wider than the view: only scroll up or down to it.
        QScrollBar *across = MainScroll->horizontalScrollBar();
        const int x = across->value();
        MainScroll->ensureWidgetVisible(running, 50, 50);
        across->setValue(x);
    }
    saveRunPoint();
    updatePlan();
}

QString Body::restingStyle(ScheduleEdit *line) const
{
    const auto it = m_outcomes.constFind(line);
    return it == m_outcomes.constEnd() ? QString() : outcomeStyle(it.value());
}

void Body::noticedLineEnded(int idx, Exec::LineOutcome outcome)
{
    // The engine names a line by where it began, wherever it has moved since.
    ScheduleEdit *line = m_begunLines.value(idx);
    if (!line)
        return;
    m_outcomes.insert(line, outcome);
    line->setLineStyle(outcomeStyle(outcome));
    learnFrom(idx, outcome);
    scheduleChanged();
}
void Body::noticedCurrentExecStage(const QString &stage)
{
    StageName->setText(stage);
}

void Body::noticedExecFinished(bool ok)
{
    const int n = CurrentNo->text().toInt();
    setGoLook(tr("Start"), QString::fromLatin1(idleGoStyle));
    ScheduleEdit *last = n > 0 ? m_runningLine.data() : nullptr;
    if (last) {
        const QString style = m_outcomes.contains(last)
            ? outcomeStyle(m_outcomes.value(last))
            : QString::fromLatin1(ok ? endedWellStyle : endedBadlyStyle);
        last->setLineStyle(style);
    }
    emit log(QStringLiteral("Measurement Finished at %1").arg(n - 1));
    CurrentNo->setText(QStringLiteral("-"));
    saveRunPoint();
    scheduleChanged();
}

// ---- autosave -------------------------------------------------------------

QString Body::autosavePath() const
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return config.value(QStringLiteral("AUTOSAVE_FILE"), dir + QStringLiteral("/autosave.csv"));
}

void Body::setAutosave(bool on)
{
    m_autosaveOn = on;
    if (on)
        writeAutosave();
}

void Body::scheduleChanged()
{
    exec->followLines(ss);
    if (exec->isRunning() && CurrentNo->text() != QLatin1String("-")) {
        const int at = int(ss.indexOf(exec->currentLine()));
        if (at >= 0)
            CurrentNo->setText(QString::number(at + 1));
    }
    if (m_autosaveOn)
        m_autosaveTimer->start();
    if (m_planTimer)
        updatePlan();
}

// ---- run planning ----------------------------------------------------------

QList<ScheduleEdit *> Body::runList() const
{
    // A line taken out while it runs still runs, where it stood.
    QList<ScheduleEdit *> lines = ss;
    ScheduleEdit *current = exec->currentLine();
    if (current && !lines.contains(current))
        lines.insert(qBound(0, exec->execP(), int(lines.size())), current);
    return lines;
}
void Body::updatePlan()
{
    m_planner.setChangers(
        {oMChanger->ready, oMChanger->manageAll, gMChanger->ready, gMChanger->manageAll});
    const QDateTime now = m_clock();
    const QList<RunPlanner::LinePlan> plan = m_planner.plan(ss, 0);
    QHash<int, double> seconds;
    for (const RunPlanner::LinePlan &p : plan)
        seconds.insert(p.index, p.seconds);
    for (int i = 0; i < ss.size(); i++)
        ss.at(i)->setExpectedText(seconds.contains(i) ? RunPlanner::durationText(seconds.value(i))
                                                      : QStringLiteral("-"));
    if (!exec->isRunning() || !exec->currentLine()) {
        m_runInfo->setTotal(tr("Expected: %1 for %2 lines")
                                .arg(RunPlanner::durationText(RunPlanner::totalSeconds(plan)))
                                .arg(plan.size()));
        m_runInfo->setLine(QString());
        m_runInfo->setFraction(-1);
        m_runInfo->setFinish(QString());
        RunPlanner::Progress idle;
        idle.lineCount = int(plan.size());
        m_runInfo->setFigures(idle);
        showManualSteps(RunPlanner::manualSteps(plan, now), now);
        return;
    }
    const QList<ScheduleEdit *> lines = runList();
    const int idx = int(lines.indexOf(exec->currentLine()));
    // The lines begun before count as they were planned; those ahead as the
    // schedule now stands.
    const QList<RunPlanner::LinePlan> runPlan = m_planner.plan(lines, idx, exec->settingBefore());
    const double elapsed = m_lineBegun.isValid() ? m_lineBegun.msecsTo(now) / 1000.0 : 0;
    RunPlanner::Progress g = RunPlanner::progress(runPlan, idx, elapsed, now);
    g.lineNo += m_linesBefore;
    g.lineCount += m_linesBefore;
    m_runInfo->setTotal(
        tr("Expected: %1 for %2 lines")
            .arg(RunPlanner::durationText(m_secondsBefore + RunPlanner::totalSeconds(runPlan)))
            .arg(g.lineCount));
    m_runInfo->setLine(tr("line %1 of %2").arg(g.lineNo).arg(g.lineCount));
    m_runInfo->setFraction(g.fraction);
    m_runInfo->setFigures(g);
    m_runInfo->setFinish(tr("finish at about %1").arg(g.finish.toString(QStringLiteral("hh:mm"))));
    const ChangeRules::Setting running = ChangeRules::settingOf(lines.at(idx));
    showManualSteps(
        RunPlanner::manualSteps(m_planner.plan(lines, idx + 1, &running), g.nextLineStart), now);
}

void Body::showManualSteps(const QList<RunPlanner::ManualStep> &steps, const QDateTime &now)
{
    m_runInfo->setNextStep(RunPlanner::nextStepText(steps, now));
    QStringList texts;
    for (const RunPlanner::ManualStep &step : steps)
        texts << RunPlanner::stepText(step, now);
    m_runInfo->setManualSteps(texts);
}

void Body::beginRunPlan()
{
    m_linesBegun = 0;
    m_linesBefore = 0;
    m_secondsBefore = 0;
    m_planner.learning().beginRun();
    m_lineBegun = QDateTime();
}
void Body::lineBegun(int idx)
{
    const QDateTime now = m_clock();
    if (m_linesBegun++ > 0)
        m_secondsBefore += m_linePlan.seconds;
    m_linesBefore = m_linesBegun - 1;
    m_lineBegun = now;
    m_measBegun = QDateTime();
    m_operatorSeconds = 0;
    m_promptSince = prompter->prompts().isEmpty() ? QDateTime() : now;
    const QList<RunPlanner::LinePlan> plan = m_planner.plan(ss, idx, exec->settingBefore());
    m_linePlan = plan.isEmpty() ? RunPlanner::LinePlan() : plan.first();
    if (ScheduleEdit *line = ss.value(idx))
        m_history->lineBegun(line, idx);
}
// A measured line teaches the planner how long such lines take here.
void Body::learnFrom(int idx, Exec::LineOutcome outcome)
{
    if (outcome != Exec::Measured || m_linePlan.index != idx || !m_measBegun.isValid())
        return;
    const QDateTime now = m_clock();
    noticedPrompterStat(prompter->prompts().size());
    m_planner.lineMeasured(m_linePlan, m_lineBegun.msecsTo(m_measBegun) / 1000.0,
                           m_measBegun.msecsTo(now) / 1000.0, m_operatorSeconds);
}

void Body::noticedPrompterStat(int count)
{
    const QDateTime now = m_clock();
    if (m_promptSince.isValid()) {
        m_operatorSeconds += m_promptSince.msecsTo(now) / 1000.0;
        m_promptSince = QDateTime();
    }
    if (count > 0)
        m_promptSince = now;
}

void Body::showHistory()
{
    if (!m_historyWindow) {
        m_historyWindow = new HistoryWindow(m_history->path());
        connect(m_history, &RunHistory::recordWritten, m_historyWindow, &HistoryWindow::addRecord);
    }
    m_historyWindow->show();
    m_historyWindow->raise();
}

void Body::writeAutosave()
{
    const QString path = autosavePath();
    // Saved whole, the schedule would take the place of a FIFO or a device.
    QString refused;
    const bool writable
        = RegularFile::canWrite(withSuffix(path, QStringLiteral("csv"), false, true), &refused);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error = refused;
    const bool ok = writable && csv->writeCsv(path, ss, &error);
    // Said once when it starts failing, not at every change.
    if (ok)
        m_writeFailures.written(QStringLiteral("autosave"));
    else if (m_writeFailures.failed(QStringLiteral("autosave"), error))
        emit log(tr("Can't write the autosave file [%1]: %2").arg(path, error), Qt::red);
}

QByteArray Body::readAutosave()
{
    const QString path = autosavePath();
    QByteArray saved;
    QString why;
    if (!RegularFile::read(path, RegularFile::schedule, &saved, &why) && QFileInfo::exists(path))
        emit log(tr("Can't read the autosave file [%1]: %2").arg(path, why), Qt::red);
    return saved;
}

// The engine's line, where a resume "from here" would begin, and while the
// run goes on the record of the line in progress.
void Body::saveRunPoint()
{
    if (!m_autosaveOn)
        return;
    RunPoint point;
    point.index = exec->execP();
    point.inProgress = exec->isRunning() && m_history->openLine(&point.line);
    writeRunPoint(point);
}

// Written whole, and only over a regular file: a FIFO would hold it.
void Body::writeRunPoint(const RunPoint &point)
{
    const QString path = autosavePath() + QStringLiteral(".run");
    QSaveFile file(path);
    QString error;
    bool ok = RegularFile::canWrite(path, &error);
    if (ok && !file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ok = false;
        error = file.errorString();
    }
    if (ok) {
        file.write(point.text());
        ok = commitWhole(file, &error);
    }
    // Said once when it starts failing, not at every line.
    if (ok)
        m_writeFailures.written(QStringLiteral("run point"));
    else if (m_writeFailures.failed(QStringLiteral("run point"), error))
        emit log(tr("Can't write the run point file [%1]: %2").arg(path, error), Qt::red);
}

// A run point that still holds a line in progress was left by a program
// that went without ending its run: that line's record is written before
// anything else, and the point keeps only where the run was.
void Body::recordLineLeftOpen()
{
    RunPoint point = RunPoint::read(autosavePath() + QStringLiteral(".run"));
    if (!point.inProgress || !m_history->appendLeftOpen(point.line))
        return;
    point.inProgress = false;
    writeRunPoint(point);
}

QByteArray Body::scheduleText() const
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("schedule.csv"));
    if (!dir.isValid() || !csv->writeCsv(path, ss))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Body::hasResumePoint() const
{
    return m_restoredPoint >= 0;
}

void Body::restoreAutosave()
{
    const QString path = autosavePath();
    ClearOnLoad->setChecked(true);
    loadScheduleFile(path);
    const int p = RunPoint::read(path + QStringLiteral(".run")).index;
    m_restoredPoint = p >= 0 && p < ss.size() ? p : -1;
    if (m_restoredPoint >= 0) {
        exec->setResumePoint(m_restoredPoint);
        ResumeFromHere->setChecked(true);
    }
    emit log(
        QStringLiteral("Restored the autosaved schedule %1%2")
            .arg(path,
                 m_restoredPoint >= 0
                     ? QStringLiteral("; This(here) resumes at line %1").arg(m_restoredPoint + 1)
                     : QString()),
        Qt::red);
}
