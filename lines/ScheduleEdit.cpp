#include "lines/ScheduleEdit.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "app/Startup.h"
#include "app/TextUtils.h"
#include "schedule/BlockFile.h"
#include "schedule/BlockRules.h"
#include "lines/BlockFileField.h"
#include "lines/Blocks.h"
#include "lines/FieldTexts.h"
#include "schedule/LineChecks.h"
#include "lines/OneBlock.h"
#include "schedule/TargetRules.h"
#include "widgets/Background.h"
#include "widgets/FileSelectDialog.h"
#include "widgets/QuietAccessible.h"
#include "xray/Units.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Node marks are rare and keep a sheet of their own.
const QString &levelSheet(LineChecks::Level level)
{
    static const QString sheets[] = {
        QStringLiteral("background-color: rgb(240, 240, 240);"),
        QStringLiteral("background-color: rgb(255, 251, 135);"),
        QStringLiteral("background-color: rgb(255, 175, 175);"),
    };
    return sheets[level];
}

void setLevel(QWidget *field, LineChecks::Level level)
{
    Background::set(field, ScheduleEdit::levelColour(level));
}

// The colours of the sheet "background-color: rgb(255, 192, 192);", by
// palette: a button with a sheet is drawn with a new palette each time, and
// the style caches a picture of the button for every palette it is drawn
// with.
void markButton(QPushButton *button, bool marked)
{
    Background::set(button, marked ? QColor(255, 192, 192) : QColor());
}

// The nodes the set shows, whatever count the line keeps for it.
ScheduleLine::FileSet fileSetOf(const Blocks *set, int count, const QString &times)
{
    ScheduleLine::FileSet fileSet;
    fileSet.count = count;
    fileSet.times = times;
    for (int i = 0; i <= set->blockCount; i++)
        fileSet.positions << set->nodes.at(i)->position();
    for (int i = 0; i < set->blockCount; i++)
        fileSet.points << set->nodes.at(i)->points();
    return fileSet;
}

} // namespace

ScheduleEdit::ScheduleEdit(QWidget *parent)
    : QFrame(parent)
{
    build(nullptr, 0);
}

ScheduleEdit::ScheduleEdit(const ScheduleLine &line, int items, QWidget *parent)
    : QFrame(parent)
{
    build(&line, items);
}

void ScheduleEdit::build(const ScheduleLine *line, int items)
{
    QuietAccessible::cover(this);
    setupUi(this);
    FieldTexts::place(this);
    fitFileField(DataFile);
    fillBoxes();
    connectChecks();
    setupBlockSets();
    setupBlockFileDialog();
    // Filling the boxes changed every one of them; the line is checked once,
    // when it is complete, with the value it was built for.
    holdChecks();
    m_checkAsked = true;
    // Both block sets wait hidden, keeping what is done to them, until the
    // line has its scan type: only the set it uses builds its nodes.
    m_building = true;
    quickSet->hide();
    stepSet->hide();
    runInitialReactions();
    if (line)
        showLine(*line, items);
    m_building = false;
    showSetInUse();
    releaseChecks();
    settlePostedEvents();
}

// The file fields show a whole generated data file name
// ("261231-144555-00001-Cu-K" and a little more) without scrolling inside.
void ScheduleEdit::fitFileField(QLineEdit *field)
{
    static int width = 0;
    if (width == 0) {
        const QString longest = QStringLiteral("000000-000000-00000-Mm-L3.dat");
        width = field->fontMetrics().horizontalAdvance(longest) + 16;
    }
    field->setMinimumWidth(width);
    // The form's frame around the field is narrower than that.
    QWidget *box = field->parentWidget();
    if (box != this && box->maximumWidth() < width + 8) {
        box->setMinimumWidth(width + 8);
        box->setMaximumWidth(width + 8);
    }
}

// Building and filling a line posts a polish request to every widget and
// layout requests to many. Left in the application's queue they pile up when
// lines are built in a row, and each new request is compared with all that
// wait, so that a line would cost more the more lines came before it. They
// are met here: the line is polished, and a layout is activated where the
// request would have activated it, on a visible widget.
void ScheduleEdit::settlePostedEvents()
{
    ensurePolished();
    QList<QWidget *> widgets = findChildren<QWidget *>();
    widgets.append(this);
    for (QWidget *widget : std::as_const(widgets)) {
        QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
        if (widget->isVisible() && widget->layout())
            widget->layout()->activate();
        QCoreApplication::removePostedEvents(widget, QEvent::LayoutRequest);
    }
}

QColor ScheduleEdit::levelColour(LineChecks::Level level)
{
    static const QColor colours[]
        = {QColor(240, 240, 240), QColor(255, 251, 135), QColor(255, 175, 175)};
    return colours[level];
}

// The line's own area, around and between its fields; the fields keep the
// colour of their level. The line paints it itself: a palette would pass
// to every widget in the line as a new palette, and the style keeps the
// pictures of buttons, boxes and frames cached by palette, so each colour
// of each line run would leave pictures in the cache that are never drawn
// again.
void ScheduleEdit::setLineColour(const QColor &colour)
{
    if (colour == m_lineColour)
        return;
    m_lineColour = colour;
    update();
}

QColor ScheduleEdit::lineColour() const
{
    return m_lineColour;
}

void ScheduleEdit::paintEvent(QPaintEvent *event)
{
    if (m_lineColour.isValid())
        QPainter(this).fillRect(rect(), m_lineColour);
    QFrame::paintEvent(event);
}

namespace {

std::function<void(ScheduleEdit *)> &pointsViewer()
{
    static std::function<void(ScheduleEdit *)> show;
    return show;
}

} // namespace

void ScheduleEdit::setPointsViewer(const std::function<void(ScheduleEdit *)> &show)
{
    pointsViewer() = show;
}

// The line's number is its points button: the label lets clicks and tool-tip
// requests through to the line, which answers them, so no line holds more
// than its form for it.
bool ScheduleEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && pointsViewer()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (childAt(help->pos()) == No) {
            QToolTip::showText(help->globalPos(), tr("Click: where the line's points fall"), No);
            return true;
        }
    }
    return QFrame::event(event);
}

void ScheduleEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && pointsViewer()
        && childAt(event->position().toPoint()) == No) {
        pointsViewer()(this);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ScheduleEdit::connectChecks()
{
    // Whoever keeps what it read of the line (the plan, the autosave) reads
    // it again only when its revision moved.
    noteEdited();
    for (QLineEdit *edit :
         {HolderNo, SampleId, TargetElm, TargetCore, DataFile, Comment, RefSample, MeasTimes}) {
        connect(edit, &QLineEdit::editingFinished, this, &ScheduleEdit::silentCheck);
        connect(edit, &QLineEdit::textChanged, this, &ScheduleEdit::noteEdited);
    }
    const auto chosen = [this] {
        noteEdited();
        silentCheck();
    };
    for (QComboBox *box :
         {MeasDark, Tuning, MonoCrystal, ScanType, MeasMode, BlockDefType, StdBlockType, BlockUnit})
        connect(box, &QComboBox::currentIndexChanged, this, chosen);
    connect(BlockCount, &QSpinBox::valueChanged, this, chosen);
    connect(Exec, &QCheckBox::toggled, this, &ScheduleEdit::noteEdited);

    connect(InsertUp, &QPushButton::clicked, this, &ScheduleEdit::insertUp);
    connect(InsertDown, &QPushButton::clicked, this, &ScheduleEdit::insertDown);
    connect(Copy, &QPushButton::clicked, this, &ScheduleEdit::copy);
    connect(Cut, &QPushButton::clicked, this, &ScheduleEdit::cut);

    m_errText = LineChecks::noErrors();
    m_warnText = LineChecks::noWarnings();
    connect(Errors, &QPushButton::clicked, this, [this] { errBox->show(); });
    connect(Warns, &QPushButton::clicked, this, [this] { warnBox->show(); });
}

void ScheduleEdit::noteEdited()
{
    static quint64 revisions = 0;
    m_revision = ++revisions;
    emit edited();
}

QMessageBox *ScheduleEdit::newListBox(const QString &text)
{
    auto box = new QMessageBox(this);
    box->setWindowModality(Qt::NonModal);
    box->setText(text);
    return box;
}

void ScheduleEdit::fillBoxes()
{
    MeasDark->addItems(darkDefs.names);
    Tuning->addItems(tuneDefs.names);
    ScanType->addItems(scanTypeDefs.names);
    MeasMode->addItems(measModeDefs.names);
    BlockDefType->addItems(blkSetupDefs.names);
    StdBlockType->addItems(stdTypeDefs.names);
    QStringList crystalNames = {QStringLiteral("-")};
    for (const Crystal &crystal : qAsConst(crystals))
        crystalNames << crystal.name;
    MonoCrystal->addItems(crystalNames);
    BlockUnit->addItems(Units::unitNames());
}

void ScheduleEdit::setupBlockSets()
{
    quickSet = new Blocks(this);
    stepSet = new Blocks(this);
    quickSet->setupNodes(BlockCount->maximum());
    stepSet->setupNodes(BlockCount->maximum());
    OneBlocksLayout->addWidget(quickSet, 0, 0);
    OneBlocksLayout->addWidget(stepSet, 0, 1);
    for (Blocks *set : {quickSet, stepSet})
        connect(set, &Blocks::edited, this, &ScheduleEdit::noteEdited);
}

// The dialog is built when first used, as the configuration was when the line
// was built.
void ScheduleEdit::setupBlockFileDialog()
{
    m_blockFileDir = scheduleFileDir();
    m_blockFile = BlockFileField::defaultName();
    m_blockFileName = m_blockFile;
}

FieldFrame *ScheduleEdit::newBlockFileField()
{
    const BlockFileField::Parts field
        = BlockFileField::build(frame_6, gridLayout_7, StdBlockType, m_blockFile);
    fitFileField(field.name);
    setLevel(field.name, LineChecks::Normal);
    connect(field.name, &QLineEdit::editingFinished, this, &ScheduleEdit::silentCheck);
    connect(field.name, &QLineEdit::textChanged, this, &ScheduleEdit::noteEdited);
    connect(field.select, &QPushButton::clicked, this, &ScheduleEdit::selectBlockDefFile);
    connect(field.save, &QPushButton::clicked, this, &ScheduleEdit::saveBlockDefFile);
    return field.frame;
}

QString ScheduleEdit::blockFileName() const
{
    return BlockDefFileFrame.isBuilt() ? BlockDefFile->text() : m_blockFile;
}

void ScheduleEdit::setBlockFileName(const QString &name)
{
    if (BlockDefFileFrame.isBuilt()) {
        BlockDefFile->setText(name);
    } else if (name != m_blockFile) {
        m_blockFile = name;
        noteEdited(); // as the field's change would
    }
}

FileSelectDialog *ScheduleEdit::newBlockFileDialog()
{
    auto dialog = new FileSelectDialog(this);
    dialog->setNameFilters({QStringLiteral("Block Def (*.prm)"), QStringLiteral("9809 (*.dat)"),
                            QStringLiteral("any (* *.*)")});
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    setStartDir(dialog, m_blockFileDir);
    dialog->selectFile(m_blockFileName);
    connect(dialog, &QFileDialog::fileSelected, this, &ScheduleEdit::blockFileSelected);
    return dialog;
}

// Each reaction runs once for the form's defaults before its box is wired, in
// this order: target, scan type, setup method, standard setup, unit, count.
void ScheduleEdit::runInitialReactions()
{
    connect(MonoCrystal, &QComboBox::currentIndexChanged, this,
            &ScheduleEdit::newMonoCrystalSelected);
    newTargetSelected();
    connect(TargetElm, &QLineEdit::editingFinished, this, &ScheduleEdit::newTargetSelected);
    connect(TargetCore, &QLineEdit::editingFinished, this, &ScheduleEdit::newTargetSelected);
    newScanTypeSelected(ScanType->currentIndex());
    connect(ScanType, &QComboBox::currentIndexChanged, this, &ScheduleEdit::newScanTypeSelected);
    connect(MeasMode, &QComboBox::currentIndexChanged, this, &ScheduleEdit::newMeasModeSelected);
    newBlockDefTypeSelected(BlockDefType->currentIndex());
    connect(BlockDefType, &QComboBox::currentIndexChanged, this,
            &ScheduleEdit::newBlockDefTypeSelected);
    newStdBlockTypeSelected(StdBlockType->currentIndex());
    connect(StdBlockType, &QComboBox::currentIndexChanged, this,
            &ScheduleEdit::newStdBlockTypeSelected);
    quickSet->setUnit(BlockUnit->currentIndex());
    stepSet->setUnit(BlockUnit->currentIndex());
    connect(BlockUnit, &QComboBox::currentIndexChanged, this, &ScheduleEdit::newBlockUnitSelected);
    newRequestedBlocks(BlockCount->value());
    connect(BlockCount, &QSpinBox::valueChanged, this, &ScheduleEdit::newRequestedBlocks);
    connect(ToRel, &QPushButton::clicked, this, &ScheduleEdit::toRel);
    connect(ToAbs, &QPushButton::clicked, this, &ScheduleEdit::toAbs);
}

aAtom ScheduleEdit::targetAtom() const
{
    return TargetRules::elementOf(TargetElm->text());
}

int ScheduleEdit::targetZ() const
{
    return targetAtom().z;
}

int ScheduleEdit::edgeNo() const
{
    return TargetRules::edgeOf(targetAtom(), TargetCore->text());
}

QString ScheduleEdit::edgeName() const
{
    return TargetRules::edgeName(edgeNo());
}

bool ScheduleEdit::edgeKnown() const
{
    return TargetRules::isEdgeName(TargetCore->text());
}

void ScheduleEdit::selectProperCrystal()
{
    const int chosen = TargetRules::crystalFor(TargetRules::edgeEnergy(targetAtom(), edgeNo()));
    if (chosen < 0)
        return;
    if (MonoCrystal->currentIndex() != chosen + 1)
        MonoCrystal->setCurrentIndex(chosen + 1); // which uses the crystal
    else
        useCrystal(chosen);
}

// The line's angles are those of its own crystal; the program-wide spacing is
// still set for whoever converts without a line at hand.
void ScheduleEdit::useCrystal(int i)
{
    const double d = crystals.at(i).d;
    units.setD(d);
    quickSet->setD(d);
    stepSet->setD(d);
}

double ScheduleEdit::measTime(int i) const
{
    return measTimeOf(MeasTimes->text(), i);
}

void ScheduleEdit::setNo(int n)
{
    No->setText(QString::number(n));
}

// In the cut buffer a line has no number, and its own list buttons act on
// the schedule only: they are off there.
void ScheduleEdit::setInCutBuffer(bool cut)
{
    if (cut == m_inCutBuffer)
        return;
    m_inCutBuffer = cut;
    if (cut)
        No->setText(tr("cut"));
    for (QPushButton *button : {InsertUp, InsertDown, Copy, Cut})
        button->setEnabled(!cut);
}

void ScheduleEdit::setExpectedText(const QString &text)
{
    if (!m_expected) {
        if (text.isEmpty())
            return;
        m_expected = new QLabel(frame_12);
        m_expected->setToolTip(tr("Expected duration of the line"));
        gridLayout_3->addWidget(m_expected, 3, 0, 1, 3);
        // Now, not later from the event loop: the one who sets many lines'
        // texts lays the schedule out once for all of them.
        if (isVisible())
            m_expected->show();
    }
    m_expected->setText(text);
}

QString ScheduleEdit::expectedText() const
{
    return m_expected ? m_expected->text() : QString();
}

Blocks *ScheduleEdit::setInUse() const
{
    return ScanType->currentIndex() == 1 ? stepSet : quickSet;
}

void ScheduleEdit::newTargetSelected()
{
    const double e0 = TargetRules::edgeEnergy(targetAtom(), edgeNo());
    quickSet->setEdge(e0);
    stepSet->setEdge(e0);
    if (MonoCrystal->currentIndex() == 0)
        selectProperCrystal();
}

void ScheduleEdit::newMonoCrystalSelected(int idx)
{
    if (idx < 0)
        return;
    if (idx == 0)
        selectProperCrystal();
    else if (idx - 1 < crystals.size())
        useCrystal(idx - 1);
}

void ScheduleEdit::newScanTypeSelected(int idx)
{
    if (idx == 1) {
        MeasMode->setEnabled(true);
        quickBlocks = BlockCount->value();
        newRequestedBlocks(stepBlocks);
        quickTimes = MeasTimes->text();
        MeasTimes->setText(stepTimes);
    } else if (idx == 0) {
        MeasMode->setCurrentIndex(0);
        MeasMode->setEnabled(false);
        stepBlocks = BlockCount->value();
        newRequestedBlocks(1);
        stepTimes = MeasTimes->text();
        MeasTimes->setText(quickTimes);
    }
}

void ScheduleEdit::newMeasModeSelected(int)
{
}

void ScheduleEdit::newRequestedBlocks(int val)
{
    if (val < 1 || val > BlockCount->maximum())
        return;
    BlockCount->setValue(val);
    if (!m_building)
        showSetInUse();
    quickSet->setBlockCount(val);
    stepSet->setBlockCount(val);
}

void ScheduleEdit::showSetInUse()
{
    const int scanType = ScanType->currentIndex();
    quickSet->setVisible(scanType == 0);
    stepSet->setVisible(scanType == 1);
}

void ScheduleEdit::newBlockDefTypeSelected(int idx)
{
    if (idx < 0 || idx > 2)
        return;
    BlockDefStdFrame->setEnabled(idx != 1);
    if (idx == 1 || BlockDefFileFrame.isBuilt())
        BlockDefFileFrame->setVisible(idx == 1);
    BlockDefUserFrame->setEnabled(idx == 2);
}

void ScheduleEdit::newStdBlockTypeSelected(int idx)
{
    Blocks::applyStdSetup(idx, quickSet, stepSet);
}

void ScheduleEdit::newBlockUnitSelected(int idx)
{
    quickSet->setUnit(idx);
    stepSet->setUnit(idx);
}

void ScheduleEdit::toRel()
{
    quickSet->setRel(true);
    stepSet->setRel(true);
}

void ScheduleEdit::toAbs()
{
    quickSet->setRel(false);
    stepSet->setRel(false);
}

QStringList ScheduleEdit::values() const
{
    return line().toItems();
}

bool ScheduleEdit::setValues(const QStringList &list)
{
    return takeLine(ScheduleLine::fromItems(list, fields()), int(list.size()));
}

ScheduleLine ScheduleEdit::line() const
{
    ScheduleLine line = fields();
    const Blocks *set = setInUse();
    const int count = qBound(0, BlockCount->value(), int(set->nodes.size()) - 1);
    line.blocks.reserve(count);
    for (int i = 0; i < count; i++) {
        const OneBlock *node = set->nodes.at(i);
        const OneBlock *end = set->nodes.at(i + 1);
        ScheduleLine::Block block;
        block.startText = node->startPosText();
        block.pointsText = node->pointsText();
        block.deltaText = node->deltaText();
        block.start = node->position();
        block.end = end->position();
        block.startEv = node->energy;
        block.endEv = end->energy;
        block.points = node->points();
        line.blocks.append(block);
    }
    return line;
}

bool ScheduleEdit::isChecked() const
{
    return Exec->isChecked();
}

void ScheduleEdit::logLine(const QString &msg)
{
    emit log(msg, QColor());
}

void ScheduleEdit::setLine(const ScheduleLine &line)
{
    takeLine(line, ScheduleLine::fieldItems);
}

QList<ScheduleLine> ScheduleEdit::linesOf(const QList<ScheduleEdit *> &lines)
{
    QList<ScheduleLine> values;
    values.reserve(lines.size());
    for (const ScheduleEdit *line : lines) {
        values.append(line ? line->line() : ScheduleLine());
        if (!line)
            values.last().exec = false;
    }
    return values;
}

// Everything but the blocks, which would build the nodes of a set not shown.
ScheduleLine ScheduleEdit::fields() const
{
    ScheduleLine line;
    line.exec = Exec->isChecked();
    line.holder = HolderNo->text();
    line.sampleId = SampleId->text();
    line.comment = Comment->text();
    line.reference = RefSample->text();
    line.dataFile = DataFile->text();
    line.element = TargetElm->text();
    line.edge = TargetCore->text();
    line.dark = MeasDark->currentIndex();
    line.tuning = Tuning->currentIndex();
    line.crystal = MonoCrystal->currentIndex();
    line.scanType = ScanType->currentIndex();
    line.measMode = MeasMode->currentIndex();
    line.blockSetup = BlockDefType->currentIndex();
    line.stdType = StdBlockType->currentIndex();
    line.blockFile = blockFileName();
    line.measTimes = MeasTimes->text();
    line.blockCount = BlockCount->value();
    line.unit = BlockUnit->currentIndex();
    return line;
}

bool ScheduleEdit::takeLine(const ScheduleLine &line, int items)
{
    holdChecks();
    showLine(line, items);
    const bool clean = releaseChecks();
    settlePostedEvents();
    return clean;
}

// Fills the fields in the order an operator would and lets the line react to
// each choice as to the operator's. Fields from item number items on are
// not given: a scan type given alone, for one, leaves the times and the
// block count its choice brings.
void ScheduleEdit::showLine(const ScheduleLine &line, int items)
{
    const auto given = [items](int item) { return item < items; };
    Exec->setChecked(line.exec);
    const struct
    {
        QLineEdit *edit;
        const QString &text;
    } texts[] = {{HolderNo, line.holder},
                 {SampleId, line.sampleId},
                 {Comment, line.comment},
                 {RefSample, line.reference},
                 {DataFile, line.dataFile}};
    int item = 0;
    for (const auto &text : texts) {
        if (given(item++))
            text.edit->setText(text.text);
    }
    if (given(item++))
        TargetElm->setText(TargetRules::elementOf(line.element).name);
    if (given(item++))
        TargetCore->setText(line.edge);
    newTargetSelected();
    const struct
    {
        QComboBox *box;
        int index;
    } choices[]
        = {{MeasDark, line.dark},       {Tuning, line.tuning},     {MonoCrystal, line.crystal},
           {ScanType, line.scanType},   {MeasMode, line.measMode}, {BlockDefType, line.blockSetup},
           {StdBlockType, line.stdType}};
    for (const auto &choice : choices) {
        if (given(item++))
            choice.box->setCurrentIndex(choice.index);
    }
    if (given(item++))
        setBlockFileName(line.blockFile);
    if (given(item++))
        MeasTimes->setText(line.measTimes);
    if (given(item++))
        newRequestedBlocks(line.blockCount);
    if (given(item++) && line.unit >= 0 && line.unit < BlockUnit->count())
        BlockUnit->setCurrentIndex(line.unit);
    Blocks *set = setInUse();
    const QStringList blockItems = line.blockItems();
    if (BlockDefType->currentIndex() == 0) {
        // The setup gives the blocks again; blocks of the count that it leaves
        // unused keep what the text form holds for them. Items beyond the
        // count (a file pads its lines) belong to no block.
        newStdBlockTypeSelected(StdBlockType->currentIndex());
        set->keepTexts(set->blockCount, blockItems.mid(0, 3 * BlockCount->value()));
    } else {
        set->restoreTexts(blockItems);
    }
}

void ScheduleEdit::silentCheck()
{
    if (m_checksHeld)
        m_checkAsked = true;
    else
        checkValues(-1);
}

void ScheduleEdit::holdChecks()
{
    m_checksHeld = true;
    m_checkAsked = false;
}

// A check asked for while held would have put the guessed edge into an edge
// field it did not know, and later checks would have found the name known.
bool ScheduleEdit::releaseChecks()
{
    m_checksHeld = false;
    if (m_checkAsked && !edgeKnown())
        TargetCore->setText(edgeName());
    m_checkAsked = false;
    return checkValues(-1);
}

void ScheduleEdit::addWarnings(const QStringList &more, int idx)
{
    if (more.isEmpty())
        return;
    warns << more;
    hasWarn = true;
    if (idx >= 0)
        emit log(LineChecks::warningsLine(idx, more), QColor());
    m_warnText = warns.join(QLatin1Char('\n'));
    if (warnBox.isBuilt())
        warnBox->setText(m_warnText);
    showMarks();
}

void ScheduleEdit::holdMarks(bool held)
{
    m_marksHeld = held;
    showMarks();
}

void ScheduleEdit::showMarks()
{
    if (m_marksHeld)
        return;
    markButton(Errors, hasErr);
    markButton(Warns, hasWarn);
}

bool ScheduleEdit::checkValues(int idx)
{
    const bool known = edgeKnown();
    const QString symbol = targetAtom().name;
    const LineChecks::Result result = LineChecks::check(
        {HolderNo->text(), SampleId->text(), symbol, known, DataFile->text(), MeasTimes->text()},
        checkedBlocks());
    QWidget *const checked[LineChecks::FieldCount]
        = {HolderNo, SampleId, TargetElm, TargetCore, DataFile, MeasTimes};
    for (int field = 0; field < LineChecks::FieldCount; field++)
        setLevel(checked[field], result.levels[field]);
    for (QWidget *field : std::initializer_list<QWidget *> {
             Comment, RefSample, MeasDark, Tuning, MonoCrystal, ScanType, MeasMode, BlockDefType,
             StdBlockType, BlockCount, BlockUnit})
        setLevel(field, LineChecks::Normal);
    if (BlockDefFileFrame.isBuilt())
        setLevel(BlockDefFile.get(), LineChecks::Normal);
    markBlocks(result);
    errs = result.errs;
    warns = result.warns;

    if (!known) {
        const QString guess = edgeName();
        if (idx >= 0)
            emit log(LineChecks::edgeGuessLine(idx, symbol, TargetCore->text(), guess), QColor());
        TargetCore->setText(guess);
    }
    hasErr = !errs.isEmpty();
    if (idx >= 0 && hasErr)
        emit log(LineChecks::errorsLine(idx, errs), QColor());
    hasWarn = !warns.isEmpty();
    if (idx >= 0 && hasWarn)
        emit log(LineChecks::warningsLine(idx, warns), QColor());
    m_errText = hasErr ? errs.join(QLatin1Char('\n')) : LineChecks::noErrors();
    m_warnText = hasWarn ? warns.join(QLatin1Char('\n')) : LineChecks::noWarnings();
    if (errBox.isBuilt())
        errBox->setText(m_errText);
    if (warnBox.isBuilt())
        warnBox->setText(m_warnText);
    showMarks();
    return !hasErr && !hasWarn;
}

// Only user-defined blocks are the operator's to mend: standard setups are
// the program's, and a block file is read again when its line runs.
QList<LineChecks::Block> ScheduleEdit::checkedBlocks() const
{
    const Blocks *set = setInUse();
    if (!set)
        return {}; // the boxes are filled, and checked, before the sets exist
    if (BlockDefType->currentIndex() != 2)
        return {};
    QList<LineChecks::Block> blocks;
    const int count = qMin(BlockCount->value(), set->maxBlocks);
    for (int i = 0; i < count; i++) {
        const OneBlock *node = set->nodes.at(i);
        blocks.append({node->points(), node->energy, set->nodes.at(i + 1)->energy});
    }
    return blocks;
}

// A block that does not end above its start marks its end node, one without
// points its own. Nodes not built yet are not marked and, beyond the blocks
// checked, need no mark.
void ScheduleEdit::markBlocks(const LineChecks::Result &result)
{
    const Blocks *set = setInUse();
    if (!set)
        return;
    const qsizetype count = result.noPoints.size();
    const qsizetype marked = qMax(set->nodes.built().size(), qMin(count + 1, set->nodes.size()));
    for (int i = 0; i < marked; i++) {
        set->nodes.at(i)->markFields(
            result.notUp.value(i - 1) ? levelSheet(LineChecks::Warning) : QString(),
            result.noPoints.value(i) ? levelSheet(LineChecks::Error) : QString());
    }
}

void ScheduleEdit::selectBlockDefFile()
{
    blockFileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    blockFileDialog->setFileMode(QFileDialog::ExistingFile);
    blockFileDialog->show();
    saveMode = false;
}

void ScheduleEdit::saveBlockDefFile()
{
    blockFileDialog->setAcceptMode(QFileDialog::AcceptSave);
    blockFileDialog->setFileMode(QFileDialog::AnyFile);
    blockFileDialog->show();
    saveMode = true;
}

void ScheduleEdit::blockFileSelected(const QString &fname)
{
    setBlockFileName(fname);
    if (saveMode)
        saveBlockFile(fname);
    else
        loadBlockFile(fname);
}

int ScheduleEdit::is9809File(const QString &fname)
{
    return BlockFile::is9809File(fname);
}

// A 9809 file is offered by the dialog but holds no blocks to take.
void ScheduleEdit::loadBlockFile(const QString &fname)
{
    QString why;
    const int kind = BlockFile::is9809File(fname, &why);
    if (kind == 0)
        readBlockFromNormal(fname);
    else if (kind == 2)
        emit log(tr("Can't read block file [%1]: %2").arg(fname, why), QColor(Qt::red));
}

bool ScheduleEdit::readBlockFile(const QString &fname, QString *why)
{
    switch (BlockFile::is9809File(fname, why)) {
    case 0:
        break;
    case 1:
        *why = tr("it is a measurement data file, not a block file");
        return false;
    default:
        return false;
    }
    QString refused;
    if (!takeBlocks(fname, &refused, why)) {
        if (!refused.isEmpty())
            *why = tr("record [%1] is out of range").arg(refused);
        return false;
    }
    return true;
}

// False when the file cannot be read (the reason in *why) or refuses a
// record (named in *refused; nothing is taken then).
bool ScheduleEdit::takeBlocks(const QString &fname, QString *refused, QString *why)
{
    BlockFile::Data read;
    if (!BlockFile::read(fname, {quickSet->edge, quickSet->d, BlockCount->maximum()}, &read, why))
        return false;
    *refused = read.refused;
    if (!refused->isEmpty())
        return false;
    applyBlockFile(read);
    return true;
}

void ScheduleEdit::saveBlockFile(const QString &fname)
{
    const QString path = withSuffix(fname, QStringLiteral("prm"), true, true);
    if (!BlockFile::write(path, blockFileContent()))
        emit log(tr("Can't write block file [%1]").arg(path), QColor(Qt::red));
}

void ScheduleEdit::readBlockFromNormal(const QString &fname)
{
    QString refused;
    QString why;
    if (takeBlocks(fname, &refused, &why))
        return;
    if (refused.isEmpty())
        emit log(tr("Can't read block file [%1]: %2").arg(fname, why), QColor(Qt::red));
    else
        emit log(tr("Block file [%1]: record [%2] is out of range; the blocks are kept.")
                     .arg(fname, refused),
                 QColor(Qt::red));
}

void ScheduleEdit::readBlockFrom9809(const QString &)
{
}

// quickBlocks/stepBlocks and quickTimes/stepTimes only keep the values of the
// scan type not selected; the selected one's are the BlockCount and MeasTimes
// fields.
BlockFile::Content ScheduleEdit::blockFileContent() const
{
    const ScheduleEdit *line = this;
    const bool step = line->ScanType->currentIndex() == 1;
    const int count = line->BlockCount->value();
    const QString times = line->MeasTimes->text();
    return ScheduleLine::fileContent(
        line->BlockUnit->currentIndex(), step,
        fileSetOf(line->quickSet, step ? line->quickBlocks : count,
                  step ? line->quickTimes : times),
        fileSetOf(line->stepSet, step ? count : line->stepBlocks, step ? times : line->stepTimes));
}

void ScheduleEdit::applyBlockFile(const BlockFile::Data &file)
{
    ScheduleEdit *line = this;
    // The set in use keeps its count and times in the widgets; they are
    // taken into the line's kept values first.
    const bool step = line->ScanType->currentIndex() == 1;
    (step ? line->stepBlocks : line->quickBlocks) = line->BlockCount->value();
    (step ? line->stepTimes : line->quickTimes) = line->MeasTimes->text();
    const ScheduleLine::SetCounts counts = ScheduleLine::afterFile(
        {line->quickBlocks, line->quickTimes, line->stepBlocks, line->stepTimes}, file);
    if (file.hasUnit) {
        line->quickSet->setUnit(file.unit);
        line->stepSet->setUnit(file.unit);
    }
    line->quickBlocks = counts.quickCount;
    line->stepBlocks = counts.stepCount;
    line->quickSet->applySetup(line->quickBlocks, file.quick.starts, file.quick.points, {});
    line->quickTimes = counts.quickTimes;
    line->stepSet->applySetup(line->stepBlocks, file.step.starts, file.step.points, {});
    line->stepTimes = counts.stepTimes;

    // The execution engine takes count, unit and times from the widgets.
    if (file.hasUnit)
        line->BlockUnit->setCurrentIndex(file.unit);
    line->newRequestedBlocks(step ? line->stepBlocks : line->quickBlocks);
    line->MeasTimes->setText(step ? line->stepTimes : line->quickTimes);
}
