#include "app/Startup.h"

#include "app/Config.h"

#include <QCoreApplication>
#include <QTranslator>

#include <csignal>

QString configFileName()
{
    QString name = QStringLiteral("config.cfg");
    if (config.hasArg(QStringLiteral("-c")))
        name = config.argValue(QStringLiteral("-c"));
    if (config.hasArg(QStringLiteral("-config")))
        name = config.argValue(QStringLiteral("-config"));
    return name;
}

bool installTranslation(QCoreApplication &app, QTranslator &translator)
{
    if (config.hasArg(QStringLiteral("-e")))
        return false;
    if (!translator.load(QStringLiteral(":Orvidian_ja_JP")))
        return false;
    return app.installTranslator(&translator);
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
