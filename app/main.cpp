#include "Config.h"
#include "MeasDefs.h"
#include "Startup.h"

#include <QApplication>
#include <QTranslator>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTranslator translator;

    config.parseArgs(argc, argv);
    config.readFile(configFileName());
    installTranslation(app, translator);

    // Measurement definitions (and with them the X-ray database) are built here.
    loadMeasDefs();

    // Main window: a placeholder until the schedule window takes its place.
    auto *body = new QWidget;
    body->setWindowTitle(QStringLiteral("Orvidian"));
    body->resize(640, 400);
    body->setAttribute(Qt::WA_DeleteOnClose, false);
    body->show();

    const int result = app.exec();
    delete body;
    return result;
}
