#pragma once

#include <QLoggingCategory>

// Diagnostics of xray/ for the developer; off unless asked for, e.g. with
// QT_LOGGING_RULES="orvidian.xray.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcXray)
