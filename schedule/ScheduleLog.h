#pragma once

#include <QLoggingCategory>

// Diagnostics of schedule/ for the developer; off unless asked for, e.g. with
// QT_LOGGING_RULES="orvidian.schedule.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSchedule)
