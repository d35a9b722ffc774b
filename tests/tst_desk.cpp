#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "client/SUMChanger.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/MainWindow.h"
#include "ui/Prompt.h"
#include "ui/Prompter.h"
#include "TestHarness.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTranslator>

#include <cstdio>
#include <functional>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
// The test is skipped where the desk cannot be had.
constexpr int skipped = 77;

// A Cu K line the checks pass.
const QStringList cuLine {"1",    "S1",      "",    "",     "",      "Cu",       "K",
                          "-",    "-",       "-",   "Step", "Trans", "Standard", "XAFS",
                          "",     "1,1,2,2", "4",   "eV",   "R-300", "40",       "6.5",
                          "R-40", "300",     "0.3", "R50",  "180",   "2.5"};

// Before the application exists there is no event loop to wait in: the
// desk's processes are polled for.
bool pollUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 100; i++) {
        if (done())
            return true;
        QThread::msleep(100);
    }
    return done();
}

// What `program args` prints; empty when it cannot run.
QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// An X server of its own with a window manager on it, as on an operator's
// desk: stacking, focus and activation are the window manager's, which no
// offscreen test sees.
class Desk
{
public:
    ~Desk()
    {
        // Asked to end, the X server takes its lock and socket with it.
        for (QProcess *p : {&m_wm, &m_x}) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    static bool available()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return false;
        }
        return true;
    }

    bool start()
    {
        int n = 90;
        while (n < 200
               && (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
                   || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))))
            n++;
        m_display = QStringLiteral(":%1").arg(n);
        m_x.start(QStringLiteral("Xvfb"),
                  {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
        if (!m_x.waitForStarted() || !pollUntil([n] {
                return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
            }))
            return false;
        qputenv("DISPLAY", m_display.toLatin1());
        m_wm.start(QStringLiteral("openbox"), {});
        return m_wm.waitForStarted() && pollUntil([] {
                   return output(
                              QStringLiteral("xprop"),
                              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                       .contains(QLatin1String("window id"));
               });
    }

private:
    QString m_display;
    QProcess m_x;
    QProcess m_wm;
};

// Windows bottom to top, as the window manager stacks them.
QList<WId> stacking()
{
    const QString text
        = output(QStringLiteral("xprop"),
                 {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    for (const QString &item : text.section(QLatin1Char('#'), 1).split(QLatin1Char(','))) {
        bool ok = false;
        const WId id = item.trimmed().toULongLong(&ok, 16);
        if (ok)
            ids << id;
    }
    return ids;
}

// A real click of the X server's pointer, through the window manager.
bool clickAt(const QPoint &global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()),
                              QString::number(global.y()), QStringLiteral("click"),
                              QStringLiteral("1")})
        == 0;
}

bool pressKey(const QString &key)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}

} // namespace

// The main window and its prompts on a real X server under a window
// manager: a pending manual step stays pending and in sight whatever the
// operator clicks in the main window.
class TstDesk : public QObject
{
    Q_OBJECT

private:
    TempHome m_home;
    FakeServer m_fake;
    Body *m_body = nullptr;
    MainWindow *m_window = nullptr; // owns m_body when set

    // The program's settings against the fake server.
    void readConfig();
    // Until the window system has answered everything asked of it so far.
    static void settle();

private slots:
    void initTestCase();
    void cleanup();

    void promptStaysPendingAndAbove();
    void staysWithinALaptopScreen();
};

void TstDesk::initTestCase()
{
    QVERIFY(m_home.isValid());
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    loadMeasDefs();
    QVERIFY(m_fake.listen());
}

void TstDesk::cleanup()
{
    if (m_window) {
        delete m_window;
        m_window = nullptr;
        m_body = nullptr;
    }
    delete m_body;
    m_body = nullptr;
    m_fake.reset();
}

void TstDesk::settle()
{
    // xprop is a client of the same server: once it has its answer, the
    // server has handled what the program sent before; the events that
    // followed are then delivered by the event loop.
    stacking();
    QCoreApplication::processEvents();
    QTest::qWait(0);
}

void TstDesk::readConfig()
{
    const QString path = m_home.filePath("desk.cfg");
    QVERIFY(Harness::writeClientConfig(
        path, m_fake.port(),
        QStringLiteral("CSV_FILE_LOCATION %1\nAUTOSAVE_FILE %2\n")
            .arg(m_home.filePath("schedules"), m_home.filePath("autosave/schedule.csv"))));
    config.clear();
    QVERIFY(config.readFile(path));
}

void TstDesk::promptStaysPendingAndAbove()
{
    readConfig();
    m_body = new Body;
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    QVERIFY(m_fake.logIn(m_body->client()));
    m_fake.feed({"Kivrel>Pomrix _Connected"});
    m_body->opticsChanger()->manageAll = false;
    m_body->gasChanger()->manageAll = false;
    m_body->NewAtBottom->click();
    ScheduleEdit *line = m_body->schedule().last();
    line->setValues(cuLine);
    QVERIFY(!line->hasErr);

    QVERIFY(clickAt(m_body->Go->mapToGlobal(m_body->Go->rect().center())));
    Prompter *prompter = m_body->prompts();
    WAIT_COMPARE(prompter->prompts().size(), 2);
    WAIT_VERIFY(prompter->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(prompter));
    const auto above = [this, prompter] {
        const QList<WId> order = stacking();
        const qsizetype p = order.indexOf(prompter->winId());
        return p >= 0 && p > order.indexOf(m_body->winId());
    };
    WAIT_VERIFY(above());
    // Keys meant for the main window (the operator was typing there) must
    // not reach the prompt window: it does not take the focus by itself.
    QVERIFY(pressKey("Return"));
    settle();
    QCOMPARE(prompter->prompts().size(), 2);

    // The operator clicks the main window and presses Return in it: the
    // prompts stay, and the prompt window stays in sight above it.
    const QPoint empty = m_body->mapToGlobal(QPoint(m_body->width() / 2, m_body->height() - 10));
    for (int i = 0; i < 3; i++) {
        QVERIFY(clickAt(empty));
        settle();
        QVERIFY(pressKey("Return"));
        settle();
    }
    WAIT_VERIFY(m_body->isActiveWindow());
    settle();
    QCOMPARE(prompter->prompts().size(), 2);
    QVERIFY(prompter->isVisible());
    QVERIFY(above());

    // Return in the prompt window confirms the oldest prompt, and that only.
    auto *show = m_body->findChild<QPushButton *>("ShowPrompt");
    QVERIFY(show && show->isVisible());
    QVERIFY(clickAt(show->mapToGlobal(show->rect().center())));
    settle();
    QVERIFY(clickAt(prompter->mapToGlobal(QPoint(prompter->width() / 2, 5))));
    WAIT_VERIFY(prompter->isActiveWindow());
    QVERIFY(pressKey("Return"));
    WAIT_COMPARE(prompter->prompts().size(), 1);
    settle();
    QCOMPARE(prompter->prompts().size(), 1);
    m_body->Stop->click();
}

// What Resume will do is said beside its choices; however long the text,
// the window manager must not widen the window past the screen's edge.
void TstDesk::staysWithinALaptopScreen()
{
    readConfig();
    // In Japanese, as at the beamline: its run controls fill most of the row.
    QTranslator japanese;
    QVERIFY(installTranslation(*QCoreApplication::instance(), japanese));
    m_body = new Body;
    m_window = new MainWindow(m_body);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    settle();
    const QRect screen = m_window->screen()->availableGeometry();
    const QSize first = m_window->size();
    auto *says = m_body->findChild<QLabel *>("ResumeSays");
    QVERIFY(says);
    says->setText(QString(160, QLatin1Char('x')));
    settle();
    settle();
    QCOMPARE(m_window->size(), first);
    QVERIFY(screen.contains(m_window->frameGeometry()));
}

int main(int argc, char *argv[])
{
    if (!Desk::available()) {
        std::puts("SKIP: Xvfb, openbox, xdotool or xprop not found");
        return skipped;
    }
    Desk desk;
    if (!desk.start()) {
        std::puts("SKIP: no X server with a window manager could be started");
        return skipped;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TstDesk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desk.moc"
