/*
 * Drives the real client over a local socket against a fake server in the same process, and checks
 * the bytes, signals, log lines and panel texts that result. init() writes a key file with three
 * keys and makes a client that is not connected; a case then plays the server's part through
 * m_fake, from the challenge to the acceptance and the messages after it. To show that nothing
 * more was sent, cases ask IsBusy and expect its answer as the very next line. Retry and login
 * timers are brought forward instead of waited out. The parser, message table, line reader and
 * text printer are tested alone, without a connection.
 */
#include "net/AMsg.h"
#include "client/ConnectStat.h"
#include "net/LineReader.h"
#include "net/MsgTable.h"
#include "net/PrintableText.h"
#include "client/Varlo.h"
#include "TestHarness.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using Harness::firstArgs;

namespace {

// Style sheets are compared as text, so a changed blank in one of these strings fails a case even
// if the colour is the same.
const QString disconnectedLabel = QStringLiteral("background-color: rgb(176, 192, 192);");
const QString connectingLabel = QStringLiteral("background-color: rgb(255, 243, 162);");
const QString connectedLabel = QStringLiteral("background-color: rgb(211, 255, 241);");

} // namespace

// The client against a fake message server inside the test: every byte the
// client writes is checked.
class TstVarlo : public QObject
{
    Q_OBJECT

private:
    // Cases name their files without a path and expect them under this directory, and the history
    // file is handled the same way, so the directory also has to be the working directory.
    TempHome m_home;
    // One server object serves the whole run. Its port is asked for anew in init(), because
    // retriesBackOffUntilStopped() closes it and listens again.
    FakeServer m_fake;
    Varlo *m_varlo = nullptr;

    bool loginTo(const QByteArray &challenge);
    bool logIn();

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void msgTableRefusesDuplicates();
    void lineReader_data();
    void lineReader();
    void printableText_data();
    void printableText();

    void panelAfterConstruction();
    void panelStates_data();
    void panelStates();
    void unknownStateOnlyStored();

    void loginReply_data();
    void loginReply();
    void missingKeyFile_data();
    void missingKeyFile();
    void acceptance_data();
    void acceptance();
    void invalidPort_data();
    void invalidPort();
    void refusedConnectionLogged();
    void buttonStopsFirstTries();
    void serverComesUpLate();
    void loginFailsFirst_data();
    void loginFailsFirst();
    void lostConnectionNotLogged();
    void reconnectsAfterDrop();
    void lowDelaySocket();
    void retriesBackOffUntilStopped();
    void buttonRestartsAndDisconnects();
    void deletionClosesConnection();
    void deletionWhileHostFieldHasFocus();

    void dispatch_data();
    void dispatch();
    void lineInTwoSegments_data();
    void lineInTwoSegments();
    void receivedLineBound_data();
    void receivedLineBound();
    void sending_data();
    void sending();
    void notReadyWhileLoggedOut();
    void busyEvents();
    void parameterChecks_data();
    void parameterChecks();
    void nodeNameReadAtUse();

    void history_data();
    void history();
};

// Connects and answers challenge; the caller sees the reply with nextLine().
bool TstVarlo::loginTo(const QByteArray &challenge)
{
    m_varlo->connectToVarlo();
    if (!m_fake.accept())
        return false;
    // say() ends the line itself; write(), used where a case cuts or overfills a line, sends the
    // bytes just as given.
    m_fake.say(challenge);
    // Waits for the state and not for a reply, because missingKeyFile() uses this too and there no
    // reply is sent.
    return Harness::waitUntil(
        [this] { return m_varlo->connectStat()->state() == ConnectStat::Connecting; });
}

// The usual full login. Challenge 1 with the three keys of init() selects k1, and the reply is
// checked so that a wrong key is noticed here and not in a later step.
bool TstVarlo::logIn()
{
    m_varlo->connectToVarlo();
    QByteArray reply;
    return m_fake.logIn(m_varlo, "1", &reply) && reply == "Pomrix k1\n";
}

void TstVarlo::initTestCase()
{
    // Some cases read the diagnostics.
    Harness::showDiagnostics();
    QVERIFY(m_home.isValid());
    QVERIFY(m_fake.listen());
}

void TstVarlo::init()
{
    // Written anew for each case, since loginReply() puts other keys into the same file.
    QVERIFY(Harness::writeFile("test.key", "k0\nk1\nk2\n"));
    m_varlo = Harness::newClient(m_fake.port(), "test.key");
    // Sent lines now also appear in log(). sending() checks them and then switches this off again.
    m_varlo->setLogSendingMsg(true);
}

void TstVarlo::cleanup()
{
    // The client goes first, so it cannot react to the reset of the server by trying to connect
    // again.
    delete m_varlo;
    m_varlo = nullptr;
    m_fake.reset();
}

// A line reads from>to, a blank, the word and its parameters. A leading @ makes it an answer and a
// leading _ an event; without a mark it is a command.
void TstVarlo::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>(
        "addr"); // from, fromNode, fromSub, fromFull, to, toNode, toSub, toFull
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("paramText");

    const QStringList ab = {"A", "A", "", "A", "B", "B", "", "B"};
    const QStringList none = {"", "", "", "", "", "", "", ""}; // parsing stopped early
    QTest::newRow("no word") << "A>B" << false << int(Unparsed) << none << "" << QStringList()
                             << "";
    QTest::newRow("no >") << "AB cmd" << false << int(Unparsed) << none << "" << QStringList()
                          << "";
    // The first blank ends the address and the second ends a word of no length. The line counts as
    // valid, but has neither word nor parameters.
    QTest::newRow("blank word") << "A>B  " << true << int(Command) << ab << "" << QStringList()
                                << "";
    QTest::newRow("bare cmd") << "A>B cmd" << true << int(Command) << ab << "cmd" << QStringList()
                              << "";
    // A blank after the word opens a parameter, so there is one empty parameter here, where the
    // bare command above has none.
    QTest::newRow("trailing blank")
        << "A>B cmd " << true << int(Command) << ab << "cmd" << QStringList {""} << " ";
    // The node ends at the first dot; the rest, further dots included, is the sub-name.
    QTest::newRow("sub-names") << "A.x.y>B.c Do 1 2" << true << int(Command)
                               << QStringList {"A.x.y", "A", "x.y", "A.x.y", "B.c", "B", "c", "B.c"}
                               << "Do" << QStringList {"1", "2"} << " 1 2";
    // from keeps the dot as received, while fromFull is without it when the sub-name is empty.
    QTest::newRow("empty sub") << "A.>B x" << true << int(Command)
                               << QStringList {"A.", "A", "", "A", "B", "B", "", "B"} << "x"
                               << QStringList() << "";
    QTest::newRow("empty from") << ">B x" << true << int(Command)
                                << QStringList {"", "", "", "", "B", "B", "", "B"} << "x"
                                << QStringList() << "";
    // The first > divides the two addresses, and a later one becomes part of the receiver's name.
    QTest::newRow("to with >") << "A>B>C x" << true << int(Command)
                               << QStringList {"A", "A", "", "A", "B>C", "B>C", "", "B>C"} << "x"
                               << QStringList() << "";
    QTest::newRow("bare answer") << "A>B @" << true << int(Answer) << ab << "" << QStringList()
                                 << "";
    // One mark is taken off, so the second @ stays as part of the word.
    QTest::newRow("double mark") << "A>B @@x" << true << int(Answer) << ab << "@x" << QStringList()
                                 << "";
    // Quotes hold blanks together in params and are removed there, but paramText keeps them as
    // they were received.
    QTest::newRow("quoted") << "A>B _Ev \"two words\" x" << true << int(Event) << ab << "Ev"
                            << QStringList {"two words", "x"} << " \"two words\" x";
    // CR and LF are dropped wherever they stand, not just at the end: x, CR, y becomes the word
    // xy.
    QTest::newRow("CR and LF") << "A>B x\ry\r\n"
                               << true << int(Command) << ab << "xy" << QStringList() << "";
}

void TstVarlo::parse()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(QStringList, addr);
    QFETCH(QString, msg);
    QFETCH(QStringList, params);
    QFETCH(QString, paramText);

    // A fresh record shows the plain result. The reused one further down first takes a line with
    // sub-names and three parameters, so a field that parse() forgets to reset keeps a value that
    // shows.
    AMsg m;
    QCOMPARE(m.parse(line), valid);
    QCOMPARE(m.valid, valid);
    QCOMPARE(int(m.kind), kind);
    QCOMPARE(
        QStringList({m.from, m.fromNode, m.fromSub, m.fromFull, m.to, m.toNode, m.toSub, m.toFull}),
        addr);
    QCOMPARE(m.msg, msg);
    QCOMPARE(m.params, params);
    // value(0) gives an empty string for an empty list, which is what param0 must hold when there
    // are no parameters.
    QCOMPARE(m.param0, params.value(0));
    QCOMPARE(m.paramText, paramText);
    QVERIFY(!m.line.contains('\r') && !m.line.contains('\n'));

    // A reused record keeps nothing of its previous line.
    AMsg reused;
    reused.parse("Q.r>S.t @Old 9 8 7");
    reused.parse(line);
    QCOMPARE(reused.params, params);
    // Index 2 is fromSub in the order given in parse_data(). For a line that fails early it must
    // be empty too, not the r of the previous line.
    QCOMPARE(reused.fromSub, addr.at(2));
}

// The first entry wins: a second use of an id or of a word is reported and not stored.
void TstVarlo::msgTableRefusesDuplicates()
{
    MsgTable t;
    t.add(0, "Hello", "greet");
    // Has to stand before the add() that causes the message. QtTest also fails the case if the
    // announced message does not come.
    QTest::ignoreMessage(QtDebugMsg, "Duplicated id 0 \"Other\" \"x\"");
    t.add(0, "Other", "x");
    // Here the id is new but the word is taken, so the whole entry is refused; word(1) below is
    // therefore empty.
    QTest::ignoreMessage(QtDebugMsg, "Duplicated msg 1 \"Hello\" \"y\"");
    t.add(1, "Hello", "y");
    // The next three, an event mark, an empty word and an answer mark, are accepted without a
    // message but are left out of the list words() gives.
    t.add(2, "_Hidden");
    t.add(3, "");
    t.add(4, "@Ans");
    t.add(5, "Last");
    QCOMPARE(t.id("Hello"), 0);
    // Words are matched with their case, so hello is not Hello.
    QCOMPARE(t.id("hello"), NoMsgId);
    QCOMPARE(t.id("Other"), NoMsgId);
    QCOMPARE(t.help("Hello"), QString("greet"));
    QCOMPARE(t.help("nope"), QString());
    QCOMPARE(t.word(5), QString("Last"));
    QCOMPARE(t.word(1), QString());
    QCOMPARE(t.words(), QString("Hello Last"));
}

void TstVarlo::lineReader_data()
{
    QTest::addColumn<QByteArrayList>("pieces"); // as they arrive
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("overflow");

    // The bound is 8 bytes here.
    QTest::newRow("two lines in one piece")
        << QByteArrayList {"ab\ncd\n"} << QByteArrayList {"ab", "cd"} << false;
    QTest::newRow("a line in pieces")
        << QByteArrayList {"a", "b", "c\nd", "e\n"} << QByteArrayList {"abc", "de"} << false;
    // Just the LF is taken off. The CR stays in the line and is left to whoever reads it.
    QTest::newRow("empty line and CR")
        << QByteArrayList {"\n\r\n"} << QByteArrayList {"", "\r"} << false;
    QTest::newRow("partial line kept")
        << QByteArrayList {"ab\ncd"} << QByteArrayList {"ab"} << false;
    // Eight bytes plus the LF still pass, so the LF does not count towards the bound.
    QTest::newRow("at the bound") << QByteArrayList {"12345678\n"} << QByteArrayList {"12345678"}
                                  << false;
    // The nine-byte line stops the reader for good: the line after it is not given out although it
    // is complete, while ok, which came before, still is.
    QTest::newRow("past the bound, complete")
        << QByteArrayList {"ok\n123456789\nlost\n"} << QByteArrayList {"ok"} << true;
    // 4 + 4 + 1 bytes pass the bound with the third piece, before an LF has come. A sender that
    // does not end its line is stopped as well.
    QTest::newRow("past the bound, in pieces")
        << QByteArrayList {"1234", "5678", "9", "\n"} << QByteArrayList() << true;
    QTest::newRow("past the bound, unended")
        << QByteArrayList {"ok\n", "123456789"} << QByteArrayList {"ok"} << true;
}

void TstVarlo::lineReader()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, overflow);

    LineReader reader(8);
    QByteArrayList got;
    for (const QByteArray &piece : std::as_const(pieces)) {
        reader.append(piece);
        QByteArray line;
        // One piece can hold several lines, so it is emptied before the next is added.
        while (reader.takeLine(line))
            got << line;
    }
    QCOMPARE(got, lines);
    QCOMPARE(reader.overflowed(), overflow);
    // clear() must also take back the overflow; otherwise the next connection would get no lines
    // after an overlong one.
    reader.clear();
    reader.append("x\n");
    QByteArray line;
    QVERIFY(reader.takeLine(line)); // cleared, it starts afresh
    QCOMPARE(line, QByteArray("x"));
}

void TstVarlo::printableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");

    // These 51 characters must survive shortening, because the end of such a message tells what is
    // wrong.
    const QString tail = "] item is started from quote but not ended by quote";
    QTest::newRow("plain") << "Temp \u00b0C \u00b5m \u00e9t\u00e9"
                           << "Temp \u00b0C \u00b5m \u00e9t\u00e9";
    QTest::newRow("terminal escape") << "a\x1b[2Jb\x07"
                                     << "a\\x1b[2Jb\\x07";
    QTest::newRow("line ends and tab") << "a\r\n\tb"
                                       << "a\\x0d\\x0a\\x09b";
    QTest::newRow("C1 control") << QString("a\u009bb") << "a\\x9bb";
    // A backslash in the text is doubled, so the four typed characters \x1b cannot be mistaken for
    // an escape made from a real control character.
    QTest::newRow("backslash") << "a\\x1b"
                               << "a\\\\x1b";
    QTest::newRow("direction override") << "a\u202eb"
                                        << "a\\u202eb";
    QTest::newRow("pair kept") << "\U0001F600"
                               << "\U0001F600";
    // Half of a surrogate pair is no character and is written as an escape, whereas the full pair
    // above passes unchanged.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << "\\ud800";
    QTest::newRow("200 characters") << QString(200, 'x') << QString(200, 'x');
    // 137 from the start, three dots and 60 from the end make 200 again.
    QTest::newRow("201 characters")
        << QString(201, 'x') << QString(137, 'x') + "..." + QString(60, 'x');
    QTest::newRow("long, its end kept") << "In a line [" + QString(1000, 'y')
            + tail << "In a line [" + QString(126, 'y') + "..." + QString(9, 'y') + tail;
    // Each escape takes four places and is not cut in two. 34 of them fill 136 of the 137 places
    // in front and 15 fill the 60 at the end, so with the dots the result has 199.
    QTest::newRow("escapes counted") << QString(100, '\x1b')
                                     << QString(34, '\x1b').replace("\x1b", "\\x1b") + "..."
            + QString(15, '\x1b').replace("\x1b", "\\x1b");
}

void TstVarlo::printableText()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QCOMPARE(printable(text), printed);
    // The limit applies to the printed text, after escaping, and not to the text that came in.
    QVERIFY(printable(text).size() <= 200);
}

void TstVarlo::panelAfterConstruction()
{
    // Made directly and not through the harness, which sets a port and key file of its own, so the
    // built-in defaults can be seen.
    Varlo v;
    QCOMPARE(v.objectName(), QString("Varlo"));
    QCOMPARE(v.windowTitle(), QString("Varlo Settings"));
    QCOMPARE(v.statusL->text(), QString("Disconnected"));
    QCOMPARE(v.statusL->styleSheet(), disconnectedLabel);
    QCOMPARE(v.connectB->text(), QString("Connect"));
    QCOMPARE(v.connectB->styleSheet(), QString("background-color: rgb(96, 255, 181);"));
    QCOMPARE(v.nameOnVarloLE->text(), QString("Dunvalore"));
    QCOMPARE(v.keyFileLE->text(), QString("Dunvalore.key"));
    QCOMPARE(v.hostLE->text(), QString("localhost"));
    QCOMPARE(v.portLE->text(), QString("6057"));
    // The order of the labels counts here, not just which ones are in the list.
    QCOMPARE(v.headingLabels(), QList<QLabel *>({v.L01, v.L02, v.L03, v.L04, v.L05, v.L06}));
    QCOMPARE(v.L02->text(), QString("Key File Name"));
    QCOMPARE(v.L06->text(), QString("Status"));
    QVERIFY(!v.isConnected());
    QVERIFY(!v.busy());
}

// The states are given as plain numbers: 1 while connecting, 2 once connected, 0 when
// disconnected. The last column tells what a press of the button asks for in that state.
void TstVarlo::panelStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("labelStyle");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("buttonStyle");
    QTest::addColumn<bool>("asksDisconnect");

    QTest::newRow("connecting") << 1 << "Connecting" << connectingLabel << "Connecting"
                                << "background-color: rgb(240, 240, 240);" << true;
    QTest::newRow("connected") << 2 << "Connected" << connectedLabel << "Disconnect"
                               << "background-color: rgb(255, 255, 128);" << true;
    QTest::newRow("disconnected") << 0 << "Disconnected" << disconnectedLabel << "Connect"
                                  << "background-color: rgb(96, 255, 181);" << false;
}

void TstVarlo::panelStates()
{
    QFETCH(int, state);
    QFETCH(QString, label);
    QFETCH(QString, labelStyle);
    QFETCH(QString, button);
    QFETCH(QString, buttonStyle);
    QFETCH(bool, asksDisconnect);

    QLabel l;
    QPushButton b;
    ConnectStat cs;
    cs.setWidgets(&l, &b);
    cs.setState(1); // start from a different state
    cs.setState(2);
    cs.setState(state);
    QCOMPARE(l.text(), label);
    QCOMPARE(l.styleSheet(), labelStyle);
    QCOMPARE(b.text(), button);
    QCOMPARE(b.styleSheet(), buttonStyle);

    QSignalSpy connectSpy(&cs, &ConnectStat::askConnect);
    QSignalSpy disconnectSpy(&cs, &ConnectStat::askDisconnect);
    // One press gives exactly one of the two requests. While connecting it asks to disconnect,
    // which is how a running attempt is broken off.
    b.click();
    QCOMPARE(disconnectSpy.count(), asksDisconnect ? 1 : 0);
    QCOMPARE(connectSpy.count(), asksDisconnect ? 0 : 1);
}

// A state number without a look of its own is stored but leaves label and button as they were
// drawn last.
void TstVarlo::unknownStateOnlyStored()
{
    QLabel l;
    QPushButton b;
    ConnectStat cs;
    // setState() has to cope with missing widgets, as a state may be set before setWidgets() is
    // called.
    cs.setState(1); // no widgets yet: only stored
    cs.setWidgets(&l, &b);
    cs.setState(0);
    // The label keeps the text of state 0, yet state() reports 7.
    cs.setState(7);
    QCOMPARE(cs.state(), 7);
    QCOMPARE(l.text(), QString("Disconnected"));
    QCOMPARE(b.styleSheet(), QString("background-color: rgb(96, 255, 181);"));
    QSignalSpy disconnectSpy(&cs, &ConnectStat::askDisconnect);
    // The button looks at the stored state and not at its own text: it reads Connect, but 7 is not
    // the disconnected state, so the press asks to disconnect.
    b.click();
    QCOMPARE(disconnectSpy.count(), 1);
}

// The key is chosen by the challenge modulo the number of keys, counted from 0: 7 with three keys
// gives 1, so k1. A challenge that is not a number counts as 0.
void TstVarlo::loginReply_data()
{
    QTest::addColumn<QByteArray>("keyFile");
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("index");

    QTest::newRow("7 of three") << QByteArray("k0\nk1\nk2\n") << QByteArray("7")
                                << QByteArray("Pomrix k1\n") << 1;
    QTest::newRow("abc") << QByteArray("k0\nk1\nk2\n") << QByteArray("abc")
                         << QByteArray("Pomrix k0\n") << 0;
    // The index must not be negative. The C++ remainder of -7 by 3 is -1, and adding the three
    // keys gives 2.
    QTest::newRow("negative") << QByteArray("k0\nk1\nk2\n") << QByteArray("-7")
                              << QByteArray("Pomrix k2\n") << 2;
    QTest::newRow("negative multiple")
        << QByteArray("k0\nk1\nk2\n") << QByteArray("-6") << QByteArray("Pomrix k0\n") << 0;
    QTest::newRow("padded CRLF") << QByteArray("k0\nk1\nk2\n") << QByteArray(" 4 \r")
                                 << QByteArray("Pomrix k1\n") << 1;
    // 2^32 + 1 does not fit an int and counts as 0, like text. Cut down to 32 bits it would be 1
    // and choose k1; taken in full it would leave 2 and choose k2.
    QTest::newRow("beyond 32 bits")
        << QByteArray("k0\nk1\nk2\n") << QByteArray("4294967297") << QByteArray("Pomrix k0\n") << 0;
    QTest::newRow("one key") << QByteArray("only") << QByteArray("12345")
                             << QByteArray("Pomrix only\n") << 0;
    QTest::newRow("one key negative")
        << QByteArray("only\n") << QByteArray("-5") << QByteArray("Pomrix only\n") << 0;
    QTest::newRow("two keys") << QByteArray("a\nb\n") << QByteArray("3") << QByteArray("Pomrix b\n")
                              << 1;
    // Blank and white-space lines are no keys: they are not counted.
    QTest::newRow("blank line") << QByteArray("k0\n   \nk2\n") << QByteArray("1")
                                << QByteArray("Pomrix k2\n") << 1;
    // With two keys, 2 gives index 0. Were the empty line counted, there would be three and the
    // index would be 2, the empty one.
    QTest::newRow("trailing blank line")
        << QByteArray("k0\nk1\n\n") << QByteArray("2") << QByteArray("Pomrix k0\n") << 0;
    QTest::newRow("white-space lines")
        << QByteArray("\t\nk0\n \t \r\nk1\n") << QByteArray("2") << QByteArray("Pomrix k0\n") << 0;
    // White space around a key is removed, and runs of it inside become one blank.
    QTest::newRow("simplified") << QByteArray("  two \t  words  \n") << QByteArray("0")
                                << QByteArray("Pomrix two words\n") << 0;
    // The name contains the place marker of QString::arg(). It must come through unchanged, both
    // in the reply and in the log line built with the name.
    QTest::newRow("placeholder in name")
        << QByteArray("k0\nk1\n") << QByteArray("1") << QByteArray("P%1x k1\n") << 1;
}

void TstVarlo::loginReply()
{
    QFETCH(QByteArray, keyFile);
    QFETCH(QByteArray, challenge);
    QFETCH(QByteArray, reply);
    QFETCH(int, index);

    // The reply begins with the node name.
    const QByteArray name = reply.left(reply.indexOf(' '));
    // The name is read from the field when the login is answered, so setting it before loginTo()
    // is enough.
    m_varlo->nameOnVarloLE->setText(QString::fromLatin1(name));
    QVERIFY(Harness::writeFile("test.key", keyFile));
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QVERIFY(loginTo(challenge));
    QCOMPARE(m_fake.nextLine(), reply);
    QCOMPARE(m_varlo->statusL->text(), QString("Connecting"));
    QCOMPARE(m_varlo->statusL->styleSheet(), connectingLabel);

    const QString keyPath = QDir(m_home.path()).filePath("test.key");
    // The log tells which key was used by its index; the text of the key does not appear in it.
    QCOMPARE(firstArgs(logSpy),
             QStringList({QString("opening key file [%1]").arg(keyPath),
                          "sending key [" + name + "][" + QByteArray::number(index) + "]"}));

    // The next bytes are the answer to a probe: nothing else was sent.
    m_fake.say("System>" + name + " Ok: welcome");
    // The client goes by another name in one row, but answers as Pomrix because the question was
    // addressed to Pomrix.
    m_fake.say("Term>Pomrix IsBusy");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Term @IsBusy 0\n"));
}

// A file that is absent and one without a usable key end the same way; the absent one gives one
// log line more.
void TstVarlo::missingKeyFile_data()
{
    QTest::addColumn<QByteArray>("keyFile"); // "-" for no file
    QTest::newRow("no file") << QByteArray("-");
    QTest::newRow("blank lines only") << QByteArray("\n  \n\t\n");
}

void TstVarlo::missingKeyFile()
{
    QFETCH(QByteArray, keyFile);
    // A name of its own, since test.key was just written by init() and would supply keys.
    m_varlo->keyFileLE->setText("node.key");
    QFile::remove("node.key");
    if (keyFile != "-")
        QVERIFY(Harness::writeFile("node.key", keyFile));
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy notReady(m_varlo, &Varlo::varloIsNotReady);
    // Returns although no key is sent, because loginTo() looks at the panel state. The log lines
    // are complete by then and can be compared at once.
    QVERIFY(loginTo("3"));
    const QString path = QDir(m_home.path()).filePath("node.key");
    QStringList said {QString("opening key file [%1]").arg(path)};
    if (keyFile == "-")
        said << QString("Can't open key file [%1]: it does not exist").arg(path);
    said << "I have no key to exchange with Varlo.";
    QCOMPARE(firstArgs(logSpy), said);
    // A line that does not accept this client. It is treated as a refused login, and the client
    // closes the connection.
    m_fake.say("System>Other Ok:");
    QVERIFY(notReady.wait());
    WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(m_fake.takeUnread(), QByteArray()); // no login reply was sent
}

// Accepted is a line from System to exactly this node, case included, with the word Ok: and its
// colon. Text after it is optional.
void TstVarlo::acceptance_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("with text") << QByteArray("System>Pomrix Ok: welcome") << true;
    QTest::newRow("bare") << QByteArray("System>Pomrix Ok:") << true;
    // The own name is only the beginning of this one, so comparing just the start of the line
    // would wrongly accept it.
    QTest::newRow("longer name") << QByteArray("System>Pomrix2 Ok:") << false;
    QTest::newRow("case") << QByteArray("System>pomrix Ok:") << false;
    QTest::newRow("no colon") << QByteArray("System>Pomrix Ok") << false;
    QTest::newRow("not System") << QByteArray("Sys>Pomrix Ok:") << false;
}

void TstVarlo::acceptance()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);

    QSignalSpy ready(m_varlo, &Varlo::varloIsReady);
    QSignalSpy notReady(m_varlo, &Varlo::varloIsNotReady);
    QVERIFY(loginTo("0"));
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix k0\n"));
    // Made after the reply has arrived, so the lines about the key file and the sent key are not
    // in it.
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    m_fake.say(line);
    if (accepted) {
        QVERIFY(ready.wait());
        QVERIFY(m_varlo->isConnected());
        QCOMPARE(firstArgs(logSpy), QStringList("Connected To Varlo"));
        QCOMPARE(logSpy.at(0).at(1).value<QColor>(), QColor(Qt::black));
        QCOMPARE(m_varlo->statusL->text(), QString("Connected"));
        QCOMPARE(m_varlo->statusL->styleSheet(), connectedLabel);
        QCOMPARE(m_varlo->connectB->text(), QString("Disconnect"));
    } else {
        QVERIFY(notReady.wait());
        QCOMPARE(ready.count(), 0);
        // Said, and tried again.
        QCOMPARE(firstArgs(logSpy), QStringList("Varlo did not accept the login"));
        // A refusal counts as a failed attempt, not as an end: the panel goes back to Connecting
        // and a new try is due.
        QVERIFY(m_varlo->retrying());
        QCOMPARE(m_varlo->statusL->text(), QString("Connecting"));
        WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
    }
}

// Valid ports run from 1 to 65535. In 16 bits, 65536 would turn into 0 and -1 into 65535, so the
// check has to come before the value is narrowed.
void TstVarlo::invalidPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("zero") << "0";
    QTest::newRow("text") << "abc";
    QTest::newRow("too big") << "65536";
    QTest::newRow("negative") << "-1";
    QTest::newRow("empty") << "";
}

void TstVarlo::invalidPort()
{
    QFETCH(QString, port);
    const QString good = m_varlo->portLE->text();
    m_varlo->portLE->setText(port);
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    m_varlo->connectToVarlo();
    // No wait here: the field is checked inside connectToVarlo(), before a socket is used.
    QCOMPARE(firstArgs(logSpy), QStringList(QString("Invalid port [%1]").arg(port)));

    // A good attempt after it is the only connection the server ever sees.
    m_varlo->portLE->setText(good);
    QVERIFY(logIn());
    // If the bad port had led to an attempt at this server, a second connection would be waiting
    // here.
    QVERIFY(!m_fake.hasPendingConnections());
}

void TstVarlo::refusedConnectionLogged()
{
    // A port that is bound but not listened on refuses connections, and
    // nobody else can take it while the test runs.
    QTcpSocket holder;
    // Port 0 lets the system choose a free one.
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
    const quint16 port = holder.localPort();

    m_varlo->portLE->setText(QString::number(port));
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    m_varlo->connectToVarlo();
    // The refusal comes from the event loop, unlike the port check in invalidPort(), so it has to
    // be waited for.
    QVERIFY(logSpy.wait());
    QCOMPARE(logSpy.count(), 1);
    // The rest of the line is the socket's error text, which differs between systems, so only the
    // beginning is compared.
    QVERIFY(logSpy.at(0).at(0).toString().startsWith("Can't connect to Varlo: "));
    QVERIFY(!m_varlo->isConnected());
}

// The first connection failed: the button reads Connecting while the client
// tries again, and pressing it stops the tries.
void TstVarlo::buttonStopsFirstTries()
{
    QTcpSocket holder; // bound, not listened on: refuses connections
    QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
    m_varlo->portLE->setText(QString::number(holder.localPort()));
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    m_varlo->connectToVarlo();
    WAIT_VERIFY(m_varlo->retrying());
    QCOMPARE(m_varlo->retryDelay(), 1000);
    QCOMPARE(m_varlo->connectB->text(), QString("Connecting"));

    m_varlo->connectB->click();
    QVERIFY(!m_varlo->retrying());
    // hurryRetry() reports whether there was a try to bring forward; after the stop there must be
    // none.
    QVERIFY(!Harness::hurryRetry(m_varlo)); // no try pending
    QCOMPARE(m_varlo->statusL->text(), QString("Disconnected"));
    QCOMPARE(firstArgs(logSpy).last(), QString("Stopped trying to connect to Varlo"));
}

// The client starts before its server, which comes up 5 s later: the tries
// at 0, 1 and 3 s find nobody, the one at 7 s logs in. The tries are
// brought forward, not waited for; the failure is said once.
void TstVarlo::serverComesUpLate()
{
    quint16 port = 0;
    {
        // Finds a free port and gives it up at the end of the block. Nobody listens there then,
        // until the late server takes it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    m_varlo->portLE->setText(QString::number(port));
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy ready(m_varlo, &Varlo::varloIsReady);
    m_varlo->connectToVarlo();
    // The delay doubles from 1 s. Added up, 1, 3 and 7 s are the times of the tries named above.
    for (const int delay : {1000, 2000, 4000}) {
        WAIT_COMPARE(m_varlo->retryDelay(), delay);
        QCOMPARE(m_varlo->statusL->text(), QString("Connecting"));
        // The third try is held back until the server listens; sent now, it would fail like the
        // others and the delay would go on to 8000.
        if (delay != 4000)
            QVERIFY(Harness::hurryRetry(m_varlo));
    }
    FakeServer late;
    QVERIFY(late.listen(port));
    QVERIFY(Harness::hurryRetry(m_varlo));
    QVERIFY(late.logIn(m_varlo, "1"));
    QCOMPARE(ready.count(), 1);
    QVERIFY(!m_varlo->retrying());
    const QStringList said = firstArgs(logSpy);
    // One line for the three failures and one for the success. The key file and the sent key are
    // not mentioned, because this login happens during the retries.
    QCOMPARE(said.size(), 2);
    QVERIFY2(said.first().startsWith("Can't connect to Varlo: "), qPrintable(said.first()));
    QCOMPARE(said.last(), QString("Connected To Varlo"));
}

// Both kinds of failure run once and three times, since a message that is wrongly repeated shows
// only from the second failure on.
void TstVarlo::loginFailsFirst_data()
{
    QTest::addColumn<bool>("silent"); // the server holds the connection and never answers
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("said");

    const QString closed = "Varlo did not accept the login";
    const QString silent = "Varlo did not answer the login within 20 s";
    QTest::newRow("closed by the server once") << false << 1 << closed;
    QTest::newRow("closed by the server three times") << false << 3 << closed;
    QTest::newRow("never answered once") << true << 1 << silent;
    QTest::newRow("never answered three times") << true << 3 << silent;
}

// The first logins are not answered: closed at the server's own bound, or
// held until the client's. The client tries again, as after a drop, says
// the failure and the steps of the login once, and is in at the next try.
void TstVarlo::loginFailsFirst()
{
    QFETCH(bool, silent);
    QFETCH(int, failures);
    QFETCH(QString, said);

    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy ready(m_varlo, &Varlo::varloIsReady);
    m_varlo->connectToVarlo();
    for (int i = 0; i < failures; i++) {
        QVERIFY(m_fake.accept());
        // The number of the attempt is the challenge, so each attempt has to send another key: k0,
        // then k1, then k2.
        m_fake.say(QByteArray::number(i));
        QCOMPARE(m_fake.nextLine(), "Pomrix k" + QByteArray::number(i % 3) + '\n');
        // The first attempt is the ordinary one; those after it belong to the retries.
        QCOMPARE(m_varlo->retrying(), i > 0);
        // The client's own 20 s limit is made to run out at once. In the other rows the server
        // ends the connection.
        if (silent)
            QVERIFY(Harness::hurryLoginTimeout(m_varlo));
        else
            m_fake.dropPeer();
        // 1000, 2000 and 4000 for the three attempts. The connection itself succeeded each time,
        // so a delay reset on connecting, and not on a completed login, would stay at 1000.
        WAIT_COMPARE(m_varlo->retryDelay(), 1000 << i);
        QVERIFY(m_varlo->retrying());
        QVERIFY(Harness::hurryRetry(m_varlo));
    }
    QVERIFY(m_fake.logIn(m_varlo, "1"));
    QCOMPARE(ready.count(), 1);
    const QString keyPath = QDir(m_home.path()).filePath("test.key");
    // The index 0 is that of the first attempt. The later ones used other keys or failed the same
    // way, and none of that is logged again.
    QCOMPARE(firstArgs(logSpy),
             QStringList({QString("opening key file [%1]").arg(keyPath), "sending key [Pomrix][0]",
                          said, "Connected To Varlo"}));
}

// Only a connection that could not be made is reported: the end of one that
// was made is not an error to log.
void TstVarlo::lostConnectionNotLogged()
{
    QVERIFY(logIn());
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy notReady(m_varlo, &Varlo::varloIsNotReady);
    // The server side breaks the connection off, so the client sees it end without having asked
    // for it.
    m_fake.peer()->abort();
    QVERIFY(notReady.wait());
    // Not a failed attempt: the connection was there and went.
    QCOMPARE(firstArgs(logSpy), QStringList("Connection to Varlo lost; trying to connect again"));
    QCOMPARE(m_varlo->statusL->text(), QString("Connecting"));
}

// Two requests sent back to back must not wait for the first one's
// acknowledgement.
void TstVarlo::lowDelaySocket()
{
    QVERIFY(logIn());
    // The socket is not reachable through the client's interface, so it is looked up as a child
    // object.
    auto *socket = m_varlo->findChild<QTcpSocket *>();
    QVERIFY(socket);
    // The option is read back from the connected socket, which is why the login comes first.
    QCOMPARE(socket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
}

// A connection that drops by itself comes back by itself, and the first
// tries come quickly.
void TstVarlo::reconnectsAfterDrop()
{
    QVERIFY(logIn());
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy ready(m_varlo, &Varlo::varloIsReady);
    // The drop comes after a complete login, so the delays start at 1000 again.
    m_fake.dropPeer();
    WAIT_VERIFY(m_varlo->retrying());
    QCOMPARE(m_varlo->retryDelay(), 1000);
    // The try comes from the client's event loop, on a timer armed for the
    // first delay; brought forward, the delay need not be waited out.
    const QTimer *retry = m_varlo->findChild<QTimer *>("retryTimer");
    // Found by its object name; renaming the timer in the client breaks this lookup.
    QVERIFY(retry);
    QVERIFY(retry->isActive());
    QCOMPARE(retry->interval(), 1000);
    QVERIFY(Harness::hurryRetry(m_varlo));
    QVERIFY(m_fake.accept());
    m_fake.say("1");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix k1\n"));
    m_fake.say("System>Pomrix Ok:");
    QVERIFY(ready.wait());
    QVERIFY(!m_varlo->retrying());
    const QStringList said = firstArgs(logSpy);
    QCOMPARE(said.first(), QString("Connection to Varlo lost; trying to connect again"));
    QCOMPARE(said.last(), QString("Connected To Varlo"));
    // The loss is said when it happens and not again when the retry succeeds.
    QCOMPARE(said.filter("lost").size(), 1);
}

// With nobody listening the tries space out up to 30 s, the failure said
// once; the connect button stops them.
void TstVarlo::retriesBackOffUntilStopped()
{
    QVERIFY(logIn());
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    // Listening stops before the connection is dropped, otherwise the first retry would get
    // through.
    m_fake.close();
    m_fake.dropPeer();
    WAIT_VERIFY(m_varlo->retrying());
    // The delay set by the drop is the first of the seven; the loop adds one for each failed try.
    QList<int> delays {m_varlo->retryDelay()};
    while (delays.size() < 7) {
        // Called by name through the meta-object system, so retryNow must stay invokable under
        // this name.
        QMetaObject::invokeMethod(m_varlo, "retryNow");
        const int before = delays.last();
        // Normally a changed delay shows that the try has failed. At 30000 it no longer changes,
        // so the wait ends at once there. If time runs out, the loop stops and the short list
        // fails the comparison below.
        if (!Harness::waitUntil([&] { return m_varlo->retryDelay() != before || before == 30000; }))
            break;
        // At the cap the delay stays: wait for the failed try itself.
        WAIT_COMPARE(m_varlo->connectStat()->state(), int(ConnectStat::Connecting));
        delays << m_varlo->retryDelay();
    }
    // 16000 doubled would be 32000 and is held at 30000. The seventh value shows that it stays
    // there.
    QCOMPARE(delays, QList<int>({1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    QCOMPARE(firstArgs(logSpy).filter("Can't connect to Varlo").size(), 1);
    QCOMPARE(m_varlo->connectB->text(), QString("Connecting"));

    m_varlo->connectB->click();
    QVERIFY(!m_varlo->retrying());
    QCOMPARE(m_varlo->statusL->text(), QString("Disconnected"));
    QCOMPARE(firstArgs(logSpy).last(), QString("Stopped trying to connect to Varlo"));
    // The server is shared, so it has to listen again for the cases that follow; init() asks for
    // its port each time.
    QVERIFY(m_fake.listen());
}

void TstVarlo::buttonRestartsAndDisconnects()
{
    QVERIFY(loginTo("2"));
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix k2\n"));
    // Kept because peer() will mean the new connection after the next accept().
    const QTcpSocket *first = m_fake.peer();

    // Pressed while connecting: the attempt starts over on a new connection.
    m_varlo->connectB->click();
    WAIT_COMPARE(first->state(), QAbstractSocket::UnconnectedState);
    // The old connection is closed first and the panel shows it; the new attempt is then accepted
    // below without another press.
    QCOMPARE(m_varlo->statusL->text(), QString("Disconnected"));
    QVERIFY(m_fake.accept());
    m_fake.say("1");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix k1\n"));
    m_fake.say("System>Pomrix Ok:");
    WAIT_VERIFY(m_varlo->isConnected());

    // Pressed while connected: the connection ends.
    QSignalSpy notReady(m_varlo, &Varlo::varloIsNotReady);
    m_varlo->connectB->click();
    // One press, one notice: the end of the connection must not be reported a second time when the
    // socket closes.
    WAIT_COMPARE(notReady.count(), 1);
    QCOMPARE(m_varlo->statusL->text(), QString("Disconnected"));
    QCOMPARE(m_varlo->connectB->text(), QString("Connect"));
    WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
    // Closed by the operator: nothing tries again.
    QVERIFY(!m_varlo->retrying());
}

void TstVarlo::deletionClosesConnection()
{
    QVERIFY(logIn());
    delete m_varlo;
    // The client is already deleted, so cleanup() must find a null pointer and not delete it
    // again.
    m_varlo = nullptr;
    WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
}

// The host field loses its focus while the panel is destroyed: the history
// is not written for it, the client being half gone.
void TstVarlo::deletionWhileHostFieldHasFocus()
{
    // The history may have been written by an earlier case; the check at the end needs to start
    // without it.
    QFile::remove("SSVHistory.dat");
    m_varlo->show();
    m_varlo->activateWindow();
    // A field gets the keyboard focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_varlo));
    m_varlo->hostLE->setFocus();
    WAIT_VERIFY(m_varlo->hostLE->hasFocus());
    // Differs from the value the client started with, so a write caused by the lost focus would
    // create the file.
    m_varlo->hostLE->setText("other-host");
    delete m_varlo;
    m_varlo = nullptr;
    QVERIFY(!QFile::exists("SSVHistory.dat"));
}

// Commands Hello, Help and IsBusy are answered by the client itself and give no signal; other
// commands, and answers and events whatever their word, go out as one of three signals. Where the
// signal column is empty, the id and word after it are not looked at.
void TstVarlo::dispatch_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QString>("msg");

    QTest::newRow("Hello") << QByteArray("Term>Pomrix Hello")
                           << QByteArray("Pomrix>Term @Hello Hello! I am Pomrix. Nice to meet you!")
                           << "" << 0 << "";
    // The answer swaps the two addresses with their sub-names, so it returns to the part that
    // asked.
    QTest::newRow("Hello to sub")
        << QByteArray("Term.a>Pomrix.x Hello")
        << QByteArray("Pomrix.x>Term.a @Hello Hello! I am Pomrix. Nice to meet you!") << "" << 0
        << "";
    QTest::newRow("Help")
        << QByteArray("Term>Pomrix Help")
        << QByteArray("Pomrix>Term @Help Commands : Hello Help IsBusy Connected Disconnected "
                      "EvChangerMoving EvMovingCurTh EvEndDarkMeas EvStartMeas EvEndMeas "
                      "EvStartQMeas EvEndQMeas EvErrStartXAFSMeas EvErrRemote "
                      "EvErrChangerMove ModeChanging ErrInModeChange ModeSelected RemoteOn "
                      "listnodes GetBlockNum")
        << "" << 1 << "";
    // Only the first parameter is looked up; extra is ignored.
    QTest::newRow("Help IsBusy") << QByteArray("Term>Pomrix Help IsBusy extra")
                                 << QByteArray("Pomrix>Term @Help : Answer if Pomrix is busy") << ""
                                 << 1 << "";
    // A known word without a help text gives an empty text and no error, which sets it apart from
    // the next row.
    QTest::newRow("Help no text") << QByteArray("Term>Pomrix Help Connected")
                                  << QByteArray("Pomrix>Term @Help : ") << "" << 1 << "";
    QTest::newRow("Help unknown") << QByteArray("Term>Pomrix Help hello")
                                  << QByteArray("Pomrix>Term @Help Er: Command [hello] not found.")
                                  << "" << 1 << "";
    QTest::newRow("IsBusy") << QByteArray("Term1>Pomrix IsBusy")
                            << QByteArray("Pomrix>Term1 @IsBusy 0") << "" << 2 << "";
    // A word outside the table is still passed on, with NoMsgId, and the sender gets no answer
    // from the client itself.
    QTest::newRow("unknown command") << QByteArray("Term>Pomrix Frobnicate 1") << QByteArray()
                                     << "anyAsk" << NoMsgId << "Frobnicate";
    QTest::newRow("known word command") << QByteArray("Kivrel>Pomrix GetBlockNum") << QByteArray()
                                        << "anyAsk" << 21 << "GetBlockNum";
    // Hello as an answer must not be greeted back, or two clients would go on answering each
    // other.
    QTest::newRow("answer Hello") << QByteArray("Term>Pomrix @Hello x") << QByteArray() << "anyAns"
                                  << 0 << "Hello";
    QTest::newRow("answer listnodes") << QByteArray("System>Pomrix @listnodes Kivrel Pomrix")
                                      << QByteArray() << "anyAns" << 19 << "listnodes";
    QTest::newRow("event Help") << QByteArray("Term>Pomrix _Help") << QByteArray() << "anyEvent"
                                << 1 << "Help";
    QTest::newRow("event EvStartMeas") << QByteArray("Kivrel>Pomrix _EvStartMeas") << QByteArray()
                                       << "anyEvent" << 8 << "EvStartMeas";
    // The ids are not the places in the Help list above: counted from 0 this word stands at 7
    // there, but its id is 9.
    QTest::newRow("event EvEndDarkMeas") << QByteArray("Kivrel>Pomrix _EvEndDarkMeas")
                                         << QByteArray() << "anyEvent" << 9 << "EvEndDarkMeas";
    QTest::newRow("event RemoteOn")
        << QByteArray("Kivrel>Pomrix _RemoteOn") << QByteArray() << "anyEvent" << 20 << "RemoteOn";
    QTest::newRow("event StartMeas") << QByteArray("Kivrel>Pomrix _StartMeas") << QByteArray()
                                     << "anyEvent" << NoMsgId << "StartMeas";
    // Lines that do not parse are dropped without an answer or a signal. They do appear in vlog(),
    // which is checked for every row.
    QTest::newRow("invalid") << QByteArray("garbage line") << QByteArray() << "" << 0 << "";
    QTest::newRow("no word") << QByteArray("Term>Pomrix") << QByteArray() << "" << 0 << "";
}

void TstVarlo::dispatch()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    QFETCH(QString, signal);
    QFETCH(int, msgId);
    QFETCH(QString, msg);

    QVERIFY(logIn());
    QSignalSpy askSpy(m_varlo, &Varlo::anyAsk);
    QSignalSpy ansSpy(m_varlo, &Varlo::anyAns);
    QSignalSpy eventSpy(m_varlo, &Varlo::anyEvent);
    QSignalSpy vlogSpy(m_varlo, &Varlo::vlog);

    m_fake.say(line);
    m_fake.say("Probe>Pomrix IsBusy"); // its answer marks the end of the reaction
    // If a row expects no reply, the answer to the probe must be the first line to arrive.
    if (!reply.isEmpty())
        QCOMPARE(m_fake.nextLine(), reply + '\n');
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Probe @IsBusy 0\n"));
    // The first entry is the tested line as received, the probe being the second.
    QCOMPARE(vlogSpy.at(0).at(0).toString(),
             QString("msg from varlo[%1]").arg(QString::fromUtf8(line)));

    QMap<QString, QSignalSpy *> spies
        = {{"anyAsk", &askSpy}, {"anyAns", &ansSpy}, {"anyEvent", &eventSpy}};
    // Exactly the named signal comes once and the others not at all. An empty name matches none of
    // the keys, so all three must then be silent.
    for (auto it = spies.cbegin(); it != spies.cend(); ++it)
        QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
    if (!signal.isEmpty()) {
        const AMsg got = spies.value(signal)->at(0).at(0).value<AMsg>();
        QCOMPARE(got.msgId, msgId);
        QCOMPARE(got.msg, msg);
        QCOMPARE(got.line, QString::fromUtf8(line));
    }
}

// The line has 24 characters of text, then CR and LF. A cut at 5 leaves "Term>", at 15
// "Term>Pomrix Fro", at 24 the whole text without its line end, and at 25 everything but the LF.
void TstVarlo::lineInTwoSegments_data()
{
    QTest::addColumn<int>("cut"); // where the line is cut, from its start
    QTest::newRow("in the header") << 5;
    QTest::newRow("in the word") << 15;
    QTest::newRow("before the LF") << 24;
    QTest::newRow("between CR and LF") << 25;
}

// A line that arrives in two pieces is dispatched once, whole.
void TstVarlo::lineInTwoSegments()
{
    QFETCH(int, cut);
    QVERIFY(logIn());
    QTcpSocket *socket = m_varlo->findChild<QTcpSocket *>();
    QVERIFY(socket);
    QSignalSpy arrived(socket, &QTcpSocket::readyRead);
    QSignalSpy askSpy(m_varlo, &Varlo::anyAsk);

    const QByteArray line = "Term>Pomrix Frobnicate 1\r\n";
    m_fake.write(line.left(cut));
    // Waits until the client's socket has the first piece. Without this both could arrive together
    // and the case would test nothing.
    QVERIFY(arrived.wait());
    // Even with the text complete, nothing may be dispatched before the LF.
    QCOMPARE(askSpy.count(), 0);
    m_fake.write(line.mid(cut));
    m_fake.say("Probe>Pomrix IsBusy");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Probe @IsBusy 0\n"));
    QCOMPARE(askSpy.count(), 1);
    // The CR is gone as well, also when it came in the first piece and the LF in the second.
    QCOMPARE(askSpy.at(0).at(0).value<AMsg>().line, QString("Term>Pomrix Frobnicate 1"));
}

void TstVarlo::receivedLineBound_data()
{
    QTest::addColumn<int>("extra"); // bytes beyond the bound
    QTest::addColumn<bool>("ended"); // by an LF

    QTest::newRow("at the bound") << 0 << true;
    QTest::newRow("past the bound, in one piece") << 1 << true;
    QTest::newRow("past the bound, never ended") << 1 << false;
}

// A received line is bounded as the server bounds it; past the bound the
// connection ends with a log line.
void TstVarlo::receivedLineBound()
{
    QFETCH(int, extra);
    QFETCH(bool, ended);
    QVERIFY(logIn());
    QSignalSpy askSpy(m_varlo, &Varlo::anyAsk);
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy notReady(m_varlo, &Varlo::varloIsNotReady);

    const QByteArray head = "Term>Pomrix Big ";
    // The length is the bound plus extra, head included and LF not counted.
    const QByteArray line = head + QByteArray(LineReader::maxLineLength - head.size() + extra, 'x');
    m_fake.write(ended ? line + '\n' : line);
    if (extra == 0) {
        // A longer wait than usual, because a megabyte has to pass through the socket. A line of
        // exactly the bound must arrive whole.
        QVERIFY(askSpy.wait(10000));
        QCOMPARE(askSpy.at(0).at(0).value<AMsg>().line.size(), line.size());
        return;
    }
    // In the row without an LF the client must give up on the length alone, as the end of the line
    // does not come.
    QVERIFY(notReady.wait(10000));
    QCOMPARE(firstArgs(logSpy),
             QStringList("Line from Varlo longer than 1048576 bytes: connection closed"));
    // The part already received must not be dispatched as a shortened command.
    QCOMPARE(askSpy.count(), 0);
    WAIT_COMPARE(m_fake.peer()->state(), QAbstractSocket::UnconnectedState);
}

// The call column is a small language: the first word selects the method, the others are its
// arguments, and - stands for an empty one. sending() takes it apart.
void TstVarlo::sending_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("cmd with value") << "cmdv ch X Cmd v" << QByteArray("Pomrix.ch>X Cmd v");
    // An empty value leaves no blank behind the word, unlike the empty answer below, which keeps
    // one.
    QTest::newRow("cmd empty value") << "cmdv ch X Cmd -" << QByteArray("Pomrix.ch>X Cmd");
    QTest::newRow("cmd") << "cmd - Kivrel.remote RemoteOn"
                         << QByteArray("Pomrix>Kivrel.remote RemoteOn");
    // Events name no receiver in the call; they go to System.
    QTest::newRow("event") << "event - EvX 1" << QByteArray("Pomrix>System _EvX 1");
    QTest::newRow("event on channel") << "event c Y" << QByteArray("Pomrix.c>System _Y");
    QTest::newRow("answer") << "ans 0" << QByteArray("Pomrix>Term1 @IsBusy 0");
    QTest::newRow("empty answer") << "ans -" << QByteArray("Pomrix>Term1 @IsBusy ");
    // The receiving address with its sub-name becomes the sender, and the parameter of the
    // question is not repeated.
    QTest::newRow("ok from sub") << "ok" << QByteArray("Pomrix.sub>Term.c @Go Ok:");
    // The degree sign is sent as the single byte b0. The euro sign is not part of Latin-1 and
    // becomes a question mark.
    QTest::newRow("latin-1") << "cmd - X Temp \xc2\xb0\xe2\x82\xac"
                             << QByteArray("Pomrix>X Temp \xb0?");
}

void TstVarlo::sending()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, line);

    QVERIFY(logIn());
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy askSpy(m_varlo, &Varlo::sendingAskToVarlo);
    QSignalSpy ansSpy(m_varlo, &Varlo::sendingAnsToVarlo);
    QSignalSpy eventSpy(m_varlo, &Varlo::sendingEventToVarlo);

    QStringList a = call.split(' ');
    // Takes out each - in an argument, not just one standing alone, so no row may use a hyphen in
    // its text.
    for (QString &s : a)
        s.replace(QStringLiteral("-"), QString());
    QSignalSpy *expected = nullptr;
    if (a[0] == "cmdv") {
        m_varlo->sendCmdV(a[1], a[2], a[3], a[4]);
        expected = &askSpy;
    } else if (a[0] == "cmd") {
        // The command text was split at its blanks and is joined again here, as sendCmd() takes it
        // in one piece.
        m_varlo->sendCmd(a[1], a[2], a.mid(3).join(' '));
        expected = &askSpy;
    } else if (a[0] == "event") {
        m_varlo->sendEvent(a[1], a.mid(2).join(' '));
        expected = &eventSpy;
    } else {
        AMsg m;
        // sendOk() and sendAns() take the message being answered, so one is parsed here to supply
        // the addresses and the word.
        if (a[0] == "ok") {
            m.parse("Term.c>Pomrix.sub Go now");
            m_varlo->sendOk(m);
        } else {
            m.parse("Term1>Pomrix IsBusy");
            m_varlo->sendAns(m, a[1]);
        }
        expected = &ansSpy;
    }

    QCOMPARE(m_fake.nextLine(), line + '\n');
    const QString sent = QString::fromLatin1(line);
    // The sum shows that neither of the other two signals came along with the expected one.
    QCOMPARE(askSpy.count() + ansSpy.count() + eventSpy.count(), 1);
    QCOMPARE(expected->count(), 1);
    // Both sides are turned into Latin-1 first. The signal may still hold the euro sign where the
    // sent line has its question mark, and this makes them equal.
    QCOMPARE(expected->at(0).at(0).toString().toLatin1(), sent.toLatin1());
    QCOMPARE(logSpy.count(), 1);
    // The trace line is the sent line behind a fixed mark, in a colour of its own.
    QCOMPARE(logSpy.at(0).at(0).toString().toLatin1(), ("---- Snd " + sent).toLatin1());
    QCOMPARE(logSpy.at(0).at(1).value<QColor>(), QColor(0, 200, 120));

    // Without the trace flag the same line is sent without a log line.
    m_varlo->setLogSendingMsg(false);
    m_varlo->sendCmd("", "X", "again");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>X again\n"));
    QCOMPARE(logSpy.count(), 1);
}

// Sending without a login is not an error for the caller: the line is reported through the usual
// signal, wrapped in a note, and is neither sent nor kept for later.
void TstVarlo::notReadyWhileLoggedOut()
{
    QSignalSpy logSpy(m_varlo, &Varlo::log);
    QSignalSpy askSpy(m_varlo, &Varlo::sendingAskToVarlo);
    QSignalSpy ansSpy(m_varlo, &Varlo::sendingAnsToVarlo);
    QSignalSpy eventSpy(m_varlo, &Varlo::sendingEventToVarlo);
    m_varlo->sendCmd("", "System", "listnodes");
    AMsg m;
    m.parse("Term>Pomrix Go");
    m_varlo->sendOk(m);
    m_varlo->setBusy(true);
    QCOMPARE(firstArgs(askSpy), QStringList("Varlo is not ready (Pomrix>System listnodes)"));
    QCOMPARE(firstArgs(ansSpy), QStringList("Varlo is not ready (Pomrix>Term @Go Ok:)"));
    QCOMPARE(firstArgs(eventSpy),
             QStringList("Varlo is not ready (Pomrix>System _ChangedIsBusy 1)"));
    // The trace is switched on by init(), yet nothing is logged, since nothing was sent.
    QVERIFY(logSpy.isEmpty());
    QVERIFY(m_varlo->busy()); // stored even though nothing could be sent

    // Logged in later, the first bytes are the answer to a probe.
    QVERIFY(logIn());
    m_fake.say("Probe>Pomrix IsBusy");
    // The 1 comes from setBusy() before the login. A line kept back from then would have arrived
    // ahead of this answer.
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Probe @IsBusy 1\n"));
}

void TstVarlo::busyEvents()
{
    QVERIFY(logIn());
    QSignalSpy eventSpy(m_varlo, &Varlo::sendingEventToVarlo);
    m_varlo->setBusy(true);
    // Setting the same value again must send nothing. A second event would stand where the answer
    // to the probe is expected.
    m_varlo->setBusy(true);
    m_fake.say("Probe>Pomrix IsBusy");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>System _ChangedIsBusy 1\n"));
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Probe @IsBusy 1\n"));
    m_varlo->setBusy(false);
    m_varlo->setBusy(false);
    m_fake.say("Probe>Pomrix IsBusy");
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>System _ChangedIsBusy 0\n"));
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Probe @IsBusy 0\n"));
    QCOMPARE(eventSpy.count(), 2);
}

// The limit checks return the number of parameters, here 2, if it is allowed, and -1 if not. The
// row names tell how the limit lies to that number: a maximum of 3 passes, a maximum of 1 does
// not. The yes or no of the exact count is written as 1 or 0.
void TstVarlo::parameterChecks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("result");

    // The message carries two parameters.
    QTest::newRow("count exact") << "count" << 2 << 1;
    QTest::newRow("count other") << "count" << 3 << 0;
    QTest::newRow("max above") << "max" << 3 << 2;
    QTest::newRow("max equal") << "max" << 2 << 2;
    QTest::newRow("max below") << "max" << 1 << -1;
    QTest::newRow("min below") << "min" << 1 << 2;
    QTest::newRow("min above") << "min" << 4 << -1;
}

void TstVarlo::parameterChecks()
{
    QFETCH(QString, check);
    QFETCH(int, n);
    QFETCH(int, result);

    QVERIFY(logIn());
    AMsg m;
    m.parse("Term>Pomrix.c Set a b");
    int got = 0;
    if (check == "count")
        got = m_varlo->checkParamCount(m, n) ? 1 : 0;
    else if (check == "max")
        got = m_varlo->checkMaxParams(m, n);
    else
        got = m_varlo->checkMinParams(m, n);
    QCOMPARE(got, result);

    // A 0 means failure only for the exact count, where it stands for false; the two limit checks
    // fail with -1.
    const bool fails = (check == "count" && result == 0) || result == -1;
    m_fake.say("Probe>Pomrix IsBusy");
    // The check itself answers the sender with an error, so a caller has nothing more to send. The
    // number in the text is the limit asked for, not the number received.
    if (fails)
        QCOMPARE(
            m_fake.nextLine(),
            QString("Pomrix.c>Term @Set Er: Number of Params shuld be %1\n").arg(n).toLatin1());
    // After a passed check this is the first line, which shows that no error went out.
    QCOMPARE(m_fake.nextLine(), QByteArray("Pomrix>Probe @IsBusy 0\n"));
}

// The name field is read whenever a line is built, not remembered from the login, so a change
// takes effect without a new connection.
void TstVarlo::nodeNameReadAtUse()
{
    QVERIFY(logIn());
    m_varlo->nameOnVarloLE->setText("Other");
    m_varlo->sendCmd("", "X", "Go");
    QCOMPARE(m_fake.nextLine(), QByteArray("Other>X Go\n"));
    m_fake.say("Term>Pomrix Hello"); // answered in the name it was sent to
    // Two sources meet in this line: the sender is the address the question used, while the
    // greeting takes the name from the field.
    QCOMPARE(m_fake.nextLine(),
             QByteArray("Pomrix>Term @Hello Hello! I am Other. Nice to meet you!\n"));
}

// The history keeps hosts as A: and ports as P: lines. A value is appended if it is not empty and
// differs from the last one of its kind; older lines are not changed.
void TstVarlo::history_data()
{
    QTest::addColumn<QByteArray>("before"); // "-" for no file
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QByteArray>("after"); // "-" for no file

    QTest::newRow("no file, host") << QByteArray("-") << "host1"
                                   << "" << QByteArray("A: host1\n");
    QTest::newRow("no file, port") << QByteArray("-") << ""
                                   << "6057" << QByteArray("P: 6057\n");
    QTest::newRow("no file, empty") << QByteArray("-") << ""
                                    << "" << QByteArray("-");
    QTest::newRow("unchanged host") << QByteArray("A: h\nP: 1\n") << "h"
                                    << "1" << QByteArray("A: h\nP: 1\n");
    QTest::newRow("changed host") << QByteArray("A: h\nP: 1\n") << "h2"
                                  << "1" << QByteArray("A: h\nP: 1\nA: h2\n");
    // The letter may be of either case, and the last line counts. host2 is the latest host, so
    // nothing is added.
    QTest::newRow("last wins, any case") << QByteArray("a: host1\nA: host2\np: 7\n") << "host2"
                                         << "7" << QByteArray("a: host1\nA: host2\np: 7\n");
    // host1 is in the file but is no longer the latest, so it is appended again. The empty port
    // adds nothing.
    QTest::newRow("earlier value") << QByteArray("a: host1\nA: host2\n") << "host1"
                                   << "" << QByteArray("a: host1\nA: host2\nA: host1\n");
    // Lines without a value are passed over, and blanks around a value are not part of it: x
    // equals the stored host, while P: holds no port, so 8 is added.
    QTest::newRow("short lines skipped") << QByteArray("A:\n  \nA:  x  \nP:\n") << "x"
                                         << "8" << QByteArray("A:\n  \nA:  x  \nP:\nP: 8\n");
}

void TstVarlo::history()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QByteArray, after);

    QFile::remove("SSVHistory.dat");
    if (before != "-")
        QVERIFY(Harness::writeFile("SSVHistory.dat", before));
    // With no file, reading the history for the host field prints this message, and it has to be
    // announced beforehand.
    if (before == "-")
        QTest::ignoreMessage(
            QtDebugMsg,
            "Can't open SSV_HISTORY file to get records SSVHistory.dat: it does not exist");
    m_varlo->hostLE->setText(host);
    // setText() does not emit editingFinished(), so the end of the input is signalled by hand.
    emit m_varlo->hostLE->editingFinished();
    // The host may have created the file by now. Only if it did not, because it was empty, does
    // the port field meet a missing file and print the message again.
    if (!QFile::exists("SSVHistory.dat"))
        QTest::ignoreMessage(
            QtDebugMsg,
            "Can't open SSV_HISTORY file to get records SSVHistory.dat: it does not exist");
    m_varlo->portLE->setText(port);
    emit m_varlo->portLE->editingFinished();

    QFile f("SSVHistory.dat");
    // With both fields empty the file must not even be created.
    if (after == "-") {
        QVERIFY(!f.exists());
        return;
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    QCOMPARE(m_varlo->hostLE->text(), host); // the history never fills the fields
}

// As in the other test, the moc output follows the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TstVarlo)

#include "tst_varlo.moc"
