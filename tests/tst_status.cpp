/*
 * Checks the pieces behind the status page without opening a socket or a window. The table-driven
 * tests come in pairs: a _data method fills the rows, and the method it is named after runs once
 * per row and fetches the columns by name. The JSON tests fill a StatusSnapshot by hand, let
 * StatusJson write it and parse the bytes back, so they see what a client would see and not the
 * C++ fields. The page test touches the global config and the application's installed translators,
 * which outlive a single row unless they are reset.
 */
#include "app/Config.h"
#include "app/Startup.h"
#include "app/TextUtils.h"
#include "net/RequestBounds.h"
#include "ui/StatusJson.h"
#include "ui/StatusPage.h"
#include "ui/StatusSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

// The test table keeps its cells as meta types, so the enum has to be declared before addColumn
// and QFETCH use it, and outside of any namespace.
Q_DECLARE_METATYPE(RequestBounds::Verdict)

namespace {

QJsonObject parsed(const QByteArray &json)
{
    // Malformed text gives a null document and so an empty object: broken JSON shows up as missing
    // keys in the comparisons, not as a parse error.
    return QJsonDocument::fromJson(json).object();
}

// A run on its second line of three, waiting for the operator.
StatusSnapshot waitingRun()
{
    StatusSnapshot s;
    // A fixed offset of +09:00 makes the text expected for waitingSince the same on a machine in
    // any time zone.
    s.now = QDateTime(QDate(2026, 12, 31), QTime(19, 0), Qt::OffsetFromUTC, 9 * 3600);
    s.state = StatusSnapshot::State::Waiting;
    s.lineNo = 2;
    s.lineCount = 3;
    // Differs from lineNo on purpose of the checks: statusOfRun() expects 2 as the place in the
    // run and 5 as the number of the line, so mixing them up fails.
    s.runningLine = 5;
    s.sample = QStringLiteral("Cu foil");
    s.element = QStringLiteral("Cu");
    s.edge = QStringLiteral("K");
    s.stage = QStringLiteral("In Measurement");
    s.fraction = 0.25;
    s.finish = QDateTime(QDate(2026, 12, 31), QTime(19, 10)); // the program's local time
    // Not a whole number, while the document is expected to carry 600.
    s.remainingSeconds = 600.4;
    s.waitingFor = QStringLiteral("Gas Mode Should Change");
    // 19:00:00 less 30 seconds is 18:59:30, the text statusOfRun() looks for.
    s.waitingSince = s.now.addSecs(-30);
    s.server = StatusSnapshot::Link::Connected;
    s.target = true;
    s.log = {{s.now, QStringLiteral("ERROR"), QStringLiteral("Line 1: start error")}};
    StatusSnapshot::Line line;
    line.no = 5;
    line.exec = true;
    line.sample = QStringLiteral("Cu foil");
    line.outcome = QStringLiteral("running");
    // The second line keeps its defaults, so that scheduleLines() can see how an empty outcome is
    // written.
    s.lines = {line, StatusSnapshot::Line()};
    return s;
}

} // namespace

// The parts of the status page that need no server: the bounds on what a
// client sends, the token comparison, the API documents built from a
// snapshot and the page in the program's language.
class TstStatus : public QObject
{
    Q_OBJECT

private slots:
    void requestBounds_data();
    void requestBounds();
    void sameSecret_data();
    void sameSecret();
    void logLevel_data();
    void logLevel();
    void statusOfRun();
    void statusWhenIdle();
    void scheduleLines();
    void pageLanguage_data();
    void pageLanguage();
};

void TstStatus::requestBounds_data()
{
    // The reads of a row go one after another into the same RequestBounds; the verdict is the one
    // after the last read.
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<RequestBounds::Verdict>("verdict");

    const QByteArray get = "GET /api/status HTTP/1.1\r\nHost: x\r\n\r\n";
    // 7 + 9000 + 2 = 9009 bytes, more than 8 KiB (8192) by this one header.
    const QByteArray bigHeader = "X-Big: " + QByteArray(9000, 'a') + "\r\n";
    QTest::newRow("small request") << QList<QByteArray> {get} << RequestBounds::Within;
    // The request is 37 bytes, so 500 of them make 18500. That stays within the bound only if the
    // count starts again after each head.
    QTest::newRow("many requests on one connection")
        << QList<QByteArray>(500, get) << RequestBounds::Within;
    QTest::newRow("head over 8 KiB, no end yet")
        << QList<QByteArray> {"GET / HTTP/1.1\r\n" + bigHeader} << RequestBounds::HeadTooLarge;
    // 12 bytes a read and 12000 in all: no single read comes near the bound, so the size has to
    // add up across reads.
    QTest::newRow("head over 8 KiB in small reads")
        << QList<QByteArray>(1000, "X-A: 12345\r\n") << RequestBounds::HeadTooLarge;
    QTest::newRow("head end split between reads")
        << QList<QByteArray> {"GET / HTTP/1.1\r\nHost: x\r\n\r", "\n", get}
        << RequestBounds::Within;
    // Two of the five body bytes come with the head and three with the next read, where a new
    // request begins right behind them.
    QTest::newRow("small body, then a request")
        << QList<QByteArray> {"POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nab", "cde" + get}
        << RequestBounds::Within;
    // The body is passed over, not taken for the next head.
    QTest::newRow("body with a blank line in it")
        << QList<QByteArray> {"POST / HTTP/1.1\r\ncontent-length: 4\r\n\r\n\r\n\r\n" + get}
        << RequestBounds::Within;
    // Refused for the announced length alone, since not one byte of the body is sent.
    QTest::newRow("announced body over the bound")
        << QList<QByteArray> {"POST / HTTP/1.1\r\nContent-Length: 10000000\r\n\r\n"}
        << RequestBounds::BodyTooLarge;
    // A length that can't be used counts as too large, not as a request without a body.
    QTest::newRow("unreadable body length")
        << QList<QByteArray> {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n"}
        << RequestBounds::BodyTooLarge;
    // A chunked body announces no total that could be held against the bound, so it is refused
    // from the head.
    QTest::newRow("chunked body")
        << QList<QByteArray> {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"}
        << RequestBounds::BodyTooLarge;
    QTest::newRow("oversized head after a good request")
        << QList<QByteArray> {get, "GET / HTTP/1.1\r\n" + bigHeader + "\r\n"}
        << RequestBounds::HeadTooLarge;
}

void TstStatus::requestBounds()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(RequestBounds::Verdict, verdict);
    RequestBounds bounds;
    RequestBounds::Verdict last = RequestBounds::Within;
    // Earlier verdicts are overwritten, so a refusal has to last. With 12 bytes a read, 8 KiB is
    // passed at the 683rd read, and the remaining 317 must not bring the verdict back to Within.
    for (const QByteArray &read : reads)
        last = bounds.feed(read);
    QCOMPARE(last, verdict);
}

void TstStatus::sameSecret_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<bool>("same");

    QTest::newRow("equal") << QByteArray("s3cret-token") << QByteArray("s3cret-token") << true;
    QTest::newRow("last byte differs")
        << QByteArray("s3cret-tokeN") << QByteArray("s3cret-token") << false;
    QTest::newRow("first byte differs")
        << QByteArray("S3cret-token") << QByteArray("s3cret-token") << false;
    QTest::newRow("prefix") << QByteArray("s3cret") << QByteArray("s3cret-token") << false;
    QTest::newRow("longer") << QByteArray("s3cret-token!") << QByteArray("s3cret-token") << false;
    // Would pass as equal in a comparison that starts the shorter text again when it runs out.
    QTest::newRow("repeated secret") << QByteArray("abab") << QByteArray("ab") << false;
    QTest::newRow("nothing given") << QByteArray() << QByteArray("s3cret-token") << false;
    // Two empty arrays are equal as bytes, yet the answer is false: an unset secret matches
    // nothing, not even an empty token.
    QTest::newRow("no secret") << QByteArray() << QByteArray() << false;
}

void TstStatus::sameSecret()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, secret);
    QFETCH(bool, same);
    // The leading :: is needed, because inside the class the plain name finds this test method and
    // not the function under test.
    QCOMPARE(::sameSecret(given, secret), same);
}

void TstStatus::logLevel_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("level");

    QTest::newRow("red") << QColor(Qt::red) << "ERROR";
    QTest::newRow("dark red") << QColor(192, 0, 0) << "ERROR";
    QTest::newRow("orange") << QColor(255, 165, 0) << "WARN";
    QTest::newRow("dark orange") << QColor(255, 140, 0) << "WARN";
    QTest::newRow("black") << QColor(Qt::black) << "INFO";
    QTest::newRow("blue") << QColor(Qt::blue) << "INFO";
    // Red is at its full 255 here too, so the level can't follow from the red channel alone: green
    // and blue at 192 make it INFO.
    QTest::newRow("pink") << QColor(255, 192, 192) << "INFO";
}

void TstStatus::logLevel()
{
    QFETCH(QColor, colour);
    QFETCH(QString, level);
    QCOMPARE(StatusSnapshot::levelOf(colour.red(), colour.green(), colour.blue()), level);
}

void TstStatus::statusOfRun()
{
    const QJsonObject o = parsed(StatusJson::status(waitingRun()));
    QCOMPARE(o.value("state").toString(), "waiting");
    QCOMPARE(o.value("lineNo").toInt(), 2);
    QCOMPARE(o.value("lineCount").toInt(), 3);
    const QJsonObject line = o.value("line").toObject();
    QCOMPARE(line.value("no").toInt(), 5);
    QCOMPARE(line.value("sample").toString(), "Cu foil");
    QCOMPARE(line.value("element").toString() + line.value("edge").toString(), "CuK");
    QCOMPARE(line.value("stage").toString(), "In Measurement");
    QCOMPARE(line.value("fraction").toDouble(), 0.25);
    // Times carry their offset, so that a browser elsewhere reads them right.
    const QString finish = o.value("finish").toString();
    QCOMPARE(QDateTime::fromString(finish, Qt::ISODate), waitingRun().finish);
    // Without an offset the text would be read as local time and still equal the finish above, so
    // the ending is checked on its own: Z or a form like +09:00.
    QVERIFY2(finish.contains(QRegularExpression("(Z|[+-]\\d\\d:\\d\\d)$")), qPrintable(finish));
    // toInt() gives 0 for a number with a fraction, so this also shows that 600.4 was written as a
    // whole number.
    QCOMPARE(o.value("remainingSeconds").toInt(), 600);
    const QJsonObject waiting = o.value("waiting").toObject();
    QCOMPARE(waiting.value("step").toString(), "Gas Mode Should Change");
    QCOMPARE(waiting.value("since").toString(), "2026-12-31T18:59:30+09:00");
    const QJsonObject links = o.value("connections").toObject();
    QCOMPARE(links.value("server").toString(), "connected");
    // This link follows the snapshot's target flag. The optics were left at their default and so
    // read as disconnected.
    QCOMPARE(links.value("measurement").toString(), "connected");
    QCOMPARE(links.value("optics").toString(), "disconnected");
    const QJsonArray log = o.value("log").toArray();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).toObject().value("level").toString(), "ERROR");
    QCOMPARE(log.at(0).toObject().value("text").toString(), "Line 1: start error");
}

void TstStatus::statusWhenIdle()
{
    StatusSnapshot s;
    s.lineCount = 4;
    s.state = StatusSnapshot::State::Stopped;
    s.stoppedByFault = true;
    const QJsonObject o = parsed(StatusJson::status(s));
    QCOMPARE(o.value("state").toString(), "stopped");
    QVERIFY(o.value("stoppedByFault").toBool());
    QCOMPARE(o.value("lineCount").toInt(), 4);
    // A missing key reads as undefined, for which isNull() is false. The keys must therefore be
    // present with an explicit null.
    for (const char *key : {"lineNo", "line", "finish", "remainingSeconds", "waiting", "nextStep"})
        QVERIFY2(o.value(key).isNull(), key);
}

void TstStatus::scheduleLines()
{
    const QJsonArray lines = parsed(StatusJson::schedule(waitingRun())).value("lines").toArray();
    QCOMPARE(lines.size(), 2);
    const QJsonObject first = lines.at(0).toObject();
    QCOMPARE(first.value("no").toInt(), 5);
    QVERIFY(first.value("exec").toBool());
    QCOMPARE(first.value("sample").toString(), "Cu foil");
    QCOMPARE(first.value("outcome").toString(), "running");
    QVERIFY(lines.at(1).toObject().value("outcome").isNull());
    // The sample line sets none of these except by default, so their presence is checked and not
    // their value.
    for (const char *key : {"holder", "element", "edge", "dataFile", "expected"})
        QVERIFY2(first.contains(key), key);
}

void TstStatus::pageLanguage_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("banner");

    QTest::newRow("English") << false << "en"
                             << "Idle";
    QTest::newRow("Japanese") << true << "ja" << QString::fromUtf8("待機中");
}

void TstStatus::pageLanguage()
{
    QFETCH(bool, japanese);
    QFETCH(QString, lang);
    QFETCH(QString, banner);
    // The config is global to the process, so it is emptied to keep earlier settings out of the
    // page.
    config.clear();
    QTranslator translator;
    if (japanese)
        QVERIFY(installTranslation(*QCoreApplication::instance(), translator));
    const QString page = QString::fromUtf8(StatusPage::html());
    // The page text is complete by now. Taking the translator out before the checks matters
    // because a failing check returns at once; removing one that was not installed, as in the
    // English row, does nothing.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(page.contains(QStringLiteral("<html lang=\"%1\">").arg(lang)));
    QVERIFY(
        page.contains(QStringLiteral("<div id=\"banner\" class=\"idle\">%1</div>").arg(banner)));
    // Self-contained: nothing is loaded from anywhere.
    static const QRegularExpression external(QStringLiteral("(src|href)\\s*=|@import|url\\("));
    QVERIFY(!page.contains(external));
    // Also catches an absolute address in a script or in text, which the pattern above would let
    // through.
    QVERIFY(!page.contains(QStringLiteral("http")));
}

// Creates a QCoreApplication without a GUI, which is enough here and which pageLanguage() needs
// for its translator.
QTEST_GUILESS_MAIN(TstStatus)
#include "tst_status.moc"
