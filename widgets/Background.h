#pragma once

#include <QColor>

class QWidget;

// A widget's background colour through its palette, in the role its style
// fills it with: the field of a line edit or spin box, the face and list
// of a combo box, the face of a push button and the line around it, the area
// of any other widget (filled by the widget itself).
// A palette only repaints the widget; a style sheet would give it a style
// object of its own and polish it and its children again.
class Background
{
public:
    // An invalid colour gives the widget back the colours around it.
    static void set(QWidget *w, const QColor &colour);
    // The colour set, or an invalid one where the widget's palette is not
    // its own.
    static QColor of(const QWidget *w);
};
