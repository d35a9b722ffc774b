#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Settings of the whole run: the command-line options first, then the lines of
// the configuration file (with its includes expanded in place). Nothing is ever
// removed; a key may repeat and the last occurrence wins.
class Config
{
public:
    struct Entry
    {
        QString key;
        QString upperKey;
        QString value;
        QString rest;
    };

    void parseArgs(int argc, char **argv);
    void parseArgs(const QStringList &args); // args without the program name
    // False, with the reason in *why when given, when path itself cannot be
    // read; an INCLUDE that cannot be read is only said.
    bool readFile(const QString &path, QString *why = nullptr);

    // Keys compared case-insensitively, last occurrence wins.
    QString value(const QString &key, const QString &def = QString()) const;
    QStringList valuesOf(const QString &key) const;

    // Keys compared exactly as written (the "-c", "-config" and "-e" options).
    QString argValue(const QString &key, const QString &def = QString()) const;
    bool hasArg(const QString &key) const;

    const QList<Entry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    // room: what the configuration may still read, with its includes.
    bool readFile(const QString &path, QStringList &reading, qint64 &room, QString *why = nullptr);
    void store(const QString &key, const QString &value, const QString &rest);

    QList<Entry> m_entries;
};

extern Config config;
