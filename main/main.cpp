#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "net/PrintableText.h"
#include "ui/AutoRun.h"
#include "ui/Body.h"
#include "ui/MainWindow.h"
#include "ui/RunWatch.h"
#include "ui/StatusService.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    // Read before the application is built: the help and a refused option
    // need no display.
    config.parseArgs(argc, argv);
    if (AutoRun::versionAsked()) {
        std::printf("orvidian %s\n", programVersion().toLatin1().constData());
        return 0;
    }
    if (AutoRun::helpAsked()) {
        std::fputs(AutoRun::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QString refused;
    if (!AutoRun::checkArgs(&refused)) {
        std::fprintf(stderr, "orvidian: %s\n", refused.toLocal8Bit().constData());
        return RunSummary::NotStarted;
    }

    // An unattended run whose configuration cannot be read ends before
    // anything is built: nobody would see a message box.
    QString unread;
    const bool configRead = readConfiguration(&unread);
    if (!configRead && config.hasArg(QStringLiteral("-autostart"))) {
        const QString said = AutoRun::configUnread(configFileName(), unread, true);
        std::fprintf(stderr, "orvidian: %s\n", said.toLocal8Bit().constData());
        return RunSummary::NotStarted;
    }

    QApplication app(argc, argv);
    // Names the data directory that holds the autosave.
    QCoreApplication::setApplicationName(QStringLiteral("Orvidian"));
    // Diagnostics may quote what other nodes sent.
    installPrintableMessages();
    QTranslator translator;

    installTranslation(app, translator);

    // Measurement definitions (and with them the X-ray database) are built here.
    loadMeasDefs();

    Body body;
    // Before the schedule is loaded and a run can begin: the log file and the
    // notices have all of it.
    RunWatch watch(&body);
    if (configRead) {
        bool warn = false;
        const QString said = configFileSaid(&warn);
        emit body.log(said, warn ? Qt::darkYellow : Qt::black);
    }
    MainWindow window(&body);
    window.show();
    StatusService::start(&body);
    QObject::connect(&body, &Body::closed, &app, &QApplication::closeAllWindows);
    AutoRun autoRun(
        &body, configRead ? QString() : AutoRun::configUnread(configFileName(), unread, false));

    const int result = app.exec();
    watch.finishNotices();
    return autoRun.exitStatus(result);
}
