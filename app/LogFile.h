#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

// The log as a file that a week's unattended run can leave on: each line
// with its time and level, flushed as it comes, in a new file every day
// (orvidian.log is written as orvidian-2026-12-31.log). Only an absent or a
// regular file is written; a failure is reported once, until a write works
// again.
class LogFile : public QObject
{
    Q_OBJECT

public:
    enum Level { Info, Warn, Error };
    Q_ENUM(Level)

    // path: as configured; a relative one lies in the program's data directory.
    explicit LogFile(const QString &path, QObject *parent = nullptr);

    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }

    static QString resolvedPath(const QString &configured);
    // The file of date: the date before the extension.
    static QString dayPath(const QString &path, const QDate &date);
    static QString levelName(Level level);

    QString path() const { return m_path; }
    // The file written now, or last tried.
    QString currentPath() const { return m_file.fileName(); }

    // False when the line could not be written; the first failure after a
    // success is reported by writeFailed.
    bool append(Level level, const QString &msg);

signals:
    void writeFailed(const QString &path, const QString &why);

private:
    bool open(const QDate &date);
    bool fail(const QString &why);

    QString m_path;
    QFile m_file;
    QDate m_date; // of the open file
    bool m_failing = false;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
