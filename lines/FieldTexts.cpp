/*
 * Puts the fixed texts of a schedule line's form into its frames, driven by one table. An entry
 * says which frame gets which text, in which cell and with which alignment, and names the editor a
 * title belongs to. The loop translates each text, hands it to its frame and gives the same words
 * to the editor as its accessible name. The form's widgets must exist before place is called,
 * since the table copies their pointers.
 */
#include "lines/FieldTexts.h"

#include "ui_ScheduleEdit.h"

#include <QCoreApplication>

void FieldTexts::place(Ui::ScheduleEdit *form)
{
    constexpr Qt::Alignment remark = FieldFrame::remarkAlignment;
    constexpr Qt::Alignment title = Qt::AlignLeft | Qt::AlignVCenter;
    Ui::ScheduleEdit &f = *form;
    // The cells the form's labels had; a title's editor is the one below it.
    const struct
    {
        FieldFrame *frame;
        // Titles stand in row 0 and remarks in row 2, which leaves row 1 between them for the
        // editors.
        int row;
        int column;
        // Number of columns taken, counted from column. In f.frame, "Holder No." takes columns 0
        // and 1, "Sample ID" takes column 2, and "Req. (Eiter)" with a span of 3 runs under both.
        int columnSpan;
        // The untranslated source text. QT_TRANSLATE_NOOP only marks it for the translation tools,
        // so a text added here without the macro would not be picked up by them.
        const char *text;
        Qt::Alignment alignment;
        // Null for a remark, which then names no editor.
        QWidget *editor;
    } texts[] = {
        {f.frame, 0, 0, 2, QT_TRANSLATE_NOOP("ScheduleEdit", "Holder No."), title, f.HolderNo},
        {f.frame, 0, 2, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Sample ID"), title, f.SampleId},
        {f.frame, 2, 0, 3, QT_TRANSLATE_NOOP("ScheduleEdit", "Req. (Eiter)"), remark, nullptr},
        {f.frame_4, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Target Elm."), title, f.TargetElm},
        {f.frame_4, 0, 1, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Target Edge"), title, f.TargetCore},
        {f.frame_4, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Req."), remark, nullptr},
        {f.frame_4, 2, 1, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
        {f.frame_3, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "File Name"), title, f.DataFile},
        {f.frame_3, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt. (Gen. Auto)"), remark,
         nullptr},
        {f.frame_2, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Sample Description/Comment"), title,
         f.Comment},
        {f.frame_2, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
        {f.frame_11, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Ref. Sample"), title, f.RefSample},
        {f.frame_11, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt. (Foil)"), remark, nullptr},
        {f.frame_13, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "M. Dark"), title, f.MeasDark},
        {f.frame_13, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
        {f.frame_14, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Tuning"), title, f.Tuning},
        {f.frame_14, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
        {f.frame_7, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Mono. Cryst."), title,
         f.MonoCrystal},
        {f.frame_7, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
        {f.frame_5, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Scan Type"), title, f.ScanType},
        {f.frame_5, 0, 1, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Meas. Mode"), title, f.MeasMode},
        {f.frame_5, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt. (Q.)"), remark, nullptr},
        {f.frame_5, 2, 1, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt. (T.)"), remark, nullptr},
        {f.frame_9, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Block Def. Type"), title,
         f.BlockDefType},
        {f.frame_9, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt. (S.)"), remark, nullptr},
        {f.BlockDefStdFrame, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Std. Type"), title,
         f.StdBlockType},
        {f.BlockDefStdFrame, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt.(XAFS)"), remark,
         nullptr},
        {f.frame_10, 0, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Meas. Time(s)"), title,
         f.MeasTimes},
        {f.frame_10, 2, 0, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt. (1/300)"), remark, nullptr},
        {f.BlockDefUserFrame, 0, 1, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Blocks"), title,
         f.BlockCount},
        {f.BlockDefUserFrame, 2, 0, 2, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
        {f.BlockDefUserFrame, 0, 3, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Unit"), title,
         f.BlockUnit},
        {f.BlockDefUserFrame, 2, 3, 1, QT_TRANSLATE_NOOP("ScheduleEdit", "Opt."), remark, nullptr},
    };
    for (const auto &text : texts) {
        // The context must be the one given to QT_TRANSLATE_NOOP, or the lookup finds nothing and
        // returns the source text. It happens during this call, so a translator has to be
        // installed before place runs.
        const QString shown = QCoreApplication::translate("ScheduleEdit", text.text);
        text.frame->addText(shown, text.row, text.column, 1, text.columnSpan, text.alignment);
        if (text.editor)
            text.editor->setAccessibleName(shown);
    }
    // Cells the form kept empty: an empty label under the line's number, an
    // empty frame beside the block nodes.
    f.frame_12->addText(QString(), 2, 0);
    // Column 5 lies beyond the texts of this frame, which end in column 3.
    f.BlockDefUserFrame->addBlank(0, 5, 3, 1);
}
