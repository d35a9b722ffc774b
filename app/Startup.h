#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// The steps of start-up that depend on the command line, kept out of main()
// so that they can be exercised without starting the program.

// The file of "-config", else of "-c"; without either, the first of
// ConfigLookup::places() that stands, or empty when none does.
QString configFileName();
// Reads the configuration file. One that cannot be read is a fault (false,
// with its reason in *why), whether named or found; when none is found,
// every key takes its default.
bool readConfiguration(QString *why);
// For the log once the configuration is read: which file, or that none was
// found (then a warning: *warn is set).
QString configFileSaid(bool *warn);

// Where the schedule and block-file dialogs start: CSV_FILE_LOCATION, else
// the root directory (-root, else ROOT_DIR, else the home directory).
QString scheduleFileDir();

// Loads and installs the Japanese catalogue unless "-e" was given. Returns
// whether it was installed; a catalogue that does not load is ignored.
bool installTranslation(QCoreApplication &app, QTranslator &translator);

// A file-size limit makes a write past it raise SIGXFSZ, which ends the
// program at once; ignored, the write fails and the program says so.
void ignoreFileSizeSignal();

// Without TZ the C library looks at /etc/localtime again at every local time
// asked for (a file status call each, thousands a minute in a fast run).
// Named in TZ it is read once; a program started with TZ keeps it.
void readTimeZoneOnce();
