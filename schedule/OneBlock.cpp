/*
 * Holds one node of the block chain: a start position, a number of points and a delta, each in a
 * line edit. The position is kept in energy as an absolute value in eV, and showNode() builds its
 * text from energy, unit, edge, d and isRel. Text that begins with R is an offset from the edge.
 * Operator edits and the setters for points, delta and field texts send signals, while
 * setStartPos() and setPosition() change the node silently.
 */
#include "app/TextUtils.h"
#include "schedule/OneBlock.h"
#include "ui_OneBlock.h"

#include "schedule/BlockRules.h"
#include "xray/Units.h"

namespace {

// Setting a line edit's text puts the cursor at the end and drops the
// selection, the undo history and the modified flag; a field that shows the
// text already and holds none of these is left as it is.
void showText(QLineEdit *edit, const QString &text)
{
    const bool same = edit->text() == text && edit->cursorPosition() == text.size()
        && !edit->hasSelectedText() && !edit->isModified() && !edit->isUndoAvailable()
        && !edit->isRedoAvailable();
    if (!same)
        edit->setText(text);
}

} // namespace

OneBlock::OneBlock(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::OneBlock)
{
    ui->setupUi(this);
    // editingFinished comes from the operator's input and not from setText(), so the setters below
    // that must be noticed emit their signals themselves.
    connect(ui->StartPos, &QLineEdit::editingFinished, this, &OneBlock::startPosEdited);
    connect(ui->Points, &QLineEdit::editingFinished, this, &OneBlock::pointsEdited);
    connect(ui->Delta, &QLineEdit::editingFinished, this, &OneBlock::deltaEdited);
}

OneBlock::~OneBlock()
{
    delete ui;
}

// Only the first node shows the labels. The last node keeps its position field, as that is where
// the final block ends, but its points and delta are disabled.
void OneBlock::setRole(Role r)
{
    const bool labels = r == FirstNode;
    ui->Rem01->setVisible(labels);
    ui->Rem02->setVisible(labels);
    ui->Rem03->setVisible(labels);
    // The end of the last block carries no block of its own.
    const bool block = r != LastNode;
    ui->Points->setEnabled(block);
    ui->Delta->setEnabled(block);
}

void OneBlock::showNode()
{
    const QString number = numberText(shownValue());
    showText(ui->StartPos, isRel ? QLatin1Char('R') + number : number);
}

// The offset is the difference of two converted values, not a converted difference, because
// wavelength and angle are not linear in energy. In eV, energy 7162 with edge 7112 gives 50, shown
// as R50.
double OneBlock::shownValue() const
{
    return position() - (isRel ? units.fromEV(unit, edge, d) : 0);
}

// Reads the field in the current unit and stores the result in eV. A leading R, in either case,
// makes the position relative until the next text is read.
void OneBlock::startPosEdited()
{
    const QString text = ui->StartPos->text();
    isRel = text.startsWith(QLatin1Char('R'), Qt::CaseInsensitive);
    if (isRel) {
        const double v = text.mid(1).toDouble();
        if (unit == UnitEV) {
            energy = edge + v;
        } else if (unit == UnitKeV) {
            // Offsets in keV are scaled to eV: R0.05 with edge 7112 gives 7162.
            energy = edge + v * 1000;
        } else {
            // Offsets in wavelength or angle are taken in that unit, as shown.
            energy = units.toKeV(unit, units.fromEV(unit, edge, d) + v, d) * 1000;
        }
    } else {
        // toKeV() gives keV, hence the factor of 1000 to reach the eV that energy holds.
        energy = units.toKeV(unit, text.toDouble(), d) * 1000;
    }
    emit newStartPos();
}

void OneBlock::pointsEdited()
{
    emit newPoints();
}

void OneBlock::deltaEdited()
{
    emit newDelta();
}

// Takes the text in eV whatever unit is shown, unlike setStartPosText(), and emits nothing. For
// relative text, edge must be set beforehand, since energy is worked out from it here.
void OneBlock::setStartPos(const QString &text)
{
    isRel = text.startsWith(QLatin1Char('R'), Qt::CaseInsensitive);
    energy = isRel ? edge + text.mid(1).toDouble() : text.toDouble();
    showNode();
}

// An unchanged count returns before the signal, so a listener that sets the same value again
// starts no further round.
void OneBlock::setPoints(int n)
{
    const QString text = QString::number(n);
    if (text == ui->Points->text())
        return;
    ui->Points->setText(text);
    emit newPoints();
}

void OneBlock::setDelta(double x)
{
    // Values are compared as formatted text, so a change too small to show in the field is neither
    // stored nor signalled.
    const QString text = numberText(x);
    if (text == ui->Delta->text())
        return;
    ui->Delta->setText(text);
    emit newDelta();
}

// Empty or non-numeric text reads as 0.
int OneBlock::points() const
{
    return ui->Points->text().toInt();
}

double OneBlock::delta() const
{
    return ui->Delta->text().toDouble();
}

// Handled as if the operator had typed it: the text is read in the current unit and newStartPos()
// is emitted.
void OneBlock::setStartPosText(const QString &t)
{
    if (t == ui->StartPos->text())
        return;
    ui->StartPos->setText(t);
    startPosEdited();
}

void OneBlock::setPointsText(const QString &t)
{
    if (t == ui->Points->text())
        return;
    ui->Points->setText(t);
    emit newPoints();
}

void OneBlock::setDeltaText(const QString &t)
{
    if (t == ui->Delta->text())
        return;
    ui->Delta->setText(t);
    emit newDelta();
}

QString OneBlock::startPosText() const
{
    return ui->StartPos->text();
}

QString OneBlock::pointsText() const
{
    return ui->Points->text();
}

QString OneBlock::deltaText() const
{
    return ui->Delta->text();
}

// Absolute position in the current unit, also for a relative node; shownValue() gives the offset.
double OneBlock::position() const
{
    return units.fromEV(unit, energy, d);
}

// isRel is left alone, so a relative node stays relative and shows its new offset from the edge.
// No signal is sent.
void OneBlock::setPosition(double x)
{
    energy = units.toKeV(unit, x, d) * 1000;
    showNode();
}

// Setting a style sheet makes Qt restyle the widget even when the text is the same, so unchanged
// sheets are skipped.
void OneBlock::markFields(const QString &startSheet, const QString &pointsSheet)
{
    if (ui->StartPos->styleSheet() != startSheet)
        ui->StartPos->setStyleSheet(startSheet);
    if (ui->Points->styleSheet() != pointsSheet)
        ui->Points->setStyleSheet(pointsSheet);
}

// Continues the tab chain from the delta of the node before. Calling it for the nodes from left to
// right gives one path through the whole row.
void OneBlock::followInTabOrder(const OneBlock *before)
{
    QWidget::setTabOrder(before->ui->Delta, ui->StartPos);
    QWidget::setTabOrder(ui->StartPos, ui->Points);
    QWidget::setTabOrder(ui->Points, ui->Delta);
}
