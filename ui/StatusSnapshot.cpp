#include "ui/StatusSnapshot.h"

#include <QColor>

QString StatusSnapshot::stateKey(State state)
{
    switch (state) {
    case State::Running:
        return QStringLiteral("running");
    case State::Waiting:
        return QStringLiteral("waiting");
    case State::Stopped:
        return QStringLiteral("stopped");
    case State::Finished:
        return QStringLiteral("finished");
    case State::Idle:
        break;
    }
    return QStringLiteral("idle");
}

// Red lines are errors and orange ones warnings, as the log shows them.
QString StatusSnapshot::levelOf(int red, int green, int blue)
{
    const QColor c(red, green, blue);
    const int hue = c.hsvHue();
    if (c.hsvSaturation() > 128 && c.value() > 96) {
        if (hue <= 10 || hue >= 350)
            return QStringLiteral("ERROR");
        if (hue >= 20 && hue <= 50)
            return QStringLiteral("WARN");
    }
    return QStringLiteral("INFO");
}
