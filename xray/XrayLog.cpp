/*
 * Defines the category with info as its default threshold, silencing qCDebug.
 */
#include "xray/XrayLog.h"

Q_LOGGING_CATEGORY(lcXray, "orvidian.xray", QtInfoMsg)
