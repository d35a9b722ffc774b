/*
 * Colours a button through the style option it is drawn with, leaving the widget's own palette
 * alone. setFaceColour() only stores the colour and asks for a repaint; initStyleOption() then
 * finds or makes the palette for it.
 */
#include "widgets/LookButton.h"

#include <QEvent>
#include <QStyleOptionButton>

LookButton::LookButton(QWidget *parent)
    : QPushButton(parent)
{
}

void LookButton::setFaceColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void LookButton::initStyleOption(QStyleOptionButton *option) const
{
    QPushButton::initStyleOption(option);
    if (!m_colour.isValid())
        return;
    auto it = m_palettes.find(m_colour.rgb());
    if (it == m_palettes.end()) {
        // Starts from the option's palette, so that the roles not set here keep the widget's
        // colours.
        QPalette palette = option->palette;
        palette.setColor(QPalette::Button, m_colour);
        palette.setColor(QPalette::Window, m_colour);
        it = m_palettes.insert(m_colour.rgb(), palette);
    }
    option->palette = it.value();
}

// The palettes made are built on the widget's: they are made again after
// it changes.
void LookButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        m_palettes.clear();
    QPushButton::changeEvent(event);
}
