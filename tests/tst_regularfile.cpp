/*
 * Puts FIFOs, devices, directories, missing files and a file with a 60 MB line where the program
 * expects its own files, and checks what each reader and writer does. The first tests cover the
 * helpers RegularFile::read, readTail and canWrite with tiny bounds; the later ones go through
 * configuration, key file, schedule, block file, autosave and the two histories. init places the
 * odd file at m_path before each row whose name is a kind, so row names steer the setup. The
 * global config and the fake server are shared by all tests: newBody refills the one, keyFile
 * resets the other.
 */
#include "app/Config.h"
#include "app/FileWriter.h"
#include "app/MeasDefs.h"
#include "app/RegularFile.h"
#include "exec/RunHistory.h"
#include "net/KeyFile.h"
#include "schedule/BlockFile.h"
#include "client/Varlo.h"
#include "schedule/ScheduleCsv.h"
#include "lines/ScheduleEdit.h"
#include "ui/AutoRun.h"
#include "ui/Body.h"
#include "TestHarness.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);
// The same words serve as expected reason and, in autosave, to pick the rows whose file can't be
// written.
const QString notRegular = QStringLiteral("it is not a regular file");

// Rows of every odd kind of file, with the reason a reader gives.
void addKinds(const QString &longLine)
{
    // Shared by the tests that go through every kind. longLine is the reason expected for the 60
    // MB line alone, since that one depends on the bounds of the reader under test.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    // The row's name is the bare kind, because init reads it back to decide which file to place.
    for (const QString &kind : Harness::oddFileKinds())
        QTest::newRow(qPrintable(kind)) << kind << Harness::oddFileRefusal(kind, longLine);
}

// True for a missing file and the 60 MB line without a look at the disk, as a writer may rightly
// create the one or change the other. For the remaining kinds it fails if a regular file has taken
// their place.
bool stillOdd(const QString &path, const QString &kind)
{
    return kind == "missing" || kind == "60 MB line" || !QFileInfo(path).isFile();
}

} // namespace

// Files the program reads, when what stands there is no regular file within
// its bounds: each reader refuses it at once with the reason and takes
// nothing of it; the histories, which only grow, read their last part.
class TstRegularFile : public QObject
{
    Q_OBJECT

private:
    TempHome m_home;
    FakeServer m_fake;
    QString m_path; // where the row's odd kind of file stands

    Body *newBody(const QString &autosave);

private slots:
    void initTestCase();
    void init();

    void bounds_data();
    void bounds();
    void tail_data();
    void tail();
    void canWrite_data();
    void canWrite();
    void writers_data();
    void writers();

    void configuration_data();
    void configuration();
    void include_data();
    void include();
    void keyFile_data();
    void keyFile();
    void schedule_data();
    void schedule();
    void blockFile_data();
    void blockFile();
    void autosave_data();
    void autosave();
    void runHistory_data();
    void runHistory();
    void serverHistory_data();
    void serverHistory();
};

void TstRegularFile::initTestCase()
{
    // The file diagnostics that the cases expect.
    Harness::showDiagnostics();
    QVERIFY(m_home.isValid());
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    loadMeasDefs();
    // The server listens before any test runs, because its port goes into the client
    // configurations.
    QVERIFY(m_fake.listen());
}

// Rows named after an odd kind of file find it in m_path, under the name
// their reader looks for.
void TstRegularFile::init()
{
    const QString kind = QTest::currentDataTag();
    const QString function = QTest::currentTestFunction();
    // These readers look for a fixed name or are checked against one; any other test gets a name
    // made from its function, such as odd-schedule.
    const QHash<QString, QString> names = {{"autosave", "autosave.csv"},
                                           {"runHistory", "history.csv"},
                                           {"serverHistory", "SSVHistory.dat"}};
    const QString name = names.value(function, "odd-" + function);
    m_path = m_home.filePath(name);
    // Rows of bounds, tail and writers are not named after a kind, so nothing is placed for them;
    // writers does it for itself.
    if (Harness::oddFileKinds().contains(kind) && !Harness::placeOddFile(m_path, kind))
        QSKIP("This kind of file can't be made here.");
}

// Writes a client configuration with the given autosave path, loads it into the global config and
// then makes the window, in that order, so that the window finds the settings in place. Returns
// null if a step fails; the caller deletes the window.
Body *TstRegularFile::newBody(const QString &autosave)
{
    const QString cfg = m_home.filePath("body.cfg");
    if (!Harness::writeClientConfig(cfg, m_fake.port(),
                                    "CONNECT_TO_VARLO 0\nAUTOSAVE_FILE " + autosave))
        return nullptr;
    config.clear();
    return config.readFile(cfg) ? new Body : nullptr;
}

void TstRegularFile::bounds_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why"); // empty: read whole

    // Bounds of 16 bytes, lines of 6.
    QTest::newRow("within both") << QByteArray("ab\ncdef\n") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    // 6 + 6 + 4 bytes, line ends included, make exactly 16; the next row has one more.
    QTest::newRow("size at its bound") << QByteArray("abcde\nabcde\nabc\n") << QString();
    QTest::newRow("size a byte over")
        << QByteArray("abcde\nabcde\nabcd\n") << "it is larger than 16 bytes";
    // The line end does not count towards the line's length: six letters and a newline are still
    // within 6.
    QTest::newRow("line at its bound") << QByteArray("abcdef\n") << QString();
    QTest::newRow("line a byte over")
        << QByteArray("ab\nabcdefg\n") << "line 2 is longer than 6 bytes";
    QTest::newRow("CR LF ends one line")
        << QByteArray("ab\r\ncd\r\nabcdefg") << "line 3 is longer than 6 bytes";
    // Thirteen bytes that pass because the CR splits them into two lines of 6.
    QTest::newRow("lone CR ends a line") << QByteArray("abcdef\rabcdef") << QString();
    QTest::newRow("no line end at all")
        << QByteArray("abcdefghij") << "line 1 is longer than 6 bytes";
}

void TstRegularFile::bounds()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);

    const QString path = m_home.filePath("bounded");
    QVERIFY(Harness::writeFile(path, content));
    // A marker that has to survive a refusal: read may fill bytes only when it succeeds.
    QByteArray bytes = "untouched";
    QString reason;
    QCOMPARE(RegularFile::read(path, {16, 6}, &bytes, &reason), why.isEmpty());
    QCOMPARE(reason, why);
    QCOMPARE(bytes, why.isEmpty() ? content : QByteArray("untouched"));
}

void TstRegularFile::tail_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("tail");

    // Tails of 8 bytes, lines of 4.
    QTest::newRow("shorter than the tail") << QByteArray("ab\ncd\n") << QByteArray("ab\ncd\n");
    // Of these 11 bytes the last 8 begin inside "aaaa"; the leftover "a" is dropped up to its line
    // end, so no partial line is returned.
    QTest::newRow("cut in a line: from the next")
        << QByteArray("aaaa\nbb\ncc\n") << QByteArray("bb\ncc\n");
    // Here the last 8 of 12 bytes begin right after a line end, so the first line is complete and
    // must not be dropped like a cut one.
    QTest::newRow("cut at a line's start: kept")
        << QByteArray("xxx\nab\ncd\ne\n") << QByteArray("ab\ncd\ne\n");
    QTest::newRow("long lines passed over") << QByteArray("abcdef\nab\n") << QByteArray("ab\n");
    // The last 8 bytes hold no line end, so there is no line to start from. That is an empty
    // result and not a failure: tail() expects true here as well.
    QTest::newRow("one endless line: nothing") << QByteArray("abcdefghijklmnop") << QByteArray();
    // A last line without its line end is returned as it is; the caller has to cope with an
    // incomplete record.
    QTest::newRow("torn last line kept") << QByteArray("ab\ncd") << QByteArray("ab\ncd");
}

void TstRegularFile::tail()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, tail);

    const QString path = m_home.filePath("grown");
    QVERIFY(Harness::writeFile(path, content));
    QByteArray bytes;
    QVERIFY(RegularFile::readTail(path, {8, 4}, &bytes));
    QCOMPARE(bytes, tail);
}

void TstRegularFile::canWrite_data()
{
    // canWrite does not fetch this column: init places the file by the row's name, which has to
    // equal the kind.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // empty: may be written

    QTest::newRow("FIFO") << "FIFO" << notRegular;
    QTest::newRow("zero device") << "zero device" << notRegular;
    QTest::newRow("directory") << "directory"
                               << "it is a directory";
    // Size and line length limit reading, not writing: this is a regular file, so it may be
    // written.
    QTest::newRow("60 MB line") << "60 MB line" << QString();
    QTest::newRow("missing") << "missing" << QString();
}

void TstRegularFile::canWrite()
{
    QFETCH(QString, why);

    const QString path = m_path;
    QString reason;
    QCOMPARE(RegularFile::canWrite(path, &reason), why.isEmpty());
    QCOMPARE(reason, why);
}

void TstRegularFile::writers_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("kind");
    for (const QString writer : {"schedule file", "block file", "appended file"}) {
        for (const QString kind : {"FIFO", "zero device", "directory"})
            QTest::newRow(qPrintable(writer + ", " + kind)) << writer << kind;
    }
}

// Every file saved whole or appended to: refused with the reason, at once,
// and what stands there is left as it was.
void TstRegularFile::writers()
{
    QFETCH(QString, writer);
    QFETCH(QString, kind);
    if (!Harness::placeOddFile(m_path, kind))
        QSKIP("This kind of file can't be made here.");

    QString reason;
    // Starts as true, so the check below passes only if the writer itself reported failure.
    bool written = true;
    if (writer == "appended file") {
        written = FileWriter::append(m_path, "1,S1\n", &reason);
    } else {
        // Has to be announced before the call that prints it. QTest fails a test whose announced
        // message does not come, so the append case, where none is expected, is kept apart.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Can't write "));
        written = writer == "schedule file" ? ScheduleCsv::write(m_path, {{"1", "S1"}}, &reason)
                                            : BlockFile::write(m_path, {}, &reason);
    }
    QVERIFY(!written);
    QCOMPARE(reason, Harness::oddFileRefusal(kind, QString()));
    QVERIFY(stillOdd(m_path, kind));
}

void TstRegularFile::configuration_data()
{
    addKinds("it is larger than 1 MiB");
}

void TstRegularFile::configuration()
{
    QFETCH(QString, why);

    const QString path = m_path;
    Config read;
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Can't open config file : " + path + ": " + why));
    QVERIFY(!read.readFile(path));
    QVERIFY(read.entries().isEmpty());
}

void TstRegularFile::include_data()
{
    addKinds("it is larger than 1 MiB");
}

// The lines around it, definitions among them, are read all the same.
void TstRegularFile::include()
{
    QFETCH(QString, why);

    const QString path = m_path;
    const QString main = m_home.filePath("main.cfg");
    // The refused file is included between two good entries, so the checks show that reading goes
    // on after it. The main file still counts as read, and valuesOf keeps the blank that follows
    // the key.
    QVERIFY(Harness::writeFile(main, "A 1\nINCLUDE " + path.toUtf8() + "\nCrystal Si(111) 3.1\n"));
    Config read;
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Can't open config file : " + path + ": " + why));
    QVERIFY(read.readFile(main));
    QCOMPARE(read.value("A"), QString("1"));
    QCOMPARE(read.valuesOf("Crystal"), QStringList(" Si(111) 3.1"));
}

void TstRegularFile::keyFile_data()
{
    addKinds("it is larger than 64 KiB");
}

// The client says why at its login and sends no key.
void TstRegularFile::keyFile()
{
    QFETCH(QString, why);

    const QString path = m_path;
    // Unlike the schedule reader, which leaves its rows alone, readKeyFile empties the list when
    // it refuses, so a key from before can't be used by mistake.
    QStringList keys = {"old"};
    QString reason;
    QVERIFY(!readKeyFile(path, keys, &reason));
    QCOMPARE(reason, why);
    QVERIFY(keys.isEmpty());

    Varlo *client = Harness::newClient(m_fake.port(), path);
    QSignalSpy logs(client, &Varlo::log);
    client->connectToVarlo();
    QVERIFY(m_fake.accept());
    m_fake.say("3");
    // The first message is of no interest here; the second and third, at indexes 1 and 2, are the
    // ones compared.
    WAIT_VERIFY(logs.size() >= 3);
    QCOMPARE(Harness::firstArgs(logs).mid(1, 2),
             QStringList({QString("Can't open key file [%1]: %2").arg(path, why),
                          "I have no key to exchange with Varlo."}));
    m_fake.say("System>Other Ok:");
    // Waits until the connection is closed before looking at what arrived, so that bytes sent late
    // would still be seen.
    WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(m_fake.takeUnread(), QByteArray());
    delete client;
    // The server is shared, so the next row needs it without this row's connection.
    m_fake.reset();
}

void TstRegularFile::schedule_data()
{
    addKinds("line 1 is longer than 1 MiB");
}

// The main window says so in red and keeps what it shows.
void TstRegularFile::schedule()
{
    QFETCH(QString, why);

    const QString path = m_path;
    QList<QStringList> rows = {{"kept"}};
    QString reason;
    // One ignoreMessage covers one message, so the load through the window below needs its own.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Can't open "));
    QVERIFY(!ScheduleCsv::read(path, &rows, &reason));
    QCOMPARE(reason, why);
    QCOMPARE(rows, QList<QStringList>({{"kept"}}));

    Body *body = newBody(m_home.filePath("autosave/schedule.csv"));
    QVERIFY(body);
    // Puts one line into the schedule, so the size of 1 checked at the end shows that the failed
    // load neither cleared nor added anything.
    body->NewAtBottom->click();
    body->ClearOnLoad->setChecked(false);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Can't open "));
    // Emits the dialog's signal directly, which takes the same path as a chosen file without
    // opening the dialog.
    emit body->scheduleDialog()->fileSelected(path);
    QVERIFY(Harness::logLines(body).contains(
        QString("Can't read schedule file [%1]: %2").arg(path, why)));
    QCOMPARE(body->schedule().size(), 1);
    delete body;
}

void TstRegularFile::blockFile_data()
{
    addKinds("it is larger than 1 MiB");
}

// Through the engine's call, the load and the dialog: no blocks taken, the
// reason given; the dialog's and the load's in red.
void TstRegularFile::blockFile()
{
    QFETCH(QString, why);

    const QString path = m_path;
    ScheduleEdit line;
    line.BlockDefFile->setText(path);
    // Taken after the path is set, so the comparison at the end covers the path field as well as
    // the blocks.
    const QStringList before = line.values();
    QCOMPARE(ScheduleEdit::is9809File(path), 2);
    QString reason;
    QVERIFY(!line.readBlockFile(path, &reason));
    QCOMPARE(reason, why);

    QSignalSpy logs(&line, &ScheduleEdit::log);
    line.loadBlockFile(path);
    line.blockFileSelected(path);
    const QString said = QString("Can't read block file [%1]: %2").arg(path, why);
    // Two entries, one from loadBlockFile and one from blockFileSelected; readBlockFile logs
    // nothing of its own, as it would have been called before the spy existed.
    QCOMPARE(Harness::firstArgs(logs), QStringList({said, said}));
    QCOMPARE(logs.at(0).at(1).value<QColor>(), QColor(Qt::red));
    QCOMPARE(line.values(), before);
}

void TstRegularFile::autosave_data()
{
    addKinds("line 1 is longer than 1 MiB");
}

// Read at start-up: said in red, nothing offered; and never saved over.
void TstRegularFile::autosave()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);

    const QString path = m_path;
    Body *body = newBody(path);
    QVERIFY(body);
    {
        // The inner scope destroys AutoRun before the log is collected, so messages from its start
        // and from its end are both included.
        AutoRun autoRun(body);
    }
    const QStringList logs = Harness::logLines(body);
    // A missing autosave file is the normal first start and must not be mentioned at all.
    if (kind == "missing")
        QVERIFY(logs.filter("autosave").isEmpty());
    else
        QVERIFY2(logs.contains(QString("Can't read the autosave file [%1]: %2").arg(path, why)),
                 qPrintable(logs.join('\n')));
    // A FIFO or device gives the notRegular reason and a directory its own, so both are asked for.
    // For the 60 MB line nothing is demanded about writing.
    if (why == notRegular || kind == "directory")
        QVERIFY2(logs.contains(QString("Can't write the autosave file [%1]: %2").arg(path, why)),
                 qPrintable(logs.join('\n')));
    QVERIFY(body->schedule().isEmpty());
    QVERIFY(stillOdd(path, kind));
    delete body;
}

void TstRegularFile::runHistory_data()
{
    // Only its last part is read: the endless line is passed over.
    addKinds(QString());
}

// Read and appended to: what cannot be appended to is said once and stays
// as it was.
void TstRegularFile::runHistory()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);

    const QString path = m_path;
    QString reason;
    QVERIFY(RunHistory::read(path, &reason).isEmpty());
    QCOMPARE(reason, why);

    RunHistory history(m_home.path());
    // Ties the name chosen in init to the one RunHistory uses; if they differed, the test would
    // append to an ordinary new file.
    QCOMPARE(history.path(), path);
    QSignalSpy failed(&history, &RunHistory::writeFailed);
    const QDateTime t(QDate(2024, 5, 1), QTime(22, 0));
    RunHistory::Record r;
    r.run = r.start = r.end = t;
    r.line = 1;
    const bool appendable = kind == "60 MB line" || kind == "missing";
    QCOMPARE(history.append(r), appendable);
    if (appendable) {
        // Exactly one record comes back, so the endless line before it is neither taken for a
        // record nor hides the new one.
        QCOMPARE(RunHistory::read(path).size(), 1);
    } else {
        QCOMPARE(Harness::firstArgs(failed),
                 QStringList(QString("Can't write the run history [%1]: %2").arg(path, why)));
        QVERIFY(stillOdd(path, kind));
    }
}

void TstRegularFile::serverHistory_data()
{
    addKinds(QString());
}

// In the working directory; an edited host is recorded only where it can be.
void TstRegularFile::serverHistory()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);

    const QString path = m_path;
    Varlo client;
    client.hostLE->setText("host1");
    if (!why.isEmpty())
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable("Can't open SSV_HISTORY file to get records "
                                        "SSVHistory.dat: "
                                        + why));
    const bool appendable = kind == "60 MB line" || kind == "missing";
    // Reading and recording print separate messages. Both are announced before the signal below,
    // as the host is looked up and recorded when editing ends.
    if (!appendable)
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable("Can't open SSV_HISTORY file to record SSVHistory.dat: " + why));
    emit client.hostLE->editingFinished();
    if (appendable) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // "A: host1" and its line end are 9 bytes, so the check reads the end of the file and does
        // not load the 60 MB before it.
        QVERIFY(file.seek(file.size() - 9));
        QCOMPARE(file.readAll(), QByteArray("A: host1\n"));
    } else {
        QVERIFY(stillOdd(path, kind));
    }
}

QTEST_MAIN(TstRegularFile)

#include "tst_regularfile.moc"
