#include "ui/StatusSnapshot.h"

#include "ui/LogLevel.h"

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
    return LogFile::levelName(LogLevel::of(QColor(red, green, blue)));
}
