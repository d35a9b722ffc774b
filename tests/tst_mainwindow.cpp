/*
 * Runs the whole main window against a temporary home and checks its geometry, its log dock, its
 * shortcuts and the windows it opens. makeWindow writes a small configuration, loads it and builds
 * a Body with a MainWindow around it; showActive then shows the window and waits until it can take
 * keys. The tests act through check boxes, buttons, key events and emitted signals, and read the
 * state of the widgets afterwards. cleanup takes both objects down after each test or data row, so
 * every row that needs a window starts with a new one.
 */
#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/HistoryWindow.h"
#include "ui/LogArea.h"
#include "ui/MainWindow.h"
#include "ui/PlanPresenter.h"
#include "ui/Prompter.h"
#include "ui/RunInfo.h"
#include "widgets/LayoutFrame.h"
#include "TestHarness.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);

} // namespace

// The program's window on a laptop's screen: its size and place, the log
// as its dock, the keys, and the windows it opens beside the run controls.
class TstMainWindow : public QObject
{
    Q_OBJECT

private:
    TempHome m_home;
    // Both are owned by this class and are null between tests. The window is deleted before the
    // body it was built on, and each pointer is cleared at once, so that cleanup can follow a test
    // that has already deleted them.
    Body *m_body = nullptr;
    MainWindow *m_window = nullptr;

    void makeWindow();
    void showActive();

private slots:
    void initTestCase();
    void cleanup();

    void firstGeometry_data();
    void firstGeometry();
    void fitsALaptopScreen();
    void remembersSizeAndPlace();
    void logIsADock_data();
    void logIsADock();
    void keys_data();
    void keys();
    void saveKeyWritesTheNamedFile();
    void toolTipsNameTheKeys();
    void windowsOpenBesideTheRunControls_data();
    void windowsOpenBesideTheRunControls();
    void cutLinesSayTheyAreCut();
    void fileFieldsHoldAWholeName();
    void fileDialogColumnsFitTheirContents();
};

// Runs once before the tests. The measurement definitions are loaded here, because makeWindow
// later clears config and reads a file that does not hold them.
void TstMainWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    loadMeasDefs();
}

void TstMainWindow::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_body;
    m_body = nullptr;
}

void TstMainWindow::makeWindow()
{
    // The schedule directory and the autosave file are placed in the temporary home, so a test
    // leaves the user's own files alone. The configuration is read before Body and MainWindow are
    // constructed. Both paths go into one arg call, which fills %1 and %2 in a single pass, so a
    // percent sign in the first path cannot be taken for a place marker.
    const QString path = m_home.filePath("window.cfg");
    QVERIFY(Harness::writeFile(
        path,
        QStringLiteral("CONNECT_TO_VARLO 0\nCSV_FILE_LOCATION %1\nAUTOSAVE_FILE %2\n")
            .arg(m_home.filePath("schedules"), m_home.filePath("autosave/schedule.csv"))
            .toUtf8()));
    config.clear();
    QVERIFY(config.readFile(path));
    m_body = new Body;
    m_window = new MainWindow(m_body);
}

// Shortcuts work in the active window, so a test has to wait for activation before it sends keys.
void TstMainWindow::showActive()
{
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TstMainWindow::firstGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("expected");
    // The height is cut from 1019 to the 694 available and the top stays at 30. The width fits, so
    // half of the spare 1350 - 1316 = 34 gives x = 17.
    QTest::newRow("laptop: bounded by the screen")
        << QRect(0, 30, 1350, 694) << QSize(1316, 1019) << QRect(17, 30, 1316, 694);
    // Both sizes fit: x is (1920 - 1316) / 2 = 302, and y is (1200 - 1019) / 2 = 90.5, cut to 90.
    QTest::newRow("large screen: as wanted, centred")
        << QRect(0, 0, 1920, 1200) << QSize(1316, 1019) << QRect(302, 90, 1316, 1019);
}

void TstMainWindow::firstGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QSize, wanted);
    QFETCH(QRect, expected);
    QCOMPARE(MainWindow::firstGeometry(available, wanted), expected);
}

// On a 1366×768 screen, less the window manager's frame and a panel, the
// window holds its status panels, the run buttons and the client panel,
// with the log shown too.
void TstMainWindow::fitsALaptopScreen()
{
    makeWindow();
    m_body->ShowLog->setChecked(true);
    m_body->ShowVarloStat->setChecked(true);
    const QSize laptop(1366 - 16, 768 - 36 - 8 - 30);
    // Taken after the log and the client panel are switched on, so that their space counts towards
    // the least size.
    const QSize least = m_window->minimumSizeHint();
    QVERIFY2(least.width() <= laptop.width() && least.height() <= laptop.height(),
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    m_window->resize(laptop);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    for (QWidget *part :
         {static_cast<QWidget *>(m_body->Go), static_cast<QWidget *>(m_body->Resume),
          static_cast<QWidget *>(m_body->ShowLog), static_cast<QWidget *>(m_body->VarloFrame),
          static_cast<QWidget *>(m_body->logWindow())}) {
        // A part's own geometry is relative to its parent, so it is mapped to the window before
        // the two rectangles are compared.
        const QRect at(part->mapTo(m_window, QPoint(0, 0)), part->size());
        QVERIFY2(m_window->rect().contains(at), qPrintable(part->objectName()));
    }
    // Its first size is within the screen it opens on.
    const QRect available = m_window->screen()->availableGeometry();
    // The 44 is the 36 + 8 that was taken off the height of the laptop screen above.
    QVERIFY(m_window->frameGeometry().height() <= available.height() + 44);
}

void TstMainWindow::remembersSizeAndPlace()
{
    makeWindow();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QRect placed(40, 50, 1100, 650);
    m_window->setGeometry(placed);
    QTRY_COMPARE(m_window->geometry().size(), placed.size());
    // Closing comes before deleting, as it would when the operator quits. Then both objects go, so
    // the second window cannot take its size from a living one, and makeWindow writes window.cfg
    // afresh without any size in it.
    QVERIFY(m_window->close());
    delete m_window;
    m_window = nullptr;
    delete m_body;
    m_body = nullptr;

    makeWindow();
    QCOMPARE(m_window->geometry().size(), placed.size());
}

void TstMainWindow::logIsADock_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("Show Log") << "log";
    QTest::newRow("the client panel's box") << "client";
}

// Either box shows the log in its dock; the dock's closing, by its button or
// Escape, unchecks Show Log.
void TstMainWindow::logIsADock()
{
    QFETCH(QString, box);
    makeWindow();
    showActive();
    QDockWidget *dock = m_window->logDock();
    QCOMPARE(m_body->logWindow()->parentWidget(), dock);
    QVERIFY(!dock->isVisible());
    QCheckBox *shows = box == "log" ? m_body->ShowLog : m_body->ShowVarloLog;
    // Setting a box to the state it already has emits no signal. Toggling first makes sure of a
    // change, and a box that began checked is then checked again, so both cases end with a real
    // switch to on.
    shows->setChecked(!shows->isChecked());
    if (!shows->isChecked())
        shows->setChecked(true);
    QVERIFY(dock->isVisible());
    LogArea *log = m_body->logWindow();
    QVERIFY(log->isVisible());
    // Laid out at its first showing: the find row below the lines.
    auto *find = log->findChild<QLineEdit *>("Find");
    QVERIFY(find);
    QVERIFY(find->mapTo(log, QPoint(0, 0)).y() > log->LogDisp->geometry().bottom());

    // In the client panel's row this box may still be off; it has to be on for its unchecking by
    // Escape to mean something. The key goes to the text display, which has the focus and must not
    // swallow it.
    m_body->ShowLog->setChecked(true);
    m_body->logWindow()->LogDisp->setFocus();
    QTest::keyClick(m_body->logWindow()->LogDisp, Qt::Key_Escape);
    QVERIFY(!dock->isVisible());
    QVERIFY(!m_body->ShowLog->isChecked());
}

void TstMainWindow::keys_data()
{
    QTest::addColumn<QKeySequence>("key");
    // Either the object name of a button, which the test looks up and watches for a click, or a
    // word for another effect: "log", "open dialog" or "save dialog".
    QTest::addColumn<QString>("does");
    QTest::newRow("F5 starts") << QKeySequence(Qt::Key_F5) << "Go";
    QTest::newRow("Shift+F5 stops") << QKeySequence(Qt::SHIFT | Qt::Key_F5) << "Stop";
    QTest::newRow("F6 resumes") << QKeySequence(Qt::Key_F6) << "Resume";
    QTest::newRow("Alt+S: Start's own key") << QKeySequence(Qt::ALT | Qt::Key_S) << "Go";
    QTest::newRow("Ctrl+O loads") << QKeySequence(Qt::CTRL | Qt::Key_O) << "open dialog";
    QTest::newRow("Ctrl+Shift+S saves as")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << "save dialog";
    QTest::newRow("Ctrl+S without a file asks where")
        << QKeySequence(Qt::CTRL | Qt::Key_S) << "save dialog";
    QTest::newRow("Ctrl+L shows the log") << QKeySequence(Qt::CTRL | Qt::Key_L) << "log";
}

void TstMainWindow::keys()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, does);
    makeWindow();
    showActive();
    QPushButton *button = m_body->findChild<QPushButton *>(does);
    // When the row names no button, the spy watches Go instead, so that the dialog rows can check
    // that their key did not start a run.
    QSignalSpy clicked(button ? button : m_body->Go, &QPushButton::clicked);
    QTest::keySequence(m_window, key);
    if (button) {
        // A button's own key clicks it as a click shows.
        QTRY_COMPARE(clicked.size(), 1);
    } else if (does == "log") {
        QVERIFY(m_body->ShowLog->isChecked());
        QVERIFY(m_window->logDock()->isVisible());
    } else {
        // One dialog serves loading and saving, and its accept mode tells which was asked for. No
        // schedule has been loaded here, which is why plain Ctrl+S ends up in it too.
        QFileDialog *dialog = m_body->scheduleDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->acceptMode(),
                 does == "open dialog" ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        QCOMPARE(clicked.size(), 0);
    }
}

// Ctrl+S writes the schedule into the file it came from, its comments kept.
void TstMainWindow::saveKeyWritesTheNamedFile()
{
    makeWindow();
    const QString file = m_home.filePath("night.csv");
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(file);
    QVERIFY(QFile::copy(sourceDir + "/examples/demo.csv", file));
    // The copy takes over the permissions of its source, and from a read-only source tree it could
    // not be saved into.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(m_body->loadScheduleFile(file));
    m_body->schedule().first()->SampleId->setText("CHANGED");
    showActive();
    QTest::keySequence(m_window, QKeySequence(Qt::CTRL | Qt::Key_S));
    QVERIFY(!m_body->scheduleDialog()->isVisible());
    const QByteArray saved = Harness::readFile(file);
    QVERIFY2(saved.startsWith("#Holder No.,Sample ID,"), saved.left(80).constData());
    // The leading line break ties the match to the start of a row, so it is the row of holder 1
    // that carries the new sample ID.
    QVERIFY(saved.contains("\n1,CHANGED,"));
}

// The keys named here are those that keys() presses; a changed shortcut has to be changed in both
// tests.
void TstMainWindow::toolTipsNameTheKeys()
{
    makeWindow();
    QVERIFY2(m_body->Go->toolTip().contains("F5"), qPrintable(m_body->Go->toolTip()));
    QVERIFY(m_body->Stop->toolTip().contains("Shift+F5"));
    QVERIFY(m_body->Resume->toolTip().contains("F6"));
    QVERIFY(m_body->LoadSchedule->toolTip().contains("Ctrl+O"));
    QVERIFY(m_body->SaveSchedule->toolTip().contains("Ctrl+Shift+S"));
    QVERIFY(m_body->ShowLog->toolTip().contains("Ctrl+L"));
}

void TstMainWindow::windowsOpenBesideTheRunControls_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("cut buffer") << "cut buffer";
    QTest::newRow("History") << "history";
    QTest::newRow("prompts") << "prompts";
}

// Below the run controls, never over them, a whole line high; Escape
// closes it.
void TstMainWindow::windowsOpenBesideTheRunControls()
{
    QFETCH(QString, window);
    makeWindow();
    m_body->NewAtBottom->click();
    // Emitting the line's own signal cuts it as its button would, and gives the cut buffer one
    // line to show.
    emit m_body->schedule().first()->cut();
    showActive();
    QWidget *opened = nullptr;
    if (window == "cut buffer") {
        m_body->ShowCutBuffer->setChecked(true);
        opened = m_body->cutBufferWindow();
    } else if (window == "history") {
        m_body->runInfo()->historyButton()->click();
        opened = m_body->plan()->historyWindow();
    } else {
        emit m_body->engine()->newPrompt("Gas Mode Should be for 8978.9 Cu 29 K 0.",
                                         PromptType::GasModePrompt);
        opened = m_body->prompts();
    }
    QVERIFY(opened && opened->isVisible());
    // Both rectangles are compared in screen coordinates, since the opened window is placed on its
    // own.
    const QRect controls(m_body->Resume->mapToGlobal(QPoint(0, 0)), m_body->Resume->size());
    QVERIFY2(opened->geometry().top() > controls.bottom(),
             qPrintable(QStringLiteral("%1 opens at %2, the controls end at %3")
                            .arg(window)
                            .arg(opened->geometry().top())
                            .arg(controls.bottom())));
    if (window == "cut buffer") {
        // The line whole, top to bottom, in the window's list.
        const QWidget *port = m_body->cutBufferWindow()->scrollArea->viewport();
        QTRY_VERIFY(m_body->cutLines().first()->isVisible());
        const ScheduleEdit *line = m_body->cutLines().first();
        const QRect at(line->mapTo(port, QPoint(0, 0)), line->size());
        QVERIFY2(at.top() >= 0 && at.bottom() < port->height(),
                 qPrintable(QStringLiteral("line %1..%2 in a list %3 high")
                                .arg(at.top())
                                .arg(at.bottom())
                                .arg(port->height())));
    }
    if (window == "prompts")
        return; // they are answered, not closed

    opened->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(!opened->isVisible());
    // Closing by key must also bring the check box back in step with the window.
    if (window == "cut buffer")
        QVERIFY(!m_body->ShowCutBuffer->isChecked());
}

// In the cut buffer a line says it is cut, and the buttons that would do
// nothing there are off; back in the schedule it has its number again.
void TstMainWindow::cutLinesSayTheyAreCut()
{
    makeWindow();
    m_body->NewAtBottom->click();
    m_body->NewAtBottom->click();
    // The pointer is used again after the line has come back, so cutting and returning must move
    // this object and not make a new one.
    ScheduleEdit *line = m_body->schedule().first();
    emit line->cut();
    QCOMPARE(line->No->text(), QString("cut"));
    for (QPushButton *button : {line->InsertUp, line->InsertDown, line->Copy, line->Cut})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    m_body->ComeBack->click();
    // One line stayed in the schedule and the returned one is put after it, so it gets 2 although
    // it was the first before.
    QCOMPARE(line->No->text(), QString("2"));
    for (QPushButton *button : {line->InsertUp, line->InsertDown, line->Copy, line->Cut})
        QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
}

void TstMainWindow::fileFieldsHoldAWholeName()
{
    ScheduleEdit line;
    const QString generated = "261231-144555-00001-Cu-K.dat";
    // Measured in the field's own font, so the check holds whatever font the platform picks. The
    // field must be wider than this, not just equal.
    const int needed = line.DataFile->fontMetrics().horizontalAdvance(generated);
    QVERIFY(line.DataFile->minimumWidth() > needed);
    QVERIFY(line.BlockDefFile->minimumWidth() > needed);
    // As laid out in the line, inside the form's narrower frames.
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    QVERIFY(line.DataFile->width() > needed);
    // A field wider than its frame would be cut off by it.
    const QWidget *frame = line.DataFile->parentWidget();
    // The field's geometry is relative to this frame, so the two right edges compare directly.
    // Ending on the frame's last inner column still passes, one pixel further fails.
    QVERIFY2(line.DataFile->geometry().right() < frame->contentsRect().right() + 1,
             qPrintable(QStringLiteral("field ends at %1, frame at %2")
                            .arg(line.DataFile->geometry().right())
                            .arg(frame->contentsRect().right())));
}

void TstMainWindow::fileDialogColumnsFitTheirContents()
{
    makeWindow();
    QFileDialog *dialog = m_body->scheduleDialog();
    // The list is looked up by the object name it has in Qt's own file dialog; where the dialog
    // has no such child, the test is skipped.
    auto *files = dialog->findChild<QTreeView *>("treeView");
    if (!files)
        QSKIP("this platform's file dialog has no list of its own");
    for (int column = 0; column < files->header()->count(); column++)
        QCOMPARE(files->header()->sectionResizeMode(column), QHeaderView::ResizeToContents);
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
