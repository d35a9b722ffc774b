/*
 * Carries out the start-up options of a session: loads a schedule, offers the autosaved one,
 * starts the run by itself and turns its result into an exit status. Control passes from the
 * constructor to afterLoad and autostartWhenReady, each held back until the schedule has loaded,
 * and then to tryStart or giveUp, whichever comes first; m_waiting lets only one of them act. Runs
 * that end and runs that never began meet in end, which fixes m_status once when -exit-when-done
 * is given.
 */
#include "ui/AutoRun.h"

#include "app/Config.h"
#include "exec/Exec.h"
#include "client/ConnectStat.h"
#include "net/PrintableText.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int defaultTimeout = 60;
// A day: a longer wait is a typing error, not a plan.
constexpr int longestTimeout = 86400;

// The seconds of -autostart-timeout, a whole number from 0 to a day.
bool readTimeout(int *seconds, QString *why)
{
    *seconds = defaultTimeout;
    // The default is already stored here, so a caller that passes no why and ignores the result
    // still has a usable number.
    if (!config.hasArg(QStringLiteral("-autostart-timeout")))
        return true;
    const QString text = config.argValue(QStringLiteral("-autostart-timeout"));
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    // Base 10 only: "0x10" and "1.5" fail in toInt, and so does an empty text, which gets its own
    // message below.
    if (!ok || n < 0 || n > longestTimeout) {
        if (why && text.isEmpty())
            *why = AutoRun::tr("-autostart-timeout takes whole seconds from 0 to %1; none "
                               "was given.")
                       .arg(longestTimeout);
        else if (why)
            *why = AutoRun::tr("-autostart-timeout takes whole seconds from 0 to %1, not "
                               "\"%2\".")
                       .arg(longestTimeout)
                       .arg(printable(text));
        return false;
    }
    *seconds = n;
    return true;
}

} // namespace

AutoRun::AutoRun(Body *body, const QString &configUnread, QObject *parent)
    : QObject(parent)
    , m_body(body)
{
    if (!configUnread.isEmpty())
        sayConfigUnread(configUnread);
    // Made before anything can end, as endUnrun and end both use it. The lambda fetches the lines
    // when it is called, so schedules loaded later are seen.
    m_summary = new RunSummary(
        body->engine(), [body] { return ScheduleEdit::linesOf(body->schedule()); }, this);
    m_exitWhenDone = config.hasArg(QStringLiteral("-exit-when-done"));
    if (m_exitWhenDone)
        connect(m_summary, &RunSummary::ended, this, &AutoRun::runFinished);

    // What the last session left must be read before anything overwrites it.
    body->setAutosave(false);
    const QByteArray saved = body->readAutosave();

    bool loaded = true;
    QString unread;
    // Without -schedule, loaded stays true and autostart goes on with whatever schedule the body
    // holds. A failure is carried along to autostartWhenReady.
    if (config.hasArg(QStringLiteral("-schedule"))) {
        body->ClearOnLoad->setChecked(true);
        loaded = body->loadScheduleFile(config.argValue(QStringLiteral("-schedule")), &unread);
    }
    // A long schedule is still loading: what follows needs all its lines.
    body->whenLoaded(this, [this, saved, loaded, unread] { afterLoad(saved, loaded, unread); });
}

// Runs when the lines are in, because the saved text is compared with them. With -autostart no
// question is asked: a modal box would hold up the run until somebody answered it.
void AutoRun::afterLoad(const QByteArray &saved, bool loaded, const QString &unread)
{
    Body *body = m_body;
    const bool autostart = config.hasArg(QStringLiteral("-autostart"));
    offerAutosave(saved, !autostart);
    // Only after the offer: while the question is open, autosave must not write over the saved
    // schedule.
    body->setAutosave(true);
    if (!autostart)
        return;
    // A restored schedule may be loading in its turn.
    body->whenLoaded(this, [this, loaded, unread] { autostartWhenReady(loaded, unread); });
}

// Settles first what no waiting can change, an unreadable file or nothing to measure, and only
// then listens for readiness under a time limit.
void AutoRun::autostartWhenReady(bool loaded, const QString &unread)
{
    Body *body = m_body;
    if (!loaded) {
        // The two-argument arg fills both places in one pass, so a "%2" inside the file name is
        // left as it is.
        endUnrun(RunSummary::NotStarted, 0,
                 tr("Autostart: the schedule file %1 could not be read (%2); the run is not "
                    "started.")
                     .arg(config.argValue(QStringLiteral("-schedule")), unread));
        return;
    }
    // Known now: waiting for the beamline would change nothing.
    if (linesToMeasure() == 0) {
        endUnrun(RunSummary::NotAllMeasured, 0,
                 tr("Nothing to measure: the schedule has no checked line from where the run "
                    "begins."));
        return;
    }

    // The command line was checked at start-up; a bad value here is the default.
    readTimeout(&m_timeoutSeconds, nullptr);
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    // The longest timeout, 86400 s, gives 86,400,000 ms, which still fits an int.
    m_timeout->setInterval(m_timeoutSeconds * 1000);
    connect(m_timeout, &QTimer::timeout, this, &AutoRun::giveUp);

    // Readiness changes arrive while the proxies are still handling them.
    const auto later = [this] { QTimer::singleShot(0, this, &AutoRun::tryStart); };
    // All four signals lead to the same check, which looks at the whole state, so their order does
    // not matter and extra ones do no harm.
    connect(body->client(), &Varlo::varloIsReady, this, later);
    connect(body->targetUnit(), &SUTarget::sigTargetReady, this, later);
    connect(body->opticsChanger(), &SUMChanger::sigMChangerReady, this, later);
    connect(body->gasChanger(), &SUMChanger::sigMChangerReady, this, later);
    m_waiting = true;
    // Posted events run before a timer fires, even one of 0 s: a timeout of 0
    // is one check.
    m_timeout->start();
    // Everything may be ready already, with no further signal to come, so one check is made
    // unasked.
    later();
}

// Restores only a text that a session left open has saved and that differs from the present
// schedule. The option -restore answers the question beforehand; with neither it nor ask, the
// schedule stays as loaded.
void AutoRun::offerAutosave(const QByteArray &saved, bool ask)
{
    if (saved.isEmpty() || !m_body->lastSessionLeftOpen() || saved == m_body->scheduleText())
        return;
    bool restore = config.hasArg(QStringLiteral("-restore"));
    if (!restore && ask) {
        restore = QMessageBox::question(
                      m_body, Body::tr("Orvidian"),
                      tr("The schedule saved automatically during the last session differs "
                         "from the one loaded now.\nRestore the saved schedule? (The loaded "
                         "lines go to the cut buffer.)"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    }
    if (restore)
        m_body->restoreAutosave();
}

// Printed before the translation can be installed: stays English.
QString AutoRun::usage()
{
    // The exit statuses listed must keep in step with RunSummary, whose status end passes on
    // unchanged, and the 60 and 86400 with the constants at the top.
    return tr(
        "Usage: orvidian [options]\n"
        "  -c FILE, -config FILE   configuration file (default: the first that stands of\n"
        "                          config.cfg in the working directory,\n"
        "                          $XDG_CONFIG_HOME/orvidian/orvidian.cfg, ~/.config when\n"
        "                          unset, and /etc/orvidian/orvidian.cfg)\n"
        "  -e                      English interface\n"
        "  -root DIR               root directory of the schedule files\n"
        "  -schedule FILE          load this schedule at start-up (as Load with Clear on Load)\n"
        "  -autostart              press Start once the message server, the measurement\n"
        "                          program and the mode changers that manage all are ready\n"
        "  -autostart-timeout S    wait at most S seconds for that, 0 to 86400 (default 60;\n"
        "                          0 gives up unless they are ready at the first check)\n"
        "  -restore                restore the schedule saved automatically by a last\n"
        "                          session that did not end (killed, a crash) without asking\n"
        "                          (with -autostart it is restored only when this is given;\n"
        "                          the run then resumes This(here))\n"
        "  -log FILE               append every log line to FILE with its time and level,\n"
        "                          a new file each day (run.log is written as\n"
        "                          run-2026-12-31.log)\n"
        "  -exit-when-done         end the program when the run finishes, with one summary\n"
        "                          line on standard output and the exit status:\n"
        "                            0  every checked line measured\n"
        "                            1  ended early by a fault (a program or the server went\n"
        "                               away, an error stopped the run)\n"
        "                            2  not started (autostart timed out, start checks failed,\n"
        "                               schedule unreadable, bad command line)\n"
        "                            3  reached its end, but some lines were not measured\n"
        "                               (start or holder errors skipped; nothing to measure)\n"
        "                            4  stopped by the operator\n"
        "  -v, -version            print the version\n"
        "  -h, -help, --help       show this text\n");
}

// A bad timeout is refused even without -autostart. The number read here is dropped;
// autostartWhenReady reads it again.
bool AutoRun::checkArgs(QString *why)
{
    if (config.hasArg(QStringLiteral("-log"))
        && config.argValue(QStringLiteral("-log")).isEmpty()) {
        if (why)
            *why = tr("-log takes the path of the log file; none was given.");
        return false;
    }
    int seconds = 0;
    return readTimeout(&seconds, why);
}

// A status fixed by end wins over the loop's own result: if the loop returns 0 after end has
// stored 3, the program still gives 3.
int AutoRun::exitStatus(int eventLoopResult) const
{
    return m_status >= 0 ? m_status : eventLoopResult;
}

// Uses the same test as tryStart does to choose between Resume and Go; change both together, or
// the count and the run begin at different lines.
int AutoRun::linesToMeasure() const
{
    // A restored run resumes at its line; anything else starts from the top.
    const int from = m_body->hasResumePoint() ? m_body->engine()->execP() : 0;
    return RunSummary::checkedLines(ScheduleEdit::linesOf(m_body->schedule()), from);
}

// Serves both as the test for readiness, where empty means ready, and as the reason giveUp prints;
// a condition added here takes effect in both.
QString AutoRun::missing() const
{
    QStringList why;
    if (m_body->client()->connectStat()->state() != ConnectStat::Connected)
        why << QStringLiteral("not logged in to the message server");
    Exec *exec = m_body->engine();
    if (!exec->flags()->targetReady())
        why << QStringLiteral("the measurement program %1 is not ready")
                   .arg(m_body->targetUnit()->nodeName);
    // A mode changer that does not manage all is not waited for, here and for the gas below.
    if (m_body->opticsChanger()->manageAll && !exec->flags()->optics()->isReady())
        why << QStringLiteral("the optics mode changer %1 is not ready")
                   .arg(m_body->opticsChanger()->nodeName);
    if (m_body->gasChanger()->manageAll && !exec->flags()->gas()->isReady())
        why << QStringLiteral("the gas mode changer %1 is not ready")
                   .arg(m_body->gasChanger()->nodeName);
    return why.join(QStringLiteral("; "));
}

// May be called many times, as each signal queues a call; those that come too early or after the
// start return at once.
void AutoRun::tryStart()
{
    if (!m_waiting || !missing().isEmpty())
        return;
    // Cleared before the click, so that a check still queued cannot press the button a second
    // time.
    m_waiting = false;
    m_timeout->stop();

    bool runEnded = false;
    // A run can begin and finish within the click, and isRunning is then false just as after a
    // failed start; this flag tells the two apart.
    const auto watch
        = connect(m_body->engine(), &Exec::finished, this, [&runEnded] { runEnded = true; });
    // A restored run goes on where it was; anything else starts from the top.
    (m_body->hasResumePoint() ? m_body->Resume : m_body->Go)->click();
    // The lambda holds a reference to a local variable, so the connection must not outlive this
    // call.
    disconnect(watch);
    if (!runEnded && !m_body->engine()->isRunning())
        endUnrun(RunSummary::NotStarted, linesToMeasure(),
                 QStringLiteral("Autostart: the start checks failed (see the lines above); "
                                "the run is not started."));
}

void AutoRun::giveUp()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    endUnrun(
        RunSummary::NotStarted, linesToMeasure(),
        QStringLiteral("Autostart: gave up after %1 s: %2.").arg(m_timeoutSeconds).arg(missing()));
}

// Connected only with -exit-when-done. It gives no reason, so end prints the summary alone.
void AutoRun::runFinished()
{
    end();
}

bool AutoRun::versionAsked()
{
    return config.hasArg(QStringLiteral("-v")) || config.hasArg(QStringLiteral("-version"));
}

bool AutoRun::helpAsked()
{
    for (const char *option : {"-h", "-help", "--help"}) {
        if (config.hasArg(QString::fromLatin1(option)))
            return true;
    }
    return false;
}

QString AutoRun::configUnread(const QString &path, const QString &why, bool autostart)
{
    if (autostart) {
        return tr("The configuration file %1 could not be read (%2); the run is not started.")
            .arg(path, why);
    }
    return tr("The configuration file %1 could not be read (%2); every setting has its "
              "default.")
        .arg(path, why);
}

// open returns at once, unlike exec, so start-up goes on behind the box, which deletes itself when
// closed.
void AutoRun::sayConfigUnread(const QString &text)
{
    emit m_body->log(text, Qt::red);
    auto *box
        = new QMessageBox(QMessageBox::Critical, tr("Orvidian"), text, QMessageBox::Ok, m_body);
    box->setObjectName(QStringLiteral("configUnreadBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The summary must learn the status first, because end reads it back from there.
void AutoRun::endUnrun(RunSummary::Status status, int toMeasure, const QString &reason)
{
    m_summary->noRun(status, toMeasure);
    end(reason);
}

// The run's summary and what of the operator's work could not be kept: a
// run that measured everything may have lost its history all the same.
QString AutoRun::summaryText() const
{
    QString text = m_summary->text();
    // Failed writes only lengthen the text; the exit status stays that of the run.
    for (const WriteFailures::Failure &f : m_body->writeFailures().failures())
        text += tr("; %1 not written: %2").arg(f.what, f.error);
    return text;
}

// A reason is logged and printed whether or not the program is to exit. The rest happens once, as
// a stored status stops any later call.
void AutoRun::end(const QString &reason)
{
    if (!reason.isEmpty()) {
        emit m_body->log(reason, Qt::red);
        std::fprintf(stderr, "%s\n", qPrintable(reason));
    }
    if (!m_exitWhenDone || m_status >= 0)
        return;
    const int status = m_summary->status();
    m_status = status;
    std::fprintf(stdout, "%s\n", qPrintable(summaryText()));
    // Standard output is usually buffered when it goes to a pipe or file, so the line is pushed
    // out now.
    std::fflush(stdout);
    // The last commands of the run must leave before the connection goes.
    m_body->client()->flush();
    // Posted, since exit has no effect before the event loop runs, and end may be reached during
    // start-up. The status is copied and the context is qApp, so this object need not live until
    // then.
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
}
