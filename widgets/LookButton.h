#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QPushButton>

class QStyleOptionButton;

// A push button whose face changes among a few colours, each drawn with a
// palette made once for it. The style keeps a picture of a button for every
// palette it is drawn with, and a palette given to a widget is a new one
// each time: a button that changed its colour by palette (or by style
// sheet, which makes one at each paint) left a picture behind at every
// change, never to be drawn again.
class LookButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LookButton(QWidget *parent = nullptr);

    // The face and the line around it in colour, as the style sheet
    // "background-color: …" would draw them; an invalid colour gives the
    // button back the colours around it.
    void setFaceColour(const QColor &colour);
    QColor faceColour() const { return m_colour; }

protected:
    void initStyleOption(QStyleOptionButton *option) const override;
    void changeEvent(QEvent *event) override;

private:
    QColor m_colour;
    mutable QHash<QRgb, QPalette> m_palettes; // by colour, from the widget's palette
};
