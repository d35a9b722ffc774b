/*
 * Defines the logging category, which by default starts at info level.
 */
#include "net/NetLog.h"

Q_LOGGING_CATEGORY(lcNet, "orvidian.net", QtInfoMsg)
