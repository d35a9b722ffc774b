#include "ui/Program.h"

#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "net/PrintableText.h"
#include "ui/AutoRun.h"
#include "ui/Body.h"
#include "ui/MainWindow.h"
#include "ui/RunWatch.h"
#include "ui/StatusService.h"

#include <QApplication>

Program::Program(QApplication &app, bool configRead, const QString &unread)
{
    // Names the data directory that holds the autosave.
    QCoreApplication::setApplicationName(QStringLiteral("Orvidian"));
    // Diagnostics may quote what other nodes sent.
    installPrintableMessages();
    installTranslation(app, m_translator);

    // Measurement definitions are built here; the X-ray database at its first
    // look-up.
    loadMeasDefs();

    m_body = std::make_unique<Body>();
    Body *body = m_body.get();
    // Before the schedule is loaded and a run can begin: the log file and the
    // notices have all of it.
    m_watch = std::make_unique<RunWatch>(body);
    if (configRead) {
        bool warn = false;
        const QString said = configFileSaid(&warn);
        emit body->log(said, warn ? Qt::darkYellow : Qt::black);
    }
    m_window = std::make_unique<MainWindow>(body);
    m_window->show();
    StatusService::start(body);
    QObject::connect(body, &Body::closed, &app, &QApplication::closeAllWindows);
    m_autoRun = std::make_unique<AutoRun>(
        body, configRead ? QString() : AutoRun::configUnread(configFileName(), unread, false));
}

Program::~Program()
{
    m_autoRun.reset();
    m_window.reset();
    m_watch.reset();
    m_body.reset();
}

int Program::finish(int eventLoopResult)
{
    m_watch->finishNotices();
    return m_autoRun->exitStatus(eventLoopResult);
}
