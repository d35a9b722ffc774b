/*
 * Runs one node with its start position, points and delta fields. The position is kept as energy
 * in eV, with isRel telling how it is shown; showNode turns it into text in the node's unit, and
 * startPosEdited turns typed text back. Points and delta have no store besides their fields.
 * Setters that change points, delta or the start text emit the same signal as typing does, while
 * setStartPos and setPosition emit none.
 */
#include "lines/OneBlock.h"

#include "app/TextUtils.h"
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
{
    setupUi(this);
    // editingFinished comes from the user's input and not from setText, which is why setters below
    // emit the node's signals themselves.
    connect(StartPos, &QLineEdit::editingFinished, this, &OneBlock::startPosEdited);
    connect(Points, &QLineEdit::editingFinished, this, &OneBlock::pointsEdited);
    connect(Delta, &QLineEdit::editingFinished, this, &OneBlock::deltaEdited);
}

void OneBlock::setRole(Role r)
{
    // Both states are set for each role, so a node can change its role later: a last node that
    // becomes an inner one gets its fields enabled again.
    const bool labels = r == FirstNode;
    Rem01->setVisible(labels);
    Rem02->setVisible(labels);
    Rem03->setVisible(labels);
    // The end of the last block carries no block of its own.
    const bool block = r != LastNode;
    Points->setEnabled(block);
    Delta->setEnabled(block);
}

void OneBlock::showNode()
{
    const QString number = numberText(shownValue());
    showText(StartPos, isRel ? QLatin1Char('R') + number : number);
}

double OneBlock::shownValue() const
{
    return isRel ? units.relativeFromEV(unit, energy, edge, d) : position();
}

void OneBlock::startPosEdited()
{
    const QString text = StartPos->text();
    isRel = Units::isRelative(text);
    // toKeV gives keV, hence the factor: 7.112 becomes 7112 eV. Text that is no number counts as
    // 0.
    energy = isRel ? units.relativeToEV(unit, text.mid(1).toDouble(), edge, d)
                   : units.toKeV(unit, text.toDouble(), d) * 1000;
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

// Takes eV whatever unit the node shows, unlike setStartPosText, which reads the text in the
// node's unit.
void OneBlock::setStartPos(const QString &text)
{
    isRel = Units::isRelative(text);
    energy = isRel ? units.relativeToEV(UnitEV, text.mid(1).toDouble(), edge, d) : text.toDouble();
    showNode();
}

void OneBlock::setPoints(int n)
{
    const QString text = QString::number(n);
    // Ends the exchange when a receiver of newPoints sets the same number again.
    if (text == Points->text())
        return;
    Points->setText(text);
    emit newPoints();
}

void OneBlock::setDelta(double x)
{
    const QString text = numberText(x);
    // Compared as text, so a change too small for numberText to show emits nothing.
    if (text == Delta->text())
        return;
    Delta->setText(text);
    emit newDelta();
}

int OneBlock::points() const
{
    // An empty field, or one holding no integer, gives 0.
    return Points->text().toInt();
}

double OneBlock::delta() const
{
    return Delta->text().toDouble();
}

void OneBlock::setStartPosText(const QString &t)
{
    if (t == StartPos->text())
        return;
    StartPos->setText(t);
    startPosEdited();
}

void OneBlock::setPointsText(const QString &t)
{
    if (t == Points->text())
        return;
    Points->setText(t);
    emit newPoints();
}

void OneBlock::setDeltaText(const QString &t)
{
    if (t == Delta->text())
        return;
    Delta->setText(t);
    emit newDelta();
}

QString OneBlock::startPosText() const
{
    return StartPos->text();
}

QString OneBlock::pointsText() const
{
    return Points->text();
}

QString OneBlock::deltaText() const
{
    return Delta->text();
}

double OneBlock::position() const
{
    return units.fromEV(unit, energy, d);
}

// x is an absolute position in the node's unit; isRel is kept, so a relative node goes on showing
// a relative value.
void OneBlock::setPosition(double x)
{
    energy = units.toKeV(unit, x, d) * 1000;
    showNode();
}

void OneBlock::markFields(const QString &startSheet, const QString &pointsSheet)
{
    // Setting a style sheet makes Qt style the widget anew, so an unchanged one is skipped.
    if (StartPos->styleSheet() != startSheet)
        StartPos->setStyleSheet(startSheet);
    if (Points->styleSheet() != pointsSheet)
        Points->setStyleSheet(pointsSheet);
}

void OneBlock::followInTabOrder(const OneBlock *before)
{
    // Each call puts its second widget after its first, so the chain has to be linked in this
    // order.
    QWidget::setTabOrder(before->Delta, StartPos);
    QWidget::setTabOrder(StartPos, Points);
    QWidget::setTabOrder(Points, Delta);
}
