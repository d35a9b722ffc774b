/*
 * Gives tests the means to drive the client, the engine and their helper programs, and to look at
 * what the windows show. Waiting goes through Harness::waitUntil, which keeps the event loop
 * running until a condition holds or time is up. FakeServer plays the message server inside the
 * test process, while BeamlineProcesses starts the real server and simulator as children. The rest
 * prepares files, environment and configuration, and reads log texts and colours back from the
 * widgets.
 */
#include "TestHarness.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/Exec.h"
#include "client/SUMChanger.h"
#include "client/SUTarget.h"
#include "client/Varlo.h"
#include "ui/Body.h"
#include "ui/LogArea.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
// Answered by the client itself.
const QByteArray barrier = "Term>Pomrix IsBusy";
// Compared with the line after its newline is cut off, so it has none itself.
const QByteArray barrierAnswer = "Pomrix>Term @IsBusy 0";

bool hurryTimer(Varlo *client, const QString &name)
{
    auto *timer = client->findChild<QTimer *>(name);
    if (!timer || !timer->isActive())
        return false;
    // Restarting with 0 makes the timer fire on the next pass of the event loop, through the
    // client's own timeout path. An idle timer gives false, so a test notices that nothing was
    // pending.
    timer->start(0);
    return true;
}

} // namespace

bool Harness::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the last wait for events when the bound has passed: not before,
    // as a coarse timer may, which would leave the wait waiting for ever.
    QTimer bound;
    bound.setTimerType(Qt::PreciseTimer);
    bound.setSingleShot(true);
    bound.start(timeoutMs);
    // The condition is tested before the deadline in each round, so one that came true during the
    // last wait still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // processEvents leaves deleteLater objects alone, so they are deleted here; otherwise a
        // condition waiting for an object to go would not come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void Harness::showDiagnostics()
{
    // The order matters: a later rule overrides an earlier one, so the busy messages stay off
    // although the first rule covers them.
    const char rules[] = "orvidian.*.debug=true\norvidian.exec.busy.debug=false";
    QLoggingCategory::setFilterRules(QString::fromLatin1(rules));
    // The filter rules reach this process only; the variable is inherited by programs started
    // later. There the rules are separated by semicolons instead of newlines.
    qputenv("QT_LOGGING_RULES", QByteArray(rules).replace('\n', ';'));
}

QStringList Harness::firstArgs(const QSignalSpy &spy)
{
    QStringList list;
    // The signal must have at least one argument, and one that converts to text.
    for (const QList<QVariant> &args : spy)
        list << args.at(0).toString();
    return list;
}

bool Harness::hurryRetry(Varlo *client)
{
    return hurryTimer(client, QStringLiteral("retryTimer"));
}

bool Harness::hurryLoginTimeout(Varlo *client)
{
    return hurryTimer(client, QStringLiteral("loginTimer"));
}

FakeServer::FakeServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
}

FakeServer::~FakeServer()
{
    // The sockets are children of the listening server, so they are dropped here while it still
    // exists.
    reset();
}

bool FakeServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

void FakeServer::close()
{
    m_server->close();
}

quint16 FakeServer::port() const
{
    return m_server->serverPort();
}

bool FakeServer::hasPendingConnections() const
{
    return m_server->hasPendingConnections();
}

bool FakeServer::accept()
{
    // A connection that is already waiting will not be signalled again, so the spy is used only
    // when there is none.
    if (!m_server->hasPendingConnections()) {
        QSignalSpy incoming(m_server, &QTcpServer::newConnection);
        if (!incoming.wait(Harness::patience))
            return false;
    }
    // Only one peer is served at a time; a new one replaces the old together with its unread text.
    dropPeer();
    m_peer = m_server->nextPendingConnection();
    // What the test says leaves at once, as the server's lines do.
    m_peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_peer, &QTcpSocket::readyRead, this, &FakeServer::readPeer);
    // Bytes that arrived before the connect above may raise no further readyRead, so they are
    // fetched by hand.
    readPeer();
    return true;
}

bool FakeServer::logIn(Varlo *client, const QByteArray &challenge, QByteArray *reply)
{
    if (!accept())
        return false;
    say(challenge);
    // The client must answer the challenge with a line starting with its name and a space; for
    // "Pomrix" the server then says "System>Pomrix Ok:". The reply is handed out before it is
    // checked, so a test can look at a wrong one.
    const QByteArray name = client->nameOnVarloLE->text().toLatin1();
    const QByteArray line = nextLine();
    if (reply)
        *reply = line;
    if (!line.startsWith(name + ' '))
        return false;
    say("System>" + name + " Ok:");
    return Harness::waitUntil([client] { return client->isConnected(); });
}

void FakeServer::reset()
{
    dropPeer();
    // Connections nobody accepted are deleted too, or the next accept would pick up a stale one.
    while (m_server->hasPendingConnections())
        delete m_server->nextPendingConnection();
}

void FakeServer::dropPeer()
{
    delete m_peer;
    m_peer = nullptr;
    // Half a line from the old peer must not be joined to the first line of the next.
    m_partial.clear();
    m_unread.clear();
}

void FakeServer::write(const QByteArray &bytes)
{
    // Needs an accepted peer.
    m_peer->write(bytes);
}

void FakeServer::readPeer()
{
    // TCP does not keep line borders, so an unfinished tail waits for more: "ab\ncd" yields the
    // line "ab" and leaves "cd".
    m_partial += m_peer->readAll();
    for (int end = int(m_partial.indexOf('\n')); end >= 0; end = int(m_partial.indexOf('\n'))) {
        const QByteArray line = m_partial.left(end);
        // The line is removed and queued before the signal goes out, so a receiver that reads from
        // here finds a consistent state.
        m_partial.remove(0, end + 1);
        m_unread << line;
        emit lineReceived(line);
    }
}

QByteArray FakeServer::nextLine()
{
    if (!m_peer || !Harness::waitUntil([this] { return !m_unread.isEmpty(); }))
        return "<nothing>";
    return m_unread.takeFirst() + '\n';
}

QByteArray FakeServer::takeUnread()
{
    // Does not wait: it returns what has arrived so far, with the unfinished tail last and without
    // a newline.
    QByteArray rest;
    for (const QByteArray &line : std::as_const(m_unread))
        rest += line + '\n';
    rest += m_partial;
    m_unread.clear();
    m_partial.clear();
    return rest;
}

QStringList FakeServer::feed(const QStringList &lines, bool *answered)
{
    for (const QString &l : lines)
        say(l.toUtf8());
    // The barrier is sent after the lines, so once its answer is back, whatever the client wrote
    // before it has been collected. This spares a fixed waiting time.
    say(barrier);
    QStringList written;
    bool back = false;
    while (!back) {
        const QByteArray l = nextLine();
        if (l == "<nothing>")
            break;
        back = l.chopped(1) == barrierAnswer;
        if (!back)
            written << QString::fromUtf8(l.chopped(1));
    }
    if (answered)
        *answered = back;
    return written;
}

void endWithTest(QProcess &process, int maxFiles)
{
#ifdef Q_OS_LINUX
    // The modifier runs in the child between fork and exec, so it has to be set before start() and
    // may make only plain system calls. The kernel then kills the child when its parent dies. A
    // maxFiles of 0 leaves the limit on open files as it is.
    process.setChildProcessModifier([maxFiles] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (maxFiles > 0) {
            const rlimit limit = {rlim_t(maxFiles), rlim_t(maxFiles)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
#else
    Q_UNUSED(process)
    Q_UNUSED(maxFiles)
#endif
}

QString BeamlineProcesses::keyDir()
{
    return sourceDir + QStringLiteral("/config/keys");
}

bool BeamlineProcesses::startServer(const QStringList &extra, const QString &keys, int maxFiles)
{
    endWithTest(m_server, maxFiles);
    // Kept without the port, so that restartServer can pass the same arguments with a fixed port.
    m_serverArgs = QStringList({"--keys", keys}) + extra;
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(VARLO_SERVER_PATH, QStringList({"--port", "0"}) + m_serverArgs);
    return awaitListening();
}

bool BeamlineProcesses::restartServer()
{
    // Refused while the old process still runs or when no port was ever learned. Reusing the port
    // lets clients find the server where it was.
    if (m_server.state() != QProcess::NotRunning || m_port == 0)
        return false;
    m_server.start(VARLO_SERVER_PATH,
                   QStringList({"--port", QString::number(m_port)}) + m_serverArgs);
    return awaitListening();
}

bool BeamlineProcesses::awaitListening()
{
    if (!Harness::waitUntil([this] { return m_server.canReadLine(); }))
        return false;
    const QRegularExpressionMatch m = QRegularExpression("^listening on 127\\.0\\.0\\.1:(\\d+)\n")
                                          .match(QString::fromUtf8(m_server.readLine()));
    // Without a match the captured text is empty and the port becomes 0, which also blocks a later
    // restart.
    m_port = quint16(m.captured(1).toUInt());
    return m.hasMatch() && m_port != 0;
}

bool BeamlineProcesses::startSim(const QString &transcriptPath, const QStringList &extra)
{
    return startSimOn(m_port, transcriptPath, extra);
}

bool BeamlineProcesses::startSimOn(quint16 port, const QString &transcriptPath,
                                   const QStringList &extra)
{
    endWithTest(m_sim);
    m_sim.setProcessChannelMode(QProcess::MergedChannels);
    // An earlier run's "beamline ready" would end the wait below at once.
    m_simOutput.clear();
    m_sim.start(BEAMLINE_SIM_PATH,
                QStringList({"--port", QString::number(port), "--keys", keyDir(), "--transcript",
                             transcriptPath})
                    + extra);
    const bool ready
        = Harness::waitUntil([this] { return simOutput().contains("beamline ready\n"); });
    // The simulator made the file before it logged in.
    if (QFile::exists(transcriptPath))
        m_transcripts.addPath(transcriptPath);
    return ready;
}

QString BeamlineProcesses::simOutput()
{
    m_simOutput += QString::fromUtf8(m_sim.readAll());
    return m_simOutput;
}

void BeamlineProcesses::stop()
{
    for (QProcess *p : {&m_sim, &m_server}) {
        p->kill();
        // The process has really ended when this returns, so its port and files are free for the
        // next start.
        p->waitForFinished();
    }
}

QStringList BeamlineProcesses::transcript(const QString &path)
{
    return QString::fromUtf8(Harness::readFile(path)).split('\n', Qt::SkipEmptyParts);
}

void prepareProgram(QProcess &program, const QString &dir)
{
    endWithTest(program);
    // The child gets this process's environment with a few changes, so the logging rules set below
    // replace those of showDiagnostics.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "orvidian.exec.busy=false");
    env.insert("HOME", dir);
    // Its settings are the test's, never those of whoever runs the tests.
    env.remove("XDG_CONFIG_HOME");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir);
    program.setProcessChannelMode(QProcess::MergedChannels);
}

// File dialogs default to the home directory; the client keeps its server
// history in the working directory.
TempHome::TempHome()
    : m_oldHome(qgetenv("HOME"))
    , m_oldCwd(QDir::currentPath())
{
    // Without a temporary directory, home and working directory stay as they are.
    if (!m_dir.isValid())
        return;
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    QDir::setCurrent(m_dir.path());
}

TempHome::~TempHome()
{
    // This body runs before m_dir is destroyed, so the process has already left the directory by
    // then.
    QDir::setCurrent(m_oldCwd);
    qputenv("HOME", m_oldHome);
}

Varlo *Harness::newClient(quint16 port, const QString &keyFile)
{
    // Has no parent, so the caller must delete it.
    auto *v = new Varlo;
    v->nameOnVarloLE->setText("Pomrix");
    v->keyFileLE->setText(keyFile);
    v->hostLE->setText("127.0.0.1");
    v->portLE->setText(QString::number(port));
    return v;
}

Harness::Proxies Harness::newProxies(Varlo *client)
{
    Proxies p;
    p.target = new SUTarget(client, "Kivrel", "remote", "SU000", "Target", client);
    p.optics = new SUMChanger(client, "modeChanger", "", "SU001", "ModeChanger", client);
    p.gas = new SUMChanger(client, "gasChanger", "", "SU001", "gasChanger", client);
    return p;
}

bool Harness::logIn(Varlo *client)
{
    // The spy is set up before connecting, so that the ready signal is not missed.
    QSignalSpy ready(client, &Varlo::varloIsReady);
    client->connectToVarlo();
    return ready.wait(patience);
}

bool Harness::writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QByteArray Harness::readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Harness::oddFileKinds()
{
    // These names are the keys that placeOddFile and oddFileRefusal compare with, so they have to
    // change together.
    return {"FIFO", "zero device", "directory", "60 MB line", "missing"};
}

bool Harness::placeOddFile(const QString &path, const QString &kind)
{
    // The path may still hold the previous kind, which can be a file or a directory, so both
    // removals are tried.
    QFile::remove(path);
    QDir(path).removeRecursively();
#ifdef Q_OS_LINUX
    const QByteArray name = QFile::encodeName(path);
    if (kind == "FIFO")
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == "zero device") {
        // Making a device node needs privileges. An ordinary user gets a link to the real device
        // instead.
        if (::mknod(name.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0)
            return true;
        // Only where the system's device cannot be replaced.
        return ::geteuid() != 0 && QFile::link("/dev/zero", path);
    }
#endif
    if (kind == "directory")
        return QDir().mkpath(path);
    if (kind == "60 MB line") {
        QFile f(path);
        // resize fills the file up with zero bytes and no newline, so the start written here
        // becomes one line of 60,000,000 bytes without that much being held in memory.
        return f.open(QIODevice::WriteOnly) && f.write("QB 0 8000 10 1 ") > 0 && f.resize(60000000);
    }
    // The removal above has already done the work for "missing"; a kind not handled on this
    // platform gives false.
    return kind == "missing";
}

QString Harness::oddFileRefusal(const QString &kind, const QString &longLine)
{
    if (kind == "FIFO" || kind == "zero device")
        return "it is not a regular file";
    if (kind == "directory")
        return "it is a directory";
    if (kind == "missing")
        return "it does not exist";
    // What is said about the long line depends on who reads the file, so the caller supplies it.
    return longLine;
}

bool Harness::writeClientConfig(const QString &path, quint16 port, const QString &more)
{
    // The key directory and the extra lines go in with one arg() call, so a "%1" inside the extra
    // lines stays as written.
    return writeFile(path,
                     QStringLiteral("INCLUDE %1/config/measdefs.cfg\n"
                                    "VARLO_IP 127.0.0.1\nVARLO_PORT %2\n"
                                    "KEY_ON_VARLO %3/Pomrix.key\n%4\n")
                         .arg(sourceDir)
                         .arg(port)
                         .arg(BeamlineProcesses::keyDir(), more)
                         .toUtf8());
}

bool Harness::copyDemoSchedule(const QString &dir)
{
    if (!QDir(dir).mkpath("examples"))
        return false;
    for (const char *file : {"examples/demo.csv", "examples/demo.prm"}) {
        const QString to = QDir(dir).filePath(file);
        // QFile::copy does not overwrite, so a copy left by an earlier run, perhaps changed since,
        // is removed first.
        QFile::remove(to);
        if (!QFile::copy(sourceDir + '/' + file, to))
            return false;
    }
    return true;
}

bool Harness::prepareDemoRuns(const QString &dir)
{
    // Replaces the filter rules set before, those of showDiagnostics included.
    QLoggingCategory::setFilterRules(QStringLiteral("orvidian.exec.busy.debug=false"));
    // The shared config must hold only the demo's definitions when loadMeasDefs fills the tables
    // from it.
    config.clear();
    if (!config.readFile(sourceDir + QStringLiteral("/config/measdefs.cfg")))
        return false;
    loadMeasDefs();
    return copyDemoSchedule(dir);
}

QStringList Harness::logLines(const Body *body)
{
    QStringList lines;
    for (const QString &l : body->logWindow()->LogDisp->toPlainText().split('\n')) {
        // The stamp is cut by length alone: the pattern is as long as a printed stamp, 23
        // characters. A line without a stamp would lose its beginning.
        if (!l.isEmpty())
            lines << l.mid(QStringLiteral("yy/MM/dd hh:mm:ss.zzz: ").size());
    }
    return lines;
}

QColor Harness::logColour(const Body *body, const QString &msg)
{
    const QTextDocument *doc = body->logWindow()->LogDisp->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The first line ending in the message counts, with the colour of its first stretch of
        // text. An invalid colour means the message was not found.
        if (b.text().endsWith(": " + msg))
            return b.begin().fragment().charFormat().foreground().color();
    }
    return QColor();
}

QTimer *Harness::tickTimer(const Exec *engine)
{
    // Looks only at the engine's own timers, not at those of objects below it, so the tick timer
    // must stay a direct child.
    return engine->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

bool Harness::quickTicks(const Exec *engine, int ms)
{
    QTimer *ticks = tickTimer(engine);
    if (!ticks)
        return false;
    // A running timer goes on with the new interval; a stopped one is not started by this.
    ticks->setInterval(ms);
    return true;
}

namespace {

// A widget as its window shows it: over what lies behind it, which a grab
// would fill with the widget's own window colour instead.
QImage onItsParent(QWidget *w)
{
    // Rendered, a widget never shown first takes the size it asks for.
    w->ensurePolished();
    // This picture is thrown away; it only makes the widget settle its size before the real pixmap
    // is made from it.
    QPixmap probe(1, 1);
    w->render(&probe, QPoint(), QRegion(0, 0, 1, 1), QWidget::DrawChildren);
    const QWidget *behind = w->parentWidget() ? w->parentWidget() : w;
    QPixmap pixmap(w->size());
    // Without its window background drawn, the widget leaves the parts it does not paint in this
    // colour.
    pixmap.fill(behind->palette().color(behind->backgroundRole()));
    w->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap.toImage();
}

} // namespace

bool Harness::looksLikeSheet(QPushButton *button, const QString &sheet)
{
    const QImage shown = onItsParent(button);
    // A sibling, so that it inherits what the button does; polished first, as
    // a sheet may give a button a size of its own.
    QPushButton like(button->text(), button->parentWidget());
    like.setStyleSheet(sheet);
    // A disabled button is drawn differently, so the state is copied. The images must then agree
    // in every pixel, hence the same size too.
    like.setEnabled(button->isEnabled());
    like.ensurePolished();
    like.setFixedSize(button->size());
    return onItsParent(&like) == shown;
}

QColor Harness::shownBackground(QWidget *w, bool ownArea)
{
    // An area is drawn as its window would compose it, over what lies behind
    // it: grabbed by itself, a widget is given its palette's background
    // whether it fills it or not. A field paints its own.
    QImage image;
    if (ownArea) {
        // A line in a window never shown has not been given its size yet.
        if (!w->isVisible())
            w->resize(w->sizeHint());
        // Polishing may lay the widget out again, and size it as its parent's
        // layout says: the picture is taken at the size it ends with.
        w->ensurePolished();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QWidget *behind = w->parentWidget() ? w->parentWidget() : w;
        // Rendering can itself change the size, so a picture that no longer fits is taken again,
        // at most three times.
        for (int tries = 0; tries < 3 && image.size() != w->size(); tries++) {
            QPixmap pixmap(w->size());
            pixmap.fill(behind->palette().color(behind->backgroundRole()));
            w->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
            image = pixmap.toImage();
        }
    } else {
        image = w->grab().toImage();
    }
    // A grab on a high-density screen has more pixels than the widget has units: 200 pixels for a
    // width of 100 give 2, and x = 10 reads pixel 20.
    const qreal scale = image.width() / qreal(qMax(1, w->width()));
    QHash<QRgb, int> counts;
    // Leaves out the frame. A widget 6 or fewer units wide or high has nothing left to sample and
    // gives an invalid colour.
    const int inset = 3;
    for (int y = inset; y < w->height() - inset; y++) {
        for (int x = inset; x < w->width() - inset; x++) {
            // Points covered by a child show the child's colour, not that of the area.
            if (ownArea && w->childAt(x, y))
                continue;
            counts[image.pixel(int(x * scale), int(y * scale))]++;
        }
    }
    QRgb commonest = 0;
    int most = 0;
    // The commonest colour is taken as the background, since text and icons normally cover fewer
    // pixels. In a tie the hash's order decides, so a test should not rely on an even split.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    return most > 0 ? QColor(commonest) : QColor();
}
