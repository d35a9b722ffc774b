#include "app/Config.h"
#include "app/MeasDefs.h"
#include "client/Varlo.h"
#include "exec/Exec.h"
#include "lines/ScheduleEdit.h"
#include "ui/Body.h"
#include "ui/LineColours.h"
#include "ui/OverviewModel.h"
#include "ui/PlainHeader.h"
#include "ui/ScheduleOverview.h"
#include "TestHarness.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QSet>
#include <QTest>

namespace {

const QString sourceDir = QStringLiteral(ORVIDIAN_SOURCE_DIR);

// A schedule line the checks pass: Cu K, a standard step setup.
const QStringList cuLine {"1",    "S1",      "",    "",     "",      "Cu",       "K",
                          "-",    "-",       "-",   "Step", "Trans", "Standard", "XAFS",
                          "",     "1,1,2,2", "4",   "eV",   "R-300", "40",       "6.5",
                          "R-40", "300",     "0.3", "R50",  "180",   "2.5"};

} // namespace

// The schedule's overview beside its lines: it follows the list and the
// run, takes the schedule to a line, and finds lines.
class TstOverview : public QObject
{
    Q_OBJECT

private:
    TempHome m_home;
    FakeServer m_fake;
    Body *m_body = nullptr;

    void makeBody(bool connect = false);
    // Logged in, everything ready, lines valid Cu K lines of which those
    // from firstChecked on are checked.
    void makeReadyBody(int lines, int firstChecked);
    ScheduleEdit *addLine(const QString &id);
    void addLines(int n);
    // The overview's rows as "number sample" texts.
    QStringList rows() const;
    QStringList lines() const;
    QString cell(int row, int column, int role = Qt::DisplayRole) const;

private slots:
    void initTestCase();
    void cleanup();

    void followsTheSchedule_data();
    void followsTheSchedule();
    void rowShowsTheLine();
    void editsInTheLinesReachTheTable();
    void clickTakesTheScheduleToTheLine();
    void doubleClickFocusesTheLine();
    void goToLineNumber();
    void findPicksLines_data();
    void findPicksLines();
    void runningLineMarked();
    void runBegunBeforeTheWindowShowsIsTakenIntoView();
    void shownLinesMarkedBesideTheirNumbers();
    void headerAsHighAsQtsOwn_data();
    void headerAsHighAsQtsOwn();
};

// The choice tables are built once for the class: makeBody clears config again but doesn't itself
// rebuild them. The fake server has to listen before the first makeBody, which writes its port
// into the configuration.
void TstOverview::initTestCase()
{
    QVERIFY(m_home.isValid());
    config.clear();
    QVERIFY(config.readFile(sourceDir + "/config/measdefs.cfg"));
    loadMeasDefs();
    QVERIFY(m_fake.listen());
}

// QTest calls this after each test and data row, failed ones too, so m_body may still be null,
// which delete accepts. The body goes before the fake is reset, so that its client is gone by
// then.
void TstOverview::cleanup()
{
    delete m_body;
    m_body = nullptr;
    m_fake.reset();
}

void TstOverview::makeBody(bool connect)
{
    const QString path = m_home.filePath("overview.cfg");
    // The schedules and the autosave file are put under the temporary home, away from the user's
    // own. The two paths go in with one arg call, which fills %2 and %3 together, so a percent
    // sign in the first path can't be taken for a place marker.
    QVERIFY(Harness::writeClientConfig(
        path, m_fake.port(),
        QStringLiteral("CONNECT_TO_VARLO %1\nCSV_FILE_LOCATION %2\nAUTOSAVE_FILE %3\n")
            .arg(connect ? 1 : 0)
            .arg(m_home.filePath("schedules"), m_home.filePath("autosave/schedule.csv"))));
    config.clear();
    QVERIFY(config.readFile(path));
    // Made last, so that the constructor finds this test's port and paths in config.
    m_body = new Body;
}

void TstOverview::makeReadyBody(int lines, int firstChecked)
{
    makeBody(true);
    QVERIFY(m_fake.logIn(m_body->client()));
    m_fake.feed({"Kivrel>Pomrix _Connected", "modeChanger>Pomrix _Connected",
                 "gasChanger>Pomrix _Connected"});
    for (int i = 1; i <= lines; i++) {
        ScheduleEdit *line = addLine(QString());
        line->setValues(cuLine);
        line->SampleId->setText(QStringLiteral("S%1").arg(i));
        line->Exec->setChecked(i >= firstChecked);
    }
}

ScheduleEdit *TstOverview::addLine(const QString &id)
{
    m_body->NewAtBottom->click();
    ScheduleEdit *line = m_body->schedule().last();
    line->SampleId->setText(id);
    return line;
}

void TstOverview::addLines(int n)
{
    // Padded to three digits, S001 to S040 for 40 lines, so that a find for "S00" picks the first
    // nine and no later ones.
    for (int i = 1; i <= n; i++)
        addLine(QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')));
}

QString TstOverview::cell(int row, int column, int role) const
{
    // Asks the overview's own model, so the row is the line's place in the schedule even when the
    // find field hides lines. rows() goes through the view's model instead and gives just what is
    // shown.
    const OverviewModel *model = m_body->overview()->model();
    return model->data(model->index(row, column), role).toString();
}

// As the table shows them, through its find.
QStringList TstOverview::rows() const
{
    QStringList shown;
    const QAbstractItemModel *model = m_body->overview()->view()->model();
    for (int row = 0; row < model->rowCount(); row++)
        shown << model->index(row, OverviewModel::No).data().toString() + ' '
                + model->index(row, OverviewModel::Sample).data().toString();
    return shown;
}

QStringList TstOverview::lines() const
{
    QStringList shown;
    for (const ScheduleEdit *line : m_body->schedule())
        shown << line->No->text() + ' ' + line->sampleId();
    return shown;
}

void TstOverview::followsTheSchedule_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("new lines") << QStringList {"bottom", "top"}
                               << QStringList {"1 S001", "2 A", "3 B", "4 C", "5 S001"};
    QTest::newRow("cut") << QStringList {"cut 2"} << QStringList {"1 A", "2 C"};
    QTest::newRow("cut, insert above")
        << QStringList {"cut 3", "up 1"} << QStringList {"1 C", "2 A", "3 B"};
    QTest::newRow("cut, come back")
        << QStringList {"cut 1", "back"} << QStringList {"1 B", "2 C", "3 A"};
    QTest::newRow("clear") << QStringList {"clear"} << QStringList {};
    QTest::newRow("clear, come back")
        << QStringList {"clear", "back", "back"} << QStringList {"1 A", "2 B"};
    QTest::newRow("load, clear on load")
        << QStringList {"load"} << QStringList {"1 D001", "2 D002", "3 D003", "4 D004"};
}

void TstOverview::followsTheSchedule()
{
    QFETCH(QStringList, ops);
    QFETCH(QStringList, expected);
    makeBody();
    for (const char *id : {"A", "B", "C"})
        addLine(id);
    for (const QString &op : ops) {
        const QStringList w = op.split(' ');
        // The second word of an op is a line number from 1, looked up in the schedule as the
        // earlier ops left it. cut and insertUp are signals of the line, emitted here directly.
        ScheduleEdit *line = w.size() > 1 ? m_body->schedule().at(w.at(1).toInt() - 1) : nullptr;
        if (w.first() == "bottom")
            m_body->NewAtBottom->click();
        else if (w.first() == "top")
            m_body->NewAtTop->click();
        else if (w.first() == "cut")
            emit line->cut();
        else if (w.first() == "up")
            emit line->insertUp();
        else if (w.first() == "back")
            m_body->ComeBack->click();
        else if (w.first() == "clear")
            m_body->Clear->click();
        else if (w.first() == "load")
            QVERIFY(m_body->loadScheduleFile(sourceDir + "/examples/demo.csv"));
    }
    // Compared with the schedule first, so that an overview lagging behind is told apart from an
    // op that gave the wrong lines.
    QCOMPARE(rows(), lines());
    QCOMPARE(rows(), expected);
}

// Every column reads the line as it stands now, the data file whole.
void TstOverview::rowShowsTheLine()
{
    makeBody();
    QVERIFY(m_body->loadScheduleFile(sourceDir + "/examples/demo.csv"));
    ScheduleEdit *line = m_body->schedule().at(2);
    const QString name = "261231-144555-00003-Cu-K-with-a-long-tail";
    line->setDataFile(name);
    line->Exec->setChecked(false);
    QCOMPARE(cell(2, OverviewModel::ExecState), QString("off"));
    QCOMPARE(cell(2, OverviewModel::Holder), QString("3"));
    QCOMPARE(cell(2, OverviewModel::Sample), QString("D003"));
    QCOMPARE(cell(2, OverviewModel::Target), QString("Cu K"));
    QCOMPARE(cell(2, OverviewModel::DataFile), name);
    QCOMPARE(cell(2, OverviewModel::DataFile, Qt::ToolTipRole), name);
    QCOMPARE(cell(2, OverviewModel::ScanType), line->ScanType->currentText());
    QVERIFY2(cell(2, OverviewModel::Blocks).endsWith("examples/demo.prm"),
             qPrintable(cell(2, OverviewModel::Blocks)));
    QCOMPARE(cell(3, OverviewModel::Target), QString("Zn K"));
    QCOMPARE(cell(2, OverviewModel::Expected), line->expectedText());
    // Without this, two empty texts would pass the comparison above.
    QVERIFY(!line->expectedText().isEmpty());
}

// What the operator types into a line is repainted in the table, which reads
// the rows in view again every second.
void TstOverview::editsInTheLinesReachTheTable()
{
    makeBody();
    addLines(5);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    // Attached once the window is up, so that changes told while the table was being filled and
    // shown are not taken for the edit.
    QSignalSpy changed(m_body->overview()->model(), &QAbstractItemModel::dataChanged);
    m_body->schedule().at(2)->SampleId->setText("Fe foil");
    const auto coversRow2 = [&changed] {
        for (const QList<QVariant> &signal : std::as_const(changed)) {
            const QModelIndex from = signal.at(0).toModelIndex();
            const QModelIndex to = signal.at(1).toModelIndex();
            // One signal may span several rows and columns, so it counts if row 2 lies within its
            // range and the range reaches as far as the sample.
            if (from.row() <= 2 && to.row() >= 2 && to.column() >= OverviewModel::Sample)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(coversRow2());
    QCOMPARE(cell(2, OverviewModel::Sample), QString("Fe foil"));
}

void TstOverview::clickTakesTheScheduleToTheLine()
{
    makeBody();
    addLines(40);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    QScrollBar *across = m_body->MainScroll->horizontalScrollBar();
    // Scrolled halfway across, so that the check on x further down shows that the click moves the
    // schedule up or down but not sideways.
    across->setValue(across->maximum() / 2);
    const int x = across->value();
    QTableView *view = m_body->overview()->view();
    const QModelIndex row30 = view->model()->index(29, OverviewModel::Sample);
    // A mouse click needs a point inside the viewport, so the row is scrolled into the table
    // before its rectangle is asked for.
    view->scrollTo(row30);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row30).center());

    ScheduleEdit *line = m_body->schedule().at(29);
    QCOMPARE(m_body->overview()->markedLine(), line);
    // The line's rectangle in the coordinates of the schedule's viewport. Its top and bottom have
    // to lie inside, so the whole height of the line is in view; sideways a part is enough, as a
    // line can be wider than the window.
    const QRect inView(line->mapTo(m_body->MainScroll->viewport(), QPoint(0, 0)), line->size());
    QVERIFY2(m_body->MainScroll->viewport()->rect().contains(
                 QPoint(inView.left() + across->value(), inView.center().y()))
                 || m_body->MainScroll->viewport()->rect().intersects(inView),
             "line 30 not in view");
    QVERIFY(inView.top() >= 0 && inView.bottom() <= m_body->MainScroll->viewport()->height());
    QCOMPARE(across->value(), x);
    // A change of the schedule takes the mark away.
    m_body->NewAtTop->click();
    QCOMPARE(m_body->overview()->markedLine(), nullptr);
}

void TstOverview::doubleClickFocusesTheLine()
{
    makeBody();
    addLines(20);
    m_body->resize(1200, 700);
    m_body->show();
    // Waits for an active window, not just an exposed one, as focusWidget() gives the focus within
    // the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_body));
    QTableView *view = m_body->overview()->view();
    const QModelIndex row15 = view->model()->index(14, OverviewModel::Holder);
    view->scrollTo(row15);
    // A double click is a click and the second press.
    const QPoint at = view->visualRect(row15).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(QApplication::focusWidget(), m_body->schedule().at(14)->HolderNo);
}

void TstOverview::goToLineNumber()
{
    makeBody();
    addLines(30);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowActive(m_body));
    m_body->overview()->findField()->setText("S00"); // hides line 17
    // The key event is handled before keyClick returns, so the dialog has to open without a
    // blocking exec() for the test to go on and answer it. It is found by its object name.
    QTest::keyClick(m_body, Qt::Key_G, Qt::ControlModifier);
    auto *ask = m_body->findChild<QInputDialog *>("GoToLine");
    QVERIFY(ask);
    QTRY_VERIFY(ask->isVisible());
    ask->setIntValue(17);
    ask->accept();
    QCOMPARE(m_body->overview()->markedLine(), m_body->schedule().at(16));
    // The line is in the overview too, selected.
    QCOMPARE(m_body->overview()->findField()->text(), QString());
    const QModelIndex current = m_body->overview()->view()->currentIndex();
    QCOMPARE(current.row(), 16);
}

void TstOverview::findPicksLines_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing: every line") << "" << QStringList {"1", "2", "3", "4"};
    QTest::newRow("sample, any case") << "d00" << QStringList {"1", "2", "3", "4"};
    QTest::newRow("sample") << "D003" << QStringList {"3"};
    QTest::newRow("holder") << "4" << QStringList {"4"};
    QTest::newRow("data file") << "night-cu" << QStringList {"2"};
    QTest::newRow("comment is not looked in") << "pellet" << QStringList {};
    QTest::newRow("no such") << "zzz" << QStringList {};
}

void TstOverview::findPicksLines()
{
    QFETCH(QString, find);
    QFETCH(QStringList, expected);
    makeBody();
    QVERIFY(m_body->loadScheduleFile(sourceDir + "/examples/demo.csv"));
    m_body->schedule().at(1)->setDataFile("Night-Cu-0002.dat");
    m_body->overview()->findField()->setText(find);
    const QAbstractItemModel *shown = m_body->overview()->view()->model();
    QStringList found;
    for (int row = 0; row < shown->rowCount(); row++)
        found << shown->index(row, OverviewModel::No).data().toString();
    QCOMPARE(found, expected);
}

// The run begins at line 30, the first one checked: the overview marks it and
// scrolls to it.
void TstOverview::runningLineMarked()
{
    makeReadyBody(31, 30);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    m_body->Go->click();
    QVERIFY(m_body->engine()->isRunning());
    const OverviewModel *model = m_body->overview()->model();
    QTRY_COMPARE(model->runningRow(), 29);
    QCOMPARE(cell(29, OverviewModel::No), QString("▶ 30"));
    QCOMPARE(cell(30, OverviewModel::No), QString("31"));
    // The colour is read from the sample's cell, since the number's cell also gets a background
    // when its line is in view in the schedule, as shownLinesMarkedBesideTheirNumbers checks.
    QCOMPARE(model->index(29, OverviewModel::Sample).data(Qt::BackgroundRole).value<QColor>(),
             LineColours::running());
    QVERIFY(model->index(29, OverviewModel::Sample).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model->index(30, OverviewModel::Sample).data(Qt::BackgroundRole).isValid());
    QTableView *view = m_body->overview()->view();
    QTRY_VERIFY(view->viewport()->rect().contains(
        view->visualRect(view->model()->index(29, OverviewModel::No))));

    // The row of the line the run ended is told to the view, and no change
    // spans more than a row: the view paints that row, not the whole table.
    QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
    m_body->Stop->click();
    QTRY_VERIFY(!m_body->engine()->isRunning());
    QSet<int> rows;
    // Each change has to begin and end in the same row. The set then tells whether row 29 was
    // among them, whatever other rows were told.
    for (const QList<QVariant> &change : std::as_const(changed)) {
        QCOMPARE(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row());
        rows.insert(change.at(0).toModelIndex().row());
    }
    QVERIFY(rows.contains(29));
    QCOMPARE(cell(29, OverviewModel::No), QString("30"));
    ScheduleEdit *ran = m_body->schedule().at(29);
    const QVariant after = model->index(29, OverviewModel::Sample).data(Qt::BackgroundRole);
    // The stopped line may or may not have an outcome by now, and both are accepted: with one, the
    // row has that outcome's colour; without, it has to lose the running colour and have none.
    if (m_body->outcomes().contains(ran))
        QCOMPARE(after.value<QColor>(), LineColours::ofOutcome(m_body->outcomes().value(ran)));
    else
        QVERIFY(!after.isValid());
}

// As with -autostart: the run begins before the window is shown; once it
// is, the overview and the schedule both go to the running line.
void TstOverview::runBegunBeforeTheWindowShowsIsTakenIntoView()
{
    makeReadyBody(40, 35);
    m_body->Go->click();
    QTRY_COMPARE(m_body->overview()->model()->runningRow(), 34);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    QTableView *view = m_body->overview()->view();
    QTRY_VERIFY(view->viewport()->rect().contains(
        view->visualRect(view->model()->index(34, OverviewModel::No))));
    ScheduleEdit *running = m_body->schedule().at(34);
    const auto inView = [this, running] {
        const QWidget *port = m_body->MainScroll->viewport();
        const QRect at(running->mapTo(port, QPoint(0, 0)), running->size());
        return at.top() >= 0 && at.bottom() <= port->height();
    };
    // Tried again for a while, as the lines get their final places when the window is laid out and
    // the scrolling may come after that.
    QTRY_VERIFY(inView());
    m_body->Stop->click();
}

// Scrolled far down, the numbers of the lines in view are marked in the
// overview and in its view.
void TstOverview::shownLinesMarkedBesideTheirNumbers()
{
    makeBody();
    addLines(60);
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body));
    QScrollBar *down = m_body->MainScroll->verticalScrollBar();
    QTRY_VERIFY(down->maximum() > 0);
    ScheduleEdit *line50 = m_body->schedule().at(49);
    down->setValue(line50->y());
    const OverviewModel *model = m_body->overview()->model();
    const auto marked = [model](int row) {
        return model->index(row, OverviewModel::No).data(Qt::BackgroundRole).isValid();
    };
    QVERIFY(marked(49));
    QVERIFY(!marked(47));
    QVERIFY(!marked(0));
    QTableView *view = m_body->overview()->view();
    // The test scrolls only the schedule, so row 49 being visible here shows that the overview's
    // table followed.
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->model()->index(49, 0))));
}

// The overview's header measures its sections in their own weight, not in
// bold as Qt's does: it must come out as high as Qt's, in either language and
// in a font a model gives, and click and highlight as a table's own header.
void TstOverview::headerAsHighAsQtsOwn_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("pointSize"); // of the model's font, 0 for none
    const QStringList english = {"No.", "Exec", "Holder", "Sample", "Data file"};
    const QStringList japanese = {"番号", "実行", "ホルダ", "試料ID", "データファイル"};
    QTest::newRow("English titles") << english << 0;
    QTest::newRow("Japanese titles") << japanese << 0;
    QTest::newRow("Japanese titles, the model's larger font") << japanese << 20;
}

void TstOverview::headerAsHighAsQtsOwn()
{
    QFETCH(QStringList, titles);
    QFETCH(int, pointSize);
    QStandardItemModel model(2, int(titles.size()));
    model.setHorizontalHeaderLabels(titles);
    if (pointSize > 0) {
        QFont large;
        large.setPointSize(pointSize);
        for (int i = 0; i < titles.size(); i++)
            model.setHeaderData(i, Qt::Horizontal, large, Qt::FontRole);
    }
    QTableView qts;
    qts.setModel(&model);
    QTableView plain;
    // One model feeds both tables, so titles and font are the same and a difference in height
    // comes from the header. A view makes its own header clickable and highlighting, while a
    // QHeaderView made by hand has both off, so PlainHeader has to turn them on itself.
    auto *header = new PlainHeader(Qt::Horizontal, &plain);
    plain.setHorizontalHeader(header);
    plain.setModel(&model);
    QCOMPARE(header->sizeHint().height(), qts.horizontalHeader()->sizeHint().height());
    QCOMPARE(header->sectionsClickable(), qts.horizontalHeader()->sectionsClickable());
    QCOMPARE(header->highlightSections(), qts.horizontalHeader()->highlightSections());
}

QTEST_MAIN(TstOverview)
#include "tst_overview.moc"
