/*
 * Defines the client's logging category, with debug lines off by default.
 */
#include "client/ClientLog.h"

Q_LOGGING_CATEGORY(lcClient, "orvidian.client", QtInfoMsg)
