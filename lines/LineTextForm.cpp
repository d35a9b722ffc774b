/*
 * Converts a schedule line's widgets to a flat list of texts and back. An item is known by its
 * position alone, so values and restore must go through the fields in the same order: 18 fixed
 * items, then three for each block, which puts block i at index 18 + 3 * i. restore also depends
 * on its own order, as the scan type, count and unit have to stand before the blocks are filled.
 */
#include "lines/LineTextForm.h"

#include "app/MeasDefs.h"
#include "lines/Blocks.h"
#include "lines/OneBlock.h"
#include "lines/ScheduleEdit.h"
#include "schedule/TargetRules.h"

QStringList LineTextForm::values(const ScheduleEdit *line)
{
    QStringList list = {line->HolderNo->text(),
                        line->SampleId->text(),
                        line->Comment->text(),
                        line->RefSample->text(),
                        line->DataFile->text(),
                        line->targetAtom().name,
                        TargetRules::edgeName(line->edgeNo()),
                        line->MeasDark->currentText(),
                        line->Tuning->currentText(),
                        line->MonoCrystal->currentText(),
                        line->ScanType->currentText(),
                        line->MeasMode->currentText(),
                        line->BlockDefType->currentText(),
                        line->StdBlockType->currentText(),
                        line->BlockDefFile->text(),
                        line->MeasTimes->text(),
                        QString::number(line->BlockCount->value()),
                        line->BlockUnit->currentText()};
    const Blocks *set = line->setInUse();
    // The count comes from the widget, like the count item above, so the triples match that item
    // even where the set itself uses fewer blocks.
    for (int i = 0; i < line->BlockCount->value(); i++) {
        const OneBlock *node = set->nodes.at(i);
        list << node->startPosText() << node->pointsText() << node->deltaText();
    }
    return list;
}

void LineTextForm::restore(ScheduleEdit *line, const QStringList &items)
{
    // Index of the next item. It is checked with has() before each read, so a short list ends the
    // filling early without reading past its end.
    int k = 0;
    const auto has = [&] { return k < items.size(); };
    for (QLineEdit *edit :
         {line->HolderNo, line->SampleId, line->Comment, line->RefSample, line->DataFile}) {
        if (has())
            edit->setText(items.at(k++));
    }
    if (has())
        line->TargetElm->setText(TargetRules::elementOf(items.at(k++)).name);
    if (has())
        line->TargetCore->setText(items.at(k++));
    // setText does not emit editingFinished, so the line is told of the new target here, once both
    // element and edge are in place.
    line->newTargetSelected();
    const struct
    {
        QComboBox *box;
        const DefList *defs;
    } choices[] = {{line->MeasDark, &darkDefs},
                   {line->Tuning, &tuneDefs},
                   {nullptr, nullptr}, // the crystal, by its aliases
                   {line->ScanType, &scanTypeDefs},
                   {line->MeasMode, &measModeDefs},
                   {line->BlockDefType, &blkSetupDefs},
                   {line->StdBlockType, &stdTypeDefs}};
    for (const auto &choice : choices) {
        if (!has())
            break;
        const QString &text = items.at(k++);
        if (choice.box)
            choice.box->setCurrentIndex(choice.defs->indexOf(text));
        else
            line->MonoCrystal->setCurrentIndex(crystalIndexOf(text) + 1);
    }
    if (has())
        line->BlockDefFile->setText(items.at(k++));
    if (has())
        line->MeasTimes->setText(items.at(k++));
    if (has())
        line->newRequestedBlocks(items.at(k++).toInt(nullptr, 10));
    if (has()) {
        // findText gives -1 for an unknown unit; the unit then stays as it is, since index -1
        // would clear the selection.
        const int unit = line->BlockUnit->findText(items.at(k++));
        if (unit >= 0)
            line->BlockUnit->setCurrentIndex(unit);
    }
    // Asked for only now, because the scan type restored above decides which set is in use.
    Blocks *set = line->setInUse();
    if (line->BlockDefType->currentIndex() == 0) {
        // The setup gives the blocks again; blocks of the count that it leaves
        // unused keep what the text form holds for them. Items beyond the
        // count (a file pads its lines) belong to no block.
        line->newStdBlockTypeSelected(line->StdBlockType->currentIndex());
        // With a count of 5 and a setup that uses 3 blocks, up to 15 items are passed and the
        // nodes from node 3 on are filled.
        set->keepTexts(set->blockCount, items.mid(k, 3 * line->BlockCount->value()));
    } else {
        set->restoreTexts(items.mid(k));
    }
}
