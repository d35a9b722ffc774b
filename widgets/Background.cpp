#include "widgets/Background.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace {

QPalette::ColorRole roleOf(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w))
        return QPalette::Base;
    if (qobject_cast<const QPushButton *>(w))
        return QPalette::Button;
    return QPalette::Window;
}

} // namespace

void Background::set(QWidget *w, const QColor &colour)
{
    if (of(w) == colour)
        return;
    const QPalette::ColorRole role = roleOf(w);
    if (!colour.isValid()) {
        // Every role inherited again: the widget sets no other.
        w->setPalette(QPalette());
        w->setAttribute(Qt::WA_SetPalette, false);
        if (role == QPalette::Window)
            w->setAutoFillBackground(false);
        return;
    }
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    // A box that cannot be typed in shows its face, drawn as a button.
    if (qobject_cast<const QComboBox *>(w))
        palette.setColor(QPalette::Button, colour);
    // A button's face is drawn from its button colour and the line around it
    // from its window colour, the area around its corners left unfilled.
    if (role == QPalette::Button)
        palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}

QColor Background::of(const QWidget *w)
{
    // Only this class gives the widgets it colours a palette of their own.
    if (!w->testAttribute(Qt::WA_SetPalette))
        return QColor();
    return w->palette().color(roleOf(w));
}
