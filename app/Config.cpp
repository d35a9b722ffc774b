/*
 * Turns the command line and the configuration file, with its includes, into one ordered list of
 * entries that the look-ups scan. Both readers end in store(), so an option and a file line look
 * alike afterwards: a key, its first item and the text behind the key. The order of the calls
 * decides precedence, because value() and argValue() search from the end and a later entry hides
 * an earlier one.
 */
#include "app/Config.h"

#include "app/AppLog.h"
#include "app/RegularFile.h"
#include "app/TextUtils.h"

#include <QDebug>
#include <QFileInfo>
#include <QTextStream>

Config config;

namespace {

// Of a configuration with all its includes: a file may include another many
// times over without a cycle.
constexpr qint64 totalBytes = 16 * RegularFile::MiB;

// An option's argument may itself start with "-" when it is a number ("-5", "-.5").
bool isOptionArgument(const QString &arg)
{
    if (!arg.startsWith(QLatin1Char('-')))
        return true;
    return arg.size() > 1 && (arg.at(1).isDigit() || arg.at(1) == QLatin1Char('.'));
}

} // namespace

void Config::parseArgs(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; i++)
        args << QString::fromLocal8Bit(argv[i]);
    parseArgs(args);
}

// For "-x a b" the value is "a" and the rest "a b", and the scan goes on behind "b". Words before
// the first option belong to none and are skipped.
void Config::parseArgs(const QStringList &args)
{
    int i = 0;
    while (i < args.size()) {
        const QString option = args.at(i);
        if (!option.startsWith(QLatin1Char('-'))) {
            i++;
            continue;
        }
        QString value;
        if (i + 1 < args.size() && isOptionArgument(args.at(i + 1)))
            value = args.at(i + 1);
        QStringList run;
        int j = i + 1;
        while (j < args.size() && !args.at(j).startsWith(QLatin1Char('-')))
            run << args.at(j++);
        store(option, value, run.join(QLatin1Char(' ')));
        i = j;
    }
}

bool Config::readFile(const QString &path, QString *why)
{
    // Both start afresh for each top-level read and go by reference through its includes, so
    // nested files share one chain and one allowance.
    QStringList reading;
    qint64 room = totalBytes;
    return readFile(path, reading, room, why);
}

bool Config::readFile(const QString &path, QStringList &reading, qint64 &room, QString *why)
{
    QByteArray text;
    QString refused;
    if (!RegularFile::read(path, RegularFile::configuration, &text, &refused, QIODevice::Text)) {
        qCWarning(lcApp).noquote() << "Can't open config file : " + path + ": " + refused;
        if (why)
            *why = refused;
        return false;
    }
    if (text.size() > room) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Can't open config file : %1: the configuration "
                              "would be larger than %2 with it")
                   .arg(path, RegularFile::sizeText(totalBytes));
        return false;
    }
    // Not given back when the file ends: a file included twice is charged twice.
    room -= text.size();
    // A file that includes itself (directly or through others) would be read forever.
    const QString id = QFileInfo(path).canonicalFilePath();
    // Pushed only after the refusals above, so that the early returns leave the chain as they
    // found it.
    reading << id;

    QTextStream in(text);
    in.setEncoding(QStringConverter::Utf8);
    // Local to this call, so a comment block neither reaches into an included file nor out of it.
    bool inBlock = false;
    bool first = true;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (first && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        first = false;

        line = stripComment(line);
        if (isBlank(line))
            continue;
        QString key, value;
        const QString rest = getItem(line, key);
        getItem(rest, value);
        const QString upperKey = key.toUpper();

        if (upperKey == QLatin1String("%COMMENT")) {
            // Text that is no number gives 0, so whatever is not 1 ends the block. The ending line
            // itself is then stored like other keys.
            inBlock = value.toInt() == 1;
            if (inBlock)
                continue;
        } else if (inBlock) {
            continue;
        }

        if (upperKey == QLatin1String("INCLUDE")) {
            if (reading.contains(QFileInfo(value).canonicalFilePath())) {
                qCWarning(lcApp).noquote()
                    << "Can't include config file (already being read) : " + value;
                continue;
            }
            // The included entries land at this place in the list, so lines after the INCLUDE
            // override them. A refusal is logged by the call and the rest of this file is still
            // read.
            readFile(value, reading, room);
        } else {
            store(key, value, rest);
        }
    }
    // Only the chain of open files counts as a cycle; the same file may be included again later.
    reading.removeLast();
    return true;
}

void Config::store(const QString &key, const QString &value, const QString &rest)
{
    m_entries.append(Entry {key, key.toUpper(), value, rest});
}

QString Config::value(const QString &key, const QString &def) const
{
    const QString upper = key.toUpper();
    for (int i = m_entries.size() - 1; i >= 0; i--) {
        if (m_entries.at(i).upperKey == upper)
            return m_entries.at(i).value;
    }
    return def;
}

QStringList Config::valuesOf(const QString &key) const
{
    const QString upper = key.toUpper();
    QStringList rests;
    for (const Entry &e : m_entries) {
        if (e.upperKey == upper)
            rests << e.rest;
    }
    return rests;
}

// Unlike value(), "-c" and "-C" are different keys here.
QString Config::argValue(const QString &key, const QString &def) const
{
    for (int i = m_entries.size() - 1; i >= 0; i--) {
        if (m_entries.at(i).key == key)
            return m_entries.at(i).value;
    }
    return def;
}

bool Config::hasArg(const QString &key) const
{
    for (const Entry &e : m_entries) {
        if (e.key == key)
            return true;
    }
    return false;
}
