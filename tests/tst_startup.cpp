/*
 * Small texts, files and argument lists go through the parsing helpers, the global config and the
 * steps that choose and read a configuration file, and the results are compared with tables. All
 * tests share that one config object, which init empties before each of them, and also the working
 * directory, the environment and the application's translators. A test that changes one of these
 * puts it back, since later ones resolve relative names against the directory set in initTestCase.
 * A diagnostic that is expected must be announced with ignoreMessage before the call that prints
 * it.
 */
#include "app/Config.h"
#include "app/ConfigLookup.h"
#include "app/FreedMemory.h"
#include "app/Startup.h"
#include "app/TextUtils.h"

#include "TestHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Text utilities, the configuration store and the start-up steps that depend
// on the command line.
class TstStartup : public QObject
{
    Q_OBJECT

private:
    // Working directory of the tests and home of the files made by write; removed with the test
    // object.
    QTemporaryDir m_dir;
    // Puts a file into m_dir and returns its full path; a file of that name is replaced.
    QString write(const QString &name, const QByteArray &content);
    // The directory the program was started in, for cleanupTestCase to go back to.
    QString m_oldCwd;

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Called by Qt Test before every test function and every data row, so entries read for one row
    // can't answer for the next.
    void init() { config.clear(); }

    void getItemSplits_data();
    void getItemSplits();
    void getItemLoopEndsWithEmptyItem();
    void comments_data();
    void comments();
    void csvItems_data();
    void csvItems();
    void csvQuoting_data();
    void csvQuoting();
    void suffixes_data();
    void suffixes();
    void padding_data();
    void padding();

    void configLines_data();
    void configLines();
    void configRestAndRepeats();
    void includesInPlace();
    void includeCycleRefused();
    void includesBoundedInAll();
    void missingFile();

    void arguments_data();
    void arguments();
    void configFileChoice_data();
    void configFileChoice();
    void configLookup_data();
    void configLookup();
    void foundConfigRead_data();
    void foundConfigRead();
    void translation();
    void freedMemoryGoesBack();
    void timeZoneNamedOnce();
};

QString TstStartup::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // QVERIFY returns without a value and so can't be used in a function that returns one; a
    // fixture that can't be written ends the whole program instead.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("can't write fixture");
    // The data may still sit in the buffer here; f is closed as the function returns, so the
    // caller finds the file complete.
    f.write(content);
    return path;
}

void TstStartup::initTestCase()
{
    // Some cases read the diagnostics.
    Harness::showDiagnostics();
    QVERIFY(m_dir.isValid());
    // Taken before the change below, or there would be nothing to go back to.
    m_oldCwd = QDir::currentPath();
    // Relative INCLUDE paths are taken from the working directory.
    QDir::setCurrent(m_dir.path());
}

// Leaves the temporary directory before it is removed along with the test object.
void TstStartup::cleanupTestCase()
{
    QDir::setCurrent(m_oldCwd);
}

// getItem cuts the first item off a text and returns the rest. An empty diagnostic means that the
// row announces none.
void TstStartup::getItemSplits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("diagnostic");

    // Blanks before the item are dropped, but the one that ends it stays at the front of the rest.
    QTest::newRow("leading spaces") << "  abc def"
                                    << "abc"
                                    << " def"
                                    << "";
    // The closing quote ends the item by itself; no blank has to follow.
    QTest::newRow("quoted, rest glued") << " \"a b\"c d"
                                        << "a b"
                                        << "c d"
                                        << "";
    // With no closing quote, everything to the end becomes the item, and a message says so.
    QTest::newRow("unterminated quote")
        << "\"open"
        << "open"
        << ""
        << "In a line [\"open] item is started from quote but not ended by quote";
    // A quote counts as an opening one only at the start of an item; here it stays in the item and
    // is reported.
    QTest::newRow("quote only at the end")
        << "abc\" x"
        << "abc\""
        << " x"
        << "In a line [abc\" x] item is started from not quote but ended by quote";
    // The rest is one blank, not empty, so a caller's loop goes round once more.
    QTest::newRow("trailing space") << "x "
                                    << "x"
                                    << " "
                                    << "";
    QTest::newRow("tab separates") << "a\tb"
                                   << "a"
                                   << "\tb"
                                   << "";
    // QChar::isSpace holds for U+00A0 too, so splitting by it would break this item in two.
    QTest::newRow("no-break space is data")
        << QString("a") + QChar(0xA0) + "b" << QString("a") + QChar(0xA0) + "b"
        << ""
        << "";
    QTest::newRow("only white space") << " \t "
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
    // An empty item does not mean the end of the text; only an empty rest does.
    QTest::newRow("empty quotes") << "\"\" x"
                                  << ""
                                  << " x"
                                  << "";
}

void TstStartup::getItemSplits()
{
    QFETCH(QString, text);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QFETCH(QString, diagnostic);
    // Qt Test fails the row if the announced message does not come, so this checks the diagnostic
    // as well.
    if (!diagnostic.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, diagnostic.toUtf8().constData());
    // A value from before the call must be overwritten even when the text yields no item.
    QString got = "stale";
    QCOMPARE(getItem(text, got), rest);
    QCOMPARE(got, item);
}

void TstStartup::getItemLoopEndsWithEmptyItem()
{
    // Callers loop while the rest is not empty, so a trailing blank gives one empty item.
    QStringList items;
    // The rest goes from this to one starting at the quoted item, then to \" d \", then to a
    // single blank, and that last blank yields the empty fourth item.
    QString rest = "a \"b c\" d ";
    while (!rest.isEmpty()) {
        QString item;
        rest = getItem(rest, item);
        items << item;
    }
    QCOMPARE(items, QStringList({"a", "b c", "d", ""}));
    QCOMPARE(getItems("a \"b c\" d "), items);
    // A lone blank gives one empty item, while an empty text, for which the loop never starts,
    // gives none.
    QCOMPARE(getItems(" "), QStringList({""}));
    QVERIFY(getItems("").isEmpty());
}

// The last column tells whether the text is blank once its comment is left out, which is why a
// line with only a comment counts as blank.
void TstStartup::comments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("blank");

    QTest::newRow("plain") << "a # b"
                           << "a "
                           << " b" << false;
    // The apostrophe opens a quoted part that is never closed, so the # after it is ordinary text.
    QTest::newRow("apostrophe hides #") << "a 'b # c"
                                        << "a 'b # c"
                                        << "(none)" << false;
    QTest::newRow("closed quotes") << "a \"x\" # c"
                                   << "a \"x\" "
                                   << " c" << false;
    // Either mark closes what the other opened: the apostrophe opens, the double quote closes, and
    // the # then starts a comment.
    QTest::newRow("quote and apostrophe share a state") << "'a\" # b"
                                                        << "'a\" "
                                                        << " b" << false;
    QTest::newRow("only a comment") << "   # only a comment"
                                    << "   "
                                    << " only a comment" << true;
    QTest::newRow("empty") << ""
                           << ""
                           << "(none)" << true;
    QTest::newRow("white space") << " \t "
                                 << " \t "
                                 << "(none)" << true;
}

void TstStartup::comments()
{
    QFETCH(QString, text);
    QFETCH(QString, before);
    QFETCH(QString, comment);
    QFETCH(bool, blank);
    // Without a comment in the text, splitComment leaves its output as it was, so rows that expect
    // none look for this marker.
    QString got = "(none)";
    QCOMPARE(splitComment(text, got), before);
    QCOMPARE(got, comment);
    QCOMPARE(stripComment(text), before);
    QCOMPARE(isBlank(text), blank);
}

// Unlike getItem, the CSV reader splits at commas only and keeps blanks as data.
void TstStartup::csvItems_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("leading comma") << ",x" << QStringList({"", "x"});
    QTest::newRow("quoted comma") << "\"a,b\",c" << QStringList({"a,b", "c"});
    // Inside quotes two double quotes stand for one, and the third in a row at the end closes the
    // item.
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",z" << QStringList({"say \"hi\"", "z"});
    // Text between the closing quote and the next comma is lost.
    QTest::newRow("junk after quote dropped") << "\"ab\"junk,x" << QStringList({"ab", "x"});
    // After b the comma is used up and the rest is empty, so the loop ends with two items and not
    // three.
    QTest::newRow("trailing comma gives no item") << "a,b," << QStringList({"a", "b"});
    QTest::newRow("spaces kept") << " a , b" << QStringList({" a ", " b"});
    // In an open quote the comma is data, and the item runs to the end of the line.
    QTest::newRow("unterminated quote") << "\"ab,c" << QStringList({"ab,c"});
    QTest::newRow("quote closed at the end") << "x,\"y\"" << QStringList({"x", "y"});
    QTest::newRow("empty quoted item") << "\"\",a" << QStringList({"", "a"});
}

void TstStartup::csvItems()
{
    QFETCH(QString, line);
    QFETCH(QStringList, items);
    QStringList got;
    QString rest = line;
    while (!rest.isEmpty()) {
        QString item;
        rest = getCsvItem(rest, item);
        got << item;
    }
    QCOMPARE(got, items);
}

// An item is quoted when it holds a comma or a double quote, or when it starts with #.
void TstStartup::csvQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("double quote") << "x\"y"
                                  << "\"x\"\"y\"";
    // Each inner quote is doubled and one pair is put around the whole, so a,\"b\" grows from 5 to
    // 9 characters.
    QTest::newRow("both") << "a,\"b\""
                          << "\"a,\"\"b\"\"\"";
    QTest::newRow("spaces not quoted") << " a "
                                       << " a ";
    QTest::newRow("empty") << ""
                           << "";
    // Unquoted, a first item like this would make its schedule line a comment.
    QTest::newRow("leading #") << "#5"
                               << "\"#5\"";
    // Only a # in first place could make a line a comment, so elsewhere it needs no quotes.
    QTest::newRow("# inside") << "5#"
                              << "5#";
    QTest::newRow("space before #") << " #5"
                                    << " #5";
}

void TstStartup::csvQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(csvQuote(text), quoted);
    // Whatever is quoted reads back as the same single item.
    if (!text.isEmpty()) {
        QString item;
        // The added item proves that reading stops at the right comma: the rest has to be exactly
        // "next".
        QCOMPARE(getCsvItem(quoted + ",next", item), QString("next"));
        QCOMPARE(item, text);
    }
}

// With keepOwn a suffix already there wins over the given one; without absolute only the file name
// is returned.
void TstStartup::suffixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("keepOwn");
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QString>("result");

    // The rows are made after initTestCase has changed the directory. What currentPath reports can
    // differ from m_dir.path() where a symbolic link is on the way, so the expected path is built
    // from the former.
    const QString cwd = QDir::currentPath();
    QTest::newRow("own suffix replaced") << "/d/plan.txt"
                                         << "csv" << false << true << "/d/plan.csv";
    QTest::newRow("suffix added, relative made absolute")
        << "plan"
        << "prm" << true << true << cwd + "/plan.prm";
    QTest::newRow("own suffix kept") << "/d/blk.dat"
                                     << "prm" << true << true << "/d/blk.dat";
    // Only what follows the last dot is replaced, so a.b stays whole.
    QTest::newRow("only the last suffix counts") << "/d/a.b.c"
                                                 << "csv" << false << true << "/d/a.b.csv";
    // The directory is dropped altogether, even though the path was absolute.
    QTest::newRow("file name alone") << "/d/plan.txt"
                                     << "csv" << false << false << "plan.csv";
    QTest::newRow("already csv") << "/d/plan.old.csv"
                                 << "csv" << false << true << "/d/plan.old.csv";
}

void TstStartup::suffixes()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(bool, keepOwn);
    QFETCH(bool, absolute);
    QFETCH(QString, result);
    QCOMPARE(withSuffix(path, suffix, keepOwn, absolute), result);
}

// The width is a minimum: shorter texts are filled up on the left, longer ones stay whole.
void TstStartup::padding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");

    QTest::newRow("filled") << "3" << 5 << "00003";
    QTest::newRow("longer not cut") << "123456" << 5 << "123456";
    QTest::newRow("exact") << "12" << 2 << "12";
    QTest::newRow("one short") << "1234" << 5 << "01234";
    // A negative width is below any length, so nothing is added.
    QTest::newRow("negative width") << "7" << -2 << "7";
}

void TstStartup::padding()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(padLeft(text, width, QLatin1Char('0')), result);
}

void TstStartup::configLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("last wins, any case") << QByteArray("ROOT_DIR /a\nroot_dir /b\n") << "Root_Dir"
                                         << "/b";
    // The later line counts even without a value: the answer is empty, not the earlier 1 and not
    // the default.
    QTest::newRow("key alone gives empty value") << QByteArray("X 1\nX\n") << "X"
                                                 << "";
    QTest::newRow("comment cut") << QByteArray("VARLO_PORT 6057 # port of the server\n")
                                 << "VARLO_PORT"
                                 << "6057";
    // Only double quotes are taken off a value; the apostrophes stay, and the # between them
    // starts no comment.
    QTest::newRow("apostrophe hides #") << QByteArray("X 'a#b'\n") << "X"
                                        << "'a#b'";
    // The value is the first item after the key, so "more" is not part of it.
    QTest::newRow("quoted value with spaces")
        << QByteArray("ROOT_DIR \"/my data/x\" more\n") << "ROOT_DIR"
        << "/my data/x";
    // Lines between %COMMENT 1 and %COMMENT 0 are passed over, the keyword in any case, so only
    // port 2 is stored.
    QTest::newRow("comment block")
        << QByteArray("%COMMENT 1\nVARLO_PORT 1\n%comment 0\nVARLO_PORT 2\n") << "VARLO_PORT"
        << "2";
    // The line that closes a block is an entry like others and can be looked up.
    QTest::newRow("block closing line stored")
        << QByteArray("%COMMENT 1\nVARLO_PORT 1\n%comment 0\n") << "%COMMENT"
        << "0";
    // A block left open runs to the end of its file, so A keeps the value from before it.
    QTest::newRow("block to the end of the file") << QByteArray("A 1\n%Comment 1\nA 2\n") << "A"
                                                  << "1";
    // Left in place, the mark would become part of the first key and KEY would not be found.
    QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFKEY v\n") << "KEY"
                                             << "v";
    // The carriage return must go too, or the value would be w with a control character behind it.
    QTest::newRow("CR LF lines") << QByteArray("KEY v\r\nK2 w\r\n") << "K2"
                                 << "w";
    QTest::newRow("blank and comment lines") << QByteArray("\n   \n# x\nK y\n") << "k"
                                             << "y";
}

void TstStartup::configLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QVERIFY(config.readFile(write("lines.cfg", content)));
    // The fallback differs from every expected value, so a key that was not stored can't pass for
    // one with an empty value.
    QCOMPARE(config.value(key, "default"), value);
}

void TstStartup::configRestAndRepeats()
{
    QVERIFY(config.readFile(write("rest.cfg",
                                  "Crystal Si(111) 3.13553 4000 20000 Si111 # comment\n"
                                  "crystal Si(311)  1.63742\n")));
    // valuesOf gives, in file order, all that follows the key, blanks included. The first text
    // ends in the blank that stood before its comment, while value would give the first item only.
    QCOMPARE(config.valuesOf("CRYSTAL"),
             QStringList({" Si(111) 3.13553 4000 20000 Si111 ", " Si(311)  1.63742"}));
    QCOMPARE(config.value("missing", "dflt"), QString("dflt"));
    QVERIFY(config.valuesOf("missing").isEmpty());
}

void TstStartup::includesInPlace()
{
    // The comment block is left open on purpose of the check below: D in main.cfg must still be
    // read.
    write("inc.cfg", "B 2\nA inner\n%COMMENT 1\n");
    write("after.cfg", "C 3\n");
    QTest::ignoreMessage(QtWarningMsg, "Can't open config file : nowhere.cfg: it does not exist");
    // An include that can't be opened costs a warning only; reading goes on with the next line and
    // still succeeds.
    QVERIFY(config.readFile(write("main.cfg",
                                  "A 1\nINCLUDE inc.cfg\nD 4\ninclude nowhere.cfg\n"
                                  "Include after.cfg\nA outer\n")));
    QStringList keys;
    for (const Config::Entry &e : config.entries())
        keys << e.key + "=" + e.value;
    // The comment block opened in inc.cfg ends with that file; INCLUDE lines are not stored.
    QCOMPARE(keys, QStringList({"A=1", "B=2", "A=inner", "D=4", "C=3", "A=outer"}));
}

void TstStartup::includeCycleRefused()
{
    // The two files include each other. Reading gives A 1, then B 2 from the second file, whose
    // include is refused, then B 4, and back in the first A 3.
    write("cyc-a.cfg", "A 1\nINCLUDE cyc-b.cfg\nA 3\n");
    write("cyc-b.cfg", "B 2\nINCLUDE cyc-a.cfg\nB 4\n");
    QTest::ignoreMessage(QtWarningMsg,
                         "Can't include config file (already being read) : cyc-a.cfg");
    // The refused include does not make the whole reading fail.
    QVERIFY(config.readFile("cyc-a.cfg"));
    QStringList keys;
    for (const Config::Entry &e : config.entries())
        keys << e.key + "=" + e.value;
    QCOMPARE(keys, QStringList({"A=1", "B=2", "B=4", "A=3"}));

    // A file read twice one after the other is no cycle.
    config.clear();
    write("twice.cfg", "INCLUDE after.cfg\nINCLUDE after.cfg\n");
    // Written here as well, so this case does not depend on includesInPlace having run.
    write("after.cfg", "C 3\n");
    QVERIFY(config.readFile("twice.cfg"));
    QCOMPARE(config.valuesOf("C").size(), 2);
}

// Included again and again, a file of its own bound would make a
// configuration without end: the whole stops at 16 MiB.
void TstStartup::includesBoundedInAll()
{
    // One comment line of 61442 bytes; it adds to the size read but stores no entry.
    const QByteArray comment = '#' + QByteArray(60 * 1024, 'x') + '\n';
    write("big.cfg", "A 1\n" + comment.repeated(16)); // 960 KiB: 17 of them fit
    // With 983076 bytes in big.cfg, 17 copies and this file make 16712616 bytes, below the limit
    // of 16777216; an 18th would pass it.
    write("many.cfg", QByteArray("INCLUDE big.cfg\n").repeated(20) + "B 2\n");
    // Twenty includes less the 17 that fit leave three refusals, and each call announces a single
    // message.
    for (int i = 0; i < 3; i++)
        QTest::ignoreMessage(QtWarningMsg,
                             "Can't open config file : big.cfg: the configuration "
                             "would be larger than 16 MiB with it");
    QVERIFY(config.readFile("many.cfg"));
    QCOMPARE(config.valuesOf("A").size(), 17);
    // The line after the refused includes is still read.
    QCOMPARE(config.value("B"), QString("2"));
}

void TstStartup::missingFile()
{
    QTest::ignoreMessage(QtWarningMsg, "Can't open config file : no-such.cfg: it does not exist");
    // A missing file named directly makes readFile fail, whereas a missing include only warns.
    QVERIFY(!config.readFile("no-such.cfg"));
    QVERIFY(config.entries().isEmpty());
}

// Every argument that starts with a dash makes an entry; its value is the next argument and its
// rest all arguments up to the next dash.
void TstStartup::arguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("entries"); // key=value|rest

    QTest::newRow("value and rest")
        << QStringList({"-root", "/d", "x", "-e"}) << QStringList({"-root=/d|/d x", "-e=|"});
    // An argument before the first option belongs to none and leaves no entry.
    QTest::newRow("plain arguments skipped")
        << QStringList({"file", "-c", "a.cfg"}) << QStringList({"-c=a.cfg|a.cfg"});
    // A dash with a number behind it can be a value, yet it also opens an entry of its own. So -x
    // gets -5 with an empty rest, and a goes to -5.
    QTest::newRow("negative number is a value and an option")
        << QStringList({"-x", "-5", "a"}) << QStringList({"-x=-5|", "-5=a|a"});
    QTest::newRow("decimal point")
        << QStringList({"-x", "-.5"}) << QStringList({"-x=-.5|", "-.5=|"});
    // Another option is not taken as the value, so -c stays empty.
    QTest::newRow("option followed by option")
        << QStringList({"-c", "-e"}) << QStringList({"-c=|", "-e=|"});
}

void TstStartup::arguments()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, entries);
    config.parseArgs(args);
    QStringList got;
    for (const Config::Entry &e : config.entries()) {
        // The upper-case form of the key kept in the entry has to match the key.
        QCOMPARE(e.upperKey, e.key.toUpper());
        got << e.key + "=" + e.value + "|" + e.rest;
    }
    QCOMPARE(got, entries);
}

// The name in the second column also steers the test: "config.cfg" has that file created in the
// working directory, while "user" stands for a path known only at run time.
void TstStartup::configFileChoice_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");

    // "user": the file of the user's configuration directory.
    QTest::newRow("default") << QStringList() << "user";
    QTest::newRow("default, config.cfg in the working directory") << QStringList() << "config.cfg";
    QTest::newRow("-config wins over -c")
        << QStringList({"-c", "a.cfg", "-config", "b.cfg"}) << "b.cfg";
    // Together with the row before, this shows that the order does not matter between -config and
    // -c; it does among several -c.
    QTest::newRow("-config wins even first")
        << QStringList({"-config", "b.cfg", "-c", "a.cfg"}) << "b.cfg";
    QTest::newRow("last -c") << QStringList({"-c", "a.cfg", "-c", "b.cfg"}) << "b.cfg";
    QTest::newRow("-e and -c") << QStringList({"-e", "-c", "my.cfg"}) << "my.cfg";
    // Command line options are told apart by case, so this names no file and the default is used.
    QTest::newRow("-C is another key") << QStringList({"-C", "my.cfg"}) << "user";
    // An option without a name gives an empty name; the default does not step in.
    QTest::newRow("-c without a name") << QStringList({"-c"}) << "";
}

void TstStartup::configFileChoice()
{
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    const QString user = m_dir.filePath("choice/orvidian/orvidian.cfg");
    QVERIFY(QDir().mkpath(m_dir.filePath("choice/orvidian")));
    write("choice/orvidian/orvidian.cfg", "VARLO_PORT 6114\n");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    // Runs however the function is left, also when a comparison fails and returns early.
    const auto restore = qScopeGuard([oldXdg] { qputenv("XDG_CONFIG_HOME", oldXdg); });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("choice")));
    // One left behind by an earlier row would win over the user's file.
    QFile::remove(m_dir.filePath("config.cfg"));
    if (file == "config.cfg")
        write("config.cfg", "VARLO_PORT 6115\n");
    config.parseArgs(args);
    // The defaults come back as full paths, a name from the command line just as it was typed.
    QCOMPARE(configFileName(),
             file == "user"             ? user
                 : file == "config.cfg" ? m_dir.filePath(file)
                                        : file);
    QFile::remove(m_dir.filePath("config.cfg"));
    if (args.contains("-C")) {
        // Still readable as a configuration key, in any case.
        QCOMPARE(config.value("-c"), QString("my.cfg"));
        // argValue and hasArg respect case, while value does not: -C answers to -c only through
        // value.
        QCOMPARE(config.argValue("-C"), QString("my.cfg"));
        QVERIFY(!config.hasArg("-c"));
    }
}

void TstStartup::configLookup_data()
{
    QTest::addColumn<QByteArray>("xdg"); // XDG_CONFIG_HOME; "-": unset
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("found"); // empty: none

    const QString xdgFile = "xdg/orvidian/orvidian.cfg";
    const QString homeFile = "home/.config/orvidian/orvidian.cfg";
    const QString systemFile = "etc/orvidian/orvidian.cfg";
    QTest::newRow("XDG_CONFIG_HOME before the system")
        << QByteArray("xdg") << QStringList({xdgFile, homeFile, systemFile}) << xdgFile;
    QTest::newRow("unset: ~/.config")
        << QByteArray("-") << QStringList({homeFile, systemFile}) << homeFile;
    QTest::newRow("empty: ~/.config") << QByteArray() << QStringList({homeFile}) << homeFile;
    // A file does exist under the relative directory, so finding the home one shows that it was
    // passed over.
    QTest::newRow("relative: ignored, ~/.config")
        << QByteArray("relative") << QStringList({homeFile, "relative/orvidian/orvidian.cfg"})
        << homeFile;
    // With XDG_CONFIG_HOME set, ~/.config is not looked at: its file is there, and still the
    // system's is found.
    QTest::newRow("the system's when the user has none")
        << QByteArray("xdg") << QStringList({homeFile, systemFile}) << systemFile;
    QTest::newRow("none") << QByteArray("xdg") << QStringList() << QString();
    QTest::newRow("the working directory's config.cfg first")
        << QByteArray("xdg") << QStringList({"config.cfg", xdgFile, systemFile}) << "config.cfg";
}

// The user's file first, then the machine's, whatever the working directory.
void TstStartup::configLookup()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : present) {
        // Makes the parent directory of each file; for config.cfg that is dir itself, which mkpath
        // accepts.
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(name)).path()));
        QVERIFY(Harness::writeFile(dir.filePath(name), "VARLO_PORT 6114\n"));
    }
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    const auto restore = qScopeGuard([oldXdg, oldHome] {
        qputenv("XDG_CONFIG_HOME", oldXdg);
        qputenv("HOME", oldHome);
    });
    // Points ~ into the temporary directory, so a real configuration of whoever runs the test has
    // no effect.
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    if (xdg == "-")
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME",
                xdg.isEmpty() || xdg == "relative"
                    ? xdg
                    : QFile::encodeName(dir.filePath(QString::fromUtf8(xdg))));
    // Relative to the working directory, a relative XDG_CONFIG_HOME would be found.
    QDir::setCurrent(dir.path());
    // Declared last, this guard runs first: the working directory is left before dir is removed.
    const auto back = qScopeGuard([this] { QDir::setCurrent(m_dir.path()); });

    const QStringList places = ConfigLookup::places(dir.filePath("etc"));
    // The list names all three places whether or not a file is there; firstPresent does the
    // looking.
    QCOMPARE(places.size(), 3);
    QCOMPARE(places.first(), dir.filePath("config.cfg"));
    QCOMPARE(places.last(), dir.filePath("etc/orvidian/orvidian.cfg"));
    QCOMPARE(ConfigLookup::firstPresent(places), found.isEmpty() ? found : dir.filePath(found));
}

// With no file at all the reading still counts as done, and only the message carries a warning.
void TstStartup::foundConfigRead_data()
{
    QTest::addColumn<QString>("place"); // "file", "directory" or "" for none
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("said");

    QTest::newRow("read") << "file" << true << "Settings read from %1.";
    // Not passed over for the machine's file: the operator meant this one.
    QTest::newRow("unreadable: a fault") << "directory" << false << "it is a directory";
    QTest::newRow("none: defaults, a warning")
        << "" << true << "No configuration file found (looked for %1, %2 and %3)";
}

// Found, the file is read as if named: its keys count and a failure is said.
void TstStartup::foundConfigRead()
{
    QFETCH(QString, place);
    QFETCH(bool, read);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("orvidian/orvidian.cfg");
    // For "directory" a directory takes the very place of the file, which can't be read as one
    // whatever rights the user has.
    QVERIFY(QDir().mkpath(place == "directory" ? path : dir.filePath("orvidian")));
    if (place == "file")
        QVERIFY(Harness::writeFile(path, "VARLO_PORT 6114\n"));
    // The machine's place is fixed here, unlike in configLookup, so a file there would be found
    // and the row for none could not hold.
    if (place.isEmpty() && QFileInfo::exists("/etc/orvidian/orvidian.cfg"))
        QSKIP("this machine has a configuration file in /etc/orvidian");
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([oldXdg] { qputenv("XDG_CONFIG_HOME", oldXdg); });
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // A working directory without a config.cfg.
    QDir::setCurrent(dir.path());
    const auto back = qScopeGuard([this] { QDir::setCurrent(m_dir.path()); });

    QString why;
    QCOMPARE(readConfiguration(&why), read);
    // Starts as true so that the row with a file shows configFileSaid setting it to false.
    bool warn = true;
    // After a failure the reason is in why, and there are no settings to check.
    if (!read) {
        QCOMPARE(why, said);
        return;
    }
    const QString text = configFileSaid(&warn);
    QCOMPARE(warn, place.isEmpty());
    QCOMPARE(config.value("VARLO_PORT"), place.isEmpty() ? QString() : QString("6114"));
    // The three places stand in the order they are searched: working directory, user, machine.
    const QString expected = place.isEmpty()
        ? said.arg(dir.filePath("config.cfg"), path, "/etc/orvidian/orvidian.cfg")
        : said.arg(path);
    // Only the beginning is compared, so the message may go on after it.
    QVERIFY2(text.startsWith(expected), qPrintable(text));
}

void TstStartup::translation()
{
    QTranslator japanese;
    QVERIFY(installTranslation(*QCoreApplication::instance(), japanese));
    QCOMPARE(QCoreApplication::translate("Body", "Start"), QString::fromUtf8("開始"));
    // Otherwise "Start" would still come out in Japanese below, whatever -e does.
    QCoreApplication::removeTranslator(&japanese);

    config.parseArgs(QStringList({"-e"}));
    QTranslator english;
    // With -e nothing is installed, the call says so by returning false, and the source text is
    // shown.
    QVERIFY(!installTranslation(*QCoreApplication::instance(), english));
    QCOMPARE(QCoreApplication::translate("Body", "Start"), QString("Start"));
}

// After each run the program gives back what the run freed; with the GNU C
// library it can, and must not quietly do nothing.
void TstStartup::freedMemoryGoesBack()
{
#ifdef __GLIBC__
    QVERIFY(FreedMemory::giveBack());
#else
    QSKIP("Only the GNU C library gives freed memory back on request");
#endif
}

// Named in TZ, the time zone is read once, not looked up at every local
// time; a TZ given to the program is its own.
void TstStartup::timeZoneNamedOnce()
{
    // An empty TZ and an unset one both read as empty here but mean different things to the C
    // library, hence the separate flag below.
    const QByteArray had = qgetenv("TZ");
    const bool hadIt = qEnvironmentVariableIsSet("TZ");
    // The first call must find no TZ, the second one a given value it has to leave alone.
    qunsetenv("TZ");
    readTimeZoneOnce();
    const QByteArray named = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    readTimeZoneOnce();
    const QByteArray given = qgetenv("TZ");
    // Put back before the comparisons, since a failing one returns at once and would leave the
    // changed zone to whatever runs next.
    if (hadIt)
        qputenv("TZ", had);
    else
        qunsetenv("TZ");
    QCOMPARE(given, QByteArray("Asia/Tokyo"));
    // Only the check of the default name depends on this file, so the given value is compared
    // before the skip.
    if (!QFileInfo::exists("/etc/localtime"))
        QSKIP("no /etc/localtime here");
    // The leading colon makes the GNU C library take the rest as the name of a zone file.
    QCOMPARE(named, QByteArray(":/etc/localtime"));
}

// Supplies main, which makes the application object that translation needs and runs the slots; the
// moc output is included after it because the class is declared in this source file.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
