#pragma once

#include <QLoggingCategory>

// Diagnostics of client/ for the developer; off unless asked for, e.g. with
// QT_LOGGING_RULES="orvidian.client.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcClient)
