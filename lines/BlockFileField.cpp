/*
 * Builds the frame in which a line names its block-definition file. The frame is a child of parent
 * and the other widgets are children of the frame, so Qt deletes them together and the pointers in
 * Parts must not outlive it. No signal is connected here: what the buttons do is left to the
 * caller.
 */
#include "lines/BlockFileField.h"

#include "widgets/FieldFrame.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton *smallButton(const char *objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMaximumSize(40, 22);
    return button;
}

} // namespace

QString BlockFileField::defaultName()
{
    // The context is named as "ScheduleEdit" here and in build(), so translations of these texts
    // are looked up under that name and not under this class's.
    return QCoreApplication::translate("ScheduleEdit", "MyBlock.prm");
}

BlockFileField::Parts BlockFileField::build(QWidget *parent, QGridLayout *grid, QWidget *previous,
                                            const QString &name)
{
    Parts parts;
    auto *frame = new FieldFrame(parent);
    parts.frame = frame;
    // A widget hidden explicitly stays hidden when its parent is shown, so the field appears only
    // once it is shown itself.
    frame->hide();
    frame->setObjectName(QStringLiteral("BlockDefFileFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *cells = new QGridLayout(frame);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(3);
    cells->setVerticalSpacing(3);

    const QString title = QCoreApplication::translate("ScheduleEdit", "Def. File");
    frame->addText(title, 0, 0);
    parts.name = new QLineEdit(name, frame);
    parts.name->setObjectName(QStringLiteral("BlockDefFile"));
    parts.name->setMinimumSize(100, 0);
    // The title is a separate text beside the edit, so a screen reader gets the field's name from
    // here.
    parts.name->setAccessibleName(title);
    cells->addWidget(parts.name, 1, 0);
    parts.select = smallButton("BlockDefFileSelect",
                               QCoreApplication::translate("ScheduleEdit", "Sel."), frame);
    cells->addWidget(parts.select, 1, 1);
    frame->addText(QCoreApplication::translate("ScheduleEdit", "Opt./Req."), 2, 0, 1, 1,
                   FieldFrame::remarkAlignment);
    parts.save = smallButton("BlockDefFileSave",
                             QCoreApplication::translate("ScheduleEdit", "Save"), frame);
    const QString saves = QCoreApplication::translate(
        "ScheduleEdit",
        "Writes the block parameters set up here (Def. User) to a block-definition file.");
    parts.save->setToolTip(saves);
    parts.save->setWhatsThis(saves);
    cells->addWidget(parts.save, 2, 1);

    grid->addWidget(frame, 0, 2);
    // Where the form had the field in the tab order, not after the window's
    // last widget.
    QWidget::setTabOrder(previous, parts.name);
    // Each call puts its second widget right after its first, so the chain is made from front to
    // back: previous, name, Sel., Save.
    QWidget::setTabOrder(parts.name, parts.select);
    QWidget::setTabOrder(parts.select, parts.save);
    return parts;
}
