/*
 * Defines the logging category, with debug messages disabled by default.
 */
#include "schedule/ScheduleLog.h"

Q_LOGGING_CATEGORY(lcSchedule, "orvidian.schedule", QtInfoMsg)
