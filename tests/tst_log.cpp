/*
 * Drives LogArea as an operator would and checks the lines it shows and writes. The tests build a
 * LogArea of their own, set its boxes and fields, send lines in through log or vlog, and read the
 * outcome back from the document of LogDisp or from a file in a temporary directory. shownLines
 * and fileLines turn those two sources into lists, and messageOf takes off the time stamp so that
 * messages can be compared with fixed text.
 */
#include "ui/LogArea.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

// The log window and its log file.
class TstLog : public QObject
{
    Q_OBJECT

private:
    static QStringList shownLines(const LogArea &area);
    static QStringList fileLines(const QString &path);
    static QString messageOf(const QString &line);

private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data fills the table for
    // the test whose name it extends, and that test runs once per row, so the two names must
    // change together.
    void proposedFileName();
    void lineFormatAndColours();
    void insertsAtOperatorsCursor();
    void operatorsCursorLosesNothing_data();
    void operatorsCursorLosesNothing();
    void verboseOnly();
    void writingSwitchedOn();
    void unwritableFileSkipped();
    void oldestLinesLeave_data();
    void oldestLinesLeave();
    void problemsOnly_data();
    void problemsOnly();
    void findWrapsAndSaysNone();
};

// Lines of the display without the empty block after the last line break.
QStringList TstLog::shownLines(const LogArea &area)
{
    // The text "a\nb\n" splits into a, b and an empty third piece, which is dropped. An empty
    // display gives one empty piece and so ends as an empty list.
    QStringList lines = area.LogDisp->toPlainText().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A file that cannot be opened gives an empty list, which the callers' size checks then report.
// SkipEmptyParts drops the piece after the final line break, and blank lines within the file too.
QStringList TstLog::fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The message of a log line, once its time stamp has been checked.
QString TstLog::messageOf(const QString &line)
{
    // The pattern is anchored at the start and takes in the colon and space, so the match, 23
    // characters long, is just the prefix to cut off.
    static const QRegularExpression stamp(
        QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: "));
    const QRegularExpressionMatch m = stamp.match(line);
    // A line without a stamp gets a marker in front, so the caller's comparison fails and shows
    // the whole line.
    return m.hasMatch() ? line.mid(m.capturedLength()) : QStringLiteral("<no stamp> ") + line;
}

void TstLog::proposedFileName()
{
    LogArea area;
    const QFileInfo name(area.LogFileName->text());
    QVERIFY(name.isAbsolute());
    QCOMPARE(name.absolutePath(), QDir::currentPath());
    QVERIFY2(QRegularExpression("^log-\\d{6}-\\d{6}\\.dat$").match(name.fileName()).hasMatch(),
             qPrintable(name.fileName()));
    QVERIFY(!area.IsWriteTo->isChecked());
    QVERIFY(area.KeepAtEnd->isChecked());
    QVERIFY(!area.Verbose->isChecked());
}

void TstLog::lineFormatAndColours()
{
    LogArea area;
    // Pairs of the colour passed in and the colour expected. Their order matters: the invalid
    // colour directly follows red, so a format left over from the line before would show.
    const QList<QPair<QColor, QColor>> logged = {
        {QColor(255, 0, 0), QColor(255, 0, 0)},
        {QColor(), QColor(0, 0, 0)}, // invalid shows black, not the red before it
        {QColor(0, 0, 255), QColor(0, 0, 255)},
        {QColor(0, 0, 0), QColor(0, 0, 0)},
    };
    for (int i = 0; i < logged.size(); ++i)
        area.log(QString("line %1").arg(i), logged.at(i).first);

    const QStringList lines = shownLines(area);
    QCOMPARE(lines.size(), logged.size());
    for (int i = 0; i < logged.size(); ++i) {
        QCOMPARE(messageOf(lines.at(i)), QString("line %1").arg(i));
        const QTextBlock block = area.LogDisp->document()->findBlockByNumber(i);
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), logged.at(i).second);
    }
}

void TstLog::problemsOnly_data()
{
    QTest::addColumn<bool>("keepAtEnd"); // else lines go in at the operator's cursor
    QTest::newRow("kept at the end") << true;
    QTest::newRow("at the operator's cursor") << false;
}

// Red and orange lines stay, the engine's routine red trace and every other
// colour go; a line written meanwhile is sorted as it comes; switched off,
// every line is back.
void TstLog::problemsOnly()
{
    QFETCH(bool, keepAtEnd);
    LogArea area;
    area.KeepAtEnd->setChecked(keepAtEnd);
    // Lists the messages of the blocks that are not hidden; toPlainText would return the hidden
    // ones as well. A block's length counts its separator, so the empty last block has length 1
    // and is left out.
    const auto visible = [&area] {
        QStringList shown;
        const QTextDocument *doc = area.LogDisp->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.isVisible() && b.length() > 1)
                shown << messageOf(b.text());
        }
        return shown;
    };
    area.log("Checking", Qt::black);
    // Red like the line after it, yet expected to be hidden: the text decides here as well as the
    // colour.
    area.log("ExecP = 0, new Start = 8878.9, old Start = 8878.9", Qt::red);
    area.log("Line 2: no beam", Qt::red);
    area.log("Block file kept", QColor(255, 165, 0));
    auto *problemsOnly = area.findChild<QCheckBox *>("ProblemsOnly");
    QVERIFY(problemsOnly);
    problemsOnly->setChecked(true);
    QCOMPARE(visible(), QStringList({"Line 2: no beam", "Block file kept"}));
    area.log("Line 3 measured.", Qt::black);
    area.log("Line 4: holder jammed", Qt::red);
    // The two lines from before and the jammed holder make three. Count and presence are checked,
    // not the order, so the place of the new line stays open in both rows.
    QCOMPARE(visible().size(), 3);
    QVERIFY(visible().contains("Line 4: holder jammed"));
    problemsOnly->setChecked(false);
    // Four lines logged before the filter and two during it make six: filtering hides lines and
    // deletes none.
    QCOMPARE(visible().size(), 6);
}

void TstLog::findWrapsAndSaysNone()
{
    LogArea area;
    for (const char *msg : {"Line 1 measured.", "Line 2 start error", "Line 3 measured."})
        area.log(msg, Qt::black);
    auto *find = area.findChild<QLineEdit *>("Find");
    QVERIFY(find);
    const QColor normal = find->palette().color(QPalette::Base);
    find->setText("measured");
    // Presses Return in the find field and tells in which block the cursor then stands. Each call
    // moves the search on, so the order of the calls below is part of the test.
    const auto next = [&] {
        QTest::keyClick(find, Qt::Key_Return);
        return area.LogDisp->textCursor().block().blockNumber();
    };
    // The word stands in blocks 0 and 2 but not in 1, so the third Return has to wrap round to 0.
    QCOMPARE(next(), 0);
    QCOMPARE(next(), 2);
    QCOMPARE(next(), 0); // from the top again
    QCOMPARE(find->palette().color(QPalette::Base), normal);
    find->setText("holder");
    next();
    QVERIFY(find->palette().color(QPalette::Base) != normal);
    QVERIFY(!area.LogDisp->textCursor().hasSelection());
}

void TstLog::insertsAtOperatorsCursor()
{
    LogArea area;
    for (const char *msg : {"one", "two", "three"})
        area.log(msg, Qt::black);
    area.KeepAtEnd->setChecked(false);
    QTextCursor cursor(area.LogDisp->document()->findBlockByNumber(1));
    area.LogDisp->setTextCursor(cursor);

    area.log("A", Qt::black);
    // B lands after A, because the insertion point moves on past each new line; otherwise the two
    // would appear in reverse order.
    area.log("B", Qt::black);
    QStringList messages;
    for (const QString &line : shownLines(area))
        messages << messageOf(line);
    QCOMPARE(messages, QStringList({"one", "A", "B", "two", "three"}));

    area.KeepAtEnd->setChecked(true);
    area.log("C", Qt::black);
    area.log("D", Qt::black);
    QCOMPARE(messageOf(shownLines(area).last()), QString("D"));
}

void TstLog::operatorsCursorLosesNothing_data()
{
    QTest::addColumn<bool>("keepAtEnd");
    QTest::addColumn<QList<int>>("anchor"); // block, offset in it
    QTest::addColumn<QList<int>>("position");
    QTest::addColumn<QStringList>("messages");

    // Offset 5 falls inside the time stamp of the second line, so text inserted there would cut
    // that line in two.
    const QList<int> midTwo = {1, 5};
    const QList<int> startOne = {0, 0};
    const QList<int> startThree = {2, 0};
    QTest::newRow("keep at end, click inside a line")
        << true << midTwo << midTwo << QStringList({"one", "two", "three", "new"});
    QTest::newRow("keep at end, lines selected")
        << true << startOne << startThree << QStringList({"one", "two", "three", "new"});
    QTest::newRow("at cursor, lines selected")
        << false << startOne << startThree << QStringList({"one", "two", "new", "three"});
}

// Wherever the operator clicks or selects, no shown line is split or replaced.
void TstLog::operatorsCursorLosesNothing()
{
    QFETCH(bool, keepAtEnd);
    QFETCH(QList<int>, anchor);
    QFETCH(QList<int>, position);

    LogArea area;
    for (const char *msg : {"one", "two", "three"})
        area.log(msg, Qt::black);
    area.KeepAtEnd->setChecked(keepAtEnd);
    const QTextDocument *doc = area.LogDisp->document();
    QTextCursor cursor(area.LogDisp->document());
    // The first setPosition moves anchor and position together; with KeepAnchor the second moves
    // just the position and so makes the selection. Equal pairs give a plain click with nothing
    // selected.
    cursor.setPosition(doc->findBlockByNumber(anchor.at(0)).position() + anchor.at(1));
    cursor.setPosition(doc->findBlockByNumber(position.at(0)).position() + position.at(1),
                       QTextCursor::KeepAnchor);
    area.LogDisp->setTextCursor(cursor);

    area.log("new", Qt::red);
    QStringList messages;
    for (const QString &line : shownLines(area))
        messages << messageOf(line);
    QTEST(messages, "messages");
}

void TstLog::verboseOnly()
{
    LogArea area;
    area.vlog("hidden", Qt::black);
    // Hidden blocks would still be in the plain text, so an empty text shows that the line was
    // dropped. Checking Verbose afterwards does not bring it back, hence the single line below.
    QVERIFY(area.LogDisp->toPlainText().isEmpty());
    area.Verbose->setChecked(true);
    area.vlog("detail", Qt::blue);
    QCOMPARE(shownLines(area).size(), 1);
    QCOMPARE(messageOf(shownLines(area).at(0)), QString("detail"));
}

void TstLog::writingSwitchedOn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LogArea area;
    const QString first = dir.filePath("first.dat");
    area.LogFileName->setText(first);
    for (int i = 1; i <= 10; ++i)
        area.log(QString("early %1").arg(i), Qt::black);
    // While writing is off not even an empty file is made. The ten early lines are not written
    // later either: the file begins with "eleven".
    QVERIFY(!QFile::exists(first));

    area.IsWriteTo->setChecked(true);
    area.log("eleven", Qt::red);
    area.log("twelve", Qt::black);
    QStringList lines = fileLines(first);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(messageOf(lines.at(0)), QString("eleven"));
    QCOMPARE(messageOf(lines.at(1)), QString("twelve"));
    // The file carries exactly the line that is shown.
    QCOMPARE(lines.at(1), shownLines(area).last());

    // Each line goes to the name in the field at that moment.
    const QString second = dir.filePath("second.dat");
    area.LogFileName->setText(second);
    area.log("thirteen", Qt::black);
    QCOMPARE(fileLines(first).size(), 2);
    lines = fileLines(second);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(messageOf(lines.at(0)), QString("thirteen"));

    // Appending, never truncating.
    area.LogFileName->setText(first);
    area.log("fourteen", Qt::black);
    QCOMPARE(fileLines(first).size(), 3);
    QCOMPARE(shownLines(area).size(), 14);
}

void TstLog::unwritableFileSkipped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Set before the LogArea exists, so that a Qt warning during its construction fails the test
    // as well as one from a failed write.
    QTest::failOnWarning(QRegularExpression(".*"));
    LogArea area;
    const QString path = dir.filePath("no/such/dir/log.dat");
    area.LogFileName->setText(path);
    area.IsWriteTo->setChecked(true);
    area.log("still shown", Qt::black);
    area.log("and this", Qt::black);
    QCOMPARE(shownLines(area).size(), 2);
    QCOMPARE(messageOf(shownLines(area).at(1)), QString("and this"));
    QVERIFY(!QFile::exists(path));
}

void TstLog::oldestLinesLeave_data()
{
    QTest::addColumn<int>("maxBlocks");
    QTest::addColumn<int>("logged");
    QTest::addColumn<bool>("firstShown");

    QTest::newRow("2000 lines all kept") << 2000 << 2000 << true;
    QTest::newRow("2001st pushes out the first") << 2000 << 2001 << false;
    QTest::newRow("small limit kept") << 3 << 3 << true;
    QTest::newRow("small limit exceeded") << 3 << 4 << false;
}

// The limit counts lines: the empty block after the last line break is not one.
void TstLog::oldestLinesLeave()
{
    QFETCH(int, maxBlocks);
    QFETCH(int, logged);
    QFETCH(bool, firstShown);

    LogArea area(nullptr, maxBlocks);
    for (int i = 1; i <= logged; ++i)
        area.log(QString("line %1").arg(i), Qt::black);
    const QStringList lines = shownLines(area);
    QCOMPARE(lines.size(), qMin(logged, maxBlocks));
    QCOMPARE(messageOf(lines.first()), QString("line %1").arg(firstShown ? 1 : 2));
    QCOMPARE(messageOf(lines.last()), QString("line %1").arg(logged));
}

QTEST_MAIN(TstLog)
#include "tst_log.moc"
