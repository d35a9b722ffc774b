// The schedule file reader: every line of the file becomes a schedule line
// through its text form, and is checked and written back as a text form.

#include "FuzzInput.h"

#include "app/Config.h"
#include "app/MeasDefs.h"
#include "lines/Csv.h"
#include "lines/ScheduleEdit.h"
#include "xray/XrayDataBase.h"

#include <QApplication>

namespace {

constexpr int maxLines = 8; // each line is a whole form of widgets

int lineBreaks(const uint8_t *data, size_t size)
{
    int n = 0;
    for (size_t i = 0; i < size; i++)
        n += data[i] == '\n' || data[i] == '\r';
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never taken down: lines set up Qt's accessibility, whose statics are
    // gone before those of this file, and an application taken down after
    // them would find them gone.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app)
    xrayDataBase.load(QStringLiteral(ORVIDIAN_SOURCE_DIR "/resources/XrayDataBase2.txt"));
    config.readFile(QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/measdefs.cfg"));
    buildMeasDefs();
    fuzzDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (lineBreaks(data, size) > maxLines)
        return 0;
    QList<ScheduleEdit *> lines;
    Csv().readCsv(writeInput(data, size, QStringLiteral("schedule.csv")), lines);
    for (int i = 0; i < lines.size(); i++) {
        lines.at(i)->checkValues(i);
        lines.at(i)->values();
    }
    qDeleteAll(lines);
    return 0;
}
