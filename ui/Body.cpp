#include "ui/Body.h"

#include "app/Config.h"
#include "app/FreedMemory.h"
#include "app/Version.h"
#include "app/Startup.h"
#include "app/TextUtils.h"
#include "exec/RunHistory.h"
#include "net/AMsg.h"
#include "ui/Autosave.h"
#include "client/ConnectStat.h"
#include "net/MsgTable.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "lines/Csv.h"
#include "schedule/DataFileName.h"
#include "schedule/PhysicsChecks.h"
#include "lines/ScheduleEdit.h"
#include "widgets/LayoutFrame.h"
#include "ui/LineColours.h"
#include "ui/LogArea.h"
#include "ui/MChangerCtrl.h"
#include "ui/PlanPresenter.h"
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "ui/RunTimeline.h"
#include "ui/ScheduleList.h"
#include "ui/ScheduleLoader.h"
#include "schedule/ScheduleCsv.h"
#include "ui/ScheduleOverview.h"
#include "ui/Shortcuts.h"
#include "ui/WindowPlacement.h"
#include "ui/TargetCtrl.h"
#include "ui/WaitBanner.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QProgressBar>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Start's colours, those of the sheets "background-color: rgb(211, 255, 241);"
// (idle) and "background-color: rgb(255, 255, 128);" (started or resumed).
const QColor idleGo(211, 255, 241);
const QColor busyGo(255, 255, 128);
bool readsAsOne(const QString &key)
{
    return config.value(key, QStringLiteral("1")).trimmed().toInt() == 1;
}

} // namespace

Body::Body(QWidget *parent)
    : QFrame(parent)
    , m_list(std::make_unique<ScheduleList>())
    , ss(m_list->lines())
{
    createParts();
    setGoLook(tr("Start"), idleGo);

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
    connect(ShowLog, &QCheckBox::toggled, logArea.get(), &QWidget::setVisible);
    connect(ShowVarloStat, &QCheckBox::toggled, VarloFrame, &QWidget::setVisible);
    connect(this, qOverload<const QString &, const QColor &>(&Body::log), logArea.get(),
            &LogArea::log);
    connect(this, qOverload<const QString &>(&Body::log), this,
            [this](const QString &msg) { logArea->log(msg, Qt::black); });

    exec->setup(varlo, target.get(), oMChanger.get(), gMChanger.get());
    connectRunControls();
    connectDisplayOptions();
    setupFileDialog();
    connectPrompts();
    setupPlanning();
    setupLoader();
    m_overview = new ScheduleOverview(this);
    new WindowPlacement(this);
    new Shortcuts(this);
    // Last: what the engine says reaches everything else before lines go.
    m_list->followEngine(exec);
}

// The history and the autosave beside it, and the run plan that reads both.
void Body::setupPlanning()
{
    m_history = new RunHistory(QFileInfo(Autosave::filePath()).absolutePath(), this);
    m_autosave = std::make_unique<Autosave>(ss, exec, m_history);
    connect(m_autosave.get(), &Autosave::log, this,
            qOverload<const QString &, const QColor &>(&Body::log));
    m_runInfo = new RunInfo(this);
    m_timeline = new RunTimeline(this);
    auto *planning = new QVBoxLayout;
    planning->setSpacing(0);
    planning->addWidget(m_runInfo);
    planning->addWidget(m_timeline);
    gridLayout->addLayout(planning, 0, 0);
    connect(exec, &Exec::lineEnded, m_history, &RunHistory::noticedLineEnded);
    connect(exec, &Exec::finished, m_history, &RunHistory::noticedExecFinished);
    connect(m_history, &RunHistory::writeFailed, m_autosave.get(), &Autosave::historyFailed);
    m_autosave->recordLineLeftOpen();
    m_plan = std::make_unique<PlanPresenter>(ss, exec, prompter.get(), m_history, oMChanger.get(),
                                             gMChanger.get(), m_runInfo);
    m_plan->setClock(m_clock);
    connect(m_plan.get(), &PlanPresenter::manualStepsAhead, this, &Body::manualStepsAhead);
    m_plan->setTimeline(m_timeline);
    connect(m_timeline, &RunTimeline::lineClicked, this, [this](int idx) {
        if (ScheduleEdit *line = ss.value(idx))
            MainScroll->ensureWidgetVisible(line, 50, 50);
    });
}

Body::~Body()
{
    // Top-level parts without a parent; the proxies speak through the client,
    // which goes with this window's children.
    gMChanger.reset();
    oMChanger.reset();
    target.reset();
    delete exec;
    exec = nullptr;
    m_plan.reset(); // with the history window
    fileDialog.reset();
    m_autosave.reset();
    m_list.reset(); // with the cut buffer's window and lines
    prompter.reset();
    logArea.reset();
}

void Body::createParts()
{
    csv = new Csv(this);
    exec = new Exec(this);
    prompter = std::make_unique<Prompter>();
    setupUi(this);
    m_list->setLayout(MainLayout);
    // A new line may get the same address: it must not show this one's end.
    connect(m_list.get(), &ScheduleList::deleting, this,
            [this](ScheduleEdit *line) { m_outcomes.remove(line); });
    connect(m_list.get(), &ScheduleList::changed, this, &Body::scheduleChanged);
    connect(m_list.get(), &ScheduleList::edited, this, [this] {
        if (m_autosave)
            m_autosave->linesEdited();
    });
    connect(m_list.get(), &ScheduleList::log, this,
            qOverload<const QString &, const QColor &>(&Body::log));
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
    logArea = std::make_unique<LogArea>(nullptr, 2000);
    varlo = VarloCtrl;
    for (QLabel *heading : varlo->headingLabels())
        heading->hide();
    varlo->setLogSendingMsg(true);
    connect(ShowVarloLog, &QCheckBox::toggled, logArea.get(), &QWidget::setVisible);

    // Before the proxies exist, so that this window hears these signals first.
    connect(varlo, &Varlo::log, logArea.get(), &LogArea::log);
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
    target = std::make_unique<SUTarget>(
        varlo, config.value(QStringLiteral("TARGET_NAME_ON_VARLO"), QStringLiteral("Kivrel")),
        QStringLiteral("remote"), QStringLiteral("SU000"), QStringLiteral("Target"));
    oMChanger = std::make_unique<SUMChanger>(
        varlo,
        config.value(QStringLiteral("OPTICS_MODE_CHANGER_ON_VARLO"), QStringLiteral("modeChanger")),
        QString(), QStringLiteral("SU001"), QStringLiteral("ModeChanger"));
    oMChanger->manageAll = readsAsOne(QStringLiteral("OPTICS_MODE_CHANGER_MANAGE_ALL"));
    gMChanger = std::make_unique<SUMChanger>(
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
    connect(this, &Body::startExec, exec,
            [this](Exec::ResumeMode mode, const QList<ScheduleEdit *> &lines) {
                exec->start(mode, lines);
            });
    connect(this, &Body::stopExec, exec, &Exec::stop);
    connect(exec, &Exec::finished, this, &Body::noticedExecFinished);
    connect(exec, &Exec::executing, this, &Body::noticedExecuting);
    connect(exec, &Exec::log, logArea.get(), &LogArea::log);
    connect(exec, &Exec::currentStage, this, &Body::noticedCurrentExecStage);
    connect(exec, &Exec::lineEnded, this, &Body::noticedLineEnded);

    OnErrExecNext_->setChecked(readsAsOne(QStringLiteral("EXEC_NEXT_SCHEDULE_ON_XAFS_MEAS_ERR")));
    exec->setOnErrExecNext(OnErrExecNext_->isChecked());
    connect(OnErrExecNext_, &QCheckBox::toggled, exec, &Exec::setOnErrExecNext);

    // What Resume will do, beside its choices.
    m_resumeSays = new QLabel(this);
    m_resumeSays->setObjectName(QStringLiteral("ResumeSays"));
    // Its text must not widen the window past a laptop's screen: it takes
    // the room the run controls leave, and its tool tip says it whole.
    m_resumeSays->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_resumeSays->setMinimumWidth(m_resumeSays->fontMetrics().averageCharWidth() * 20);
    if (auto *choices = qobject_cast<QGridLayout *>(ResumeFromHere->parentWidget()->layout()))
        choices->addWidget(m_resumeSays, 0, 3);
    for (QRadioButton *choice : {ResumeFromHere, ResumeFromInit, ResumeFromNext})
        connect(choice, &QRadioButton::toggled, this, &Body::showResumePlan);
}

// After a stop: the line it stopped at, and what each resume does with it.
void Body::showResumePlan()
{
    if (!m_resumeSays)
        return;
    const int at = int(ss.indexOf(m_stoppedLine));
    if (exec->isRunning() || at < 0) {
        m_resumeSays->clear();
        m_resumeSays->setToolTip(QString());
        return;
    }
    CurrentNo->setText(QString::number(at + 1)); // wherever the line now stands
    // The first checked line from index i on; ss.size() when none.
    const auto checkedFrom = [this](int i) {
        while (i < ss.size() && !ss.at(i)->isChecked())
            i++;
        return i;
    };
    if (ResumeFromHere->isChecked()) {
        m_resumeSays->setText(tr("Resume: line %1 again from its start").arg(at + 1));
    } else if (ResumeFromInit->isChecked()) {
        m_resumeSays->setText(
            tr("Resume: the schedule again from line %1").arg(checkedFrom(0) + 1));
    } else {
        const int next = checkedFrom(at + 1);
        m_resumeSays->setText(next < ss.size()
                                  ? tr("Resume: continue with line %1").arg(next + 1)
                                  : tr("Resume: no checked line after line %1").arg(at + 1));
    }
    m_resumeSays->setToolTip(m_resumeSays->text());
}

void Body::connectDisplayOptions()
{
    m_targetPanel->setVisible(ShowTargetStat->isChecked());
    connect(ShowTargetStat, &QCheckBox::toggled, m_targetPanel, &QWidget::setVisible);
    connect(ShowCutBuffer, &QCheckBox::toggled, m_list->cutWindow(), &QWidget::setVisible);

    connect(ComeBack, &QPushButton::clicked, m_list.get(), &ScheduleList::comeBackAtBottom);
    connect(NewAtTop, &QPushButton::clicked, m_list.get(), &ScheduleList::newAtTop);
    connect(NewAtBottom, &QPushButton::clicked, m_list.get(), &ScheduleList::newAtBottom);
    connect(Clear, &QPushButton::clicked, m_list.get(), &ScheduleList::clear);
    connect(Check, &QPushButton::clicked, this, &Body::checkSchedule);
    auto *about = new QShortcut(QKeySequence::HelpContents, this);
    connect(about, &QShortcut::activated, this, &Body::showAbout);
}

void Body::showAbout()
{
    QMessageBox::about(this, tr("About Orvidian"),
                       tr("Orvidian %1\n\nRuns an X-ray absorption beamline unattended: the "
                          "schedule's lines one after another, through the message server, "
                          "asking the operator when a change needs a human.")
                           .arg(programVersion()));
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
        return fileDialog.get();
    fileDialog = std::make_unique<QFileDialog>();
    fileDialog->setWindowTitle(tr("Select Meas. Schedule"));
    fileDialog->setNameFilters({QStringLiteral("csv (*.csv)"), QStringLiteral("any (* *.*)")});
    fileDialog->setDirectory(m_scheduleDir);
    connect(fileDialog.get(), &QFileDialog::fileSelected, this, &Body::scheduleFileSelected);
    // Names, sizes and dates whole, in either language.
    if (auto *files = fileDialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fileDialog->resize(fileDialog->sizeHint().expandedTo(QSize(800, 480)));
    return fileDialog.get();
}

void Body::connectPrompts()
{
    prompter->stayAbove(this);
    connect(prompter.get(), &Prompter::ok, exec, &Exec::noticedPromptOk);
    connect(prompter.get(), &Prompter::stat, exec, &Exec::noticedPrompterStat);
    connect(exec, &Exec::newPrompt, prompter.get(), &Prompter::addPrompt);
    connect(exec, &Exec::promptsWithdrawn, prompter.get(), &Prompter::withdrawAll);

    // In the separator's place above the schedule while the run waits.
    m_waitBanner = new WaitBanner(this);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(line_3), &row, &column, &rowSpan, &columnSpan);
        grid->addWidget(m_waitBanner, row, column, rowSpan, columnSpan);
    }
    connect(m_waitBanner, &WaitBanner::showPromptAsked, this, [this] {
        prompter->show();
        prompter->raise();
        prompter->activateWindow();
    });
    connect(prompter.get(), &Prompter::stat, this, &Body::showWait);
    prompter->askStat();
}

// What the pending prompt asks of the operator, for which line and sample.
void Body::showWait(int prompts)
{
    line_3->setVisible(prompts == 0);
    if (prompts == 0) {
        m_waitBanner->clearWait();
        return;
    }
    const bool gas = prompter->prompts().constFirst()->pType() == PromptType::GasModePrompt;
    const QString change = gas ? tr("gas change") : tr("optics change");
    auto *line = qobject_cast<ScheduleEdit *>(exec->currentLine());
    const int at = int(ss.indexOf(line));
    const QString what = line && at >= 0
        ? tr("%1 for line %2 (%3 %4), sample %5")
              .arg(change, QString::number(at + 1), line->elementText(), line->edgeText(),
                   line->sampleId())
        : change;
    m_waitBanner->showWait(what, m_clock());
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

// The checks a line cannot make on its own: against the other lines and
// the physics of its element. Warnings only, they never block a start.
void Body::addScheduleWarnings(const QHash<QString, QDateTime> &measured)
{
    QHash<int, QStringList> found;
    for (const PhysicsChecks::Warning &w : PhysicsChecks::check(ScheduleEdit::linesOf(ss)))
        found[w.line] << w.text;
    // A typed name a run measured into before: the operator may mean it.
    for (int i = 0; i < ss.size() && !measured.isEmpty(); i++) {
        const QString name = ss.at(i)->dataFile().simplified();
        const auto it = measured.constFind(name);
        if (it != measured.constEnd() && !DataFileName::looksGenerated(name))
            found[i] << tr("data file %1 was measured at %2").arg(name, measuredTime(it.value()));
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it.key() >= 0 && it.key() < ss.size())
            ss.at(it.key())->addWarnings(it.value(), it.key());
    }
    showCheckSummary();
}

// What the checks found, in the window: the log may be hidden. A click goes
// to the first line concerned.
void Body::showCheckSummary()
{
    if (!m_checkSays) {
        m_checkSays = new QPushButton(this);
        m_checkSays->setObjectName(QStringLiteral("CheckSays"));
        m_checkSays->setFlat(true);
        if (auto *row = qobject_cast<QGridLayout *>(Check->parentWidget()->layout())) {
            int r = 0, c = 0, rs = 0, cs = 0;
            row->getItemPosition(row->indexOf(Check), &r, &c, &rs, &cs);
            row->addWidget(m_checkSays, r, c + 1, 1, 2);
        }
        connect(m_checkSays, &QPushButton::clicked, this, [this] {
            if (ScheduleEdit *line = m_firstConcerned.data()) {
                QScrollBar *across = MainScroll->horizontalScrollBar();
                const int x = across->value();
                MainScroll->ensureWidgetVisible(line, 50, 50);
                across->setValue(x);
            }
        });
    }
    int errors = 0, warnings = 0;
    QStringList concerned;
    m_firstConcerned = nullptr;
    for (int i = 0; i < ss.size(); i++) {
        ScheduleEdit *line = ss.at(i);
        errors += line->hasErr ? 1 : 0;
        warnings += line->hasWarn ? 1 : 0;
        if (!line->hasErr && !line->hasWarn)
            continue;
        if (!m_firstConcerned)
            m_firstConcerned = line;
        concerned << QString::number(i + 1);
    }
    if (concerned.isEmpty()) {
        m_checkSays->setText(tr("No errors, no warnings"));
        return;
    }
    if (concerned.size() > 10)
        concerned = concerned.mid(0, 10) << QStringLiteral("…");
    m_checkSays->setText(tr("%1 errors, %2 warnings — lines %3")
                             .arg(errors)
                             .arg(warnings)
                             .arg(concerned.join(QStringLiteral(", "))));
}

// Every line's own checks, then those across the schedule; a line shows
// its marks once, when both are done (see ScheduleEdit::holdMarks()). The
// numbers of the lines with errors.
QStringList Body::checkEveryLine(const QHash<QString, QDateTime> &measured)
{
    QStringList failing;
    for (ScheduleEdit *line : std::as_const(ss))
        line->holdMarks(true);
    for (int i = 0; i < ss.size(); i++) {
        ss.at(i)->checkValues(i);
        if (ss.at(i)->hasErr)
            failing << QString::number(i + 1);
    }
    addScheduleWarnings(measured);
    for (ScheduleEdit *line : std::as_const(ss))
        line->holdMarks(false);
    return failing;
}

void Body::checkSchedule()
{
    const QStringList failing = checkEveryLine(RunHistory::measuredFiles(m_history->path()));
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

void Body::saveScheduleAgain()
{
    const QString named = ScheduleFile->text().trimmed();
    if (named.isEmpty()
        || QFileInfo(named).absoluteFilePath() == QFileInfo(autosavePath()).absoluteFilePath()) {
        saveSchedule();
        return;
    }
    m_saveMode = true;
    scheduleFileSelected(named);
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
    if (csv->writeCsv(fname, ss, nullptr, &m_fileComments)) {
        ScheduleFile->setText(written);
        m_autosave->rememberSource(QFileInfo(written).absoluteFilePath());
    } else
        emit log(QStringLiteral("Can't write schedule file [%1]").arg(written), Qt::red);
}

bool Body::loadScheduleFile(const QString &fname, QString *why)
{
    m_saveMode = false;
    if (isLoading()) {
        emit log(tr("Can't load schedule file [%1]: another schedule is still loading.").arg(fname),
                 Qt::red);
        if (why)
            *why = tr("another schedule is still loading");
        return false;
    }
    emit log(QStringLiteral("Load Schedule File %1").arg(fname));
    QList<QStringList> rows;
    QString refused;
    QStringList comments;
    if (!ScheduleCsv::read(fname, &rows, &refused, &comments)) {
        if (ClearOnLoad->isChecked())
            m_list->clear();
        emit log(tr("Can't read schedule file [%1]: %2").arg(fname, refused), Qt::red);
        if (why)
            *why = refused;
        return false;
    }
    if (ClearOnLoad->isChecked())
        m_list->clear();
    const int kept = int(ss.size());
    // A file's own comments go back into it when it is saved.
    if (kept == 0)
        m_fileComments = comments;
    const QString loaded = QFileInfo(fname).absoluteFilePath();
    if (rows.isEmpty()) {
        m_list->append({});
        finishLoad(kept, loaded);
        return true;
    }
    // First of all that waits for the load: the rest find it complete.
    onceLoaded(this, [this, kept, loaded] { finishLoad(kept, loaded); });
    // Lines placed in a shown schedule cost many times what they cost
    // while it is hidden; the schedule is shown again with all its lines.
    if (rows.size() > ScheduleLoader::wholeAtOnce)
        MainScroll->widget()->hide();
    m_loader->start(rows);
    return true;
}

void Body::finishLoad(int kept, const QString &loaded)
{
    m_loadBar->hide();
    MainScroll->widget()->show();
    // The lines read were checked as they were built.
    for (int i = 0; i < kept && i < ss.size(); i++)
        ss.at(i)->checkValues(-1);
    ScheduleFile->setText(loaded);
    if (loaded != QFileInfo(autosavePath()).absoluteFilePath())
        m_autosave->rememberSource(loaded);
}

bool Body::isLoading() const
{
    return m_loader->isLoading();
}

void Body::whenLoaded(QObject *context, const std::function<void()> &then)
{
    if (isLoading())
        onceLoaded(context, then);
    else
        then();
}

void Body::onceLoaded(QObject *context, const std::function<void()> &then)
{
    auto *once = new QObject(context);
    connect(m_loader, &ScheduleLoader::finished, once, [once, then] {
        delete once;
        then();
    });
}

void Body::setupLoader()
{
    m_loader = new ScheduleLoader(m_list.get(), this);
    m_loadBar = new QProgressBar(this);
    m_loadBar->hide();
    gridLayout_2->addWidget(m_loadBar, 1, 0, 1, -1);
    connect(m_loader, &ScheduleLoader::progress, this, [this](int built, int total) {
        if (built == total && !m_loadBar->isVisible())
            return; // a load of one slice has nothing to show
        m_loadBar->setRange(0, total);
        m_loadBar->setValue(built);
        m_loadBar->setFormat(tr("loading line %1 of %2").arg(built).arg(total));
        m_loadBar->show();
    });
}

// ---- answers to the message server -----------------------------------------

void Body::varloIsReady()
{
    varlo->sendCmd(QString(), QStringLiteral("System"), msgWord(IdListNodes));
    // Estimates at the pace of the beamline logged in to.
    m_plan->setBeamline(beamlineName());
}

// The beamline the planner learns the pace of: its message server and its
// measurement program.
QString Body::beamlineName() const
{
    return QStringLiteral("%1:%2 %3")
        .arg(varlo->hostLE->text().trimmed(), varlo->portLE->text().trimmed(), target->nodeName);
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

void Body::setGoLook(const QString &caption, const QColor &colour)
{
    Go->setText(caption);
    Go->setFaceColour(colour);
}

void Body::startMeas()
{
    emit log(QStringLiteral("Checking Conditionf on Start Measurement"));
    // Read once for the checks and the names of this start.
    const QHash<QString, QDateTime> measured = RunHistory::measuredFiles(m_history->path());
    if (!checkStartConditions(measured))
        return;
    m_outcomes.clear();
    prepareStart(Exec::FromInit, measured);
    m_plan->setBeamline(beamlineName());
    m_plan->beginRunPlan();
    setGoLook(tr("Running"), busyGo);
    m_stoppedLine = nullptr;
    emit startExec(Exec::FromInit, ss);
}

void Body::resumeMeas()
{
    emit log(QStringLiteral("Checking Conditionf on Resume Measurement"));
    const QHash<QString, QDateTime> measured = RunHistory::measuredFiles(m_history->path());
    if (!checkStartConditions(measured))
        return;
    const Exec::ResumeMode mode = resumeMode();
    prepareStart(mode, measured);
    m_plan->setBeamline(beamlineName());
    m_plan->beginRunPlan();
    // A resumed run is as busy as a started one, and says so alike.
    setGoLook(tr("Running"), busyGo);
    m_stoppedLine = nullptr; // the run goes on from it
    emit startExec(mode, ss);
    showResumePlan();
}

void Body::stopMeas()
{
    // A line stopped in its measurement is to be measured again.
    m_stoppedMeasuring = exec->isRunning() && exec->flags()->inXafsMeas();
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

bool Body::checkStartConditions(const QHash<QString, QDateTime> &measured)
{
    const QColor noColour;
    if (isLoading()) {
        emit log(tr("The schedule is still loading; it can start once all its lines are in."),
                 Qt::red);
        return false;
    }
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
    for (int i = int(checkEveryLine(measured).size()); i > 0; i--) {
        reportStartError(tr("Some invalid values are in the Schedule."));
        ok = false;
    }
    return ok;
}

void Body::prepareStart(Exec::ResumeMode mode, const QHash<QString, QDateTime> &measured)
{
    m_begunLines.clear();
    for (ScheduleEdit *line : std::as_const(ss))
        line->setLineColour(QColor());
    exec->setErrStartingXAFSMeas(false, QString());
    giveDataFileNames(runsFrom(mode), measured);
    exec->flags()->setInXafsMeas(false);
    scheduleChanged();
}

// The first line a run in this mode takes; those before it are not touched.
int Body::runsFrom(Exec::ResumeMode mode) const
{
    if (mode == Exec::FromInit)
        return 0;
    int at = int(ss.indexOf(qobject_cast<ScheduleEdit *>(exec->currentLine())));
    if (at < 0)
        at = exec->execP();
    return mode == Exec::FromNext ? at + 1 : at;
}

// A line without a data file name gets one; so does a line from `from` on
// whose name a run made and measured into, which would otherwise be measured
// into again: a run never writes over an earlier run's file of its own
// making. A name the operator typed is the operator's, and only warned of.
void Body::giveDataFileNames(int from, const QHash<QString, QDateTime> &measured)
{
    for (int j = 0; j < ss.size(); j++) {
        ScheduleEdit *line = ss.at(j);
        const QString name = line->dataFile().simplified();
        const bool again
            = j >= from && measured.contains(name) && DataFileName::looksGenerated(name);
        if (!name.isEmpty() && !again)
            continue;
        const QDateTime now = m_clock();
        QString fresh;
        for (int s = 0; fresh.isEmpty() || measured.contains(fresh); s++)
            fresh
                = DataFileName::generated(now.addSecs(s), j, line->elementText(), line->edgeText());
        line->setDataFile(fresh);
        if (again)
            emit log(tr("New data file %1 for line %2: %3 was measured at %4.")
                         .arg(fresh)
                         .arg(j + 1)
                         .arg(name, measuredTime(measured.value(name))));
    }
}

QString Body::measuredTime(const QDateTime &t) const
{
    const bool today = t.date() == m_clock().date();
    return t.toString(today ? QStringLiteral("hh:mm") : QStringLiteral("yyyy-MM-dd hh:mm"));
}

void Body::noticedExecuting(int idx)
{
    CurrentNo->setText(idx < 0 ? QStringLiteral("-") : QString::number(idx + 1));
    // The engine follows the schedule as shown: its index is the list's.
    ScheduleEdit *running = ss.value(idx);
    // A run's first line gives every line its colour back (the start cleared
    // them); each later one changes the colours of the line before and its own.
    const bool first = m_begunLines.isEmpty();
    const QList<ScheduleEdit *> recoloured
        = first ? ss : QList<ScheduleEdit *> {m_runningLine.data(), running};
    m_runningLine = running;
    m_begunLines.insert(idx, running);
    if (running)
        m_plan->lineBegun(idx);
    for (ScheduleEdit *line : recoloured) {
        if (line)
            line->setLineColour(line == running ? LineColours::running() : restingColour(line));
    }
    if (running && ss.contains(running)) {
        // A line is wider than the view: only scroll up or down to it.
        QScrollBar *across = MainScroll->horizontalScrollBar();
        const int x = across->value();
        MainScroll->ensureWidgetVisible(running, 50, 50);
        across->setValue(x);
    }
    m_autosave->saveRunPoint();
    m_plan->scheduleChanged();
}

QColor Body::restingColour(ScheduleEdit *line) const
{
    const auto it = m_outcomes.constFind(line);
    return it == m_outcomes.constEnd() ? QColor() : LineColours::ofOutcome(it.value());
}

void Body::noticedLineEnded(int idx, Exec::LineOutcome outcome)
{
    // The engine names a line by where it began, wherever it has moved since.
    ScheduleEdit *line = m_begunLines.value(idx);
    if (!line)
        return;
    m_outcomes.insert(line, outcome);
    line->setLineColour(LineColours::ofOutcome(outcome));
    m_plan->learnFrom(idx, outcome);
    followSchedule();
    m_plan->showPlanSoon();
    showResumePlan();
}
void Body::noticedCurrentExecStage(const QString &stage)
{
    // Said at every tick of the engine; a line edit lays its text out anew
    // at every setText, also the same one.
    if (StageName->text() != stage)
        StageName->setText(stage);
}

void Body::noticedExecFinished(bool ok)
{
    const int n = CurrentNo->text().toInt();
    setGoLook(tr("Start"), idleGo);
    ScheduleEdit *last = n > 0 ? m_runningLine.data() : nullptr;
    if (last) {
        last->setLineColour(m_outcomes.contains(last)
                                ? LineColours::ofOutcome(m_outcomes.value(last))
                                : (ok ? LineColours::endedWell() : LineColours::endedBadly()));
    }
    const bool stopped = exec->runEnd() == Exec::StoppedByOperator;
    if (n > 0) {
        emit log(QStringLiteral("Measurement Finished at %1 (%2)")
                     .arg(QString::number(n), stopped ? tr("stopped") : tr("finished")));
    } else {
        emit log(QStringLiteral("Measurement Finished at %1").arg(n - 1));
    }
    // After a stop the field keeps the line, where a resume takes up.
    m_stoppedLine = stopped ? last : nullptr;
    if (!stopped)
        CurrentNo->setText(QStringLiteral("-"));
    if (stopped && m_stoppedMeasuring)
        ResumeFromHere->setChecked(true);
    m_stoppedMeasuring = false;
    showResumePlan();
    m_autosave->saveRunPoint();
    scheduleChanged();
    // What the run freed goes back to the system before the next one, once
    // all that hears of its end has been told.
    QTimer::singleShot(0, this, [] { FreedMemory::giveBack(); });
}

// ---- autosave -------------------------------------------------------------

const QList<ScheduleEdit *> &Body::cutLines() const
{
    return m_list->cutLines();
}

LayoutFrame *Body::cutBufferWindow() const
{
    return m_list->cutWindow();
}

void Body::setClock(const std::function<QDateTime()> &clock)
{
    m_clock = clock;
    m_plan->setClock(clock);
}

QString Body::autosavePath() const
{
    return Autosave::filePath();
}

void Body::setAutosave(bool on)
{
    m_autosave->setEnabled(on);
}

void Body::scheduleChanged()
{
    followSchedule();
    if (m_plan)
        m_plan->scheduleChanged();
    showResumePlan();
}

void Body::followSchedule()
{
    exec->followLines(ss);
    if (exec->isRunning() && CurrentNo->text() != QLatin1String("-")) {
        const int at = int(ss.indexOf(exec->currentLine()));
        if (at >= 0)
            CurrentNo->setText(QString::number(at + 1));
    }
    if (m_autosave)
        m_autosave->scheduleChanged();
}

QByteArray Body::readAutosave()
{
    return m_autosave->read();
}

QByteArray Body::scheduleText() const
{
    return m_autosave->scheduleText();
}

bool Body::hasResumePoint() const
{
    return m_autosave->hasResumePoint();
}

const WriteFailures &Body::writeFailures() const
{
    return m_autosave->writeFailures();
}

bool Body::lastSessionLeftOpen() const
{
    return m_autosave->lastSessionLeftOpen();
}

void Body::restoreAutosave()
{
    const QString path = autosavePath();
    ClearOnLoad->setChecked(true);
    loadScheduleFile(path);
    whenLoaded(this, [this, path] { restoreRunPoint(path); });
}

void Body::restoreRunPoint(const QString &path)
{
    // The field names the file the schedule came from, as before the restore.
    if (!m_autosave->lastSource().isEmpty()) {
        ScheduleFile->setText(m_autosave->lastSource());
        m_autosave->rememberSource(m_autosave->lastSource());
    }
    const int restoredPoint = m_autosave->restoreRunPoint();
    if (restoredPoint >= 0) {
        ResumeFromHere->setChecked(true);
        // Where This(here) resumes, shown as the run had it.
        CurrentNo->setText(QString::number(restoredPoint + 1));
        ScheduleEdit *resumed = ss.at(restoredPoint);
        resumed->setLineColour(LineColours::ofOutcome(Exec::Stopped));
        QScrollBar *across = MainScroll->horizontalScrollBar();
        const int x = across->value();
        MainScroll->ensureWidgetVisible(resumed, 50, 50);
        across->setValue(x);
    }
    emit log(QStringLiteral("Restored the autosaved schedule %1%2")
                 .arg(path,
                      restoredPoint >= 0
                          ? QStringLiteral("; This(here) resumes at line %1").arg(restoredPoint + 1)
                          : QString()),
             Qt::red);
}
