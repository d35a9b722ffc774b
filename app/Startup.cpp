/*
 * Settles what start-up needs before the program proper runs: the configuration file, the schedule
 * directory, the language, and two process-wide settings. The configuration functions share one
 * choice of file, so what is read and what is logged agree as long as arguments and files stay the
 * same. They consult the global config, whose arguments have to be parsed first; the keys used for
 * the schedule directory also need the file read.
 */
#include "app/Startup.h"

#include "app/AppLog.h"
#include "app/Config.h"
#include "app/ConfigLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <csignal>

namespace {

// Tells an empty path given by option from a search that found nothing; only the latter is no
// fault.
bool configNamed()
{
    return config.hasArg(QStringLiteral("-c")) || config.hasArg(QStringLiteral("-config"));
}

} // namespace

QString configFileName()
{
    if (config.hasArg(QStringLiteral("-config")))
        return config.argValue(QStringLiteral("-config"));
    if (config.hasArg(QStringLiteral("-c")))
        return config.argValue(QStringLiteral("-c"));
    return ConfigLookup::firstPresent(ConfigLookup::places());
}

bool readConfiguration(QString *why)
{
    const QString path = configFileName();
    // An option naming an empty path does not return here: it goes on to readFile, which decides.
    if (path.isEmpty() && !configNamed())
        return true;
    QString refused;
    if (config.readFile(path, &refused))
        return true;
    *why = refused;
    return false;
}

QString configFileSaid(bool *warn)
{
    const QString path = configFileName();
    *warn = path.isEmpty() && !configNamed();
    if (*warn)
        return ConfigLookup::noneSaid(ConfigLookup::places());
    return ConfigLookup::readSaid(path);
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
    // The application owns qtOwn, so it outlives this call. Qt asks the translator installed last
    // first, so the program's own catalogue goes in after it and wins where both hold a text.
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

void readTimeZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    // The leading colon makes the C library take the rest as the name of a zone file.
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}
