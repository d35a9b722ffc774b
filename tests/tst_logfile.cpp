/*
 * Checks how LogFile derives a dated file name, moves to another file when the date changes and
 * reports a day it cannot write, and how LogLevel turns a colour into a level. The tests that
 * append give the log a clock that returns m_now, so they step through midnight and whole days
 * without waiting. The results are read back from the files under m_dir, from the return value of
 * append and from the writeFailed signal.
 */
#include "app/LogFile.h"
#include "ui/LogLevel.h"
#include "TestHarness.h"

#include <QColor>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// The log as a file of each day: its names, the day's change, what cannot be
// written, and the level of a log window's colour.
class TstLogFile : public QObject
{
    Q_OBJECT

private:
    TempHome m_dir;
    // The log's clock reads this through a captured this pointer, so assigning it moves the time
    // of the next append. It must be set before the first line is appended.
    QDateTime m_now;

    QStringList lines(const QString &path) const
    {
        return QString::fromUtf8(Harness::readFile(path)).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void dayPath_data();
    void dayPath();
    void relativeInDataDirectory();
    void newFileEachDay();
    void unwritableSaidOnce();
    void levelOfColour_data();
    void levelOfColour();
};

void TstLogFile::dayPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("extension") << "/var/log/orvidian.log"
                               << "/var/log/orvidian-2026-12-31.log";
    QTest::newRow("two dots") << "/x/run.night.txt"
                              << "/x/run.night-2026-12-31.txt";
    QTest::newRow("none") << "/x/orvidian"
                          << "/x/orvidian-2026-12-31";
    QTest::newRow("dot in a directory") << "/x.d/orvidian"
                                        << "/x.d/orvidian-2026-12-31";
    // The leading dot of a hidden file does not start an extension, so the date goes at the end
    // and not before the dot.
    QTest::newRow("hidden file") << "/x/.log"
                                 << "/x/.log-2026-12-31";
}

void TstLogFile::dayPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(LogFile::dayPath(path, QDate(2026, 12, 31)), expected);
}

void TstLogFile::relativeInDataDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(LogFile::resolvedPath("logs/orvidian.log"), data + "/logs/orvidian.log");
    QCOMPARE(LogFile::resolvedPath("/var/log/o.log"), QString("/var/log/o.log"));
}

// The line that comes after midnight opens the next day's file; the earlier
// day's file keeps its lines, each with its time and level.
void TstLogFile::newFileEachDay()
{
    LogFile log(m_dir.filePath("days/orvidian.log"));
    m_now = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
    log.setClock([this] { return m_now; });
    QVERIFY(log.append(LogFile::Info, "first"));
    m_now = m_now.addSecs(1);
    // The line break inside the message is written as a space, so that an entry stays one line in
    // the file.
    QVERIFY(log.append(LogFile::Error, "a failure\nin two lines"));
    // From 23:59:59 two more seconds lead to 00:00:01 on 1 January 2027, so this line belongs in
    // the next file.
    m_now = m_now.addSecs(2);
    QVERIFY(log.append(LogFile::Warn, "next year"));

    QCOMPARE(lines(m_dir.filePath("days/orvidian-2026-12-31.log")),
             QStringList({"2026-12-31T23:59:58 INFO first",
                          "2026-12-31T23:59:59 ERROR a failure in two lines"}));
    QCOMPARE(lines(m_dir.filePath("days/orvidian-2027-01-01.log")),
             QStringList({"2027-01-01T00:00:01 WARN next year"}));
}

// A directory where the day's file should be: said once, however many lines
// fail, and once more when a later day fails after lines were written again.
void TstLogFile::unwritableSaidOnce()
{
    const QString path = m_dir.filePath("odd/orvidian.log");
    // Directories take the names of the files for 1 and 3 January, so opening those fails, while
    // the name for 2 January stays free.
    QVERIFY(QDir().mkpath(m_dir.filePath("odd/orvidian-2027-01-01.log")));
    QVERIFY(QDir().mkpath(m_dir.filePath("odd/orvidian-2027-01-03.log")));
    LogFile log(path);
    m_now = QDateTime(QDate(2027, 1, 1), QTime(12, 0));
    log.setClock([this] { return m_now; });
    QSignalSpy failed(&log, &LogFile::writeFailed);

    for (int i = 0; i < 3; i++)
        QVERIFY(!log.append(LogFile::Info, "lost"));
    // Three appends failed and each returned false, but the signal came once. Its arguments are
    // the path of that day's file and the reason.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), m_dir.filePath("odd/orvidian-2027-01-01.log"));
    QCOMPARE(failed.at(0).at(1).toString(), QString("it is a directory"));

    m_now = m_now.addDays(1);
    QVERIFY(log.append(LogFile::Info, "kept"));
    m_now = m_now.addDays(1);
    QVERIFY(!log.append(LogFile::Info, "lost again"));
    QVERIFY(!log.append(LogFile::Info, "lost again"));
    // The successful line on 2 January ended the silence, so the first failure on 3 January is
    // reported and the second is not: two signals in all.
    QCOMPARE(failed.size(), 2);
    QCOMPARE(lines(m_dir.filePath("odd/orvidian-2027-01-02.log")),
             QStringList({"2027-01-02T12:00:00 INFO kept"}));
}

void TstLogFile::levelOfColour_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("level");

    QTest::newRow("red") << QColor(Qt::red) << int(LogFile::Error);
    QTest::newRow("dark red") << QColor(Qt::darkRed) << int(LogFile::Error);
    QTest::newRow("crimson") << QColor(220, 20, 60) << int(LogFile::Error);
    QTest::newRow("orange") << QColor(255, 165, 0) << int(LogFile::Warn);
    QTest::newRow("dark orange") << QColor(255, 140, 0) << int(LogFile::Warn);
    // Levels follow ranges of colour, not a list of exact values: this darker shade still counts
    // as a warning, while the pale pink below, though reddish, is plain information. An invalid
    // colour is information too.
    QTest::newRow("dark yellow") << QColor(Qt::darkYellow) << int(LogFile::Warn);
    QTest::newRow("black") << QColor(Qt::black) << int(LogFile::Info);
    QTest::newRow("none") << QColor() << int(LogFile::Info);
    QTest::newRow("sent message green") << QColor(0, 200, 120) << int(LogFile::Info);
    QTest::newRow("blue") << QColor(Qt::blue) << int(LogFile::Info);
    QTest::newRow("grey") << QColor(Qt::gray) << int(LogFile::Info);
    QTest::newRow("pale pink") << QColor(255, 192, 192) << int(LogFile::Info);
}

void TstLogFile::levelOfColour()
{
    QFETCH(QColor, colour);
    QFETCH(int, level);
    QCOMPARE(int(LogLevel::of(colour)), level);
}

QTEST_MAIN(TstLogFile)
#include "tst_logfile.moc"
