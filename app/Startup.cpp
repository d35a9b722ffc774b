#include "app/Startup.h"

#include "app/AppLog.h"
#include "app/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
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

bool readConfiguration(QString *why)
{
    const bool named
        = config.hasArg(QStringLiteral("-c")) || config.hasArg(QStringLiteral("-config"));
    QString refused;
    if (config.readFile(configFileName(), &refused) || !named)
        return true;
    *why = refused;
    return false;
}

QString scheduleFileDir()
{
    const QString root = config.value(QStringLiteral("-root"),
                                      config.value(QStringLiteral("ROOT_DIR"), QDir::homePath()));
    return config.value(QStringLiteral("CSV_FILE_LOCATION"), root);
}

bool installTranslation(QCoreApplication &app, QTranslator &translator)
{
    if (config.hasArg(QStringLiteral("-e")))
        return false;
    if (!translator.load(QStringLiteral(":Orvidian_ja_JP")))
        return false;
    // Qt's own texts (file dialogs, message boxes) in the same language;
    // where Qt's catalogue is not installed they stay English.
    auto *qtOwn = new QTranslator(&app);
    if (qtOwn->load(QStringLiteral("qtbase_ja"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtOwn);
    else
        qCDebug(lcApp) << "Qt's Japanese catalogue not found in"
                       << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return app.installTranslator(&translator);
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
