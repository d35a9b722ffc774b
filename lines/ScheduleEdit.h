#pragma once

#include "ui_ScheduleEdit.h"

#include "lines/LazyWidget.h"
#include "schedule/BlockFile.h"
#include "schedule/LineChecks.h"
#include "schedule/LineSource.h"
#include "schedule/ScheduleLine.h"
#include "widgets/FieldFrame.h"
#include "widgets/FileSelectDialog.h"
#include "xray/aAtom.h"

#include <QColor>
#include <QFrame>
#include <QMessageBox>
#include <QStringList>

#include <functional>

class Blocks;
class QLabel;

// One schedule line: the form's widgets are the line's data. It keeps the
// quick and step block sets, reacts to the operator's choices and shows its
// checks; the rules are its helpers': TargetRules resolves element, edge and
// crystal, ScheduleLine is the line as a value and its text form, LineChecks checks
// the fields, BlockFile writes and reads block-definition
// files. Its message boxes and its file dialog are built when first used.
class ScheduleEdit : public QFrame, public Ui::ScheduleEdit, public LineSource
{
    Q_OBJECT
    Q_INTERFACES(LineSource)

public:
    explicit ScheduleEdit(QWidget *parent = nullptr);
    // A line that shows the value from the start: built and checked once.
    // items: how many items of the text form the value was read from; the
    // fields beyond them are left as the line's reactions make them.
    explicit ScheduleEdit(const ScheduleLine &line, int items = ScheduleLine::fieldItems,
                          QWidget *parent = nullptr);

    // The line's text form, as ScheduleLine gives it.
    QStringList values() const;
    // Takes the items as far as they go, the rest as it is, and checks the
    // line: true when it is clean.
    bool setValues(const QStringList &list);
    // The line as a value: the fields and the blocks of the set in use.
    ScheduleLine line() const override;
    // Single fields, where the whole value would cost more than it tells.
    QString holder() const { return HolderNo->text(); }
    QString sampleId() const { return SampleId->text(); }
    QString dataFile() const { return DataFile->text(); }
    void setDataFile(const QString &name) { DataFile->setText(name); }
    QString elementText() const { return TargetElm->text(); }
    QString edgeText() const { return TargetCore->text(); }
    QString scanTypeText() const { return ScanType->currentText(); }
    // The block setup as the line shows it: its kind, and the standard type,
    // the file or the number of the line's own blocks.
    QString blockSetupText() const
    {
        const QString kind = BlockDefType->currentText();
        switch (BlockDefType->currentIndex()) {
        case 0:
            return kind + QLatin1Char(' ') + StdBlockType->currentText();
        case 1:
            return kind + QLatin1Char(' ') + blockFileName();
        default:
            return kind + QLatin1Char(' ') + QString::number(BlockCount->value());
        }
    }
    bool isChecked() const override;
    // Goes up whenever what line() and values() give may have changed; no
    // two lines, nor a line and one deleted before it, share a revision.
    quint64 revision() const { return m_revision; }
    // Shows the line (its blocks through their text form) and checks it.
    void setLine(const ScheduleLine &line);
    // The lines as values, a line no longer there as an unchecked one.
    static QList<ScheduleLine> linesOf(const QList<ScheduleEdit *> &lines);
    bool checkValues(int idx);
    // Warnings found across the schedule, shown and logged as the line's own
    // (after checkValues, which starts the list afresh).
    void addWarnings(const QStringList &more, int idx);
    // While held, the errors and warnings buttons keep their marks; released,
    // they show what the checks found meanwhile. A round of checks that takes
    // a mark off and puts it back (a line's own checks, then those against
    // the other lines) would give the button a new palette each time.
    void holdMarks(bool held);

    aAtom targetAtom() const;
    int targetZ() const;
    int edgeNo() const;
    void selectProperCrystal() override;
    double measTime(int i) const;
    void setNo(int n);
    // The line waits in the cut buffer, or is back in the schedule.
    void setInCutBuffer(bool cut);
    // The expected duration of the line, shown under its number; the label
    // is made when first given a text.
    void setExpectedText(const QString &text);
    QString expectedText() const;
    // The line's colour in a run, none (invalid) outside of it.
    void setLineColour(const QColor &colour);
    QColor lineColour() const;
    // The colour of a field at a level of the checks.
    static QColor levelColour(LineChecks::Level level);
    // The set the scan type uses: stepSet for step scans, else quickSet.
    Blocks *setInUse() const;

    // Takes the blocks of a block-definition file, as loadBlockFile does;
    // false, with the reason in *why, when the file gives the line none.
    bool readBlockFile(const QString &fname, QString *why) override;
    // What the line puts into a block-definition file: both block sets with
    // their counts and times, and the unit; and what it takes from one, where
    // the file gives it (what it does not give stays as the line holds it).
    BlockFile::Content blockFileContent() const;
    void applyBlockFile(const BlockFile::Data &file);
    // Says msg in the log without a colour of its own.
    void logLine(const QString &msg) override;

    // Who shows a line's points when its number is clicked: one viewer for
    // the program, so that a line carries nothing for it.
    static void setPointsViewer(const std::function<void(ScheduleEdit *)> &show);

    // 1 for a 9809 measurement data file, 2 when it cannot be opened, else 0.
    static int is9809File(const QString &fname);

    Blocks *quickSet = nullptr;
    Blocks *stepSet = nullptr;
    int stepBlocks = 4;
    int quickBlocks = 1;
    QString stepTimes = QStringLiteral("1,1,1,1");
    QString quickTimes = QStringLiteral("300");
    QStringList errs;
    QStringList warns;
    bool hasErr = false;
    bool hasWarn = false;
    LazyWidget<QMessageBox> errBox {[this] { return newListBox(m_errText); }};
    LazyWidget<QMessageBox> warnBox {[this] { return newListBox(m_warnText); }};
    LazyWidget<FileSelectDialog> blockFileDialog {[this] { return newBlockFileDialog(); }};
    // The block-file field, shown only for blocks from a file: built when
    // first shown or used.
    LazyWidget<FieldFrame> BlockDefFileFrame {[this] { return newBlockFileField(); }};
    LazyWidget<QLineEdit> BlockDefFile {[this] {
        return BlockDefFileFrame->findChild<QLineEdit *>(QStringLiteral("BlockDefFile"));
    }};
    bool saveMode = false;

signals:
    void insertUp();
    void insertDown();
    void copy();
    void cut();
    void log(const QString &msg, const QColor &c);
    // A field of the line changed: typed, chosen or set.
    void edited();

public slots:
    void newTargetSelected();
    void newMonoCrystalSelected(int idx);
    void newScanTypeSelected(int idx);
    void newMeasModeSelected(int idx);
    void newRequestedBlocks(int val);
    void newBlockDefTypeSelected(int idx);
    void newStdBlockTypeSelected(int idx);
    void newBlockUnitSelected(int idx);
    void toRel();
    void toAbs();

    void selectBlockDefFile();
    void saveBlockDefFile();
    void blockFileSelected(const QString &fname);
    void saveBlockFile(const QString &fname);
    void loadBlockFile(const QString &fname);
    void readBlockFromNormal(const QString &fname);
    void readBlockFrom9809(const QString &fname);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void silentCheck();
    void noteEdited();

private:
    void build(const ScheduleLine *line, int items);
    void fitFileField(QLineEdit *field);
    void showMarks();
    ScheduleLine fields() const;
    bool takeLine(const ScheduleLine &line, int items);
    void showLine(const ScheduleLine &line, int items);
    void fillBoxes();
    void connectChecks();
    void setupBlockSets();
    // The set of the scan type shown, the other hidden.
    void showSetInUse();
    void setupBlockFileDialog();
    QMessageBox *newListBox(const QString &text);
    FileSelectDialog *newBlockFileDialog();
    FieldFrame *newBlockFileField();
    QString blockFileName() const;
    void setBlockFileName(const QString &name);
    void runInitialReactions();
    void settlePostedEvents();
    // Checks asked for while held are made once when released.
    void holdChecks();
    bool releaseChecks();
    bool takeBlocks(const QString &fname, QString *refused, QString *why);
    void useCrystal(int i);
    QList<LineChecks::Block> checkedBlocks() const;
    void markBlocks(const LineChecks::Result &result);
    QString edgeName() const;
    bool edgeKnown() const;

    QString m_errText;
    QLabel *m_expected = nullptr;
    QString m_warnText;
    QString m_blockFileDir; // where the dialog starts
    QString m_blockFileName; // what it preselects
    QString m_blockFile; // the field's name while the field is not built
    bool m_checksHeld = false;
    bool m_checkAsked = false;
    bool m_inCutBuffer = false;
    bool m_marksHeld = false;
    bool m_building = false;
    QColor m_lineColour; // painted, not a palette: see setLineColour()
    quint64 m_revision = 0;
};
