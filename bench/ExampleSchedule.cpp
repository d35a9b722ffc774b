/*
 * Takes the usable lines of the example schedule and repeats them to make a schedule of any
 * length. The example is found relative to the working directory.
 */
#include "ExampleSchedule.h"

#include <QFile>
#include <QTextStream>

QStringList exampleLines()
{
    QFile file(QStringLiteral("examples/schedule.csv"));
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString text = in.readLine();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('#')))
            lines << text;
    }
    return lines;
}

QString writeExampleSchedule(const QString &dir, int n)
{
    const QStringList example = exampleLines();
    const QString path = dir + QStringLiteral("/schedule.csv");
    QFile file(path);
    // Checked before opening: without example lines no file is created, and the remainder below
    // never divides by zero.
    if (example.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    QTextStream out(&file);
    for (int i = 0; i < n; i++)
        out << example.at(i % example.size()) << '\n';
    return path;
}
