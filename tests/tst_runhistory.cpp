/*
 * Plays timed engine events into a run history and checks the CSV file it leaves, what is read
 * back from that file and what the history window lists. The lines in m_lines are what event
 * indices refer to; play() sets m_now before it emits a signal, and the history takes its times
 * from there. Tests without events write the file themselves, through records(), and then read its
 * tail or open a window on it. The temporary directory is shared by the whole test object and
 * histories append to their file, so tests keep apart by using directory names of their own.
 */
#include "app/Config.h"
#include "app/MeasDefs.h"
#include "exec/Exec.h"
#include "exec/RunHistory.h"
#include "schedule/ScheduleLine.h"
#include "ui/HistoryWindow.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Second 0 of the events in play(). The texts in records() and fileAsWritten() spell out the same
// moment, so they have to change along with it.
const QDateTime runStart(QDate(2024, 5, 1), QTime(22, 0));
// Eleven columns, without the reason that a newly written file has as its twelfth. Files built
// from this header therefore also cover reading records that carry no reason.
const QByteArray fileHeader
    = "run,start,end,line,holder,sample,file,element,edge,outcome,seconds\n";

// Records first to last as the file holds them, each with its number as its
// line, all of one run.
QByteArray records(int first, int last, const char *lineEnd = "\n")
{
    // Run, start and end are the same in each record; the line number and the sample made from it
    // tell records apart. That makes the text of one record unique in a file, which readTail()
    // relies on to find its offset.
    QByteArray text;
    for (int n = first; n <= last; n++)
        text += "2024-05-01T22:00:00,2024-05-01T22:00:00,2024-05-01T22:01:00,"
            + QByteArray::number(n) + ",1,S" + QByteArray::number(n) + ",f.dat,Cu,K,measured,60.0"
            + lineEnd;
    return text;
}

// Both ends are included: numbers(3, 5) is 3, 4, 5. A first above last gives an empty list.
QList<int> numbers(int first, int last)
{
    QList<int> list;
    for (int n = first; n <= last; n++)
        list << n;
    return list;
}

} // namespace

// The run history: what the engine's signals leave in the file, read back,
// and the window that lists it.
class TstRunHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Refilled by init() for each test and data row, so an event index of 0 to 2 means the same
    // line everywhere.
    QList<ScheduleLine> m_lines;
    // The history's clock returns this value when it is asked, so the time has to be set before
    // the signal that makes the history look at it.
    QDateTime m_now;

    void addLine(const QString &holder, const QString &sample, const QString &file,
                 const QString &element, const QString &edge);
    // Plays engine events ("<seconds> begin <idx>", "<seconds> ended <idx>
    // <outcome>", "<seconds> finished") into a history the way the main
    // window wires it.
    void play(RunHistory &history, const QStringList &events);
    QString historyDir(const char *name) const;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outcomes_data();
    void outcomes();
    void fileAsWritten();
    void readBack();
    void tornLineAfterCrash();
    void unwritableFile();
    void windowNewestFirst();
    void readTail_data();
    void readTail();
    void windowListsTheLastRecords();
    void localTimes_data();
    void localTimes();
};

void TstRunHistory::initTestCase()
{
    // A failure in initTestCase() keeps Qt Test from running any of the tests, so none of them
    // meets a missing directory or missing definitions.
    QVERIFY(m_dir.isValid());
    // The configuration is global; clearing it first leaves nothing but the entries of the file
    // read next.
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/measdefs.cfg")));
    loadMeasDefs();
}

void TstRunHistory::init()
{
    // The second line has a comma in its sample and the third has quotes in its file name, so that
    // writing and reading them back needs the quoting rules of CSV. The first needs none.
    addLine("1", "S001", "cu-1.dat", "Cu", "K");
    addLine("2", "S002, pellet", "zn-2.dat", "Zn", "K");
    addLine("3", "S003", "pb \"thin\".dat", "Pb", "L3");
}

void TstRunHistory::cleanup()
{
    m_lines.clear();
}

void TstRunHistory::addLine(const QString &holder, const QString &sample, const QString &file,
                            const QString &element, const QString &edge)
{
    // The items go by position: the two empty ones keep the file name in fifth place, before
    // element and edge. Commas need no quoting here, as the items are already separate.
    m_lines << ScheduleLine::fromItems({holder, sample, "", "", file, element, edge});
}

QString TstRunHistory::historyDir(const char *name) const
{
    // Nothing is created here. A test that only plays events leaves it to the history to make both
    // directory levels, while one that writes the file itself must call mkpath() first.
    return m_dir.filePath(QString::fromLatin1(name) + "/data");
}

void TstRunHistory::play(RunHistory &history, const QStringList &events)
{
    // The engine lives for one call, and its connections go with it. A second play() into the same
    // history therefore delivers each event once, not twice.
    Exec exec;
    history.setClock([this] { return m_now; });
    // The engine signals a bare index, while the history wants the line itself as well, so the
    // lambda looks it up. An index outside the list is dropped before at() could assert on it.
    connect(&exec, &Exec::executing, &history, [this, &history](int idx) {
        if (idx >= 0 && idx < m_lines.size())
            history.lineBegun(m_lines.at(idx), idx);
    });
    connect(&exec, &Exec::lineEnded, &history, &RunHistory::noticedLineEnded);
    connect(&exec, &Exec::finished, &history, &RunHistory::noticedExecFinished);
    for (const QString &event : events) {
        // Words are: seconds, verb, index, outcome number, and then the reason, which may hold
        // spaces. From "103 ended 1 1 Dark Current too high", mid(4) joined again gives "Dark
        // Current too high"; without further words the reason is empty.
        const QStringList w = event.split(' ');
        // Fractions of a second survive as milliseconds: "12.34" sets the clock 12340 ms after
        // runStart. The slots run directly inside emit, so they see this time.
        m_now = runStart.addMSecs(qint64(w.at(0).toDouble() * 1000));
        if (w.at(1) == "begin")
            emit exec.executing(w.at(2).toInt());
        else if (w.at(1) == "ended")
            emit exec.lineEnded(w.at(2).toInt(), Exec::LineOutcome(w.at(3).toInt()),
                                w.mid(4).join(' '));
        else
            emit exec.finished(true);
    }
}

void TstRunHistory::outcomes_data()
{
    // Outcomes in the events are the numbers of Exec::LineOutcome, which play() casts without a
    // check: 0 measured, 1 start error, 2 holder error, 3 stopped, 4 program gone. Reordering that
    // enum changes what these rows mean.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("records"); // "line outcome seconds"

    QTest::newRow("one start error and one stop")
        << QStringList {"0 begin 0",   "100 ended 0 0", "100 begin 1", "103 ended 1 1",
                        "104 begin 2", "150 ended 2 3", "150 finished"}
        << QStringList {"1 measured 100", "2 start error 4", "3 stopped 46"};
    QTest::newRow("holder error: the line goes on to its end")
        << QStringList {"0 begin 0", "5 ended 0 2", "300 begin 1", "400 ended 1 0", "400 finished"}
        << QStringList {"1 holder error 300", "2 measured 100"};
    // Outcome 1 at 5 s stands against outcome 4 at 6 s, while the duration still runs on to the
    // end at 10 s.
    QTest::newRow("the first outcome of a line is kept")
        << QStringList {"0 begin 0", "5 ended 0 1", "6 ended 0 4", "10 finished"}
        << QStringList {"1 start error 10"};
    QTest::newRow("program gone") << QStringList {"0 begin 0", "50 ended 0 4", "50 finished"}
                                  << QStringList {"1 program gone 50"};
    // Only the engine's report makes a line measured.
    QTest::newRow("begun, no outcome, run over: program gone")
        << QStringList {"0 begin 0", "50 finished"} << QStringList {"1 program gone 50"};
    QTest::newRow("begun, no outcome, next line begun: program gone")
        << QStringList {"0 begin 0", "20 begin 1", "30 ended 1 0", "30 finished"}
        << QStringList {"1 program gone 20", "2 measured 10"};
    // Index 1 is in progress when an outcome for index 0 arrives. Taking it would turn the record
    // into a start error.
    QTest::newRow("another line's outcome is not taken")
        << QStringList {"0 begin 1", "5 ended 0 1", "10 ended 1 0", "10 finished"}
        << QStringList {"2 measured 10"};
    QTest::newRow("skipped lines: numbers of the list")
        << QStringList {"0 begin 0", "10 ended 0 0", "10 begin 2", "20 ended 2 0", "20 finished"}
        << QStringList {"1 measured 10", "3 measured 10"};
    QTest::newRow("duration to a tenth of a second")
        << QStringList {"0 begin 0", "12.34 ended 0 0", "12.34 finished"}
        << QStringList {"1 measured 12.3"};
    QTest::newRow("line in progress at a crash: not written")
        << QStringList {"0 begin 0", "10 ended 0 0", "10 begin 1"} << QStringList {"1 measured 10"};
}

void TstRunHistory::outcomes()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, records);
    // The row's tag names the directory, so each row starts without a file. Two rows with the same
    // tag would append to one history.
    RunHistory history(historyDir(QTest::currentDataTag()));
    play(history, events);
    QStringList found;
    // arg() prints a double in its shortest form, so 100.0 from the file appears as "100" and a
    // tenth is kept, as in "12.3".
    for (const RunHistory::Record &r : RunHistory::read(history.path()))
        found << QStringLiteral("%1 %2 %3")
                     .arg(r.line)
                     .arg(RunHistory::outcomeKey(r.outcome))
                     .arg(r.seconds);
    QCOMPARE(found, records);
}

// Quoted where the schedule file would quote; one header, then a line a record.
void TstRunHistory::fileAsWritten()
{
    RunHistory history(historyDir("file"));
    QCOMPARE(history.path(), historyDir("file") + "/history.csv");
    // The three lines cover an empty reason, a reason together with a quoted sample, and a reason
    // together with doubled quotes in the file name.
    play(history,
         {"0 begin 0", "100 ended 0 0", "100 begin 1", "103 ended 1 1 Dark Current too high",
          "104 begin 2", "150 ended 2 3 stopped by the operator", "150 finished"});
    QFile file(history.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole text is compared, so the column order, the single decimal of the seconds and the
    // line ends are fixed here. An empty reason still leaves its comma: "measured,100.0," ends the
    // first record.
    QCOMPARE(
        QString::fromUtf8(file.readAll()),
        QStringLiteral("run,start,end,line,holder,sample,file,element,edge,outcome,seconds,reason\n"
                       "2024-05-01T22:00:00,2024-05-01T22:00:00,2024-05-01T22:01:40,1,1,S001,"
                       "cu-1.dat,Cu,K,measured,100.0,\n"
                       "2024-05-01T22:00:00,2024-05-01T22:01:40,2024-05-01T22:01:44,2,2,"
                       "\"S002, pellet\",zn-2.dat,Zn,K,start error,4.0,Dark Current too high\n"
                       "2024-05-01T22:00:00,2024-05-01T22:01:44,2024-05-01T22:02:30,3,3,S003,"
                       "\"pb \"\"thin\"\".dat\",Pb,L3,stopped,46.0,stopped by the operator\n"));
    // A file written before the reason was kept reads on, without one.
    file.close();
    // The appended line has eleven fields under a header of twelve columns. Reading must go by the
    // fields each line really has, not by the header.
    QVERIFY(file.open(QIODevice::Append));
    file.write("2024-05-01T22:00:00,2024-05-01T22:02:30,2024-05-01T22:03:00,4,4,S004,"
               "old.dat,Fe,K,holder error,30.0\n");
    file.close();
    const QList<RunHistory::Record> records = RunHistory::read(history.path());
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(1).reason, QStringLiteral("Dark Current too high"));
    QCOMPARE(records.at(3).outcome, Exec::HolderFailed);
    QCOMPARE(records.at(3).reason, QString());
}

// Every field back as it went in; the records of a run share its start.
void TstRunHistory::readBack()
{
    RunHistory history(historyDir("read"));
    // The spy must exist before the events are played, as it counts only signals emitted after it
    // was made.
    QSignalSpy written(&history, &RunHistory::recordWritten);
    // The begin at 600 follows a finished run, so it opens a new one: the fourth record has its
    // run start at 600 s, while the first three share 0 s.
    play(history,
         {"0 begin 0", "100 ended 0 0", "100 begin 1", "103 ended 1 1", "104 begin 2",
          "150 ended 2 3", "150 finished", "600 begin 0", "700 ended 0 0", "700 finished"});
    QCOMPARE(written.count(), 4);
    const QList<RunHistory::Record> records = RunHistory::read(history.path());
    QCOMPARE(records.size(), 4);
    const RunHistory::Record &r = records.at(1);
    QCOMPARE(r.run, runStart);
    QCOMPARE(r.start, runStart.addSecs(100));
    QCOMPARE(r.end, runStart.addSecs(104)); // the next line begins
    QCOMPARE(r.line, 2);
    QCOMPARE(r.holder, QStringLiteral("2"));
    QCOMPARE(r.sampleId, QStringLiteral("S002, pellet"));
    QCOMPARE(r.dataFile, QStringLiteral("zn-2.dat"));
    QCOMPARE(r.element, QStringLiteral("Zn"));
    QCOMPARE(r.edge, QStringLiteral("K"));
    QCOMPARE(r.outcome, Exec::StartFailed);
    QCOMPARE(records.at(2).dataFile, QStringLiteral("pb \"thin\".dat"));
    QCOMPARE(records.at(2).run, runStart);
    QCOMPARE(records.at(3).run, runStart.addSecs(600));
}

// A write cut short leaves a torn line: it is passed over, and the next
// record starts on a line of its own.
void TstRunHistory::tornLineAfterCrash()
{
    RunHistory history(historyDir("torn"));
    play(history, {"0 begin 0", "10 ended 0 0", "10 finished"});
    QFile file(history.path());
    QVERIFY(file.open(QIODevice::Append));
    // No line end follows, as after a write that was interrupted. Appending straight after it
    // would fuse the next record with this fragment, and both would be lost to the reader.
    file.write("2024-05-01T22:00:10,2024-05-01T22:00:10,2024-05-");
    file.close();
    // A second object on the same directory stands for the program started again: it knows the
    // torn end only from the file, not from memory.
    RunHistory after(historyDir("torn"));
    play(after, {"20 begin 1", "30 ended 1 0", "30 finished"});
    QStringList lines;
    for (const RunHistory::Record &r : RunHistory::read(history.path()))
        lines << QString::number(r.line);
    QCOMPARE(lines, QStringList({"1", "2"}));
}

void TstRunHistory::unwritableFile()
{
    // A file where the directory should be.
    const QString dir = m_dir.filePath(QStringLiteral("blocked"));
    // The history gets this plain file as its directory, so opening history.csv below it fails
    // with the system's "Not a directory".
    QFile blocker(dir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RunHistory history(dir);
    QSignalSpy failed(&history, &RunHistory::writeFailed);
    // Two records fail to be written, but the failure is signalled once, so a long run does not
    // repeat the same message for each line.
    play(history, {"0 begin 0", "10 ended 0 0", "10 begin 1", "20 ended 1 0", "20 finished"});
    QCOMPARE(failed.count(), 1);
    // The signal carries the full message with the path first and the bare system reason second.
    // The wording is that of the platform's error text.
    QCOMPARE(
        failed.at(0).at(0).toString(),
        QStringLiteral("Can't write the run history [%1/history.csv]: Not a directory").arg(dir));
    QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("Not a directory"));
}

void TstRunHistory::windowNewestFirst()
{
    RunHistory history(historyDir("window"));
    play(history,
         {"0 begin 0", "100 ended 0 0", "100 begin 1", "103 ended 1 1 no beam", "104 begin 2",
          "150 ended 2 3", "150 finished", "600 begin 1", "700 ended 1 0", "700 begin 2",
          "760 ended 2 0", "760 finished"});
    HistoryWindow window(history.path());
    // The table is built when the window is first shown; until then table() is null, and callers
    // have to expect that.
    QVERIFY(!window.table());
    window.show();
    QVERIFY(window.table());
    const QAbstractItemModel *table = window.table()->model();
    // Display texts of one column, top row first. The row count is asked on each call, so the same
    // lambda serves before and after the filter or a new record changes the rows.
    const auto column = [table](int c) {
        QStringList cells;
        for (int row = 0; row < table->rowCount(); row++)
            cells << table->index(row, c).data().toString();
        return cells;
    };
    QCOMPARE(column(2), QStringList({"3", "2", "3", "2", "1"}));
    QCOMPARE(column(8),
             QStringList({"measured", "measured", "stopped", "start error", "measured"}));
    QCOMPARE(column(9), QStringList({"", "", "", "no beam", ""}));
    // The newest record began 700 s after 22:00:00, which is 22:11:40, and lasted from 700 to 760,
    // shown as 0:01:00.
    QCOMPARE(column(0).first(), QStringLiteral("2024-05-01 22:11:40"));
    QCOMPARE(column(10).first(), QStringLiteral("0:01:00"));
    QCOMPARE(table->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Reason"));

    window.lastRunOnly()->setChecked(true);
    QCOMPARE(column(2), QStringList({"3", "2"}));

    // A new run appears as its records are written; the filter follows it.
    connect(&history, &RunHistory::recordWritten, &window, &HistoryWindow::addRecord);
    // The run begun at 900 becomes the last one, so with the filter still on its single record is
    // all that is listed. With the filter off the five earlier records return, which makes six
    // rows.
    play(history, {"900 begin 0", "910 ended 0 4", "910 finished"});
    QCOMPARE(column(8), QStringList({"program gone"}));
    window.lastRunOnly()->setChecked(false);
    QCOMPARE(table->rowCount(), 6);
}

void TstRunHistory::readTail_data()
{
    // Null and empty differ here: a null content makes readTail() create neither file nor
    // directory.
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("beforeRecord"); // read what ends before this record; 0: the end
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<bool>("older"); // records are left before the oldest found

    // With five records, asking for 3 leaves 1 and 2 unread, so older is true. Asking for 2 before
    // record 4 finds 2 and 3 and leaves record 1, so it is true again.
    const QByteArray five = fileHeader + records(1, 5);
    QTest::newRow("fewer than asked: all, none older") << five << 10 << 0 << numbers(1, 5) << false;
    QTest::newRow("more than asked: the newest") << five << 3 << 0 << numbers(3, 5) << true;
    QTest::newRow("before a record: those before it") << five << 2 << 4 << numbers(2, 3) << true;
    QTest::newRow("before the first record: none") << five << 3 << 1 << QList<int>() << false;
    // Read back a block at a time: none lost or doubled where blocks meet.
    QTest::newRow("many blocks") << fileHeader + records(1, 3000) << 4000 << 0 << numbers(1, 3000)
                                 << false;
    // The last line lacks its line end and most of its fields. It must not use up one of the
    // records asked for.
    QTest::newRow("torn last line passed over")
        << fileHeader + records(1, 3) + "2024-05-01T22:00:00,2024-05-" << 10 << 0 << numbers(1, 3)
        << false;
    // The 200 KB line stands between records 2 and 3, so a reader coming from the end has to get
    // across it to find records 1 and 2.
    QTest::newRow("a line longer than any record passed over")
        << fileHeader + records(1, 2) + QByteArray(200 * 1024, 'x') + '\n' + records(3, 4) << 10
        << 0 << numbers(1, 4) << false;
    QTest::newRow("CR LF line ends")
        << fileHeader + records(1, 3, "\r\n") << 10 << 0 << numbers(1, 3) << false;
    // Record 1 is the first line of the file here, so the first line may not be taken for a header
    // unseen.
    QTest::newRow("no header") << records(1, 3) << 10 << 0 << numbers(1, 3) << false;
    QTest::newRow("no file") << QByteArray() << 10 << 0 << QList<int>() << false;
}

void TstRunHistory::readTail()
{
    QFETCH(QByteArray, content);
    QFETCH(int, count);
    QFETCH(int, beforeRecord);
    QFETCH(QList<int>, found);
    QFETCH(bool, older);

    const QString path = historyDir(QTest::currentDataTag()) + "/history.csv";
    // The file object ends with this block, which closes it and writes out its buffer before the
    // tail is read.
    if (!content.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The byte offset at which the chosen record begins; -1 asks for the records at the end of the
    // file. Being an offset, it depends on the content holding the record's text exactly as
    // records() writes it.
    const qint64 before
        = beforeRecord > 0 ? content.indexOf(records(beforeRecord, beforeRecord)) : -1;
    const RunHistory::Tail tail = RunHistory::readTail(path, count, before);
    QList<int> lines;
    for (const RunHistory::Record &r : tail.records)
        lines << r.line;
    QCOMPARE(lines, found);
    // The offset has to be 0 when nothing but the header precedes the oldest record found;
    // otherwise the window would offer to load older records that do not exist.
    QCOMPARE(tail.from > 0, older);
    // Reading on from there finds the record before the oldest one found.
    if (older)
        QCOMPARE(RunHistory::readTail(path, 1, tail.from).records.at(0).line, found.first() - 1);
}

// A file longer than one read: the window lists its last records, the older
// ones when asked, and adds a record as it is written, without reading the
// file again (a line another writer put into the file meanwhile is not seen).
void TstRunHistory::windowListsTheLastRecords()
{
    // Fifty more than one read takes: the first read lists the records from 51 to the last, and
    // loading older ones brings the remaining 50.
    const int total = HistoryWindow::recordsPerRead + 50;
    RunHistory history(historyDir("long"));
    QVERIFY(QDir().mkpath(historyDir("long")));
    QFile file(history.path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileHeader + records(1, total));
    file.close();

    HistoryWindow window(history.path());
    // Connected to the history and not to the file: this signal is how the window learns of a
    // record written after it was shown.
    connect(&history, &RunHistory::recordWritten, &window, &HistoryWindow::addRecord);
    window.show();
    const QAbstractItemModel *table = window.table()->model();
    const auto lineAt = [table](int row) { return table->index(row, 2).data().toInt(); };
    QCOMPARE(table->rowCount(), HistoryWindow::recordsPerRead);
    QCOMPARE(lineAt(0), total);
    QCOMPARE(lineAt(table->rowCount() - 1), 51);
    QVERIFY(window.loadOlderButton()->isEnabled());

    // The click is handled before click() returns, so the rows can be counted at once. With record
    // 1 listed nothing older is left, and the button goes disabled.
    window.loadOlderButton()->click();
    QCOMPARE(table->rowCount(), total);
    QCOMPARE(lineAt(total - 1), 1);
    QVERIFY(!window.loadOlderButton()->isEnabled());

    // Record 99999 enters the file without a signal. If the window read the file again for the
    // next record, there would be two more rows than before instead of one, and row 1 would not
    // hold the last of the old records.
    QVERIFY(file.open(QIODevice::Append));
    file.write(records(99999, 99999));
    file.close();
    play(history, {"0 begin 2", "10 ended 2 0", "10 finished"});
    QCOMPARE(table->rowCount(), total + 1);
    QCOMPARE(lineAt(0), 3);
    QCOMPARE(table->index(0, 5).data().toString(), QStringLiteral("pb \"thin\".dat"));
    QCOMPARE(lineAt(1), total);
}

void TstRunHistory::localTimes_data()
{
    // The text goes into the file and is also what the reading is compared with.
    QTest::addColumn<QString>("time");

    QTest::newRow("summer") << "2024-07-15T12:00:00";
    QTest::newRow("winter") << "2024-01-15T12:00:00";
    // On this date the clocks in Berlin jump from 02:00 to 03:00, so the two rows lie an hour of
    // real time apart, at offsets of one and two hours from UTC.
    QTest::newRow("the day clocks go forward, before") << "2024-03-31T01:30:00";
    QTest::newRow("the day clocks go forward, after") << "2024-03-31T03:30:00";
    // The clocks go from 03:00 back to 02:00, so 02:30 comes twice. The text does not say which
    // one is meant; the reader has to choose as QDateTime::fromString() does.
    QTest::newRow("the day clocks go back, the hour twice") << "2024-10-27T02:30:00";
    QTest::newRow("the day clocks go back, after") << "2024-10-27T12:00:00";
}

// Times are read back as the local times they were written, in a zone whose
// offset from UTC changes twice a year.
void TstRunHistory::localTimes()
{
    QFETCH(QString, time);
    if (!QFile::exists("/usr/share/zoneinfo/Europe/Berlin"))
        QSKIP("no time zone data for Europe/Berlin here");
    // A local time follows the zone of the moment it is looked at: the zone
    // stays until the comparisons are made.
    struct Zone
    {
        // Member initializers run before the constructor's body, so this keeps the value from
        // before TZ is set.
        const QByteArray old = qgetenv("TZ");
        Zone() { qputenv("TZ", "Europe/Berlin"); }
        // A null value means that TZ was not set, which differs from being set to nothing. Being a
        // destructor, this also runs when a failed check returns from the test early.
        ~Zone() { old.isNull() ? qunsetenv("TZ") : qputenv("TZ", old); }
    } zone;
    const QString path = historyDir(QTest::currentDataTag()) + "/history.csv";
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Run and start hold the same text and are both replaced; the end, a minute later, stays as it
    // was and is not compared.
    file.write(fileHeader + records(1, 1).replace("2024-05-01T22:00:00", time.toLatin1()));
    file.close();
    const QList<RunHistory::Record> read = RunHistory::readTail(path, 1).records;

    QCOMPARE(read.size(), 1);
    const QDateTime expected = QDateTime::fromString(time, Qt::ISODate);
    QCOMPARE(read.at(0).start, expected);
    // Equal date-times are equal moments. The offset and the text are compared as well, so a
    // reading that names the same moment in another zone would fail.
    QCOMPARE(read.at(0).start.offsetFromUtc(), expected.offsetFromUtc());
    QCOMPARE(read.at(0).start.toString("yyyy-MM-ddTHH:mm:ss"), time);
}

// QTEST_MAIN sets up a QApplication when the test is built with Qt Widgets, which the history
// window needs. The moc include below is required because the test class is declared in a source
// file.
QTEST_MAIN(TstRunHistory)
#include "tst_runhistory.moc"
