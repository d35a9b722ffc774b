#pragma once

#include "app/LogFile.h"

class QColor;

// The level of a log line, from the colour its sender gave it: the log file,
// the notices, the status page and the log window's "Problems only" read it
// alike.
class LogLevel
{
public:
    static LogFile::Level of(const QColor &c);
};
