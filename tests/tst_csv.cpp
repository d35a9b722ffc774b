/*
 * Drives Csv with real ScheduleEdit lines: most tests write a schedule into a temporary directory,
 * load it, and compare fields, or compare the bytes of a second save with the first. The settings
 * loaded by initTestCase are in place before any line is built. The tests share one Csv, one
 * directory and the list m_lines, in which read() and newLine() enter the lines they make so that
 * cleanup() can delete them. A test that calls readCsv itself has to enter its new lines there
 * too.
 */
#include "TestHarness.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/Blocks.h"
#include "lines/Csv.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Schedule files: names, quoting, skipped lines, round trips, line ends and
// failed saves.
class TstCsv : public QObject
{
    Q_OBJECT

private:
    // Serves as HOME during the run, which keeps the user's own home directory out of the tests.
    QTemporaryDir m_home;
    // Shared by all tests and not emptied between them, so a file name used twice is overwritten.
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QList<ScheduleEdit *> m_lines; // deleted after each test
    Csv m_csv;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString writeFile(const QString &name, const QByteArray &content);
    QList<ScheduleEdit *> read(const QString &file);
    ScheduleEdit *newLine(const QStringList &items);
    QByteArray resaved(const QString &file);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void saveNames_data();
    void saveNames();
    void quotedItems_data();
    void quotedItems();
    void firstItems_data();
    void firstItems();
    void lineBreakInItem();
    void skippedLines_data();
    void skippedLines();
    void roundTrip();
    void readingAppends();
    void lineEndsLikeLf_data();
    void lineEndsLikeLf();
    void spreadsheetExample();
    void examplesResaveUnchanged_data();
    void examplesResaveUnchanged();
    void savedFileDescribesItself_data();
    void savedFileDescribesItself();
    void failedSaves();
    void saveIntoReadOnlyDirectory();
    void failedAppend();
    void unreadableFile();
};

void TstCsv::initTestCase()
{
    // The file diagnostics that the cases expect.
    Harness::showDiagnostics();
    // Checked before HOME is changed, so that it never points at a directory that could not be
    // made.
    QVERIFY(m_home.isValid() && m_dir.isValid());
    m_oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // Cleared first, so that only the settings of the test's own file count.
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/tests/data/schedule.cfg")));
    loadMeasDefs();
}

void TstCsv::cleanupTestCase()
{
    qputenv("HOME", m_oldHome);
}

// QtTest calls this after every row, also after one that failed, so no line lives on into the
// next. The list is cleared as well because qDeleteAll leaves the dead pointers in it.
void TstCsv::cleanup()
{
    qDeleteAll(m_lines);
    m_lines.clear();
}

// Writes the bytes exactly as given, without the Text flag, because some tests are about the line
// ends. A failure ends the program, since QVERIFY can't be used in a function that returns a
// value. The file is closed on return, so the caller can read it at once.
QString TstCsv::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("can't write fixture");
    file.write(content);
    return file.fileName();
}

// Starts with an empty list because readCsv adds to the one it is given. No failure is reported
// here: a file that can't be read shows as too few lines, which is why callers compare the size
// before they index.
QList<ScheduleEdit *> TstCsv::read(const QString &file)
{
    QList<ScheduleEdit *> ses;
    m_csv.readCsv(file, ses);
    m_lines += ses;
    return ses;
}

// The items go in column order: holder, sample, comment, reference sample and so on. The list may
// be short; many tests give the holder number alone.
ScheduleEdit *TstCsv::newLine(const QStringList &items)
{
    auto line = new ScheduleEdit;
    m_lines << line;
    line->setValues(items);
    return line;
}

// Reads the raw bytes, so comparisons see line ends too. The marker returned on failure is no
// schedule text, so it makes a comparison fail visibly and shows up in the message.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<not readable>");
    return f.readAll();
}

// The file as it is saved again after loading it.
QByteArray TstCsv::resaved(const QString &file)
{
    const QString again = path(QStringLiteral("again.csv"));
    // The lines are loaded before writeCsv is entered, as its argument.
    if (!m_csv.writeCsv(again, read(file)))
        return QByteArray("<not written>");
    return contentOf(again);
}

void TstCsv::saveNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("plan.txt") << "plan.txt"
                              << "plan.csv";
    QTest::newRow("plan") << "plan"
                          << "plan.csv";
    // Only the last suffix decides: "plan.old.csv" already ends in .csv and stays as it is, where
    // "plan.txt" has its suffix replaced.
    QTest::newRow("plan.old.csv") << "plan.old.csv"
                                  << "plan.old.csv";
}

void TstCsv::saveNames()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // A directory for each row, not the shared one: the listing then has to show the one expected
    // file and nothing left over from the save.
    QTemporaryDir dir;
    QVERIFY(m_csv.writeCsv(dir.filePath(chosen), {newLine({"1"})}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {written});
}

void TstCsv::quotedItems_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("written");
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // An item with a comma is put in quotes, and the quotes inside it are doubled: say "hi", twice
    // is written as "say ""hi"", twice". The row after this one shows that spaces alone call for
    // no quotes and are not trimmed.
    QTest::newRow("quotes") << "say \"hi\", twice"
                            << "\"say \"\"hi\"\", twice\"";
    QTest::newRow("spaces") << " a "
                            << " a ";
}

void TstCsv::quotedItems()
{
    QFETCH(QString, comment);
    QFETCH(QString, written);
    const QString file = path(QStringLiteral("quoted.csv"));
    QVERIFY(m_csv.writeCsv(file, {newLine({"1", "S1", comment, "r,ef"})}));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(f.readAll());
    // The comma in the fourth item checks that the columns after the comment are not shifted. The
    // closing comma of the pattern makes sure that the item ends there.
    QVERIFY2(text.startsWith(QStringLiteral("1,S1,%1,\"r,ef\",").arg(written)), qPrintable(text));
    const QList<ScheduleEdit *> ses = read(file);
    QCOMPARE(ses.size(), 1);
    QCOMPARE(ses.at(0)->Comment->text(), comment);
    QCOMPARE(ses.at(0)->RefSample->text(), QStringLiteral("r,ef"));
    QCOMPARE(resaved(file), contentOf(file));
}

void TstCsv::firstItems_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("written");
    // Unquoted, this first item would make the whole line a comment on loading. The other two rows
    // need no quotes, because only a # as the very first character has that effect.
    QTest::newRow("leading #") << "#5"
                               << "\"#5\",";
    QTest::newRow("# inside") << "5#"
                              << "5#,";
    QTest::newRow("space before #") << " #5"
                                    << " #5,";
}

// A holder number that reads like a comment still comes back as a line.
void TstCsv::firstItems()
{
    QFETCH(QString, holder);
    QFETCH(QString, written);
    const QString file = path(QStringLiteral("first.csv"));
    // The second line shows that the odd holder number does not swallow what follows it.
    QVERIFY(m_csv.writeCsv(file, {newLine({holder, "S1"}), newLine({"2"})}));
    QVERIFY(contentOf(file).startsWith(written.toUtf8()));
    const QList<ScheduleEdit *> ses = read(file);
    QCOMPARE(ses.size(), 2);
    QCOMPARE(ses.at(0)->HolderNo->text(), holder);
    QCOMPARE(resaved(file), contentOf(file));
}

void TstCsv::lineBreakInItem()
{
    const QString file = path(QStringLiteral("breaks.csv"));
    // A line break inside an item is saved as one space, and CR LF counts as one break, not two.
    // Two lines coming back for two saved shows that the break did not split the first.
    QVERIFY(m_csv.writeCsv(file, {newLine({"1", "S1", "two\nlines", "cr\r\nlf"}), newLine({"2"})}));
    const QList<ScheduleEdit *> ses = read(file);
    QCOMPARE(ses.size(), 2);
    QCOMPARE(ses.at(0)->Comment->text(), QStringLiteral("two lines"));
    QCOMPARE(ses.at(0)->RefSample->text(), QStringLiteral("cr lf"));
    QCOMPARE(ses.at(1)->HolderNo->text(), QStringLiteral("2"));
}

void TstCsv::skippedLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("holders");
    QTest::newRow("comment") << QByteArray("#1,2,3\n5,S\n") << QStringList {"5"};
    // A space before the # makes it an ordinary item, and the space is kept in the holder number.
    // In the same way, a line of spaces counts as a line below, while an empty one is skipped.
    QTest::newRow("space before #") << QByteArray(" #1,2\n") << QStringList {" #1"};
    QTest::newRow("empty lines") << QByteArray("\n1\n\n2\n\n") << QStringList({"1", "2"});
    QTest::newRow("spaces only") << QByteArray("   \n") << QStringList {"   "};
    QTest::newRow("comment after lines") << QByteArray("1\n# the end\n") << QStringList {"1"};
    QTest::newRow("quoted #") << QByteArray("\"#5\",S\n#6,S\n") << QStringList {"#5"};
}

void TstCsv::skippedLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, holders);
    const QList<ScheduleEdit *> ses = read(writeFile(QStringLiteral("skip.csv"), content));
    // Hides the method of the same name from here on, so the file has to be loaded above.
    QStringList read;
    for (const ScheduleEdit *line : ses)
        read << line->HolderNo->text();
    QCOMPARE(read, holders);
}

void TstCsv::roundTrip()
{
    ScheduleEdit *quick = newLine({"1"});
    // Gives the 18 fixed columns and no block values. The element is given as a number and the
    // edge left empty, to see that such entries survive too.
    ScheduleEdit *step
        = newLine({"2", "S2", "Fe, \"oxide\"", "Fe", "fe.dat", "26", "", "Y", "N", "Si111", "Step",
                   "Fluo", "User", "XANES", "b.prm", "1, 2, 5, 10", "4", "eV"});
    // Changes one block start by hand, so that the file has to carry the block's own value. The
    // check on index 24 below looks for it.
    step->stepSet->nodes.at(2)->setStartPosText(QStringLiteral("R20"));
    ScheduleEdit *kev = newLine({"3", "S3", "", "", "pb.dat", "Pb", "L3", "N", "Y", "-", "Q", "T",
                                 "Std", "EXAFS", "", "600", "1", "keV"});
    // Absolute angles come back with the 6 digits shown, which moves every width a little.
    ScheduleEdit *deg = newLine({"4", "S4", "", "", "cu.dat", "Cu", "K", "-", "-", "-", "Step", "T",
                                 "User", "XAFS", "", "1", "4", "deg"});
    // Called before the save, so the file and the line it is compared with both hold the absolute
    // values.
    deg->toAbs();
    const QList<ScheduleEdit *> lines = {quick, step, kev, deg};
    const QString file = path(QStringLiteral("round.csv"));
    QVERIFY(m_csv.writeCsv(file, lines));

    const QList<ScheduleEdit *> ses = read(file);
    QCOMPARE(ses.size(), lines.size());
    for (int i = 0; i < lines.size(); i++)
        QCOMPARE(ses.at(i)->values(), lines.at(i)->values());
    // 18 fixed columns and three values for each of 4 blocks: 18 + 4 * 3 = 30. The third block
    // starts at 18 + 2 * 3 = 24, where the R20 set above must stand.
    QCOMPARE(ses.at(1)->values().size(), 30);
    QCOMPARE(ses.at(1)->values().at(24), QStringLiteral("R20"));
    QCOMPARE(resaved(file), contentOf(file));
}

void TstCsv::readingAppends()
{
    QList<ScheduleEdit *> ses = {newLine({"9"})};
    const QString file = writeFile(QStringLiteral("two.csv"), "1\n2\n");
    m_csv.readCsv(file, ses);
    // The first line is already in m_lines through newLine(). Adding it again would delete it
    // twice in cleanup().
    m_lines += ses.mid(1);
    QCOMPARE(ses.size(), 3);
    // The line that was there before keeps its place at the front, as the same object.
    QCOMPARE(ses.at(0), m_lines.at(0));
    QCOMPARE(ses.at(2)->HolderNo->text(), QStringLiteral("2"));

    // The file holds two lines, so one more makes three.
    m_csv.appendCsv(file, {ses.at(0)});
    QCOMPARE(read(file).size(), 3);
}

void TstCsv::lineEndsLikeLf_data()
{
    // Line ends are read alike wherever they stand, inside quotes too.
    const QByteArray lf = "1,S1,\"a,\"\"b\"\"\",,x.dat,Fe,K\n# note\n\n2,S2,c\n3,S3,\"x\ny\"\n";
    QTest::addColumn<QByteArray>("content");
    // replace() changes the array in place, so each row works on a copy of its own.
    QByteArray crLf = lf;
    QByteArray cr = lf;
    QTest::newRow("CR LF") << crLf.replace("\n", "\r\n");
    QTest::newRow("CR") << cr.replace("\n", "\r");
    QTest::newRow("mixed") << QByteArray("1,S1,\"a,\"\"b\"\"\",,x.dat,Fe,K\r# note\r\n\n"
                                         "2,S2,c\r3,S3,\"x\r\ny\"\r");
}

void TstCsv::lineEndsLikeLf()
{
    QFETCH(QByteArray, content);
    QByteArray lf = content;
    // CR LF has to go first. The other way round, each CR LF would turn into two line ends.
    lf.replace("\r\n", "\n").replace('\r', '\n');
    const QList<ScheduleEdit *> fromLf = read(writeFile(QStringLiteral("lf.csv"), lf));
    const QList<ScheduleEdit *> other = read(writeFile(QStringLiteral("other.csv"), content));
    // Three records give four lines: a line end closes the line even inside quotes, so the third
    // record ends at x and the y after the break becomes a line of its own.
    QCOMPARE(fromLf.size(), 4);
    QCOMPARE(other.size(), fromLf.size());
    for (int i = 0; i < fromLf.size(); i++)
        QCOMPARE(other.at(i)->values(), fromLf.at(i)->values());
    QCOMPARE(other.at(0)->Comment->text(), QStringLiteral("a,\"b\""));
    QCOMPARE(other.at(1)->Comment->text(), QStringLiteral("c"));
    QCOMPARE(other.at(2)->Comment->text(), QStringLiteral("x"));
}

void TstCsv::spreadsheetExample()
{
    // As a spreadsheet saves it: UTF-8 mark, a title row, CR LF, padded rows.
    const QList<ScheduleEdit *> ses
        = read(QStringLiteral(ORVIDIAN_SOURCE_DIR "/examples/schedule.csv"));
    QCOMPARE(ses.size(), 4);
    // The line's own messages are printed on failure, which tells what it objects to.
    for (const ScheduleEdit *line : ses)
        QVERIFY2(!line->hasErr, qPrintable(line->errs.join(QLatin1Char(' '))));
    QCOMPARE(ses.at(1)->Comment->text(), QStringLiteral("CuO, pellet"));
    QCOMPARE(ses.at(1)->StdBlockType->currentText(), QStringLiteral("XANES"));

    const ScheduleEdit *fe = ses.at(2);
    QCOMPARE(fe->Comment->text(), QStringLiteral("Fe2O3 \"hematite\", 10 mg"));
    QCOMPARE(fe->TargetElm->text(), QStringLiteral("Fe"));
    QCOMPARE(fe->TargetCore->text(), QStringLiteral("K"));
    QCOMPARE(fe->MeasTimes->text(), QStringLiteral("2,2,5,10"));
    QCOMPARE(fe->ScanType->currentIndex(), 1);
    QCOMPARE(fe->MeasMode->currentIndex(), 1);
    QCOMPARE(fe->setInUse()->blockCount, 4);
    // The first two blocks, after the 18 fixed columns, as start, points and step. They join up:
    // 40 points of 6.5 from -300 end at -40, where the second block starts.
    QCOMPARE(fe->values().mid(18, 6), QStringList({"R-300", "40", "6.5", "R-40", "300", "0.3"}));
    // Blocks count from 0, so this is the fourth entry of "2,2,5,10".
    QCOMPARE(fe->measTime(3), 10.);

    const ScheduleEdit *pb = ses.at(3);
    QCOMPARE(pb->TargetCore->text(), QStringLiteral("L3"));
    QCOMPARE(pb->MonoCrystal->currentText(), QStringLiteral("Si(311)"));
    QCOMPARE(pb->MeasTimes->text(), QStringLiteral("600"));
    // No data file name: the start makes one, which is no slip to warn of.
    QVERIFY(!pb->hasWarn);
}

void TstCsv::examplesResaveUnchanged_data()
{
    QTest::addColumn<QString>("example");
    QTest::newRow("schedule.csv") << "schedule.csv";
    QTest::newRow("demo.csv") << "demo.csv";
}

// Once saved by the program, an example saves the same again after loading.
void TstCsv::examplesResaveUnchanged()
{
    QFETCH(QString, example);
    // The first save may differ from the example, which need not be in the program's own form.
    // Only the second save is compared, with the first as its input.
    const QByteArray first = resaved(QStringLiteral(ORVIDIAN_SOURCE_DIR "/examples/") + example);
    const QString saved = writeFile(QStringLiteral("first.csv"), first);
    QCOMPARE(resaved(saved), first);
}

void TstCsv::savedFileDescribesItself_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("firstLines");
    // One block, so 18 fixed items and one group of three. The title expected below therefore ends
    // with "Delta 1".
    const QByteArray line = "1,S1,,,,Cu,K,-,-,-,Quick,Trans,Standard,XAFS,,300,1,eV,R-300,40,6.5\n";
    QTest::newRow("no comment: the columns named")
        << line
        << QByteArray("#Holder No.,Sample ID,Comment,Ref. Sample,File Name,Element,Edge,Dark,"
                      "Tuning,Crystal,Scan Type,Meas. Mode,Block Def. Type,Std. Type,"
                      "Block Def. File,Meas. Time(s),Blocks,Unit,Start 1,Points 1,Delta 1\n");
    // Comments ahead of the first schedule line are kept, without the empty line between them. The
    // one further down is dropped, and no column title is added.
    QTest::newRow("the file's own comments kept") << "#night of 31 Dec\n\n# beamtime 2026B\n" + line
            + "#not leading\n" + line << QByteArray("#night of 31 Dec\n# beamtime 2026B\n");
}

// A saved schedule names its columns, or keeps the comments it was loaded
// with, and reads back as the same lines.
void TstCsv::savedFileDescribesItself()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, firstLines);
    QList<ScheduleEdit *> ses;
    QStringList comments;
    // The fourth argument collects the file's leading comments. Handing the same list to writeCsv
    // puts them back; when it is empty, the column title is written instead.
    QVERIFY(
        m_csv.readCsv(writeFile(QStringLiteral("described.csv"), file), ses, nullptr, &comments));
    m_lines += ses;
    const QString again = path(QStringLiteral("described-again.csv"));
    QVERIFY(m_csv.writeCsv(again, ses, nullptr, &comments));
    const QByteArray saved = contentOf(again);
    QVERIFY2(saved.startsWith(firstLines), saved.constData());
    // Whatever follows the expected first lines must be exactly the schedule text, so an extra
    // comment or title there would fail.
    QCOMPARE(saved.mid(firstLines.size()), Csv::text(ses));
    QCOMPARE(read(again).size(), ses.size());
}

void TstCsv::failedSaves()
{
    // A directory that does not exist: nothing written, and the caller hears of it.
    const QString missing = path(QStringLiteral("no/such/dir/plan.csv"));
    // Has to be announced before the call that prints it. QtTest also fails the test if the
    // message never comes, so this checks the diagnostic as well.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Can't write \"%1\"").arg(missing)));
    QVERIFY(!m_csv.writeCsv(missing, {newLine({"1"})}));
    QVERIFY(!QFile::exists(missing));

    // A save that fails must leave the old schedule whole. A name at the length
    // limit leaves no room for the save's temporary name, whoever runs the test.
    const QString longName = QString(251, QLatin1Char('p')) + QStringLiteral(".csv");
    // 251 + 4 = 255 characters, the usual limit for one file name. The old schedule itself can
    // thus still be created, but a longer name beside it can't.
    const QString old = writeFile(longName, "old,schedule\n");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't write ")));
    QVERIFY(!m_csv.writeCsv(old, {newLine({"1"})}));
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old,schedule\n"));
    f.close();
}

// A read-only directory, where the permissions are honoured: the save fails
// and the schedule already there is kept.
void TstCsv::saveIntoReadOnlyDirectory()
{
    QTemporaryDir dir;
    const QString plan = dir.filePath(QStringLiteral("plan.csv"));
    QFile existing(plan);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("kept\n");
    existing.close();
    // Without write permission on the directory no file can be created in it or renamed over
    // another.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Writable again afterwards, so that the directory can be removed.
    const auto restore = qScopeGuard([&dir] {
        // Runs on every way out, the skip and failed checks included, and before dir is destroyed,
        // because the guard was declared after it.
        QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // Tries for itself whether the permissions hold, instead of asking who the user is.
    QFile probe(dir.filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly))
        QSKIP("This user (root, say) writes into a read-only directory all the same.");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't write ")));
    QVERIFY(!m_csv.writeCsv(plan, {newLine({"1"})}));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("kept\n"));
}

// The message is what this test goes by, since it takes no result from appendCsv. The path must
// still not exist afterwards.
void TstCsv::failedAppend()
{
    const QString missing = path(QStringLiteral("no/such/dir/plan.csv"));
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't append to \"%1\"").arg(missing)));
    m_csv.appendCsv(missing, {newLine({"1"})});
    QVERIFY(!QFile::exists(missing));
}

// A file that can't be opened leaves the caller's list as it was: the line already in it stays,
// and none is added.
void TstCsv::unreadableFile()
{
    QList<ScheduleEdit *> ses = {newLine({"1"})};
    const QString missing = path(QStringLiteral("missing.csv"));
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Can't open \"%1\"").arg(missing)));
    m_csv.readCsv(missing, ses);
    QCOMPARE(ses.size(), 1);
}

QTEST_MAIN(TstCsv)
#include "tst_csv.moc"
