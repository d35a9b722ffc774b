/*
 * Checks widgets by setting state through their public interface and reading back what they show:
 * colour, text, grid place, palette or pixels. For the panels, a test writes to a RunFlags or
 * ChangerFlags object and expects the panel built on it to follow without a further call. Expected
 * values stand in tables and in the _data functions, which Qt Test pairs with the test of the same
 * name. The tests share a temporary home and working directory, set up by initTestCase and left
 * again by cleanupTestCase. The accessibility test has to run last, since it switches a setting of
 * the whole process.
 */
#include "TestHarness.h"

#include "widgets/Background.h"
#include "widgets/ClearButton.h"
#include "widgets/FileSelectDialog.h"
#include "widgets/LayoutFrame.h"
#include "widgets/LookButton.h"
#include "widgets/QuietAccessible.h"
#include "exec/RunFlags.h"
#include "ui/MChangerCtrl.h"
#include "widgets/SetStat.h"
#include "ui/TargetCtrl.h"

#include <QAccessible>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// An indicator's colours, and the sheets that drew them before.
const QColor on(211, 255, 241);
const QColor off(176, 192, 192);
// The sheets must carry the same numbers as the two colours above: the pixel comparison draws one
// label from the colour and the other from the sheet.
const QString onSheet = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString offSheet = QStringLiteral("background-color: rgb(176, 192, 192);");

QColor stat(const QWidget *indicator)
{
    return Background::of(indicator);
}

// Counts the palette changes (each a repaint) a colour assignment causes.
class PaletteChanges : public QObject
{
public:
    // A running total. A test that needs a fresh count sets it back to 0 itself.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange)
            ++count;
        // False lets the event go on to the widget, so watching it does not change how the widget
        // reacts.
        return false;
    }
};

// One row of the table below: the indicator's object name, its text, its cell in the panel's grid,
// and the setter and getter of the flag behind it. The member pointers let one test body serve all
// the flags, called as (flags.*t.set)(true).
struct TargetFlag
{
    // Looked up with findChild, so it must match the label's object name exactly. It also names
    // the test row.
    const char *indicator;
    const char *text;
    int row;
    int column;
    void (RunFlags::*set)(bool);
    bool (RunFlags::*get)() const;
};

// Each entry becomes a test row, and is also one of the others that must stay off while another
// flag is set. A flag left out here is missed by both checks.
const TargetFlag targetFlags[] = {
    {"TargetReady_", "Target is Ready", 0, 0, &RunFlags::setTargetReady, &RunFlags::targetReady},
    {"InXAFSMeas_", "In XAFS Meas", 0, 1, &RunFlags::setInXafsMeas, &RunFlags::inXafsMeas},
    {"ICGasesChanging_", "IC Gases Changing", 0, 2, &RunFlags::setIcGasesChanging,
     &RunFlags::icGasesChanging},
    {"SHolderMoving_", "Sample Holder is Moving", 0, 3, &RunFlags::setSHolderMoving,
     &RunFlags::sHolderMoving},
    {"DarkMeasuring_", "Dark is in Meas", 0, 4, &RunFlags::setDarkMeasuring,
     &RunFlags::darkMeasuring},
    {"BusyAskingBlockNum_", "Busy Asking Block Num", 0, 5, &RunFlags::setBusyAskingBlockNum,
     &RunFlags::busyAskingBlockNum},
    {"ErrRemote_", "Err Remote", 0, 6, &RunFlags::setErrRemote, &RunFlags::errRemote},
    {"MainThMoving_", "Main Th is Moving", 2, 0, &RunFlags::setMainThMoving,
     &RunFlags::mainThMoving},
    {"ErrStartingXafsMeas_", "Err In Starting XAFS Meas", 2, 1, &RunFlags::setErrStartingXafsMeas,
     &RunFlags::errStartingXafsMeas},
    {"ErrSHolderMove_", "Err Sample Holder Move", 2, 3, &RunFlags::setErrSHolderMove,
     &RunFlags::errSHolderMove},
};

// Row, column and column span of a widget in its grid.
QList<int> cellOf(QGridLayout *grid, QWidget *w)
{
    // These values stay when the widget is not in the grid. The result is then {-1, -1, 0}, which
    // matches no expected cell, so the comparison fails instead of reading an unset position.
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    const int index = grid->indexOf(w);
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {row, column, columnSpan};
}

// The palette a look button is drawn with.
class DrawnLookButton : public LookButton
{
public:
    using LookButton::LookButton;
    QPalette drawnWith() const
    {
        // initStyleOption is protected, hence the subclass. It fills the option with what the
        // style would be given, so the palette returned is the one used for drawing, which need
        // not be the widget's own palette().
        QStyleOptionButton option;
        initStyleOption(&option);
        return option.palette;
    }
};

} // namespace

// Status indicators, the panels of the measurement program and the mode
// changers, the file dialog and the scroll frame.
class TstWidgets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    // The process's own values, kept so that cleanupTestCase can put them back.
    QByteArray m_oldHome;
    QString m_oldCwd;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void setStatColours();
    void setStatLooksLikeItsSheet_data();
    void setStatLooksLikeItsSheet();
    void setStatLeavesEqualColour();

    void targetFlags_data();
    void targetFlags();
    void targetMessages();

    void modeSelected_data();
    void modeSelected();
    void changerPanel();
    void changerGoneKeepsBusy();

    void startDir_data();
    void startDir();
    void fileDialogDefaults();
    void layoutFrame();
    void lookButtonPalettes();
    void clearButtonWithFirstText_data();
    void clearButtonWithFirstText();
    // Last: it turns accessibility on for the process.
    void quietAccessible();
};

// A home and a working directory of our own, so that the start directories
// the dialog is sent to can exist.
void TstWidgets::initTestCase()
{
    QVERIFY(m_home.isValid() && m_work.isValid());
    m_oldHome = qgetenv("HOME");
    m_oldCwd = QDir::currentPath();
    // The environment holds bytes, so the path is encoded the way file names are.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QDir::setCurrent(m_work.path());
    // Makes sure Qt takes the home directory from the variable just set. The start directory tests
    // build their expected paths on it.
    QCOMPARE(QDir::homePath(), m_home.path());
}

void TstWidgets::cleanupTestCase()
{
    // Leaves the temporary directory before it is removed, which happens when the test object is
    // destroyed.
    QDir::setCurrent(m_oldCwd);
    qputenv("HOME", m_oldHome);
}

void TstWidgets::setStatColours()
{
    SetStat setter;
    QLabel label;
    setter.setStat(&label, true);
    QCOMPARE(stat(&label), on);
    // Without automatic filling a child widget lets its parent's background show through, and the
    // colour in the palette would not be seen.
    QVERIFY(label.autoFillBackground());
    setter.setStat(&label, false);
    QCOMPARE(stat(&label), off);
}

void TstWidgets::setStatLooksLikeItsSheet_data()
{
    QTest::addColumn<bool>("f");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("text");
    QTest::newRow("on") << true << onSheet << "Target is Ready";
    QTest::newRow("off") << false << offSheet << "Target is Ready";
    // The same state as the row before with other glyphs, so that the text is compared for more
    // than Latin letters.
    QTest::newRow("off, Japanese") << false << offSheet << QString::fromUtf8("分光器θ回転中");
}

// An indicator as the panels frame it is drawn as its former sheet drew it:
// the area, the line around it drawn from that colour, and the text.
void TstWidgets::setStatLooksLikeItsSheet()
{
    QFETCH(bool, f);
    QFETCH(QString, sheet);
    QFETCH(QString, text);
    QWidget panel;
    // Both labels come from here, so they differ in nothing but the way the colour is applied.
    const auto indicator = [&] {
        auto *label = new QLabel(text, &panel);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Plain);
        return label;
    };
    QLabel *drawn = indicator();
    SetStat().setStat(drawn, f);
    QLabel *like = indicator();
    like->setStyleSheet(sheet);
    drawn->setGeometry(0, 0, 160, 24);
    // The same size as the first label and 30 pixels lower, which leaves a gap of 6. The panel's
    // height of 54 just holds both (30 + 24).
    like->setGeometry(0, 30, 160, 24);
    panel.resize(160, 54);
    // The panel is never shown, and showing is what would otherwise polish the widgets, the step
    // in which style and sheet take effect.
    panel.ensurePolished();
    // Each as the panel shows it, over what lies behind it.
    QCOMPARE(panel.grab(drawn->geometry()).toImage(), panel.grab(like->geometry()).toImage());
}

void TstWidgets::setStatLeavesEqualColour()
{
    SetStat setter;
    QLabel label;
    PaletteChanges changes;
    // Polishing can change the palette by itself, so it is done before the filter starts counting.
    label.ensurePolished();
    label.installEventFilter(&changes);
    // In this order both passes begin with a real change: from the default to the on colour, then
    // from on to off.
    for (const bool f : {true, false}) {
        setter.setStat(&label, f);
        const int afterFirst = changes.count;
        // One assignment may cause more than one event, so no exact number is asked for. What
        // matters is that the same colour set again adds none.
        QVERIFY(afterFirst > 0);
        setter.setStat(&label, f);
        QCOMPARE(changes.count, afterFirst);
        // Without this the events of the first pass would satisfy the check above in the second
        // pass, even if switching to off had changed nothing.
        changes.count = 0;
    }
}

void TstWidgets::targetFlags_data()
{
    QTest::addColumn<int>("flag");
    // The leading :: is needed: inside the class the plain name means the test method, which hides
    // the table.
    for (int i = 0; i < int(std::size(::targetFlags)); ++i)
        QTest::newRow(::targetFlags[i].indicator) << i;
}

void TstWidgets::targetFlags()
{
    // The row carries an index into the table, so the struct with its member pointers need not be
    // made known to Qt's meta-type system.
    QFETCH(int, flag);
    const TargetFlag &t = ::targetFlags[flag];
    RunFlags flags;
    TargetCtrl panel(&flags);
    auto *indicator = panel.findChild<QLabel *>(t.indicator);
    // A wrong object name gives a null pointer. QVERIFY returns from the test here, before the
    // pointer is used.
    QVERIFY(indicator);
    QCOMPARE(indicator->text(), QString(t.text));
    QCOMPARE(indicator->frameShape(), QFrame::StyledPanel);
    QCOMPARE(cellOf(panel.gridLayout, indicator), QList<int>({t.row, t.column, 1}));

    QVERIFY(!(flags.*t.get)());
    QCOMPARE(stat(indicator), off);

    (flags.*t.set)(true);
    QVERIFY((flags.*t.get)());
    QCOMPARE(stat(indicator), on);
    // Only the flag written changes.
    for (const TargetFlag &other : ::targetFlags) {
        // Compared by address: t refers to an element of the same table, so this skips exactly the
        // entry under test.
        if (&other == &t)
            continue;
        // The message names the other flag that came on, which the row name alone would not tell.
        QVERIFY2(!(flags.*other.get)(), other.indicator);
        QCOMPARE(stat(panel.findChild<QLabel *>(other.indicator)), off);
    }

    (flags.*t.set)(false);
    QVERIFY(!(flags.*t.get)());
    QCOMPARE(stat(indicator), off);
}

void TstWidgets::targetMessages()
{
    RunFlags flags;
    TargetCtrl panel(&flags);
    QCOMPARE(panel.objectName(), QString("TargetCtrl"));
    QCOMPARE(panel.windowTitle(), QString("Frame"));
    QCOMPARE(panel.TargetReady_->frameShadow(), QFrame::Plain);
    QCOMPARE(panel.ErrMsg_->text(), QString());
    QCOMPARE(panel.ErrRemoteMsg_->text(), QString());
    // Seven columns from column 0 cover columns 0 to 6, the full width of the indicators in row 0.
    QCOMPARE(cellOf(panel.gridLayout, panel.ErrMsg_), QList<int>({12, 0, 7}));
    QCOMPARE(cellOf(panel.gridLayout, panel.ErrRemoteMsg_), QList<int>({14, 0, 7}));

    // Remote texts are shown as they come, never as markup.
    flags.setErrRemoteMsg("Er: <b>No Such Axis</b>");
    flags.setErrMsg("Er: a < b");
    QCOMPARE(panel.ErrRemoteMsg_->text(), QString("Er: <b>No Such Axis</b>"));
    // text() returns the raw string in either case, so the format has to be checked as well. With
    // QLabel's default, AutoText, a string that looks like rich text would be rendered as such.
    QCOMPARE(panel.ErrRemoteMsg_->textFormat(), Qt::PlainText);
    QCOMPARE(panel.ErrMsg_->textFormat(), Qt::PlainText);
    // Setting the message does not raise the error flag; the two are set separately.
    QVERIFY(!flags.errRemote());
}

// The first three columns go into setModeSelected, the rest is what must come out. The text shows
// the number plus one: "2" is kept as 2 and shown as 3. Text that is not a number counts as 0, is
// shown as 1 and still selects a mode; only an empty number deselects, giving -1 and an empty id.
// In the row with 2147483647 the sum no longer fits a 32-bit int, so it has to be formed in a
// wider type.
void TstWidgets::modeSelected_data()
{
    QTest::addColumn<QString>("modeNo");
    QTest::addColumn<QString>("modeId");
    QTest::addColumn<QString>("modeName");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("number") << "2"
                            << "M2"
                            << "HighE"
                            << "Selected Mode : 3(M2)" << true << 2 << "M2"
                            << "HighE";
    QTest::newRow("not a number") << "x"
                                  << "A"
                                  << ""
                                  << "Selected Mode : 1(A)" << true << 0 << "A"
                                  << "";
    QTest::newRow("no id") << "0"
                           << ""
                           << ""
                           << "Selected Mode : 1()" << true << 0 << ""
                           << "";
    // Shown one higher than reported, even for the largest number there is.
    QTest::newRow("largest number") << "2147483647"
                                    << "Z"
                                    << ""
                                    << "Selected Mode : 2147483648(Z)" << true << 2147483647 << "Z"
                                    << "";
    // Empty: nothing is selected any more, but the last name is kept.
    QTest::newRow("empty") << ""
                           << "M9"
                           << "Other"
                           << "Selected Mode : --(--)" << false << -1 << ""
                           << "Before";
}

void TstWidgets::modeSelected()
{
    QFETCH(QString, modeNo);
    QFETCH(QString, modeId);
    QFETCH(QString, modeName);
    QFETCH(QString, shown);
    QFETCH(bool, selected);

    ChangerFlags flags;
    MChangerCtrl panel(&flags);
    // An earlier selection, so that each row has to replace something. The empty row depends on
    // it: its expected name "Before" comes from here, not from the "Other" passed with the empty
    // number.
    flags.setModeSelected("4", "M4", "Before");
    flags.setModeSelected(modeNo, modeId, modeName);
    QCOMPARE(panel.SelectedMode_->text(), shown);
    QCOMPARE(stat(panel.SelectedMode_), selected ? on : off);
    QCOMPARE(flags.modeSelected(), selected);
    // QTEST compares with the named column of the current row, so these three need no QFETCH.
    QTEST(flags.modeNumber(), "number");
    QTEST(flags.modeId(), "id");
    QTEST(flags.modeName(), "name");
}

void TstWidgets::changerPanel()
{
    ChangerFlags flags;
    MChangerCtrl panel(&flags);
    QCOMPARE(panel.objectName(), QString("MChangerCtrl"));
    QCOMPARE(panel.windowTitle(), QString("Mode Changer Ctrl"));
    struct Cell
    {
        QLabel *label;
        int column;
        const char *text;
        QFrame::Shape shape;
    };
    // Column 4 has no entry, so what stands there is not checked. The four indicators have a
    // styled frame, the name and the colon none.
    const Cell cells[] = {
        {panel.ChangerName_, 0, "ChangerName", QFrame::NoFrame},
        {panel.label_2, 1, " : ", QFrame::NoFrame},
        {panel.MChangerReady_, 2, "Mode Changer is Ready", QFrame::StyledPanel},
        {panel.SelectedMode_, 3, "Selected Mode : --(--)", QFrame::StyledPanel},
        {panel.ModeChanging_, 5, "Mode Changing", QFrame::StyledPanel},
        {panel.ModeChangerBusy_, 6, "Mode Changer Busy", QFrame::StyledPanel},
    };
    for (const Cell &cell : cells) {
        QCOMPARE(cellOf(panel.gridLayout, cell.label), QList<int>({0, cell.column, 1}));
        QCOMPARE(cell.label->text(), QString(cell.text));
        QCOMPARE(cell.label->frameShape(), cell.shape);
    }

    QVERIFY(!flags.isReady());
    QVERIFY(!flags.modeSelected());
    QVERIFY(!flags.modeChanging());
    QVERIFY(!flags.modeChangerBusy());
    // -1 stands for no mode, the same value that an empty number leads to in modeSelected. 0 would
    // not do, since it is a valid mode number.
    QCOMPARE(flags.modeNumber(), -1);
    for (QLabel *indicator :
         {panel.MChangerReady_, panel.SelectedMode_, panel.ModeChanging_, panel.ModeChangerBusy_})
        QCOMPARE(stat(indicator), off);

    flags.setReady(true);
    flags.setModeChanging(true);
    QVERIFY(flags.isReady());
    QCOMPARE(stat(panel.MChangerReady_), on);
    QCOMPARE(stat(panel.ModeChanging_), on);
}

void TstWidgets::changerGoneKeepsBusy()
{
    ChangerFlags flags;
    MChangerCtrl panel(&flags);
    // All four states are switched on first, so that each one found off below was really reset.
    flags.setReady(true);
    flags.setModeSelected("1", "M1", "LowE");
    flags.setModeChanging(true);
    flags.setModeChangerBusy(true);

    // The single call under test: it must also clear the selection and the changing flag, and the
    // panel must show all of it.
    flags.setReady(false);
    QVERIFY(!flags.isReady());
    QCOMPARE(stat(panel.MChangerReady_), off);
    QVERIFY(!flags.modeSelected());
    QCOMPARE(panel.SelectedMode_->text(), QString("Selected Mode : --(--)"));
    QCOMPARE(stat(panel.SelectedMode_), off);
    QVERIFY(!flags.modeChanging());
    QCOMPARE(stat(panel.ModeChanging_), off);
    // The changer's own report of a change is only ended by the changer.
    QVERIFY(flags.modeChangerBusy());
    QCOMPARE(stat(panel.ModeChangerBusy_), on);

    flags.setModeChangerBusy(false);
    QVERIFY(!flags.modeChangerBusy());
    QCOMPARE(stat(panel.ModeChangerBusy_), off);
}

// Each tilde stands for the home path, wherever it is. With a home of /tmp/h, "a~b" becomes
// a/tmp/hb, which is relative, and "~/x~" becomes /tmp/h/x/tmp/h.
void TstWidgets::startDir_data()
{
    const QString home = m_home.path();
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("expected"); // relative to the working directory

    QTest::newRow("home prefix") << "~/data" << home + "/data";
    QTest::newRow("tilde inside") << "a~b"
                                  << "a" + home + "b";
    QTest::newRow("every tilde") << "~/x~" << home + "/x" + home;
    QTest::newRow("empty") << "" << home;
    QTest::newRow("plain") << "plain/dir"
                           << "plain/dir";
}

void TstWidgets::startDir()
{
    QFETCH(QString, dir);
    QFETCH(QString, expected);
    // An absolute path is left as it is, and a relative one is put below the working directory.
    // Cleaning gives both the form that the dialog's path is compared in.
    const QString wanted = QDir::cleanPath(QDir::current().absoluteFilePath(expected));
    QVERIFY(QDir().mkpath(wanted));

    QFileDialog dialog;
    // No row expects this directory, so a setStartDir that did nothing would fail the comparison.
    dialog.setDirectory(m_work.path());
    setStartDir(&dialog, dir);
    QCOMPARE(dialog.directory().absolutePath(), wanted);
}

void TstWidgets::fileDialogDefaults()
{
    FileSelectDialog dialog;
    QCOMPARE(dialog.nameFilters(), QStringList({"any (* *.*)"}));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    // The home directory here is the temporary one, since initTestCase changed HOME before any
    // dialog was made.
    QCOMPARE(dialog.directory().absolutePath(), m_home.path());
}

void TstWidgets::layoutFrame()
{
    LayoutFrame frame;
    QCOMPARE(frame.objectName(), QString("LayoutFrame"));
    QCOMPARE(frame.size(), QSize(400, 300));
    QCOMPARE(frame.scrollArea->frameShape(), QFrame::NoFrame);
    QVERIFY(frame.scrollArea->widgetResizable());
    QCOMPARE(frame.scrollArea->widget(), frame.scrollAreaWidgetContents);
    // A default QMargins is zero on all four sides.
    QCOMPARE(frame.gridLayout_3->contentsMargins(), QMargins());
    QCOMPARE(frame.gridLayout_3->itemAtPosition(0, 0)->layout(), frame.Layout);

    // What the owner puts into "Layout" scrolls with the frame's contents.
    auto *line = new QLabel("line");
    // The label is made without a parent. Adding it to the layout makes it a child of the widget
    // that the layout belongs to, which from then on deletes it.
    frame.Layout->addWidget(line, 0, 0);
    QVERIFY(frame.scrollArea->widget()->isAncestorOf(line));
}

// Each colour of a look button is drawn with one palette, however often the
// button changes between them (the style keeps a picture of the button for
// each palette it is drawn with), and looks as the sheet of the colour
// would have it, pixel for pixel.
void TstWidgets::lookButtonPalettes()
{
    QWidget window;
    auto *button = new DrawnLookButton(&window);
    button->setText(QStringLiteral("Start"));
    window.show();
    const QColor idle(211, 255, 241);
    const QColor busy(255, 255, 128);
    button->setFaceColour(idle);
    // The key identifies the palette's shared data, not its colours. Copies of one palette have
    // the same key, while a palette built anew gets another one even with equal colours.
    const qint64 idleKey = button->drawnWith().cacheKey();
    QVERIFY(Harness::looksLikeSheet(button, "background-color: rgb(211, 255, 241);"));
    button->setFaceColour(busy);
    const qint64 busyKey = button->drawnWith().cacheKey();
    QVERIFY(busyKey != idleKey);
    QVERIFY(Harness::looksLikeSheet(button, "background-color: rgb(255, 255, 128);"));
    // Going back and forth must return the very palettes of the first round. Comparing colours
    // alone would not notice a new palette made at each change.
    for (int i = 0; i < 3; i++) {
        button->setFaceColour(idle);
        QCOMPARE(button->drawnWith().cacheKey(), idleKey);
        button->setFaceColour(busy);
        QCOMPARE(button->drawnWith().cacheKey(), busyKey);
    }
    // An invalid colour takes the face colour away, and the button must then look like one with an
    // empty sheet.
    button->setFaceColour(QColor());
    QVERIFY(Harness::looksLikeSheet(button, QString()));

    // The colours around the button change: its looks are made again.
    QPalette around = window.palette();
    around.setColor(QPalette::ButtonText, Qt::blue);
    // The button inherits the new text colour from its window. Palettes kept from before still
    // hold the old one, so going back to idle must give blue text on the same face colour.
    window.setPalette(around);
    button->setFaceColour(idle);
    QCOMPARE(button->drawnWith().color(QPalette::ButtonText), QColor(Qt::blue));
    QCOMPARE(button->drawnWith().color(QPalette::Button), idle);
}

namespace {

QAccessible::Role roleOf(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    // A widget without an interface and one answering with a placeholder both read as NoRole here.
    return iface ? iface->role() : QAccessible::NoRole;
}

} // namespace

void TstWidgets::clearButtonWithFirstText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("typed");
    QTest::newRow("empty, then typed") << "" << true;
    QTest::newRow("empty, cleared again") << "" << false;
    QTest::newRow("text already") << "Cu" << false;
}

// The button comes with the field's first text, and clears it as before.
void TstWidgets::clearButtonWithFirstText()
{
    QFETCH(QString, before);
    QFETCH(bool, typed);
    QLineEdit field(before);
    ClearButton::withFirstText(&field);
    // At the start the button is there exactly when the field already has text.
    QCOMPARE(field.isClearButtonEnabled(), !before.isEmpty());
    if (typed) {
        // Key events take the user's way into the field, while the branch below sets the text from
        // the program. Both must bring the button.
        QTest::keyClicks(&field, "D0");
        QVERIFY(field.isClearButtonEnabled());
    } else if (before.isEmpty()) {
        field.setText("x");
        field.clear();
        // The field is empty again, yet the button that came with the first text stays.
        QVERIFY(field.isClearButtonEnabled());
    }
    // Qt's clear button is a tool button inside the line edit. By now every row has it enabled, so
    // there is one to find.
    auto *clear = field.findChild<QToolButton *>();
    QVERIFY(clear);
    clear->click();
    QVERIFY(field.text().isEmpty());
    // It stays, for the next text.
    field.setText("Zn");
    QVERIFY(field.isClearButtonEnabled());
}

// Without a tool, the covered widgets answer with a placeholder (no role),
// those added later too; other widgets keep their own interfaces. Once a
// tool is active, every covered widget answers with its own.
void TstWidgets::quietAccessible()
{
    QWidget root;
    auto *edit = new QLineEdit(&root);
    QuietAccessible::cover(&root);
    // Added after cover() was called, to show that widgets which join the tree later are covered
    // too.
    auto *later = new QLabel(QStringLiteral("later"), &root);
    QLineEdit outside;
    root.show();
    QCOMPARE(roleOf(edit), QAccessible::NoRole);
    QCOMPARE(roleOf(later), QAccessible::NoRole);
    // Not below the covered root, so it answers with its real role even while no tool is active.
    QCOMPARE(roleOf(&outside), QAccessible::EditableText);

    QAccessible::setActive(true);
    QCOMPARE(roleOf(edit), QAccessible::EditableText);
    QCOMPARE(roleOf(later), QAccessible::StaticText);
    // Made while a tool is active: a new child of the covered root must answer with its own role
    // at once.
    QCOMPARE(roleOf(new QLabel(&root)), QAccessible::StaticText);
    QAccessible::setActive(false);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstWidgets)
#include "tst_widgets.moc"
