#pragma once

#include "ui_ScheduleEdit.h"

#include "aAtom.h"

#include <QColor>
#include <QFrame>
#include <QStringList>

class Blocks;
class FileSelectDialog;
class QMessageBox;
class QTextStream;

// One schedule line: the form's widgets are the line's data. Resolves target
// element and edge, chooses the crystal, keeps the quick and step block sets,
// gives and restores the line's text form, checks its own fields and reads
// and writes block-definition files.
class ScheduleEdit : public QFrame, public Ui::ScheduleEdit
{
    Q_OBJECT

public:
    explicit ScheduleEdit(QWidget *parent = nullptr);

    QStringList values() const;
    bool setValues(const QStringList &list);
    bool checkValues(int idx);

    aAtom targetAtom() const;
    int targetZ() const;
    int edgeNo() const;
    void selectProperCrystal();
    double measTime(int i) const;
    void setNo(int n);
    // The set the scan type uses: stepSet for step scans, else quickSet.
    ::Blocks *setInUse() const;

    // 1 for a 9809 measurement data file, 2 when it cannot be opened, else 0.
    static int is9809File(const QString &fname);

    ::Blocks *quickSet = nullptr;
    ::Blocks *stepSet = nullptr;
    int stepBlocks = 4;
    int quickBlocks = 1;
    QString stepTimes = QStringLiteral("1,1,1,1");
    QString quickTimes = QStringLiteral("300");
    QStringList errs;
    QStringList warns;
    bool hasErr = false;
    bool hasWarn = false;
    QMessageBox *errBox = nullptr;
    QMessageBox *warnBox = nullptr;
    FileSelectDialog *blockFileDialog = nullptr;
    bool saveMode = false;

signals:
    void insertUp();
    void insertDown();
    void copy();
    void cut();
    void log(const QString &msg, const QColor &c);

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

private slots:
    void silentCheck();

private:
    void connectChecks();
    void fillBoxes();
    void setupBlockSets();
    void setupBlockFileDialog();
    void runInitialReactions();
    void useCrystal(int i);
    void checkBlocks();
    QString edgeName() const;
    bool edgeKnown() const;
    void writeBlockRecords(QTextStream &out) const;
};
