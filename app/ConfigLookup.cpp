/*
 * Lists the places where a configuration file may stand, picks the first one occupied, and words
 * the log line for either outcome. The order of places() is the precedence, and noneSaid() relies
 * on the same order.
 */
#include "app/ConfigLookup.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString fileInDir = QStringLiteral("/orvidian/orvidian.cfg");

} // namespace

QStringList ConfigLookup::places(const QString &systemDir)
{
    // XDG: a relative XDG_CONFIG_HOME is invalid and is ignored.
    QString userDir = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (userDir.isEmpty() || QDir::isRelativePath(userDir))
        userDir = QDir::homePath() + QStringLiteral("/.config");
    return {QDir::current().filePath(QStringLiteral("config.cfg")), userDir + fileInDir,
            systemDir + fileInDir};
}

QString ConfigLookup::firstPresent(const QStringList &places)
{
    for (const QString &path : places) {
        const QFileInfo info(path);
        // exists() follows a link and is false for a dangling one, so the link itself is asked for
        // too.
        if (info.exists() || info.isSymLink())
            return path;
    }
    return QString();
}

QString ConfigLookup::readSaid(const QString &path)
{
    return tr("Settings read from %1.").arg(path);
}

QString ConfigLookup::noneSaid(const QStringList &places)
{
    // value() gives an empty string for a place the list lacks.
    return tr("No configuration file found (looked for %1, %2 and %3); every setting has its "
              "default.")
        .arg(places.value(0), places.value(1), places.value(2));
}
