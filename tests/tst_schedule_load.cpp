#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "TestHarness.h"

#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);

// A line the checks pass: Cu K, a standard step setup.
const QByteArray cuRow = "1,S1,,,,Cu,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,2,2\",4,eV,"
                         "R-300,40,6.5,R-40,300,0.3,R50,180,2.5\n";

} // namespace

// A long schedule loads in slices in the main window: the event loop runs
// between them, the progress bar follows, and a start waits for the end.
class TstScheduleLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longLoadLetsEventsThrough();
    void secondLoadWaitsItsTurn();
    void restoreWaitsForItsLoad();

private:
    Body *newBody();
    QString writeSchedule(int lines);
    // A shown window that has begun to load a schedule of count lines from
    // *path, with Clear on Load; null when it could not.
    Body *loadInWindow(int count, QString *path);

    TempHome m_home;
};

void TstScheduleLoad::initTestCase()
{
    QVERIFY(m_home.isValid());
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    loadMeasDefs();
}

Body *TstScheduleLoad::newBody()
{
    const QString path = m_home.filePath("load.cfg");
    if (!Harness::writeClientConfig(path, 1,
                                    QStringLiteral("CONNECT_TO_VARLO 0\nAUTOSAVE_FILE %1\n")
                                        .arg(m_home.filePath("autosave.csv"))))
        return nullptr;
    config.clear();
    if (!config.readFile(path))
        return nullptr;
    auto *body = new Body;
    body->show();
    return body;
}

QString TstScheduleLoad::writeSchedule(int lines)
{
    const QString path = m_home.filePath(QStringLiteral("long%1.csv").arg(lines));
    QByteArray text;
    for (int i = 0; i < lines; i++)
        text += QByteArray::number(i + 1) + cuRow.mid(1);
    return Harness::writeFile(path, text) ? path : QString();
}

Body *TstScheduleLoad::loadInWindow(int count, QString *path)
{
    *path = writeSchedule(count);
    Body *body = path->isEmpty() ? nullptr : newBody();
    if (!body)
        return nullptr;
    body->ClearOnLoad->setChecked(true);
    if (!body->loadScheduleFile(*path)) {
        delete body;
        return nullptr;
    }
    return body;
}

void TstScheduleLoad::longLoadLetsEventsThrough()
{
    // Far more lines than one slice builds, however fast the machine.
    const int count = 150;
    const QString path = writeSchedule(count);
    QVERIFY(!path.isEmpty());
    std::unique_ptr<Body> body(newBody());
    QVERIFY(body);
    QSignalSpy said(body.get(), qOverload<const QString &, const QColor &>(&Body::log));

    int ticksWhileLoading = 0;
    int startsTried = 0;
    qsizetype linesWhileLoading = -1;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (!body->isLoading())
            return;
        ticksWhileLoading++;
        linesWhileLoading = qMax(linesWhileLoading, body->schedule().size());
        if (startsTried++ == 0)
            body->Go->click();
    });
    ticker.start();
    QSignalSpy shown(body->loadProgress(), &QProgressBar::valueChanged);
    int calledBack = 0;
    int linesWhenCalled = -1;
    QVERIFY(body->loadScheduleFile(path));
    QVERIFY(body->isLoading());
    body->whenLoaded(body.get(), [&] {
        calledBack++;
        linesWhenCalled = int(body->schedule().size());
    });
    QTRY_VERIFY_WITH_TIMEOUT(!body->isLoading(), 60000);

    QVERIFY(ticksWhileLoading > 0);
    // Whoever read the schedule meanwhile found it as before the load, never
    // a part of the lines.
    QCOMPARE(linesWhileLoading, 0);
    QCOMPARE(body->schedule().size(), count);
    QCOMPARE(calledBack, 1);
    QCOMPARE(linesWhenCalled, count);
    QVERIFY(shown.size() > 1);
    QCOMPARE(shown.last().at(0).toInt(), count);
    QCOMPARE(body->loadProgress()->maximum(), count);
    QVERIFY(body->loadProgress()->isHidden());
    // Shown with all its lines.
    QVERIFY(body->schedule().at(count - 1)->isVisible());
    QCOMPARE(body->schedule().at(count - 1)->values().at(0), QString::number(count));
    // The start pressed while the lines came in was refused, and said so.
    QStringList texts;
    for (const QList<QVariant> &args : std::as_const(said))
        texts << args.at(0).toString();
    QVERIFY2(texts.contains(Body::tr(
                 "The schedule is still loading; it can start once all its lines are in.")),
             qPrintable(texts.join('\n')));
    QVERIFY(!body->engine()->isRunning());
    QCOMPARE(body->ScheduleFile->text(), QFileInfo(path).absoluteFilePath());
}

void TstScheduleLoad::secondLoadWaitsItsTurn()
{
    const int count = 120;
    QString path;
    std::unique_ptr<Body> body(loadInWindow(count, &path));
    QVERIFY(body);
    QVERIFY(body->isLoading());
    // Refused rather than mixed into the lines that still come.
    QString why;
    QVERIFY(!body->loadScheduleFile(path, &why));
    QCOMPARE(why, Body::tr("another schedule is still loading"));
    QTRY_VERIFY_WITH_TIMEOUT(!body->isLoading(), 60000);
    QCOMPARE(body->schedule().size(), count);
    QVERIFY(body->cutLines().isEmpty());
}

void TstScheduleLoad::restoreWaitsForItsLoad()
{
    const int count = 120;
    QString path;
    std::unique_ptr<Body> body(loadInWindow(count, &path));
    QVERIFY(body);
    QTRY_VERIFY_WITH_TIMEOUT(!body->isLoading(), 60000);
    // Written a moment after the change.
    QTRY_COMPARE_WITH_TIMEOUT(Harness::readFile(body->autosavePath()).count('\n'), count, 10000);
    body->restoreAutosave();
    QVERIFY(body->isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!body->isLoading(), 60000);
    QCOMPARE(body->schedule().size(), count);
    QCOMPARE(body->cutLines().size(), count);
    // The field names the file the lines came from, not the autosave.
    QCOMPARE(body->ScheduleFile->text(), QFileInfo(path).absoluteFilePath());
}

QTEST_MAIN(TstScheduleLoad)
#include "tst_schedule_load.moc"
