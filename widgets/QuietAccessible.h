#pragma once

class QWidget;

// Qt asks every widget for its accessible interface whenever it is shown or
// a label's text changes, whether or not an assistive tool listens, and
// keeps what it built until the widget goes: thousands of schedule lines
// would each build and hold a full interface for every one of their fields.
// Until a tool is active, the widgets of the trees covered here get a
// placeholder instead; once one is, the placeholders go, and the tool is
// given the widgets' own interfaces from then on.
class QuietAccessible
{
public:
    // w and the widgets it holds, now and later, while w exists.
    static void cover(QWidget *w);
};
