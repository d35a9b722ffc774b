#include "ui/LogLevel.h"

#include <QColor>

// Red lines are errors and orange or dark yellow ones warnings, whatever
// their exact shade; everything else is information.
LogFile::Level LogLevel::of(const QColor &c)
{
    if (!c.isValid() || c.hsvSaturation() < 128 || c.value() < 96)
        return LogFile::Info;
    const int hue = c.hsvHue();
    if (hue <= 15 || hue >= 345)
        return LogFile::Error;
    if (hue <= 65)
        return LogFile::Warn;
    return LogFile::Info;
}
