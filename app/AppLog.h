#pragma once

#include <QLoggingCategory>

// Diagnostics of app/ for the developer; off unless asked for, e.g. with
// QT_LOGGING_RULES="orvidian.app.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
