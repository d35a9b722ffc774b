#pragma once

class QLayout;
class QWidget;

// Holds a layout while many of its widgets are placed, shown or resized:
// each of them would otherwise lay out all the others again, so that n
// changes would cost n times the whole layout. It lays out once when the
// hold ends, or when its widget is next shown.
class LayoutHold
{
public:
    explicit LayoutHold(QLayout *layout);
    // The layout of the widget that holds w, if any.
    static QLayout *around(const QWidget *w);
    ~LayoutHold();

    LayoutHold(const LayoutHold &) = delete;
    LayoutHold &operator=(const LayoutHold &) = delete;

private:
    QLayout *m_layout = nullptr;
    bool m_wasEnabled = false;
};
