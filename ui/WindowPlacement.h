#pragma once

#include <QObject>

class Body;
class QWidget;

// Where the main window's own windows open: the History and the cut buffer
// beside the run controls, never over them, at a size that shows one whole
// line; shown, each comes to the front, and Escape closes it. The prompts
// open at the right, below the run controls.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    explicit WindowPlacement(Body *body);

    // The place and size of window the first time it opens: below the rows
    // of the run controls, as wide as a whole line (within the screen) and
    // as high as lineHeight and the window's own rows need.
    QRect besideRunControls(const QWidget *window, int lineWidth, int lineHeight) const;

private:
    void showHistory();
    void showCutBuffer(bool on);
    void placePrompts();
    static void closeOnEscape(QWidget *window, const std::function<void()> &close);

    Body *m_body = nullptr;
    bool m_historyPlaced = false;
    bool m_cutBufferPlaced = false;
    bool m_promptsPlaced = false;
};
