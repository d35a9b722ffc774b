#include "app/Config.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "ui/AutoRun.h"
#include "ui/Program.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    ignoreFileSizeSignal();
    readTimeZoneOnce();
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
    Program program(app, configRead, unread);
    return program.finish(app.exec());
}
