#pragma once

#include <QLoggingCategory>

// Diagnostics of net/ for the developer; off unless asked for, e.g. with
// QT_LOGGING_RULES="orvidian.net.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcNet)
