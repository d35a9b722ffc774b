#include "ui/MainWindow.h"

#include "ui/Body.h"
#include "ui/LogArea.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QScreen>
#include <QSettings>
#include <QShortcut>

namespace {

QSettings windowSettings()
{
    return QSettings(QStringLiteral("Orvidian"), QCoreApplication::applicationName());
}

const QString geometryKey = QStringLiteral("window/geometry");
const QString stateKey = QStringLiteral("window/state");

} // namespace

MainWindow::MainWindow(Body *body, QWidget *parent)
    : QMainWindow(parent)
    , m_body(body)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(body->windowTitle());
    setCentralWidget(body);
    body->show();
    setupLogDock();
    placeOnScreen();
}

MainWindow::~MainWindow()
{
    // The body and its log are its owner's, not this window's children.
    m_body->logWindow()->setParent(nullptr);
    takeCentralWidget();
}

void MainWindow::setupLogDock()
{
    LogArea *log = m_body->logWindow();
    m_logDock = new QDockWidget(log->windowTitle(), this);
    m_logDock->setObjectName(QStringLiteral("LogDock"));
    // The dock shows what it is given, and a hidden log is hidden again at
    // once: it is laid out when it is first shown, not for that moment.
    const bool shown = m_body->ShowLog->isChecked();
    log->layout()->setEnabled(shown);
    m_logDock->setWidget(log);
    log->layout()->setEnabled(true);
    addDockWidget(Qt::BottomDockWidgetArea, m_logDock);
    log->setVisible(shown);
    m_logDock->setVisible(shown);
    // Either box shows the log, in view: a floating dock comes to the front.
    for (QCheckBox *box : {m_body->ShowLog, m_body->ShowVarloLog}) {
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            m_logDock->setVisible(on);
            if (on && m_logDock->isFloating()) {
                m_logDock->raise();
                m_logDock->activateWindow();
            }
        });
    }
    // Closed by its own button or Escape: the box says so. At its first
    // showing a few lines of log go under the schedule, which keeps its height.
    connect(m_logDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && !m_logSized) {
            m_logSized = true;
            resizeDocks({m_logDock}, {m_logDock->fontMetrics().height() * 9}, Qt::Vertical);
        }
        if (!visible && m_logDock->isHidden())
            m_body->ShowLog->setChecked(false);
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), m_logDock);
    close->setContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QShortcut::activated, this, [this] {
        m_logDock->hide();
        m_body->ShowLog->setChecked(false);
    });
}

// Within the screen it is on, at most as large as the body would like.
QRect MainWindow::firstGeometry(const QRect &available, const QSize &wanted)
{
    const QSize size = wanted.boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(available.center());
    return placed;
}

void MainWindow::placeOnScreen()
{
    QSettings settings = windowSettings();
    const QByteArray geometry = settings.value(geometryKey).toByteArray();
    if (!geometry.isEmpty() && restoreGeometry(geometry)) {
        m_logSized = restoreState(settings.value(stateKey).toByteArray());
        return;
    }
    const QScreen *on = screen();
    if (!on)
        return;
    // The window's frame (title bar, borders) is outside of its geometry.
    const QMargins frame(8, 36, 8, 8);
    const QRect available = on->availableGeometry().marginsRemoved(frame);
    setGeometry(firstGeometry(available, m_body->size().grownBy(QMargins(0, 0, 0, 160))));
}

void MainWindow::remember()
{
    QSettings settings = windowSettings();
    settings.setValue(geometryKey, saveGeometry());
    settings.setValue(stateKey, saveState());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The body decides: a running schedule asks first.
    if (!m_body->close()) {
        event->ignore();
        return;
    }
    remember();
    event->accept();
}
