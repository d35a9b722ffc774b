#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "net/PrintableText.h"
#include "ui/AutoRun.h"
#include "ui/Body.h"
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
    if (config.hasArg(QStringLiteral("-h")) || config.hasArg(QStringLiteral("-help"))) {
        std::fputs(AutoRun::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QString refused;
    if (!AutoRun::checkArgs(&refused)) {
        std::fprintf(stderr, "orvidian: %s\n", refused.toLocal8Bit().constData());
        return RunSummary::NotStarted;
    }

    QApplication app(argc, argv);
    // Names the data directory that holds the autosave.
    QCoreApplication::setApplicationName(QStringLiteral("Orvidian"));
    // Diagnostics may quote what other nodes sent.
    installPrintableMessages();
    QTranslator translator;

    config.readFile(configFileName());
    installTranslation(app, translator);

    // Measurement definitions (and with them the X-ray database) are built here.
    loadMeasDefs();

    auto *body = new Body;
    body->show();
    StatusService::start(body);
    QObject::connect(body, &Body::closed, &app, &QApplication::closeAllWindows);
    AutoRun autoRun(body);

    const int result = app.exec();
    delete body;
    return autoRun.exitStatus(result);
}
