#pragma once

namespace Ui {
class ScheduleEdit;
}

// The fixed titles and remarks of a line's fields ("Holder No." above its
// editor, "Req. (Eiter)" below it): the fields' frames paint them where the
// form's labels stood, in the form's own translations, and each title names
// its editor for assistive tools, the one description the editor has. The
// form's empty cells keep their room the same way.
class FieldTexts
{
public:
    static void place(Ui::ScheduleEdit *form);
};
