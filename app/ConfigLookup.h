#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Where the settings come from when the command line names no file:
// "config.cfg" of the working directory, as ever, else the user's file, then
// the machine's, where XDG and Debian put them, so that an installed program
// finds its configuration from any working directory.
class ConfigLookup
{
    Q_DECLARE_TR_FUNCTIONS(ConfigLookup)

public:
    // config.cfg of the working directory, $XDG_CONFIG_HOME/orvidian/orvidian.cfg
    // (~/.config when that is unset, empty or relative), then
    // systemDir/orvidian/orvidian.cfg.
    static QStringList places(const QString &systemDir = QStringLiteral("/etc"));
    // The first of places that stands there, whatever it is: a user's file
    // that cannot be read is said, not passed over for the machine's. Empty
    // when none stands.
    static QString firstPresent(const QStringList &places);

    // For the log: the file the settings were read from, or the places where
    // none was.
    static QString readSaid(const QString &path);
    static QString noneSaid(const QStringList &places);
};
